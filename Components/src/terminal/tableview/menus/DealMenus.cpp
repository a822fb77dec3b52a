/*
 * Builds and serves the context menus of the orders monitor, the deals list and the transfer
 * requests. The monitor forwards to one of two inner menus, chosen by the catalog type of the
 * row's table, and adds an item that opens a composite order queue view. The deals menu first
 * collects facts about the row and its server, and BuildDealsItems then turns them into items
 * without reading a table itself. Commands that open an editor or a form work on a copy of the row
 * request, so the caller's request keeps its operation and values.
 */
#include "terminal/tableview/menus/DealMenus.h"

#include <cstdio>
#include <map>
#include <memory>

#include "platform/ui/Window.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/Model.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/res/tableview/TradingMenuTexts.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tableview/OrdersMonitorView.h"
#include "terminal/tableview/TableViewOptions.h"
#include "terminal/tableview/menus/TableMenuServices.h"

namespace tablemenus {

namespace texts = res::tableview::trading;

namespace {

// Catalog table types: they tell what a row's table holds and, together with a market, find that
// market's table of the kind.
constexpr int kOrdersType = 11;
constexpr int kOrderQueueType = 28;
constexpr int kStopLossType = 14;
constexpr int kTakeProfitType = 15;

bool IsRepoDealBoard(const std::string& market) {
    // The same test guards reading the type and condition in BuildMenu and offering the cancel
    // item in BuildDealsItems, so both follow one list of boards.
    for (const char* board : {"RPMO", "RPMA", "RPGO", "RPEO", "RPEU", "RPUA", "RPUO"})
        if (market == board) return true;
    return false;
}

}  // namespace

// ---- the orders monitor and the order queue ----

ITableViewContextMenu* CTableViewContextMenuOrdersMonitor::Inner(const SEditRowRequest& row) {
    CServerController* server = ServerOf(row);
    const QvMeta::CTable* table = server ? server->FindCatalogTable(row.m_strTable) : nullptr;
    // Without a server or a catalog entry the kind of table is unknown; callers take null to mean
    // there is no menu.
    if (!table) return nullptr;
    // The result points at a member of this object, so it must not be deleted or outlive the menu.
    if (table->GetType() == kOrdersType) return &m_orders;
    // Every type other than 11 lands here, not just 14 and 15.
    return &m_stopTake;
}

void CTableViewContextMenuOrdersMonitor::BuildMenu(SEditRowRequest& row, HMENU menu) {
    ITableViewContextMenu* inner = Inner(row);
    // With no inner menu the queue item is left out as well.
    if (!inner) return;
    inner->BuildMenu(row, menu);
    if (row.m_nRowKey != SEditRowRequest::kNoRow) Append(menu, kCmdOrderQueue, texts::kOrderQueue);
}

void CTableViewContextMenuOrdersMonitor::OpenOrderQueue(const SEditRowRequest& row) {
    CServerController* server = ServerOf(row);
    QvDb2::CTable* table = nullptr;
    QvDb2::CRow read;
    // A lost server or row ends the command silently, whereas a missing queue table below is
    // explained to the trader.
    if (!server || !ReadSelectedRow(row, table, read)) return;
    const std::string queue = server->GetMarketTableName(row.m_strMarket, kOrderQueueType);
    QvDb2::CTable* rows = FindServerTable(row, queue);
    if (!rows) {
        Tell(texts::kOrdersCaption, "Очередь заявок рынка " + row.m_strMarket + " сервер не передаёт", false);
        return;
    }
    auto options = std::make_unique<TableViewOptions>();
    auto filter = std::make_unique<QvDb2::CTableFilter>();
    options->serverIndex = row.m_nServer;
    options->table = queue;
    options->title = std::string(texts::kOrderQueueCaption) + FieldText(*table, read, "I_SHORTNAME");
    options->market = row.m_strMarket;
    options->customSort = kSortMonitorOrderBook;
    options->sort = 0;
    options->order = true;
    options->ctxMenu = kMenuOrdersMonitor;
    options->composite = kOrderQueueType;
    if (row.m_strMarket == "FEV") options->draw = 8;
    // The instrument's orders, stop-losses and take-profits that still wait, under the queue table's
    // columns.
    const std::map<std::string, int> placed = tableview::AddMonitorColumns(*rows, *options);
    // A filter value is compared as it is stored: in the composite column's type.
    const auto filterOn = [&](const char* acronym, CVarType value) {
        const auto at = placed.find(acronym);
        // A source row without the field (an orders table naming its instrument by I_SECCODE alone)
        // narrows nothing.
        if (at == placed.end() || value.IsEmpty() || (value.GetString() && !*value.GetString())) return;
        // placed maps an acronym to a column index that serves both the column definitions and the
        // filter, so the columns must be in place before the first filterOn call.
        value.ChangeType(static_cast<VARTYPE>(options->compositeDefinition.columns[at->second].type));
        filter->SetFilterValueAt(at->second, value);
    };
    filterOn("TRADEBOARD", CVarType(row.m_strMarket.c_str()));
    filterOn("I_NAME", CVarType(FieldText(*table, read, "I_NAME").c_str()));
    for (int condition : {12, 13, 15, 20, 26, 30, 132}) filterOn("I_ORDER_CONDITION", CVarType(condition));
    // The rows come from the market's tables of types 11, 14 and 15. Without a data source none of
    // them is added, but the view is still posted.
    if (const CServerDataSource* source = server->GetServerDataSource())
        for (const int kind : {kOrdersType, kStopLossType, kTakeProfitType})
            tableview::AddCompositeSource(*source, server->GetMarketTableName(row.m_strMarket, kind),
                                          *options);
    // Must stay last: after the moves options and filter are null, and filterOn works through
    // references to both.
    PostTableView(std::move(options), std::move(filter));
}

LRESULT CTableViewContextMenuOrdersMonitor::OnCommand(TableViewOptions& options, SEditRowRequest& row,
                                                      UINT notifyCode, UINT command, HWND list, bool& handled,
                                                      CTableView* view) {
    // Tested before the inner menu is looked up, so the queue command works on its own and does
    // not reach the inner handler.
    if (command == kCmdOrderQueue) {
        try {
            OpenOrderQueue(row);
        } catch (const Win32::CException& e) {
            // Covers only the opening of the queue; an exception from the inner handler below goes
            // on to the caller.
            Tell(texts::kOrdersCaption, e.GetMessage(), true);
        }
        return 0;
    }
    ITableViewContextMenu* inner = Inner(row);
    // When there is no inner menu, handled keeps the value the caller gave it.
    return inner ? inner->OnCommand(options, row, notifyCode, command, list, handled, view) : 0;
}

// ---- deals ----

void BuildDealsItems(const SDealRowFacts& f, HMENU menu) {
    if (!f.row) return;
    using QvModel::CModel;
    // The report items depend on the market's family alone; the group and unconfirmed ones also
    // need the server facts collected in BuildMenu.
    if (CModel::IsEquityMarket(f.market) || CModel::IsNegotiatedMarket(f.market) ||
        CModel::IsRepoMarket(f.market)) {
        Append(menu, kCmdCreateReport, texts::kCreateReport);
        Append(menu, kCmdWithdrawReport, texts::kWithdrawReport);
        if (f.groupReports) Append(menu, kCmdGroupReport, texts::kGroupReport);
        if (f.reportsWithoutConfirmation)
            Append(menu, kCmdReportWithoutConfirmation, texts::kReportWithoutConfirmation);
    }
    if (f.tickerTape) Append(menu, kCmdDealTickerTape, texts::kTickerTape);
    if (f.market == "FEV") Append(menu, kCmdCancelFevDeal, texts::kCancel);
    // All three conditions must hold: a listed board, type 151, and condition 20 or 26. BuildMenu
    // fills in type and condition only for those boards, so the board test has to stay.
    if (IsRepoDealBoard(f.market) && f.type == 151 && IsOneOf(f.condition, {20, 26}))
        Append(menu, kCmdCancelRepoDeal, texts::kCancelDeal);
}

void CTableViewContextMenuDeals::BuildMenu(SEditRowRequest& row, HMENU menu) {
    SDealRowFacts f;
    f.row = row.m_nRowKey != SEditRowRequest::kNoRow;
    f.market = row.m_strMarket;
    f.tickerTape = IsTickerTapeShown();
    // Without a server the two report facts keep their initial values, and the rest of the menu is
    // still built.
    if (CServerController* server = ServerOf(row)) {
        // The presence of the REPORT_4 table on the server is what makes group reports available.
        f.groupReports = FindServerTable(row, "REPORT_4") != nullptr;
        const QvMeta::CTable* complex = server->FindCatalogTableByName("COMPLEX_REPORT");
        // Needs a catalog entry, the row's market among that entry's parents, and the table itself
        // on the server; the null test guards the call to GetParents.
        f.reportsWithoutConfirmation = complex && complex->GetParents().Contains(row.m_strMarket) &&
                                       FindServerTable(row, "COMPLEX_REPORT") != nullptr;
    }
    QvDb2::CTable* table = nullptr;
    QvDb2::CRow read;
    // The row is read only for the boards whose cancel item depends on its fields; on other boards
    // the market is enough.
    if (f.row && IsRepoDealBoard(f.market) && ReadSelectedRow(row, table, read)) {
        f.type = static_cast<long>(FieldNumber(*table, read, "I_TYPE", 0));
        f.condition = static_cast<long>(FieldNumber(*table, read, "I_ORDER_CONDITION", 0));
    }
    BuildDealsItems(f, menu);
}

LRESULT CTableViewContextMenuDeals::OnCommand(TableViewOptions& options, SEditRowRequest& row,
                                              UINT notifyCode, UINT command, HWND list, bool& handled,
                                              CTableView* view) {
    (void)notifyCode, (void)handled, (void)view;
    // Every command here concerns a deal, so without a row nothing is done. The row key doubles as
    // the deal number in the requests and messages below.
    if (row.m_nRowKey == SEditRowRequest::kNoRow) return 0;
    CServerController* server = ServerOf(row);
    if (!server) return 0;
    try {
        switch (command) {
            case kCmdDealTickerTape:
                AddRowToTickerTape(row);
                break;
            case kCmdCreateReport:
            case kCmdWithdrawReport: {
                const std::string name = command == kCmdCreateReport ? "REPORT_2" : "WD_REPORT";
                SRequestRow request;
                request.name = "№ " + std::to_string(row.m_nRowKey);
                // An empty row has to be shaped by the report table before a field can be set, so
                // this happens only if the server has the table. The deal number goes in as a
                // 64-bit value, matching the row key.
                if (QvDb2::CTable* reports = FindServerTable(row, name)) {
                    request.row = QvDb2::CRow(*reports);
                    request.row.TrySetField(*reports, "I_DEAL_NUMBER",
                                            CVarType(static_cast<long long>(row.m_nRowKey)));
                }
                std::vector<SRequestRow> rows;
                rows.push_back(std::move(request));
                const SRequestResult result =
                    SendRequestRows(*server, name, std::move(rows), false, texts::kDealsCaption, list);
                // Only success is announced here; when sent is false this handler adds no message
                // of its own.
                if (result.sent)
                    Tell(texts::kDealsCaption,
                         std::string(command == kCmdCreateReport ? "Отчет по сделке № "
                                                                 : "Отмена отчета по сделке № ") +
                             std::to_string(row.m_nRowKey) + " отправлен",
                         false);
                break;
            }
            case kCmdGroupReport:
            case kCmdReportWithoutConfirmation: {
                SEditRowRequest request(row);
                request.m_nOperation = SEditRowRequest::kEdit;
                // The kind selects the editor: 13 for a group report, 14 for a report without
                // confirmation.
                request.m_nKind = command == kCmdGroupReport ? 13 : 14;
                RECT rect{};
                // Measures the window around the list, or the list itself if it has no parent.
                // rect starts zeroed, so without a list the width passed on is 0.
                if (list) GetWindowRect(GetParent(list) ? GetParent(list) : list, &rect);
                // The copied request may bring values along, and the order matters here: the
                // window width goes first as a number, then one text per column.
                request.m_values.clear();
                request.m_values.emplace_back(static_cast<int>(rect.right - rect.left));
                for (const auto& [column, width] : options.sizes) {
                    char text[32];
                    // Column 3 with width 80 becomes "3-80". Two 32-bit numbers, the dash and the
                    // terminator take at most 24 characters, so 32 suffice.
                    std::snprintf(text, sizeof text, "%d-%d", column, width);
                    request.m_values.emplace_back(text);
                }
                OpenRowEditor(request);
                break;
            }
            case kCmdCancelRepoDeal: {
                SEditRowRequest request(row);
                // The cancellation is opened as a new entry of kind 8 on the deal's row, not as an
                // edit of the deal.
                request.m_nOperation = SEditRowRequest::kNew;
                request.m_nKind = 8;
                OpenRowEditor(request);
                break;
            }
            case kCmdCancelFevDeal:
                Tell(texts::kDealsCaption,
                     "Отмена сделок FOREX из списка сделок в этой версии не выполняется", false);
                break;
            default:
                // An unknown command does nothing and leaves handled as the caller set it.
                break;
        }
    } catch (const Win32::CException& e) {
        // Failures from table reads and requests end here as a message, so they do not escape into
        // the window's message handling.
        Tell(texts::kDealsCaption, e.GetMessage(), true);
    }
    return 0;
}

// ---- transfer requests ----

namespace {

void ShowTransactionForm(const SEditRowRequest& request) {
    // Without the openers service the command has no effect.
    if (app::IWindowOpeners* openers = TableMenuServices().openers) openers->ShowTransactionForm(request);
}

}  // namespace

void CTableViewContextMenuTransactions::BuildMenu(SEditRowRequest& row, HMENU menu) {
    const bool form = IsTransEditTemplatePresent();
    // With the form present, Add, Copy and View land at 0, 1 and 2, ahead of what the menu already
    // held. They go in by rising position, so a later insertion does not shift an earlier one.
    if (form) InsertAt(menu, 0, kCmdAddTransaction, texts::kAddTransaction);
    if (row.m_nRowKey == SEditRowRequest::kNoRow) return;
    if (form) InsertAt(menu, 1, kCmdCopyTransaction, texts::kCopyTransaction);
    // The edit item is taken out only when a row was clicked; viewing is offered in its place,
    // even without the form template.
    RemoveItem(menu, kCmdEdit);
    InsertAt(menu, 2, kCmdViewTransaction, texts::kViewTransaction);
}

LRESULT CTableViewContextMenuTransactions::OnCommand(TableViewOptions& options, SEditRowRequest& row,
                                                     UINT notifyCode, UINT command, HWND list, bool& handled,
                                                     CTableView* view) {
    (void)options, (void)notifyCode, (void)list, (void)view;
    // The operation is set on this copy; row itself stays as the view passed it.
    SEditRowRequest request(row);
    const bool hasRow = row.m_nRowKey != SEditRowRequest::kNoRow;
    switch (command) {
        case kCmdAddTransaction:
            request.m_nOperation = SEditRowRequest::kNew;
            break;
        case kCmdCopyTransaction:
        case kCmdViewTransaction:
            // Adding needs no row, but copying and viewing do. The return leaves handled alone, so
            // the command is not offered to the view as unknown.
            if (!hasRow) return 0;
            request.m_nOperation =
                command == kCmdCopyTransaction ? SEditRowRequest::kCopy : SEditRowRequest::kView;
            break;
        default:
            handled = false;
            return 0;
    }
    ShowTransactionForm(request);
    return 0;
}

void CTableViewContextMenuTransactionsRur::BuildMenu(SEditRowRequest& row, HMENU menu) {
    QvDb2::CTable* table = nullptr;
    QvDb2::CRow read;
    // Rows of any type but 185, and rows that cannot be read, leave the menu as it came.
    if (!ReadSelectedRow(row, table, read) || FieldNumber(*table, read, "I_TYPE", 0) != 185) return;
    // Unlike the menu above, nothing is put at 0 and 1 here: positions 2 and 3 count from the
    // items the menu already holds.
    InsertAt(menu, 2, kCmdViewTransaction, texts::kViewTransaction);
    InsertAt(menu, 3, kCmdCopyRurTransaction, texts::kCopyTransaction);
}

LRESULT CTableViewContextMenuTransactionsRur::OnCommand(TableViewOptions& options, SEditRowRequest& row,
                                                        UINT notifyCode, UINT command, HWND list,
                                                        bool& handled, CTableView* view) {
    (void)options, (void)notifyCode, (void)list, (void)view;
    // Copying has its own command id here, so the other transfer menu's copy command is passed
    // back as not handled.
    if (command != kCmdViewTransaction && command != kCmdCopyRurTransaction) {
        handled = false;
        return 0;
    }
    if (row.m_nRowKey == SEditRowRequest::kNoRow) return 0;
    SEditRowRequest request(row);
    // Only two commands get past the first test, so whatever is not a view is a copy.
    request.m_nOperation = command == kCmdViewTransaction ? SEditRowRequest::kView : SEditRowRequest::kCopy;
    ShowTransactionForm(request);
    return 0;
}

}  // namespace tablemenus
