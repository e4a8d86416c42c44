// The windows the meeting window places over itself, kept where the program
// last put them when the window system answers their moves late.
#include <QtTest>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstring>

#include "views/incall/window/ownedwindows.h"

using kx_app::views::CKeepOwnedInPlace;
using kx_app::views::CWhenExposed;

namespace {
// Runs an action at each move the window system reports for a window.
class ReportedMoves : public QObject
{
public:
    ReportedMoves(QWindow *window, std::function<void()> action) : m_action(std::move(action))
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Move && event->spontaneous() && m_action)
            m_action();
        return false;
    }

private:
    std::function<void()> m_action;
};

// What a window manager sends a window it has placed: the place, in root
// coordinates, as a synthetic ConfigureNotify. Sent late, it reports a place
// the window has already left.
void reportPlace(xcb_connection_t *c, const QWidget *window, const QPoint &at)
{
    xcb_configure_notify_event_t ev;
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CONFIGURE_NOTIFY;
    ev.event = xcb_window_t(window->winId());
    ev.window = ev.event;
    ev.x = int16_t(at.x());
    ev.y = int16_t(at.y());
    ev.width = uint16_t(window->width());
    ev.height = uint16_t(window->height());
    char buffer[32] = {};
    std::memcpy(buffer, &ev, qMin(sizeof ev, sizeof buffer));
    xcb_send_event(c, 0, ev.window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, buffer);
}
} // namespace

class TstOwnedWindows : public QObject
{
    Q_OBJECT
private slots:
    void lateAnswerDoesNotUndoALaterMove();
    void exposedActionOnAWindowWithNativeChildren();
};

// The meeting window restored from maximised: the strip over it is moved
// inside the window's new place (A), then back where the window's stale
// place allows (B). The answer to the first move comes late, and right after
// it the window's real place, at which the owner puts the strip at A again:
// the toolkit, told by the late answer that the strip stands at A, sends
// nothing for that move. The strip must end at A, the program's last wish,
// not at B, where it was put before.
void TstOwnedWindows::lateAnswerDoesNotUndoALaterMove()
{
    QWidget owner;
    owner.setGeometry(100, 100, 800, 600);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    auto *strip = new QWidget(&owner, Qt::Tool | Qt::FramelessWindowHint);
    strip->setGeometry(600, 120, 100, 300);
    strip->show();
    QVERIFY(QTest::qWaitForWindowExposed(strip));
    CKeepOwnedInPlace keeper(&owner);

    const QPoint a(600, 200);
    const QPoint b(600, 140);
    strip->move(b);
    QTRY_COMPARE(strip->windowHandle()->geometry().topLeft(), b);

    bool followed = false;
    ReportedMoves follow(owner.windowHandle(), [&] {
        followed = true;
        strip->move(a);
    });
    xcb_connection_t *wm = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(wm));
    reportPlace(wm, strip, a);
    reportPlace(wm, &owner, QPoint(150, 150));
    xcb_flush(wm);
    QTRY_VERIFY2(followed, "the owner's place never came in");
    xcb_disconnect(wm);

    QTRY_COMPARE(strip->windowHandle()->geometry().topLeft(), a);
    // Whatever the X server still answers settles there too.
    QTest::qWait(0);
    QCOMPARE(strip->pos(), a);
    QCOMPARE(strip->windowHandle()->geometry().topLeft(), a);
}

// A window with a native child widget (the whiteboard's, the meeting
// window's) has the child's window among its own children: the action that
// runs when the window is mapped must still be set up, once, and run.
void TstOwnedWindows::exposedActionOnAWindowWithNativeChildren()
{
    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    auto *native = new QWidget(&window);
    native->setGeometry(10, 10, 100, 100);
    native->winId();
    window.winId();
    QWindow *win = window.windowHandle();
    QVERIFY(win);
    QVERIFY(!win->children().isEmpty());

    int runs = 0;
    QVERIFY(CWhenExposed::installOnce(win, [&] { ++runs; }));
    QVERIFY(!CWhenExposed::installOnce(win, [&] { runs += 100; }));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(runs, 1);
    window.hide();
    QTRY_VERIFY(!win->isExposed());
    window.show();
    QTRY_COMPARE(runs, 2);
}

QTEST_MAIN(TstOwnedWindows)
#include "tst_owned_windows.moc"
