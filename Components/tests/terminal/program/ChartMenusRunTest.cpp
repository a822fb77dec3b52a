// The chart's context menus in the running program: a right click on a pane, a series or an empty
// chart opens the menu of what lies there, with its period, template, workspace, series and indicator
// sub-menus; its commands restyle a series, hide one, toggle a pane's title, legend and normalising,
// delete a pane and apply templates; the tool bar's style and period pop-ups; what another window of
// the chart brings says so on screen.

#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls/Button.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphDraw.h"
#include "terminal/charts/Zone.h"
#include "terminal/controls/ui/ColoredButton.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/program/ChartTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/templates/TemplateStore.h"

namespace chart_menus_run {

using namespace program_test;

constexpr TimeValue kStart = 1700000000;

struct SSeries {
    const char* key;
    const char* name;
    int style;
};

struct SInstrument {
    const char* code;
    std::vector<SSeries> series;
};

// One pane of the instruments of TQBR, their series drawn and described alike, minutes of `bars`.
void FillPane(CGraphWindow& window, const std::vector<SInstrument>& instruments, int intervalType = 2) {
    QvGraph::CGraph& chart = *window.GetGraph();
    chart.AddZone(std::make_unique<QvGraph::CZone>(&chart), true);
    GraphConfig& config = window.GetGraphConfig();
    config.emplace_back();
    config.back().name = "[" + std::to_string(config.size() - 1) + "] Область";
    chart.GetZones().back()->SetTitle(config.back().name);
    for (const SInstrument& instrument : instruments) {
        const std::string model = std::string("TQBR") + instrument.code;
        chart.AddGraphModel(model, instrument.code);
        QvGraph::CGraphModel* graphModel = chart.FindGraphModel(model);
        SGraphConfigInstrument entry;
        entry.market = "TQBR";
        entry.seccode = instrument.code;
        entry.name = instrument.code;
        entry.intervalType = intervalType;
        for (const SSeries& series : instrument.series) {
            graphModel->AddCalcFunData(
                std::make_unique<QvGraph::CCalcFunData>(&chart, graphModel, series.key, series.name, true));
            QvGraph::SGraphDrawParams look;
            look.axis = 2;
            look.interval = 60;
            look.style = series.style;
            look.title = instrument.code;
            chart.AddGraphDraw(model, static_cast<int>(config.size() - 1), series.key, look);
            for (int i = 0; i < 120; ++i)
                chart.AddModelValue(model, kStart + 60 * i, {{series.key, 250.0 + (i % 17)}});
            SGraphConfigParam param;
            param.key = series.key;
            param.name = series.name;
            param.style = series.style;
            param.check = true;
            entry.params.push_back(param);
        }
        config.back().instruments.push_back(entry);
    }
    SendMessage(window.m_hWnd, WM_COMMAND, 33100, 0);
    Paint(window.m_hWnd);
}

const SInstrument kSber{"SBER", {{"tabTradesMin.I_LAST", "Цена", 2}}};

// A point on the first pane's series; (-1, -1) when none was found.
POINT SeriesPoint(CGraphWindow& window) {
    const RECT plot = window.GetGraph()->GetZones().front()->GetPlotRect();
    for (int x = (plot.left + plot.right) / 2; x < plot.right; x += 7)
        for (int y = plot.top; y < plot.bottom; ++y) {
            const POINT p{x, y};
            window.GetGraph()->SetMousePoint(p);
            if (window.GetGraph()->GetSeriesDrawUnderCursor()) return p;
        }
    return POINT{-1, -1};
}

HMENU MenuAt(CGraphWindow& window, POINT point) {
    window.GetGraph()->SetMousePoint(point);
    return window.BuildContextMenu(point);
}

std::string ItemText(HMENU menu, int position) {
    char text[128] = {};
    GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

std::vector<std::string> Texts(HMENU menu) {
    std::vector<std::string> texts;
    for (int k = 0; menu && k < GetMenuItemCount(menu); ++k) texts.push_back(ItemText(menu, k));
    return texts;
}

HMENU SubMenu(HMENU menu, const std::string& text) {
    for (int k = 0; menu && k < GetMenuItemCount(menu); ++k)
        if (ItemText(menu, k) == text) return GetSubMenu(menu, k);
    return nullptr;
}

bool Has(HMENU menu, UINT command) { return GetMenuState(menu, command, MF_BYCOMMAND) != 0xFFFFFFFF; }
bool Checked(HMENU menu, UINT command) {
    return (GetMenuState(menu, command, MF_BYCOMMAND) & MF_CHECKED) != 0;
}
bool Greyed(HMENU menu, UINT command) { return (GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) != 0; }

TEST(ChartMenusRun, APaneMenuHoldsTheOrdersThePeriodsTheTemplatesAndTheWorkspaces) {
    WithChart([](program::CProgram&, CGraphWindow& chart) {
        FillPane(chart, {kSber});
        const HMENU menu = MenuAt(chart, EmptyPoint(chart));
        ASSERT_NE(menu, nullptr);
        const std::vector<std::string> texts = Texts(menu);
        ASSERT_GE(texts.size(), 4u);
        EXPECT_EQ(texts.front(), "Купить...");
        EXPECT_EQ(texts[texts.size() - 3], "Применить шаблон");
        EXPECT_EQ(texts[texts.size() - 2], "") << "a separator before the workspaces";
        EXPECT_EQ(texts.back(), "Перенести на рабочий стол");
        EXPECT_FALSE(Greyed(menu, 33529)) << "one instrument: orders go";
        EXPECT_EQ(chart.GetContextMenuZone(), 0);
        EXPECT_TRUE(Checked(menu, 33223)) << "a one-minute chart";
        EXPECT_FALSE(Checked(menu, 33224));
        EXPECT_FALSE(Checked(menu, 33475));
        const HMENU templates = SubMenu(menu, "Применить шаблон");
        ASSERT_NE(templates, nullptr);
        EXPECT_TRUE(Has(templates, 43201));
        EXPECT_TRUE(Has(templates, 43202));
        EXPECT_NE(SubMenu(menu, "Стратегии"), nullptr);
        EXPECT_FALSE(Has(menu, 33545)) << "no strategy runs: nothing to edit";
        EXPECT_FALSE(Greyed(menu, 33544)) << "the editor makes a new strategy";
        // The pane's series, to hide one of, in place of "Удалить график".
        const HMENU graph = SubMenu(menu, "График");
        ASSERT_NE(graph, nullptr);
        EXPECT_FALSE(Has(graph, 33218));
        const HMENU hide = SubMenu(graph, "Удалить график");
        ASSERT_NE(hide, nullptr);
        EXPECT_EQ(Texts(hide), (std::vector<std::string>{"SBER : Цена"}));
        EXPECT_EQ(GetMenuItemID(hide, 0), 42000u);
    });
}

TEST(ChartMenusRun, TwoInstrumentsGreyTheOrdersAndNumberEverySeriesOfThePane) {
    WithChart([](program::CProgram&, CGraphWindow& chart) {
        const std::vector<SSeries> three = {{"tabTradesMin.I_LAST", "Цена", 4},
                                            {"tabTradesMin.I_VOLLOT", "Объем", 5},
                                            {"tabTradesMin.I_VALUE", "Оборот", 2}};
        FillPane(chart, {{"SBER", three}, {"GAZP", three}});
        const HMENU menu = MenuAt(chart, EmptyPoint(chart));
        ASSERT_NE(menu, nullptr);
        for (UINT command : {33529u, 33530u, 32952u, 32953u, 32984u, 33528u})
            EXPECT_TRUE(Greyed(menu, command)) << command;
        const HMENU hide = SubMenu(SubMenu(menu, "График"), "Удалить график");
        ASSERT_NE(hide, nullptr);
        ASSERT_EQ(GetMenuItemCount(hide), 6);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(GetMenuItemID(hide, k), 42000u + k);
        EXPECT_EQ(ItemText(hide, 4), "GAZP : Объем");
    });
}

TEST(ChartMenusRun, ASeriesMenuOffersTheStylesOfItsFieldAndTheStyleCommandRestylesIt) {
    struct {
        const char* key;
        int intervalType;
        std::vector<UINT> styles;
    } cases[] = {
        {"tabTradesMin.I_LAST", 2, {33209, 33210, 33211}},
        {"tabAllTrades.I_LAST", 1, {33211, 33212}},
        {"tabTradesMin.I_VOLLOT", 2, {33211, 33212, 33213}},
    };
    for (const auto& c : cases) {
        WithChart([&](program::CProgram&, CGraphWindow& chart) {
            FillPane(chart, {{"SBER", {{c.key, "Цена", 2}}}}, c.intervalType);
            const POINT on = SeriesPoint(chart);
            ASSERT_GE(on.x, 0) << c.key;
            const HMENU menu = MenuAt(chart, on);
            ASSERT_NE(menu, nullptr) << c.key;
            EXPECT_EQ(Texts(menu).front(), "Легенда") << c.key;
            const HMENU styles = SubMenu(menu, "Изменить стиль графика");
            ASSERT_NE(styles, nullptr);
            std::vector<UINT> shown;
            for (int k = 0; k < GetMenuItemCount(styles); ++k) shown.push_back(GetMenuItemID(styles, k));
            std::sort(shown.begin(), shown.end());
            EXPECT_EQ(shown, c.styles) << c.key;
            EXPECT_TRUE(Checked(styles, 33211)) << "a line now";
            EXPECT_TRUE(Checked(menu, 33557)) << "on the right axis";

            SendMessage(chart.m_hWnd, WM_COMMAND, 33212, 0);
            EXPECT_EQ(chart.GetGraphConfig()[0].instruments[0].params[0].style, 1) << c.key;
            EXPECT_TRUE(chart.HasNoTemplate());
            SendMessage(chart.m_hWnd, WM_COMMAND, 33556, 0);
            EXPECT_EQ(chart.GetGraphConfig()[0].instruments[0].params[0].axis, 2)
                << "the restyle made the draw anew: the old click is gone";
        });
    }
}

TEST(ChartMenusRun, HidingThePanesLastSeriesTakesThePaneAway) {
    WithChart([](program::CProgram&, CGraphWindow& chart) {
        FillPane(chart, {kSber});
        FillPane(chart, {{"GAZP", {{"tabTradesMin.I_LAST", "Цена", 2}}}});
        ASSERT_EQ(chart.GetGraph()->GetZones().size(), 2u);
        ASSERT_NE(MenuAt(chart, EmptyPoint(chart)), nullptr);
        SendMessage(chart.m_hWnd, WM_COMMAND, 42001, 0);
        EXPECT_EQ(chart.GetGraph()->GetZones().size(), 2u) << "no series of that number: nothing";
        SendMessage(chart.m_hWnd, WM_COMMAND, 42000, 0);
        EXPECT_EQ(chart.GetGraph()->GetZones().size(), 1u);
        ASSERT_EQ(chart.GetGraphConfig().size(), 1u);
        EXPECT_EQ(chart.GetGraphConfig()[0].instruments[0].seccode, "GAZP");
        EXPECT_EQ(chart.GetContextMenuZone(), -1);
    });
}

TEST(ChartMenusRun, TitleLegendAndNormaliseToggleTheClickedPane) {
    WithChart([](program::CProgram&, CGraphWindow& chart) {
        FillPane(chart, {kSber});
        QvGraph::CZone& zone = *chart.GetGraph()->GetZones().front();
        const bool title = zone.GetTitleShow(), legend = zone.GetLegendShow(), norm = zone.GetNorm();
        HMENU menu = MenuAt(chart, EmptyPoint(chart));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Checked(menu, 33219), title);
        SendMessage(chart.m_hWnd, WM_COMMAND, 33219, 0);
        SendMessage(chart.m_hWnd, WM_COMMAND, 33220, 0);
        SendMessage(chart.m_hWnd, WM_COMMAND, 33221, 0);
        EXPECT_EQ(zone.GetTitleShow(), !title);
        EXPECT_EQ(zone.GetLegendShow(), !legend);
        EXPECT_EQ(zone.GetNorm(), !norm);
        EXPECT_EQ(chart.GetGraph()->GetSettings().headershow, 2);
        EXPECT_EQ(chart.GetGraph()->GetSettings().legendshow, 2);
        menu = MenuAt(chart, EmptyPoint(chart));
        EXPECT_EQ(Checked(menu, 33219), !title);
        EXPECT_EQ(Checked(menu, 33221), !norm);
    });
}

TEST(ChartMenusRun, AnEmptyChartOffersOnlyToAddASeriesWhichOpensTheChartDialog) {
    WithChart([](program::CProgram& program, CGraphWindow& chart) {
        const HMENU menu = chart.BuildContextMenu(POINT{10, 10});
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Texts(menu).front(), "График");
        EXPECT_TRUE(Has(menu, 33217));
        EXPECT_FALSE(Has(menu, 33529));
        COnWindow onDialog("Добавление графиков",
                           [](HWND dialog) { program_test::ClickButton(dialog, IDCANCEL); });
        SendMessage(chart.m_hWnd, WM_COMMAND, 33217, 0);
        EXPECT_TRUE(onDialog.Seen());
        EXPECT_TRUE(program.PumpUntil([&] { return Charts(program).empty(); }, 10s))
            << "cancelled on a chart without panes, the chart closes";
    });
}

