// The strategies folder through the running program: its files load when the first server starts
// its services and are written back at exit with their indicators' parameters; a file that cannot be
// read is named in the event log and left as it was. A strategy attached to a chart of the demo
// market trades there through the order gate until it is removed, and writes the strategy log.
#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/text/Text.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/ProgramFolders.h"
#include "platform/ui/controls/ListBox.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/res/strategies/StrategyEditorResource.h"
#include "terminal/program/ChartTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/strategies/StrategyController.h"
#include "terminal/strategies/StrategyStorage.h"
#include "terminal/tables/Table.h"

namespace {

using namespace std::chrono_literals;

// A strategy whose one signal holds on every candle: trading, it enters long with one lot as soon as a
// candle completes after it was attached.
void WriteAlwaysLong(const std::string& folder, CIndicatorLibrary* library, const char* name = "Robot",
                     bool trading = true) {
    CStrategy strategy;
    strategy.SetName(name);
    SIndicatorValuesEx price("AVGPRICE", {}, 0, 0.0, 1, SIndicatorValuesEx::kSignalBit, library);
    CStrategyBuilder builder(strategy);
    builder.SetIndicators({price});
    SStrategyCondition condition;
    condition.indicatorName = strategy.GetIndicators().begin()->first;
    condition.isSignal = true;
    condition.reaction = kEnterLong;
    condition.SetVolume(1);
    condition.SetOperator(CreateOperator(kOperatorLarger));
    condition.SetSubject(std::make_unique<CSubjectTypeValue>(0.0));
    builder.SetConditions({condition});
    SStrategySettings settings;
    settings.isStrategyTrading = trading;
    builder.SetSettings(settings);
    CStrategyStorage storage(folder, library, {});
    ASSERT_TRUE(storage.Store(strategy));
    ASSERT_TRUE(storage.SaveFiles());
}

// The rows of the table whose field holds the text.
std::vector<QvDb2::CRow> RowsWhere(CServerController& server, const char* table, const char* field,
                                   const std::string& text) {
    std::vector<QvDb2::CRow> rows, found;
    QvDb2::CTable* t =
        server.GetServerDataSource() ? server.GetServerDataSource()->FindTable(table) : nullptr;
    if (!t || t->GetColumnIndex(field, -1) < 0) return found;
    t->GetAllRows(rows);
    for (const QvDb2::CRow& row : rows)
        if (row.GetField(*t, field).GetString() == text) found.push_back(row);
    return found;
}

// "Добавить на график..." with the strategy chosen in "Список стратегий": true once the chart has it.
// The list hands out no robot whose client the server does not know: when it keeps the dialog open
// after OK, `refused` is set, `onRefused` runs and OK is pressed again.
bool AttachStrategy(program::CProgram& program, CGraphWindow& chart, const char* name,
                    const std::function<void()>& onRefused = {}, bool* refused = nullptr) {
    bool chose = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const HWND dialog = GetActiveWindow();
        char title[64] = {};
        if (dialog) GetWindowText(dialog, title, sizeof title);
        if (std::string(title) != "Список стратегий") return;
        timer.stop();
        const LRESULT at = SendDlgItemMessage(dialog, IDC_SL_LIST, LB_FINDSTRINGEXACT,
                                              static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
        SendDlgItemMessage(dialog, IDC_SL_LIST, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
        program_test::ClickButton(dialog, IDOK);
        if (IsWindow(dialog)) {
            if (refused) *refused = true;
            if (onRefused) onRefused();
            program_test::ClickButton(dialog, IDOK);
        }
        chose = true;
    });
    timer.start(20);
    EXPECT_TRUE(ui_input::RightClickAndChoose(chart.m_hWnd, program_test::EmptyPoint(chart),
                                              {"Стратегии", "Добавить на график..."}));
    return program.PumpUntil([&] { return chose && !chart.GetAttachedStrategies().empty(); }, 20s);
}

TEST(StrategiesRun, AStrategyOnAChartTradesTheDemoMarketUntilItIsRemoved) {
    CIndicatorLibrary library;
    program_test::CDemoRun run(program_test::BusyMarket());
    WriteAlwaysLong(GetStrategiesFolder(), &library);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CGraphWindow* chart = program_test::OpenRowChart(program);
        ASSERT_NE(chart, nullptr);
        CServerController& server = program.GetBinding(0)->GetController();
        CSettings& settings = *program.GetController()->GetSettings();
        settings.SetWarning("order", false);
        settings.m_strategyJournal = true;
        const std::string code = chart->GetGraphConfig()[0].instruments[0].seccode;
        ASSERT_TRUE(program.PumpUntil([&] { return chart->GetPendingHistoryCount() == 0; }, 20s));

        // "Добавить на график...": the strategies list, in its adding mode, does not hand out a robot
        // whose client the server does not know; given the current client, it does. The program's boxes
        // let the loaded strategy trade.
        CStrategyController* strategies = server.GetStrategyController();
        ASSERT_NE(strategies, nullptr);
        CStrategy* robot = strategies->FindStrategy("Robot");
        ASSERT_NE(robot, nullptr);
        const std::string login = server.GetValuation().GetModel().GetCurrentClient().login;
        ASSERT_FALSE(login.empty());
        bool refused = false;
        ASSERT_TRUE(AttachStrategy(
            program, *chart, "Robot", [&] { robot->GetSettings().clientName = login; }, &refused));
        EXPECT_TRUE(refused);
        EXPECT_TRUE(robot->IsAttached(chart->m_hWnd));
        EXPECT_TRUE(robot->IsTrading());
        const auto asked = [&](const std::string& part) {
            return std::any_of(run.boxes.begin(), run.boxes.end(),
                               [&](const std::string& box) { return box.find(part) != std::string::npos; });
        };
        EXPECT_TRUE(asked("Разрешить ей торговать?")) << ::testing::PrintToString(run.boxes);
        EXPECT_TRUE(asked("выберите клиента, отредактировав стратегию"))
            << ::testing::PrintToString(run.boxes);

        // The next complete candle sends the order, which fills.
        ASSERT_TRUE(program.PumpUntil(
            [&] { return !RowsWhere(server, "ORDERS_TQ", "I_ORDERREF", "Robot").empty(); }, 150s));
        const std::vector<QvDb2::CRow> orders = RowsWhere(server, "ORDERS_TQ", "I_ORDERREF", "Robot");
        ASSERT_EQ(orders.size(), 1u);
        QvDb2::CTable* orderTable = server.GetServerDataSource()->FindTable("ORDERS_TQ");
        EXPECT_EQ(orders[0].GetField(*orderTable, "I_SECCODE").GetString(), code);
        ASSERT_TRUE(program.PumpUntil(
            [&] { return !RowsWhere(server, "DEALS_TQ", "I_SECCODE", code).empty(); }, 30s));

        program.Pump(1s);
        program_test::Grab(platform::ui::WidgetOf(GetParent(chart->m_hWnd)), "strategy-on-chart");
        // The information lines of the price pane name the strategy and its client.
        const auto& titles = chart->GetGraph()->GetZones()[0]->GetTitleLegend().GetTitleItems();
        EXPECT_TRUE(std::any_of(titles.begin(), titles.end(), [](const auto& item) {
            return item.value == "Работает стратегия Robot" || item.label == "Работает стратегия Robot";
        }));

        // "Приостановить работу" of the chart's menu pauses it on this chart, and again resumes it.
        const auto choose = [&](const char* item) {
            EXPECT_TRUE(ui_input::RightClickAndChoose(chart->m_hWnd, program_test::EmptyPoint(*chart),
                                                      {"Стратегии", item}))
                << item;
        };
        // The sub-menu shows the strategy's state: shown, running, nothing more to add; paused, it is
        // checked so, and the pane's line says so.
        const auto strategyItem = [&](const char* item) {
            const program_test::ShownMenu menu =
                program_test::ChartMenuAt(*chart, program_test::EmptyPoint(*chart));
            return program_test::FindShown(menu, {"Стратегии", item});
        };
        const auto paneSays = [&](const std::string& text) {
            const auto& items = chart->GetGraph()->GetZones()[0]->GetTitleLegend().GetTitleItems();
            return std::any_of(items.begin(), items.end(),
                               [&](const auto& item) { return item.value == text || item.label == text; });
        };
        EXPECT_EQ(strategyItem("Добавить на график..."), nullptr);
        ASSERT_NE(strategyItem("Показывать"), nullptr);
        EXPECT_TRUE(strategyItem("Показывать")->checked);
        ASSERT_NE(strategyItem("Приостановить работу"), nullptr);
        EXPECT_FALSE(strategyItem("Приостановить работу")->checked);
        choose("Приостановить работу");
        EXPECT_TRUE(robot->IsPaused(chart->m_hWnd));
        EXPECT_TRUE(chart->GetAttachedStrategies().at(0).paused);
        ASSERT_NE(strategyItem("Приостановить работу"), nullptr);
        EXPECT_TRUE(strategyItem("Приостановить работу")->checked);
        EXPECT_TRUE(paneSays("Приостановлена стратегия Robot"));
        EXPECT_FALSE(paneSays("Работает стратегия Robot"));
        choose("Приостановить работу");
        EXPECT_FALSE(robot->IsPaused(chart->m_hWnd));
        EXPECT_TRUE(paneSays("Работает стратегия Robot"));

        // Removed, it leaves the chart and sends nothing more.
        choose("Удалить с графика");
        EXPECT_TRUE(chart->GetAttachedStrategies().empty());
        EXPECT_FALSE(robot->IsAttached(chart->m_hWnd));
        EXPECT_TRUE(chart->GetGraph()->GetZones()[0]->GetTitleLegend().GetTitleItems().empty());
        program.Pump(3s);
        EXPECT_EQ(RowsWhere(server, "ORDERS_TQ", "I_ORDERREF", "Robot").size(), 1u);

        const std::string log =
            testing_support::ReadAll(platform::text::Cp1251ToUtf8(GetLogFolder()) + "StrategyLog");
        EXPECT_NE(log.find("[Отправляем заявку]\t \t\n"), std::string::npos);
        EXPECT_NE(log.find("[Пришел апдейт от  "), std::string::npos);
        // The file is the code page's text as other programs read it (whole: the updates that follow
        // the order may be many).
        const auto read = testing_support::Shell(
            "iconv -f cp1251 -t utf-8 '" + platform::text::Cp1251ToUtf8(GetLogFolder()) + "StrategyLog'");
        EXPECT_EQ(read.status, 0);
        EXPECT_NE(platform::text::Utf8ToCp1251(read.output).find("[Отправляем заявку]"), std::string::npos);
    });
}

