/*
 * Runs the graph dialog against a list of chart zones and checks what it writes back, refuses or
 * returns. The fixture's Run builds the dialog on the zones member, which the dialog edits in
 * place, plays the test's actions, and copies out the split zones, the new zone and the
 * point-and-figure flag before the dialog is destroyed. Tests for adding append the new zone to
 * zones themselves before calling Run. Message boxes are collected by a CBoxRecorder, which has to
 * exist before the dialog runs.
 */
#include "terminal/chartwindow/ui/GraphDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "ChartDialogSupport.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/controls/ui/PropertyCheckButton.h"
#include "terminal/res/charts/DialogResource.h"

using namespace chartdlg_test;

namespace {

SGraphConfigParam Series(const char* key, int style, bool shown, int axis = 2) {
    SGraphConfigParam s;
    s.key = key;
    s.name = key;
    // style and startstyle begin equal, so a series counts as unchanged until a test alters it.
    s.style = s.startstyle = style;
    s.check = shown;
    s.axis = axis;
    return s;
}

SGraphConfigInstrument Instrument(const char* code, int type, int period) {
    SGraphConfigInstrument i;
    i.seccode = i.name = code;
    i.market = "TQBR";
    i.intervalType = i.startIntervalType = type;
    i.intervalPeriod = period;
    // Three whole local days, as a depth of 3 gives them.
    i.historyDays = 3;
    // Starts at the local midnight of the day holding this time.
    i.from = static_cast<int>(GetDayStart(1700000000));
    // The last second of the third day. Stepping by day starts instead of adding 3 * 86400 keeps
    // this right when a clock change makes a day 23 or 25 hours long.
    i.to = static_cast<int>(GetNextDayStart(GetNextDayStart(GetNextDayStart(i.from))) - 1);
    // Two series are shown and two hidden. Tests find them by key, so renaming a key here breaks
    // those lookups.
    i.params = {Series("tabTradesMin.I_LAST", 4, true), Series("tabTradesMin.I_LASTVOLLOT", 5, true),
                Series("tabQuotes.I_BID", 2, false), Series("tabAllTrades.I_LAST", 2, false)};
    return i;
}

// Everything of a zone list that the chart reads back, as text.
std::string Describe(const GraphConfig& zones) {
    // Gives two lists one text to compare, so a single EXPECT_EQ covers zones, instruments and
    // series. Fields not written here, such as startstyle, cannot make a difference show.
    std::ostringstream out;
    for (const SGraphConfigZone& z : zones) {
        out << z.name << '|' << z.changed << '\n';
        for (const SGraphConfigInstrument& i : z.instruments) {
            out << ' ' << i.seccode << i.market << ' ' << i.intervalType << ' ' << i.intervalPeriod << ' '
                << i.historyDays << ' ' << i.from << ' ' << i.to << ' ' << i.usetime << i.timefrom << i.timeto
                << i.opendate << i.seriesChanged << i.intervalChanged << '\n';
            for (const SGraphConfigParam& p : i.params)
                out << "  " << p.key << ' ' << p.check << p.onlycreate << p.changed << ' ' << p.style << ' '
                    << p.axis << '\n';
        }
    }
    return out.str();
}

void Select(HWND dialog, int id, int index) {
    // CB_SETCURSEL does not send CBN_SELCHANGE, so the notification a user's choice would cause is
    // sent by hand. Without it the dialog would not learn of the new selection.
    SendMessage(GetDlgItem(dialog, id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// SendMessage returns after the dialog has handled the command, so a test can check right away
// whether OK was refused.
void Ok(HWND dialog) { SendMessage(dialog, WM_COMMAND, IDOK, 0); }
void Cancel(HWND dialog) { SendMessage(dialog, WM_COMMAND, IDCANCEL, 0); }

// Holds the zones a dialog works on and the results of the last Run.
class GraphDlgTest : public ::testing::Test {
protected:
    // The process id in the file name keeps test processes running at the same time from sharing
    // one trading times file. The zone list starts with one zone holding SBER at one minute.
    GraphDlgTest()
        : times((std::filesystem::temp_directory_path() / ("graphdlg-" + std::to_string(getpid()) + ".xml"))
                    .string()) {
        zones.resize(1);
        zones[0].name = "[0] Область";
        zones[0].instruments.push_back(Instrument("SBER", kIntervalMinutes, 1));
    }
    // Removing a file that no dialog wrote just returns false, so tests that store no times need
    // no special care.
    ~GraphDlgTest() override { std::filesystem::remove(times); }

    INT_PTR Run(int mode, const std::function<void(HWND)>& act, bool pointFigure = false) {
        CGraphDlg dialog(mode, zones, mode == CGraphDlg::kAdding, pointFigure, false, nullptr, times);
        // An added zone has no place in the chart yet, hence -1; editing works on zone 0.
        dialog.SetZoneIndex(mode == CGraphDlg::kAdding ? -1 : 0);
        if (clock) dialog.m_clock = clock;
        // Lets ChooseStyle reach the running dialog. It is valid only during RunDialog and is
        // cleared below, before the local dialog goes out of scope.
        dlg = &dialog;
        const INT_PTR result = RunDialog(dialog, act);
        dialog.GetSplitZones(split);
        SGraphConfigZone* zone = nullptr;
        // The zone is copied because the pointer obtained from the dialog must not be relied on
        // once the dialog is gone.
        if (dialog.GetNewZone(zone) && zone) newZone = *zone;
        pf = dialog.IsPointAndFigure();
        dlg = nullptr;
        return result;
    }
    // The style cell of the row showing the series chosen as the user chooses it.
    void ChooseStyle(HWND dialog, const std::string& key, int index) {
        CPropertyGridCtrl& grid = dlg->GetSeriesGrid().Grid();
        for (int r = 0; r < grid.GetItemCount(); ++r) {
            // The check cell of a row carries a pointer to its series, so the row is found by key
            // and does not depend on the order of the rows.
            auto* s = reinterpret_cast<SGraphConfigParam*>(
                grid.GetProperty(r, CSeriesGrid::kColCheck)->GetItemData());
            if (s->key != key) continue;
            // The style cell is selected first, as a user would do, and then the grid is sent the
            // change message with the chosen index as a VT_I4 value.
            grid.SelectItem(r, CSeriesGrid::kColStyle);
            VARIANT value{};
            value.vt = VT_I4;
            value.lVal = index;
            SendMessage(grid.m_hWnd, WM_PROPERTY_CHANGED, reinterpret_cast<WPARAM>(&value),
                        reinterpret_cast<LPARAM>(grid.GetProperty(r, CSeriesGrid::kColStyle)));
            return;
        }
        // Records the failure without throwing, so a missing series shows up under its key.
        ADD_FAILURE() << "no row of " << key;
        (void)dialog;
    }

    std::string times;
    // zones is both input and output of a run; split is filled from the dialog after each one.
    GraphConfig zones, split;
    SGraphConfigZone newZone;
    bool pf = false;
    // While empty, the dialog keeps the clock it was built with. A test that depends on the date
    // sets this before Run.
    std::function<TimeValue()> clock;
    CGraphDlg* dlg = nullptr;
};

TEST_F(GraphDlgTest, StoresThePeriodOfTheIntervalAndMultiplierAndRefusesAMultiplierThatIsNoNumber) {
    // Periods are in minutes: 5 days are 5 * 1440 = 7200 and 2 months are 2 * 43200 = 86400.
    // Minutes stop at one day, so 2000 gives 1440. Zero and negative multipliers count as 1, so -3
    // weeks give 10080. Spaces around a number are accepted; letters or an empty text are not.
    const struct {
        int interval;  // index in the interval combo: ticks, minutes, days, weeks, months
        const char* multiplier;
        int period;  // 0: refused
    } cases[] = {
        {2, "5", 7200},  {1, "2000", 1440}, {1, "0", 1},   {2, "0", 1440}, {3, "-3", 10080},
        {4, "2", 86400}, {1, " 15 ", 15},   {1, "abc", 0}, {1, "5x", 0},   {1, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.multiplier) + " at " + std::to_string(c.interval));
        // An accepted case writes its period into the zone, so each case starts from a fresh
        // instrument, and the snapshot is taken after that.
        zones[0].instruments[0] = Instrument("SBER", kIntervalMinutes, 1);
        const std::string before = Describe(zones);
        CBoxRecorder boxes;
        const INT_PTR result = Run(CGraphDlg::kEditing, [&](HWND dialog) {
            Select(dialog, IDC_GD_INTERVAL, c.interval);
            SetDlgItemText(dialog, IDC_GD_MULTIPLIER, c.multiplier);
            Ok(dialog);
            // A refused OK leaves the dialog running, and only Cancel ends it, which is why the
            // result is IDCANCEL for these cases.
            if (c.period == 0) {
                EXPECT_TRUE(IsWindow(dialog)) << "the dialog stays open";
                Cancel(dialog);
            }
        });
        if (c.period == 0) {
            EXPECT_EQ(result, IDCANCEL);
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].text, "Ошибка. Множитель периода должен быть целым числом.");
            EXPECT_EQ(boxes.Boxes()[0].caption, "Ошибка");
            EXPECT_EQ(Describe(zones), before) << "Cancel after edits leaves the chart as it was";
            continue;
        }
        EXPECT_EQ(result, IDOK);
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_EQ(zones[0].instruments[0].intervalPeriod, c.period);
    }
}

TEST_F(GraphDlgTest, AskesForTheHistoryAgainOnlyWhenTheIntervalClassOrTheTimeGridStepChanges) {
    // Going from 1 to 5 minutes or from minutes to ticks (combo index 0) needs new history. From
    // 20 to 40 minutes the step stays the same, and 15 to 15 changes nothing.
    const struct {
        int fromType, fromPeriod, toInterval;
        const char* multiplier;
        bool reload;
    } cases[] = {
        {kIntervalMinutes, 1, 1, "5", true},
        {kIntervalMinutes, 20, 1, "40", false},
        {kIntervalMinutes, 5, 0, "1", true},
        {kIntervalMinutes, 15, 1, "15", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fromPeriod) + " to " + c.multiplier);
        zones[0].instruments[0] = Instrument("SBER", c.fromType, c.fromPeriod);
        // A second instrument showing trades is marked too; its own dates stay the chart's.
        zones[0].instruments.resize(1);
        // The resize before this drops the GAZP entry of the previous case, so the list always has
        // exactly two instruments.
        zones[0].instruments.push_back(Instrument("GAZP", c.fromType, c.fromPeriod));
        ASSERT_EQ(Run(CGraphDlg::kEditing,
                      [&](HWND dialog) {
                          // The history keeps its dates: only the interval is in question.
                          Select(dialog, IDC_GD_INTERVAL, c.toInterval);
                          SetDlgItemText(dialog, IDC_GD_MULTIPLIER, c.multiplier);
                          Ok(dialog);
                      }),
                  IDOK);
        for (const SGraphConfigInstrument& i : zones[0].instruments)
            EXPECT_EQ(i.intervalChanged, c.reload) << i.seccode;
    }
}

