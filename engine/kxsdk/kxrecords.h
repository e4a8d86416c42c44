// Value records and enumerations exchanged with the video engine `kxsdk`.
//
// Plain classes with public members, no base class and no virtual operation:
// the field order and widths are the engine's interface. Free of Qt so that the
// engine library itself compiles against the same declarations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kx {
namespace engine {

// ---------------------------------------------------------------------------
// Enumerations (32-bit)
// ---------------------------------------------------------------------------

enum _KX_STREAM_TYPE : int32_t {
    // KX_STREAM_AUDIO is 0, so a frame or statistics record set to plain zeros would pass for
    // audio. The cleared value 8 lies outside this list and keeps such records apart from the real
    // kinds.
    KX_STREAM_AUDIO = 0,
    KX_STREAM_VIDEO = 1,
    KX_STREAM_CONTENT = 2,
    KX_STREAM_WHITEBOARD = 3,
};
typedef _KX_STREAM_TYPE KX_STREAM_TYPE;
// The value a cleared frame or statistics record holds; it has no name of its own.
constexpr _KX_STREAM_TYPE KX_STREAM_NONE = static_cast<_KX_STREAM_TYPE>(8);

// The two formats kxFrameBytesNeeded can size. Their numbers have gaps and 0 is not among them, so
// a cleared frame, whose format is 0, needs 0 bytes there.
enum _KX_PIX_FMT : int32_t {
    KX_PIX_FMT_YUV420P = 1,
    KX_PIX_FMT_BGRA32 = 13,
};
typedef _KX_PIX_FMT KX_PIX_FMT;

// The first entry is 0 and is also the type of a cleared KXDevice, so the type alone doesn't show
// that a device record has been filled in; its id does.
enum _KX_DEVICE_TYPE : int32_t {
    KX_DEVICE_MIC = 0,
    KX_DEVICE_SPEAKER = 1,
    KX_DEVICE_CAMERA = 2,
};
typedef _KX_DEVICE_TYPE KX_DEVICE_TYPE;

// Enumerations that only travel in handler arguments the program leaves empty.
enum _KX_CALL_TYPE : int32_t {
    KX_CALL_TYPE_SIP = 0,
    KX_CALL_TYPE_H323 = 1,
    KX_CALL_TYPE_CLOUD = 2,
};
typedef _KX_CALL_TYPE KX_CALL_TYPE;

enum _KX_REGISTER_STATE : int32_t {
    KX_REGISTER_STATE_IDLE = 0,
    KX_REGISTER_STATE_REGISTERING = 1,
    KX_REGISTER_STATE_REGISTERED = 2,
    KX_REGISTER_STATE_FAILED = 3,
};
typedef _KX_REGISTER_STATE KX_REGISTER_STATE;

enum _KX_CONFERENCE_ROLE : int32_t {
    KX_CONFERENCE_ROLE_ATTENDEE = 0,
    KX_CONFERENCE_ROLE_HOSTER = 1,
};
typedef _KX_CONFERENCE_ROLE KX_CONFERENCE_ROLE;

enum _KX_PAIR_CONTENT_STATE : int32_t {
    KX_PAIR_CONTENT_IDLE = 0,
    KX_PAIR_CONTENT_SENDING = 1,
};
typedef _KX_PAIR_CONTENT_STATE KX_PAIR_CONTENT_STATE;

// ---------------------------------------------------------------------------
// Call and conference records
// ---------------------------------------------------------------------------

class KXError {
public:
    // The constructor runs clear(), so a new record and a reused one start alike. As it runs after
    // the member initialisers, its values win: a default changed only at the field, say type = 5,
    // would have no effect. The same holds for the other records here whose constructor calls
    // clear().
    KXError() { clear(); }
    void clear()
    {
        // 5 lies outside the kinds 0 to 3 named at the field. With 0 here, an empty error would
        // read as one raised by the engine.
        type = 5;
        action.clear();
        code = 0;
        msg.clear();
        args.clear();
    }

