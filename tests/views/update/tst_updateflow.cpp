// The software update against the development server's update service: the
// update information request (whole, in two pieces, 302, truncated, 404,
// plain http refused), the package download (size, digest, private folder,
// cancel), the installer hand-over, and the update thread's road through the
// prompt window with screenshots at scale 1 and 1.5.
#include <QDirIterator>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <sys/time.h>
#include <QtTest>

#include "../../widgets/alerthelpers.h"
#include "helpers/userconfigutils.h"
#include "platform/installerlauncher.h"
#include "testsupport.h"
#include "updatefixture.h"
#include "views/update/downloadmanager.h"
#include "views/update/downloadthread.h"
#include "views/update/updategetjson.h"
#include "views/settings/pages/aboutsettingspage.h"
#include "views/update/updatemessagewidget.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>

#include <unistd.h>

using namespace kx_app::views;
using kx_app::helpers::CUserConfigUtils;

namespace {
// Folder for the test's own configuration. initTestCase writes app-config.ini here and then hands
// CUserConfigUtils a program path in the same folder.
QString appFolder() { return vymtest::testRoot() + "/update-app"; }

// findChild gives null for an unknown name and the callers use the result at once, so these names
// must match the object names set in the widget.
QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(QLatin1String(name)); }

// Checks the exact set: each of the four buttons must be visible if it is named and hidden if it
// is not. With {m_pBtnCancel, m_pBtnDown}, a visible m_pBtnYes gives true against false and the
// answer is false. isVisibleTo(w) judges the button relative to the window, so the window itself
// need not be on screen.
bool visibleButtons(CUpdateMessageWidget *w, const QStringList &names)
{
    for (const char *n : {"m_pBtnNo", "m_pBtnYes", "m_pBtnCancel", "m_pBtnDown"})
        if (button(w, n)->isVisibleTo(w) != names.contains(QLatin1String(n)))
            return false;
    return true;
}
} // namespace

// One server and the two singletons CUpdateGetJson and CDownloadThread serve all tests here. Qt
// Test runs the slots in the order of their declaration and calls init() before each test and each
// data row, which puts the server's settings back. The singletons are not reset there, so a test
// that starts the thread must leave it stopped and its prompt closed; noNewVersion, for one,
// relies on finding no prompt.
class TestUpdateFlow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void request_data();
    void request();
    void plainHttpRefused();
    void malformedDigestRefused();
    void download_data();
    void download();
    void cancelDownload();
    void oldPackageFoldersRemoved();
    void launcher();
    void promptScreenshots_data();
    void promptScreenshots();
    void noNewVersion();
    void roadToDownloadedAndNo();
    void checksumMismatchOffersAgain();
    void installerFailure();
    void chineseTexts();

private:
    CUpdateMessageWidget *waitForPrompt();
    // Started once in initTestCase. Tests steer it with update("setting value"), which answers
    // "ok" when the setting was taken.
    updatetest::DevServer m_server;
};

