#pragma once
// The order ticket as the running program's tests reach it.

#include <chrono>
#include <string>

#include <QApplication>
#include <QWidget>

#include "platform/ui/Window.h"
#include "platform/ui/frame/StatusBar.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/AdminController.h"
#include "terminal/orders/ui/TabEditOrder2.h"
#include "terminal/program/Program.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/res/orders/Resource.h"

namespace ticket_test {

// F2, the new-order key.
constexpr UINT kNewOrderKey = 32987;

// The ticket open in the program, or null.
inline CTabEdit_Order2* OpenTicket(program::CProgram& program) {
    CQvAdminController* admin = program.GetController();
    return admin ? dynamic_cast<CTabEdit_Order2*>(admin->GetOpenEditor()) : nullptr;
}

// The window of the ticket's dialog or the main window, for a look at which one is active; null for none.
inline QWidget* TopOf(HWND window) {
    QWidget* widget = window ? platform::ui::WidgetOf(window) : nullptr;
    return widget ? widget->window() : nullptr;
}

// The user comes back to the main window, which the notices of the first seconds leave inactive once
// they go: the notices dismissed and a click on the status bar.
inline void BackToMainWindow(program::CProgram& program) {
    program_test::DismissNotices(program);
    if (QApplication::activeWindow() == TopOf(program.GetMainWindow())) return;
    platform::ui::MultiPaneStatusBar& status = program.GetFrame()->GetStatusBar();
    RECT pane{};
    status.GetPaneRect(platform::ui::ID_DEFAULT_PANE, &pane);
    ui_input::Click(status.m_hWnd, POINT{(pane.left + pane.right) / 2, (pane.top + pane.bottom) / 2});
}

// The new-order key pressed in the open ticket when the user is in it, else in the main window: the
// ticket it opened or took over once it shows; null when none did. A notice that took the key is
// dismissed and the key pressed again, as a user does.
inline CTabEdit_Order2* PressNewOrderKey(program::CProgram& program) {
    using namespace std::chrono_literals;
    const auto shown = [&] {
        CTabEdit_Order2* ticket = OpenTicket(program);
        return ticket && ::IsWindowVisible(ticket->GetEditorWindow());
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        CTabEdit_Order2* open = OpenTicket(program);
        if (!open || QApplication::activeWindow() != TopOf(open->GetEditorWindow()))
            BackToMainWindow(program);
        if (!program_test::ChooseCommand(program, kNewOrderKey)) return nullptr;
        if (program.PumpUntil(shown, 3s)) break;
    }
    return OpenTicket(program);
}

// Once the demo run has logged in and loaded, the ticket the new-order key opens on TQBR; null when
// the run did not load or the key opened none.
inline CTabEdit_Order2* OpenTqbrTicket(program::CProgram& program) {
    using namespace std::chrono_literals;
    if (!program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s))
        return nullptr;
    if (!program_test::UseMarket(program, "TQBR")) return nullptr;
    return PressNewOrderKey(program);
}

inline std::string TicketText(HWND dialog, int id) {
    return platform::ui::WindowText(::GetDlgItem(dialog, id));
}

inline bool TicketVisible(HWND dialog, int id) {
    return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE;
}

// A ticket for a TQBR order of that instrument, price and quantity, as the user fills it: the new-order
// key, the instrument chosen in its combo, the figures typed.
inline HWND FillTicket(program::CProgram& program, const char* code, const char* price,
                       const char* quantity) {
    CTabEdit_Order2* ticket = PressNewOrderKey(program);
    if (!ticket) return nullptr;
    const HWND dialog = ticket->GetEditorWindow();
    if (!program_test::ChooseInCombo(dialog, IDC_EDITOR_INSTRUMENT, code)) return nullptr;
    program_test::Retype(::GetDlgItem(dialog, IDC_TICKET_PRICE), price);
    program_test::Retype(::GetDlgItem(dialog, IDC_TICKET_QUANTITY), quantity);
    return dialog;
}

}  // namespace ticket_test
