/*
 * Pins the exact JSON text that EMRestApi::convert writes for sign-in and locate requests, and
 * what it reads back from server replies. Request cases go through small maker functions that fill
 * a struct, convert it and hand the text to one parameterised comparison. Reply cases go the other
 * way: JSON text in, then the result (0 when read, 3 when unusable) and the fields are checked.
 * The toString forms are compared whole, because they are meant for the log and must show a token
 * only as ***. The tests share no state, so they can run in any order.
 */
#include "restbodies.h"
#include "wsprotocol.h"

#include <gtest/gtest.h>

using namespace em::engine;

namespace {

// One row of the body table. The name becomes part of the test name, so it must be unique and use
// only letters, digits or underscores.
struct BodyCase {
    const char *name;
    // A function pointer, so the conversion and its EXPECT run inside the test that uses the row,
    // not while the table is being built.
    std::string (*make)();
    const char *expected;
};

std::string namedWithoutIntranet()
{
    // Fields are filled by position, so reordering the struct would break these rows. The empty
    // last field must drop "intranet" from the text, and the quote in the password must come out
    // as \".
    RestAppLoginReq r{"alice", "p\"w", "ua/1.0", "SN1", "https://h:8443", ""};
    std::string b;
    EXPECT_EQ(0, EMRestApi::convert(r, b));
    return b;
}
std::string namedWithIntranet()
{
    // The flag is text, not a boolean, so it is written with quotes: "intranet": "true".
    RestAppLoginReq r{"bob", "pw", "ua", "SN", "http://h", "true"};
    std::string b;
    EXPECT_EQ(0, EMRestApi::convert(r, b));
    return b;
}
std::string anonymousBody()
{
    RestAppAnonymousLoginReq r{"ua", "SN", "http://h", ""};
    std::string b;
    EXPECT_EQ(0, EMRestApi::convert(r, b));
    return b;
}
std::string anonymousWithIntranet()
{
    // "false" is still non-empty text, so the member is written. Only emptiness leaves it out, not
    // the meaning of the value.
    RestAppAnonymousLoginReq r{"ua", "SN", "http://h", "false"};
    std::string b;
    EXPECT_EQ(0, EMRestApi::convert(r, b));
    return b;
}
std::string locateNamed()
{
    // With false as second argument the name goes out under "user_name". The empty first and last
    // fields are still written as "", unlike an empty intranet.
    RestLocateReq r{"", "alice", "10.0.0.2", ""};
    std::string b;
    EXPECT_EQ(0, EMRestApi::convert(r, false, b));
    return b;
}
std::string locateAnonymous()
{
    // With true the same field goes out under "numeric_id", and 9001 stays a quoted text.
    RestLocateReq r{"", "9001", "10.0.0.2", ""};
    std::string b;
    EXPECT_EQ(0, EMRestApi::convert(r, true, b));
    return b;
}
std::string nonAsciiBody()
{
    RestAppLoginReq r{"\xe5\xbc\xa0\xe4\xb8\x89", "a\\b\n", "ua", "SN", "http://h/x", ""};
    std::string b;
    EXPECT_EQ(0, EMRestApi::convert(r, b));
    return b;
}

class RestBodyTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(RestBodyTest, WritesExactText)
{
    // One side is a std::string, so this compares contents, not pointers. Spacing and member order
    // count too.
    EXPECT_EQ(GetParam().expected, GetParam().make());
}

// The last row uses ordinary literals because a raw string would keep \xe5 as four characters
// instead of one byte.
INSTANTIATE_TEST_SUITE_P(
    Bodies, RestBodyTest,
    ::testing::Values(
        BodyCase{"namedNoIntranet", namedWithoutIntranet,
                 R"({"username": "alice", "password": "p\"w", "userAgent": "ua/1.0", "deviceSn": "SN1", )"
                 R"("serverAddress": "https://h:8443"})"},
        BodyCase{"namedIntranet", namedWithIntranet,
                 R"({"username": "bob", "password": "pw", "userAgent": "ua", "deviceSn": "SN", )"
                 R"("serverAddress": "http://h", "intranet": "true"})"},
        BodyCase{"anonymous", anonymousBody, R"({"userAgent": "ua", "deviceSn": "SN", "serverAddress": "http://h"})"},
        BodyCase{"anonymousIntranet", anonymousWithIntranet,
                 R"({"userAgent": "ua", "deviceSn": "SN", "serverAddress": "http://h", "intranet": "false"})"},
        BodyCase{"locateNamed", locateNamed,
                 R"({"guid": "", "user_name": "alice", "ip_addr": "10.0.0.2", "test_ip": ""})"},
        BodyCase{"locateAnonymous", locateAnonymous,
                 R"({"guid": "", "numeric_id": "9001", "ip_addr": "10.0.0.2", "test_ip": ""})"},
        BodyCase{"rawUtf8AndEscapes", nonAsciiBody,
                 "{\"username\": \"\xe5\xbc\xa0\xe4\xb8\x89\", \"password\": \"a\\\\b\\n\", \"userAgent\": \"ua\", "
                 "\"deviceSn\": \"SN\", \"serverAddress\": \"http://h/x\"}"}),
    [](const ::testing::TestParamInfo<BodyCase> &i) { return std::string(i.param.name); });

// One error reply and what reading it must give. When result is not 0, the remaining expectations
// are fillers that the test never looks at.
struct ErrorCase {
    const char *name;
    const char *reply;
    int result;
    int64_t code;
    const char *info;
    std::vector<std::string> args;
};

class RestErrorReplyTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(RestErrorReplyTest, Reads)
{
    const ErrorCase &c = GetParam();
    RestErrorResp r;
    ASSERT_EQ(c.result, EMRestApi::convert(std::string(c.reply), r));
    // After a failed read the test makes no claim about what the struct holds.
    if (c.result != 0)
        return;
    EXPECT_EQ(c.code, r.errorCode);
    EXPECT_EQ(c.info, r.errorInfo);
    EXPECT_EQ(c.args, r.args);
}

// Only the presence of errorCode decides between 0 and 3; wrong types merely fall back. A number
// inside args keeps its place as "", so ["a", 1] gives {"a", ""}. 1001.9 is cut to 1001, and the
// text "12" reads as 0 with result 0.
INSTANTIATE_TEST_SUITE_P(
    Replies, RestErrorReplyTest,
    ::testing::Values(
        ErrorCase{"mixedArgs", R"({"errorCode": 1100, "errorInfo": "x", "args": ["a", 1]})", 0, 1100, "x", {"a", ""}},
        ErrorCase{"realCodeAnyOrder", R"({"args":"no","errorInfo":7,"errorCode":1001.9})", 0, 1001, "", {}},
        ErrorCase{"stringCodeCountsAbsentButReadable", R"({"errorCode": "12"})", 0, 0, "", {}},
        ErrorCase{"noCode", R"({"errorInfo": "x"})", 3, 0, "", {}},
        ErrorCase{"empty", "", 3, 0, "", {}},
        ErrorCase{"notJson", "<html>502</html>", 3, 0, "", {}},
        ErrorCase{"array", "[1,2]", 3, 0, "", {}}),
    [](const ::testing::TestParamInfo<ErrorCase> &i) { return std::string(i.param.name); });

// A well-formed reply without a token is refused just like an empty one, since nothing could be
// done with the sign-in afterwards.
TEST(RestReplies, NamedReplyNeedsToken)
{
    RestAppLoginResp r;
    EXPECT_EQ(3, EMRestApi::convert(std::string(R"({"userId": 5, "username": "a", "displayName": "A", )"
                                                   R"("fileDownloadUrlPrefix": "http://f"})"),
                                       r));
    EXPECT_EQ(3, EMRestApi::convert(std::string(), r));
}

TEST(RestReplies, NamedReplyFieldsAndLogForm)
{
    RestAppLoginResp r;
    // deptId comes as 12.0 to check that a real is taken as a whole number, and "unknown" to check
    // that extra members don't spoil the read.
    const std::string reply =
        R"({"deptId": 12.0, "userId": 77, "token": "SECRET-T", "username": "al", "displayName": "Al", )"
        R"("orgPortAllocMode": "m", "orgPortCount": 3, "email": "e", "cellphone": "c", "telephone": "t", )"
        R"("role": "r", "deviceId": 9, "callServiceToken": "CST", "callServiceUrl": "csu", )"
        R"("everChangedPasswd": true, "sarvelVersion": "2.1", "customizedH5UrlPrefix": "h5", )"
        R"("fileDownloadUrlPrefix": "fd", "zoneId": "z", "zoneName": "zn", "agentUserName": "au", )"
        R"("agentId": 4, "org": "o", "orgId": 5, "deptName": "d", "unknown": [1]})";
    ASSERT_EQ(0, EMRestApi::convert(reply, r));
    EXPECT_EQ(77, r.userId);
    EXPECT_EQ("SECRET-T", r.token);
    EXPECT_EQ(12, r.deptId);
    EXPECT_TRUE(r.everChangedPasswd);
    EXPECT_EQ("CST", r.callServiceToken);
    // The log form leaves out callServiceToken, callServiceUrl and everChangedPasswd, and puts
    // deptId last. The space after "sarvelVersion:" is part of the expected text.
    const std::string s = r.toString();
    EXPECT_EQ("RestAppLoginResp[userId:77, token:***, username:al, displayName:Al, orgPortAllocMode:m, "
              "orgPortCount:3, email:e, cellphone:c, telephone:t, role:r, deviceId:9, sarvelVersion: 2.1, "
              "customizedH5UrlPrefix:h5, fileDownloadUrlPrefix:fd, zoneId:z, zoneName:zn, agentUserName:au, "
              "agentId:4, org:o, orgId:5, deptName:d, deptId:12]",
              s);
    EXPECT_EQ(std::string::npos, s.find("SECRET"));
    EXPECT_EQ(std::string::npos, s.find("CST"));
}

TEST(RestReplies, EverChangedPasswdOnlyForTrue)
{
    // Each value is pasted in as raw JSON, so the list covers a number, a text, false and null.
    // The token is there only to make the read succeed.
    for (const char *v : {"1", "\"true\"", "false", "null"}) {
        RestAppLoginResp r;
        ASSERT_EQ(0, EMRestApi::convert(std::string(R"({"token": "t", "everChangedPasswd": )") + v + "}", r));
        EXPECT_FALSE(r.everChangedPasswd) << v;
    }
}

TEST(RestReplies, AnonymousReplyAndLogForm)
{
    RestAppAnonymousLoginResp r;
    // Fails for want of a token, although displayName is readable.
    EXPECT_EQ(3, EMRestApi::convert(std::string(R"({"displayName": "x"})"), r));
    ASSERT_EQ(0, EMRestApi::convert(std::string(R"({"token": "tk", "userId": "7", "displayName": "Guest", )"
                                                   R"("deviceId": 42, "deviceName": "pc", "agentId": 1.5})"),
                                       r));
    EXPECT_EQ(0, r.userId); // a text where a number belongs counts as absent
    EXPECT_EQ(42, r.deviceId);
    EXPECT_EQ(1, r.agentId);
    // Members missing from the reply show up as empty text or 0, which pins the defaults as well
    // as the order.
    EXPECT_EQ("RestAppAnonymousLoginResp[userId:0, token:***, displayName:Guest, deviceId:42, deviceName:pc, "
              "sarvelVersion:, customizedH5UrlPrefix:, fileDownloadUrlPrefix:, zoneId:, zoneName:, "
              "agentUserName:, agentId:1, org:, orgId:0, deptName:, deptId:0]",
              r.toString());
}

TEST(RestReplies, LocateReply)
{
    RestLocateResp r;
    // An empty zone_address is no read error here; the caller has to deal with it.
    ASSERT_EQ(0, EMRestApi::convert(std::string(R"({"err_code": 0, "zone_address": "", "is_private": true})"), r));
    EXPECT_EQ(0, r.err_code);
    EXPECT_EQ("", r.zone_address);
    EXPECT_EQ("", r.is_private); // a boolean reads as empty
    ASSERT_EQ(0, EMRestApi::convert(std::string(R"({"err_code": 3, "err_info": "no zone", "more_info": "m", )"
                                                   R"("guid": "g", "domain_id": "d", "zone_id": "z", )"
                                                   R"("zone_address": "https://zone:9/", "is_private": "1"})"),
                                       r));
    EXPECT_EQ("RestLocateResp[err_code:3, err_info:no zone, more_info:m, guid:g, domain_id:d, zone_id:z, "
              "zone_address:https://zone:9/, is_private:1]",
              r.toString());
    // err_code is the member that must be present, so a zone address alone is not enough.
    EXPECT_EQ(3, EMRestApi::convert(std::string(R"({"zone_address": "x"})"), r));
}

} // namespace
