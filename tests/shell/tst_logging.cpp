/*
 * Exercises the logging module through its public functions, in part as pure text functions and in
 * part end to end with real files. The end-to-end tests build a set of log4j-style properties,
 * hand it to configure(), write through Qt's own qDebug/qInfo/qWarning, call shutdown() and then
 * read the log back from a temporary folder. Logging set-up is process-wide state, so shutdown()
 * has to come before the files are judged and before the next configure(). Table-driven tests take
 * their rows from the function of the same name ending in _data, which Qt Test runs first.
 */
#include "app/logging.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <thread>
#include <vector>

using namespace kx_app::logging;

namespace {

// Returns an empty string when the file can't be opened, so a log that was never created shows up
// as a failed comparison in the caller. The file is opened without Text mode, which leaves line
// ends as they are on disk.
QString readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Builds the smallest working configuration: one rolling file appender called dest, level DEBUG,
// and lines of level, blank, message. Pairs in extra are applied last and so override these
// defaults.
Properties fileAppender(const QString &file, const QString &extra = QString())
{
    Properties p;
    p["log4j.rootLogger"] = "DEBUG, dest";
    p["log4j.appender.dest"] = "org.apache.log4j.RollingFileAppender";
    p["log4j.appender.dest.file"] = file;
    p["log4j.appender.dest.layout"] = "org.apache.log4j.PatternLayout";
    p["log4j.appender.dest.layout.ConversionPattern"] = "%p %m%n";
    // Pairs are separated by ";" and split at their first "=" only, so "k=a=b" gives key "k" and
    // value "a=b". A value passed this way can't contain ";", which would start a new pair.
    for (const QString &kv : extra.split(';', Qt::SkipEmptyParts))
        p[kv.section('=', 0, 0)] = kv.section('=', 1);
    return p;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared
// here. A slot called X_data isn't a test itself but supplies the rows for X. Each QFETCH must
// name an existing column and use exactly its type, which is checked only at run time.
class LoggingTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function, and after each row of a table-driven one, even
    // when a check failed and returned early. A failed test therefore can't leave its appenders
    // active for the next one. Many tests have already called shutdown() by then, so a second call
    // must be harmless.
    void cleanup() { shutdown(); }

    void readsPropertiesSyntax_data();
    void readsPropertiesSyntax();
    void expandsVariables_data();
    void expandsVariables();
    void resolvesDestinationFile_data();
    void resolvesDestinationFile();
    void qualifiedNames_data();
    void qualifiedNames();
    void redactsSecrets_data();
    void redactsSecrets();
    void logFilesOwnerOnly();
    void fileSizes_data();
    void fileSizes();

    void linesCarryFunctionAndLine();
    void levelsAndThresholds();
    void appendFileFalseTruncates();
    void rotationKeepsAtMostMaxBackupIndex_data();
    void rotationKeepsAtMostMaxBackupIndex();
    void missingFileLogsToConsoleOnly();
    void concurrentWritersLoseNothing();
    void datePattern();
    void datesFollowTheClock();
    void badPropertiesFallBack_data();
    void badPropertiesFallBack();
    void outsideValuesAreClipped_data();
    void outsideValuesAreClipped();
    void outsideNamesInLogLines_data();
    void outsideNamesInLogLines();
    void hugeMessageIsBounded();
    void fieldWidthsCountCharacters();
};

void LoggingTest::readsPropertiesSyntax_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("equals") << "a.b=c d" << "a.b" << "c d";
    QTest::newRow("colon with blanks") << "  key : value" << "key" << "value";
    QTest::newRow("blank separator") << "key value here" << "key" << "value here";
    QTest::newRow("hash comment") << "#k=v\nk=w" << "k" << "w";
    QTest::newRow("bang comment") << "!k=v\nk=w" << "k" << "w";
    // The backslash at the line end joins the two lines, and the leading blanks of the second are
    // dropped: "one, " plus "two". The blank before the backslash is kept.
    QTest::newRow("continuation") << "k=one, \\\n    two" << "k" << "one, two";
    // In the file the value is an "a" and two backslashes. They pair up as one literal backslash,
    // so the line ends there and z=1 is a separate entry. Only an odd number of trailing
    // backslashes continues a line.
    QTest::newRow("escaped backslash does not continue") << "k=a\\\\\nz=1" << "k" << "a\\";
    QTest::newRow("escapes") << "k=a\\tb\\u0041\\=" << "k" << "a\tbA=";
    // An escaped "=" belongs to the key, and the first unescaped one ends it: key "a=b", value
    // "c".
    QTest::newRow("escaped separator in key") << "a\\=b=c" << "a=b" << "c";
    QTest::newRow("empty value") << "k=" << "k" << "";
    QTest::newRow("last wins") << "k=1\nk=2" << "k" << "2";
    QTest::newRow("windows line ends") << "k=v\r\nz=1\r\n" << "k" << "v";
}

