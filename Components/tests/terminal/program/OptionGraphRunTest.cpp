// The 2-D option graph in the running program, against the demo market with the option board laid
// over it: a modelled position of the issuer's futures and an option of its desk opens the window
// through the frame's opener with its tabs and curves, the tabs change the chart, and the window comes
// back with the desktop, its "optgraph" element naming the position; its menu, the line dialog of a
// curve, the template saver and the template manager work through the program's own dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/Tab.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/foundation/ConfigNode.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/optionchart/Graph.h"
#include "terminal/options/BlackScholes.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/options/ui/OptionGraph3DWindow.h"
#include "terminal/options/ui/OptionGraphWindow.h"
#include "terminal/program/ProgramGraph3D.h"
#include "terminal/app/AdminController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/program/ChartTestSupport.h"
#include "terminal/program/OptionTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/options/Resource.h"
#include "terminal/tables/DataSource.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/tables/Table.h"
#include "common/Shell.h"
#include "common/TempDir.h"

using program_test::CDemoRun;
using program_test::OptionsMarket;
using program_test::Scenario;
using namespace std::chrono_literals;

namespace {

// "Создать" of the template manager.
constexpr int kTemplateManagerNew = 1459;

COptionGraphWindow* FindOptionGraph(mainframe::CMainFrame& frame) {
    for (IChildWindowConfiguration* child : frame.GetChildWindows())
        if (const auto* childFrame = dynamic_cast<mainframe::CChildFrame*>(child))
            if (auto* graph = dynamic_cast<COptionGraphWindow*>(childFrame->GetView())) return graph;
    return nullptr;
}

// The window of "Мод-1" as the modulator opens it, on a desk of the issuer's options.
COptionGraphWindow* OpenModelledGraph(program::CProgram& program) {
    if (!program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s)) return nullptr;
    CCalculationOption* desk = program.GetBinding(0)->GetController().GetCalculationOption();
    if (!program.PumpUntil([&] { return desk && desk->IsReady(); }, 20s)) return nullptr;
    mainframe::CMainFrame& frame = *program.GetFrame();
    if (!option_test::OpenFirstIssuersDesk(program)) return nullptr;
    QvDb2::CDataSource& source = *program.GetBinding(0)->GetController().GetDataSource();
    if (!program.PumpUntil([&] { return option_test::ModelPosition(source); }, 10s)) return nullptr;
    auto node = Win32::CConfigNode::Create("graph_template_data");
    node->SetAttributeInt("showpos", 1);
    node->SetAttributeInt("ogxatype", 0);
    node->AddChild("pos")->SetAttribute("pname", "Мод-1");
    if (!frame.OpenOptionGraphWindow(node.get())) return nullptr;
    return FindOptionGraph(frame);
}

// The texts of a menu's popup that has an item of that text, with "|v" after the checked ones.
// The sub-menu `title` of the menu a right click at that point of the graph opens: its items' texts,
// a checked one's with "|v" after it.
std::vector<std::string> PopupAt(COptionGraphWindow& graph, POINT at, const std::string& title) {
    ui_input::CMenuChoice choice({title});
    ui_input::RightClick(graph.m_hWnd, at);
    return choice.Marked().size() > 1 ? choice.Marked()[1] : std::vector<std::string>{};
}

// A place of the graph away from its curves.
constexpr POINT kCorner{3, 3};

}  // namespace

