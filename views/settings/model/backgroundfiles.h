#pragma once

#include <QString>
#include <QStringList>

namespace kx_app::views::settings {

// File rules of the virtual backgrounds the user adds: "<folder>/vbg-NNN.<suffix>".
namespace backgroundfiles {

// The number of a file name: the field after the first "-", up to its first ".",
// as a decimal integer; 0 when missing or not a number ("vbg-003.png" gives 3).
int numberOf(const QString &fileName);
// The file names of a folder (files only), ordered by number; equal numbers keep
// the name order.
QStringList sortedImageFiles(const QString &folder);
// "<folder>/vbg-<number as three digits>.<suffix>".
QString userPicturePath(const QString &folder, int number, const QString &suffix);
// The lowest number >= preferred that no file of the folder carries (any suffix),
// so that an added picture never lands on an existing file.
int freeNumber(const QString &folder, int preferred);
// Whether a picture the page offers may be added: png, jpg or jpeg by suffix.
bool isAcceptedPicture(const QString &path);

} // namespace backgroundfiles
} // namespace kx_app::views::settings