void LoggingTest::readsPropertiesSyntax()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QByteArray bytes = text.toUtf8();
    QBuffer buffer(&bytes);
    // Text mode turns "\r\n" into "\n" while reading, so the row with Windows line ends depends on
    // the device as well as on the parser.
    QVERIFY(buffer.open(QIODevice::ReadOnly | QIODevice::Text));
    Properties p;
    QVERIFY(readProperties(&buffer, &p));
    // Checked apart from the value because value() gives an empty string for a missing key, which
    // would let the "empty value" row pass without an entry. The message lists the keys that were
    // found.
    QVERIFY2(p.contains(key), qPrintable(QStringList(p.keys()).join('|')));
    QCOMPARE(p.value(key), value);
}

void LoggingTest::expandsVariables_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // The rows read the real process environment, so it is prepared here, before the first row
    // runs. The variables stay set afterwards; the VYMT_ prefix keeps them apart from those of
    // other programs.
    qputenv("VYMT_WIN", "C:\\Users\\me\\AppData");
    qputenv("VYMT_TWO", "two");
    qunsetenv("VYMT_UNSET");
    qputenv("VYMT_EMPTY", "");
    // Only text that comes from the variable gets forward slashes. The backslashes typed in the
    // value itself stay, hence the mixed result.
    QTest::newRow("only the variable's backslashes change")
        << "${VYMT_WIN}\\logs\\dir" << "C:/Users/me/AppData\\logs\\dir";
    QTest::newRow("two references") << "${VYMT_TWO}/x/${VYMT_WIN}" << "two/x/C:/Users/me/AppData";
    // A variable that is unset or empty leaves its reference in place, so a caller can still see
    // that the path was not resolved. Replacing it with nothing would turn "${VYMT_EMPTY}/a" into
    // "/a", a folder at the root.
    QTest::newRow("unset stays") << "${VYMT_UNSET}/a" << "${VYMT_UNSET}/a";
    QTest::newRow("empty stays") << "${VYMT_EMPTY}/a" << "${VYMT_EMPTY}/a";
    QTest::newRow("unclosed") << "a${VYMT_TWO" << "a${VYMT_TWO";
    QTest::newRow("plain") << "/var/log" << "/var/log";
}

void LoggingTest::expandsVariables()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(expandVariables(value), expected);
}

void LoggingTest::resolvesDestinationFile_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("logName");
    QTest::addColumn<QString>("expected");
    qputenv("VYMT_DIR", "D:\\data\\logs");
    qunsetenv("VYMT_MISSING");
    // The configured value is taken as a base folder: program name and log name are appended to
    // it, giving base + "/Prog/" + logName.
    QTest::newRow("first instance") << "log4j.appender.dest.file" << "${VYMT_DIR}" << "app.log"
                                    << "D:/data/logs/Prog/app.log";
    QTest::newRow("second instance") << "log4j.appender.dest.file" << "${VYMT_DIR}/x" << "app-conflict.log"
                                     << "D:/data/logs/x/Prog/app-conflict.log";
    // With a reference left unresolved the whole value is given up, its "/logs" part included, and
    // the fallback folder becomes the base.
    QTest::newRow("unresolved falls back") << "log4j.appender.dest.file" << "${VYMT_MISSING}/logs"
                                           << "app.log" << "/fallback/Prog/app.log";
    // Variables are expanded for other appenders too, but program and log name are added for dest
    // alone.
    QTest::newRow("other appender untouched") << "log4j.appender.other.file" << "${VYMT_DIR}"
                                              << "app.log" << "D:/data/logs";
    // Only the lower-case key "file" gets the program and log name added. The spelling "File"
    // passes through unchanged here, although configure() accepts it for an appender, as
    // levelsAndThresholds() shows.
    QTest::newRow("key is case-sensitive") << "log4j.appender.dest.File" << "/a" << "app.log" << "/a";
}