// The order matters: the server must run before its address can be written into the configuration,
// and the file must be complete before initInstance is called.
void TestUpdateFlow::initTestCase()
{
    QVERIFY(m_server.start());
    QDir().mkpath(appFolder());
    QFile app(appFolder() + "/app-config.ini");
    QVERIFY(app.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // SoftwareUpdateInstaller names a program that does not exist on purpose: installerFailure
    // needs the launch to fail, and no test can start a real installer through this setting.
    app.write(QString("[Config]\nSoftwareUpdateAddress=%1/update\nSoftwareUpdateFlag=flag\n"
                      "SoftwareUpdateBundleId=bundle\nSoftwareUpdateAppInfo=app\nSoftwareUpdateAllowHttp=true\n"
                      "SoftwareUpdateInstaller=/nonexistent/vym-installer\n")
                  .arg(m_server.base())
                  .toUtf8());
    // Closing writes the buffered text to disk, so that the configuration can be read from here
    // on.
    app.close();
    CUserConfigUtils::initInstance(QFile::encodeName(appFolder() + "/TalveskVym").constData());
    // The request tests call sendRequest on this object directly, and the test server speaks plain
    // http.
    CUpdateGetJson::instance()->setAllowPlainHttp(true);
}

// The thread is ended first, then a prompt left over from a failed test is closed, and the server
// goes last, so that no request is still under way when it stops.
void TestUpdateFlow::cleanupTestCase()
{
    CDownloadThread::instance()->Tquit();
    if (auto *w = CDownloadThread::instance()->messageWidget())
        w->close();
    m_server.stop();
}

void TestUpdateFlow::init()
{
    for (const char *s : {"version 1.7.0.72", "size 262144", "sha good", "infoform whole", "pkgform whole",
                          "name vymora-1.7.0.72.deb"})
        QCOMPARE(m_server.update(s), QByteArray("ok"));
}

// A redirect counts as a failure just as a 404 does: the request must not follow it. A reply in
// two pieces has to be put together before it is parsed.
void TestUpdateFlow::request_data()
{
    QTest::addColumn<QByteArray>("form");
    QTest::addColumn<bool>("ok");
    QTest::newRow("whole") << QByteArray("whole") << true;
    QTest::newRow("two pieces") << QByteArray("twopieces") << true;
    QTest::newRow("302") << QByteArray("redirect") << false;
    QTest::newRow("truncated") << QByteArray("truncated") << false;
    QTest::newRow("404") << QByteArray("404") << false;
}

void TestUpdateFlow::request()
{
    QFETCH(QByteArray, form);
    QFETCH(bool, ok);
    QCOMPARE(m_server.update("infoform " + form), QByteArray("ok"));
    CUpdateGetJson *json = CUpdateGetJson::instance();
    QCOMPARE(json->sendRequest(m_server.infoUrl()), ok);
    if (ok) {
        QCOMPARE(json->version(), QString("1.7.0.72"));
        QCOMPARE(json->platform(), QString("linux"));
        QVERIFY(json->downloadUrl().endsWith("/update-pkg/vymora-1.7.0.72.deb"));
        // A SHA-256 digest has 32 bytes, so 64 hexadecimal digits.
        QCOMPARE(json->sha256().size(), 64);
    } else {
        QVERIFY(!json->lastError().isEmpty());
    }
}

// The address is the one that works in request(); only the permission for plain http differs, so
// the refusal can have no other cause.
void TestUpdateFlow::plainHttpRefused()
{
    CUpdateGetJson *json = CUpdateGetJson::instance();
    json->setAllowPlainHttp(false);
    QElapsedTimer t;
    t.start();
    QVERIFY(!json->sendRequest(m_server.infoUrl()));
    QVERIFY(json->lastError().contains("https"));
    // A refusal in under a second shows that the address was judged beforehand, not that a
    // connection ran into its time limit.
    QVERIFY(t.elapsed() < 1000);
    // The object is shared, and the later tests need plain http again.
    json->setAllowPlainHttp(true);
}

void TestUpdateFlow::malformedDigestRefused()
{
    // A 63-digit digest, null or a number is damaged information: no update
    // is offered, rather than a package handed to the installer unchecked.
    for (const QByteArray form : {QByteArray("short"), QByteArray("null"), QByteArray("number")}) {
        QCOMPARE(m_server.update("sha " + form), QByteArray("ok"));
        CUpdateGetJson *json = CUpdateGetJson::instance();
        QVERIFY2(!json->sendRequest(m_server.infoUrl()), form.constData());
        // Both words are asked for, so that a network error, which would also make sendRequest
        // fail, cannot pass for a refused digest.
        QVERIFY2(json->lastError().contains("damaged"), qPrintable(json->lastError()));
        QVERIFY(json->lastError().contains("SHA256"));
    }
}

namespace {
// Files and folder made to look untouched for two hours.
void ageTree(const QString &folder)
{
    // 7200 seconds are two hours, well past the one hour after which a folder counts as abandoned.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-7200);
    // Hidden files are included because a single fresh file could make the folder look in use.
    // Subfolders are not entered.
    QDirIterator it(folder, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        QFile f(it.next());
        // setFileTime needs an open file, and ReadWrite opens it without emptying it.
        if (f.open(QIODevice::ReadWrite))
            f.setFileTime(old, QFileDevice::FileModificationTime);
    }
    // QFile cannot open a folder, so its time is set through utimes; the first entry is the access
    // time, the second the modification time. This must come after the files are made, since
    // adding a file renews the folder's modification time.
    const struct timeval times[2] = {{old.toSecsSinceEpoch(), 0}, {old.toSecsSinceEpoch(), 0}};
    ::utimes(QFile::encodeName(folder).constData(), times);
}

// mkpath also succeeds on a folder that exists, so this can put a package into the folder of a
// living download manager too. The 4096 bytes stand for a download that broke off.
QString makeFolder(const QString &parent, const QString &name, bool partialPackage)
{
    const QString folder = parent + "/" + name;
    QDir().mkpath(folder);
    if (partialPackage) {
        QFile f(folder + "/vymora-1.7.0.72.deb");
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(4096, 'p'));
    }
    return folder;
}
} // namespace

