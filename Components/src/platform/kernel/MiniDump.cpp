/*
 * Builds a whole minidump in memory and writes it to the caller's handle once it is complete.
 * Records are appended to a growing byte buffer, and each append yields the offset (RVA) by which
 * later records point at it, so a block goes in before the record that refers to it. The header
 * and the stream directory stand first in the dump but are known last: their room is reserved at
 * the start and filled in at the end. Registers, stack and code bytes are stored once and shared
 * by the streams that need them.
 */
#include "platform/kernel/MiniDump.h"

#include <link.h>
#include <signal.h>
#include <sys/utsname.h>
#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/kernel/Error.h"
#include "platform/kernel/File.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/Sync.h"
#include "platform/text/Text.h"

namespace {

constexpr DWORD kSignature = 0x504D444D;  // "MDMP"
constexpr DWORD kVersion = 0xA793;
constexpr DWORD kThreadListStream = 3, kModuleListStream = 4, kMemoryListStream = 5, kExceptionStream = 6,
                kSystemInfoStream = 7, kMiscInfoStream = 15;
// Streams of the Linux minidump writers, which the readers know.
constexpr DWORD kLinuxProcStatusStream = 0x47670004, kLinuxMapsStream = 0x47670009;
constexpr DWORD kPlatformLinux = 0x8201;
constexpr WORD kArchitectureAmd64 = 9, kArchitectureUnknown = 0xFFFF;
constexpr DWORD kCodeViewElf = 0x4270454C;  // "BpEL" followed by the ELF build id
// Bounds the copy when the mapping runs far above the stack pointer: at most 4 MiB of stack go
// into the dump.
constexpr size_t kMaxStack = 4 * 1024 * 1024;

#pragma pack(push, 4)
// A block's byte count and its offset from the start of the dump, not an address in the process.
struct Location {
    DWORD DataSize;
    DWORD Rva;
};
// The range's address in the process, paired with the place of its copy in the dump. A DataSize of
// 0 means that nothing could be read there.
struct MemoryDescriptor {
    ULONGLONG StartOfMemoryRange;
    Location Memory;
};
struct Header {
    DWORD Signature, Version, NumberOfStreams, StreamDirectoryRva, CheckSum, TimeDateStamp;
    ULONGLONG Flags;
};
struct Directory {
    DWORD StreamType;
    Location Where;
};
struct Thread {
    DWORD ThreadId, SuspendCount, PriorityClass, Priority;
    ULONGLONG Teb;
    MemoryDescriptor Stack;
    Location ThreadContext;
};
struct FixedFileInfo {
    DWORD dwSignature, dwStrucVersion, dwFileVersionMS, dwFileVersionLS, dwProductVersionMS,
        dwProductVersionLS, dwFileFlagsMask, dwFileFlags, dwFileOS, dwFileType, dwFileSubtype, dwFileDateMS,
        dwFileDateLS;
};
struct Module {
    ULONGLONG BaseOfImage;
    DWORD SizeOfImage, CheckSum, TimeDateStamp, ModuleNameRva;
    FixedFileInfo VersionInfo;
    Location CvRecord, MiscRecord;
    ULONGLONG Reserved0, Reserved1;
};
struct Exception {
    DWORD ExceptionCode, ExceptionFlags;
    ULONGLONG ExceptionRecord, ExceptionAddress;
    DWORD NumberParameters, Unused;
    ULONGLONG ExceptionInformation[15];
};
struct ExceptionStream {
    DWORD ThreadId, Alignment;
    Exception ExceptionRecord;
    Location ThreadContext;
};
struct SystemInfo {
    WORD ProcessorArchitecture, ProcessorLevel, ProcessorRevision;
    BYTE NumberOfProcessors, ProductType;
    DWORD MajorVersion, MinorVersion, BuildNumber, PlatformId, CSDVersionRva;
    WORD SuiteMask, Reserved2;
    DWORD VendorId[3], VersionInformation, FeatureInformation, AMDExtendedCpuFeatures;
};
struct MiscInfo {
    DWORD SizeOfInfo, Flags1, ProcessId, ProcessCreateTime, ProcessUserTime, ProcessKernelTime;
};
#pragma pack(pop)
// Readers take these records at fixed offsets, so a changed field or packing must not pass
// unnoticed. With natural alignment Module, for one, would be padded from 108 to 112 bytes.
static_assert(sizeof(Thread) == 48 && sizeof(Module) == 108 && sizeof(ExceptionStream) == 168 &&
              sizeof(SystemInfo) == 56 && sizeof(Header) == 32);

// Holds the dump as one byte vector. Places in it are kept as offsets and not as pointers, because
// the vector may move its storage whenever it grows. Offsets are 32 bits wide, so the whole must
// stay below 4 GiB.
class Writer {
public:
    DWORD Size() const { return static_cast<DWORD>(m_bytes.size()); }
    // Pads with zeros to a multiple of 8 and only then takes the offset, so the result is where
    // the data really begins: with 13 bytes present the block starts at 16. The data must not lie
    // in this writer's own buffer, which the insertion may move.
    DWORD Append(const void* data, size_t size) {
        Align();
        const DWORD rva = Size();
        const auto* p = static_cast<const BYTE*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
        return rva;
    }
    // Right after what is there, for the items of a list that follow its count.
    void AppendRaw(const void* data, size_t size) {
        const auto* p = static_cast<const BYTE*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
    }
    // Copies the struct as it lies in memory, so T must be trivially copyable and laid out exactly
    // as the format wants it.
    template <typename T>
    Location AppendRecord(const T& record) {
        return {sizeof(T), Append(&record, sizeof(T))};
    }
    // A MINIDUMP_STRING: byte length, then UTF-16 with a terminating zero.
    DWORD AppendString(const std::string& utf8) {
        const std::u16string text = platform::text::Utf8ToUtf16(utf8);
        // Counts bytes, not characters, and leaves out the terminator: "ab" is stored as the
        // length 4, four bytes of text and two zero bytes.
        const DWORD length = static_cast<DWORD>(text.size() * 2);
        const DWORD rva = Append(&length, 4);
        m_bytes.insert(m_bytes.end(), reinterpret_cast<const BYTE*>(text.data()),
                       reinterpret_cast<const BYTE*>(text.data()) + length);
        m_bytes.insert(m_bytes.end(), {0, 0});
        return rva;
    }
    // Overwrites bytes that are already there and never grows the buffer: rva + sizeof(T) must not
    // pass its end.
    template <typename T>
    void Patch(DWORD rva, const T& record) {
        std::memcpy(m_bytes.data() + rva, &record, sizeof(T));
    }
    // Adds zero bytes without aligning. Called before any append, it puts the reserved room at
    // offset 0, where the header belongs.
    void Reserve(size_t size) { m_bytes.resize(m_bytes.size() + size); }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    void Align() {
        while (m_bytes.size() % 8) m_bytes.push_back(0);
    }
    std::vector<BYTE> m_bytes;
};

// Reads until the end instead of asking for the size first, since files under /proc report a size
// of 0. A file that cannot be opened gives an empty string.
std::string ReadTextFile(const char* path) {
    std::string text;
    FILE* f = std::fopen(path, "rb");
    if (!f) return text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}

// The end of the mapping that holds `address`, from the process's map; 0 when none does.
ULONGLONG MappingEnd(const std::string& maps, ULONGLONG address) {
    size_t pos = 0;
    while (pos < maps.size()) {
        unsigned long long start = 0, end = 0;
        // Each line of the map begins with "start-end" in hexadecimal, and the end is exclusive: a
        // line "1000-3000" holds 0x2fff but not 0x3000.
        if (std::sscanf(maps.c_str() + pos, "%llx-%llx", &start, &end) == 2 && address >= start &&
            address < end)
            return end;
        pos = maps.find('\n', pos);
        if (pos == std::string::npos) break;
        ++pos;
    }
    return 0;
}

// Copies readable memory into the dump; the descriptor covers what could be read.
MemoryDescriptor AppendMemory(Writer& writer, ULONGLONG start, size_t size) {
    std::vector<BYTE> copy(size);
    size_t read = 0;
    ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<const void*>(start), copy.data(), size, &read);
    // An unreadable range keeps its address but adds no bytes, so callers can tell it by its zero
    // DataSize.
    if (read == 0) return {start, {0, 0}};
    return {start, {static_cast<DWORD>(read), writer.Append(copy.data(), read)}};
}