void LoggingTest::resolvesDestinationFile()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, logName);
    QFETCH(QString, expected);
    Properties p;
    p[key] = value;
    p["log4j.rootLogger"] = "DEBUG, dest";
    resolveProperties(&p, "Prog", logName, "/fallback");
    QCOMPARE(p.value(key), expected);
    // Resolving must leave entries that aren't file paths as they were.
    QCOMPARE(p.value("log4j.rootLogger"), QString("DEBUG, dest"));
}

void LoggingTest::qualifiedNames_data()
{
    // The inputs have the form of GCC's __PRETTY_FUNCTION__. Expected is the name with its scopes,
    // without result type, parameters or trailing qualifiers.
    QTest::addColumn<QString>("pretty");
    QTest::addColumn<QString>("expected");
    QTest::newRow("member") << "void kx_app::CSingleApplication::receiveMessage()"
                            << "kx_app::CSingleApplication::receiveMessage";
    QTest::newRow("constructor") << "kx_app::CSingleApplication::CSingleApplication(int&, char**, const QString&)"
                                 << "kx_app::CSingleApplication::CSingleApplication";
    QTest::newRow("static pointer result") << "static kx_app::models::CLinguist* kx_app::models::CLinguist::getInstance()"
                                           << "kx_app::models::CLinguist::getInstance";
    QTest::newRow("template result") << "QMap<QString, QString> kx_app::logging::load(const QString&)"
                                     << "kx_app::logging::load";
    // The blanks and the comma inside the angle brackets belong to the class name. Cutting at the
    // last blank before the parameter list would leave only ">::put".
    QTest::newRow("template class") << "void ns::Box<std::pair<int, int> >::put(int)" << "ns::Box<std::pair<int, int> >::put";
    // The first pair of parentheses is part of the operator's name and only the second is the
    // parameter list, so cutting at the first "(" would lose it.
    QTest::newRow("operator call") << "bool ns::Less::operator()(int, int) const" << "ns::Less::operator()";
    // Both parameter lists go, that of the enclosing function and that of the lambda, while the
    // lambda marker stays.
    QTest::newRow("lambda") << "kx_app::Foo::bar()::<lambda()>" << "kx_app::Foo::bar::<lambda>";
    QTest::newRow("free function") << "int main(int, char**)" << "main";
}

void LoggingTest::qualifiedNames()
{
    QFETCH(QString, pretty);
    QFETCH(QString, expected);
    // The temporary byte array behind constData() lives until the end of the full expression,
    // which covers the call. Storing the pointer in a variable first would leave it dangling.
    QCOMPARE(qualifiedFunctionName(pretty.toLatin1().constData()), expected);
}

// One mask for every line: a value runs to the next "&" or the end of the
// text, as the launch-URL parser reads it, whatever the value holds.
void LoggingTest::redactsSecrets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The "==" at the end of the token is part of its value, since only "&" ends one. The
    // parameters around the secrets stay readable.
    QTest::newRow("launch url")
        << "argv[1]: --url=vym://h/join?confid=1&password=abc&token=t0k==&displayname=A"
        << "argv[1]: --url=vym://h/join?confid=1&password=***&token=***&displayname=A";
    // Keys match in either case. There is no "&" here, so the password's value runs to the end of
    // the text and takes "Token=y" with it; that is why only one mask appears.
    QTest::newRow("upper case key") << "Password=x Token=y" << "Password=***";
    QTest::newRow("sms code") << "smscode=123456" << "smscode=***";
    // A key has to match as a whole: "password" followed by "_hint" and "token" followed by "s"
    // are different names.
    QTest::newRow("similar key kept") << "mypassword_hint=x tokens=3" << "mypassword_hint=x tokens=3";
    QTest::newRow("nothing to hide") << "confid=123" << "confid=123";
    QTest::newRow("semicolon in a query value") << "?password=24;68&confid=1" << "?password=***&confid=1";
    QTest::newRow("comma in a query value") << "token=ab,cd" << "token=***";
    QTest::newRow("semicolon") << "--url=v://h/join?password=24;68&confid=1" << "--url=v://h/join?password=***&confid=1";
    QTest::newRow("blank and quote") << "--url=v://h/j?token=a b\"c&x=1" << "--url=v://h/j?token=***&x=1";
    QTest::newRow("to the end") << "--url=v://h/j?confid=1&password=a=b c" << "--url=v://h/j?confid=1&password=***";
    QTest::newRow("handed-over link, blank")
        << "qstrMsg: v://h/join?confid=1&password=24 68&displayname=A"
        << "qstrMsg: v://h/join?confid=1&password=***&displayname=A";
    // The logger has escaped the quote inside the value. Neither the backslash nor the quote ends
    // the value, and the closing quote after x=1 survives.
    QTest::newRow("quoted by the logger") << "received: \"v://h/j?password=a\\\"b&x=1\""
                                          << "received: \"v://h/j?password=***&x=1\"";
    QTest::newRow("line breaks") << "token=a\nb&x=1" << "token=***&x=1";
}

