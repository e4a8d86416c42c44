/*
 * Runs a whiteboard page in an embedded view and turns board operations into scripts for it.
 * Showing the widget starts a load through loadStart and loadUrl; the page later reports through
 * the bridge that the board is connected, and slotBoardConnected then starts the board if this
 * side is sending and releases the held pen settings. A page is loaded once: m_bPageUsed marks it,
 * and the next load gets a new page. Page and channel are made and released as a pair, while the
 * view and the bridge stay for the widget's life.
 */
#include "views/webengine/whiteboardwebwidget.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <utility>

#include "helpers/generalutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "views/webengine/webchannelquiet.h"
#include "views/webengine/webpageenginecustomization.h"
#include "views/web/weburls.h"
#include "views/webengine/webwhiteboardjscontext.h"
#include "views/webengine/whiteboardwebscripts.h"

namespace kx_app::views {

WhiteBoardWebWidget::WhiteBoardWebWidget(const CWebPageModels &models, QWidget *parent)
    : WhiteBoardBaseWidget(parent), m_models(models)
{
    setObjectName(QStringLiteral("WhiteBoardWebWidget"));
    resize(400, 300);
    auto *v = new QVBoxLayout(this);
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 0);
    m_pFrame = new QFrame(this);
    m_pFrame->setObjectName(QStringLiteral("webBrowserFrame"));
    m_pFrame->setFrameShape(QFrame::StyledPanel);
    m_pFrame->setFrameShadow(QFrame::Raised);
    m_pFrame->setLineWidth(0);
    v->addWidget(m_pFrame);

    m_pWebView = new QWebEngineView(this);
    m_pWebView->setContextMenuPolicy(Qt::NoContextMenu);
    // The bridge must exist before makePage, which registers it with the channel. The same bridge
    // serves each later page, so its connections are made just once.
    m_pBridge = new WebWhiteBoardJSContext(this);
    // An expired token goes straight to the sign-in model; the widget does not reload the page for
    // it.
    connect(m_pBridge, &WebWhiteBoardJSContext::sigTokenExpired, m_models.login,
            &models::CLoginManager::updateLoginToken);
    makePage();

    // Adding the view to this layout makes the frame its parent. The equal spacers on both sides
    // keep the view in the middle when it is narrower than the frame.
    auto *h = new QHBoxLayout(m_pFrame);
    h->setSpacing(0);
    h->setContentsMargins(0, 0, 0, 0);
    h->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Preferred, QSizePolicy::Preferred));
    h->addWidget(m_pWebView, 0, Qt::AlignCenter);
    h->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Preferred, QSizePolicy::Preferred));
    connect(m_pBridge, &WebWhiteBoardJSContext::sigBoardConnected, this, &WhiteBoardWebWidget::slotBoardConnected);
    helpers::CGeneralUtils::setScaledStyle(m_pFrame, QStringLiteral(":/resources/qss/whiteboard/whiteboard-web-frame.qss"),
                                           1.0);
}

WhiteBoardWebWidget::~WhiteBoardWebWidget()
{
    qInfo() << "kx_app::views::WhiteBoardWebWidget::~WhiteBoardWebWidget";
    // The bridge and the view are children and are deleted only after this destructor body, so
    // their signals are cut off now. The page may already be gone through releaseCurrentPage.
    disconnect(m_pBridge, nullptr, this, nullptr);
    if (m_pPage)
        disconnect(m_pPage, nullptr, this, nullptr);
    qInfo() << "kx_app::views::WhiteBoardWebWidget::~WhiteBoardWebWidget done";
}

