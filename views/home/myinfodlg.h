#pragma once

#include "views/common/basescaledlg.h"

class QLabel;

namespace kx_app::views {

class CHomeDlg;

// The profile picture dialog; reports a failed upload itself.
class CMyHeadpicDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    explicit CMyHeadpicDlg(QWidget *parent = nullptr);
};

// The profile dialog, shown modeless by the home window next to its content.
class CMyInfoDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    explicit CMyInfoDlg(QWidget *parent = nullptr);

    // Set by the home window right after construction; the dialog shows at the
    // top-left corner of the home window's content.
    CHomeDlg *m_pHomeDlg = nullptr;
    // True while one of this dialog's own modal dialogs is open.
    bool m_bChildModalDlgShown = false;

signals:
    void signal_close();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void slotOnBtnHeadpicClicked();

private:
    QLabel *m_pLblName = nullptr;
};

} // namespace kx_app::views
