// Translucent windows on a desktop with and without a compositing manager, judged
// by the screen's pixels: over a plain red window, every pixel a window leaves
// see-through shows the red beneath (never black), and every pixel it paints
// opaque shows its own colour. The floating chat bar and its folded button, the meeting card, the
// invite tip, the chat message bubble, the watermark over received content and
// the frame around a shared window, at scales 1 and 1.5, with
// pictures of the screen. A compositor that starts or stops is noticed and the
// windows follow.
#include <QtTest>

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>

#include "platform/x11compositor.h"
#include "signinroad.h"
#include "testsupport.h"
#include "views/chat/bubble/messagearrowwidget.h"
#include "views/chat/chatmessageinfo.h"
#include "views/chat/hot/chathot.h"
#include "views/chat/hot/popupbutton.h"
#include "views/common/seethroughshape.h"
#include "views/common/watermarkdlg.h"
#include "views/panels/info/conferenceinfowidget.h"
#include "views/panels/prompts/invitetipswidget.h"
#include "views/share/overlay/regionboard.h"

using namespace kx_app::views;
using kx_app::platform::CX11Compositor;

namespace {

using vymtest::screenAt;

QString desktop() { return qEnvironmentVariable("VYM_TEST_DESKTOP", QStringLiteral("bare")); }
bool desktopComposites() { return desktop().contains(QLatin1String("picom")); }

bool reddish(QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; }

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 40 && qAbs(qGreen(a) - qGreen(b)) < 40 && qAbs(qBlue(a) - qBlue(b)) < 40;
}

QRect onScreen(const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

bool saveScreen(const QRect &r, const QString &name)
{
    return screenAt(r).save(vymtest::screenshotDir() + QStringLiteral("/") + name + QStringLiteral(".png"));
}

// What the screen shows over a window against what the window paints: the
// see-through pixels that do not show the red beneath, the opaque ones that do
// not show the window's colour, out of how many of each.
struct Verdict
{
    int clear = 0, clearWrong = 0, opaque = 0, opaqueWrong = 0;
    QPoint firstWrong{-1, -1};
    QRgb firstWrongColour = 0;
    // A handful of pixels may differ where text or a rounded edge is antialiased.
    // A window painting only faint pixels (a watermark) has no opaque ones.
    // A window whose only see-through pixels are the faint ones of its rounded
    // corners has no fully clear ones.
    bool ok(bool paintsOpaque = true, bool leavesClear = true) const
    {
        return (clear > 0 || !leavesClear) && (opaque > 0 || !paintsOpaque) && clearWrong * 100 <= clear && opaqueWrong * 20 <= opaque;
    }
    QString text() const
    {
        return QStringLiteral("see-through %1 (%2 wrong), opaque %3 (%4 wrong), first wrong at %5,%6: %7")
            .arg(clear)
            .arg(clearWrong)
            .arg(opaque)
            .arg(opaqueWrong)
            .arg(firstWrong.x())
            .arg(firstWrong.y())
            .arg(QColor(firstWrongColour).name());
    }
};

Verdict judge(QWidget *w)
{
    QImage own(w->size(), QImage::Format_ARGB32_Premultiplied);
    own.fill(Qt::transparent);
    w->render(&own, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    const QImage shown = screenAt(onScreen(w));
    Verdict v;
    for (int y = 0; y < own.height() && y < shown.height(); y += 2)
        for (int x = 0; x < own.width() && x < shown.width(); x += 2) {
            const QRgb mine = own.pixel(x, y);
            const QRgb seen = shown.pixel(x, y);
            bool wrong = false;
            if (qAlpha(mine) == 0) {
                ++v.clear;
                wrong = !reddish(seen);
                v.clearWrong += wrong;
            } else if (qAlpha(mine) == 255) {
                ++v.opaque;
                wrong = !near(seen, mine);
                v.opaqueWrong += wrong;
            }
            if (wrong && v.firstWrong.x() < 0) {
                v.firstWrong = QPoint(x, y);
                v.firstWrongColour = seen;
            }
        }
    return v;
}

// The desktop beneath: a plain red window over the whole screen.
class RedDesk : public QWidget
{
public:
    RedDesk()
    {
        setWindowTitle(QStringLiteral("Red desk"));
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::red);
        setPalette(pal);
        setAutoFillBackground(true);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
    }
};

// The widget as it would stand on a screen of the given scale.
template <class W>
class AtScale : public W
{
public:
    template <class... Args>
    explicit AtScale(double scale, Args &&...args)
        : W(std::forward<Args>(args)...), m_avail(0, 0, int(1600 * scale), int(900 * scale))
    {
    }

protected:
    QRect availableScreenGeometry() const override { return m_avail; }

private:
    QRect m_avail;
};

CChatMessageInfo message(int num, const QString &text)
{
    CChatMessageInfo i;
    i.num = num;
    i.content = text;
    i.name = QStringLiteral("Bob");
    i.direction = 2;
    i.groupId = "grpConf1";
    return i;
}

// Nothing fades or hides on its own while the pixels are judged.
void holdStill(QWidget *w)
{
    for (QTimer *t : w->findChildren<QTimer *>())
        t->stop();
}

QString suffix(double scale) { return scale > 1.2 ? QStringLiteral("_x1.5") : QStringLiteral("_x1"); }

// The shared window in the frame tests: it counts the presses the X server
// gives it.
class ClickPad : public QWidget
{
public:
    ClickPad()
    {
        setWindowFlags(Qt::FramelessWindowHint);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(40, 90, 200));
        setPalette(pal);
        setAutoFillBackground(true);
    }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

} // namespace

