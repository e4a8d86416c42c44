// Frame texts of the chat protocol: every client message byte for byte, and
// server frames read with wrong types, reals, unknown keys and bad input.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "wsmessage.h"
#include "wsprotocol.h"

using namespace em::engine;

namespace {

// Builds the query of a group join. The parts decide the words in "what", while the flags and
// values decide which detail objects are written beside it. A since of 0 leaves that member out,
// so one helper serves both a first join and a join that continues from a known number.
GetQuery groupJoinQuery(int since)
{
    GetQuery q;
    q.parts = GetQuery::kDesc | GetQuery::kSub | GetQuery::kData;
    q.descFlag = true;
    q.descIms = "2019-11-01T03:14:58.641Z";
    q.subFlag = true;
    q.dataFlag = true;
    q.limit = 48;
    q.since = since;
    return q;
}

// One client message and its whole frame. The message is made by a function, so each run gets a
// fresh object and nothing is built before the test starts. The expected text includes the space
// after each colon and comma, since the comparison is byte for byte.
struct ClientCase {
    const char *name;
    std::function<std::shared_ptr<EMWebsocketMsg>()> make;
    const char *expected;
};

// Lets the test framework show a failing case by its name in place of the raw bytes of the struct.
std::ostream &operator<<(std::ostream &os, const ClientCase &c) { return os << c.name; }

// The members of each frame come in a fixed order, whatever order the fields were set in.
// Reordering them in the writer breaks these texts even where the JSON means the same.
const ClientCase kClientCases[] = {
    {"hi",
     [] {
         auto m = std::make_shared<MsgClientHi>();
         m->setId("1");
         m->ver = "0.15.14";
         m->ua = "Mac OS";
         m->dev = "dev";
         m->lang = "Chinese";
         return m;
     },
     R"({"hi": {"id": "1", "ver": "0.15.14", "ua": "Mac OS", "dev": "dev", "lang": "Chinese"}})"},
    {"login_basic",
     [] {
         auto m = std::make_shared<MsgClientLogin>();
         m->setId("2");
         m->scheme = "basic";
         m->secret = "YWxcN1T6w3LerkR7";
         return m;
     },
     R"({"login": {"id": "2", "scheme": "basic", "secret": "YWxpY2U6c2VjcmV0"}})"},
    {"acc_type0",
     [] {
         // Scheme, user and login are not set here and come from the constructor. An empty comment
         // is still written as "private": {"comment": ""}, and user type 0 gives the photo type
         // "tvt".
         auto m = std::make_shared<MsgClientAcc>();
         m->setId("2");
         m->fn = "Guest";
         m->photoData = "1001";
         m->userType = 0;
         return m;
     },
     R"({"acc": {"id": "2", "scheme": "anonymous", "user": "new", "login": true, "desc": {"public": {"fn": "Guest", "photo": {"data": "1001", "type": "tvt"}}, "private": {"comment": ""}}}})"},
    {"acc_type1",
     [] {
         auto m = std::make_shared<MsgClientAcc>();
         m->setId("2");
         m->fn = "G";
         m->photoData = "u7";
         // User type 1 changes only the photo type, to "uid"; the photo data is written as given.
         m->userType = 1;
         m->comment = "grp9";
         return m;
     },
     R"({"acc": {"id": "2", "scheme": "anonymous", "user": "new", "login": true, "desc": {"public": {"fn": "G", "photo": {"data": "u7", "type": "uid"}}, "private": {"comment": "grp9"}}}})"},
    {"acc_type2_group",
     [] {
         auto m = std::make_shared<MsgClientAcc>();
         m->setId("2");
         m->fn = "Guest";
         m->photoData = "dev-1";
         // User type 2 gives the photo type "deviceid".
         m->userType = 2;
         m->comment = "g1";
         return m;
     },
     R"({"acc": {"id": "2", "scheme": "anonymous", "user": "new", "login": true, "desc": {"public": {"fn": "Guest", "photo": {"data": "dev-1", "type": "deviceid"}}, "private": {"comment": "g1"}}}})"},
    {"acc_unknown_type_leaves_type_out",
     [] {
         auto m = std::make_shared<MsgClientAcc>();
         m->setId("2");
         m->fn = "Guest";
         m->photoData = "x";
         // A type outside 0 to 2 is no failure: "type" is left out of the photo and the data
         // stays.
         m->userType = 7;
         return m;
     },
     R"({"acc": {"id": "2", "scheme": "anonymous", "user": "new", "login": true, "desc": {"public": {"fn": "Guest", "photo": {"data": "x"}}, "private": {"comment": ""}}}})"},
    {"sub_group_join",
     [] {
         auto m = std::make_shared<MsgClientSub>();
         m->setId("3");
         m->topic = "grpA";
         // Since is 0 here, so "data" holds only the limit. The sub flag adds no object of its own
         // either; "sub" appears just as a word in "what".
         m->get = groupJoinQuery(0);
         m->getPresent = true;
         return m;
     },
     R"({"sub": {"id": "3", "topic": "grpA", "get": {"desc": {"ims": "2019-11-01T03:14:58.641Z"}, "data": {"limit": 48}, "what": "desc sub data"}}})"},
    {"sub_group_since",
     [] {
         auto m = std::make_shared<MsgClientSub>();
         m->setId("3");
         m->topic = "grpA";
         // A since of 5 is written after the limit. getPresent is not set in this case and "get"
         // is written all the same, so that flag does not decide whether the query is sent.
         m->get = groupJoinQuery(5);
         return m;
     },
     R"({"sub": {"id": "3", "topic": "grpA", "get": {"desc": {"ims": "2019-11-01T03:14:58.641Z"}, "data": {"limit": 48, "since": 5}, "what": "desc sub data"}}})"},
    {"sub_me",
     [] {
         auto m = std::make_shared<MsgClientSub>();
         m->setId("4");
         m->topic = "me";
         // The desc part is asked for without its flag and without a time, so "what" names it but
         // no "desc" object follows.
         m->get.parts = GetQuery::kDesc | GetQuery::kSub;
         m->get.subFlag = true;
         return m;
     },
     R"({"sub": {"id": "4", "topic": "me", "get": {"what": "desc sub"}}})"},
    {"sub_set_part_only_when_flagged",
     [] {
         auto m = std::make_shared<MsgClientSub>();
         m->setId("4");
         m->topic = "new";
         m->get.parts = GetQuery::kSub;
         // This flag is what brings the "set" object into the frame; the cases above leave it
         // false and have none. The one auth value fills both "auth" and "anon".
         m->setPresent = true;
         m->set.auth = "JRWPS";
         m->set.fn = "Room";
         m->set.comment = "c";
         return m;
     },
     R"({"sub": {"id": "4", "topic": "new", "get": {"what": "sub"}, "set": {"desc": {"defacs": {"auth": "JRWPS", "anon": "JRWPS"}, "public": {"fn": "Room"}, "private": {"comment": "c"}}}}})"},
    {"pub_chat_content",
     [] {
         auto m = std::make_shared<MsgClientPub>("5");
         m->topic = "grpA";
         // The content is itself JSON text but travels as a string, so its quotes are escaped in
         // the frame and the receiver gets back the same characters.
         m->content = R"({"type":"txt","data":"hi","data_version":1})";
         return m;
     },
     R"({"pub": {"id": "5", "topic": "grpA", "content": "{\"type\":\"txt\",\"data\":\"hi\",\"data_version\":1}", "noecho": true}})"},
    {"pub_escapes",
     [] {
         auto m = std::make_shared<MsgClientPub>("5");
         m->topic = "grpA";
         m->content = std::string("a/b \xe4\xb8\xad \\ \b\t\n\f\r \x01\x1f") + std::string(1, '\0') + "z";
         return m;
     },
     "{\"pub\": {\"id\": \"5\", \"topic\": \"grpA\", \"content\": \"a/b \xe4\xb8\xad \\\\ \\b\\t\\n\\f\\r \\u0001\\u001F\\u0000z\", \"noecho\": true}}"},
    {"get_sub_and_data",
     [] {
         auto m = std::make_shared<MsgClientGet>();
         m->setId("6");
         m->topic = "grpA";
         // In a get frame "what" stands before the detail objects, while in the "get" of a sub
         // frame it stands after them.
         m->query.parts = GetQuery::kSub | GetQuery::kData;
         m->query.subFlag = true;
         m->query.dataFlag = true;
         m->query.limit = 30;
         // The time for the member list comes from the message itself and not from the query.
         m->subIms = "2019-11-01T03:14:58.641Z";
         return m;
     },
     R"({"get": {"id": "6", "topic": "grpA", "what": "sub data", "sub": {"ims": "2019-11-01T03:14:58.641Z"}, "data": {"limit": 30}}})"},
    {"get_history_before",
     [] {
         auto m = std::make_shared<MsgClientGet>();
         m->setId("7");
         m->topic = "grpA";
         m->query.parts = GetQuery::kData;
         m->query.dataFlag = true;
         m->query.limit = 48;
         // "before" is written because it is not 0, while the unset since is left out. Together
         // with the limit it asks for up to 48 messages on the older side of 40.
         m->query.before = 40;
         return m;
     },
     R"({"get": {"id": "7", "topic": "grpA", "what": "data", "data": {"limit": 48, "before": 40}}})"},
    {"get_desc_data_has_no_desc_object",
     [] {
         auto m = std::make_shared<MsgClientGet>();
         m->setId("8");
         m->topic = "grpA";
         m->query.parts = GetQuery::kDesc | GetQuery::kData;
         // Unlike in a sub frame, the desc flag adds no object here; "desc" appears in "what"
         // alone.
         m->query.descFlag = true;
         m->query.dataFlag = true;
         m->query.limit = 48;
         return m;
     },
     R"({"get": {"id": "8", "topic": "grpA", "what": "desc data", "data": {"limit": 48}}})"},
    {"get_all_parts",
     [] {
         auto m = std::make_shared<MsgClientGet>();
         m->setId("8");
         m->topic = "me";
         // The sum 1 + 2 + 4 + 8 + 16 sets the bits of all five parts, which "what" names in this
         // fixed order. No flag is set, so no detail object follows.
         m->query.parts = 31;
         return m;
     },
     R"({"get": {"id": "8", "topic": "me", "what": "desc sub data del tags"}})"},
    {"set_fn",
     [] {
         auto m = std::make_shared<MsgClientSet>();
         m->setId("9");
         m->topic = "me";
         m->fn = "New Name";
         // The photo type is "tvt" without any user type being given, and the empty comment is
         // written as well.
         m->photoData = "1001";
         return m;
     },
     R"({"set": {"id": "9", "topic": "me", "desc": {"public": {"fn": "New Name", "photo": {"data": "1001", "type": "tvt"}}, "private": {"comment": ""}}}})"},
    {"set_empty_fn_has_no_desc",
     [] {
         auto m = std::make_shared<MsgClientSet>();
         m->setId("10");
         m->topic = "me";
         // Without a name the whole "desc" object is dropped, and the photo data goes with it. The
         // frame is still valid and serialising does not fail.
         m->photoData = "1001";
         return m;
     },
     R"({"set": {"id": "10", "topic": "me"}})"},
    {"del",
     [] {
         auto m = std::make_shared<MsgClientDel>();
         m->setId("11");
         m->topic = "grpA";
         // The two bounds become one range object inside an array; "what" and "hard" keep the
         // constructor's defaults.
         m->delseqHi = 9;
         m->delseqLow = 3;
         return m;
     },
     R"({"del": {"id": "11", "topic": "grpA", "what": "msg", "hard": true, "delseq": [{"hi": 9, "low": 3}]}})"},
    {"note_recv",
     [] {
         auto m = std::make_shared<MsgClientNote>("12");
         m->topic = "grpA";
         m->what = "recv";
         // The number is a JSON integer without quotes; for "recv" it is the highest message
         // received.
         m->seq = 5;
         return m;
     },
     R"({"note": {"id": "12", "topic": "grpA", "what": "recv", "seq": 5}})"},
    {"note_fn",
     [] {
         auto m = std::make_shared<MsgClientNote>("13");
         m->topic = "usrBob";
         m->what = "fn";
         m->seq = 1;
         return m;
     },
     R"({"note": {"id": "13", "topic": "usrBob", "what": "fn", "seq": 1}})"},
};

