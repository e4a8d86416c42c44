#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QMap>
#include <QMutex>
#include <QRegion>
#include <QTimer>
#include <QVector>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "views/common/celldrawing.h"
#include "views/video/layoutselfrenderdlg.h"

namespace kx_app::platform {
class CX11VideoSurface;
}

namespace kx_app::views {

class CPlaceWatcher;

// Render widget for BGRA32 pictures: keeps the newest picture per cell and
// composes all cells with the overlay into one layout-sized picture on a drawing
// thread of its own; the paint handler only scales that picture into the widget.
//
// The composed picture is kept from pass to pass: a pass redraws only the cells
// whose picture changed (with what lies over them: the speaker border and the
// parts of the overlay there) and asks to repaint only that area. Everything is
// drawn again when the layout, the cells or the overlay change.
//
// The drawing thread is deliberately not one of Qt's global pool: Qt's own image
// code waits on that pool, and a loop parked there could stall the GUI thread.
// It sleeps while nothing changes, so a call without video costs nothing.
//
// On an X11 desktop the composed picture lies in memory shared with the X
// server and is shown one to one by a window of its own over the widget
// (platform/x11videosurface.h): the thread that drew a change puts that area
// to the screen itself, with no wake-up of the GUI thread and no second copy
// through the toolkit. The toolkit still paints the widget (grabs, the parts
// the window does not show: covered by other widgets, or a picture shown
// scaled). VYM_VIDEO_DIRECT=0 keeps everything on the toolkit's path.
class CLayoutQImageRenderDlg : public CLayoutSelfRenderDlg
{
    Q_OBJECT
public:
    explicit CLayoutQImageRenderDlg(QWidget *parent = nullptr);
    ~CLayoutQImageRenderDlg() override;

    void clearAllData() override;
    void onReceiveImage(int index, QImage image) override;
    // A BGRA frame scaled once, on the calling thread, straight into the
    // composed picture when that stands ready for its cell, else (a cell that
    // shows it no larger than it is) into a kept picture of the size it is
    // shown at. False: the caller hands over a whole copy instead.
    bool onReceiveFramePicture(int index, const kx::engine::KXFrame &frame) override;

    // For owners and tests.
    bool isRunning() const { return m_running.load(); }
    // Cells redrawn so far (each whole-picture pass counts every cell it draws).
    quint64 cellsDrawnCount() const { return m_cellsDrawn.load(); }
    quint64 fullCompositionCount() const { return m_fullCompositions.load(); }
    // The kernel's id of the drawing thread (0 before the first picture); for
    // benchmarks that tell its CPU time apart.
    int drawingThreadId() const { return m_drawingTid.load(); }
    QImage composedPicture() const;
    quint64 compositionCount() const { return m_compositions.load(); }
    // Frames scaled straight into the composed picture by the receiving thread.
    quint64 inPlaceCount() const { return m_inPlaceDraws.load(); }
    // Repaints asked of the widget (several pictures within one pace share one).
    quint64 repaintRequestCount() const { return m_repaintRequests; }
    // Blocks until the drawing thread has ended (after clearAllData).
    void waitForLoopEnd();

    // Measurement hook (benchmarks): called on the GUI thread, at each paint, with
    // the steady-clock time in ns at which each newly shown picture was received.
    // Pictures put straight to the screen are reported at once, from the
    // thread that put them: the sink must be safe to call from any thread.
    void setPaintedSink(std::function<void(const QVector<qint64> &receivedNs)> sink)
    {
        m_paintedSink = std::move(sink);
    }

    // Test hook: runs on the drawing thread at the start of each composition,
    // after the pass has taken its copy of the style. Set it before the first picture.
    void setComposeHook(std::function<void()> hook) { m_composeHook = std::move(hook); }

    // The part of the widget (its coordinates) whose pictures go straight to
    // the screen; empty while everything goes through the toolkit.
    QRegion directRegion() const;
    // The surface pictures are put to (null without one), for tests.
    platform::CX11VideoSurface *directSurface() const { return m_surface.get(); }

    static constexpr int kFramePauseMs = 33;
    // Pictures that arrive within one display refresh share one repaint.
    static constexpr int kRepaintPaceMs = 16;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void onCellVideoOffChanged(int index, bool off) override;
    void onOverlayChanged() override;

private:
    struct Picture
    {
        QImage image;          // the picture, or one already scaled to where it is shown
        QSize sourceSize;      // of the picture as delivered: where it lands in its cell
        qint64 deviceId = -1;  // of the cell when the picture came
        qint64 receivedNs = 0;
        quint64 serial = 0;
        bool inPlace = false;  // image is null: the pixels lie in the composed picture
    };

    // A frame scaled straight into the composed picture: where its pixels lie
    // there, so that a pass that draws over them can take them out first.
    struct InPlace
    {
        QRect target;
        QSize sourceSize;
        qint64 deviceId = -1;
        qint64 receivedNs = 0;
        quint64 serial = 0;
        // The picture's own pixels where something was drawn over it.
        QVector<std::pair<QRect, QImage>> under;
    };