class TstSeeThrough : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void panels_data();
    void panels();
    void frameLeavesTheWindowInSight_data();
    void frameLeavesTheWindowInSight();
    void frameTakesNoClicks_data();
    void frameTakesNoClicks();
    void compositorStartsAndStops();

private:
    bool shownOverRed(QWidget *w);
    std::unique_ptr<RedDesk> m_desk;
};

void TstSeeThrough::initTestCase()
{
    qputenv("HOME", vymtest::testRoot().toLocal8Bit());
    // Under the compositor pass the selection may be taken a moment after start.
    QTRY_COMPARE_WITH_TIMEOUT(CX11Compositor::instance()->isRunning(), desktopComposites(), 20000);
    QCOMPARE(CSeeThroughShape::compositing(), desktopComposites());
    m_desk = std::make_unique<RedDesk>();
    m_desk->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_desk.get()));
}

bool TstSeeThrough::shownOverRed(QWidget *w)
{
    w->show();
    w->raise();
    return QTest::qWaitForWindowExposed(w);
}

void TstSeeThrough::panels_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<double>("scale");
    for (const char *panel : {"chatbar", "chatbutton", "meetingcard", "invitetip", "messagebubble", "watermark"})
        for (double scale : {1.0, 1.5})
            QTest::addRow("%s at %g", panel, scale) << QString::fromLatin1(panel) << scale;
}