struct ModuleInfo {
    std::string path;
    ULONGLONG base = 0;
    ULONGLONG size = 0;
    std::vector<BYTE> buildId;
};

// Called by dl_iterate_phdr for each loaded object; returning 0 goes on to the next one, so a
// skipped object does not end the walk. The module's extent runs from the lowest to the highest
// address of its PT_LOAD segments, and the first GNU build id found in its PT_NOTE segments is
// kept.
int CollectModule(dl_phdr_info* info, size_t, void* data) {
    auto& modules = *static_cast<std::vector<ModuleInfo>*>(data);
    ModuleInfo module;
    ULONGLONG low = ~0ULL, high = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type == PT_LOAD) {
            low = std::min<ULONGLONG>(low, ph.p_vaddr);
            high = std::max<ULONGLONG>(high, ph.p_vaddr + ph.p_memsz);
        } else if (ph.p_type == PT_NOTE && module.buildId.empty()) {
            const auto* p = reinterpret_cast<const BYTE*>(info->dlpi_addr + ph.p_vaddr);
            const BYTE* end = p + ph.p_memsz;
            // A note is a header, a name and a descriptor, the last two each padded to 4 bytes.
            // With the 4-byte name "GNU" (its zero included) and a 20-byte id, the descriptor
            // starts 16 bytes into the note and the next note 36 bytes in. A note that would run
            // past the segment ends the search.
            while (p + sizeof(ElfW(Nhdr)) <= end) {
                const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(p);
                const BYTE* name = p + sizeof(ElfW(Nhdr));
                const BYTE* desc = name + ((note->n_namesz + 3) & ~3u);
                if (desc + note->n_descsz > end) break;
                if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 &&
                    std::memcmp(name, "GNU", 4) == 0) {
                    module.buildId.assign(desc, desc + note->n_descsz);
                    break;
                }
                p = desc + ((note->n_descsz + 3) & ~3u);
            }
        }
    }
    // No loadable segment was seen, so low still holds its starting value and no extent can be
    // computed.
    if (high == 0) return 0;
    // Segment addresses are relative to the load address; adding it gives the place in this
    // process.
    module.base = info->dlpi_addr + low;
    module.size = high - low;
    module.path = info->dlpi_name ? info->dlpi_name : "";
    // The loader reports the program first and with an empty name, so only the first entry gets
    // the executable's path. Later objects without a name are left out.
    if (modules.empty() && module.path.empty()) module.path = platform::ModulePath(nullptr);
    if (module.path.empty()) return 0;
    modules.push_back(std::move(module));
    return 0;
}

