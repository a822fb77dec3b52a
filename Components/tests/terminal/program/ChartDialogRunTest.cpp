// The chart dialog and the indicator picker in the running program: "Графики…" asks for the new
// chart's series and its OK builds the chart; the chart menu's commands open them on that chart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <string>
#include <vector>

#include "ChartTestSupport.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/controls/ui/TreeItems.h"
#include "terminal/charts/ui/GraphSettingsIndicators.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/MathModelDraw.h"
#include "terminal/charts/Zone.h"
#include "terminal/foundation/TimeHelpers.h"
#include "terminal/res/charts/DialogResource.h"
#include "terminal/res/charts/IndicatorResource.h"

// Named apart: the run tests share one build unit.
namespace chart_dialog_run {

using namespace program_test;

// Reads the list's entries in their list order, so a caller can also check the sorting. The texts
// are copied while the dialog is open, since the control goes with it. An entry must fit the
// 256-byte buffer with its closing zero.
std::vector<std::string> ComboTexts(HWND dialog, int id) {
    std::vector<std::string> texts;
    const HWND combo = GetDlgItem(dialog, id);
    for (int i = 0, n = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0)); i < n; ++i) {
        char text[256] = {};
        SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

// A combo's first entry that starts with the text, chosen from its dropped list.
void Choose(HWND dialog, int id, const std::string& text) {
    // A text that matches no entry fails the test here and names itself, yet the dialog's handler
    // runs on, so its closing button is still pressed and the program is not left waiting in the
    // dialog.
    EXPECT_TRUE(ChooseInComboByPrefix(GetDlgItem(dialog, id), text)) << text;
}

// Text longer than 255 bytes is cut to fit the buffer. The result is a copy, so it can be compared
// after the window has closed.
std::string Caption(HWND window) {
    char text[256] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

// Finds a parameter by its key only when it is checked, so a series that is listed but switched
// off gives null just as a missing one does. The pointer leads into the instrument passed in and
// must not outlive it or a change of its params.
const SGraphConfigParam* Shown(const SGraphConfigInstrument& instrument, const std::string& key) {
    for (const SGraphConfigParam& p : instrument.params)
        if (p.key == key && p.check) return &p;
    return nullptr;
}

// The instruments' list drops down as wide as its widest text.
int droppedWidth = 0;

// "Графики…" on TQBR with МануВол (WRYI) as 5-minute bars: the chart once its configuration is in.
CGraphWindow* OpenGazpChart(program::CProgram& program, std::string& caption,
                            std::vector<std::string>& instruments) {
    // Each early null ends the opening before the dialog is watched for; the tests turn it into a
    // failure with ASSERT_NE. Once the program is logged in and loaded this wait is over at once,
    // so the function can be called later in a test too.
    if (!program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s)) return nullptr;
    if (!program_test::ChooseMarket(program, "TQBR")) return nullptr;
    // The watcher must exist before the command is given, because the dialog is answered from
    // inside the pumping below. What the test wants to know of the dialog is read first, since OK
    // closes it.
    COnWindow onDialog("Добавление графиков", [&](HWND dialog) {
        caption = Caption(dialog);
        instruments = ComboTexts(dialog, IDC_GD_INSTRUMENT);
        // Kept in a variable of the namespace beside the two out-parameters. It holds the width
        // from the latest dialog that this function answered.
        droppedWidth =
            static_cast<int>(SendDlgItemMessage(dialog, IDC_GD_INSTRUMENT, CB_GETDROPPEDWIDTH, 0, 0));
        // The instrument, the kind of interval and its multiplier together make the series:
        // minutes times 5 gives the intervalType of minutes and the intervalPeriod of 5 that the
        // tests read back.
        Choose(dialog, IDC_GD_INSTRUMENT, "МануВол");
        Choose(dialog, IDC_GD_INTERVAL, "Минутки");
        Choose(dialog, IDC_GD_MULTIPLIER, "5");
        // The split stays on as the dialog starts: the price and its volume in panes of their own.
        program_test::ClickButton(dialog, IDOK);
    });
    // The command is left for later so that this function gets on to the pumping, during which the
    // dialog opens, is filled in and is closed.
    program_test::ChooseCommandLater(program, 33107);
    CGraphWindow* chart = nullptr;
    program.PumpUntil(
        [&] {
            // The last chart in the list is taken as the new one. It is looked up again on every
            // pass, because the window can appear before its configuration does, and a chart
            // without a configuration is not ready to be read.
            const auto charts = Charts(program);
            chart = charts.empty() ? nullptr : charts.back();
            return onDialog.Seen() && chart && !chart->GetGraphConfig().empty();
        },
        20s);
    // The condition is checked again because the wait can also end by its 20 seconds running out.
    // A chart that is still empty counts as not opened, so callers may use front() on the
    // configuration of what they get.
    return chart && !chart->GetGraphConfig().empty() ? chart : nullptr;
}

// Trades come fast enough for the minutes to fill while the test runs.
std::vector<std::string> TradingMarket() {
    // The value after "--rate" is replaced in place, so DemoMarket must supply that option
    // followed by its value. With a list such as {"--rate", "10"} the find gives index 0 and index
    // 1 becomes "250".
    std::vector<std::string> args = DemoMarket();
    args[std::find(args.begin(), args.end(), "--rate") - args.begin() + 1] = "250";
    return args;
}

// The history of the chart's first instrument asked for and answered; the points it brings depend
// on the hour (the demo market trades from 10:00).
bool FirstInstrumentAnswered(CGraphWindow& chart) {
    // The configuration must have at least one pane, which holds for a chart from OpenGazpChart. A
    // first pane without instruments gives no model and so the answer false.
    const auto& instruments = chart.GetGraphConfig().front().instruments;
    const QvGraph::CGraphModel* model =
        instruments.empty() ? nullptr : chart.GetGraph()->FindGraphModel(instruments.front().ModelName());
    // The checks go from cheap to specific: a model exists, the chart's requests are answered, the
    // model is no longer loading, and a first request time is recorded for the minute trades. The
    // last one tells an answered request from one that was not made, without counting points.
    return model && program_test::HistoryAnswered(chart) && !model->IsLoading() &&
           model->GetFirstRequestTime("ALL_TRADES_TQ__MIN") != 0;
}

// Does nothing unless the environment variable names a folder, so an ordinary run writes no
// pictures. The chart is redrawn first so that the picture shows its present state, and the parent
// is grabbed to have the frame around the chart in it.
void GrabChart(CGraphWindow& chart, const char* name) {
    if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR")) {
        InvalidateRect(chart.m_hWnd, nullptr, FALSE);
        UpdateWindow(chart.m_hWnd);
        platform::ui::GrabWindowToPng(GetParent(chart.m_hWnd), (std::string(folder) + "/" + name).c_str());
    }
}

