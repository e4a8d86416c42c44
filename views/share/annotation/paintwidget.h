#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QWidget>

#include "views/share/annotation/annotationpalette.h"
#include "views/share/annotation/drawingtypes.h"


// One drawn annotation item.
struct PaintItem
{
    bool visible = true;
    QPen pen;
    PW::ModelType modelType = PW::Pen;
    PW::PLOYGONTYPE ploygonType = PW::Rectangle;
    QPoint startPoint;
    QPoint endPoint;
    QList<QPoint> points;

    // Draws the item with its tool's rule. The painter's composition mode is left as the
    // item leaves it: a shape drawn next keeps drawing in that mode.
    void paint(QPainter &painter) const;
};

// The local annotation canvas of the sharing overlay. Finished items are kept drawn in a
// layer picture, so a paint costs one copy of the layer plus the stroke in progress,
// however many items the canvas holds.
class PaintWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PaintWidget(QWidget *parent = nullptr);
    ~PaintWidget() override;

    void setPaintEnabled(bool enabled);
    bool isPaintEnabled() const { return m_paintEnabled; }
    void setModelType(const PW::ModelType &type);
    PW::ModelType modelType() const { return m_modelType; }
    void setPen(const QPen &pen);
    QPen getPen() const;
    void clear();
    void revokeLastItem();

    // For the hosts' tests and diagnostics.
    int itemCount() const { return m_items.size(); }
    int itemKey() const { return m_itemKey; }
    QMap<quint32, PaintItem> items() const { return m_items; }
    bool isPressed() const { return m_pressed; }

public slots:
    void deletePloygon(int key);

signals:
    void changeBackgroundColor(QColor color);
    void LeftButtonPressed();
    void setNormalEraser();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PaintItem buildItem(const QPoint &end) const;
    // The layer holds every item but the one being drawn.
    void invalidateLayer();
    void ensureLayer();
    void addToLayer(const PaintItem &item);
    QRect segmentRect(const QPoint &a, const QPoint &b) const;

    QMap<quint32, PaintItem> m_items;
    int m_itemKey = 0;
    bool m_pressed = false;
    bool m_liveStored = false;
    QPoint m_pressPoint;
    QList<QPoint> m_currentPoints;
    QPen m_pen;
    QColor m_eraserColor = annotation::eraser();
    PW::ModelType m_modelType = PW::Pen;
    PW::PLOYGONTYPE m_ploygonType = PW::Rectangle;
    bool m_paintEnabled = false;

    QImage m_layer;
    bool m_layerValid = false;
    QPainter::CompositionMode m_layerMode = QPainter::CompositionMode_SourceOver;
    QRect m_lastShapeRect;
};
