// Handler interfaces through which the video engine reports events.
//
// Every handler has an empty body, so a receiver overrides only what it needs.
// Records arrive by reference to engine-owned storage that is valid only for
// the duration of the call; a receiver that keeps anything copies it. The
// engine calls the handlers on threads of its own.
#pragma once

#include <string>

#include "engine/kxsdk/kxrecords.h"

namespace kx {
namespace engine {

// Handlers run on engine threads, so an override that touches another thread's state must lock or
// queue, and a slow one holds up the engine thread that called it. The record references are
// non-const: an override can alter the engine's record in place, so changes meant for the receiver
// alone belong on a copy.
class IKXEventCallBack {
public:
    IKXEventCallBack() = default;
    IKXEventCallBack(const IKXEventCallBack&) = default;
    IKXEventCallBack& operator=(const IKXEventCallBack&) = default;
    // With a copy constructor declared and no move constructor, move construction falls back to
    // copying; the class has no data members, so nothing is lost.
    IKXEventCallBack& operator=(IKXEventCallBack&&) = default;
    // A receiver may be destroyed through this interface.
    virtual ~IKXEventCallBack() = default;

    virtual void onError(KXError& err) {}
    virtual void onWarn(KXWarn& warn) {}
    virtual void onLoginSucceed(KXUserInfo& user) {}
    virtual void onRegisterState(_KX_CALL_TYPE type, _KX_REGISTER_STATE state) {}
    virtual void onCallState(KXCallInfo& info) {}
    // The text comes as a bare pointer, so a receiver that queues it must copy the characters, not
    // the pointer.
    virtual void onDownloadUserImageComplete(const char* path) {}
    virtual void onUploadUserImageComplete(const char* path) {}
    virtual void onNetworkState(bool reachable) {}
    virtual void onNetworkQuality(float quality_rating) {}
    virtual void onCallLogUpdated(KXCallLog& log) {}
    virtual void onCallConnected(KXCallInfo& info) {}
    virtual void onConferenceRoleChanged(_KX_CONFERENCE_ROLE role) {}
    virtual void onCallPeerConnected(KXCallInfo& info) {}
    virtual void onCallEnd(KXCallInfo& info) {}
    virtual void onContent(KXContentInfo& info) {}
    // An override has to repeat this spelling exactly; marking it override turns a mismatch into a
    // compile error instead of a handler that is not called.
    virtual void onConntentSourceUpdated(KXContentSourceInfo& info) {}
    virtual void onContentEncodeUpdated(KXContentEncodeInfo& info) {}
    virtual void onContentRequestKeyFrame() {}
    virtual void onMuteSpeakingDetected() {}
    virtual void onPairContentState(_KX_PAIR_CONTENT_STATE state) {}
    virtual void onMicMuted(int a, int b, int c) {}
    // Only bytes and their count arrive, with no size or pixel format as in the KXFrame of
    // onDeliverFrame.
    virtual void onVideoPreviewFrame(const unsigned char* data, int len) {}
    virtual void onContentPreviewFrame(const unsigned char* data, int len) {}
    // The frame's buffer stays lent after the call until releaseFrame gets it back. This empty
    // body gives nothing back, so a receiver of frames must override it, and one that keeps a
    // frame copies the record, as CKXFrameRelay::offer does.
    virtual void onDeliverFrame(KXFrame& frame) {}
    virtual void onAudioData(int kind, const unsigned char* data, int len) {}
    virtual void onMicMutedShow(int mic_muted) {}
    virtual void onWaitQueue(int queue_size) {}
    virtual void onVidInputStateChanged(int a, int b, int c, int d, int e) {}
    // 0 to 99 is progress, 100 means uploaded and a negative value failed; KX_FEEDBACK_NO_SERVICE
    // (-2) is one of the negatives, so test for it first.
    virtual void onUploadFeedback(int number) {}
    virtual void onContentSourceStatusChange(KXContentSourceStatus& status) {}
    virtual void onVoteInvitation(KXVoteInfo& vote) {}
    virtual void onVolume(_KX_DEVICE_TYPE type, KXVolume& vol) {}
    virtual void onDeviceAdded(KXDevice& device) {}
    virtual void onDeviceRemoved(KXDevice& device) {}
    virtual void onCurrentDeviceChanged(KXDevice& device) {}
    virtual void onVideoMutedShow(int video_muted) {}
    virtual void onFaceInfo(std::string a, std::string b) {}
    virtual void onFirstLocalVideoFrame(KXVideoSize size) {}
    virtual void onFirstRemoteVideoFrame(std::string id, KXVideoSize size) {}
    virtual void onFirstLocalContentFrame(KXVideoSize size) {}
    virtual void onFirstRemoteContentFrame(KXVideoSize size) {}
    virtual void onConferenceInfo(KXConferenceInfo& info) {}
    virtual void onWhiteListConfig(KXWhiteListConfig& config) {}
    virtual void onHosterInfo(KXHosterInfo& info) {}
    virtual void onCommonInfo(KXCommonInfo& info) {}
    virtual void onProvision(bool provisioned) {}
    virtual void onAudioOcrText(const char* text, int index, bool final, bool local) {}
    virtual void onRegisterInfo(KXRegisterInfo& info) {}
};

// The type registerEventHandler accepts. The engine keeps the bare pointer until
// unregisterEventHandler, so a receiver must stay alive until it has been unregistered.
class IKXEventHandler : public IKXEventCallBack {
public:
    IKXEventHandler() = default;
    IKXEventHandler(const IKXEventHandler&) = default;
    IKXEventHandler& operator=(const IKXEventHandler&) = default;
    IKXEventHandler& operator=(IKXEventHandler&&) = default;

