/*
 * Builds the context menus of the calculator's modulator, options, portfolio and quotes tables and
 * carries out the commands chosen from them. A menu's BuildMenu decides what to offer, and its
 * OnCommand acts on the choice or sets handled to false to pass it back to the view, which owns
 * the dialogs. Handlers that depend on the clicked row read it again, because it may have changed
 * or gone while the menu was open. The row request supplies the server index and row key, and
 * shared services come from TableMenuServices. The heaviest path is the modulator's basket of
 * orders, which is built whole and confirmed before it is sent.
 */
#include "terminal/tableview/menus/CalculatorMenus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <utility>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/foundation/Exception.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"
#include "terminal/tableview/OptionDesk.h"
#include "terminal/tableview/TableViewOptions.h"
#include "terminal/tableview/menus/MenuSupport.h"
#include "terminal/tableview/menus/PortfolioMenu.h"
#include "terminal/tableview/menus/TableMenuServices.h"

namespace tablemenus {
namespace calculator_menus {

constexpr char kPositions[] = "Позиции";
constexpr char kCreatePosition[] = "Создать позицию";
constexpr char kDeletePosition[] = "Удалить позицию";
constexpr char kSavePosition[] = "Сохранить позицию";
constexpr char kGraphText[] = "Построение графиков";
constexpr char kGraph3DText[] = "Построение 3D графиков";
constexpr char kPositionOrders[] = "Выставить заявку";
constexpr char kMarketOrders[] = "Купить по рынку";
constexpr char kDynamicOrders[] = "Динамические заявки";
constexpr char kAddToModulator[] = "Добавить в моделятор";
constexpr char kToNewPosition[] = "В новую позицию...";
constexpr char kOrderBook[] = "Стакан";
constexpr char kChart[] = "График";
constexpr char kClosePosition[] = "Закрыть позицию…";
constexpr char kCloseAll[] = "Закрыть все позиции";
constexpr char kChooseQuotes[] = "Выбрать инструменты...";
constexpr char kNoAccount[] = "У клиента нет счёта на данном рынке";
constexpr char kError[] = "Ошибка";
constexpr char kOrdersCaption[] = "Моделятор позиций";
constexpr char kPortfolioCaption[] = "Портфель";
constexpr char kModulatorTable[] = "DIDEDEZ_CALCOPTION";
constexpr char kPortfolioTable[] = "PORTFOLIO_CALCOPTION";
// I_COLUMN_TYPE_CALCOPTION separates the rows: 0 is a heading row (a position, or a series on the
// options table), 1 an instrument listed under it.
constexpr long kPositionRow = 0;
constexpr long kMemberRow = 1;

// A menu that cannot be read whole keeps what it has: the failure goes to the event log only.
template <class Build>
void BuildLogged(const char* where, Build&& build) {
    // Nothing is rolled back on a throw, so items appended before it stay in the menu and the code
    // after the failing step is skipped.
    try {
        build();
    } catch (const Win32::CException& e) {
        // A CException carries its own place, so the where argument serves only standard
        // exceptions. With no message service the failure is dropped and the menu still opens.
        if (app::IMessages* messages = TableMenuServices().messages)
            messages->ShowError(e.GetWhere(), e.GetMessage(), kEventError, 0, false, true);
    } catch (const std::exception& e) {
        if (app::IMessages* messages = TableMenuServices().messages)
            messages->ShowError(where, e.what(), kEventError, 0, false, true);
    }
}

void AppendPopup(HMENU menu, HMENU popup, const char* text) {
    // With MF_POPUP the id parameter carries the submenu's handle. Once attached, the popup is
    // destroyed together with its parent, so callers must not destroy it themselves.
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), text);
}

int ShowBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    app::IMessages* messages = TableMenuServices().messages;
    // The system box stands in when no message service is set, so a question such as the basket's
    // is still put to the trader.
    return messages ? messages->MessageBoxText(owner, text, caption, type)
                    : MessageBox(owner, text.c_str(), caption.c_str(), type);
}

// The curves need an expiry: a row without one has nothing to draw.
bool HasCurves(const QvDb2::CTable& table, const QvDb2::CRow& row) {
    return !FieldText(table, row, "I_PDATE_CALCOPTION").empty();
}

