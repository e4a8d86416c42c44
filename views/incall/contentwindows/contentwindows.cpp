/*
 * Reacts to content stream status changes by opening, hiding and wiring the windows that go with
 * shared content: the screen sharing overlay, the whiteboards, the annotation layer and the
 * separate content window. onContentStreamStatusChanged drives most of it, choosing between
 * balance, separate-window and in-layout modes. Windows are made on first need, then mostly hidden
 * and reused, so settings are stored here and applied again when a window appears. For a
 * whiteboard in the layout, prepareLayoutWhiteboard must come before placeLayoutWhiteboard, which
 * alone shows it. An event filter ties the windows to the widgets they cover and reports when they
 * hide.
 */
#include "views/incall/contentwindows/contentwindows.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <memory>

#include "models/callcontroller.h"
#include "models/meetingmodel.h"
#include "models/screenthread.h"
#include "views/video/clientframerouter.h"
#include "views/incall/nativecell/layoutcellcoverdlg.h"
#include "views/video/layoutselfrenderdlg.h"
#include "views/incall/sharing/localscreensharing.h"
#include "views/incall/toolbar/layouttoolbardlg.h"
#include "views/share/overlay/backgroundwidget.h"
#include "views/whiteboard/received/remotecontentdlg.h"
#include "views/whiteboard/received/remotecontentdrawing.h"
#include "views/whiteboard/received/remotedisplaydlg.h"
#include "views/whiteboard/received/remotepaintwidget.h"
#include "views/whiteboard/whiteboardtopwidget.h"
#include "views/whiteboard/window/whiteboarddlg.h"

namespace kx_app::views {

using models::CCallController;

namespace {

constexpr Qt::WindowFlags kOwnedWindow = Qt::SplashScreen; // an owned top-level window (flags 15)

// Feeds the separate content window's renderer with the content frames.
class CDisplaySink : public clientlayout::IFrameSink
{
public:
    // The dialog is only tracked, not owned: once it is destroyed the pointer reads null, and
    // frames that still arrive are dropped instead of reaching a dead renderer.
    explicit CDisplaySink(CRemoteDisplayDlg *dlg) : m_dlg(dlg) {}
    void onReceiveFrame(int key, kx::engine::KXFrame &frame) override
    {
        if (m_dlg && m_dlg->renderer())
            m_dlg->renderer()->onReceiveFrame(key, frame);
    }
    void onReceiveImage(int key, const QImage &image) override
    {
        if (m_dlg && m_dlg->renderer())
            m_dlg->renderer()->onReceiveImage(key, image);
    }
    // Answers false when the dialog or its renderer is gone, the same condition under which the
    // two receive methods drop their input.
    bool showsKey(int key) const override
    {
        return m_dlg && m_dlg->renderer() && m_dlg->renderer()->hasCell(key);
    }

private:
    QPointer<CRemoteDisplayDlg> m_dlg;
};

} // namespace

// The manager becomes the QObject parent, so this object is destroyed with it at the latest. The
// toolbar may be null; its connections are then left out here and in the window builders.
CContentWindows::CContentWindows(Flavour flavour, QWidget *manager, CLayoutToolbarDlg *toolbar, CCallController *call,
                                 models::CMeetingModel *meeting)
    : QObject(manager), m_flavour(flavour), m_pManager(manager), m_pCall(call), m_pMeeting(meeting),
      m_pToolbar(toolbar)
{
    // Made before the toolbar block, which connects its signals. It is a child of this object, yet
    // the destructor deletes it explicitly; Qt takes a deleted child off its parent's list, so it
    // is not deleted a second time.
    m_pSharing = new CLocalScreenSharing(m_pCall, m_pMeeting, this);
    if (toolbar) {
        // The toolbar ran the sharing overlay and the rename prompt while no
        // manager did; from now on they come from here.
        toolbar->setRunsManagerWindows(false);
        connect(m_pSharing, &CLocalScreenSharing::sigClickManagerButton, toolbar,
                &CLayoutToolbarDlg::openManagerWindow);
        connect(m_pSharing, &CLocalScreenSharing::sigRefreshStatus, toolbar,
                &CLayoutToolbarDlg::refreshMicAndCameraButtons);
        connect(m_pSharing, &CLocalScreenSharing::sigOnShowPicture, toolbar, &CLayoutToolbarDlg::sigOnShowPicture);
        connect(m_pSharing, &CLocalScreenSharing::sigShowSetting, toolbar, &CLayoutToolbarDlg::sigShowSetting);
        connect(m_pSharing, &CLocalScreenSharing::sigShowBackgroundSetting, toolbar,
                &CLayoutToolbarDlg::sigShowBackgroundSetting);
        connect(toolbar, &CLayoutToolbarDlg::sigSelectedScreen4LocalContent, this,
                &CContentWindows::setSelectedScreen);
        connect(toolbar, &CLayoutToolbarDlg::sigChangeDisPlayName, this, [this] {
            qInfo() << "slotOnChangeDisPlayName";
            if (m_pToolbar)
                m_pToolbar->showChangeNameWidget();
        });
    }
}

// The order matters. The capture thread goes first because it was given the whiteboard's window
// id, and the toolbar is taken back before the layout whiteboard is deleted, since it would
// otherwise be destroyed as that window's child.
CContentWindows::~CContentWindows()
{
    qInfo() << "CContentWindows::~CContentWindows";
    stopScreenThread();
    delete m_pScreenThread;
    m_pScreenThread = nullptr;
    releaseToolbar();
    // These windows start without a parent, so they are deleted by hand. One that was later given
    // a parent may already have died with it; its pointer then reads null, and deleting null does
    // nothing.
    delete m_whiteBoardDlg.data();
    delete m_whiteBoardDlgForLayout.data();
    delete m_pRemoteContentDrawing.data();
    delete m_pRemoteContentDlg.data();
    delete m_pDisplaySink;
    m_pDisplaySink = nullptr;
    delete m_pRemoteDisplayDlg.data();
    delete m_pSharing;
    qInfo() << "done";
}

// Only stores the choice; open windows are left as they are until the next
// onContentStreamStatusChanged. If both flags are true, balance wins, because it is tested first
// there.
void CContentWindows::setSettings(bool balance, bool separateWindow)
{
    m_bBalance = balance;
    m_bSeparate = separateWindow;
}

// An index outside the current screen list falls back to the primary screen. With two screens and
// the second one primary, index 2 becomes 1. If the primary screen is not found, indexOf gives -1
// and qMax turns that into 0.
void CContentWindows::setSelectedScreen(int index)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (index < 0 || index >= screens.size()) {
        qWarning() << "selected screen out of range, using the primary screen:" << index;
        index = qMax(0, screens.indexOf(QGuiApplication::primaryScreen()));
    }
    // Kept here as well as passed on, because the start of a screen share hands it to the sharing
    // object again.
    m_iSelectedScreen = index;
    m_pSharing->setSelectedScreen(index);
}

