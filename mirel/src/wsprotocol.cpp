/*
 * Translates between typed message objects and the JSON text frames of a WebSocket chat protocol,
 * using Jansson. Outgoing convert overloads build a body object member by member and pass it to
 * finish, which wraps it under the message's method name and stores the text in the message.
 * Incoming ones parse a frame, find the member that names its kind and let the matching reader
 * copy fields out before the tree is released. Smaller entry points read bare fragments or single
 * values from params text, and two log helpers shorten, mask or summarise frames. The functions
 * share no mutable state.
 */
#include "wsprotocol.h"

#include <jansson.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "em_log.h"

namespace em {
namespace engine {

namespace {

const char *const kTag = "[mirel:EMRestApi]";
// Shared by the convert overloads that read text, so a log line with this name does not tell which
// of them failed.
const char *const kConvert = "em::engine::EMRestApi::convert";

// Owns one JSON value for the length of a scope.
struct JsonRef {
    // Takes over the caller's reference. Don't wrap a borrowed pointer, such as a json_object_get
    // result, because the destructor would release a value its parent still owns. Null is fine, as
    // json_decref ignores it.
    explicit JsonRef(json_t *v = nullptr) : v(v) {}
    ~JsonRef() { json_decref(v); }
    // A copy would release the same reference twice.
    JsonRef(const JsonRef &) = delete;
    JsonRef &operator=(const JsonRef &) = delete;
    json_t *v;
};

// ---------------------------------------------------------------- writing
// Every add returns false when the value could not be made (text that is not
// valid UTF-8, memory), so a message is either written whole or not at all.

bool addText(json_t *obj, const char *key, const std::string &value)
{
    // json_object_set_new takes over the reference even when it fails, so the add helpers have
    // nothing to release on any path.
    json_t *s = json_stringn(value.data(), value.size());
    return s && json_object_set_new(obj, key, s) == 0;
}

bool addInt(json_t *obj, const char *key, json_int_t value)
{
    json_t *n = json_integer(value);
    return n && json_object_set_new(obj, key, n) == 0;
}

bool addBool(json_t *obj, const char *key, bool value)
{
    // json_boolean returns one of Jansson's static values and allocates nothing, so there is no
    // null case to test as in the other adds.
    return json_object_set_new(obj, key, json_boolean(value)) == 0;
}

// A new child object entered in its parent at once (the parent owns it from
// then on, also when a later add fails), or null.
json_t *child(json_t *parent, const char *key)
{
    json_t *c = json_object();
    if (!c || json_object_set_new(parent, key, c) != 0)
        return nullptr;
    return c;
}

// Writes {"<method>": body} on one line into the message buffer.
int finish(EMWebsocketMsg &msg, json_t *body, bool ok)
{
    // finish takes over body on every path. Callers hand over their tree together with the outcome
    // of their adds and must not touch or release it afterwards. Returns 0 on success and 1 on
    // failure.
    JsonRef root(json_object());
    // ok is false when an earlier add failed. The half-built body is dropped here, so the callers
    // need no cleanup of their own; body may be null if it could not even be created.
    if (!ok || !root.v || !body) {
        json_decref(body);
        return 1;
    }
    // From here root owns body. If the call fails Jansson has already released it, so a
    // json_decref here would be one too many.
    if (json_object_set_new(root.v, msg.getMethod().c_str(), body) != 0)
        return 1;
    // Flags 0: no indentation, ": " and ", " separators, "/" not escaped,
    // non-ASCII written as raw UTF-8, members in insertion order.
    char *text = json_dumps(root.v, 0);
    if (!text)
        return 1;
    msg.setBuffer(text, int(strlen(text)), true);
    free(text);
    return msg.bufferSet() ? 0 : 1;
}

bool addDataQuery(json_t *parent, const GetQuery &q)
{
    // The limit is written even when it is 0, while since and before are left out unless positive.
    // With limit 20, since 5 and before 0 the result is "data": {"limit": 20, "since": 5}.
    json_t *data = child(parent, "data");
    bool ok = data && addInt(data, "limit", q.limit);
    if (ok && q.since > 0)
        ok = addInt(data, "since", q.since);
    if (ok && q.before > 0)
        ok = addInt(data, "before", q.before);
    return ok;
}

// ---------------------------------------------------------------- reading

json_t *parse(const std::string &text, const char *func)
{
    // Returns a new reference that the caller must release, or null after logging. The func
    // argument only labels the log lines.
    json_error_t err;
    // With flags 0 Jansson accepts just an object or an array at the top level and rejects
    // trailing bytes after it.
    json_t *root = json_loadb(text.data(), text.size(), 0, &err);
    // A frame that does not parse may still carry a chat text: the warning
    // shows what it is, the text itself goes to the debug level only.
    if (!root) {
        emLogWarning(kTag, "%s %s: parse failed, str: %s, error on line(%d): %s", kTag, func,
                     EMRestApi::summaryForLog(text).c_str(), err.line, err.text);
        emLogDebug(kTag, "%s %s: parse failed, str: %s", kTag, func, EMRestApi::forLog(text).c_str());
        return nullptr;
    }
    if (!json_is_object(root)) {
        emLogWarning(kTag, "%s %s: parse failed, str: %s, error on line(%d): %s", kTag, func,
                     EMRestApi::summaryForLog(text).c_str(), 1, "not an object");
        emLogDebug(kTag, "%s %s: parse failed, str: %s", kTag, func, EMRestApi::forLog(text).c_str());
        json_decref(root);
        return nullptr;
    }
    return root;
}

std::string text(json_t *obj, const char *key)
{
    // The pointer is borrowed from obj. A missing key gives null, which json_is_string treats as
    // not a string, so missing and wrongly typed members both read as empty text.
    json_t *v = json_object_get(obj, key);
    if (!json_is_string(v))
        return std::string();
    return std::string(json_string_value(v), json_string_length(v));
}

// A text member written straight into its field (no temporary): the field is
// emptied when the value is missing or not a text.
void setText(std::string &field, json_t *v)
{
    if (json_is_string(v))
        field.assign(json_string_value(v), json_string_length(v));
    else
        field.clear();
}

// Whether a member key (which may hold zero bytes) is exactly name.
template <size_t N> bool keyIs(const char *key, size_t len, const char (&name)[N])
{
    // N counts the literal's closing zero, so "ts" has N = 3 and two bytes are compared. The
    // length test comes first, which keeps memcmp inside the key.
    return len == N - 1 && memcmp(key, name, N - 1) == 0;
}

// A JSON number as a 64-bit integer: integers as they are, reals truncated
// towards zero; a real outside the 64-bit range reads 0 (no undefined cast).
int64_t number64(json_t *v)
{
    // Null fails both type tests, so a missing member reads 0 just like a text or a boolean.
    if (json_is_integer(v))
        return int64_t(json_integer_value(v));
    if (json_is_real(v)) {
        const double d = json_real_value(v);
        // The bounds lie slightly inside the range of int64_t (about 9.223e18), because the limit
        // itself is not exact as a double. 3.7 gives 3 and -3.7 gives -3.
        if (std::isfinite(d) && d > -9.2e18 && d < 9.2e18)
            return int64_t(d);
    }
    return 0;
}

// Sequence numbers and markers: 32-bit signed by truncation (the low 32 bits).
int int32(json_t *obj, const char *key)
{
    // Going through unsigned types keeps the low 32 bits without signed overflow: 4294967297 (2^32
    // + 1) reads 1, and 2147483648 reads -2147483648.
    return int(int32_t(uint32_t(uint64_t(number64(json_object_get(obj, key))))));
}

// Unsigned counterpart of number64. The two number forms treat negatives differently: the integer
// -1 wraps to 18446744073709551615, while the real -1.0 reads 0. Reals from 1.8e19 up also read 0,
// which keeps the cast below 2^64.
uint64_t unsigned64Value(json_t *v)
{
    if (json_is_integer(v))
        return uint64_t(json_integer_value(v));
    if (json_is_real(v)) {
        const double d = json_real_value(v);
        if (std::isfinite(d) && d >= 0 && d < 1.8e19)
            return uint64_t(d);
    }
    return 0;
}

// Same truncation as int32, for readers that already hold the value from a member walk. Null gives
// 0.
int int32Value(json_t *v)
{
    return int(int32_t(uint32_t(uint64_t(number64(v)))));
}

// Adds to out without clearing it: an existing key is overwritten and other entries stay. Members
// that are not strings are skipped. A caller that wants just this object's entries has to pass an
// empty map.
void textMembers(json_t *obj, std::map<std::string, std::string> &out)
{
    const char *key;
    json_t *value;
    json_object_foreach(obj, key, value)
    {
        if (json_is_string(value))
            out[key] = std::string(json_string_value(value), json_string_length(value));
    }
}

void readCard(json_t *obj, VCard &card)
{
    card.fn = text(obj, "fn");
    json_t *photo = json_object_get(obj, "photo");
    // photoPresent is set here but never reset, and the photo entries are merged in, so a reused
    // card keeps what an earlier read left.
    if (json_is_object(photo)) {
        card.photoPresent = true;
        textMembers(photo, card.photo);
    }
}

// The text and number fields are overwritten on each call, but the maps are merged and the present
// flags are only ever raised. Start from a fresh TopicDesc, as readMeta does, when nothing old may
// remain.
void readDesc(json_t *obj, TopicDesc &d)
{
    d.created = text(obj, "created");
    d.updated = text(obj, "updated");
    d.touched = text(obj, "touched");
    json_t *defacs = json_object_get(obj, "defacs");
    if (json_is_object(defacs))
        textMembers(defacs, d.defacs);
    d.read = int32(obj, "read");
    d.recv = int32(obj, "recv");
    d.seq = int32(obj, "seq");
    json_t *pub = json_object_get(obj, "public");
    if (json_is_object(pub)) {
        // Separates a public object that is there but empty from one that is missing; the card's
        // fields alone would look the same in both cases.
        d.publicPresent = true;
        readCard(pub, d.pub);
    }
    json_t *priv = json_object_get(obj, "private");
    if (json_is_object(priv)) {
        d.privatePresent = true;
        textMembers(priv, d.priv.entries);
    }
}

// Follows the same rule as readDesc: plain fields are overwritten, maps and deletedFlag carry
// over, so give it a new Subscription for each element.
void readSub(json_t *obj, Subscription &s)
{
    s.user = text(obj, "user");
    s.updated = text(obj, "updated");
    s.created = text(obj, "created");
    s.topic = text(obj, "topic");
    s.touched = text(obj, "touched");
    s.read = int32(obj, "read");
    s.recv = int32(obj, "recv");
    s.seq = int32(obj, "seq");
    s.clear = int32(obj, "clear");
    // Online needs a JSON true; a missing member, 1 or "true" all read as false.
    s.online = json_is_true(json_object_get(obj, "online"));
    json_t *deleted = json_object_get(obj, "deleted");
    // The presence of the key is what counts, whatever its type. A JSON null is a real value to
    // Jansson, so "deleted": null sets the flag and leaves the text empty.
    if (deleted) {
        s.deletedFlag = true;
        s.deleted = text(obj, "deleted");
    }
    json_t *pub = json_object_get(obj, "public");
    if (json_is_object(pub))
        readCard(pub, s.pub);
    json_t *priv = json_object_get(obj, "private");
    if (json_is_object(priv))
        textMembers(priv, s.priv.entries);
}

// The body of one kind, or null when the frame is not JSON or lacks the key.
// The key may hold a value of another type: the body then reads as empty.
json_t *body(json_t *root, const char *key)
{
    json_t *b = json_object_get(root, key);
    return json_is_object(b) ? b : nullptr;
}

// Hands the body object under key to fill; a body that is no object reads
// as an empty one.
template <class Fill> int fillBody(json_t *root, const char *key, Fill fill)
{
    json_t *b = body(root, key);
    if (b) {
        fill(b);
        return EMRestApi::kOk;
    }
    // The empty object lets the reader run as usual, so each field gets its missing-member value
    // instead of keeping one from an earlier frame.
    json_t *empty = json_object();
    fill(empty);
    json_decref(empty);
    return EMRestApi::kOk;
}

// Common path of the overloads for a single kind. The tree lives until this function returns, so
// fill must copy what it needs. On kFailed fill has not run and the caller's output is unchanged.
template <class Fill> int readKind(const std::string &frame, const char *key, Fill fill)
{
    JsonRef root(parse(frame, kConvert));
    if (!root.v)
        return EMRestApi::kFailed;
    // Tests for the key alone. A frame such as {"ctrl": null} passes and is then read by fillBody
    // as an empty body.
    if (!json_object_get(root.v, key)) {
        emLogWarning(kTag, "%s %s: is not a valid server msg %s", kTag, kConvert,
                     EMRestApi::summaryForLog(frame).c_str());
        emLogDebug(kTag, "%s %s: is not a valid server msg %s", kTag, kConvert, EMRestApi::forLog(frame).c_str());
        return EMRestApi::kFailed;
    }
    return fillBody(root.v, key, fill);
}

// A text fit for a JSON key or string that json_dumps writes as it stands:
// no quote, backslash or control character (everything else, UTF-8
// included, is written raw without JSON_ENSURE_ASCII).
bool plainJsonText(const char *p, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c < 0x20 || c == '"' || c == '\\')
            return false;
    }
    return true;
}

// The params object as json_dumps(params, 0) writes it: {"k": v, "k2": v2}.
// The usual flat members (integers, booleans, null, plain texts) are written
// here directly; anything else (reals, nested values, texts that need
// escapes) goes through Jansson's own writer, so the text never differs.
void dumpParams(json_t *params, std::string &out)
{
    // Assigning in place lets a reused string keep its storage. For an id of 5 and a flag of true
    // the loop builds {"id": 5, "flag": true}; an empty object gives {}.
    out.assign(1, '{');
    const char *key;
    size_t keyLen;
    json_t *v;
    bool first = true;
    json_object_keylen_foreach(params, key, keyLen, v)
    {
        // Leaving in the middle of the loop is fine, since the slow path discards the partial text
        // and writes the whole object anew.
        if (!plainJsonText(key, keyLen))
            goto slow;
        if (!first)
            out.append(", ", 2);
        first = false;
        out.push_back('"');
        out.append(key, keyLen);
        out.append("\": ", 3);
        switch (json_typeof(v)) {
        case JSON_INTEGER: {
            // A 64-bit integer needs at most 20 characters including the sign, so to_chars cannot
            // run out of room and its error code need not be checked. It adds no closing zero,
            // hence the length taken from r.ptr.
            char digits[24];
            const auto r = std::to_chars(digits, digits + sizeof digits, json_integer_value(v));
            out.append(digits, size_t(r.ptr - digits));
            break;
        }
        case JSON_TRUE: out.append("true", 4); break;
        case JSON_FALSE: out.append("false", 5); break;
        case JSON_NULL: out.append("null", 4); break;
        case JSON_STRING: {
            const char *t = json_string_value(v);
            const size_t n = json_string_length(v);
            if (!plainJsonText(t, n))
                goto slow;
            out.push_back('"');
            out.append(t, n);
            out.push_back('"');
            break;
        }
        default:
            goto slow;
        }
    }
    out.push_back('}');
    return;

slow:
    out.clear();
    // The usual small params are written into a stack buffer; the text is
    // the same json_dumps would give.
    char small[512];
    // json_dumpb returns the size the full text needs, even when that exceeds the buffer, and 0 on
    // error. A result of 300 is copied from the buffer; 700 means the buffer holds no complete
    // text, so json_dumps allocates one. The buffer is not zero-terminated, so the length must be
    // passed on.
    const size_t n = json_dumpb(params, small, sizeof small, 0);
    if (n > 0 && n <= sizeof small) {
        out.assign(small, n);
    } else if (n > sizeof small) {
        // If this fails too, out stays empty, which readers can tell from an empty params object,
        // written as {}.
        char *p = json_dumps(params, 0);
        if (p) {
            out = p;
            free(p);
        }
    }
}

// Readers of the five server message bodies. The frequent ones walk the
// members once instead of looking each field up by key.
void readCtrl(json_t *b, MsgServerCtrl &out)
{
    // These pointers are borrowed from b, and a member that is not found stays null. The local
    // named text hides the helper function text inside this reader, so that helper can't be called
    // here.
    json_t *id = nullptr, *topic = nullptr, *text = nullptr, *code = nullptr, *ts = nullptr,
           *params = nullptr;
    const char *key;
    size_t len;
    json_t *v;
    // Only the values are noted during the walk. Fields are set afterwards, so members missing
    // from the frame are also reset in a reused out.
    json_object_keylen_foreach(b, key, len, v)
    {
        if (keyIs(key, len, "id"))
            id = v;
        else if (keyIs(key, len, "topic"))
            topic = v;
        else if (keyIs(key, len, "text"))
            text = v;
        else if (keyIs(key, len, "code"))
            code = v;
        else if (keyIs(key, len, "ts"))
            ts = v;
        else if (keyIs(key, len, "params"))
            params = v;
    }
    if (json_is_string(id))
        out.setId(std::string(json_string_value(id), json_string_length(id)));
    else
        out.setId(std::string());
    setText(out.topic, topic);
    setText(out.text, text);
    out.code = unsigned64Value(code);
    setText(out.ts, ts);
    // Params are kept as JSON text rather than as a tree, because the tree is released when the
    // conversion ends. The extract functions read values out of text of this form.
    if (json_is_object(params))
        dumpParams(params, out.params);
    else
        out.params.clear();
}

void readData(json_t *b, MsgServerData &out)
{
    json_t *topic = nullptr, *from = nullptr, *ts = nullptr, *content = nullptr, *seq = nullptr;
    const char *key;
    size_t len;
    json_t *v;
    json_object_keylen_foreach(b, key, len, v)
    {
        if (keyIs(key, len, "topic"))
            topic = v;
        else if (keyIs(key, len, "from"))
            from = v;
        else if (keyIs(key, len, "ts"))
            ts = v;
        else if (keyIs(key, len, "content"))
            content = v;
        else if (keyIs(key, len, "seq"))
            seq = v;
    }
    setText(out.topic, topic);
    setText(out.from, from);
    setText(out.ts, ts);
    setText(out.content, content);
    // A missing seq leaves the pointer null and reads 0.
    out.seq = int32Value(seq);
}

void readMeta(json_t *b, MsgServerMeta &out)
{
    out.setId(text(b, "id"));
    out.topic = text(b, "topic");
    out.ts = text(b, "ts");
    // Reset first because out may be reused: a frame with neither a desc object nor a non-empty
    // sub array must end as kNone with no subs. out.desc is not cleared here, so it is meaningful
    // only when kind is kDesc.
    out.kind = MsgServerMeta::kNone;
    out.subs.clear();
    json_t *desc = json_object_get(b, "desc");
    if (json_is_object(desc)) {
        // The description reaches the log at debug level only, never standard output.
        if (emLogDebugOn(kTag)) {
            char *d = json_dumps(desc, 0);
            emLogDebug(kTag, "MsgServerMeta res %s", d ? EMRestApi::forLog(d).c_str() : "");
            free(d);
        }
        // readDesc merges maps and only raises flags, so the old description has to be replaced
        // before reading.
        out.desc = TopicDesc();
        readDesc(desc, out.desc);
        out.kind = MsgServerMeta::kDesc;
        // A description takes precedence: when a frame carries both desc and sub, the list is not
        // read.
        return;
    }
    json_t *subs = json_object_get(b, "sub");
    // An empty array leaves kind at kNone, so kSubs is never reported for a list that was empty in
    // the frame.
    if (json_is_array(subs) && json_array_size(subs) > 0) {
        out.kind = MsgServerMeta::kSubs;
        size_t i;
        json_t *el;
        json_array_foreach(subs, i, el)
        {
            if (!json_is_object(el))
                break; // an element that cannot be read ends the list
            // Declared inside the loop so that no map entry or deleted flag leaks from one
            // subscription into the next. For [{...}, 5, {...}] one entry is kept, and kind is
            // still kSubs.
            Subscription s;
            readSub(el, s);
            out.subs.push_back(s);
        }
    }
}

void readPres(json_t *b, MsgServerPres &out)
{
    out.topic = text(b, "topic");
    out.src = text(b, "src");
    out.what = text(b, "what");
    out.seq = int32(b, "seq");
    // Zeroed for every notice, since only "del" fills these fields and a reused out could
    // otherwise show an earlier deletion.
    out.clear = 0;
    out.delseqHi = 0;
    out.delseqLow = 0;
    if (out.what == "del") {
        out.clear = int32(b, "clear");
        // Jansson's getters return null for a null or wrongly typed container, so a missing or
        // malformed delseq falls through to the zeros. Just the first range of the array is used.
        json_t *first = json_array_get(json_object_get(b, "delseq"), 0);
        if (json_is_object(first)) {
            out.delseqHi = int32(first, "hi");
            out.delseqLow = int32(first, "low");
        }
    }
}

void readInfo(json_t *b, MsgServerInfo &out)
{
    out.topic = text(b, "topic");
    out.from = text(b, "from");
    out.what = text(b, "what");
    out.seq = int32(b, "seq");
}

} // namespace

