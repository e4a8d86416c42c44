#include "views/video/layoutqimagerenderdlg.h"

#include <QDebug>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QPainter>

#include <QPaintEvent>
#include <QThread>
#include <QWindow>

#include <libyuv/planar_functions.h>
#include <libyuv/scale_argb.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>

#include "platform/x11videosurface.h"
#include "views/common/celldrawing.h"
#include "views/video/framepicture.h"
#include "views/video/placewatcher.h"
#include "views/video/renderpalette.h"

namespace kx_app::views {

namespace {

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Side of the squares the overlay is looked at in: only squares with something
// drawn in them are blended over a redrawn cell.
constexpr int kOverlayTile = 32;

// Same keys, devices and rectangles: what the composed picture shows still stands.
bool sameCells(const QMap<int, CVideoInfo> &a, const QMap<int, CVideoInfo> &b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.cbegin(), j = b.cbegin(); i != a.cend(); ++i, ++j) {
        if (i.key() != j.key() || i.value().deviceId != j.value().deviceId || i.value().rect != j.value().rect)
            return false;
    }
    return true;
}

// The parts of a premultiplied overlay that hold anything, as runs of tiles
// along each row of tiles (an empty premultiplied pixel is all zero bits).
QVector<QRect> drawnParts(const QImage &overlay)
{
    QVector<QRect> parts;
    const int w = overlay.width();
    const int h = overlay.height();
    for (int ty = 0; ty < h; ty += kOverlayTile) {
        const int th = std::min(kOverlayTile, h - ty);
        QRect run;
        for (int tx = 0; tx < w; tx += kOverlayTile) {
            const int tw = std::min(kOverlayTile, w - tx);
            bool drawn = false;
            for (int y = ty; y < ty + th && !drawn; ++y) {
                const quint32 *row = reinterpret_cast<const quint32 *>(overlay.constScanLine(y)) + tx;
                for (int x = 0; x < tw; ++x) {
                    if (row[x]) {
                        drawn = true;
                        break;
                    }
                }
            }
            const QRect tile(tx, ty, tw, th);
            if (drawn) {
                run = run.isNull() ? tile : run.united(tile);
            } else if (!run.isNull()) {
                parts.append(run);
                run = QRect();
            }
        }
        if (!run.isNull())
            parts.append(run);
    }
    return parts;
}

// Where a composed picture of size composed is shown in a widget of size widget.
QRect shownRect(const QSize &composed, const QSize &widget)
{
    const QSize target = framepicture::fitSize(composed, widget);
    return QRect(QPoint((widget.width() - target.width()) / 2, (widget.height() - target.height()) / 2), target);
}

} // namespace

CLayoutQImageRenderDlg::CLayoutQImageRenderDlg(QWidget *parent) : CLayoutSelfRenderDlg(parent)
{
    m_style = styleSnapshot();
    m_repaintTimer.setSingleShot(true);
    m_repaintTimer.setInterval(kRepaintPaceMs);
    connect(&m_repaintTimer, &QTimer::timeout, this, &CLayoutQImageRenderDlg::requestPendingRepaint);
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        m_surface = platform::CX11VideoSurface::create();
    if (m_surface) {
        m_placeWatcher = new CPlaceWatcher(this);
        connect(m_placeWatcher, &CPlaceWatcher::changed, this, &CLayoutQImageRenderDlg::placeDirect);
    }
}

QImage CLayoutQImageRenderDlg::newComposedPicture(const QSize &layout)
{
    if (m_surface && m_surfaceUsable) {
        platform::CX11VideoSurface::Picture p = m_surface->picture(layout);
        if (p.bits) {
            // The image holds the shared memory for as long as it lives.
            return QImage(p.bits, p.size.width(), p.size.height(), p.bytesPerLine, QImage::Format_RGB32,
                          [](void *keep) { delete static_cast<std::shared_ptr<void> *>(keep); },
                          new std::shared_ptr<void>(std::move(p.keep)));
        }
        m_surfaceUsable = false;
        qWarning() << "video drawn through the toolkit: the X server shares no memory with this program";
    }
    return QImage(layout, QImage::Format_RGB32);
}

