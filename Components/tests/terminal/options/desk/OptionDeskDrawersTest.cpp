// The desk's drawers as the panes show them: the template's call, put, group and even-row colours,
// its grid lines that stop at a series' row and close the members above it, the selected row's icon
// cell, and the empty modulator's hint.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "platform/gdi/QtBridge.h"
#include "terminal/options/desk/DeskWindowSupport.h"

namespace {

using desk_test::SDeskWindow;

// The three colours differ from one another and from the RGB(128, 255, 128) and RGB(255, 128, 128)
// the tests expect of calls and puts, so an exact pixel match names one source. Keep them distinct
// when changing them.
constexpr COLORREF kGroup = RGB(200, 200, 255);
constexpr COLORREF kGrid = RGB(0, 0, 255);
constexpr COLORREF kEven = RGB(255, 255, 0);

// The grab covers the list's client area, the same coordinates Cell returns, so a cell's rectangle
// indexes the picture without an offset.
QImage Picture(CTableView_OptionCalculator& view) {
    return platform::ui::FindWindow(view.GetList())->Client()->grab().toImage();
}

// LVM_GETSUBITEMRECT reads its input from the rectangle it fills: the wanted part in `left` and
// the column in `top`. Both are overwritten by the answer.
RECT Cell(HWND list, int row, int column) {
    RECT r{LVIR_LABEL, column, 0, 0};
    SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return r;
}

// A pixel inside the cell's margin, clear of its text and its edges.
COLORREF Inside(const QImage& image, const RECT& cell) {
    // Two pixels in from the left and top steps over the grid lines, which lie on those edges: a
    // cell at (100, 40) is read at (102, 42).
    return platform::gdi::FromQColor(image.pixelColor(cell.left + 2, cell.top + 2));
}

COLORREF At(const QImage& image, int x, int y) { return platform::gdi::FromQColor(image.pixelColor(x, y)); }

// The calls show their right-hand columns: the last column wholly in view.
int LastColumn(HWND list) {
    // Walks from the rightmost column to the left and takes the first that is neither scrolled off
    // the left side nor within 20 pixels of the right edge. Column 0 is the answer when no other
    // fits.
    const HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    RECT client{};
    GetClientRect(list, &client);
    for (int column = static_cast<int>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) - 1; column > 0; --column)
        if (const RECT cell = Cell(list, 0, column); cell.left >= 0 && cell.right < client.right - 20)
            return column;
    return 0;
}

// The desk with many options and a look the pixels tell apart; the calls' first member selected, so
// that the series' rows show their own colours.
struct SPaintedDesk : SDeskWindow {
    // Four strikes, 60000 to 61500, give four calls and four puts.
    SPaintedDesk() : SDeskWindow(4) {
        EXPECT_NE(Open(), nullptr);
        COptCalcTemplateData* look = nullptr;
        EXPECT_TRUE(engine->FindWindowTemplate(Frame()->m_hWnd, look));
        SOptCalcViewSettings& options = *look->GetTableSettings(kOptCalcOptions);
        options.useGrid = true;
        options.hGridColor = kGrid;
        options.vGridColor = kGrid;
        for (SOptCalcSubSettings& sub : options.subSettings) sub.groupColor = kGroup;
        // Even-row marking is turned on for the puts alone, so the calls' rows 1 and 3 must keep
        // the plain call colour while the same rows of the puts turn yellow.
        options.subSettings[kOptCalcPut].rows.useEvenMark = true;
        options.subSettings[kOptCalcPut].rows.even.color = kEven;
        // The settings were changed in place through the pointer, so the window has to be told to
        // take them up, and the pump lets it repaint before a picture is taken.
        engine->RefreshWindow(Frame()->m_hWnd);
        testing_support::Pump(50);
        for (const int kind : {kOptionViewCalls, kOptionViewPuts}) {
            LVITEM state{};
            state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessage(Pane(kind)->GetList(), LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state));
        }
        // The tests sample row 0 of the calls, whose rectangle would lie outside the picture if
        // the list were scrolled down.
        SendMessage(Pane(kOptionViewCalls)->GetList(), LVM_ENSUREVISIBLE, 0, FALSE);
    }
};

