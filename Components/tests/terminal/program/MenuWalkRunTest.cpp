// Every command of the menus a trader meets in the demo, walked as a user walks them: the menu opened by
// a click (a row's by a right click on the row), the command reached by the arrows and chosen by
// Enter; each must bring a window, a dialog, a question, a document, an event or a change of the main
// window, which is closed or flipped back, with no catalog's name, class's name or English in what it
// shows, and the program answering after it.
#include <gtest/gtest.h>

#include <QToolButton>
#include <algorithm>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/UiInput.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/messaging/ui/NewsView.h"
#include "terminal/messaging/ui/NewsWindow.h"
#include "terminal/messaging/ui/TSContactListDlg.h"
#include "terminal/optionchart/Graph.h"
#include "terminal/optionchart/Zone.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/options/ui/OptionGraph3DWindow.h"
#include "terminal/options/ui/OptionGraphWindow.h"
#include "terminal/program/BookTestSupport.h"
#include "terminal/program/ChartTestSupport.h"
#include "terminal/program/OptionTestSupport.h"
#include "terminal/program/ProgramNews.h"
#include "terminal/program/TalkingTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"
#include "terminal/program/MenuWalk.h"
#include "terminal/program/ProgramTestSupport.h"

namespace menu_walk_run {

using menu_walk::CMenuWalk;
using program_test::CDemoRun;
using namespace std::chrono_literals;

// Commands whose own run tests check them: the walk would end the program or lose the connection
// it walks on.
const CMenuWalk::Reasons kMainSkipped = {
    {"Выход", "ends the program"},
    {"Отключиться", "drops the connection the walk goes on"},
    {"Подключиться", "drops the connection the walk goes on (its text while connected)"},
};

// With nothing open on the desk these have nothing to show.
const std::set<std::string> kMainMayShowNothing = {
    "Упорядочить каскадом",
    "Упорядочить по горизонтали",
    "Упорядочить по вертикали",
    "Закрыть все окна",
};

// The menu bar's menu of that text opened by a click on its button.
std::function<void()> BarMenu(program::CProgram& program, const std::string& menu) {
    return [&program, menu] {
        if (QToolButton* button = program_test::WaitForMenuBarButton(program, menu))
            ui_input::Click(ui_input::Spot(button, button->rect().center()));
    };
}

void Report(const CMenuWalk& walk) {
    std::cout << "walked " << walk.Walked() << ", greyed " << walk.Greyed() << "\n";
    EXPECT_TRUE(walk.Faults().empty()) << testing::PrintToString(walk.Faults());
}

// The main menu's groups walked in one run of the demo.
void WalkMainMenus(const std::vector<std::string>& menus) {
    CDemoRun run(program_test::DemoMarket({"--book-depth", "10"}));
    CMenuWalk walk(run, kMainSkipped, kMainMayShowNothing);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(program_test::DismissNotices(program));
        for (const std::string& menu : menus) walk.Walk(program, menu, BarMenu(program, menu));
    });
    Report(walk);
}

// Row commands whose own run tests check them: they remove or change the row walked, or send an order
// at once.
const CMenuWalk::Reasons kRowSkipped = {
    {"Снять", "cancels the row's order"},
    {"Заблокировать", "blocks the row's order"},
    {"Отклонить", "rejects the row's order"},
    {"На верхний уровень", "moves the row's order"},
    {"Удалить", "removes the row"},
    {"Купить по рынку", "sends an order at once"},
    {"Продать по рынку", "sends an order at once"},
};

// A refresh shows the same rows; a template or desk that the window has already changes nothing.
const std::set<std::string> kRowMayShowNothing = {"Обновить таблицу", "Исходный", "Основной"};

// The list a user right clicks a row of in a window of the desk: a table's or the news headlines'.
HWND ListOf(IChildWindowConfiguration& child) {
    const auto* frame = dynamic_cast<mainframe::CChildFrame*>(&child);
    if (!frame) return nullptr;
    if (auto* table = dynamic_cast<CTableView*>(frame->GetView())) return table->GetList();
    if (auto* news = dynamic_cast<CNewsView*>(frame->GetView())) return news->GetList();
    return nullptr;
}

