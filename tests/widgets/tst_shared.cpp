/*
 * Checks a handful of shared widgets with Qt Test: a clickable title, a combo box with its own row
 * list, a watermark overlay, a waiting animation and a wave animation. The tests build their
 * widgets on the stack, so no widget state passes from one test to the next. Properties are
 * compared directly, while checks that hang on painting, focus or animation wait on the event loop
 * and need a platform that can show windows. Two helpers serve the visual checks: a filter that
 * counts paint events and a scan of a grabbed image for light pixels.
 */
#include "views/common/clickedtitlebuttonlabel.h"
#include "views/common/comboboxignorescroll.h"
#include "views/common/sinanimationwidget.h"
#include "views/common/waitingdlg.h"
#include "views/common/watermarkdlg.h"

#include <QLabel>
#include <QListWidget>
#include <QMovie>
#include <QScrollArea>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

using kx_app::views::CWaitingDlg;
using kx_app::views::CWatermarkDlg;

namespace {

// Counts paint events, to tell a repaint from none.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        // Passing the event on lets the watched widget paint as usual; returning true would
        // swallow the repaint being counted.
        return false;
    }
};

// Stops at the first pixel whose grey value exceeds 8, so almost black pixels count as dark: grey
// 8 is still dark, 9 is bright. An image of zero size has no pixel to visit and gives false.
bool anyBrightPixel(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) > 8)
                return true;
    return false;
}

} // namespace

class TestShared : public QObject
{
    Q_OBJECT
private slots:
    void titleTypeTexts_data();
    void titleTypeTexts();
    void titleHoverAndClick();
    void comboMarksCurrentRow();
    void comboIgnoresWheelUnlessFocused();
    void comboScale();
    void watermarkRepaintsOnlyOnChange();
    void watermarkOfBlanksPaintsNothing();
    void waitingDlgReplaysFromFirstFrame();
    void sinWavesRunWhileShown();
};

void TestShared::titleTypeTexts_data()
{
    // The column names and types must match the QFETCH calls in titleTypeTexts, which runs once
    // per row.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::newRow("0 code") << 0 << "Verification Code";
    QTest::newRow("1 password") << 1 << "Password";
    QTest::newRow("2 password") << 2 << "Password";
}

void TestShared::titleTypeTexts()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    CClickedTitlebuttonLabel label;
    QCOMPARE(label.titleType(), -1);
    // With the type still unset at -1, retranslating falls back to the password title.
    label.retranslateUi();
    QCOMPARE(label.titleLabel()->text(), QStringLiteral("Password"));
    label.setTitleType(type);
    QCOMPARE(label.titleLabel()->text(), text);
    // The same type again changes nothing, not even a text set meanwhile.
    label.titleLabel()->setText(QStringLiteral("marker"));
    label.setTitleType(type);
    QCOMPARE(label.titleLabel()->text(), QStringLiteral("marker"));
    // Retranslating writes the text again, so the marker that survived the repeated type is
    // replaced here.
    label.retranslateUi();
    QCOMPARE(label.titleLabel()->text(), text);
}

