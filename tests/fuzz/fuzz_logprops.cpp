// The log properties reader and log set-up under libFuzzer: any properties
// file is read, resolved and configured, and lines are written through it,
// without a crash, an overflow or an unbounded allocation. Every file appender
// is pointed at one work file (the input never chooses where files go), and
// console appenders become file appenders, so the run stays quiet.

#include "app/logging.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QThread>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace kx_app::logging;

namespace {

QString workFile()
{
    const char *dir = std::getenv("FUZZ_WORK_DIR");
    return QString::fromLocal8Bit(dir && *dir ? dir : "/tmp") + QStringLiteral("/logprops-%1.log").arg(::getpid());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("VYM_FUZZ_VAR", "C:\\fuzz\\folder");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    Properties properties;
    readProperties(&device, &properties);
    resolveProperties(&properties, QStringLiteral("Prog"), QStringLiteral("app.log"), QStringLiteral("/fallback"));
    const QString file = workFile();
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const QString key = it.key().toLower();
        if (key.endsWith(QLatin1String(".file")))
            it.value() = file;
        else if (it.value().contains(QLatin1String("ConsoleAppender"), Qt::CaseInsensitive))
            it.value() = QStringLiteral("org.apache.log4j.FileAppender");
        parseFileSize(it.value());
    }
    configure(properties);
    qInfo() << "line" << 1 << QByteArray(reinterpret_cast<const char *>(data), int(qMin<size_t>(size, 64)));
    qWarning("second line with password=secret and %d", 2);
    QThread::currentThread()->setObjectName(QString::fromUtf8(reinterpret_cast<const char *>(data),
                                                              int(qMin<size_t>(size, 16))));
    qDebug() << "third line";
    QThread::currentThread()->setObjectName(QString());
    shutdown();
    ::unlink(QFile::encodeName(file).constData());
    return 0;
}
