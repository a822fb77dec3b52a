/*
 * Loads the updater library at run time, resolves its exports by name and forwards the terminal's
 * calls to them. Init does the loading and binding on first use, and a failure there is reported
 * and undone so that the terminal carries on. After that the library handle tells the other calls
 * whether there is anything to forward to. Release ends the cycle by calling the library's own
 * release before unloading it, after which Init can load it again.
 */
#include "terminal/app/UpdaterDll.h"

#include <cstdio>
#include <exception>

#include "platform/kernel/Error.h"
#include "platform/kernel/Module.h"
#include "platform/ui/Messages.h"
#include "terminal/app/AppServices.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/foundation/Exception.h"
#include "terminal/res/app/Resource.h"

namespace {

// Posting does not wait for the GUI thread, so the updater's thread is not held up while the
// window closes. Without a window service nothing is posted and the answer is still 1.
int CloseMainWindow() {
    if (app::IMainWindowServices* window = AppServices().window) window->PostToMainWindow(WM_CLOSE, 0, 0);
    return 1;
}

// The first pass only measures. For "%s: %s" with "a" and "bc" it gives 5; the buffer gets 6 for
// the terminating zero and is cut back to 5. The pattern may consume at most two strings.
std::string Format(const std::string& pattern, const std::string& first, const std::string& second) {
    const int length = std::snprintf(nullptr, 0, pattern.c_str(), first.c_str(), second.c_str());
    if (length <= 0) return pattern;
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern.c_str(), first.c_str(), second.c_str());
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace

// A library still held stays loaded in the process; Release has to come first if it is to be shut
// down.
CQvUpdaterDll::~CQvUpdaterDll() {
    m_library = nullptr;
    m_init = nullptr;
    m_release = m_showSettings = m_checkUpdate = nullptr;
}

std::string CQvUpdaterDll::GetLibraryPath() { return GetProgramFolder() + "QvUpdater.so"; }

void CQvUpdaterDll::OpenLibrary(const std::string& path) {
    if (m_library) throw Win32::CException("CQvUpdaterDll::OpenLibrary", "Already opened");
    m_library = ::LoadLibrary(path.c_str());
    if (!m_library) throw Win32::CWin32Exception("CQvUpdaterDll::OpenLibrary", ::GetLastError());
}

void* CQvUpdaterDll::GetSymbol(const char* name) {
    if (!m_library) throw Win32::CException("CQvUpdaterDll::GetSymbol", "Dll not loaded");
    void* symbol = ::GetProcAddress(m_library, name);
    if (!symbol)
        throw Win32::CWin32Exception(std::string("CQvUpdaterDll::GetSymbol: ") + name, ::GetLastError());
    return symbol;
}

// The entry pointers are cleared with the handle because they would point into unloaded code.
// Works without a library too, as Init needs when loading itself failed.
void CQvUpdaterDll::CloseLibrary() {
    if (m_library) ::FreeLibrary(m_library);
    m_library = nullptr;
    m_init = nullptr;
    m_release = m_showSettings = m_checkUpdate = nullptr;
}

void* CQvUpdaterDll::Resolve(const char* name, std::string& resolving) {
    // Stored before the lookup, so the name survives if GetSymbol throws.
    resolving = name;
    return GetSymbol(name);
}

void CQvUpdaterDll::Bind(std::string& resolving) {
    m_init = reinterpret_cast<InitFunction>(Resolve("QvAU_Init", resolving));
    m_release = reinterpret_cast<CallFunction>(Resolve("QvAU_Release", resolving));
    m_showSettings = reinterpret_cast<CallFunction>(Resolve("QvAU_ShowSettings", resolving));
    m_checkUpdate = reinterpret_cast<CallFunction>(Resolve("QvAU_CheckUpdate", resolving));
    // Empty again means all four were found.
    resolving.clear();
}

void CQvUpdaterDll::ReportUnusable(const std::string& path, const std::string& reason) {
    app::IMessages* messages = AppServices().messages;
    if (!messages) return;
    messages->ShowError(messages->LoadString(IDS_UPDATER_CAPTION),
                        Format(messages->LoadString(IDS_UPDATER_UNUSABLE), path, reason), kEventWarning, 0,
                        false, true);
}

int CQvUpdaterDll::Init(const std::vector<int>& kinds, const std::vector<std::string>& versions,
                        const std::vector<std::string>& folders, const std::string& libraryPath) {
    // Equal lengths matter because the library gets a single count for all three arrays.
    if (kinds.size() != versions.size() || kinds.size() != folders.size()) return kInitGoOn;
    if (!m_library) {
        const std::string path = libraryPath.empty() ? GetLibraryPath() : libraryPath;
        // A library that is not whole is not used at all: a call through a missing entry would crash,
        // and asking the terminal to close over it would close it at every start.
        std::string resolving;
        try {
            OpenLibrary(path);
            Bind(resolving);
        } catch (const Win32::CException& e) {
            CloseLibrary();
            // An empty name means that loading failed, not a lookup; otherwise the reason reads
            // like "QvAU_Release: " and the message.
            ReportUnusable(path, (resolving.empty() ? std::string() : resolving + ": ") + e.GetMessage());
            return kInitGoOn;
        } catch (const std::exception& e) {
            CloseLibrary();
            ReportUnusable(path, e.what());
            return kInitGoOn;
        }
    }
    // These arrays borrow the caller's strings and end with this call.
    std::vector<const char*> versionTexts;
    std::vector<const char*> folderTexts;
    for (size_t i = 0; i < kinds.size(); ++i) {
        versionTexts.push_back(versions[i].c_str());
        folderTexts.push_back(folders[i].c_str());
    }
    const app::IMessages* messages = AppServices().messages;
    const int language = messages ? messages->GetLanguage() : 0;
    return m_init(&CloseMainWindow, static_cast<int>(kinds.size()), kinds.data(), versionTexts.data(),
                  folderTexts.data(), language);
}

int CQvUpdaterDll::ShowSettings() { return m_library ? m_showSettings() : 0; }

int CQvUpdaterDll::CheckUpdate() { return m_library ? m_checkUpdate() : 0; }

int CQvUpdaterDll::Release() {
    if (!m_library) return 0;
    // Must precede CloseLibrary, which unloads the code and clears the pointer.
    m_release();
    CloseLibrary();
    return 1;
}
