#pragma once

#include <QString>

namespace kx_app {
namespace helpers {

// The colours the style sheets share, named once. A sheet writes "@brand"
// where it means the brand blue; the sheet loaders put the value in before Qt
// reads the sheet (Qt's sheets have no variables of their own), so changing a
// colour here changes it in every window.
//
// Replaces every "@name" whose name is in the table by its value. A name not
// in the table stays as written (Qt then ignores that declaration) and is
// reported once per name with a warning, so a typo shows in the log rather
// than as a silently missing colour.
QString resolveStyleColours(const QString &sheet);

// The value of one named colour ("#4381ff"), or an empty string.
QString styleColour(const QString &name);

} // namespace helpers
} // namespace kx_app