// Each panel over the red desk: its see-through parts show the desk, its own
// parts their colours, with or without a compositor.
void TstSeeThrough::panels()
{
    QFETCH(QString, panel);
    QFETCH(double, scale);
    std::unique_ptr<QWidget> w;
    if (panel == QLatin1String("chatbar")) {
        // At the scale of its screen: the bar takes that again when it moves.
        auto *bar = new AtScale<CChatHot>(scale, nullptr);
        w.reset(bar);
        bar->updatePosition(m_desk.get(), scale);
        bar->addHotMessage(message(1, QStringLiteral("Slides are up")));
        bar->addHotMessage(message(2, QStringLiteral("Thanks")));
    } else if (panel == QLatin1String("chatbutton")) {
        // The folded chat bar.
        auto *button = new AtScale<CPopUpButton>(scale, nullptr);
        w.reset(button);
        button->move(300, 600);
    } else if (panel == QLatin1String("meetingcard")) {
        auto *card = new AtScale<CConferenceInfoWidget>(scale);
        w.reset(card);
        card->setAttribute(Qt::WA_DeleteOnClose, false);
        card->setConferenceInfo(QStringLiteral("Weekly review"), QStringLiteral("1000001"), QStringLiteral("4321"),
                                QStringLiteral("https://meet.example/1000001"), QStringLiteral("Join the review"));
        card->move(400, 300);
    } else if (panel == QLatin1String("invitetip")) {
        auto *tip = new CInviteTipsWidget(nullptr);
        w.reset(tip);
        tip->updateQss(scale);
        tip->move(600, 500);
        tip->showTips(true);
    } else if (panel == QLatin1String("messagebubble")) {
        auto *bubble = new CMessageArrowWidget(nullptr);
        w.reset(bubble);
        bubble->updateQss(scale);
        bubble->setMessage(QStringLiteral("Bob"), QStringLiteral("The slides are up"));
        bubble->move(600, 500);
    } else {
        // Over the engine-drawn content window: only its text shows.
        auto *mark = new CWatermarkDlg(nullptr);
        w.reset(mark);
        mark->updateScale(scale);
        mark->setWaterMark(true, QStringLiteral("Demo User"));
        mark->setGeometry(200, 150, int(800 * scale), int(450 * scale));
    }
    holdStill(w.get());
    QVERIFY(shownOverRed(w.get()));
    // Cut exactly where no compositor blends.
    CSeeThroughShape *shape = CSeeThroughShape::of(w.get());
    QVERIFY(shape);
    QTRY_COMPARE_WITH_TIMEOUT(shape->isCut(), !desktopComposites(), 20000);
    Verdict v;
    const bool paintsOpaque = panel != QLatin1String("watermark");
    const bool cornersOnly = panel == QLatin1String("chatbutton");
    QTRY_VERIFY2_WITH_TIMEOUT((v = judge(w.get())).ok(paintsOpaque, !cornersOnly),
                              qPrintable(v.text() + QStringLiteral(", cut to %1 rectangles within %2,%3 %4x%5 of %6x%7")
                                                        .arg(shape->cut().rectCount())
                                                        .arg(shape->cut().boundingRect().x())
                                                        .arg(shape->cut().boundingRect().y())
                                                        .arg(shape->cut().boundingRect().width())
                                                        .arg(shape->cut().boundingRect().height())
                                                        .arg(w->width())
                                                        .arg(w->height())),
                              20000);
    if (cornersOnly) {
        // Its rounded corners, painted faintly, show what lies beneath: never black.
        const QRect r = onScreen(w.get());
        for (const QPoint &corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
            QRgb seen = 0;
            QTRY_VERIFY2_WITH_TIMEOUT(qRed(seen = screenAt(QRect(corner, QSize(1, 1))).pixel(0, 0)) > 120,
                                      qPrintable(QColor(seen).name()), 20000);
        }
    }
    QVERIFY(saveScreen(onScreen(w.get()).adjusted(-20, -20, 20, 20), "seethrough-" + panel + suffix(scale)));
}

void TstSeeThrough::frameLeavesTheWindowInSight_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 1.5") << 1.5;
}

// The frame around a shared window: its corner marks show, and the window
// inside stays in sight (never a black box over it).
void TstSeeThrough::frameLeavesTheWindowInSight()
{
    QFETCH(double, scale);
    CRegionBoard board(nullptr);
    board.setAttribute(Qt::WA_DeleteOnClose, false);
    board.setScale(scale);
    const QRect shared(300, 200, 800, 500);
    board.setStatus(shared.x(), shared.y(), shared.width(), shared.height(), false, true);
    QVERIFY(shownOverRed(&board));
    QTRY_VERIFY_WITH_TIMEOUT(board.marksVisible(), 5000);
    Verdict v;
    QTRY_VERIFY2_WITH_TIMEOUT((v = judge(&board)).ok(), qPrintable(v.text()), 20000);
    // The middle of the shared window and the middle of each edge are the window's.
    for (const QPoint &p : {shared.center(), QPoint(shared.center().x(), shared.top() + 2),
                            QPoint(shared.left() + 2, shared.center().y())}) {
        const QRgb seen = screenAt(QRect(p, QSize(1, 1))).pixel(0, 0);
        QVERIFY2(reddish(seen), qPrintable(QColor(seen).name()));
    }
    // A corner mark shows in its colour.
    const QRgb mark = screenAt(QRect(onScreen(&board).topLeft() + QPoint(40, 2), QSize(1, 1))).pixel(0, 0);
    QVERIFY2(qGreen(mark) > 150 && qRed(mark) < 80, qPrintable(QColor(mark).name()));
    QVERIFY(saveScreen(onScreen(&board).adjusted(-20, -20, 20, 20), "seethrough-frame" + suffix(scale)));
    // While the window is covered the marks go, and nothing of the frame shows.
    board.setStatus(shared.x(), shared.y(), shared.width(), shared.height(), true, true);
    QTRY_VERIFY2_WITH_TIMEOUT(reddish(screenAt(QRect(onScreen(&board).topLeft() + QPoint(40, 2), QSize(1, 1)))
                                          .pixel(0, 0)),
                              "a mark stays", 20000);
}

