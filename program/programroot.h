#pragma once

#include <QObject>

namespace kx_app {
class CSignalExit;
class CSingleApplication;
namespace models {
class CCallController;
class CLoginManager;
class CMeetingModel;
class CMirelChatBridge;
} // namespace models
namespace views {
class CLoginDlg;
class CMainDlgManager;
class CMeetingPasswordPrompt;
} // namespace views

namespace program {

// The program's composition root: the one place that knows every layer. It
// creates the sign-in window and the window coordinator in start-up order,
// carries out the sign-in window's deferred start-up (proxy, engine adapter,
// coordinator, messaging bridge, chat window, notice, launch-URL join or
// automatic sign-in, update check, memory monitor) and connects what the
// models and the update thread announce by signals to the windows that answer
// them. The windows and models themselves only announce; none of them calls
// back up into this object or the coordinator for start-up.
class CProgramRoot : public QObject
{
    Q_OBJECT
public:
    explicit CProgramRoot(QObject *parent = nullptr);
    ~CProgramRoot() override;

    // The sign-in window (the coordinator's process-lifetime instance) with
    // its start-up announcements connected to this root; not shown.
    views::CLoginDlg *signInWindow();
    // signInWindow, then shown: its deferred start-up follows from the event
    // loop, after the first paint.
    void showSignInWindow();
    // The window coordinator (process-lifetime), created on first use and
    // connected to the sign-in window's two-factor slots and the update thread.
    views::CMainDlgManager *coordinator();
    // Messages of later instances and the exit signals reach the coordinator
    // from now on (either may be null).
    void connectProcess(CSingleApplication *app, CSignalExit *signalExit);

    // The meeting-password prompt, once the deferred start-up has made it.
    views::CMeetingPasswordPrompt *meetingPasswordPrompt() const { return m_pPasswordPrompt; }

private:
    void runDeferredStartup();
    void onSignInWindowShownAgain();
    // Carries out a launch-URL join the parser holds; false when it holds none.
    bool runPendingUrlJoin();

    models::CLoginManager *m_pLogin = nullptr;
    views::CLoginDlg *m_pLoginDlg = nullptr;
    views::CMainDlgManager *m_pCoordinator = nullptr;
    bool m_bCoordinatorConnected = false;
    // Made in the deferred start-up, once the engine adapter exists.
    models::CCallController *m_pCall = nullptr;
    models::CMeetingModel *m_pMeeting = nullptr;
    views::CMeetingPasswordPrompt *m_pPasswordPrompt = nullptr;
    models::CMirelChatBridge *m_pChatBridge = nullptr;
};

} // namespace program
} // namespace kx_app