TEST(ChartMenusRun, TemplatesAreCappedAtTheirRangeAndTheManagerAndSaverStayReachable) {
    WithChart([](program::CProgram&, CGraphWindow& chart) {
        FillPane(chart, {kSber});
        CTemplateStore* store = GetTemplateStore();
        ASSERT_NE(store, nullptr);
        for (int i = 0; i < 150; ++i) {
            CGraphTemplateData data(nullptr);
            data.SetName("Шаблон " + std::to_string(1000 + i));
            data.SaveTemplate(kTemplateGraph, data.GetName());
        }
        const HMENU templates = SubMenu(MenuAt(chart, EmptyPoint(chart)), "Применить шаблон");
        ASSERT_NE(templates, nullptr);
        UINT highest = 0;
        for (int k = 0; k < GetMenuItemCount(templates); ++k) {
            const UINT id = GetMenuItemID(templates, k);
            if (id >= 43000 && id <= 43200) highest = std::max(highest, id);
        }
        EXPECT_EQ(highest, 43100u);
        EXPECT_TRUE(Has(templates, 43201));
        EXPECT_TRUE(Has(templates, 43202));

        SendMessage(chart.m_hWnd, WM_COMMAND, 43003, 0);
        std::vector<std::string> names;
        GetTemplateNames(names, kTemplateGraph);
        EXPECT_EQ(chart.GetTemplate().GetName(), names[3]);
        EXPECT_FALSE(chart.HasNoTemplate());
        EXPECT_TRUE(Checked(SubMenu(MenuAt(chart, EmptyPoint(chart)), "Применить шаблон"), 43003));
    });
}

