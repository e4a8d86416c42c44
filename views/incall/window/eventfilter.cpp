/*
 * Filters key, activation and stacking events for the windows it is installed on. Activation
 * records the last active whiteboard or remote-content window, and the stacking branch uses that
 * record to bring it back to the front. Returning true stops the event from reaching the watched
 * object; false lets it through.
 */
#include "views/incall/window/eventfilter.h"

#include <QApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include "views/incall/layoutbackgrounddlg.h"
#include "views/incall/titlebar/layouttitlebardlg.h"

namespace kx_app::views {

CEventFilter::CEventFilter(CLayoutBackgroundDlg *dlg) : QObject(nullptr), m_pDlg(dlg) {}

bool CEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_pDlg)
        return false;
    const QByteArray className = watched->metaObject()->className();
    // Compares the text of the exact class name, namespace included, so a renamed class or a
    // subclass with its own Q_OBJECT wouldn't match.
    const bool isWhiteBoard = className == kWhiteBoardClass;
    const bool isRemoteContent = className == kRemoteContentClass;

    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape)
            return false;
        if (m_pDlg->isWinFullScreen()) {
            qInfo() << "exit full screen";
            if (CLayoutTitlebarDlg *bar = m_pDlg->activeTitlebar())
                bar->slotOnWinFullScreenExit();
        }
        // Escape is swallowed outside full screen as well, so it can't reach the widget's own key
        // handling.
        return true;
    }
    case QEvent::WindowActivate:
        qInfo() << "QEvent::WindowActivate" << className;
        if (isWhiteBoard) {
            m_pActiveWhiteBoard = qobject_cast<QWidget *>(watched);
            if (m_pActiveWhiteBoard)
                m_pActiveWhiteBoard->raise();
        } else {
            // Activating remote content forgets the whiteboard, and activating any other window
            // forgets both; activating a whiteboard leaves the remote-content record in place.
            m_pActiveWhiteBoard = nullptr;
            if (isRemoteContent) {
                m_pActiveRemoteContent = qobject_cast<QWidget *>(watched);
                if (m_pActiveRemoteContent)
                    m_pActiveRemoteContent->raise();
            } else {
                m_pActiveRemoteContent = nullptr;
            }
        }
        return true;
    case QEvent::ZOrderChange: {
        // Raising one of these windows changes the stacking order itself, so reacting to that here
        // could raise again without end.
        if (isWhiteBoard || isRemoteContent)
            return false;
        qInfo() << "QEvent::ZOrderChange" << className;
        if (QWidget *active = QApplication::activeWindow()) {
            const QByteArray activeClass = active->metaObject()->className();
            qInfo() << "QEvent::ZOrderChange - QEvent::WindowActivate" << activeClass;
            if (activeClass == kWhiteBoardClass || activeClass == kRemoteContentClass) {
                active->raise();
                return true;
            }
            return false;
        }
        // No window of this application is active, so the record decides, the whiteboard first.
        if (m_pActiveWhiteBoard) {
            m_pActiveWhiteBoard->raise();
            return true;
        }
        if (m_pActiveRemoteContent) {
            m_pActiveRemoteContent->raise();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace kx_app::views
