/*
 * Drives a series grid inside a real host window and checks both what its cells show and what it
 * writes back to the series. Make builds the grid, the host and the list view, and Fill then turns
 * a vector of series into rows. An edit goes in as a window message, the control notifies the
 * host, and the host hands the change to the grid, which updates the caller's vector in place. So
 * the vector has to outlive the edits, and the tests read it straight after each one.
 */
#include "terminal/chartwindow/ui/SeriesGrid.h"

#include <gtest/gtest.h>

#include "ChartDialogSupport.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/chartwindow/ui/GraphColor.h"
#include "terminal/chartwindow/ui/SeriesParams.h"
#include "terminal/controls/ui/PropertyCheckButton.h"

using namespace chartdlg_test;

namespace {

// Gives style and startstyle the same value, so a test can tell whether an edit moved only the
// first or both. Axis 2 is the one the grid shows as "Правая".
SGraphConfigParam Series(const char* key, const char* name, int style) {
    SGraphConfigParam s;
    s.key = key;
    s.name = name;
    s.style = style;
    s.startstyle = style;
    s.axis = 2;
    return s;
}

// The dialog around the grid: its change notifications go to the grid as the chart dialog's do.
class CHost : public platform::ui::WindowImpl {
public:
    explicit CHost(CSeriesGrid& grid) : m_grid(grid) {}
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) override {
        // lParam is read as a notification header only once the message is known to be WM_NOTIFY;
        // for other messages it need not be a pointer at all.
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == PNM_ITEMCHANGED) {
            m_grid.OnPropertyChanged();
            result = 0;
            return TRUE;
        }
        return FALSE;
    }

private:
    // Not owned, so the grid has to outlive the host. The fixture declares the host after the
    // grid, which destroys it first.
    CSeriesGrid& m_grid;
};

class SeriesGridTest : public ::testing::Test {
protected:
    // The order matters: the host keeps a reference to the grid, the list view needs the host's
    // window as its parent, and Attach needs the finished list view. Call Fill or FillSingle only
    // after this.
    void Make(int language, bool pointFigure, bool adding = false) {
        grid = std::make_unique<CSeriesGrid>(language, pointFigure, adding);
        host = std::make_unique<CHost>(*grid);
        host->Create(nullptr, RECT{0, 0, 600, 300}, "", WS_OVERLAPPEDWINDOW);
        const HWND list = CreateWindowEx(0, "SysListView32", "", WS_CHILD | WS_VISIBLE | 0x0001, 0, 0, 580,
                                         280, host->m_hWnd, reinterpret_cast<HMENU>(1002), nullptr, nullptr);
        grid->Attach(list);
    }
    void TearDown() override {
        // Destroying the host's window takes the child list view with it. The check lets a test
        // that has already reset the host pass through here again at its end.
        if (host) DestroyWindow(host->m_hWnd);
    }
    CPropertyGridCtrl& Grid() { return grid->Grid(); }
    // A missing cell reads as an empty string, the same as a cell with no text.
    std::string Text(int row, int column) {
        char text[128] = {};
        if (IProperty* item = Grid().GetProperty(row, column)) item->GetDisplayValue(text, sizeof text);
        return text;
    }
    std::vector<std::string> Titles() {
        std::vector<std::string> titles;
        for (int r = 0; r < Grid().GetItemCount(); ++r) titles.push_back(Text(r, CSeriesGrid::kColField));
        return titles;
    }
    // Returns an empty list when the style cell is absent or is not a list item, so a comparison
    // with a non-empty expectation also proves the cell's type.
    std::vector<std::string> Choices(int row) {
        auto* list = dynamic_cast<CPropertyListItem*>(Grid().GetProperty(row, CSeriesGrid::kColStyle));
        return list ? list->GetList() : std::vector<std::string>{};
    }
    int Width(int column) {
        return static_cast<int>(SendMessage(Grid().m_hWnd, LVM_GETCOLUMNWIDTH, column, 0));
    }
    // An edit of a cell as its editor ends it: the current cell moves there, the value goes in.
    void Change(int row, int column, const VARIANT& value) {
        Grid().SelectItem(row, column);
        // The value travels by address. That works because SendMessage returns only after the
        // message is handled, while the caller's VARIANT still exists.
        SendMessage(Grid().m_hWnd, WM_PROPERTY_CHANGED, reinterpret_cast<WPARAM>(&value),
                    reinterpret_cast<LPARAM>(Grid().GetProperty(row, column)));
    }
    // The index is a position in the cell's list, not a style or axis number; the grid does the
    // translation.
    void Choose(int row, int column, int index) {
        VARIANT value{};
        value.vt = VT_I4;
        value.lVal = index;
        Change(row, column, value);
    }
    std::unique_ptr<CSeriesGrid> grid;
    std::unique_ptr<CHost> host;
};

