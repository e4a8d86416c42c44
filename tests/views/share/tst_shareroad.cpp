// The share road at the widget level, in a meeting of the simulated engine, with real
// X input: the chooser shares the screen, the engine reports the sending, the overlay and
// the content surface are laid over the screen as the in-call window lays them, a stroke
// is drawn with xdotool, a snapshot saved, and the sending stopped after the question.
// A shared desktop window that closes ends the sending without a question.
#include <QtTest>

#include <QDir>
#include <QMouseEvent>
#include <QPalette>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>

#include "../../engine/enginefixture.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "platform/x11inputshape.h"
#include "meetingfortests.h"
#include "testsupport.h"
#include "views/common/alertdlg.h"
#include "views/share/annotation/paintwidget.h"
#include "views/share/chooser/stackedwidgetcontents.h"
#include "views/share/chooser/widgetcontents.h"
#include "views/share/chooser/widgetcontentsub.h"
#include "views/share/overlay/backgroundwidget.h"
#include "views/common/layouttoolbarbutton.h"
#include "views/share/annotation/paintlistwidget.h"
#include "views/share/overlay/buttonshare.h"
#include "views/share/overlay/regionboard.h"
#include "views/share/overlay/whiteboardsurface.h"
#include "views/share/selectsharecontent.h"

using namespace enginetest;
using kx_app::models::CCallController;
using namespace kx_app::views;

namespace {

const char *kWorld = "[server]\nreachable = *\nlatency_ms = 2\nring_ms = 10\n"
                     "[media]\nscreens = 1920x1080\nwindows = Slides:1280x720\n"
                     "[meeting.6001]\nname = Share road\nsites = 3\n";

void answerNextAlert(QDialogButtonBox::StandardButton answer, QString *text)
{
    QTimer::singleShot(30, [answer, text] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<AlertDlg *>(w))
                if (box->isVisible()) {
                    for (QLabel *l : box->findChildren<QLabel *>())
                        *text += l->text() + QLatin1Char('|');
                    if (QDialogButtonBox *bb = box->findChild<QDialogButtonBox *>())
                        if (QPushButton *b = bb->button(answer)) {
                            b->click();
                            return;
                        }
                    box->reject();
                    return;
                }
        answerNextAlert(answer, text);
    });
}

int xdotool(const QStringList &args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args);
}

QPoint globalCentre(const QWidget *w) { return w->mapToGlobal(w->rect().center()); }

int clickAt(const QPoint &p)
{
    return xdotool({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
}

// What the screen shows at p (the composited picture where a compositor runs).
QColor screenPixel(const QPoint &p)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, p.x(), p.y(), 1, 1).toImage().pixelColor(0, 0);
}

bool reddish(const QColor &c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; }

QString desktop() { return qEnvironmentVariable("VYM_TEST_DESKTOP", QStringLiteral("bare")); }

// A window of another program under the overlay: plain red, counting the clicks it gets.
class RedWindow : public QWidget
{
public:
    RedWindow()
    {
        setWindowTitle(QStringLiteral("Red desk"));
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::red);
        setPalette(pal);
        setAutoFillBackground(true);
        setGeometry(300, 400, 500, 300);
    }
    // Shown where the window manager places and frames it: once it keeps still.
    bool showPlaced()
    {
        show();
        if (!QTest::qWaitForWindowExposed(this))
            return false;
        QRect last;
        for (int i = 0; i < 200 && last != geometry(); ++i) {
            last = geometry();
            QTest::qWait(100);
        }
        return last == geometry();
    }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// The overlay as it stands on a screen of the given scale.
class ScaledOverlay : public CbackgroundWidget
{
public:
    explicit ScaledOverlay(double scale)
        : CbackgroundWidget(CCallController::getInstance(), vymtest::meetingModel(),
                            nullptr),
          m_avail(0, 0, int(1600 * scale), int(900 * scale))
    {
    }

protected:
    QRect availableScreenGeometry() const override { return m_avail; }

private:
    QRect m_avail;
};

bool composites() { return desktop().contains(QLatin1String("picom")); }

QImage wholeScreen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

bool dark(const QColor &c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; }

