#include "views/whiteboard/whiteboardtopwidget.h"

#include "app/linguist.h"
#include "engine/kxsdkmanager.h"
#include "models/callcontroller.h"
#include "views/share/overlay/sharenumberbutton.h"
#include "views/share/overlay/sharepopups.h"
#include "views/share/sharetoolbutton.h"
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
using models::CKXSdkManager;

namespace {
QString img(const char *folder, const char *name)
{
    return QStringLiteral("image: url(:/resources/images/share/%1/%2)").arg(QLatin1String(folder), QLatin1String(name));
}
const char kRowDark[] = "#horizontalBtn{background-color: #1c1e20;}";
const char kRowClear[] = "#horizontalBtn{background: transparent;}";
} // namespace

WhiteBoardTopWidget::WhiteBoardTopWidget(QWidget *parent) : CBaseScaleWgt(parent)
{
    setParent(nullptr);
    setupForm();
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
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
    auto gap = [row] { row->addItem(new QSpacerItem(8, 20, QSizePolicy::Fixed, QSizePolicy::Minimum)); };
    auto tool = [this, row](const char *name, bool growing) {
        auto *b = new CShareToolButton(m_bg);
        b->setObjectName(QLatin1String(name));
        if (growing) {
            b->setMinimumSize(56, 56);
            b->setFixedHeight(56);
        } else {
            b->setFixedSize(56, 56);
        }
        row->addWidget(b);
        return b;
    };
    auto arrow = [this, row](const char *name) {
        auto *b = new QPushButton(m_bg);
        b->setObjectName(QLatin1String(name));
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedSize(24, 56);
        row->addWidget(b);
        return b;
    };
    m_muteBtn = tool("m_muteBtn", false);
    m_pBtnSelectMicUp = arrow("m_pBtnSelectMicUp");
    gap();
    m_cameraBtn = tool("m_cameraBtn", true);
    m_pBtnSelectCameraUp = arrow("m_pBtnSelectCameraUp");
    gap();
    m_managerBtn = new CShareNumberButton(m_bg);
    m_managerBtn->setObjectName(QStringLiteral("m_managerBtn"));
    m_managerBtn->setMinimumSize(56, 56);
    m_managerBtn->setFixedHeight(56);
    row->addWidget(m_managerBtn);
    gap();
    m_pBtnVolume = tool("m_pBtnVolume", false);
    gap();
    m_drawBtn = tool("m_drawBtn", false);
    gap();
    m_closeBtn = tool("m_closeBtn", false);
    widget_ShowPic = new QWidget(m_bg);
    widget_ShowPic->setObjectName(QStringLiteral("widget_ShowPic"));
    auto *sp = new QHBoxLayout(widget_ShowPic);
    sp->setSpacing(16);
    sp->setContentsMargins(16, 0, 0, 0);
    line = new QFrame(widget_ShowPic);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedSize(1, 32);
    sp->addWidget(line);
    m_pBtnShowPic = new QToolButton(widget_ShowPic);
    m_pBtnShowPic->setObjectName(QStringLiteral("m_pBtnShowPic"));
    m_pBtnShowPic->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_pBtnShowPic->setCursor(Qt::PointingHandCursor);
    m_pBtnShowPic->setFixedSize(104, 32);
    sp->addWidget(m_pBtnShowPic);
    row->addWidget(widget_ShowPic);
    prop->addWidget(m_bg);
}

