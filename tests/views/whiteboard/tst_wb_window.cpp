// The whiteboard window over a recording board: start order, tool actions,
// pickers, snapshot, stop, the background upload (against a small local HTTP
// answerer) and the window's size and title bar.
#include <QDir>
#include <QNetworkCookie>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include "helpers/pictureloader.h"

#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "meetingfortests.h"
#include "testsupport.h"
#include "views/whiteboard/native/whiteboardinteractivewidget.h"
#include "views/whiteboard/window/whiteboardbasewidget.h"
#include "views/whiteboard/window/whiteboarddlg.h"
#include "views/share/annotation/colorwidget.h"
#include "views/share/annotation/paintlistwidget.h"
#include "views/share/annotation/selectploygonwidget.h"
#include "views/common/layouttoolbarbutton.h"
#include "views/whiteboard/whiteboardtopwidget.h"
#include "../../engine/logcapture.h"
#include "wbfixture.h"

using namespace kx_app::views;
using kx_app::helpers::CUserConfigUtils;

namespace {

// Stands in for the real board and turns each call of the window into one line of text, arguments
// included. Tests compare whole lists, so a missing, extra or reordered call fails them. Note the
// two colour texts: didChangePencilColor() writes "penColor", didChangeNitePenColor() plain
// "color", and the tests expect the plain form with the pen as well.
class RecordingBoard : public WhiteBoardBaseWidget
{
public:
    QStringList calls;
    void didStartWhiteBoard() override { calls << "start"; }
    void didHideWhiteboard() override { calls << "hide"; }
    void didDisconnectWhiteboard() override { calls << "disconnect"; }
    void didUsePencil() override { calls << "pencil"; }
    void didChangePencilLineWight(int l) override { calls << QString("penWidth %1").arg(l); }
    void didChangePencilColor(int r, int g, int b) override { calls << QString("penColor %1 %2 %3").arg(r).arg(g).arg(b); }
    void didUseNitePen() override { calls << "marker"; }
    void didChangeNitePenLineWight(int l) override { calls << QString("markerWidth %1").arg(l); }
    void didChangeNitePenColor(int r, int g, int b) override { calls << QString("color %1 %2 %3").arg(r).arg(g).arg(b); }
    void didUseEraser() override { calls << "eraser"; }
    void didChangeWhiteBackGround() override { calls << "white"; }
    void didChangeBlackBackGround() override { calls << "black"; }
    void didChangeBackGround() override { calls << "img"; }
    void didChangeCustomBackGround(QString n) override { calls << "custom " + n; }
    void didRevokeOperation() override { calls << "undo"; }
    void didClearUp() override { calls << "clear"; }
    // A bool reaches arg() as a number, so true is written "sending 1" and false "sending 0".
    // startOrder() builds its expected text the same way.
    void setIsSendWhiteBoard(bool s) override { calls << QString("sending %1").arg(s); }
    void updatePage() override { calls << "updatePage"; }
    void releaseCurrentPage() override { calls << "release"; }
    void didChangeCircle() override { calls << "circle"; }
    void didChangeRectangle() override { calls << "rectangle"; }
    void updateScale(double s) override { calls << QString("scale %1").arg(s); }
    void donotWait(bool r) override { calls << QString("ready %1").arg(r); }
};

// The board handed out last by a recording factory. It is replaced with every new board, so a test
// reads it only after its own createBoard().
RecordingBoard *g_board = nullptr;

// Answers one HTTP request with the given status and keeps what it received.
class OneShotHttp : public QTcpServer
{
public:
    // Set before the request arrives; it is read when the answer is written.
    int status = 200;
    // Grows with each chunk and is not emptied after an answer, so one object serves one request.
    QByteArray received;
    OneShotHttp()
    {
        // The inner connection uses the socket as its context and so ends with it. The outer one
        // ends with the server.
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *s = nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                received += s->readAll();
                const int head = received.indexOf("\r\n\r\n");
                // A request may come in several pieces. Until the blank line that ends the headers
                // is there, the next readyRead tries again on the longer buffer.
                if (head < 0)
                    return;
                const QByteArray lenLine = "Content-Length: ";
                const int at = received.indexOf(lenLine);
                // Takes the digits between the header's name and the end of its line. For
                // "Content-Length: 120" the name is 16 characters long, so the slice starts at at
                // + 16 and holds "120".
                const int len = received.mid(at + lenLine.size(), received.indexOf("\r\n", at) - at - lenLine.size()).toInt();
                // The 4 is the blank line's "\r\n\r\n". With the headers ending at 200 and a body
                // of 1000 bytes, nothing is answered before 1204 bytes are in, so the tests find
                // the complete upload in received.
                if (received.size() < head + 4 + len)
                    return;
                // The zero length and the announced close tell the client that no body follows, so
                // its request finishes at once.
                s->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                // Closes only after the pending answer has been written out.
                s->disconnectFromHost();
            });
        });
        // No port is given, so the system picks a free one; the test asks serverPort() for it.
        listen(QHostAddress::LocalHost);
    }
};

} // namespace