    int type = 5;            // 0 engine (SDK), 1 server, 2 sign-in, 3 call
    std::string action;
    int code = 0;
    std::string msg;
    std::vector<std::string> args;
};

class KXWarn {
public:
    int code = 0;
    std::string msg;
};

class KXCallInfo {
public:
    KXCallInfo() { clear(); }
    void clear()
    {
        isAudioOnly = false;
        // The one flag of this record that starts true. Filling the record with zeros is therefore
        // not the same as clearing it.
        contentEnabled = true;
        isBigConference = false;
        isRemoteMuted = false;
        peer.clear();
        conference_number.clear();
        password.clear();
        // The nested error is reset through its own clear(), which gives err.type the value 5, not
        // 0.
        err.clear();
        svcCallType = 0;
        svcCallAction = 0;
        isOnHold = false;
        extraInt1 = extraInt2 = extraInt3 = 0;
        extraFlag = false;
    }

    bool isAudioOnly = false;
    bool contentEnabled = true;
    bool isBigConference = false;
    bool isRemoteMuted = false;
    std::string peer;
    std::string conference_number;
    std::string password;
    KXError err;
    int svcCallType = 0;
    int svcCallAction = 0;
    bool isOnHold = false;
    int extraInt1 = 0;
    int extraInt2 = 0;
    int extraInt3 = 0;
    bool extraFlag = false;
};

class KXCallLog {
public:
    std::string logText1;
    int logInt1 = 0;
    int logInt2 = 0;
    int logInt3 = 0;
    std::string logText2;
    std::string logText3;
    int64_t logValue1 = 0;
    int64_t logValue2 = 0;
    bool logFlag = false;
};

class KXConferenceInfo {
public:
    KXConferenceInfo() { clear(); }
    void clear()
    {
        confName.clear();
        joinLink.clear();
        confNumber.clear();
        confPassword.clear();
        confTime.clear();
        appUrl.clear();
        endpointAddress.clear();
        h323Address.clear();
        sipAddress.clear();
        webLink.clear();
        extraText.clear();
        description.clear();
        // A text, not a bool: the default is the word "true". Emptying it like its neighbours
        // would leave a value that equals neither "true" nor "false".
        allowToShareConfInfo = "true";
    }

    std::string confName;
    std::string joinLink;
    std::string confNumber;
    std::string confPassword;
    std::string confTime;
    std::string appUrl;
    std::string endpointAddress;
    std::string h323Address;
    std::string sipAddress;
    std::string webLink;
    std::string extraText;
    std::string description;
    std::string allowToShareConfInfo = "true";
};

class KXHosterInfo {
public:
    // Empties the id only. isHoster keeps its value, so code that reuses the record has to assign
    // the flag itself.
    void clear() { confId.clear(); }

    bool isHoster = false;
    std::string confId;
};

class KXTransferInfo {
public:
    int states = 0;
    int type = 0;
    std::string conference_number;
};

// ---------------------------------------------------------------------------
// In-conference notification records
// ---------------------------------------------------------------------------

class KXChatGroupInfo {
public:
    std::string chat_addr;
    std::string chat_grp_id;
};

class KXCommonInfo {
public:
    void clear() { info.clear(); }

    std::string info;
};

class KXVoteInfo {
public:
    std::string voteText;
};

class KXRecordingInfo {
public:
    int state = 0;
    bool live = false;
};

class KXMessageOverlay {
public:
    bool enable = false;
    std::string content;
    int displayRepetitions = 0;
    int displaySpeed = 0;
    int verticalBorder = 0;
    int transparency = 0;
    int fontSize = 0;
    std::string foregroundColor;
    std::string backgroundColor;
};

class KXConfChatOptions {
public:
    KXConfChatOptions() { clear(); }
    // The default range is 1, so a zeroed record differs from a cleared one.
    void clear() { range = 1; }

    int range = 1;
};

class KXWhiteBoardInfo {
public:
    int type = 0;
    std::string authServer;
    std::string server;
};

class KXWhiteListConfig {
public:
    KXWhiteListConfig() { clear(); }
    void clear() { whiteList = false; }

    bool whiteList = false;
};

class KXInteractiveAnnotationOptions {
public:
    KXInteractiveAnnotationOptions() { clear(); }
    void clear() { enable = false; }

    bool enable = false;
};

class KXWatermarkOptions {
public:
    KXWatermarkOptions() { clear(); }
    void clear()
    {
        enable = false;
        extraValue = 0;
    }

    bool enable = false;
    int extraValue = 0;
};

class KXNumberOfStandingIndication {
public:
    int number = 0;
};

class KXParticipantInfo {
public:
    KXParticipantInfo() { clear(); }
    void clear() { info1 = info2 = info3 = info4 = info5 = info6 = 0; }