// Follows one series from the dialog to the screen: first the dialog's own texts, then the
// configuration its OK made, then the panes and draws built from that configuration, and last the
// history request. The configuration and the graph are separate structures, so each is checked.
TEST(ChartDialogRun, NewChartAsksForItsSeriesAndItsOkOpensTheChosenInstrument) {
    CDemoRun run(TradingMarket());
    run.Run([&](program::CProgram& program) {
        std::string caption;
        std::vector<std::string> instruments;
        CGraphWindow* chart = OpenGazpChart(program, caption, instruments);
        // A fatal check, since everything after it goes through the pointer. It leaves only this
        // lambda, which is the whole body of the run.
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(caption, "Добавление графиков");
        EXPECT_NE(std::find(instruments.begin(), instruments.end(), "МануВол"), instruments.end());
        // The comparison is of plain strings, byte by byte, so the list has to be in that order
        // and not in a language's own alphabetical order.
        EXPECT_TRUE(std::is_sorted(instruments.begin(), instruments.end()));
        EXPECT_GT(droppedWidth, 20);
        const GraphConfig& config = chart->GetGraphConfig();
        ASSERT_FALSE(config.front().instruments.empty());
        const SGraphConfigInstrument& gazp = config.front().instruments.front();
        EXPECT_EQ(gazp.market, "TQBR");
        EXPECT_EQ(gazp.seccode, "WRYI");
        EXPECT_EQ(gazp.intervalType, kIntervalMinutes);
        EXPECT_EQ(gazp.intervalPeriod, 5);
        EXPECT_NE(Shown(gazp, "tabTradesMin.I_LAST"), nullptr);
        ASSERT_NE(chart->GetGraph(), nullptr);
        // Panes of the graph and entries of the configuration go in pairs by index, one zone for
        // each entry. The other checks rely on this when they use the same index in both.
        EXPECT_EQ(chart->GetGraph()->GetZones().size(), config.size());
        EXPECT_EQ(gazp.name, "WRYI") << "the code the server knows it by";
        EXPECT_NE(chart->GetFrameTitle().find("5 мин"), std::string::npos) << chart->GetFrameTitle();
        // A draw is found by its series key together with the model's name, so the same key on
        // another instrument would not satisfy this.
        EXPECT_TRUE(
            chart->GetGraph()->GetZones().front()->HasGraphDraw("tabTradesMin.I_LAST", gazp.ModelName()));
        EXPECT_TRUE(program.PumpUntil([&] { return FirstInstrumentAnswered(*chart); }, 20s))
            << "its history is asked for";
        GrabChart(*chart, "gazp-chart.png");
    });
}