// ---------------------------------------------------------------- client messages

int EMRestApi::convert(MsgClientHi &m)
{
    // The pattern of the client overloads: && stops at the first failed add, ok carries that on,
    // and finish releases the body or turns it into the message text.
    json_t *b = json_object();
    bool ok = b && addText(b, "id", m.getId()) && addText(b, "ver", m.ver) && addText(b, "ua", m.ua)
              && addText(b, "dev", m.dev) && addText(b, "lang", m.lang);
    return finish(m, b, ok);
}

int EMRestApi::convert(MsgClientLogin &m)
{
    json_t *b = json_object();
    bool ok = b && addText(b, "id", m.getId()) && addText(b, "scheme", m.scheme)
              && addText(b, "secret", m.secret);
    return finish(m, b, ok);
}

int EMRestApi::convert(MsgClientAcc &m)
{
    json_t *b = json_object();
    bool ok = b && addText(b, "id", m.getId()) && addText(b, "scheme", m.scheme)
              && addText(b, "user", m.user) && addBool(b, "login", m.login);
    json_t *desc = ok ? child(b, "desc") : nullptr;
    json_t *pub = desc ? child(desc, "public") : nullptr;
    // A null from child, whether the step failed or was skipped, turns ok false here, so one early
    // failure runs down the whole chain to finish.
    ok = pub && addText(pub, "fn", m.fn);
    json_t *photo = ok ? child(pub, "photo") : nullptr;
    ok = photo && addText(photo, "data", m.photoData);
    // A userType outside 0 to 2 leaves type null; the message is still sent, with the photo
    // lacking its "type" member.
    const char *type = m.userType == 0 ? "tvt" : m.userType == 1 ? "uid" : m.userType == 2 ? "deviceid" : nullptr;
    if (ok && type)
        ok = addText(photo, "type", type);
    json_t *priv = ok ? child(desc, "private") : nullptr;
    ok = priv && addText(priv, "comment", m.comment);
    return finish(m, b, ok);
}