TEST(OptionDeskDrawers, CallsPutsSeriesAndEvenRowsTakeTheTemplatesColours) {
    SPaintedDesk w;
    CTableView_OptionCalculator& calls = *w.Pane(kOptionViewCalls);
    CTableView_OptionCalculator& puts = *w.Pane(kOptionViewPuts);
    ASSERT_GE(SDeskWindow::Rows(calls), 4);
    ASSERT_GE(SDeskWindow::Rows(puts), 4);
    const QImage callsPicture = Picture(calls);
    const QImage putsPicture = Picture(puts);
    // The puts are sampled in column 1, but the calls are scrolled to their right-hand columns, so
    // a column in view has to be looked up.
    const int shown = LastColumn(calls.GetList());
    // Row 0 the series', then the members; row 2 selected.
    EXPECT_EQ(Inside(callsPicture, Cell(calls.GetList(), 0, shown)), kGroup);
    EXPECT_EQ(Inside(callsPicture, Cell(calls.GetList(), 1, shown)), RGB(128, 255, 128));
    EXPECT_EQ(Inside(callsPicture, Cell(calls.GetList(), 3, shown)), RGB(128, 255, 128));
    EXPECT_EQ(Inside(putsPicture, Cell(puts.GetList(), 0, 1)), kGroup);
    // Rows count from the series' row: index 1 is the second and index 3 the fourth, both even,
    // while index 4 is the fifth and keeps the put colour.
    EXPECT_EQ(Inside(putsPicture, Cell(puts.GetList(), 1, 1)), kEven) << "the second row, marked even";
    EXPECT_EQ(Inside(putsPicture, Cell(puts.GetList(), 3, 1)), kEven);
    EXPECT_EQ(Inside(putsPicture, Cell(puts.GetList(), 4, 1)), RGB(255, 128, 128));
    EXPECT_NE(Inside(callsPicture, Cell(calls.GetList(), 2, shown)), RGB(128, 255, 128))
        << "the selection's colour";
}

TEST(OptionDeskDrawers, TheGridRunsBetweenMembersAndNotThroughTheSeriesRow) {
    SPaintedDesk w;
    CTableView_OptionCalculator& calls = *w.Pane(kOptionViewCalls);
    ASSERT_GE(SDeskWindow::Rows(calls), 4);
    const QImage picture = Picture(calls);
    const RECT member = Cell(calls.GetList(), 3, LastColumn(calls.GetList()));
    const RECT series = Cell(calls.GetList(), 0, LastColumn(calls.GetList()));
    // The horizontal line is sampled at mid-width and the vertical one at mid-height, so neither
    // check can hit the crossing line at the cell's corner.
    const int middle = (member.left + member.right) / 2;
    EXPECT_EQ(At(picture, middle, member.top), kGrid) << "a line between two members";
    EXPECT_EQ(At(picture, member.left, (member.top + member.bottom) / 2), kGrid) << "and between their cells";
    EXPECT_NE(At(picture, series.left, (series.top + series.bottom) / 2), kGrid) << "none through the series";
}

TEST(OptionDeskDrawers, TheSelectedRowsIconCellShowsTheFocusAndTheEmptyModulatorItsHint) {
    SPaintedDesk w;
    CTableView_OptionCalculator& calls = *w.Pane(kOptionViewCalls);
    SDeskWindow::Rows(calls);
    RECT icon{LVIR_ICON, 0, 0, 0};
    SendMessage(calls.GetList(), LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&icon));
    // The same pixel is read without and then with the focus, and only the colour may differ.
    // Where the platform does not grant the focus, the second reading is skipped.
    SetFocus(nullptr);
    EXPECT_EQ(At(Picture(calls), 1, (icon.top + icon.bottom) / 2), GetSysColor(COLOR_BTNFACE));
    SetFocus(calls.GetList());
    if (GetFocus() == calls.GetList()) {
        EXPECT_EQ(At(Picture(calls), 1, (icon.top + icon.bottom) / 2), GetSysColor(COLOR_HIGHLIGHT));
    }

    CTableView_OptionCalculator& modulator = *w.Pane(kOptionViewModulator);
    ASSERT_EQ(SDeskWindow::Rows(modulator), 0);
    const QImage hint = Picture(modulator);
    // Only pure red pixels on the middle line count, so blended letter edges add nothing. The
    // threshold asks for more than a stray dot.
    int red = 0;
    for (int x = 0; x < hint.width(); ++x) red += At(hint, x, hint.height() / 2) == RGB(255, 0, 0);
    EXPECT_GT(red, 20) << "the hint's red letters across the middle";
    const QImage futures = Picture(*w.Pane(kOptionViewFutures));
    EXPECT_EQ(At(futures, futures.width() - 2, futures.height() - 2), RGB(255, 255, 255)) << "the background";
}

}  // namespace
