/*
 * Builds the simulated server's data, either from fixed demo entries or from ini text, and answers
 * host and account lookups on it. Both builders first take environment values and the default
 * policy and sources; demoWorld then adds its own accounts, meetings and contacts, while
 * worldFromIni lets the sections override the defaults. List entries that cannot be used are
 * skipped and named in problems, so loading goes on. Lookups depend on normalised keys: hosts pass
 * through serverHost both when stored and when asked for, and account names are kept in lower
 * case.
 */
#include "sim_world.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "sim_demoworld.h"
#include "sim_ini.h"
#include "sim_web.h"

namespace kxsim {

namespace {

std::string lower(std::string s)
{
    // The cast matters for bytes above 127, such as UTF-8 text: passing a negative char to
    // std::tolower is undefined.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The text must be longer than the prefix. A section named just "account." therefore does not
// match, and the substr calls in worldFromIni yield a name that is not empty.
bool startsWith(const std::string& s, const std::string& prefix)
{
    return s.size() > prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

void defaultSources(World& w)
{
    // The leading number is the kind of source, 1 for a screen and 2 for a window, the same values
    // worldFromIni uses for its own lists.
    w.contentSources = {
        {1, "Screen 1", 1920, 1080},
        {2, "Project notes", 1024, 768},
        {2, "Slides", 1280, 720},
    };
}

// The development messaging server a run script started, unless the world
// file names one.
std::string fromEnvironment(const char* name)
{
    const char* env = std::getenv(name);
    return env ? std::string(env) : std::string();
}

std::string chatServerFromEnvironment()
{
    return fromEnvironment("KXSIM_CHAT_SERVER");
}

// "host:port, host:port" (443 when a port is missing) into the world's test
// routes; entries that cannot be routes are named as problems.
void readServerList(World& w, const std::string& text)
{
    // A second call replaces the routes instead of adding to them, which lets the server_list key
    // override the environment's list.
    w.serverList.clear();
    for (const std::string& e : splitList(text)) {
        // The last colon splits host from port. "echo" gives port 443 and "echo:7000" gives 7000,
        // while port text that cannot be read falls back to -1 and is caught by the range test
        // below.
        const size_t colon = e.rfind(':');
        std::string host = colon == std::string::npos ? e : e.substr(0, colon);
        int port = colon == std::string::npos ? 443 : parseInt(e.substr(colon + 1), -1);
        if (host.empty() || host.size() >= 100 || port <= 0 || port > 65535) {
            w.problems.push_back("server_list: skipped \"" + e + "\"");
            continue;
        }
        w.serverList.emplace_back(host, port);
    }
}

void defaultPolicy(World& w)
{
    w.policy.minLength = 8;
    w.policy.maxLength = 32;
    w.policy.specialCharacters = "~!@#$%^&*()_+-=[]{}|;:,.<>?";
    w.policy.requireUppercase = true;
    w.policy.requireLowercase = true;
    w.policy.requireDigit = true;
    w.policy.requireSpecialCharacter = false;
}

// The first twelve sites take the fixed names and later ones are numbered from the meeting name,
// so index 12 becomes "<meeting> site 13". The result holds exactly count names, or none when
// count is zero or negative.
std::vector<std::string> siteNamesFor(const std::string& meetingName, int count)
{
    static const char* names[] = {"Room Aurora", "Room Borealis", "Room Cedar", "Room Delta",
                                  "Room Elm",    "Room Fjord",    "Room Glade", "Room Harbor",
                                  "Room Iris",   "Room Juniper",  "Room Kestrel", "Room Larch"};
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        if (i < 12)
            out.push_back(names[i]);
        else
            out.push_back(meetingName + " site " + std::to_string(i + 1));
    }
    return out;
}

}  // namespace

// Reduces an address to the lower-case host that the reachable and unreachable sets are keyed by.
// The scheme has to go first, because its own slashes would otherwise end the text at the path
// step. As an example, "Meet:443/x" loses the path, then the port, and becomes "meet".
std::string serverHost(const std::string& server)
{
    std::string s = trim(server);
    const size_t scheme = s.find("://");
    if (scheme != std::string::npos)
        s = s.substr(scheme + 3);
    const size_t slash = s.find('/');
    if (slash != std::string::npos)
        s = s.substr(0, slash);
    // Brackets enclose an IPv6 host, so what follows them, such as a port, is dropped. Without
    // brackets, a single colon marks a port; several colons mean a bare IPv6 host, which is kept
    // whole.
    if (!s.empty() && s[0] == '[') {
        const size_t close = s.find(']');
        if (close != std::string::npos)
            s = s.substr(1, close - 1);
    } else if (std::count(s.begin(), s.end(), ':') == 1) {
        s = s.substr(0, s.find(':'));
    }
    return lower(s);
}

bool World::isReachable(const std::string& server) const
{
    const std::string host = serverHost(server);
    if (host.empty())
        return false;
    // An entry in unreachable wins over both anyReachable and the reachable set, so one host can
    // be switched off while the rest still answer.
    if (unreachable.count(host))
        return false;
    return anyReachable || reachable.count(host) > 0;
}

const Account* World::findAccount(const std::string& username) const
{
    // Works because the keys are lower case. The pointer refers into the accounts map and lasts
    // only as long as that entry does.
    auto it = accounts.find(lower(username));
    return it == accounts.end() ? nullptr : &it->second;
}

World demoWorld()
{
    World w;
    // Must be set before readWebSettings runs at the end, since that call falls back to the
    // development server only for a built-in world.
    w.builtIn = true;
    w.source = "built-in";
    w.chatServer = chatServerFromEnvironment();
    // The network test's route: the development server's echo responder when
    // the run command names it.
    readServerList(w, fromEnvironment("KXSIM_SERVER_LIST"));
    // The web whiteboard's page and its access token come from the development
    // server when the run command names it.
    w.whiteboardServer = fromEnvironment("KXSIM_WHITEBOARD_SERVER");
    w.whiteboardAuthServer = fromEnvironment("KXSIM_WHITEBOARD_AUTH_SERVER");
    defaultPolicy(w);
    defaultSources(w);
    w.thirdPartySupported = {"wechat", "linkdood"};

    Account demo;
    demo.username = "demo";
    demo.password = "Demo@2024";
    demo.displayName = "Demo User";
    demo.email = "demo@talvesk.example";
    demo.org = "Talvesk Demo";
    demo.dept = "Sales";
    demo.callNumber = "9001";
    demo.userId = 1001;
    w.accounts["demo"] = demo;

    // This account and the next lead secondFactorCode to different answers: a mobile number gives
    // 1127, and "graphic" gives 1133.
    Account secure;
    secure.username = "secure";
    secure.password = "Secure@2024";
    secure.displayName = "Secure User";
    secure.mobile = "13912345678";
    secure.twoFactorCode = "246810";
    secure.userId = 1002;
    secure.callNumber = "9002";
    w.accounts["secure"] = secure;
    Account picture;
    picture.username = "picture";
    picture.password = "Picture@2024";
    picture.displayName = "Picture User";
    picture.secondFactor = "graphic";
    picture.twoFactorCode = "7319";
    picture.userId = 1004;
    picture.callNumber = "9004";
    w.accounts["picture"] = picture;

    Account sso;
    sso.username = "sso.user";
    sso.password = "Sso@2024";
    sso.displayName = "SSO User";
    sso.ssoDomain = "demo";
    sso.userId = 1003;
    sso.callNumber = "9003";
    w.accounts["sso.user"] = sso;

    w.phones["13800000000"] = {"123456", "demo"};
    w.thirdParty["wechat.demo-wechat-code"] = "demo";
    w.thirdParty["linkdood.demo-linkdood-code"] = "demo";

    for (const DemoMeeting& d : demoMeetings()) {
        Meeting m;
        m.number = d.number;
        m.password = d.password;
        m.name = d.name;
        m.siteNames = d.sites;
        m.host = d.host;
        m.whiteboard = d.whiteboard;
        w.meetings[d.number] = m;
    }
    // In-call indications of the demo meetings.
    w.incall["1000001"].encrypted = w.incall["1000001"].hasEncrypted = true;
    // The in-call entries are keyed by meeting number and created by operator[] on first use, so
    // the numbers have to match those from demoMeetings.
    w.incall["1000001"].quality = 4.0f;
    w.incall["1000002"].encrypted = w.incall["1000002"].hasEncrypted = true;
    w.incall["1000002"].h323 = "h323:1000002@meet.talvesk.example";
    // Looked up with find because operator[] would add an empty meeting if the demo list had no
    // such number.
    const auto allHands = w.meetings.find("1000003");
    if (allHands != w.meetings.end()) {
        allHands->second.panels.recordingState = 1;
        allHands->second.panels.live = true;
    }

    for (const DemoContact& c : demoContacts())
        w.contacts[c.name] = {c.name, c.displayName, c.online, c.userId};
    // Two empty values leave the choice to the environment and then to the development server.
    readWebSettings(w, std::string(), std::string());
    return w;
}

World worldFromIni(const std::string& text, const std::string& sourceName)
{
    const IniFile ini = parseIni(text);
    World w;
    w.source = sourceName;
    // Assigned before readServerList runs, because a later assignment would wipe the problems that
    // call appends.
    w.problems = ini.problems;
    // These values hold when the text has no [server] section or leaves out the key concerned; the
    // section below reads them back as its fallbacks.
    w.chatServer = chatServerFromEnvironment();
    w.whiteboardServer = fromEnvironment("KXSIM_WHITEBOARD_SERVER");
    w.whiteboardAuthServer = fromEnvironment("KXSIM_WHITEBOARD_AUTH_SERVER");
    readServerList(w, fromEnvironment("KXSIM_SERVER_LIST"));
    defaultPolicy(w);
    defaultSources(w);
    w.thirdPartySupported = {"wechat", "linkdood"};

    if (const IniSection* s = ini.section("server")) {
        // With no reachable key the "*" default lets hosts through in general. A key that lists
        // hosts without "*" narrows the world to those hosts, since anyReachable is cleared first.
        const std::string reach = s->value("reachable", "*");
        w.anyReachable = false;
        for (const std::string& h : splitList(reach)) {
            if (h == "*")
                w.anyReachable = true;
            else
                w.reachable.insert(serverHost(h));
        }
        for (const std::string& h : splitList(s->value("unreachable")))
            w.unreachable.insert(serverHost(h));
        // Negative waits become 0. Further down, max_attempts is held to at least 1 in the same
        // way.
        w.latencyMs = std::max(0, parseInt(s->value("latency_ms"), w.latencyMs));
        w.ringMs = std::max(0, parseInt(s->value("ring_ms"), w.ringMs));
        w.chatServer = s->value("chat_server", chatServerFromEnvironment());
        w.whiteboardServer = s->value("whiteboard_server", w.whiteboardServer);
        w.whiteboardAuthServer = s->value("whiteboard_auth_server", w.whiteboardAuthServer);
        // The test for the key keeps the environment's routes when it is absent; calling
        // readServerList without it would clear them.
        if (s->has("server_list"))
            readServerList(w, s->value("server_list"));
        w.sarvelVersion = s->value("version", w.sarvelVersion);
        readWebSettings(w, s->value("web_prefix"), s->value("auth_server"));
        w.encodeKey = s->value("encode_key", w.encodeKey);
        w.smsIntervalS = std::max(0, parseInt(s->value("sms_interval_s"), w.smsIntervalS));
        w.maxAttempts = std::max(1, parseInt(s->value("max_attempts"), w.maxAttempts));
        w.lockSeconds = std::max(0, parseInt(s->value("lock_seconds"), w.lockSeconds));
        w.outbox = s->value("feedback_outbox");
        w.feedbackUrl = s->value("feedback_url");
        w.feedbackCa = s->value("feedback_ca");
        w.feedbackAllowHttp = parseBool(s->value("feedback_allow_http"), false);
    }
    if (const IniSection* s = ini.section("media")) {
        w.frameRate = std::clamp(parseInt(s->value("frame_rate"), w.frameRate), 1, 60);
        // Clearing the lowest bit makes the size even, so 1279 becomes 1278. The limits are even
        // themselves, so the result stays inside them.
        w.frameWidth = std::clamp(parseInt(s->value("frame_width"), w.frameWidth), 16, 3840) & ~1;
        w.frameHeight = std::clamp(parseInt(s->value("frame_height"), w.frameHeight), 16, 2160) & ~1;
        w.poolPerSource = std::clamp(parseInt(s->value("pool_per_source"), w.poolPerSource), 1, 16);
        w.nullSources = std::clamp(parseInt(s->value("null_sources"), 0), 0, 8);
        // Either key discards the default screens and windows together. Naming just windows thus
        // leaves no screen to share, and a list in which no entry is usable leaves no source of
        // that kind.
        if (s->has("screens") || s->has("windows")) {
            w.contentSources.clear();
            int n = 0;
            for (const std::string& e : splitList(s->value("screens"))) {
                const size_t x = e.find('x');
                // The number goes up before the size is checked, so a skipped entry still uses
                // one: "800x600, bad, 640x480" gives Screen 1 and Screen 3. An entry without an
                // "x" gets size 0 and is reported.
                ContentSource c{1, "Screen " + std::to_string(++n),
                                x == std::string::npos ? 0 : parseInt(e.substr(0, x), 0),
                                x == std::string::npos ? 0 : parseInt(e.substr(x + 1), 0)};
                if (c.width > 0 && c.height > 0)
                    w.contentSources.push_back(c);
                else
                    w.problems.push_back("screens: skipped \"" + e + "\"");
            }
            for (const std::string& e : splitList(s->value("windows"))) {
                // "Title:WxH"
                const size_t colon = e.rfind(':');
                // Splitting at the last colon allows colons in the title: "Notes: May:800x600"
                // becomes the window "Notes: May" of 800 by 600. Without a colon the size text is
                // empty, so the entry is skipped and reported.
                const std::string size = colon == std::string::npos ? "" : e.substr(colon + 1);
                const size_t x = size.find('x');
                ContentSource c{2, colon == std::string::npos ? e : trim(e.substr(0, colon)),
                                x == std::string::npos ? 0 : parseInt(size.substr(0, x), 0),
                                x == std::string::npos ? 0 : parseInt(size.substr(x + 1), 0)};
                if (c.width > 0 && c.height > 0 && !c.title.empty())
                    w.contentSources.push_back(c);
                else
                    w.problems.push_back("windows: skipped \"" + e + "\"");
            }
        }
    }
    if (const IniSection* s = ini.section("policy")) {
        // The fallbacks are what defaultPolicy set, so a partial section changes just the keys it
        // names.
        w.policy.minLength = parseInt(s->value("min_length"), w.policy.minLength);
        w.policy.maxLength = parseInt(s->value("max_length"), w.policy.maxLength);
        w.policy.specialCharacters = s->value("special_characters", w.policy.specialCharacters);
        w.policy.requireUppercase = parseBool(s->value("require_uppercase"), w.policy.requireUppercase);
        w.policy.requireLowercase = parseBool(s->value("require_lowercase"), w.policy.requireLowercase);
        w.policy.requireDigit = parseBool(s->value("require_digit"), w.policy.requireDigit);
        w.policy.requireSpecialCharacter =
            parseBool(s->value("require_special"), w.policy.requireSpecialCharacter);
    }
    if (const IniSection* s = ini.section("thirdparty")) {
        // A supported key replaces the two default parties; without it they stay, and the
        // remaining entries of the section are still read.
        if (s->has("supported")) {
            w.thirdPartySupported.clear();
            for (const std::string& p : splitList(s->value("supported")))
                w.thirdPartySupported.insert(lower(p));
        }
        for (const auto& e : s->entries) {
            if (e.first == "supported")
                continue;
            const size_t dot = e.first.find('.');
            // The first dot divides party from code, and neither side may be empty. "Party.Ab.C"
            // is stored as "party.Ab.C": the party ignores case, while the code keeps its case and
            // may contain further dots.
            if (dot == std::string::npos || dot == 0 || dot + 1 == e.first.size()) {
                w.problems.push_back("thirdparty: key \"" + e.first + "\" is not party.code");
                continue;
            }
            w.thirdParty[lower(e.first.substr(0, dot)) + "." + e.first.substr(dot + 1)] = e.second;
        }
    }
    if (const IniSection* s = ini.section("guest")) {
        w.guestChat = parseBool(s->value("chat_in_conference"), true);
        readHomeSettings(*s, w.guestFeatures);
    }
    if (const IniSection* s = ini.section("force")) {
        for (const auto& e : s->entries) {
            // Zero means nothing is forced, and text that is not a number also ends up as 0, so
            // such entries are left out without a problem being noted.
            const int code = parseInt(e.second, 0);
            if (code != 0)
                w.forced[e.first] = code;
        }
    }

    // Supplies ids for accounts that name none. It advances for each account section, even one
    // with its own user_id, so the second account gets 2002 by default whatever the first one
    // says.
    uint64_t nextUserId = 2001;
    for (const IniSection& s : ini.sections) {
        if (startsWith(s.name, "account.")) {
            Account a;
            // The 8 is the length of "account."; "meeting." and "contact." have the same length,
            // and "phone." has 6. Changing a prefix means changing its substr too.
            a.username = s.name.substr(8);
            a.password = s.value("password");
            a.displayName = s.value("display_name", a.username);
            a.mobile = s.value("mobile");
            a.twoFactorCode = s.value("two_factor_code", "000000");
            a.secondFactor = lower(s.value("second_factor"));
            a.ssoDomain = lower(s.value("sso_domain"));
            a.email = s.value("email");
            a.org = s.value("org");
            a.dept = s.value("dept");
            a.callNumber = s.value("call_number");
            a.userId = static_cast<uint64_t>(parseInt64(s.value("user_id"), static_cast<long long>(nextUserId)));
            ++nextUserId;
            a.daysLeft = parseInt(s.value("password_days_left"), -1);
            a.passwordChangeRequired = parseBool(s.value("password_change_required"), false);
            a.p2pCall = parseBool(s.value("p2p_call"), true);
            a.chatInConference = parseBool(s.value("chat_in_conference"), true);
            readHomeSettings(s, a.home);
            // The key is in lower case while username keeps its spelling for display. Two sections
            // whose names differ only in case share one entry, and the one read later replaces the
            // other.
            w.accounts[lower(a.username)] = a;
        } else if (startsWith(s.name, "phone.")) {
            w.phones[s.name.substr(6)] = {s.value("code"), s.value("user")};
        } else if (startsWith(s.name, "meeting.")) {
            Meeting m;
            m.number = s.name.substr(8);
            m.password = s.value("password");
            m.name = s.value("name", "Meeting " + m.number);
            m.description = s.value("description");
            m.host = parseBool(s.value("host"), false);
            m.audioOnly = parseBool(s.value("audio_only"), false);
            m.whiteboard = parseBool(s.value("whiteboard"), true);
            m.layout = std::clamp(parseInt(s.value("layout"), 0), 0, 2);
            m.panels = readMeetingPanels(s);
            const std::vector<std::string> names = splitList(s.value("site_names"));
            // Without a sites key the count follows the number of names, and the upper limit is
            // one below KX_MAX_LAYOUT_SITES.
            const int count = std::clamp(parseInt(s.value("sites"), static_cast<int>(names.size())), 0,
                                         static_cast<int>(kx::engine::KX_MAX_LAYOUT_SITES) - 1);
            m.siteNames = siteNamesFor(m.name, count);
            // Given names overwrite the generated ones from the front. With sites 3 and names "A,
            // B" the result is A, B, Room Cedar; with sites 1 just A remains.
            for (size_t i = 0; i < names.size() && i < m.siteNames.size(); ++i)
                m.siteNames[i] = names[i];
            w.meetings[m.number] = m;
        } else if (startsWith(s.name, "contact.")) {
            Contact c;
            c.name = s.name.substr(8);
            c.displayName = s.value("display_name", c.name);
            c.online = parseBool(s.value("online"), true);
            // A missing or negative id ends as 0, which contactByUserId treats as no id. Clamping
            // before the cast prevents a negative value from turning into a huge unsigned one.
            c.userId = static_cast<uint64_t>(std::max(0LL, parseInt64(s.value("user_id"), 0)));
            w.contacts[lower(c.name)] = c;
        }
    }
    // The [server] block already read the web settings if it exists. This covers text without that
    // section, so that the environment's addresses still apply.
    if (!ini.section("server"))
        readWebSettings(w, std::string(), std::string());
    w.incall = inCallWorldFromIni(ini);
    return w;
}

}  // namespace kxsim
