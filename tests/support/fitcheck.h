#pragma once

// Looks checks a window test runs on a shown window: texts that do not fit the
// widget that shows them, children outside their parent, windows too large for
// the screen that gives their scale, bare translation keys as titles, and fonts
// that did not grow with the scale.

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

namespace vymtest {

struct FitOptions
{
    // The scale the window was laid out for. The screen that gives this scale
    // (1920 x 1080 gives 1.2) is the largest the window may be.
    double scale = 1.0;
    // Object names of widgets whose text may be cut: each entry needs a reason
    // at the place that adds it (a widget that elides on purpose and shows the
    // whole text as tool tip needs no entry).
    QSet<QString> mayCut;
    // Object names of widgets that stand outside their parent on purpose
    // (shadows, badges over a corner).
    QSet<QString> mayOverhang;
    // Object names of labels whose text ends in dots as written (a "loading..."
    // line), so the dots do not mean the text was cut; their width is still
    // checked.
    QSet<QString> dotsAsWritten;
    // Object names of parts that take their scale from the screen they stand
    // on, not from their window (a test forces the window's scale; on a real
    // screen both agree): their fonts are not compared between scales.
    QSet<QString> ownScreenScale;
};

// Every fault found among the visible widgets of `window` (its own title, its
// size against the screen, and every visible descendant), one line each,
// naming the widget by its object path.
QStringList fitProblems(QWidget *window, const FitOptions &options = {});

// Pixel size of the font of every visible widget that shows text, keyed by its
// object path. Compare the maps of one window at scale 1 and at a larger scale
// with unscaledFonts.
QMap<QString, int> textFontSizes(QWidget *window);

// The widgets whose font at `scale` is not at least `scale` times its size at
// scale 1 (one pixel of rounding allowed), one line each.
QStringList unscaledFonts(const QMap<QString, int> &atOne, const QMap<QString, int> &atScale, double scale);

// The object path of a widget below `root`: object names (or class names with
// the index among equal siblings) joined by '/'.
QString objectPath(const QWidget *widget, const QWidget *root);

} // namespace vymtest
