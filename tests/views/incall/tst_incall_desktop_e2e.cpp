// The meeting's windows on a desktop, in the real program driven as a user
// does: every window the window manager manages carries a title a user can
// read (task bars and window switchers show it), on the roads of sign-in,
// home, the meeting and its settings window.

#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

#include "demomeeting.h"
#include "signinroad.h"
#include "testsupport.h"

using namespace demomeeting;

namespace {

QString desktop() { return qEnvironmentVariable("VYM_TEST_DESKTOP", QStringLiteral("bare")); }
bool bare() { return desktop() == QLatin1String("bare"); }

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The windows the window manager manages (_NET_CLIENT_LIST).
QStringList managedWindows()
{
    const QString line = run("xprop", {"-root", "_NET_CLIENT_LIST"});
    QStringList ids;
    for (auto it = QRegularExpression("0x[0-9a-fA-F]+").globalMatch(line.section('#', 1)); it.hasNext();)
        ids << it.next().captured(0);
    return ids;
}

// The window's title as a window manager shows it (_NET_WM_NAME, else WM_NAME).
QString titleOf(const QString &id)
{
    for (const char *property : {"_NET_WM_NAME", "WM_NAME"}) {
        const QString line = run("xprop", {"-id", id, property});
        const int quote = line.indexOf('"');
        if (quote >= 0)
            return line.mid(quote + 1, line.lastIndexOf('"') - quote - 1);
    }
    return QString();
}

// Titles that tell a user nothing: empty, a form's placeholder, the program's
// file name or a class name.
bool unreadable(const QString &title)
{
    static const QStringList placeholders{"Dialog", "Form", "MainWindow", "TalveskVym", "PROD_NAME"};
    return title.trimmed().isEmpty() || placeholders.contains(title.trimmed())
           || QRegularExpression("^C[A-Z][A-Za-z]+$").match(title).hasMatch()
           || QRegularExpression("^[A-Z][a-z]+[A-Z][A-Za-z]*(Dlg|Dialog|Widget|Form|Wgt)$").match(title).hasMatch();
}

// "<id> <title>" of each managed window whose title is unreadable.
QStringList unreadableTitles()
{
    QStringList bad;
    for (const QString &id : managedWindows()) {
        const QString title = titleOf(id);
        if (unreadable(title))
            bad << id + " \"" + title + "\"";
    }
    return bad;
}

} // namespace

class TstInCallDesktopE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void titlesOfManagedWindows();
};

void TstInCallDesktopE2E::initTestCase()
{
    if (QStandardPaths::findExecutable("xdotool").isEmpty() || QStandardPaths::findExecutable("xprop").isEmpty())
        QSKIP("xdotool and xprop are needed to drive and read the program");
    QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/TalveskVym"));
}

// Sign-in, home, meeting and the settings window: each managed window's title.
void TstInCallDesktopE2E::titlesOfManagedWindows()
{
    if (bare())
        QSKIP("a bare X server manages no windows");
    DemoMeeting m("incall_desktop_titles");
    QStringList bad;
    auto check = [&bad](const QString &road) {
        for (const QString &t : unreadableTitles())
            bad << road + ": " + t;
    };
    QVERIFY2(m.start(), qPrintable(m.log()));
    check("sign-in");
    QVERIFY2(m.signIn_(), qPrintable(m.log()));
    check("home");
    QVERIFY2(m.enterMeeting(), qPrintable(m.log()));
    QVERIFY2(QTest::qWaitFor([&] { return shareNotBackground(grabScreen(), m.cells) > 0.3; }, 15000),
             qPrintable(m.log()));
    wakeBars(m.cells.center());
    check("meeting");
    // The microphone menu's "audio settings" opens the settings window.
    QVERIFY2(QTest::qWaitFor([&] { return !m.reportedButton("microphone menu").isNull(); }, 15000),
             qPrintable(m.log()));
    signinroad::click(m.reportedButton("microphone menu"));
    QVERIFY2(QTest::qWaitFor([&] { return !m.reportedButton("audio settings").isNull(); }, 10000),
             qPrintable(m.log()));
    const QStringList before = managedWindows();
    signinroad::click(m.reportedButton("audio settings"));
    auto opened = [&before] {
        for (const QString &id : managedWindows())
            if (!before.contains(id))
                return true;
        return false;
    };
    QVERIFY2(QTest::qWaitFor(opened, 10000), qPrintable(m.log()));
    check("settings");
    grabScreen().save(vymtest::screenshotDir() + "/incall_desktop_titles_settings.png");
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join('\n')));
}

QTEST_MAIN(TstInCallDesktopE2E)
#include "tst_incall_desktop_e2e.moc"