// Each test builds its own window, but the board factory, the alert hook and the file chooser are
// static in WhiteBoardDlg, and the call controller and user settings are singletons. What one test
// sets there is still set for the next, which is why init() resets some of it and tests put the
// hooks back.
class TestWbWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void startOrder_data();
    void startOrder();
    void nativeBoardByContentMode_data();
    void nativeBoardByContentMode();
    void penPickerOpensAndCloses();
    void markerNeedsSecondClick();
    void colourFromPalette();
    void sizeLevels_data();
    void sizeLevels();
    void pickerPlacement();
    void snapshotName();
    void snapshotSaved();
    void stopWithAutoSnapshot();
    void updateWebScaleUsesOwnFactor();
    void hideRestoresMaximised();
    void toolBarPlacedBeforeItShows();
    void uploadServerRule_data();
    void uploadServerRule();
    void uploadRefusals_data();
    void uploadRefusals();
    void uploadStatus_data();
    void uploadStatus();
    void screenshots_data();
    void screenshots();
};

// The settings folder comes first, because the views read and write user settings.
void TestWbWindow::initTestCase()
{
    wbtest::initUserConfig();
    // The assignment both remembers the new board for the test and returns it to the window.
    WhiteBoardDlg::setBoardFactory([](bool) { return g_board = new RecordingBoard; });
    // An empty hook for tests that don't look at alerts. Those that do install their own and set
    // this one again at the end.
    WhiteBoardDlg::setAlertHook([](QWidget *, const QString &, const QString &) {});
}

// Runs before each test and each data row. Zero content modes carry no native-board bit, and with
// auto capture off a window that stops takes no snapshot unless the test turns it on.
void TestWbWindow::init()
{
    auto *call = kx_app::models::CCallController::getInstance();
    call->setContentModes(0, 0);
    CUserConfigUtils::getInstance()->setAutoCaptureWin(false);
}

void TestWbWindow::startOrder_data()
{
    QTest::addColumn<bool>("sending");
    QTest::newRow("sending") << true;
    QTest::newRow("receiving") << false;
}

// The call list is not cleared after createBoard(), so the comparison covers everything the board
// has heard since it was made.
void TestWbWindow::startOrder()
{
    QFETCH(bool, sending);
    WhiteBoardDlg dlg(kx_app::models::CCallController::getInstance(), vymtest::meetingModel());
    dlg.createBoard(sending);
    dlg.isSendWhiteBoard(sending);
    // For the sender this is "sending 1", "ready 1", "penWidth 1", "color 0 0 0", "pencil": the
    // role comes before the tool settings, and the tool itself is chosen last.
    QStringList expected{QString("sending %1").arg(sending), QString("ready %1").arg(sending), "penWidth 1",
                         "color 0 0 0", "pencil"};
    QCOMPARE(g_board->calls, expected);
    QCOMPARE(dlg.topBar() != nullptr, sending);
    // Only the sender's tool set has the exit button.
    QCOMPARE(dlg.toolBar()->button("button_exit")->isVisibleTo(dlg.toolBar()), sending);
    QCOMPARE(dlg.toolBar()->getPloygonType(), 1);
    // Changing the role of a live window has to create or remove the top bar too, not just the
    // first call.
    dlg.isSendWhiteBoard(!sending);
    QCOMPARE(dlg.topBar() != nullptr, !sending);
}

