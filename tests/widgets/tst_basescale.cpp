/*
 * Checks how a frameless dialog base and its widget counterpart derive a scale from the available
 * screen area, and how the dialog treats dragging, Escape, default buttons and leftover hover
 * state. Two probe subclasses report a fake screen rectangle and count calls to onScreenChanged(),
 * so a test can swap the rectangle, move the window and see whether a rescale followed. Mouse
 * events are built by hand and sent straight to the window, which keeps the real cursor out of the
 * result.
 */
#include "views/common/basescaledlg.h"
#include "views/common/basescalewgt.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using kx_app::views::CBaseScaleDlg;
using kx_app::views::CBaseScaleWgt;

namespace {

// A dialog whose screen can be swapped for one of another size.
class ProbeDlg : public CBaseScaleDlg
{
public:
    // Default-constructed, this is invalid, and the real screen geometry is used until a test sets
    // a rectangle.
    QRect fakeAvailable;
    int screenChanges = 0;
    // The scale as it stood when onScreenChanged() last ran. Comparing it with scale() shows that
    // the hook already sees the new value.
    double lastScale = 0;

    void onScreenChanged() override
    {
        ++screenChanges;
        lastScale = m_scale;
    }
    void setDragArea(int h) { m_dragAreaHeight = h; }
    void setCenterOnFirstShow(bool on) { m_bCenterOnFirstShow = on; }
    void setScale(double s) { m_scale = s; }
    bool dragging() const { return m_bDragging; }

protected:
    QRect availableScreenGeometry() const override
    {
        return fakeAvailable.isValid() ? fakeAvailable : CBaseScaleDlg::availableScreenGeometry();
    }
};

class ProbeWgt : public CBaseScaleWgt
{
public:
    explicit ProbeWgt(QWidget *parent = nullptr)
        : CBaseScaleWgt(parent)
    {
    }
    QRect fakeAvailable;
    int screenChanges = 0;

    void onScreenChanged() override { ++screenChanges; }

protected:
    QRect availableScreenGeometry() const override
    {
        return fakeAvailable.isValid() ? fakeAvailable : CBaseScaleWgt::availableScreenGeometry();
    }
};

// Delivers one mouse event synchronously. Local and global positions are separate because a drag
// uses both: the local point decides whether a press hits the strip, the global one how far the
// window moves. The local point doubles as the window position, which is right only for a
// top-level w.
void sendMouse(QWidget *w, QEvent::Type type, const QPoint &local, const QPoint &global,
               Qt::MouseButton button, Qt::MouseButtons buttons, bool *accepted = nullptr)
{
    QMouseEvent ev(type, QPointF(local), QPointF(local), QPointF(global), button, buttons,
                   Qt::NoModifier);
    // Starting from accepted means that a false flag after delivery shows a handler ignored the
    // event.
    ev.setAccepted(true);
    QApplication::sendEvent(w, &ev);
    if (accepted)
        *accepted = ev.isAccepted();
}

} // namespace

// QtTest pairs each slot with the _data slot of the same name, if there is one. Each test builds
// its own windows, so none depends on an earlier one.
class TestBaseScale : public QObject
{
    Q_OBJECT
private slots:
    void scaleFormula_data();
    void scaleFormula();
    void firstShowScalesAndCentres();
    void centreCanBeSkipped();
    void flagsAndIcon();
    void screenChangeRescalesOnce();
    void escapeKeepsDialogOpen();
    void dragByTitleStrip();
    void noDragWithoutStrip();
    void noDragWhenMaximised();
    void displayScreenFallsBackToPrimary();
    void clearDefaultButtons_data();
    void clearDefaultButtons();
    void clearHoverState_data();
    void clearHoverState();
    void widgetBaseRescalesAtOnce();
};

// The rows follow one rule: 1.2 times the smaller of width / 1920 and height / 1080. For 1280x1024
// the ratios are 0.667 and 0.948, so width decides and gives 0.8. For 2560x1080 they are 1.333 and
// 1.0, so height decides and gives 1.2.
void TestBaseScale::scaleFormula_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<double>("expected");
    QTest::newRow("1920x1040 wider than 16:9 follows height") << 1920 << 1040 << 1040 / 1080.0 * 1.2;
    QTest::newRow("1920x1080 exactly 16:9 follows width") << 1920 << 1080 << 1.2;
    QTest::newRow("1280x1024") << 1280 << 1024 << 0.8;
    QTest::newRow("3840x2160") << 3840 << 2160 << 2.4;
    QTest::newRow("1366x768 slightly wider") << 1366 << 768 << 768 / 1080.0 * 1.2;
    QTest::newRow("2560x1080 ultra wide") << 2560 << 1080 << 1.2;
    QTest::newRow("1024x768") << 1024 << 768 << 0.64;
    QTest::newRow("1600x900 gives 1.0") << 1600 << 900 << 1.0;
    QTest::newRow("2400x1350 gives 1.5") << 2400 << 1350 << 1.5;
}