void LoggingTest::logFilesOwnerOnly()
{
    // The log holds e-mail addresses and meeting numbers: a folder made for it
    // and every file in it, rotated ones included, are the user's alone.
    QTemporaryDir dir;
    // Neither of the two folder levels exists yet, so configure() has to create both, and the
    // permissions of both are checked below.
    const QString folder = dir.path() + "/state/TalveskVym";
    const QString file = folder + "/app.log";
    Properties p = fileAppender(file);
    p["log4j.appender.dest"] = "org.apache.log4j.RollingFileAppender";
    p["log4j.appender.dest.MaxFileSize"] = "2KB";
    p["log4j.appender.dest.MaxBackupIndex"] = "2";
    QVERIFY(configure(p));
    // Each line is longer than 80 characters, so 100 of them make over 8000 bytes against a limit
    // of 2 KB. That forces rotation, without which no rotated file would be checked.
    for (int i = 0; i < 100; ++i)
        qInfo() << "line" << i << QString(80, 'x');
    shutdown();
    // On Unix Qt reports rights twice, as those of the owner and as those of the current user, so
    // both sets are needed for an exact match. Any group or other bit makes the comparison fail.
    const QFileDevice::Permissions ownerDir = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    const QFileDevice::Permissions ownerFile =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    QCOMPARE(QFileInfo(folder).permissions(), ownerDir);
    QCOMPARE(QFileInfo(dir.path() + "/state").permissions(), ownerDir);
    const QStringList files = QDir(folder).entryList(QDir::Files);
    QVERIFY2(files.size() >= 2, qPrintable(files.join(' ')));
    for (const QString &name : files)
        QVERIFY2(QFileInfo(folder + "/" + name).permissions() == ownerFile, qPrintable(name));
}

void LoggingTest::redactsSecrets()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(redactSecrets(text), expected);
}

void LoggingTest::fileSizes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("bytes");
    // The casts are needed: the column is declared as qint64, and Qt Test rejects a row whose
    // value has another type.
    QTest::newRow("MB") << "10MB" << qint64(10 * 1024 * 1024);
    QTest::newRow("KB lower") << "512kb" << qint64(512 * 1024);
    QTest::newRow("GB") << "1GB" << qint64(1024) * 1024 * 1024;
    QTest::newRow("plain") << "4096" << qint64(4096);
    // Zero is the answer for unreadable text, negative sizes and sizes over the limit, so a caller
    // has one value to test for.
    QTest::newRow("garbage") << "lots" << qint64(0);
    QTest::newRow("negative") << "-5" << qint64(0);
    // The limit is inclusive: 1024 GB is 2^40 bytes and accepted, 1025 GB is not.
    QTest::newRow("1 TB is the most") << "1024GB" << (qint64(1) << 40);
    QTest::newRow("above 1 TB") << "1025GB" << qint64(0);
    // The number itself fits into 64 bits, but times 2^30 it is about 10^23, far beyond the
    // largest qint64 of about 9.2 * 10^18. The range has to be checked before multiplying, or a
    // wrapped result could look valid.
    QTest::newRow("overflows when multiplied") << "99999999999999GB" << qint64(0);
    QTest::newRow("overflows 64 bits") << "99999999999999999999999" << qint64(0);
    // 1073741824 is 2^30, and times 2^10 it lands exactly on the 2^40 limit.
    QTest::newRow("largest KB that fits") << "1073741824KB" << (qint64(1) << 40);
}

void LoggingTest::fileSizes()
{
    QFETCH(QString, text);
    QFETCH(qint64, bytes);
    QCOMPARE(parseFileSize(text), bytes);
}