    int info1 = 0;
    int info2 = 0;
    int info3 = 0;
    int info4 = 0;
    int info5 = 0;
    int info6 = 0;
};

class KXSubtitle {
public:
    bool subtitleFlag1 = false;
    bool subtitleFlag2 = false;
    std::string subtitleText1;
    std::string subtitleText2;
};

// ---------------------------------------------------------------------------
// User, sign-in and server records
// ---------------------------------------------------------------------------

class KXFeatureSupport {
public:
    KXFeatureSupport() { clear(); }
    void clear()
    {
        contactWebPage = false;
        p2pCall = false;
        chatInConference = false;
        switchingToAudioConference = false;
        sitenameIsChangeable = false;
        cellphoneAuthCodeLogin = false;
        vds = false;
        // Five switches start true: this one, screenShareEnabled, confManagementWeb, cameraEnabled
        // and visitSelfServicePortal. The other flags start false, so a new switch needs its
        // default chosen here and at its field.
        passwordChangeEnabled = true;
        enabledGrouping = false;
        inviteInConference = false;
        screenShareEnabled = true;
        confManagementWeb = true;
        cameraEnabled = true;
        visitSelfServicePortal = true;
        extraFeature = false;
        // Starts at 1, so a record nobody has filled in reads as generation 1 and not as 0.
        tarnelGeneration = 1;
        extraList.clear();
    }

    bool contactWebPage = false;
    bool p2pCall = false;
    bool chatInConference = false;
    bool switchingToAudioConference = false;
    bool sitenameIsChangeable = false;
    bool cellphoneAuthCodeLogin = false;
    bool vds = false;
    bool passwordChangeEnabled = true;
    bool enabledGrouping = false;
    bool inviteInConference = false;
    bool screenShareEnabled = true;
    bool confManagementWeb = true;
    bool cameraEnabled = true;
    bool visitSelfServicePortal = true;
    bool extraFeature = false;
    int tarnelGeneration = 1;
    std::vector<std::string> extraList;
};

class KXUserInfo {
public:
    // Resets the countdown and nothing else; names, token and featureSupport keep their values. To
    // empty the whole record, assign a new KXUserInfo to it. The value -1 stays distinct from 0
    // days left.
    void clear() { daysBeforePasswordExpiration = -1; }

    uint64_t userId = 0;
    std::string username;
    std::string displayName;
    std::string org;
    std::string orgPortAllocMode;
    uint64_t orgPortCount = 0;
    std::string email;
    std::string cellphone;
    std::string telephone;
    std::string extraUserText;
    std::string sipAccounts;
    uint64_t deviceId = 0;
    std::string dept;
    bool everChangedPasswd = false;
    bool passwordChangeRequired = false;
    std::string customizedH5UrlPrefix;
    std::string token;
    std::string sarvelVersion;
    std::string specifiedUpgradingServerAddress;
    uint64_t serverTime = 0;
    std::string callNumber;
    std::string appServerType;
    std::string urlSuffixForMobile;
    std::string urlSuffixForPC;
    // Built by its own constructor, so a new user record already has the five default switches on
    // before a sign-in answer is stored in it.
    KXFeatureSupport featureSupport;
    std::string vmr;
    std::string sipUserName;
    bool passwordStrengthCheckEnabled = false;
    int daysBeforePasswordExpiration = -1;
};

class KXThirdPartyAccount {
public:
    std::string accountText1;
    std::string accountText2;
    std::string accountText3;
};

class KXPasswordPolicy {
public:
    KXPasswordPolicy() { clear(); }
    void clear()
    {
        minLength = 0;
        maxLength = 0;
        policyValue = 0;
        specialCharacters.clear();
        requireUppercase = false;
        requireLowercase = false;
        requireDigit = false;
        requireSpecialCharacter = false;
    }

    int minLength = 0;
    int maxLength = 0;
    int policyValue = 0;
    std::string specialCharacters;
    bool requireUppercase = false;
    bool requireLowercase = false;
    bool requireDigit = false;
    bool requireSpecialCharacter = false;
};

class KXServerInfo {
public:
    KXServerInfo() { clear(); }
    void clear()
    {
        // Overwrites all 100 bytes, not just the first. If a long address is later replaced by a
        // short one, nothing of the old text remains behind the new terminator.
        for (char& c : address)
            c = '\0';
        port = 0;
    }

