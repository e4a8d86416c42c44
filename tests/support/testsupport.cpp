/*
 * Gives tests a place for their files and two kinds of picture: a widget rendered by itself into a
 * PNG, and pixels read from the primary screen. Environment variables override the folders, which
 * are created on each request.
 */
#include "testsupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace vymtest {

QString testRoot()
{
    QString root = qEnvironmentVariable("VYM_TEST_ROOT");
    if (root.isEmpty())
        root = QDir::tempPath() + "/vym-test";
    QDir().mkpath(root);
    return root;
}

QString screenshotDir()
{
    QString dir = qEnvironmentVariable("VYM_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = testRoot() + "/screenshots";
    QDir().mkpath(dir);
    return dir;
}

QString saveScreenshot(QWidget *widget, const QString &name)
{
    if (!widget)
        return {};
    const QString path = screenshotDir() + "/" + name + ".png";
    // Renders the widget itself, so windows covering it do not show in the picture.
    const QPixmap pix = widget->grab();
    if (pix.isNull() || !pix.save(path, "PNG"))
        return {};
    return path;
}

QImage screenAt(const QRect &r)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage() : QImage();
}

QRgb screenPixel(const QPoint &global)
{
    const QImage img = screenAt(QRect(global, QSize(1, 1)));
    // Opaque black reads as 0xff000000, so it stays distinct from the 0 of a failed grab.
    return img.isNull() ? 0 : img.pixel(0, 0);
}

} // namespace vymtest
