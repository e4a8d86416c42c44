// The whiteboard facade of the library and its listener.
#pragma once

#include <cstdint>
#include <vector>

#include "mirel/em_engine.h"
#include "mirel/mirel_export.h"

namespace ew {

// No operation of the library reports a status yet; the values are passed through.
enum _EWB_CONNECTION_STATUS {
    EWB_CONNECTION_STATUS_DISCONNECTED = 0,
    EWB_CONNECTION_STATUS_CONNECTED = 1,
};
typedef _EWB_CONNECTION_STATUS EWB_CONNECTION_STATUS;

// Listener of a whiteboard engine. The three repeated operations keep the
// slots of the base; onConnectionStatus follows them.
class IEWBEventCallBack : public em::engine::IEMWBEventHandler {
public:
    void onEMError(em::engine::EMError &) override {}
    void onAllMessagesReceived(em::engine::EMMessagesReceived &) override {}
    void onMessageSendSucceed(em::engine::EMMessageSendBlock &) override {}
    virtual void onConnectionStatus(_EWB_CONNECTION_STATUS) {}
};

struct EWBPoint {
    int16_t x;
    int16_t y;
};

// One drawable entry, a fixed record of 2076 bytes.
struct EWBDrawData {
    int32_t shape;
    int32_t r;
    int32_t g;
    int32_t b;
    int32_t a;
    int32_t lineWidth;
    int32_t pointCount;  // number of valid entries of points
    EWBPoint points[512];
};
static_assert(sizeof(EWBDrawData) == 2076, "EWBDrawData is a fixed 2076-byte record");

// The order of the virtual operations is shared with the program.
class IEWBEngine {
public:
    virtual int createWindow(int width, int height) = 0;
    virtual int destroyWindow() = 0;
    virtual int registerEventCallBack(IEWBEventCallBack *callback) = 0;
    virtual int unregisterEventCallBack(IEWBEventCallBack *callback) = 0;
    virtual void setMouseBegin(int x, int y) = 0;
    virtual void setMouseMove(int x, int y) = 0;
    virtual void setMouseEnd(int x, int y) = 0;
    virtual void setShapeType(int type) = 0;
    virtual void setPenColor(float r, float g, float b, float a) = 0;
    virtual void setFillColor(float r, float g, float b, float a) = 0;
    virtual void setLineWidth(int width) = 0;
    virtual int clearCanvas() = 0;
    virtual void resizeCanvas(int width, int height) = 0;
    virtual std::vector<EWBDrawData> getWhiteBoardDataList() = 0;
    // Allocated by the library; give it back to releaseWhiteBoardDataList.
    virtual std::vector<EWBDrawData *> *getWhiteBoardDataListQt() = 0;
    virtual void releaseWhiteBoardDataList(std::vector<EWBDrawData *> *list) = 0;
    virtual bool isAllMessagesReceived() = 0;
    virtual bool intCanvas(int width, int height) = 0;
    virtual bool undo(int localSeq) = 0;
    virtual int setUndoType(int type) = 0;
};

} // namespace ew

extern "C" {
// A whiteboard engine bound to a messaging engine and one group conversation.
MIREL_API ew::IEWBEngine *createEWBEngine(em::engine::IEMEngine *engine, const char *groupId);
// Destroys a whiteboard engine made by createEWBEngine; null does nothing.
MIREL_API void deleteEWBEngine(ew::IEWBEngine *engine);
}