TEST_F(GraphDlgTest, OkNeedsATickedSeriesAndAnInstrument) {
    CBoxRecorder boxes;
    // Adding without a market: the instrument is empty.
    zones.push_back(zones[0]);
    // The appended zone has an instrument, but none is selected in the dialog, so OK reports an
    // error and Cancel has to end the run.
    EXPECT_EQ(Run(CGraphDlg::kAdding,
                  [&](HWND dialog) {
                      Ok(dialog);
                      Cancel(dialog);
                  }),
              IDCANCEL);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Ошибка. Должен быть выбран инструмент списке.");
    EXPECT_EQ(zones.size(), 1u) << "the zone the caller appended for the run is gone";

    // The recorder keeps boxes across runs; without clearing it the next size check would see 2.
    boxes.Boxes().clear();
    for (SGraphConfigParam& p : zones[0].instruments[0].params) p.check = false;
    Run(CGraphDlg::kEditing, [&](HWND dialog) {
        Ok(dialog);
        Cancel(dialog);
    });
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Ошибка. Должен быть отмечен по крайней мере один параметр в списке.");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Ошибка");
}

TEST_F(GraphDlgTest, AllFieldsClearedHidesTheSeriesThatAreNotStandard) {
    // A shown series outside the standard ones, which must turn the switch on when the dialog
    // opens.
    zones[0].instruments[0].params.push_back(Series("tabQuotes.formula:F1", 2, true));
    ASSERT_EQ(Run(CGraphDlg::kEditing,
                  [&](HWND dialog) {
                      EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_GD_ALL_FIELDS), BST_CHECKED)
                          << "a shown formula turns the list of every field on";
                      // The mark is set first and the click then makes the dialog act on it, since
                      // CheckDlgButton alone sends no notification.
                      CheckDlgButton(dialog, IDC_GD_ALL_FIELDS, BST_UNCHECKED);
                      Click(dialog, IDC_GD_ALL_FIELDS);
                      Ok(dialog);
                  }),
              IDOK);
    const auto& params = zones[0].instruments[0].params;
    const auto formula = std::find_if(params.begin(), params.end(), [](const SGraphConfigParam& p) {
        return p.key == "tabQuotes.formula:F1";
    });
    // The series has to stay in the list, unticked and marked as changed, so that the chart can
    // tell it was hidden. It must not be erased.
    ASSERT_NE(formula, params.end());
    EXPECT_FALSE(formula->check);
    EXPECT_TRUE(formula->changed);
}