// Overwrites m_pPage and m_pWebChannel, so an existing page has to be released first, as
// createNewPage does. The page belongs to the view and the channel to the page. The permitted
// origin is read from the call model each time a page is made.
void WhiteBoardWebWidget::makePage()
{
    m_pPage = new CWebPageEngineCustomization(m_pWebView);
    // The page may show the whiteboard server only; certificate errors stop the load.
    const QUrl server(m_models.call->getAcsServer());
    m_pPage->setAllowedOrigins({weburls::originOf(server)});
    m_pWebView->setPage(m_pPage);
    m_pWebChannel = new QWebChannel(m_pPage);
    m_pWebChannel->registerObject(QStringLiteral("qtWebObj"), m_pBridge);
    m_pPage->setWebChannel(m_pWebChannel);
    keepWebChannelQuietWhenIdle(m_pWebChannel);
    m_pPage->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    connect(m_pPage, &QWebEnginePage::loadStarted, this, &WhiteBoardWebWidget::slotOnLoadStarted);
    connect(m_pPage, &QWebEnginePage::loadProgress, this, &WhiteBoardWebWidget::slotOnLoadProgress);
    connect(m_pPage, &QWebEnginePage::loadFinished, this, &WhiteBoardWebWidget::slotOnLoadFinished);
}

void WhiteBoardWebWidget::run(const QString &script)
{
    // Recorded even when there is no page; such a script is not executed later.
    m_scripts.append(script);
    if (m_pPage)
        m_pPage->runJavaScript(script);
}

// The window sets up the pen as soon as it makes the board, long before the
// page has loaded its functions ("window.lineWight is not a function"). Pen
// settings made before the page reports the board connected wait, the latest of
// each kind in the order they were last made, and go right after the connection.
void WhiteBoardWebWidget::runWhenReady(PenSetting kind, const QString &script)
{
    // Once connected, settings bypass the list and go out in call order.
    if (m_bIsBoardConnected && m_pPage) {
        run(script);
        return;
    }
    // The list has at most one entry of a kind, so the search stops at the first match. The new
    // entry goes to the end: width 2, pencil, width 5 leaves pencil, then width 5.
    for (int i = 0; i < m_heldPenScripts.size(); ++i) {
        if (m_heldPenScripts.at(i).first == kind) {
            m_heldPenScripts.removeAt(i);
            break;
        }
    }
    m_heldPenScripts.append({kind, script});
    qInfo() << "WhiteBoardWebWidget: pen setting held until the page is ready:" << kind;
}

// Sent at once rather than held, since slotBoardConnected calls it before it sets the connected
// flag.
void WhiteBoardWebWidget::didStartWhiteBoard() { qInfo() << "WhiteBoardWebWidget::didStartWhiteBoard"; run(wbweb::call(QStringLiteral("startBoard"))); }
void WhiteBoardWebWidget::didHideWhiteboard() {}
void WhiteBoardWebWidget::didDisconnectWhiteboard() { qInfo() << "WhiteBoardWebWidget::didDisconnectWhiteboard"; run(wbweb::call(QStringLiteral("disconnect"))); }
// Pencil, highlighting pen and eraser share the kind PenTool, so only the tool chosen last
// survives the wait.
void WhiteBoardWebWidget::didUsePencil() { qInfo() << "WhiteBoardWebWidget::didUsePencil"; runWhenReady(PenTool, wbweb::call(QStringLiteral("pencil"), QStringLiteral("pencil"))); }
void WhiteBoardWebWidget::didChangePencilLineWight(int level) { qInfo() << "WhiteBoardWebWidget::didChangePencilLineWight"; runWhenReady(PenWidth, wbweb::call(QStringLiteral("lineWight"), level)); }
void WhiteBoardWebWidget::didChangePencilColor(int, int, int) {}
void WhiteBoardWebWidget::didUseNitePen() { qInfo() << "WhiteBoardWebWidget::didUseNitePen"; runWhenReady(PenTool, wbweb::call(QStringLiteral("pencil"), QStringLiteral("nitePen"))); }
// Shares PenWidth with the pencil's width: both call the same page function, and the later level
// replaces the earlier one.
void WhiteBoardWebWidget::didChangeNitePenLineWight(int level) { qInfo() << "WhiteBoardWebWidget::didChangeNitePenLineWight"; runWhenReady(PenWidth, wbweb::call(QStringLiteral("lineWight"), level)); }
void WhiteBoardWebWidget::didChangeNitePenColor(int r, int g, int b) { qInfo() << "WhiteBoardWebWidget::didChangeNitePenColor"; runWhenReady(PenColour, wbweb::changeColor(r, g, b)); }
void WhiteBoardWebWidget::didUseEraser() { qInfo() << "WhiteBoardWebWidget::didUseEraser"; runWhenReady(PenTool, wbweb::call(QStringLiteral("eraser"))); }
void WhiteBoardWebWidget::didChangeWhiteBackGround() { qInfo() << "WhiteBoardWebWidget::didChangeWhiteBackGround"; run(wbweb::call(QStringLiteral("changeBackground"), QStringLiteral("white"))); }
void WhiteBoardWebWidget::didChangeBlackBackGround() { qInfo() << "WhiteBoardWebWidget::didChangeBlackBackGround"; run(wbweb::call(QStringLiteral("changeBackground"), QStringLiteral("black"))); }
void WhiteBoardWebWidget::didChangeBackGround() { qInfo() << "WhiteBoardWebWidget::didChangeBackGround"; run(wbweb::call(QStringLiteral("changeBackground"), QStringLiteral("img"))); }
// The name comes from the caller and goes in as a JSON string, so quotes in it are escaped.
void WhiteBoardWebWidget::didChangeCustomBackGround(QString name) { qInfo() << "WhiteBoardWebWidget::didChangeCustomBackGround"; run(wbweb::call(QStringLiteral("changeBackground"), name)); }
void WhiteBoardWebWidget::didRevokeOperation() { qInfo() << "WhiteBoardWebWidget::didRevokeOperation"; run(wbweb::call(QStringLiteral("undoLastOperation"))); }
void WhiteBoardWebWidget::didClearUp() { qInfo() << "WhiteBoardWebWidget::didClearUp"; run(wbweb::call(QStringLiteral("clearProject"))); }
void WhiteBoardWebWidget::didChangeCircle() { qInfo() << "WhiteBoardWebWidget::didChangeCircle"; }
void WhiteBoardWebWidget::didChangeRectangle() { qInfo() << "WhiteBoardWebWidget::didChangeRectangle"; }
void WhiteBoardWebWidget::updateScale(double scale) { qInfo() << "WhiteBoardWebWidget::updateScale" << scale; }
void WhiteBoardWebWidget::donotWait(bool) {}

