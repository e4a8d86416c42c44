// Operations of the video engine `kxsdk` and the two factory functions.
//
// Operations that change something return the engine's result code (0 on
// success); getters return the value. Every operation may be called from any
// thread. Asynchronous outcomes arrive through the registered IKXEventHandler.
#pragma once

#include <string>
#include <vector>

#include "engine/kxsdk/kxcallback.h"
#include "engine/kxsdk/kxrecords.h"

#if defined(_WIN32)
#  if defined(KXSDK_BUILDING)
#    define KXSDK_API __declspec(dllexport)
#  else
#    define KXSDK_API __declspec(dllimport)
#  endif
#else
#  define KXSDK_API __attribute__((visibility("default")))
#endif

namespace kx {
namespace engine {

// Result codes of the engine (error type 0) that callers may meet directly.
enum KXResult : int {
    KX_OK = 0,
    KX_ERR_FAILED = 1,
    KX_ERR_NOT_INITIALIZED = 2,
    KX_ERR_NOT_IN_CALL = 4,
    KX_ERR_INVALID_PARAMETER = 5,
    KX_ERR_SERVER_UNREACHABLE = 8,
    KX_ERR_NOT_LOGGED_IN = 13,
    KX_ERR_RELOGIN_NEEDED = 18,
};

// Final values of onUploadFeedback besides progress (0-99) and 100 (uploaded):
// any negative value is a failed upload; this one says the engine knows no
// feedback service, so the archive was not sent anywhere.
constexpr int KX_FEEDBACK_NO_SERVICE = -2;

using KXContentSourceList = std::vector<KXContentSourceInfo*>;

class IKXCommon {
public:
    virtual ~IKXCommon() = default;

    // Set-up
    virtual int setLog(int level, const char* log_path, const char* log_file_name,
                       unsigned max_file_size) = 0;
    virtual int enableLog(bool enable) = 0;
    virtual int initialize(const char* config_path, const char* config_file_name) = 0;
    virtual int setRootCA(const char* root_ca_path) = 0;
    virtual int setUserImage(const char* background_file_path, const char* user_image_path) = 0;
    virtual int setCustomizedImage(const char* image_path, int type) = 0;
    virtual int enableWhiteBoard(bool enable) = 0;
    virtual int enableWhiteBoardMode(int mode) = 0;
    virtual int setUserAgent(const char* company, const char* version) = 0;
    virtual int release() = 0;
    virtual int enableSecure(bool enable) = 0;

    // Text ciphers. type 1: AES-128 with a 16-character key and IV;
    // type 2: an 8-character key, no IV.
    virtual std::string encryptPassword(int type, const char* text, const char* key) = 0;
    // Fills `output` with the form of `password` the sign-in operations expect
    // (mode 0 account password, mode 1 AES form) and returns output.c_str();
    // an empty text when it cannot encode.
    virtual const char* encodePassword(std::string& output, int mode, const char* password) = 0;
    virtual std::string descryptPassword(int type, const char* text, const char* key,
                                         const char* iv) = 0;

    // Call rate, statistics, servers
    virtual int setBandwidth(unsigned rate) = 0;
    virtual int getBandwidth() = 0;
    virtual int getStats(KXStats& stats) = 0;
    virtual std::vector<KXServerInfo> getServerList(const char* location_server, unsigned port,
                                                    int type) = 0;

    // Devices and sound
    virtual std::vector<KXDevice> getDevices(KX_DEVICE_TYPE type) = 0;
    virtual KXDevice getDevice(KX_DEVICE_TYPE type) = 0;
    virtual int setDevice(KX_DEVICE_TYPE type, unsigned id) = 0;
    virtual int enableMicMeter(bool enable) = 0;
    virtual int setAudioFile(const char* path) = 0;
    virtual float getMicVolume() = 0;
    virtual int startAudioPlay(int mode) = 0;
    virtual int stopAudioPlay() = 0;
    virtual bool isAudioPlaying() = 0;
    virtual int setRenderType(int type) = 0;
    virtual int getRenderType() = 0;
    virtual KXVolume getVolume(KX_DEVICE_TYPE type) = 0;
    virtual int setVolume(KX_DEVICE_TYPE type, const KXVolume& vol) = 0;

    // Windows
    virtual int setLocalVideoWindow(void* id) = 0;
    virtual int setRemoteContentWindow(void* id) = 0;
    virtual int setLocalContentWindow(void* id, int mode) = 0;

