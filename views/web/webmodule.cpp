#include "views/web/webmodule.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibrary>
#include <QResizeEvent>

#include "views/web/webbrowserloadfailedform.h"
#include "views/web/webpageform.h"

namespace kx_app::views {

namespace {

IWebModule *g_installed = nullptr;

// Stands for a page when the web engine module is missing or broken: the
// window around it keeps working and the page says it did not load.
class CWebPageUnavailable : public CWebPageForm
{
public:
    CWebPageUnavailable(int urlType, QWidget *parent) : CWebPageForm(parent), m_urlType(urlType)
    {
        setObjectName(QStringLiteral("CWebBrowserWrapperForm"));
        resize(650, 476);
        m_pFailed = new CWebBrowserLoadFailedForm(this);
        m_pFailed->setGeometry(rect());
    }

    int urlType() const override { return m_urlType; }
    bool hasPage() const override { return false; }
    bool isPageUsed() const override { return false; }
    ViewState viewState() const override { return Failed; }
    CWebPageEngineCustomization *webPage() const override { return nullptr; }
    void loadStart() override {}
    void createNewPage() override {}
    void releaseCurrentPage() override {}
    void updatePage() override {}
    void refresh() override {}
    void refreshWebData() override {}
    void stopWeb() override {}
    void updateScale(double scale) override { m_pFailed->updateScale(scale); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        m_pFailed->setGeometry(QRect(QPoint(0, 0), event->size()));
        CWebPageForm::resizeEvent(event);
    }

private:
    int m_urlType;
    CWebBrowserLoadFailedForm *m_pFailed = nullptr;
};

class CWebModuleStandIn : public IWebModule
{
public:
    CWebPageForm *createPage(int urlType, QWidget *parent) override
    {
        return new CWebPageUnavailable(urlType, parent);
    }
    QDialog *createWechatDialog(models::CLoginManager *, const models::CKXSdkManagerRef &, QWidget *) override
    {
        return nullptr;
    }
    WhiteBoardBaseWidget *createWhiteboard(QWidget *) override { return nullptr; }
    void clearDiskCache() override {}
};

IWebModule *open()
{
    // A test program links the module and has it installed before main.
    if (g_installed)
        return g_installed;
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libvym_webengine.so"));
    QLibrary library(path);
    if (!library.load()) {
        qCritical().noquote() << "web engine module not loaded, web pages stay empty:" << library.errorString();
        return nullptr;
    }
    // Loading ran the module's own set-up, which installed it; the library
    // stays loaded for the life of the process (QLibrary does not unload it
    // when this object goes).
    if (!g_installed)
        qCritical().noquote() << "web engine module loaded but did not install itself:" << path;
    else
        qInfo().noquote() << "web engine module loaded:" << path;
    return g_installed;
}

} // namespace

namespace webmodule {

IWebModule &get()
{
    static IWebModule *const module = [] {
        IWebModule *opened = open();
        if (opened)
            return opened;
        static CWebModuleStandIn standIn;
        return static_cast<IWebModule *>(&standIn);
    }();
    return *module;
}

void install(IWebModule *module)
{
    g_installed = module;
}

} // namespace webmodule

} // namespace kx_app::views
