// The simulated engine: answers every operation of IKXEngine like a
// conferencing server in process would, and reports through the registered
// handler from its own threads (a timed event queue and a media thread).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/kxsdk/kxengine.h"
#include "sim_layout.h"
#include "sim_layout_paint.h"
#include "sim_pattern.h"
#include "sim_queue.h"
#include "sim_world.h"
#include "sim_share.h"
#include "sim_sharecontent.h"
#include "sim_checks.h"

namespace kxsim {

using namespace kx::engine;
using Args = std::map<std::string, std::string>;

// Device volumes run from 0.0 (silent) to 3.0, as the real engine's do.
constexpr float kMaxVolume = 3.0f;
// Bit of KXContentInfo::supportedMode (and mode) for the whiteboard.
constexpr int kWhiteboardContentMode = 2;

class SimEngine final : public IKXEngine {
public:
    SimEngine();
    ~SimEngine() override;

    // --- extra interface for tests (through the C API) ---
    int inject(const std::string& event, const Args& args);
    bool waitIdle(int timeoutMs);
    int outstandingFrames();

    // --- IKXCommon ---
    int setLog(int level, const char* log_path, const char* log_file_name, unsigned max_file_size) override;
    int enableLog(bool enable) override;
    int initialize(const char* config_path, const char* config_file_name) override;
    int setRootCA(const char* root_ca_path) override;
    int setUserImage(const char* background_file_path, const char* user_image_path) override;
    int setCustomizedImage(const char* image_path, int type) override;
    int enableWhiteBoard(bool enable) override;
    int enableWhiteBoardMode(int mode) override;
    int setUserAgent(const char* company, const char* version) override;
    int release() override;
    int enableSecure(bool enable) override;
    std::string encryptPassword(int type, const char* text, const char* key) override;
    const char* encodePassword(std::string& output, int mode, const char* password) override;
    std::string descryptPassword(int type, const char* text, const char* key, const char* iv) override;
    int setBandwidth(unsigned rate) override;
    int getBandwidth() override;
    int getStats(KXStats& stats) override;
    std::vector<KXServerInfo> getServerList(const char* location_server, unsigned port, int type) override;
    std::vector<KXDevice> getDevices(KX_DEVICE_TYPE type) override;
    KXDevice getDevice(KX_DEVICE_TYPE type) override;
    int setDevice(KX_DEVICE_TYPE type, unsigned id) override;
    int enableMicMeter(bool enable) override;
    int setAudioFile(const char* path) override;
    float getMicVolume() override;
    int startAudioPlay(int mode) override;
    int stopAudioPlay() override;
    bool isAudioPlaying() override;
    int setRenderType(int type) override;
    int getRenderType() override;
    KXVolume getVolume(KX_DEVICE_TYPE type) override;
    int setVolume(KX_DEVICE_TYPE type, const KXVolume& vol) override;
    int setLocalVideoWindow(void* id) override;
    int setRemoteContentWindow(void* id) override;
    int setLocalContentWindow(void* id, int mode) override;
    KXContentSourceList* getContentSourceList() override;
    int releaseContentSourceList(KXContentSourceList* list) override;
    int registerContentSourceThumbnailContainer(const KXContentSourceInfo& info, void* contain_window, int x,
                                                int y, int maxWidth, int maxHeight,
                                                KXThumbnail& thumbnail) override;
    int unregisterContentSourceThumbnailContainer(KXThumbnail& thumbnail) override;
    int getContentSourceBitmap(const KXContentSourceInfo& info, int bitmapType, int maxWidth, int maxHeight,
                               KXBitmap& bitmap) override;
    int releaseContentSourceBitmap(KXBitmap& bitmap) override;
    int setLocalContentSource(const KXContentSourceInfo& info) override;
    int repaintVideo() override;
    int downloadUserImage(const char* path) override;
    int uploadUserImage(const char* path) override;
    int validatePassword(const char* password) override;
    KXPasswordPolicy getPasswordPolicy() override;
    int changeLoginPassword(const char* oldPassword, const char* newPassword) override;
    int updatePassword(const char* password) override;
    int changeDisplayName(const char* name) override;
    int getUserInfo(KXUserInfo& info) override;
    std::string getDisplayName() override;
    int enablePreview(bool enable) override;
    bool cameraEnabled() override;
    int enableCamera(bool enable) override;
    bool micEnabled() override;
    int enableMic(bool enable) override;
    int requestRemoteUnmute(bool enable) override;
    int enableHighFPS(bool enable) override;
    int enableHD(bool enable) override;
    bool HDEnabled() override;
    int getConferenceInfo(KXConferenceInfo& info) override;
    int enableNoiseSuppression(int level) override;
    int setVideoFrameFormat(int stream, int remote, int value1, int value2, int value3, int pix_fmt) override;
    int releaseFrame(KXFrame& frame) override;
    int setVideoActive(int active) override;
    int videoActive() override;
    int setSubtitle(const KXSubtitle& subtitle) override;
    int setEnhanceBrightness(int level) override;
    int getEnhanceBrightness() override;
    int setBeautifyFace(int level) override;
    int getBeautifyFace() override;
    int loadAIModule(const char* module_path) override;
    int enableVirtualBackground(const char* imagePath) override;
    int sendContent() override;
    int sendWhiteBoardWithMode(int mode) override;
    int sendWhiteBoard() override;
    int stopContent() override;
    int enableContentAudio(bool enable) override;
    bool contentAudioEnabled() override;
    int enableContentHighFPS(bool enable) override;
    int pauseContent() override;
    int resumeContent() override;
    int enableHardwareDecoding(int kind, int codec, int level) override;
    int enableHardwareEncoding(int kind, int codec, int level) override;
    int uploadFeedbackfile(std::vector<std::string> files, std::string contact, std::string description) override;
    int uploadFeedbackFilesWithVersion(std::vector<std::string> files, std::string contact,
                                       std::string description, std::string address,
                                       std::string version) override;
    int enableCDRReport(const char* address) override;
    KXDiag getDiag() override;
    std::string getDiagString() override;
    int nettoolInit(const char* host_ip, int port) override;
    int nettoolTestStart() override;
    std::string nettoolGetReport() override;
    int nettoolunInit() override;
    int nettoolSetUdpBandwidth(unsigned bw_k) override;

