// Value records and enumerations exchanged across the library boundary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mirel/mirel_export.h"

namespace em {
namespace engine {

// The numbers are the contract; the names are ours.
enum _EM_MESSAGE_CATEGORY {
    EM_MESSAGE_CATEGORY_CHAT = 0,
    EM_MESSAGE_CATEGORY_WHITEBOARD = 1,
};

enum _EM_MESSAGE_TYPE {
    EM_MESSAGE_TYPE_GROUP = 0,
    EM_MESSAGE_TYPE_PRIVATE = 1,
};

enum _LOGIN_USER_TYPE {
    EM_LOGIN_USER_TYPE_0 = 0,
    EM_LOGIN_USER_TYPE_1 = 1,
    EM_LOGIN_USER_TYPE_2 = 2,
};

enum _EM_LOG_LEVEL {
    EM_LOG_LEVEL_DEBUG = 0,
    EM_LOG_LEVEL_MESSAGE = 1,
    EM_LOG_LEVEL_WARNING = 2,
    EM_LOG_LEVEL_ERROR = 3,
    EM_LOG_LEVEL_FATAL = 4,
};

// Kind of a topic by its name; the same numbers as EMConversationInfo::groupType.
enum EMGroupType {
    EM_GROUP_TYPE_OTHER = 0,
    EM_GROUP_TYPE_ME = 1,
    EM_GROUP_TYPE_FND = 2,
    EM_GROUP_TYPE_USR = 3,
    EM_GROUP_TYPE_GRP = 4,
};

// One chat or whiteboard message.
class MIREL_API EMMessageBody {
public:
    EMMessageBody();
    EMMessageBody(const EMMessageBody &other);
    EMMessageBody &operator=(const EMMessageBody &other);
    ~EMMessageBody();

    int num = 0;
    std::string groupId;
    int seq = 0;
    std::string content;
    std::string from;
    std::string time;
    std::string receiveId;
    std::string receiveName;
    int status = 0;
    int type = 0;
    std::string name;
    std::string msgId;
    int category = 0;
    std::string externalInfo;
};

// End of one history batch of a conversation.
class MIREL_API EMMessagesReceived {
public:
    EMMessagesReceived();
    EMMessagesReceived(const EMMessagesReceived &other);
    EMMessagesReceived &operator=(const EMMessagesReceived &other);
    ~EMMessagesReceived();

    std::string groupId;
    int count = 0;
    int seq = 0;
};

// Acknowledgement of an own message.
class MIREL_API EMMessageSendBlock {
public:
    EMMessageSendBlock();
    EMMessageSendBlock(const EMMessageSendBlock &other);
    EMMessageSendBlock &operator=(const EMMessageSendBlock &other);
    ~EMMessageSendBlock();

    std::string msgId;
    int num = 0;
    int seq = 0;
};

class MIREL_API EMGroupMemberInfo {
public:
    EMGroupMemberInfo();
    EMGroupMemberInfo(const EMGroupMemberInfo &other);
    EMGroupMemberInfo &operator=(const EMGroupMemberInfo &other);
    ~EMGroupMemberInfo();

    std::string groupId;
    std::string name;
    std::string emuserId;
    std::string kxuserId;
    std::string imageUrl;
    int online = 0;
};

class MIREL_API EMConversationInfo {
public:
    EMConversationInfo();
    EMConversationInfo(const EMConversationInfo &other);
    EMConversationInfo &operator=(const EMConversationInfo &other);
    ~EMConversationInfo();

    std::string converSationName;
    std::string converSationId;
    int groupType = 0;
    bool online = false;
};

class MIREL_API EMAllGroupInfo {
public:
    EMAllGroupInfo();
    EMAllGroupInfo(const EMAllGroupInfo &other);
    EMAllGroupInfo &operator=(const EMAllGroupInfo &other);
    ~EMAllGroupInfo();

    std::vector<EMConversationInfo> groupInfos;
};

class MIREL_API EMUserInfo {
public:
    EMUserInfo();
    EMUserInfo(const EMUserInfo &other);
    EMUserInfo &operator=(const EMUserInfo &other);
    ~EMUserInfo();

    std::string name;
    std::string emuserId;
    std::string kxuserId;
    bool online = false;
};

class MIREL_API EMError {
public:
    EMError();
    EMError(const EMError &other);
    EMError &operator=(const EMError &other);
    ~EMError();

    // Resets everything but msgId.
    void clear();

    int type = 0;
    std::string action;
    std::string msgId;
    int code = 0;
    int num = 0;
    std::string msg;
    std::string reason;
    std::vector<std::string> args;
};

// Progress of the history download of one conversation.
class MIREL_API EMGrpLocalSeq {
public:
    EMGrpLocalSeq();
    EMGrpLocalSeq(const EMGrpLocalSeq &other);
    EMGrpLocalSeq &operator=(const EMGrpLocalSeq &other);
    ~EMGrpLocalSeq();

    std::string groupId;
    int m_localSeq = 0;  // kept for layout; nothing reads it
    int m_Seq = 0;
    bool isAllMessagesReceived = false;
};

// Declared for the boundary; nothing in the library fills it.
class MIREL_API EMTXTMessage {
public:
    EMTXTMessage();
    EMTXTMessage(const EMTXTMessage &other);
    EMTXTMessage &operator=(const EMTXTMessage &other);
    ~EMTXTMessage();

    std::string text;
    std::string extra;
    int kind = 0;
};

} // namespace engine
} // namespace em

// Whiteboard records live in the global namespace.

// One drawn stroke or shape of the whiteboard.
class MIREL_API EMWhiteBoardAdd {
public:
    EMWhiteBoardAdd();
    EMWhiteBoardAdd(const EMWhiteBoardAdd &other);
    EMWhiteBoardAdd &operator=(const EMWhiteBoardAdd &other);
    ~EMWhiteBoardAdd();

    int local_seq = 0;
    int seq = 0;
    std::string msgId;
    std::string tool;
    std::string line_type;
    int color = 0;
    int fill_color = 0;
    int line_width = 0;
    bool isShow = true;
    bool seq_begin = false;
    std::vector<int16_t> obj_data;
    std::string svg_data;
    bool isFromMe = false;
};

class MIREL_API EMWhiteBoardHide {
public:
    EMWhiteBoardHide();
    EMWhiteBoardHide(const EMWhiteBoardHide &other);
    EMWhiteBoardHide &operator=(const EMWhiteBoardHide &other);
    ~EMWhiteBoardHide();

    std::vector<int32_t> seqList;
};

// Declared for the boundary; nothing in the library fills it.
class MIREL_API EMWhiteBoardMessage {
public:
    EMWhiteBoardMessage();
    EMWhiteBoardMessage(const EMWhiteBoardMessage &other);
    EMWhiteBoardMessage &operator=(const EMWhiteBoardMessage &other);
    ~EMWhiteBoardMessage();

    std::string type;
    std::string groupId;
    std::string content;
    std::string extra;
};

// Declared for the boundary; nothing in the library fills it.
class MIREL_API EMWhiteBoardNewPage {
public:
    EMWhiteBoardNewPage();
    EMWhiteBoardNewPage(const EMWhiteBoardNewPage &other);
    EMWhiteBoardNewPage &operator=(const EMWhiteBoardNewPage &other);
    ~EMWhiteBoardNewPage();

    int page = 0;
    int pageCount = 0;
};
