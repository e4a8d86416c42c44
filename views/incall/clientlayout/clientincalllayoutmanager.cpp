#include "views/incall/clientlayout/clientincalllayoutmanager.h"

#include <QDebug>
#include <QTimer>

#include "models/callcontroller.h"
#include "models/meetingmodel.h"
#include "views/video/layoutfloatingdisplaydlg.h"
#include "views/incall/contentwindows/contentwindows.h"
#include "views/incall/layout/incallnotices.h"
#include "views/incall/statusstrip/layoutstatusdlg.h"
#include "views/incall/titlebar/layouttitlebardlg.h"
#include "views/incall/toolbar/layouttoolbardlg.h"

namespace kx_app::views {

namespace {
// The bars float over the video as top-level windows the manager owns, so they
// stay above the in-call window and go with it.
constexpr Qt::WindowFlags kOwnedFrameless = Qt::SplashScreen | Qt::FramelessWindowHint;
}

CClientInCallLayoutManager::CClientInCallLayoutManager(QWidget *window, models::CCallController *call,
                                                       models::CLoginManager *login, models::CMeetingModel *meeting,
                                                       const models::CKXSdkManagerRef &engine,
                                                       clientlayout::CClientLayoutServices *services)
    : CLayoutManageDlg(window, services,
                       services ? nullptr : clientlayout::makeProgramClientLayoutServices(call, login, meeting, engine))
{
    // Inside the in-call window, not a window of its own beside it: a window
    // manager restacks, maps and unmaps top-level windows on its own (back
    // from sharing, maximised, full screen), and could leave the in-call window
    // over its own video. A child goes with its window by construction.
    setWindowFlags(Qt::Widget);
    m_pTitlebar = new CLayoutTitlebarDlg(meeting, nullptr);
    m_pTitlebar->setParent(this, kOwnedFrameless);
    m_pStatus = new CLayoutStatusDlg(nullptr);
    m_pStatus->setParent(this, kOwnedFrameless);
    m_pToolbar = new CLayoutToolbarDlg(call, login, meeting, nullptr);
    m_pToolbar->setParent(this, kOwnedFrameless);
    m_pTitlebar->hide();
    m_pStatus->hide();
    m_pToolbar->hide();
    m_pTitlebar->applyScale(1.0);
    m_pStatus->applyScale(1.0);
    m_pToolbar->applyScale(1.0);
    setCompanions(this);
    // The sharing overlay, whiteboard windows and separate content window.
    m_pContent = new CContentWindows(CContentWindows::ClientDrawn, this, m_pToolbar, call, meeting);
    setContentWindows(m_pContent);

    connect(m_pToolbar, &CLayoutToolbarDlg::sigChangeLayoutMode, this,
            [this](models::enums::LayoutModeType mode) { slotChangeLayoutMode(mode); });
    connect(m_pToolbar, &CLayoutToolbarDlg::sigIsLocalMicEnabled, this, &CLayoutManageDlg::slotIsLocalMicEnabled);
    connect(m_pToolbar, &CLayoutToolbarDlg::sigShowToolBar, this, &CLayoutManageDlg::slotShowToolBar);
    connect(m_pToolbar, &CLayoutToolbarDlg::sigAudioMode, this, &CLayoutManageDlg::slotChangeAudioMode);
    connect(m_pToolbar, &CLayoutToolbarDlg::sigShowSetting, this, &CLayoutManageDlg::slotShowSetting);
    connect(m_pToolbar, &CLayoutToolbarDlg::sigShowBackgroundSetting, this, &CLayoutManageDlg::slotShowBackgroundSetting);
    connect(m_pToolbar, &CLayoutToolbarDlg::sigrequestSpeakPrompt, this, &CLayoutManageDlg::slotRequestSpeak);
    connect(m_pToolbar, &CLayoutToolbarDlg::sigShowMicMutedPrompt, notices(), &CInCallNotices::onMicMutedShow);
    connect(m_pToolbar, &CLayoutToolbarDlg::sigOnShowPicture, floatingDlg(), &CLayoutFloatingDisplayDlg::slotOnShowWin);
    connect(floatingDlg(), &CLayoutFloatingDisplayDlg::signalWinHide, m_pToolbar, &CLayoutToolbarDlg::slotHidePicture);
    connect(m_pStatus, &CLayoutStatusDlg::sigCancelPinnedVideoClicked, this,
            &CLayoutManageDlg::slotOnCancelPinnedVideoClicked);
    connect(call, &models::CCallController::sigCallStatusChanged, this,
            [this](models::enums::CallStatus status) { onCallStatus(status); });
    connect(meeting, &models::CMeetingModel::sigRecording, this, [this](kx::engine::KXRecordingInfo info) {
        qInfo() << "state:" << info.state << ", live:" << info.live;
        // A live stream shows its own item instead of the recording one.
        m_pStatus->setLiveVisible(info.state == 1 && info.live);
        m_pStatus->setRecordingVisible(info.state == 1 && !info.live);
        refreshStatusStrip();
    });
    connect(meeting, &models::CMeetingModel::sigSpeaker, this, [this](kx::engine::KXLayoutSpeakerIndication speaker) {
        m_strSpeaker = QString::fromStdString(speaker.speaker_name);
    });
}

CClientInCallLayoutManager::~CClientInCallLayoutManager()
{
    setContentWindows(nullptr);
    delete m_pContent; // stops the capture thread first
    m_pContent = nullptr;
    setCompanions(nullptr);
}

void CClientInCallLayoutManager::onParentMinimized()
{
    CLayoutManageDlg::onParentMinimized();
    m_pStatus->hide();
}

void CClientInCallLayoutManager::installEventFilter4Windows(QObject *filter)
{
    CLayoutManageDlg::installEventFilter4Windows(filter);
    m_pContent->setEventFilter(filter);
    if (filter)
        m_pTitlebar->installEventFilter(filter);
}

void CClientInCallLayoutManager::showMediaStatisticsDlg() { CLayoutManageDlg::showMediaStatisticsDlg(); }

void CClientInCallLayoutManager::updateScale(double scale)
{
    CLayoutManageDlg::updateScale(scale);
    m_pContent->setScale(scale);
    const double s = scale > 0 ? scale : 1.0;
    m_pTitlebar->applyScale(s);
    m_pStatus->applyScale(s);
    m_pToolbar->applyScale(s);
    m_pTitlebar->setFixedHeight(int(40 * s));
    m_pToolbar->setFixedHeight(int(64 * s));
    if (m_pToolbar->isVisible())
        updateFixedToolbarPos();
}

QWidget *CClientInCallLayoutManager::toolbar() { return m_pToolbar; }

QWidget *CClientInCallLayoutManager::titleBar() { return m_pTitlebar; }

QWidget *CClientInCallLayoutManager::statusStrip() { return m_pStatus; }

void CClientInCallLayoutManager::onLayoutModeChanged(int mode)
{
    m_pToolbar->onLayoutModeChanged(static_cast<models::enums::LayoutModeType>(mode));
}

void CClientInCallLayoutManager::updateShowPicture(bool show) { m_pToolbar->updateShowPicture(show); }

bool CClientInCallLayoutManager::popupVisible() const { return m_pToolbar->hasVisiblePopup(); }

void CClientInCallLayoutManager::setSpeakerName(const QString &text)
{
    // The strip words the line itself; the manager only says whether a
    // speaker is shown.
    m_pStatus->setSpeakerName(text.isEmpty() ? QString() : m_strSpeaker);
    refreshStatusStrip();
}

void CClientInCallLayoutManager::setPinnedVideo(bool pinned)
{
    m_pStatus->setCancelPinnedVideoVisible(pinned);
    refreshStatusStrip();
}

void CClientInCallLayoutManager::updateMoreModeVisibility(bool localRemoteMuted)
{
    m_pToolbar->updateMoreModeVisibility(localRemoteMuted);
}

void CClientInCallLayoutManager::setAudioMode(bool on) { m_pToolbar->setAudioMode(on); }

bool CClientInCallLayoutManager::showPromptFlag() const { return m_pToolbar->getShowPromptFlag(); }

void CClientInCallLayoutManager::setShowPromptFlag(bool flag) { m_pToolbar->setShowPromptFlag(flag); }

bool CClientInCallLayoutManager::micButtonChecked() const { return m_pToolbar->isMicButtonChecked(); }

void CClientInCallLayoutManager::muteAudio() { m_pToolbar->muteAudio(); }

void CClientInCallLayoutManager::unmuteAudio() { m_pToolbar->UnmuteAudio(); }

// The toolbar keeps the one statistics window of the call (a child of its own).
void CClientInCallLayoutManager::showMediaStatistics() { m_pToolbar->showMediaStatisticsDlg(); }

void CClientInCallLayoutManager::refreshStatusStrip()
{
    const bool visible = m_pStatus->hasContent() && isVisible();
    m_pStatus->setVisible(visible);
    if (visible) {
        m_pStatus->adjustSize();
        placeStatusStrip();
        m_pStatus->raise();
    }
}

void CClientInCallLayoutManager::placeStatusStrip()
{
    // The manager sits 2 px right of the window's left edge; the strip is a
    // window of its own, placed on the screen.
    const int k = m_pTitlebar->isVisible() ? 48 : 8;
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    m_pStatus->move(origin.x() - 2 + int(32 * scale()), origin.y() + int(k * scale()));
}

void CClientInCallLayoutManager::moveEvent(QMoveEvent *event)
{
    CLayoutManageDlg::moveEvent(event);
    if (m_pStatus->isVisible())
        placeStatusStrip();
}

void CClientInCallLayoutManager::resizeEvent(QResizeEvent *event)
{
    CLayoutManageDlg::resizeEvent(event);
    if (m_pStatus->isVisible())
        placeStatusStrip();
}

void CClientInCallLayoutManager::onCallStatus(models::enums::CallStatus status)
{
    using namespace models::enums;
    if (status == Connected || status == WaitingForPeer) {
        m_pToolbar->refreshMicAndCameraButtons();
        m_pToolbar->updateMoreModeVisibility();
        // The bars show when the call connects, then hide after a while of rest.
        if (status == Connected)
            QTimer::singleShot(0, this, [this] { slotMouseMove(nullptr); });
        return;
    }
    if (status == Idle || status == Ended) {
        // The strip starts empty at the next call.
        m_pStatus->setRecordingVisible(false);
        m_pStatus->setLiveVisible(false);
        m_pStatus->setSpeakerName(QString());
        m_pStatus->setCancelPinnedVideoVisible(false);
        m_strSpeaker.clear();
        m_pStatus->hide();
    }
}

} // namespace kx_app::views
