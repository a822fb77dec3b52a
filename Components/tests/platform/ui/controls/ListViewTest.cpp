/*
 * Drives the list view as an application would, through window messages and simulated Qt mouse,
 * key and tooltip events, then checks its replies, its notifications and the pixels it paints.
 * Each test builds a Host as parent window, sets a callback first where it needs one, and then
 * lets MakeList create the list, so notices sent during creation are seen too. Row and column
 * numbers become points through CellCentre, and Selected reads the selection back. ClientOf gives
 * the widget that receives mouse input and whose grab() paints at once, which lets the pixel tests
 * run without waiting for a repaint.
 */
#include "platform/ui/controls/ListView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Host.h"
#include "common/UiSupport.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ScrollBar.h"

namespace {

using testing_support::Centre;
using testing_support::ClientOf;
using testing_support::Host;

// The numbers used here recur in the tests: 60 pixel columns in a 300 pixel list leave the area
// from x = 180 empty with the default three columns, the id 830 comes back in notifications, and
// row r carries the data 100 + r. Text is given to column 0 only.
HWND MakeList(Host& host, DWORD style, int rows, int columns = 3) {
    const HWND list = CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | style, 0, 0,
                                     300, 200, host.m_hWnd, reinterpret_cast<HMENU>(830), nullptr, nullptr);
    for (int c = 0; c < columns; ++c) {
        // The caption lives for one pass of the loop, so the list has to take its own copy during
        // the message; the header test later reads "C1" back.
        std::string caption = "C" + std::to_string(c);
        LVCOLUMN column{LVCF_TEXT | LVCF_WIDTH, 0, 60, caption.data(), 0, c, 0, 0};
        SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
    // An owner-data list stores no rows, just their count; its text has to come from the host's
    // onNotify when LVN_GETDISPINFO arrives.
    if (style & LVS_OWNERDATA) {
        SendMessage(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(rows), 0);
    } else {
        for (int r = 0; r < rows; ++r) {
            std::string text = "item " + std::to_string(r);
            LVITEM item{LVIF_TEXT | LVIF_PARAM, r, 0, 0, 0, text.data(), 0, 0, 100 + r, 0};
            SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        }
    }
    return list;
}

// Walks the selection from row to row, so the result is in ascending order and is empty when
// nothing is selected.
std::vector<int> Selected(HWND list) {
    std::vector<int> rows;
    // LVM_GETNEXTITEM searches after the index it is given: -1 makes row 0 the first candidate,
    // and the -1 returned after the last match ends the loop.
    for (LRESULT i = SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED); i >= 0;
         i = SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))
        rows.push_back(static_cast<int>(i));
    return rows;
}

// The point is in the coordinates of the list's client area, as the simulated mouse events on
// ClientOf(list) need it.
QPoint CellCentre(HWND list, int row, int column) {
    // On input the rectangle carries the request, the wanted part in left and the sub-item in top;
    // the reply overwrites both. It must therefore be filled anew for each query.
    RECT r{LVIR_LABEL, column, 0, 0};
    SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    return Centre(r);
}

TEST(ListView, ClicksWithCtrlAndShiftSelectRowsAndEveryChangeIsReported) {
    Host host;
    std::vector<NMLISTVIEW> changes;
    std::vector<int> clicked;
    host.onNotify = [&](NMHDR& h) -> LRESULT {
        if (h.code == LVN_ITEMCHANGED) changes.push_back(reinterpret_cast<NMLISTVIEW&>(h));
        if (h.code == NM_CLICK) clicked.push_back(reinterpret_cast<NMITEMACTIVATE&>(h).iItem);
        return 0;
    };
    const HWND list = MakeList(host, 0, 6);
    QWidget* viewport = ClientOf(list);
    // Each step builds on the selection and anchor left by the one before, so the order matters.
    // Ctrl on 3 adds it and moves the anchor there, Shift on 5 then replaces the selection with 3
    // to 5, and Ctrl on 4 takes 4 out again.
    const struct {
        int row;
        Qt::KeyboardModifiers keys;
        std::vector<int> selected;
    } steps[] = {
        {1, Qt::NoModifier, {1}},         {3, Qt::ControlModifier, {1, 3}}, {5, Qt::ShiftModifier, {3, 4, 5}},
        {4, Qt::ControlModifier, {3, 5}}, {0, Qt::NoModifier, {0}},
    };
    for (const auto& s : steps) {
        QTest::mouseClick(viewport, Qt::LeftButton, s.keys, CellCentre(list, s.row, 1));
        EXPECT_EQ(Selected(list), s.selected) << "click on " << s.row;
        EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), s.row);
        // Stops the test before back() is called on an empty vector, which would be undefined.
        ASSERT_FALSE(clicked.empty());
        EXPECT_EQ(clicked.back(), s.row);
    }
    // The first click selected row 1 and gave it the focus, each reported with its row's data.
    ASSERT_GE(changes.size(), 2u);
    for (const NMLISTVIEW& c : {changes[0], changes[1]}) {
        EXPECT_EQ(c.iItem, 1);
        // MakeList gave row 1 the data 100 + 1.
        EXPECT_EQ(c.lParam, 101);
    }
    // The two states are joined before comparing, so it does not matter whether selection or focus
    // is reported first.
    EXPECT_EQ(changes[0].uNewState | changes[1].uNewState, LVIS_SELECTED | LVIS_FOCUSED);
    // Counted before the click below the rows, which reports NM_CLICK as well, with item -1.
    EXPECT_EQ(host.Count(NM_CLICK), 5u);

    RECT client{};
    GetClientRect(list, &client);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(20, client.bottom - 3));
    EXPECT_TRUE(Selected(list).empty()) << "a click below the rows clears the selection";
    EXPECT_EQ(clicked.back(), -1);
}