TEST_F(GraphDlgTest, XOWhileEditingEndsWithFourAndShowsOnlyTheMinuteClose) {
    // The callback clicks neither OK nor Cancel: choosing style 4 closes the dialog by itself with
    // its own result code.
    EXPECT_EQ(Run(CGraphDlg::kEditing, [&](HWND dialog) { ChooseStyle(dialog, "tabTradesMin.I_LAST", 4); }),
              CGraphDlg::kPointFigureResult);
    // The volume series was shown at the start, so this also proves that the other series get
    // unticked.
    for (const SGraphConfigParam& p : zones[0].instruments[0].params)
        EXPECT_EQ(p.check, p.key == "tabTradesMin.I_LAST") << p.key;
}

TEST_F(GraphDlgTest, XOWhileAddingGoesToANewWindowWithoutTicks) {
    zones.push_back(zones[0]);
    std::vector<std::string> intervals;
    // Both flags start opposite to what is expected, so a callback that never ran would fail the
    // test.
    bool newWindow = false, splitEnabled = true;
    Run(CGraphDlg::kAdding, [&](HWND dialog) {
        ChooseStyle(dialog, "tabTradesMin.I_LAST", 4);
        newWindow = IsDlgButtonChecked(dialog, IDC_GD_NEW_WINDOW) == BST_CHECKED;
        splitEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_GD_SPLIT));
        const HWND combo = GetDlgItem(dialog, IDC_GD_INTERVAL);
        for (int i = 0; i < SendMessage(combo, CB_GETCOUNT, 0, 0); ++i) {
            // CB_GETLBTEXT takes no buffer size, so the buffer must be larger than the longest
            // interval name.
            char text[64] = {};
            SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            intervals.push_back(text);
        }
        EXPECT_EQ(ItemText(dialog, IDC_GD_INTERVAL), "Минутки");
        Cancel(dialog);
    });
    EXPECT_TRUE(newWindow);
    EXPECT_FALSE(splitEnabled);
    // The flag is read after Cancel and is still set: the choice of style is reported even when
    // the dialog is dismissed.
    EXPECT_TRUE(pf);
    EXPECT_EQ(intervals, (std::vector<std::string>{"Минутки", "Дневки", "Недели", "Месяцы"}));
}

