#pragma once

// The cases of the host's banner, the floating chat bar and the point-to-point
// ringing screen that both layout managers must pass alike. Each test file
// hands in a Subject that drives its manager the way its call model does.

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <vector>

#include "views/chat/hot/chathotgroup.h"
#include "views/incall/layout/incallsidewindows.h"
#include "views/panels/calls/callp2pwidget.h"
#include "views/panels/overlay/messageoverlaywidget.h"

namespace sidewindowtest {

using kx_app::views::CallP2pWidget;
using kx_app::views::CInCallSideWindows;
using kx_app::views::CMessageOverlayWidget;

struct Subject {
    virtual ~Subject() = default;
    virtual QWidget *manager() = 0;
    virtual CInCallSideWindows *side() = 0;
    // The manager's slots, as the engine and the chat window call them.
    virtual void messageOverlay(const kx::engine::KXMessageOverlay &overlay) = 0;
    virtual void chatBarVisible(bool visible) = 0;
    // The call model reports status (with the call type it holds).
    virtual void callStatus(kx_app::models::enums::CallStatus status, int callType) = 0;
    virtual void moveWindow(int x, int y) = 0;
    virtual void setScale(double scale) = 0;
    // The bars over the video.
    virtual QWidget *toolbar() = 0;
    // The window the banner belongs to in a people mode.
    virtual QWidget *bannerHome() = 0;
    // Where the ringing screen goes now, on the screen.
    virtual QRect ringingRect() = 0;
    virtual QString peerName() = 0;
    // Requests to leave the call so far.
    virtual int leaveRequests() = 0;
};

inline kx::engine::KXMessageOverlay hostBanner(const char *content = "Break until 10:30")
{
    kx::engine::KXMessageOverlay overlay;
    overlay.enable = true;
    overlay.content = content;
    overlay.displayRepetitions = 3;
    overlay.transparency = 20;
    overlay.verticalBorder = 10;
    overlay.fontSize = 18;
    overlay.foregroundColor = "yellow";
    overlay.backgroundColor = "navy";
    return overlay;
}

// Created on demand over the video, with the host's values; it brings the bars
// up, is reused, hides with the manager, goes when turned off and with the call.
inline void bannerLifecycle(Subject &s)
{
    QVERIFY(!s.side()->banner());
    s.toolbar()->hide();
    s.messageOverlay(hostBanner());
    CMessageOverlayWidget *b = s.side()->banner();
    QVERIFY(b);
    QCOMPARE(b->parentWidget(), s.bannerHome());
    QVERIFY(b->isWindow());
    QVERIFY(b->isVisible());
    QCOMPARE(b->label()->text(), QString("Break until 10:30"));
    QCOMPARE(b->verticalPosition(), 90);
    QCOMPARE(b->backgroundAlpha(), int(80 * 2.55));
    QCOMPARE(b->remaining(), 3);
    QVERIFY(s.toolbar()->isVisible());

    s.messageOverlay(hostBanner("Back at 10:30"));
    QCOMPARE(s.side()->banner(), b);
    s.manager()->hide();
    QVERIFY(!b->isVisible());
    s.manager()->show();

    kx::engine::KXMessageOverlay off;
    off.enable = false;
    s.messageOverlay(off);
    QVERIFY(!s.side()->banner());
    // Turning it off while none exists does nothing.
    s.messageOverlay(off);
    QVERIFY(!s.side()->banner());

    s.messageOverlay(hostBanner());
    QVERIFY(s.side()->banner());
    s.callStatus(kx_app::models::enums::Ended, 0);
    QVERIFY(!s.side()->banner());
}

// The server's values out of range fall back instead of drawing nonsense.
inline void bannerBadValues(Subject &s)
{
    kx::engine::KXMessageOverlay overlay;
    overlay.enable = true;
    overlay.content = "x";
    overlay.transparency = 250;
    overlay.verticalBorder = -40;
    overlay.foregroundColor = "not-a-colour";
    overlay.backgroundColor = "";
    s.messageOverlay(overlay);
    CMessageOverlayWidget *b = s.side()->banner();
    QVERIFY(b);
    QCOMPARE(b->backgroundAlpha(), 0);
    QCOMPARE(b->verticalPosition(), 100);
    QVERIFY(b->label()->styleSheet().contains("rgb(255, 255, 255)"));
}

// Made once on the video area, rescaled with the manager, dropped on request.
// Not on the toolbar: that hides while the pointer rests, and a window manager
// stacks the bar with its owner only while the owner is mapped.
inline void chatBar(Subject &s)
{
    QVERIFY(!s.side()->chatBar());
    s.chatBarVisible(true);
    CChatHotGroup *group = s.side()->chatBar();
    QVERIFY(group);
    QCOMPARE(group->parent(), s.manager());
    s.chatBarVisible(true);
    QCOMPARE(s.side()->chatBar(), group);
    s.setScale(1.5);
    QCOMPARE(group->scale(), 1.5);
    s.chatBarVisible(false);
    QVERIFY(!s.side()->chatBar());
    s.setScale(1.0);
}

// Shown over the video while the peer rings, following the window; the peer
// answering removes it; its button hangs up; the call's end hides it.
inline void ringingScreen(Subject &s)
{
    s.callStatus(kx_app::models::enums::Ended, 1);
    s.callStatus(kx_app::models::enums::Joining, 1);
    s.callStatus(kx_app::models::enums::Calling, 1);
    CallP2pWidget *p2p = s.side()->ringingScreen();
    QVERIFY(p2p->isVisible());
    QVERIFY(p2p->isWindow());
    QCOMPARE(p2p->nameLabel()->text(), s.peerName());
    QCOMPARE(p2p->parentWidget(), s.toolbar());
    QCOMPARE(p2p->geometry(), s.ringingRect());
    s.moveWindow(120, 60);
    QCOMPARE(p2p->geometry(), s.ringingRect());

    s.callStatus(kx_app::models::enums::WaitingForPeer, 1);
    QVERIFY(p2p->isVisible());
    s.callStatus(kx_app::models::enums::Connected, 1);
    QVERIFY(!p2p->isVisible());
    // Waiting for the peer of a meeting call is no ringing.
    s.callStatus(kx_app::models::enums::Ended, 0);
    s.callStatus(kx_app::models::enums::Calling, 0);
    QVERIFY(p2p->isVisible());
    s.callStatus(kx_app::models::enums::WaitingForPeer, 0);
    QVERIFY(!p2p->isVisible());

    s.callStatus(kx_app::models::enums::Calling, 1);
    const int leaves = s.leaveRequests();
    QTest::mouseClick(p2p->hangUpButton(), Qt::LeftButton);
    QCOMPARE(s.leaveRequests(), leaves + 1);
    s.callStatus(kx_app::models::enums::Ended, 1);
    QVERIFY(!p2p->isVisible());
}

struct Case {
    const char *name;
    void (*run)(Subject &);
};

inline const std::vector<Case> &sharedCases()
{
    static const std::vector<Case> cases{{"banner from the host", bannerLifecycle},
                                         {"banner with bad values", bannerBadValues},
                                         {"chat bar", chatBar},
                                         {"ringing screen", ringingScreen}};
    return cases;
}

// In a test's _data function: one row a shared case.
inline void addCaseRows()
{
    QTest::addColumn<int>("sideCase");
    for (size_t i = 0; i < sharedCases().size(); ++i)
        QTest::newRow(sharedCases()[i].name) << int(i);
}

// In the test function: the row's case against this manager.
inline void runCase(Subject &s)
{
    QFETCH(int, sideCase);
    sharedCases()[size_t(sideCase)].run(s);
}

} // namespace sidewindowtest