std::string EMRestApi::queryWhat(const GetQuery &q)
{
    // The order of this table fixes the order of the words, whatever the flag values are. With
    // kDesc and kData set the result is "desc data"; with no flag set it is empty.
    static const struct {
        int flag;
        const char *name;
    } parts[] = {{GetQuery::kDesc, "desc"}, {GetQuery::kSub, "sub"}, {GetQuery::kData, "data"},
                 {GetQuery::kDel, "del"}, {GetQuery::kTags, "tags"}};
    std::string what;
    for (const auto &p : parts) {
        if (q.parts & p.flag) {
            if (!what.empty())
                what += ' ';
            what += p.name;
        }
    }
    return what;
}

int EMRestApi::convert(MsgClientSub &m)
{
    json_t *b = json_object();
    bool ok = b && addText(b, "id", m.getId()) && addText(b, "topic", m.topic);
    // The get part is always written by this library.
    json_t *get = ok ? child(b, "get") : nullptr;
    ok = get != nullptr;
    if (ok && m.get.descFlag) {
        json_t *desc = child(get, "desc");
        ok = desc && addText(desc, "ims", m.get.descIms);
    }
    if (ok && m.get.dataFlag)
        ok = addDataQuery(get, m.get);
    // Overwrites what in the caller's message too, even if an earlier add failed. The words come
    // from parts, while the desc and data objects above depend on descFlag and dataFlag.
    m.get.what = queryWhat(m.get);
    ok = ok && addText(get, "what", m.get.what);
    if (ok && m.setPresent) {
        json_t *set = child(b, "set");
        json_t *desc = set ? child(set, "desc") : nullptr;
        json_t *defacs = desc ? child(desc, "defacs") : nullptr;
        ok = defacs && addText(defacs, "auth", m.set.auth) && addText(defacs, "anon", m.set.auth);
        json_t *pub = ok ? child(desc, "public") : nullptr;
        ok = pub && addText(pub, "fn", m.set.fn);
        json_t *priv = ok ? child(desc, "private") : nullptr;
        ok = priv && addText(priv, "comment", m.set.comment);
    }
    return finish(m, b, ok);
}

