/*
 * Serves the deployment settings of app-config.ini to the rest of the program through one shared
 * object. The constructor loads the file, or creates it when none exists, and splits the cloud
 * server address into secure flag, port and host straight away. The other settings are looked up
 * in the loaded configuration on each getter call, and a missing or unusable value turns into a
 * built-in default or an empty string. Separately from that object, logLines reads a file again
 * from disk and prepares its lines for the log, with the values of the cipher keys masked.
 */
#include "helpers/appconfigutils.h"

#include "helpers/userconfigutils.h"

#include "app/logging.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <mutex>

namespace kx_app {
namespace helpers {

// Every lookup here goes to this one section, so a key has to stand under [Config] to be found.
const char *const CAppConfigUtils::kSection = "Config";

namespace {

const char kDefaultThemeColor[] = "#4381ff";
// Built-in defaults of the cipher keys; a deployment overrides them in its file.
const char kDefaultStoredPasswordKey[] = "Tv8#pWk2";
// fixedLengthKey returns a default without measuring it, so a new value here must itself keep the
// 16 characters that the getter demands from the file.
const char kDefaultTokenReplyAesKey[] = "VymTokenReply#16";
const char kDefaultTokenReplyAesIv[] = "Brindavel-IV-016";

} // namespace

// The path is worked out on the first call only. If that call comes before the QCoreApplication
// exists and getAppPath() is empty, the current directory decides the file for the rest of the
// process.
CAppConfigUtils *CAppConfigUtils::getInstance()
{
    // Function-local static: built exactly once even when first calls race,
    // destroyed at process exit.
    static CAppConfigUtils instance(defaultFilePath());
    return &instance;
}

QString CAppConfigUtils::defaultFilePath()
{
    QString folder = CUserConfigUtils::getAppPath();
    // applicationDirPath() needs a living application object, hence the instance() test before
    // this fallback.
    if (folder.isEmpty() && QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
    if (folder.isEmpty())
        folder = QDir::currentPath();
    return folder + "/app-config.ini";
}

CAppConfigUtils::CAppConfigUtils(const QString &filePath)
{
    qInfo() << "CAppConfigUtils::CAppConfigUtils:" << filePath;
    // Kept in a named variable because load() and create() both take a pointer into these bytes.
    const QByteArray local = filePath.toLocal8Bit();
    if (!m_config.load(local.constData())) {
        qInfo() << "Failed to open CAppConfigUtils";
        // An existing file that did not load cleanly is never emptied: the
        // sections read from it stay in use.
        if (!QFileInfo::exists(filePath) && !m_config.create(local.constData()))
            qInfo() << "Failed to create CAppConfigUtils";
    }
    // Has to follow the load, since text() reads from m_config. If nothing could be loaded the
    // address is empty, which gives an empty host, port 80 and not secure.
    parseCloudLocationServerAddress(text("CloudLocationServerAddress"));
}

void CAppConfigUtils::parseCloudLocationServerAddress(const QString &address)
{
    cloudSecure = address.startsWith(QLatin1String("https"), Qt::CaseSensitive);
    cloudPort = cloudSecure ? 443 : 80;
    const int sep = address.indexOf(QLatin1String("://"));
    // Without a "://" there is nothing to cut off, so the whole text is the host and the port
    // chosen from the prefix stays.
    if (sep < 0) {
        cloudHost = address;
        return;
    }
    const QString rest = address.mid(sep + 3);
    const int colon = rest.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        cloudHost = rest;
        return;
    }
    bool ok = false;
    const int port = rest.mid(colon + 1).toInt(&ok, 10);
    // toInt accepts the text after the colon only if all of it is a number; "host:abc" therefore
    // gives port 0, not the scheme's default.
    cloudPort = ok ? port : 0;
    cloudHost = rest.left(colon);
}

QString CAppConfigUtils::text(const char *key) const
{
    return QString::fromStdString(m_config.getString(kSection, key, ""));
}

// Only the word opposite to the default changes the result, in any letter case. With default
// false, "TRUE" gives true but "1" or "yes" stay false; with default true, "0" stays true and only
// "false" switches off. A missing key reads as empty text and so gives the default.
bool CAppConfigUtils::flag(const char *key, bool defaultValue) const
{
    const QString v = text(key).toLower();
    if (defaultValue)
        return v != QLatin1String("false");
    return v == QLatin1String("true");
}

// Returns the value from the file only if it has exactly the wanted length, otherwise the default.
// A key that is absent falls back silently, one that is present but empty or of another length is
// also reported.
QString CAppConfigUtils::fixedLengthKey(const char *key, const char *defaultValue, int length) const
{
    if (!m_config.hasKey(kSection, key))
        return QString::fromLatin1(defaultValue);
    const QString v = text(key);
    const QByteArray bytes = v.toUtf8();
    // Requiring the same count in UTF-8 bytes and in characters admits ASCII only: eight
    // characters with one "é" among them make nine bytes and are refused. The warning gives the
    // length and not the value, which is a secret.
    if (bytes.size() != length || v.size() != length) {
        qWarning() << "Ignoring" << key << "of wrong length" << v.size() << ", expected" << length;
        return QString::fromLatin1(defaultValue);
    }
    return v;
}

bool CAppConfigUtils::isSecretKey(const QString &key)
{
    // Matched loosely: a key written with blanks around it or in another case
    // is not read as the secret, but its value is plainly meant as one.
    // NULs and other control characters are dropped first: a UTF-16 file
    // without its byte order mark reads as keys with a NUL after each letter.
    QString k;
    for (const QChar c : key) {
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            k += c;
    }
    // Trimming comes after the control characters are gone, because a NUL outside a blank would
    // stop trimmed() from reaching it.
    k = k.trimmed();
    // A new secret setting must be added to this list as well, or logLines writes its value out in
    // full.
    for (const char *secret : {"StoredPasswordKey", "TokenReplyAesKey", "TokenReplyAesIv"}) {
        if (k.compare(QLatin1String(secret), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Gives one printable line for each line of the file. If the file cannot be read, the result is a
// single "(file refused: ...)" line when a reason is known and an empty list otherwise.
QStringList CAppConfigUtils::logLines(const QString &path)
{
    QStringList out;
    std::vector<std::string> lines;
    int err = 0;
    std::string problem;
    if (!CConfigUtils::readLines(path.toLocal8Bit().constData(), &lines, &err, &problem)) {
        if (!problem.empty())
            out << QStringLiteral("(file refused: %1)").arg(QString::fromStdString(problem));
        return out;
    }
    for (const std::string &raw : lines) {
        // The length is capped because fromUtf8 takes an int, and a larger size_t would not fit.
        QString line = QString::fromUtf8(raw.data(), int(std::min<std::size_t>(raw.size(), INT_MAX)));
        const int eq = line.indexOf(QLatin1Char('='));
        // The name is tested before control characters are turned into "\x00" text, since
        // isSecretKey can drop raw NULs but not their written form. Everything after the first '='
        // is replaced, so a value containing '=' itself is hidden whole.
        if (!line.startsWith(QLatin1Char('[')) && eq >= 0 && isSecretKey(line.left(eq)))
            line = line.left(eq + 1) + QStringLiteral("<hidden>");
        // Control characters (NULs of a UTF-16 file without its mark) are
        // shown, not written raw into the log.
        QString shown;
        for (const QChar c : line) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                shown += c;
        }
        // Clipping comes last, so it works on the text after escaping, where one control character
        // has grown to four.
        out << logging::clipForLog(shown);
    }
    return out;
}

// As with the other plain text getters, a missing key and an empty value both come back as an
// empty string.
QString CAppConfigUtils::getConfInfoAddress() const { return text("ConfInfoAddress"); }
QString CAppConfigUtils::getContactsAddress() const { return text("ContactsAddress"); }
QString CAppConfigUtils::getConfManagementAddress() const { return text("ConfManagementAddress"); }
QString CAppConfigUtils::getConfInviteAddress() const { return text("ConfInviteAddress"); }
QString CAppConfigUtils::getSubConfAddress() const { return text("SubConfAddress"); }
QString CAppConfigUtils::getURLProtocol() const { return text("URLProtocol"); }
QString CAppConfigUtils::getURLProtocol2() const { return text("URLProtocol2"); }
QString CAppConfigUtils::getSoftwareUpdateAddress() const { return text("SoftwareUpdateAddress"); }
QString CAppConfigUtils::getSoftwareUpdateFlag() const { return text("SoftwareUpdateFlag"); }
QString CAppConfigUtils::getSoftwareUpdateBundleId() const { return text("SoftwareUpdateBundleId"); }
QString CAppConfigUtils::getSoftwareUpdateAppInfo() const { return text("SoftwareUpdateAppInfo"); }
QString CAppConfigUtils::getSoftwareUpdateAppInfoPrefix() const { return text("SoftwareUpdateAppInfoPrefix"); }
QString CAppConfigUtils::getSoftwareUpdateInstaller() const { return text("SoftwareUpdateInstaller"); }
bool CAppConfigUtils::getSoftwareUpdateAllowHttp() const { return flag("SoftwareUpdateAllowHttp", false); }

// The two names must match exactly, including case; "cloudonly" or a missing key gives Both.
int CAppConfigUtils::getDeploymentType() const
{
    const QString v = text("DeploymentType");
    if (v == QLatin1String("EnterpriseOnly"))
        return EnterpriseOnly;
    if (v == QLatin1String("CloudOnly"))
        return CloudOnly;
    return Both;
}

bool CAppConfigUtils::getBalanceMode4PeoplePlusContent() const { return flag("BalanceMode4PeoplePlusContent", false); }
bool CAppConfigUtils::getHomeImage4ConferencePage() const { return flag("HomeImage4ConferencePage", false); }
// On by default, so only "false" in the file turns it off.
bool CAppConfigUtils::getEnableMySelfService() const { return flag("EnableMySelfService", true); }
bool CAppConfigUtils::getEnableWaterMark4LocalVideo() const { return flag("EnableWaterMark4LocalVideo", false); }
bool CAppConfigUtils::getSpecificToolbar4Qel() const { return flag("SpecificToolbar4Qel", false); }
bool CAppConfigUtils::getDisableResourceMonitor() const { return flag("DisableResourceMonitor", false); }
QString CAppConfigUtils::getFeedbackAddress() const { return text("FeedbackAddress"); }
QString CAppConfigUtils::getCDRServiceAddress() const { return text("CDRServiceAddress"); }
bool CAppConfigUtils::getHideProxySetting() const { return flag("HideProxySetting", false); }
QString CAppConfigUtils::getUserAgentCompanyName() const { return text("UserAgentCompanyName"); }

int CAppConfigUtils::getPrivoxyPortStart() const
{
    // 0 (also what a non-number reads as) and values that are no port at all
    // fall back to the default.
    const int v = m_config.getInt(kSection, "PrivoxyPortStart", 61000);
    // For example 70000 or -1 gives 61000, while 8080 is used as written.
    return (v <= 0 || v > 65535) ? 61000 : v;
}

int CAppConfigUtils::getPrivoxyPortCount() const
{
    const int v = m_config.getInt(kSection, "PrivoxyPortCount", 10);
    // A count of 0, which is also what a non-number reads as, is replaced by 10.
    return v == 0 ? 10 : v;
}

bool CAppConfigUtils::getEnableWeChat4Login() const { return flag("EnableWeChat4Login", false); }
bool CAppConfigUtils::getEnableMessage4Login() const { return flag("EnableMessage4Login", false); }
bool CAppConfigUtils::getEnableLinkdood4Login() const { return flag("EnableLinkdood4Login", false); }
bool CAppConfigUtils::getEnableVirtualBackground() const { return flag("EnableVirtualBackground", false); }
QString CAppConfigUtils::getPeopleSegmentSDK() const { return text("PeopleSegmentSDK"); }
bool CAppConfigUtils::getEnablePrivateChat() const { return flag("EnablePrivateChat", false); }

// Letter case does not matter here, and a missing or unknown word means the memory cache.
int CAppConfigUtils::getHttpCacheType() const
{
    const QString v = text("HttpCacheType");
    if (v.compare(QLatin1String("Disk"), Qt::CaseInsensitive) == 0)
        return DiskHttpCache;
    if (v.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0)
        return NoHttpCache;
    return MemoryHttpCache;
}

// Tells a file that names a cache type from one that does not, which getHttpCacheType cannot show
// because both may give MemoryHttpCache.
bool CAppConfigUtils::hasHttpCacheType() const { return m_config.hasKey(kSection, "HttpCacheType"); }

bool CAppConfigUtils::getShowServiceAgreement() const { return flag("ShowServiceAgreement", false); }
QString CAppConfigUtils::getServiceAgreementURL() const { return text("ServiceAgreementURL"); }
QString CAppConfigUtils::getPrivacyPolicyULR() const { return text("PrivacyPolicyULR"); }
bool CAppConfigUtils::getInitialDefaultValueCamera() const { return flag("InitialDefaultValueCamera", false); }
bool CAppConfigUtils::getShowConfInformation() const { return flag("ShowConfInformation", true); }
bool CAppConfigUtils::getShowDialingNumber() const { return flag("ShowDialingNumber", true); }

QString CAppConfigUtils::getThemeColor() const
{
    const QString v = text("ThemeColor");
    // Only an empty or missing value is replaced; other text is returned as written, without a
    // check that it is a colour.
    return v.isEmpty() ? QString::fromLatin1(kDefaultThemeColor) : v;
}

bool CAppConfigUtils::getShowSSOLogin() const { return flag("ShowSSOLogin", true); }
bool CAppConfigUtils::getSkipJoinConfDialog() const { return flag("SkipJoinConfDialog", false); }
bool CAppConfigUtils::getShowLoginWarning() const { return flag("ShowLoginWarning", false); }
bool CAppConfigUtils::getShowLocalWindow() const { return flag("ShowLocalWindow", true); }
bool CAppConfigUtils::getEnableSiteNameCustomization() const { return flag("EnableSiteNameCustomization", false); }

// Falls back to RenderByImage for a missing or unknown word; "SDK" and "OpenGL" match because the
// text is lowered first.
int CAppConfigUtils::getRenderMode() const
{
    const QString v = text("RenderMode").toLower();
    if (v == QLatin1String("sdk"))
        return RenderBySdk;
    if (v == QLatin1String("opengl"))
        return RenderByOpenGL;
    return RenderByImage;
}

QString CAppConfigUtils::getStoredPasswordKey() const
{
    // The length of 8 is the rule for a key from the file; one with 7 or 9 characters is ignored
    // in favour of the default.
    return fixedLengthKey("StoredPasswordKey", kDefaultStoredPasswordKey, 8);
}

QString CAppConfigUtils::getTokenReplyAesKey() const
{
    return fixedLengthKey("TokenReplyAesKey", kDefaultTokenReplyAesKey, 16);
}

QString CAppConfigUtils::getTokenReplyAesIv() const
{
    return fixedLengthKey("TokenReplyAesIv", kDefaultTokenReplyAesIv, 16);
}

} // namespace helpers
} // namespace kx_app
