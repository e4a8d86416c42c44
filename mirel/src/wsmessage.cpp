/*
 * Holds the id, method name and text buffer of websocket frames, and ties the concrete message
 * classes to the JSON converter. An outgoing message gets its method in the constructor, has its
 * fields filled by the caller, and is then turned into frame text by serialize(). Incoming text is
 * stored with setBuffer(), extended with appendToBuffer() when it comes in fragments, and read
 * back through frameText(). Each message owns its buffer alone, and the buffer's pointer,
 * capacity, length and headroom must change together.
 */
#include "wsmessage.h"

#include <cstring>

#include "em_log.h"
#include "em_os.h"
#include "wsprotocol.h"

namespace em {
namespace engine {

EMWebsocketMsg::EMWebsocketMsg()
{
    reset();
}

EMWebsocketMsg::EMWebsocketMsg(const std::string &id)
{
    // Must come before the id is assigned, since reset() clears m_id.
    reset();
    m_id = id;
}

// Skips reset(): the in-class initializers already give an empty message without a buffer.
EMWebsocketMsg::EMWebsocketMsg(OfMethod kind) : m_method(kind.method)
{
}

EMWebsocketMsg::EMWebsocketMsg(const EMWebsocketMsg &other) : EMBase(other)
{
    // copyFrom() overwrites m_buffer without freeing it, so it may only run on an object that
    // holds none, as here.
    copyFrom(other);
}

EMWebsocketMsg &EMWebsocketMsg::operator=(const EMWebsocketMsg &other)
{
    // Without this test a self-assignment would free the very buffer it is about to copy.
    if (this != &other) {
        EMBase::operator=(other);
        // Drops the old buffer first: copyFrom() would leak it, or keep it when the source has
        // none.
        freeBuffer();
        copyFrom(other);
    }
    return *this;
}

void EMWebsocketMsg::copyFrom(const EMWebsocketMsg &other)
{
    m_id = other.m_id;
    m_method = other.m_method;
    m_queueTime = other.m_queueTime;
    // A copy never shares its buffer with the source.
    if (other.m_buffer) {
        // Copies the used bytes and the zero byte, not the spare capacity left by growth. m_length
        // includes the headroom, so that is copied too. If memory runs out, the copy has id,
        // method and queue time but no buffer.
        m_buffer = static_cast<char *>(emMalloc(size_t(other.m_length) + 1));
        if (m_buffer) {
            memcpy(m_buffer, other.m_buffer, size_t(other.m_length) + 1);
            m_capacity = size_t(other.m_length) + 1;
            m_length = other.m_length;
            m_headroom = other.m_headroom;
            m_bufferSet = other.m_bufferSet;
        }
    }
}

EMWebsocketMsg::~EMWebsocketMsg()
{
    freeBuffer();
}

void EMWebsocketMsg::reset()
{
    m_id.clear();
    m_method.clear();
    m_queueTime = 0;
    freeBuffer();
}

void EMWebsocketMsg::freeBuffer()
{
    if (m_buffer)
        emFree(m_buffer);
    m_buffer = nullptr;
    m_capacity = 0;
    m_bufferSet = false;
    m_length = 0;
    m_headroom = 0;
}

void EMWebsocketMsg::setBuffer(const char *text, int length, bool headroom)
{
    freeBuffer();
    // The old buffer is already gone here, so rejected arguments leave the message empty. For the
    // same reason text must not point into this message's own buffer.
    if (length < 0 || (!text && length > 0))
        return;
    const int room = headroom ? kHeadroom : 0;
    char *buf = static_cast<char *>(emMalloc(size_t(length) + 1 + size_t(room)));
    if (!buf)
        return;
    if (room)
        memset(buf, 0, size_t(room));
    if (length > 0)
        memcpy(buf + room, text, size_t(length));
    buf[room + length] = '\0';
    m_buffer = buf;
    m_capacity = size_t(length) + 1 + size_t(room);
    m_bufferSet = true;
    m_headroom = room;
    // The length counts the headroom but not the zero byte. Five bytes of text with headroom take
    // 22 bytes: text at 16 to 20, zero at 21, m_length 21, and frameLength() gives 5.
    m_length = length + room;
}

int EMWebsocketMsg::appendToBuffer(const char *data, int length)
{
    if (!m_buffer) {
        logWarning("%s: append failed. m_buffer is null", "em::engine::EMWebsocketMsg::appendToBuffer");
        return 1;
    }
    if (length < 0 || (!data && length > 0))
        return 1;
    // One extra byte for the terminator. With m_length 21 and capacity 22, adding 100 bytes wants
    // 122, so the capacity starts at 64 and doubles to 128 before emBlockRoom().
    const size_t wanted = size_t(m_length) + size_t(length) + 1;
    if (wanted > m_capacity) {
        // Grow geometrically: a message of many fragments costs linear time,
        // not a copy of everything collected so far per fragment.
        size_t capacity = m_capacity < 64 ? 64 : m_capacity;
        while (capacity < wanted)
            capacity *= 2;
        capacity = emBlockRoom(capacity);
        // The result goes to a separate variable so that m_buffer is not lost when the call fails.
        char *buf = static_cast<char *>(emRealloc(m_buffer, capacity));
        if (!buf) {
            logWarning("%s: malloc buffer failed. len: %d", "em::engine::EMWebsocketMsg::appendToBuffer",
                       int(wanted));
            return 1;
        }
        m_buffer = buf;
        m_capacity = capacity;
    }
    if (length > 0)
        memcpy(m_buffer + m_length, data, size_t(length));
    // The new text has overwritten the old terminator, so a new one is written behind it.
    m_buffer[m_length + length] = '\0';
    m_length += length;
    return 0;
}

void EMWebsocketMsg::setId(const std::string &id) { m_id = id; }
void EMWebsocketMsg::setMethod(const std::string &method) { m_method = method; }
std::string EMWebsocketMsg::getId() const { return m_id; }
std::string EMWebsocketMsg::getMethod() const { return m_method; }
// Defaults for kinds that do not override them; 1 tells the caller that nothing was written or
// read.
int EMWebsocketMsg::serialize() { return 1; }
int EMWebsocketMsg::deserialize(const std::string &) { return 1; }
std::string EMWebsocketMsg::toString() const { return "EMWebsocketMsg"; }

std::string EMWebsocketMsg::frameText() const
{
    const char *f = frame();
    // Passing the length keeps zero bytes inside the text, which a plain C string conversion would
    // cut at.
    return f ? std::string(f, size_t(frameLength())) : std::string();
}

// ------------------------------------------------------------------ client

MsgClientHi::MsgClientHi() { setMethod("hi"); }
// convert() is chosen by the static type of *this, so every client class needs its own override
// even though the bodies look alike.
int MsgClientHi::serialize() { return EMRestApi::convert(*this); }
std::string MsgClientHi::toString() const
{
    return "hi[, id:" + m_id + ", ver:" + ver + ", ua:" + ua + ", dev:" + dev + ", lang:" + lang + "]";
}

MsgClientAcc::MsgClientAcc() : scheme("anonymous"), user("new") { setMethod("acc"); }
int MsgClientAcc::serialize() { return EMRestApi::convert(*this); }

MsgClientLogin::MsgClientLogin() { setMethod("login"); }
int MsgClientLogin::serialize() { return EMRestApi::convert(*this); }
// Empty on purpose for log lines, as this message carries the secret.
std::string MsgClientLogin::toString() const { return std::string(); }

MsgClientSub::MsgClientSub() { setMethod("sub"); }
int MsgClientSub::serialize() { return EMRestApi::convert(*this); }

MsgClientPub::MsgClientPub() { setMethod("pub"); }
// The base constructor sets the id after its reset(); setMethod() then leaves that id alone.
MsgClientPub::MsgClientPub(const std::string &id) : EMWebsocketMsg(id) { setMethod("pub"); }
int MsgClientPub::serialize() { return EMRestApi::convert(*this); }

MsgClientGet::MsgClientGet() { setMethod("get"); }
int MsgClientGet::serialize() { return EMRestApi::convert(*this); }

MsgClientSet::MsgClientSet() { setMethod("set"); }
int MsgClientSet::serialize() { return EMRestApi::convert(*this); }

MsgClientDel::MsgClientDel() : what("msg") { setMethod("del"); }
int MsgClientDel::serialize() { return EMRestApi::convert(*this); }

MsgClientNote::MsgClientNote() { setMethod("note"); }
MsgClientNote::MsgClientNote(const std::string &id) : EMWebsocketMsg(id) { setMethod("note"); }
int MsgClientNote::serialize() { return EMRestApi::convert(*this); }

// ------------------------------------------------------------------ server

MsgServerCtrl::MsgServerCtrl() : EMWebsocketMsg(OfMethod{"ctrl"}) {}
std::string MsgServerCtrl::toString() const { return std::string(); }

int64_t MsgServerCtrl::getIntParam(const std::string &key) const
{
    // A sign-in reply's params carry the session token: masked like every log
    // line, and only in the log at debug level: standard output belongs to the
    // program that loads the library.
    if (emLogDebugOn("[mirel:EMRestApi]"))
        emLogDebug("[mirel:EMRestApi]", "getIntParam params %s, key %s", EMRestApi::forLog(params).c_str(), key.c_str());
    int64_t out = 0;
    // Returns a literal 0 instead of whatever out may hold. A caller cannot tell a missing key
    // from a stored 0.
    if (EMRestApi::extractIntParams(params, key, out) != 0)
        return 0;
    return out;
}

std::string MsgServerCtrl::getStringParam(const std::string &key) const
{
    std::string out;
    if (EMRestApi::extractStringParams(params, key, out) != 0)
        return std::string();
    return out;
}

MsgServerData::MsgServerData() : EMWebsocketMsg(OfMethod{"data"}) {}
// Folds any nonzero converter result into 1, the failure value of deserialize().
int MsgServerData::deserialize(const std::string &text) { return EMRestApi::convert(text, *this) == 0 ? 0 : 1; }

MsgServerMeta::MsgServerMeta() : EMWebsocketMsg(OfMethod{"meta"}) {}
int MsgServerMeta::deserialize(const std::string &text) { return EMRestApi::convert(text, *this) == 0 ? 0 : 1; }
std::string MsgServerMeta::toString() const { return std::string(); }

// This class and the next do not override deserialize(), so calling it on them reads nothing and
// returns 1.
MsgServerPres::MsgServerPres() : EMWebsocketMsg(OfMethod{"pres"}) {}
MsgServerInfo::MsgServerInfo() : EMWebsocketMsg(OfMethod{"info"}) {}

} // namespace engine
} // namespace em