// One order of a position's basket.
struct SBasketOrder {
    std::string board, code, account;
    bool buy = true;
    double price = 0;  // 0: at the market
    // Holds the size without its sign; the direction is in buy.
    long long lots = 0;
    std::string Describe() const {
        // The buffer starts with the market wording and is overwritten only for a non-zero price.
        // A purchase of 3 lots of X at 101.5 reads "X Покупка 3 @ 101.5".
        char price[32] = "по рынку";
        if (this->price != 0) std::snprintf(price, sizeof price, "@ %g", this->price);
        return code + (buy ? " Покупка " : " Продажа ") + std::to_string(lots) + " " + price;
    }
};

}  // namespace calculator_menus

using namespace calculator_menus;

// ---- the modulator ----

void CTableViewContextCalculationDidedez::BuildMenu(SEditRowRequest& row, HMENU menu) {
    BuildLogged("CTableViewContextMenuCalculationDidedez::BuildMenu", [&] {
        QvDb2::CTable* table = nullptr;
        QvDb2::CRow clicked;
        // ReadSelectedRow fills table and clicked, so both may be used only where onRow is true;
        // the && skips the read when no row was clicked.
        const bool onRow = row.m_nRowKey != SEditRowRequest::kNoRow && ReadSelectedRow(row, table, clicked);
        const HMENU positions = CreatePopupMenu();
        Append(positions, kCmdCreatePosition, kCreatePosition);
        Append(positions, kCmdDeletePosition, kDeletePosition);
        if (onRow && m_openers.save) Append(positions, kCmdSavePosition, kSavePosition);
        AppendPopup(menu, positions, kPositions);
        if (m_openers.graph) {
            Append(menu, kCmdModulatorGraph, kGraphText);
            // The graph item is greyed, not left out, when there is no readable row or the row has
            // no expiry. The test of onRow must come first, as table is null without it.
            if (!onRow || !HasCurves(*table, clicked)) GreyItem(menu, kCmdModulatorGraph);
        }
        // A click outside the rows gets only the positions submenu and the greyed graph item.
        if (row.m_nRowKey == SEditRowRequest::kNoRow) return;
        // canGraph3D is asked each time the menu is built, so the item follows what the surface
        // library can do at that moment.
        if (m_openers.graph3D && m_openers.canGraph3D && m_openers.canGraph3D())
            Append(menu, kCmdModulatorGraph3D, kGraph3DText);
        // The fallback -1 equals neither row kind, so a row whose type is absent is not offered
        // the order items.
        if (onRow && FieldNumber(*table, clicked, "I_COLUMN_TYPE_CALCOPTION", -1) == kPositionRow) {
            Append(menu, kCmdPositionOrders, kPositionOrders);
            Append(menu, kCmdPositionMarketOrders, kMarketOrders);
        }
        Append(menu, kCmdDynamicOrders, kDynamicOrders);
    });
}

LRESULT CTableViewContextCalculationDidedez::OnCommand(TableViewOptions&, SEditRowRequest& row, UINT,
                                                       UINT command, HWND list, bool& handled, CTableView*) {
    QvDb2::CTable* table = nullptr;
    QvDb2::CRow clicked;
    // The menu's earlier read is not kept, so the row is fetched afresh; if it has gone, read is
    // false and table must not be touched.
    const bool read = row.m_nRowKey != SEditRowRequest::kNoRow && ReadSelectedRow(row, table, clicked);
    // Empty when no row was read. Saving refuses an empty name, while the 3-D graph passes it on
    // as it is.
    const std::string position =
        read ? FieldText(*table, clicked, "I_POSITION_NAME_CALCOPTION") : std::string();
    switch (command) {
        case kCmdCreatePosition:
        case kCmdDeletePosition:
            // The view asks for the name and owns the selection.
            handled = false;
            return 0;
        case kCmdSavePosition:
            if (!position.empty() && m_openers.save) m_openers.save(position);
            return 0;
        case kCmdPositionOrders:
        case kCmdPositionMarketOrders:
            // Both order commands share one path and differ only in the price: the flag selects
            // the current quote, otherwise the position's open price is used.
            if (read) SendPositionOrders(row, command == kCmdPositionMarketOrders, list);
            return 0;
        case kCmdModulatorGraph3D:
            if (m_openers.graph3D) m_openers.graph3D(position);
            return 0;
        case kCmdModulatorGraph: {
            // Repeats the test that greyed the item, because the row is read anew and may no
            // longer have an expiry.
            if (!read || !HasCurves(*table, clicked) || !m_openers.graph) return 0;
            // Only a heading row names a position to draw. From a member row the list stays empty,
            // which leaves the choice to the chart.
            std::vector<std::string> positions;
            if (FieldNumber(*table, clicked, "I_COLUMN_TYPE_CALCOPTION", -1) == kPositionRow)
                positions.push_back(position);
            m_openers.graph(positions);
            return 0;
        }
        case kCmdDynamicOrders: {
            auto options = std::make_unique<TableViewOptions>();
            // The new view opens on the server the menu was opened for and gets no filter. No row
            // is needed, so this works even when the clicked one has gone.
            options->serverIndex = row.m_nServer;
            options->table = "DYNAMIC_ORDERS";
            options->market = "PSFU";
            options->ctxMenu = kMenuDynamicOrders;
            PostTableView(std::move(options), nullptr);
            return 0;
        }
        default:
            handled = false;
            return 0;
    }
}

