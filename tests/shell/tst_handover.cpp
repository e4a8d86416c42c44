#include "app/singleapplication.h"
#include "platform/x11keepabove.h"
#include "tests/support/testsupport.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

using kx_app::decideHandOver;
using kx_app::HandOverInput;

namespace {
const QString kRunning = "Another process of the application is running.";
const QString kLoggingIn = "Another process of the application is logging in.";
const QString kMeeting = "Another meeting is running on the application.";
const QString kUrl = "--url=vymora://meet.example.com/join?confid=100";
enum { NotLogin, LoggedIn, LoggingIn, LoginFailed, AnonymousLoggedIn, AnonymousLoggingIn };
} // namespace

class HandOverTest : public QObject
{
    Q_OBJECT

private slots:
    void decides_data();
    void decides();
    void promptBox();
    void promptStaysAboveLaterWindows();
    void keeperSeesWindowsMappedDuringItsCheck();
    void promptWaitsForTheUsersAnswer_data();
    void promptWaitsForTheUsersAnswer();
};

void HandOverTest::decides_data()
{
    QTest::addColumn<int>("joinType");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("storedServer");
    QTest::addColumn<bool>("confRunning");
    QTest::addColumn<QString>("storedConfId");
    QTest::addColumn<QString>("urlServer");
    QTest::addColumn<QString>("urlConfId");
    QTest::addColumn<QString>("urlConfAlias");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("message");

    const QString srv = "meet.example.com";
    const QString other = "other.example.com";
    // No usable launch URL: whatever the running instance does.
    QTest::newRow("no url, signed out") << 0 << int(NotLogin) << srv << false << "" << "" << "" << ""
                                        << kRunning << "Activate";
    QTest::newRow("no url, in a meeting") << 0 << int(LoggedIn) << srv << true << "1" << "" << "" << ""
                                          << kRunning << "Activate";
    // Signing in.
    QTest::newRow("logging in") << 1 << int(LoggingIn) << srv << false << "" << srv << "100" << ""
                                << kLoggingIn << "Activate";
    QTest::newRow("anonymous logging in") << 1 << int(AnonymousLoggingIn) << srv << true << "9" << srv
                                          << "100" << "" << kLoggingIn << "Activate";
    // Not signed in: the URL is handed over.
    QTest::newRow("signed out") << 1 << int(NotLogin) << srv << false << "" << srv << "100" << ""
                                << "" << kUrl;
    QTest::newRow("sign-in failed, meeting mark left") << 5 << int(LoginFailed) << srv << true << "7"
                                                       << other << "" << "" << "" << kUrl;
    // Signed in, same server.
    QTest::newRow("same server, other meeting running")
        << 1 << int(LoggedIn) << srv << true << "555" << srv << "100" << "" << kMeeting << "Activate";
    QTest::newRow("same server, this meeting by id")
        << 1 << int(LoggedIn) << srv << true << "100" << srv << "100" << "" << "" << "Activate";
    QTest::newRow("same server, this meeting by alias")
        << 2 << int(AnonymousLoggedIn) << srv << true << "alias9" << srv << "" << "alias9" << "" << "Activate";
    QTest::newRow("same server, no meeting")
        << 1 << int(LoggedIn) << srv << false << "" << srv << "100" << "" << "" << kUrl;
    QTest::newRow("anonymous, same server, no meeting")
        << 3 << int(AnonymousLoggedIn) << srv << false << "" << srv << "" << "" << "" << kUrl;
    // Signed in, other server.
    QTest::newRow("other server, meeting running")
        << 1 << int(LoggedIn) << srv << true << "100" << other << "100" << "" << kMeeting << "Activate";
    QTest::newRow("other server, no meeting")
        << 1 << int(LoggedIn) << srv << false << "" << other << "100" << "" << "" << kUrl;
    QTest::newRow("server compared with case")
        << 1 << int(LoggedIn) << srv << true << "100" << "Meet.example.com" << "100" << ""
        << kMeeting << "Activate";
}

