#pragma once

#include "models/modeltypes.h"
#include "views/common/basescaledlg.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kx_app::views {

class CWaitingDlg;

// The sign-in window in its plain form: server, account and password, an
// anonymous join by meeting number, the settings button. It runs the program's
// deferred start-up after its first show.
class CLoginDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    explicit CLoginDlg(QWidget *parent = nullptr);

    bool isLoaded() const { return m_bLoaded; }
    // The delay after each show (300 ms); below 0 the show handling is left to
    // the caller (tests of other windows).
    void setStartupDelayMs(int ms) { m_startupDelayMs = ms; }

signals:
    void sigClose();
    // The deferred start-up has run (first show) or been skipped (later shows).
    void sigStartupHandled();

public slots:
    // The page of the sign-in progress; this form has one page for all of them
    // and only notes the progress.
    void onLoginProgressChanged(kx_app::models::enums::LoginProgress loginProgress);
    void slotOnTimerDelayHandle4WinShow();
    void slotshowWaitingDlg() { showWaitingDlg(); }
    void slothideWaitingDlg() { hideWaitingDlg(); }
    void reject() override;

private slots:
    void slotOnLogin();
    void slotOnJoin();
    void slotOnSettings();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

public:
    // The busy overlay over the window while the start-up or a sign-in runs.
    void showWaitingDlg();
    void hideWaitingDlg();
    bool isWaitingDlgVisible() const;

private:
    void runFirstStartup();
    void rememberServer(const QString &server);

    QLineEdit *m_pEditServer = nullptr;
    QLineEdit *m_pEditAccount = nullptr;
    QLineEdit *m_pEditPassword = nullptr;
    QPushButton *m_pBtnLogin = nullptr;
    QLineEdit *m_pEditMeeting = nullptr;
    QLineEdit *m_pEditDisplayName = nullptr;
    QPushButton *m_pBtnJoin = nullptr;
    QPushButton *m_pBtnSettings = nullptr;
    QPushButton *m_pBtnClose = nullptr;
    bool m_bLoaded = false;
    int m_startupDelayMs = 300;
    CWaitingDlg *m_pWaitingDlg = nullptr;
};

} // namespace kx_app::views
