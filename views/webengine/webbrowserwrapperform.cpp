/*
 * Shows a server page in a web engine view and switches between that view, a loading layer and a
 * failed layer. The first show calls loadStart, which builds the page with its script channel,
 * loads the address and starts the timeout. A report from the page's script or a successful finish
 * leads to loadSucceed, the timeout to the failed layer. Each page serves one loadStart:
 * m_bPageUsed marks it as spent, and the next loadStart builds another. The script context belongs
 * to the form and is registered again with each new channel.
 */
#include "views/webengine/webbrowserwrapperform.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QOperatingSystemVersion>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QPointer>
#include <QWebEngineView>

#include "app/linguist.h"
#include "app/logging.h"
#include "app/startup.h"
#include "helpers/appconfigutils.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "views/web/webbrowserloadfailedform.h"
#include "views/webengine/webbrowserloadingform.h"
#include "views/webengine/webchannelquiet.h"
#include "views/webengine/webpageenginecustomization.h"
#include "views/webengine/webuserinput.h"

namespace kx_app::views {

namespace {

// A text as a JavaScript string literal: JSON, with the two line separators
// that older script engines do not accept inside a literal escaped as well.
QString jsString(const QString &text)
{
    // QJsonDocument takes an array or object at the top, so the text travels in a one-element
    // array and the two brackets are cut off afterwards. The quotes and the escapes stay: a name
    // with a quote inside arrives as one complete literal.
    QString json = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    json = json.mid(1, json.size() - 2);
    json.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    json.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return json;
}

QString addressForLog(const QString &url)
{
    return logging::redactSecrets(url);
}

} // namespace

// Needs a login model, since its signals are connected here without a null test. No web view or
// page is made yet; that waits for the first loadStart, so a form that is not shown stays cheap.
CWebBrowserWrapperForm::CWebBrowserWrapperForm(int urlType, const CWebPageModels &models, QWidget *parent)
    : CWebPageForm(parent), m_webBrowserUrlType(urlType), m_models(models)
{
    setObjectName(QStringLiteral("CWebBrowserWrapperForm"));
    setWindowTitle(QString());
    resize(650, 476);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pFrame = new QFrame(this);
    m_pFrame->setObjectName(QStringLiteral("webBrowserFrame"));
    m_pFrame->setFrameShape(QFrame::StyledPanel);
    m_pFrame->setFrameShadow(QFrame::Raised);
    layout->addWidget(m_pFrame);

    // A fixed address is read once, here, and then wins for the life of the form. When it is
    // empty, getUrl builds the address from the current values at each load.
    m_qstrUrl = weburls::fixedAddress(urlType, currentValues(m_models));
    qInfo() << "m_webBrowserUrlType:" << m_webBrowserUrlType;

    m_pWebJsContext = new CWebJsContext(this);
    // The check looks at m_pPage when it is called, so it follows page changes without being set
    // again, and it answers false while there is no page.
    m_pWebJsContext->setPageCheck([this] { return m_pPage && m_pPage->showsAllowedOrigin(); });

    // Both layers are children outside the layout, which holds just the frame. They lie over the
    // page area, and resizeEvent has to size them.
    m_pLoadingForm = new CWebBrowserLoadingForm(this);
    m_pLoadFailedForm = new CWebBrowserLoadFailedForm(this);
    m_pLoadingForm->hide();
    m_pLoadFailedForm->hide();

    m_pTimerTimeout = new QTimer(this);
    m_pTimerTimeout->setSingleShot(true);
    m_pTimerTimeout->setInterval(kLoadTimeoutMs);

    connect(m_pTimerTimeout, &QTimer::timeout, this, &CWebBrowserWrapperForm::slotOnTimerTimeout);
    connect(m_pLoadFailedForm, &CWebBrowserLoadFailedForm::signal_reload, this, &CWebBrowserWrapperForm::slotReload);
    models::CLoginManager *login = m_models.login;
    connect(login, &models::CLoginManager::sigLoginTokenChanged, this,
            &CWebBrowserWrapperForm::slotOnLoginTokenChanged);
    connect(login, &models::CLoginManager::sigDisplayNameChanged, this,
            &CWebBrowserWrapperForm::slotOnDisplayNameChanged);
    connect(m_pWebJsContext, &CWebJsContext::sigJoinConf, this, &CWebBrowserWrapperForm::sigJoinConf);
    connect(m_pWebJsContext, &CWebJsContext::sigP2pCall, this, &CWebBrowserWrapperForm::sigP2pCall);
    connect(m_pWebJsContext, &CWebJsContext::sigOneKeyJoin, this, &CWebBrowserWrapperForm::sigOneKeyJoin);
    connect(m_pWebJsContext, &CWebJsContext::sigPageCreated, this, &CWebBrowserWrapperForm::slotOnPageCreated);
    // Closes the token loop: the page reports an expired token, the login model is asked for a new
    // one, and its sigLoginTokenChanged brings the form back to loadStart.
    connect(m_pWebJsContext, &CWebJsContext::sigTokenExpired, login, &models::CLoginManager::updateLoginToken);
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CWebBrowserWrapperForm::slotOnLanguageChanged);
    // Hosts that live as long as the process are destroyed after the
    // application object; the web engine must not outlive it.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &CWebBrowserWrapperForm::slotOnAboutToQuit);
}

