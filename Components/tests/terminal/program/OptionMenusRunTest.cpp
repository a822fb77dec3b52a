// The option desk's row menus in the running program, against the demo market with its option quotes:
// the modulator's positions made, filled from the desk and ordered; the portfolio's closings; the
// quotes pane's chooser.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/controls/ui/ChoiceTreeItems.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/mainframe/ui/SplitChildFrame.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/options/Resource.h"
#include "terminal/tables/Table.h"
#include "terminal/tableview/ui/OptionCalculatorView.h"
#include "common/TempDir.h"

namespace option_menus_run {

using namespace program_test;
using namespace std::chrono_literals;

// A menu's item texts, a popup as "text > item|item", a separator as "-".

bool Has(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

CCalculationOption* Desk(program::CProgram& program) {
    CServerControllerBinding* first = program.GetBinding(0);
    return first ? first->GetController().GetCalculationOption() : nullptr;
}

// The desk of the first issuer, opened through "Менеджер опционов"; null when it did not open.
mainframe::CSplitChildFrame* OpenDesk(program::CProgram& program) {
    if (!program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s)) return nullptr;
    if (!program.PumpUntil([&] { return Desk(program) && Desk(program)->IsReady(); }, 20s)) return nullptr;
    mainframe::CMainFrame& frame = *program.GetFrame();
    frame.OnIdle();
    OnModal(program, 33406, "Менеджер опционов", [&](HWND dialog) {
        ::SendMessage(GetDlgItem(dialog, IDC_EMITENT_LIST), LB_SETCURSEL, 0, 0);
        ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    for (IChildWindowConfiguration* child : frame.GetChildWindows())
        if (auto* split = dynamic_cast<mainframe::CSplitChildFrame*>(child)) {
            ShowWindow(split->m_hWnd, SW_MAXIMIZE);
            return split;
        }
    return nullptr;
}

CTableView_OptionCalculator* Pane(mainframe::CSplitChildFrame& desk, int kind) {
    for (CTableView_OptionCalculator* view : desk.CollectPaneViews())
        if (view->GetViewKind() == kind) return view;
    return nullptr;
}

// The displayed row whose field holds the text, of the kind (I_COLUMN_TYPE_CALCOPTION; -1 any); -1 when
// none does.
int RowOf(CTableView_OptionCalculator& view, const char* acronym, const std::string& text, long kind = -1) {
    QvDb2::CTableRepresentationBase& shown = *view.GetRepresentation();
    for (unsigned row = 0; row < shown.GetCachedRowCount(); ++row) {
        QvDb2::CRow values;
        const QvDb2::CTable& table = shown.GetTableAndRow(row, &values, nullptr);
        if (kind >= 0 && values.GetField(table, "I_COLUMN_TYPE_CALCOPTION").GetLong() != kind) continue;
        if (table.GetColumnIndex(acronym, -1) >= 0 && values.GetField(table, acronym).GetString() == text)
            return static_cast<int>(row);
    }
    return -1;
}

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

// A right click on a displayed row (-1: below the rows): the items of the view's menu it opens.
std::vector<std::string> MenuOn(CTableView_OptionCalculator& view, int row) {
    const HWND list = view.GetList();
    POINT at{};
    if (row >= 0) {
        at = ListCellPoint(list, row, 0);
    } else {
        RECT client{};
        GetClientRect(list, &client);
        at = POINT{10, client.bottom - 3};
    }
    std::vector<std::string> items;
    ui_input::CMenuChoice look({}, [&](QMenu& menu) { items = Items(menu); });
    ui_input::RightClick(list, at);
    return items;
}

// The modulator's rows of a position: "group" for its own, "code quantity" for each member, by key.
std::vector<std::string> Members(program::CProgram& program, const std::string& position) {
    std::vector<std::string> found;
    QvDb2::CTable* table =
        program.GetBinding(0)->GetController().GetDataSource()->FindTable("DIDEDEZ_CALCOPTION");
    if (!table) return found;
    table->ForEachRow([&](const QvDb2::CRow& row) {
        if (row.GetField(*table, "I_POSITION_NAME_CALCOPTION").GetString() != position) return;
        if (row.GetField(*table, "I_COLUMN_TYPE_CALCOPTION").GetLong() == 0)
            found.insert(found.begin(), "group");
        else
            found.push_back(std::string(row.GetField(*table, "I_NAME_CALCOPTION").GetString()) + " " +
                            std::to_string(row.GetField(*table, "I_QUANTITY_CALCOPTION").GetLong()));
    });
    return found;
}

// "Создать позицию" answered with the name.
bool CreatePosition(program::CProgram& program, CTableView_OptionCalculator& modulator, const char* name) {
    return ActOnModal(
        program, "Добавление позиции", [&] { SendMessage(modulator.m_hWnd, WM_COMMAND, 40005, 0); },
        [&](HWND dialog) {
            SetDlgItemText(dialog, IDC_POSITION_NAME, name);
            ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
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
        mainframe::CSplitChildFrame* desk = OpenDesk(program);
        ASSERT_NE(desk, nullptr);
        program.GetController()->GetSettings()->SetOptionsCalcDialogShow(false);
        program.GetController()->GetSettings()->SetWarning("order", false);
        CTableView_OptionCalculator& modulator = *Pane(*desk, kOptionViewModulator);
        CTableView_OptionCalculator& calls = *Pane(*desk, kOptionViewCalls);
        CTableView_OptionCalculator& futures = *Pane(*desk, kOptionViewFutures);
        ASSERT_TRUE(
            program.PumpUntil([&] { return calls.GetRepresentation()->GetCachedRowCount() == 20; }, 20s));

        // Below the rows: the positions and the graphs only.
        const std::string positions = "Позиции > Создать позицию|Удалить позицию";
        std::vector<std::string> items = MenuOn(modulator, -1);
        EXPECT_TRUE(Has(items, positions));
        EXPECT_TRUE(Has(items, "Построение графиков"));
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
        SendMessage(calls.m_hWnd, WM_COMMAND, 43303, 0);
        ASSERT_GE(RowOf(futures, "I_NAME", "WRIPH7"), 0);
        MenuOn(futures, RowOf(futures, "I_NAME", "WRIPH7"));
        SendMessage(futures.m_hWnd, WM_COMMAND, 43303, 0);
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

        // "Купить по рынку": one question for the basket, then each order at its side's bound (the
        // option's offer, the futures' upper limit).
        program.GetController()->GetSettings()->SetWarning("order", true);
        run.boxes.clear();
        MenuOn(modulator, group);
        SendMessage(modulator.m_hWnd, WM_COMMAND, 40004, 0);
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
        MenuOn(modulator, group);
        SendMessage(modulator.m_hWnd, WM_COMMAND, 40000, 0);
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
        run.boxes.clear();
        MenuOn(modulator, group);
        SendMessage(modulator.m_hWnd, WM_COMMAND, 40001, 0);
        EXPECT_EQ(run.boxes, std::vector<std::string>{
                                 "Удаление инструмента: Позиция Спред будет удалена из моделятора позиций"});
        EXPECT_TRUE(program.PumpUntil([&] { return Members(program, "Спред").empty(); }, 5s));
        EXPECT_FALSE(std::filesystem::exists(file));

        // The dynamic orders open in a view of their own.
        SendMessage(modulator.m_hWnd, WM_COMMAND, 40008, 0);
        EXPECT_TRUE(
            program.PumpUntil([&] { return FindTableView(*program.GetFrame(), "DYNAMIC_ORDERS"); }, 10s));
        program.GetFrame()->CloseAllWindows();
        program.Pump(300ms);
    });
}

TEST(OptionMenusRun, ThePortfoliosMenuModelsAPositionAndClosesItThroughTheTicketOrAllAtOnce) {
    testing_support::TempDir folder;
    const std::string recording = folder.file("received.bin");
    CDemoRun run(WithRecording(recording));
    run.Run([&](program::CProgram& program) {
        mainframe::CSplitChildFrame* desk = OpenDesk(program);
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
            program, "Добавление позиции", [&] { SendMessage(portfolio.m_hWnd, WM_COMMAND, 43300, 0); },
            [](HWND dialog) {
                SetDlgItemText(dialog, IDC_POSITION_NAME, "Хедж");
                ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
            }));
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                return Members(program, "Хедж") == std::vector<std::string>{"group", "WR380000P1 -3"};
            },
            5s))
            << Members(program, "Хедж").size();

