// The feedback dialog and its packing: description and picture limits, the
// contact rule, pruning of old logs and dumps, the archive's name, flat entries
// and scrubbed secrets, file modes, the upload through the simulated engine to
// the development server over HTTPS (success, refused call, server refusal,
// save step), closing during an upload, screenshots.
#include <QtTest>

#include "../../engine/enginefixture.h"
#include "../../widgets/alerthelpers.h"
#include "custom_controls/waitingbutton.h"
#include "helpers/userconfigutils.h"
#include "views/login/logindlg.h"
#include "views/main/maindlgmanager.h"
#include "processcoordinator.h"
#include "views/update/feedbackdlg.h"
#include "views/update/feedbackimgbutton.h"
#include "views/update/feedbackpacker.h"
#include "updatefixture.h"

#include <JlCompress.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTranslator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace kx_app::views;
using kx_app::helpers::CUserConfigUtils;

namespace {
QString appFolder() { return vymtest::testRoot() + "/feedback-app"; }
// The development server the engine uploads to (HTTPS, its own authority).
updatetest::DevServer *g_server = nullptr;
QString cfg() { return CUserConfigUtils::getUserConfigPath(); }

// Creates missing parent folders and replaces an existing file. Without a time the file keeps the
// one the writing gave it, so tests that depend on age, such as pruning, must pass one.
void writeFile(const QString &path, const QByteArray &data, const QDateTime &time = QDateTime())
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(data);
    f.close();
    // The time is set in a second opening, after the data is closed, because a later write would
    // stamp the file anew. ReadWrite does not truncate, so the content stays.
    if (time.isValid()) {
        f.open(QIODevice::ReadWrite);
        f.setFileTime(time, QFileDevice::FileModificationTime);
        f.close();
    }
}

// Drawn on the first call only; later calls return the same path, so several pictures of one
// dialog may come from one source file. Tests that must tell pictures apart use colouredPicture().
QString pictureFile()
{
    const QString path = vymtest::testRoot() + "/pic.png";
    if (!QFile::exists(path)) {
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(QColor("#4381ff"));
        img.save(path);
    }
    return path;
}

// A plain picture of one colour, as a file of its own.
QString colouredPicture(const char *colour)
{
    // The '#' is dropped to keep it out of the file name: "#4381ff" would give pic-4381ff.png, and
    // "red" gives pic-red.png.
    const QString path = vymtest::testRoot() + "/pic-" + QString::fromLatin1(colour).remove('#') + ".png";
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(QColor(colour));
    img.save(path);
    return path;
}

// The colours of "IMG_0.jpg", "IMG_1.jpg", ... as far as they go (JPEG
// quality 50 moves a flat colour by a few steps at most).
QStringList pictureFileColours()
{
    // Stops at the first index without a readable picture, so a gap shortens the list: with IMG_0
    // and IMG_2 but no IMG_1 only one colour comes back. No pictures give an empty list.
    QStringList colours;
    for (int i = 0;; ++i) {
        const QImage img(cfg() + QString("/IMG_%1.jpg").arg(i));
        if (img.isNull())
            break;
        const QColor c = img.pixelColor(img.width() / 2, img.height() / 2);
        const QStringList names{"red", "green", "blue", "yellow"};
        // A colour near none of the names stays as its #rrggbb text, so a failed comparison prints
        // what was really there. Any two of the four names lie 255 apart in at least one channel,
        // so a tolerance below 40 can never match two of them.
        QString name = c.name();
        for (const QString &n : names) {
            const QColor want(n);
            if (qAbs(c.red() - want.red()) < 40 && qAbs(c.green() - want.green()) < 40
                && qAbs(c.blue() - want.blue()) < 40)
                name = n;
        }
        colours << name;
    }
    return colours;
}

