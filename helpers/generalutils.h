#pragma once

#include <QString>
#include <QVariant>

class QLabel;
class QWidget;

namespace kx_app {
namespace helpers {

// Stateless helpers: style sheets from the resource tree (as they are or scaled
// to a window's scale), rounded pictures on labels, small text and file tests.
class CGeneralUtils
{
public:
    // Loads the sheet, puts in its named colours (stylecolours.h), scales its
    // lines marked with "$" and sets it on the widget. Every line is trimmed and blank lines are dropped. A sheet that
    // cannot be read leaves the widget's style sheet alone.
    static void setScaledStyle(QWidget *widget, const QString &qssPath, double scale);

    // One sheet line at the given scale. A line marked with "$" loses the mark,
    // and its first number N becomes max(1, N * scale) (cut toward zero)
    // wherever N stands as a whole number of its own: never inside a longer
    // number, a decimal fraction or a colour code. 0 and numbers beyond 32 bits
    // stay as they are.
    static QString scaleStyleLine(const QString &line, double scale);

    // Loads the sheet as written (up to the first zero byte, UTF-8) but for its
    // named colours (stylecolours.h), and sets it.
    static void setStyle(QWidget *widget, const QString &qssPath);

    // Sets a dynamic property that the widget's style sheets select on (e.g.
    // [state="failed"]) and re-polishes the widget so the matching rules apply.
    static void setLookState(QWidget *widget, const char *name, const QVariant &value);

    // Draws the picture file scaled into a w x h rounded rectangle (radii in
    // pixels) on the label, optionally darkened, and fixes the label's size.
    // False, with the label untouched, when the file is missing, empty, not a
    // picture or too large for it (see pictureloader.h). The picture is
    // decoded and drawn on the picture thread and appears on the label when
    // it is ready; a later call for the same label wins over an earlier one.
    static bool drawRectroundImageOnLabel(QLabel *label, const QString &imagePath, int width, int height,
                                          int xRadius, int yRadius, bool shade);
    // A round (or elliptic) picture: radii of half the width and height.
    static bool drawRoundImageOnLabel(QLabel *label, const QString &imagePath, int width, int height);

    static bool isFile(const QString &path);
    static bool isNullOrEmpty(const QString &text);
};

} // namespace helpers
} // namespace kx_app
