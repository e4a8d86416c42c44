/*
 * Builds and runs the floating control bar shown while a whiteboard is sent. Clicks either go to
 * the call model through the CShareBarForm helpers or leave as signals for the owner to act on,
 * and reports from the meeting model come back in to update the buttons. A repeating timer, the
 * pointer flag and the popups' open state decide when the button row folds away and leaves the
 * name strip. Folding, unfolding and rescaling share one height rule.
 */
#include "views/whiteboard/whiteboardtopwidget.h"

#include "app/linguist.h"
#include "models/callcontroller.h"
#include "models/meetingmodel.h"
#include "views/common/layouttoolbarbutton.h"
#include "views/common/seethroughshape.h"
#include "views/panels/menus/menuaudiowidget.h"
#include "views/panels/menus/menuvideowidget.h"
#include "views/panels/overlay/numberbutton.h"
#include "views/panels/popups/controlvolumewidget.h"
#include "views/share/overlay/sharebarform.h"
#include "views/whiteboard/buttonsharewb.h"

#include <QCursor>
#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx_app {
namespace views {

using models::CCallController;
using models::CMeetingModel;

namespace {
QString img(const char *folder, const char *name)
{
    return CShareBarForm::image(folder, name);
}
} // namespace

WhiteBoardTopWidget::WhiteBoardTopWidget(CCallController *call, models::CMeetingModel *meeting, QWidget *parent)
    : CBaseScaleWgt(parent), m_pCall(call), m_pMeeting(meeting), m_popups(this, meeting)
{
    // The bar has to be a window of its own, so it is detached from the parent the base was given.
    // No parent will delete it then, and its owner has to.
    setParent(nullptr);
    setupForm();
    setAttribute(Qt::WA_TranslucentBackground);
    // The stay-on-top hint is also what WhiteBoardDlg::raiseFloatingParts looks for when it lifts
    // windows back over the board.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Without a compositor the see-through part around the name and the folded
    // button row would show black over the board: cut to what it paints.
    CSeeThroughShape::attach(this);
    // initWidget uses the buttons setupForm made, and the refreshes use them too, so this order
    // must hold. The status signals the refreshes emit here reach nobody, as no one can be
    // connected yet.
    initWidget();
    refreshEnableMicBtnStatus();
    refreshEnableCameraBtnStatus();
}

WhiteBoardTopWidget::~WhiteBoardTopWidget()
{
    m_titleTimer->stop();
}

void WhiteBoardTopWidget::setupForm()
{
    setObjectName(QStringLiteral("WhiteBoardTopWidget"));
    resize(957, 92);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // 92 is the sum of the two fixed rows below, 28 for the name strip and 64 for the buttons.
    // applyHeightRule works with the same 28 and 92, so a changed row height has to be changed
    // there too.
    setFixedHeight(92);
    auto *outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    PropertyWidget = new QWidget(this);
    PropertyWidget->setObjectName(QStringLiteral("PropertyWidget"));
    outer->addWidget(PropertyWidget);
    outer->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *prop = new QVBoxLayout(PropertyWidget);
    prop->setSpacing(0);
    prop->setContentsMargins(0, 0, 0, 0);
    horizontalBtn = new QFrame(PropertyWidget);
    horizontalBtn->setObjectName(QStringLiteral("horizontalBtn"));
    horizontalBtn->setFixedHeight(28);
    auto *hb = new QHBoxLayout(horizontalBtn);
    hb->setSpacing(0);
    hb->setContentsMargins(0, 0, 0, 0);
    hb->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_shareBtnView = new Button_share_wb(horizontalBtn);
    m_shareBtnView->setObjectName(QStringLiteral("m_shareBtnView"));
    hb->addWidget(m_shareBtnView);
    hb->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    prop->addWidget(horizontalBtn);
    m_bg = new QFrame(PropertyWidget);
    m_bg->setObjectName(QStringLiteral("m_bg"));
    m_bg->setFixedHeight(64);
    auto *row = new QHBoxLayout(m_bg);
    row->setSpacing(0);
    row->setContentsMargins(16, 0, 16, 0);
    CShareBarForm form(m_bg, row);
    m_muteBtn = form.tool("m_muteBtn", false);
    m_pBtnSelectMicUp = form.arrow("m_pBtnSelectMicUp");
    form.gap();
    m_cameraBtn = form.tool("m_cameraBtn", true);
    m_pBtnSelectCameraUp = form.arrow("m_pBtnSelectCameraUp");
    form.gap();
    m_managerBtn = form.manager("m_managerBtn");
    form.gap();
    m_pBtnVolume = form.tool("m_pBtnVolume", false);
    form.gap();
    m_drawBtn = form.tool("m_drawBtn", false);
    form.gap();
    m_closeBtn = form.tool("m_closeBtn", false);
    // The returned group is what later gets shown or hidden as a whole; the line and the button
    // inside it come back through the two pointers.
    widget_ShowPic = form.showPictureGroup(&line, &m_pBtnShowPic);
    prop->addWidget(m_bg);
}

void WhiteBoardTopWidget::initWidget()
{
    // Only these three carry a checked state, so they get two pictures and two texts. The drawing
    // and stop buttons have one state and pass an empty string for the second.
    for (CLayoutToolBarButton *b : {m_muteBtn, m_cameraBtn, m_pBtnVolume})
        b->setCheckable(true);
    m_muteBtn->setImageStyleSheets(img("layout-operationbar", "icon_mute.svg"),
                                   img("layout-operationbar", "icon_unmute.svg"));
    m_cameraBtn->setImageStyleSheets(img("layout-operationbar", "icon_suspend-camera.svg"),
                                     img("layout-operationbar", "icon_resume-camera.svg"));
    m_pBtnVolume->setImageStyleSheets(img("layout-operationbar", "icon_volume.svg"),
                                      img("layout-operationbar", "icon_volumeoff.svg"));
    m_drawBtn->setImageStyleSheets(img("ScreenDrawing", "icon_draw.svg"), QString());
    m_closeBtn->setImageStyleSheets(img("ScreenDrawing", "icon_stopshare.svg"), QString());
    retranslateToolBar();
    m_pBtnShowPic->setText(tr("Show PIP"));

    m_titleTimer = new QTimer(this);
    // The timer is not single-shot, and it is not started here: showEvent and updateScale start
    // it.
    m_titleTimer->setInterval(5000);
    connect(m_titleTimer, &QTimer::timeout, this, &WhiteBoardTopWidget::slot_titleTimeOut);
    // Events of this widget keep m_pointerOverBar up to date, see eventFilter.
    PropertyWidget->installEventFilter(this);

    connect(m_muteBtn, &CLayoutToolBarButton::clicked, this, &WhiteBoardTopWidget::slotSwitchMic);
    connect(m_cameraBtn, &CLayoutToolBarButton::clicked, this, &WhiteBoardTopWidget::slotSwitchCamera);
    connect(m_managerBtn, &CNumberButton::clicked, this, &WhiteBoardTopWidget::slotClickedManagerButton);
    connect(m_drawBtn, &CLayoutToolBarButton::clicked, this, &WhiteBoardTopWidget::slotShowPaintWindow);
    connect(m_closeBtn, &CLayoutToolBarButton::clicked, this, &WhiteBoardTopWidget::slotStopShare);
    connect(m_pBtnShowPic, &QToolButton::clicked, this, &WhiteBoardTopWidget::slotOnBtnShowPicture);
    connect(m_pBtnSelectMicUp, &QPushButton::clicked, this, &WhiteBoardTopWidget::slotOnBtnSelectMicClicked);
    connect(m_pBtnSelectCameraUp, &QPushButton::clicked, this, &WhiteBoardTopWidget::slotOnBtnSelectCameraClicked);
    connect(m_pBtnVolume, &CLayoutToolBarButton::clicked, this, &WhiteBoardTopWidget::slotOnBtnVolumClicked);
    connect(m_shareBtnView, &Button_share_wb::mySignal, this, &WhiteBoardTopWidget::slotEntershareBtn);

    connect(m_pMeeting, &CMeetingModel::sigVolume, this, &WhiteBoardTopWidget::slotVolume);
    connect(m_pMeeting, &CMeetingModel::sigParticipants, this, &WhiteBoardTopWidget::slotOnParticipant);
    connect(m_pMeeting, &CMeetingModel::sigParticipantsOnHold, this, &WhiteBoardTopWidget::slotOnParticipantHold);
    connect(m_pMeeting, &CMeetingModel::sigMicMuted, this, &WhiteBoardTopWidget::slotOnMicMutedShow);
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &WhiteBoardTopWidget::slotOnLanguageChanged);
}