bool CLayoutQImageRenderDlg::composedIsShared() const
{
    return m_surface && m_surface->isShared(m_composedPicture.constBits(), m_composedPicture.size());
}

QRegion CLayoutQImageRenderDlg::putDirect(const QRegion &area)
{
    if (m_directRegion.isEmpty() || !composedIsShared())
        return area;
    const QRegion put = area & m_directRegion;
    if (!put.isEmpty())
        m_surface->put(QVector<QRect>(put.begin(), put.end()));
    return area - m_directRegion;
}

QVector<qint64> CLayoutQImageRenderDlg::takeShownByPut()
{
    QVector<qint64> shown;
    shown.swap(m_composedReceivedNs);
    return shown;
}

QRegion CLayoutQImageRenderDlg::directRegion() const
{
    QMutexLocker lock(&m_displayMutex);
    return m_directRegion.translated(m_directOrigin);
}

void CLayoutQImageRenderDlg::placeDirect()
{
    if (!m_surface)
        return;
    QSize composed;
    {
        QMutexLocker lock(&m_displayMutex);
        if (composedIsShared())
            composed = m_composedPicture.size();
    }
    QWidget *top = window();
    const QRect at = shownRect(composed, size());
    // One to one only: a picture the toolkit scales (another size, or a
    // screen scale of the toolkit's own) is painted by the toolkit.
    bool show = m_running.load() && isVisible() && top->windowHandle() && !composed.isEmpty() &&
                at.size() == composed && qFuzzyCompare(devicePixelRatioF(), 1.0);
    QRegion region;
    if (show) {
        region = (CPlaceWatcher::uncoveredRegion(this) & at).translated(-at.topLeft());
        show = !region.isEmpty();
    }
    // The window object's id: a widget keeps its old id when its flags
    // change and its window is made anew.
    const bool placed = m_surface->place(show ? top->windowHandle()->winId() : 0,
                                         QRect(show ? mapTo(top, at.topLeft()) : QPoint(), composed),
                                         QVector<QRect>(region.begin(), region.end()));
    QRegion before;
    QRegion after;
    {
        QMutexLocker lock(&m_displayMutex);
        before = m_directRegion.translated(m_directOrigin);
        // The picture may have been made anew meanwhile: the pass that made
        // it places the surface again.
        const bool same = composedIsShared() && m_composedPicture.size() == composed;
        m_directRegion = show && placed && same ? region : QRegion();
        m_directOrigin = at.topLeft();
        if (!m_directRegion.isEmpty())
            m_surface->put(QVector<QRect>(m_directRegion.begin(), m_directRegion.end()));
        after = m_directRegion.translated(m_directOrigin);
    }
    if (show && placed && after.isEmpty())
        m_surface->place(0, QRect(), {});
    // What the surface no longer shows, the toolkit paints.
    if (before != after)
        update(before - after);
}

void CLayoutQImageRenderDlg::showEvent(QShowEvent *event)
{
    CLayoutSelfRenderDlg::showEvent(event);
    placeDirect();
}

void CLayoutQImageRenderDlg::hideEvent(QHideEvent *event)
{
    CLayoutSelfRenderDlg::hideEvent(event);
    placeDirect();
}

void CLayoutQImageRenderDlg::requestPendingRepaint()
{
    m_repaintQueued = false;
    if (!m_pendingWhole && m_pendingRepaint.isEmpty())
        return;
    ++m_repaintRequests;
    m_lastRepaint.start();
    if (m_pendingWhole)
        update();
    else
        update(m_pendingRepaint);
    m_pendingWhole = false;
    m_pendingRepaint = QRegion();
}

CLayoutQImageRenderDlg::~CLayoutQImageRenderDlg()
{
    stopLoop();
}

void CLayoutQImageRenderDlg::onOverlayChanged()
{
    // Style, pointer and sizes are copied here, on the GUI thread; the drawing
    // thread reads only this copy. The generation tells the drawing thread that
    // an overlay it builds from an older copy is already out of date: the
    // invalid-overlay bit alone can be claimed by a pass that copied the style
    // just before this change, and the change would then never show.
    const CRenderStyle style = styleSnapshot();
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_style = style;
        ++m_styleGeneration;
        m_latestGeneration.store(m_styleGeneration);
        m_bDirty = true;
    }
    {
        // After the new generation is known: a pass that ends now either saw
        // it and keeps frames out of the composed picture, or is overruled here.
        QMutexLocker lock(&m_displayMutex);
        m_inPlaceReady = false;
    }
    m_wake.notify_one();
}

