#pragma once

#include <QElapsedTimer>
#include <QObject>

class QWidget;

namespace kx_app::views {

// When the user last pressed a mouse button or a key in a web view (or
// touched it): the page's own scripts cannot make such an event, so a request
// that follows one was most likely asked for by the user. Watches the view
// and the widgets the web engine puts into it, whenever they come.
class CWebUserInput : public QObject
{
public:
    explicit CWebUserInput(QWidget *view);

    // Milliseconds on the process's monotonic clock (clockMs) of the last
    // such event, or -1 while there was none.
    qint64 lastInputMs() const { return m_lastInputMs; }
    static qint64 clockMs();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);

    qint64 m_lastInputMs = -1;
};

} // namespace kx_app::views