TEST(OptionGraphRun, TheModulatorsItemOpensTheSheetWithThePositionCheckedAndThenTheGraph) {
    CDemoRun run(OptionsMarket());
    run.Run([&](program::CProgram& program) {
        // "Построение графиков" of the menu a right click on the position's row opens, reached with the
        // arrows and taken with Enter.
        bool checked = false;
        const auto onSheet = [&](HWND sheet) {
            const HWND page = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            const HWND list = GetDlgItem(page, IDC_OPTGRAPH_SET_POSITIONS);
            const auto state = static_cast<UINT>(SendMessage(list, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK));
            checked = (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
            program_test::ClickButton(page, IDC_OPTGRAPH_SET_SHOWPOS);
            program_test::ClickButton(sheet, IDOK);
        };
        COptionGraphWindow* graph =
            option_test::GraphOfHeldCall(program, "Мод-1", onSheet, ui_input::EMenuHand::kKeys);
        ASSERT_NE(graph, nullptr);
        EXPECT_TRUE(checked) << "the clicked position";
        ASSERT_EQ(graph->GetPlot()->GetCurveGroups().size(), 1u);
        EXPECT_EQ(graph->GetPlot()->GetCurveGroups()[0].positionName, "Мод-1");
        EXPECT_TRUE(graph->GetPlot()->GetPositions().showPositionsPanel);
    });
}

TEST(OptionGraphRun, TheMenuListsDesktopsAndTheLineDialogSaverAndManagerWork) {
    CDemoRun run(OptionsMarket());
    run.Run([&](program::CProgram& program) {
        COptionGraphWindow* graph = OpenModelledGraph(program);
        ASSERT_NE(graph, nullptr);
        program.Pump(200ms);
        QvOptionGraph::CGraph& chart = *graph->GetCurrentGraph();
        const std::vector<std::string> desks = PopupAt(*graph, kCorner, "Перенести на рабочий стол");
        ASSERT_FALSE(desks.empty());
        EXPECT_EQ(std::count_if(desks.begin(), desks.end(),
                                [](const std::string& item) {
                                    return item.size() > 2 && item.substr(item.size() - 2) == "|v";
                                }),
                  1)
            << "the current desktop";

        // A curve's "Настройки..." opens the line dialog; its colour and width go to the group.
        QvOptionGraph::CGraphDraw* curve = nullptr;
        for (const auto& [side, draw] : chart.GetZones()[0]->GetCurveDraws())
            if (draw->GetShowInLegend()) curve = draw;
        ASSERT_NE(curve, nullptr);
        std::vector<POINT> points;
        curve->BuildScreenPoints(points);
        ASSERT_FALSE(points.empty());
        const POINT onCurve = points[points.size() / 2];
        ASSERT_EQ(PopupAt(*graph, onCurve, "Применить шаблон").back(), "Управление шаблонами...");
        program_test::COnWindow onLine("Настройки", [&](HWND dialog) {
            program_test::CColourDialogAnswer colour(RGB(200, 0, 0));
            program_test::ClickControl(GetDlgItem(dialog, 1543));
            program_test::Retype(GetDlgItem(dialog, 1544), "3");
            program_test::ClickButton(dialog, IDOK);
        });
        std::string why;
        ASSERT_TRUE(ui_input::RightClickAndChoose(graph->m_hWnd, onCurve, {"Настройки..."}, &why)) << why;
        ASSERT_TRUE(program.PumpUntil([&] { return onLine.Seen(); }, 5s));
        const SOptionCurveGroup& group = graph->GetPlot()->GetCurveGroups().at(0);
        EXPECT_EQ(group.firstColour, RGB(200, 0, 0));
        EXPECT_EQ(group.firstWidth, 3);

        // "Сохранить как шаблон..." stores the look under the name typed, and the menu checks it.
        program_test::COnWindow onSaver("Сохранение шаблона", [&](HWND dialog) {
            program_test::Retype(GetDlgItem(dialog, 1457), "Опционный");
            program_test::ClickButton(dialog, IDOK);
        });
        ASSERT_TRUE(ui_input::RightClickAndChoose(graph->m_hWnd, kCorner,
                                                  {"Применить шаблон", "Сохранить как шаблон..."}, &why))
            << why;
        ASSERT_TRUE(program.PumpUntil([&] { return onSaver.Seen(); }, 5s));
        EXPECT_EQ(graph->GetPlot()->GetTemplate().GetName(), "Опционный");
        const std::vector<std::string> templates = PopupAt(*graph, kCorner, "Применить шаблон");
        EXPECT_NE(std::find(templates.begin(), templates.end(), "Опционный|v"), templates.end());
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "option-graph-styled");

        // "Исходный" is the built-in look, which no file holds: it is taken without a word of failure.
        ASSERT_TRUE(ui_input::RightClickAndChoose(graph->m_hWnd, kCorner, {"Применить шаблон", "Исходный"}, &why))
            << why;
        program.Pump(300ms);
        EXPECT_FALSE(program_test::Told(program, "Ошибка установления шаблона таблицы"));
        EXPECT_NE(graph->GetPlot()->GetTemplate().GetName(), "Опционный");

        // "Управление шаблонами..." makes a new option graph template in the graph's own sheet.
        std::string proposed;
        ui_input::CWhenShown onSheetOfNew("Новый шаблон", [&](HWND sheet) {
            char text[128] = {};
            const HWND page = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            GetDlgItemText(page, IDC_OPTGRAPH_SET_NAME, text, sizeof text);
            proposed = text;
            program_test::CColourDialogAnswer colour(RGB(0, 0, 90));
            program_test::ClickControl(GetDlgItem(page, IDC_OPTGRAPH_SET_BACKGROUND));
            EXPECT_TRUE(colour.answered) << "the background's button opens the colour dialog";
            program_test::ClickButton(sheet, IDOK);
        });
        ui_input::CWhenShown onManager("Управление шаблонами", [&](HWND manager) {
            program_test::ClickButton(manager, kTemplateManagerNew);
            program_test::ClickButton(manager, IDOK);
        });
        ASSERT_TRUE(ui_input::RightClickAndChoose(graph->m_hWnd, kCorner,
                                                  {"Применить шаблон", "Управление шаблонами..."}, &why))
            << why;
        EXPECT_TRUE(onManager.Seen());
        EXPECT_TRUE(onSheetOfNew.Seen()) << "the manager's new template opens the graph's sheet";
        EXPECT_EQ(proposed, "Новый шаблон");
        COptionGraphTemplateData stored;
        ASSERT_TRUE(stored.LoadTemplate(kTemplateOptionGraph, proposed));
        EXPECT_EQ(stored.GetLook().backgroundTop, RGB(0, 0, 90));
    });
}

