#pragma once
// A notification popup of the main frame: the palm and one line of text above the tray's corner, on
// top. It closes by itself after ten seconds or on a right click; a left click opens the strategies'
// signals and closes it at once. Once its window is gone it tells the frame its slot
// (kNotifyWindowClosedMessage), and the frame deletes it.

#include <string>

#include "platform/gdi/Icons.h"
#include "platform/ui/dialogs/Dialog.h"

namespace mainframe {

// wParam the popup's slot.
constexpr UINT kNotifyWindowClosedMessage = WM_USER + 91;

class CNotifyWindow : public platform::ui::Dialog {
public:
    CNotifyWindow(int slot, HWND mainWindow, std::string text);
    ~CNotifyWindow() override;

    int GetSlot() const { return m_slot; }
    const std::string& GetText() const { return m_text; }
    // Dialog 647, modeless, owned by the main window; hidden until placed.
    HWND Create();
    // Hides it (animated or not) and destroys it.
    void Close(bool animated);
    // Destroys it without telling the frame, which is forgetting it.
    void Dismiss();

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnFinalMessage(HWND window) override;

private:
    void OpenSignals();

    std::string m_text;
    int m_slot;
    HWND m_mainWindow;
    HICON m_icon = nullptr;
    bool m_tellFrame = true;
};

}  // namespace mainframe