void TstSeeThrough::frameTakesNoClicks_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 1.8") << 1.8;
}

// The frame lies over the shared window: a real click of the X server anywhere
// on that window (its middle, just inside its edges, under a corner mark)
// reaches the window, with or without a window manager and compositor.
void TstSeeThrough::frameTakesNoClicks()
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("xdotool is needed to click");
    QFETCH(double, scale);
    const QRect shared(360, 240, 640, 400);
    ClickPad pad;
    pad.setGeometry(shared);
    pad.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pad));
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(&pad), shared, 10000);
    CRegionBoard board(nullptr);
    board.setAttribute(Qt::WA_DeleteOnClose, false);
    board.setScale(scale);
    board.setStatus(shared.x(), shared.y(), shared.width(), shared.height(), false, true);
    QVERIFY(shownOverRed(&board));
    QTRY_VERIFY_WITH_TIMEOUT(board.marksVisible(), 5000);
    // The marks are on the screen before the clicks go.
    const QPoint markAt = onScreen(&board).topLeft() + QPoint(40, 2);
    QTRY_VERIFY_WITH_TIMEOUT(qGreen(screenAt(QRect(markAt, QSize(1, 1))).pixel(0, 0)) > 150, 20000);
    const QList<QPoint> points = {shared.center(), shared.topLeft() + QPoint(2, 2),
                                  shared.bottomRight() - QPoint(2, 2), QPoint(shared.center().x(), shared.top() + 1),
                                  QPoint(shared.left() + 1, shared.center().y())};
    for (const QPoint &p : points) {
        const int before = pad.presses;
        signinroad::xdotool({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
        QTRY_VERIFY2_WITH_TIMEOUT(pad.presses == before + 1,
                                  qPrintable(QStringLiteral("the click at %1,%2 did not reach the window")
                                                     .arg(p.x())
                                                     .arg(p.y())),
                                  10000);
    }
    QVERIFY(saveScreen(onScreen(&board).adjusted(-20, -20, 20, 20),
                       QStringLiteral("seethrough-frame-clicks_x%1").arg(scale)));
}

// Started and stopped under a running program: the windows follow.
void TstSeeThrough::compositorStartsAndStops()
{
    if (desktopComposites())
        QSKIP("this desktop's compositor belongs to the desktop, not to this test");
    CX11Compositor *cm = CX11Compositor::instance();
    QVERIFY(!cm->isRunning());
    CInviteTipsWidget tip(nullptr);
    tip.updateQss(1.0);
    tip.move(600, 500);
    tip.showTips(true);
    holdStill(&tip);
    QVERIFY(shownOverRed(&tip));
    CSeeThroughShape *shape = CSeeThroughShape::of(&tip);
    QTRY_VERIFY_WITH_TIMEOUT(shape->isCut(), 20000);
    QSignalSpy changes(cm, &CX11Compositor::sigRunningChanged);

    QProcess compositor;
    compositor.start(QStringLiteral("xcompmgr"), QStringList());
    QVERIFY(compositor.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(cm->isRunning(), 20000);
    QCOMPARE(changes.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!shape->isCut(), 20000);
    Verdict v;
    QTRY_VERIFY2_WITH_TIMEOUT((v = judge(&tip)).ok(), qPrintable(v.text()), 20000);

    compositor.terminate();
    QVERIFY(compositor.waitForFinished(10000));
    QTRY_VERIFY_WITH_TIMEOUT(!cm->isRunning(), 20000);
    QCOMPARE(changes.size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(shape->isCut(), 20000);
    QTRY_VERIFY2_WITH_TIMEOUT((v = judge(&tip)).ok(), qPrintable(v.text()), 20000);
}

QTEST_MAIN(TstSeeThrough)
#include "tst_seethrough.moc"