// Zero, negative and NaN scales all fail the comparison and become 1.0. The value is stored even
// without a layout whiteboard, and prepareLayoutWhiteboard applies it once there is one.
void CContentWindows::setScale(double scale)
{
    m_scale = scale > 0 ? scale : 1.0;
    if (m_whiteBoardDlgForLayout)
        m_whiteBoardDlgForLayout->updateWebScale(m_scale);
}

void CContentWindows::setFloatingWindow(std::function<bool()> hiddenByUser)
{
    m_floatingHidden = std::move(hiddenByUser);
}

// ---------------------------------------------------------------------------
// Content stream status
// ---------------------------------------------------------------------------

bool CContentWindows::onContentStreamStatusChanged(const models::structs::CContentStreamInfo &info)
{
    // Works in three stages: the sharing overlay, then received content according to the mode,
    // then the whiteboard being sent. The result is false only when a received whiteboard is
    // refused in separate-window mode; the overlay has already been closed by then, and the last
    // stage is skipped.
    CCallController *cc = m_pCall;
    const int status = info.status;
    // Sharing the screen: overlay and board over the chosen screen.
    if (status == models::enums::SendingContent) {
        // The screen is set before the status is passed on, so the sharing object knows its target
        // when it handles the start. The overlay is asked for only afterwards and may still be
        // null.
        m_pSharing->setSelectedScreen(m_iSelectedScreen);
        m_pSharing->onContentStreamStatusChanged(info);
        if (CbackgroundWidget *o = m_pSharing->overlay()) {
            // Lets eventFilter notice when the overlay hides. Installing the same filter again on
            // a reused overlay does not deliver events twice.
            o->installEventFilter(this);
            m_overlayObject = o;
            o->updateShowPicture(floatingHidden());
            // This branch can run again for the same overlay. Without the unique flag every repeat
            // would add a connection, and one signal would call the slot several times.
            connect(this, &CContentWindows::sigFloatingWindowHidden, o, &CbackgroundWidget::slotHidePicture,
                    Qt::UniqueConnection);
            connect(this, &CContentWindows::sigFloatingWindowShown, o, &CbackgroundWidget::slotShowPicture,
                    Qt::UniqueConnection);
        }
    } else {
        qDebug() << "non ContentStreamStatus_SendingContentStarted";
        closeScreenDrawing();
    }

    if (m_bBalance) {
        // Annotation belongs to received content, so any other status ends it. The in-layout
        // branch below keeps the same rule.
        if (status != models::enums::ReceivingContent)
            stopAnnotation();
    } else if (m_bSeparate) {
        qDebug() << "show content in new window";
        if (status == models::enums::ReceivingContent) {
            // The flavour decides which class shows the content, and separateContentWindow makes
            // the same choice when the window has to be hidden, so the two must stay in step.
            if (m_flavour == EngineDrawn) {
                if (CRemoteContentDlg *dlg = ensureRemoteContentDlg())
                    dlg->show();
            } else if (CRemoteDisplayDlg *dlg = ensureRemoteDisplayDlg()) {
                dlg->restoreWin();
                dlg->updateRenderLayout();
                dlg->show();
                dlg->updateRenderLayout();
            }
        } else if (status == models::enums::ReceivingWhiteboard) {
            // Refused only if the token is empty and the bit with value 2 is also clear. A mode of
            // 1 gives 1 & 2 = 0 and is refused without a token; a mode of 3 gives 2 and goes on.
            if (cc->getAcsJsonWebToken().isEmpty() && !(cc->getContentSupportedMode() & 2)) {
                qInfo() << "ReceivingWhiteBoardStarted, but getAcsJsonWebToken is null";
                return false;
            }
            // A window used for sending is not turned into a receiving one: it is deleted, and
            // openWhiteBoardDlg builds a new one. The thread capturing it stops first, and the
            // closing signal goes out while the pointer is still valid, so that receivers can let
            // go of it.
            if (m_whiteBoardDlg && m_whiteBoardDlg->getIsSendWhiteBoard()) {
                stopScreenThread();
                emit sigWindowClosing(m_whiteBoardDlg);
                delete m_whiteBoardDlg.data();
            }
            openWhiteBoardDlg(false);
            qInfo() << "show m_whiteBoardDlg in new window";
        } else {
            // The window is hidden, not deleted, and serves the next received content.
            if (QWidget *w = separateContentWindow(); w && w->isVisible()) {
                if (m_pRemoteDisplayDlg)
                    m_pRemoteDisplayDlg->restoreWin();
                w->hide();
            }
            // A board that is sending is left alone here; the last stage decides whether it stays.
            if (m_whiteBoardDlg && !m_whiteBoardDlg->getIsSendWhiteBoard())
                hideWhiteBoardDlg();
        }
    } else {
        // In the layout: the manager places the cells; the windows over them follow.
        if (status != models::enums::ReceivingContent)
            stopAnnotation();
        if (status == models::enums::ReceivingWhiteboard) {
            // Only permits placement. The window itself is built by prepareLayoutWhiteboard and
            // shown by placeLayoutWhiteboard, which does nothing while this flag is down.
            m_bLayoutWhiteboardActive = true;
        } else {
            hideWhiteBoardDlgForLayout();
        }
    }

    // Sharing a whiteboard: the sending window and the capture thread.
    if (status == models::enums::SendingWhiteboard) {
        // The mirror of the receiving case: a receiving window is deleted so that a new one is
        // built for sending, while a window that already sends is reused.
        if (m_whiteBoardDlg && !m_whiteBoardDlg->getIsSendWhiteBoard()) {
            emit sigWindowClosing(m_whiteBoardDlg);
            delete m_whiteBoardDlg.data();
        }
        openWhiteBoardDlg(true);
        // The canvas is cleared only when the share directly follows received content; otherwise a
        // reused board is not cleared here.
        if (models::enums::isReceivingContent(info.previousStatus))
            m_whiteBoardDlg->clearCanvas();
        // One thread object serves all later shares. It has no parent, so the destructor deletes
        // it.
        if (!m_pScreenThread) {
            qInfo() << "new ScreenThread";
            m_pScreenThread = new models::ScreenThread(nullptr);
        }
        // The window id is passed on at every share, before the thread starts, because the board
        // may have been deleted and rebuilt since the last one and would then have another id.
        m_pScreenThread->setWhiteBoardAndWinId(true, m_whiteBoardDlg->winId());
        m_pScreenThread->start();
        connectTopBar();
    } else if (status != models::enums::ReceivingWhiteboard && m_whiteBoardDlg) {
        // Reached when no whiteboard is being sent or received. Receiving is excluded because the
        // separate-window branch may just have opened this very window.
        hideWhiteBoardDlg();
    }
    return true;
}

