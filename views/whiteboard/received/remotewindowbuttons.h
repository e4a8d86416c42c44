#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

class QWidget;

namespace kx_app::views {

// The title-bar buttons of the received-content windows, kept in step with the
// window state: normal shows maximise and full screen, maximised shows restore
// and full screen, full screen shows only exit full screen; any other state
// (minimised) leaves them as they are.
struct RemoteWindowButtons {
    QWidget *max = nullptr;
    QWidget *restore = nullptr;
    QWidget *fullScreen = nullptr;
    QWidget *exitFullScreen = nullptr;

    void refresh(Qt::WindowStates state) const;
};

} // namespace kx_app::views

class QPushButton;

namespace kx_app::views {

// Builds the dark 40 px title bar: an expanding spacer, then minimise, maximise,
// restore (28 x 28) and full screen, exit full screen (24 x 24).
QWidget *makeRemoteTitleBar(QWidget *parent, const QString &barName, const QStringList &buttonNames,
                            QPushButton *out[5]);

} // namespace kx_app::views
