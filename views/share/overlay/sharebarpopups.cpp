/*
 * Opens, places and closes the popups of a share bar. Opening creates the popup, makes it a window
 * owned by the bar, fills it, shows it and moves it under its button. From then on the bar's event
 * filter passes events to filter(), which closes a popup that lost activation with the pointer
 * elsewhere. A non-null pointer means that popup is open, so it must be cleared on each close.
 */
#include "views/share/overlay/sharebarpopups.h"

#include "views/panels/menus/menuaudiowidget.h"
#include "views/panels/menus/menuvideowidget.h"
#include "views/panels/popups/controlvolumewidget.h"

#include <QCursor>
#include <QDebug>
#include <QEvent>
#include <QSignalBlocker>

namespace kx_app {
namespace views {

void CShareBarPopups::placeUnder(QWidget *popup, QWidget *button)
{
    const QPoint g = button->mapToGlobal(QPoint(0, 0));
    // A 56 px high button at (300, 40) puts the popup at (300, 106).
    popup->move(g.x(), g.y() + button->height() + 10);
}

void CShareBarPopups::adopt(QWidget *popup)
{
    // setParent() hides the widget, so this has to come before show(). The window flags keep it a
    // top-level window although it has a parent.
    popup->setParent(m_bar, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    popup->installEventFilter(m_bar);
}

menuAudioWidget *CShareBarPopups::openAudioMenu(double scale, QWidget *button)
{
    if (m_audio)
        return nullptr;
    // Keeps the button from emitting signals until this method returns.
    const QSignalBlocker block(button);
    m_audio = new menuAudioWidget(scale, m_pMeeting, nullptr);
    adopt(m_audio);
    m_audio->refreshDevices();
    m_audio->show();
    placeUnder(m_audio, button);
    m_open = true;
    return m_audio;
}

menuVideoWidget *CShareBarPopups::openCameraMenu(double scale, QWidget *button)
{
    if (m_camera)
        return nullptr;
    const QSignalBlocker block(button);
    m_camera = new menuVideoWidget(scale, m_pMeeting, nullptr);
    adopt(m_camera);
    m_camera->refreshDevices();
    m_camera->show();
    placeUnder(m_camera, button);
    m_open = true;
    return m_camera;
}

CControlVolumeWidget *CShareBarPopups::openVolume(double scale, QWidget *button, const kx::engine::KXVolume &vol)
{
    if (m_volume)
        return nullptr;
    const QSignalBlocker block(button);
    m_volume = new CControlVolumeWidget(scale, m_pMeeting, nullptr);
    adopt(m_volume);
    m_volume->initVolume(vol.mute != 0, vol.volume);
    m_volume->show();
    placeUnder(m_volume, button);
    m_open = true;
    return m_volume;
}

// The popups delete themselves when closed.
void CShareBarPopups::closeAudioMenu()
{
    if (m_audio) {
        m_audio->close();
        // Left set, the pointer would dangle and openAudioMenu() would go on returning null.
        m_audio = nullptr;
    }
}

void CShareBarPopups::closeCameraMenu()
{
    if (m_camera) {
        m_camera->close();
        m_camera = nullptr;
    }
}

void CShareBarPopups::close(QObject *popup)
{
    qInfo() << "Second menu closed:" << popup;
    m_open = false;
    if (popup == m_audio) {
        closeAudioMenu();
        qInfo() << "m_pAudioSelectMenu closed";
    } else if (popup == m_camera) {
        closeCameraMenu();
        qInfo() << "m_pCamSelectMenu closed";
    } else if (popup == m_volume) {
        m_volume->close();
        m_volume = nullptr;
        qInfo() << "m_pVolumeControl closed";
    }
}

bool CShareBarPopups::filter(QObject *watched, QEvent *event)
{
    // The null check matters: a closed popup's pointer is null too, so a null watched would match
    // it below.
    if (event->type() != QEvent::WindowDeactivate || !watched)
        return false;
    if (watched != m_audio && watched != m_camera && watched != m_volume)
        return false;
    auto *popup = static_cast<QWidget *>(watched);
    // geometry() of a top-level window is in screen coordinates, like the cursor position.
    // Reactivating the popup lets a later loss of activation arrive here again.
    if (popup->geometry().contains(QCursor::pos()))
        popup->activateWindow();
    else
        close(watched);
    return true;
}

} // namespace views
} // namespace kx_app