class ClientFrames : public ::testing::TestWithParam<ClientCase> {};

// The length is the text plus the headroom in front of it, because the buffer is laid out with
// free bytes ahead of the frame. frameText() gives the text without them. A failed serialisation
// stops the test at once, since there would be no frame to compare.
TEST_P(ClientFrames, SerialisesByteExactly)
{
    auto msg = GetParam().make();
    ASSERT_EQ(msg->serialize(), 0);
    EXPECT_EQ(msg->headroom(), EMWebsocketMsg::kHeadroom);
    EXPECT_EQ(msg->frameText(), GetParam().expected);
    EXPECT_EQ(msg->length(), int(std::string(GetParam().expected).size()) + EMWebsocketMsg::kHeadroom);
}

INSTANTIATE_TEST_SUITE_P(Protocol, ClientFrames, ::testing::ValuesIn(kClientCases),
                         [](const ::testing::TestParamInfo<ClientCase> &i) { return std::string(i.param.name); });

// The byte 0xff cannot occur in UTF-8, so serialising returns 1. No buffer may be left behind, or
// a caller that tests bufferSet() would find a partial frame.
TEST(ClientFrameFailures, TextThatIsNotUtf8IsNotSent)
{
    MsgClientPub pub("1");
    pub.topic = "grpA";
    pub.content = "bad \xff\xfe";
    EXPECT_EQ(pub.serialize(), 1);
    EXPECT_FALSE(pub.bufferSet());
}