void CContentWindows::closeAll()
{
    // Hides the windows and keeps the objects for reuse. The stream status is not changed here,
    // and the capture thread is stopped on the way through hideWhiteBoardDlg.
    qInfo() << "close the content windows";
    closeScreenDrawing();
    if (m_whiteBoardDlg)
        hideWhiteBoardDlg();
    hideWhiteBoardDlgForLayout();
    stopAnnotation();
    if (QWidget *w = separateContentWindow()) {
        if (m_pRemoteDisplayDlg) {
            m_pRemoteDisplayDlg->restoreWin();
            m_pRemoteDisplayDlg->clearAllData();
        }
        w->hide();
    }
}

// ---------------------------------------------------------------------------
// Sharing overlay
// ---------------------------------------------------------------------------

void CContentWindows::closeScreenDrawing()
{
    if (m_pSharing->overlay())
        m_pSharing->closeScreenDrawing();
    // Runs even if there was no overlay, so the toolbar's picture state is brought up to date at
    // every status other than screen sharing.
    if (m_pToolbar)
        m_pToolbar->updateShowPicture(floatingHidden());
}

bool CContentWindows::sharingOverlayExists() const { return m_pSharing->overlay() != nullptr; }

CbackgroundWidget *CContentWindows::overlay() const { return m_pSharing->overlay(); }