    // Stores a picture as the newest of a cell (under the render mutex) and
    // wakes the drawing thread. Returns the picture it replaces.
    QImage storePicture(int index, QImage image, const QSize &sourceSize);
    void startLoop();
    void stopLoop();
    void drawingLoop();
    void composeOnce(const CRenderStyle &style, quint64 styleGeneration);
    static QImage buildOverlay(const QMap<int, CVideoInfo> &cells, const CRenderStyle &style);
    // Scales a frame straight into its cell of the composed picture when that
    // gives the pixels a pass would draw there (the caller holds the render
    // mutex). False when the cell must go through a kept picture.
    bool drawInPlace(int index, const CVideoInfo &cell, const kx::engine::KXFrame &frame, const QSize &source);
    // What lies over a picture in area: the overlay (name bars, borders, faces,
    // watermark), painted once per change and blended here (display mutex held).
    void drawOver(QImage &canvas, const QRect &area);
    // Pictures drawn in place that a pass over area (all when whole) draws
    // over are copied out of the composed picture into pictures first (under
    // the display mutex); returns those taken out.
    QMap<int, Picture> takeInPlace(QMap<int, Picture> &pictures, const QRegion &area, bool whole);
    // GUI thread: adds area (widget coordinates; all when empty) to the next paced repaint.
    void scheduleRepaint(const QRegion &area);
    // GUI thread: asks Qt to repaint what is pending.
    void requestPendingRepaint();
    // Redraws area of the composed picture (under the display mutex): the
    // background, every shown picture there in key order, the speaker border
    // and the overlay, each clipped to area.
    void drawArea(QImage &canvas, const QRect &area, const QMap<int, Picture> &pictures,
                  const QMap<int, CVideoInfo> &cells, const CRenderStyle &style);
    // Asks the GUI thread to repaint the part of the widget that shows
    // layoutArea of the composed picture of size layout (all of it when empty).
    // placeAgain: the surface is placed again first (a new picture).
    void postRepaint(const QRegion &layoutArea = QRegion(), const QSize &layout = QSize(), bool placeAgain = false);
    // A picture for the composition of size layout: the surface's shared
    // memory where there is one.
    QImage newComposedPicture(const QSize &layout);
    // Under the display mutex: the composed picture lies in the surface's memory.
    bool composedIsShared() const;
    // Under the display mutex, after area (composed-picture coordinates) of the
    // composed picture was drawn: puts what the surface shows of it to the
    // screen and returns the rest, which the toolkit must paint.
    QRegion putDirect(const QRegion &area);
    // Under the display mutex: the times of the pictures shown so far, when
    // the last put left nothing for the toolkit to paint.
    QVector<qint64> takeShownByPut();
    // GUI thread: places the surface over the part of the widget it can show
    // and tells the toolkit to paint what it no longer shows.
    void placeDirect();

    QMap<int, Picture> m_mapPictures;      // guarded by the base's render mutex
    // Pictures scaled from frames that nothing shows any more, kept per cell to
    // be written again by the next frame rather than allocated anew.
    QMap<int, QImage> m_spareFramePictures; // guarded by the base's render mutex
    quint64 m_pictureSerial = 0;           // guarded by the base's render mutex
    mutable QMutex m_displayMutex;
    QImage m_composedPicture;              // guarded by m_displayMutex
    QVector<qint64> m_composedReceivedNs;  // guarded by m_displayMutex
    QImage m_overlayPicture;               // written under m_displayMutex by the drawing thread
    QVector<QRect> m_overlayParts;         // as m_overlayPicture: tiles of the overlay that are not empty
    COverlayRuns m_overlayRuns;            // as m_overlayPicture: its drawn pixels, row by row
    // Per cell, the picture place whose margins (the cell outside the picture)
    // the composed picture holds as drawn, background and overlay: the next
    // frame of the same place leaves them be. Any pass forgets them all.
    QMap<int, QRect> m_marginsDrawn;       // guarded by m_displayMutex
    QMap<int, InPlace> m_inPlace;          // guarded by m_displayMutex
    // What the last pass drew with (guarded by m_displayMutex): a frame is drawn
    // in place only while these still stand.
    bool m_inPlaceReady = false;
    QMap<int, CVideoInfo> m_shownCells;
    std::atomic<quint64> m_latestGeneration{1};
    QMap<int, CVideoInfo> m_composedCells; // drawing thread only: the cells the composed picture shows
    quint64 m_composedSerial = 0;          // guarded by m_displayMutex: changes with every pass
    quint64 m_scaledSerial = 0;            // GUI thread only: the pass m_scaledForPaint shows
    quint64 m_overlayGeneration = 0;       // drawing thread only: style generation it was built from
    QMap<int, quint64> m_drawnSerials;     // drawing thread only
    QImage m_scaledForPaint;               // GUI thread only

    std::atomic<bool> m_running{false};
    std::atomic<quint64> m_compositions{0};
    std::atomic<quint64> m_fullCompositions{0};
    std::atomic<quint64> m_cellsDrawn{0};
    std::atomic<quint64> m_inPlaceDraws{0};
    QTimer m_repaintTimer;                 // GUI thread only
    QRegion m_pendingRepaint;              // GUI thread only
    bool m_pendingWhole = false;           // GUI thread only
    quint64 m_repaintRequests = 0;         // GUI thread only
    QElapsedTimer m_lastRepaint;           // GUI thread only: since the last repaint asked of Qt
    bool m_repaintQueued = false;          // GUI thread only: a repaint request waits in the event queue
    std::atomic<int> m_drawingTid{0};
    std::thread m_thread;
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    bool m_bDirty = false;                 // guarded by m_wakeMutex
    CRenderStyle m_style;                  // guarded by m_wakeMutex
    quint64 m_styleGeneration = 1;         // guarded by m_wakeMutex
    std::function<void(const QVector<qint64> &)> m_paintedSink;
    std::function<void()> m_composeHook;

    std::unique_ptr<platform::CX11VideoSurface> m_surface;
    CPlaceWatcher *m_placeWatcher = nullptr;
    // Guarded by m_displayMutex: the part of the composed picture the surface
    // shows (its coordinates), and where in the widget it stands.
    QRegion m_directRegion;
    QPoint m_directOrigin;
    bool m_surfaceUsable = true;           // guarded by m_displayMutex: false once the server refused the memory
};

} // namespace kx_app::views
