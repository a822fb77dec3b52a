/*
 * Gives the table menus their common steps: finding the server and row behind a request, reading
 * fields as text or numbers, changing popup items, and starting the work a command asks for.
 * Lookups build on each other, from server to table to row, and a gap at any step comes back as
 * null, false or empty text. Services are fetched at each use, not kept, and the ticker tape
 * callbacks are the one piece of state held here; until SetTickerTapeMenus is called the tape
 * counts as hidden.
 */
#include "terminal/tableview/menus/MenuSupport.h"

#include <cstdlib>

#include "platform/ui/Window.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/MainFrame.h"
#include "terminal/app/RowEditRequest.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/foundation/Exception.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tableview/TableViewOptions.h"
#include "terminal/tableview/menus/TableMenuServices.h"

namespace tablemenus {

CServerController* ServerOf(const SEditRowRequest& row) {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    return services ? services->GetServerController(row.m_nServer) : nullptr;
}

QvDb2::CTable* FindServerTable(const SEditRowRequest& row, const std::string& name) {
    CServerController* server = ServerOf(row);
    CServerDataSource* source = server ? server->GetServerDataSource() : nullptr;
    // An empty name is turned away before the lookup, so callers may pass on a name they failed to
    // get.
    return source && !name.empty() ? source->GetTable(name.c_str()) : nullptr;
}

// The table is set before the row is checked, so it can be non-null even when the result is false;
// callers must go by the result.
bool ReadSelectedRow(const SEditRowRequest& row, QvDb2::CTable*& table, QvDb2::CRow& read) {
    table = FindServerTable(row, row.m_strTable);
    if (!table || row.m_nRowKey == SEditRowRequest::kNoRow) return false;
    try {
        read = table->GetRow(CVarType(static_cast<long long>(row.m_nRowKey)));
        // A row without fields counts as not found, just like the exception caught below.
        return read.GetFieldCount() > 0;
    } catch (const Win32::CException&) {
        return false;
    }
}

bool HasColumn(const QvDb2::CTable& table, const char* field) { return table.GetColumnIndex(field, -1) >= 0; }

std::string FieldText(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* field) {
    const int column = table.GetColumnIndex(field, -1);
    // The column index comes from the table but the row may hold fewer fields, so it is checked
    // against both ends before the cast to unsigned is used.
    if (column < 0 || static_cast<unsigned>(column) >= row.GetFieldCount()) return {};
    CVarType value = row.GetField(static_cast<unsigned>(column));
    if (!value.HasValue()) return {};
    // Numbers and other types are converted in the local copy of the value; one that can't become
    // a string gives empty text, as a missing column does.
    if (value.GetType() != VT_BSTR && !value.ChangeType(VT_BSTR)) return {};
    const char* text = value.GetString();
    return text ? text : "";
}

long long FieldNumber(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* field,
                      long long fallback) {
    const std::string text = FieldText(table, row, field);
    if (text.empty()) return fallback;
    char* end = nullptr;
    const long long number = std::strtoll(text.c_str(), &end, 10);
    // strtoll stops at the first character that is no digit, so "12.7" gives 12, while "abc"
    // leaves end at the start and gives the fallback. Numbers too large are clamped to the limits
    // of long long, not replaced by the fallback.
    return end == text.c_str() ? fallback : number;
}

bool IsOneOf(long value, std::initializer_list<long> values) {
    for (long v : values)
        if (v == value) return true;
    return false;
}

SUserRecord CurrentUser(CServerController& server) {
    SUserRecord user;
    user.id = server.GetCurrentClientId();
    const QvModel::SClientInfo client = server.GetModel().GetClient(static_cast<LONG>(user.id));
    // An id of -1 in the answer means the model has no such client. It becomes type -2, kept apart
    // from -1, which is a real broker status with rights of its own.
    user.type = client.id == -1 ? -2 : client.brokerStatus;
    user.flag = client.brokerCode > 0;
    return user;
}

// ---- items ----

bool HasItem(HMENU menu, UINT command) { return GetMenuState(menu, command, MF_BYCOMMAND) != 0xFFFFFFFFu; }

void Append(HMENU menu, UINT command, const char* text) { AppendMenu(menu, MF_STRING, command, text); }

void AppendSeparator(HMENU menu) { AppendMenu(menu, MF_SEPARATOR, 0, nullptr); }

void InsertAt(HMENU menu, int position, UINT command, const char* text) {
    // Windows takes position -1 as "append", so negative positions are raised to 0 to put the item
    // first.
    InsertMenu(menu, static_cast<UINT>(position < 0 ? 0 : position), MF_BYPOSITION | MF_STRING, command,
               text);
}

void RemoveItem(HMENU menu, UINT command) { RemoveMenu(menu, command, MF_BYCOMMAND); }

// An item the menu lacks is ignored by EnableMenuItem, so callers need not test for it first.
void GreyItem(HMENU menu, UINT command) { EnableMenuItem(menu, command, MF_BYCOMMAND | MF_GRAYED); }

void ChangeItem(HMENU menu, UINT command, UINT newCommand, const char* text) {
    if (!HasItem(menu, command)) return;
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    // Only the id and text are set, so a greyed item stays grey. Afterwards the item answers to
    // newCommand and can no longer be found under the old one.
    info.fMask = MIIM_ID | MIIM_STRING;
    info.wID = newCommand;
    // The structure wants a non-const pointer, but setting an item only reads the text.
    info.dwTypeData = const_cast<char*>(text);
    SetMenuItemInfo(menu, command, FALSE, &info);
}

void RenameItem(HMENU menu, UINT command, const char* text) { ChangeItem(menu, command, command, text); }

// ---- what the commands do ----

bool PostTableView(std::unique_ptr<TableViewOptions> options, std::unique_ptr<QvDb2::CTableFilter> filter) {
    app::IMainWindowServices* window = TableMenuServices().window;
    if (!window || !options) return false;
    // The options carry the filter as a plain pointer; both must reach the main window together.
    options->filter = filter.get();
    // The message is queued, so true means the request was posted, not that the view is open.
    // Ownership passes only once posting succeeds: releasing earlier would leak the objects on
    // failure, and not releasing later would free them before the window reads them.
    if (!PostMessage(window->GetMainWindow(), WM_OPEN_TABLE_VIEW, reinterpret_cast<WPARAM>(options.get()), 0))
        return false;
    options.release();
    filter.release();
    return true;
}

namespace {

STickerTapeMenus& TickerTapeMenus() {
    // Created on first use, so setting the tape doesn't depend on the order in which other globals
    // are initialised.
    static STickerTapeMenus tape;
    return tape;
}

}  // namespace

void SetTickerTapeMenus(STickerTapeMenus tape) { TickerTapeMenus() = std::move(tape); }

// Calling an empty std::function throws, so the member is tested before the call.
bool IsTickerTapeShown() { return TickerTapeMenus().shown && TickerTapeMenus().shown(); }

void AddRowToTickerTape(const SEditRowRequest& row) {
    QvDb2::CTable* table = nullptr;
    QvDb2::CRow read;
    if (TickerTapeMenus().add && ReadSelectedRow(row, table, read)) TickerTapeMenus().add(*table, read);
}

HWND OwnerOf(HWND list) {
    if (list) return list;
    app::IMainWindowServices* window = TableMenuServices().window;
    return window ? window->GetMainWindow() : nullptr;
}

void Tell(const std::string& caption, const std::string& text, bool error) {
    const app::ServiceSet& services = TableMenuServices();
    // Both services are needed, so without either one nothing is logged or shown. A missing main
    // frame only costs the status bar text.
    if (!services.messages || !services.window) return;
    services.messages->GetEventLog().AddEvent(error ? kEventError : kEventInfo, text, caption);
    if (app::IMainFrame* frame = services.window->GetMainFrame()) frame->ShowStatusText(text);
}

bool OpenRowEditor(const SEditRowRequest& request) {
    const app::ServiceSet& services = TableMenuServices();
    if (!services.servers || !services.openers) return false;
    // Deleting needs no editor window, so a delete skips the availability check and goes straight
    // to ShowRowEditor.
    if (request.m_nOperation != SEditRowRequest::kDelete) {
        // The editor is chosen on a copy, so the request that reaches ShowRowEditor is the
        // caller's own, whatever the choice does to its argument.
        SEditRowRequest copy(request);
        app::IServerController* server = services.servers->GetServerController(copy.m_nServer);
        const std::string market = server ? server->GetCurrentMarketCode() : std::string();
        const std::string editor = app::ChooseRowEditor(copy, market, false);
        // An empty name is not refused here; the request goes on and ShowRowEditor decides the
        // result.
        if (!editor.empty() && !services.openers->HasRowEditor(editor)) {
            Tell(
                "Tessamar",
                "Редактор \"" + editor + "\" (таблица " + copy.m_strTable + ") в этой версии ещё не доступен",
                false);
            return false;
        }
    }
    return services.openers->ShowRowEditor(request);
}

// Sends each row as its own gate action and gathers the outcomes. With three rows and the second
// refused, total is 3, sent is 2 and went holds true, false, true. An empty list gives zeros and
// calls the gate not once.
SRequestResult SendRequestRows(CServerController& server, const std::string& table,
                               std::vector<SRequestRow> rows, bool cancel, const std::string& caption,
                               HWND owner) {
    SRequestResult result;
    result.total = static_cast<int>(rows.size());
    // The gate holds an action to all or none of its rows: each row is an action of its own, so that
    // one refused row keeps none of the others back.
    for (SRequestRow& row : rows) {
        QvOrder::SOrderAction action;
        action.server = &server;
        action.owner = owner;
        action.warning.clear();
        action.caption = caption;
        QvOrder::SGateOrder& order = action.orders.emplace_back();
        order.transaction = table;
        // The row and figures are moved out of the by-value list, which is safe for the caller's
        // data and leaves these entries spent after their turn.
        order.row = std::move(row.row);
        order.name = row.name;
        order.cancel = cancel;
        order.figures = std::move(row.figures);
        order.board = row.board;
        order.secCode = row.secCode;
        const bool went = QvOrder::SendOrders(action);
        result.went.push_back(went);
        if (went) ++result.sent;
        // Once one action is declined the flag stays set, though later rows are still sent.
        result.declined = result.declined || action.declined;
    }
    return result;
}

}  // namespace tablemenus
