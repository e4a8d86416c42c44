/*
 * Turns what a QPainter draws into lists that tests can read through rec(). The painter takes the
 * engine from the device and reports state changes to updateState(); the engine keeps that state
 * and stores the relevant parts with each primitive. Nothing empties the lists, so a device
 * painted twice holds both drawings.
 */
#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QTransform>
#include <QVector>

// A paint device that remembers what is drawn on it, with the painter state of
// each primitive, so tests can check geometry rather than pixels.
class RecordingPaintEngine : public QPaintEngine
{
public:
    struct Line { QLineF line; QPen pen; };
    struct Path { QRectF bounds; QBrush brush; QPen pen; };
    struct Text { QString text; QPointF pos; QTransform transform; qreal opacity; QPen pen; QFont font; };

    RecordingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
        // Only the parts marked dirty are taken over. The rest keep their last value, so a pen set
        // once counts for all later primitives.
        const auto flags = state.state();
        if (flags & DirtyPen)
            m_pen = state.pen();
        if (flags & DirtyBrush)
            m_brush = state.brush();
        if (flags & DirtyTransform)
            m_transform = state.transform();
        if (flags & DirtyOpacity)
            m_opacity = state.opacity();
        if (flags & DirtyFont)
            m_font = state.font();
    }
    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            this->lines.append({m_transform.map(lines[i]), m_pen});
    }
    void drawPath(const QPainterPath &path) override
    {
        // The box is taken after mapping and leaves out the pen width: a 10 by 10 rectangle at
        // scale 2 is stored as 20 by 20.
        paths.append({m_transform.map(path).boundingRect(), m_brush, m_pen});
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
    {
        QPainterPath p;
        p.addPolygon(QPolygonF(QVector<QPointF>(points, points + count)));
        drawPath(p);
    }
    void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override
    {
        pixmaps.append(m_transform.mapRect(r));
    }
    void drawImage(const QRectF &r, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    {
        pixmaps.append(m_transform.mapRect(r));
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        // Unlike the other primitives, text keeps its unmapped position; transform.map(pos) gives
        // the place on the device.
        texts.append({item.text(), p, m_transform, m_opacity, m_pen, item.font()});
    }

    QVector<Line> lines;
    QVector<Path> paths;
    QVector<Text> texts;
    QVector<QRectF> pixmaps;

private:
    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
    qreal m_opacity = 1.0;
    QFont m_font;
};

class RecordingPaintDevice : public QPaintDevice
{
public:
    RecordingPaintDevice(int w, int h) : m_w(w), m_h(h) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    RecordingPaintEngine &rec() { return m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_w;
        case PdmHeight: return m_h;
        // An inch is 25.4 mm and has 96 dots here, so 960 pixels give 254 mm.
        case PdmWidthMM: return m_w * 254 / 960;
        case PdmHeightMM: return m_h * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return 1 * QPaintDevice::devicePixelRatioFScale();
        }
        return 0;
    }

private:
    int m_w, m_h;
    // Mutable because paintEngine() is const but must return an engine that can be written to.
    mutable RecordingPaintEngine m_engine;
};
