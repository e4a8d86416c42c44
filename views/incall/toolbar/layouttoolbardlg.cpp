/*
 * Runs the in-call button bar: a click goes to a slot, which either asks the call controller to
 * act or emits a signal for the owner to carry out. Changes come back from the controller, the
 * meeting model and the chat dialog, and their slots set what the buttons show and which are
 * visible. Visibility rests on the login's feature flags, the customer toolbar switch and
 * audio-only mode, so those three are checked again wherever buttons are shown. Construction has
 * to build the buttons first, then set their images and visibility, and connect signals last. An
 * owner that places the bar inside itself passes its scale through applyScale, which from then on
 * overrides the screen's scale.
 */
#include "views/incall/toolbar/layouttoolbardlg.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/linguist.h"
#include "app/windowtitles.h"
#include "helpers/appconfigutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "models/meetingmodel.h"
#include "views/common/alertdlg.h"
#include "views/incall/annotation/layoutdrawingtoolbardlg.h"
#include "views/common/buttonplaces.h"
#include "views/chat/chatdlg.h"
#include "views/incall/chatpage/chatpagebridge.h"
#include "views/incall/incallrules.h"
#include "views/incall/sharing/localscreensharing.h"
#include "views/common/layouttoolbarbutton.h"
#include "views/chat/bubble/messagearrowwidget.h"
#include "views/panels/overlay/numberbutton.h"
#include "views/panels/prompts/invitetipswidget.h"
#include "views/share/selectsharecontent.h"

