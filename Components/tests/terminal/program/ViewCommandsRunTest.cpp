// The menu commands that open table views in the running program over the demo market: each opens
// its table with the drawer, menu, totals, sort, market and filter it gives, a second one opens
// another view; the items whose tables the demo server lacks are greyed; the window menu lists
// the views and activates the one chosen; cascading leaves every view open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/core/WindowObject.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/frame/Frame.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/dialogs/ui/MarketsTreeCombo.h"
#include "terminal/mainframe/ui/MainFrameMenus.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"

using program_test::CDemoRun;
using namespace std::chrono_literals;

namespace {

struct SExpectedView {
    UINT command;
    const char* table;
    int draw;
    int ctxMenu;
    int totals;
    bool ascending;
    const char* market;
    const char* filteredField;  // a field the view's filter holds; null: none expected
};

// The views of the frame's children, in the order they opened.
std::vector<CTableView*> TableViews(mainframe::CMainFrame& frame) {
    std::vector<CTableView*> views;
    for (IChildWindowConfiguration* child : frame.GetChildWindows()) {
        const auto* childFrame = dynamic_cast<mainframe::CChildFrame*>(child);
        if (auto* view = childFrame ? dynamic_cast<CTableView*>(childFrame->GetView()) : nullptr)
            views.push_back(view);
    }
    return views;
}

bool FilterHolds(CTableView& view, QvDb2::CDataSource& source, const char* field) {
    QvDb2::CTable* table = source.GetTable(view.GetOptions().table.c_str());
    const QvDb2::CTableFilter* filter = view.GetOptions().filter;
    const int column = table ? table->GetColumnIndex(field, -1) : -1;
    return filter && column >= 0 && filter->HasFilter(column);
}

}  // namespace