CLayoutToolBarButton *WhiteBoardTopWidget::toolButton(const QString &name) const
{
    // Searches the children by object name and class, and gives null when no tool button has that
    // name.
    return findChild<CLayoutToolBarButton *>(name);
}

QWidget *WhiteBoardTopWidget::volumePopup() const { return m_popups.volume(); }
QWidget *WhiteBoardTopWidget::audioMenu() const { return m_popups.audioMenu(); }
QWidget *WhiteBoardTopWidget::cameraMenu() const { return m_popups.cameraMenu(); }

void WhiteBoardTopWidget::retranslateToolBar()
{
    m_muteBtn->setTexts(tr("Unmute"), tr("Mute"));
    m_cameraBtn->setTexts(tr("Enable Video"), tr("Stop Video"));
    m_pBtnVolume->setTexts(tr("Volume"), tr("Volume"));
    m_drawBtn->setTexts(tr("Drawing"), QString());
    m_closeBtn->setTexts(tr("Stop"), QString());
}

void WhiteBoardTopWidget::slotOnLanguageChanged()
{
    setWindowTitle(QStringLiteral("Form"));
    m_pBtnSelectMicUp->setText(QString());
    m_pBtnSelectCameraUp->setText(QString());
    // This text lies outside retranslateToolBar, so initWidget and this slot both set it; a
    // changed wording has to be changed in both.
    m_pBtnShowPic->setText(tr("Show PIP"));
    retranslateToolBar();
}

