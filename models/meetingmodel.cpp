/*
 * Sits between the engine adapter and the in-call windows in two directions. Events flow up:
 * connectAdapter subscribes to the adapter's signals, stores the reports that windows may want to
 * read later and re-emits them as the model's own signals. Requests flow down: the one-line
 * methods pass their arguments to the adapter through the shared holder and return its answer,
 * leaving the stored reports alone. A setter's effect therefore shows in the getters only once the
 * engine reports it back. The subscriptions need a live adapter, so connectAdapter has to run
 * after one is in the holder.
 */
#include "models/meetingmodel.h"

#include "engine/kxsdkmanager.h"

namespace kx_app {
namespace models {

using namespace kx::engine;

// Binds a reference to the holder, not the adapter inside it, so an adapter put there later is
// found without telling the model. The holder must outlive the model. No signals are connected
// here.
CMeetingModel::CMeetingModel(const CKXSdkManagerRef &engine, QObject *parent)
    : QObject(parent), m_engine(engine)
{
}

CMeetingModel::~CMeetingModel() = default;

// Works silently: the getters fall back to defaults but no signal goes out, so a window still
// showing old values has to clear them itself. The adapter connection is left as it is, ready for
// the next call.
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
    // Cleared together with the info below; the flag is what tells an empty default from a
    // conference the engine really described.
    m_hasConferenceInfo = false;
    m_conferenceInfo = KXConferenceInfo();
}

void CMeetingModel::connectAdapter()
{
    // The subscriptions need a real sender object, so the plain pointer is taken from the holder
    // and tested for null.
    CKXSdkManager *m = m_engine;
    // A repeated call must stop here. Qt cannot recognise a lambda connection as a duplicate, so a
    // second pass would run each handler twice per event.
    if (m_adapterConnected || !m)
        return;
    using M = CKXSdkManager;
    using T = CMeetingModel;

    // What is kept is stored before the signal goes out, so a window that
    // reads the model while handling the signal sees the new value.
    connect(m, &M::eventParticipant, this, [this](int number) {
        // There is no comparison with the old value: if 5 is reported twice, 5 is stored and
        // signalled both times.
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
    // Connected signal to signal, with nothing stored. A window opened after the event cannot ask
    // the model for it, unlike the reports handled by lambdas.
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

    // Set only after the connections are made; an early return above leaves it false, so a call
    // made before the adapter exists can simply be repeated later.
    m_adapterConnected = true;
    // Qt drops the dead adapter's connections by itself, but not this flag. Clearing it lets the
    // next connectAdapter subscribe to a successor; with it still true that call would return at
    // once and the model would hear nothing. The stored reports are not reset here.
    connect(m, &QObject::destroyed, this, [this] { m_adapterConnected = false; });
}

// The in-call windows' requests, as the adapter answers them.
bool CMeetingModel::engineReady() const { return m_engine != nullptr; }

// From here on the holder is read at each call, so requests reach a replaced adapter even before
// connectAdapter has run again.
std::string CMeetingModel::displayName() { return m_engine->getDisplayName(); }
bool CMeetingModel::setDisplayNameInMeeting(const QString &name) { return m_engine->setInConfDisplayName(name); }
// Asks the engine now and fills the caller's object; the overload without arguments returns the
// last reported copy, which this call does not refresh.
bool CMeetingModel::conferenceInfo(KXConferenceInfo &info) { return m_engine->getConferenceInfo(info); }
bool CMeetingModel::stats(KXStats &stats) { return m_engine->getStats(stats); }
bool CMeetingModel::checkInAttendance(const std::string &attendanceId)
{
    return m_engine->attendanceCheckIn(attendanceId);
}
bool CMeetingModel::requestToSpeak() { return m_engine->requestRemoteUnmute(true); }
bool CMeetingModel::setSubtitle(const KXSubtitle &subtitle) { return m_engine->setSubtitle(subtitle); }
// The engine's current answer, which can differ from chatOptions(): that one holds defaults until
// the first event and again after the call ends.
KXConfChatOptions CMeetingModel::inMeetingChatOptions() { return m_engine->getInConfChatOptions(); }
bool CMeetingModel::setInMeetingChatOptions(int range) { return m_engine->setInConfChatOptions(range); }

bool CMeetingModel::setLayout(const KXLayoutRequest &request) { return m_engine->setLayout(request); }
bool CMeetingModel::setPage(int pageNumber) { return m_engine->setPage(pageNumber); }
bool CMeetingModel::setPageSetting(const KXPageSetting &setting) { return m_engine->setPageSetting(setting); }
// Fills the caller's object only; pageInfo() keeps the last event's value.
bool CMeetingModel::readPageInfo(KXPageInfo &info) { return m_engine->getPageInfo(info); }
bool CMeetingModel::setVideoActive(int active) { return m_engine->setVideoActive(active); }
int CMeetingModel::videoActive() { return m_engine->videoActive(); }
bool CMeetingModel::useBgra32Frames() { return m_engine->enableBGRA32VideoRender(); }
bool CMeetingModel::useYuv420pFrames() { return m_engine->enableYUV420PVideoRender(); }

std::vector<KXDevice> CMeetingModel::devices(KX_DEVICE_TYPE type) { return m_engine->getDevices(type); }
KXDevice CMeetingModel::device(KX_DEVICE_TYPE type) { return m_engine->getDevice(type); }
void CMeetingModel::setDevice(KX_DEVICE_TYPE type, unsigned id) { m_engine->setDevice(type, id); }
KXVolume CMeetingModel::volume(KX_DEVICE_TYPE type) { return m_engine->getVolume(type); }
bool CMeetingModel::setVolume(KX_DEVICE_TYPE type, const KXVolume &vol) { return m_engine->setVolume(type, vol); }

// The list is handed out as a raw pointer and goes back through releaseContentSources, not delete.
KXContentSourceList *CMeetingModel::contentSources() { return m_engine->getContentSourceList(); }
void CMeetingModel::releaseContentSources(KXContentSourceList *list) { m_engine->releaseContentSourceList(list); }
bool CMeetingModel::contentSourceIcon(const KXContentSourceInfo &info, int bitmapType, int maxWidth, int maxHeight,
                                      KXBitmap &bitmap)
{
    return m_engine->getContentSourceBitmap(info, bitmapType, maxWidth, maxHeight, bitmap);
}
// Counterpart of contentSourceIcon: takes back the bitmap that call filled.
void CMeetingModel::releaseContentSourceIcon(KXBitmap &bitmap) { m_engine->releaseContentSourceBitmap(bitmap); }
bool CMeetingModel::showContentSourceThumbnail(const KXContentSourceInfo &info, void *containerWindow, int x, int y,
                                               int maxWidth, int maxHeight, KXThumbnail &thumbnail)
{
    return m_engine->registerContentSourceThumbnailContainer(info, containerWindow, x, y, maxWidth, maxHeight,
                                                             thumbnail);
}
// Takes the same thumbnail object that showContentSourceThumbnail filled, so the caller keeps it
// for as long as the preview is shown.
bool CMeetingModel::hideContentSourceThumbnail(KXThumbnail &thumbnail)
{
    return m_engine->unregisterContentSourceThumbnailContainer(thumbnail);
}
bool CMeetingModel::setContentSource(const KXContentSourceInfo &info) { return m_engine->setLocalContentSource(info); }
bool CMeetingModel::setLocalContentWindow(void *window, int mode)
{
    return m_engine->setLocalContentWindow(window, mode);
}
// Carries no source of its own; the choice travels separately through setContentSource.
bool CMeetingModel::sendContent() { return m_engine->sendContent(); }
bool CMeetingModel::stopContent() { return m_engine->stopContent(); }
bool CMeetingModel::pauseContent() { return m_engine->pauseContent(); }
bool CMeetingModel::resumeContent() { return m_engine->resumeContent(); }
bool CMeetingModel::enableContentAudio(bool enable) { return m_engine->enableContentAudio(enable); }
bool CMeetingModel::contentAudioEnabled() { return m_engine->contentAudioEnabled(); }
bool CMeetingModel::enableContentHighFps(bool enable) { return m_engine->enableContentHighFPS(enable); }
bool CMeetingModel::sendWhiteBoard(int mode) { return m_engine->sendWhiteBoard(mode); }
// A separate adapter call without a mode, not the overload above with a default value.
bool CMeetingModel::sendWhiteBoard() { return m_engine->sendWhiteBoard(); }

} // namespace models
} // namespace kx_app
