/*
 * Collects mouse strokes into items kept in a map under rising keys and paints them through a
 * cached layer. A press starts a point list, each move stores the growing stroke again under the
 * current key, and the release draws it into the layer and moves the key on. Removing or hiding an
 * item or resizing marks the layer stale, and the next paint event rebuilds it. The layer and the
 * live stroke share one composition mode, carried in m_layerMode, so a stroke looks the same
 * before and after release.
 */
#include "views/share/annotation/paintwidget.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QVector>

void PaintItem::paint(QPainter &painter) const
{
    switch (modelType) {
    case PW::Pen:
    case PW::ColorEraser:
    case PW::NitePen: {
        // A single point has no segment to draw. Returning before the painter is touched leaves
        // the mode of the previous item in force.
        if (points.size() < 2)
            return;
        painter.setPen(pen);
        painter.setCompositionMode(modelType == PW::NitePen ? QPainter::CompositionMode_Source
                                                            : QPainter::CompositionMode_SourceOver);
        // Lines are drawn one by one either way; handing them over at once saves the
        // painter's per-call state checks.
        QVector<QLine> lines;
        lines.reserve(points.size() - 1);
        for (int i = 0; i + 1 < points.size(); ++i)
            lines.append(QLine(points.at(i), points.at(i + 1)));
        painter.drawLines(lines);
        return;
    }
    case PW::Eraser: {
        if (points.size() < 2)
            return;
        // The first segment clears at the item's width, the rest at the width of the
        // nearly transparent white line laid over them, which keeps the mouse caught.
        const QPen white(QBrush(annotation::eraserCatch()), 12);
        painter.setPen(pen);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.drawLine(points.at(0), points.at(1));
        QVector<QLine> lines;
        lines.reserve(points.size() - 1);
        for (int i = 0; i + 1 < points.size(); ++i)
            lines.append(QLine(points.at(i), points.at(i + 1)));
        painter.setPen(white);
        // Skips the first segment, which was cleared above with the item's own pen. A stroke of
        // two points has one segment, so nothing is left to clear here.
        if (lines.size() > 1)
            painter.drawLines(lines.constData() + 1, lines.size() - 1);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawLines(lines);
        return;
    }
    case PW::Ploygon: {
        if (!visible)
            return;
        // No composition mode is set for shapes, so the painter's current one applies; this is why
        // callers must carry m_layerMode over.
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QRect r(startPoint, endPoint);
        if (ploygonType == PW::Rectangle)
            painter.drawRect(r);
        else if (ploygonType == PW::Circle)
            painter.drawEllipse(r);
        return;
    }
    }
}

PaintWidget::PaintWidget(QWidget *parent) : QWidget(parent)
{
    m_pen = QPen(annotation::startPen());
    m_pen.setWidth(3);
    // A static local runs its initialiser once per process, at the first canvas. Registering the
    // types under these names lets them travel through queued signal connections.
    static const int registered = [] {
        qRegisterMetaType<PW::ModelType>("PW::ModelType");
        qRegisterMetaType<PW::PLOYGONTYPE>("PW::PLOYGONTYPE");
        return 0;
    }();
    Q_UNUSED(registered);
}

PaintWidget::~PaintWidget() = default;

// While the flag is off, mouse moves store nothing, but items already on the canvas are still
// painted.
void PaintWidget::setPaintEnabled(bool enabled)
{
    m_paintEnabled = enabled;
}

void PaintWidget::setModelType(const PW::ModelType &type)
{
    m_modelType = type;
}

void PaintWidget::setPen(const QPen &pen)
{
    m_pen = pen;
    m_pen.setCapStyle(Qt::MPenCapStyle);
}

QPen PaintWidget::getPen() const
{
    return m_pen;
}

void PaintWidget::clear()
{
    m_items.clear();
    // Keys may restart at 0 because no item is left that could be overwritten.
    m_itemKey = 0;
    m_liveStored = false;
    invalidateLayer();
    update();
}

void PaintWidget::revokeLastItem()
{
    if (m_items.isEmpty()) {
        update();
        return;
    }
    // The newest item has the highest key. The next stroke takes the key of the number of
    // items left, so it can never land on a kept item.
    // A copy of the key: lastKey() refers into the node that remove() frees
    // and then still compares against.
    const quint32 last = m_items.lastKey();
    m_items.remove(last);
    m_itemKey = m_items.size();
    m_liveStored = false;
    invalidateLayer();
    update();
}

// Hides the shape but keeps its entry, so itemCount() and the other keys do not change. An unknown
// key just causes a repaint.
void PaintWidget::deletePloygon(int key)
{
    auto it = m_items.find(static_cast<quint32>(key));
    if (it != m_items.end()) {
        it->visible = false;
        invalidateLayer();
    }
    update();
}

// Fills both the end points and the point list whatever the tool is; paint() picks the part its
// tool needs. The colour eraser keeps the pen's width and takes only another colour.
PaintItem PaintWidget::buildItem(const QPoint &end) const
{
    PaintItem item;
    item.visible = true;
    item.pen = m_pen;
    if (m_modelType == PW::ColorEraser)
        item.pen.setColor(m_eraserColor);
    item.modelType = m_modelType;
    item.ploygonType = m_ploygonType;
    item.startPoint = m_pressPoint;
    item.endPoint = end;
    item.points = m_currentPoints;
    return item;
}

