// The trading panels of the order books in the running program against the demo market: the fast
// order panels send one order a click, to the server as the board's transaction or through the
// active route; the command panel keeps the quantity the order forms share, the cancel panel counts
// the client's active orders of the instrument, and the market-order panel follows the connection.

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/TempDir.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/controls/Host.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/orderbook/ui/CommandPanels.h"
#include "terminal/orderbook/ui/FastOrderPanel.h"
#include "terminal/program/NewOrderRouter.h"
#include "terminal/program/ProgramRoutes.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/orderbook/Resource.h"
#include "terminal/server/ServerBinding.h"

namespace {

using namespace std::chrono_literals;
using program_test::CDemoRun;

// BN_DOUBLECLICKED, a notification that is no click.
constexpr WORD kDoubleClicked = 5;

// The ORDER requests the simulator recorded.
std::vector<std::string> NewOrders(const std::string& recording) {
    std::vector<std::string> lines;
    // Searching from the end with position 0 tests just the start of the line. The added space
    // closes the last field, so a search such as " 5=B " finds it wherever it stands in the line,
    // and " 2=2 " does not match a field 2=20.
    for (const std::string& line : program_test::RowRequests(recording))
        if (line.rfind("2 ORDER ", 0) == 0) lines.push_back(line + " ");
    return lines;
}

// The values are positional: the instrument's code, the side (0 makes IsBuy() false), the price
// and the quantity. Panels that need just the instrument get the code alone. The server index is
// fixed at 0.
SEditRowRequest Context(const char* table, const char* board, std::vector<CVarType> values) {
    SEditRowRequest context;
    context.m_nServer = 0;
    context.m_strTable = table;
    context.m_strMarket = board;
    context.m_values = std::move(values);
    return context;
}

// Hands the panel the notification directly, as its control would: the id in the low word, the
// code in the high word, the control's handle in lParam. No mouse is involved, so it arrives even
// if the button is disabled, and SendMessage returns after the panel has handled it.
void PanelCommand(HWND panel, int id, WORD code = BN_CLICKED) {
    ::SendMessage(panel, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(::GetDlgItem(panel, id)));
}

// A click on the panel's button or check box.
void ClickOnPanel(HWND panel, int id) { program_test::ClickControl(::GetDlgItem(panel, id)); }

std::string Text(HWND panel, int id) { return ControlText(::GetDlgItem(panel, id)); }

// Moves a panel down the host, keeping its size.
void Place(HWND panel, int y) {
    // GetWindowRect answers in screen coordinates while MoveWindow takes the parent's, so just the
    // differences, width and height, are used from it.
    RECT r{};
    ::GetWindowRect(panel, &r);
    ::MoveWindow(panel, 0, y, r.right - r.left, r.bottom - r.top, TRUE);
}

// The program's routes, but with an outside connector selected.
class CConnectorRoutes : public connectors::IRouteServices {
public:
    // Keeps a reference and owns nothing, so the program's routes must outlive this object.
    explicit CConnectorRoutes(connectors::IRouteServices& program) : m_program(program) {}
    CRouter* GetActiveRouter() override { return m_program.GetActiveRouter(); }
    // This answer and the connector's id are all that differs from the program's routes. The rest
    // is forwarded, so an order handed to the route still reaches the router set in the program.
    bool IsExternalConnectorActive() override { return true; }
    std::string GetActiveConnectorId() override { return "TXML"; }
    CServerController* GetServerController(int index) override {
        return m_program.GetServerController(index);
    }
    CServerController* GetCurrentServerController() override {
        return m_program.GetCurrentServerController();
    }
    QvModel::CModel* GetModel(int index) override { return m_program.GetModel(index); }
    QvModel::CModel* GetCurrentModel() override { return m_program.GetCurrentModel(); }
    CSettings* GetSettings() override { return m_program.GetSettings(); }
    bool ConfirmOrder(COrder& order) override { return m_program.ConfirmOrder(order); }
    void ShowError(const std::string& caption, const std::string& text, int kind, bool log,
                   bool show) override {
        m_program.ShowError(caption, text, kind, log, show);
    }
    void PostToGui(std::function<void()> work) override { m_program.PostToGui(std::move(work)); }

private:
    connectors::IRouteServices& m_program;
};

// The recording only grows, and each step reads its order by index: 0 the confirmed sell, 1 the
// buy, 2 the extended panel's buy, 3 the sell through the connector. A step added between them
// that sends an order shifts the later indexes and counts.
TEST(PanelsRun, FastOrderPanelsSendOneOrderAClickToTheServerOrTheRoute) {
    // Declared before the run and so destroyed after it: the folder outlives the program and the
    // recording made in it.
    testing_support::TempDir folder;
    const std::string recording = folder.file("received.bin");
    CDemoRun run(program_test::DemoMarket({"--record", recording}));
    // The message box hook captures both by reference, so a later step changes the next answer or
    // adds a nested action by assignment, without a new hook.
    int answer = IDYES;
    std::function<void()> whileAsked;
    run.Peers().messageBox = [&](const std::string& text, const std::string& caption, UINT type) {
        // Recorded before the nested hook runs, so this question stands ahead of any that the
        // hook's click might raise.
        run.boxes.push_back(caption + ": " + text);
        // Once: the hook may click again.
        const std::function<void()> hook = std::exchange(whileAsked, nullptr);
        if (hook) hook();
        // The low four bits of the type hold the button set and the icon flags lie above them.
        // MB_YESNO with MB_ICONQUESTION is 0x24, which masks to 4, MB_YESNO. Any other box is
        // answered with OK.
        return (type & 0xF) == MB_YESNO ? answer : IDOK;
    };
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CSettings& settings = *program.GetController()->GetSettings();
        settings.SetWarning("order", true);
        testing_support::Host host(700, 200);

        // The context comes before the window and shows once it is made.
        CFastOrderPanel panel;
        panel.SetContext(
            Context("QUOTES_TQ", "TQBR", {CVarType("WRYI"), CVarType(0), CVarType(3700.0), CVarType(2u)}));
        EXPECT_EQ(panel.GetHwnd(), nullptr);
        ASSERT_NE(panel.Create(host.m_hWnd), nullptr);
        const HWND window = panel.GetHwnd();
        // Only the beginning is compared, so decimals written after 3700 do not matter.
        EXPECT_EQ(Text(window, IDC_PANEL_PRICE).rfind("3700", 0), 0u) << Text(window, IDC_PANEL_PRICE);
        EXPECT_EQ(Text(window, IDC_PANEL_QUANTITY), "2");
        EXPECT_FALSE(panel.IsBuy());
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(window, IDC_PANEL_SELL)));

        // Nothing is checked right here, but an order sent by this notification would be recorded
        // first and push the confirmed sell to index 1, where a buy is expected.
        PanelCommand(window, IDC_PANEL_SELL, kDoubleClicked);
        // A second click while the first order is being confirmed sends nothing more.
        bool offWhileAsked = false;
        // Runs inside the message box, while the first click is still being handled. It notes the
        // button's state before clicking, and the note is checked after the order has arrived.
        whileAsked = [&] {
            offWhileAsked = !::IsWindowEnabled(::GetDlgItem(window, IDC_PANEL_SELL));
            const HWND sell = ::GetDlgItem(window, IDC_PANEL_SELL);
            ui_input::Click(sell, ui_input::CentreOf(sell));
        };
        ClickOnPanel(window, IDC_PANEL_SELL);
        // The order reaches the recording some time after the click, so the program's messages are
        // pumped until it is there.
        ASSERT_TRUE(program.PumpUntil([&] { return NewOrders(recording).size() == 1; }, 20s));
        EXPECT_TRUE(offWhileAsked);
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(window, IDC_PANEL_SELL)));
        const std::string sent = NewOrders(recording)[0];
        // The board's transaction with the instrument's code and the side in I_BUYSELL.
        for (const char* field : {" 1=WRYI ", " 2=2 ", " 3=3700 ", " 5=S "})
            EXPECT_NE(sent.find(field), std::string::npos) << field << " in " << sent;
        // Stops here if no box came, since back() on an empty vector is undefined.
        ASSERT_FALSE(run.boxes.empty());
        EXPECT_EQ(run.boxes.back().rfind("Подтверждение: Вы уверены, что хотите выставить заявку", 0), 0u)
            << run.boxes.back();

        answer = IDNO;
        ClickOnPanel(window, IDC_PANEL_BUY);
        settings.SetWarning("order", false);
        // Taken after the declined question, so that one is already counted and any further box
        // would raise the size.
        const size_t asked = run.boxes.size();
        ClickOnPanel(window, IDC_PANEL_BUY);
        ASSERT_TRUE(program.PumpUntil([&] { return NewOrders(recording).size() == 2; }, 20s));
        EXPECT_NE(NewOrders(recording)[1].find(" 5=B "), std::string::npos) << "declined once, sent once";
        EXPECT_EQ(run.boxes.size(), asked) << "no confirmation with the warning off";

        // Checks before anything goes.
        program_test::Retype(window, IDC_PANEL_QUANTITY, "");
        // A notification instead of a mouse click, so the answer comes from the panel's own check
        // of the empty quantity, whatever state the button is in.
        PanelCommand(window, IDC_PANEL_BUY);
        EXPECT_EQ(run.boxes.back(), "Ошибка: Не задано количество");
        // Side, price and quantity are all filled in, which leaves the missing account on this
        // board as the reason for the refusal.
        CFastOrderPanel noAccount;
        noAccount.SetContext(
            Context("QUOTES_TQ", "PSRP", {CVarType("WRYI"), CVarType(1), CVarType(12.5), CVarType(1u)}));
        noAccount.Create(host.m_hWnd);
        ClickOnPanel(noAccount.GetHwnd(), IDC_PANEL_BUY);
        EXPECT_EQ(run.boxes.back(), "Ошибка: У пользователя нет счетов на данном рынке");

        // The extended panel goes through the placement service to the active route.
        auto router = std::make_unique<program_test::CNewOrderRouter>(program.GetBinding(0)->GetController());
        // Taken before the pointer is moved away, because router is empty afterwards. The
        // reference holds only as long as the routes keep the router.
        program_test::CNewOrderRouter& route = *router;
        program.GetRoutes()->SetRouter(std::move(router));
        CFastOrderPanelEx ex;
        ex.Create(host.m_hWnd);
        // The panels share one host and are spread down it, so that the classic panel can be
        // clicked again below and the grab shows them apart.
        Place(noAccount.GetHwnd(), 60);
        Place(ex.GetHwnd(), 120);
        // Here the context follows the window, the reverse of the first panel, so both orders of
        // the two calls are exercised.
        ex.SetContext(
            Context("QUOTES_TQ", "TQBR", {CVarType("WRYI"), CVarType(1), CVarType(3650.0), CVarType(3u)}));
        ClickOnPanel(ex.GetHwnd(), IDC_PANEL_BUY);
        EXPECT_EQ(route.sent, 1);
        ASSERT_TRUE(program.PumpUntil([&] { return NewOrders(recording).size() == 3; }, 20s));
        // The side stands in field 4 here, but in field 5 of the two orders sent as the board's
        // transaction. That difference tells the two paths apart in the recording.
        EXPECT_NE(NewOrders(recording)[2].find(" 4=B "), std::string::npos) << NewOrders(recording)[2];

        // With an outside connector the classic panel hands its order to the route.
        CConnectorRoutes connector(*program.GetRoutes());
        connectors::SetRouteServices(&connector);
        // The quantity was emptied for the refusal above and has to be filled again before an
        // order can go.
        program_test::Retype(window, IDC_PANEL_QUANTITY, "4");
        ClickOnPanel(window, IDC_PANEL_SELL);
        // Put back before the first check that can leave the lambda, so the route services never
        // point at the local connector after it is gone.
        connectors::SetRouteServices(program.GetRoutes());
        EXPECT_EQ(route.sent, 2);
        ASSERT_TRUE(program.PumpUntil([&] { return NewOrders(recording).size() == 4; }, 20s));
        EXPECT_NE(NewOrders(recording)[3].find(" 4=S "), std::string::npos) << NewOrders(recording)[3];
        program_test::Grab(platform::ui::FindWindow(host.m_hWnd)->Client(), "fast-order-panels");
        // The route reference must not be used past this line.
        program.GetRoutes()->SetRouter(nullptr);
    });
}