TEST(ChartDialogRun, CancellingTheFirstSeriesClosesTheEmptyChartAndTheMenuReopensTheDialogOnAChart) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        {
            // The braces end this watcher before OpenGazpChart sets its own for the same caption.
            // Otherwise a dialog meant to be confirmed could meet the handler that cancels it.
            COnWindow onDialog("Добавление графиков",
                               [](HWND dialog) { program_test::ClickButton(dialog, IDCANCEL); });
            program_test::ChooseCommandLater(program, 33107);
            ASSERT_TRUE(program.PumpUntil([&] { return onDialog.Seen(); }, 20s));
            // The wait is for no charts at all, which is why this part comes before another chart
            // is opened.
            EXPECT_TRUE(program.PumpUntil([&] { return Charts(program).empty(); }, 10s))
                << "the empty chart closes";
        }
        std::string caption;
        std::vector<std::string> instruments;
        CGraphWindow* chart = OpenGazpChart(program, caption, instruments);
        ASSERT_NE(chart, nullptr);
        // Taken as a number and not assumed, because the split decides how many panes the first
        // dialog makes. The later checks are relative to it.
        const size_t zones = chart->GetGraphConfig().size();

        // The menu's "Редактирование графиков" on the first pane: cancelled, the chart stays as it was.
        std::string editCaption, interval;
        {
            COnWindow onEdit("Редактирование графиков", [&](HWND dialog) {
                editCaption = Caption(dialog);
                char text[64] = {};
                GetDlgItemText(dialog, IDC_GD_INTERVAL, text, sizeof text);
                interval = text;
                // The interval is really changed before the cancel, so the check that minutes
                // remain in the configuration proves that the dialog's changes were dropped and
                // not merely that there were none.
                Choose(dialog, IDC_GD_INTERVAL, "Дневки");
                program_test::ClickButton(dialog, IDCANCEL);
            });
            // The menu is opened at an empty point of the chart, since a click on a series could
            // bring up the series' own commands.
            ASSERT_TRUE(ui_input::RightClickAndChoose(chart->m_hWnd, EmptyPoint(*chart),
                                                      {"График", "Редактировать график..."}));
            EXPECT_TRUE(program.PumpUntil([&] { return onEdit.Seen(); }, 10s));
        }
        EXPECT_EQ(editCaption, "Редактирование графиков");
        EXPECT_EQ(interval, "Минутки");
        EXPECT_EQ(chart->GetGraphConfig().front().instruments.front().intervalType, kIntervalMinutes);
        EXPECT_EQ(chart->GetGraphConfig().size(), zones);

        // "Добавить график..." adds ПромВол into a pane of its own.
        {
            COnWindow onAdd("Добавление графиков", [&](HWND dialog) {
                Choose(dialog, IDC_GD_INSTRUMENT, "ПромВол");
                // The split is switched off only if it is on, because a click toggles it. With it
                // off the price and its volume share one pane, so exactly one pane is added.
                if (IsDlgButtonChecked(dialog, IDC_GD_SPLIT) == BST_CHECKED)
                    ClickControl(GetDlgItem(dialog, IDC_GD_SPLIT));
                program_test::ClickButton(dialog, IDOK);
            });
            ASSERT_TRUE(ui_input::RightClickAndChoose(chart->m_hWnd, EmptyPoint(*chart),
                                                      {"График", "Добавить график..."}));
            EXPECT_TRUE(program.PumpUntil([&] { return onAdd.Seen(); }, 10s));
        }
        const GraphConfig& config = chart->GetGraphConfig();
        ASSERT_EQ(config.size(), zones + 1);
        ASSERT_FALSE(config.back().instruments.empty());
        EXPECT_EQ(config.back().instruments.front().seccode, "CCIT");
        // The add dialog was not given an interval here, so the 5 shows that it started from the
        // interval of the chart it was opened on.
        EXPECT_EQ(config.back().instruments.front().intervalPeriod, 5) << "the chart's interval";
        EXPECT_EQ(chart->GetGraph()->GetZones().size(), config.size());
        GrabChart(*chart, "gazp-sber-chart.png");
    });
}

