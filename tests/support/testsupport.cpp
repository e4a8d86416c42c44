#include "testsupport.h"

#include <QDir>
#include <QPixmap>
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
    const QPixmap pix = widget->grab();
    if (pix.isNull() || !pix.save(path, "PNG"))
        return {};
    return path;
}

} // namespace vymtest
