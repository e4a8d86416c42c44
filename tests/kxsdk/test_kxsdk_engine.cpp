// Life cycle, sign-in and calls of the simulated engine.
#include "kxsim_recorder.h"

using namespace kxtest;

namespace {

// Matches by substring, so a test can give just the start or a stretch of a recorded line.
// Position is ignored and an empty list gives false; tests that care about order compare whole
// vectors instead.
bool contains(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos)
            return true;
    return false;
}

}  // namespace

TEST(KxLifecycle, ReleaseThenUnregisterThenDeleteAreJournaled)
{
    kxsim_journal_clear();
    // The count is taken as a baseline and compared relatively, so the test does not depend on how
    // many engines are already alive.
    const int live = kxsim_live_engines();
    IKXEngine* e = createKXEngine();
    Recorder rec;
    EXPECT_EQ(kxsim_live_engines(), live + 1);
    EXPECT_EQ(e->registerEventHandler(&rec), 0);
    // Release is not deletion: the engine object still answers calls afterwards, and the next line
    // unregisters the handler on it.
    EXPECT_EQ(e->release(), 0);
    EXPECT_EQ(e->unregisterEventHandler(&rec), 0);
    deleteKXEngine(e);
    deleteKXEngine(e);  // a second delete of the same pointer is ignored
    deleteKXEngine(nullptr);
    // Back at the baseline after three delete calls, which shows that the repeated and the null
    // delete do not lower the count a second time.
    EXPECT_EQ(kxsim_live_engines(), live);

    std::vector<std::string> ops;
    // Cutting at the first parenthesis leaves the bare operation name, so the comparison below
    // does not depend on arguments such as pointer values.
    for (const std::string& j : journal())
        ops.push_back(j.substr(0, j.find('(')));
    // The two deletes without effect are expected here as well: the journal records calls made,
    // not calls that changed something.
    const std::vector<std::string> expected = {"createKXEngine", "registerEventHandler", "release",
                                               "unregisterEventHandler", "deleteKXEngine", "deleteKXEngine",
                                               "deleteKXEngine"};
    EXPECT_EQ(ops, expected);
    // The same handler pointer reached register and unregister.
    const std::string reg = journalMatching("registerEventHandler")[0];
    // The text from the parenthesis on is the argument list, which must be equal in both entries.
    // Index 0 for the register entry relies on registration coming first, because
    // "registerEventHandler" is also contained in "unregisterEventHandler".
    const std::string unreg = journalMatching("unregisterEventHandler")[0];
    EXPECT_EQ(reg.substr(reg.find('(')), unreg.substr(unreg.find('(')));
}

TEST(KxLifecycle, OperationsBeforeInitializeAnswerNotInitialized)
{
    IKXEngine* e = createKXEngine();
    // Before initialize these calls answer with the error directly as their return value. No
    // handler is registered in this test, so the return values are all it can look at.
    EXPECT_EQ(e->loginWithLocation("server.test", 443, "ann", "x"), KX_ERR_NOT_INITIALIZED);
    EXPECT_EQ(e->joinConference("5550001", 0, "A", "", 0), KX_ERR_NOT_INITIALIZED);
    EXPECT_EQ(e->setBandwidth(2048), KX_ERR_NOT_INITIALIZED);
    // A null first argument is refused, and the refusal leaves the engine usable: the next
    // initialize on the same object succeeds.
    EXPECT_EQ(e->initialize(nullptr, "talveskrc"), KX_ERR_INVALID_PARAMETER);
    // No world file: the built-in demo world.
    EXPECT_EQ(e->initialize(testRoot().string().c_str(), "no-such-file"), 0);
    EXPECT_EQ(e->setBandwidth(2048), 0);
    EXPECT_EQ(e->release(), 0);
    // Release takes the engine back to the state before initialize, so the call that returned 0
    // two lines earlier is refused again.
    EXPECT_EQ(e->setBandwidth(2048), KX_ERR_NOT_INITIALIZED);
    deleteKXEngine(e);
}

TEST(KxLifecycle, DemoWorldSignsInDemoAccount)
{
    IKXEngine* e = createKXEngine();
    Recorder rec;
    e->registerEventHandler(&rec);
    ASSERT_EQ(e->initialize(testRoot().string().c_str(), ""), 0);
    std::string pwd;
    // Sign-in takes the encoded form of a password, not the typed one, so the text goes through
    // encodePassword first, which writes its result into pwd.
    e->encodePassword(pwd, 0, "Demo@2024");
    // A return of 0 means only that the request was accepted. Whether the sign-in worked arrives
    // later through the handler, hence the waits that follow.
    ASSERT_EQ(e->loginWithLocation("any.server.example", 443, "demo", pwd.c_str()), 0);
    EXPECT_TRUE(rec.waitFor("onLoginSucceed user=demo name=Demo User"));
    EXPECT_TRUE(rec.waitFor("onRegister true"));
    e->release();
    // The recorder is a local object, so it is unregistered before the test ends and destroys it.
    e->unregisterEventHandler(&rec);
    deleteKXEngine(e);
}

