/*
 * Forwards whiteboard calls to the messaging bridge and answers state questions from the login
 * manager. Both are looked up again at each call, so the link holds no pointer that could go
 * stale. Without a bridge a drawing call does nothing, and without a login manager the state reads
 * as not joined and no history.
 */
#include "views/whiteboard/native/whiteboardenginelink.h"

#include "models/eloginmanager.h"
#include "models/mirelmanager.h"

namespace kx_app::views {

namespace {

using models::CELoginManager;
using models::CMirelManager;

class MirelEngineLink final : public WhiteBoardEngineLink
{
public:
    static CMirelManager *bridge() { return CMirelManager::m_pInstance; }

    bool isJoined() const override
    {
        CELoginManager *login = CELoginManager::getInstance();
        return login && login->isJoined();
    }
    bool historyReceived() const override
    {
        CELoginManager *login = CELoginManager::getInstance();
        return login && login->m_bWBAllMessagesReceived;
    }
    void setMouseBegin(int x, int y) override { if (bridge()) bridge()->setMouseBegin(x, y); }
    void setMouseMove(int x, int y) override { if (bridge()) bridge()->setMouseMove(x, y); }
    void setMouseEnd(int x, int y) override { if (bridge()) bridge()->setMouseEnd(x, y); }
    void setShapeType(int shape) override { if (bridge()) bridge()->setShapeType(shape); }
    void setLineWidth(int width) override { if (bridge()) bridge()->setLineWidth(width); }
    void setPenColor(float r, float g, float b, float a) override
    {
        if (bridge())
            bridge()->setPenColor(r, g, b, a);
    }
    void clearCanvas() override { if (bridge()) bridge()->clearCanvas(); }
    void undo(int localSeq) override { if (bridge()) bridge()->undo(localSeq); }
    void setUndoType(int type) override { if (bridge()) bridge()->setUndoType(type); }
    void resizeCanvas(int width, int height) override
    {
        if (bridge())
            bridge()->resizeCanvas(width, height);
    }
    std::vector<ew::EWBDrawData *> *fetchList() override
    {
        // Null means no list at all; an empty board may also come as an empty list, so callers
        // test the pointer before walking it.
        return bridge() ? bridge()->getWhiteBoardDataListQt() : nullptr;
    }
    void releaseList(std::vector<ew::EWBDrawData *> *list) override
    {
        if (bridge())
            bridge()->releaseWhiteBoardDataListQt(list);
    }
};

WhiteBoardEngineLink *g_override = nullptr;

} // namespace

WhiteBoardEngineLink *WhiteBoardEngineLink::instance()
{
    static MirelEngineLink link;
    // The override is not owned and must outlive its users. WhiteBoardInteractiveWidget keeps the
    // pointer it gets in its constructor, so setDefault has to run before the widget is built.
    return g_override ? g_override : &link;
}

void WhiteBoardEngineLink::setDefault(WhiteBoardEngineLink *link)
{
    g_override = link;
}

} // namespace kx_app::views
