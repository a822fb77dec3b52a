// The ZeredI connector in the running program against the demo market and the gateway it plays:
// chosen for the next connection, its router connects to the gateway on the loopback, an order of
// the book's placement leaves through the order gate as MsgType 100, and the gateway's reports
// become rows of the outside-order tables, a refused order's with its reason told; the gateway going
// away is told. Dialog 682 over the program's window for each user type.
#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Button.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/ZeredIConnector.h"
#include "terminal/connectors/ui/ZeredISettingsDialog.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/program/TicketTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerDataSource.h"

namespace {

using namespace std::chrono_literals;
using program_test::CDemoRun;

using program_test::Told;

// Takes the whole log as one string, read from disk through a stream of its own. A router without
// a log gives an empty string, in which every later find ends in npos.
std::string Logged(CRouter_ZeredI& router) {
    if (!router.GetLog()) return {};
    std::ifstream in(router.GetLog()->GetPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reconnects with the ZeredI connector chosen; its router once the gateway said it is connected.
CRouter_ZeredI* ReconnectThroughZeredI(program::CProgram& program) {
    // The caller sets ConnectorsEnabled() and NextConnector() beforehand; nothing here chooses the
    // connector. The pointer returned is the manager's active router, not the caller's to delete.
    if (!program_test::ReconnectAndLoad(program)) return nullptr;
    auto* router = dynamic_cast<CRouter_ZeredI*>(ConnectorsManager::GetActiveRouter());
    // A router of the right type may exist before the gateway has answered, so the cast alone is
    // not enough: status 2 is awaited for up to 10 seconds. The cast gives null when another
    // connector's router is active.
    if (!router || !program.PumpUntil([&] { return router->get_status() == 2; }, 10s)) return nullptr;
    return router;
}

// Text columns are compared through this; the numeric ones below call GetInt64() on the field
// themselves.
std::string Field(QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    return row.GetField(table, acronym).GetString();
}

TEST(ZeredIConnectorRun, AnOrderGoesToTheGatewayAndItsReportsBecomeOutsideRows) {
    // Picked before the run is built, because one number must reach both sides: the demo market as
    // its --zeredi-gateway argument and the program through Peers().
    const int port = program_test::FreeLoopbackPort();
    CDemoRun run(program_test::DemoMarket({"--zeredi-gateway", std::to_string(port)}));
    run.Peers().zerediGatewayPort = port;
    // The body is a lambda returning void, as the ASSERT macros need. A failed ASSERT leaves this
    // lambda only, and the code after run.Run would still be executed.
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        ASSERT_NE(ConnectorsManager::FindConnectorByName("ZeredI"), nullptr);
        ASSERT_EQ(ConnectorsManager::FindConnectorByName("ZeredI")->GetId(), "ZeredI");
        ASSERT_NE(ConnectorsSettings::FindSettings("ZeredI"), nullptr);
        // Read while the first connection is up and used for the placement after the reconnect.
        const int client = program.GetBinding(0)->GetCurrentClient().id;
        program.GetController()->GetSettings()->SetWarning("order", false);

        // Both settings go in before the reconnect, since the choice takes effect with the next
        // connection and not on the one already open.
        ConnectorsSettings::ConnectorsEnabled() = true;
        ConnectorsSettings::NextConnector() = "ZeredI";
        CRouter_ZeredI* router = ReconnectThroughZeredI(program);
        // The router is dereferenced further down for its log, so a null ends the test here.
        ASSERT_NE(router, nullptr);
        EXPECT_TRUE(program.PumpUntil([&] { return Told(program, "ZeredI подключился."); }, 5s));
        EXPECT_TRUE(ConnectorsManager::IsTradingReady());

        // Above the market's price (about 3828): the desk fills it at once.
        ASSERT_TRUE(orderbook::PlaceOrder(client, "TQBR", "WRYI", true, 4200, "%.2lf", 2, false, "", -1, 0,
                                          true, nullptr));
        // Looked up after the reconnect, by table name. The three pointers are checked together
        // before any of them is used.
        auto* source = program.GetBinding(0)->GetController().GetServerDataSource();
        QvDb2::CTable* orders = source->FindTable("LOCAL_EXT_ORDERS");
        QvDb2::CTable* deals = source->FindTable("LOCAL_EXT_DEALS");
        QvDb2::CTable* portfolio = source->FindTable("LOCAL_EXT_PORTFOLIO");
        ASSERT_TRUE(orders && deals && portfolio);
        // The order's row is awaited before the log is read: once the gateway's report has become
        // a row, the order itself must already have gone out.
        ASSERT_TRUE(program.PumpUntil([&] { return orders->GetRowCount() >= 1; }, 10s));
        const std::string log = Logged(*router);
        // Serves the failure message only, which then prints the log from the first outgoing
        // message on.
        const auto out = log.find("Out: ");
        // The closing brace belongs to the pattern, so the type has to be the last member of its
        // JSON object.
        const auto sent = log.find("\"MsgType\":100}");
        ASSERT_NE(sent, std::string::npos) << log;
        // Compared as literal text, so the order of the members and the decimals count as well as
        // the values. Quantity 2 and price 4200 are those given to PlaceOrder, and the price goes
        // out with many more decimals than its "%.2lf" has. The search starts at the MsgType found
        // above, so a body logged earlier cannot match.
        EXPECT_NE(log.find("\"body\":{\"exchange\":\"EQ\",\"security\":\"WRYI\",\"action\":1,\"quantity\":2,"
                           "\"mktlimit\":0,\"price\":4200.0000000000000,\"mark_id\":0},\"footer\":{}",
                           sent),
                  std::string::npos)
            << log.substr(out);

        std::vector<QvDb2::CRow> rows;
        orders->GetAllRows(rows);
        EXPECT_EQ(Field(*orders, rows.back(), "TRADEBOARD"), "TQBR");
        EXPECT_EQ(Field(*orders, rows.back(), "I_EXTREF"), "Str0");
        // Kept to tie the deal to its order: the deal's row must carry the same number. It is
        // above zero here, while the refused order of the next test has 0.
        const std::int64_t number = rows.back().GetField(*orders, "I_ORDER_CODE").GetInt64();
        EXPECT_GT(number, 0);
        // Deal and position are awaited together, in whichever order they come. Without a row in
        // each table, back() below would be called on an empty vector.
        ASSERT_TRUE(program.PumpUntil(
            [&] { return deals->GetRowCount() >= 1 && portfolio->GetRowCount() >= 1; }, 10s));
        // Fetched again after the wait, because the order's condition is expected to have reached
        // 14 by now.
        orders->GetAllRows(rows);
        EXPECT_EQ(rows.back().GetField(*orders, "I_ORDER_CONDITION").GetInt64(), 14) << "executed";
        std::vector<QvDb2::CRow> dealRows;
        deals->GetAllRows(dealRows);
        EXPECT_EQ(dealRows.back().GetField(*deals, "I_ORDER_CODE").GetInt64(), number);
        EXPECT_EQ(Field(*deals, dealRows.back(), "TRADEBOARD"), "TQBR");
        std::vector<QvDb2::CRow> positions;
        portfolio->GetAllRows(positions);
        EXPECT_EQ(Field(*portfolio, positions.back(), "TRADEBOARD"), "TQBR");
        EXPECT_EQ(Field(*portfolio, positions.back(), "I_SHORTNAME"), "WRYI");

        // The server's connection goes with the gateway's, and its loss may release the router first:
        // then no router is left to tell of the gateway.
        run.StopSimulator();
        EXPECT_TRUE(program.PumpUntil(
            [&] { return Told(program, "ZeredI отключился.") || !ConnectorsManager::IsRouterCreated(); },
            10s));
    });
}

// The gateway trades WRYI on a step of 10 roubles: the order the user types on the ticket at 3701
// passes the terminal's own checks, the gateway refuses it, the user is told its reason, and "Свои
// заявки" shows it rejected, with no deal made of it.
TEST(ZeredIConnectorRun, AnOrderTheGatewayRefusesIsToldAndShownRejected) {
    const int port = program_test::FreeLoopbackPort();
    CDemoRun run(
        program_test::DemoMarket({"--zeredi-gateway", std::to_string(port), "--zeredi-step", "WRYI=10"}));
    run.Peers().zerediGatewayPort = port;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        program.GetController()->GetSettings()->SetWarning("order", false);
        ConnectorsSettings::ConnectorsEnabled() = true;
        ConnectorsSettings::NextConnector() = "ZeredI";
        ASSERT_NE(ReconnectThroughZeredI(program), nullptr);

        // 3701 is 370 steps of 10 and 1 over, so it does not fit the step the gateway was started
        // with; 3700 would.
        ASSERT_TRUE(ticket_test::SendOnTicket(program, "WRYI", "3701", "2"));
        EXPECT_TRUE(program.PumpUntil([&] { return Told(program, "Цена 3701 не кратна шагу цены 10"); }, 10s))
            << "the gateway's reason is told";
        auto* source = program.GetBinding(0)->GetController().GetServerDataSource();
        QvDb2::CTable* orders = source->FindTable("LOCAL_EXT_ORDERS");
        QvDb2::CTable* deals = source->FindTable("LOCAL_EXT_DEALS");
        ASSERT_TRUE(orders && deals);
        // Exactly one row is wanted, where the first test takes one or more: a refusal must not
        // leave a second row for the same order. It also makes rows[0] valid below.
        ASSERT_TRUE(program.PumpUntil([&] { return orders->GetRowCount() == 1; }, 10s));
        std::vector<QvDb2::CRow> rows;
        orders->GetAllRows(rows);
        EXPECT_EQ(rows[0].GetField(*orders, "I_ORDER_CONDITION").GetInt64(), 129) << "rejected";
        EXPECT_EQ(rows[0].GetField(*orders, "I_ORDER_CODE").GetInt64(), 0) << "no exchange number";
        EXPECT_EQ(Field(*orders, rows[0], "TRADEBOARD"), "TQBR");

        std::string why;
        ASSERT_TRUE(program_test::ChooseFromMenuBar(program, "Инструменты",
                                                    {"Данные из внешних адаптеров", "Свои заявки"}, &why))
            << why;
        // Declared outside the predicate, which runs again and again until the view exists. After
        // the ASSERT it cannot be null, because the predicate returns true only past its own null
        // check.
        CTableView* view = nullptr;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                view = program_test::FindTableView(*program.GetFrame(), "LOCAL_EXT_ORDERS");
                if (!view) return false;
                // Painted on each try before the list is asked for its count, which must come to
                // the table's single row.
                program_test::Paint(view->GetList());
                return SendMessage(view->GetList(), LVM_GETITEMCOUNT, 0, 0) == 1;
            },
            10s));
        const HWND list = view->GetList();
        // The number of columns is asked of the list's header control, since a list view has no
        // message of its own for it.
        const HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
        std::vector<std::string> shown;
        for (int column = 0; column < static_cast<int>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0)); ++column)
            shown.push_back(program_test::ListCellText(list, 0, column));
        // Any cell of the row will do, so the check does not depend on where the condition's
        // column stands.
        EXPECT_NE(std::find(shown.begin(), shown.end(), "Отклонена биржей"), shown.end())
            << testing::PrintToString(shown);
        program_test::Grab(platform::ui::WidgetOf(program.GetFrame()->m_hWnd), "zeredi-refused-order");
        // That something does not happen cannot be awaited by a condition, so a deal arriving late
        // gets half a second to show up before the count is taken.
        program.Pump(500ms);
        EXPECT_EQ(deals->GetRowCount(), 0u) << "no deal";
    });
}

