// The stub server that the technical-analysis export starts beside the terminal. It has nothing to
// serve here: it only lives while the export runs, that is while some process holds the export's
// mutex open, and ends within a second of the last one closing it (or ending).
#include "platform/kernel/Mutex.h"
#include "platform/kernel/Sync.h"

int main() {
    constexpr const char* kMutex = "ZIR_VOROVA_STUB_SERVER_MUTEX";
    for (;;) {
        const HANDLE mutex = ::OpenMutex(SYNCHRONIZE, FALSE, kMutex);
        if (!mutex) return 0;
        ::CloseHandle(mutex);
        ::Sleep(1000);
    }
}