TEST(ChartDialogRun, AddIndicatorPutsThePickedIndicatorOnTheChosenSeries) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        std::string caption;
        std::vector<std::string> instruments;
        CGraphWindow* chart = OpenGazpChart(program, caption, instruments);
        ASSERT_NE(chart, nullptr);
        const size_t zones = chart->GetGraphConfig().size();
        std::string series;
        {
            COnWindow onPicker("Добавление индикатора", [&](HWND dialog) {
                const HWND tree = GetDlgItem(dialog, IDC_GMM_TREE);
                // Indicators are the children of group items, so the search goes over the roots
                // and then over each root's children. It looks for the function's name held by the
                // item, not for the text shown. If nothing is found the item stays null and the
                // click below is what reports it.
                HTREEITEM sma = nullptr;
                for (HTREEITEM group = TreeRelative(tree, nullptr, TVGN_ROOT); group && !sma;
                     group = TreeRelative(tree, group, TVGN_NEXT))
                    for (HTREEITEM item = TreeRelative(tree, group, TVGN_CHILD); item;
                         item = TreeRelative(tree, item, TVGN_NEXT))
                        if (FunctionOfItem(tree, item) == "SMA") sma = item;
                EXPECT_TRUE(ClickTreeItem(tree, sma));
                char text[256] = {};
                const HWND list = GetDlgItem(dialog, IDC_GMM_SERIES);
                // The series is not chosen by the test: the text of the current selection is read
                // to learn which one the picker proposes by itself.
                SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(SendMessage(list, LB_GETCURSEL, 0, 0)),
                            reinterpret_cast<LPARAM>(text));
                series = text;
                program_test::ClickButton(dialog, IDOK);
            });
            ASSERT_TRUE(ui_input::RightClickAndChoose(chart->m_hWnd, EmptyPoint(*chart),
                                                      {"Индикаторы", "Добавить индикатор..."}));
            EXPECT_TRUE(program.PumpUntil([&] { return onPicker.Seen(); }, 10s));
        }
        EXPECT_EQ(series, "WRYI : Последняя");
        const GraphConfig& config = chart->GetGraphConfig();
        ASSERT_EQ(config.size(), zones) << "an overlay stays in its series' pane";
        ASSERT_EQ(config.front().mathmodels.size(), 1u);
        const SGraphConfigMathModel& sma = config.front().mathmodels.front();
        EXPECT_EQ(sma.config.functionName, "SMA");
        // The group key is the market joined with the code, "TQBR" and "WRYI", the same form as a
        // model's name. With the curve key it tells which series the indicator is computed on.
        EXPECT_EQ(sma.groupkey, "TQBRWRYI");
        EXPECT_EQ(sma.curvekey, "tabTradesMin.I_LAST");
        EXPECT_EQ(chart->GetGraph()->GetZones().front()->GetMathModelDraws().size(), 1u);
        GrabChart(*chart, "gazp-sma-chart.png");
    });
}

}  // namespace chart_dialog_run