void TestWbWindow::nativeBoardByContentMode_data()
{
    QTest::addColumn<bool>("sending");
    QTest::addColumn<int>("supported");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("native");
    // Bit 2 decides, but in a different value for each role: the sender looks at supported, the
    // receiver at mode. In "sender, no bit" supported is 1 and 1 & 2 is 0, so the 2 in mode must
    // not help; for the receiver mode 3 has the bit, since 3 & 2 is 2.
    QTest::newRow("sender, supported bit") << true << 2 << 0 << true;
    QTest::newRow("sender, no bit") << true << 1 << 2 << false;
    QTest::newRow("receiver, mode bit") << false << 0 << 3 << true;
    QTest::newRow("receiver, no bit") << false << 2 << 1 << false;
}

void TestWbWindow::nativeBoardByContentMode()
{
    QFETCH(bool, sending);
    QFETCH(int, supported);
    QFETCH(int, mode);
    QFETCH(bool, native);
    auto *call = kx_app::models::CCallController::getInstance();
    call->setContentModes(supported, mode);
    // Starts as the opposite of the expected value, so the test also fails if the factory is not
    // called at all.
    bool seen = !native;
    // This factory refers to the local variable seen, so the plain recording factory is installed
    // again before the function ends.
    WhiteBoardDlg::setBoardFactory([&seen](bool n) {
        seen = n;
        return g_board = new RecordingBoard;
    });
    WhiteBoardDlg dlg(kx_app::models::CCallController::getInstance(), vymtest::meetingModel());
    dlg.createBoard(sending);
    QCOMPARE(seen, native);
    WhiteBoardDlg::setBoardFactory([](bool) { return g_board = new RecordingBoard; });
}

// The pen is already the tool after the start, so the first click on its button opens the picker
// instead of choosing the tool.
void TestWbWindow::penPickerOpensAndCloses()
{
    WhiteBoardDlg dlg(kx_app::models::CCallController::getInstance(), vymtest::meetingModel());
    dlg.createBoard(true);
    dlg.isSendWhiteBoard(true);
    dlg.show();
    QVERIFY(!dlg.colorPicker()->isVisible());
    dlg.onBtnSelectPenClicked();
    QVERIFY(dlg.colorPicker()->isVisible());
    // Sent by hand, so the test doesn't depend on how the window system moves the focus.
    QEvent deact(QEvent::WindowDeactivate);
    QApplication::sendEvent(dlg.colorPicker(), &deact);
    QVERIFY(!dlg.colorPicker()->isVisible());
    // With a real mouse, pressing the pen button first deactivates the open picker and so closes
    // it. The click that follows belongs to that same press and must leave the picker closed
    // rather than open it again.
    dlg.onBtnSelectPenClicked();
    QVERIFY(!dlg.colorPicker()->isVisible());
}

// Unlike the pen, the marker is not the current tool at the start. The first click chooses it and
// already switches the picker to marker mode while hidden; only the second one opens the picker.
void TestWbWindow::markerNeedsSecondClick()
{
    WhiteBoardDlg dlg(kx_app::models::CCallController::getInstance(), vymtest::meetingModel());
    dlg.createBoard(false);
    dlg.isSendWhiteBoard(false);
    dlg.show();
    dlg.onBtnSelectNitePenClicked();
    QVERIFY(!dlg.colorPicker()->isVisible());
    QVERIFY(dlg.colorPicker()->isNitePen());
    dlg.onBtnSelectNitePenClicked();
    QVERIFY(dlg.colorPicker()->isVisible());
}

void TestWbWindow::colourFromPalette()
{
    WhiteBoardDlg dlg(kx_app::models::CCallController::getInstance(), vymtest::meetingModel());
    dlg.createBoard(true);
    dlg.isSendWhiteBoard(true);
    // Drops the calls of the start, so the exact comparison below also shows that one colour click
    // makes one board call.
    g_board->calls.clear();
    dlg.colorPicker()->onClickedOrangleColor();
    QCOMPARE(dlg.colorPicker()->getColor(), QColor(255, 133, 23));
    QCOMPARE(g_board->calls, QStringList{"color 255 133 23"});
}

void TestWbWindow::sizeLevels_data()
{
    QTest::addColumn<bool>("marker");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("expected");
    // The step number reaches the board unchanged, as a level; the marker flag only selects which
    // of the two width calls is made.
    QTest::newRow("pen step 1") << false << 1 << "penWidth 1";
    QTest::newRow("pen step 3") << false << 3 << "penWidth 3";
    QTest::newRow("pen step 4") << false << 4 << "penWidth 4";
    QTest::newRow("marker step 3") << true << 3 << "markerWidth 3";
    QTest::newRow("marker step 1") << true << 1 << "markerWidth 1";
}

