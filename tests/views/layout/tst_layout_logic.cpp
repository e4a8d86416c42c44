// Decisions the layout managers share: mode choice, page controls, pointer
// movement that shows the toolbar, prompt texts.
#include <QtTest>

#include "views/incall/layout/layoutmodelogic.h"

using namespace kx_app::views::layoutlogic;

// Each _data slot fills a table, and Qt Test runs the slot of the same name once per row. A column
// added in one therefore needs a QFETCH of the same name and type in the other.
class TstLayoutLogic : public QObject
{
    Q_OBJECT
private slots:
    void chooseMode_data();
    void chooseMode();
    void pageControls_data();
    void pageControls();
    void pointerGate_data();
    void pointerGate();
    void deviceTexts_data();
    void deviceTexts();
    void warningTexts();
};

void TstLayoutLogic::chooseMode_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("kxMode");
    QTest::addColumn<int>("kxSetting");
    QTest::addColumn<int>("content");
    QTest::addColumn<bool>("balance");
    QTest::addColumn<bool>("separate");
    QTest::addColumn<bool>("wbAllowed");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("putWhiteboard");
    // The engine's pair decides first: kxMode 1 with setting 1 gives mode 0, whatever mode was
    // current.
    QTest::newRow("gallery from engine") << 1 << 1 << 1 << 0 << false << false << false << 0 << false;
    QTest::newRow("new speaker from engine") << 0 << 0 << 2 << 0 << false << false << false << 2 << false;
    QTest::newRow("traditional from engine") << 0 << 0 << 0 << 0 << false << false << false << 1 << false;
    QTest::newRow("other setting keeps mode") << 2 << 0 << 7 << 0 << false << false << false << 2 << false;
    // Without balance the same pair gives 2, as three rows above; with it the result drops to 1.
    QTest::newRow("balance demotes new speaker") << 0 << 0 << 2 << 0 << true << false << false << 1 << false;
    // Mode 9 stays although the engine asks for gallery, content is running and balance is on.
    QTest::newRow("audio only untouched") << 9 << 1 << 1 << 1 << true << false << false << 9 << false;
    QTest::newRow("content with balance") << 0 << 1 << 1 << 1 << true << false << false << 10 << false;
    // From mode 0 the same inputs give 10; a layout already in mode 3 is left there.
    QTest::newRow("content with balance keeps 3") << 3 << 1 << 1 << 1 << true << false << false << 3 << false;
    QTest::newRow("content in layout") << 0 << 1 << 1 << 1 << false << false << false << 3 << false;
    // Content on top of gallery gives 3, on top of new speaker 4. The whiteboard rows pair up the
    // same way, as 5 and 6.
    QTest::newRow("content from new speaker") << 2 << 0 << 2 << 1 << false << false << false << 4 << false;
    // Content in its own window takes no place in the layout, so the engine's pair alone decides:
    // 0 and 0 give 1.
    QTest::newRow("content in separate window") << 1 << 0 << 0 << 1 << false << true << false << 1 << false;
    QTest::newRow("whiteboard in layout") << 0 << 1 << 1 << 2 << false << false << true << 5 << true;
    QTest::newRow("whiteboard from new speaker") << 2 << 0 << 2 << 2 << false << false << true << 6 << true;
    // Whiteboard content that isn't allowed changes neither the mode nor the flag: the pair 0 and
    // 2 still gives 2.
    QTest::newRow("whiteboard without token") << 0 << 0 << 2 << 2 << false << false << false << 2 << false;
    QTest::newRow("sending without overlay") << 1 << 0 << 0 << 3 << false << false << false << 1 << false;
}

void TstLayoutLogic::chooseMode()
{
    QFETCH(int, current);
    QFETCH(int, kxMode);
    QFETCH(int, kxSetting);
    QFETCH(int, content);
    QFETCH(bool, balance);
    QFETCH(bool, separate);
    QFETCH(bool, wbAllowed);
    QFETCH(int, expected);
    QFETCH(bool, putWhiteboard);
    ModeInputs in;
    in.currentMode = current;
    in.contentStreamStatus = content;
    in.balance = balance;
    in.separateWindow = separate;
    in.whiteboardAllowed = wbAllowed;
    const ModeChoice c = chooseLayoutMode(kxMode, kxSetting, in);
    QCOMPARE(c.mode, expected);
    QCOMPARE(c.putWhiteboardInLayout, putWhiteboard);
}

