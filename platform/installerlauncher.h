#pragma once

#include <QString>
#include <QStringList>

namespace vym::platform {

// Hands a downloaded package to the desktop's package installer, which shows
// the package and asks the user before it installs anything. The installer is
// started detached as a program with an argument list (never a command line
// through a shell) and never with raised rights (no sudo, no pkexec).
class CInstallerLauncher
{
public:
    // The program used when the deployment names none: the desktop's opener,
    // which passes the package to the installer registered for its type.
    static QString defaultProgram() { return QStringLiteral("xdg-open"); }

    // program: empty for the default; the package path is its only argument.
    // Returns whether the installer was started; error says why not.
    static bool launch(const QString &program, const QString &packagePath, QString *error = nullptr);

    // The program and arguments launch() would start (for the log and tests).
    static QStringList arguments(const QString &packagePath) { return {packagePath}; }
};

} // namespace vym::platform