void LoggingTest::linesCarryFunctionAndLine()
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/a/app.log";
    QVERIFY(configure(fileAppender(file)));
    QCOMPARE(currentLogFile(), file);
    // The qInfo() statement must stay on the line directly below, as its number is computed from
    // here. In release builds Qt records function and line only if QT_MESSAGELOGCONTEXT is
    // defined, and this check needs both.
    const int line = __LINE__ + 1;
    qInfo() << "hello" << 42 << "--url=x://h/j?password=secret";
    shutdown();
    const QString text = readAll(file);
    // The pattern is "%p %m%n", so the bracketed function and line are part of the message field
    // %m and not of the pattern. The password is the last value and is masked up to the line end.
    const QString expected = QString("INFO [LoggingTest::linesCarryFunctionAndLine:%1] hello 42 "
                                     "--url=x://h/j?password=***\n").arg(line);
    QCOMPARE(text, expected);
}

void LoggingTest::levelsAndThresholds()
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/app.log";
    const QString second = dir.path() + "/warn.log";
    Properties p = fileAppender(file);
    // Two filters are at work. The root level INFO drops the debug line for both appenders, and
    // the threshold on w then drops the info line for that file alone.
    p["log4j.rootLogger"] = "INFO, dest, w";
    p["log4j.appender.w"] = "org.apache.log4j.FileAppender";
    p["log4j.appender.w.File"] = second;
    p["log4j.appender.w.Threshold"] = "WARN";
    p["log4j.appender.w.layout"] = "org.apache.log4j.SimpleLayout";
    QVERIFY(configure(p));
    qDebug() << "dropped";
    qInfo() << "kept-info";
    qWarning() << "kept-warn";
    shutdown();
    const QString main = readAll(file);
    QVERIFY(!main.contains("dropped"));
    QVERIFY(main.contains("INFO ["));
    QVERIFY(main.contains("kept-info"));
    QVERIFY(main.contains("WARN ["));
    const QString warn = readAll(second);
    QVERIFY(!warn.contains("kept-info"));
    // SimpleLayout writes level, " - " and message. Starting with WARN also proves that nothing
    // was written to this file before the warning.
    QVERIFY(warn.startsWith("WARN - ["));
}

void LoggingTest::appendFileFalseTruncates()
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/app.log";
    QVERIFY(configure(fileAppender(file)));
    qInfo() << "first-run";
    shutdown();
    // The same settings again, as after a restart of the program: without appendFile the earlier
    // content must survive.
    QVERIFY(configure(fileAppender(file)));
    qInfo() << "second-run";
    shutdown();
    QVERIFY(readAll(file).contains("first-run"));
    // With appendFile=false the file is emptied when it is opened, so only the third run is left.
    QVERIFY(configure(fileAppender(file, "log4j.appender.dest.appendFile=false")));
    qInfo() << "third-run";
    shutdown();
    const QString text = readAll(file);
    QVERIFY(!text.contains("first-run"));
    QVERIFY(text.contains("third-run"));
}

void LoggingTest::rotationKeepsAtMostMaxBackupIndex_data()
{
    QTest::addColumn<int>("backups");
    QTest::newRow("two") << 2;
    QTest::newRow("one") << 1;
    QTest::newRow("none") << 0;
}

void LoggingTest::rotationKeepsAtMostMaxBackupIndex()
{
    QFETCH(int, backups);
    QTemporaryDir dir;
    const QString file = dir.path() + "/app.log";
    QVERIFY(configure(fileAppender(file, QString("log4j.appender.dest.MaxFileSize=1KB;"
                                                 "log4j.appender.dest.MaxBackupIndex=%1").arg(backups))));
    const QString filler(100, 'x');
    // A line is roughly 160 characters long, so 200 lines make about 32 KB against a 1 KB limit.
    // The log rotates many more times than there are backups, which shows that the oldest ones are
    // dropped.
    for (int i = 0; i < 200; ++i)
        qInfo() << i << filler;
    shutdown();
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    QCOMPARE(files.size(), backups + 1);      // the current file and the backups, no more
    qint64 total = 0;
    for (const QString &f : files) {
        const qint64 size = QFileInfo(dir.path() + "/" + f).size();
        // A file may pass the limit by the line that filled it, and the 200 bytes of slack cover
        // one such line.
        QVERIFY2(size <= 1024 + 200, qPrintable(f));
        total += size;
    }
    QVERIFY(total > 0);
    // The newest line has to be in the current file. With no backups allowed, rotation discards
    // old content but must not lose what is being written.
    QVERIFY(readAll(file).contains("199"));
}

void LoggingTest::missingFileLogsToConsoleOnly()
{
    // A properties file that can't be read yields an empty set, and configure() answers that with
    // false and opens no log file.
    const Properties p = loadLogProperties("/nonexistent/log4qt_win.properties", "Prog", "app.log", "/fb");
    QVERIFY(p.isEmpty());
    QVERIFY(!configure(p));
    QVERIFY(currentLogFile().isEmpty());
    // Nothing is checked after this call: the point is that logging without a configuration
    // doesn't crash.
    qInfo() << "still running";
}

