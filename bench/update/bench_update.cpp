// Figures of the feedback packing and the update download; see CMakeLists.txt.
#include "views/update/downloadmanager.h"
#include "views/update/feedbackpacker.h"
#include "views/update/updatemessagewidget.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent>

#include <atomic>
#include <cstdio>

using namespace kx_app::views;

namespace {

// Adds up file sizes as the file system reports them, hidden files and subfolders included. A
// folder without files gives 0.
qint64 folderBytes(const QString &path)
{
    qint64 sum = 0;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        sum += it.fileInfo().size();
    }
    return sum;
}

// Fills a file with repeatable pseudo-random text: fill only seeds the xorshift generator, so the
// same letter gives the same bytes. The three logs ('a', 'b', 'c') therefore differ, while the six
// dumps are identical. Characters run from '0' to 'Z' (48 + 42 = 90), with a line break at every
// 80th position of a block.
void writeBytes(const QString &path, qint64 size, char fill)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // Log-like text that does not compress to nothing.
    quint32 x = 2463534242u + quint32(fill);
    QByteArray line(1 << 16, fill);
    // The 64 KiB block is generated anew for each write, so the file does not repeat one block. A
    // 30 MiB log takes 480 blocks; qMin cuts the last block when size is not a multiple of 64 KiB.
    for (qint64 at = 0; at < size; at += line.size()) {
        for (int i = 0; i < line.size(); ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            line[i] = (i % 80 == 79) ? '\n' : char('0' + x % 43);
        }
        f.write(line.constData(), qMin<qint64>(line.size(), size - at));
    }
}

// Packs 3 logs of 30 MiB, 6 dumps of 4 MiB (114 MiB together) and 20 full-HD pictures, about 8 MB
// each in memory. The temporary folder goes away with dir on return.
int pack()
{
    QTemporaryDir dir;
    const QString cfg = dir.path();
    for (int i = 0; i < 3; ++i) {
        QDir().mkpath(cfg + QString("/logs%1").arg(i));
        writeBytes(cfg + QString("/logs%1/TalveskVymApp.log").arg(i), 30LL << 20, 'a' + char(i));
    }
    for (int i = 0; i < 6; ++i)
        writeBytes(cfg + QString("/crash%1.dmp").arg(i), 4LL << 20, 'd');
    QVector<QImage> images;
    for (int i = 0; i < 20; ++i) {
        QImage img(1920, 1080, QImage::Format_RGB32);
        // The picture number shifts only the red channel, which is enough to make all 20 pictures
        // differ.
        for (int y = 0; y < img.height(); ++y)
            for (int xx = 0; xx < img.width(); ++xx)
                img.setPixel(xx, y, qRgb((xx * 7 + i * 31) & 255, (y * 3 + xx) & 255, (xx ^ y) & 255));
        images << img;
    }
    // Taken after the test files are written, so that they do not count as space used by the
    // packing.
    const qint64 before = folderBytes(cfg);

    // The GUI thread keeps a 10 ms timer; its longest gap shows whether the
    // dialog would stay live while the worker packs.
    QElapsedTimer gap;
    qint64 worstGap = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // restart() returns the time since the previous tick and begins the next interval in one
        // step.
        worstGap = qMax(worstGap, gap.restart());
    });
    std::atomic<qint64> peak{0};
    std::atomic<bool> done{false};
    QElapsedTimer t;
    t.start();
    QString zip;
    // The worker uses this function's locals by reference, so the function must not return before
    // the worker has ended.
    auto future = QtConcurrent::run([&] {
        const bool ok = CFeedbackPacker::pack(cfg, images, "01-01-00-00-00", &zip);
        peak = folderBytes(cfg) - before;
        // Set after zip and peak: once the waiting loop sees done, both can be read on the GUI
        // thread.
        done = true;
        return ok;
    });
    gap.start();
    tick.start(10);
    // Timers fire only while events are processed. The call returns at once when nothing is
    // pending, so the loop polls done without sleeping.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    tick.stop();
    const qint64 ms = t.elapsed();
    std::printf("pack: ok=%d time=%lld ms, archive=%.1f MiB, peak extra disk=%.1f MiB, longest GUI gap=%lld ms\n",
                int(future.result()), ms, QFileInfo(zip).size() / 1048576.0, peak / 1048576.0, worstGap);
    return future.result() ? 0 : 1;
}

// Downloads a package of the given size from a local server. Returns 0 on success, 1 for a failed
// download, 2 if the server does not start and 3 if it reports no port.
int download(qint64 mib)
{
    QProcess server;
    server.setProgram(QCoreApplication::applicationDirPath() + "/vym-devserver");
    server.setArguments({"--control", "--http", "--lifetime", "600", "--update",
                         QString("size %1").arg(mib << 20), "--update", "sha none"});
    server.start();
    if (!server.waitForStarted(10000))
        return 2;
    int port = 0;
    // Reads the server's output until a line such as "http-port 8080" gives the port, here 8080.
    // After 10 s of silence, or when the server exits, the wait fails and port stays 0.
    while (!port && server.waitForReadyRead(10000)) {
        while (server.canReadLine()) {
            const QByteArray line = server.readLine().trimmed();
            if (line.startsWith("http-port "))
                port = line.mid(10).toInt();
        }
    }
    if (!port)
        return 3;
    CDownloadManager manager;
    manager.setAllowPlainHttp(true);
    CUpdateMessageWidget prompt;
    prompt.showNewVersion("bench");
    prompt.on_m_pBtnDown_clicked();
    QObject::connect(&manager, &CDownloadManager::signal_downloadProgress, &prompt,
                     &CUpdateMessageWidget::setDownloadProgress);
    bool ok = false;
    bool finished = false;
    // The loop below ends only through this signal, so the manager has to emit it for a failed
    // download too. Connected before append() so that it cannot be missed.
    QObject::connect(&manager, &CDownloadManager::signal_finished, [&](bool s) {
        ok = s;
        finished = true;
    });
    QElapsedTimer t;
    t.start();
    manager.append(QUrl(QString("http://127.0.0.1:%1/update-pkg/bench.deb").arg(port)));
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const double s = t.elapsed() / 1000.0;
    std::printf("download: ok=%d %lld MiB in %.2f s = %.1f MiB/s, progress repaints=%d (%.1f per second)\n", int(ok),
                mib, s, mib / s, prompt.progressUpdates(), prompt.progressUpdates() / s);
    // Deletes the manager's whole download folder, not just the package, so repeated runs do not
    // fill the disk.
    QDir(manager.folder()).removeRecursively();
    server.closeWriteChannel();
    server.waitForFinished(5000);
    return ok ? 0 : 1;
}

} // namespace

// Any first argument other than "download" runs the packing. The second argument is the download
// size in MiB, 500 if absent.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("pack");
    if (mode == "download")
        return download(argc > 2 ? QString(argv[2]).toLongLong() : 500);
    return pack();
}
