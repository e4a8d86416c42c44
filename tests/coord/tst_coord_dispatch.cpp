// Error dispatch of the window coordinator: which errors reach the user, with
// which text, and what they do to the sign-in and the call.

#include <QSignalSpy>
#include <QtTest>

#include <QLabel>
#include <QTextDocument>

#include "fakeservices.h"
#include "app/linguist.h"
#include "helpers/userconfigutils.h"
#include "incallchat.h"
#include "models/callcontroller.h"
#include "testsupport.h"
#include "views/home/homedlg.h"
#include "views/incall/layoutbackgrounddlg.h"
#include "views/login/logindlg.h"
#include "views/main/maindlgmanager.h"
#include "processcoordinator.h"

using namespace coordtest;
using kx_app::views::CMainDlgManager;


// Each test builds its own coordinator over a FakeServices, invokes one of its slots directly and
// checks the prompts, recorded operations and signals. The windows come from static getters of
// CMainDlgManager and outlive the local coordinators, so a test that leaves one visible hides it
// before it returns.
class TestDispatch : public QObject
{
    Q_OBJECT

private:
    // Builds the record an error report would carry. Without args the list stays empty, which is
    // how the rows for missing server arguments are made.
    static kx::engine::KXError error(int type, int code, const QString &action,
                                     const QStringList &args = {})
    {
        kx::engine::KXError err;
        err.type = type;
        err.code = code;
        err.action = action.toStdString();
        for (const QString &a : args)
            err.args.push_back(a.toStdString());
        return err;
    }

    static void dispatch(CMainDlgManager &coord, const kx::engine::KXError &err)
    {
        // The direct connection runs the slot before invokeMethod returns, so callers can check
        // the results on the next line. The slot is looked up by name at run time: renaming it or
        // its parameter type shows as a failed check, not as a compile error.
        QVERIFY(QMetaObject::invokeMethod(&coord, "slotOnError", Qt::DirectConnection,
                                          Q_ARG(kx::engine::KXError, err)));
    }

private slots:
    // Qt Test runs this once, before the first test, so what it sets up is shared by all of them.
    void initTestCase()
    {
        // The encoded path is a temporary, so the pointer passed here is valid only until this
        // call ends.
        kx_app::helpers::CUserConfigUtils::initInstance(
            QFile::encodeName(QCoreApplication::applicationFilePath()).constData());
        vymtest::processCoordinator();
        // The sign-in window's start-up would bring up the real models.
        kx_app::views::CMainDlgManager::getLoginDlg()->setStartupDelayMs(-1);
        vymtest::handChatWindowToInCall();
    }
    void table_data();
    void table();
    void reloginDuringCallSignsOutWhenCallEnds();
    void ringingCallIsResetWhenSignedOut();
    void promptShowsServerTextsAsPlainText();
    void languageChangeRebuildsTexts();
};

