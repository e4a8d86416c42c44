// What the simulated server tells the in-call window about a meeting beyond
// its sites: the rest of the conference information, whether media is
// encrypted and the network quality at connect.
#pragma once

#include <map>
#include <string>

namespace kxsim {

struct IniFile;

struct InCallMeeting {
    std::string time = "Now";          // confTime
    std::string joinLink;              // default https://<host>/join/<number>
    std::string h323;                  // h323Address, default empty
    std::string extraText;             // extraText, default empty
    std::string shareConfInfo = "true";  // allowToShareConfInfo, passed as written
    bool encrypted = false;            // first media stream reported encrypted
    bool hasEncrypted = false;         // the key was given
    float quality = -1.0f;             // network quality sent at connect; < 0: none
};

// Keys of the [meeting.<number>] sections, by meeting number.
std::map<std::string, InCallMeeting> inCallWorldFromIni(const IniFile& ini);

}  // namespace kxsim