QWidget *CContentWindows::overlayBoard() const { return m_pSharing->board(); }

// ---------------------------------------------------------------------------
// Whiteboard window
// ---------------------------------------------------------------------------

void CContentWindows::createWhiteBoardDlg()
{
    m_whiteBoardDlg = new WhiteBoardDlg(m_pCall, m_pMeeting, nullptr);
    // A second pointer to the same window, which eventFilter compares with the watched object to
    // recognise the board's Hide event.
    m_whiteBoardObject = m_whiteBoardDlg.data();
    m_whiteBoardDlg->installEventFilter(this);
    // Qt calls the filter installed last first. This one therefore sees the board's events before
    // this object does, and if it consumes a Hide, sigWindowClosing is not emitted for it.
    if (m_pEventFilter)
        m_whiteBoardDlg->installEventFilter(m_pEventFilter);
    connect(m_whiteBoardDlg, &WhiteBoardDlg::sigHiddenWhiteBoard, this, &CContentWindows::onHiddenWhiteBoard);
    if (m_pToolbar) {
        connect(m_whiteBoardDlg, &WhiteBoardDlg::sigRefreshStatus, m_pToolbar,
                &CLayoutToolbarDlg::refreshMicAndCameraButtons);
        connect(m_whiteBoardDlg, &WhiteBoardDlg::sigClickManagerButton, m_pToolbar,
                &CLayoutToolbarDlg::openManagerWindow);
    }
}

void CContentWindows::openWhiteBoardDlg(bool sending)
{
    // A reused window must already have the wanted direction. Both callers ensure that by deleting
    // a board of the other direction beforehand.
    if (!m_whiteBoardDlg)
        createWhiteBoardDlg();
    m_whiteBoardDlg->createBoard(sending);
    // Needed at every opening, also for a reused window, because hideWhiteBoardDlg releases the
    // web page.
    m_whiteBoardDlg->updateWebPage();
    m_whiteBoardDlg->setIsNewWindow(true, nullptr);
    m_whiteBoardDlg->isSendWhiteBoard(sending);
    m_whiteBoardDlg->show();
}

bool CContentWindows::sendingWhiteboardExists() const
{
    // Visibility is not tested: hiding keeps the window, so a hidden sending board can still
    // count.
    return m_whiteBoardDlg && m_whiteBoardDlg->getIsSendWhiteBoard();
}

void CContentWindows::connectTopBar()
{
    if (!m_whiteBoardDlg || !m_whiteBoardDlg->topBar())
        return;
    WhiteBoardTopWidget *top = m_whiteBoardDlg->topBar();
    // The signals connected below report only later changes, so the present state is pushed once
    // by hand.
    top->updateShowPicture(floatingHidden());
    if (m_pToolbar) {
        // Unique connections let this run at each share on a reused board without doubling the
        // slots; disconnectTopBar removes them when the board is hidden.
        connect(top, &WhiteBoardTopWidget::sigOnShowPicture, m_pToolbar, &CLayoutToolbarDlg::sigOnShowPicture,
                Qt::UniqueConnection);
        connect(top, &WhiteBoardTopWidget::sigShowSetting, m_pToolbar, &CLayoutToolbarDlg::sigShowSetting,
                Qt::UniqueConnection);
        connect(top, &WhiteBoardTopWidget::sigShowBackgroundSetting, m_pToolbar,
                &CLayoutToolbarDlg::sigShowBackgroundSetting, Qt::UniqueConnection);
    }
    connect(this, &CContentWindows::sigFloatingWindowHidden, top, &WhiteBoardTopWidget::slotHidePicture,
            Qt::UniqueConnection);
    connect(this, &CContentWindows::sigFloatingWindowShown, top, &WhiteBoardTopWidget::slotShowPicture,
            Qt::UniqueConnection);
}

