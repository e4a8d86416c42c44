#include "platform/installerlauncher.h"

#include <QDebug>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

namespace vym::platform {

bool CInstallerLauncher::launch(const QString &program, const QString &packagePath, QString *error)
{
    auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        qWarning().noquote() << "installer not started:" << why;
        return false;
    };
    // Never raised to root by us (no sudo or pkexec): the installer asks the
    // user, and asks for rights itself when it needs them.
    if (::geteuid() == 0)
        qWarning() << "the program runs as root; the installer is started without asking for more rights";
    const QFileInfo package(packagePath);
    if (!package.isFile() || !package.isAbsolute())
        return refuse(QStringLiteral("no package file"));
    const QString exe = program.isEmpty() ? defaultProgram() : program;
    qInfo().noquote() << "startDetached:" << exe << arguments(package.absoluteFilePath());
    if (!QProcess::startDetached(exe, arguments(package.absoluteFilePath())))
        return refuse(QStringLiteral("cannot start %1").arg(exe));
    return true;
}

} // namespace vym::platform