void CWebBrowserWrapperForm::slotOnAboutToQuit()
{
    qInfo() << "m_webBrowserUrlType:" << m_webBrowserUrlType;
    // The timeout is stopped first so that it cannot fire on a form whose page is gone. The view
    // is deleted here and its pointer cleared, because the form itself may live on past this
    // signal.
    m_pTimerTimeout->stop();
    releaseCurrentPage();
    delete m_pWebView;
    m_pWebView = nullptr;
}

CWebBrowserWrapperForm::~CWebBrowserWrapperForm()
{
    qInfo() << "m_webBrowserUrlType:" << m_webBrowserUrlType;
    m_pTimerTimeout->stop();
    // This timer was created without a parent, so the form has to dispose of it.
    if (m_pTimerLoadUrl) {
        m_pTimerLoadUrl->stop();
        m_pTimerLoadUrl->deleteLater();
        m_pTimerLoadUrl = nullptr;
    }
    // The script context is a child and is destroyed after this body has run; cutting its signals
    // now keeps them from reaching a half-destroyed form.
    disconnect(m_pWebJsContext, nullptr, this, nullptr);
    // The page goes before its view.
    releaseCurrentPage();
    qInfo() << "done";
}

QWebEngineProfile *CWebBrowserWrapperForm::profile()
{
    // Whatever process reaches the web engine first (the program, a test, a
    // benchmark), the engine's start flags are in place before it starts:
    // as root Chromium refuses to run without "--no-sandbox".
    static const bool flagsSet = [] {
        setWebEngineFlags();
        return true;
    }();
    Q_UNUSED(flagsSet);
    return QWebEngineProfile::defaultProfile();
}

QString CWebBrowserWrapperForm::getUrl() const
{
    // Built anew for each load from the current values, so after a token change the next load
    // carries the new token.
    const QString url = !m_qstrUrl.isEmpty() ? m_qstrUrl
                                             : weburls::templateUrl(m_webBrowserUrlType, currentValues(m_models));
    // The address carries the user's token, which stays out of the log.
    qInfo().noquote() << "GetUrl:" << addressForLog(url) << ", m_webBrowserUrlType:" << m_webBrowserUrlType;
    return url;
}

// Gives the page the origins it may work with: that of the address being loaded and that of the
// user's web prefix. Addresses without scheme or host add nothing, and if both share an origin the
// list has one entry.
QStringList CWebBrowserWrapperForm::allowedOrigins(const QString &url) const
{
    QStringList origins;
    const QString loaded = weburls::originOf(QUrl(url));
    if (!loaded.isEmpty())
        origins << loaded;
    const QString server = weburls::originOf(QUrl(currentValues(m_models).webPrefix));
    if (!server.isEmpty() && !origins.contains(server))
        origins << server;
    return origins;
}

CWebBrowserWrapperForm::ViewState CWebBrowserWrapperForm::viewState() const
{
    // isVisibleTo asks whether the child would show if the form did, so the state is also right
    // while the form or its window is hidden.
    if (m_pWebView && m_pWebView->isVisibleTo(this))
        return Shown;
    if (m_pLoadingForm->isVisibleTo(this))
        return Loading;
    if (m_pLoadFailedForm->isVisibleTo(this))
        return Failed;
    return Idle;
}

