// The engine-drawn layout manager's banner, floating chat bar and
// point-to-point ringing screen: which of its windows owns them and where they
// go. The steps themselves are shared with the client-drawn manager.
#include <QDebug>

#include "models/callcontroller.h"
#include "models/meetingmodel.h"
#include "views/chat/chatdlg.h"
#include "views/incall/chatpage/chatpagebridge.h"
#include "views/incall/contentwindows/contentwindows.h"
#include "views/incall/layout/incallsidewindows.h"
#include "views/incall/layout/layoutpeoplesettingdlg.h"
#include "views/incall/nativecell/layoutcoverdlg.h"
#include "views/incall/toolbar/layouttoolbardlg.h"
#include "views/panels/calls/audiomodewidget.h"
#include "views/whiteboard/window/whiteboarddlg.h"

namespace kx_app::views {

using models::CCallController;
using models::CMeetingModel;
using namespace models::enums;

void CLayoutPeopleSettingDlg::initSideWindows()
{
    CInCallSideWindows::Hooks hooks;
    // In audio-only mode the banner lies on the audio panel. Otherwise it spans
    // the layout cover, owned by the whiteboard window of the layout when there
    // is one: that window lies above the cover and would hide it.
    hooks.bannerOwner = [this]() -> QWidget * {
        if (m_layoutMode == AUDIO_ONLY_MODE)
            return m_pAudioWidget;
        if (WhiteBoardDlg *board = m_pContentWindows ? m_pContentWindows->layoutWhiteboard() : nullptr)
            return board;
        return m_pLayoutCoverDlg;
    };
    hooks.bannerArea = [this]() -> QWidget * {
        if (m_layoutMode == AUDIO_ONLY_MODE)
            return m_pAudioWidget;
        return m_pLayoutCoverDlg;
    };
    hooks.bannerMayShow = [this] {
        return m_pLayoutCoverDlg->isVisible() || (m_layoutMode == AUDIO_ONLY_MODE && m_pAudioWidget->isVisible());
    };
    hooks.showToolbar = [this] { showToolbar(); };
    // Over the layout where the cover lies, at the manager's size.
    hooks.overlayRect = [this] { return QRect(QPoint(m_iParentX + 2, m_iParentY + m_iParentTitleBarHeight + 2), size()); };
    auto *chat = qobject_cast<CChatDlg *>(CChatPageBridge::chatWindow());
    m_pSideWindows = new CInCallSideWindows(std::move(hooks), m_pCall, this, chat, m_pToolbarDlg, this);
    m_pSideWindows->setToolbar(m_pToolbarDlg);
    m_pSideWindows->follow(m_pMeeting);
}

} // namespace kx_app::views
