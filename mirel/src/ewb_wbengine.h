// The whiteboard of one meeting conversation behind createEWBEngine: the
// drawing state machine, the cut of long pencil strokes, undo and timed
// self-erasing strokes, the drawable lists and the optional drawing window.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "em_os.h"
#include "em_thread.h"
#include "mirel/em_engine.h"
#include "mirel/ewb_engine.h"

namespace ew {

class EWBDataHandler;
class EWBRenderer;

// The drawing window's thread: runs the window of the engine given as arg.
void wb_runloop(void *arg);

// One stroke as the renderer draws it: points normalized, x and y alternating.
struct EWBRenderShape {
    int shape = 0;
    float r = 0, g = 0, b = 0, a = 0;
    int lineWidth = 0;
    std::vector<float> points;
};

class EWBEngine : public IEWBEngine, public em::engine::EMThread {
public:
    EWBEngine(em::engine::IEMEngine *em, const char *groupId);
    // Closes an open drawing window, stops the timer thread and unregisters
    // the data handler before anything it uses goes away.
    ~EWBEngine() override;
    EWBEngine(const EWBEngine &) = delete;
    EWBEngine &operator=(const EWBEngine &) = delete;

    int createWindow(int width, int height) override;
    int destroyWindow() override;
    int registerEventCallBack(IEWBEventCallBack *callback) override;
    int unregisterEventCallBack(IEWBEventCallBack *callback) override;
    void setMouseBegin(int x, int y) override;
    void setMouseMove(int x, int y) override;
    void setMouseEnd(int x, int y) override;
    void setShapeType(int type) override;
    void setPenColor(float r, float g, float b, float a) override;
    void setFillColor(float r, float g, float b, float a) override;
    void setLineWidth(int width) override;
    int clearCanvas() override;
    void resizeCanvas(int width, int height) override;
    std::vector<EWBDrawData> getWhiteBoardDataList() override;
    std::vector<EWBDrawData *> *getWhiteBoardDataListQt() override;
    void releaseWhiteBoardDataList(std::vector<EWBDrawData *> *list) override;
    bool isAllMessagesReceived() override;
    bool intCanvas(int width, int height) override;
    bool undo(int localSeq) override;
    int setUndoType(int type) override;

    void process(em::engine::EMThreadMsgPtr msg) override;

    // Called by the data handler after every change, with the stroke lock held.
    void handleWBRedrawData(std::vector<EMWhiteBoardAdd> &list);
    // The stroke list changed without a redraw: drawable lists are rebuilt.
    void strokesChanged() { m_listVersion.fetch_add(1); }
    void setHistoryComplete(bool complete) { m_historyComplete.store(complete); }
    bool historyComplete() const { return m_historyComplete.load(); }
    EWBDataHandler *dataHandler() { return m_handler; }
    int width() const { return m_width.load(); }
    int height() const { return m_height.load(); }
    // Strokes waiting to erase themselves and the current delay (for tests).
    size_t timedCount();
    uint64_t selfEraseDelay() const { return m_selfEraseDelay.load(); }

    // The engine constructed last: the drawing window's input goes to it.
    // The callback runs under the lock that the destructor takes to clear it.
    template <class F> static void withLastEngine(F f)
    {
        std::lock_guard<std::recursive_mutex> g(lastLock());
        if (s_last)
            f(s_last);
    }

private:
    struct TimedStroke {
        int localSeq;
        bool active;
        uint64_t start;
    };

    friend void wb_runloop(void *arg);
    static std::recursive_mutex &lastLock();
    static EWBEngine *s_last;

    void runWindow();
    void setRenderer(EWBRenderer *renderer);
    // Fills m_drawCache from the stroke list when it changed (data lock held).
    void refreshDrawCacheLocked(const char *fn);
    void fillEntries(const EMWhiteBoardAdd &stroke, size_t index, const char *fn);
    void makeRenderShape(const EMWhiteBoardAdd &stroke, EWBRenderShape &out);
    void sendStrokeLocked(int x, int y);

    std::atomic<int> m_width{0};
    std::atomic<int> m_height{0};
    std::atomic<int> m_windowHandle{0};
    std::atomic<bool> m_windowRunning{false};
    std::atomic<bool> m_windowAlive{false};
    em::engine::EMThreadHandle m_windowThread = nullptr;
    em::engine::EMEventHandle m_windowEvent = nullptr;
    std::mutex m_windowLock;  // create/destroy of the window
    std::atomic<bool> m_historyComplete{false};
    EWBDataHandler *m_handler = nullptr;
    std::atomic<bool> m_dataChanged{false};
    std::atomic<uint64_t> m_listVersion{1};
    em::engine::IEMEngine *m_em;

    std::recursive_mutex m_rendererLock;  // guards the pointer and every call into the renderer
    EWBRenderer *m_renderer = nullptr;

    // The stroke in progress and the current settings.
    std::recursive_mutex m_inputLock;
    int m_shapeType = 0;
    std::vector<EWBRenderShape> m_renderList;
    std::mutex m_timedLock;
    std::vector<TimedStroke> m_timed;
    float m_begin[2] = {0, 0};
    float m_current[2] = {0, 0};
    int m_lineWidth = 0;
    std::vector<std::pair<float, float>> m_points;
    bool m_active = false;
    float m_color[4] = {0, 0, 0, 0};
    bool m_strokeStarts = false;
    std::atomic<uint64_t> m_selfEraseDelay{0};

    // Drawable list, kept until the stroke list or the canvas size changes.
    std::mutex m_dataLock;
    std::vector<EWBDrawData> m_drawCache;
    uint64_t m_cacheVersion = 0;
    int m_cacheWidth = -1;
    int m_cacheHeight = -1;
    // Lists given back by the application, reused by the next fetch.
    std::mutex m_poolLock;
    std::vector<std::vector<EWBDrawData *> *> m_pool;
};

} // namespace ew
