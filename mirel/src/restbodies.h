// JSON request bodies and replies of the REST sign-in road.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace em {
namespace engine {

// Named sign-in body, sent to "/api/rest/v2.0/login".
struct RestAppLoginReq {
    std::string username;
    std::string password;
    std::string userAgent;
    std::string deviceSn;
    std::string serverAddress;
    std::string intranet; // left out of the body when empty
};

// Anonymous sign-in body, sent to "/api/rest/v2.0/anonymousLogin".
struct RestAppAnonymousLoginReq {
    std::string userAgent;
    std::string deviceSn;
    std::string serverAddress;
    std::string intranet; // left out of the body when empty
};

// Zone locate body. `account` is written as "user_name" (named form) or
// "numeric_id" (anonymous form); all four members are always written.
struct RestLocateReq {
    std::string guid;
    std::string account;
    std::string ip_addr;
    std::string test_ip;
};

// REST error reply; readable only with "errorCode".
struct RestErrorResp {
    int64_t errorCode = 0;
    std::string errorInfo;
    std::vector<std::string> args;
};

// Named sign-in reply; readable only with "token".
struct RestAppLoginResp {
    int64_t userId = 0;
    std::string token;
    std::string username;
    std::string displayName;
    std::string orgPortAllocMode;
    int64_t orgPortCount = 0;
    std::string email;
    std::string cellphone;
    std::string telephone;
    std::string role;
    int64_t deviceId = 0;
    std::string callServiceToken;
    std::string callServiceUrl;
    bool everChangedPasswd = false;
    std::string sarvelVersion;
    std::string customizedH5UrlPrefix;
    std::string fileDownloadUrlPrefix;
    std::string zoneId;
    std::string zoneName;
    std::string agentUserName;
    int64_t agentId = 0;
    std::string org;
    int64_t orgId = 0;
    std::string deptName;
    int64_t deptId = 0;

    // One-line form for the log; the session token is masked.
    std::string toString() const;
};

// Anonymous sign-in reply; readable only with "token".
struct RestAppAnonymousLoginResp {
    int64_t userId = 0;
    std::string token;
    std::string displayName;
    int64_t deviceId = 0;
    std::string deviceName;
    std::string callServiceToken;
    std::string callServiceUrl;
    std::string sarvelVersion;
    std::string customizedH5UrlPrefix;
    std::string fileDownloadUrlPrefix;
    std::string zoneId;
    std::string zoneName;
    std::string agentUserName;
    int64_t agentId = 0;
    std::string org;
    int64_t orgId = 0;
    std::string deptName;
    int64_t deptId = 0;

    // One-line form for the log; the session token is masked.
    std::string toString() const;
};

// Zone locate reply; readable only with "err_code".
struct RestLocateResp {
    int64_t err_code = 0;
    std::string err_info;
    std::string more_info;
    std::string guid;
    std::string domain_id;
    std::string zone_id;
    std::string zone_address;
    std::string is_private;

    std::string toString() const;
};

// Written in place of a token in log texts.
extern const char *const kRestMaskedToken;

// Conversions of the REST documents, also offered as EMRestApi::convert: 0
// done, 3 failed. Bodies are written on
// one line with ": " after each key and ", " between members, keys in a fixed
// order; replies are read in any order, a member of the wrong type counting as
// absent.
class EMRestBodies {
public:
    static int convert(const RestAppLoginReq &req, std::string &body);
    static int convert(const RestAppAnonymousLoginReq &req, std::string &body);
    // anonymous selects the key of the second member: "numeric_id" or "user_name".
    static int convert(const RestLocateReq &req, bool anonymous, std::string &body);

    static int convert(const std::string &reply, RestErrorResp &out);
    static int convert(const std::string &reply, RestAppLoginResp &out);
    static int convert(const std::string &reply, RestAppAnonymousLoginResp &out);
    static int convert(const std::string &reply, RestLocateResp &out);

    // A reply text fit for a log line: credential values masked, length bounded.
    static std::string forLog(const std::string &reply);
};

} // namespace engine
} // namespace em
