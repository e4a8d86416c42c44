/*
 * Receives the engine's callbacks and passes them on as Qt signals. A handler typically logs the
 * fields that may be logged, copies the engine's record and emits the copy, so receivers never
 * hold the engine's own object. Video frames go another way: onDeliverFrame parks them in
 * m_frameRelay, and deliverParkedFrames later emits them from the event loop of the thread this
 * object lives in. The end of a call flushes the relay before the signal goes out. A new handler
 * should copy its argument before emitting, as the others do.
 */
#include "engine/kxsdkeventobserver.h"

#include "engine/kxbounds.h"

#include <QDebug>
#include <QMetaObject>

#include <algorithm>
#include <sstream>

namespace kx_app {
namespace models {

using namespace kx::engine;

namespace {

// Reads the bytes as UTF-8, the encoding QString::fromStdString expects.
QString u8(const std::string &text)
{
    return QString::fromStdString(text);
}

// The overload for the engine's C strings. A null pointer becomes an empty text, so a handler can
// log its argument without testing it first.
QString u8(const char *text)
{
    return QString::fromUtf8(text ? text : "");
}

// Building a std::string from a null pointer is undefined, hence the test. Receivers get an empty
// string for null and for "" alike and can't tell the two apart.
std::string copyText(const char *text)
{
    return text ? std::string(text) : std::string();
}

} // namespace

// Without a parent no Qt object tree deletes this observer, so its owner has to. Having no parent
// is also what Qt requires before an object may be moved to another thread.
CKXSdkEventObserver::CKXSdkEventObserver() : QObject(nullptr) {}

CKXSdkEventObserver::~CKXSdkEventObserver()
{
    // A message without text: it shows that the destructor ran only if the log pattern prints the
    // function name or the source line.
    qInfo();
}

void CKXSdkEventObserver::setFrameReleaser(CKXFrameRelay::Releaser releaser)
{
    // Taken by value and moved on, so handing it to the relay doesn't copy the callable a second
    // time.
    m_frameRelay.setReleaser(std::move(releaser));
}

int CKXSdkEventObserver::flushFrames()
{
    // Passes on the relay's own result. onCallEnd flushes the same relay directly and ignores that
    // number.
    return m_frameRelay.flush();
}

CKXFrameRelay::Stats CKXSdkEventObserver::frameStats() const
{
    return m_frameRelay.stats();
}

void CKXSdkEventObserver::resetFrameStats()
{
    m_frameRelay.resetStats();
}

std::string CKXSdkEventObserver::callInfoToString(KXCallInfo &info)
{
    std::ostringstream out;
    // The password is deliberately not in this list and must stay out, because four handlers write
    // this text to the log. Flags print as 0 or 1: a cleared record starts with "isAudioOnly: 0,
    // contentEnabled: 1".
    out << "isAudioOnly: " << info.isAudioOnly << ", contentEnabled: " << info.contentEnabled
        << ", isBigConference: " << info.isBigConference
        << ", isRemoteMuted: " << info.isRemoteMuted << ", peer: " << info.peer
        << ", conference_number: " << info.conference_number
        << ", err.type: " << info.err.type << ", err.action: " << info.err.action
        << ", err.code: " << info.err.code << ", svcCallType: " << info.svcCallType
        << ", svcCallAction: " << info.svcCallAction << ", isOnHold: " << info.isOnHold;
    return out.str();
}

void CKXSdkEventObserver::outputLog4User(KXUserInfo &user)
{
    // A reference, so the feature record and its list of texts are not copied just to be logged.
    const KXFeatureSupport &f = user.featureSupport;
    // The session token opens the account to whoever reads it: only its length
    // goes to the log.
    qInfo().noquote() << "userId:" << quint64(user.userId) << ", username:" << u8(user.username)
                      << ", displayName" << u8(user.displayName) << ", org:" << u8(user.org)
                      << ", orgPortAllocMode:" << u8(user.orgPortAllocMode)
                      << ", orgPortCount:" << quint64(user.orgPortCount)
                      << ", email:" << u8(user.email) << ", cellphone:" << u8(user.cellphone)
                      << ", telephone:" << u8(user.telephone)
                      << ", sipAccounts:" << u8(user.sipAccounts)
                      << ", deviceId:" << quint64(user.deviceId) << ", dept:" << u8(user.dept)
                      << ", everChangedPasswd:" << bool(user.everChangedPasswd)
                      << ", passwordChangeRequired:" << bool(user.passwordChangeRequired)
                      << ", customizedH5UrlPrefix:" << u8(user.customizedH5UrlPrefix)
                      << ", token length:" << int(user.token.size())
                      << ", sarvelVersion:" << u8(user.sarvelVersion)
                      << ", specifiedUpgradingServerAddress:"
                      << u8(user.specifiedUpgradingServerAddress)
                      << ", serverTime:" << quint64(user.serverTime)
                      << ", callNumber:" << u8(user.callNumber)
                      << ", appServerType:" << u8(user.appServerType)
                      << ", urlSuffixForMobile:" << u8(user.urlSuffixForMobile)
                      << ", urlSuffixForPC:" << u8(user.urlSuffixForPC) << ", vmr:" << u8(user.vmr)
                      << ", sipUserName:" << u8(user.sipUserName)
                      << ", passwordStrengthCheckEnabled:" << bool(user.passwordStrengthCheckEnabled)
                      << ", daysBeforePasswordExpiration:" << user.daysBeforePasswordExpiration
                      << ", featureSupport.contactWebPage:" << f.contactWebPage
                      << ", featureSupport.p2pCall:" << f.p2pCall
                      << ", featureSupport.chatInConference:" << f.chatInConference
                      << ", featureSupport.switchingToAudioConference:"
                      << f.switchingToAudioConference
                      << ", featureSupport.sitenameIsChangeable" << f.sitenameIsChangeable
                      << ", featureSupport.inviteInConference" << f.inviteInConference
                      << ", featureSupport.cellphoneAuthCodeLogin" << f.cellphoneAuthCodeLogin
                      << ", featureSupport.vds" << f.vds
                      << ", featureSupport.passwordChangeEnabled" << f.passwordChangeEnabled
                      << ", featureSupport.tarnelGeneration" << f.tarnelGeneration
                      << ", featureSupport.enabledGrouping" << f.enabledGrouping
                      << ", featureSupport.screenShareEnabled" << f.screenShareEnabled
                      << ", featureSupport.confManagementWeb" << f.confManagementWeb
                      << ", featureSupport.cameraEnabled" << f.cameraEnabled
                      << ", featureSupport.visitSelfServicePortal" << f.visitSelfServicePortal;
}

void CKXSdkEventObserver::onError(KXError &err)
{
    // err.args is not logged, but it does reach the receivers in the copy below.
    qInfo().noquote() << "type:" << err.type << ", action:" << u8(err.action)
                      << ", code:" << err.code << ", msg:" << u8(err.msg);
    // The engine passes its own record by reference, and the copy keeps receivers independent of
    // it. For a receiver in another thread Qt stores the argument once more in an event, which
    // requires the record type to be registered with Qt's meta-type system. The same applies to
    // the other record signals here.
    emit eventError(KXError(err));
    // Written once emit has returned. Directly connected slots have finished by then; queued ones
    // may not have started. If this line is missing after a callback, a direct slot is the first
    // place to look.
    qInfo() << "done";
}

void CKXSdkEventObserver::onWarn(KXWarn &warn)
{
    qInfo().noquote() << "code:" << warn.code << ", msg:" << u8(warn.msg);
    emit eventWarn(KXWarn(warn));
    qInfo() << "done";
}

void CKXSdkEventObserver::onLoginSucceed(KXUserInfo &user)
{
    outputLog4User(user);
    // The copy holds the full session token, though the log shows only its length. Receivers that
    // log the record have to leave the token out as well.
    emit eventLoginSucceed(KXUserInfo(user));
    qInfo() << "done";
}

void CKXSdkEventObserver::onDownloadUserImageComplete(const char *szPath)
{
    qInfo().noquote() << u8(szPath);
    // The signal carries a std::string of its own, so the path stays valid for receivers that run
    // after the engine has reused or freed its text.
    emit eventDownloadUserImageComplete(copyText(szPath));
    qInfo() << "done";
}

void CKXSdkEventObserver::onUploadUserImageComplete(const char *szPath)
{
    qInfo().noquote() << u8(szPath);
    emit eventUploadUserImageComplete(copyText(szPath));
    qInfo() << "done";
}

void CKXSdkEventObserver::onNetworkState(bool reachable)
{
    qInfo() << reachable;
    emit eventNetworkState(reachable);
    qInfo() << "done";
}

void CKXSdkEventObserver::onNetworkQuality(float quality_rating)
{
    qInfo() << quality_rating;
    emit eventNetworkQuality(quality_rating);
    qInfo() << "done";
}

void CKXSdkEventObserver::onCallConnected(KXCallInfo &info)
{
    // callInfoToString leaves out the password, so its text can be logged as it is. New fields
    // belong in that function, where all the handlers that log a call pick them up.
    qInfo().noquote() << u8(callInfoToString(info));
    emit eventCallConnected(KXCallInfo(info));
    qInfo() << "done";
}

void CKXSdkEventObserver::onCallPeerConnected(KXCallInfo &info)
{
    qInfo().noquote() << u8(callInfoToString(info));
    emit eventCallPeerConnected(KXCallInfo(info));
    qInfo() << "done";
}

void CKXSdkEventObserver::onCallEnd(KXCallInfo &info)
{
    qInfo().noquote() << u8(callInfoToString(info));
    // Frames still parked belong to a call that is over: the engine gets its
    // buffers back now rather than after the GUI thread has seen the end.
    m_frameRelay.flush();
    // Emitted after the flush. A deliverParkedFrames call queued earlier may still run later; if
    // the relay has nothing left by then, its loop simply does nothing.
    emit eventCallEnd(KXCallInfo(info));
    qInfo() << "done";
}

void CKXSdkEventObserver::onContent(KXContentInfo &info)
{
    // For dir, 0 means that the local user sends. extra_text, mode and supportedMode are not
    // logged and are found only in the copy.
    qInfo().noquote() << "enabled:" << info.enabled << ", dir:" << info.dir
                      << ", type:" << info.type << ", status:" << info.status
                      << ", isBigConference:" << info.isBigConference
                      << ", isRemoteMuted:" << info.isRemoteMuted
                      << ", senderName:" << u8(info.senderName)
                      << ", senderDeviceId:" << quint64(info.senderDeviceId);
    emit eventContent(KXContentInfo(info));
    qInfo() << "done";
}

void CKXSdkEventObserver::onMuteSpeakingDetected()
{
    // Again a message without text, as this event has no argument to show.
    qInfo();
    emit eventMuteSpeakingDetected();
    qInfo() << "done";
}

void CKXSdkEventObserver::onDeliverFrame(KXFrame &frame)
{
    // Runs for every video frame: no log line on this road.
    bool wake = false;
    // The relay reports through wake whether a delivery has to be scheduled. The flag starts
    // false, so if the relay leaves it alone nothing is queued.
    m_frameRelay.offer(frame, &wake);
    // One queued call can serve several frames, because deliverParkedFrames takes whatever is
    // parked when it runs. It is always queued, so no slot runs inside the engine's callback, and
    // it needs a running event loop in this object's thread. Since this is the context object, Qt
    // discards the call if the observer is destroyed first.
    if (wake)
        QMetaObject::invokeMethod(
            this, [this] { deliverParkedFrames(); }, Qt::QueuedConnection);
}

void CKXSdkEventObserver::deliverParkedFrames()
{
    // The parked frames are moved into a local list first, so slots run on that list and not on
    // the relay's own store. Frames offered during the loop are not part of it and need another
    // wake.
    std::vector<CKXFrameRelay::Pending> frames = m_frameRelay.take();
    for (CKXFrameRelay::Pending &p : frames) {
        // Set before the signal, so that a directly connected slot can ask for the arrival time of
        // the frame it is handling. A queued slot would run too late and find another frame's time
        // or 0.
        m_deliveringArrivalNs = p.arrivalNs;
        // The frame record carries the address of its pixels, not the pixels themselves, so any
        // copy a receiver makes still refers to the same buffer.
        emit eventDeliverFrame(p.frame);
    }
    // Back to 0 once the loop is over, so the time of the last frame isn't taken for one still
    // being delivered.
    m_deliveringArrivalNs = 0;
}

void CKXSdkEventObserver::onMicMutedShow(int mic_muted)
{
    qInfo() << "mic_muted:" << mic_muted;
    // Reduced to a bool: 1, 2 and -1 all count as muted. onVideoMutedShow, by contrast, passes its
    // number on unchanged.
    emit eventMicMutedShow(mic_muted != 0);
    qInfo() << "done";
}

void CKXSdkEventObserver::onWaitQueue(int queue_size)
{
    qInfo() << queue_size;
    emit eventWaitQueue(queue_size);
    qInfo() << "done";
}

void CKXSdkEventObserver::onUploadFeedback(int number)
{
    qInfo() << number;
    emit eventUploadFeedback(number);
    qInfo() << "done";
}

void CKXSdkEventObserver::onContentSourceStatusChange(KXContentSourceStatus &status)
{
    qInfo() << "size:" << status.size.width << status.size.height << ", x:" << status.x
            << ", y:" << status.y << ", isOverlaidorMinimized:" << bool(status.isOverlaidorMinimized)
            << ", isMinimized:" << bool(status.isMinimized) << ", isAlive:" << bool(status.isAlive);
    emit eventContentSourceStatusChange(KXContentSourceStatus(status));
    qInfo() << "done";
}

void CKXSdkEventObserver::onVoteInvitation(KXVoteInfo &info)
{
    // Converted once and used for both the log and the signal. This signal carries the text itself
    // and not a KXVoteInfo, and the QString holds its own copy of it.
    const QString text = QString::fromStdString(info.voteText);
    qInfo().noquote() << text;
    emit eventVoteInvitation(text);
    qInfo() << "done";
}

void CKXSdkEventObserver::onVolume(_KX_DEVICE_TYPE type, KXVolume &vol)
{
    // The type is logged as a number: 0 microphone, 1 speaker, 2 camera. The cast in the signal
    // only uses the other name of the same enumeration and changes no value.
    qInfo() << "type:" << int(type) << ", mute:" << vol.mute << ", volume:" << vol.volume;
    emit eventVolume(KX_DEVICE_TYPE(type), KXVolume(vol));
    qInfo() << "done";
}

void CKXSdkEventObserver::onDeviceAdded(KXDevice &device)
{
    // A device record that was never filled in shows up here as type 0 with id 4294967295.
    qInfo().noquote() << "type:" << int(device.type) << ", id:" << uint(device.id)
                      << ", name:" << u8(device.name);
    emit eventDeviceAdded(KXDevice(device));
    qInfo() << "done";
}

void CKXSdkEventObserver::onDeviceRemoved(KXDevice &device)
{
    qInfo().noquote() << "type:" << int(device.type) << ", id:" << uint(device.id)
                      << ", name:" << u8(device.name);
    emit eventDeviceRemoved(KXDevice(device));
    qInfo() << "done";
}

void CKXSdkEventObserver::onCurrentDeviceChanged(KXDevice &device)
{
    qInfo().noquote() << "type:" << int(device.type) << ", id:" << uint(device.id)
                      << ", name:" << u8(device.name) << ", desc:" << u8(device.desc);
    emit eventCurrentDeviceChanged(KXDevice(device));
    qInfo() << "done";
}

void CKXSdkEventObserver::onVideoMutedShow(int video_muted)
{
    qInfo() << "video_muted:" << video_muted;
    emit eventVideoMutedShow(video_muted);
    qInfo() << "done";
}

void CKXSdkEventObserver::onConferenceInfo(KXConferenceInfo &confInfo)
{
    // confPassword is not among the logged fields and should stay out of the log, although the
    // copy below carries it.
    qInfo().noquote() << "confName:" << u8(confInfo.confName)
                      << ", joinLink:" << u8(confInfo.joinLink)
                      << ", allowToShareConfInfo:" << u8(confInfo.allowToShareConfInfo);
    emit eventConferenceInfo(KXConferenceInfo(confInfo));
    qInfo() << "done";
}

void CKXSdkEventObserver::onWhiteListConfig(KXWhiteListConfig &config)
{
    qInfo() << "whiteList:" << config.whiteList;
    emit eventWhiteListConfig(KXWhiteListConfig(config));
    qInfo() << "done";
}

void CKXSdkEventObserver::onHosterInfo(KXHosterInfo &info)
{
    qInfo().noquote() << "isHoster:" << bool(info.isHoster) << " ,confId:" << u8(info.confId);
    emit eventHosterInfo(KXHosterInfo(info));
    qInfo() << "done";
}

void CKXSdkEventObserver::onCommonInfo(KXCommonInfo &info)
{
    qInfo().noquote() << "info: " << u8(info.info);
    emit eventCommonInfo(KXCommonInfo(info));
    qInfo() << "done";
}

void CKXSdkEventObserver::onRegister(bool registered)
{
    qInfo() << "registered:" << registered;
    emit eventRegister(registered);
    qInfo() << "done";
}

void CKXSdkEventObserver::onWhiteBoardIndication(KXWhiteBoardInfo &info)
{
    qInfo().noquote() << "type:" << info.type << ", authServer:" << u8(info.authServer)
                      << ", server:" << u8(info.server);
    emit eventWhiteBoardIndication(KXWhiteBoardInfo(info));
    qInfo() << "done";
}

void CKXSdkEventObserver::onLayoutIndication(KXLayoutIndication &layout)
{
    // Logged before the limits are applied, so the log shows speaker_index as the engine sent it.
    qInfo().noquote() << "mode:" << layout.mode << ", setting_mode:" << layout.setting_mode
                      << ", type:" << layout.type << ", mode_settable:" << layout.mode_settable
                      << ", speaker_name:" << u8(layout.speaker_name)
                      << ", speaker_index:" << layout.speaker_index;
    // A named copy, because clampLayoutSites changes its argument in place. The engine's record
    // stays untouched, which lets the warning show the old and the new values side by side.
    KXLayoutIndication copy(layout);
    // The sites array has 25 elements, so a loop up to a sites_size of 30 would run past its end.
    // The check has to come before the signal, so that receivers get the limited numbers.
    if (clampLayoutSites(copy))
        qWarning() << "sites_size" << layout.sites_size << ", speaker_index" << layout.speaker_index
                   << "out of range, clamped to" << copy.sites_size << copy.speaker_index;
    emit eventLayoutIndication(copy);
    qInfo() << "done";
}

void CKXSdkEventObserver::onLayoutSiteIndication(KXSite &site)
{
    // The window is logged as an address only and is not dereferenced here.
    qInfo().noquote() << "window:" << static_cast<const void *>(site.window)
                      << ", is_local:" << site.is_local << ", name:" << u8(site.name)
                      << ", device_id:" << quint64(site.device_id) << ", mic_muted:" << site.mic_muted
                      << ", remote_muted:" << site.remote_muted;
    emit eventLayoutSiteIndication(KXSite(site));
    qInfo() << "done";
}

void CKXSdkEventObserver::onLayoutSpeakerIndication(KXLayoutSpeakerIndication &speaker)
{
    qInfo().noquote() << "speaker_name:" << u8(speaker.speaker_name)
                      << ", speaker_index:" << speaker.speaker_index;
    // The index is passed on unchecked, since this record has no list of sites to compare it with.
    // A receiver has to check it against the layout it holds before using it.
    emit eventLayoutSpeakerIndication(KXLayoutSpeakerIndication(speaker));
    qInfo() << "done";
}

void CKXSdkEventObserver::onJoinConferenceIndication(KXCallInfo &info)
{
    qInfo().noquote() << u8(callInfoToString(info));
    emit eventJoinConferenceIndication(KXCallInfo(info));
    qInfo() << "done";
}

void CKXSdkEventObserver::onConferenceEndIndication(int seconds)
{
    qInfo() << seconds;
    emit eventConferenceEndIndication(seconds);
    qInfo() << "done";
}

void CKXSdkEventObserver::onRecordingIndication(KXRecordingInfo &state)
{
    qInfo() << "state:" << state.state << ", live:" << bool(state.live);
    emit eventRecordingIndication(KXRecordingInfo(state));
    qInfo() << "done";
}

void CKXSdkEventObserver::onMessageOverlay(KXMessageOverlay &msg)
{
    // The two colours are not logged, but they do travel in the copy.
    qInfo().noquote() << "enable:" << bool(msg.enable) << ", content:" << u8(msg.content)
                      << ", displayRepetitions:" << msg.displayRepetitions
                      << ", displaySpeed: " << msg.displaySpeed
                      << ", verticalBorder:" << msg.verticalBorder
                      << ", transparency:" << msg.transparency << ", fontSize:" << msg.fontSize;
    emit eventMessageOverlay(KXMessageOverlay(msg));
    qInfo() << "done";
}

void CKXSdkEventObserver::onParticipant(int number)
{
    qInfo() << number;
    emit eventParticipant(number);
    qInfo() << "done";
}

void CKXSdkEventObserver::onParticipantHold(int number)
{
    qInfo() << number;
    emit eventParticipantHold(number);
    qInfo() << "done";
}

void CKXSdkEventObserver::onPeerImageUrl(const char *imageUrl)
{
    // Goes through the overload that accepts null, so a missing address is logged as an empty
    // text.
    qInfo().noquote() << u8(imageUrl);
    // The engine's text dies with this call; the signal reaches its receivers
    // later, so it carries a copy.
    emit eventPeerImageUrl(copyText(imageUrl));
    qInfo() << "done";
}

void CKXSdkEventObserver::onNotifyChatInfo(KXChatGroupInfo &chatInfo)
{
    qInfo().noquote() << "chat_addr:" << u8(chatInfo.chat_addr)
                      << ", chat_grp_id:" << u8(chatInfo.chat_grp_id);
    emit eventNotifyChatInfo(KXChatGroupInfo(chatInfo));
    qInfo() << "done";
}

void CKXSdkEventObserver::onPageInfo(KXPageInfo &info)
{
    qInfo() << "current_page:" << info.current_page << ", pages_number:" << info.pages_number
            << ", prev_page_number:" << info.prev_page_number
            << ", next_page_number:" << info.next_page_number;
    emit eventPageInfo(KXPageInfo(info));
    qInfo() << "done";
}

void CKXSdkEventObserver::onPeopleWatermarkOptions(KXWatermarkOptions &options)
{
    // Only the switch is logged; extraValue reaches receivers through the copy.
    qInfo() << "enable:" << options.enable;
    emit eventPeopleWatermarkOptions(KXWatermarkOptions(options));
    qInfo() << "done";
}

void CKXSdkEventObserver::onInConfChatOptions(KXConfChatOptions &options)
{
    // The log calls this value "type", although the field is range; search the log for that word.
    // A record left at its default shows 1.
    qInfo().noquote() << "type: " << options.range;
    emit eventInConfChatOptions(KXConfChatOptions(options));
    qInfo() << "done";
}

void CKXSdkEventObserver::onAttendenceCheckIn(const char *attendance_check_id)
{
    qInfo().noquote() << "attendance_check_id: " << u8(attendance_check_id);
    // The id is copied for the same reason as the image address in onPeerImageUrl; a null id
    // arrives as an empty string.
    emit eventAttendenceCheckIn(copyText(attendance_check_id));
    qInfo() << "done";
}

void CKXSdkEventObserver::onTransferConference(const char *conference_number)
{
    qInfo().noquote() << "conference_number: " << u8(conference_number);
    // Here only the number is passed on, while onTransferInfo sends a record that also holds
    // states and type. Null again becomes an empty string.
    emit eventTransferConference(copyText(conference_number));
    qInfo() << "done";
}

void CKXSdkEventObserver::onTransferInfo(KXTransferInfo &transfer_info)
{
    qInfo().noquote() << "states: " << transfer_info.states << ", type:" << transfer_info.type
                      << ", conference_number:" << u8(transfer_info.conference_number);
    emit eventTransferInfo(KXTransferInfo(transfer_info));
    qInfo() << "done";
}

} // namespace models
} // namespace kx_app
