#pragma once

#include <QString>
#include <QStringList>

namespace kx_app::views::homelogic {

// What a one-key join from the meeting list asks for. `valid` is false when
// the text is not a JSON object; an absent "numericId" reads as empty.
struct OneKeyJoin
{
    bool valid = false;
    QString numericId; // as received, blanks kept
    // True when the number is blank: an instant meeting is meant.
    bool isInstant() const { return numericId.trimmed().isEmpty(); }
};
OneKeyJoin parseOneKeyJoin(const QString &json);

// A point-to-point call request from the contacts page. A "userId" that is
// not a JSON number reads as 0.
struct P2pCall
{
    bool valid = false;
    qint64 userId = 0;
    QString displayName;
    QString imageUrl;
    // Only a positive user id names somebody who can be called.
    bool callable() const { return valid && userId > 0; }
};
P2pCall parseP2pCall(const QString &json);

// The meeting ID of a join text "number*password": the part before the first
// "*", the whole text without one.
QString meetingIdOf(const QString &text);
// Every character a decimal digit (an empty ID passes).
bool isDigitsOnly(const QString &meetingId);
// A meeting id the engine can join: digits, at least one ("*6789" has none).
bool isValidMeetingId(const QString &meetingId);

// The history without any entry equal to the number.
QStringList withoutConfId(const QStringList &history, const QString &number);

// Display names a user may type in the join and start dialogs (0..32 chars)
// and enter as a new name (1..32 chars): no double quote, <, > or %.
QString displayNamePattern(bool allowEmpty);
// True when the whole text matches the 1..32 pattern.
bool isAcceptableNewName(const QString &text);
// The name a join or start dialog offers: a signed-in user's account name
// unless the account gives none; else the name last typed on this machine.
QString offeredJoinName(bool signedIn, const QString &accountName, const QString &storedName);

// The self-service portal address for the server version: the newer portal
// for versions above 1.6.2.0, the older one otherwise (also for a version
// text of fewer than four dotted parts).
QString selfServiceUrl(const QString &serverVersion, const QString &prefix, const QString &token);
bool isAbove1620(const QString &serverVersion, bool *wellFormed = nullptr);

} // namespace kx_app::views::homelogic
