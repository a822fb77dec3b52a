// The strategy editor in the running program over the demo market: "Мастер стратегий" opens the
// strategies list, whose wizard makes a strategy and writes its file; a chart takes it from the list
// in its adding mode, and an edit from the chart's menu renames and rebuilds it there. A strategy's
// equity chart, asked for by the strategies table's message, shows the server's equity rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/gdi/QtBridge.h"
#include "platform/text/Text.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/TreeView.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/controls/ui/TreeItems.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/program/ChartTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/charts/IndicatorResource.h"
#include "terminal/res/strategies/StrategyEditorResource.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"
#include "terminal/strategies/Strategy.h"
#include "terminal/strategies/StrategyController.h"
#include "terminal/tables/Table.h"

namespace {

using namespace std::chrono_literals;

// A null window gives an empty string, so a poll made while no window is active matches no
// caption. Text longer than 255 characters is cut to fit the buffer.
std::string Caption(HWND window) {
    char text[256] = {};
    if (window) GetWindowText(window, text, sizeof text);
    return text;
}

// Runs `act` once the active window has the caption; it runs inside that window's loop.
void OnWindow(const std::string& caption, const std::function<void(HWND)>& act) {
    // The timer lives on the heap because this function returns before the window exists. Arm it
    // before the command that opens the window. Whatever `act` captures by reference must outlive
    // the wait, since `act` runs later from the event loop.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, caption, act] {
        const HWND window = GetActiveWindow();
        // A prefix is enough: "Шаг 1." matches a wizard title that goes on after the step number.
        // Any other active window leaves the timer running for another look 20 ms later.
        if (Caption(window).rfind(caption, 0) != 0) return;
        // Stopping comes before `act`, which may open windows with loops of their own; a timer
        // still ticking there would run `act` a second time. The deletion is deferred because this
        // code runs inside the timer's own signal.
        timer->stop();
        timer->deleteLater();
        act(window);
    });
    timer->start(20);
}

void Press(HWND sheet, int button) { program_test::ClickButton(sheet, button); }

// The page showing at the moment of the call. After ID_WIZNEXT a handle taken earlier belongs to
// the previous step, so ask again for the controls of the next one.
HWND Page(HWND sheet) { return program_test::SheetPage(sheet); }

void Click(HWND dialog, int id) { program_test::ClickButton(dialog, id); }

void GrabWindow(HWND window, const std::string& name) {
    program_test::Grab(platform::ui::WidgetOf(window), name);
}