TEST(StrategiesRun, StrategyFilesLoadAtStartAndAreWrittenBackAtExit) {
    program_test::CDemoRun run;
    const std::string folder = platform::text::Cp1251ToUtf8(GetStrategiesFolder());
    std::filesystem::create_directories(folder);
    // An old file: the indicator by its picker name, with its own period.
    std::ofstream(folder + "Trend.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<strategy name=\"Trend\">"
           "<indicator funName=\"Relative Strength Index RSI\"><OptParam int=\"21\"/>"
           "<condition action=\"1\" subjectType=\"5\" subjectValue=\"70.00000\" isSignal=\"1\"/></indicator>"
           "<settings isStrategyTrading=\"1\" clientName=\"C1\"/></strategy>\n";
    const std::string broken = "<?xml version=\"1.0\"?>\n<strategy name=\"Broken\"><indicator";
    std::ofstream(folder + "Broken.xml", std::ios::binary) << broken;
    run.Run([&](program::CProgram& program) {
        program.Pump(300ms);
        const std::vector<std::string> said = program_test::Events(program);
        EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const std::string& text) {
            return text.find("Broken.xml") != std::string::npos;
        })) << ::testing::PrintToString(said);
    });
    const std::string saved = testing_support::ReadAll(folder + "Trend.xml");
    EXPECT_NE(saved.find("funName=\"RSI\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("<OptParam int=\"21\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("subjectValue=\"70\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("isStrategyTrading=\"1\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("clientName=\"C1\""), std::string::npos) << saved;
    EXPECT_EQ(testing_support::ReadAll(folder + "Broken.xml"), broken);
}

