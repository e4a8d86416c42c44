#pragma once

#include "views/panels/web/confwebdlgbase.h"

namespace kx_app::views {

// In-call window of the server's conference-control (attendees) page.
class CConfMngtDlg : public CConfWebDlgBase
{
    Q_OBJECT
public:
    explicit CConfMngtDlg(const CWebPageModels &models, QWidget *parent = nullptr);
};

} // namespace kx_app::views
