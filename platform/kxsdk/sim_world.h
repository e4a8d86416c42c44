// The simulated conferencing world: servers, accounts, meetings, contacts and
// the switches of the simulation, read from the world file ("talveskrc") or
// built in when there is none.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/kxsdk/kxrecords.h"
#include "sim_incall.h"
#include "sim_panels.h"
#include "sim_home.h"

namespace kxsim {

struct Account {
    std::string username;
    std::string password;
    std::string displayName;
    std::string mobile;          // set: sign-in needs a second factor sent to it
    std::string twoFactorCode;
    std::string secondFactor;    // "graphic": a picture code instead of the SMS
    std::string ssoDomain;
    std::string email;
    std::string org;
    std::string dept;
    std::string callNumber;
    uint64_t userId = 0;
    int daysLeft = -1;           // days before the password expires, -1 none
    bool passwordChangeRequired = false;
    bool p2pCall = true;
    bool chatInConference = true;
    HomeSettings home;
};

struct Meeting {
    std::string number;
    std::string password;
    std::string name;
    std::string description;
    std::vector<std::string> siteNames;  // remote sites
    bool host = false;
    bool audioOnly = false;
    bool whiteboard = true;  // the conference offers the whiteboard (content mode bit 2)
    int layout = 0;          // the server's layout until the program asks: 0 speaker, 1 gallery, 2 new speaker
    MeetingPanels panels;
};

struct Contact {
    std::string name;
    std::string displayName;
    bool online = true;
    uint64_t userId = 0;  // what the contacts page calls it by
};

struct ContentSource {
    int type = 1;  // 1 screen, 2 window
    std::string title;
    int width = 0;
    int height = 0;
};

struct World {
    std::map<std::string, InCallMeeting> incall;  // in-call keys by meeting number
    bool builtIn = false;
    std::string source;  // file path or "built-in"
    std::vector<std::string> problems;

    // Servers
    bool anyReachable = true;
    std::set<std::string> reachable;
    std::set<std::string> unreachable;
    int latencyMs = 30;
    int ringMs = 1000;
    std::string chatServer;
    std::string whiteboardServer;
    std::string whiteboardAuthServer;
    std::vector<std::pair<std::string, int>> serverList;
    std::string sarvelVersion = "7.2.0";
    std::string webPrefix;   // base address of the web pages (sim_web.h)
    std::string authServer;  // base of the third-party authorisation address
    std::string encodeKey = "kxsim-encode-key";  // shared with the simulated server
    int smsIntervalS = 60;
    int maxAttempts = 5;
    int lockSeconds = 300;
    std::string outbox;  // feedback upload folder; empty: <config path>/feedback-outbox
    std::string feedbackUrl;        // feedback upload address (https); empty: the outbox
    std::string feedbackCa;         // authorities trusted for it; empty: the root CA, else the system's
    bool feedbackAllowHttp = false; // plain http, for tests only

    // Media
    int frameRate = 15;
    int frameWidth = 640;
    int frameHeight = 360;
    int poolPerSource = 3;
    int nullSources = 0;  // empty places in the content-source list (vanished windows)
    std::vector<ContentSource> contentSources;

    std::map<std::string, Account> accounts;
    // What the server grants a participant who joins without an account
    // (section [guest], the same keys and defaults as an account's).
    bool guestChat = true;
    HomeSettings guestFeatures;
    std::map<std::string, std::pair<std::string, std::string>> phones;  // number -> (code, user)
    std::map<std::string, std::string> thirdParty;                       // "party.code" -> user
    std::set<std::string> thirdPartySupported;
    std::map<std::string, Meeting> meetings;
    std::map<std::string, Contact> contacts;
    kx::engine::KXPasswordPolicy policy;
    std::map<std::string, int> forced;  // operation -> result code

    bool isReachable(const std::string& server) const;
    const Account* findAccount(const std::string& username) const;
};

// Host part of a server text: no scheme, no port, no path, lower case.
std::string serverHost(const std::string& server);

World demoWorld();
World worldFromIni(const std::string& text, const std::string& sourceName);

}  // namespace kxsim
