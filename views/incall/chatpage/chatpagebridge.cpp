/*
 * Forwards in-call requests to the meeting chat window through one stored function pointer. The
 * source has to be set, and to return a window, before anything is forwarded. No window pointer is
 * kept here: each forwarded request asks the source again.
 */
#include "views/incall/chatpage/chatpagebridge.h"

#include <QDebug>
#include <QWidget>

#include "views/chat/chatdlg.h"

namespace kx_app::views {

namespace {
CChatPageBridge::ChatWindowSource &handedSource()
{
    static CChatPageBridge::ChatWindowSource source = nullptr;
    return source;
}

CChatDlg *chat() { return handedSource()(); }
} // namespace

void CChatPageBridge::setChatWindowSource(ChatWindowSource source) { handedSource() = source; }

QWidget *CChatPageBridge::chatWindow() { return chat(); }

CChatDlg *CChatPageBridge::chatDialog() { return chat(); }

bool CChatPageBridge::chatWindowVisible() { return chat()->isVisible(); }

// Reads a static flag of the dialog, so asking does not call the source or make the window.
bool CChatPageBridge::isMerged() { return CChatDlg::m_bInlayout; }

void CChatPageBridge::setInlayoutButtonEnabled(bool enabled) { chat()->setInlayoutButtonEnabled(enabled); }

void CChatPageBridge::setOutLayout() { chat()->setOutLayout(); }

void CChatPageBridge::updateQss(double scale) { chat()->updateQss(scale); }

void CChatPageBridge::close() { chat()->on_pBt_close_clicked(); }

void CChatPageBridge::emitInlayoutSignal(bool in) { chat()->emitInlayoutSignal(in); }

void CChatPageBridge::updateScaleAndCenter() { chat()->updateScaleAndCenter(); }

bool CChatPageBridge::isChatHotShown() { return chat()->isChatHotShown(); }

} // namespace kx_app::views
