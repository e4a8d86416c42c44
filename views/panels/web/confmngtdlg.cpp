#include "views/panels/web/confmngtdlg.h"

#include <QCoreApplication>

namespace kx_app::views {

namespace {
// Listed for the translation files; the base translates them in this class's context.
const char *const kTexts[] = {QT_TRANSLATE_NOOP("CConfMngtDlg", "Attendees")};
} // namespace

CConfMngtDlg::CConfMngtDlg(const CWebPageModels &models, QWidget *parent)
    : CConfWebDlgBase({"CConfMngtDlg", kTexts[0], 1, 662, 570, true, false}, models, parent)
{
}

} // namespace kx_app::views
