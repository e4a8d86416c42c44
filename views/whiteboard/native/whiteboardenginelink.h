#pragma once

#include <vector>

#include "mirel/ewb_engine.h"

namespace kx_app::views {

// What the whiteboard views use of the messaging bridge's whiteboard engine.
// The program's link goes to CMirelManager and CELoginManager; tests put in a
// recording one. Every engine call is the caller's to skip while not joined.
class WhiteBoardEngineLink
{
public:
    virtual ~WhiteBoardEngineLink() = default;

    // The meeting's conversation is joined: the whiteboard engine exists.
    virtual bool isJoined() const = 0;
    // The bridge has received the board's history.
    virtual bool historyReceived() const = 0;

    virtual void setMouseBegin(int x, int y) = 0;
    virtual void setMouseMove(int x, int y) = 0;
    virtual void setMouseEnd(int x, int y) = 0;
    virtual void setShapeType(int shape) = 0;
    virtual void setLineWidth(int width) = 0;
    virtual void setPenColor(float r, float g, float b, float a) = 0;
    virtual void clearCanvas() = 0;
    virtual void undo(int localSeq) = 0;
    virtual void setUndoType(int type) = 0;
    virtual void resizeCanvas(int width, int height) = 0;
    // The engine's current drawable list (may be null); hand it back to releaseList.
    virtual std::vector<ew::EWBDrawData *> *fetchList() = 0;
    virtual void releaseList(std::vector<ew::EWBDrawData *> *list) = 0;

    // The program's link; tests replace it with setDefault (null restores it).
    static WhiteBoardEngineLink *instance();
    static void setDefault(WhiteBoardEngineLink *link);
};

} // namespace kx_app::views