    // Room for 99 characters and the terminator. Code that fills the array has to cut longer text
    // and write the final zero itself, since nothing in this class checks it.
    char address[100] = {};  // zero-terminated
    int port = 0;
};

class KXRegisterInfo {
public:
    void clear()
    {
        regInt1 = 0;
        regInt2 = 0;
        regFlag = false;
        regText1.clear();
        regText2.clear();
        regInt3 = 0;
        regText3.clear();
    }

    int regInt1 = 0;
    int regInt2 = 0;
    bool regFlag = false;
    std::string regText1;
    std::string regText2;
    int regInt3 = 0;
    int regInt4 = 0;
    std::string regText3;
};

class KXContactInfo {
public:
    int contactInt1 = 0;
    int contactInt2 = 0;
    std::string contactText1;
    std::string contactText2;
};

// ---------------------------------------------------------------------------
// Layout records
// ---------------------------------------------------------------------------

constexpr unsigned KX_MAX_LAYOUT_SITES = 25;

class KXSite {
public:
    // KXSite has no constructor: a new site takes its values from the member initialisers.
    // KXLayoutIndication::clear() calls this for each element of its array.
    void clear()
    {
        // Only the pointer is dropped; the window it refers to is not closed or destroyed, so its
        // lifetime has to be managed elsewhere.
        window = nullptr;
        is_local = false;
        name.clear();
        extra_text.clear();
        device_id = 0;
        mic_muted = false;
        remote_muted = false;
        extra_int5 = 3;
    }

    void* window = nullptr;
    bool is_local = false;
    std::string name;
    std::string extra_text;
    uint64_t device_id = 0;
    bool mic_muted = false;
    bool remote_muted = false;
    int extra_int1 = 0;
    int extra_int2 = 0;
    int extra_int3 = 0;
    int extra_int4 = 0;
    int extra_int5 = 3;
};

class KXLayoutIndication {
public:
    KXLayoutIndication() { clear(); }
    void clear()
    {
        mode = 0;
        setting_mode = 0;
        type = 101;
        mode_settable = true;
        speaker_name.clear();
        // -1 means that no site is marked as speaker. 0 can't serve for that, because it is the
        // index of the first site.
        speaker_index = -1;
        sites_size = 0;
        // The loop variable is a reference; without it copies would be cleared and the array left
        // as it was. All 25 sites are reset, not just those in use, so no name from an earlier
        // layout stays behind the new count.
        for (KXSite& s : sites)
            s.clear();
    }

    int mode = 0;
    int setting_mode = 0;
    int type = 101;
    bool mode_settable = true;
    std::string speaker_name;
    int speaker_index = -1;
    // Number of entries in use at the front of sites. Being unsigned it can't be negative, but it
    // can exceed 25, so it has to be checked before it bounds a loop;
    // CKXSdkEventObserver::onLayoutIndication does so on its copy.
    unsigned sites_size = 0;
    // The sites are stored inside the record, so copying a layout copies all 25 with their texts,
    // even when sites_size is 2.
    KXSite sites[KX_MAX_LAYOUT_SITES];
};

class KXLayoutSpeakerIndication {
public:
    std::string speaker_name;
    // Starts at 0, unlike speaker_index in KXLayoutIndication, which starts at -1: a new record of
    // this class already points at the first site.
    int speaker_index = 0;
};

class KXLayoutRequest {
public:
    KXLayoutRequest() { clear(); }
    void clear()
    {
        mode = 0;
        // A cleared request holds -1 here, while max_type in KXPageSetting is cleared to 0. The
        // two defaults are not interchangeable when one record is filled from the other.
        max_type = -1;
        page = 0;
        extra_int1 = extra_int2 = extra_int3 = 0;
        for (int& v : extra_values)
            v = 0;
    }

    int mode = 0;
    int max_type = -1;
    int page = 0;
    int extra_int1 = 0;
    int extra_int2 = 0;
    int extra_int3 = 0;
    int extra_values[KX_MAX_LAYOUT_SITES] = {};
};

class KXPageSetting {
public:
    KXPageSetting() { clear(); }
    void clear()
    {
        max_type = 0;
        extra_flag1 = false;
        extra_flag2 = false;
        // One index runs over three arrays of equal length, so slot i is emptied in all of them
        // together and no text is left beside a device id of 0.
        for (unsigned i = 0; i < KX_MAX_LAYOUT_SITES; ++i) {
            device_ids[i] = 0;
            extra_texts1[i].clear();
            extra_texts2[i].clear();
        }
    }