// The wizard of a new strategy: its name, an SMA, the SMA a signal for entering long, an advisor.
void MakeStrategy(HWND sheet, const std::string& name) {
    HWND page = Page(sheet);
    program_test::Retype(GetDlgItem(page, IDC_SIS_NAME), name.c_str());
    const HWND catalogue = GetDlgItem(page, IDC_SIS_CATALOGUE);
    // The search below visits root items only, so the grouping is switched off first if it is on,
    // which leaves the indicators themselves at the root.
    if (IsDlgButtonChecked(page, IDC_SIS_GROUPS) == BST_CHECKED)
        program_test::ClickControl(GetDlgItem(page, IDC_SIS_GROUPS));
    for (HTREEITEM item = TreeRelative(catalogue, nullptr, TVGN_ROOT); item;
         item = TreeRelative(catalogue, item, TVGN_NEXT))
        if (TreeItemText(catalogue, item) == "SMA") {
            EXPECT_TRUE(program_test::ClickTreeItem(catalogue, item));
        }
    // Armed before the click on IDC_SIS_ADD, because the settings window comes up in answer to
    // that click. OK is pressed with the indicator's parameters left as offered.
    OnWindow("Параметры индикатора", [](HWND settings) {
        GrabWindow(settings, "strategy-indicator-settings");
        program_test::ClickButton(settings, IDOK);
    });
    Click(page, IDC_SIS_ADD);
    GrabWindow(sheet, "strategy-wizard-1");
    Press(sheet, ID_WIZNEXT);
    // The sheet has moved to its second step, so the grid is looked up on the page current now and
    // not on `page`.
    const HWND grid = GetDlgItem(Page(sheet), IDC_SE_SIGNALS_GRID);
    for (const int column : {1, 3}) {
        // LVM_GETSUBITEMRECT reads its request from the rectangle it fills: `top` carries the
        // column and `left` the part wanted, 0 being LVIR_BOUNDS. For column 3 of row 0 the input
        // is {0, 3, 0, 0}, and the cell's bounds come back in the same variable.
        RECT cell{0, column, 0, 0};
        SendMessage(grid, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
        // The click goes to the middle of the cell: bounds from 100 to 160 across give x = 130.
        ui_input::Click(grid, POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    }
    GrabWindow(sheet, "strategy-wizard-2");
    // Steps three and four are only pictured and passed, so the strategy keeps what the wizard
    // offers there.
    Press(sheet, ID_WIZNEXT);
    GrabWindow(sheet, "strategy-wizard-3");
    Press(sheet, ID_WIZNEXT);
    GrabWindow(sheet, "strategy-wizard-4");
    Press(sheet, ID_WIZFINISH);
}

// Names in the order the list box holds them. A list without items gives an empty vector, which
// the deletion test relies on.
std::vector<std::string> ListNames(HWND dialog) {
    std::vector<std::string> names;
    const auto count = static_cast<int>(SendDlgItemMessage(dialog, IDC_SL_LIST, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        SendDlgItemMessage(dialog, IDC_SL_LIST, LB_GETTEXT, static_cast<WPARAM>(i),
                           reinterpret_cast<LPARAM>(text));
        names.emplace_back(text);
    }
    return names;
}

bool FileOf(const std::string& name) {
    // The folder and the name are joined with nothing between them, so the folder must end in its
    // separator. The joined text is converted from the 1251 code page as a whole, as strategy
    // names here are Cyrillic.
    return std::filesystem::exists(platform::text::Cp1251ToUtf8(GetStrategiesFolder() + name + ".xml"));
}

TEST(StrategyEditorRun, TheWizardMakesAStrategyAChartTakesItAndAnEditReachesTheChart) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CStrategyController* strategies = program.GetBinding(0)->GetController().GetStrategyController();
        ASSERT_NE(strategies, nullptr);

        // "Инструменты" > "Мастер стратегий": the list to manage strategies, closed by "Закрыть".
        bool listed = false;
        OnWindow("Список стратегий", [&](HWND list) {
            // The same dialog serves two modes: managing hides OK and leaves only "Закрыть", while
            // the chart's adding mode further down expects OK to be visible.
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(list, IDOK)));
            EXPECT_EQ(Caption(GetDlgItem(list, IDCANCEL)), "Закрыть");
            // The wizard's watcher is set up inside the list's one, before the click that opens
            // the wizard. The names are read straight after that click, so the wizard must have
            // finished by the time it returns.
            OnWindow("Шаг 1.", [](HWND sheet) { MakeStrategy(sheet, "Средняя"); });
            Click(list, IDC_SL_CREATE);
            EXPECT_EQ(ListNames(list), std::vector<std::string>{"Средняя"});
            GrabWindow(list, "strategy-list");
            // Set before the closing click, so it tells that the checks ran, not that the dialog
            // has gone; the test waits for that separately.
            listed = true;
            Click(list, IDCANCEL);
        });
        program_test::ChooseCommandLater(program, 33518);
        ASSERT_TRUE(program.PumpUntil([&] { return listed; }, 30s));
        // The next watcher looks for the same caption. Were this list still active, that watcher
        // would take it for the adding mode and look for an OK button that is hidden here.
        ASSERT_TRUE(program.PumpUntil([&] { return Caption(GetActiveWindow()) != "Список стратегий"; }, 10s));
        ASSERT_NE(strategies->FindStrategy("Средняя"), nullptr);
        EXPECT_TRUE(FileOf("Средняя"));

        // A chart takes it from the list in its adding mode.
        CGraphWindow* chart = program_test::OpenRowChart(program);
        ASSERT_NE(chart, nullptr);
        // The chart's history requests are let finish before its menu is used.
        ASSERT_TRUE(program.PumpUntil([&] { return chart->GetPendingHistoryCount() == 0; }, 20s));
        OnWindow("Список стратегий", [&](HWND list) {
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(list, IDOK)));
            EXPECT_TRUE(program_test::ClickListBoxItem(GetDlgItem(list, IDC_SL_LIST), "Средняя"));
            Click(list, IDOK);
        });
        ASSERT_TRUE(ui_input::RightClickAndChoose(chart->m_hWnd, program_test::EmptyPoint(*chart),
                                                  {"Стратегии", "Добавить на график..."}));
        ASSERT_TRUE(program.PumpUntil([&] { return !chart->GetAttachedStrategies().empty(); }, 20s));
        EXPECT_EQ(chart->GetAttachedStrategies()[0].name, "Средняя");

        // "Редактировать текущую": renamed and given a second indicator, it runs on the chart again.
        bool edited = false;
        // Editing opens the same wizard at the same first step, so the caption prefix that served
        // creation serves here too.
        OnWindow("Шаг 1.", [&](HWND sheet) {
            const HWND page = Page(sheet);
            program_test::Retype(GetDlgItem(page, IDC_SIS_NAME), "Средняя 2");
            // Only the name was changed; the remaining steps are passed as they stand. `page` is
            // not used after this point, so it need not be fetched again.
            Press(sheet, ID_WIZNEXT);
            Press(sheet, ID_WIZNEXT);
            Press(sheet, ID_WIZNEXT);
            Press(sheet, ID_WIZFINISH);
            edited = true;
        });
        ASSERT_TRUE(ui_input::RightClickAndChoose(chart->m_hWnd, program_test::EmptyPoint(*chart),
                                                  {"Стратегии", "Редактировать текущую"}));
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                // All the conditions must hold at once: the wizard was finished, the controller
                // knows the new name and the chart carries it. The emptiness check guards the
                // access to element 0 while nothing is attached.
                return edited && strategies->FindStrategy("Средняя 2") &&
                       !chart->GetAttachedStrategies().empty() &&
                       chart->GetAttachedStrategies()[0].name == "Средняя 2";
            },
            20s));
        // An edit under a new name is a rename, not a copy: the old name must leave the
        // controller, and its file must leave the folder.
        EXPECT_EQ(strategies->FindStrategy("Средняя"), nullptr);
        ASSERT_FALSE(chart->GetAttachedStrategies().empty());
        EXPECT_EQ(chart->GetAttachedStrategies()[0].name, "Средняя 2");
        EXPECT_TRUE(strategies->FindStrategy("Средняя 2")->IsAttached(chart->m_hWnd));
        EXPECT_TRUE(FileOf("Средняя 2"));
        EXPECT_FALSE(FileOf("Средняя"));
        // The chart's first zone announces the running strategy in its title legend; the text may
        // stand in either the value or the label of an item.
        const auto& titles = chart->GetGraph()->GetZones()[0]->GetTitleLegend().GetTitleItems();
        EXPECT_TRUE(std::any_of(titles.begin(), titles.end(), [](const auto& item) {
            return item.value == "Работает стратегия Средняя 2" ||
                   item.label == "Работает стратегия Средняя 2";
        }));
        program_test::Grab(platform::ui::WidgetOf(GetParent(chart->m_hWnd)), "strategy-edited-on-chart");
    });
}

