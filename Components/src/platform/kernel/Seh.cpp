/*
 * Turns SIGSEGV, SIGBUS, SIGFPE and SIGILL into C++ exceptions thrown out of the signal handler.
 * The handlers are process-wide and go in with the first non-null translator, while the translator
 * and the alternate signal stack belong to a thread. On a fault OnSignal builds the context and
 * record, calls the thread's translator and, if that returns, throws StructuredException. Threads
 * with neither a translator nor a held stack, and signals sent by hand, are passed to the handler
 * that was there before.
 */
#include "platform/kernel/Seh.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/kernel/Error.h"

namespace {

// g_previous is indexed in step with this list, and the loops count to 4: change all of them
// together.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// The translator and the start of the throw run on this stack too, not just the handler.
constexpr size_t kSignalStackSize = 512 * 1024;

thread_local _se_translator_function t_translator = nullptr;

// The thread's alternate stack: how many holders want it, our mapping (null when there is none),
// and the setting to put back when the last holder leaves.
struct SignalStack {
    int holders = 0;
    void* memory = nullptr;
    stack_t previous{};
};
thread_local SignalStack t_stack;

std::mutex g_installLock;
bool g_installed = false;
struct sigaction g_previous[4];

int IndexOf(int signal) {
    for (int i = 0; i < 4; ++i)
        if (kSignals[i] == signal) return i;
    return 0;
}

// Fields not filled below stay zero, and on processors other than x86-64 that is the whole
// context.
void FillContext(const ucontext_t* uc, CONTEXT* context) {
    std::memset(context, 0, sizeof *context);
#if defined(__x86_64__)
    const greg_t* r = uc->uc_mcontext.gregs;
    context->ContextFlags = CONTEXT_FULL | CONTEXT_SEGMENTS;
    context->Rax = static_cast<ULONGLONG>(r[REG_RAX]);
    context->Rbx = static_cast<ULONGLONG>(r[REG_RBX]);
    context->Rcx = static_cast<ULONGLONG>(r[REG_RCX]);
    context->Rdx = static_cast<ULONGLONG>(r[REG_RDX]);
    context->Rsi = static_cast<ULONGLONG>(r[REG_RSI]);
    context->Rdi = static_cast<ULONGLONG>(r[REG_RDI]);
    context->Rbp = static_cast<ULONGLONG>(r[REG_RBP]);
    context->Rsp = static_cast<ULONGLONG>(r[REG_RSP]);
    context->R8 = static_cast<ULONGLONG>(r[REG_R8]);
    context->R9 = static_cast<ULONGLONG>(r[REG_R9]);
    context->R10 = static_cast<ULONGLONG>(r[REG_R10]);
    context->R11 = static_cast<ULONGLONG>(r[REG_R11]);
    context->R12 = static_cast<ULONGLONG>(r[REG_R12]);
    context->R13 = static_cast<ULONGLONG>(r[REG_R13]);
    context->R14 = static_cast<ULONGLONG>(r[REG_R14]);
    context->R15 = static_cast<ULONGLONG>(r[REG_R15]);
    context->Rip = static_cast<ULONGLONG>(r[REG_RIP]);
    context->EFlags = static_cast<DWORD>(r[REG_EFL]);
    // CSGSFS: cs, gs, fs and a padding word, 16 bits each.
    const auto segments = static_cast<ULONGLONG>(r[REG_CSGSFS]);
    context->SegCs = static_cast<WORD>(segments);
    context->SegGs = static_cast<WORD>(segments >> 16);
    context->SegFs = static_cast<WORD>(segments >> 32);
    if (uc->uc_mcontext.fpregs) {
        std::memcpy(context->FltSave, uc->uc_mcontext.fpregs, sizeof context->FltSave);
        context->MxCsr = uc->uc_mcontext.fpregs->mxcsr;
    }
#else
    (void)uc;
#endif
}

void FillRecord(int signal, const siginfo_t* info, const CONTEXT& context, EXCEPTION_RECORD* record) {
    std::memset(record, 0, sizeof *record);
    record->ExceptionAddress = reinterpret_cast<void*>(context.Rip);
    const auto address = reinterpret_cast<ULONG_PTR>(info->si_addr);
    switch (signal) {
        case SIGSEGV: {
            // A fault just below the stack pointer is the stack running into its guard page.
            const ULONG_PTR sp = context.Rsp;
            // Counts as overflow from 65536 bytes below the stack pointer to 4095 above it: with
            // sp at 0x100000, addresses 0xF0000 to 0x100FFF. Such a record carries no parameters.
            if (address + 65536 >= sp && address < sp + 4096) {
                record->ExceptionCode = EXCEPTION_STACK_OVERFLOW;
                break;
            }
            record->ExceptionCode = EXCEPTION_ACCESS_VIOLATION;
            record->NumberParameters = 2;
            // Element 1 is the address; element 0, the kind of access, is filled in by OnSignal.
            record->ExceptionInformation[1] = address;
            break;
        }
        case SIGBUS:
            record->ExceptionCode =
                info->si_code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
            record->NumberParameters = 2;
            record->ExceptionInformation[1] = address;
            break;
        case SIGILL:
            record->ExceptionCode = info->si_code == ILL_PRVOPC || info->si_code == ILL_PRVREG
                                        ? EXCEPTION_PRIV_INSTRUCTION
                                        : EXCEPTION_ILLEGAL_INSTRUCTION;
            break;
        case SIGFPE:
            switch (info->si_code) {
                case FPE_INTDIV:
                    record->ExceptionCode = EXCEPTION_INT_DIVIDE_BY_ZERO;
                    break;
                case FPE_INTOVF:
                    record->ExceptionCode = EXCEPTION_INT_OVERFLOW;
                    break;
                case FPE_FLTDIV:
                    record->ExceptionCode = EXCEPTION_FLT_DIVIDE_BY_ZERO;
                    break;
                case FPE_FLTOVF:
                    record->ExceptionCode = EXCEPTION_FLT_OVERFLOW;
                    break;
                case FPE_FLTUND:
                    record->ExceptionCode = EXCEPTION_FLT_UNDERFLOW;
                    break;
                case FPE_FLTRES:
                    record->ExceptionCode = EXCEPTION_FLT_INEXACT_RESULT;
                    break;
                case FPE_FLTSUB:
                    record->ExceptionCode = EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
                    break;
                default:
                    record->ExceptionCode = EXCEPTION_FLT_INVALID_OPERATION;
                    break;
            }
            break;
    }
}

void PassOn(int signal, siginfo_t* info, void* uc) {
    const struct sigaction& previous = g_previous[IndexOf(signal)];
    // sa_handler and sa_sigaction may share storage, so this flag decides which of them can be
    // read.
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction) previous.sa_sigaction(signal, info, uc);
        return;
    }
    if (previous.sa_handler == SIG_IGN) return;
    if (previous.sa_handler == SIG_DFL) {
        // The faulting instruction runs again and meets the default action.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigaction(signal, &fallback, nullptr);
        return;
    }
    previous.sa_handler(signal);
}

