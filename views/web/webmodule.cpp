#include "views/web/webmodule.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibrary>

#include "platform/openglstart.h"
#include "views/web/webmodulestandin.h"

namespace kx_app::views {

namespace {

IWebModule *g_installed = nullptr;

IWebModule *open()
{
    // A test program links the module and has it installed before main.
    if (g_installed)
        return g_installed;
    // The engine takes the shared OpenGL context when it loads.
    vym::platform::openGLReady();
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libvym_webengine.so"));
    QLibrary library(path);
    if (!library.load()) {
        qCritical().noquote() << "web engine module not loaded, web pages stay empty:" << library.errorString();
        return nullptr;
    }
    // Loading ran the module's own set-up, which installed it; the library
    // stays loaded for the life of the process (QLibrary does not unload it
    // when this object goes).
    if (!g_installed)
        qCritical().noquote() << "web engine module loaded but did not install itself:" << path;
    else
        qInfo().noquote() << "web engine module loaded:" << path;
    return g_installed;
}

} // namespace

namespace webmodule {

IWebModule &get()
{
    static IWebModule *const module = [] {
        IWebModule *opened = open();
        return opened ? opened : &standIn();
    }();
    return *module;
}

IWebModule &standIn()
{
    static CWebModuleStandIn module;
    return module;
}

void install(IWebModule *module)
{
    g_installed = module;
}

} // namespace webmodule

} // namespace kx_app::views
