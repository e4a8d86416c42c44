#pragma once

#include <QString>

class QWidget;

namespace vymtest {

// Root folder private to the running test (under the build tree).
QString testRoot();

// Folder for screenshots a reviewer can look at; created on demand.
QString screenshotDir();

// Grabs the widget (or its window) into <screenshotDir>/<name>.png and returns the path,
// or an empty string when nothing could be written.
QString saveScreenshot(QWidget *widget, const QString &name);

} // namespace vymtest