    void onFaceInfo(std::string a, std::string b) override {}

    virtual void onRegister(bool registered) {}
    virtual void onWhiteBoardIndication(KXWhiteBoardInfo& info) {}
    // sites_size and speaker_index refer to fixed arrays, so run clampLayoutSites before any loop;
    // a speaker_index equal to KX_MAX_LAYOUT_SITES, for instance, becomes -1.
    virtual void onLayoutIndication(KXLayoutIndication& layout) {}
    virtual void onSiteJoined(KXSite& site) {}
    virtual void onSiteLeft(KXSite& site) {}
    virtual void onLayoutSiteIndication(KXSite& site) {}
    virtual void onLayoutSpeakerIndication(KXLayoutSpeakerIndication& speaker) {}
    virtual void onJoinConferenceIndication(KXCallInfo& info) {}
    virtual void onConferenceEndIndication(int seconds) {}
    virtual void onRecordingIndication(KXRecordingInfo& state) {}
    virtual void onMessageOverlay(KXMessageOverlay& msg) {}
    virtual void onParticipant(int number) {}
    virtual void onParticipantHold(int number) {}
    virtual void onSiteNameChanged(KXSite& site) {}
    virtual void onPeerImageUrl(const char* imageUrl) {}
    virtual void onNotifyChatInfo(KXChatGroupInfo& chatInfo) {}
    virtual void onPageInfo(KXPageInfo& info) {}
    virtual void onSiteResolutionChanged(KXSite& site) {}
    virtual void onSiteVideoActiveChanged(KXSite& site) {}
    virtual void onContentWatermarkOptions(KXWatermarkOptions& options) {}
    virtual void onInteractiveAnnotationOptions(KXInteractiveAnnotationOptions& options) {}
    virtual void onNumberOfStandingIndication(KXNumberOfStandingIndication& number) {}
    virtual void onParticipantInfo(KXParticipantInfo& info) {}
    // Shares its record type with onContentWatermarkOptions, so a receiver that funnels both into
    // one path must note which handler was called.
    virtual void onPeopleWatermarkOptions(KXWatermarkOptions& options) {}
    virtual void onSiteCellInfoIndication(KXCellSiteInfoIndication& indication) {}
    virtual void onInConfChatOptions(KXConfChatOptions& options) {}
    virtual void onAttendenceCheckIn(const char* attendance_check_id) {}
    virtual void onTransferConference(const char* conference_number) {}
    virtual void onTransferInfo(KXTransferInfo& transfer_info) {}
};

}  // namespace engine
}  // namespace kx
