// Creating the engine when memory runs out: the exported create function
// reports it with a null engine and never lets the failure escape.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "mirel/em_engine.h"

namespace {
// Allocations left before the next one fails; negative: never fail.
thread_local int g_failAfter = -1;
} // namespace

void *operator new(std::size_t size)
{
    if (g_failAfter == 0) {
        g_failAfter = -1;
        throw std::bad_alloc();
    }
    if (g_failAfter > 0)
        --g_failAfter;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// The nothrow and array forms go through the same counter and the same heap:
// otherwise a runtime or sanitizer that provides its own nothrow form would
// hand memory from another heap to the delete above.
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

void *operator new[](std::size_t size)
{
    return ::operator new(size);
}

void *operator new[](std::size_t size, const std::nothrow_t &tag) noexcept
{
    return ::operator new(size, tag);
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}

void operator delete[](void *p) noexcept
{
    std::free(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

TEST(CreateEngine, AFailedAllocationInsideTheEngineGivesNull)
{
    // The manager object itself is allocated without throwing; the next
    // allocation is made while the engine is built.
    g_failAfter = 1;
    em::engine::IEMEngine *engine = nullptr;
    EXPECT_NO_THROW(engine = createEMEngine());
    g_failAfter = -1;
    EXPECT_EQ(engine, nullptr);
    deleteEMEngine(engine);

    // With memory to spare the engine is made.
    engine = createEMEngine();
    ASSERT_NE(engine, nullptr);
    deleteEMEngine(engine);
}
