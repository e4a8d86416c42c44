/*
 * Composes the video cells into one picture on a drawing thread and paints the result on the GUI
 * thread. Incoming pictures are stored per cell under m_renderMutex; m_wakeMutex guards the style
 * copy and the dirty flag that wakes the loop; m_displayMutex guards the finished picture and the
 * receive times of what went into it. A picture that arrives while no loop runs starts one, and
 * stopLoop ends it and waits for the thread.
 */
#include "views/incall/render/layoutqimagerenderdlg.h"

#include <QDebug>
#include <QMetaObject>
#include <QMutexLocker>
#include <QPainter>

#include <chrono>

#include "views/common/celldrawing.h"
#include "views/incall/render/framepicture.h"
#include "views/incall/render/renderpalette.h"

namespace kx_app::views {

namespace {

// A steady clock does not jump when the system time is set, so differences between two readings
// hold; a single reading is no time of day.
qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

CLayoutQImageRenderDlg::CLayoutQImageRenderDlg(QWidget *parent) : CLayoutSelfRenderDlg(parent)
{
    m_style = styleSnapshot();
}

CLayoutQImageRenderDlg::~CLayoutQImageRenderDlg()
{
    // The thread uses this object's members, and destroying a std::thread that is still joinable
    // would end the program.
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
        m_bDirty = true;
    }
    m_wake.notify_one();
}

void CLayoutQImageRenderDlg::onReceiveImage(int index, QImage image)
{
    {
        QMutexLocker lock(&m_renderMutex);
        if (!m_mapIndexToVideoInfo.contains(index) || image.isNull())
            return;
        // The composition scales 32-bit pixels only.
        if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
            image.format() != QImage::Format_ARGB32_Premultiplied)
            image = image.convertToFormat(QImage::Format_RGB32);
        Picture &p = m_mapPictures[index];
        // Kept with the picture so that composeOnce can tell whose it is after the cell has been
        // given to another site.
        p.deviceId = m_mapIndexToVideoInfo.value(index).deviceId;
        p.image = std::move(image);
        p.receivedNs = steadyNs();
        // The serial sets a new picture apart from one already drawn, even when both belong to the
        // same cell.
        p.serial = ++m_pictureSerial;
    }
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_bDirty = true;
    }
    m_wake.notify_one();
    if (!m_running.load())
        startLoop();
}

void CLayoutQImageRenderDlg::startLoop()
{
    // A loop that was told to stop may still be finishing its pass: wait for it
    // so that two loops never run at once.
    if (m_thread.joinable())
        m_thread.join();
    // Set before the thread starts, or the loop would take its first check for a stop request and
    // end.
    m_running.store(true);
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_style = styleSnapshot();
        ++m_styleGeneration;
        m_bDirty = true;
    }
    m_thread = std::thread([this] { drawingLoop(); });
}