TEST(ViewCommandsRun, TheTablesMenuOpensItsViewsWithTheirOptions) {
    CDemoRun run;
    const SExpectedView expected[] = {
        {32993, "QUOTES_TQ*", 6, 9, 0, true, "TQBR", nullptr},
        {33014, "ALL_TRADES_TQ*", 7, 10, 0, true, "TQBR", nullptr},
        {32958, "ORDERS_TQ", 3, 4, 1, false, "TQBR", nullptr},
        {32959, "DEALS_TQ", 3, 0, 2, false, "TQBR", nullptr},
        {32903, "PORTFOLIO_TQ", 5, 1, 4, true, "TQBR", nullptr},
        {32960, "STOPLOSS_TQ", 4, 5, 0, false, "TQBR", nullptr},
        {32961, "TAKEPROFIT_TQ", 4, 5, 0, false, "TQBR", nullptr},
        {32922, "MAIN_MARGIN", 1, 14, 3, true, "", nullptr},
    };
    std::vector<std::string> failures;
    bool greyed = false, offered = false, psfuQuotes = false, listed = false, activated = false,
         cascaded = false;
    size_t views = 0;
    bool shownIsCurrent = false;
    std::string monitor;
    bool monitorColumns = false, monitorMaps = false;
    int monitorHeader = 0;
    std::string chosen;
    bool singleWindow = false, reused = false, closed = false;
    char chooserCaption[64] = {};
    int chooserCount = 0;
    bool chosenWindow = false;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        // From the load on the market the tool bar's combo shows is current; the user chooses the board
        // in the combo.
        shownIsCurrent = !program.GetBinding(0)->GetCurrentMarketCode().empty();
        program_test::ChooseMarket(program, "TQBR");
        chosen = program.GetBinding(0)->GetCurrentMarketCode();
        // The items' states follow at the frame's next idle update.
        offered = program.PumpUntil(
            [&] { return frame.UIIsEnabled(32958) && frame.UIIsEnabled(32993) && frame.UIIsEnabled(32922); },
            5s);
        // The demo server has neither the common limits nor the currency market's positions.
        greyed = !frame.UIIsEnabled(32861) && !frame.UIIsEnabled(33588);
        QvDb2::CDataSource& source = *program.GetBinding(0)->GetController().GetDataSource();
        for (const SExpectedView& want : expected) {
            const size_t before = TableViews(frame).size();
            program_test::ChooseCommand(program, want.command);
            program.PumpUntil([&] { return TableViews(frame).size() > before; }, 10s);
            const std::vector<CTableView*> open = TableViews(frame);
            if (open.size() != before + 1) {
                failures.push_back(std::to_string(want.command) + ": no view");
                continue;
            }
            const TableViewOptions& options = open.back()->GetOptions();
            const std::string got = options.table + " " + std::to_string(options.draw) + " " +
                                    std::to_string(options.ctxMenu) + " " + std::to_string(options.totals) +
                                    " " + (options.order ? "asc" : "desc") + " " + options.market;
            const std::string wanted = std::string(want.table) + " " + std::to_string(want.draw) + " " +
                                       std::to_string(want.ctxMenu) + " " + std::to_string(want.totals) +
                                       " " + (want.ascending ? "asc" : "desc") + " " + want.market;
            if (got != wanted) failures.push_back(std::to_string(want.command) + ": " + got + " / " + wanted);
            if (want.filteredField && !FilterHolds(*open.back(), source, want.filteredField))
                failures.push_back(std::to_string(want.command) + ": no filter on " + want.filteredField);
        }
        // The orders monitor: the board's orders, stop-losses and take-profits under the monitor's
        // columns, the board's rows only.
        {
            const size_t before = TableViews(frame).size();
            // No menu item, tool bar button or key gives the orders monitor.
            PostMessage(frame.m_hWnd, WM_COMMAND, 33033, 0);
            program.PumpUntil([&] { return TableViews(frame).size() > before; }, 10s);
            if (TableViews(frame).size() > before) {
                const TableViewOptions& options = TableViews(frame).back()->GetOptions();
                std::string sources;
                for (const STableViewCompositeTable& member : options.compositeDefinition.tables)
                    sources += member.name + " ";
                monitor = std::to_string(options.composite) + " " + std::to_string(options.ctxMenu) + " " +
                          std::to_string(options.compositeDefinition.columns.size()) + " " + sources;
                // The view shows the monitor's columns as it names them: the client through the clients'
                // dictionary, the board hidden; the orders' client and board under them.
                QvDb2::CTableRepresentationBase* shown = TableViews(frame).back()->GetRepresentation();
                const auto& columns = shown ? shown->GetBaseColumn() : std::vector<QvDb2::CColumn>();
                auto& dictionaries = program.GetBinding(0)->GetController().GetDictionaryCtrl();
                monitorColumns = columns.size() == 18 && columns[2].acronym == "I_CLIENT_NAME" &&
                                 columns[2].linked == dictionaries.FindDictionaryIndex("clients_list") &&
                                 columns[2].linked > 0 && columns[2].visible &&
                                 columns[3].acronym == "TRADEBOARD" && !columns[3].visible &&
                                 columns[3].size == 8 && columns[15].size == 36 &&
                                 columns[15].displ == "Идентификатор группы" && !columns[0].visible;
                program_test::Grab(platform::ui::WidgetOf(frame.m_hWnd), "orders-monitor");
                // The list shows the shown ones.
                const HWND list = GetDlgItem(TableViews(frame).back()->m_hWnd, CTableView::kListId);
                const auto header = reinterpret_cast<HWND>(list ? SendMessage(list, LVM_GETHEADER, 0, 0) : 0);
                monitorHeader = header ? static_cast<int>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) : -1;
                const auto& members = options.compositeDefinition.tables;
                const QvDb2::CTable* orders = source.GetTable("ORDERS_TQ");
                monitorMaps = !members.empty() && orders &&
                              members[0].columns.count(orders->GetColumnIndex("I_CLIENT_NAME", -1)) &&
                              members[0].columns.at(orders->GetColumnIndex("I_CLIENT_NAME", -1)) == 2 &&
                              members[0].columns.at(orders->GetColumnIndex("TRADEBOARD", -1)) == 3;
            }
        }
        // The quotes of the futures board, as the user chooses it.
        program_test::ChooseMarket(program, "PSFU");
        program_test::ChooseCommand(program, 32993);
        psfuQuotes = program.PumpUntil(
            [&] { return TableViews(frame).back()->GetOptions().table == "QUOTES_PSFU*"; }, 10s);
        program_test::Grab(platform::ui::WidgetOf(frame.m_hWnd), "view-commands");

        // The window menu lists every view; its first item activates the first view.
        views = TableViews(frame).size();
        std::vector<std::string> windowItems;
        if (QToolButton* button = program_test::WaitForMenuBarButton(program, "Окна")) {
            ui_input::CMenuChoice look({});
            ui_input::Click(ui_input::Spot(button, button->rect().center()));
            program.PumpUntil([&] { return look.Opened(); }, 5s);
            if (look.Opened()) windowItems = look.Shown().front();
        }
        // Nine of them, then "Другие окна...", which chooses among all in "Выбор окна".
        int items = 0;
        bool more = false;
        for (const std::string& item : windowItems) {
            if (item.size() > 2 && item[0] >= '1' && item[0] <= '9' && item[1] == ' ') ++items;
            more = more || item == "Другие окна...";
        }
        listed = items == static_cast<int>(std::min<size_t>(views, 9)) && more == (views > 9);
        const HWND first = frame.GetChildWindows().front()->GetWindowHandle();
        program_test::ChooseFromMenuBar(program, "Окна", "1 " + platform::ui::WindowText(first));
        activated = program.PumpUntil([&] { return frame.GetActiveChild() == first; }, 5s);
        program_test::ActOnModal(
            program, "Выбор окна",
            [&] { program_test::ChooseFromMenuBar(program, "Окна", "Другие окна..."); },
            [&](HWND chooser) {
                GetWindowText(chooser, chooserCaption, sizeof chooserCaption);
                const HWND list = GetDlgItem(chooser, 100);
                chooserCount = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
                program_test::Grab(platform::ui::WidgetOf(chooser), "window-chooser");
                RECT second{};
                SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
                ui_input::Click(list,
                                POINT{(second.left + second.right) / 2, (second.top + second.bottom) / 2});
                program_test::ClickButton(chooser, IDOK);
            });
        const HWND secondWindow = frame.GetChildWindows()[1]->GetWindowHandle();
        chosenWindow = program.PumpUntil([&] { return frame.GetActiveChild() == secondWindow; }, 5s);
        // "Каскадом" arranges and closes nothing.
        program_test::ChooseCommand(program, 57650);
        cascaded = TableViews(frame).size() == views;
        program_test::Grab(platform::ui::WidgetOf(frame.m_hWnd), "view-commands-cascade");

        // In single-window mode the orders command takes the open orders view.
        program_test::ChooseMarket(program, "TQBR");
        program_test::ChooseCommand(program, 32971);
        bool enabled = false;
        int check = 0;
        singleWindow = program.GetController()->IsSingleWindowMode() &&
                       frame.UIGetState(32971, enabled, check) && check == 1;
        program_test::ChooseCommand(program, 32958);
        program_test::PumpToShowNothingComes(program);
        reused = TableViews(frame).size() == views;
        program_test::ChooseCommand(program, 32971);
        // "Закрыть все окна".
        program_test::ChooseCommand(program, 57649);
        program.PumpUntil([&] { return frame.GetChildWindows().empty(); }, 10s);
        closed = frame.GetChildWindows().empty();
    });
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    EXPECT_TRUE(shownIsCurrent);
    EXPECT_EQ(chosen, "TQBR");
    EXPECT_TRUE(offered);
    EXPECT_TRUE(greyed);
    EXPECT_TRUE(psfuQuotes);
    EXPECT_EQ(monitor, "28 8 18 ORDERS_TQ STOPLOSS_TQ TAKEPROFIT_TQ ");
    EXPECT_TRUE(monitorColumns);
    EXPECT_TRUE(monitorMaps);
    EXPECT_EQ(monitorHeader, 13) << "the 16 columns but the board, the sender and the sending system";
    EXPECT_TRUE(listed) << views << " views";
    EXPECT_TRUE(activated);
    EXPECT_EQ(std::string(chooserCaption), "Выбор окна");
    EXPECT_EQ(chooserCount, static_cast<int>(views));
    EXPECT_TRUE(chosenWindow);
    EXPECT_TRUE(cascaded);
    EXPECT_TRUE(singleWindow);
    EXPECT_TRUE(reused);
    EXPECT_TRUE(closed);
}