// Answers every message box while it lives and keeps their texts.
class AllAlerts : public QObject
{
public:
    // A filter on the application object sees the events of the widgets, so boxes are caught
    // without the test knowing them beforehand. It must go again in the destructor, or later tests
    // would have their boxes answered too.
    AllAlerts() { qApp->installEventFilter(this); }
    ~AllAlerts() override { qApp->removeEventFilter(this); }
    QStringList texts;

protected:
    // The text is read when the box is shown, the answer given later: the zero timer fires once
    // control is back in an event loop, so the box is not closed in the middle of its own show.
    // The event is passed on, and the box behaves as usual until then.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *dlg = qobject_cast<AlertDlg *>(watched)) {
                texts << dlg->form()->m_alertContent->text();
                QPointer<AlertDlg> guard(dlg);
                // With the box as context the timer is dropped if the box is destroyed first; the
                // guard covers the same case inside the call.
                QTimer::singleShot(0, dlg, [guard] {
                    if (guard)
                        guard->done(0);
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Clears the configuration folder but the engine's and settings' own files.
void clearConfigFolder()
{
    // Dot files are not listed without QDir::Hidden, so they stay as well. Folders need
    // removeRecursively, since QFile::remove takes only files.
    QDir dir(cfg());
    for (const QFileInfo &i : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (i.fileName() == "Brindavel")
            continue;
        if (i.isDir())
            QDir(i.filePath()).removeRecursively();
        else
            QFile::remove(i.filePath());
    }
}
} // namespace

// Qt Test runs the slots in the order declared, and they share one engine and one development
// server. The engine's journal and the archives stored by the server therefore carry over from one
// function to the next, while init() empties the configuration folder each time.
class TestFeedback : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void descriptionLimit_data();
    void descriptionLimit();
    void contactRequired_data();
    void contactRequired();
    void pictures();
    void pictureFilesFollowThePictures();
    void pruning_data();
    void pruning();
    void dumpEntryName();
    void archive();
    void archiveTakesTheStateFolderLog();
    void scrubbing_data();
    void scrubbing();
    // Has to stay ahead of the other uploading functions: it expects exactly one upload in the
    // journal and exactly one archive on the server.
    void uploadSucceeds();
    void refusedUploadOffersSave();
    void serverRefusalOffersSave();
    void saveOntoExistingFails();
    void noServiceKeepsArchive();
    void closeDuringUpload();
    void screenshots_data();
    void screenshots();
    void chineseTexts();
};

// The order matters: app-config.ini is written before CUserConfigUtils is set up on its folder,
// the certificates are made before the server that loads them, and the server runs before the
// engine, whose configuration needs its port.
void TestFeedback::initTestCase()
{
    QDir().mkpath(appFolder());
    QFile app(appFolder() + "/app-config.ini");
    QVERIFY(app.open(QIODevice::WriteOnly | QIODevice::Truncate));
    app.write("[Config]\nFeedbackAddress=\n");
    app.close();
    CUserConfigUtils::initInstance(QFile::encodeName(appFolder() + "/TalveskVym").constData());
    vymtest::processCoordinator();
    CMainDlgManager::getLoginDlg()->setStartupDelayMs(-1);
    const QString ca = vymtest::testRoot() + "/feedback-ca";
    QVERIFY(updatetest::makeCertificates(ca));
    g_server = new updatetest::DevServer;
    QVERIFY(g_server->start({"--https-cert", ca + "/server.pem", "--https-key", ca + "/server.key", "--data-dir",
                             vymtest::testRoot() + "/feedback-server"}));
    // The port is known only once the server has started. The engine gets the ca.pem made above,
    // so that it can accept a server certificate from the test's own authority.
    QVERIFY(enginetest::startEngine(
        "feedback", QString("[server]\nlatency_ms = 10\nfeedback_url = https://127.0.0.1:%1/feedback/upload\n"
                            "feedback_ca = %2/ca.pem\n")
                        .arg(g_server->httpsPort)
                        .arg(ca)));
    // This folder is the base of later checks: the save dialog's proposed name must begin with it,
    // and an archive without a feedback service must end up in it.
    CUserConfigUtils::getInstance()->setScreenPicPathUtf8(vymtest::testRoot() + "/saved");
    QDir().mkpath(vymtest::testRoot() + "/saved");
}

// The engine is waited for and stopped before the server goes, so that no upload loses its other
// end.
void TestFeedback::cleanupTestCase()
{
    enginetest::waitIdle();
    enginetest::stopEngine();
    delete g_server;
    g_server = nullptr;
}

// Runs before each function and before each data row. The file providers are static, and tests
// install lambdas that refer to their own local variables; replacing them here keeps a later
// dialog from calling one whose function has returned.
void TestFeedback::init()
{
    clearConfigFolder();
    FeedBackDlg::setOpenFileProvider(nullptr);
    FeedBackDlg::setSaveFileProvider(nullptr);
}

void TestFeedback::descriptionLimit_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    const QString full(200, 'a');
    // Each row gives the text before, the cursor place, what is inserted there and the text that
    // must remain.
    QTest::newRow("201st character") << full << 200 << "b" << full;
    // The text is already full, so nothing of the paste may enter. The different letters on both
    // sides of the cursor would show it if the tail were cut off to make room instead.
    QTest::newRow("paste in the middle") << QString(100, 'a') + QString(100, 'c') << 100 << QString(30, 'p')
                                         << QString(100, 'a') + QString(100, 'c');
    // 190 characters leave room for 10, so only the first 10 of the 20 pasted ones enter at
    // position 95, and both halves stay: 95 + 10 + 95 = 200.
    QTest::newRow("paste partly fits") << QString(190, 'a') << 95 << QString(20, 'p')
                                       << QString(95, 'a') + QString(10, 'p') + QString(95, 'a');
}