    int max_type = 0;
    bool extra_flag1 = false;
    bool extra_flag2 = false;
    // Signed here, unsigned in KXSite, but equally wide: ids below 2^63 pass from one to the other
    // unchanged.
    int64_t device_ids[KX_MAX_LAYOUT_SITES] = {};
    std::string extra_texts1[KX_MAX_LAYOUT_SITES];
    std::string extra_texts2[KX_MAX_LAYOUT_SITES];
};

class KXPageInfo {
public:
    KXPageInfo() { clear(); }
    void clear()
    {
        // A cleared record reads as page 1 of 1. The 0 in both neighbour fields lies outside that
        // range, so it can't be taken for the number of a page.
        current_page = 1;
        pages_number = 1;
        prev_page_number = 0;
        next_page_number = 0;
    }

    int current_page = 1;
    int pages_number = 1;
    int prev_page_number = 0;
    int next_page_number = 0;
};

class KXCellSite {
public:
    KXCellSite() { clear(); }
    void clear()
    {
        // The two int fields start at -1 and the four short ones at 0, so a cell can't be reset by
        // zeroing its memory.
        cell_int1 = -1;
        cell_int2 = -1;
        cell_short1 = cell_short2 = cell_short3 = cell_short4 = 0;
    }

    int cell_int1 = -1;
    int cell_int2 = -1;
    int16_t cell_short1 = 0;
    int16_t cell_short2 = 0;
    int16_t cell_short3 = 0;
    int16_t cell_short4 = 0;
};

class KXCellSiteInfoIndication {
public:
    // Resets the two numbers of the indication and leaves the 25 cells alone. A cell is reset
    // through its own clear().
    void clear()
    {
        indication_int1 = -1;
        indication_int2 = 0;
    }

    int indication_int1 = -1;
    int indication_int2 = 0;
    KXCellSite cells[KX_MAX_LAYOUT_SITES];
};

// ---------------------------------------------------------------------------
// Frame, content-source and device records
// ---------------------------------------------------------------------------

class KXVideoSize {
public:
    // 0 x 0 counts as no picture: kxFrameBytesNeeded returns 0 for it.
    void clear() { width = height = 0; }

    int width = 0;
    int height = 0;
};

// Frame keys: the local preview and received content have fixed keys, remote
// people video is keyed by the sending site's device id.
constexpr int KX_FRAME_KEY_PREVIEW = 600;
// Both fixed keys share one range of numbers with the device ids that kxFrameKey returns. The keys
// stay distinct only as long as no sending site has the id 600 or 601.
constexpr int KX_FRAME_KEY_CONTENT = 601;

class KXFrame {
public:
    KXFrame() { clear(); }
    // The three numbers go to frame_int2, frame_int3 and frame_int4; frame_int1 stays 0. Such a
    // frame is marked as audio and has neither size nor pixel format.
    KXFrame(int a, int b, int c)
    {
        // Has to come first: run after the assignments, clear() would wipe them again.
        clear();
        frame_int2 = a;
        frame_int3 = b;
        frame_int4 = c;
        stream_type = KX_STREAM_AUDIO;
    }
    // Describes a picture without giving it memory: data stays null and data_size 0 until the
    // caller supplies a buffer. is_remote stays false too, so kxFrameKey files the frame as the
    // local preview until the flag is set.
    KXFrame(_KX_STREAM_TYPE type, _KX_PIX_FMT fmt, KXVideoSize sz)
    {
        clear();
        stream_type = type;
        pix_fmt = fmt;
        size = sz;
    }

    void clear()
    {
        stream_type = KX_STREAM_NONE;
        is_remote = false;
        frame_int1 = frame_int2 = frame_int3 = frame_int4 = 0;
        // 0 is not an enumerator, hence the cast. It marks a frame without a pixel format.
        pix_fmt = static_cast<_KX_PIX_FMT>(0);
        size.clear();
        second_size.clear();
        device_id = 0;
        extra_pointer = nullptr;
        extra_int = 0;
        extra_text1.clear();
        extra_text2.clear();
        data_size = 0;
        // The frame doesn't free what it points to. A buffer that has to be given back must be
        // given back before this, as its address is lost here.
        data = nullptr;
        extra_size = 0;
    }

