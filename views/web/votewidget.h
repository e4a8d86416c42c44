#pragma once

#include "views/common/basescaledlg.h"
#include "views/web/webpageform.h"

class QPushButton;
class QVBoxLayout;

namespace kx_app::views {

// The vote window of a meeting: a small frameless tool window on top of the
// meeting with the server's voting page. A close request only reports sigClose;
// the owner releases the page and hides the window.
class VoteWidget : public CBaseScaleDlg
{
    Q_OBJECT
public:
    explicit VoteWidget(const CWebPageModels &models, QWidget *parent = nullptr);
    ~VoteWidget() override;

    void updateWebPage();
    void releaseWebPage();
    void refreshWindowStateBtns();

    CWebPageForm *webPage() const { return m_pWebPage; }
    QWidget *titleBar() const { return m_pWgtTitleBar; }
    QPushButton *minButton() const { return m_pMinBtn; }
    QPushButton *maxButton() const { return m_pMaxBtn; }
    QPushButton *restoreButton() const { return m_pRestoreBtn; }
    QPushButton *closeButton() const { return m_pCloseBtn; }

signals:
    void sigClose();

public slots:
    void slotOnWinClose();
    void onScreenChanged() override;

private slots:
    void slotOnWinMin();
    void slotOnWinMax();
    void slotOnWinRestore();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *m_pWgtTitleBar = nullptr;
    QPushButton *m_pMinBtn = nullptr;
    QPushButton *m_pMaxBtn = nullptr;
    QPushButton *m_pRestoreBtn = nullptr;
    QPushButton *m_pCloseBtn = nullptr;
    QVBoxLayout *m_pLayoutContext = nullptr;
    CWebPageForm *m_pWebPage = nullptr;
};

} // namespace kx_app::views