void CContentWindows::disconnectTopBar()
{
    if (!m_whiteBoardDlg || !m_whiteBoardDlg->topBar())
        return;
    WhiteBoardTopWidget *top = m_whiteBoardDlg->topBar();
    // The null arguments act as wildcards: every connection from the top bar to the toolbar goes,
    // not just those made in connectTopBar.
    if (m_pToolbar)
        disconnect(top, nullptr, m_pToolbar, nullptr);
    // Names the top bar as receiver, so the sharing overlay's connections to the same signals
    // remain.
    disconnect(this, &CContentWindows::sigFloatingWindowHidden, top, nullptr);
    disconnect(this, &CContentWindows::sigFloatingWindowShown, top, nullptr);
}

void CContentWindows::stopScreenThread()
{
    if (!m_pScreenThread)
        return;
    m_pScreenThread->stop();
    // Each capture hands its grab to this thread's event loop and waits for it,
    // so the pending grab must be allowed to run while we wait; a bound keeps a
    // stuck engine call from freezing the window for good.
    QElapsedTimer waited;
    waited.start();
    // With a 10 ms sleep per round this makes at most about 300 rounds before the 3000 ms limit.
    while (m_pScreenThread->isRunning() && waited.elapsed() < 3000) {
        // Clicks and keys stay queued until the wait is over, so the user cannot start another
        // action in the middle of it. Other events and queued slots do run inside this call, which
        // callers must reckon with.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(10);
    }
    if (m_pScreenThread->isRunning())
        qWarning() << "the capture thread did not stop in time";
}

void CContentWindows::hideWhiteBoardDlg()
{
    qInfo() << "hideWhiteBoardDlg";
    if (!m_whiteBoardDlg) {
        qInfo() << "m_whiteBoardDlg is null";
        return;
    }
    // The capture stops before its window disappears and loses its page. The hide() below also
    // reaches eventFilter, which emits sigWindowClosing, so no separate signal is sent here.
    stopScreenThread();
    disconnectTopBar();
    m_whiteBoardDlg->hide();
    m_whiteBoardDlg->releaseWebPage();
    qInfo() << "done";
}

void CContentWindows::onHiddenWhiteBoard()
{
    qInfo() << "slotOnHiddenWhiteBoard";
    // The local content window is cleared before sending stops, and the status is reset last, when
    // the board has already been hidden.
    m_pMeeting->setLocalContentWindow(nullptr, 0);
    // The board closes whatever the engine answers; the stream status follows below.
    if (!m_pMeeting->stopContent())
        qWarning() << "stopping the whiteboard's sending was refused";
    if (m_whiteBoardDlg)
        hideWhiteBoardDlg();
    m_pCall->setContentStreamStatus(0, std::string(), 0);
}

// ---------------------------------------------------------------------------
// Whiteboard in the layout
// ---------------------------------------------------------------------------

void CContentWindows::prepareLayoutWhiteboard(QWidget *owner)
{
    // Sets the board up for an owner without showing it. Raised before the early return below, so
    // placement is permitted even when nothing else needs doing.
    m_bLayoutWhiteboardActive = true;
    if (!m_whiteBoardDlgForLayout) {
        m_whiteBoardDlgForLayout = new WhiteBoardDlg(m_pCall, m_pMeeting, nullptr);
        // Unlike the separate board, this one does not get this object as a filter, so its hiding
        // emits no sigWindowClosing; the filter goes on the owner instead.
        if (m_pEventFilter)
            m_whiteBoardDlgForLayout->installEventFilter(m_pEventFilter);
        if (m_pToolbar) {
            connect(m_whiteBoardDlgForLayout, &WhiteBoardDlg::sigRefreshStatus, m_pToolbar,
                    &CLayoutToolbarDlg::refreshMicAndCameraButtons);
            connect(m_whiteBoardDlgForLayout, &WhiteBoardDlg::sigClickManagerButton, m_pToolbar,
                    &CLayoutToolbarDlg::openManagerWindow);
        }
        connect(m_whiteBoardDlgForLayout, &WhiteBoardDlg::sigMouseMove4PaintList, this,
                &CContentWindows::sigMouseMove4LayoutWhiteboard);
    } else if (m_whiteBoardDlgForLayout->isVisible() && m_pLayoutWhiteboardOwner == owner) {
        // A hidden board does not take this exit, because hideWhiteBoardDlgForLayout released its
        // page and the setup below has to load it again.
        return; // already shown for this whiteboard
    }
    // The window flags must be passed along: setParent without them would turn the board into an
    // embedded child of the owner. Qt also hides a widget when its parent changes, and
    // placeLayoutWhiteboard shows it again.
    if (owner && m_whiteBoardDlgForLayout->parentWidget() != owner)
        m_whiteBoardDlgForLayout->setParent(owner, kOwnedWindow | Qt::FramelessWindowHint);
    if (m_pLayoutWhiteboardOwner != owner) {
        // The filter moves with the board; left on the old owner, it would keep delivering events
        // that no longer concern this board.
        if (m_pLayoutWhiteboardOwner)
            m_pLayoutWhiteboardOwner->removeEventFilter(this);
        if (owner)
            owner->installEventFilter(this);
    }
    m_pLayoutWhiteboardOwner = owner;
    m_whiteBoardDlgForLayout->createBoard(false);
    m_whiteBoardDlgForLayout->updateWebPage();
    m_whiteBoardDlgForLayout->setIsNewWindow(false, m_pToolbar);
    m_whiteBoardDlgForLayout->isSendWhiteBoard(false);
    m_whiteBoardDlgForLayout->hideTitleBar();
    // Applied at each setup because setScale may have been called before this window existed.
    m_whiteBoardDlgForLayout->updateWebScale(m_scale);
}