void CLayoutQImageRenderDlg::onCellVideoOffChanged(int index, bool off)
{
    if (off) {
        // The last picture is not kept under the face: when the camera is on
        // again the cell waits for a new one.
        QMutexLocker lock(&m_renderMutex);
        m_mapPictures.remove(index);
        m_spareFramePictures.remove(index);
    }
    // Drawn also when no frame arrives any more to wake the drawing thread.
    if (!m_running.load() && hasCell(index))
        startLoop();
}

void CLayoutQImageRenderDlg::onReceiveImage(int index, QImage image)
{
    if (image.isNull() || isCellVideoOff(index))
        return;
    // The composition scales 32-bit pixels only.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
        image.format() != QImage::Format_ARGB32_Premultiplied) {
        if (!hasCell(index))
            return;
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    const QSize source = image.size();
    storePicture(index, std::move(image), source);
}

bool CLayoutQImageRenderDlg::onReceiveFramePicture(int index, const kx::engine::KXFrame &frame)
{
    if (frame.pix_fmt != kx::engine::KX_PIX_FMT_BGRA32 || !framepicture::isShowable(frame))
        return false;
    if (isCellVideoOff(index))
        return true;  // a late frame of a camera that is off: not shown
    const QSize source(frame.size.width, frame.size.height);
    QRectF cell;
    QImage picture;
    {
        QMutexLocker lock(&m_renderMutex);
        auto it = m_mapIndexToVideoInfo.constFind(index);
        if (it == m_mapIndexToVideoInfo.cend())
            return true;  // no cell for it: dropped, as a whole picture would be
        cell = it.value().rect;
        const QSize target = framepicture::fitIntoCell(source, cell).size();
        if (target.isEmpty())
            return false;
        // Scaled straight into the composed picture, whatever the cell's size:
        // nothing is kept but the pixels shown.
        if (drawInPlace(index, it.value(), frame, source))
            return true;
        // A cell larger than the frame would make the kept picture larger than
        // the frame: the whole copy, scaled when drawn, costs less then.
        if (qint64(target.width()) * target.height() > qint64(source.width()) * source.height())
            return false;
        picture = m_spareFramePictures.take(index);
    }
    const QSize target = framepicture::fitIntoCell(source, cell).size();
    // Written in place only when nothing else holds it (a drawing pass may
    // still hold the picture it last drew).
    if (picture.size() != target || picture.format() != QImage::Format_RGB32 || !picture.isDetached())
        picture = QImage(target, QImage::Format_RGB32);
    if (picture.isNull())
        return true;
    // As the drawing pass scales a whole copy: the same pixels.
    libyuv::ARGBScale(frame.data, source.width() * 4, source.width(), source.height(), picture.bits(),
                      picture.bytesPerLine(), target.width(), target.height(), libyuv::kFilterBilinear);
    QImage replaced = storePicture(index, std::move(picture), source);
    if (replaced.size() == target) {
        QMutexLocker lock(&m_renderMutex);
        m_spareFramePictures.insert(index, std::move(replaced));
    }
    return true;
}

