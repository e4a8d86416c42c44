/*
 * Answers each page request with a CWebPageUnavailable of the same type and parent, and the dialog
 * and whiteboard requests with null, which callers must check for.
 */
#include "views/web/webmodulestandin.h"

#include "views/web/webpageunavailable.h"

namespace kx_app::views {

CWebPageForm *CWebModuleStandIn::createPage(int urlType, const CWebPageModels &, QWidget *parent)
{
    return new CWebPageUnavailable(urlType, parent);
}

QDialog *CWebModuleStandIn::createWechatDialog(models::CLoginManager *, const models::CKXSdkManagerRef &, QWidget *)
{
    return nullptr;
}

WhiteBoardBaseWidget *CWebModuleStandIn::createWhiteboard(const CWebPageModels &, QWidget *)
{
    return nullptr;
}

} // namespace kx_app::views
