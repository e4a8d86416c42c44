/*
 * Turns pointer input into strokes for the data handler, and the handler's stroke list back into
 * something to draw. A press, its moves and a release build a stroke in normalized coordinates,
 * which goes out through sendAddMsg; changes come back through handleWBRedrawData, which feeds the
 * renderer and marks the drawable lists stale. The application fetches those lists in pixels,
 * rebuilt only when the strokes or the canvas size changed. Where locks nest, the input or data
 * lock comes first, then the handler's stroke lock, then the renderer lock. Timer ticks take back
 * timed strokes through undo.
 */
#include "ewb_wbengine.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "em_log.h"
#include "ewb_content.h"
#include "ewb_datahandler.h"
#include "ewb_renderer.h"

namespace ew {

namespace {

// A pencil segment is sent once it holds this many points plus one.
const size_t kSegmentLimit = 256;
// Points one drawable entry holds.
const size_t kEntryPoints = 512;
// Looks at a stroke that waits for its server seq during one undo.
const int kUndoLooks = 10;
// Milliseconds slept between two looks. Ten looks without progress contain nine sleeps, so undo
// gives up after about 180 ms.
const int kUndoWaitMs = 20;
// Lists given back and kept for reuse.
const size_t kPoolKept = 4;

// A list handed to the application, with its entries in one block.
struct PooledList : std::vector<EWBDrawData *> {
    // Owns the storage the base vector's pointers refer to. Resizing it may move the block, so the
    // pointers have to be filled in again afterwards.
    std::vector<EWBDrawData> entries;
};

// A stroke counts as this site's own if it is flagged so or still carries a message id. The id
// matters for new strokes, because sendStrokeLocked sends them with isFromMe false.
bool isOwn(const EMWhiteBoardAdd &s)
{
    return s.isFromMe || !s.msgId.empty();
}

} // namespace

EWBEngine *EWBEngine::s_last = nullptr;

// The lock is recursive because a withLastEngine callback runs with it held and may take it again
// on the same thread. As a function-local static it is built on first use, whatever the order of
// static initialization.
std::recursive_mutex &EWBEngine::lastLock()
{
    static std::recursive_mutex lock;
    return lock;
}

EWBEngine::EWBEngine(em::engine::IEMEngine *em, const char *groupId) : m_em(em)
{
    {
        std::lock_guard<std::recursive_mutex> g(lastLock());
        s_last = this;
    }
    m_handler = new EWBDataHandler(em, this);
    // The conversation has to be set and m_handler assigned before the thread starts, since a
    // timer tick can call undo, which works through the handler.
    m_handler->setConversationId(groupId);
    start();
    setTimer(1000);
}

EWBEngine::~EWBEngine()
{
    destroyWindow();
    {
        std::lock_guard<std::recursive_mutex> g(lastLock());
        // A newer engine may have taken the slot meanwhile, and it must stay there. An older
        // engine that is still alive does not get the slot back.
        if (s_last == this)
            s_last = nullptr;
    }
    // No timer tick may reach undo once the handler is gone.
    stop();
    delete m_handler;  // waits for a delivery in progress
    m_handler = nullptr;
    // Done after the handler is gone, because its redraws use the renderer. Swapping in null
    // deletes a renderer that is still set.
    setRenderer(nullptr);
    // Only lists given back are in the pool. One the application still holds is not freed here, so
    // it has to be released while the engine exists.
    std::lock_guard<std::mutex> g(m_poolLock);
    for (auto *l : m_pool)
        delete static_cast<PooledList *>(l);
    m_pool.clear();
}

// ------------------------------------------------------------------ listeners

int EWBEngine::registerEventCallBack(IEWBEventCallBack *callback)
{
    logMessage("%s: %p", "ew::EWBEngine::registerEventCallBack", static_cast<void *>(callback));
    if (m_handler)
        return m_handler->registerEventCallBack(callback);
    return 0;
}

int EWBEngine::unregisterEventCallBack(IEWBEventCallBack *callback)
{
    if (m_handler)
        m_handler->unregisterEventCallBack(callback);
    return 0;
}

// ------------------------------------------------------------------ pointer input

void EWBEngine::setMouseBegin(int x, int y)
{
    static const char kFn[] = "ew::EWBEngine::setMouseBegin";
    logMessage("%s [%d] (%d, %d)", kFn, static_cast<int>(m_handler ? m_handler->strokeCount() : 0), x, y);
    std::lock_guard<std::recursive_mutex> g(m_inputLock);
    if (m_shapeType == 0)
        return;
    const int w = m_width.load(), h = m_height.load();
    // Without a canvas size a pixel has no place on the board.
    if (w <= 0 || h <= 0)
        return;
    {
        // The renderer takes raw pixels, while the engine keeps normalized positions, so a sent
        // stroke does not depend on this site's canvas size.
        std::lock_guard<std::recursive_mutex> r(m_rendererLock);
        if (m_renderer)
            m_renderer->strokeBegin(x, y);
    }
    m_begin[0] = m_current[0] = ewbNormX(x, w);
    m_begin[1] = m_current[1] = ewbNormY(y, h);
    // Tells a new stroke from the continuation of a cut one by the points the previous segment
    // left behind, so it must run before the clear below. A cut leaves 257 points, over the limit
    // of 256, and gives false; a stroke that ended by itself leaves at most 256 and gives true.
    m_strokeStarts = m_points.size() <= kSegmentLimit;
    logMessage(m_strokeStarts ? "%s isMouseBegin true" : "%s isMouseBegin false", kFn);
    m_points.clear();
    m_active = true;
    if (m_shapeType == EWB_SHAPE_PENCIL)
        m_points.emplace_back(m_begin[0], m_begin[1]);
}

void EWBEngine::setMouseMove(int x, int y)
{
    // Held across the cut below, where setMouseEnd and setMouseBegin take it again; this is why
    // the lock is recursive. No other input can slip in between the two segments.
    std::lock_guard<std::recursive_mutex> g(m_inputLock);
    if (m_shapeType == 0)
        return;
    const int w = m_width.load(), h = m_height.load();
    if (w <= 0 || h <= 0)
        return;
    {
        std::lock_guard<std::recursive_mutex> r(m_rendererLock);
        if (m_renderer)
            m_renderer->strokeMove(x, y);
    }
    const float nx = ewbNormX(x, w), ny = ewbNormY(y, h);
    // Points are collected only between press and release. Without a press, a move still updates
    // m_current but adds nothing to send.
    if (m_active && m_shapeType == EWB_SHAPE_PENCIL)
        m_points.emplace_back(nx, ny);
    m_current[0] = nx;
    m_current[1] = ny;
    // The press adds one point and each move one more, so the 256th move brings the count to 257
    // and triggers the cut. The new segment then holds just this point, which joins the two lines
    // without a gap.
    if (m_points.size() > kSegmentLimit) {
        // The segment goes out; the next one starts at the same point.
        setMouseEnd(x, y);
        setMouseBegin(x, y);
    }
}

void EWBEngine::setMouseEnd(int x, int y)
{
    static const char kFn[] = "ew::EWBEngine::setMouseEnd";
    logMessage("%s [%d] (%d, %d)", kFn, static_cast<int>(m_handler ? m_handler->strokeCount() : 0), x, y);
    std::lock_guard<std::recursive_mutex> g(m_inputLock);
    if (m_shapeType == 0)
        return;
    // A release without a press (or a second one) would send the previous
    // stroke again.
    if (!m_active)
        return;
    sendStrokeLocked(x, y);
}

// Builds the message from the stroke state and sends it; the caller holds m_inputLock. The release
// position is not used: a two-point shape ends at m_current, the position of the last move.
void EWBEngine::sendStrokeLocked(int x, int y)
{
    static const char kFn[] = "ew::EWBEngine::setMouseEnd";
    (void)x;
    (void)y;
    EMWhiteBoardAdd s;
    s.tool = ewbToolText(m_shapeType);
    s.line_type = "solid";
    // There is one current colour, so outline and fill get the same packed value. Colour and width
    // are read here, at sending, so a change made during a stroke applies to the whole segment.
    s.color = s.fill_color = ewbPackColor(m_color[0], m_color[1], m_color[2], m_color[3]);
    s.line_width = m_lineWidth;
    s.seq_begin = m_strokeStarts;
    s.isShow = true;
    // Zero means that the server has not numbered the stroke yet; undo waits for such strokes.
    s.seq = 0;
    s.isFromMe = false;
    // Types 1 to 7 are fully described by two points, begin and current. A type that is neither
    // one of these nor the pencil goes out with no points.
    if (m_shapeType >= 1 && m_shapeType <= 7) {
        s.obj_data = {ewbToUnits(m_begin[0]), ewbToUnits(m_begin[1]), ewbToUnits(m_current[0]),
                      ewbToUnits(m_current[1])};
    } else if (m_shapeType == EWB_SHAPE_PENCIL) {
        s.obj_data.reserve(m_points.size() * 2);
        for (const auto &p : m_points) {
            s.obj_data.push_back(ewbToUnits(p.first));
            s.obj_data.push_back(ewbToUnits(p.second));
        }
    }
    logMessage("%s isMouseBegin %d", kFn, m_strokeStarts ? 1 : 0);
    if (m_handler) {
        logMessage("%s sendAddMsg [%d]", kFn, static_cast<int>(m_handler->strokeCount()));
        bool sent = false;
        const int localSeq = m_handler->sendAddMsg(s, &sent);
        // Only a stroke that went out is timed: a local number of a stroke
        // that was never kept may belong to another site's stroke.
        if (sent && m_selfEraseDelay.load() > 0 && m_strokeStarts) {
            // Only the first segment is timed, so a cut stroke has one entry. That is enough,
            // because undo collects every own visible segment with the same local number.
            std::lock_guard<std::mutex> t(m_timedLock);
            m_timed.push_back(TimedStroke{localSeq, true, em::engine::emNowMs()});
            logMessage("%s add local seq [%d]", kFn, localSeq);
        }
    }
    {
        std::lock_guard<std::recursive_mutex> r(m_rendererLock);
        if (m_renderer)
            m_renderer->strokeEnd();
    }
    // m_points is left as it is on purpose of the next press: setMouseBegin reads its size before
    // clearing it.
    m_begin[0] = m_begin[1] = m_current[0] = m_current[1] = 0.0f;
    m_active = false;
}

// ------------------------------------------------------------------ settings

void EWBEngine::setShapeType(int type)
{
    logMessage("%s shapeType[%d]", "ew::EWBEngine::setShapeType", type);
    {
        std::lock_guard<std::recursive_mutex> g(m_inputLock);
        m_shapeType = type;
    }
    std::lock_guard<std::recursive_mutex> r(m_rendererLock);
    if (m_renderer)
        m_renderer->setShapeType(type);
}

void EWBEngine::setPenColor(float r, float g, float b, float a)
{
    logMessage("%s: %f %f %f %f", "ew::EWBEngine::setPenColor", static_cast<double>(r), static_cast<double>(g),
               static_cast<double>(b), static_cast<double>(a));
    {
        std::lock_guard<std::recursive_mutex> l(m_inputLock);
        m_color[0] = r;
        m_color[1] = g;
        m_color[2] = b;
        m_color[3] = a;
    }
    std::lock_guard<std::recursive_mutex> rl(m_rendererLock);
    if (m_renderer)
        m_renderer->setPenColor(r, g, b, a);
}

// Pen and fill share m_color, so whichever of the two setters ran last decides the colour of the
// next stroke, here and in the renderer.
void EWBEngine::setFillColor(float r, float g, float b, float a)
{
    logMessage("%s: %f %f %f %f", "ew::EWBEngine::setFillColor", static_cast<double>(r), static_cast<double>(g),
               static_cast<double>(b), static_cast<double>(a));
    {
        std::lock_guard<std::recursive_mutex> l(m_inputLock);
        m_color[0] = r;
        m_color[1] = g;
        m_color[2] = b;
        m_color[3] = a;
    }
    std::lock_guard<std::recursive_mutex> rl(m_rendererLock);
    if (m_renderer)
        m_renderer->setPenColor(r, g, b, a);
}

void EWBEngine::setLineWidth(int width)
{
    logMessage("%s line_width[%d]", "ew::EWBEngine::setLineWidth", width);
    {
        std::lock_guard<std::recursive_mutex> g(m_inputLock);
        m_lineWidth = width;
    }
    std::lock_guard<std::recursive_mutex> r(m_rendererLock);
    if (m_renderer)
        m_renderer->setLineWidth(width);
}

int EWBEngine::clearCanvas()
{
    logMessage("%s", "ew::EWBEngine::clearCanvas");
    if (m_handler)
        m_handler->clearWhiteBoardMsg();
    return 0;
}

void EWBEngine::resizeCanvas(int width, int height)
{
    static const char kFn[] = "ew::EWBEngine::resizeCanvas";
    logMessage("%s [%d:%d]", kFn, width, height);
    // The size is stored before the redraw, which reads it and skips the renderer while either
    // side is 0.
    m_width.store(width);
    m_height.store(height);
    // Only the answer is carried out of the block. The redraw takes the stroke lock and then the
    // renderer lock, so calling it with the renderer lock held would reverse that order and could
    // deadlock.
    bool hasRenderer;
    {
        std::lock_guard<std::recursive_mutex> r(m_rendererLock);
        hasRenderer = m_renderer != nullptr;
        if (m_renderer)
            m_renderer->resize(width, height);
    }
    if (hasRenderer && m_historyComplete.load() && m_handler)
        m_handler->withStrokes([this](std::vector<EMWhiteBoardAdd> &l) { handleWBRedrawData(l); });
    logMessage("%s [%d:%d]", kFn, width, height);
}

bool EWBEngine::intCanvas(int width, int height)
{
    logMessage("%s [%d:%d] allMessageReceived %d", "ew::EWBEngine::intCanvas", width, height,
               m_historyComplete.load() ? 1 : 0);
    m_width.store(width);
    m_height.store(height);
    // Unlike resizeCanvas this needs no renderer: the redraw also raises m_dataChanged, which
    // tells an application that draws by itself to fetch the list again.
    if (m_historyComplete.load() && m_handler)
        m_handler->withStrokes([this](std::vector<EMWhiteBoardAdd> &l) { handleWBRedrawData(l); });
    return true;
}

int EWBEngine::setUndoType(int type)
{
    logMessage("%s undo_type is %d", "ew::EWBEngine::setUndoType", type);
    // Milliseconds until a stroke takes itself back. With 0, the value for any type other than 1
    // to 3, sendStrokeLocked stops timing new strokes.
    uint64_t delay = 0;
    switch (type) {
    case 1:
        delay = 3000;
        break;
    case 2:
        delay = 5000;
        break;
    case 3:
        delay = 10000;
        break;
    default:
        delay = 0;
        break;
    }
    m_selfEraseDelay.store(delay);
    return 0;
}

size_t EWBEngine::timedCount()
{
    std::lock_guard<std::mutex> t(m_timedLock);
    return m_timed.size();
}

// ------------------------------------------------------------------ redraw

void EWBEngine::makeRenderShape(const EMWhiteBoardAdd &s, EWBRenderShape &out)
{
    out.shape = ewbShapeOfTool(s.tool);
    // The packed colour holds red in the top byte and alpha in the lowest. Each shift below brings
    // the wanted channel down to the low byte.
    const uint32_t c = static_cast<uint32_t>(ewbIsFilled(out.shape) ? s.fill_color : s.color);
    logMessage("%s: color: [%0x] %d", "ew::EWBEngine::handleWBDataInternal", c, out.shape);
    out.r = ewbByteToFloat(c >> 24);
    out.g = ewbByteToFloat(c >> 16);
    out.b = ewbByteToFloat(c >> 8);
    out.a = ewbByteToFloat(c);
    out.lineWidth = s.line_width;
    // Units run from 0 to 4096 across the canvas, so 2048 becomes 0.5. x and y keep alternating as
    // in obj_data.
    out.points.resize(s.obj_data.size());
    for (size_t i = 0; i < s.obj_data.size(); ++i)
        out.points[i] = static_cast<float>(s.obj_data[i]) / 4096.0f;
}

// Runs with the stroke lock held. It must not take m_dataLock, because a fetch holds that one
// while it waits for the stroke lock; the fetch learns of the change through the two atomics
// instead.
void EWBEngine::handleWBRedrawData(std::vector<EMWhiteBoardAdd> &list)
{
    static const char kFn[] = "ew::EWBEngine::handleWBRedrawData";
    logMessage("%s: data array is %d ", kFn, static_cast<int>(list.size()));
    // Raised before the early return, so the drawable lists are rebuilt even without a renderer or
    // before the history is complete.
    m_listVersion.fetch_add(1);
    m_dataChanged.store(true);
    std::lock_guard<std::recursive_mutex> r(m_rendererLock);
    if (!m_renderer || !m_historyComplete.load() || m_width.load() == 0 || m_height.load() == 0)
        return;
    // m_renderList is guarded by the renderer lock. The renderer gets the whole list again each
    // time, so a stroke that was hidden drops out simply by being left out.
    m_renderList.clear();
    for (const EMWhiteBoardAdd &s : list) {
        logMessage("%s: seq:[%d] isShow:[%d] tool:[%s] size:[%d] ", kFn, s.seq, s.isShow ? 1 : 0, s.tool.c_str(),
                   static_cast<int>(s.obj_data.size()));
        if (!s.isShow)
            continue;
        m_renderList.emplace_back();
        makeRenderShape(s, m_renderList.back());
    }
    m_renderer->setRenderList(m_renderList);
}

// ------------------------------------------------------------------ drawable lists

void EWBEngine::fillEntries(const EMWhiteBoardAdd &s, size_t index, const char *fn)
{
    EWBDrawData head;
    head.shape = ewbShapeOfTool(s.tool);
    const uint32_t c = static_cast<uint32_t>(ewbIsFilled(head.shape) ? s.fill_color : s.color);
    head.r = ewbByteTo255(c >> 24);
    head.g = ewbByteTo255(c >> 16);
    head.b = ewbByteTo255(c >> 8);
    head.a = ewbByteTo255(c);
    head.lineWidth = s.line_width;
    // Two values make a point; an odd last value is dropped by the division. With no points at all
    // the loop still adds one entry, with a count of 0.
    const size_t total = s.obj_data.size() / 2;
    logMessage("%s [%d] point size %d", fn, static_cast<int>(index), static_cast<int>(total));
    const int w = m_width.load(), h = m_height.load();
    // A received stroke may hold more points than one entry: a pencil line
    // goes on in further entries, each starting at the last point of the one
    // before; any other shape keeps the points an entry holds.
    const bool split = head.shape == EWB_SHAPE_PENCIL && total > kEntryPoints;
    // A pencil line of 1200 points gives entries starting at 0, 511 and 1022 with 512, 512 and 178
    // points. The two joints are stored twice, hence 1202 in total.
    size_t from = 0;
    do {
        const size_t count = std::min(total - from, kEntryPoints);
        m_drawCache.emplace_back();
        EWBDrawData &e = m_drawCache.back();
        // Copies only the fields in front of the points, which spares copying the whole point
        // array for each entry.
        std::memcpy(&e, &head, offsetof(EWBDrawData, points));
        e.pointCount = static_cast<int32_t>(count);
        for (size_t k = 0; k < count; ++k) {
            const size_t p = from + k;
            e.points[k].x = static_cast<int16_t>(ewbUnitsToPixelX(s.obj_data[2 * p], w));
            e.points[k].y = static_cast<int16_t>(ewbUnitsToPixelY(s.obj_data[2 * p + 1], h));
        }
        if (!split || from + count >= total)
            break;
        // Reached only after a full entry, so this moves on by 511 and the loop comes to an end.
        from += count - 1;
    } while (true);
}

// The caller holds m_dataLock, which guards the cache. Version and size are compared under the
// stroke lock, so no redraw can change the list while it is converted. The cache version starts at
// 0 and the list version at 1, so the first fetch builds the list.
void EWBEngine::refreshDrawCacheLocked(const char *fn)
{
    if (!m_handler)
        return;
    m_handler->withStrokes([&](std::vector<EMWhiteBoardAdd> &list) {
        const uint64_t version = m_listVersion.load();
        if (version == m_cacheVersion && m_width.load() == m_cacheWidth && m_height.load() == m_cacheHeight)
            return;
        m_drawCache.clear();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].isShow)
                fillEntries(list[i], i, fn);
        m_cacheVersion = version;
        m_cacheWidth = m_width.load();
        m_cacheHeight = m_height.load();
    });
}