int CWebBrowserWrapperForm::loadTimeout() const
{
    return m_pTimerTimeout->interval();
}

// The one place that switches layers: at most one of the three is visible afterwards, and Idle
// hides them all. The view may not exist yet, the two layers do.
void CWebBrowserWrapperForm::showLayer(ViewState state)
{
    if (m_pWebView)
        m_pWebView->setVisible(state == Shown);
    m_pLoadingForm->setVisible(state == Loading);
    m_pLoadFailedForm->setVisible(state == Failed);
    if (state == Loading)
        m_pLoadingForm->raise();
    if (state == Failed)
        m_pLoadFailedForm->raise();
}

void CWebBrowserWrapperForm::ensureView()
{
    if (m_pWebView)
        return;
    // Fetched before the view is constructed, because profile() sets the engine's start flags and
    // the view would start the engine.
    QWebEngineProfile *engineProfile = profile();
    m_pWebView = new QWebEngineView(this);
    m_pWebView->setObjectName(QStringLiteral("m_pWebView"));
    m_pWebView->setContextMenuPolicy(Qt::NoContextMenu);
    m_pWebView->setGeometry(0, 0, width(), height());
    // The bridge starts outside programs only after the user acted in the page.
    QPointer<CWebUserInput> input = new CWebUserInput(m_pWebView);
    // The lambda holds a guarded pointer: once the input object is gone it answers -1 instead of
    // reading freed memory.
    m_pWebJsContext->setUserInputSource([input] { return input ? input->lastInputMs() : qint64(-1); });
    m_pWebView->hide();
    qInfo() << "web view profile:" << engineProfile->storageName() << ", default profile:"
            << QWebEngineProfile::defaultProfile()->storageName();
    // A new child widget is placed on top of its siblings, so the layers made in the constructor
    // must be lifted above the view again.
    m_pLoadingForm->raise();
    m_pLoadFailedForm->raise();
}

// Runs once for each new page. The signals are tied to that page object, so a replaced page needs
// its own connections.
void CWebBrowserWrapperForm::connectPage()
{
    connect(m_pPage, &QWebEnginePage::proxyAuthenticationRequired, this,
            &CWebBrowserWrapperForm::slotProxyAuthenticationRequired);
    connect(m_pPage, &QWebEnginePage::loadStarted, this, &CWebBrowserWrapperForm::slotOnLoadStarted);
    connect(m_pPage, &QWebEnginePage::loadProgress, this, &CWebBrowserWrapperForm::slotOnLoadProgress);
    connect(m_pPage, &QWebEnginePage::loadFinished, this, &CWebBrowserWrapperForm::slotOnLoadFinished);
    connect(m_pPage, &QWebEnginePage::titleChanged, this, &CWebBrowserWrapperForm::sigtitleChanged);
    connect(m_pPage, &QWebEnginePage::renderProcessTerminated, this,
            &CWebBrowserWrapperForm::slotOnRenderProcessTerminated);
}

void CWebBrowserWrapperForm::disconnectPage()
{
    // Drops just the connections from the page to this form; those the engine and the view hold on
    // the page stay in place.
    if (m_pPage)
        disconnect(m_pPage, nullptr, this, nullptr);
}

// Replaces the current page, making the view first if needed. Afterwards m_pPage and m_pWebChannel
// are both set, and the other methods use the channel as the sign that a page exists. It does not
// load anything.
void CWebBrowserWrapperForm::createNewPage()
{
    qInfo() << "m_webBrowserUrlType:" << m_webBrowserUrlType;
    releaseCurrentPage();
    ensureView();
    m_pPage = new CWebPageEngineCustomization(profile(), m_pWebView);
    m_pWebView->setPage(m_pPage);
    // The channel is a child of the page, which is why releaseCurrentPage has to detach it before
    // deleting the page.
    m_pWebChannel = new QWebChannel(m_pPage);
    m_pWebChannel->registerObject(QStringLiteral("qtWebObj"), m_pWebJsContext);
    m_pPage->setWebChannel(m_pWebChannel);
    keepWebChannelQuietWhenIdle(m_pWebChannel);
    connectPage();
    qInfo() << "Cache path:" << profile()->cachePath();
}

