#pragma once

// The messaging library's events as the program sees them: one line each, the
// signal's name and its parameters. The listeners (library threads) and the
// bridge CMirelManager (GUI thread) declare their signals from these lists, the
// bridge relays each one under the same name, and CELoginManager takes each into
// its slot<name>; adding an event means a line here plus its handlers.
//
// moc expands the lists too (it follows this include). Every record type must
// have a meta-type declaration (mirelmetatypes.h) and registration: the relay
// from the library threads is queued and copies each argument.
//
// Each list calls X(name, (parameters)) for every event.

// Messaging (chat) engine: CMirelEventObserver.
#define MIREL_CHAT_EVENTS(X)                                                               \
    X(eventEMError, (em::engine::EMError err))                                             \
    X(eventLoginSucceed, ())                                                               \
    X(eventRegister, (bool registered))                                                    \
    X(eventMessageReciveData, (em::engine::EMMessageBody message))                         \
    X(eventAllMessagesReceived, (em::engine::EMMessagesReceived received))                 \
    X(eventMessageSendSucceed, (em::engine::EMMessageSendBlock block))                     \
    X(eventGroupMemberInfo, (em::engine::EMGroupMemberInfo member))                        \
    X(eventConversationMemberUpdateSuccessed, ())                                          \
    X(eventJoinConversationSucceed, (em::engine::EMConversationInfo info))                 \
    X(eventGroupMemberNameUpdated, (em::engine::EMGroupMemberInfo member))

// Whiteboard engine: CEWBSdkEventObserver.
#define MIREL_WHITEBOARD_EVENTS(X)                                                         \
    X(eventEWBError, (em::engine::EMError err))                                            \
    X(eventWBConnectionStatus, (ew::EWB_CONNECTION_STATUS status))                         \
    X(eventWBAllMessagesReceived, (em::engine::EMMessagesReceived received))               \
    X(eventWBMessageSendSucceed, (em::engine::EMMessageSendBlock block))

// Declares one list entry as a signal; use inside a class's signals: section.
#define MIREL_DECLARE_SIGNAL(name, params) void name params;
