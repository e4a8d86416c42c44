/*
 * Hosts a meeting's main window: a custom title strip, the video area run by a layout manager,
 * four call overlays and a right-hand page that can take in the chat window. Call status drives
 * it: slotOnCallStatusChanged decides which overlay shows and whether the manager is visible. The
 * video area and overlays lie outside the Qt layouts, so each change of size, scale, full screen
 * or right page has to pass the new geometry on by hand. The manager needs its margins before it
 * is told the window's size, an order the placing helpers keep.
 */
#include "views/incall/layoutbackgrounddlg.h"
#include "views/common/windowplacement.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "app/linguist.h"
#include "helpers/appconfigutils.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "models/meetingmodel.h"
#include "views/chat/chatdlg.h"
#include "views/incall/chatpage/chatpagebridge.h"
#include "views/incall/incallrules.h"
#include "views/incall/layout/incalllayoutmanager.h"
#include "views/incall/window/ownedwindows.h"
#include "views/panels/calls/callinvitewidget.h"
#include "views/panels/calls/callwaitingroomwidget.h"
#include "views/panels/calls/callwaitingwidget.h"
#include "views/panels/info/conferenceinfowidget.h"
#include "views/panels/info/conferencelabel.h"
#include "views/incall/titlebar/layouttitlebardlg.h"
#include "views/incall/statusstrip/layoutstatusdlg.h"
#include "views/incall/toolbar/layouttoolbardlg.h"
#include "views/incall/window/eventfilter.h"

