/*
 * Puts a logged, null-checked call in front of the video engine's operations and brings the
 * engine's events back as Qt signals. initInstance builds the manager, its observer and the
 * engine, wires them and then publishes the manager through m_pInstance; releaseInstance undoes
 * this. A typical wrapper logs the call, leaves with a fallback value when there is no engine, and
 * otherwise returns the engine's value or turns its result code into a bool. Outside that lifetime
 * m_pInstance leads to the engine-less manager from standIn(), so calls still land on an object.
 * Frames, bitmaps and source lists are lent by the engine and go back through the matching release
 * method.
 */
#include "engine/kxsdkmanager.h"

#include <QDebug>
#include <QMetaMethod>
#include <QMutex>

#include "app/repeatedline.h"
#include "engine/kxbounds.h"
#include "engine/kxsdkeventobserver.h"
#include "platform/latelibrary.h"

namespace kx_app {
namespace models {

using namespace kx::engine;

// Every wrapper logs through these two macros so that the lines carry the
// wrapper's own name (the logging module prefixes the calling function).
#define KX_REQUIRE_ENGINE(...)                                                                   \
    if (!m_pKXEngine) {                                                                          \
        qWarning().noquote() << "m_pKXEngine is nullptr";                                        \
        return __VA_ARGS__;                                                                      \
    }

// Getters that fill a record the caller passes report no failure line: the
// returned flag says whether the record was filled.
#define KX_LOG_READ_DONE() qInfo().noquote() << "done"

// The "done" line is written after a failure as well, so in the log it means that the engine call
// returned, not that it succeeded; success is a "done" without a "Failed" line before it. The
// argument is evaluated again when the failure line is built, so pass a stored result, not the
// engine call itself, or a refused call would run twice.
#define KX_LOG_RESULT(rst)                                                                       \
    do {                                                                                         \
        if ((rst) != 0)                                                                          \
            qWarning().noquote() << "Failed, rst:" << (rst);                                     \
        qInfo().noquote() << "done";                                                             \
    } while (0)

namespace {

// The engine library is opened with the first engine, after the sign-in
// window's first picture; the program links none of its symbols.
vym::platform::LateLibrary &engineLibrary()
{
    // A function-local static is constructed on the first call and exactly once, even with several
    // threads arriving together. The lookups of createKXEngine and deleteKXEngine both go through
    // this one object, so an engine is destroyed by the same library that made it.
    static vym::platform::LateLibrary library("video engine library", "libkxsdk.so");
    return library;
}

// Null becomes an empty string, so wrappers can log optional C strings before anything has checked
// them. The bytes are read as UTF-8; paths held in the local 8-bit encoding are logged with
// fromLocal8Bit instead.
QString txt(const char *text)
{
    return QString::fromUtf8(text ? text : "");
}

// Takes the length from the std::string rather than from a terminator, and decodes the bytes as
// UTF-8 like the overload above.
QString txt(const std::string &text)
{
    return QString::fromStdString(text);
}

// Length of a secret, the only thing about it that may reach the log.
int secretLength(const char *text)
{
    // Null and empty both give 0, so the log cannot tell a missing secret from an empty one.
    return text ? int(qstrlen(text)) : 0;
}

// Builds one log fragment for a content source. It reads the record's fields and nothing else, so
// it can be called before the engine check, which is what setLocalContentSource and
// getContentSourceBitmap do.
QString sourceText(const KXContentSourceInfo &info)
{
    // The temporary QDebug writes into this string and is gone at the end of the statement, so the
    // text is complete before it is used.
    QString out;
    QDebug(&out).noquote() << "type:" << info.type << ", windowTitle:" << txt(info.windowTitle)
                           << ", windowId" << info.windowId << ", keepRatio:" << info.keepRatio
                           << ", captureX:" << info.captureX << ", captureY:" << info.captureY
                           << ", captureSize:" << info.captureSize.width
                           << info.captureSize.height << ", valid:" << info.valid;
    // QDebug puts a space after each item it writes; trimming removes the last one so the fragment
    // can be joined into a longer line.
    return out.trimmed();
}

// Describes a picture by its address and size. Taking the data as const void * makes QDebug print
// the pointer value, so the pixels are not read and a null or already released picture can still
// be logged. A 320 by 180 picture gives the address followed by "320 180".
QString pictureText(int width, int height, const void *data)
{
    QString out;
    QDebug(&out).noquote() << data << width << height;
    return out.trimmed();
}

} // namespace

// ---------------------------------------------------------------------------
// Instance and life cycle
// ---------------------------------------------------------------------------

CKXSdkManagerRef CKXSdkManager::m_pInstance;

// Makes m_pInstance usable as a pointer at any time: callers get the published manager, or the
// engine-less one before initInstance and after releaseInstance.
CKXSdkManager *CKXSdkManagerRef::operator->() const
{
    // The pointer is loaded once into a local, so the test and the return use the same value.
    // Loading it twice would let releaseInstance on another thread clear it in between and hand
    // out null.
    CKXSdkManager *live = m_p.load();
    return live ? live : CKXSdkManager::standIn();
}

CKXSdkManager &CKXSdkManagerRef::operator*() const
{
    // Goes through operator-> to get the same fallback, so the dereference does not meet a null
    // pointer.
    return *operator->();
}

// Gives the manager that answers calls while no real one is published. Its wrappers stop at the
// engine check and return their fallback values, which depends on m_pKXEngine starting out null,
// since neither constructor assigns it.
CKXSdkManager *CKXSdkManager::standIn()
{
    // Never deleted: it may be reached from any thread up to the very end of the
    // process, and it owns nothing.
    static CKXSdkManager *const s_standIn = new CKXSdkManager(StandIn{});
    return s_standIn;
}

// Leaves the engine and the observer to initInstance, which needs the object to exist first so
// that it can be the receiver of the relayed signals.
CKXSdkManager::CKXSdkManager() : QObject(nullptr)
{
    qInfo();
}

// The tag argument selects this constructor for standIn(). It writes no log line, so the log shows
// an instance being created just when initInstance really makes one.
CKXSdkManager::CKXSdkManager(StandIn) : QObject(nullptr) {}

// Must run in the thread that is to receive the engine's events, because the manager and the
// observer belong to the thread that creates them and queued signals are delivered there. A second
// call finds m_pInstance set and returns without touching the running engine.
void CKXSdkManager::initInstance()
{
    qInfo();
    if (m_pInstance)
        return;

    // Work goes on through this local pointer until the end of the method; anyone using
    // m_pInstance in the meantime still gets the engine-less manager and not a half-wired one.
    CKXSdkManager *manager = new CKXSdkManager();
    qInfo().noquote() << "createKXEngine";
    // The types are registered before the signals are connected and before the engine exists, so
    // the first queued event already finds its argument types known.
    registerMetaTypes();
    // The observer comes before the engine because it is handed over as the event handler, and
    // before initConnect because that connects its signals. The manager deletes it in its
    // destructor.
    manager->m_pEventObserver = new CKXSdkEventObserver();
    manager->initConnect();
    // decltype uses the declaration of createKXEngine for its type alone, so no reference to the
    // symbol is linked. A null entry is handled on the next line by leaving the engine pointer
    // null.
    const auto create = engineLibrary().entryAs<decltype(&::createKXEngine)>("createKXEngine");
    manager->m_pKXEngine = create ? create() : nullptr;
    // The releaser captures this manager instead of going through m_pInstance, since m_pInstance
    // is set further down and is cleared again before the destructor flushes the parked frames.
    // Through m_pInstance those frames would reach the engine-less manager and not return to the
    // engine.
    if (manager->m_pKXEngine) {
        // Frames the relay drops (unreadable, superseded, left over at call end)
        // go straight back to the engine.
        manager->m_pEventObserver->setFrameReleaser(
            [manager](KXFrame &frame) { manager->releaseFrame(frame); });
        // Callbacks can start from here on, so the relay connections and the frame releaser are in
        // place first. A frame arriving without a releaser could not be given back.
        manager->m_pKXEngine->registerEventHandler(manager->m_pEventObserver);
        qInfo().noquote() << "createKXEngine done";
    } else {
        // Without an engine the manager is still published: the wrappers then log a warning and
        // return their fallback values, so the program can go on and report the failed calls.
        qWarning().noquote() << "createKXEngine yielded no engine, m_pKXEngine is nullptr";
    }
    // Publishing comes last, so a thread that sees the new pointer sees a manager whose observer
    // and engine pointer are already set.
    m_pInstance = manager;
}

// Takes down what initInstance built. With nothing published it does no more than log, so a
// repeated call is harmless, and a later initInstance can start again.
void CKXSdkManager::releaseInstance()
{
    qInfo();
    if (m_pInstance) {
        CKXSdkManager *manager = m_pInstance;
        // The pointer is cleared before the delete, so a call that comes through m_pInstance while
        // the destructor runs is answered by the engine-less manager and not by an object being
        // destroyed.
        m_pInstance = nullptr;
        delete manager;
    }
    qInfo().noquote() << "done";
}

// Shuts down in an order that each step depends on: the engine is released and the handler
// unregistered, the parked frames go back, the engine is deleted, and the observer goes last.
// Either pointer may be null, for example when the library yielded no engine.
CKXSdkManager::~CKXSdkManager()
{
    qInfo();
    if (m_pKXEngine) {
        qInfo().noquote() << "m_pKXEngine invoke release and unregisterEventHandler";
        // The observer is still registered during this call, so a callback the engine raises while
        // it is releasing finds a live receiver.
        m_pKXEngine->release();
        qInfo().noquote() << "release done";
        m_pKXEngine->unregisterEventHandler(m_pEventObserver);
        qInfo().noquote() << "unregister done";
        // Frames parked for the GUI thread still hold engine buffers.
        if (m_pEventObserver) {
            // Flushing runs the releaser, which calls releaseFrame on this manager, so m_pKXEngine
            // must still be set and the engine object must still exist here. After the delete
            // below, the frames would have nowhere to go.
            const int flushed = m_pEventObserver->flushFrames();
            if (flushed > 0)
                qInfo().noquote() << "released parked frames:" << flushed;
            // The releaser holds a raw pointer to this manager; dropping it ends the observer's
            // way back into an object that is about to disappear.
            m_pEventObserver->setFrameReleaser(nullptr);
        }
        // The engine came from the library, so the library is open.
        engineLibrary().entryAs<decltype(&::deleteKXEngine)>("deleteKXEngine")(m_pKXEngine);
        qInfo().noquote() << "delete kx engine done";
        // From here the engine check in the wrappers stops any further call on the deleted engine.
        m_pKXEngine = nullptr;
    }
    // Deleted after the engine, which was given a raw pointer to it. The QObject destructor also
    // breaks the relay connections made in initConnect.
    if (m_pEventObserver) {
        qInfo().noquote() << "begin to delete observer";
        delete m_pEventObserver;
        m_pEventObserver = nullptr;
        qInfo().noquote() << "delete observer done";
    }
    qInfo().noquote() << "done";
}

// Makes the event arguments known to Qt so that a queued signal can copy them. The names carry the
// full namespace because KX_SDK_EVENTS writes them that way and moc records the signal parameters
// as written. A new record type in that list needs its line here, otherwise its event is not
// delivered across threads.
void CKXSdkManager::registerMetaTypes()
{
    // Five signals carry text as std::string. QString needs no line because Qt knows it already.
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<KXError>("kx::engine::KXError");
    qRegisterMetaType<KXWarn>("kx::engine::KXWarn");
    qRegisterMetaType<KXUserInfo>("kx::engine::KXUserInfo");
    qRegisterMetaType<KXCallInfo>("kx::engine::KXCallInfo");
    qRegisterMetaType<KXContentInfo>("kx::engine::KXContentInfo");
    qRegisterMetaType<KXWhiteBoardInfo>("kx::engine::KXWhiteBoardInfo");
    qRegisterMetaType<KXLayoutIndication>("kx::engine::KXLayoutIndication");
    qRegisterMetaType<KXSite>("kx::engine::KXSite");
    qRegisterMetaType<KXLayoutSpeakerIndication>("kx::engine::KXLayoutSpeakerIndication");
    qRegisterMetaType<KXRecordingInfo>("kx::engine::KXRecordingInfo");
    qRegisterMetaType<KXMessageOverlay>("kx::engine::KXMessageOverlay");
    // An enumeration needs registering just as a record does; eventVolume carries it together with
    // KXVolume.
    qRegisterMetaType<KX_DEVICE_TYPE>("kx::engine::KX_DEVICE_TYPE");
    qRegisterMetaType<KXVolume>("kx::engine::KXVolume");
    qRegisterMetaType<KXPageInfo>("kx::engine::KXPageInfo");
    qRegisterMetaType<KXChatGroupInfo>("kx::engine::KXChatGroupInfo");
    qRegisterMetaType<KXDevice>("kx::engine::KXDevice");
    // No signal in KX_SDK_EVENTS has this type as a parameter of its own, so the relay does not
    // depend on this line. The same holds for KXThirdPartyAccount at the end.
    qRegisterMetaType<KXVideoSize>("kx::engine::KXVideoSize");
    qRegisterMetaType<KXWatermarkOptions>("kx::engine::KXWatermarkOptions");
    qRegisterMetaType<KXConfChatOptions>("kx::engine::KXConfChatOptions");
    qRegisterMetaType<KXConferenceInfo>("kx::engine::KXConferenceInfo");
    qRegisterMetaType<KXWhiteListConfig>("kx::engine::KXWhiteListConfig");
    qRegisterMetaType<KXHosterInfo>("kx::engine::KXHosterInfo");
    qRegisterMetaType<KXTransferInfo>("kx::engine::KXTransferInfo");
    qRegisterMetaType<KXFrame>("kx::engine::KXFrame");
    qRegisterMetaType<KXCommonInfo>("kx::engine::KXCommonInfo");
    qRegisterMetaType<KXContentSourceStatus>("kx::engine::KXContentSourceStatus");
    qRegisterMetaType<KXThirdPartyAccount>("kx::engine::KXThirdPartyAccount");
}

// Connects the observer's signals to the manager's signals of the same name. It must run once for
// each manager: a second run would add a second set of connections, and an event would then be
// re-emitted twice.
void CKXSdkManager::initConnect()
{
    using O = CKXSdkEventObserver;
    using M = CKXSdkManager;
// The parameter list of an entry is dropped here, since the member pointers carry the types. The
// entry eventWaitQueue, for instance, becomes relayEvent(&O::eventWaitQueue, &M::eventWaitQueue),
// with int deduced as the argument. For eventDeliverFrame both overloads fit, and C++ prefers the
// one that is not a template, so frames get their own treatment.
#define KX_SDK_RELAY(name, params) relayEvent(&O::name, &M::name);
    KX_SDK_EVENTS(KX_SDK_RELAY)
#undef KX_SDK_RELAY
}

// Both member pointers share one Args list, so an event whose parameters differ between observer
// and manager fails to compile instead of being relayed wrongly.
template <typename... Args>
void CKXSdkManager::relayEvent(void (CKXSdkEventObserver::*from)(Args...),
                               void (CKXSdkManager::*to)(Args...))
{
    // The connection type is left automatic, so Qt decides at each emission. An event raised on an
    // engine thread is queued with copies of its arguments and re-emitted in the manager's thread;
    // one raised in that thread passes straight through.
    connect(m_pEventObserver, from, this, to);
}

// A frame nobody takes would keep its engine buffer for good, and the engine
// stops sending that source once all its buffers are out: an event that carries
// a frame is re-emitted only while someone listens, and given back otherwise.
void CKXSdkManager::relayEvent(void (CKXSdkEventObserver::*from)(KXFrame),
                               void (CKXSdkManager::*to)(KXFrame))
{
    // The signal's meta-method is looked up once here and kept by the lambda, which saves the
    // lookup for each video frame.
    const QMetaMethod signal = QMetaMethod::fromSignal(to);
    // Naming this manager as the context makes the lambda run in the manager's thread and ends the
    // connection with the manager. The frame is taken by value because releaseFrame needs a
    // modifiable one.
    connect(m_pEventObserver, from, this, [this, signal, to](KXFrame frame) {
        // Asked for each frame, since listeners come and go during a call. When the frame is
        // emitted it is not released here, so the duty to call releaseFrame passes to the
        // listener; with no listener the frame goes back at once.
        if (isSignalConnected(signal))
            emit(this->*to)(frame);
        else
            releaseFrame(frame);
    });
}

// Copies the relay's counters into the manager's own record, so callers need not know
// CKXFrameRelay. Without an observer, as on the engine-less manager, the default record is
// returned.
CKXSdkManager::FrameRelayStats CKXSdkManager::frameRelayStats() const
{
    FrameRelayStats out;
    if (!m_pEventObserver)
        return out;
    const CKXFrameRelay::Stats s = m_pEventObserver->frameStats();
    // The names change on the way: what the relay calls offered, taken and replaced is reported as
    // delivered, relayed and superseded, and pending becomes parked.
    out.delivered = s.offered;
    out.relayed = s.taken;
    out.superseded = s.replaced;
    out.rejected = s.rejected;
    out.flushed = s.flushed;
    out.parked = s.pending;
    out.peakParked = s.peakPending;
    return out;
}

// Meant to be read inside a slot that handles eventDeliverFrame directly in the GUI thread. The
// observer holds the time just while it is emitting, so a slot reached through a queued connection
// reads 0.
qint64 CKXSdkManager::deliveringFrameArrivalNs() const
{
    return m_pEventObserver ? m_pEventObserver->deliveringFrameArrivalNs() : 0;
}

// Does nothing without an observer, when there are no counters to reset.
void CKXSdkManager::resetFrameRelayStats()
{
    if (m_pEventObserver)
        m_pEventObserver->resetFrameStats();
}

// ---------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------

void CKXSdkManager::setLog(int level, const char *log_path, const char *log_file_name,
                           unsigned max_file_size)
{
    qInfo().noquote() << "level:" << level << ", log_path:" << txt(log_path)
                      << ", log_file_name:" << txt(log_file_name)
                      << ", max_file_size:" << max_file_size;
    // The empty argument list turns the macro's return into a bare one, as a void method needs.
    // The check stands after the first log line, so the log also shows calls that were made
    // without an engine.
    KX_REQUIRE_ENGINE();
    const int rst = m_pKXEngine->setLog(level, log_path, log_file_name, max_file_size);
    KX_LOG_RESULT(rst);
}

// Returns nothing, so a refusal by the engine can be seen in the log alone.
void CKXSdkManager::enableLog(bool enable)
{
    qInfo().noquote() << "enable:" << enable;
    KX_REQUIRE_ENGINE();
    const int rst = m_pKXEngine->enableLog(enable);
    KX_LOG_RESULT(rst);
}

// Passes the engine's own code on instead of reducing it to a bool, so the caller can tell
// failures apart; 0 is success. Without an engine the result is KX_ERR_NOT_INITIALIZED, which is
// thus also what a failed library load looks like from here.
int CKXSdkManager::initialize(const char *config_path, const char *config_file_name)
{
    qInfo().noquote() << "config_path:" << txt(config_path)
                      << ", config_file_name:" << txt(config_file_name);
    KX_REQUIRE_ENGINE(KX_ERR_NOT_INITIALIZED);
    const int rst = m_pKXEngine->initialize(config_path, config_file_name);
    KX_LOG_RESULT(rst);
    return rst;
}

bool CKXSdkManager::setRootCA(const char *root_ca_path)
{
    qInfo().noquote() << "root_ca_path:" << txt(root_ca_path);
    // In this and the other bool wrappers, false stands for a missing engine as well as for a
    // refusal. The log separates them: the first writes the m_pKXEngine warning, the second a
    // "Failed" line with the code.
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->setRootCA(root_ca_path);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::setUserAgent(const char *company, const char *version)
{
    qInfo().noquote() << "company:" << txt(company) << ", version:" << txt(version);
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->setUserAgent(company, version);
    KX_LOG_RESULT(rst);
    // The engine's zero for success becomes true here; a caller that needs the code has to take it
    // from the log.
    return rst == 0;
}

bool CKXSdkManager::enableSecure(bool enable)
{
    qInfo().noquote() << "enable:" << enable;
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->enableSecure(enable);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

// ---------------------------------------------------------------------------
// Sign-in and sign-out
// ---------------------------------------------------------------------------

bool CKXSdkManager::loginWithLocation(const char *location_server, unsigned port,
                                      const char *username, const char *password,
                                      bool bPasswordEncoded)
{
    qInfo().noquote() << "location_server:" << txt(location_server) << ", port:" << port
                      << ", username:" << txt(username)
                      << ", bPasswordEncoded:" << bPasswordEncoded;
    KX_REQUIRE_ENGINE(false);
    // The typed password never reaches the sign-in operation: only its encoded
    // form does, unless the caller already holds the encoded form.
    std::string encoded;
    // Starts as the caller's text and is replaced unless that is already encoded. The buffer it
    // may then point into is declared outside the branch so that it lives through the sign-in
    // call.
    const char *passed = password;
    if (!bPasswordEncoded)
        passed = m_pKXEngine->encodePassword(encoded, 0, password);
    // The password is missing from the log line above on purpose of the rule kept throughout: a
    // secret appears there by its length or not at all.
    const int rst = m_pKXEngine->loginWithLocation(location_server, port, username, passed);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::loginWithDomain(const char *location_server, unsigned port,
                                    const char *username, const char *domain,
                                    const char *password)
{
    qInfo().noquote() << "location_server:" << txt(location_server) << ", port:" << port
                      << ", username:" << txt(username) << ", domain:" << txt(domain);
    KX_REQUIRE_ENGINE(false);
    std::string encoded;
    // Encodes with mode 1, where loginWithLocation uses 0. The pair matters elsewhere too:
    // updateLoginPassword chooses between the same two numbers, so a change to one place has to be
    // carried to the others.
    const char *passed = m_pKXEngine->encodePassword(encoded, 1, password);
    const int rst = m_pKXEngine->loginWithDomain(location_server, port, username, domain, passed);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::loginWithPhoneNumber(const char *location_server, unsigned port,
                                         const char *phone_number, const char *verification_code,
                                         const char *authcode_requestId)
{
    qInfo().noquote() << "location_server:" << txt(location_server) << ", port:" << port
                      << ", phone_number:" << txt(phone_number)
                      << ", verification_code length:" << secretLength(verification_code)
                      << ", authcode_requestId:" << txt(authcode_requestId);
    KX_REQUIRE_ENGINE(false);
    // The verification code goes to the engine as given, with no encoding step; the log line above
    // holds just its length.
    const int rst = m_pKXEngine->loginWithPhoneNumber(location_server, port, phone_number,
                                                      verification_code, authcode_requestId);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::loginWithThirdParty(const char *location_server, unsigned port,
                                        const char *thirdPartyName, const char *appId,
                                        const char *authorizationCode)
{
    qInfo().noquote() << "location_server:" << txt(location_server) << ", port:" << port
                      << ", thirdPartyName:" << txt(thirdPartyName) << ", appId:" << txt(appId)
                      << ", authorizationCode length:" << secretLength(authorizationCode);
    KX_REQUIRE_ENGINE(false);
    // The authorization code is passed on unchanged and, like the other one-time codes, is logged
    // by length.
    const int rst = m_pKXEngine->loginWithThirdParty(location_server, port, thirdPartyName,
                                                     appId, authorizationCode);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::loginWithTwoFactorAuthCode(const char *authorization_code,
                                               const char *verification_type, int index)
{
    qInfo().noquote() << "authorization_code length:" << secretLength(authorization_code)
                      << ", verification_type:" << txt(verification_type) << ", index:" << index;
    KX_REQUIRE_ENGINE(false);
    // The index is handed on as it is; no range is checked on this side.
    const int rst =
        m_pKXEngine->loginWithTwoFactorAuthCode(authorization_code, verification_type, index);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

std::string CKXSdkManager::getVerificationCode(const char *location_server, unsigned port,
                                               const char *phone_number)
{
    qInfo().noquote() << "location_server:" << txt(location_server) << ", port:" << port
                      << ", phone_number:" << txt(phone_number);
    KX_REQUIRE_ENGINE(std::string());
    // The engine answers with text and not with a result code, so there is no "Failed" line to
    // look for. An empty string is what the caller gets when there is no engine.
    std::string requestId = m_pKXEngine->getVerificationCode(location_server, port, phone_number);
    qInfo().noquote() << "done";
    return requestId;
}

bool CKXSdkManager::getTwoFactorAuthCode(const char *verification_type, int index)
{
    qInfo().noquote() << "verification_type:" << txt(verification_type) << ", index:" << index;
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->getTwoFactorAuthCode(verification_type, index);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

// The caller owns the buffer and must keep it at least size bytes long, since both values go to
// the engine unchecked. What the engine writes there is not logged.
bool CKXSdkManager::getTwoFactorGraphicAuthCode(const char *verification_type, char *buffer,
                                                unsigned size)
{
    qInfo().noquote() << "verification_type:" << txt(verification_type) << ", size:" << size;
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->getTwoFactorGraphicAuthCode(verification_type, buffer, size);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

std::string CKXSdkManager::getThirdPartyAuthorizationUrl(const char *server, unsigned port,
                                                         const char *thirdPartyName)
{
    qInfo().noquote() << "server:" << txt(server) << ", port:" << port
                      << ", thirdPartyName:" << txt(thirdPartyName);
    KX_REQUIRE_ENGINE(std::string());
    // The address is returned but left out of the log, which records that the call came back and
    // nothing about its answer.
    std::string url = m_pKXEngine->getThirdPartyAuthorizationUrl(server, port, thirdPartyName);
    qInfo().noquote() << "done";
    return url;
}

bool CKXSdkManager::isThirdPartySupported(const char *server, const char *thirdPartyName)
{
    qInfo().noquote() << "server:" << txt(server) << ", thirdPartyName:" << txt(thirdPartyName);
    KX_REQUIRE_ENGINE(false);
    // The answer is a plain yes or no, so "not supported" and "no engine" look the same to the
    // caller; the log tells them apart.
    const bool supported = m_pKXEngine->isThirdPartySupported(server, thirdPartyName);
    qInfo().noquote() << "done:" << supported;
    return supported;
}

bool CKXSdkManager::isThirdPartyAccountRelevanced(const char *thirdPartyName)
{
    qInfo().noquote() << "thirdPartyName:" << txt(thirdPartyName);
    KX_REQUIRE_ENGINE(false);
    const bool linked = m_pKXEngine->isThirdPartyAccountRelevanced(thirdPartyName);
    qInfo().noquote() << "done:" << linked;
    return linked;
}

bool CKXSdkManager::thirdPartyAccountRelevance(const char *thirdPartyName, const char *appId,
                                               const char *authorizationCode)
{
    qInfo().noquote() << "thirdPartyName:" << txt(thirdPartyName) << ", appId:" << txt(appId)
                      << ", authorizationCode length:" << secretLength(authorizationCode);
    KX_REQUIRE_ENGINE(false);
    const int rst =
        m_pKXEngine->thirdPartyAccountRelevance(thirdPartyName, appId, authorizationCode);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

// Ends the session but keeps the engine, the observer and their connections, so no new
// initInstance is needed before the next sign-in call.
bool CKXSdkManager::logout()
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->logout();
    KX_LOG_RESULT(rst);
    return rst == 0;
}

// ---------------------------------------------------------------------------
// Account and profile
// ---------------------------------------------------------------------------

bool CKXSdkManager::getUserInfo(KXUserInfo &info)
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    // Unlike the other record readers, this one logs a refusal with its code and leaves before the
    // record is used. On false the caller should not rely on what info holds.
    const int rst = m_pKXEngine->getUserInfo(info);
    if (rst != 0) {
        qWarning().noquote() << "Failed, rst:" << rst;
        return false;
    }
    // The observer formats the user record for the log, so a record read here and one arriving
    // with an event can share the same wording. The method is private there and reachable through
    // the friend declaration.
    if (m_pEventObserver)
        m_pEventObserver->outputLog4User(info);
    return true;
}

std::string CKXSdkManager::getDisplayName()
{
    qInfo();
    KX_REQUIRE_ENGINE(std::string());
    std::string name = m_pKXEngine->getDisplayName();
    qInfo().noquote() << "done:" << txt(name);
    return name;
}

bool CKXSdkManager::changeDisplayName(const QString &name)
{
    qInfo().noquote() << "name:" << name;
    KX_REQUIRE_ENGINE(false);
    // The engine takes a C string, so the name is converted to UTF-8 and the byte array keeps
    // those bytes alive through the call.
    const QByteArray utf8 = name.toUtf8();
    const int rst = m_pKXEngine->changeDisplayName(utf8.constData());
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::downloadUserImage(const char *path)
{
    // The path is decoded from the local 8-bit encoding for the log, while the engine receives the
    // caller's bytes untouched.
    qInfo().noquote() << "path:" << QString::fromLocal8Bit(path ? path : "");
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->downloadUserImage(path);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::uploadUserImage(const char *path)
{
    qInfo().noquote() << "path:" << QString::fromLocal8Bit(path ? path : "");
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->uploadUserImage(path);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

// ---------------------------------------------------------------------------
// Passwords and text encryption
// ---------------------------------------------------------------------------

std::string CKXSdkManager::encryptPassword(int type, const char *text, const char *key)
{
    // Neither the text nor the key is logged: together they are the stored
    // password.
    qInfo().noquote() << "type:" << type << ", key length:" << secretLength(key);
    KX_REQUIRE_ENGINE(std::string());
    std::string out = m_pKXEngine->encryptPassword(type, text, key);
    qInfo().noquote() << "done";
    return out;
}

std::string CKXSdkManager::descryptPassword(int type, const char *text, const char *key,
                                            const char *iv)
{
    qInfo().noquote() << "type:" << type << ", key length:" << secretLength(key)
                      << ", iv length:" << secretLength(iv);
    KX_REQUIRE_ENGINE(std::string());
    // The result is the readable text, so the log notes that the call returned and nothing of the
    // value.
    std::string out = m_pKXEngine->descryptPassword(type, text, key, iv);
    qInfo().noquote() << "done";
    return out;
}

bool CKXSdkManager::changePassword(const char *oldPassword, const char *newPassword)
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    std::string oldEncoded;
    std::string newEncoded;
    // Both passwords are encoded with the same mode, 0 here and 1 in changePasswordAES. The
    // returned pointers are ignored, unlike in the sign-in methods, because the encoded text is
    // taken from the two strings the calls fill.
    m_pKXEngine->encodePassword(oldEncoded, 0, oldPassword);
    m_pKXEngine->encodePassword(newEncoded, 0, newPassword);
    const int rst = m_pKXEngine->changeLoginPassword(oldEncoded.c_str(), newEncoded.c_str());
    KX_LOG_RESULT(rst);
    return rst == 0;
}

// The same steps as changePassword with encoding mode 1 for both passwords; mixing modes would
// hand the engine an old and a new password in different forms.
bool CKXSdkManager::changePasswordAES(const char *oldPassword, const char *newPassword)
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    std::string oldEncoded;
    std::string newEncoded;
    m_pKXEngine->encodePassword(oldEncoded, 1, oldPassword);
    m_pKXEngine->encodePassword(newEncoded, 1, newPassword);
    const int rst = m_pKXEngine->changeLoginPassword(oldEncoded.c_str(), newEncoded.c_str());
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::updateLoginPassword(const char *password, bool bIsSso)
{
    qInfo().noquote() << "bIsSso:" << bIsSso;
    KX_REQUIRE_ENGINE(false);
    std::string encoded;
    // Follows the sign-in methods: mode 1, as in loginWithDomain, when bIsSso is set, and mode 0,
    // as in loginWithLocation, otherwise.
    m_pKXEngine->encodePassword(encoded, bIsSso ? 1 : 0, password);
    const int rst = m_pKXEngine->updatePassword(encoded.c_str());
    KX_LOG_RESULT(rst);
    return rst == 0;
}

int CKXSdkManager::validatePassword(const char *password)
{
    qInfo().noquote() << "password length:" << secretLength(password);
    KX_REQUIRE_ENGINE(KX_ERR_NOT_INITIALIZED);
    // The engine's number is handed back as it is and no line judges it, so its meaning is left to
    // the caller. KX_ERR_NOT_INITIALIZED can come back here too and has to be told from a verdict
    // on the password.
    const int rst = m_pKXEngine->validatePassword(password);
    qInfo().noquote() << "done";
    return rst;
}

KXPasswordPolicy CKXSdkManager::getPasswordPolicy()
{
    qInfo();
    // Without an engine the caller gets a default-built policy, which it cannot tell from a real
    // one by the return value.
    KX_REQUIRE_ENGINE(KXPasswordPolicy());
    KXPasswordPolicy policy = m_pKXEngine->getPasswordPolicy();
    qInfo().noquote() << "done";
    return policy;
}

// ---------------------------------------------------------------------------
// Calls and conference control
// ---------------------------------------------------------------------------

bool CKXSdkManager::joinConference(const char *conference_name, int name_type,
                                   const QString &qstrDisplayName, const char *password,
                                   int type)
{
    qInfo().noquote() << "conference_name:" << txt(conference_name) << ", name_type:" << name_type
                      << ", qstrDisplayName:" << qstrDisplayName << ", type:" << type;
    KX_REQUIRE_ENGINE(false);
    // The display name becomes UTF-8 here, whereas the conference name and the password are
    // already C strings and pass through. The password is left out of the log line above.
    const QByteArray displayName = qstrDisplayName.toUtf8();
    const int rst = m_pKXEngine->joinConference(conference_name, name_type,
                                                displayName.constData(), password, type);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::joinConferenceWithLocation(const char *location_server, unsigned port,
                                               const char *conference_name, int name_type,
                                               const QString &qstrDisplayName,
                                               const char *password)
{
    qInfo().noquote() << "location_server:" << txt(location_server) << ", port:" << port
                      << ", conference_name:" << txt(conference_name) << ", name_type:" << name_type
                      << ", qstrDisplayName:" << qstrDisplayName;
    KX_REQUIRE_ENGINE(false);
    const QByteArray displayName = qstrDisplayName.toUtf8();
    // Differs from joinConference in naming the server and port itself and in having no type
    // argument; the display name is converted in the same way.
    const int rst = m_pKXEngine->joinConferenceWithLocation(
        location_server, port, conference_name, name_type, displayName.constData(), password);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::launchConference(const char *conference_name, int name_type,
                                     const char *display_name, const char *universal_id,
                                     const char *text, int type, const char *conference_title)
{
    qInfo().noquote() << "conference_name:" << txt(conference_name) << ", name_type:" << name_type
                      << ", display_name:" << txt(display_name)
                      << ", universal_id:" << txt(universal_id) << ", type:" << type
                      << ", conference_title:" << txt(conference_title);
    KX_REQUIRE_ENGINE(false);
    // The display name is a C string here and goes on unconverted, so the caller must supply the
    // encoding that the joining methods produce, which is UTF-8. The free text is passed on but
    // not logged.
    const int rst = m_pKXEngine->launchConference(conference_name, name_type, display_name,
                                                  universal_id, text, type, conference_title);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::leaveConference()
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->leaveConference();
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::terminateConference()
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->terminateConference();
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::declineIncommingCall(const char *text)
{
    qInfo().noquote() << "text:" << txt(text);
    KX_REQUIRE_ENGINE(false);
    // The engine's interface spells this operation with a double m; the call has to keep that
    // spelling.
    const int rst = m_pKXEngine->declineIncommingCall(text);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::getConferenceInfo(KXConferenceInfo &info)
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    // Failure is reported through the returned flag alone: the log says "done" either way, so look
    // at the caller when a record seems empty.
    const int rst = m_pKXEngine->getConferenceInfo(info);
    KX_LOG_READ_DONE();
    return rst == 0;
}

bool CKXSdkManager::isConferenceHoster()
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    // False covers both "not the host" and "no engine", so a missing engine hides host functions
    // rather than offering them.
    const bool hoster = m_pKXEngine->isConferenceHoster();
    qInfo().noquote() << "done:" << hoster;
    return hoster;
}

bool CKXSdkManager::setInConfDisplayName(const QString &name)
{
    qInfo().noquote() << "name:" << name;
    KX_REQUIRE_ENGINE(false);
    const std::string utf8 = name.toStdString();
    // The length is counted in UTF-8 bytes, not in characters: a name of four letters with one
    // accented letter among them is 5 bytes long. Passing name.size() here would cut such a name
    // short.
    const int rst = m_pKXEngine->setInConfDisplayName(utf8.c_str(), unsigned(utf8.size()));
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::requestRemoteUnmute(bool enable)
{
    qInfo().noquote() << "enable:" << enable;
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->requestRemoteUnmute(enable);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::attendanceCheckIn(std::string attendanceId)
{
    qInfo().noquote() << "attendanceId: " << txt(attendanceId);
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->attendanceCheckIn(attendanceId);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

KXConfChatOptions CKXSdkManager::getInConfChatOptions()
{
    qInfo();
    KX_REQUIRE_ENGINE(KXConfChatOptions());
    // The default record returned without an engine carries a default range; when an engine
    // answers, its range is written to the log.
    KXConfChatOptions options = m_pKXEngine->getInConfChatOptions();
    qInfo().noquote() << "range: " << options.range;
    return options;
}

bool CKXSdkManager::setInConfChatOptions(int range)
{
    qInfo().noquote() << "range: " << range;
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->setInConfChatOptions(range);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::setSubtitle(const KXSubtitle &subtitle)
{
    // Of the whole record just this flag is logged; the other fields reach the engine without a
    // trace in the log.
    qInfo().noquote() << "enable:" << subtitle.subtitleFlag1;
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->setSubtitle(subtitle);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

// ---------------------------------------------------------------------------
// Devices and volumes
// ---------------------------------------------------------------------------

std::vector<KXDevice> CKXSdkManager::getDevices(KX_DEVICE_TYPE type)
{
    qInfo().noquote() << "type:" << int(type);
    // An empty list therefore means either that no device of this type was reported or that there
    // is no engine.
    KX_REQUIRE_ENGINE(std::vector<KXDevice>());
    std::vector<KXDevice> devices = m_pKXEngine->getDevices(type);
    qInfo().noquote() << "done";
    return devices;
}

KXDevice CKXSdkManager::getDevice(KX_DEVICE_TYPE type)
{
    qInfo().noquote() << "type:" << int(type);
    KX_REQUIRE_ENGINE(KXDevice());
    KXDevice device = m_pKXEngine->getDevice(type);
    qInfo().noquote() << "done";
    return device;
}

void CKXSdkManager::setDevice(KX_DEVICE_TYPE type, unsigned id)
{
    qInfo().noquote() << "type:" << int(type) << ", id:" << id;
    KX_REQUIRE_ENGINE();
    // The result goes to the log and not to the caller, so code that must know whether the switch
    // took place has to read the device again with getDevice.
    const int rst = m_pKXEngine->setDevice(type, id);
    KX_LOG_RESULT(rst);
}

KXVolume CKXSdkManager::getVolume(KX_DEVICE_TYPE type)
{
    qInfo().noquote() << "type:" << int(type);
    KX_REQUIRE_ENGINE(KXVolume());
    // Returned by value, so changing the record has no effect until it is passed to setVolume.
    KXVolume vol = m_pKXEngine->getVolume(type);
    qInfo().noquote() << "mute, volume:" << vol.mute << vol.volume;
    return vol;
}

bool CKXSdkManager::setVolume(KX_DEVICE_TYPE type, const KXVolume &vol)
{
    qInfo().noquote() << "type:" << int(type) << ", mute:" << vol.mute << ", volume:" << vol.volume;
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->setVolume(type, vol);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

// Reads the level for the settings meter while keeping the log short. The counter is shared by all
// calls and has no lock here, so the reads should come from one thread.
float CKXSdkManager::getMicVolume()
{
    // The settings meter reads the level five times a second: one line a
    // minute, with the number of reads since the last one, tells the same.
    static kx_app::logging::CRepeatedLine line;
    // Asked once for each read, before the engine check, so that the count takes in reads made
    // without an engine. At five reads a second, a line a minute stands for about 300 reads. The
    // answer is kept because the two log lines of one read must appear together or not at all.
    const bool log = line.pass();
    if (log)
        qInfo().noquote() << "reads since last line:" << line.heldBefore();
    KX_REQUIRE_ENGINE(0.0f);
    const float level = m_pKXEngine->getMicVolume();
    if (log)
        qInfo().noquote() << "done:" << level;
    return level;
}

bool CKXSdkManager::enableMicMeter(bool enable)
{
    qInfo().noquote() << "enable:" << enable;
    KX_REQUIRE_ENGINE(false);
    // Switches the metering on or off; reading the level is a separate call, getMicVolume, which
    // does not check that this one was made.
    const int rst = m_pKXEngine->enableMicMeter(enable);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

// ---------------------------------------------------------------------------
// Local microphone and camera
// ---------------------------------------------------------------------------

bool CKXSdkManager::enableMic(bool enable)
{
    qInfo().noquote() << "enable:" << enable;
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->enableMic(enable);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::micEnabled()
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    // Asks the engine each time instead of remembering the last enableMic, so the answer follows
    // changes that were made elsewhere.
    const bool enabled = m_pKXEngine->micEnabled();
    qInfo().noquote() << "done:" << enabled;
    return enabled;
}

bool CKXSdkManager::enableCamera(bool enable)
{
    qInfo().noquote() << "enable:" << enable;
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->enableCamera(enable);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::cameraEnabled()
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    // Like micEnabled, this reads the engine's present state and keeps no copy on this side.
    const bool enabled = m_pKXEngine->cameraEnabled();
    qInfo().noquote() << "done:" << enabled;
    return enabled;
}

bool CKXSdkManager::enablePreview(bool enable)
{
    qInfo().noquote() << "enable:" << enable;
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->enablePreview(enable);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

// ---------------------------------------------------------------------------
// Video quality, call rate and hardware coding
// ---------------------------------------------------------------------------

bool CKXSdkManager::enableHD(bool enable)
{
    qInfo().noquote() << "enable:" << enable;
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->enableHD(enable);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::HDEnabled()
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    const bool enabled = m_pKXEngine->HDEnabled();
    qInfo().noquote() << "done:" << enabled;
    return enabled;
}

bool CKXSdkManager::enableHighFPS(bool enable)
{
    qInfo().noquote() << "enable:" << enable;
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->enableHighFPS(enable);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::setBandwidth(unsigned rate)
{
    qInfo().noquote() << "rate:" << rate;
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->setBandwidth(rate);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

int CKXSdkManager::getBandwidth()
{
    qInfo();
    KX_REQUIRE_ENGINE(0);
    // The rate comes back signed although setBandwidth takes it unsigned, and 0 is also the answer
    // when there is no engine.
    const int rate = m_pKXEngine->getBandwidth();
    qInfo().noquote() << "done:" << rate;
    return rate;
}

namespace {
// The (stream kind, codec kind) pairs the hardware coding switches always set,
// all six, in this order.
constexpr int kHardwareCodingPairs[6][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}};
} // namespace

// Applies one setting to all the stream and codec pairs and reports whether each was accepted. It
// undoes nothing: after false, some pairs may have the new setting and others the old one.
bool CKXSdkManager::enableHardDecoder(bool enable)
{
    qInfo().noquote() << "enable:" << enable;
    KX_REQUIRE_ENGINE(false);
    // The engine's levels here are 2 for on and 1 for off, not 1 and 0.
    const int level = enable ? 2 : 1;
    bool allAccepted = true;
    for (const auto &pair : kHardwareCodingPairs) {
        const int rst = m_pKXEngine->enableHardwareDecoding(pair[0], pair[1], level);
        // A refused pair is noted and the loop goes on, so one codec the engine rejects does not
        // leave the rest unset. With enable true and a refusal for {2, 2}, six calls are made with
        // level 2, one warning is written, and the method returns false.
        if (rst != 0) {
            qWarning().noquote() << "kind:" << pair[0] << ", codec:" << pair[1]
                                 << ", Failed, rst:" << rst;
            allAccepted = false;
        }
    }
    qInfo().noquote() << "done";
    return allAccepted;
}

// Works like enableHardDecoder over the same table, but for the sending direction. The two
// settings are made separately, so switching hardware coding off completely takes both calls.
bool CKXSdkManager::enableHardEncoder(bool enable)
{
    qInfo().noquote() << "enable:" << enable;
    KX_REQUIRE_ENGINE(false);
    const int level = enable ? 2 : 1;
    bool allAccepted = true;
    for (const auto &pair : kHardwareCodingPairs) {
        const int rst = m_pKXEngine->enableHardwareEncoding(pair[0], pair[1], level);
        if (rst != 0) {
            qWarning().noquote() << "kind:" << pair[0] << ", codec:" << pair[1]
                                 << ", Failed, rst:" << rst;
            allAccepted = false;
        }
    }
    qInfo().noquote() << "done";
    return allAccepted;
}

bool CKXSdkManager::setVideoActive(int active)
{
    qInfo().noquote() << "active:" << active;
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->setVideoActive(active);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

int CKXSdkManager::videoActive()
{
    qInfo();
    KX_REQUIRE_ENGINE(0);
    // An int and not a bool, in line with setVideoActive; the value is passed through without
    // being interpreted, and 0 also stands for a missing engine.
    const int active = m_pKXEngine->videoActive();
    qInfo().noquote() << "done:" << active;
    return active;
}

// ---------------------------------------------------------------------------
// Audio processing and picture enhancement
// ---------------------------------------------------------------------------

bool CKXSdkManager::enableNoiseSuppression(bool enable)
{
    qInfo().noquote() << "enable:" << enable;
    KX_REQUIRE_ENGINE(false);
    // On is 2 and off is 0 for this operation, unlike the hardware coding switches, where off is
    // 1. The two mappings must not be merged.
    const int rst = m_pKXEngine->enableNoiseSuppression(enable ? 2 : 0);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::setBeautifyFace(int level)
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->setBeautifyFace(level);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

int CKXSdkManager::getBeautifyFace()
{
    qInfo();
    KX_REQUIRE_ENGINE(0);
    // A returned 0 can be the engine's level or the sign of a missing engine; the warning in the
    // log decides which.
    const int level = m_pKXEngine->getBeautifyFace();
    qInfo().noquote() << "done:" << level;
    return level;
}

bool CKXSdkManager::setEnhanceBrightness(int level)
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    // The level is passed on without a range check, and the opening log line does not show it.
    const int rst = m_pKXEngine->setEnhanceBrightness(level);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

int CKXSdkManager::getEnhanceBrightness()
{
    qInfo();
    KX_REQUIRE_ENGINE(0);
    const int level = m_pKXEngine->getEnhanceBrightness();
    qInfo().noquote() << "done:" << level;
    return level;
}

bool CKXSdkManager::loadAIModule(const char *module_path)
{
    // Logged through the local 8-bit decoding, as the other file paths held in C strings are where
    // the user's files may be named.
    qInfo().noquote() << "module_path: " << QString::fromLocal8Bit(module_path ? module_path : "");
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->loadAIModule(module_path);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::initVirtualBackground(const char *imagePath, const char *sinetModel,
                                          const char *fdModel, const char *fdConfig)
{
    // Only names the files the engine's AI module will use; nothing to call.
    qInfo().noquote() << "imagePath: " << QString::fromLocal8Bit(imagePath ? imagePath : "")
                      << ", dnc_sinet.mnn:" << QString::fromLocal8Bit(sinetModel ? sinetModel : "")
                      << ", ocv_fd_uint8.pb:" << QString::fromLocal8Bit(fdModel ? fdModel : "")
                      << ", ocv_fd.pbtxt:" << QString::fromLocal8Bit(fdConfig ? fdConfig : "");
    // The answer is true even without an engine, so it says nothing about whether a virtual
    // background will work; enableVirtualBackground is the call that can fail.
    qInfo().noquote() << "done:" << true;
    return true;
}

bool CKXSdkManager::enableVirtualBackground(const char *imagePath)
{
    qInfo().noquote() << "imagePath: " << QString::fromLocal8Bit(imagePath ? imagePath : "");
    KX_REQUIRE_ENGINE(false);
    // The image path goes straight to the engine, and the model files named in
    // initVirtualBackground are not passed along here.
    const int rst = m_pKXEngine->enableVirtualBackground(imagePath);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

// ---------------------------------------------------------------------------
// Sound playback
// ---------------------------------------------------------------------------

bool CKXSdkManager::setAudioFile(const QString &path)
{
    qInfo().noquote() << "path:" << path;
    KX_REQUIRE_ENGINE(false);
    // Converted to the local 8-bit encoding because this is a file path; names shown to people are
    // converted to UTF-8 instead.
    const QByteArray local = path.toLocal8Bit();
    const int rst = m_pKXEngine->setAudioFile(local.constData());
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::startAudioPlay(int mode)
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    // Takes no file name: the sound is the one chosen through setAudioFile, which has to be called
    // first.
    const int rst = m_pKXEngine->startAudioPlay(mode);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::stopAudioPlay()
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->stopAudioPlay();
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::isAudioPlaying()
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    const bool playing = m_pKXEngine->isAudioPlaying();
    qInfo().noquote() << "done" << playing;
    return playing;
}

// ---------------------------------------------------------------------------
// Video windows
// ---------------------------------------------------------------------------

bool CKXSdkManager::setLocalVideoWindow(void *id)
{
    qInfo().noquote() << "id:" << id;
    KX_REQUIRE_ENGINE(false);
    // The window handle is passed on as an opaque pointer. The manager keeps no copy, so the
    // caller has to see to it that the window outlives its use or is replaced by a new call.
    const int rst = m_pKXEngine->setLocalVideoWindow(id);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::setRemoteVideoWindow(void **windows, unsigned size)
{
    qInfo().noquote() << "size:" << size;
    KX_REQUIRE_ENGINE(false);
    // The array must hold at least size handles. It stays the caller's, and neither the pointer
    // nor the count is checked here.
    const int rst = m_pKXEngine->setRemoteVideoWindow(windows, size);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::setRemoteContentWindow(void *id)
{
    qInfo().noquote() << "id:" << id;
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->setRemoteContentWindow(id);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::setLocalContentWindow(void *id, int mode)
{
    qInfo().noquote() << "id:" << id << ", mode:" << mode;
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->setLocalContentWindow(id, mode);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::repaintVideo()
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->repaintVideo();
    KX_LOG_RESULT(rst);
    return rst == 0;
}

// ---------------------------------------------------------------------------
// Rendering and frames
// ---------------------------------------------------------------------------

bool CKXSdkManager::setRenderType(int type)
{
    qInfo().noquote() << "type:" << type;
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->setRenderType(type);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

int CKXSdkManager::getRenderType()
{
    qInfo();
    KX_REQUIRE_ENGINE(0);
    const int type = m_pKXEngine->getRenderType();
    qInfo().noquote() << "done, type:" << type;
    return type;
}

// Asks for BGRA32 frames for the remote video, the local video and the content stream. The result
// is true just when all three requests returned 0; a refusal does not take back the ones that were
// accepted.
bool CKXSdkManager::enableBGRA32VideoRender()
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    const int pixFmt = KX_PIX_FMT_BGRA32;
    // All three streams are asked for even when one is refused.
    const int remote = m_pKXEngine->setVideoFrameFormat(KX_STREAM_VIDEO, 1, 1, 1, 1, pixFmt);
    if (remote != 0)
        qInfo().noquote() << "KX_STREAM_VIDEO remote Failed, rst:" << remote;
    // The second argument is what separates this request from the one above: 1 for remote pictures
    // and 0 for the local one, as the log texts show.
    const int local = m_pKXEngine->setVideoFrameFormat(KX_STREAM_VIDEO, 0, 1, 1, 1, pixFmt);
    if (local != 0)
        qInfo().noquote() << "KX_STREAM_VIDEO local Failed, rst:" << local;
    const int content = m_pKXEngine->setVideoFrameFormat(KX_STREAM_CONTENT, 1, 1, 1, 1, pixFmt);
    if (content != 0)
        qInfo().noquote() << "KX_STREAM_CONTENT Failed, rst:" << content;
    qInfo().noquote() << "done";
    return remote == 0 && local == 0 && content == 0;
}

// The same three requests as enableBGRA32VideoRender with the YUV420P format. Both methods write
// the same engine settings, so the later call decides the format.
bool CKXSdkManager::enableYUV420PVideoRender()
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    const int pixFmt = KX_PIX_FMT_YUV420P;
    // The results are kept apart so that each refusal is logged with its own stream and code
    // before they are combined at the end.
    const int remote = m_pKXEngine->setVideoFrameFormat(KX_STREAM_VIDEO, 1, 1, 1, 1, pixFmt);
    if (remote != 0)
        qInfo().noquote() << "KX_STREAM_VIDEO remote Failed, rst:" << remote;
    const int local = m_pKXEngine->setVideoFrameFormat(KX_STREAM_VIDEO, 0, 1, 1, 1, pixFmt);
    if (local != 0)
        qInfo().noquote() << "KX_STREAM_VIDEO local Failed, rst:" << local;
    const int content = m_pKXEngine->setVideoFrameFormat(KX_STREAM_CONTENT, 1, 1, 1, 1, pixFmt);
    if (content != 0)
        qInfo().noquote() << "KX_STREAM_CONTENT Failed, rst:" << content;
    qInfo().noquote() << "done";
    return remote == 0 && local == 0 && content == 0;
}

// Gives one frame's buffer back to the engine. Listeners of eventDeliverFrame call it when they
// are finished with a frame, relayEvent calls it when nobody listens, and the observer's releaser
// calls it for dropped frames, so it can run on an engine thread as well as on the GUI thread.
bool CKXSdkManager::releaseFrame(KXFrame &frame)
{
    // Runs once per video frame: silent unless the engine refuses.
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->releaseFrame(frame);
    if (rst != 0)
        qInfo().noquote() << "Failed, rst:" << rst;
    return rst == 0;
}

// ---------------------------------------------------------------------------
// Layout and pages
// ---------------------------------------------------------------------------

bool CKXSdkManager::setLayout(const KXLayoutRequest &request)
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->setLayout(request);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::setLayoutCapacity(int mode, const int *layouts, unsigned size)
{
    qInfo().noquote() << "mode:" << mode << ", size:" << size;
    KX_REQUIRE_ENGINE(false);
    // The array must hold at least size entries; neither the pointer nor the entries are checked
    // or logged here.
    const int rst = m_pKXEngine->setLayoutCapacity(mode, layouts, size);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::setMaxRecvVideo(unsigned num)
{
    qInfo().noquote() << "num:" << num;
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->setMaxRecvVideo(num);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::getPageInfo(KXPageInfo &info)
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    // As with getConferenceInfo, the flag alone tells whether the record was filled; a refusal
    // leaves no line of its own.
    const int rst = m_pKXEngine->getPageInfo(info);
    KX_LOG_READ_DONE();
    return rst == 0;
}

bool CKXSdkManager::setPage(int pageNumber)
{
    qInfo().noquote() << "pageNumber:" << pageNumber;
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->setPage(pageNumber);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::setPageSetting(const KXPageSetting &setting)
{
    // Logs the first device id alone, as a signed 64-bit number so that it prints as digits
    // whatever integer type holds it. The whole setting goes to the engine.
    qInfo().noquote() << "max_type:" << setting.max_type
                      << ", device_id:" << qint64(setting.device_ids[0]);
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->setPageSetting(setting);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

// ---------------------------------------------------------------------------
// Pictures shown by the engine
// ---------------------------------------------------------------------------

bool CKXSdkManager::setUserImage(const char *background_file_path, const char *user_image_path)
{
    qInfo().noquote() << "background_file_path:"
                      << QString::fromLocal8Bit(background_file_path ? background_file_path : "")
                      << ", user_image_path:"
                      << QString::fromLocal8Bit(user_image_path ? user_image_path : "");
    KX_REQUIRE_ENGINE(false);
    // Both pictures are named in one call, so a caller that changes one of them has to pass the
    // other again.
    const int rst = m_pKXEngine->setUserImage(background_file_path, user_image_path);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::setCustomizedImage(const char *image_path, int type)
{
    qInfo().noquote() << "image_path:" << QString::fromLocal8Bit(image_path ? image_path : "")
                      << ", type:" << type;
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->setCustomizedImage(image_path, type);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

// ---------------------------------------------------------------------------
// Content sources
// ---------------------------------------------------------------------------

KXContentSourceList *CKXSdkManager::getContentSourceList()
{
    qInfo();
    KX_REQUIRE_ENGINE(nullptr);
    // The list and its entries belong to the engine. The caller reads them and then hands the list
    // to releaseContentSourceList; it must not delete the list or use its entries afterwards.
    KXContentSourceList *list = m_pKXEngine->getContentSourceList();
    if (!list) {
        qInfo().noquote() << "size: " << 0;
        return nullptr;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const KXContentSourceInfo *info = (*list)[i];
        // Entries can be null, so callers that walk the list need the same test. Skipped entries
        // still count: a list of 3 with a null in the middle logs sources 0 and 2 and then a size
        // of 3.
        if (info)
            qInfo().noquote() << "ContentSourceInfo" << i << sourceText(*info);
    }
    qInfo().noquote() << "size: " << list->size();
    return list;
}

void CKXSdkManager::releaseContentSourceList(KXContentSourceList *list)
{
    qInfo();
    KX_REQUIRE_ENGINE();
    // Counterpart of getContentSourceList, to be called once for each list it returned. The
    // pointer is passed on without a null test of its own.
    const int rst = m_pKXEngine->releaseContentSourceList(list);
    KX_LOG_RESULT(rst);
}

bool CKXSdkManager::getContentSourceBitmap(const KXContentSourceInfo &info, int bitmapType,
                                           int maxWidth, int maxHeight, KXBitmap &bitmap)
{
    qInfo().noquote() << "info:" << sourceText(info);
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->getContentSourceBitmap(info, bitmapType, maxWidth, maxHeight,
                                                        bitmap);
    // Logged after the call so that the line shows what the engine filled in. The fields are read
    // even when the engine refused, so the caller should pass an initialised bitmap. A filled one
    // goes back through releaseContentSourceBitmap.
    qInfo().noquote() << "bitmapType:" << bitmapType << ", maxWidth:" << maxWidth
                      << ", maxHeight:" << maxHeight
                      << ", bitmap:" << pictureText(bitmap.width, bitmap.height, bitmap.data);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

void CKXSdkManager::releaseContentSourceBitmap(KXBitmap &bitmap)
{
    // Logged before the release, while the record still describes the picture; the address matches
    // the line written when the bitmap was obtained, which lets the two be paired in the log.
    qInfo().noquote() << "bitmap:" << pictureText(bitmap.width, bitmap.height, bitmap.data);
    KX_REQUIRE_ENGINE();
    const int rst = m_pKXEngine->releaseContentSourceBitmap(bitmap);
    KX_LOG_RESULT(rst);
}

bool CKXSdkManager::registerContentSourceThumbnailContainer(const KXContentSourceInfo &info,
                                                            void *contain_window, int x, int y,
                                                            int maxWidth, int maxHeight,
                                                            KXThumbnail &thumbnail)
{
    qInfo().noquote() << "info:" << sourceText(info);
    KX_REQUIRE_ENGINE(false);
    // The thumbnail record identifies the registration later: the caller keeps it and passes it to
    // unregisterContentSourceThumbnailContainer. As with bitmaps, its fields are logged whatever
    // the result, so it should come in initialised.
    const int rst = m_pKXEngine->registerContentSourceThumbnailContainer(
        info, contain_window, x, y, maxWidth, maxHeight, thumbnail);
    qInfo().noquote() << "contain_window:" << contain_window << ", maxWidth:" << maxWidth
                      << ", maxHeight:" << maxHeight << ", thumbnail:"
                      << pictureText(thumbnail.width, thumbnail.height, thumbnail.data);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::unregisterContentSourceThumbnailContainer(KXThumbnail &thumbnail)
{
    qInfo().noquote() << "thumbnail:"
                      << pictureText(thumbnail.width, thumbnail.height, thumbnail.data);
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->unregisterContentSourceThumbnailContainer(thumbnail);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::setLocalContentSource(const KXContentSourceInfo &info)
{
    // The capture thread hands a picture over up to ten times a second while
    // something is shared: at most one line a second, with the number of
    // pictures since the last line, tells the same; the engine's answer is
    // written only when it refuses. Called from the capture thread and the
    // GUI thread, hence the lock.
    static QMutex lock;
    // Captured pictures (type 3) go in ten times a second while the board or a
    // region is sent: a line every twenty seconds with their count. A source the
    // user chose (screen, window) always has its line.
    static kx_app::logging::CRepeatedLine line(20000);
    // Refusals have their own counter with an interval of 1000 milliseconds, so a failing share
    // shows up within a second even while the picture line is held back.
    static kx_app::logging::CRepeatedLine refusals(1000);
    bool log = true;
    int held = 0;
    // Other source types skip the counter: log stays true and held stays 0. For pictures at ten a
    // second and one line in twenty seconds, a line stands for about 200 of them.
    if (info.type == 3) {
        // The lock covers the counter and its count together, so that another thread cannot change
        // the number between the two reads. It is released before the engine call, which therefore
        // does not make the other thread wait.
        QMutexLocker locker(&lock);
        log = line.pass();
        held = line.heldBefore();
    }
    if (log)
        qInfo().noquote() << "info:" << sourceText(info) << ", pictures since last line:" << held;
    KX_REQUIRE_ENGINE(false);
    // Runs for each picture whether or not a line was written; holding back the log does not hold
    // back the picture.
    const int rst = m_pKXEngine->setLocalContentSource(info);
    if (rst != 0) {
        // A refusal is told at once, repeated ones once a second with their count.
        bool tell = false;
        int before = 0;
        {
            // The decision is taken under the lock and the line is written after it, which keeps
            // the slow part outside.
            QMutexLocker locker(&lock);
            tell = refusals.pass();
            before = refusals.heldBefore();
        }
        // A count of 0 means nothing was held back, so the plain wording is used. When ten
        // pictures a second are refused, the first is told plainly, and about a second later one
        // line reports the nine or so in between.
        if (tell && before == 0)
            qWarning().noquote() << "Failed, rst:" << rst;
        else if (tell)
            qWarning().noquote() << "Failed, rst:" << rst << ", refusals since last line:" << before;
    }
    return rst == 0;
}

// ---------------------------------------------------------------------------
// Sending content
// ---------------------------------------------------------------------------

bool CKXSdkManager::sendContent()
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    // Takes no source: what is to be sent is handed over separately through setLocalContentSource.
    const int rst = m_pKXEngine->sendContent();
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::stopContent()
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->stopContent();
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::pauseContent()
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    // Pausing is a separate engine operation from stopping, with resumeContent as its counterpart;
    // no state is kept here to check that the calls come in pairs.
    const int rst = m_pKXEngine->pauseContent();
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::resumeContent()
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->resumeContent();
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::enableContentAudio(bool enable)
{
    qInfo().noquote() << "enable:" << enable;
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->enableContentAudio(enable);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::contentAudioEnabled()
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    // Reads the engine's present setting, so it stays right when something other than
    // enableContentAudio has changed it.
    const bool enabled = m_pKXEngine->contentAudioEnabled();
    qInfo().noquote() << "done:" << enabled;
    return enabled;
}

bool CKXSdkManager::enableContentHighFPS(bool enable)
{
    qInfo().noquote() << "enable:" << enable;
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->enableContentHighFPS(enable);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

// ---------------------------------------------------------------------------
// Whiteboard
// ---------------------------------------------------------------------------

bool CKXSdkManager::sendWhiteBoard(int mode)
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    // The overload with a mode maps to an engine operation of a different name, while the one
    // without arguments calls the engine's sendWhiteBoard. Neither is written in terms of the
    // other, so a change to one does not reach both.
    const int rst = m_pKXEngine->sendWhiteBoardWithMode(mode);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::sendWhiteBoard()
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->sendWhiteBoard();
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::enableWhiteBoard(bool enable)
{
    qInfo().noquote() << "enable:" << enable;
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->enableWhiteBoard(enable);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::enableWhiteBoardMode(int mode)
{
    qInfo().noquote() << "mode:" << mode;
    KX_REQUIRE_ENGINE(false);
    // A separate engine operation from enableWhiteBoard, taking a number in place of a flag; the
    // number is passed on unchecked.
    const int rst = m_pKXEngine->enableWhiteBoardMode(mode);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

// ---------------------------------------------------------------------------
// Network test
// ---------------------------------------------------------------------------

std::vector<KXServerInfo> CKXSdkManager::getServerList(const char *location_server,
                                                       unsigned port, int type)
{
    qInfo().noquote() << "location_server:" << txt(location_server) << ", port:" << port
                      << ", type:" << type;
    KX_REQUIRE_ENGINE(std::vector<KXServerInfo>());
    std::vector<KXServerInfo> servers = m_pKXEngine->getServerList(location_server, port, type);
    // The loop is there for the log alone; the list is returned as the engine gave it, in the same
    // order.
    for (const KXServerInfo &server : servers) {
        // The address is a fixed array; never read past it even when the engine
        // left it unterminated.
        const QString address =
            QString::fromUtf8(server.address, int(qstrnlen(server.address, sizeof server.address)));
        // The address is cut at its first zero byte or at the array's size, whichever comes first.
        // The caller receives the raw record and has to apply the same limit when it reads the
        // address.
        qInfo().noquote() << "address:" << address << ", port:" << server.port;
    }
    qInfo().noquote() << "done, servers size:" << servers.size();
    return servers;
}

bool CKXSdkManager::nettoolInit(const char *host_ip, int port)
{
    qInfo().noquote() << "host_ip: " << txt(host_ip) << ", port: " << port;
    KX_REQUIRE_ENGINE(false);
    // First of the network test wrappers. They keep no state on this side, so nothing here checks
    // that the set-up, the start, the report and the closing call come in that order; this is up
    // to the caller.
    const int rst = m_pKXEngine->nettoolInit(host_ip, port);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::nettoolSetUdpBandwidth(unsigned bw_k)
{
    qInfo().noquote() << "bw_k: " << bw_k;
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->nettoolSetUdpBandwidth(bw_k);
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::nettoolTestStart()
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->nettoolTestStart();
    KX_LOG_RESULT(rst);
    return rst == 0;
}

std::string CKXSdkManager::nettoolGetReport()
{
    KX_REQUIRE_ENGINE(std::string());
    std::string report = m_pKXEngine->nettoolGetReport();
    // The report itself is the log line, with no opening or "done" line around it, so a caller
    // that polls for it writes the full text each time.
    qInfo().noquote() << txt(report);
    return report;
}

bool CKXSdkManager::nettoolunInit()
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    // Closes what nettoolInit set up; fetch the report before this call, since no copy of it is
    // kept here.
    const int rst = m_pKXEngine->nettoolunInit();
    KX_LOG_RESULT(rst);
    return rst == 0;
}

// ---------------------------------------------------------------------------
// Diagnosis and statistics
// ---------------------------------------------------------------------------

KXDiag CKXSdkManager::getDiag()
{
    qInfo();
    KX_REQUIRE_ENGINE(KXDiag());
    // The advice and its parameter are logged, and the complete record goes to the caller. Without
    // an engine a default record is returned.
    KXDiag diag = m_pKXEngine->getDiag();
    qInfo().noquote() << "done, advice:" << diag.advice << ", adviceParam" << txt(diag.adviceParam);
    return diag;
}

std::string CKXSdkManager::getDiagString()
{
    qInfo();
    KX_REQUIRE_ENGINE(std::string());
    // The text form of the diagnosis is fetched from the engine separately from getDiag and is not
    // written to the log.
    std::string text = m_pKXEngine->getDiagString();
    qInfo().noquote() << "done";
    return text;
}

bool CKXSdkManager::getStats(KXStats &stats)
{
    qInfo();
    KX_REQUIRE_ENGINE(false);
    const int rst = m_pKXEngine->getStats(stats);
    // The count is saved first because clamping overwrites it, and the warning needs both the
    // reported and the corrected number.
    const int count = stats.count;
    // Done whatever the result code was, so that a caller looping up to stats.count stays inside
    // the record's array even after a refused read. Since the count is read in that case too, the
    // caller should pass an initialised record.
    if (clampStatsCount(stats))
        qWarning().noquote() << "count" << count << "out of range, clamped to" << stats.count;
    KX_LOG_READ_DONE();
    return rst == 0;
}

// ---------------------------------------------------------------------------
// Feedback and call records
// ---------------------------------------------------------------------------

bool CKXSdkManager::uploadFeedbackfile(const QString &path, const QString &contact,
                                       const QString &description)
{
    qInfo().noquote() << "path:" << path;
    KX_REQUIRE_ENGINE(false);
    // The engine accepts several files; this wrapper sends a list of one. The path is in the local
    // 8-bit encoding because it names a file, while contact and description go as UTF-8 and are
    // not logged.
    std::vector<std::string> files{path.toLocal8Bit().toStdString()};
    const int rst = m_pKXEngine->uploadFeedbackfile(files, contact.toStdString(),
                                                    description.toStdString());
    KX_LOG_RESULT(rst);
    return rst == 0;
}

bool CKXSdkManager::uploadFeedbackFilesWithVersion(const QString &path, const QString &contact,
                                                   const QString &description,
                                                   const QString &address,
                                                   const QString &version)
{
    qInfo().noquote() << "path:" << path << ", address:" << address;
    KX_REQUIRE_ENGINE(false);
    std::vector<std::string> files{path.toLocal8Bit().toStdString()};
    // The same upload with the address and version given by the caller; both are converted to
    // UTF-8, and the path again to the local 8-bit encoding.
    const int rst = m_pKXEngine->uploadFeedbackFilesWithVersion(
        files, contact.toStdString(), description.toStdString(), address.toStdString(),
        version.toStdString());
    KX_LOG_RESULT(rst);
    return rst == 0;
}

void CKXSdkManager::enableCDRReport(const QString &address)
{
    qInfo().noquote() << "address:" << address;
    KX_REQUIRE_ENGINE();
    // The temporary string lives until this statement ends, so the pointer is valid during the
    // call and not after it. No result is taken here, so "done" says no more than that the call
    // returned.
    m_pKXEngine->enableCDRReport(address.toStdString().c_str());
    qInfo().noquote() << "done";
}

} // namespace models
} // namespace kx_app