namespace {

std::vector<std::string> ViewsMarket(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--catalog", program_test::Scenario("views-catalog.xml"), "--data",
                                     program_test::Scenario("views-market.txt")};
    args.insert(args.end(), extra.begin(), extra.end());
    return program_test::DemoMarket(args);
}

}  // namespace

// A server with the optional tables offers their commands and the monitor of its order-monitor table;
// when it comes back with a catalog that lacks some of them, the end of the load closes their views (two
// adjacent ones in the one pass), keeps the others and asks the boards again.
TEST(ViewCommandsRun, TheOptionalTablesOfferTheirViewsAndAReloadWithoutThemClosesThose) {
    CDemoRun run(ViewsMarket());
    std::string offered, monitor, kept, before, after;
    bool monitorFiltered = false, reloaded = false;
    run.Run([&](program::CProgram& program) {
        SConnectionSettings& connection = program.GetController()->GetSettings()->m_servers[0].Connection;
        connection.AutoConnection = 1;
        connection.Period = 1;
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        // The items' states follow at the frame's next idle update.
        program.PumpUntil([&] { return frame.UIIsEnabled(32861); }, 5s);
        const auto states = [&](std::initializer_list<UINT> commands) {
            std::string text;
            for (UINT command : commands)
                text += std::to_string(command) + (frame.UIIsEnabled(command) ? "+ " : "- ");
            return text;
        };
        // The common limits, the money, clearing and balance positions; the currency market's positions
        // only on CETS.
        offered = states({32861, 33615, 33612, 33610, 33617, 32960, 33588, 33594});

        // No menu item, tool bar button or key gives the orders monitor.
        PostMessage(frame.m_hWnd, WM_COMMAND, 33033, 0);
        program.PumpUntil([&] { return !TableViews(frame).empty(); }, 10s);
        if (!TableViews(frame).empty()) {
            CTableView& view = *TableViews(frame).back();
            const TableViewOptions& options = view.GetOptions();
            const auto& columns = options.compositeDefinition.columns;
            monitor = options.table + " " + std::to_string(columns.size());
            // The monitor table's fields from the third column on, the board's column filtered.
            for (size_t k = 2; k < columns.size(); ++k) monitor += " " + columns[k].acronym;
            QvDb2::CTableRepresentationBase* shown = view.GetRepresentation();
            monitorFiltered = shown && shown->GetFilter().HasFilter(4);
            program_test::Grab(platform::ui::WidgetOf(frame.m_hWnd), "orders-monitor-table");
        }
        program_test::ChooseCommand(program, 57649);
        program.PumpUntil([&] { return frame.GetChildWindows().empty(); }, 10s);

        for (UINT command : {32861u, 33615u, 33612u, 32960u}) {
            const size_t count = TableViews(frame).size();
            program_test::ChooseCommand(program, command);
            program.PumpUntil([&] { return TableViews(frame).size() > count; }, 10s);
        }
        for (CTableView* view : TableViews(frame)) before += view->GetOptions().table + " ";
        program_test::Grab(platform::ui::WidgetOf(frame.m_hWnd), "optional-tables");

        // The server comes back without the common limits, the money positions and the stop-losses.
        CServerController& server = program.GetBinding(0)->GetController();
        const std::string version = server.GetCatalog().GetVersion();
        run.RestartSimulator(ViewsMarket(
            {"--drop-table", "COMMON_LIMITS", "--drop-table", "POSITIONS", "--drop-table", "STOPLOSS_TQ"}));
        program.PumpUntil([&] { return !CDemoRun::LoggedInAndLoaded(program); }, 30s);
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s))
            << "the reconnect job connects again";
        reloaded = server.GetCatalog().GetVersion() != version && server.IsCatalogReceived();
        program.PumpUntil([&] { return TableViews(frame).size() < 4; }, 10s);
        for (CTableView* view : TableViews(frame)) kept += view->GetOptions().table + " ";
        program_test::ChooseMarket(program, "TQBR");
        program.PumpUntil([&] { return frame.UIIsEnabled(33612); }, 5s);
        after = states({32861, 33615, 33612, 32960});
    });
    EXPECT_EQ(offered, "32861+ 33615+ 33612+ 33610+ 33617+ 32960+ 33588- 33594- ");
    EXPECT_EQ(
        monitor,
        "ORDERS_MONITOR_TQ 13 I_RID I_CLIENT_NAME TRADEBOARD I_NAME I_SHORTNAME I_DIRECTION I_PRICESIZE "
        "I_PRICE I_TIME I_ORDER_CONDITION I_ORDERREF");
    EXPECT_TRUE(monitorFiltered);
    EXPECT_EQ(before, "COMMON_LIMITS POSITIONS POSITIONS_CCP STOPLOSS_TQ ");
    EXPECT_TRUE(reloaded);
    EXPECT_EQ(kept, "POSITIONS_CCP ");
    EXPECT_EQ(after, "32861- 33615- 33612+ 32960- ");
}

