// Message objects of the websocket chat protocol: one class per client request
// and per server message, the records they carry, and the payload objects the
// engine posts to the notifier. The JSON forms are written and read by
// EMRestApi (wsprotocol.h); the transport only moves the buffers.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "em_thread.h"
#include "mirel/em_records.h"

namespace em {
namespace engine {

class EMTopic;

// Base of every frame. Client frames keep 16 bytes of room in front of the
// text for the websocket library; received frames are stored without it.
class EMWebsocketMsg : public EMBase {
public:
    static constexpr int kHeadroom = 16;

    EMWebsocketMsg();
    explicit EMWebsocketMsg(const std::string &id);
    EMWebsocketMsg(const EMWebsocketMsg &other);
    EMWebsocketMsg &operator=(const EMWebsocketMsg &other);
    ~EMWebsocketMsg() override;

    // Empties id and method, clears the queue time and frees the buffer.
    virtual void reset();
    virtual void freeBuffer();
    // Stores exactly `length` bytes of text (a received frame may hold any
    // byte; nothing past `length` is read), after the headroom when asked,
    // followed by a zero byte. Allocation failure leaves no buffer.
    virtual void setBuffer(const char *text, int length, bool headroom);
    // Appends a further fragment; 1 (message unchanged) without a buffer or
    // when memory runs out, else 0.
    virtual int appendToBuffer(const char *data, int length);
    virtual void setId(const std::string &id);
    virtual void setMethod(const std::string &method);
    virtual std::string getId() const;
    virtual std::string getMethod() const;
    // 0 when the frame text was written into the buffer; 1 when this kind has
    // nothing to send.
    virtual int serialize();
    // 0 when the frame text was read; 1 when this kind reads nothing.
    virtual int deserialize(const std::string &text);
    // Description for log lines; never holds a secret.
    virtual std::string toString() const;

    const char *buffer() const { return m_buffer; }
    // Bytes in the buffer before the terminating zero, headroom included.
    int length() const { return m_length; }
    bool bufferSet() const { return m_bufferSet; }
    int headroom() const { return m_headroom; }
    // The frame text itself (after the headroom) and its length.
    const char *frame() const { return m_buffer ? m_buffer + m_headroom : nullptr; }
    int frameLength() const { return m_buffer ? m_length - m_headroom : 0; }
    std::string frameText() const;

    uint64_t queueTime() const { return m_queueTime; }
    void setQueueTime(uint64_t ms) { m_queueTime = ms; }

protected:
    // An empty message of the given method: what the default constructor and
    // setMethod give, without building the method text twice (server
    // messages are made for every received frame).
    struct OfMethod {
        const char *method;
    };
    explicit EMWebsocketMsg(OfMethod kind);

    std::string m_id;
    std::string m_method;

private:
    void copyFrom(const EMWebsocketMsg &other);

    char *m_buffer = nullptr;
    size_t m_capacity = 0;
    int m_length = 0;
    int m_headroom = 0;
    bool m_bufferSet = false;
    uint64_t m_queueTime = 0;
};
typedef std::shared_ptr<EMWebsocketMsg> EMWebsocketMsgPtr;

// ------------------------------------------------------------------ records

// A public card: display name and photo entries (such as data and type).
class VCard {
public:
    bool photoPresent = false;
    std::string fn;
    std::map<std::string, std::string> photo;
};

// A private part: text entries such as comment.
class PrivateType {
public:
    std::map<std::string, std::string> entries;
};

// Description of a topic (the desc of a meta message).
class TopicDesc {
public:
    std::string created;
    std::string updated;
    std::string touched;
    std::map<std::string, std::string> defacs;
    int seq = 0;
    int recv = 0;
    int read = 0;
    bool publicPresent = false;
    VCard pub;
    bool privatePresent = false;
    PrivateType priv;
};

// One member of a topic, or for the "me" topic one conversation of the user.
template <class Public, class Private> class SubscriptionT : public EMWebsocketMsg {
public:
    std::string user;
    std::string created;
    std::string updated;
    std::string touched;
    std::string deleted;
    bool online = false;
    int read = 0;
    int recv = 0;
    std::string topic;
    int seq = 0;
    int clear = 0;
    bool deletedFlag = false;
    Public pub;
    Private priv;
};
typedef SubscriptionT<VCard, PrivateType> Subscription;

// The query part of a get request and of the get part of a sub request.
class GetQuery {
public:
    enum Part { kDesc = 1, kSub = 2, kData = 4, kDel = 8, kTags = 16 };