int EMRestApi::convert(MsgClientPub &m)
{
    json_t *b = json_object();
    bool ok = b && addText(b, "id", m.getId()) && addText(b, "topic", m.topic)
              && addText(b, "content", m.content) && addBool(b, "noecho", m.noecho);
    return finish(m, b, ok);
}

int EMRestApi::convert(MsgClientGet &m)
{
    json_t *b = json_object();
    // The text is derived from parts again on each call, so a value the caller put in what is
    // replaced.
    m.query.what = queryWhat(m.query);
    bool ok = b && addText(b, "id", m.getId()) && addText(b, "topic", m.topic)
              && addText(b, "what", m.query.what);
    // No desc object in a get, even when the what text names desc.
    if (ok && m.query.subFlag) {
        json_t *sub = child(b, "sub");
        ok = sub && addText(sub, "ims", m.subIms);
    }
    if (ok && m.query.dataFlag)
        ok = addDataQuery(b, m.query);
    return finish(m, b, ok);
}

int EMRestApi::convert(MsgClientSet &m)
{
    json_t *b = json_object();
    bool ok = b && addText(b, "id", m.getId()) && addText(b, "topic", m.topic);
    // A non-empty fn switches the whole desc on. With an empty fn neither photoData nor comment is
    // written, and the body holds just id and topic.
    if (ok && !m.fn.empty()) {
        json_t *desc = child(b, "desc");
        json_t *pub = desc ? child(desc, "public") : nullptr;
        ok = pub && addText(pub, "fn", m.fn);
        json_t *photo = ok ? child(pub, "photo") : nullptr;
        ok = photo && addText(photo, "data", m.photoData) && addText(photo, "type", "tvt");
        json_t *priv = ok ? child(desc, "private") : nullptr;
        ok = priv && addText(priv, "comment", m.comment);
    }
    return finish(m, b, ok);
}

