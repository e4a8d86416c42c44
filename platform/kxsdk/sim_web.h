// Where the simulated server's web application lives: the base address of its
// pages (the signed-in user's customizedH5UrlPrefix) and the third-party
// authorisation address. Both point at the development server's web pages
// unless the world file or the environment names another place.
#pragma once

#include <map>
#include <string>

#include "sim_world.h"

namespace kxsim {

// The development server of the run script serves its pages here.
extern const char* const kDemoWebServer;  // "http://127.0.0.1:17802"

// [server] web_prefix, else $KXSIM_WEB_PREFIX, else the demo world's
// development server ("<server>/h5"), else "https://<host>/h5".
std::string webPrefixFor(const World& world, const std::string& server);

// [server] auth_server, else $KXSIM_AUTH_SERVER, else the demo world's
// development server, else "https://<host>:<port>"; followed by
// "/oauth/<party>/authorize?appid=kxsim".
std::string authorizationUrlFor(const World& world, const std::string& server, unsigned port,
                                const std::string& party);

// The contact whose user id is that decimal text (the contacts page calls
// peers by id); contacts.end() when none.
std::map<std::string, Contact>::const_iterator contactByUserId(const World& world, const std::string& number);

// Reads the two keys (and the environment) into the world.
void readWebSettings(World& world, const std::string& webPrefix, const std::string& authServer);

}  // namespace kxsim