// Options: "qel" SpecificToolbar4Qel, "nodial" ShowDialingNumber false, "p2p"
// previous call was point-to-point.
void TestDispatch::table_data()
{
    // The columns must match the order of the values in the rows and the names and types fetched
    // in table(). Statuses are int columns, hence the int(...) casts in the rows: the type of each
    // streamed value has to match its column.
    QTest::addColumn<int>("login");
    QTest::addColumn<int>("call");
    QTest::addColumn<QString>("options");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("prompt");     // empty: no prompt
    QTest::addColumn<QStringList>("calls");  // operations asked of the models, in order
    // Either empty, "graphic", "twofailed", or "two:" followed by the mobile number the signal
    // must carry.
    QTest::addColumn<QString>("signal");     // two-factor signal raised, if any
    // Read back from the fake, so it differs from the starting state only if the coordinator asked
    // for an operation that changes it.
    QTest::addColumn<int>("loginAfter");

    // What a visible prompt normally costs: open dialogs are closed first, and not only the
    // alerts.
    const QStringList shown{"closeAllModualDlgs(false)"};
    // The order counts here: the sign-in is marked as failed before the dialogs are closed.
    const QStringList failedShown{"onLoggingInFailed(true)", "closeAllModualDlgs(false)"};

    // The user is signed out, yet the error is shown because the action is an anonymous join. The
    // next row has the same type and code but the action "login" after a failed sign-in, and stays
    // silent.
    QTest::newRow("signed out, anonymous join fails: shown")
        << int(NotLogin) << int(Idle) << "" << 0 << 8 << "joinConferenceWithLocation" << QStringList()
        << "Server unreachable, please try again later(8)." << shown << "" << int(NotLogin);
    QTest::newRow("sign-in already failed, engine error of login: silent")
        << int(LoginFailed) << int(Idle) << "" << 0 << 8 << "login" << QStringList() << ""
        << QStringList() << "" << int(LoginFailed);
    QTest::newRow("signed out, call end error: shown")
        << int(NotLogin) << int(Ended) << "" << 3 << 2005 << "onCallEnd" << QStringList()
        << "Invalid meeting ID or meeting has not started yet, please double check(2005)." << shown
        << "" << int(NotLogin);
    QTest::newRow("signed in, server error of login: silent")
        << int(LoggedIn) << int(Idle) << "" << 1 << 1100 << "login" << QStringList() << ""
        << QStringList() << "" << int(LoggedIn);
    // Code 8 has a text, as the first row shows, so the silence comes from the situation and not
    // from a missing text.
    QTest::newRow("signed in, engine error outside a call end: silent")
        << int(LoggedIn) << int(Idle) << "" << 0 << 8 << "enableCamera" << QStringList() << ""
        << QStringList() << "" << int(LoggedIn);
    // An exception to the row above: this engine error is shown in the middle of a call, and its
    // text carries no code.
    QTest::newRow("signed in, video mode refused")
        << int(LoggedIn) << int(Connected) << "" << 0 << 17 << "setVideoActive" << QStringList()
        << "Switch to video mode failed." << shown << "" << int(LoggedIn);
    // Without a text the whole reaction is dropped: the open dialogs are not closed either.
    QTest::newRow("engine code without text: nothing shown")
        << int(LoggedIn) << int(Ended) << "" << 0 << 15 << "onCallEnd" << QStringList() << ""
        << QStringList() << "" << int(LoggedIn);
    QTest::newRow("profile picture upload: left to its dialog")
        << int(LoggedIn) << int(Idle) << "" << 1 << 1200 << "uploadUserImage" << QStringList() << ""
        << QStringList() << "" << int(LoggedIn);
    // The second argument is the mobile number and travels with the signal. The sign-in stays in
    // LoggingIn, since it goes on with the authorization code.
    QTest::newRow("two-factor with mobile number: signal, no prompt")
        << int(LoggingIn) << int(Idle) << "" << 1 << 1127 << "loginWithLocation"
        << QStringList{"secure", "139****5678"} << "" << QStringList() << "two:139****5678"
        << int(LoggingIn);
    // Same code as above, but with one argument there is no number to pass on, so it is handled as
    // an ordinary failed sign-in.
    QTest::newRow("1127 without mobile number: sign-in fails with text")
        << int(LoggingIn) << int(Idle) << "" << 1 << 1127 << "loginWithLocation"
        << QStringList{"secure"} << "Login failed. User information is not complete(1127)."
        << failedShown << "" << int(LoginFailed);
    QTest::newRow("graphic code asked")
        << int(LoggingIn) << int(Idle) << "" << 1 << 1133 << "loginWithLocation" << QStringList()
        << "" << QStringList() << "graphic" << int(LoggingIn);
    // The argument "3" fills the place holder in the text, and the code goes in before the full
    // stop.
    QTest::newRow("attempts left from args")
        << int(LoggingIn) << int(Idle) << "" << 1 << 1101 << "loginWithLocation" << QStringList{"3"}
        << "If login fails 5 times, your account will be locked, you have 3 opportunities(1101)."
        << failedShown << "" << int(LoginFailed);
    // With no argument a different wording is chosen, so that no unfilled %1 reaches the user.
    QTest::newRow("attempts left missing: no raw place holder")
        << int(LoggingIn) << int(Idle) << "" << 1 << 1101 << "loginWithLocation" << QStringList()
        << "Incorrect account or password. If login fails 5 times, your account will be locked(1101)."
        << failedShown << "" << int(LoginFailed);
    // Guards the way the text is filled. If the argument and the code were inserted by chained
    // QString::arg calls, the second call would replace the "%2" that came from the argument and
    // the code would land in the wrong place.
    QTest::newRow("argument holding a place holder stays as sent")
        << int(LoggingIn) << int(Idle) << "" << 1 << 1101 << "loginWithLocation" << QStringList{"%2"}
        << "If login fails 5 times, your account will be locked, you have %2 opportunities(1101)."
        << failedShown << "" << int(LoginFailed);
    QTest::newRow("domain attempts left")
        << int(LoggingIn) << int(Idle) << "" << 1 << 1124 << "loginWithDomain" << QStringList{"2"}
        << "If login fails 5 times, your account will be locked, you have 2 more opportunities. "
           "Please confirm company domain name(1124)."
        << failedShown << "" << int(LoginFailed);
    QTest::newRow("serial numbers from args, no full stop")
        << int(LoggedIn) << int(Ended) << "" << 1 << 1615 << "onCallEnd" << QStringList{"SN1,SN2"}
        << "The following device serial numbers have been assigned:SN1,SN2(1615)" << shown << ""
        << int(LoggedIn);
    // A code without a row of its own falls back to a general text that names the code, so the
    // user still gets something to report.
    QTest::newRow("unknown server code")
        << int(LoggedIn) << int(Ended) << "" << 1 << 9999 << "joinConference" << QStringList()
        << "Server error, code: 9999" << shown << "" << int(LoggedIn);
    // Here the failure signal and the failed sign-in go together, because the session is gone.
    QTest::newRow("session of two-factor expired")
        << int(LoggingIn) << int(Idle) << "" << 1 << 1002 << "getTwoFactorAuthCode" << QStringList()
        << "Session expired, please login again(1002)."
        << QStringList{"onLoggingInFailed(true)", "closeAllModualDlgs(false)"} << "twofailed"
        << int(LoginFailed);
    // Unlike the expired session above, a wrong code raises the signal but leaves the sign-in
    // running: onLoggingInFailed is not called and the state stays LoggingIn.
    QTest::newRow("wrong two-factor code: failure signal and row text")
        << int(LoggingIn) << int(Idle) << "" << 1 << 1121 << "loginWithTwoFactorAuthCode"
        << QStringList() << "Wrong authorization code(1121)." << shown << "twofailed"
        << int(LoggingIn);
    // The call was still Joining, so it is first set to 8 (Ended) and only then is the error
    // shown.
    QTest::newRow("room not found while launching ends the call")
        << int(LoggedIn) << int(Joining) << "" << 1 << 2003 << "createConference" << QStringList()
        << "Not found applicable room(2003)."
        << QStringList{"setCallStatus(8)", "closeAllModualDlgs(false)"} << "" << int(LoggedIn);
    // An anonymous join passes force as false, where the ordinary sign-in rows pass true. The text
    // leaves out the code.
    QTest::newRow("anonymous join: invalid meeting without code")
        << int(AnonymousLoggingIn) << int(Joining) << "" << 2 << 10009 << "joinConferenceWithLocation"
        << QStringList() << "Invalid meeting ID."
        << QStringList{"onLoggingInFailed(false)", "closeAllModualDlgs(false)"} << ""
        << int(LoginFailed);
    // The same type and code as the row above, but the ordinary sign-in state and action turn it
    // into an account error.
    QTest::newRow("sign-in 10009 while signing in")
        << int(LoggingIn) << int(Idle) << "" << 2 << 10009 << "loginWithLocation" << QStringList()
        << "Incorrect account or password." << failedShown << "" << int(LoginFailed);
    QTest::newRow("sign-in row")
        << int(LoggingIn) << int(Idle) << "" << 2 << 10007 << "loginWithLocation" << QStringList()
        << "Invalid user name or password(10007)." << failedShown << "" << int(LoginFailed);
    QTest::newRow("sign-in 11104")
        << int(LoggingIn) << int(Idle) << "" << 2 << 11104 << "loginWithLocation" << QStringList()
        << "Incorrect username or password(11104)." << failedShown << "" << int(LoginFailed);
    QTest::newRow("sign-in 13103")
        << int(LoggingIn) << int(Idle) << "" << 2 << 13103 << "loginWithThirdParty" << QStringList()
        << "The WeChat account has not yet been bound to any user(13103)." << failedShown << ""
        << int(LoginFailed);
    // Sign-in codes without their own row share this text, with the code filled in.
    QTest::newRow("sign-in other code")
        << int(LoggingIn) << int(Idle) << "" << 2 << 12345 << "loginWithLocation" << QStringList()
        << "Failed to log in(12345)." << failedShown << "" << int(LoginFailed);
    // The first line is the meeting number, which table() sets to 1000001 for each row.
    QTest::newRow("host ended: number on first line")
        << int(LoggedIn) << int(Ended) << "" << 3 << 100 << "onCallEnd" << QStringList()
        << "1000001\nMeeting ended or terminated by meeting host(100)." << shown << ""
        << int(LoggedIn);
    // The "p2p" option makes the previous call type 1, and the number line is then dropped.
    QTest::newRow("host ended after point-to-point call: no number")
        << int(LoggedIn) << int(Ended) << "p2p" << 3 << 100 << "onCallEnd" << QStringList()
        << "Meeting ended or terminated by meeting host(100)." << shown << "" << int(LoggedIn);
    QTest::newRow("host ended, dialing number hidden")
        << int(LoggedIn) << int(Ended) << "nodial" << 3 << 102 << "onCallEnd" << QStringList()
        << "Network unavailable. Please check and try again(102)." << shown << "" << int(LoggedIn);
    // The same error as two rows earlier gives no prompt and closes nothing when the qel option is
    // set.
    QTest::newRow("host ended with the agent toolbar: silent")
        << int(LoggedIn) << int(Ended) << "qel" << 3 << 100 << "onCallEnd" << QStringList() << ""
        << QStringList() << "" << int(LoggedIn);
    QTest::newRow("4053 plain deployment")
        << int(LoggedIn) << int(Ended) << "" << 3 << 4053 << "onCallEnd" << QStringList()
        << "Not allowed to P2P call(4053)." << shown << "" << int(LoggedIn);
    // The qel option does not silence call errors in general: for 4053 it only selects another
    // text.
    QTest::newRow("4053 agent deployment")
        << int(LoggedIn) << int(Ended) << "qel" << 3 << 4053 << "onCallEnd" << QStringList()
        << "The call has been answered by another agent(4053)." << shown << "" << int(LoggedIn);
    QTest::newRow("wrong meeting password: left to the password prompt")
        << int(LoggedIn) << int(Ended) << "" << 3 << 2015 << "onCallEnd" << QStringList() << ""
        << QStringList() << "" << int(LoggedIn);
    QTest::newRow("unknown call code")
        << int(LoggedIn) << int(Ended) << "" << 3 << 777 << "onCallEnd" << QStringList()
        << "Call error, code: 777" << shown << "" << int(LoggedIn);
    // A type outside 0 to 3 gives a text made of type and code, so type 7 with code 5 reads 7_5.
    QTest::newRow("unknown record type")
        << int(LoggedIn) << int(Ended) << "" << 7 << 5 << "onCallEnd" << QStringList()
        << "Unknown error(7_5)" << shown << "" << int(LoggedIn);
    // With no call to leave, code 18 fails the sign-in and shows its text at once.
    QTest::newRow("relogin while signed out and idle")
        << int(NotLogin) << int(Idle) << "" << 0 << 18 << "onRegister" << QStringList()
        << "Invalid login, please login again(18)." << failedShown << "" << int(LoginFailed);
    // During a call the same error only leaves the call. The user stays LoggedIn for now;
    // reloginDuringCallSignsOutWhenCallEnds follows the rest of the sequence.
    QTest::newRow("relogin during a call: call left, nothing shown yet")
        << int(LoggedIn) << int(Connected) << "" << 0 << 18 << "onRegister" << QStringList() << ""
        << QStringList{"leaveConf"} << "" << int(LoggedIn);
}