void WhiteBoardTopWidget::initWidget()
{
    for (CShareToolButton *b : {m_muteBtn, m_cameraBtn, m_pBtnVolume})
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
    m_titleTimer->setInterval(5000);
    connect(m_titleTimer, &QTimer::timeout, this, &WhiteBoardTopWidget::slot_titleTimeOut);
    PropertyWidget->installEventFilter(this);

    connect(m_muteBtn, &CShareToolButton::clicked, this, &WhiteBoardTopWidget::slotSwitchMic);
    connect(m_cameraBtn, &CShareToolButton::clicked, this, &WhiteBoardTopWidget::slotSwitchCamera);
    connect(m_managerBtn, &CShareNumberButton::clicked, this, &WhiteBoardTopWidget::slotClickedManagerButton);
    connect(m_drawBtn, &CShareToolButton::clicked, this, &WhiteBoardTopWidget::slotShowPaintWindow);
    connect(m_closeBtn, &CShareToolButton::clicked, this, &WhiteBoardTopWidget::slotStopShare);
    connect(m_pBtnShowPic, &QToolButton::clicked, this, &WhiteBoardTopWidget::slotOnBtnShowPicture);
    connect(m_pBtnSelectMicUp, &QPushButton::clicked, this, &WhiteBoardTopWidget::slotOnBtnSelectMicClicked);
    connect(m_pBtnSelectCameraUp, &QPushButton::clicked, this, &WhiteBoardTopWidget::slotOnBtnSelectCameraClicked);
    connect(m_pBtnVolume, &CShareToolButton::clicked, this, &WhiteBoardTopWidget::slotOnBtnVolumClicked);
    connect(m_shareBtnView, &Button_share_wb::mySignal, this, &WhiteBoardTopWidget::slotEntershareBtn);

    CKXSdkManager *sdk = CKXSdkManager::m_pInstance.operator->();
    connect(sdk, &CKXSdkManager::eventVolume, this, &WhiteBoardTopWidget::slotVolume);
    connect(sdk, &CKXSdkManager::eventParticipant, this, &WhiteBoardTopWidget::slotOnParticipant);
    connect(sdk, &CKXSdkManager::eventParticipantHold, this, &WhiteBoardTopWidget::slotOnParticipantHold);
    connect(sdk, &CKXSdkManager::eventMicMutedShow, this, &WhiteBoardTopWidget::slotOnMicMutedShow);
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &WhiteBoardTopWidget::slotOnLanguageChanged);
}

CShareToolButton *WhiteBoardTopWidget::toolButton(const QString &name) const
{
    return findChild<CShareToolButton *>(name);
}

void WhiteBoardTopWidget::retranslateToolBar()
{
    m_muteBtn->setTexts(tr("Unmute"), tr("Mute"));
    m_cameraBtn->setTexts(tr("Enable Video"), tr("Stop Video"));
    m_pBtnVolume->setTexts(tr("Volume"), tr("Volume"));
    m_drawBtn->setTexts(tr("Drawing"), QString());
    m_closeBtn->setTexts(tr("Stop"), QString());
    m_managerBtn->retranslate();
}

void WhiteBoardTopWidget::slotOnLanguageChanged()
{
    setWindowTitle(QStringLiteral("Form"));
    m_pBtnSelectMicUp->setText(QString());
    m_pBtnSelectCameraUp->setText(QString());
    m_pBtnShowPic->setText(tr("Show PIP"));
    retranslateToolBar();
}

void WhiteBoardTopWidget::applyHeightRule()
{
    setFixedHeight(m_bg->isHidden() ? int(m_barScale * 28) : int(m_barScale * 92));
}

void WhiteBoardTopWidget::showEvent(QShowEvent *event)
{
    m_shareBtnView->setShareText(QString::fromStdString(CKXSdkManager::m_pInstance->getDisplayName()));
    m_scaleHelper.init(width(), height(), this);
    CBaseScaleWgt::showEvent(event);
    slotEntershareBtn();
    // Shown again: the row stays for at least one period.
    m_titleTimer->start();
}

void WhiteBoardTopWidget::updateScale(double scale)
{
    m_barScale = scale > 0 ? scale : 1.0;
    m_scale = m_barScale;
    setStyleSheet(QString());
    setScaledStyle(QStringLiteral(":/resources/qss/share/white-board-top-widget.qss"));
    setFixedWidth(int(m_barScale * 900));
    applyHeightRule();
    m_scaleHelper.rescaleChildren(m_barScale, this, false);
    for (CShareToolButton *b : {m_drawBtn, m_muteBtn, m_closeBtn, m_cameraBtn, m_pBtnVolume})
        b->updateScale(m_barScale);
    m_managerBtn->updateScale(m_barScale);
    m_shareBtnView->updateScale(m_barScale);
    m_titleTimer->start();
}

