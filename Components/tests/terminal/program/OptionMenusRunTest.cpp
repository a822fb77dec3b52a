// The option desk's row menus in the running program, against the demo market with its option quotes:
// the modulator's positions made, filled from the desk and ordered; the portfolio's closings; the
// quotes pane's chooser.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/Tab.h"
#include "platform/ui/frame/ToolBar.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/controls/ui/ChoiceTreeItems.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/mainframe/ui/SplitChildFrame.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/program/OptionTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/charts/DialogResource.h"
#include "terminal/res/options/Resource.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/tables/Table.h"
#include "terminal/tableview/ui/OptionCalculatorView.h"
#include "common/TempDir.h"
#include "common/UiInput.h"

#include <QMdiArea>
#include <QPointer>
#include <QMdiSubWindow>
#include <QTabBar>
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/mainframe/ui/MainFrameMenus.h"
#include "terminal/optionchart/Graph.h"
#include "terminal/optionchart/GraphDraw.h"
#include "terminal/optionchart/Zone.h"
#include "terminal/options/OptionGraphPlot.h"
#include "terminal/options/ui/OptionGraph3DWindow.h"
#include "terminal/options/ui/OptionGraphWindow.h"

namespace option_menus_run {

using namespace program_test;
using namespace std::chrono_literals;

bool Has(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

using option_test::ChooseInPaneMenu;
using option_test::ClickGraphTab;
using option_test::Desk;
using option_test::GraphOfHeldCall;
using option_test::Members;
using option_test::ModelHeldCallByMenu;
using option_test::NamingTheNewPosition;
using option_test::OpenDeskByHand;
using option_test::OpenGraphByHand;
using option_test::Pane;
using option_test::RowOf;
using option_test::RowPoint;

// The items of a menu as it shows: a separator as "-", a sub-menu's text with " >" and its items.
std::vector<std::string> Items(const QMenu& menu) {
    std::vector<std::string> items;
    for (const QAction* action : menu.actions()) {
        std::string item = action->isSeparator() ? "-" : ui_input::MenuItemText(action);
        if (const QMenu* popup = action->menu()) {
            item += " >";
            const std::vector<std::string> inner = Items(*popup);
            for (size_t i = 0; i < inner.size(); ++i) item += (i ? "|" : " ") + inner[i];
        }
        items.push_back(item);
    }
    return items;
}

// A point of the list below its last row.
POINT BelowRows(CTableView_OptionCalculator& view) {
    RECT client{};
    GetClientRect(view.GetList(), &client);
    return POINT{40, client.bottom - 8};
}

// A point of a displayed row of the view's list (-1: below the rows).
POINT RowOrBelow(CTableView_OptionCalculator& view, int row) {
    return row >= 0 ? ListCellPoint(view.GetList(), row, 0) : BelowRows(view);
}

// A right click on a displayed row (-1: below the rows): the items of the view's menu it opens.
std::vector<std::string> MenuOn(CTableView_OptionCalculator& view, int row) {
    std::vector<std::string> items;
    ui_input::CMenuChoice look({}, [&](QMenu& menu) { items = Items(menu); });
    ui_input::RightClick(view.GetList(), RowOrBelow(view, row));
    return items;
}

// Whether the item of that text is greyed in the menu a right click on a displayed row (-1: below the
// rows) opens; false when the menu has no such item.
bool GreyedOn(CTableView_OptionCalculator& view, int row, const std::string& text) {
    bool greyed = false;
    ui_input::CMenuChoice look({}, [&](QMenu& menu) {
        for (const QAction* action : menu.actions())
            if (ui_input::MenuItemText(action) == text) greyed = !action->isEnabled();
    });
    ui_input::RightClick(view.GetList(), RowOrBelow(view, row));
    return greyed;
}

// A right click on a displayed row (-1: below the rows) and the items of `path` chosen in its menu.
void ChooseOn(CTableView_OptionCalculator& view, int row, const std::vector<std::string>& path) {
    std::string why;
    EXPECT_TRUE(ui_input::RightClickAndChoose(view.GetList(), RowOrBelow(view, row), path, &why)) << why;
}

// "Создать позицию" answered with the name.
bool CreatePosition(program::CProgram& program, CTableView_OptionCalculator& modulator, const char* name) {
    return ActOnModal(
        program, "Добавление позиции",
        [&] {
            ChooseOn(modulator, -1, {"Позиции", "Создать позицию"});
        },
        [&](HWND dialog) {
            program_test::Retype(GetDlgItem(dialog, IDC_POSITION_NAME), name);
            program_test::ClickButton(dialog, IDOK);
        });
}

std::vector<std::string> WithRecording(const std::string& recording) {
    std::vector<std::string> args = OptionsMarket();
    args.insert(args.end(), {"--record", recording});
    return args;
}

TEST(OptionMenusRun, TheModulatorsMenuMakesPositionsFillsThemFromTheDeskAndOrdersThem) {
    testing_support::TempDir folder;
    const std::string recording = folder.file("received.bin");
    CDemoRun run(WithRecording(recording));
    run.Run([&](program::CProgram& program) {
        mainframe::CSplitChildFrame* desk = OpenDeskByHand(program);
        ASSERT_NE(desk, nullptr);
        program.GetController()->GetSettings()->SetOptionsCalcDialogShow(false);
        program.GetController()->GetSettings()->SetWarning("order", false);
        CTableView_OptionCalculator& modulator = *Pane(*desk, kOptionViewModulator);
        CTableView_OptionCalculator& calls = *Pane(*desk, kOptionViewCalls);
        CTableView_OptionCalculator& futures = *Pane(*desk, kOptionViewFutures);
        ASSERT_TRUE(
            program.PumpUntil([&] { return calls.GetRepresentation()->GetCachedRowCount() == 20; }, 20s));

        // Below the rows: the positions and the graphs only, the graphs greyed with no position to draw.
        const std::string positions = "Позиции > Создать позицию|Удалить позицию";
        std::vector<std::string> items = MenuOn(modulator, -1);
        EXPECT_TRUE(Has(items, positions));
        EXPECT_TRUE(Has(items, "Построение графиков"));
        EXPECT_TRUE(GreyedOn(modulator, -1, "Построение графиков"));
        EXPECT_FALSE(Has(items, "Динамические заявки"));

        // A name taken refuses; one that differs in case is another position.
        ASSERT_TRUE(CreatePosition(program, modulator, "Спред"));
        ASSERT_TRUE(program.PumpUntil([&] { return Members(program, "Спред").size() == 1; }, 5s));
        run.boxes.clear();
        ASSERT_TRUE(CreatePosition(program, modulator, "Спред"));
        EXPECT_EQ(run.boxes,
                  std::vector<std::string>{"Внимание, пользователь!: Позиция с таким именем уже существует"});
        ASSERT_TRUE(CreatePosition(program, modulator, "спред"));
        ASSERT_TRUE(program.PumpUntil([&] { return Members(program, "спред").size() == 1; }, 5s));

        // A call and the futures go into "Спред" from their menus, one each (no dialog asked).
        const int call = RowOf(calls, "I_NAME", "WR370000C1", 1);
        ASSERT_GE(call, 0);
        items = MenuOn(calls, RowOf(calls, "I_NAME", "WR370000C1", 0));
        EXPECT_FALSE(Has(items, "Стакан")) << "a series is no instrument";
        EXPECT_TRUE(std::none_of(items.begin(), items.end(),
                                 [](const std::string& item) { return item.rfind("Добавить", 0) == 0; }));
        items = MenuOn(calls, call);
        EXPECT_TRUE(Has(items, "Стакан"));
        EXPECT_TRUE(Has(items, "График"));
        EXPECT_TRUE(calls.GetRowMenu().HasIcon(33465) && calls.GetRowMenu().HasIcon(33464));
        EXPECT_TRUE(Has(items, "Добавить в моделятор > Спред|спред|-|В новую позицию..."));
        ChooseOn(calls, call, {"Добавить в моделятор", "Спред"});
        ASSERT_GE(RowOf(futures, "I_NAME", "WRIPH7"), 0);
        ChooseOn(futures, RowOf(futures, "I_NAME", "WRIPH7"), {"Добавить в моделятор", "Спред"});
        ASSERT_TRUE(program.PumpUntil([&] { return Members(program, "Спред").size() == 3; }, 5s));
        EXPECT_EQ(Members(program, "Спред"), (std::vector<std::string>{"group", "WR370000C1 1", "WRIPH7 1"}));

        // A position's row orders it; a member's does not.
        ASSERT_TRUE(
            program.PumpUntil([&] { return modulator.GetRepresentation()->GetCachedRowCount() >= 4; }, 5s));
        const int group = RowOf(modulator, "I_POSITION_NAME_CALCOPTION", "Спред");
        ASSERT_GE(group, 0);
        items = MenuOn(modulator, group);
        for (const char* item : {"Выставить заявку", "Купить по рынку", "Динамические заявки"})
            EXPECT_TRUE(Has(items, item)) << item;
        EXPECT_TRUE(Has(items, positions + "|Сохранить позицию"));
        items = MenuOn(modulator, group + 1);
        EXPECT_FALSE(Has(items, "Выставить заявку"));
        EXPECT_TRUE(Has(items, "Динамические заявки"));

        // "Купить по рынку": one question for the basket, at a new profile's settings too (the order
        // warning off), then each order at its side's bound (the option's offer, the futures' upper
        // limit).
        EXPECT_FALSE(program.GetController()->GetSettings()->IsWarningOn("order"));
        run.boxes.clear();
        ChooseOn(modulator, group, {"Купить по рынку"});
        ASSERT_TRUE(program.PumpUntil([&] { return RequestsOf(recording, "FUTADDORDER").size() == 1; }, 20s));
        ASSERT_EQ(run.boxes.size(), 1u) << "asked once";
        EXPECT_EQ(run.boxes[0].rfind(
                      "Моделятор позиций: Отправить заявки позиции Спред?\nWR370000C1 Покупка 1 @ ", 0),
                  0u)
            << run.boxes[0];
        EXPECT_NE(run.boxes[0].find("\nWRIPH7 Покупка 1 @ "), std::string::npos) << run.boxes[0];
        const std::vector<std::string> options = RequestsOf(recording, "OPTADDORDER");
        ASSERT_EQ(options.size(), 1u);
        for (const char* field : {"1=WR370000C1", "2=1", "4=B", "7=PSOP", "6=SPBFUT00A01"})
            EXPECT_TRUE(Holds(options[0], field)) << options[0] << " " << field;
        const std::string futuresOrder = RequestsOf(recording, "FUTADDORDER")[0];
        EXPECT_TRUE(Holds(futuresOrder, "1=WRIPH7") && Holds(futuresOrder, "4=B")) << futuresOrder;
        EXPECT_TRUE(Told(program, "Позиция Спред: отправлено заявок 2"));
        // The option's order fills: the client's option portfolio holds one call more.
        QvDb2::CDataSource& source = *program.GetBinding(0)->GetController().GetDataSource();
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                QvDb2::CTable* orders = source.FindTable("ORDERS_PSOP");
                return orders && orders->GetRowCount() == 1;
            },
            20s));

        // The position's point file written now; deleting the position takes its rows and the file.
        const std::string file = GetModelatorPointsFolder() + platform::text::Cp1251ToUtf8("Спред.pt");
        ChooseOn(modulator, group, {"Позиции", "Сохранить позицию"});
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
        run.boxes.clear();
        ChooseOn(modulator, group, {"Позиции", "Удалить позицию"});
        EXPECT_EQ(run.boxes, std::vector<std::string>{
                                 "Удаление инструмента: Позиция Спред будет удалена из моделятора позиций"});
        EXPECT_TRUE(program.PumpUntil([&] { return Members(program, "Спред").empty(); }, 5s));
        EXPECT_FALSE(std::filesystem::exists(file));

        // The dynamic orders open in a view of their own.
        ChooseOn(modulator, RowOf(modulator, "I_POSITION_NAME_CALCOPTION", "спред"), {"Динамические заявки"});
        EXPECT_TRUE(
            program.PumpUntil([&] { return FindTableView(*program.GetFrame(), "DYNAMIC_ORDERS"); }, 10s));
        ChooseCommand(program, 57649);
        program.PumpUntil([&] { return program.GetFrame()->GetChildWindows().empty(); }, 5s);
    });
}

