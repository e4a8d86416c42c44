/*
 * Opens the password change window modally and returns once it is closed, unless a registered
 * runner is set, which is then called instead.
 */
#include "views/home/passwordchangehook.h"

#include <QDebug>

#include "engine/kxsdkmanager.h"
#include "views/login/forms/changepassworddlg.h"

namespace kx_app::views {

namespace {
PasswordChangeRunner &runnerSlot()
{
    // Built on first use, so registration works even from another file's static initialiser.
    static PasswordChangeRunner runner;
    return runner;
}
} // namespace

void setPasswordChangeRunner(PasswordChangeRunner runner)
{
    runnerSlot() = std::move(runner);
}

void runPasswordChangeWindow(QWidget *parent, models::CLoginManager *login,
                             const models::CKXSdkManagerRef &engine)
{
    if (runnerSlot()) {
        runnerSlot()(parent);
        return;
    }
    CChangePassWordDlg dialog(login, engine, parent);
    dialog.exec();
}

} // namespace kx_app::views
