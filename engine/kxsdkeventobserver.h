#pragma once

#include <QObject>
#include <QString>

#include <string>

#include "engine/kxframerelay.h"
#include "engine/kxmetatypes.h"
#include "engine/kxsdkevents.h"

// Lets the observer's meta-object answer casts to the engine's handler interface.
Q_DECLARE_INTERFACE(kx::engine::IKXEventHandler, "kx::engine::IKXEventHandler")

namespace kx_app {
namespace models {

// The program's receiver of the video engine's callbacks. Each handler runs on an
// engine thread, logs the event, and emits a signal carrying copies of the
// engine's data, so the queued delivery to the GUI thread never refers to memory
// the engine reuses once the handler returns.
//
// Delivered frames take a different road (see CKXFrameRelay): they are parked per
// key and emitted from the GUI thread, so a stalled GUI thread never holds more
// than the newest frame of each source.
class CKXSdkEventObserver : public QObject, public kx::engine::IKXEventHandler
{
    Q_OBJECT
    Q_INTERFACES(kx::engine::IKXEventHandler)

public:
    CKXSdkEventObserver();
    ~CKXSdkEventObserver() override;

    // Who gives delivered frames back to the engine (frames dropped on arrival,
    // replaced by a newer one, or still parked at call end or shutdown).
    void setFrameReleaser(CKXFrameRelay::Releaser releaser);
    // Gives every parked frame back to the engine; returns how many.
    int flushFrames();
    CKXFrameRelay::Stats frameStats() const;
    void resetFrameStats();
    // While eventDeliverFrame is being emitted: when the engine handed that frame
    // over (steady clock, ns); 0 otherwise. Lets a receiver measure the hand-over.
    qint64 deliveringFrameArrivalNs() const { return m_deliveringArrivalNs; }

    // IKXEventCallBack
    void onError(kx::engine::KXError &err) override;
    void onWarn(kx::engine::KXWarn &warn) override;
    void onLoginSucceed(kx::engine::KXUserInfo &user) override;
    void onDownloadUserImageComplete(const char *szPath) override;
    void onUploadUserImageComplete(const char *szPath) override;
    void onNetworkState(bool reachable) override;
    void onNetworkQuality(float quality_rating) override;
    void onCallConnected(kx::engine::KXCallInfo &info) override;
    void onCallPeerConnected(kx::engine::KXCallInfo &info) override;
    void onCallEnd(kx::engine::KXCallInfo &info) override;
    void onContent(kx::engine::KXContentInfo &info) override;
    void onMuteSpeakingDetected() override;
    void onDeliverFrame(kx::engine::KXFrame &frame) override;
    void onMicMutedShow(int mic_muted) override;
    void onWaitQueue(int queue_size) override;
    void onUploadFeedback(int number) override;
    void onContentSourceStatusChange(kx::engine::KXContentSourceStatus &status) override;
    void onVoteInvitation(kx::engine::KXVoteInfo &info) override;
    void onVolume(kx::engine::_KX_DEVICE_TYPE type, kx::engine::KXVolume &vol) override;
    void onDeviceAdded(kx::engine::KXDevice &device) override;
    void onDeviceRemoved(kx::engine::KXDevice &device) override;
    void onCurrentDeviceChanged(kx::engine::KXDevice &device) override;
    void onVideoMutedShow(int video_muted) override;
    void onConferenceInfo(kx::engine::KXConferenceInfo &confInfo) override;
    void onWhiteListConfig(kx::engine::KXWhiteListConfig &config) override;
    void onHosterInfo(kx::engine::KXHosterInfo &info) override;
    void onCommonInfo(kx::engine::KXCommonInfo &info) override;

    // IKXEventHandler
    void onRegister(bool registered) override;
    void onWhiteBoardIndication(kx::engine::KXWhiteBoardInfo &info) override;
    void onLayoutIndication(kx::engine::KXLayoutIndication &layout) override;
    void onLayoutSiteIndication(kx::engine::KXSite &site) override;
    void onLayoutSpeakerIndication(kx::engine::KXLayoutSpeakerIndication &speaker) override;
    void onJoinConferenceIndication(kx::engine::KXCallInfo &info) override;
    void onConferenceEndIndication(int seconds) override;
    void onRecordingIndication(kx::engine::KXRecordingInfo &state) override;
    void onMessageOverlay(kx::engine::KXMessageOverlay &msg) override;
    void onParticipant(int number) override;
    void onParticipantHold(int number) override;
    void onPeerImageUrl(const char *imageUrl) override;
    void onNotifyChatInfo(kx::engine::KXChatGroupInfo &chatInfo) override;
    void onPageInfo(kx::engine::KXPageInfo &info) override;
    void onPeopleWatermarkOptions(kx::engine::KXWatermarkOptions &options) override;
    void onInConfChatOptions(kx::engine::KXConfChatOptions &options) override;
    void onAttendenceCheckIn(const char *attendance_check_id) override;
    void onTransferConference(const char *conference_number) override;
    void onTransferInfo(kx::engine::KXTransferInfo &transfer_info) override;

signals:
    // One signal per engine event, as listed in engine/kxsdkevents.h.
    KX_SDK_EVENTS(KX_SDK_DECLARE_SIGNAL)

private:
    friend class CKXSdkManager;

    std::string callInfoToString(kx::engine::KXCallInfo &info);
    void outputLog4User(kx::engine::KXUserInfo &user);
    // GUI thread: emits the frames parked since the last run.
    void deliverParkedFrames();

    CKXFrameRelay m_frameRelay;
    qint64 m_deliveringArrivalNs = 0;  // GUI thread only
};

} // namespace models
} // namespace kx_app