void TestFeedback::descriptionLimit()
{
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    FeedBackDlg dlg;
    dlg.textEdit()->setPlainText(before);
    // textCursor() returns a copy, so the moved cursor takes effect only when it is handed back
    // with setTextCursor().
    QTextCursor c = dlg.textEdit()->textCursor();
    c.setPosition(cursor);
    dlg.textEdit()->setTextCursor(c);
    dlg.textEdit()->insertPlainText(typed);
    QCOMPARE(dlg.textEdit()->toPlainText(), expected);
    // The counter must show the length after the cut, not the length that was tried: 200/200 in
    // all three rows.
    QCOMPARE(dlg.textCounter()->text(), QString("%1/200").arg(expected.size()));
}

void TestFeedback::contactRequired_data()
{
    QTest::addColumn<QString>("contact");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("empty") << "" << false;
    // Blanks alone count as no contact.
    QTest::newRow("blanks") << "   " << false;
    QTest::newRow("mail") << "a@b.example" << true;
}

void TestFeedback::contactRequired()
{
    QFETCH(QString, contact);
    QFETCH(bool, enabled);
    FeedBackDlg dlg;
    // A new dialog starts with the button off. The description stays empty in all rows, so the
    // contact alone decides.
    QVERIFY(!dlg.uploadButton()->isEnabled());
    dlg.contactsEdit()->setText(contact);
    QCOMPARE(dlg.uploadButton()->isEnabled(), enabled);
}