// Sampled pixels of two pictures of the screen that differ outside the given
// areas, and how many were compared.
QPair<int, int> differences(const QImage &a, const QImage &b, const QRegion &outside)
{
    int compared = 0, differ = 0;
    for (int y = 0; y < a.height() && y < b.height(); y += 5)
        for (int x = 0; x < a.width() && x < b.width(); x += 5) {
            if (outside.contains(QPoint(x, y)))
                continue;
            ++compared;
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > 24 || qAbs(qGreen(p) - qGreen(q)) > 24 || qAbs(qBlue(p) - qBlue(q)) > 24)
                ++differ;
        }
    return {differ, compared};
}

QRect globalRect(const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

} // namespace

class TestShareRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void shareScreenDrawSaveStop();
    void closedWindowEndsSending();
    void stopFromKeyboardAndToolbar();
    void drawingShowsTheScreen_data();
    void drawingShowsTheScreen();

private:
    // What the in-call window does on the content stream status (client-drawn layout).
    void layOver(double scale = 1.0);
    void closeDrawing();
    bool shareTile(const std::function<CWidgetContentSub *(CSelectShareContent *)> &pick);

    CbackgroundWidget *m_overlay = nullptr;
    WhiteBoard *m_surface = nullptr;
};

void TestShareRoad::initTestCase()
{
    qputenv("HOME", vymtest::testRoot().toLocal8Bit());
    qputenv("KXSIM_DESKTOP_WINDOWS", "1");
    qputenv("XDG_DATA_HOME", (vymtest::testRoot() + "/data").toLocal8Bit());
    kx_app::helpers::CUserConfigUtils::initInstance(
        QFile::encodeName(QCoreApplication::applicationFilePath()).constData());
    // The first snapshot goes to the Downloads folder (what an unset folder reads as).
    kx_app::helpers::CUserConfigUtils::getInstance()->setScreenPicPathUtf8(
        QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    QVERIFY(startEngine(QStringLiteral("road"), QString::fromLatin1(kWorld)));
    CCallController::getInstance();  // follows the adapter's content reports
    QSignalSpy connected(CKXSdkManager::m_pInstance.operator->(), &CKXSdkManager::eventCallConnected);
    QVERIFY(CKXSdkManager::m_pInstance->joinConferenceWithLocation("road.example", 443, "6001", 0,
                                                                   QStringLiteral("Sharer"), ""));
    QTRY_VERIFY_WITH_TIMEOUT(connected.size() >= 1, 5000);
}

void TestShareRoad::cleanupTestCase()
{
    delete m_overlay;
    delete m_surface;
    CKXSdkManager::m_pInstance->leaveConference();
    waitIdle();
    stopEngine();
}

void TestShareRoad::cleanup()
{
    // A function that failed midway leaves neither the overlay nor a sending
    // behind: the next one starts from a call that sends nothing.
    if (m_overlay) {
        closeDrawing();
    } else if (CCallController::getInstance()->getContentStreamStatus() == 3) {
        CKXSdkManager::m_pInstance->stopContent();
        CKXSdkManager::m_pInstance->setLocalContentWindow(nullptr, 0);
        CCallController::getInstance()->setContentStreamStatus(0, std::string(), 0);
    }
    QTRY_COMPARE_WITH_TIMEOUT(CCallController::getInstance()->getContentStreamStatus(), 0, 20000);
}

bool TestShareRoad::shareTile(const std::function<CWidgetContentSub *(CSelectShareContent *)> &pick)
{
    // As the in-call toolbar opens the chooser.
    if (CCallController::getInstance()->getContentStreamStatus() == 3) {
        qInfo() << "Can not share for SendingContentStarted";
        return false;
    }
    kx::engine::KXContentSourceList *list = CKXSdkManager::m_pInstance->getContentSourceList();
    if (!list)
        return false;
    auto *chooser = new CSelectShareContent(CCallController::getInstance(), vymtest::meetingModel());
    chooser->setWindowModality(Qt::WindowModal);
    chooser->setContentSourceList(*list);
    chooser->setShareSoundChecked(false);
    chooser->setContentHighFPSChecked(false);
    chooser->show();
    CKXSdkManager::m_pInstance->releaseContentSourceList(list);
    QPointer<CSelectShareContent> guard(chooser);
    CWidgetContentSub *tile = pick(chooser);
    if (!tile)
        return false;
    QTest::mousePress(tile, Qt::LeftButton);
    QTest::mouseClick(chooser->shareButton(), Qt::LeftButton);
    return QTest::qWaitFor([&] { return !guard; }, 3000);
}

void TestShareRoad::layOver(double scale)
{
    if (!m_overlay)
        m_overlay = new ScaledOverlay(scale);
    m_overlay->setAttribute(Qt::WA_DeleteOnClose, false);
    if (!m_surface)
        m_surface = new WhiteBoard(nullptr);
    connect(m_overlay, &CbackgroundWidget::sigClose, this, &TestShareRoad::closeDrawing, Qt::UniqueConnection);
    connect(m_overlay, &CbackgroundWidget::changeBgColor, this, [this] {
        if (m_surface)
            m_surface->setBackgroundColor(m_overlay->drawBg());
    });
    connect(m_overlay, &CbackgroundWidget::stopDraw, this, [this] {
        if (m_surface)
            m_surface->clearBackgroundColor();
    });
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    for (QWidget *w : {static_cast<QWidget *>(m_surface), static_cast<QWidget *>(m_overlay)}) {
        w->setFixedSize(s.size());
        w->move(s.topLeft());
    }
    m_surface->showFullScreen();
    m_overlay->showFullScreen();
    m_overlay->refreshParticipantNumber();
    m_overlay->refreshParticipantHoldNumber();
}

void TestShareRoad::closeDrawing()
{
    CCallController *call = CCallController::getInstance();
    const bool sending = call->getContentStreamStatus() == 3;
    if (sending) {
        CKXSdkManager::m_pInstance->stopContent();
        CKXSdkManager::m_pInstance->setLocalContentWindow(nullptr, 0);
    }
    m_overlay->hide();
    m_overlay->deleteLater();
    m_surface->deleteLater();
    m_overlay = nullptr;
    m_surface = nullptr;
    if (sending)
        call->setContentStreamStatus(0, std::string(), 0);
}

void TestShareRoad::shareScreenDrawSaveStop()
{
    kxsim_journal_clear();
    QVERIFY(shareTile([](CSelectShareContent *c) { return c->desktopWidget()->tiles().value(0); }));
    QCOMPARE(journalOf("sendContent").size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(CCallController::getInstance()->getContentStreamStatus(), 3, 5000);
    // Pressing share again while sending opens nothing.
    QVERIFY(!shareTile([](CSelectShareContent *c) { return c->desktopWidget()->tiles().value(0); }));
    layOver();
    QTRY_VERIFY(m_overlay->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(m_overlay));
    QTRY_COMPARE_WITH_TIMEOUT(m_overlay->geometry(), QGuiApplication::primaryScreen()->geometry(), 20000);
    QVERIFY(!m_overlay->isDrawing());

    // Drawing with the real pointer.
    m_overlay->showPaintWindow();
    m_overlay->onBtnPenClicked();
    QTRY_VERIFY_WITH_TIMEOUT(m_overlay->isDrawing(), 20000);
    QVERIFY(QTest::qWaitForWindowExposed(m_overlay->toolBar()));
    QCOMPARE(xdotool({"mousemove", "300", "500", "mousedown", "1", "mousemove", "400", "540", "mousemove", "520",
                      "480", "mousemove", "640", "560", "mouseup", "1"}),
             0);
    QTRY_COMPARE_WITH_TIMEOUT(m_overlay->canvas()->itemCount(), 1, 20000);
    QVERIFY(m_overlay->canvas()->items().first().points.size() >= 2);
    QVERIFY(!vymtest::saveScreenshot(m_overlay, QStringLiteral("share-road-stroke")).isEmpty());

    // A black background paints the surface beneath.
    m_overlay->c_changeDrawBg(QStringLiteral("rgb(0,0,0,255)"));
    QVERIFY(m_surface->background()->styleSheet().contains("rgba(0,0,0,255)"));

    QString text;
    answerNextAlert(QDialogButtonBox::Yes, &text);
    m_overlay->slotBtnSaveClicked();
    QVERIFY2(text.contains("Save successfully"), qPrintable(text));
    const QString saved = m_overlay->lastSnapshotPath();
    QVERIFY(QFileInfo(saved).size() > 0);
    QCOMPARE(QFileInfo(saved).path(), QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    // A configured folder takes the next snapshot.
    const QString folder = vymtest::testRoot() + QStringLiteral("/snapshots");
    QDir().mkpath(folder);
    kx_app::helpers::CUserConfigUtils::getInstance()->setScreenPicPathUtf8(folder);
    text.clear();
    answerNextAlert(QDialogButtonBox::Yes, &text);
    m_overlay->slotBtnSaveClicked();
    QVERIFY2(text.contains("Save successfully"), qPrintable(text));
    QCOMPARE(QFileInfo(m_overlay->lastSnapshotPath()).path(), folder);

    kxsim_journal_clear();
    text.clear();
    answerNextAlert(QDialogButtonBox::Yes, &text);
    QTimer::singleShot(0, m_overlay, &CbackgroundWidget::stopShare);
    QTRY_VERIFY_WITH_TIMEOUT(!m_overlay, 20000);
    QVERIFY(text.contains("Are you sure to stop?"));
    QCOMPARE(operations().mid(0, 2), QStringList({"stopContent", "setLocalContentWindow"}));
    QTRY_COMPARE(CCallController::getInstance()->getContentStreamStatus(), 0);
}

void TestShareRoad::closedWindowEndsSending()
{
    QProcess client;
    // A red window: what the frame leaves in sight is plain to see.
    client.start(QStringLiteral("xmessage"), {QStringLiteral("-title"), QStringLiteral("Road notes"),
                                               QStringLiteral("-bg"), QStringLiteral("red"), QStringLiteral("-geometry"),
                                               QStringLiteral("640x400"), QStringLiteral("Road notes")});
    QVERIFY(client.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(xdotool({"search", "--onlyvisible", "--name", "Road notes"}) == 0, 20000);
    QStringList seen;
    QVERIFY2(shareTile([&seen](CSelectShareContent *c) -> CWidgetContentSub * {
                 for (int p = 0; p < c->stackedWidget()->count(); ++p)
                     for (CWidgetContentSub *t : c->stackedWidget()->page(p)->tiles()) {
                         seen << t->name();
                         if (t->name() == QLatin1String("Road notes"))
                             return t;
                     }
                 return nullptr;
             }),
             qPrintable(seen.join(",")));
    QTRY_COMPARE_WITH_TIMEOUT(CCallController::getInstance()->getContentStreamStatus(), 3, 5000);
    layOver();
    // The engine follows the window: the frame window takes over from the blue edges.
    QTRY_VERIFY_WITH_TIMEOUT(m_overlay->regionBoard(), 3000);
    // Moving the window moves the frame.
    QCOMPARE(xdotool({"search", "--name", "Road notes", "windowmove", "200", "150"}), 0);
    // (the frame stands 4 px outside the window; the window's border may add a pixel, and
    // a window manager's title bar and border move the window's content further in)
    const int slack = desktop() == QLatin1String("bare") ? 4 : 48;
    QTRY_VERIFY_WITH_TIMEOUT((m_overlay->regionBoard()->pos() - QPoint(196, 146)).manhattanLength() <= slack, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(m_overlay->regionBoard()->marksVisible(), 3000);
    QVERIFY(!vymtest::saveScreenshot(m_overlay, QStringLiteral("share-road-window-frame")).isEmpty());
    // Inside the frame the shared window shows (never a box over it), and the
    // marks show around it.
    CRegionBoard *board = m_overlay->regionBoard();
    const QRect inside = globalRect(board).adjusted(24, 24, -24, -24);
    auto insideRed = [&] {
        const QImage shot = wholeScreen();
        int red = 0, all = 0;
        for (int y = inside.top(); y < inside.bottom(); y += 8)
            for (int x = inside.left(); x < inside.right(); x += 8, ++all)
                red += reddish(shot.pixelColor(x, y)) ? 1 : 0;
        return all > 0 && red * 10 >= all * 8;
    };
    QTRY_VERIFY_WITH_TIMEOUT(insideRed(), 20000);
    // (the frame's strips are painted a moment after they move with the window:
    // until then the X server shows them black)
    QColor mark;
    QTRY_VERIFY2_WITH_TIMEOUT((mark = screenPixel(globalRect(board).topLeft() + QPoint(40, 2))).green() > 150
                                  && mark.red() < 80,
                              qPrintable(mark.name()), 20000);
    QVERIFY(wholeScreen().copy(globalRect(board).adjusted(-30, -30, 30, 30))
                .save(vymtest::screenshotDir() + QStringLiteral("/share-road-window-frame-screen.png")));
    QPointer<CbackgroundWidget> overlay(m_overlay);
    client.kill();
    client.waitForFinished(3000);
    // The window died: the sending ends without a question.
    QTRY_VERIFY_WITH_TIMEOUT(!overlay, 5000);
    QTRY_COMPARE(CCallController::getInstance()->getContentStreamStatus(), 0);
}

// The overlay under each desktop (bare server, openbox, openbox with picom): the
// screen beneath shows (never black), clicks go through to it, the toolbar takes
// clicks, Esc leaves drawing and then asks to stop, and the toolbar's Stop still
// answers after drawing.
void TestShareRoad::stopFromKeyboardAndToolbar()
{
    const bool composite = composites();
    if (composite)
        QTRY_VERIFY_WITH_TIMEOUT(kx_app::platform::CX11InputShape::compositorRunning(), 20000);
    RedWindow red;
    QVERIFY(red.showPlaced());
    const QPoint inRed = red.geometry().center();

    QVERIFY(shareTile([](CSelectShareContent *c) { return c->desktopWidget()->tiles().value(0); }));
    QTRY_COMPARE_WITH_TIMEOUT(CCallController::getInstance()->getContentStreamStatus(), 3, 5000);
    layOver();
    QTRY_VERIFY(m_overlay->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(m_overlay));
    QCOMPARE(m_overlay->isComposited(), composite);
    // Whatever the window manager does with it, the overlay covers the screen.
    QTRY_COMPARE_WITH_TIMEOUT(m_overlay->geometry(), QGuiApplication::primaryScreen()->geometry(), 20000);

    // The shared screen shows through (a translucent window without a compositor is black).
    QTRY_VERIFY2_WITH_TIMEOUT(reddish(screenPixel(inRed)), qPrintable(screenPixel(inRed).name()), 20000);
    QVERIFY(!vymtest::saveScreenshot(m_overlay, QStringLiteral("share-road-over-red-") + desktop()).isEmpty());
    // ... and takes the clicks.
    QCOMPARE(clickAt(inRed), 0);
    QTRY_COMPARE_WITH_TIMEOUT(red.presses, 1, 20000);

    // The toolbar takes its clicks: Drawing.
    QPointer<CbackgroundWidget> overlay(m_overlay);
    QCOMPARE(xdotool({"mousemove", QString::number(globalCentre(m_overlay->propertyWidget()).x()),
                      QString::number(globalCentre(m_overlay->propertyWidget()).y())}),
             0);
    QTRY_VERIFY_WITH_TIMEOUT(m_overlay->toolButton("Button_Draw")->isVisible(), 20000);
    QCOMPARE(clickAt(globalCentre(m_overlay->toolButton("Button_Draw"))), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_overlay->isDrawing(), 20000);
    QVERIFY(m_overlay->toolBar()->isVisible());
    if (desktop() != QLatin1String("bare")) {
        // The window manager stacks the tool bar over the overlay, and both over the
        // other program's window.
        auto index = [](const QWidget *w) {
            return kx_app::platform::CX11InputShape::stackingOrder().indexOf(static_cast<unsigned long>(w->winId()));
        };
        QTRY_VERIFY_WITH_TIMEOUT(index(m_overlay->toolBar()) > index(m_overlay) && index(m_overlay) > index(&red)
                                     && index(&red) >= 0,
                                 20000);
    }
    // Drawing keeps the screen beneath in sight.
    QTRY_VERIFY2_WITH_TIMEOUT(reddish(screenPixel(inRed)), qPrintable(screenPixel(inRed).name()), 20000);
    QCOMPARE(red.presses, 1);

    // Esc leaves drawing; the sharing goes on.
    QTRY_VERIFY_WITH_TIMEOUT(m_overlay->isActiveWindow(), 20000);
    QCOMPARE(xdotool({"key", "Escape"}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_overlay->toolBar()->isVisible(), 20000);
    QVERIFY(!m_overlay->isDrawing());
    QCOMPARE(CCallController::getInstance()->getContentStreamStatus(), 3);
    // Esc once more asks, and Yes stops the sending.
    QString text;
    answerNextAlert(QDialogButtonBox::Yes, &text);
    QCOMPARE(xdotool({"key", "Escape"}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!overlay, 20000);
    QVERIFY(text.contains("Are you sure to stop?"));
    QTRY_COMPARE(CCallController::getInstance()->getContentStreamStatus(), 0);

    // Again, and this time Stop on the toolbar while drawing, after the row has hidden.
    QVERIFY(shareTile([](CSelectShareContent *c) { return c->desktopWidget()->tiles().value(0); }));
    QTRY_COMPARE_WITH_TIMEOUT(CCallController::getInstance()->getContentStreamStatus(), 3, 5000);
    layOver();
    QVERIFY(QTest::qWaitForWindowExposed(m_overlay));
    overlay = m_overlay;
    m_overlay->showPaintWindow();
    QTRY_VERIFY(m_overlay->isDrawing());
    // The row hides while the pointer is elsewhere, and comes back under the pointer;
    // drawing on the screen's still picture (no compositor) keeps it, as the
    // picture holds it.
    QCOMPARE(xdotool({"mousemove", QString::number(inRed.x()), QString::number(inRed.y())}), 0);
    if (composite) {
        QTRY_VERIFY_WITH_TIMEOUT(!m_overlay->toolButton("Button_Close")->isVisible(), 20000);
    } else {
        QSignalSpy ticks(m_overlay->titleTimer(), &QTimer::timeout);
        QTRY_VERIFY_WITH_TIMEOUT(ticks.size() >= 1, 20000);
        QVERIFY(m_overlay->toolButton("Button_Close")->isVisible());
    }
    const QPoint strip = globalCentre(m_overlay->shareStatus());
    QCOMPARE(xdotool({"mousemove", QString::number(strip.x()), QString::number(strip.y())}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_overlay->toolButton("Button_Close")->isVisible(), 20000);
    QTest::qWait(100);  // the layout gives the row its place
    text.clear();
    answerNextAlert(QDialogButtonBox::Yes, &text);
    QCOMPARE(clickAt(globalCentre(m_overlay->toolButton("Button_Close"))), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!overlay, 20000);
    QVERIFY(text.contains("Are you sure to stop?"));
    QTRY_COMPARE(CCallController::getInstance()->getContentStreamStatus(), 0);
}

void TestShareRoad::drawingShowsTheScreen_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 1.5") << 1.5;
}

// Drawing on the shared screen, with and without a compositor: under the drawing
// layer the screen shows as it stood (never a grey sheet), the stroke shows over
// it, and the saved snapshot holds both.
void TestShareRoad::drawingShowsTheScreen()
{
    QFETCH(double, scale);
    const QString suffix = scale > 1.2 ? QStringLiteral("-x1.5") : QStringLiteral("-x1");
    if (composites())
        QTRY_VERIFY_WITH_TIMEOUT(kx_app::platform::CX11InputShape::compositorRunning(), 20000);
    RedWindow red;
    QVERIFY(red.showPlaced());
    const QRect redArea = red.geometry();

    QVERIFY(shareTile([](CSelectShareContent *c) { return c->desktopWidget()->tiles().value(0); }));
    QTRY_COMPARE_WITH_TIMEOUT(CCallController::getInstance()->getContentStreamStatus(), 3, 5000);
    layOver(scale);
    QPointer<CbackgroundWidget> overlay(m_overlay);
    QVERIFY(QTest::qWaitForWindowExposed(m_overlay));
    QTRY_COMPARE_WITH_TIMEOUT(m_overlay->scale(), scale, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_overlay->geometry(), QGuiApplication::primaryScreen()->geometry(), 20000);
    QCOMPARE(m_overlay->isComposited(), composites());

    // The row under the pointer, its Drawing button clicked for real.
    const QPoint bar = globalCentre(m_overlay->propertyWidget());
    QCOMPARE(xdotool({"mousemove", QString::number(bar.x()), QString::number(bar.y())}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_overlay->toolButton("Button_Draw")->isVisible(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(reddish(screenPixel(redArea.center())), 20000);
    // The row's layout settles before its picture is taken: two pictures alike.
    QImage before = wholeScreen();
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QImage now = wholeScreen();
            const bool still = now == before;
            before = now;
            return still;
        }(),
        20000);
    QCOMPARE(clickAt(globalCentre(m_overlay->toolButton("Button_Draw"))), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_overlay->isDrawing(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(m_overlay->toolBar()->isVisible(), 20000);

    // Everything but the bars shows what the screen showed before drawing began.
    auto barsArea = [&] {
        QRegion r(globalRect(m_overlay->propertyWidget()).adjusted(-8, -8, 8, 8));
        r += globalRect(m_overlay->toolBar()).adjusted(-8, -8, 8, 8);
        return r;
    };
    QPair<int, int> diff;
    QTRY_VERIFY2_WITH_TIMEOUT((diff = differences(before, wholeScreen(), barsArea())).first * 100 <= diff.second,
                              qPrintable(QStringLiteral("%1 of %2 differ").arg(diff.first).arg(diff.second)), 20000);

    // A stroke across the red window with the real pointer.
    const int y = redArea.center().y();
    const int x0 = redArea.left() + 60, x1 = redArea.right() - 60;
    QStringList drag{"mousemove", QString::number(x0), QString::number(y), "mousedown", "1"};
    for (int x = x0 + 20; x <= x1; x += 20)
        drag << "mousemove" << QString::number(x) << QString::number(y);
    drag << "mouseup" << "1";
    QCOMPARE(xdotool(drag), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_overlay->canvas()->itemCount(), 1, 20000);
    QList<QPoint> probes;
    for (int i = 1; i <= 5; ++i)
        probes << QPoint(x0 + (x1 - x0) * i / 6, y);
    auto strokeShown = [&](const QImage &shot) {
        for (const QPoint &p : probes)
            if (!dark(shot.pixelColor(p)))
                return false;
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(strokeShown(wholeScreen()), 20000);
    const QPoint beside(redArea.center().x(), redArea.center().y() + 60);
    QVERIFY2(reddish(screenPixel(beside)), qPrintable(screenPixel(beside).name()));
    QVERIFY(wholeScreen().save(vymtest::screenshotDir() + "/share-road-drawing" + suffix + ".png"));

    // The snapshot: the screen with the stroke.
    QString text;
    answerNextAlert(QDialogButtonBox::Yes, &text);
    m_overlay->slotBtnSaveClicked();
    QVERIFY2(text.contains("Save successfully"), qPrintable(text));
    const QImage snapshot(m_overlay->lastSnapshotPath());
    QVERIFY(!snapshot.isNull());
    QVERIFY(snapshot.save(vymtest::screenshotDir() + "/share-road-snapshot" + suffix + ".png"));
    QVERIFY2(reddish(snapshot.pixelColor(beside)), qPrintable(snapshot.pixelColor(beside).name()));
    QVERIFY(strokeShown(snapshot));
    // Beside the red window the snapshot shows what the screen showed there.
    const QPoint aside(redArea.left() - 40, redArea.bottom() + 40);
    const QColor was = before.pixelColor(aside), saved = snapshot.pixelColor(aside);
    QVERIFY2(qAbs(was.red() - saved.red()) < 30 && qAbs(was.green() - saved.green()) < 30
                 && qAbs(was.blue() - saved.blue()) < 30,
             qPrintable(was.name() + " " + saved.name()));

    text.clear();
    answerNextAlert(QDialogButtonBox::Yes, &text);
    QTimer::singleShot(0, m_overlay, &CbackgroundWidget::stopShare);
    QTRY_VERIFY_WITH_TIMEOUT(!overlay, 20000);
    QTRY_COMPARE(CCallController::getInstance()->getContentStreamStatus(), 0);
}

QTEST_MAIN(TestShareRoad)
#include "tst_shareroad.moc"
