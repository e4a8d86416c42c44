/*
 * Draws YUV420P video cells with OpenGL and leaves the colour conversion to the GPU.
 * onReceiveFrame() notes which frame a cell needs, the timer asks the surface for paints, and
 * paintGL() fetches the noted frames through m_frameProvider, uploads them and draws each cell
 * that has a valid picture. GL objects come into being in initializeGL() and uploadFrame() and may
 * be touched only while the surface's context is current: Qt sees to that in the GL hooks, while
 * the destructor and clearAllData() do it by hand. The cell map and the camera-off list are read
 * under m_renderMutex.
 */
#include "views/video/layoutopenglrenderdlg.h"

#include "platform/openglstart.h"

#include <QDebug>
#include <QMutexLocker>
#include <QOpenGLShaderProgram>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>

#include "engine/kxframerelay.h"
#include "views/video/framepicture.h"
#include "views/video/layoutopenglrendercoverdlg.h"
#include "views/video/renderpalette.h"
#include "views/video/videoframestore.h"

namespace kx_app::views {

using kx::engine::KXFrame;

namespace {

const char *kVertexShader =
    "attribute vec4 vertexIn;\n"
    "attribute vec2 textureIn;\n"
    "varying vec2 textureOut;\n"
    "void main(void)\n"
    "{\n"
    "    gl_Position = vertexIn;\n"
    "    textureOut = textureIn;\n"
    "}\n";

// The mat3 constructor takes columns, so red is y + 1.13983 v, green is y - 0.39465 u - 0.58060 v,
// and blue is y + 2.03211 u. Subtracting 0.5 centres the chroma: samples of 0.5 in all three
// planes give u = v = 0 and a mid grey. Each plane is read from .r because it is uploaded as a
// one-channel GL_RED texture.
const char *kFragmentShader =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "varying vec2 textureOut;\n"
    "uniform sampler2D tex_y;\n"
    "uniform sampler2D tex_u;\n"
    "uniform sampler2D tex_v;\n"
    "void main(void)\n"
    "{\n"
    "    vec3 yuv;\n"
    "    vec3 rgb;\n"
    "    yuv.x = texture2D(tex_y, textureOut).r;\n"
    "    yuv.y = texture2D(tex_u, textureOut).r - 0.5;\n"
    "    yuv.z = texture2D(tex_v, textureOut).r - 0.5;\n"
    "    rgb = mat3(1, 1, 1, 0, -0.39465, 2.03211, 1.13983, -0.58060, 0) * yuv;\n"
    "    gl_FragColor = vec4(rgb, 1);\n"
    "}\n";

// Positions, then texture coordinates: the frame's first row shows at the top.
const GLfloat kQuad[16] = {-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f, -1.0f,
                           0.0f,  1.0f,  0.0f,  0.0f, 1.0f, 0.0f, 1.0f, 1.0f};

} // namespace

// --------------------------------------------------------------------------
// Surface
// --------------------------------------------------------------------------

CLayoutOpenGLSurface::CLayoutOpenGLSurface(CLayoutOpenGLRenderDlg *owner) : QOpenGLWidget(owner), m_pOwner(owner)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CLayoutOpenGLSurface::initializeGL()
{
    // Must come first: the owner makes its GL calls through this object, and they resolve to
    // nothing until the functions are loaded for the current context.
    initializeOpenGLFunctions();
    m_pOwner->initializeGL(this);
}

void CLayoutOpenGLSurface::resizeGL(int w, int h)
{
    m_pOwner->resizeGL(w, h);
}

void CLayoutOpenGLSurface::paintGL()
{
    m_pOwner->paintGL(this);
}

// --------------------------------------------------------------------------
// Render widget
// --------------------------------------------------------------------------

CLayoutOpenGLRenderDlg::CLayoutOpenGLRenderDlg(QWidget *parent) : CLayoutSelfRenderDlg(parent)
{
    vym::platform::openGLReady();
    m_pSurface = new CLayoutOpenGLSurface(this);
    m_pSurface->setGeometry(rect());
    // The cover is a child of the surface, so it is stacked above the video and is destroyed with
    // it.
    m_pCover = new CLayoutOpenGLRenderCoverDlg(m_pSurface);
    m_pCover->setGeometry(m_pSurface->rect());
    m_pRepaintTimer = new QTimer(this);
    // The repeating timer caps the paints it asks for at about 33 a second, however many frames
    // arrive.
    m_pRepaintTimer->setInterval(kRepaintIntervalMs);
    m_pRepaintTimer->setSingleShot(false);
    connect(m_pRepaintTimer, &QTimer::timeout, this, &CLayoutOpenGLRenderDlg::onRepaintTick);
    m_frameProvider = [](qint64 key) -> const KXFrame * {
        // The current store is asked for at each lookup, not captured, so a store that is set up
        // or replaced later is still found.
        const CVideoFrameStore *store = CVideoFrameStore::current();
        return store ? store->heldFrame(key) : nullptr;
    };
    qInfo() << "CLayoutOpenGLRenderDlg::CLayoutOpenGLRenderDlg";
}

void CLayoutOpenGLRenderDlg::setFrameStore(CVideoFrameStore *store)
{
    // The QPointer turns null when the store is destroyed, so later lookups find no frame instead
    // of following a dangling pointer.
    QPointer<CVideoFrameStore> guarded(store);
    m_frameProvider = [guarded](qint64 key) -> const KXFrame * { return guarded ? guarded->heldFrame(key) : nullptr; };
}

CLayoutOpenGLRenderDlg::~CLayoutOpenGLRenderDlg()
{
    qInfo() << "CLayoutOpenGLRenderDlg::~CLayoutOpenGLRenderDlg";
    // Textures, buffer and program can be deleted only with their context current. The surface
    // still exists here because child widgets go later, in the base destructor. The program has no
    // parent and so is deleted by hand.
    if (m_bGlReady && m_pSurface->context()) {
        m_pSurface->makeCurrent();
        releaseTextures();
        m_vbo.destroy();
        delete m_pProgram;
        m_pProgram = nullptr;
        m_pSurface->doneCurrent();
    }
    m_pRepaintTimer->stop();
    qInfo() << "done";
}

// Centres the fitted picture in the cell and flips y, since widget rows count from the top and GL
// rows from the bottom. With a fitted size of 320x180, a 320x240 cell at (10, 20) and a surface
// height of 600, x is 10 and y is 600 - 20 - 240 + 30 = 370. An empty fit gives a null rectangle,
// which paintGL() skips.
QRect CLayoutOpenGLRenderDlg::viewportFor(const QSize &frameSize, const QRectF &cell, int surfaceHeight)
{
    const QSize target = framepicture::fitSize(frameSize, QSize(static_cast<int>(cell.width()),
                                                                 static_cast<int>(cell.height())));
    if (target.isEmpty())
        return {};
    const int x = static_cast<int>(cell.x() + static_cast<int>((cell.width() - target.width()) * 0.5));
    const int y = static_cast<int>((surfaceHeight - cell.y()) - cell.height() +
                                   static_cast<int>((cell.height() - target.height()) * 0.5));
    return QRect(x, y, target.width(), target.height());
}

bool CLayoutOpenGLRenderDlg::isTimerActive() const
{
    return m_pRepaintTimer->isActive();
}

void CLayoutOpenGLRenderDlg::onReceiveFrame(int index, KXFrame &frame)
{
    // insert() replaces an older mark, so several frames for one cell between two paints cost a
    // single upload. Only the key is kept; the pixels are looked up when painting.
    m_mapDirty.insert(index, kx::engine::kxFrameKey(frame));
    m_bFrameSinceTick = true;
    if (!m_pRepaintTimer->isActive())
        m_pRepaintTimer->start();
}

void CLayoutOpenGLRenderDlg::onRepaintTick()
{
    m_pSurface->update();
    // No frame since the last tick: this paint shows the last pictures, then the
    // timer rests until the next frame.
    if (!m_bFrameSinceTick)
        m_pRepaintTimer->stop();
    // After a single frame the first tick paints and clears the flag, and the second paints once
    // more and stops the timer.
    m_bFrameSinceTick = false;
}

void CLayoutOpenGLRenderDlg::onSpeakerChanged()
{
    // The cover is refreshed from paintGL(), once the overlay rebuild is claimed there.
    invalidateOverlay();
}

void CLayoutOpenGLRenderDlg::onOverlayChanged()
{
    // Cells or style changed: paint once, even while no frame arrives.
    if (m_pSurface)
        m_pSurface->update();
}

void CLayoutOpenGLRenderDlg::resizeEvent(QResizeEvent *event)
{
    CLayoutSelfRenderDlg::resizeEvent(event);
    // No layout manages the surface, so its geometry is set by hand. Its own resize then reaches
    // resizeGL(), which sizes the cover.
    m_pSurface->setGeometry(rect());
}

void CLayoutOpenGLRenderDlg::showEvent(QShowEvent *event)
{
    CLayoutSelfRenderDlg::showEvent(event);
    m_pSurface->setGeometry(rect());
    m_pSurface->update();
}

void CLayoutOpenGLRenderDlg::resizeGL(int w, int h)
{
    qInfo() << "resizeGL " << w << ":" << h;
    m_pCover->resize(w, h);
}

void CLayoutOpenGLRenderDlg::initializeGL(QOpenGLFunctions *gl)
{
    // The create, bind and link calls in this method run inside the log statements, so these lines
    // cannot be removed as mere logging.
    qInfo() << "vbo create:" << m_vbo.create();
    qInfo() << "vbo bind:" << m_vbo.bind();
    m_vbo.allocate(kQuad, sizeof(kQuad));

    m_pProgram = new QOpenGLShaderProgram;
    m_pProgram->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader);
    m_pProgram->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader);
    // Attribute locations take effect only at the next link, so they are bound before it; uniform
    // locations can be queried only after it. The numbers 0 and 1 are the ones paintGL() enables.
    m_pProgram->bindAttributeLocation("vertexIn", 0);
    m_pProgram->bindAttributeLocation("textureIn", 1);
    qInfo() << "program link:" << m_pProgram->link();
    qInfo() << "program bind:" << m_pProgram->bind();
    m_uniformY = m_pProgram->uniformLocation("tex_y");
    m_uniformU = m_pProgram->uniformLocation("tex_u");
    m_uniformV = m_pProgram->uniformLocation("tex_v");
    m_pProgram->release();
    m_vbo.release();

    const QColor bg = renderpalette::background();
    // This colour fills whatever no picture covers: the bars around a fitted frame and cells still
    // without one.
    gl->glClearColor(bg.red() / 255.0f, bg.green() / 255.0f, bg.blue() / 255.0f, 1.0f);
    // Set last, because paintGL() goes no further than clearing while this is false, and the
    // clean-up code skips its GL work.
    m_bGlReady = true;
}