TEST(ChartMenusRun, TheToolBarPopUpsShowTheStylesAndThePeriodsWithTheCurrentOne) {
    WithChart([](program::CProgram&, CGraphWindow& chart) {
        FillPane(chart, {kSber});
        EXPECT_EQ(Texts(chart.BuildGraphTypeMenu()),
                  (std::vector<std::string>{"Бары", "Свечи", "Линия", "Точки", "Столбец"}));
        chart.GetGraphConfig()[0].instruments[0].intervalPeriod = 5;
        const HMENU periods = chart.BuildPeriodMenu();
        ASSERT_NE(periods, nullptr);
        EXPECT_EQ(ItemText(periods, 0), "Тики");
        EXPECT_TRUE(Checked(periods, 33224));
        EXPECT_FALSE(Checked(periods, 33223));
    });
}

TEST(ChartMenusRun, DeletingAPaneAsksAndYesTakesItAway) {
    CDemoRun run;
    int answer = IDNO;
    std::string asked;
    run.Peers().messageBox = [&](const std::string& text, const std::string& caption, UINT type) {
        if ((type & MB_TYPEMASK) != MB_YESNO) return IDOK;
        asked = caption + ": " + text;
        return answer;
    };
    run.Run([&](program::CProgram& program) {
        CGraphWindow* chart = OpenNewChart(program);
        ASSERT_NE(chart, nullptr);
        FillPane(*chart, {kSber});
        FillPane(*chart, {{"GAZP", {{"tabTradesMin.I_LAST", "Цена", 2}}}});
        ASSERT_NE(MenuAt(*chart, EmptyPoint(*chart)), nullptr);
        for (const int given : {IDNO, IDYES}) {
            answer = given;
            asked.clear();
            SendMessage(chart->m_hWnd, WM_COMMAND, 33234, 0);
            EXPECT_EQ(asked, "Предупреждение: Вы действительно хотите удалить область '[0] Область' ?");
            EXPECT_EQ(chart->GetGraph()->GetZones().size(), given == IDNO ? 2u : 1u);
            EXPECT_EQ(chart->GetGraphConfig().size(), given == IDNO ? 2u : 1u);
        }
        EXPECT_EQ(chart->GetGraphConfig()[0].instruments[0].seccode, "GAZP");
        EXPECT_EQ(chart->GetContextMenuZone(), -1);
    });
}

}  // namespace chart_menus_run

