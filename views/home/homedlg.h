#pragma once

#include <QPoint>

#include "views/common/basescaledlg.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace kx_app::views {

class CSettingsForm;
class CWebBrowserWrapperForm;

// The home window in its plain form: join a meeting by number, the settings
// page, sign out and close.
class CHomeDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    explicit CHomeDlg(QWidget *parent = nullptr);

    // The window's own maximise (it fills the screen without the window
    // system's maximised state).
    bool isMaximized() const { return m_bMaximized; }
    QPoint getContentTopLeft() const;

    void releaseWebPages();
    void updateWebPages();
    void stopWebPages();

    CSettingsForm *settingsForm() const { return m_pSettingsForm; }
    CWebBrowserWrapperForm *confListPage() const { return m_pConfListPage; }
    CWebBrowserWrapperForm *contactsPage() const { return m_pContactsPage; }

signals:
    void sigClose();

public slots:
    // Rescales the pages for the screen the window now stands on.
    void onScreenChanged() override;
    void slotOnWinRestore();
    void slotOnWinMax();
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void slotOnJoin();

private:
    QLabel *m_pLblUser = nullptr;
    QLineEdit *m_pEditMeeting = nullptr;
    QLineEdit *m_pEditPassword = nullptr;
    QPushButton *m_pBtnJoin = nullptr;
    QPushButton *m_pBtnSettings = nullptr;
    QPushButton *m_pBtnLogout = nullptr;
    QPushButton *m_pBtnClose = nullptr;
    QStackedWidget *m_pStack = nullptr;
    CSettingsForm *m_pSettingsForm = nullptr;
    CWebBrowserWrapperForm *m_pConfListPage = nullptr;
    CWebBrowserWrapperForm *m_pContactsPage = nullptr;
    bool m_bMaximized = false;
    QRect m_normalGeometry;
};

} // namespace kx_app::views