// Copies the three planes into the cell's textures; the context must be current. On false the cell
// is left untouched and keeps its previous picture.
bool CLayoutOpenGLRenderDlg::uploadFrame(QOpenGLFunctions *gl, CellTextures &cell, const KXFrame &frame)
{
    // Only a frame whose buffer holds every byte its size promises is read.
    if (frame.pix_fmt != kx::engine::KX_PIX_FMT_YUV420P || !models::isFrameReadable(frame))
        return false;
    const int w = frame.size.width;
    const int h = frame.size.height;
    // Chroma sizes round up so that odd frames keep their last column and row. A 5x3 frame has 3x2
    // chroma planes, which puts U at byte 15, V at byte 21 and the end at 27.
    const int cw = (w + 1) / 2;
    const int ch = (h + 1) / 2;
    // Widening to qsizetype before multiplying keeps the plane offsets from overflowing int.
    const uchar *planes[3] = {frame.data, frame.data + static_cast<qsizetype>(w) * h,
                              frame.data + static_cast<qsizetype>(w) * h + static_cast<qsizetype>(cw) * ch};
    const int widths[3] = {w, cw, cw};
    const int heights[3] = {h, ch, ch};
    // glTexSubImage2D can write only into storage that already exists, so a new cell or a changed
    // frame size takes the glTexImage2D path, which allocates storage under the same texture
    // names.
    const bool sameSize = cell.tex[0] != 0 && cell.width == w && cell.height == h;
    if (cell.tex[0] == 0)
        gl->glGenTextures(3, cell.tex);
    // Planes are tightly packed: rows of odd widths are not 4-byte aligned.
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < 3; ++i) {
        gl->glBindTexture(GL_TEXTURE_2D, cell.tex[i]);
        if (sameSize) {
            gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, widths[i], heights[i], GL_RED, GL_UNSIGNED_BYTE, planes[i]);
        } else {
            gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, widths[i], heights[i], 0, GL_RED, GL_UNSIGNED_BYTE,
                             planes[i]);
            // The default minifying filter expects mipmaps, and without them the texture would be
            // incomplete and not sample properly. Clamping stops linear filtering from mixing in
            // pixels of the opposite edge.
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
    }
    // Back to GL's default, so that other uploads in this context find the alignment they expect.
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    cell.width = w;
    cell.height = h;
    cell.filled = true;
    ++m_uploads;
    return true;
}