void TestFeedback::pictures()
{
    FeedBackDlg dlg;
    dlg.show();
    QCOMPARE(dlg.imageCounter()->text(), QString("0/6"));
    int offered = 0;
    // Stands in for the file dialog and counts how often it would have opened.
    FeedBackDlg::setOpenFileProvider([&offered] {
        ++offered;
        return pictureFile();
    });
    // The clicks follow each other without a wait, so the limit of six has to hold while earlier
    // pictures may still be on their way from the picture thread.
    for (int i = 0; i < 7; ++i)
        dlg.imageButton()->click();
    QCOMPARE(offered, 6); // the seventh is refused before any file dialog
    // Read on the picture thread, added as they come.
    QTRY_COMPARE(dlg.images().size(), 6);
    QCOMPARE(dlg.pendingImageCount(), 0);
    QCOMPARE(dlg.imageCounter()->text(), QString("6/6"));
    QVERIFY(!dlg.imageButton()->isVisible());
    // Numbers start at 0, so IMG_5.jpg is the sixth picture.
    QVERIFY(QFile::exists(cfg() + "/IMG_5.jpg"));
    // The limit holds for addImageFile() itself too, not just for the button, which is hidden by
    // now.
    QVERIFY(!dlg.addImageFile(pictureFile()));
    // Removing the first picture three times leaves three, and the files are numbered anew as
    // IMG_0 to IMG_2; a remaining IMG_3.jpg would be a stale copy.
    for (int i = 0; i < 3; ++i)
        dlg.slotRemoveImgAction(0);
    QCOMPARE(dlg.imageCounter()->text(), QString("3/6"));
    QVERIFY(!QFile::exists(cfg() + "/IMG_3.jpg"));
    dlg.slotRemoveImgAction(1);
    QCOMPARE(dlg.imageCounter()->text(), QString("2/6"));
    // Two pictures fill tiles 0 and 1, so tile 2 must be hidden again, and with room to spare the
    // add button returns.
    QVERIFY(dlg.tiles().at(1)->isVisible());
    QVERIFY(!dlg.tiles().at(2)->isVisible());
    QVERIFY(dlg.imageButton()->isVisible());
    // The test never creates this file; a path that gives no picture is refused in the return
    // value.
    QVERIFY(!dlg.addImageFile(vymtest::testRoot() + "/not-a-picture.txt"));
    // The mask picks out the read rights of group and others, and the result must be empty: a
    // picture may show private things, so only its owner may read the copy.
    QCOMPARE(QFile::permissions(cfg() + "/IMG_0.jpg") & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    dlg.removeTempFiles();
    QVERIFY(!QFile::exists(cfg() + "/IMG_0.jpg"));
}

// Each picture file holds the picture of its place while pictures are added
// and removed, also after the files were taken away meanwhile.
void TestFeedback::pictureFilesFollowThePictures()
{
    FeedBackDlg dlg;
    dlg.show();
    // Added one after another without waiting for the picture thread, yet the order of the files
    // must be the order of adding.
    for (const char *colour : {"red", "green", "blue"})
        QVERIFY(dlg.addImageFile(colouredPicture(colour)));
    QTRY_COMPARE(dlg.images().size(), 3);
    QCOMPARE(pictureFileColours(), QStringList({"red", "green", "blue"}));
    // Green goes from the middle, so blue has to move from IMG_2.jpg to IMG_1.jpg.
    dlg.slotRemoveImgAction(1);
    QCOMPARE(pictureFileColours(), QStringList({"red", "blue"}));
    QVERIFY(dlg.addImageFile(colouredPicture("yellow")));
    // The reading ends later than addImageFile() returns, so the count (2 + 1 = 3) is awaited
    // before the files are looked at.
    QTRY_COMPARE(dlg.images().size(), 3);
    QCOMPARE(pictureFileColours(), QStringList({"red", "blue", "yellow"}));
    dlg.slotRemoveImgAction(0);
    QCOMPARE(pictureFileColours(), QStringList({"blue", "yellow"}));
    // Deletes the files only; the dialog keeps its two pictures in memory.
    dlg.removeTempFiles();
    QCOMPARE(pictureFileColours(), QStringList());
    QVERIFY(dlg.addImageFile(colouredPicture("green")));
    QTRY_COMPARE(dlg.images().size(), 3);
    // Adding green must write blue and yellow again as well. If only the new picture were written,
    // IMG_0.jpg and IMG_1.jpg would be missing and the list would come back empty.
    QCOMPARE(pictureFileColours(), QStringList({"blue", "yellow", "green"}));
    dlg.removeTempFiles();
}

void TestFeedback::pruning_data()
{
    QTest::addColumn<int>("folders");
    // Both rows expect the same two dumps to go; the second adds folders that are newer than every
    // dump.
    QTest::newRow("seven dumps") << 0;
    QTest::newRow("two newer folders") << 2;
}

void TestFeedback::pruning()
{
    QFETCH(int, folders);
    // The dumps are dated from yesterday, one minute apart, with crash0 the oldest. The folders
    // are made now and so are newer than all of them.
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    for (int i = 0; i < 7; ++i)
        writeFile(cfg() + QString("/crash%1.dmp").arg(i), "MDMP", base.addSecs(i * 60));
    for (int i = 0; i < folders; ++i)
        QDir().mkpath(cfg() + QString("/newer%1").arg(i));
    // These four top-level files must all go, whatever their age. The two written after them must
    // stay: one has a suffix that merely begins with dmp, the other lies in a sub-folder, which
    // pruning does not enter.
    writeFile(cfg() + "/TalveskVymApp.log", "x");
    writeFile(cfg() + "/talvesk-old.log", "x");
    writeFile(cfg() + "/appLog01-01-01-01-01.zip", "x");
    writeFile(cfg() + "/CEF.log", "x");
    writeFile(cfg() + "/keep.dmpx", "x");
    writeFile(cfg() + "/sub/TalveskVymApp.log", "x");
    // The two oldest of seven dumps go; newer sub-folders push none out.
    const int removed = 2;
    // Five dumps are kept. If the two folders counted among the five newest entries, four dumps
    // would go instead of two.
    CFeedbackPacker::removeRedundantFile(cfg());
    int left = 0;
    for (int i = 0; i < 7; ++i)
        left += QFile::exists(cfg() + QString("/crash%1.dmp").arg(i));
    QCOMPARE(7 - left, removed);
    QVERIFY(!QFile::exists(cfg() + "/crash0.dmp")); // the oldest go first
    for (const char *gone : {"/TalveskVymApp.log", "/talvesk-old.log", "/appLog01-01-01-01-01.zip", "/CEF.log"})
        QVERIFY2(!QFile::exists(cfg() + gone), gone);
    QVERIFY(QFile::exists(cfg() + "/keep.dmpx"));
    QVERIFY(QFile::exists(cfg() + "/sub/TalveskVymApp.log"));
    for (int i = 0; i < folders; ++i)
        QVERIFY(QDir(cfg() + QString("/newer%1").arg(i)).exists());
}

void TestFeedback::dumpEntryName()
{
    writeFile(cfg() + "/x.dmp", "MDMP");
    const QString name = CFeedbackPacker::dumpEntryName(cfg() + "/x.dmp");
    // The entry name is the whole file name, a time down to the second, and the suffix once more,
    // in the form x.dmp2001-02-03-04-05-06.dmp.
    QVERIFY(QRegularExpression("^x\\.dmp\\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2}\\.dmp$").match(name).hasMatch());
}

void TestFeedback::archive()
{
    // Shares its name with the log in the sub-folder, and a flat archive has one place for that
    // name. As pack() prunes first, the sub-folder's log must be the one that gets in.
    writeFile(cfg() + "/TalveskVymApp.log", "top log, pruned");
    writeFile(cfg() + "/logs/TalveskVymApp.log", "sub log token=abcdef123 done\n");
    writeFile(cfg() + "/logs/kxsdk_1.log", "engine\n");
    writeFile(cfg() + "/logs/mirel.txt", "not a log suffix\n");
    writeFile(cfg() + "/logs/other.log", "unrelated\n");
    writeFile(cfg() + "/a.dmp", "MDMP");
    writeFile(cfg() + "/noext", "skipped");
    // The picture is handed over in memory, with no IMG file in the folder, so pack() has to write
    // IMG_0.jpg itself.
    const QVector<QImage> images{QImage(pictureFile())};
    QString zip;
    QVERIFY(CFeedbackPacker::pack(cfg(), images, "12-31-23-59-58", &zip));
    // The stamp passed in goes into the archive's name unchanged.
    QCOMPARE(zip, cfg() + "/appLog12-31-23-59-58.zip");
    // The archive holds logs and settings, so group and others may neither read nor write it.
    QCOMPARE(QFile::permissions(zip) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    const QStringList entries = JlCompress::getFileList(zip);
    for (const QString &e : entries)
        QVERIFY2(!e.contains('/'), qPrintable(e)); // flat
    QVERIFY(entries.contains("TalveskVymApp.log"));
    QVERIFY(entries.contains("kxsdk_1.log"));
    // None of the files written above is config.ini, so pack() must bring it in by itself.
    QVERIFY(entries.contains("config.ini"));
    QVERIFY(entries.contains("IMG_0.jpg"));
    // Three ways to be left out: a text file in the log folder, a log whose name is not one of the
    // program's, and a file without a suffix.
    QVERIFY(!entries.contains("mirel.txt"));
    QVERIFY(!entries.contains("other.log"));
    QVERIFY(!entries.contains("noext"));
    QCOMPARE(entries.filter(QRegularExpression("^a\\.dmp.*\\.dmp$")).size(), 1);
    const QString out = vymtest::testRoot() + "/unzipped";
    // Clears what an earlier run unpacked, so that the log read below can only come from this
    // archive.
    QDir(out).removeRecursively();
    JlCompress::extractDir(zip, out);
    QFile log(out + "/TalveskVymApp.log");
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    QVERIFY(text.startsWith("sub log")); // the top one was pruned first
    QVERIFY(!text.contains("abcdef123"));
}

// The program's log written under XDG_STATE_HOME, outside the user folder,
// still reaches the archive (scrubbed); other files of that folder do not.
void TestFeedback::archiveTakesTheStateFolderLog()
{
    // The fourth argument of pack() names this second log folder. The configuration folder was
    // emptied by init(), so both app.log entries can come only from here.
    const QString state = vymtest::testRoot() + "/state/TalveskVym";
    QDir(state).removeRecursively();
    writeFile(state + "/app.log", "program log token=abcdef123 done\n");
    // A rotated log ends in a number instead of .log and must be taken all the same.
    writeFile(state + "/app.log.1", "older program log\n");
    writeFile(state + "/notes.txt", "not ours\n");
    QString zip;
    QVERIFY(CFeedbackPacker::pack(cfg(), {}, "12-31-23-59-57", &zip, state));
    const QStringList entries = JlCompress::getFileList(zip);
    QVERIFY2(entries.contains("app.log"), qPrintable(entries.join(',')));
    QVERIFY(entries.contains("app.log.1"));
    QVERIFY(!entries.contains("notes.txt"));
    const QString out = vymtest::testRoot() + "/unzipped-state";
    QDir(out).removeRecursively();
    JlCompress::extractDir(zip, out);
    QFile log(out + "/app.log");
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    QVERIFY(text.startsWith("program log"));
    QVERIFY(!text.contains("abcdef123"));
    // A folder that does not exist changes nothing.
    QVERIFY(CFeedbackPacker::pack(cfg(), {}, "12-31-23-59-56", &zip, state + "/missing"));
}

void TestFeedback::scrubbing_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("config");
    QTest::addColumn<QString>("expected");
    // In settings (config true) a line with a secret key is dropped whole, leaving an empty
    // string. In logs (config false) only the value turns into ***, so the rest of the line still
    // helps in finding a fault.
    QTest::newRow("config password key") << "EnterprisePassword=secret" << true << "";
    QTest::newRow("config token key") << "AccessToken=abc" << true << "";
    QTest::newRow("config other key") << "ServerPort=443" << true << "ServerPort=443";
    // The value ends at the '&', so the next parameter survives.
    QTest::newRow("log query token") << "GET /x?token=abc123&u=1" << false << "GET /x?token=***&u=1";
    // The closing quote and brace must survive, so that the line is still JSON.
    QTest::newRow("log json token") << "{\"token\":\"abc\"}" << false << "{\"token\":\"***\"}";
    QTest::newRow("log password") << "password: hunter2" << false << "password: ***";
    QTest::newRow("log plain") << "joined 8001" << false << "joined 8001";
}

void TestFeedback::scrubbing()
{
    QFETCH(QString, line);
    QFETCH(bool, config);
    QFETCH(QString, expected);
    QCOMPARE(CFeedbackPacker::scrubLine(line, config), expected);
}

void TestFeedback::uploadSucceeds()
{
    // Created on the heap because the dialog deletes itself once the upload is over; the QPointer
    // turns null then, which is the sign the test waits for.
    auto *dlg = new FeedBackDlg;
    QPointer<FeedBackDlg> guard(dlg);
    dlg->show();
    dlg->textEdit()->setPlainText("The picture freezes.");
    dlg->contactsEdit()->setText("user@vymora.example");
    QStringList shown;
    AlertWatcher watcher([&shown](AlertDlg *a) {
        shown << a->form()->m_alertContent->text();
        a->done(0);
    });
    dlg->uploadButton()->click();
    // Checked right after the click, before any waiting: the fields are locked while the archive
    // is packed and sent, but cancelling stays possible.
    QVERIFY(!dlg->textEdit()->isEnabled());
    QVERIFY(!dlg->contactsEdit()->isEnabled());
    QVERIFY(dlg->cancelButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!guard, 10000);
    QCOMPARE(shown, QStringList{"Uploaded successfully"});
    // After a success neither the packing copies nor the archive itself may stay in the
    // configuration folder.
    QVERIFY(!QDir(cfg() + "/temp").exists());
    QCOMPARE(enginetest::journalOf("uploadFeedbackfile").size(), 1);
    QVERIFY(QDir(cfg()).entryList({"appLog*.zip"}).isEmpty());
    // The server got the archive over HTTPS with the dialog's texts.
    const QByteArray list = g_server->cmd("http feedback list");
    QVERIFY2(list.startsWith("ok ["), list.constData());
    // The reply is "ok " followed by a JSON array, so the first three characters are skipped.
    const QJsonArray stored = QJsonDocument::fromJson(list.mid(3)).array();
    QCOMPARE(stored.size(), 1);
    const QJsonObject entry = stored.first().toObject();
    QCOMPARE(entry.value("contact").toString(), QString("user@vymora.example"));
    QCOMPARE(entry.value("description").toString(), QString("The picture freezes."));
    QCOMPARE(entry.value("scheme").toString(), QString("https"));
    const QJsonArray files = entry.value("files").toArray();
    QCOMPARE(files.size(), 1);
    const QString name = files.first().toObject().value("name").toString();
    QVERIFY2(QRegularExpression("^appLog\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2}\\.zip$").match(name).hasMatch(),
             qPrintable(name));
    // The server reports the folder it stored the archive in, and as it runs on this machine the
    // file can be opened directly.
    const QString stored0 = entry.value("folder").toString() + "/" + name;
    QVERIFY(JlCompress::getFileList(stored0).contains("config.ini"));
}

void TestFeedback::serverRefusalOffersSave()
{
    // Here the engine takes the call and the refusal comes from the server, unlike
    // refusedUploadOffersSave(), where the call itself fails.
    QCOMPARE(g_server->cmd("http feedback status 503"), QByteArray("ok"));
    auto *dlg = new FeedBackDlg;
    QPointer<FeedBackDlg> guard(dlg);
    dlg->show();
    dlg->contactsEdit()->setText("user@vymora.example");
    const QString target = vymtest::testRoot() + "/saved/refused.zip";
    // An existing target makes the save fail, as saveOntoExistingFails() shows, so a file from an
    // earlier run has to go.
    QFile::remove(target);
    FeedBackDlg::setSaveFileProvider([&](const QString &) { return target; });
    AllAlerts alerts;
    dlg->uploadButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!guard, 15000);
    // Set back before the texts are compared, because a failed QCOMPARE leaves the function at
    // once and closeDuringUpload() uploads to the same server later.
    QCOMPARE(g_server->cmd("http feedback status 200"), QByteArray("ok"));
    QCOMPARE(alerts.texts, (QStringList{"Uploaded failed", "Save successfully"}));
    QVERIFY(QFile::exists(target));
}

