/*
 * Turns numeric error codes into translated sentences. Four main tables pair codes with English
 * source text, and the build functions translate a whole table into a map keyed by code, leaving
 * the place holders open. withCode or serverTextWithArgs then fills in the code and, for three
 * server errors, an argument. The same number can stand in several tables with different meanings,
 * so the map must be picked by where the error came from: 1001 is an invalid meeting ID among the
 * call texts but an invalid token among the server texts.
 */
#include "views/main/errortexts.h"

#include <QCoreApplication>

namespace kx_app::views::errortexts {

// Qt looks translations up by context and source text together. This string must stay equal to the
// literal in KX_ERR_TEXT, or tr finds no entry and returns the English text.
const char *const kContext = "kx_app::views::CMainDlgManager";

// Only marks the text for translation and yields it unchanged, so the tables can be plain
// constants; the lookup itself happens later in tr. The context is spelled out because the marker
// needs a string literal, not kContext.
#define KX_ERR_TEXT(text) QT_TRANSLATE_NOOP("kx_app::views::CMainDlgManager", text)

namespace {

// The text is both the English sentence and the key of its translation. Rewording a row therefore
// needs the same change in the translation files.
struct Row
{
    int code;
    const char *text;
};

// Most sentences carry %1 for the code, so 8 ends in "later(8)." once filled in. Rows 16 and 17
// have no place holder and are shown without their number. There is no row for 15, so a lookup of
// it in the built map finds nothing.
const Row kSdkRows[] = {
    {1, KX_ERR_TEXT("Unknown error(%1).")},
    {2, KX_ERR_TEXT("Sdk is not initialized(%1).")},
    {3, KX_ERR_TEXT("Bad format for sdk(%1).")},
    {4, KX_ERR_TEXT("The operation is only supported in a conference(%1).")},
    {5, KX_ERR_TEXT("Bad parameter for sdk(%1).")},
    {6, KX_ERR_TEXT("Failed to register(%1).")},
    {7, KX_ERR_TEXT("Internal error in sdk(%1).")},
    {8, KX_ERR_TEXT("Server unreachable, please try again later(%1).")},
    {9, KX_ERR_TEXT("Invalid server(%1).")},
    {10, KX_ERR_TEXT("The other party has hung up(%1).")},
    {11, KX_ERR_TEXT("The other party is busy(%1).")},
    {12, KX_ERR_TEXT("Call IO error(%1).")},
    {13, KX_ERR_TEXT("Not login(%1).")},
    {14, KX_ERR_TEXT("Call timeout, terminate the call(%1).")},
    {16, KX_ERR_TEXT("Server unreachable.")},
    {17, KX_ERR_TEXT("The action is not supported by server.")},
    {18, KX_ERR_TEXT("Invalid login, please login again(%1).")},
    {19, KX_ERR_TEXT("Please send authentication code(%1).")},
};

const Row kLoginRows[] = {
    {10006, KX_ERR_TEXT("Login failed. Please try again later(%1).")},
    {10007, KX_ERR_TEXT("Invalid user name or password(%1).")},
    {10008, KX_ERR_TEXT("Invalid meeting ID(%1).")},
    {13700, KX_ERR_TEXT("Invalid meeting ID or meeting has not started yet, please double check(%1).")},
};

// Several codes may share a sentence, as 100 and 101 do, or 11 and 102. The number in the
// parentheses is then all that tells the cases apart for the user.
const Row kCallRows[] = {
    {11, KX_ERR_TEXT("Network unavailable. Please check and try again(%1).")},
    {100, KX_ERR_TEXT("Meeting ended or terminated by meeting host(%1).")},
    {101, KX_ERR_TEXT("Meeting ended or terminated by meeting host(%1).")},
    {102, KX_ERR_TEXT("Network unavailable. Please check and try again(%1).")},
    {103, KX_ERR_TEXT("Join failed due to the meeting enables specific encryption(%1).")},
    {1001, KX_ERR_TEXT("Invalid meeting ID(%1).")},
    {1003, KX_ERR_TEXT("Invalid username(%1).")},
    {1005, KX_ERR_TEXT("Invalid user ID(%1).")},
    {1007, KX_ERR_TEXT("Invalid device ID(%1).")},
    {1009, KX_ERR_TEXT("Invalid endpoint(%1).")},
    {2001, KX_ERR_TEXT("The called cloud platform is not activated(%1).")},
    {2003, KX_ERR_TEXT("No meeting port resources available(%1).")},
    {2005, KX_ERR_TEXT("Invalid meeting ID or meeting has not started yet, please double check(%1).")},
    {2007, KX_ERR_TEXT("Call timeout, please retry(%1).")},
    {2009, KX_ERR_TEXT("There is no meeting room bound to the called group(%1).")},
    {2011, KX_ERR_TEXT("Meeting room expired(%1).")},
    {2013, KX_ERR_TEXT("Meeting room is full(%1).")},
    {2017, KX_ERR_TEXT("Unable to activate the room due to has an upcoming meeting(%1).")},
    {2019, KX_ERR_TEXT("There is no signaling IP in MRU(%1).")},
    {2021, KX_ERR_TEXT("The media resource is not available(%1).")},
    {2023, KX_ERR_TEXT("The number of participants has reached the limit(%1).")},
    {2024, KX_ERR_TEXT("The number of participants has reached the organization limit(%1).")},
    {2025, KX_ERR_TEXT("The number of participants has reached the platform limit(%1).")},
    {2027, KX_ERR_TEXT("The audio number of gateway reaches the maxinum(%1).")},
    {2029, KX_ERR_TEXT("The video number of gateway reaches the maxinum(%1).")},
    {2031, KX_ERR_TEXT("Only the owner can activate the meeting room(%1).")},
    {2033, KX_ERR_TEXT("This meeting room does not allow anonymous calls(%1).")},
    {2999, KX_ERR_TEXT("Service exception(%1).")},
    {4049, KX_ERR_TEXT("Call failed due to the party is in call(%1).")},
    {4051, KX_ERR_TEXT("The other party is not online(%1).")},
    // 4053 follows the deployment and is added by buildCallTexts.
    {4055, KX_ERR_TEXT("Join failed, conference is locked(%1).")},
    {4061, KX_ERR_TEXT("The calling frequency is too high, please wait a few seconds(%1).")},
    {4067, KX_ERR_TEXT("Only the company internal users are allowed to join(%1).")},
    {4069, KX_ERR_TEXT("Only invitees are allowed to join(%1).")},
    {4071, KX_ERR_TEXT("No time slice to activate the template(%1).")},
    {4073, KX_ERR_TEXT("The number of waiting customers served by this hotline has reached the limit, please try later(%1).")},
    {4075, KX_ERR_TEXT("The hotline has no agents yet(%1).")},
    {4076, KX_ERR_TEXT("Hotline has not been activated(%1).")},
    {4079, KX_ERR_TEXT("The hotline has no online agent yet(%1).")},
    {4082, KX_ERR_TEXT("Not allowed to join this meeting(%1).")},
};

// The two readings of call error 4053. buildCallTexts picks one, so they stand outside kCallRows,
// where a row has a single fixed text.
const char *const kCall4053Agent = KX_ERR_TEXT("The call has been answered by another agent(%1).");
const char *const kCall4053P2p = KX_ERR_TEXT("Not allowed to P2P call(%1).");

// Here %1 is normally the code, but in rows 1101, 1124 and 1615 it is an argument from the server
// and %2 is the code. A new row with two place holders must also be added to takesArgument and to
// kServerRowsWithoutArgs; otherwise withCode would put the code in the argument's place and leave
// "%2" in the sentence.
const Row kServerRows[] = {
    // Requests and system
    {1000, KX_ERR_TEXT("API version not supported(%1).")},
    {1001, KX_ERR_TEXT("Invalid token(%1).")},
    {1002, KX_ERR_TEXT("Invalid parameter(%1).")},
    {1003, KX_ERR_TEXT("Request method not supported(%1).")},
    {1004, KX_ERR_TEXT("The request could not be read(%1).")},
    {1005, KX_ERR_TEXT("A required parameter is missing(%1).")},
    {1006, KX_ERR_TEXT("Access denied(%1).")},
    {1007, KX_ERR_TEXT("Internal system error(%1).")},
    {1008, KX_ERR_TEXT("Service unavailable, please try again later(%1).")},
    {1009, KX_ERR_TEXT("Too many requests, please try again later(%1).")},
    {1010, KX_ERR_TEXT("The requested data does not exist(%1).")},
    {1011, KX_ERR_TEXT("Redis lock is timeout, submit again(%1).")},
    // Accounts and sign-in
    {1100, KX_ERR_TEXT("Incorrect account or password(%1).")},
    {1101, KX_ERR_TEXT("If login fails 5 times, your account will be locked, you have %1 opportunities(%2).")},
    {1102, KX_ERR_TEXT("Your account has been temporarily locked, please try again later or contact the administrator(%1).")},
    {1103, KX_ERR_TEXT("The account does not exist(%1).")},
    {1104, KX_ERR_TEXT("Incorrect username or password(%1).")},
    {1105, KX_ERR_TEXT("The account has been disabled(%1).")},
    {1106, KX_ERR_TEXT("The account has expired(%1).")},
    {1112, KX_ERR_TEXT("Invalid verification code(%1).")},
    {1115, KX_ERR_TEXT("Verification code request too frequently, please try again later(%1).")},
    {1121, KX_ERR_TEXT("Wrong authorization code(%1).")},
    {1124, KX_ERR_TEXT("If login fails 5 times, your account will be locked, you have %1 more opportunities. Please confirm company domain name(%2).")},
    {1127, KX_ERR_TEXT("Login failed. User information is not complete(%1).")},
    // File uploads and imports
    {1200, KX_ERR_TEXT("File upload failed(%1).")},
    {1202, KX_ERR_TEXT("File import failed(%1).")},
    // System settings
    {1300, KX_ERR_TEXT("Invalid system setting(%1).")},
    {1301, KX_ERR_TEXT("The system setting does not exist(%1).")},
    // Meetings and meeting control
    {1400, KX_ERR_TEXT("Meeting is not existed(%1).")},
    {1401, KX_ERR_TEXT("The meeting has ended(%1).")},
    {1402, KX_ERR_TEXT("The meeting has not started yet(%1).")},
    {1403, KX_ERR_TEXT("The meeting time conflicts with another meeting(%1).")},
    {1404, KX_ERR_TEXT("Invalid meeting time(%1).")},
    {1405, KX_ERR_TEXT("Meeting is been lauching(%1).")},
    {1406, KX_ERR_TEXT("Incorrect meeting password(%1).")},
    {1407, KX_ERR_TEXT("No permission to manage this meeting(%1).")},
    {1409, KX_ERR_TEXT("The meeting is full(%1).")},
    {1410, KX_ERR_TEXT("The meeting is locked(%1).")},
    {1412, KX_ERR_TEXT("The participant is not in this meeting(%1).")},
    {1415, KX_ERR_TEXT("The meeting template does not exist(%1).")},
    {1418, KX_ERR_TEXT("Invalid meeting ID(%1).")},
    {1421, KX_ERR_TEXT("No meeting port resources available(%1).")},
    {1422, KX_ERR_TEXT("The meeting has already started(%1).")},
    {1424, KX_ERR_TEXT("The meeting has been cancelled(%1).")},
    {1427, KX_ERR_TEXT("The meeting cannot be changed now(%1).")},
    {1430, KX_ERR_TEXT("Meeting is not existed(%1).")},
    {1431, KX_ERR_TEXT("The meeting is not in progress(%1).")},
    {1433, KX_ERR_TEXT("Recording is not available for this meeting(%1).")},
    {1436, KX_ERR_TEXT("Live streaming is not available for this meeting(%1).")},
    {1439, KX_ERR_TEXT("Invalid participant(%1).")},
    {1442, KX_ERR_TEXT("The number of participants has reached the limit(%1).")},
    {1445, KX_ERR_TEXT("The meeting is longer than allowed(%1).")},
    {1448, KX_ERR_TEXT("Invalid recurring meeting settings(%1).")},
    {1451, KX_ERR_TEXT("Invalid meeting password(%1).")},
    {1454, KX_ERR_TEXT("The meeting host does not exist(%1).")},
    {1455, KX_ERR_TEXT("Only the host can do this(%1).")},
    {1456, KX_ERR_TEXT("The meeting room is in use(%1).")},
    {1457, KX_ERR_TEXT("Meeting control failed(%1).")},
    {1460, KX_ERR_TEXT("The meeting ID is already in use(%1).")},
    {1463, KX_ERR_TEXT("The meeting cannot be joined now(%1).")},
    // Meeting control requests
    {1500, KX_ERR_TEXT("Invalid meeting control request(%1).")},
    // Endpoints
    {1600, KX_ERR_TEXT("Name already in use(%1).")},
    {1601, KX_ERR_TEXT("The endpoint does not exist(%1).")},
    {1602, KX_ERR_TEXT("The endpoint is offline(%1).")},
    {1603, KX_ERR_TEXT("The endpoint is busy(%1).")},
    {1604, KX_ERR_TEXT("Invalid endpoint type(%1).")},
    {1605, KX_ERR_TEXT("Invalid device serial number(%1).")},
    {1606, KX_ERR_TEXT("The device serial number is already in use(%1).")},
    {1607, KX_ERR_TEXT("The endpoint is not activated(%1).")},
    {1608, KX_ERR_TEXT("The endpoint has been disabled(%1).")},
    {1609, KX_ERR_TEXT("The endpoint license has expired(%1).")},
    {1610, KX_ERR_TEXT("The number of endpoints has reached the limit(%1).")},
    {1611, KX_ERR_TEXT("The endpoint is not bound to a user(%1).")},
    {1612, KX_ERR_TEXT("The endpoint is already bound(%1).")},
    {1613, KX_ERR_TEXT("Invalid endpoint address(%1).")},
    {1614, KX_ERR_TEXT("The endpoint upgrade failed(%1).")},
    {1615, KX_ERR_TEXT("The following device serial numbers have been assigned:%1(%2)")},
    // Users
    {1700, KX_ERR_TEXT("The user does not exist(%1).")},
    {1701, KX_ERR_TEXT("The user already exists(%1).")},
    {1702, KX_ERR_TEXT("Invalid user name(%1).")},
    {1703, KX_ERR_TEXT("Invalid email address(%1).")},
    {1704, KX_ERR_TEXT("Invalid mobile number(%1).")},
    {1705, KX_ERR_TEXT("The email address is already in use(%1).")},
    {1706, KX_ERR_TEXT("Original password is wrong(%1).")},
    {1707, KX_ERR_TEXT("The new password does not meet the password rules(%1).")},
    {1708, KX_ERR_TEXT("The new password must differ from the old one(%1).")},
    {1709, KX_ERR_TEXT("The mobile number is already in use(%1).")},
    {1710, KX_ERR_TEXT("The user has been disabled(%1).")},
    {1711, KX_ERR_TEXT("No permission for this user(%1).")},
    {1712, KX_ERR_TEXT("The number of users has reached the limit(%1).")},
    {1713, KX_ERR_TEXT("Invalid display name(%1).")},
    {1714, KX_ERR_TEXT("The user picture could not be saved(%1).")},
    // Companies
    {1800, KX_ERR_TEXT("This company does not exist(%1).")},
    {1801, KX_ERR_TEXT("The company already exists(%1).")},
    {1802, KX_ERR_TEXT("Invalid company domain name(%1).")},
    {1803, KX_ERR_TEXT("The company has been disabled(%1).")},
    {1804, KX_ERR_TEXT("The number of companies has reached the limit(%1).")},
    {1830, KX_ERR_TEXT("The company's validity period has expired. Please contact your administrator.(%1).")},
    // Agents
    {1900, KX_ERR_TEXT("The agent does not exist(%1).")},
    {1901, KX_ERR_TEXT("The agent already exists(%1).")},
    {1902, KX_ERR_TEXT("The agent is offline(%1).")},
    {1903, KX_ERR_TEXT("The agent is busy(%1).")},
    {1904, KX_ERR_TEXT("Invalid agent(%1).")},
    // Meeting rooms
    {2000, KX_ERR_TEXT("This meeting room is already expired(%1).")},
    {2003, KX_ERR_TEXT("Not found applicable room(%1).")},
    {2006, KX_ERR_TEXT("The meeting room does not exist(%1).")},
    {2009, KX_ERR_TEXT("The meeting room is in use(%1).")},
    {2012, KX_ERR_TEXT("The meeting room has been disabled(%1).")},
    {2015, KX_ERR_TEXT("Invalid meeting room capacity(%1).")},
    {2018, KX_ERR_TEXT("Invalid meeting room number(%1).")},
    {2021, KX_ERR_TEXT("The meeting room number is already in use(%1).")},
    // Departments
    {2100, KX_ERR_TEXT("The department does not exist(%1).")},
    {2101, KX_ERR_TEXT("The department already exists(%1).")},
    // ACS configuration
    {2200, KX_ERR_TEXT("ACS configuration not valid(%1).")},
    // WeChat binding
    {3103, KX_ERR_TEXT("The WeChat account has not yet been bound to any user(%1).")},
    // Check-in
    {3203, KX_ERR_TEXT("The check-in does not exist(%1).")},
    {3206, KX_ERR_TEXT("You can only sign in once(%1).")},
    {3212, KX_ERR_TEXT("The check-in has ended(%1).")},
    // Meeting lookup
    {3700, KX_ERR_TEXT("Invalid meeting ID or meeting has not started yet, please double check(%1).")},
};

// Sentences for the argument-taking rows when the server sent no argument.
const Row kServerRowsWithoutArgs[] = {
    {1101, KX_ERR_TEXT("Incorrect account or password. If login fails 5 times, your account will be locked(%1).")},
    {1124, KX_ERR_TEXT("Incorrect account or password. If login fails 5 times, your account will be locked. Please confirm company domain name(%1).")},
    {1615, KX_ERR_TEXT("Some device serial numbers have already been assigned(%1).")},
};

// The counting sentences when one attempt is left: "1 opportunities" reads wrong.
const Row kServerRowsOneLeft[] = {
    {1101, KX_ERR_TEXT("If login fails 5 times, your account will be locked, you have %1 opportunity(%2).")},
    {1124, KX_ERR_TEXT("If login fails 5 times, your account will be locked, you have %1 more opportunity. Please confirm company domain name(%2).")},
};

// N is deduced from the array, so adding a row needs no count to be updated. Texts are translated
// while the map is built: a language installed afterwards shows only in maps built again. If a
// code stood twice in a table, the later row would replace the earlier one, since QMap::insert
// overwrites.
template <size_t N>
QMap<int, QString> build(const Row (&rows)[N])
{
    QMap<int, QString> map;
    for (const Row &row : rows)
        map.insert(row.code, tr(row.text));
    return map;
}

} // namespace

// Returns the source text itself when no translation is installed. Place holders pass through
// untouched, so translated sentences must keep the same %1 and %2.
QString tr(const char *sourceText)
{
    return QCoreApplication::translate(kContext, sourceText);
}

QMap<int, QString> buildSdkTexts()
{
    return build(kSdkRows);
}

QMap<int, QString> buildLoginTexts()
{
    return build(kLoginRows);
}

QMap<int, QString> buildCallTexts(bool specificToolbar4Qel)
{
    QMap<int, QString> map = build(kCallRows);
    // The flag is read only here, while the map is built. A map made with true keeps the agent
    // sentence for 4053 until buildCallTexts is called again with false.
    map.insert(4053, tr(specificToolbar4Qel ? kCall4053Agent : kCall4053P2p));
    return map;
}

QMap<int, QString> buildServerTexts()
{
    return build(kServerRows);
}

// Fills the code into a sentence with one place holder: "Not login(%1)." with 13 becomes "Not
// login(13).".
QString withCode(const QString &text, int code)
{
    // QString::arg prints a warning when there is nothing to replace, so texts without %1, such as
    // SDK error 17, are returned as they are.
    if (!text.contains(QLatin1String("%1")))
        return text;
    return text.arg(code);
}

// Must name exactly the codes whose kServerRows sentence holds both %1 and %2, because
// serverTextWithArgs chooses its way of filling by this answer.
bool takesArgument(int serverCode)
{
    return serverCode == 1101 || serverCode == 1124 || serverCode == 1615;
}

// Expects the still unfilled sentence for the code. With 1101 and the argument "3" the result says
// "you have 3 opportunities(1101)."; with "1" it says "you have 1 opportunity(1101)."; with no
// arguments it says only that five failures lock the account, followed by the code. Only the first
// argument is used, and further ones are ignored.
QString serverTextWithArgs(int code, const QString &text, const QStringList &args)
{
    if (!takesArgument(code))
        return withCode(text, code);
    if (!args.isEmpty()) {
        QString sentence = text;
        // Spaces around the number don't matter for the comparison, though the argument is
        // inserted untrimmed. Code 1615 has no row in kServerRowsOneLeft, so a serial number that
        // happens to be "1" keeps the normal sentence.
        if (args.first().trimmed() == QLatin1String("1")) {
            for (const Row &row : kServerRowsOneLeft) {
                if (row.code == code)
                    sentence = tr(row.text);
            }
        }
        // One pass over both place holders: an argument that itself holds "%2"
        // stays as the server sent it.
        return sentence.arg(args.first(), QString::number(code));
    }
    // The sentence passed in can't serve without an argument: filling it with the code alone would
    // give "you have 1101 opportunities(%2).". The replacement has a single place holder, which
    // withCode fills with the code.
    for (const Row &row : kServerRowsWithoutArgs) {
        if (row.code == code)
            return withCode(tr(row.text), code);
    }
    // Reached only if a code is added to takesArgument without a row in kServerRowsWithoutArgs;
    // the three present codes each have one.
    return withCode(text, code);
}

} // namespace kx_app::views::errortexts
