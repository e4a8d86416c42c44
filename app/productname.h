#pragma once

#include <QString>

namespace kx_app::models {

// The product name of window titles, from its one translation context
// ("ProductName"); the plain name while no translation is installed, so a
// title never shows the bare key.
QString productName();

} // namespace kx_app::models