TEST(OptionGraphRun, AModelledPositionOpensTheGraphWithItsTabsAndItComesBackWithTheDesktop) {
    CDemoRun run(OptionsMarket());
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CCalculationOption* desk = program.GetBinding(0)->GetController().GetCalculationOption();
        ASSERT_TRUE(program.PumpUntil([&] { return desk && desk->IsReady(); }, 20s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(option_test::OpenFirstIssuersDesk(program));
        QvDb2::CDataSource& source = *program.GetBinding(0)->GetController().GetDataSource();
        ASSERT_TRUE(program.PumpUntil([&] { return option_test::ModelPosition(source); }, 10s));

        // As the modulator's "Построение графиков" hands it over: the chosen position, panel shown.
        auto node = Win32::CConfigNode::Create("graph_template_data");
        node->SetAttributeInt("showpos", 1);
        node->SetAttributeInt("ogxatype", 0);
        node->AddChild("pos")->SetAttribute("pname", "Мод-1");
        const HWND window = frame.OpenOptionGraphWindow(node.get());
        ASSERT_NE(window, nullptr);
        COptionGraphWindow* graph = FindOptionGraph(frame);
        ASSERT_NE(graph, nullptr);
        ASSERT_EQ(graph->GetPlot()->GetCurveGroups().size(), 1u);
        EXPECT_EQ(graph->GetTitle(), "График МануВо");
        EXPECT_EQ(SendMessage(graph->GetTabPanel().GetTab(), TCM_GETITEMCOUNT, 0, 0), 6)
            << "no margin library in this composition";
        ASSERT_NE(graph->GetPlot()->GetChart(kChartPL), nullptr);
        EXPECT_FALSE(graph->GetPlot()->GetValues(kChartPL).empty());
        program.Pump(200ms);
        RECT view{}, frameClient{};
        GetClientRect(graph->m_hWnd, &view);
        GetClientRect(window, &frameClient);
        EXPECT_EQ(view.right, frameClient.right) << "the view fills its frame";
        int helpId = 0;
        for (IChildWindowConfiguration* child : frame.GetChildWindows())
            if (const auto* childFrame = dynamic_cast<mainframe::CChildFrame*>(child);
                childFrame && child->GetWindowHandle() == window)
                helpId = childFrame->GetHelpId();
        EXPECT_EQ(helpId, COptionGraphWindow::kHelpId) << "the help key's topic";
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "option-graph-pl");
        option_test::ClickGraphTab(*graph, kChartDelta);
        EXPECT_EQ(graph->GetCurrentGraph(), graph->GetPlot()->GetChart(kChartDelta));
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "option-graph-delta");

        // The desktop file names the position; restored, the window comes back with it.
        testing_support::TempDir dir;
        const std::string file = dir.file("desktop.xml");
        ASSERT_TRUE(frame.SaveDesktopToFile(file));
        const auto xpath = [&](const char* path) { return program_test::XPathOf(file, path); };
        EXPECT_EQ(xpath("string(//optgraph/@showpos)"), "1");
        EXPECT_EQ(xpath("string(//optgraph/@ogxatype)"), "0");
        EXPECT_EQ(xpath("count(//optgraph/pos)"), "1");
        EXPECT_EQ(xpath("count(//optgraph/@TemplateName)"), "0");
        SDesktopConfig desktop;
        ASSERT_TRUE(frame.CaptureDesktop(desktop));
        ASSERT_TRUE(program_test::ChooseCommand(program, 57649));
        ASSERT_TRUE(program.PumpUntil([&] { return FindOptionGraph(frame) == nullptr; }, 5s));
        frame.RestoreDesktop(desktop);
        COptionGraphWindow* back = nullptr;
        ASSERT_TRUE(program.PumpUntil([&] { return (back = FindOptionGraph(frame)) != nullptr; }, 5s));
        ASSERT_EQ(back->GetPlot()->GetCurveGroups().size(), 1u);
        EXPECT_EQ(back->GetPlot()->GetCurveGroups()[0].positionName, "Мод-1");
        EXPECT_TRUE(IsWindowVisible(back->GetPositionsPanel().m_hWnd));
    });
}

