#pragma once

#include "views/common/alertdlg.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <functional>

// Runs an action on the next message box that appears, once its own event loop
// runs (the box is driven from inside the static function that shows it).
class AlertWatcher : public QObject
{
public:
    using Action = std::function<void(kx_app::views::AlertDlg *)>;

    explicit AlertWatcher(Action action)
        : m_action(std::move(action))
    {
        qApp->installEventFilter(this);
    }
    ~AlertWatcher() override { qApp->removeEventFilter(this); }

    bool fired() const { return m_fired; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_fired && event->type() == QEvent::Show) {
            if (auto *dlg = qobject_cast<kx_app::views::AlertDlg *>(watched)) {
                m_fired = true;
                QPointer<kx_app::views::AlertDlg> guard(dlg);
                Action action = m_action;
                QTimer::singleShot(0, dlg, [guard, action] {
                    if (guard)
                        action(guard.data());
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Action m_action;
    bool m_fired = false;
};
