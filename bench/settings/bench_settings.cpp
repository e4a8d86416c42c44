// Cost of one preview frame (conversion into the kept picture) and of the tiles
// of the background page with large photos, first decode and from the cache.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "custom_controls/thumbnailcache.h"
#include "engine/kxsdk/kxrecords.h"
#include "views/settings/widgets/previewwidget.h"

namespace {

using kx::engine::KXFrame;

// The frame only borrows the pixels: frame.data points into the returned vector, so the caller
// must keep that vector alive for as long as it uses the frame.
std::vector<unsigned char> makeFrame(KXFrame &frame, int fmt, int w, int h)
{
    const int64_t bytes = kx::engine::kxFrameBytesNeeded(static_cast<kx::engine::_KX_PIX_FMT>(fmt), w, h);
    std::vector<unsigned char> buffer(size_t(bytes), 0x60);
    frame.pix_fmt = static_cast<kx::engine::_KX_PIX_FMT>(fmt);
    frame.size.width = w;
    frame.size.height = h;
    frame.data = buffer.data();
    frame.data_size = int(bytes);
    // Returning the vector moves it or builds it in place, so its heap block, and with it
    // frame.data, keeps its address.
    return buffer;
}

void BM_PreviewFrame(benchmark::State &state)
{
    KXFrame frame;
    auto buffer = makeFrame(frame, int(state.range(0)), int(state.range(1)), int(state.range(2)));
    frame.data = buffer.data();
    // One widget serves all iterations, so its construction stays out of the timing and later
    // frames meet the state left by earlier ones.
    kx_app::views::CSettingsPreviewWidget preview;
    for (auto _ : state)
        benchmark::DoNotOptimize(preview.setFrame(frame));
    // Only 13 is told apart here; another format added to the Args below would also be labelled
    // I420.
    state.SetLabel(state.range(0) == 13 ? "BGRA32" : "I420");
}
// Args are format, width and height, read back as range(0) to range(2).
BENCHMARK(BM_PreviewFrame)->Args({13, 640, 360})->Args({13, 1280, 720})->Args({1, 1280, 720})->Args({1, 1920, 1080});

// Draws the photos on the first call and returns the same folder afterwards. The static
// QTemporaryDir keeps the files until the program exits, so the tile benchmarks share one set.
QString photoFolder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        for (int i = 0; i < 17; ++i) {
            QImage photo(4000, 3000, QImage::Format_RGB32);
            QPainter p(&photo);
            // Hue runs from 0 to 320 for i = 0 to 16, within the 0 to 359 that fromHsv accepts, so
            // each photo has its own background colour.
            p.fillRect(photo.rect(), QColor::fromHsv(i * 20, 160, 200));
            // The white square moves with i but stays inside the photo: the last one spans x =
            // 1600 to 3100 of 4000.
            p.fillRect(QRect(i * 100, 500, 1500, 1500), Qt::white);
            p.end();
            photo.save(dir.path() + QString("/photo-%1.jpg").arg(i), "JPG", 85);
        }
    }
    return dir.path();
}

void BM_TilesFirstDecode(benchmark::State &state)
{
    // Listing the files before the loop also creates them if needed, which keeps drawing and JPEG
    // encoding out of the measured time.
    const QStringList files = QDir(photoFolder()).entryList(QDir::Files);
    for (auto _ : state) {
        kx_app::custom_controls::CThumbnailCache::clear();
        for (const QString &f : files)
            benchmark::DoNotOptimize(
                kx_app::custom_controls::CThumbnailCache::thumbnail(photoFolder() + "/" + f, QSize(120, 72)));
    }
    state.SetLabel("17 photos of 4000x3000");
}
BENCHMARK(BM_TilesFirstDecode)->Unit(benchmark::kMillisecond);

void BM_TilesPrefetch(benchmark::State &state)
{
    // Wall time until a background prefetch on the two worker threads is done;
    // the GUI thread only queues the work.
    QStringList paths;
    for (const QString &f : QDir(photoFolder()).entryList(QDir::Files))
        paths << photoFolder() + "/" + f;
    for (auto _ : state) {
        kx_app::custom_controls::CThumbnailCache::clear();
        kx_app::custom_controls::CThumbnailCache::prefetch(paths, QSize(120, 72));
        kx_app::custom_controls::CThumbnailCache::waitForPrefetch(60000);
    }
}
// The decoding happens off the benchmark's thread, whose CPU time would miss it, so wall time is
// what counts here.
BENCHMARK(BM_TilesPrefetch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TilesFromCache(benchmark::State &state)
{
    const QStringList files = QDir(photoFolder()).entryList(QDir::Files);
    // Untimed first pass over the same paths and size, so that the loop measures repeated requests
    // only.
    for (const QString &f : files)
        kx_app::custom_controls::CThumbnailCache::thumbnail(photoFolder() + "/" + f, QSize(120, 72));
    for (auto _ : state)
        for (const QString &f : files)
            benchmark::DoNotOptimize(
                kx_app::custom_controls::CThumbnailCache::thumbnail(photoFolder() + "/" + f, QSize(120, 72)));
}
BENCHMARK(BM_TilesFromCache)->Unit(benchmark::kMicrosecond);

void BM_TilesFullDecode(benchmark::State &state)
{
    // What a tile cost before: the whole photo, then scaled.
    const QStringList files = QDir(photoFolder()).entryList(QDir::Files);
    for (auto _ : state)
        for (const QString &f : files)
            benchmark::DoNotOptimize(QImage(photoFolder() + "/" + f).scaled(120, 72));
}
BENCHMARK(BM_TilesFullDecode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must exist before the benchmarks run, because BM_PreviewFrame constructs a widget.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
