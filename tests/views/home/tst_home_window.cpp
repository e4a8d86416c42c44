// The home window under the test's X server with the development server's
// pages: menu entries and pages, the Contacts entry by the user's flag, the
// web pages' requests turned into calls or dialogs (also from a real page
// through the bridge), the close question, the password-expiry prompt, the
// window's own maximise; screenshots with the meeting list loaded.

#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include "../../widgets/alerthelpers.h"
#include "../web/webfixture.h"
#include "custom_controls/clickedlabel.h"
#include "custom_controls/homemenulist.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "recordingactions.h"
#include "testsupport.h"
#include "views/home/homedlg.h"
#include "views/home/myinfodlg.h"
#include "views/settings/settingsform.h"
#include "views/webengine/webbrowserwrapperform.h"
#include "views/webengine/webpageenginecustomization.h"
#include "signinmodel.h"

using namespace kx_app::views;
using kx_app::helpers::CUserConfigUtils;
using kx_app::models::CLoginManager;
namespace enums = kx_app::models::enums;

namespace {
// Upper limit in milliseconds for the first page to show in meetingListLoaded; the wait ends as
// soon as the signal comes.
constexpr int kLoadMs = 30000;

// Puts recorders in place of the window's two dialog runners, so a request that would open a
// dialog only adds a line to `dialogs` and the test runs on without anyone to answer it.
class TestHome : public CHomeDlg
{
public:
    // No real screen change happens in the test, so the scale is written straight into the member
    // and the screen-change handler is then called by hand to act on it.
    void setScaleForTest(double s)
    {
        m_scale = s;
        onScreenChanged();
    }
    QStringList dialogs;
    TestHome() : CHomeDlg(nullptr, vymtest::signInModel(), kx_app::models::CCallController::getInstance(), kx_app::models::CKXSdkManager::m_pInstance, vymtest::homeActions())
    {
        // Both values are kept even when empty: number 1000002 with password 2468 reads
        // "join(1000002,2468)", and an empty number reads "join(,2468)".
        m_runJoinDialog = [this](const QString &n, const QString &p) { dialogs << "join(" + n + "," + p + ")"; };
        m_runInitiateDialog = [this] { dialogs << "initiate"; };
    }
};

// Closes the next message box with the button given, keeping its texts.
struct AlertAnswer
{
    // Title, content and the label of the Ok button, joined by '|'; the last part is empty when
    // the box has no Ok button.
    QString text;
    // Tells the test whether a box came at all, and also limits each object to one answer: later
    // boxes are left alone.
    bool seen = false;
    QTimer timer;
    // Must be created before the action that raises the box, because that action returns only once
    // the box is answered; the timer fires in the event loop running meanwhile. The callback
    // captures `this`, which holds because the timer is a member and stops with the object.
    explicit AlertAnswer(QDialogButtonBox::StandardButton answer)
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this, answer] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<AlertDlg *>(w);
                if (box && box->isVisible() && !seen) {
                    // Set and filled in before the button is pressed, since the answer may take
                    // the box down and its labels with it.
                    seen = true;
                    text = box->form()->m_title->text() + "|" + box->form()->m_alertContent->text() + "|" +
                           (box->buttonBox() && box->buttonBox()->button(QDialogButtonBox::Ok)
                                ? box->buttonBox()->button(QDialogButtonBox::Ok)->text()
                                : QString());
                    // A box without the wanted button is rejected instead of being left open, so
                    // the code waiting on it gets control back and the test can fail on its
                    // checks.
                    if (QAbstractButton *b = box->buttonBox()->button(answer))
                        b->click();
                    else
                        box->done(QDialog::Rejected);
                }
            }
        });
        timer.start();
    }
};

// Reads the entries from the model in row order, so comparing the result checks the order of the
// entries as well as their names.
QStringList menuTexts(CHomeDlg &home)
{
    QStringList out;
    auto *model = home.menuView()->model();
    for (int i = 0; i < model->rowCount(); ++i)
        out << model->index(i, 0).data(kx_app::custom_controls::CHomeMenuListModel::TextRole).toString();
    return out;
}
} // namespace

// All tests share the one login model, so what a test writes there is still set for the next one.
// Tests that depend on the contacts flag set it themselves, and those that change a value put it
// back at the end.
class TestHomeWindow : public QObject
{
    Q_OBJECT