void CTableViewContextCalculationDidedez::SendPositionOrders(const SEditRowRequest& row, bool atMarket,
                                                             HWND owner) {
    // Gathers the position's member rows, turns them into a basket, asks once and then sends the
    // orders one after another. Every return before the send loop leaves nothing sent.
    CServerController* server = ServerOf(row);
    QvDb2::CTable* modulator = FindServerTable(row, kModulatorTable);
    connectors::IRouteServices* services = connectors::GetRouteServices();
    QvModel::CModel* model = services ? services->GetModel(row.m_nServer) : nullptr;
    app::IServerAccess* servers = TableMenuServices().servers;
    // A missing server, table, model or service ends the command without a message.
    if (!server || !modulator || !model || !servers) return;
    QvDb2::CRow clicked;
    QvDb2::CTable* table = nullptr;
    if (!ReadSelectedRow(row, table, clicked)) return;
    const std::string position = FieldText(*table, clicked, "I_POSITION_NAME_CALCOPTION");

    std::vector<QvDb2::CRow> members;
    modulator->ForEachRow([&](const QvDb2::CRow& member) {
        // A position's heading row carries the same position name as its members, so the name
        // alone is not enough: the type test keeps the heading out of the basket.
        if (FieldNumber(*modulator, member, "I_COLUMN_TYPE_CALCOPTION", -1) == kMemberRow &&
            FieldText(*modulator, member, "I_POSITION_NAME_CALCOPTION") == position)
            members.push_back(member);
    });
    if (members.empty()) return;
    // Sorting by field 0 as a number gives the question, the orders and the report one stable
    // sequence, independent of how the table walks its rows.
    std::sort(members.begin(), members.end(), [](const QvDb2::CRow& a, const QvDb2::CRow& b) {
        return a.GetField(0).GetInt64() < b.GetField(0).GetInt64();
    });

    // Every order is known before the first goes: an instrument without an account stops the basket.
    const LONG client = model->GetCurrentClientId();
    std::vector<SBasketOrder> basket;
    for (const QvDb2::CRow& member : members) {
        SBasketOrder order;
        order.board = FieldText(*modulator, member, "TRADEBOARD_CALCOPTION");
        // The code the board's quotes know it by: a futures' short name is a caption, not a code.
        order.code = FieldText(*modulator, member, "I_NAME_CALCOPTION");
        if (order.code.empty()) order.code = FieldText(*modulator, member, "I_SHORTNAME_CALCOPTION");
        std::vector<QvModel::CAccount> accounts;
        // A count of zero ends the whole command, not just this member: a position sent without
        // one of its legs would be a different position.
        if (model->GetAccounts(client, order.board, accounts) == 0) {
            ShowBox(owner, std::string(kNoAccount) + ": " + order.code + " (" + order.board + ")", kError,
                    MB_ICONERROR | MB_OK);
            return;
        }
        // Where the client has several accounts on the board, the first one listed is used.
        order.account = accounts.front().GetDisplayText();
        const double quantity = std::atof(FieldText(*modulator, member, "I_QUANTITY_CALCOPTION").c_str());
        // The sign of the quantity gives the side and its magnitude the size: -3 becomes a sale of
        // 3 lots. The cast drops a fraction, so 2.7 becomes 2 lots.
        order.buy = quantity >= 0;
        order.lots = static_cast<long long>(std::fabs(quantity));
        if (atMarket) {
            // A sale takes the low value and a purchase the high one. Both start at zero, so if
            // the call leaves them untouched the price stays 0, which Describe words as an order
            // at the market.
            double low = 0, high = 0;
            servers->GetDerivativeQuoteValues(order.board, order.code, low, high, row.m_nServer);
            order.price = quantity < 0 ? low : high;
        } else {
            order.price = std::atof(FieldText(*modulator, member, "I_OPEN_PRICE_CALCOPTION").c_str());
        }
        basket.push_back(std::move(order));
    }

    // A basket of orders from one menu choice is always asked first: a new profile's order warning is
    // off, and its page cannot tell that from a warning the trader turned off.
    std::string question = "Отправить заявки позиции " + position + "?";
    // Each order gets its own line, so the trader sees every side, size and price before
    // answering.
    for (const SBasketOrder& order : basket) question += "\n" + order.Describe();
    // Any answer but Yes, closing the box included, drops the basket.
    if (ShowBox(owner, question, kOrdersCaption, MB_ICONQUESTION | MB_YESNO) != IDYES) return;
    std::vector<std::string> sent, failed;
    for (const SBasketOrder& order : basket) {
        // A refused order neither stops the rest nor takes back those already sent, so the basket
        // can go out in part. That is why the two groups are kept apart for the report.
        const bool went = orderbook::PlaceOrder(static_cast<int>(client), order.board, order.code, order.buy,
                                                order.price, "%g", static_cast<int>(order.lots), false,
                                                order.account, -1, row.m_nServer, true, nullptr);
        (went ? sent : failed).push_back(order.Describe());
    }
    std::string text = "Позиция " + position + ": отправлено заявок " + std::to_string(sent.size());
    // Two sent orders A and B give "2 (A; B)". With none sent the loop does not run, so no empty
    // brackets appear.
    for (size_t i = 0; i < sent.size(); ++i)
        text += (i ? "; " : " (") + sent[i] + (i + 1 == sent.size() ? ")" : "");
    if (!failed.empty()) {
        text += "; не отправлены:";
        for (const std::string& name : failed) text += " " + name + ";";
    }
    Tell(kOrdersCaption, text, !failed.empty());
}