void TestBaseScale::scaleFormula()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(double, expected);
    QVERIFY(qAbs(CBaseScaleDlg::computeScale(w, h) - expected) < 1e-12);
}

void TestBaseScale::firstShowScalesAndCentres()
{
    ProbeDlg dlg;
    dlg.resize(300, 200);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect avail = screen->availableGeometry();
    const double expected = CBaseScaleDlg::computeScale(avail.width(), avail.height());
    QVERIFY(dlg.screenChanges >= 1);
    QCOMPARE(dlg.scale(), expected);
    QCOMPARE(dlg.lastScale, expected);
    // Retried, since a window manager may apply the position late. The offset is half the free
    // space: in an area 1920 wide that starts at 0, x is (1920 - 300) / 2 = 810.
    QTRY_COMPARE(dlg.pos(), QPoint(avail.left() + (avail.width() - 300) / 2,
                                   avail.top() + (avail.height() - 200) / 2));
}

void TestBaseScale::centreCanBeSkipped()
{
    ProbeDlg dlg;
    // Has to come before show(), because centring on the first show would overwrite the position
    // (10, 20).
    dlg.setCenterOnFirstShow(false);
    dlg.setGeometry(10, 20, 300, 200);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCoreApplication::processEvents();
    QCOMPARE(dlg.pos(), QPoint(10, 20));
}

void TestBaseScale::flagsAndIcon()
{
    // Frameless plus minimize hint and no window type; Qt itself makes a
    // parentless widget a window.
    QWidget parent;
    CBaseScaleDlg child(&parent);
    // The value is FramelessWindowHint (0x800) plus WindowMinimizeButtonHint (0x4000). It is
    // compared whole for the child, so a stray window type bit would fail here.
    QCOMPARE(int(child.windowFlags()), 0x4800);
    CBaseScaleDlg dlg;
    QCOMPARE(int(dlg.windowFlags() & ~Qt::Window), 0x4800);
    QVERIFY(dlg.hasMouseTracking());
    QVERIFY(!dlg.windowIcon().isNull());
}

// Only a new size of the available area may cause a rescale, not a move or a new origin. Each
// check moves the window to trigger the comparison and counts from a settled baseline, since
// showing the window may already have caused more than one change.
void TestBaseScale::screenChangeRescalesOnce()
{
    ProbeDlg dlg;
    dlg.fakeAvailable = QRect(0, 0, 1920, 1040);
    dlg.resize(200, 100);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTRY_VERIFY(dlg.screenChanges >= 1);
    QCoreApplication::processEvents();
    QVERIFY(qAbs(dlg.scale() - 1040 / 1080.0 * 1.2) < 1e-12);
    const int settled = dlg.screenChanges;

    // Moving on the same screen posts nothing.
    dlg.move(dlg.pos() + QPoint(15, 10));
    QCoreApplication::processEvents();
    QCOMPARE(dlg.screenChanges, settled);

    // A screen of the same size elsewhere does not rescale either.
    dlg.fakeAvailable = QRect(1920, 0, 1920, 1040);
    dlg.move(dlg.pos() + QPoint(5, 5));
    QCoreApplication::processEvents();
    QCOMPARE(dlg.screenChanges, settled);

    // Another size: exactly one rescale, and only after the move was handled.
    dlg.fakeAvailable = QRect(0, 0, 1280, 1024);
    dlg.move(dlg.pos() + QPoint(5, 5));
    // Read before events are processed: the rescale is posted, and a direct call from the move
    // handler would fail here.
    QCOMPARE(dlg.screenChanges, settled);
    QTRY_COMPARE(dlg.screenChanges, settled + 1);
    QCOMPARE(dlg.scale(), 0.8);
    dlg.move(dlg.pos() + QPoint(5, 5));
    QCoreApplication::processEvents();
    QCOMPARE(dlg.screenChanges, settled + 1);
}

// QDialog normally answers Escape with reject(), which hides it and emits rejected(). The base has
// to stop the key before that happens.
void TestBaseScale::escapeKeepsDialogOpen()
{
    CBaseScaleDlg dlg;
    QSignalSpy rejected(&dlg, &QDialog::rejected);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(dlg.isVisible());
    QCOMPARE(rejected.count(), 0);
}