// The second call has to build a new frame and not append to the first, so a message can be
// changed and serialised again.
TEST(ClientFrameFailures, SerialisingAgainReplacesTheFrame)
{
    MsgClientNote note("1");
    note.topic = "grpA";
    note.what = "read";
    note.seq = 1;
    ASSERT_EQ(note.serialize(), 0);
    note.seq = 2;
    ASSERT_EQ(note.serialize(), 0);
    EXPECT_EQ(note.frameText(), R"({"note": {"id": "1", "topic": "grpA", "what": "read", "seq": 2}})");
}

// ------------------------------------------------------------------ server frames

TEST(ServerCtrl, ReadsEveryMemberAndKeepsParamsAsText)
{
    EMServerMessage m;
    // Params come first and an unknown array comes last, to show that neither the order nor extra
    // members matter.
    ASSERT_EQ(EMRestApi::convert(
                  R"({"ctrl":{"params":{"what":"data","count":3,"seq":9},"id":"17","topic":"grpA","code":208,"text":"delivered","ts":"2026-01-01T00:00:00Z","extra":[1,2]}})",
                  m),
              0);
    EXPECT_EQ(m.kind, EMServerMessage::kCtrl);
    EXPECT_EQ(m.ctrl.getId(), "17");
    EXPECT_EQ(m.ctrl.topic, "grpA");
    EXPECT_EQ(m.ctrl.code, 208u);
    EXPECT_EQ(m.ctrl.text, "delivered");
    EXPECT_EQ(m.ctrl.ts, "2026-01-01T00:00:00Z");
    // The incoming params have no spaces and the kept text has them: it is written anew from the
    // parsed object, with the members in their original order. Code that compares this text must
    // not expect the bytes of the frame.
    EXPECT_EQ(m.ctrl.params, R"({"what": "data", "count": 3, "seq": 9})");
    EXPECT_EQ(m.ctrl.getStringParam("what"), "data");
    EXPECT_EQ(m.ctrl.getIntParam("count"), 3);
    EXPECT_EQ(m.ctrl.getIntParam("seq"), 9);
    // A missing key reads as 0 or as empty text, so a caller cannot tell it from a member that
    // really holds that value.
    EXPECT_EQ(m.ctrl.getIntParam("missing"), 0);
    EXPECT_EQ(m.ctrl.getStringParam("missing"), "");
}

