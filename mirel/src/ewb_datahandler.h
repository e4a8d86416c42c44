// The whiteboard engine's link to the messaging engine: owns the stroke list,
// publishes strokes, hides and clears as whiteboard messages of the
// conversation, applies the stored history and the other sites' messages, and
// keeps the application's whiteboard listeners.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "mirel/em_engine.h"
#include "mirel/ewb_engine.h"

namespace ew {

class EWBEngine;

class EWBDataHandler : public em::engine::IEMWBEventHandler {
public:
    // Registers itself with em as whiteboard handler.
    EWBDataHandler(em::engine::IEMEngine *em, EWBEngine *engine);
    // Unregisters itself; a delivery in progress on another thread is waited for.
    virtual ~EWBDataHandler();
    EWBDataHandler(const EWBDataHandler &) = delete;
    EWBDataHandler &operator=(const EWBDataHandler &) = delete;

    void setConversationId(const char *groupId);
    std::string conversationId() const { return m_conversationId; }

    int registerEventCallBack(IEWBEventCallBack *listener);
    // Removes every entry of listener; null removes all. A delivery to the
    // listeners on another thread is waited for, so a removed listener is never
    // called afterwards.
    void unregisterEventCallBack(IEWBEventCallBack *listener);

    // Publishes an add and keeps the stroke: its local number, or 0 when it
    // could not be sent. sent (when given) tells the two zeros apart.
    int sendAddMsg(EMWhiteBoardAdd &stroke, bool *sent = nullptr);
    // Publishes a hide and hides those strokes here whatever the send gave.
    bool sendHideMsg(EMWhiteBoardHide &seqs);
    // Publishes a clear; once it is sent the list is emptied.
    void clearWhiteBoardMsg();

    bool historyComplete() const { return m_historyComplete.load(); }

    // Runs f(list) with the stroke list under the stroke lock.
    template <class F> auto withStrokes(F f)
    {
        std::lock_guard<std::recursive_mutex> g(m_strokeLock);
        return f(m_strokes);
    }
    size_t strokeCount();

    void onEMError(em::engine::EMError &error) override;
    void onRegister(bool connected) override;
    void onMessageReciveData(em::engine::EMMessageBody &body) override;
    void onAllMessagesReceived(em::engine::EMMessagesReceived &info) override;
    void onMessageSendSucceed(em::engine::EMMessageSendBlock &block) override;

private:
    // Gives the stroke its local number and appends it (stroke lock held).
    void appendLocked(EMWhiteBoardAdd &stroke, const char *fn);
    void applyAddLocked(const EMWhiteBoardAdd &parsed, const em::engine::EMMessageBody &body,
                        const std::string &ownId);
    void hideLocked(const std::vector<int32_t> &seqs);
    void redrawLocked();
    std::string sendContent(const std::string &content);

    std::atomic<bool> m_historyComplete{false};
    em::engine::IEMEngine *m_em;
    std::string m_conversationId;
    EWBEngine *m_engine;

    // Held while the listeners are called; recursive so that a listener may
    // remove itself from inside its call.
    std::recursive_mutex m_listenerLock;
    std::vector<IEWBEventCallBack *> m_listeners;

    std::recursive_mutex m_strokeLock;
    std::vector<EMWhiteBoardAdd> m_strokes;
    // Outcomes of own publishes that arrived before their stroke was kept
    // (msgId -> server seq, or -1 for a refused publish); a few recent ones.
    std::deque<std::pair<std::string, int>> m_early;
};

} // namespace ew
