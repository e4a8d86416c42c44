// The library's exported create and delete functions.
#include "mirel/em_engine.h"
#include "mirel/ewb_engine.h"

#include <new>

#include "enginemanager.h"

// The whiteboard engine is not part of this build yet: its create function
// reports that no engine can be made (null), which every caller already
// handles as an allocation failure.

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
    delete static_cast<em::engine::EMEngineManager *>(engine);
}

MIREL_API void deleteEMEngineManager(em::engine::IEMEngine *engine)
{
    deleteEMEngine(engine);
}

MIREL_API ew::IEWBEngine *createEWBEngine(em::engine::IEMEngine *engine, const char *groupId)
{
    (void)engine;
    (void)groupId;
    return nullptr;
}

MIREL_API void deleteEWBEngine(ew::IEWBEngine *engine)
{
    if (!engine)
        return;
}

} // extern "C"