    // Copies len bytes into the buffer `data` already points to; allocates and
    // checks nothing.
    void writeData(const unsigned char* src, int len)
    {
        // On a null source or a negative length the frame stays as it was, including data_size. A
        // length of 0 passes the test, copies nothing and sets data_size to 0.
        if (!src || len < 0)
            return;
        // The caller must have pointed data at no less than len writable bytes. For a 4 x 2
        // picture in YUV420P, kxFrameBytesNeeded gives 8 + 2 * (2 * 1) = 12.
        for (int i = 0; i < len; ++i)
            data[i] = src[i];
        // Set, not added to: each call writes from the start of the buffer again. After writes of
        // 100 and then 40 bytes the size is 40.
        data_size = len;
    }

    // Forgets the buffer without freeing it.
    void clearData()
    {
        // Unlike clear(), this keeps stream type, format, size and device id, so the frame can
        // still be described and keyed once its buffer has gone.
        data_size = 0;
        data = nullptr;
        extra_size = 0;
    }

    _KX_STREAM_TYPE stream_type = KX_STREAM_NONE;
    bool is_remote = false;
    int frame_int1 = 0;
    int frame_int2 = 0;
    int frame_int3 = 0;
    int frame_int4 = 0;
    _KX_PIX_FMT pix_fmt = static_cast<_KX_PIX_FMT>(0);
    KXVideoSize size;
    KXVideoSize second_size;
    // As wide as a site's device id (KXSite::device_id): ids above 2^31 exist.
    int64_t device_id = 0;
    void* extra_pointer = nullptr;
    int extra_int = 0;
    std::string extra_text1;
    std::string extra_text2;
    int data_size = 0;
    // A plain address: copying a KXFrame copies this pointer and not the pixels, so all copies
    // share one buffer. It must be given back once, and none of the copies may read it afterwards.
    unsigned char* data = nullptr;
    int extra_size = 0;
};

// The key a frame is kept under: 600 for the local preview, 601 for received
// content, otherwise the device id of the sending site (64-bit, like the id).
inline int64_t kxFrameKey(const KXFrame& frame)
{
    // Tested before the stream type, so content sent by the local user also gets 600. So does a
    // cleared frame, because is_remote is false there.
    if (!frame.is_remote)
        return KX_FRAME_KEY_PREVIEW;
    // Tested before the device id. Content from site 1234 is kept under 601 and that site's camera
    // picture under 1234, so neither replaces the other.
    if (frame.stream_type == KX_STREAM_CONTENT)
        return KX_FRAME_KEY_CONTENT;
    // Kept at 64 bits: an id such as 3000000000 is above 2147483647 and would not survive a return
    // type of int.
    return frame.device_id;
}

// Bytes a frame of this format and size needs at least (0 for an unknown
// format or a non-positive size).
inline int64_t kxFrameBytesNeeded(_KX_PIX_FMT fmt, int width, int height)
{
    // Without this test two negative sides would give a believable positive size: -4 x -2 in BGRA
    // would come out as 32 bytes.
    if (width <= 0 || height <= 0)
        return 0;
    // Widened before multiplying. 40000 x 40000 pixels at 4 bytes make 6400000000, which overflows
    // a 32-bit int.
    const int64_t w = width, h = height;
    switch (fmt) {
    case KX_PIX_FMT_BGRA32:
        // Four bytes per pixel with rows packed tightly: 1920 x 1080 needs 8294400 bytes. A buffer
        // with padded rows needs more.
        return w * h * 4;
    case KX_PIX_FMT_YUV420P:
        // One full-size brightness plane and two colour planes of half the width and height, each
        // half rounded up. 1920 x 1080 gives 2073600 + 2 * 518400 = 3110400. At 5 x 3 the result
        // is 15 + 2 * (3 * 2) = 27; rounding down would give 19, too little for the odd column and
        // row.
        return w * h + 2 * (((w + 1) / 2) * ((h + 1) / 2));
    // Also catches the 0 of a cleared frame and numbers the enumeration doesn't name.
    default:
        return 0;
    }
}

class KXContentInfo {
public:
    KXContentInfo() { clear(); }
    void clear()
    {
        enabled = false;
        // The default direction is 1, because 0 would claim that the local user is sending.
        dir = 1;
        type = 2;
        status = 0;
        isBigConference = false;
        isRemoteMuted = false;
        extra_flag = false;
        senderName.clear();
        senderDeviceId = 0;
        extra_text.clear();
        mode = 0;
        supportedMode = 0;
    }

