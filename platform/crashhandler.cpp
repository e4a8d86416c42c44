/*
 * Catches fatal signals and writes a minidump of the crashing thread, then lets the process die of
 * the same signal. Installing stores the folder, callback and system data first and registers the
 * handlers last, so that at crash time the code can work without allocating memory. The handler
 * makes a file name, writes the dump in one forward pass, goes back to fill in the front, logs the
 * result and calls the callback. An atomic flag lets one thread write while others wait, and it
 * also guards the shared static buffers.
 */
#include "platform/crashhandler.h"
#include "platform/minidumpformat.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>
#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace vym::platform {
namespace {

namespace md = minidump;

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kPathMax = 4096;
constexpr size_t kMapsMax = 1024 * 1024;
constexpr size_t kMaxModules = 1024;
constexpr uint64_t kMaxStack = 256 * 1024;
// Bytes below the stack pointer that the x86-64 System V ABI lets a leaf function use without
// moving the pointer.
constexpr uint64_t kRedZone = 128;

// Everything the handler needs lives in static storage, prepared before a crash.
char g_dumpDir[kPathMax];
char g_logFile[kPathMax];
// Runs inside the signal handler, so it may use only async-signal-safe calls.
CrashCallback g_callback = nullptr;
std::atomic<bool> g_installed{false};
// 0 while no crash was seen, 1 while a thread writes its dump, 2 once that is done; it never goes
// back to 0.
std::atomic<int> g_busy{0};
md::SystemInfo g_sysInfo;
uint16_t g_csd[256];
uint32_t g_csdLen = 0; // in UTF-16 units
// Raw text of /proc/self/maps, used by length and not by a terminator; module names point into it,
// so it must stay unchanged until the dump is written.
char g_maps[kMapsMax];

// One loaded file: its address range from the first mapping's start to the last one's end, and a
// name that is not zero-terminated.
struct ModuleEntry {
    uint64_t base;
    uint64_t end;
    const char *name;
    uint32_t nameLen;
};
ModuleEntry g_modules[kMaxModules];

size_t cstrLen(const char *s)
{
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

// Appends `src` to the buffer at `pos`; false when it does not fit.
bool append(char *dst, size_t cap, size_t &pos, const char *src)
{
    const size_t n = cstrLen(src);
    if (pos + n + 1 > cap)
        return false;
    memcpy(dst + pos, src, n);
    pos += n;
    dst[pos] = '\0';
    return true;
}

// Loops because write() may take only part of the data; an interrupted call is repeated, and a
// result of 0 counts as failure, which prevents an endless loop.
bool writeAll(int fd, const void *data, size_t len)
{
    const char *p = static_cast<const char *>(data);
    while (len > 0) {
        const ssize_t n = write(fd, p, len);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        p += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

bool writeZeros(int fd, size_t len)
{
    static const char zeros[4096] = {};
    while (len > 0) {
        const size_t n = len < sizeof(zeros) ? len : sizeof(zeros);
        if (!writeAll(fd, zeros, n))
            return false;
        len -= n;
    }
    return true;
}

// A 36-character random identifier in the textual form of a UUID (version 4).
void makeDumpId(char out[37])
{
    unsigned char b[16] = {};
    long got = syscall(SYS_getrandom, b, sizeof(b), 0);
    // Without 16 random bytes, the time and process id are mixed in their place, so an id is made
    // even then.
    if (got != static_cast<long>(sizeof(b))) {
        const uint64_t t = static_cast<uint64_t>(time(nullptr)) ^ (static_cast<uint64_t>(getpid()) << 32);
        for (int i = 0; i < 16; ++i)
            b[i] = static_cast<unsigned char>((t >> ((i % 8) * 8)) ^ (i * 37));
    }
    // Sets the version and variant bits: 0xab in byte 6 becomes 0x4b, and 0xff in byte 8 becomes
    // 0xbf.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
    static const char hex[] = "0123456789abcdef";
    int o = 0;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out[o++] = '-';
        out[o++] = hex[b[i] >> 4];
        out[o++] = hex[b[i] & 0x0f];
    }
    out[o] = '\0';
}

// Reads digits up to the first non-hex character and leaves p there; with no digit the result is 0
// and p does not move.
uint64_t parseHex(const char *&p, const char *end)
{
    uint64_t v = 0;
    while (p < end) {
        const char c = *p;
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        v = (v << 4) | static_cast<uint64_t>(d);
        ++p;
    }
    return v;
}

const char *skipField(const char *p, const char *end)
{
    while (p < end && *p != ' ' && *p != '\n')
        ++p;
    while (p < end && *p == ' ')
        ++p;
    return p;
}

// Reads in a loop because the kernel may hand this file out in pieces; text beyond the buffer is
// cut, and a failed open gives 0, hence a dump without modules or stack.
size_t readMaps()
{
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    size_t len = 0;
    while (len < kMapsMax) {
        const ssize_t n = read(fd, g_maps + len, kMapsMax - len);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        len += static_cast<size_t>(n);
    }
    close(fd);
    return len;
}

// Walks the maps text: collects file-backed modules and finds the mapping that
// holds `addr` (the faulting thread's stack pointer).
size_t parseMaps(size_t len, uint64_t addr, uint64_t &mapStart, uint64_t &mapEnd)
{
    size_t count = 0;
    mapStart = mapEnd = 0;
    const char *p = g_maps;
    const char *end = g_maps + len;
    while (p < end) {
        const char *lineEnd = p;
        while (lineEnd < end && *lineEnd != '\n')
            ++lineEnd;
        // A line such as "1000-3000 r-xp 00000000 08:01 42 /lib/a.so" gives start 0x1000, stop
        // 0x3000, offset 0 and the path as name.
        const char *q = p;
        const uint64_t start = parseHex(q, lineEnd);
        if (q < lineEnd && *q == '-')
            ++q;
        const uint64_t stop = parseHex(q, lineEnd);
        while (q < lineEnd && *q == ' ')
            ++q;
        q = skipField(q, lineEnd); // permissions
        const uint64_t offset = parseHex(q, lineEnd);
        while (q < lineEnd && *q == ' ')
            ++q;
        q = skipField(q, lineEnd); // device
        q = skipField(q, lineEnd); // inode
        const char *name = q;
        const uint32_t nameLen = static_cast<uint32_t>(lineEnd - name);

        // The end address is exclusive. If no line matches, both results stay 0.
        if (addr >= start && addr < stop) {
            mapStart = start;
            mapEnd = stop;
        }
        if (nameLen > 0 && name[0] == '/') {
            ModuleEntry *last = count > 0 ? &g_modules[count - 1] : nullptr;
            // A library usually has several mappings in a row. With 1000-2000 and 2000-5000 of the
            // same path, the entry becomes 1000-5000; unnamed mappings in between do not break the
            // run, since only the last module is compared.
            if (last && last->nameLen == nameLen && memcmp(last->name, name, nameLen) == 0) {
                if (stop > last->end)
                    last->end = stop;
            } else if (offset == 0 && count < kMaxModules) {
                // A new module must begin at file offset 0, so its base is where the start of the
                // file is mapped; past the table's limit, modules are left out.
                g_modules[count++] = {start, stop, name, nameLen};
            }
        }
        p = lineEnd + 1;
    }
    return count;
}

// UTF-8 to UTF-16 (BMP only; other code points become U+FFFD).
uint32_t toUtf16(const char *s, uint32_t len, uint16_t *out, uint32_t cap)
{
    uint32_t o = 0;
    uint32_t i = 0;
    while (i < len && o < cap) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xe0) == 0xc0) {
            cp = c & 0x1f;
            extra = 1;
        } else if ((c & 0xf0) == 0xe0) {
            cp = c & 0x0f;
            extra = 2;
        } else {
            // A four-byte sequence is consumed as a whole: the shifts below push the value past
            // 0xffff, so it ends as one U+FFFD. A stray byte gives one U+FFFD by itself.
            cp = 0xfffd;
            extra = (c & 0xf8) == 0xf0 ? 3 : 0;
        }
        ++i;
        // For example, the bytes c3 a9 give (3 << 6) | 0x29 = 0xe9.
        for (int k = 0; k < extra && i < len; ++k, ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3f);
        out[o++] = static_cast<uint16_t>(cp > 0xffff ? 0xfffd : cp);
    }
    return o;
}