    // Content sources. The list stays the engine's until releaseContentSourceList.
    virtual KXContentSourceList* getContentSourceList() = 0;
    virtual int releaseContentSourceList(KXContentSourceList* list) = 0;
    virtual int registerContentSourceThumbnailContainer(const KXContentSourceInfo& info,
                                                        void* contain_window, int x, int y,
                                                        int maxWidth, int maxHeight,
                                                        KXThumbnail& thumbnail) = 0;
    virtual int unregisterContentSourceThumbnailContainer(KXThumbnail& thumbnail) = 0;
    virtual int getContentSourceBitmap(const KXContentSourceInfo& info, int bitmapType,
                                       int maxWidth, int maxHeight, KXBitmap& bitmap) = 0;
    virtual int releaseContentSourceBitmap(KXBitmap& bitmap) = 0;
    virtual int setLocalContentSource(const KXContentSourceInfo& info) = 0;
    virtual int repaintVideo() = 0;

    // Account
    virtual int downloadUserImage(const char* path) = 0;
    virtual int uploadUserImage(const char* path) = 0;
    virtual int validatePassword(const char* password) = 0;
    virtual KXPasswordPolicy getPasswordPolicy() = 0;
    // Both texts as encodePassword produced them.
    virtual int changeLoginPassword(const char* oldPassword, const char* newPassword) = 0;
    // Keeps the encoded text as the current password of the signed-in account.
    virtual int updatePassword(const char* password) = 0;
    virtual int changeDisplayName(const char* name) = 0;
    virtual int getUserInfo(KXUserInfo& info) = 0;
    virtual std::string getDisplayName() = 0;

    // Local media
    virtual int enablePreview(bool enable) = 0;
    virtual bool cameraEnabled() = 0;
    virtual int enableCamera(bool enable) = 0;
    virtual bool micEnabled() = 0;
    virtual int enableMic(bool enable) = 0;
    virtual int requestRemoteUnmute(bool enable) = 0;
    virtual int enableHighFPS(bool enable) = 0;
    virtual int enableHD(bool enable) = 0;
    virtual bool HDEnabled() = 0;
    virtual int getConferenceInfo(KXConferenceInfo& info) = 0;
    // level 0 off, 2 on
    virtual int enableNoiseSuppression(int level) = 0;

    // Frames: stream (_KX_STREAM_TYPE), remote (1) or local (0), three engine
    // values (the program passes 1, 1, 1), pixel format (_KX_PIX_FMT).
    virtual int setVideoFrameFormat(int stream, int remote, int value1, int value2, int value3,
                                    int pix_fmt) = 0;
    // Hands a delivered frame's buffer back to the engine.
    virtual int releaseFrame(KXFrame& frame) = 0;

    virtual int setVideoActive(int active) = 0;
    virtual int videoActive() = 0;
    virtual int setSubtitle(const KXSubtitle& subtitle) = 0;
    virtual int setEnhanceBrightness(int level) = 0;
    virtual int getEnhanceBrightness() = 0;
    virtual int setBeautifyFace(int level) = 0;
    virtual int getBeautifyFace() = 0;
    virtual int loadAIModule(const char* module_path) = 0;
    // 0 when the engine accepted the picture.
    virtual int enableVirtualBackground(const char* imagePath) = 0;

    // Content sending and whiteboard
    virtual int sendContent() = 0;
    virtual int sendWhiteBoardWithMode(int mode) = 0;
    virtual int sendWhiteBoard() = 0;
    virtual int stopContent() = 0;
    virtual int enableContentAudio(bool enable) = 0;
    virtual bool contentAudioEnabled() = 0;
    virtual int enableContentHighFPS(bool enable) = 0;
    virtual int pauseContent() = 0;
    virtual int resumeContent() = 0;

    // Hardware coding: (stream kind, codec kind, level) with level 2 on, 1 off.
    virtual int enableHardwareDecoding(int kind, int codec, int level) = 0;
    virtual int enableHardwareEncoding(int kind, int codec, int level) = 0;

