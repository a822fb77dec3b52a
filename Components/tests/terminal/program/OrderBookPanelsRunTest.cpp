// The trading panels of the extended order book in the running program: the template's ten panels
// stack around the levels (the move panel refused beside an outside connector), the position panel
// closes and reverses the demo trader's position with one order a click, the price edits take the
// instrument's step once, and the users panel follows the client's accounts on the board.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/Messages.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/ConnectorSettings.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/connectors/OrderDescription.h"
#include "terminal/mainframe/HotKeys.h"
#include "terminal/orderbook/OrderBookMonitor.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/orderbook/ui/CommandPanels.h"
#include "terminal/orderbook/ui/OrderBookViewEx.h"
#include "terminal/orderbook/ui/OrderBookPanels.h"
#include "terminal/orderbook/ui/PanelBidAsk.h"
#include "terminal/orderbook/ui/PanelMove.h"
#include "terminal/orderbook/ui/PanelStairs.h"
#include "terminal/orderbook/ui/PanelUsers.h"
#include "terminal/orderbook/ui/PositionPanel.h"
#include "terminal/orderbook/ui/SecurityPanel.h"
#include "terminal/program/BookTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/orderbook/Resource.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"

// Named, so that the batched build keeps these helpers apart from the other run tests'.
namespace book_panels_run {

using namespace program_test;

using book_test::FindBook;
using book_test::Paint;

// The book of that instrument (on TQBR unless named) with its levels, its template showing the panels
// asked for.
COrderBookViewEx* OpenBook(program::CProgram& program, const std::string& code,
                           std::initializer_list<int> shown, const std::string& board = "TQBR") {
    if (!program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 150s)) {
        ADD_FAILURE() << "the load did not end";
        return nullptr;
    }
    mainframe::CMainFrame& frame = *program.GetFrame();
    COrderBookViewEx* book = frame.OpenOrderBookEx(0, board, code) ? FindBook(frame, code) : nullptr;
    if (!book || !program.PumpUntil(
                     [&] {
                         Paint(book->m_hWnd);
                         return !book->GetRows().empty();
                     },
                     60s)) {
        ADD_FAILURE() << (book ? book->GetBindFailure() : std::string("no book"));
        return nullptr;
    }
    for (const int panel : shown) COrderBookPanels::Flag(book->GetTemplate().GetPanels(), panel) = true;
    book->ApplySettings();
    return book;
}