// Runs once for each row with a new fake and a new coordinator, so no recorded call or pending
// relogin carries over to the next row.
void TestDispatch::table()
{
    QFETCH(int, login);
    QFETCH(int, call);
    QFETCH(QString, options);
    QFETCH(int, type);
    QFETCH(int, code);
    QFETCH(QString, action);
    QFETCH(QStringList, args);
    QFETCH(QString, prompt);
    QFETCH(QStringList, calls);
    QFETCH(QString, signal);
    QFETCH(int, loginAfter);

    // The state is filled in before the coordinator is built, so whatever it reads during
    // construction already fits the row. Declaring the fake first also means it is destroyed last,
    // after the coordinator that points to it.
    FakeServices services;
    services.loginState = login;
    services.call = call;
    services.conf = "1000001";
    services.qel = options.contains("qel");
    services.dialingNumber = !options.contains("nodial");
    services.previousCallTypeValue = options.contains("p2p") ? 1 : 0;
    CMainDlgManager coord(vymtest::signInModel(), kx_app::models::CKXSdkManager::m_pInstance, &services,
                          CMainDlgManager::RenderImage);
    QStringList prompts;
    // Collects the texts in place of the modal message box, which would otherwise block the test
    // until somebody closed it.
    coord.setPromptFunction([&](const QString &text) { prompts << text; });
    // The spies have to exist before the dispatch, as they count only signals raised after they
    // are attached.
    QSignalSpy two(&coord, &CMainDlgManager::sigTwoFactorAuthentication);
    QSignalSpy twoFailed(&coord, &CMainDlgManager::sigTwoFactorAuthFailed);
    QSignalSpy graphic(&coord, &CMainDlgManager::sigTwoFactorGraphicAuthentication);

    dispatch(coord, error(type, code, action, args));

    // An empty column means that the prompt function was not called at all, not that it was called
    // with an empty text.
    QCOMPARE(prompts, prompt.isEmpty() ? QStringList() : QStringList{prompt});
    // Compares the whole list, so an extra, missing or reordered operation fails the row.
    QCOMPARE(services.calls, calls);
    QCOMPARE(services.loginState, loginAfter);
    QCOMPARE(two.count(), signal.startsWith("two:") ? 1 : 0);
    // mid(4) cuts off the "two:" prefix, leaving for example 139****5678 to compare with the
    // signal's first argument.
    if (signal.startsWith("two:"))
        QCOMPARE(two.first().first().toString(), signal.mid(4));
    QCOMPARE(twoFailed.count(), signal == "twofailed" ? 1 : 0);
    QCOMPARE(graphic.count(), signal == "graphic" ? 1 : 0);
    // && binds tighter than ||, so a prompt must be free of %1 and %2 unless the row itself sent
    // "%2" as an argument.
    for (const QString &p : prompts)
        QVERIFY2(!p.contains("%1") && !p.contains("%2") || args.contains("%2"), qPrintable(p));
}