// Takes a rectangle in screen coordinates, as the board is a window of its own. Calls that come
// after hideWhiteBoardDlgForLayout are ignored through the flag, so a late layout pass cannot
// bring the board back.
void CContentWindows::placeLayoutWhiteboard(const QRect &globalRect, bool show)
{
    if (!m_whiteBoardDlgForLayout || !m_bLayoutWhiteboardActive)
        return;
    if (!show || globalRect.isEmpty()) {
        // An empty rectangle, such as one 0 wide and 300 high, counts as hidden. Page and flag are
        // kept, so the next call with a real area shows the board at once.
        if (m_whiteBoardDlgForLayout->isVisible())
            m_whiteBoardDlgForLayout->hide();
        return;
    }
    if (m_whiteBoardDlgForLayout->size() != globalRect.size())
        m_whiteBoardDlgForLayout->setFixedSize(globalRect.size());
    m_whiteBoardDlgForLayout->move(globalRect.topLeft());
    if (!m_whiteBoardDlgForLayout->isVisible())
        m_whiteBoardDlgForLayout->show();
    m_whiteBoardDlgForLayout->raise();
}

void CContentWindows::releaseToolbar()
{
    // The whiteboard's tools went into the toolbar; they go with the board.
    if (m_whiteBoardDlgForLayout && m_pToolbar && m_pToolbar->parentWidget() == m_whiteBoardDlgForLayout.data()) {
        qInfo() << "release m_pToolbarDlg parent from m_whiteBoardDlgForLayout";
        m_pToolbar->hide();
        m_pToolbar->setParent(m_pManager, Qt::SplashScreen | Qt::FramelessWindowHint);
    }
}

void CContentWindows::hideWhiteBoardDlgForLayout()
{
    // Lowered before the null check, so placement is forbidden even if no window has been made
    // yet.
    m_bLayoutWhiteboardActive = false;
    if (!m_whiteBoardDlgForLayout) {
        qDebug() << "m_whiteBoardDlgForLayout is null";
        return;
    }
    qInfo() << "hideWhiteBoardDlgForLayout";
    m_whiteBoardDlgForLayout->hide();
    m_whiteBoardDlgForLayout->releaseWebPage();
    qInfo() << "done";
}

// ---------------------------------------------------------------------------
// Received content: separate windows and annotation
// ---------------------------------------------------------------------------

CRemoteContentDlg *CContentWindows::ensureRemoteContentDlg()
{
    if (!m_pRemoteContentDlg) {
        qInfo() << "m_pRemoteContentDlg created";
        m_pRemoteContentDlg = new CRemoteContentDlg(nullptr);
        if (m_pEventFilter)
            m_pRemoteContentDlg->installEventFilter(m_pEventFilter);
        // Brings in watermark settings that were stored before the window existed.
        applyWatermark();
    }
    return m_pRemoteContentDlg;
}

