#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace kx_app::helpers {
class CUserConfigUtils;
}

namespace kx_app::views::settings {

// How the client-drawn video cells show the site names (section "SiteName").
struct SiteNameSettings
{
    int displayMode = 0;   // 0 "Enable" (fixed), 1 "Auto"
    int size = 15;         // point size
    int position = 3;      // 0..5: LeftTop, Top, RightTop, LeftBottom, Bottom, RightBottom
    QString color = QStringLiteral("FFFFFF/000000");
    int transparent = 50;  // 0 opaque .. 100 fully transparent

    static SiteNameSettings fromStore(helpers::CUserConfigUtils *store);
    void toStore(helpers::CUserConfigUtils *store) const;

    // Background alpha the renderers use: 255 - transparent x 2.55 (0 opaque,
    // 100 fully transparent), kept within 0..255.
    static int backgroundAlpha(int transparent);
};

// The 17 text/background colour pairs offered, in list order.
const QList<QColor> &siteNameTextColors();
const QList<QColor> &siteNameBackgroundColors();
// The font sizes offered: 9..32 by 1, then 36..72 by 4.
const QList<int> &siteNameFontSizes();

// Index of the pair a stored "text/background" colour text names; 1 (white on
// black) when it names none. Colours are read as hexadecimal RGB, alpha ignored.
int siteNameColorIndex(const QString &stored);
// The stored text of a pair: six lower-case hex digits each, joined by "/";
// empty for an index outside the list.
QString siteNameColorText(int index);

} // namespace kx_app::views::settings