// Mixes quote, trade and minute sources in an order that differs from the rows expected later, so
// filtering, ordering and the added "(котировки)" suffix all show up in the titles.
std::vector<SGraphConfigParam> MarketSeries() {
    return {Series("tabQuotes.I_BID", "Покупка", 2),         Series("tabQuotes.I_LAST", "Цена", 2),
            Series("tabAllTrades.I_LAST", "Сделки", 2),      Series("tabTradesMin.I_LAST", "Свечи", 4),
            Series("tabTradesMin.I_VOLOPEN", "Открытые", 2), Series("tabAllTrades.I_VOLLOT", "Объём", 5),
            Series("tabQuotes.formula:F1", "Формула", 2)};
}

// Ticks and minutes select different sources from the same seven series. The all-fields flag puts
// two more quote rows at the top: with minutes the titles grow from three to five.
TEST_F(SeriesGridTest, ListsTheRowsAndStylesOfEachIntervalType) {
    struct SCase {
        int interval;
        bool allFields;
        std::vector<std::string> titles;
        std::vector<std::vector<std::string>> choices;
    } cases[] = {
        {kIntervalTicks,
         false,
         {"Сделки", "Покупка", "Объём"},
         {{"Линия", "Точки"}, {"Линия", "Точки"}, {"Столбцы", "Линия", "Точки"}}},
        {kIntervalMinutes,
         false,
         {"Свечи", "Покупка", "Открытые"},
         {{"Свечи", "Бары", "Линия", "Профиль рынка", "XO"}, {"Свечи", "Бары", "Линия"}, {"Линия", "Точки"}}},
        {kIntervalMinutes,
         true,
         {"Цена (котировки)", "Формула (котировки)", "Свечи", "Покупка", "Открытые"},
         {{"Свечи", "Бары", "Линия", "Профиль рынка", "XO"},
          {"Свечи", "Бары", "Линия"},
          {"Свечи", "Бары", "Линия", "Профиль рынка", "XO"},
          {"Свечи", "Бары", "Линия"},
          {"Линия", "Точки"}}},
        {kIntervalDays, false, {"Свечи", "Покупка", "Открытые"}, {}},
    };
    for (const SCase& c : cases) {
        Make(0, false);
        std::vector<SGraphConfigParam> list = MarketSeries();
        grid->Fill(list, c.interval, c.allFields, 0.01);
        EXPECT_EQ(Titles(), c.titles) << c.interval << " " << c.allFields;
        // Runs over the expected lists rather than the rows, so the days case, which has none,
        // checks titles only.
        for (size_t r = 0; r < c.choices.size(); ++r)
            EXPECT_EQ(Choices(static_cast<int>(r)), c.choices[r]) << r;
        // The XO column stays in the grid but has zero width outside the point-figure dialog.
        EXPECT_EQ(Width(CSeriesGrid::kColXO), 0);
        Grab(host->m_hWnd);
        TearDown();
        // Has to go before the next Make, which replaces the grid this host refers to. It also
        // leaves nothing for the fixture's final TearDown to destroy twice.
        host.reset();
    }
}

// Style 4 is candles, which ticks do not offer. The cell falls back to "Линия" for display only;
// filling the grid must not rewrite the stored style, or just opening the dialog would alter the
// series.
TEST_F(SeriesGridTest, AStyleOutsideTheListShowsItsFirstEntryAndStays) {
    Make(0, false);
    std::vector<SGraphConfigParam> list = {Series("tabAllTrades.I_LAST", "Сделки", 4)};
    grid->Fill(list, kIntervalTicks, false, 0.01);
    EXPECT_EQ(Text(0, CSeriesGrid::kColStyle), "Линия");
    EXPECT_EQ(list[0].style, 4);
    EXPECT_EQ(Text(0, CSeriesGrid::kColAxis), "Правая");
}

// Positions and stored numbers differ: with minutes, position 0 is style 4 and position 1 is style
// 3, while axis position 0 is stored as 1. Matching by the shown text would break as soon as the
// language changed, so each language goes through the same edits.
TEST_F(SeriesGridTest, WritesStyleAndAxisBackByPositionInEveryLanguage) {
    for (int language : {0, 1, 2}) {
        Make(language, false);
        std::vector<SGraphConfigParam> list = {Series("tabTradesMin.I_LAST", "Свечи", 4)};
        grid->Fill(list, kIntervalMinutes, false, 0.01);
        EXPECT_EQ(Text(0, CSeriesGrid::kColStyle), language == 1 ? "Candles" : "Свечи");
        Choose(0, CSeriesGrid::kColStyle, 1);
        EXPECT_EQ(list[0].style, 3) << language;
        Choose(0, CSeriesGrid::kColAxis, 0);
        EXPECT_EQ(list[0].axis, 1) << language;
        EXPECT_TRUE(list[0].changed);
        TearDown();
        host.reset();
    }
}

