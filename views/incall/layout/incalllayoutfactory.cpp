// Which layout manager draws the video area for a render mode: the engine draws
// into native cells in mode 0; the client draws the delivered frames itself in
// modes 1 (pictures) and 2 (OpenGL).
#include <QDebug>

#include "views/incall/clientlayout/clientincalllayoutmanager.h"
#include "views/incall/layout/incalllayoutmanager.h"
#include "views/incall/layout/layoutpeoplesettingdlg.h"

namespace kx_app::views {

CInCallLayoutManager *createInCallLayoutManager(int renderMode, QWidget *window, models::CCallController *call,
                                                models::CLoginManager *login, models::CMeetingModel *meeting,
                                                const models::CKXSdkManagerRef &engine)
{
    qInfo() << "render mode:" << renderMode;
    if (renderMode == 0)
        return new CLayoutPeopleSettingDlg(window, call, login, meeting);
    return new CClientInCallLayoutManager(window, call, login, meeting, engine);
}

} // namespace kx_app::views