void WhiteBoardTopWidget::slotEntershareBtn()
{
    if (m_bg->isHidden()) {
        m_bg->show();
        horizontalBtn->setStyleSheet(QLatin1String(kRowDark));
        m_titleTimer->start();
    }
    applyHeightRule();
}

void WhiteBoardTopWidget::slot_titleTimeOut()
{
    if (m_pointerOverBar || m_popupOpen) {
        if (m_bg->isHidden()) {
            m_bg->show();
            horizontalBtn->setStyleSheet(QLatin1String(kRowDark));
        }
    } else {
        m_bg->hide();
        horizontalBtn->setStyleSheet(QLatin1String(kRowClear));
        m_titleTimer->stop();
    }
    applyHeightRule();
}

bool WhiteBoardTopWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PropertyWidget) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            return true;
        case QEvent::Enter:
            m_pointerOverBar = true;
            return true;
        case QEvent::Leave:
            m_pointerOverBar = false;
            return true;
        default:
            break;
        }
    }
    if (event->type() == QEvent::WindowDeactivate &&
        (watched == m_pAudioSelectMenu || watched == m_pCamSelectMenu || watched == m_pVolumeControl)) {
        auto *popup = static_cast<QWidget *>(watched);
        if (popup->geometry().contains(QCursor::pos()))
            popup->activateWindow();
        else
            closePopup(watched);
        return true;
    }
    return CBaseScaleWgt::eventFilter(watched, event);
}

void WhiteBoardTopWidget::closePopup(QObject *popup)
{
    qInfo() << "Second menu closed:" << popup;
    m_popupOpen = false;
    if (popup == m_pAudioSelectMenu) {
        m_pAudioSelectMenu->close();
        m_pAudioSelectMenu = nullptr;
        qInfo() << "m_pAudioSelectMenu closed";
    } else if (popup == m_pCamSelectMenu) {
        m_pCamSelectMenu->close();
        m_pCamSelectMenu = nullptr;
        qInfo() << "m_pCamSelectMenu closed";
    } else if (popup == m_pVolumeControl) {
        m_pVolumeControl->close();
        m_pVolumeControl = nullptr;
        qInfo() << "m_pVolumeControl closed";
    }
}

void WhiteBoardTopWidget::placePopup(QWidget *popup, QWidget *button)
{
    const QPoint g = button->mapToGlobal(QPoint(0, 0));
    popup->move(g.x(), g.y() + button->height() + 10);
}

void WhiteBoardTopWidget::slotSwitchMic()
{
    qInfo() << "isChecked:" << m_muteBtn->isChecked();
    CCallController::getInstance()->enableMic(m_muteBtn->isChecked());
    refreshEnableMicBtnStatus();
}

void WhiteBoardTopWidget::slotSwitchCamera()
{
    qInfo() << "isChecked:" << m_cameraBtn->isChecked();
    CCallController::getInstance()->enableCamera(m_cameraBtn->isChecked());
    refreshEnableCameraBtnStatus();
}

void WhiteBoardTopWidget::refreshEnableMicBtnStatus()
{
    const bool enabled = CCallController::getInstance()->isMicEnabled();
    qInfo() << "refreshEnableMicBtnStatus" << "enabled:" << enabled;
    m_muteBtn->setChecked(enabled);
    emit sigRefreshStatus();
}

void WhiteBoardTopWidget::refreshEnableCameraBtnStatus()
{
    const bool enabled = CCallController::getInstance()->isCameraEnabled();
    qInfo() << "refreshEnableCameraBtnStatus" << "enabled:" << enabled;
    m_cameraBtn->setChecked(enabled);
    emit sigRefreshStatus();
}

void WhiteBoardTopWidget::slotOnMicMutedShow(bool mic_muted)
{
    qInfo() << "slotOnMicMutedShow" << mic_muted;
    refreshEnableMicBtnStatus();
}

