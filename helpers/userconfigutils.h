#pragma once

#include "helpers/configutils.h"
#include "helpers/statusenums.h"

#include <QMutex>
#include <atomic>
#include <QString>
#include <QStringList>

namespace kx_app {
namespace helpers {

// Configuration file, log name and largest log size of one engine.
struct EngineFiles
{
    QString configFileName;
    QString logFileName;
    quint32 maxLogSize;
};

// Process-wide store of one user's settings and run-time status in
// "<user folder>/Brindavel/Config/config.ini". Every setter saves at once, so an
// abnormal end loses nothing that was set. Used on the GUI thread; the cached
// folder paths may be read from any thread once computed.
class CUserConfigUtils
{
public:
    // The first call of the process: parses the program path and creates the
    // store once.
    static void initInstance(const char *pszAppFullName);
    static CUserConfigUtils *getInstance();
    static void releaseInstance();

    static void parseAppNameAndPath(const char *pszAppFullName);
    static QString getAppName() { return m_qstrAppName; }
    static QString getAppPath() { return m_qstrAppPath; }

    // The user folder: application-data folder + "/" + program name.
    static QString getUserConfigPath();
    // The messaging engine's data folder "emData" inside the user folder.
    static QString getEmDataPath();
    // The folder and file of the settings.
    static QString getConfigFolderPath();
    static QString getConfigFilePath();

    explicit CUserConfigUtils(const QString &filePath);
    virtual ~CUserConfigUtils();

    QString getHeadPicPath();
    QString getP2pHeadPicPath() const;
    bool isSdkConfigFileExisted() const;

    const EngineFiles videoEngineFiles;
    const EngineFiles messagingEngineFiles;

    // ---- section "Config": server and account, per service type ----
    // serviceType: an enums::ServiceType; it picks the per-deployment keys.
    QString getServerAddress(int serviceType) const;
    void setServerAddress(int serviceType, const QString &address);
    QString getCurrentServerAddress() const;
    int getServerPort(int serviceType) const;
    void setServerPort(int serviceType, int port);
    bool getUseHttps(int serviceType) const;
    void setUseHttps(int serviceType, bool useHttps);
    QString getUser(int serviceType) const;
    void setUser(int serviceType, const QString &user);
    QString getPassword(int serviceType) const;
    void setPassword(int serviceType, const QString &password);
    QString getSSO(int serviceType) const;
    void setSSO(int serviceType, const QString &domain);
    QString getPhoneNumber(int serviceType) const;
    void setPhoneNumber(int serviceType, const QString &phoneNumber);

    // ---- section "Config": status and general settings ----
    int getServiceType() const; // position in None, Enterprise, Cloud
    void setServiceType(int serviceType);
    int getLoginStatus() const; // position in NotLogin .. AnonymousLoggingIn
    void setLoginStatus(int loginStatus);
    bool getRememberMe() const;
    void setRememberMe(bool rememberMe);
    QString getDisplayNameUtf8() const;
    void setDisplayNameUtf8(const QString &displayName);
    QString getLanguage() const;
    void setLanguage(const QString &language);
    QString getLastLoginSarvelVersion() const;
    void setLastLoginSarvelVersion(const QString &version);
    bool getDisableCameraOnJoinConfInGeneral() const;
    void setDisableCameraOnJoinConfInGeneral(bool disable);
    bool getDisableMicOnJoinConfInGeneral() const;
    void setDisableMicOnJoinConfInGeneral(bool disable);
    bool getAntoAnswer() const;
    void setAntoAnswer(bool autoAnswer);
    bool getFullScreenOnCallConnected() const;
    void setFullScreenOnCallConnected(bool fullScreen);
    bool getAutoHidePartyName() const;
    void setAutoHidePartyName(bool autoHide);
    bool getOpenNewWinInContentStream() const;
    void setOpenNewWinInContentStream(bool newWindow);
    bool getDisablePrompt() const;
    void setDisablePrompt(bool disable);
    bool getOpenHighFrameRateVideo() const;
    void setOpenHighFrameRateVideo(bool open);
    bool getEnableHardEncode() const;
    void setEnableHardEncode(bool enable);
    bool getEnableHardDecode() const;
    void setEnableHardDecode(bool enable);
    bool getAINoiseReduction() const;
    void setAINoiseReduction(bool enable);
    bool getAutoCaptureWin() const;
    void setAutoCaptureWin(bool autoCapture);
    QString getScreenPicPathUtf8();
    void setScreenPicPathUtf8(const QString &folder);
    int getMaxDisplayedParticipantsInGalleryMode();
    void setMaxDisplayedParticipantsInGalleryMode(int count);
    int getSitenameFontSizeLevel() const;
    void setSitenameFontSizeLevel(int level);
    int getDisableTime();
    void setDisableTime(int disableTime);
    QString getVirtualBackground() const;
    void setVirtualBackground(const QString &background);
    int getEnterSendMessageFlag() const;
    void setEnterSendMessageFlag(int flag);