// A window's rectangle in the client coordinates of `parent`.
RECT Within(HWND window, HWND parent) {
    RECT r{};
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The book group's commands have no keys of their own: the user gives them Ctrl+Alt and a digit in
// the hot keys dialog, kept in the hot keys file the program reads as it starts.
constexpr struct {
    UINT command;
    const char* action;
    char digit;
} kBookKeys[] = {{33454, "ID_ORDERBOOK_MOVE_POSITION", '1'}, {33455, "ID_ORDERBOOK_CLOSE_ALL", '2'},
                 {33458, "ID_ORDERBOOK_BUE_BID", '3'},       {33459, "ID_ORDERBOOK_SELL_ASK", '4'},
                 {33502, "ID_ORDERBOOK_BUY_STAIRS", '5'},    {33504, "ID_ORDERBOOK_MOVEBUY_STAIRS", '6'}};

// Written before the program starts (after the run has made its folders).
void BindBookKeys() {
    mainframe::CHotKeys keys;
    keys.SetDefaultHotKeys();
    for (const auto& k : kBookKeys)
        keys.SetHotKey("ID_STAKAN", k.action, k.digit, FVIRTKEY | FCONTROL | FALT);
    ASSERT_TRUE(keys.Save(GetHotKeysFilePath()));
}

// The book group's command by its key, pressed in the book, the main window brought forward first (a
// notice of the server's may have the keyboard).
void PressBookKey(HWND book, UINT command) {
    ui_input::BringForward(book);
    for (const auto& k : kBookKeys)
        if (k.command == command)  // a digit's Qt key is its virtual key
            return ui_input::Key(static_cast<Qt::Key>(k.digit), Qt::ControlModifier | Qt::AltModifier);
    ADD_FAILURE() << "no key bound to the command " << command;
}

std::string Text(HWND panel, int id) { return ControlText(::GetDlgItem(panel, id)); }

int CountEvents(program::CProgram& program, const std::string& part) {
    int count = 0;
    for (const std::string& event : Events(program)) count += event.find(part) != std::string::npos;
    return count;
}

// The orders of the orders table (TQBR's unless named) that carry the reference.
std::vector<QvDb2::CRow> OrdersWithReference(program::CProgram& program, const std::string& reference,
                                             const char* table = "ORDERS_TQ") {
    std::vector<QvDb2::CRow> found;
    QvDb2::CTable* orders = program.GetBinding(0)->GetController().GetServerDataSource()->GetTable(table);
    if (!orders || reference.empty()) return found;
    std::vector<QvDb2::CRow> rows;
    QvDb2::CTableFilter all;
    orders->SelectRows(rows, all);
    for (const QvDb2::CRow& row : rows)
        if (row.GetFieldOrDefault(*orders, "I_ORDERREF", CVarType()).GetString() == reference)
            found.push_back(row);
    return found;
}

TEST(OrderBookPanelsRun,
     TheTemplatesPanelsStackAboveAndBelowTheLevelsAndTheMovePanelIsRefusedBesideAConnector) {
    CDemoRun run(DemoMarket({"--book-depth", "5"}));
    run.Run([&](program::CProgram& program) {
        COrderBookViewEx* book =
            OpenBook(program, "VWHY",
                     {kPanelSecurity, kPanelPosition, kPanelCommand, kPanelUsers, kPanelByMarket,
                      kPanelOrderCancel, kPanelBidAsk, kPanelStairs, kPanelMove, kPanelFast});
        ASSERT_NE(book, nullptr);
        COrderBookPanels& panels = book->GetPanels();
        for (int panel = 0; panel < kPanelCount; ++panel) {
            ASSERT_NE(panels.Window(panel), nullptr) << panel;
            EXPECT_TRUE(IsWindowVisible(panels.Window(panel))) << panel;
            EXPECT_EQ(GetParent(panels.Window(panel)), book->m_hWnd) << panel;
        }
        RECT client{};
        GetClientRect(book->m_hWnd, &client);
        // From the top: security, users, position, command, order cancel, each under the one before.
        int y = 0;
        for (const int panel : COrderBookPanels::kUpper) {
            const RECT r = Within(panels.Window(panel), book->m_hWnd);
            EXPECT_EQ(r.top, y) << panel;
            EXPECT_EQ(r.right - r.left, client.right) << "full width: " << panel;
            y = r.bottom;
        }
        EXPECT_EQ(Within(book->GetBookList(), book->m_hWnd).top, y) << "the levels follow the upper panels";
        // From the bottom: the move panel lowest, then stairs, bid/ask, market orders, fast order.
        int bottom = client.bottom;
        for (const int panel : COrderBookPanels::kLower) {
            const RECT r = Within(panels.Window(panel), book->m_hWnd);
            EXPECT_EQ(r.bottom, bottom) << panel;
            bottom = r.top;
        }
        EXPECT_EQ(Within(book->GetBottomList(), book->m_hWnd).bottom, bottom) << "the totals strip over them";
        EXPECT_EQ(panels.Height(kPanelSecurity), panels.Security().GetHeight());
        // The client's combo box shows its text inside the panel's strip.
        const HWND clients = GetDlgItem(panels.Users().GetHwnd(), IDC_PANEL_CLIENTS);
        EXPECT_EQ(ControlText(clients), "trader");
        const RECT combo = Within(clients, panels.Users().GetHwnd());
        EXPECT_LE(combo.bottom, panels.Height(kPanelUsers));
        // Large enough to show the levels between the panels.
        SetWindowPos(GetParent(book->m_hWnd), nullptr, 0, 0, 520, 760, SWP_NOZORDER | SWP_NOMOVE);
        program.Pump(200ms);
        Paint(book->m_hWnd);
        Grab(platform::ui::WidgetOf(GetParent(book->m_hWnd)), "orderbookex-panels");

        // A shown panel that the template hides goes with its window.
        book->GetTemplate().GetPanels().fastPanel = false;
        book->ApplySettings();
        EXPECT_EQ(panels.Window(kPanelFast), nullptr);

        const std::string refusal = "Невозможно показать панель \"Передвижение заявок\"";
        ConnectorsSettings::ConnectorsEnabled() = true;
        book->ApplySettings();
        ConnectorsSettings::ConnectorsEnabled() = false;
        program.Pump(200ms);
        EXPECT_EQ(CountEvents(program, refusal), 1) << "one warning for the application";
        EXPECT_EQ(panels.Window(kPanelMove), nullptr);
        EXPECT_FALSE(book->GetTemplate().GetPanels().moveButtons) << "the stored template loses the flag";
        book->ApplySettings();
        program.Pump(200ms);
        EXPECT_EQ(CountEvents(program, refusal), 1) << "nothing to refuse once the flag is cleared";
    });
}

TEST(OrderBookPanelsRun, ARowCountSizesTheFrameForTheRowsAndEveryShownPanel) {
    CDemoRun run(DemoMarket({"--book-depth", "5"}));
    run.Run([&](program::CProgram& program) {
        COrderBookViewEx* book = OpenBook(program, "VWHY", {kPanelSecurity, kPanelCommand, kPanelStairs});
        ASSERT_NE(book, nullptr);
        // A maximised frame stays whole on the desk: the rows size a restored one.
        SendMessage(program.GetFrame()->GetMdiClient(), WM_MDIRESTORE,
                    reinterpret_cast<WPARAM>(GetParent(book->m_hWnd)), 0);
        const auto clientHeight = [&] {
            RECT client{};
            GetClientRect(book->m_hWnd, &client);
            return static_cast<int>(client.bottom - client.top);
        };
        book->GetTemplate().GetView().rowsCount = 10;
        book->ApplySettings();
        program.Pump(100ms);
        const int withStairs = clientHeight();
        const int stairs = book->GetPanels().Height(kPanelStairs);
        ASSERT_GT(stairs, 0);
        RECT expected{};
        GetClientRect(book->m_hWnd, &expected);
        book->CalcFrameSize(expected, ::SendMessage(book->GetBookList(), LVM_GETITEMCOUNT, 0, 0));
        EXPECT_EQ(withStairs, expected.bottom - expected.top) << "the frame took the computed height";

        book->GetTemplate().GetPanels().stairButtons = false;
        book->ApplySettings();
        program.Pump(100ms);
        EXPECT_EQ(withStairs - clientHeight(), stairs) << "a hidden panel no longer counts";
    });
}

// VWHY's book with its position panel, the "order" question off; the demo trader holds 30 pieces.
COrderBookViewEx* OpenPositionBook(program::CProgram& program) {
    program.GetController()->GetSettings()->SetWarning("order", false);
    return OpenBook(program, "VWHY", {kPanelPosition});
}

TEST(OrderBookPanelsRun, ReverseAndCloseSendOneMarketOrderAClickForThePositionInLots) {
    // A slow server's answer keeps the order pending while the user clicks again. The quotes stand
    // still: the walk's depths of the best bid and offer, from a single lot, would leave part of a
    // market order of six lots resting, and the position short of where the fills take it.
    std::vector<std::string> market = DemoMarket({"--book-depth", "5", "--answer-delay", "3000"});
    market[std::find(market.begin(), market.end(), "--rate") - market.begin() + 1] = "0";
    CDemoRun run(market);
    BindBookKeys();
    run.Run([&](program::CProgram& program) {
        COrderBookViewEx* book = OpenPositionBook(program);
        ASSERT_NE(book, nullptr);
        CPanelPosition& position = book->GetPanels().Position();
        const HWND panel = position.GetHwnd();
        ASSERT_TRUE(program.PumpUntil([&] { return position.GetPosition() == 30; }, 20s));
        EXPECT_EQ(Text(panel, IDC_PANEL_POSITION), "30");
        ASSERT_TRUE(
            program.PumpUntil([&] { return IsWindowEnabled(GetDlgItem(panel, IDC_PANEL_CLOSE)); }, 20s));

        // Each fill moves the position: the reverse, by the book group's key, which presses the panel's
        // button, sells 30 pieces twice over; the close buys back 30.
        struct {
            int button;
            long long lots;
            long direction;
            int after;
            UINT key;
        } const cases[] = {{IDC_PANEL_REVERSE, 6, 4, -30, 33454}, {IDC_PANEL_CLOSE, 3, 3, 0, 0}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.button);
            if (c.key)
                PressBookKey(book->m_hWnd, c.key);
            else
                ClickButton(panel, c.button);
            const std::string reference = position.GetPendingReference();
            ASSERT_NE(reference, "empty") << "sent";
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(panel, IDC_PANEL_CLOSE)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(panel, IDC_PANEL_REVERSE)));
            // Clicks on the greyed buttons while the answer is on its way.
            for (const int again : {c.button, IDC_PANEL_CLOSE}) {
                const HWND button = GetDlgItem(panel, again);
                ui_input::Click(button, ui_input::CentreOf(button));
            }
            EXPECT_EQ(position.GetPendingReference(), reference) << "still the first order's wait";
            ASSERT_TRUE(program.PumpUntil([&] { return position.GetPendingReference() == "empty"; }, 20s))
                << "the order's echo turns the buttons on";
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(panel, IDC_PANEL_CLOSE)));
            const std::vector<QvDb2::CRow> orders = OrdersWithReference(program, reference);
            ASSERT_EQ(orders.size(), 1u) << "one order for three clicks";
            QvDb2::CTable* table =
                program.GetBinding(0)->GetController().GetServerDataSource()->GetTable("ORDERS_TQ");
            EXPECT_EQ(orders[0].GetField(*table, "I_QUANTITY").GetInt64(), c.lots);
            EXPECT_EQ(orders[0].GetField(*table, "I_DIRECTION").GetLong(), c.direction)
                << "a sale undoes a long position, a buy a short one";
            ASSERT_TRUE(program.PumpUntil([&] { return position.GetPosition() == c.after; }, 20s))
                << position.GetPosition();
        }
    });
}

