/*
 * Turns raw stream numbers into short cell texts and works out the window's height. The functions
 * keep no state, and type 0 (audio) gets "--" where a figure has no meaning.
 */
#include "views/panels/stats/statsformat.h"

#include <algorithm>
#include <cmath>

namespace kx_app::views::statsformat {

QString resolutionText(int type, int width, int height)
{
    if (type == 0)
        return QStringLiteral("--");
    // One side below 180 is enough, so a size of 0x0 also reads "90p".
    if (width < 180 || height < 180)
        return QStringLiteral("90p");
    const int lo = std::min(width, height);
    // Sorting the sides lets a portrait 360x640 read "360p" too.
    const int hi = std::max(width, height);
    if (hi == 320 && lo == 180)
        return QStringLiteral("180p");
    if (hi == 640 && lo == 360)
        return QStringLiteral("360p");
    if (hi == 1280 && lo == 720)
        return QStringLiteral("720p");
    if (hi == 1920 && lo == 1080)
        return QStringLiteral("1080p");
    return QStringLiteral("%1x%2").arg(width).arg(height);
}

QString lineRateText(float rate)
{
    return QString::asprintf("%.0f", std::round(double(rate)));
}

QString directionWithSite(const QString &direction, int dir, const QString &site)
{
    const QString name = site.simplified();
    if (dir != 1 || name.isEmpty())
        return direction;
    const int kMaxName = 32;
    // 31 characters plus the ellipsis make 32.
    const QString shown = name.size() > kMaxName ? name.left(kMaxName - 1) + QChar(0x2026) : name;
    return QStringLiteral("%1 (%2)").arg(direction, shown);
}

QString actualLineRateText(float rate)
{
    return QString::asprintf("%.1f", double(rate));
}

QString frameRateText(int type, float fps)
{
    if (type == 0)
        return QStringLiteral("--");
    return QString::asprintf("%.0f", std::ceil(double(fps)));
}

QString packetLossText(int64_t lost, float rate)
{
    // 12 lost at a rate of 0.5 reads "12(0.5%)".
    return QString::number(qlonglong(lost)) + QStringLiteral("(") + QString::asprintf("%.1f", double(rate))
        + QStringLiteral("%)");
}

QString delayText(float ms)
{
    if (ms < 1.0f)
        return QStringLiteral("0");
    return QString::asprintf("%.0f", std::ceil(double(ms)));
}

QString bandwidthText(int type, float kbps)
{
    // Only audio of at least 1 kbit/s shows a figure.
    if (type == 0 && kbps >= 1.0f)
        return QString::asprintf("%.0f", std::ceil(double(kbps)));
    return QStringLiteral("--");
}

int windowHeight(int streams, double s, int t)
{
    // At scale 1 with a 40 px title bar, 5 streams give 6 x 33 + 88 = 286. Three give 220, raised
    // to 248; 12 give 517, cut to 512.
    const int n = std::min(std::max(streams, 0), 12);
    int h = int((n + 1) * 33 * s) + int(t + 48 * s);
    if (248 * s > h)
        h = int(248 * s);
    else if (512 * s < h)
        h = int(512 * s);
    return h;
}

} // namespace kx_app::views::statsformat
