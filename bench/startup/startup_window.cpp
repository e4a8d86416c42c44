// The baseline of bench_startup: a minimal Qt widget program that shows one
// plain window of the sign-in window's size and runs the event loop.

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bench"));
    window.resize(379, 671);
    window.show();
    return app.exec();
}