// Writes a minidump string: the length in bytes, the units, then a terminator that the length does
// not count.
bool writeString(int fd, const uint16_t *units, uint32_t count)
{
    const uint32_t bytes = count * 2;
    static const uint16_t terminator = 0;
    return writeAll(fd, &bytes, 4) && writeAll(fd, units, bytes) && writeAll(fd, &terminator, 2);
}

off_t position(int fd)
{
    return lseek(fd, 0, SEEK_CUR);
}

// From offset 13 the padding is 3; from 16 it is 0, thanks to the outer modulo.
bool align8(int fd)
{
    const off_t pos = position(fd);
    if (pos < 0)
        return false;
    const size_t pad = static_cast<size_t>((8 - (pos % 8)) % 8);
    return writeZeros(fd, pad);
}

void fillContext(md::ContextAmd64 &ctx, const ucontext_t *uc)
{
    memset(&ctx, 0, sizeof(ctx));
#if defined(__x86_64__)
    const greg_t *g = uc->uc_mcontext.gregs;
    ctx.contextFlags = md::kContextAmd64Full;
    ctx.rax = static_cast<uint64_t>(g[REG_RAX]);
    ctx.rcx = static_cast<uint64_t>(g[REG_RCX]);
    ctx.rdx = static_cast<uint64_t>(g[REG_RDX]);
    ctx.rbx = static_cast<uint64_t>(g[REG_RBX]);
    ctx.rsp = static_cast<uint64_t>(g[REG_RSP]);
    ctx.rbp = static_cast<uint64_t>(g[REG_RBP]);
    ctx.rsi = static_cast<uint64_t>(g[REG_RSI]);
    ctx.rdi = static_cast<uint64_t>(g[REG_RDI]);
    ctx.r8 = static_cast<uint64_t>(g[REG_R8]);
    ctx.r9 = static_cast<uint64_t>(g[REG_R9]);
    ctx.r10 = static_cast<uint64_t>(g[REG_R10]);
    ctx.r11 = static_cast<uint64_t>(g[REG_R11]);
    ctx.r12 = static_cast<uint64_t>(g[REG_R12]);
    ctx.r13 = static_cast<uint64_t>(g[REG_R13]);
    ctx.r14 = static_cast<uint64_t>(g[REG_R14]);
    ctx.r15 = static_cast<uint64_t>(g[REG_R15]);
    ctx.rip = static_cast<uint64_t>(g[REG_RIP]);
    ctx.eflags = static_cast<uint32_t>(g[REG_EFL]);
    // One 64-bit slot packs the selectors: cs in bits 0-15, gs in 16-31 and fs in 32-47.
    const uint64_t csgsfs = static_cast<uint64_t>(g[REG_CSGSFS]);
    ctx.cs = static_cast<uint16_t>(csgsfs & 0xffff);
    ctx.gs = static_cast<uint16_t>((csgsfs >> 16) & 0xffff);
    ctx.fs = static_cast<uint16_t>((csgsfs >> 32) & 0xffff);
    if (uc->uc_mcontext.fpregs) {
        static_assert(sizeof(*uc->uc_mcontext.fpregs) >= 512);
        memcpy(ctx.fltSave, uc->uc_mcontext.fpregs, 512);
        ctx.mxCsr = uc->uc_mcontext.fpregs->mxcsr;
    }
#else
    (void)uc;
#endif
}

