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

}  // namespace book_test