struct CodeCase {
    const char *frame;
    // Kept at 64 bits, so that a value beyond 32 bits is not cut down to one that looks like a
    // success.
    uint64_t code;
    bool success;
};

class ServerCtrlCodes : public ::testing::TestWithParam<CodeCase> {};

// Success covers 200 to 399, both ends included. A missing or unreadable code reads as 0 and is
// therefore no success.
TEST_P(ServerCtrlCodes, SuccessIsTwoHundredToThreeNinetyNineOnSixtyFourBits)
{
    MsgServerCtrl c;
    ASSERT_EQ(EMRestApi::convert(GetParam().frame, c), 0);
    EXPECT_EQ(c.code, GetParam().code);
    EXPECT_EQ(c.isSuccess(), GetParam().success);
}

// 4294967496 is 2^32 + 200 and would read as 200 if cut to 32 bits. The real 201.0 counts as 201,
// the text "200" reads as 0, and -200 wraps to a huge unsigned number far above 399.
INSTANTIATE_TEST_SUITE_P(Protocol, ServerCtrlCodes,
                         ::testing::Values(CodeCase{R"({"ctrl":{"id":"1","code":200}})", 200, true},
                                           CodeCase{R"({"ctrl":{"id":"1","code":399}})", 399, true},
                                           CodeCase{R"({"ctrl":{"id":"1","code":199}})", 199, false},
                                           CodeCase{R"({"ctrl":{"id":"1","code":400}})", 400, false},
                                           CodeCase{R"({"ctrl":{"id":"1","code":504}})", 504, false},
                                           CodeCase{R"({"ctrl":{"id":"1"}})", 0, false},
                                           CodeCase{R"({"ctrl":{"id":"1","code":4294967496}})", 4294967496ull, false},
                                           CodeCase{R"({"ctrl":{"id":"1","code":201.0}})", 201, true},
                                           CodeCase{R"({"ctrl":{"id":"1","code":"200"}})", 0, false},
                                           CodeCase{R"({"ctrl":{"id":"1","code":-200}})", uint64_t(-200), false}));

// One key looked up both as a number and as text. The expected values apply only where the result
// is 0; a result of 3 means there was nothing to read.
struct ParamCase {
    const char *params;
    const char *key;
    int64_t intValue;
    const char *textValue;
    int intResult;
};

class CtrlParams : public ::testing::TestWithParam<ParamCase> {};

TEST_P(CtrlParams, WrongTypesReadAsEmptyOrZero)
{
    const auto &p = GetParam();
    // Starts at -1 so that a 0 found afterwards must have been written by the call.
    int64_t i = -1;
    EXPECT_EQ(EMRestApi::extractIntParams(p.params, p.key, i), p.intResult);
    // After a failure the output is not compared, as only the result code counts then.
    if (p.intResult == 0) {
        EXPECT_EQ(i, p.intValue);
    }
    std::string s = "unchanged";
    EMRestApi::extractStringParams(p.params, p.key, s);
    if (p.intResult == 0) {
        EXPECT_EQ(s, p.textValue);
    }
}

// A key that is there with the wrong type still gives result 0, with 0 or empty text as the value.
// The real 3.0 is a wrong type here, although the code member of a ctrl accepts 201.0. A missing
// key and text that is no JSON both give 3.
INSTANTIATE_TEST_SUITE_P(Protocol, CtrlParams,
                         ::testing::Values(ParamCase{R"({"what": 5})", "what", 5, "", 0},
                                           ParamCase{R"({"count": 3.0})", "count", 0, "", 0},
                                           ParamCase{R"({"count": 3})", "count", 3, "", 0},
                                           ParamCase{R"({"what": "data"})", "what", 0, "data", 0},
                                           ParamCase{R"({"seq": "9"})", "seq", 0, "9", 0},
                                           ParamCase{R"({"user": "usrA"})", "token", 0, "", 3},
                                           ParamCase{R"(not json)", "what", 0, "", 3}));

// An empty params text counts as nothing to do: the result is 0 and the output keeps its old
// value, where a member of the wrong type would have overwritten it. A caller should therefore set
// its default before the call.
TEST(CtrlParamsEdge, EmptyParamsTextLeavesTheOutputAlone)
{
    std::string s = "kept";
    EXPECT_EQ(EMRestApi::extractStringParams("", "what", s), 0);
    EXPECT_EQ(s, "kept");
    std::map<std::string, std::string> dict;
    EXPECT_EQ(EMRestApi::extractDictParams(R"({"photo": {"data": "1", "type": "tvt", "n": 3}})", "photo", dict), 0);
    // The numeric member "n" is skipped without making the call fail, so only the two text members
    // remain.
    EXPECT_EQ(dict.size(), 2u);
    EXPECT_EQ(dict["type"], "tvt");
}

