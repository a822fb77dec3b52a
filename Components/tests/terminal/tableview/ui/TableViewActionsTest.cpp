// The row menu and its commands, the double click, the header menu and its column commands, header
// drag, type-ahead, select all and the large-copy question.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <cstdlib>
#include <QDropEvent>
#include <QMimeData>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ViewTestServer.h"
#include "common/UiSupport.h"
#include "platform/text/Text.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/controls/Host.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/res/Resource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/TableTestSupport.h"
#include "terminal/tableview/ui/TableView.h"

namespace {

using tables_test::MakeColumns;
using tables_test::MakeRow;
using tables_test::Text;
using testing_support::Host;

// A quotes server that answers the view's questions from plain fields and records what the view
// asks for. Row editor requests land in `requests` and errors in `logged`, so a test sets the
// fields, sends a command and reads the vectors.
class CActionsServer : public tableview_test::CQuotesTestServer {
public:
    void ReleaseTable(const std::string&) override {}
    void LogError(const std::string& caption, const std::string& text) override {
        logged.push_back(caption + ": " + text);
    }
    // A table without an entry has category 0, that is, no flag set.
    long GetTableCategory(const std::string& table) override {
        const auto it = categories.find(table);
        return it == categories.end() ? 0 : it->second;
    }
    // Only type 11 on TQBR has a table, ORDERS. A row of board OUTB therefore leads to no order
    // table, and its menu must offer neither buying nor selling.
    std::string GetMarketTableName(const std::string& market, int type) override {
        return type == 11 && market == "TQBR" ? "ORDERS" : std::string();
    }
    // Opens no window: it keeps a copy of the request and reports success.
    bool ShowRowEditor(const SEditRowRequest& request) override {
        requests.push_back(request);
        return true;
    }
    std::string GetCurrentMarket() override { return currentMarket; }
    bool IsTradingBlocked() override { return blocked; }
    bool HasInstruments(const std::string& market) override { return !market.empty(); }
    bool IsMainServerConnected() override { return true; }
    // The map holds the workspaces by number, and the return value 1 names the current one,
    // "Рабочий стол 2".
    int GetWorkspaces(std::map<int, std::string>& workspaces) override {
        workspaces = {{0, "Рабочий стол 1"}, {1, "Рабочий стол 2"}};
        return 1;
    }
    // Knows one dictionary with two ids: 7 becomes "Иванов" and 8 "Петров". Another id is
    // translated to an empty text and still reported as found, while another dictionary gives
    // false and leaves the value alone.
    bool TranslateByName(const std::string& dictionary, CVarType& value) override {
        if (dictionary != "clients_list") return false;
        const std::string id = value.GetString();
        value = Text(id == "7" ? "Иванов" : id == "8" ? "Петров" : "");
        return true;
    }

    // Columns after the key: I_NAME (or I_CLIENT_NAME), I_PRICE, TRADEBOARD.
    QvDb2::CTable& Make(const char* name, int type, const char* nameColumn = "I_NAME",
                        VARTYPE nameType = VT_BSTR) {
        // The key is column 0, so the name is column 1, the price 2 and the board 3. The column
        // numbers in the tests below count this way.
        auto columns =
            MakeColumns(VT_I8, {{nameColumn, nameType}, {"I_PRICE", VT_R8}, {"TRADEBOARD", VT_BSTR}});
        QvDb2::CTable* table = source.CreateTable(name, "", columns.data(), static_cast<int>(columns.size()),
                                                  false, true, true, false);
        table->Open();
        // The table is entered in the catalog under the same name, with the type the test chose. A
        // view opened by that name finds its type there.
        catalog[name] = {type, false, {}};
        return *table;
    }
    // The values must come in the column order of Make, key first. ASSERT_TRUE in a helper leaves
    // only the helper, so a failed insert marks the test as failed but the test goes on.
    void Add(QvDb2::CTable& table, long long key, CVarType name, double price, const char* board = "TQBR") {
        ASSERT_TRUE(source.StoreNewRow(table, MakeRow({CVarType(key), name, CVarType(price), Text(board)}),
                                       false, false));
    }