void CLayoutOpenGLRenderDlg::paintGL(QOpenGLFunctions *gl)
{
    if (m_iPaintCount % 90 == 0)
        qInfo() << "paint count:" << m_iPaintCount;
    ++m_iPaintCount;

    QMap<int, CVideoInfo> cells;
    QList<int> videoOff;
    {
        // The lock covers only the copying; uploads and drawing then work on a snapshot that
        // cannot change midway.
        QMutexLocker lock(&m_renderMutex);
        cells = m_mapIndexToVideoInfo;
        videoOff = m_videoOffCells;
    }
    // Widget sizes are logical while glViewport takes device pixels: at a ratio of 1.5 an 800x600
    // surface needs 1200x900.
    const qreal dpr = m_pSurface->devicePixelRatioF();
    const int h = m_pSurface->height();
    gl->glViewport(0, 0, static_cast<int>(m_pSurface->width() * dpr), static_cast<int>(h * dpr));
    gl->glClear(GL_COLOR_BUFFER_BIT);
    if (!m_bGlReady)
        return;

    m_pProgram->bind();
    m_vbo.bind();
    m_pProgram->enableAttributeArray(0);
    m_pProgram->enableAttributeArray(1);
    // The buffer holds four x,y pairs and then four texture pairs, so the second attribute starts
    // 8 floats in, at byte 32.
    m_pProgram->setAttributeBuffer(0, GL_FLOAT, 0, 2, 2 * sizeof(GLfloat));
    m_pProgram->setAttributeBuffer(1, GL_FLOAT, 8 * sizeof(GLfloat), 2, 2 * sizeof(GLfloat));
    // Samplers take texture unit numbers, not texture names; units 0, 1 and 2 must match the order
    // in which the draw loop binds Y, U and V.
    m_pProgram->setUniformValue(m_uniformY, 0);
    m_pProgram->setUniformValue(m_uniformU, 1);
    m_pProgram->setUniformValue(m_uniformV, 2);

    const quint64 uploadsBefore = m_uploads;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        const int key = it.key();
        // Creates an empty entry for a new key. Its textures are generated only by the first
        // successful upload.
        CellTextures &tex = m_mapTextures[key];
        if (videoOff.contains(key)) {
            // The cover shows the camera-off face; the last picture is not
            // kept for when the camera is on again.
            m_mapDirty.remove(key);
            tex.filled = false;
            continue;
        }
        auto dirty = m_mapDirty.find(key);
        if (dirty != m_mapDirty.end()) {
            const qint64 frameKey = dirty.value();
            // The mark goes before the lookup, so a frame that is missing or unreadable is not
            // tried again; the cell waits for the next delivery.
            m_mapDirty.erase(dirty);
            if (const KXFrame *frame = m_frameProvider ? m_frameProvider(frameKey) : nullptr) {
                // frameKey changes only with the pixels, so it names the source of the picture in
                // the textures. The check below relies on that: a cell set to device 7 whose
                // textures came from device 5 is skipped.
                if (uploadFrame(gl, tex, *frame))
                    tex.frameKey = frameKey;
            }
        }
        if (!tex.filled)
            continue;
        // A cell that now shows another site keeps the clear colour until that
        // site's first frame, rather than the previous site's picture.
        const CVideoInfo &info = it.value();
        const bool fixedKey = key == kx::engine::KX_FRAME_KEY_PREVIEW || key == kx::engine::KX_FRAME_KEY_CONTENT;
        if (!fixedKey && info.deviceId >= 0 && info.deviceId != tex.frameKey)
            continue;
        const QRect vp = viewportFor(QSize(tex.width, tex.height), info.rect, h);
        if (vp.isEmpty())
            continue;
        // The quad spans the whole clip space, so the viewport alone places it and one vertex
        // buffer serves all cells.
        gl->glViewport(static_cast<int>(vp.x() * dpr), static_cast<int>(vp.y() * dpr),
                       static_cast<int>(vp.width() * dpr), static_cast<int>(vp.height() * dpr));
        // All three units are bound again for each cell, because uploads and earlier cells leave
        // other textures bound.
        for (int i = 0; i < 3; ++i) {
            gl->glActiveTexture(GL_TEXTURE0 + i);
            gl->glBindTexture(GL_TEXTURE_2D, tex.tex[i]);
        }
        gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    }
    gl->glActiveTexture(GL_TEXTURE0);
    m_pProgram->disableAttributeArray(0);
    m_pProgram->disableAttributeArray(1);
    m_vbo.release();
    m_pProgram->release();
    // Frames of keys that are no cell here are not kept for later.
    m_mapDirty.clear();

    // The cover gets the same cell snapshot as the pictures just drawn, and only when something
    // changed, since each setOverlay() makes it repaint.
    if (claimOverlayRebuild())
        m_pCover->setOverlay(cells, styleSnapshot());
    if (m_paintedSink) {
        // Waits until the GPU is done, so the sink runs after the drawing itself. This stalls the
        // thread and is therefore done only when a sink is set.
        gl->glFinish();
        m_paintedSink(static_cast<int>(m_uploads - uploadsBefore));
    }
}