// White space is accepted around every token and after the closing brace, and the unknown nested
// object is passed over without ending the read.
TEST(ServerData, ReadsMembersIgnoringOrderSpacingAndUnknownKeys)
{
    EMServerMessage m;
    ASSERT_EQ(EMRestApi::convert("  {\n \"data\" : { \"seq\" : 7 , \"unknown\": {\"x\": [1]}, \"content\":\"hello\","
                                 "\"from\":\"usrBob\",\"topic\":\"grpA\",\"ts\":\"t1\"} }\n",
                                 m),
              0);
    EXPECT_EQ(m.kind, EMServerMessage::kData);
    EXPECT_EQ(m.data.topic, "grpA");
    EXPECT_EQ(m.data.from, "usrBob");
    EXPECT_EQ(m.data.ts, "t1");
    EXPECT_EQ(m.data.content, "hello");
    EXPECT_EQ(m.data.seq, 7);
}

// A data body with one odd member, the number expected from it and the content expected from it.
struct DataCase {
    const char *name;
    const char *frame;
    int seq;
    const char *content;
};
std::ostream &operator<<(std::ostream &os, const DataCase &c) { return os << c.name; }

class ServerDataMembers : public ::testing::TestWithParam<DataCase> {};

// A member of the wrong type does not fail the frame: deserialize() returns 0 and the member keeps
// its empty or zero value, while the others are still read.
TEST_P(ServerDataMembers, NumbersAreTruncatedAndWrongTypesAreAbsent)
{
    MsgServerData d;
    ASSERT_EQ(d.deserialize(GetParam().frame), 0);
    EXPECT_EQ(d.seq, GetParam().seq);
    EXPECT_EQ(d.content, GetParam().content);
}

// Reals are cut towards zero, so 7.9 gives 7 and -7.9 gives -7, not -8. An integer beyond 32 bits
// keeps its low part: 4294967301 is 2^32 + 5 and gives 5. The real 1e300 fits no integer and gives
// 0. A body that is an array is accepted and leaves every member at its default.
INSTANTIATE_TEST_SUITE_P(
    Protocol, ServerDataMembers,
    ::testing::Values(DataCase{"object_content", R"({"data":{"content":{"a":1},"seq":3}})", 3, ""},
                      DataCase{"real_seq", R"({"data":{"content":"x","seq":7.9}})", 7, "x"},
                      DataCase{"negative_real_seq", R"({"data":{"seq":-7.9}})", -7, ""},
                      DataCase{"text_seq", R"({"data":{"content":"x","seq":"7"}})", 0, "x"},
                      DataCase{"seq_beyond_32_bits", R"({"data":{"seq":4294967301}})", 5, ""},
                      DataCase{"huge_real_seq", R"({"data":{"seq":1e300}})", 0, ""},
                      DataCase{"body_not_object", R"({"data":[1,2]})", 0, ""},
                      DataCase{"unicode_content", "{\"data\":{\"content\":\"\\u4e2d\\u6587\"}}", 0, "\xe4\xb8\xad\xe6\x96\x87"}),
    [](const ::testing::TestParamInfo<DataCase> &i) { return std::string(i.param.name); });

// The order in which the kinds are tried decides, not their place in the text: ctrl beats data,
// pres beats info and meta beats data, though the loser stands first in each frame. Each frame
// gets a fresh message, so no earlier result can show through.
TEST(ServerKinds, FirstKindInFixedOrderWins)
{
    EMServerMessage m;
    ASSERT_EQ(EMRestApi::convert(R"({"data":{"seq":1},"ctrl":{"id":"4","code":200}})", m), 0);
    EXPECT_EQ(m.kind, EMServerMessage::kCtrl);
    EXPECT_EQ(m.ctrl.getId(), "4");
    EMServerMessage m2;
    ASSERT_EQ(EMRestApi::convert(R"({"info":{"what":"fn"},"pres":{"what":"on"}})", m2), 0);
    EXPECT_EQ(m2.kind, EMServerMessage::kPres);
    EMServerMessage m3;
    ASSERT_EQ(EMRestApi::convert(R"({"data":{"seq":1},"meta":{"topic":"grpA"}})", m3), 0);
    EXPECT_EQ(m3.kind, EMServerMessage::kMeta);
}

