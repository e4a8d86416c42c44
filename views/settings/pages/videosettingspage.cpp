/*
 * Builds the video tab in code and passes its choices on to the engine, the stored user
 * configuration and the call model. The constructor creates and connects the widgets; load() then
 * sets the options from the engine and the store, and slt_refreshVedioDevices() attaches the
 * preview and fills the camera list. The slots carry a change outwards, and those of the check
 * boxes also run when load() alters a box. m_renderType and m_videoDevices keep the last known
 * render type and camera list for the slots to test against.
 */
#include "views/settings/pages/videosettingspage.h"

#include "engine/kxsdkmanager.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "views/common/comboboxignorescroll.h"
#include "views/settings/model/mediasettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kx_app::views {

using helpers::CUserConfigUtils;
using models::CKXSdkManager;

namespace {
// The 130 by 30 size is the base that updateScale() multiplies, so the two have to change
// together. The parent owns the button.
QRadioButton *radio(QWidget *parent, const char *name, const QString &text)
{
    auto *r = new QRadioButton(text, parent);
    r->setObjectName(QLatin1String(name));
    r->setCursor(Qt::PointingHandCursor);
    r->setFixedSize(130, 30);
    return r;
}
} // namespace

// The page keeps call as a plain pointer and engine as a reference to the caller's own EngineRef,
// so both have to outlive the page. A temporary EngineRef would leave m_engine dangling.
CVideoSettingsPage::CVideoSettingsPage(int renderMode, QWidget *parent, models::CCallController *call,
                                       const settings::EngineRef &engine)
    : QWidget(parent)
    , m_pCall(call)
    , m_engine(engine)
    , m_nRenderMode(renderMode)
{
    setObjectName(QStringLiteral("tabSettingsVideo"));
    auto *scroll = new QScrollArea(this);
    // A resizable widget makes the column follow the viewport's width, which is why the horizontal
    // scroll bar can stay off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab moves between the options, not onto the page itself.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because scroll->setWidget() below takes ownership of it.
    m_pColumn = new QWidget;
    m_pColumn->setObjectName(QStringLiteral("videoWidget"));
    auto *column = new QVBoxLayout(m_pColumn);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);

    auto *cameraRow = new QHBoxLayout;
    m_pLblCamera = new QLabel(m_pColumn);
    m_pLblCamera->setObjectName(QStringLiteral("label_camera"));
    m_pLblCamera->setFixedSize(92, 32);
    m_pCbbCamera = new CComboBoxIgnoreScroll(m_pColumn);
    m_pCbbCamera->setObjectName(QStringLiteral("cbbCamera"));
    m_pCbbCamera->setFixedHeight(32);
    m_pCbbCamera->initListView();
    cameraRow->addWidget(m_pLblCamera);
    cameraRow->addWidget(m_pCbbCamera, 1);
    column->addLayout(cameraRow);

    m_pLblVideo = new QLabel(m_pColumn);
    m_pLblVideo->setObjectName(QStringLiteral("label_video"));
    m_pLblVideo->setFixedHeight(32);
    column->addWidget(m_pLblVideo);
    auto *wgtVideo = new QWidget(m_pColumn);
    wgtVideo->setObjectName(QStringLiteral("wgtvideo"));
    auto *videoLayout = new QHBoxLayout(wgtVideo);
    videoLayout->setContentsMargins(0, 0, 0, 0);
    // 544 by 306 is exactly 16:9. updateScale() starts from the same two numbers.
    m_pWgtVideoPreview = new QWidget(wgtVideo);
    m_pWgtVideoPreview->setObjectName(QStringLiteral("wgtVideoPreview"));
    m_pWgtVideoPreview->setFixedSize(544, 306);
    // The layout stays empty here and is handed out through previewLayout(), so that a widget
    // drawing the frames can be added. Without margins or spacing such a widget covers the whole
    // preview.
    m_pVlyVideoDisplay = new QVBoxLayout(m_pWgtVideoPreview);
    m_pVlyVideoDisplay->setObjectName(QStringLiteral("vlyVideoDisplay"));
    m_pVlyVideoDisplay->setContentsMargins(0, 0, 0, 0);
    m_pVlyVideoDisplay->setSpacing(0);
    videoLayout->addWidget(m_pWgtVideoPreview);
    videoLayout->addStretch();
    column->addWidget(wgtVideo);

    auto *renderPanel = new QWidget(m_pColumn);
    renderPanel->setObjectName(QStringLiteral("m_pWgtRenderTypePanel"));
    auto *renderLayout = new QVBoxLayout(renderPanel);
    renderLayout->setContentsMargins(0, 0, 0, 0);
    m_pLblRenderType = new QLabel(renderPanel);
    m_pLblRenderType->setObjectName(QStringLiteral("label_renderType"));
    renderLayout->addWidget(m_pLblRenderType);
    auto *renderRow = new QHBoxLayout;
    m_pRbAuto = radio(renderPanel, "prbtRenderAuto", QString());
    m_pRbD3d = radio(renderPanel, "prbtRenderD3d", QStringLiteral("D3D"));
    m_pRbGdi = radio(renderPanel, "prbtRenderGDI", QStringLiteral("GDI"));
    renderRow->addWidget(m_pRbAuto);
    renderRow->addWidget(m_pRbD3d);
    renderRow->addWidget(m_pRbGdi);
    renderRow->addStretch();
    renderLayout->addLayout(renderRow);
    column->addWidget(renderPanel);
    // The ids are the engine's render type values: load() looks a button up by getRenderType(),
    // and slotOnbuttonClicked() passes the id straight to setRenderType(). Renumbering them would
    // select another renderer.
    m_pRenderTypeGroup = new QButtonGroup(this);
    m_pRenderTypeGroup->addButton(m_pRbAuto, 0);
    m_pRenderTypeGroup->addButton(m_pRbD3d, 1);
    m_pRenderTypeGroup->addButton(m_pRbGdi, 2);

    auto *galleryPanel = new QWidget(m_pColumn);
    galleryPanel->setObjectName(QStringLiteral("m_pWgtMaxParticipantsPanel"));
    auto *galleryLayout = new QVBoxLayout(galleryPanel);
    galleryLayout->setContentsMargins(0, 0, 0, 0);
    m_pLblParticipants = new QLabel(galleryPanel);
    m_pLblParticipants->setObjectName(QStringLiteral("label_Participants"));
    galleryLayout->addWidget(m_pLblParticipants);
    auto *galleryRow = new QHBoxLayout;
    m_pRb9 = radio(galleryPanel, "m_pRdoBox9Participants", QStringLiteral("9"));
    m_pRb16 = radio(galleryPanel, "m_pRdoBox16Participants", QStringLiteral("16"));
    m_pRb25 = radio(galleryPanel, "m_pRdoBox25Participants", QStringLiteral("25"));
    galleryRow->addWidget(m_pRb9);
    galleryRow->addWidget(m_pRb16);
    galleryRow->addWidget(m_pRb25);
    galleryRow->addStretch();
    galleryLayout->addLayout(galleryRow);
    column->addWidget(galleryPanel);
    // Here each id is the participant count itself, which is stored and sent on unchanged. A new
    // choice needs its count as id and a place in the list in updateScale().
    m_pParticipantsGroup = new QButtonGroup(this);
    m_pParticipantsGroup->addButton(m_pRb9, 9);
    m_pParticipantsGroup->addButton(m_pRb16, 16);
    m_pParticipantsGroup->addButton(m_pRb25, 25);

    auto *frPanel = new QWidget(m_pColumn);
    frPanel->setObjectName(QStringLiteral("m_pWgtHightFrameRatePanel"));
    auto *frLayout = new QVBoxLayout(frPanel);
    frLayout->setContentsMargins(0, 0, 0, 0);
    m_pChkBoxEnableHightFrameRate = new QCheckBox(frPanel);
    m_pChkBoxEnableHightFrameRate->setObjectName(QStringLiteral("m_pChkBoxEnableHightFrameRate"));
    m_pChkBoxEnableHightFrameRate->setCursor(Qt::PointingHandCursor);
    m_pLblEnableHighrate = new QLabel(frPanel);
    m_pLblEnableHighrate->setObjectName(QStringLiteral("lblEnableHighrate"));
    m_pLblEnableHighrate->setProperty("hint", true);
    m_pLblEnableHighrate->setWordWrap(true);
    m_pLblEnableHighrate->setIndent(22);
    frLayout->addWidget(m_pChkBoxEnableHightFrameRate);
    frLayout->addWidget(m_pLblEnableHighrate);
    column->addWidget(frPanel);

    m_pChkBoxEnable1080p = new QCheckBox(m_pColumn);
    m_pChkBoxEnable1080p->setObjectName(QStringLiteral("m_pChkBoxEnable1080p"));
    m_pChkBoxEnable1080p->setCursor(Qt::PointingHandCursor);
    column->addWidget(m_pChkBoxEnable1080p);
    m_pChkBoxHardEncode = new QCheckBox(m_pColumn);
    m_pChkBoxHardEncode->setObjectName(QStringLiteral("m_pChkBoxHardEncode"));
    m_pChkBoxHardDecode = new QCheckBox(m_pColumn);
    m_pChkBoxHardDecode->setObjectName(QStringLiteral("m_pChkBoxHardDecode"));
    column->addWidget(m_pChkBoxHardEncode);
    column->addWidget(m_pChkBoxHardDecode);
    // Hardware coding is switched off by the sign-in model whatever is stored.
    m_pChkBoxHardEncode->hide();
    m_pChkBoxHardDecode->hide();
    column->addStretch();

    scroll->setWidget(m_pColumn);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // Has to follow the creation of the last widget, because it sets texts in each section without
    // checking the pointers.
    retranslate();

    // Connected last, so building the page runs no slot. activated and idClicked fire only on user
    // action, whereas toggled also fires when code changes a check box, which matters in load().
    connect(m_pCbbCamera, qOverload<int>(&QComboBox::activated), this, &CVideoSettingsPage::slt_cameraSelected);
    connect(m_pRenderTypeGroup, &QButtonGroup::idClicked, this,
            &CVideoSettingsPage::slotOnbuttonClicked);
    connect(m_pParticipantsGroup, &QButtonGroup::idClicked, this,
            &CVideoSettingsPage::slotOnMaxParticipantsInGalleryMode);
    connect(m_pChkBoxEnableHightFrameRate, &QCheckBox::toggled, this,
            &CVideoSettingsPage::slotOnChkBoxEnableHightFrameRateToggled);
    connect(m_pChkBoxEnable1080p, &QCheckBox::toggled, this, &CVideoSettingsPage::slotOnChkBoxEnable1080p);
    connect(m_pChkBoxHardEncode, &QCheckBox::toggled, this, &CVideoSettingsPage::slotOnChkBoxHardEncode);
    connect(m_pChkBoxHardDecode, &QCheckBox::toggled, this, &CVideoSettingsPage::slotOnChkBoxHardDecode);
}