namespace chart_menus_run {

// Posts the command to the chart and, once the sheet "Настройки окна" is up, runs `act` on its
// page `page` (0 the look, 1 the trade information) and presses `button`. False when the sheet never
// showed.
bool OnWindowSettings(program::CProgram& program, CGraphWindow& chart, int page, WPARAM button,
                      const std::function<void(HWND page)>& act) {
    bool done = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const HWND sheet = GetActiveWindow();
        char title[256] = {};
        if (sheet) GetWindowText(sheet, title, sizeof title);
        if (std::string(title) != "Настройки окна") return;
        timer.stop();
        SendMessage(sheet, PSM_SETCURSEL, static_cast<WPARAM>(page), 0);
        act(reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
        SendMessage(sheet, PSM_PRESSBUTTON, button, 0);
        done = true;
    });
    timer.start(20);
    PostMessage(chart.m_hWnd, WM_COMMAND, 33102, 0);
    program.PumpUntil([&] { return done; }, 20s);
    program.Pump(200ms);
    return done;
}

TEST(ChartMenusRun, WindowSettingsEditTheChartsTradeInfoSwitchesOnOkOnly) {
    WithChart([](program::CProgram& program, CGraphWindow& chart) {
        FillPane(chart, {kSber});
        QvGraph::STradeInfoSettings flags;
        flags.eod = true;
        flags.deals = true;
        chart.GetGraph()->SetTradeInfoFlags(flags);
        for (const WPARAM button : {PSBTN_CANCEL, PSBTN_OK}) {
            std::vector<int> checked;
            bool nameEnabled = true;
            std::string name;
            ASSERT_TRUE(OnWindowSettings(program, chart, 1, button, [&](HWND page) {
                for (int id = 1768; id < 1776; ++id)
                    if (IsDlgButtonChecked(page, id) == BST_CHECKED) checked.push_back(id);
                nameEnabled = IsWindowEnabled(GetDlgItem(page, 1537));
                CheckDlgButton(page, 1774, BST_UNCHECKED);
                CheckDlgButton(page, 1770, BST_CHECKED);
            })) << button;
            EXPECT_EQ(checked, (std::vector<int>{1768, 1774})) << button;
            EXPECT_FALSE(nameEnabled) << "the chart's own settings name no template";
        }
        const QvGraph::STradeInfoSettings& now = chart.GetGraph()->GetTradeInfoSettings();
        EXPECT_TRUE(now.eod);
        EXPECT_TRUE(now.order);
        EXPECT_FALSE(now.deals);
        EXPECT_FALSE(now.wad);
        EXPECT_TRUE(chart.HasNoTemplate());
    });
}

}  // namespace chart_menus_run