std::vector<EWBDrawData> EWBEngine::getWhiteBoardDataList()
{
    static const char kFn[] = "ew::EWBEngine::getWhiteBoardDataList";
    std::lock_guard<std::mutex> g(m_dataLock);
    refreshDrawCacheLocked(kFn);
    m_dataChanged.store(false);
    logMessage("%s m_returnData size %d", kFn, static_cast<int>(m_drawCache.size()));
    // The copy is made before the lock is released, so a later refresh cannot disturb what the
    // caller received.
    return m_drawCache;
}

// Hands out pointers to a private copy of the cache, so the list stays valid while later fetches
// rebuild the cache. The caller gives it back through releaseWhiteBoardDataList.
std::vector<EWBDrawData *> *EWBEngine::getWhiteBoardDataListQt()
{
    static const char kFn[] = "ew::EWBEngine::getWhiteBoardDataListQt";
    PooledList *list = nullptr;
    {
        std::lock_guard<std::mutex> p(m_poolLock);
        if (!m_pool.empty()) {
            list = static_cast<PooledList *>(m_pool.back());
            m_pool.pop_back();
        }
    }
    if (!list)
        list = new PooledList;
    std::lock_guard<std::mutex> g(m_dataLock);
    refreshDrawCacheLocked(kFn);
    const size_t n = m_drawCache.size();
    // Grown before any pointer is taken, since growing may move the entries. It is not shrunk, so
    // a reused list keeps its memory.
    if (list->entries.size() < n)
        list->entries.resize(n);
    list->clear();
    list->reserve(n);
    for (size_t i = 0; i < n; ++i) {
        // Only the valid points are copied; the rest of an entry is not read.
        const EWBDrawData &src = m_drawCache[i];
        // An entry with 3 points copies the leading fields and 3 points, not the full 512.
        std::memcpy(&list->entries[i], &src,
                    offsetof(EWBDrawData, points) + sizeof(EWBPoint) * static_cast<size_t>(src.pointCount));
        list->push_back(&list->entries[i]);
    }
    m_dataChanged.store(false);
    return list;
}