    bool enabled = false;
    int dir = 1;       // 0: the local user sends
    int type = 2;      // 2 screen or window, 3 whiteboard
    int status = 0;
    bool isBigConference = false;
    bool isRemoteMuted = false;
    bool extra_flag = false;
    std::string senderName;
    uint64_t senderDeviceId = 0;
    std::string extra_text;
    int mode = 0;
    int supportedMode = 0;
};

class KXContentSourceInfo {
public:
    KXContentSourceInfo()
    {
        // The title is emptied here and not in clear(), which keeps it: a source can have its
        // capture settings reset without losing its name.
        windowTitle.clear();
        clear();
    }
    // Resets what belongs to one capture: flags, pointers, position, size and format. type,
    // windowTitle, valid and stride keep their values.
    void clear()
    {
        keepRatio = false;
        content_flag = false;
        // This pointer and the next are dropped without being freed; the record only borrows them.
        windowId = nullptr;
        data = nullptr;
        captureX = 0;
        captureY = 0;
        captureSize.clear();
        // The default is a real format, not 0, so kxFrameBytesNeeded gives a usable result as soon
        // as captureSize is set.
        pixelFormat = KX_PIX_FMT_BGRA32;
    }

    int type = 0;
    std::string windowTitle;
    void* windowId = nullptr;
    bool keepRatio = false;
    bool content_flag = false;
    int captureX = 0;
    int captureY = 0;
    KXVideoSize captureSize;
    bool valid = false;
    unsigned char* data = nullptr;
    int stride = 0;
    int content_int1 = 0;
    _KX_PIX_FMT pixelFormat = KX_PIX_FMT_BGRA32;
    int content_int2 = 0;
    int content_int3 = 0;
};

class KXBitmap {
public:
    int width = 0;
    int height = 0;
    void* data = nullptr;
};

class KXThumbnail {
public:
    int width = 0;
    int height = 0;
    void* data = nullptr;
};

class KXContentSourceStatus {
public:
    KXVideoSize size;
    int x = 0;
    int y = 0;
    bool isOverlaidorMinimized = false;
    bool isMinimized = false;
    bool isAlive = false;
};

class KXContentEncodeInfo {
public:
    KXContentEncodeInfo() { clear(); }
    void clear() { encode_int1 = encode_int2 = encode_int3 = encode_int4 = encode_int5 = encode_int6 = 0; }

    int encode_int1 = 0;
    int encode_int2 = 0;
    int encode_int3 = 0;
    int encode_int4 = 0;
    int encode_int5 = 0;
    int encode_int6 = 0;
};

class KXDevice {
public:
    KXDevice() { clear(); }
    void clear()
    {
        // The largest 32-bit unsigned number, 2^32 - 1, stands for no device. 0 stays free for a
        // real device.
        id = 4294967295u;
        type = KX_DEVICE_MIC;
        name.clear();
        desc.clear();
        device_int = 0;
    }

    unsigned id = 4294967295u;
    _KX_DEVICE_TYPE type = KX_DEVICE_MIC;
    std::string name;
    std::string desc;
    int device_int = 0;
};

class KXVolume {
public:
    void clear()
    {
        mute = 0;
        volume = 0.0f;
    }

    int mute = 0;
    float volume = 0.0f;
};

class KXVideoCapacity {
public:
    KXVideoCapacity() { clear(); }
    void clear() { capacity_int1 = capacity_int2 = capacity_int3 = capacity_int4 = capacity_int5 = 0; }

    int capacity_int1 = 0;
    int capacity_int2 = 0;
    int capacity_int3 = 0;
    int capacity_int4 = 0;
    int capacity_int5 = 0;
};

class KXVideoEncoderConfiguration {
public:
    KXVideoEncoderConfiguration() { clear(); }
    void clear()
    {
        encoder_int1 = encoder_int2 = encoder_int3 = encoder_int4 = 0;
        encoder_int5 = encoder_int6 = encoder_int7 = 0;
    }

    int encoder_int1 = 0;
    int encoder_int2 = 0;
    int encoder_int3 = 0;
    int encoder_int4 = 0;
    int encoder_int5 = 0;
    int encoder_int6 = 0;
    int encoder_int7 = 0;
};

class KXCameraCaptureInfo {
public:
    KXCameraCaptureInfo() { clear(); }
    void clear()
    {
        camera_int1 = 0;
        camera_int2 = 0;
        // Together with camera_int3 = 1 this is a default other than zero, so zeroed memory is not
        // a cleared record.
        camera_float = 15.0f;
        camera_int3 = 1;
    }

