// The frame's tool bars in their re-bar bands: the bands' order and rows, the View commands that show
// and hide them, the band state the desktop keeps, and the buttons' tips.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QToolBar>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/UiSupport.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/controls/ToolTip.h"
#include "platform/ui/frame/ToolBar.h"
#include "terminal/app/TestParts.h"
#include "terminal/dialogs/ui/MarketsTreeCombo.h"
#include "terminal/mainframe/ui/MainFrame.h"

namespace {

using namespace mainframe;

// Builds a real main frame over a fake server and examines its re-bar through the control's own
// messages. A bar is named by its EToolBar value, found through its band id, and sits at an index
// that can change when a saved state is restored, so tests look the index up by id where order
// matters. Commands go to the frame as a menu would send them, and the frame's visibility callback
// fills the notices list. The frame is made and shown anew for each test, and the tests cover
// rows, hiding, saved state, tips, pictures and panes.
class MainFrameBarsTest : public testing::Test {
protected:
    void SetUp() override {
        SFrameServices services;
        services.servers = {&server};
        // Message boxes are answered at once, so a test cannot stall on a window waiting for a
        // click.
        services.messageBox = [](const std::string&, const std::string&, UINT) { return IDOK; };
        services.bandVisibilityChanged = [this](int index, bool shown) { notices.push_back({index, shown}); };
        // The administrator's layout shows every bar.
        services.menus.setting = [](const char* name) { return std::string(name) == "AdminView"; };
        frame = std::make_unique<CMainFrame>(std::move(services));
        ASSERT_TRUE(frame->Create(RECT{0, 0, 1200, 700}));
        // Whatever was reported while the frame was being built is dropped, so a test sees just
        // its own notices.
        notices.clear();
        // A window counts as visible only if its parents are too, so the checks on bars and panes
        // need the frame shown.
        ShowWindow(frame->m_hWnd, SW_SHOW);
        reBar = frame->GetReBar();
    }
    void TearDown() override {
        frame.reset();
        // Qt puts off some deletions until its event loop runs. Delivering them here finishes off
        // this frame's widgets before the next test makes a new frame.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    REBARBANDINFO Band(int index) const {
        REBARBANDINFO band{};
        // The mask names the fields to be filled: style, child, id and size. Other fields of the
        // result stay zero and mean nothing.
        band.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_ID | RBBIM_SIZE;
        SendMessage(reBar, RB_GETBANDINFO, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&band));
        return band;
    }
    bool Checked(UINT id) const {
        bool enabled = false;
        int check = 0;
        frame->UIGetState(id, enabled, check);
        return check != 0;
    }
    // The message is sent and not posted, so the bands have already changed when this returns.
    void Command(UINT id) { SendMessage(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    app_testing::Journal journal;
    app_testing::CTestServerController server{0, journal};
    std::vector<std::pair<int, bool>> notices;
    std::unique_ptr<CMainFrame> frame;
    HWND reBar = nullptr;
};

TEST_F(MainFrameBarsTest, NineBandsInThreeRowsWithThePrintPreviewHidden) {
    ASSERT_TRUE(IsWindow(reBar));
    ASSERT_EQ(SendMessage(reBar, RB_GETBANDCOUNT, 0, 0), kBandCount);
    // The rows follow band order, and three of the nine bands start a row: the command bar, the
    // main bar and the hidden print preview.
    const struct {
        HWND child;
        bool startsRow;
    } expected[kBandCount] = {
        {frame->GetCommandBar(), true},
        {frame->GetToolBar(kMainToolBar), true},
        {frame->GetToolBar(kOrdersToolBar), false},
        {frame->GetToolBar(kPrintPreviewToolBar), true},
        {frame->GetToolBar(kOwnTablesToolBar), false},
        {frame->GetToolBar(kAdminToolBar), false},
        {frame->GetToolBar(kClientsToolBar), false},
        {frame->GetToolBar(kDeleteCancelToolBar), false},
        {frame->GetToolBar(kChartsToolBar), false},
    };
    for (int k = 0; k < kBandCount; ++k) {
        const REBARBANDINFO band = Band(k);
        // Ids run on from the first one in the starting order, so id and index agree here but need
        // not after a restore.
        EXPECT_EQ(band.wID, kFirstBandId + static_cast<UINT>(k));
        EXPECT_EQ(band.hwndChild, expected[k].child) << k;
        EXPECT_TRUE(band.hwndChild && IsWindow(band.hwndChild)) << k;
        EXPECT_EQ((band.fStyle & RBBS_BREAK) != 0, expected[k].startsRow) << k;
    }
    EXPECT_FALSE(frame->IsBandVisible(kPrintPreviewToolBar));
    EXPECT_FALSE(IsWindowVisible(frame->GetToolBar(kPrintPreviewToolBar)));
    for (EToolBar bar : {kMainToolBar, kOrdersToolBar, kOwnTablesToolBar, kAdminToolBar, kClientsToolBar,
                         kDeleteCancelToolBar, kChartsToolBar})
        EXPECT_TRUE(frame->IsBandVisible(bar)) << bar;

    // The preview's break goes with it: the bars after it follow the orders bar while they fit, and
    // a band that does not fit starts a row; no band covers another.
    RECT client{};
    GetClientRect(reBar, &client);
    std::vector<RECT> shown;
    for (int k = 0; k < kBandCount; ++k) {
        // Index 3 is the hidden print preview, which takes no place. From there on, positions in
        // `shown` are one less than the band's index.
        if (k == 3) continue;
        RECT r{};
        ASSERT_TRUE(SendMessage(reBar, RB_GETRECT, k, reinterpret_cast<LPARAM>(&r)));
        // A band that is too wide for the re-bar may run past the edge, but then it has to start
        // at the left.
        EXPECT_TRUE(r.left == 0 || r.right <= client.right) << k;
        // Two rectangles cover each other when they overlap both across and down. The comparisons
        // are strict, so bands that just touch are allowed.
        for (const RECT& before : shown)
            EXPECT_FALSE(r.left < before.right && before.left < r.right && r.top < before.bottom &&
                         before.top < r.bottom)
                << k;
        shown.push_back(r);
    }
    EXPECT_EQ(shown[1].top, shown[2].top) << "the orders bar shares the main bar's row";
    // Three is the least: bands that do not fit wrap and add rows to it.
    EXPECT_GE(SendMessage(reBar, RB_GETROWCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(reBar, RB_GETBARHEIGHT, 0, 0), shown.back().bottom);

    EXPECT_EQ(SendMessage(frame->GetToolBar(kMainToolBar), TB_BUTTONCOUNT, 0, 0), 10);
    EXPECT_EQ(SendMessage(frame->GetToolBar(kChartsToolBar), TB_BUTTONCOUNT, 0, 0), 28);
    // The text tool's picture comes after the figure tools'; the window and type buttons keep theirs.
    EXPECT_EQ(SendMessage(frame->GetToolBar(kChartsToolBar), TB_GETBITMAP, 33176, 0), 23);
    EXPECT_EQ(SendMessage(frame->GetToolBar(kChartsToolBar), TB_GETBITMAP, 119, 0), 25);
    ASSERT_NE(frame->GetMarketsCombo(), nullptr);
    EXPECT_EQ(GetParent(frame->GetMarketsCombo()->m_hWnd), frame->GetToolBar(kMainToolBar));
    RECT room{}, combo{};
    // The combo sits over a button kept as its room. The button's rectangle is in the bar's
    // coordinates and the combo's in the screen's, so the corner is converted before the two are
    // compared.
    SendMessage(frame->GetToolBar(kMainToolBar), TB_GETITEMRECT, kMarketsComboButton,
                reinterpret_cast<LPARAM>(&room));
    GetWindowRect(frame->GetMarketsCombo()->m_hWnd, &combo);
    EXPECT_EQ(room.right - room.left, kMarketsComboWidth);
    EXPECT_EQ(combo.right - combo.left, kMarketsComboWidth);
    POINT origin{room.left, room.top};
    ClientToScreen(frame->GetToolBar(kMainToolBar), &origin);
    EXPECT_GT(room.left, 0) << "the connect button and a separator come first";
    EXPECT_EQ(combo.left, origin.x) << "the combo covers its room";
}

TEST_F(MainFrameBarsTest, EachViewCommandFlipsItsBandAndCheckAndTwiceRestoresThem) {
    // The last entry flips the same main band as the first but through a command that reports
    // nothing, so its list of notices must stay empty.
    const struct {
        UINT command;
        EToolBar bar;
        bool notifies;
    } cases[] = {{33269, kMainToolBar, true},      {33267, kOrdersToolBar, true},
                 {33265, kOwnTablesToolBar, true}, {33271, kAdminToolBar, true},
                 {33355, kClientsToolBar, true},   {33430, kDeleteCancelToolBar, true},
                 {33103, kChartsToolBar, true},    {kViewMainBandCommand, kMainToolBar, false}};
    for (const auto& c : cases) {
        notices.clear();
        // Notices carry the band's position and not its id, so the position is looked up for the
        // comparison.
        const int index = static_cast<int>(SendMessage(reBar, RB_IDTOINDEX, CMainFrame::BandId(c.bar), 0));
        // The second command leaves the band as it was found, which the main bar needs because it
        // appears twice in the table.
        ASSERT_TRUE(frame->IsBandVisible(c.bar));
        Command(c.command);
        EXPECT_FALSE(frame->IsBandVisible(c.bar)) << c.command;
        EXPECT_FALSE(Checked(c.command)) << c.command;
        Command(c.command);
        EXPECT_TRUE(frame->IsBandVisible(c.bar)) << c.command;
        EXPECT_TRUE(Checked(c.command)) << c.command;
        // Hiding is reported first and showing second, both with one index: for the main bar, band
        // 1, that is {1, false} and {1, true}.
        const std::vector<std::pair<int, bool>> expected =
            c.notifies ? std::vector<std::pair<int, bool>>{{index, false}, {index, true}}
                       : std::vector<std::pair<int, bool>>{};
        EXPECT_EQ(notices, expected) << c.command;
    }
}

// Hiding the first bar of a row keeps the rest of it a row of their own; showing it again gives the
// row start back, also when the bar that held it was hidden meanwhile.
TEST_F(MainFrameBarsTest, TheBarsAfterAHiddenRowStartStayARowAndShowingItGivesTheStartBack) {
    const auto breaks = [&] {
        std::vector<bool> flags;
        // Hidden bands are included, so a break parked on one of them or left behind shows up when
        // the snapshots are compared.
        for (int k = 0; k < kBandCount; ++k) flags.push_back((Band(k).fStyle & RBBS_BREAK) != 0);
        return flags;
    };
    const auto place = [&](EToolBar bar) {
        RECT r{};
        // The lookup by id keeps the result tied to the bar and not to a position.
        SendMessage(reBar, RB_GETRECT, SendMessage(reBar, RB_IDTOINDEX, CMainFrame::BandId(bar), 0),
                    reinterpret_cast<LPARAM>(&r));
        return r;
    };
    const std::vector<bool> start = breaks();
    const RECT mainRow = place(kMainToolBar);
    const RECT own = place(kOwnTablesToolBar);
    ASSERT_EQ(mainRow.left, 0);
    ASSERT_GT(place(kOrdersToolBar).left, 0) << "the orders bar sits inside the main bar's row";

    // Hides the main bar, band 1, which starts the row. The break has to pass to band 2, or the
    // orders bar would slide up beside the command bar.
    Command(33269);
    EXPECT_TRUE(Band(2).fStyle & RBBS_BREAK) << "the orders bar starts the row now";
    EXPECT_EQ(place(kOrdersToolBar).left, 0);
    EXPECT_EQ(place(kOrdersToolBar).top, mainRow.top) << "and keeps it apart from the command bar's";
    Command(33269);
    EXPECT_EQ(breaks(), start);
    EXPECT_EQ(place(kOrdersToolBar).top, mainRow.top);
    EXPECT_GT(place(kOrdersToolBar).left, 0);

    // Two row starts hidden in turn, and shown in the other order.
    Command(33269);
    // With the main bar hidden, the orders bar holds the row start and is now hidden as well. Band
    // 3 is the hidden preview, so the break goes past it to band 4.
    Command(33267);
    EXPECT_TRUE(Band(4).fStyle & RBBS_BREAK) << "the own-tables bar holds the row for the orders bar";
    // The orders bar comes back while the main bar is still hidden, so it takes the row start back
    // from band 4 and holds it until the main bar returns.
    Command(33267);
    EXPECT_TRUE(Band(2).fStyle & RBBS_BREAK) << "the main bar is still hidden";
    EXPECT_FALSE(Band(4).fStyle & RBBS_BREAK);
    EXPECT_EQ(place(kOrdersToolBar).top, mainRow.top);
    Command(33269);
    EXPECT_EQ(breaks(), start);

    // A bar inside a row, and a row start with nothing shown after it, change no row.
    Command(33267);
    EXPECT_EQ(breaks(), start);
    Command(33267);
    // All the bars after the main bar are hidden first, so when it is hidden too there is no shown
    // bar to take its break.
    for (UINT command : {33267u, 33265u, 33271u, 33355u, 33430u, 33103u}) Command(command);
    Command(33269);
    EXPECT_EQ(breaks(), start);
    Command(33269);
    for (UINT command : {33267u, 33265u, 33271u, 33355u, 33430u, 33103u}) Command(command);
    EXPECT_EQ(breaks(), start);
    // Equal breaks alone would not show a bar left at a wrong height, so the position is compared
    // too.
    EXPECT_EQ(place(kOwnTablesToolBar).top, own.top);
}

TEST_F(MainFrameBarsTest, BandStateRoundTripsAndIgnoresBandsItDoesNotKnow) {
    std::map<DWORD, SRebarBandConfig> saved;
    // The state is keyed by band id and includes hidden bands, hence nine entries: 60161 is the
    // main bar, 60162 the orders bar and 60163 the print preview.
    frame->SaveBandState(saved);
    ASSERT_EQ(saved.size(), static_cast<size_t>(kBandCount));
    EXPECT_TRUE(saved[60163].hidden);
    EXPECT_TRUE(saved[60161].newline);
    EXPECT_FALSE(saved[60162].newline);

    // Another program's state: the charts band first on a row of its own and wide, the orders band
    // on the main row's start, the preview shown, and a band this frame does not have.
    std::map<DWORD, SRebarBandConfig> other = saved;
    // The values are id, width, row start, hidden and index: the charts band moves from index 8 to
    // 4, 400 wide, on a row of its own.
    other[60168] = {60168, 400, true, false, 4};
    other[60163].hidden = false;
    // This id matches no band and claims index 2. It must be passed over without pushing the
    // orders band out of that place.
    other[60190] = {60190, 50, true, false, 2};
    other.erase(60162);
    frame->RestoreBandState(other);
    EXPECT_EQ(SendMessage(reBar, RB_IDTOINDEX, 60168, 0), 4);
    const REBARBANDINFO charts = Band(4);
    EXPECT_EQ(charts.cx, 400u);
    EXPECT_TRUE(charts.fStyle & RBBS_BREAK);
    EXPECT_EQ(SendMessage(reBar, RB_IDTOINDEX, 60162, 0), 2) << "a band the state lacks keeps its place";
    EXPECT_FALSE(frame->IsBandVisible(kPrintPreviewToolBar)) << "only a preview shows its band";

    // A second save into an empty map reads the frame itself, so it shows that the restored order
    // and width were really applied.
    std::map<DWORD, SRebarBandConfig> again;
    frame->SaveBandState(again);
    EXPECT_EQ(again[60168].index, 4u);
    EXPECT_EQ(again[60168].size, 400u);
    frame->RestoreBandState({});
    EXPECT_EQ(SendMessage(reBar, RB_IDTOINDEX, 60168, 0), 4) << "an empty state changes nothing";
}

TEST_F(MainFrameBarsTest, AButtonsTipComesFromTheFrameAndTheConnectTipFollowsTheConnection) {
    const auto tip = [this](HWND bar, UINT command) {
        NMTTDISPINFO info{};
        // This is the request a tooltip sends for its text, naming the bar and the command. The
        // structure starts zeroed, so a command that gets no answer yields an empty string.
        info.hdr = {bar, command, TTN_GETDISPINFO};
        SendMessage(frame->m_hWnd, WM_NOTIFY, command, reinterpret_cast<LPARAM>(&info));
        return std::string(info.lpszText ? info.lpszText : "");
    };
    EXPECT_EQ(tip(frame->GetToolBar(kChartsToolBar), 33172), "Коррекция Фибоначчи");
    EXPECT_EQ(tip(frame->GetToolBar(kOrdersToolBar), 32952), "Выставить стоп-лосс…");
    // The expected text is taken from the frame's connect display and not written out, because it
    // changes with the connection.
    EXPECT_EQ(tip(frame->GetToolBar(kMainToolBar), ID_FILE_CONNECT), frame->GetConnectDisplay().commandText);
    EXPECT_EQ(tip(frame->GetToolBar(kMainToolBar), 4242), "");
}

// The pictures a bar's buttons show, by the button's text; separators and the controls over them
// have no text.
std::vector<std::pair<std::string, QImage>> ShownImages(HWND bar) {
    std::vector<std::pair<std::string, QImage>> shown;
    // The cast gives null for a window that is not backed by a QToolBar. The empty list returned
    // then fails the caller's check instead of passing unnoticed.
    auto* widget = qobject_cast<QToolBar*>(platform::ui::WidgetOf(bar));
    if (!widget) return shown;
    for (const QAction* action : widget->actions()) {
        if (action->isSeparator() || action->text().isEmpty()) continue;
        const QIcon icon = action->icon();
        // A button without an icon stays in the list with a null image, so the size check catches
        // it. The shared pixel format makes the comparison one of pixels and not of formats.
        shown.push_back({action->text().toStdString(),
                         icon.isNull()
                             ? QImage()
                             : icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32)});
    }
    return shown;
}

bool Blank(const QImage& image) {
    // A single pixel that is not fully transparent is enough to make the picture count; an image
    // with no pixels is blank.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) return false;
    return true;
}

// Every button but the print preview's shows a picture, and no two commands look alike, the connect
// button's other state included: a trader tells them apart at a glance.
TEST_F(MainFrameBarsTest, EveryButtonShowsAPictureUnlikeAnyOther) {
    const HWND main = frame->GetToolBar(kMainToolBar);
    const auto images = reinterpret_cast<HIMAGELIST>(SendMessage(main, TB_GETIMAGELIST, 0, 0));
    // The connect button shows one state at a time, so the other picture is taken straight from
    // the image list.
    HICON disconnect = ImageList_GetIcon(images, kDisconnectImage, 0);
    ASSERT_TRUE(disconnect);
    std::vector<std::pair<std::string, QImage>> seen = {
        {"disconnect", platform::gdi::IconImage(disconnect).convertToFormat(QImage::Format_ARGB32)}};
    // ImageList_GetIcon hands over an icon that the caller has to destroy; by now its pixels are
    // in the list.
    DestroyIcon(disconnect);
    for (int bar = 0; bar < kToolBarCount; ++bar) {
        if (bar == kPrintPreviewToolBar) continue;
        const auto shown = ShownImages(frame->GetToolBar(static_cast<EToolBar>(bar)));
        ASSERT_FALSE(shown.empty()) << bar;
        for (const auto& [text, image] : shown) {
            SCOPED_TRACE(text);
            ASSERT_EQ(image.size(), QSize(16, 16));
            EXPECT_FALSE(Blank(image));
            // The list grows across the bars, so a button is compared with those of earlier bars
            // as well as with its neighbours.
            for (const auto& [other, picture] : seen) EXPECT_NE(picture, image) << "looks like " << other;
            seen.push_back({text, image});
        }
    }
}

TEST_F(MainFrameBarsTest, ButtonsReachTheFrameThroughTheReBar) {
    // The clients button is the frame's command: its check follows the frame's command state.
    const HWND clients = frame->GetToolBar(kClientsToolBar);
    // The bar is a child of the re-bar and not of the frame itself, so the frame's updates have to
    // reach a window two levels down.
    EXPECT_EQ(GetParent(clients), reBar);
    frame->UISetCheck(201, 1);
    // The check is stored first, and this call carries it to the button; asking the button before
    // it would read the old state.
    frame->UIUpdateToolBar();
    EXPECT_TRUE(SendMessage(clients, TB_ISBUTTONCHECKED, 201, 0));
}

}  // namespace

namespace {

TEST_F(MainFrameBarsTest, APaneCommandShowsAHiddenPaneAndHidesAShownOne) {
    // The pairs tie a pane to its command. A pane is hidden again at the end of its turn, so it is
    // not left open for the next one.
    for (const auto& [pane, command] : {std::pair{kClientsPane, 201u}, std::pair{kInfoPane, 202u},
                                        std::pair{kEventsPane, 203u}, std::pair{kFilesPane, 33083u}}) {
        ASSERT_FALSE(frame->IsPaneVisible(pane)) << "never shown";
        Command(command);
        // The first command has to bring up a pane that was never shown, and the check mark has to
        // follow the pane both ways.
        EXPECT_TRUE(IsWindowVisible(frame->GetDockingPane(pane))) << command;
        EXPECT_TRUE(Checked(command)) << command;
        Command(command);
        EXPECT_FALSE(frame->IsPaneVisible(pane)) << command;
        EXPECT_FALSE(Checked(command)) << command;
    }
}

}  // namespace