void CWebBrowserWrapperForm::releaseCurrentPage()
{
    qInfo() << "m_webBrowserUrlType:" << m_webBrowserUrlType << ", m_bPageUsed:" << m_bPageUsed
            << ", pPage:" << static_cast<void *>(m_pPage) << ", m_pWebChannel:" << static_cast<void *>(m_pWebChannel);
    // Makes a second call harmless: the destructor may run after slotOnAboutToQuit has already
    // released the page.
    if (!m_pWebChannel)
        return;
    qInfo() << "release page";
    // Order matters here. The script context leaves the channel first because it outlives it, the
    // channel is detached so that the page does not delete it, and the signals are cut so that a
    // dying page cannot call back. Then the page goes, and the channel last.
    m_pWebChannel->deregisterObject(m_pWebJsContext);
    m_pWebChannel->setParent(nullptr);
    disconnectPage();
    if (m_pPage) {
        m_pPage->setWebChannel(nullptr);
        m_pPage->setParent(nullptr);
        delete m_pPage;
        m_pPage = nullptr;
    }
    delete m_pWebChannel;
    m_pWebChannel = nullptr;
}

// Starts a load from the beginning: a fresh page if the last one was used, the loading layer, the
// address, then the timeout. Called for the first show, a changed token, the user's reload and an
// update.
void CWebBrowserWrapperForm::loadStart()
{
    qInfo() << "m_webBrowserUrlType:" << m_webBrowserUrlType;
    if (m_bPageUsed) {
        qInfo() << "Page used and create new page";
        createNewPage();
    }
    // True on the first load. After the branch above the channel exists already, so one call does
    // not build two pages.
    if (!m_pWebChannel) {
        qInfo() << "m_pWebChannel is null";
        createNewPage();
    }
    m_bPageUsed = true;
    // Cleared before loadUrl, which may set it again; the test at the end of this method reads the
    // result of this load alone.
    m_pLoadFailedForm->setVoteIdRefused(false);
    showLayer(Loading);
    // Opens the way for loadSucceed, which ignores reports while this flag is set.
    m_bPageCreated = false;
    const QOperatingSystemVersion os = QOperatingSystemVersion::current();
    // On Windows 7 and older the form's first load waits 500 ms. The timer object is kept
    // afterwards, so its mere existence sends later loads down the direct path.
    if (os.type() == QOperatingSystemVersion::Windows && os <= QOperatingSystemVersion::Windows7
        && !m_pTimerLoadUrl) {
        qInfo() << "Load the url delayed, m_webBrowserUrlType:" << m_webBrowserUrlType;
        m_pTimerLoadUrl = new QTimer();
        m_pTimerLoadUrl->setSingleShot(true);
        m_pTimerLoadUrl->setInterval(500);
        connect(m_pTimerLoadUrl, &QTimer::timeout, this, &CWebBrowserWrapperForm::slotOnTimerLoadUrl);
        m_pTimerLoadUrl->start();
    } else {
        qInfo() << "Load the url directly";
        loadUrl();
    }
    m_pTimerTimeout->stop();
    // A refused address is told at once; there is nothing to wait for.
    if (m_pLoadFailedForm->voteIdRefused())
        return;
    m_pTimerTimeout->setInterval(m_loadTimeoutMs);
    m_pTimerTimeout->start();
}

void CWebBrowserWrapperForm::loadUrl()
{
    // The delayed timer can fire when the page has been released in the meantime.
    if (!m_pPage)
        return;
    const QString url = getUrl();
    // Set before the load begins, so the page already knows its origins when the first request is
    // made.
    m_pPage->setAllowedOrigins(allowedOrigins(url));
    const QUrl address(url);
    if (url.isEmpty() && m_qstrUrl.isEmpty()
        && weburls::addressRefusal(m_webBrowserUrlType, currentValues(m_models))
               == weburls::AddressRefusal::RefusedVoteId) {
        // No request was made, so no network failure is shown either.
        qWarning() << "vote id refused by the address rule, nothing loaded";
        m_pLoadFailedForm->setVoteIdRefused(true);
        showLayer(Failed);
        return;
    }
    // An empty web prefix ends up here: the template then starts with "/webapp/", which is a
    // relative address.
    if (url.isEmpty() || !address.isValid() || address.isRelative()) {
        // Nothing that can load (no web prefix, no address): the failed layer
        // follows at the timeout.
        qWarning() << "no loadable address for page type" << m_webBrowserUrlType;
        return;
    }
    m_pPage->loadPage(address);
}

