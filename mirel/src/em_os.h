// The library's thin layer over the operating system: memory hooks, mutexes,
// auto-reset events, threads, clocks, sleep and a file test. Nothing else in
// the library calls the system for these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace em {
namespace engine {

// Memory. The three hooks start as malloc/realloc/free and are replaced together.
typedef void *(*EMMallocFunc)(size_t);
typedef void *(*EMReallocFunc)(void *, size_t);
typedef void (*EMFreeFunc)(void *);
void emSetAllocHooks(EMMallocFunc m, EMReallocFunc r, EMFreeFunc f);
void *emMalloc(size_t size);
void *emRealloc(void *p, size_t size);
void emFree(void *p);
char *emStrdup(const char *text);

// The room to ask for a buffer of n bytes. A buffer of a large message is
// asked for with more room than the C library's allocator ever keeps for
// itself (its limit for serving blocks from its own free lists is 32 MB): such
// a block is mapped on its own, and given back to the system the moment it
// is freed. A block between that limit and the allocator's starting one
// would, once freed, make the allocator serve every later block of its size
// from its free lists and keep that memory after the message is gone. The
// room past n is address space only: no page of it is touched.
const size_t kLargeBlock = 1024 * 1024;
const size_t kLargeRoom = 33 * 1024 * 1024;
inline size_t emBlockRoom(size_t n) { return n >= kLargeBlock && n < kLargeRoom ? kLargeRoom : n; }

// Handles of mutexes and events; both are closed with emHandleClose.
struct EMHandle;
typedef EMHandle *EMMutexHandle;
typedef EMHandle *EMEventHandle;

// A recursive mutex: its owning thread may take it again.
EMMutexHandle emMutexCreate();
void emMutexLock(EMMutexHandle m);
void emMutexUnlock(EMMutexHandle m);

// An auto-reset event, initially clear.
EMEventHandle emEventCreate();
void emEventSet(EMEventHandle e);
// Releases the mutex (when given; taken once by the caller), waits for the
// event at most ms, takes the mutex again. 0 signalled, -1 time-out, -2 failure.
int emEventWait(EMEventHandle e, EMMutexHandle m, int64_t ms);

void emHandleClose(EMHandle *h);

// Threads.
struct EMThreadHandleRec;
typedef EMThreadHandleRec *EMThreadHandle;
typedef void (*EMThreadEntry)(void *arg);
// 0 on success with *out set; non-zero when the thread cannot be made.
int emThreadCreate(EMThreadHandle *out, EMThreadEntry entry, void *arg);
// Waits for the thread without limit and closes its handle; null does nothing.
// Called on the thread itself it does not wait (the thread ends on its own).
void emThreadJoin(EMThreadHandle h);
// Low 16 bits of the calling thread's system id, for log lines.
unsigned long emThreadShortId();

void emSleep(int64_t ms);

// Monotonic milliseconds, 64 bits: every interval of the library is measured
// with it, never with the wall clock, and it does not wrap.
uint64_t emNowMs();
// Wall-clock time since 1970-01-01 in seconds and the microseconds within it.
void emWallClock(int64_t *seconds, int64_t *microseconds);

// 0 when the file can be opened for reading, -1 otherwise or for null.
int emFileExists(const char *path);

} // namespace engine
} // namespace em