void TestFeedback::refusedUploadOffersSave()
{
    auto *dlg = new FeedBackDlg;
    QPointer<FeedBackDlg> guard(dlg);
    dlg->show();
    dlg->contactsEdit()->setText("user@vymora.example");
    const QString target = vymtest::testRoot() + "/saved/chosen.zip";
    QFile::remove(target);
    QString proposed;
    FeedBackDlg::setSaveFileProvider([&](const QString &p) {
        proposed = p;
        return target;
    });
    AllAlerts alerts;
    // The forced result stays until it is cleared, so it is cleared below before the comparisons,
    // which may leave the function early.
    kxsim_force_result("uploadFeedbackfile", 17);
    dlg->uploadButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!guard, 10000);
    kxsim_clear_forced_results();
    QCOMPARE(alerts.texts, (QStringList{"Uploaded failed", "Save successfully"}));
    // The proposal is the configured picture folder with the archive's own name.
    QVERIFY(proposed.startsWith(vymtest::testRoot() + "/saved/appLog"));
    QVERIFY(QFile::exists(target));
    QVERIFY(JlCompress::getFileList(target).contains("config.ini"));
}

void TestFeedback::saveOntoExistingFails()
{
    auto *dlg = new FeedBackDlg;
    QPointer<FeedBackDlg> guard(dlg);
    dlg->show();
    dlg->contactsEdit()->setText("user@vymora.example");
    const QString target = vymtest::testRoot() + "/saved/existing.zip";
    // The content doubles as the proof: it must read the same after the failed save.
    writeFile(target, "keep me");
    FeedBackDlg::setSaveFileProvider([&](const QString &) { return target; });
    AllAlerts alerts;
    kxsim_force_result("uploadFeedbackfile", 17);
    dlg->uploadButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!guard, 10000);
    kxsim_clear_forced_results();
    QCOMPARE(alerts.texts, (QStringList{"Uploaded failed", "Save failed"}));
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("keep me"));
}

