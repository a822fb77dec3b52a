#pragma once
// The terminal's binding of the updater library QvUpdater: loaded from the program folder by its full
// path, its four exports resolved by name, calls forwarded to them. The main window holds one for its
// whole life: it initialises the updater once the server has named the version it needs, offers the
// update settings and a manual check, and releases the library when it goes down. A library that
// cannot be loaded or lacks an export is reported unusable, the binding stays empty and the terminal
// goes on without updates. GUI thread; the updater may call the close callback from its own thread.

#include <string>
#include <vector>

#include "platform/kernel/Types.h"

class CQvUpdaterDll {
public:
    // The updater's own answers: 0 from QvAU_Init asks the terminal to close (an installation must
    // run); every other value lets it go on.
    static constexpr int kInitCloseProgram = 0;
    static constexpr int kInitGoOn = 1;

    // The close callback the updater gets: posts WM_CLOSE to the main window; 1.
    using CloseCallback = int (*)();
    using InitFunction = int (*)(CloseCallback close, int count, const int* kinds,
                                 const char* const* versions, const char* const* folders, int language);
    using CallFunction = int (*)();

    CQvUpdaterDll() = default;
    // Forgets the library without freeing it.
    virtual ~CQvUpdaterDll();
    CQvUpdaterDll(const CQvUpdaterDll&) = delete;
    CQvUpdaterDll& operator=(const CQvUpdaterDll&) = delete;

    // The program folder's "QvUpdater.so".
    static std::string GetLibraryPath();

    // Throws Win32::CException ("Already opened") while a library is held, Win32::CWin32Exception with
    // the loader's error when it cannot be loaded.
    void OpenLibrary(const std::string& path);
    // Throws Win32::CException ("Dll not loaded") without a library, Win32::CWin32Exception for a
    // missing export.
    void* GetSymbol(const char* name);
    void CloseLibrary();
    bool IsLoaded() const { return m_library != nullptr; }

    // 1 at once when the three lists differ in length. Loads and binds the library on the first call
    // (`libraryPath`, empty for GetLibraryPath); a library that cannot be bound is reported and gives
    // 1. Otherwise QvAU_Init's answer, called with the close callback, the modules and the setting
    // "Language".
    int Init(const std::vector<int>& kinds, const std::vector<std::string>& versions,
             const std::vector<std::string>& folders, const std::string& libraryPath = {});
    // 0 without a library.
    int ShowSettings();
    int CheckUpdate();
    // Calls QvAU_Release and frees the library: 1; 0 without a library.
    int Release();

private:
    // Resolves the four exports; `resolving` names the one being looked for when one is missing.
    void Bind(std::string& resolving);
    void* Resolve(const char* name, std::string& resolving);
    void ReportUnusable(const std::string& path, const std::string& reason);

    HMODULE m_library = nullptr;
    InitFunction m_init = nullptr;
    CallFunction m_release = nullptr;
    CallFunction m_showSettings = nullptr;
    CallFunction m_checkUpdate = nullptr;
};
