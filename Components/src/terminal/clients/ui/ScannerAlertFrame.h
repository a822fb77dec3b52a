#pragma once
// The small translucent window "Сканер рынка" a scanner raises above its threshold: it shows the alert
// and lets the user be told again at the next event or switch the scanner's alerts off for some
// minutes, and open the scanners view. It appears without taking the focus from what the user
// types. The object lives as long as its scanner; its window only while it is shown.

#include <ctime>
#include <functional>
#include <string>

#include "platform/ui/dialogs/Dialog.h"
#include "terminal/clients/MarketScanners.h"

namespace clients {

struct SScannerAlertServices {
    // The owner, flashed while minimised; null: none.
    std::function<HWND()> mainWindow;
    // (text, caption, MB_ flags) -> the button; null: the window layer's box.
    std::function<int(const std::string&, const std::string&, UINT)> messageBox;
    // Seconds since 1970; null: the system's clock.
    std::function<std::time_t()> clock;
};

// The main window's command that opens or activates the scanners view.
constexpr UINT kMarketScannersCommand = 33467;

class CScanerAlertFrame : public platform::ui::Dialog,
                          public platform::ui::MessageFilter,
                          public IScannerAlert {
public:
    explicit CScanerAlertFrame(SScannerAlertServices services);
    ~CScanerAlertFrame() override;

    bool IsOpen() const override;
    bool IsMuted() const override { return m_mute.IsActive(Now()); }
    void Show() override;
    void SetText(const std::string& text) override;
    void Unmute() override { m_mute.muted = false; }
    const SScannerMute& GetMute() const { return m_mute; }

protected:
    BOOL OnInitDialog(HWND focus, LPARAM param) override;
    BOOL OnCommand(WORD id, WORD code, HWND control) override;
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;
    void OnFinalMessage(HWND window) override;
    // The user's own press or key in the window ends the focus guard: what the user clicks keeps the
    // focus.
    BOOL PreTranslateMessage(MSG* message) override;

private:
    std::time_t Now() const { return m_services.clock ? m_services.clock() : std::time(nullptr); }
    void OnOK();

    // Gives the focus back to where the user was typing, also after the window system activated the
    // new window on its own.
    void RestoreFocus();
    void StopRestoringFocus();

    SScannerAlertServices m_services;
    SScannerMute m_mute;
    HWND m_focusBefore = nullptr;
    // The timer's ticks left in which an activation the window system makes is undone.
    int m_restoreTicks = 0;
};

}  // namespace clients