void CWebBrowserWrapperForm::updatePage()
{
    if (!m_bPageUsed) {
        qInfo() << "page not used and do not create new page";
        return;
    }
    createNewPage();
    // createNewPage has just supplied an unused page; with the flag still set, loadStart would
    // throw it away and build another.
    m_bPageUsed = false;
    loadStart();
}

void CWebBrowserWrapperForm::refresh()
{
    updatePage();
    loadStart();
}

void CWebBrowserWrapperForm::refreshWebData()
{
    if (!m_pPage)
        return;
    qInfo() << "runJavaScript: onRefresh";
    m_pPage->runJavaScript(QStringLiteral("onRefresh()"));
}

void CWebBrowserWrapperForm::stopWeb()
{
    if (!m_showFlag || !m_pWebView)
        return;
    qInfo() << "stopWeb";
    m_pWebView->stop();
}

// Scales the page and both layers. The value is kept in m_scale because there may be no page yet;
// loadSucceed applies it to the page that is shown later. Zero and negative values leave
// everything as it was.
void CWebBrowserWrapperForm::updateScale(double scale)
{
    if (scale <= 0) {
        qWarning() << "scale ignored:" << scale;
        return;
    }
    m_scale = scale;
    if (m_pPage)
        m_pPage->setZoomFactor(scale);
    m_pLoadingForm->updateScale(scale);
    m_pLoadFailedForm->updateScale(scale);
}

void CWebBrowserWrapperForm::loadSucceed()
{
    qInfo() << "m_bPageCreated:" << m_bPageCreated;
    // Two signals can report the same success, the script's created message and loadFinished. The
    // first one shows the page and emits sigPageShown, the second stops here.
    if (m_bPageCreated)
        return;
    m_bPageCreated = true;
    m_renderRestarts = 0;
    m_pTimerTimeout->stop();
    showLayer(Shown);
    if (m_pPage)
        m_pPage->setZoomFactor(m_scale);
    emit sigPageShown();
}

// Shows the failed layer but does not stop the load. If the page succeeds after all, loadSucceed
// still finds m_bPageCreated false and replaces the layer with the page.
void CWebBrowserWrapperForm::loadTimeoutReached()
{
    qInfo() << "load timeout, m_webBrowserUrlType:" << m_webBrowserUrlType;
    m_pTimerTimeout->stop();
    showLayer(Failed);
}

void CWebBrowserWrapperForm::slotOnLoginTokenChanged()
{
    qInfo() << "updateToken: token changed, reload the web page";
    // The token is part of the template addresses, so a used page is loaded again. A page not yet
    // used needs nothing: its first load reads the current token.
    if (m_bPageUsed && m_pWebChannel) {
        loadStart();
        return;
    }
    qInfo() << "do not loadStart for m_bPageUsed:" << m_bPageUsed
            << ", nullptr == m_pWebChannel:" << (m_pWebChannel == nullptr);
}

void CWebBrowserWrapperForm::slotOnDisplayNameChanged()
{
    const QString name = m_models.login->getDisplayName();
    qInfo() << "display name:" << name;
    if (!m_pPage)
        return;
    // The name is passed as a complete, escaped string literal, so quotes or line breaks in it
    // stay part of the text and do not end the script call.
    m_pPage->runJavaScript(QStringLiteral("updateLoginUser(%1);").arg(jsString(name)));
}

void CWebBrowserWrapperForm::slotOnPageCreated()
{
    loadSucceed();
}

void CWebBrowserWrapperForm::slotOnLoadStarted()
{
    qInfo() << "loadStarted, m_webBrowserUrlType:" << m_webBrowserUrlType;
    // Remembers the count at the start of this load. slotOnLoadFinished compares with it: 2 at the
    // start and 3 at the end means that this load was refused a certificate.
    m_certificatesRefusedAtStart = m_pPage ? m_pPage->refusedCertificates() : 0;
}

