// The classic order book in the running program: opened by the frame for a demo instrument it shows
// the simulator's levels with the best prices in the middle; a click on a level fills its fast order
// panel, whose button sends the order the simulator takes and the book then counts on its level; its
// menu follows the selection, a double click opens the order ticket on the level, and its settings
// come back from its configuration.

#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "common/UiDialog.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/ConnectorSettings.h"
#include "terminal/app/OpenDialogs.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/orderbook/OrderBookFeed.h"
#include "terminal/orderbook/ui/OrderBookView.h"
#include "terminal/orderbook/ui/SecurityPanel.h"
#include "terminal/program/BookTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/orderbook/Resource.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/templates/OrderBookExTemplate.h"
#include "terminal/templates/TemplateApply.h"
#include "terminal/templates/TemplateStore.h"

namespace {

using namespace program_test;
using testing_support::WindowText;

COrderBookView* FindClassicBook(mainframe::CMainFrame& frame) {
    return book_test::FindBook<COrderBookView>(frame);
}

// Offscreen windows paint only when asked: a grab paints the window as the screen would.
void PaintClassic(HWND window) {
    if (platform::ui::WindowObject* object = platform::ui::FindWindow(window)) object->Client()->grab();
}

// A click on a cell of the book's list.
void ClickClassicCell(COrderBookView& book, int item, int column) {
    ui_input::Click(book.GetList(), ListCellPoint(book.GetList(), item, column));
}

// A point of the book's list below its levels.
POINT BelowClassicLevels(COrderBookView& book) {
    RECT client{};
    GetClientRect(book.GetList(), &client);
    return POINT{10, client.bottom - 3};
}

bool ClassicMenuHas(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& t : texts)
        if (t == text) return true;
    return false;
}

// The instrument's orders as the terminal holds them (price/condition/rest): what a wait for own
// orders that did not come shows.
std::string ClassicOrdersOf(program::CProgram& program, const std::string& code) {
    CServerDataSource* source = program.GetBinding(0)->GetController().GetServerDataSource();
    QvDb2::CTable* orders = source ? source->FindTable("ORDERS_TQ") : nullptr;
    if (!orders) return "no orders table";
    std::vector<QvDb2::CRow> rows;
    orders->GetAllRows(rows);
    std::string text = code + "'s orders:";
    for (const QvDb2::CRow& row : rows) {
        if (row.GetField(*orders, "I_SECCODE").GetString() != code) continue;
        text += " ";
        text += row.GetField(*orders, "I_PRICE").GetString();
        text += "/";
        text += row.GetField(*orders, "I_ORDER_CONDITION").GetString();
        text += "/";
        text += row.GetField(*orders, "I_REMAINDER_SIZE").GetString();
    }
    return text;
}

std::vector<std::string> ClassicNewOrders(const std::string& recording) {
    std::vector<std::string> lines;
    for (const std::string& line : RowRequests(recording))
        if (line.rfind("2 ORDER ", 0) == 0) lines.push_back(line + " ");
    return lines;
}