bool CLayoutQImageRenderDlg::drawInPlace(int index, const CVideoInfo &cell, const kx::engine::KXFrame &frame,
                                         const QSize &source)
{
    QMutexLocker lock(&m_displayMutex);
    if (!m_inPlaceReady || m_composedPicture.isNull() || m_composedPicture.format() != QImage::Format_RGB32 ||
        !sameCells(m_mapIndexToVideoInfo, m_shownCells))
        return false;
    // What a pass redraws for this cell: all of it must lie in the picture.
    const QRect area = cell.rect.toAlignedRect();
    const QRect target = framepicture::fitIntoCell(source, cell.rect);
    const QRect bounds = m_composedPicture.rect();
    if (!bounds.contains(area) || !bounds.contains(target))
        return false;
    // A pass draws the pictures in key order, so none drawn before this one
    // may show there. Those drawn after it lie over it and stay as they are
    // in the composed picture: a cell with fractional edges, rounded out to
    // whole pixels, shares a row with the cells beside it.
    QRegion above;
    for (auto it = m_mapPictures.cbegin(); it != m_mapPictures.cend(); ++it) {
        if (it.key() == index || (it.value().image.isNull() && !it.value().inPlace))
            continue;
        auto other = m_mapIndexToVideoInfo.constFind(it.key());
        if (other == m_mapIndexToVideoInfo.cend() || other.value().deviceId != it.value().deviceId)
            continue;
        const QRect shown = framepicture::fitIntoCell(it.value().sourceSize, other.value().rect) & area;
        if (shown.isEmpty())
            continue;
        if (it.key() < index)
            return false;
        above += shown;
    }
    QVector<std::pair<QRect, QImage>> kept;
    for (const QRect &r : above)
        kept.append({r, m_composedPicture.copy(r)});

    // As a pass draws the area: the background where the picture does not
    // land, the picture, then what lies over it. The margins are drawn once
    // for a place: the frames after it in the same place change the picture
    // only, so only the picture gets the overlay again.
    const bool marginsDrawn = m_marginsDrawn.value(index) == target;
    if (!marginsDrawn) {
        const quint32 fill = renderpalette::background().rgb();
        for (const QRect &r : QRegion(area) - target)
            libyuv::ARGBRect(m_composedPicture.bits(), m_composedPicture.bytesPerLine(), r.x(), r.y(), r.width(),
                             r.height(), fill);
    }
    const int stride = m_composedPicture.bytesPerLine();
    uint8_t *at = m_composedPicture.bits() + qsizetype(target.y()) * stride + qsizetype(target.x()) * 4;
    libyuv::ARGBScale(frame.data, source.width() * 4, source.width(), source.height(), at, stride, target.width(),
                      target.height(), libyuv::kFilterBilinear);
    // What will be drawn over the picture hides its own pixels there: kept
    // aside (small: labels, a border), so that a later pass can draw the
    // picture elsewhere without what lay over it.
    QRegion covered;
    for (const QRect &part : qAsConst(m_overlayParts))
        covered += part & area;
    covered += above;
    covered &= target;
    QVector<std::pair<QRect, QImage>> under;
    for (const QRect &r : covered)
        under.append({r, m_composedPicture.copy(r)});
    drawOver(m_composedPicture, marginsDrawn ? target : area);
    m_marginsDrawn[index] = target;
    // What lay over the picture there, with what a pass draws over that.
    for (const auto &piece : qAsConst(kept)) {
        const QRect &r = piece.first;
        for (int y = 0; y < r.height(); ++y)
            memcpy(m_composedPicture.scanLine(r.y() + y) + r.x() * 4, piece.second.constScanLine(y),
                   static_cast<size_t>(r.width()) * 4);
    }

    const qint64 now = steadyNs();
    const quint64 serial = ++m_pictureSerial;
    InPlace &placed = m_inPlace[index];
    placed.target = target;
    placed.sourceSize = source;
    placed.deviceId = cell.deviceId;
    placed.receivedNs = now;
    placed.serial = serial;
    placed.under = std::move(under);
    Picture &p = m_mapPictures[index];
    if (p.image.size() == target.size())
        m_spareFramePictures.insert(index, std::move(p.image));
    p.image = QImage();
    p.inPlace = true;
    p.deviceId = cell.deviceId;
    p.sourceSize = source;
    p.receivedNs = now;
    p.serial = serial;
    ++m_composedSerial;
    m_composedReceivedNs.append(now);
    m_inPlaceDraws.fetch_add(1);
    m_cellsDrawn.fetch_add(1);
    m_compositions.fetch_add(1);
    const QRect shown = shownRect(bounds.size(), size());
    const QRegion rest = putDirect(QRegion(area));
    const QVector<qint64> putNs = rest.isEmpty() ? takeShownByPut() : QVector<qint64>();
    lock.unlock();
    if (!putNs.isEmpty() && m_paintedSink)
        m_paintedSink(putNs);
    if (!rest.isEmpty())
        scheduleRepaint(shown.size() == bounds.size() ? rest.translated(shown.topLeft()) : QRegion());
    return true;
}

