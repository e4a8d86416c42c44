// The params of a ctrl frame are kept as JSON text exactly as Jansson's own
// writer (json_dumps, flags 0) gives it, whatever the members hold; and the
// one-pass member reading of ctrl and data bodies reads what look-ups by key
// would read (duplicates, wrong types, case of keys).
#include <gtest/gtest.h>
#include <jansson.h>

#include <string>

#include "wsmessage.h"
#include "wsprotocol.h"

using namespace em::engine;

namespace {

// What json_dumps writes for the params object of the given ctrl frame.
std::string janssonParams(const std::string &frame)
{
    json_t *root = json_loads(frame.c_str(), 0, nullptr);
    EXPECT_NE(root, nullptr);
    json_t *params = json_object_get(json_object_get(root, "ctrl"), "params");
    char *text = json_dumps(params, 0);
    std::string out = text ? text : "";
    free(text);
    json_decref(root);
    return out;
}

class CtrlParamsText : public ::testing::TestWithParam<const char *> {};

TEST_P(CtrlParamsText, IsWhatJanssonWrites)
{
    const std::string frame = std::string(R"({"ctrl":{"id":"1","code":200,"params":)") + GetParam() + "}}";
    const std::string expected = janssonParams(frame);
    EMServerMessage m;
    ASSERT_EQ(EMRestApi::convert(frame, m), 0);
    EXPECT_EQ(m.ctrl.params, expected);
    MsgServerCtrl c;
    ASSERT_EQ(EMRestApi::convert(frame, c), 0);
    EXPECT_EQ(c.params, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Protocol, CtrlParamsText,
    ::testing::Values(
        // Flat members of every simple type.
        "{}", R"({"seq":1234})", R"({"seq":0,"count":-7})",
        R"({"big":9223372036854775807,"small":-9223372036854775808})",
        R"({"a":true,"b":false,"c":null})", R"({"what":"data","count":3,"seq":9})",
        R"({"user":"usrA","token":"tok-secret-123","expires":"2030-01-01T00:00:00Z"})",
        R"({"name":"Zoë 会议 😀","empty":""})", R"({"ключ":"значение"})",
        R"({"path":"a/b/c","spaced":"a b\u007f"})",
        // Members Jansson's writer has to escape or format itself.
        R"({"q":"say \"hi\""})", R"({"b":"back\\slash"})", R"({"nl":"line\nbreak\ttab"})",
        R"({"ctl":"\u0001\u001f"})", R"({"k\"ey":1})",
        R"({"r":1.5})", R"({"r":1e300,"n":-0.0})", R"({"r":100.0})",
        R"({"o":{"x":1}})", R"({"a":[1,"two",{"three":3}]})", R"({"first":1,"nested":{"a":[]},"last":"z"})",
        // Member order is kept, duplicates keep the last value in the first place.
        R"({"z":1,"a":2,"m":3})", R"({"a":1,"b":2,"a":3})"));

TEST(CtrlParamsText, ParamsThatAreNoObjectReadAsEmpty)
{
    for (const char *params : {"[1,2]", "\"text\"", "12", "null"}) {
        EMServerMessage m;
        m.ctrl.params = "stale";
        ASSERT_EQ(EMRestApi::convert(std::string(R"({"ctrl":{"id":"1","params":)") + params + "}}", m), 0);
        EXPECT_EQ(m.ctrl.params, "") << params;
    }
}

TEST(CtrlOnePass, ReadsLikeLookupsByKey)
{
    EMServerMessage m;
    // A repeated member counts with its last value; members of the wrong type
    // read as absent; keys are matched exactly.
    ASSERT_EQ(EMRestApi::convert(
                  R"({"ctrl":{"id":"1","id":"2","topic":5,"Text":"no","text":"yes","code":"200","ts":null}})", m),
              0);
    EXPECT_EQ(m.kind, EMServerMessage::kCtrl);
    EXPECT_EQ(m.ctrl.getId(), "2");
    EXPECT_EQ(m.ctrl.topic, "");
    EXPECT_EQ(m.ctrl.text, "yes");
    EXPECT_EQ(m.ctrl.code, 0u);
    EXPECT_EQ(m.ctrl.ts, "");
    EXPECT_EQ(m.ctrl.params, "");

    // Reading a second frame into the same object leaves nothing of the first.
    ASSERT_EQ(EMRestApi::convert(R"({"ctrl":{"code":404}})", m.ctrl), 0);
    EXPECT_EQ(m.ctrl.getId(), "");
    EXPECT_EQ(m.ctrl.text, "");
    EXPECT_EQ(m.ctrl.code, 404u);
}

TEST(DataOnePass, ReadsLikeLookupsByKey)
{
    MsgServerData d;
    ASSERT_EQ(EMRestApi::convert(
                  R"({"data":{"topic":"grpA","from":"usrB","ts":"t1","seq":4294967297,"content":"{\"x\":1}"}})", d),
              0);
    EXPECT_EQ(d.topic, "grpA");
    EXPECT_EQ(d.from, "usrB");
    EXPECT_EQ(d.ts, "t1");
    EXPECT_EQ(d.seq, 1); // the low 32 bits
    EXPECT_EQ(d.content, R"({"x":1})");

    ASSERT_EQ(EMRestApi::convert(R"({"data":{"topic":7,"seq":2.9,"content":null}})", d), 0);
    EXPECT_EQ(d.topic, "");
    EXPECT_EQ(d.from, "");
    EXPECT_EQ(d.ts, "");
    EXPECT_EQ(d.content, "");
    EXPECT_EQ(d.seq, 2);

    // A body that is no object reads as an empty one, in the holder form too.
    EMServerMessage m;
    m.data.topic = "stale";
    ASSERT_EQ(EMRestApi::convert(R"({"data":[1]})", m), 0);
    EXPECT_EQ(m.kind, EMServerMessage::kData);
    EXPECT_EQ(m.data.topic, "");
}

} // namespace
