#pragma once

#include <QColor>
#include <QRegion>

#include "views/common/basescalewgt.h"

class QMouseEvent;
class QTimer;

namespace kx_app::views {

class RemotePaintWidget;
class WhiteBoardEngineLink;

// The layer over the received-content cell of the engine-drawn layout. Off, it
// passes the mouse on to the in-call window; on, every gesture goes to the
// whiteboard engine (while the meeting's conversation is joined) and is drawn
// locally by its canvas, whose strokes expire after the chosen time.
class RemoteContentDrawing : public CBaseScaleWgt
{
    Q_OBJECT
public:
    explicit RemoteContentDrawing(QWidget *parent = nullptr);
    ~RemoteContentDrawing() override;

    void stopDrawing();
    void clearPaintData();

    bool isDrawing() const { return m_bDrawing; }
    RemotePaintWidget *paintWidget() const { return m_pPaintWidget; }
    QWidget *contentArea() const { return m_pW; }
    // The pixels the canvas draws on, in the layer's coordinates; empty while
    // drawing is off (the canvas is hidden then).
    QRegion paintedArea() const;

    // The point sent to the engine for a point of a layer of the given size: the
    // three quarters away from the top-left are nudged 2 px (3 px from 1000 px
    // wide) away from the middle.
    static QPoint engineCoordinates(QPoint local, int width, int height);
    // Engine line width for a pen width: 3 -> 2, 5 -> 5, 7 -> 8, others as they are.
    static int engineLineWidth(int width);

signals:
    void sigMouseMove(QMouseEvent *event);
    void sigMousePress(QMouseEvent *event);
    void sigMouseDoubleClick(QWidget *sender, QMouseEvent *event);
    // Without a compositor nothing translucent can lie over the engine's
    // picture: whoever holds the layer shows these pixels and, while drawing,
    // hands it the mouse everywhere.
    void sigDrawingChanged(bool drawing);
    void sigPaintedAreaChanged(const QRegion &area);

public slots:
    void slotOnBtnEraserClicked();
    void slotOnEnableContentDrawing(bool isEnable);
    void slotOnPenMode(QColor color, double width);
    // modelType and ploygonType as the drawing tool bar sends them (see PW).
    void slotOnShapeMode(int modelType, int ploygonType);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool joined() const;
    void schedulePaintedArea();

    WhiteBoardEngineLink *m_link;
    QWidget *m_pW = nullptr;
    RemotePaintWidget *m_pPaintWidget = nullptr;
    bool m_bDrawing = false;
    QTimer *m_pAreaTimer = nullptr;
};

} // namespace kx_app::views
