/*
 * Checks CHeaderCtrlEx by its pixels, its cursor and the notifications its parent receives. The
 * fixture creates a plain header and puts a NotifyLog on the dialog; a test then adds its columns,
 * subclasses the header with the control and calls LayOut, which gives the window the height the
 * control asks for. Drawing tests grab the header into an image and look for red caption pixels in
 * parts of it, so they depend on the colours set beforehand. The divider test works with mouse
 * events and the log instead.
 */
#include "terminal/controls/ui/HeaderCtrlEx.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QTest>
#include <vector>

#include "ControlsDialog.h"
#include "platform/gdi/QtBridge.h"

namespace {

using platform::gdi::FromQColor;
using platform::ui::WidgetOf;

constexpr COLORREF kBack = RGB(200, 200, 255);
// Red captions can be told from the face by their green: kBack has 200 of it, this colour none.
constexpr COLORREF kText = RGB(255, 0, 0);

// Records the notifications the dialog gets.
class NotifyLog : public platform::ui::WindowImpl {
public:
    // Returning FALSE lets the dialog handle the message as well, so the log changes nothing. A
    // WM_NOTIFY structure begins with an NMHDR, which makes the cast valid for any notification.
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT&) override {
        if (message == WM_NOTIFY) codes.push_back(reinterpret_cast<const NMHDR*>(lParam)->code);
        return FALSE;
    }
    std::vector<UINT> codes;
};

// The box of the caption's text pixels inside a part of the header.
QRect TextIn(const QImage& image, QRect part) {
    // Starts empty and grows by one pixel per hit, so a part without text gives an empty box,
    // which the tests check with isEmpty().
    QRect box;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) {
            const QColor c(image.pixel(x, y));
            // The limits leave room for the softened edges of the letters, not just for pure red.
            if (c.red() > 200 && c.green() < 120 && c.blue() < 120) box |= QRect(x, y, 1, 1);
        }
    return box;
}

class HeaderCtrlExTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The control is not attached here: tests insert their columns into the plain header first
        // and subclass it afterwards.
        header = CreateWindowEx(0, WC_HEADER, nullptr, WS_CHILD | WS_VISIBLE | HDS_BUTTONS, 0, 100, 400, 20,
                                dialog, reinterpret_cast<HMENU>(200), nullptr, nullptr);
        ASSERT_TRUE(header);
        // A header notifies its parent, so the log sits on the dialog.
        ASSERT_TRUE(log.SubclassWindow(dialog));
    }
    void TearDown() override {
        log.UnsubclassWindow();
        ControlsTest::TearDown();
    }
    void Add(const char* caption, int width, int format = HDF_LEFT) {
        HDITEM item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        // HDITEM uses one non-const pointer for both reading and writing; an insert just reads the
        // text.
        item.pszText = const_cast<char*>(caption);
        item.cxy = width;
        item.fmt = format;
        // The current count as index appends the column.
        SendMessage(header, HDM_INSERTITEM, static_cast<WPARAM>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0)),
                    reinterpret_cast<LPARAM>(&item));
    }
    // Lays the header out as its list would and shows it.
    int LayOut() {
        RECT area{0, 0, 400, 300};
        WINDOWPOS place{};
        HDLAYOUT layout{&area, &place};
        // The header answers with the place it wants in `place` and moves the top of `area` down
        // by its own height, which is why the two are compared below.
        SendMessage(header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
        MoveWindow(header, 0, 100, place.cx, place.cy, TRUE);
        EXPECT_EQ(area.top, place.cy);
        return place.cy;
    }

    HWND header = nullptr;
    CHeaderCtrlEx control;
    NotifyLog log;
};

TEST_F(HeaderCtrlExTest, GroupedCaptionsShareTheirFirstLine) {
    // The line break divides a caption into an upper and a lower line. Neighbours with the same
    // upper line, here "Bid", form a group.
    Add("Bid\nPrice", 80);
    Add("Bid\nVolume", 80);
    Add("Last", 80);
    ASSERT_TRUE(control.SubclassWindow(header));
    control.SetBkColor(kBack);
    control.SetTextColor(kText);
    const int height = LayOut();
    EXPECT_EQ(height, control.CalcHeight());
    const QImage image = Grab(header);
    ASSERT_EQ(image.height(), height);
    const int band = height / 2;

    // Two columns of 80 make a group 160 wide, so its caption is centred at 80. Drawn once per
    // column it would leave text around 40 and 120.
    const QRect bid = TextIn(image, QRect(0, 0, 160, band));
    ASSERT_FALSE(bid.isEmpty());
    EXPECT_NEAR(bid.center().x(), 80, 5) << "one caption centred over both columns";
    // "Last" is centred over both bands and may reach into the upper one, so red is allowed there
    // as long as it keeps clear of the top rows.
    EXPECT_TRUE(TextIn(image, QRect(160, 0, 80, band)).isEmpty() ||
                TextIn(image, QRect(160, 0, 80, band)).top() > 2)
        << "nothing of the group over the third column";
    const QRect price = TextIn(image, QRect(0, band, 80, height - band));
    const QRect volume = TextIn(image, QRect(80, band, 80, height - band));
    EXPECT_FALSE(price.isEmpty());
    EXPECT_FALSE(volume.isEmpty());
    EXPECT_LT(price.right(), 80);
    const QRect last = TextIn(image, QRect(160, 0, 80, height));
    ASSERT_FALSE(last.isEmpty());
    EXPECT_NEAR(last.center().y(), height / 2, 3) << "a one-line caption fills both bands";

    // The faces run from lighter to darker in the header's colour.
    const QColor top(image.pixel(300, 3)), bottom(image.pixel(300, height - 4));
    // Both samples lie at x = 300, past the three columns that end at 240, so no letter disturbs
    // them. The limits below allow 16 either way from kBack's red of 200.
    EXPECT_GT(top.red(), bottom.red());
    EXPECT_LE(top.red(), 216);
    EXPECT_GE(bottom.red(), 184);
}

