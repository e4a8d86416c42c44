#pragma once

// The composition root tells the in-call side where the meeting chat window
// is when it makes the window coordinator; tests that build in-call windows
// without the root do the same.

#include "views/chat/chatdlg.h"
#include "views/incall/chatpage/chatpagebridge.h"

namespace vymtest {

inline void handChatWindowToInCall()
{
    kx_app::views::CChatPageBridge::setChatWindowSource(&kx_app::views::CChatDlg::getInstance);
}

} // namespace vymtest