// Needs the surface's context current, which both callers arrange. Clearing the map also drops the
// sizes and frame keys, so each cell starts again with a full allocation.
void CLayoutOpenGLRenderDlg::releaseTextures()
{
    QOpenGLFunctions *gl = m_pSurface->gl();
    for (CellTextures &t : m_mapTextures) {
        if (t.tex[0] != 0)
            gl->glDeleteTextures(3, t.tex);
    }
    m_mapTextures.clear();
}

void CLayoutOpenGLRenderDlg::clearAllData()
{
    qInfo() << "CLayoutOpenGLRenderDlg::clearAllData";
    if (m_pRepaintTimer->isActive())
        m_pRepaintTimer->stop();
    m_iPaintCount = 0;
    // Marks from before the clearing must not cause uploads afterwards. The program and the vertex
    // buffer stay, so the next frames need only new textures.
    m_mapDirty.clear();
    if (m_bGlReady && m_pSurface->context()) {
        m_pSurface->makeCurrent();
        releaseTextures();
        m_pSurface->doneCurrent();
    }
    CLayoutSelfRenderDlg::clearAllData();
    // The cover is emptied directly instead of waiting for a paint to claim the rebuild, and with
    // a style taken after the base class has cleared its data.
    m_pCover->setOverlay({}, styleSnapshot());
    qInfo() << "done";
}

} // namespace kx_app::views