void TestWbWindow::sizeLevels()
{
    QFETCH(bool, marker);
    QFETCH(int, step);
    QFETCH(QString, expected);
    WhiteBoardDlg dlg(kx_app::models::CCallController::getInstance(), vymtest::meetingModel());
    dlg.createBoard(true);
    // Sets the picker's mode directly, without choosing a tool, so the size button alone decides
    // which call comes first.
    dlg.colorPicker()->setNitePen(marker);
    g_board->calls.clear();
    dlg.colorPicker()->sizeButton(step)->click();
    // value(0) gives an empty string for an empty list, so a missing call shows up as a failed
    // comparison and not as an access out of range.
    QCOMPARE(g_board->calls.value(0), expected);
}

// The picker opens below a tool bar in the upper half of the screen and above one in the lower
// half, with a gap of 10 either way. Its left edge follows the shape button.
void TestWbWindow::pickerPlacement()
{
    WhiteBoardDlg dlg(kx_app::models::CCallController::getInstance(), vymtest::meetingModel());
    dlg.createBoard(true);
    dlg.isSendWhiteBoard(true);
    const int a = QGuiApplication::primaryScreen()->availableVirtualGeometry().height();
    dlg.toolBar()->move(100, 20);
    dlg.onBtnSelectPloygonClicked();
    // With a tool bar 60 high, for example, the picker's top would be at 20 + 60 + 10 = 90.
    QCOMPARE(dlg.shapePicker()->y(), 20 + dlg.toolBar()->height() + 10);
    QCOMPARE(dlg.shapePicker()->x(), 100 + dlg.toolBar()->getPloygonBtnX());
    // Puts the bar's top 50 below the middle. On a screen 1000 high that is 550, and a picker 200
    // high would have to start at 550 - 200 - 10 = 340.
    dlg.toolBar()->move(100, a / 2 + 50);
    dlg.shapePicker()->hide();
    // A press on the window forgets a close by deactivation.
    QTest::mousePress(&dlg, Qt::LeftButton, {}, QPoint(300, 300));
    QTest::mouseRelease(&dlg, Qt::LeftButton, {}, QPoint(300, 300));
    dlg.onBtnSelectPloygonClicked();
    QCOMPARE(dlg.shapePicker()->y(), a / 2 + 50 - dlg.shapePicker()->height() - 10);
}