TEST(OrderBookClassicRun, TheBookShowsTheLevelsAndAClickOnOneSendsTheOrderTheBookThenCounts) {
    testing_support::TempDir folder;
    const std::string recording = folder.file("received.bin");
    // The quotes stand still. The book's levels stay where the load put them, and a walk of the last
    // price would sooner or later reach the bids the test buys at, which then trade at once: the
    // slower the machine, the longer the walk before they are sent.
    CDemoRun run(DemoMarket({"--book-depth", "5", "--record", recording, "--rate", "0"}));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 150s));
        program.GetController()->GetSettings()->SetWarning("order", false);
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_NE(frame.OpenOrderBook(0, "TQBR", "WRYI"), nullptr);
        COrderBookView* book = FindClassicBook(frame);
        ASSERT_NE(book, nullptr);
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                PaintClassic(book->m_hWnd);
                return book->GetRows().size() == 10u;
            },
            60s));
        EXPECT_EQ(WindowText(GetParent(book->m_hWnd)).rfind("WRYI ", 0), 0u)
            << WindowText(GetParent(book->m_hWnd));
        // The instrument's caption above the levels: its code and its last price in its step.
        CSecurityPanel& caption = book->GetSecurityPanel();
        ASSERT_NE(caption.GetHwnd(), nullptr);
        RECT above{}, levels{};
        ::GetWindowRect(caption.GetHwnd(), &above);
        ::GetWindowRect(book->GetList(), &levels);
        EXPECT_EQ(levels.top, above.bottom) << "the levels start under the caption";
        EXPECT_TRUE(program.PumpUntil([&] { return !caption.GetLastPriceText().empty(); }, 20s));
        EXPECT_EQ(caption.GetCaptionText(), "  WRYI   " + caption.GetLastPriceText());
        EXPECT_EQ(caption.GetLastPriceText().find('.'), std::string::npos) << "WRYI's step is 1";

        // The diagonal layout: bids in the upper half, the best bid on line 4 and the best ask on line 5.
        EXPECT_EQ(book->GetShape().depth, 5);
        EXPECT_EQ(::SendMessage(book->GetList(), LVM_GETITEMCOUNT, 0, 0), 10);
        const SOrderBookRow& bestBid = book->GetRows()[4];
        const SOrderBookRow& bestAsk = book->GetRows()[5];
        ASSERT_EQ(bestBid.side, 0);
        ASSERT_EQ(bestAsk.side, 1);
        EXPECT_EQ(book->CellText(4, 1), std::to_string(bestBid.volume));
        EXPECT_EQ(book->CellText(4, 3), "") << "a bid has no sell volume";
        EXPECT_EQ(book->CellText(5, 3), std::to_string(bestAsk.volume));
        char price[32];
        std::snprintf(price, sizeof price, "%.0lf", bestAsk.price);
        EXPECT_EQ(book->CellText(5, 2), price) << "WRYI's step is 1";
        ASSERT_EQ(book->ColumnId(1), 16);

        // Without a selection: settings, the panel switch, templates and desks, nothing to trade.
        std::vector<std::string> menu = MenuAt(book->GetList(), BelowClassicLevels(*book));
        EXPECT_TRUE(ClassicMenuHas(menu, "Настройки...")) << menu.size();
        EXPECT_TRUE(ClassicMenuHas(menu, "Стакан+Заявка"));
        EXPECT_TRUE(ClassicMenuHas(menu, "Применить шаблон"));
        EXPECT_TRUE(ClassicMenuHas(menu, "Перенести на рабочий стол"));
        EXPECT_FALSE(ClassicMenuHas(menu, "Выставить стоп-лосс..."));
        EXPECT_FALSE(ClassicMenuHas(menu, "Снять заявку"));

        // "Стакан+Заявка" shows the fast order panel below the levels; a click on the lowest bid fills it.
        std::string why;
        ASSERT_TRUE(ui_input::RightClickAndChoose(book->GetList(), BelowClassicLevels(*book),
                                                  {"Стакан+Заявка"}, &why))
            << why;
        ASSERT_TRUE(program.PumpUntil([&] { return book->IsFastPanelShown(); }, 5s));
        const HWND panel = book->GetFastOrderPanel().GetHwnd();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(::IsWindowVisible(panel));
        const double lowest = book->GetRows()[0].price;
        ClickClassicCell(*book, 0, 2);
        EXPECT_EQ(book->GetSelectedItem(), 0);
        EXPECT_TRUE(book->GetFastOrderPanel().IsBuy());
        EXPECT_EQ(ControlText(::GetDlgItem(panel, IDC_PANEL_PRICE))
                      .rfind(std::to_string(static_cast<int>(lowest)), 0),
                  0u)
            << ControlText(::GetDlgItem(panel, IDC_PANEL_PRICE));
        Retype(::GetDlgItem(panel, IDC_PANEL_QUANTITY), "3");
        const HWND buy = ::GetDlgItem(panel, IDC_PANEL_BUY);
        ui_input::Click(buy, ui_input::CentreOf(buy));
        ASSERT_TRUE(program.PumpUntil([&] { return ClassicNewOrders(recording).size() == 1; }, 30s))
            << testing::PrintToString(run.boxes) << testing::PrintToString(Events(program));
        const std::string sent = ClassicNewOrders(recording)[0];
        EXPECT_NE(sent.find(" 2=3 "), std::string::npos) << sent;
        EXPECT_NE(sent.find(" 5=B "), std::string::npos) << sent;
        EXPECT_NE(sent.find(" 1=WRYI "), std::string::npos) << "the code the orders table knows: " << sent;

        // The simulator's echo: the order rests on the lowest bid, which the book counts as the client's.
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                PaintClassic(book->m_hWnd);
                return !book->GetRows().empty() && book->GetRows()[0].ownVolume == 3;
            },
            30s))
            << ClassicOrdersOf(program, "WRYI") << "; last " << caption.GetLastPriceText();
        EXPECT_EQ(book->GetRows()[0].ownOrders.size(), 1u);
        EXPECT_EQ(book->CellText(0, 1), std::to_string(book->GetRows()[0].volume));
        menu = MenuAt(book->GetList(), ListCellPoint(book->GetList(), 0, 2));
        EXPECT_TRUE(ClassicMenuHas(menu, "Снять заявку"));
        EXPECT_TRUE(ClassicMenuHas(menu, "Выставить стоп-лосс..."));

        // One own order on the level: "Снять заявку" cancels it, and the level has no own volume again.
        ASSERT_TRUE(ui_input::RightClickAndChoose(book->GetList(), ListCellPoint(book->GetList(), 0, 2),
                                                  {"Снять заявку"}, &why))
            << why;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                PaintClassic(book->m_hWnd);
                return !book->GetRows().empty() && book->GetRows()[0].ownVolume == 0;
            },
            30s))
            << (run.boxes.empty() ? std::string() : run.boxes.back());

        // Two own orders on the next bid: "Снять заявку" opens the group cancel on the side and price.
        ClickClassicCell(*book, 1, 2);
        for (int i = 0; i < 2; ++i) ui_input::Click(buy, ui_input::CentreOf(buy));
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                PaintClassic(book->m_hWnd);
                return book->GetRows().size() > 1 && book->GetRows()[1].ownOrders.size() == 2;
            },
            30s))
            << ClassicOrdersOf(program, "WRYI") << "; last " << caption.GetLastPriceText();
        ASSERT_TRUE(ui_input::RightClickAndChoose(book->GetList(), ListCellPoint(book->GetList(), 1, 2),
                                                  {"Снять заявку"}, &why))
            << why;
        ASSERT_TRUE(
            program.PumpUntil([&] { return program.GetController()->GetOpenEditor() != nullptr; }, 5s));
        app::IRowEditor* group = program.GetController()->GetOpenEditor();
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetEditContext().m_strTable, "DEL_ORDERS");
        ASSERT_EQ(group->GetEditContext().m_values.size(), 4u) << "the layout the group cancel reads";
        EXPECT_EQ(group->GetEditContext().m_values[0].GetInt64(), 3) << "the buy side";
        EXPECT_EQ(std::string(group->GetEditContext().m_values[2].GetString()), "WRYI");
        group->CloseDialog();

        // A double click on the best ask opens the ticket with the level's side and price, and one lot.
        ui_input::DoubleClick(book->GetList(), ListCellPoint(book->GetList(), 5, 3));
        ASSERT_TRUE(
            program.PumpUntil([&] { return program.GetController()->GetOpenEditor() != nullptr; }, 5s));
        app::IRowEditor* editor = program.GetController()->GetOpenEditor();
        ASSERT_NE(editor, nullptr);
        const SEditRowRequest& request = editor->GetEditContext();
        EXPECT_EQ(request.m_nKind, 9);
        EXPECT_EQ(request.m_strMarket, "TQBR");
        ASSERT_EQ(request.m_values.size(), 5u);
        EXPECT_EQ(request.m_values[1].GetInt64(), 1) << "a sell level";
        EXPECT_DOUBLE_EQ(request.m_values[2].GetDouble(), book->GetRows()[5].price);
        EXPECT_EQ(WindowText(::GetDlgItem(editor->GetEditorWindow(), IDC_TICKET_QUANTITY)), "1")
            << "the user's quantity, never the level's volume";
        editor->CloseDialog();

        PaintClassic(book->m_hWnd);
        program.Pump(300ms);
        Grab(platform::ui::WidgetOf(program.GetMainWindow()), "orderbook-classic");

        // A stored template from the menu; a number beyond the stored ones does nothing.
        COrderBookViewSettings horizontal;
        horizontal.type = COrderBookViewSettings::kHorizontal;
        ASSERT_TRUE(horizontal.SaveTemplate(kTemplateOrderBook, "Гориз"));
        std::vector<std::string> names;
        GetTemplateNames(names, kTemplateOrderBook);
        ASSERT_NE(std::find(names.begin(), names.end(), "Гориз"), names.end());
        // No item gives a number beyond the stored ones.
        ::SendMessage(book->m_hWnd, WM_COMMAND, COrderBookView::kFirstTemplateCommand + names.size() + 5, 0);
        EXPECT_EQ(book->GetTemplate().type, COrderBookViewSettings::kDiagonal);
        ASSERT_TRUE(ui_input::RightClickAndChoose(book->GetList(), BelowClassicLevels(*book),
                                                  {"Применить шаблон", "Гориз"}, &why))
            << why;
        EXPECT_EQ(book->GetTemplate().type, COrderBookViewSettings::kHorizontal);
        EXPECT_EQ(book->GetTemplate().GetName(), "Гориз");
        PaintClassic(book->m_hWnd);
        EXPECT_EQ(::SendMessage(book->GetList(), LVM_GETITEMCOUNT, 0, 0), 5) << "a line a level per side";
        EXPECT_EQ(book->CellText(0, 2), std::to_string(static_cast<int>(book->GetRows()[4].price)))
            << "the best bid on the first line";

        // A second book takes the last frame's height and its columns' width.
        // A maximised frame leaves the last size as it was: this one is restored and sized first.
        const HWND first = GetParent(book->m_hWnd);
        ::ShowWindow(first, SW_RESTORE);
        ::MoveWindow(first, 0, 0, 320, 410, TRUE);
        int lastWidth = 0, lastHeight = 0;
        COrderBookView::GetLastFrameSize(lastWidth, lastHeight);
        ASSERT_EQ(lastHeight, 410);
        const HWND second = frame.OpenOrderBook(0, "TQBR", "CCIT");
        ASSERT_NE(second, nullptr);
        RECT outer{};
        ::GetWindowRect(second, &outer);
        EXPECT_EQ(outer.bottom - outer.top, lastHeight);
        EXPECT_EQ(outer.right - outer.left, 3 * 80 + 30) << "three columns of 80 and the hidden one";

        // Its own settings come back in another book: the vertical layout with the sells on top.
        book->GetTemplate().type = COrderBookViewSettings::kVertical;
        book->GetTemplate().revers = true;
        book->GetTemplate().SetName("");
        const std::unique_ptr<Win32::CConfigNode> saved = book->SaveConfiguration(false);
        COrderBookView copy(0, "TQBR", "WRYI");
        copy.RestoreConfiguration(saved.get());
        EXPECT_EQ(copy.GetTemplate().type, COrderBookViewSettings::kVertical);
        EXPECT_TRUE(copy.GetTemplate().revers);
    });
}

