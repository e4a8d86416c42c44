#include "views/panels/web/confgroupingdlg.h"

#include <QCoreApplication>

namespace kx_app::views {

namespace {
// Listed for the translation files; the base translates them in this class's context.
const char *const kTexts[] = {QT_TRANSLATE_NOOP("CConfGroupingDlg", "Grouping")};
} // namespace

CConfGroupingDlg::CConfGroupingDlg(const CWebPageModels &models, QWidget *parent)
    : CConfWebDlgBase({"CConfGroupingDlg", kTexts[0], 5, 662, 570, true, true}, models, parent)
{
}

} // namespace kx_app::views