// Works in two passes: names and build ids are appended first while the records are filled in
// memory, then the count and the records follow in one run. Appending a name between two records
// would break up the list, which readers step through by record size. Two modules give a stream of
// 4 + 2 * 108 = 220 bytes.
Location WriteModules(Writer& writer) {
    std::vector<ModuleInfo> modules;
    dl_iterate_phdr(&CollectModule, &modules);
    std::vector<Module> records(modules.size());
    for (size_t i = 0; i < modules.size(); ++i) {
        Module& m = records[i];
        std::memset(&m, 0, sizeof m);
        m.BaseOfImage = modules[i].base;
        m.SizeOfImage = static_cast<DWORD>(modules[i].size);
        m.ModuleNameRva = writer.AppendString(modules[i].path);
        m.VersionInfo.dwSignature = 0xFEEF04BD;
        m.VersionInfo.dwStrucVersion = 0x00010000;
        if (const auto version = platform::ReadVersionRecord(platform::text::Utf8ToCp1251(modules[i].path))) {
            const auto& v = *version;
            m.VersionInfo.dwFileVersionMS = m.VersionInfo.dwProductVersionMS = (DWORD(v[0]) << 16) | v[1];
            m.VersionInfo.dwFileVersionLS = m.VersionInfo.dwProductVersionLS = (DWORD(v[2]) << 16) | v[3];
        }
        // The signature and the id are joined in one buffer so that they lie side by side in the
        // dump. A module without a build id keeps a zero CvRecord.
        if (!modules[i].buildId.empty()) {
            std::vector<BYTE> cv(4);
            std::memcpy(cv.data(), &kCodeViewElf, 4);
            cv.insert(cv.end(), modules[i].buildId.begin(), modules[i].buildId.end());
            m.CvRecord = {static_cast<DWORD>(cv.size()), writer.Append(cv.data(), cv.size())};
        }
    }
    const DWORD count = static_cast<DWORD>(records.size());
    const DWORD rva = writer.Append(&count, 4);
    for (const Module& m : records) writer.AppendRaw(&m, sizeof m);
    return {static_cast<DWORD>(4 + records.size() * sizeof(Module)), rva};
}

