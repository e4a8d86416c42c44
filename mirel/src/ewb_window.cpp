// The drawing window of the whiteboard engine: a GLFW window on a thread of
// its own, whose left-button drags drive the engine like the application's
// pointer calls, drawn by the engine's renderer.
#include <GL/glew.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

#include "em_log.h"
#include "ewb_datahandler.h"
#include "ewb_renderer.h"
#include "ewb_wbengine.h"

namespace ew {

namespace {

const char kTag[] = "[ewhiteboard]";
// The title is ours; it names the board and nothing else.
const char kTitle[] = "Whiteboard";
// How long createWindow waits for the window to report in.
const int64_t kOpenWaitMs = 1000;
// Longest wait for input between two frames.
const double kFrameWaitSeconds = 1.0 / 60.0;

// The last cursor position in window pixels.
double g_cursorX = 0;
double g_cursorY = 0;

void onGlfwError(int code, const char *description)
{
    em::engine::emLogWarning(kTag, "%s: GLFW error %d: %s", "ew::wb_runloop", code, description ? description : "");
}

void onKey(GLFWwindow *window, int key, int, int action, int)
{
    if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS)
        glfwSetWindowShouldClose(window, GLFW_TRUE);
}

void onMouseButton(GLFWwindow *, int button, int action, int)
{
    if (button != GLFW_MOUSE_BUTTON_LEFT)
        return;
    const int x = static_cast<int>(g_cursorX), y = static_cast<int>(g_cursorY);
    EWBEngine::withLastEngine([&](EWBEngine *e) {
        if (action == GLFW_PRESS)
            e->setMouseBegin(x, y);
        else if (action == GLFW_RELEASE)
            e->setMouseEnd(x, y);
    });
}

void onCursor(GLFWwindow *, double x, double y)
{
    g_cursorX = x;
    g_cursorY = y;
    EWBEngine::withLastEngine([&](EWBEngine *e) { e->setMouseMove(static_cast<int>(x), static_cast<int>(y)); });
}

} // namespace

int EWBEngine::createWindow(int width, int height)
{
    static const char kFn[] = "ew::EWBEngine::createWindow";
    std::lock_guard<std::mutex> w(m_windowLock);
    if (m_windowThread) {
        // One window at a time: GLFW is driven from one thread only.
        if (m_windowAlive.load()) {
            logMessage("%s: window is open already", kFn);
            return m_windowHandle.load();
        }
        em::engine::emThreadJoin(m_windowThread);
        m_windowThread = nullptr;
    }
    m_width.store(width);
    m_height.store(height);
    // A fresh event each time: one set late by an earlier window (after its
    // wait had given up) must not answer for this one.
    if (m_windowEvent)
        em::engine::emHandleClose(m_windowEvent);
    m_windowEvent = em::engine::emEventCreate();
    m_windowHandle.store(0);
    m_windowRunning.store(true);
    m_windowAlive.store(true);
    if (em::engine::emThreadCreate(&m_windowThread, &wb_runloop, this) != 0) {
        m_windowThread = nullptr;
        m_windowAlive.store(false);
        m_windowRunning.store(false);
        logMessage("%s: create GLFW window %0x", kFn, 0u);
        return 0;
    }
    em::engine::emEventWait(m_windowEvent, nullptr, kOpenWaitMs);
    const int handle = m_windowHandle.load();
    logMessage("%s: create GLFW window %0x", kFn, static_cast<unsigned>(handle));
    return handle;
}

int EWBEngine::destroyWindow()
{
    static const char kFn[] = "ew::EWBEngine::destroyWindow";
    std::lock_guard<std::mutex> w(m_windowLock);
    logMessage("%s", kFn);
    m_windowRunning.store(false);
    m_historyComplete.store(false);
    if (m_windowThread) {
        em::engine::emThreadJoin(m_windowThread);
        m_windowThread = nullptr;
    }
    logMessage("%s after join", kFn);
    m_windowHandle.store(0);
    if (m_windowEvent) {
        em::engine::emHandleClose(m_windowEvent);
        m_windowEvent = nullptr;
    }
    return 0;
}

void wb_runloop(void *arg)
{
    EWBEngine *self = static_cast<EWBEngine *>(arg);
    self->runWindow();
    self->m_windowAlive.store(false);
}

void EWBEngine::runWindow()
{
    static const char kFn[] = "ew::wb_runloop";
    glfwSetErrorCallback(onGlfwError);
    if (!glfwInit()) {
        em::engine::emLogWarning(kTag, "%s: GLFW cannot start", kFn);
        return;
    }
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_TRANSPARENT_FRAMEBUFFER, GLFW_TRUE);
    glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
    GLFWwindow *window = glfwCreateWindow(m_width.load(), m_height.load(), kTitle, nullptr, nullptr);
    if (!window) {
        em::engine::emLogWarning(kTag, "%s: no window", kFn);
        glfwTerminate();
        return;
    }
    const int handle = static_cast<int>(glfwGetX11Window(window));
    m_windowHandle.store(handle);
    em::engine::emLogMessage(kTag, "%s: create GLFW window %0x", kFn, static_cast<unsigned>(handle));
    if (m_windowEvent)
        em::engine::emEventSet(m_windowEvent);

    glfwSetKeyCallback(window, onKey);
    glfwSetMouseButtonCallback(window, onMouseButton);
    glfwSetCursorPosCallback(window, onCursor);

    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    const GLenum glew = glewInit();
    // GLEW may report a missing GLX extension loader while GL itself works;
    // the renderer checks what it needs.
    if (glew != GLEW_OK)
        em::engine::emLogWarning(kTag, "%s: GLEW: %s", kFn, reinterpret_cast<const char *>(glewGetErrorString(glew)));
    while (glGetError() != GL_NO_ERROR) {
    }

    EWBRenderer *renderer = new EWBRenderer;
    if (renderer->init()) {
        renderer->resize(m_width.load(), m_height.load());
        renderer->setTransparent(glfwGetWindowAttrib(window, GLFW_TRANSPARENT_FRAMEBUFFER) == GLFW_TRUE);
        setRenderer(renderer);
    } else {
        em::engine::emLogWarning(kTag, "%s: the board cannot be drawn in this GL context", kFn);
        delete renderer;
        renderer = nullptr;
    }
    {
        // Settings made before the window opened reach the renderer too.
        std::lock_guard<std::recursive_mutex> in(m_inputLock);
        std::lock_guard<std::recursive_mutex> r(m_rendererLock);
        if (m_renderer) {
            m_renderer->setShapeType(m_shapeType);
            m_renderer->setPenColor(m_color[0], m_color[1], m_color[2], m_color[3]);
            m_renderer->setLineWidth(m_lineWidth);
        }
    }
    intCanvas(m_width.load(), m_height.load());

    while (!glfwWindowShouldClose(window)) {
        if (!m_windowRunning.load())
            glfwSetWindowShouldClose(window, GLFW_TRUE);
        glfwWaitEventsTimeout(kFrameWaitSeconds);
        if (renderer)
            renderer->draw();
        glfwSwapBuffers(window);
    }

    // The renderer's GL objects go with the context they were made in.
    setRenderer(nullptr);
    glfwDestroyWindow(window);
    glfwTerminate();
}

} // namespace ew
