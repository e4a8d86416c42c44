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
    if (::geteuid() == 0)
        return refuse(QStringLiteral("the program runs as root"));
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
