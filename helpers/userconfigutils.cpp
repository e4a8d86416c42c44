/*
 * Keeps one user's settings in an INI file and works out where that file lives. initInstance takes
 * the program name and folder from the program path, derives the user folder from them and creates
 * the single instance, whose constructor loads or creates the file. Getters and setters then work
 * through a few private helpers that fix the stored form: text, integer, "true"/"false", Base64 or
 * a name from a table. The folder paths are static and cached on first use, so the program name
 * has to be parsed before a path is asked for.
 */
#include "helpers/userconfigutils.h"

#include "helpers/appconfigutils.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStandardPaths>

#include <cstdio>

namespace kx_app {
namespace helpers {

QString CUserConfigUtils::m_qstrAppName;
QString CUserConfigUtils::m_qstrAppPath;
// Both folder paths are filled on first request; an empty string means not computed yet.
QString CUserConfigUtils::m_qstrUserConfigPath;
QString CUserConfigUtils::m_qstrEmDataPath;
std::atomic<CUserConfigUtils *> CUserConfigUtils::m_pInstance{nullptr};
// Held only while initInstance creates the store; the cached paths are not covered by it.
QMutex CUserConfigUtils::m_mutex;

namespace {

// These section names are part of the file format: after a rename, values stored under the old
// name are no longer found.
const char kConfig[] = "Config";
const char kRunningStatus[] = "RunningStatus";
const char kConfIdsSection[] = "ConferenceIdsSetting";
const char kNetworkProxy[] = "NetworkProxy";
const char kSiteName[] = "SiteName";

// The execute bit is what lets the owner enter a folder and open files in it.
const QFileDevice::Permissions kOwnerDir =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Creates every missing folder of the path readable by the user only: the user
// folder holds the settings with the account credentials. Folders that exist
// already keep their permissions.
bool makePrivatePath(const QString &path)
{
    // Cleaning drops a trailing slash; with it, the path() call below would return the same folder
    // instead of its parent.
    const QString clean = QDir::cleanPath(path);
    if (QFileInfo(clean).isDir())
        return true;
    // Parents are made first: if only "/a" exists, "/a/b/c" creates "/a/b" and then "/a/b/c". A
    // root folder is its own parent, so the comparison with clean ends the recursion there.
    const QString parent = QFileInfo(clean).path();
    if (parent != clean && !QFileInfo(parent).isDir() && !makePrivatePath(parent))
        return false;
    // mkdir also fails when something else has created the folder since the check above, so an
    // existing folder still counts as success.
    if (!QDir().mkdir(clean) && !QFileInfo(clean).isDir())
        return false;
    // mkdir leaves the mode to the process defaults, so the owner-only mode is set right
    // afterwards. Only folders made by this call get here.
    QFile::setPermissions(clean, kOwnerDir);
    return true;
}

QByteArray utf8(const QString &s)
{
    return s.toUtf8();
}

// The whole value: a zero byte inside it (read from the file, or typed) does
// not end it, so nothing read is lost when it is written back.
std::string bytes(const QString &s)
{
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

} // namespace

// ---------------------------------------------------------------------------
// Program name, folders and the instance

void CUserConfigUtils::parseAppNameAndPath(const char *pszAppFullName)
{
    qInfo() << "pszAppFullName:" << pszAppFullName;
    // Without a program path both values are emptied, which also drops the result of an earlier
    // call.
    if (!pszAppFullName) {
        m_qstrAppPath.clear();
        m_qstrAppName.clear();
        return;
    }
    const QString full = QString::fromLocal8Bit(pszAppFullName);
    // The platform's own separator is used. Where that is "/", "/opt/kx/client.bin" gives the
    // folder "/opt/kx" and the name "client".
    const int pos = full.lastIndexOf(QDir::separator());
    qInfo() << "QDir::separator():" << QDir::separator() << ", iPos:" << pos;
    if (pos < 1) {
        m_qstrAppName = full;
        // A bare program name has no folder part, so the working directory stands in for it.
        m_qstrAppPath = QDir::currentPath();
    } else {
        m_qstrAppName = full.mid(pos + 1);
        m_qstrAppPath = full.left(pos);
    }
    // Cuts at the first dot, not the last: "client.1.exe" becomes "client". A leading dot does not
    // count, so the name cannot become empty here.
    const int dot = m_qstrAppName.indexOf(QLatin1Char('.'));
    if (dot > 0)
        m_qstrAppName = m_qstrAppName.left(dot);
    qInfo() << "m_qstrAppName:" << m_qstrAppName;
    qInfo() << "m_qstrAppPath:" << m_qstrAppPath;
    // This runs before any log file exists; standard output keeps a copy.
    std::printf("m_qstrAppName: %s\n", qPrintable(m_qstrAppName));
    std::printf("m_qstrAppPath: %s\n", qPrintable(m_qstrAppPath));
}

// Looks for the application-data folder in the environment, then asks Qt for its generic data
// location, and uses the program folder when neither gives a usable place. Besides returning the
// path, the first call creates the user folder if it is not there.
QString CUserConfigUtils::getUserConfigPath()
{
    std::printf("m_qstrUserConfigPath: %s\n", qPrintable(m_qstrUserConfigPath));
    qDebug() << "m_qstrUserConfigPath:" << m_qstrUserConfigPath
             << ", m_qstrUserConfigPath.isEmpty:" << m_qstrUserConfigPath.isEmpty();
    // Once set, the path ignores later changes to the environment or the program name until
    // clearCachedPaths is called.
    if (!m_qstrUserConfigPath.isEmpty())
        return m_qstrUserConfigPath;
    std::printf("m_qstrUserConfigPath is empty\n");
    qInfo() << "m_qstrUserConfigPath is empty";

    // Environment names are case-sensitive outside Windows, so both spellings are tried.
    QString appData = qEnvironmentVariable("appdata");
    if (appData.isEmpty())
        appData = qEnvironmentVariable("APPDATA");
    if (appData.isEmpty())
        appData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);

