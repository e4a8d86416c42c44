#pragma once

#include "views/panels/web/confwebdlgbase.h"

namespace kx_app::views {

// In-call window of the server's sub-conference (grouping) page.
class CConfGroupingDlg : public CConfWebDlgBase
{
    Q_OBJECT
public:
    explicit CConfGroupingDlg(const CWebPageModels &models, QWidget *parent = nullptr);
};

} // namespace kx_app::views