// Follows a forced relogin through its three stages: the error during the call, the end of the
// call, and the change of the sign-in status. The text must wait until the last one.
void TestDispatch::reloginDuringCallSignsOutWhenCallEnds()
{
    FakeServices services;
    services.loginState = LoggedIn;
    services.call = Connected;
    CMainDlgManager coord(vymtest::signInModel(), kx_app::models::CKXSdkManager::m_pInstance, &services,
                          CMainDlgManager::RenderImage);
    QStringList prompts;
    coord.setPromptFunction([&](const QString &text) { prompts << text; });

    dispatch(coord, error(0, 18, "onRegister"));
    QVERIFY(coord.isReloginNeeded());
    // Only the request to leave is expected at this point; signing out now would cut into a call
    // that has not ended yet.
    QCOMPARE(services.calls, QStringList{"leaveConf"});

    // The call ends: the user is signed out as failed instead of going home.
    services.calls.clear();
    // The fake does not end the call on leaveConf, so the test sets the statuses a finished call
    // would have before it reports the change.
    services.previousCall = Connected;
    services.call = Ended;
    QVERIFY(QMetaObject::invokeMethod(&coord, "slotOnCallStatusChanged", Qt::DirectConnection,
                                      Q_ARG(kx_app::models::enums::CallStatus, kx_app::models::enums::CallStatus(Ended))));
    // The pending relogin turns the end of the call into a failed sign-in. The prompt list stays
    // empty because the window it belongs to is not up yet.
    QCOMPARE(services.calls, QStringList{"onLoggingInFailed(true)"});
    QVERIFY(prompts.isEmpty());

    // The sign-in window comes back where the in-call window was, with the
    // relogin text.
    CMainDlgManager::getLayoutBackgroundDlg()->show();
    // The in-call window must really be on screen, or the later check that it was hidden would
    // prove nothing.
    QVERIFY(QTest::qWaitForWindowExposed(CMainDlgManager::getLayoutBackgroundDlg()));
    services.call = Idle;
    QVERIFY(QMetaObject::invokeMethod(&coord, "slotOnLoginStatusChanged", Qt::DirectConnection,
                                      Q_ARG(kx_app::models::enums::LoginStatus, kx_app::models::enums::LoginStatus(LoginFailed))));
    QVERIFY(CMainDlgManager::getLoginDlg()->isVisible());
    QVERIFY(!CMainDlgManager::getLayoutBackgroundDlg()->isVisible());
    // The text held back since the first error appears exactly once, and the relogin flag is
    // cleared with it, so a later status change does not repeat it.
    QCOMPARE(prompts, QStringList{"Invalid login, please login again(18)."});
    QVERIFY(!coord.isReloginNeeded());
    CMainDlgManager::getLoginDlg()->hide();
}

