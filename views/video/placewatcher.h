#pragma once

#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QVector>

class QWidget;

namespace kx_app::views {

// Watches what decides where a widget shows on the screen and which part of it
// is not covered: the widget, its ancestors up to its top-level window, the
// siblings stacked over each of them and the widget's own children. Emits
// changed() once per turn of the event loop after any of them was shown,
// hidden, moved, resized, restacked or reparented, or the top-level window's
// native window was made anew.
class CPlaceWatcher : public QObject
{
    Q_OBJECT
public:
    explicit CPlaceWatcher(QWidget *widget);
    ~CPlaceWatcher() override;

    // The part of widget (its coordinates) that the toolkit would show: its
    // rectangle clipped by its ancestors, less its visible children and the
    // visible siblings stacked over it or over any of its ancestors.
    static QRegion uncoveredRegion(const QWidget *widget);

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchAgain();

    QWidget *m_widget;
    QVector<QPointer<QObject>> m_watched;
    QTimer m_coalesce;
};

} // namespace kx_app::views
