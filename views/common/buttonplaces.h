#pragma once

#include <QDebug>
#include <QLayout>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kx_app::views {

// Writes where the in-call bars' main buttons stand on the screen ("<name>
// button at x,y", the centre), once the bar's layout has settled. Support
// staff and the end-to-end tests find the buttons by it.
inline void logButtonPlacesLater(QWidget *bar, std::initializer_list<std::pair<const char *, QWidget *>> buttons)
{
    QList<QPair<QString, QPointer<QWidget>>> list;
    for (const auto &b : buttons)
        list.append({QString::fromLatin1(b.first), QPointer<QWidget>(b.second)});
    QTimer::singleShot(0, bar, [list] {
        for (const auto &b : list) {
            if (b.second && b.second->isVisible()) {
                // A button shown or hidden beside it moves it only once the
                // layouts holding it have run, which may come after this.
                for (QWidget *w = b.second->parentWidget(); w; w = w->parentWidget()) {
                    if (w->layout())
                        w->layout()->activate();
                    if (w->isWindow())
                        break;
                }
                const QPoint c = b.second->mapToGlobal(b.second->rect().center());
                qInfo().noquote() << b.first << QStringLiteral("button at %1,%2").arg(c.x()).arg(c.y());
            }
        }
    });
}

} // namespace kx_app::views