// An engine that knows no feedback service sends nothing: the user is told
// where the archive was kept, never that it was uploaded, and none of the
// packing copies (logs, settings) stays behind.
void TestFeedback::noServiceKeepsArchive()
{
    // The address of the feedback service is part of the engine's start configuration, so the
    // engine is restarted without one.
    enginetest::waitIdle();
    enginetest::stopEngine();
    QVERIFY(enginetest::startEngine("feedback-none", "[server]\nlatency_ms = 10\n"));
    auto *dlg = new FeedBackDlg;
    QPointer<FeedBackDlg> guard(dlg);
    dlg->show();
    dlg->contactsEdit()->setText("user@vymora.example");
    bool dialogOpened = false;
    // No save dialog is expected here; the provider only records that it was asked and would
    // choose nothing.
    FeedBackDlg::setSaveFileProvider([&](const QString &) {
        dialogOpened = true;
        return QString();
    });
    AllAlerts alerts;
    QString archive;
    // The archive's name carries the time of packing, so the test learns it from the signal
    // instead of working it out.
    connect(dlg, &FeedBackDlg::sigPacked, this, [&archive](const QString &path) { archive = path; });
    dlg->uploadButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!guard, 10000);
    enginetest::waitIdle();
    enginetest::stopEngine();
    // The engine with the feedback service is back before the checks, so that a failing one does
    // not leave the next function without it.
    QVERIFY(enginetest::startEngine(
        "feedback", QString("[server]\nlatency_ms = 10\nfeedback_url = https://127.0.0.1:%1/feedback/upload\n"
                            "feedback_ca = %2/ca.pem\n")
                        .arg(g_server->httpsPort)
                        .arg(vymtest::testRoot() + "/feedback-ca")));

    QVERIFY(!dialogOpened);
    const QString kept = vymtest::testRoot() + "/saved/" + QFileInfo(archive).fileName();
    QCOMPARE(alerts.texts, QStringList{"Saved to " + QDir::toNativeSeparators(kept)});
    QVERIFY(!alerts.texts.join(' ').contains("Uploaded"));
    QVERIFY(JlCompress::getFileList(kept).contains("config.ini"));
    QVERIFY(!QDir(cfg() + "/temp").exists());
    QVERIFY(QDir(cfg()).entryList({"appLog*.zip", "IMG_*.jpg"}).isEmpty());
    // The archive lies in the shared folder for saved files, which init() does not empty.
    QFile::remove(kept);
}