int EMRestApi::convert(MsgClientDel &m)
{
    json_t *b = json_object();
    bool ok = b && addText(b, "id", m.getId()) && addText(b, "topic", m.topic) && addText(b, "what", m.what)
              && addBool(b, "hard", m.hard);
    if (ok) {
        json_t *arr = json_array();
        // The array enters the body, and the range enters the array, before being filled.
        // Releasing the body therefore frees them whichever later step fails. hi 8 and low 3 give
        // "delseq": [{"hi": 8, "low": 3}].
        ok = arr && json_object_set_new(b, "delseq", arr) == 0;
        json_t *range = ok ? json_object() : nullptr;
        ok = range && json_array_append_new(arr, range) == 0;
        ok = ok && addInt(range, "hi", m.delseqHi) && addInt(range, "low", m.delseqLow);
    }
    return finish(m, b, ok);
}

int EMRestApi::convert(MsgClientNote &m)
{
    json_t *b = json_object();
    bool ok = b && addText(b, "id", m.getId()) && addText(b, "topic", m.topic) && addText(b, "what", m.what)
              && addInt(b, "seq", m.seq);
    return finish(m, b, ok);
}

// ---------------------------------------------------------------- server messages

int EMRestApi::convert(const std::string &frame, EMServerMessage &out)
{
    // One parse: the kind is found and the typed body read from the same tree.
    static const char *const kinds[] = {"ctrl", "meta", "data", "pres", "info"};
    int kind = EMServerMessage::kNone;
    JsonRef root(parse(frame, kConvert));
    if (!root.v)
        return kFailed;
    json_t *found = nullptr;
    // The table order must match the EMServerMessage constants: ctrl is 1, meta 2, data 3, pres 4
    // and info 5, with kNone as 0 for the !kind tests. If a frame held several kinds, the earliest
    // in the table would win. Other members are ignored.
    for (int i = 0; i < 5 && !kind; ++i)
        if ((found = json_object_get(root.v, kinds[i])))
            kind = i + 1;
    if (!kind) {
        emLogWarning(kTag, "%s %s: is not a valid server msg %s", kTag, kConvert, summaryForLog(frame).c_str());
        emLogDebug(kTag, "%s %s: is not a valid server msg %s", kTag, kConvert, forLog(frame).c_str());
        return kFailed;
    }
    // Only the body for this kind is filled below; the others keep whatever an earlier frame left,
    // so consult kind before reading one. A failed conversion returns before this point and leaves
    // out unchanged.
    out.kind = kind;
    // The body found above is read as it is; a body that is no object reads
    // as an empty one.
    JsonRef empty(json_is_object(found) ? nullptr : json_object());
    json_t *b = json_is_object(found) ? found : empty.v;
    switch (kind) {
    case EMServerMessage::kCtrl: readCtrl(b, out.ctrl); break;
    case EMServerMessage::kMeta: readMeta(b, out.meta); break;
    case EMServerMessage::kData: readData(b, out.data); break;
    case EMServerMessage::kPres: readPres(b, out.pres); break;
    default: readInfo(b, out.info); break;
    }
    return kOk;
}

