// The 2-D option graph window offscreen over memory tables: its tabs with and without the margin
// library, the positions and smile panels, adding and deleting curve groups, the X-axis switch, the
// visible ranges with zoom and the scroll bar, the 40-second rebuild, a builder's failure, the saved
// state, the context menu, the curve and drawn-object settings, text placement and the hot keys.
#include "terminal/options/ui/OptionGraphWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QString>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/UiSupport.h"
#include "platform/ui/Messages.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/ScrollBar.h"
#include "platform/ui/frame/Menu.h"
#include "platform/ui/controls/Tab.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/optionchart/Graph.h"
#include "terminal/optionchart/ModelDraw.h"
#include "terminal/options/BlackScholes.h"
#include "terminal/options/graph/OptionGraphTestSupport.h"
#include "terminal/res/Resource.h"
#include "terminal/res/options/Resource.h"

namespace {

using namespace optgraph_test;

// A top-level parent for the graph window. It remembers the help topic that its child sends up, so
// the last test can check it.
class CHost : public platform::ui::WindowImpl {
public:
    CHost() { Create(nullptr, RECT{0, 0, 900, 600}, "host", WS_POPUP | WS_VISIBLE); }
    // The handle is tested first because the window may already have been destroyed, and then
    // there is nothing left to destroy.
    ~CHost() override {
        if (m_hWnd) DestroyWindow();
    }
    // What the view set as its frame's help topic.
    int helpId = 0;

protected:
    // Returns FALSE even for the message it records, so the message still counts as unhandled and
    // goes on to the default processing.
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT&) override {
        if (message == kSetFrameHelpIdMessage) helpId = static_cast<int>(wParam);
        return FALSE;
    }
};

// A position "Q" of a call, two puts and a futures, and a second position "R" of one call.
void FillTables(STables& tables) {
    // Keys 1 to 6 are rows of one table in which position rows and their instruments are mixed.
    // "Q" has key 1 and "R" key 5, and the tests rely on both numbers.
    tables.Position(1, "Q", "20.3.2025", 30);
    tables.Option(2, "Q", kOptionCall, 100, 5, 1, 99, "20.3.2025");
    tables.Option(3, "Q", kOptionPut, 95, 2, -2, 99, "20.3.2025");
    tables.Futures(4, "Q", 100, -2, 100);
    tables.Position(5, "R", "20.3.2025", 20);
    tables.Option(6, "R", kOptionCall, 105, 3, 1, 99, "20.3.2025");
    // The strike doubles as the row key, so strike 100 is row 100. The timer test uses that key
    // again to move the quotes of this strike.
    for (double k : {80.0, 95.0, 100.0, 120.0})
        tables.DeskOption(static_cast<int>(k), "SiH5", "Si", "20.3.2025", k, kOptionCall, 0.25, 0.24, 0.26);
    tables.DeskFutures(20, "SiH5", "Si", "20.3.2025");
    tables.Quote(30, "SiH5", 101);
}

// Builds a saved state with one "pos" child per name, in the given order. The caller owns the
// node. Passing Node(...).get() straight to RestoreConfiguration works because the temporary lives
// until that whole expression ends.
std::unique_ptr<Win32::CConfigNode> Node(std::vector<const char*> names, int showpos = 1, int axis = 0) {
    auto node = Win32::CConfigNode::Create("graph_template_data");
    node->SetAttributeInt("showpos", showpos);
    node->SetAttributeInt("ogxatype", axis);
    for (const char* name : names) node->AddChild("pos")->SetAttribute("pname", name);
    return node;
}

class OptionGraphWindowTest : public testing::Test {
protected:
    OptionGraphWindowTest() {
        static const bool registered = (res::RegisterAll(), true);
        (void)registered;
        FillTables(tables);
    }
    // The window goes first, by hand. Its services capture this and use errors, refusals and the
    // answers, which are declared after window and would otherwise be destroyed before it.
    ~OptionGraphWindowTest() override { window.reset(); }

