/*
 * Keeps the state of the current call between the views and the engine adapter. Requests such as
 * joinConf go out through sdk(), and the adapter's signals come back to the slots wired in
 * connectAdapter. Both sides meet in setCallStatus, which brings the user configuration, the
 * ringtone, the history and the per-call fields in line and then tells the views. It reads
 * m_qstrConfNumber, so the number has to be set before the status. Two HTTP requests run beside
 * the call, for the peer picture and the whiteboard token; each has one current reply pointer, and
 * a reply that is not the current one is ignored.
 */
#include "models/callcontroller.h"
#include "app/logging.h"

#include "engine/kxsdkmanager.h"
#include "helpers/appconfigutils.h"
#include "helpers/userconfigutils.h"
#include "models/eloginmanager.h"
#include "models/loginmanager.h"
#include "helpers/boundedrequest.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>
#include <QtDebug>

#include <vector>

namespace kx_app {
namespace models {

using helpers::CAppConfigUtils;
using helpers::CUserConfigUtils;

namespace {

const char *const kAcsTokenUrl = "%1/api/rest/v2.0/acsToken?token=%2&confNumericId=%3&deviceId=%4";

CUserConfigUtils *userConfig()
{
    return CUserConfigUtils::getInstance();
}

// The engine-less stand-in while no adapter is live, so that windows asking
// before the engine exists get "no" instead of a null pointer.
CKXSdkManager *sdk()
{
    return CKXSdkManager::m_pInstance.operator->();
}

// Every status except Idle and Ended counts as running, so a status added to the enum is treated
// as a running call until it is listed here.
bool isRunningStatus(enums::CallStatus s)
{
    return s != enums::Idle && s != enums::Ended;
}

// A meeting number may carry its password after a "*": never logged.
QString loggable(const QString &confNumber)
{
    // "123*45" is logged as "123*[password]"; a number without a star is returned unchanged.
    const int star = confNumber.indexOf('*');
    return star < 0 ? confNumber : confNumber.left(star) + QStringLiteral("*[password]");
}

// Encodes a value for use inside a query: "a+b&c" becomes "a%2Bb%26c", so it can neither end its
// parameter nor be read as containing a blank.
QString percent(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}



} // namespace

namespace {
CCallController *s_instance = nullptr;
}

// The login manager matters only on the first call; later calls return the existing object and
// ignore the argument. The new controller is handed to the login manager here, so each of the two
// can reach the other.
CCallController *CCallController::createInstance(CLoginManager *login)
{
    if (!s_instance) {
        s_instance = new CCallController(login);
        login->setCallModel(s_instance);
    }
    return s_instance;
}

// Every access tries to connect the adapter again, so a controller made before the engine gets its
// events from the first access after the adapter exists.
CCallController *CCallController::getInstance()
{
    CCallController *instance = createInstance(CLoginManager::getInstance());
    instance->connectAdapter();
    return instance;
}

CCallController::CCallController(CLoginManager *login) : m_pLogin(login)
{
    registerModelMetaTypes();
}

CCallController::~CCallController() = default;

// Made on first use and connected once. All picture replies end in the same slot, which tells the
// current one from older ones by comparing pointers.
QNetworkAccessManager *CCallController::p2pImageManager()
{
    if (!m_p2pImageManager) {
        m_p2pImageManager = std::make_unique<QNetworkAccessManager>();
        connect(m_p2pImageManager.get(), &QNetworkAccessManager::finished, this,
                &CCallController::onSlotP2pImageReplyFinished);
    }
    return m_p2pImageManager.get();
}

QNetworkAccessManager *CCallController::acsManager()
{
    if (!m_acsManager) {
        m_acsManager = std::make_unique<QNetworkAccessManager>();
        connect(m_acsManager.get(), &QNetworkAccessManager::finished, this,
                &CCallController::onSlotAcsInfoReplyFinished, Qt::UniqueConnection);
    }
    return m_acsManager.get();
}

void CCallController::connectAdapter()
{
    // Only a live adapter: connected to the engine-less stand-in, the model
    // would count itself connected and never hear the real adapter's events.
    CKXSdkManager *m = CKXSdkManager::m_pInstance;
    // With no live adapter the flag stays false, so a later getInstance() tries again. Once it is
    // set, the flag keeps each event from being connected, and so handled, twice.
    if (m_adapterConnected || !m)
        return;
    connect(m, &CKXSdkManager::eventCallConnected, this, &CCallController::slotOnCallConnected);
    connect(m, &CKXSdkManager::eventCallPeerConnected, this, &CCallController::slotOnCallPeerConnected);
    connect(m, &CKXSdkManager::eventCallEnd, this, &CCallController::slotOnCallEnd);
    connect(m, &CKXSdkManager::eventContent, this, &CCallController::slotOnContent);
    connect(m, &CKXSdkManager::eventJoinConferenceIndication, this,
            &CCallController::slotOnJoinConferenceIndication);
    connect(m, &CKXSdkManager::eventWaitQueue, this, &CCallController::slotOnWaitQueue);
    connect(m, &CKXSdkManager::eventWhiteBoardIndication, this,
            &CCallController::slotOnWhiteBoardIndication);
    connect(m, &CKXSdkManager::eventParticipant, this, &CCallController::slotOnParticipant);
    connect(m, &CKXSdkManager::eventParticipantHold, this, &CCallController::slotOnParticipantHold);
    connect(m, &CKXSdkManager::eventVoteInvitation, this, &CCallController::slotOnVoteInvitation);
    connect(m, &CKXSdkManager::eventTransferInfo, this, &CCallController::slotOnTransferInfo);
    connect(m, &CKXSdkManager::eventWhiteListConfig, this, &CCallController::slotWhiteListConfig);
    connect(m, &CKXSdkManager::eventHosterInfo, this, &CCallController::slotHosterInfo);
    connect(m, &CKXSdkManager::eventVideoMutedShow, this, &CCallController::slotOnVideoMutedShow);
    m_adapterConnected = true;
    // A new adapter (tests, restart of the engine) is connected on next use.
    connect(m, &QObject::destroyed, this, [this] { m_adapterConnected = false; });
}

void CCallController::hidePasswordPrompt()
{
    emit sigMeetingPasswordPromptClosed();
}

// A password inside the number wins over the separate argument: "123*45" with password "x" gives
// number 123 and password 45, and "123*" gives an empty password. Only the part between the first
// and a second star is taken. Without a star both arguments pass through unchanged.
void CCallController::splitConfNumber(const QString &confNumber, const QString &password,
                                      QString *number, QString *numberPassword)
{
    if (confNumber.contains('*')) {
        const QStringList parts = confNumber.split('*');
        *number = parts.at(0);
        *numberPassword = parts.value(1);
    } else {
        *number = confNumber;
        *numberPassword = password;
    }
}

// ---------------------------------------------------------------------------
// Status
// ---------------------------------------------------------------------------

void CCallController::setCallStatus(enums::CallStatus status)
{
    qInfo() << "from" << m_callStatus << "to" << status << ", call type:" << m_callType;
    // The previous status is kept for slotOnCallConnected. It is overwritten on every call, even
    // when the status stays the same.
    m_previousCallStatus = m_callStatus;
    m_callStatus = status;

    // The end of a call drops what belonged to that call only. m_qstrConfNumber,
    // m_qstrJoinConfNumber and the display name stay, because slotOnpdSureBtn joins once more with
    // them after a wrong password.
    if (!isRunningStatus(status)) {
        setCallType(0);
        m_qstrWhiteBoardServer.clear();
        m_acsJsonWebToken.clear();
        m_qstrParticipantNumber.clear();
        m_qstrParticipantHoldNumber.clear();
        m_qstrVoteId.clear();
        if (m_pAcsTimer && m_pAcsTimer->isActive())
            m_pAcsTimer->stop();
        // A token that answers after the end belongs to no call.
        if (m_pAcsInfoReply) {
            // The pointer is cleared before abort(), because abort() emits finished at once. The
            // slot then sees a reply that is not the current one, and only schedules its deletion.
            QNetworkReply *pending = m_pAcsInfoReply;
            m_pAcsInfoReply = nullptr;
            pending->abort();
        }
        userConfig()->setIsConfRunning(false);
        userConfig()->setConfId(QString());
    } else {
        // The configuration receives the number as it is at this moment; a number set after the
        // status would leave the old one recorded as the running conference.
        userConfig()->setIsConfRunning(true);
        qInfo().noquote() << "setRunningConfId:" << m_qstrConfNumber;
        userConfig()->setConfId(m_qstrConfNumber);
    }

    // These statuses ring until another one follows. WaitingForPeer rings only for call type 1, so
    // the type must already be set when that status arrives. When a call ends the type has just
    // been reset to 0, and the ringtone stops in the other branch.
    const bool rings = status == enums::Joining || status == enums::Calling
                       || status == enums::IncomingP2pCall || status == enums::IncomingConfCall
                       || (status == enums::WaitingForPeer && m_callType == 1);
    if (rings) {
        saveCurrentConfNumber2Config();
        playSound();
    } else {
        stopSound();
    }
    // Emitted last, so a view that reacts to it finds the fields, the configuration and the sound
    // already changed.
    emit sigCallStatusChanged(status);
}

void CCallController::setCallType(int callType)
{
    qInfo() << "from:" << m_callType << ", to:" << callType;
    m_previousCallType = m_callType;
    m_callType = callType;
}

// Stores the number and announces it. joinConf and launchConf assign m_qstrConfNumber directly
// instead, so no sigConfNumberChanged comes from them.
void CCallController::setConfNumber(QString confNumber)
{
    qInfo().noquote() << "confNumber:" << confNumber;
    m_qstrConfNumber = confNumber;
    emit sigConfNumberChanged(m_qstrConfNumber);
}

void CCallController::setP2pName(QString name)
{
    qInfo().noquote() << "name:" << name;
    m_qstrP2pName = name;
}

// Only remembers the source. slotOnTransferInfo hands it to the engine again when shared content
// has to be restarted after a transfer.
void CCallController::setContentSourceInfo(const kx::engine::KXContentSourceInfo &info)
{
    qInfo() << "type:" << info.type;
    m_contentSourceInfo = info;
}

void CCallController::playSound()
{
    qInfo() << "playSound begin";
    // Changing from one ringing status to another, such as Joining to WaitingForPeer, comes here
    // again; a tone still playing is stopped before the file is set.
    stopSound();
    static const QString ringtone = CUserConfigUtils::getAppPath() + "/resources/sounds/ringtone.wav";
    sdk()->setAudioFile(ringtone);
    sdk()->startAudioPlay(1);
    qInfo() << "done";
}

void CCallController::stopSound()
{
    if (sdk()->isAudioPlaying())
        sdk()->stopAudioPlay();
}

void CCallController::saveCurrentConfNumber2Config()
{
    if (m_callType == 1) {
        qInfo().noquote() << "P2p call, do not save conf number to history list:" << m_qstrConfNumber;
        return;
    }
    if (m_qstrConfNumber.trimmed().isEmpty()) {
        qInfo() << "conf number is empty";
        return;
    }
    qInfo().noquote() << "Save conf number to history list:" << m_qstrConfNumber;
    QStringList ids = userConfig()->getConfIds();
    // Removing the number before putting it in front keeps it unique and the list ordered by last
    // use. With 1,2,3,4,5 stored, joining 3 gives 3,1,2,4,5, and joining 6 gives 6,1,2,3,4.
    ids.removeAll(m_qstrConfNumber);
    ids.prepend(m_qstrConfNumber);
    while (ids.size() > 5)
        ids.removeLast();
    userConfig()->setConfIds(ids);
}

// ---------------------------------------------------------------------------
// Joins
// ---------------------------------------------------------------------------

void CCallController::joinConf(QString confNumber, QString displayName, QString password,
                               int callType, int confNameType)
{
    qInfo().noquote() << "qstrConfNumber:" << loggable(confNumber) << ", qstrDisplayName:" << displayName
                      << ", callType:" << callType << ", confNameType:" << confNameType;
    hidePasswordPrompt();
    setLoggedInUserImage();
    QString number, numberPassword;
    splitConfNumber(confNumber, password, &number, &numberPassword);
    // Type 0 leaves the current type alone. An accepted point-to-point call passes 0 and so keeps
    // the type 1 that slotOnJoinConferenceIndication gave it.
    if (callType != 0)
        setCallType(callType);
    qInfo().noquote() << "joinConf confNumber:" << number;
    m_qstrConfNumber = number;
    // Kept apart from m_qstrConfNumber, which the engine's events overwrite; the password prompt
    // joins again with this one.
    m_qstrJoinConfNumber = number;
    m_qstrDisplayName = displayName;
    // An incoming call that is being accepted keeps its incoming status until the engine reports
    // the connection. Any other join shows Calling for type 1 and Joining otherwise.
    if (m_callStatus != enums::IncomingP2pCall && m_callStatus != enums::IncomingConfCall)
        setCallStatus(callType == 1 ? enums::Calling : enums::Joining);
    // A false return means the join did not start, so the status set above is taken back by ending
    // the call here.
    if (!sdk()->joinConference(number.toUtf8().constData(), confNameType, displayName,
                               numberPassword.toUtf8().constData(), callType)) {
        qInfo() << "Failed to join conf and change call status to Ended";
        setCallStatus(enums::Ended);
    }
}

void CCallController::joinConfWithLocation(QString locationServer, int port, QString confNumber,
                                           QString displayName, QString password, int confNameType)
{
    qInfo().noquote() << "CCallController::joinConf" << ", qstrLocationServer:" << locationServer
                      << ", iPort:" << port << ", qstrConfNumber:" << loggable(confNumber)
                      << ", qstrDisplayName:" << displayName << ", confNameType:" << confNameType;
    hidePasswordPrompt();
    QString number, numberPassword;
    splitConfNumber(confNumber, password, &number, &numberPassword);
    m_qstrJoinConfNumber = number;
    qInfo().noquote() << "joinConfWithLocation confNumber:" << number;
    // Server, port and display name are stored for slotOnpdSureBtn, which needs them to repeat
    // this kind of join with the typed password.
    m_qstrLocationServer = locationServer;
    m_iLocationPort = port;
    m_qstrDisplayName = displayName;
    setConfNumber(number);
    setCallStatus(enums::Joining);
    setCallType(0);
    if (!sdk()->joinConferenceWithLocation(locationServer.toUtf8().constData(), unsigned(port),
                                           number.toUtf8().constData(), confNameType, displayName,
                                           numberPassword.toUtf8().constData())) {
        qInfo() << "Failed to join conference with location and change call status to ended.";
        setCallStatus(enums::Ended);
    }
}

void CCallController::launchConf(QString confNumber, QString displayName, int callType,
                                 int confNameType)
{
    qInfo().noquote() << "CCallController::joinConf, qstrConfNumber:" << loggable(confNumber)
                      << ", qstrDisplayName:" << displayName << ", callType:" << callType
                      << ", confNameType:" << confNameType;
    const QString title = tr("%1's instant meeting").arg(displayName);
    hidePasswordPrompt();
    setLoggedInUserImage();
    m_qstrConfNumber = confNumber;
    m_qstrConfTitle = title;
    m_qstrDisplayName = displayName;
    // Set before the status, because setCallStatus looks at the type when it decides whether the
    // number goes into the history.
    setCallType(callType);
    if (m_callStatus != enums::IncomingP2pCall && m_callStatus != enums::IncomingConfCall)
        setCallStatus(enums::Joining);
    // confNumber is not passed on; the engine gets the title and the names. When the call
    // connects, slotOnCallConnected replaces the stored number with the one the engine reports.
    if (!sdk()->launchConference("", confNameType, displayName.toUtf8().constData(), "", "",
                                 callType, title.toUtf8().constData())) {
        qInfo() << "Failed to join conf and change call status to Ended";
        setCallStatus(enums::Ended);
    }
}

// Number and password are those slotOnJoinConferenceIndication stored for the incoming call. They
// stay apart unless the number itself holds a star, in which case the part after the star is used.
void CCallController::acceptCommingCall()
{
    qInfo();
    joinConf(m_qstrConfNumber, m_pLogin->m_qstrDisplayName, m_qstrConfPassword,
             0, 1);
}

// Sends the refusal and leaves the status as it is; the ringing status lasts until an engine event
// or another request changes it.
void CCallController::declineIncommingCall(QString reason)
{
    qInfo().noquote() << "declineIncommingCall:" << reason;
    sdk()->declineIncommingCall(reason.toUtf8().constData());
}

// Only asks the engine to leave. The move to Ended, with all its clearing, happens in
// slotOnCallEnd when the adapter reports the end.
bool CCallController::leaveConf()
{
    qInfo();
    return sdk()->leaveConference();
}

bool CCallController::terminateConference()
{
    qInfo();
    return sdk()->terminateConference();
}

void CCallController::setMicCameraFromConfig()
{
    qInfo();
    sdk()->enableMic(!userConfig()->getDisableMicOnJoinConfInGeneral());
    const bool allowed = m_pLogin->m_userInfo.featureSupport.cameraEnabled;
    // The setting says "disable", hence the negation. The camera comes on only if the user has not
    // turned it off and the account's features allow it; the microphone depends on the setting
    // alone.
    sdk()->enableCamera(!userConfig()->getDisableCameraOnJoinConfInGeneral() && allowed);
    reportLocalVideo();
}

// Asks the engine for the real camera state instead of relying on what was requested, and emits
// only on a change. It can therefore be called after anything that might have touched the camera.
void CCallController::reportLocalVideo()
{
    const bool on = sdk()->cameraEnabled();
    if (on == m_bLocalVideoOn)
        return;
    m_bLocalVideoOn = on;
    qInfo() << "local video on:" << on;
    emit sigLocalVideoChanged(on);
}

void CCallController::slotOnVideoMutedShow(int videoMuted)
{
    qInfo() << "videoMuted:" << videoMuted;
    reportLocalVideo();
}

// ---------------------------------------------------------------------------
// Engine call events
// ---------------------------------------------------------------------------

void CCallController::slotOnCallConnected(kx::engine::KXCallInfo info)
{
    qInfo().noquote() << "conference_number:" << QString::fromStdString(info.conference_number)
                      << ", svcCallType:" << info.svcCallType << ", isOnHold:" << info.isOnHold;
    m_callInfo = info;
    // The number comes before the status, since setCallStatus copies it into the configuration.
    // The content stream is reset to 0 as well, so nothing shown in an earlier call carries over.
    setConfNumber(QString::fromStdString(info.conference_number));
    reportLocalVideo();
    setContentStreamStatus(0, std::string(), 0);
    if (info.svcCallType == 2) {
        setCallType(2);
    } else if (info.svcCallType == 1) {
        setCallStatus(enums::WaitingForPeer);
    } else if (info.isOnHold && m_previousCallStatus != enums::OnHold) {
        setCallStatus(enums::OnHold);
    } else {
        setCallStatus(enums::Connected);
    }
}

void CCallController::slotOnCallPeerConnected(kx::engine::KXCallInfo info)
{
    qInfo();
    m_callInfo = info;
    setConfNumber(QString::fromStdString(info.conference_number));
    setContentStreamStatus(0, std::string(), 0);
    setCallStatus(enums::Connected);
    emit sigCallPeerConnected();
}

void CCallController::slotOnCallEnd(kx::engine::KXCallInfo callInfo)
{
    qInfo() << "err.type:" << callInfo.err.type << ", err.code:" << callInfo.err.code;
    // Ending comes first, so the views see a finished call before a password prompt or a change of
    // the login status reaches them.
    setCallStatus(enums::Ended);
    CLoginManager *login = m_pLogin;
    // For a wrong password the anonymous sign-in is deliberately kept: the prompt leads to a new
    // join, and slotOnPdCloseBtn signs out if the user gives up.
    if (callInfo.err.type == 3 && callInfo.err.code == 2015) {
        qInfo() << "Invalid password";
        emit sigMeetingPasswordRequested();
    } else if (login->m_loginStatus == enums::AnonymousLoggedIn
               || login->m_loginStatus == enums::AnonymousLoggingIn) {
        // An anonymous sign-in lasts as long as its call.
        login->setLoginStatus(enums::NotLogin);
    }
    setContentStreamStatus(0, std::string(), 0);
    CELoginManager::getInstance()->logout();
}

void CCallController::slotOnJoinConferenceIndication(kx::engine::KXCallInfo info)
{
    qInfo() << "svcCallAction:" << info.svcCallAction << ", svcCallType:" << info.svcCallType;
    hidePasswordPrompt();
    // An indication is taken only when no call is running or when one is still ringing, which lets
    // action 2 cancel it. During a running call it is dropped before m_callInfo is overwritten.
    if (m_callStatus != enums::Idle && m_callStatus != enums::Ended
        && m_callStatus != enums::IncomingP2pCall && m_callStatus != enums::IncomingConfCall) {
        qInfo() << "Received JoinConferenceIndication, but CallStatus is invalid:" << m_callStatus;
        return;
    }
    m_callInfo = info;
    if (info.svcCallAction == 1) {
        emit sigCloseModalDialogs(false);
        setMicCameraFromConfig();
        setConfNumber(QString::fromStdString(info.conference_number));
        m_qstrConfPassword = QString::fromStdString(info.password);
        qInfo() << "setConfPassword, empty:" << m_qstrConfPassword.isEmpty();
        // Set before joining or ringing, so that a point-to-point number stays out of the history
        // when setCallStatus runs.
        if (info.svcCallType == 1)
            setCallType(1);
        // An automatic answer joins at once. No incoming status is set and
        // sigJoinConferenceIndication is not emitted, so the views go straight to the joining
        // state.
        if (userConfig()->getAntoAnswer()) {
            qInfo() << "Auto answer the dial in conf";
            joinConf(QString::fromStdString(info.conference_number),
                     m_pLogin->m_qstrDisplayName,
                     QString::fromStdString(info.password), 0, 1);
        } else {
            setCallStatus(info.svcCallType == 1 ? enums::IncomingP2pCall : enums::IncomingConfCall);
            emit sigJoinConferenceIndication(info);
        }
    } else if (info.svcCallAction == 2) {
        // A cancel counts only while the call still rings; going to Idle stops the ringtone. After
        // an answer the status is no longer an incoming one unless the engine has yet to connect
        // the call.
        if (m_callStatus == enums::IncomingP2pCall || m_callStatus == enums::IncomingConfCall) {
            qInfo() << "Incoming call cancel, err.type:" << info.err.type
                    << ", err.code:" << info.err.code;
            setCallStatus(enums::Idle);
        } else {
            qInfo() << "Recevied KX_SVC_INCOMING_CALL_CANCEL, but CallStatus is:" << m_callStatus;
        }
    } else {
        qInfo() << "Received unhandling action:" << info.svcCallAction;
    }
}

void CCallController::slotOnWaitQueue(int queueSize)
{
    qInfo() << "queueSize:" << queueSize;
    emit sigWaitQueue(queueSize);
}

void CCallController::slotOnParticipant(int number)
{
    qInfo() << "number:" << number;
    // Kept as text until the next participant event; setCallStatus clears it when the call ends.
    m_qstrParticipantNumber = QString::number(number);
}

void CCallController::slotOnParticipantHold(int number)
{
    qInfo() << "number:" << number;
    m_qstrParticipantHoldNumber = QString::number(number);
}

void CCallController::slotOnVoteInvitation(QString voteId)
{
    qInfo().noquote() << "voteId:" << voteId;
    m_qstrVoteId = voteId;
}

void CCallController::slotWhiteListConfig(kx::engine::KXWhiteListConfig config)
{
    qInfo() << "whiteList:" << config.whiteList;
    m_bWhiteList = config.whiteList;
}

void CCallController::slotHosterInfo(kx::engine::KXHosterInfo info)
{
    qInfo().noquote() << "confId:" << QString::fromStdString(info.confId)
                      << ", isHoster:" << info.isHoster;
    m_qstrHosterConfId = QString::fromStdString(info.confId);
    emit sigHosterInfo(info);
}

// ---------------------------------------------------------------------------
// Meeting password prompt
// ---------------------------------------------------------------------------

void CCallController::slotOnpdSureBtn(QString password)
{
    qInfo();
    hidePasswordPrompt();
    setCallStatus(enums::Joining);
    setCallType(0);
    // Both byte arrays are named locals because the engine gets raw pointers into them and either
    // branch may use them.
    const QByteArray number = m_qstrJoinConfNumber.toUtf8();
    const QByteArray pwd = password.toUtf8();
    // The route follows the login: a signed-in user joins through the account, anyone else through
    // the server and port stored by joinConfWithLocation.
    if (m_pLogin->m_loginStatus == enums::LoggedIn) {
        if (!sdk()->joinConference(number.constData(), 1, m_qstrDisplayName, pwd.constData(), 0)) {
            qInfo() << "Failed to joinConference and change call status to Ended";
            setCallStatus(enums::Ended);
        }
    } else if (!sdk()->joinConferenceWithLocation(m_qstrLocationServer.toUtf8().constData(),
                                                  unsigned(m_iLocationPort), number.constData(), 1,
                                                  m_qstrDisplayName, pwd.constData())) {
        qInfo() << "Failed to joinConferenceWithLocation and change call status to ended.";
        setCallStatus(enums::Ended);
    }
}

void CCallController::slotOnPdCloseBtn()
{
    qInfo();
    hidePasswordPrompt();
    // Ends the anonymous sign-in that slotOnCallEnd left standing for another try; a normal login
    // is not touched.
    if (m_pLogin->m_loginStatus == enums::AnonymousLoggedIn)
        m_pLogin->logout();
}

// ---------------------------------------------------------------------------
// Transfer
// ---------------------------------------------------------------------------

void CCallController::slotOnTransferConference(std::string conference_number)
{
    qInfo().noquote() << "conference_number:" << QString::fromStdString(conference_number);
    setConfNumber(QString::fromStdString(conference_number));
    setCallStatus(enums::Transferring);
}

// A transfer comes in two steps. State 0 notes what was being shared and whether video was active;
// state 1 uses those notes to restore the sharing and the audio mode in the new conference. Other
// states change only the conference number.
void CCallController::slotOnTransferInfo(kx::engine::KXTransferInfo transfer_info)
{
    qInfo() << "states:" << transfer_info.states << ", type:" << transfer_info.type;
    setConfNumber(QString::fromStdString(transfer_info.conference_number));
    if (transfer_info.states == 0) {
        // Saved now, because the content status may be reset to 0 while the call moves, for
        // example by slotOnCallConnected.
        m_Transferstatus = m_contentStreamInfo.status;
        m_TransfermodeType = sdk()->videoActive();
        if (transfer_info.type == 0)
            setCallStatus(enums::Transferring);
    } else if (transfer_info.states == 1) {
        if (transfer_info.type == 1) {
            qInfo() << "m_Transferstatus: " << m_Transferstatus;
            // Status 4 is a whiteboard and 3 other content, both sent from this side (see
            // slotOnContent). With 1 or 2 the remote side was sending, so there is nothing to
            // start again.
            if (m_Transferstatus == 4) {
                qInfo() << "reSendWhiteBoard";
                stopCurrentContent();
                // The capability bit of value 2: the conference takes the
                // native whiteboard.
                if (m_contentSupportedMode & 2)
                    sdk()->sendWhiteBoard(2);
                else
                    sdk()->sendWhiteBoard();
            } else if (m_Transferstatus == 3) {
                qInfo() << "reSendContent";
                stopCurrentContent();
                // The source must be set before sending starts; it is the last one given to
                // setContentSourceInfo.
                sdk()->setLocalContentSource(m_contentSourceInfo);
                sdk()->sendContent();
            }
        }
        qInfo() << "m_TransfermodeType: " << m_TransfermodeType;
        if (m_TransfermodeType == 0) {
            qInfo() << "resetAudioMode";
            emit sig_TransferAudioMode();
        }
    }
}

// ---------------------------------------------------------------------------
// Peer picture of a point-to-point call
// ---------------------------------------------------------------------------

void CCallController::setP2pImage(QString url)
{
    qInfo().noquote() << "url:" << url;
    // The old picture is dropped first, in memory and on disk, and the views are told. They then
    // show no earlier caller's face while the new one loads or if it fails.
    m_p2pImgPath.clear();
    emit signal_downloadFinished();
    const QString file = userConfig()->getP2pHeadPicPath();
    if (QFileInfo::exists(file))
        QFile::remove(file);

    // A newer picture replaces the one still on its way.
    if (m_pP2pImageReply) {
        // Cleared before abort(), which reports finished at once; otherwise the slot would take
        // the aborted reply for the current one and announce a failed download.
        QNetworkReply *older = m_pP2pImageReply;
        m_pP2pImageReply = nullptr;
        older->abort();
    }
    // Strict parsing makes a malformed address invalid instead of repairing it, so the check below
    // judges the text as it was given.
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // Reported like a failed download: the views keep the default picture.
        qWarning() << "Error: peer picture address refused, not an http or https address";
        qInfo().noquote() << "m_p2pImgPath:" << m_p2pImgPath;
        emit signal_downloadFinished();
        return;
    }
    // Bounded in size and time, TLS verified, at most 3 redirects.
    QString refused;
    m_pP2pImageReply = helpers::sendBounded(p2pImageManager(), QNetworkRequest(address),
                                            helpers::RequestKind::PeerPicture, &refused);
    // A null reply means that nothing was sent and no finished signal will follow, so the end has
    // to be announced here.
    if (!m_pP2pImageReply) {
        qWarning().noquote() << "Error: peer picture address refused," << refused;
        emit signal_downloadFinished();
    }
}

void CCallController::onSlotP2pImageReplyFinished(QNetworkReply *reply)
{
    if (!reply)
        return;
    // Deleted later and not at once, because this slot runs inside a signal from that reply. It
    // stands before the comparison so that ignored replies are freed too.
    reply->deleteLater();
    if (reply != m_pP2pImageReply) {
        qInfo() << "an older peer picture reply ended, ignored";
        return;
    }
    m_pP2pImageReply = nullptr;
    QByteArray body;
    QString why;
    if (!helpers::boundedReplyBody(reply, &body, &why)) {
        qInfo().noquote() << "Error:" << why;
    } else {
        const QString file = userConfig()->getP2pHeadPicPath();
        // An empty body is not written. m_p2pImgPath then stays empty, which is also how the views
        // learn of any other failure.
        if (!body.isEmpty()) {
            // Written aside and moved over the old picture in one step.
            QSaveFile out(file);
            // The path is published only after every byte was written, the commit succeeded and
            // the file has a size; a failure at any step leaves m_p2pImgPath empty.
            if (out.open(QIODevice::WriteOnly) && out.write(body) == body.size() && out.commit()
                && QFileInfo(file).size() > 0)
                m_p2pImgPath = file;
            else
                qWarning().noquote() << "Failed to write peer picture:" << out.errorString();
        }
    }
    qInfo().noquote() << "m_p2pImgPath:" << m_p2pImgPath;
    emit signal_downloadFinished();
}

// ---------------------------------------------------------------------------
// Pictures, receive capacity, content
// ---------------------------------------------------------------------------

QString CCallController::getDefaultBackgroundPath()
{
    static const QString path = CUserConfigUtils::getAppPath() + "/resources/images/background.jpg";
    return path;
}

QString CCallController::getDefaultUserAvatarPath()
{
    static const QString path =
        CUserConfigUtils::getAppPath() + "/resources/images/default_user_header.jpg";
    return path;
}

// Gives the engine the background and the user's own picture, or the default one as long as no
// avatar has been downloaded. joinConf and launchConf call it before the engine starts the call.
void CCallController::setLoggedInUserImage()
{
    const bool ok = m_pLogin->m_bAvatarDownloadedOk;
    qInfo() << "AvatarDownloadedOk:" << ok;
    const QString user = ok ? userConfig()->getHeadPicPath() : getDefaultUserAvatarPath();
    sdk()->setUserImage(getDefaultBackgroundPath().toLocal8Bit().constData(),
                        user.toLocal8Bit().constData());
}

void CCallController::setAnonymousUserImage()
{
    qInfo();
    sdk()->setUserImage(getDefaultBackgroundPath().toLocal8Bit().constData(),
                        getDefaultUserAvatarPath().toLocal8Bit().constData());
}

bool CCallController::setMaxRecvVideo(int num)
{
    qInfo() << "num:" << num;
    sdk()->setMaxRecvVideo(unsigned(num));
    static const int mode1[] = {101, 201, 401, 602, 604, 901, 1601, 2501};
    static const int mode2[] = {101, 202, 301, 404, 502, 503, 601, 605, 703, 801, 1202};
    unsigned count1, count2;
    const unsigned n = unsigned(num);
    // The counts say how many entries from the front of each table are offered, so the order of
    // the entries matters and a count must not exceed its table, 8 and 11 entries. In this mode
    // only the first entry, 101, is offered from each.
    if (CAppConfigUtils::getInstance()->getBalanceMode4PeoplePlusContent()) {
        count1 = count2 = 1;
    } else if (n <= 9) {
        count1 = 6;
        count2 = 10;
    } else if (n <= 16) {
        count1 = 7;
        count2 = 11;
    } else {
        count1 = 8;
        count2 = 11;
    }
    sdk()->setLayoutCapacity(1, mode1, count1);
    return sdk()->setLayoutCapacity(2, mode2, count2);
}

bool CCallController::stopCurrentContent()
{
    qInfo() << "getContentStreamStatus:" << m_contentStreamInfo.status;
    // Only content sent from this side (3 or 4) is stopped. The local content window is released
    // in every case, and the result speaks for that step alone.
    if (m_contentStreamInfo.status == 3 || m_contentStreamInfo.status == 4)
        sdk()->stopContent();
    return sdk()->setLocalContentWindow(nullptr, 0);
}

// The views hear of the change through reportLocalVideo, which reads the state back, so a request
// the engine did not carry out raises no signal.
bool CCallController::enableCamera(bool enable)
{
    const bool done = sdk()->enableCamera(enable);
    reportLocalVideo();
    return done;
}
bool CCallController::enableMic(bool enable) { return sdk()->enableMic(enable); }
bool CCallController::isCameraEnabled() { return sdk()->cameraEnabled(); }
bool CCallController::isMicEnabled() { return sdk()->micEnabled(); }

bool CCallController::isConferenceHoster()
{
    const bool hoster = sdk()->isConferenceHoster();
    qInfo() << "isConferenceHoster:" << hoster;
    return hoster;
}

bool CCallController::repaintVideo() { return sdk()->repaintVideo(); }

bool CCallController::setLocalVideoWindow(void *window)
{
    qInfo() << "window:" << window;
    return sdk()->setLocalVideoWindow(window);
}

bool CCallController::setRemoteContentWindow(void *window)
{
    qInfo() << "window:" << window;
    return sdk()->setRemoteContentWindow(window);
}

bool CCallController::setRemoteVideoWindow(const QList<void *> &windows)
{
    qInfo() << "size:" << windows.size();
    // Copied into a vector because the engine takes a plain array. The copy lives until the call
    // returns, and an empty list is passed as a null pointer with count 0.
    std::vector<void *> handles(windows.begin(), windows.end());
    return sdk()->setRemoteVideoWindow(handles.empty() ? nullptr : handles.data(),
                                       unsigned(handles.size()));
}

// ---------------------------------------------------------------------------
// Content-stream status
// ---------------------------------------------------------------------------

void CCallController::setContentStreamStatus(int status, std::string senderName,
                                             quint64 senderDeviceId)
{
    const int old = m_contentStreamInfo.status;
    qInfo() << "current status:" << old << ", change to:" << status;
    // Only a real change replaces the record and is announced, with the old and the new status.
    // Repeating a status is silent, so callers may reset to 0 at any time.
    if (status != old) {
        qInfo().noquote() << "sender name:" << logging::outsideForLog(QString::fromStdString(senderName));
        m_contentStreamInfo = structs::CContentStreamInfo(old, status, senderName, senderDeviceId);
        emit sigContentStreamStatusChanged(m_contentStreamInfo);
    } else if ((status == 1 || status == 2) && senderName != m_contentStreamInfo.senderName) {
        qInfo() << "content stream status not changed, but sender name changed";
        m_contentStreamInfo.senderName = senderName;
        emit sigContentSenderNameChanged(QString::fromStdString(senderName));
    }
}

void CCallController::slotOnContent(kx::engine::KXContentInfo contentInfo)
{
    qInfo() << "supportedMode: " << contentInfo.supportedMode << "mode: " << contentInfo.mode;
    // Stored before the early returns, since slotOnTransferInfo needs the supported mode even if
    // content is disabled at the moment.
    m_contentSupportedMode = contentInfo.supportedMode;
    m_contentMode = contentInfo.mode;
    qInfo() << "enabled:" << contentInfo.enabled;
    if (!contentInfo.enabled) {
        setContentStreamStatus(0, std::string(), 0);
        return;
    }
    if (contentInfo.status == 3)
        return;
    int status;
    // Direction and type make the status: a nonzero dir means the remote side sends and gives 1
    // for type 2 or 2 for type 3; dir 0 gives 3 and 4. So dir 0 with type 3 is 4, a whiteboard
    // sent from here. Other types leave the status unchanged.
    if (contentInfo.dir != 0) {
        if (contentInfo.type == 2)
            status = 1;
        else if (contentInfo.type == 3)
            status = 2;
        else
            return;
    } else {
        if (contentInfo.type == 2)
            status = 3;
        else if (contentInfo.type == 3)
            status = 4;
        else
            return;
    }
    setContentStreamStatus(status, contentInfo.senderName, contentInfo.senderDeviceId);
}

// ---------------------------------------------------------------------------
// Whiteboard access token
// ---------------------------------------------------------------------------

void CCallController::slotOnWhiteBoardIndication(kx::engine::KXWhiteBoardInfo info)
{
    qInfo().noquote() << "WhiteBoardIndication authServer:" << QString::fromStdString(info.authServer)
                      << ",server:" << QString::fromStdString(info.server);
    m_whiteBoardInfo = info;
    if (!m_pAcsTimer) {
        m_pAcsTimer = new QTimer;
        connect(m_pAcsTimer, &QTimer::timeout, this, &CCallController::onSlotRequestAcsInfoTimeout);
    }
    // New servers: the request for the old ones is no longer wanted.
    if (m_pAcsInfoReply) {
        // Cleared before abort() so that the slot ignores the aborted reply, and so that the
        // request made just below is not held back as a second one.
        QNetworkReply *pending = m_pAcsInfoReply;
        m_pAcsInfoReply = nullptr;
        pending->abort();
    }
    // The first request goes out at once. The timer repeats it every kAcsRetryMs until a token is
    // read or the call ends.
    onSlotRequestAcsInfoTimeout();
    qInfo() << "Start ACS TIMER";
    m_pAcsTimer->start(kAcsRetryMs);
}

void CCallController::onSlotRequestAcsInfoTimeout()
{
    const QString authServer = QString::fromStdString(m_whiteBoardInfo.authServer);
    qInfo().noquote() << "requestAcsInfo authServer:" << authServer;
    m_qstrWhiteBoardServer = QString::fromStdString(m_whiteBoardInfo.server);
    // One request at a time: a tick that finds one still running leaves it alone, and a later tick
    // can ask again.
    if (m_pAcsInfoReply) {
        qInfo() << "a token request is still pending, no second one";
        return;
    }
    // acsManager() has already made this connection when it created the manager.
    // Qt::UniqueConnection turns the repeat on each tick into nothing; without it every reply
    // would reach the slot several times.
    connect(acsManager(), &QNetworkAccessManager::finished, this,
            &CCallController::onSlotAcsInfoReplyFinished, Qt::UniqueConnection);
    const kx::engine::KXUserInfo &user = m_pLogin->m_userInfo;
    const QString token = percent(QString::fromStdString(user.token));
    // All four values go into a single arg() call, which fills the places in one pass. With
    // chained calls an encoded value such as "%2F" could itself be taken for a place marker.
    const QString url = QString::fromLatin1(kAcsTokenUrl)
                            .arg(authServer, token, percent(m_qstrConfNumber),
                                 QString::number(user.deviceId));
    // The token is replaced in its encoded form, as it stands in the address. The test for an
    // empty token is needed because replacing an empty string would insert the mark between all
    // characters.
    qInfo().noquote() << "requestAcsInfo:"
                      << (token.isEmpty() ? url : QString(url).replace(token, QStringLiteral("[token]")));
    // Bounded within one retry period: a reply that hangs ends in time for
    // the next tick to ask again.
    QString refused;
    m_pAcsInfoReply = helpers::sendBounded(acsManager(), QNetworkRequest(QUrl(url)),
                                           helpers::RequestKind::WhiteboardToken, &refused);
    if (!m_pAcsInfoReply)
        qInfo().noquote() << "Failed: " << refused;
}

void CCallController::onSlotAcsInfoReplyFinished(QNetworkReply *reply)
{
    if (!reply)
        return;
    reply->deleteLater();
    // A request dropped by a new indication or by the end of the call has had its pointer cleared,
    // so its late answer cannot set a token for the wrong call.
    const bool current = reply == m_pAcsInfoReply;
    qInfo() << "m_pAcsInfoReply:" << static_cast<void *>(m_pAcsInfoReply)
            << ", reply:" << static_cast<void *>(reply);
    if (!current) {
        qInfo() << "reply of a request no longer wanted, ignored";
        return;
    }
    // Cleared before the answer is examined: whatever the outcome, the next timer tick is then
    // free to send a new request.
    m_pAcsInfoReply = nullptr;

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        qInfo() << "status code=" << status.toInt();
    const QVariant reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute);
    if (reason.isValid())
        qInfo().noquote() << "reason=" << reason.toString();

    QByteArray body;
    QString why;
    if (!helpers::boundedReplyBody(reply, &body, &why)) {
        qInfo().noquote() << "Failed: " << why;
    } else {
        qInfo() << "ACS request contents, bytes:" << body.size();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
        // If the answer is not valid JSON, or the request failed, the timer keeps running and the
        // next tick asks again.
        if (error.error == QJsonParseError::NoError && !doc.isNull()) {
            m_acsJsonWebToken = doc.object().value("acsJsonWebToken").toString();
            qInfo() << "m_acsJsonWebToken length:" << m_acsJsonWebToken.size();
            const int s = m_contentStreamInfo.status;
            // A whiteboard (2 received, 4 sent) may have been announced before its token was
            // there. The same status is emitted again with old equal to new, because
            // setContentStreamStatus stays silent when nothing changes.
            if (s == 2 || s == 4) {
                emit sigContentStreamStatusChanged(structs::CContentStreamInfo(
                    s, s, m_contentStreamInfo.senderName, m_contentStreamInfo.senderDeviceId));
            }
            if (m_pAcsTimer && m_pAcsTimer->isActive())
                m_pAcsTimer->stop();
        }
    }
    qInfo() << "done";
}

} // namespace models
} // namespace kx_app