namespace chart_menus_run {

TEST(ChartMenusRun, TheLookPageShowsMixedHeadersKeepsItsChoicesAndWritesThemOnOk) {
    WithChart([](program::CProgram& program, CGraphWindow& chart) {
        FillPane(chart, {kSber});
        FillPane(chart, {{"GAZP", {{"tabTradesMin.I_LAST", "Цена", 2}}}});
        chart.GetGraph()->GetZones()[0]->SetTitleShow(true);
        chart.GetGraph()->GetZones()[1]->SetTitleShow(false);
        for (const auto& zone : chart.GetGraph()->GetZones()) zone->SetLegendShow(true, true);
        UINT headers = 0, legendsBefore = 0, legendsAfter = 0;
        bool preview = false;
        ASSERT_TRUE(OnWindowSettings(program, chart, 0, PSBTN_OK, [&](HWND page) {
            headers = IsDlgButtonChecked(page, 1879);
            legendsBefore = IsDlgButtonChecked(page, 1878);
            SendMessage(GetDlgItem(page, 1878), BM_CLICK, 0, 0);
            legendsAfter = IsDlgButtonChecked(page, 1878);
            SendDlgItemMessage(page, 1442, CB_SETCURSEL, 5, 0);
            SendMessage(page, WM_COMMAND, MAKEWPARAM(1442, CBN_SELCHANGE), 0);
            CheckDlgButton(page, 1446, BST_UNCHECKED);
            CheckDlgButton(page, 1427, BST_UNCHECKED);
            SendMessage(page, WM_COMMAND, MAKEWPARAM(1446, BN_CLICKED), 0);
            preview = true;
        }));
        ASSERT_TRUE(preview);
        EXPECT_EQ(headers, BST_INDETERMINATE) << "one pane shows its title, one does not";
        EXPECT_EQ(legendsBefore, BST_CHECKED);
        EXPECT_EQ(legendsAfter, BST_UNCHECKED) << "mixed is not a choice where the panes agreed";
        const QvGraph::SGraphSettings& look = chart.GetGraph()->GetSettings();
        EXPECT_EQ(look.hgridstyle, 5) << "the last item draws no grid line";
        EXPECT_EQ(look.lastval, -1);
        EXPECT_EQ(look.legendshow, 0);
        EXPECT_EQ(look.headershow, 2);
        EXPECT_FALSE(chart.GetGraph()->GetZones()[0]->GetLegendShow());
        EXPECT_TRUE(chart.GetGraph()->GetZones()[0]->GetTitleShow()) << "mixed leaves the panes' titles";
        EXPECT_FALSE(chart.GetGraph()->GetZones()[1]->GetTitleShow());
    });
}

}  // namespace chart_menus_run