    // Opens the window over the tables; the margin client is the test's when it gives one.
    COptionGraphWindow& Open(IOptionGraphMarginClient* margin = nullptr, STables* other = nullptr) {
        // The sources are built from the fixture's tables unless the test passes its own, as the
        // builder-failure test does with a table that lacks a column.
        auto sources = std::make_unique<CFakeSources>((other ? *other : tables).source);
        sources->models["Si"] = {25.0, 10.0};
        sources->steps["SiH5"] = 1;
        sources->lasts["SiH5"] = 101;
        sources->margin = margin;
        // The raw pointer is taken before the sources are moved into the window. It is valid just
        // as long as that window lives.
        fake = sources.get();
        COptionGraphWindow::SServices services;
        services.showError = [this](const std::string& where, const std::string& what) {
            errors.push_back(where + ": " + what);
        };
        services.refuse = [this](const std::string& text) { refusals.push_back(text); };
        services.templateNames = [this] { return templates; };
        // The returned 1 is the current desktop, which is why the context menu is expected to tick
        // "Опционы" and not "Основной".
        services.desktops = [](std::map<int, std::string>& desks) {
            desks = {{0, "Основной"}, {1, "Опционы"}};
            return 1;
        };
        services.postToMain = [this](UINT command) { posted.push_back(command); };
        // Plays the line dialog. It first records the colour and width it was offered, then either
        // reports a cancel, when lineAnswer is empty, or writes the answer back through the
        // references.
        services.editLine = [this](COLORREF& colour, int& width) {
            lineAsked = {colour, width};
            if (!lineAnswer) return false;
            colour = lineAnswer->first;
            width = lineAnswer->second;
            return true;
        };
        // Works like editLine: an empty textAnswer means a cancelled dialog, which is not the same
        // as a confirmed dialog with an empty text.
        services.editText = [this](std::string& text) {
            textAsked = text;
            if (!textAnswer) return false;
            text = *textAnswer;
            return true;
        };
        services.hotKeys = &hotKeys;
        // The new window is built before the assignment destroys an old one. A test that opens
        // several windows therefore resets the pointer in between, so that two do not exist at
        // once.
        window = std::make_unique<COptionGraphWindow>(std::move(sources), std::move(services));
        window->CreateViewWindow(host.m_hWnd, RECT{0, 0, 900, 600}, 0);
        return *window;
    }
    HWND Tab() { return window->GetTabPanel().GetTab(); }
    // As a click on the tab does: select, then tell the panel.
    void SelectTab(int index) {
        // TCM_SETCURSEL changes the tab without sending a notice, so TCN_SELCHANGE is sent by
        // hand. Without it the window would not learn about the new tab.
        SendMessage(Tab(), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
        NMHDR notice{Tab(), static_cast<UINT_PTR>(IDC_OPTGRAPH_TAB), TCN_SELCHANGE};
        SendMessage(window->GetTabPanel().m_hWnd, WM_NOTIFY, IDC_OPTGRAPH_TAB,
                    reinterpret_cast<LPARAM>(&notice));
    }
    // Invalidates the whole window, so a paint is due even if nothing changed. Events are then
    // processed to let Qt deliver what is still queued.
    void Paint() {
        InvalidateRect(window->m_hWnd, nullptr, FALSE);
        UpdateWindow(window->m_hWnd);
        QApplication::processEvents();
    }
    QImage Grab() {
        return platform::ui::FindWindow(window->m_hWnd)
            ->Client()
            ->grab()
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // The menu's items as "text|id|v" (v: checked), a popup's items after its own line, indented.
    static std::vector<std::string> Items(HMENU menu, const std::string& indent = "") {
        std::vector<std::string> items;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[128] = {};
            GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
            const HMENU sub = GetSubMenu(menu, i);
            // A popup has no command id of its own, so the word "popup" is written in the id's
            // place.
            items.push_back(indent + text + "|" +
                            (sub ? std::string("popup") : std::to_string(GetMenuItemID(menu, i))) +
                            ((state & MF_CHECKED) ? "|v" : ""));
            if (sub)
                for (const std::string& item : Items(sub, indent + "  ")) items.push_back(item);
        }
        return items;
    }

    // Keeps the registered handlers without owning them, so a test can see both the registration
    // and its removal.
    struct SHotKeys : IHotKeysManager {
        void AddHandler(IKeyHookHandler* handler) override { handlers.push_back(handler); }
        void RemoveHandler(IKeyHookHandler* handler) override {
            handlers.erase(std::remove(handlers.begin(), handlers.end(), handler), handlers.end());
        }
        std::vector<IKeyHookHandler*> handlers;
    };

    // Declared ahead of window and so destroyed after it, as a parent must outlive its child.
    CHost host;
    STables tables;
    CFakeSources* fake = nullptr;
    SHotKeys hotKeys;
    std::unique_ptr<COptionGraphWindow> window;
    std::vector<std::string> errors, refusals, templates;
    std::vector<UINT> posted;
    // Left empty, it makes the line dialog report a cancel. The pair holds the colour and then the
    // width.
    std::optional<std::pair<COLORREF, int>> lineAnswer;
    std::pair<COLORREF, int> lineAsked{0, 0};
    std::optional<std::string> textAnswer;
    std::string textAsked;
};

// The last case alone, with a client that is both created and opened, may have the seventh tab.
// Lacking any one of the three conditions leaves 6.
TEST_F(OptionGraphWindowTest, TheMarginTabIsThereOnlyWhileTheLibraryIsCreatedAndOpen) {
    struct {
        bool withClient, created, opened;
        int tabs;
    } const cases[] = {
        {false, false, false, 6}, {true, true, false, 6}, {true, false, true, 6}, {true, true, true, 7}};
    for (const auto& c : cases) {
        // The client lives for one pass of the loop and the window holds a pointer to it, so the
        // window is reset before the pass ends.
        CFakeMarginClient margin;
        margin.created = c.created;
        margin.opened = c.opened;
        Open(c.withClient ? &margin : nullptr);
        EXPECT_EQ(SendMessage(Tab(), TCM_GETITEMCOUNT, 0, 0), c.tabs);
        char text[32] = {};
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        // Index 5 must be the volatility skew in every case, so the margin tab may not push it to
        // another place. The other tests select tabs by chart number and depend on this.
        SendMessage(Tab(), TCM_GETITEM, 5, reinterpret_cast<LPARAM>(&item));
        EXPECT_STREQ(text, "Volatility skew");
        window.reset();
    }
}

TEST_F(OptionGraphWindowTest, RestoreLoadsTheNamedPositionsAndTheTabsChooseTheChart) {
    COptionGraphWindow& w = Open();
    w.RestoreConfiguration(Node({"Q"}).get());
    ASSERT_EQ(w.GetPlot()->GetCurveGroups().size(), 1u);
    EXPECT_EQ(w.GetTitle(), "График Si");
    for (int chart = kChartPL; chart <= kChartSmile; ++chart)
        EXPECT_NE(w.GetPlot()->GetChart(chart), nullptr);
    EXPECT_TRUE(IsWindowVisible(w.GetPositionsPanel().m_hWnd));
    EXPECT_FALSE(IsWindowVisible(w.GetSmilePanel().m_hWnd));
    // The tab index and the chart number are the same value here, and the smile chart swaps one
    // panel for the other in the same place.
    SelectTab(kChartSmile);
    EXPECT_EQ(w.GetCurrentChart(), kChartSmile);
    EXPECT_FALSE(IsWindowVisible(w.GetPositionsPanel().m_hWnd)) << "the smile panel takes its place";
    EXPECT_TRUE(IsWindowVisible(w.GetSmilePanel().m_hWnd));
    EXPECT_EQ(w.GetCurrentGraph(), w.GetPlot()->GetChart(kChartSmile));

    // Without "showpos" neither panel shows and the tab strip sits at the top.
    w.RestoreConfiguration(Node({"Q"}, 0).get());
    EXPECT_FALSE(IsWindowVisible(w.GetPositionsPanel().m_hWnd));
    EXPECT_FALSE(IsWindowVisible(w.GetSmilePanel().m_hWnd));
    RECT tab{};
    // Both rectangles are in screen coordinates, so their tops can be compared directly. The
    // graph's rectangle is relative to the client area, so its top must equal the height of the
    // tab strip.
    GetWindowRect(w.GetTabPanel().m_hWnd, &tab);
    RECT client{};
    GetWindowRect(w.m_hWnd, &client);
    EXPECT_EQ(tab.top, client.top);
    EXPECT_EQ(w.GetGraphRect().top, tab.bottom - tab.top);
    // Switching the panel back on has to choose by the current tab. The smile tab was selected
    // before the second restore, so the smile panel appears and pushes the graph down again.
    SendMessage(w.m_hWnd, WM_COMMAND, COptionGraphWindow::kTogglePositions, 0);
    EXPECT_TRUE(IsWindowVisible(w.GetSmilePanel().m_hWnd)) << "the smile tab is still current";
    EXPECT_GT(w.GetGraphRect().top, tab.bottom - tab.top);
}

TEST_F(OptionGraphWindowTest, ThePositionsPanelListsPositionRowsAndAddsAGroupWithItsDateIvAndColour) {
    COptionGraphWindow& w = Open();
    w.RestoreConfiguration(Node({"Q"}).get());
    const HWND panel = w.GetPositionsPanel().m_hWnd;
    const HWND combo = GetDlgItem(panel, IDC_OPTGRAPH_POSITION);
    // The table holds six rows, two of them positions, so the list must show 2.
    ASSERT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 2) << "instrument rows are not positions";
    char iv[16] = {};
    GetDlgItemText(panel, IDC_OPTGRAPH_IV, iv, sizeof iv);
    EXPECT_STREQ(iv, "25");
    // The field shows whole percents with the fraction cut off: 25.9 is shown as 25 and not
    // rounded to 26.
    w.GetPositionsPanel().SetPosition("R", 25.9);
    GetDlgItemText(panel, IDC_OPTGRAPH_IV, iv, sizeof iv);
    EXPECT_STREQ(iv, "25");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);

    // Text that is no number reads as 0. Both cases add to "R" but with different volatilities, so
    // neither is a duplicate of the other.
    struct {
        const char* iv;
        double volatility;
    } const cases[] = {{"40", 40.0}, {"abc", 0.0}};
    std::size_t groups = 1;
    for (const auto& c : cases) {
        SetDlgItemText(panel, IDC_OPTGRAPH_IV, c.iv);
        SendMessage(GetDlgItem(panel, IDC_OPTGRAPH_ADD), BM_CLICK, 0, 0);
        // The expected count is raised before the comparison: 2 groups after "40" and 3 after
        // "abc".
        ASSERT_EQ(w.GetPlot()->GetCurveGroups().size(), ++groups) << c.iv;
        const SOptionCurveGroup& added = w.GetPlot()->GetCurveGroups().back();
        EXPECT_EQ(added.positionName, "R");
        EXPECT_EQ(added.rowKey, 5);
        EXPECT_DOUBLE_EQ(added.volatility, c.volatility);
        // A COLORREF keeps blue in its high byte, so 0xFF0000 is pure blue, the same as RGB(0, 0,
        // 255).
        EXPECT_EQ(added.firstColour, 0xFF0000u);
        // The table's own text "20.3.2025" has 9 characters, so a date of 10 cannot be that text
        // carried over unchanged.
        EXPECT_EQ(added.date.size(), 10u) << added.date;
    }
    EXPECT_TRUE(errors.empty());
    // An empty field reads as 0 too: the same group again, which the curves refuse as a duplicate.
    SetDlgItemText(panel, IDC_OPTGRAPH_IV, "");
    SendMessage(GetDlgItem(panel, IDC_OPTGRAPH_ADD), BM_CLICK, 0, 0);
    EXPECT_EQ(w.GetPlot()->GetCurveGroups().size(), groups);

    // "25,5" typed on a Russian desktop is 25.5, not 25; the group is added by a click on its button.
    QWidget* field = platform::ui::WidgetOf(GetDlgItem(panel, IDC_OPTGRAPH_IV));
    // Simulated keys need a field in an active window, so the test activates the window and waits
    // until Qt reports it before typing.
    field->window()->activateWindow();
    testing_support::WaitUntil([&] { return QApplication::activeWindow() == field->window(); });
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_End);
    // Eight backspaces from the end are more than the field holds. The surplus ones do nothing,
    // and the typed text starts in an empty field.
    for (int i = 0; i < 8; ++i) QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, QStringLiteral("25,5"));
    QTest::mouseClick(platform::ui::WidgetOf(GetDlgItem(panel, IDC_OPTGRAPH_ADD)), Qt::LeftButton);
    ASSERT_EQ(w.GetPlot()->GetCurveGroups().size(), groups + 1);
    EXPECT_DOUBLE_EQ(w.GetPlot()->GetCurveGroups().back().volatility, 25.5);
}

