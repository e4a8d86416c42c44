#include "platform/openglstart.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

QT_BEGIN_NAMESPACE
// The toolkit's own setter of the shared context, which the web engine uses
// the same way.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace vym::platform {

namespace {
bool g_deferred = false;
bool g_ready = false;
} // namespace

void deferOpenGL()
{
    // The application object creates a shared context only when there is none
    // yet: this one is created later, by openGLReady().
    if (!QOpenGLContext::globalShareContext())
        qt_gl_set_global_share_context(new QOpenGLContext);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    g_deferred = true;
}

void openGLReady()
{
    if (!g_deferred || g_ready)
        return;
    g_ready = true;
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, false);
    QOpenGLContext *shared = QOpenGLContext::globalShareContext();
    if (shared && !shared->isValid()) {
        // Made before there was a screen.
        shared->setScreen(QGuiApplication::primaryScreen());
        shared->setFormat(QSurfaceFormat::defaultFormat());
        shared->create();
    }
}

} // namespace vym::platform