TEST(OptionMenusRun, ThePortfoliosMenuModelsAPositionAndClosesItThroughTheTicketOrAllAtOnce) {
    testing_support::TempDir folder;
    const std::string recording = folder.file("received.bin");
    CDemoRun run(WithRecording(recording));
    run.Run([&](program::CProgram& program) {
        mainframe::CSplitChildFrame* desk = OpenDeskByHand(program);
        ASSERT_NE(desk, nullptr);
        program.GetController()->GetSettings()->SetOptionsCalcDialogShow(false);
        CTableView_OptionCalculator& portfolio = *Pane(*desk, kOptionViewPortfolio);
        // The session sells one more of the put and then buys the far call: once that call shows, three
        // puts are held whatever the machine's pace.
        ASSERT_TRUE(program.PumpUntil([&] { return RowOf(portfolio, "I_NAME", "WR400000C3", 1) >= 0; }, 20s));
        ASSERT_GE(RowOf(portfolio, "I_NAME", "WR380000P1", 1), 0);

        // The issuer's own row has none of the items; a held put has them all.
        const std::vector<std::string> header =
            MenuOn(portfolio, RowOf(portfolio, "I_POSITION_NAME_CALCOPTION", "WRIPH7", 0));
        EXPECT_FALSE(Has(header, "Закрыть все позиции"));
        const int put = RowOf(portfolio, "I_NAME", "WR380000P1", 1);
        const std::vector<std::string> items = MenuOn(portfolio, put);
        for (const char* item :
             {"Добавить в моделятор > В новую позицию...", "Закрыть позицию…", "Закрыть все позиции"})
            EXPECT_TRUE(Has(items, item)) << item;

        // Into a new position, with the quantity held.
        ASSERT_TRUE(ActOnModal(
            program, "Добавление позиции",
            [&] {
                ChooseOn(portfolio, put, {"Добавить в моделятор", "В новую позицию..."});
            },
            [](HWND dialog) {
                program_test::Retype(GetDlgItem(dialog, IDC_POSITION_NAME), "Хедж");
                program_test::ClickButton(dialog, IDOK);
            }));
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                return Members(program, "Хедж") == std::vector<std::string>{"group", "WR380000P1 -3"};
            },
            5s))
            << Members(program, "Хедж").size();

        // The ticket to close the short put: a buy of three.
        ChooseOn(portfolio, put, {"Закрыть позицию…"});
        ASSERT_TRUE(
            program.PumpUntil([&] { return program.GetController()->GetOpenEditor() != nullptr; }, 5s));
        app::IRowEditor* ticket = program.GetController()->GetOpenEditor();
        ASSERT_NE(ticket, nullptr);
        ASSERT_GE(ticket->GetEditContext().m_values.size(), 4u);
        EXPECT_EQ(ticket->GetEditContext().m_nKind, 10);
        EXPECT_STREQ(ticket->GetEditContext().m_values[1].GetString(), "WR380000P1");
        EXPECT_EQ(ticket->GetEditContext().m_values[2].GetLong(), 3) << "a buy";
        EXPECT_EQ(ticket->GetEditContext().m_values[3].GetLong(), 3);
        program.GetController()->CloseRowEditors();

        // All at once: asked, then one request of the option board.
        run.boxes.clear();
        ChooseOn(portfolio, put, {"Закрыть все позиции"});
        ASSERT_TRUE(
            program.PumpUntil([&] { return !RequestsOf(recording, "QV_CLOSEPOSITIONS").empty(); }, 20s));
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_NE(run.boxes[0].find("Все текущие позиции будут закрыты по рыночным ценам"),
                  std::string::npos);
        const std::vector<std::string> requests = RequestsOf(recording, "QV_CLOSEPOSITIONS");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_TRUE(Holds(requests[0], "1=2") && Holds(requests[0], "2=PSOP")) << requests[0];
        ChooseCommand(program, 57649);
        program.PumpUntil([&] { return program.GetFrame()->GetChildWindows().empty(); }, 5s);
    });
}