void PaintWidget::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    emit LeftButtonPressed();
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_liveStored = false;
    m_pressPoint = event->pos();
    m_currentPoints.append(event->pos());
}

QRect PaintWidget::segmentRect(const QPoint &a, const QPoint &b) const
{
    // 12 is the width of the white line paint() lays over an eraser stroke, so the margin covers
    // the wider of both plus 2 for smoothed edges: pen 3 gives 14, pen 20 gives 22. Too small a
    // margin would leave parts of a stroke unpainted.
    const int margin = qMax(12, m_pen.width()) + 2;
    return QRect(a, b).normalized().adjusted(-margin, -margin, margin, margin);
}

void PaintWidget::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    if (!m_paintEnabled || !m_pressed)
        return;
    const QPoint previous = m_currentPoints.isEmpty() ? m_pressPoint : m_currentPoints.last();
    m_currentPoints.append(event->pos());
    // insert() replaces the value under an existing key, so a stroke stays one item however long
    // it gets: after ten moves it is still a single entry, with eleven points.
    m_items.insert(static_cast<quint32>(m_itemKey), buildItem(event->pos()));
    m_liveStored = true;
    if (m_modelType == PW::Ploygon) {
        const QRect now = segmentRect(m_pressPoint, event->pos());
        // The previous outline must be repainted as well, or it would stay visible when the shape
        // shrinks. The first move has an empty old rectangle, which adds nothing.
        update(now.united(m_lastShapeRect));
        m_lastShapeRect = now;
    } else {
        update(segmentRect(previous, event->pos()));
    }
}

void PaintWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    // A stroke that came back to its press point is still a stroke: the key moves on
    // whenever one was stored, so the next stroke never overwrites it.
    const bool moved = event->pos() != m_pressPoint;
    if (m_liveStored || moved) {
        if (m_liveStored && m_layerValid) {
            auto it = m_items.constFind(static_cast<quint32>(m_itemKey));
            // The layer is drawn in key order, so an item can be put on top only if its key is the
            // highest. Otherwise the whole layer is redrawn at the next paint.
            if (it != m_items.constEnd() && it.key() == m_items.lastKey())
                addToLayer(*it);
            else
                invalidateLayer();
        }
        m_itemKey += 1;
    }
    m_liveStored = false;
    m_lastShapeRect = QRect();
    m_currentPoints.clear();
}

void PaintWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    invalidateLayer();
}

// Only sets the flag; the redraw waits for the next paintEvent(), so several changes in a row cost
// one rebuild. Callers request the repaint themselves.
void PaintWidget::invalidateLayer()
{
    m_layerValid = false;
}

void PaintWidget::ensureLayer()
{
    if (m_layerValid)
        return;
    const qreal dpr = devicePixelRatioF();
    // The layer is in device pixels so that it stays sharp: 400 x 300 at a ratio of 2 gives 800 x
    // 600. Its own pixel ratio lets items be painted in widget coordinates.
    const QSize px = size() * dpr;
    if (m_layer.size() != px) {
        m_layer = QImage(px, QImage::Format_ARGB32_Premultiplied);
        m_layer.setDevicePixelRatio(dpr);
    }
    // Needed for a new image, whose pixels are undefined, and for a reused one, which still shows
    // the old items.
    m_layer.fill(Qt::transparent);
    m_layerMode = QPainter::CompositionMode_SourceOver;
    QPainter p(&m_layer);
    p.setRenderHint(QPainter::Antialiasing);
    const quint32 live = static_cast<quint32>(m_itemKey);
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it) {
        // The live stroke still changes and paintEvent() draws it on top. Kept here as well, it
        // would be blended twice. Both places must use the same condition.
        if (m_pressed && m_liveStored && it.key() == live)
            continue;
        it->paint(p);
    }
    m_layerMode = p.compositionMode();
    m_layerValid = true;
}

// Needs a valid layer. A new painter starts in source-over mode, so the mode left by the last item
// is restored first and the new one saved afterwards.
void PaintWidget::addToLayer(const PaintItem &item)
{
    QPainter p(&m_layer);
    p.setRenderHint(QPainter::Antialiasing);
    p.setCompositionMode(m_layerMode);
    item.paint(p);
    m_layerMode = p.compositionMode();
}

void PaintWidget::paintEvent(QPaintEvent *event)
{
    ensureLayer();
    QPainter painter(this);
    const QRect r = event->rect();
    const qreal dpr = m_layer.devicePixelRatioF();
    // The target is in widget units, the source in device pixels: at a ratio of 2, (10,20,100,50)
    // is read from (20,40,200,100).
    painter.drawImage(r, m_layer, QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr));
    painter.setClipRegion(event->region());
    if (m_pressed && m_liveStored) {
        auto it = m_items.constFind(static_cast<quint32>(m_itemKey));
        if (it != m_items.constEnd()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setCompositionMode(m_layerMode);
            it->paint(painter);
        }
    }
}