// The order queue from a row of the orders monitor: a composite of the market's orders, stop-losses
// and take-profits under the queue table's columns, holding the waiting ones only (accepted, active,
// partly filled, blocked, ...): 105 and 106 executed, 109 and 110 cancelled stay out. The demo's
// orders name their instrument by I_SECCODE alone, so their I_NAME narrows nothing.
TEST(ViewCommandsRun, TheOrderQueueOfAMonitorRowShowsTheWaitingOrders) {
    CDemoRun run(ViewsMarket());
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        // No menu item, tool bar button or key gives the orders monitor.
        PostMessage(frame.m_hWnd, WM_COMMAND, 33033, 0);
        ASSERT_TRUE(program.PumpUntil([&] { return !TableViews(frame).empty(); }, 10s));
        CTableView& monitor = *TableViews(frame).back();
        int row = -1;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                program_test::Paint(monitor.GetList());
                const int count = static_cast<int>(SendMessage(monitor.GetList(), LVM_GETITEMCOUNT, 0, 0));
                for (int k = 0; k < count && row < 0; ++k)
                    if (monitor.FillEditRequest(k) && monitor.GetEditRequest().m_strTable == "ORDERS_TQ" &&
                        monitor.GetEditRequest().m_nRowKey == 113)
                        row = k;
                return row >= 0;
            },
            10s));
        const size_t views = TableViews(frame).size();
        std::string why;
        ASSERT_TRUE(ui_input::RightClickAndChoose(monitor.GetList(),
                                                  program_test::ListCellPoint(monitor.GetList(), row, 1),
                                                  {"Очередь заявок"}, &why))
            << why;
        ASSERT_TRUE(program.PumpUntil([&] { return TableViews(frame).size() > views; }, 10s));
        CTableView& queue = *TableViews(frame).back();
        EXPECT_EQ(queue.GetOptions().composite, 28);
        EXPECT_EQ(queue.GetOptions().title.rfind("Очередь заявок: ", 0), 0u) << queue.GetOptions().title;
        ASSERT_GE(queue.GetOptions().compositeDefinition.tables.size(), 1u);
        EXPECT_EQ(queue.GetOptions().compositeDefinition.tables[0].name, "ORDERS_TQ");
        std::vector<std::int64_t> keys;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                program_test::Paint(queue.GetList());
                keys.clear();
                const int count = static_cast<int>(SendMessage(queue.GetList(), LVM_GETITEMCOUNT, 0, 0));
                for (int k = 0; k < count; ++k)
                    if (queue.FillEditRequest(k)) keys.push_back(queue.GetEditRequest().m_nRowKey);
                std::sort(keys.begin(), keys.end());
                return keys == std::vector<std::int64_t>{101, 102, 103, 104, 107, 108, 111, 112, 113};
            },
            10s))
            << keys.size() << " rows";
        program_test::Grab(platform::ui::WidgetOf(frame.m_hWnd), "order-queue");
    });
}

