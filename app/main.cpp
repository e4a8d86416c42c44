/*
 * Shows a single label window; closing it ends the event loop and program.
 */
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel placeholder(QStringLiteral("Vymora"));
    placeholder.resize(400, 300);
    placeholder.show();
    return app.exec();
}