// A meta frame is read as one kind only. When "desc" is there, the "sub" list beside it is ignored
// and subs stays empty, so code that switches on the kind handles one of the two.
TEST(ServerMeta, DescriptionWinsOverSubscriptions)
{
    MsgServerMeta meta;
    ASSERT_EQ(EMRestApi::convert(
                  R"({"meta":{"id":"3","topic":"grpA","ts":"t","desc":{"created":"c","updated":"u","touched":"o","defacs":{"auth":"JRWPS","anon":"N","n":1},"seq":12,"read":3.5,"recv":4,"public":{"fn":"Room","photo":{"data":"d","type":"tvt"}},"private":{"comment":"x","n":2}},"sub":[{"user":"usrA"}]}})",
                  meta),
              0);
    EXPECT_EQ(meta.kind, MsgServerMeta::kDesc);
    EXPECT_EQ(meta.getId(), "3");
    EXPECT_EQ(meta.topic, "grpA");
    EXPECT_TRUE(meta.subs.empty());
    EXPECT_EQ(meta.desc.created, "c");
    EXPECT_EQ(meta.desc.updated, "u");
    EXPECT_EQ(meta.desc.touched, "o");
    // Only text values are taken into the maps: the number "n" is dropped, which leaves "auth" and
    // "anon" here and just "comment" in the private part below.
    EXPECT_EQ(meta.desc.defacs.size(), 2u);
    EXPECT_EQ(meta.desc.seq, 12);
    // The real 3.5 is cut to 3, as with the numbers of a data frame.
    EXPECT_EQ(meta.desc.read, 3);
    EXPECT_EQ(meta.desc.recv, 4);
    // The presence flags let a caller tell a description without a public part from one whose
    // public part is empty.
    EXPECT_TRUE(meta.desc.publicPresent);
    EXPECT_TRUE(meta.desc.pub.photoPresent);
    EXPECT_EQ(meta.desc.pub.fn, "Room");
    EXPECT_EQ(meta.desc.pub.photo.at("data"), "d");
    EXPECT_TRUE(meta.desc.privatePresent);
    EXPECT_EQ(meta.desc.priv.entries.size(), 1u);
}

// The fourth element is the number 7. Reading stops there, keeps the three entries before it and
// still returns 0, so usrD is lost although its own entry is well formed.
TEST(ServerMeta, SubscriptionListStopsAtAnUnreadableElement)
{
    MsgServerMeta meta;
    ASSERT_EQ(EMRestApi::convert(
                  R"({"meta":{"topic":"grpA","sub":[{"user":"usrA","online":true,"read":2,"recv":3,"seq":4,"clear":1,"public":{"fn":"A","photo":{"data":"1001"}},"private":{"comment":"c"}},{"user":"usrB","online":"yes","deleted":"2026-01-01"},{"user":"usrC","deleted":null},7,{"user":"usrD"}]}})",
                  meta),
              0);
    EXPECT_EQ(meta.kind, MsgServerMeta::kSubs);
    // An assertion that ends the test, because the lines below index the list.
    ASSERT_EQ(meta.subs.size(), 3u);
    EXPECT_EQ(meta.subs[0].user, "usrA");
    EXPECT_TRUE(meta.subs[0].online);
    EXPECT_EQ(meta.subs[0].read, 2);
    EXPECT_EQ(meta.subs[0].recv, 3);
    EXPECT_EQ(meta.subs[0].seq, 4);
    EXPECT_EQ(meta.subs[0].clear, 1);
    EXPECT_EQ(meta.subs[0].pub.fn, "A");
    EXPECT_EQ(meta.subs[0].pub.photo.at("data"), "1001");
    EXPECT_EQ(meta.subs[0].priv.entries.at("comment"), "c");
    EXPECT_FALSE(meta.subs[0].deletedFlag);
    // The text "yes" is not a JSON boolean and reads as false.
    EXPECT_FALSE(meta.subs[1].online);
    EXPECT_TRUE(meta.subs[1].deletedFlag);
    EXPECT_EQ(meta.subs[1].deleted, "2026-01-01");
    // The flag follows the presence of the key and not its value, so "deleted": null marks the
    // entry as deleted with an empty time. Testing the text alone would miss this entry.
    EXPECT_TRUE(meta.subs[2].deletedFlag);
    EXPECT_EQ(meta.subs[2].deleted, "");
}

// The frame is accepted, but with no entry the kind stays kNone, so a switch on the kind takes
// neither the description nor the subscription path.
TEST(ServerMeta, EmptySubscriptionListIsNeitherKind)
{
    MsgServerMeta meta;
    ASSERT_EQ(EMRestApi::convert(R"({"meta":{"topic":"grpA","sub":[]}})", meta), 0);
    EXPECT_EQ(meta.kind, MsgServerMeta::kNone);
}

// Of the two ranges only the first, 3 to 9, is taken; the range 15 to 20 is left out. For any
// other "what", such as "on" below, clear and the range stay 0 even though the frame carries them.
TEST(ServerPres, DeletedRangeIsReadOnlyForDel)
{
    MsgServerPres p;
    ASSERT_EQ(EMRestApi::convert(
                  R"({"pres":{"topic":"grpA","src":"grpA","what":"del","seq":20,"clear":4,"delseq":[{"hi":9,"low":3},{"hi":20,"low":15}]}})",
                  p),
              0);
    EXPECT_EQ(p.what, "del");
    EXPECT_EQ(p.delseqLow, 3);
    EXPECT_EQ(p.delseqHi, 9);
    EXPECT_EQ(p.clear, 4);
    EXPECT_EQ(p.seq, 20);

    MsgServerPres on;
    ASSERT_EQ(EMRestApi::convert(
                  R"({"pres":{"topic":"me","src":"usrB","what":"on","clear":4,"delseq":[{"hi":9,"low":3}]}})", on),
              0);
    EXPECT_EQ(on.src, "usrB");
    EXPECT_EQ(on.clear, 0);
    EXPECT_EQ(on.delseqHi, 0);
    EXPECT_EQ(on.delseqLow, 0);
}