        // The ticket to close the short put: a buy of three.
        MenuOn(portfolio, put);
        SendMessage(portfolio.m_hWnd, WM_COMMAND, 43301, 0);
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
        MenuOn(portfolio, put);
        SendMessage(portfolio.m_hWnd, WM_COMMAND, 43302, 0);
        ASSERT_TRUE(
            program.PumpUntil([&] { return !RequestsOf(recording, "QV_CLOSEPOSITIONS").empty(); }, 20s));
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_NE(run.boxes[0].find("Все текущие позиции будут закрыты по рыночным ценам"),
                  std::string::npos);
        const std::vector<std::string> requests = RequestsOf(recording, "QV_CLOSEPOSITIONS");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_TRUE(Holds(requests[0], "1=2") && Holds(requests[0], "2=PSOP")) << requests[0];
        program.GetFrame()->CloseAllWindows();
        program.Pump(300ms);
    });
}

// A click on a tree's item, as the user gives it.
void ClickTreeItem(HWND tree, HTREEITEM item) {
    SendMessage(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    RECT rect{};
    *reinterpret_cast<HTREEITEM*>(&rect) = item;
    SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
    const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    SendMessage(tree, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(tree, WM_LBUTTONUP, 0, at);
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
        mainframe::CSplitChildFrame* desk = OpenDesk(program);
        ASSERT_NE(desk, nullptr);
        CTableView_OptionCalculator& quotes = *Pane(*desk, kOptionViewQuotes);
        EXPECT_TRUE(Has(MenuOn(quotes, -1), "Выбрать инструменты..."));

        std::vector<std::string> opened, chosen;
        const auto choose = [&](const std::function<void(HWND dialog)>& act) {
            return ActOnModal(
                program, "Выбор инструментов", [&] { SendMessage(quotes.m_hWnd, WM_COMMAND, 40704, 0); },
                [&](HWND dialog) {
                    opened = TreeItems(GetDlgItem(dialog, IDC_CHOOSE_QUOTES_CHOSEN));
                    act(dialog);
                    chosen = TreeItems(GetDlgItem(dialog, IDC_CHOOSE_QUOTES_CHOSEN));
                    ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
                });
        };
        // Two futures, one at a time: one root.
        ASSERT_TRUE(choose([&](HWND dialog) {
            const HWND available = GetDlgItem(dialog, IDC_CHOOSE_QUOTES_AVAILABLE);
            const HTREEITEM board = FindTreeChild(available, TVI_ROOT, "Фьючерсы");
            ASSERT_NE(board, nullptr);
            SendMessage(available, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(board));
            ClickTreeItem(available, FindTreeChild(available, board, "WRIPH7"));
            ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_CHOOSE_QUOTES_ADD, BN_CLICKED), 0);
            ClickTreeItem(available, FindTreeChild(available, board, "ZWREM7"));
            ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_CHOOSE_QUOTES_ADD, BN_CLICKED), 0);
        }));
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(chosen, (std::vector<std::string>{"Фьючерсы", "Фьючерсы/WRIPH7", "Фьючерсы/ZWREM7"}));
        EXPECT_TRUE(
            program.PumpUntil([&] { return quotes.GetRepresentation()->GetCachedRowCount() == 2; }, 10s));

        // The chooser opens on what the pane shows; the market goes with its last instrument.
        ASSERT_TRUE(choose([&](HWND dialog) {
            const HWND tree = GetDlgItem(dialog, IDC_CHOOSE_QUOTES_CHOSEN);
            const HTREEITEM board = FindTreeChild(tree, TVI_ROOT, "Фьючерсы");
            SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(board));
            ClickTreeItem(tree, FindTreeChild(tree, board, "WRIPH7"));
            ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_CHOOSE_QUOTES_REMOVE, BN_CLICKED), 0);
            ClickTreeItem(tree, FindTreeChild(tree, FindTreeChild(tree, TVI_ROOT, "Фьючерсы"), "ZWREM7"));
            ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_CHOOSE_QUOTES_REMOVE, BN_CLICKED), 0);
        }));
        EXPECT_EQ(opened, (std::vector<std::string>{"Фьючерсы", "Фьючерсы/WRIPH7", "Фьючерсы/ZWREM7"}));
        EXPECT_TRUE(chosen.empty());
        program.Pump(300ms);
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "option-quotes-chooser");
        program.GetFrame()->CloseAllWindows();
        program.Pump(300ms);
    });
}