namespace chart_dialog_run {

// A day's date as a data request writes it, "DD.MM.YYYY", `daysBack` days before now.
std::string RequestDate(int daysBack, const char* time = nullptr) {
    // Steps back in whole days of 86400 seconds, so 3 days are 259200 seconds, and writes the day
    // of that moment with leading zeros. With a time given the text becomes "DD.MM.YYYY HH:MM:SS",
    // which is longer than 10 characters; the test below uses that length to tell the two forms
    // apart.
    SYSTEMTIME day{};
    TimeToSystemTime(static_cast<TimeValue>(std::time(nullptr)) - 86400 * daysBack, day);
    char text[32] = {};
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", day.wDay, day.wMonth, day.wYear);
    return time ? std::string(text) + " " + time : std::string(text);
}

// Only day, month and year are filled in and the hours stay zero, so the result is the start of
// that day. A request's text with a time in it gives the same value as the date alone.
TimeValue DayOf(const std::string& date) {
    int d = 0, m = 0, y = 0;
    ParseDateString(date.c_str(), d, m, y);
    SYSTEMTIME day{};
    day.wDay = static_cast<WORD>(d);
    day.wMonth = static_cast<WORD>(m);
    day.wYear = static_cast<WORD>(y);
    return SystemTimeToTime(day);
}

// The chart of a completed data request: the chart dialog proposes the request's instrument over its
// range, and its OK builds the chart; a table the market has not got, or a cancelled dialog, leave the
// new chart empty.
TEST(ChartDialogRun, ADataRequestsChartProposesItsInstrumentOverItsRange) {
    const struct {
        std::string from, to;
        int tableKind;
        bool ok;
        bool built;
    } cases[] = {
        {RequestDate(3), "", 7, true, true},
        {RequestDate(4, "10:00:00"), RequestDate(1, "18:30:00"), 7, true, true},
        {RequestDate(2), "", 99, true, false},
        {RequestDate(2), "", 7, false, false},
    };
    // Each case gets a program of its own, so the chart count of 1 below holds and no request is
    // left from the case before.
    for (const auto& c : cases) {
        CDemoRun run;
        run.Run([&](program::CProgram& program) {
            ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
            // The request is put straight into the settings under key 7, the key that
            // OpenRequestDataChart gets below. The last field, the table's kind, is a separate
            // number that is also 7 in the cases where the dialog opens.
            program.GetController()->GetSettings()->m_requestData[7] = {"TQBR", "WRYI", c.from, c.to,
                                                                        c.tableKind};
            std::string instrument;
            bool rangeMode = false;
            COnWindow onDialog("Добавление графиков", [&](HWND dialog) {
                char text[128] = {};
                GetDlgItemText(dialog, IDC_GD_INSTRUMENT, text, sizeof text);
                instrument = text;
                rangeMode = IsDlgButtonChecked(dialog, IDC_GD_RANGE_MODE) == BST_CHECKED;
                program_test::ClickButton(dialog, c.ok ? IDOK : IDCANCEL);
            });
            program.GetController()->OpenRequestDataChart(7);
            // Checked without any pumping: the call returns after the dialog has been answered, so
            // the chart and its configuration are already final.
            ASSERT_EQ(Charts(program).size(), 1u) << "the request's chart opens in every case";
            CGraphWindow& chart = *Charts(program).front();
            EXPECT_EQ(onDialog.Seen(), c.tableKind == 7) << c.tableKind;
            if (!c.built) {
                EXPECT_TRUE(chart.GetGraphConfig().empty());
                EXPECT_TRUE(chart.GetGraph()->GetZones().empty());
                // Leaves the lambda for this case only; the loop goes on with the next one. For
                // table kind 99 no dialog appeared, so there is no instrument or range to compare.
                return;
            }
            EXPECT_EQ(instrument, "МануВол");
            EXPECT_TRUE(rangeMode) << "the request's own range, no depth";
            const GraphConfig& config = chart.GetGraphConfig();
            ASSERT_FALSE(config.empty());
            ASSERT_FALSE(config.front().instruments.empty());
            const SGraphConfigInstrument& entry = config.front().instruments.front();
            EXPECT_EQ(entry.seccode, "WRYI");
            EXPECT_EQ(entry.market, "TQBR");
            EXPECT_EQ(entry.historyDays, 0);
            EXPECT_EQ(entry.from, DayOf(c.from)) << "from the request's first day";
            EXPECT_EQ(entry.opendate, c.to.empty()) << c.to;
            // A bare date has exactly 10 characters and "DD.MM.YYYY 10:00:00" has 19, so the
            // length tells whether the request had times.
            const bool timed = c.from.size() > 10;
            EXPECT_EQ(entry.usetime, timed ? 1 : 0);
            if (timed) {
                // The times are seconds from the start of a day: 10:00:00 is 36000 and 18:30:00 is
                // 66600. They are kept apart from the dates, which is why from and to are compared
                // with whole days.
                EXPECT_EQ(entry.timefrom, 10 * 3600) << "the trading time the request's times name";
                EXPECT_EQ(entry.timeto, 18 * 3600 + 30 * 60);
            }
            if (!c.to.empty()) {
                // The last day counts in full: 86399 is one second less than a day, so the range
                // ends at 23:59:59 even though the request named 18:30:00.
                EXPECT_EQ(entry.to, DayOf(c.to) + 86399) << "to its last day's end";
            }
            EXPECT_NE(Shown(entry, "tabTradesMin.I_LAST"), nullptr);
            EXPECT_EQ(chart.GetGraph()->GetZones().size(), config.size());
            EXPECT_NE(chart.GetFrameTitle().find("WRYI"), std::string::npos) << chart.GetFrameTitle();
            GrabChart(chart, "request-chart.png");
        });
    }
}

}  // namespace chart_dialog_run
