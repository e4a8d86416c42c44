/*
 * Builds a camera list with the device section code shared with the audio menu, followed by links
 * to settings. refreshDevices() does the building: it reads the cameras, the current one and the
 * virtual background setting, creates the widgets and installs the layout, so it is meant to run
 * once for each menu. Camera clicks go from the button group through chooseDevice() to the meeting
 * model and leave the menu open, while the links emit a signal and hide it.
 */
#include "views/panels/menus/menuvideowidget.h"

#include "helpers/appconfigutils.h"
#include "models/meetingmodel.h"
#include "views/panels/menus/menuaudiowidget.h"

#include <QButtonGroup>
#include <QDebug>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx_app::views {


menuVideoWidget::menuVideoWidget(double scale, models::CMeetingModel *meeting, QWidget *parent)
    : CBaseScaleWgt(parent), m_pMeeting(meeting)
{
    setObjectName(QStringLiteral("menuVideoWidget"));
    m_camGroup = new QButtonGroup(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    setWindowFlags(windowFlags() | Qt::WindowFlags(0x812));
    m_scale = scale;
    setScaledStyle(QStringLiteral(":/resources/qss/menuvideowidget.qss"));
    qInfo() << "menuVideoWidget done";
}

menuVideoWidget::~menuVideoWidget()
{
    qInfo() << "~menuVideoWidget";
}

void menuVideoWidget::refreshDevices()
{
    m_cams.clear();
    m_cams = m_pMeeting->devices(kx::engine::KX_DEVICE_CAMERA);
    m_currentCam = m_pMeeting->device(kx::engine::KX_DEVICE_CAMERA);
    // Read once here, so a change of the setting shows only in a menu built afterwards.
    const bool background = helpers::CAppConfigUtils::getInstance()->getEnableVirtualBackground();

    const double s = m_scale;
    m_labelTitle = new QLabel(tr("Select Camera"), this);
    m_labelTitle->setObjectName(QStringLiteral("m_labelTitle"));
    m_labelTitle->setMinimumWidth(int(130 * s));
    m_labelTitle->setFixedHeight(int(24 * s));
    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("m_line"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    m_line->setFixedHeight(1);
    auto makeLink = [this, s](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(int(130 * s));
        b->setFixedHeight(int(32 * s));
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    m_showVideoSets = makeLink("m_showVideoSets", tr("Video Setting"));
    if (background)
        m_showBackgroundSets = makeLink("m_showBackgroundSets", tr("Background"));
    // Has no parent until setLayout() below hands it to the menu, by which time its rows are in
    // place.
    m_vLayout = new QVBoxLayout;
    m_vLayout->setObjectName(QStringLiteral("m_vLayout"));
    m_vLayout->setSpacing(0);
    m_vLayout->setContentsMargins(0, 0, 0, int(4 * s));

    if (!m_cams.empty()) {
        // An empty default name and text switch off the relabelling, so cameras appear under their
        // own names.
        addDeviceSection(this, m_vLayout, s, m_labelTitle, m_camGroup, m_cams, m_currentCam, QString(), QString());
        connect(m_camGroup, &QButtonGroup::idClicked, this, &menuVideoWidget::slot_checked_cam);
        m_vLayout->addWidget(m_line);
    } else {
        m_labelTitle->hide();
        m_line->hide();
    }
    m_vLayout->addWidget(m_showVideoSets);
    // Null when virtual backgrounds are off, hence the same test again before the connect.
    if (m_showBackgroundSets)
        m_vLayout->addWidget(m_showBackgroundSets);
    m_vLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Preferred, QSizePolicy::Preferred));
    setLayout(m_vLayout);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setMinimumWidth(int(130 * s));
    setMinimumHeight(int(42 * s));
    connect(m_showVideoSets, &QPushButton::clicked, this, &menuVideoWidget::slot_clicked_showsets);
    if (m_showBackgroundSets)
        connect(m_showBackgroundSets, &QPushButton::clicked, this, &menuVideoWidget::slot_clicked_showBackgroundSets);
}

void menuVideoWidget::slot_checked_cam(int nId)
{
    // chooseDevice() returns false for the camera already in use, so clicking its checked box does
    // not set the device again. With cameras 3 and 4 and 3 current, only a click on 4 goes on to
    // the model.
    if (!m_camGroup->button(nId) || !chooseDevice(m_cams, m_currentCam, nId))
        return;
    m_pMeeting->setDevice(kx::engine::KX_DEVICE_CAMERA, unsigned(nId));
}

void menuVideoWidget::slot_clicked_showsets()
{
    emit sigShowVideoSetting();
    hide();
}

void menuVideoWidget::slot_clicked_showBackgroundSets()
{
    emit sigShowBackgroundSetting();
    hide();
}

} // namespace kx_app::views