// Legend index 1 is the second group, "R", so "Q" must be the one left. Removing index 0 after
// that would empty the chart, so it is refused with one message and the group stays.
TEST_F(OptionGraphWindowTest, TheLegendDeletesTheOwningGroupButNeverTheLastOne) {
    COptionGraphWindow& w = Open();
    w.RestoreConfiguration(Node({"Q", "R"}).get());
    ASSERT_EQ(w.GetPlot()->GetCurveGroups().size(), 2u);
    // Each group shows once in the legend though it draws two P/L lines on the price axis.
    w.OnLegendRemoveCurve(1);
    ASSERT_EQ(w.GetPlot()->GetCurveGroups().size(), 1u);
    EXPECT_EQ(w.GetPlot()->GetCurveGroups()[0].positionName, "Q");
    w.OnLegendRemoveCurve(0);
    EXPECT_EQ(w.GetPlot()->GetCurveGroups().size(), 1u);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0], "Невозможно удалить единственный график");
}

TEST_F(OptionGraphWindowTest, ZoomsAreKeptPerChartAndForgottenWithTheXAxis) {
    COptionGraphWindow& w = Open();
    w.RestoreConfiguration(Node({"Q"}).get());
    QvOptionGraph::CGraph* chart = w.GetCurrentGraph();
    ASSERT_NE(chart, nullptr);
    // GetXRange fills the visible range first and then the full range, in that order. The later
    // tests read it the same way.
    float min = 0, max = 0, fullMin = 0, fullMax = 0;
    chart->GetXRange(min, max, fullMin, fullMax);
    const float width = max - min;
    ASSERT_GT(width, 0);
    SendMessage(w.m_hWnd, WM_COMMAND, COptionGraphWindow::kZoomIn, 0);
    chart->GetXRange(min, max, fullMin, fullMax);
    // One step keeps 5/7 of the visible width, so a width of 70 becomes 50. The tolerance is one
    // percent of the old width.
    EXPECT_NEAR(max - min, width * 5 / 7, width * 0.01);
    ASSERT_EQ(w.GetVisibleRanges().count(kChartPL), 1u);
    EXPECT_TRUE(chart->IsZoomed());

    // Another tab and back: the zoom of P/L comes back on the chart of the next rebuild.
    SelectTab(kChartDelta);
    // Visiting a tab must not create a range for it. An entry appears once that chart has been
    // zoomed.
    EXPECT_EQ(w.GetVisibleRanges().count(kChartDelta), 0u);
    SelectTab(kChartPL);
    w.OnRefresh();
    float again = 0;
    // The chart is asked for again after the refresh, because a rebuild can replace it and the
    // pointer taken at the start may no longer be good.
    w.GetCurrentGraph()->GetXRange(again, max, fullMin, fullMax);
    EXPECT_FLOAT_EQ(again, w.GetVisibleRanges().at(kChartPL).first);

    // The legend numbers the axes in its own way: its 2 is volatility, while a saved "ogxatype" of
    // 2 comes back as kAxisDays in the saved-state test. The two numberings must not be mixed.
    w.OnLegendXAxisType(2);
    EXPECT_EQ(w.GetPlot()->GetPositions().axisKind, kAxisVolatility);
    // The kept ranges are in the units of the old axis. A range of prices means nothing on a
    // volatility axis, so the ranges are dropped with it.
    EXPECT_TRUE(w.GetVisibleRanges().empty());
    w.OnLegendXAxisType(7);
    EXPECT_EQ(w.GetPlot()->GetPositions().axisKind, kAxisVolatility) << "an unknown kind keeps the axis";
}

