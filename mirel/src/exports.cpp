// The library's exported create and delete functions.
#include "mirel/em_engine.h"
#include "mirel/ewb_engine.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "enginemanager.h"
#include "ewb_wbengine.h"

namespace {

// Cuts the text to fit size bytes with its terminator: "hello" into a size of 4 leaves "hel". A
// null buffer or a size of 0 or less is skipped, so a caller may leave an output out.
void copyOut(const std::string &text, char *out, int size)
{
    if (!out || size <= 0)
        return;
    const size_t n = std::min(text.size(), size_t(size - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

} // namespace

extern "C" {

MIREL_API em::engine::IEMEngine *createEMEngine()
{
    // Nothing may escape to a caller that only knows C: running out of memory
    // (or any other failure) while the engine is built is reported as no
    // engine.
    try {
        return new em::engine::EMEngineManager();
    } catch (...) {
        return nullptr;
    }
}

MIREL_API em::engine::IEMEngine *createEMEngineManager()
{
    return createEMEngine();
}

MIREL_API void deleteEMEngine(em::engine::IEMEngine *engine)
{
    if (!engine)
        return;
    // Deleted through the concrete type, so nothing depends on the interface having a virtual
    // destructor; the pointer must be one createEMEngine returned.
    delete static_cast<em::engine::EMEngineManager *>(engine);
}

MIREL_API void deleteEMEngineManager(em::engine::IEMEngine *engine)
{
    deleteEMEngine(engine);
}

// Answers 1 for a null engine and for an exception; otherwise resendMessage's own result passes
// through unchanged.
MIREL_API int resendEMMessage(em::engine::IEMEngine *engine, const char *table, int num)
{
    if (!engine)
        return 1;
    try {
        return static_cast<em::engine::EMEngineManager *>(engine)->resendMessage(table, num);
    } catch (...) {
        return 1;
    }
}

// Answers -1 without an engine, 1 when the stored number came back above 0, and 0 otherwise, an
// exception included.
MIREL_API int sendEMMessageStored(em::engine::IEMEngine *engine, int category, const char *conversationId,
                                  const char *content, int *num, char *table, int tableSize, char *requestId,
                                  int requestIdSize)
{
    // The outputs are emptied before anything can fail, so a null engine or an exception leaves 0
    // and empty texts, not the caller's old bytes.
    if (num)
        *num = 0;
    copyOut(std::string(), table, tableSize);
    copyOut(std::string(), requestId, requestIdSize);
    if (!engine)
        return -1;
    try {
        int stored = 0;
        std::string where;
        const std::string id = static_cast<em::engine::EMEngineManager *>(engine)->sendMessageStored(
            category, conversationId, content, &stored, &where);
        if (num)
            *num = stored;
        copyOut(where, table, tableSize);
        copyOut(id, requestId, requestIdSize);
        return stored > 0 ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

// A 0 stands for "no", for a null argument and for an exception alike.
MIREL_API int isEMMeetingConversation(em::engine::IEMEngine *engine, const char *conversationId)
{
    if (!engine || !conversationId)
        return 0;
    try {
        return static_cast<em::engine::EMEngineManager *>(engine)->inMeetingTable(conversationId) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

MIREL_API ew::IEWBEngine *createEWBEngine(em::engine::IEMEngine *engine, const char *groupId)
{
    try {
        // The caller owns the result and gives it back through deleteEWBEngine, which casts to
        // this same type.
        return new ew::EWBEngine(engine, groupId);
    } catch (...) {
        return nullptr;
    }
}

MIREL_API void deleteEWBEngine(ew::IEWBEngine *engine)
{
    if (!engine)
        return;
    delete static_cast<ew::EWBEngine *>(engine);
}

} // extern "C"