void WhiteBoardTopWidget::applyHeightRule()
{
    // isHidden tells whether the row was hidden on purpose, not whether it is on screen, so the
    // height comes out right even before the bar is shown. At scale 1.5 a folded bar is 42 high
    // and an unfolded one 138.
    setFixedHeight(m_bg->isHidden() ? int(m_barScale * 28) : int(m_barScale * 92));
}

void WhiteBoardTopWidget::showEvent(QShowEvent *event)
{
    // Read at each show, so a name that changed while the bar was hidden appears now.
    m_shareBtnView->setShareText(QString::fromStdString(m_pMeeting->displayName()));
    m_scaleHelper.init(width(), height(), this);
    CBaseScaleWgt::showEvent(event);
    slotEntershareBtn();
    // Shown again: the row stays for at least one period.
    m_titleTimer->start();
}

void WhiteBoardTopWidget::updateScale(double scale)
{
    // A factor of zero or less counts as 1; otherwise the fixed width below would become zero. At
    // 1.25 that width is 1125.
    m_barScale = scale > 0 ? scale : 1.0;
    m_scale = m_barScale;
    setScaledStyle(QStringLiteral(":/resources/qss/share/white-board-top-widget.qss"));
    setFixedWidth(int(m_barScale * 900));
    applyHeightRule();
    m_scaleHelper.rescaleChildren(m_barScale, this, false);
    for (CLayoutToolBarButton *b : {m_drawBtn, m_muteBtn, m_closeBtn, m_cameraBtn, m_pBtnVolume})
        b->updateScale(m_barScale);
    m_managerBtn->updateScale(m_barScale);
    m_shareBtnView->updateScale(m_barScale);
    // Starting a running timer begins its period again, so a rescaled bar gets a full 5 seconds
    // before the next check.
    m_titleTimer->start();
}

