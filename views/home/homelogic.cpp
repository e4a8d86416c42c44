/*
 * Turns text from the pages, the server and the dialogs into plain values: join and call requests,
 * meeting IDs, acceptable names and the portal address. The functions keep no state and call
 * little but each other, so they can be used in any order. Unusable input shows in the result as a
 * cleared flag, a zero or an empty text; nothing is thrown or logged.
 */
#include "views/home/homelogic.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegExp>

namespace kx_app::views::homelogic {

OneKeyJoin parseOneKeyJoin(const QString &json)
{
    OneKeyJoin r;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return r;
    r.valid = true;
    // The 'f' format with no decimals writes 123456789 in full, where the default format would
    // give 1.23457e+08.
    const QJsonValue id = doc.object().value(QStringLiteral("numericId"));
    // A number sent as a JSON number is still a meeting number.
    r.numericId = id.isDouble() ? QString::number(id.toDouble(), 'f', 0) : id.toString();
    return r;
}

P2pCall parseP2pCall(const QString &json)
{
    P2pCall r;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return r;
    const QJsonObject o = doc.object();
    r.valid = true;
    const QJsonValue id = o.value(QStringLiteral("userId"));
    // A userId sent as text, even "42", becomes 0.0 here and fails the range test. That test must
    // run before the cast, since converting a double outside qint64's range is undefined. 12.5
    // casts to 12, differs from itself and gives 0.
    const double d = id.isDouble() ? id.toDouble() : 0.0;
    // Fractions and values beyond 2^53 name nobody.
    r.userId = (d >= 1 && d <= 9007199254740992.0 && static_cast<double>(static_cast<qint64>(d)) == d)
                   ? static_cast<qint64>(d)
                   : 0;
    r.displayName = o.value(QStringLiteral("displayName")).toString();
    r.imageUrl = o.value(QStringLiteral("imageUrl")).toString();
    return r;
}

QString meetingIdOf(const QString &text)
{
    const int star = text.indexOf(QLatin1Char('*'));
    return star < 0 ? text : text.left(star);
}

bool isDigitsOnly(const QString &meetingId)
{
    for (const QChar c : meetingId) {
        // Digits of other scripts, which QChar::isDigit() would accept, are refused here.
        const char l = c.toLatin1();
        if (c.unicode() > 0xff || l < '0' || l > '9')
            return false;
    }
    return true;
}

bool isValidMeetingId(const QString &meetingId)
{
    return !meetingId.isEmpty() && isDigitsOnly(meetingId);
}

QStringList withoutConfId(const QStringList &history, const QString &number)
{
    QStringList out = history;
    out.removeAll(number);
    return out;
}

QString displayNamePattern(bool allowEmpty)
{
    return allowEmpty ? QStringLiteral("^([^\"<>%]){0,32}$") : QStringLiteral("^([^\"<>%]){1,32}$");
}

bool isAcceptableNewName(const QString &text)
{
    return QRegExp(displayNamePattern(false)).exactMatch(text);
}

QString offeredJoinName(bool signedIn, const QString &accountName, const QString &storedName)
{
    return signedIn && !accountName.isEmpty() ? accountName : storedName;
}

bool isAbove1620(const QString &serverVersion, bool *wellFormed)
{
    const QStringList parts = serverVersion.split(QLatin1Char('.'));
    int v[4] = {0, 0, 0, 0};
    const bool ok = parts.size() >= 4;
    if (ok) {
        for (int i = 0; i < 4; ++i)
            v[i] = parts.at(i).toInt();
    }
    if (wellFormed)
        *wellFormed = ok;
    if (v[0] != 1)
        return v[0] > 1;
    if (v[1] != 6)
        return v[1] > 6;
    if (v[2] != 2)
        return v[2] > 2;
    return v[3] > 0;
}

QString selfServiceUrl(const QString &serverVersion, const QString &prefix, const QString &token)
{
    const QString tpl = isAbove1620(serverVersion) ? QStringLiteral("%1/meeting/#/login?token=%2")
                                                   : QStringLiteral("%1/mymeetings/?token=%2");
    // Both values go in with one arg() call; with chained calls a "%2" inside the prefix would be
    // replaced by the token.
    return tpl.arg(prefix, token);
}

} // namespace kx_app::views::homelogic
