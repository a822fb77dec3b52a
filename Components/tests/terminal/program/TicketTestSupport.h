#pragma once
// The order ticket as the running program's tests reach it.

#include <string>

#include "platform/ui/Window.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/AdminController.h"
#include "terminal/orders/ui/TabEditOrder2.h"
#include "terminal/program/Program.h"

namespace ticket_test {

// F2, the new-order key.
constexpr UINT kNewOrderKey = 32987;

// The ticket open in the program, or null.
inline CTabEdit_Order2* OpenTicket(program::CProgram& program) {
    CQvAdminController* admin = program.GetController();
    return admin ? dynamic_cast<CTabEdit_Order2*>(admin->GetOpenEditor()) : nullptr;
}

inline std::string TicketText(HWND dialog, int id) {
    return platform::ui::WindowText(::GetDlgItem(dialog, id));
}

inline bool TicketVisible(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE; }

}  // namespace ticket_test
