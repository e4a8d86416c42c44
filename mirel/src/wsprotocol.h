// JSON codec of the websocket chat protocol: client message objects to frame
// text (one line, ": " after keys, ", " between members, keys in a fixed
// order) and frame text to server message objects (order, spacing and unknown
// keys ignored; a member of the wrong type counts as absent).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "wsmessage.h"

namespace em {
namespace engine {

struct RestAppLoginReq;
struct RestAppAnonymousLoginReq;
struct RestLocateReq;
struct RestErrorResp;
struct RestAppLoginResp;
struct RestAppAnonymousLoginResp;
struct RestLocateResp;

class EMRestApi {
public:
    enum Result { kOk = 0, kFailed = 3 };

    // Client messages: 0 when the frame text was made and stored in the
    // message's buffer (with headroom), 1 otherwise.
    static int convert(MsgClientHi &msg);
    static int convert(MsgClientLogin &msg);
    static int convert(MsgClientAcc &msg);
    static int convert(MsgClientSub &msg);
    static int convert(MsgClientPub &msg);
    static int convert(MsgClientGet &msg);
    static int convert(MsgClientSet &msg);
    static int convert(MsgClientDel &msg);
    static int convert(MsgClientNote &msg);

    // The what text of a query: "desc sub data del tags" filtered by its part flags.
    static std::string queryWhat(const GetQuery &query);

    // Server frames: 0 done, 3 failed (not JSON, not an object, or none of the
    // five kinds). The holder form classifies by "ctrl", "meta", "data",
    // "pres", "info" (first present wins) and fills that part only.
    static int convert(const std::string &text, EMServerMessage &out);
    static int convert(const std::string &text, MsgServerCtrl &out);
    static int convert(const std::string &text, MsgServerMeta &out);
    static int convert(const std::string &text, MsgServerData &out);
    static int convert(const std::string &text, MsgServerPres &out);
    static int convert(const std::string &text, MsgServerInfo &out);
    // Records from the JSON text of that object alone.
    static int convert(const std::string &text, TopicDesc &out);
    static int convert(const std::string &text, Subscription &out);
    static int convert(const std::string &text, VCard &out);

    // Documents of the REST sign-in road (written and read in restbodies.cpp):
    // bodies always give 0; replies 3 when not JSON or without their key member.
    static int convert(const RestAppLoginReq &req, std::string &body);
    static int convert(const RestAppAnonymousLoginReq &req, std::string &body);
    // anonymous selects the key of the second member: "numeric_id" or "user_name".
    static int convert(const RestLocateReq &req, bool anonymous, std::string &body);
    static int convert(const std::string &reply, RestErrorResp &out);
    static int convert(const std::string &reply, RestAppLoginResp &out);
    static int convert(const std::string &reply, RestAppAnonymousLoginResp &out);
    static int convert(const std::string &reply, RestLocateResp &out);

    // Look-ups in a JSON object text (the params of a ctrl): 0 found, 3 not.
    static int extractDictParams(const std::string &text, const std::string &key,
                                 std::map<std::string, std::string> &out);
    // A real or any non-integer value gives 0.
    static int extractIntParams(const std::string &text, const std::string &key, int64_t &out);
    // A non-text value gives an empty text; an empty input gives 0 and leaves
    // out unchanged without parsing or logging.
    static int extractStringParams(const std::string &text, const std::string &key, std::string &out);

    // A frame text fit for a log line: the values of "secret" and "token"
    // masked, and cut to a bounded length.
    static std::string forLog(const std::string &text);
    // What a line at message level shows of a frame: its kind, size, topic,
    // seq, id and ctrl code, never a chat or whiteboard text, e.g.
    // "{data, size: 120, topic: grpC, seq: 7}". A frame that is not a JSON
    // object shows as "{unknown, size: N}".
    static std::string summaryForLog(const std::string &frame);
    // The same for a frame whose large text was lifted out (`size`: the frame's own size).
    static std::string summaryForLog(const std::string &skeleton, size_t size);
};

} // namespace engine
} // namespace em
