#pragma once

#include "views/web/webpageform.h"

namespace kx_app::views {

class CWebBrowserLoadFailedForm;

// Stands for a page when the web engine module is missing or broken: the
// window around it keeps working and the page says it did not load. It offers
// no "Reload": without the module no page can load.
class CWebPageUnavailable : public CWebPageForm
{
    Q_OBJECT
public:
    CWebPageUnavailable(int urlType, QWidget *parent);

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
    void updateScale(double scale) override;

    CWebBrowserLoadFailedForm *failedLayer() const { return m_pFailed; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_urlType;
    CWebBrowserLoadFailedForm *m_pFailed = nullptr;
};

} // namespace kx_app::views
