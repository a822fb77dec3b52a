#pragma once
// What the run tests of the order books share: finding an open book, painting a window and
// reading the client's orders back.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/core/WindowObject.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/orderbook/ui/OrderBookView.h"
#include "terminal/orderbook/ui/OrderBookViewEx.h"
#include "terminal/program/Program.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"

namespace book_test {

// The frame's book of that kind (extended or classic) and code (any for an empty code); null when
// none is open.
template <class Book = COrderBookViewEx>
Book* FindBook(mainframe::CMainFrame& frame, const std::string& code = {}) {
    for (IChildWindowConfiguration* child : frame.GetChildWindows()) {
        const auto* childFrame = dynamic_cast<mainframe::CChildFrame*>(child);
        auto* book = childFrame ? dynamic_cast<Book*>(childFrame->GetView()) : nullptr;
        if (book && (code.empty() || book->GetCode() == code)) return book;
    }
    return nullptr;
}

using program_test::Paint;

// The client's orders of WRYI as the server echoed them, lowest price first: all of them, or the
// active ones only.
inline std::vector<double> WryiOrderPrices(program::CProgram& program, int client, bool activeOnly) {
    CServerController& server = program.GetBinding(0)->GetController();
    QvDb2::CTable* orders =
        server.GetServerDataSource()->GetTable(server.GetMarketTableName("TQBR", 11).c_str());
    std::vector<double> prices;
    if (!orders) return prices;
    std::vector<QvDb2::CRow> rows;
    orders->GetAllRows(rows);
    for (const QvDb2::CRow& row : rows) {
        const int condition = static_cast<int>(row.GetField(*orders, "I_ORDER_CONDITION").GetInt64());
        if ((!activeOnly || condition == 13 || condition == 15) &&
            std::string(row.GetField(*orders, "I_SHORTNAME").GetString()) == "WRYI" &&
            row.GetField(*orders, "I_CLIENT_NAME").GetInt64() == client)
            prices.push_back(row.GetField(*orders, "I_PRICE").GetDouble());
    }
    std::sort(prices.begin(), prices.end());
    return prices;
}

// A book's "Применить шаблон" › "Управление шаблонами..." from a right click at that point of its list,
// the template of that name clicked in the manager's list and "Применить ко всем окнам" pressed; the
// manager is left with Cancel, so that what changes comes by the windows' message alone. False, with
// the failure told, when the manager did not show or did not list the name.
inline bool ApplyToAllWindows(HWND list, POINT at, const std::string& name) {
    bool applied = false;
    ui_input::CWhenShown manager("Управление шаблонами", [&](HWND dialog) {
        applied = program_test::ClickListBoxItem(GetDlgItem(dialog, IDC_TM_LIST), name);
        EXPECT_TRUE(applied) << "the manager lists " << name;
        if (applied) program_test::ClickButton(dialog, IDC_TM_APPLY_TO_ALL);
        program_test::ClickButton(dialog, IDCANCEL);
    });
    std::string why;
    EXPECT_TRUE(
        ui_input::RightClickAndChoose(list, at, {"Применить шаблон", "Управление шаблонами..."}, &why))
        << why;
    EXPECT_TRUE(manager.Seen()) << "the template manager showed";
    return applied;
}

}  // namespace book_test