void TestWbWindow::snapshotName()
{
    const QDateTime t(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
    // Every part has a fixed width, so 89 milliseconds become "089" and names sort by time. The
    // time is joined by dashes because a colon is not allowed in Windows file names.
    QCOMPARE(WhiteBoardDlg::snapshotFileName(t), QString("WhiteBoardshot_2026-03-04_05-06-07.089.jpg"));
}

void TestWbWindow::snapshotSaved()
{
    QTemporaryDir dir;
    CUserConfigUtils::getInstance()->setScreenPicPathUtf8(dir.path());
    QString text;
    // Keeps only the message, the hook's third argument; the one before it is ignored.
    WhiteBoardDlg::setAlertHook([&text](QWidget *, const QString &, const QString &t) { text = t; });
    WhiteBoardDlg dlg(kx_app::models::CCallController::getInstance(), vymtest::meetingModel());
    dlg.createBoard(true);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.slotBtnSaveClicked();
    QCOMPARE(text, QString("Save successfully"));
    QVERIFY(QFileInfo(dlg.lastSnapshotPath()).fileName().startsWith("WhiteBoardshot_"));
    QVERIFY(QFile::exists(dlg.lastSnapshotPath()));
    // The folder doesn't exist, so the picture can't be written there and the window has to report
    // the failure.
    CUserConfigUtils::getInstance()->setScreenPicPathUtf8(dir.path() + "/missing/folder");
    dlg.slotBtnSaveClicked();
    QCOMPARE(text, QString("Save failed"));
    WhiteBoardDlg::setAlertHook([](QWidget *, const QString &, const QString &) {});
}

// Closing with auto capture on must report the snapshot before sigHiddenWhiteBoard goes out, and
// must disconnect the board before clearing it.
void TestWbWindow::stopWithAutoSnapshot()
{
    QTemporaryDir dir;
    CUserConfigUtils::getInstance()->setScreenPicPathUtf8(dir.path());
    CUserConfigUtils::getInstance()->setAutoCaptureWin(true);
    QStringList order;
    WhiteBoardDlg::setAlertHook([&order](QWidget *, const QString &, const QString &) { order << "alert"; });
    WhiteBoardDlg dlg(kx_app::models::CCallController::getInstance(), vymtest::meetingModel());
    dlg.createBoard(true);
    dlg.isSendWhiteBoard(true);
    connect(&dlg, &WhiteBoardDlg::sigHiddenWhiteBoard, [&order] { order << "hidden"; });
    g_board->calls.clear();
    // The signal is emitted in place of a click on the bar. topBar() is there only because the
    // window was made the sender above.
    emit dlg.topBar()->sigClose();
    QCOMPARE(order, (QStringList{"alert", "hidden"}));
    QCOMPARE(g_board->calls, (QStringList{"disconnect", "clear"}));
    WhiteBoardDlg::setAlertHook([](QWidget *, const QString &, const QString &) {});
}

void TestWbWindow::updateWebScaleUsesOwnFactor()
{
    WhiteBoardDlg dlg(kx_app::models::CCallController::getInstance(), vymtest::meetingModel());
    dlg.createBoard(true);
    g_board->calls.clear();
    dlg.updateWebScale(7.5);
    // The 7.5 passed in must not reach the board; it gets the window's own scale().
    QCOMPARE(g_board->calls, QStringList{QString("scale %1").arg(dlg.scale())});
}

// Hiding has to undo the maximised state left by slotOnWinMax() and take the tool bar along with
// the window.
void TestWbWindow::hideRestoresMaximised()
{
    WhiteBoardDlg dlg(kx_app::models::CCallController::getInstance(), vymtest::meetingModel());
    dlg.createBoard(true);
    dlg.show();
    dlg.slotOnWinMax();
    dlg.hide();
    QVERIFY(!(dlg.windowState() & Qt::WindowMaximized));
    QVERIFY(!dlg.isVisible());
    QVERIFY(!dlg.toolBar()->isVisible());
}

// Where the tool bar stands when it is shown, which is where the window
// system maps it.
class PlaceAtShow : public QObject
{
public:
    QRect atShow;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter is installed on a widget only, so the cast holds. Returning false lets the
        // event go on to the tool bar as usual.
        if (event->type() == QEvent::Show)
            atShow = static_cast<QWidget *>(watched)->geometry();
        return false;
    }
};

void TestWbWindow::toolBarPlacedBeforeItShows()
{
    vymtest::LogCapture log;
    WhiteBoardDlg dlg(kx_app::models::CCallController::getInstance(), vymtest::meetingModel());
    dlg.createBoard(true);
    dlg.setIsNewWindow(true, nullptr);
    dlg.isSendWhiteBoard(true);
    PlaceAtShow place;
    // Has to be installed before show(), or the first Show event is missed and atShow stays empty.
    dlg.toolBar()->installEventFilter(&place);
    dlg.show();
    const QRect placed = dlg.toolBar()->geometry();
    QCOMPARE(place.atShow, placed);
    // Integer rectangles round their centre, so bars and windows of odd and even width can differ
    // by one pixel.
    QVERIFY2(qAbs(placed.center().x() - dlg.geometry().center().x()) <= 1, qPrintable(QString::number(placed.x())));
    QVERIFY(placed.top() > dlg.geometry().top());

    // Closed by its exit button, the board moved, asked for again.
    dlg.onBtnExitClicked();
    QVERIFY(!dlg.toolBar()->isVisible());
    dlg.move(dlg.pos() + QPoint(40, 30));
    // Forgets the first show, so the check below can't pass on the old rectangle.
    place.atShow = QRect();
    dlg.slotShowWhiteBoardTool();
    // The hidden bar has to follow the window's move: one first shown at (200, 50) must come back
    // at (240, 80) with the same size.
    QCOMPARE(place.atShow, QRect(placed.topLeft() + QPoint(40, 30), placed.size()));
    QCOMPARE(dlg.toolBar()->geometry(), place.atShow);

    // Moved while shown (by a window manager, or dragged): the places of its
    // buttons are written again, once.
    QWidget *save = dlg.toolBar()->button(QStringLiteral("button_save"));
    // Reads the captured log afresh on each call, since QTRY_VERIFY and QTRY_COMPARE ask again
    // while the lines are still coming in.
    auto saveLines = [&] {
        QStringList out;
        for (const auto &line : vymtest::LogCapture::lines())
            if (line.message.startsWith(QLatin1String("board save button at")))
                out << line.message;
        return out;
    };
    QTRY_VERIFY(!saveLines().isEmpty());
    // Each show wrote them on a later turn of the event loop: those turns
    // run before the count starts.
    QTest::qWait(50);
    vymtest::LogCapture::clear();
    // Five moves of 20 pixels in a row, with no event loop turn asked for in between. They must be
    // gathered into one line with the final place, which is why the expected position is taken
    // after the loop.
    for (int step = 1; step <= 5; ++step)
        dlg.toolBar()->move(dlg.toolBar()->pos() + QPoint(0, 20));
    const QPoint c = save->mapToGlobal(save->rect().center());
    const QString expected = QStringLiteral("board save button at %1,%2").arg(c.x()).arg(c.y());
    QTRY_COMPARE(saveLines(), QStringList{expected});
    // The comparison above passes as soon as one line is there; this wait would let a late second
    // one appear.
    QTest::qWait(400);
    QVERIFY2(saveLines() == QStringList{expected}, qPrintable(saveLines().join('|')));
    dlg.hide();
}