TEST(OptionMenusRun, TheOptionManagersExtraQuotesShowBesideTheIssuersFutures) {
    std::vector<std::string> market = OptionsMarket();
    market.insert(market.end(), {"--server-param", "QV_MARKETS=TQBR,PSFU,PSOP"});
    CDemoRun run(market);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(program.PumpUntil([&] { return Desk(program) && Desk(program)->IsReady(); }, 20s));
        program.GetFrame()->OnIdle();
        ASSERT_TRUE(OnModal(program, 33406, "Менеджер опционов", [&](HWND dialog) {
            ::SendMessage(GetDlgItem(dialog, IDC_EMITENT_LIST), LB_SETCURSEL, 0, 0);
            CheckDlgButton(dialog, IDC_EMITENT_MORE_QUOTES, BST_CHECKED);
            ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_EMITENT_MORE_QUOTES, BN_CLICKED), 0);
            const HWND available = GetDlgItem(dialog, IDC_EMITENT_AVAILABLE);
            const HTREEITEM board = FindTreeChild(available, TVI_ROOT, "Фьючерсы");
            ASSERT_NE(board, nullptr);
            SendMessage(available, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(board));
            ClickTreeItem(available, FindTreeChild(available, board, "ZWREM7"));
            ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_EMITENT_ADD, BN_CLICKED), 0);
            program_test::Grab(platform::ui::WidgetOf(dialog), "option-manager-extra-quotes");
            ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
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
        program.GetFrame()->CloseAllWindows();
        program.Pump(300ms);
    });
}

}  // namespace option_menus_run