// Notes nothing: a second viewer of a subscription.
class CSilentViewer : public IOrderBookViewer {
public:
    void OnOrderBookChanged(COrderBookSubscription*) override {}
};

// A book of the second connection, as a desktop of that connection brings it back: its levels are
// that connection's book (its monitor hands a second viewer the same subscription, the first
// connection's a book of its own) and its caption follows that connection's tables.
// "Применить ко всем окнам" of the classic books' template manager reaches the open classic book,
// which takes the record's settings under its name; a record of the extended books' kind goes by.
TEST(OrderBookClassicRun, ATemplateAppliedToAllWindowsReachesTheClassicBookOfItsKindOnly) {
    CDemoRun run(DemoMarket({"--book-depth", "5"}));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 150s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_NE(frame.OpenOrderBook(0, "TQBR", "WRYI"), nullptr);
        COrderBookView* book = FindClassicBook(frame);
        ASSERT_NE(book, nullptr);
        ASSERT_NE(frame.OpenOrderBookEx(0, "TQBR", "WRYI"), nullptr);
        COrderBookViewEx* extended = book_test::FindBook(frame);
        ASSERT_NE(extended, nullptr);
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                Paint(extended->m_hWnd);
                PaintClassic(book->m_hWnd);
                return extended->GetRows().size() > 2 && !book->GetRows().empty();
            },
            60s));
        ASSERT_NE(book->GetTemplate().type, COrderBookViewSettings::kHorizontal);
        COrderBookViewSettings horizontal;
        horizontal.type = COrderBookViewSettings::kHorizontal;
        ASSERT_TRUE(horizontal.SaveTemplate(kTemplateOrderBook, "Горизонтальный"));
        ASSERT_TRUE(CTemplateData_OrderBookEx().SaveTemplate(kTemplateOrderBookEx, "Горизонтальный"));

        // From the extended book's manager the record of its kind goes by the classic book.
        ASSERT_TRUE(book_test::ApplyToAllWindows(
            extended->GetBookList(), ListCellPoint(extended->GetBookList(), 2, 1), "Горизонтальный"));
        PumpToShowNothingComes(program);
        EXPECT_NE(book->GetTemplate().type, COrderBookViewSettings::kHorizontal);
        EXPECT_NE(book->GetTemplate().GetName(), "Горизонтальный");
        ClickWindowTab(GetParent(book->m_hWnd));
        ASSERT_TRUE(
            book_test::ApplyToAllWindows(book->GetList(), BelowClassicLevels(*book), "Горизонтальный"));
        EXPECT_TRUE(program.PumpUntil(
            [&] { return book->GetTemplate().type == COrderBookViewSettings::kHorizontal; }, 10s));
        EXPECT_EQ(book->GetTemplate().GetName(), "Горизонтальный");
    });
}