    int camera_int1 = 0;
    int camera_int2 = 0;
    float camera_float = 15.0f;
    int camera_int3 = 1;
};

class KXAudioNoiseSuppressionConfiguration {
public:
    KXAudioNoiseSuppressionConfiguration() { clear(); }
    void clear()
    {
        // ns_int1 and ns_int4 start at 2 and 1, the other two at 0. A caller that wants all four
        // at zero has to write them after construction.
        ns_int1 = 2;
        ns_int2 = 0;
        ns_int3 = 0;
        ns_int4 = 1;
    }

    int ns_int1 = 2;
    int ns_int2 = 0;
    int ns_int3 = 0;
    int ns_int4 = 1;
};

// ---------------------------------------------------------------------------
// Statistics and diagnosis records
// ---------------------------------------------------------------------------

constexpr int KX_MAX_STREAM_STATS = 32;

class KXStreamStats {
public:
    // Empties the texts as well, which clear() leaves alone. To reset an entry completely, assign
    // a new KXStreamStats to it.
    KXStreamStats()
    {
        codec.clear();
        stats_text1.clear();
        stats_text2.clear();
        clear();
    }
    // Resets numbers and flags; the texts stay.
    void clear()
    {
        // Without this an unused entry would have type 0 and be counted among the audio streams.
        type = KX_STREAM_NONE;
        dir = 0;
        lineRate = 0;
        actualLineRate = 0;
        stats_int1 = stats_int2 = 0;
        frameRate = 0;
        width = height = 0;
        packetsLost = 0;
        packetLossRate = 0;
        encrypted = false;
        stats_int3 = 0;
        stats_int4 = stats_int5 = 0;
        delay = 0;
        jitter = 0;
        bandwidth = 0;
    }

    _KX_STREAM_TYPE type = KX_STREAM_NONE;
    int dir = 0;  // 1 received, otherwise sent
    std::string codec;
    float lineRate = 0;
    float actualLineRate = 0;
    int stats_int1 = 0;
    int stats_int2 = 0;
    float frameRate = 0;
    int width = 0;
    int height = 0;
    int64_t packetsLost = 0;
    float packetLossRate = 0;
    bool encrypted = false;
    int stats_int3 = 0;
    std::string stats_text1;
    std::string stats_text2;
    int stats_int4 = 0;
    int stats_int5 = 0;
    float delay = 0;
    float jitter = 0;
    float bandwidth = 0;
};

class KXStats {
public:
    int count = 0;  // valid entries at the front of streams, 0..32
    // All 32 entries exist whatever count says, and those from count on hold no valid data. With
    // count 3, only streams[0] to streams[2] may be read.
    KXStreamStats streams[KX_MAX_STREAM_STATS];
};

class KXDiagItem {
public:
    // The smallest unit of a diagnosis, reused at every level of the records below. They have no
    // clear(), so one is reset by assigning a new object.
    std::string value;
    int status = 0;
    std::string detail;
};

class KXDiagRole {
public:
    std::string role_text1;
    std::string role_text2;
    KXDiagItem role_item;
};

class KXDiagMedia {
public:
    std::string media_text1;
    std::string media_text2;
    KXDiagItem media_item1;
    KXDiagItem media_item2;
    KXDiagItem media_item3;
};

class KXDiagStream {
public:
    // Each stream holds two media records with three items each and one item of its own, seven in
    // all.
    KXDiagMedia first_media;
    KXDiagMedia second_media;
    KXDiagItem stream_item;
};

class KXDiagCall {
public:
    KXDiagItem call_item;
    std::string call_text1;
    std::string call_text2;
    std::string call_text3;
    std::string call_text4;
    std::string call_text5;
    KXDiagRole first_role;
    KXDiagRole second_role;
    KXDiagStream audio;
    KXDiagStream video;
    KXDiagStream content;
};

class KXDiag {
public:
    KXDiagItem login_item;
    KXDiagItem diag_item2;
    KXDiagItem diag_item3;
    KXDiagItem diag_item4;
    KXDiagItem register_item;
    // The call part brings 1 item of its own, 2 from the roles and 3 * 7 from the streams, 24 in
    // all. With the five items above, a complete diagnosis has 29, which matters to code that
    // walks through all of them.
    KXDiagCall call;
    int advice = 0;
    std::string adviceParam;
};

}  // namespace engine
}  // namespace kx
