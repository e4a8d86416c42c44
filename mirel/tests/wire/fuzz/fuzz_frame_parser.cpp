// libFuzzer target: any bytes as a received websocket frame, through the
// fragment buffer and every server message conversion.
#include <cstdint>
#include <cstdio>
#include <string>

#include "em_log.h"
#include "wsmessage.h"
#include "wsprotocol.h"

using namespace em::engine;

namespace {
void quiet(const char *, int, const char *, va_list) {}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    emLogSetHandler(&quiet);
    // The codec prints some records to standard output; keep the run fast.
    if (!freopen("/dev/null", "w", stdout))
        return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Collect the bytes the way the transport does: in two fragments.
    EMWebsocketMsg frame;
    const size_t half = size / 2;
    frame.setBuffer(reinterpret_cast<const char *>(data), int(half), false);
    frame.appendToBuffer(reinterpret_cast<const char *>(data) + half, int(size - half));
    const std::string text = frame.frameText();

    EMServerMessage msg;
    if (EMRestApi::convert(text, msg) == 0 && msg.kind == EMServerMessage::kCtrl) {
        msg.ctrl.getIntParam("seq");
        msg.ctrl.getIntParam("count");
        msg.ctrl.getStringParam("what");
        std::map<std::string, std::string> dict;
        EMRestApi::extractDictParams(msg.ctrl.params, "what", dict);
    }
    MsgServerPres pres;
    EMRestApi::convert(text, pres);
    MsgServerInfo info;
    EMRestApi::convert(text, info);
    TopicDesc desc;
    EMRestApi::convert(text, desc);
    Subscription sub;
    EMRestApi::convert(text, sub);
    EMRestApi::forLog(text);
    return 0;
}
