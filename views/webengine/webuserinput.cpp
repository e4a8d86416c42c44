#include "views/webengine/webuserinput.h"

#include <QChildEvent>
#include <QEvent>
#include <QWidget>

namespace kx_app::views {

CWebUserInput::CWebUserInput(QWidget *view) : QObject(view)
{
    watch(view);
}

qint64 CWebUserInput::clockMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

void CWebUserInput::watch(QObject *object)
{
    // Any object: a widget announced by ChildAdded may not be one yet.
    object->installEventFilter(this);
    for (QObject *child : object->children())
        watch(child);
}

bool CWebUserInput::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::TouchBegin:
        m_lastInputMs = clockMs();
        break;
    case QEvent::ChildAdded:
        // The web engine's render widget comes with the first page.
        if (QObject *child = static_cast<QChildEvent *>(event)->child())
            watch(child);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kx_app::views
