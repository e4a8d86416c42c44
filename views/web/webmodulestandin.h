#pragma once

#include "views/web/webmodule.h"

namespace kx_app::views {

// Answers in place of the web engine module when it cannot be opened: pages
// that say they did not load, no WeChat dialog and no whiteboard page (the
// callers fall back to an alert and to the native board).
class CWebModuleStandIn : public IWebModule
{
public:
    CWebPageForm *createPage(int urlType, const CWebPageModels &models, QWidget *parent) override;
    QDialog *createWechatDialog(models::CLoginManager *login, const models::CKXSdkManagerRef &engine,
                                QWidget *parent) override;
    WhiteBoardBaseWidget *createWhiteboard(const CWebPageModels &models, QWidget *parent) override;
    void clearDiskCache(const models::CLoginManager *) override {}
};

} // namespace kx_app::views
