// Every sound and picture the program hands to the engine, or shows from disk,
// by a path below the program folder, is deployed there and readable as what
// it claims to be.

#include <QFile>
#include <QImage>
#include <QtEndian>
#include <QtTest>

class TestDeployedFiles : public QObject
{
    Q_OBJECT

private slots:
    void filesBesideTheProgram_data();
    void filesBesideTheProgram();
};

void TestDeployedFiles::filesBesideTheProgram_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("minimumSize");   // pictures; empty for sounds
    // Handed to the engine: ringtone of the call controller, call background,
    // default user picture, audio-only picture of the engine set-up.
    QTest::newRow("ringtone") << "resources/sounds/ringtone.wav" << QSize();
    QTest::newRow("speaker test") << "resources/sounds/speaker.wav" << QSize();
    QTest::newRow("background") << "resources/images/background.jpg" << QSize(640, 360);
    QTest::newRow("default user picture") << "resources/images/default_user_header.jpg" << QSize(64, 64);
    QTest::newRow("audio-only picture") << "resources/images/audio_mode_pic.jpg" << QSize(320, 180);
    // Shown from disk by the virtual background choices.
    QTest::newRow("virtual background") << "resources/images/virtual-bg/vbg-01.jpg" << QSize(640, 360);
    QTest::newRow("blur tile") << "resources/images/virtual-bg/blur.jpg" << QSize(16, 16);
}

void TestDeployedFiles::filesBesideTheProgram()
{
    QFETCH(QString, path);
    QFETCH(QSize, minimumSize);
    const QString file = QCoreApplication::applicationDirPath() + "/" + path;
    QVERIFY2(QFile::exists(file), qPrintable(file));
    if (minimumSize.isValid()) {
        const QImage image(file);
        QVERIFY2(!image.isNull(), qPrintable(file));
        QVERIFY(image.width() >= minimumSize.width() && image.height() >= minimumSize.height());
        return;
    }
    // A plain PCM WAVE file with sound in it.
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.size() > 44);
    QCOMPARE(bytes.mid(0, 4), QByteArray("RIFF"));
    QCOMPARE(bytes.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 20), quint16(1));   // PCM
    const int dataAt = bytes.indexOf("data");
    QVERIFY(dataAt > 0);
    const quint32 dataSize = qFromLittleEndian<quint32>(bytes.constData() + dataAt + 4);
    QVERIFY(dataSize > 16000);
    QCOMPARE(qint64(dataAt) + 8 + dataSize, qint64(bytes.size()));
    bool sound = false;
    for (int i = dataAt + 8; i + 1 < bytes.size() && !sound; i += 2)
        sound = qAbs(qFromLittleEndian<qint16>(bytes.constData() + i)) > 1000;
    QVERIFY(sound);
}

QTEST_GUILESS_MAIN(TestDeployedFiles)
#include "tst_deployedfiles.moc"