// A strategy found in two files is deleted from both: the namesake kept beside its own file is named in
// the log and goes with it, so the next start does not read the deleted strategy back.
TEST(StrategyEditorRun, ADeletedStrategyTakesItsNamesakeFileWithItAndStaysDeletedAfterARestart) {
    program_test::CDemoRun run;
    const std::string folder = platform::text::Cp1251ToUtf8(GetStrategiesFolder());
    // The files are written before the program first starts, so the folder may not be there yet;
    // an existing one is left as it is.
    std::filesystem::create_directories(folder);
    // Both files carry the same strategy name and differ only in the indicator's parameter, so the
    // clash comes from the content and not from the file names.
    const auto write = [&](const std::string& file, const char* period) {
        std::ofstream(folder + file, std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<strategy name=\"SMA cross\">"
               "<indicator funName=\"SMA\"><OptParam int=\""
            << period << "\"/></indicator></strategy>\n";
    };
    // This file is named after the strategy, the next one is not; the pair gives the strategy its
    // own file and a namesake.
    write("SMA cross.xml", "5");
    write("dup.xml", "30");
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CStrategyController* strategies = program.GetBinding(0)->GetController().GetStrategyController();
        ASSERT_NE(strategies, nullptr);
        ASSERT_NE(strategies->FindStrategy("SMA cross"), nullptr);
        bool deleted = false;
        OnWindow("Список стратегий", [&](HWND list) {
            EXPECT_TRUE(program_test::ClickListBoxItem(GetDlgItem(list, IDC_SL_LIST), "SMA cross"));
            Click(list, IDC_SL_DELETE);
            // True only if the list is empty after the deletion. A namesake still listed would
            // leave this false, and the wait below would run out after 30 seconds.
            deleted = ListNames(list).empty();
            Click(list, IDCANCEL);
        });
        program_test::ChooseCommandLater(program, 33518);
        ASSERT_TRUE(program.PumpUntil([&] { return deleted; }, 30s));
        // The question asked before deleting is looked for among the message boxes the run has
        // collected.
        EXPECT_TRUE(std::any_of(run.boxes.begin(), run.boxes.end(), [](const std::string& box) {
            return box.find("удалить стратегию 'SMA cross'") != std::string::npos;
        })) << ::testing::PrintToString(run.boxes);
        EXPECT_EQ(strategies->FindStrategy("SMA cross"), nullptr);
        EXPECT_TRUE(program_test::Told(program, "dup.xml"));
    });
    // Checked after the run has ended, so a file written back while the program closes would be
    // caught as well.
    EXPECT_FALSE(std::filesystem::exists(folder + "SMA cross.xml"));
    EXPECT_FALSE(std::filesystem::exists(folder + "dup.xml"));

    // A second start over the same folder: a file left behind would bring the strategy back here.
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CStrategyController* strategies = program.GetBinding(0)->GetController().GetStrategyController();
        ASSERT_NE(strategies, nullptr);
        EXPECT_EQ(strategies->FindStrategy("SMA cross"), nullptr);
    });
}

