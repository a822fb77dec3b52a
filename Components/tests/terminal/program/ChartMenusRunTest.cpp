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
#include "terminal/foundation/ConfigNode.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/program/ChartTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/templates/TemplateStore.h"

namespace chart_menus_run {

using namespace program_test;

// The time of a series' first point. FillPane steps on from it by 60, so its 120 points run from
// 1700000000 to 1700007140.
constexpr TimeValue kStart = 1700000000;

// One line of a pane. The key ties together the model's field, the draw and the configuration
// entry, and the style number goes into both the draw and the entry. The texts are not owned:
// string literals are meant.
struct SSeries {
    const char* key;
    const char* name;
    int style;
};

// The code serves as title, as name in the configuration and as the tail of the model's name, so
// SBER becomes TQBRSBER. Two panes with the same code therefore ask for the same model.
struct SInstrument {
    const char* code;
    std::vector<SSeries> series;
};

// One pane of the instruments of TQBR, their series drawn and described alike, minutes of `bars`, the
// whole period shown by the chart tool bar's button.
void FillPane(program::CProgram& program, CGraphWindow& window, const std::vector<SInstrument>& instruments,
              int intervalType = 2) {
    // The pane is built in two structures side by side: zones, models and draws in the graph, and
    // names, instruments and parameters in the window's configuration. Both must grow by one pane
    // per call, because the tests address a pane by the same index in each.
    QvGraph::CGraph& chart = *window.GetGraph();
    chart.AddZone(std::make_unique<QvGraph::CZone>(&chart), true);
    GraphConfig& config = window.GetGraphConfig();
    config.emplace_back();
    // The new entry is already counted, hence the minus one: the first pane is "[0] Область", the
    // second "[1] Область". The question asked before a pane is deleted quotes this text.
    config.back().name = "[" + std::to_string(config.size() - 1) + "] Область";
    chart.GetZones().back()->SetTitle(config.back().name);
    for (const SInstrument& instrument : instruments) {
        const std::string model = std::string("TQBR") + instrument.code;
        // The model has to be added before it is looked up. The pointer found is used unchecked
        // for each series below.
        chart.AddGraphModel(model, instrument.code);
        QvGraph::CGraphModel* graphModel = chart.FindGraphModel(model);
        SGraphConfigInstrument entry;
        entry.market = "TQBR";
        entry.seccode = instrument.code;
        entry.name = instrument.code;
        // 2 makes a minute chart and 1 a chart of ticks. The period itself is left at its default,
        // which the pane menu's test then finds checked as "1 мин".
        entry.intervalType = intervalType;
        for (const SSeries& series : instrument.series) {
            graphModel->AddCalcFunData(
                std::make_unique<QvGraph::CCalcFunData>(&chart, graphModel, series.key, series.name, true));
            QvGraph::SGraphDrawParams look;
            // Axis 2 is the right-hand one: the series menu's test finds "Справа" checked under
            // "Шкала" for it.
            look.axis = 2;
            look.interval = 60;
            look.style = series.style;
            look.title = instrument.code;
            // The pane index is the last configuration entry's. It fits the graph because the zone
            // was added in the same call.
            chart.AddGraphDraw(model, static_cast<int>(config.size() - 1), series.key, look);
            // The values form a saw from 250 to 266 that starts again every 17 points, so the line
            // has some height to it. Each point carries one field, even when the style is candles
            // or bars.
            for (int i = 0; i < 120; ++i)
                chart.AddModelValue(model, kStart + 60 * i, {{series.key, 250.0 + (i % 17)}});
            SGraphConfigParam param;
            param.key = series.key;
            param.name = series.name;
            param.style = series.style;
            // This is the flag that "Удалить график" clears. A series hidden that way stays in the
            // configuration, as the test with two instruments shows.
            param.check = true;
            entry.params.push_back(param);
        }
        config.back().instruments.push_back(entry);
    }
    // The period is set once all the values are in, and the window is painted after that, so that
    // callers look for a point to click on a chart already drawn.
    EXPECT_TRUE(ClickChartTool(program, "Показать все"));
    Paint(window.m_hWnd);
}

// The usual pane of these tests: one instrument with its minute last price as a line, style 2.
const SInstrument kSber{"SBER", {{"tabTradesMin.I_LAST", "Цена", 2}}};

// The item is there and shows no check mark.
::testing::AssertionResult ShownUnchecked(const ShownMenu& menu, const std::vector<std::string>& path) {
    // A missing item and a checked one fail with different messages, so an item that has vanished
    // from the menu cannot pass for an unchecked one.
    const SShownItem* item = FindShown(menu, path);
    if (!item) return ::testing::AssertionFailure() << "no item " << path.back();
    if (item->checked) return ::testing::AssertionFailure() << path.back() << " is checked";
    return ::testing::AssertionSuccess();
}
// A missing item gives false as well. Where the unchecked state itself matters, ShownUnchecked is
// the one to use.
bool ShownChecked(const ShownMenu& menu, const std::vector<std::string>& path) {
    const SShownItem* item = FindShown(menu, path);
    return item && item->checked;
}
// False means either enabled or missing, so a test that expects false has to make sure separately
// that the item is there.
bool ShownGreyed(const ShownMenu& menu, const std::vector<std::string>& path) {
    const SShownItem* item = FindShown(menu, path);
    return item && item->greyed;
}

// A right click at the point of the chart and the items of `path` clicked in the menu it opens.
::testing::AssertionResult ChooseOnChart(CGraphWindow& chart, POINT at,
                                         const std::vector<std::string>& path) {
    // The reason for a failure is filled in by the helper and reported with the last text of the
    // path, so the path must not be empty.
    std::string why;
    if (ui_input::RightClickAndChoose(chart.m_hWnd, at, path, &why)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path.back() << ": " << why;
}

// Reads one menu of a pane with a single instrument and chooses nothing from it, so all the checks
// are about the same opening.
TEST(ChartMenusRun, APaneMenuHoldsTheOrdersThePeriodsTheTemplatesAndTheWorkspaces) {
    WithChart([](program::CProgram& program, CGraphWindow& chart) {
        FillPane(program, chart, {kSber});
        const ShownMenu menu = ChartMenuAt(chart, EmptyPoint(chart));
        const std::vector<std::string> texts = ShownTexts(menu);
        // The checks below count back from the end as far as size() - 3. With fewer items that
        // unsigned index would wrap round, so the test stops here instead.
        ASSERT_GE(texts.size(), 4u);
        EXPECT_EQ(texts.front(), "Купить...");
        EXPECT_EQ(texts[texts.size() - 3], "Применить шаблон");
        EXPECT_EQ(texts[texts.size() - 2], "") << "a separator before the workspaces";
        EXPECT_EQ(texts.back(), "Перенести на рабочий стол");
        EXPECT_FALSE(ShownGreyed(menu, {"Купить..."})) << "one instrument: orders go";
        // Opening the menu leaves the index of the clicked pane in the window, and the commands
        // that follow act on that pane. It is -1 when there is none.
        EXPECT_EQ(chart.GetContextMenuZone(), 0);
        EXPECT_TRUE(ShownChecked(menu, {"Период", "1 мин"})) << "a one-minute chart";
        EXPECT_TRUE(ShownUnchecked(menu, {"Период", "5 мин"}));
        EXPECT_TRUE(ShownUnchecked(menu, {"Торговля по клиенту"}));
        EXPECT_NE(FindShown(menu, {"Применить шаблон", "Управление шаблонами..."}), nullptr);
        EXPECT_NE(FindShown(menu, {"Применить шаблон", "Сохранить как шаблон..."}), nullptr);
        EXPECT_NE(FindShown(menu, {"Стратегии"}), nullptr);
        EXPECT_EQ(FindShown(menu, {"Стратегии", "Редактировать текущую"}), nullptr)
            << "no strategy runs: nothing to edit";
        // The item must be known to exist first, since ShownGreyed would also return false for a
        // missing one.
        ASSERT_NE(FindShown(menu, {"Стратегии", "Создать новую..."}), nullptr);
        EXPECT_FALSE(ShownGreyed(menu, {"Стратегии", "Создать новую..."}))
            << "the editor makes a new strategy";
        // The pane's series, to hide one of, in place of a plain "Удалить график".
        const SShownItem* hide = FindShown(menu, {"График", "Удалить график"});
        ASSERT_NE(hide, nullptr);
        EXPECT_EQ(ShownTexts(hide->sub), (std::vector<std::string>{"SBER : Цена"}));
    });
}

// With two instruments in the pane an order would have no single one to go to, so the trading
// items are greyed. The hide sub-menu runs through the instruments in order, and through the
// series of each.
TEST(ChartMenusRun, TwoInstrumentsGreyTheOrdersAndNumberEverySeriesOfThePane) {
    WithChart([](program::CProgram& program, CGraphWindow& chart) {
        const std::vector<SSeries> three = {{"tabTradesMin.I_LAST", "Цена", 4},
                                            {"tabTradesMin.I_VOLLOT", "Объем", 5},
                                            {"tabTradesMin.I_VALUE", "Оборот", 2}};
        FillPane(program, chart, {{"SBER", three}, {"GAZP", three}});
        const ShownMenu menu = ChartMenuAt(chart, EmptyPoint(chart));
        ASSERT_FALSE(menu.empty());
        for (const char* item : {"Купить...", "Продать...", "Выставить стоп-лосс", "Выставить тейк-профит",
                                 "Выставить алерт", "Стакан"})
            EXPECT_TRUE(ShownGreyed(menu, {item})) << item;
        const SShownItem* hide = FindShown(menu, {"График", "Удалить график"});
        ASSERT_NE(hide, nullptr);
        EXPECT_EQ(ShownTexts(hide->sub),
                  (std::vector<std::string>{"SBER : Цена", "SBER : Объем", "SBER : Оборот", "GAZP : Цена",
                                            "GAZP : Объем", "GAZP : Оборот"}));
        // The fifth series by its number: that one alone goes.
        ASSERT_TRUE(ChooseOnChart(chart, EmptyPoint(chart), {"График", "Удалить график", "GAZP : Объем"}));
        // Held by reference, so that the condition below sees the flag change. Hiding clears a
        // flag and removes no entry, so the indices stay as they were.
        const auto& instruments = chart.GetGraphConfig()[0].instruments;
        // "GAZP : Объем" is the fifth item: three series of SBER come first, then it is the second
        // of GAZP, which gives instrument 1, parameter 1.
        EXPECT_TRUE(program.PumpUntil([&] { return !instruments[1].params[1].check; }, 5s));
        // The five other series must still be shown. A number counted wrongly would have hidden
        // one of these.
        for (size_t i = 0; i < 2; ++i)
            for (size_t k = 0; k < 3; ++k)
                if (i != 1 || k != 1) {
                    EXPECT_TRUE(instruments[i].params[k].check) << i << " " << k;
                }
    });
}

// The styles offered depend on the field and on the kind of period: a minute price can be bars or
// candles, a price of ticks cannot, and a volume has columns instead.
TEST(ChartMenusRun, ASeriesMenuOffersTheStylesOfItsFieldAndTheStyleCommandRestylesIt) {
    // Each row gives the field, the period type, the styles the menu must list in that order, the
    // one to choose and the number it must store. Candles are stored as 4, points as 1 and columns
    // as 5.
    struct {
        const char* key;
        int intervalType;
        std::vector<std::string> styles;
        const char* chosen;
        int style;
    } cases[] = {
        {"tabTradesMin.I_LAST", 2, {"Бары", "Свечи", "Линия"}, "Свечи", 4},
        {"tabAllTrades.I_LAST", 1, {"Линия", "Точки"}, "Точки", 1},
        {"tabTradesMin.I_VOLLOT", 2, {"Линия", "Точки", "Столбец"}, "Столбец", 5},
    };
    for (const auto& c : cases) {
        WithChart([&](program::CProgram& program, CGraphWindow& chart) {
            // Every case starts as a line, style 2. "Линия" is thus the checked item each time,
            // and the chosen style always differs from the present one.
            FillPane(program, chart, {{"SBER", {{c.key, "Цена", 2}}}}, c.intervalType);
            const POINT on = SeriesPoint(chart);
            // A negative x is taken to mean that no point of the series was found. A click there
            // would say nothing about the series' menu.
            ASSERT_GE(on.x, 0) << c.key;
            const ShownMenu menu = ChartMenuAt(chart, on);
            ASSERT_FALSE(menu.empty()) << c.key;
            // The first item tells the two menus apart: a series' menu starts with "Легенда", a
            // pane's with "Купить...".
            EXPECT_EQ(menu.front().text, "Легенда") << c.key;
            const SShownItem* styles = FindShown(menu, {"Изменить стиль графика"});
            ASSERT_NE(styles, nullptr);
            EXPECT_EQ(ShownTexts(styles->sub), c.styles) << c.key;
            EXPECT_TRUE(ShownChecked(menu, {"Изменить стиль графика", "Линия"})) << "a line now";
            EXPECT_TRUE(ShownChecked(menu, {"Шкала", "Справа"})) << "on the right axis";

            ASSERT_TRUE(ChooseOnChart(chart, on, {"Изменить стиль графика", c.chosen}));
            const SGraphConfigParam& param = chart.GetGraphConfig()[0].instruments[0].params[0];
            // The menu's choice reaches the configuration through the message loop, so the test
            // pumps until the style is there, for 5 seconds at most.
            EXPECT_TRUE(program.PumpUntil([&] { return param.style == c.style; }, 5s)) << c.key;
            EXPECT_TRUE(chart.HasNoTemplate());
            // No menu offers an item once its choice has acted: a late command of the old menu, as
            // only a stale message brings it.
            SendMessage(chart.m_hWnd, WM_COMMAND, 33556, 0);
            // SendMessage returns after the window has dealt with the command, so the axis can be
            // checked at once without pumping.
            EXPECT_EQ(chart.GetGraphConfig()[0].instruments[0].params[0].axis, 2)
                << "the restyle made the draw anew: the old click is gone";
        });
    }
}

// A pane without a shown series does not stay behind empty: hiding its last one removes it from
// the graph and from the configuration alike.
TEST(ChartMenusRun, HidingThePanesLastSeriesTakesThePaneAway) {
    WithChart([](program::CProgram& program, CGraphWindow& chart) {
        FillPane(program, chart, {kSber});
        FillPane(program, chart, {{"GAZP", {{"tabTradesMin.I_LAST", "Цена", 2}}}});
        ASSERT_EQ(chart.GetGraph()->GetZones().size(), 2u);
        // The menu is opened first so that the window has a clicked pane on record. The command
        // sent next brings a number and no pane.
        ASSERT_FALSE(ChartMenuAt(chart, EmptyPoint(chart)).empty());
        // The menu numbers only the pane's series: a number past them comes as only a stale message
        // brings it.
        SendMessage(chart.m_hWnd, WM_COMMAND, 42001, 0);
        EXPECT_EQ(chart.GetGraph()->GetZones().size(), 2u) << "no series of that number: nothing";
        ASSERT_TRUE(ChooseOnChart(chart, EmptyPoint(chart), {"График", "Удалить график", "SBER : Цена"}));
        EXPECT_TRUE(program.PumpUntil([&] { return chart.GetGraph()->GetZones().size() == 1u; }, 5s));
        ASSERT_EQ(chart.GetGraphConfig().size(), 1u);
        // The pane left must be the second one in the configuration too. If the two structures
        // dropped different indices, the sizes would still agree and this check would fail.
        EXPECT_EQ(chart.GetGraphConfig()[0].instruments[0].seccode, "GAZP");
        // The remembered pane is forgotten with its removal. A 0 left in place would now point to
        // the GAZP pane, which nobody clicked.
        EXPECT_EQ(chart.GetContextMenuZone(), -1);
    });
}

TEST(ChartMenusRun, TitleLegendAndNormaliseToggleTheClickedPane) {
    WithChart([](program::CProgram& program, CGraphWindow& chart) {
        FillPane(program, chart, {kSber});
        // The reference stays good through the whole test, since toggling changes the pane's flags
        // and does not make the pane anew.
        QvGraph::CZone& zone = *chart.GetGraph()->GetZones().front();
        // The states are read before the first click and compared with their opposites afterwards,
        // so the test does not depend on what a new pane shows by default.
        const bool title = zone.GetTitleShow(), legend = zone.GetLegendShow(), norm = zone.GetNorm();
        EXPECT_EQ(ShownChecked(ChartMenuAt(chart, EmptyPoint(chart)), {"Область", "Заголовок"}), title);
        for (const char* item : {"Заголовок", "Легенда", "Нормировать"})
            ASSERT_TRUE(ChooseOnChart(chart, EmptyPoint(chart), {"Область", item}));
        // Normalising is the last of the three choices, so once it has changed, the title and the
        // legend have had their turn too.
        EXPECT_TRUE(program.PumpUntil([&] { return zone.GetNorm() != norm; }, 5s));
        EXPECT_EQ(zone.GetTitleShow(), !title);
        EXPECT_EQ(zone.GetLegendShow(), !legend);
        // Toggling a single pane turns the window's own setting to 2, the value kept for "mixed"
        // when panes differ, as the look page's test shows.
        EXPECT_EQ(chart.GetGraph()->GetSettings().headershow, 2);
        EXPECT_EQ(chart.GetGraph()->GetSettings().legendshow, 2);
        const ShownMenu menu = ChartMenuAt(chart, EmptyPoint(chart));
        EXPECT_EQ(ShownChecked(menu, {"Область", "Заголовок"}), !title);
        EXPECT_EQ(ShownChecked(menu, {"Область", "Нормировать"}), !norm);
    });
}

TEST(ChartMenusRun, AnEmptyChartOffersOnlyToAddASeriesWhichOpensTheChartDialog) {
    WithChart([](program::CProgram& program, CGraphWindow& chart) {
        // There is no pane here to look for an empty point in, so a fixed point inside the window
        // does.
        const ShownMenu menu = ChartMenuAt(chart, POINT{10, 10});
        ASSERT_FALSE(menu.empty());
        EXPECT_EQ(menu.front().text, "График");
        EXPECT_NE(FindShown(menu, {"График", "Добавить график..."}), nullptr);
        EXPECT_EQ(FindShown(menu, {"Купить..."}), nullptr);
        // The watcher is set up before the menu choice, so that it is already waiting when the
        // dialog comes up. It cancels the dialog, which would otherwise stay open.
        COnWindow onDialog("Добавление графиков",
                           [](HWND dialog) { program_test::ClickButton(dialog, IDCANCEL); });
        ASSERT_TRUE(ChooseOnChart(chart, POINT{10, 10}, {"График", "Добавить график..."}));
        EXPECT_TRUE(program.PumpUntil([&] { return onDialog.Seen(); }, 10s));
        // The program's list of charts is asked and not the window: `chart` refers to a window
        // that is gone once this holds, and must not be used after it.
        EXPECT_TRUE(program.PumpUntil([&] { return Charts(program).empty(); }, 10s))
            << "cancelled on a chart without panes, the chart closes";
    });
}

TEST(ChartMenusRun, TemplatesAreCappedAtTheirRangeAndTheManagerAndSaverStayReachable) {
    WithChart([](program::CProgram& program, CGraphWindow& chart) {
        FillPane(program, chart, {kSber});
        CTemplateStore* store = GetTemplateStore();
        ASSERT_NE(store, nullptr);
        // 150 templates are more than the menu takes, so at least 49 of them stay out. Numbers
        // from 1000 to 1149 all have four digits, so sorting by text and by number gives the same
        // order.
        for (int i = 0; i < 150; ++i) {
            CGraphTemplateData data(nullptr);
            data.SetName("Шаблон " + std::to_string(1000 + i));
            data.SaveTemplate(kTemplateGraph, data.GetName());
        }
        const ShownMenu menu = ChartMenuAt(chart, EmptyPoint(chart));
        const SShownItem* templates = FindShown(menu, {"Применить шаблон"});
        ASSERT_NE(templates, nullptr);
        std::vector<std::string> shown;
        // Separators have an empty text. They and the two fixed commands are left out, so that
        // what remains is the template names in menu order.
        for (const SShownItem& item : templates->sub)
            if (!item.text.empty() && item.text != "Управление шаблонами..." &&
                item.text != "Сохранить как шаблон...")
                shown.push_back(item.text);
        EXPECT_EQ(shown.size(), 101u) << "the menu's range of templates";
        EXPECT_NE(FindShown(templates->sub, {"Управление шаблонами..."}), nullptr);
        EXPECT_NE(FindShown(templates->sub, {"Сохранить как шаблон..."}), nullptr);
        // The fourth name is used below, as shown[3].
        ASSERT_GE(shown.size(), 4u);

        ASSERT_TRUE(ChooseOnChart(chart, EmptyPoint(chart), {"Применить шаблон", shown[3]}));
        std::vector<std::string> names;
        GetTemplateNames(names, kTemplateGraph);
        EXPECT_TRUE(program.PumpUntil([&] { return chart.GetTemplate().GetName() == shown[3]; }, 5s));
        // The menu's position and the store's position must name the same template. If the two
        // lists were ordered differently, a choice would apply another template than the one read
        // in the menu.
        EXPECT_EQ(shown[3], names[3]);
        EXPECT_FALSE(chart.HasNoTemplate());
        EXPECT_TRUE(ShownChecked(ChartMenuAt(chart, EmptyPoint(chart)), {"Применить шаблон", shown[3]}));
    });
}

TEST(ChartMenusRun, TheToolBarPopUpsShowTheStylesAndThePeriodsWithTheCurrentOne) {
    WithChart([](program::CProgram& program, CGraphWindow& chart) {
        FillPane(program, chart, {kSber});
        // The tool bar's "Тип графика" stays greyed: no user's way opens this pop-up.
        EXPECT_EQ(MenuItemTexts(chart.BuildGraphTypeMenu()),
                  (std::vector<std::string>{"Бары", "Свечи", "Линия", "Точки", "Столбец"}));
        // The choice is prepared before the button is clicked, because the pop-up has to find it
        // waiting.
        ui_input::CMenuChoice five({"5 мин"});
        ASSERT_TRUE(ClickChartTool(program, "Установить период"));
        // Done says that the attempt is over, Chosen whether the item was really clicked. Waiting
        // for Done lets a failed attempt report its reason instead of running out of time.
        ASSERT_TRUE(program.PumpUntil([&] { return five.Done(); }, 5s));
        ASSERT_TRUE(five.Chosen()) << five.Failure();
        ASSERT_TRUE(program.PumpUntil(
            [&] { return chart.GetGraphConfig()[0].instruments[0].intervalPeriod == 5; }, 5s));
        // The pop-up is opened a second time, now that the period is 5, to see that the check mark
        // has moved there from "1 мин".
        const ShownMenu periods =
            MenuShownBy([&] { EXPECT_TRUE(ClickChartTool(program, "Установить период")); });
        ASSERT_FALSE(periods.empty());
        EXPECT_EQ(periods.front().text, "Тики");
        EXPECT_TRUE(ShownChecked(periods, {"5 мин"}));
        EXPECT_TRUE(ShownUnchecked(periods, {"1 мин"}));
    });
}

// The run is set up by hand and not through WithChart, because the answer to the message box must
// be in place before the program starts.
TEST(ChartMenusRun, DeletingAPaneAsksAndYesTakesItAway) {
    CDemoRun run;
    // Both variables are captured by reference: the loop below changes the answer between the
    // rounds and reads back what was asked.
    int answer = IDNO;
    std::string asked;
    run.Peers().messageBox = [&](const std::string& text, const std::string& caption, UINT type) {
        // The mask strips the icon and default button bits: MB_YESNO with a warning icon is 0x34,
        // which leaves 4, MB_YESNO itself. Any other box gets OK and is not recorded.
        if ((type & MB_TYPEMASK) != MB_YESNO) return IDOK;
        asked = caption + ": " + text;
        return answer;
    };
    run.Run([&](program::CProgram& program) {
        CGraphWindow* chart = OpenNewChart(program);
        ASSERT_NE(chart, nullptr);
        FillPane(program, *chart, {kSber});
        FillPane(program, *chart, {{"GAZP", {{"tabTradesMin.I_LAST", "Цена", 2}}}});
        // No comes first, since it must leave the pane in place for the second round. Both rounds
        // click pane 0 and so must be asked the same question.
        for (const int given : {IDNO, IDYES}) {
            answer = given;
            asked.clear();
            ASSERT_TRUE(ChooseOnChart(*chart, EmptyPoint(*chart), {"Область", "Удалить"}));
            EXPECT_TRUE(program.PumpUntil([&] { return !asked.empty(); }, 5s));
            EXPECT_EQ(asked, "Предупреждение: Вы действительно хотите удалить область '[0] Область' ?");
            EXPECT_EQ(chart->GetGraph()->GetZones().size(), given == IDNO ? 2u : 1u);
            EXPECT_EQ(chart->GetGraphConfig().size(), given == IDNO ? 2u : 1u);
        }
        // After Yes the former second pane has moved up to index 0.
        EXPECT_EQ(chart->GetGraphConfig()[0].instruments[0].seccode, "GAZP");
        EXPECT_EQ(chart->GetContextMenuZone(), -1);
    });
}

}  // namespace chart_menus_run

namespace chart_menus_run {

// "Настройки окна..." of the pane's menu and, once the sheet "Настройки окна" is up, the tab of its page
// `page` (0 the look, 1 the trade information) clicked, `act` run on the page and `button` clicked.
// False when the sheet never showed.
bool OnWindowSettings(program::CProgram& program, CGraphWindow& chart, int page, int button,
                      const std::function<void(HWND page)>& act) {
    return ActOnModal(
        program, "Настройки окна",
        [&] { EXPECT_TRUE(ChooseOnChart(chart, EmptyPoint(chart), {"Настройки окна..."})); },
        [&](HWND sheet) {
            // The tab is clicked before the page is asked for, so that `act` gets the page now
            // showing. The button comes last, as it ends the sheet.
            EXPECT_TRUE(ClickSheetTab(sheet, page));
            act(SheetPage(sheet));
            ClickButton(sheet, button);
        });
}

TEST(ChartMenusRun, WindowSettingsEditTheChartsTradeInfoSwitchesOnOkOnly) {
    WithChart([](program::CProgram& program, CGraphWindow& chart) {
        FillPane(program, chart, {kSber});
        // Two switches are on at the start, so the page has something to show and the test can
        // turn one off and another on.
        QvGraph::STradeInfoSettings flags;
        flags.eod = true;
        flags.deals = true;
        chart.GetGraph()->SetTradeInfoFlags(flags);
        // Cancel goes first. The OK round then finds the same boxes checked as before, which
        // proves that the cancelled clicks were dropped.
        for (const int button : {IDCANCEL, IDOK}) {
            std::vector<int> checked;
            bool nameEnabled = true;
            std::string name;
            ASSERT_TRUE(OnWindowSettings(program, chart, 1, button, [&](HWND page) {
                // The boxes are read before the clicks. 1768 and 1774 stand for eod and deals, set
                // above; clicking 1774 clears deals, and clicking 1770 sets order.
                for (int id = 1768; id < 1776; ++id)
                    if (IsDlgButtonChecked(page, id) == BST_CHECKED) checked.push_back(id);
                nameEnabled = IsWindowEnabled(GetDlgItem(page, 1537));
                ClickControl(GetDlgItem(page, 1774));
                ClickControl(GetDlgItem(page, 1770));
            })) << button;
            EXPECT_EQ(checked, (std::vector<int>{1768, 1774})) << button;
            EXPECT_FALSE(nameEnabled) << "the chart's own settings name no template";
        }
        const QvGraph::STradeInfoSettings& now = chart.GetGraph()->GetTradeInfoSettings();
        EXPECT_TRUE(now.eod);
        EXPECT_TRUE(now.order);
        EXPECT_FALSE(now.deals);
        // Neither set at the start nor clicked, so it must come out of the sheet as it went in.
        EXPECT_FALSE(now.wad);
        EXPECT_TRUE(chart.HasNoTemplate());
    });
}

}  // namespace chart_menus_run

namespace chart_menus_run {

TEST(ChartMenusRun, TheLookPageShowsMixedHeadersKeepsItsChoicesAndWritesThemOnOk) {
    WithChart([](program::CProgram& program, CGraphWindow& chart) {
        FillPane(program, chart, {kSber});
        FillPane(program, chart, {{"GAZP", {{"tabTradesMin.I_LAST", "Цена", 2}}}});
        // The panes disagree about their titles and agree about their legends, which gives the
        // page one mixed box and one plain box.
        chart.GetGraph()->GetZones()[0]->SetTitleShow(true);
        chart.GetGraph()->GetZones()[1]->SetTitleShow(false);
        for (const auto& zone : chart.GetGraph()->GetZones()) zone->SetLegendShow(true, true);
        UINT headers = 0, legendsBefore = 0, legendsAfter = 0;
        bool preview = false;
        ASSERT_TRUE(OnWindowSettings(program, chart, 0, IDOK, [&](HWND page) {
            headers = IsDlgButtonChecked(page, 1879);
            legendsBefore = IsDlgButtonChecked(page, 1878);
            // One click takes the box from checked straight to unchecked. A box that also cycled
            // through the mixed state could stop there instead.
            ClickControl(GetDlgItem(page, 1878));
            legendsAfter = IsDlgButtonChecked(page, 1878);
            // Item 5 of the list must be stored as grid style 5, as checked below.
            ChooseInComboByKeys(GetDlgItem(page, 1442), 5);
            // "В заголовке" of the last values.
            ClickControl(GetDlgItem(page, 1427));
            // Set after the page's last step. The values compared outside are filled in by these
            // steps, so without it the starting zeros could be mistaken for readings.
            preview = true;
        }));
        ASSERT_TRUE(preview);
        EXPECT_EQ(headers, BST_INDETERMINATE) << "one pane shows its title, one does not";
        EXPECT_EQ(legendsBefore, BST_CHECKED);
        EXPECT_EQ(legendsAfter, BST_UNCHECKED) << "mixed is not a choice where the panes agreed";
        const QvGraph::SGraphSettings& look = chart.GetGraph()->GetSettings();
        EXPECT_EQ(look.hgridstyle, 5) << "the last item draws no grid line";
        EXPECT_EQ(look.lastval, 1);
        EXPECT_EQ(look.legendshow, 0);
        EXPECT_EQ(look.headershow, 2);
        // The unchecked box is written to the panes themselves, while the mixed one above it in
        // the settings, 2, leaves each pane's title alone.
        EXPECT_FALSE(chart.GetGraph()->GetZones()[0]->GetLegendShow());
        EXPECT_TRUE(chart.GetGraph()->GetZones()[0]->GetTitleShow()) << "mixed leaves the panes' titles";
        EXPECT_FALSE(chart.GetGraph()->GetZones()[1]->GetTitleShow());
    });
}

}  // namespace chart_menus_run

namespace chart_menus_run {

// No item is the menu's first or last separator, and no two separators follow each other.
bool SeparatorsTidy(const ShownMenu& menu) {
    // A separator is an item without text. Items "A", "", "", "B" fail at index 2, and a leading
    // or trailing separator fails at once. Sub-menus are not looked into, and an empty menu counts
    // as tidy, so callers check for that first.
    for (size_t k = 0; k < menu.size(); ++k) {
        const bool separator = menu[k].text.empty();
        if (separator && (k == 0 || k + 1 == menu.size())) return false;
        if (separator && k > 0 && menu[k - 1].text.empty()) return false;
    }
    return true;
}

TEST(ChartMenusRun, TheReducedModeLeavesOutStopTakeProfitAndAlertItemsWithoutDoubledSeparators) {
    // Each mode needs a market and a program of its own, because the mode is a parameter the
    // server is started with.
    for (const bool reduced : {false, true}) {
        CDemoRun run(DemoMarket({"--server-param", reduced ? "QV_BEST=1" : "QV_BEST=0"}));
        run.Run([&](program::CProgram& program) {
            CGraphWindow* chart = OpenNewChart(program);
            ASSERT_NE(chart, nullptr);
            FillPane(program, *chart, {kSber});
            const ShownMenu menu = ChartMenuAt(*chart, EmptyPoint(*chart));
            ASSERT_FALSE(menu.empty());
            for (const char* item : {"Выставить стоп-лосс", "Выставить тейк-профит", "Выставить алерт"})
                EXPECT_EQ(FindShown(menu, {item}) != nullptr, !reduced) << item;
            EXPECT_NE(FindShown(menu, {"Купить..."}), nullptr) << "buying stays";
            // Checked in the full mode as well: leaving items out must not be what makes the
            // separators right or wrong.
            EXPECT_TRUE(SeparatorsTidy(menu)) << reduced;
        });
    }
}

}  // namespace chart_menus_run

namespace chart_menus_run {

// The first element of that name in the tree, depth first.
const Win32::CConfigNode* FindNode(const Win32::CConfigNode& node, const char* name) {
    // The node itself is tested before its children. The result points into the tree and lives no
    // longer than the tree's owner; null means that no element has that name.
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
        // The chart is opened from a row of the program's data, so login and loading must be over.
        // The wait is long because it covers the whole start.
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CGraphWindow* chart = OpenRowChart(program);
        ASSERT_NE(chart, nullptr);
        ASSERT_TRUE(ChooseOnChart(*chart, EmptyPoint(*chart), {"Период", "5 мин"}));
        ASSERT_TRUE(program.PumpUntil(
            [&] { return chart->GetGraphConfig()[0].instruments[0].intervalPeriod == 5; }, 5s));

        const COLORREF background = RGB(10, 20, 30);
        ASSERT_TRUE(OnWindowSettings(program, *chart, 0, IDOK, [&](HWND page) {
            // The answer to the colour dialog has to exist before the button is clicked, since the
            // dialog is answered during that click. This is why `answered` can be checked on the
            // next line.
            CColourDialogAnswer colour(background);
            ClickControl(GetDlgItem(page, 1437));
            EXPECT_TRUE(colour.answered);
            ChooseInComboByKeys(GetDlgItem(page, 1442), 5);
        }));
        EXPECT_EQ(chart->GetGraph()->GetSettings().bgcolor, background);
        // A picture of the chart is written when the variable names a folder. Without it the step
        // is skipped, and no check depends on it.
        if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR"))
            platform::ui::GrabWindowToPng(chart->m_hWnd,
                                          (std::string(folder) + "/chart-five-minutes.png").c_str());

        const std::string path = GetDesktopConfigFolder() + "chart-menus.xml";
        ASSERT_TRUE(program.GetFrame()->SaveDesktopToFile(path));
        // This owns the whole tree. The nodes found below point into it, and the graph's node is
        // used again to open the second chart, so it must live until then.
        const std::unique_ptr<Win32::CConfigNode> saved = Win32::CConfigNode::Load(path.c_str());
        ASSERT_NE(saved, nullptr);
        const Win32::CConfigNode* graph = FindNode(*saved, "graph");
        ASSERT_NE(graph, nullptr);
        // The search starts at the graph's node, so that an element of the same name elsewhere in
        // the desktop is not taken for the chart's.
        const Win32::CConfigNode* look = FindNode(*graph, "wndsettings");
        const Win32::CConfigNode* instrument = FindNode(*graph, "instrument");
        ASSERT_TRUE(look && instrument);
        // The colour is saved as a plain number: RGB(10, 20, 30) is 10 + 20 * 256 + 30 * 65536 =
        // 1971210.
        EXPECT_EQ(look->GetAttributeUInt("bgcolor", 0), background);
        EXPECT_EQ(look->GetAttributeUInt("hgridstyle", 0), 5u);
        EXPECT_EQ(instrument->GetAttributeInt("intervalPeriod", 0), 5);
        EXPECT_EQ(instrument->GetAttributeInt("intervalType", 0), 2);

        // The count of charts before opening tells the new window from the one still open, which
        // has the same period and look.
        const size_t before = Charts(program).size();
        mainframe::SChildPlacement placement;
        placement.visible = true;
        ASSERT_NE(
            program.GetFrame()->OpenChartWindow(0, const_cast<Win32::CConfigNode*>(graph), placement, false),
            nullptr);
        CGraphWindow* again = nullptr;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                // The new chart is taken to be the last in the list once the list has grown. Its
                // graph and a non-empty configuration are waited for too, as the checks below
                // index into them.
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
    // The nearest values on either side of the range and one inside it. 16 becomes 1 and not 15: a
    // width out of range is replaced, not cut to the nearer limit.
    const struct {
        const char* typed;
        int stored;
    } cases[] = {{"0", 1}, {"16", 1}, {"7", 7}};
    for (const auto& c : cases) {
        WithChart([&](program::CProgram& program, CGraphWindow& chart) {
            FillPane(program, chart, {{"Robot", {{"tabEquity.I_PROFIT", "Доходность", 2}}}});
            // Saving the configuration and setting it again is what turns the pane into a strategy
            // chart: the kind of chart is settled when the configuration with the equity series is
            // read.
            const std::unique_ptr<Win32::CConfigNode> saved = chart.GetConfiguration(false);
            chart.SetConfiguration(saved.get());
            ASSERT_EQ(chart.GetViewType(), kViewChartAlternative)
                << "an equity series makes a strategy chart";
            // The restored chart is given its values again under the name that FillPane builds
            // from TQBR and the code Robot. They run from 1000 to 1060 and repeat every 7 points.
            for (int i = 0; i < 120; ++i)
                chart.GetGraph()->AddModelValue("TQBRRobot", kStart + 60 * i,
                                                {{"tabEquity.I_PROFIT", 1000.0 + 10 * (i % 7)}});
            EXPECT_TRUE(ClickChartTool(program, "Показать все"));
            Paint(chart.m_hWnd);
            // The point is looked for after the new values are painted; one found before the
            // restoring would belong to the old drawing.
            const POINT on = SeriesPoint(chart);
            ASSERT_GE(on.x, 0);
            const ShownMenu menu = ChartMenuAt(chart, on);
            ASSERT_NE(FindShown(menu, {"Настройки графика..."}), nullptr) << "the equity line's menu";
            EXPECT_NE(FindShown(menu, {"Открыть окно стратегии"}), nullptr);
            bool done = false;
            COnWindow onSettings("Настройки", [&](HWND dialog) {
                CColourDialogAnswer colour(RGB(200, 0, 0));
                ClickControl(GetDlgItem(dialog, 1543));
                EXPECT_TRUE(colour.answered);
                Retype(GetDlgItem(dialog, 1544), c.typed);
                program_test::ClickButton(dialog, IDOK);
                // Set after OK is clicked, so the wait below ends once the dialog's fields have
                // been filled in and confirmed.
                done = true;
            });
            ASSERT_TRUE(ChooseOnChart(chart, on, {"Настройки графика..."}));
            ASSERT_TRUE(program.PumpUntil([&] { return done; }, 10s));
            // Checked access makes a missing pane, instrument or parameter throw here instead of
            // reading past the end.
            const SGraphConfigParam& equity = chart.GetGraphConfig().at(0).instruments.at(0).params.at(0);
            EXPECT_EQ(equity.linewidth, c.stored) << c.typed;
            EXPECT_EQ(equity.color1, RGB(200, 0, 0));
        });
    }
}

}  // namespace chart_menus_run

namespace chart_menus_run {

// "Стратегии > Добавить на график..." where the clicked pane shows no minute last price (a chart of
// ticks, a pane of the volume alone) says why and what to do; on the minute price it offers the
// strategies to choose from.
TEST(ChartMenusRun, AddingAStrategyWhereThePaneHasNoMinutePriceSaysWhatToDo) {
    const SInstrument ticks{"SBER", {{"tabAllTrades.I_LAST", "Цена", 2}}};
    const SInstrument volume{"SBER", {{"tabTradesMin.I_LASTVOLLOT", "Объём", 5}}};
    // The text is put together as the message box handler below does it, caption, colon and text,
    // so the two can be compared whole.
    const std::string told =
        "Добавление стратегии: Добавление стратегии невозможно.\nСтратегии работают на графиках с минутками "
        "по цене последней сделки: выберите минутный период в меню «Период» и добавьте стратегию из "
        "области графика, где показана эта цена.";
    // `clicked` is the index of the pane whose menu is used. The last two cases build the same
    // chart and differ in that alone, so it is the clicked pane that decides and not the chart as
    // a whole.
    const struct {
        const char* what;
        int intervalType;
        std::vector<SInstrument> panes;
        size_t clicked;
        bool offered;
    } cases[] = {
        {"a chart of ticks", 1, {ticks}, 0, false},
        {"the volume's pane of a minute chart", 2, {kSber, volume}, 1, false},
        {"the price pane of a minute chart", 2, {kSber, volume}, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDemoRun run;
        std::vector<std::string> boxes;
        run.Peers().messageBox = [&](const std::string& text, const std::string& caption, UINT) {
            boxes.push_back(caption + ": " + text);
            return IDOK;
        };
        run.Run([&](program::CProgram& program) {
            CGraphWindow* chart = OpenNewChart(program);
            ASSERT_NE(chart, nullptr);
            for (const SInstrument& pane : c.panes) FillPane(program, *chart, {pane}, c.intervalType);
            // Boxes shown while the program started or the panes were filled are dropped, so that
            // what is counted comes from the menu choice.
            boxes.clear();
            COnWindow chooser("Список стратегий", [](HWND dialog) { ClickButton(dialog, IDCANCEL); });
            ASSERT_TRUE(
                ChooseOnChart(*chart, EmptyPoint(*chart, c.clicked), {"Стратегии", "Добавить на график..."}));
            // There is no condition to wait for, since one of the two windows must stay away. The
            // loop runs on for a while, so that an unexpected one has time to appear.
            PumpToShowNothingComes(program);
            EXPECT_EQ(chooser.Seen(), c.offered);
            EXPECT_EQ(boxes, c.offered ? std::vector<std::string>{} : std::vector<std::string>{told});
            // True in each case: either the choice was refused with the message, or the list of
            // strategies was cancelled.
            EXPECT_TRUE(chart->GetAttachedStrategies().empty());
        });
    }
}

}  // namespace chart_menus_run