void CLayoutQImageRenderDlg::scheduleRepaint(const QRegion &area)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, area] { scheduleRepaint(area); }, Qt::QueuedConnection);
        return;
    }
    if (area.isEmpty())
        m_pendingWhole = true;
    else
        m_pendingRepaint += area;
    if (m_repaintTimer.isActive() || m_repaintQueued)
        return;
    // After a quiet pace the repaint is asked for in the same wake-up as the
    // picture, queued behind the pictures handed over with it, which share it:
    // a call's tick then wakes the thread once. Pictures within a pace of the
    // last repaint wait for the pace to end.
    const qint64 since = m_lastRepaint.isValid() ? m_lastRepaint.elapsed() : qint64(kRepaintPaceMs);
    if (since >= kRepaintPaceMs) {
        m_repaintQueued = true;
        QMetaObject::invokeMethod(this, &CLayoutQImageRenderDlg::requestPendingRepaint, Qt::QueuedConnection);
    } else {
        m_repaintTimer.start(int(kRepaintPaceMs - since));
    }
}

QImage CLayoutQImageRenderDlg::storePicture(int index, QImage image, const QSize &sourceSize)
{
    QImage replaced;
    {
        QMutexLocker lock(&m_renderMutex);
        auto cell = m_mapIndexToVideoInfo.constFind(index);
        if (cell == m_mapIndexToVideoInfo.cend())
            return replaced;
        Picture &p = m_mapPictures[index];
        p.deviceId = cell.value().deviceId;
        replaced = std::move(p.image);
        p.image = std::move(image);
        p.inPlace = false;
        p.sourceSize = sourceSize;
        p.receivedNs = steadyNs();
        p.serial = ++m_pictureSerial;
    }
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_bDirty = true;
    }
    m_wake.notify_one();
    if (!m_running.load())
        startLoop();
    return replaced;
}

void CLayoutQImageRenderDlg::startLoop()
{
    // A loop that was told to stop may still be finishing its pass: wait for it
    // so that two loops never run at once.
    if (m_thread.joinable())
        m_thread.join();
    m_running.store(true);
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_style = styleSnapshot();
        ++m_styleGeneration;
        m_latestGeneration.store(m_styleGeneration);
        m_bDirty = true;
    }
    m_thread = std::thread([this] { drawingLoop(); });
}

void CLayoutQImageRenderDlg::stopLoop()
{
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_running.store(false);
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CLayoutQImageRenderDlg::waitForLoopEnd()
{
    if (!m_running.load() && m_thread.joinable())
        m_thread.join();
}

void CLayoutQImageRenderDlg::drawingLoop()
{
    m_drawingTid.store(static_cast<int>(::gettid()));
    for (;;) {
        CRenderStyle style;
        quint64 generation = 0;
        {
            std::unique_lock<std::mutex> lock(m_wakeMutex);
            m_wake.wait(lock, [this] { return m_bDirty || !m_running.load(); });
            if (!m_running.load())
                break;
            m_bDirty = false;
            style = m_style;
            generation = m_styleGeneration;
        }
        composeOnce(style, generation);
        // At most about 30 pictures a second; a stop request cuts the pause short.
        std::unique_lock<std::mutex> lock(m_wakeMutex);
        m_wake.wait_for(lock, std::chrono::milliseconds(kFramePauseMs), [this] { return !m_running.load(); });
        if (!m_running.load())
            break;
    }
    qInfo() << "clear last frame";
    QSize size;
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        size = m_style.widgetSize;
    }
    QImage blank(size.isEmpty() ? QSize(1, 1) : size, QImage::Format_RGB32);
    blank.fill(renderpalette::background());
    {
        QMutexLocker lock(&m_displayMutex);
        m_composedPicture = blank;
        ++m_composedSerial;
        m_composedReceivedNs.clear();
        m_inPlace.clear();
        m_inPlaceReady = false;
        m_shownCells.clear();
        m_overlayPicture = QImage();
        m_overlayParts.clear();
        m_overlayRuns.clear();
        m_marginsDrawn.clear();
    }
    m_drawnSerials.clear();
    m_composedCells.clear();
    // The surface is taken off the screen: the blank is the toolkit's.
    postRepaint(QRegion(), QSize(), true);
}