// WM_USER+90 with the key of a strategies row: a chart of that strategy's equity on the trading
// server, its points the equity rows of the strategy the server holds.
TEST(StrategyEditorRun, AStrategysEquityChartShowsItsRows) {
    std::vector<std::string> args = {"--catalog", program_test::Scenario("views-catalog.xml"), "--data",
                                     program_test::Scenario("views-market.txt")};
    program_test::CDemoRun run(program_test::DemoMarket(args));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 60s));
        // Charts may be open already, so the new one is recognised by the count growing and is
        // then taken from the end of the list.
        const size_t before = program_test::Charts(program).size();
        // Posted as the item of the strategies view's row menu posts it; the test opens no such view yet.
        ::PostMessage(program.GetMainWindow(), WM_USER + 90, 1, 0);
        ASSERT_TRUE(program.PumpUntil([&] { return program_test::Charts(program).size() > before; }, 10s));
        CGraphWindow* chart = program_test::Charts(program).back();
        EXPECT_TRUE(chart->IsStrategyChart());
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                std::vector<QvGraph::CGraphModel*> models;
                chart->GetGraph()->CollectModels(models);
                // The data is absent until the chart has built it, so a null result means keep
                // waiting. The first model that has it decides, with its four points.
                for (QvGraph::CGraphModel* model : models)
                    if (QvGraph::CCalcFunData* data = model->FindCalcFunData("tabEquity.I_PROFIT"))
                        return data->GetTimeCount() == 4;
                return false;
            },
            20s));
        std::vector<QvGraph::CGraphModel*> models;
        chart->GetGraph()->CollectModels(models);
        ASSERT_EQ(models.size(), 1u);
        const std::string model = models[0]->GetName();
        // Only the end of the model's name is compared, so whatever precedes the strategy's name
        // does not matter.
        EXPECT_EQ(model.substr(model.size() - std::string("Спред TQBR").size()), "Спред TQBR") << model;
        const QvGraph::CCalcFunData* equity = models[0]->FindCalcFunData("tabEquity.I_PROFIT");
        EXPECT_DOUBLE_EQ(equity->GetValues()[1], 1500.5);
        EXPECT_DOUBLE_EQ(equity->GetValues()[3], 2400);
        // A changed equity row of the strategy is a new point.
        QvDb2::CTable* rows = program.GetBinding(0)->GetController().GetDataSource()->GetTable("S_EQUITY");
        ASSERT_NE(rows, nullptr);
        // The row is laid out by the table's own columns and added directly to the client's table,
        // in place of an answer from the server.
        QvDb2::CRow row(*rows);
        row.TrySetField(*rows, "I_RID", CVarType(6));
        row.TrySetField(*rows, "I_STRATEGYID", CVarType(101));
        row.TrySetField(*rows, "I_CLIENT_NAME", CVarType("2"));
        row.TrySetField(*rows, "I_DATETIME", CVarType("2026.12.14 14:00:00"));
        row.TrySetField(*rows, "I_PROFIT", CVarType(3000.0));
        rows->AddRow(row);
        // The same `equity` object is polled, so the point has to be appended to the existing
        // data. Four points become five, and the new profit of 3000 is read at index 4, the last.
        ASSERT_TRUE(program.PumpUntil([&] { return equity->GetTimeCount() == 5; }, 10s));
        EXPECT_DOUBLE_EQ(equity->GetValues()[4], 3000);
        const HWND frame = GetParent(chart->m_hWnd);
        EXPECT_NE(Caption(frame).find("График доходности стратегии \"Спред TQBR\""), std::string::npos)
            << Caption(frame);
        program.Pump(500ms);
        program_test::Grab(platform::ui::WidgetOf(frame), "strategy-equity-chart");
    });
}

}  // namespace
