// Content another site sends, in the real program: signed in with the
// simulated engine's demo account, with received content set to open in a
// window of its own, joined to the demo meeting; a site of the meeting starts
// sending (a scenario event through the engine's trigger file), the separate
// content window opens and shows the site's moving picture; hanging up closes it.

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

#include "signinroad.h"
#include "testsupport.h"

namespace {

const char *const kServer = "demo.vymora.test";
const char *const kPassword = "Demo@2024";
const char *const kContentTitle = "Vymora - Shared content";

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool appendText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    if (!f.open(QIODevice::Append))
        return false;
    return f.write(text) == text.size();
}

// Share of sampled pixels that are coloured or bright: neither black nor the
// grey of an empty render area.
double shareOfPicture(const QImage &image, const QRect &rect)
{
    int total = 0;
    int lit = 0;
    for (int y = rect.top(); y <= rect.bottom(); y += 4) {
        for (int x = rect.left(); x <= rect.right(); x += 4) {
            if (!image.rect().contains(x, y))
                continue;
            const QRgb c = image.pixel(x, y);
            ++total;
            const int hi = qMax(qRed(c), qMax(qGreen(c), qBlue(c)));
            const int lo = qMin(qRed(c), qMin(qGreen(c), qBlue(c)));
            if (hi - lo > 40 || qRed(c) + qGreen(c) + qBlue(c) > 300)
                ++lit;
        }
    }
    return total ? double(lit) / total : 0.0;
}

} // namespace

class TstLayoutContentE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void receivedContentOpensItsWindow();
};

void TstLayoutContentE2E::initTestCase()
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        QSKIP("xdotool is needed to drive the program");
    QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/TalveskVym"));
}

void TstLayoutContentE2E::receivedContentOpensItsWindow()
{
    const QString dir = vymtest::testRoot() + "/layout_content_e2e";
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    // The user's choice: received content in a window of its own.
    const QString configDir = dir + "/appdata/TalveskVym/Brindavel/Config";
    QVERIFY(QDir().mkpath(configDir));
    for (const QString &d : {dir + "/appdata", dir + "/appdata/TalveskVym", dir + "/appdata/TalveskVym/Brindavel",
                             configDir})
        QFile::setPermissions(d, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(appendText(configDir + "/config.ini", "[Config]\nConfigFileVersion=2\nopenNewWinInContentStream=true\n"));
    const QString trigger = dir + "/trigger.txt";
    QVERIFY(appendText(trigger, QByteArray()));

    QProcess program;
    QProcessEnvironment env = signinroad::programEnvironment(dir);
    env.insert("KXSIM_TRIGGER_FILE", trigger);
    env.insert("VYM_SECRET_STORE", "off");
    env.insert("QT_SCALE_FACTOR", "1");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setStandardOutputFile(dir + "/output.txt");
    program.start(QCoreApplication::applicationDirPath() + "/TalveskVym", QStringList());
    QVERIFY(program.waitForStarted(10000));
    auto cleanup = qScopeGuard([&] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    });
    auto log = [&] { return readText(dir + "/output.txt").right(3000); };

    QString signIn;
    QVERIFY(QTest::qWaitFor([&] { return !(signIn = signinroad::visibleWindow("Vymora")).isEmpty(); }, 20000));
    QVERIFY(QTest::qWaitFor([&] { return readText(dir + "/output.txt").contains("Output screens info:"); }, 20000));
    signinroad::xdotool({"windowfocus", "--sync", signIn});
    QVERIFY2(signinroad::signInAccount(kServer, "demo", kPassword), qPrintable(log()));
    QVERIFY2(signinroad::joinFromHome("1000001"), qPrintable(log()));
    QVERIFY(signinroad::visibleWindow(kContentTitle).isEmpty());

    // The engine takes a site's content only in a connected call; on a slow
    // machine the join dialog closes before the call is.
    QVERIFY2(QTest::qWaitFor([&] { return readText(dir + "/output.txt").contains("enums::Connected"); }, 20000),
             qPrintable(log()));
    // A site of the meeting starts sending its screen.
    QVERIFY(appendText(trigger, "remoteContentStart\n"));
    QString content;
    QVERIFY2(QTest::qWaitFor([&] { return !(content = signinroad::visibleWindow(kContentTitle)).isEmpty(); }, 10000),
             qPrintable(log()));
    const QRect g = signinroad::windowGeometry(content);
    QVERIFY(g.width() > 200 && g.height() > 200);
    // Under the 40 px title bar the content frames are drawn.
    const QRect picture = g.adjusted(2, 42, -2, -2);
    QImage screen;
    double share = 0;
    QTest::qWaitFor(
        [&] {
            screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            share = shareOfPicture(screen, picture);
            return share > 0.2;
        },
        8000);
    const QString path = vymtest::screenshotDir() + "/layout_content_e2e_separate_window.png";
    screen.copy(g).save(path);
    screen.save(vymtest::screenshotDir() + "/layout_content_e2e_screen.png");
    QVERIFY2(share > 0.2, qPrintable(QString("content window shows no picture (%1); see %2").arg(share).arg(path)));

    // Hanging up closes it.
    QVERIFY(signinroad::hangUpFromToolbar());
    QVERIFY(QTest::qWaitFor([&] { return !signinroad::visibleWindow("Vymora - Home").isEmpty(); }, 15000));
    QVERIFY2(QTest::qWaitFor([&] { return signinroad::visibleWindow(kContentTitle).isEmpty(); }, 5000), qPrintable(log()));
}

QTEST_MAIN(TstLayoutContentE2E)
#include "tst_layout_content_e2e.moc"
