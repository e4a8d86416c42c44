#pragma once

#include <QString>
#include <QUrl>

namespace kx_app::views {

// What fills the address templates of the server's web pages.
struct CWebUrlValues
{
    QString webPrefix;       // customizedH5UrlPrefix of the signed-in user
    QString token;
    QString userId;          // decimal
    QString deviceId;        // decimal
    QString orgPortAllocMode;
    QString orgPortCount;    // decimal
    QString serverVersion;   // sarvelVersion
    QString language;        // the interface language's code
    QString hostConfId;      // conference id from the host information
    QString confNumber;      // number of the current call
    QString voteId;
    // Fixed addresses of the deployment, by page type; empty: the template is used.
    QString confInfoAddress;
    QString confManagementAddress;
    QString contactsAddress;
    QString confInviteAddress;
    QString subConfAddress;
};

namespace weburls {

// The page types of the server's web application.
enum PageType { Conferences = 0, ConfControl = 1, Contacts = 2, Voting = 3, Invite = 4, SubConf = 5 };

// The operating system name the server pages are told.
QString platformName();

// The deployment's fixed address of a page type ("" for Voting and unknown types).
QString fixedAddress(int pageType, const CWebUrlValues &values);

// The address of a page type built from its template. Query values are
// percent-encoded (URL-safe texts stay as they are); the web prefix is put in as
// it stands. A vote id outside [A-Za-z0-9._~-] gives no address at all.
// Unknown types give an empty text.
QString templateUrl(int pageType, const CWebUrlValues &values);

// Why templateUrl gives a page type no address though its values are there:
// RefusedVoteId when the vote id breaks the address rule, else None.
enum class AddressRefusal { None, RefusedVoteId };
AddressRefusal addressRefusal(int pageType, const CWebUrlValues &values);

// The fixed address when there is one, else the template.
QString pageUrl(int pageType, const CWebUrlValues &values);

// Part by part decimal comparison over the shorter list of "."-separated
// parts (a part that is not a number counts as 0): true when version is the
// greater at the first difference or the texts are equal; false for an empty
// text and when all compared parts are equal but the texts differ.
bool compareVersion(const QString &version, const QString &reference);

// True when an id may stand in an address path.
bool isSafePathId(const QString &id);

// Scheme, host and port (default port of the scheme filled in), lower case;
// empty for an address without scheme or host.
QString originOf(const QUrl &url);

} // namespace weburls
} // namespace kx_app::views
