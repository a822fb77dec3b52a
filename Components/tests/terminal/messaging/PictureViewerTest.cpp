// The picture viewer: the picture centred on white (or at the top left, or stretched over the box),
// scroll bars whose range is the picture while it passes the box, a white box for a file that is no
// picture, and Esc deleting the file made for it. The market-portraits dialog: the patterns listed,
// the ticked ones opened, the portrait deleted by either button.
#include "terminal/messaging/ui/PictureViewer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "common/UiSupport.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Styles.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/frame/Menu.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/messaging/ui/MarketPortraits.h"

namespace {

// A picture of one colour with a black top left pixel, written as PNG.
std::string Picture(const testing_support::TempDir& folder, const std::string& name, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 40));
    image.setPixel(0, 0, qRgb(0, 0, 0));
    const std::string path = folder.file(name);
    image.save(QString::fromStdString(path), "PNG");
    return path;
}

// A parent for the viewer, as a child frame would be, that writes down the closes asked of it.
struct SHost : platform::ui::WindowImpl {
    SHost() {
        Create(nullptr, RECT{0, 0, 700, 600}, "frame", WS_POPUP);
        ShowWindow(m_hWnd, SW_SHOW);
    }
    ~SHost() override { DestroyWindow(); }
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT& result) override {
        if (message != WM_CLOSE) return FALSE;
        ++closes;
        result = 0;
        return TRUE;
    }
    int closes = 0;
};

// What the box shows, painted into an image of its view.
QImage Painted(CPictureBox& box) {
    const SIZE view = box.GetViewSize();
    QImage image(view.cx, view.cy, QImage::Format_RGB32);
    image.fill(Qt::green);
    {
        QPainter painter(&image);
        const HDC dc = platform::gdi::CreatePainterDC(painter);
        box.DoPaint(dc);
        DeleteDC(dc);
    }
    return image;
}

std::string ItemText(HWND list, int row) {
    char buffer[256] = {};
    LVITEM item{};
    item.iSubItem = 0;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

TEST(PictureViewer, ASmallPictureIsCentredOnWhiteOrAtTheTopLeftAndStretchedOverTheBox) {
    testing_support::TempDir folder;
    SHost host;
    CPictureViewer viewer("Картинка", Picture(folder, "small.png", 60, 40), false);
    ASSERT_TRUE(viewer.CreateViewWindow(host.m_hWnd, RECT{}, 0));
    EXPECT_EQ(viewer.GetViewType(), kViewPicture);
    EXPECT_EQ(viewer.GetLinkMode(), kLinkNone);
    EXPECT_EQ(platform::ui::WindowText(viewer.m_hWnd), "Картинка");
    CPictureBox& box = viewer.GetPictureBox();
    ASSERT_TRUE(box.HasPicture());
    EXPECT_EQ(box.GetFlags(), 13u);
    const SIZE view = box.GetViewSize();
    ASSERT_GT(view.cx, 60);
    EXPECT_EQ(box.GetScrollRange().cx, 60);
    EXPECT_EQ(box.GetScrollRange().cy, 40);

    QImage image = Painted(box);
    const QPoint corner(view.cx / 2 - 30, view.cy / 2 - 20);
    EXPECT_EQ(image.pixel(corner), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(corner + QPoint(59, 39)), qRgb(200, 30, 40));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(view.cx - 1, view.cy - 1), qRgb(255, 255, 255));

    // Through the box's own menu commands, as its context menu sends them.
    SendMessage(box.m_hWnd, WM_COMMAND, CPictureBox::kCenterCommand, 0);
    image = Painted(box);
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(corner), qRgb(255, 255, 255));
    EXPECT_FALSE(GetMenuState(box.GetMenu(), CPictureBox::kCenterCommand, MF_BYCOMMAND) & MF_CHECKED);

    SendMessage(box.m_hWnd, WM_COMMAND, CPictureBox::kStretchCommand, 0);
    image = Painted(box);
    EXPECT_EQ(image.pixel(view.cx - 1, view.cy - 1), qRgb(200, 30, 40));
    EXPECT_EQ(image.pixel(view.cx / 2, 0), qRgb(200, 30, 40));
    EXPECT_EQ(box.GetScrollRange().cx, 1);
    EXPECT_EQ(box.GetScrollRange().cy, 1);
    const UINT center = GetMenuState(box.GetMenu(), CPictureBox::kCenterCommand, MF_BYCOMMAND);
    EXPECT_TRUE(center & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(box.GetMenu(), CPictureBox::kStretchCommand, MF_BYCOMMAND) & MF_CHECKED);
}

