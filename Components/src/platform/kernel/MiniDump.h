#pragma once
// MiniDumpWriteDump of our own: writes the standard minidump format (header, stream directory,
// system information, thread list with the thread's registers and stack, module list, memory list,
// exception stream, process information and the Linux maps and status streams) for the calling
// thread of the current process, so that standard minidump readers open it.

#include "platform/kernel/Seh.h"
#include "platform/kernel/Types.h"

enum MINIDUMP_TYPE : DWORD {
    MiniDumpNormal = 0x00000000,
    MiniDumpWithDataSegs = 0x00000001,
    MiniDumpWithFullMemory = 0x00000002,
};

struct MINIDUMP_EXCEPTION_INFORMATION {
    DWORD ThreadId;
    EXCEPTION_POINTERS* ExceptionPointers;
    BOOL ClientPointers;
};

// Only the current process is supported; every dump type is written as MiniDumpNormal. User streams
// and callbacks are not supported and must be null. The thread is the faulting one given in
// `exception`, whose context is used, or the calling thread with its registers at the call.
BOOL MiniDumpWriteDump(HANDLE process, DWORD processId, HANDLE file, MINIDUMP_TYPE dumpType,
                       const MINIDUMP_EXCEPTION_INFORMATION* exception, const void* userStreams,
                       const void* callback);
