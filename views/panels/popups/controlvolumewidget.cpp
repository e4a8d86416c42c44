/*
 * Turns a slider and a mute button into volume settings for the speaker. The caller constructs the
 * popup and then calls initVolume(), which fills in the current state and only afterwards connects
 * the controls. From then on a change reads the device's settings from the meeting model, alters
 * one field and writes them back. The slider works in whole steps from 0 to 100, and two static
 * functions convert to and from the engine's range.
 */
#include "views/panels/popups/controlvolumewidget.h"
#include "models/meetingmodel.h"


#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QToolButton>

#include <cmath>

namespace kx_app::views {

using kx::engine::KX_DEVICE_SPEAKER;

int CControlVolumeWidget::toPopupValue(float volume)
{
    // Adding 0.5 before floor() rounds to the nearest step: 0.5 becomes 17 and 1.0 becomes 33.
    return int(std::floor(double(volume) * 100.0 / 3.0 + 0.5));
}

float CControlVolumeWidget::toEngineVolume(int value)
{
    // Whole steps make the round trip inexact: 1.0 shows as 33, which converts back to 0.99.
    return float(value * 3.0 / 100.0);
}

CControlVolumeWidget::CControlVolumeWidget(double scale, models::CMeetingModel *meeting, QWidget *parent)
    : CBaseScaleWgt(parent), m_pMeeting(meeting)
{
    setObjectName(QStringLiteral("CControlVolumeWidget"));
    // Closing the popup deletes it, so a pointer kept elsewhere is invalid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::SubWindow);
    setAttribute(Qt::WA_StyledBackground);
    m_scale = scale;

    m_value = new QLabel(this);
    m_value->setObjectName(QStringLiteral("m_value"));
    m_value->setAlignment(Qt::AlignCenter);
    m_value->setText(QStringLiteral("10"));
    m_volume = new QSlider(Qt::Horizontal, this);
    m_volume->setObjectName(QStringLiteral("m_volume"));
    m_volume->setRange(0, 100);
    m_volume->setSingleStep(1);
    m_volume->setValue(10);
    m_volume->setCursor(Qt::PointingHandCursor);
    m_volume->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_mute = new QToolButton(this);
    m_mute->setObjectName(QStringLiteral("m_mute"));
    m_mute->setCheckable(true);
    m_mute->setChecked(true);
    m_mute->setCursor(Qt::PointingHandCursor);
    // Lets eventFilter() see presses on the slider before the slider does.
    m_volume->installEventFilter(this);

    m_hLayout = new QHBoxLayout(this);
    m_hLayout->setSpacing(int(16 * scale));
    m_hLayout->setContentsMargins(int(16 * scale), int(12 * scale), int(16 * scale), int(12 * scale));
    m_hLayout->addWidget(m_mute);
    m_hLayout->addWidget(m_volume);
    m_hLayout->addWidget(m_value);
    m_mute->setFixedSize(int(32 * scale), int(32 * scale));
    m_value->setFixedSize(int(32 * scale), int(32 * scale));
    // At scale 1 the margins, the gaps and the two 32-pixel widgets take 128 of the 352 pixels,
    // and the slider expands into the rest.
    setFixedSize(int(352 * scale), int(56 * scale));
    setScaledStyle(QStringLiteral(":/resources/qss/controlvolumewidget.qss"));
}

CControlVolumeWidget::~CControlVolumeWidget()
{
    qInfo() << "~CControlVolumeWidget";
}

// Meant for one call per popup: a second would connect both slots again, and its setValue() could
// already reach the engine.
void CControlVolumeWidget::initVolume(bool muted, float volume)
{
    const int value = toPopupValue(volume);
    m_volume->setValue(value);
    m_value->setText(QString::number(value));
    m_mute->setChecked(muted);
    // Connected only now, so that opening the popup writes nothing to the engine.
    connect(m_volume, &QSlider::valueChanged, this, &CControlVolumeWidget::slot_setValue);
    // clicked comes from the user's presses and not from setChecked(), so setting the state in
    // code does not write a mute.
    connect(m_mute, &QToolButton::clicked, this, &CControlVolumeWidget::slot_setMute);
}

void CControlVolumeWidget::slot_setValue(int nValue)
{
    m_value->setText(QString::number(nValue));
    // The current settings are read first so that the mute state survives the write.
    kx::engine::KXVolume vol = m_pMeeting->volume(KX_DEVICE_SPEAKER);
    vol.volume = toEngineVolume(nValue);
    m_pMeeting->setVolume(KX_DEVICE_SPEAKER, vol);
}

void CControlVolumeWidget::slot_setMute(bool mute)
{
    // Read back for the same reason: the volume must stay as it is when muting.
    kx::engine::KXVolume vol = m_pMeeting->volume(KX_DEVICE_SPEAKER);
    vol.mute = mute ? 1 : 0;
    m_pMeeting->setVolume(KX_DEVICE_SPEAKER, vol);
}

bool CControlVolumeWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_volume && event->type() == QEvent::MouseButtonPress) {
        // A press anywhere on the groove jumps there at once.
        auto *me = static_cast<QMouseEvent *>(event);
        const int w = m_volume->width();
        // Guards the division below against a slider that has no width yet.
        if (w > 0) {
            const double span = m_volume->maximum() - m_volume->minimum();
            // The press position is taken as a share of the width: x 50 on a slider 200 wide gives
            // 25. The change then reaches the engine through slot_setValue().
            m_volume->setValue(m_volume->minimum() + int(span * me->pos().x() / double(w)));
        }
    }
    return CBaseScaleWgt::eventFilter(watched, event);
}

} // namespace kx_app::views
