#pragma once

#include "engine/kxsdk/kxrecords.h"

#include <QWidget>

class QListWidget;
class QPushButton;
class QSlider;
class QLabel;

namespace kx_app {
namespace views {

// Speaker volume popup of the sharing views: a slider (engine volume 0..3 shown as
// 0..100) and a mute button, both acting on the engine at once.
class CShareVolumePopup : public QWidget
{
    Q_OBJECT
public:
    CShareVolumePopup(double scale, QWidget *parent = nullptr);
    void initVolume(bool muted, float volume);
    int sliderValue() const;

private:
    QSlider *m_slider = nullptr;
    QLabel *m_value = nullptr;
    QPushButton *m_mute = nullptr;
};

// Device pick menu of the sharing views: the devices of one or two kinds with the
// current one checked, and the settings entries under them.
class CShareDeviceMenu : public QWidget
{
    Q_OBJECT
public:
    enum Kind { Audio, Video };
    CShareDeviceMenu(Kind kind, double scale, QWidget *parent = nullptr);
    void refreshDevices();
    Kind kind() const { return m_kind; }
    QListWidget *list() const { return m_list; }

signals:
    void sigShowAudioSetting();
    void sigShowVideoSetting();
    void sigShowBackgroundSetting();

private:
    Kind m_kind;
    QListWidget *m_list = nullptr;
};

} // namespace views
} // namespace kx_app