void CLayoutQImageRenderDlg::postRepaint(const QRegion &layoutArea, const QSize &layout, bool placeAgain)
{
    QMetaObject::invokeMethod(
        this,
        [this, layoutArea, layout, placeAgain] {
            if (placeAgain)
                placeDirect();
            if (layoutArea.isEmpty() && !layout.isEmpty())
                return;  // all of it was put to the screen
            // Shown one to one: only the redrawn area needs painting; a scaled
            // picture is painted whole.
            const QRect shown = shownRect(layout, size());
            if (layoutArea.isEmpty() || shown.size() != layout)
                scheduleRepaint(QRegion());
            else
                scheduleRepaint(layoutArea.translated(shown.topLeft()));
        },
        Qt::QueuedConnection);
}

void CLayoutQImageRenderDlg::composeOnce(const CRenderStyle &style, quint64 styleGeneration)
{
    if (m_composeHook)
        m_composeHook();
    const QSize layout = style.layoutSize;
    if (layout.width() <= 0 || layout.height() <= 0)
        return;

    QMap<int, Picture> pictures;
    QMap<int, CVideoInfo> cells;
    {
        QMutexLocker lock(&m_renderMutex);
        pictures = m_mapPictures;
        cells = m_mapIndexToVideoInfo;
    }
    const bool invalidated = claimOverlayRebuild();
    const bool newOverlay =
        invalidated || styleGeneration != m_overlayGeneration || m_overlayPicture.size() != layout;
    QImage overlay;
    QVector<QRect> overlayParts;
    COverlayRuns overlayRuns;
    if (newOverlay) {
        overlay = buildOverlay(cells, style);
        overlayParts = drawnParts(overlay);
        overlayRuns.build(overlay);
        m_overlayGeneration = styleGeneration;
    }

    // The cells whose picture is new since the last pass.
    QVector<qint64> fresh;
    QRegion changed;
    int changedCells = 0;
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        auto cell = cells.constFind(it.key());
        if (cell == cells.cend() || it.value().image.isNull() || it.value().inPlace)
            continue;
        // A cell that now shows another site stays empty until that site's first
        // picture, rather than showing the previous site's.
        if (cell.value().deviceId != it.value().deviceId)
            continue;
        if (m_drawnSerials.value(it.key()) != it.value().serial) {
            m_drawnSerials[it.key()] = it.value().serial;
            fresh.append(it.value().receivedNs);
            changed += cell.value().rect.toAlignedRect();
            ++changedCells;
        }
    }

    QRegion dirty;
    QRegion rest;
    QVector<qint64> putNs;
    QMap<int, Picture> takenOut;
    bool whole = false;
    {
        QMutexLocker lock(&m_displayMutex);
        // A picture that left the shared memory (the blank of an ended call)
        // is made anew there, whole.
        whole = newOverlay || m_composedPicture.size() != layout ||
                m_composedPicture.format() != QImage::Format_RGB32 || !sameCells(cells, m_composedCells) ||
                (m_surface && m_surfaceUsable && !composedIsShared());
        takenOut = takeInPlace(pictures, changed, whole);
        if (newOverlay) {
            m_overlayPicture = std::move(overlay);
            m_overlayParts = std::move(overlayParts);
            m_overlayRuns = std::move(overlayRuns);
        }
        m_shownCells = cells;
        m_inPlaceReady = styleGeneration == m_latestGeneration.load();
        if (whole) {
            // Not shared with the paint handler, so written in place from here on.
            if (m_composedPicture.size() != layout || m_composedPicture.format() != QImage::Format_RGB32 ||
                (m_surface && m_surfaceUsable && !composedIsShared()))
                m_composedPicture = newComposedPicture(layout);
            dirty = QRect(QPoint(0, 0), layout);
            drawArea(m_composedPicture, dirty.boundingRect(), pictures, cells, style);
            m_fullCompositions.fetch_add(1);
            int drawn = 0;
            for (auto it = pictures.cbegin(); it != pictures.cend(); ++it)
                drawn += cells.contains(it.key()) ? 1 : 0;
            m_cellsDrawn.fetch_add(static_cast<quint64>(drawn));
        } else {
            dirty = changed & QRect(QPoint(0, 0), layout);
            for (const QRect &area : dirty)
                drawArea(m_composedPicture, area, pictures, cells, style);
            m_cellsDrawn.fetch_add(static_cast<quint64>(changedCells));
        }
        if (!dirty.isEmpty()) {
            // A pass may draw a picture where a cell's margins were.
            m_marginsDrawn.clear();
            ++m_composedSerial;
            m_composedReceivedNs += fresh;
            rest = putDirect(dirty);
            if (rest.isEmpty())
                putNs = takeShownByPut();
        }
    }
    if (!takenOut.isEmpty()) {
        // Kept from now on as any other picture, unless a newer one came meanwhile.
        QMutexLocker lock(&m_renderMutex);
        for (auto it = takenOut.cbegin(); it != takenOut.cend(); ++it) {
            auto p = m_mapPictures.find(it.key());
            if (p != m_mapPictures.end() && p.value().inPlace && p.value().serial == it.value().serial) {
                p.value().image = it.value().image;
                p.value().inPlace = false;
            }
        }
    }
    if (dirty.isEmpty())
        return;
    m_composedCells = cells;
    m_compositions.fetch_add(1);
    if (!putNs.isEmpty() && m_paintedSink)
        m_paintedSink(putNs);
    // A whole pass may have made the picture anew (another size, or back in
    // the shared memory): the surface is placed again for it.
    if (whole || !rest.isEmpty())
        postRepaint(rest, layout, whole);
}

