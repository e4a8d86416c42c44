#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>

#include "views/share/annotation/paintwidget.h"

class QTimer;

namespace kx_app::views {

// The local canvas over received content: draws what the local user draws,
// scaled with the canvas, and lets each stroke expire after the time the user
// chose (setting DisableTime: 1 never, 2/3/4 after 3/5/10 s).
class RemotePaintWidget : public QWidget
{
    Q_OBJECT
public:
    explicit RemotePaintWidget(QWidget *parent = nullptr);
    ~RemotePaintWidget() override;

    void clear();
    void setPen(const QPen &pen);
    void setModelType(int model) { m_modelType = model; }
    void setPloygonType(int shape) { m_ploygonType = shape; }
    void setPaintEnabled(bool enabled) { m_bPaintEnabled = enabled; }
    bool paintEnabled() const { return m_bPaintEnabled; }
    const QPen &pen() const { return m_pen; }
    int modelType() const { return m_modelType; }
    int ploygonType() const { return m_ploygonType; }
    const QMap<quint32, PaintItem> &items() const { return m_items; }
    // Canvas rectangle and time (whole seconds) of the item's last rebuild.
    QRect itemCanvasRect(quint32 key) const { return m_stamps.value(key).canvasRect; }
    qint64 itemBuiltAt(quint32 key) const { return m_stamps.value(key).builtAt; }
    bool refreshTimerActive() const;

    // Age limit in seconds for a DisableTime value; negative: strokes never expire.
    static int expirySeconds(int disableTime);
    // Scales a point from the recorded canvas rectangle to the current one; a
    // recorded rectangle without area leaves the point as it is.
    static QPoint scalePoint(const QPoint &p, const QRect &recorded, const QRect &now);
    // The clock the expiry reads (whole seconds); tests set their own.
    static void setClock(std::function<qint64()> clock);

signals:
    void changeBackgroundColor(QColor color);
    void LeftButtonPressed();
    void setNormalEraser();
    // What the canvas shows changed (a stroke grew, expired or was cleared).
    void sigPictureChanged();

public slots:
    void deletePloygon(int key);
    void slotOnTimerRefreshWhiteBoardData();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // What an item records besides its drawing: the canvas it was drawn on and when.
    struct Stamp {
        QRect canvasRect;
        qint64 builtAt = 0;
    };

    static qint64 now();
    void removeItem(quint32 key);

    bool m_bPressed = false;
    int m_itemKey = 0;
    QPoint m_pressPoint;
    QColor m_eraserColor = annotation::eraser();
    QMap<quint32, PaintItem> m_items;
    QMap<quint32, Stamp> m_stamps;
    int m_modelType = PW::Pen;
    int m_ploygonType = PW::Rectangle;
    QList<QPoint> m_currentPoints;
    QPen m_pen;
    bool m_bPaintEnabled = false;
    QTimer *m_pRefreshTimer = nullptr;
};

} // namespace kx_app::views