// The English strings are the lookup keys of the translations, so rewording one here detaches its
// translated text until the translation files follow.
void CVideoSettingsPage::retranslate()
{
    m_pLblCamera->setText(tr("Camera"));
    m_pLblVideo->setText(tr("Video Page"));
    m_pLblRenderType->setText(tr("Render Type"));
    m_pRbAuto->setText(tr("Auto"));
    m_pLblParticipants->setText(tr("The maximum displayed participants in gallery mode"));
    m_pChkBoxEnableHightFrameRate->setText(tr("Enable high frame rate video"));
    m_pLblEnableHighrate->setText(tr("If checked, the high frame rate 25fps is preferred in video tranfer."));
    m_pChkBoxEnable1080p->setText(tr("Support 1080p"));
    m_pChkBoxHardEncode->setText(tr("Enable hard encode"));
    m_pChkBoxHardDecode->setText(tr("Enable hard decode"));
}

// Can be called again to refresh the options. The camera list is not touched;
// refreshCameraComboBox() fills that.
void CVideoSettingsPage::load()
{
    m_renderType = m_engine->getRenderType();
    // button() returns null for a type without a radio button, and the group then keeps its
    // previous selection. Checking a button this way does not emit idClicked, so nothing is sent
    // back to the engine.
    if (auto *b = m_pRenderTypeGroup->button(m_renderType))
        b->setChecked(true);
    const auto media = settings::MediaSettings::fromStore(CUserConfigUtils::getInstance());
    if (auto *b = m_pParticipantsGroup->button(media.galleryMax))
        b->setChecked(true);
    // If this changes the box, toggled runs the slot, which stores the value again and passes it
    // to the engine. A stored false on a box that is still unchecked changes nothing, so the
    // engine is not called.
    m_pChkBoxEnableHightFrameRate->setChecked(media.highFrameRate);
    m_pChkBoxEnable1080p->setChecked(m_engine->HDEnabled());
    m_pChkBoxHardEncode->setChecked(media.hardEncode);
    m_pChkBoxHardDecode->setChecked(media.hardDecode);
}