    // --- IKXEngine ---
    int registerEventHandler(IKXEventHandler* handler) override;
    int unregisterEventHandler(IKXEventHandler* handler) override;
    std::string getVerificationCode(const char* location_server, unsigned port, const char* phone_number) override;
    int getTwoFactorAuthCode(const char* verification_type, int index) override;
    int getTwoFactorGraphicAuthCode(const char* verification_type, char* buffer, unsigned size) override;
    int loginWithLocation(const char* location_server, unsigned port, const char* username,
                          const char* password) override;
    int loginWithPhoneNumber(const char* location_server, unsigned port, const char* phone_number,
                             const char* verification_code, const char* authcode_requestId) override;
    int loginWithDomain(const char* location_server, unsigned port, const char* username, const char* domain,
                        const char* password) override;
    int loginWithThirdParty(const char* location_server, unsigned port, const char* thirdPartyName,
                            const char* appId, const char* authorizationCode) override;
    int loginWithTwoFactorAuthCode(const char* authorization_code, const char* verification_type,
                                   int index) override;
    int logout() override;
    int setMaxRecvVideo(unsigned num) override;
    int setLayoutCapacity(int mode, const int* layouts, unsigned size) override;
    int joinConference(const char* conference_name, int name_type, const char* display_name,
                       const char* password, int type) override;
    int joinConferenceWithLocation(const char* location_server, unsigned port, const char* conference_name,
                                   int name_type, const char* display_name, const char* password) override;
    int launchConference(const char* conference_name, int name_type, const char* display_name,
                         const char* universal_id, const char* text, int type,
                         const char* conference_title) override;
    int terminateConference() override;
    int leaveConference() override;
    int declineIncommingCall(const char* text) override;
    int setLayout(const KXLayoutRequest& request) override;
    int setInConfDisplayName(const char* name, unsigned length) override;
    int setPageSetting(const KXPageSetting& setting) override;
    int getPageInfo(KXPageInfo& info) override;
    int setPage(int pageNumber) override;
    int setRemoteVideoWindow(void** windows, unsigned size) override;
    bool isConferenceHoster() override;
    const KXConfChatOptions& getInConfChatOptions() override;
    int setInConfChatOptions(int range) override;
    int attendanceCheckIn(std::string attendanceId) override;
    int thirdPartyAccountRelevance(const char* thirdPartyName, const char* appId,
                                   const char* authorizationCode) override;
    bool isThirdPartyAccountRelevanced(const char* thirdPartyName) override;
    bool isThirdPartySupported(const char* server, const char* thirdPartyName) override;
    std::string getThirdPartyAuthorizationUrl(const char* server, unsigned port,
                                              const char* thirdPartyName) override;

private:
    friend struct SimSettingsAccess;
    enum class Login { Out, In, Anonymous };