// Linux dumps carry the signal: its number as the code, the signal's own code as the flags and
// the faulting data address (the instruction's for faults without one), as the readers expect.
void ToSignal(const EXCEPTION_RECORD& record, Exception& out) {
    struct Mapping {
        DWORD code;
        DWORD signal;
        DWORD signalCode;
    };
    static const Mapping kMappings[] = {
        {EXCEPTION_ACCESS_VIOLATION, SIGSEGV, SEGV_MAPERR},
        {EXCEPTION_STACK_OVERFLOW, SIGSEGV, SEGV_MAPERR},
        {EXCEPTION_IN_PAGE_ERROR, SIGBUS, BUS_ADRERR},
        {EXCEPTION_DATATYPE_MISALIGNMENT, SIGBUS, BUS_ADRALN},
        {EXCEPTION_ILLEGAL_INSTRUCTION, SIGILL, ILL_ILLOPC},
        {EXCEPTION_PRIV_INSTRUCTION, SIGILL, ILL_PRVOPC},
        {EXCEPTION_INT_DIVIDE_BY_ZERO, SIGFPE, FPE_INTDIV},
        {EXCEPTION_INT_OVERFLOW, SIGFPE, FPE_INTOVF},
        {EXCEPTION_FLT_DIVIDE_BY_ZERO, SIGFPE, FPE_FLTDIV},
        {EXCEPTION_FLT_OVERFLOW, SIGFPE, FPE_FLTOVF},
        {EXCEPTION_FLT_UNDERFLOW, SIGFPE, FPE_FLTUND},
        {EXCEPTION_FLT_INEXACT_RESULT, SIGFPE, FPE_FLTRES},
        {EXCEPTION_FLT_INVALID_OPERATION, SIGFPE, FPE_FLTINV},
        {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, SIGFPE, FPE_FLTSUB},
    };
    // Codes that the table does not list are reported as SIGSEGV with the flags 0.
    out.ExceptionCode = SIGSEGV;
    out.ExceptionFlags = 0;
    for (const Mapping& m : kMappings)
        if (m.code == record.ExceptionCode) out.ExceptionCode = m.signal, out.ExceptionFlags = m.signalCode;
    out.ExceptionAddress = reinterpret_cast<ULONGLONG>(record.ExceptionAddress);
    // For memory faults element 0 tells the kind of access and element 1 the data address, so the
    // address is taken only when at least two parameters are given.
    if (out.ExceptionCode == SIGSEGV || out.ExceptionCode == SIGBUS) {
        if (record.NumberParameters >= 2) out.ExceptionAddress = record.ExceptionInformation[1];
    }
}

