#pragma once
// The application controller's window calls over the window layer. The main menu comes from a
// loader that the main menu's owner installs; until then menu texts are empty.

#include "platform/ui/frame/Menu.h"
#include "terminal/app/WindowSystem.h"

namespace platform::ui {
class Application;
}

namespace app::ui {

// Makes a fresh copy of the menu resource `id` (destroyed by the caller); null when there is none.
using MenuResourceLoader = HMENU (*)(UINT id);
void SetMenuResourceLoader(MenuResourceLoader loader);

class CWindowLayerSystem : public IWindowSystem {
public:
    explicit CWindowLayerSystem(platform::ui::Application& application) : m_application(application) {}

    LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    UINT RegisterWindowMessage(const char* name) override;
    int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) override;
    void ShowWindow(HWND window, int command) override;
    void BringToFront(HWND window) override;
    void DestroyWindow(HWND window) override;
    int RunMessageLoop() override;
    void PostQuitMessage(int exitCode) override;
    // The desktop's opener (xdg-open), started without a shell.
    bool OpenDocument(const std::string& target) override;
    std::string GetMenuItemText(UINT menuId, UINT command) override;

private:
    platform::ui::Application& m_application;
};

}  // namespace app::ui