    struct Site {
        std::string name;
        int64_t deviceId = 0;
    };

    struct Call {
        bool active = false;
        bool connected = false;
        bool p2p = false;
        bool host = false;
        bool audioOnly = false;
        bool whiteboard = false;  // the conference offers the whiteboard
        uint64_t gen = 0;
        std::string number;
        std::string name;
        std::string description;
        std::vector<Site> sites;
        int layoutMode = 0;
        int page = 1;
        SimLayoutModel layout;
        uint64_t rotationGen = 0;
    };

    struct Incoming {
        bool active = false;
        bool p2p = false;
        std::string number;
        std::string password;
        std::string peer;
        int sites = 1;
    };

    struct PendingTwoFactor {
        bool active = false;
        std::string username;
        std::string server;
    };

    // A frame buffer and what it last held: frame `frame` of the picture
    // numbered `picture` (0: nothing yet).
    struct PoolBuffer {
        std::unique_ptr<uint8_t[]> mem;
        uint64_t picture = 0;
        uint64_t frame = 0;
    };

    struct FrameSource {
        std::unique_ptr<PatternBase> base;
        uint64_t picture = 0;  // numbers `base`; a new base gets a new number
        std::string label;
        std::vector<PoolBuffer> free;
        int out = 0;
        uint64_t frameNo = 0;
        bool starved = false;
    };

    struct OutBuffer {
        PoolBuffer buffer;
        int64_t key = 0;
        size_t bytes = 0;
    };

    using Event = std::function<void(IKXEventHandler*)>;

    // Result code forced on `op` by the world file or the test API, else 0.
    int forced(const char* op);
    // A plain setting: forced result and initialisation checked, the value
    // validated, then stored under the engine lock.
    template <typename Field, typename Value>
    int storeSetting(const char* op, Field& field, Value value, bool valid = true);
    // Runs `fn` with the handler on the queue thread after `delayMs`.
    void post(int delayMs, Event fn);
    void dispatch(const Event& fn);
    int latency() const { return m_world.latencyMs; }
    // A content indication, as the handler hears of it after `delayMs`.
    void postContent(int delayMs, const KXContentInfo& info);
    // Another site's content starting or ending, as the handler hears of it.
    void postRemoteContent(bool enabled, int delayMs);
    bool onEngineThread() const;

    // Sign-in (m_mutex held)
    void loginFails(int type, const char* action, int code, std::vector<std::string> args, int delay);
    void loginSucceeds(const Account& account, const std::string& server, int delay);
    KXUserInfo makeUser(const Account& account, const std::string& server);
    // Reports the local site under its new name while in a call (under m_mutex).
    void reportLocalNameLocked(const std::string& name);
    int checkWrongPassword(const Account& account, const char* action, int wrongCode);
    // Sign-in steps run on the event queue with the engine lock held.
    bool serverAnswersSignIn(const char* action, const std::string& server);
    void signInWithPassword(const char* action, const std::string& server, const Account* account,
                            const std::string& pwd, int encodeMode, int wrongCode);