    // ---- section "RunningStatus" ----
    bool getIsConfRunning() const;
    void setIsConfRunning(bool running);
    // The user signed out on purpose: the next start does not sign in by
    // itself, whatever "RememberMe" says; the next sign-in clears it.
    bool getSignedOutOnPurpose() const;
    void setSignedOutOnPurpose(bool signedOut);
    QString getConfId() const;
    void setConfId(const QString &confId);

    // ---- section "ConferenceIdsSetting": recent meeting numbers ----
    QStringList getConfIds() const;
    void setConfIds(const QStringList &confIds);

    // ---- section "NetworkProxy" ----
    int getNetworkProxyType() const;
    void setNetworkProxyType(int type);
    QString getNetworkProxyHostName() const;
    void setNetworkProxyHostName(const QString &hostName);
    quint32 getNetworkProxyPort() const;
    void setNetworkProxyPort(quint32 port);
    QString getNetworkProxyUser() const;
    void setNetworkProxyUser(const QString &user);
    QString getNetworkProxyPassword() const;
    void setNetworkProxyPassword(const QString &password);

    // ---- section "SiteName" ----
    int getSiteNameDisplayMode() const; // position in Enable, Auto
    void setSiteNameDisplayMode(int mode);
    int getSiteNamePosition() const; // position in LeftTop .. RightBottom
    void setSiteNamePosition(int position);
    int getSiteNameSize() const;
    void setSiteNameSize(int size);
    QString getSiteNameColor() const;
    void setSiteNameColor(const QString &color);
    int getSiteNameTransparent() const;
    void setSiteNameTransparent(int percent);

    // Names stored for the positions of the enumerations.
    static const QStringList &serviceTypeNames();
    static const QStringList &loginStatusNames();
    static const QStringList &siteNameDisplayModes();
    static const QStringList &siteNamePositions();

    // The INI engine below the store (tests and diagnostics).
    const CConfigUtils &config() const { return m_config; }

    // Forgets the cached user and data folders, so that they are computed again
    // from the environment (tests that move the application-data folder).
    static void clearCachedPaths();

private:
    QString readText(const char *section, const char *key, const char *defaultValue = "") const;
    void writeText(const char *section, const char *key, const QString &value);
    int readInt(const char *section, const char *key, int defaultValue) const;
    void writeInt(const char *section, const char *key, int value);
    bool readBoolText(const char *key, bool defaultValue) const;
    void writeBoolText(const char *key, bool value);
    bool readIntFlag(const char *section, const char *key, int defaultValue) const;
    QString readBase64(const char *key) const;
    void writeBase64(const char *key, const QString &value);
    int readTableName(const char *section, const char *key, const QStringList &names,
                      int defaultPosition, const char *defaultText = "") const;
    void save();

    static QString m_qstrAppName;
    static QString m_qstrAppPath;
    static QString m_qstrUserConfigPath;
    static QString m_qstrEmDataPath;
    static std::atomic<CUserConfigUtils *> m_pInstance;
    static QMutex m_mutex;

    CConfigUtils m_config;
    QString m_headPicPath;
};

} // namespace helpers
} // namespace kx_app
