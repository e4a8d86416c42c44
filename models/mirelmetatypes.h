#pragma once

// Qt meta-type declarations of the messaging library's records. The library
// calls back on its notifier thread; the bridge's signals carry copies of these
// records queued to the GUI thread, so each must be declared here.

#include <QMetaType>
#include <string>

#include "mirel/em_engine.h"
#include "mirel/ewb_engine.h"

#include "engine/kxmetatypes.h" // declares std::string

Q_DECLARE_METATYPE(em::engine::EMError)
Q_DECLARE_METATYPE(em::engine::EMUserInfo)
Q_DECLARE_METATYPE(em::engine::EMMessageBody)
Q_DECLARE_METATYPE(em::engine::EMConversationInfo)
Q_DECLARE_METATYPE(em::engine::EMGroupType)
Q_DECLARE_METATYPE(em::engine::EMMessagesReceived)
Q_DECLARE_METATYPE(em::engine::EMMessageSendBlock)
Q_DECLARE_METATYPE(em::engine::EMAllGroupInfo)
Q_DECLARE_METATYPE(em::engine::EMGroupMemberInfo)
Q_DECLARE_METATYPE(ew::EWB_CONNECTION_STATUS)