// Follows one drag from a press 10 pixels down in a 30 pixel strip. The window sits at its start
// plus the total mouse travel, while the signal carries the step since the previous event:
// horizontally 50, then 20, then 10.
void TestBaseScale::dragByTitleStrip()
{
    ProbeDlg dlg;
    dlg.setCenterOnFirstShow(false);
    dlg.setGeometry(100, 100, 300, 200);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.setDragArea(30);
    QSignalSpy spy(&dlg, &CBaseScaleDlg::sigDragPosChanged);

    const QPoint start = dlg.pos();
    const QPoint press(10, 10);
    sendMouse(&dlg, QEvent::MouseButtonPress, press, start + press, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&dlg, QEvent::MouseMove, press, start + press + QPoint(50, 40), Qt::NoButton,
              Qt::LeftButton);
    QVERIFY(dlg.dragging());
    QCOMPARE(dlg.pos(), start + QPoint(50, 40));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(1).toInt(), 50);
    QCOMPARE(spy.at(0).at(2).toInt(), 40);

    // While dragging, the strip no longer matters: the window follows the mouse.
    sendMouse(&dlg, QEvent::MouseMove, QPoint(10, 150), start + press + QPoint(70, 60),
              Qt::NoButton, Qt::LeftButton);
    QCOMPARE(dlg.pos(), start + QPoint(70, 60));

    // The release also moves the window, by the 10 pixels travelled since the last move, and so
    // accounts for the third signal.
    sendMouse(&dlg, QEvent::MouseButtonRelease, press, start + press + QPoint(80, 60),
              Qt::LeftButton, Qt::NoButton);
    QVERIFY(!dlg.dragging());
    QCOMPARE(dlg.pos(), start + QPoint(80, 60));
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.last().at(1).toInt(), 10);
    QCOMPARE(spy.last().at(0).value<QWidget *>(), static_cast<QWidget *>(&dlg));

    // A press below the strip does not start a drag.
    const QPoint now = dlg.pos();
    sendMouse(&dlg, QEvent::MouseButtonPress, QPoint(10, 100), now + QPoint(10, 100),
              Qt::LeftButton, Qt::LeftButton);
    sendMouse(&dlg, QEvent::MouseMove, QPoint(10, 120), now + QPoint(40, 140), Qt::NoButton,
              Qt::LeftButton);
    QCOMPARE(dlg.pos(), now);
    sendMouse(&dlg, QEvent::MouseButtonRelease, QPoint(10, 120), now + QPoint(40, 140),
              Qt::LeftButton, Qt::NoButton);
}

void TestBaseScale::noDragWithoutStrip()
{
    ProbeDlg dlg;
    dlg.setCenterOnFirstShow(false);
    dlg.setGeometry(100, 100, 300, 200);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QSignalSpy spy(&dlg, &CBaseScaleDlg::sigDragPosChanged);
    const QPoint start = dlg.pos();
    sendMouse(&dlg, QEvent::MouseButtonPress, QPoint(5, 5), start + QPoint(5, 5), Qt::LeftButton,
              Qt::LeftButton);
    bool accepted = false;
    sendMouse(&dlg, QEvent::MouseMove, QPoint(5, 5), start + QPoint(60, 60), Qt::NoButton,
              Qt::LeftButton, &accepted);
    QCOMPARE(dlg.pos(), start);
    QCOMPARE(spy.count(), 0);
    // The base handler would have ignored the event; it never saw it.
    QVERIFY(accepted);
    sendMouse(&dlg, QEvent::MouseButtonRelease, QPoint(5, 5), start + QPoint(60, 60),
              Qt::LeftButton, Qt::NoButton);
}

// A press inside the strip must not start a drag in either state. The dialog is never shown;
// setWindowState() on a hidden widget just records the state, so no window manager is involved.
void TestBaseScale::noDragWhenMaximised()
{
    ProbeDlg dlg;
    dlg.setCenterOnFirstShow(false);
    dlg.setDragArea(30);
    dlg.setGeometry(100, 100, 300, 200);
    dlg.setWindowState(Qt::WindowMaximized);
    QSignalSpy spy(&dlg, &CBaseScaleDlg::sigDragPosChanged);
    sendMouse(&dlg, QEvent::MouseButtonPress, QPoint(5, 5), QPoint(105, 105), Qt::LeftButton,
              Qt::LeftButton);
    sendMouse(&dlg, QEvent::MouseMove, QPoint(5, 5), QPoint(160, 160), Qt::NoButton,
              Qt::LeftButton);
    QCOMPARE(spy.count(), 0);
    QVERIFY(!dlg.dragging());

    dlg.setWindowState(Qt::WindowFullScreen);
    sendMouse(&dlg, QEvent::MouseButtonPress, QPoint(5, 5), QPoint(105, 105), Qt::LeftButton,
              Qt::LeftButton);
    sendMouse(&dlg, QEvent::MouseMove, QPoint(5, 5), QPoint(160, 160), Qt::NoButton,
              Qt::LeftButton);
    QCOMPARE(spy.count(), 0);
}