TEST_F(OptionGraphWindowTest, ZoomingOutOfANarrowRangeEndsAtTheFullRange) {
    COptionGraphWindow& w = Open();
    w.RestoreConfiguration(Node({"Q"}).get());
    QvOptionGraph::CGraph* chart = w.GetCurrentGraph();
    float min = 0, max = 0, fullMin = 0, fullMax = 0;
    chart->GetXRange(min, max, fullMin, fullMax);
    // Both ends are equal here. Multiplying a width of 0 by a factor leaves 0, so zooming out has
    // to widen such a range in some other way.
    chart->SetXRange(min + 1, min + 1);
    w.OnZoomOut();
    chart->GetXRange(min, max, fullMin, fullMax);
    EXPECT_GT(max, min) << "a range of no width opens";
    // The limit of 40 steps ends the loop even if zooming out stops making progress. The checks
    // below then report it as a failure and the test does not hang.
    for (int i = 0; i < 40 && chart->IsZoomed(); ++i) w.OnZoomOut();
    chart->GetXRange(min, max, fullMin, fullMax);
    EXPECT_FLOAT_EQ(min, fullMin);
    EXPECT_FLOAT_EQ(max, fullMax);
}

TEST_F(OptionGraphWindowTest, TheTimerRebuildsFromTheMovedQuotesAndKeepsTheZoom) {
    COptionGraphWindow& w = Open();
    w.RestoreConfiguration(Node({"Q"}).get());
    SendMessage(w.m_hWnd, WM_COMMAND, COptionGraphWindow::kZoomIn, 0);
    const std::pair<float, float> zoom = w.GetVisibleRanges().at(kChartPL);
    // The values are copied, since the rebuild below replaces those in the plot and a reference
    // would have nothing old left to compare with.
    const std::vector<float> before = w.GetPlot()->GetValues(kChartSmile).at(kSmileCallLast);
    // Key 100 is the row that FillTables gave to strike 100. Its three values move from 0.25, 0.24
    // and 0.26 to 0.40, 0.39 and 0.41.
    tables.DeskOption(100, "SiH5", "Si", "20.3.2025", 100, kOptionCall, 0.40, 0.39, 0.41);
    // The timer message is sent directly, so the rebuild runs at once and the test does not wait
    // for the interval.
    SendMessage(w.m_hWnd, WM_TIMER, COptionGraphWindow::kRebuildTimer, 0);
    EXPECT_NE(w.GetPlot()->GetValues(kChartSmile).at(kSmileCallLast), before) << "the smile follows the desk";
    float min = 0, max = 0, fullMin = 0, fullMax = 0;
    w.GetCurrentGraph()->GetXRange(min, max, fullMin, fullMax);
    EXPECT_FLOAT_EQ(min, zoom.first);
    EXPECT_FLOAT_EQ(max, zoom.second);
}