// The band is a rectangle between the press and the current mouse position. It first reaches up to
// row 3 and then to row 2, while its other end stays below row 5, hence rows 2 to 5.
TEST(ListView, DraggingFromBelowTheRowsSelectsTheRowsTheBandCrosses) {
    Host host;
    const HWND list = MakeList(host, 0, 6);
    QWidget* viewport = ClientOf(list);
    RECT client{};
    GetClientRect(list, &client);
    // Six rows do not fill the list's height, so this point lies under the last one; the drag
    // starts on empty space and not on an item.
    const QPoint start(170, client.bottom - 5);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    QTest::mouseMove(viewport, QPoint(100, CellCentre(list, 3, 1).y()));
    QTest::mouseMove(viewport, QPoint(30, CellCentre(list, 2, 0).y()));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(30, CellCentre(list, 2, 0).y()));
    EXPECT_EQ(Selected(list), (std::vector<int>{2, 3, 4, 5}));
}

TEST(ListView, SelectionsByMessageNotifyAndASingleSelectionListKeepsOne) {
    Host host;
    const HWND list = MakeList(host, LVS_SINGLESEL, 4);
    // The row travels in wParam, so the same structure serves both messages. stateMask names the
    // bits to change and state gives their new values.
    LVITEM select{};
    select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    select.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&select));
    // Selecting row 2 has to deselect row 1 without a message asking for it, because the list has
    // LVS_SINGLESEL.
    SendMessage(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&select));
    EXPECT_EQ(Selected(list), std::vector<int>{2});
    EXPECT_EQ(SendMessage(list, LVM_GETITEMSTATE, 2, LVIS_SELECTED | LVIS_FOCUSED),
              LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    EXPECT_GE(host.Count(LVN_ITEMCHANGED), 4u) << "selected, focused, deselected, selected, focus moved";

    // Removing row 0 moves the others up by one, so index 0 then answers with the text of the
    // former row 1.
    SendMessage(list, LVM_DELETEITEM, 0, 0);
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 3);
    char text[32] = {};
    LVITEM get{};
    get.pszText = text;
    get.cchTextMax = sizeof text;
    SendMessage(list, LVM_GETITEMTEXT, 0, reinterpret_cast<LPARAM>(&get));
    EXPECT_STREQ(text, "item 1");
    EXPECT_EQ(host.Count(LVN_DELETEITEM), 1u);
}

TEST(ListView, OwnerDataAsksTheParentForTheCellsItShowsOnly) {
    Host host;
    std::vector<std::pair<int, int>> asked;
    NMLVCACHEHINT hint{};
    // The host plays the data source: it answers "row:column" for the cell asked about and records
    // the request, so the test can see both which cells were wanted and whether the answer
    // arrived.
    host.onNotify = [&](NMHDR& h) -> LRESULT {
        if (h.code == LVN_GETDISPINFO) {
            auto& info = reinterpret_cast<NMLVDISPINFO&>(h);
            asked.emplace_back(info.item.iItem, info.item.iSubItem);
            const std::string text =
                std::to_string(info.item.iItem) + ":" + std::to_string(info.item.iSubItem);
            // The answer goes into the buffer that came with the request, and cchTextMax bounds
            // what is written.
            std::snprintf(info.item.pszText, static_cast<size_t>(info.item.cchTextMax), "%s", text.c_str());
        }
        if (h.code == LVN_ODCACHEHINT) hint = reinterpret_cast<NMLVCACHEHINT&>(h);
        return 0;
    };
    const HWND list = MakeList(host, LVS_OWNERDATA, 100000);
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 100000);
    // Painting is what makes the list ask for cells, and grab() forces it now, before the records
    // are examined.
    ClientOf(list)->grab();
    const int perPage = static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_GT(perPage, 3);
    ASSERT_FALSE(asked.empty());
    // Rows 0 to perPage - 1 fit completely and row perPage may show in part, so that index is
    // still allowed. This loop must come before the request for row 99999 below, which is recorded
    // in the same vector.
    for (const auto& [row, column] : asked) EXPECT_LE(row, perPage) << "only the rows in view are asked for";
    EXPECT_EQ(hint.iFrom, 0);
    EXPECT_GE(hint.iTo, perPage - 1);

    char text[32] = {};
    LVITEM get{};
    get.iSubItem = 2;
    get.pszText = text;
    get.cchTextMax = sizeof text;
    // A row far out of view can still be read: the list passes the question on to the host, whose
    // answer for row 99999, column 2 is "99999:2".
    SendMessage(list, LVM_GETITEMTEXT, 99999, reinterpret_cast<LPARAM>(&get));
    EXPECT_STREQ(text, "99999:2");
}

