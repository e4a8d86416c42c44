// The start-up's warm-up thread loads the TLS library and the font
// configuration before the application object exists; Qt must then find and
// use those very libraries, not load copies of its own.

#include "platform/startupwarmup.h"

#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSslSocket>
#include <QtTest>

using vym::platform::StartupWarmUp;

class TestStartupWarmUp : public QObject
{
    Q_OBJECT
private slots:
    void tlsFiles_data();
    void tlsFiles();
    void qtUsesTheWarmedLibraries();
};

void TestStartupWarmUp::tlsFiles_data()
{
    QTest::addColumn<qlonglong>("version");
    QTest::addColumn<QString>("ssl");
    QTest::addColumn<QString>("crypto");
    QTest::newRow("OpenSSL 3.0.15") << qlonglong(0x300000f0L) << "libssl.so.3" << "libcrypto.so.3";
    QTest::newRow("OpenSSL 3.2.1") << qlonglong(0x30200010L) << "libssl.so.3" << "libcrypto.so.3";
    QTest::newRow("OpenSSL 1.1.1w") << qlonglong(0x1010117fL) << "libssl.so.1.1" << "libcrypto.so.1.1";
    QTest::newRow("none") << qlonglong(0) << "" << "";
}

void TestStartupWarmUp::tlsFiles()
{
    QFETCH(qlonglong, version);
    QFETCH(QString, ssl);
    QFETCH(QString, crypto);
    const StartupWarmUp::TlsFiles files = StartupWarmUp::tlsFiles(long(version));
    QCOMPARE(QString::fromStdString(files.ssl), ssl);
    QCOMPARE(QString::fromStdString(files.crypto), crypto);
}

// In a program that links neither library: the warm-up loads each once, and
// Qt's TLS support then uses the loaded files instead of loading others.
void TestStartupWarmUp::qtUsesTheWarmedLibraries()
{
    QProcess child;
    child.start(QCoreApplication::applicationDirPath() + "/vym_warmup_child", QStringList());
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    QHash<QString, QStringList> steps;
    for (const QString &line : QString::fromLocal8Bit(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        QStringList words = line.split(' ', Qt::SkipEmptyParts);
        const QString step = words.takeFirst();
        steps.insert(step, words);
    }
    QCOMPARE(steps.value("start"), QStringList());
    const QStringList warmed = steps.value("warmed");
    const auto names = [](const QStringList &paths) {
        QStringList out;
        for (const QString &p : paths)
            out << QFileInfo(p).fileName();
        return out;
    };
    const StartupWarmUp::TlsFiles tls = StartupWarmUp::tlsFiles(QSslSocket::sslLibraryBuildVersionNumber());
    QVERIFY2(names(warmed).contains(QString::fromStdString(tls.ssl)), qPrintable(warmed.join(' ')));
    QVERIFY2(names(warmed).contains(QString::fromStdString(tls.crypto)), qPrintable(warmed.join(' ')));
    QVERIFY2(names(warmed).filter("libfontconfig.so").size() == 1, qPrintable(warmed.join(' ')));
    QCOMPARE(warmed.size(), 3);
    QVERIFY(steps.contains("qt-tls"));
    QCOMPARE(steps.value("qt-tls"), warmed);
}

QTEST_GUILESS_MAIN(TestStartupWarmUp)

#include "tst_startup_warmup.moc"