void OnSignal(int signal, siginfo_t* info, void* raw) {
    const _se_translator_function translator = t_translator;
    // Only faults of the code itself: a signal sent by kill() or raise() is not a structured exception.
    if ((!translator && t_stack.holders == 0) || info->si_code <= 0) {
        PassOn(signal, info, raw);
        return;
    }
    auto* uc = static_cast<ucontext_t*>(raw);
    CONTEXT context;
    FillContext(uc, &context);
    EXCEPTION_RECORD record;
    FillRecord(signal, info, context, &record);
#if defined(__x86_64__)
    if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION) {
        // The page-fault error code: bit 1 write, bit 4 instruction fetch.
        const auto error = static_cast<ULONG_PTR>(uc->uc_mcontext.gregs[REG_ERR]);
        // A user-mode write to an unmapped page has error code 6, giving 1; an instruction fetch
        // from a no-execute page has 0x15, giving 8; a plain read has 4, giving 0.
        record.ExceptionInformation[0] = (error & 0x10) ? 8 : (error & 0x2) ? 1 : 0;
    }
#endif
    // Both structures are locals of this handler, so the translator must copy what it wants to
    // keep.
    EXCEPTION_POINTERS pointers{&record, &context};
    // The handler is left by an exception, never by sigreturn: the signal must not stay blocked.
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    // The translator is expected to throw its own exception; the throw below covers one that
    // returns.
    if (translator) translator(record.ExceptionCode, &pointers);
    throw platform::StructuredException{record.ExceptionCode, record.ExceptionAddress};
}