// Sizes are computed from the unscaled base values, not from the current ones, so repeated calls
// do not add up. Fractions are cut off: at 1.25 the preview becomes 680 by 382, from 382.5. A
// scale of zero or less counts as 1.0.
void CVideoSettingsPage::updateScale(double scale)
{
    m_scale = scale > 0 ? scale : 1.0;
    m_pCbbCamera->setScale(m_scale);
    m_pCbbCamera->setFixedHeight(int(32 * m_scale));
    m_pLblCamera->setFixedSize(int(92 * m_scale), int(32 * m_scale));
    m_pLblVideo->setFixedHeight(int(32 * m_scale));
    m_pWgtVideoPreview->setFixedSize(int(544 * m_scale), int(306 * m_scale));
    for (auto *r : {m_pRbAuto, m_pRbD3d, m_pRbGdi, m_pRb9, m_pRb16, m_pRb25})
        r->setFixedSize(int(130 * m_scale), int(30 * m_scale));
    if (auto *l = m_pColumn->layout()) {
        const int h = int(24 * m_scale), v = int(24 * m_scale);
        l->setContentsMargins(h, v, h, v);
        l->setSpacing(int(12 * m_scale));
    }
}

void CVideoSettingsPage::slt_refreshVedioDevices()
{
    qInfo();
    // In mode 0 the engine needs a native window handle, and winId() creates the native window if
    // the widget has none yet. The handle is passed before the list is filled, since that can
    // already start the preview.
    if (m_nRenderMode == 0)
        m_engine->setLocalVideoWindow(reinterpret_cast<void *>(m_pWgtVideoPreview->winId()));
    refreshCameraComboBox();
    qInfo() << "done";
}