uint64_t stackPointer(const ucontext_t *uc)
{
#if defined(__x86_64__)
    return static_cast<uint64_t>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    return uc->uc_mcontext.sp;
#else
    (void)uc;
    return 0;
#endif
}

// Writes the streams one after another and notes each one's size and offset in the directory.
// Offsets count from the start of the file, so fd must be seekable and stand at 0. A failed write
// ends the dump with false, except for the stack copy, which falls back to zeros.
bool writeDump(int fd, int sig, const siginfo_t *info, const ucontext_t *uc)
{
    constexpr uint32_t kStreams = 6;
    md::Directory dir[kStreams] = {};
    const uint32_t tid = static_cast<uint32_t>(syscall(SYS_gettid));

    // Header and directory are written last, once every stream's place is known.
    if (!writeZeros(fd, sizeof(md::Header) + sizeof(dir)))
        return false;

    // System information and its (service pack) string.
    md::SystemInfo sys = g_sysInfo;
    if (!align8(fd))
        return false;
    const off_t sysPos = position(fd);
    if (!writeAll(fd, &sys, sizeof(sys)))
        return false;
    // The string follows the record, so its offset is known only now; the record in the file still
    // holds the old value and is rewritten at the end.
    sys.csdVersionRva = static_cast<uint32_t>(position(fd));
    if (!writeString(fd, g_csd, g_csdLen))
        return false;
    dir[0] = {md::SystemInfoStream, {sizeof(sys), static_cast<uint32_t>(sysPos)}};

    // The faulting thread's CPU context.
    md::ContextAmd64 ctx;
    fillContext(ctx, uc);
    if (!align8(fd))
        return false;
    const md::Location ctxLoc{sizeof(ctx), static_cast<uint32_t>(position(fd))};
    if (!writeAll(fd, &ctx, sizeof(ctx)))
        return false;

    // Exception record: the signal, its code and the fault address.
    md::ExceptionStreamRecord exc = {};
    exc.threadId = tid;
    exc.exceptionRecord.exceptionCode = static_cast<uint32_t>(sig);
    exc.exceptionRecord.exceptionFlags = static_cast<uint32_t>(info ? info->si_code : 0);
    exc.exceptionRecord.exceptionAddress = info ? reinterpret_cast<uint64_t>(info->si_addr) : 0;
    exc.threadContext = ctxLoc;
    const off_t excPos = position(fd);
    if (!writeAll(fd, &exc, sizeof(exc)))
        return false;
    dir[1] = {md::ExceptionStream, {sizeof(exc), static_cast<uint32_t>(excPos)}};

    // Modules and the stack mapping come from /proc/self/maps.
    const size_t mapsLen = readMaps();
    uint64_t mapStart = 0, mapEnd = 0;
    const uint64_t sp = stackPointer(uc);
    // Must come before the module and maps streams below, which use what readMaps and parseMaps
    // leave in static storage.
    const size_t moduleCount = parseMaps(mapsLen, sp, mapStart, mapEnd);
    uint64_t stackStart = 0, stackLen = 0;
    if (mapEnd > mapStart && sp >= mapStart) {
        // With a mapping from 0x1000, a pointer of 0x5000 gives a start of 0x4f80, while 0x1040
        // gives 0x1000, so the copy never starts before the mapping.
        stackStart = sp >= mapStart + kRedZone ? sp - kRedZone : mapStart;
        stackLen = mapEnd - stackStart;
        // The stack grows down, so cutting at the far end drops the oldest frames.
        if (stackLen > kMaxStack)
            stackLen = kMaxStack;
    }

    // Stack memory, copied straight from the crashed thread's stack.
    if (!align8(fd))
        return false;
    const md::Location stackLoc{static_cast<uint32_t>(stackLen), static_cast<uint32_t>(position(fd))};
    if (stackLen > 0) {
        // The raw system call: the stack holds a sanitizer's poisoned guard
        // bytes, which a checked write() would refuse to read. The kernel
        // copies the memory as it is.
        const ssize_t n = ::syscall(SYS_write, fd, reinterpret_cast<const void *>(stackStart), stackLen);
        if (n != static_cast<ssize_t>(stackLen)) {
            // Unreadable page or short write: keep the layout, fill the rest with zeros.
            const size_t done = n > 0 ? static_cast<size_t>(n) : 0;
            if (!writeZeros(fd, stackLen - done))
                return false;
        }
    }

    // Thread list with the crashing thread only.
    if (!align8(fd))
        return false;
    const off_t threadPos = position(fd);
    const uint32_t one = 1;
    md::Thread th = {};
    th.threadId = tid;
    th.stack = {stackStart, stackLoc};
    th.threadContext = ctxLoc;
    if (!writeAll(fd, &one, 4) || !writeAll(fd, &th, sizeof(th)))
        return false;
    dir[2] = {md::ThreadListStream, {4 + sizeof(th), static_cast<uint32_t>(threadPos)}};

    // Memory list naming the same stack range.
    if (!align8(fd))
        return false;
    const off_t memPos = position(fd);
    // Without a stack the list is just a count of 0 and takes 4 bytes.
    const uint32_t memCount = stackLen > 0 ? 1 : 0;
    const md::MemoryDescriptor memDesc{stackStart, stackLoc};
    if (!writeAll(fd, &memCount, 4) || (memCount && !writeAll(fd, &memDesc, sizeof(memDesc))))
        return false;
    dir[3] = {md::MemoryListStream, {4 + memCount * static_cast<uint32_t>(sizeof(memDesc)),
                                     static_cast<uint32_t>(memPos)}};

    // Module names first, then the module list that points at them.
    static uint32_t nameRva[kMaxModules];
    // Static because the handler's stack is small, and the busy flag lets one thread in here at a
    // time.
    static uint16_t nameBuf[kPathMax];
    for (size_t i = 0; i < moduleCount; ++i) {
        if (!align8(fd))
            return false;
        nameRva[i] = static_cast<uint32_t>(position(fd));
        const uint32_t units = toUtf16(g_modules[i].name, g_modules[i].nameLen, nameBuf, kPathMax);
        if (!writeString(fd, nameBuf, units))
            return false;
    }
    if (!align8(fd))
        return false;
    const off_t modPos = position(fd);
    const uint32_t modCount = static_cast<uint32_t>(moduleCount);
    if (!writeAll(fd, &modCount, 4))
        return false;
    for (size_t i = 0; i < moduleCount; ++i) {
        md::Module m = {};
        m.baseOfImage = g_modules[i].base;
        m.sizeOfImage = static_cast<uint32_t>(g_modules[i].end - g_modules[i].base);
        m.moduleNameRva = nameRva[i];
        if (!writeAll(fd, &m, sizeof(m)))
            return false;
    }
    dir[4] = {md::ModuleListStream, {4 + modCount * static_cast<uint32_t>(sizeof(md::Module)),
                                     static_cast<uint32_t>(modPos)}};

    // The raw maps text, which minidump readers use to symbolise Linux dumps.
    const off_t mapsPos = position(fd);
    if (!writeAll(fd, g_maps, mapsLen))
        return false;
    dir[5] = {md::LinuxMapsStream, {static_cast<uint32_t>(mapsLen), static_cast<uint32_t>(mapsPos)}};

    // Now the front: header, directory and the system information's string place.
    md::Header header = {};
    header.signature = md::kSignature;
    header.version = md::kVersion;
    header.numberOfStreams = kStreams;
    header.streamDirectoryRva = sizeof(md::Header);
    header.timeDateStamp = static_cast<uint32_t>(time(nullptr));
    // The front is written last, so a dump that broke off earlier has zeros where the signature
    // belongs and is not taken for a complete one.
    if (lseek(fd, 0, SEEK_SET) != 0)
        return false;
    if (!writeAll(fd, &header, sizeof(header)) || !writeAll(fd, dir, sizeof(dir)))
        return false;
    if (lseek(fd, sysPos, SEEK_SET) != sysPos)
        return false;
    return writeAll(fd, &sys, sizeof(sys));
}

