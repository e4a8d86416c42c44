/*
 * Sets a window's size limits and position through Qt, and works out where a floating window fits
 * within its owner.
 */
#include "views/common/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kx_app {
namespace views {

void fillArea(QWidget *window, const QRect &area)
{
    if (!window || !area.isValid())
        return;
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->setGeometry(area);
}

void fixGeometry(QWidget *window, const QRect &geometry)
{
    if (!window || !geometry.isValid())
        return;
    window->setFixedSize(geometry.size());
    window->move(geometry.topLeft());
}

QPoint keptInside(const QRect &wanted, const QRect &owner)
{
    QRect bounds = owner;
    if (QScreen *screen = QGuiApplication::screenAt(owner.center()))
        bounds = bounds.intersected(screen->availableGeometry());
    // An owner lying wholly outside the available area gives an empty intersection, so the owner's
    // own rectangle becomes the bounds.
    if (bounds.isEmpty())
        bounds = owner;
    if (bounds.isEmpty())
        return wanted.topLeft();
    QPoint p = wanted.topLeft();
    // QRect::right() is left + width - 1, hence the + 1. With bounds 0 to 999 and a width of 300,
    // x = 900 becomes 700.
    p.setX(qMax(bounds.left(), qMin(p.x(), bounds.right() + 1 - wanted.width())));
    p.setY(qMax(bounds.top(), qMin(p.y(), bounds.bottom() + 1 - wanted.height())));
    return p;
}

} // namespace views
} // namespace kx_app
