/*
 * Holds the rules behind an update check: comparing versions, composing and vetting addresses,
 * naming the package file, and turning byte counts into progress, speed and digest answers. Each
 * function's result depends only on its arguments, so they can be called in any order.
 */
#include "views/update/updaterules.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <limits>

namespace kx_app::views::update {

bool isNewerVersion(const QString &server, const QString &local)
{
    if (server == local || server.isEmpty() || local.isEmpty())
        return false;
    const QStringList s = server.split(QLatin1Char('.'));
    const QStringList l = local.split(QLatin1Char('.'));
    const int n = qMin(s.size(), l.size());
    // The first differing field decides: "1.10" is newer than "1.9" because 10 > 9, though a text
    // comparison would say the opposite. A field too large for 64 bits fails to convert and counts
    // as 0.
    for (int i = 0; i < n; ++i) {
        const qlonglong a = s.at(i).toLongLong(nullptr, 10);
        const qlonglong b = l.at(i).toLongLong(nullptr, 10);
        if (a > b)
            return true;
        if (a < b)
            return false;
    }
    // All shared fields are equal here, so "1.7.1" against "1.7" gives 3 > 2 and is newer.
    return s.size() > n;
}

QString buildUpdateUrl(const QString &address, const QString &flag, const QString &bundleId,
                       const QString &appInfo, const QString &appInfoPrefix)
{
    const QString last = appInfoPrefix.isEmpty() ? appInfo : appInfoPrefix + QLatin1Char('.') + appInfo;
    return QStringList{address, flag, bundleId, last}.join(QLatin1Char('/'));
}

bool isAllowedUpdateUrl(const QUrl &url, bool allowPlainHttp)
{
    // A relative address has no host and is refused before its scheme is looked at.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || (allowPlainHttp && scheme == QLatin1String("http"));
}

QString sanitisedPackageName(const QUrl &url)
{
    // Decoding comes before the split, so an encoded slash also separates: "a%2Fb.exe" gives
    // "b.exe".
    const QString raw = QFileInfo(url.path(QUrl::FullyDecoded)).fileName();
    // Character by character rather than by regular expression: a pattern
    // match refuses a text that is not valid UTF-16 (a lone surrogate from a
    // "\udXXX" escape in the reply) and would then replace nothing at all.
    // One "_" for each character outside the allowed set, a surrogate pair
    // counting as one character.
    QString name;
    name.reserve(raw.size());
    for (int i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        const bool allowed = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('_')
            || c == QLatin1Char('-');
        if (allowed) {
            name += c;
            continue;
        }
        // Skips the low half, so the pair yields a single "_".
        if (c.isHighSurrogate() && i + 1 < raw.size() && raw.at(i + 1).isLowSurrogate())
            ++i;
        name += QLatin1Char('_');
    }
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    // A name of two characters outside the set has become "__" and tells nothing, so the fallback
    // is used.
    if (name.isEmpty() || name.count(QLatin1Char('_')) == name.size())
        return QStringLiteral("download.exe");
    // Only ASCII is left by now, so the cut cannot split a surrogate pair.
    return name.left(200);
}

ProgressValues progressValues(qint64 received, qint64 total)
{
    ProgressValues v;
    if (total <= 0) {
        // Unknown size: an empty bar rather than a bar that claims to be done.
        v.maximum = 0;
        v.value = 0;
        return v;
    }
    // Keeps the value within 0 and the maximum even when more bytes arrive than were announced.
    received = qBound<qint64>(0, received, total);
    qint64 divisor = 1;
    // For a total of 5368709120 bytes one step suffices: the divisor becomes 1024 and the maximum
    // 5242880. Half of the bytes received then gives 2621440, so the ratio is kept.
    while (total / divisor > std::numeric_limits<int>::max())
        divisor *= 1024;
    v.maximum = int(total / divisor);
    v.value = int(received / divisor);
    return v;
}

QString speedText(qint64 received, int elapsedMs)
{
    // 3000000 bytes in 1500 ms are 2000000 bytes per second, shown as "1.9 MB/s".
    double speed = elapsedMs > 0 && received > 0 ? double(received) * 1000.0 / elapsedMs : 0.0;
    QString unit;
    if (speed < 1024) {
        unit = QStringLiteral("bytes/s");
    } else if (speed < 1024 * 1024) {
        speed /= 1024;
        unit = QStringLiteral("kB/s");
    } else {
        speed /= 1024 * 1024;
        unit = QStringLiteral("MB/s");
    }
    return QStringLiteral("%1 %2").arg(speed, 3, 'f', 1).arg(unit);
}

bool isSha256Text(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    return hex.match(text).hasMatch();
}

} // namespace kx_app::views::update