namespace kx_app::views {

using models::CCallController;
using models::CLoginManager;
using models::CMeetingModel;

namespace {
const char *const kQss = ":/resources/qss/incall/layout-toolbar-dlg.qss";

// Builds a style sheet fragment, not a path: image("icon_more.svg") gives "image:
// url(:/resources/images/incall/layout-operationbar/icon_more.svg)".
QString image(const char *file)
{
    return QStringLiteral("image: url(:/resources/images/incall/layout-operationbar/%1)").arg(QLatin1String(file));
}

// Feature flags are fetched through the login manager at each use rather than cached, so a later
// change there is picked up at the next status change. The pointer is dereferenced without a check
// and must not be null.
const kx::engine::KXFeatureSupport &features(const CLoginManager *login)
{
    return login->getUserInfo().featureSupport;
}

// When this is true the bar leaves out camera, share, invite, meeting management and More, and in
// exchange offers the drawing button while content is received.
bool customerToolbar() { return helpers::CAppConfigUtils::getInstance()->getSpecificToolbar4Qel(); }

// The object name gives style sheets something to select the button by, and the parent owns the
// button. The fixed 56 x 56 is the unscaled size.
CLayoutToolBarButton *makeButton(QWidget *parent, const char *name)
{
    auto *b = new CLayoutToolBarButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(56, 56);
    return b;
}

// Arrows are plain push buttons that sit directly beside the button whose device menu they open.
// NoFocus keeps a click on one from taking the keyboard focus.
QPushButton *makeArrow(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(24, 56);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

// The three model pointers are used without a null check, the login manager already during
// construction unless the customer toolbar is on, so they must be valid before the bar is made and
// stay so while it is in use.
CLayoutToolbarDlg::CLayoutToolbarDlg(CCallController *call, CLoginManager *login, CMeetingModel *meeting,
                                     QWidget *parent)
    : CBaseScaleDlg(parent), m_pCall(call), m_pLogin(login), m_pMeeting(meeting)
{
    buildUi();
    setWindowFlags(Qt::FramelessWindowHint);
    m_bCenterOnFirstShow = false;

    // Checked means "on" for microphone, camera and drawing, but "muted" for the volume button;
    // slotVolume sets it from the mute flag.
    m_pBtnEnableMic->setCheckable(true);
    m_pBtnEnableCamera->setCheckable(true);
    m_pBtnContentDrawing->setCheckable(true);
    m_pBtnVolume->setCheckable(true);
    m_pBtnEnableMic->setImageStyleSheets(image("icon_mute.svg"), image("icon_unmute.svg"));
    m_pBtnEnableCamera->setImageStyleSheets(image("icon_suspend-camera.svg"), image("icon_resume-camera.svg"));
    m_pBtnShare->setImageStyleSheets(image("icon_share.svg"), QString());
    m_pBtnInvite->setImageStyleSheets(image("icon-invite.svg"), QString());
    m_pBtnContentDrawing->setImageStyleSheets(image("icon_disable_content_drawing.svg"),
                                              image("icon_enable_content_drawing.svg"));
    m_pBtnVolume->setImageStyleSheets(image("icon_volume.svg"), image("icon_volumeoff.svg"));
    m_pBtnMore->setImageStyleSheets(image("icon_more.svg"), QString());
    // Records a starting mode and loads the matching icon. The layout button gets its image here
    // because it depends on the mode, unlike the fixed images above.
    onLayoutModeChanged(models::enums::GALLERY_MODE);

    // The customer toolbar is decided first because it overrides the feature flags below: a login
    // with cameraEnabled set still gets no camera button when the switch is on.
    const bool customer = customerToolbar();
    if (customer) {
        m_bShowChatItem = false;
        m_iUnreadMessageCount = 0;
        m_bShowSubConf = false;
        m_pBtnMore->hide();
        m_pBtnInvite->hide();
    }
    const bool camera = !customer && features(m_pLogin).cameraEnabled;
    m_pBtnEnableCamera->setVisible(camera);
    m_pBtnSelectCameraUp->setVisible(camera);
    m_pBtnShare->setVisible(!customer && features(m_pLogin).screenShareEnabled);
    m_pBtnConfMngt->setVisible(!customer && features(m_pLogin).confManagementWeb);
    m_bShowPicture = false;
    // The invite button appears only for a host, after the host information.
    m_pBtnInvite->hide();
    // The More button appears once something wants it.
    if (!customer)
        updateMoreModeVisibility(false);

    // The bar is the parent of both helper widgets, so they are deleted with it. They start
    // hidden, and hideEvent hides them again whenever the bar goes away.
    m_pMessageArrowWidget = new CMessageArrowWidget(this);
    m_pMessageArrowWidget->hide();
    m_pInviteTipsWidget = new CInviteTipsWidget(this);
    m_pInviteTipsWidget->hide();
    m_pBtnContentDrawing->hide();

    retranslateTexts();
    // Connecting comes last so that no signal can reach a slot before the widgets it touches
    // exist.
    makeConnections();
}

CLayoutToolbarDlg::~CLayoutToolbarDlg()
{
    // The top-level windows the bar made go with it.
    delete m_pChangeNameWidget.data();
    delete m_pVoteWidget.data();
    // The chat dialog is fetched from the bridge and is not the bar's to delete. It is
    // disconnected first, so hiding it cannot call back into a bar that is being destroyed, and
    // then loses its parent, because Qt deletes the remaining children along with their parent.
    if (m_bHostsChat) {
        CChatDlg *chat = CChatPageBridge::chatDialog();
        disconnect(chat, &CChatDlg::closeWindow, this, &CLayoutToolbarDlg::slotOnChatWindowClose);
        chat->hide();
        chat->setParent(nullptr);
    }
    qInfo() << "done";
}

// Creates the widgets at their unscaled size in a single row; scaling is applied afterwards. Texts
// other than the hang-up label are left to retranslateTexts.
void CLayoutToolbarDlg::buildUi()
{
    setObjectName(QStringLiteral("CLayoutToolbarDlg"));
    CWindowTitleKeeper::setPurpose(this, tr("Meeting toolbar"));
    resize(1233, 64);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMinimumHeight(64);
    setMaximumHeight(64);
    auto *vl = new QVBoxLayout(this);
    vl->setSpacing(0);
    vl->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    // The vertical margins have to fit the fixed height: 64 minus 4 above and 4 below leaves
    // exactly the 56 a button needs.
    row->setContentsMargins(32, 4, 32, 4);
    // Adds a horizontal spacer, fixed by default. The two Expanding ones take up the spare width
    // and keep the middle group apart from the device buttons on the left and the hang-up button
    // on the right.
    auto gap = [row](int w, QSizePolicy::Policy p = QSizePolicy::Fixed) {
        row->addSpacerItem(new QSpacerItem(w, 20, p, QSizePolicy::Minimum));
    };

    m_pBtnEnableMic = makeButton(this, "m_pBtnEnableMic");
    row->addWidget(m_pBtnEnableMic);
    m_pBtnSelectMicUp = makeArrow(this, "m_pBtnSelectMicUp");
    row->addWidget(m_pBtnSelectMicUp);
    gap(8);
    m_pBtnEnableCamera = makeButton(this, "m_pBtnEnableCamera");
    // Loosens the fixed size makeButton has just set: the width may grow beyond 56 while the
    // height stays at 56. Calling these before makeButton's setFixedSize would have no effect.
    m_pBtnEnableCamera->setMinimumSize(56, 56);
    m_pBtnEnableCamera->setMaximumSize(QWIDGETSIZE_MAX, 56);
    m_pBtnEnableCamera->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row->addWidget(m_pBtnEnableCamera);
    m_pBtnSelectCameraUp = makeArrow(this, "m_pBtnSelectCameraUp");
    row->addWidget(m_pBtnSelectCameraUp);
    gap(40, QSizePolicy::Expanding);
    m_pBtnShare = makeButton(this, "m_pBtnShare");
    row->addWidget(m_pBtnShare);
    gap(8);
    m_pBtnInvite = makeButton(this, "m_pBtnInvite");
    row->addWidget(m_pBtnInvite);
    gap(8);
    m_pBtnConfMngt = new CNumberButton(this);
    m_pBtnConfMngt->setObjectName(QStringLiteral("m_pBtnConfMngt"));
    m_pBtnConfMngt->setMinimumSize(56, 56);
    m_pBtnConfMngt->setMaximumSize(QWIDGETSIZE_MAX, 56);
    row->addWidget(m_pBtnConfMngt);
    gap(8);
    m_pBtnContentDrawing = makeButton(this, "m_pBtnContentDrawing");
    row->addWidget(m_pBtnContentDrawing);
    gap(8);
    m_pBtnSwitchLayout = makeButton(this, "m_pBtnSwitchLayout");
    row->addWidget(m_pBtnSwitchLayout);
    gap(8);
    m_pBtnVolume = makeButton(this, "m_pBtnVolume");
    row->addWidget(m_pBtnVolume);
    gap(8);
    m_pBtnMore = makeButton(this, "m_pBtnMore");
    // The dot tells of unread chat messages the user cannot see.
    m_pBtnMore->setUnreadDotHiddenWhen(&CChatPageBridge::chatWindowVisible);
    row->addWidget(m_pBtnMore);
    gap(40, QSizePolicy::Expanding);
    gap(64);
    m_pBtnHangup = new QPushButton(this);
    m_pBtnHangup->setObjectName(QStringLiteral("m_pBtnHangup"));
    m_pBtnHangup->setFixedSize(104, 32);
    m_pBtnHangup->setCursor(Qt::PointingHandCursor);
    m_pBtnHangup->setFocusPolicy(Qt::NoFocus);
    m_pBtnHangup->setText(tr("Hang Up"));
    row->addWidget(m_pBtnHangup);
    vl->addLayout(row);
}

// Run once, from the constructor. Signals from the sharing helper are mostly passed straight on as
// the bar's own, so the owner need not know the helper.
void CLayoutToolbarDlg::makeConnections()
{
    CCallController *call = m_pCall;
    // The helper is a child of the bar and goes with it.
    m_pLocalSharing = new CLocalScreenSharing(m_pCall, m_pMeeting, this);
    connect(this, &CLayoutToolbarDlg::sigSelectedScreen4LocalContent, m_pLocalSharing,
            &CLocalScreenSharing::setSelectedScreen);
    connect(m_pLocalSharing, &CLocalScreenSharing::sigClickManagerButton, this, &CLayoutToolbarDlg::openManagerWindow);
    connect(m_pLocalSharing, &CLocalScreenSharing::sigRefreshStatus, this,
            &CLayoutToolbarDlg::refreshMicAndCameraButtons);
    connect(m_pLocalSharing, &CLocalScreenSharing::sigOnShowPicture, this, &CLayoutToolbarDlg::sigOnShowPicture);
    connect(m_pLocalSharing, &CLocalScreenSharing::sigShowSetting, this, &CLayoutToolbarDlg::sigShowSetting);
    connect(m_pLocalSharing, &CLocalScreenSharing::sigShowBackgroundSetting, this,
            &CLayoutToolbarDlg::sigShowBackgroundSetting);
    connect(call, &CCallController::sigContentStreamStatusChanged, this,
            &CLayoutToolbarDlg::slotOnContentStreamStatusChanged);
    connect(call, &CCallController::sigCallStatusChanged, this, &CLayoutToolbarDlg::slotOnCallStatusChanged);
    connect(call, &CCallController::sigHosterInfo, this, &CLayoutToolbarDlg::slotHosterInfo);

    connect(m_pBtnEnableMic, &CLayoutToolBarButton::clicked, this, &CLayoutToolbarDlg::slotOnBtnEnableMicClicked);
    connect(m_pBtnEnableCamera, &CLayoutToolBarButton::clicked, this,
            &CLayoutToolbarDlg::slotOnBtnEnableCameraClicked);
    connect(m_pBtnSelectMicUp, &QPushButton::clicked, this, &CLayoutToolbarDlg::slotOnBtnSelectMicClicked);
    connect(m_pBtnSelectCameraUp, &QPushButton::clicked, this, &CLayoutToolbarDlg::slotOnBtnSelectCameraClicked);
    connect(m_pBtnSwitchLayout, &CLayoutToolBarButton::clicked, this,
            &CLayoutToolbarDlg::slotOnBtnSwitchLayoutClicked);
    connect(m_pBtnConfMngt, &CNumberButton::clicked, this, &CLayoutToolbarDlg::slotOnConfMngtClicked);
    connect(m_pBtnContentDrawing, &CLayoutToolBarButton::clicked, this,
            &CLayoutToolbarDlg::slotOnBtnContentDrawingClicked);
    connect(m_pBtnHangup, &QPushButton::clicked, this, &CLayoutToolbarDlg::slotOnBtnHangupClicked);
    connect(m_pBtnShare, &CLayoutToolBarButton::clicked, this, &CLayoutToolbarDlg::slotOnShareClicked);
    connect(m_pBtnInvite, &CLayoutToolBarButton::clicked, this, &CLayoutToolbarDlg::slotOnConfInviteClicked);
    connect(m_pBtnMore, &CLayoutToolBarButton::clicked, this, &CLayoutToolbarDlg::slotOnBtnMoreClicked);
    connect(m_pBtnVolume, &CLayoutToolBarButton::clicked, this, &CLayoutToolbarDlg::slotOnBtnVolumClicked);

    CChatDlg *chat = CChatPageBridge::chatDialog();
    // The chat dialog can outlive this bar, as the destructor shows. UniqueConnection makes a
    // repeated connect fail instead of delivering each signal twice.
    connect(chat, &CChatDlg::signal_outlayout, this, &CLayoutToolbarDlg::slotPopChatWindow, Qt::UniqueConnection);
    connect(chat, &CChatDlg::signal_unreadMessageInfo, this, &CLayoutToolbarDlg::slot_unreadMessageInfo,
            Qt::UniqueConnection);
    connect(chat, &CChatDlg::signal_setChatButtonVisible, this, &CLayoutToolbarDlg::slot_setChatButtonVisible,
            Qt::UniqueConnection);

    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CLayoutToolbarDlg::slotOnLanguageChanged);

    connect(m_pMeeting, &CMeetingModel::sigMicMuted, this, &CLayoutToolbarDlg::slotOnMicMutedShow);
    connect(m_pMeeting, &CMeetingModel::sigCameraMuted, this, &CLayoutToolbarDlg::slotOnVideoMutedShow);
    connect(m_pMeeting, &CMeetingModel::sigParticipants, this, &CLayoutToolbarDlg::slotOnParticipant);
    connect(m_pMeeting, &CMeetingModel::sigParticipantsOnHold, this, &CLayoutToolbarDlg::slotOnParticipantHold);
    connect(m_pMeeting, &CMeetingModel::sigVoteInvitation, this, &CLayoutToolbarDlg::slotOnVoteInvitation);
    connect(m_pMeeting, &CMeetingModel::sigVolume, this, &CLayoutToolbarDlg::slotVolume);
    connect(m_pMeeting, &CMeetingModel::sigDeviceAdded, this, &CLayoutToolbarDlg::slotOnDeviceAdded);
    connect(m_pMeeting, &CMeetingModel::sigDeviceRemoved, this, &CLayoutToolbarDlg::slotOnDeviceRemoved);
}

// The paired texts name what a click would do, not the current state: with the microphone on, the
// button reads "Mute". Buttons that cannot be checked pass an empty second text.
void CLayoutToolbarDlg::retranslateTexts()
{
    m_pBtnEnableMic->setTexts(tr("Unmute"), tr("Mute"));
    m_pBtnEnableCamera->setTexts(tr("Enable Video"), tr("Stop Video"));
    m_pBtnShare->setTexts(tr("Share"), QString());
    m_pBtnInvite->setTexts(tr("Invite"), QString());
    m_pBtnContentDrawing->setTexts(tr("Enable Drawing"), tr("Stop Drawing"));
    m_pBtnSwitchLayout->setTexts(tr("Layout"), QString());
    m_pBtnVolume->setTexts(tr("Volume"), tr("Volume"));
    m_pBtnMore->setTexts(tr("More"), QString());
}

// The hang-up button is a plain QPushButton without setTexts, so its label is renewed separately
// from the others.
void CLayoutToolbarDlg::slotOnLanguageChanged()
{
    m_pBtnHangup->setText(tr("Hang Up"));
    retranslateTexts();
}

// Two-party calls have nobody to invite through a conference, so checkInviteStatus and showEvent
// use this to leave the invite tips alone.
bool CLayoutToolbarDlg::isPointToPointCall() const
{
    const int type = m_pCall->getCallType();
    return models::enums::isTwoPartyCall(type);
}

// ---------------------------------------------------------------------------
// Microphone and camera

void CLayoutToolbarDlg::refreshEnableMicBtnStatus(bool enabled)
{
    // Setting the button here does not send a request to the engine; it only shows a state already
    // known. The signal goes out even when the state has not changed.
    m_pBtnEnableMic->setChecked(enabled);
    emit sigIsLocalMicEnabled(enabled);
}

void CLayoutToolbarDlg::refreshEnableCameraBtnStatus(bool enabled) { m_pBtnEnableCamera->setChecked(enabled); }

bool CLayoutToolbarDlg::isMicButtonChecked() const { return m_pBtnEnableMic->isChecked(); }

// The button's checked state is taken as the wish, so callers must set it first. The request is
// followed by a read-back, and only a state that matches the wish is announced and prompted.
// Example: wanted is true but the microphone stays off, so state is false, the button returns to
// unchecked and no signal is sent.
void CLayoutToolbarDlg::slotOnBtnEnableMicClicked()
{
    const bool wanted = m_pBtnEnableMic->isChecked();
    qInfo() << "isChecked:" << wanted;
    CCallController *call = m_pCall;
    call->enableMic(wanted);
    const bool state = call->isMicEnabled();
    if (state == wanted) {
        refreshEnableMicBtnStatus(state);
        emit sigShowMicMutedPrompt(!state);
    } else {
        // The button follows the engine, not the wish.
        m_pBtnEnableMic->setChecked(state);
        qWarning() << "Failed to enableMic:" << wanted;
    }
}

// Same request and read-back as for the microphone, but without a prompt or a state signal, since
// the camera has neither here.
void CLayoutToolbarDlg::slotOnBtnEnableCameraClicked()
{
    const bool wanted = m_pBtnEnableCamera->isChecked();
    qInfo() << "isChecked:" << wanted;
    CCallController *call = m_pCall;
    call->enableCamera(wanted);
    const bool state = call->isCameraEnabled();
    if (state == wanted) {
        refreshEnableCameraBtnStatus(state);
    } else {
        m_pBtnEnableCamera->setChecked(state);
        qWarning() << "Failed to enableCamera:" << wanted;
    }
}

// Presets the button because the click slot reads the wish from it. If the microphone is already
// off, the request and the muted prompt are still issued.
void CLayoutToolbarDlg::muteAudio()
{
    m_pBtnEnableMic->setChecked(false);
    slotOnBtnEnableMicClicked();
}

void CLayoutToolbarDlg::UnmuteAudio()
{
    m_pBtnEnableMic->setChecked(true);
    slotOnBtnEnableMicClicked();
}

// Takes the state from the controller rather than from the button and passes it on through
// sigIsLocalMicEnabled, so listeners are brought up to date as well.
void CLayoutToolbarDlg::checkMicStatus()
{
    const bool enabled = m_pCall->isMicEnabled();
    qInfo() << "bEnabled:" << enabled;
    refreshEnableMicBtnStatus(enabled);
}

void CLayoutToolbarDlg::checkCameraStatus()
{
    const bool enabled = m_pCall->isCameraEnabled();
    qInfo() << "bEnabled:" << enabled;
    refreshEnableCameraBtnStatus(enabled);
}

void CLayoutToolbarDlg::refreshMicAndCameraButtons()
{
    checkMicStatus();
    checkCameraStatus();
}

void CLayoutToolbarDlg::slotOnMicMutedShow(bool mic_muted)
{
    // Must be read before checkMicStatus overwrites it, because it tells whether the change is
    // news. Button on and mic_muted true: the prompt is shown. After a local click the button is
    // already off, so the same report compares true with true and does not prompt a second time.
    const bool shownOn = m_pBtnEnableMic->isChecked();
    qInfo() << "mic_muted:" << mic_muted << ", micButtonEnabled:" << shownOn;
    checkMicStatus();
    if (mic_muted != !shownOn)
        emit sigShowMicMutedPrompt(mic_muted);
}

// The reported value is ignored; the controller is asked for the actual camera state.
void CLayoutToolbarDlg::slotOnVideoMutedShow(int) { checkCameraStatus(); }

void CLayoutToolbarDlg::slotVolume(kx::engine::KX_DEVICE_TYPE type, kx::engine::KXVolume vol)
{
    // Volume reports for other device types are dropped, so a muted microphone cannot flip the
    // speaker button.
    if (type == kx::engine::KX_DEVICE_SPEAKER)
        m_pBtnVolume->setChecked(vol.mute != 0);
}

void CLayoutToolbarDlg::slotOnParticipant(int n) { m_pBtnConfMngt->setParticipantNumber(QString::number(n)); }

// Zero still updates the number, but only a positive count brings the bar into view, so that
// waiting participants are noticed.
void CLayoutToolbarDlg::slotOnParticipantHold(int n)
{
    m_pBtnConfMngt->setHoldNumber(QString::number(n));
    if (n > 0)
        emit sigShowToolBar();
}

// ---------------------------------------------------------------------------
// Call status and host information

void CLayoutToolbarDlg::slotOnCallStatusChanged(models::enums::CallStatus status)
{
    qInfo() << "callStatus" << status;
    using namespace models::enums;
    // These two are pauses within a call: buttons, open windows and unread counts must survive
    // them, so they leave before the cleanup below.
    if (status == OnHold || status == Transferring) {
        qInfo() << "done";
        return;
    }
    const bool customer = customerToolbar();
    if (status == Connected) {
        setShowPromptFlag(true);
        checkMicStatus();
        checkCameraStatus();
        // m_bAudioMode is part of the test so that another Connected status during an audio-only
        // call does not bring the video buttons back.
        const bool camera = !customer && features(m_pLogin).cameraEnabled && !m_bAudioMode;
        m_pBtnEnableCamera->setVisible(camera);
        m_pBtnSelectCameraUp->setVisible(camera);
        m_pBtnShare->setVisible(!customer && features(m_pLogin).screenShareEnabled && !m_bAudioMode);
        m_pBtnConfMngt->setVisible(!customer && features(m_pLogin).confManagementWeb);
    } else {
        // Reached for every status except Connected, OnHold and Transferring, so it must also work
        // when no meeting window was ever opened.
        closeMeetingWindows();
        m_bShowChatItem = false;
        m_iUnreadMessageCount = 0;
        m_bShowSubConf = false;
        m_pBtnMore->setUnreadCount(0);
        m_pBtnInvite->hide();
        if (customer) {
            m_pBtnContentDrawing->setChecked(false);
            m_pBtnContentDrawing->hide();
            if (m_pDrawingToolbarDlg) {
                m_pDrawingToolbarDlg->hide();
                m_pDrawingToolbarDlg->resetDrawingTools();
            }
        }
        // Cleared so that the next Connected status judges camera and share by the feature flags
        // again.
        m_bAudioMode = false;
    }
    qInfo() << "done";
}

// Closes whatever meeting windows exist; absent ones are skipped, so it can be called repeatedly.
void CLayoutToolbarDlg::closeMeetingWindows()
{
    // The casts give the list one element type, since the members are held under their own dialog
    // classes.
    for (CConfWebDlgBase *dlg : {static_cast<CConfWebDlgBase *>(m_pConfMngtDlg),
                                 static_cast<CConfWebDlgBase *>(m_pConfInviteDlg),
                                 static_cast<CConfWebDlgBase *>(m_pConfGroupingDlg)}) {
        if (dlg) {
            // The page is released even if the dialog is hidden, because a hidden dialog can still
            // hold one.
            dlg->releaseWebPage();
            if (dlg->isVisible())
                dlg->hide();
        }
    }
    if (m_pVoteWidget)
        m_pVoteWidget->close();
    if (m_pSelectShareContentForm) {
        static_cast<QWidget *>(m_pSelectShareContentForm)->close(); // the form names a button "close"
        // Dropping the pointer keeps a later call from closing the same form again.
        m_pSelectShareContentForm = nullptr;
    }
    if (m_pHangupAlertDlg)
        destroyHangupAlertDlg();
}

void CLayoutToolbarDlg::slotHosterInfo(kx::engine::KXHosterInfo info)
{
    qInfo() << "confId:" << QString::fromStdString(info.confId) << ", isHoster:" << info.isHoster;
    // An id that is empty or only blanks carries no usable host information, so the host-dependent
    // items keep their state. The page refresh below runs either way.
    if (!QString::fromStdString(info.confId).trimmed().isEmpty()) {
        if (!customerToolbar())
            checkSubConfStatus(info.isHoster);
        checkInviteStatus(info.isHoster);
    }
    // A change of host can change what the open meeting pages offer.
    for (CConfWebDlgBase *dlg : {static_cast<CConfWebDlgBase *>(m_pConfGroupingDlg),
                                 static_cast<CConfWebDlgBase *>(m_pConfMngtDlg),
                                 static_cast<CConfWebDlgBase *>(m_pConfInviteDlg)}) {
        if (dlg && dlg->isVisible())
            dlg->refreshWebPage();
    }
}

// Only stores whether the item may be offered: the login must have grouping enabled and the user
// must be host. Call-status cleanup resets it.
void CLayoutToolbarDlg::checkSubConfStatus(bool isHoster)
{
    m_bShowSubConf = features(m_pLogin).enabledGrouping && isHoster;
    qInfo() << "bVisible:" << m_bShowSubConf << ", ishost:" << isHoster;
}

// Shows or hides the invite button and its tips together. For the customer toolbar and for
// two-party calls it returns early and leaves both as they are.
void CLayoutToolbarDlg::checkInviteStatus(bool isHoster)
{
    if (customerToolbar())
        return;
    if (isPointToPointCall()) {
        qInfo() << "do not show invite tips for call type:" << m_pCall->getCallType();
        return;
    }
    if (features(m_pLogin).inviteInConference && isHoster) {
        m_pBtnInvite->show();
        emit sigShowToolBar();
        // Tips already on screen are not started again when host information is repeated; their
        // position is still renewed afterwards.
        if (!m_pInviteTipsWidget->isVisible()) {
            m_pInviteTipsWidget->showTips(true);
            m_pInviteTipsWidget->updateQss(m_scale);
        }
        updateInviteTipsPosition();
    } else {
        m_pBtnInvite->hide();
        m_pInviteTipsWidget->hide();
    }
}

// ---------------------------------------------------------------------------
// Layout, audio-only mode, More, PIP

void CLayoutToolbarDlg::onLayoutModeChanged(models::enums::LayoutModeType layoutMode)
{
    qInfo() << "m_layoutMode:" << m_layoutMode << ", layoutMode:" << layoutMode;
    // The mode is stored even when no image exists for it; the button then keeps its previous
    // icon.
    m_layoutMode = layoutMode;
    const QString file = incallrules::layoutModeImage(layoutMode);
    if (!file.isEmpty())
        m_pBtnSwitchLayout->setImageStyleSheets(QStringLiteral("image: url(%1)").arg(file), QString());
}

void CLayoutToolbarDlg::slotOnBtnSwitchLayoutClicked()
{
    qInfo() << "m_layoutMode:" << m_layoutMode;
    // A negative result means there is no mode to switch to, and nothing is sent. The click itself
    // does not change m_layoutMode; that happens when onLayoutModeChanged is called with the new
    // mode.
    const int next = incallrules::nextLayoutMode(
        m_layoutMode, helpers::CAppConfigUtils::getInstance()->getBalanceMode4PeoplePlusContent());
    if (next >= 0)
        emit sigChangeLayoutMode(static_cast<models::enums::LayoutModeType>(next));
}

// The flag is kept besides hiding the buttons because slotOnCallStatusChanged needs it later.
// Leaving audio mode shows only what the feature flags allow, and with the customer toolbar it
// restores nothing.
void CLayoutToolbarDlg::setAudioMode(bool on)
{
    qInfo() << "on:" << on;
    m_bAudioMode = on;
    if (on) {
        m_pBtnEnableCamera->hide();
        m_pBtnSwitchLayout->hide();
        m_pBtnSelectCameraUp->hide();
        m_pBtnShare->hide();
    } else if (!customerToolbar()) {
        m_pBtnEnableCamera->setVisible(features(m_pLogin).cameraEnabled);
        m_pBtnSelectCameraUp->setVisible(features(m_pLogin).cameraEnabled);
        m_pBtnShare->setVisible(features(m_pLogin).screenShareEnabled);
        m_pBtnSwitchLayout->show();
    }
    updateInviteTipsPosition();
}

void CLayoutToolbarDlg::updateMoreModeVisibility(bool isRemoteMuted)
{
    // Stored before the customer check so that the overload without an argument can repeat the
    // update with the last known value.
    m_bIsRemoteMuted = isRemoteMuted;
    if (customerToolbar()) {
        if (m_pBtnMore->isVisible())
            m_pBtnMore->hide();
        return;
    }
    m_bShowAudioMode = features(m_pLogin).switchingToAudioConference;
    m_bShowChangeDisplayName = features(m_pLogin).sitenameIsChangeable;
    qInfo() << "showAudioMode" << m_bShowAudioMode << ", modeType"
            << (m_pMeeting->engineReady() ? m_pMeeting->videoActive() : -1)
            << ", showChangeDisplayName" << m_bShowChangeDisplayName << ", isRemoteMuted" << m_bIsRemoteMuted;
    // One reason is enough. With both feature flags off, a remote mute shows the button and its
    // end hides it again.
    m_pBtnMore->setVisible(m_bShowAudioMode || m_bShowChangeDisplayName || m_bIsRemoteMuted);
    updateInviteTipsPosition();
}

void CLayoutToolbarDlg::updateMoreModeVisibility() { updateMoreModeVisibility(m_bIsRemoteMuted); }

// Decides whether the picture item may be offered. In audio-only mode a request to show it is
// refused and the old value stays, while false is accepted; without the camera feature the result
// is false whatever was asked.
void CLayoutToolbarDlg::updateShowPicture(bool show)
{
    qInfo() << "show:" << show;
    if (show && m_layoutMode == models::enums::AUDIO_ONLY_MODE) {
        qWarning() << "m_layoutMode is AUDIO_ONLY_MODE and can not show button ShowPicture";
        return;
    }
    if (features(m_pLogin).cameraEnabled) {
        m_bShowPicture = show;
    } else {
        qInfo() << "hide show floating dialog button for featureSupport.cameraEnabled";
        m_bShowPicture = false;
    }
}

// The flag runs opposite to the picture: once the picture is hidden there is something to show, so
// hiding passes true and showing passes false.
void CLayoutToolbarDlg::slotHidePicture() { updateShowPicture(true); }
void CLayoutToolbarDlg::slotShowPicture() { updateShowPicture(false); }

void CLayoutToolbarDlg::slot_setChatButtonVisible(bool visible)
{
    m_bShowChatItem = visible;
    updateInviteTipsPosition();
}

void CLayoutToolbarDlg::slotOnSettingClose() { show(); }

// ---------------------------------------------------------------------------
// Drawing (customer toolbar) and content stream

void CLayoutToolbarDlg::slotOnBtnContentDrawingClicked()
{
    const bool on = m_pBtnContentDrawing->isChecked();
    qInfo() << "isChecked:" << on;
    // The annotation undo type follows DisableTime once the messaging bridge
    // offers it; until then the whiteboard engine keeps its own.
    m_pBtnContentDrawing->setChecked(on);
    emit sigEnableContentDrawing(on);
    if (on) {
        // Created at the first use and kept, so later clicks only show or hide it.
        if (!m_pDrawingToolbarDlg) {
            m_pDrawingToolbarDlg = new CLayoutDrawingToolbarDlg(nullptr);
            // The window flags make it a separate window although the bar is its parent. As an
            // ordinary child it would be clipped to the bar's 64-high area; as it is, the bar
            // still deletes it.
            m_pDrawingToolbarDlg->setParent(this, Qt::SplashScreen | Qt::FramelessWindowHint);
            m_pDrawingToolbarDlg->applyScale(m_scale);
            connect(m_pDrawingToolbarDlg, &CLayoutDrawingToolbarDlg::sigPenMode, this, &CLayoutToolbarDlg::sigPenMode);
            connect(m_pDrawingToolbarDlg, &CLayoutDrawingToolbarDlg::sigShapeMode, this,
                    &CLayoutToolbarDlg::sigShapeMode);
            connect(m_pDrawingToolbarDlg, &CLayoutDrawingToolbarDlg::sigErase, this, &CLayoutToolbarDlg::sigErase);
            // Done after the connects, so that any tool choice the reset announces can be passed
            // on.
            m_pDrawingToolbarDlg->resetDrawingTools();
        }
        // Shown before it is placed because the placement uses its width and height.
        m_pDrawingToolbarDlg->show();
        placeDrawingToolbar();
    } else if (m_pDrawingToolbarDlg) {
        m_pDrawingToolbarDlg->hide();
    }
}

CLayoutDrawingToolbarDlg *CLayoutToolbarDlg::drawingToolbar() const { return m_pDrawingToolbarDlg; }

// Centres the drawing toolbar on the bar, with its bottom 10 above the drawing button. For a bar
// at (100, 900) that is 1233 wide, a button at y 4 and a toolbar of 433 x 60, x is 100 + 800 / 2 =
// 500 and y is 900 + 4 - 60 - 10 = 834.
void CLayoutToolbarDlg::placeDrawingToolbar()
{
    if (!m_pDrawingToolbarDlg)
        return;
    const QRect bar = geometry();
    m_pDrawingToolbarDlg->move(bar.x() + (bar.width() - m_pDrawingToolbarDlg->width()) / 2,
                               bar.y() + m_pBtnContentDrawing->geometry().y() - m_pDrawingToolbarDlg->height() - 10);
}

void CLayoutToolbarDlg::slotOnContentStreamStatusChanged(models::structs::CContentStreamInfo info)
{
    qInfo() << "callStatus:" << info.status;
    // Sharing is informed only by a bar that runs the manager windows; the drawing part below
    // depends on the customer toolbar alone.
    if (m_bRunsManagerWindows && m_pLocalSharing)
        m_pLocalSharing->onContentStreamStatusChanged(info);
    if (!customerToolbar())
        return;
    if (info.status == models::enums::ReceivingContent) {
        m_pBtnContentDrawing->show();
        logMainButtonPlaces();
    } else {
        // Drawing needs received content, so any other status takes the button away and hides its
        // toolbar directly, without going through the click slot.
        m_pBtnContentDrawing->setChecked(false);
        m_pBtnContentDrawing->hide();
        if (m_pDrawingToolbarDlg)
            m_pDrawingToolbarDlg->hide();
    }
    updateInviteTipsPosition();
}

// ---------------------------------------------------------------------------
// Scaling and visibility

void CLayoutToolbarDlg::applyScale(double scale)
{
    // From here on onScreenChanged restores the owner's scale instead of using the screen's.
    m_bScaleFromOwner = true;
    m_bFirstShow = false;
    // Zero or a negative scale falls back to 1.0, which keeps the heights below from collapsing.
    m_scale = m_dOwnerScale = scale > 0 ? scale : 1.0;
    // Uses the design size from buildUi, not the current size, so that repeated calls do not scale
    // an already scaled bar.
    m_widgetScale.init(1233, 64, this);
    setStyleSheet(QString());
    setScaledStyle(QString::fromLatin1(kQss));
    m_widgetScale.rescaleChildren(m_scale, this, false);
    // Minimum and maximum are set alike because the height is fixed, and the fraction is cut off:
    // a scale of 1.3 gives 83.2 and so 83.
    setMinimumHeight(int(64 * m_scale));
    setMaximumHeight(int(64 * m_scale));
    for (CLayoutToolBarButton *b : {m_pBtnEnableMic, m_pBtnEnableCamera, m_pBtnShare, m_pBtnInvite,
                                    m_pBtnSwitchLayout, m_pBtnVolume, m_pBtnMore, m_pBtnContentDrawing})
        b->updateScale(m_scale);
    m_pBtnConfMngt->updateScale(m_scale);
    // Passing the current mode changes nothing but sets the icon again after the restyling.
    onLayoutModeChanged(m_layoutMode);
    m_pInviteTipsWidget->updateQss(m_scale);
    m_pMessageArrowWidget->updateQss(m_scale);
}

void CLayoutToolbarDlg::onScreenChanged()
{
    qInfo() << "m_scale:" << m_scale;
    // A bar placed inside its manager keeps the manager's scale.
    if (m_bScaleFromOwner) {
        // m_scale may hold the screen's value by now, so it is put back. Styles and sizes already
        // match the owner's scale and need no work.
        m_scale = m_dOwnerScale;
        return;
    }
    setStyleSheet(QString());
    setScaledStyle(QString::fromLatin1(kQss));
    m_widgetScale.rescale(m_scale, this);
    // Restyling is followed by a fresh look at the devices, so the two buttons match the real
    // state when the bar is shown again.
    refreshMicAndCameraButtons();
    for (CLayoutToolBarButton *b : {m_pBtnEnableMic, m_pBtnEnableCamera, m_pBtnShare, m_pBtnInvite,
                                    m_pBtnSwitchLayout, m_pBtnVolume, m_pBtnMore, m_pBtnContentDrawing})
        b->updateScale(m_scale);
    m_pBtnConfMngt->updateScale(m_scale);
    onLayoutModeChanged(m_layoutMode);
    m_pInviteTipsWidget->updateQss(m_scale);
    m_pMessageArrowWidget->updateQss(m_scale);
    // The manager shows it again.
    hide();
}

// Gives the scale helper the size the bar has when it appears, as moveEvent does after each move.
// Invite tips may return here because hideEvent took them away.
void CLayoutToolbarDlg::showEvent(QShowEvent *event)
{
    qInfo() << "isVisible:" << isVisible();
    m_widgetScale.init(width(), height(), this);
    if (isPointToPointCall())
        qInfo() << "do not show invite tips for call type:" << m_pCall->getCallType();
    else
        m_pInviteTipsWidget->showTips(false);
    CBaseScaleDlg::showEvent(event);
    logMainButtonPlaces();
}

// Called whenever the bar is shown or moved and when the drawing button appears, since those
// change where the buttons are.
void CLayoutToolbarDlg::logMainButtonPlaces()
{
    logButtonPlacesLater(this, {{"share", m_pBtnShare},
                                {"more", m_pBtnMore},
                                {"hangup", m_pBtnHangup},
                                {"microphone menu", m_pBtnSelectMicUp},
                                {"drawing", m_pBtnContentDrawing},
                                {"camera", m_pBtnEnableCamera},
                                {"layout", m_pBtnSwitchLayout}});
}

// The drawing toolbar is a window of its own and does not follow the bar, so it is moved along
// here. A hidden one is skipped because the click slot places it when it is shown.
void CLayoutToolbarDlg::moveEvent(QMoveEvent *event)
{
    if (m_pDrawingToolbarDlg && m_pDrawingToolbarDlg->isVisible())
        placeDrawingToolbar();
    updateInviteTipsPosition();
    m_widgetScale.init(width(), height(), this);
    CBaseScaleDlg::moveEvent(event);
    logMainButtonPlaces();
}

// Takes the arrow and the tips away together with the bar, so that neither stays behind pointing
// at a button that is gone.
void CLayoutToolbarDlg::hideEvent(QHideEvent *event)
{
    qInfo() << "isVisible:" << isVisible();
    m_pMessageArrowWidget->hide();
    m_pInviteTipsWidget->hide();
    CBaseScaleDlg::hideEvent(event);
}

} // namespace kx_app::views
