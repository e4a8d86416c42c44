#pragma once

#include "helpers/configutils.h"

#include <QString>
#include <QStringList>

namespace kx_app {
namespace helpers {

// Read-only view of the deployment file "app-config.ini" beside the program.
// Every getter reads its value afresh from the copy loaded at start-up, so an
// edited file takes effect at the next start. Built once, on first use from any
// thread; afterwards only read, so no lock is needed.
class CAppConfigUtils
{
public:
    // "DeploymentType": which deployments a user may sign in to.
    enum DeploymentType { EnterpriseOnly = 0, CloudOnly = 1, Both = 2 };
    // "HttpCacheType": cache of the embedded web engine profile.
    enum HttpCacheType { MemoryHttpCache = 0, DiskHttpCache = 1, NoHttpCache = 2 };
    // "RenderMode": who draws the video.
    enum RenderMode { RenderBySdk = 0, RenderByImage = 1, RenderByOpenGL = 2 };

    // The store of the file "app-config.ini" in the program's folder.
    static CAppConfigUtils *getInstance();

    // Where getInstance() finds its file: the program's folder (as parsed from
    // the program path at start-up) followed by "/app-config.ini".
    static QString defaultFilePath();

    explicit CAppConfigUtils(const QString &filePath);

    // Web pages (their addresses come from the URL templates; a non-empty value
    // switches the page on).
    QString getConfInfoAddress() const;
    QString getContactsAddress() const;
    QString getConfManagementAddress() const;
    QString getConfInviteAddress() const;
    QString getSubConfAddress() const;

    // Launch-URL schemes.
    QString getURLProtocol() const;
    QString getURLProtocol2() const;

    // Software update service.
    QString getSoftwareUpdateAddress() const;
    QString getSoftwareUpdateFlag() const;
    QString getSoftwareUpdateBundleId() const;
    QString getSoftwareUpdateAppInfo() const;
    QString getSoftwareUpdateAppInfoPrefix() const;
    // The installer the downloaded package is handed to (empty: the desktop's).
    QString getSoftwareUpdateInstaller() const;
    // Test setting: plain http allowed for the update address and the package.
    bool getSoftwareUpdateAllowHttp() const;

    int getDeploymentType() const; // DeploymentType, default Both
    bool getBalanceMode4PeoplePlusContent() const;
    bool getHomeImage4ConferencePage() const;
    bool getEnableMySelfService() const; // default true
    bool getEnableWaterMark4LocalVideo() const;
    bool getSpecificToolbar4Qel() const;
    bool getDisableResourceMonitor() const;
    QString getFeedbackAddress() const;
    QString getCDRServiceAddress() const;
    bool getHideProxySetting() const;
    QString getUserAgentCompanyName() const;
    int getPrivoxyPortStart() const; // default 61000
    int getPrivoxyPortCount() const; // default 10
    bool getEnableWeChat4Login() const;
    bool getEnableMessage4Login() const;
    bool getEnableLinkdood4Login() const;
    bool getEnableVirtualBackground() const;
    QString getPeopleSegmentSDK() const;
    bool getEnablePrivateChat() const;
    int getHttpCacheType() const; // HttpCacheType, default MemoryHttpCache
    // Whether the file names a cache type at all: without one the signed-in
    // pages keep their cache on disk.
    bool hasHttpCacheType() const;
    bool getShowServiceAgreement() const;
    QString getServiceAgreementURL() const;
    QString getPrivacyPolicyULR() const;
    bool getInitialDefaultValueCamera() const;
    bool getShowConfInformation() const; // default true
    bool getShowDialingNumber() const;   // default true
    QString getThemeColor() const;       // default "#4381ff"
    bool getShowSSOLogin() const;        // default true
    bool getSkipJoinConfDialog() const;
    bool getShowLoginWarning() const;
    bool getShowLocalWindow() const; // default true
    bool getEnableSiteNameCustomization() const;
    int getRenderMode() const; // RenderMode, default RenderByImage

    // Keys of the ciphers the sign-in model uses. They are deployment settings,
    // not literals in the code; a value of the wrong length falls back to the
    // built-in default (with a warning that never shows the value).
    QString getStoredPasswordKey() const; // 8 characters, key of remembered passwords
    QString getTokenReplyAesKey() const;  // 16 characters, AES key of the token sign-in reply
    QString getTokenReplyAesIv() const;   // 16 characters, its initialisation vector

    // Keys whose values must never be written to a log (letter case and
    // surrounding blanks aside).
    static bool isSecretKey(const QString &key);

    // The lines of a deployment file as they go to the start-up log: split
    // and decoded by the same reader that reads the settings (see
    // CConfigUtils::readLines), the values of secret keys hidden, each cut as
    // an outside value. Empty when the file cannot be read; one line naming
    // the reason when the reader refuses it.
    static QStringList logLines(const QString &path);

    // Derived once from "CloudLocationServerAddress".
    bool cloudSecure = false;
    int cloudPort = 80;
    QString cloudHost;

    static const char *const kSection; // "Config"

private:
    QString text(const char *key) const;
    bool flag(const char *key, bool defaultValue) const;
    QString fixedLengthKey(const char *key, const char *defaultValue, int length) const;
    void parseCloudLocationServerAddress(const QString &address);

    CConfigUtils m_config;
};

} // namespace helpers
} // namespace kx_app