    // Calls (m_mutex held)
    int startCall(const std::string& number, const std::string& password, bool p2p, const std::string& display);
    void connectStep(uint64_t gen, std::string password);
    void connectConference(const Meeting& meeting, bool host);
    void failCall(int type, int code, const std::string& msg, int delay);
    void endCall(const KXError& err, int delay);
    KXLayoutIndication layoutLocked() const;
    // Layout model glue (sim_layout_engine.cpp).
    void postLayoutAndPagesLocked(int delayMs);
    int injectLayout(const std::string& event, const Args& args, int delayMs);
    void rotateSpeaker(uint64_t callGen, uint64_t rotationGen, int periodMs);
    std::vector<void*> m_remoteWindows;
    void* m_localWindow = nullptr;
    void* m_remoteContentWindow = nullptr;  // received content (frame key 601)
    std::vector<PaintTarget> paintTargets();
    void startPainting();
    void repaintSoon();  // the native windows at once, not at the next tick
    KXConferenceInfo conferenceInfoLocked() const;
    // In-call indications (sim_incall.cpp).
    struct InCallState {
        std::map<std::string, std::string> infoOverrides;
        int encrypted = -1;  // -1: as the world says
    };
    void applyInCallInfo(KXConferenceInfo& ci) const;
    bool inCallEncrypted() const;
    void startInCall();
    int injectInCall(const std::string& event, const Args& args);
    int requireCall() const;

    int feedbackUpload(const char* op, std::vector<std::string> files, std::string contact,
                       std::string description, std::string address, std::string version);

    // Media thread
    // Tells a sleeping media thread to look again at what it has to deliver.
    void wakeMedia();
    void mediaLoop();
    void deliverFrames();
    void stopMedia();
    void releaseAllFrameBuffers();

    // Devices
    void initDevices();
    std::vector<KXDevice>* devicesOf(int type);

    std::recursive_mutex m_mutex;  // engine state; never held while a handler runs
    EventQueue m_queue;
    std::shared_mutex m_handlerLock;  // shared while a handler runs
    std::atomic<IKXEventHandler*> m_handler{nullptr};
    std::atomic<bool> m_released{false};

    bool m_initialized = false;
    std::string m_configPath;
    std::string m_configFile;     // the configuration file read or written by initialize
    bool m_ownConfigFile = false; // written by the engine: stored settings go back into it
    World m_world;
    std::string m_rootCa;  // setRootCA: authorities the engine's own HTTPS trusts
    std::string m_logPath;
    bool m_secure = false;
    InCallState m_inCall;

    // Sign-in state
    Login m_login = Login::Out;
    KXUserInfo m_user;
    std::string m_account;       // lower-case user name while signed in
    std::string m_password;      // current password of the signed-in account
    std::string m_server;
    bool m_lastServerUnreachable = false;
    PendingTwoFactor m_twoFactor;
    std::map<std::string, int> m_failures;
    std::map<std::string, std::chrono::steady_clock::time_point> m_lockedUntil;
    std::map<std::string, std::chrono::steady_clock::time_point> m_smsSent;
    std::map<std::string, std::string> m_smsRequests;  // request id -> phone
    std::set<std::string> m_linkedParties;
    uint64_t m_tokenCounter = 0;

    // Call state
    Call m_call;
    uint64_t m_callGen = 0;
    Incoming m_incoming;
    int64_t m_nextSiteId = kFirstSiteDeviceId;
    int m_nextMeeting = 8000001;
    KXConfChatOptions m_chatOptions;
    bool m_remoteContent = false;
    std::string m_remoteContentSender;
    uint64_t m_remoteContentDevice = 0;
    int m_remoteContentType = 2;  // 3: a whiteboard the others receive as a whiteboard
    int m_remoteContentMode = 0;