void TestShared::titleHoverAndClick()
{
    CClickedTitlebuttonLabel label;
    label.setScale(1.5);
    const QString normal = label.titleLabel()->styleSheet();
    QVERIFY(normal.contains(QStringLiteral("#313131")));
    // At scale 1.5, 21 px corresponds to 14 px unscaled, and the 24 pixel arrow below to 16.
    QVERIFY(normal.contains(QStringLiteral("font-size: 21px")));
    QVERIFY(label.iconLabel()->styleSheet().contains(QStringLiteral("window-title-bar/arrow.svg")));
    QCOMPARE(label.iconLabel()->size(), QSize(24, 24));

    // The colour the title is drawn in, as its sheet resolves it for the current state.
    const auto drawnIn = [&label] {
        // A style sheet's colour reaches the palette when the widget is polished. This label is
        // not shown, so polishing has to be forced before the palette is read.
        label.titleLabel()->ensurePolished();
        return label.titleLabel()->palette().color(QPalette::WindowText).name();
    };
    QCOMPARE(drawnIn(), QStringLiteral("#313131"));

    QEvent enter(QEvent::Enter);
    // sendEvent delivers at once, so the new style can be checked on the next line without running
    // the event loop.
    QApplication::sendEvent(label.titleLabel(), &enter);
    QVERIFY(label.titleLabel()->styleSheet().contains(QStringLiteral("#4381ff")));
    QVERIFY(label.iconLabel()->styleSheet().contains(QStringLiteral("arrow.svg")));
    QCOMPARE(drawnIn(), QStringLiteral("#4381ff"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label.titleLabel(), &leave);
    QCOMPARE(label.titleLabel()->styleSheet(), normal);
    QCOMPARE(drawnIn(), QStringLiteral("#313131"));
    // Entering the arrow lights the title too.
    QEvent enterIcon(QEvent::Enter);
    QApplication::sendEvent(label.iconLabel(), &enterIcon);
    QCOMPARE(drawnIn(), QStringLiteral("#4381ff"));
    QEvent leaveIcon(QEvent::Leave);
    QApplication::sendEvent(label.iconLabel(), &leaveIcon);
    QCOMPARE(drawnIn(), QStringLiteral("#313131"));

    QSignalSpy spy(&label, &CClickedTitlebuttonLabel::signal_clicked);
    label.resize(200, 30);
    // Only presses are sent, no releases: the signal has to come from the press itself, once for
    // the title and once for the arrow.
    QTest::mousePress(label.titleLabel(), Qt::LeftButton);
    QTest::mousePress(label.iconLabel(), Qt::LeftButton);
    QCOMPARE(spy.count(), 2);
}

void TestShared::comboMarksCurrentRow()
{
    CComboBoxIgnoreScroll combo;
    combo.initListView();
    combo.setScale(1.0);
    combo.addItem(QStringLiteral("Camera A"), 10);
    combo.addItem(QStringLiteral("Camera B"), 20);
    combo.addItem(QStringLiteral("Camera C"), 30);
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.itemData(1, Qt::UserRole).toInt(), 20);

    // Collects the rows that are checked and whose check mark is not hidden. isHidden is used
    // because the combo box is not shown here: isVisible would be false for its children whatever
    // their state.
    auto checkedRows = [&combo] {
        QList<int> rows;
        for (int i = 0; i < combo.count(); ++i)
            if (combo.rowWidget(i)->isChecked() && !combo.rowWidget(i)->checkLabel()->isHidden())
                rows << i;
        return rows;
    };
    combo.setCurrentRow(2);
    QCOMPARE(combo.currentIndex(), 2);
    QCOMPARE(checkedRows(), QList<int>{2});
    combo.setCurrentIndex(0); // as a user choice would
    QCOMPARE(combo.listWidget()->currentRow(), 0);
    QCOMPARE(checkedRows(), QList<int>{0});

    // Clearing has to empty the combo box and its list widget together, or the rows of the two
    // would no longer correspond.
    combo.clearItems();
    QCOMPARE(combo.count(), 0);
    QCOMPARE(combo.listWidget()->count(), 0);
}

