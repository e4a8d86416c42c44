#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

#include <memory>
#include <string>

#include "engine/kxmetatypes.h"
#include "models/modeltypes.h"

class QNetworkReply;
class QTimer;

namespace kx_app {
namespace models {

class CLoginManager;

// The call model: owns the call status and type, starts joins, instant
// meetings and answers, follows the engine's call events, plays the ringtone,
// marks the running call in the user configuration, keeps the recent meeting
// numbers, asks again for a wrong meeting password, follows the content-stream
// status and fetches the whiteboard access token. GUI thread only.
// It never opens a window itself: the meeting-password prompt and the closing
// of open dialogs are asked for by signals, which the windows' side answers
// (the prompt hands the password back through slotOnpdSureBtn or
// slotOnPdCloseBtn).
class CCallController : public QObject
{
    Q_OBJECT

public:
    // The one instance. The program's root makes it with the sign-in model it
    // follows, before the engine adapter exists, and connects it to the adapter
    // once that is made; a first getInstance() makes it with the process's
    // sign-in model. Either way the sign-in model is told of it.
    static CCallController *createInstance(CLoginManager *login);
    static CCallController *getInstance();

    // The sign-in model this call model was made with.
    CLoginManager *signInModel() const { return m_pLogin; }

    // Connects to the engine adapter's call events once a live adapter exists;
    // does nothing before that or when already connected.
    void connectAdapter();

    // --- calls ----------------------------------------------------------------
    void joinConf(QString confNumber, QString displayName, QString password, int callType,
                  int confNameType);
    void joinConfWithLocation(QString locationServer, int port, QString confNumber,
                              QString displayName, QString password, int confNameType);
    void launchConf(QString confNumber, QString displayName, int callType, int confNameType);
    void acceptCommingCall();
    void declineIncommingCall(QString reason);
    bool leaveConf();
    bool terminateConference();
    void setMicCameraFromConfig();

    void setCallStatus(enums::CallStatus status);
    void setCallType(int callType);
    void setConfNumber(QString confNumber);
    void setAudioModeFlag(bool audioMode) { m_bAudioMode = audioMode; }
    bool getAudioModeFlag() const { return m_bAudioMode; }
    void setP2pName(QString name);
    void setP2pImage(QString url);
    void setContentSourceInfo(const kx::engine::KXContentSourceInfo &info);
    void setAnonymousUserImage();
    void setLoggedInUserImage();
    bool setMaxRecvVideo(int num);
    bool stopCurrentContent();
    void stopSound();
    QString getDefaultBackgroundPath();
    QString getDefaultUserAvatarPath();

    // --- forwards to the adapter -------------------------------------------------
    // Switches the local camera; sigLocalVideoChanged follows when the engine's
    // state changed.
    bool enableCamera(bool enable);
    // Whether the local camera sends, as the engine last said.
    bool isLocalVideoOn() const { return m_bLocalVideoOn; }
    bool enableMic(bool enable);
    bool isCameraEnabled();
    bool isMicEnabled();
    bool isConferenceHoster();
    bool repaintVideo();
    bool setLocalVideoWindow(void *window);
    bool setRemoteContentWindow(void *window);
    bool setRemoteVideoWindow(const QList<void *> &windows);

    // --- content stream and whiteboard ---------------------------------------------
    void setContentStreamStatus(int status, std::string senderName, quint64 senderDeviceId);
    int getContentStreamStatus() const { return m_contentStreamInfo.status; }
    int getContentSupportedMode() const { return m_contentSupportedMode; }
    int getContentMode() const { return m_contentMode; }
    // Content sources restricted by the administrator (last white-list report).
    bool getWhiteList() const { return m_bWhiteList; }
    // What the engine announced; also set by tests of the whiteboard window.
    void setContentModes(int supported, int mode) { m_contentSupportedMode = supported; m_contentMode = mode; }

    // Plain getters.
    QString getAcsJsonWebToken() const { return m_acsJsonWebToken; }
    QString getAcsServer() const { return m_qstrWhiteBoardServer; }
    const kx::engine::KXContentSourceInfo &getContentSourceInfo() const { return m_contentSourceInfo; }
    QString getParticipantNumber() const { return m_qstrParticipantNumber; }
    QString getParticipantHoldNumber() const { return m_qstrParticipantHoldNumber; }
    enums::CallStatus getCallStatus() const { return m_callStatus; }
    int getCallType() const { return m_callType; }
    // Largest peer picture accepted, in bytes.
    static constexpr qint64 kMaxPeerPictureBytes = 5 * 1024 * 1024;
    static constexpr int kAcsRetryMs = 10000;