// Starts a new round: the next connection report clears and starts the board again when sending.
// Until that report pen settings are held, and showing the widget loads the page anew.
void WhiteBoardWebWidget::setIsSendWhiteBoard(bool sending)
{
    m_bIsSendWhiteBoard = sending;
    m_bIsSetStartBoard = false;
    m_bIsBoardConnected = false;
    qInfo() << "WhiteBoardWebWidget::setIsSendWhiteBoard" << sending;
}

// Only swaps the page; loading it and resetting the flags are left to the callers.
void WhiteBoardWebWidget::createNewPage()
{
    qInfo() << "WhiteBoardWebWidget::createNewPage";
    releaseCurrentPage();
    makePage();
    QWebEngineProfile *profile = m_pPage->profile();
    qInfo() << "Cache path:" << profile->cachePath() << ", web profile:" << profile
            << ", default profile:" << QWebEngineProfile::defaultProfile();
}

void WhiteBoardWebWidget::releaseCurrentPage()
{
    qInfo() << "WhiteBoardWebWidget::releaseCurrentPage used:" << m_bPageUsed << m_pPage << m_pWebChannel;
    // The channel stands for the whole pair, so a second release does nothing.
    if (!m_pWebChannel)
        return;
    qInfo() << "release page";
    // The bridge is only taken off the channel, as the next page needs it again.
    m_pWebChannel->deregisterObject(m_pBridge);
    // The channel is the page's child. Left there, it would be deleted with the page, and the
    // delete at the end would hit it a second time.
    m_pWebChannel->setParent(nullptr);
    if (m_pPage) {
        disconnect(m_pPage, nullptr, this, nullptr);
        // Taken from the view before the view lets go of it, so that the delete below is the only
        // one.
        m_pPage->setParent(nullptr);
        m_pWebView->setPage(nullptr);
        delete m_pPage;
        m_pPage = nullptr;
    }
    delete m_pWebChannel;
    m_pWebChannel = nullptr;
}