TEST_F(GraphDlgTest, AnAddingDialogStartsSplitAndGivesAZoneForEachShownSeriesNumberedOnFromTheChart) {
    // On ticks, where the trades' prices are drawn.
    zones[0].instruments[0].intervalType = kIntervalTicks;
    // The added zone is a copy with the next number. Three of its four series are shown, so three
    // zones are expected from the split.
    SGraphConfigZone added = zones[0];
    added.name = "[1] Область";
    added.instruments[0].params = {Series("tabAllTrades.I_LAST", 2, true),
                                   Series("tabAllTrades.I_LASTVOLLOT", 5, false),
                                   Series("tabQuotes.I_BID", 2, true), Series("tabQuotes.I_ASK", 2, true)};
    zones.push_back(added);
    bool splitOn = false;
    ASSERT_EQ(Run(CGraphDlg::kAdding,
                  [&](HWND dialog) {
                      // Read before anything is clicked, so it is the dialog's own starting state.
                      splitOn = IsDlgButtonChecked(dialog, IDC_GD_SPLIT) == BST_CHECKED;
                      // This run has no market, so the code is put into the combo by hand. With
                      // nothing selected OK would be refused.
                      SendDlgItemMessage(dialog, IDC_GD_INSTRUMENT, CB_ADDSTRING, 0,
                                         reinterpret_cast<LPARAM>("SBER"));
                      SendDlgItemMessage(dialog, IDC_GD_INSTRUMENT, CB_SETCURSEL, 0, 0);
                      Ok(dialog);
                  }),
              IDOK);
    EXPECT_TRUE(splitOn);
    // The split zones come back separately through GetSplitZones; the list itself still holds the
    // chart's zone and the one added zone.
    ASSERT_EQ(zones.size(), 2u) << "the new zone the split zones replace";
    ASSERT_EQ(split.size(), 3u);
    // Numbering goes on after the chart's "[0] Область", and the first split zone keeps the number
    // of the zone it replaces.
    const char* const names[] = {"[1] Область", "[2] Область", "[3] Область"};
    const char* const shown[] = {"tabAllTrades.I_LAST", "tabQuotes.I_BID", "tabQuotes.I_ASK"};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(split[k].name, names[k]);
        ASSERT_EQ(split[k].instruments.size(), 1u);
        std::vector<std::string> keys;
        for (const SGraphConfigParam& p : split[k].instruments[0].params)
            if (p.check) keys.push_back(p.key);
        EXPECT_EQ(keys, std::vector<std::string>{shown[k]});
        // Only the first zone holds the trades' price. Their volume is not ticked there, but it is
        // marked onlycreate.
        if (k == 0) {
            EXPECT_TRUE(split[k].instruments[0].params[1].onlycreate)
                << "the trades' volume comes with their price";
        }
    }
}

