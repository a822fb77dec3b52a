// The header window of a report list with an implementation in front of it: its paint, its height,
// its hit test and its order, as a subclassed header control has them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <initializer_list>
#include <string>
#include <vector>

#include "Host.h"
#include "common/UiSupport.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ListView.h"

namespace {

using platform::ui::WidgetOf;
using testing_support::ClientOf;
using testing_support::Host;
using testing_support::WaitUntil;

// CountIn looks for this colour spelled out as a QColor, so the two have to change together.
constexpr COLORREF kBand = RGB(0, 120, 255);

// Paints as an owner-drawn header does: the class's own header first, then a band of its own over
// the client rectangle [bandLeft, bandRight). With a layout height set it answers HDM_LAYOUT so.
class HeaderPainter : public platform::ui::WindowImpl {
public:
    int paints = 0;
    int bandLeft = 0, bandRight = 0;
    int layoutHeight = 0;
    bool redrawOff = false;  // around the class's paint, as a header that draws everything itself

    // Returning TRUE ends a message here, so both branches call DefWindowProc themselves to have
    // the class do its part first.
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == WM_PAINT) {
            ++paints;
            PAINTSTRUCT paint{};
            const HDC dc = BeginPaint(m_hWnd, &paint);
            if (redrawOff) SendMessage(m_hWnd, WM_SETREDRAW, FALSE, 0);
            // The class has to paint before the band is filled, or its header would cover the
            // band.
            DefWindowProc(WM_PAINT, 0, 0);
            // Switched on again inside the same paint. If this asked for another paint, each paint
            // would lead to the next and the header would never come to rest.
            if (redrawOff) SendMessage(m_hWnd, WM_SETREDRAW, TRUE, 0);
            // The bottom of 100 only has to reach past the header's height, since the tests expect
            // the band to fill every row of the grab.
            const RECT band{bandLeft, 0, bandRight, 100};
            const HBRUSH brush = CreateSolidBrush(kBand);
            FillRect(dc, &band, brush);
            DeleteObject(brush);
            EndPaint(m_hWnd, &paint);
            result = 0;
            return TRUE;
        }
        if (message == HDM_LAYOUT && layoutHeight > 0) {
            result = DefWindowProc(message, wParam, lParam);
            auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
            // The class has filled in its own height and the top of the rows, and both move by the
            // same difference. With a class height of 20 and a layout height of 43, the top goes
            // down by 23. This has to come before the next line, which overwrites the height it
            // subtracts.
            layout->prc->top += layoutHeight - layout->pwpos->cy;
            layout->pwpos->cy = layoutHeight;
            return TRUE;
        }
        return FALSE;
    }
};

// Makes a report list with three columns of equal width. LVS_OWNERDATA means the list stores no
// items, so setting a count is enough to give it five rows.
HWND MakeReport(Host& host, int columnWidth) {
    const HWND list =
        CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, 0, 0, 300, 200,
                       host.m_hWnd, reinterpret_cast<HMENU>(830), nullptr, nullptr);
    for (int c = 0; c < 3; ++c) {
        // The column struct points into this string, so it has to live until the insert message
        // returns.
        std::string caption = "WWW" + std::to_string(c);
        LVCOLUMN column{LVCF_TEXT | LVCF_WIDTH, 0, columnWidth, caption.data(), 0, c, 0, 0};
        SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
    SendMessage(list, LVM_SETITEMCOUNT, 5, 0);
    return list;
}

// The left button pressed at the first x of the header's row, moved through the others and released
// at the last.
void DragDivider(QWidget* viewport, std::initializer_list<int> xs) {
    const auto send = [&](QEvent::Type type, int x, Qt::MouseButtons buttons) {
        const QPoint p(x, 5);
        QMouseEvent e(type, p, viewport->mapToGlobal(p), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    };
    // Needs at least one x. The release repeats the last position with no button held, as Qt
    // reports a release.
    send(QEvent::MouseButtonPress, *xs.begin(), Qt::LeftButton);
    for (auto x = xs.begin() + 1; x != xs.end(); ++x) send(QEvent::MouseMove, *x, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, *(xs.end() - 1), Qt::NoButton);
}

HWND HeaderOf(HWND list) { return reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0)); }

