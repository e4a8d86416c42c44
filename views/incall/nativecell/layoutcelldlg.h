#pragma once

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QWindow>

#include "views/incall/nativecell/layoutcellcoverdlg.h"

class QMouseEvent;

namespace kx_app::views {

// A native window the video engine paints one picture into (a remote site,
// the local preview or received content). Everything drawn above the picture
// lives in the cell's cover, a child the cell paints where the video window is
// shaped away from it.
class CLayoutCellDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CLayoutCellDlg(QWidget *parent = nullptr);
    ~CLayoutCellDlg() override;

    // The native window id the engine paints into; made with the cell's own
    // native window on first use and kept as long as the cell lives.
    void *getVideoWinId();
    QWindow *videoWindow() const { return m_pVideoWindow; }
    CLayoutCellCoverDlg *cover() const { return m_pCover; }

    void setPosOffset(int x, int y);
    QPoint posOffset() const { return m_offset; }
    void moveTo(int x, int y);
    // setFixedSize(size) then moveTo(x, y), with one configure request.
    void resizeAndMoveTo(const QSize &size, int x, int y);
    QPoint position() const { return m_position; }
    void setIsMuted(bool muted);
    void setSiteName(const char *name);
    QString getSiteName() const;
    void setBorderColor(const QString &colour);
    void setCellType(int type);
    void setAutoHideTitlebar(bool autoHide);
    void updateSiteNameLabel();
    void setDraggable(bool draggable);
    bool isDraggable() const { return m_bDraggable; }
    void setCoverParent(QWidget *parent);
    // Kept above other windows or not; the cell's native window and the
    // engine's video window in it stay the ones they were.
    void setTopWindow();
    void setNonTopWindow();
    void setCoverScale(double scale);
    // The camera of the cell is off (the local cell): the engine's window is
    // taken away and the cell shows the camera-off face under its name bar,
    // whatever picture the engine left in its window.
    void setVideoOff(bool off);
    bool isVideoOff() const { return m_bVideoOff; }

    // Written and read only by the layout manager; no site carries 0.
    qint64 deviceId() const { return m_deviceId; }
    void setDeviceId(qint64 id) { m_deviceId = id; }

signals:
    void sigMouseMove(QMouseEvent *event);
    void sigMousePress(QWidget *sender, QMouseEvent *event);
    void sigMouseDoubleClick(QWidget *sender, QMouseEvent *event);

public slots:
    void slotOnCoverMousePress(QMouseEvent *event);
    void slotOnMouseDoubleClick(QWidget *sender, QMouseEvent *event);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void applyDragArea();
    void setStaysOnTop(bool on);
    void ensureVideoWindow();
    void shapeVideoWindow(const QRegion &coverShape);

    // A bare child window of the cell, filling it. Not a native child widget:
    // the widget layer asks the X server for a native widget's frame margins
    // after every resize and re-sends its geometry at every show, four round
    // trips per cell more than this window's single one.
    QPointer<QWindow> m_pVideoWindow;
    QPointer<CLayoutCellCoverDlg> m_pCover;
    bool m_bDraggable = false;
    QPoint m_offset;
    QPoint m_position;
    qint64 m_deviceId = 0;
    bool m_bVideoOff = false;
    double m_faceScale = 1.0;
};

// Moves and sizes a frameless window with one request to the window system
// and without asking it for frame margins (which QWidget::move() does for a
// window, at up to three X round trips each time the window was configured).
// `fixed`: the window's size is fixed to the new size, as setFixedSize() does,
// without the interim resizes setFixedSize() makes on its own.
void setWindowGeometry(QWidget *window, const QRect &r, bool fixed);

} // namespace kx_app::views