namespace chart_menus_run {

// No item is the menu's first or last separator, and no two separators follow each other.
bool SeparatorsTidy(HMENU menu) {
    const int count = GetMenuItemCount(menu);
    for (int k = 0; k < count; ++k) {
        const bool separator = GetMenuItemID(menu, k) == 0 && !GetSubMenu(menu, k);
        if (separator && (k == 0 || k == count - 1)) return false;
        if (separator && k > 0 && GetMenuItemID(menu, k - 1) == 0 && !GetSubMenu(menu, k - 1)) return false;
    }
    return true;
}

TEST(ChartMenusRun, TheReducedModeLeavesOutStopTakeProfitAndAlertItemsWithoutDoubledSeparators) {
    for (const bool reduced : {false, true}) {
        CDemoRun run(DemoMarket({"--server-param", reduced ? "QV_BEST=1" : "QV_BEST=0"}));
        run.Run([&](program::CProgram& program) {
            CGraphWindow* chart = OpenNewChart(program);
            ASSERT_NE(chart, nullptr);
            FillPane(*chart, {kSber});
            const HMENU menu = MenuAt(*chart, EmptyPoint(*chart));
            ASSERT_NE(menu, nullptr);
            for (UINT command : {32952u, 32953u, 32984u}) EXPECT_EQ(Has(menu, command), !reduced) << command;
            EXPECT_TRUE(Has(menu, 33529)) << "buying stays";
            EXPECT_TRUE(SeparatorsTidy(menu)) << reduced;
        });
    }
}

}  // namespace chart_menus_run