void LoggingTest::concurrentWritersLoseNothing()
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/app.log";
    // The size limit is far above what the threads write, so no rotation can move lines out of the
    // one file that is read back.
    QVERIFY(configure(fileAppender(file, "log4j.appender.dest.MaxFileSize=100MB")));
    const int threads = 4, lines = 500;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([t] {
            for (int i = 0; i < lines; ++i)
                qInfo().noquote() << QString("T%1-L%2-END").arg(t).arg(i);
        });
    }
    for (auto &th : pool)
        th.join();
    // The threads must be joined first, otherwise some could still be logging while the appenders
    // are closed.
    shutdown();
    const QStringList all = readAll(file).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(all.size(), threads * lines);
    // The line count alone would miss a line written twice in place of another. 2000 lines with
    // 2000 different thread and line numbers mean that nothing was lost, doubled or mixed with a
    // neighbour.
    QSet<QString> seen;
    const QRegularExpression shape("^INFO \\[.*:\\d+\\] (T\\d-L\\d+)-END$");
    for (const QString &l : all) {
        const auto m = shape.match(l);
        QVERIFY2(m.hasMatch(), qPrintable(l));
        seen.insert(m.captured(1));
    }
    QCOMPARE(seen.size(), threads * lines);
}

void LoggingTest::datePattern()
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/app.log";
    // %-5p pads the level on the right to five characters, so INFO is followed by one blank before
    // the bar.
    QVERIFY(configure(fileAppender(
        file, "log4j.appender.dest.layout.ConversionPattern=%d{yyyy-MM-dd HH:mm:ss.SSS} %-5p|%t|%m%n")));
    qInfo() << "dated";
    shutdown();
    const QString text = readAll(file);
    QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} INFO \\|.+\\|\\[.*\\] dated\n$")
                 .match(text).hasMatch(), qPrintable(text));
}

void LoggingTest::datesFollowTheClock()
{
    // Lines keep the date text of their second and rewrite only the
    // milliseconds: every line must still carry its own time.
    QTemporaryDir dir;
    const QString file = dir.path() + "/app.log";
    QVERIFY(configure(fileAppender(
        file, "log4j.appender.dest.layout.ConversionPattern=%d{yyyy-MM-dd HH:mm:ss,SSS}|%m%n")));
    QElapsedTimer timer;
    timer.start();
    QList<QPair<qint64, qint64>> brackets;   // clock before and after each line
    // Running for 1100 ms makes sure that at least one change of second falls inside the loop, the
    // moment when a kept date text has to be renewed.
    while (timer.elapsed() < 1100) {
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        qInfo("tick");
        brackets.append({before, QDateTime::currentMSecsSinceEpoch()});
        QThread::usleep(700);
    }
    shutdown();
    const QStringList lines = readAll(file).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), brackets.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QDateTime at = QDateTime::fromString(lines.at(i).section('|', 0, 0), "yyyy-MM-dd HH:mm:ss,zzz");
        QVERIFY2(at.isValid(), qPrintable(lines.at(i)));
        const qint64 ms = at.toMSecsSinceEpoch();
        // Both ends count as inside, because clock and log have millisecond resolution and a line
        // is often written within the same millisecond as its bracket.
        QVERIFY2(ms >= brackets.at(i).first && ms <= brackets.at(i).second, qPrintable(lines.at(i)));
    }
}