// The list of the window the menu bar's path opens, once it shows a row; null, with the failure told,
// else.
HWND OpenFromMenuBar(program::CProgram& program, const std::string& menu,
                     const std::vector<std::string>& path) {
    mainframe::CMainFrame& frame = *program.GetFrame();
    const std::set<IChildWindowConfiguration*> before = menu_walk::Children(frame);
    std::string why;
    if (!program_test::ChooseFromMenuBar(program, menu, path, &why)) {
        ADD_FAILURE() << menu << " > " << CMenuWalk::Joined(path) << ": " << why;
        return nullptr;
    }
    HWND list = nullptr;
    program.PumpUntil(
        [&] {
            for (IChildWindowConfiguration* child : menu_walk::Children(frame))
                if (!before.count(child) && ListOf(*child)) list = ListOf(*child);
            if (list) program_test::Paint(list);
            return list && SendMessage(list, LVM_GETITEMCOUNT, 0, 0) > 0;
        },
        20s);
    if (!list || SendMessage(list, LVM_GETITEMCOUNT, 0, 0) == 0) {
        ADD_FAILURE() << menu << " > " << CMenuWalk::Joined(path) << ": no window with rows";
        return nullptr;
    }
    return list;
}

// The row's menu: the row clicked, then right clicked.
std::function<void()> RowMenu(HWND list, int row = 0) {
    return [list, row] {
        ui_input::Click(list, program_test::ListCellPoint(list, row, 0));
        ui_input::RightClick(list, program_test::ListCellPoint(list, row, 0));
    };
}

struct STableWindow {
    std::string menu;
    std::vector<std::string> path;
};

// The row menus of the windows walked in one run of the demo, each window closed after its walk.
void WalkRowMenus(const std::vector<STableWindow>& windows,
                  std::vector<std::string> market = program_test::DemoMarket({"--book-depth", "10"})) {
    CDemoRun run(std::move(market));
    CMenuWalk walk(run, kRowSkipped, kRowMayShowNothing);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(program_test::DismissNotices(program));
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        for (const STableWindow& window : windows) {
            const HWND list = OpenFromMenuBar(program, window.menu, window.path);
            if (!list) continue;
            const HWND child = program.GetFrame()->GetActiveChild();
            walk.Walk(program, window.menu + " > " + CMenuWalk::Joined(window.path) + ", its row",
                      RowMenu(list));
            program_test::CloseWindowByTab(child);
            program.PumpUntil([&] { return !IsWindow(child) || !IsWindowVisible(child); }, 10s);
        }
    });
    Report(walk);
}

// Commands of the windows' menus whose own run tests check them: they act on the server at once,
// remove or send at once, or fill the clipboard only.
CMenuWalk::Reasons WindowSkipped() {
    CMenuWalk::Reasons skipped = kRowSkipped;
    skipped.insert({
        {"Удалить сообщение", "deletes the message on the server at once"},
        {"Подписать", "signs the file on the server at once"},
        {"Просмотреть и подписать", "signs the file on the server at once"},
        {"Копировать текст", "fills the clipboard only"},
        {"Копировать сообщение", "fills the clipboard only"},
        {"Удалить график", "removes the chart's series at once"},
    });
    return skipped;
}

// A new chart already shows its whole period; with no position the modulator has none to remove; the
// option graph refreshed over a still market draws the same curves.
std::set<std::string> WindowMayShowNothing() {
    std::set<std::string> nothing = kRowMayShowNothing;
    nothing.insert({"Показать весь период", "Удалить позицию", "Обновить"});
    return nothing;
}

// The menu a right click at that point of the window opens.
std::function<void()> MenuAt(HWND window, POINT at) {
    return [window, at] { ui_input::RightClick(window, at); };
}

