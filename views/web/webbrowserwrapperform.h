#pragma once

#include <QPointer>
#include <QString>
#include <QWebEnginePage>

#include "views/common/basescalewgt.h"
#include "views/web/webjscontext.h"
#include "views/web/weburls.h"

class QAuthenticator;
class QFrame;
class QTimer;
class QWebChannel;
class QWebEngineProfile;
class QWebEngineView;
class CWebPageEngineCustomization;

namespace kx_app::views {

class CWebBrowserLoadFailedForm;
class CWebBrowserLoadingForm;

// One page of the conferencing server's web application, shown in a Chromium
// web view. The page reaches the program through the bridge object
// "qtWebObj"; the bridge's join, start and call requests leave as this form's
// signals, for the hosting window to act on. A loading layer covers the view
// until the page reports itself ready or its load finishes; after the load
// timeout a failed layer offers "Reload" (a late success still shows the page).
//
// The web engine itself starts with the first load (the first show), never
// while the program's first window is still being painted.
class CWebBrowserWrapperForm : public CBaseScaleWgt
{
    Q_OBJECT
public:
    // WebBrowserUrlType. The second names are those the callers have used so far.
    enum UrlType {
        Conferences = 0,
        ConfControl = 1,
        Contacts = 2,
        Voting = 3,
        Invite = 4,
        SubConf = 5,
        ConfList = Conferences,
        Invitation = Invite,
        Grouping = SubConf,
    };
    // Which of the layers is visible.
    enum ViewState { Idle, Loading, Shown, Failed };

    static constexpr int kLoadTimeoutMs = 20000;
    // A render process that dies more often than this in a row is not started again.
    static constexpr int kMaxRenderRestarts = 3;

    explicit CWebBrowserWrapperForm(int urlType, QWidget *parent = nullptr);
    ~CWebBrowserWrapperForm() override;

    // Drops the cookies and disk cache of the shared web profile when the
    // server's platform version changed since the last sign-in.
    static void clearWebDiskCache();

    static bool compareVersion(const QString &version, const QString &reference);
    // compareVersion with "1.6.3": whether the server serves voting from the web application.
    static bool isVersionAtLeast(const QString &version);
    // The address of a page type from the given values (fixed address first).
    static QString fillUrl(int urlType, const CWebUrlValues &values);
    // The values of the signed-in user, the current call and the deployment.
    static CWebUrlValues currentValues();

    // A fixed address replaces the template of the page type.
    void setFixedUrl(const QString &url) { m_qstrUrl = url; }
    QString getUrl() const;

    void loadStart();
    void loadUrl();
    void createNewPage();
    void releaseCurrentPage();
    void updatePage();
    void refresh();
    void refreshWebData();
    void stopWeb();
    void updateScale(double scale);

    int urlType() const { return m_webBrowserUrlType; }
    bool hasPage() const { return m_pWebChannel != nullptr; }
    bool isPageUsed() const { return m_bPageUsed; }
    CWebJsContext *jsContext() const { return m_pWebJsContext; }
    QWebEngineView *webView() const { return m_pWebView; }
    CWebPageEngineCustomization *webPage() const { return m_pPage; }
    CWebBrowserLoadingForm *loadingForm() const { return m_pLoadingForm; }
    CWebBrowserLoadFailedForm *loadFailedForm() const { return m_pLoadFailedForm; }
    ViewState viewState() const;
    int loadTimeout() const;
    // For tests: a shorter load timeout than kLoadTimeoutMs.
    void setLoadTimeout(int ms) { m_loadTimeoutMs = ms; }

    // Whether a proxy asking for credentials is the one the user configured
    // (or the application proxy set from it): only that one gets them.
    static bool isConfiguredProxy(const QString &proxyHost);

    // The profile every embedded page shares.
    static QWebEngineProfile *profile();

signals:
    void sigJoinConf(QString confNumber, QString confPassword);
    void sigP2pCall(QString qstrPeerInfo);
    void sigOneKeyJoin(QString joinInfo);
    void sigtitleChanged(QString title);
    void sigtitleFinished(QString title);
    // The page became visible (reported ready or finished loading).
    void sigPageShown();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void slotOnLoginTokenChanged();
    void slotOnDisplayNameChanged();
    void slotOnPageCreated();
    void slotOnLoadStarted();
    void slotOnLoadProgress(int progress);
    void slotOnLoadFinished(bool ok);
    void slotOnRenderProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus terminationStatus,
                                       int exitCode);
    void slotOnTimerLoadUrl();
    void slotOnTimerTimeout();
    void slotReload();
    void slotOnLanguageChanged();
    void slotOnAboutToQuit();
    void slotProxyAuthenticationRequired(const QUrl &requestUrl, QAuthenticator *authenticator,
                                         const QString &proxyHost);

private:
    void ensureView();
    void connectPage();
    void disconnectPage();
    void loadSucceed();
    void loadTimeoutReached();
    void showLayer(ViewState state);
    // The origins the bridge serves for a page loaded from this address.
    QStringList allowedOrigins(const QString &url) const;

    int m_webBrowserUrlType = Conferences;
    QString m_qstrUrl;
    QFrame *m_pFrame = nullptr;
    QWebEngineView *m_pWebView = nullptr;
    CWebPageEngineCustomization *m_pPage = nullptr;
    int m_certificatesRefusedAtStart = 0; // the page's count when its load started
    QWebChannel *m_pWebChannel = nullptr;
    CWebJsContext *m_pWebJsContext = nullptr;
    CWebBrowserLoadingForm *m_pLoadingForm = nullptr;
    CWebBrowserLoadFailedForm *m_pLoadFailedForm = nullptr;
    QTimer *m_pTimerTimeout = nullptr;
    QTimer *m_pTimerLoadUrl = nullptr;
    bool m_showFlag = false;
    bool m_bPageUsed = false;
    bool m_bPageCreated = false;
    bool m_bLoadStarted = false;
    int m_renderRestarts = 0;
    int m_loadTimeoutMs = kLoadTimeoutMs;
};

} // namespace kx_app::views