// The profile column is shared by the rows, so its width depends on all of them: 60 while at least
// one has style 7, and 0 once the last one leaves it. The cell itself exists only in rows that
// have that style.
TEST_F(SeriesGridTest, AProfileWidensItsColumnWhileAnyRowShowsOne) {
    Make(0, false, true);
    std::vector<SGraphConfigParam> list = {Series("tabTradesMin.I_LAST", "Свечи", 4),
                                           Series("tabTradesMin.I_LAST", "Ещё", 7)};
    grid->Fill(list, kIntervalMinutes, true, 0.01);
    EXPECT_EQ(Width(CSeriesGrid::kColMP), 60);
    EXPECT_NE(dynamic_cast<CPropertyMPParamsItem*>(Grid().GetProperty(1, CSeriesGrid::kColMP)), nullptr);
    EXPECT_EQ(dynamic_cast<CPropertyMPParamsItem*>(Grid().GetProperty(0, CSeriesGrid::kColMP)), nullptr);
    Choose(0, CSeriesGrid::kColStyle, 3);  // "Профиль рынка"
    EXPECT_EQ(list[0].style, 7);
    // While a series is being added, its starting style follows the choice too; before this edit
    // it was 4.
    EXPECT_EQ(list[0].startstyle, 7) << "adding mode";
    EXPECT_NE(dynamic_cast<CPropertyMPParamsItem*>(Grid().GetProperty(0, CSeriesGrid::kColMP)), nullptr);
    // The colour cell holds its own copy of the graph type, which has to move with the style.
    EXPECT_EQ(
        static_cast<CPropertyGraphColorItem*>(Grid().GetProperty(0, CSeriesGrid::kColColor))->GetGraphType(),
        7);
    Choose(0, CSeriesGrid::kColStyle, 0);  // "Свечи": the other row still shows a profile
    EXPECT_EQ(Width(CSeriesGrid::kColMP), 60);
    EXPECT_EQ(dynamic_cast<CPropertyMPParamsItem*>(Grid().GetProperty(0, CSeriesGrid::kColMP)), nullptr);
    Choose(1, CSeriesGrid::kColStyle, 1);
    EXPECT_EQ(Width(CSeriesGrid::kColMP), 0);
}

// Axis, tick and XO edits mark a series as changed. A colour edit neither sets the mark nor clears
// one set earlier, so the same colour edit is made before and after the axis edit.
TEST_F(SeriesGridTest, SetsTheChangedFlagByTheKindOfEdit) {
    Make(0, false);
    std::vector<SGraphConfigParam> list = {Series("tabTradesMin.I_LAST", "Свечи", 4)};
    grid->Fill(list, kIntervalMinutes, false, 0.01);
    VARIANT colour{};
    colour.vt = VT_UI4;
    Change(0, CSeriesGrid::kColColor, colour);
    EXPECT_FALSE(list[0].changed) << "a colour edit alone";
    Choose(0, CSeriesGrid::kColAxis, 0);
    EXPECT_TRUE(list[0].changed);
    Change(0, CSeriesGrid::kColColor, colour);
    EXPECT_TRUE(list[0].changed) << "kept after a colour edit";
    struct SEdit {
        int column;
        VARIANT value;
    };
    VARIANT tick{};
    tick.vt = VT_BOOL;
    tick.boolVal = VARIANT_TRUE;
    VARIANT box{};
    box.vt = VT_R8;
    for (const SEdit& edit : {SEdit{CSeriesGrid::kColCheck, tick}, SEdit{CSeriesGrid::kColXO, box}}) {
        // Cleared by hand each time; otherwise the mark left by the axis edit would make both
        // checks pass without proving anything.
        list[0].changed = false;
        Change(0, edit.column, edit.value);
        EXPECT_TRUE(list[0].changed) << edit.column;
    }
    // The tick came from the first round of the loop, so this also shows that the XO edit did not
    // undo it.
    EXPECT_TRUE(list[0].check);
}