void HandOverTest::decides()
{
    QFETCH(int, joinType);
    QFETCH(int, status);
    QFETCH(QString, storedServer);
    QFETCH(bool, confRunning);
    QFETCH(QString, storedConfId);
    QFETCH(QString, urlServer);
    QFETCH(QString, urlConfId);
    QFETCH(QString, urlConfAlias);
    QFETCH(QString, prompt);
    QFETCH(QString, message);
    HandOverInput in;
    in.joinType = joinType;
    in.loginStatus = status;
    in.storedServerAddress = storedServer;
    in.confRunning = confRunning;
    in.storedConfId = storedConfId;
    in.urlServerAddress = urlServer;
    in.urlConfId = urlConfId;
    in.urlConfAlias = urlConfAlias;
    in.launchArgument = kUrl;
    const kx_app::HandOverDecision d = decideHandOver(in);
    QCOMPARE(d.prompt, prompt);
    QCOMPARE(d.message, message);
}

void HandOverTest::promptBox()
{
    QString title, text, shot;
    int buttons = -1;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->buttons().size();
        shot = vymtest::saveScreenshot(box, "shell_handover_prompt");
        box->accept();
    });
    kx_app::showHandOverPrompt(kRunning);
    QCOMPARE(title, QString("Prompt"));
    QCOMPARE(text, kRunning);
    QCOMPARE(icon, QMessageBox::Information);
    QCOMPARE(buttons, 1);
    QVERIFY(!shot.isEmpty());
}

// The box waits for the user while the running instance goes on: a window
// shown after it (the home window when the sign-in ends) must not cover it,
// with a window manager (the stays-on-top layer) and without one (raised again).
void HandOverTest::promptStaysAboveLaterWindows()
{
    bool above = false;
    bool known = false;
    QWidget *later = nullptr;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        QVERIFY(QTest::qWaitForWindowExposed(box));
        // Another program's window, large, shown and raised after the box.
        later = new QWidget;
        later->setWindowTitle("Vymora - Home");
        later->setStyleSheet("background: #4381ff;");
        later->setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(40, 40, -40, -40));
        later->show();
        later->raise();
        later->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(later));
        known = QTest::qWaitFor(
            [&] {
                bool ok = false;
                above = kx_app::platform::CX11KeepAbove::isAbove(box->winId(), later->winId(), &ok);
                return ok && above;
            },
            5000);
        QTest::qWait(200);
        QGuiApplication::primaryScreen()->grabWindow(0).save(vymtest::screenshotDir()
                                                             + "/shell_handover_prompt_above.png");
        box->accept();
    });
    kx_app::showHandOverPrompt(kLoggingIn);
    delete later;
    QVERIFY2(known, "the box lies under a window shown after it");
    QVERIFY(above);
}

// The box stays until the user answers it, with a window manager and
// without one: a key or click that comes before it could be read (held for
// the window that was there), a close of it meanwhile, or its being hidden
// by anything but an answer leaves it shown; an answer after the read delay
// ends it. Each case runs one disturbance, then answers as a user would.
void HandOverTest::promptWaitsForTheUsersAnswer_data()
{
    QTest::addColumn<QString>("disturbance");
    QTest::addColumn<int>("readMs");
    QTest::addColumn<bool>("answers");
    QTest::newRow("Return at once") << "return" << 600000 << false;
    QTest::newRow("click at once") << "click" << 600000 << false;
    QTest::newRow("closed at once") << "close" << 600000 << false;
    QTest::newRow("hidden") << "hide" << 0 << false;
    QTest::newRow("Return once readable") << "return" << 0 << true;
    QTest::newRow("click once readable") << "click" << 0 << true;
}