// Sends the line to standard error and, if a path is set, to the log file. Without O_CREAT that
// file must already exist; failures are ignored, so logging cannot stop the handler.
void logLine(const char *line)
{
    const size_t len = cstrLen(line);
    writeAll(STDERR_FILENO, line, len);
    if (g_logFile[0]) {
        const int fd = open(g_logFile, O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd >= 0) {
            writeAll(fd, line, len);
            close(fd);
        }
    }
}

void restoreDefaults()
{
    for (int s : kSignals) {
        struct sigaction sa;
        memset(&sa, 0, sizeof(sa));
        sa.sa_handler = SIG_DFL;
        sigemptyset(&sa.sa_mask);
        sigaction(s, &sa, nullptr);
    }
}

void onSignal(int sig, siginfo_t *info, void *ucv)
{
    const int savedErrno = errno;
    int expected = 0;
    if (!g_busy.compare_exchange_strong(expected, 1)) {
        // Another thread is writing its dump: give it time, then die with the default action.
        for (int i = 0; i < 500 && g_busy.load() == 1; ++i) {
            // 500 rounds of 10 ms make about 5 seconds at most; the wait ends early when the flag
            // becomes 2.
            struct timespec ts = {0, 10 * 1000 * 1000};
            nanosleep(&ts, nullptr);
        }
        restoreDefaults();
        // The signal is blocked while this handler runs, so the resent one arrives on return and
        // meets the default action.
        syscall(SYS_tgkill, getpid(), syscall(SYS_gettid), sig);
        errno = savedErrno;
        return;
    }

    char id[37];
    makeDumpId(id);
    // Static to save space on the signal stack; the folder's 4095 characters at most, a slash, the
    // 36-character id and the ending fit.
    static char path[kPathMax + 64];
    size_t pos = 0;
    path[0] = '\0';
    const bool pathOk = append(path, sizeof(path), pos, g_dumpDir) && append(path, sizeof(path), pos, "/")
        && append(path, sizeof(path), pos, id) && append(path, sizeof(path), pos, ".dmp");

    bool written = false;
    if (pathOk) {
        // O_EXCL refuses an existing file, and mode 0600 keeps the memory contents readable by the
        // owner alone.
        const int fd = open(path, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            written = writeDump(fd, sig, info, static_cast<const ucontext_t *>(ucv));
            // EINVAL means the file does not support syncing, as with some special files, and does
            // not make the dump a failure; other errors do.
            if (fsync(fd) != 0)
                written = written && errno == EINVAL;
            close(fd);
        }
    }

    static char line[kPathMax + 128];
    size_t lp = 0;
    line[0] = '\0';
    append(line, sizeof(line), lp, written ? "Succeed to write minidump" : "Failed to write minidump");
    append(line, sizeof(line), lp, ", dump path: ");
    append(line, sizeof(line), lp, g_dumpDir);
    append(line, sizeof(line), lp, "/");
    append(line, sizeof(line), lp, id);
    append(line, sizeof(line), lp, "\n");
    logLine(line);

    // Called after the file is closed, and also when writing failed, with the first argument
    // telling which.
    if (g_callback)
        g_callback(written, g_dumpDir, id);

    // Die the way the signal would have killed us, so parents and shells see it.
    restoreDefaults();
    // Release waiting threads only after the dump, log and callback are done, since dying earlier
    // would cut them off.
    g_busy.store(2);
    syscall(SYS_tgkill, getpid(), syscall(SYS_gettid), sig);
    errno = savedErrno;
}