void TestFeedback::closeDuringUpload()
{
    // Large enough that packing takes a moment.
    writeFile(cfg() + "/logs/TalveskVymApp.log", QByteArray(8 * 1024 * 1024, 'x'));
    // Earlier tests' uploads stay in the journal.
    const int uploadsBefore = enginetest::journalOf("uploadFeedbackfile").size();
    auto *dlg = new FeedBackDlg;
    QPointer<FeedBackDlg> guard(dlg);
    dlg->show();
    dlg->contactsEdit()->setText("user@vymora.example");
    // Cancel follows with no return to the event loop by the test, so the dialog closes while the
    // large log is still being packed.
    dlg->uploadButton()->click();
    dlg->cancelButton()->click();
    QTRY_VERIFY(!guard);
    // The worker finishes on its copies and nothing touches the closed dialog.
    QTRY_VERIFY_WITH_TIMEOUT(enginetest::journalOf("uploadFeedbackfile").size() > uploadsBefore, 10000);
    enginetest::waitIdle();
    // Leaves time for a late result to arrive; if it reached the deleted dialog, it would show
    // here.
    QTest::qWait(200);
    // The packing copies went with the packing, though nobody stayed for the result.
    QVERIFY(!QDir(cfg() + "/temp").exists());
}

void TestFeedback::screenshots_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
}

