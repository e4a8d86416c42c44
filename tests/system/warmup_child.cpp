// A program that links neither the TLS library nor the font configuration:
// it starts the start-up warm-up, waits for it, lets Qt load TLS support, and
// prints after each step which of those libraries are mapped, one line a
// step: "<step> <file> <file> ...".

#include "platform/startupwarmup.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSslSocket>
#include <QStringList>

#include <cstdio>

namespace {

void printMapped(const char *step)
{
    QSet<QString> files;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (maps.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QByteArray &line : maps.readAll().split('\n')) {
            const int slash = line.indexOf('/');
            if (slash < 0)
                continue;
            const QString name = QFileInfo(QString::fromLocal8Bit(line.mid(slash))).fileName();
            if (name.startsWith("libssl.so") || name.startsWith("libcrypto.so") || name.startsWith("libfontconfig.so"))
                files.insert(line.mid(slash));
        }
    }
    QStringList sorted = files.values();
    sorted.sort();
    std::printf("%s %s\n", step, qPrintable(sorted.join(' ')));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    printMapped("start");
    vym::platform::StartupWarmUp warmUp(QSslSocket::sslLibraryBuildVersionNumber());
    QCoreApplication app(argc, argv);
    warmUp.wait();
    printMapped("warmed");
    const bool ssl = QSslSocket::supportsSsl();
    printMapped(ssl ? "qt-tls" : "qt-no-tls");
    return 0;
}