// ---- the options, futures and portfolio ----

void AppendPositionSubmenu(const SEditRowRequest& row, HMENU menu) {
    const QvDb2::CTable* modulator = FindServerTable(row, kModulatorTable);
    // Both callers run inside BuildLogged, so this throw becomes a log entry. The options menu
    // keeps its book and chart items, while the portfolio menu loses its closing items, which are
    // appended after this call.
    if (!modulator)
        throw Win32::CException("CTableViewContextCalculation::BuildMenu", "Нет таблицы DIDEDEZ_CALCOPTION");
    const std::vector<std::string> names = ModelledPositionNames(*modulator);
    const HMENU positions = CreatePopupMenu();
    // An item's command id is kCmdFirstPositionItem plus its index in names, so the third name
    // gets an offset of 2. The cap keeps the ids inside the kPositionItems reserved for them;
    // further names are not listed.
    const size_t listed = std::min(names.size(), static_cast<size_t>(kPositionItems));
    for (size_t i = 0; i < listed; ++i)
        Append(positions, kCmdFirstPositionItem + static_cast<UINT>(i), PositionItemText(names[i]).c_str());
    // Skipped when no position is listed, so the popup does not open with a separator.
    if (listed > 0) AppendSeparator(positions);
    Append(positions, kCmdToNewPosition, kToNewPosition);
    AppendPopup(menu, positions, kAddToModulator);
}

void CTableViewContextCalculationOptions::BuildMenu(SEditRowRequest& row, HMENU menu) {
    if (row.m_nRowKey == SEditRowRequest::kNoRow) return;
    BuildLogged("CTableViewContextCalculationOptions::BuildMenu", [&] {
        // A series' own row is no instrument: it has no book, no chart and no place in a position.
        QvDb2::CTable* table = nullptr;
        QvDb2::CRow read;
        // Only a row known to be a heading is turned away. One that cannot be read, or has no type
        // and so falls back to kMemberRow, still gets the full menu.
        if (ReadSelectedRow(row, table, read) &&
            FieldNumber(*table, read, "I_COLUMN_TYPE_CALCOPTION", kMemberRow) == kPositionRow)
            return;
        Append(menu, kCmdDeskOrderBook, kOrderBook);
        Append(menu, kCmdDeskChart, kChart);
        AppendSeparator(menu);
        AppendPositionSubmenu(row, menu);
    });
}

