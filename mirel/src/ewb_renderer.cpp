/*
 * Draws the whiteboard with OpenGL: the finished shapes from setRenderList and, on top, the stroke
 * being drawn in this window. The pointer calls turn pixels into normalized coordinates, the
 * setters store values, and draw reads it all under the same m_lock, so a frame sees one
 * consistent state. GL is called from init, draw and the destructor, which need the window's
 * context to be current, and init has to succeed before shapes appear. Each shape passes through
 * buildVertices into one shared vertex buffer.
 */
#include "ewb_renderer.h"

#include <GL/glew.h>

#include <cmath>

#include "em_log.h"
#include "ewb_content.h"

namespace ew {

namespace {

const char kTag[] = "[ewhiteboard]";

// GLSL 1.20 runs in every compatibility context the window gets.
const char kVertexStage[] = R"(#version 120
attribute vec2 vPosition;
uniform vec4 color;
uniform float pointSize;
varying vec4 vColor;
void main()
{
    vColor = color;
    gl_PointSize = pointSize;
    gl_Position = vec4(vPosition, 0.0, 1.0);
}
)";

// A GL point is a square. With isDrawPoint at 1, fragments farther than 0.5 from its centre are
// discarded, which leaves a disc.
const char kFragmentStage[] = R"(#version 120
varying vec4 vColor;
uniform float isDrawPoint;
void main()
{
    if (isDrawPoint == 1.0 && length(gl_PointCoord - vec2(0.5, 0.5)) > 0.5)
        discard;
    gl_FragColor = vColor;
}
)";

const double kPi = 3.14159265358979323846;

// GL keeps error flags until they are read, and glGetError returns one per call, so this loops
// until none is left and later checks do not pick up old errors.
void drainErrors()
{
    while (glGetError() != GL_NO_ERROR) {
    }
}

// Returns 0 on failure, with the shader object already deleted, so the caller has to clean up just
// the stages that did compile.
GLuint compileStage(GLenum type, const char *source)
{
    GLuint s = glCreateShader(type);
    if (!s)
        return 0;
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[512] = {0};
        glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        em::engine::emLogWarning(kTag, "%s: shader: %s", "ew::EWBRenderer::init", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Appends about a hundred x, y pairs along one cubic segment, starting at p0. At t = 0.5 the four
// points weigh 0.125, 0.375, 0.375 and 0.125.
void appendBezier(const float *p0, const float *p1, const float *p2, const float *p3, std::vector<float> &out)
{
    for (double t = 0.0; t <= 1.0; t += 0.01) {
        const double u = 1.0 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back(static_cast<float>(a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0]));
        out.push_back(static_cast<float>(a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1]));
    }
}

} // namespace

EWBRenderer::EWBRenderer()
{
    m_vertices.reserve(4096 * 2);
}

EWBRenderer::~EWBRenderer()
{
    // glDeleteProgram is a pointer that GLEW loads and may still be null; m_program is nonzero
    // only after a successful link.
    if (m_program && glDeleteProgram)
        glDeleteProgram(m_program);
}

bool EWBRenderer::init()
{
    // GLEW has to be initialised before this call. A null pointer here means that the context does
    // not offer the shader functions.
    if (!glCreateShader || !glCreateProgram || !glVertexAttribPointer)
        return false;
    GLuint vs = compileStage(GL_VERTEX_SHADER, kVertexStage);
    GLuint fs = compileStage(GL_FRAGMENT_SHADER, kFragmentStage);
    if (!vs || !fs) {
        if (vs)
            glDeleteShader(vs);
        if (fs)
            glDeleteShader(fs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // A shader attached to a program is merely marked by this and goes away with the program, so
    // nothing has to remember the two stages.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        glDeleteProgram(p);
        drainErrors();
        return false;
    }
    // Compiling and linking ran without the lock; it is taken to hand the results to draw.
    std::lock_guard<std::mutex> g(m_lock);
    m_program = p;
    m_positionLoc = glGetAttribLocation(p, "vPosition");
    m_colorLoc = glGetUniformLocation(p, "color");
    m_pointSizeLoc = glGetUniformLocation(p, "pointSize");
    m_isPointLoc = glGetUniformLocation(p, "isDrawPoint");
    drainErrors();
    return m_positionLoc >= 0;
}

void EWBRenderer::strokeBegin(int x, int y)
{
    std::lock_guard<std::mutex> g(m_lock);
    if (m_width <= 0 || m_height <= 0)
        return;
    // Both ends start at the same point, so a box shape has no extent until the first move.
    // Without a canvas size the function has returned already, since the conversion divides by it.
    m_begin[0] = m_current[0] = ewbNormX(x, m_width);
    m_begin[1] = m_current[1] = ewbNormY(y, m_height);
    m_pencil.clear();
    m_active = true;
    if (m_shape == EWB_SHAPE_PENCIL) {
        m_pencil.push_back(m_begin[0]);
        m_pencil.push_back(m_begin[1]);
    }
}

void EWBRenderer::strokeMove(int x, int y)
{
    std::lock_guard<std::mutex> g(m_lock);
    if (m_width <= 0 || m_height <= 0)
        return;
    const float nx = ewbNormX(x, m_width), ny = ewbNormY(y, m_height);
    // The pencil needs its whole path; the other shapes are defined by the start and the current
    // point alone.
    if (m_active && m_shape == EWB_SHAPE_PENCIL) {
        m_pencil.push_back(nx);
        m_pencil.push_back(ny);
    }
    m_current[0] = nx;
    m_current[1] = ny;
}

// The pencil path stays until the next strokeBegin clears it; with m_active off, draw no longer
// shows it.
void EWBRenderer::strokeEnd()
{
    std::lock_guard<std::mutex> g(m_lock);
    m_begin[0] = m_begin[1] = m_current[0] = m_current[1] = 0.0f;
    m_active = false;
}

// Makes no GL call: the flag lets the next draw set the viewport while its context is current. A
// height of 0 gives ratio 1 instead of a division by zero.
void EWBRenderer::resize(int width, int height)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_width = width;
    m_height = height;
    m_ratio = height ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    m_viewportDirty = true;
}

