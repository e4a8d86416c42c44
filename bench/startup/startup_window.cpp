// The baseline of bench_startup: a minimal Qt widget program that shows one
// plain window of the sign-in window's size and runs the event loop. Built a
// second time with VYM_WITH_WEB_ENGINE, it also loads the web engine at start
// (linked and initialised before the application object, as in the program)
// without making any web view.

#include <QApplication>
#include <QWidget>
#ifdef VYM_WITH_WEB_ENGINE
#include <QWebEngineProfile>
#endif

int main(int argc, char **argv)
{
#ifdef VYM_WITH_WEB_ENGINE
    // Referenced so that the linker keeps the library; never called.
    volatile auto keep = &QWebEngineProfile::defaultProfile;
    (void)keep;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bench"));
    window.resize(379, 671);
    window.show();
    return app.exec();
}