void CVideoSettingsPage::refreshCameraComboBox()
{
    qInfo();
    // Stored before the box is filled, because the fallback below calls slt_cameraSelected(),
    // which gives up while m_videoDevices is empty.
    m_videoDevices = m_engine->getDevices(kx::engine::KX_DEVICE_CAMERA);
    m_currentCamera = m_engine->getDevice(kx::engine::KX_DEVICE_CAMERA);
    qInfo().nospace() << "selected camera, id:" << m_currentCamera.id
                      << ", name:" << QString::fromStdString(m_currentCamera.name);
    m_pCbbCamera->clearItems();
    // ids is filled in step with the combo box, so a position in it is also the row of that
    // camera.
    QList<unsigned> ids;
    for (const auto &d : m_videoDevices) {
        qInfo().nospace() << "camera, id:" << d.id << ", name:" << QString::fromStdString(d.name);
        m_pCbbCamera->addItem(QString::fromStdString(d.name), d.id);
        ids.append(d.id);
    }
    // A negative row means the engine's current camera is not in the list, for instance after it
    // was unplugged.
    const int row = settings::deviceRowOf(ids, m_currentCamera.id);
    if (row >= 0) {
        qInfo() << "Found selected camera";
        m_pCbbCamera->setCurrentRow(row);
    } else if (!ids.isEmpty()) {
        qInfo() << "Not found selected camera and set camera to the first";
        m_pCbbCamera->setCurrentRow(0);
        // Called directly because activated reports only a user's choice. This makes the first
        // camera the engine's device and also enables the preview, which the branch for a found
        // camera does not do.
        slt_cameraSelected(0);
    } else {
        qInfo() << "Empty camera list";
        m_pCbbCamera->setCurrentRow(-1);
    }
}