// The windows `walkAll` opens in one run of the market, their menus walked.
void WalkWindowMenus(std::vector<std::string> market,
                     const std::function<void(program::CProgram&, CMenuWalk&)>& walkAll) {
    CDemoRun run(std::move(market));
    CMenuWalk walk(run, WindowSkipped(), WindowMayShowNothing());
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(program_test::DismissNotices(program));
        walkAll(program, walk);
    });
    Report(walk);
}

}  // namespace menu_walk_run

TEST(RowMenuWalkRun, Quotes) {
    menu_walk_run::WalkRowMenus({{"Котировки и новости", {"Текущие котировки"}}});
}

TEST(RowMenuWalkRun, Orders) { menu_walk_run::WalkRowMenus({{"Торговля", {"Список заявок"}}}); }

TEST(RowMenuWalkRun, Portfolio) { menu_walk_run::WalkRowMenus({{"Торговля", {"Портфель"}}}); }

TEST(RowMenuWalkRun, NewsAndTrades) {
    menu_walk_run::WalkRowMenus({{"Котировки и новости", {"Новости"}}, {"Торговля", {"Список сделок"}}});
}

// The demo's own catalog has no table of the trading accounts' balances on TQBR, so the menu greys
// the command there: the views' catalog adds it, with the trader's rows.
TEST(RowMenuWalkRun, Positions) {
    menu_walk_run::WalkRowMenus(
        {{"Торговля", {"Позиции", "Позиции по бумагам на торговых счетах"}}},
        program_test::DemoMarket({"--book-depth", "10", "--catalog",
                                  program_test::Scenario("views-catalog.xml"), "--data",
                                  program_test::Scenario("views-market.txt")}));
}

TEST(RowMenuWalkRun, StopsAndTakeProfits) {
    menu_walk_run::WalkRowMenus(
        {{"Торговля", {"Список стоп-лоссов/алертов"}}, {"Торговля", {"Список тейк-профитов"}}});
}

// The chart a double click on a quotes row opens, and the order book the row's «Стакан» opens.
TEST(WindowMenuWalkRun, ChartAndOrderBook) {
    menu_walk_run::WalkWindowMenus(
        program_test::DemoMarket({"--book-depth", "10"}),
        [](program::CProgram& program, menu_walk::CMenuWalk& walk) {
            CGraphWindow* chart = program_test::OpenRowChart(program);
            ASSERT_NE(chart, nullptr);
            walk.Walk(program, "the chart",
                      menu_walk_run::MenuAt(chart->m_hWnd, program_test::EmptyPoint(*chart)), chart->m_hWnd);

            CTableView* quotes = program_test::FindView<CTableView>(program);
            ASSERT_NE(quotes, nullptr);
            std::string why;
            ASSERT_TRUE(
                menu_walk::ChooseByKeys(program, menu_walk_run::RowMenu(quotes->GetList()), {"Стакан"}, why))
                << why;
            COrderBookViewEx* book = nullptr;
            ASSERT_TRUE(program.PumpUntil(
                [&] {
                    book = book_test::FindBook(*program.GetFrame());
                    return book && SendMessage(book->GetBookList(), LVM_GETITEMCOUNT, 0, 0) > 0;
                },
                20s));
            const HWND levels = book->GetBookList();
            walk.Walk(program, "the order book",
                      menu_walk_run::MenuAt(levels, program_test::ListCellPoint(levels, 0, 2)), book->m_hWnd);
        });
}