// Both panels report into one list, so the test can compare the order of events across them as
// well as their number.
class CHost : public IEvents_PanelOrderCancel, public IEvents_PanelCommandByMarket {
public:
    void OnCancelBuy() override { events.push_back("cancel buy"); }
    void OnCancelSell() override { events.push_back("cancel sell"); }
    void OnCancelAll() override { events.push_back("cancel all"); }
    void OnBuyMarket() override { events.push_back("buy market"); }
    void OnSellMarket() override { events.push_back("sell market"); }
    void OnGoToLast() override { events.push_back("to last"); }
    std::vector<std::string> events;
};

TEST(PanelsRun, CommandPanelsKeepTheQuantityCountTheClientsOrdersAndFollowTheConnection) {
    testing_support::TempDir folder;
    // The trader's (client 2) active orders of WRYI: buys of 5 and 3, a sell of 2; one of another
    // client and one of another instrument.
    std::ofstream(folder.file("orders.txt"), std::ios::binary)
        << "data ORDERS_TQ 901 1=WRYI 4=3 5=13 6=2 10=WRYI 11=TQBR 12=5\n"
           "data ORDERS_TQ 902 1=WRYI 4=3 5=15 6=2 10=WRYI 11=TQBR 12=3\n"
           "data ORDERS_TQ 903 1=WRYI 4=4 5=13 6=2 10=WRYI 11=TQBR 12=2\n"
           "data ORDERS_TQ 904 1=WRYI 4=3 5=13 6=3 10=WRYI 11=TQBR 12=9\n"
           "data ORDERS_TQ 905 1=CCIT 4=3 5=13 6=2 10=CCIT 11=TQBR 12=4\n";
    // The stream above is a temporary, closed at the end of its statement, so the file is complete
    // before its name is passed on.
    CDemoRun run(program_test::DemoMarket({"--data", folder.file("orders.txt")}));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CQvAdminController& admin = *program.GetController();
        // Tall enough for every panel placed below, each where the user can click it.
        testing_support::Host host(700, 320);
        const SEditRowRequest wryi = Context("QUOTES_TQ", "TQBR", {CVarType("WRYI")});

        CPanelCommand command;
        // Read before there is a context or a window: the panel starts with 10, while the field of
        // the created window shows 0.00 below.
        EXPECT_FLOAT_EQ(command.GetTakeProfitRollback(), 10.0f);
        // A new panel takes over a sticky quantity if there is one, so it is cleared first to get
        // the plain starting value of 1.
        admin.ClearStickyOrderValue();
        command.SetContext(wryi);
        command.Create(host.m_hWnd);
        const HWND line = command.GetHwnd();
        EXPECT_EQ(Text(line, IDC_PANEL_QUANTITY), "1");
        EXPECT_EQ(Text(line, IDC_PANEL_ROLLBACK), "0.00") << "as the step writes it";
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(line, IDC_PANEL_MARGIN)));
        // Ticked while the TQBR context shows the box, so that the switch to PSFU has a choice it
        // could lose.
        program_test::CheckMark(line, IDC_PANEL_MARGIN);
        command.SetContext(Context("QUOTES_PSFU", "PSFU", {CVarType("RIZ6")}));
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(line, IDC_PANEL_MARGIN)));
        EXPECT_TRUE(command.UseMarginCredit()) << "hidden, the choice stays";
        command.SetContext(wryi);

        // The sticky quantity: a new panel shows it; the fast order panel keeps it as it is typed.
        admin.SetStickyOrderValue(7);
        CPanelCommand sticky;
        sticky.Create(host.m_hWnd);
        Place(sticky.GetHwnd(), 260);
        EXPECT_TRUE(sticky.IsSticky());
        EXPECT_EQ(Text(sticky.GetHwnd(), IDC_PANEL_QUANTITY), "7");
        EXPECT_EQ(sticky.GetQuantity(), 7);
        // The panel came up sticky, so this click switches it off and clears the value in the
        // controller, where all the panels find it.
        ClickOnPanel(sticky.GetHwnd(), IDC_PANEL_STICKY);
        EXPECT_FALSE(admin.HasStickyOrderValue());
        // This panel was made before the 7 was set and still holds its own 1. Switching it to
        // sticky stores that 1, not the 7 cleared just before.
        ClickOnPanel(line, IDC_PANEL_STICKY);
        EXPECT_TRUE(admin.HasStickyOrderValue());
        EXPECT_EQ(admin.GetStickyOrderValue(), 1);
        CFastOrderPanel fast;
        fast.SetContext(
            Context("QUOTES_TQ", "TQBR", {CVarType("WRYI"), CVarType(1), CVarType(3700.0), CVarType(5u)}));
        fast.Create(host.m_hWnd);
        Place(fast.GetHwnd(), 50);
        EXPECT_EQ(Text(fast.GetHwnd(), IDC_PANEL_QUANTITY), "1") << "the sticky quantity over the context's";
        program_test::Retype(fast.GetHwnd(), IDC_PANEL_QUANTITY, "9");
        EXPECT_EQ(admin.GetStickyOrderValue(), 9);
        admin.ClearStickyOrderValue();

        CHost events;
        CPanelOrderCancel cancel(&events, 0);
        cancel.SetContext(wryi, 2);
        // The figures are summed quantities, not numbers of orders: buys 5 + 3 = 8, sells 2,
        // together 10. Order 904 (9, client 3) and order 905 (4, CCIT) are left out. The texts are
        // ready before the window is made.
        EXPECT_EQ(cancel.GetTexts()[0], "(8) Купля");
        EXPECT_EQ(cancel.GetTexts()[1], "(2) Продажа");
        EXPECT_EQ(cancel.GetTexts()[2], "(10) Все");
        cancel.Create(host.m_hWnd);
        Place(cancel.GetHwnd(), 110);
        EXPECT_EQ(Text(cancel.GetHwnd(), IDC_PANEL_ALL), "(10) Все");
        CPanelOrderCancel none(&events, 0);
        none.SetContext(Context("QUOTES_TQ", "TQBR", {CVarType("NFHH")}), 2);
        // With nothing to cancel the caption has no figure at all, rather than "(0)".
        EXPECT_EQ(none.GetTexts()[0], "Купля");
        for (const int id : {IDC_PANEL_BUY, IDC_PANEL_SELL, IDC_PANEL_ALL})
            ClickOnPanel(cancel.GetHwnd(), id);
        // A book of the second server counts that server's orders, whichever server is current.
        connectors::IRouteServices& routes = *program.GetRoutes();
        CPanelOrderCancel second(&events, 1);
        // The server index given to the constructor decides this, with no context set. The casts
        // bring both sides to one pointer type for the comparison.
        EXPECT_EQ(second.GetSupport(),
                  static_cast<QvController::CDataConsumerSupport*>(routes.GetServerController(1)));
        EXPECT_NE(second.GetSupport(),
                  static_cast<QvController::CDataConsumerSupport*>(routes.GetCurrentServerController()));

        CPanelCommandByMarket market(&events);
        market.SetContext(wryi);
        market.Create(host.m_hWnd);
        Place(market.GetHwnd(), 150);
        market.Refresh();
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(market.GetHwnd(), IDC_PANEL_BUY_MARKET)));
        for (const int id : {IDC_PANEL_BUY_MARKET, IDC_PANEL_SELL_MARKET, IDC_PANEL_TO_LAST})
            ClickOnPanel(market.GetHwnd(), id);
        // Sent after the real clicks: if it were taken for one, a second "buy market" would follow
        // "to last" and the exact comparison below would fail.
        PanelCommand(market.GetHwnd(), IDC_PANEL_BUY_MARKET, kDoubleClicked);
        EXPECT_EQ(events.events, (std::vector<std::string>{"cancel buy", "cancel sell", "cancel all",
                                                           "buy market", "sell market", "to last"}));
        program_test::Grab(platform::ui::FindWindow(host.m_hWnd)->Client(), "command-panels");

        // Chosen while connected, this command ends the connection, which the wait below for state
        // 0 confirms.
        program_test::ChooseCommandLater(program, mainframe::ID_FILE_CONNECT);
        CServerController& controller = program.GetBinding(0)->GetController();
        // The consumers hear of the loss from the controller's queue, after the state changed.
        ASSERT_TRUE(program.PumpUntil(
            [&] { return controller.GetConnectionState() == 0 && !controller.IsDataLoadComplete(); }, 60s));
        market.SetContext(wryi);
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(market.GetHwnd(), IDC_PANEL_SELL_MARKET)))
            << "a context alone does not test the connection";
        // The instrument and the button are the same as in the check above, so the change comes
        // from this call alone. Whoever hosts the panel has to call it after the connection
        // changes.
        market.Refresh();
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(market.GetHwnd(), IDC_PANEL_SELL_MARKET)));
    });
}

}  // namespace