RemoteContentDrawing *CContentWindows::ensureAnnotationLayer(QWidget *contentCover)
{
    if (!contentCover)
        return nullptr;
    // The layer is a child of its cover and is destroyed with it, so it may have to be made anew
    // here before it is used.
    makeAnnotationLayer();
    // Rewiring happens only for a new cover; geometry, visibility and stacking are refreshed on
    // every call.
    if (m_pContentCover != contentCover) {
        if (m_pContentCover) {
            m_pContentCover->removeEventFilter(this);
            // Also removes the lambda connection made below, because the cover is its context
            // object. Otherwise later strokes would go on changing the old cover, which is reset
            // to an empty area and normal mouse handling next.
            disconnect(m_pRemoteContentDrawing, nullptr, m_pContentCover, nullptr);
            if (auto *old = qobject_cast<CLayoutCellCoverDlg *>(m_pContentCover.data())) {
                old->setOverlayArea(QRegion());
                old->setCatchesAllInput(false);
            }
        }
        m_pContentCover = contentCover;
        // Changing the parent hides the layer, so the show() further down is needed even if it was
        // visible before.
        m_pRemoteContentDrawing->setParent(contentCover, Qt::Widget);
        contentCover->installEventFilter(this);
        // A cell's cover shows only its own parts over the engine's picture:
        // it is told which pixels of the layer to show, and to take the mouse
        // everywhere while the user draws.
        if (auto *cover = qobject_cast<CLayoutCellCoverDlg *>(contentCover)) {
            // Must be connected before the repaint lambda: Qt calls slots in the order of
            // connection, so the cover gives up the area first and the engine is asked to draw
            // afterwards.
            connect(m_pRemoteContentDrawing, &RemoteContentDrawing::sigPaintedAreaChanged, cover,
                    &CLayoutCellCoverDlg::setOverlayArea);
            // Where a stroke was, the engine's picture comes back only when the
            // engine draws again, and a still shared screen brings no new frame:
            // once the cover has given the area back, the engine is asked to
            // draw it now.
            auto shown = std::make_shared<QRegion>(m_pRemoteContentDrawing->paintedArea());
            connect(m_pRemoteContentDrawing, &RemoteContentDrawing::sigPaintedAreaChanged, cover,
                    [shown, call = m_pCall](const QRegion &area) {
                        // Anything in the old area but not in the new one was given back.
                        // Shrinking from columns 0-99 to 0-49 leaves 50-99 and asks for a repaint;
                        // growing from 0-99 to 0-149 leaves nothing and does not. The shared
                        // region carries the last area from one call to the next.
                        const bool givenBack = !shown->subtracted(area).isEmpty();
                        *shown = area;
                        if (givenBack && !call->repaintVideo())
                            qWarning() << "repaint after the drawing shrank was refused";
                    });
            connect(m_pRemoteContentDrawing, &RemoteContentDrawing::sigDrawingChanged, cover,
                    &CLayoutCellCoverDlg::setCatchesAllInput);
            // The layer may already hold strokes or be in drawing mode when it moves here, and the
            // signals tell the new cover only about later changes.
            cover->setOverlayArea(m_pRemoteContentDrawing->paintedArea());
            cover->setCatchesAllInput(m_pRemoteContentDrawing->isDrawing());
        }
    }
    m_pRemoteContentDrawing->setGeometry(contentCover->rect());
    m_pRemoteContentDrawing->show();
    m_pRemoteContentDrawing->raise();
    return m_pRemoteContentDrawing;
}

RemoteContentDrawing *CContentWindows::makeAnnotationLayer()
{
    // Toolbar connections are made once per layer, below this return, and survive a change of
    // parent. The caller has to give the layer its parent and geometry.
    if (m_pRemoteContentDrawing)
        return m_pRemoteContentDrawing;
    qInfo() << "m_pScreenDrawing is new m_bgWidget";
    m_pRemoteContentDrawing = new RemoteContentDrawing(nullptr);
    RemoteContentDrawing *layer = m_pRemoteContentDrawing;
    if (m_pToolbar) {
        connect(m_pToolbar, &CLayoutToolbarDlg::sigEnableContentDrawing, layer,
                &RemoteContentDrawing::slotOnEnableContentDrawing);
        connect(m_pToolbar, &CLayoutToolbarDlg::sigPenMode, layer, &RemoteContentDrawing::slotOnPenMode);
        // Uses a lambda because the slot is called with plain integers. With the layer as context,
        // the connection ends when the layer is destroyed.
        connect(m_pToolbar, &CLayoutToolbarDlg::sigShapeMode, layer,
                [layer](PW::ModelType m, PW::PLOYGONTYPE p) { layer->slotOnShapeMode(int(m), int(p)); });
        connect(m_pToolbar, &CLayoutToolbarDlg::sigErase, layer, &RemoteContentDrawing::slotOnBtnEraserClicked);
    }
    if (m_flavour == ClientDrawn) {
        // Over the client-drawn picture the layer is a plain child of the render
        // widget: it takes the mouse only while the user draws, so the cell
        // otherwise answers the pointer as every other cell does.
        layer->setAttribute(Qt::WA_TransparentForMouseEvents, !layer->isDrawing());
        connect(layer, &RemoteContentDrawing::sigDrawingChanged, layer,
                [layer](bool drawing) { layer->setAttribute(Qt::WA_TransparentForMouseEvents, !drawing); });
    }
    return layer;
}

// The area is relative to the render widget. No filter is installed on that widget here, so the
// caller must call again when the area changes. A null widget or an empty area ends the
// annotation, hides the layer and returns null.
RemoteContentDrawing *CContentWindows::placeAnnotationLayer(QWidget *renderWidget, const QRect &area)
{
    if (!renderWidget || area.isEmpty()) {
        hideAnnotationLayer();
        return nullptr;
    }
    RemoteContentDrawing *layer = makeAnnotationLayer();
    if (layer->parentWidget() != renderWidget)
        layer->setParent(renderWidget, Qt::Widget);
    layer->setGeometry(area);
    layer->show();
    layer->raise();
    return layer;
}

