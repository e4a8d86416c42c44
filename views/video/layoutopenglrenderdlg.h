#pragma once

#include <QMap>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#include <functional>

#include "views/video/layoutselfrenderdlg.h"

class QOpenGLShaderProgram;
class QTimer;

namespace kx_app::views {

class CLayoutOpenGLRenderCoverDlg;
class CLayoutOpenGLRenderDlg;
class CVideoFrameStore;

// The OpenGL surface of the OpenGL renderer: a child that fills the render
// widget and hands its GL hooks back to it. Mouse events pass through to the
// render widget.
class CLayoutOpenGLSurface : public QOpenGLWidget, protected QOpenGLFunctions
{
public:
    explicit CLayoutOpenGLSurface(CLayoutOpenGLRenderDlg *owner);
    QOpenGLFunctions *gl() { return this; }

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    CLayoutOpenGLRenderDlg *m_pOwner;
};

// Render widget for I420 frames: each cell's newest frame is converted to RGB in a
// fragment shader, one viewport per cell; labels, borders and the watermark are
// painted by a transparent cover over the surface.
//
// Frames stay in the frame store (CVideoFrameStore, fed by the engine adapter; it
// keeps the newest one per source until the next arrives); a delivered frame only marks its cell, and
// the next paint uploads that cell's planes into the cell's own textures (a
// sub-update while the size stays). Cells without news are drawn from their
// textures; with no frames arriving the repaint timer stops.
class CLayoutOpenGLRenderDlg : public CLayoutSelfRenderDlg
{
    Q_OBJECT
public:
    // The frame the store holds under a frame key (600, 601 or a device id), or null.
    using FrameProvider = std::function<const kx::engine::KXFrame *(qint64 frameKey)>;

    explicit CLayoutOpenGLRenderDlg(QWidget *parent = nullptr);
    ~CLayoutOpenGLRenderDlg() override;

    void clearAllData() override;
    void onReceiveFrame(int index, kx::engine::KXFrame &frame) override;

    // Where paints look frames up; the program's frame store by default.
    void setFrameProvider(FrameProvider provider) { m_frameProvider = std::move(provider); }
    // Looks frames up in the given store (null: none) while it lives.
    void setFrameStore(CVideoFrameStore *store);

    // For owners and tests.
    bool isTimerActive() const;
    int paintCount() const { return m_iPaintCount; }
    quint64 uploadCount() const { return m_uploads; }
    CLayoutOpenGLSurface *surface() const { return m_pSurface; }
    CLayoutOpenGLRenderCoverDlg *cover() const { return m_pCover; }
    // Measurement hook (benchmarks): after each paint, with the frames it uploaded.
    void setPaintedSink(std::function<void(int uploads)> sink) { m_paintedSink = std::move(sink); }
    // Viewport (GL coordinates, rows from the bottom) for a frame in a cell.
    static QRect viewportFor(const QSize &frameSize, const QRectF &cell, int surfaceHeight);

    static constexpr int kRepaintIntervalMs = 30;

protected:
    void onSpeakerChanged() override;
    void onOverlayChanged() override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class CLayoutOpenGLSurface;

    struct CellTextures
    {
        GLuint tex[3] = {0, 0, 0};
        int width = 0;
        int height = 0;
        qint64 frameKey = 0;
        bool filled = false;
    };

    void initializeGL(QOpenGLFunctions *gl);
    void paintGL(QOpenGLFunctions *gl);
    void resizeGL(int w, int h);
    void onRepaintTick();
    bool uploadFrame(QOpenGLFunctions *gl, CellTextures &cell, const kx::engine::KXFrame &frame);
    void releaseTextures();

    CLayoutOpenGLSurface *m_pSurface = nullptr;
    CLayoutOpenGLRenderCoverDlg *m_pCover = nullptr;
    QOpenGLShaderProgram *m_pProgram = nullptr;
    QOpenGLBuffer m_vbo;
    int m_uniformY = -1;
    int m_uniformU = -1;
    int m_uniformV = -1;
    bool m_bGlReady = false;
    QTimer *m_pRepaintTimer = nullptr;
    int m_iPaintCount = 0;
    quint64 m_uploads = 0;
    bool m_bFrameSinceTick = false;
    // Routing key -> frame key of the newest frame not yet uploaded.
    QMap<int, qint64> m_mapDirty;  // cell key -> frame key of its newest frame
    QMap<int, CellTextures> m_mapTextures;
    FrameProvider m_frameProvider;
    std::function<void(int)> m_paintedSink;
};

} // namespace kx_app::views