TEST_F(OptionGraphWindowTest, ABuilderThatFailsIsReportedAndTheWindowLives) {
    // A modelled-positions table without strikes: the P/L builder cannot read the option rows.
    STables broken;
    Columns columns;
    // Copies the column list without the strike column, so the rows can still be written but a
    // reader asking for the strike fails.
    for (const auto& column : kPositionColumns)
        if (std::string(column.first) != "I_STRIKE_CALCOPTION") columns.push_back(column);
    broken.Make("DIDEDEZ_CALCOPTION", columns);
    broken.Position(1, "Q", "20.3.2025", 30);
    broken.Option(2, "Q", kOptionCall, 100, 5, 1, 99, "20.3.2025");
    broken.DeskFutures(20, "SiH5", "Si", "20.3.2025");
    COptionGraphWindow& w = Open(nullptr, &broken);
    w.RestoreConfiguration(Node({"Q"}).get());
    EXPECT_FALSE(errors.empty());
    // The count is taken before the timer so that the next rebuild has to report again. A failure
    // must not stop later rebuilds from trying.
    const std::size_t reported = errors.size();
    SendMessage(w.m_hWnd, WM_TIMER, COptionGraphWindow::kRebuildTimer, 0);
    EXPECT_GT(errors.size(), reported);
    // Painting comes after two failed rebuilds, when a chart may be missing, and the window has to
    // get through it.
    Paint();
    EXPECT_TRUE(IsWindow(w.m_hWnd));
}

TEST_F(OptionGraphWindowTest, TheSavedStateNamesThePositionsAxisAndPanelButNoLook) {
    COptionGraphWindow& w = Open();
    // "gone" has no row in the tables. It must stay among the saved names, giving 3 children,
    // although it yields no curve group.
    w.RestoreConfiguration(Node({"Q", "R", "gone"}, 1, 2).get());
    const auto node = w.GetConfiguration(false);
    EXPECT_STREQ(node->GetName(), "optgraph");
    EXPECT_EQ(node->GetAttributeUInt64("clientwnd", 0), reinterpret_cast<ULONGLONG>(w.m_hWnd));
    EXPECT_EQ(node->GetAttributeInt("showpos", -1), 1);
    EXPECT_EQ(node->GetAttributeInt("ogxatype", -1), 2);
    ASSERT_EQ(node->GetChildCount(), 3);
    EXPECT_STREQ(node->GetChild(2)->GetAttribute("pname", ""), "gone");
    EXPECT_FALSE(node->HasAttribute("TemplateName"));
    EXPECT_EQ(node->FindChild("graph_settings"), nullptr);
    // The brief form leaves out the panel flag and the positions, so it cannot be used to restore
    // the window.
    const auto brief = w.GetConfiguration(true);
    EXPECT_FALSE(brief->HasAttribute("showpos"));
    EXPECT_EQ(brief->GetChildCount(), 0);

    // The reload message reads the window's own state back.
    w.GetPlot()->GetCurveGroups().clear();
    SendMessage(w.m_hWnd, COptionGraphWindow::kReloadMessage, 0, 0);
    EXPECT_EQ(w.GetPlot()->GetCurveGroups().size(), 2u);
    EXPECT_EQ(w.GetPlot()->GetPositions().axisKind, kAxisDays);
}

TEST_F(OptionGraphWindowTest, PaintsTheCurrentChartOnceAndThenFromItsPicture) {
    COptionGraphWindow& w = Open();
    w.RestoreConfiguration(Node({"Q"}).get());
    Paint();
    // Paint() invalidates the window both times, so an unchanged counter proves that the second
    // paint came from the kept picture.
    const int full = w.GetFullPaints();
    Paint();
    EXPECT_EQ(w.GetFullPaints(), full) << "nothing changed: the kept picture";
    const QImage image = Grab();
    if (const char* dir = std::getenv("TESSAMAR_GRAB_DIR")) image.save(QString(dir) + "/optgraph-window.png");
    const RECT graph = w.GetGraphRect();
    int coloured = 0;
    // Samples one pixel in four and counts the strongly coloured ones. The threshold of 100 is on
    // Qt's saturation scale of 0 to 255.
    for (int y = graph.top; y < graph.bottom; y += 2)
        for (int x = 0; x < graph.right; x += 2)
            if (QColor(image.pixel(x, y)).saturation() > 100) ++coloured;
    EXPECT_GT(coloured, 20) << "the group's curves";
    SendMessage(w.m_hWnd, WM_COMMAND, COptionGraphWindow::kZoomIn, 0);
    Paint();
    EXPECT_EQ(w.GetFullPaints(), full + 1);
}

TEST_F(OptionGraphWindowTest, TemplateCommandsBeyondTheListDoNothing) {
    COptionGraphWindow& w = Open();
    w.RestoreConfiguration(Node({"Q"}).get());
    templates = {"first"};
    // The list holds one template, index 0, so this command asks for index 1, just past its end.
    // It must be ignored without an error.
    SendMessage(w.m_hWnd, WM_COMMAND, COptionGraphWindow::kFirstTemplate + 1, 0);
    EXPECT_TRUE(errors.empty());
    EXPECT_NE(w.GetCurrentGraph(), nullptr);
}