namespace {

// The text's width in the list's font, as the view measures it.
int TextWidth(HWND list, const std::string& text) {
    const HDC dc = GetDC(list);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(list, WM_GETFONT, 0, 0)));
    RECT r{};
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    return r.right - r.left;
}

// The captions and the first rows' cells of the list that do not show whole, as "caption" or
// "caption: text"; the header leaves 10 pixels and a sort mark's room, a cell 8 pixels of its width.
// With `all`, every one of them, whole or not.
std::vector<std::string> CutTexts(HWND list, int rows, bool all = false) {
    std::vector<std::string> cut;
    const auto header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    const int columns = static_cast<int>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0));
    for (int c = 0; c < columns; ++c) {
        char caption[128] = {};
        HDITEM item{};
        item.mask = HDI_TEXT | HDI_FORMAT | HDI_IMAGE;
        item.pszText = caption;
        item.cchTextMax = sizeof caption;
        SendMessage(header, HDM_GETITEM, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&item));
        const int width = static_cast<int>(SendMessage(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
        const int mark = (item.fmt & HDF_IMAGE) && item.iImage != 0 ? 18 : 0;
        if (all || TextWidth(list, caption) > width - 10 - mark) cut.push_back(caption);
        for (int r = 0; r < rows; ++r) {
            char text[256] = {};
            LVITEM cell{};
            cell.iSubItem = c;
            cell.pszText = text;
            cell.cchTextMax = sizeof text;
            SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&cell));
            if (all || TextWidth(list, text) > width - 8) cut.push_back(std::string(caption) + ": " + text);
        }
    }
    return cut;
}

}  // namespace