TEST(ListView, HitTestsAndRectanglesOfCells) {
    Host host;
    const HWND list = MakeList(host, 0, 3);
    // LVM_GETITEMRECT takes the wanted part in left and the row in wParam; the sub-item queries
    // below also use top, for the column.
    RECT row1{LVIR_BOUNDS, 0, 0, 0};
    SendMessage(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row1));
    RECT cell0{LVIR_LABEL, 0, 0, 0}, bounds0{LVIR_BOUNDS, 0, 0, 0}, cell2{LVIR_BOUNDS, 2, 0, 0};
    SendMessage(list, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&cell0));
    SendMessage(list, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&bounds0));
    SendMessage(list, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&cell2));
    // Three columns of 60 pixels make 180, whereas LVIR_LABEL below gives the 60 pixels of the
    // first cell alone; column 2 starts after two columns, at 120.
    EXPECT_EQ(bounds0.right - bounds0.left, 180) << "sub-item 0 with LVIR_BOUNDS is the whole row";
    EXPECT_EQ(cell0.right - cell0.left, 60);
    EXPECT_EQ(cell2.left, 120);
    EXPECT_EQ(row1.top, cell0.top);

    RECT client{};
    GetClientRect(list, &client);
    // Row and column are found independently. x = 130 falls in column 2 (120 to 180); x = 70 near
    // the bottom is under the rows but still in column 1, so just the item is -1. x = 250 is past
    // the last column and y = -5 above the client area, and there both are -1.
    const struct {
        POINT point;
        int item;
        int subItem;
        UINT flags;
    } cases[] = {
        {{10, row1.top + 2}, 1, 0, LVHT_ONITEMLABEL},
        {{130, row1.top + 2}, 1, 2, LVHT_ONITEMLABEL},
        {{70, client.bottom - 2}, -1, 1, LVHT_NOWHERE},
        {{250, row1.top + 2}, -1, -1, LVHT_NOWHERE},
        {{10, -5}, -1, -1, LVHT_ABOVE},
    };
    for (const auto& c : cases) {
        // The results start at 0, so each -1 expected below must have been written by the list.
        LVHITTESTINFO hit{c.point, 0, 0, 0};
        EXPECT_EQ(SendMessage(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), c.item)
            << c.point.x << "," << c.point.y;
        EXPECT_EQ(hit.iSubItem, c.subItem) << c.point.x << "," << c.point.y;
        EXPECT_EQ(hit.flags, c.flags) << c.point.x << "," << c.point.y;
    }
    const HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    ASSERT_TRUE(IsWindow(header));
    EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(GetParent(header), list);
}

TEST(ListView, CustomDrawColoursOneRowAndLetsTheParentPaintAnother) {
    Host host;
    constexpr COLORREF kRed = RGB(200, 0, 0);
    constexpr COLORREF kGreen = RGB(0, 160, 0);
    // Custom draw is a dialogue by return value. The answer to CDDS_PREPAINT asks for a call per
    // item; in that call row 0 changes its background colour and leaves the drawing to the list,
    // row 1 is painted here and the list told to skip it, and row 2 keeps the defaults.
    host.onNotify = [&](NMHDR& h) -> LRESULT {
        if (h.code != NM_CUSTOMDRAW) return 0;
        auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(h);
        if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
        if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
        if (draw.nmcd.dwItemSpec == 0) draw.clrTextBk = kRed;
        if (draw.nmcd.dwItemSpec != 1) return CDRF_DODEFAULT;
        const HBRUSH green = CreateSolidBrush(kGreen);
        FillRect(draw.nmcd.hdc, &draw.nmcd.rc, green);
        DeleteObject(green);
        return CDRF_SKIPDEFAULT;
    };
    const HWND list = MakeList(host, 0, 3);
    const QImage image = ClientOf(list)->grab().toImage();
    // Column 2 holds no text, and 20 pixels right of its centre, at x = 170, is still inside the
    // row, so the pixel shows pure background.
    const QPoint row0 = CellCentre(list, 0, 2) + QPoint(20, 0);
    const QPoint row1 = CellCentre(list, 1, 1);
    const QPoint row2 = CellCentre(list, 2, 2) + QPoint(20, 0);
    EXPECT_EQ(image.pixelColor(row0), QColor(200, 0, 0));
    EXPECT_EQ(image.pixelColor(row1), QColor(0, 160, 0));
    EXPECT_EQ(image.pixelColor(row2), QColor(255, 255, 255));
}

