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
#include <QImageWriter>
#include <QSemaphore>
#include <QtEndian>
#include <zlib.h>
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
    void decoderWorkBounded_data();
    void decoderWorkBounded();
    void deepPngKeepsItsColours();
    void slowPictureHoldsOnlyItsOwnReceiver();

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

namespace {

// A small picture of `format` whose header is rewritten to claim another size
// (and, for PNG, interlacing): what its decoder would need is judged from the
// header, before anything is decoded.
QByteArray claiming(const char *format, int width, int height, bool interlaced = false, bool progressive = false)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor("#4381ff"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (progressive)
        writer.setProgressiveScanWrite(true);
    if (!writer.write(image))
        return QByteArray();
    auto put = [&bytes](int at, const void *value, int size) {
        bytes.replace(at, size, static_cast<const char *>(value), size);
    };
    if (qstrcmp(format, "png") == 0) {
        const quint32 w = qToBigEndian<quint32>(quint32(width));
        const quint32 h = qToBigEndian<quint32>(quint32(height));
        put(16, &w, 4);
        put(20, &h, 4);
        bytes[28] = interlaced ? 1 : 0;
        const quint32 crc = qToBigEndian<quint32>(
            quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData() + 12), 17)));
        put(29, &crc, 4);
    } else if (qstrcmp(format, "bmp") == 0) {
        const qint32 w = qToLittleEndian<qint32>(width);
        const qint32 h = qToLittleEndian<qint32>(height);
        put(18, &w, 4);
        put(22, &h, 4);
    } else { // jpeg: the frame header's height and width
        const int frame = bytes.indexOf(progressive ? "\xFF\xC2" : "\xFF\xC0");
        if (frame < 0)
            return QByteArray();
        const quint16 h = qToBigEndian<quint16>(quint16(height));
        const quint16 w = qToBigEndian<quint16>(quint16(width));
        put(frame + 5, &h, 2);
        put(frame + 7, &w, 2);
    }
    return bytes;
}

} // namespace

// What a decoder holds and how much of a stream it inflates are bounded, not
// only the pixel count in the header: a 16-bit PNG is read at 8 bits and at
// the asked size row by row, a zlib stream that goes on past the picture's
// rows is not read further, and formats decoded whole are refused when the
// whole would exceed the budget.
void TestPictureLoader::decoderWorkBounded_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("image");
    QTest::addColumn<bool>("readToTheEnd");
    QTest::newRow("16-bit RGBA 3000 x 3000") << devserver::hostilePngDeep(3000, 3000, 4, 16) << int(PictureRefusal::None)
                                             << QSize(3000, 3000) << QSize(64, 64) << true;
    QTest::newRow("16-bit grey and alpha 1000 x 500")
        << devserver::hostilePngDeep(1000, 500, 2, 16) << int(PictureRefusal::None) << QSize(1000, 500)
        << QSize(64, 32) << true;
    QTest::newRow("64 x 64 inflating to 1 GiB") << devserver::inflateBombPng(64, 64, 1LL << 30)
                                                << int(PictureRefusal::None) << QSize(64, 64) << QSize(64, 64) << false;
    QTest::newRow("interlaced PNG claiming 7999 x 7999")
        << claiming("png", 7999, 7999, true) << int(PictureRefusal::TooLarge) << QSize(7999, 7999) << QSize(0, 0) << false;
    QTest::newRow("BMP claiming 7999 x 7999") << claiming("bmp", 7999, 7999) << int(PictureRefusal::TooLarge)
                                              << QSize(7999, 7999) << QSize(0, 0) << false;
    QTest::newRow("progressive JPEG claiming 7999 x 7999")
        << claiming("jpeg", 7999, 7999, false, true) << int(PictureRefusal::TooLarge) << QSize(7999, 7999)
        << QSize(0, 0) << false;
}

void TestPictureLoader::decoderWorkBounded()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, refusal);
    QFETCH(QSize, size);
    QFETCH(QSize, image);
    QFETCH(bool, readToTheEnd);
    QVERIFY(!bytes.isEmpty());
    QBuffer head(&bytes);
    head.open(QIODevice::ReadOnly);
    const PictureRead header = readPictureHeader(&head);
    QCOMPARE(int(header.refusal), refusal);
    QCOMPARE(header.size, size);

    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    const PictureRead read = readPicture(&device, QSize(64, 64), Qt::KeepAspectRatio);
    QVERIFY2(int(read.refusal) == refusal, qPrintable(read.why));
    QCOMPARE(read.image.size(), image);
    if (read.ok() && !readToTheEnd) {
        // Stopped after the last row: the rest of the stream is never inflated.
        QVERIFY2(device.pos() < bytes.size() / 4,
                 qPrintable(QString("read %1 of %2 bytes").arg(device.pos()).arg(bytes.size())));
    }
    // The file road refuses the same way.
    const QString path = write("bounded.png", bytes);
    QCOMPARE(int(readPicture(path, QSize(64, 64)).refusal), refusal);
}

// Sixteen bits a sample are cut to eight and averaged with their alpha: a
// half-transparent red stays half-transparent red, a transparent border does
// not darken the picture scaled down.
void TestPictureLoader::deepPngKeepsItsColours()
{
    QImage deep(40, 20, QImage::Format_RGBA64);
    deep.fill(QColor(255, 0, 0, 128));
    for (int y = 0; y < 20; ++y)
        deep.setPixelColor(0, y, QColor(0, 0, 0, 0));
    const QString path = m_dir.filePath("deep.png");
    QVERIFY(deep.save(path, "PNG"));
    QCOMPARE(QImageReader(path).imageFormat(), QImage::Format_RGBA64);
    for (const QSize &bound : {QSize(), QSize(10, 10)}) {
        const PictureRead r = readPicture(path, bound);
        QVERIFY2(r.ok(), qPrintable(r.why));
        const QColor c = r.image.pixelColor(r.image.width() / 2, r.image.height() / 2);
        QVERIFY2(qAbs(c.red() - 255) <= 2 && c.green() <= 2 && c.blue() <= 2 && qAbs(c.alpha() - 128) <= 2,
                 qPrintable(c.name(QColor::HexArgb)));
    }
}

// A picture that takes long holds back only the later answers of its own
// receiver: another receiver's picture is read meanwhile. The slow one waits
// in its drawing step until the other has been answered, so one picture
// thread for all would never answer either.
void TestPictureLoader::slowPictureHoldsOnlyItsOwnReceiver()
{
    const QString path = picture("s.png", QSize(40, 40), "PNG");
    QObject slowReceiver, quickReceiver;
    QSemaphore quickAnswered;
    QStringList answers;
    readPictureAsync(
        path, QSize(8, 8), Qt::KeepAspectRatio, &slowReceiver, [&](const PictureRead &) { answers << "slow"; },
        [&](const QImage &in) {
            quickAnswered.tryAcquire(1, 120000);
            return in;
        });
    readPictureAsync(path, QSize(8, 8), Qt::KeepAspectRatio, &slowReceiver,
                     [&](const PictureRead &) { answers << "slow-later"; });
    readPictureAsync(path, QSize(8, 8), Qt::KeepAspectRatio, &quickReceiver, [&](const PictureRead &) {
        answers << "quick";
        quickAnswered.release();
    });
    QTRY_VERIFY_WITH_TIMEOUT(answers.contains("quick"), 60000);
    QTRY_COMPARE_WITH_TIMEOUT(picturesInFlight(), 0, 120000);
    QCOMPARE(answers, (QStringList{"quick", "slow", "slow-later"}));
}

QTEST_MAIN(TestPictureLoader)
#include "test_pictureloader.moc"