// The number arrives as the real 1.0 and is read as 1.
TEST(ServerInfo, ReadsMembers)
{
    EMServerMessage m;
    ASSERT_EQ(EMRestApi::convert(R"({"info":{"topic":"grpA","from":"usrB","what":"fn","seq":1.0}})", m), 0);
    EXPECT_EQ(m.kind, EMServerMessage::kInfo);
    EXPECT_EQ(m.info.topic, "grpA");
    EXPECT_EQ(m.info.from, "usrB");
    EXPECT_EQ(m.info.what, "fn");
    EXPECT_EQ(m.info.seq, 1);
}

// The type of the output argument selects what is read. These texts are the bare records, without
// the outer key that names a frame's kind. An array in place of an object gives 3, the same result
// as a malformed frame.
TEST(ServerRecords, CardsDescriptionsAndSubscriptionsFromTheirOwnText)
{
    VCard card;
    ASSERT_EQ(EMRestApi::convert(std::string(R"({"fn":"A","photo":{"data":"1"}})"), card), 0);
    EXPECT_EQ(card.fn, "A");
    EXPECT_TRUE(card.photoPresent);
    TopicDesc desc;
    ASSERT_EQ(EMRestApi::convert(std::string(R"({"seq":5,"public":{"fn":"R"}})"), desc), 0);
    EXPECT_EQ(desc.seq, 5);
    EXPECT_EQ(desc.pub.fn, "R");
    Subscription sub;
    ASSERT_EQ(EMRestApi::convert(std::string(R"({"user":"usrQ","topic":"grpA"})"), sub), 0);
    EXPECT_EQ(sub.user, "usrQ");
    EXPECT_EQ(sub.topic, "grpA");
    EXPECT_EQ(EMRestApi::convert(std::string("[1]"), card), 3);
}

// ------------------------------------------------------------------ bad input

struct BadCase {
    const char *name;
    // A std::string and not a C string, so that a case can carry zero bytes.
    std::string frame;
};
std::ostream &operator<<(std::ostream &os, const BadCase &c) { return os << c.name; }

// Builds a data frame with arrays nested to the given depth: a depth of 2 gives {"data":[[]]}. The
// brackets balance, so only the depth can be the reason for a refusal.
std::string deepNesting(int depth)
{
    return "{\"data\":" + std::string(size_t(depth), '[') + std::string(size_t(depth), ']') + "}";
}

class MalformedFrames : public ::testing::TestWithParam<BadCase> {};

// The same input goes through both entry points, which report failure differently: convert()
// returns 3 and deserialize() returns 1.
TEST_P(MalformedFrames, AreRejectedWithoutACrash)
{
    EMServerMessage m;
    EXPECT_EQ(EMRestApi::convert(GetParam().frame, m), 3);
    MsgServerData d;
    EXPECT_EQ(d.deserialize(GetParam().frame), 1);
}

// The lengths 26 and 12 are given because the zero byte would otherwise end the string early; the
// second of these would then shrink to {"data":{}}, which is a valid frame. An escaped zero is
// refused like a raw one, although the client side can write one. The depth of 100000 would strain
// a recursive parser without a limit.
INSTANTIATE_TEST_SUITE_P(
    Protocol, MalformedFrames,
    ::testing::Values(BadCase{"empty", ""}, BadCase{"not_json", "hello"}, BadCase{"truncated", R"({"data":{"seq":1)"},
                      BadCase{"top_level_array", R"([{"data":{}}])"}, BadCase{"top_level_text", R"("data")"},
                      BadCase{"no_known_key", R"({"hello":{"id":"1"}})"},
                      BadCase{"deep_nesting", deepNesting(100000)},
                      BadCase{"invalid_utf8", "{\"data\":{\"content\":\"\xff\xfe\"}}"},
                      BadCase{"overlong_utf8", "{\"data\":{\"content\":\"\xc0\xaf\"}}"},
                      BadCase{"nul_inside_text", std::string("{\"data\":{\"content\":\"a\0b\"}}", 26)},
                      BadCase{"escaped_nul", R"({"data":{"content":"a\u0000b"}})"},
                      BadCase{"nul_after_object", std::string("{\"data\":{}}\0", 12)},
                      BadCase{"trailing_garbage", R"({"data":{}} {"ctrl":{}})"}),
    [](const ::testing::TestParamInfo<BadCase> &i) { return std::string(i.param.name); });

// The mask replaces the whole value and leaves the rest of the text as it was, spacing included.
// In the second frame the token contains an escaped quote; stopping at that quote would leave en-1
// readable in the log. The last check shows that a long text is cut: 5000 characters come out as
// 1027.
TEST(LogText, SecretsAndTokensAreMasked)
{
    EXPECT_EQ(EMRestApi::forLog(R"({"login": {"id": "2", "scheme": "basic", "secret": "YWxpY2U6c2VjcmV0"}})"),
              R"({"login": {"id": "2", "scheme": "basic", "secret": "***"}})");
    EXPECT_EQ(EMRestApi::forLog(R"({"ctrl":{"params":{"user":"usrA","token":"tok\"en-1"}}})"),
              R"({"ctrl":{"params":{"user":"usrA","token":"***"}}})");
    EXPECT_EQ(EMRestApi::forLog(std::string(5000, 'a')).size(), 1027u);
}

