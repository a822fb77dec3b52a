#pragma once
// What the trading tables' row menus share: the view's server and the row it was opened on, the
// items they add, rename and take out, the row editors they open and the request rows they send
// through the order gate. GUI thread only.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/server/OrderGate.h"
#include "terminal/tables/RowEditRequest.h"
#include "terminal/tables/values/Row.h"

class CServerController;
class TableViewOptions;
struct HMENU__;
using HMENU = HMENU__*;

namespace QvDb2 {
class CTable;
class CTableFilter;
}  // namespace QvDb2

namespace tablemenus {

// ---- the view's server and row ----

// The controller of the view's server; null when there is none.
CServerController* ServerOf(const SEditRowRequest& row);
// The named table of the view's server; null when it is missing.
QvDb2::CTable* FindServerTable(const SEditRowRequest& row, const std::string& name);
// The selected row of the view's table; false without a table or a selected row.
bool ReadSelectedRow(const SEditRowRequest& row, QvDb2::CTable*& table, QvDb2::CRow& read);

// A field of the row as text; empty when the table has no such column or the field is empty.
std::string FieldText(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* field);
// A field as a number; `fallback` when the column is missing, the field empty or no number.
long long FieldNumber(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* field,
                      long long fallback);
bool HasColumn(const QvDb2::CTable& table, const char* field);

bool IsOneOf(long value, std::initializer_list<long> values);

// ---- the logged-in user ----

struct SUserRecord {
    long long id = -1;
    long type = -2;     // the broker status: -1, 1, 3, 4; -2 for an unknown id
    bool flag = false;  // a broker code of its own
};
SUserRecord CurrentUser(CServerController& server);

// ---- items ----

bool HasItem(HMENU menu, UINT command);
void Append(HMENU menu, UINT command, const char* text);
void AppendSeparator(HMENU menu);
// Before the item of that position; past the end appends.
void InsertAt(HMENU menu, int position, UINT command, const char* text);
void RemoveItem(HMENU menu, UINT command);
void GreyItem(HMENU menu, UINT command);
// The item keeps its place and takes the new command and text; nothing without the item.
void ChangeItem(HMENU menu, UINT command, UINT newCommand, const char* text);
void RenameItem(HMENU menu, UINT command, const char* text);

// ---- what the commands do ----

// Opens the editor the request names. An editor the program has not got is told on screen and in
// the event log every time, with the class it would be.
bool OpenRowEditor(const SEditRowRequest& request);

// Asks the main window to open the view; it frees the options and their filter (may be null).
bool PostTableView(std::unique_ptr<TableViewOptions> options, std::unique_ptr<QvDb2::CTableFilter> filter);

// The owner of a box the menu of `list` asks: the list, else the main window.
HWND OwnerOf(HWND list);

// A result of the menus, on the status bar and in the event log.
void Tell(const std::string& caption, const std::string& text, bool error);

// The first server's ticker tape as the menus see it; null members: there is none.
struct STickerTapeMenus {
    // "В бегущую строку" shows only while the tape does.
    std::function<bool()> shown;
    // The row's instrument onto the tape.
    std::function<void(const QvDb2::CTable& table, const QvDb2::CRow& row)> add;
};
void SetTickerTapeMenus(STickerTapeMenus tape);
bool IsTickerTapeShown();
// The selected row's instrument onto the tape.
void AddRowToTickerTape(const SEditRowRequest& row);

// One request row for a table of the server.
struct SRequestRow {
    QvDb2::CRow row;
    std::string name;                       // names it in a refusal
    std::vector<QvOrder::SFigure> figures;  // an order's price and quantity, held as the gate holds them
    std::string board, secCode;             // whose price step the price keeps
};

// The rows through the order gate, each sent at most once, in order; a row that does not go does
// not keep the others back. The gate tells each refusal; the caller tells what went.
struct SRequestResult {
    int sent = 0;
    int total = 0;
    bool declined = false;
    std::vector<bool> went;  // by row, in the order given
};
SRequestResult SendRequestRows(CServerController& server, const std::string& table,
                               std::vector<SRequestRow> rows, bool cancel, const std::string& caption,
                               HWND owner);

}  // namespace tablemenus