void TestShared::comboIgnoresWheelUnlessFocused()
{
    QWidget window;
    auto *outer = new QVBoxLayout(&window);
    auto *area = new QScrollArea(&window);
    outer->addWidget(area);
    auto *page = new QWidget;
    // The page is far taller than the 300 pixel window, so the scroll area has somewhere to scroll
    // when the combo box passes a wheel event on.
    page->setFixedSize(300, 2000);
    auto *combo = new CComboBoxIgnoreScroll(page);
    combo->initListView();
    for (int i = 0; i < 5; ++i)
        combo->addItem(QStringLiteral("Item %1").arg(i));
    combo->setCurrentRow(2);
    combo->setGeometry(10, 10, 200, 30);
    area->setWidget(page);
    auto *other = new QLineEdit(&window);
    outer->addWidget(other);
    window.resize(320, 300);
    window.show();
    // Focus is reported only inside the active window, so the window is activated and waited for
    // before the focus checks.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QCOMPARE(combo->focusPolicy(), Qt::StrongFocus);

    // Returns whether the combo box kept the event; an ignored wheel event goes on
    // to the page behind it.
    auto wheel = [combo](int delta) {
        const QPoint pos(20, 15);
        QWheelEvent ev(QPointF(pos), QPointF(combo->mapToGlobal(pos)), QPoint(), QPoint(0, delta),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        ev.setAccepted(true);
        QApplication::sendEvent(combo, &ev);
        return ev.isAccepted();
    };
    QVERIFY(!wheel(-120));
    QCOMPARE(combo->currentIndex(), 2);

    combo->setFocus();
    QTRY_VERIFY(combo->hasFocus());
    // A delta of -120 is one wheel notch towards the user; with focus it moves the selection one
    // row down, from 2 to 3.
    QVERIFY(wheel(-120));
    QCOMPARE(combo->currentIndex(), 3);
}

void TestShared::comboScale()
{
    for (double s : {0.0, -1.0, 1.5}) {
        CComboBoxIgnoreScroll combo;
        combo.initListView();
        combo.addItem(QStringLiteral("a"));
        combo.setScale(s);
        // Scales 0 and -1 fall back to 1, giving a 16 pixel mark and a 14 px font; 1.5 gives 24
        // and 21.
        const int side = s > 0 ? int(16 * s) : 16;
        QCOMPARE(combo.rowWidget(0)->checkLabel()->size(), QSize(side, side));
        QVERIFY(combo.styleSheet().contains(QStringLiteral("font-size: %1px;").arg(s > 0 ? int(14 * s) : 14)));
    }
}

void TestShared::watermarkRepaintsOnlyOnChange()
{
    CWatermarkDlg dlg;
    QCOMPARE(dlg.objectName(), QStringLiteral("CWatermarkDlg"));
    QVERIFY(dlg.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(dlg.windowFlags() & Qt::FramelessWindowHint);
    dlg.resize(400, 300);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    PaintCounter counter;
    // Installed after the window is exposed, so the paint that comes with showing it is not
    // mistaken for one caused by the watermark.
    dlg.installEventFilter(&counter);

    dlg.setWaterMark(true, QStringLiteral("alice 1234"));
    QVERIFY(dlg.isWaterMarkEnabled());
    QTRY_VERIFY(counter.paints > 0);
    // Drains repaints still queued, so that the count taken next is a steady baseline for the
    // repeated call.
    QCoreApplication::processEvents();
    const int settled = counter.paints;
    dlg.setWaterMark(true, QStringLiteral("alice 1234"));
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, settled);
    // The text is the same as before; switching the flag alone has to cause a repaint.
    dlg.setWaterMark(false, QStringLiteral("alice 1234"));
    QTRY_VERIFY(counter.paints > settled);
    QVERIFY(!dlg.isWaterMarkEnabled());
}

void TestShared::watermarkOfBlanksPaintsNothing()
{
    CWatermarkDlg dlg;
    // An opaque black background gives the grabbed image a known dark base, so a bright pixel can
    // only come from the mark.
    dlg.setAttribute(Qt::WA_TranslucentBackground, false);
    dlg.setStyleSheet(QStringLiteral("background: black;"));
    dlg.resize(300, 200);
    dlg.updateScale(0.5);
    dlg.setWaterMark(true, QStringLiteral("   "));
    QVERIFY(!anyBrightPixel(dlg.grab().toImage()));
    // The counterpart with visible text shows that the scan can find a mark, so the dark result
    // for blanks means something.
    dlg.setWaterMark(true, QStringLiteral("Visible mark"));
    QVERIFY(anyBrightPixel(dlg.grab().toImage()));
    // An empty area paints nothing and does not fail.
    dlg.resize(0, 0);
    dlg.grab();
}

void TestShared::waitingDlgReplaysFromFirstFrame()
{
    CWaitingDlg dlg;
    QCOMPARE(dlg.objectName(), QStringLiteral("CWaitingDlg"));
    QVERIFY(dlg.windowFlags() & Qt::FramelessWindowHint);
    // Qt keeps window opacity in 255 steps: 0.7 becomes 178/255, about 0.698, hence the tolerance.
    QVERIFY(qAbs(dlg.windowOpacity() - 0.7) < 0.01);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.movie()->fileName(), QStringLiteral(":/resources/images/waiting.gif"));
    QVERIFY(dlg.movie()->isValid());
    QVERIFY(dlg.movie()->frameCount() > 1);
    QCOMPARE(dlg.movie()->state(), QMovie::Running);
    QCOMPARE(dlg.displayLabel()->movie(), dlg.movie());
    // The animation must have left frame 0 before it is hidden, or the later check for frame 0
    // would pass without a restart.
    QTRY_VERIFY(dlg.movie()->currentFrameNumber() > 0);

    dlg.hide();
    QCOMPARE(dlg.movie()->state(), QMovie::NotRunning);
    QVERIFY(!dlg.displayLabel()->movie());
    dlg.show();
    // Read straight after show(), before the event loop can advance the animation again.
    QCOMPARE(dlg.movie()->currentFrameNumber(), 0);
    QCOMPARE(dlg.movie()->state(), QMovie::Running);

    dlg.setScaledFixedSize(100, 50);
    QCOMPARE(dlg.size(), QSize(int(100 * dlg.scale()), int(50 * dlg.scale())));
}

void TestShared::sinWavesRunWhileShown()
{
    SinAnimationWidget w;
    w.setObjectName(QStringLiteral("widget_paint"));
    w.resize(200, 60);
    QVERIFY(!w.isRunning());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_VERIFY(w.isRunning());
    // A phase above 0 shows that the animation advances, not merely that it reports itself as
    // running.
    QTRY_VERIFY(w.phase() > 0);
    w.setStyleSheet(QStringLiteral("background: black;"));
    QVERIFY(anyBrightPixel(w.grab().toImage()));
    w.hide();
}

// Provides main() with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestShared)
#include "tst_shared.moc"