    // The views read these directly.
    enums::CallStatus m_callStatus = enums::Idle;
    enums::CallStatus m_previousCallStatus = enums::Idle;
    qint32 m_callType = 0;
    qint32 m_previousCallType = 0;
    QString m_qstrDisplayName;
    QString m_qstrConfNumber;
    QString m_qstrConfTitle;
    QString m_qstrConfPassword;
    QString m_acsJsonWebToken;
    QString m_qstrWhiteBoardServer;
    QString m_qstrP2pName;
    QString m_p2pImgPath;
    QString m_qstrParticipantNumber;
    QString m_qstrParticipantHoldNumber;
    QString m_qstrJoinConfNumber;
    QString m_qstrVoteId;
    kx::engine::KXCallInfo m_callInfo;
    structs::CContentStreamInfo m_contentStreamInfo;
    QString m_qstrLocationServer;
    qint32 m_iLocationPort = 0;
    QNetworkReply *m_pAcsInfoReply = nullptr;
    QTimer *m_pAcsTimer = nullptr;
    kx::engine::KXWhiteBoardInfo m_whiteBoardInfo;
    QString m_qstrHosterConfId;
    bool m_bWhiteList = false;
    bool m_bAudioMode = false;
    bool m_bLocalVideoOn = true;
    // Reads the engine's camera state and tells when it changed.
    void reportLocalVideo();
    qint32 m_Transferstatus = 0;
    qint32 m_TransfermodeType = 0;

signals:
    void sigCallStatusChanged(kx_app::models::enums::CallStatus status);
    void sigConfNumberChanged(QString &qstrConfNumber);
    void sigContentStreamStatusChanged(kx_app::models::structs::CContentStreamInfo info);
    void sigJoinConferenceIndication(kx::engine::KXCallInfo info);
    void sigWaitQueue(int queueSize);
    void sigCallPeerConnected();
    void sigHosterInfo(kx::engine::KXHosterInfo info);
    void sig_TransferAudioMode();
    void signal_downloadFinished();
    void sigContentSenderNameChanged(QString qstrSenderName);
    // The local camera went on or off (the toolbar, the share bars, the host,
    // the call's start): the self views show the camera-off face while off.
    void sigLocalVideoChanged(bool on);
    // The meeting asks for a password (the one given was wrong or missing):
    // the listener shows its prompt and answers with slotOnpdSureBtn or
    // slotOnPdCloseBtn.
    void sigMeetingPasswordRequested();
    // The question is over (answered, or a join indication arrived): the
    // listener hides its prompt.
    void sigMeetingPasswordPromptClosed();
    // Open modal dialogs go before an incoming call is shown (alertsOnly:
    // only the alert boxes).
    void sigCloseModalDialogs(bool alertsOnly);

public slots:
    void slotOnCallConnected(kx::engine::KXCallInfo info);
    void slotOnCallPeerConnected(kx::engine::KXCallInfo info);
    void slotOnCallEnd(kx::engine::KXCallInfo callInfo);
    void slotOnContent(kx::engine::KXContentInfo contentInfo);
    void slotOnJoinConferenceIndication(kx::engine::KXCallInfo info);
    void slotOnWaitQueue(int queueSize);
    void slotOnWhiteBoardIndication(kx::engine::KXWhiteBoardInfo info);
    void slotOnParticipant(int number);
    void slotOnParticipantHold(int number);
    void slotOnPdCloseBtn();
    void slotOnpdSureBtn(QString password);
    void slotOnVoteInvitation(QString voteId);
    void slotOnTransferConference(std::string conference_number);
    void slotOnTransferInfo(kx::engine::KXTransferInfo transfer_info);
    void onSlotAcsInfoReplyFinished(QNetworkReply *reply);
    void onSlotRequestAcsInfoTimeout();
    void onSlotP2pImageReplyFinished(QNetworkReply *reply);
    void slotWhiteListConfig(kx::engine::KXWhiteListConfig config);
    void slotHosterInfo(kx::engine::KXHosterInfo info);
    void slotOnVideoMutedShow(int videoMuted);

private:
    explicit CCallController(CLoginManager *login);
    ~CCallController() override;

    void hidePasswordPrompt();
    void playSound();
    void saveCurrentConfNumber2Config();
    static void splitConfNumber(const QString &confNumber, const QString &password,
                                QString *number, QString *numberPassword);

    // Made on first use: making a network access manager loads the toolkit's
    // bearer plugins, which may wait for the system bus, and the model is made
    // before the sign-in window's first picture.
    QNetworkAccessManager *p2pImageManager();
    QNetworkAccessManager *acsManager();
    std::unique_ptr<QNetworkAccessManager> m_p2pImageManager;
    std::unique_ptr<QNetworkAccessManager> m_acsManager;
    kx::engine::KXContentSourceInfo m_contentSourceInfo;
    qint32 m_contentSupportedMode = 0;
    qint32 m_contentMode = 0;
    QNetworkReply *m_pP2pImageReply = nullptr;
    bool m_adapterConnected = false;
    CLoginManager *const m_pLogin;
};

} // namespace models
} // namespace kx_app