// The tree's items: "market" or "market/instrument".
std::vector<std::string> TreeItems(HWND tree) {
    std::vector<std::string> items;
    for (HTREEITEM root = TreeRelative(tree, nullptr, TVGN_ROOT); root;
         root = TreeRelative(tree, root, TVGN_NEXT)) {
        items.push_back(TreeItemText(tree, root));
        for (HTREEITEM child = TreeRelative(tree, root, TVGN_CHILD); child;
             child = TreeRelative(tree, child, TVGN_NEXT))
            items.push_back(TreeItemText(tree, root) + "/" + TreeItemText(tree, child));
    }
    return items;
}

TEST(OptionMenusRun, TheQuotesPaneShowsTheInstrumentsChosenInItsChooser) {
    // The server names the option board among its markets, as the demo's does.
    std::vector<std::string> market = OptionsMarket();
    market.insert(market.end(), {"--server-param", "QV_MARKETS=TQBR,PSFU,PSOP"});
    CDemoRun run(market);
    run.Run([&](program::CProgram& program) {
        mainframe::CSplitChildFrame* desk = OpenDeskByHand(program);
        ASSERT_NE(desk, nullptr);
        CTableView_OptionCalculator& quotes = *Pane(*desk, kOptionViewQuotes);
        EXPECT_TRUE(Has(MenuOn(quotes, -1), "Выбрать инструменты..."));

        std::vector<std::string> opened, chosen;
        const auto choose = [&](const std::function<void(HWND dialog)>& act) {
            return ActOnModal(
                program, "Выбор инструментов", [&] { ChooseOn(quotes, -1, {"Выбрать инструменты..."}); },
                [&](HWND dialog) {
                    opened = TreeItems(GetDlgItem(dialog, IDC_CHOOSE_QUOTES_CHOSEN));
                    act(dialog);
                    chosen = TreeItems(GetDlgItem(dialog, IDC_CHOOSE_QUOTES_CHOSEN));
                    program_test::ClickButton(dialog, IDOK);
                });
        };
        // Two futures, one at a time: one root.
        ASSERT_TRUE(choose([&](HWND dialog) {
            const HWND available = GetDlgItem(dialog, IDC_CHOOSE_QUOTES_AVAILABLE);
            const HTREEITEM board = FindTreeChild(available, TVI_ROOT, "Фьючерсы");
            ASSERT_NE(board, nullptr);
            ClickTreeItem(available, FindTreeChild(available, board, "WRIPH7"));
            program_test::ClickButton(dialog, IDC_CHOOSE_QUOTES_ADD);
            ClickTreeItem(available, FindTreeChild(available, board, "ZWREM7"));
            program_test::ClickButton(dialog, IDC_CHOOSE_QUOTES_ADD);
        }));
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(chosen, (std::vector<std::string>{"Фьючерсы", "Фьючерсы/WRIPH7", "Фьючерсы/ZWREM7"}));
        EXPECT_TRUE(
            program.PumpUntil([&] { return quotes.GetRepresentation()->GetCachedRowCount() == 2; }, 10s));

        // The chooser opens on what the pane shows; the market goes with its last instrument.
        ASSERT_TRUE(choose([&](HWND dialog) {
            const HWND tree = GetDlgItem(dialog, IDC_CHOOSE_QUOTES_CHOSEN);
            const HTREEITEM board = FindTreeChild(tree, TVI_ROOT, "Фьючерсы");
            ClickTreeItem(tree, FindTreeChild(tree, board, "WRIPH7"));
            program_test::ClickButton(dialog, IDC_CHOOSE_QUOTES_REMOVE);
            ClickTreeItem(tree, FindTreeChild(tree, FindTreeChild(tree, TVI_ROOT, "Фьючерсы"), "ZWREM7"));
            program_test::ClickButton(dialog, IDC_CHOOSE_QUOTES_REMOVE);
        }));
        EXPECT_EQ(opened, (std::vector<std::string>{"Фьючерсы", "Фьючерсы/WRIPH7", "Фьючерсы/ZWREM7"}));
        EXPECT_TRUE(chosen.empty());
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "option-quotes-chooser");
        ChooseCommand(program, 57649);
        program.PumpUntil([&] { return program.GetFrame()->GetChildWindows().empty(); }, 5s);
    });
}

