#pragma once

#include <QObject>
#include <QString>

#include <string>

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