// The option desk of the first issuer, as the option manager opens it: each pane's menu on its first
// row, or below the rows of an empty pane.
TEST(WindowMenuWalkRun, OptionDesk) {
    menu_walk_run::WalkWindowMenus(
        program_test::OptionsMarket(), [](program::CProgram& program, menu_walk::CMenuWalk& walk) {
            CCalculationOption* options = program.GetBinding(0)->GetController().GetCalculationOption();
            ASSERT_TRUE(program.PumpUntil([&] { return options && options->IsReady(); }, 20s));
            ASSERT_TRUE(option_test::OpenFirstIssuersDesk(program));
            mainframe::CSplitChildFrame* desk = option_test::FindDesk(*program.GetFrame());
            ASSERT_NE(desk, nullptr);
            ::ShowWindow(desk->m_hWnd, SW_MAXIMIZE);
            CTableView_OptionCalculator* calls = option_test::Pane(*desk, kOptionViewCalls);
            ASSERT_NE(calls, nullptr);
            ASSERT_TRUE(
                program.PumpUntil([&] { return calls->GetRepresentation()->GetCachedRowCount() > 0; }, 20s));
            // The modulator first: what the other panes' commands open and close leaves it without its menu.
            std::vector<CTableView_OptionCalculator*> panes = desk->CollectPaneViews();
            std::stable_partition(panes.begin(), panes.end(),
                                  [](auto* pane) { return pane->GetViewKind() == kOptionViewModulator; });
            for (CTableView_OptionCalculator* pane : panes) {
                const HWND list = pane->GetList();
                program_test::Paint(list);
                // The modulator without a position has its menu below its rows.
                const bool row = pane->GetViewKind() != kOptionViewModulator &&
                                 SendMessage(list, LVM_GETITEMCOUNT, 0, 0) > 0;
                const POINT at = row ? program_test::ListCellPoint(list, 0, 0) : option_test::BelowRows(list);
                walk.Walk(program, "the option desk's pane " + std::to_string(pane->GetViewKind()),
                          menu_walk_run::MenuAt(list, at), list);
            }
        });
}

// The view of the dynamic orders, opened from a position of the option desk's modulator.
TEST(WindowMenuWalkRun, DynamicOrders) {
    menu_walk_run::WalkWindowMenus(
        program_test::OptionsMarket(), [](program::CProgram& program, menu_walk::CMenuWalk& walk) {
            CTableView* orders = option_test::DynamicOrdersList(program);
            ASSERT_NE(orders, nullptr);
            const HWND list = orders->GetList();
            program_test::Paint(list);
            const POINT at = SendMessage(list, LVM_GETITEMCOUNT, 0, 0) > 0
                                 ? program_test::ListCellPoint(list, 0, 0)
                                 : option_test::BelowRows(list);
            walk.Walk(program, "the dynamic orders", menu_walk_run::MenuAt(list, at), list);
        });
}

// The 2-D graph of a position modelled on the option desk, then the position's 3-D graph. The 2-D graph
// builds the same menu over every tab's chart, so the first tab's is walked, off its curves.
TEST(WindowMenuWalkRun, OptionGraphs) {
    menu_walk_run::WalkWindowMenus(program_test::OptionsMarket(), [](program::CProgram& program,
                                                                     menu_walk::CMenuWalk& walk) {
        COptionGraphWindow* graph = option_test::GraphOfHeldCall(program, "Обход");
        ASSERT_NE(graph, nullptr);
        program.Pump(300ms);
        QvOptionGraph::CGraph* chart = graph->GetCurrentGraph();
        ASSERT_TRUE(chart && !chart->GetZones().empty());
        // Below the plot, where no curve is under the pointer.
        const RECT plot = chart->GetZones()[0]->GetPlotRect();
        const POINT offCurves{plot.left + 20, plot.bottom + 10};
        walk.Walk(program, "the option graph", menu_walk_run::MenuAt(graph->m_hWnd, offCurves),
                  graph->m_hWnd);

        mainframe::CSplitChildFrame* desk = option_test::FindDesk(*program.GetFrame());
        ASSERT_NE(desk, nullptr);
        ASSERT_TRUE(program_test::ClickWindowTab(desk->m_hWnd));
        program.Pump(300ms);
        CTableView_OptionCalculator& modulator = *option_test::Pane(*desk, kOptionViewModulator);
        const int group = option_test::RowOf(modulator, "I_POSITION_NAME_CALCOPTION", "Обход", 0);
        ASSERT_GE(group, 0);
        std::string why;
        ASSERT_TRUE(option_test::ChooseInPaneMenu(
            modulator.GetList(), option_test::RowPoint(modulator, group), {"Построение 3D графиков"}, why))
            << why;
        COptionGraph3DWindow* surfaces = nullptr;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                surfaces = program_test::FindView<COptionGraph3DWindow>(program);
                return surfaces && surfaces->GetView(0).GetDrawCount() > 0;
            },
            20s));
        walk.Walk(program, "the option 3-D graph",
                  menu_walk_run::MenuAt(surfaces->GetView(0).m_hWnd, {80, 80}), surfaces->m_hWnd);
    });
}

