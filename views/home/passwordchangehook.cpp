#include "views/home/passwordchangehook.h"

#include <QDebug>

namespace kx_app::views {

namespace {
PasswordChangeRunner &runnerSlot()
{
    static PasswordChangeRunner runner;
    return runner;
}
} // namespace

void setPasswordChangeRunner(PasswordChangeRunner runner)
{
    runnerSlot() = std::move(runner);
}

void runPasswordChangeWindow(QWidget *parent)
{
    if (!runnerSlot()) {
        qWarning() << "No password change window registered";
        return;
    }
    runnerSlot()(parent);
}

} // namespace kx_app::views