Location WriteSystemInfo(Writer& writer) {
    SystemInfo info{};
    struct utsname names {};
    uname(&names);
    unsigned major = 0, minor = 0, build = 0;
    // Reads the leading numbers and stops at the first thing that does not fit: "6.8.0-45-generic"
    // gives 6, 8 and 0. Parts that are missing stay 0.
    std::sscanf(names.release, "%u.%u.%u", &major, &minor, &build);
    info.ProcessorArchitecture = kArchitectureUnknown;
#if defined(__x86_64__)
    info.ProcessorArchitecture = kArchitectureAmd64;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(0, &a, &b, &c, &d)) {
        // The vendor's name is spread over EBX, EDX and ECX in that order, so c and d change
        // places here.
        info.VendorId[0] = b, info.VendorId[1] = d, info.VendorId[2] = c;
    }
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        info.VersionInformation = a;
        info.FeatureInformation = d;
        // The extended family counts only when the base family is 0xF, the extended model only for
        // families 6 and 0xF. The signature 0x000906EA gives family 6, model 0x9E and stepping
        // 0xA, hence level 6 and revision 0x9E0A.
        const unsigned family = (a >> 8) & 0xF, model = (a >> 4) & 0xF, stepping = a & 0xF;
        info.ProcessorLevel = static_cast<WORD>(family == 0xF ? family + ((a >> 20) & 0xFF) : family);
        const unsigned fullModel =
            (family == 0x6 || family == 0xF) ? model + (((a >> 16) & 0xF) << 4) : model;
        info.ProcessorRevision = static_cast<WORD>((fullModel << 8) | stepping);
    }
    if (__get_cpuid(0x80000001, &a, &b, &c, &d)) info.AMDExtendedCpuFeatures = d;
#endif
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    // The field is one byte, so large counts stop at 255; a failed sysconf returns -1 and is
    // stored as 1.
    info.NumberOfProcessors = static_cast<BYTE>(processors > 255 ? 255 : processors < 1 ? 1 : processors);
    info.ProductType = 1;
    info.MajorVersion = major;
    info.MinorVersion = minor;
    info.BuildNumber = build;
    info.PlatformId = kPlatformLinux;
    // The string has to be in the buffer before the record is appended, because the record carries
    // its offset.
    info.CSDVersionRva = writer.AppendString(std::string(names.sysname) + " " + names.release + " " +
                                             names.version + " " + names.machine);
    return writer.AppendRecord(info);
}

}  // namespace