void EWBRenderer::setShapeType(int shape)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_shape = shape;
}

void EWBRenderer::setPenColor(float r, float g, float b, float a)
{
    std::lock_guard<std::mutex> l(m_lock);
    m_penColor[0] = r;
    m_penColor[1] = g;
    m_penColor[2] = b;
    m_penColor[3] = a;
}

void EWBRenderer::setLineWidth(int width)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_lineWidth = width;
}

// Replaces the whole list. The caller keeps its own copy, and a frame in progress finishes with
// the old one.
void EWBRenderer::setRenderList(const std::vector<EWBRenderShape> &list)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_changed = true;
    m_renderList = list;
}

// Shapes 1 to 7 take exactly four floats, the start and end corner of the drag; any other count
// gives no vertices. The pencil takes any number of x, y pairs from one upward.
void EWBRenderer::buildVertices(const EWBRenderShape &s, std::vector<float> &out)
{
    out.clear();
    const std::vector<float> &p = s.points;
    if (s.shape >= EWB_SHAPE_OVAL_FILL && s.shape <= EWB_SHAPE_LINE) {
        if (p.size() != 4)
            return;
        const float x0 = p[0], y0 = p[1], x1 = p[2], y1 = p[3];
        switch (s.shape) {
        case EWB_SHAPE_OVAL_FILL:
        case EWB_SHAPE_OVAL_CURVE:
            // One point per degree on the ellipse that fits the box. For the corners (0, 0) and
            // (1, 0.5), 0 degrees gives (1, 0.25) and 90 degrees gives (0.5, 0.5). The ring is not
            // closed here; the line loop does that.
            for (int i = 0; i < 360; ++i) {
                const double a = i * 2.0 * kPi / 360.0;
                out.push_back(static_cast<float>((x1 - x0) / 2 * std::cos(a) + (x0 + x1) / 2));
                out.push_back(static_cast<float>((y1 - y0) / 2 * std::sin(a) + (y0 + y1) / 2));
            }
            break;
        case EWB_SHAPE_RECT_FILL:
        case EWB_SHAPE_RECT_CURVE:
            // The corners run round the edge, as the fan and the line loop both need; a row by row
            // order would cross over.
            out = {x0, y0, x0, y1, x1, y1, x1, y0};
            break;
        case EWB_SHAPE_TRIANGLE_FILL:
        case EWB_SHAPE_TRIANGLE_CURVE:
            // The tip sits halfway across at the height where the drag began, and the base lies
            // where it ended, so dragging upward turns the triangle upside down.
            out = {(x0 + x1) / 2, y0, x0, y1, x1, y1};
            break;
        case EWB_SHAPE_LINE:
            out = {x0, y0, x1, y1};
            break;
        default:
            break;
        }
        return;
    }
    if (s.shape != EWB_SHAPE_PENCIL || p.size() < 2)
        return;
    // Smoothed: cubic Bezier segments through groups of four points, each
    // group starting at the last point of the one before; a short stroke is
    // padded with its last point, and points after the last whole group are
    // joined by straight segments so the line reaches its end.
    std::vector<float> pts(p.begin(), p.begin() + static_cast<long>(p.size() / 2 * 2));
    // Pads to five points. Both coordinates are read before the first push, because that push
    // moves the end of the vector.
    while (pts.size() < 10) {
        const float lx = pts[pts.size() - 2], ly = pts[pts.size() - 1];
        pts.push_back(lx);
        pts.push_back(ly);
    }
    const size_t n = pts.size() / 2;
    size_t i = 0;
    // With n = 8 the groups are points 0 to 3 and 3 to 6; i stops at 6, and point 7 is joined by
    // the loop below.
    for (; i + 3 < n; i += 3)
        appendBezier(&pts[2 * i], &pts[2 * (i + 1)], &pts[2 * (i + 2)], &pts[2 * (i + 3)], out);
    for (size_t k = i + 1; k < n; ++k) {
        out.push_back(pts[2 * k]);
        out.push_back(pts[2 * k + 1]);
    }
}