TEST(OptionMenusRun, TheOptionManagersExtraQuotesShowBesideTheIssuersFutures) {
    std::vector<std::string> market = OptionsMarket();
    market.insert(market.end(), {"--server-param", "QV_MARKETS=TQBR,PSFU,PSOP"});
    CDemoRun run(market);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(program.PumpUntil([&] { return Desk(program) && Desk(program)->IsReady(); }, 20s));
        ASSERT_TRUE(OnModal(program, 33406, "Менеджер опционов", [&](HWND dialog) {
            program_test::ClickListBoxItem(GetDlgItem(dialog, IDC_EMITENT_LIST), 0);
            ASSERT_NE(IsDlgButtonChecked(dialog, IDC_EMITENT_MORE_QUOTES), BST_CHECKED);
            program_test::ClickButton(dialog, IDC_EMITENT_MORE_QUOTES);
            const HWND available = GetDlgItem(dialog, IDC_EMITENT_AVAILABLE);
            const HTREEITEM board = FindTreeChild(available, TVI_ROOT, "Фьючерсы");
            ASSERT_NE(board, nullptr);
            ClickTreeItem(available, FindTreeChild(available, board, "ZWREM7"));
            program_test::ClickButton(dialog, IDC_EMITENT_ADD);
            program_test::Grab(platform::ui::WidgetOf(dialog), "option-manager-extra-quotes");
            program_test::ClickButton(dialog, IDOK);
        }));
        mainframe::CSplitChildFrame* desk = nullptr;
        for (IChildWindowConfiguration* child : program.GetFrame()->GetChildWindows())
            if (auto* split = dynamic_cast<mainframe::CSplitChildFrame*>(child)) desk = split;
        ASSERT_NE(desk, nullptr);
        CTableView_OptionCalculator& quotes = *Pane(*desk, kOptionViewQuotes);
        EXPECT_TRUE(
            program.PumpUntil([&] { return quotes.GetRepresentation()->GetCachedRowCount() == 2; }, 10s));
        EXPECT_GE(RowOf(quotes, "I_NAME", "ZWREM7"), 0);
        EXPECT_GE(RowOf(quotes, "I_NAME", "WRIPH7"), 0);
        ChooseCommand(program, 57649);
        program.PumpUntil([&] { return program.GetFrame()->GetChildWindows().empty(); }, 5s);
    });
}

