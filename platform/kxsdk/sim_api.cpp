// Factory functions of the engine library and the extra C interface of the
// simulated engine.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/kxsdk/kxsim.h"
#include "sim_engine.h"
#include "sim_ini.h"
#include "sim_journal.h"
#include "sim_settings.h"

namespace {

// Guards the engine list and g_created. Being a function-local static, it is constructed on first
// use, so it is ready even for a caller that runs during static initialisation.
std::mutex& registryMutex()
{
    static std::mutex m;
    return m;
}

// Kept in creation order, so back() is the newest engine. Touch it only with registryMutex held.
std::vector<kxsim::SimEngine*>& liveEngines()
{
    static std::vector<kxsim::SimEngine*> v;
    return v;
}

// Only grows: deleting an engine leaves it unchanged.
int g_created = 0;

}  // namespace

// Runs f with the registry locked, so deleteKXEngine cannot remove the engine meanwhile. The mutex
// is not recursive, so f must not call anything here that takes the lock again.
int kxsim::withNewestEngine(const std::function<int(SimEngine&)>& f)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    if (liveEngines().empty())
        return kx::engine::KX_ERR_NOT_INITIALIZED;
    return f(*liveEngines().back());
}

kx::engine::IKXEngine* createKXEngine()
{
    auto* engine = new kxsim::SimEngine;
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        liveEngines().push_back(engine);
        ++g_created;
    }
    kxsim::JournalEntry("createKXEngine").ptr("engine", static_cast<kx::engine::IKXEngine*>(engine)).commit();
    return engine;
}

void deleteKXEngine(kx::engine::IKXEngine* engine)
{
    // Written before the lookup, so a call with a null or unknown pointer is journalled too.
    kxsim::JournalEntry("deleteKXEngine").ptr("engine", engine).commit();
    kxsim::SimEngine* sim = nullptr;
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        auto& live = liveEngines();
        // Compares addresses as interface pointers, so the search never dereferences the caller's
        // pointer, which may already be stale.
        auto it = std::find_if(live.begin(), live.end(), [engine](kxsim::SimEngine* e) {
            return static_cast<kx::engine::IKXEngine*>(e) == engine;
        });
        if (it == live.end())
            return;  // null, foreign or already deleted
        sim = *it;
        live.erase(it);
    }
    // Runs after the lock is released, so the destructor does not hold up other users of the
    // registry.
    delete sim;
}

extern "C" {

int kxsim_journal_size(void)
{
    return static_cast<int>(kxsim::journalEntries().size());
}

// Returns the entry's full length even when the copy is cut short: a 10-character entry with size
// 4 stores 3 characters and the terminator, and returns 10. A null buffer or a size of 0 just asks
// for the length.
int kxsim_journal_entry(int index, char* buf, int size)
{
    const std::vector<std::string> entries = kxsim::journalEntries();
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return -1;
    const std::string& e = entries[static_cast<size_t>(index)];
    if (buf && size > 0) {
        const size_t n = std::min(e.size(), static_cast<size_t>(size - 1));
        std::memcpy(buf, e.data(), n);
        buf[n] = '\0';
    }
    return static_cast<int>(e.size());
}

void kxsim_journal_clear(void)
{
    kxsim::journalClear();
}

void kxsim_force_result(const char* operation, int code)
{
    if (operation && *operation)
        kxsim::setForcedResult(operation, code);
}

void kxsim_clear_forced_results(void)
{
    kxsim::clearForcedResults();
}

// Each pair is split at its first '=', so "a=b=c" gives key "a" and value "b=c". One pair without
// a key or '=' rejects the whole call before an engine sees the event.
int kxsim_inject(const char* event, const char* args)
{
    if (!event || !*event)
        return kx::engine::KX_ERR_INVALID_PARAMETER;
    kxsim::Args parsed;
    for (const std::string& pair : kxsim::splitList(args ? args : "", ';')) {
        const size_t eq = pair.find('=');
        if (eq == std::string::npos || eq == 0)
            return kx::engine::KX_ERR_INVALID_PARAMETER;
        parsed[kxsim::trim(pair.substr(0, eq))] = kxsim::trim(pair.substr(eq + 1));
    }
    std::lock_guard<std::mutex> lock(registryMutex());
    if (liveEngines().empty())
        return kx::engine::KX_ERR_NOT_INITIALIZED;
    return liveEngines().back()->inject(event, parsed);
}

int kxsim_wait_idle(int timeout_ms)
{
    // Waits without the registry lock, so a handler may inject meanwhile;
    // engines are deleted by the same thread that waits.
    std::vector<kxsim::SimEngine*> engines;
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        engines = liveEngines();
    }
    // Each engine gets the whole timeout in turn, so three engines with 100 ms each may take about
    // 300 ms. With no engines the result is 1.
    for (kxsim::SimEngine* e : engines)
        if (!e->waitIdle(timeout_ms))
            return 0;
    return 1;
}

int kxsim_outstanding_frames(void)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    int n = 0;
    for (kxsim::SimEngine* e : liveEngines())
        n += e->outstandingFrames();
    return n;
}

long long kxsim_delivered_frames(void)
{
    return kxsim::g_deliveredFrames.load();
}

int kxsim_live_engines(void)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    return static_cast<int>(liveEngines().size());
}

int kxsim_created_engines(void)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    return g_created;
}
}