// With grid lines every cell has its right and bottom edges in the button face's colour; a number's
// cell shows its digits within the cell, short of the edges.
TEST(ListView, GridLinesEdgeEveryCellAndTextStaysWithinIt) {
    Host host;
    const HWND list = MakeList(host, 0, 3);
    // A wParam of 0 means no mask: the whole extended style is replaced by the given value.
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES);
    std::string number = "12345";
    // Row 1, sub-item 1: a cell in the middle of the grid with neighbours on all sides.
    LVITEM item{LVIF_TEXT, 1, 1, 0, 0, number.data(), 0, 0, 0, 0};
    SendMessage(list, LVM_SETITEMTEXT, 1, reinterpret_cast<LPARAM>(&item));
    const QImage image = ClientOf(list)->grab().toImage();
    const QColor grid = platform::gdi::ToQColor(GetSysColor(COLOR_BTNFACE));
    const QColor background = platform::gdi::ToQColor(GetSysColor(COLOR_WINDOW));
    RECT r{LVIR_BOUNDS, 1, 0, 0};
    SendMessage(list, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    // QRect's right() and bottom() are the last pixels inside, one less than the RECT's values.
    // Column 1 spans 60 to 120, so its grid line is expected at x = 119.
    const QRect cell(r.left, r.top, r.right - r.left, r.bottom - r.top);
    for (int y = cell.top(); y <= cell.bottom(); ++y) EXPECT_EQ(image.pixelColor(cell.right(), y), grid) << y;
    for (int x = cell.left(); x <= cell.right(); ++x)
        EXPECT_EQ(image.pixelColor(x, cell.bottom()), grid) << x;
    int ink = 0;
    // Both loops stop short of the last pixel, which leaves the grid lines out; any other pixel
    // that differs from the background counts as text. For this cell text may lie from x = 64 to
    // 114.
    for (int y = cell.top(); y < cell.bottom(); ++y)
        for (int x = cell.left(); x < cell.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == background) continue;
            ++ink;
            EXPECT_TRUE(x >= cell.left() + 4 && x < cell.right() - 4) << x << "," << y;
        }
    EXPECT_GT(ink, 20) << "the digits are drawn";
}