    // Local media
    std::vector<KXDevice> m_devices[3];
    unsigned m_currentDevice[3] = {0, 0, 0};
    KXVolume m_volumes[3];
    unsigned m_nextDeviceId = 100;
    bool m_micMeter = false;
    std::atomic<float> m_micLevel{0.0f};
    bool m_micEnabled = true;
    bool m_cameraEnabled = true;
    bool m_preview = false;
    bool m_hd = false;
    bool m_highFps = false;
    unsigned m_bandwidth = 1024;
    int m_renderType = 0;
    int m_videoActive = 3;
    int m_noiseLevel = 2;
    int m_brightness = 0;
    int m_beautify = 0;
    bool m_aiModule = false;
    std::string m_virtualBackground;
    std::string m_audioFile;
    bool m_audioPlaying = false;
    uint64_t m_audioGen = 0;
    std::map<std::pair<int, int>, int> m_hwDecode;
    std::map<std::pair<int, int>, int> m_hwEncode;
    std::map<std::pair<int, int>, int> m_frameFormat;  // (stream, remote) -> pixel format

    // Content
    std::set<KXContentSourceList*> m_sourceLists;
    std::set<void*> m_bitmaps;
    std::map<uintptr_t, std::string> m_thumbnails;
    uintptr_t m_nextThumbnail = 1;
    bool m_hasLocalSource = false;
    KXContentSourceInfo m_localSource;
    uint64_t m_pictureCount = 0;
    uint32_t m_pictureChecksum = 0;
    bool m_sending = false;
    bool m_paused = false;
    int m_sendingType = 2;
    int m_sendingMode = 0;  // content mode a whiteboard is sent with
    bool m_whiteboard = false;
    int m_whiteboardMode = 0;
    bool m_contentAudio = false;
    bool m_contentHighFps = false;
    // Content shown to and received from the other sites (sim_sharecontent.cpp).
    ShareContentState m_shareContent;
    void keepSharedPicture(const KXContentSourceInfo& info);
    void exchangeSharedContent();

    // Network tool
    bool m_nettoolInit = false;
    bool m_nettoolStarted = false;
    std::string m_nettoolHost;
    int m_nettoolPort = 0;
    unsigned m_nettoolBandwidth = 0;
    std::chrono::steady_clock::time_point m_nettoolStart;
    std::string m_cdrAddress;

    // Frames
    std::mutex m_frameMutex;
    std::map<int64_t, FrameSource> m_sources;
    uint64_t m_pictureSerial = 0;  // under m_frameMutex
    std::unordered_map<uint8_t*, OutBuffer> m_outBuffers;
    std::thread m_media;
    std::mutex m_mediaMutex;
    std::condition_variable m_mediaCond;
    // Counts the changes that may give the media thread work (a call, the
    // preview, the meter, a frame format); guarded by m_mediaMutex.
    uint64_t m_mediaWake = 0;
    bool m_mediaStop = false;
    std::thread::id m_mediaThreadId;
    // Follows a shared desktop window (sim_share); these threads read the
    // engine's state and are destroyed before the rest (last members first).
    kxsim::ShareWatch m_shareWatch;
    kxsim::ThumbnailPainter m_thumbPainter;
    // Last member: its thread reads the engine's state and must stop first.
    std::unique_ptr<SimNativePainter> m_painter;
};

// Frames delivered by every engine of the process.
extern std::atomic<long long> g_deliveredFrames;

template <typename Field, typename Value>
int SimEngine::storeSetting(const char* op, Field& field, Value value, bool valid)
{
    KX_CHECK_FORCED(op);
    KX_CHECK_INIT();
    if (!valid)
        return KX_ERR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    field = value;
    return KX_OK;
}

}  // namespace kxsim
