#pragma once

#include <QList>
#include <QMap>

#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"
#include "views/home/profile/myheadpicdlg.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kx_app::custom_controls {
class CClickedMenuLabel;
}

namespace kx_app::models { class CLoginManager; }

namespace kx_app::views {

class CHomeActions;

class CHomeDlg;

// The signed-in user's panel beside the home window: avatar (opens the avatar
// dialog), display name editable in place, account details, and the
// self-service portal, password change and logout entries.
class CMyInfoDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    // login: the sign-in model whose user the window shows.
    CMyInfoDlg(models::CLoginManager *login, CHomeActions *actions, QWidget *parent = nullptr);
    ~CMyInfoDlg() override;

    void initData();
    void setHomeDlg(CHomeDlg *home) { m_pHomeDlg = home; }
    bool hasModalChild() const { return m_bChildModalDlgShown; }
    bool isEditing() const { return m_pNameEdit != nullptr; }

    // Set by the home window right after construction; the dialog shows at the
    // top-left corner of the home window's content.
    CHomeDlg *m_pHomeDlg = nullptr;
    // True while one of this dialog's own modal dialogs is open.
    bool m_bChildModalDlgShown = false;

    QWidget *m_pWgtTitlePanel = nullptr;
    QLabel *m_pLblAvatar = nullptr;
    QLabel *m_pLblDisplayName = nullptr;
    QPushButton *m_pBtnChange = nullptr;
    QLabel *m_pLblAccountContent = nullptr;
    QLabel *m_pLblOrganizationContent = nullptr;
    QLabel *m_pLblDepartmentContent = nullptr;
    QLabel *m_pLblTitleContent = nullptr;
    QLabel *m_pLblMobileContent = nullptr;
    QLabel *m_pLblEmailContent = nullptr;
    QLabel *m_pLblTelephoneContent = nullptr;
    custom_controls::CClickedMenuLabel *m_pWgtSelfService = nullptr;
    custom_controls::CClickedMenuLabel *m_pWgtChangePassword = nullptr;
    QPushButton *m_pBtnLogout = nullptr;
    QLineEdit *m_pNameEdit = nullptr;
    QLabel *m_pAvatarOverlay = nullptr;

signals:
    void signal_close();

public slots:
    void onScreenChanged() override;
    void slotOnLogout();
    void slotOnAvatarDownloadedOk();
    void slotOnBtnMyselfServiceClicked();
    void on_m_pBtnChangePassword_clicked();
    void slot_m_pLblAvatar_clicked();
    void EnterEditMode();
    void ExitEditMode();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void emitClosedOnce();
    void elideLongTexts();

    CWidgetScaleHelper m_scaleHelper;
    QHBoxLayout *m_pNameRow = nullptr;
    bool m_bPositioned = false;
    bool m_bPasswordChangeAllowed = true;
    bool m_bNameChangeAllowed = true;
    bool m_bClosedReported = false;
    // The whole value of each content label, which may show it elided.
    QMap<QLabel *, QString> m_contentTexts;
    QList<QLabel *> m_gridTitles;
    // The sign-in model, handed in by whoever makes the window.
    models::CLoginManager *m_pLogin = nullptr;
    CHomeActions *m_pActions = nullptr;
};

} // namespace kx_app::views
