// The demo world's meetings and contacts, compiled in from demo-world.json
// (the file the development server's demo pages are served from too).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kxsim {

struct DemoMeeting {
    std::string number;
    std::string name;
    std::string password;  // empty: none
    bool host = false;
    bool whiteboard = true;
    std::vector<std::string> sites;  // remote sites, by name
};

struct DemoContact {
    std::string name;
    std::string displayName;
    bool online = true;
    uint64_t userId = 0;
};

const std::vector<DemoMeeting>& demoMeetings();
const std::vector<DemoContact>& demoContacts();

}  // namespace kxsim
