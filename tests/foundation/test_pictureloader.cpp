// Pictures from outside: the header is read and checked before a pixel is
// decoded, pictures are decoded at the size they are shown at, and the
// asynchronous form answers on the GUI thread, in order, and never to a
// receiver that is gone. A PNG of a few hundred kilobytes that claims
// 9000 x 9000 pixels is refused on every road that draws such pictures.

#include "helpers/generalutils.h"
#include "helpers/pictureloader.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "devserver/hostilepicture.h"
#include "tests/support/testsupport.h"

using namespace kx_app::helpers;

class TestPictureLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void header_data();
    void header();
    void boundedReads_data();
    void boundedReads();
    void asyncOrderAndGoneReceiver();
    void hostilePictureNeverDrawn();

private:
    QString write(const QString &name, const QByteArray &bytes);
    QString picture(const QString &name, const QSize &size, const char *format);
    QTemporaryDir m_dir{vymtest::testRoot() + "/pl-XXXXXX"};
    QString m_hostile;
};

QString TestPictureLoader::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

QString TestPictureLoader::picture(const QString &name, const QSize &size, const char *format)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor("#4381ff"));
    const QString path = m_dir.filePath(name);
    img.save(path, format);
    return path;
}

void TestPictureLoader::initTestCase()
{
    // 81 million pixels in about 80 KB: grey, so that the old road (which
    // decoded it twice at full size) stays within the test machine's memory.
    const QByteArray png = devserver::hostilePng(9000, 9000, 1);
    QVERIFY(png.size() < 200 * 1024);
    m_hostile = write("hostile.png", png);
}

void TestPictureLoader::header_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QSize>("size");
    QTest::newRow("png") << "png" << int(PictureRefusal::None) << QSize(40, 30);
    QTest::newRow("jpeg named .png") << "jpeg" << int(PictureRefusal::None) << QSize(40, 30);
    QTest::newRow("text") << "text" << int(PictureRefusal::Unreadable) << QSize();
    QTest::newRow("svg") << "svg" << int(PictureRefusal::Unreadable) << QSize();
    QTest::newRow("missing") << "missing" << int(PictureRefusal::Unreadable) << QSize();
    QTest::newRow("9000 x 9000") << "hostile" << int(PictureRefusal::TooLarge) << QSize(9000, 9000);
    QTest::newRow("one row of 20000") << "wide" << int(PictureRefusal::TooLarge) << QSize(20000, 1);
}

void TestPictureLoader::header()
{
    QFETCH(QString, file);
    QFETCH(int, refusal);
    QFETCH(QSize, size);
    QString path;
    if (file == "png")
        path = picture("a.png", QSize(40, 30), "PNG");
    else if (file == "jpeg")
        path = picture("b.png", QSize(40, 30), "JPG");
    else if (file == "text")
        path = write("c.png", "not a picture at all");
    else if (file == "svg")
        path = write("d.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>");
    else if (file == "missing")
        path = m_dir.filePath("none.png");
    else if (file == "hostile")
        path = m_hostile;
    else
        path = write("wide.png", devserver::hostilePng(20000, 1, 1));
    const PictureRead head = readPictureHeader(path);
    QCOMPARE(int(head.refusal), refusal);
    QCOMPARE(head.size, size);
    QVERIFY(head.image.isNull()); // nothing decoded
    // Reading refuses the same, before decoding.
    const PictureRead read = readPicture(path, QSize(64, 64));
    QCOMPARE(int(read.refusal), refusal);
    QCOMPARE(read.image.isNull(), refusal != int(PictureRefusal::None));
}

void TestPictureLoader::boundedReads_data()
{
    QTest::addColumn<QSize>("bound");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("own size") << QSize() << int(Qt::KeepAspectRatio) << QSize(400, 200);
    QTest::newRow("within, kept") << QSize(100, 100) << int(Qt::KeepAspectRatio) << QSize(100, 50);
    QTest::newRow("exactly") << QSize(64, 64) << int(Qt::IgnoreAspectRatio) << QSize(64, 64);
    QTest::newRow("never enlarged") << QSize(1000, 1000) << int(Qt::KeepAspectRatio) << QSize(400, 200);
}

