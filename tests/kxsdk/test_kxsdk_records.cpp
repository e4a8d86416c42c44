// Defaults, clear() and value semantics of the engine records.
#include <gtest/gtest.h>

#include <utility>

#include "engine/kxsdk/kxengine.h"

using namespace kx::engine;

TEST(KxRecords, CallInfoDefaultsAndClear)
{
    // A fresh record is not all zeros: contentEnabled starts true and err.type starts at 5, so
    // code that zero-fills a KXCallInfo would not produce the default state.
    KXCallInfo a;
    EXPECT_TRUE(a.contentEnabled);
    EXPECT_EQ(a.err.type, 5);
    EXPECT_FALSE(a.isAudioOnly || a.isBigConference || a.isRemoteMuted || a.isOnHold || a.extraFlag);
    // One sum covers six integer fields, so a single non-zero default among them makes it differ
    // from 0.
    EXPECT_EQ(a.svcCallType + a.svcCallAction + a.extraInt1 + a.extraInt2 + a.extraInt3 + a.err.code, 0);

    KXCallInfo b;
    // Each field gets a value other than its default, so the checks after clear() cannot pass on a
    // field that clear() left alone. That is why contentEnabled goes to false while the other
    // flags go to true.
    b.isAudioOnly = b.isOnHold = b.extraFlag = true;
    b.contentEnabled = false;
    b.peer = "p";
    b.password = "x";
    b.err.type = 3;
    b.err.code = 2015;
    b.err.args = {"a"};
    b.svcCallAction = 2;
    b.extraInt3 = 9;
    b.clear();
    EXPECT_TRUE(b.contentEnabled);
    EXPECT_FALSE(b.isAudioOnly || b.isOnHold || b.extraFlag);
    EXPECT_TRUE(b.peer.empty() && b.password.empty() && b.err.args.empty());
    EXPECT_EQ(b.err.type, 5);
    EXPECT_EQ(b.svcCallAction, 0);
    EXPECT_EQ(b.extraInt3, 0);
}

TEST(KxRecords, ErrorCopyAndMove)
{
    KXError e;
    e.args = {"one", "13912345678"};
    KXError copy = e;
    EXPECT_EQ(copy.args, e.args);
    KXError moved = std::move(e);
    EXPECT_EQ(moved.args.size(), 2u);
    // If KXError lost its move constructor, std::move(e) would fall back to a copy and the size
    // check above would still pass. Only this check tells a real move from a copy.
    EXPECT_TRUE(e.args.empty());  // NOLINT(bugprone-use-after-move): the record's contract
}

TEST(KxRecords, SmallRecordDefaults)
{
    // The value is the text "true", not a bool, so callers have to compare strings.
    EXPECT_EQ(KXConferenceInfo().allowToShareConfInfo, "true");
    EXPECT_TRUE(KXConferenceInfo().confName.empty());
    KXConfChatOptions chat;
    EXPECT_EQ(chat.range, 1);
    chat.range = 0;
    chat.clear();
    EXPECT_EQ(chat.range, 1);
    EXPECT_EQ(KXContentInfo().dir, 1);
    EXPECT_EQ(KXContentInfo().type, 2);
    // This is the largest 32-bit unsigned value, so a default KXDevice does not carry id 0. A
    // cleared layout site, by contrast, has device_id 0.
    EXPECT_EQ(KXDevice().id, 4294967295u);
    EXPECT_EQ(KXUserInfo().daysBeforePasswordExpiration, -1);
    EXPECT_EQ(KXContentSourceInfo().pixelFormat, KX_PIX_FMT_BGRA32);
    EXPECT_EQ(KXCameraCaptureInfo().camera_float, 15.0f);
    EXPECT_EQ(KXAudioNoiseSuppressionConfiguration().ns_int1, 2);
    EXPECT_EQ(KXPageInfo().current_page, 1);
    EXPECT_EQ(KXLayoutRequest().max_type, -1);
    EXPECT_EQ(KXCellSite().cell_int1, -1);
    EXPECT_EQ(KXStats().count, 0);
    KXDiag d;
    EXPECT_EQ(d.advice, 0);
    EXPECT_EQ(d.login_item.status + d.register_item.status + d.call.call_item.status, 0);
}