// An incoming call must not go on ringing for a user who is signed out. The status is reset to 0
// (Idle) when the sign-in status is reported.
void TestDispatch::ringingCallIsResetWhenSignedOut()
{
    FakeServices services;
    services.loginState = NotLogin;
    services.call = IncomingConf;
    CMainDlgManager coord(vymtest::signInModel(), kx_app::models::CKXSdkManager::m_pInstance, &services,
                          CMainDlgManager::RenderImage);
    QVERIFY(QMetaObject::invokeMethod(&coord, "slotOnLoginStatusChanged", Qt::DirectConnection,
                                      Q_ARG(kx_app::models::enums::LoginStatus, kx_app::models::enums::LoginStatus(NotLogin))));
    // Looks for the one operation rather than comparing the list, so other requests made on the
    // way are allowed.
    QVERIFY(services.calls.contains("setCallStatus(0)"));
    QCOMPARE(services.call, int(Idle));
    CMainDlgManager::getLoginDlg()->hide();
}

// Sets no prompt function, so the real message box opens and its label can be inspected.
void TestDispatch::promptShowsServerTextsAsPlainText()
{
    FakeServices services;
    services.loginState = LoggedIn;
    services.call = Ended;
    CMainDlgManager coord(vymtest::signInModel(), kx_app::models::CKXSdkManager::m_pInstance, &services,
                          CMainDlgManager::RenderImage);
    CMainDlgManager::getHomeDlg()->show();
    QVERIFY(QTest::qWaitForWindowExposed(CMainDlgManager::getHomeDlg()));

    QString shownText;
    // Queued before the dispatch because the box blocks inside dispatch with its own event loop.
    // The timer fires in that loop, where the box is the active modal widget.
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        QVERIFY(box);
        for (QLabel *label : box->findChildren<QLabel *>()) {
            // Keeps the label that holds the serial number, since the box may have other labels.
            if (label->text().contains("SN"))
                shownText = label->text();
        }
        vymtest::saveScreenshot(box, "coord_prompt_plain_text");
        // Closes the box, which lets the blocked dispatch call return.
        static_cast<QDialog *>(box)->reject();
    });
    dispatch(coord, error(1, 1615, "onCallEnd", {"<b>SN1</b>"}));
    // The markup of the server's argument is shown as written, not rendered.
    QTextDocument doc;
    // Reads the label's text as HTML, as a rich-text label would. If the argument was escaped, the
    // tags come back as visible characters; if not, they would vanish and leave
    // "assigned:SN1(1615)".
    doc.setHtml(shownText);
    QCOMPARE(doc.toPlainText().trimmed(),
             QString("The following device serial numbers have been assigned:<b>SN1</b>(1615)"));
    CMainDlgManager::getHomeDlg()->hide();
}

