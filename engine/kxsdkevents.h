#pragma once

// The video engine's events as the program sees them: one line each, the signal's
// name and its parameters. The observer (engine threads) and the adapter (GUI
// thread) both declare their signals from this list, and the adapter relays each
// one from the observer under the same name, so adding an event means a line here
// plus its handler in CKXSdkEventObserver (which logs it and emits the copy).
//
// moc expands the list too (it follows this include), so each signal exists in
// both meta-objects exactly as written here. Every record type must have a
// meta-type declaration (kxmetatypes.h) and registration: the relay from the
// engine threads is queued and copies each argument.
//
// KX_SDK_EVENTS(X) calls X(name, (parameters)) for every event.

#define KX_SDK_EVENTS(X)                                                                   \
    X(eventError, (kx::engine::KXError err))                                               \
    X(eventWarn, (kx::engine::KXWarn warn))                                                \
    X(eventLoginSucceed, (kx::engine::KXUserInfo user))                                    \
    X(eventDownloadUserImageComplete, (std::string szPath))                                \
    X(eventUploadUserImageComplete, (std::string szPath))                                  \
    X(eventNetworkState, (bool reachable))                                                 \
    X(eventNetworkQuality, (float quality_rating))                                         \
    X(eventCallConnected, (kx::engine::KXCallInfo info))                                   \
    X(eventCallPeerConnected, (kx::engine::KXCallInfo info))                               \
    X(eventCallEnd, (kx::engine::KXCallInfo info))                                         \
    X(eventContent, (kx::engine::KXContentInfo info))                                      \
    X(eventMuteSpeakingDetected, ())                                                       \
    X(eventMicMutedShow, (bool mic_muted))                                                 \
    X(eventRegister, (bool registered))                                                    \
    X(eventWhiteBoardIndication, (kx::engine::KXWhiteBoardInfo info))                      \
    X(eventLayoutIndication, (kx::engine::KXLayoutIndication layout))                      \
    X(eventLayoutSiteIndication, (kx::engine::KXSite site))                                \
    X(eventLayoutSpeakerIndication, (kx::engine::KXLayoutSpeakerIndication speaker))       \
    X(eventJoinConferenceIndication, (kx::engine::KXCallInfo info))                        \
    X(eventConferenceEndIndication, (int seconds))                                         \
    X(eventRecordingIndication, (kx::engine::KXRecordingInfo state))                       \
    X(eventMessageOverlay, (kx::engine::KXMessageOverlay msg))                             \
    X(eventParticipant, (int number))                                                      \
    X(eventParticipantHold, (int number))                                                  \
    X(eventPeerImageUrl, (std::string imageUrl))                                           \
    X(eventNotifyChatInfo, (kx::engine::KXChatGroupInfo chatInfo))                         \
    X(eventWaitQueue, (int queue_size))                                                    \
    X(eventUploadFeedback, (int number))                                                   \
    X(eventContentSourceStatusChange, (kx::engine::KXContentSourceStatus status))          \
    X(eventVoteInvitation, (QString voteText))                                             \
    X(eventVolume, (kx::engine::KX_DEVICE_TYPE type, kx::engine::KXVolume vol))            \
    X(eventPageInfo, (kx::engine::KXPageInfo info))                                        \
    X(eventDeviceAdded, (kx::engine::KXDevice device))                                     \
    X(eventDeviceRemoved, (kx::engine::KXDevice device))                                   \
    X(eventCurrentDeviceChanged, (kx::engine::KXDevice device))                            \
    X(eventVideoMutedShow, (int video_muted))                                              \
    X(eventPeopleWatermarkOptions, (kx::engine::KXWatermarkOptions options))               \
    X(eventInConfChatOptions, (kx::engine::KXConfChatOptions options))                     \
    X(eventAttendenceCheckIn, (std::string attendance_check_id))                           \
    X(eventTransferConference, (std::string conference_number))                            \
    X(eventTransferInfo, (kx::engine::KXTransferInfo transfer_info))                       \
    X(eventConferenceInfo, (kx::engine::KXConferenceInfo confInfo))                        \
    X(eventWhiteListConfig, (kx::engine::KXWhiteListConfig config))                        \
    X(eventHosterInfo, (kx::engine::KXHosterInfo info))                                    \
    X(eventDeliverFrame, (kx::engine::KXFrame frame))                                      \
    X(eventCommonInfo, (kx::engine::KXCommonInfo info))

// Declares one list entry as a signal; use inside a class's signals: section.
#define KX_SDK_DECLARE_SIGNAL(name, params) void name params;
