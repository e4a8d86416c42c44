// Which layout manager draws the video area for a render mode. The engine-drawn
// (mode 0) and client-drawn (modes 1 and 2) managers take their place here as
// they arrive; until then the plain area serves every mode.
#include <QDebug>

#include "views/incall/layout/incalllayoutmanager.h"
#include "views/incall/layout/layoutplainareadlg.h"

namespace kx_app::views {

CInCallLayoutManager *createInCallLayoutManager(int renderMode, QWidget *window)
{
    qInfo() << "render mode:" << renderMode;
    return new CLayoutPlainAreaDlg(window);
}

} // namespace kx_app::views