void TestWbWindow::uploadServerRule_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("allowed");
    // Plain http is accepted only for the own machine, by address or by name. The scheme counts as
    // well: ftp is refused even for the loopback address.
    QTest::newRow("https") << "https://wb.example.com" << true;
    QTest::newRow("http remote") << "http://wb.example.com" << false;
    QTest::newRow("http loopback") << "http://127.0.0.1:8080" << true;
    QTest::newRow("http localhost") << "http://localhost:8080" << true;
    QTest::newRow("ftp") << "ftp://127.0.0.1" << false;
    QTest::newRow("empty") << "" << false;
}

void TestWbWindow::uploadServerRule()
{
    QFETCH(QString, server);
    QFETCH(bool, allowed);
    QCOMPARE(WhiteBoardDlg::isUploadServerAllowed(QUrl(server)), allowed);
}

void TestWbWindow::uploadRefusals_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    // Each row has one cause. The first offers a good picture to a refused server; the others name
    // an accepted loopback server, so the reason has to come from the file.
    QTest::newRow("plain http elsewhere") << "http://wb.example.com" << "png" << "server";
    QTest::newRow("cancelled") << "http://127.0.0.1:9" << "" << "open";
    QTest::newRow("not a picture") << "http://127.0.0.1:9" << "text" << "image";
    QTest::newRow("too large") << "http://127.0.0.1:9" << "large" << "size";
}

void TestWbWindow::uploadRefusals()
{
    QFETCH(QString, server);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString path;
    if (file == "png") {
        path = dir.filePath("a.png");
        QImage(4, 4, QImage::Format_RGB32).save(path);
    } else if (file == "text") {
        // The name says JPEG but the content is text, so the refusal must come from reading the
        // file and not from its extension.
        path = dir.filePath("a.jpg");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    } else if (file == "large") {
        path = dir.filePath("big.jpg");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Gives the file its length without writing any picture data, one byte over the limit. As
        // the expected reason is "size" and not "image", the size has to be checked before the
        // content.
        QVERIFY(f.resize(WhiteBoardDlg::kMaxBackgroundBytes + 1));
    }
    kx_app::models::CCallController::getInstance()->m_qstrWhiteBoardServer = server;
    WhiteBoardDlg::setFileChooser([path](QWidget *) { return path; });
    WhiteBoardDlg dlg(kx_app::models::CCallController::getInstance(), vymtest::meetingModel());
    dlg.createBoard(true);
    QSignalSpy done(&dlg, &WhiteBoardDlg::sigBackgroundUploadDone);
    dlg.slotClickedSelect();
    // Checked without running the event loop: a refusal is reported before slotClickedSelect()
    // returns, and no request is needed for it.
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(1).toString(), reason);
    QVERIFY(!dlg.isUploading());
}

void TestWbWindow::uploadStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("changed");
    // Only 200 changes the background; 201 is also a success code in HTTP but counts as a failed
    // upload here.
    QTest::newRow("200") << 200 << true;
    QTest::newRow("201") << 201 << false;
    QTest::newRow("500") << 500 << false;
}

