#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QWidget;

namespace kx_app {

// Texts gathered at start-up before the log files exist; written to the log as
// one "Cached log:" line as soon as they do.
class CStartupLog
{
public:
    static void append(const QString &text);
    // All texts joined without a separator; the cache is empty afterwards.
    static QString take();
};

// True when a Direct3D 9Ex object can be created on this machine. Logs the
// outcome and adds it to the cached start-up log.
bool supportDesktopOpengl();

// The platform line of the build, e.g. "Build in Linux".
QString buildPlatformLine();

// Build, system, TLS library, process and thread lines of the start-up log.
void logDiagnostics();

// The Chromium flags for the embedded web views: the flags already set in the
// environment, plus what this platform needs. Single-process mode is not used
// (the web views keep Chromium's process isolation); the sandbox is switched
// off only when running as root, where Chromium refuses to start with it.
QByteArray chromiumFlags(const QByteArray &existing, bool runningAsRoot);
// Sets QTWEBENGINE_CHROMIUM_FLAGS before any web view exists.
void setWebEngineFlags();

// The state of the three OpenGL attributes, one log line each.
void logOpenGLAttributes();

// The lines of the deployment file as they go to the log: as the settings
// reader reads them, with the values of secret keys hidden. Empty when the
// file cannot be read.
QStringList appConfigLogLines(const QString &path);
// Writes the deployment file between the "---- app-config begin/end ----" lines.
void logAppConfig(const QString &path);

// The window shown where the sign-in window will stand.
QWidget *createStartupPlaceholder();

} // namespace kx_app