void CLayoutQImageRenderDlg::drawArea(QImage &canvas, const QRect &area, const QMap<int, Picture> &pictures,
                                      const QMap<int, CVideoInfo> &cells, const CRenderStyle &style)
{
    // The background only where no picture lands.
    QRegion background(area);
    QVector<std::pair<const QImage *, QRect>> shown;
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        auto cell = cells.constFind(it.key());
        if (cell == cells.cend() || it.value().image.isNull() || cell.value().deviceId != it.value().deviceId)
            continue;
        const QRect target = framepicture::fitIntoCell(it.value().sourceSize, cell.value().rect);
        if (!target.intersects(area))
            continue;
        shown.append({&it.value().image, target});
        background -= target;
    }
    const quint32 fill = renderpalette::background().rgb();
    for (const QRect &r : background)
        libyuv::ARGBRect(canvas.bits(), canvas.bytesPerLine(), r.x(), r.y(), r.width(), r.height(), fill);
    for (const auto &picture : shown)
        framepicture::scaleIntoClipped(*picture.first, canvas, picture.second, area);
    drawOver(canvas, area);
}

QMap<int, CLayoutQImageRenderDlg::Picture> CLayoutQImageRenderDlg::takeInPlace(QMap<int, Picture> &pictures,
                                                                                const QRegion &area, bool whole)
{
    QMap<int, Picture> taken;
    for (auto it = m_inPlace.begin(); it != m_inPlace.end();) {
        auto p = pictures.find(it.key());
        if (p != pictures.end() && p.value().serial > it.value().serial) {
            it = m_inPlace.erase(it);  // a kept picture came after it
            continue;
        }
        if (!whole && !area.intersects(it.value().target)) {
            ++it;
            continue;
        }
        Picture out;
        const QRect target = it.value().target;
        out.image = m_composedPicture.copy(target);
        for (const auto &piece : it.value().under) {
            const QRect r = piece.first.translated(-target.topLeft());
            for (int y = 0; y < r.height(); ++y)
                memcpy(out.image.scanLine(r.y() + y) + r.x() * 4, piece.second.constScanLine(y),
                       static_cast<size_t>(r.width()) * 4);
        }
        out.sourceSize = it.value().sourceSize;
        out.deviceId = it.value().deviceId;
        out.receivedNs = it.value().receivedNs;
        out.serial = it.value().serial;
        pictures[it.key()] = out;
        taken.insert(it.key(), out);
        m_drawnSerials[it.key()] = out.serial;
        it = m_inPlace.erase(it);
    }
    return taken;
}