void TstLayoutLogic::pageControls_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("callType");
    QTest::addColumn<bool>("shown");
    for (int mode = 0; mode <= 10; ++mode) {
        // The expected set is spelled out here, so a mode that gains or loses paging has to be
        // changed in this list too. Three pages and call type 0 leave the mode as the only thing
        // that decides.
        const bool paged = mode == 0 || mode == 1 || mode == 3 || mode == 5;
        QTest::addRow("mode %d, 3 pages", mode) << mode << 3 << 0 << paged;
    }
    QTest::newRow("one page") << 0 << 1 << 0 << false;
    // The loop shows controls for mode 0 with three pages, so here the call type alone takes them
    // away.
    QTest::newRow("point-to-point") << 0 << 3 << 1 << false;
    QTest::newRow("hot line") << 1 << 3 << 2 << false;
}

void TstLayoutLogic::pageControls()
{
    QFETCH(int, mode);
    QFETCH(int, pages);
    QFETCH(int, callType);
    QFETCH(bool, shown);
    QCOMPARE(layoutPageControlsShown(mode, pages, callType), shown);
}

void TstLayoutLogic::pointerGate_data()
{
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<QList<bool>>("counted");
    // Distance is straight-line and measured from the first point: (92, 94) is 8 and 6 px off,
    // which makes exactly 10. Adding the axes would give 14 and count, and so would measuring from
    // the previous point, (100, 110).
    QTest::newRow("jitter of 10 px never counts")
        << QList<QPoint>{{100, 100}, {110, 100}, {100, 110}, {92, 94}} << QList<int>{0, 50, 100, 150}
        << QList<bool>{false, false, false, false};
    QTest::newRow("11 px counts, then every event")
        << QList<QPoint>{{100, 100}, {111, 100}, {111, 101}} << QList<int>{0, 100, 200}
        << QList<bool>{false, true, true};
    // The late point becomes the new anchor instead of counting. (205, 100) is then 5 px from it,
    // although 105 px from the first point.
    QTest::newRow("pause of 301 ms moves the anchor")
        << QList<QPoint>{{100, 100}, {200, 100}, {205, 100}} << QList<int>{0, 301, 400}
        << QList<bool>{false, false, false};
    // The limit is inclusive: a gap of 300 ms still measures from the old anchor.
    QTest::newRow("300 ms is still one movement")
        << QList<QPoint>{{100, 100}, {200, 100}} << QList<int>{0, 300} << QList<bool>{false, true};
}

void TstLayoutLogic::pointerGate()
{
    QFETCH(QList<QPoint>, points);
    QFETCH(QList<int>, times);
    QFETCH(QList<bool>, counted);
    // The gate remembers its anchor between calls, so each row gets a new one and feeds its points
    // in order. The three lists of a row must be equally long.
    PointerMotionGate gate;
    for (int i = 0; i < points.size(); ++i)
        QCOMPARE(gate.feed(points[i], times[i]), counted[i]);
}

void TstLayoutLogic::deviceTexts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no microphone") << 0 << qint64(-1) << "" << "No microphone device available.";
    QTest::newRow("named microphone") << 0 << qint64(1) << "USB Mic" << "Current microphone: USB Mic";
    // The generic default name is replaced by the device's description; a real name such as "USB
    // Mic" is kept.
    QTest::newRow("default microphone by description")
        << 0 << qint64(0) << "System Default Microphone" << "Current microphone: Built-in";
    QTest::newRow("default speaker by description")
        << 1 << qint64(0) << "System Default Speaker" << "Current speaker: Built-in";
    QTest::newRow("no speaker") << 1 << qint64(-1) << "" << "No speaker device available.";
    QTest::newRow("camera") << 2 << qint64(3) << "Cam" << "Current camera: Cam";
    QTest::newRow("no camera") << 2 << qint64(-1) << "" << "No camera device available.";
    QTest::newRow("other type") << 5 << qint64(3) << "X" << "";
}

void TstLayoutLogic::deviceTexts()
{
    QFETCH(int, type);
    QFETCH(qint64, id);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(Texts::deviceChanged(type, id, name, QStringLiteral("Built-in")), expected);
}

void TstLayoutLogic::warningTexts()
{
    QVERIFY(Texts::warning(0).startsWith("Network is not stable"));
    QCOMPARE(Texts::warning(5), QStringLiteral("Not allowed to unmute."));
    // Codes without a prompt text give an empty string. Code 6 is among them because the manager
    // answers it with a dialog.
    QVERIFY(Texts::warning(4).isEmpty());
    QVERIFY(Texts::warning(6).isEmpty());
    QVERIFY(Texts::warning(42).isEmpty());
}

// No application object is created, so the functions tested here must do without widgets and an
// event loop.
QTEST_APPLESS_MAIN(TstLayoutLogic)
#include "tst_layout_logic.moc"
