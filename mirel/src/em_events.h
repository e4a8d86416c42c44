// Thread message ids of the engine, the notifier and the transport.
#pragma once

namespace em {
namespace engine {

enum EMEngineMsgId {
    // From the REST sign-in thread to the engine.
    EM_MSG_ENGINE_LOGIN_SUCCEED = 0x10000,
    EM_MSG_ENGINE_LOGIN_FAILED = 0x10001,
    EM_MSG_ENGINE_LOGOUT = 0x10002,

    // Application events: the engine forwards 0x30000..0x3FFFF to the notifier.
    EM_MSG_NOTIFIER_FIRST = 0x30000,
    EM_MSG_NOTIFIER_ERROR_INFO = 0x30000,
    EM_MSG_NOTIFIER_USER_INFO = 0x30001,
    EM_MSG_NOTIFIER_ME_SUB_OK = 0x30007,
    EM_MSG_NOTIFIER_TOPIC_SUB_UPDATED = 0x30008,
    EM_MSG_NOTIFIER_IGNORED_0x30009 = 0x30009,
    EM_MSG_NOTIFIER_TOPIC_MSG_INFO = 0x3000A,
    EM_MSG_NOTIFIER_TOPIC_MSG_RECV = 0x3000B,
    EM_MSG_NOTIFIER_TOPIC_PUB_OK = 0x3000C,
    EM_MSG_NOTIFIER_TOPIC_SUB_OK = 0x3000D,
    EM_MSG_NOTIFIER_TOPIC_SUB_INFO = 0x3000E,
    EM_MSG_NOTIFIER_SET_FN_OK = 0x3000F,
    EM_MSG_NOTIFIER_NEW_TOPIC_IND = 0x30010,
    EM_MSG_NOTIFIER_GET_TOPIC_SUB_OK = 0x30011,
    EM_MSG_NOTIFIER_TOPIC_SUBS_INFO = 0x30012,
    EM_MSG_NOTIFIER_DEL_TOPIC_MSG_OK = 0x30013,
    EM_MSG_NOTIFIER_PRES_IND = 0x30014,
    EM_MSG_NOTIFIER_NEW_TOPIC_SUB_OK = 0x30015,
    EM_MSG_NOTIFIER_LAST = 0x3FFFF,

    // From the websocket transport to the engine.
    EM_MSG_WS_CONNECTED = 0x40000,
    EM_MSG_WS_DISCONNECTED = 0x40001,
    EM_MSG_WS_RECV_MSG = 0x40002,
    EM_MSG_WS_SEND_MSG_TIMEOUT = 0x40003,
    // An attempt to connect failed: refused, or a handshake that was
    // refused or never completed.
    EM_MSG_WS_CONNECT_FAILED = 0x40004,
};

} // namespace engine
} // namespace em