TEST(ListView, HeaderItemsAreTheColumnsAndShowTheImageTheirFormatAsksFor) {
    Host host;
    const HWND list = MakeList(host, 0, 2);
    const HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    QImage red(12, 12, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    const HIMAGELIST images = ImageList_Create(12, 12, ILC_COLOR32 | ILC_MASK, 2, 1);
    const HICON icon = platform::gdi::IconFromImage(red);
    ImageList_AddIcon(images, icon);
    // The same picture is added twice so that index 1 exists; the column below asks for that
    // index.
    ImageList_AddIcon(images, icon);
    // The image list holds its own copy of the picture, so the icon can be destroyed at once.
    DestroyIcon(icon);
    // The reply is the image list set before, and 0 shows there was none.
    EXPECT_EQ(SendMessage(header, HDM_SETIMAGELIST, HDSIL_NORMAL, reinterpret_cast<LPARAM>(images)), 0);
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessage(header, HDM_GETIMAGELIST, 0, 0)), images);

    HDITEM set{};
    // The mask limits the change to format and image, so the caption "C1" and the width of 60
    // given by MakeList must still be there when the item is read back.
    set.mask = HDI_FORMAT | HDI_IMAGE;
    set.fmt = HDF_RIGHT | HDF_STRING | HDF_IMAGE;
    set.iImage = 1;
    ASSERT_TRUE(SendMessage(header, HDM_SETITEM, 1, reinterpret_cast<LPARAM>(&set)));
    EXPECT_FALSE(SendMessage(header, HDM_SETITEM, 3, reinterpret_cast<LPARAM>(&set))) << "no such column";
    char caption[16] = {};
    HDITEM got{};
    got.mask = HDI_FORMAT | HDI_IMAGE | HDI_TEXT | HDI_WIDTH;
    got.pszText = caption;
    got.cchTextMax = sizeof caption;
    ASSERT_TRUE(SendMessage(header, HDM_GETITEM, 1, reinterpret_cast<LPARAM>(&got)));
    EXPECT_EQ(got.fmt, HDF_RIGHT | HDF_STRING | HDF_IMAGE);
    EXPECT_EQ(got.iImage, 1);
    EXPECT_STREQ(caption, "C1");
    EXPECT_EQ(got.cxy, 60);
    LVCOLUMN column{};
    column.mask = LVCF_FMT;
    SendMessage(list, LVM_GETCOLUMN, 1, reinterpret_cast<LPARAM>(&column));
    EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT) << "the list's column is the same item";

    const QImage pixels = ClientOf(header)->grab().toImage();
    // Counts pure red pixels within one header item. The height is also held to that of the
    // grabbed picture, so no pixel outside it is read.
    auto redIn = [&](int item) {
        RECT r{};
        SendMessage(header, HDM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
        int count = 0;
        for (int x = r.left; x < r.right; ++x)
            for (int y = r.top; y < r.bottom && y < pixels.height(); ++y)
                count += pixels.pixelColor(x, y) == QColor(255, 0, 0);
        return count;
    };
    // A 12 by 12 image has 144 pixels; the limit of 50 leaves room for some of them to be clipped
    // or blended.
    EXPECT_GT(redIn(1), 50) << "the image";
    EXPECT_EQ(redIn(0), 0) << "a column without HDF_IMAGE";
    // The header lets go of the list before it is destroyed, so it is not left with a dead handle.
    SendMessage(header, HDM_SETIMAGELIST, HDSIL_NORMAL, 0);
    ImageList_Destroy(images);
}

// Squares of 16 pixels, one colour each.
HIMAGELIST SquareImages(const std::vector<QColor>& colours, int size = 16) {
    const HIMAGELIST images = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 2, 1);
    for (const QColor& colour : colours) {
        QImage square(size, size, QImage::Format_ARGB32);
        square.fill(colour);
        const HICON icon = platform::gdi::IconFromImage(square);
        ImageList_AddIcon(images, icon);
        DestroyIcon(icon);
    }
    return images;
}

// QRect's edges are inclusive, so a fully covered 24 by 24 area gives 576. Colours must match
// exactly; a blended pixel does not count.
int CountColour(const QImage& pixels, const QRect& area, const QColor& colour) {
    int count = 0;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y) count += pixels.pixelColor(x, y) == colour;
    return count;
}