void WhiteBoardTopWidget::muteAudio()
{
    qInfo() << "muteAudio";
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
    if (m_pAudioSelectMenu)
        return;
    const QSignalBlocker block(m_pBtnSelectMicUp);
    m_pAudioSelectMenu = new CShareDeviceMenu(CShareDeviceMenu::Audio, m_barScale, nullptr);
    m_pAudioSelectMenu->setParent(this, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_pAudioSelectMenu->installEventFilter(this);
    m_pAudioSelectMenu->refreshDevices();
    m_pAudioSelectMenu->show();
    placePopup(m_pAudioSelectMenu, m_pBtnSelectMicUp);
    connect(m_pAudioSelectMenu, &CShareDeviceMenu::sigShowAudioSetting, this,
            &WhiteBoardTopWidget::slotShowAudioSetting);
    m_popupOpen = true;
}

void WhiteBoardTopWidget::slotOnBtnSelectCameraClicked()
{
    qInfo() << "slotOnBtnSelectCameraClicked";
    if (m_pCamSelectMenu)
        return;
    const QSignalBlocker block(m_pBtnSelectCameraUp);
    m_pCamSelectMenu = new CShareDeviceMenu(CShareDeviceMenu::Video, m_barScale, nullptr);
    m_pCamSelectMenu->setParent(this, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_pCamSelectMenu->installEventFilter(this);
    m_pCamSelectMenu->refreshDevices();
    m_pCamSelectMenu->show();
    placePopup(m_pCamSelectMenu, m_pBtnSelectCameraUp);
    connect(m_pCamSelectMenu, &CShareDeviceMenu::sigShowVideoSetting, this, &WhiteBoardTopWidget::slotShowVideoSetting);
    connect(m_pCamSelectMenu, &CShareDeviceMenu::sigShowBackgroundSetting, this,
            &WhiteBoardTopWidget::slotShowBackgroundSetting);
    m_popupOpen = true;
}

void WhiteBoardTopWidget::slotShowAudioSetting()
{
    qInfo() << "slotShowAudioSetting";
    showSetting(true);
    if (m_pAudioSelectMenu) {
        m_pAudioSelectMenu->close();
        m_pAudioSelectMenu = nullptr;
    }
}

void WhiteBoardTopWidget::slotShowVideoSetting()
{
    qInfo() << "slotShowVideoSetting";
    showSetting(false);
    if (m_pCamSelectMenu) {
        m_pCamSelectMenu->close();
        m_pCamSelectMenu = nullptr;
    }
}

void WhiteBoardTopWidget::slotShowBackgroundSetting()
{
    qInfo() << "slotShowBackgroundSetting";
    showBackgroundSetting();
    if (m_pCamSelectMenu) {
        m_pCamSelectMenu->close();
        m_pCamSelectMenu = nullptr;
    }
}

void WhiteBoardTopWidget::showSetting(bool bIsAudioSetting)
{
    qInfo() << "showSetting" << bIsAudioSetting;
    emit sigShowSetting(bIsAudioSetting);
    m_popupOpen = false;
}

void WhiteBoardTopWidget::showBackgroundSetting()
{
    qInfo() << "showBackgroundSetting";
    emit sigShowBackgroundSetting();
    m_popupOpen = false;
}

void WhiteBoardTopWidget::slotOnBtnVolumClicked()
{
    qInfo() << "slotOnBtnVolumClicked";
    const kx::engine::KXVolume vol = CKXSdkManager::m_pInstance->getVolume(kx::engine::KX_DEVICE_SPEAKER);
    m_pBtnVolume->setChecked(vol.mute != 0);
    if (m_pVolumeControl)
        return;
    const QSignalBlocker block(m_pBtnVolume);
    m_pVolumeControl = new CShareVolumePopup(m_barScale, nullptr);
    m_pVolumeControl->setParent(this, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_pVolumeControl->installEventFilter(this);
    m_pVolumeControl->initVolume(vol.mute != 0, vol.volume);
    m_pVolumeControl->show();
    placePopup(m_pVolumeControl, m_pBtnVolume);
    m_popupOpen = true;
}

void WhiteBoardTopWidget::slotVolume(kx::engine::KX_DEVICE_TYPE type, kx::engine::KXVolume vol)
{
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
    m_managerBtn->setParticipantNumber(CCallController::getInstance()->getParticipantNumber());
}

void WhiteBoardTopWidget::refreshParticipantHoldNumber()
{
    m_managerBtn->setHoldNumber(CCallController::getInstance()->getParticipantHoldNumber());
}

} // namespace views
} // namespace kx_app