    // Feedback, call records, diagnosis, network test
    virtual int uploadFeedbackfile(std::vector<std::string> files, std::string contact,
                                   std::string description) = 0;
    virtual int uploadFeedbackFilesWithVersion(std::vector<std::string> files,
                                               std::string contact, std::string description,
                                               std::string address, std::string version) = 0;
    virtual int enableCDRReport(const char* address) = 0;
    virtual KXDiag getDiag() = 0;
    virtual std::string getDiagString() = 0;
    virtual int nettoolInit(const char* host_ip, int port) = 0;
    virtual int nettoolTestStart() = 0;
    virtual std::string nettoolGetReport() = 0;
    virtual int nettoolunInit() = 0;
    virtual int nettoolSetUdpBandwidth(unsigned bw_k) = 0;
};

class IKXEngine : public IKXCommon {
public:
    // The engine keeps the pointer until unregisterEventHandler.
    virtual int registerEventHandler(IKXEventHandler* handler) = 0;
    virtual int unregisterEventHandler(IKXEventHandler* handler) = 0;

    // Sign-in. Passwords reach these operations only as encodePassword made them.
    virtual std::string getVerificationCode(const char* location_server, unsigned port,
                                            const char* phone_number) = 0;
    virtual int getTwoFactorAuthCode(const char* verification_type, int index) = 0;
    // Writes the picture of the code as zero-terminated Base64 of at most `size` bytes.
    virtual int getTwoFactorGraphicAuthCode(const char* verification_type, char* buffer,
                                            unsigned size) = 0;
    virtual int loginWithLocation(const char* location_server, unsigned port,
                                  const char* username, const char* password) = 0;
    virtual int loginWithPhoneNumber(const char* location_server, unsigned port,
                                     const char* phone_number, const char* verification_code,
                                     const char* authcode_requestId) = 0;
    virtual int loginWithDomain(const char* location_server, unsigned port,
                                const char* username, const char* domain,
                                const char* password) = 0;
    virtual int loginWithThirdParty(const char* location_server, unsigned port,
                                    const char* thirdPartyName, const char* appId,
                                    const char* authorizationCode) = 0;
    virtual int loginWithTwoFactorAuthCode(const char* authorization_code,
                                           const char* verification_type, int index) = 0;
    virtual int logout() = 0;

    // Layout
    virtual int setMaxRecvVideo(unsigned num) = 0;
    virtual int setLayoutCapacity(int mode, const int* layouts, unsigned size) = 0;

    // Calls
    virtual int joinConference(const char* conference_name, int name_type,
                               const char* display_name, const char* password, int type) = 0;
    virtual int joinConferenceWithLocation(const char* location_server, unsigned port,
                                           const char* conference_name, int name_type,
                                           const char* display_name, const char* password) = 0;
    virtual int launchConference(const char* conference_name, int name_type,
                                 const char* display_name, const char* universal_id,
                                 const char* text, int type, const char* conference_title) = 0;
    virtual int terminateConference() = 0;
    virtual int leaveConference() = 0;
    virtual int declineIncommingCall(const char* text) = 0;

    virtual int setLayout(const KXLayoutRequest& request) = 0;
    // `name` is UTF-8 of `length` bytes.
    virtual int setInConfDisplayName(const char* name, unsigned length) = 0;
    virtual int setPageSetting(const KXPageSetting& setting) = 0;
    virtual int getPageInfo(KXPageInfo& info) = 0;
    virtual int setPage(int pageNumber) = 0;
    virtual int setRemoteVideoWindow(void** windows, unsigned size) = 0;
    virtual bool isConferenceHoster() = 0;
    // The engine's current record; copy it.
    virtual const KXConfChatOptions& getInConfChatOptions() = 0;
    virtual int setInConfChatOptions(int range) = 0;
    virtual int attendanceCheckIn(std::string attendanceId) = 0;

    // Third-party accounts
    virtual int thirdPartyAccountRelevance(const char* thirdPartyName, const char* appId,
                                           const char* authorizationCode) = 0;
    virtual bool isThirdPartyAccountRelevanced(const char* thirdPartyName) = 0;
    virtual bool isThirdPartySupported(const char* server, const char* thirdPartyName) = 0;
    virtual std::string getThirdPartyAuthorizationUrl(const char* server, unsigned port,
                                                      const char* thirdPartyName) = 0;
};

}  // namespace engine
}  // namespace kx

// A new engine; never null unless memory runs out. Free it with deleteKXEngine.
extern "C" KXSDK_API kx::engine::IKXEngine* createKXEngine();
extern "C" KXSDK_API void deleteKXEngine(kx::engine::IKXEngine* engine);
