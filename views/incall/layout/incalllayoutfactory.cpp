// Which layout manager draws the video area for a render mode: the engine draws
// into native cells in mode 0; the client-drawn manager takes modes 1 and 2 when
// it arrives, until then the plain area serves them.
#include <QDebug>

#include "views/incall/layout/incalllayoutmanager.h"
#include "views/incall/layout/layoutpeoplesettingdlg.h"
#include "views/incall/layout/layoutplainareadlg.h"

namespace kx_app::views {

CInCallLayoutManager *createInCallLayoutManager(int renderMode, QWidget *window)
{
    qInfo() << "render mode:" << renderMode;
    if (renderMode == 0)
        return new CLayoutPeopleSettingDlg(window);
    return new CLayoutPlainAreaDlg(window);
}

} // namespace kx_app::views