void LoggingTest::badPropertiesFallBack_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("warning");      // the one warning expected, empty for none
    QTest::addColumn<int>("width");            // width of the message field, -1 for none
    QTest::addColumn<QString>("tail");         // what follows the message
    const QString pattern = "log4j.appender.dest.layout.ConversionPattern=";
    // Three rows share the width 2000000000 and so the same warning text. Since a value is
    // reported once per process, only the first of them to run can find the warning in its file.
    QTest::newRow("huge minimum width") << pattern + "%p %2000000000m%n"
                                        << "field width 2000000000 out of range" << -1 << "";
    QTest::newRow("minimum width beyond int") << pattern + "%p %99999999999999999999m%n"
                                              << "field width 99999999999999999999 out of range" << -1 << "";
    QTest::newRow("huge maximum width") << pattern + "%p %.2000000000m%n"
                                        << "field width 2000000000 out of range" << -1 << "";
    // A bad maximum is ignored, not taken as zero, so the message must come out whole.
    QTest::newRow("maximum width beyond int keeps the text") << pattern + "%p %.99999999999m%n"
                                                         << "field width 99999999999 out of range" << -1 << "";
    // 1024 is the widest field accepted and pads the message to exactly that length; 1025 in the
    // next row is refused and gives no padding at all.
    QTest::newRow("widest width allowed") << pattern + "%p %1024m%n" << "" << 1024 << "";
    QTest::newRow("one beyond the widest") << pattern + "%p %1025m%n"
                                           << "field width 1025 out of range" << -1 << "";
    QTest::newRow("left-aligned huge width") << pattern + "%p %-2000000000m|%n"
                                             << "field width 2000000000 out of range" << -1 << "|";
    QTest::newRow("size overflowing") << "log4j.appender.dest.MaxFileSize=99999999999999GB"
                                      << "MaxFileSize \"99999999999999GB\" unreadable or out of range" << -1 << "";
    QTest::newRow("size negative") << "log4j.appender.dest.MaxFileSize=-1MB"
                                   << "MaxFileSize \"-1MB\" unreadable or out of range" << -1 << "";
    QTest::newRow("size not a number") << "log4j.appender.dest.MaxFileSize=big"
                                       << "MaxFileSize \"big\" unreadable or out of range" << -1 << "";
    QTest::newRow("backups beyond int") << "log4j.appender.dest.MaxBackupIndex=99999999999"
                                        << "MaxBackupIndex \"99999999999\" unreadable or out of range" << -1 << "";
    QTest::newRow("backups too many") << "log4j.appender.dest.MaxBackupIndex=1001"
                                      << "MaxBackupIndex \"1001\" unreadable or out of range" << -1 << "";
    QTest::newRow("backups negative") << "log4j.appender.dest.MaxBackupIndex=-3"
                                      << "MaxBackupIndex \"-3\" unreadable or out of range" << -1 << "";
    // 1000 backups is the most that is accepted, the counterpart to the refused 1001 above.
    QTest::newRow("sane values") << "log4j.appender.dest.MaxFileSize=5MB;log4j.appender.dest.MaxBackupIndex=1000"
                                 << "" << -1 << "";
}

void LoggingTest::badPropertiesFallBack()
{
    QFETCH(QString, extra);
    QFETCH(QString, warning);
    QFETCH(int, width);
    QFETCH(QString, tail);
    QTemporaryDir dir;
    const QString file = dir.path() + "/app.log";
    // Each bad value is reported once per process, whatever the number of set-ups.
    for (int round = 0; round < 2; ++round) {
        QVERIFY(configure(fileAppender(file, extra)));
        qInfo("x");
        shutdown();
    }
    const QStringList lines = readAll(file).split('\n', Qt::SkipEmptyParts);
    const QStringList warnings = lines.filter(QRegularExpression("^WARN "));
    const QStringList xs = lines.filter(QRegularExpression("^INFO .*\\] x"));
    QCOMPARE(xs.size(), 2);
    // "INFO " is five characters, so the rest is the message field with its padding, plus the tail
    // from the pattern.
    const QString message = xs.first().mid(5);           // after "INFO "
    QVERIFY2(message.endsWith("] x" + tail), qPrintable(message));
    // Without a width the field starts directly with the bracket of the function name. With one,
    // padding comes first, and field and tail are measured together, so the tail is subtracted.
    if (width < 0)
        QVERIFY2(message.startsWith('['), qPrintable(message));
    else
        QCOMPARE(message.size() - tail.size(), width);
    if (warning.isEmpty()) {
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    } else {
        // Reported in an earlier row of this process or here, never twice.
        QVERIFY2(warnings.size() <= 1, qPrintable(warnings.join('\n')));
        if (!warnings.isEmpty())
            QVERIFY2(warnings.first().contains(warning), qPrintable(warnings.first()));
    }
}

void LoggingTest::outsideValuesAreClipped_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short stays") << 10 << 16 << QString(10, 'a');
    QTest::newRow("exactly the limit stays") << 16 << 16 << QString(16, 'a');
    // The limit counts the kept characters only, and the marker comes on top: 16 kept plus 14 for
    // the marker is longer than the 17 that came in. The number in the marker is the original
    // length.
    QTest::newRow("one over is cut") << 17 << 16 << QString(16, 'a') + "... (17 chars)";
    QTest::newRow("120 kB URL") << 120000 << 512 << QString(512, 'a') + "... (120000 chars)";
    // A limit of zero is valid and leaves just the marker.
    QTest::newRow("nothing kept") << 5 << 0 << QString("... (5 chars)");
}

