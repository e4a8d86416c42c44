// The log of the real program in a quiet call stays short: the program, run
// under the test's X server and driven with xdotool, signs in with the
// simulated engine's demo account and joins the demo meeting; the lines added
// to app.log are counted over a minute of idle call, then over a minute with
// the audio settings page (and its microphone meter) open from the toolbar's
// microphone menu.

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

#include "signinroad.h"
#include "testsupport.h"

namespace {

using signinroad::click;
using signinroad::xdotool;

constexpr int kMinuteMs = 60000;

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void screenshot(const QString &name)
{
    QTest::qWait(300);
    QGuiApplication::primaryScreen()->grabWindow(0).save(vymtest::screenshotDir() + "/" + name + ".png");
}

} // namespace

class TstQuietLogsE2E : public QObject
{
    Q_OBJECT

    QString m_dir;
    QProcess m_process;

    QString output() const { return readText(m_dir + "/output.txt"); }
    bool waitOutput(const QString &text, int timeoutMs = 20000) const
    {
        return QTest::qWaitFor([&] { return output().contains(text); }, timeoutMs);
    }
    QString appLog() const
    {
        QDirIterator it(m_dir, {"app.log"}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }
    // The newest place the program reported for a button ("<name> button at x,y").
    QPoint reported(const QString &name) const
    {
        const QRegularExpression re(QRegularExpression::escape(name) + QStringLiteral(" button at (\\d+),(\\d+)"));
        QPoint at;
        auto it = re.globalMatch(output());
        while (it.hasNext()) {
            const auto m = it.next();
            at = QPoint(m.captured(1).toInt(), m.captured(2).toInt());
        }
        return at;
    }
    // The lines app.log gains during one minute, and the most frequent of
    // them without their time stamps (for the failure message).
    int linesInAMinute(const QString &log, QString *top) const
    {
        const int before = readText(log).split('\n').size();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kMinuteMs)
            QTest::qWait(200);
        const QStringList all = readText(log).split('\n');
        QMap<QString, int> counts;
        for (int i = before - 1; i < all.size() - 1; ++i)
            counts[all[i].section(' ', 2).left(100)]++;
        QList<QPair<int, QString>> sorted;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            sorted.append({it.value(), it.key()});
        std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        QStringList lines;
        for (int i = 0; i < std::min(8, int(sorted.size())); ++i)
            lines << QStringLiteral("%1 x %2").arg(sorted[i].first).arg(sorted[i].second);
        *top = lines.join('\n');
        return all.size() - before;
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("xdotool").isEmpty())
            QSKIP("xdotool is needed to drive the program");
        QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/TalveskVym"));
    }
    void cleanupTestCase()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    void quietCall()
    {
        m_dir = vymtest::testRoot() + "/quiet-logs-e2e";
        QDir(m_dir).removeRecursively();
        QDir().mkpath(m_dir + "/home");
        QProcessEnvironment env = signinroad::programEnvironment(m_dir);
        env.insert("HOME", m_dir + "/home");
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(m_dir);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(m_dir + "/output.txt");
        m_process.start(QCoreApplication::applicationDirPath() + "/TalveskVym", QStringList());
        QVERIFY(m_process.waitForStarted(10000));

        QString signIn;
        QVERIFY(QTest::qWaitFor([&] { return !(signIn = signinroad::visibleWindow("Vymora")).isEmpty(); }, 30000));
        QVERIFY(waitOutput("Output screens info:"));
        xdotool({"windowfocus", "--sync", signIn});
        QVERIFY2(signinroad::signInAccount("demo.vymora.test", "demo", "Demo@2024"), qPrintable(output().right(3000)));
        QVERIFY2(signinroad::joinFromHome("1000001"), qPrintable(output().right(3000)));
        QVERIFY2(waitOutput("microphone menu button at"), qPrintable(output().right(3000)));
        const QString log = appLog();
        QVERIFY2(!log.isEmpty(), "no app.log below the program's folders");
        // What joining writes is not part of the quiet minute.
        QTest::qWait(5000);
        screenshot("quiet_logs_e2e_1_call");

        // An idle call: the clock, the quality and statistics events and the
        // monitors tick, but nothing happens. Bound: 60 lines a minute, room for
        // a few state lines and the once-a-minute counts of repeating lines,
        // while one line per second of any timer (60) plus anything else fails.
        QString top;
        const int idle = linesInAMinute(log, &top);
        qInfo().noquote() << "idle call:" << idle << "lines in a minute";
        QVERIFY2(idle <= 60, qPrintable(QStringLiteral("%1 lines:\n%2").arg(idle).arg(top)));

        // The audio settings page from the toolbar's microphone menu. Its meter
        // reads the microphone level five times a second (300 reads a minute,
        // each once written as two lines). Bound: 60 lines in the minute, as for
        // the idle call, after the lines of opening the page.
        // The toolbar of client-drawn video hides while the pointer rests: a
        // movement over the video shows it again before each try.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        bool menuShown = false;
        for (int attempt = 0; attempt < 4 && !menuShown; ++attempt) {
            // One xdotool run: the program counts a movement only while its
            // events come less than 301 ms apart, which a process per step
            // on a busy machine did not keep.
            QStringList chain;
            for (int dx : {0, 20, 40, 60}) {
                if (!chain.isEmpty())
                    chain << "sleep" << "0.04";
                chain << "mousemove" << "--sync" << QString::number(screen.center().x() + dx)
                      << QString::number(screen.center().y());
            }
            xdotool(chain);
            QTest::qWait(600);
            click(reported("microphone menu"));
            menuShown = waitOutput("audio settings button at", 5000);
        }
        QVERIFY2(menuShown, qPrintable(output().right(3000)));
        QTest::qWait(300);
        click(reported("audio settings"));
        QVERIFY2(waitOutput("CSettingsForm::showEvent", 10000), qPrintable(output().right(3000)));
        QTest::qWait(3000);
        screenshot("quiet_logs_e2e_2_audio_page");
        const int audio = linesInAMinute(log, &top);
        qInfo().noquote() << "audio page:" << audio << "lines in a minute";
        QVERIFY2(audio <= 60, qPrintable(QStringLiteral("%1 lines:\n%2").arg(audio).arg(top)));

        m_process.kill();
        m_process.waitForFinished(5000);
    }
};

QTEST_MAIN(TstQuietLogsE2E)
#include "tst_quiet_logs_e2e.moc"
