#pragma once

#include "views/panels/web/confwebdlgbase.h"

namespace kx_app::views {

// In-call window of the server's invitation page.
class CConfInviteDlg : public CConfWebDlgBase
{
    Q_OBJECT
public:
    explicit CConfInviteDlg(const CWebPageModels &models, QWidget *parent = nullptr);
};

} // namespace kx_app::views
