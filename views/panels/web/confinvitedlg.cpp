#include "views/panels/web/confinvitedlg.h"

#include <QCoreApplication>

namespace kx_app::views {

namespace {
// Listed for the translation files; the base translates them in this class's context.
const char *const kTexts[] = {QT_TRANSLATE_NOOP("CConfInviteDlg", "Invite")};
} // namespace

CConfInviteDlg::CConfInviteDlg(const CWebPageModels &models, QWidget *parent)
    : CConfWebDlgBase({"CConfInviteDlg", kTexts[0], 4, 760, 592, false, false}, models, parent)
{
}

} // namespace kx_app::views