// ---------------------------------------------------------------------------
// Sign-in scenarios
// ---------------------------------------------------------------------------

struct SignInCase {
    const char* name;
    // Starts the sign-in and returns the engine's immediate answer. The second parameter encodes a
    // password with a given mode; it is passed in because the table of cases is built outside any
    // fixture.
    std::function<int(IKXEngine*, const std::function<std::string(int, const char*)>&)> run;
    const char* expect;  // first line the handler must see
};

// Googletest builds a new fixture object for each scenario, and the expected values count on a
// fresh start: wrongPassword expects args=2, the figure after a first failure.
class KxSignIn : public EngineTest, public ::testing::WithParamInterface<SignInCase> {};

TEST_P(KxSignIn, ProducesTheServerAnswer)
{
    const SignInCase& c = GetParam();
    auto enc = [this](int mode, const char* p) { return encoded(mode, p); };
    // 0 is expected even for scenarios that end in an error, because a refusal by the server is
    // reported through onError and not through the return value.
    ASSERT_EQ(c.run(engine, enc), 0);
    EXPECT_TRUE(rec.waitFor(c.expect)) << "got: " << ::testing::PrintToString(rec.lines());
    // The check below is for the absence of an event, so it is only meaningful once the simulation
    // has nothing left to deliver.
    ASSERT_EQ(kxsim_wait_idle(10000), 1);
    // A refused sign-in never reports success afterwards.
    if (std::string(c.expect).rfind("onError", 0) == 0) {
        EXPECT_TRUE(rec.matching("onLoginSucceed").empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, KxSignIn,
    ::testing::Values(
        SignInCase{"account",
                   [](IKXEngine* e, auto enc) {
                       // The encoded text is a temporary that lives until the end of this full
                       // expression, so the pointer is valid during the call and not after it.
                       return e->loginWithLocation("server.test", 443, "ann", enc(0, "Ann#2024").c_str());
                   },
                   "onLoginSucceed user=ann name=Ann Lee days=0 token=yes"},
        SignInCase{"unreachable",
                   [](IKXEngine* e, auto enc) {
                       // The account and password are right and only the host differs. The failure
                       // is reported with type=0, unlike the refusals below, which carry type=1.
                       return e->loginWithLocation("elsewhere.test", 443, "ann", enc(0, "Ann#2024").c_str());
                   },
                   "onError type=0 code=8 action=loginWithLocation"},
        SignInCase{"unknownAccount",
                   [](IKXEngine* e, auto enc) {
                       return e->loginWithLocation("server.test", 443, "nobody", enc(0, "x").c_str());
                   },
                   "onError type=1 code=1100 action=loginWithLocation"},
        SignInCase{"wrongPassword",
                   [](IKXEngine* e, auto enc) {
                       // args=2 is the number of attempts left: AttemptsCountDownThenLock sees 2
                       // after the first wrong password, 1 after the second and a lock on the
                       // third.
                       return e->loginWithLocation("server.test", 443, "ann", enc(0, "wrong").c_str());
                   },
                   "onError type=1 code=1101 action=loginWithLocation args=2"},
        SignInCase{"typedPasswordIsRefused",
                   [](IKXEngine* e, auto) { return e->loginWithLocation("server.test", 443, "ann", "Ann#2024"); },
                   "onError type=1 code=1101"},
        SignInCase{"twoFactor",
                   [](IKXEngine* e, auto enc) {
                       // The password is right here, yet tom gets code 1127 instead of a success.
                       // The arguments carry the account and a masked phone number, separated by a
                       // bar; TwoFactorCodeCompletesSignIn goes on from this point.
                       return e->loginWithLocation("server.test", 443, "tom", enc(0, "Tom#2024").c_str());
                   },
                   "onError type=1 code=1127 action=loginWithLocation args=tom|139****5678"},
        SignInCase{"ssoDomain",
                   [](IKXEngine* e, auto enc) {
                       // Domain sign-in takes the password encoded with mode 1. The company is in
                       // capitals here and in small letters in ssoNeedsAesForm, where it is not
                       // answered with 1800 either, so its case does not matter.
                       return e->loginWithDomain("server.test", 443, "sue", "ACME", enc(1, "Sue#2024").c_str());
                   },
                   "onLoginSucceed user=sue"},
        SignInCase{"ssoUnknownCompany",
                   [](IKXEngine* e, auto enc) {
                       // The account and encoding match the successful ssoDomain case, so code
                       // 1800 can come only from the company name.
                       return e->loginWithDomain("server.test", 443, "sue", "nope", enc(1, "Sue#2024").c_str());
                   },
                   "onError type=1 code=1800 action=loginWithDomain"},
        SignInCase{"ssoNeedsAesForm",
                   [](IKXEngine* e, auto enc) {
                       // Only the encoding mode is wrong here, 0 instead of 1, and it has its own
                       // code, 1124, distinct from the 1101 of a wrong password.
                       return e->loginWithDomain("server.test", 443, "sue", "acme", enc(0, "Sue#2024").c_str());
                   },
                   "onError type=1 code=1124 action=loginWithDomain"},
        SignInCase{"wechatBound",
                   [](IKXEngine* e, auto) {
                       // Third-party sign-in carries a code instead of a password, so the encoder
                       // stays unused. The success names ann, the account this code is bound to.
                       return e->loginWithThirdParty("server.test", 443, "wechat", "app", "good-code");
                   },
                   "onLoginSucceed user=ann"},
        SignInCase{"wechatNotBound",
                   [](IKXEngine* e, auto) {
                       return e->loginWithThirdParty("server.test", 443, "wechat", "app", "other-code");
                   },
                   "onError type=1 code=3103 action=loginWithThirdParty"},
        SignInCase{"anonymousJoin",
                   [](IKXEngine* e, auto) {
                       // Joining without an account also reports onLoginSucceed, with an empty
                       // user and the display name that was given to the join.
                       return e->joinConferenceWithLocation("server.test", 443, "5550001", 0, "Guest Gil", "");
                   },
                   "onLoginSucceed user= name=Guest Gil"},
        SignInCase{"anonymousUnreachable",
                   [](IKXEngine* e, auto) {
                       // The action in the error is the operation the caller used, so a failed
                       // guest join is told apart from a failed loginWithLocation with the same
                       // type and code.
                       return e->joinConferenceWithLocation("elsewhere.test", 443, "5550001", 0, "G", "");
                   },
                   "onError type=0 code=8 action=joinConferenceWithLocation"}),
    [](const ::testing::TestParamInfo<SignInCase>& i) { return std::string(i.param.name); });

// A guest (a join without an account) gets the meeting features the server
// grants guests: the chat, audio mode and renaming, as a world's [guest]
// section says (all on when it says nothing).
struct GuestCase {
    const char *name;
    // Text appended to the test world. It starts with a newline so that the section header stands
    // on a line of its own, and it is empty for the case without a section.
    const char *section;
    // The values getUserInfo must report, in the order chat, switching to audio, renaming.
    bool chat, audio, rename;
};

class KxGuest : public EngineTest, public ::testing::WithParamInterface<GuestCase> {
protected:
    // Runs as part of preparing the fixture's world, so each parameter has its own world text
    // before the test body starts.
    std::string worldText() const override { return kTestWorld + std::string(GetParam().section); }
};

TEST_P(KxGuest, FeaturesOfTheGuestRecord)
{
    ASSERT_EQ(engine->joinConferenceWithLocation("server.test", 443, "5550001", 0, "Guest Gil", ""), 0);
    ASSERT_TRUE(rec.waitFor("onLoginSucceed user= name=Guest Gil"));
    KXUserInfo u;
    // A guest counts as signed in for this call; without any sign-in it answers
    // KX_ERR_NOT_LOGGED_IN, as CallOperationsNeedSignInAndCall shows.
    ASSERT_EQ(engine->getUserInfo(u), 0);
    EXPECT_EQ(u.featureSupport.chatInConference, GetParam().chat);
    EXPECT_EQ(u.featureSupport.switchingToAudioConference, GetParam().audio);
    EXPECT_EQ(u.featureSupport.sitenameIsChangeable, GetParam().rename);
}

// The middle case turns off a single key and expects the other two to stay true, so a [guest]
// section does not reset the keys it leaves out.
INSTANTIATE_TEST_SUITE_P(
    Worlds, KxGuest,
    ::testing::Values(GuestCase{"noSection", "", true, true, true},
                      GuestCase{"noChat", "\n[guest]\nchat_in_conference = false\n", false, true, true},
                      GuestCase{"nothing", "\n[guest]\nchat_in_conference = false\naudio_switching = false\n"
                                           "sitename_changeable = false\n",
                                false, false, false}),
    [](const ::testing::TestParamInfo<GuestCase> &i) { return std::string(i.param.name); });

TEST_F(EngineTest, AttemptsCountDownThenLock)
{
    const std::string wrong = encoded(0, "wrong");
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(engine->loginWithLocation("server.test", 443, "ann", wrong.c_str()), 0);
        // Each attempt is finished before the next one starts, so that the three errors are
        // counted and recorded in a known order.
        ASSERT_EQ(kxsim_wait_idle(10000), 1);
    }
    const std::vector<std::string> errors = rec.matching("onError");
    // Exactly one error for each attempt. They read in turn 1101 with args=2, 1101 with args=1,
    // then 1102: the third wrong password is itself answered with the lock.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("code=1101"), std::string::npos);
    EXPECT_NE(errors[0].find("args=2"), std::string::npos);
    EXPECT_NE(errors[1].find("args=1"), std::string::npos);
    EXPECT_NE(errors[2].find("code=1102"), std::string::npos);
    // Locked: even the right password is refused now.
    rec.clear();
    // The recorder was emptied first because the third attempt already left a 1102 line there,
    // which must not be taken for the answer to this one.
    ASSERT_EQ(engine->loginWithLocation("server.test", 443, "ann", encoded(0, "Ann#2024").c_str()), 0);
    EXPECT_TRUE(rec.waitFor("onError type=1 code=1102"));
}

TEST_F(EngineTest, TwoFactorCodeCompletesSignIn)
{
    // With no sign-in waiting for a second factor the call is still accepted with 0, and the
    // refusal comes as code 1002 through the handler.
    ASSERT_EQ(engine->loginWithTwoFactorAuthCode("112233", "cellphone", 0), 0);
    EXPECT_TRUE(rec.waitFor("onError type=1 code=1002 action=loginWithTwoFactorAuthCode"));

    // The password step has to come first and end in 1127; that is what the codes sent below refer
    // to.
    ASSERT_EQ(engine->loginWithLocation("server.test", 443, "tom", encoded(0, "Tom#2024").c_str()), 0);
    ASSERT_TRUE(rec.waitFor("onError type=1 code=1127"));
    EXPECT_EQ(engine->getTwoFactorAuthCode("cellphone", 0), 0);
    // 3145728 is 3 * 1024 * 1024 bytes. The buffer is filled with zeros, so the text written into
    // it ends in a zero byte when read as a string below.
    std::vector<char> picture(3145728, 0);
    EXPECT_EQ(engine->getTwoFactorGraphicAuthCode("graphic", picture.data(), static_cast<unsigned>(picture.size())), 0);
    EXPECT_EQ(std::string(picture.data()).rfind("iVBORw0KGgo", 0), 0u);  // Base64 of a PNG file
    char tiny[8] = {};
    // Eight bytes cannot hold the picture, and the call answers with an error instead of returning
    // a cut-off one.
    EXPECT_EQ(engine->getTwoFactorGraphicAuthCode("graphic", tiny, sizeof tiny), KX_ERR_INVALID_PARAMETER);

    // A wrong code does not end the pending sign-in: the right code that follows succeeds without
    // sending the password again.
    ASSERT_EQ(engine->loginWithTwoFactorAuthCode("000000", "cellphone", 0), 0);
    EXPECT_TRUE(rec.waitFor("onError type=1 code=1121 action=loginWithTwoFactorAuthCode"));
    ASSERT_EQ(engine->loginWithTwoFactorAuthCode("112233", "cellphone", 0), 0);
    EXPECT_TRUE(rec.waitFor("onLoginSucceed user=tom"));
}

TEST_F(EngineTest, SmsCodeSignIn)
{
    // The id comes back directly as the return value and ties the later sign-in to this request.
    // An empty string means refusal, with the reason sent to onError.
    const std::string id = engine->getVerificationCode("server.test", 443, "13800000001");
    ASSERT_FALSE(id.empty());
    // Asked again too soon.
    EXPECT_TRUE(engine->getVerificationCode("server.test", 443, "13800000001").empty());
    EXPECT_TRUE(rec.waitFor("onError type=1 code=1115 action=getVerificationCode"));
    // The id from the first request stays valid after the refused second request, and also after
    // this wrong code, since the same id completes the sign-in below.
    ASSERT_EQ(engine->loginWithPhoneNumber("server.test", 443, "13800000001", "111111", id.c_str()), 0);
    EXPECT_TRUE(rec.waitFor("onError type=1 code=1121 action=loginWithPhoneNumber"));
    ASSERT_EQ(engine->loginWithPhoneNumber("server.test", 443, "13800000001", "654321", id.c_str()), 0);
    EXPECT_TRUE(rec.waitFor("onLoginSucceed user=ann"));
}

TEST_F(EngineTest, JournalHoldsNoSecret)
{
    const std::string enc = encoded(0, "Ann#2024");
    // Return values are ignored from here on. It does not matter whether a call succeeds, only
    // what it leaves in the journal.
    engine->loginWithLocation("server.test", 443, "ann", enc.c_str());
    engine->loginWithPhoneNumber("server.test", 443, "13800000001", "654321", "sms-1");
    engine->loginWithThirdParty("server.test", 443, "wechat", "app", "good-code");
    engine->encryptPassword(2, "Ann#2024", "k8charsX");
    engine->joinConference("5550002", 0, "A", "1234", 0);
    ASSERT_EQ(kxsim_wait_idle(10000), 1);
    for (const std::string& j : journal()) {
        // The meeting password 1234 is looked for in two shapes, as the last argument before the
        // parenthesis and as a named argument. The other secrets are searched for as they are.
        for (const char* secret : {"Ann#2024", "654321", "good-code", "k8charsX", "1234)", "password=1234"})
            EXPECT_EQ(j.find(secret), std::string::npos) << j;
        // The encoded form must be kept out as well, because it is what loginWithLocation accepts
        // in place of the password.
        EXPECT_EQ(j.find(enc), std::string::npos) << j;
    }
    // The entry itself must still be present, with a placeholder for the password that shows the
    // mode it was encoded with, 0 here.
    EXPECT_TRUE(contains(journal(), "loginWithLocation(location_server=server.test, port=443, username=ann, "
                                    "password=[encoded:0])"));
}

// ---------------------------------------------------------------------------
// Calls
// ---------------------------------------------------------------------------

TEST_F(EngineTest, CallOperationsNeedSignInAndCall)
{
    EXPECT_EQ(engine->joinConference("5550001", 0, "A", "", 0), KX_ERR_NOT_LOGGED_IN);
    EXPECT_EQ(engine->launchConference("", 0, "A", "", "", 0, "T"), KX_ERR_NOT_LOGGED_IN);
    KXUserInfo user;
    EXPECT_EQ(engine->getUserInfo(user), KX_ERR_NOT_LOGGED_IN);
    EXPECT_EQ(engine->logout(), KX_ERR_NOT_LOGGED_IN);
    // Operations on a running call report the missing call even though nobody is signed in, while
    // the ones above report the missing sign-in.
    EXPECT_EQ(engine->leaveConference(), KX_ERR_NOT_IN_CALL);
    EXPECT_EQ(engine->sendContent(), KX_ERR_NOT_IN_CALL);
    KXConferenceInfo ci;
    EXPECT_EQ(engine->getConferenceInfo(ci), KX_ERR_NOT_IN_CALL);
    KXStats stats;
    EXPECT_EQ(engine->getStats(stats), KX_ERR_NOT_IN_CALL);
    // The structure shows no streams after the refused call, so a caller that reads count gets 0.
    EXPECT_EQ(stats.count, 0);
    signIn();
    // Once signed in, the empty number itself is what the call objects to, and it does so at once
    // through the return value.
    EXPECT_EQ(engine->joinConference("", 0, "A", "", 0), KX_ERR_INVALID_PARAMETER);
    EXPECT_EQ(engine->getUserInfo(user), 0);
    EXPECT_EQ(user.username, "ann");
}

TEST_F(EngineTest, JoinKnownMeetingConnects)
{
    joinBoard();
    std::vector<std::string> order;
    for (const std::string& l : rec.lines()) {
        const std::string op = l.substr(0, l.find(' '));
        // The sign-in events are left out, so that only the events of the call are held against
        // the fixed order.
        if (op != "onLoginSucceed" && op != "onRegister")
            order.push_back(op);
    }
    // Comparing whole vectors demands each of these events exactly once and in this order; an
    // additional or repeated event fails the test too.
    const std::vector<std::string> expected = {"onCallConnected",  "onConferenceInfo", "onHosterInfo",
                                               "onLayoutIndication", "onParticipant",  "onContent",
                                               "onInConfChatOptions", "onNotifyChatInfo"};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(contains(rec.lines(), "onLayoutIndication sites=3 type=502 names=North,South,East"));
    EXPECT_TRUE(contains(rec.lines(), "onParticipant 4"));
    EXPECT_TRUE(contains(rec.lines(), "onNotifyChatInfo addr=ws://127.0.0.1:7999 grp=grpConf5550001"));
    // The meeting is joined without being its host. PasswordMeetingWithPasswordMakesHost covers
    // the opposite result.
    EXPECT_TRUE(contains(rec.lines(), "onHosterInfo isHoster=false"));
    KXConferenceInfo ci;
    EXPECT_EQ(engine->getConferenceInfo(ci), 0);
    EXPECT_EQ(ci.confName, "Board");
    EXPECT_EQ(ci.confNumber, "5550001");
    // Device ids of the sites are distinct and are not the fixed frame keys.
    const KXLayoutIndication layout = rec.layouts().back();
    EXPECT_NE(layout.sites[0].device_id, layout.sites[1].device_id);
    // sites_size gives the number of valid entries in sites, so the loop stops there.
    for (unsigned i = 0; i < layout.sites_size; ++i)
        EXPECT_TRUE(layout.sites[i].device_id != 600 && layout.sites[i].device_id != 601);

    rec.clear();
    EXPECT_EQ(engine->joinConference("5550001", 0, "A", "", 0), KX_ERR_FAILED);  // already in a call
    EXPECT_EQ(engine->leaveConference(), 0);
    EXPECT_TRUE(rec.waitFor("onCallEnd number=5550001"));
    // Asked only after onCallEnd has been seen, when the call is certainly over.
    EXPECT_EQ(engine->leaveConference(), KX_ERR_NOT_IN_CALL);
}

struct CallFailure {
    const char* name;
    const char* number;
    const char* password;
    // Passed on as the last argument of joinConference: 0 for the cases that dial a meeting
    // number, 1 for those that call a person by account name.
    int type;
    const char* expect;
};

class KxCallFailure : public EngineTest, public ::testing::WithParamInterface<CallFailure> {};

TEST_P(KxCallFailure, EndsWithTheCallError)
{
    const CallFailure& c = GetParam();
    signIn();
    // Even an unknown number is accepted with 0. The call fails afterwards, with onCallEnd
    // carrying the error.
    ASSERT_EQ(engine->joinConference(c.number, 0, "Ann", c.password, c.type), 0);
    ASSERT_TRUE(rec.waitFor("onCallEnd")) << ::testing::PrintToString(rec.lines());
    EXPECT_TRUE(contains(rec.matching("onCallEnd"), c.expect)) << ::testing::PrintToString(rec.lines());
    // There is no wait here, so the matching onError has to be recorded by the time onCallEnd is
    // seen. An order with onError clearly later would make this check fail.
    EXPECT_TRUE(contains(rec.matching("onError"), "action=onCallEnd"));
    EXPECT_TRUE(rec.matching("onCallConnected").empty());
    // A failed attempt leaves no call behind, so there is nothing to leave.
    EXPECT_EQ(engine->leaveConference(), KX_ERR_NOT_IN_CALL);
}

// A missing and a wrong password share the error 2015, while a known person who is offline (4051)
// and an unknown one (1003) are told apart.
INSTANTIATE_TEST_SUITE_P(Failures, KxCallFailure,
                         ::testing::Values(CallFailure{"unknownNumber", "999", "", 0, "err=3/2005"},
                                           CallFailure{"missingPassword", "5550002", "", 0, "err=3/2015"},
                                           CallFailure{"wrongPassword", "5550002", "9", 0, "err=3/2015"},
                                           CallFailure{"peerOffline", "dora", "", 1, "err=3/4051"},
                                           CallFailure{"unknownPeer", "zed", "", 1, "err=3/1003"}),
                         [](const ::testing::TestParamInfo<CallFailure>& i) { return std::string(i.param.name); });

TEST_F(EngineTest, PasswordMeetingWithPasswordMakesHost)
{
    signIn();
    ASSERT_EQ(engine->joinConference("5550002", 0, "Ann", "1234", 0), 0);
    ASSERT_TRUE(rec.waitFor("onHosterInfo isHoster=true"));
    // isConferenceHoster asks the engine directly instead of waiting for an event, so the
    // remaining events are allowed to finish first.
    ASSERT_EQ(kxsim_wait_idle(10000), 1);
    EXPECT_TRUE(engine->isConferenceHoster());
    // Ending the meeting for everyone is allowed to the host; the caller in
    // PointToPointRingsThenPeerAnswers gets KX_ERR_FAILED for the same call.
    EXPECT_EQ(engine->terminateConference(), 0);
    EXPECT_TRUE(rec.waitFor("onCallEnd number=5550002"));
}

TEST_F(EngineTest, PointToPointRingsThenPeerAnswers)
{
    signIn();
    // The last argument 1 makes this a call to a person, so "carl" is an account name and not a
    // meeting number.
    ASSERT_EQ(engine->joinConference("carl", 0, "Ann", "", 1), 0);
    ASSERT_TRUE(rec.waitFor("onCallPeerConnected"));
    ASSERT_TRUE(rec.waitFor("onLayoutIndication sites=1"));
    const std::vector<std::string> connected = rec.matching("onCallConnected");
    // Ringing and answering are separate events, and the connection must be reported just once
    // over both.
    ASSERT_EQ(connected.size(), 1u);
    EXPECT_NE(connected[0].find("svcCallType=1"), std::string::npos);
    EXPECT_NE(connected[0].find("peer=Carl"), std::string::npos);
    EXPECT_EQ(engine->terminateConference(), KX_ERR_FAILED);  // not the host
    // The refused terminate left the call running, so leaving still succeeds.
    EXPECT_EQ(engine->leaveConference(), 0);
    EXPECT_TRUE(rec.waitFor("onCallEnd"));
}

TEST_F(EngineTest, LaunchedMeetingMakesHost)
{
    signIn();
    // An empty number is valid for launching, unlike for joining. The last argument becomes the
    // meeting name that onConferenceInfo reports.
    ASSERT_EQ(engine->launchConference("", 0, "Ann", "", "", 0, "Ann's instant meeting"), 0);
    ASSERT_TRUE(rec.waitFor("onHosterInfo isHoster=true"));
    ASSERT_TRUE(rec.waitFor("onConferenceInfo name=Ann's instant meeting"));
}

TEST_F(EngineTest, IncomingCallAnswerDeclineAndCancel)
{
    signIn();
    ASSERT_EQ(kxsim_inject("incomingCall", "number=5550001"), 0);
    ASSERT_TRUE(rec.waitFor("onJoinConferenceIndication number=5550001 peer= svcCallType=0 svcCallAction=1"));
    ASSERT_EQ(engine->declineIncommingCall(""), 0);
    // The first decline used up the only waiting invitation, so the same call now has nothing to
    // refer to.
    EXPECT_EQ(engine->declineIncommingCall(""), KX_ERR_INVALID_PARAMETER);

    ASSERT_EQ(kxsim_inject("incomingCall", "p2p=true;peer=Carl;number=carl"), 0);
    ASSERT_EQ(kxsim_inject("incomingCancel", nullptr), 0);
    // The cancellation uses the same event as the invitation: svcCallAction is 1 when a call comes
    // in and 2 when it is withdrawn.
    ASSERT_TRUE(rec.waitFor("onJoinConferenceIndication number=carl peer=Carl svcCallType=1 svcCallAction=2"));

    ASSERT_EQ(kxsim_inject("incomingCall", "p2p=true;peer=Carl;number=carl"), 0);
    // Answering is done by joining the caller's number while the invitation is waiting. The
    // connection then shows svcCallType=0, whereas the outgoing call to the same person shows 1.
    ASSERT_EQ(engine->joinConference("carl", 0, "Ann", "", 1), 0);
    ASSERT_TRUE(rec.waitFor("onCallConnected number=carl peer=Carl svcCallType=0"));
    ASSERT_TRUE(rec.waitFor("onLayoutIndication sites=1 type=101 names=Carl"));
}

TEST_F(EngineTest, InjectedEventsDuringCall)
{
    EXPECT_EQ(kxsim_inject("siteJoined", "name=X"), KX_ERR_NOT_IN_CALL);
    // Outside a call even an unknown event name gets the answer for a missing call, so this result
    // says nothing about whether the name exists.
    EXPECT_EQ(kxsim_inject("noSuchEvent", nullptr), KX_ERR_NOT_IN_CALL);
    // Arguments are key=value pairs separated by semicolons; text without an equals sign is
    // refused.
    EXPECT_EQ(kxsim_inject("incomingCall", "broken"), KX_ERR_INVALID_PARAMETER);
    joinBoard();
    rec.clear();
    ASSERT_EQ(kxsim_inject("siteJoined", "name=West"), 0);
    // The new site is added at the end, and the sites already shown keep their places.
    ASSERT_TRUE(rec.waitFor("onLayoutIndication sites=4 type=502 names=North,South,East,West"));
    ASSERT_EQ(kxsim_inject("messageOverlay", "content=Hello all"), 0);
    ASSERT_TRUE(rec.waitFor("onMessageOverlay Hello all"));
    // The transfer is only announced. The call stays on 5550001, as the number in the final
    // onCallEnd shows.
    ASSERT_EQ(kxsim_inject("transfer", "number=5550002"), 0);
    ASSERT_TRUE(rec.waitFor("onTransferConference 5550002"));
    ASSERT_EQ(kxsim_inject("relogin", nullptr), 0);
    ASSERT_TRUE(rec.waitFor("onError type=0 code=18 action=onRegister"));
    // Losing the registration does not end the call; it takes the lost network below to do that.
    ASSERT_TRUE(rec.waitFor("onRegister false"));
    ASSERT_EQ(kxsim_inject("networkLost", nullptr), 0);
    ASSERT_TRUE(rec.waitFor("onNetworkState false"));
    ASSERT_TRUE(rec.waitFor("onCallEnd number=5550001 peer= svcCallType=0 svcCallAction=0 err=3/102"));
    EXPECT_EQ(kxsim_inject("noSuchEvent", nullptr), KX_ERR_NOT_IN_CALL);
}

// ---------------------------------------------------------------------------
// Forced results
// ---------------------------------------------------------------------------

TEST_F(EngineTest, ForcedResultsFromApiAndWorldFile)
{
    EXPECT_EQ(engine->setRenderType(1), 7);  // [force] in the world file
    kxsim_force_result("enableMic", 7);
    kxsim_force_result("joinConference", 13);
    // The forced number replaces the result and the operation is skipped, which the unchanged
    // microphone state on the next line confirms.
    EXPECT_EQ(engine->enableMic(false), 7);
    EXPECT_TRUE(engine->micEnabled());  // a forced call changes nothing
    signIn();
    EXPECT_EQ(engine->joinConference("5550001", 0, "Ann", "", 0), 13);
    // Forcing 0 lifts the earlier forcing instead of faking a success: the call now takes effect
    // and the microphone is off.
    kxsim_force_result("enableMic", 0);
    EXPECT_EQ(engine->enableMic(false), 0);
    EXPECT_FALSE(engine->micEnabled());
    // The forced call is still in the journal.
    EXPECT_EQ(journalMatching("joinConference(conference_name=5550001").size(), 1u);

    // A forcing keyed by the start of an entry hits only the matching calls.
    kxsim_force_result("setVideoFrameFormat(stream=1, remote=0", 9);
    // The second argument is remote. With 1 the entry does not start with the forced text, so the
    // call runs normally; the next one, with stream 1 and remote 0, matches and returns 9. Stream
    // 2 does not match either.
    EXPECT_EQ(engine->setVideoFrameFormat(1, 1, 1, 1, 1, 1), 0);
    EXPECT_EQ(engine->setVideoFrameFormat(1, 0, 1, 1, 1, 1), 9);
    EXPECT_EQ(engine->setVideoFrameFormat(2, 1, 1, 1, 1, 1), 0);
    EXPECT_EQ(engine->setLocalVideoWindow(nullptr), 0);
}

TEST_F(EngineTest, PasswordChangeAndPolicy)
{
    EXPECT_EQ(engine->validatePassword("Abcdefg1"), 0);
    // Seven characters, one below the minimum of 8. The next password is long enough but has no
    // capital letter.
    EXPECT_NE(engine->validatePassword("short1A"), 0);
    EXPECT_NE(engine->validatePassword("alllowercase1"), 0);
    EXPECT_EQ(engine->getPasswordPolicy().minLength, 8);
    signIn();
    // Unlike sign-in, this operation answers with the server's code directly: 1706 for a wrong old
    // password. An old password that is not encoded at all is a parameter error instead.
    EXPECT_EQ(engine->changeLoginPassword(encoded(0, "bad").c_str(), encoded(0, "New#2025").c_str()), 1706);
    EXPECT_EQ(engine->changeLoginPassword("plain", encoded(0, "New#2025").c_str()), KX_ERR_INVALID_PARAMETER);
    // The change is sent with mode 1 and the sign-in below uses mode 0, so the new password holds
    // whatever encoding delivers it.
    EXPECT_EQ(engine->changeLoginPassword(encoded(1, "Ann#2024").c_str(), encoded(1, "New#2025").c_str()), 0);
    EXPECT_EQ(engine->logout(), 0);
    ASSERT_TRUE(rec.waitFor("onRegister false"));
    // The first sign-in already recorded a success for ann, which would otherwise satisfy the wait
    // at the end.
    rec.clear();
    ASSERT_EQ(engine->loginWithLocation("server.test", 443, "ann", encoded(0, "New#2025").c_str()), 0);
    EXPECT_TRUE(rec.waitFor("onLoginSucceed user=ann"));
}

TEST_F(EngineTest, UserPictureDownload)
{
    signIn();
    const std::string path = (dir / "ann_header.jpg").string();
    ASSERT_EQ(engine->downloadUserImage(path.c_str()), 0);
    ASSERT_TRUE(rec.waitFor("onDownloadUserImageComplete " + path));
    // file_size throws when the file does not exist, so it is read only after the completion event
    // has named this path.
    EXPECT_GT(std::filesystem::file_size(path), 54u);
}
