#pragma once
// The order ticket as the running program's tests reach it.

#include <chrono>
#include <string>

#include "platform/ui/Window.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/AdminController.h"
#include "terminal/orders/ui/TabEditOrder2.h"
#include "terminal/program/Program.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"

namespace ticket_test {

// F2, the new-order key.
constexpr UINT kNewOrderKey = 32987;

// The ticket open in the program, or null.
inline CTabEdit_Order2* OpenTicket(program::CProgram& program) {
    CQvAdminController* admin = program.GetController();
    return admin ? dynamic_cast<CTabEdit_Order2*>(admin->GetOpenEditor()) : nullptr;
}

// Once the demo run has logged in and loaded, the ticket the new-order key opens on TQBR; null when
// the run did not load or the key opened none.
inline CTabEdit_Order2* OpenTqbrTicket(program::CProgram& program) {
    using namespace std::chrono_literals;
    if (!program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s))
        return nullptr;
    if (!program.GetController()->SetCurrentMarket(0, "TQBR") &&
        program.GetBinding(0)->GetCurrentMarketCode() != "TQBR")
        return nullptr;
    ::SendMessage(program.GetMainWindow(), WM_COMMAND, kNewOrderKey, 0);
    return OpenTicket(program);
}

inline std::string TicketText(HWND dialog, int id) {
    return platform::ui::WindowText(::GetDlgItem(dialog, id));
}

inline bool TicketVisible(HWND dialog, int id) {
    return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE;
}

}  // namespace ticket_test