// Goes through the colour dialog instead of a bare message. The width typed there has to land in
// two places, the series and the XO cell of the same row, which keeps a width of its own.
TEST_F(SeriesGridTest, AColourEditReachesTheSeriesAndItsPointFigureCell) {
    Make(0, false);
    std::vector<SGraphConfigParam> list = {Series("tabTradesMin.I_LAST", "Свечи", 4)};
    grid->Fill(list, kIntervalMinutes, false, 0.01);
    auto* color = static_cast<CPropertyGraphColorItem*>(Grid().GetProperty(0, CSeriesGrid::kColColor));
    color->SetOwner(Grid().m_hWnd);
    Grid().SelectItem(0, CSeriesGrid::kColColor);
    // Queued before Activate, since the dialog opens inside that call and the results are read
    // right after it returns.
    OnNextDialog([](HWND dialog) {
        SetDlgItemText(dialog, 1965, "7");
        Click(dialog, IDOK);
    });
    color->Activate(PACTION_CLICK, 0);
    EXPECT_EQ(list[0].linewidth, 7);
    EXPECT_EQ(static_cast<CPropertyXOParamsItem*>(Grid().GetProperty(0, CSeriesGrid::kColXO))->m_width, 7);
}

// Of the seven series only the last prices of quotes and minutes remain, even with all fields
// asked for; the last price of all trades is left out. Ticks act like radio buttons here: both
// rows start ticked, and ticking row 1 clears row 0 and calls uncheckZoneSeries once.
TEST_F(SeriesGridTest, APointFigureDialogShowsOnlyLastPricesAndOneTick) {
    Make(0, true);
    int unchecked = 0;
    grid->uncheckZoneSeries = [&] { ++unchecked; };
    std::vector<SGraphConfigParam> list = MarketSeries();
    for (SGraphConfigParam& s : list) s.check = true;
    grid->Fill(list, kIntervalMinutes, true, 0.01);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Цена (котировки)", "Свечи"}));
    EXPECT_EQ(Choices(0), (std::vector<std::string>{"XO"}));
    EXPECT_EQ(Width(CSeriesGrid::kColXO), 100);
    VARIANT on{};
    on.vt = VT_BOOL;
    on.boolVal = VARIANT_TRUE;
    Change(1, CSeriesGrid::kColCheck, on);
    EXPECT_EQ(unchecked, 1);
    EXPECT_FALSE(static_cast<CPropertyCheckButtonItem*>(Grid().GetProperty(0, 0))->IsChecked());
    EXPECT_TRUE(static_cast<CPropertyCheckButtonItem*>(Grid().GetProperty(1, 0))->IsChecked());
    // Looks up by key because row numbers do not match positions in the vector. The key has to be
    // present, as the iterator is dereferenced directly, and the result is a copy.
    auto find = [&](const char* key) {
        return *std::find_if(list.begin(), list.end(),
                             [&](const SGraphConfigParam& p) { return p.key == key; });
    };
    EXPECT_TRUE(find("tabTradesMin.I_LAST").check);
    EXPECT_FALSE(find("tabQuotes.I_LAST").check);
}

// Position 4 is XO, stored as style 6. The callback sees the series with 6 already in it, but
// because the series is being edited and not added, the style is back to 4 once the edit ends.
TEST_F(SeriesGridTest, ChoosingXOSwitchesTheDialogAndKeepsTheStyleWhenEditing) {
    Make(0, false, false);
    std::vector<SGraphConfigParam> list = {Series("tabTradesMin.I_LAST", "Свечи", 4)};
    grid->Fill(list, kIntervalMinutes, false, 0.01);
    int switched = 0;
    grid->switchToPointFigure = [&](SGraphConfigParam& s) {
        ++switched;
        EXPECT_EQ(s.style, 6);
    };
    Choose(0, CSeriesGrid::kColStyle, 4);
    EXPECT_EQ(switched, 1);
    EXPECT_EQ(list[0].style, 4);
}

// FillSingle takes one series and a price step: the row comes out ticked, and the step of 0.1 is
// passed on to its XO cell.
TEST_F(SeriesGridTest, TheSingleSeriesRowOffersOnlyXO) {
    Make(0, true);
    SGraphConfigParam s = Series("tabTradesMin.I_LAST", "Свечи", 6);
    s.boxsize = 0.5;
    grid->FillSingle(s, 0.1);
    ASSERT_EQ(Grid().GetItemCount(), 1);
    EXPECT_TRUE(s.check);
    EXPECT_EQ(Text(0, CSeriesGrid::kColStyle), "XO");
    EXPECT_EQ(static_cast<CPropertyXOParamsItem*>(Grid().GetProperty(0, CSeriesGrid::kColXO))->m_priceStep,
              0.1);
}

}  // namespace
