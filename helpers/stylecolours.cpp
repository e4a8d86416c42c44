/*
 * Turns "@name" placeholders in a style sheet into colour values from one constant table.
 * resolveStyleColours walks the sheet from left to right, copies the text between placeholders
 * unchanged and asks styleColour for each name. A name without a value goes to warnUnknown, which
 * remembers what it has reported for the life of the process.
 */
#include "helpers/stylecolours.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <iterator>

namespace kx_app {
namespace helpers {

namespace {

struct NamedColour
{
    const char *name;
    const char *value;
};

// Kept in one list so the family of each colour reads together.
const NamedColour kColours[] = {
    {"white", "#ffffff"},
    {"black", "#000000"},

    // Text.
    {"text", "#313131"},
    {"text-dim", "#5a5a5a"},
    {"text-muted", "#919191"},
    {"text-disabled", "#c4c7cc"},

    // The brand blue and its tints.
    {"brand", "#4381ff"},
    {"brand-hover", "#699aff"},
    {"brand-pale", "#e1ebff"},
    {"brand-wash", "#f0f5ff"},
    {"title-wash", "#f3f8ff"},

    // Light surfaces, lines and borders.
    {"page", "#f5f7fa"},
    {"field", "#f7f7f7"},
    {"surface-grey", "#f5f5f5"},
    {"line-grey", "#f0f0f0"},
    {"line-pale", "#ececec"},
    {"divider", "#e4e8ee"},
    {"hover-grey", "#e1e1e1"},
    {"border-light", "#d9d9d9"},
    {"border-button", "#c8c8c8"},
    {"border", "#c1c1c1"},
    {"warm-hover", "#fffbe6"},

    // The dark in-call surfaces.
    {"dark", "#1c1e20"},
    {"dark-deep", "#2a2a2a"},
    {"dark-raised", "#33363a"},
    {"dark-bar", "#4d4d4d"},
    {"dark-line", "#55585c"},

    // States.
    {"danger", "#ff2f44"},
    {"danger-hover", "#ff5969"},
    {"danger-pale", "#ffdde1"},
    {"close-red", "#e81123"},
    {"success", "#28c983"},
    {"warning", "#ffae00"},
};

// Upper-case letters and underscores end a name, so a table entry spelled with them could not be
// reached from a sheet.
bool nameChar(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        || c == QLatin1Char('-');
}

void warnUnknown(const QString &name)
{
    static QMutex mutex;
    static QSet<QString> reported;
    // The set is shared by every caller, so the lookup and the insert happen under one lock.
    QMutexLocker lock(&mutex);
    if (reported.contains(name))
        return;
    reported.insert(name);
    qWarning() << "Style sheet names an unknown colour:" << ('@' + name);
}

} // namespace

QString styleColour(const QString &name)
{
    // The match is exact and case-sensitive, and the first entry wins if a name is listed twice.
    for (const NamedColour &c : kColours) {
        if (name == QLatin1String(c.name))
            return QLatin1String(c.value);
    }
    return QString();
}

QString resolveStyleColours(const QString &sheet)
{
    int at = sheet.indexOf(QLatin1Char('@'));
    if (at < 0)
        return sheet;

    QString out;
    out.reserve(sheet.size());
    int from = 0;
    while (at >= 0) {
        // Takes the longest run of name characters: "@brand-hover;" looks up "brand-hover", not
        // "brand" followed by "-hover".
        int end = at + 1;
        while (end < sheet.size() && nameChar(sheet.at(end)))
            ++end;
        const QString name = sheet.mid(at + 1, end - at - 1);
        const QString value = name.isEmpty() ? QString() : styleColour(name);
        out += sheet.midRef(from, at - from);
        if (!value.isEmpty()) {
            out += value;
        } else {
            // A lone "@" has no name to report and is copied as it stands.
            if (!name.isEmpty())
                warnUnknown(name);
            out += sheet.midRef(at, end - at);
        }
        from = end;
        // The search goes on in the source sheet, behind the name, so an inserted value is not
        // scanned again.
        at = sheet.indexOf(QLatin1Char('@'), end);
    }
    out += sheet.midRef(from);
    return out;
}

} // namespace helpers
} // namespace kx_app