void CContentWindows::hideAnnotationLayer()
{
    if (!m_pRemoteContentDrawing)
        return;
    stopAnnotation();
    m_pRemoteContentDrawing->hide();
}

void CContentWindows::stopAnnotation()
{
    if (!m_pRemoteContentDrawing)
        return;
    // Either sign is enough: the paint widget may still be visible although drawing mode is
    // already off.
    if (m_pRemoteContentDrawing->isDrawing() || m_pRemoteContentDrawing->paintWidget()->isVisible())
        m_pRemoteContentDrawing->stopDrawing();
}

CRemoteDisplayDlg *CContentWindows::ensureRemoteDisplayDlg()
{
    if (!m_pRemoteDisplayDlg) {
        qInfo() << "m_pRemoteContentDisplayDlg created";
        m_pRemoteDisplayDlg = new CRemoteDisplayDlg(nullptr);
        if (m_pEventFilter)
            m_pRemoteDisplayDlg->installEventFilter(m_pEventFilter);
        m_pRemoteDisplayDlg->updateSiteNameSettings();
        // A sink is bound to its dialog at construction, so one left from an earlier dialog cannot
        // serve the new one and is replaced.
        delete m_pDisplaySink;
        m_pDisplaySink = new CDisplaySink(m_pRemoteDisplayDlg);
        applyWatermark();
        // Emitted last, so that receivers find the sink in place and the watermark applied.
        emit sigRemoteDisplayCreated(m_pRemoteDisplayDlg);
    }
    return m_pRemoteDisplayDlg;
}

void CContentWindows::setSeparateWindowWatermark(bool on, const QString &text)
{
    m_bWatermark = on;
    m_watermarkText = text;
    applyWatermark();
}

void CContentWindows::updateSeparateWindowWatermarkText(const QString &text)
{
    // In the engine-drawn flavour a new text is dropped while the watermark is off, and
    // setSeparateWindowWatermark brings its own text when switching it on. The other flavour
    // stores the text and passes it on even then.
    if (m_flavour == EngineDrawn && !m_bWatermark)
        return;
    m_watermarkText = text;
    applyWatermark();
}

void CContentWindows::applyWatermark()
{
    // Called both when settings change and when a window is created, so each window is updated
    // only if it exists.
    if (m_pRemoteContentDlg)
        m_pRemoteContentDlg->setWatermark(m_bWatermark, m_watermarkText);
    if (m_pRemoteDisplayDlg) {
        m_pRemoteDisplayDlg->setWaterMarkerEnabled(m_bWatermark);
        m_pRemoteDisplayDlg->setWaterMarkerText(m_watermarkText);
    }
}

QWidget *CContentWindows::separateContentWindow() const
{
    // Never creates the window: the result is null until the matching ensure method has run, and
    // callers must check it.
    if (m_flavour == EngineDrawn)
        return m_pRemoteContentDlg;
    return m_pRemoteDisplayDlg;
}

bool CContentWindows::eventFilter(QObject *watched, QEvent *event)
{
    // The annotation layer covers the content cell's cover at every size.
    if (watched == m_pContentCover && m_pRemoteContentDrawing
        && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        // The layer is a child of the cover, so it takes the cover's rect(), which starts at 0,0,
        // and not its position on the screen.
        m_pRemoteContentDrawing->setGeometry(m_pContentCover->rect());
    }
    // Catches a hide whatever caused it. The widget test comes first because the signal needs a
    // QWidget and the cast does no check of its own.
    if (event->type() == QEvent::Hide && watched->isWidgetType()
        && (watched == m_overlayObject.data() || watched == m_whiteBoardObject.data()))
        emit sigWindowClosing(static_cast<QWidget *>(watched));
    // An owned window stays when its owner hides: the whiteboard in the layout
    // goes with the window it lies over, and follows the cell.
    if (watched == m_pLayoutWhiteboardOwner && m_whiteBoardDlgForLayout) {
        // Hiding leaves the active flag up, so a later placement can show the board again.
        // Following moves and resizes is limited to the engine-drawn flavour, where the owner's
        // geometry() is used directly as the screen rectangle; that holds only for a top-level
        // window.
        if (event->type() == QEvent::Hide && m_whiteBoardDlgForLayout->isVisible())
            m_whiteBoardDlgForLayout->hide();
        else if (m_flavour == EngineDrawn && m_bLayoutWhiteboardActive && m_whiteBoardDlgForLayout->isVisible()
                 && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            placeLayoutWhiteboard(m_pLayoutWhiteboardOwner->geometry(), true);
    }
    // The filter only watches: the base implementation returns false, so the events still reach
    // their widgets.
    return QObject::eventFilter(watched, event);
}

} // namespace kx_app::views