// The dialog's centre, near (-8950, -8950), is on no screen, so the primary one is returned. A
// widget passed as argument is looked up by its own centre instead.
void TestBaseScale::displayScreenFallsBackToPrimary()
{
    CBaseScaleDlg dlg;
    dlg.setGeometry(-9000, -9000, 100, 100);
    // Must precede the call. It also makes the warning mandatory, as QtTest fails a test whose
    // expected message never arrives.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Can not get valid screen by center point:")));
    QCOMPARE(dlg.getDisplayScreen(), QGuiApplication::primaryScreen());

    QWidget other;
    other.setGeometry(10, 10, 100, 100);
    QCOMPARE(dlg.getDisplayScreen(&other), QGuiApplication::screenAt(QPoint(60, 60)));
}

void TestBaseScale::clearDefaultButtons_data()
{
    QTest::addColumn<bool>("underItsOtherName");
    QTest::newRow("clearDefaultButtons") << false;
    QTest::newRow("disableDefaultButtons") << true;
}

// Both method names must reach a direct child and a button nested in an inner widget. Default and
// autoDefault are checked separately, because a button inside a QDialog has autoDefault on by
// itself and could still react to Enter.
void TestBaseScale::clearDefaultButtons()
{
    QFETCH(bool, underItsOtherName);
    CBaseScaleDlg dlg;
    auto *layout = new QVBoxLayout(&dlg);
    auto *inner = new QWidget(&dlg);
    layout->addWidget(inner);
    auto *innerLayout = new QVBoxLayout(inner);
    auto *a = new QPushButton(QStringLiteral("a"), &dlg);
    auto *b = new QPushButton(QStringLiteral("b"), inner);
    layout->addWidget(a);
    innerLayout->addWidget(b);
    a->setDefault(true);
    b->setAutoDefault(true);
    if (underItsOtherName)
        dlg.disableDefaultButtons();
    else
        dlg.clearDefaultButtons();
    QVERIFY(!a->isDefault() && !a->autoDefault());
    QVERIFY(!b->isDefault() && !b->autoDefault());
}

namespace {
// Records the hover-leave events a button receives.
class HoverLeaveSpy : public QObject
{
public:
    QList<QPointF> positions;
    QList<QPointF> oldPositions;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::HoverLeave) {
            auto *hover = static_cast<QHoverEvent *>(event);
            positions << hover->posF();
            oldPositions << hover->oldPosF();
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

// The expected position is 40 times the scale, cut to whole pixels: 40 * 1.5 is 60, and 40 *
// 1.1556 is 46.22, which becomes 46.
void TestBaseScale::clearHoverState_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPointF>("position");
    QTest::newRow("1.0") << 1.0 << QPointF(40, 40);
    QTest::newRow("1.5") << 1.5 << QPointF(60, 60);
    QTest::newRow("1920x1040 cut toward zero") << 1040 / 1080.0 * 1.2 << QPointF(46, 46);
}

void TestBaseScale::clearHoverState()
{
    QFETCH(double, scale);
    QFETCH(QPointF, position);
    ProbeDlg dlg;
    dlg.setScale(scale);
    auto *button = new QPushButton(QStringLiteral("full screen"), &dlg);
    button->setAttribute(Qt::WA_UnderMouse, true);
    HoverLeaveSpy spy;
    button->installEventFilter(&spy);

    dlg.clearHoverState(button);
    QVERIFY(!button->testAttribute(Qt::WA_UnderMouse));
    QCOMPARE(spy.positions.size(), 1);
    QCOMPARE(spy.positions.first(), position);
    QCOMPARE(spy.oldPositions.first(), QPointF(0, 0));

    dlg.clearHoverState(nullptr); // nothing to do, nothing breaks
    QCOMPARE(spy.positions.size(), 1);
}

// Here the counts are exact from the start: one rescale for showing, none for a move with the size
// unchanged, one more for the new size. The scale formula matches the dialog's, with 2.4 for
// 3840x2160.
void TestBaseScale::widgetBaseRescalesAtOnce()
{
    QWidget parent;
    ProbeWgt w(&parent);
    QVERIFY(w.parentWidget() == nullptr); // placed by its own code, not by the argument
    w.fakeAvailable = QRect(0, 0, 3840, 2160);
    w.resize(100, 80);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.screenChanges, 1);
    QCOMPARE(w.scale(), 2.4);
    w.move(w.pos() + QPoint(3, 3));
    QCOMPARE(w.screenChanges, 1);
    w.fakeAvailable = QRect(0, 0, 1280, 1024);
    w.move(w.pos() + QPoint(3, 3));
    QTRY_COMPARE(w.screenChanges, 2);
    QCOMPARE(w.scale(), 0.8);
}

// Supplies main() with the QApplication that widgets need. The .moc include must follow because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestBaseScale)
#include "tst_basescale.moc"
