#pragma once

#include <QObject>
#include <QString>

#include <string>
#include <vector>

#include "engine/kxmetatypes.h"

namespace kx_app {
namespace models {

class CKXSdkManagerRef;

// The meeting as the in-call, sharing and whiteboard windows see it. It hears
// the engine's in-call events once, keeps what they last said and passes each
// one on as a typed signal, so a window follows the meeting without knowing
// the engine adapter. Every report is passed on, repeats included: windows
// show notices on a report (a recording that starts again, a muted speaker
// talking), not only on a change. GUI thread only.
class CMeetingModel : public QObject
{
    Q_OBJECT

public:
    // The program's root makes it beside the call model, before the engine
    // adapter exists, and connects it once the adapter is made.
    explicit CMeetingModel(const CKXSdkManagerRef &engine, QObject *parent = nullptr);
    ~CMeetingModel() override;

    // Hears the adapter from now on. Only a live adapter: connected to the
    // engine-less stand-in the model would count itself connected and never
    // hear the real one. A new adapter (tests, a restarted engine) is
    // connected by the next call.
    void connectAdapter();
    bool adapterConnected() const { return m_adapterConnected; }

    // What the meeting last reported; the defaults until it does, and again
    // after the call ends.
    bool micMuted() const { return m_micMuted; }
    int cameraMuted() const { return m_cameraMuted; }
    int participants() const { return m_participants; }
    int participantsOnHold() const { return m_participantsOnHold; }
    const kx::engine::KXPageInfo &pageInfo() const { return m_pageInfo; }
    const kx::engine::KXLayoutSpeakerIndication &speaker() const { return m_speaker; }
    const kx::engine::KXRecordingInfo &recording() const { return m_recording; }
    const kx::engine::KXContentInfo &content() const { return m_content; }
    const kx::engine::KXConfChatOptions &chatOptions() const { return m_chatOptions; }
    bool hasConferenceInfo() const { return m_hasConferenceInfo; }
    const kx::engine::KXConferenceInfo &conferenceInfo() const { return m_conferenceInfo; }

    // Whether a live engine adapter answers the requests below (else its
    // refusing stand-in does).
    bool engineReady() const;