// Pixels of the band's colour, and dark ones (caption text), in the columns [left, right) of the grab.
struct Counts {
    int band = 0;
    int dark = 0;
};
// The columns are clamped to the image, so a range may reach past its edges. A band pixel never
// counts as dark: its lightness is (255 + 0) / 2, about 127, and dark means below 100.
Counts CountIn(const QImage& image, int left, int right) {
    Counts counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x) {
            const QColor c = image.pixelColor(x, y);
            counts.band += c == QColor(0, 120, 255);
            counts.dark += c.lightness() < 100;
        }
    return counts;
}

TEST(ListHeader, ASubclassedHeaderPaintsThroughWmPaintOverTheClassesDefaultHeader) {
    Host host;
    const HWND list = MakeReport(host, 150);
    const HWND header = HeaderOf(list);
    HeaderPainter painter;
    painter.bandLeft = 150;  // the second column
    painter.bandRight = 300;
    ASSERT_TRUE(painter.SubclassWindow(header));

    QImage image = ClientOf(header)->grab().toImage();
    EXPECT_GT(painter.paints, 0);
    // The ranges stay 10 pixels clear of the column edges at 150 and 300, which keeps the dividers
    // out of the counts. From 160 to 290 leaves 130 columns for the band to fill.
    Counts first = CountIn(image, 0, 140), second = CountIn(image, 160, 290);
    EXPECT_EQ(first.band, 0);
    EXPECT_GT(first.dark, 0) << "the default header draws the first caption";
    EXPECT_EQ(second.dark, 0);
    EXPECT_EQ(second.band, 130 * image.height()) << "the implementation's own paint over the second column";

    // Scrolled to the side, client coordinates still start at the first column.
    SendMessage(list, LVM_SCROLL, 40, 0);
    image = ClientOf(header)->grab().toImage();
    // Scrolled by 40, the second column lies from 110 to 260 in the grab, and the band moves with
    // it although its own numbers are unchanged. From 115 to 255 gives the 140 columns expected
    // below.
    first = CountIn(image, 0, 105);
    second = CountIn(image, 115, 255);
    EXPECT_EQ(first.band, 0);
    EXPECT_GT(first.dark, 0);
    EXPECT_EQ(second.band, 140 * image.height());

    // Back with the class alone, Qt's header shows the captions again and no band.
    painter.UnsubclassWindow();
    image = ClientOf(header)->grab().toImage();
    EXPECT_EQ(CountIn(image, 0, image.width()).band, 0);
    EXPECT_GT(CountIn(image, 115, 255).dark, 0);
}

TEST(ListHeader, WithRedrawOffTheClassPaintsNothingAndSwitchingItOnAsksForNoFurtherPaint) {
    Host host;
    const HWND list = MakeReport(host, 60);
    const HWND header = HeaderOf(list);
    HeaderPainter painter;
    painter.redrawOff = true;
    ASSERT_TRUE(painter.SubclassWindow(header));
    InvalidateRect(header, nullptr, TRUE);
    ASSERT_TRUE(WaitUntil([&] { return painter.paints > 0; }));
    const QImage image = ClientOf(header)->grab().toImage();
    EXPECT_EQ(CountIn(image, 0, image.width()).dark, 0) << "no captions of the class";
    // Taken after the grab, which can paint too, so that a higher count later could only come from
    // a paint nobody here asked for.
    const int paints = painter.paints;
    testing_support::Pump(100);
    EXPECT_EQ(painter.paints, paints) << "the header keeps still";
}