// The message-level form of a frame names it and never shows its content.
TEST(LogText, FrameSummaryShowsKindSizeTopicSeqAndIdOnly)
{
    // The N in a summary stands for the size of the frame in bytes, which the loop fills in so
    // that the table needs no hand-counted numbers.
    struct Case {
        std::string frame;
        std::string summary;
    } cases[] = {
        {R"({"data":{"topic":"grpA","from":"usrB","seq":7,"content":"{\"data\":\"hello\"}"}})",
         "{data, size: N, topic: grpA, seq: 7}"},
        {R"({"pub":{"id":"12","topic":"grpA","noecho":true,"content":"hello"}})",
         "{pub, size: N, id: 12, topic: grpA}"},
        {R"({"ctrl":{"id":"3","code":200,"text":"ok","params":{"token":"t0k"}}})",
         "{ctrl, size: N, id: 3, code: 200}"},
        {R"({"pres":{"topic":"me","src":"grpA","what":"msg"}})", "{pres, size: N, topic: me, what: msg, src: grpA}"},
        {"hello there", "{unknown, size: N}"},
        {"[1,2]", "{unknown, size: N}"},
        {"", "{unknown, size: N}"},
        {R"({"data":"hello"})", "{data, size: N}"},
    };
    for (const Case &c : cases) {
        std::string expected = c.summary;
        // Replaces the first capital N, which works as long as no summary has another one before
        // its size.
        expected.replace(expected.find('N'), 1, std::to_string(c.frame.size()));
        EXPECT_EQ(EMRestApi::summaryForLog(c.frame), expected) << c.frame;
        // Covers the frames that are not JSON or whose body is plain text too; they must not be
        // echoed as a fallback.
        EXPECT_EQ(EMRestApi::summaryForLog(c.frame).find("hello"), std::string::npos);
    }
}

} // namespace

// Every seed and every input that once made the fuzz target fail is parsed
// again here, in the normal build, so a fixed crash stays fixed.
#include <dirent.h>
#include <fstream>
#include <sstream>

// Each saved file is read whole and handed to convert(). A crash would end the test program, so
// reaching the result check already proves most of what is wanted.
TEST(FuzzRegressions, SavedInputsParseWithoutACrash)
{
    int files = 0;
    for (const char *sub : {"/seeds", "/regressions"}) {
        // The build must define MIREL_FUZZ_DIR as a string literal naming the directory above the
        // two.
        const std::string dir = std::string(MIREL_FUZZ_DIR) + sub;
        DIR *d = opendir(dir.c_str());
        // A directory that cannot be opened stops the test, as skipping it would hide that its
        // inputs were never tried.
        ASSERT_NE(d, nullptr) << dir;
        while (dirent *e = readdir(d)) {
            // Skips the entries for the directory itself and its parent, along with hidden files.
            if (e->d_name[0] == '.')
                continue;
            // Opened as binary and copied through the stream buffer, so zero bytes and line ends
            // reach the parser unchanged.
            std::ifstream in(dir + "/" + e->d_name, std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            EMServerMessage m;
            const int r = EMRestApi::convert(ss.str(), m);
            // Saved inputs may be valid or not, so either outcome is fine, but no other result
            // code is allowed.
            EXPECT_TRUE(r == 0 || r == 3);
            ++files;
        }
        closedir(d);
    }
    // Guards against passing with nothing tested when the directories are empty or nearly so.
    EXPECT_GE(files, 6);
}

namespace {

// Standard output belongs to the program that loads the library: reading the
// server's frames (a sign-in reply with its token, a description) and writing
// the client's leave nothing there; what is worth keeping goes to the log.
TEST(ProtocolOutput, NothingReachesStandardOutput)
{
    ::testing::internal::CaptureStdout();
    EMServerMessage m;
    ASSERT_EQ(EMRestApi::convert(
                  R"({"ctrl":{"params":{"user":"usrA","token":"secret-token","count":2},"id":"1","code":200}})", m),
              0);
    EXPECT_EQ(m.ctrl.getIntParam("count"), 2);
    // The reader hands out the real token; masking applies to log text only and must not reach the
    // value a caller needs.
    EXPECT_EQ(m.ctrl.getStringParam("token"), "secret-token");
    // A description takes a different path through the reader than the ctrl above, so it is tried
    // while the capture is still running.
    MsgServerMeta meta;
    ASSERT_EQ(EMRestApi::convert(
                  R"({"meta":{"id":"3","topic":"grpA","desc":{"updated":"u","seq":1,"public":{"fn":"Room"}}}})", meta),
              0);
    auto sub = std::make_shared<MsgClientSub>();
    sub->setId("4");
    sub->topic = "grpA";
    // A since of 3 makes the writer go through the limit and since members as well.
    sub->get = groupJoinQuery(3);
    sub->getPresent = true;
    EXPECT_EQ(sub->serialize(), 0);
    // Taking the captured text also ends the capture, so this has to come after the last call
    // under test.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

} // namespace