// "Добавить график..." into the pane a strategy works on is refused with a warning, and nothing is
// added; a pane of its own still takes the instrument.
TEST(StrategiesRun, AddingASeriesToThePaneAStrategyWorksOnIsRefused) {
    CIndicatorLibrary library;
    program_test::CDemoRun run;
    WriteAlwaysLong(GetStrategiesFolder(), &library, "Советник", false);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CGraphWindow* chart = program_test::OpenRowChart(program);
        ASSERT_NE(chart, nullptr);
        ASSERT_TRUE(AttachStrategy(program, *chart, "Советник"));
        ASSERT_TRUE(chart->IsStrategyZone(0));
        EXPECT_FALSE(chart->IsStrategyZone(1)) << "the volume pane";
        const size_t zones = chart->GetGraphConfig().size();
        const size_t instruments = chart->GetGraphConfig()[0].instruments.size();

        // Into the strategy's pane ("[0] Область" chosen with the split cleared), then split.
        for (const bool ownPane : {false, true}) {
            run.boxes.clear();
            program_test::COnWindow onAdd("Добавление графиков", [&](HWND dialog) {
                if (!ownPane) {
                    program_test::CheckMark(dialog, 1435, false);
                    program_test::ChooseInCombo(GetDlgItem(dialog, 1043), 0);
                }
                program_test::ClickButton(dialog, IDOK);
            });
            ASSERT_TRUE(ui_input::RightClickAndChoose(chart->m_hWnd, program_test::EmptyPoint(*chart),
                                                      {"График", "Добавить график..."}));
            ASSERT_TRUE(onAdd.Seen());
            const bool warned = std::any_of(run.boxes.begin(), run.boxes.end(), [](const std::string& box) {
                return box ==
                       "Добавлениие графика или индикатора: Добавление элемента невозможно.\n"
                       "В этой области работает стратегия!";
            });
            EXPECT_EQ(warned, !ownPane) << ::testing::PrintToString(run.boxes);
            EXPECT_EQ(chart->GetGraphConfig()[0].instruments.size(), instruments);
            EXPECT_EQ(chart->GetGraph()->GetZones().size(), chart->GetGraphConfig().size());
            EXPECT_EQ(chart->GetGraphConfig().size(), ownPane ? zones + 2 : zones)
                << "split, the price and its volume each take a pane";
        }
        EXPECT_TRUE(chart->IsStrategyZone(0));
    });
}

}  // namespace
