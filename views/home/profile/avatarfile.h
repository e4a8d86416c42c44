#pragma once

#include <QString>

namespace kx_app::views {

// Makes the file at source the avatar file at target. The copy goes to a
// temporary file beside the target first, so a failed copy keeps the old
// avatar. False when the source cannot be read or the target not replaced.
bool replaceAvatarFile(const QString &source, const QString &target);

} // namespace kx_app::views
