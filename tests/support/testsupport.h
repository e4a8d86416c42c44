#pragma once

#include <QEvent>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>

class QWidget;

namespace vymtest {

// Root folder private to the running test (under the build tree).
QString testRoot();

// Folder for screenshots a reviewer can look at; created on demand.
QString screenshotDir();

// Grabs the widget (or its window) into <screenshotDir>/<name>.png and returns the path,
// or an empty string when nothing could be written.
QString saveScreenshot(QWidget *widget, const QString &name);

// What the screen shows in r (global coordinates) as the user sees it, other
// programs' windows and the desktop included; null off a screen.
QImage screenAt(const QRect &r);
// One pixel of it (0 when none could be read).
QRgb screenPixel(const QPoint &global);

// Counts the events of one type that reach the objects it is installed on.
class EventCounter : public QObject
{
public:
    explicit EventCounter(QEvent::Type type) : m_type(type) {}
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == m_type;
        return false;
    }

private:
    QEvent::Type m_type;
};

} // namespace vymtest