// Dialog 682 by the user type: 2 sees the stored switches and may change them, 1 sees them off and
// disabled and has them cleared only by OK, 0 has everything disabled and keeps what it shows.
TEST(ZeredIConnectorRun, TheSettingsDialogFollowsTheUserType) {
    // No gateway and no port here: the dialog is opened directly on the settings record, without a
    // reconnect.
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        // The registry is searched by name and the result cast to the concrete type, whose fields
        // are read and written directly below.
        auto* settings = dynamic_cast<CZeredIConnectorSettings*>(ConnectorsSettings::FindSettings("ZeredI"));
        ASSERT_NE(settings, nullptr);
        struct SShown {
            bool enabled[6] = {};                 // 2016 2182 2014 2017 2183 2015
            bool checked[4] = {};                 // 2016 2182 2017 2183
            bool afterUncheck[2] = {true, true};  // 2182 enabled, 2014 enabled after 2016 is clicked off
        };
        // Same order as SShown::enabled: indexes 0 to 2 are the stock's controls and 3 to 5 the
        // futures', so enabled[3] is 2017.
        const int ids[6] = {2016, 2182, 2014, 2017, 2183, 2015};
        // Opens the dialog for one user type, records how it looks, lets act work on it, then
        // closes it by OK or Cancel. The record of the look is made before act, so it shows what
        // the stored settings gave and not what the clicks did.
        const auto open = [&](int type, bool ok, const std::function<void(HWND)>& act) {
            SShown shown;
            ConnectorSettingsDlg_ZeredI dialog(*settings, type);
            // DoModal does not return until the dialog is closed, so the work on it is queued
            // beforehand and runs inside the modal loop. The locals captured by reference are
            // still alive then, as open is waiting in DoModal.
            QTimer::singleShot(0, [&] {
                const HWND d = dialog.m_hWnd;
                char title[128] = {};
                GetWindowText(d, title, sizeof title);
                EXPECT_STREQ(title, "Настройки коннектора ZeredI");
                for (int i = 0; i < 6; ++i) shown.enabled[i] = IsWindowEnabled(GetDlgItem(d, ids[i]));
                // Only the four check boxes; 2014 and 2015 hold the numbers and have no check
                // state.
                const int checks[4] = {2016, 2182, 2017, 2183};
                for (int i = 0; i < 4; ++i)
                    shown.checked[i] = IsDlgButtonChecked(d, checks[i]) == BST_CHECKED;
                program_test::Grab(platform::ui::WidgetOf(d), "zeredi-settings-" + std::to_string(type));
                // Callers pass {} when there is nothing to do, and calling an empty std::function
                // would throw.
                if (act) act(d);
                program_test::ClickButton(d, ok ? IDOK : IDCANCEL);
            });
            dialog.DoModal(program.GetMainWindow());
            return shown;
        };
        // Puts the whole record back to a known state, because an OK in an earlier case may have
        // changed it. Each argument sets both switches of its market.
        const auto store = [&](int stock, int futures) {
            settings->send_all_deals = settings->load_deals_on_connect = stock;
            settings->send_all_deals_f = settings->load_deals_on_connect_f = futures;
            settings->strategyid = "7";
            settings->strategyid_f = "8";
        };

        store(1, 0);
        SShown two = open(2, true, [&](HWND d) {
            // Clicking the stock's main switch off must uncheck 2182 as well as disable it, and
            // grey the number in 2014, all before OK is pressed.
            program_test::ClickControl(GetDlgItem(d, 2016));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 2182)));
            EXPECT_FALSE(IsDlgButtonChecked(d, 2182) == BST_CHECKED);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 2014)));
            // The futures' number is typed once their switch is on.
            program_test::ClickControl(GetDlgItem(d, 2017));
            program_test::Retype(d, 2015, "9");
        });
        EXPECT_TRUE(two.enabled[0] && two.enabled[1] && two.enabled[2]) << "stock on";
        EXPECT_TRUE(two.enabled[3] && !two.enabled[4] && !two.enabled[5]) << "futures off";
        EXPECT_TRUE(two.checked[0] && two.checked[1] && !two.checked[2] && !two.checked[3]);
        // Both switches were stored as 1, so a sum of 0 shows that OK wrote the two of them as
        // cleared.
        EXPECT_EQ(settings->send_all_deals + settings->load_deals_on_connect, 0) << "unchecked by the click";
        EXPECT_EQ(settings->strategyid_f, "9");
        EXPECT_EQ(settings->send_all_deals_f, 1);

        // All switches are stored on, so a dialog showing them off can owe that only to the user
        // type.
        store(1, 1);
        SShown one = open(1, false, {});
        for (bool enabled : one.enabled) EXPECT_FALSE(enabled);
        for (bool checked : one.checked) EXPECT_FALSE(checked);
        EXPECT_EQ(settings->send_all_deals + settings->send_all_deals_f, 2) << "cancel keeps the record";
        // No new store is needed, as the cancel left the record alone: the four switches go from a
        // sum of 4 to 0 by this OK.
        open(1, true, {});
        EXPECT_EQ(settings->send_all_deals + settings->send_all_deals_f + settings->load_deals_on_connect +
                      settings->load_deals_on_connect_f,
                  0)
            << "OK clears a type-1 user's switches";

        // The OK just above zeroed the switches, so they are set again; otherwise the sum of 2
        // expected below could not tell keeping from clearing.
        store(1, 1);
        SShown none = open(0, true, {});
        for (bool enabled : none.enabled) EXPECT_FALSE(enabled);
        EXPECT_EQ(settings->send_all_deals + settings->send_all_deals_f, 2) << "an unknown type keeps them";
        EXPECT_EQ(settings->strategyid, "7") << "OK writes the number the greyed edit shows";
    });
}

