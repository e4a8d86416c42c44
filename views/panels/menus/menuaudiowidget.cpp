/*
 * Builds a menu of microphones and speakers as checkboxes and passes a new choice to the meeting
 * model. The constructor sets up only the window and the button groups; refreshDevices() then
 * takes a snapshot of the devices and current choices, creates the rows and installs the layout,
 * so it is meant to run once per menu. A click travels from the button group to a slot, through
 * chooseDevice(), and reaches the model only when the choice has changed. The two free functions
 * hold the row building and the choice logic, and the camera menu uses them too.
 */
#include "views/panels/menus/menuaudiowidget.h"
#include "models/meetingmodel.h"


#include <QButtonGroup>
#include <QCheckBox>
#include <QDebug>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx_app::views {

using kx::engine::KXDevice;

void addDeviceSection(QWidget *menu, QVBoxLayout *layout, double scale, QLabel *title, QButtonGroup *group,
                      const std::vector<KXDevice> &devices, const KXDevice &current,
                      const QString &defaultName, const QString &defaultText)
{
    layout->addWidget(title);
    group->setExclusive(true);
    for (const KXDevice &d : devices) {
        const QString name = QString::fromStdString(d.name);
        // The entry whose name equals defaultName gets the translated text instead; an empty
        // defaultName turns this off and each device shows its own name.
        auto *box = new QCheckBox(!defaultName.isEmpty() && name == defaultName ? defaultText : name, menu);
        box->setObjectName(QStringLiteral("m_check"));
        // Sizes are truncated to whole pixels: at scale 1.25 the width is 162 and the height 40.
        box->setMinimumWidth(int(130 * scale));
        box->setFixedHeight(int(32 * scale));
        box->setCursor(Qt::PointingHandCursor);
        box->setChecked(d.id == current.id);
        // The button id is the device id, which is how the click slots learn which device was
        // meant.
        group->addButton(box, int(d.id));
        layout->addWidget(box);
    }
}

// Updates current in place on success. With ids 1 and 2 and current 1, id 2 makes the second
// device current and returns true; a second call with 2 returns false, as does an id absent from
// the list.
bool chooseDevice(const std::vector<KXDevice> &devices, KXDevice &current, int id)
{
    if (unsigned(id) == current.id)
        return false;
    for (const KXDevice &d : devices) {
        if (int(d.id) == id) {
            current = d;
            return true;
        }
    }
    return false;
}

menuAudioWidget::menuAudioWidget(double scale, models::CMeetingModel *meeting, QWidget *parent)
    : CBaseScaleWgt(parent), m_pMeeting(meeting)
{
    setObjectName(QStringLiteral("menuAudioWidget"));
    m_micGroup = new QButtonGroup(this);
    m_speakerGroup = new QButtonGroup(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    setWindowFlags(windowFlags() | Qt::WindowFlags(0x812));
    m_scale = scale;
    setScaledStyle(QStringLiteral(":/resources/qss/menuaudiowidget.qss"));
    qInfo() << "menuAudioWidget done";
}

menuAudioWidget::~menuAudioWidget()
{
    qInfo() << "~menuAudioWidget";
}

void menuAudioWidget::refreshDevices()
{
    m_mics.clear();
    m_speakers.clear();
    m_mics = m_pMeeting->devices(kx::engine::KX_DEVICE_MIC);
    m_currentMic = m_pMeeting->device(kx::engine::KX_DEVICE_MIC);
    m_speakers = m_pMeeting->devices(kx::engine::KX_DEVICE_SPEAKER);
    m_currentSpeaker = m_pMeeting->device(kx::engine::KX_DEVICE_SPEAKER);

    const double s = m_scale;
    m_labelMicTitle = new QLabel(tr("Select Microphone"), this);
    m_labelMicTitle->setObjectName(QStringLiteral("m_labelTitle"));
    m_labelSpeakerTitle = new QLabel(tr("Select Speaker"), this);
    m_labelSpeakerTitle->setObjectName(QStringLiteral("m_labelTitle"));
    for (QLabel *l : {m_labelMicTitle, m_labelSpeakerTitle}) {
        l->setMinimumWidth(int(130 * s));
        l->setFixedHeight(int(24 * s));
    }
    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("m_line"));
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    m_line->setFixedHeight(1);
    m_showAudioSets = new QPushButton(tr("Audio Setting"), this);
    m_showAudioSets->setObjectName(QStringLiteral("m_showAudioSets"));
    m_showAudioSets->setMinimumWidth(int(130 * s));
    m_showAudioSets->setFixedHeight(int(32 * s));
    m_showAudioSets->setCursor(Qt::PointingHandCursor);
    m_spacer = new QSpacerItem(20, 0, QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_vLayout = new QVBoxLayout;
    m_vLayout->setObjectName(QStringLiteral("m_vLayout"));
    m_vLayout->setSpacing(0);
    m_vLayout->setContentsMargins(0, 0, 0, int(4 * s));

    if (!m_mics.empty()) {
        addDeviceSection(this, m_vLayout, s, m_labelMicTitle, m_micGroup, m_mics, m_currentMic,
                         QStringLiteral("System Default Microphone"), tr("System Default"));
        connect(m_micGroup, &QButtonGroup::idClicked, this, &menuAudioWidget::slot_checked_mic);
    } else {
        // A title left out of the layout would otherwise still show at the menu's top-left corner.
        m_labelMicTitle->hide();
    }
    if (!m_speakers.empty()) {
        addDeviceSection(this, m_vLayout, s, m_labelSpeakerTitle, m_speakerGroup, m_speakers, m_currentSpeaker,
                         QStringLiteral("System Default Speaker"), tr("System Default"));
        connect(m_speakerGroup, &QButtonGroup::idClicked, this,
                &menuAudioWidget::slot_checked_speaker);
        // The divider belongs to the speaker section, so a menu without speakers has none even
        // when microphones are listed.
        m_vLayout->addWidget(m_line);
    } else {
        m_labelSpeakerTitle->hide();
        m_line->hide();
    }
    m_vLayout->addWidget(m_showAudioSets);
    m_vLayout->addItem(m_spacer);
    setLayout(m_vLayout);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setMinimumWidth(int(130 * s));
    setMinimumHeight(int(42 * s));
    connect(m_showAudioSets, &QPushButton::clicked, this, &menuAudioWidget::slot_clicked_showsets);
}

void menuAudioWidget::slot_checked_mic(int nId)
{
    // Clicking the checked box again still emits idClicked, and chooseDevice() stops that here
    // before it reaches the model.
    if (!m_micGroup->button(nId) || !chooseDevice(m_mics, m_currentMic, nId))
        return;
    m_pMeeting->setDevice(kx::engine::KX_DEVICE_MIC, unsigned(nId));
}

void menuAudioWidget::slot_checked_speaker(int nId)
{
    if (!m_speakerGroup->button(nId) || !chooseDevice(m_speakers, m_currentSpeaker, nId))
        return;
    m_pMeeting->setDevice(kx::engine::KX_DEVICE_SPEAKER, unsigned(nId));
}

void menuAudioWidget::slot_clicked_showsets()
{
    emit sigShowAudioSetting();
    // Hides instead of closing, as a close would delete the menu through WA_DeleteOnClose.
    hide();
}

} // namespace kx_app::views