TEST_F(GraphDlgTest, DatesStopAtTheLocalNowAndTradingTimeGoesToEveryEntryOfTheInstrument) {
    // 02:30 in Moscow is 23:30 UTC of the day before: the local day is the one that may be chosen.
    const char* zone = std::getenv("TZ");
    // Copied into a string because setenv may invalidate the pointer returned by getenv. An unset
    // variable is kept as an empty string and is unset again below.
    const std::string saved = zone ? zone : "";
    setenv("TZ", "Europe/Moscow", 1);
    // tzset makes the C library read TZ again, and the local time caches are cleared so that no
    // offsets of the former zone remain. Both are repeated when the zone is restored.
    tzset();
    ClearLocalTimeCaches();
    const TimeValue now = 1765927800;  // 2025-12-16 23:30 UTC, 2025-12-17 02:30 in Moscow
    clock = [now] { return now; };
    // Entry 1 has the same code as entry 0 and entry 2 has another, which separates the entries
    // that must get the trading time from the one that must not.
    zones[0].instruments.push_back(Instrument("SBER", kIntervalMinutes, 1));
    zones[0].instruments.push_back(Instrument("GAZP", kIntervalMinutes, 1));
    SYSTEMTIME latest{};
    ASSERT_EQ(Run(CGraphDlg::kEditing,
                  [&](HWND dialog) {
                      SYSTEMTIME limits[2] = {};
                      SendMessage(GetDlgItem(dialog, IDC_GD_DATE_TO), DTM_GETRANGE, 0,
                                  reinterpret_cast<LPARAM>(limits));
                      // DTM_GETRANGE puts the earliest date in the first element and the latest in
                      // the second.
                      latest = limits[1];
                      CheckDlgButton(dialog, IDC_GD_USE_TIME, BST_CHECKED);
                      Click(dialog, IDC_GD_USE_TIME);
                      // The third field is the day of the week, left at 0. The times are 10:00:00
                      // and 18:45:30.
                      SYSTEMTIME from{2025, 12, 0, 17, 10, 0, 0, 0}, to{2025, 12, 0, 17, 18, 45, 30, 0};
                      SendMessage(GetDlgItem(dialog, IDC_GD_TIME_FROM), DTM_SETSYSTEMTIME, GDT_VALID,
                                  reinterpret_cast<LPARAM>(&from));
                      SendMessage(GetDlgItem(dialog, IDC_GD_TIME_TO), DTM_SETSYSTEMTIME, GDT_VALID,
                                  reinterpret_cast<LPARAM>(&to));
                      Ok(dialog);
                  }),
              IDOK);
    // The zone is put back before the checks, so a failing assertion below does not leave other
    // tests running in Moscow time.
    if (saved.empty())
        unsetenv("TZ");
    else
        setenv("TZ", saved.c_str(), 1);
    tzset();
    ClearLocalTimeCaches();
    // Packs the date into one number. A limit taken from the UTC day would give 20251216.
    EXPECT_EQ(latest.wYear * 10000 + latest.wMonth * 100 + latest.wDay, 20251217);
    EXPECT_EQ(latest.wHour * 100 + latest.wMinute, 230);
    const auto& entries = zones[0].instruments;
    for (size_t i : {0u, 1u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].usetime, 1);
        // Seconds since midnight: 10 * 3600 = 36000. The end of 18:45:30 loses its 30 seconds and
        // becomes 67500.
        EXPECT_EQ(entries[i].timefrom, 36000);
        EXPECT_EQ(entries[i].timeto, 18 * 3600 + 45 * 60) << "cut to whole minutes";
    }
    EXPECT_EQ(entries[2].usetime, 0) << "another instrument keeps its own";
    CTradingTimes stored;
    // The dialog has to have written the file by the time it closed, under the instrument's code.
    ASSERT_TRUE(stored.Load(times));
    const STradingTime* sber = stored.Find("SBER");
    ASSERT_NE(sber, nullptr);
    EXPECT_TRUE(sber->usetime);
    EXPECT_EQ(sber->from, 36000);
}

}  // namespace