// Runs for a user's choice and for the fallback in refreshCameraComboBox(). The engine id comes
// from the item's data, not from the row number. The device and, in mode 0, the window are set
// before the preview is enabled.
void CVideoSettingsPage::slt_cameraSelected(int index)
{
    const unsigned id = m_pCbbCamera->itemData(index, Qt::UserRole).toUInt();
    qInfo().nospace() << "index:" << index << ", id:" << id << ", m_videoDevices.size:" << m_videoDevices.size();
    if (m_videoDevices.empty()) {
        qWarning() << "The video device list is empty";
        return;
    }
    m_engine->setDevice(kx::engine::KX_DEVICE_CAMERA, id);
    if (m_nRenderMode == 0)
        m_engine->setLocalVideoWindow(reinterpret_cast<void *>(m_pWgtVideoPreview->winId()));
    m_engine->enablePreview(true);
    qInfo() << "done";
}

// Clicking the button that is already active also emits idClicked, so an unchanged id is dropped
// here and the renderer is not set again. Before load() m_renderType is -1, which matches no
// button, so the first click goes through.
void CVideoSettingsPage::slotOnbuttonClicked(int id)
{
    qInfo() << id;
    if (!m_pRenderTypeGroup->button(id) || id == m_renderType)
        return;
    m_renderType = id;
    m_engine->setRenderType(id);
}

// The count is written to the store and also given to the call model, so it reaches the model
// without a reload. Clicking 16 passes 16 to both.
void CVideoSettingsPage::slotOnMaxParticipantsInGalleryMode(int id)
{
    qInfo() << id;
    if (!m_pParticipantsGroup->button(id))
        return;
    CUserConfigUtils::getInstance()->setMaxDisplayedParticipantsInGalleryMode(id);
    m_pCall->setMaxRecvVideo(id);
}

// Has no check for an unchanged value, so it also runs when load() switches the box.
void CVideoSettingsPage::slotOnChkBoxEnableHightFrameRateToggled(bool checked)
{
    qInfo() << checked;
    CUserConfigUtils::getInstance()->setOpenHighFrameRateVideo(checked);
    m_engine->enableHighFPS(checked);
}

// Only the engine is told; load() reads the state back from HDEnabled(), not from the store.
void CVideoSettingsPage::slotOnChkBoxEnable1080p(bool checked)
{
    qInfo() << checked;
    m_engine->enableHD(checked);
}

// The comparison with the store stops the echo from load(): setting the box to the value already
// stored neither writes it nor calls the engine.
void CVideoSettingsPage::slotOnChkBoxHardEncode(bool checked)
{
    if (checked == CUserConfigUtils::getInstance()->getEnableHardEncode())
        return;
    qInfo() << checked;
    CUserConfigUtils::getInstance()->setEnableHardEncode(checked);
    m_engine->enableHardEncoder(checked);
}

// Uses the same comparison as the encoder slot. The store is updated before the engine call, so a
// repeated signal with the same value ends at the check.
void CVideoSettingsPage::slotOnChkBoxHardDecode(bool checked)
{
    if (checked == CUserConfigUtils::getInstance()->getEnableHardDecode())
        return;
    qInfo() << checked;
    CUserConfigUtils::getInstance()->setEnableHardDecode(checked);
    m_engine->enableHardDecoder(checked);
}

} // namespace kx_app::views