void CWebBrowserWrapperForm::slotOnLoadProgress(int progress)
{
    qDebug() << "m_webBrowserUrlType:" << m_webBrowserUrlType << ", progress:" << progress;
}

void CWebBrowserWrapperForm::slotOnLoadFinished(bool ok)
{
    qInfo() << "m_webBrowserUrlType:" << m_webBrowserUrlType << ", ok:" << ok;
    // Other failures leave the loading layer in place and the timeout running, so a following load
    // can still succeed within that time.
    if (!ok) {
        // A refused certificate ends the load for good: waiting out the
        // timeout would keep "Trying to load..." over a page that failed.
        if (!m_bPageCreated && m_pPage && m_pPage->refusedCertificates() > m_certificatesRefusedAtStart) {
            qWarning() << "load failed on a refused certificate, m_webBrowserUrlType:" << m_webBrowserUrlType;
            loadTimeoutReached();
        }
        return;
    }
    // Does nothing if the script has already reported the page, yet sigtitleFinished below goes
    // out for every successful finish.
    loadSucceed();
    emit sigtitleFinished(m_pPage ? m_pPage->title() : QString());
}

void CWebBrowserWrapperForm::slotOnRenderProcessTerminated(
    QWebEnginePage::RenderProcessTerminationStatus terminationStatus, int exitCode)
{
    qWarning() << "terminationStatus:" << terminationStatus << ", exitCode:" << exitCode;
    if (terminationStatus == QWebEnginePage::NormalTerminationStatus)
        return;
    // With a limit of 3, the first three abnormal ends each lead to a reload and the fourth shows
    // the failed layer. The reload does not clear m_bPageCreated, so for a page already shown its
    // success does not reset the count.
    ++m_renderRestarts;
    if (m_renderRestarts > kMaxRenderRestarts) {
        // A page that keeps killing its renderer is not started again; the
        // user still has "Reload".
        qWarning() << "render process ended" << m_renderRestarts << "times, giving up";
        loadTimeoutReached();
        return;
    }
    // The zero timer puts the reload off until this signal handler has returned to the event loop;
    // loading goes on in the same page object.
    QPointer<CWebBrowserWrapperForm> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        qInfo() << "reload";
        self->loadUrl();
    });
}

void CWebBrowserWrapperForm::slotOnTimerLoadUrl()
{
    loadUrl();
}

void CWebBrowserWrapperForm::slotOnTimerTimeout()
{
    loadTimeoutReached();
}

void CWebBrowserWrapperForm::slotReload()
{
    // A reload by the user starts the count again, so the renderer gets its full number of
    // restarts.
    m_renderRestarts = 0;
    loadStart();
}

void CWebBrowserWrapperForm::slotOnLanguageChanged()
{
    setWindowTitle(QString());
    // Just the form's own layers change at once. The page is not reloaded; template addresses pick
    // up the new language at the next load.
    m_pLoadFailedForm->retranslateUi();
    m_pLoadingForm->retranslateUi();
}

void CWebBrowserWrapperForm::slotProxyAuthenticationRequired(const QUrl &requestUrl, QAuthenticator *authenticator,
                                                             const QString &proxyHost)
{
    // The templates place the token behind the '#', so the fragment has to be removed for the log
    // as well as the query.
    qInfo().noquote() << "requestUrl:" << requestUrl.toString(QUrl::RemoveQuery | QUrl::RemoveFragment)
                      << ", proxyHost:" << proxyHost;
    if (!isConfiguredProxy(proxyHost)) {
        // The stored credentials belong to the configured proxy only.
        qWarning() << "proxy credentials withheld from a proxy that is not the configured one";
        return;
    }
    const helpers::CUserConfigUtils *config = helpers::CUserConfigUtils::getInstance();
    // Filling in the authenticator is the answer to the engine; the early return above leaves it
    // untouched.
    authenticator->setUser(config->getNetworkProxyUser());
    authenticator->setPassword(config->getNetworkProxyPassword());
}

void CWebBrowserWrapperForm::showEvent(QShowEvent *event)
{
    m_showFlag = true;
    // Showing again after a hide keeps the page and its state; just a form whose page is unused
    // starts a load here.
    if (m_bPageUsed)
        qInfo() << "Page used, only show the web page";
    else
        loadStart();
    CWebPageForm::showEvent(event);
}