// A small image list puts each row's image, stored or given by the owner, before the first column's
// text, which moves right of it; rows grow to the images' height; no image for an index outside the
// list. Without the list nothing is drawn there.
TEST(ListView, SmallImagesShowBeforeTheFirstColumnsTextOfStoredAndOwnerDataRows) {
    const QColor red(255, 0, 0), blue(0, 0, 255);
    const HIMAGELIST images = SquareImages({red, blue}, 24);
    // Both kinds of list go through the same checks, each with a fresh host, and share one image
    // list that outlives them.
    for (const DWORD style : {DWORD{0}, LVS_OWNERDATA}) {
        Host host;
        // Row 0 shows image 1 (blue) and row 1 image 0 (red), crossed so that a list using the row
        // number as the index would fail. Index 7 is outside the two images.
        const std::vector<int> shown = {1, 0, 7};  // 7: none
        host.onNotify = [&](NMHDR& h) -> LRESULT {
            if (h.code != LVN_GETDISPINFO) return 0;
            auto& info = reinterpret_cast<NMLVDISPINFO&>(h);
            // The mask says which fields the list wants in this request, and only those are filled
            // in.
            if (info.item.mask & LVIF_IMAGE) info.item.iImage = shown[static_cast<size_t>(info.item.iItem)];
            if (info.item.mask & LVIF_TEXT)
                std::snprintf(info.item.pszText, static_cast<size_t>(info.item.cchTextMax), "item %d",
                              info.item.iItem);
            return 0;
        };
        const HWND list = MakeList(host, style, 3);
        // Stored rows need their image index set by message; owner-data rows get it from the
        // callback above.
        if (!style)
            for (int row = 0; row < 3; ++row) {
                LVITEM item{};
                item.mask = LVIF_IMAGE;
                item.iItem = row;
                item.iImage = shown[static_cast<size_t>(row)];
                SendMessage(list, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&item));
            }
        RECT before{LVIR_BOUNDS, 0, 0, 0};
        SendMessage(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&before));
        // Shows that rows are lower than 24 pixels at first, so the height found later is due to
        // the images.
        ASSERT_LT(before.bottom - before.top, 24);
        EXPECT_EQ(CountColour(ClientOf(list)->grab().toImage(), QRect(0, 0, 60, 60), red), 0);

        EXPECT_EQ(SendMessage(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images)), 0);
        EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessage(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0)), images);
        EXPECT_EQ(SendMessage(list, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(images)), 0)
            << "only small images are kept";
        const QImage pixels = ClientOf(list)->grab().toImage();
        const QColor expected[] = {blue, red};
        for (int row = 0; row < 3; ++row) {
            RECT icon{LVIR_ICON, 0, 0, 0}, cell{LVIR_LABEL, 0, 0, 0};
            SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&icon));
            SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
            EXPECT_GE(cell.bottom - cell.top, 24) << "rows as high as the images";
            const QRect area(icon.left, icon.top, icon.right - icon.left, icon.bottom - icon.top);
            if (row < 2) {
                EXPECT_EQ(area.size(), QSize(24, 24)) << style << " row " << row;
                EXPECT_EQ(CountColour(pixels, area, expected[row]), 24 * 24) << style << " row " << row;
            } else {
                // The first 40 pixels of the cell cover the place where a 24 pixel image would
                // stand, so any trace of one would be counted.
                EXPECT_EQ(
                    CountColour(pixels, QRect(cell.left, cell.top, 40, cell.bottom - cell.top), red) +
                        CountColour(pixels, QRect(cell.left, cell.top, 40, cell.bottom - cell.top), blue),
                    0)
                    << "an index outside the list draws nothing";
            }
            // The text starts right of the image.
            int firstText = -1;
            // Scans column by column from the left for the first dark pixel. Red and blue are
            // excluded by name, as their lightness is near the middle of the scale and could pass
            // for dark. If nothing is found firstText stays -1 and the check below fails.
            for (int x = cell.left; x < cell.right && firstText < 0; ++x)
                for (int y = cell.top; y < cell.bottom; ++y)
                    if (const QColor c = pixels.pixelColor(x, y);
                        c != red && c != blue && c.lightness() < 128) {
                        firstText = x;
                        break;
                    }
            EXPECT_GT(firstText, icon.right) << style << " row " << row;
        }
        // Each list gives up the images before its host goes, and they are destroyed only after
        // both passes.
        SendMessage(list, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
    }
    ImageList_Destroy(images);
}

// With LVS_EX_INFOTIP the mouse resting on an item asks the parent, with the item's text when its
// cell cuts it; the parent's text shows as the tip, an empty one shows none. Without the style the
// parent is not asked.
TEST(ListView, InfoTipsAskTheParentForTheItemUnderTheMouse) {
    Host host;
    std::vector<NMLVGETINFOTIP> asked;
    std::vector<std::string> given;
    host.onNotify = [&](NMHDR& h) -> LRESULT {
        if (h.code != LVN_GETINFOTIP) return 0;
        auto& tip = reinterpret_cast<NMLVGETINFOTIP&>(h);
        asked.push_back(tip);
        // The text has to be copied before the lines below overwrite the buffer: the structure
        // kept in asked holds just a pointer to it.
        given.emplace_back(tip.pszText);
        if (tip.iItem != 2)
            std::snprintf(tip.pszText, static_cast<size_t>(tip.cchTextMax), "Строка %d\nвторая", tip.iItem);
        else
            tip.pszText[0] = '\0';
        return 0;
    };
    const HWND list = MakeList(host, 0, 3);
    // Eighty letters cannot fit into a 60 pixel column, so row 1 is the one whose text is cut.
    std::string wide(80, 'w');
    LVITEM item{};
    item.iSubItem = 0;
    item.pszText = wide.data();
    SendMessage(list, LVM_SETITEMTEXT, 1, reinterpret_cast<LPARAM>(&item));
    QWidget* viewport = ClientOf(list);
    // Sends the tooltip event directly instead of waiting for the mouse to rest, and returns the
    // tip now showing, or an empty string if there is none. The point is in column 1, yet the
    // question is expected to be about the item.
    const auto rest = [&](int row) {
        const QPoint at = CellCentre(list, row, 1);
        QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_TRUE(rest(0).isEmpty());
    EXPECT_TRUE(asked.empty()) << "no tips without the style";

    // Mask and value are the same here, so this one bit is switched on and other extended styles
    // are left alone.
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_INFOTIP, LVS_EX_INFOTIP);
    const QString tip = rest(0);
    EXPECT_NE(tip.indexOf(platform::gdi::ToQString("Строка")), -1);
    EXPECT_NE(tip.indexOf(platform::gdi::ToQString("вторая")), -1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].iItem, 0);
    EXPECT_EQ(asked[0].cchTextMax, INFOTIPSIZE);
    // LVGIT_UNFOLDED says the item's text is fully visible, so the buffer arrives empty; for the
    // cut text of row 1 the flag is 0 and the full text is supplied.
    EXPECT_EQ(asked[0].dwFlags, LVGIT_UNFOLDED);
    EXPECT_EQ(given[0], "");
    EXPECT_EQ(asked[0].hdr.idFrom, 830u);

    rest(1);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].dwFlags, 0u) << "the cell cuts the text";
    EXPECT_EQ(given[1], wide);
    rest(2);
    EXPECT_EQ(asked.size(), 3u);
    // Qt takes a moment to hide a tip, so the one from row 1 may still be up just after the event.
    QTest::qWait(500);
    EXPECT_FALSE(QToolTip::isVisible()) << "an empty tip shows none";
    RECT client{};
    GetClientRect(list, &client);
    const QPoint below(10, client.bottom - 2);
    QHelpEvent nowhere(QEvent::ToolTip, below, viewport->mapToGlobal(below));
    QApplication::sendEvent(viewport, &nowhere);
    EXPECT_EQ(asked.size(), 3u) << "below the rows nothing is asked";
    EXPECT_FALSE(QToolTip::isVisible());
}

}  // namespace