// ---- the trader's path, by the user's hand ----

namespace hand = ui_input;

// The held call of the client's portfolio into a new position, by its row's menu or by a Ctrl-drag onto
// the modulator below its rows: the position stays in the modulator with its member, where it once
// fell out of sight; then its row's menu opens the 2-D graph with a smile of the futures' series, and
// the 3-D window.
TEST(OptionMenusRun, APositionMadeFromThePortfolioStaysInTheModulatorAndOpensItsGraphs) {
    CDemoRun run(OptionsMarket());
    run.Run([&](program::CProgram& program) {
        mainframe::CSplitChildFrame* desk = OpenDeskByHand(program);
        ASSERT_NE(desk, nullptr);
        CTableView_OptionCalculator& portfolio = *Pane(*desk, kOptionViewPortfolio);
        CTableView_OptionCalculator& modulator = *Pane(*desk, kOptionViewModulator);
        ASSERT_TRUE(program.PumpUntil([&] { return RowOf(portfolio, "I_NAME", "WR390000C1", 1) >= 0; }, 20s));
        const HWND from = portfolio.GetList();

        const struct {
            const char* way;
            std::function<void()> act;
        } ways[] = {
            {"menu", {}},
            {"drag",
             [&] {
                 const HWND onto = modulator.GetList();
                 const POINT target = BelowRows(modulator);
                 std::vector<ui_input::Spot> over;
                 for (int k = 3; k >= 0; --k) over.emplace_back(onto, POINT{target.x + 10 * k, target.y});
                 EXPECT_TRUE(PullRow(from, RowOf(portfolio, "I_NAME", "WR390000C1", 1), 0, over))
                     << "Ctrl and the pull started a drag";
             }},
        };
        int made = 0;
        for (const auto& way : ways) {
            const std::string name = std::string("PF-") + way.way;
            if (way.act)
                NamingTheNewPosition(program, name, way.act);
            else
                ModelHeldCallByMenu(program, portfolio, name);
            EXPECT_TRUE(program.PumpUntil(
                [&] {
                    return Members(program, name) == std::vector<std::string>{"group", "WR390000C1 1"};
                },
                5s))
                << way.way << ": " << Members(program, name).size();
            // Shown on the desk of its issuer: its row and its member's.
            EXPECT_TRUE(program.PumpUntil(
                [&] {
                    const int group = RowOf(modulator, "I_POSITION_NAME_CALCOPTION", name, 0);
                    return group >= 0 && RowOf(modulator, "I_SHORTNAME_CALCOPTION", "WR390000C1", 1) >= 0;
                },
                5s))
                << way.way;
            ++made;
        }
        ASSERT_EQ(made, 2);
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "option-modulator-positions");

        // "Построение графиков": the graph, with the smile of the futures' options: a zone named after
        // the futures and a curve of values.
        const int group = RowOf(modulator, "I_POSITION_NAME_CALCOPTION", "PF-menu", 0);
        COptionGraphWindow* graph = OpenGraphByHand(program, modulator, "PF-menu");
        ASSERT_NE(graph, nullptr);
        ASSERT_EQ(graph->GetPlot()->GetCurveGroups().size(), 1u);
        EXPECT_EQ(graph->GetPlot()->GetCurveGroups()[0].positionName, "PF-menu");
        EXPECT_EQ(SendMessage(graph->GetTabPanel().GetTab(), TCM_GETITEMCOUNT, 0, 0), 6)
            << "no margin tab without the margin library";
        EXPECT_EQ(graph->GetPlot()->GetSmileFuturesShortName(), "МануВо-03.27");
        EXPECT_EQ(graph->GetPlot()->GetX(kChartSmile).size(), 9u) << "nine strikes of the latest series";
        const std::vector<std::vector<float>>& smile = graph->GetPlot()->GetValues(kChartSmile);
        ASSERT_FALSE(smile.empty());
        EXPECT_TRUE(std::any_of(smile[kSmileCallLast].begin(), smile[kSmileCallLast].end(),
                                [](float iv) { return iv > 1; }));
        ClickGraphTab(*graph, kChartSmile);
        EXPECT_EQ(graph->GetCurrentGraph(), graph->GetPlot()->GetChart(kChartSmile));
        program.Pump(200ms);
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "option-graph-smile");

        // Back on the desk by its tab: "Построение 3D графиков", the surfaces of the position.
        ClickWindowTab(desk->m_hWnd);
        ASSERT_EQ(program.GetFrame()->GetActiveChild(), desk->m_hWnd);
        program.Pump(300ms);
        ASSERT_EQ(RowOf(modulator, "I_POSITION_NAME_CALCOPTION", "PF-menu", 0), group);
        std::string why;
        ASSERT_TRUE(ChooseInPaneMenu(modulator.GetList(), RowPoint(modulator, group),
                                     {"Построение 3D графиков"}, why))
            << why;
        COptionGraph3DWindow* surfaces = nullptr;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                surfaces = FindView<COptionGraph3DWindow>(program);
                return surfaces != nullptr;
            },
            20s));
        EXPECT_EQ(SendMessage(surfaces->GetTabControl(), TCM_GETITEMCOUNT, 0, 0), 5);
        program.Pump(300ms);
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "option-graph-3d");
        ChooseCommand(program, 57649);
        program.PumpUntil([&] { return program.GetFrame()->GetChildWindows().empty(); }, 5s);
    });
}