// A download killed with the program leaves its package folder; the next
// start an hour later removes it, and so one of a package installed long
// ago. A folder a living program holds, a recent one and other folders stay.
void TestUpdateFlow::oldPackageFoldersRemoved()
{
    // A parent folder of its own keeps other programs' folders out, so the number of removed
    // folders can be checked exactly.
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // A program that held its folder and was killed: its lock names a
    // process that is gone.
    QProcess gone;
    gone.start("true", QStringList());
    QVERIFY(gone.waitForStarted());
    // The process number must be read before waitForFinished, as QProcess gives 0 once the process
    // has ended. Waiting then makes sure that the number belongs to no running process.
    const qint64 deadPid = gone.processId();
    QVERIFY(gone.waitForFinished());
    const QString killed = makeFolder(temp.path(), "vym-update-killed", true);
    {
        QFile lock(killed + "/" + CDownloadManager::lockFileName());
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // This is QLockFile's own format: process number, program name and host name, one to a
        // line. The host must be this machine, because QLockFile can only tell whether a process
        // is alive on its own host.
        lock.write(QByteArray::number(deadPid) + "\nTalveskVym\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    // This folder has no lock file at all; its age alone must be enough for removal.
    const QString installed = makeFolder(temp.path(), "vym-update-installed", true);
    const QString held = makeFolder(temp.path(), "vym-update-held", true);
    QLockFile holder(held + "/" + CDownloadManager::lockFileName());
    // tryLock(0) does not wait. The lock belongs to this test process, which is alive, and lasts
    // until holder is destroyed.
    QVERIFY(holder.tryLock(0));
    const QString recent = makeFolder(temp.path(), "vym-update-recent", true);
    const QString other = makeFolder(temp.path(), "not-an-update", true);
    // The held folder is aged together with its lock file, so only the living owner can save it.
    // The recent one is left out, so only its age can. The last one is old and unlocked, so only
    // its name can.
    for (const QString &f : {killed, installed, held, other})
        ageTree(f);

    // Two of the five folders go: the killed and the installed one.
    QCOMPARE(CDownloadManager::removeStaleFolders(temp.path()), 2);
    QVERIFY(!QFileInfo::exists(killed));
    QVERIFY(!QFileInfo::exists(installed));
    // Asking for the package rather than the folder also catches a removal that emptied a folder
    // but left it standing.
    QVERIFY(QFileInfo::exists(held + "/vymora-1.7.0.72.deb"));
    QVERIFY(QFileInfo::exists(recent + "/vymora-1.7.0.72.deb"));
    QVERIFY(QFileInfo::exists(other + "/vymora-1.7.0.72.deb"));

    // A download manager holds its own folder for as long as it lives.
    QString folder;
    {
        CDownloadManager manager;
        folder = manager.folder();
        QVERIFY(QFileInfo::exists(folder + "/" + CDownloadManager::lockFileName()));
        // Splits the manager's folder into parent and name, so that makeFolder adds a package to
        // that very folder.
        makeFolder(QFileInfo(folder).path(), QFileInfo(folder).fileName(), true);
        ageTree(folder);
        // The count is not checked here: the parent is the system's temporary folder, which may
        // hold other old folders.
        CDownloadManager::removeStaleFolders(QFileInfo(folder).path());
        QVERIFY(QFileInfo::exists(folder + "/vymora-1.7.0.72.deb"));
    }
    // The manager is destroyed by now and holds no lock any more, so the same folder, aged again,
    // has to go.
    ageTree(folder);
    CDownloadManager::removeStaleFolders(QFileInfo(folder).path());
    QVERIFY(!QFileInfo::exists(folder));
}

// A missing digest is accepted, whereas malformedDigestRefused shows that a damaged one is not.
// The last three rows send no digest, so that their failure can only come from the transfer
// itself.
void TestUpdateFlow::download_data()
{
    QTest::addColumn<QByteArray>("sha");
    QTest::addColumn<QByteArray>("pkgform");
    QTest::addColumn<bool>("ok");
    QTest::newRow("digest matches") << QByteArray("good") << QByteArray("whole") << true;
    QTest::newRow("no digest") << QByteArray("none") << QByteArray("whole") << true;
    QTest::newRow("digest mismatch") << QByteArray("bad") << QByteArray("whole") << false;
    QTest::newRow("truncated") << QByteArray("none") << QByteArray("truncated") << false;
    QTest::newRow("302") << QByteArray("none") << QByteArray("redirect") << false;
    QTest::newRow("404") << QByteArray("none") << QByteArray("404") << false;
}

void TestUpdateFlow::download()
{
    QFETCH(QByteArray, sha);
    QFETCH(QByteArray, pkgform);
    QFETCH(bool, ok);
    QCOMPARE(m_server.update("sha " + sha), QByteArray("ok"));
    QCOMPARE(m_server.update("pkgform " + pkgform), QByteArray("ok"));
    CUpdateGetJson *json = CUpdateGetJson::instance();
    // Asked after the settings are made, because this reply carries both the digest and the
    // package address used below.
    QVERIFY(json->sendRequest(m_server.infoUrl()));

    CDownloadManager manager;
    manager.setAllowPlainHttp(true);
    manager.setExpectedSha256(json->sha256());
    // The spies must be connected before append starts the download, or they could miss its first
    // signals.
    QSignalSpy finished(&manager, &CDownloadManager::signal_finished);
    QSignalSpy progress(&manager, &CDownloadManager::signal_downloadProgress);
    manager.append(QUrl(json->downloadUrl()));
    QVERIFY(finished.wait(10000));
    // One download reports its end once, also when it fails.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), ok);
    const QFileInfo file(manager.savePath());
    QCOMPARE(file.fileName(), QString("vymora-1.7.0.72.deb"));
    QVERIFY(file.absolutePath().startsWith(QDir::tempPath() + "/vym-update-"));
    // Masking with the group's and others' read bits must leave nothing: other users of the
    // machine may not look into the folder. The package file is held to the same rule below.
    QCOMPARE(QFileInfo(file.absolutePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    if (ok) {
        QCOMPARE(file.size(), qint64(262144));
        QCOMPARE(QFile::permissions(file.filePath()) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QVERIFY(!progress.isEmpty());
        // The last report must reach the full size, 262144 bytes, so that the bar does not stop
        // short of its end.
        QCOMPARE(progress.last().at(0).toLongLong(), qint64(262144));
    } else {
        QVERIFY2(!file.exists(), "a failed download leaves no package behind");
    }
    QDir(file.absolutePath()).removeRecursively();
}

void TestUpdateFlow::cancelDownload()
{
    // 400 MB take long enough that the download is still running when the first progress report
    // arrives.
    QCOMPARE(m_server.update("size 400000000"), QByteArray("ok"));
    // Without a digest: the server would hash the 400 MB package before it
    // answers, which on a busy machine takes longer than the information's
    // time limit.
    QCOMPARE(m_server.update("sha none"), QByteArray("ok"));
    QVERIFY(CUpdateGetJson::instance()->sendRequest(m_server.infoUrl()));
    CDownloadManager manager;
    manager.setAllowPlainHttp(true);
    QSignalSpy finished(&manager, &CDownloadManager::signal_finished);
    QSignalSpy progress(&manager, &CDownloadManager::signal_downloadProgress);
    manager.append(QUrl(CUpdateGetJson::instance()->downloadUrl()));
    // A progress report proves that data is flowing, so the abort hits a transfer in progress and
    // not one that has yet to start.
    QVERIFY(progress.wait(10000));
    manager.abortCurrent();
    // The abort may report the end at once, inside the call. wait() only counts signals that come
    // after it begins, so the count is looked at first.
    QVERIFY(finished.count() == 1 || finished.wait(5000));
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QVERIFY(!QFile::exists(manager.savePath()));
    QDir(manager.folder()).removeRecursively();
}

void TestUpdateFlow::launcher()
{
    const QString dir = vymtest::testRoot() + "/fake-installer";
    QDir().mkpath(dir);
    const QString script = dir + "/installer.sh";
    const QString record = dir + "/called.txt";
    QFile::remove(record);
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The script writes each argument on a line of its own, so a package name split in two would
    // show as two lines. QString::arg replaces only %1; the %s is left for printf.
    f.write(QString("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(record).toUtf8());
    f.close();
    // The script needs the execute right, and it is closed first because Linux refuses to run a
    // file that is still open for writing.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A shell would split this name at the blank and the semicolon and run "touch x".
    const QString package = dir + "/pkg with blank; $(touch x).deb";
    QFile p(package);
    QVERIFY(p.open(QIODevice::WriteOnly));
    p.close();

    QString error;
    QVERIFY2(vym::platform::CInstallerLauncher::launch(script, package, &error), qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 5000);
    // The shell creates the record empty before printf fills it, so existence alone would let the
    // test read too early.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(record).size() > 0, 5000);
    QFile r(record);
    QVERIFY(r.open(QIODevice::ReadOnly));
    // One argument, passed as it stands: no shell ever read it.
    QCOMPARE(QString::fromUtf8(r.readAll()).trimmed(), package);
    // The file that "touch x" would have made in the working folder.
    QVERIFY(!QFile::exists(QDir::currentPath() + "/x"));
    QVERIFY(!vym::platform::CInstallerLauncher::launch("/nonexistent/installer", package, &error));
    // Here the installer exists and the package does not: launch must report that as well.
    QVERIFY(!vym::platform::CInstallerLauncher::launch(script, dir + "/missing.deb", &error));
}

void TestUpdateFlow::promptScreenshots_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
}

// Takes the window through found, downloading, downloaded and failed by calling it directly, with
// no thread and no server. The order counts, since each step starts from the state the one before
// left.
void TestUpdateFlow::promptScreenshots()
{
    QFETCH(double, scale);
    const QString suffix = scale > 1 ? "_1.5" : "_1";
    auto *w = new CUpdateMessageWidget;
    w->showNewVersion(CUpdateMessageWidget::tr("The latest software is found (%1)").arg("1.7.0.72"));
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->applyScale(scale);
    QTest::qWait(50);
    // The window measures 372 x 162 at scale 1, which gives 558 x 243 at 1.5.
    QCOMPARE(w->size(), QSize(int(372 * scale), int(162 * scale)));
    QVERIFY(visibleButtons(w, {"m_pBtnCancel", "m_pBtnDown"}));
    QVERIFY(!vymtest::saveScreenshot(w, "update_found" + suffix).isEmpty());

    QSignalSpy download(w, &CUpdateMessageWidget::signal_DownLoad);
    button(w, "m_pBtnDown")->click();
    QCOMPARE(download.count(), 1);
    QCOMPARE(w->downStatus()->text(), QString("Downloading the latest software"));
    QCOMPARE(w->downValue()->text(), QString("0.0/0.0"));
    QVERIFY(visibleButtons(w, {"m_pBtnCancel"}));
    // 3 MiB of 8 MiB after 1000 ms make 3.0 MB/s, and the bar stands at 3145728, the bytes
    // received.
    w->setDownloadProgress(3 * 1048576, 8 * 1048576, 1000);
    QCOMPARE(w->downValue()->text(), QString("3.0 MB/s"));
    QCOMPARE(w->progressBar()->value(), 3 * 1048576);
    QTest::qWait(50);
    QVERIFY(!vymtest::saveScreenshot(w, "update_downloading" + suffix).isEmpty());

    w->downfinish(true);
    QCOMPARE(w->downStatus()->text(), QString("Do you want to install the latest software?"));
    // The finished bar reads 100, no longer a number of bytes.
    QCOMPARE(w->progressBar()->value(), 100);
    QVERIFY(visibleButtons(w, {"m_pBtnNo", "m_pBtnYes"}));
    QTest::qWait(50);
    QVERIFY(!vymtest::saveScreenshot(w, "update_downloaded" + suffix).isEmpty());

    w->downfinish(false);
    QCOMPARE(w->versionText()->text(), QString("download failed"));
    QVERIFY(visibleButtons(w, {"m_pBtnCancel", "m_pBtnDown"}));
    // The restarted check keeps the failure text.
    w->showNewVersion("The latest software is found (1.7.0.72)");
    QCOMPARE(w->versionText()->text(), QString("download failed"));
    QTest::qWait(50);
    QVERIFY(!vymtest::saveScreenshot(w, "update_failed" + suffix).isEmpty());
    w->close();
}

// qWait keeps the event loop running, without which this thread could not show the window while
// the test waits. After ten seconds the result may be null, so callers check it.
CUpdateMessageWidget *TestUpdateFlow::waitForPrompt()
{
    CDownloadThread *thread = CDownloadThread::instance();
    QElapsedTimer t;
    t.start();
    while (!(thread->messageWidget() && thread->messageWidget()->isVisible()) && t.elapsed() < 10000)
        QTest::qWait(20);
    return thread->messageWidget();
}

void TestUpdateFlow::noNewVersion()
{
    // The same version as the program's own, so the check finds nothing newer.
    QCOMPARE(m_server.update("version 1.7.0.71"), QByteArray("ok"));
    CDownloadThread *thread = CDownloadThread::instance();
    QSignalSpy spy(thread, &CDownloadThread::signal_updateMessage);
    thread->Tstart();
    QVERIFY(spy.wait(10000));
    QCOMPARE(spy.at(0).at(0).toBool(), false);
    // With nothing to offer the thread must end by itself instead of waiting for a button.
    QVERIFY(thread->wait(5000));
    QVERIFY(!thread->messageWidget());
}

void TestUpdateFlow::roadToDownloadedAndNo()
{
    CDownloadThread *thread = CDownloadThread::instance();
    thread->Tstart();
    CUpdateMessageWidget *w = waitForPrompt();
    QVERIFY(w);
    QCOMPARE(w->versionText()->text(), QString("The latest software is found (1.7.0.72)"));
    QVERIFY(thread->isRunning()); // waiting for Download
    button(w, "m_pBtnDown")->click();
    QTRY_COMPARE_WITH_TIMEOUT(int(w->state()), int(CUpdateMessageWidget::Downloaded), 10000);
    QVERIFY(QFile::exists(thread->packagePath()));
    QVERIFY(w->progressUpdates() >= 1);
    // Noted before No is clicked, so that the folder can be removed at the end.
    const QString folder = QFileInfo(thread->packagePath()).absolutePath();
    // A QPointer turns null when its object is deleted, so waiting for that shows that No destroys
    // the window and does not just hide it.
    QPointer<CUpdateMessageWidget> guard(w);
    button(w, "m_pBtnNo")->click();
    QTRY_VERIFY(!guard);
    QVERIFY(!thread->isRunning());
    QDir(folder).removeRecursively();
}

void TestUpdateFlow::checksumMismatchOffersAgain()
{
    // The package arrives whole but does not match the announced digest, which must end like any
    // other failed download.
    QCOMPARE(m_server.update("sha bad"), QByteArray("ok"));
    CDownloadThread *thread = CDownloadThread::instance();
    thread->Tstart();
    CUpdateMessageWidget *w = waitForPrompt();
    QVERIFY(w);
    button(w, "m_pBtnDown")->click();
    QTRY_COMPARE_WITH_TIMEOUT(w->versionText()->text(), QString("download failed"), 10000);
    QVERIFY(visibleButtons(w, {"m_pBtnCancel", "m_pBtnDown"}));
    // The check runs again and waits for Download or Cancel.
    QTRY_VERIFY_WITH_TIMEOUT(thread->isRunning(), 5000);
    QPointer<CUpdateMessageWidget> guard(w);
    // Cancel has to do two things: delete the window and release the thread from its wait.
    button(w, "m_pBtnCancel")->click();
    QTRY_VERIFY(!guard);
    QVERIFY(thread->wait(5000));
}

void TestUpdateFlow::installerFailure()
{
    CDownloadThread *thread = CDownloadThread::instance();
    thread->Tstart();
    CUpdateMessageWidget *w = waitForPrompt();
    QVERIFY(w);
    button(w, "m_pBtnDown")->click();
    QTRY_COMPARE_WITH_TIMEOUT(int(w->state()), int(CUpdateMessageWidget::Downloaded), 10000);
    const QString folder = QFileInfo(thread->packagePath()).absolutePath();
    QString shown;
    // The watcher must be in place before Yes is clicked: it keeps the alert's text and closes the
    // alert, which would otherwise wait for a user.
    AlertWatcher watcher([&shown](AlertDlg *dlg) {
        shown = dlg->form()->m_alertContent->text();
        dlg->done(0);
    });
    QSignalSpy started(thread, &CDownloadThread::signal_installerStarted);
    button(w, "m_pBtnYes")->click();
    QTRY_COMPARE_WITH_TIMEOUT(shown, QString("Failed to execute upgrade."), 5000);
    // The start of an installer may not be announced when the launch failed.
    QCOMPARE(started.count(), 0);
    QVERIFY(!thread->messageWidget());
    QVERIFY(!thread->isRunning());
    QDir(folder).removeRecursively();
}

// The prompt and the About page speak Chinese with the Chinese translation
// installed (their texts live under the classes' own contexts).
void TestUpdateFlow::chineseTexts()
{
    QTranslator zh;
    QVERIFY(zh.load(QCoreApplication::applicationDirPath() + "/translations/lang_zh-CN.qm"));
    // Installed before the widgets are built, because texts set in a constructor are translated at
    // that moment.
    QCoreApplication::installTranslator(&zh);
    auto *w = new CUpdateMessageWidget;
    w->showNewVersion(CUpdateMessageWidget::tr("The latest software is found (%1)").arg("1.7.0.72"));
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->applyScale(1.0);
    QTest::qWait(50);
    QCOMPARE(w->windowTitle(), QStringLiteral("软件更新"));
    QCOMPARE(button(w, "m_pBtnDown")->text(), QStringLiteral("下载"));
    // The expected text is not spelled out; it is enough that the English one is gone.
    QVERIFY(!w->versionText()->text().contains("The latest"));
    QVERIFY(!vymtest::saveScreenshot(w, "update_found_zh-CN_1").isEmpty());
    w->close();

    CAboutSettingsPage about;
    about.resize(606, 633);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.findChild<QPushButton *>("m_pBtnCheckUpdate")->text(), QStringLiteral("检查更新"));
    QCOMPARE(about.findChild<QLabel *>("label_Vym")->text(), QStringLiteral("Vymora"));
    QCOMPARE(about.findChild<QLabel *>("m_pLabVersion")->text(), QStringLiteral("版本：1.7.0.71"));
    QTest::qWait(50);
    QVERIFY(!vymtest::saveScreenshot(&about, "settings_about_zh-CN_1").isEmpty());
    QCoreApplication::removeTranslator(&zh);
}

// QTEST_MAIN supplies the application object and event loop that windows, signals and network
// replies need.
QTEST_MAIN(TestUpdateFlow)
#include "tst_updateflow.moc"
