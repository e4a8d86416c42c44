/*
 * Turns sign-in and zone locate requests into JSON text and reads the server's JSON replies into
 * plain structs, using jansson. A request is filled member by member through setText and written
 * out by dump. A reply passes parseObject, then a check for the one member that marks its kind,
 * and only then are its fields copied, so a failed conversion leaves the output as it was. Nothing
 * is kept between calls. Texts meant for the log take a separate path, forLog or toString, where
 * tokens are masked.
 */
#include "restbodies.h"

#include "em_log.h"
#include "wsprotocol.h"

#include <jansson.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace em {
namespace engine {

const char *const kRestMaskedToken = "***";

namespace {

const char *const kTag = "[mirel:EMRestApi]";

// A JsonPtr owns the root of a document. Values fetched from it with json_object_get are borrowed:
// they must not be released and are valid only while the root lives.
struct JsonFree {
    void operator()(json_t *j) const { json_decref(j); }
};
using JsonPtr = std::unique_ptr<json_t, JsonFree>;

void setText(json_t *obj, const char *key, const std::string &value)
{
    // The "_new" call takes over the reference to the fresh string, so there is nothing to release
    // here.
    json_object_set_new(obj, key, json_stringn(value.data(), value.size()));
}

// One line, ": " after keys and ", " between members, members in insertion
// order, raw UTF-8 and an unescaped "/".
int dump(json_t *obj, std::string &body)
{
    char *text = json_dumps(obj, JSON_PRESERVE_ORDER);
    // On failure the caller's body keeps its old text.
    if (!text)
        return 3;
    // jansson hands over an allocated buffer, so the text is copied and the buffer freed here.
    body.assign(text);
    std::free(text);
    return 0;
}

// Parses a reply into an object; a text that is not JSON is logged.
JsonPtr parseObject(const std::string &reply)
{
    json_error_t err;
    // JSON_DECODE_ANY also accepts bare values such as 5 or "ok". They are valid JSON, so they are
    // not logged as parse failures; the object check below turns them away quietly.
    JsonPtr root(json_loadb(reply.data(), reply.size(), JSON_DECODE_ANY, &err));
    if (!root) {
        // The parser quotes the text near the fault, which may be a credential.
        std::string why = err.text;
        // The message is cut before the quoted input: "'}' expected near 'abc'" is logged as "'}'
        // expected".
        const size_t near = why.find(" near '");
        if (near != std::string::npos)
            why.erase(near);
        emLogWarning(kTag, "%s %s: parse failed, str: %s, error on line(%d): %s", kTag,
                     "em::engine::EMRestApi::convert", EMRestBodies::forLog(reply).c_str(), err.line, why.c_str());
        return nullptr;
    }
    if (!json_is_object(root.get()))
        return nullptr;
    return root;
}

// A missing member, a null and a value of another type all give an empty string, so callers cannot
// tell these cases apart.
std::string text(json_t *obj, const char *key)
{
    json_t *v = json_object_get(obj, key);
    if (!json_is_string(v))
        return std::string();
    return std::string(json_string_value(v), json_string_length(v));
}

// Accepts integers and reals, dropping the fraction of a real: 12.9 gives 12. A number sent as a
// string, such as "12", gives 0, as does a missing member.
int64_t number(json_t *obj, const char *key)
{
    json_t *v = json_object_get(obj, key);
    if (json_is_integer(v))
        return static_cast<int64_t>(json_integer_value(v));
    if (json_is_real(v)) {
        // The bounds lie just inside the 64-bit range, which ends near 9.22e18; a real such as
        // 1e19 falls through to 0.
        double d = json_real_value(v);
        // Out-of-range reals would be undefined as integers.
        if (d >= -9.2e18 && d <= 9.2e18)
            return static_cast<int64_t>(d);
    }
    return 0;
}

// Tests presence only, not type. A JSON null is a value of its own in jansson, so {"token": null}
// passes here and text() then gives an empty token.
bool has(json_t *obj, const char *key) { return json_object_get(obj, key) != nullptr; }

// An empty token stays empty, so the log still shows whether there was one.
std::string maskToken(const std::string &token) { return token.empty() ? token : kRestMaskedToken; }

} // namespace

// A reply that does not parse may still be a cut sign-in reply: the values of
// its credential members never reach the log, not even unterminated.
std::string EMRestBodies::forLog(const std::string &reply)
{
    static const size_t kMax = 1024;
    // The cut comes before the masking, so it can fall inside a credential; the scan below
    // therefore has to cope with a value that has no closing quote.
    std::string out = reply.size() > kMax ? reply.substr(0, kMax) + "..." : reply;
    // The quotes are part of each search key, which keeps "token" from matching the end of
    // "callServiceToken". A new credential member in a reply has to be added to this list.
    for (const char *key : {"\"token\"", "\"callServiceToken\"", "\"password\"", "\"secret\""}) {
        const size_t keyLen = std::strlen(key);
        size_t pos = 0;
        while ((pos = out.find(key, pos)) != std::string::npos) {
            pos += keyLen;
            // Steps over the colon and white space to the value: in "token": "abc" it stops at the
            // quote before abc, and the result reads "token": "***".
            size_t p = pos;
            while (p < out.size() && (out[p] == ' ' || out[p] == ':' || out[p] == '\t' || out[p] == '\n' ||
                                      out[p] == '\r'))
                ++p;
            // A value that is not a string is left as it is. pos already stands behind the key, so
            // the search still moves forward.
            if (p >= out.size() || out[p] != '"')
                continue;
            size_t end = p + 1;
            // A backslash skips the character after it too, so an escaped quote does not end the
            // value early and leave the rest of the credential readable.
            while (end < out.size() && out[end] != '"')
                end += out[end] == '\\' ? 2 : 1;
            // A backslash as the very last character carries end one past the text, so it is
            // pulled back.
            if (end > out.size())
                end = out.size();
            out.replace(p + 1, end - (p + 1), kRestMaskedToken);
            // The search resumes behind the mask, at the closing quote if there is one.
            pos = p + 1 + std::strlen(kRestMaskedToken);
        }
    }
    return out;
}

// The EMRestApi overloads only forward, so a change to a conversion in EMRestBodies reaches both
// classes.
int EMRestApi::convert(const RestAppLoginReq &req, std::string &body) { return EMRestBodies::convert(req, body); }
int EMRestApi::convert(const RestAppAnonymousLoginReq &req, std::string &body)
{
    return EMRestBodies::convert(req, body);
}
int EMRestApi::convert(const RestLocateReq &req, bool anonymous, std::string &body)
{
    return EMRestBodies::convert(req, anonymous, body);
}
int EMRestApi::convert(const std::string &reply, RestErrorResp &out) { return EMRestBodies::convert(reply, out); }
int EMRestApi::convert(const std::string &reply, RestAppLoginResp &out) { return EMRestBodies::convert(reply, out); }
int EMRestApi::convert(const std::string &reply, RestAppAnonymousLoginResp &out)
{
    return EMRestBodies::convert(reply, out);
}
int EMRestApi::convert(const std::string &reply, RestLocateResp &out) { return EMRestBodies::convert(reply, out); }

// dump keeps insertion order, so the order of these calls is the order of keys in the body. The
// body holds the password as given; it must pass through forLog before it is logged.
int EMRestBodies::convert(const RestAppLoginReq &req, std::string &body)
{
    JsonPtr o(json_object());
    setText(o.get(), "username", req.username);
    setText(o.get(), "password", req.password);
    setText(o.get(), "userAgent", req.userAgent);
    setText(o.get(), "deviceSn", req.deviceSn);
    setText(o.get(), "serverAddress", req.serverAddress);
    if (!req.intranet.empty())
        setText(o.get(), "intranet", req.intranet);
    return dump(o.get(), body);
}

int EMRestBodies::convert(const RestAppAnonymousLoginReq &req, std::string &body)
{
    JsonPtr o(json_object());
    setText(o.get(), "userAgent", req.userAgent);
    setText(o.get(), "deviceSn", req.deviceSn);
    setText(o.get(), "serverAddress", req.serverAddress);
    if (!req.intranet.empty())
        setText(o.get(), "intranet", req.intranet);
    return dump(o.get(), body);
}

int EMRestBodies::convert(const RestLocateReq &req, bool anonymous, std::string &body)
{
    JsonPtr o(json_object());
    setText(o.get(), "guid", req.guid);
    // The account is written as a JSON string under either key: account 1001 in the anonymous form
    // becomes "numeric_id": "1001".
    setText(o.get(), anonymous ? "numeric_id" : "user_name", req.account);
    setText(o.get(), "ip_addr", req.ip_addr);
    setText(o.get(), "test_ip", req.test_ip);
    return dump(o.get(), body);
}

int EMRestBodies::convert(const std::string &reply, RestErrorResp &out)
{
    JsonPtr o = parseObject(reply);
    // Without "errorCode" the reply is not taken for an error reply, and out is not touched.
    if (!o || !has(o.get(), "errorCode"))
        return 3;
    // The reset matters for args, which is filled by appending: entries of an earlier reply would
    // otherwise remain in a reused struct.
    out = RestErrorResp();
    out.errorCode = number(o.get(), "errorCode");
    out.errorInfo = text(o.get(), "errorInfo");
    json_t *args = json_object_get(o.get(), "args");
    if (json_is_array(args)) {
        size_t i;
        json_t *v;
        json_array_foreach(args, i, v)
        {
            // An entry that is not a string becomes an empty one, so the others keep their
            // positions: ["a", 5, "b"] gives "a", "", "b".
            out.args.push_back(json_is_string(v) ? std::string(json_string_value(v), json_string_length(v))
                                                 : std::string());
        }
    }
    return 0;
}

// Every field is assigned, with empty text, 0 or false for what the reply lacks, so a reused
// struct keeps nothing from an earlier reply. A field added to the struct needs its own line here.
int EMRestBodies::convert(const std::string &reply, RestAppLoginResp &out)
{
    JsonPtr o = parseObject(reply);
    if (!o || !has(o.get(), "token"))
        return 3;
    json_t *j = o.get();
    out.userId = number(j, "userId");
    out.token = text(j, "token");
    out.username = text(j, "username");
    out.displayName = text(j, "displayName");
    out.orgPortAllocMode = text(j, "orgPortAllocMode");
    out.orgPortCount = number(j, "orgPortCount");
    out.email = text(j, "email");
    out.cellphone = text(j, "cellphone");
    out.telephone = text(j, "telephone");
    out.role = text(j, "role");
    out.deviceId = number(j, "deviceId");
    out.callServiceToken = text(j, "callServiceToken");
    out.callServiceUrl = text(j, "callServiceUrl");
    // Only a JSON true counts; 1 or the string "true" gives false.
    out.everChangedPasswd = json_is_true(json_object_get(j, "everChangedPasswd"));
    out.sarvelVersion = text(j, "sarvelVersion");
    out.customizedH5UrlPrefix = text(j, "customizedH5UrlPrefix");
    out.fileDownloadUrlPrefix = text(j, "fileDownloadUrlPrefix");
    out.zoneId = text(j, "zoneId");
    out.zoneName = text(j, "zoneName");
    out.agentUserName = text(j, "agentUserName");
    out.agentId = number(j, "agentId");
    out.org = text(j, "org");
    out.orgId = number(j, "orgId");
    out.deptName = text(j, "deptName");
    out.deptId = number(j, "deptId");
    return 0;
}

// The marker is "token", as for the named sign-in, so this check cannot tell the two kinds of
// reply apart; the caller picks the overload by the request it sent.
int EMRestBodies::convert(const std::string &reply, RestAppAnonymousLoginResp &out)
{
    JsonPtr o = parseObject(reply);
    if (!o || !has(o.get(), "token"))
        return 3;
    json_t *j = o.get();
    out.userId = number(j, "userId");
    out.token = text(j, "token");
    out.displayName = text(j, "displayName");
    out.deviceId = number(j, "deviceId");
    out.deviceName = text(j, "deviceName");
    out.callServiceToken = text(j, "callServiceToken");
    out.callServiceUrl = text(j, "callServiceUrl");
    out.sarvelVersion = text(j, "sarvelVersion");
    out.customizedH5UrlPrefix = text(j, "customizedH5UrlPrefix");
    out.fileDownloadUrlPrefix = text(j, "fileDownloadUrlPrefix");
    out.zoneId = text(j, "zoneId");
    out.zoneName = text(j, "zoneName");
    out.agentUserName = text(j, "agentUserName");
    out.agentId = number(j, "agentId");
    out.org = text(j, "org");
    out.orgId = number(j, "orgId");
    out.deptName = text(j, "deptName");
    out.deptId = number(j, "deptId");
    return 0;
}

int EMRestBodies::convert(const std::string &reply, RestLocateResp &out)
{
    JsonPtr o = parseObject(reply);
    // Only the presence of "err_code" is checked. A reply that reports an error still converts
    // with result 0, so the caller has to look at out.err_code as well.
    if (!o || !has(o.get(), "err_code"))
        return 3;
    json_t *j = o.get();
    out.err_code = number(j, "err_code");
    out.err_info = text(j, "err_info");
    out.more_info = text(j, "more_info");
    out.guid = text(j, "guid");
    out.domain_id = text(j, "domain_id");
    out.zone_id = text(j, "zone_id");
    out.zone_address = text(j, "zone_address");
    // Kept as text, so a JSON true or false here would read as an empty string.
    out.is_private = text(j, "is_private");
    return 0;
}

// callServiceToken, callServiceUrl and everChangedPasswd are left out of the text. A credential
// added to the struct must be left out too or go through maskToken, while names, email and phone
// numbers appear in plain form.
std::string RestAppLoginResp::toString() const
{
    std::string s = "RestAppLoginResp[";
    s += "userId:" + std::to_string(userId);
    s += ", token:" + maskToken(token);
    s += ", username:" + username;
    s += ", displayName:" + displayName;
    s += ", orgPortAllocMode:" + orgPortAllocMode;
    s += ", orgPortCount:" + std::to_string(orgPortCount);
    s += ", email:" + email;
    s += ", cellphone:" + cellphone;
    s += ", telephone:" + telephone;
    s += ", role:" + role;
    s += ", deviceId:" + std::to_string(deviceId);
    s += ", sarvelVersion: " + sarvelVersion;
    s += ", customizedH5UrlPrefix:" + customizedH5UrlPrefix;
    s += ", fileDownloadUrlPrefix:" + fileDownloadUrlPrefix;
    s += ", zoneId:" + zoneId;
    s += ", zoneName:" + zoneName;
    s += ", agentUserName:" + agentUserName;
    s += ", agentId:" + std::to_string(agentId);
    s += ", org:" + org;
    s += ", orgId:" + std::to_string(orgId);
    s += ", deptName:" + deptName;
    s += ", deptId:" + std::to_string(deptId);
    s += "]";
    return s;
}

// As in the named form, the session token is masked and callServiceToken and callServiceUrl are
// left out.
std::string RestAppAnonymousLoginResp::toString() const
{
    std::string s = "RestAppAnonymousLoginResp[";
    s += "userId:" + std::to_string(userId);
    s += ", token:" + maskToken(token);
    s += ", displayName:" + displayName;
    s += ", deviceId:" + std::to_string(deviceId);
    s += ", deviceName:" + deviceName;
    s += ", sarvelVersion:" + sarvelVersion;
    s += ", customizedH5UrlPrefix:" + customizedH5UrlPrefix;
    s += ", fileDownloadUrlPrefix:" + fileDownloadUrlPrefix;
    s += ", zoneId:" + zoneId;
    s += ", zoneName:" + zoneName;
    s += ", agentUserName:" + agentUserName;
    s += ", agentId:" + std::to_string(agentId);
    s += ", org:" + org;
    s += ", orgId:" + std::to_string(orgId);
    s += ", deptName:" + deptName;
    s += ", deptId:" + std::to_string(deptId);
    s += "]";
    return s;
}

// The struct has no token field, so all of its members are written as they are.
std::string RestLocateResp::toString() const
{
    std::string s = "RestLocateResp[";
    s += "err_code:" + std::to_string(err_code);
    s += ", err_info:" + err_info;
    s += ", more_info:" + more_info;
    s += ", guid:" + guid;
    s += ", domain_id:" + domain_id;
    s += ", zone_id:" + zone_id;
    s += ", zone_address:" + zone_address;
    s += ", is_private:" + is_private;
    s += "]";
    return s;
}

} // namespace engine
} // namespace em