    // Flag bits by table name. In the tests below 0x01 lets a double click add a row, 0x04 lets it
    // edit one, and 0x08 lets a row be deleted.
    std::map<std::string, long> categories;
    std::vector<SEditRowRequest> requests;
    std::vector<std::string> logged;
    std::string currentMarket = "TQBR";
    bool blocked = false;
};

// The texts of a menu's items, "-" for a separator, "(x)" around a greyed text, "[x]" for a pop-up.
std::vector<std::string> Items(HMENU menu) {
    std::vector<std::string> items;
    for (int k = 0; k < GetMenuItemCount(menu); ++k) {
        char text[128] = {};
        GetMenuString(menu, static_cast<UINT>(k), text, sizeof text, MF_BYPOSITION);
        const UINT state = GetMenuState(menu, static_cast<UINT>(k), MF_BYPOSITION);
        std::string item = text;
        // The order of the checks decides the mark. A separator has no text of its own, and a
        // pop-up is bracketed before greying is looked at, so a greyed pop-up reads "[x]" as well.
        if (state & MF_SEPARATOR)
            item = "-";
        else if (GetSubMenu(menu, k))
            item = "[" + item + "]";
        else if (state & MF_GRAYED)
            item = "(" + item + ")";
        items.push_back(item);
    }
    return items;
}

// Compares whole strings, marks included: "Тикеры" does not match a greyed "(Тикеры)", which has
// to be asked for with its parentheses.
bool Has(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

class TableViewActionsTest : public ::testing::Test {
protected:
    // The resources are registered before each test body runs, and so before the first view or
    // menu is made.
    void SetUp() override { res::RegisterAll(); }
    // Opens a view of `table` on the fixture's server, or on `other` when one is given. The table
    // name is written into the test's options here, so a name set there is replaced. The view
    // refers to the server, which must outlive it.
    std::unique_ptr<CTableView> Open(const char* table, TableViewOptions options = {},
                                     CActionsServer* other = nullptr) {
        options.table = table;
        auto view = std::make_unique<CTableView>(options, other ? *other : server, host.m_hWnd);
        view->Create(host.m_hWnd, RECT{0, 0, 500, 300});
        return view;
    }
    // The list takes its row count at its next paint.
    static void Select(const CTableView& view, int row) {
        testing_support::ClientOf(view.GetList())->grab();
        LVITEM item{};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        // With row -1 the message goes to all items, and the empty state under the same mask
        // clears both selection and focus. So Select(view, -1) leaves no row selected.
        item.state = row >= 0 ? item.stateMask : 0;
        SendMessage(view.GetList(), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                    reinterpret_cast<LPARAM>(&item));
    }
    // Sends the command as a menu would, with a zero lParam, and returns after the view has
    // handled it.
    static void Command(const CTableView& view, UINT command) {
        SendMessage(view.m_hWnd, WM_COMMAND, command, 0);
    }

    // Members are destroyed in reverse order, so the parent window outlives the server. The views
    // are locals of the tests and go before both.
    Host host{520, 320};
    CActionsServer server;
};

// What the row menu offers by table, category flags, selection and the demo session's trading block.
TEST_F(TableViewActionsTest, TheRowMenuOffersWhatTheTableTheFlagsAndTheRowAllow) {
    // `row` tells whether row 0 is selected when the menu is built. `present` and `absent` hold
    // texts with the marks of Items, and what neither list names is left unchecked.
    struct SCase {
        const char* table;
        int type;
        long flags;
        bool row;
        bool blocked;
        const char* board;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // Neighbouring cases differ in few inputs, so that each shows one rule. With flags 0x00 and a
    // selected row the buy and sell items remain while "Добавить..." goes. The same row with
    // trading blocked loses them too and shows "(Тикеры)" greyed.
    const SCase cases[] = {
        {"QUOTES",
         2,
         0x3F,
         false,
         false,
         "TQBR",
         {"Добавить...", "История", "[Настройки вида]", "[Настройки столбцов]", "[Перенести на рабочий стол]",
          "Обновить таблицу"},
         {"Копировать...", "Редактировать...", "Удалить", "Просмотреть...", "Купить...", "Продать..."}},
        {"QUOTES", 2, 0x00, true, false, "TQBR", {"Купить...", "Продать...", "История"}, {"Добавить..."}},
        {"QUOTES", 2, 0x3F, true, false, "OUTB", {"Редактировать..."}, {"Купить...", "Продать..."}},
        {"QUOTES", 2, 0x00, true, true, "TQBR", {"(Тикеры)"}, {"Купить...", "Продать...", "История"}},
        {"POSITIONS_CETS",
         30,
         0x3F,
         true,
         false,
         "TQBR",
         {"Копировать...", "Редактировать...", "Удалить", "Просмотреть..."},
         {"Добавить...", "Купить...", "Тикеры", "История"}},
        {"S_STRATEGIES",
         30,
         0x3F,
         true,
         false,
         "TQBR",
         {},
         {"Добавить...", "Копировать...", "Редактировать...", "Удалить", "Просмотреть..."}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.table) + (c.row ? " row " : " no row ") + c.board);
        // Each case has its own server, declared before the view so that it is destroyed after it.
        // No rows, flags or block carry over to the next case.
        CActionsServer s;
        QvDb2::CTable& table = s.Make(c.table, c.type);
        // The order table must exist beside the tested one, since GetMarketTableName names it as
        // the place where orders for TQBR go.
        s.Make("ORDERS", 11);
        s.Add(table, 1, Text("GAZP"), 100, c.board);
        s.categories[c.table] = c.flags;
        s.blocked = c.blocked;
        auto view = Open(c.table, {}, &s);
        Select(*view, c.row ? 0 : -1);
        const std::vector<std::string> items = Items(view->BuildRowMenu());
        for (const std::string& item : c.present) EXPECT_TRUE(Has(items, item)) << item;
        for (const std::string& item : c.absent) EXPECT_FALSE(Has(items, item)) << item;
    }
}

TEST_F(TableViewActionsTest, TheWorkspaceSubmenuChecksTheCurrentOneAndMovesTheViewsFrame) {
    QvDb2::CTable& table = server.Make("QUOTES", 2);
    server.Add(table, 1, Text("GAZP"), 100);
    auto view = Open("QUOTES");
    const HMENU menu = view->BuildRowMenu();
    HMENU move = nullptr;
    for (int k = 0; k < GetMenuItemCount(menu); ++k) {
        char text[64] = {};
        GetMenuString(menu, static_cast<UINT>(k), text, sizeof text, MF_BYPOSITION);
        // The submenu is found by its text, so the test does not depend on its position in the row
        // menu.
        if (std::string(text) == "Перенести на рабочий стол") move = GetSubMenu(menu, k);
    }
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(Items(move), (std::vector<std::string>{"Рабочий стол 1", "Рабочий стол 2"}));
    // The command ids are 41000 plus the workspace number. The server gives 1 as the current
    // workspace, so 41001 carries the check and 41000 does not.
    EXPECT_EQ(GetMenuState(move, 41001, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(GetMenuState(move, 41000, MF_BYCOMMAND) & MF_CHECKED, 0u);
}

// The template submenu: "Настроить...", saving and managing; a composite view offers only
// "Настроить...".
TEST_F(TableViewActionsTest, TheTemplateMenuOfACompositeViewHoldsOnlyTheSettings) {
    server.Make("QUOTES", 2);
    auto view = Open("QUOTES");
    const HMENU plain = view->BuildTemplateMenu(5);
    EXPECT_TRUE(Has(Items(plain), "Настроить..."));
    EXPECT_TRUE(Has(Items(plain), "Сохранить как шаблон..."));
    EXPECT_TRUE(Has(Items(plain), "Управление шаблонами..."));
    DestroyMenu(plain);

    // A composite view over a single table: the definition lists QUOTES as its only member, and
    // the non-zero `composite` makes the view a composite one.
    TableViewOptions options;
    options.composite = 2;
    options.compositeDefinition.name = "QUOTES";
    options.compositeDefinition.tables.push_back({0, "QUOTES", {}});
    auto composite = Open("QUOTES", options);
    const HMENU menu = composite->BuildTemplateMenu(5);
    EXPECT_EQ(Items(menu), (std::vector<std::string>{"Настроить..."}));
    DestroyMenu(menu);
}

// The row commands hand the request to the row editors with their operation and kind.
TEST_F(TableViewActionsTest, RowCommandsHandTheRowToItsEditorWithTheirOperation) {
    QvDb2::CTable& table = server.Make("FIRMS", 30);
    // Key 5 sits in row 0, so the check of m_nRowKey below tells the key from the row index.
    server.Add(table, 5, Text("ABC"), 1);
    // 0x3F sets the six lowest bits, so the category refuses none of the five commands.
    server.categories["FIRMS"] = 0x3F;
    auto view = Open("FIRMS");
    Select(*view, 0);
    const struct {
        UINT command;
        int operation;
    } cases[] = {{32776, SEditRowRequest::kNew},
                 {32773, SEditRowRequest::kCopy},
                 {32774, SEditRowRequest::kEdit},
                 {32775, SEditRowRequest::kDelete},
                 {33037, SEditRowRequest::kView}};
    for (const auto& c : cases) {
        // Emptied before each command, so that a size of 1 means this command made exactly one
        // request.
        server.requests.clear();
        Command(*view, c.command);
        ASSERT_EQ(server.requests.size(), 1u) << c.command;
        EXPECT_EQ(server.requests[0].m_nOperation, c.operation) << c.command;
        EXPECT_EQ(server.requests[0].m_strTable, "FIRMS");
        EXPECT_EQ(server.requests[0].m_nRowKey, 5);
        EXPECT_EQ(server.requests[0].m_nKind, 0);
    }
    // Without a selected row a copy opens nothing.
    Select(*view, -1);
    server.requests.clear();
    Command(*view, 32773);
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(TableViewActionsTest, BuyAndSellOpenTheOrderFormOfTheRowsInstrument) {
    QvDb2::CTable& table = server.Make("QUOTES", 2);
    server.Make("ORDERS", 11);
    server.Add(table, 1, Text("GAZP"), 100);
    auto view = Open("QUOTES");
    Select(*view, 0);
    // This command opens a sell: value 2 of the request is 4 here, where the F2 test expects 3 for
    // a buy. The request goes to ORDERS, the market's order table, and not to the QUOTES table the
    // row came from.
    Command(*view, 44702);
    ASSERT_EQ(server.requests.size(), 1u);
    const SEditRowRequest& request = server.requests[0];
    EXPECT_EQ(request.m_strTable, "ORDERS");
    EXPECT_EQ(request.m_strMarket, "TQBR");
    EXPECT_EQ(request.m_nKind, 10);
    EXPECT_EQ(request.m_nOperation, SEditRowRequest::kNew);
    ASSERT_EQ(request.m_values.size(), 4u);
    EXPECT_STREQ(request.m_values[1].GetString(), "GAZP");
    EXPECT_EQ(request.m_values[2].GetLong(), 4);
    EXPECT_EQ(request.m_values[3].GetLong(), 1);
}

// F2 copies the selected order into a new one in a view of the market's order table, and opens a
// new order of the selected instrument in a view of instruments, as "Купить..." does.
TEST_F(TableViewActionsTest, F2CopiesTheSelectedOrderOrOrdersTheSelectedInstrument) {
    QvDb2::CTable& orders = server.Make("ORDERS", 11);
    QvDb2::CTable& quotes = server.Make("QUOTES", 2);
    server.Add(orders, 3, Text("GAZP"), 100);
    server.Add(quotes, 4, Text("LKOH"), 100);
    TableViewOptions options;
    // The view is tied to TQBR, whose order table is ORDERS. That is what makes the same key copy
    // a row in one view and start a new order in the other.
    options.market = "TQBR";
    auto quotesView = Open("QUOTES", options);
    Select(*quotesView, 0);
    // SendMessage is called directly here because the answer matters: the view returns 1 for a
    // command it has carried out.
    EXPECT_EQ(SendMessage(quotesView->m_hWnd, WM_COMMAND, 32987, 0), 1);
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].m_nOperation, SEditRowRequest::kNew);
    EXPECT_EQ(server.requests[0].m_nKind, 10);
    ASSERT_EQ(server.requests[0].m_values.size(), 4u);
    EXPECT_STREQ(server.requests[0].m_values[1].GetString(), "LKOH");
    EXPECT_EQ(server.requests[0].m_values[2].GetLong(), 3) << "a buy";
    server.requests.clear();
    auto ordersView = Open("ORDERS", options);
    Select(*ordersView, 0);
    EXPECT_EQ(SendMessage(ordersView->m_hWnd, WM_COMMAND, 32987, 0), 1);
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].m_nOperation, SEditRowRequest::kCopy);
    // 3 is the key of the order. The quotes row has key 4, so a mix-up between the two views would
    // show.
    EXPECT_EQ(server.requests[0].m_nRowKey, 3);
}

// ID_DELETE_RECORD deletes through the table's own "Снять" in views of orders and stop orders, through
// "Удалить" where the category allows it, and not at all otherwise.
TEST_F(TableViewActionsTest, TheDeleteRecordCommandCancelsOrdersAndDeletesOtherRows) {
    // A context menu that adds no items and notes the id of each command passed to it. Its list
    // shows whether the view handed the deletion to the table's own menu or sent it to the row
    // editor.
    class CRecordingMenu : public ITableViewContextMenu {
    public:
        explicit CRecordingMenu(std::vector<UINT>& commands) : m_commands(commands) {}
        void BuildMenu(SEditRowRequest&, HMENU) override {}
        LRESULT OnCommand(TableViewOptions&, SEditRowRequest&, UINT, UINT command, HWND, bool&,
                          CTableView*) override {
            m_commands.push_back(command);
            return 0;
        }
        std::vector<UINT>& m_commands;
    };
    const struct {
        int menuKind;
        long flags;
        std::vector<UINT> sent;
        // Kinds 4 and 5 must send their own cancel command, 40301 or 40403, and no editor request,
        // even though 0x08 is set. Kind 0 has no such menu: 0x08 gives one delete request, and
        // 0x00 gives nothing at all.
        size_t deletes;
    } cases[] = {{4, 0x08, {40301}, 0}, {5, 0x08, {40403}, 0}, {0, 0x08, {}, 1}, {0, 0x00, {}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menuKind);
        CActionsServer s;
        QvDb2::CTable& table = s.Make("ORDERS", 11);
        s.Add(table, 1, Text("GAZP"), 100);
        s.categories["ORDERS"] = c.flags;
        TableViewOptions options;
        options.ctxMenu = c.menuKind;
        auto view = Open("ORDERS", options, &s);
        std::vector<UINT> commands;
        // The recorder is put in after the view is open and before the command is sent. Kind 0
        // keeps the view without one.
        if (c.menuKind) view->SetContextMenu(std::make_unique<CRecordingMenu>(commands));
        Select(*view, 0);
        Command(*view, 33432);
        EXPECT_EQ(commands, c.sent);
        EXPECT_EQ(s.requests.size(), c.deletes);
        if (c.deletes) {
            EXPECT_EQ(s.requests[0].m_nOperation, SEditRowRequest::kDelete);
        }
    }
}

// A double click on a reference row edits it; below the rows it adds one only where rows may be added;
// a transaction opens as its form.
TEST_F(TableViewActionsTest, ADoubleClickEditsTheRowOrAddsOneWhereTheTableAllows) {
    QvDb2::CTable& firms = server.Make("FIRMS", 30);
    server.Add(firms, 5, Text("ABC"), 1);
    QvDb2::CTable& transactions = server.Make("TRANSACTIONS", 31);
    server.Add(transactions, 6, Text("T"), 1);
    // Only 0x04 is set: editing is allowed, adding is not.
    server.categories["FIRMS"] = 0x04;
    auto view = Open("FIRMS");
    Select(*view, 0);
    view->OnItemDoubleClick(0, 1);
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].m_nOperation, SEditRowRequest::kEdit);
    EXPECT_EQ(server.requests[0].m_nRowKey, 5);
    server.requests.clear();
    // Row -1 stands for a click below the last row.
    view->OnItemDoubleClick(-1, 0);
    EXPECT_TRUE(server.requests.empty()) << "the category lacks bit 1";
    // The flags change while the view stays open, and the next double click must follow them. The
    // view therefore has to ask the server at the click and cannot rely on what it learned when it
    // was opened.
    server.categories["FIRMS"] = 0x05;
    view->OnItemDoubleClick(-1, 0);
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].m_nOperation, SEditRowRequest::kNew);

    // The list's double click edits the row clicked, whichever row was selected before.
    server.Add(firms, 7, Text("DEF"), 1);
    server.requests.clear();
    // Row 0, key 5, is selected while the notification names row 1, key 7. A handler that went by
    // the selection would ask for key 5.
    Select(*view, 0);
    // The notification is built by hand as the list would send it, with the list's own handle and
    // control id, so that it takes the view's normal WM_NOTIFY path and not a direct call.
    NMITEMACTIVATE click{};
    click.hdr.hwndFrom = view->GetList();
    click.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(view->GetList()));
    click.hdr.code = NM_DBLCLK;
    click.iItem = 1;
    click.iSubItem = 1;
    SendMessage(view->m_hWnd, WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].m_nRowKey, 7);

    server.requests.clear();
    auto transactionsView = Open("TRANSACTIONS");
    Select(*transactionsView, 0);
    transactionsView->OnItemDoubleClick(0, 1);
    ASSERT_EQ(server.requests.size(), 1u);
    // TRANSACTIONS has no entry in `categories`, so its flags are 0. The form opens all the same,
    // for viewing.
    EXPECT_EQ(server.requests[0].m_nOperation, SEditRowRequest::kView);
}