// The trader's option layout survives a restart: the exit file holds the desk, the 2-D graph and the
// 3-D graph of "Мод-1", and the next start brings each back with its content once the option
// calculator is ready, instead of losing them to a restore that ran before the load.
TEST(OptionGraphRun, TheDeskAndBothGraphsOfAPositionComeBackWithTheirContentAtTheNextStart) {
    CDemoRun run(OptionsMarket());
    const auto general = [](program::CProgram& program) -> SGeneralSettings& {
        return program.GetController()->GetSettings()->m_general;
    };
    const auto graph3D = [](mainframe::CMainFrame& frame) -> COptionGraph3DWindow* {
        for (IChildWindowConfiguration* child : frame.GetChildWindows())
            if (const auto* childFrame = dynamic_cast<mainframe::CChildFrame*>(child))
                if (auto* graph = dynamic_cast<COptionGraph3DWindow*>(childFrame->GetView())) return graph;
        return nullptr;
    };
    run.Run([&](program::CProgram& program) {
        general(program).ConfigAutoOpen = 1;
        general(program).ConfigAutoSave = 1;
        COptionGraphWindow* graph = OpenModelledGraph(program);
        ASSERT_NE(graph, nullptr);
        ASSERT_EQ(graph->GetPlot()->GetCurveGroups().size(), 1u);
        ASSERT_NE(program::OpenOptionGraph3DWindow(program, "Мод-1"), nullptr);
        ASSERT_NE(graph3D(*program.GetFrame()), nullptr);
    });

    run.Run([&](program::CProgram& program) {
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(program.PumpUntil(
            [&] { return option_test::FindDesk(frame) && FindOptionGraph(frame) && graph3D(frame); }, 20s))
            << "desk " << (option_test::FindDesk(frame) != nullptr) << ", 2-D "
            << (FindOptionGraph(frame) != nullptr) << ", 3-D " << (graph3D(frame) != nullptr) << "\n"
            << testing::PrintToString(program_test::Events(program));
        EXPECT_TRUE(frame.GetWaitingWindows().empty());

        // The desk lists its issuer's options again.
        CTableView_OptionCalculator* calls = option_test::Pane(*option_test::FindDesk(frame), kOptionViewCalls);
        ASSERT_NE(calls, nullptr);
        EXPECT_TRUE(program.PumpUntil([&] { return calls->GetRepresentation()->GetCachedRowCount() > 0; }, 20s));

        // The 2-D graph draws the position's curves under its issuer's title.
        COptionGraphWindow& back = *FindOptionGraph(frame);
        ASSERT_EQ(back.GetPlot()->GetCurveGroups().size(), 1u);
        EXPECT_EQ(back.GetPlot()->GetCurveGroups()[0].positionName, "Мод-1");
        EXPECT_EQ(back.GetTitle(), "График МануВо");
        EXPECT_FALSE(back.GetPlot()->GetValues(kChartPL).empty());

        // The 3-D graph has its five surfaces of the position again.
        COptionGraph3DWindow& surfaces = *graph3D(frame);
        EXPECT_EQ(surfaces.GetTitle(), "3D График МануВо");
        EXPECT_EQ(SendMessage(surfaces.GetTabControl(), TCM_GETITEMCOUNT, 0, 0), 5);

        for (const std::string& event : program_test::Events(program))
            EXPECT_EQ(event.find("pCOManager"), std::string::npos) << event;
    });
}