void LoggingTest::outsideValuesAreClipped()
{
    QFETCH(int, length);
    QFETCH(int, max);
    QFETCH(QString, expected);
    QCOMPARE(clipForLog(QString(length, 'a'), max), expected);
}

// Names a server or a peer chose, in log lines: one cut for all of them, and
// their bidirectional controls neutralised, so that a line naming a 10 KB
// site stays well under 600 characters and reads as written.
void LoggingTest::outsideNamesInLogLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("logged");
    QTest::newRow("short") << "Dave" << "Dave";
    QTest::newRow("10 KB") << QString(10240, 'n')
                           << QString(kLogOutsideTextMaxChars, 'n') + "... (10240 chars)";
    // U+202E makes the text after it display from right to left, so "gnp.exe" would read as
    // "exe.png". It is replaced one for one, which keeps the length and shows that something was
    // there.
    QTest::newRow("override") << QString("safe") + QChar(0x202E) + "gnp.exe"
                              << QString("safe") + QChar(QChar::ReplacementCharacter) + "gnp.exe";
}

void LoggingTest::outsideNamesInLogLines()
{
    QFETCH(QString, name);
    QFETCH(QString, logged);
    QCOMPARE(outsideForLog(name), logged);
    // The line the layout writes for each site, with the longest name.
    const QString line = QString("site 0 , device_id: 123456789 , name: %1 , mic_muted: false , remote_muted: false")
                             .arg(outsideForLog(name));
    // The fixed text takes 79 characters and the marker "... (10240 chars)" another 17. That
    // leaves 504 for the name, so raising kLogOutsideTextMaxChars beyond that fails here.
    QVERIFY2(line.size() <= 600, qPrintable(QString::number(line.size())));
}

void LoggingTest::hugeMessageIsBounded()
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/app.log";
    QVERIFY(configure(fileAppender(file)));
    const QString huge = "vymora://h/join?confid=" + QString(1300000, '1') + "&password=secret";
    // Without noquote() the logger would add two quotes, and the length reported in the marker
    // would no longer equal huge.size().
    qInfo().noquote() << huge;
    shutdown();
    const QString text = readAll(file);
    // The 200 extra characters leave room for the level, the function and line prefix, and the
    // marker.
    QVERIFY2(text.size() < kLogMessageMaxChars + 200, qPrintable(QString::number(text.size())));
    // The length reported is that of the message as passed in, 23 + 1300000 + 16 = 1300039, not of
    // the masked text, which would be shorter.
    QVERIFY(text.contains(QString("... (%1 chars)").arg(huge.size())));
    QVERIFY(!text.contains("secret"));
    // A cut surrogate pair never splits.
    QCOMPARE(clipForLog(QString::fromUtf8("ab\xF0\x9F\x98\x80"), 3), QString("ab... (4 chars)"));
}

void LoggingTest::fieldWidthsCountCharacters()
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/app.log";
    // %4t pads the thread name on the left, %-4t on the right, and %.2m keeps the last two
    // characters of the message, which cuts off the function prefix.
    QVERIFY(configure(fileAppender(file, "log4j.appender.dest.layout.ConversionPattern=%4t|%-4t|%.2m%n")));
    const QString oldName = QThread::currentThread()->objectName();
    QThread::currentThread()->setObjectName(QString::fromUtf8("\xe7\xba\xbf\xe7\xa8\x8b"));
    qInfo().noquote() << QString::fromUtf8("\xe4\xbc\x9a\xe8\xae\xae");
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // the changed name on the thread that runs the remaining code.
    QThread::currentThread()->setObjectName(oldName);
    shutdown();
    // Widths count characters, not UTF-8 bytes: a two-character name is padded
    // by two, and the last two characters of the message are whole.
    QCOMPARE(readAll(file), QString::fromUtf8("  \xe7\xba\xbf\xe7\xa8\x8b|\xe7\xba\xbf\xe7\xa8\x8b  |"
                                              "\xe4\xbc\x9a\xe8\xae\xae\n"));
}

// Supplies main() with a QCoreApplication, so the tests run without a display. The moc output is
// included below because the Q_OBJECT class is defined in a .cpp file and not in a header.
QTEST_GUILESS_MAIN(LoggingTest)
#include "tst_logging.moc"
