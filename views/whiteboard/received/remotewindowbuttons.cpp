/*
 * Sets the visibility of four window buttons from the window state, and builds the title bar with
 * its five buttons. The builder hands the buttons back through an array in the order of the names
 * it was given, and keeps no state of its own.
 */
#include "views/whiteboard/received/remotewindowbuttons.h"

#include <QDebug>
#include <QWidget>

namespace kx_app::views {

void RemoteWindowButtons::refresh(Qt::WindowStates state) const
{
    qInfo() << QStringLiteral("CReceiveContentDlg::refreshWindowStateBtns, windowState: %1")
                   .arg(int(state), 0, 16);
    bool showMax, showRestore, showFull, showExit;
    if (state == Qt::WindowNoState) {
        showMax = true; showRestore = false; showFull = true; showExit = false;
    } else if (state == Qt::WindowMaximized) {
        showMax = false; showRestore = true; showFull = true; showExit = false;
    } else if (state == Qt::WindowFullScreen) {
        showMax = false; showRestore = false; showFull = false; showExit = true;
    } else {
        // Only exact states match above, so a combined value such as minimised plus maximised (1 |
        // 2 = 3) ends here and the buttons keep what they showed before.
        return;
    }
    max->setVisible(showMax);
    restore->setVisible(showRestore);
    fullScreen->setVisible(showFull);
    exitFullScreen->setVisible(showExit);
}

} // namespace kx_app::views

#include <QHBoxLayout>
#include <QPushButton>

namespace kx_app::views {

QWidget *makeRemoteTitleBar(QWidget *parent, const QString &barName, const QStringList &buttonNames,
                            QPushButton *out[5])
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(barName);
    bar->setFixedHeight(40);
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    bar->setAttribute(Qt::WA_StyledBackground);
    auto *h = new QHBoxLayout(bar);
    h->setSpacing(0);
    h->setContentsMargins(0, 0, 12, 0);
    h->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (int i = 0; i < 5; ++i) {
        auto *b = new QPushButton(bar);
        // value() gives an empty name when the list is shorter than five, while the output array
        // must have room for all five buttons.
        b->setObjectName(buttonNames.value(i));
        const int side = i < 3 ? 28 : 24;
        b->setFixedSize(side, side);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        h->addWidget(b);
        out[i] = b;
    }
    return bar;
}

} // namespace kx_app::views
