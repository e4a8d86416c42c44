// Out-of-line members of the exported records, so both sides share one copy.
#include "mirel/em_records.h"

// Defaulting these members outside the class makes this the place where their code is generated;
// the class itself must declare all four.
#define EM_RECORD_MEMBERS(T)                       \
    T::T() = default;                              \
    T::T(const T &other) = default;                \
    T &T::operator=(const T &other) = default;     \
    T::~T() = default;

namespace em {
namespace engine {

EM_RECORD_MEMBERS(EMMessageBody)
EM_RECORD_MEMBERS(EMMessagesReceived)
EM_RECORD_MEMBERS(EMMessageSendBlock)
EM_RECORD_MEMBERS(EMGroupMemberInfo)
EM_RECORD_MEMBERS(EMConversationInfo)
EM_RECORD_MEMBERS(EMAllGroupInfo)
EM_RECORD_MEMBERS(EMUserInfo)
EM_RECORD_MEMBERS(EMGrpLocalSeq)
EM_RECORD_MEMBERS(EMTXTMessage)

EMError::EMError()
{
    clear();
}
EMError::EMError(const EMError &other) = default;
EMError &EMError::operator=(const EMError &other) = default;
EMError::~EMError() = default;

// The constructor runs this too, so a new error and a reused one start from the same state.
void EMError::clear()
{
    type = 0;
    code = 0;
    num = 0;
    action.clear();
    msg.clear();
    reason.clear();
    args.clear();
}

} // namespace engine
} // namespace em

// These stand outside em::engine because a member must be defined in a scope that encloses its
// class.
EM_RECORD_MEMBERS(EMWhiteBoardAdd)
EM_RECORD_MEMBERS(EMWhiteBoardHide)
EM_RECORD_MEMBERS(EMWhiteBoardMessage)
EM_RECORD_MEMBERS(EMWhiteBoardNewPage)
