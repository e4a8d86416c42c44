/*
 * Works with the numbers inside picture file names, so that a folder can be listed in numeric
 * order and a new picture gets an unused number. Sorting and the search for a free number both
 * rely on numberOf.
 */
#include "views/settings/model/backgroundfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace kx_app::views::settings::backgroundfiles {

int numberOf(const QString &fileName)
{
    // Sections count from 0, so this is the text between the first and second "-".
    // "vbg-012.old.png" gives "012.old.png", cut at the dot to "012", hence 12.
    QString field = fileName.section(QLatin1Char('-'), 1, 1);
    const int dot = field.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        field = field.left(dot);
    bool ok = false;
    const int n = field.toInt(&ok, 10);
    return ok ? n : 0;
}

QStringList sortedImageFiles(const QString &folder)
{
    const QStringList names = QDir(folder).entryList({QStringLiteral("*")}, QDir::Files, QDir::Name);
    QStringList out;
    for (const QString &name : names) {
        const int n = numberOf(name);
        int at = out.size();
        for (int i = 0; i < out.size(); ++i) {
            // The strict comparison puts a name behind those with an equal number. By name
            // "vbg-10.png" precedes "vbg-2.png"; here 10 > 2 puts the second one in front.
            if (numberOf(out.at(i)) > n) {
                at = i;
                break;
            }
        }
        out.insert(at, name);
    }
    return out;
}

QString userPicturePath(const QString &folder, int number, const QString &suffix)
{
    // Three digits are a minimum: 7 gives "007", 1000 stays "1000".
    return QStringLiteral("%1/vbg-%2.%3")
        .arg(folder)
        .arg(number, 3, 10, QLatin1Char('0'))
        .arg(suffix);
}

int freeNumber(const QString &folder, int preferred)
{
    QSet<int> taken;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        if (name.startsWith(QLatin1String("vbg-")))
            taken.insert(numberOf(name));
    // With 0, 1 and 3 taken and 1 preferred, the result is 2; a negative preference starts at 0.
    int n = qMax(0, preferred);
    while (taken.contains(n))
        ++n;
    return n;
}

bool isAcceptedPicture(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("png") || suffix == QLatin1String("jpg")
           || suffix == QLatin1String("jpeg");
}

} // namespace kx_app::views::settings::backgroundfiles