void prepareSystemInfo()
{
    memset(&g_sysInfo, 0, sizeof(g_sysInfo));
#if defined(__x86_64__)
    g_sysInfo.processorArchitecture = md::kArchAmd64;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(0, &a, &b, &c, &d)) {
        g_sysInfo.vendorId[0] = b;
        g_sysInfo.vendorId[1] = d;
        g_sysInfo.vendorId[2] = c;
    }
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        g_sysInfo.versionInformation = a;
        g_sysInfo.featureInformation = d;
        // A value of 0x6c3 gives family 6, model 0xc and stepping 3, hence a revision of 0x0c03.
        const unsigned family = (a >> 8) & 0xf;
        const unsigned model = (a >> 4) & 0xf;
        const unsigned stepping = a & 0xf;
        g_sysInfo.processorLevel = static_cast<uint16_t>(family);
        g_sysInfo.processorRevision = static_cast<uint16_t>((model << 8) | stepping);
    }
    if (__get_cpuid(0x80000001, &a, &b, &c, &d))
        g_sysInfo.amdExtendedCpuFeatures = d;
#elif defined(__aarch64__)
    g_sysInfo.processorArchitecture = md::kArchArm64;
#endif
    const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    // The field has 8 bits: 255 stands for a larger or unknown count.
    g_sysInfo.numberOfProcessors = static_cast<uint8_t>(cpus > 0 && cpus < 255 ? cpus : 255);
    g_sysInfo.platformId = md::kPlatformLinux;

    struct utsname u;
    if (uname(&u) == 0) {
        const char *p = u.release;
        uint32_t parts[3] = {0, 0, 0};
        // Takes up to three numbers: "5.15.0-91" gives 5, 15 and 0, while "6.1-rc2" stops at the
        // dash and leaves the third at 0.
        for (int i = 0; i < 3 && *p; ++i) {
            while (*p >= '0' && *p <= '9')
                parts[i] = parts[i] * 10 + static_cast<uint32_t>(*p++ - '0');
            if (*p == '.')
                ++p;
            else
                break;
        }
        g_sysInfo.majorVersion = parts[0];
        g_sysInfo.minorVersion = parts[1];
        g_sysInfo.buildNumber = parts[2];
        char text[sizeof(u.sysname) + sizeof(u.release) + sizeof(u.version) + sizeof(u.machine) + 8];
        size_t pos = 0;
        text[0] = '\0';
        append(text, sizeof(text), pos, u.sysname);
        append(text, sizeof(text), pos, " ");
        append(text, sizeof(text), pos, u.release);
        append(text, sizeof(text), pos, " ");
        append(text, sizeof(text), pos, u.version);
        append(text, sizeof(text), pos, " ");
        append(text, sizeof(text), pos, u.machine);
        g_csdLen = toUtf16(text, static_cast<uint32_t>(pos), g_csd, sizeof(g_csd) / sizeof(g_csd[0]));
    }
}

} // namespace