    webtest::DevServer m_server;
    CLoginManager *login() { return CLoginManager::getInstance(); }

private slots:
    // Qt Test runs this once before the other tests and skips them if it fails. The server has to
    // be up before its prefix is read. The user is written straight into the login model, so no
    // sign-in takes place and no status signal is sent.
    void initTestCase()
    {
        CUserConfigUtils::initInstance(QFile::encodeName(QCoreApplication::applicationFilePath()).constData());
        QVERIFY(m_server.start());
        login()->m_userInfo.customizedH5UrlPrefix = m_server.prefix().toStdString();
        login()->m_userInfo.token = "0123456789abcdef";
        login()->m_userInfo.userId = 1001;
        login()->m_userInfo.sarvelVersion = "7.2.0";
        login()->m_userInfo.featureSupport.contactWebPage = true;
        login()->m_loginStatus = enums::LoggedIn;
        login()->m_qstrDisplayName = "Eve";
    }

    void menuAndPages()
    {
        TestHome home;
        home.show();
        QVERIFY(QTest::qWaitForWindowExposed(&home));
        QCOMPARE(menuTexts(home), (QStringList{"Meetings", "Contacts", "Settings"}));
        QStackedWidget *stack = home.stackedWidget();
        QCOMPARE(stack->count(), 3);
        // The casts give both sides the same type, which QCOMPARE needs.
        QCOMPARE(stack->widget(0), static_cast<QWidget *>(home.confListPage()));
        QCOMPARE(stack->widget(1), static_cast<QWidget *>(home.contactsPage()));
        QCOMPARE(stack->widget(2), static_cast<QWidget *>(home.settingsForm()));
        // Menu row and stack page share one index. Each row differs from the one before it (1,
        // then 2, then 0), so a click that changed nothing would be caught.
        for (int row : {1, 2, 0}) {
            // visualRect() answers in viewport coordinates, which is why the click goes to the
            // viewport and not to the view itself.
            const QRect r = home.menuView()->visualRect(home.menuView()->model()->index(row, 0));
            QTest::mouseClick(home.menuView()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
            QCOMPARE(stack->currentIndex(), row);
        }
        auto *bar = home.findChild<QWidget *>("widget_bar");
        // The page is changed on the stack, past the menu, to show that the bar's colour follows
        // the page and not the click: grey for Settings, white for the meeting list.
        stack->setCurrentIndex(2);
        QCOMPARE(bar->styleSheet(), QString("background-color: #f7f7f7;"));
        stack->setCurrentIndex(0);
        QCOMPARE(bar->styleSheet(), QString("background-color: #ffffff;"));
        // The deferred start-up selects the meeting list.
        QTRY_VERIFY(stack->currentIndex() == 0);
        QVERIFY(home.findChild<QPushButton *>("m_pBtnRestore")->isHidden());
    }

    void contactsFollowTheUserFlag()
    {
        TestHome home;
        // Changed after the window is built but before it is shown, so the window has to take the
        // flag into account when it shows. Without Contacts, Settings moves up from page 2 to page
        // 1.
        login()->m_userInfo.featureSupport.contactWebPage = false;
        home.show();
        QTRY_COMPARE(menuTexts(home), (QStringList{"Meetings", "Settings"}));
        QCOMPARE(home.stackedWidget()->count(), 2);
        QCOMPARE(home.stackedWidget()->widget(1), static_cast<QWidget *>(home.settingsForm()));
        home.hide();
        login()->m_userInfo.featureSupport.contactWebPage = true;
        // Show, hide and show again without a return to the event loop, so that work put off by
        // the first show could pile up with that of the second and add Contacts twice.
        home.show();
        home.hide();
        home.show();
        QTRY_COMPARE(menuTexts(home), (QStringList{"Meetings", "Contacts", "Settings"}));
        // Gives a late second insertion time to happen; the sizes are then checked again.
        QTest::qWait(50);
        QCOMPARE(menuTexts(home).size(), 3);
        QCOMPARE(home.stackedWidget()->count(), 3);
        const QRect r = home.menuView()->visualRect(home.menuView()->model()->index(1, 0));
        QTest::mouseClick(home.menuView()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QCOMPARE(home.stackedWidget()->currentWidget(), static_cast<QWidget *>(home.contactsPage()));
        // Calls from the contacts page arrive once.
        RecordingActions actions;
        // The page has been taken out and put back by now. If its signal had been connected again
        // each time, this one request would be counted twice.
        emit home.contactsPage()->sigP2pCall("{\"userId\":2001,\"displayName\":\"Alice\",\"imageUrl\":\"http://x/a.jpg\"}");
        QCOMPARE(actions.calls.count(QString("joinConf(2001,,,1,1)")), 1);
    }

    // Each row gives the signal, its payload, and the dialogs and engine calls expected from it.
    // Input that cannot be used must leave both lists empty.
    void pageRequests_data()
    {
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("join") << "join" << "1000002" << QStringList{"join(1000002,2468)"} << QStringList();
        QTest::newRow("join without number") << "join" << "" << QStringList{"join(,2468)"} << QStringList();
        // The leading space reaches the dialog unchanged: a number is trimmed only to decide
        // whether it is blank. In the next row two spaces count as blank and start an instant
        // meeting.
        QTest::newRow("one-key with number") << "onekey" << "{\"numericId\":\" 1000001\"}"
                                             << QStringList{"join( 1000001,)"} << QStringList();
        QTest::newRow("one-key blank: instant") << "onekey" << "{\"numericId\":\"  \"}" << QStringList{"initiate"}
                                                << QStringList();
        QTest::newRow("one-key without key") << "onekey" << QString("{}") << QStringList{"initiate"} << QStringList();
        // Text that does not parse does nothing, unlike "{}", which parses but lacks the key and
        // so counts as blank.
        QTest::newRow("one-key not json") << "onekey" << "{" << QStringList() << QStringList();
        // The lists are compared in order, so the devices, name and picture must be set before
        // joinConf.
        QTest::newRow("p2p") << "p2p" << "{\"userId\":2001,\"displayName\":\"Alice\",\"imageUrl\":\"http://x/a.jpg\"}"
                             << QStringList()
                             << QStringList{"setMicCameraFromConfig", "setP2pName(Alice)",
                                            "setP2pImage(http://x/a.jpg)", "joinConf(2001,,,1,1)"};
        // Only a JSON number is taken as an id; the same digits in quotes give no call.
        QTest::newRow("p2p id as text calls nobody") << "p2p" << "{\"userId\":\"2001\"}" << QStringList()
                                                     << QStringList();
        QTest::newRow("p2p not json") << "p2p" << "nope" << QStringList() << QStringList();
    }
    // Emits the pages' signals directly, with no wait for a page to load. The results are read
    // right after the emit, so the window has to handle each request before the emit returns.
    void pageRequests()
    {
        QFETCH(QString, signal);
        QFETCH(QString, arg);
        login()->m_userInfo.featureSupport.contactWebPage = true;
        RecordingActions actions;
        TestHome home;
        if (signal == "join")
            emit home.confListPage()->sigJoinConf(arg, "2468");
        else if (signal == "onekey")
            emit home.confListPage()->sigOneKeyJoin(arg);
        else
            emit home.contactsPage()->sigP2pCall(arg);
        QTEST(home.dialogs, "dialogs");
        QTEST(actions.calls, "calls");
    }

    // A page, even one hidden behind the meeting, never ends or replaces the
    // call under way: its join, one-key join and call requests are ignored
    // then, as the home window's own join is.
    void pageRequestsDuringACall_data()
    {
        // No expected results here: every row must do nothing during the call and something after
        // it. One-key join comes with and without a number because the two lead to different
        // dialogs.
        QTest::addColumn<QString>("signal");
        QTest::addColumn<QString>("arg");
        QTest::newRow("join") << "join" << "1000002";
        QTest::newRow("one-key with number") << "onekey" << "{\"numericId\":\"1000001\"}";
        QTest::newRow("one-key instant") << "onekey" << "{\"numericId\":\"\"}";
        QTest::newRow("p2p") << "p2p" << "{\"userId\":2001,\"displayName\":\"Alice\"}";
    }
    void pageRequestsDuringACall()
    {
        QFETCH(QString, signal);
        QFETCH(QString, arg);
        login()->m_userInfo.featureSupport.contactWebPage = true;
        RecordingActions actions;
        actions.inCall = true;
        TestHome home;
        if (signal == "join")
            emit home.confListPage()->sigJoinConf(arg, "2468");
        else if (signal == "onekey")
            emit home.confListPage()->sigOneKeyJoin(arg);
        else
            emit home.contactsPage()->sigP2pCall(arg);
        QCOMPARE(home.dialogs, QStringList());
        QCOMPARE(actions.calls, QStringList());
        // The same request once the call is over is honoured.
        actions.inCall = false;
        // Sending the same payload again shows that the silence before came from the call and not
        // from a bad request.
        if (signal == "join")
            emit home.confListPage()->sigJoinConf(arg, "2468");
        else if (signal == "onekey")
            emit home.confListPage()->sigOneKeyJoin(arg);
        else
            emit home.contactsPage()->sigP2pCall(arg);
        // Either list will do: joins and one-key joins fill `dialogs`, a p2p request fills
        // `calls`.
        QVERIFY(!home.dialogs.isEmpty() || !actions.calls.isEmpty());
    }

    // A page's requests are logged cut, however long the page made them.
    void pageValuesCutInTheLog()
    {
        // Static because a Qt message handler is a plain function pointer, so the lambda cannot
        // capture anything. It outlives the test, hence the clear().
        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &text) { logged << text; });
        RecordingActions actions;
        TestHome home;
        // 14 characters before the digits, 16384 digits and 2 after them make 16400, so the log
        // must contain "(16400 chars)".
        const QString joinInfo = "{\"numericId\":\"" + QString(16384, '7') + "\"}";
        emit home.confListPage()->sigOneKeyJoin(joinInfo);
        emit home.contactsPage()->sigP2pCall("{\"userId\":2001,\"displayName\":\"" + QString(16384, 'A')
                                              + "\",\"imageUrl\":\"http://x/a.jpg?token=SeCrEt\"}");
        // Put back before the first check, since a failing QVERIFY returns at once and would leave
        // the handler installed for the following tests.
        qInstallMessageHandler(previous);
        const QString log = logged.join('\n');
        for (const QString &line : logged)
            QVERIFY2(line.size() < 1200, qPrintable(line.left(200)));
        QVERIFY(log.contains(QString("(%1 chars)").arg(joinInfo.size())));
        // The picture's address is short, so cutting by length alone would not keep its query out
        // of a line that logs it separately.
        QVERIFY(!log.contains("SeCrEt"));
    }