namespace kx_app::views {

using models::CCallController;
using models::CLoginManager;
using models::CMeetingModel;
namespace enums = models::enums;

namespace {
const char *const kQss = ":/resources/qss/incall/layout-background-dlg.qss";
const int kBaseWidth = 1280;
const int kBaseHeight = 760;

// The buttons refuse keyboard focus, so clicking one does not take it from the widget being typed
// in.
QPushButton *makeWindowButton(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(28, 28);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

// The order matters: buildUi makes the title strip and right page that initWidgets measures and
// hides, and initConnections needs the manager and overlays that initWidgets creates.
CLayoutBackgroundDlg::CLayoutBackgroundDlg(CCallController *call, CLoginManager *login, CMeetingModel *meeting,
                                           const models::CKXSdkManagerRef &engine, QWidget *parent)
    : CBaseScaleDlg(parent), m_pCall(call), m_pLogin(login), m_pMeeting(meeting), m_engine(engine)
{
    buildUi();
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    retranslateUi();
    initWidgets();
    initConnections();
    installEventFilter(eventFilterInstance());
    new CShowOwnedUnminimised(this);
    new CKeepOwnedInPlace(this);
    // Ctrl+Q closes like closing the window, which ends the program.
    connect(new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_Q), this), &QShortcut::activated, this,
            &CLayoutBackgroundDlg::close);
}

CLayoutBackgroundDlg::~CLayoutBackgroundDlg()
{
    qInfo() << "~CLayoutBackgroundDlg";
    // The timer was created without a parent, so nothing else would delete it.
    delete m_pCallDurationTimer;
    m_pCallDurationTimer = nullptr;
    // A merged chat window has the right page as its parent, a hosted but floating one has this
    // window, hence the two tests. Left as a child, it would be destroyed together with this
    // window.
    if (m_bChatMerged || CChatPageBridge::chatWindow()->parentWidget() == this) {
        // The chat window outlives this window.
        CChatPageBridge::chatWindow()->hide();
        CChatPageBridge::chatWindow()->setParent(nullptr);
    }
    // The manager is destroyed through its widget, so only the pointer is cleared afterwards.
    // Doing it here, in the destructor body, means it goes while this window's members still
    // exist; Qt's own child cleanup would run after they are gone.
    if (m_pLayoutManager) {
        QWidget *w = m_pLayoutManager->widget();
        w->setParent(nullptr);
        delete w;
        m_pLayoutManager = nullptr;
    }
    for (QWidget *overlay : {static_cast<QWidget *>(m_pCallWaitingWidget), static_cast<QWidget *>(m_pCallInviteWidget),
                             static_cast<QWidget *>(m_pWaitingRoomWidget), static_cast<QWidget *>(m_pTransferWidget)}) {
        if (overlay) {
            overlay->setParent(nullptr);
            delete overlay;
        }
    }
    // The filter goes after the manager and the overlays it was installed on.
    delete m_pEventFilter;
    qInfo() << "done";
}

void CLayoutBackgroundDlg::buildUi()
{
    setObjectName(QStringLiteral("CLayoutBackgroundDlg"));
    resize(kBaseWidth, kBaseHeight);
    setMaximumSize(4096, 3112);
    auto *vl = new QVBoxLayout(this);
    vl->setObjectName(QStringLiteral("verticalLayout"));
    vl->setSpacing(0);
    vl->setContentsMargins(1, 1, 1, 1);

    m_pWgtTitleBar = new QWidget(this);
    m_pWgtTitleBar->setObjectName(QStringLiteral("m_pWgtTitleBar"));
    m_pWgtTitleBar->setAttribute(Qt::WA_StyledBackground);
    m_pWgtTitleBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pWgtTitleBar->setFixedHeight(40);
    auto *title = new QHBoxLayout(m_pWgtTitleBar);
    title->setSpacing(0);
    title->setContentsMargins(0, 0, 0, 0);
    // This spacer is as wide as the button area on the right, 300 each, so the expanding label
    // between them is centred in the whole strip and not just in the space left over.
    title->addSpacerItem(new QSpacerItem(300, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_pLblConfNumber = new CConferenceLabel(m_pWgtTitleBar);
    m_pLblConfNumber->setObjectName(QStringLiteral("m_pLblConfNumber"));
    m_pLblConfNumber->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_pLblConfNumber->setAlignment(Qt::AlignCenter);
    title->addWidget(m_pLblConfNumber);
    m_pRightWidget = new QWidget(m_pWgtTitleBar);
    m_pRightWidget->setObjectName(QStringLiteral("m_pRightWidget"));
    m_pRightWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_pRightWidget->setFixedWidth(300);
    auto *right = new QHBoxLayout(m_pRightWidget);
    right->setSpacing(0);
    right->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnMin = makeWindowButton(m_pRightWidget, "m_pBtnMin");
    m_pBtnRestore = makeWindowButton(m_pRightWidget, "m_pBtnRestore");
    m_pBtnMax = makeWindowButton(m_pRightWidget, "m_pBtnMax");
    right->addWidget(m_pBtnMin);
    right->addWidget(m_pBtnRestore);
    right->addWidget(m_pBtnMax);
    title->addWidget(m_pRightWidget);
    vl->addWidget(m_pWgtTitleBar);

    m_pContent = new QWidget(this);
    m_pContent->setObjectName(QStringLiteral("widget"));
    auto *row = new QHBoxLayout(m_pContent);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    // The stretching spacer pushes the right page against the right edge. The room it takes up is
    // where the video area is placed by hand; the layout knows nothing of that widget.
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pWgtRightPage = new QWidget(m_pContent);
    m_pWgtRightPage->setObjectName(QStringLiteral("m_pWgtRightPage"));
    m_pWgtRightPage->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_pWgtRightPage->setFixedWidth(400);
    m_pLayoutPage = new QVBoxLayout(m_pWgtRightPage);
    m_pLayoutPage->setObjectName(QStringLiteral("layoutPage"));
    m_pLayoutPage->setSpacing(0);
    m_pLayoutPage->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_pWgtRightPage);
    vl->addWidget(m_pContent);
}

void CLayoutBackgroundDlg::retranslateUi()
{
    // The window title carries the product's display name (and follows a
    // language change instead of going blank).
    QString title = tr("PROD_NAME");
    // tr() returns its source text when no translation is found, so getting the key back means the
    // fallback title is needed.
    if (title == QLatin1String("PROD_NAME"))
        title = QStringLiteral("Vymora - Meeting");
    setWindowTitle(title);
}

CEventFilter *CLayoutBackgroundDlg::eventFilterInstance()
{
    // Created on first use, because initWidgets already needs it before the constructor installs
    // it on the window itself. Every caller gets the same filter.
    if (!m_pEventFilter)
        m_pEventFilter = new CEventFilter(this);
    return m_pEventFilter;
}

void CLayoutBackgroundDlg::initWidgets()
{
    setScaledStyle(QString::fromLatin1(kQss));
    retranslateUi();
    m_renderMode = helpers::CAppConfigUtils::getInstance()->getRenderMode();
    qInfo() << "render mode:" << m_renderMode;
    // The frame format is chosen before the manager is created. A render mode other than 1 or 2
    // leaves the model's format as it is.
    if (m_renderMode == 2)
        m_pMeeting->useYuv420pFrames();
    else if (m_renderMode == 1)
        m_pMeeting->useBgra32Frames();

    m_pLayoutManager = createInCallLayoutManager(m_renderMode, this, m_pCall, m_pLogin, m_pMeeting, m_engine);
    // The margin starts at 0 because the right page is hidden at the end of this method;
    // setRightpageVisible passes on later changes.
    m_pLayoutManager->setParentRightMargin(0);
    m_pLayoutManager->setParentTitleBarHeight(m_pWgtTitleBar->height());
    m_pLayoutManager->installEventFilter4Windows(eventFilterInstance());
    m_pLayoutManager->widget()->hide();

    m_pCallWaitingWidget = new CallWaitingWidget(nullptr);
    // With the splash-screen type each overlay is a separate top-level window owned by this one.
    // It is therefore positioned in screen coordinates and does not follow this window's layout;
    // placeOverlay has to fit it.
    m_pCallWaitingWidget->setParent(this, Qt::SplashScreen);
    m_pCallInviteWidget = new CallInviteWidget(m_pCall, nullptr);
    m_pCallInviteWidget->setParent(this, Qt::SplashScreen);
    m_pWaitingRoomWidget = new CallWaitingRoomWidget(nullptr);
    m_pWaitingRoomWidget->setParent(this, Qt::SplashScreen);
    m_pTransferWidget = new CallWaitingRoomWidget(nullptr);
    m_pTransferWidget->setParent(this, Qt::SplashScreen);
    m_pCallWaitingWidget->hide();
    m_pCallInviteWidget->hide();
    for (CallWaitingRoomWidget *room : {m_pWaitingRoomWidget, m_pTransferWidget}) {
        // Shown once so that it has its native window before the filter goes on.
        room->show();
        room->hide();
        room->installEventFilter(eventFilterInstance());
    }
    m_pBtnRestore->hide();
    m_pWgtRightPage->hide();
}

void CLayoutBackgroundDlg::initConnections()
{
    qInfo() << "initConnections";
    CCallController *call = m_pCall;
    connect(call, &CCallController::sigCallStatusChanged, this, &CLayoutBackgroundDlg::slotOnCallStatusChanged);
    connect(call, &CCallController::sigJoinConferenceIndication, this,
            &CLayoutBackgroundDlg::slotOnJoinConferenceIndication);
    connect(call, &CCallController::sigWaitQueue, this, &CLayoutBackgroundDlg::slotOnWaitQueue);
    connect(m_pMeeting, &CMeetingModel::sigConferenceInfo, this, &CLayoutBackgroundDlg::slotConferenceInfo);
    connect(m_pMeeting, &CMeetingModel::sigPeerImageUrl, this, &CLayoutBackgroundDlg::slotPeerImageUrl);
    connect(m_pBtnMin, &QPushButton::clicked, this, &CLayoutBackgroundDlg::slotOnWinMin);
    connect(m_pBtnMax, &QPushButton::clicked, this, &CLayoutBackgroundDlg::slotOnWinMax);
    connect(m_pBtnRestore, &QPushButton::clicked, this, &CLayoutBackgroundDlg::slotOnWinRestore);

    // A manager may have no title bar, in which case these signals are simply not connected.
    if (CLayoutTitlebarDlg *bar = activeTitlebar()) {
        connect(bar, &CLayoutTitlebarDlg::signal_NetworkQuality, this,
                &CLayoutBackgroundDlg::slotOnNetworkQualityClicked);
        connect(bar, &CLayoutTitlebarDlg::signal_WinFullScreen, this, &CLayoutBackgroundDlg::slotOnWinFullScreen);
        connect(bar, &CLayoutTitlebarDlg::signal_WinFullScreenExit, this,
                &CLayoutBackgroundDlg::slotOnWinFullScreenExit);
        connect(bar, &CLayoutTitlebarDlg::signal_Conference, this, &CLayoutBackgroundDlg::slotConferenceInfoClicked);
    }
    m_pLayoutManager->onFullScreenButtonVisible(this, [this](bool show) { slotFullScreenButtonVisible(show); });

    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CLayoutBackgroundDlg::slotOnLanguageChanged);
    connect(m_pCallWaitingWidget, &CallWaitingWidget::sigHangUp, this,
            &CLayoutBackgroundDlg::slotOnCallWaitingWidgetHangUp);
    connect(m_pWaitingRoomWidget, &CallWaitingRoomWidget::sigHangUp, this,
            &CLayoutBackgroundDlg::slotOnCallWaitingWidgetHangUp);
    connect(m_pCallInviteWidget, &CallInviteWidget::sigAnswer, this, &CLayoutBackgroundDlg::slotOnCallInviteAnswer);
    connect(m_pCallInviteWidget, &CallInviteWidget::sigHangUp, this, &CLayoutBackgroundDlg::slotOncallInviteHangup);
    CChatDlg *chat = CChatPageBridge::chatDialog();
    // The unique connection keeps a repeated connect from running the merge or pop slot twice for
    // one signal.
    connect(chat, &CChatDlg::signal_inlayout, this, &CLayoutBackgroundDlg::slotMergeChatWindow, Qt::UniqueConnection);
    connect(chat, &CChatDlg::signal_outlayout, this, &CLayoutBackgroundDlg::slotPopChatWindow, Qt::UniqueConnection);
    qInfo() << "done";
}

// ---------------------------------------------------------------------------
// Geometry helpers

int CLayoutBackgroundDlg::getTitleBarHeight() const { return m_bFullScreen ? 0 : m_pWgtTitleBar->height(); }

int CLayoutBackgroundDlg::getRightPageWidth() const
{
    // isVisible() is also false while the window itself is hidden, so the width counts as 0 then,
    // even if the page is meant to show.
    return m_pWgtRightPage->isVisible() ? m_pWgtRightPage->width() : 0;
}

CLayoutTitlebarDlg *CLayoutBackgroundDlg::activeTitlebar() const
{
    return m_pLayoutManager ? m_pLayoutManager->getTitlebarDlg() : nullptr;
}

QWidget *CLayoutBackgroundDlg::getScreenDrawingWidget() const
{
    return m_pLayoutManager ? m_pLayoutManager->screenDrawingWidget() : nullptr;
}

bool CLayoutBackgroundDlg::isConnected() const
{
    return incallrules::isConnectedStatus(m_pCall->getCallStatus());
}

bool CLayoutBackgroundDlg::isDurationTimerActive() const
{
    return m_pCallDurationTimer && m_pCallDurationTimer->isActive();
}

void CLayoutBackgroundDlg::placeOverlay(QWidget *overlay)
{
    const int t = getTitleBarHeight();
    // The overlay covers everything below the title strip except the thin window border. For a
    // 1280 by 760 window at (100, 50) with a 40 high strip it becomes 1278 by 719 at (101, 90). In
    // full screen the strip counts as 0 and the overlay starts at the top.
    overlay->setFixedSize(qMax(0, width() - 2), qMax(0, height() - t - 1));
    overlay->move(x() + 1, y() + t);
}

void CLayoutBackgroundDlg::placeVisibleOverlays()
{
    // initWidgets creates all four overlays, so none is null here. Hidden ones are skipped, since
    // the status handler places an overlay when it shows it.
    for (QWidget *overlay : {static_cast<QWidget *>(m_pCallInviteWidget), static_cast<QWidget *>(m_pCallWaitingWidget),
                             static_cast<QWidget *>(m_pWaitingRoomWidget), static_cast<QWidget *>(m_pTransferWidget)})
        if (overlay->isVisible())
            placeOverlay(overlay);
}

void CLayoutBackgroundDlg::placeManager()
{
    // The margin goes first because onParentResized uses it to work out the video area's width.
    // The title height is not passed here; it must already be up to date from initWidgets or
    // updatePos4LayoutPeopleDlg.
    m_pLayoutManager->setParentRightMargin(getRightPageWidth());
    m_pLayoutManager->onParentResized(geometry());
    m_pLayoutManager->widget()->move(2, getTitleBarHeight());
    m_pLayoutManager->onParentMoved(x(), y());
}

void CLayoutBackgroundDlg::showManager()
{
    QWidget *w = m_pLayoutManager->widget();
    w->show();
    // A call back from hold raises the video area while it is already shown,
    // so no show event puts its bars back over it; a bare X server stacks
    // exactly as asked and a click on Hang Up would land on the video. The
    // windows it owns (bars, self view) go back on top in the same breath.
    raiseWithOwnedWindows(w);
    for (QWidget *bar : {static_cast<QWidget *>(m_pLayoutManager->getTitlebarDlg()),
                         static_cast<QWidget *>(m_pLayoutManager->getToolbarDlg()),
                         static_cast<QWidget *>(m_pLayoutManager->getStatusDlg())}) {
        // Only bars that are visible windows of their own need raising. Bars that are children of
        // the video area, as in the plain area, come up with it.
        if (bar && bar->isWindow() && bar->isVisible())
            bar->raise();
    }
}

void CLayoutBackgroundDlg::hideManager()
{
    m_pLayoutManager->widget()->hide();
    // Hiding the widget is paired with the call made for a minimised window, so a manager can
    // react for anything beyond that widget. The plain area does nothing on it.
    m_pLayoutManager->onParentMinimized();
}

void CLayoutBackgroundDlg::updatePos4LayoutPeopleDlg()
{
    qInfo() << "isFullScreen():" << isFullScreen();
    // Both margins must be set before the fit below, which calculates from them. Outside a
    // connected call no fit is made here, so callers that need one regardless call onParentResized
    // themselves, as setRightpageVisible and onScreenChanged do.
    m_pLayoutManager->setParentRightMargin(getRightPageWidth());
    m_pLayoutManager->setParentTitleBarHeight(m_bFullScreen ? 0 : m_pWgtTitleBar->height());
    // Full screen from a maximised window without panels keeps the window's
    // size: no resize follows, and the video area would keep the height it had
    // below the title strip, ending that much above the screen's bottom. The
    // fit also keeps the floating strip in the video area's new room.
    if (isConnected())
        m_pLayoutManager->onParentResized(geometry());
    m_pLayoutManager->widget()->move(2, getTitleBarHeight());
    m_pLayoutManager->updateFixedToolbarPos();
}

void CLayoutBackgroundDlg::resetTitlebar()
{
    if (CLayoutTitlebarDlg *bar = activeTitlebar()) {
        // Clears what the previous call left in the bar; the running count only returns with the
        // next tick of the duration timer.
        bar->setCallDuration(QStringLiteral("00:00:00"));
        bar->setNetworkQuality(5);
    }
}

// ---------------------------------------------------------------------------
// Call status

void CLayoutBackgroundDlg::slotOnCallStatusChanged(enums::CallStatus status)
{
    qInfo() << "callStatus:" << int(status);
    CCallController *call = m_pCall;
    // Each state that shows an overlay first hides others that may remain from the state before,
    // because the overlays are separate windows and would otherwise cover one another.
    switch (status) {
    case enums::Idle:
    case enums::Ended:
        m_pLblConfNumber->setContentText(QString());
        m_pCallWaitingWidget->onSetPeopleNumber(QString());
        m_pCallWaitingWidget->hide();
        m_pCallInviteWidget->hide();
        m_pWaitingRoomWidget->hide();
        m_pTransferWidget->hide();
        // The timer does not exist until a first call has connected.
        if (m_pCallDurationTimer)
            m_pCallDurationTimer->stop();
        // Idle leaves the chat window alone; only a call that has ended closes it.
        if (status == enums::Ended)
            CChatPageBridge::close();
        break;
    case enums::Joining:
    case enums::Calling: {
        const QString text = incallrules::joiningLabelText(
            call->m_qstrConfNumber, call->m_qstrConfTitle,
            helpers::CAppConfigUtils::getInstance()->getShowDialingNumber());
        resetTitlebar();
        // In a point-to-point call the title label stays empty; in a conference it gets the same
        // text as the waiting overlay.
        m_pLblConfNumber->setContentText(call->getCallType() == enums::PointToPointCall ? QString() : text);
        m_pCallInviteWidget->hide();
        m_pWaitingRoomWidget->hide();
        m_pTransferWidget->hide();
        // In a point-to-point call the manager is shown just long enough to be placed. Either way
        // hideManager below leaves it hidden until the call connects.
        if (call->getCallType() == enums::PointToPointCall) {
            m_pCallWaitingWidget->hide();
            showManager();
            placeManager();
        } else {
            m_pCallWaitingWidget->onSetMeetingNumber(text);
            m_pCallWaitingWidget->show();
            placeOverlay(m_pCallWaitingWidget);
        }
        slotFullScreenButtonVisible(false);
        hideManager();
        break;
    }
    // No overlay is shown for this state; the invitation comes from
    // slotOnJoinConferenceIndication, which has the caller's details.
    case enums::IncomingP2pCall:
        resetTitlebar();
        break;
    case enums::IncomingConfCall:
        resetTitlebar();
        m_pLblConfNumber->setContentText(QString());
        m_pCallInviteWidget->hide();
        m_pWaitingRoomWidget->hide();
        m_pTransferWidget->hide();
        // An incoming conference call reuses the waiting overlay and puts the caller's name where
        // the meeting number normally goes.
        m_pCallWaitingWidget->onSetMeetingNumber(call->m_qstrP2pName);
        m_pCallWaitingWidget->show();
        placeOverlay(m_pCallWaitingWidget);
        slotFullScreenButtonVisible(false);
        break;
    case enums::Connected:
    case enums::WaitingForPeer: {
        const enums::CallStatus previous = call->m_previousCallStatus;
        // The count starts only when the call is really new here. Switching between Connected and
        // WaitingForPeer, or coming back from a transfer, keeps the old start time; any other
        // previous status begins at zero.
        if (previous != enums::Connected && previous != enums::Transferring && previous != enums::WaitingForPeer)
            startCallDurationTimer();
        auto stats = std::make_unique<kx::engine::KXStats>();
        if (m_pMeeting->stats(*stats)) {
            // The count is checked before the first stream is read, so an empty list shows as not
            // encrypted. If no statistics are available, the mark stays as it was.
            if (CLayoutTitlebarDlg *bar = activeTitlebar())
                bar->setEncryptionVisible(stats->count > 0 && stats->streams[0].encrypted);
        }
        m_pCallInviteWidget->hide();
        m_pCallWaitingWidget->onSetPeopleNumber(QString());
        m_pCallWaitingWidget->hide();
        m_pWaitingRoomWidget->hide();
        m_pTransferWidget->hide();
        // While still waiting for the peer, the full-screen button is not switched on.
        if (status == enums::Connected)
            if (CLayoutTitlebarDlg *bar = activeTitlebar())
                bar->setFullScreenButtonVisible(true);
        // The manager is shown and fitted to the window before its floating parts and toolbar are
        // positioned, since their places depend on the area they lie over.
        showManager();
        placeManager();
        m_pLayoutManager->initFloatingDlgPos();
        m_pLayoutManager->updateFixedToolbarPos();
        m_pLblConfNumber->showInfo();
        if (helpers::CUserConfigUtils::getInstance()->getFullScreenOnCallConnected()) {
            qInfo() << "Full screen in config";
            if (CLayoutTitlebarDlg *bar = activeTitlebar())
                bar->slotOnWinFullScreen();
        }
        break;
    }
    // The duration timer is not stopped on hold, so the clock goes on counting.
    case enums::OnHold:
        m_pCallInviteWidget->hide();
        m_pCallWaitingWidget->onSetPeopleNumber(QString());
        m_pCallWaitingWidget->hide();
        m_pTransferWidget->hide();
        hideManager();
        m_pWaitingRoomWidget->show();
        placeOverlay(m_pWaitingRoomWidget);
        m_pLblConfNumber->clearInfo();
        break;
    case enums::Transferring:
        m_pCallInviteWidget->hide();
        m_pCallWaitingWidget->onSetPeopleNumber(QString());
        m_pCallWaitingWidget->hide();
        m_pWaitingRoomWidget->hide();
        hideManager();
        // The transfer has its own waiting-room widget, separate from the one used for hold. The
        // number is set before it appears, so an old one is never seen.
        m_pTransferWidget->setTransferConfNumber(call->m_qstrConfNumber);
        m_pTransferWidget->show();
        placeOverlay(m_pTransferWidget);
        break;
    default:
        break;
    }
}

void CLayoutBackgroundDlg::startCallDurationTimer()
{
    qInfo() << "startCallDurationTimer";
    // The timer is made once and reused; a later call only replaces the start time.
    if (!m_pCallDurationTimer) {
        m_pCallDurationTimer = new QTimer;
        m_pCallDurationTimer->setInterval(1000);
        connect(m_pCallDurationTimer, &QTimer::timeout, this, &CLayoutBackgroundDlg::slotOnTimerRefreshCallDuration);
    }
    m_callStartTime = QDateTime::currentDateTime();
    // The clock only ticks while the window is shown; the count itself comes
    // from the start time, so nothing is lost while it waits.
    if (isVisible())
        m_pCallDurationTimer->start();
}

void CLayoutBackgroundDlg::slotOnTimerRefreshCallDuration()
{
    // The duration is recomputed from the start time at each tick instead of being added up. A
    // call started at 10:00:00 shows 65 seconds at 10:01:05, however many ticks were missed.
    const qint64 s = m_callStartTime.secsTo(QDateTime::currentDateTime());
    if (CLayoutTitlebarDlg *bar = activeTitlebar())
        bar->setCallDuration(incallrules::formatCallDuration(s));
}

void CLayoutBackgroundDlg::slotOnJoinConferenceIndication(kx::engine::KXCallInfo info)
{
    qInfo() << "slotOnJoinConferenceIndication";
    const int loginStatus = m_pLogin->getLoginStatus();
    // An invitation that arrives while not signed in is dropped without touching any overlay.
    if (loginStatus != enums::LoggedIn) {
        qInfo() << "Not proper login status:" << loginStatus;
        return;
    }
    m_pCallWaitingWidget->hide();
    m_pWaitingRoomWidget->hide();
    m_pCallInviteWidget->show();
    placeOverlay(m_pCallInviteWidget);
    m_pCallInviteWidget->setInviteInfo(info.svcCallType == enums::PointToPointCall, QString::fromStdString(info.peer),
                                       QString::fromStdString(info.conference_number));
    slotFullScreenButtonVisible(false);
}

void CLayoutBackgroundDlg::slotOnWaitQueue(int n)
{
    qInfo() << "Queue:" << n;
    // Only the text changes. Whether the waiting overlay is visible is up to the call status,
    // which also clears this number when the waiting ends.
    m_pCallWaitingWidget->onSetPeopleNumber(QString::number(n));
}

void CLayoutBackgroundDlg::slotOnCallInviteAnswer() { m_pCall->acceptCommingCall(); }

void CLayoutBackgroundDlg::slotOncallInviteHangup()
{
    CCallController *call = m_pCall;
    // The call is declined by its number and the overlay hidden at once, without waiting for the
    // status change; leaveConf then gives up the call itself.
    call->declineIncommingCall(call->m_qstrConfNumber);
    m_pCallInviteWidget->hide();
    call->leaveConf();
}

void CLayoutBackgroundDlg::slotOnCallWaitingWidgetHangUp() { m_pCall->leaveConf(); }

void CLayoutBackgroundDlg::slotPeerImageUrl(std::string url)
{
    m_pCall->setP2pImage(QString::fromStdString(url));
}

void CLayoutBackgroundDlg::slotOnNetworkQualityClicked()
{
    // The statistics window belongs to the manager's toolbar; a manager that
    // opens it itself is asked first.
    m_pLayoutManager->showMediaStatisticsDlg();
    if (CLayoutToolbarDlg *bar = m_pLayoutManager->getToolbarDlg()) {
        const QList<CMediaStatisticsDlg *> open = bar->findChildren<CMediaStatisticsDlg *>();
        // If the manager has already opened a visible statistics window, the toolbar is not asked
        // for a second one. With the plain area, whose own method only logs, it is the toolbar
        // that opens it.
        if (std::none_of(open.begin(), open.end(), [](CMediaStatisticsDlg *d) { return d->isVisible(); }))
            bar->showMediaStatisticsDlg();
    }
}

void CLayoutBackgroundDlg::slotConferenceInfo(kx::engine::KXConferenceInfo info)
{
    const QString name = QString::fromStdString(info.confName);
    qInfo() << "confName:" << name;
    // A blank or all-space name is ignored, so the label keeps the text it already has.
    if (!name.trimmed().isEmpty())
        m_pLblConfNumber->setTitleText(name);
}

void CLayoutBackgroundDlg::slotOnLanguageChanged() { retranslateUi(); }

// ---------------------------------------------------------------------------
// Meeting-information card

void CLayoutBackgroundDlg::slotConferenceInfoClicked(QPoint point)
{
    qInfo() << "slotConferenceInfoClicked";
    // Cleared first, so details of an earlier meeting cannot remain in fields the model does not
    // fill.
    m_confInfo.clear();
    m_pMeeting->conferenceInfo(m_confInfo);
    incallrules::CardLabels labels;
    labels.name = tr("Name:");
    labels.time = tr("Time:");
    labels.id = tr("Meeting ID:");
    labels.password = tr("Password:");
    labels.description = tr("Description:");
    labels.appUrl = tr("Meeting URL for App:");
    labels.endpoints = tr("For Endpoints:");
    labels.h323 = tr("For H.323 Endpoints:");
    labels.sip = tr("For SIP Endpoints:");
    labels.webLinks = tr("For Web Links:");
    const QString text = incallrules::conferenceCardText(m_confInfo, labels);
    // The card is created on demand and reused while the pointer is set. The filter lets
    // eventFilter see it lose activation, and the destroyed handler keeps the pointer from
    // dangling.
    if (!m_pConferenceInfoWidget) {
        m_pConferenceInfoWidget = new CConferenceInfoWidget(nullptr);
        m_pConferenceInfoWidget->installEventFilter(this);
        connect(m_pConferenceInfoWidget, &QObject::destroyed, this, [this] { m_pConferenceInfoWidget = nullptr; });
    }
    m_pConferenceInfoWidget->setConferenceInfo(
        QString::fromStdString(m_confInfo.confName), QString::fromStdString(m_confInfo.confNumber),
        QString::fromStdString(m_confInfo.confPassword), QString::fromStdString(m_confInfo.appUrl), text);
    m_pConferenceInfoWidget->show();
    // The offset grows with the scale: at 1.5, a click point of (200, 100) puts the card at (185,
    // 160).
    m_pConferenceInfoWidget->move(int(point.x() - 10 * m_scale), int(point.y() + 40 * m_scale));
    // The card must be active to begin with, because losing activation is what closes it.
    m_pConferenceInfoWidget->activateWindow();
}

bool CLayoutBackgroundDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (m_pConferenceInfoWidget && watched == m_pConferenceInfoWidget && event->type() == QEvent::WindowDeactivate) {
        CConferenceInfoWidget *card = m_pConferenceInfoWidget;
        // The pointer is cleared before close(), because closing can deactivate the card again and
        // would bring it back into this branch. The next click then creates a new card.
        m_pConferenceInfoWidget = nullptr;
        card->close();
        return false;
    }
    return CBaseScaleDlg::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Scale and close

void CLayoutBackgroundDlg::onScreenChanged()
{
    qInfo() << "m_scale:" << m_scale;
    setScaledStyle(QString::fromLatin1(kQss));
    m_widgetScale.init(kBaseWidth, kBaseHeight, this);
    // The design size is rescaled first, since the title height, normal size and video area read
    // below all depend on the result.
    m_widgetScale.rescale(m_scale, this);
    m_dragAreaHeight = m_pWgtTitleBar->height();
    if (filledArea().isValid()) {
        // Rescaling fixes the design size; full screen and maximise keep their area,
        // and the normal size they return to follows the new scale.
        const QSize normal = size();
        fillArea(this, filledArea());
        m_iNormalWidth = normal.width();
        m_iNormalHeight = normal.height();
        // Leaving full screen or maximise goes back to this rectangle. Only its size is replaced;
        // the position remembered from before stays.
        QRect &back = m_bMaximized ? m_rectNormalGeometry : m_rectBeforeFullScreen;
        back.setSize(normal);
    } else {
        m_iNormalWidth = width();
        m_iNormalHeight = height();
    }
    updatePos4LayoutPeopleDlg();
    // Repeated here because updatePos4LayoutPeopleDlg makes the fit only during a connected call,
    // while a new scale has to reach the manager at any time.
    m_pLayoutManager->onParentResized(geometry());
    m_pLayoutManager->onParentMoved(x(), y());
    m_pLblConfNumber->updateScale(m_scale);
    m_pLayoutManager->updateScale(m_scale);
    // The call overlays are separate windows that follow their own screen; a
    // move re-scales them where they stand.
    for (CBaseScaleWgt *overlay : {static_cast<CBaseScaleWgt *>(m_pCallWaitingWidget),
                                   static_cast<CBaseScaleWgt *>(m_pCallInviteWidget),
                                   static_cast<CBaseScaleWgt *>(m_pWaitingRoomWidget),
                                   static_cast<CBaseScaleWgt *>(m_pTransferWidget)})
        overlay->onScreenChanged();
}

void CLayoutBackgroundDlg::closeEvent(QCloseEvent *event)
{
    qInfo() << "closeEvent";
    // The call is left before the window closes, and sigClose is sent last, once the base class
    // has dealt with the event.
    m_pCall->leaveConf();
    CBaseScaleDlg::closeEvent(event);
    emit sigClose();
}

// ---------------------------------------------------------------------------
// Right-hand page and the chat window

void CLayoutBackgroundDlg::slotMergeChatWindow()
{
    qInfo() << "slotMergeChatWindow";
    // Merging widens the window, so it is refused while the window fills the screen.
    if (m_bMaximized || m_bFullScreen)
        return;
    CChatDlg *chat = CChatPageBridge::chatDialog();
    if (chat->parentWidget() != this) {
        // Only the window that hosts the chat window hears it close.
        if (QObject *old = chat->parent())
            disconnect(chat, &CChatDlg::closeWindow, old, nullptr);
        // The chat window becomes owned by this window first, with the close signal connected, and
        // is moved into the right page below.
        chat->setParent(this, Qt::SplashScreen);
        connect(chat, &CChatDlg::closeWindow, this, &CLayoutBackgroundDlg::slotOnChatWindowClose,
                Qt::UniqueConnection);
    }
    // The window is widened before the page becomes visible, so that the page takes the added
    // width and not the video's. The page must also have its room before the chat window is sized
    // to it.
    addRightpageWidget();
    setRightpageVisible(true);
    chat->setParent(m_pWgtRightPage, Qt::Widget);
    m_pLayoutPage->addWidget(chat);
    // Shown first: the chat window's first show scales it to its own design
    // size, which the page's size then replaces.
    chat->show();
    CChatPageBridge::updateQss(m_scale);
    chat->setFixedSize(m_pWgtRightPage->size());
    m_bChatMerged = true;
    qInfo() << "done";
}

void CLayoutBackgroundDlg::addRightpageWidget()
{
    // With a page of 400, a 1280 window asks for 1680. On a 1920 screen starting at 0 it stays put
    // at x 100, since 1780 fits, but at x 400 it would reach 2080 and is centred at x 120. On a
    // 1440 screen the width is cut to 1440.
    const int newWidth = width() + m_pWgtRightPage->width();
    QScreen *screen = getDisplayScreen();
    if (!screen) {
        qWarning() << "Can not get valid screen";
        return;
    }
    const QRect avail = screen->availableGeometry();
    const int w = qMin(newWidth, avail.width());
    setFixedWidth(w);
    if (x() + newWidth > avail.right() + 1)
        move(avail.x() + (avail.width() - w) / 2, y());
}

void CLayoutBackgroundDlg::delRightpageWidget()
{
    // The lower limit matters when widening was cut short by the screen: 1440 less 400 would be
    // 1040, so the window returns to its normal 1280 instead.
    setFixedWidth(qMax(width() - m_pWgtRightPage->width(), m_iNormalWidth));
}

void CLayoutBackgroundDlg::slotPopChatWindow()
{
    qInfo() << "slotPopChatWindow";
    // Nothing is undone if the page is hidden and no chat window was merged; otherwise the window
    // would be narrowed for a page it never made room for.
    if (!m_pWgtRightPage->isVisible() && !m_bChatMerged)
        return;
    delRightpageWidget();
    setRightpageVisible(false);
    // This only takes the chat window out of the layout. Its parent and its closeWindow connection
    // stay as they are here, so slotOnChatWindowClose still hears it close.
    m_pLayoutPage->removeWidget(CChatPageBridge::chatWindow());
    m_bChatMerged = false;
}

void CLayoutBackgroundDlg::slotOnChatWindowClose()
{
    qInfo() << "slotOnChatWindowClose";
    QWidget *chat = CChatPageBridge::chatWindow();
    // The page is taken down only if the chat window was merged; closing a floating one must not
    // change this window's width.
    if (m_bChatMerged || CChatPageBridge::isMerged()) {
        delRightpageWidget();
        setRightpageVisible(false);
        m_pLayoutPage->removeWidget(chat);
        m_bChatMerged = false;
    }
    disconnect(CChatPageBridge::chatDialog(), &CChatDlg::closeWindow, this,
               &CLayoutBackgroundDlg::slotOnChatWindowClose);
    // Without a parent the chat window survives this window, and the next merge takes the branch
    // that connects closeWindow again.
    chat->setParent(nullptr);
}

void CLayoutBackgroundDlg::setRightpageVisible(bool visible)
{
    qInfo() << "visible:" << visible;
    // Visibility is changed first because the right margin passed on below is read from it.
    m_pWgtRightPage->setVisible(visible);
    updatePos4LayoutPeopleDlg();
    // The fit is made here as well, since the call above skips it when no call is connected.
    m_pLayoutManager->onParentResized(geometry());
    m_pLayoutManager->onParentMoved(x(), y());
}

} // namespace kx_app::views