void TestPictureLoader::boundedReads()
{
    QFETCH(QSize, bound);
    QFETCH(int, mode);
    QFETCH(QSize, expected);
    for (const char *format : {"PNG", "JPG"}) {
        const QString path = picture(QString("e.") + format, QSize(400, 200), format);
        const PictureRead r = readPicture(path, bound, Qt::AspectRatioMode(mode));
        QVERIFY2(r.ok(), qPrintable(r.why));
        QCOMPARE(r.size, QSize(400, 200));
        QCOMPARE(r.image.size(), expected);
    }
    // A picture cut off in its middle: the header reads, the picture does not.
    QByteArray png;
    {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        QImage noise(300, 300, QImage::Format_RGB32);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x)
                noise.setPixel(x, y, qRgb((x * 7) & 0xff, (y * 13) & 0xff, (x * y) & 0xff));
        noise.save(&b, "PNG");
    }
    const QString cut = write("cut.png", png.left(png.size() / 3));
    QVERIFY(readPictureHeader(cut).ok());
    QCOMPARE(int(readPicture(cut, bound, Qt::AspectRatioMode(mode)).refusal), int(PictureRefusal::Unreadable));
}

void TestPictureLoader::asyncOrderAndGoneReceiver()
{
    const QString path = picture("f.png", QSize(80, 60), "PNG");
    QObject receiver;
    QStringList order;
    Qt::HANDLE guiThread = QThread::currentThreadId();
    bool onGui = true;
    auto *gone = new QObject;
    bool goneCalled = false;
    for (int i = 0; i < 3; ++i) {
        readPictureAsync(path, QSize(8 * (i + 1), 8), Qt::IgnoreAspectRatio, &receiver,
                         [&, i](const PictureRead &r) {
                             onGui = onGui && QThread::currentThreadId() == guiThread;
                             order << QString("%1:%2").arg(i).arg(r.image.width());
                         });
        if (i == 1)
            readPictureAsync(path, QSize(8, 8), Qt::IgnoreAspectRatio, gone,
                             [&](const PictureRead &) { goneCalled = true; });
    }
    delete gone;
    QTRY_COMPARE(picturesInFlight(), 0);
    QCOMPARE(order, (QStringList{"0:8", "1:16", "2:24"}));
    QVERIFY(onGui);
    QVERIFY(!goneCalled);
    // The drawing step runs on the picture thread, before the answer.
    bool finishedOnWorker = false;
    QImage drawn;
    readPictureAsync(
        path, QSize(10, 10), Qt::IgnoreAspectRatio, &receiver, [&](const PictureRead &r) { drawn = r.image; },
        [&](const QImage &in) {
            finishedOnWorker = QThread::currentThreadId() != guiThread;
            QImage out = in.convertToFormat(QImage::Format_ARGB32);
            out.fill(Qt::red);
            return out;
        });
    QTRY_VERIFY(!drawn.isNull());
    QVERIFY(finishedOnWorker);
    QCOMPARE(QColor(drawn.pixel(5, 5)), QColor(Qt::red));
}

// The road of a peer's picture and of one's own avatar: the label stays
// as it was, nothing is decoded.
void TestPictureLoader::hostilePictureNeverDrawn()
{
    QLabel label;
    label.setFixedSize(5, 7);
    QVERIFY(!CGeneralUtils::drawRoundImageOnLabel(&label, m_hostile, 64, 64));
    QCOMPARE(label.size(), QSize(5, 7));
    QVERIFY(label.pixmap(Qt::ReturnByValue).isNull());

    // A later good picture on the same label wins over an earlier one.
    const QString small = picture("g.png", QSize(20, 20), "PNG");
    const QString other = picture("h.png", QSize(30, 30), "PNG");
    QVERIFY(CGeneralUtils::drawRoundImageOnLabel(&label, other, 40, 40));
    QVERIFY(CGeneralUtils::drawRectroundImageOnLabel(&label, small, 32, 32, 4, 4, false));
    QTRY_COMPARE(picturesInFlight(), 0);
    QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), QSize(32, 32));
    QCOMPARE(label.size(), QSize(32, 32));
}

QTEST_MAIN(TestPictureLoader)
#include "test_pictureloader.moc"
