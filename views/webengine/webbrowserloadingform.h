#pragma once

#include <QWidget>

#include "views/common/widgetscalehelper.h"

class QLabel;
class QMovie;

namespace kx_app::views {

// The layer over a server page while it loads: an animation and "Trying to load...".
class CWebBrowserLoadingForm : public QWidget
{
    Q_OBJECT
public:
    explicit CWebBrowserLoadingForm(QWidget *parent = nullptr);
    ~CWebBrowserLoadingForm() override;

    void updateScale(double scale);
    void retranslateUi();

    QLabel *textLabel() const { return m_pLblText; }
    QMovie *movie() const { return m_pMovie; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QLabel *m_pLblGif = nullptr;
    QLabel *m_pLblText = nullptr;
    QMovie *m_pMovie = nullptr;
    bool m_bScaled = false;
    CWidgetScaleHelper m_scaleHelper;
};

} // namespace kx_app::views