// The book group's keys press the panels' buttons with what the panels hold: the bid less the
// panel's offset while its box is checked, the stairs panel's ladder, the move panel's move. A key of
// a panel that does not show does nothing. A column dragged wider in the book's header is as wide in
// the two strips.
TEST(OrderBookPanelsRun, TheBookGroupsKeysPressThePanelsButtonsAndADraggedColumnIsMirrored) {
    CDemoRun run(DemoMarket({"--book-depth", "5"}));
    BindBookKeys();
    run.Run([&](program::CProgram& program) {
        program.GetController()->GetSettings()->SetWarning("order", false);
        COrderBookViewEx* book = OpenBook(program, "WRYI", {kPanelBidAsk, kPanelStairs});
        ASSERT_NE(book, nullptr);
        COrderBookPanels& panels = book->GetPanels();
        const int client = program.GetBinding(0)->GetCurrentClient().id;
        const auto active = [&] { return book_test::WryiOrderPrices(program, client, true); };
        const auto key = [&](UINT command) { PressBookKey(book->m_hWnd, command); };
        // The levels as the next paint rebuilds them after the template changed.
        const auto bestBid = [&] {
            EXPECT_TRUE(program.PumpUntil(
                [&] {
                    Paint(book->m_hWnd);
                    return book->GetFirstSideCount() > 0;
                },
                20s));
            return book->GetRows()[static_cast<size_t>(book->GetFirstSideCount() - 1)].price;
        };
        // The demo's WRYI jumps by some 4 % and back: the orders rest far enough below it.
        const double far = 200;

        const HWND bidAsk = panels.BidAsk().GetHwnd();
        CheckMark(bidAsk, IDC_PANEL_OFFSETS);
        Retype(GetDlgItem(bidAsk, IDC_PANEL_BID_OFFSET), "200");
        double bid = bestBid();
        key(33458);
        ASSERT_TRUE(program.PumpUntil([&] { return active().size() == 1; }, 20s));
        EXPECT_EQ(active(), std::vector<double>{bid - far}) << "the bid less the panel's offset";

        const HWND stairs = panels.Stairs().GetHwnd();
        Retype(GetDlgItem(stairs, IDC_PANEL_STAIR_COUNT), "2");
        Retype(GetDlgItem(stairs, IDC_PANEL_STAIR_STEP), "300");
        bid = bestBid();
        const double first = active()[0];
        key(33502);
        ASSERT_TRUE(program.PumpUntil([&] { return active().size() == 3; }, 20s)) << active().size();
        EXPECT_EQ(active(), (std::vector<double>{bid - 600, bid - 300, first}));

        key(33504);
        EXPECT_FALSE(book->IsMoveRunning(true)) << "the move panel does not show";
        COrderBookPanels::Flag(book->GetTemplate().GetPanels(), kPanelMove) = true;
        book->ApplySettings();
        ASSERT_NE(panels.Window(kPanelMove), nullptr);
        bestBid();  // the panel takes the instrument's step as the book binds it
        Retype(GetDlgItem(panels.Window(kPanelMove), IDC_PANEL_MOVE_BUY_AMOUNT), "3");
        std::vector<double> moved = active();
        for (double& price : moved) price -= 3;
        key(33504);
        ASSERT_TRUE(program.PumpUntil([&] { return !book->IsMoveRunning(true) && active() == moved; }, 30s))
            << "buy orders go down at first: " << active().size();

        key(33455);
        ASSERT_TRUE(program.PumpUntil([&] { return active().empty(); }, 20s)) << "cancel all";

        // A real drag of the divider after the book's first column.
        const HWND header = reinterpret_cast<HWND>(SendMessage(book->GetBookList(), LVM_GETHEADER, 0, 0));
        int divider = -1;
        for (int x = 0; x < 400 && divider < 0; ++x) {
            HDHITTESTINFO hit{{x, 5}, 0, -1};
            if (SendMessage(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) == 1 &&
                hit.flags == HHT_ONDIVIDER)
                divider = x;
        }
        ASSERT_GE(divider, 0);
        divider += 2;  // inside Qt's own grip, which the hit test's divider band reaches past
        const LRESULT width = SendMessage(book->GetBookList(), LVM_GETCOLUMNWIDTH, 1, 0);
        QWidget* viewport = platform::ui::FindWindow(header)->Client();
        const auto mouse = [&](QEvent::Type type, int x, Qt::MouseButtons buttons) {
            const QPoint p(x, 5);
            QMouseEvent e(type, p, viewport->mapToGlobal(p), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(viewport, &e);
        };
        mouse(QEvent::MouseButtonPress, divider, Qt::LeftButton);
        mouse(QEvent::MouseMove, divider + 15, Qt::LeftButton);
        mouse(QEvent::MouseMove, divider + 30, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, divider + 30, Qt::NoButton);
        EXPECT_EQ(SendMessage(book->GetBookList(), LVM_GETCOLUMNWIDTH, 1, 0), width + 30);
        EXPECT_EQ(SendMessage(book->GetTopList(), LVM_GETCOLUMNWIDTH, 1, 0), width + 30);
        EXPECT_EQ(SendMessage(book->GetBottomList(), LVM_GETCOLUMNWIDTH, 1, 0), width + 30);
    });
}

// The demo trader is short two WRIPH7 contracts: closing buys them at the second price limit of the
// quote, and the fill brings the planned position to 0.
TEST(OrderBookPanelsRun, CloseOfAShortFuturesPositionBuysItsContractsAtTheSecondLimit) {
    // The server holds its answers, so that the close is seen pending before its fill comes.
    CDemoRun run(DemoMarket({"--book-depth", "5", "--answer-delay", "1500"}));
    run.Run([&](program::CProgram& program) {
        program.GetController()->GetSettings()->SetWarning("order", false);
        COrderBookViewEx* book = OpenBook(program, "WRIPH7", {kPanelPosition}, "PSFU");
        ASSERT_NE(book, nullptr);
        // Without the limit-order parameters the quote's limits price the close.
        book->GetTemplate().GetTradeParams().limitOrdersActive = false;
        CPanelPosition& position = book->GetPanels().Position();
        const HWND panel = position.GetHwnd();
        ASSERT_TRUE(program.PumpUntil([&] { return position.GetPosition() == -2; }, 20s));
        EXPECT_EQ(Text(panel, IDC_PANEL_POSITION), "-2");
        ASSERT_TRUE(
            program.PumpUntil([&] { return IsWindowEnabled(GetDlgItem(panel, IDC_PANEL_CLOSE)); }, 20s));
        ClickButton(panel, IDC_PANEL_CLOSE);
        const std::string reference = position.GetPendingReference();
        ASSERT_NE(reference, "empty") << "sent";
        ASSERT_TRUE(program.PumpUntil([&] { return position.GetPendingReference() == "empty"; }, 20s));
        const std::vector<QvDb2::CRow> orders = OrdersWithReference(program, reference, "ORDERS_PSFU");
        ASSERT_EQ(orders.size(), 1u);
        QvDb2::CTable* table =
            program.GetBinding(0)->GetController().GetServerDataSource()->GetTable("ORDERS_PSFU");
        EXPECT_EQ(orders[0].GetField(*table, "I_DIRECTION").GetLong(), 3) << "a buy closes a short position";
        EXPECT_EQ(orders[0].GetField(*table, "I_QUANTITY").GetInt64(), 2) << "contracts, not lots";
        EXPECT_DOUBLE_EQ(orders[0].GetField(*table, "I_PRICE").GetDouble(), 432422)
            << "the quote's I_MAXLIMIT";
        EXPECT_TRUE(program.PumpUntil([&] { return position.GetPosition() == 0; }, 20s))
            << "the fill closes the position";
    });
}

// A side's move button is off while its orders move and comes back once the server has shown them
// all; the other side's stays on.
TEST(OrderBookPanelsRun, TheMovePanelsButtonIsOffWhileItsSideMoves) {
    // A slow server's answers keep the move going while the buttons are looked at: the demo's own
    // answers within the click.
    CDemoRun run(DemoMarket({"--book-depth", "5", "--answer-delay", "2000"}));
    run.Run([&](program::CProgram& program) {
        COrderBookViewEx* book = OpenBook(program, "VWHY", {kPanelMove});
        ASSERT_NE(book, nullptr);
        const HWND panel = book->GetPanels().Move().GetHwnd();
        ASSERT_NE(panel, nullptr);
        const HWND buy = GetDlgItem(panel, IDC_PANEL_MOVE_BUY), sell = GetDlgItem(panel, IDC_PANEL_MOVE_SELL);
        // On the lowest bid the order rests, once the book has the quote row. The book counts it on its
        // level while the walk keeps that level in sight.
        ASSERT_TRUE(program.PumpUntil([&] { return book->GetQuoteRow().GetFieldCount() > 0; }, 60s));
        const double low = book->GetRows()[0].price;
        const int client = program.GetBinding(0)->GetCurrentClient().id;
        ASSERT_TRUE(orderbook::PlaceOrder(client, "TQBR", "VWHY", true, low, "%.2lf", 1, false, "", -1, 0,
                                          true, "move-test"));
        ASSERT_TRUE(
            program.PumpUntil([&] { return OrdersWithReference(program, "move-test").size() == 1; }, 20s));
        program.PumpUntil(
            [&] {
                Paint(book->m_hWnd);
                for (const SOrderBookRow& row : book->GetRows())
                    if (row.price == low && row.ownVolume == 1) return true;
                return false;
            },
            2s);
        ASSERT_TRUE(IsWindowEnabled(buy));
        ClickButton(panel, IDC_PANEL_MOVE_BUY);
        ASSERT_TRUE(book->IsMoveRunning(true));
        EXPECT_FALSE(IsWindowEnabled(buy)) << "off while the buys move";
        EXPECT_TRUE(IsWindowEnabled(sell));
        book->GetPanels().Move().Refresh();
        EXPECT_FALSE(IsWindowEnabled(buy)) << "a refresh leaves it off";
        ASSERT_TRUE(program.PumpUntil([&] { return !book->IsMoveRunning(true); }, 20s));
        EXPECT_TRUE(IsWindowEnabled(buy));
    });
}

TEST(OrderBookPanelsRun, ThePriceEditsTakeTheStepOnceAndTheUsersPanelFollowsTheClientsAccounts) {
    CDemoRun run(DemoMarket({"--book-depth", "5"}));
    run.Run([&](program::CProgram& program) {
        COrderBookViewEx* book = OpenBook(program, "ZWUW", {kPanelBidAsk, kPanelStairs, kPanelUsers});
        ASSERT_NE(book, nullptr);
        COrderBookPanels& panels = book->GetPanels();
        const HWND bidAsk = panels.BidAsk().GetHwnd();
        EXPECT_EQ(Text(bidAsk, IDC_PANEL_BID_OFFSET), "0.100000");
        EXPECT_EQ(Text(panels.Stairs().GetHwnd(), IDC_PANEL_STAIR_STEP), "0.100000");
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(bidAsk, IDC_PANEL_BID_OFFSET))) << "offsets off";
        CheckMark(bidAsk, IDC_PANEL_OFFSETS);
        Retype(GetDlgItem(bidAsk, IDC_PANEL_BID_OFFSET), "0.7");
        panels.BidAsk().Refresh();
        EXPECT_EQ(Text(bidAsk, IDC_PANEL_BID_OFFSET), "0.7") << "a refresh keeps what the user typed";

        const HWND users = panels.Users().GetHwnd();
        const HWND clients = GetDlgItem(users, IDC_PANEL_CLIENTS),
                   accounts = GetDlgItem(users, IDC_PANEL_ACCOUNTS);
        EXPECT_EQ(ControlText(clients), "trader");
        EXPECT_EQ(ControlText(accounts), "L01-00000F00  -  TR01");
        EXPECT_TRUE(IsWindowEnabled(accounts));
        ASSERT_TRUE(ChooseInCombo(clients, "sidorov"));
        EXPECT_EQ(ControlText(accounts), "У клиента нет счёта на данном рынке");
        EXPECT_FALSE(IsWindowEnabled(accounts));
        EXPECT_EQ(panels.Users().GetAccountText(), "");
    });
}