void InstallHandlers() {
    std::lock_guard<std::mutex> lock(g_installLock);
    // A second installation would save OnSignal as its own predecessor, and PassOn would then call
    // it without end.
    if (g_installed) return;
    for (int i = 0; i < 4; ++i) {
        struct sigaction action {};
        action.sa_sigaction = &OnSignal;
        // SA_ONSTACK lets the handler run when the normal stack is used up, provided the thread
        // holds a signal stack. SA_NODEFER keeps the signal deliverable during the handler, since
        // a fault whose signal is blocked ends the process.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        sigaction(kSignals[i], &action, &g_previous[i]);
    }
    g_installed = true;
}

}  // namespace

_se_translator_function _set_se_translator(_se_translator_function translator) {
    // The handlers are in place before the translator is set. A null translator clears only this
    // thread's; the handlers stay installed.
    if (translator) InstallHandlers();
    const _se_translator_function previous = t_translator;
    t_translator = translator;
    return previous;
}

void RtlCaptureContext(CONTEXT* context) {
    ucontext_t uc;
    getcontext(&uc);
    FillContext(&uc, context);
}

// A marker value, not the address of an object; ReadProcessMemory compares against it.
HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }

BOOL ReadProcessMemory(HANDLE process, const void* address, void* buffer, size_t size, size_t* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    if (process != GetCurrentProcess()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (size == 0) return TRUE;
    iovec local{buffer, size};
    iovec remote{const_cast<void*>(address), size};
    // The kernel does the copying, so an unreadable address comes back as an error or a short
    // count instead of raising SIGSEGV as a memcpy would.
    const ssize_t n = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
    if (n < 0 || static_cast<size_t>(n) != size) {
        if (bytesRead && n > 0) *bytesRead = static_cast<size_t>(n);
        SetLastError(ERROR_PARTIAL_COPY);
        return FALSE;
    }
    if (bytesRead) *bytesRead = size;
    return TRUE;
}

namespace platform {

void HoldCrashSignalStack() {
    // Only the first hold on a thread sets up the stack; nested ones just count. The count stays
    // raised when the setup fails, so every hold still needs its release, made on the same thread.
    if (t_stack.holders++ > 0) return;
    void* memory =
        mmap(nullptr, kSignalStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    stack_t ours{};
    ours.ss_sp = memory;
    ours.ss_size = kSignalStackSize;
    if (sigaltstack(&ours, &t_stack.previous) != 0) {
        munmap(memory, kSignalStackSize);
        return;
    }
    t_stack.memory = memory;
}

void ReleaseCrashSignalStack() {
    // A release without a hold is ignored, and only the last of nested ones goes on.
    if (t_stack.holders == 0 || --t_stack.holders > 0) return;
    if (!t_stack.memory) return;
    stack_t previous = t_stack.previous;
    // SS_ONSTACK is a state the kernel reports, not part of the setting to restore.
    if (previous.ss_flags & SS_ONSTACK) previous.ss_flags &= ~SS_ONSTACK;
    // There was no alternate stack before ours, so the thread goes back to having none.
    if (!previous.ss_sp || (previous.ss_flags & SS_DISABLE)) {
        previous = stack_t{};
        previous.ss_flags = SS_DISABLE;
    }
    if (sigaltstack(&previous, nullptr) != 0) return;  // still running on it: keep the memory
    // Unmapped only after the kernel has stopped using it; in the other order a signal in between
    // would be delivered onto missing memory.
    munmap(t_stack.memory, kSignalStackSize);
    t_stack.memory = nullptr;
}

}  // namespace platform