BOOL MiniDumpWriteDump(HANDLE process, DWORD processId, HANDLE file, MINIDUMP_TYPE,
                       const MINIDUMP_EXCEPTION_INFORMATION* exception, const void* userStreams,
                       const void* callback) {
    // The stack, the maps and the module list are all read from the calling process, so a dump of
    // another one cannot be made here. Nothing has been written to the file when this or the next
    // check fails.
    if (process != GetCurrentProcess() || processId != GetCurrentProcessId() || userStreams || callback) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (exception && (!exception->ExceptionPointers || !exception->ExceptionPointers->ContextRecord ||
                      !exception->ExceptionPointers->ExceptionRecord || exception->ClientPointers)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A copy, so the rest works alike on the faulting context and on one captured here.
    CONTEXT context;
    if (exception)
        context = *exception->ExceptionPointers->ContextRecord;
    else
        RtlCaptureContext(&context);
    const DWORD threadId = exception ? exception->ThreadId : GetCurrentThreadId();

    // The most streams one dump can have, and the number of directory entries reserved: 32 + 8 *
    // 12 = 128 bytes before the first record. A stream added below must raise it, or the directory
    // would overwrite that record. Without an exception seven streams are written and the last
    // entry stays zero, outside the header's count.
    constexpr DWORD kStreams = 8;
    Writer writer;
    writer.Reserve(sizeof(Header) + kStreams * sizeof(Directory));
    std::vector<Directory> directory;

    // Read once, so that the end of the stack and the maps stream come from the same snapshot.
    const std::string maps = ReadTextFile("/proc/self/maps");
    const Location contextLocation = writer.AppendRecord(context);

    // The stack from below the red zone up to the top of its mapping.
    const ULONGLONG sp = (context.Rsp - 128) & ~ULONGLONG{15};
    // The lookup uses the stack pointer itself, as the bytes below it may lie in another mapping.
    // If Rsp ends in 0x1008, the copy starts at 0xF80: 128 less is 0xF88, rounded down to 16. If
    // no mapping holds Rsp, the size becomes 0 and the thread is written without stack bytes.
    ULONGLONG top = MappingEnd(maps, context.Rsp);
    if (top == 0 || top - sp > kMaxStack) top = sp + (top == 0 ? 0 : kMaxStack);
    const MemoryDescriptor stack = AppendMemory(writer, sp, static_cast<size_t>(top - sp));
    // The code around the faulting instruction.
    const MemoryDescriptor code = AppendMemory(writer, context.Rip - 128, 256);

    const Thread thread{threadId, 0, 0, 0, 0, stack, contextLocation};
    const DWORD one = 1;
    DWORD rva = writer.Append(&one, 4);
    // Raw, since the thread must follow its count directly; an aligned append would put 4 bytes of
    // padding between them.
    writer.AppendRaw(&thread, sizeof thread);
    directory.push_back({kThreadListStream, {4 + sizeof(Thread), rva}});

    directory.push_back({kModuleListStream, WriteModules(writer)});

    // Lists the copies made above without storing them again; a range of which nothing was read is
    // left out.
    std::vector<MemoryDescriptor> ranges;
    for (const MemoryDescriptor& m : {stack, code})
        if (m.Memory.DataSize) ranges.push_back(m);
    const DWORD rangeCount = static_cast<DWORD>(ranges.size());
    rva = writer.Append(&rangeCount, 4);
    for (const MemoryDescriptor& m : ranges) writer.AppendRaw(&m, sizeof m);
    directory.push_back(
        {kMemoryListStream, {static_cast<DWORD>(4 + ranges.size() * sizeof(MemoryDescriptor)), rva}});

    if (exception) {
        const EXCEPTION_RECORD& record = *exception->ExceptionPointers->ExceptionRecord;
        ExceptionStream stream{};
        stream.ThreadId = threadId;
        ToSignal(record, stream.ExceptionRecord);
        // The record has room for 15 parameters, so the count is capped before it bounds the copy.
        stream.ExceptionRecord.NumberParameters = std::min<DWORD>(record.NumberParameters, 15);
        for (DWORD i = 0; i < stream.ExceptionRecord.NumberParameters; ++i)
            stream.ExceptionRecord.ExceptionInformation[i] = record.ExceptionInformation[i];
        // Points at the same registers as the thread record, so a reader shows the same state for
        // both.
        stream.ThreadContext = contextLocation;
        directory.push_back({kExceptionStream, writer.AppendRecord(stream)});
    }

    directory.push_back({kSystemInfoStream, WriteSystemInfo(writer)});
    const MiscInfo misc{sizeof(MiscInfo), 1, GetCurrentProcessId(), 0, 0, 0};
    directory.push_back({kMiscInfoStream, writer.AppendRecord(misc)});
    const std::string status = ReadTextFile("/proc/self/status");
    directory.push_back({kLinuxProcStatusStream,
                         {static_cast<DWORD>(status.size()), writer.Append(status.data(), status.size())}});
    directory.push_back(
        {kLinuxMapsStream, {static_cast<DWORD>(maps.size()), writer.Append(maps.data(), maps.size())}});

    // Made only now because the number of streams is final here. The directory follows the header
    // directly, hence sizeof(Header) as its offset.
    const Header header{kSignature,     kVersion, static_cast<DWORD>(directory.size()),
                        sizeof(Header), 0,        static_cast<DWORD>(std::time(nullptr)),
                        MiniDumpNormal};
    writer.Patch(0, header);
    for (size_t i = 0; i < directory.size(); ++i)
        writer.Patch(static_cast<DWORD>(sizeof(Header) + i * sizeof(Directory)), directory[i]);

    // Offsets count from the first byte written, so the handle should stand at the start of an
    // empty file. The handle stays open and belongs to the caller.
    const std::vector<BYTE>& bytes = writer.Bytes();
    size_t offset = 0;
    while (offset < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - offset, 1 << 20));
        // A short write is continued from where it stopped. Success with 0 bytes counts as
        // failure, or the loop would never end; the file may then hold part of a dump.
        if (!WriteFile(file, bytes.data() + offset, chunk, &written, nullptr) || written == 0) return FALSE;
        offset += written;
    }
    return TRUE;
}