void TestDispatch::languageChangeRebuildsTexts()
{
    FakeServices services;
    services.loginState = LoggedIn;
    services.call = Ended;
    CMainDlgManager coord(vymtest::signInModel(), kx_app::models::CKXSdkManager::m_pInstance, &services,
                          CMainDlgManager::RenderImage);
    // Must come before the language changes below, so that the coordinator is fully set up when
    // they happen.
    coord.initialize(kx_app::models::CCallController::getInstance());
    QStringList prompts;
    coord.setPromptFunction([&](const QString &text) { prompts << text; });

    // The tables follow the language switch, and the row 4053 the deployment
    // key as it is at that moment.
    kx_app::models::CLinguist *linguist = kx_app::models::CLinguist::getInstance();
    // The folder has to be known before the first switch, as the translations are loaded from
    // there.
    linguist->setTranslationsFolder(QCoreApplication::applicationDirPath() + "/translations");
    linguist->changeLanguage(kx_app::models::CLinguist::ZH_CN);
    dispatch(coord, error(3, 4053, "onCallEnd"));
    // Set between the two switches on purpose: the first 4053 is reported with qel false, and the
    // switch to English rebuilds the table with qel true, which gives the agent text.
    services.qel = true;
    linguist->changeLanguage(kx_app::models::CLinguist::EN_US);
    dispatch(coord, error(3, 4053, "onCallEnd"));
    dispatch(coord, error(7, 3, "onCallEnd"));
    // The first expected text is spelled as UTF-8 bytes, so the comparison does not depend on the
    // encoding of the source. The last entry shows that the fallback text, too, is back in
    // English.
    QCOMPARE(prompts, (QStringList{QString::fromUtf8("\xe4\xb8\x8d\xe5\x85\x81\xe8\xae\xb8\xe7\x82\xb9\xe5\xaf\xb9"
                                                     "\xe7\x82\xb9\xe5\x91\xbc\xe5\x8f\xab(4053)\xe3\x80\x82"),
                                   "The call has been answered by another agent(4053).", "Unknown error(7_3)"}));
}

// Supplies main() with an application object, which the windows need. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestDispatch)
#include "tst_coord_dispatch.moc"
