/*
 * Passes the application controller's window calls to the global functions of the window layer,
 * and leaves the message loop to the Application given at construction. The menu loader is the one
 * piece of state kept here. It belongs to the process and not to an object, so installing it once
 * serves every CWindowLayerSystem.
 */
#include "terminal/app/ui/WindowSystem.h"

#include <algorithm>
#include <atomic>

#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Process.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace app::ui {
namespace {

// Atomic, so one thread may install the loader while another asks for a menu text.
std::atomic<MenuResourceLoader> g_menuLoader{nullptr};

}  // namespace

void SetMenuResourceLoader(MenuResourceLoader loader) { g_menuLoader.store(loader); }

LRESULT CWindowLayerSystem::SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(window, message, wParam, lParam);
}

BOOL CWindowLayerSystem::PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(window, message, wParam, lParam);
}

UINT CWindowLayerSystem::RegisterWindowMessage(const char* name) { return ::RegisterWindowMessage(name); }

int CWindowLayerSystem::MessageBox(HWND owner, const std::string& text, const std::string& caption,
                                   UINT type) {
    return ::MessageBox(owner, text.c_str(), caption.c_str(), type);
}

void CWindowLayerSystem::ShowWindow(HWND window, int command) { ::ShowWindow(window, command); }

// A window that comes up behind another program's is lifted to the top once, not kept there.
void CWindowLayerSystem::BringToFront(HWND window) {
    ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SetForegroundWindow(window);
    ::SetFocus(window);
}

void CWindowLayerSystem::DestroyWindow(HWND window) {
    // The test makes a null or already destroyed handle a no-op.
    if (::IsWindow(window)) ::DestroyWindow(window);
}

int CWindowLayerSystem::RunMessageLoop() { return m_application.Run(); }

void CWindowLayerSystem::PostQuitMessage(int exitCode) { ::PostQuitMessage(exitCode); }

bool CWindowLayerSystem::OpenDocument(const std::string& target) {
    // Quoting keeps a target with spaces as one argument. True means only that the opener was
    // started: nobody waits for it or reads its exit code.
    std::string commandLine = "xdg-open " + platform::QuoteCommandLineArgument(target);
    STARTUPINFO startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcess(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                         &process))
        return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}

std::string CWindowLayerSystem::GetMenuItemText(UINT menuId, UINT command) {
    // Loaded once, so the pointer tested and the pointer called are the same even if another
    // loader is installed in between.
    const MenuResourceLoader loader = g_menuLoader.load();
    HMENU menu = loader ? loader(menuId) : nullptr;
    if (!menu) return {};
    // The text is copied out before the menu is destroyed. The buffer holds 254 characters and the
    // terminating null, so a longer item is cut.
    char text[255] = {};
    const int length = ::GetMenuString(menu, command, text, sizeof text, MF_BYCOMMAND);
    ::DestroyMenu(menu);
    return length > 0 ? std::string(text) : std::string();
}

}  // namespace app::ui