void WhiteBoardTopWidget::slotEntershareBtn()
{
    CShareBarForm::showRow(m_bg, horizontalBtn, m_titleTimer);
    // The rule reads whether the row is hidden, so it has to run after the helper has changed
    // that.
    applyHeightRule();
}

void WhiteBoardTopWidget::slot_titleTimeOut()
{
    // An open popup counts like a pointer over the bar. The pointer leaves the bar to use a menu,
    // and without this the row could fold while the user is still choosing.
    CShareBarForm::autoHideTick(m_bg, horizontalBtn, m_titleTimer, m_pointerOverBar || m_popups.isOpen());
    applyHeightRule();
}

bool WhiteBoardTopWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The bar looks at events of its own widget first, then the popups get their turn, and what
    // neither takes goes on to the base. Returning true ends the event's way to the watched
    // object.
    if (watched == PropertyWidget && CShareBarForm::filterBarEvent(event, &m_pointerOverBar))
        return true;
    if (m_popups.filter(watched, event))
        return true;
    return CBaseScaleWgt::eventFilter(watched, event);
}

void WhiteBoardTopWidget::slotSwitchMic()
{
    CShareBarForm::requestMic(m_pCall, m_muteBtn);
    // A click has already flipped the checkable button, so it is shown again from the call model.
    // A request that was not carried out then does not leave the button flipped.
    refreshEnableMicBtnStatus();
}

void WhiteBoardTopWidget::slotSwitchCamera()
{
    CShareBarForm::requestCamera(m_pCall, m_cameraBtn);
    refreshEnableCameraBtnStatus();
}

void WhiteBoardTopWidget::refreshEnableMicBtnStatus()
{
    CShareBarForm::showMicState(m_pCall, m_muteBtn);
    // Sent at every refresh, whether or not anything changed, and WhiteBoardDlg passes it on. A
    // handler that called this method again would loop.
    emit sigRefreshStatus();
}

void WhiteBoardTopWidget::refreshEnableCameraBtnStatus()
{
    CShareBarForm::showCameraState(m_pCall, m_cameraBtn);
    emit sigRefreshStatus();
}

void WhiteBoardTopWidget::slotOnMicMutedShow(bool mic_muted)
{
    qInfo() << "slotOnMicMutedShow" << mic_muted;
    // The reported flag is only logged; the state to show is read from the call model, the same
    // source a click uses.
    refreshEnableMicBtnStatus();
}

void WhiteBoardTopWidget::muteAudio()
{
    qInfo() << "muteAudio";
    // setChecked does not emit clicked, so the slot is called by hand afterwards. The button is
    // first put into the state a click would have left: unchecked to mute here, checked to unmute
    // in unmuteAudio.
    m_muteBtn->setChecked(false);
    slotSwitchMic();
}

void WhiteBoardTopWidget::unmuteAudio()
{
    qInfo() << "unmuteAudio";
    m_muteBtn->setChecked(true);
    slotSwitchMic();
}

void WhiteBoardTopWidget::slotClickedManagerButton()
{
    qInfo() << "slotClickedManagerButton";
    emit sigClickedManagerButton();
}

void WhiteBoardTopWidget::slotStopShare()
{
    qInfo() << "slotStopShare";
    emit sigClose();
}

void WhiteBoardTopWidget::slotShowPaintWindow()
{
    qInfo() << "slotShowPaintWindow";
    emit sigOpenWhiteBoardTool();
}

void WhiteBoardTopWidget::slotOnBtnShowPicture()
{
    emit sigOnShowPicture();
    widget_ShowPic->hide();
}

// The name speaks of the picture, not of the button: with the picture hidden, the group that
// offers to show it appears. slotShowPicture does the reverse.
void WhiteBoardTopWidget::slotHidePicture()
{
    qInfo() << "slotHidePicture";
    widget_ShowPic->show();
}

void WhiteBoardTopWidget::slotShowPicture()
{
    qInfo() << "slotShowPicture";
    widget_ShowPic->hide();
}