TEST(OrderBookPanelsRun, TheCaptionFollowsTheLastTradeAndColoursThePriceByItsChange) {
    // The walk moves the instrument's last price a step at a time; at the demo's rate of 20 moves a
    // second over every board's instruments it may take a minute to come to this one.
    CDemoRun run(DemoMarket({"--book-depth", "5", "--rate", "400"}));
    run.Run([&](program::CProgram& program) {
        COrderBookViewEx* book = OpenBook(program, "VWHY", {kPanelSecurity, kPanelPosition});
        ASSERT_NE(book, nullptr);
        CSecurityPanelEx& caption = book->GetPanels().Security();
        // Under load the walk may have moved the price, or traded again at it, while the book was
        // opening: the caption shows the last trade the quote holds, its price and its lots.
        std::vector<double> quote;
        const auto quoted = [&] {
            return program.GetBinding(0)->GetController().GetQuoteFields("TQBR", "VWHY",
                                                                         {"I_LAST", "I_LASTVOLLOT"}, quote)
                       ? std::to_string(static_cast<long long>(quote[0])) + " " +
                             std::to_string(static_cast<long long>(quote[1]))
                       : std::string();
        };
        const auto shown = [&] { return caption.GetLastPriceText() + " " + caption.GetLastVolumeText(); };
        EXPECT_TRUE(program.PumpUntil([&] { return shown() == quoted(); }, 10s))
            << "the quote as the book opened, in the step's decimals: " << shown() << " against " << quoted();
        const std::string opened = caption.GetLastPriceText();
        const std::vector<COLORREF> colours = {RGB(0, 255, 0), RGB(150, 255, 150), RGB(255, 0, 0),
                                               RGB(255, 150, 150)};
        ASSERT_TRUE(program.PumpUntil([&] { return caption.GetLastPriceText() != opened; }, 60s));
        EXPECT_NE(std::find(colours.begin(), colours.end(), caption.GetPriceBackground()), colours.end());
        // The colour is the way of the last change the quotes recorded, which under load may be a later
        // one than the change from the opening price.
        QvDb2::CTable* index =
            program.GetBinding(0)->GetController().GetServerDataSource()->GetTable("QUOTES_TQ*");
        ASSERT_NE(index, nullptr);
        const std::int32_t key = index->FindIndexedKey("VWHY", "TQBR");
        ASSERT_GE(key, 0);
        const double change =
            index->GetAuxValue(key, index->GetColumnIndex("I_LAST", -1), nullptr).GetDouble();
        if (change > 0) {
            EXPECT_EQ(GetGValue(caption.GetPriceBackground()), 255) << "a rise is green";
        }
        if (change < 0) {
            EXPECT_EQ(GetRValue(caption.GetPriceBackground()), 255) << "a fall is red";
        }
        const QImage image = platform::ui::WidgetOf(caption.GetHwnd())->grab().toImage();
        const QColor background(GetRValue(caption.GetPriceBackground()),
                                GetGValue(caption.GetPriceBackground()),
                                GetBValue(caption.GetPriceBackground()));
        int painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) painted += image.pixelColor(x, y) == background;
        EXPECT_GT(painted, 0) << "the price is drawn on its colour";

        // A client without a position in the instrument: nothing to close.
        CPanelPosition& position = book->GetPanels().Position();
        position.SetContext(position.GetContext(), 3);
        EXPECT_EQ(position.GetPosition(), 0);
        SOrderDescription order;
        EXPECT_FALSE(position.BuildCloseOrder(order));
        position.OnClose();
        EXPECT_EQ(position.GetPendingReference(), "empty");
    });
}