// "Настроить" on the trading page of the settings, with "ZeredI" chosen, opens dialog 682, whose OK
// keeps what it shows; the choice is the next connection's.
TEST(ZeredIConnectorRun, TheTradingPageOpensTheConnectorsSettings) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        auto* settings = dynamic_cast<CZeredIConnectorSettings*>(ConnectorsSettings::FindSettings("ZeredI"));
        ASSERT_NE(settings, nullptr);
        settings->strategyid = "5";
        // Stays empty if the dialog never opens, and then the comparison with strategyid, set to
        // "5" above, fails too.
        std::string shown;
        EXPECT_TRUE(program_test::ConfigureConnector(program, "ZeredI", "Настройки коннектора ZeredI",
                                                     [&](HWND dialog) {
                                                         // The text is read before the click, while the
                                                         // dialog's edit still exists.
                                                         shown = platform::ui::WindowText(
                                                             GetDlgItem(dialog, 2014));
                                                         program_test::ClickButton(dialog, IDOK);
                                                     }))
            << "the connector's settings did not open";
        // Compared with the text the edit showed and not with "5", so the check is that OK writes
        // back exactly what was on the screen.
        EXPECT_EQ(settings->strategyid, shown);
        EXPECT_EQ(ConnectorsSettings::NextConnector(), "ZeredI");
    });
}

}  // namespace