namespace chart_menus_run {

// The first element of that name in the tree, depth first.
const Win32::CConfigNode* FindNode(const Win32::CConfigNode& node, const char* name) {
    if (!std::strcmp(node.GetName(), name)) return &node;
    for (int i = 0; i < node.GetChildCount(); ++i)
        if (const Win32::CConfigNode* found = FindNode(*node.GetChild(i), name)) return found;
    return nullptr;
}

// The user's way: the pane menu's "5 мин", then "Настройки окна..." with another background and no
// horizontal grid, OK. The saved desktop's chart carries both, and opens again with them.
TEST(ChartMenusRun, APeriodAndALookChosenFromTheMenuGoIntoTheSavedDesktop) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CGraphWindow* chart = OpenRowChart(program);
        ASSERT_NE(chart, nullptr);
        const HMENU periods = SubMenu(MenuAt(*chart, EmptyPoint(*chart)), "Период");
        ASSERT_NE(periods, nullptr);
        UINT fiveMinutes = 0;
        for (int k = 0; k < GetMenuItemCount(periods); ++k)
            if (ItemText(periods, k) == "5 мин") fiveMinutes = GetMenuItemID(periods, k);
        ASSERT_NE(fiveMinutes, 0u);
        SendMessage(chart->m_hWnd, WM_COMMAND, fiveMinutes, 0);
        ASSERT_EQ(chart->GetGraphConfig()[0].instruments[0].intervalPeriod, 5);

        const COLORREF background = RGB(10, 20, 30);
        ASSERT_TRUE(OnWindowSettings(program, *chart, 0, PSBTN_OK, [&](HWND page) {
            for (platform::ui::WindowImpl* impl : platform::ui::FindWindow(GetDlgItem(page, 1437))->chain)
                if (auto* button = dynamic_cast<CColorSelectControl*>(impl)) button->SetColor(background);
            SendMessage(page, WM_COMMAND, MAKEWPARAM(1437, BN_CLICKED), 0);
            SendDlgItemMessage(page, 1442, CB_SETCURSEL, 5, 0);
            SendMessage(page, WM_COMMAND, MAKEWPARAM(1442, CBN_SELCHANGE), 0);
        }));
        EXPECT_EQ(chart->GetGraph()->GetSettings().bgcolor, background);
        if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR"))
            platform::ui::GrabWindowToPng(chart->m_hWnd,
                                          (std::string(folder) + "/chart-five-minutes.png").c_str());

        const std::string path = GetDesktopConfigFolder() + "chart-menus.xml";
        ASSERT_TRUE(program.GetFrame()->SaveDesktopToFile(path));
        const std::unique_ptr<Win32::CConfigNode> saved = Win32::CConfigNode::Load(path.c_str());
        ASSERT_NE(saved, nullptr);
        const Win32::CConfigNode* graph = FindNode(*saved, "graph");
        ASSERT_NE(graph, nullptr);
        const Win32::CConfigNode* look = FindNode(*graph, "wndsettings");
        const Win32::CConfigNode* instrument = FindNode(*graph, "instrument");
        ASSERT_TRUE(look && instrument);
        EXPECT_EQ(look->GetAttributeUInt("bgcolor", 0), background);
        EXPECT_EQ(look->GetAttributeUInt("hgridstyle", 0), 5u);
        EXPECT_EQ(instrument->GetAttributeInt("intervalPeriod", 0), 5);
        EXPECT_EQ(instrument->GetAttributeInt("intervalType", 0), 2);