void TestWbWindow::uploadStatus()
{
    QFETCH(int, status);
    QFETCH(bool, changed);
    OneShotHttp http;
    http.status = status;
    auto *call = kx_app::models::CCallController::getInstance();
    call->m_qstrWhiteBoardServer = QString("http://127.0.0.1:%1").arg(http.serverPort());
    // Expected back in the request as the jwt cookie.
    call->m_acsJsonWebToken = "token-abc";
    QTemporaryDir dir;
    const QString path = dir.filePath("bg.jpg");
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::green);
    QVERIFY(img.save(path));
    WhiteBoardDlg::setFileChooser([path](QWidget *) { return path; });
    WhiteBoardDlg dlg(kx_app::models::CCallController::getInstance(), vymtest::meetingModel());
    dlg.createBoard(true);
    QSignalSpy done(&dlg, &WhiteBoardDlg::sigBackgroundUploadDone);
    g_board->calls.clear();
    dlg.slotClickedSelect();
    QVERIFY(dlg.isUploading());
    // The chosen picture is decoded on a picture thread, not in the click.
    QCOMPARE(kx_app::helpers::picturesInFlight(), 1);
    dlg.slotClickedSelect(); // a second one while the first runs is refused
    // A count of one also shows that the refused second click made no report of its own.
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toBool(), changed);
    QCOMPARE(g_board->calls.contains("img"), changed);
    QVERIFY(!dlg.isUploading());
    QVERIFY(http.received.startsWith("POST /acs/upload "));
    QVERIFY(http.received.contains("Cookie: jwt=token-abc"));
    // The chosen file is called bg.jpg, yet the request carries a fixed name, so the user's file
    // name is not sent.
    QVERIFY(http.received.contains("filename=\"background.jpg\""));
}

void TestWbWindow::screenshots_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 1.5") << 1.5;
}

void TestWbWindow::screenshots()
{
    QFETCH(double, scale);
    // Makes itself the default engine link, so it has to exist before the board does. Declared
    // ahead of dlg, it is also destroyed after it.
    wbtest::RecordingLink link;
    link.records.push_back(wbtest::record(8, QColor(0, 0, 255), 4, {{100, 100}, {300, 200}, {500, 120}}));
    link.records.push_back(wbtest::record(4, QColor(255, 0, 0), 4, {{600, 80}, {900, 300}}));
    // Uses the real drawing widget, so the pictures show the strokes of the two records; g_board
    // is left as it was.
    WhiteBoardDlg::setBoardFactory([](bool) { return new WhiteBoardInteractiveWidget; });
    // Derived only to reach the protected scale, so that both sizes can be tested on whatever
    // screen the test runs on.
    struct Scaled : WhiteBoardDlg {
        Scaled()
            : WhiteBoardDlg(kx_app::models::CCallController::getInstance(), vymtest::meetingModel())
        {
        }
        void force(double s) { m_scale = s; onScreenChanged(); }
    } dlg;
    dlg.createBoard(true);
    dlg.isSendWhiteBoard(true);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.force(scale);
    // At 1.5 the window is 1920 by 1122 and the title bar 42 high.
    QCOMPARE(dlg.size(), QSize(int(1280 * scale), int(748 * scale)));
    QCOMPARE(dlg.titleBar()->height(), int(28 * scale));
    QTest::qWait(100);
    const QString suffix = scale > 1 ? "_1.5" : "_1";
    QVERIFY(!vymtest::saveScreenshot(&dlg, "whiteboard_window" + suffix).isEmpty());
    // The sender's tool bar, its pen picker and the top bar are windows of their own.
    dlg.toolBar()->show();
    dlg.onBtnSelectPenClicked();
    QVERIFY(dlg.colorPicker()->isVisible());
    QVERIFY(dlg.topBar() && dlg.topBar()->isVisible());
    QTest::qWait(50);
    QVERIFY(!vymtest::saveScreenshot(dlg.toolBar(), "whiteboard_window_toolbar" + suffix).isEmpty());
    QVERIFY(!vymtest::saveScreenshot(dlg.colorPicker(), "whiteboard_window_penpicker" + suffix).isEmpty());
    QVERIFY(!vymtest::saveScreenshot(dlg.topBar(), "whiteboard_window_topbar" + suffix).isEmpty());
    WhiteBoardDlg::setBoardFactory([](bool) { return g_board = new RecordingBoard; });
}

QTEST_MAIN(TestWbWindow)
#include "tst_wb_window.moc"
