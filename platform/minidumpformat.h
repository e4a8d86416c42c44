/*
 * Lays out, byte for byte, the records a minidump is made of. Header gives the file offset and
 * length of an array of Directory entries; each entry names a stream type and, through a Location,
 * the size and offset of its data. Records such as Thread and Module lead on to stacks, contexts
 * and names by further offsets, not pointers. Packing and the size checks keep fields from being
 * moved or widened unnoticed.
 */
#pragma once

// On-disk records of the Microsoft minidump file format, as far as the crash
// handler writes them (and the tests read them back). Little endian, packed.

#include <cstdint>

namespace vym::platform::minidump {

constexpr uint32_t kSignature = 0x504d444d; // "MDMP"
constexpr uint32_t kVersion = 0xa793;

enum StreamType : uint32_t {
    ThreadListStream = 3,
    ModuleListStream = 4,
    MemoryListStream = 5,
    ExceptionStream = 6,
    SystemInfoStream = 7,
    LinuxMapsStream = 0x47670009, // raw text of /proc/self/maps, as Breakpad writes it
};

constexpr uint16_t kArchAmd64 = 9;
constexpr uint16_t kArchArm64 = 12;
constexpr uint32_t kPlatformLinux = 0x8201;
// Goes into ContextAmd64::contextFlags, where it tells a reader which register groups hold real
// values.
constexpr uint32_t kContextAmd64Full = 0x0010000f; // control, integer, segments, floating point

#pragma pack(push, 1)
struct Header {
    uint32_t signature;
    uint32_t version;
    uint32_t numberOfStreams;
    uint32_t streamDirectoryRva;
    uint32_t checkSum;
    uint32_t timeDateStamp;
    uint64_t flags;
};
static_assert(sizeof(Header) == 32);

struct Location {
    uint32_t dataSize;
    uint32_t rva;
};

struct Directory {
    uint32_t streamType;
    Location location;
};
static_assert(sizeof(Directory) == 12);

// The start is an address in the dumped process; the Location says where in the file the copy of
// those bytes lies.
struct MemoryDescriptor {
    uint64_t startOfMemoryRange;
    Location memory;
};
static_assert(sizeof(MemoryDescriptor) == 16);

struct Thread {
    uint32_t threadId;
    uint32_t suspendCount;
    uint32_t priorityClass;
    uint32_t priority;
    uint64_t teb;
    MemoryDescriptor stack;
    Location threadContext;
};
static_assert(sizeof(Thread) == 48);

struct FixedFileInfo {
    uint32_t fields[13];
};

// Packing matters here: the fields up to miscRecord take 92 bytes, so natural alignment would move
// reserved0 to 96 and grow the record to 112 bytes.
struct Module {
    uint64_t baseOfImage;
    uint32_t sizeOfImage;
    uint32_t checkSum;
    uint32_t timeDateStamp;
    uint32_t moduleNameRva;
    FixedFileInfo versionInfo;
    Location cvRecord;
    Location miscRecord;
    uint64_t reserved0;
    uint64_t reserved1;
};
static_assert(sizeof(Module) == 108);

struct Exception {
    uint32_t exceptionCode;
    uint32_t exceptionFlags;
    uint64_t exceptionRecord;
    uint64_t exceptionAddress;
    uint32_t numberParameters;
    uint32_t unusedAlignment;
    uint64_t exceptionInformation[15];
};
static_assert(sizeof(Exception) == 152);

struct ExceptionStreamRecord {
    uint32_t threadId;
    uint32_t alignment;
    Exception exceptionRecord;
    Location threadContext;
};
static_assert(sizeof(ExceptionStreamRecord) == 168);

struct SystemInfo {
    uint16_t processorArchitecture;
    uint16_t processorLevel;
    uint16_t processorRevision;
    uint8_t numberOfProcessors;
    uint8_t productType;
    uint32_t majorVersion;
    uint32_t minorVersion;
    uint32_t buildNumber;
    uint32_t platformId;
    uint32_t csdVersionRva;
    uint16_t suiteMask;
    uint16_t reserved2;
    uint32_t vendorId[3];
    uint32_t versionInformation;
    uint32_t featureInformation;
    uint32_t amdExtendedCpuFeatures;
};
static_assert(sizeof(SystemInfo) == 56);

// CONTEXT of an x86-64 thread.
struct ContextAmd64 {
    // The general registers stand in the processor's encoding order (rax, rcx, rdx, rbx), so copy
    // them by name, not as a block from a set ordered otherwise. The fields before fltSave add up
    // to 256 bytes; its 512 are the size of an FXSAVE image.
    uint64_t homes[6];
    uint32_t contextFlags;
    uint32_t mxCsr;
    uint16_t cs, ds, es, fs, gs, ss;
    uint32_t eflags;
    uint64_t dr0, dr1, dr2, dr3, dr6, dr7;
    uint64_t rax, rcx, rdx, rbx, rsp, rbp, rsi, rdi;
    uint64_t r8, r9, r10, r11, r12, r13, r14, r15;
    uint64_t rip;
    uint8_t fltSave[512];
    uint8_t vectorRegister[26 * 16];
    uint64_t vectorControl;
    uint64_t debugControl;
    uint64_t lastBranchToRip;
    uint64_t lastBranchFromRip;
    uint64_t lastExceptionToRip;
    uint64_t lastExceptionFromRip;
};
static_assert(sizeof(ContextAmd64) == 1232);
#pragma pack(pop)

} // namespace vym::platform::minidump
