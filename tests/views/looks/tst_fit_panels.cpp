// Texts fit and sizes follow the scale in the in-call popups, prompts and the
// annotation pickers, in English and Chinese at scales 1, 1.2 and 1.5 (see
// fitharness.h), with the simulated engine in a meeting.

#include <QFrame>
#include <QLabel>
#include <QtTest>

#include "../panels/panelsfixture.h"
#include "fitharness.h"
#include "meetingfortests.h"
#include "models/callcontroller.h"
#include "views/common/inputpasswordwidget.h"
#include "views/panels/menus/menuaudiowidget.h"
#include "views/panels/menus/menumorewidget.h"
#include "views/panels/menus/menuvideowidget.h"
#include "views/panels/popups/controlvolumewidget.h"
#include "views/panels/prompts/changenamewidget.h"
#include "views/panels/stats/mediastatisticsdlg.h"
#include "views/share/annotation/colorwidget.h"
#include "views/share/annotation/paintlistwidget.h"
#include "views/share/annotation/selectbgcolorwidget.h"

using namespace kx_app::views;
using fittest::shown;
using fittest::WindowCase;
using panelstest::AtScale;

namespace {

// Each entry pairs a case name with an opener that takes the scale and returns the new widget, so
// calling this opens no window by itself. fits_data() and fits() each build the list anew; they
// agree because the list depends on no input, and it should stay that way. Widgets whose
// constructor takes the scale get it directly, the others are wrapped in AtScale.
std::vector<WindowCase> cases()
{
    std::vector<WindowCase> c;
    c.push_back({"volume", [](double s) {
                     auto *w = new CControlVolumeWidget(s, vymtest::meetingModel());
                     w->initVolume(false, 1.5f);
                     return shown(w);
                 }});
    c.push_back({"menu_more", [](double s) {
                     auto *w = new CMenuMoreWidget(s, vymtest::meetingModel());
                     // Here the count is set before the menu is shown; moreMenuTextsAlign() covers
                     // the other order, a count that changes on an open menu.
                     w->setUnreadMessageCount(3);
                     w->setMenuItems(true, true, true, true, true, true, true);
                     w->show();
                     // Resizing to the size hint comes last, once the items are chosen and the
                     // widget has been shown and polished, so the hint reflects what is really
                     // displayed.
                     w->adjustSize();
                     return static_cast<QWidget *>(w);
                 }});
    c.push_back({"menu_audio", [](double s) {
                     auto *w = new menuAudioWidget(s, vymtest::meetingModel());
                     // Refreshed before show() and adjustSize(), so the rows for the devices
                     // injected in initTestCase() count towards the size.
                     w->refreshDevices();
                     w->show();
                     w->adjustSize();
                     return static_cast<QWidget *>(w);
                 }});
    c.push_back({"menu_video", [](double s) {
                     auto *w = new menuVideoWidget(s, vymtest::meetingModel());
                     w->refreshDevices();
                     w->show();
                     w->adjustSize();
                     return static_cast<QWidget *>(w);
                 }});
    c.push_back({"meeting_password", [](double s) { return shown(new AtScale<CInputPasswordWidget>(s)); }});
    c.push_back({"rename", [](double s) {
                     auto *w = new AtScale<CChangeNameWidget>(s, vymtest::meetingModel());
                     w->setDisplayName("Demo User");
                     return shown(w);
                 }});
    c.push_back({"statistics", [](double s) { return shown(new AtScale<CMediaStatisticsDlg>(s, vymtest::meetingModel())); }});
    c.push_back({"annotation_bar", [](double s) {
                     auto *w = new AtScale<PaintListWidget>(s, kx_app::models::CCallController::getInstance());
                     w->show();
                     w->setPenChecked();
                     return static_cast<QWidget *>(w);
                 }});
    c.push_back({"pen_picker", [](double s) {
                     auto *w = new AtScale<ColorWidget>(s);
                     w->setNitePen(false);
                     return shown(w);
                 }});
    c.push_back({"background_picker", [](double s) { return shown(new AtScale<SelectBgColorWidget>(s)); }});
    return c;
}

} // namespace