void TestFeedback::screenshots()
{
    QFETCH(double, scale);
    auto *dlg = new FeedBackDlg;
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    dlg->applyScale(scale);
    dlg->textEdit()->setPlainText("The far side's video freezes every few minutes.");
    dlg->contactsEdit()->setText("user@vymora.example");
    dlg->addImageFile(pictureFile());
    dlg->addImageFile(pictureFile());
    // The pictures are read on another thread; without this wait the screenshot could miss them.
    QTRY_COMPARE(dlg->images().size(), 2);
    QTest::qWait(50);
    QVERIFY(!vymtest::saveScreenshot(dlg, QString("feedback_dialog_%1").arg(scale > 1 ? "1.5" : "1")).isEmpty());
    dlg->removeTempFiles();
    dlg->close();
}

// The contact label and both file filters have their Chinese texts; the
// dialog is photographed in Chinese.
void TestFeedback::chineseTexts()
{
    // Installed before the dialog is built, so that its texts are looked up in Chinese from the
    // start. If a check leaves the function early, the translator's destructor removes it from the
    // application.
    QTranslator zh;
    QVERIFY(zh.load(QCoreApplication::applicationDirPath() + "/translations/lang_zh-CN.qm"));
    QCoreApplication::installTranslator(&zh);
    auto *dlg = new FeedBackDlg;
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    QCOMPARE(dlg->findChild<QLabel *>("m_pTitle")->text(), QStringLiteral("意见反馈"));
    auto *contact = dlg->findChild<QLabel *>("label_3");
    QVERIFY(contact);
    QCOMPARE(contact->text(), QStringLiteral("<html><head/><body><p>联系方式(必填<span style=\"color:red;\">*</span>)</p></body></html>"));
    // The filters appear only in file dialogs, which this test does not open, so they are looked
    // up directly. Context and source text must match the program's exactly, or translate()
    // returns the English text and the comparison fails.
    QCOMPARE(QCoreApplication::translate("kx_app::views::FeedBackDlg", "Image Files(*.jpg *.png *.bmp *.pgm *.pbm);;All(*.*)"),
             QStringLiteral("图片文件(*.jpg *.png *.bmp *.pgm *.pbm);;所有文件(*.*)"));
    QCOMPARE(QCoreApplication::translate("kx_app::views::FeedBackDlg", "(*.zip)"), QStringLiteral("ZIP 压缩包(*.zip)"));
    dlg->contactsEdit()->setText("user@vymora.example");
    dlg->applyScale(1.0);
    QTest::qWait(50);
    QVERIFY(!vymtest::saveScreenshot(dlg, "feedback_dialog_zh-CN_1").isEmpty());
    dlg->applyScale(1.5);
    QTest::qWait(50);
    QVERIFY(!vymtest::saveScreenshot(dlg, "feedback_dialog_zh-CN_1.5").isEmpty());
    dlg->close();
    QCoreApplication::removeTranslator(&zh);
}

QTEST_MAIN(TestFeedback)
#include "tst_feedback.moc"
