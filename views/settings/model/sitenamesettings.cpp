/*
 * Loads and saves how site names are drawn, and defines the choices of colour and size offered for
 * them. A colour choice is an index into two parallel lists, while the store keeps it as a
 * "text/background" string; siteNameColorIndex and siteNameColorText convert between the two. The
 * lists are built on first use and shared by reference afterwards.
 */
#include "views/settings/model/sitenamesettings.h"

#include "helpers/userconfigutils.h"

#include <QStringList>

namespace kx_app::views::settings {

SiteNameSettings SiteNameSettings::fromStore(helpers::CUserConfigUtils *store)
{
    SiteNameSettings s;
    if (!store)
        return s;
    s.displayMode = store->getSiteNameDisplayMode();
    s.size = store->getSiteNameSize();
    s.position = store->getSiteNamePosition();
    s.color = store->getSiteNameColor();
    s.transparent = store->getSiteNameTransparent();
    return s;
}

void SiteNameSettings::toStore(helpers::CUserConfigUtils *store) const
{
    if (!store)
        return;
    store->setSiteNameDisplayMode(displayMode);
    store->setSiteNameSize(size);
    store->setSiteNamePosition(position);
    store->setSiteNameColor(color);
    store->setSiteNameTransparent(transparent);
}

// A transparency of 50 gives 50 * 255 / 100 = 127 and so alpha 128; 100 gives 0. Stored values
// outside 0..100 are caught by the bounds: 120 would give -51 and becomes 0.
int SiteNameSettings::backgroundAlpha(int transparent)
{
    // In integers: 255 - 100 x 2.55 in floating point leaves 1, not fully transparent.
    return qBound(0, 255 - transparent * 255 / 100, 255);
}

const QList<QColor> &siteNameTextColors()
{
    // Entry i belongs with entry i of siteNameBackgroundColors: index 10 is yellow here and navy
    // there. Both lists must keep the same length and order, since lookups use one index for both.
    static const QList<QColor> list = [] {
        QList<QColor> l;
        for (QRgb c : {0xFF0000u, 0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu, 0xFFFFFFu,
                       0xFFFFFFu, 0xFFFFFFu, 0xFFFF00u, 0xFFFF00u, 0x00FFFFu, 0x0000FFu, 0xFF00FFu,
                       0x008000u, 0x000000u, 0x000000u})
            l.append(QColor(QRgb(0xFF000000u | c)));
        return l;
    }();
    return list;
}

const QList<QColor> &siteNameBackgroundColors()
{
    static const QList<QColor> list = [] {
        QList<QColor> l;
        for (QRgb c : {0xFFFFFFu, 0x000000u, 0x808080u, 0x800000u, 0x9A7057u, 0x000080u, 0x808000u,
                       0x008000u, 0x800080u, 0x000000u, 0x000080u, 0x000000u, 0xFFFFFFu, 0x000000u,
                       0xFFFFFFu, 0xC0C0C0u, 0xFFFFFFu})
            l.append(QColor(QRgb(0xFF000000u | c)));
        return l;
    }();
    return list;
}

const QList<int> &siteNameFontSizes()
{
    static const QList<int> list = [] {
        QList<int> l;
        // This loop adds 24 sizes and the next one 10, so the list has 34 entries, ascending.
        for (int s = 9; s <= 32; ++s)
            l.append(s);
        for (int s = 36; s <= 72; s += 4)
            l.append(s);
        return l;
    }();
    return list;
}

int siteNameColorIndex(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('/'));
    // A missing or unreadable half reads as 0, which is black: "FFFF00" alone becomes yellow on
    // black, index 9. The mask drops digits above the lower six.
    const QColor text(QRgb(0xFF000000u | (parts.value(0).toUInt(nullptr, 16) & 0xFFFFFFu)));
    const QColor back(QRgb(0xFF000000u | (parts.value(1).toUInt(nullptr, 16) & 0xFFFFFFu)));
    // The fallback stands unless a pair matches in both colours. No pair occurs twice in the
    // lists, so running on after a match changes nothing.
    int result = 1;
    const auto &texts = siteNameTextColors();
    const auto &backs = siteNameBackgroundColors();
    for (int i = 0; i < texts.size(); ++i)
        if (backs.at(i) == back && texts.at(i) == text)
            result = i;
    return result;
}

QString siteNameColorText(int index)
{
    const auto &texts = siteNameTextColors();
    if (index < 0 || index >= texts.size())
        return QString();
    auto hex = [](const QColor &c) {
        // Padding restores leading zeros that number() drops: navy prints as "80" and becomes
        // "000080". Index 10 thus gives "ffff00/000080", which siteNameColorIndex reads back as
        // 10.
        return QString::number(c.rgb() & 0xFFFFFFu, 16).rightJustified(6, QLatin1Char('0'));
    };
    return hex(texts.at(index)) + QLatin1Char('/') + hex(siteNameBackgroundColors().at(index));
}

} // namespace kx_app::views::settings