// The talking system's contacts, files and log, and a news article opened from the headlines.
TEST(WindowMenuWalkRun, TalkingSystemAndNews) {
    menu_walk_run::WalkWindowMenus(program_test::DemoMarket(), [](program::CProgram& program,
                                                                  menu_walk::CMenuWalk& walk) {
        CTalkingSystemWindow* window = talking_test::OpenTalking(program);
        ASSERT_NE(window, nullptr);
        TSContactListDlg& contacts = *window->GetContactList();
        const HWND tree = contacts.GetTree();
        const auto root = [&] {
            return reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        };
        ASSERT_TRUE(program.PumpUntil([&] { return root() != nullptr; }, 15s));
        const std::optional<POINT> contact = program_test::TreeItemPoint(tree, root());
        ASSERT_TRUE(contact);
        walk.Walk(program, "the talking system's contact", menu_walk_run::MenuAt(tree, *contact));

        const HWND log = window->GetLog().m_hWnd;
        RECT client{};
        GetClientRect(log, &client);
        walk.Walk(program, "the talking system's log",
                  menu_walk_run::MenuAt(log, POINT{10, client.bottom - 3}));

        ASSERT_TRUE(program.PumpUntil([&] { return window->GetFileList().GetCount() > 0; }, 30s));
        const HWND tabs = contacts.GetTabs();
        RECT tab{};
        SendMessage(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
        ui_input::Click(tabs, POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
        const HWND files = contacts.GetFiles();
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                program_test::Paint(files);
                return IsWindowVisible(files) && SendMessage(files, LVM_GETITEMCOUNT, 0, 0) > 0;
            },
            10s));
        walk.Walk(program, "the talking system's file", menu_walk_run::RowMenu(files));

        const HWND headlines = menu_walk_run::OpenFromMenuBar(program, "Котировки и новости", {"Новости"});
        ASSERT_NE(headlines, nullptr);
        ui_input::DoubleClick(headlines, program_test::ListCellPoint(headlines, 0, 1));
        program::CProgramNews& news = *program.GetNews();
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                return news.NewsWindows().size() == 1 &&
                       !news.NewsWindows()[0]->GetDialog().GetEditText().empty();
            },
            30s));
        const HWND article = news.NewsWindows()[0]->GetDialog().GetEdit().m_hWnd;
        walk.Walk(program, "the news article", menu_walk_run::MenuAt(article, POINT{20, 10}), article);
    });
}

TEST(MainMenuWalkRun, FileWindowsAndHelp) { menu_walk_run::WalkMainMenus({"Файл", "Окна", "Помощь"}); }

TEST(MainMenuWalkRun, QuotesAndTrading) { menu_walk_run::WalkMainMenus({"Котировки и новости", "Торговля"}); }

TEST(MainMenuWalkRun, NonTradingAndTools) {
    menu_walk_run::WalkMainMenus({"Неторговые операции", "Инструменты"});
}

TEST(MainMenuWalkRun, TradingParameters) { menu_walk_run::WalkMainMenus({"Параметры торговли"}); }

TEST(MainMenuWalkRun, View) { menu_walk_run::WalkMainMenus({"Вид"}); }
