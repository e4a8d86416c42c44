#pragma once

#include <QWidget>

#include "views/common/widgetscalehelper.h"

class QLabel;
class QPushButton;

namespace kx_app::views {

// The layer over a server page that did not load in time: a picture,
// "Failed to load, please check your network." and "Reload".
class CWebBrowserLoadFailedForm : public QWidget
{
    Q_OBJECT
public:
    explicit CWebBrowserLoadFailedForm(QWidget *parent = nullptr);

    void updateScale(double scale);
    void retranslateUi();

    QLabel *textLabel() const { return m_pLblText; }
    QPushButton *reloadButton() const { return m_pBtReload; }

signals:
    void signal_reload();

private:
    QLabel *m_pLblPicture = nullptr;
    QLabel *m_pLblText = nullptr;
    QPushButton *m_pBtReload = nullptr;
    CWidgetScaleHelper m_scaleHelper;
};

} // namespace kx_app::views