void HandOverTest::promptWaitsForTheUsersAnswer()
{
    QFETCH(QString, disturbance);
    QFETCH(int, readMs);
    QFETCH(bool, answers);
    kx_app::setHandOverReadMs(readMs);
    bool disturbed = false;
    bool stayed = false;
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        disturbed = true;
        if (disturbance == "return")
            QTest::keyClick(box, Qt::Key_Return);
        else if (disturbance == "click")
            QTest::mouseClick(box->buttons().value(0), Qt::LeftButton);
        else if (disturbance == "close")
            box->close();
        else
            box->hide();
    });
    // After the disturbance: a box still (or again) shown is the user's to
    // answer, which the test then does.
    QTimer look;
    look.setInterval(20);
    connect(&look, &QTimer::timeout, this, [&] {
        auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!disturbed || !shown || !shown->isVisible())
            return;
        stayed = true;
        vymtest::saveScreenshot(shown, "shell_handover_prompt_stays");
        shown->accept();
    });
    look.start();
    kx_app::showHandOverPrompt(kRunning);
    look.stop();
    kx_app::setHandOverReadMs(kx_app::kHandOverReadMs);
    QVERIFY(disturbed);
    QCOMPARE(stayed, !answers);
}

// Without a window manager the keeper looks at the stacking with round trips
// to the server. A window is typically placed and then mapped (a toolkit's
// window is): the move wakes the keeper, whose look at the stacking still
// finds the window unmapped, and the map's event comes in with the replies of
// that look, not from the socket. A thread of its own makes windows so, while
// this one keeps the box, with short random pauses between place and map.
void HandOverTest::keeperSeesWindowsMappedDuringItsCheck()
{
    if (kx_app::platform::CX11KeepAbove::windowManagerRunning())
        QSKIP("a window manager keeps the box above; nothing to watch");
    QWidget box;
    box.setWindowTitle("Prompt");
    box.setGeometry(200, 200, 240, 120);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    kx_app::platform::CX11KeepAbove keeper(box.winId());
    QVERIFY(keeper.isWatching());

    xcb_connection_t *other = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(other));
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    std::vector<xcb_window_t> windows;
    std::mt19937 random(7);
    // One window a round, well under the keeper's bound of raises a second,
    // so that no late second look hides what is tried here.
    const int kRounds = 30;
    for (int round = 0; round < kRounds; ++round) {
        std::atomic<bool> mapped{false};
        const int pauseUs = int(random() % 600);
        std::thread mapper([&] {
            const xcb_window_t w = xcb_generate_id(other);
            const uint32_t background = screen->white_pixel;
            xcb_create_window(other, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 300, 200, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &background);
            xcb_flush(other);
            const uint32_t place[] = {100, 100, 600, 400};
            xcb_configure_window(other, w,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                                     | XCB_CONFIG_WINDOW_HEIGHT,
                                 place);
            xcb_flush(other);
            std::this_thread::sleep_for(std::chrono::microseconds(pauseUs));
            xcb_map_window(other, w);
            free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
            windows.push_back(w);
            mapped = true;
        });
        // An event loop that sleeps in poll, as the program's does (a test's
        // wait polls every 10 ms and reads place and map together).
        bool above = false;
        QEventLoop loop;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            bool ok = false;
            above = mapped && kx_app::platform::CX11KeepAbove::isAbove(box.winId(), windows.back(), &ok) && ok;
            if (above)
                loop.quit();
        });
        look.start(20);
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        mapper.join();
        if (!above)
            QGuiApplication::primaryScreen()->grabWindow(0).save(vymtest::screenshotDir()
                                                                 + "/shell_keeper_under_later_window.png");
        QVERIFY2(above, qPrintable(QString("window %1: mapped while the keeper looked, it stays on top of the box")
                                       .arg(round + 1)));
        QTest::qWait(100);
    }
    for (xcb_window_t w : windows)
        xcb_destroy_window(other, w);
    xcb_disconnect(other);
}

QTEST_MAIN(HandOverTest)
#include "tst_handover.moc"
