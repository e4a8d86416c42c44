/*
 * Keeps the list of strokes in step with the conversation. Local strokes are published first and
 * then appended, while strokes, hides and clears of others arrive through the messaging callbacks;
 * live messages count only after onAllMessagesReceived has replayed the stored history. Strokes
 * and early publish outcomes share m_strokeLock, the listeners have a lock of their own, and
 * neither is held while a message is sent from here. Functions ending in Locked expect the caller
 * to hold the stroke lock.
 */
#include "ewb_datahandler.h"

#include <algorithm>

#include "em_log.h"
#include "ewb_content.h"
#include "ewb_wbengine.h"

namespace ew {

namespace {

const char kTag[] = "[ewhandler]";
#define WBH_LOG(...) em::engine::emLogMessage(kTag, __VA_ARGS__)
// A whiteboard content is shown whole at debug level only; message level gets its size.
#define WBH_CONTENT(format, fn, content)                                                 \
    do {                                                                                  \
        em::engine::emLogMessage(kTag, format, fn, em::engine::emContentForLog(content).c_str()); \
        em::engine::emLogDebug(kTag, format, fn, (content).c_str());                      \
    } while (0)

// How many early publish outcomes are remembered.
const size_t kEarlyKept = 64;

} // namespace

// em may be null: sends then return an empty id, so adds and clears change nothing here, while a
// hide still applies locally.
EWBDataHandler::EWBDataHandler(em::engine::IEMEngine *em, EWBEngine *engine) : m_em(em), m_engine(engine)
{
    if (m_em)
        m_em->registerWBEventHandler(this);
}

EWBDataHandler::~EWBDataHandler()
{
    if (m_em)
        m_em->unregisterWBEventHandler(this);
}

// Needs to be set before the first send and before the history arrives, since both pass this id
// on. Null becomes an empty id.
void EWBDataHandler::setConversationId(const char *groupId)
{
    m_conversationId = groupId ? groupId : "";
}

size_t EWBDataHandler::strokeCount()
{
    std::lock_guard<std::recursive_mutex> g(m_strokeLock);
    return m_strokes.size();
}

// Null is ignored and still returns 0. A listener registered twice is kept twice and called twice
// per event.
int EWBDataHandler::registerEventCallBack(IEWBEventCallBack *listener)
{
    WBH_LOG("%s: %p", "ew::EWBDataHandler::registerEventCallBack", static_cast<void *>(listener));
    if (listener) {
        std::lock_guard<std::recursive_mutex> g(m_listenerLock);
        m_listeners.push_back(listener);
    }
    return 0;
}

void EWBDataHandler::unregisterEventCallBack(IEWBEventCallBack *listener)
{
    std::lock_guard<std::recursive_mutex> g(m_listenerLock);
    if (!listener)
        m_listeners.clear();
    else
        m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

// The returned message id doubles as the success flag: callers that check the result take an empty
// one as not sent.
std::string EWBDataHandler::sendContent(const std::string &content)
{
    if (!m_em)
        return std::string();
    return m_em->sendMessage(em::engine::EM_MESSAGE_CATEGORY_WHITEBOARD, m_conversationId.c_str(), content.c_str());
}

// Strokes that belong together share a local number: seq_begin opens a new one, otherwise the
// number of the last stroke in the list is reused. Starting from an empty list, strokes with
// seq_begin true, false, true get 0, 0, 1. The caller's stroke is changed too, which is how
// sendAddMsg gets the number it returns.
void EWBDataHandler::appendLocked(EMWhiteBoardAdd &stroke, const char *fn)
{
    if (m_strokes.empty()) {
        stroke.local_seq = 0;
        WBH_LOG("%s() local_seq0: %d", fn, stroke.local_seq);
    } else {
        stroke.local_seq = m_strokes.back().local_seq + (stroke.seq_begin ? 1 : 0);
        WBH_LOG("%s() local_seq: %d addMsg.seq_begin %d", fn, stroke.local_seq, stroke.seq_begin ? 1 : 0);
    }
    m_strokes.push_back(stroke);
}

// Hands over the whole list while the stroke lock is held. The lock is recursive, so the engine
// may come back through withStrokes or strokeCount on the same thread.
void EWBDataHandler::redrawLocked()
{
    if (m_engine)
        m_engine->handleWBRedrawData(m_strokes);
}

// The message goes out before the stroke lock is taken, so its outcome can be reported on another
// thread before the stroke is in the list. The outcome callbacks park such results in m_early, and
// this function collects them before it appends.
int EWBDataHandler::sendAddMsg(EMWhiteBoardAdd &stroke, bool *sent)
{
    static const char kFn[] = "ew::EWBDataHandler::sendAddMsg";
    if (sent)
        *sent = false;
    const std::string content = ewbAddContent(stroke);
    WBH_CONTENT("%s() content: %s", kFn, content);
    const std::string msgId = sendContent(content);
    if (msgId.empty())
        return 0;
    if (sent)
        *sent = true;
    // Stored before the append because onMessageSendSucceed and onEMError find the stroke by this
    // id.
    stroke.msgId = msgId;
    std::lock_guard<std::recursive_mutex> g(m_strokeLock);
    // The server may have answered before the stroke is kept here.
    for (auto it = m_early.begin(); it != m_early.end(); ++it) {
        if (it->first != msgId)
            continue;
        // Copied first, since the erase below invalidates the iterator.
        const int seq = it->second;
        m_early.erase(it);
        if (seq < 0) {
            // Refused: the others never got it, so it is not kept either.
            if (sent)
                *sent = false;
            return 0;
        }
        stroke.seq = seq;
        stroke.isFromMe = true;
        break;
    }
    // Without an early outcome the stroke enters the list before its server number is known;
    // onMessageSendSucceed fills that in later.
    appendLocked(stroke, kFn);
    redrawLocked();
    return stroke.local_seq;
}

// Hidden strokes stay in the list with isShow off, so their seq still stops a repeated delivery
// and the local numbering goes on from them. A number that no shown stroke carries has no effect.
void EWBDataHandler::hideLocked(const std::vector<int32_t> &seqs)
{
    for (int32_t seq : seqs) {
        for (EMWhiteBoardAdd &s : m_strokes) {
            if (s.isShow && s.seq == seq) {
                s.isShow = false;
                break;
            }
        }
    }
}

bool EWBDataHandler::sendHideMsg(EMWhiteBoardHide &seqs)
{
    const std::string content = ewbHideContent(seqs.seqList);
    sendContent(content);
    WBH_CONTENT("%s() content: %s", "ew::EWBDataHandler::sendHideMsg", content);
    std::lock_guard<std::recursive_mutex> g(m_strokeLock);
    hideLocked(seqs.seqList);
    redrawLocked();
    return true;
}

// Unlike a hide, a clear that could not be sent leaves the local list alone, so this board does
// not go blank while the others keep their strokes.
void EWBDataHandler::clearWhiteBoardMsg()
{
    const std::string content = ewbClearContent();
    const std::string msgId = sendContent(content);
    WBH_CONTENT("%s() content: %s", "ew::EWBDataHandler::clearWhiteBoardMsg", content);
    if (msgId.empty())
        return;
    std::lock_guard<std::recursive_mutex> g(m_strokeLock);
    m_strokes.clear();
    redrawLocked();
}

// Number and sender come from the message, not from the content text, which carries neither.
void EWBDataHandler::applyAddLocked(const EMWhiteBoardAdd &parsed, const em::engine::EMMessageBody &body,
                                    const std::string &ownId)
{
    static const char kFn[] = "ew::EWBDataHandler::onMessageReciveData";
    EMWhiteBoardAdd s = parsed;
    s.seq = body.seq;
    // An empty id keeps received strokes out of the matching by msgId, which is meant for strokes
    // sent from here.
    s.msgId.clear();
    s.svg_data.clear();
    s.isShow = true;
    // Without the check for an empty own id, a message with an empty sender would count as our own
    // when the user is unknown.
    s.isFromMe = !ownId.empty() && body.from == ownId;
    WBH_LOG("%s recv msg %d is from user ? %d ", kFn, s.seq, s.isFromMe ? 1 : 0);
    appendLocked(s, kFn);
}

void EWBDataHandler::onMessageReciveData(em::engine::EMMessageBody &body)
{
    static const char kFn[] = "ew::EWBDataHandler::onMessageReciveData";
    WBH_LOG("%s() seq: %d", kFn, body.seq);
    {
        // A cheap way out before any parsing. It also catches our own stroke coming back, once
        // onMessageSendSucceed has given it its server number.
        std::lock_guard<std::recursive_mutex> g(m_strokeLock);
        for (const EMWhiteBoardAdd &s : m_strokes)
            if (s.seq == body.seq)
                return;
    }
    // Until the history is complete, live messages are dropped: the replay clears the list and
    // rebuilds it from the stored conversation, so a stroke added earlier would be wiped anyway.
    if (!m_historyComplete.load()) {
        WBH_LOG("%s() receividAllMsg = false", kFn);
        return;
    }
    EWBContent c = ewbReadContent(body.content);
    if (c.op.empty())
        return;
    if (c.op == "add") {
        if (!c.addValid)
            return;
        // Asked for before the lock is taken, so the messaging engine is not called with the
        // strokes locked.
        const std::string ownId = m_em ? m_em->getUserInfo().emuserId : std::string();
        std::lock_guard<std::recursive_mutex> g(m_strokeLock);
        // Checked again under the lock that appends: two deliveries of one
        // seq never both get in.
        for (const EMWhiteBoardAdd &s : m_strokes)
            if (s.seq == body.seq)
                return;
        // The local number is given on arrival, following the stroke that is last at that moment;
        // the sort then moves the stroke by server number without renumbering. With 5 and 9 in the
        // list, an arriving 7 ends up between them.
        applyAddLocked(c.add, body, ownId);
        // Equal seqs keep their order.
        std::stable_sort(m_strokes.begin(), m_strokes.end(),
                         [](const EMWhiteBoardAdd &a, const EMWhiteBoardAdd &b) { return a.seq < b.seq; });
        redrawLocked();
    } else if (c.op == "hide") {
        WBH_CONTENT("%s() hide msg content: %s", kFn, body.content);
        std::lock_guard<std::recursive_mutex> g(m_strokeLock);
        hideLocked(c.hide);
        for (const EMWhiteBoardAdd &s : m_strokes)
            WBH_LOG("%s() msg seq: %d isShow %d", kFn, s.seq, s.isShow ? 1 : 0);
        redrawLocked();
    } else if (c.op == "clear") {
        WBH_CONTENT("%s() clear msg content: %s", kFn, body.content);
        std::lock_guard<std::recursive_mutex> g(m_strokeLock);
        m_strokes.clear();
        redrawLocked();
    }
}

void EWBDataHandler::onAllMessagesReceived(em::engine::EMMessagesReceived &info)
{
    static const char kFn[] = "ew::EWBDataHandler::onAllMessagesReceived";
    WBH_LOG("%s", kFn);
    m_historyComplete.store(true);
    if (m_engine)
        m_engine->setHistoryComplete(true);
    WBH_LOG("%s() receividAllMsg = true", kFn);

    std::vector<em::engine::EMMessageBody> messages;
    // Without a messaging engine this counts as a failed read: the list is emptied and redrawn,
    // and the listeners are still told.
    const int ret = m_em ? m_em->getWbConversationMessage(m_conversationId.c_str(), 0, 0, messages) : -1;
    WBH_LOG("%s() getWbConversationMessage ret: %d", kFn, ret);
    {
        const std::string ownId = (ret == 0 && m_em) ? m_em->getUserInfo().emuserId : std::string();
        std::lock_guard<std::recursive_mutex> g(m_strokeLock);
        // The replay starts from nothing, even after a failed read, so local numbers begin at 0
        // again. Messages apply in the order they were returned: a hide reaches strokes added
        // before it, and a clear drops everything so far. Add 1, add 2, clear, add 4 leaves just
        // stroke 4.
        m_strokes.clear();
        if (ret == 0) {
            WBH_LOG("%s() getWbConversationMessage.size: %d", kFn, static_cast<int>(messages.size()));
            m_strokes.reserve(messages.size());
            for (const em::engine::EMMessageBody &m : messages) {
                EWBContent c = ewbReadContent(m.content);
                if (c.op == "add") {
                    if (c.addValid)
                        applyAddLocked(c.add, m, ownId);
                } else if (c.op == "hide") {
                    WBH_CONTENT("%s() hide msg content: %s", kFn, m.content);
                    hideLocked(c.hide);
                } else if (c.op == "clear") {
                    WBH_CONTENT("%s() clear msg content: %s", kFn, m.content);
                    m_strokes.clear();
                }
            }
            // One redraw for the whole replay: every step in between would be
            // replaced by the next one before anybody could draw it.
            WBH_LOG("%s() handleWBRedrawData msg count: %d.", kFn, static_cast<int>(m_strokes.size()));
        }
        redrawLocked();
    }

    // The stroke lock was released at the end of the block above, so listeners run after the list
    // is rebuilt and without holding it.
    std::lock_guard<std::recursive_mutex> g(m_listenerLock);
    // Iterates over a copy because a listener may register or unregister from inside its call,
    // which would invalidate iterators into m_listeners.
    const std::vector<IEWBEventCallBack *> listeners = m_listeners;
    for (IEWBEventCallBack *l : listeners) {
        // A listener removed by an earlier one in this round is not called.
        if (std::find(m_listeners.begin(), m_listeners.end(), l) == m_listeners.end())
            continue;
        l->onAllMessagesReceived(info);
    }
}

// Listeners are told first, under their own lock; the stroke gets its number afterwards under the
// stroke lock, so the two locks are not nested here.
void EWBDataHandler::onMessageSendSucceed(em::engine::EMMessageSendBlock &block)
{
    static const char kFn[] = "ew::EWBDataHandler::onMessageSendSucceed";
    WBH_LOG("%s() msgID: %s seq: %d.", kFn, block.msgId.c_str(), block.seq);
    {
        std::lock_guard<std::recursive_mutex> g(m_listenerLock);
        const std::vector<IEWBEventCallBack *> listeners = m_listeners;
        for (IEWBEventCallBack *l : listeners) {
            if (std::find(m_listeners.begin(), m_listeners.end(), l) == m_listeners.end())
                continue;
            l->onMessageSendSucceed(block);
        }
    }
    std::lock_guard<std::recursive_mutex> g(m_strokeLock);
    bool matched = false;
    for (size_t i = 0; i < m_strokes.size(); ++i) {
        EMWhiteBoardAdd &s = m_strokes[i];
        if (!s.msgId.empty() && s.msgId == block.msgId) {
            // From here on hides can address the stroke by this number, and a delivery with the
            // same seq is recognised as a repeat.
            s.seq = block.seq;
            s.isFromMe = true;
            matched = true;
            WBH_LOG("%s() 1 %d.", kFn, static_cast<int>(i));
        }
    }
    // No stroke carries the id yet: sendAddMsg may still be on its way to append it. Outcomes of
    // hides and clears end up here too and are not collected by anyone, which is why the queue is
    // bounded: entry 65 pushes out the oldest.
    if (!matched && !block.msgId.empty()) {
        m_early.emplace_back(block.msgId, block.seq);
        if (m_early.size() > kEarlyKept)
            m_early.pop_front();
    }
}

void EWBDataHandler::onEMError(em::engine::EMError &error)
{
    if (error.type != 7 || error.msgId.empty())
        return;
    std::lock_guard<std::recursive_mutex> g(m_strokeLock);
    for (auto it = m_strokes.begin(); it != m_strokes.end(); ++it) {
        if (it->msgId == error.msgId) {
            // Returns right after the erase, since the iterator is no longer valid.
            m_strokes.erase(it);
            // Not a redraw: drawable lists built from now on leave it out.
            if (m_engine)
                m_engine->strokesChanged();
            return;
        }
    }
    // The -1 tells sendAddMsg that the publish was refused, so it drops the stroke instead of
    // keeping it.
    m_early.emplace_back(error.msgId, -1);
    if (m_early.size() > kEarlyKept)
        m_early.pop_front();
}

// On a new connection the strokes at hand are drawn again; nothing is fetched. Before the history
// is complete there is nothing settled to show.
void EWBDataHandler::onRegister(bool connected)
{
    if (!connected || !m_historyComplete.load())
        return;
    std::lock_guard<std::recursive_mutex> g(m_strokeLock);
    if (!m_strokes.empty())
        redrawLocked();
}

} // namespace ew
