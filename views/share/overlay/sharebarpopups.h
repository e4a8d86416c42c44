#pragma once

#include "engine/kxsdk/kxrecords.h"

class QEvent;
class QObject;
class QWidget;

namespace kx_app {
namespace models {
class CMeetingModel;
}
namespace views {

class CControlVolumeWidget;
class menuAudioWidget;
class menuVideoWidget;

// The device menus and the volume popup of the floating share bars (the sharing
// overlay's toolbar and the whiteboard top bar). Each popup is a splash window of
// the bar, at most one of each kind; its pointer is null while it is closed. The bar
// installs itself as the popups' event filter and hands their events to filter().
class CShareBarPopups
{
public:
    // meeting: the meeting model the menus and the volume popup ask, as the bar holds it.
    CShareBarPopups(QWidget *bar, models::CMeetingModel *meeting) : m_bar(bar), m_pMeeting(meeting) {}

    // Opens the popup under its button and returns it; null when it is already open
    // (the caller then does nothing more). The caller connects the menus' signals.
    menuAudioWidget *openAudioMenu(double scale, QWidget *button);
    menuVideoWidget *openCameraMenu(double scale, QWidget *button);
    CControlVolumeWidget *openVolume(double scale, QWidget *button, const kx::engine::KXVolume &vol);

    // Closes the menu after it asked for a settings page.
    void closeAudioMenu();
    void closeCameraMenu();

    // A popup that loses activation closes unless the mouse is over it. True when
    // the event belonged to a popup and was consumed.
    bool filter(QObject *watched, QEvent *event);

    bool isOpen() const { return m_open; }
    void setOpen(bool open) { m_open = open; }
    menuAudioWidget *audioMenu() const { return m_audio; }
    menuVideoWidget *cameraMenu() const { return m_camera; }
    CControlVolumeWidget *volume() const { return m_volume; }

    // Below the button, 10 px apart, in screen coordinates.
    static void placeUnder(QWidget *popup, QWidget *button);

private:
    void adopt(QWidget *popup);
    void close(QObject *popup);

    QWidget *m_bar;
    models::CMeetingModel *m_pMeeting = nullptr;
    menuAudioWidget *m_audio = nullptr;
    menuVideoWidget *m_camera = nullptr;
    CControlVolumeWidget *m_volume = nullptr;
    bool m_open = false;
};

} // namespace views
} // namespace kx_app