void CLayoutQImageRenderDlg::stopLoop()
{
    {
        // The flag is atomic, yet it has to change under the mutex: otherwise the loop could test
        // it, miss the notification and then go to sleep for good.
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_running.store(false);
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

// Joins only a loop that has been told to stop. While one is running it returns at once, as the
// wait might never end.
void CLayoutQImageRenderDlg::waitForLoopEnd()
{
    if (!m_running.load() && m_thread.joinable())
        m_thread.join();
}

void CLayoutQImageRenderDlg::drawingLoop()
{
    for (;;) {
        CRenderStyle style;
        quint64 generation = 0;
        {
            std::unique_lock<std::mutex> lock(m_wakeMutex);
            m_wake.wait(lock, [this] { return m_bDirty || !m_running.load(); });
            if (!m_running.load())
                break;
            // Cleared before composing, so that a picture or style arriving during the pass sets
            // it again and gets a pass of its own.
            m_bDirty = false;
            style = m_style;
            generation = m_styleGeneration;
        }
        composeOnce(style, generation);
        // At most about 30 pictures a second; a stop request cuts the pause short.
        std::unique_lock<std::mutex> lock(m_wakeMutex);
        // New pictures do not end the pause; they only set the dirty flag, and the next pass draws
        // the latest one of each cell.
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
    // An empty size becomes 1 by 1, since a QImage without area is null and cannot hold the
    // background.
    QImage blank(size.isEmpty() ? QSize(1, 1) : size, QImage::Format_RGB32);
    blank.fill(renderpalette::background());
    {
        QMutexLocker lock(&m_displayMutex);
        m_composedPicture = blank;
        m_composedReceivedNs.clear();
    }
    // Emptied so that a later loop counts each picture as undrawn and builds its overlay anew.
    m_drawnSerials.clear();
    m_overlayPicture = QImage();
    postRepaint();
}

void CLayoutQImageRenderDlg::postRepaint()
{
    // Widgets may be updated only on the GUI thread, so the call is queued to the widget's thread.
    QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
}

void CLayoutQImageRenderDlg::composeOnce(const CRenderStyle &style, quint64 styleGeneration)
{
    if (m_composeHook)
        m_composeHook();
    const QSize layout = style.layoutSize;
    if (layout.width() <= 0 || layout.height() <= 0)
        return;
    QImage picture(layout, QImage::Format_RGB32);
    picture.fill(renderpalette::background());

    QMap<int, Picture> pictures;
    QMap<int, CVideoInfo> cells;
    {
        QMutexLocker lock(&m_renderMutex);
        // Qt's containers and images share their data, so these copies are cheap and the lock is
        // not held while pixels are scaled.
        pictures = m_mapPictures;
        cells = m_mapIndexToVideoInfo;
    }
    const bool invalidated = claimOverlayRebuild();
    // The overlay is kept between passes and rebuilt when it was invalidated, when the style is of
    // another generation than the one it was built from, or when the layout size changed.
    if (invalidated || styleGeneration != m_overlayGeneration || m_overlayPicture.size() != layout) {
        rebuildOverlay(cells, style);
        m_overlayGeneration = styleGeneration;
    }

    QVector<qint64> fresh;
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        auto cell = cells.constFind(it.key());
        if (cell == cells.cend() || it.value().image.isNull())
            continue;
        // A cell that now shows another site stays empty until that site's first
        // picture, rather than showing the previous site's.
        if (cell.value().deviceId != it.value().deviceId)
            continue;
        const QRect target = framepicture::fitIntoCell(it.value().image.size(), cell.value().rect);
        framepicture::scaleInto(it.value().image, picture, target);
        // Every picture is drawn in each pass, but its receive time is reported once. If one cell
        // gets a new picture and another does not, only the first adds a time.
        if (m_drawnSerials.value(it.key()) != it.value().serial) {
            m_drawnSerials[it.key()] = it.value().serial;
            fresh.append(it.value().receivedNs);
        }
    }
    QPainter painter(&picture);
    // Drawn in each pass, before the overlay, so that name labels stay on top of the border.
    auto speaker = cells.constFind(style.speakerIndex);
    if (speaker != cells.cend())
        drawCellBorder(&painter, speaker.value().rect, renderpalette::speakerBorder(), style.borderWidth);
    if (!m_overlayPicture.isNull())
        painter.drawImage(0, 0, m_overlayPicture);
    painter.end();

    {
        QMutexLocker lock(&m_displayMutex);
        m_composedPicture = picture;
        // Added to the list, not put in its place: several passes may end before one paint, and
        // the times of the earlier ones must not be lost.
        m_composedReceivedNs += fresh;
    }
    m_compositions.fetch_add(1);
    postRepaint();
}

void CLayoutQImageRenderDlg::rebuildOverlay(const QMap<int, CVideoInfo> &cells, const CRenderStyle &style)
{
    QImage overlay(style.layoutSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without the transparent fill they would cover the
    // video.
    overlay.fill(Qt::transparent);
    QPainter painter(&overlay);
    painter.setRenderHint(QPainter::Antialiasing);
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
    m_overlayPicture = overlay;
}

QImage CLayoutQImageRenderDlg::composedPicture() const
{
    QMutexLocker lock(&m_displayMutex);
    return m_composedPicture;
}

void CLayoutQImageRenderDlg::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(rect(), renderpalette::background());
    QImage composed;
    QVector<qint64> shown;
    {
        QMutexLocker lock(&m_displayMutex);
        composed = m_composedPicture;
        // Takes the times out, so that a repaint of the same picture does not report them again.
        // Scaling and painting follow outside the lock and do not hold up the drawing thread.
        shown.swap(m_composedReceivedNs);
    }
    if (!composed.isNull()) {
        const QSize target = framepicture::fitSize(composed.size(), size());
        if (target == composed.size()) {
            painter.drawImage((width() - target.width()) / 2, (height() - target.height()) / 2, composed);
        } else if (!target.isEmpty()) {
            // The buffer is kept between paints and made anew only for another target size.
            if (m_scaledForPaint.size() != target)
                m_scaledForPaint = QImage(target, QImage::Format_RGB32);
            framepicture::scaleInto(composed, m_scaledForPaint, m_scaledForPaint.rect());
            painter.drawImage((width() - target.width()) / 2, (height() - target.height()) / 2,
                              m_scaledForPaint);
        }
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
    // The loop has ended by now, so no pass can compose from cells that are being cleared.
    CLayoutSelfRenderDlg::clearAllData();
    {
        QMutexLocker lock(&m_renderMutex);
        m_mapPictures.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_style = styleSnapshot();
    }
    qInfo() << "done";
}

} // namespace kx_app::views
