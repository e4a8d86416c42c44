/*
 * Sends mouse strokes to the whiteboard engine, paints the list the engine gives back, and lays a
 * local preview over it while the button is down. Painting, the timer, undo, clear, the end of a
 * stroke and the arrival of history all lead to refreshStrokes, which compares the list with the
 * kept picture and then appends, redraws at once or starts a worker. m_bReady holds back input and
 * shows the loading box until the history is in. The worker sees only its own copies; the picture,
 * hashes and generation number are touched on the GUI thread alone.
 */
#include "views/whiteboard/native/whiteboardinteractivewidget.h"

#include "app/repeatedline.h"
#include "views/whiteboard/whiteboardpalette.h"

#include <QCursor>
#include <QDebug>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTimerEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>

#include "models/eloginmanager.h"
#include "views/whiteboard/native/whiteboardenginelink.h"
#include "views/whiteboard/native/whiteboardstrokes.h"

namespace kx_app::views {

namespace {
// Indexed by m_cursorKind. Entry 0 is null because applyCursor returns with the arrow before it
// would use it.
const char *const kCursorImages[] = {
    nullptr,
    ":/resources/images/whiteboard/icon_brush_check.svg",
    ":/resources/images/whiteboard/icon_highlighter_check.svg",
    ":/resources/images/whiteboard/icon_eraser_check.svg",
};
} // namespace

WhiteBoardInteractiveWidget::WhiteBoardInteractiveWidget(QWidget *parent)
    : WhiteBoardBaseWidget(parent), m_link(WhiteBoardEngineLink::instance())
{
    // Zero stands for no scale given yet; applyCursor and drawLoadingBox then use 1.
    m_dScale = 0.0;
    m_bReady = true;
    qInfo() << "kx_app::views::WhiteBoardInteractiveWidget::WhiteBoardInteractiveWidget";
    initUI();
    setCursor(Qt::ArrowCursor);
    setPalette(QPalette(Qt::white));
    setAutoFillBackground(true);
    m_pen.setCapStyle(Qt::RoundCap);
    m_pen.setJoinStyle(Qt::RoundJoin);

    auto *login = models::CELoginManager::getInstance();
    connect(login, &models::CELoginManager::signaleventJoinConversationSucceed, this,
            &WhiteBoardInteractiveWidget::sloteventJoinConversationSucceed);
    connect(login, &models::CELoginManager::signaleventEWBError, this,
            &WhiteBoardInteractiveWidget::sloteventEWBError);
    connect(login, &models::CELoginManager::signaleventWBConnectionStatus, this,
            &WhiteBoardInteractiveWidget::sloteventWBConnectionStatus);
    connect(login, &models::CELoginManager::signaleventWBAllMessagesReceived, this,
            &WhiteBoardInteractiveWidget::sloteventWBAllMessagesReceived);
    connect(login, &models::CELoginManager::signaleventWBMessageSendSucceed, this,
            &WhiteBoardInteractiveWidget::sloteventWBMessageSendSucceed);
    // The watcher lives on the GUI thread, so the worker's picture is taken over there and needs
    // no lock.
    connect(&m_redrawWatcher, &QFutureWatcher<QImage>::finished, this,
            &WhiteBoardInteractiveWidget::takeBackgroundRedraw);
}

WhiteBoardInteractiveWidget::~WhiteBoardInteractiveWidget()
{
    // A redraw may still be running here. Its lambda holds the copied records and not this widget,
    // so it can end after the widget is gone.
    qInfo() << "kx_app::views::WhiteBoardInteractiveWidget::~WhiteBoardInteractiveWidget";
}

bool WhiteBoardInteractiveWidget::joined() const
{
    return m_link->isJoined();
}

void WhiteBoardInteractiveWidget::initUI()
{
    qInfo() << "WhiteBoardInteractiveWidget::initUI";
    // Runs from the constructor and again when the conversation is joined. Before the join both
    // engine calls are skipped, and the second run makes up for them with the size the widget has
    // by then.
    if (joined()) {
        m_link->setUndoType(0);
        m_link->resizeCanvas(width(), height());
    }
}

void WhiteBoardInteractiveWidget::applyCursor()
{
    if (m_cursorKind <= 0 || m_cursorKind > 3) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    const double s = m_dScale > 0 ? m_dScale : 1.0;
    // The picture grows with the scale: 1.5 gives a side of 48 pixels.
    const int side = int(32 * s);
    QPixmap pix(side, side);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    QSvgRenderer(QString::fromLatin1(kCursorImages[m_cursorKind])).render(&p, QRectF(0, 0, side, side));
    // The painter has to let go of the pixmap before the cursor takes a copy of it.
    p.end();
    setCursor(QCursor(pix));
}

// The pencil and the marker both draw with the stored width and colour.
void WhiteBoardInteractiveWidget::engineStoredPen()
{
    if (joined()) {
        m_link->setShapeType(wbstrokes::kPencil);
        m_link->setLineWidth(m_lineWidth);
        m_link->setPenColor(m_red, m_green, m_blue, 1.0f);
    }
    // Set without a join too, so that the preview shows the chosen pen either way.
    m_pen.setColor(QColor::fromRgbF(m_red, m_green, m_blue, 1.0));
    m_pen.setWidth(m_lineWidth);
    m_toolKind = 0;
}

void WhiteBoardInteractiveWidget::didStartWhiteBoard() { qInfo() << "WhiteBoardInteractiveWidget::didStartWhiteBoard"; }
void WhiteBoardInteractiveWidget::didHideWhiteboard() { qInfo() << "WhiteBoardInteractiveWidget::didHideWhiteboard"; }
void WhiteBoardInteractiveWidget::didDisconnectWhiteboard() { qInfo() << "WhiteBoardInteractiveWidget::didDisconnectWhiteboard"; }

void WhiteBoardInteractiveWidget::didUsePencil()
{
    qInfo() << "WhiteBoardInteractiveWidget::didUsePencil";
    engineStoredPen();
    m_cursorKind = 1;
    applyCursor();
}

void WhiteBoardInteractiveWidget::didUseNitePen()
{
    qInfo() << "WhiteBoardInteractiveWidget::didUseNitePen";
    engineStoredPen();
    m_cursorKind = 2;
    applyCursor();
}

void WhiteBoardInteractiveWidget::didChangePencilLineWight(int level)
{
    qInfo() << "WhiteBoardInteractiveWidget::didChangePencilLineWight" << level;
    if (joined()) {
        // Each level doubles the width: 0 gives 1, 3 gives 8. Without a join the stored width
        // stays as it was and the preview pen gets that value again, so pen and stored width
        // agree.
        m_lineWidth = int(std::pow(2.0, level));
        m_link->setLineWidth(m_lineWidth);
    }
    m_pen.setWidth(m_lineWidth);
}

void WhiteBoardInteractiveWidget::didChangeNitePenLineWight(int level)
{
    // The marker and the pencil share one stored width, so changing it for one changes it for the
    // other; the colour below works the same way.
    didChangePencilLineWight(level);
}

void WhiteBoardInteractiveWidget::didChangePencilColor(int r, int g, int b)
{
    qInfo() << "WhiteBoardInteractiveWidget::didChangePencilColor" << r << g << b;
    if (joined()) {
        // The engine takes parts from 0 to 1: 255 becomes 1.0 and 51 becomes 0.2.
        m_red = float(r) / 255.0f;
        m_green = float(g) / 255.0f;
        m_blue = float(b) / 255.0f;
        m_link->setPenColor(m_red, m_green, m_blue, 1.0f);
    }
    m_pen.setColor(QColor::fromRgbF(m_red, m_green, m_blue, 1.0));
}

void WhiteBoardInteractiveWidget::didChangeNitePenColor(int r, int g, int b)
{
    didChangePencilColor(r, g, b);
}

void WhiteBoardInteractiveWidget::didUseEraser()
{
    qInfo() << "WhiteBoardInteractiveWidget::didUseEraser";
    if (joined()) {
        // Erasing is a white pencil stroke over the white board, so it goes into the engine's list
        // like any other stroke. The stored width and colour are left alone, and engineStoredPen
        // brings them back when the pencil or marker is chosen again.
        m_link->setShapeType(wbstrokes::kPencil);
        m_link->setLineWidth(16);
        m_link->setPenColor(1.0f, 1.0f, 1.0f, 1.0f);
    }
    m_cursorKind = 3;
    applyCursor();
    m_pen.setColor(QColor::fromRgbF(1, 1, 1, 1));
    m_pen.setWidth(9);
    m_toolKind = 1;
}

void WhiteBoardInteractiveWidget::didChangeCircle()
{
    qInfo() << "WhiteBoardInteractiveWidget::didChangeCircle";
    if (joined())
        m_link->setShapeType(wbstrokes::kCircle);
    m_cursorKind = 1;
    applyCursor();
    // Kind 4 makes paintEvent preview a shape between the press point and the current point
    // instead of a line; m_shape picks the ellipse for 1 and the rectangle for 0.
    m_toolKind = 4;
    m_shape = 1;
}

void WhiteBoardInteractiveWidget::didChangeRectangle()
{
    qInfo() << "WhiteBoardInteractiveWidget::didChangeRectangle";
    if (joined())
        m_link->setShapeType(wbstrokes::kRectangle);
    m_cursorKind = 1;
    applyCursor();
    m_toolKind = 4;
    m_shape = 0;
}

void WhiteBoardInteractiveWidget::didChangeWhiteBackGround() { qInfo() << "WhiteBoardInteractiveWidget::didChangeWhiteBackGround"; }
void WhiteBoardInteractiveWidget::didChangeBlackBackGround() { qInfo() << "WhiteBoardInteractiveWidget::didChangeBlackBackGround"; }
void WhiteBoardInteractiveWidget::didChangeBackGround() { qInfo() << "WhiteBoardInteractiveWidget::didChangeBackGround"; }
void WhiteBoardInteractiveWidget::didChangeCustomBackGround(QString) { qInfo() << "WhiteBoardInteractiveWidget::didChangeCustomBackGround"; }

void WhiteBoardInteractiveWidget::didRevokeOperation()
{
    qInfo() << "WhiteBoardInteractiveWidget::didRevokeOperation";
    if (joined() && m_bReady) {
        m_link->undo(-1);
        // Fetching at once shows the result without waiting up to a second for the timer. A list
        // that comes back shorter no longer starts with all the kept hashes, so it is redrawn in
        // full.
        refreshStrokes();
        update();
    }
}

void WhiteBoardInteractiveWidget::didClearUp()
{
    qInfo() << "WhiteBoardInteractiveWidget::didClearUp";
    if (joined() && m_bReady) {
        m_link->clearCanvas();
        refreshStrokes();
        update();
    }
}

void WhiteBoardInteractiveWidget::setIsSendWhiteBoard(bool sending) { qInfo() << "WhiteBoardInteractiveWidget::setIsSendWhiteBoard" << sending; }
void WhiteBoardInteractiveWidget::updatePage() { qInfo() << "WhiteBoardInteractiveWidget::updatePage"; }
void WhiteBoardInteractiveWidget::releaseCurrentPage() { qInfo() << "WhiteBoardInteractiveWidget::releaseCurrentPage"; }

void WhiteBoardInteractiveWidget::updateScale(double scale)
{
    qInfo() << "WhiteBoardInteractiveWidget::updateScale" << scale;
    m_dScale = scale > 0 ? scale : 1.0;
    applyCursor();
}

void WhiteBoardInteractiveWidget::donotWait(bool ready)
{
    qInfo() << "WhiteBoardInteractiveWidget::donotWait" << ready;
    // False puts up the loading box and blocks strokes, undo and clear. The history signal lifts
    // it, and so does timerEvent once the link reports the history as received.
    m_bReady = ready;
    update();
}

void WhiteBoardInteractiveWidget::slotBoardConnected() { qInfo() << "WhiteBoardInteractiveWidget::slotBoardConnected"; }

void WhiteBoardInteractiveWidget::sloteventJoinConversationSucceed(em::engine::EMConversationInfo &)
{
    initUI();
}

void WhiteBoardInteractiveWidget::sloteventEWBError(em::engine::EMError &)
{
    qInfo() << "WhiteBoardInteractiveWidget::sloteventEWBError";
}

void WhiteBoardInteractiveWidget::sloteventWBConnectionStatus(ew::EWB_CONNECTION_STATUS status)
{
    qInfo() << "WhiteBoardInteractiveWidget::sloteventWBConnectionStatus" << int(status);
}

void WhiteBoardInteractiveWidget::sloteventWBAllMessagesReceived(em::engine::EMMessagesReceived &)
{
    qInfo() << "WhiteBoardInteractiveWidget::sloteventWBAllMessagesReceived";
    m_bReady = true;
    refreshStrokes();
    update();
}

void WhiteBoardInteractiveWidget::sloteventWBMessageSendSucceed(em::engine::EMMessageSendBlock &)
{
    // One per stroke; the messaging observer counts them in its own line.
}

void WhiteBoardInteractiveWidget::mousePressEvent(QMouseEvent *event)
{
    // A stroke each: one line a minute with the count.
    static kx_app::logging::CRepeatedLine line;
    if (line.pass())
        qInfo() << "WhiteBoardInteractiveWidget::mousePressEvent, presses since last line:" << line.heldBefore();
    m_bPressed = event->button() == Qt::LeftButton;
    if (joined() && m_bPressed && m_bReady)
        m_link->setMouseBegin(event->pos().x(), event->pos().y());
    // Points are gathered without a join too: only the engine calls depend on it, the preview does
    // not.
    if (m_bPressed && m_bReady) {
        m_pressX = event->pos().x();
        m_pressY = event->pos().y();
        m_strokePoints.append(event->pos());
    }
    QWidget::mousePressEvent(event);
}

void WhiteBoardInteractiveWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (joined()) {
        // With mouse tracking on, moves arrive with no button down; these must not reach the
        // engine as part of a stroke.
        if (!m_bPressed) {
            QWidget::mouseMoveEvent(event);
            return;
        }
        if (m_bReady)
            m_link->setMouseMove(event->pos().x(), event->pos().y());
    }
    if (m_bPressed && m_bReady) {
        m_strokePoints.append(event->pos());
        m_preview.pen = m_pen;
        m_preview.toolKind = m_toolKind;
        m_preview.shape = m_shape;
        m_preview.start = QPoint(m_pressX, m_pressY);
        m_preview.end = event->pos();
        // Only the new point is added: copying the whole stroke at every move would
        // grow with the stroke's length.
        if (m_preview.points.size() + 1 != m_strokePoints.size()) {
            // Taken at the first move of a stroke: the press point is in m_strokePoints but not
            // yet in the preview, so 0 + 1 is not 2 and both points are copied. At the next move 2
            // + 1 equals 3 and one append is enough.
            m_preview.points = QVector<QPoint>(m_strokePoints.begin(), m_strokePoints.end());
        } else {
            m_preview.points.append(event->pos());
        }
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void WhiteBoardInteractiveWidget::mouseReleaseEvent(QMouseEvent *event)
{
    static kx_app::logging::CRepeatedLine line;
    if (line.pass())
        qInfo() << "WhiteBoardInteractiveWidget::mouseReleaseEvent, releases since last line:" << line.heldBefore();
    bool toBase = false;
    if (joined()) {
        if (!m_bPressed) {
            toBase = true;
        } else if (m_bReady) {
            // The engine has to hear of the end before the list is fetched, so that the finished
            // stroke can be in the picture when the preview goes away.
            m_link->setMouseEnd(event->pos().x(), event->pos().y());
            refreshStrokes();
            update();
        }
    }
    if (!toBase && m_bPressed && m_bReady) {
        // Both lists are emptied together; mouseMoveEvent compares their sizes to tell the first
        // move of the next stroke.
        m_strokePoints.clear();
        m_preview.points.clear();
    }
    m_bPressed = false;
    update();
    QWidget::mouseReleaseEvent(event);
}

bool WhiteBoardInteractiveWidget::refreshStrokes()
{
    // The picture is kept in device pixels so that it stays sharp: a widget of 800 by 600 at a
    // ratio of 1.5 needs 1200 by 900.
    const QSize px = size() * devicePixelRatioF();
    if (!joined() || px.isEmpty()) {
        // True only the first time, so the caller repaints once to remove the old picture; later
        // calls find nothing left to drop and return false.
        const bool had = m_bCacheValid || m_redrawPending;
        m_bCacheValid = false;
        m_strokeCache = QImage();
        m_cacheHashes.clear();
        // A redraw still running is for a list that no longer counts.
        ++m_redrawGeneration;
        m_redrawPending = false;
        return had;
    }
    std::vector<ew::EWBDrawData *> *list = m_link->fetchList();
    // Null entries are left out here, so that items and hashes share one index. The pointers still
    // belong to the engine's list and are valid only until releaseList.
    std::vector<ew::EWBDrawData *> items;
    if (list)
        for (ew::EWBDrawData *d : *list)
            if (d)
                items.push_back(d);
    std::vector<uint64_t> hashes(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        hashes[i] = wbstrokes::recordHash(*items[i]);

    // While a redraw is pending, m_cacheHashes describes the list being drawn and not the picture
    // on screen. Without this test each timer tick would start the same redraw again with a new
    // generation, and one that takes longer than a second would never be shown.
    if (m_redrawPending && px == m_pendingSize && hashes == m_cacheHashes) {
        // The redraw on the worker thread already draws this list.
        m_link->releaseList(list);
        return false;
    }

    // How much of the kept picture is still right: all of it when the list only
    // grew at its end, nothing otherwise. A picture still being drawn elsewhere
    // is not there to extend.
    const bool sameSize = m_bCacheValid && !m_redrawPending && m_strokeCache.size() == px;
    size_t from = 0;
    bool full = false;
    // The length has to be compared first, because std::equal reads as many entries from hashes as
    // m_cacheHashes holds. Kept [a, b] and new [a, b, c] give from = 2, so only c is drawn. [a] or
    // [a, c] does not match and leads to a full redraw.
    if (sameSize && hashes.size() >= m_cacheHashes.size()
        && std::equal(m_cacheHashes.begin(), m_cacheHashes.end(), hashes.begin())) {
        from = m_cacheHashes.size();
    } else {
        full = true;
        // Counts full redraws when they are decided on, including those that go to the worker.
        ++m_cacheRedraws;
    }
    qint64 points = 0;
    for (ew::EWBDrawData *d : items)
        points += wbstrokes::usablePoints(*d);
    // Worked out before the hashes and the valid flag are overwritten below. It is also true when
    // a worker redraw has just been started, although the new picture arrives later.
    const bool changed = !m_bCacheValid || m_redrawPending || hashes != m_cacheHashes || !sameSize;
    // The limit concerns full redraws only: 200000 points are still drawn here and 200001 go to
    // the worker. A stroke added to a board of 250000 points is drawn here, since only the new
    // records cost time.
    if (full && points > kSyncRedrawPoints) {
        // Drawing a large board takes seconds: the GUI thread only copies the
        // records and goes on showing the previous picture.
        startBackgroundRedraw(items, px);
    } else {
        if (full) {
            // Makes the result of a worker still running stale, so it cannot replace the newer
            // picture drawn here.
            ++m_redrawGeneration;
            m_redrawPending = false;
            if (m_strokeCache.size() != px) {
                m_strokeCache = QImage(px, QImage::Format_ARGB32_Premultiplied);
                m_strokeCache.setDevicePixelRatio(devicePixelRatioF());
            }
            // A new QImage has undefined pixels and a reused one holds the old strokes, so both
            // are cleared. Transparent lets the widget's white background show through.
            m_strokeCache.fill(Qt::transparent);
        }
        if (from < items.size()) {
            // A first drawing starts at 0 and is not counted as an append.
            if (from > 0)
                ++m_cacheAppends;
            QPainter p(&m_strokeCache);
            p.setRenderHint(QPainter::Antialiasing);
            wbstrokes::paintStrokes(p, std::vector<ew::EWBDrawData *>(items.begin() + long(from), items.end()));
        }
        // Holds for an empty list too: a fully transparent picture is the right one for it. On the
        // worker path the flag keeps its value, so an earlier picture stays on screen and a board
        // without one shows nothing until the worker is done.
        m_bCacheValid = true;
    }
    // Stored for the worker path as well; the pending test above compares the next list with
    // these.
    m_cacheHashes = std::move(hashes);
    // Only now are the records no longer read: painting is over, or the worker has its copies.
    m_link->releaseList(list);
    return changed;
}

void WhiteBoardInteractiveWidget::startBackgroundRedraw(const std::vector<ew::EWBDrawData *> &items, const QSize &px)
{
    // The engine's records live until the list is given back: the worker gets
    // copies of their used part.
    auto copies = std::make_shared<std::vector<ew::EWBDrawData>>(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        ew::EWBDrawData &c = (*copies)[i];
        const int n = wbstrokes::usablePoints(*items[i]);
        // Copies the fields before the point array and the first n points only, so a record with
        // 10 points does not cost the whole array. This relies on points being the last part that
        // matters and on the record being plain data.
        std::memcpy(&c, items[i], offsetof(ew::EWBDrawData, points) + sizeof(ew::EWBPoint) * size_t(n));
        // The copy holds no more than n points, so its count must not promise more to
        // paintStrokes.
        c.pointCount = n;
    }
    // Read here because a widget may not be asked for it from another thread.
    const qreal dpr = devicePixelRatioF();
    ++m_redrawGeneration;
    m_redrawPending = true;
    m_pendingSize = px;
    const int generation = m_redrawGeneration;
    // The number stays on the watcher until the finished signal arrives, where
    // takeBackgroundRedraw compares it with the newest one.
    m_redrawWatcher.setProperty("generation", generation);
    // Everything is captured by value, and the shared pointer keeps the copies alive until the run
    // ends. Setting a new future does not stop an earlier run; it goes on to its end, but the
    // watcher no longer listens to it.
    m_redrawWatcher.setFuture(QtConcurrent::run([copies, px, dpr]() {
        QImage img(px, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::transparent);
        std::vector<ew::EWBDrawData *> list;
        list.reserve(copies->size());
        for (ew::EWBDrawData &d : *copies)
            list.push_back(&d);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        wbstrokes::paintStrokes(p, list);
        // Painting has to be finished before the image is handed out as the result.
        p.end();
        return img;
    }));
}

void WhiteBoardInteractiveWidget::takeBackgroundRedraw()
{
    // If a small full redraw came in between, m_redrawPending is already false and, say,
    // generation 4 on the watcher no longer equals 5, so the late picture is dropped. The last
    // test matters because result() would block the GUI thread on a future that is still running.
    if (!m_redrawPending || m_redrawWatcher.property("generation").toInt() != m_redrawGeneration
        || !m_redrawWatcher.future().isFinished())
        return;
    m_strokeCache = m_redrawWatcher.result();
    m_redrawPending = false;
    m_bCacheValid = true;
    update();
}

void WhiteBoardInteractiveWidget::waitForRedraw()
{
    if (!m_redrawPending)
        return;
    m_redrawWatcher.waitForFinished();
    // Called directly because the finished signal needs the event loop. When the signal does
    // arrive, nothing is pending any more and the second call returns at once.
    takeBackgroundRedraw();
}

void WhiteBoardInteractiveWidget::drawLoadingBox(QPainter &painter)
{
    const double s = m_dScale > 0 ? m_dScale : 1.0;
    const QString text = tr("Loading...");
    QFont font = painter.font();
    font.setPixelSize(int(14 * s));
    painter.setFont(font);
    const QRect tr = QFontMetrics(font).boundingRect(text);
    // The margins scale with the font: at 1.5 the text is 21 pixels high in font size and the box
    // is 24 wider and 18 higher than the text's bounds.
    const int w = int(s * 16 + tr.width());
    const int h = int(s * 12 + tr.height());
    const QRect box((width() - w) / 2, (height() - h) / 2, w, h);
    painter.fillRect(box, whiteboardpalette::loadingBox());
    painter.setPen(whiteboardpalette::loadingText());
    painter.drawText(box, Qt::AlignCenter, text);
}

void WhiteBoardInteractiveWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_bReady) {
        drawLoadingBox(painter);
        QWidget::paintEvent(event);
        return;
    }
    if (joined()) {
        // Covers the first paint and a changed size. With a redraw pending the list is not fetched
        // again from here; the timer checks for newer strokes, and the previous picture is drawn
        // below in the meantime.
        if (!m_redrawPending && (!m_bCacheValid || m_strokeCache.size() != size() * devicePixelRatioF()))
            refreshStrokes();
        if (m_bCacheValid)
            painter.drawImage(0, 0, m_strokeCache);
    }
    // Drawn over the picture and never into it, so the preview vanishes with the next paint after
    // the release.
    if (m_bPressed) {
        painter.setPen(m_preview.pen);
        painter.setBrush(Qt::NoBrush);
        if (m_preview.toolKind == 0 || m_preview.toolKind == 1) {
            // One point makes no line, so nothing shows until the mouse has moved.
            if (m_preview.points.size() >= 2) {
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                painter.drawPolyline(m_preview.points.constData(), m_preview.points.size());
            }
        } else if (m_preview.toolKind == 4) {
            const QRect r(m_preview.start, m_preview.end);
            if (m_preview.shape == 0)
                painter.drawRect(r);
            else if (m_preview.shape == 1)
                painter.drawEllipse(r);
        }
    }
    QWidget::paintEvent(event);
}

void WhiteBoardInteractiveWidget::resizeEvent(QResizeEvent *event)
{
    qInfo() << "WhiteBoardInteractiveWidget::resizeEvent" << event->size();
    // The engine gets the size in the widget's logical pixels, the same units as the mouse
    // positions sent to it. The kept picture is not touched here: the paint that follows sees the
    // wrong size and redraws it.
    if (joined())
        m_link->resizeCanvas(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}

void WhiteBoardInteractiveWidget::showEvent(QShowEvent *event)
{
    qInfo() << "WhiteBoardInteractiveWidget::showEvent";
    // The test keeps a repeated show event from starting a second timer, whose id would replace
    // the first and leave that one running. Each tick looks for strokes from other sites.
    if (m_refreshTimerId == -1)
        m_refreshTimerId = startTimer(1000, Qt::CoarseTimer);
    QWidget::showEvent(event);
}

void WhiteBoardInteractiveWidget::hideEvent(QHideEvent *event)
{
    qInfo() << "WhiteBoardInteractiveWidget::hideEvent";
    if (m_refreshTimerId != -1)
        killTimer(m_refreshTimerId);
    // Back to -1 so that the next show starts the timer again; a hidden board fetches nothing by
    // timer.
    m_refreshTimerId = -1;
    QWidget::hideEvent(event);
}

void WhiteBoardInteractiveWidget::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_refreshTimerId) {
        QWidget::timerEvent(event);
        return;
    }
    if (joined()) {
        // Asks for the history as well as listening for its signal, so the board opens even if the
        // history came before this widget was connected.
        if (!m_bReady)
            m_bReady = m_link->historyReceived();
        // An unchanged list costs a fetch and a round of hashing each second but no repaint.
        if (m_bReady && refreshStrokes())
            update();
        else if (!m_bReady)
            update();
    }
}

} // namespace kx_app::views