TEST(ListHeader, TheHeaderIsAsTallAsItsLayoutAnswerAndTheRowsStartBelowIt) {
    Host host;
    const HWND list = MakeReport(host, 60);
    const HWND header = HeaderOf(list);
    QWidget* widget = WidgetOf(header);
    // Read before subclassing, so this is the height the class chooses by itself.
    const int plain = widget->height();
    ASSERT_GT(plain, 0);
    HeaderPainter painter;
    painter.layoutHeight = plain + 23;
    ASSERT_TRUE(painter.SubclassWindow(header));

    // A paint finds the height the implementation asks for and lays the list out again.
    ClientOf(header)->grab();
    ASSERT_TRUE(WaitUntil([&] { return widget->height() == plain + 23; }));
    // LVM_GETITEMRECT reads the part wanted from the left member on the way in, which is why
    // LVIR_BOUNDS stands there.
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    SendMessage(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    // The row's top is mapped into the header's parent so that both sides use the same
    // coordinates. QRect's bottom is the last line inside the header, so the first row starts one
    // below it.
    EXPECT_EQ(ClientOf(list)->mapTo(widget->parentWidget(), QPoint(0, row.top)).y(),
              widget->geometry().bottom() + 1);

    painter.UnsubclassWindow();
    // The width goes from 300 to 310 to make the list lay itself out again, now with no
    // implementation to answer HDM_LAYOUT.
    MoveWindow(list, 0, 0, 310, 200, TRUE);
    EXPECT_EQ(widget->height(), plain) << "the class's own layout";
}

TEST(ListHeader, HitTestAndOrderFollowTheColumnsOnScreen) {
    Host host;
    const HWND list = MakeReport(host, 60);
    const HWND header = HeaderOf(list);
    LVCOLUMN moved{};
    // The mask names the order alone, so the column's text and width stay. Column 2 moves to the
    // front and the others keep their sequence: 2, 0, 1.
    moved.mask = LVCF_ORDER;
    moved.iOrder = 0;
    SendMessage(list, LVM_SETCOLUMN, 2, reinterpret_cast<LPARAM>(&moved));

    int order[3] = {};
    ASSERT_TRUE(SendMessage(header, HDM_GETORDERARRAY, 3, reinterpret_cast<LPARAM>(order)));
    EXPECT_EQ(order[0], 2);
    EXPECT_EQ(order[1], 0);
    EXPECT_EQ(order[2], 1);
    EXPECT_FALSE(SendMessage(header, HDM_GETORDERARRAY, 2, reinterpret_cast<LPARAM>(order)))
        << "too small for the columns";

    // On screen column 2 spans 0 to 60, column 0 spans 60 to 120 and column 1 spans 120 to 180. A
    // divider belongs to the column on its left, so x = 60 gives item 2 and x = 180 gives item 1.
    // The last two points lie past the last column and below the header.
    const struct {
        POINT point;
        UINT flags;
        int item;
    } cases[] = {
        {{30, 5}, HHT_ONHEADER, 2},   {{60, 5}, HHT_ONDIVIDER, 2}, {{90, 5}, HHT_ONHEADER, 0},
        {{180, 5}, HHT_ONDIVIDER, 1}, {{250, 5}, HHT_TORIGHT, -1}, {{30, 500}, HHT_NOWHERE, -1},
    };
    for (const auto& c : cases) {
        HDHITTESTINFO hit{c.point, 0, -1};
        EXPECT_EQ(SendMessage(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), c.item) << c.point.x;
        EXPECT_EQ(hit.flags, c.flags) << c.point.x << "," << c.point.y;
        EXPECT_EQ(hit.iItem, c.item) << c.point.x;
    }
}

TEST(ListHeader, DraggingADividerStillResizesTheColumnBehindAnImplementation) {
    Host host;
    const HWND list = MakeReport(host, 60);
    const HWND header = HeaderOf(list);
    HeaderPainter painter;
    ASSERT_TRUE(painter.SubclassWindow(header));
    QWidget* viewport = ClientOf(header);
    // Column 0 ends at 60, so the press at 59 takes its divider. The move of 21 pixels to 80
    // widens it from 60 to 81.
    DragDivider(viewport, {59, 80});
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0), 81);
}