        const size_t before = Charts(program).size();
        mainframe::SChildPlacement placement;
        placement.visible = true;
        ASSERT_NE(
            program.GetFrame()->OpenChartWindow(0, const_cast<Win32::CConfigNode*>(graph), placement, false),
            nullptr);
        CGraphWindow* again = nullptr;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                const auto charts = Charts(program);
                again = charts.size() > before ? charts.back() : nullptr;
                return again && again->GetGraph() && !again->GetGraphConfig().empty();
            },
            10s));
        EXPECT_EQ(again->GetGraphConfig()[0].instruments[0].intervalPeriod, 5);
        EXPECT_EQ(again->GetGraph()->GetSettings().bgcolor, background);
        EXPECT_EQ(again->GetGraph()->GetSettings().hgridstyle, 5);
    });
}

}  // namespace chart_menus_run

namespace chart_menus_run {

// A strategy chart (its pane shows a strategy's equity) restored from its configuration: the equity
// line's menu item "Настройки графика..." sets the line's colour and width, a width outside 1 to 15
// being 1.
TEST(ChartMenusRun, TheEquityLinesSettingsTakeItsColourAndAWidthOutsideOneToFifteenAsOne) {
    const struct {
        const char* typed;
        int stored;
    } cases[] = {{"0", 1}, {"16", 1}, {"7", 7}};
    for (const auto& c : cases) {
        WithChart([&](program::CProgram& program, CGraphWindow& chart) {
            FillPane(chart, {{"Robot", {{"tabEquity.I_PROFIT", "Доходность", 2}}}});
            const std::unique_ptr<Win32::CConfigNode> saved = chart.GetConfiguration(false);
            chart.SetConfiguration(saved.get());
            ASSERT_EQ(chart.GetViewType(), kViewChartAlternative)
                << "an equity series makes a strategy chart";
            for (int i = 0; i < 120; ++i)
                chart.GetGraph()->AddModelValue("TQBRRobot", kStart + 60 * i,
                                                {{"tabEquity.I_PROFIT", 1000.0 + 10 * (i % 7)}});
            SendMessage(chart.m_hWnd, WM_COMMAND, 33100, 0);
            Paint(chart.m_hWnd);
            const POINT on = SeriesPoint(chart);
            ASSERT_GE(on.x, 0);
            const HMENU menu = MenuAt(chart, on);
            ASSERT_TRUE(Has(menu, 33215)) << "the equity line's menu";
            EXPECT_TRUE(Has(menu, 33216));
            COnWindow onSettings("Настройки", [&](HWND dialog) {
                for (platform::ui::WindowImpl* impl :
                     platform::ui::FindWindow(GetDlgItem(dialog, 1543))->chain)
                    if (auto* button = dynamic_cast<CColorSelectControl*>(impl))
                        button->SetColor(RGB(200, 0, 0));
                SetDlgItemText(dialog, 1544, c.typed);
                program_test::ClickButton(dialog, IDOK);
            });
            SendMessage(chart.m_hWnd, WM_COMMAND, 33215, 0);
            ASSERT_TRUE(onSettings.Seen());
            program.Pump(100ms);
            const SGraphConfigParam& equity = chart.GetGraphConfig().at(0).instruments.at(0).params.at(0);
            EXPECT_EQ(equity.linewidth, c.stored) << c.typed;
            EXPECT_EQ(equity.color1, RGB(200, 0, 0));
        });
    }
}

}  // namespace chart_menus_run