TEST(PictureViewer, ALargePictureScrollsByItsOwnRangeAHundredPixelsALine) {
    testing_support::TempDir folder;
    SHost host;
    CPictureViewer viewer("Большая", Picture(folder, "large.png", 1500, 1200), false);
    ASSERT_TRUE(viewer.CreateViewWindow(host.m_hWnd, RECT{}, 0));
    CPictureBox& box = viewer.GetPictureBox();
    EXPECT_EQ(box.GetScrollRange().cx, 1500);
    EXPECT_EQ(box.GetScrollRange().cy, 1200);
    EXPECT_EQ(box.GetLineStep().cx, 100);
    EXPECT_EQ(box.GetLineStep().cy, 100);
    const SIZE view = box.GetViewSize();
    RECT client{};
    GetClientRect(box.m_hWnd, &client);
    EXPECT_LT(view.cx, client.right) << "a vertical bar takes its room";
    EXPECT_LT(view.cy, client.bottom);

    SendMessage(box.m_hWnd, WM_VSCROLL, SB_LINEDOWN, 0);
    SendMessage(box.m_hWnd, WM_HSCROLL, SB_LINERIGHT, 0);
    EXPECT_EQ(box.GetScrollPosition().x, 100);
    EXPECT_EQ(box.GetScrollPosition().y, 100);
    // Never past the far edge.
    SendMessage(box.m_hWnd, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(box.GetScrollPosition().y, 1200 - view.cy);
    for (int i = 0; i < 40; ++i) SendMessage(box.m_hWnd, WM_HSCROLL, SB_PAGERIGHT, 0);
    EXPECT_EQ(box.GetScrollPosition().x, 1500 - view.cx);
    // Scrolled to the top left the black pixel shows at the corner; scrolled away it does not.
    SendMessage(box.m_hWnd, WM_HSCROLL, SB_TOP, 0);
    SendMessage(box.m_hWnd, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(Painted(box).pixel(0, 0), qRgb(0, 0, 0));
    SendMessage(box.m_hWnd, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(Painted(box).pixel(0, 0), qRgb(200, 30, 40));

    // Stretched there is nothing to scroll.
    box.ToggleStretch();
    EXPECT_EQ(box.GetScrollPosition().y, 0);
    EXPECT_EQ(box.GetViewSize().cx, client.right);
}

// A cut PNG, a missing file and a text: a white box and no message.
TEST(PictureViewer, AFileThatIsNoPictureLeavesTheBoxWhite) {
    testing_support::TempDir folder;
    const std::string whole = Picture(folder, "whole.png", 80, 80);
    std::string bytes = testing_support::ReadAll(whole);
    testing_support::WriteAll(folder.file("cut.png"), bytes.substr(0, bytes.size() / 3));
    testing_support::WriteAll(folder.file("text.png"), "not a picture");
    SHost host;
    for (const char* name : {"cut.png", "text.png", "missing.png"}) {
        SCOPED_TRACE(name);
        CPictureViewer viewer(name, folder.file(name), false);
        ASSERT_TRUE(viewer.CreateViewWindow(host.m_hWnd, RECT{}, 0));
        EXPECT_FALSE(viewer.GetPictureBox().HasPicture());
        EXPECT_EQ(viewer.GetPictureBox().GetScrollRange().cx, 1);
        const QImage image = Painted(viewer.GetPictureBox());
        EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), qRgb(255, 255, 255));
    }
}

// Esc asks the frame to close and deletes the picture only when the viewer was made to.
TEST(PictureViewer, EscDeletesThePictureMadeForTheViewerAndClosesTheFrame) {
    testing_support::TempDir folder;
    for (const bool deleteOnClose : {true, false}) {
        SCOPED_TRACE(deleteOnClose);
        const std::string path = Picture(folder, "esc.png", 30, 30);
        SHost host;
        CPictureViewer viewer("Esc", path, deleteOnClose);
        ASSERT_TRUE(viewer.CreateViewWindow(host.m_hWnd, RECT{}, 0));
        SendMessage(viewer.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        EXPECT_EQ(std::filesystem::exists(path), !deleteOnClose);
        testing_support::WaitUntil([&] { return host.closes > 0; }, 1000);
        EXPECT_EQ(host.closes, 1);
    }
    // Gone another way (the frame's close box, the program's exit), it takes its picture along too.
    const std::string path = Picture(folder, "gone.png", 30, 30);
    {
        SHost host;
        CPictureViewer viewer("Закрыт", path, true);
        ASSERT_TRUE(viewer.CreateViewWindow(host.m_hWnd, RECT{}, 0));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

// ---- the market-portraits dialog ----

std::vector<SPatternEntry> Entries() {
    std::vector<SPatternEntry> entries(3);
    const char* names[] = {"AAA", "BBB", "CCC"};
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].instrumentName = names[i];
        entries[i].patternName = "Флаг";
        entries[i].period = "день";
        entries[i].dateTime = "15.12.2026";
    }
    return entries;
}

TEST(MarketPortraits, TheTickedPatternsOpenInListOrderAndEitherButtonDeletesThePortrait) {
    testing_support::TempDir folder;
    SHost owner;
    for (const int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        const std::string portrait = folder.file("1week.xml");
        testing_support::WriteAll(portrait, "<portrait/>");
        std::vector<std::string> opened;
        const HWND dialog = CMarketPortraits::Show(
            Entries(), portrait,
            [&](const SPatternEntry& entry, const std::string& path) {
                opened.push_back(entry.instrumentName + " " + path);
            },
            owner.m_hWnd);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Портреты рынка");
        const HWND list = GetDlgItem(dialog, CMarketPortraits::kList);
        ASSERT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 3);
        EXPECT_EQ(ItemText(list, 1), "BBB, Флаг, день - 15.12.2026");
        EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0), CMarketPortraits::kColumnWidth);
        for (const int item : {2, 0}) {
            LVITEM state{};
            state.stateMask = LVIS_STATEIMAGEMASK;
            state.state = INDEXTOSTATEIMAGEMASK(2);
            SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
        }
        SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        EXPECT_FALSE(IsWindow(dialog));
        EXPECT_FALSE(std::filesystem::exists(portrait));
        const std::vector<std::string> expected =
            button == IDOK ? std::vector<std::string>{"AAA " + portrait, "CCC " + portrait}
                           : std::vector<std::string>{};
        EXPECT_EQ(opened, expected);
    }
}

}  // namespace