    void closeAsksFirst()
    {
        TestHome home;
        home.show();
        QSignalSpy closed(&home, &CHomeDlg::sigClose);
        {
            AlertAnswer answer(QDialogButtonBox::Cancel);
            home.findChild<QPushButton *>("m_pBtnClose")->click();
            QVERIFY(answer.seen);
            // Only the title and the question are compared; the third part, the Ok label, is left
            // out.
            QCOMPARE(answer.text.section('|', 0, 1), QString("Note|Are you sure to close app?"));
        }
        QCOMPARE(closed.count(), 0);
        AlertAnswer answer(QDialogButtonBox::Ok);
        home.findChild<QPushButton *>("m_pBtnClose")->click();
        QCOMPARE(closed.count(), 1);
        // Ok only makes the window emit sigClose; it stays open, and closing is left to whoever
        // receives the signal.
        QVERIFY(home.isVisible());
    }

    // The button travels as an int and is cast back in the test. With 0 days left no prompt may
    // come, so the Ok in that row is never used.
    void passwordExpiryPrompt_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("prompt");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("change") << 5 << int(QDialogButtonBox::Ok) << true << QStringList{"runPasswordChange"};
        QTest::newRow("later") << 5 << int(QDialogButtonBox::Cancel) << true << QStringList();
        QTest::newRow("none") << 0 << int(QDialogButtonBox::Ok) << false << QStringList();
    }
    void passwordExpiryPrompt()
    {
        QFETCH(int, days);
        QFETCH(int, answer);
        RecordingActions actions;
        TestHome home;
        login()->m_userInfo.daysBeforePasswordExpiration = days;
        AlertAnswer closer(static_cast<QDialogButtonBox::StandardButton>(answer));
        home.slotOnLoginStatusChanged(enums::LoggedIn);
        QTEST(closer.seen, "prompt");
        QTEST(actions.calls, "calls");
        // The last part, "Change", is the label of the Ok button. Both rows that prompt use 5
        // days, which is why the text can be fixed here.
        if (closer.seen)
            QCOMPARE(closer.text, QString("Prompt|Your password has 5 days to expire. Please consider changing it as soon "
                                          "as possible.|Change"));
        // The login model outlives this test, and a leftover 5 could bring the prompt up in a
        // later one.
        login()->m_userInfo.daysBeforePasswordExpiration = -1;
    }

    void ownMaximiseAndRestore()
    {
        TestHome home;
        home.show();
        QVERIFY(QTest::qWaitForWindowExposed(&home));
        const QRect normal = home.geometry();
        home.slotOnWinMax();
        QVERIFY(home.isMaximized());
        QVERIFY(home.findChild<QPushButton *>("m_pBtnMax")->isHidden());
        QVERIFY(!home.findChild<QPushButton *>("m_pBtnRestore")->isHidden());
        QVERIFY(home.width() > normal.width());
        home.slotOnWinRestore();
        QVERIFY(!home.isMaximized());
        // Only the size is compared after the restore, not the position.
        QCOMPARE(home.size(), normal.size());
    }

    void profilePanelBesideContent()
    {
        RecordingActions actions;
        TestHome home;
        home.show();
        QVERIFY(QTest::qWaitForWindowExposed(&home));
        home.slotOnAvatarClicked(Qt::LeftButton);
        // A QPointer turns null when its object is deleted, so the checks below can tell a deleted
        // panel from a hidden one.
        QPointer<CMyInfoDlg> info = home.myInfoDlg();
        QVERIFY(info);
        QVERIFY(QTest::qWaitForWindowExposed(info));
        QCOMPARE(info->pos(), home.getContentTopLeft());
        QVERIFY(!vymtest::saveScreenshot(&home, "home_window_profile").isEmpty());
        // A second click keeps the same panel; logout closes it and home forgets it.
        home.slotOnAvatarClicked(Qt::LeftButton);
        QCOMPARE(home.myInfoDlg(), info.data());
        info->m_pBtnLogout->click();
        QCOMPARE(actions.calls, QStringList{"logout"});
        // The window must drop its pointer at once, while the panel itself may be deleted later
        // from the event loop, hence the waiting check that follows.
        QVERIFY(!home.myInfoDlg());
        QTRY_VERIFY(info.isNull());
    }

    // A forced sign-out (the sign-in window comes back) closes the profile panel.
    void profilePanelClosesOnSignOut_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("signed out") << int(enums::NotLogin);
        QTest::newRow("sign-in refused") << int(enums::LoginFailed);
    }

    void profilePanelClosesOnSignOut()
    {
        QFETCH(int, status);
        RecordingActions actions;
        TestHome home;
        home.show();
        QVERIFY(QTest::qWaitForWindowExposed(&home));
        home.slotOnAvatarClicked(Qt::LeftButton);
        QPointer<CMyInfoDlg> info = home.myInfoDlg();
        QVERIFY(info);
        QVERIFY(QTest::qWaitForWindowExposed(info));
        // Only the signal is sent; the stored login status is not written here, so the tests that
        // follow still start from a signed-in user.
        emit login()->loginStatusChanged(static_cast<enums::LoginStatus>(status));
        QVERIFY(!home.myInfoDlg());
        QTRY_VERIFY(info.isNull());
        // Hiding the home window (the sign-in window takes its place) does the same.
        home.slotOnAvatarClicked(Qt::LeftButton);
        // The pointer went null with the first panel, so it is set to the new one, which also
        // shows that the panel can be opened again after a sign-out.
        info = home.myInfoDlg();
        QVERIFY(QTest::qWaitForWindowExposed(info));
        home.hide();
        QTRY_VERIFY(info.isNull());
    }

    // The real meeting list, loaded from the development server; its instant
    // meeting button reaches the window through the bridge.
    void meetingListLoaded()
    {
        login()->m_userInfo.featureSupport.contactWebPage = true;
        TestHome home;
        // Created before show() so that an early signal is not missed. The check below looks at
        // the count first, because wait() only notices signals that arrive after it is called.
        QSignalSpy shown(home.confListPage(), &CWebBrowserWrapperForm::sigPageShown);
        home.show();
        QVERIFY(QTest::qWaitForWindowExposed(&home));
        QVERIFY(shown.count() > 0 || shown.wait(kLoadMs));
        // A page that is shown may still be fetching its list, so the cards are counted again and
        // again until one appears.
        QTRY_VERIFY_WITH_TIMEOUT(
            webtest::runJs(home.confListPage()->webPage(), "document.querySelectorAll('.card').length").toInt() > 0,
            10000);
        for (double s : {1.0, 1.5}) {
            home.setScaleForTest(s);
            // Time for the window and the page to redraw at the new scale before the picture is
            // taken.
            QTest::qWait(600);
            QVERIFY(!vymtest::saveScreenshot(&home, "home_window_" + QString::number(s, 'f', 1)).isEmpty());
        }
        home.setScaleForTest(1.0);
        // Clicks the button inside the page, so the request takes the whole way from script to
        // window. That way is asynchronous, hence up to 5 seconds for the recorded "initiate".
        webtest::runJs(home.confListPage()->webPage(), "document.getElementById('instant').click()");
        QTRY_COMPARE_WITH_TIMEOUT(home.dialogs, QStringList{"initiate"}, 5000);
    }
};

int main(int argc, char *argv[])
{
    // Comes before the application object, because Qt WebEngine needs its process-wide settings in
    // place by the time that is built.
    webtest::prepareWebEngine();
    QApplication app(argc, argv);
    TestHomeWindow test;
    // QTEST_MAIN would do this itself; with a main() of its own the test has to set the source
    // path that Qt Test uses to find test data.
    QTEST_SET_MAIN_SOURCE_PATH
    return webtest::runTests(app, &test, argc, argv);
}

#include "tst_home_window.moc"
