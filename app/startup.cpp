/*
 * Start-up helpers: they probe the graphics system, write diagnostic lines to the log, prepare the
 * environment for the web views and build a simple placeholder window. Texts produced before
 * logging is ready go through CStartupLog into one process-wide list, where the Direct3D probe
 * also records its outcome, and a later take() empties it. Apart from that list and the Chromium
 * environment variable, the functions keep no state of their own.
 */
#include "app/startup.h"

#include "helpers/appconfigutils.h"
#include "helpers/generalutils.h"
#include "platform/graphicsprobe.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QSslSocket>
#include <QSysInfo>
#include <QTextStream>
#include <QThread>
#include <QVBoxLayout>

#include <cstdio>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace kx_app {

namespace {

// The mutex and the list are function-local statics, built on first use, so an append made during
// static initialisation of another source file still finds them constructed. Hold this mutex for
// every access to cache().
QMutex &cacheMutex()
{
    static QMutex m;
    return m;
}

QStringList &cache()
{
    static QStringList texts;
    return texts;
}

} // namespace

void CStartupLog::append(const QString &text)
{
    QMutexLocker lock(&cacheMutex());
    cache().append(text);
}

QString CStartupLog::take()
{
    QMutexLocker lock(&cacheMutex());
    // Joining and clearing happen under one lock, so a text appended from another thread lands
    // either in this result or in the next one, and is neither lost nor returned twice. Texts must
    // bring their own line breaks, as the join adds none.
    const QString joined = cache().join(QString());
    cache().clear();
    return joined;
}

bool supportDesktopOpengl()
{
    switch (platform::probeDirect3D9Ex()) {
    case platform::Direct3DProbe::LibraryMissing:
        qWarning() << "load d3d9.dll failed!";
        std::printf("load d3d9.dll failed!\n");
        CStartupLog::append(QStringLiteral("load d3d9.dll failed!\n"));
        return false;
    case platform::Direct3DProbe::CreateFailed:
        qWarning() << "create d3d engine failed!";
        CStartupLog::append(QStringLiteral("create d3d engine failed!\n"));
        return false;
    case platform::Direct3DProbe::Created:
        qInfo() << "create d3d engine successed!";
        CStartupLog::append(QStringLiteral("create d3d engine successed!\n"));
        return true;
    }
    // Reached only if the probe returns a value without a case above; such a result counts as no
    // Direct3D support.
    return false;
}

QString buildPlatformLine()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Build in Windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("Build in macOS");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("Build in Linux");
#else
    // Unlike the fixed texts above, this part is read at run time, for example "Build in freebsd".
    return QStringLiteral("Build in ") + QSysInfo::kernelType();
#endif
}

void logDiagnostics()
{
    qInfo().noquote() << buildPlatformLine();
    qInfo() << "OS type:" << QSysInfo::productType() << ", version:" << QSysInfo::productVersion();
    qInfo() << "QSslSocket::sslLibraryBuildVersionNumber:" << QSslSocket::sslLibraryBuildVersionNumber()
            << "sslLibraryBuildVersionString:" << QSslSocket::sslLibraryBuildVersionString();
    qInfo() << "QSslSocket::sslLibraryVersionNumber:" << QSslSocket::sslLibraryVersionNumber()
            << "sslLibraryVersionString:" << QSslSocket::sslLibraryVersionString();
    qInfo() << "OpenSSL support:" << QSslSocket::supportsSsl();
    qInfo() << "Application initialized, pid:" << QCoreApplication::applicationPid();
    // A std::thread::id offers no portable conversion to a number or QString, only stream output,
    // hence the detour through a string stream.
    std::ostringstream tid;
    tid << std::this_thread::get_id();
    qInfo() << "Thread id:" << tid.str().c_str() << ", currentThread:" << QThread::currentThread()
            << ", currentThreadId:" << QThread::currentThreadId();
    qInfo() << "Application initialized";
}

QByteArray chromiumFlags(const QByteArray &existing, bool runningAsRoot)
{
    QByteArray flags = existing.trimmed();
    // The flag is compared as a whole space-separated word, so a longer flag that merely contains
    // it does not count. As root, "--a" becomes "--a --no-sandbox", an empty value becomes
    // "--no-sandbox", and a value that already has the flag is only trimmed.
    if (runningAsRoot && !flags.split(' ').contains("--no-sandbox")) {
        if (!flags.isEmpty())
            flags += ' ';
        flags += "--no-sandbox";
    }
    return flags;
}

void setWebEngineFlags()
{
    const QByteArray existing = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray flags = chromiumFlags(existing, ::geteuid() == 0);
    // An unset variable reads as empty and equals an empty result, so a non-root start without
    // flags leaves the environment untouched.
    if (flags != existing) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
        qInfo() << "QTWEBENGINE_CHROMIUM_FLAGS:" << flags;
    }
}

void logOpenGLAttributes()
{
    const struct
    {
        Qt::ApplicationAttribute attribute;
        const char *name;
    } attributes[] = {
        {Qt::AA_UseDesktopOpenGL, "AA_UseDesktopOpenGL"},
        {Qt::AA_UseOpenGLES, "AA_UseOpenGLES"},
        {Qt::AA_UseSoftwareOpenGL, "AA_UseSoftwareOpenGL"},
    };
    for (const auto &a : attributes) {
        // testAttribute is a static member of QCoreApplication that the other two classes inherit,
        // so the three values on a line agree.
        qInfo().nospace() << "QGuiApplication::" << a.name << ": " << QGuiApplication::testAttribute(a.attribute)
                          << ", QCoreApplication::" << a.name << ": "
                          << QCoreApplication::testAttribute(a.attribute) << ", QApplication::" << a.name
                          << ": " << QApplication::testAttribute(a.attribute);
    }
}

QStringList appConfigLogLines(const QString &path)
{
    return helpers::CAppConfigUtils::logLines(path);
}

void logAppConfig(const QString &path)
{
    qInfo() << "---- app-config begin ----";
    for (const QString &line : appConfigLogLines(path))
        qInfo().noquote() << line;
    qInfo() << "---- app-config end ----";
}

QWidget *createStartupPlaceholder()
{
    // The window has no parent, so the caller must delete it; the layout and labels are its
    // children and go with it.
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("placeholderWindow"));
    window->setAttribute(Qt::WA_StyledBackground);
    window->setWindowTitle(QCoreApplication::translate("StartupPlaceholder", "Vymora"));
    auto *layout = new QVBoxLayout(window);
    auto *title = new QLabel(QCoreApplication::translate("StartupPlaceholder", "Vymora"), window);
    title->setObjectName(QStringLiteral("placeholderTitle"));
    title->setAlignment(Qt::AlignCenter);
    auto *text = new QLabel(QCoreApplication::translate("StartupPlaceholder", "Video conferencing"), window);
    text->setObjectName(QStringLiteral("placeholderText"));
    text->setAlignment(Qt::AlignCenter);
    // Equal stretches above and below the labels keep them vertically centred at any window
    // height.
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addStretch();
    helpers::CGeneralUtils::setScaledStyle(window, QStringLiteral(":/resources/qss/placeholder-window.qss"), 1.0);
    window->resize(480, 320);
    return window;
}

} // namespace kx_app
