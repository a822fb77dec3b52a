// A stand-in for the updater library with its four exports. Built a second time without
// QvAU_CheckUpdate (STUB_WITHOUT_CHECK_UPDATE), the library the binding must refuse. What the terminal
// passed is kept for the test, which reads it through StubUpdater_* of the same library.
#include <string>
#include <vector>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct SCall {
    int calls = 0;
    int count = -1;
    std::vector<int> kinds;
    std::vector<std::string> versions;
    std::vector<std::string> folders;
    int language = -1;
    int closeResult = 0;
    int initResult = 1;
    int settingsCalls = 0;
    int checkCalls = 0;
    int releaseCalls = 0;
    bool callClose = false;
} g_call;

}  // namespace

STUB_EXPORT int QvAU_Init(int (*close)(), int count, const int* kinds, const char* const* versions,
                          const char* const* folders, int language) {
    ++g_call.calls;
    g_call.count = count;
    g_call.kinds.assign(kinds, kinds + count);
    g_call.versions.assign(versions, versions + count);
    g_call.folders.assign(folders, folders + count);
    g_call.language = language;
    if (g_call.callClose) g_call.closeResult = close();
    return g_call.initResult;
}

STUB_EXPORT int QvAU_ShowSettings() { return ++g_call.settingsCalls + 100; }

#ifndef STUB_WITHOUT_CHECK_UPDATE
STUB_EXPORT int QvAU_CheckUpdate() { return ++g_call.checkCalls + 200; }
#endif

STUB_EXPORT int QvAU_Release() {
    ++g_call.releaseCalls;
    return 1;
}

// ---- for the test ----

STUB_EXPORT void StubUpdater_Configure(int initResult, bool callClose) {
    g_call = SCall{};
    g_call.initResult = initResult;
    g_call.callClose = callClose;
}

STUB_EXPORT int StubUpdater_Calls() { return g_call.calls; }
STUB_EXPORT int StubUpdater_Count() { return g_call.count; }
STUB_EXPORT int StubUpdater_Kind(int i) { return g_call.kinds.at(static_cast<size_t>(i)); }
STUB_EXPORT const char* StubUpdater_Version(int i) {
    return g_call.versions.at(static_cast<size_t>(i)).c_str();
}
STUB_EXPORT const char* StubUpdater_Folder(int i) {
    return g_call.folders.at(static_cast<size_t>(i)).c_str();
}
STUB_EXPORT int StubUpdater_Language() { return g_call.language; }
STUB_EXPORT int StubUpdater_CloseResult() { return g_call.closeResult; }
STUB_EXPORT int StubUpdater_ReleaseCalls() { return g_call.releaseCalls; }