// With the margin library on, the graph a position's menu opens has its "Initial Margin" tab, the
// margin of the position at five prices across the range, which it once lacked: the program gave the
// graph no margin client.
TEST(OptionMenusRun, WithTheMarginLibraryThePositionsGraphHasItsMarginTab) {
    CDemoRun run(OptionsMarket());
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        SGoLibrarySettings account;
        account.Using = true;
        account.login = "demo";
        program.GetController()->GetSettings()->SetGoLibrarySettings(account);
        COptionGraphWindow* graph = GraphOfHeldCall(program, "GO");
        ASSERT_NE(graph, nullptr);
        ASSERT_EQ(SendMessage(graph->GetTabPanel().GetTab(), TCM_GETITEMCOUNT, 0, 0), 7);
        ASSERT_NE(graph->GetPlot()->GetChart(kChartMargin), nullptr);
        ASSERT_EQ(graph->GetPlot()->GetX(kChartMargin).size(), 5u);
        ASSERT_EQ(graph->GetPlot()->GetValues(kChartMargin).size(), 1u) << "one curve group";
        // A bought call's margin is its worst loss over the scan: it grows with the futures' price.
        const std::vector<float>& margins = graph->GetPlot()->GetValues(kChartMargin)[0];
        EXPECT_GT(margins.back(), 0);
        EXPECT_GT(margins.back(), margins.front());
        ClickGraphTab(*graph, kChartMargin);
        EXPECT_EQ(graph->GetCurrentGraph(), graph->GetPlot()->GetChart(kChartMargin));
        program.Pump(200ms);
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "option-graph-margin");

        ChooseCommand(program, 57649);
        program.PumpUntil([&] { return program.GetFrame()->GetChildWindows().empty(); }, 5s);
    });
}