namespace {

// The state image index sits in the four bits from bit 12 up: 1 is an unchecked box, 2 a checked
// one. A checked item has 0x2000 there, and shifting by 12 gives 2.
UINT CheckOf(HWND list, int row) {
    return static_cast<UINT>(
               SendMessage(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK)) >>
           12;
}

}  // namespace

// Items show a check box once the style is set; a click on a box, Space on the focused item and a
// state message each change one item and report the old and new state images.
TEST(ListView, CheckBoxesToggleByClickSpaceAndMessageAndReportTheChange) {
    Host host;
    std::vector<NMLISTVIEW> changes;
    host.onNotify = [&](NMHDR& h) -> LRESULT {
        const auto& change = reinterpret_cast<NMLISTVIEW&>(h);
        // Selection and focus changes use the same notification, so only those touching the state
        // image bits are kept. That makes the exact count at the end possible.
        if (h.code == LVN_ITEMCHANGED && (change.uNewState | change.uOldState) & LVIS_STATEIMAGEMASK)
            changes.push_back(change);
        return 0;
    };
    const HWND list = MakeList(host, 0, 4, 1);
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    EXPECT_EQ(CheckOf(list, 0), 1u) << "items made before the style are unchecked";
    std::string text = "late";
    // Index 4 is one past the rows 0 to 3, so the item goes to the end; it must get its box
    // although it came after the style.
    LVITEM late{LVIF_TEXT, 4, 0, 0, 0, text.data(), 0, 0, 0, 0};
    SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&late));
    EXPECT_EQ(CheckOf(list, 4), 1u);

    QWidget* viewport = ClientOf(list);
    RECT cell{LVIR_LABEL, 0, 0, 0};
    SendMessage(list, LVM_GETSUBITEMRECT, 2, reinterpret_cast<LPARAM>(&cell));
    // Eight pixels into the cell hits the box, while 40 pixels in the next click is on the text.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(cell.left + 8, (cell.top + cell.bottom) / 2));
    EXPECT_EQ(CheckOf(list, 2), 2u);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(cell.left + 40, CellCentre(list, 1, 0).y()));
    EXPECT_EQ(CheckOf(list, 1), 1u) << "a click on the text only selects";

    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 1);
    // Space acts on the focused item, which is row 1 because of the click on its text. The key
    // goes to the list's own widget, not to the viewport used for the mouse.
    QTest::keyClick(platform::ui::FindWindow(list)->widget, Qt::Key_Space);
    EXPECT_EQ(CheckOf(list, 1), 2u);
    LVITEM clear{};
    clear.stateMask = LVIS_STATEIMAGEMASK;
    // Index 1 means unchecked, so row 2, checked by the first click, goes back from 2 to 1.
    clear.state = INDEXTOSTATEIMAGEMASK(1);
    SendMessage(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&clear));
    EXPECT_EQ(CheckOf(list, 2), 1u);

    // The three are the click on row 2, Space on row 1 and the message to row 2, in that order.
    // Setting the style, inserting an item and clicking on text must add none.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].iItem, 2);
    EXPECT_EQ(changes[0].uOldState, INDEXTOSTATEIMAGEMASK(1));
    EXPECT_EQ(changes[0].uNewState, INDEXTOSTATEIMAGEMASK(2));
    EXPECT_EQ(changes[2].uNewState, INDEXTOSTATEIMAGEMASK(1));
}