TEST(ViewCommandsRun, AViewReadsAsTheCatalogNamesItAndShowsItsCaptionsAndValuesWhole) {
    // A still market: a column is as wide as the values it opened with, and a stop set off later
    // may read longer ("Условие достигнуто").
    CDemoRun run(program_test::DemoMarket({"--rate", "0"}));
    const struct {
        UINT command;
        const char* title;
    } commands[] = {{32993, "Котировки Т+"}, {32958, "Заявки Т+"}, {32960, "Стоплоссы Т+"}};
    std::vector<std::string> titles, cut;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        for (const auto& command : commands) {
            const size_t before = TableViews(frame).size();
            program_test::ChooseCommand(program, command.command);
            program.PumpUntil([&] { return TableViews(frame).size() > before; }, 10s);
            if (TableViews(frame).size() == before) {
                titles.push_back("no view");
                continue;
            }
            CTableView& view = *TableViews(frame).back();
            titles.push_back(platform::ui::WindowText(GetParent(view.m_hWnd)));
            const HWND list = view.GetList();
            program.PumpUntil(
                [&] {
                    platform::ui::FindWindow(list)->Client()->grab();
                    return SendMessage(list, LVM_GETITEMCOUNT, 0, 0) > 0;
                },
                20s);
            const int rows = std::min(10, static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0)));
            const std::vector<std::string> opened = CutTexts(list, rows, true);
            program.Pump(500ms);
            program_test::Grab(platform::ui::WidgetOf(frame.m_hWnd),
                               "view-" + std::to_string(command.command));
            // Only what the view opened with: a value that came later is as wide as it is.
            for (const std::string& text : CutTexts(list, rows))
                if (std::find(opened.begin(), opened.end(), text) != opened.end())
                    cut.push_back(std::to_string(command.command) + " " + text);
        }
    });
    std::vector<std::string> expected;
    for (const auto& command : commands) expected.push_back(command.title);
    EXPECT_EQ(titles, expected);
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
}

// The desk shows one window at a time, whole: an order book opened over table views takes the whole
// desk as they do, and a view brought back to the front is whole again.
TEST(ViewCommandsRun, AnOrderBookOpenedOverTableViewsTakesTheWholeDeskAsTheyDo) {
    CDemoRun run;
    std::vector<std::string> notWhole;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        CTableView* quotes = program_test::OpenBoardQuotes(program, "TQBR");
        ASSERT_NE(quotes, nullptr);
        ASSERT_TRUE(program_test::ChooseCommand(program, 32958));
        ASSERT_TRUE(program.PumpUntil([&] { return TableViews(frame).size() == 2; }, 10s));
        RECT desk{};
        GetClientRect(frame.GetMdiClient(), &desk);
        const auto check = [&](const char* when) {
            const HWND window = frame.GetActiveChild();
            RECT r{};
            const auto whole = [&] {
                GetWindowRect(window, &r);
                return IsZoomed(window) && r.right - r.left == desk.right && r.bottom - r.top == desk.bottom;
            };
            if (!program.PumpUntil(whole, 5s))
                notWhole.push_back(std::string(when) + ": " + platform::ui::WindowText(window) + " " +
                                   std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top));
        };
        check("the orders view");
        // The book of the quotes' first row, from the row's menu.
        const HWND quotesWindow = GetParent(quotes->m_hWnd);
        program_test::ClickWindowTab(quotesWindow);
        ASSERT_TRUE(program.PumpUntil([&] { return frame.GetActiveChild() == quotesWindow; }, 5s));
        const size_t windows = frame.GetChildWindows().size();
        std::string why;
        ASSERT_TRUE(ui_input::RightClickAndChoose(
            quotes->GetList(), program_test::ListCellPoint(quotes->GetList(), 0, 1), {"Стакан"}, &why))
            << why;
        ASSERT_TRUE(program.PumpUntil([&] { return frame.GetChildWindows().size() > windows; }, 10s));
        const HWND book = frame.GetChildWindows().back()->GetWindowHandle();
        EXPECT_TRUE(program.PumpUntil([&] { return frame.GetActiveChild() == book; }, 5s));
        program_test::Grab(platform::ui::WidgetOf(frame.m_hWnd), "book-over-views");
        check("the book");
        program_test::ClickWindowTab(quotesWindow);
        ASSERT_TRUE(program.PumpUntil([&] { return frame.GetActiveChild() == quotesWindow; }, 5s));
        check("the quotes view again");
    });
    EXPECT_TRUE(notWhole.empty()) << ::testing::PrintToString(notWhole);
}