// The typed overloads look for their own key alone and fail on a frame of another kind; the
// EMServerMessage overload is the one that finds out the kind.
int EMRestApi::convert(const std::string &frame, MsgServerCtrl &out)
{
    return readKind(frame, "ctrl", [&out](json_t *b) { readCtrl(b, out); });
}

int EMRestApi::convert(const std::string &frame, MsgServerData &out)
{
    return readKind(frame, "data", [&out](json_t *b) { readData(b, out); });
}

int EMRestApi::convert(const std::string &frame, MsgServerMeta &out)
{
    return readKind(frame, "meta", [&out](json_t *b) { readMeta(b, out); });
}

int EMRestApi::convert(const std::string &frame, MsgServerPres &out)
{
    return readKind(frame, "pres", [&out](json_t *b) { readPres(b, out); });
}

int EMRestApi::convert(const std::string &frame, MsgServerInfo &out)
{
    return readKind(frame, "info", [&out](json_t *b) { readInfo(b, out); });
}

int EMRestApi::convert(const std::string &t, TopicDesc &out)
{
    JsonRef root(parse(t, kConvert));
    if (!root.v)
        return kFailed;
    // The text is the bare description object, without a kind around it. The reader merges into
    // out, so pass a fresh object unless old map entries should stay.
    readDesc(root.v, out);
    return kOk;
}