namespace {

// The list's own bars as a report list view gives them: rows vertically, pixels horizontally.
TEST(ListView, ItsOwnScrollBarsReadInRowsAndPixels) {
    Host host;
    const HWND list = MakeList(host, 0, 40, 8);  // eight columns of 60 pixels in 300
    // Lets pending layout work finish, so that the bars describe the list at its final size.
    QApplication::processEvents();
    // The values start at -1, or 0 for the page, so the checks pass only if the call has really
    // filled them in.
    SCROLLINFO vertical{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, -1, -1, 0, -1, 0};
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &vertical));
    EXPECT_EQ(vertical.nMin, 0);
    EXPECT_EQ(vertical.nMax, 39);
    const int page = static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
    EXPECT_EQ(static_cast<int>(vertical.nPage), page);
    EXPECT_EQ(vertical.nPos, 0);
    SendMessage(list, LVM_ENSUREVISIBLE, 30, FALSE);
    // The list scrolls no further than needed, so row 30 ends up as the last full row. With a page
    // of 9, for example, the top row would be 22.
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 30 - page + 1);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), static_cast<int>(SendMessage(list, LVM_GETTOPINDEX, 0, 0)));
    // A row just added below the last is brought into sight at once, before the list has laid its rows
    // out again: the bar already at its end must still move.
    SendMessage(list, LVM_ENSUREVISIBLE, 39, FALSE);
    LVITEM added{};
    added.mask = LVIF_TEXT;
    added.iItem = 40;
    added.pszText = const_cast<char*>("новая");
    ASSERT_EQ(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&added)), 40);
    SendMessage(list, LVM_ENSUREVISIBLE, 40, FALSE);
    RECT client{}, row{LVIR_BOUNDS, 0, 0, 0};
    GetClientRect(list, &client);
    SendMessage(list, LVM_GETITEMRECT, 40, reinterpret_cast<LPARAM>(&row));
    EXPECT_GE(row.top, 0);
    EXPECT_LE(row.bottom, client.bottom) << "the row below the list's end";

    SCROLLINFO horizontal{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, -1, -1, 0, -1, 0};
    ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &horizontal));
    // The range counts pixels from 0: eight columns of 60 make 480, so the last position is 479.
    EXPECT_EQ(horizontal.nMax, 8 * 60 - 1);
    EXPECT_LT(static_cast<int>(horizontal.nPage), horizontal.nMax) << "the columns need the bar";
    // The first argument is the horizontal distance, in pixels for a report list.
    SendMessage(list, LVM_SCROLL, 50, 0);
    EXPECT_EQ(GetScrollPos(list, SB_HORZ), 50);

    const HWND narrow = MakeList(host, 0, 3, 2);
    ASSERT_TRUE(GetScrollInfo(narrow, SB_HORZ, &horizontal));
    // Two columns take 120 pixels of 300, so the page exceeds the range; the call still succeeds
    // although no bar is needed.
    EXPECT_GT(static_cast<int>(horizontal.nPage), horizontal.nMax) << "two columns fit";
    EXPECT_FALSE(GetScrollInfo(host.m_hWnd, SB_VERT, &vertical)) << "a window without bars of its own";
}

TEST(ListView, TheCommandsOfAControlOverItsCellsReachItsParent) {
    Host host;
    std::vector<std::pair<WPARAM, LPARAM>> commands;
    // Returning true marks the message as handled and makes result its answer. The 7 is an
    // arbitrary value that can be recognised when it comes back through the list.
    host.onMessage = [&](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (message != WM_COMMAND) return false;
        commands.emplace_back(wParam, lParam);
        result = 7;
        return true;
    };
    const HWND list = MakeList(host, 0, 3);
    const HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 20, 60, 16, list,
                                     reinterpret_cast<HMENU>(10001), nullptr, nullptr);
    ASSERT_TRUE(edit);
    // The low word of a command is the control's id and the high word its notification code.
    const WPARAM killFocus = MAKEWPARAM(10001, EN_KILLFOCUS);
    EXPECT_EQ(SendMessage(list, WM_COMMAND, killFocus, reinterpret_cast<LPARAM>(edit)), 7);
    SetFocus(edit);
    // The edit must really have the focus before it is taken away, otherwise it would have no loss
    // to report.
    ASSERT_TRUE(testing_support::WaitUntil([&] { return GetFocus() == edit; }));
    SetFocus(list);
    EXPECT_TRUE(testing_support::WaitUntil([&] {
        // One matching command was sent by hand above, so the second must come from the edit
        // itself when the focus moves to the list.
        return std::count(commands.begin(), commands.end(),
                          std::pair{killFocus, reinterpret_cast<LPARAM>(edit)}) >= 2;
    })) << "the edit's own notice passes the list";
}

}  // namespace