class TstFitPanels : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The stores get their configuration before the engine starts and before any widget is
        // built.
        panelstest::initStores("[Config]\nEnableVirtualBackground=True\n");
        QVERIFY(panelstest::startEngine(true));
        // Zero means the simulator accepted the event. In these three calls type 0 goes with a
        // microphone, 1 with a speaker and 2 with a camera.
        QCOMPARE(kxsim_inject("deviceAdded", "type=0;name=System Default Microphone"), 0);
        QCOMPARE(kxsim_inject("deviceAdded", "type=1;name=System Default Speaker"), 0);
        QCOMPARE(kxsim_inject("deviceAdded", "type=2;name=USB Camera"), 0);
        // Lets the engine settle after the three injections, so that no menu is built while they
        // are still being handled.
        QVERIFY(enginetest::waitIdle());
    }
    // QtTest also calls this when initTestCase() fails, so it has to cope with an engine that did
    // not start.
    void cleanupTestCase() { enginetest::stopEngine(); }

    // QtTest pairs this with fits() through the _data suffix and runs fits() once for each row
    // added here.
    void fits_data() { fittest::addCaseRows(cases()); }
    void fits() { fittest::verifyCaseOfRow(cases()); }

    // Every item's text of the More menu starts at the same column, "Chat"
    // (a label, for its coloured count) as the buttons do; a count that
    // changes while the menu is open shows.
    void moreMenuTextsAlign_data()
    {
        // One row per scale, named after its number, such as "1.2". The pen picker test calls this
        // function for its rows too, so a change here alters both tests.
        QTest::addColumn<double>("scale");
        for (double s : fittest::scales())
            QTest::newRow(qPrintable(QString::number(s))) << s;
    }
    void moreMenuTextsAlign()
    {
        QFETCH(double, scale);
        CMenuMoreWidget menu(scale, vymtest::meetingModel());
        // The menu lives on the stack; with delete-on-close set, closing it would delete an object
        // that was not allocated with new.
        menu.setAttribute(Qt::WA_DeleteOnClose, false);
        menu.setMenuItems(true, true, true, true, true, true, true);
        menu.show();
        menu.adjustSize();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        // Set only after the menu is exposed, then the event loop runs for 30 ms so that the label
        // can be laid out and painted again before the grab.
        menu.setUnreadMessageCount(4);
        QTest::qWait(30);
        auto *chat = menu.findChild<QLabel *>("m_showMessage");
        QVERIFY(chat);
        QVERIFY(chat->text().contains("(4)"));
        const QImage image = menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The grabbed image is in device pixels while geometry() is in logical ones, so
        // coordinates are multiplied by this ratio: at ratio 2 an item whose top is 10 starts at
        // image row 20.
        const qreal ratio = image.devicePixelRatio();
        // The first column of light (text) pixels of an item's rows.
        auto textStart = [&](QWidget *item) {
            // QRect::bottom() and right() name the last pixel inside, hence the + 1 in the loop
            // limits below.
            const QRect r = item->geometry();
            int first = -1;
            for (int y = int(r.top() * ratio); y < int((r.bottom() + 1) * ratio); ++y)
                for (int x = int(r.left() * ratio); x < int((r.right() + 1) * ratio); ++x)
                    if (qGray(image.pixel(x, y)) > 140) {
                        // Each row is scanned from the left and left at its first light pixel, so
                        // the smallest x over all rows remains. An item with no light pixel gives
                        // -1.
                        if (first < 0 || x < first)
                            first = x;
                        break;
                    }
            return first;
        };
        QMap<QString, int> starts;
        // Direct children only, because their geometry() is relative to the menu and so matches
        // the image. The map is keyed by object name, so items sharing a name would overwrite each
        // other. A visible item without light pixels enters -1, which makes the final comparison
        // fail.
        for (QWidget *item : menu.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (item->isVisible())
                starts[item->objectName()] = textStart(item);
        // take() removes "Chat" from the map so that it is not compared with itself. A missing key
        // gives 0 and a label without light pixels -1; the next check rejects both.
        const int chatStart = starts.take("m_showMessage");
        QVERIFY(chatStart > 0);
        // Letters differ in their side bearing: the buttons' left-most text
        // start is where the column begins.
        int column = INT_MAX;
        // If no other item was found, column stays at INT_MAX and the comparison below fails
        // instead of passing on an empty map.
        for (int start : starts)
            column = std::min(column, start);
        // One device pixel of difference is allowed: with the column at 48, "Chat" may start at 49
        // but not at 50.
        QVERIFY2(qAbs(column - chatStart) <= 1,
                 qPrintable(QStringLiteral("the texts start at %1, \"Chat\" at %2").arg(column).arg(chatStart)));
        vymtest::saveScreenshot(&menu, QStringLiteral("fit_menu_more_aligned_x%1").arg(scale, 0, 'f', 1));
    }

    // The pen picker's window ends with its frame: the gap below it (towards
    // the button it opens from) is no part of the window.
    void penPickerEndsWithItsFrame_data() { moreMenuTextsAlign_data(); }
    // Compares the window's mask with the geometry of its frame, then saves a picture of the
    // masked window for each scale.
    void penPickerEndsWithItsFrame()
    {
        QFETCH(double, scale);
        AtScale<ColorWidget> picker(scale);
        picker.setAttribute(Qt::WA_DeleteOnClose, false);
        picker.setNitePen(false);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QTest::qWait(30);
        auto *frame = picker.findChild<QFrame *>("m_pBgFrame");
        QVERIFY(frame);
        // bottom() + 1 is the first row below the frame. The window must reach past it, or there
        // would be no gap for the mask to cut off and the next check would prove little.
        QVERIFY(picker.height() > frame->geometry().bottom() + 1);
        // The two rectangles share one coordinate system as long as the frame is a direct child of
        // the picker, since geometry() is relative to the parent.
        QCOMPARE(picker.mask().boundingRect(), frame->geometry());
        // What a screen shows of it: the window within its mask.
        QImage shown(picker.size(), QImage::Format_ARGB32);
        // A QImage created from a size alone has undefined pixels, and render() paints only the
        // masked region, so the rest must be cleared first.
        shown.fill(Qt::transparent);
        picker.render(&shown, QPoint(), picker.mask());
        QVERIFY(shown.save(vymtest::screenshotDir() + QStringLiteral("/fit_pen_picker_masked_x%1.png").arg(scale, 0, 'f', 1)));
    }
};

// The test class with Q_OBJECT is defined in this source file, so its moc output is included right
// after main.
QTEST_MAIN(TstFitPanels)
#include "tst_fit_panels.moc"