void WhiteBoardTopWidget::updateShowPicture(bool visible)
{
    widget_ShowPic->setVisible(visible);
}

void WhiteBoardTopWidget::slotOnBtnSelectMicClicked()
{
    qInfo() << "slotOnBtnSelectMicClicked";
    // A null result leaves no menu to connect, so the wiring depends on it.
    if (menuAudioWidget *menu = m_popups.openAudioMenu(m_barScale, m_pBtnSelectMicUp))
        connect(menu, &menuAudioWidget::sigShowAudioSetting, this, &WhiteBoardTopWidget::slotShowAudioSetting);
}

void WhiteBoardTopWidget::slotOnBtnSelectCameraClicked()
{
    qInfo() << "slotOnBtnSelectCameraClicked";
    if (menuVideoWidget *menu = m_popups.openCameraMenu(m_barScale, m_pBtnSelectCameraUp)) {
        connect(menu, &menuVideoWidget::sigShowVideoSetting, this, &WhiteBoardTopWidget::slotShowVideoSetting);
        connect(menu, &menuVideoWidget::sigShowBackgroundSetting, this,
                &WhiteBoardTopWidget::slotShowBackgroundSetting);
    }
}

void WhiteBoardTopWidget::slotShowAudioSetting()
{
    qInfo() << "slotShowAudioSetting";
    showSetting(true);
    m_popups.closeAudioMenu();
}

void WhiteBoardTopWidget::slotShowVideoSetting()
{
    qInfo() << "slotShowVideoSetting";
    showSetting(false);
    m_popups.closeCameraMenu();
}

void WhiteBoardTopWidget::slotShowBackgroundSetting()
{
    qInfo() << "slotShowBackgroundSetting";
    showBackgroundSetting();
    m_popups.closeCameraMenu();
}

void WhiteBoardTopWidget::showSetting(bool bIsAudioSetting)
{
    qInfo() << "showSetting" << bIsAudioSetting;
    emit sigShowSetting(bIsAudioSetting);
    // slot_titleTimeOut keeps the row unfolded while a popup counts as open, so the mark is
    // cleared once the user has gone on to the settings.
    m_popups.setOpen(false);
}

void WhiteBoardTopWidget::showBackgroundSetting()
{
    qInfo() << "showBackgroundSetting";
    emit sigShowBackgroundSetting();
    m_popups.setOpen(false);
}

void WhiteBoardTopWidget::slotOnBtnVolumClicked()
{
    qInfo() << "slotOnBtnVolumClicked";
    const kx::engine::KXVolume vol = m_pMeeting->volume(kx::engine::KX_DEVICE_SPEAKER);
    // The click itself flipped the button, so its state is set again from the speaker's mute flag
    // before the popup opens with the same reading.
    m_pBtnVolume->setChecked(vol.mute != 0);
    m_popups.openVolume(m_barScale, m_pBtnVolume, vol);
}

void WhiteBoardTopWidget::slotVolume(kx::engine::KX_DEVICE_TYPE type, kx::engine::KXVolume vol)
{
    // Reports for other devices, such as the microphone, do not touch this button.
    if (type == kx::engine::KX_DEVICE_SPEAKER)
        m_pBtnVolume->setChecked(vol.mute != 0);
}

void WhiteBoardTopWidget::slotOnParticipant(int number)
{
    m_managerBtn->setParticipantNumber(QString::number(number));
}

void WhiteBoardTopWidget::slotOnParticipantHold(int number)
{
    m_managerBtn->setHoldNumber(QString::number(number));
}

void WhiteBoardTopWidget::refreshParticipantNumber()
{
    // Asks the call model instead of waiting for a report. A bar that was just created has missed
    // the earlier reports, so WhiteBoardDlg calls this and the hold variant right after showing
    // it.
    m_managerBtn->setParticipantNumber(m_pCall->getParticipantNumber());
}

void WhiteBoardTopWidget::refreshParticipantHoldNumber()
{
    m_managerBtn->setHoldNumber(m_pCall->getParticipantHoldNumber());
}

} // namespace views
} // namespace kx_app
