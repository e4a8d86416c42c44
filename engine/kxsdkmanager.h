#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <string>
#include <vector>

#include "engine/kxmetatypes.h"
#include "engine/kxsdkevents.h"

namespace kx_app {
namespace models {

class CKXSdkManager;
class CKXSdkEventObserver;

// The process-wide adapter as callers see it: reads, compares and converts like a
// plain pointer. Calls made through -> while there is no live adapter (before
// initInstance, after releaseInstance) reach an engine-less stand-in that logs
// "m_pKXEngine is nullptr" and refuses, instead of dereferencing null.
class CKXSdkManagerRef
{
public:
    CKXSdkManagerRef() = default;
    CKXSdkManagerRef(const CKXSdkManagerRef &other) : m_p(other.m_p.load()) {}

    CKXSdkManager *operator->() const;
    CKXSdkManager &operator*() const;
    operator CKXSdkManager *() const { return m_p.load(); }

private:
    friend class CKXSdkManager;
    CKXSdkManagerRef &operator=(const CKXSdkManagerRef &) = delete;
    CKXSdkManagerRef &operator=(CKXSdkManager *p)
    {
        m_p.store(p);
        return *this;
    }
    // Read from the thread pool and the capture thread, written by the GUI thread.
    std::atomic<CKXSdkManager *> m_p{nullptr};
};

// The only part of the program that talks to the video engine. It creates the
// engine, registers the event observer with it, relays the observer's signals
// under the same names, and wraps each engine operation the program uses: every
// wrapper logs its call and its non-secret arguments, calls the engine, logs
// "Failed, rst:" with the code as a warning when the code is not 0, logs "done",
// and returns whether the engine accepted (or the value it read).
class CKXSdkManager : public QObject
{
    Q_OBJECT

public:
    static CKXSdkManagerRef m_pInstance;

    static void initInstance();
    static void releaseInstance();

    // --- set-up -----------------------------------------------------------
    void setLog(int level, const char *log_path, const char *log_file_name,
                unsigned max_file_size);
    void enableLog(bool enable);
    int initialize(const char *config_path, const char *config_file_name);
    bool setRootCA(const char *root_ca_path);
    bool setUserAgent(const char *company, const char *version);
    bool enableSecure(bool enable);

    // --- sign-in and sign-out --------------------------------------------
    bool loginWithLocation(const char *location_server, unsigned port, const char *username,
                           const char *password, bool bPasswordEncoded);
    bool loginWithDomain(const char *location_server, unsigned port, const char *username,
                         const char *domain, const char *password);
    bool loginWithPhoneNumber(const char *location_server, unsigned port,
                              const char *phone_number, const char *verification_code,
                              const char *authcode_requestId);
    bool loginWithThirdParty(const char *location_server, unsigned port,
                             const char *thirdPartyName, const char *appId,
                             const char *authorizationCode);
    bool loginWithTwoFactorAuthCode(const char *authorization_code,
                                    const char *verification_type, int index);
    std::string getVerificationCode(const char *location_server, unsigned port,
                                    const char *phone_number);
    bool getTwoFactorAuthCode(const char *verification_type, int index);
    bool getTwoFactorGraphicAuthCode(const char *verification_type, char *buffer,
                                     unsigned size);
    std::string getThirdPartyAuthorizationUrl(const char *server, unsigned port,
                                              const char *thirdPartyName);
    bool isThirdPartySupported(const char *server, const char *thirdPartyName);
    bool isThirdPartyAccountRelevanced(const char *thirdPartyName);
    bool thirdPartyAccountRelevance(const char *thirdPartyName, const char *appId,
                                    const char *authorizationCode);
    bool logout();

    // --- account and profile ---------------------------------------------
    bool getUserInfo(kx::engine::KXUserInfo &info);
    std::string getDisplayName();
    bool changeDisplayName(const QString &name);
    bool downloadUserImage(const char *path);
    bool uploadUserImage(const char *path);

    // --- passwords and text encryption -----------------------------------
    std::string encryptPassword(int type, const char *text, const char *key);
    std::string descryptPassword(int type, const char *text, const char *key, const char *iv);
    bool changePassword(const char *oldPassword, const char *newPassword);
    bool changePasswordAES(const char *oldPassword, const char *newPassword);
    bool updateLoginPassword(const char *password, bool bIsSso);
    int validatePassword(const char *password);
    kx::engine::KXPasswordPolicy getPasswordPolicy();