// Accepts only lists from getWhiteBoardDataListQt, or null. Up to four are kept for reuse and
// further ones are deleted.
void EWBEngine::releaseWhiteBoardDataList(std::vector<EWBDrawData *> *list)
{
    if (!list)
        return;
    {
        std::lock_guard<std::mutex> p(m_poolLock);
        if (m_pool.size() < kPoolKept) {
            m_pool.push_back(list);
            return;
        }
    }
    // The cast is required: std::vector has no virtual destructor, so deleting through the base
    // pointer would be undefined.
    delete static_cast<PooledList *>(list);
}

bool EWBEngine::isAllMessagesReceived()
{
    // Says whether a redraw came in since the last fetch, not whether the history is complete:
    // handleWBRedrawData sets the flag and both fetches clear it.
    return m_dataChanged.load();
}

// ------------------------------------------------------------------ undo

bool EWBEngine::undo(int localSeq)
{
    static const char kFn[] = "ew::EWBEngine::undo";
    logMessage("%s local_seq %d", kFn, localSeq);
    if (!m_handler)
        return false;
    const size_t count = m_handler->strokeCount();
    if (count == 0)
        return false;
    logMessage("%s %d size:%d", kFn, 0, static_cast<int>(count));
    if (localSeq < -1)
        return false;

    // -1 stands for the newest visible own stroke, found by walking the list backwards to a first
    // segment. Any other value names a local number directly.
    int target = localSeq;
    if (localSeq == -1) {
        target = m_handler->withStrokes([&](std::vector<EMWhiteBoardAdd> &list) {
            for (size_t i = list.size(); i-- > 0;) {
                const EMWhiteBoardAdd &s = list[i];
                logMessage("%s findLatestIndex -> index:[%d] seq:[%d] local_seq:[%d], isShow:[%d] ,isFromMe: [%d]",
                           kFn, static_cast<int>(i), s.seq, s.local_seq, s.isShow ? 1 : 0, s.isFromMe ? 1 : 0);
                // Own: acknowledged, or sent from here and not acknowledged yet.
                if (s.isShow && s.seq_begin && isOwn(s))
                    return s.local_seq;
            }
            return -1;
        });
        if (target == -1) {
            // Nothing of this site's own to take back: an empty hide would
            // only reach every other site for nothing.
            logMessage("%s no seq to undo", kFn);
            return false;
        }
    }
    logMessage("%s findLatestInde is : %d", kFn, target);

    // Only own strokes are taken back: a segment received from another site can
    // carry the same local number. A segment still waiting for its server seq is
    // looked at again after a short sleep, without holding the stroke lock.
    EMWhiteBoardHide hide;
    int looks = 0;
    while (true) {
        size_t waiting = 0;
        std::string waitingId;
        std::vector<int32_t> seqs;
        // Each look walks the whole list again, because it may have changed during the sleep.
        // Segments already hidden are skipped.
        m_handler->withStrokes([&](std::vector<EMWhiteBoardAdd> &list) {
            for (size_t i = list.size(); i-- > 0;) {
                const EMWhiteBoardAdd &s = list[i];
                if (!s.isShow || s.local_seq != target || !isOwn(s))
                    continue;
                logMessage("%s target -> index:[%d] seq:[%d] local_seq:[%d], isShow:[%d] ,isFromMe: [%d]", kFn,
                           static_cast<int>(i), s.seq, s.local_seq, s.isShow ? 1 : 0, s.isFromMe ? 1 : 0);
                if (s.seq == 0) {
                    ++waiting;
                    waitingId = s.msgId;
                } else {
                    seqs.push_back(s.seq);
                }
            }
        });
        // More numbered segments than at the last look means that the server is answering, so the
        // count of looks starts over. A long cut stroke thus gets more time than the basic ten
        // looks.
        const bool progressed = seqs.size() > hide.seqList.size();
        // Replaced, not appended to, since seqs holds the full result of this look; appending
        // would list a segment twice.
        hide.seqList = seqs;
        if (waiting == 0)
            break;
        if (progressed)
            looks = 0;
        if (++looks >= kUndoLooks)
            break;
        logMessage("%s error : add seq is 0 and msgId is %s", kFn, waitingId.c_str());
        em::engine::emSleep(kUndoWaitMs);
    }
    for (size_t i = 0; i < hide.seqList.size(); ++i)
        logMessage("%s hideMsg add seq:[%d] index %d", kFn, hide.seqList[i], static_cast<int>(i));
    logMessage("%s exit", kFn);
    return m_handler->sendHideMsg(hide);
}

