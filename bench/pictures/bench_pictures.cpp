// Pictures from outside, in figures: for each road that decodes one (the peer
// picture of a ringing call, drawn twice; the avatar dialog's crop area; six
// feedback pictures; the whiteboard background's check before its upload),
// the memory the process took above its idle size, the GUI thread's longest
// stall and the time until the last answer, for a PNG that claims 20000 x
// 20000 pixels in about a megabyte, a picture at the size limit, a 16-bit
// RGBA PNG of 7999 x 7999, a 64 x 64 PNG whose stream inflates to 4.4 GiB
// and an ordinary photo. Each measurement runs in a process of its own (peak
// memory is per process).
//   QT_QPA_PLATFORM=offscreen build/bin/bench_pictures

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "devserver/hostilepicture.h"
#include "helpers/generalutils.h"
#include "helpers/pictureloader.h"
#include "helpers/userconfigutils.h"
#include "views/home/profile/pictureeditwidget.h"
#include "views/update/feedbackdlg.h"

namespace {

// VmRSS or VmHWM of this process, in kB.
long statusKb(const char *key)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Child: one road, one picture. Prints "idleKb peakKb stallMs outcome".
int runRoad(const QString &road, const QString &path)
{
    QLabel label;
    CPictureEditWidget area;
    area.resize(230, 230);
    auto *feedback = new kx_app::views::FeedBackDlg;
    // Warm up: one small picture through the same road, so that the idle
    // figure already holds the decoders and the picture thread.
    const QString warm = QDir::tempPath() + "/vym-bench-pictures/warm.png";
    QImage(32, 32, QImage::Format_RGB32).save(warm);
    kx_app::helpers::CGeneralUtils::drawRoundImageOnLabel(&label, warm, 48, 48);
    QElapsedTimer w;
    w.start();
    while (kx_app::helpers::picturesInFlight() > 0 && w.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    const long idle = statusKb("VmRSS:");

    double longest = 0;
    QElapsedTimer tick;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (tick.isValid())
            longest = std::max(longest, tick.nsecsElapsed() / 1e6);
        tick.start();
    });
    probe.start();
    tick.start();
    QString outcome;
    if (road == "peer") {
        // The ringing overlay draws the picture when the download starts
        // and again when it is done.
        const bool a = kx_app::helpers::CGeneralUtils::drawRoundImageOnLabel(&label, path, 96, 96);
        const bool b = kx_app::helpers::CGeneralUtils::drawRoundImageOnLabel(&label, path, 96, 96);
        outcome = a && b ? "drawn" : "refused";
    } else if (road == "whiteboard") {
        // What the whiteboard window does with a chosen background before
        // the upload: the header at once, the picture on a picture thread.
        const bool head = kx_app::helpers::readPictureHeader(path).ok();
        if (head)
            kx_app::helpers::readPictureAsync(path, QSize(64, 64), Qt::KeepAspectRatio, &label,
                                              [](const kx_app::helpers::PictureRead &) {});
        outcome = head ? "checked" : "refused";
    } else if (road == "avatar") {
        outcome = area.loadPicture(path) ? "loaded" : "refused";
    } else {
        int added = 0;
        for (int i = 0; i < kx_app::views::FeedBackDlg::kMaxImages; ++i)
            added += feedback->addImageFile(path) ? 1 : 0;
        outcome = added ? QString("%1 added").arg(added) : QString("refused");
    }
    longest = std::max(longest, tick.nsecsElapsed() / 1e6);
    QElapsedTimer all;
    all.start();
    while (kx_app::helpers::picturesInFlight() > 0 && all.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 answeredMs = all.elapsed();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 50)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    probe.stop();
    const long peak = statusKb("VmHWM:");
    std::printf("RESULT %ld %ld %.1f %lld %s\n", idle, peak, longest, static_cast<long long>(answeredMs),
                qPrintable(outcome));
    std::fflush(stdout);
    delete feedback;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QString root = QDir::tempPath() + "/vym-bench-pictures";
    QDir().mkpath(root);
    qputenv("appdata", (root + "/appdata").toLocal8Bit());
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    kx_app::helpers::CUserConfigUtils::initInstance(QFile::encodeName(root + "/program/TalveskVym").constData());
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == "--road")
        return runRoad(args.at(2), args.at(3));

    struct Picture
    {
        QString name;
        QString path;
    };
    QVector<Picture> pictures;
    auto save = [&](const QString &name, const QString &file, const QByteArray &bytes) {
        const QString path = root + "/" + file;
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        pictures << Picture{name + QString(" (%1 KB)").arg(bytes.size() / 1024), path};
    };
    save("PNG claiming 20000 x 20000, RGB", "hostile.png", devserver::hostilePng(20000, 20000, 3));
    save("PNG of 8000 x 8000 (the limit), RGB", "limit.png", devserver::hostilePng(8000, 8000, 3));
    save("PNG 7999 x 7999, 16-bit RGBA", "deep.png", devserver::hostilePngDeep(7999, 7999, 4, 16));
    save("PNG 64 x 64 inflating to 4.4 GiB", "bomb.png", devserver::inflateBombPng(64, 64, 4724464025LL));
    {
        QImage photo(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x)
                line[x] = qRgb((x * 255) / 4000, (y * 255) / 3000, ((x ^ y) & 0x3f) * 4);
        }
        photo.save(root + "/photo.jpg", "JPG", 85);
        QFile f(root + "/photo.jpg");
        f.open(QIODevice::ReadOnly);
        pictures << Picture{QString("JPEG photo 4000 x 3000 (%1 KB)").arg(f.size() / 1024), root + "/photo.jpg"};
    }

    std::printf("%-44s %-10s %8s %13s %9s %10s  %s\n", "picture", "road", "idle MB", "above idle MB", "stall ms",
                "answer ms", "outcome");
    for (const Picture &p : pictures) {
        for (const QString road : {"peer", "avatar", "feedback", "whiteboard"}) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {"--road", road, p.path});
            child.waitForFinished(300000);
            QList<QByteArray> f;
            for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
                if (line.startsWith("RESULT "))
                    f = line.mid(7).trimmed().split(' ');
            }
            if (f.size() < 5) {
                std::printf("%-44s %-9s failed\n", qPrintable(p.name), qPrintable(road));
                continue;
            }
            std::printf("%-44s %-10s %8.1f %13.1f %9.1f %10lld  %s\n", qPrintable(p.name), qPrintable(road),
                        f.at(0).toLong() / 1024.0, (f.at(1).toLong() - f.at(0).toLong()) / 1024.0,
                        f.at(2).toDouble(), f.at(3).toLongLong(), f.mid(4).join(' ').constData());
        }
    }
    return 0;
}
