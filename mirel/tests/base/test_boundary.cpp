// The library's boundary: exported names, null-safe delete functions, record defaults.
#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "mirel/mirel.h"
#include "em_utils.h"

using namespace em::engine;

namespace {

// Opens the built shared library at run time and looks up its symbols by name, then checks the
// plain record types and the empty callback bodies through the headers alone. The symbol tests
// share a fixture that opens the library before each test and closes it afterwards, so no test
// depends on another's handle. The library is looked for in the directory named by VYM_BIN_DIR, or
// in the current directory when that variable is unset.
std::string libraryPath()
{
    const char *bin = std::getenv("VYM_BIN_DIR");
    return std::string(bin ? bin : ".") + "/libmirel.so";
}

class SharedLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves every function reference at load time, so an unresolved symbol fails
        // here with a message and not at some later call. The fatal assertion below keeps the test
        // body from running without a handle.
        handle = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when the handle is still null.
        if (handle)
            dlclose(handle);
    }
    void *handle = nullptr;
};

} // namespace

class ExportedFunction : public SharedLibrary, public ::testing::WithParamInterface<const char *> {
};

TEST_P(ExportedFunction, IsVisibleUnderItsPlainName)
{
    EXPECT_NE(dlsym(handle, GetParam()), nullptr) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Boundary, ExportedFunction,
                         ::testing::Values("createEMEngine", "createEMEngineManager",
                                           "deleteEMEngine", "deleteEMEngineManager",
                                           "createEWBEngine", "deleteEWBEngine", "resendEMMessage",
                                           "isEMMeetingConversation"));

// Internals stay hidden so the program cannot come to depend on them.
TEST_F(SharedLibrary, InternalFunctionsAreHidden)
{
    // Lookup needs the exact mangled name, which encodes the parameter types. A changed signature
    // makes the lookup return null whatever the visibility, so these strings must follow the
    // functions.
    EXPECT_EQ(dlsym(handle, "_ZN2em6engine5emLogEPKciS2_z"), nullptr);
    EXPECT_EQ(dlsym(handle, "_ZN2em6engine8emNowMsEv"), nullptr);
}

TEST_F(SharedLibrary, DeleteFunctionsTakeNull)
{
    using DeleteEM = void (*)(IEMEngine *);
    using DeleteWB = void (*)(ew::IEWBEngine *);
    for (const char *name : {"deleteEMEngine", "deleteEMEngineManager"}) {
        // dlsym gives an untyped pointer, so the compiler cannot compare this alias with the real
        // function; the two must be kept in step by hand.
        auto fn = reinterpret_cast<DeleteEM>(dlsym(handle, name));
        ASSERT_NE(fn, nullptr);
        fn(nullptr);
    }
    auto wb = reinterpret_cast<DeleteWB>(dlsym(handle, "deleteEWBEngine"));
    ASSERT_NE(wb, nullptr);
    wb(nullptr);
}

TEST(Records, NewErrorIsAllZeroAndEmpty)
{
    EMError e;
    EXPECT_EQ(e.type, 0);
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(e.num, 0);
    EXPECT_TRUE(e.action.empty());
    EXPECT_TRUE(e.msgId.empty());
    EXPECT_TRUE(e.msg.empty());
    EXPECT_TRUE(e.reason.empty());
    EXPECT_TRUE(e.args.empty());
    EXPECT_EQ(EMUtils::errorText(e), "EMError[action: , code: 0, msg: , args: ()]");
}

TEST(Records, ClearKeepsRequestId)
{
    EMError e;
    e.type = 7;
    e.action = "login";
    e.msgId = "42";
    e.code = 504;
    e.num = 3;
    e.msg = "m";
    e.reason = "timeout";
    e.args = {"a", "b"};
    // Each argument is written with a space after it, so {"a", "b"} becomes "(a b )". Type 7, num
    // 3 and the reason are set above but do not appear in the text.
    EXPECT_EQ(EMUtils::errorText(e), "EMError[action: login, code: 504, msg: m, args: (a b )]");
    e.clear();
    EXPECT_EQ(e.msgId, "42");
    EXPECT_EQ(e.type, 0);
    EXPECT_EQ(e.code, 0);
    EXPECT_EQ(e.num, 0);
    EXPECT_TRUE(e.action.empty() && e.msg.empty() && e.reason.empty() && e.args.empty());
}

TEST(Records, WhiteBoardStrokeDefaults)
{
    EMWhiteBoardAdd a;
    EXPECT_EQ(a.seq, 0);
    EXPECT_TRUE(a.isShow);
    EXPECT_FALSE(a.seq_begin);
    EXPECT_FALSE(a.isFromMe);
    EXPECT_TRUE(a.obj_data.empty());
    EXPECT_TRUE(a.msgId.empty());
}

TEST(Records, CopiesCarryEveryField)
{
    EMMessageBody m;
    m.num = 5;
    m.groupId = "grpA";
    m.seq = 9;
    m.content = "hi";
    m.from = "usrB";
    m.time = "2026-01-02T03:04:05Z";
    m.receiveId = "usrC";
    m.receiveName = "C";
    m.status = 2;
    m.type = 1;
    m.name = "B";
    m.msgId = "17";
    m.category = 1;
    m.externalInfo = "x";
    // The copy constructor and the assignment are tried separately, because a hand-written version
    // of either could miss a field.
    EMMessageBody c(m);
    EMMessageBody d;
    d = m;
    for (const EMMessageBody *x : {&c, &d}) {
        EXPECT_EQ(x->num, 5);
        EXPECT_EQ(x->groupId, "grpA");
        EXPECT_EQ(x->seq, 9);
        EXPECT_EQ(x->content, "hi");
        EXPECT_EQ(x->from, "usrB");
        EXPECT_EQ(x->time, m.time);
        EXPECT_EQ(x->receiveId, "usrC");
        EXPECT_EQ(x->receiveName, "C");
        EXPECT_EQ(x->status, 2);
        EXPECT_EQ(x->type, 1);
        EXPECT_EQ(x->name, "B");
        EXPECT_EQ(x->msgId, "17");
        EXPECT_EQ(x->category, 1);
        EXPECT_EQ(x->externalInfo, "x");
    }
}

// A handler that overrides nothing receives every notification silently.
TEST(Callbacks, DefaultBodiesDoNothing)
{
    // Making an object of this type already proves at compile time that no notification is pure
    // virtual.
    struct Quiet : ew::IEWBEventCallBack {
    } q;
    EMError e;
    EMMessageBody b;
    EMMessagesReceived r;
    EMMessageSendBlock s;
    EMGroupMemberInfo g;
    EMConversationInfo c;
    // Calling through the base reference reaches the bodies the way code that knows only the base
    // interface would.
    em::engine::IEMEventCallBack &cb = q;
    cb.onEMError(e);
    cb.onLoginSucceed();
    cb.onRegister(true);
    cb.onMessageReciveData(b);
    cb.onMessageNotSupported(b);
    cb.onAllMessagesReceived(r);
    cb.onMessageSendSucceed(s);
    cb.onGroupMemberInfo(g);
    cb.onConversationIndication(c);
    cb.onConversationSubsInfo(g);
    cb.onConversationMemberUpdateSuccessed();
    cb.onGroupMemberNameUpdated(g);
    cb.onJoinConversationSucceed(c);
    q.onConnectionStatus(ew::EWB_CONNECTION_STATUS_CONNECTED);
    SUCCEED();
}
