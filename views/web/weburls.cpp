/*
 * Builds the addresses of the server's web pages and holds the small rules around them. pageUrl
 * takes the deployment's fixed address first and falls back to templateUrl, which picks a pattern
 * by page type and lets fill put in values that q has encoded. The version comparison chooses the
 * voting page's path, and the vote id test can refuse an address. The functions keep no state
 * between calls, so a changed token shows up in the next address built.
 */
#include "views/web/weburls.h"

#include <QRegularExpression>
#include <QStringList>

namespace kx_app::views::weburls {

namespace {

// Process-wide constant templates.
const QString kConferencesUrl = QStringLiteral(
    "%1/webapp/#/conferences?token=%2&userId=%3&lang=%4&orgPortAllocMode=%5&orgPortCount=%6"
    "&sarvelVersion=%7&os=%8&compatible=true");
// %2 is the name of the query key, not a value: templateUrl puts confId or numericId there.
const QString kConfControlUrl = QStringLiteral(
    "%1/webapp/#/confControl?%2=%3&token=%4&deviceId=%5&userId=%6&lang=%7&sarvelVersion=%8&os=%9");
const QString kContactsUrl = QStringLiteral("%1/webapp/#/contacts?token=%2&lang=%3&sarvelVersion=%4&os=%5");
// The placeholders are numbered by the value list, not by position: the sixth value, webapp or
// mobile, stands before the vote id.
const QString kVotingUrl = QStringLiteral("%1/%6/#/voting/%2?token=%3&sarvelVersion=%4&os=%5");
const QString kInviteUrl = QStringLiteral("%1/webapp/#/sc?token=%2&lang=%3&confId=%4");
const QString kSubConfUrl = QStringLiteral("%1/webapp/#/subconf?token=%2&lang=%3&confId=%4&deviceId=%5");

// Servers from this version on serve the voting page from the web application.
const QString kVotingWebappVersion = QStringLiteral("1.6.3");

// A value inside the query: '&', '#', '=' and the like cannot end or split it.
QString q(const QString &value)
{
    // Percent-encoding leaves plain ASCII, so the Latin-1 conversion loses nothing: "a&b" becomes
    // "a%26b".
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// QString::arg would also replace "%n" inside an inserted value; filling every
// placeholder in one pass keeps the values exactly as given.
QString fill(const QString &pattern, const QStringList &values)
{
    QString out;
    out.reserve(pattern.size() + 128);
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // A placeholder is a percent sign and one digit, so a template can use nine values at
        // most. A number without a value, such as %0, stays in the text.
        if (c == QLatin1Char('%') && i + 1 < pattern.size() && pattern.at(i + 1).isDigit()) {
            const int n = pattern.at(i + 1).digitValue();
            if (n >= 1 && n <= values.size()) {
                // The inserted text is not scanned again: "%1-%2" filled with "x%2" and "y" gives
                // "x%2-y".
                out += values.at(n - 1);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

QString platformName()
{
    return QStringLiteral("windows");
}

bool isSafePathId(const QString &id)
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9._~-]*$"));
    // The pattern accepts "." and "..", which mean steps in a path, so both are tested apart. An
    // empty id passes, and one of 129 characters does not.
    return id.size() <= 128 && safe.match(id).hasMatch() && id != QLatin1String(".")
           && id != QLatin1String("..");
}

bool compareVersion(const QString &version, const QString &reference)
{
    if (version == reference)
        return true;
    if (version.isEmpty() || reference.isEmpty())
        return false;
    const QStringList parts = version.split(QLatin1Char('.'));
    const QStringList referenceParts = reference.split(QLatin1Char('.'));
    const int count = qMin(parts.size(), referenceParts.size());
    for (int i = 0; i < count; ++i) {
        // Numbers decide, not characters: for 1.10.0 against 1.6.3 the second parts give 10 > 6
        // and the result is true, where a text comparison would say the opposite.
        const qlonglong a = parts.at(i).toLongLong();
        const qlonglong b = referenceParts.at(i).toLongLong();
        if (a > b)
            return true;
        if (a < b)
            return false;
    }
    return false;
}

QString fixedAddress(int pageType, const CWebUrlValues &v)
{
    switch (pageType) {
    case Conferences: return v.confInfoAddress;
    case ConfControl: return v.confManagementAddress;
    case Contacts: return v.contactsAddress;
    case Invite: return v.confInviteAddress;
    case SubConf: return v.subConfAddress;
    default: return QString();
    }
}

QString templateUrl(int pageType, const CWebUrlValues &v)
{
    const QString os = platformName();
    switch (pageType) {
    case Conferences:
        return fill(kConferencesUrl, {v.webPrefix, q(v.token), q(v.userId), q(v.language), q(v.orgPortAllocMode),
                                      q(v.orgPortCount), q(v.serverVersion), os});
    case ConfControl: {
        // An id made of blanks counts as missing, and the call number is sent under numericId
        // instead.
        const bool byId = !v.hostConfId.trimmed().isEmpty();
        return fill(kConfControlUrl,
                    {v.webPrefix, byId ? QStringLiteral("confId") : QStringLiteral("numericId"),
                     q(byId ? v.hostConfId : v.confNumber), q(v.token), q(v.deviceId), q(v.userId),
                     q(v.language), q(v.serverVersion), os});
    }
    case Contacts:
        return fill(kContactsUrl, {v.webPrefix, q(v.token), q(v.language), q(v.serverVersion), os});
    case Voting:
        if (!isSafePathId(v.voteId))
            return QString();
        // Server 1.6.3 or 1.7.0 gets webapp; 1.6.2 or an empty version gets mobile.
        return fill(kVotingUrl, {v.webPrefix, v.voteId, q(v.token), q(v.serverVersion), os,
                                 compareVersion(v.serverVersion, kVotingWebappVersion)
                                     ? QStringLiteral("webapp")
                                     : QStringLiteral("mobile")});
    case Invite:
        return fill(kInviteUrl, {v.webPrefix, q(v.token), q(v.language), q(v.hostConfId)});
    case SubConf:
        return fill(kSubConfUrl, {v.webPrefix, q(v.token), q(v.language), q(v.hostConfId), q(v.deviceId)});
    default:
        return QString();
    }
}

AddressRefusal addressRefusal(int pageType, const CWebUrlValues &values)
{
    // Must use the same test as templateUrl, so that a caller can tell a refused vote id from
    // other empty results.
    if (pageType == Voting && !isSafePathId(values.voteId))
        return AddressRefusal::RefusedVoteId;
    return AddressRefusal::None;
}

QString pageUrl(int pageType, const CWebUrlValues &values)
{
    const QString fixed = fixedAddress(pageType, values);
    if (!fixed.isEmpty())
        return fixed;
    return templateUrl(pageType, values);
}

QString originOf(const QUrl &url)
{
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return QString();
    const QString scheme = url.scheme().toLower();
    int port = url.port();
    // QUrl reports -1 when the address names no port. Filling in 443 or 80 makes an address with
    // the default port written out equal to one without it.
    if (port < 0)
        port = scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
    return scheme + QStringLiteral("://") + url.host().toLower() + QLatin1Char(':') + QString::number(port);
}

} // namespace kx_app::views::weburls
