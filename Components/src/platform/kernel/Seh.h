#pragma once
// Structured exceptions over the synchronous signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL): the records
// with the Windows codes and the x86-64 CONTEXT layout, and the per-thread translator that the C
// run time offers. A translator is called on the faulting thread, on its own signal stack, and may
// throw: the program is built with -fnon-call-exceptions, so the exception unwinds through the
// signal frame into the faulting code's handlers.

#include <cstddef>

#include "platform/kernel/Types.h"

constexpr DWORD EXCEPTION_ACCESS_VIOLATION = 0xC0000005;
constexpr DWORD EXCEPTION_IN_PAGE_ERROR = 0xC0000006;
constexpr DWORD EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D;
constexpr DWORD EXCEPTION_ARRAY_BOUNDS_EXCEEDED = 0xC000008C;
constexpr DWORD EXCEPTION_FLT_DENORMAL_OPERAND = 0xC000008D;
constexpr DWORD EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008E;
constexpr DWORD EXCEPTION_FLT_INEXACT_RESULT = 0xC000008F;
constexpr DWORD EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090;
constexpr DWORD EXCEPTION_FLT_OVERFLOW = 0xC0000091;
constexpr DWORD EXCEPTION_FLT_UNDERFLOW = 0xC0000093;
constexpr DWORD EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094;
constexpr DWORD EXCEPTION_INT_OVERFLOW = 0xC0000095;
constexpr DWORD EXCEPTION_PRIV_INSTRUCTION = 0xC0000096;
constexpr DWORD EXCEPTION_STACK_OVERFLOW = 0xC00000FD;
constexpr DWORD EXCEPTION_DATATYPE_MISALIGNMENT = 0x80000002;

constexpr DWORD EXCEPTION_MAXIMUM_PARAMETERS = 15;

struct EXCEPTION_RECORD {
    DWORD ExceptionCode;
    DWORD ExceptionFlags;
    EXCEPTION_RECORD* ExceptionRecord;
    void* ExceptionAddress;
    DWORD NumberParameters;
    // Access violations: [0] 0 read, 1 write, 8 execute; [1] the address.
    ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
};

struct alignas(16) M128A {
    ULONGLONG Low;
    LONGLONG High;
};

constexpr DWORD CONTEXT_AMD64 = 0x00100000;
constexpr DWORD CONTEXT_CONTROL = CONTEXT_AMD64 | 0x1;
constexpr DWORD CONTEXT_INTEGER = CONTEXT_AMD64 | 0x2;
constexpr DWORD CONTEXT_SEGMENTS = CONTEXT_AMD64 | 0x4;
constexpr DWORD CONTEXT_FLOATING_POINT = CONTEXT_AMD64 | 0x8;
constexpr DWORD CONTEXT_FULL = CONTEXT_CONTROL | CONTEXT_INTEGER | CONTEXT_FLOATING_POINT;

// The register record of an x86-64 thread in the layout that minidump readers expect (1232 bytes).
struct alignas(16) CONTEXT {
    ULONGLONG P1Home, P2Home, P3Home, P4Home, P5Home, P6Home;
    DWORD ContextFlags;
    DWORD MxCsr;
    WORD SegCs, SegDs, SegEs, SegFs, SegGs, SegSs;
    DWORD EFlags;
    ULONGLONG Dr0, Dr1, Dr2, Dr3, Dr6, Dr7;
    ULONGLONG Rax, Rcx, Rdx, Rbx, Rsp, Rbp, Rsi, Rdi;
    ULONGLONG R8, R9, R10, R11, R12, R13, R14, R15;
    ULONGLONG Rip;
    BYTE FltSave[512];  // the FXSAVE image
    M128A VectorRegister[26];
    ULONGLONG VectorControl;
    ULONGLONG DebugControl;
    ULONGLONG LastBranchToRip, LastBranchFromRip, LastExceptionToRip, LastExceptionFromRip;
};
static_assert(sizeof(CONTEXT) == 1232 && offsetof(CONTEXT, Rip) == 0xF8 &&
              offsetof(CONTEXT, FltSave) == 0x100);

struct EXCEPTION_POINTERS {
    EXCEPTION_RECORD* ExceptionRecord;
    CONTEXT* ContextRecord;
};

using _se_translator_function = void (*)(unsigned int code, EXCEPTION_POINTERS* pointers);

// Sets the calling thread's translator and returns the one it replaces. A synchronous signal on a
// thread without one is thrown as platform::StructuredException while the thread holds a crash signal
// stack (it runs inside a capture scope), and otherwise goes to whatever handled the signal before
// (the sanitizer's report, or the default action).
_se_translator_function _set_se_translator(_se_translator_function translator);

// The calling thread's registers at the call.
void RtlCaptureContext(CONTEXT* context);

HANDLE GetCurrentProcess();
// Only the current process; unreadable memory fails with ERROR_PARTIAL_COPY instead of faulting.
BOOL ReadProcessMemory(HANDLE process, const void* address, void* buffer, size_t size, size_t* bytesRead);

constexpr DWORD ERROR_PARTIAL_COPY = 299;

namespace platform {

// A structured exception that no translator turned into anything else; only catch (...) and a
// handler of this type meet it, as with asynchronous exception handling.
struct StructuredException {
    DWORD code;
    void* address;
};

// Gives the calling thread a signal stack large enough for a translator that writes files; counted
// per thread, and the thread's previous signal stack comes back when the last holder lets go.
void HoldCrashSignalStack();
void ReleaseCrashSignalStack();

}  // namespace platform