    QString folder;
    if (appData.isEmpty()) {
        folder = m_qstrAppPath;
    } else {
        std::printf("appData: %s\n", qPrintable(appData));
        qInfo() << "appData:" << appData;
        // Qt paths use forward slashes on every platform: "C:\Users\me" becomes "C:/Users/me", and
        // the program name is joined to it with "/".
        appData.replace(QLatin1Char('\\'), QLatin1Char('/'));
        std::printf("parsed appData: %s\n", qPrintable(appData));
        qInfo() << "parsed appData:" << appData;
        folder = appData + "/" + m_qstrAppName;
    }
    if (!QDir(folder).exists()) {
        qDebug() << "m_qstrUserConfigPath:" << folder << "!dir.exists";
        // If the folder cannot be made, the settings go to the program folder instead. That choice
        // is cached below like any other, so it is not tried again in this process unless the
        // cache is cleared.
        if (!makePrivatePath(folder) || !QDir(folder).exists())
            folder = m_qstrAppPath;
    }
    qInfo() << "m_qstrUserConfigPath:" << folder;
    m_qstrUserConfigPath = folder;
    return m_qstrUserConfigPath;
}

// Creates the folder on the first call and caches the result, falling back to the program folder
// as getUserConfigPath does. An existing folder is accepted with the permissions it has.
QString CUserConfigUtils::getEmDataPath()
{
    if (m_qstrEmDataPath.isEmpty()) {
        QString folder = getUserConfigPath() + "/emData";
        if (!makePrivatePath(folder) || !QDir(folder).exists())
            folder = m_qstrAppPath;
        m_qstrEmDataPath = folder;
    }
    return m_qstrEmDataPath;
}

// Only builds the string; initInstance creates this folder before the store opens its file.
QString CUserConfigUtils::getConfigFolderPath()
{
    return getUserConfigPath() + "/Brindavel/Config";
}

QString CUserConfigUtils::getConfigFilePath()
{
    return getConfigFolderPath() + "/config.ini";
}

void CUserConfigUtils::initInstance(const char *pszAppFullName)
{
    // Must come first, because the user folder is named after the program. It runs on each call,
    // even when the store exists already.
    parseAppNameAndPath(pszAppFullName);
    // This check spares later calls the lock. The one below is needed because another thread may
    // have created the store while this one waited for the mutex.
    if (m_pInstance)
        return;
    QMutexLocker lock(&m_mutex);
    if (m_pInstance)
        return;
    const QString folder = getConfigFolderPath();
    // The folder has to exist before the constructor tries to create the file in it.
    makePrivatePath(folder);
    const QString file = folder + "/config.ini";
    qInfo() << "userConfigPath:" << file;
    // The pointer is stored only after the constructor has finished, so getInstance cannot hand
    // out a half-built store.
    m_pInstance = new CUserConfigUtils(file);
}

// Returns null before initInstance and again after releaseInstance. The static class keeps
// ownership, so callers must not delete the result.
CUserConfigUtils *CUserConfigUtils::getInstance()
{
    return m_pInstance;
}

void CUserConfigUtils::releaseInstance()
{
    // Swapping the pointer out in one step means that of two callers only one gets to delete the
    // store. Pointers fetched earlier through getInstance are invalid afterwards.
    CUserConfigUtils *instance = m_pInstance.exchange(nullptr);
    if (!instance)
        return;
    qInfo() << "CUserConfigUtils::releaseInstance";
    delete instance;
}

// The program name and folder stay as they were. A store that is already open keeps its file,
// since it received the full path when it was constructed.
void CUserConfigUtils::clearCachedPaths()
{
    m_qstrUserConfigPath.clear();
    m_qstrEmDataPath.clear();
}

// Loads the settings, decides what to do if that fails, narrows the file permissions and then
// brings an older file up to version 2.
CUserConfigUtils::CUserConfigUtils(const QString &filePath)
    : videoEngineFiles{QStringLiteral("talveskrc"), QStringLiteral("kxsdk"), 31457280u}
    , messagingEngineFiles{QStringLiteral("talveskemrc"), QStringLiteral("mirel"), 31457280u}
{
    qInfo() << "CUserConfigUtils::CUserConfigUtils:" << filePath;
    // Set before the first save or create can happen.
    m_config.setOwnerOnly(true);
    const QByteArray local = filePath.toLocal8Bit();
    if (!m_config.load(local.constData())) {
        qInfo() << "Failed to open CUserConfigUtils";
        // Tested before the existence check: an unreadable file also exists and would otherwise be
        // treated as one that was partly read.
        if (m_config.wasUnreadable()) {
            // Writing back would replace the user's settings with defaults.
            qWarning() << "Settings file cannot be read, changes will not be saved:" << filePath;
            m_config.setReadOnly(true);
        } else if (QFileInfo::exists(filePath)) {
            // Never empty an existing file that did not load cleanly: whatever
            // could be read stays, and the next save writes it back repaired.
            qWarning() << "Keeping the settings that could be read from" << filePath;
        } else if (!m_config.create(local.constData())) {
            qInfo() << "Failed to create CUserConfigUtils";
        }
    }
    // Applies to a file that loaded normally too, so one left with wider permissions is narrowed
    // at the next start.
    if (QFileInfo::exists(filePath))
        QFile::setPermissions(filePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Version 2 keeps the display name and the screenshot folder as Base64 under
    // new keys; the old plain keys are emptied, not removed.
    if (m_config.getInt(kConfig, "ConfigFileVersion", 0) < 2) {
        // A file without a version reads as 0, so a new file takes this step once as well. The
        // values are set directly on the engine so that a single save writes the emptied keys
        // together with the new version.
        m_config.setString(kConfig, "DisplayName", "");
        m_config.setString(kConfig, "ScreenPicPath", "");
        m_config.setInt(kConfig, "ConfigFileVersion", 2);
        m_config.save();
    }
}

CUserConfigUtils::~CUserConfigUtils() = default;

// The path is kept per instance, so clearCachedPaths does not change it once it has been built.
// getP2pHeadPicPath builds its path anew each time.
QString CUserConfigUtils::getHeadPicPath()
{
    if (m_headPicPath.isEmpty())
        m_headPicPath = getUserConfigPath() + "/header.jpg";
    return m_headPicPath;
}

QString CUserConfigUtils::getP2pHeadPicPath() const
{
    return getUserConfigPath() + "/p2phead.jpg";
}

bool CUserConfigUtils::isSdkConfigFileExisted() const
{
    // isFile is false for a missing path and also for a folder of that name.
    return QFileInfo(getUserConfigPath() + "/" + videoEngineFiles.configFileName).isFile();
}

// ---------------------------------------------------------------------------
// Stored forms

void CUserConfigUtils::save()
{
    // A failed save is logged by the engine; the change stays pending and is
    // written by the next successful save.
    m_config.save();
}

// fromStdString decodes UTF-8, the counterpart of bytes() in writeText.
QString CUserConfigUtils::readText(const char *section, const char *key, const char *defaultValue) const
{
    return QString::fromStdString(m_config.getString(section, key, defaultValue));
}

void CUserConfigUtils::writeText(const char *section, const char *key, const QString &value)
{
    m_config.setString(section, key, bytes(value));
    save();
}

int CUserConfigUtils::readInt(const char *section, const char *key, int defaultValue) const
{
    return m_config.getInt(section, key, defaultValue);
}

void CUserConfigUtils::writeInt(const char *section, const char *key, int value)
{
    m_config.setInt(section, key, value);
    save();
}

// Only the word opposite to the default changes the result, in any letter case. With a default of
// true, a missing value, "1" or "yes" reads as true and only "false" as false; with a default of
// false, those same values read as false.
bool CUserConfigUtils::readBoolText(const char *key, bool defaultValue) const
{
    const QString v = readText(kConfig, key).toLower();
    return defaultValue ? v != QLatin1String("false") : v == QLatin1String("true");
}

void CUserConfigUtils::writeBoolText(const char *key, bool value)
{
    writeText(kConfig, key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

// Only exactly 1 counts as on; 2 or -1 reads as off.
bool CUserConfigUtils::readIntFlag(const char *section, const char *key, int defaultValue) const
{
    return readInt(section, key, defaultValue) == 1;
}

// Works in the "Config" section only. The length is passed along with the data, and the decoded
// bytes are read as UTF-8.
QString CUserConfigUtils::readBase64(const char *key) const
{
    const std::string stored = m_config.getString(kConfig, key, "");
    return QString::fromUtf8(QByteArray::fromBase64(QByteArray(stored.data(), int(stored.size()))));
}

void CUserConfigUtils::writeBase64(const char *key, const QString &value)
{
    // Base64 text is plain ASCII without zero bytes, so it can be passed as a C string whatever
    // the value contains.
    m_config.setString(kConfig, key, utf8(value).toBase64().constData());
    save();
}

// Turns a stored name into its position in the table. The comparison is case-sensitive, so "cloud"
// is not found among the service types and gives defaultPosition. defaultText is looked up in the
// table as well, so it should name the same entry as defaultPosition.
int CUserConfigUtils::readTableName(const char *section, const char *key, const QStringList &names,
                                    int defaultPosition, const char *defaultText) const
{
    const int pos = names.indexOf(readText(section, key, defaultText));
    return pos < 0 ? defaultPosition : pos;
}

const QStringList &CUserConfigUtils::serviceTypeNames()
{
    // The order has to match models::enums: getServiceType returns the position, and the
    // per-service methods compare it with Enterprise and Cloud.
    static const QStringList names{"None", "Enterprise", "Cloud"};
    return names;
}

const QStringList &CUserConfigUtils::loginStatusNames()
{
    // The names themselves go into the file, so after renaming an entry a file holding the old
    // text reads as position 0. Inserting or moving one changes the numbers that callers pass and
    // receive.
    static const QStringList names{"NotLogin",    "LoggedIn",          "LoggingIn",
                                   "LoginFailed", "AnonymousLoggedIn", "AnonymousLoggingIn"};
    return names;
}

const QStringList &CUserConfigUtils::siteNameDisplayModes()
{
    static const QStringList names{"Enable", "Auto"};
    return names;
}

const QStringList &CUserConfigUtils::siteNamePositions()
{
    // getSiteNamePosition relies on "LeftBottom" being at position 3.
    static const QStringList names{"LeftTop", "Top", "RightTop", "LeftBottom", "Bottom", "RightBottom"};
    return names;
}

// ---------------------------------------------------------------------------
// Server and account, per service type

namespace {
// The key of a per-service-type setting, or nullptr for any other type.
const char *keyFor(int serviceType, const char *enterpriseKey, const char *cloudKey)
{
    if (serviceType == models::enums::Enterprise)
        return enterpriseKey;
    if (serviceType == models::enums::Cloud)
        return cloudKey;
    return nullptr;
}
} // namespace

// The enterprise address belongs to the user's settings, while the cloud address comes from the
// application configuration. Any other type has no address.
QString CUserConfigUtils::getServerAddress(int serviceType) const
{
    if (serviceType == models::enums::Enterprise)
        return readText(kConfig, "EnterpriseServerAddress");
    if (serviceType == models::enums::Cloud)
        return CAppConfigUtils::getInstance()->cloudHost;
    return QString();
}

// Any type but Enterprise is ignored without a message, since the cloud address is not kept in
// this store.
void CUserConfigUtils::setServerAddress(int serviceType, const QString &address)
{
    if (serviceType == models::enums::Enterprise)
        writeText(kConfig, "EnterpriseServerAddress", address);
}

QString CUserConfigUtils::getCurrentServerAddress() const
{
    return getServerAddress(getServiceType());
}

int CUserConfigUtils::getServerPort(int serviceType) const
{
    if (serviceType == models::enums::Enterprise) {
        const int port = readInt(kConfig, "ServerPort", 0);
        // Zero means that no port was chosen. The port then follows the HTTPS flag: 443 when
        // "UseHttps" is 1, otherwise 80, so switching the flag moves the port as long as none is
        // stored.
        if (port != 0)
            return port;
        return readIntFlag(kConfig, "UseHttps", 0) ? 443 : 80;
    }
    if (serviceType == models::enums::Cloud)
        return CAppConfigUtils::getInstance()->cloudPort;
    return 0;
}

void CUserConfigUtils::setServerPort(int serviceType, int port)
{
    if (serviceType == models::enums::Enterprise)
        writeInt(kConfig, "ServerPort", port);
}

bool CUserConfigUtils::getUseHttps(int serviceType) const
{
    if (serviceType == models::enums::Enterprise)
        return readIntFlag(kConfig, "UseHttps", 0);
    if (serviceType == models::enums::Cloud)
        return CAppConfigUtils::getInstance()->cloudSecure;
    // A type that is neither Enterprise nor Cloud is reported as using HTTPS.
    return true;
}

void CUserConfigUtils::setUseHttps(int serviceType, bool useHttps)
{
    if (serviceType == models::enums::Enterprise)
        writeInt(kConfig, "UseHttps", useHttps ? 1 : 0);
}

// Defines a getter and setter pair whose key depends on the service type. For a type without a key
// the getter returns an empty string and the setter writes nothing, so values of the two
// deployments do not overwrite each other.
#define VYM_PER_SERVICE_TEXT(getter, setter, enterpriseKey, cloudKey)          \
    QString CUserConfigUtils::getter(int serviceType) const                   \
    {                                                                          \
        const char *key = keyFor(serviceType, enterpriseKey, cloudKey);        \
        return key ? readText(kConfig, key) : QString();                       \
    }                                                                          \
    void CUserConfigUtils::setter(int serviceType, const QString &value)       \
    {                                                                          \
        if (const char *key = keyFor(serviceType, enterpriseKey, cloudKey))    \
            writeText(kConfig, key, value);                                    \
    }

// The keys are part of the file format. Note that the cloud phone number sits under plain
// "PhoneNumber", without the prefix the other cloud keys have.
VYM_PER_SERVICE_TEXT(getUser, setUser, "EnterpriseUser", "CloudUser")
VYM_PER_SERVICE_TEXT(getPassword, setPassword, "EnterprisePassword", "CloudPassword")
VYM_PER_SERVICE_TEXT(getSSO, setSSO, "EnterpriseSSO", "CloudSSO")
VYM_PER_SERVICE_TEXT(getPhoneNumber, setPhoneNumber, "EnterprisePhoneNumber", "PhoneNumber")
#undef VYM_PER_SERVICE_TEXT

// ---------------------------------------------------------------------------
// Status and general settings

int CUserConfigUtils::getServiceType() const
{
    // A missing or unknown name reads as position 0, "None".
    return readTableName(kConfig, "ServiceType", serviceTypeNames(), 0);
}

void CUserConfigUtils::setServiceType(int serviceType)
{
    // The index must be checked before at(), which requires a valid position. A rejected value
    // leaves the stored type unchanged.
    if (serviceType < 0 || serviceType >= serviceTypeNames().size()) {
        qWarning() << "Ignoring unknown service type" << serviceType;
        return;
    }
    writeText(kConfig, "ServiceType", serviceTypeNames().at(serviceType));
}

int CUserConfigUtils::getLoginStatus() const
{
    return readTableName(kConfig, "LoginStatus", loginStatusNames(), 0);
}

void CUserConfigUtils::setLoginStatus(int loginStatus)
{
    // As with the service type, an invalid position is logged and the stored status stays.
    if (loginStatus < 0 || loginStatus >= loginStatusNames().size()) {
        qWarning() << "Ignoring unknown login status" << loginStatus;
        return;
    }
    writeText(kConfig, "LoginStatus", loginStatusNames().at(loginStatus));
}

// On by default: until something is stored, the sign-in counts as remembered.
bool CUserConfigUtils::getRememberMe() const { return readIntFlag(kConfig, "RememberMe", 1); }
void CUserConfigUtils::setRememberMe(bool rememberMe) { writeInt(kConfig, "RememberMe", rememberMe ? 1 : 0); }

QString CUserConfigUtils::getDisplayNameUtf8() const { return readBase64("DisplayNameUtf8"); }
void CUserConfigUtils::setDisplayNameUtf8(const QString &displayName) { writeBase64("DisplayNameUtf8", displayName); }

QString CUserConfigUtils::getLanguage() const { return readText(kConfig, "language"); }
void CUserConfigUtils::setLanguage(const QString &language) { writeText(kConfig, "language", language); }

QString CUserConfigUtils::getLastLoginSarvelVersion() const { return readText(kConfig, "LastLoginSarvelVersion"); }
void CUserConfigUtils::setLastLoginSarvelVersion(const QString &version)
{
    writeText(kConfig, "LastLoginSarvelVersion", version);
}

bool CUserConfigUtils::getDisableCameraOnJoinConfInGeneral() const
{
    const QString v = readText(kConfig, "DisableCameraOnJoinConfInGeneral");
    // Three states: empty means the user has not chosen, and the application configuration
    // decides. After the first set the stored word decides, and anything but "true" reads as
    // false.
    if (v.isEmpty())
        return CAppConfigUtils::getInstance()->getInitialDefaultValueCamera();
    return v.toLower() == QLatin1String("true");
}

void CUserConfigUtils::setDisableCameraOnJoinConfInGeneral(bool disable)
{
    writeBoolText("DisableCameraOnJoinConfInGeneral", disable);
}

// Defines a getter and setter pair for a setting stored as "true" or "false" in the "Config"
// section. The default matters only to the getter and is not written to the file.
#define VYM_BOOL_TEXT(getter, setter, key, defaultValue)                       \
    bool CUserConfigUtils::getter() const { return readBoolText(key, defaultValue); } \
    void CUserConfigUtils::setter(bool value) { writeBoolText(key, value); }

// Three of these settings start as true: the microphone, prompt and high-frame-rate ones. The rest
// start as false.
VYM_BOOL_TEXT(getDisableMicOnJoinConfInGeneral, setDisableMicOnJoinConfInGeneral, "DisableMicOnJoinConfInGeneral", true)
VYM_BOOL_TEXT(getAntoAnswer, setAntoAnswer, "AntoAnswer", false)
VYM_BOOL_TEXT(getFullScreenOnCallConnected, setFullScreenOnCallConnected, "FullScreenOnCallConnected", false)
VYM_BOOL_TEXT(getAutoHidePartyName, setAutoHidePartyName, "AutoHidePartyName", false)
VYM_BOOL_TEXT(getOpenNewWinInContentStream, setOpenNewWinInContentStream, "openNewWinInContentStream", false)
VYM_BOOL_TEXT(getDisablePrompt, setDisablePrompt, "DisablePrompt", true)
VYM_BOOL_TEXT(getOpenHighFrameRateVideo, setOpenHighFrameRateVideo, "openHighFrameRateVideo", true)
VYM_BOOL_TEXT(getEnableHardEncode, setEnableHardEncode, "EnableHardEncode", false)
VYM_BOOL_TEXT(getEnableHardDecode, setEnableHardDecode, "EnableHardDecode", false)
VYM_BOOL_TEXT(getAutoCaptureWin, setAutoCaptureWin, "autoCaptureWin", false)
#undef VYM_BOOL_TEXT

bool CUserConfigUtils::getAINoiseReduction() const { return readIntFlag(kConfig, "AINoiseReduction", 1); }
// Stored as 1 or 0 rather than as a word, so it has to be read with readIntFlag and not
// readBoolText.
void CUserConfigUtils::setAINoiseReduction(bool enable) { writeInt(kConfig, "AINoiseReduction", enable ? 1 : 0); }

// Not const, because the first read stores the default. With nothing stored, the download folder
// is created if needed, written as Base64 and then read back. If no download folder is known, an
// empty value is written and the next call tries again.
QString CUserConfigUtils::getScreenPicPathUtf8()
{
    if (readText(kConfig, "ScreenPicPathUtf8").isEmpty()) {
        const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        // The folder is made with the default: snapshots and the folder
        // chooser both need it to exist.
        if (!downloads.isEmpty() && !QDir().mkpath(downloads))
            qWarning().noquote() << "Can not create the snapshot folder:" << downloads;
        writeBase64("ScreenPicPathUtf8", downloads);
    }
    return readBase64("ScreenPicPathUtf8");
}

void CUserConfigUtils::setScreenPicPathUtf8(const QString &folder) { writeBase64("ScreenPicPathUtf8", folder); }

// Not const, because the first read works out a value and stores it. "Enable4x4Layout" gives 4 x 4
// = 16 participants, anything else 9. From then on the stored number wins and later changes to the
// layout flag have no effect; storing 0 makes the next read derive it again.
int CUserConfigUtils::getMaxDisplayedParticipantsInGalleryMode()
{
    const int stored = readInt(kConfig, "MaxDisplayedParticipantsInGalleryMode", 0);
    if (stored != 0)
        return stored;
    const int derived = readBoolText("Enable4x4Layout", false) ? 16 : 9;
    writeInt(kConfig, "MaxDisplayedParticipantsInGalleryMode", derived);
    return derived;
}

void CUserConfigUtils::setMaxDisplayedParticipantsInGalleryMode(int count)
{
    writeInt(kConfig, "MaxDisplayedParticipantsInGalleryMode", count);
}

int CUserConfigUtils::getSitenameFontSizeLevel() const { return readInt(kConfig, "SitenameFontSizeLevel", 1); }
void CUserConfigUtils::setSitenameFontSizeLevel(int level) { writeInt(kConfig, "SitenameFontSizeLevel", level); }

// Zero counts as not set: the default of 2 is then written to the file and returned, so this
// getter does not return 0.
int CUserConfigUtils::getDisableTime()
{
    const int stored = readInt(kConfig, "DisableTime", 0);
    if (stored != 0)
        return stored;
    qInfo() << "disable time:" << 2;
    writeInt(kConfig, "DisableTime", 2);
    return 2;
}

void CUserConfigUtils::setDisableTime(int disableTime)
{
    qInfo() << "disable time:" << disableTime;
    writeInt(kConfig, "DisableTime", disableTime);
}

QString CUserConfigUtils::getVirtualBackground() const { return readText(kConfig, "VirtualBackground"); }
void CUserConfigUtils::setVirtualBackground(const QString &background) { writeText(kConfig, "VirtualBackground", background); }

int CUserConfigUtils::getEnterSendMessageFlag() const { return readInt(kConfig, "EnterSendMessageFlag", 0); }
void CUserConfigUtils::setEnterSendMessageFlag(int flag) { writeInt(kConfig, "EnterSendMessageFlag", flag); }

// ---------------------------------------------------------------------------
// Running status and recent meeting numbers

bool CUserConfigUtils::getIsConfRunning() const { return readIntFlag(kRunningStatus, "IsConfRunning", 0); }
void CUserConfigUtils::setIsConfRunning(bool running) { writeInt(kRunningStatus, "IsConfRunning", running ? 1 : 0); }

bool CUserConfigUtils::getSignedOutOnPurpose() const { return readIntFlag(kRunningStatus, "SignedOut", 0); }
void CUserConfigUtils::setSignedOutOnPurpose(bool signedOut)
{
    writeInt(kRunningStatus, "SignedOut", signedOut ? 1 : 0);
}

QString CUserConfigUtils::getConfId() const { return readText(kRunningStatus, "ConfId"); }
void CUserConfigUtils::setConfId(const QString &confId) { writeText(kRunningStatus, "ConfId", confId); }

namespace {
// Far beyond any real history (the program keeps five numbers); a count above
// it comes from a damaged file and would otherwise build a list of billions.
constexpr int kMaxConfIdsCount = 1000;

// Entries are numbered from 0: the first is "ConfIds_0".
QByteArray confIdKey(int index)
{
    return "ConfIds_" + QByteArray::number(index);
}
} // namespace

// Reads as many entries as the stored count says. A missing, zero or negative count gives an empty
// list, because the loop does not run.
QStringList CUserConfigUtils::getConfIds() const
{
    QStringList ids;
    int count = readInt(kConfIdsSection, "ConfIdsCount", 0);
    if (count > kMaxConfIdsCount) {
        qWarning() << "ConfIdsCount out of range:" << count << ", only the stored entries are read";
        count = 0;
        // Looks through all possible positions and keeps the highest one present plus one. With
        // entries 0, 1 and 4 the count becomes 5, and positions 2 and 3 take readText's empty
        // default.
        for (int i = 0; i < kMaxConfIdsCount; ++i) {
            if (m_config.hasKey(kConfIdsSection, confIdKey(i).constData()))
                count = i + 1;
        }
    }
    for (int i = 0; i < count; ++i)
        ids << readText(kConfIdsSection, confIdKey(i).constData());
    return ids;
}

void CUserConfigUtils::setConfIds(const QStringList &confIds)
{
    // The engine is used directly so that the count and all entries go out in one save. Going from
    // five numbers to three leaves "ConfIds_3" and "ConfIds_4" in place, and the smaller count
    // keeps them out of a normal read.
    m_config.setInt(kConfIdsSection, "ConfIdsCount", confIds.size());
    for (int i = 0; i < confIds.size(); ++i)
        m_config.setString(kConfIdsSection, confIdKey(i).constData(), bytes(confIds.at(i)));
    save();
}

// ---------------------------------------------------------------------------
// Network proxy

int CUserConfigUtils::getNetworkProxyType() const { return readInt(kNetworkProxy, "Type", 2); }
void CUserConfigUtils::setNetworkProxyType(int type) { writeInt(kNetworkProxy, "Type", type); }

QString CUserConfigUtils::getNetworkProxyHostName() const { return readText(kNetworkProxy, "HostName"); }
void CUserConfigUtils::setNetworkProxyHostName(const QString &hostName) { writeText(kNetworkProxy, "HostName", hostName); }

quint32 CUserConfigUtils::getNetworkProxyPort() const { return m_config.getUInt(kNetworkProxy, "Port", 0); }
void CUserConfigUtils::setNetworkProxyPort(quint32 port)
{
    // Written as decimal text because writeInt takes a signed int, which cannot hold the upper
    // half of the quint32 range.
    m_config.setString(kNetworkProxy, "Port", QByteArray::number(port).constData());
    save();
}

QString CUserConfigUtils::getNetworkProxyUser() const { return readText(kNetworkProxy, "User"); }
void CUserConfigUtils::setNetworkProxyUser(const QString &user) { writeText(kNetworkProxy, "User", user); }

QString CUserConfigUtils::getNetworkProxyPassword() const { return readText(kNetworkProxy, "Password"); }
void CUserConfigUtils::setNetworkProxyPassword(const QString &password) { writeText(kNetworkProxy, "Password", password); }

// ---------------------------------------------------------------------------
// Site names over videos

int CUserConfigUtils::getSiteNameDisplayMode() const
{
    // "Enable" is position 0, so a missing entry and an unknown name give the same result.
    return readTableName(kSiteName, "DisplayMode", siteNameDisplayModes(), 0, "Enable");
}

void CUserConfigUtils::setSiteNameDisplayMode(int mode)
{
    const QStringList &names = siteNameDisplayModes();
    // An invalid mode is not rejected but stored as empty text, which reads back as position 0.
    // This differs from setServiceType, which keeps the old value.
    writeText(kSiteName, "DisplayMode", (mode >= 0 && mode < names.size()) ? names.at(mode) : QString());
}

int CUserConfigUtils::getSiteNamePosition() const
{
    // The number and the name describe the same entry, so both must change together if the default
    // moves.
    return readTableName(kSiteName, "Position", siteNamePositions(), 3, "LeftBottom");
}

void CUserConfigUtils::setSiteNamePosition(int position)
{
    const QStringList &names = siteNamePositions();
    // An invalid position is stored as empty text and reads back as the default, 3.
    writeText(kSiteName, "Position",
              (position >= 0 && position < names.size()) ? names.at(position) : QString());
}

int CUserConfigUtils::getSiteNameSize() const { return readInt(kSiteName, "Size", 15); }
// Size, colour and transparency are stored as given, without a range or format check, so limits
// are up to the caller.
void CUserConfigUtils::setSiteNameSize(int size) { writeInt(kSiteName, "Size", size); }

QString CUserConfigUtils::getSiteNameColor() const { return readText(kSiteName, "Color", "FFFFFF/000000"); }
void CUserConfigUtils::setSiteNameColor(const QString &color) { writeText(kSiteName, "Color", color); }

int CUserConfigUtils::getSiteNameTransparent() const { return readInt(kSiteName, "Transparent", 50); }
void CUserConfigUtils::setSiteNameTransparent(int percent) { writeInt(kSiteName, "Transparent", percent); }

} // namespace helpers
} // namespace kx_app