TEST(KxRecords, FeatureSupportClearGivesFiveTrueFlags)
{
    KXFeatureSupport f;
    // The two flags start on the wrong side in opposite directions: clear() must turn p2pCall off
    // and cameraEnabled on.
    f.p2pCall = true;
    f.cameraEnabled = false;
    f.tarnelGeneration = 3;
    f.extraList = {"x"};
    f.clear();
    // The count only sees flags listed here. A flag added to KXFeatureSupport needs an entry, and
    // the expected total changes if clear() sets it to true.
    const bool flags[] = {f.contactWebPage, f.p2pCall, f.chatInConference, f.switchingToAudioConference,
                          f.sitenameIsChangeable, f.cellphoneAuthCodeLogin, f.vds, f.passwordChangeEnabled,
                          f.enabledGrouping, f.inviteInConference, f.screenShareEnabled, f.confManagementWeb,
                          f.cameraEnabled, f.visitSelfServicePortal, f.extraFeature};
    int on = 0;
    for (bool b : flags)
        on += b ? 1 : 0;
    EXPECT_EQ(on, 5);
    // Five flags are on in total and these five are on, so together the two checks prove that the
    // other ten are off.
    EXPECT_TRUE(f.passwordChangeEnabled && f.screenShareEnabled && f.confManagementWeb && f.cameraEnabled &&
                f.visitSelfServicePortal);
    EXPECT_EQ(f.tarnelGeneration, 1);
    EXPECT_TRUE(f.extraList.empty());

    KXUserInfo u;
    u.featureSupport.extraList = {"a", "b"};
    u.daysBeforePasswordExpiration = 4;
    u.username = "kept";
    KXUserInfo copy = u;
    EXPECT_EQ(copy.featureSupport.extraList.size(), 2u);
    u.clear();
    EXPECT_EQ(u.daysBeforePasswordExpiration, -1);
    // KXUserInfo::clear() is partial: the expiry count returns to -1 but the user name survives.
    // Code that needs an empty name has to reset it itself.
    EXPECT_EQ(u.username, "kept");
}

TEST(KxRecords, LayoutIndicationClearAndCopy)
{
    KXLayoutIndication l;
    EXPECT_EQ(l.type, 101);
    EXPECT_TRUE(l.mode_settable);
    EXPECT_EQ(l.speaker_index, -1);
    EXPECT_EQ(l.sites_size, 0u);
    for (const KXSite& s : l.sites) {
        EXPECT_EQ(s.window, nullptr);
        EXPECT_EQ(s.extra_int5, 3);
    }
    l.sites_size = 3;
    // Slot 24 lies far beyond the sites_size of 3 set above. Copying and clearing must therefore
    // handle the whole array, not just the first sites_size entries.
    l.sites[24].name = "last";
    // Both fields belong to the same site, which shows that clear() resets sites field by field:
    // device_id drops from 42 to 0 while extra_int1 stays 7.
    l.sites[1].extra_int1 = 7;
    l.sites[1].device_id = 42;
    KXLayoutIndication copy = l;
    EXPECT_EQ(copy.sites[24].name, "last");
    l.clear();
    EXPECT_EQ(l.sites[1].extra_int1, 7);  // kept by clear()
    EXPECT_EQ(l.sites[1].device_id, 0u);
    EXPECT_TRUE(l.sites[24].name.empty());
    EXPECT_EQ(l.sites_size, 0u);

    KXPageSetting p;
    p.device_ids[3] = 9;
    p.extra_texts2[24] = "x";
    p.clear();
    for (unsigned i = 0; i < KX_MAX_LAYOUT_SITES; ++i) {
        EXPECT_EQ(p.device_ids[i], 0);
        EXPECT_TRUE(p.extra_texts1[i].empty() && p.extra_texts2[i].empty());
    }
}

// One row of the key table: the three frame fields that the test sets and the key expected from
// them.
struct FrameKeyCase {
    bool remote;
    _KX_STREAM_TYPE stream;
    int deviceId;
    int key;
};

class KxFrameKey : public ::testing::TestWithParam<FrameKeyCase> {};

TEST_P(KxFrameKey, KeyFollowsOriginAndStream)
{
    const FrameKeyCase c = GetParam();
    KXFrame f;
    f.is_remote = c.remote;
    f.stream_type = c.stream;
    f.device_id = c.deviceId;
    EXPECT_EQ(kxFrameKey(f), c.key);
}

