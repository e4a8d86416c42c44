/*
 * Works out the web addresses that belong to a simulated world and finds contacts by a decimal id.
 * readWebSettings stores the two addresses in the world, preferring the passed value over the
 * environment. webPrefixFor and authorizationUrlFor later read those fields and derive an address
 * from the server's host when one is empty, so the settings must be read first.
 */
#include "sim_web.h"

#include <cstdlib>

#include "sim_world.h"

namespace kxsim {

const char* const kDemoWebServer = "http://127.0.0.1:17802";

namespace {

std::string fromEnvironment(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string withoutTrailingSlash(std::string s)
{
    while (!s.empty() && s.back() == '/')
        s.pop_back();
    return s;
}

}  // namespace

void readWebSettings(World& world, const std::string& webPrefix, const std::string& authServer)
{
    world.webPrefix = withoutTrailingSlash(!webPrefix.empty() ? webPrefix : fromEnvironment("KXSIM_WEB_PREFIX"));
    world.authServer = withoutTrailingSlash(!authServer.empty() ? authServer : fromEnvironment("KXSIM_AUTH_SERVER"));
    // A world that is not built in keeps an empty field here, which is what makes the host-based
    // fallback in the functions below take effect.
    if (world.builtIn) {
        if (world.webPrefix.empty())
            world.webPrefix = std::string(kDemoWebServer) + "/h5";
        if (world.authServer.empty())
            world.authServer = kDemoWebServer;
    }
}

std::map<std::string, Contact>::const_iterator contactByUserId(const World& world, const std::string& number)
{
    // Nineteen digits stay below 2^64, so strtoull cannot overflow, and the digit test keeps out
    // signs and spaces that it would accept. An id of 0 matches nobody, because contacts without a
    // user id carry 0.
    if (number.empty() || number.size() > 19 || number.find_first_not_of("0123456789") != std::string::npos)
        return world.contacts.end();
    const uint64_t id = std::strtoull(number.c_str(), nullptr, 10);
    for (auto it = world.contacts.begin(); it != world.contacts.end(); ++it)
        if (id != 0 && it->second.userId == id)
            return it;
    return world.contacts.end();
}

std::string webPrefixFor(const World& world, const std::string& server)
{
    if (!world.webPrefix.empty())
        return world.webPrefix;
    return "https://" + serverHost(server) + "/h5";
}

std::string authorizationUrlFor(const World& world, const std::string& server, unsigned port,
                                const std::string& party)
{
    const std::string base =
        !world.authServer.empty() ? world.authServer : "https://" + serverHost(server) + ":" + std::to_string(port);
    return base + "/oauth/" + party + "/authorize?appid=kxsim";
}

}  // namespace kxsim
