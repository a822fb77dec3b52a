#pragma once
// The order ticket as the running program's tests reach it.

#include <chrono>
#include <string>

#include "platform/ui/Window.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/AdminController.h"
#include "terminal/orders/ui/TabEditOrder2.h"
#include "terminal/program/Program.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/res/orders/Resource.h"

namespace ticket_test {

// F2, the new-order key.
constexpr UINT kNewOrderKey = 32987;

// The ticket open in the program, or null.
inline CTabEdit_Order2* OpenTicket(program::CProgram& program) {
    CQvAdminController* admin = program.GetController();
    return admin ? dynamic_cast<CTabEdit_Order2*>(admin->GetOpenEditor()) : nullptr;
}

// The ticket the new-order key (F2) opens; null, with the failure told, when it opened none. A notice
// of the server's that took the keyboard first is closed, and the key pressed again.
inline CTabEdit_Order2* PressNewOrderKey(program::CProgram& program) {
    using namespace std::chrono_literals;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!program_test::ChooseCommand(program, kNewOrderKey)) return nullptr;
        if (program.PumpUntil([&] { return OpenTicket(program) != nullptr; }, 2s)) return OpenTicket(program);
        program_test::DismissNotices(program);
    }
    ADD_FAILURE() << "the new-order key opened no ticket";
    return nullptr;
}

// Once the demo run has logged in and loaded, the ticket the new-order key opens on TQBR; null when
// the run did not load or the key opened none.
inline CTabEdit_Order2* OpenTqbrTicket(program::CProgram& program) {
    using namespace std::chrono_literals;
    if (!program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s))
        return nullptr;
    if (!program_test::ChooseMarket(program, "TQBR")) return nullptr;
    return PressNewOrderKey(program);
}

inline std::string TicketText(HWND dialog, int id) {
    return platform::ui::WindowText(::GetDlgItem(dialog, id));
}

inline bool TicketVisible(HWND dialog, int id) {
    return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE;
}

// A ticket for a TQBR order of that instrument, price and quantity.
inline HWND FillTicket(program::CProgram& program, const char* code, const char* price,
                       const char* quantity) {
    CTabEdit_Order2* ticket = PressNewOrderKey(program);
    if (!ticket) return nullptr;
    const HWND dialog = ticket->GetEditorWindow();
    if (!program_test::ChooseInComboByPrefix(::GetDlgItem(dialog, IDC_EDITOR_INSTRUMENT), code))
        return nullptr;
    program_test::Retype(::GetDlgItem(dialog, IDC_TICKET_PRICE), price);
    program_test::Retype(::GetDlgItem(dialog, IDC_TICKET_QUANTITY), quantity);
    return dialog;
}

// On TQBR, F2, the instrument, price and quantity typed and "Отправить" once the ticket is ready;
// false when no ticket opened or it did not get ready.
inline bool SendOnTicket(program::CProgram& program, const char* code, const char* price,
                         const char* quantity) {
    using namespace std::chrono_literals;
    if (!program_test::ChooseMarket(program, "TQBR")) return false;
    const HWND dialog = FillTicket(program, code, price, quantity);
    if (!dialog ||
        !program.PumpUntil([&] { return OpenTicket(program) && OpenTicket(program)->IsReadyToSend(); }, 10s))
        return false;
    program_test::ClickButton(dialog, IDOK);
    return true;
}

// The outside-order tables' orders and deals, a moment after a refused order: none is left of it.
inline bool NoOutsideRows(program::CProgram& program) {
    using namespace std::chrono_literals;
    auto* source = program.GetBinding(0)->GetController().GetServerDataSource();
    QvDb2::CTable* orders = source->FindTable("LOCAL_EXT_ORDERS");
    QvDb2::CTable* deals = source->FindTable("LOCAL_EXT_DEALS");
    program.Pump(500ms);
    return orders && deals && orders->GetRowCount() == 0 && deals->GetRowCount() == 0;
}

}  // namespace ticket_test