TEST(OrderBookClassicRun, ABookOfTheSecondConnectionShowsThatConnectionsLevelsAndCaption) {
    CDemoRun run(DemoMarket({"--book-depth", "5"}));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        // The own-server connector opens the second connection on the next connect.
        ConnectorsSettings::ConnectorsEnabled() = true;
        ConnectorsSettings::NextConnector() = "QV";
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(ReconnectAndLoad(program));
        CServerControllerBinding& second = *program.GetBinding(1);
        ASSERT_TRUE(program.PumpUntil(
            [&] { return second.GetConnectionState() == CServerController::kLoggedIn; }, 30s));

        ASSERT_NE(frame.OpenOrderBook(1, "TQBR", "WRYI"), nullptr);
        COrderBookView* book = FindClassicBook(frame);
        ASSERT_NE(book, nullptr);
        EXPECT_EQ(book->GetServerIndex(), 1);
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                PaintClassic(book->m_hWnd);
                return book->GetRows().size() == 10u;
            },
            60s));
        ASSERT_NE(book->GetSubscription(), nullptr);
        CSilentViewer viewer;
        const SOrderBookKey key = book->GetSubscription()->GetKey();
        for (int server = 0; server < 2; ++server) {
            COrderBookMonitor* monitor = program.GetBinding(server)->GetController().GetOrderBookMonitor();
            COrderBookSubscription* shared = monitor->Subscribe(key, &viewer);
            EXPECT_EQ(shared == book->GetSubscription(), server == 1) << server;
            monitor->Unsubscribe(shared, &viewer);
        }
        CSecurityPanel& caption = book->GetSecurityPanel();
        EXPECT_EQ(caption.GetContext().m_nServer, 1);
        // The demo's second connection holds no quotes of its own: the caption names the instrument.
        EXPECT_EQ(caption.GetCaptionText().rfind("  WRYI   ", 0), 0u);
        ConnectorsSettings::ConnectorsEnabled() = false;
    });
    ConnectorsSettings::ConnectorsEnabled() = false;
}

}  // namespace
