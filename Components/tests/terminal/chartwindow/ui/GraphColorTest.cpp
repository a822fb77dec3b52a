/*
 * Opens the two graph colour dialogs and the property cell that launches them, and checks what the
 * user sees and what is kept. A dialog test builds the dialog, drives it from a callback given to
 * RunDialog, and reads the dialog's members after it has closed. Cell tests go the other way:
 * OnNextDialog queues the user's actions first, then Activate opens the dialog. Drawing tests
 * paint a cell into a CPicture and probe its pixels, with no window involved.
 */
#include "terminal/chartwindow/ui/GraphColor.h"

#include <gtest/gtest.h>

#include "ChartDialogSupport.h"
#include "platform/ui/property/PropertyGrid.h"
#include "terminal/res/charts/DialogResource.h"

using namespace chartdlg_test;

namespace {

// The dialog's height in pixels and which rows it shows.
struct SShown {
    bool color2, color3, width;
    std::string label1, widthLabel;
};

// Takes all values while the dialog is open, so that they can be compared as one set inside the
// callback. Labels are read even when their row is hidden.
SShown Shown(HWND dialog) {
    return {Visible(dialog, IDC_GC_COLOR2), Visible(dialog, IDC_GC_COLOR3), Visible(dialog, IDC_GC_WIDTH),
            ItemText(dialog, IDC_GC_LABEL1), ItemText(dialog, IDC_GC_WIDTH_LABEL)};
}

TEST(GraphColorDlg, ShowsTheRowsAndTextsOfEachGraphType) {
    // One graph type with its expected look. rowsRemoved equals the number of false flags in
    // shown: a line hides colours 2 and 3, so it is 2.
    struct SCase {
        int graphType;
        SShown shown;
        int rowsRemoved;
    };
    // Type 0 matches no style and shows every row with texts ending in a colon. The same "Толщина
    // линии:" is expected for points and columns, whose width row is hidden.
    const SCase cases[] = {
        {kStylePoints, {false, false, false, "Цвет точек", "Толщина линии:"}, 3},
        {kStyleLine, {false, false, true, "Цвет линии", "Толщина линии"}, 2},
        {kStyleBars, {true, false, true, "Рост", "Толщина бара"}, 1},
        {kStyleCandles, {true, true, true, "Рост", "Толщина свечей и рамки"}, 0},
        {kStyleColumns, {true, false, false, "Рост", "Толщина линии:"}, 2},
        {kStylePointFigure, {true, false, true, "Крестики", "Толщина Х и О"}, 1},
        {0, {true, true, true, "Рост:", "Толщина линии:"}, 0},
    };
    int fullHeight = 0, row = 0, fullOkTop = 0;
    {
        // Type 0 removes no row, so this first run gives the full height that the cases below are
        // measured against.
        CGraphColorDlg full(0, kRed, kGreen, kBlue, 1);
        RunDialog(full, [&](HWND dialog) {
            fullHeight = Height(dialog);
            fullOkTop = Top(dialog, IDOK);
            RECT button{};
            GetWindowRect(GetDlgItem(dialog, IDC_GC_COLOR1), &button);
            // The height of the first colour button serves as the height of one removed row.
            row = button.bottom - button.top;
            Click(dialog, IDCANCEL);
        });
    }
    // A row height of 0 would make every expected shift 0, and the height checks below would say
    // nothing.
    ASSERT_GT(row, 0);
    for (const SCase& c : cases) {
        CGraphColorDlg dialog(c.graphType, kRed, kGreen, kBlue, 2);
        RunDialog(dialog, [&](HWND window) {
            const SShown shown = Shown(window);
            EXPECT_EQ(shown.color2, c.shown.color2) << c.graphType;
            EXPECT_EQ(shown.color3, c.shown.color3) << c.graphType;
            EXPECT_EQ(shown.width, c.shown.width) << c.graphType;
            EXPECT_EQ(shown.label1, c.shown.label1) << c.graphType;
            EXPECT_EQ(shown.widthLabel, c.shown.widthLabel) << c.graphType;
            // With rows of 20 pixels, for example, the line type must be 2 * 20 = 40 pixels
            // shorter than the full dialog.
            EXPECT_EQ(Height(window), fullHeight - c.rowsRemoved * row) << c.graphType;
            // The OK button moves up by the same amount as the bottom edge, so hidden rows leave
            // no gap above it.
            EXPECT_EQ(Top(window, IDOK), fullOkTop - c.rowsRemoved * row) << c.graphType;
            Click(window, IDCANCEL);
        });
    }
}

TEST(GraphColorDlg, KeepsTheWidthWithinOneToFifteen) {
    struct SCase {
        int width;
        const char* shown;
        // A width outside 1 to 15 given to the constructor becomes 1, not the nearest limit: 16
        // gives 1, not 15. Typed widths behave differently, as the next test shows.
        int afterOk;
    } cases[] = {{0, "1", 1}, {1, "1", 1}, {12, "12", 12}, {15, "15", 15}, {16, "1", 1}};
    for (const SCase& c : cases) {
        CGraphColorDlg dialog(kStyleLine, kRed, kGreen, kBlue, c.width);
        std::string shown;
        const INT_PTR result = RunDialog(dialog, [&](HWND window) {
            // Read before OK is clicked, because the control goes away with the dialog.
            shown = ItemText(window, IDC_GC_WIDTH);
            Click(window, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(shown, c.shown) << c.width;
        EXPECT_EQ(dialog.m_width, c.afterOk) << c.width;
    }
}

TEST(GraphColorDlg, TypedWidthsAreBroughtIntoRange) {
    // Typed text is clamped to the nearest limit: "20" becomes 15 and "0" becomes 1.
    struct SCase {
        const char* typed;
        const char* kept;
    } cases[] = {{"0", "1"}, {"20", "15"}, {"7", "7"}};
    for (const SCase& c : cases) {
        CGraphColorDlg dialog(kStyleCandles, kRed, kGreen, kBlue, 3);
        std::string kept;
        RunDialog(dialog, [&](HWND window) {
            SetDlgItemText(window, IDC_GC_WIDTH, c.typed);
            // The field is read straight after the text is set and before OK, so the correction
            // has to happen while typing and not on closing.
            kept = ItemText(window, IDC_GC_WIDTH);
            Click(window, IDOK);
        });
        EXPECT_EQ(kept, c.kept) << c.typed;
        EXPECT_EQ(dialog.m_width, std::atoi(c.kept));
        // Editing the width must not disturb a colour that was only passed through.
        EXPECT_EQ(dialog.m_color3, kBlue);
    }
}

TEST(GraphColorMPDlg, ShowsAColourButtonOnlyWhileItsSwitchIsOn) {
    // The border switch starts off and the area switch on. The third and fourth colours are the
    // ones that come back as m_borderColor and m_areaColor.
    CGraphColorMPDlg dialog(kRed, kGreen, kBlue, RGB(1, 2, 3), false, true);
    const INT_PTR result = RunDialog(dialog, [&](HWND window) {
        EXPECT_FALSE(Visible(window, IDC_GCMP_BORDER));
        EXPECT_TRUE(Visible(window, IDC_GCMP_AREA));
        // CheckDlgButton sets the mark without notifying the dialog. The Click that follows makes
        // it react, so the two calls belong together and in this order.
        CheckDlgButton(window, IDC_GCMP_DRAW_BORDER, BST_CHECKED);
        Click(window, IDC_GCMP_DRAW_BORDER);
        CheckDlgButton(window, IDC_GCMP_DRAW_AREA, BST_UNCHECKED);
        Click(window, IDC_GCMP_DRAW_AREA);
        EXPECT_TRUE(Visible(window, IDC_GCMP_BORDER));
        EXPECT_FALSE(Visible(window, IDC_GCMP_AREA));
        Click(window, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(dialog.m_drawBorder);
    EXPECT_FALSE(dialog.m_drawArea);
    EXPECT_EQ(dialog.m_borderColor, kBlue);
    // Switching the area off hides its button but keeps its colour, so switching it on again later
    // would not lose the choice.
    EXPECT_EQ(dialog.m_areaColor, RGB(1, 2, 3));
}

// A grid in a window that counts the changes it reports.
class CColorCellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_parent = CreateWindowEx(0, "Static", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 200, nullptr, nullptr,
                                  nullptr, nullptr);
        // The grid is a child of m_parent, so the parent has to exist first and takes the grid's
        // window with it when destroyed.
        m_grid.Create(m_parent, RECT{0, 0, 380, 180}, WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 1002);
        m_grid.InitGrid();
        m_grid.InsertColumn(0, "Цвет", 100);
    }
    void TearDown() override { DestroyWindow(m_parent); }

    // The item is handed to the grid and is not deleted here; the returned pointer is only
    // borrowed. The cast relies on the factory making a CPropertyGraphColorItem, whatever the
    // graph type.
    CPropertyGraphColorItem* Add(int graphType, const SSeriesColors& colors) {
        auto* item =
            static_cast<CPropertyGraphColorItem*>(CreateGraphColorItem("Color", graphType, colors, 0));
        m_grid.InsertItem(-1, item);
        return item;
    }

    HWND m_parent = nullptr;
    CPropertyGridCtrl m_grid;
};

TEST_F(CColorCellFixture, MarketProfileClickChangesOnlyItsProfileColours) {
    // These fields get values of their own so that an overwrite by the profile dialog would show
    // in the checks below.
    SSeriesColors colors;
    colors.color1 = kRed;
    colors.color2 = kGreen;
    colors.color3 = kBlue;
    colors.width = 3;
    colors.opencolor = RGB(9, 9, 9);
    CPropertyGraphColorItem* item = Add(kStyleMarketProfile, colors);
    // Must be queued before Activate, which returns only once the dialog it opened has closed.
    OnNextDialog([](HWND dialog) {
        CheckDlgButton(dialog, IDC_GCMP_DRAW_AREA, BST_CHECKED);
        Click(dialog, IDOK);
    });
    EXPECT_TRUE(item->Activate(PACTION_CLICK, 0));
    const SSeriesColors after = item->GetColors();
    EXPECT_TRUE(after.drawvaluearea);
    EXPECT_EQ(after.color1, kRed);
    EXPECT_EQ(after.color2, kGreen);
    EXPECT_EQ(after.color3, kBlue);
    EXPECT_EQ(after.width, 3);
    EXPECT_EQ(after.opencolor, RGB(9, 9, 9));
}

TEST_F(CColorCellFixture, CancelLeavesTheCellAndOtherActivationsOpenNothing) {
    SSeriesColors colors;
    colors.color1 = kRed;
    colors.width = 4;
    CPropertyGraphColorItem* item = Add(kStyleLine, colors);
    OnNextDialog([](HWND dialog) {
        SetDlgItemText(dialog, IDC_GC_WIDTH, "9");
        Click(dialog, IDCANCEL);
    });
    // A typed character opens the dialog just as a click does, and Activate returns true even
    // though the dialog is cancelled.
    EXPECT_TRUE(item->Activate(PACTION_EDITCHAR, 0));
    EXPECT_EQ(item->GetColors().width, 4);
    // A double click opens no dialog: nothing waits to close one.
    EXPECT_TRUE(item->Activate(PACTION_DBLCLICK, 0));
    // The same edit as before, this time confirmed: the width goes from 4 to 9, which shows that
    // it was Cancel that kept the 4.
    OnNextDialog([](HWND dialog) {
        SetDlgItemText(dialog, IDC_GC_WIDTH, "9");
        Click(dialog, IDOK);
    });
    item->Activate(PACTION_CLICK, 0);
    EXPECT_EQ(item->GetColors().width, 9);
}

TEST(PropertyGraphColorItem, ValuesAndWidths) {
    SSeriesColors colors;
    colors.color1 = 0x0000FF;
    colors.width = 12;
    CPropertyGraphColorItem item("Color", kStyleLine, colors, 0);
    VARIANT value{};
    ASSERT_TRUE(item.GetValue(&value));
    // The cell's value is color1 as an unsigned number: 0x0000FF reads back as 255.
    EXPECT_EQ(value.vt, VT_UI4);
    EXPECT_EQ(value.ulVal, 255u);
    VARIANT other{};
    // SetValue looks at the variant's type: a signed 5 is refused although it would fit an
    // unsigned value.
    other.vt = VT_I4;
    other.lVal = 5;
    EXPECT_FALSE(item.SetValue(other));
    value.ulVal = 7;
    EXPECT_TRUE(item.SetValue(value));
    EXPECT_EQ(item.GetColors().color1, 0x0000FFu) << "the value is taken, not stored";
    EXPECT_EQ(item.GetColors().width, 12);
    // SetColors turns 16 into 1, but below it lets 0 through. Only the factory replaces the 0.
    colors.width = 16;
    item.SetColors(colors);
    EXPECT_EQ(item.GetColors().width, 1);
    colors.width = 0;
    item.SetColors(colors);
    EXPECT_EQ(item.GetColors().width, 0) << "the item keeps 0; the grid's factory makes it 1";
    // An item that is not inserted into a grid belongs to the caller, so the unique_ptr deletes
    // it.
    std::unique_ptr<IProperty> made(CreateGraphColorItem("Color", kStyleLine, colors, 0));
    EXPECT_EQ(static_cast<CPropertyGraphColorItem*>(made.get())->GetColors().width, 1);
}

// Draws the cell of one graph type into a white picture.
void DrawCell(CPicture& picture, int graphType, int width, const RECT& rect) {
    SSeriesColors colors;
    colors.color1 = kRed;
    colors.color2 = kGreen;
    colors.color3 = kBlue;
    colors.width = width;
    CPropertyGraphColorItem item("Color", graphType, colors, 0);
    // Only the device context and the rectangle are filled in; the rest stays zero. The item is
    // drawn without being in any grid.
    PROPERTYDRAWINFO info{};
    info.hDC = picture.dc;
    info.rcItem = rect;
    item.DrawValue(info);
}

TEST(PropertyGraphColorItem, DrawsTheSampleOfEachGraphType) {
    const RECT cell{0, 0, 20, 16};
    // Cell edges and the middle row, so that the probes below read as offsets: M - 3 is row 5 and
    // B - 5 is row 11.
    const int L = 0, T = 0, B = 16, M = 8;
    {
        CPicture picture(60, 16);
        DrawCell(picture, kStylePoints, 1, cell);
        // A dot at (L+3, M-3): four pixels on its two middle rows, two above and below.
        for (int x = L + 1; x <= L + 4; ++x) {
            EXPECT_EQ(picture.At(x, M - 3), kRed) << x;
            EXPECT_EQ(picture.At(x, M - 2), kRed) << x;
        }
        EXPECT_EQ(picture.At(L + 2, M - 4), kRed);
        EXPECT_EQ(picture.At(L + 1, M - 4), RGB(255, 255, 255));
        EXPECT_EQ(picture.At(L + 12, T + 2), kRed);
        EXPECT_EQ(picture.At(L + 7, B - 5), kRed);
        // Each dot has two rows of 4 pixels and two rows of 2, which is 12, and a sample has 4
        // dots: 48 red pixels. An extra or clipped dot changes the count.
        EXPECT_EQ(picture.Count(cell, kRed), 4 * 12);
    }
    {
        CPicture picture(20, 16);
        DrawCell(picture, kStyleLine, 1, cell);
        EXPECT_EQ(picture.At(L + 1, M), kRed);
        EXPECT_EQ(picture.At(L + 12, T + 1), kRed);
    }
    // All three colours are passed in for each type; absent lists those the sample must not use.
    // DrawCell does not set the market profile's own colours, so there the colours SSeriesColors
    // starts with are expected.
    struct SCase {
        int graphType;
        std::vector<COLORREF> present, absent;
    } cases[] = {
        {kStyleBars, {kRed, kGreen}, {kBlue}},
        {kStyleCandles, {kRed, kGreen, kBlue}, {}},
        {kStyleColumns, {kRed, kGreen}, {kBlue}},
        {kStylePointFigure, {kRed, kGreen}, {kBlue}},
        {kStyleMarketProfile, {RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255), RGB(0, 0, 0)}, {kGreen}},
    };
    for (const SCase& c : cases) {
        // A fresh picture for each case, so that pixels of the previous type are not counted.
        CPicture picture(20, 16);
        DrawCell(picture, c.graphType, 1, cell);
        for (COLORREF color : c.present)
            EXPECT_GT(picture.Count(cell, color), 0) << c.graphType << " " << color;
        for (COLORREF color : c.absent)
            EXPECT_EQ(picture.Count(cell, color), 0) << c.graphType << " " << color;
    }
}

TEST(PropertyGraphColorItem, RepeatsTheSampleWhileItFitsAndDrawsWideLines) {
    CPicture picture(100, 16);
    // The cell is 45 pixels wide and a sample takes 20, so two fit: 10 to 30 and 30 to 50.
    DrawCell(picture, kStyleLine, 1, RECT{10, 0, 55, 16});
    // Samples at 10 and 30; the one at 50 would end past 55.
    EXPECT_EQ(picture.At(11, 8), kRed);
    EXPECT_EQ(picture.At(31, 8), kRed);
    // The area reaches beyond the cell's right edge at 55, so drawing outside the cell is caught
    // as well.
    EXPECT_EQ(picture.Count(RECT{50, 0, 100, 16}, kRed), 0);
    CPicture thin(20, 16), wide(20, 16);
    DrawCell(thin, kStylePointFigure, 1, RECT{0, 0, 20, 16});
    DrawCell(wide, kStylePointFigure, 3, RECT{0, 0, 20, 16});
    // Compares amounts of red instead of exact pixels: width 3 only has to cover more than width
    // 1.
    EXPECT_GT(wide.Count(RECT{0, 0, 20, 16}, kRed), thin.Count(RECT{0, 0, 20, 16}, kRed));
    DrawCell(wide, kStyleLine, 25, RECT{0, 0, 20, 16});  // out of range: drawn as 1, no crash
}

}  // namespace