    // --- calls and conference control ------------------------------------
    bool joinConference(const char *conference_name, int name_type,
                        const QString &qstrDisplayName, const char *password, int type);
    bool joinConferenceWithLocation(const char *location_server, unsigned port,
                                    const char *conference_name, int name_type,
                                    const QString &qstrDisplayName, const char *password);
    bool launchConference(const char *conference_name, int name_type, const char *display_name,
                          const char *universal_id, const char *text, int type,
                          const char *conference_title);
    bool leaveConference();
    bool terminateConference();
    bool declineIncommingCall(const char *text);
    bool getConferenceInfo(kx::engine::KXConferenceInfo &info);
    bool isConferenceHoster();
    bool setInConfDisplayName(const QString &name);
    bool requestRemoteUnmute(bool enable);
    bool attendanceCheckIn(std::string attendanceId);
    kx::engine::KXConfChatOptions getInConfChatOptions();
    bool setInConfChatOptions(int range);
    bool setSubtitle(const kx::engine::KXSubtitle &subtitle);

    // --- devices and volumes ---------------------------------------------
    std::vector<kx::engine::KXDevice> getDevices(kx::engine::KX_DEVICE_TYPE type);
    kx::engine::KXDevice getDevice(kx::engine::KX_DEVICE_TYPE type);
    void setDevice(kx::engine::KX_DEVICE_TYPE type, unsigned id);
    kx::engine::KXVolume getVolume(kx::engine::KX_DEVICE_TYPE type);
    bool setVolume(kx::engine::KX_DEVICE_TYPE type, const kx::engine::KXVolume &vol);
    float getMicVolume();
    bool enableMicMeter(bool enable);

    // --- local microphone and camera -------------------------------------
    bool enableMic(bool enable);
    bool micEnabled();
    bool enableCamera(bool enable);
    bool cameraEnabled();
    bool enablePreview(bool enable);

    // --- video quality, call rate, hardware coding ------------------------
    bool enableHD(bool enable);
    bool HDEnabled();
    bool enableHighFPS(bool enable);
    bool setBandwidth(unsigned rate);
    int getBandwidth();
    bool enableHardDecoder(bool enable);
    bool enableHardEncoder(bool enable);
    bool setVideoActive(int active);
    int videoActive();

    // --- audio processing and picture enhancement -------------------------
    bool enableNoiseSuppression(bool enable);
    bool setBeautifyFace(int level);
    int getBeautifyFace();
    bool setEnhanceBrightness(int level);
    int getEnhanceBrightness();
    bool loadAIModule(const char *module_path);
    bool initVirtualBackground(const char *imagePath, const char *sinetModel,
                               const char *fdModel, const char *fdConfig);
    bool enableVirtualBackground(const char *imagePath);

    // --- sound playback ---------------------------------------------------
    bool setAudioFile(const QString &path);
    bool startAudioPlay(int mode);
    bool stopAudioPlay();
    bool isAudioPlaying();

    // --- video windows ----------------------------------------------------
    bool setLocalVideoWindow(void *id);
    bool setRemoteVideoWindow(void **windows, unsigned size);
    bool setRemoteContentWindow(void *id);
    bool setLocalContentWindow(void *id, int mode);
    bool repaintVideo();

    // --- rendering and frames ----------------------------------------------
    bool setRenderType(int type);
    int getRenderType();
    bool enableBGRA32VideoRender();
    bool enableYUV420PVideoRender();
    bool releaseFrame(kx::engine::KXFrame &frame);

    // --- layout and pages ---------------------------------------------------
    bool setLayout(const kx::engine::KXLayoutRequest &request);
    bool setLayoutCapacity(int mode, const int *layouts, unsigned size);
    bool setMaxRecvVideo(unsigned num);
    bool getPageInfo(kx::engine::KXPageInfo &info);
    bool setPage(int pageNumber);
    bool setPageSetting(const kx::engine::KXPageSetting &setting);

    // --- pictures shown by the engine ----------------------------------------
    bool setUserImage(const char *background_file_path, const char *user_image_path);
    bool setCustomizedImage(const char *image_path, int type);