void EWBEngine::process(em::engine::EMThreadMsgPtr msg)
{
    if (!msg || msg->id != em::engine::EM_MSG_TIMER)
        return;
    const uint64_t now = em::engine::emNowMs();
    // Read at each tick rather than stored with the stroke, so a changed delay also applies to
    // strokes already queued.
    const uint64_t delay = m_selfEraseDelay.load();
    std::vector<int> due;
    {
        std::lock_guard<std::mutex> t(m_timedLock);
        for (auto it = m_timed.begin(); it != m_timed.end();) {
            if (now - it->start > delay) {
                due.push_back(it->localSeq);
                it = m_timed.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The numbers are collected first and undone after m_timedLock is released: undo may sleep,
    // and a stroke being sent needs that lock.
    for (int localSeq : due) {
        logMessage("%s remove local seq [%d]", "ew::EWBEngine::process", localSeq);
        undo(localSeq);
    }
}

// ------------------------------------------------------------------ renderer

void EWBEngine::setRenderer(EWBRenderer *renderer)
{
    EWBRenderer *old;
    {
        std::lock_guard<std::recursive_mutex> r(m_rendererLock);
        old = m_renderer;
        m_renderer = renderer;
    }
    // Users of the renderer hold its lock, so after the swap none can still be inside the old one,
    // and it can be deleted without the lock. The engine owns the renderer passed in.
    delete old;
}

} // namespace ew