// The 2-D graph's menu, once reached only by its test, opens on a right click: over a curve with its
// "Настройки...", elsewhere with the window's items, and every item does its work.
TEST(OptionMenusRun, TheGraphsMenuOpensOnARightClickAndEachItemDoesItsWork) {
    CDemoRun run(OptionsMarket());
    run.Run([&](program::CProgram& program) {
        COptionGraphWindow* graph = GraphOfHeldCall(program, "Меню");
        ASSERT_NE(graph, nullptr);
        program.Pump(300ms);
        const HWND window = graph->m_hWnd;

        // A point on the shown curve, and one of the plot far from every curve.
        QvOptionGraph::CGraph& chart = *graph->GetCurrentGraph();
        ASSERT_FALSE(chart.GetZones().empty());
        const QvOptionGraph::CZone& zone = *chart.GetZones()[0];
        std::vector<POINT> onCurves;
        std::optional<POINT> onCurve;
        for (const auto& [side, draw] : zone.GetCurveDraws()) {
            std::vector<POINT> points;
            draw->BuildScreenPoints(points);
            if (!onCurve && draw->GetShowInLegend() && !points.empty()) onCurve = points[points.size() / 2];
            onCurves.insert(onCurves.end(), points.begin(), points.end());
        }
        ASSERT_TRUE(onCurve.has_value());
        const RECT plot = zone.GetPlotRect();
        std::optional<POINT> offCurves;
        for (int y = plot.top + 15; !offCurves && y < plot.bottom - 15; y += 20)
            for (int x = plot.left + 15; !offCurves && x < plot.right - 15; x += 20)
                if (std::none_of(onCurves.begin(), onCurves.end(),
                                 [&](POINT p) { return std::abs(p.x - x) < 25 && std::abs(p.y - y) < 25; }))
                    offCurves = POINT{x, y};
        ASSERT_TRUE(offCurves.has_value());
        const auto choose = [&](POINT at, const std::vector<std::string>& path) {
            hand::MouseMove(window, at);
            hand::CMenuChoice choice(path);
            hand::RightClick(window, at);
            testing_support::WaitUntil([&] { return choice.Done() || choice.Shown().size() > path.size(); },
                                       1000);
            EXPECT_TRUE(choice.Opened()) << "a menu opens";
            EXPECT_EQ(choice.Failure(), "") << path.front();
            program.Pump(100ms);
            return choice.Shown();
        };

        // The window's menu, read: its items in their order.
        const std::vector<std::vector<std::string>> read = choose(*offCurves, {});
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0],
                  (std::vector<std::string>{"Показывать панель позиции", "Настройки окна...", "Обновить",
                                            "Применить шаблон", "Перенести на рабочий стол"}));

        // "Показывать панель позиции" shows the panel or takes it away, each time it is chosen.
        const bool panel = graph->GetPlot()->GetPositions().showPositionsPanel;
        for (const bool shown : {!panel, panel}) {
            choose(*offCurves, {"Показывать панель позиции"});
            EXPECT_EQ(graph->GetPlot()->GetPositions().showPositionsPanel, shown);
        }

        // The window's sheet, the template manager: each opens and is closed with "Отмена".
        for (const auto& [path, caption] : std::vector<std::pair<std::vector<std::string>, std::string>>{
                 {{"Настройки окна..."}, "Настройки опционного графика"},
                 {{"Применить шаблон", "Управление шаблонами..."}, "Управление шаблонами"}}) {
            hand::CWhenShown shown(caption, [](HWND dialog) {
                hand::Click(GetDlgItem(dialog, IDCANCEL), hand::CentreOf(GetDlgItem(dialog, IDCANCEL)));
            });
            choose(*offCurves, path);
            program.PumpUntil([&] { return shown.Seen() && !hand::ShownWindow(caption); }, 5s);
            EXPECT_TRUE(shown.Seen()) << caption;
        }

        // "Обновить" builds the charts again: the position's curves stay.
        choose(*offCurves, {"Обновить"});
        ASSERT_EQ(graph->GetPlot()->GetCurveGroups().size(), 1u);
        EXPECT_EQ(graph->GetPlot()->GetCurveGroups()[0].positionName, "Меню");

        // The look saved under a typed name is the window's template, listed and checked under "Применить
        // шаблон", and chosen there again.
        {
            hand::CWhenShown saver("Сохранение шаблона", [](HWND dialog) {
                const HWND name = GetDlgItem(dialog, IDC_TS_SAVER_NAME);
                hand::Click(name, hand::CentreOf(name));
                // Over the name the saver proposes.
                hand::Key(Qt::Key_Home);
                hand::Key(Qt::Key_End, Qt::ShiftModifier);
                hand::Type("Вид Меню");
                hand::Click(GetDlgItem(dialog, IDOK), hand::CentreOf(GetDlgItem(dialog, IDOK)));
            });
            choose(*offCurves, {"Применить шаблон", "Сохранить как шаблон..."});
            program.PumpUntil([&] { return saver.Seen() && !hand::ShownWindow("Сохранение шаблона"); }, 5s);
            EXPECT_TRUE(saver.Seen());
        }
        EXPECT_EQ(graph->GetPlot()->GetTemplate().GetName(), "Вид Меню");
        const std::vector<std::vector<std::string>> templates = choose(*offCurves, {"Применить шаблон"});
        ASSERT_EQ(templates.size(), 2u);
        EXPECT_NE(std::find(templates[1].begin(), templates[1].end(), "Вид Меню"), templates[1].end());
        choose(*offCurves, {"Применить шаблон", "Вид Меню"});
        EXPECT_EQ(graph->GetPlot()->GetTemplate().GetName(), "Вид Меню");

        // The desktops to move the window to.
        const std::vector<std::vector<std::string>> desks = choose(*offCurves, {"Перенести на рабочий стол"});
        ASSERT_EQ(desks.size(), 2u);
        EXPECT_FALSE(desks[1].empty());

        // Over the curve: its own "Настройки...", the line dialog, whose typed width the curve group takes.
        hand::CWhenShown line("Настройки", [](HWND dialog) {
            const HWND width = GetDlgItem(dialog, IDC_GMS_WIDTH);
            hand::Click(width, hand::CentreOf(width));
            hand::Key(Qt::Key_End);
            for (int k = 0; k < 3; ++k) hand::Key(Qt::Key_Backspace);
            hand::Type("3");
            hand::Click(GetDlgItem(dialog, IDOK), hand::CentreOf(GetDlgItem(dialog, IDOK)));
        });
        const std::vector<std::vector<std::string>> curveMenu = choose(*onCurve, {"Настройки..."});
        ASSERT_FALSE(curveMenu.empty());
        EXPECT_TRUE(std::find(curveMenu[0].begin(), curveMenu[0].end(), "Настройки окна...") ==
                    curveMenu[0].end())
            << "the curve's menu, not the window's";
        program.PumpUntil([&] { return line.Seen() && !hand::ShownWindow("Настройки"); }, 5s);
        EXPECT_TRUE(line.Seen());
        EXPECT_EQ(graph->GetPlot()->GetCurveGroups().at(0).firstWidth, 3);
        ChooseCommand(program, 57649);
        program.PumpUntil([&] { return program.GetFrame()->GetChildWindows().empty(); }, 5s);
    });
}

}  // namespace option_menus_run