// Local frames share key 600 whatever their stream, and remote content gets 601; in these rows
// device id 77 must not show through. Remote video is keyed by its device id, so 7003 gives 7003.
INSTANTIATE_TEST_SUITE_P(Keys, KxFrameKey,
                         ::testing::Values(FrameKeyCase{false, KX_STREAM_VIDEO, 77, 600},
                                           FrameKeyCase{false, KX_STREAM_CONTENT, 77, 600},
                                           FrameKeyCase{true, KX_STREAM_CONTENT, 77, 601},
                                           FrameKeyCase{true, KX_STREAM_VIDEO, 7003, 7003}));

TEST(KxRecords, FrameOperations)
{
    KXFrame f;
    EXPECT_EQ(f.stream_type, KX_STREAM_NONE);
    EXPECT_EQ(f.data, nullptr);
    EXPECT_EQ(f.data_size, 0);

    KXFrame g(4, 5, 6);
    EXPECT_EQ(g.stream_type, KX_STREAM_AUDIO);
    // Weighting the fields by 100, 10 and 1 checks their order as well as their values: 4, 5, 6
    // gives 456, while swapping the first two would give 546.
    EXPECT_EQ(g.frame_int2 * 100 + g.frame_int3 * 10 + g.frame_int4, 456);

    unsigned char buf[8] = {};
    const unsigned char src[4] = {1, 2, 3, 4};
    KXFrame h(KX_STREAM_VIDEO, KX_PIX_FMT_BGRA32, KXVideoSize{});
    // The frame borrows this 8-byte stack array, so clearData() below may only drop the pointer
    // and must not free it.
    h.data = buf;
    h.data_size = 3;
    // A null source or a negative length is ignored and the old data_size of 3 stays. A length of
    // 0, further down, is a valid write that sets data_size to 0.
    h.writeData(nullptr, 4);
    EXPECT_EQ(h.data_size, 3);
    h.writeData(src, -1);
    EXPECT_EQ(h.data_size, 3);
    // Four bytes are accepted although data_size was 3: it records the current length and does not
    // limit the write. The caller must provide a large enough buffer.
    h.writeData(src, 4);
    EXPECT_EQ(h.data_size, 4);
    EXPECT_EQ(buf[3], 4);
    h.writeData(src, 0);
    EXPECT_EQ(h.data_size, 0);
    h.extra_text1 = "kept";
    h.size.width = 2;
    h.clearData();
    EXPECT_EQ(h.data, nullptr);
    EXPECT_EQ(h.extra_text1, "kept");
    EXPECT_EQ(h.size.width, 2);
    EXPECT_EQ(h.pix_fmt, KX_PIX_FMT_BGRA32);

    EXPECT_EQ(kxFrameBytesNeeded(KX_PIX_FMT_BGRA32, 4, 2), 32);
    EXPECT_EQ(kxFrameBytesNeeded(KX_PIX_FMT_YUV420P, 4, 2), 12);
    // Odd sizes round the chroma planes up: 3x3 needs 9 luma bytes plus two planes of 2x2, 17 in
    // all. Rounding down would give 11 and too small a buffer.
    EXPECT_EQ(kxFrameBytesNeeded(KX_PIX_FMT_YUV420P, 3, 3), 9 + 2 * 4);
    EXPECT_EQ(kxFrameBytesNeeded(KX_PIX_FMT_BGRA32, 0, 2), 0);
    EXPECT_EQ(kxFrameBytesNeeded(static_cast<_KX_PIX_FMT>(0), 4, 2), 0);
}

TEST(KxRecords, StreamStatsClearKeepsTexts)
{
    KXStreamStats s;
    EXPECT_EQ(s.type, KX_STREAM_NONE);
    s.codec = "H.264";
    s.width = 640;
    s.packetsLost = 3;
    s.clear();
    // clear() zeroes the numbers but keeps the codec text, so a non-empty codec does not mean that
    // the counters are current.
    EXPECT_EQ(s.codec, "H.264");
    EXPECT_EQ(s.width, 0);
    EXPECT_EQ(s.packetsLost, 0);

    KXStats st;
    st.count = 1;
    // The last index used here is well past count, so the copy has to carry the whole array and
    // not only the first count streams.
    st.streams[31].codec = "OPUS";
    KXStats copy = st;
    EXPECT_EQ(copy.streams[31].codec, "OPUS");
}
