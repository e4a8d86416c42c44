#include "models/meetingmodel.h"

#include "engine/kxsdkmanager.h"

namespace kx_app {
namespace models {

using namespace kx::engine;

CMeetingModel::CMeetingModel(const CKXSdkManagerRef &engine, QObject *parent)
    : QObject(parent), m_engine(engine)
{
}

CMeetingModel::~CMeetingModel() = default;

void CMeetingModel::resetState()
{
    m_micMuted = false;
    m_cameraMuted = 0;
    m_participants = 0;
    m_participantsOnHold = 0;
    m_pageInfo = KXPageInfo();
    m_speaker = KXLayoutSpeakerIndication();
    m_recording = KXRecordingInfo();
    m_content = KXContentInfo();
    m_chatOptions = KXConfChatOptions();
    m_hasConferenceInfo = false;
    m_conferenceInfo = KXConferenceInfo();
}

void CMeetingModel::connectAdapter()
{
    CKXSdkManager *m = m_engine;
    if (m_adapterConnected || !m)
        return;
    using M = CKXSdkManager;
    using T = CMeetingModel;

    // What is kept is stored before the signal goes out, so a window that
    // reads the model while handling the signal sees the new value.
    connect(m, &M::eventParticipant, this, [this](int number) {
        m_participants = number;
        emit sigParticipants(number);
    });
    connect(m, &M::eventParticipantHold, this, [this](int number) {
        m_participantsOnHold = number;
        emit sigParticipantsOnHold(number);
    });
    connect(m, &M::eventConferenceInfo, this, [this](KXConferenceInfo info) {
        m_conferenceInfo = info;
        m_hasConferenceInfo = true;
        emit sigConferenceInfo(info);
    });
    connect(m, &M::eventPeerImageUrl, this, &T::sigPeerImageUrl);

    connect(m, &M::eventMicMutedShow, this, [this](bool muted) {
        m_micMuted = muted;
        emit sigMicMuted(muted);
    });
    connect(m, &M::eventVideoMutedShow, this, [this](int videoMuted) {
        m_cameraMuted = videoMuted;
        emit sigCameraMuted(videoMuted);
    });
    connect(m, &M::eventMuteSpeakingDetected, this, &T::sigMutedWhileSpeaking);
    connect(m, &M::eventVolume, this, &T::sigVolume);
    connect(m, &M::eventDeviceAdded, this, &T::sigDeviceAdded);
    connect(m, &M::eventDeviceRemoved, this, &T::sigDeviceRemoved);
    connect(m, &M::eventCurrentDeviceChanged, this, &T::sigCurrentDeviceChanged);

    connect(m, &M::eventLayoutIndication, this, &T::sigLayout);
    connect(m, &M::eventLayoutSiteIndication, this, &T::sigSite);
    connect(m, &M::eventLayoutSpeakerIndication, this, [this](KXLayoutSpeakerIndication speaker) {
        m_speaker = speaker;
        emit sigSpeaker(speaker);
    });
    connect(m, &M::eventPageInfo, this, [this](KXPageInfo info) {
        m_pageInfo = info;
        emit sigPageInfo(info);
    });
    connect(m, &M::eventPeopleWatermarkOptions, this, &T::sigWatermarkOptions);

    connect(m, &M::eventContent, this, [this](KXContentInfo info) {
        m_content = info;
        emit sigContent(info);
    });
    connect(m, &M::eventContentSourceStatusChange, this, &T::sigContentSourceStatus);

    connect(m, &M::eventRecordingIndication, this, [this](KXRecordingInfo state) {
        m_recording = state;
        emit sigRecording(state);
    });
    connect(m, &M::eventMessageOverlay, this, &T::sigMessageOverlay);
    connect(m, &M::eventAttendenceCheckIn, this, &T::sigAttendanceCheckIn);
    connect(m, &M::eventVoteInvitation, this, &T::sigVoteInvitation);
    connect(m, &M::eventInConfChatOptions, this, [this](KXConfChatOptions options) {
        m_chatOptions = options;
        emit sigChatOptions(options);
    });
    connect(m, &M::eventNetworkQuality, this, &T::sigNetworkQuality);
    connect(m, &M::eventWarn, this, &T::sigWarning);

    // A new meeting starts from the defaults, not from what the last one said.
    connect(m, &M::eventCallEnd, this, [this](KXCallInfo) { resetState(); });

    m_adapterConnected = true;
    connect(m, &QObject::destroyed, this, [this] { m_adapterConnected = false; });
}

} // namespace models
} // namespace kx_app