// Runs with m_lock held by draw, since it fills the shared m_vertices.
void EWBRenderer::drawShape(const EWBRenderShape &s)
{
    buildVertices(s, m_vertices);
    const GLsizei count = static_cast<GLsizei>(m_vertices.size() / 2);
    const float color[4] = {s.r, s.g, s.b, s.a};
    // This passes client memory, which GL reads when glDrawArrays runs, so m_vertices must not
    // change before the draw calls below are done.
    glVertexAttribPointer(static_cast<GLuint>(m_positionLoc), 2, GL_FLOAT, GL_FALSE, 0,
                          m_vertices.empty() ? nullptr : m_vertices.data());
    glEnableVertexAttribArray(static_cast<GLuint>(m_positionLoc));
    glUniform4fv(m_colorLoc, 1, color);
    // Widths below 1 count as 1. Line and point size are both twice the width, so the discs match
    // the thickness of the line: width 3 gives 6 for both.
    const float width = static_cast<float>(s.lineWidth > 0 ? s.lineWidth : 1);
    glLineWidth(width * 2.0f);
    glUniform1f(m_pointSizeLoc, width * 2.0f);
    // Lines are drawn without the point mask: it only means something for points.
    glUniform1f(m_isPointLoc, 0.0f);
    if (count == 0) {
        drainErrors();
        return;
    }
    switch (s.shape) {
    case EWB_SHAPE_OVAL_FILL:
    case EWB_SHAPE_RECT_FILL:
    case EWB_SHAPE_TRIANGLE_FILL:
        // A fan from the first vertex fills these outlines correctly because they are all convex.
        glDrawArrays(GL_TRIANGLE_FAN, 0, count);
        break;
    case EWB_SHAPE_OVAL_CURVE:
    case EWB_SHAPE_TRIANGLE_CURVE:
    case EWB_SHAPE_LINE:
        glDrawArrays(GL_LINE_LOOP, 0, count);
        break;
    case EWB_SHAPE_RECT_CURVE:
        glDrawArrays(GL_LINE_LOOP, 0, count);
        // The discs on the four corners cover the notches that thick lines leave where they meet.
        glUniform1f(m_isPointLoc, 1.0f);
        glDrawArrays(GL_POINTS, 0, count);
        break;
    case EWB_SHAPE_PENCIL:
        glDrawArrays(GL_LINE_STRIP, 0, count);
        // A disc on each vertex rounds the joints and ends of the path; a stroke that stays on one
        // spot shows as a dot.
        glUniform1f(m_isPointLoc, 1.0f);
        glDrawArrays(GL_POINTS, 0, count);
        break;
    default:
        break;
    }
    drainErrors();
}

void EWBRenderer::draw()
{
    std::lock_guard<std::mutex> g(m_lock);
    if (m_viewportDirty) {
        // Applied here because resize may run where no context is current.
        glViewport(0, 0, m_width, m_height);
        m_viewportDirty = false;
    }
    // A see-through board over the desktop where a compositor blends the
    // window, a white one elsewhere.
    if (m_transparent)
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    else
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drainErrors();
    // Without a program the board is still cleared to its background, but no shapes are drawn.
    if (!m_program)
        return;
    glUseProgram(m_program);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Lets gl_PointSize from the vertex stage take effect; GL_POINT_SPRITE then supplies the
    // gl_PointCoord that the disc test reads.
    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
    glEnable(GL_POINT_SPRITE);
    drainErrors();
    for (const EWBRenderShape &s : m_renderList) {
        for (int i = 0; i < 4; ++i)
            m_color[i] = i == 0 ? s.r : i == 1 ? s.g : i == 2 ? s.b : s.a;
        drawShape(s);
    }
    // The stroke being drawn in this window shows before it is sent.
    if (m_active && m_shape >= EWB_SHAPE_OVAL_FILL && m_shape <= EWB_SHAPE_PENCIL) {
        // Built as an ordinary shape so that the preview takes the same path as finished strokes,
        // and drawn last so that it lies on top.
        EWBRenderShape live;
        live.shape = m_shape;
        live.r = m_penColor[0];
        live.g = m_penColor[1];
        live.b = m_penColor[2];
        live.a = m_penColor[3];
        live.lineWidth = m_lineWidth;
        if (m_shape == EWB_SHAPE_PENCIL)
            live.points = m_pencil;
        else
            live.points = {m_begin[0], m_begin[1], m_current[0], m_current[1]};
        drawShape(live);
    }
    m_changed = false;
}

} // namespace ew