    // --- content sources ------------------------------------------------------
    kx::engine::KXContentSourceList *getContentSourceList();
    void releaseContentSourceList(kx::engine::KXContentSourceList *list);
    bool getContentSourceBitmap(const kx::engine::KXContentSourceInfo &info, int bitmapType,
                                int maxWidth, int maxHeight, kx::engine::KXBitmap &bitmap);
    void releaseContentSourceBitmap(kx::engine::KXBitmap &bitmap);
    bool registerContentSourceThumbnailContainer(const kx::engine::KXContentSourceInfo &info,
                                                 void *contain_window, int x, int y,
                                                 int maxWidth, int maxHeight,
                                                 kx::engine::KXThumbnail &thumbnail);
    bool unregisterContentSourceThumbnailContainer(kx::engine::KXThumbnail &thumbnail);
    bool setLocalContentSource(const kx::engine::KXContentSourceInfo &info);

    // --- sending content -------------------------------------------------------
    bool sendContent();
    bool stopContent();
    bool pauseContent();
    bool resumeContent();
    bool enableContentAudio(bool enable);
    bool contentAudioEnabled();
    bool enableContentHighFPS(bool enable);

    // --- whiteboard --------------------------------------------------------------
    bool sendWhiteBoard(int mode);
    bool sendWhiteBoard();
    bool enableWhiteBoard(bool enable);
    bool enableWhiteBoardMode(int mode);

    // --- network test ------------------------------------------------------------
    std::vector<kx::engine::KXServerInfo> getServerList(const char *location_server,
                                                       unsigned port, int type);
    bool nettoolInit(const char *host_ip, int port);
    bool nettoolSetUdpBandwidth(unsigned bw_k);
    bool nettoolTestStart();
    std::string nettoolGetReport();
    bool nettoolunInit();

    // --- diagnosis and statistics --------------------------------------------------
    kx::engine::KXDiag getDiag();
    std::string getDiagString();
    bool getStats(kx::engine::KXStats &stats);

    // --- feedback and call records ---------------------------------------------------
    bool uploadFeedbackfile(const QString &path, const QString &contact,
                            const QString &description);
    bool uploadFeedbackFilesWithVersion(const QString &path, const QString &contact,
                                        const QString &description, const QString &address,
                                        const QString &version);
    void enableCDRReport(const QString &address);

    // Counters of the frame hand-over from the engine threads (diagnostics, bench).
    struct FrameRelayStats
    {
        quint64 delivered = 0;  // frames the engine delivered
        quint64 relayed = 0;    // frames emitted on the GUI thread
        quint64 superseded = 0; // dropped for a newer frame of the same source
        quint64 rejected = 0;   // dropped as unreadable (too small for size and format)
        quint64 flushed = 0;    // given back undelivered at call end or shutdown
        int parked = 0;         // waiting for the GUI thread now
        int peakParked = 0;     // most ever waiting at once
    };
    FrameRelayStats frameRelayStats() const;
    void resetFrameRelayStats();
    // Inside a slot of eventDeliverFrame: when the engine delivered that frame
    // (steady clock, ns), 0 elsewhere.
    qint64 deliveringFrameArrivalNs() const;
    // The receiver the engine calls; its signals are relayed here (tests emit on
    // it to check the relay).
    CKXSdkEventObserver *eventObserver() const { return m_pEventObserver; }

signals:
    // One signal per engine event, as listed in engine/kxsdkevents.h.
    KX_SDK_EVENTS(KX_SDK_DECLARE_SIGNAL)

private:
    friend class CKXSdkManagerRef;

    CKXSdkManager();
    struct StandIn {};
    explicit CKXSdkManager(StandIn);
    ~CKXSdkManager() override;

    static CKXSdkManager *standIn();
    static void registerMetaTypes();
    void initConnect();
    // Re-emits one observer signal under the same name here (queued from the
    // engine threads); the frame overload gives back frames nobody takes.
    template <typename... Args>
    void relayEvent(void (CKXSdkEventObserver::*from)(Args...),
                    void (CKXSdkManager::*to)(Args...));
    void relayEvent(void (CKXSdkEventObserver::*from)(kx::engine::KXFrame),
                    void (CKXSdkManager::*to)(kx::engine::KXFrame));

    kx::engine::IKXEngine *m_pKXEngine = nullptr;
    CKXSdkEventObserver *m_pEventObserver = nullptr;
};

} // namespace models
} // namespace kx_app