int EMRestApi::convert(const std::string &t, Subscription &out)
{
    JsonRef root(parse(t, kConvert));
    if (!root.v)
        return kFailed;
    readSub(root.v, out);
    return kOk;
}

int EMRestApi::convert(const std::string &t, VCard &out)
{
    JsonRef root(parse(t, kConvert));
    if (!root.v)
        return kFailed;
    readCard(root.v, out);
    return kOk;
}

// ---------------------------------------------------------------- params

int EMRestApi::extractDictParams(const std::string &t, const std::string &key,
                                 std::map<std::string, std::string> &out)
{
    JsonRef root(parse(t, "em::engine::EMRestApi::extractDictParams"));
    if (!root.v)
        return kFailed;
    json_t *v = json_object_get(root.v, key.c_str());
    if (!v) {
        emLogWarning(kTag, "%s %s: key %s", kTag, "em::engine::EMRestApi::extractDictParams", key.c_str());
        return kFailed;
    }
    // A key that holds another type still counts as found: the result is kOk and out is unchanged.
    // Entries are added to out, not put in place of its contents.
    if (json_is_object(v))
        textMembers(v, out);
    return kOk;
}

int EMRestApi::extractIntParams(const std::string &t, const std::string &key, int64_t &out)
{
    JsonRef root(parse(t, "em::engine::EMRestApi::extractIntParams"));
    if (!root.v)
        return kFailed;
    json_t *v = json_object_get(root.v, key.c_str());
    if (!v) {
        emLogWarning(kTag, "%s %s: key %s", kTag, "em::engine::EMRestApi::extractIntParams", key.c_str());
        return kFailed;
    }
    // Stricter than number64: a real such as 3.5, or the text "3", gives 0 with kOk, so 0 alone
    // does not prove that the key held a zero.
    out = json_is_integer(v) ? int64_t(json_integer_value(v)) : 0;
    return kOk;
}