// The ORDER requests the simulator recorded, each with a blank at its end.
std::vector<std::string> BookOrders(const std::string& recording) {
    std::vector<std::string> lines = RequestsOf(recording, "ORDER");
    for (std::string& line : lines) line += " ";
    return lines;
}

// With its empty levels shown the ladder gives the spread's levels the bid side; the bid and ask keys
// still trade at the best quotes the server sent, for the command panel's quantity. A quantity that
// is no order, and a side without quotes, send nothing and say why.
TEST(OrderBookPanelsRun, TheBidAndAskKeysTradeTheBestQuotesForThePanelsQuantityOrSayWhyNot) {
    RecordedRun(
        {"--book-depth", "5"},
        [](program::CProgram& program, const std::string& recording) {
            program.GetController()->GetSettings()->SetWarning("order", false);
            COrderBookViewEx* book = OpenBook(program, "WRYI", {kPanelCommand});
            ASSERT_NE(book, nullptr);
            book->GetTemplate().GetView().hideEmptyRows = false;
            book->ApplySettings();
            ASSERT_TRUE(program.PumpUntil(
                [&] {
                    Paint(book->m_hWnd);
                    const std::vector<SOrderBookRow>& rows = book->GetRows();
                    return std::any_of(rows.begin(), rows.end(),
                                       [](const auto& row) { return row.volume == 0; });
                },
                20s))
                << "the spread's empty level shows";
            std::vector<SOrderBookRow> quotes;
            book->GetSubscription()->GetRows(quotes);
            double bid = 0, ask = 0;
            for (const SOrderBookRow& quote : quotes) {
                if (quote.side == 0) bid = std::max(bid, quote.price);
                if (quote.side == 1 && (ask == 0 || quote.price < ask)) ask = quote.price;
            }
            ASSERT_GT(bid, 0);
            ASSERT_GT(ask, bid);
            const HWND quantity = GetDlgItem(book->GetPanels().Window(kPanelCommand), IDC_PANEL_QUANTITY);
            ASSERT_NE(quantity, nullptr);

            Retype(quantity, "7");
            PressBookKey(book->m_hWnd, 33458);
            PressBookKey(book->m_hWnd, 33459);
            ASSERT_TRUE(program.PumpUntil([&] { return BookOrders(recording).size() == 2; }, 20s));
            const std::vector<std::string> sent = BookOrders(recording);
            // WRYI's step is 1.
            const auto price = [](double value) { return "3=" + std::to_string(std::llround(value)); };
            for (const std::string& field :
                 {std::string("1=WRYI"), std::string("2=7"), price(bid), std::string("5=B")})
                EXPECT_TRUE(Holds(sent[0], field)) << field << " in " << sent[0];
            for (const std::string& field : {std::string("2=7"), price(ask), std::string("5=S")})
                EXPECT_TRUE(Holds(sent[1], field)) << field << " in " << sent[1];

            // Pasted lots are what they were given: "3,7" is no whole number, not 3.
            const struct {
                const char* typed;
                const char* told;
                bool pasted;
            } refused[] = {{"", "не заполнено", false},
                           {"0", "больше нуля", false},
                           {"3,7", "«3,7» поля «Количество» не является целым", true},
                           {"12abc", "«12abc» поля «Количество» не является числом", true}};
            for (const auto& c : refused) {
                SCOPED_TRACE(c.typed);
                const int told = CountEvents(program, c.told);
                if (c.pasted) {
                    Paste(quantity, c.typed);
                    EXPECT_EQ(platform::ui::WindowText(quantity), c.typed) << "shown as pasted";
                } else {
                    Retype(quantity, c.typed);
                }
                PressBookKey(book->m_hWnd, 33458);
                program.Pump(300ms);
                EXPECT_EQ(BookOrders(recording).size(), 2u) << "nothing more went";
                EXPECT_EQ(CountEvents(program, c.told), told + 1);
            }

            // The bids go: the bid key has nothing to buy at and says so; the ask key still sells.
            Retype(quantity, "7");
            CServerController& server = program.GetBinding(0)->GetController();
            QvDb2::CTable* book3 =
                server.GetServerDataSource()->GetTable(server.GetMarketTableName("TQBR", 3).c_str());
            ASSERT_NE(book3, nullptr);
            book->GetSubscription()->GetRows(quotes);
            for (const SOrderBookRow& quote : quotes)
                if (quote.side == 0) server.GetDataSource()->StoreDelete(*book3, quote.quoteKey);
            ASSERT_TRUE(program.PumpUntil(
                [&] {
                    Paint(book->m_hWnd);
                    const std::vector<SOrderBookRow>& rows = book->GetRows();
                    return !rows.empty() && std::none_of(rows.begin(), rows.end(), [](const auto& row) {
                        return row.side == 0 && row.volume > 0;
                    });
                },
                20s));
            const int told = CountEvents(program, "нет заявок на покупку");
            PressBookKey(book->m_hWnd, 33458);
            program.Pump(300ms);
            EXPECT_EQ(BookOrders(recording).size(), 2u) << "no buy at the top ask";
            EXPECT_EQ(CountEvents(program, "нет заявок на покупку"), told + 1);
            PressBookKey(book->m_hWnd, 33459);
            ASSERT_TRUE(program.PumpUntil([&] { return BookOrders(recording).size() == 3; }, 20s));
            EXPECT_TRUE(Holds(BookOrders(recording)[2], price(ask)));
        },
        BindBookKeys);
}