TEST_F(TableViewActionsTest, TheHeaderMenuShowsTheColumnsFilterAndSortState) {
    QvDb2::CTable& table = server.Make("QUOTES", 2);
    server.Add(table, 1, Text("GAZP"), 100);
    server.Add(table, 2, Text("LKOH"), 200);
    auto view = Open("QUOTES");
    EXPECT_EQ(view->BuildHeaderMenu(-1), nullptr) << "the number column has none";
    HMENU menu = view->BuildHeaderMenu(1);
    EXPECT_EQ(Items(menu),
              (std::vector<std::string>{"Фильтр", "-", "Сортировка по возрастанию", "Сортировка по убыванию",
                                        "-", "Столбцы", "Скрыть столбец"}));
    DestroyMenu(menu);
    // Sets the filter on column 1 to the single value "GAZP", which hides the LKOH row.
    view->GetRepresentation()->SetColumnFilter(1, {"GAZP"}, false, false);
    // The header commands act on the column noted here, so it has to be set before the command is
    // sent.
    view->SetClickedColumn(1);
    Command(*view, 32937);
    // The menu is built again after the filter and the sort are set, since its checks and its two
    // reset items depend on the state at that moment.
    menu = view->BuildHeaderMenu(1);
    EXPECT_EQ(GetMenuState(menu, 32935, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(GetMenuState(menu, 32937, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_TRUE(Has(Items(menu), "Сбросить фильтр"));
    EXPECT_TRUE(Has(Items(menu), "Сбросить все фильтры"));
    DestroyMenu(menu);
    Command(*view, 33654);
    EXPECT_FALSE(view->GetRepresentation()->IsColumnFiltered(1));
    // The list takes its new row count when it paints. Without this grab the count could still be
    // that of the filtered view; 2 means that the LKOH row is back.
    testing_support::ClientOf(view->GetList())->grab();
    EXPECT_EQ(SendMessage(view->GetList(), LVM_GETITEMCOUNT, 0, 0), 2);
}

TEST_F(TableViewActionsTest, HidingAColumnDropsItFromTheViewAndItsTemplate) {
    server.Make("QUOTES", 2);
    auto view = Open("QUOTES");
    view->SetClickedColumn(1);
    Command(*view, 33664);
    std::vector<int> columns;
    view->GetRepresentation()->GetDisplayedColumns(columns);
    // The view starts with columns 0 to 3. Hiding column 1 takes out its number alone, and the
    // others keep their order.
    EXPECT_EQ(columns, (std::vector<int>{0, 2, 3}));
    EXPECT_TRUE(view->GetColumnTemplateName().empty());
}

// A header item dragged from one place to another: the others keep their order, and with the number
// column at list index 0 the places are those of the list.
TEST_F(TableViewActionsTest, DraggingAHeaderItemMovesThatColumnOnly) {
    // With the key as column 0, I_NAME is 1, A is 2, B is 3, C is 4 and D is 5. The expected
    // orders are lists of these numbers.
    auto columns =
        MakeColumns(VT_I8, {{"I_NAME", VT_BSTR}, {"A", VT_I4}, {"B", VT_I4}, {"C", VT_I4}, {"D", VT_I4}});
    QvDb2::CTable* table = server.source.CreateTable(
        "WIDE", "", columns.data(), static_cast<int>(columns.size()), false, true, true, false);
    table->Open();
    server.catalog["WIDE"] = {30, false, {}};
    // Moving 4 to 1 takes C out and puts it before I_NAME: 0, 4, 1, 2, 3, 5. With the number
    // column shown, list places are one higher, so 5 to 2 gives that same order. In the last case
    // place 0 is the number column itself, and trying to move it changes nothing.
    const struct {
        bool numbers;
        int from;
        int to;
        std::vector<int> order;
    } cases[] = {{false, 4, 1, {0, 4, 1, 2, 3, 5}},
                 {false, 1, 4, {0, 2, 3, 4, 1, 5}},
                 {true, 5, 2, {0, 4, 1, 2, 3, 5}},
                 {true, 0, 2, {0, 1, 2, 3, 4, 5}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        TableViewOptions options;
        options.useNumColumn = c.numbers;
        // A new view for each case, so that each move starts from the table's own column order.
        auto view = Open("WIDE", options);
        view->MoveColumn(c.from, c.to);
        std::vector<int> shown;
        view->GetRepresentation()->GetDisplayedColumns(shown);
        EXPECT_EQ(shown, c.order);
    }
}

// Type-ahead compares the start of the name column in any case; a clients view compares the names
// its dictionary gives, not the stored ids.
TEST_F(TableViewActionsTest, TypeAheadFindsTheNameInAnyCaseAndClientsByTheirDictionaryName) {
    QvDb2::CTable& quotes = server.Make("QUOTES", 2);
    server.Add(quotes, 1, Text("GAZP"), 1);
    server.Add(quotes, 2, Text("газпром"), 2);
    server.Add(quotes, 3, Text("LKOH"), 3);
    auto view = Open("QUOTES");
    // The second argument is the row where the search starts, and the result is a row index
    // counted from 0: LKOH is row 2.
    EXPECT_EQ(view->FindItem("lk", 0), 2);
    // Upper and lower case must be matched for Cyrillic letters too: "ГАЗ" finds "газпром" in row
    // 1.
    EXPECT_EQ(view->FindItem("ГАЗ", 0), 1);
    EXPECT_EQ(view->FindItem("g", 2), 0) << "wraps after the last row";
    EXPECT_EQ(view->FindItem("X", 0), -1);

    // The name column holds numbers here, 7 and 8, which the server's "clients_list" dictionary
    // turns into names.
    QvDb2::CTable& clients = server.Make("CLIENTS", 16, "I_CLIENT_NAME", VT_I4);
    server.Add(clients, 1, CVarType(7), 0);
    server.Add(clients, 2, CVarType(8), 0);
    auto clientsView = Open("CLIENTS");
    EXPECT_EQ(clientsView->FindItem("пет", 0), 1);
    // The stored id 8 is in row 1, but the view searches the translated name "Петров", so typing
    // the id finds nothing.
    EXPECT_EQ(clientsView->FindItem("8", 0), -1);
}

TEST_F(TableViewActionsTest, SelectAllThenCopyTakesEveryRowAndALargeCopyAsksFirst) {
    QvDb2::CTable& table = server.Make("QUOTES", 2);
    server.Add(table, 1, Text("GAZP"), 1.5);
    server.Add(table, 2, Text("LKOH"), 2);
    auto view = Open("QUOTES");
    Command(*view, 57642);
    std::string text, links;
    view->BuildCopyTexts(text, links);
    // Cells are parted by tabs and rows by a line feed, with none after the last row. The key
    // column is included, and a price of 2 is written without decimals.
    EXPECT_EQ(text, "1\tGAZP\t1.5\tTQBR\n2\tLKOH\t2\tTQBR");
    // This command undoes the selection, and the drawer's list of selected rows must be empty
    // afterwards.
    Command(*view, 33507);
    EXPECT_TRUE(view->GetCustomDrawer()->GetSelectedRows().empty());

    // Adds 250,000 rows with keys 3 to 250002. With the first two that makes 250,002 selected
    // rows, enough for the view to ask before copying.
    for (int key = 3; key < 250003; ++key) server.Add(table, key, Text("X"), 1);
    int asked = 0;
    // Counts the questions and answers no, so the copy is given up. Exactly one question is
    // expected for one copy command.
    view->SetCopyQuestion([&](const std::string&, const std::string&) {
        ++asked;
        return false;
    });
    Command(*view, 57642);
    Command(*view, 57634);
    EXPECT_EQ(asked, 1);
}

// Ctrl+A, Ctrl+C in a view: another X client (xclip) reads the rows in UTF-8. Offscreen, the test runs
// itself again under a virtual X server.
TEST_F(TableViewActionsTest, AnotherXClientReadsTheRowsAViewCopied) {
    if (QGuiApplication::platformName() != "xcb") {
        // The variable marks the inner run. If that run still does not find itself on the xcb
        // platform it skips here, and so cannot start yet another copy of itself.
        if (std::getenv("TESSAMAR_VIEW_COPY_UNDER_X") ||
            std::system("command -v xclip >/dev/null 2>&1") != 0 ||
            std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no X server or no xclip";
        const std::string self = QCoreApplication::applicationFilePath().toStdString();
        // The filter limits the inner run to this one test, and -a lets xvfb-run pick a free
        // display number. The output is thrown away, so the exit code alone carries the result
        // back to this run.
        const std::string command =
            "TESSAMAR_VIEW_COPY_UNDER_X=1 QT_QPA_PLATFORM=xcb xvfb-run -a '" + self +
            "' --gtest_filter=TableViewActionsTest.AnotherXClientReadsTheRowsAViewCopied "
            ">/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return;
    }
    // Reached only on the xcb platform, either in the inner run or when the tests were started
    // under a display.
    QvDb2::CTable& table = server.Make("QUOTES", 2);
    server.Add(table, 1, Text("Газпром"), 1.5);
    server.Add(table, 2, Text("Сбербанк"), 2);
    auto view = Open("QUOTES");
    SetFocus(view->GetList());
    // The order matters: Ctrl+A selects both rows, then Ctrl+C copies the selection. The keys go
    // to the list's own client widget, so the shortcuts are tested along with the commands.
    for (const UINT key : {UINT('A'), UINT('C')}) {
        QTest::keyClick(platform::ui::FindWindow(view->GetList())->Client(), static_cast<char>(key),
                        Qt::ControlModifier);
    }
    QProcess xclip;
    xclip.start("xclip", {"-o", "-selection", "clipboard"});
    // Under X the owner of the clipboard hands over the text when another client asks for it. This
    // process must therefore keep handling events while xclip runs, or xclip would get no answer.
    testing_support::WaitUntil([&] { return xclip.state() == QProcess::NotRunning; }, 10000);
    // The expected text is written in CP1251 and converted, because xclip delivers UTF-8.
    EXPECT_EQ(xclip.readAllStandardOutput().toStdString(),
              platform::text::Cp1251ToUtf8("1\tГазпром\t1.5\tTQBR\n2\tСбербанк\t2\tTQBR"));
}

}  // namespace

namespace {

// A drop target that keeps what it was handed.
class CRecordingTarget : public platform::ui::IDropTarget {
public:
    DWORD DragEnter(const void* record, DWORD, POINT) override {
        entered.push_back(record ? static_cast<const SDragDropData*>(record)->name : "<none>");
        return record ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    DWORD DragOver(DWORD, POINT) override { return DROPEFFECT_COPY; }
    void DragLeave() override {}
    // Refuses a null record. Otherwise it stores a copy of the record, so that the test can look
    // at it after the drop is over.
    bool Drop(const void* record, DWORD, POINT, DWORD& effect) override {
        if (!record) return false;
        dropped.push_back(*static_cast<const SDragDropData*>(record));
        effect = DROPEFFECT_COPY;
        return true;
    }
    std::vector<std::string> entered;
    std::vector<SDragDropData> dropped;
};

// Plays the end of a drag by sending an enter event and then a drop straight to the widget. Both
// are handled before the function returns, so `data` need only live through the call. The drop
// carries no button, as the mouse has been released by then.
void Deliver(QWidget* target, QMimeData& data) {
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::NoButton, Qt::ControlModifier);
    QApplication::sendEvent(target, &drop);
}

// A data object of the program's format that no drag of this process made reaches a target as
// nothing, and is not taken. (The offscreen platform runs no drag loop: a drag between two windows
// is seen under a display.)
TEST_F(TableViewActionsTest, AForeignObjectReachesNoTargetAndNoDragStartsWithoutCtrl) {
    QvDb2::CTable& table = server.Make("QUOTES", 2);
    server.Add(table, 7, Text("GAZP"), 100);
    auto view = Open("QUOTES");
    // The list learns its row count when it paints, so row 0 exists for the drag attempt at the
    // end of the test.
    testing_support::ClientOf(view->GetList())->grab();
    Host other{200, 200};
    CRecordingTarget target;
    ASSERT_TRUE(platform::ui::RegisterDragDrop(other.m_hWnd, kDragDropDataFormat, &target));
    QWidget* targetWidget = platform::ui::FindWindow(other.m_hWnd)->widget;

    QMimeData foreign;
    // The format name is the right one, but the content is just "1" and no drag of this process
    // stands behind it. The target must be entered with a null record.
    foreign.setData(QString::fromStdString(platform::ui::DragMimeType(kDragDropDataFormat)), "1");
    Deliver(targetWidget, foreign);
    EXPECT_EQ(target.entered, std::vector<std::string>{"<none>"});
    EXPECT_TRUE(target.dropped.empty());

    // `target` is a local of this test, so the window has to let go of it before it is destroyed.
    platform::ui::RevokeDragDrop(other.m_hWnd);

    // Without Ctrl held a drag does not start.
    EXPECT_FALSE(view->BeginRowDrag(0, 1));
}

}  // namespace
