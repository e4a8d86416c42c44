#pragma once

class QDialog;
class QWidget;

namespace kx_app::models {
class CKXSdkManagerRef;
class CLoginManager;
} // namespace kx_app::models

namespace kx_app::views {

class CWebPageForm;
class WhiteBoardBaseWidget;
struct CWebPageModels;

// What the web engine module makes. The module ("libvym_webengine.so", beside
// the program) is opened when the first of these is asked for: the web engine's
// libraries are large, and the sign-in window needs none of them.
class IWebModule
{
public:
    virtual ~IWebModule() = default;

    virtual CWebPageForm *createPage(int urlType, const CWebPageModels &models, QWidget *parent) = 0;
    // The WeChat authorisation dialog; nullptr when it cannot be shown.
    virtual QDialog *createWechatDialog(models::CLoginManager *login, const models::CKXSdkManagerRef &engine,
                                        QWidget *parent) = 0;
    // The server's whiteboard page; nullptr when it cannot be shown.
    virtual WhiteBoardBaseWidget *createWhiteboard(const CWebPageModels &models, QWidget *parent) = 0;
    virtual void clearDiskCache(const models::CLoginManager *login) = 0;
};

namespace webmodule {

// The module, opened on first use. When it cannot be opened the reason is
// logged once and a stand-in answers: its pages show that they failed to load,
// it makes no dialog and no whiteboard page.
IWebModule &get();

// What answers when the module cannot be opened.
IWebModule &standIn();

// Called by the module itself while it is being loaded.
void install(IWebModule *module);

} // namespace webmodule

} // namespace kx_app::views
