// In-call indications of the simulated engine: conference information in all
// its positions, the encrypted flag of the statistics, quality and recording at
// connect, and the injected host, volume, participant and information events.
#include "kxsim_recorder.h"

namespace kxtest {
namespace {

// Joins meetings of the simulated engine and checks what a client in the call can read and is
// sent. The world adds a meeting with many keys set to the shared test world, to be compared with
// a plainer one. The fixture replaces the base recorder with one that also writes quality,
// recording and hold events as text lines. A test calls join first, which signs in, enters the
// meeting and waits for idle; then it reads the getters, or injects an event and waits for its
// line.
const std::string kInCallWorld = std::string(kTestWorld) + R"(
[meeting.5550009]
name = Review
password = 77
description = Weekly review
sites = 2
time = 2026-12-12 10:00
join_link = https://join.test/5550009
h323 = h323:5550009@server.test
extra_text = Dial 0 for help
share_conf_info = false
encrypted = true
quality = 3.5
recording = 1
live = true
)";

class InCallRecorder : public Recorder {
public:
    // Ten times the value, cut to a whole number, keeps decimals out of the line: 3.5 becomes 35.
    void onNetworkQuality(float q) override { add("onNetworkQuality " + std::to_string(static_cast<int>(q * 10))); }
    void onRecordingIndication(KXRecordingInfo& r) override
    {
        add("onRecordingIndication state=" + std::to_string(r.state) + " live=" + (r.live ? "1" : "0"));
    }
    void onParticipantHold(int n) override { add("onParticipantHold " + std::to_string(n)); }
};

class InCallTest : public EngineTest {
protected:
    std::string worldText() const override { return kInCallWorld; }
    void SetUp() override
    {
        EngineTest::SetUp();
        // The base recorder comes off so that the test's events go to inRec, the one that join and
        // the tests wait on.
        engine->unregisterEventHandler(&rec);
        ASSERT_EQ(engine->registerEventHandler(&inRec), 0);
        inRec.setCallerThread(std::this_thread::get_id());
    }
    void TearDown() override
    {
        // The base TearDown is not called, so the whole clean-up is here. inRec is destroyed
        // before the base part of the fixture and must be off the engine by then.
        if (engine) {
            engine->release();
            engine->unregisterEventHandler(&inRec);
            deleteKXEngine(engine);
            engine = nullptr;
        }
        // Runs even without an engine, so a result forced in one test does not reach the next.
        kxsim_clear_forced_results();
    }
    void join(const char* number, const char* password)
    {
        ASSERT_EQ(engine->loginWithLocation("server.test", 443, "ann", encoded(0, "Ann#2024").c_str()), 0);
        ASSERT_TRUE(inRec.waitFor("onRegister true"));
        ASSERT_EQ(engine->joinConference(number, 0, "Ann Lee", password, 0), 0);
        ASSERT_TRUE(inRec.waitFor("onParticipant"));
        // Events sent at connect, such as quality and recording, have to be in before a test
        // counts them or expects none.
        ASSERT_EQ(kxsim_wait_idle(10000), 1);
    }
    InCallRecorder inRec;
};

TEST_F(InCallTest, ConferenceInfoHoldsEveryPosition)
{
    join("5550009", "77");
    KXConferenceInfo ci;
    ASSERT_EQ(engine->getConferenceInfo(ci), 0);
    EXPECT_EQ(ci.confName, "Review");
    EXPECT_EQ(ci.joinLink, "https://join.test/5550009");
    EXPECT_EQ(ci.confNumber, "5550009");
    EXPECT_EQ(ci.confPassword, "77");
    EXPECT_EQ(ci.confTime, "2026-12-12 10:00");
    // This address, like the endpoint, SIP and web link ones below, has no key in the meeting's
    // section, so the test asks only that it is filled.
    EXPECT_FALSE(ci.appUrl.empty());
    EXPECT_FALSE(ci.endpointAddress.empty());
    EXPECT_EQ(ci.h323Address, "h323:5550009@server.test");
    EXPECT_FALSE(ci.sipAddress.empty());
    EXPECT_FALSE(ci.webLink.empty());
    EXPECT_EQ(ci.extraText, "Dial 0 for help");
    EXPECT_EQ(ci.description, "Weekly review");
    // The flag is handed on as text, not as a bool.
    EXPECT_EQ(ci.allowToShareConfInfo, "false");
}

TEST_F(InCallTest, ConnectSendsQualityAndRecording)
{
    join("5550009", "77");
    EXPECT_EQ(inRec.matching("onNetworkQuality"), std::vector<std::string>{"onNetworkQuality 35"});
    EXPECT_EQ(inRec.matching("onRecordingIndication"),
              std::vector<std::string>{"onRecordingIndication state=1 live=1"});
}

TEST_F(InCallTest, MeetingWithoutKeysKeepsDefaults)
{
    join("5550001", "");
    KXConferenceInfo ci;
    ASSERT_EQ(engine->getConferenceInfo(ci), 0);
    EXPECT_EQ(ci.confTime, "Now");
    EXPECT_EQ(ci.allowToShareConfInfo, "true");
    EXPECT_TRUE(ci.h323Address.empty());
    EXPECT_TRUE(inRec.matching("onNetworkQuality").empty());
    EXPECT_TRUE(inRec.matching("onRecordingIndication").empty());
}

TEST_F(InCallTest, EncryptedFlagFromWorldAndInjection)
{
    join("5550009", "77");
    KXStats stats;
    ASSERT_EQ(engine->getStats(stats), 0);
    // Makes sure that streams[0] exists before it is read.
    ASSERT_GT(stats.count, 0);
    EXPECT_TRUE(stats.streams[0].encrypted);
    ASSERT_EQ(kxsim_inject("encrypted", "on=false"), 0);
    ASSERT_EQ(engine->getStats(stats), 0);
    EXPECT_FALSE(stats.streams[0].encrypted);
}

TEST_F(InCallTest, InjectedInformationHostVolumeAndCounts)
{
    join("5550001", "");
    // Joining has already recorded participant events; without them, the waits below are met by
    // the injected events.
    inRec.clear();
    ASSERT_EQ(kxsim_inject("conferenceInfo", "name=Renamed;share=FALSE;h323=h323:x"), 0);
    ASSERT_TRUE(inRec.waitFor("onConferenceInfo name=Renamed"));
    KXConferenceInfo ci;
    ASSERT_EQ(engine->getConferenceInfo(ci), 0);
    // The injected text keeps its case: FALSE does not become false.
    EXPECT_EQ(ci.allowToShareConfInfo, "FALSE");
    EXPECT_EQ(ci.h323Address, "h323:x");

    ASSERT_EQ(kxsim_inject("hosterInfo", "host=true;confId=abc"), 0);
    ASSERT_TRUE(inRec.waitFor("onHosterInfo isHoster=true confId=abc"));
    EXPECT_TRUE(engine->isConferenceHoster());

    ASSERT_EQ(kxsim_inject("volume", "type=1;volume=2;mute=true"), 0);
    ASSERT_TRUE(inRec.waitFor("onVolume type=1 mute=1 volume=2"));
    // Type 1 of the injection is the speaker, and the event also changes what the getter returns.
    EXPECT_EQ(engine->getVolume(KX_DEVICE_SPEAKER).mute, 1);

    ASSERT_EQ(kxsim_inject("participantHold", "count=2"), 0);
    ASSERT_TRUE(inRec.waitFor("onParticipantHold 2"));
    ASSERT_EQ(kxsim_inject("participants", "count=7"), 0);
    ASSERT_TRUE(inRec.waitFor("onParticipant 7"));
}

TEST_F(InCallTest, InjectionsRefusedOutsideACallOrWithBadValues)
{
    EXPECT_EQ(kxsim_inject("conferenceInfo", "name=x"), 4);
    EXPECT_EQ(kxsim_inject("hosterInfo", "host=true"), 4);
    EXPECT_EQ(kxsim_inject("participants", "count=3"), 4);
    // The events above need a call and give 4 without one; this one is refused for its value and
    // gives 5.
    EXPECT_EQ(kxsim_inject("volume", "type=7;volume=1"), 5);
}

TEST_F(InCallTest, RefusedMicrophoneKeepsState)
{
    join("5550001", "");
    const bool before = engine->micEnabled();
    kxsim_force_result("enableMic", 1);
    // Asking for the opposite of the current state makes a change visible if the refused call made
    // one.
    EXPECT_EQ(engine->enableMic(!before), 1);
    EXPECT_EQ(engine->micEnabled(), before);
}

}  // namespace
}  // namespace kxtest
