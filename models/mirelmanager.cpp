/*
 * Wraps the messaging library behind one process-wide object that owns the messaging engine and
 * the whiteboard engine built on top of it. The library's entry functions are looked up at run
 * time, and initInstance creates the engine through them before it publishes m_pInstance. Calls go
 * to the engine if there is one and otherwise return a fixed fallback. Events take the opposite
 * way, from the two observers through signal-to-signal connections to the signals of this class.
 * The whiteboard depends on the messaging engine, so both logout and the destructor take it down
 * first.
 */
#include "models/mirelmanager.h"

#include "app/repeatedline.h"

#include <QtDebug>

#include "models/ewbsdkeventobserver.h"
#include "models/mireleventobserver.h"
#include "platform/latelibrary.h"

namespace kx_app {
namespace models {

using namespace em::engine;

// Set only once createEMEngine has returned and cleared before the object is deleted, so this
// pointer never leads to a half-built or half-destroyed manager.
CMirelManager *CMirelManager::m_pInstance = nullptr;

namespace {
// The messaging library is opened with the first messaging engine, after the
// sign-in window's first picture; the program links none of its entries (the
// records' members are compiled into the program as well).
vym::platform::LateLibrary &messagingLibrary()
{
    // A function-local static is built on the first call and then shared by every MIREL_ENTRY
    // lookup.
    static vym::platform::LateLibrary library("messaging library", "libmirel.so");
    return library;
}
// An entry by its declared name and type (the declaration only names the type).
#define MIREL_ENTRY(name) messagingLibrary().entryAs<decltype(&::name)>(#name)

// Accepts null, which is logged as empty text, because the wrappers log their C string arguments
// before anything has checked them.
QString u8(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}
QString u8(const std::string &s)
{
    return QString::fromStdString(s);
}
// Hexadecimal form of a pointer for the log: null gives 0x0, address 255 gives 0xff.
QString addr(const void *p)
{
    return QStringLiteral("0x") + QString::number(reinterpret_cast<quintptr>(p), 16);
}
} // namespace

// Leaves the calling method with `ret` when there is no engine; void methods pass nothing and get
// a plain return. It stands after the entry log line, so a refused call shows its arguments and
// the warning but no "done".
#define EM_REQUIRE(ret)                                                                            \
    if (!m_pEMEngine) {                                                                            \
        qWarning() << "m_pEMEngine is nullptr";                                                    \
        return ret;                                                                                \
    }

// Creates no engine; initInstance calls createEMEngine on the new object right after.
CMirelManager::CMirelManager()
{
    qInfo();
}

CMirelManager::~CMirelManager()
{
    qInfo();
    // Exit during a call: the whiteboard engine still holds the messaging engine
    // and its listener, so both go before the messaging engine is released.
    deleteEWEngine();
    if (m_pEMEngine) {
        qInfo() << "m_pEMEngine invoke release and unregisterEventHandler";
        // The observer is still registered while release() runs, so it has to outlive this call.
        // It is deleted only after it has been unregistered and the engine is gone.
        m_pEMEngine->release();
        m_pEMEngine->unregisterEventHandler(m_pEMObserver);
        MIREL_ENTRY(deleteEMEngine)(m_pEMEngine);
        m_pEMEngine = nullptr;
    }
    // Outside the engine check because createEMEngine makes the observer first and leaves it in
    // place when no engine could be created.
    delete m_pEMObserver;
    m_pEMObserver = nullptr;
    qInfo() << "done";
}

// A second call changes nothing. The instance is published even if the library gave no engine: the
// calls then answer with their fallbacks, and a new attempt needs releaseInstance first.
void CMirelManager::initInstance()
{
    qInfo() << "exists:" << (m_pInstance != nullptr);
    if (m_pInstance)
        return;
    auto *m = new CMirelManager;
    m->createEMEngine();
    m_pInstance = m;
}

void CMirelManager::releaseInstance()
{
    qInfo() << "exists:" << (m_pInstance != nullptr);
    if (!m_pInstance)
        return;
    CMirelManager *m = m_pInstance;
    // Cleared before the delete, so code that checks the pointer during the teardown finds null
    // instead of an object being destroyed.
    m_pInstance = nullptr;
    delete m;
}

// Queued connections need the argument types known to Qt's meta-type system, under the fully
// qualified names the signals use. Runs once per process, however often an instance is made.
// std::string, EMUserInfo, EMGroupType and EMAllGroupInfo are registered too, although no event in
// the lists has them as a parameter.
void CMirelManager::registerMetaTypes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<EMError>("em::engine::EMError");
    qRegisterMetaType<EMUserInfo>("em::engine::EMUserInfo");
    qRegisterMetaType<EMMessageBody>("em::engine::EMMessageBody");
    qRegisterMetaType<EMConversationInfo>("em::engine::EMConversationInfo");
    qRegisterMetaType<EMGroupType>("em::engine::EMGroupType");
    qRegisterMetaType<EMMessagesReceived>("em::engine::EMMessagesReceived");
    qRegisterMetaType<EMMessageSendBlock>("em::engine::EMMessageSendBlock");
    qRegisterMetaType<EMAllGroupInfo>("em::engine::EMAllGroupInfo");
    qRegisterMetaType<EMGroupMemberInfo>("em::engine::EMGroupMemberInfo");
    qRegisterMetaType<ew::EWB_CONNECTION_STATUS>("ew::EWB_CONNECTION_STATUS");
}

// The order matters: types are registered first, then the relays connected, and the observer goes
// to the engine last. An event that fires straight after registration thus finds its whole path
// ready.
void CMirelManager::createEMEngine()
{
    registerMetaTypes();
    m_pEMObserver = new CMirelEventObserver;
    using O = CMirelEventObserver;
    using M = CMirelManager;
// Connects signal to signal and ignores the parameter list: the entry eventLoginSucceed becomes
// connect(m_pEMObserver, &O::eventLoginSucceed, this, &M::eventLoginSucceed). The default
// connection type compares threads at each emit, which is what brings notifier-thread events to
// this object's thread.
#define MIREL_RELAY(name, params) connect(m_pEMObserver, &O::name, this, &M::name);
    MIREL_CHAT_EVENTS(MIREL_RELAY)
#undef MIREL_RELAY
    const auto create = MIREL_ENTRY(createEMEngine);
    // A missing library entry and a factory that returns null end alike: no engine, and a warning
    // below.
    m_pEMEngine = create ? create() : nullptr;
    if (m_pEMEngine)
        m_pEMEngine->registerEventHandler(m_pEMObserver);
    else
        qWarning() << "createEMEngine returned no engine";
}

// ------------------------------------------------------------- messaging

int CMirelManager::initialize(const char *configPath, const char *configFileName)
{
    qInfo().noquote() << "config_path:" << u8(configPath) << ", config_file_name:" << u8(configFileName);
    EM_REQUIRE(-1);
    // Zero means success. Other codes are logged and returned unchanged; -1 is also the answer
    // when there is no engine.
    const int rst = m_pEMEngine->initialize(configPath, configFileName);
    if (rst != 0)
        qWarning("Failed to initialize, rst: %d", rst);
    qInfo() << "done";
    return rst;
}

void CMirelManager::setLog(int level, const char *logPath, const char *logFileName, unsigned maxFileSize)
{
    qInfo().noquote() << "level:" << level << ", log_path:" << u8(logPath)
                      << ", log_file_name:" << u8(logFileName) << ", :max_file_size" << maxFileSize;
    EM_REQUIRE();
    // The interface takes a plain int so that callers need not know the library's enum. The cast
    // does no range check, so the level must be one of the enum's values.
    m_pEMEngine->setLog(static_cast<_EM_LOG_LEVEL>(level), logPath, logFileName, maxFileSize);
    qInfo() << "done";
}

void CMirelManager::enableLog(bool enable)
{
    qInfo() << "enable:" << enable;
    EM_REQUIRE();
    m_pEMEngine->enableLog(enable);
    qInfo() << "done";
}

// Turns the library's code into a yes or no: 0 becomes true, any other code is logged and becomes
// false. Without an engine the answer is false as well.
bool CMirelManager::enableSecure(bool secure)
{
    qInfo() << secure;
    EM_REQUIRE(false);
    const int rst = m_pEMEngine->enableSecure(secure);
    if (rst != 0)
        qWarning("Failed to enableSecure, rst: %d", rst);
    qInfo() << "done";
    return rst == 0;
}

bool CMirelManager::setRootCA(const char *rootCaPath)
{
    qInfo().noquote() << "root_ca_path:" << u8(rootCaPath);
    EM_REQUIRE(false);
    const int rst = m_pEMEngine->setRootCA(rootCaPath);
    if (rst != 0)
        qWarning("Failed to setRootCA, rst: %d", rst);
    qInfo() << "done";
    return rst == 0;
}

// The result is only the code of the call itself; a completed sign-in is reported separately
// through eventLoginSucceed.
int CMirelManager::anonymousLogin(const char *host, int port, const char *displayName,
                                  const char *externalInfo)
{
    qInfo().noquote() << "host:" << u8(host) << " port:" << port << " displayname:" << u8(displayName)
                      << " external_info:" << u8(externalInfo);
    EM_REQUIRE(-1);
    const int rst = m_pEMEngine->anonymousLogin(host, port, displayName, externalInfo);
    if (rst != 0)
        qWarning("Failed to anonymousLogin, rst: %d", rst);
    qInfo() << "done";
    return rst;
}

int CMirelManager::anonymousLoginWithGroupID(const char *host, int port, const char *displayName,
                                             const char *externalInfo, int type, const char *topic)
{
    qInfo().noquote() << "host:" << u8(host) << " port:" << port << " displayname:" << u8(displayName)
                      << " external_info:" << u8(externalInfo) << " type:" << type
                      << " topic: " << u8(topic);
    EM_REQUIRE(-1);
    // `type` must be a valid _LOGIN_USER_TYPE value, as the cast does not check it.
    const int rst = m_pEMEngine->anonymousLoginWithGroupID(host, port, displayName, externalInfo,
                                                           static_cast<_LOGIN_USER_TYPE>(type), topic);
    if (rst != 0)
        qWarning("Failed to anonymousLoginWithGroupID, rst: %d", rst);
    qInfo() << "done";
    return rst;
}

// Without an engine the caller gets a default-constructed record, not an error.
EMUserInfo CMirelManager::getUserInfo()
{
    qInfo();
    EM_REQUIRE(EMUserInfo());
    EMUserInfo info = m_pEMEngine->getUserInfo();
    qInfo() << "done";
    return info;
}

// Returns nothing to the caller; a successful join is announced by eventJoinConversationSucceed.
void CMirelManager::joinNewConversation(std::string conversationId)
{
    qInfo().noquote() << "conversation_Id:" << u8(conversationId);
    EM_REQUIRE();
    m_pEMEngine->joinNewConversation(conversationId.c_str());
    qInfo() << "done";
}

void CMirelManager::changeUserDisplayName(std::string displayName)
{
    qInfo().noquote() << "display_name:" << u8(displayName);
    EM_REQUIRE();
    m_pEMEngine->changeUserDisplayName(displayName.c_str());
    qInfo() << "done";
}

// Returns the library's message id. An empty one can mean no engine or a failed send, but also a
// first private message that is stored and still waits for its id. Use sendMessageStored to learn
// whether a row exists.
std::string CMirelManager::sendMessage(int messageType, int category, std::string conversationId,
                                       std::string content)
{
    Q_UNUSED(messageType) // the library tells private from public by the conversation id
    // The text itself stays out of the log.
    qInfo().noquote() << "conversation_Id:" << u8(conversationId) << " content length:" << content.size();
    EM_REQUIRE(std::string());
    const std::string id = m_pEMEngine->sendMessage(static_cast<_EM_MESSAGE_CATEGORY>(category),
                                                    conversationId.c_str(), content.c_str());
    if (id.empty())
        qWarning().noquote() << "Failed to sendMessage, rst:" << u8(id);
    qInfo() << "done";
    return id;
}

int CMirelManager::sendMessageStored(int category, const std::string &conversationId, const std::string &content,
                                     std::string *table)
{
    // The text itself stays out of the log.
    qInfo().noquote() << "conversation_Id:" << u8(conversationId) << " content length:" << content.size();
    // Cleared before the first early return, so a table name left from an earlier send cannot be
    // taken for this one's. Passing null is allowed when the table is of no interest.
    if (table)
        table->clear();
    EM_REQUIRE(0);
    const auto send = MIREL_ENTRY(sendEMMessageStored);
    // The entry is a free function looked up by name, so its absence shows up here and counts as
    // nothing stored.
    if (!send) {
        qWarning() << "the messaging library has no sendEMMessageStored";
        return 0;
    }
    int num = 0;
    // Zero-filled, so both buffers read as empty strings if the library writes nothing into them.
    // Their sizes go along with them in the call.
    char where[1024] = {0};
    char id[128] = {0};
    const int stored = send(m_pEMEngine, category, conversationId.c_str(), content.c_str(), &num, where,
                            int(sizeof where), id, int(sizeof id));
    if (stored != 1)
        qWarning().noquote() << "Failed to sendMessageStored, rst:" << stored;
    else if (table)
        *table = where;
    qInfo().noquote() << "num:" << num << "id:" << u8(id) << "done";
    // Only a result of exactly 1 counts as stored. With result 1 and num 7 the caller gets 7 and
    // the table name; with any other result it gets 0 and an empty table, whatever num holds.
    return stored == 1 ? num : 0;
}

// Returns 0 when the message went out, -1 without an engine or without the library entry, and
// otherwise the library's own code.
int CMirelManager::resendMessage(const std::string &conversationId, int num)
{
    qInfo().noquote() << "conversation_Id:" << u8(conversationId) << ", num:" << num;
    EM_REQUIRE(-1);
    const auto resend = MIREL_ENTRY(resendEMMessage);
    if (!resend) {
        qWarning() << "the messaging library has no resendEMMessage";
        return -1;
    }
    const int rst = resend(m_pEMEngine, conversationId.c_str(), num);
    if (rst != 0)
        qWarning().noquote() << "Failed to resendMessage, rst:" << rst;
    qInfo() << "done";
    return rst;
}

// Checks the engine itself instead of using EM_REQUIRE, so asking without one is answered quietly
// with no warning in the log.
bool CMirelManager::isMeetingConversation(const std::string &conversationId)
{
    if (!m_pEMEngine)
        return false;
    const auto isMeeting = MIREL_ENTRY(isEMMeetingConversation);
    // A library lacking the entry also answers false, and so does any result other than 1.
    return isMeeting && isMeeting(m_pEMEngine, conversationId.c_str()) == 1;
}

int CMirelManager::setPageLength(int length)
{
    qInfo() << "length:" << length;
    EM_REQUIRE(-1);
    const int rst = m_pEMEngine->setPageLength(length);
    qInfo() << "done";
    return rst;
}

// The list is allocated by the library and must go back through destroyVectorEMMessageBody.
// Without an engine *out is not written, so the caller should set it to null beforehand.
int CMirelManager::getConversationMessage(const char *conversationId, int num, int length,
                                          std::vector<EMMessageBody> **out)
{
    qInfo().noquote() << "conversation_Id:" << u8(conversationId) << ", num" << num << ", length" << length;
    EM_REQUIRE(-1);
    const int rst = m_pEMEngine->getWinConversationMessage(conversationId, num, length, out);
    // Checks both levels of the pointer, so a read that produced no list is logged as size 0.
    qInfo() << "done, size:" << ((out && *out) ? int((*out)->size()) : 0);
    return rst;
}

// The engine takes the list back, so lists must be returned while it still exists, that is before
// releaseInstance.
void CMirelManager::destroyVectorEMMessageBody(std::vector<EMMessageBody> *list)
{
    EM_REQUIRE();
    m_pEMEngine->destroyVectorEMMessageBody(list);
}

// Zero stands for an empty conversation as well as for no engine.
int CMirelManager::getConversationMessageCount(const char *conversationId)
{
    qInfo().noquote() << "conversation_Id:" << u8(conversationId);
    EM_REQUIRE(0);
    const int n = m_pEMEngine->getConversationMessageCount(conversationId);
    qInfo() << "done";
    return n;
}

int CMirelManager::getMessageStatus(const char *conversationId, int num)
{
    qInfo().noquote() << "conversation_Id:" << u8(conversationId) << ", num:" << num;
    EM_REQUIRE(-1);
    em::engine::EMMessageBody row;
    // Set beforehand so that a row the library leaves without a status comes out as unknown.
    row.status = -1;
    // A row of another kind is read as well (result 2): its status counts.
    const int rst = m_pEMEngine->getOneConversationMessage(conversationId, num, row);
    // Result 2 with status 3 gives 3, a failed message; a result such as 1 gives -1 whatever the
    // row contains.
    const int status = rst == 0 || rst == 2 ? row.status : -1;
    qInfo() << "done";
    return status;
}

int CMirelManager::getConversationUnreadMessageCount(const char *conversationId)
{
    qInfo().noquote() << "conversation_Id:" << u8(conversationId);
    EM_REQUIRE(0);
    const int n = m_pEMEngine->getConversationUnreadMessageCount(conversationId);
    qInfo() << "done";
    return n;
}

int CMirelManager::getConversationMemberCount(const char *conversationId)
{
    qInfo().noquote() << "conversation_Id:" << u8(conversationId);
    EM_REQUIRE(0);
    const int n = m_pEMEngine->getConversationMemberCount(conversationId);
    qInfo() << "done";
    return n;
}

// Without an engine `out` keeps its previous contents, so check for -1 before using it.
int CMirelManager::getConversationMemberList(const char *conversationId,
                                             std::vector<EMGroupMemberInfo> &out)
{
    qInfo().noquote() << "conversation_Id:" << u8(conversationId);
    EM_REQUIRE(-1);
    const int rst = m_pEMEngine->getConversationMemberList(conversationId, out);
    qInfo() << "done";
    return rst;
}

int CMirelManager::refreshConversationMemberList()
{
    qInfo();
    EM_REQUIRE(-1);
    const int rst = m_pEMEngine->refreshConversationMemberList();
    qInfo() << "done";
    return rst;
}

// ------------------------------------------------------------ whiteboard

void CMirelManager::createEWEngine(const char *groupId)
{
    qInfo().noquote() << "groupId:" << u8(groupId);
    // An existing board is kept even when groupId differs. Moving to another group's board needs
    // logout first, which removes the old one.
    if (m_pEWEngine) {
        qInfo() << "done";
        return;
    }
    // An observer left from an attempt that gave no engine is used again with its connections; the
    // signals are therefore connected once per observer.
    if (!m_pEWBObserver) {
        m_pEWBObserver = new CEWBSdkEventObserver;
        using O = CEWBSdkEventObserver;
        using M = CMirelManager;
#define MIREL_RELAY(name, params) connect(m_pEWBObserver, &O::name, this, &M::name);
        MIREL_WHITEBOARD_EVENTS(MIREL_RELAY)
#undef MIREL_RELAY
    }
    // The whiteboard is built on the messaging engine, so without one the entry is not even looked
    // up.
    const auto createWhiteboard = m_pEMEngine ? MIREL_ENTRY(createEWBEngine) : nullptr;
    m_pEWEngine = createWhiteboard ? createWhiteboard(m_pEMEngine, groupId) : nullptr;
    if (!m_pEWEngine) {
        // The library may be built without its whiteboard: chat goes on without it.
        qInfo() << "createEWBEngine gave no whiteboard engine, whiteboard skipped";
        qInfo() << "done";
        return;
    }
    m_pEWEngine->registerEventCallBack(m_pEWBObserver);
    // Shape, pen and width are set here so that the board has starting values before the caller
    // can draw. The pen is opaque black in r, g, b, a order.
    m_pEWEngine->setShapeType(8);
    m_pEWEngine->setPenColor(0.0f, 0.0f, 0.0f, 1.0f);
    m_pEWEngine->setLineWidth(2);
    qInfo().noquote() << "m_pEWEngine p:" << addr(m_pEWEngine);
    qInfo() << "done";
}

// Called by logout and again by the destructor; a repeated call finds null pointers and does
// nothing. The observer is unregistered before the engine is deleted and is itself deleted last,
// so the engine never holds a dangling callback.
void CMirelManager::deleteEWEngine()
{
    if (m_pEWEngine) {
        m_pEWEngine->unregisterEventCallBack(m_pEWBObserver);
        qInfo().noquote() << "m_pEWEngine p:" << addr(m_pEWEngine);
        MIREL_ENTRY(deleteEWBEngine)(m_pEWEngine);
        m_pEWEngine = nullptr;
        qInfo().noquote() << "m_pEWEngine p:" << addr(m_pEWEngine);
    }
    // Outside the check above because the observer can exist without an engine, after
    // createEWEngine got none.
    delete m_pEWBObserver;
    m_pEWBObserver = nullptr;
}

// Removes the whiteboard before the messaging session ends. The messaging engine and its observer
// stay, so the same instance remains usable afterwards.
void CMirelManager::logout()
{
    qInfo();
    deleteEWEngine();
    if (m_pEMEngine)
        m_pEMEngine->logout();
    qInfo() << "done";
}

#define EW_ADDRESS_LINE() qInfo().noquote() << "m_pEWEngine p:" << addr(m_pEWEngine)

// Drawing on the board calls these for every stroke and every pointer
// movement: the first call, then one line a minute with the count, says the
// same as a line per call (GUI thread).
void CMirelManager::setMouseBegin(int x, int y)
{
    // Begin, move and end each have their own static counter, so the many moves do not hide the
    // number of strokes.
    static kx_app::logging::CRepeatedLine line;
    if (line.pass())
        qInfo().noquote() << "m_pEWEngine p:" << addr(m_pEWEngine) << ", strokes since last line:" << line.heldBefore();
    // Only the logging is limited; every point reaches the engine, since a dropped one would
    // change the stroke.
    if (m_pEWEngine)
        m_pEWEngine->setMouseBegin(x, y);
}

void CMirelManager::setMouseMove(int x, int y)
{
    static kx_app::logging::CRepeatedLine line;
    if (line.pass())
        qInfo().noquote() << "m_pEWEngine p:" << addr(m_pEWEngine) << ", moves since last line:" << line.heldBefore();
    if (m_pEWEngine)
        m_pEWEngine->setMouseMove(x, y);
}

void CMirelManager::setMouseEnd(int x, int y)
{
    static kx_app::logging::CRepeatedLine line;
    if (line.pass())
        qInfo().noquote() << "m_pEWEngine p:" << addr(m_pEWEngine) << ", strokes since last line:" << line.heldBefore();
    if (m_pEWEngine)
        m_pEWEngine->setMouseEnd(x, y);
}

// Returns 0 without a board, which a caller cannot tell from a 0 given by the library;
// hasWhiteBoardEngine makes the difference clear.
int CMirelManager::clearCanvas()
{
    EW_ADDRESS_LINE();
    return m_pEWEngine ? m_pEWEngine->clearCanvas() : 0;
}

void CMirelManager::resizeCanvas(int width, int height)
{
    EW_ADDRESS_LINE();
    if (m_pEWEngine)
        m_pEWEngine->resizeCanvas(width, height);
}

void CMirelManager::setShapeType(int shape)
{
    if (m_pEWEngine)
        m_pEWEngine->setShapeType(shape);
}

void CMirelManager::setPenColor(float r, float g, float b, float a)
{
    if (m_pEWEngine)
        m_pEWEngine->setPenColor(r, g, b, a);
}

void CMirelManager::setLineWidth(int width)
{
    if (m_pEWEngine)
        m_pEWEngine->setLineWidth(width);
}

void CMirelManager::setUndoType(int type)
{
    qInfo() << "setUndoType type:" << type;
    if (m_pEWEngine)
        m_pEWEngine->setUndoType(type);
    qInfo() << "done";
}

// False means either that there is no board or that the library did not undo the stroke.
bool CMirelManager::undo(int localSeq)
{
    qInfo() << "local_seq:" << localSeq;
    const bool ok = m_pEWEngine ? m_pEWEngine->undo(localSeq) : false;
    qInfo() << "done: " << ok;
    return ok;
}

// The board reads its strokes at every change it shows (sending and
// receiving): one line a minute with the count of reads.
std::vector<ew::EWBDrawData *> *CMirelManager::getWhiteBoardDataListQt()
{
    static kx_app::logging::CRepeatedLine line;
    // Fetched on every call, logged or not. The result may be null, and a list must go back
    // through releaseWhiteBoardDataListQt.
    std::vector<ew::EWBDrawData *> *list = m_pEWEngine ? m_pEWEngine->getWhiteBoardDataListQt() : nullptr;
    if (line.pass())
        qInfo() << "getWhiteBoardDataList size:" << (list ? int(list->size()) : 0)
                << ", reads since last line:" << line.heldBefore();
    return list;
}

void CMirelManager::releaseWhiteBoardDataListQt(std::vector<ew::EWBDrawData *> *list)
{
    // A null list is accepted, so the result of a read can be passed on unchecked. Lists have to
    // be returned before logout or releaseInstance, because afterwards there is no engine to take
    // them.
    if (list && m_pEWEngine)
        m_pEWEngine->releaseWhiteBoardDataList(list);
}

} // namespace models
} // namespace kx_app
