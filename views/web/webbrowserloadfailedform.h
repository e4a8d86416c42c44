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
    // The page was never asked for: its address was refused. Says why and
    // offers no "Reload" (loading again would be refused again); false goes
    // back to the network failure.
    void setVoteIdRefused(bool refused);
    bool voteIdRefused() const { return m_bVoteIdRefused; }

    QLabel *textLabel() const { return m_pLblText; }
    QLabel *pictureLabel() const { return m_pLblPicture; }
    QPushButton *reloadButton() const { return m_pBtReload; }

signals:
    void signal_reload();

private:
    QLabel *m_pLblPicture = nullptr;
    QLabel *m_pLblText = nullptr;
    QPushButton *m_pBtReload = nullptr;
    CWidgetScaleHelper m_scaleHelper;
    bool m_bVoteIdRefused = false;
};

} // namespace kx_app::views
