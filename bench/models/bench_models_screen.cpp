// What the capture thread spends per picture (it has 100 ms for each).
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <benchmark/benchmark.h>

#include "engine/kxsdkmanager.h"

using kx_app::models::CKXSdkManager;

namespace {

void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// The record only borrows the picture's pixels, so the image must outlive every use of the
// returned value. constBits() avoids the deep copy that bits() would make of a shared image.
kx::engine::KXContentSourceInfo recordOf(const QImage &picture)
{
    kx::engine::KXContentSourceInfo info;
    info.type = 3;
    info.captureSize.width = picture.width();
    info.captureSize.height = picture.height();
    info.data = const_cast<unsigned char *>(picture.constBits());
    info.stride = picture.bytesPerLine();
    info.valid = true;
    // The size is stride times height: 1920 x 1080 at 4 bytes a pixel gives 8294400, well within
    // int.
    info.content_int1 = int(picture.sizeInBytes());
    return info;
}

// A 1920 x 1080 grab as X11 delivers it (RGB32), converted and handed over.
void BM_ConvertAndHandOver(benchmark::State &state)
{
    QImage grab(1920, 1080, QImage::Format_RGB32);
    grab.fill(QColor("#4381ff"));
    for (auto _ : state) {
        // The picture lives until the end of the pass, which keeps the pointer in the record valid
        // throughout the call.
        const QImage picture = grab.convertToFormat(QImage::Format_ARGB32);
        benchmark::DoNotOptimize(CKXSdkManager::m_pInstance->setLocalContentSource(recordOf(picture)));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * grab.sizeInBytes());
}
BENCHMARK(BM_ConvertAndHandOver)->Unit(benchmark::kMillisecond);

// The grab of the primary screen into an image (GUI thread work).
void BM_GrabScreen(benchmark::State &state)
{
    // Without a primary screen the loop times empty images, and the missing size label tells such
    // a result apart.
    QScreen *screen = QGuiApplication::primaryScreen();
    for (auto _ : state) {
        const QImage image = screen ? screen->grabWindow(0).toImage() : QImage();
        benchmark::DoNotOptimize(image.constBits());
    }
    if (screen)
        state.SetLabel(QString("%1x%2").arg(screen->size().width()).arg(screen->size().height()).toStdString());
}
BENCHMARK(BM_GrabScreen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    const QString dir = QDir::tempPath() + "/bench_models_screen";
    QDir().mkpath(dir);
    QFile world(dir + "/talveskrc");
    // Truncating drops settings left by an earlier run, so each run starts from an empty server
    // section.
    if (world.open(QIODevice::WriteOnly | QIODevice::Truncate))
        world.write("[server]\n");
    world.close();
    // The instance must exist before the benchmarks run, since BM_ConvertAndHandOver dereferences
    // m_pInstance unchecked.
    CKXSdkManager::initInstance();
    CKXSdkManager::m_pInstance->initialize(QFile::encodeName(dir).constData(), "talveskrc");
    // QGuiApplication has already removed Qt's own options from argv, which leaves the benchmark
    // flags to be parsed here.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    CKXSdkManager::releaseInstance();
    return 0;
}