// A quantity above the most the client may buy, typed into the book's panel: the bid key and the
// ladder's key each ask once more, naming the limit that holds, "Нет" the default; Enter on it sends
// nothing. Within the limit the same key buys.
TEST(OrderBookPanelsRun, AQuantityAboveTheClientsMaximumIsAskedWithNoAsTheDefault) {
    testing_support::TempDir folder;
    const std::string recording = folder.file("received.bin");
    CDemoRun run(DemoMarket({"--record", recording, "--book-depth", "5"}));
    BindBookKeys();
    std::vector<std::pair<std::string, UINT>> asked;
    run.Peers().messageBox = [&](const std::string& text, const std::string& caption, UINT type) {
        if ((type & MB_TYPEMASK) != MB_YESNO) {
            run.boxes.push_back(caption + ": " + text);
            return IDOK;
        }
        asked.emplace_back(text, type);
        // Enter: the default button.
        return (type & MB_DEFMASK) == MB_DEFBUTTON2 ? IDNO : IDYES;
    };
    run.Run([&](program::CProgram& program) {
        program.GetController()->GetSettings()->SetWarning("order", false);
        COrderBookViewEx* book = OpenBook(program, "WRYI", {kPanelCommand, kPanelStairs});
        ASSERT_NE(book, nullptr);
        const HWND quantity = GetDlgItem(book->GetPanels().Window(kPanelCommand), IDC_PANEL_QUANTITY);
        ASSERT_NE(quantity, nullptr);
        const HWND stairs = book->GetPanels().Stairs().GetHwnd();
        Retype(GetDlgItem(stairs, IDC_PANEL_STAIR_COUNT), "2");
        Retype(GetDlgItem(stairs, IDC_PANEL_STAIR_STEP), "300");
        Retype(quantity, "5000");
        for (const UINT command : {33458u, 33502u}) {
            SCOPED_TRACE(command);
            const size_t before = asked.size();
            PressBookKey(book->m_hWnd, command);
            ASSERT_TRUE(program.PumpUntil([&] { return asked.size() > before; }, 20s))
                << ::testing::PrintToString(run.boxes);
            PumpToShowNothingComes(program);
            ASSERT_EQ(asked.size(), before + 1) << "one question";
            const auto& [text, type] = asked.back();
            EXPECT_NE(text.find("Количество 5000 больше максимального для заявки ("), std::string::npos)
                << text;
            EXPECT_EQ(text.find("2147483647"), std::string::npos) << text;
            EXPECT_EQ(type & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2)) << "\"Нет\" is the default";
            EXPECT_TRUE(BookOrders(recording).empty()) << BookOrders(recording).front();
        }
        Retype(quantity, "1");
        PressBookKey(book->m_hWnd, 33458);
        ASSERT_TRUE(program.PumpUntil([&] { return BookOrders(recording).size() == 1; }, 20s));
        EXPECT_TRUE(Holds(BookOrders(recording)[0], "2=1")) << BookOrders(recording)[0];
        EXPECT_EQ(asked.size(), 2u) << "within the limit nothing is asked";
    });
}