    // --- what the in-call windows ask of the meeting --------------------------------
    // Each goes to the engine adapter as it stands (its refusing stand-in while
    // there is none) and answers what the adapter answers.
    // The user's name, and the name shown to the meeting.
    std::string displayName();
    bool setDisplayNameInMeeting(const QString &name);
    bool conferenceInfo(kx::engine::KXConferenceInfo &info);
    bool stats(kx::engine::KXStats &stats);
    bool checkInAttendance(const std::string &attendanceId);
    bool requestToSpeak();
    bool setSubtitle(const kx::engine::KXSubtitle &subtitle);
    kx::engine::KXConfChatOptions inMeetingChatOptions();
    bool setInMeetingChatOptions(int range);
    // Video layout and pages.
    bool setLayout(const kx::engine::KXLayoutRequest &request);
    bool setPage(int pageNumber);
    bool setPageSetting(const kx::engine::KXPageSetting &setting);
    bool readPageInfo(kx::engine::KXPageInfo &info);
    // Received video: 0 stops it (audio only), 3 resumes it.
    bool setVideoActive(int active);
    int videoActive();
    // The frame format the client-drawn layouts take.
    bool useBgra32Frames();
    bool useYuv420pFrames();
    // Devices and the speaker's volume.
    std::vector<kx::engine::KXDevice> devices(kx::engine::KX_DEVICE_TYPE type);
    kx::engine::KXDevice device(kx::engine::KX_DEVICE_TYPE type);
    void setDevice(kx::engine::KX_DEVICE_TYPE type, unsigned id);
    kx::engine::KXVolume volume(kx::engine::KX_DEVICE_TYPE type);
    bool setVolume(kx::engine::KX_DEVICE_TYPE type, const kx::engine::KXVolume &vol);
    // Sharing: what may be shared, the chosen source and the sending.
    kx::engine::KXContentSourceList *contentSources();
    void releaseContentSources(kx::engine::KXContentSourceList *list);
    bool contentSourceIcon(const kx::engine::KXContentSourceInfo &info, int bitmapType, int maxWidth,
                           int maxHeight, kx::engine::KXBitmap &bitmap);
    void releaseContentSourceIcon(kx::engine::KXBitmap &bitmap);
    bool showContentSourceThumbnail(const kx::engine::KXContentSourceInfo &info, void *containerWindow, int x,
                                    int y, int maxWidth, int maxHeight, kx::engine::KXThumbnail &thumbnail);
    bool hideContentSourceThumbnail(kx::engine::KXThumbnail &thumbnail);
    bool setContentSource(const kx::engine::KXContentSourceInfo &info);
    bool setLocalContentWindow(void *window, int mode);
    bool sendContent();
    bool stopContent();
    bool pauseContent();
    bool resumeContent();
    bool enableContentAudio(bool enable);
    bool contentAudioEnabled();
    bool enableContentHighFps(bool enable);
    // The whiteboard: the native board (mode 2) or the server's.
    bool sendWhiteBoard(int mode);
    bool sendWhiteBoard();

signals:
    // --- the people in the meeting ----------------------------------------------
    void sigParticipants(int number);
    void sigParticipantsOnHold(int number);
    void sigConferenceInfo(kx::engine::KXConferenceInfo info);
    void sigPeerImageUrl(std::string imageUrl);
    // --- the local microphone, camera and devices ---------------------------------
    void sigMicMuted(bool muted);
    void sigCameraMuted(int videoMuted);
    void sigMutedWhileSpeaking();
    void sigVolume(kx::engine::KX_DEVICE_TYPE type, kx::engine::KXVolume vol);
    void sigDeviceAdded(kx::engine::KXDevice device);
    void sigDeviceRemoved(kx::engine::KXDevice device);
    void sigCurrentDeviceChanged(kx::engine::KXDevice device);
    // --- video layout, sites and pages ---------------------------------------------
    void sigLayout(kx::engine::KXLayoutIndication layout);
    void sigSite(kx::engine::KXSite site);
    void sigSpeaker(kx::engine::KXLayoutSpeakerIndication speaker);
    void sigPageInfo(kx::engine::KXPageInfo info);
    void sigWatermarkOptions(kx::engine::KXWatermarkOptions options);
    // --- content and its sources -----------------------------------------------------
    void sigContent(kx::engine::KXContentInfo info);
    void sigContentSourceStatus(kx::engine::KXContentSourceStatus status);
    // --- what the meeting asks of or tells the user -------------------------------------
    void sigRecording(kx::engine::KXRecordingInfo state);
    void sigMessageOverlay(kx::engine::KXMessageOverlay msg);
    void sigAttendanceCheckIn(std::string attendanceCheckId);
    void sigVoteInvitation(QString voteText);
    void sigChatOptions(kx::engine::KXConfChatOptions options);
    void sigNetworkQuality(float qualityRating);
    void sigWarning(kx::engine::KXWarn warn);

private:
    void resetState();

    const CKXSdkManagerRef &m_engine;
    bool m_adapterConnected = false;

    bool m_micMuted = false;
    int m_cameraMuted = 0;
    int m_participants = 0;
    int m_participantsOnHold = 0;
    kx::engine::KXPageInfo m_pageInfo;
    kx::engine::KXLayoutSpeakerIndication m_speaker;
    kx::engine::KXRecordingInfo m_recording;
    kx::engine::KXContentInfo m_content;
    kx::engine::KXConfChatOptions m_chatOptions;
    bool m_hasConferenceInfo = false;
    kx::engine::KXConferenceInfo m_conferenceInfo;
};

} // namespace models
} // namespace kx_app
