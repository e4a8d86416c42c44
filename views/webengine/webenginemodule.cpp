// The web engine module's entry: it installs its maker into the program as the
// library is loaded (opened by the program with the first web page, or linked
// into a test program), so the program never names a symbol of it.

#include "views/web/webmodule.h"
#include "views/webengine/webbrowserwrapperform.h"
#include "views/webengine/webwechatwrapperform.h"
#include "views/webengine/whiteboardwebwidget.h"

namespace kx_app::views {

namespace {

class CWebEngineModule : public IWebModule
{
public:
    CWebPageForm *createPage(int urlType, const CWebPageModels &models, QWidget *parent) override
    {
        return new CWebBrowserWrapperForm(urlType, models, parent);
    }
    QDialog *createWechatDialog(models::CLoginManager *login, const models::CKXSdkManagerRef &engine,
                                QWidget *parent) override
    {
        return new CWebWechatWrapperForm(login, engine, parent);
    }
    WhiteBoardBaseWidget *createWhiteboard(const CWebPageModels &models, QWidget *parent) override
    {
        return new WhiteBoardWebWidget(models, parent);
    }
    void clearDiskCache(const models::CLoginManager *login) override
    {
        CWebBrowserWrapperForm::clearWebDiskCache(login);
    }
};

CWebEngineModule g_module;

const bool g_installed = [] {
    webmodule::install(&g_module);
    return true;
}();

} // namespace

} // namespace kx_app::views