// The server refuses the close (it wants the order signed and did not say so): no echo comes, and
// the buttons come back on once the wait for it is over, the server's word shown.
TEST(OrderBookPanelsRun, CloseAndReverseComeBackOnWhenTheServerRefusesTheOrder) {
    CDemoRun run(DemoMarket(
        {"--book-depth", "5", "--signed-orders", "ORDER", "--server-param", "QV_SIGNED_ORDER=NONE"}));
    run.Run([&](program::CProgram& program) {
        COrderBookViewEx* book = OpenPositionBook(program);
        ASSERT_NE(book, nullptr);
        CPanelPosition& position = book->GetPanels().Position();
        const HWND panel = position.GetHwnd();
        const HWND close = GetDlgItem(panel, IDC_PANEL_CLOSE), reverse = GetDlgItem(panel, IDC_PANEL_REVERSE);
        ASSERT_TRUE(
            program.PumpUntil([&] { return position.GetPosition() == 30 && IsWindowEnabled(close); }, 20s));
        ClickButton(panel, IDC_PANEL_CLOSE);
        const std::string reference = position.GetPendingReference();
        ASSERT_NE(reference, "empty") << "sent";
        EXPECT_FALSE(IsWindowEnabled(close));
        ASSERT_TRUE(program.PumpUntil([&] { return CountEvents(program, "не подписано") > 0; }, 20s))
            << "the server said why";
        ASSERT_TRUE(program.PumpUntil([&] { return IsWindowEnabled(close); }, 30s));
        EXPECT_TRUE(IsWindowEnabled(reverse));
        EXPECT_EQ(position.GetPendingReference(), "empty");
        EXPECT_TRUE(OrdersWithReference(program, reference).empty());
        EXPECT_EQ(position.GetPosition(), 30);
    });
}

}  // namespace book_panels_run