void CLayoutQImageRenderDlg::drawOver(QImage &canvas, const QRect &area)
{
    if (!m_overlayPicture.isNull())
        m_overlayRuns.blendOnto(canvas, m_overlayPicture, area);
}

QImage CLayoutQImageRenderDlg::buildOverlay(const QMap<int, CVideoInfo> &cells, const CRenderStyle &style)
{
    QImage overlay(style.layoutSize, QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    QPainter painter(&overlay);
    // The speaker's border first, under all else, with straight edges as it
    // was always drawn; once per change of the speaker, not per picture.
    auto speaker = cells.constFind(style.speakerIndex);
    if (speaker != cells.cend())
        drawCellBorder(&painter, speaker.value().rect, renderpalette::speakerBorder(), style.borderWidth);
    painter.setRenderHint(QPainter::Antialiasing);
    // A camera that is off: its face covers whatever picture the cell last had.
    for (int index : style.videoOffCells) {
        auto off = cells.constFind(index);
        if (off != cells.cend())
            drawVideoOffFace(&painter, off.value().rect, renderpalette::background(), renderpalette::videoOffInk(),
                             style.scale);
    }
    drawCellNameLabel(&painter, cells, style.cursor, style.textColor, style.backColor, style.font,
                      style.displayMode != 0, style.position, style.margin, style.leftInset,
                      style.rightInset, style.iconGap, style.scale);
    auto local = cells.constFind(kx::engine::KX_FRAME_KEY_PREVIEW);
    if (style.showLocalBorder && local != cells.cend())
        drawCellBorder(&painter, local.value().rect, renderpalette::localBorder(), style.borderWidth);
    if (style.watermarkEnabled && !style.watermarkText.isEmpty())
        drawWatermark(&painter, style.watermarkText, style.widgetSize.width(), style.widgetSize.height(),
                      style.scale);
    painter.end();
    return overlay;
}

QImage CLayoutQImageRenderDlg::composedPicture() const
{
    QMutexLocker lock(&m_displayMutex);
    // Shared memory is drawn into in place: a copy that shared it would make
    // the next pass draw into a detached copy instead.
    return m_surface ? m_composedPicture.copy() : m_composedPicture;
}

void CLayoutQImageRenderDlg::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    QVector<qint64> shown;
    {
        // The composed picture is drawn from where it lies, under its lock: a
        // copy held out here would make the drawing thread copy it whole.
        QMutexLocker lock(&m_displayMutex);
        const QRect at = m_composedPicture.isNull() ? QRect() : shownRect(m_composedPicture.size(), size());
        for (const QRect &r : event->region() - at)
            painter.fillRect(r, renderpalette::background());
        if (at.size() == m_composedPicture.size() && !at.isEmpty()) {
            for (const QRect &r : event->region() & at)
                painter.drawImage(r, m_composedPicture, r.translated(-at.topLeft()));
        } else if (!at.isEmpty()) {
            if (m_scaledForPaint.size() != at.size() || m_scaledSerial != m_composedSerial) {
                if (m_scaledForPaint.size() != at.size())
                    m_scaledForPaint = QImage(at.size(), QImage::Format_RGB32);
                framepicture::scaleInto(m_composedPicture, m_scaledForPaint, m_scaledForPaint.rect());
                m_scaledSerial = m_composedSerial;
            }
            for (const QRect &r : event->region() & at)
                painter.drawImage(r, m_scaledForPaint, r.translated(-at.topLeft()));
        }
        shown.swap(m_composedReceivedNs);
    }
    painter.end();
    if (m_paintedSink && !shown.isEmpty())
        m_paintedSink(shown);
    QWidget::paintEvent(event);
}

void CLayoutQImageRenderDlg::clearAllData()
{
    qInfo() << "CLayoutQImageRenderDlg::clearAllData";
    // Unlike a plain flag, the loop is waited for: the next call's first picture
    // must not start a second loop beside one still finishing.
    stopLoop();
    CLayoutSelfRenderDlg::clearAllData();
    {
        QMutexLocker lock(&m_renderMutex);
        m_mapPictures.clear();
        m_spareFramePictures.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_style = styleSnapshot();
    }
    qInfo() << "done";
}

} // namespace kx_app::views