int EMRestApi::extractStringParams(const std::string &t, const std::string &key, std::string &out)
{
    // Empty text counts as no params at all and is no error. out keeps its value, so the caller
    // should set a default beforehand.
    if (t.empty())
        return kOk;
    JsonRef root(parse(t, "em::engine::EMRestApi::extractStringParams"));
    if (!root.v)
        return kFailed;
    json_t *v = json_object_get(root.v, key.c_str());
    if (!v) {
        emLogWarning(kTag, "%s: key %s", "em::engine::EMRestApi::extractStringParams", key.c_str());
        return kFailed;
    }
    out = json_is_string(v) ? std::string(json_string_value(v), json_string_length(v)) : std::string();
    return kOk;
}

std::string EMRestApi::forLog(const std::string &t)
{
    static const size_t kMax = 1024;
    // Cutting comes before masking, so the scan is bounded by kMax plus the three dots. The cut
    // counts bytes and may fall inside a UTF-8 character.
    std::string out = t.size() > kMax ? t.substr(0, kMax) + "..." : t;
    for (const char *key : {"\"secret\"", "\"token\""}) {
        size_t pos = 0;
        while ((pos = out.find(key, pos)) != std::string::npos) {
            pos += strlen(key);
            size_t p = pos;
            while (p < out.size() && (out[p] == ' ' || out[p] == ':' || out[p] == '\t'))
                ++p;
            if (p >= out.size() || out[p] != '"')
                continue;
            size_t end = p + 1;
            while (end < out.size() && out[end] != '"') {
                // Skips the character after a backslash, so an escaped quote inside the value is
                // not taken for its end.
                if (out[end] == '\\')
                    ++end;
                ++end;
            }
            // end can pass the end of the text when the value was cut off, or when a backslash is
            // the last character, so it is clamped. In "token": "ab\"c" the five-character value
            // becomes ***.
            out.replace(p + 1, (end < out.size() ? end : out.size()) - (p + 1), "***");
            // p is the opening quote and the stars fill p + 1 to p + 3, so the search resumes
            // right after them.
            pos = p + 4;
        }
    }
    return out;
}

std::string EMRestApi::summaryForLog(const std::string &frame)
{
    return summaryForLog(frame, frame.size());
}

std::string EMRestApi::summaryForLog(const std::string &frame, size_t size)
{
    // size is printed as given and is not checked against frame, so the two may differ. {"data":
    // {"topic": "grpX", "seq": 7, "content": "hi"}} with its own size gives {data, size: 54,
    // topic: grpX, seq: 7}.
    std::string out = "{";
    // The flag lets Jansson stop after the first complete value and ignore bytes behind it. Text
    // that does not parse gives null, and the summary then reads like {unknown, size: 5}.
    json_t *root = json_loadb(frame.data(), frame.size(), JSON_DISABLE_EOF_CHECK, nullptr);
    const char *kind = nullptr;
    json_t *body = nullptr;
    if (json_is_object(root)) {
        // Every frame of the wire protocol is an object with one member naming its kind.
        void *it = json_object_iter(root);
        // An empty object has no first member, so kind stays null and is shown as unknown.
        if (it) {
            kind = json_object_iter_key(it);
            body = json_object_iter_value(it);
        }
    }
    out += kind ? kind : "unknown";
    out += ", size: " + std::to_string(size);
    if (json_is_object(body)) {
        // Only fields that name or count things; never content, desc or params.
        for (const char *key : {"id", "topic", "seq", "code", "what", "src"}) {
            // Fields appear in the order of this list, not that of the frame. Missing ones, and
            // values that are neither text nor integer, are left out.
            json_t *v = json_object_get(body, key);
            if (json_is_string(v)) {
                std::string t(json_string_value(v), json_string_length(v));
                // Counts bytes, so a longer text is logged as its first 64 bytes and three dots.
                if (t.size() > 64)
                    t = t.substr(0, 64) + "...";
                out += std::string(", ") + key + ": " + t;
            } else if (json_is_integer(v)) {
                out += std::string(", ") + key + ": " + std::to_string(json_integer_value(v));
            }
        }
    }
    // kind and body point into this tree, so it is released only after the last use of both.
    json_decref(root);
    return out + "}";
}

} // namespace engine
} // namespace em