// A header wider than any screen of old: the face after the last column reaches its right edge.
TEST_F(HeaderCtrlExTest, TheFaceAfterTheLastColumnReachesTheRightEdgeOfAWideHeader) {
    Add("Bid", 80);
    ASSERT_TRUE(control.SubclassWindow(header));
    control.SetBkColor(kBack);
    const int height = LayOut();
    // The header was laid out 400 wide and is now stretched to 2600, which leaves a single face
    // from 80 to the right edge.
    MoveWindow(header, 0, 100, 2600, height, TRUE);
    const QImage image = Grab(header);
    ASSERT_EQ(image.width(), 2600);
    const int y = height / 2;
    const QColor inside(image.pixel(300, y));
    // All samples share one y, because the face changes colour from top to bottom but must not
    // change from left to right.
    for (const int x : {1999, 2000, 2300, 2590}) EXPECT_EQ(QColor(image.pixel(x, y)), inside) << "x = " << x;
}

TEST_F(HeaderCtrlExTest, CentredItemWithAnImageShowsTheImageOnly) {
    const HIMAGELIST images = ImageList_Create(8, 8, ILC_COLOR32, 2, 0);
    // Image 0 stands for none: the blue square is image 1.
    for (Qt::GlobalColor colour : {Qt::green, Qt::blue}) {
        QImage square(8, 8, QImage::Format_ARGB32);
        square.fill(colour);
        const HICON icon = platform::gdi::IconFromImage(square);
        // The list keeps its own copy of the picture, so the icon can be destroyed at once.
        ImageList_AddIcon(images, icon);
        DestroyIcon(icon);
    }
    SendMessage(header, HDM_SETIMAGELIST, HDSIL_NORMAL, reinterpret_cast<LPARAM>(images));
    HDITEM item{};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT | HDI_IMAGE;
    item.pszText = const_cast<char*>("Цена");
    item.cxy = 80;
    item.fmt = HDF_CENTER;
    item.iImage = 1;
    SendMessage(header, HDM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    ASSERT_TRUE(control.SubclassWindow(header));
    control.SetTextColor(kText);
    const int height = LayOut();
    const QImage image = Grab(header);
    EXPECT_TRUE(TextIn(image, QRect(0, 0, 80, height)).isEmpty());
    // Centred in 80 pixels, an image 8 wide covers 36 to 43, so 42 lies inside it.
    EXPECT_EQ(QColor(image.pixel(42, height / 2)), QColor(Qt::blue)) << "the image, centred";
    // The header goes first, since it still refers to the image list.
    DestroyWindow(header);
    ImageList_Destroy(images);
}

// The pointer where the mouse moves: the cursor position follows it, as on a screen.
void MoveTo(QWidget* w, QPoint at) {
    QCursor::setPos(w->mapToGlobal(at));
    QTest::mouseMove(w, at);
}

TEST_F(HeaderCtrlExTest, LockedWidthsKeepTheDividerToThemselves) {
    Add("Bid", 80);
    Add("Last", 80);
    ASSERT_TRUE(control.SubclassWindow(header));
    LayOut();
    QWidget* w = WidgetOf(header);
    const QPoint divider(80, 5);
    QTest::mouseDClick(w, Qt::LeftButton, {}, divider);
    EXPECT_EQ(std::count(log.codes.begin(), log.codes.end(), HDN_DIVIDERDBLCLICK), 1);
    MoveTo(w, divider);
    EXPECT_EQ(w->cursor().shape(), Qt::SplitHCursor);

    control.EnableColumnResize(false);
    // Leaves the divider first, so that coming back is a fresh move for which the cursor is chosen
    // anew.
    MoveTo(w, QPoint(40, 5));
    MoveTo(w, divider);
    EXPECT_NE(w->cursor().shape(), Qt::SplitHCursor);
    // The double click made before the lock is in the log, and the check below wants it empty.
    log.codes.clear();
    QTest::mouseDClick(w, Qt::LeftButton, {}, divider);
    QTest::mousePress(w, Qt::LeftButton, {}, divider);
    QTest::mouseMove(w, QPoint(120, 5));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(120, 5));
    EXPECT_TRUE(log.codes.empty());
    RECT first{};
    SendMessage(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    EXPECT_EQ(first.right, 80) << "the width cannot be dragged";

    control.EnableColumnResize(true);
    // The same drag as under the lock: from 80 to 120 it adds 40 to the first column. This shows
    // that the lock, not the simulated drag, kept the width before.
    QTest::mousePress(w, Qt::LeftButton, {}, divider);
    QTest::mouseMove(w, QPoint(120, 5));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(120, 5));
    SendMessage(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    EXPECT_EQ(first.right, 120);
}

}  // namespace