    std::string what;
    std::string descIms;
    bool descFlag = false;
    bool subFlag = false;
    int since = 0;
    int before = 0;
    int limit = 0;
    bool dataFlag = false;
    int parts = 0;
    EMTopic *topic = nullptr;
};

// The set part of a sub request (never filled by this library).
class SetQuery {
public:
    std::string auth;
    std::string fn;
    std::string comment;
};

// ------------------------------------------------------------------ client

class MsgClientHi : public EMWebsocketMsg {
public:
    MsgClientHi();
    int serialize() override;
    std::string toString() const override;
    std::string ver, ua, dev, lang;
};

class MsgClientAcc : public EMWebsocketMsg {
public:
    MsgClientAcc();
    int serialize() override;
    std::string scheme;
    std::string user;
    bool login = true;
    std::string fn;
    std::string comment;
    std::string photoData;
    int userType = 0;
};

class MsgClientLogin : public EMWebsocketMsg {
public:
    MsgClientLogin();
    int serialize() override;
    std::string toString() const override;
    std::string scheme;
    std::string secret;
};

class MsgClientSub : public EMWebsocketMsg {
public:
    MsgClientSub();
    int serialize() override;
    std::string topic;
    GetQuery get;
    SetQuery set;
    bool getPresent = false;
    bool setPresent = false;
};

class MsgClientPub : public EMWebsocketMsg {
public:
    MsgClientPub();
    explicit MsgClientPub(const std::string &id);
    int serialize() override;
    std::string topic;
    bool noecho = true;
    std::string content;
};

class MsgClientGet : public EMWebsocketMsg {
public:
    MsgClientGet();
    int serialize() override;
    std::string topic;
    GetQuery query;
    std::string subIms;
};

class MsgClientSet : public EMWebsocketMsg {
public:
    MsgClientSet();
    int serialize() override;
    std::string topic;
    std::string comment;
    std::string photoData;
    std::string fn;
    std::string subUser;
};

class MsgClientDel : public EMWebsocketMsg {
public:
    MsgClientDel();
    int serialize() override;
    std::string topic;
    std::string what;
    bool hard = true;
    int delseqLow = 0;
    int delseqHi = 0;
};

class MsgClientNote : public EMWebsocketMsg {
public:
    MsgClientNote();
    explicit MsgClientNote(const std::string &id);
    int serialize() override;
    std::string topic;
    std::string what;
    int seq = 0;
    int count = 0; // the batch size when the note carries a batch end
};

// ------------------------------------------------------------------ server

class MsgServerCtrl : public EMWebsocketMsg {
public:
    MsgServerCtrl();
    std::string toString() const override;
    // A params member read by key: 0 or empty text when missing or mistyped.
    int64_t getIntParam(const std::string &key) const;
    std::string getStringParam(const std::string &key) const;
    // Codes 200..399, compared on all 64 bits.
    bool isSuccess() const { return code >= 200 && code <= 399; }

    std::string topic;
    uint64_t code = 0;
    std::string text;
    std::string ts;
    std::string params; // the params object as JSON text
};

class MsgServerData : public EMWebsocketMsg {
public:
    MsgServerData();
    int deserialize(const std::string &text) override;
    std::string topic;
    std::string from;
    std::string ts;
    std::string content;
    int seq = 0;
};

class MsgServerMeta : public EMWebsocketMsg {
public:
    enum Kind { kNone = 0, kDesc = 1, kSubs = 2 };
    MsgServerMeta();
    int deserialize(const std::string &text) override;
    std::string toString() const override;
    std::string topic;
    std::string ts;
    TopicDesc desc;
    std::vector<Subscription> subs;
    int kind = kNone;
};

class MsgServerPres : public EMWebsocketMsg {
public:
    MsgServerPres();
    std::string topic;
    std::string src;
    int seq = 0;
    std::string what;
    int clear = 0;
    int delseqHi = 0;
    int delseqLow = 0;
};

class MsgServerInfo : public EMWebsocketMsg {
public:
    MsgServerInfo();
    std::string topic;
    std::string from;
    int seq = 0;
    std::string what;
};

// The parsed form of any received frame; kind says which part was filled.
class EMServerMessage : public EMObject {
public:
    enum Kind { kNone = 0, kCtrl = 1, kMeta = 2, kData = 3, kPres = 4, kInfo = 5 };
    int kind = kNone;
    MsgServerCtrl ctrl;
    MsgServerMeta meta;
    MsgServerData data;
    MsgServerPres pres;
    MsgServerInfo info;
};

// ------------------------------------------------------------------ payloads

// The name carried by the subscriptions-updated event.
class MsgTopicInfo : public EMObject {
public:
    MsgTopicInfo() = default;
    explicit MsgTopicInfo(const std::string &topic) : topic(topic) {}
    std::string topic;
};

// Payload of the error event.
class EMEventErrorInfo : public EMObject {
public:
    EMEventErrorInfo() = default;
    explicit EMEventErrorInfo(const EMError &error) : error(error) {}
    EMError error;
};

// Payload of the presence and new-topic events.
class EMEventPRES : public EMObject {
public:
    std::string topic;
    std::string source;
    std::string what;
    int low = 0;
    int hi = 0;
};

} // namespace engine
} // namespace em