LRESULT CTableViewContextCalculationOptions::OnCommand(TableViewOptions&, SEditRowRequest&, UINT, UINT, HWND,
                                                       bool& handled, CTableView*) {
    // The book, the chart and the positions are the view's: it has the desk and its dialogs.
    handled = false;
    return 0;
}

void CTableViewContextCalculationPortfolio::BuildMenu(SEditRowRequest& row, HMENU menu) {
    if (row.m_nRowKey == SEditRowRequest::kNoRow) return;
    BuildLogged("CTableViewContextCalculationPortfolio::BuildMenu", [&] {
        QvDb2::CTable* table = FindServerTable(row, kPortfolioTable);
        if (!table) return;
        QvDb2::CRow read;
        long type = 0;
        // Caught here and not left to BuildLogged, because a row deleted while the user clicks is
        // ordinary and should not be logged as an error.
        try {
            read = table->GetRow(CVarType(static_cast<long long>(row.m_nRowKey)));
            type = static_cast<long>(FieldNumber(*table, read, "I_INSTRUMENT_TYPE", 0));
        } catch (const Win32::CException&) {
            type = 0;  // a row gone since the click
        }
        // Type 0 covers a row that has gone as well as one without a type, so neither it nor type
        // 1 gets any items.
        if (type == 0 || type == 1) return;
        AppendPositionSubmenu(row, menu);
        Append(menu, kCmdCloseDeskPosition, kClosePosition);
        Append(menu, kCmdCloseDeskPositions, kCloseAll);
    });
}

LRESULT CTableViewContextCalculationPortfolio::OnCommand(TableViewOptions&, SEditRowRequest& row, UINT,
                                                         UINT command, HWND list, bool& handled,
                                                         CTableView*) {
    // The modulator submenu's commands take this way back to the view too.
    if (command != kCmdCloseDeskPosition && command != kCmdCloseDeskPositions) {
        handled = false;
        return 0;
    }
    QvDb2::CTable* table = nullptr;
    QvDb2::CRow read;
    if (row.m_nRowKey == SEditRowRequest::kNoRow || !ReadSelectedRow(row, table, read)) {
        Tell(kPortfolioCaption, "Позиция не найдена: строка портфеля уже удалена", true);
        return 0;
    }
    // An option is held on the options board, anything else on the futures board.
    const bool option = FieldNumber(*table, read, "I_CALLPUT_CALCOPTION", 0) != 0;
    const std::string portfolio = option ? "PORTFOLIO_PSOP" : "PORTFOLIO_PSFU";
    if (command == kCmdCloseDeskPosition) {
        double size = 0;
        // The first column the table has decides, even if its value is zero; a later one is read
        // only when the earlier ones are absent from the table. If none exists, size stays 0.
        for (const char* held : {"I_CURRENT_PORTFOLIO", "I_CURRENT", "I_PLANNED"})
            if (HasColumn(*table, held)) {
                size = std::atof(FieldText(*table, read, held).c_str());
                break;
            }
        if (!OpenClosingTicket(row, *table, read, portfolio, size))
            Tell(kPortfolioCaption,
                 "Заявка на закрытие позиции " + FieldText(*table, read, "I_NAME") + " не открыта", true);
        return 0;
    }
    CServerController* server = ServerOf(row);
    // A lost server also yields an empty board, so the check below covers both cases.
    const std::string board = server ? server->GetModel().GetTableMarketCode(portfolio) : std::string();
    if (board.empty()) {
        Tell(kPortfolioCaption, "Рынок таблицы " + portfolio + " не известен: позиции не закрыты", true);
        return 0;
    }
    // The request names a client and a board, not a position: the clicked row only supplies the
    // client and, by being an option or not, the choice of board.
    SendCloseAllRequest(row, FieldText(*table, read, "I_CLIENT_NAME"), board, list);
    return 0;
}

// ---- the quotes ----

void CTableViewContextCalculationQuotes::BuildMenu(SEditRowRequest&, HMENU menu) {
    // Offered without looking at the row, so it is there on an empty table as well.
    Append(menu, kCmdChooseQuotes, kChooseQuotes);
}

LRESULT CTableViewContextCalculationQuotes::OnCommand(TableViewOptions&, SEditRowRequest&, UINT, UINT, HWND,
                                                      bool& handled, CTableView*) {
    // The chooser is a dialog of the view's.
    handled = false;
    return 0;
}

}  // namespace tablemenus
