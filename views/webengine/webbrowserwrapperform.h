#pragma once

#include <QPointer>
#include <QString>
#include <QWebEnginePage>

#include "views/web/webpageform.h"
#include "views/webengine/webjscontext.h"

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
class CWebBrowserWrapperForm : public CWebPageForm
{
    Q_OBJECT
public:
    CWebBrowserWrapperForm(int urlType, const CWebPageModels &models, QWidget *parent = nullptr);
    ~CWebBrowserWrapperForm() override;

    // The cache rule, on the default profile every embedded page shares.
    static void clearWebDiskCache(const models::CLoginManager *login);

    void setFixedUrl(const QString &url) { m_qstrUrl = url; }
    QString getUrl() const;

    void loadStart() override;
    void loadUrl();
    void createNewPage() override;
    void releaseCurrentPage() override;
    void updatePage() override;
    void refresh() override;
    void refreshWebData() override;
    void stopWeb() override;
    void updateScale(double scale) override;

    int urlType() const override { return m_webBrowserUrlType; }
    bool hasPage() const override { return m_pWebChannel != nullptr; }
    bool isPageUsed() const override { return m_bPageUsed; }
    CWebJsContext *jsContext() const { return m_pWebJsContext; }
    QWebEngineView *webView() const { return m_pWebView; }
    CWebPageEngineCustomization *webPage() const override { return m_pPage; }
    CWebBrowserLoadingForm *loadingForm() const { return m_pLoadingForm; }
    CWebBrowserLoadFailedForm *loadFailedForm() const { return m_pLoadFailedForm; }
    ViewState viewState() const override;
    int loadTimeout() const;
    void setLoadTimeout(int ms) { m_loadTimeoutMs = ms; }

    static QWebEngineProfile *profile();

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
    const CWebPageModels m_models;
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
