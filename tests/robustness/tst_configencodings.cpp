// The deployment file in every encoding and line-end form a text editor may
// leave: the settings reader and the start-up log see the same lines, a UTF-8
// byte order mark hides nothing, UTF-16 is read (with its mark) or refused
// (without), and no secret key's value ever reaches the log.

#include "app/logging.h"
#include "app/startup.h"
#include "helpers/appconfigutils.h"
#include "helpers/configutils.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <memory>

using kx_app::helpers::CAppConfigUtils;
using kx_app::helpers::CConfigUtils;

namespace {

const char kPasswordKey[] = "Pw8Chars";
const char kAesKey[] = "AesKey16Chars!!!";
const char kAesIv[] = "AesIv_16_Chars!!";

QByteArray deploymentText(const QByteArray &lineEnd)
{
    const QList<QByteArray> lines = {"[Config]", "URLProtocol=vymtest", QByteArray("StoredPasswordKey=") + kPasswordKey,
                                     QByteArray("TokenReplyAesKey=") + kAesKey,
                                     QByteArray("TokenReplyAesIv=") + kAesIv, "DeploymentType=CloudOnly"};
    return lines.join(lineEnd) + lineEnd;
}

QByteArray encoded(const QByteArray &utf8, const char *codec, const QByteArray &mark)
{
    // Without a header of the codec's own: the mark is the caller's choice.
    std::unique_ptr<QTextEncoder> encoder(QTextCodec::codecForName(codec)->makeEncoder(QTextCodec::IgnoreHeader));
    return mark + encoder->fromUnicode(QString::fromUtf8(utf8));
}

QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestConfigEncodings : public QObject
{
    Q_OBJECT

private slots:
    void readerAndLogAgree_data();
    void readerAndLogAgree();
};

void TestConfigEncodings::readerAndLogAgree_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("read");   // the settings are read
    QTest::addColumn<bool>("refused"); // the reader refuses the file with a warning

    QTest::newRow("UTF-8, LF") << deploymentText("\n") << true << false;
    QTest::newRow("UTF-8, CR LF") << deploymentText("\r\n") << true << false;
    QTest::newRow("UTF-8, CR only") << deploymentText("\r") << true << false;
    QTest::newRow("UTF-8, mixed line ends") << deploymentText("\n").replace("URLProtocol=vymtest\n", "URLProtocol=vymtest\r")
                                            << true << false;
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + deploymentText("\r\n") << true << false;
    QTest::newRow("UTF-8 with BOM, CR only") << QByteArray("\xEF\xBB\xBF") + deploymentText("\r") << true << false;
    QTest::newRow("UTF-16 LE with BOM, CR LF")
        << encoded(deploymentText("\r\n"), "UTF-16LE", QByteArray("\xFF\xFE")) << true << false;
    QTest::newRow("UTF-16 BE with BOM, LF")
        << encoded(deploymentText("\n"), "UTF-16BE", QByteArray("\xFE\xFF")) << true << false;
    QTest::newRow("UTF-16 LE with BOM, CR only")
        << encoded(deploymentText("\r"), "UTF-16LE", QByteArray("\xFF\xFE")) << true << false;
    // Without its mark UTF-16 is read as bytes: every key has NULs between
    // its letters, so nothing is taken as a setting, and the log shows the
    // NULs as text and still hides the secret keys' values.
    QTest::newRow("UTF-16 LE without BOM") << encoded(deploymentText("\r\n"), "UTF-16LE", QByteArray()) << false << false;
    QTest::newRow("UTF-16 BE without BOM") << encoded(deploymentText("\n"), "UTF-16BE", QByteArray()) << false << false;
    // The bytes FF FE in front of a UTF-8 file: read as UTF-16, which it is
    // not; what comes out is no setting, and no secret either.
    QTest::newRow("FF FE before UTF-8") << QByteArray("\xFF\xFE") + deploymentText("\n") << false << true;
}

void TestConfigEncodings::readerAndLogAgree()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, read);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const QString path = dir.filePath("app-config.ini");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const QString logFile = dir.filePath("log/app.log");
    kx_app::logging::Properties p;
    p["log4j.rootLogger"] = "DEBUG, dest";
    p["log4j.appender.dest"] = "org.apache.log4j.FileAppender";
    p["log4j.appender.dest.file"] = logFile;
    p["log4j.appender.dest.layout.ConversionPattern"] = "%p %m%n";
    QVERIFY(kx_app::logging::configure(p));
    {
        CAppConfigUtils config(path);
        if (read) {
            QCOMPARE(config.getURLProtocol(), QString("vymtest"));
            QCOMPARE(config.getDeploymentType(), int(CAppConfigUtils::CloudOnly));
            QCOMPARE(config.getStoredPasswordKey(), QString(kPasswordKey));
            QCOMPARE(config.getTokenReplyAesKey(), QString(kAesKey));
            QCOMPARE(config.getTokenReplyAesIv(), QString(kAesIv));
        } else {
            QCOMPARE(config.getURLProtocol(), QString());
            QCOMPARE(config.getDeploymentType(), int(CAppConfigUtils::Both));
            QVERIFY(config.getStoredPasswordKey() != QString(kPasswordKey));
        }
        kx_app::logAppConfig(path);
    }
    kx_app::logging::shutdown();
    // The refused file is left as it was.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bytes);

    const QString log = readFile(logFile);
    QVERIFY(log.contains("---- app-config begin ----"));
    QVERIFY(log.contains("---- app-config end ----"));
    // What the log shows is what the reader read, line by line.
    QCOMPARE(log.contains("] URLProtocol=vymtest\n"), read);
    QCOMPARE(log.contains("] [Config]\n"), read);
    QCOMPARE(log.contains("] StoredPasswordKey=<hidden>\n"), read);
    QCOMPARE(log.contains("file refused"), refused);
    // No secret value, in any form the bytes could be decoded into.
    for (const char *secret : {kPasswordKey, kAesKey, kAesIv}) {
        QVERIFY2(!log.contains(QString::fromLatin1(secret)), secret);
        QFile lf(logFile);
        QVERIFY(lf.open(QIODevice::ReadOnly));
        const QByteArray logBytes = lf.readAll();
        QVERIFY(!logBytes.contains(secret));
        for (const char *codec : {"UTF-16LE", "UTF-16BE"}) {
            const QString asUtf16 = QTextCodec::codecForName(codec)->toUnicode(QByteArray(secret));
            QVERIFY2(!log.contains(asUtf16), secret);
        }
    }
}

QTEST_GUILESS_MAIN(TestConfigEncodings)
#include "tst_configencodings.moc"