bool installCrashHandler(const char *dumpDir, CrashCallback callback)
{
    if (!dumpDir || !*dumpDir || cstrLen(dumpDir) >= kPathMax)
        return false;
    // Folder and callback are swapped in before the handlers can see them.
    size_t pos = 0;
    g_dumpDir[0] = '\0';
    append(g_dumpDir, sizeof(g_dumpDir), pos, dumpDir);
    g_callback = callback;
    // A repeated call changes only the folder and callback.
    if (g_installed.load())
        return true;

    prepareSystemInfo();

    // The handler runs on its own stack, so a stack overflow can still be dumped.
    static void *altStack = nullptr;
    const size_t altSize = 256 * 1024;
    // Kept for the life of the process, as a handler may run at any time; a retry after a failure
    // uses it again.
    if (!altStack) {
        altStack = malloc(altSize);
        if (!altStack)
            return false;
    }
    stack_t ss;
    memset(&ss, 0, sizeof(ss));
    ss.ss_sp = altStack;
    ss.ss_size = altSize;
    if (sigaltstack(&ss, nullptr) != 0)
        return false;

    for (int s : kSignals) {
        struct sigaction sa;
        memset(&sa, 0, sizeof(sa));
        sa.sa_sigaction = onSignal;
        sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&sa.sa_mask);
        // Holds back the other handled signals during the handler. A fault raised by the handler
        // itself then ends the process instead of starting it anew.
        for (int other : kSignals)
            sigaddset(&sa.sa_mask, other);
        if (sigaction(s, &sa, nullptr) != 0)
            return false;
    }
    g_installed.store(true);
    return true;
}

bool crashHandlerInstalled()
{
    return g_installed.load();
}

// Null or too long a path turns the log file off; standard error still gets the line.
void setCrashLogFile(const char *path)
{
    g_logFile[0] = '\0';
    if (path && cstrLen(path) < kPathMax) {
        size_t pos = 0;
        append(g_logFile, sizeof(g_logFile), pos, path);
    }
}

} // namespace vym::platform