void CWebBrowserWrapperForm::hideEvent(QHideEvent *event)
{
    qInfo() << "m_webBrowserUrlType:" << m_webBrowserUrlType;
    CWebPageForm::hideEvent(event);
}

void CWebBrowserWrapperForm::resizeEvent(QResizeEvent *event)
{
    qInfo() << "size:" << event->size();
    const QRect area(0, 0, width(), height());
    // The view is created late and is not in the layout; ensureView gives it the size of that
    // moment and later changes come from here.
    if (m_pWebView)
        m_pWebView->setGeometry(area);
    m_pLoadingForm->setGeometry(area);
    m_pLoadFailedForm->setGeometry(area);
    CWebPageForm::resizeEvent(event);
}

// Drops cookies and cache when the server version differs from the one stored at the last
// clearing. The stored version is written after success alone, so a failed removal is tried again
// at the next call. The login model is read at once and must not be null.
void CWebBrowserWrapperForm::clearWebDiskCache(const models::CLoginManager *login)
{
    QWebEngineProfile *p = profile();
    qInfo() << "Default profile httpCacheType:" << p->httpCacheType();
    const QString current = QString::fromStdString(login->getUserInfo().sarvelVersion);
    const models::enums::LoginStatus status = login->getLoginStatus();
    // An empty version stops the work just when nobody is signed in; for a signed-in user it is
    // compared like any other.
    if (current.isEmpty() && status != models::enums::LoggedIn && status != models::enums::AnonymousLoggedIn) {
        qInfo() << "Do not clear web disk cache for not login(current sarvel version is empty and invalid)";
        return;
    }
    helpers::CUserConfigUtils *config = helpers::CUserConfigUtils::getInstance();
    // The cache the signed-in pages keep: the one the deployment names, on disk
    // when it names none.
    const helpers::CAppConfigUtils *app = helpers::CAppConfigUtils::getInstance();
    const auto kept = app->hasHttpCacheType()
                          ? static_cast<QWebEngineProfile::HttpCacheType>(app->getHttpCacheType())
                          : QWebEngineProfile::DiskHttpCache;
    const QString last = config->getLastLoginSarvelVersion();
    if (last == current) {
        qInfo() << "Do not clear web disk cache for sarvel version not changed";
        // Also brings back the normal cache type if an earlier failed removal had left it at
        // NoCache.
        if (p->httpCacheType() != kept)
            p->setHttpCacheType(kept);
        return;
    }
    qInfo() << "Begin to remove cache, last sarvel version:" << last << ", current sarvel version:" << current;
    // Switching the cache type makes the web engine build a new network
    // context, whose cookie database is still held by the old one: the cookies
    // would come back. So the live cache and cookies are dropped in place and
    // the cache type only changes when something is left to retry.
    p->cookieStore()->deleteAllCookies();
    const QString cachePath = p->cachePath();
    QDir dir(cachePath);
    // The test for an empty path matters: QDir takes an empty path as the current directory, and
    // the recursive removal would then delete that.
    if (!cachePath.isEmpty() && dir.exists()) {
        qInfo() << "Cache path exist:" << cachePath;
        const bool removed = dir.removeRecursively();
        qInfo() << "Cache path removed:" << removed;
        if (!removed) {
            // Nothing more is cached until the next sign-in tries again.
            CWebPageEngineCustomization::noteCacheClearing(p);
            p->setHttpCacheType(QWebEngineProfile::NoCache);
            qInfo() << "httpCacheType changed to:" << p->httpCacheType();
            return;
        }
    } else {
        qInfo() << "Cache path not exist";
    }
    // What the live cache still holds in memory goes too.
    CWebPageEngineCustomization::clearHttpCache(p);
    // Example: with 1.6.2 stored and 1.6.3 on the server the cache is cleared and 1.6.3 stored;
    // the next call finds both equal and returns early.
    config->setLastLoginSarvelVersion(current);
    qInfo() << "Change config sarvel version from:" << last << ", to:" << current;
    if (p->httpCacheType() != kept)
        p->setHttpCacheType(kept);
    qInfo() << "httpCacheType changed to:" << p->httpCacheType();
}

} // namespace kx_app::views