// Replaces the page only if it was loaded before. With m_bPageUsed back to false, the next show
// loads the new page without making yet another.
void WhiteBoardWebWidget::updatePage()
{
    if (m_bPageUsed) {
        createNewPage();
        m_bIsBoardConnected = false;
        m_bPageUsed = false;
        qInfo() << "WhiteBoardWebWidget::updatePage connected:" << m_bIsBoardConnected;
    } else {
        qInfo() << "page not used and do not create new page";
    }
}

void WhiteBoardWebWidget::showEvent(QShowEvent *event)
{
    qInfo() << "WhiteBoardWebWidget::showEvent connected:" << m_bIsBoardConnected;
    QWidget::showEvent(event);
    if (!m_pWebChannel) {
        qWarning() << "m_pWebChannel is null and can not load url";
        return;
    }
    // A connected board survives hiding and showing without a reload. Shown again before the
    // connection report, it starts over on a new page.
    if (m_bIsBoardConnected) {
        qInfo() << "board has been connected";
        return;
    }
    loadStart();
}

void WhiteBoardWebWidget::loadStart()
{
    qInfo() << "WhiteBoardWebWidget::loadStart";
    if (m_bPageUsed) {
        qInfo() << "Page used and create new page";
        createNewPage();
    }
    m_bIsBoardConnected = false;
    // Set before the load, so even a load that fails uses up the page.
    m_bPageUsed = true;
    loadUrl();
}

void WhiteBoardWebWidget::loadUrl()
{
    CWebPageEngineCustomization::clearHttpCache(m_pPage->profile());
    qInfo() << "begin to load url";
    const models::CCallController *call = m_models.call;
    // Address and token are read at each load, so a token renewed in the meantime is picked up.
    const QUrl url = wbweb::pageUrl(call->getAcsServer(), call->getAcsJsonWebToken());
    // The token stays out of the log.
    qInfo().noquote() << "url:" << url.toString(QUrl::RemoveQuery);
    m_pPage->loadPage(url);
}

void WhiteBoardWebWidget::hideEvent(QHideEvent *event)
{
    qInfo() << "WhiteBoardWebWidget::hideEvent";
    QWidget::hideEvent(event);
}

void WhiteBoardWebWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The frame's own border comes off the height too: a view as tall as this
    // widget would make the frame, and so this widget, grow at every resize.
    const int border = 2 * m_pFrame->frameWidth();
    // With a frame width of 1, a 1280 x 720 widget gives a view of 1278 x 718. The size is fixed,
    // so the layout does not stretch the view; only this handler changes it.
    m_pWebView->setFixedSize(wbweb::webViewWidth(event->size().width()),
                             qMax(0, event->size().height() - border));
}

void WhiteBoardWebWidget::slotBoardConnected()
{
    qInfo() << "WhiteBoardWebWidget::slotBoardConnected sending:" << m_bIsSendWhiteBoard
            << "started:" << m_bIsSetStartBoard;
    // A page may report the connection more than once; m_bIsSetStartBoard keeps a repeat from
    // clearing the drawing. A board that is not sending skips this step.
    if (m_bIsSendWhiteBoard && !m_bIsSetStartBoard) {
        m_bIsSetStartBoard = true;
        didClearUp();
        didStartWhiteBoard();
    }
    // Set after the start scripts and before the held settings, so the pen settings follow
    // startBoard.
    m_bIsBoardConnected = true;
    qInfo() << "connected:" << m_bIsBoardConnected;
    // The list is emptied as it is taken, so a repeated report does not send old settings again.
    const auto held = std::exchange(m_heldPenScripts, {});
    if (!held.isEmpty())
        qInfo() << "WhiteBoardWebWidget: pen settings sent now that the page is ready:" << held.size();
    for (const auto &setting : held)
        run(setting.second);
}

void WhiteBoardWebWidget::slotOnLoadStarted() { qInfo() << "WhiteBoardWebWidget::slotOnLoadStarted"; }
void WhiteBoardWebWidget::slotOnLoadProgress(int progress) { qInfo() << "progress:" << progress; }
// A finished load does not count as connected; that flag waits for slotBoardConnected.
void WhiteBoardWebWidget::slotOnLoadFinished(bool ok) { qInfo() << "ok:" << ok; }

} // namespace kx_app::views