// What the list's parent hears of a divider dragged with the mouse, and what its answers keep.
TEST(ListHeader, DraggingADividerReportsTheTrackToTheListsParentWhichMayRefuseIt) {
    // One notification as the parent received it; the width is -1 when it came without an item.
    struct Heard {
        UINT code;
        int item;
        int width;
        bool fromHeader;
    };
    // Each of the two moves gives a track, a changing and a changed code, and the release gives an
    // end and one more change: 1 + 2 * 3 + 3 = 10. Refusing the begin stops everything after it.
    // Refusing a change drops only the changed code and the new width, while the track runs on to
    // its end.
    struct {
        const char* name;
        UINT refused;  // the code answered 1
        int width;     // the column's width after the drag
        std::vector<UINT> codes;
    } const cases[] = {
        {"allowed",
         0,
         81,
         {HDN_BEGINTRACK, HDN_TRACK, HDN_ITEMCHANGING, HDN_ITEMCHANGED, HDN_TRACK, HDN_ITEMCHANGING,
          HDN_ITEMCHANGED, HDN_ENDTRACK, HDN_ITEMCHANGING, HDN_ITEMCHANGED}},
        {"begin refused", HDN_BEGINTRACK, 60, {HDN_BEGINTRACK}},
        {"changes refused",
         HDN_ITEMCHANGING,
         60,
         {HDN_BEGINTRACK, HDN_TRACK, HDN_ITEMCHANGING, HDN_TRACK, HDN_ITEMCHANGING, HDN_ENDTRACK,
          HDN_ITEMCHANGING}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Host host;
        const HWND list = MakeReport(host, 60);
        const HWND header = HeaderOf(list);
        std::vector<Heard> heard;
        host.onNotify = [&](NMHDR& n) -> LRESULT {
            // Header codes count down from HDN_FIRST as unsigned numbers, so HDN_FIRST is the
            // upper bound and HDN_TRACK the lower. Codes outside are answered 0 and not recorded.
            if (n.code > HDN_FIRST || n.code < HDN_TRACK) return 0;
            // The header struct begins with the NMHDR, so the reference can be read as the larger
            // type once the code is known to be a header's.
            const auto& change = reinterpret_cast<NMHEADER&>(n);
            heard.push_back(
                {n.code, change.iItem, change.pitem ? change.pitem->cxy : -1, n.hwndFrom == header});
            return n.code == c.refused ? 1 : 0;
        };
        QWidget* viewport = ClientOf(header);
        // The moves end 11 and 21 pixels from the press, so the widths on the way are 71 and 81.
        DragDivider(viewport, {59, 70, 80});
        EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0), c.width);
        std::vector<UINT> codes;
        for (const Heard& h : heard) {
            codes.push_back(h.code);
            EXPECT_EQ(h.item, 0);
            EXPECT_TRUE(h.fromHeader) << "from the list's header window";
        }
        EXPECT_EQ(codes, c.codes);
        if (c.refused == 0) {
            // The indices below follow the allowed codes: 0 is the begin, 2 and 3 the first move's
            // change, 5 the second's and 8 the one after the release. A shorter record has to stop
            // the test before they are used.
            ASSERT_EQ(heard.size(), 10u);
            EXPECT_EQ(heard[0].width, 60) << "the width as the track begins";
            EXPECT_EQ(heard[2].width, 71) << "the width it is about to take";
            EXPECT_EQ(heard[3].width, 71);
            EXPECT_EQ(heard[5].width, 81);
            EXPECT_EQ(heard[8].width, 81);
        }
    }
}

}  // namespace
