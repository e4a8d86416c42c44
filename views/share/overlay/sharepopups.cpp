/*
 * Two popups that act on the engine through CKXSdkManager and delete themselves when closed. The
 * volume popup must be filled by initVolume(), which also connects its controls; from then on each
 * change reads the speaker record, alters one field and writes it back. The device menu starts
 * empty and gets its rows from refreshDevices(). Each clickable row carries an action string in
 * its item data, and the click handler either switches the device and rebuilds the list or emits a
 * signal for a settings page.
 */
#include "views/share/overlay/sharepopups.h"

#include "engine/kxsdkmanager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace kx_app {
namespace views {

using models::CKXSdkManager;
using namespace kx::engine;

namespace {
// %1 is the font size and %2 the padding; %2 stands twice and a single arg() call fills both
// places.
const char *const kPopupSheet =
    "QWidget{background-color: #1c1e20; color: #ffffff; font-size: %1px;}"
    "QListWidget{border: none;} QListWidget::item{padding: %2px;}"
    "QListWidget::item:hover{background-color: #33363a;}"
    "QPushButton{border: 1px solid #55585c; padding: %2px;}";
}

CShareVolumePopup::CShareVolumePopup(double scale, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CShareVolumePopup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QString::fromLatin1(kPopupSheet).arg(int(13 * scale)).arg(int(4 * scale)));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(int(10 * scale), int(8 * scale), int(10 * scale), int(8 * scale));
    m_mute = new QPushButton(this);
    m_mute->setCheckable(true);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(0, 100);
    m_slider->setFixedWidth(int(140 * scale));
    m_value = new QLabel(this);
    layout->addWidget(m_mute);
    layout->addWidget(m_slider);
    layout->addWidget(m_value);
}

int CShareVolumePopup::sliderValue() const
{
    return m_slider->value();
}

// Call this once per popup. The controls are set before the signals are connected, so showing the
// present state does not write it back to the engine.
void CShareVolumePopup::initVolume(bool muted, float volume)
{
    // Adding 0.5 rounds to the nearest step: 1.5 gives 50.5 and so 50, 3.0 gives 100. Values
    // outside the engine range are clamped to the ends of the slider.
    const int v = qBound(0, int(volume / 3.0f * 100.0f + 0.5f), 100);
    m_slider->setValue(v);
    m_value->setText(QString::number(v));
    m_mute->setChecked(muted);
    m_mute->setText(muted ? tr("Unmute") : tr("Mute"));
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        m_value->setText(QString::number(value));
        // The record is read again first so that the write changes the level and leaves the mute
        // flag as the engine has it. Slider 50 becomes 1.5.
        KXVolume vol = CKXSdkManager::m_pInstance->getVolume(KX_DEVICE_SPEAKER);
        vol.volume = value * 3.0f / 100.0f;
        CKXSdkManager::m_pInstance->setVolume(KX_DEVICE_SPEAKER, vol);
    });
    connect(m_mute, &QPushButton::toggled, this, [this](bool mute) {
        KXVolume vol = CKXSdkManager::m_pInstance->getVolume(KX_DEVICE_SPEAKER);
        vol.mute = mute ? 1 : 0;
        CKXSdkManager::m_pInstance->setVolume(KX_DEVICE_SPEAKER, vol);
        m_mute->setText(mute ? tr("Unmute") : tr("Mute"));
    });
}

CShareDeviceMenu::CShareDeviceMenu(Kind kind, double scale, QWidget *parent) : QWidget(parent), m_kind(kind)
{
    setObjectName(kind == Audio ? QStringLiteral("CShareAudioMenu") : QStringLiteral("CShareVideoMenu"));
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QString::fromLatin1(kPopupSheet).arg(int(13 * scale)).arg(int(4 * scale)));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(this);
    m_list->setMinimumWidth(int(240 * scale));
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // Headings carry no action and match none of the branches below.
        const QString action = item->data(Qt::UserRole + 1).toString();
        if (action == QLatin1String("audio"))
            emit sigShowAudioSetting();
        else if (action == QLatin1String("video"))
            emit sigShowVideoSetting();
        else if (action == QLatin1String("background"))
            emit sigShowBackgroundSetting();
        else if (action == QLatin1String("device")) {
            CKXSdkManager::m_pInstance->setDevice(static_cast<KX_DEVICE_TYPE>(item->data(Qt::UserRole + 2).toInt()),
                                                  item->data(Qt::UserRole).toUInt());
            // The rebuild moves the check mark to what the engine now reports. It also deletes the
            // clicked item, so item must not be used after this call.
            refreshDevices();
        }
    });
}

void CShareDeviceMenu::refreshDevices()
{
    m_list->clear();
    auto addKind = [this](KX_DEVICE_TYPE type, const QString &heading) {
        auto *head = new QListWidgetItem(heading, m_list);
        // Without flags the heading is disabled, so it can be neither selected nor clicked.
        head->setFlags(Qt::NoItemFlags);
        const KXDevice current = CKXSdkManager::m_pInstance->getDevice(type);
        for (const KXDevice &d : CKXSdkManager::m_pInstance->getDevices(type)) {
            auto *item = new QListWidgetItem(QString::fromStdString(d.name), m_list);
            // Three roles describe a device row: its id, the action "device" and the device type
            // as an int. The click handler needs all three, because the audio menu mixes
            // microphones and speakers in one list.
            item->setData(Qt::UserRole, d.id);
            item->setData(Qt::UserRole + 1, QStringLiteral("device"));
            item->setData(Qt::UserRole + 2, int(type));
            item->setCheckState(d.id == current.id ? Qt::Checked : Qt::Unchecked);
        }
    };
    auto addAction = [this](const QString &text, const char *action) {
        auto *item = new QListWidgetItem(text, m_list);
        item->setData(Qt::UserRole + 1, QLatin1String(action));
    };
    if (m_kind == Audio) {
        addKind(KX_DEVICE_MIC, tr("Microphone"));
        addKind(KX_DEVICE_SPEAKER, tr("Speaker"));
        addAction(tr("Audio Setting"), "audio");
    } else {
        addKind(KX_DEVICE_CAMERA, tr("Camera"));
        addAction(tr("Video Setting"), "video");
        addAction(tr("Background Setting"), "background");
    }
    adjustSize();
}

} // namespace views
} // namespace kx_app