// A curve draw of the current chart's first zone: the current P/L (first pair) or the one at expiry.
QvOptionGraph::CGraphDraw* Curve(COptionGraphWindow& w, bool firstPair) {
    for (const auto& [side, draw] : w.GetCurrentGraph()->GetZones()[0]->GetCurveDraws())
        if (draw->GetShowInLegend() == firstPair) return draw;
    return nullptr;
}

// A point inside the first zone that no curve passes near.
POINT Empty(COptionGraphWindow& w) {
    const RECT zone = w.GetCurrentGraph()->GetZones()[0]->GetRect();
    return POINT{zone.left + 2, zone.top + 2};
}

TEST_F(OptionGraphWindowTest, TheContextMenuFollowsWhatIsUnderTheMouse) {
    COptionGraphWindow& w = Open();
    w.RestoreConfiguration(Node({"Q"}).get());
    Paint();
    QvOptionGraph::CGraph& chart = *w.GetCurrentGraph();
    templates = {"Стандарт", "Тёмный"};
    w.GetPlot()->GetTemplate().SetName("Тёмный");
    // The part of the menu shared by the three situations. Template ids start at 43000 and desktop
    // ids at 41000, each plus its place, so "Тёмный" is 43001. It is ticked because the look
    // carries that name.
    const std::vector<std::string> tail = {"Применить шаблон|popup",
                                           "  Стандарт|43000",
                                           "  Тёмный|43001|v",
                                           "  |0",
                                           "  Сохранить как шаблон...|43202",
                                           "  Управление шаблонами...|43201",
                                           "|0",
                                           "Перенести на рабочий стол|popup",
                                           "  Основной|41000",
                                           "  Опционы|41001|v"};
    // Takes the middle items by value and wraps them in the fixed first item and the tail, so a
    // check lists just what differs.
    const auto with = [&](std::vector<std::string> head) {
        head.insert(head.begin(), "Показывать панель позиции|43103|v");
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };

    chart.SetMousePoint(Empty(w));
    EXPECT_EQ(Items(w.BuildContextMenu()), with({"Настройки окна...|33102", "Обновить|33101"}));

    std::vector<POINT> points;
    Curve(w, true)->BuildScreenPoints(points);
    ASSERT_FALSE(points.empty());
    // A point from the middle of the curve's own screen points is sure to lie on it, so the
    // curve's settings replace the window's settings and the refresh.
    chart.SetMousePoint(points[points.size() / 2]);
    EXPECT_EQ(Items(w.BuildContextMenu()), with({"Настройки...|33215"}));

    // The marker is placed on the very point that gave the window's menu above. The different menu
    // that follows is therefore due to the marker and not to the place.
    QvOptionGraph::CGraphModelDraw* line = chart.AddMarker(2, {Empty(w)}, {}, false);
    ASSERT_NE(line, nullptr);
    line->SetHighlighted(true);
    chart.SetMousePoint(Empty(w));
    EXPECT_EQ(Items(w.BuildContextMenu()), with({"Настройки...|33250", "Удалить|33253"}));
    // The command carries no figure with it. It acts on the one found when the menu was last
    // built.
    SendMessage(w.m_hWnd, WM_COMMAND, COptionGraphWindow::kObjectDelete, 0);
    EXPECT_TRUE(chart.GetMarkers().empty());
    // The deleted figure is forgotten by the menu.
    SendMessage(w.m_hWnd, WM_COMMAND, COptionGraphWindow::kObjectSettings, 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(OptionGraphWindowTest, TheTemplateStaysCheckedUntilTheLookIsChanged) {
    COptionGraphWindow& w = Open();
    w.RestoreConfiguration(Node({"Q"}).get());
    templates = {"Тёмный"};
    w.GetPlot()->GetTemplate().SetName("Тёмный");
    // Builds the menu afresh on each call, since the tick is decided at that time. A match needs
    // the name, the id and the tick together.
    const auto checked = [&] {
        const std::vector<std::string> items = Items(w.BuildContextMenu());
        return std::find(items.begin(), items.end(), "  Тёмный|43000|v") != items.end();
    };
    EXPECT_TRUE(checked());
    // Without the look sheet the command says so and the look stays.
    SendMessage(w.m_hWnd, WM_COMMAND, COptionGraphWindow::kWindowSettings, 0);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_TRUE(checked());

    QvOptionGraph::CGraphModelDraw* line = w.GetCurrentGraph()->AddMarker(2, {Empty(w)}, {}, false);
    lineAnswer.reset();
    w.showGraphModelSettings(line);
    EXPECT_TRUE(checked()) << "a cancelled dialog changes nothing";
    // A confirmed line style is a change of look, so the template's tick must go. The cancelled
    // dialog above had to leave it in place.
    lineAnswer = std::pair<COLORREF, int>{RGB(10, 20, 30), 4};
    w.showGraphModelSettings(line);
    EXPECT_EQ(line->GetStyle().lineColour, RGB(10, 20, 30));
    EXPECT_EQ(line->GetStyle().lineWidth, 4);
    EXPECT_FALSE(checked());
    // Both entry points reject a null figure by throwing, so a caller has to check first.
    EXPECT_THROW(w.showGraphModelSettings(nullptr), Win32::CException);
    EXPECT_THROW(w.deleteGraphModel(nullptr), Win32::CException);
}

TEST_F(OptionGraphWindowTest, ACurvesStyleGoesToItsGroupsPairAndSurvivesTheRebuild) {
    COptionGraphWindow& w = Open();
    w.RestoreConfiguration(Node({"Q"}).get());
    // A copy and not a reference, because the edits below change the group in place or rebuild it,
    // and the original colours are still needed.
    const SOptionCurveGroup before = w.GetPlot()->GetCurveGroups()[0];
    struct {
        bool firstPair;
        bool confirmed;
    } const cases[] = {{false, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        lineAnswer.reset();
        // The blue part, 1 or 2, tells the two pairs apart, so a style written to the wrong pair
        // would show.
        if (c.confirmed) lineAnswer = std::pair<COLORREF, int>{RGB(0, 128, c.firstPair ? 1 : 2), 5};
        w.EditCurveStyle(Curve(w, c.firstPair));
        const SOptionCurveGroup& group = w.GetPlot()->GetCurveGroups()[0];
        EXPECT_EQ(lineAsked.first, c.firstPair ? before.firstColour : before.secondColour);
        if (!c.confirmed) {
            EXPECT_EQ(group.secondWidth, before.secondWidth);
            continue;
        }
        EXPECT_EQ(c.firstPair ? group.firstColour : group.secondColour, lineAnswer->first);
        EXPECT_EQ(c.firstPair ? group.firstWidth : group.secondWidth, 5);
        // The curve is looked up again because confirming rebuilds the chart. The new draw must
        // take its colour from the group, or the style would be lost at the next rebuild.
        EXPECT_EQ(Curve(w, c.firstPair)->GetStyle().lineColour, lineAnswer->first) << "the rebuilt chart";
    }
    // Editing the first pair last must not have touched what the second pair was given before.
    EXPECT_EQ(w.GetPlot()->GetCurveGroups()[0].secondColour, RGB(0, 128, 2));
}

TEST_F(OptionGraphWindowTest, TextModePlacesTheDialogsTextAndTheDeleteKeyRemovesASelectedFigure) {
    COptionGraphWindow& w = Open();
    w.RestoreConfiguration(Node({"Q"}).get());
    Paint();
    SendMessage(w.m_hWnd, WM_COMMAND, 33176, 0);
    QvOptionGraph::CZone& zone = *w.GetCurrentGraph()->GetZones()[0];
    const POINT at = Empty(w);
    // Moves 40 pixels further into the zone, away from its corner, and packs the point as mouse
    // messages expect it.
    const LPARAM point = MAKELPARAM(at.x + 40, at.y + 40);
    // Cancelled, then an empty text: nothing is placed.
    for (const std::optional<std::string>& answer :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        textAnswer = answer;
        // The move comes before the press, as with a real mouse, so the chart knows the position
        // before the button goes down.
        SendMessage(w.m_hWnd, WM_MOUSEMOVE, 0, point);
        SendMessage(w.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessage(w.m_hWnd, WM_LBUTTONUP, 0, point);
        EXPECT_TRUE(zone.GetDrawnObjects().empty());
    }
    SendMessage(w.m_hWnd, WM_COMMAND, 33176, 0);
    textAnswer = "уровень";
    SendMessage(w.m_hWnd, WM_MOUSEMOVE, 0, point);
    SendMessage(w.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessage(w.m_hWnd, WM_LBUTTONUP, 0, point);
    ASSERT_EQ(zone.GetDrawnObjects().size(), 1u);
    QvOptionGraph::CGraphModelDraw* text = zone.GetDrawnObjects()[0];
    EXPECT_EQ(text->GetKind(), 3);
    EXPECT_EQ(text->GetStyle().text, "уровень");
    // Three texts were finished: the cancelled one, the empty one and the placed one. postToMain
    // just records the command, so the window did not receive it and stayed in text mode between
    // the clicks.
    EXPECT_EQ(std::count(posted.begin(), posted.end(), COptionGraphWindow::kStandardCursor), 3)
        << "each finished text returns the standard cursor";

    // Its settings edit the text; Delete removes it once it is selected.
    SendMessage(w.m_hWnd, WM_COMMAND, COptionGraphWindow::kStandardCursor, 0);
    textAnswer = "новый";
    w.showGraphModelSettings(text);
    EXPECT_EQ(textAsked, "уровень");
    EXPECT_EQ(text->GetStyle().text, "новый");
    EXPECT_FALSE(w.IsLookChanged()) << "a text is no look";
    SendMessage(w.m_hWnd, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(zone.GetDrawnObjects().size(), 1u) << "nothing selected";
    // The Delete key acts on the highlighted figure. The same key press a moment ago, with nothing
    // highlighted, had to leave the text alone.
    text->SetHighlighted(true);
    SendMessage(w.m_hWnd, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_TRUE(zone.GetDrawnObjects().empty());
}

TEST_F(OptionGraphWindowTest, ZoomingInTooNarrowlyChangesNothing) {
    COptionGraphWindow& w = Open();
    w.RestoreConfiguration(Node({"Q"}).get());
    QvOptionGraph::CGraph& chart = *w.GetCurrentGraph();
    float min = 0, max = 0, fullMin = 0, fullMax = 0;
    chart.GetXRange(min, max, fullMin, fullMax);
    const float at = (min + max) / 2;
    // Around 100 neighbouring floats lie about 0.0000076 apart, so a range this narrow leaves no
    // room for a further step. Its ends are read back, and the comparison uses what the chart
    // really kept.
    chart.SetXRange(at, at * (1 + 2e-8f) + 1e-6f);
    float narrowMin = 0, narrowMax = 0;
    chart.GetXRange(narrowMin, narrowMax, fullMin, fullMax);
    SendMessage(w.m_hWnd, WM_COMMAND, COptionGraphWindow::kZoomIn, 0);
    chart.GetXRange(min, max, fullMin, fullMax);
    EXPECT_EQ(min, narrowMin);
    EXPECT_EQ(max, narrowMax);
}

TEST_F(OptionGraphWindowTest, TheScrollBarShowsForAZoomedActiveWindowAndMovesTheRange) {
    COptionGraphWindow& w = Open();
    w.RestoreConfiguration(Node({"Q"}).get());
    QvOptionGraph::CGraph& chart = *w.GetCurrentGraph();
    float a = 0, b = 0, c = 0, d = 0;
    chart.GetXRange(a, b, c, d);
    // The graph's rectangle without a scroll bar. It is measured before the zoom and serves twice:
    // for the height the bar takes and for its return at the end.
    const RECT full = w.GetGraphRect();
    SendMessage(w.m_hWnd, WM_COMMAND, COptionGraphWindow::kZoomIn, 0);
    Paint();
    EXPECT_FALSE(IsWindowVisible(w.GetScrollBar())) << "an inactive window";
    // While the bar is hidden the arrow keys must do nothing, so the range still starts where the
    // zoom left it.
    SendMessage(w.m_hWnd, WM_KEYDOWN, VK_LEFT, 0);
    float min = 0, max = 0;
    chart.GetXRange(min, max, c, d);
    EXPECT_EQ(min, w.GetVisibleRanges().at(kChartPL).first) << "no arrows without the bar";

    w.Activate(true);
    Paint();
    ASSERT_TRUE(IsWindowVisible(w.GetScrollBar()));
    EXPECT_EQ(w.GetGraphRect().bottom, full.bottom - GetSystemMetrics(SM_CYVSCROLL));
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(w.GetScrollBar(), SB_CTL, &info);
    // The bar maps the full range to 1000 units. After one zoom step the page is 5/7 of that,
    // about 714, and the position 1/7, about 142. The tolerance of 2 covers rounding.
    EXPECT_EQ(info.nMax, 1000);
    EXPECT_NEAR(static_cast<int>(info.nPage), 1000 * 5 / 7, 2);
    EXPECT_NEAR(info.nPos, 1000 / 7, 2);

    // Passes the bar's handle as a real scroll bar would and then reads the range again, so min
    // and max are fresh after each call.
    const auto scroll = [&](int code) {
        SendMessage(w.m_hWnd, WM_HSCROLL, static_cast<WPARAM>(code),
                    reinterpret_cast<LPARAM>(w.GetScrollBar()));
        chart.GetXRange(min, max, c, d);
    };
    // From here a and b hold the zoomed range and c and d the full one. The steps below measure
    // against them and return to them.
    chart.GetXRange(a, b, c, d);
    SendMessage(w.m_hWnd, WM_KEYDOWN, VK_LEFT, 0);
    chart.GetXRange(min, max, c, d);
    // An arrow moves the range by a twentieth of its width: a visible width of 50 shifts by 2.5.
    EXPECT_FLOAT_EQ(min, a - (b - a) / 20);
    // This message carries no bar handle, so it must not be taken for a scroll of the window's own
    // bar.
    SendMessage(w.m_hWnd, WM_HSCROLL, SB_PAGELEFT, 0);
    chart.GetXRange(min, max, c, d);
    EXPECT_FLOAT_EQ(min, a - (b - a) / 20) << "only the bar's own scrolls count";

    // A page at the edge leaves a shorter range; a line at the edge does nothing.
    scroll(SB_PAGELEFT);
    // The left end stops at the edge while the right end still moves, so the range becomes
    // narrower than before.
    EXPECT_FLOAT_EQ(min, c);
    EXPECT_LT(max - min, b - a);
    const float shorter = max;
    scroll(SB_LINELEFT);
    EXPECT_FLOAT_EQ(max, shorter);

    // The thumb moves the range live and its position is not written back while it is held.
    chart.SetXRange(a, b);
    info.fMask = SIF_POS;
    info.nPos = 200;
    // The thumb's place is put into the bar itself, and the scroll message carries a position of
    // 0. The window has to ask the bar to arrive at 200 of 1000, one fifth of the full range.
    SetScrollInfo(w.GetScrollBar(), SB_CTL, &info, FALSE);
    scroll(SB_THUMBTRACK);
    EXPECT_NEAR(min, c + (d - c) / 5, (d - c) * 0.01);
    EXPECT_NEAR(max - min, b - a, (b - a) * 0.01);
    // The range is put back while the thumb still counts as held. The paint may not write that
    // range to the bar, or the thumb would jump away from 200.
    chart.SetXRange(a, b);
    Paint();
    info.fMask = SIF_POS;
    GetScrollInfo(w.GetScrollBar(), SB_CTL, &info);
    EXPECT_EQ(info.nPos, 200);
    // SB_THUMBPOSITION ends the drag. From then on a paint sets the bar from the range again,
    // which gives about 142.
    scroll(SB_THUMBPOSITION);
    chart.SetXRange(a, b);
    Paint();
    GetScrollInfo(w.GetScrollBar(), SB_CTL, &info);
    EXPECT_NEAR(info.nPos, 1000 / 7, 2) << "let go, the bar follows the range again";

    SendMessage(w.m_hWnd, WM_COMMAND, COptionGraphWindow::kShowAll, 0);
    Paint();
    EXPECT_FALSE(IsWindowVisible(w.GetScrollBar()));
    EXPECT_EQ(w.GetGraphRect().bottom, full.bottom);
}

TEST_F(OptionGraphWindowTest, TheWindowTakesTheChartsHotKeysAndGivesItsFrameItsHelpTopic) {
    Open();
    ASSERT_EQ(hotKeys.handlers.size(), 1u);
    EXPECT_EQ(hotKeys.handlers[0]->GetHotKeyGroup(), 6);
    EXPECT_EQ(host.helpId, COptionGraphWindow::kHelpId) << "the frame's help topic";
    // Destroying the window must take its handler out of the manager, which would otherwise keep a
    // pointer to an object that is gone.
    window.reset();
    EXPECT_TRUE(hotKeys.handlers.empty());
}

}  // namespace
