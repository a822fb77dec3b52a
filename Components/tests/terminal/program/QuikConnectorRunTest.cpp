// The QUIK connector in the running program against the demo market: chosen for the next connection,
// its router connects to our stand-in of the terminal's library in the configured folder, an order of
// the book's placement goes out through the order gate as the terminal's transaction, and the
// terminal's reply, order report and trade become rows of the outside-order tables.
#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <map>
#include <sstream>
#include <string>

#include "common/TempDir.h"
#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Module.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/QuikConnector.h"
#include "terminal/connectors/ui/QuikSettingsDialog.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/Window.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/program/TicketTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/orders/ServerOrders.h"
#include "terminal/strategies/auto/ExtSystemsManager.h"
#include "terminal/program/ProgramRoutes.h"

namespace {

using namespace std::chrono_literals;
using program_test::CDemoRun;

// The tests read this text as one transaction per line with a newline after the last one too, and
// as empty while nothing has gone out. That layout is what the slicing of the last line and the
// "exactly one line" check below depend on.
std::string SentTexts() { return program_test::StandInSent("trans2quik.dll"); }

// Cuts one transaction at each semicolon and then at the first equals sign:
// "ACTION=NEW_ORDER;PRICE=3700;" gives ACTION and PRICE. A piece without an equals sign is
// dropped, a repeated key keeps its last value, and a value may itself contain an equals sign. A
// newline is no separator here, so callers pass a single line without its end.
std::map<std::string, std::string> Keys(const std::string& text) {
    std::map<std::string, std::string> keys;
    std::istringstream in(text);
    std::string pair;
    while (std::getline(in, pair, ';'))
        if (const auto eq = pair.find('='); eq != std::string::npos)
            keys[pair.substr(0, eq)] = pair.substr(eq + 1);
    return keys;
}

using program_test::Told;

// Reconnects with the QUIK connector chosen; its router once it is connected to the terminal.
CRouter_Quik* ReconnectThroughQuik(program::CProgram& program) {
    // The caller sets the next connector and its settings before this call, because the choice
    // takes effect with the reconnect. The active router is asked for after it, when it can be the
    // new one.
    if (!program_test::ReconnectAndLoad(program)) return nullptr;
    // The cast gives null when another kind of router is active or there is none, so a reconnect
    // that did not end in QUIK counts as a failure just like a timeout.
    auto* router = dynamic_cast<CRouter_Quik*>(ConnectorsManager::GetActiveRouter());
    // A finished reconnect does not yet mean a link to the terminal, so the router gets up to ten
    // seconds of pumping to report one. Orders placed earlier would test an unconnected router.
    if (!router || !program.PumpUntil([&] { return router->IsConnected(); }, 10s)) return nullptr;
    return router;
}

// The QUIK settings point at the terminal in `folder`, the trader's orders go with his client id and
// account L01, and the order dialog's warning is off; false without the QUIK settings.
bool TradeThroughTerminal(program::CProgram& program, const std::string& folder, int client) {
    // Null covers both settings that are missing and settings of another type, and nothing has
    // been changed by then.
    auto* quik = dynamic_cast<CQuikConnectorSettings*>(ConnectorsSettings::FindSettings("Quik"));
    if (!quik) return false;
    quik->dir = folder;
    // The client id is kept as text; it is what the transaction of a share order later carries as
    // CLIENT_CODE, while the account goes out as ACCOUNT.
    quik->code = std::to_string(client);
    quik->account = "L01";
    program.GetController()->GetSettings()->SetWarning("order", false);
    return true;
}

TEST(QuikConnectorRun, AnOrderGoesToTheTerminalAndItsReportsBecomeOutsideRows) {
    testing_support::TempDir terminal;
    // The file has to be in the folder before the reconnect. Nothing later in the test asks for a
    // fill, so the trade it waits for has to come from this setting.
    testing_support::WriteAll(terminal.folder() + "trans2quik.txt", "autofill|1\n");
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        // The pointer is checked with an assertion that leaves the body on failure, since the next
        // line calls through it.
        ASSERT_NE(ConnectorsManager::FindConnectorByName("Quik"), nullptr);
        ASSERT_EQ(ConnectorsManager::FindConnectorByName("Quik")->GetId(), "Quik") << "the library is beside";
        const int client = program.GetBinding(0)->GetCurrentClient().id;
        ASSERT_TRUE(TradeThroughTerminal(program, terminal.folder(), client));

        // Both values are set ahead of the reconnect: they describe the next connection and the
        // current one goes on as it is.
        ConnectorsSettings::ConnectorsEnabled() = true;
        ConnectorsSettings::NextConnector() = "Quik";
        CRouter_Quik* router = ReconnectThroughQuik(program);
        ASSERT_NE(router, nullptr);
        ASSERT_TRUE(ConnectorsManager::IsQuikConnectorActive());
        EXPECT_EQ(router->get_status(), 2);
        EXPECT_TRUE(
            Told(program, "Соединение с терминалом QUIK установлено, соединение с сервером активно."));

        // A true return is not yet a sent transaction, which is why the text is waited for
        // separately. The first flag is the side: true comes out as OPERATION B here, and false as
        // S in the futures test.
        ASSERT_TRUE(orderbook::PlaceOrder(client, "TQBR", "WRYI", true, 3700, "%.2lf", 2, false, "", -1, 0,
                                          true, nullptr));
        std::string sent;
        // The condition stores what it reads, so after the wait the variable holds the very text
        // that ended it.
        ASSERT_TRUE(program.PumpUntil([&] { return !(sent = SentTexts()).empty(); }, 10s));
        // The first newline must also be the last character. For two lines such as "A\nB\n" the
        // first is at 1 and the end at 3, so a doubled order fails here.
        ASSERT_EQ(sent.find('\n'), sent.size() - 1) << "one transaction: " << sent;
        // The closing newline is cut off first; otherwise it would stay on the last piece that is
        // split out.
        auto keys = Keys(sent.substr(0, sent.size() - 1));
        // Indexing a missing key yields an empty string, so an absent field shows up as a failed
        // comparison and not as an exception.
        EXPECT_EQ(keys["ACTION"], "NEW_ORDER");
        EXPECT_EQ(keys["CLASSCODE"], "TQBR");
        EXPECT_EQ(keys["SECCODE"], "WRYI");
        EXPECT_EQ(keys["OPERATION"], "B");
        EXPECT_EQ(keys["TYPE"], "L");
        // The price goes out without decimals although the order was placed with a two-decimal
        // format.
        EXPECT_EQ(keys["PRICE"], "3700");
        EXPECT_EQ(keys["QUANTITY"], "2");
        EXPECT_EQ(keys["ACCOUNT"], "L01");
        EXPECT_EQ(keys["CLIENT_CODE"], std::to_string(client));

        auto* source = program.GetBinding(0)->GetController().GetServerDataSource();
        QvDb2::CTable* orders = source->FindTable("LOCAL_EXT_ORDERS");
        QvDb2::CTable* deals = source->FindTable("LOCAL_EXT_DEALS");
        ASSERT_TRUE(orders && deals);
        // The order report and the trade may arrive in different turns of the loop, so both tables
        // are waited for together. The counts must be exactly one; a second row would make the
        // wait time out.
        ASSERT_TRUE(
            program.PumpUntil([&] { return orders->GetRowCount() == 1 && deals->GetRowCount() == 1; }, 10s));
        std::vector<QvDb2::CRow> rows;
        orders->GetAllRows(rows);
        EXPECT_EQ(std::string(rows[0].GetField(*orders, "TRADEBOARD").GetString()), "TQBR");
        EXPECT_EQ(rows[0].GetField(*orders, "I_ORDER_CONDITION").GetInt64(), 14) << "executed";
        EXPECT_DOUBLE_EQ(rows[0].GetField(*orders, "I_PRICE").GetDouble(), 3700);
        // The number is kept to tie the trade to its order: the deal's I_ORDER_CODE has to repeat
        // it.
        const std::int64_t number = rows[0].GetField(*orders, "I_RID").GetInt64();
        EXPECT_GT(number, 0);
        std::vector<QvDb2::CRow> dealRows;
        deals->GetAllRows(dealRows);
        // The rows are counted again after they are read, because the lines below index the first
        // one.
        ASSERT_EQ(dealRows.size(), 1u);
        EXPECT_EQ(dealRows[0].GetField(*deals, "I_ORDER_CODE").GetInt64(), number);
        EXPECT_DOUBLE_EQ(dealRows[0].GetField(*deals, "I_PRICE").GetDouble(), 3700);
        EXPECT_EQ(dealRows[0].GetField(*deals, "I_PRICESIZE").GetInt64(), 2);
    });
}

// The terminal in the folder trades only CCIT of the shares: the order the user types on the ticket
// for WRYI leaves as the terminal's transaction, the terminal refuses it by its reply, the user is told
// why, and no outside row is made of it.
TEST(QuikConnectorRun, AnOrderTheTerminalRefusesIsToldAndLeavesNoRow) {
    testing_support::TempDir terminal;
    testing_support::WriteAll(terminal.folder() + "trans2quik.txt", "autofill|1\nsecurity|TQBR|CCIT|1\n");
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        const int client = program.GetBinding(0)->GetCurrentClient().id;
        ASSERT_TRUE(TradeThroughTerminal(program, terminal.folder(), client));
        ConnectorsSettings::ConnectorsEnabled() = true;
        ConnectorsSettings::NextConnector() = "Quik";
        ASSERT_NE(ReconnectThroughQuik(program), nullptr);

        ASSERT_TRUE(ticket_test::SendOnTicket(program, "WRYI", "3700", "2"));
        EXPECT_TRUE(
            program.PumpUntil([&] { return Told(program, "Инструмент WRYI не найден в классе TQBR"); }, 10s))
            << "the terminal's reason is told";
        // The text is read after the refusal was told, so the transaction has certainly been
        // handed over by then. The semicolon in the searched string ends the value, so a longer
        // code beginning with WRYI would not match.
        const std::string sent = SentTexts();
        EXPECT_NE(sent.find("SECCODE=WRYI;"), std::string::npos) << sent;
        // This is asked after the terminal's answer has arrived. Empty tables before that would
        // prove nothing.
        EXPECT_TRUE(ticket_test::NoOutsideRows(program)) << "nothing was filled";
    });
}

// The trader switches from the own server to the QUIK connector on the trading page (F9 → Торговля)
// and reconnects. One of the server's orders changes while the switch waits for the reconnect;
// "Свои заявки" then shows what the terminal reports and none of the server's orders.
TEST(QuikConnectorRun, AfterASwitchToQuikItsOwnOrdersAreTheTerminalsOnly) {
    // Both folders are declared before the run and so are destroyed after it, which keeps their
    // files in place while the program may read them.
    testing_support::TempDir terminal, folder;
    testing_support::WriteAll(terminal.folder() + "trans2quik.txt", "autofill|1\n");
    std::string session = testing_support::ReadAll(program_test::Scenario("demo-session.txt"));
    // Everything from the notices heading on is cut away. If the heading were not found, the whole
    // session would be kept.
    session = session.substr(0, session.find("# ---- the notices"));
    // Order 101 of today goes back and forth between active and partly filled.
    const std::string order =
        "change ORDERS_TQ 101 1=WRYI 2=5 3=3790 4=3 6=2 7=1001 8=189500 9=5 10=WRYI "
        "11=TQBR 12=5 15=101 16=10:00:00 17=" +
        CServerOrders::DateText(std::time(nullptr)) + " 5=";
    // The order's text ends in an open field 5, so appending 13 or 12 completes it in its two
    // states. The lines go at the end of the session because they are to repeat after the normal
    // start has played.
    session += "repeat\npause 200\n" + order + "13\npause 200\n" + order + "12\n";
    testing_support::WriteAll(folder.file("session.txt"), session);
    std::vector<std::string> args = program_test::DemoMarket({"--server-param", "QV_TESSAMAR=1"});
    // The value after the scenario switch is replaced in place and the other arguments stay as
    // they are. Comparing i + 1 with the size keeps the access to the following element in range,
    // and also holds for an empty list.
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--scenario") args[i + 1] = folder.file("session.txt");
    CDemoRun run(args);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        const int client = program.GetBinding(0)->GetCurrentClient().id;
        ASSERT_TRUE(TradeThroughTerminal(program, terminal.folder(), client));

        // The page's notice to reconnect is answered.
        const platform::MessageBoxHandler before =
            platform::SetMessageBoxHandler([](HWND, const char*, const char*, UINT) { return IDOK; });
        const bool edited = program_test::EditSettings(program, 4, [&](HWND, HWND page) {
            // A click toggles the box, so it is made only when the box is not yet checked;
            // otherwise it would switch the connectors off.
            if (IsDlgButtonChecked(page, 1203) != BST_CHECKED) program_test::ClickButton(page, 1203);
            // The start index of -1 makes the search run from the top of the list. It matches by
            // prefix and selects the entry it finds.
            SendDlgItemMessage(page, 1994, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                               reinterpret_cast<LPARAM>("Quik"));
        });
        // The old handler is put back before the assertion on the result, which leaves the body on
        // failure and would otherwise keep the automatic OK installed for later tests.
        platform::SetMessageBoxHandler(before);
        ASSERT_TRUE(edited);
        EXPECT_EQ(ConnectorsSettings::NextConnector(), "Quik");
        QvDb2::CTable* orders =
            program.GetBinding(0)->GetController().GetServerDataSource()->FindTable("LOCAL_EXT_ORDERS");
        ASSERT_NE(orders, nullptr);
        // The pause gives the repeated changes of order 101 time to arrive. Checked at once, an
        // empty table would say nothing about them.
        program.Pump(1500ms);
        EXPECT_EQ(orders->GetRowCount(), 0u);

        CRouter_Quik* router = ReconnectThroughQuik(program);
        ASSERT_NE(router, nullptr);
        auto* manager = dynamic_cast<CExtSystemsManager*>(&program.GetRoutes()->GetStrategies());
        ASSERT_NE(manager, nullptr);
        // The order is held back until the strategies' manager reports that it has started under
        // the new connection.
        ASSERT_TRUE(program.PumpUntil([&] { return manager->IsStarted(); }, 15s));
        ASSERT_TRUE(orderbook::PlaceOrder(client, "TQBR", "WRYI", true, 3700, "%.2lf", 2, false, "", -1, 0,
                                          true, nullptr));
        ASSERT_TRUE(program.PumpUntil([&] { return orders->GetRowCount() > 0; }, 10s));
        // The wait above ends with the first row, so another second is pumped to let a wrongly
        // added server order show itself before the rows are counted.
        program.Pump(1s);
        std::vector<QvDb2::CRow> rows;
        orders->GetAllRows(rows);
        ASSERT_EQ(rows.size(), 1u) << "the server's order 101 is not the terminal's";
        EXPECT_NE(rows[0].GetField(*orders, "I_RID").GetInt64(), 101);

        std::string why;
        ASSERT_TRUE(program_test::ChooseFromMenuBar(program, "Инструменты",
                                                    {"Данные из внешних адаптеров", "Свои заявки"}, &why))
            << why;
        CTableView* view = nullptr;
        // The assignment inside the condition keeps the view for the lines below; a null result
        // counts as false and the pumping goes on.
        ASSERT_TRUE(program.PumpUntil(
            [&] { return (view = program_test::FindTableView(*program.GetFrame(), "LOCAL_EXT_ORDERS")); },
            10s));
        program.Pump(500ms);
        // The table was checked above; this asks the list control itself, so it also proves that
        // the row reached the window.
        EXPECT_EQ(SendMessage(view->GetList(), LVM_GETITEMCOUNT, 0, 0), 1);
        program_test::Grab(platform::ui::WidgetOf(program.GetFrame()->m_hWnd), "quik-own-orders");
    });
}

// The trader is a user of type 1: "Настроить" on the trading page offers the futures accounts of its
// USERS rows for any account ("ALL") as a list and free text where a row has a reference of its own
// or none assigned; the account chosen there is the one its futures orders go with.
TEST(QuikConnectorRun, TheSettingsOfferTheTradersBrokerReferencesAndOrdersGoWithTheChosenOne) {
    testing_support::TempDir terminal;
    testing_support::WriteAll(terminal.folder() + "trans2quik.txt", "autofill|1\n");
    CDemoRun run(program_test::DemoMarket({"--data", program_test::Scenario("quik-market.txt")}));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        const int client = program.GetBinding(0)->GetCurrentClient().id;
        // The lists offered below depend on the user's type, so a market whose user is of another
        // type stops the test here.
        ASSERT_EQ(ConnectorsSettings::GetTMUserType(client), 1);
        auto* quik = dynamic_cast<CQuikConnectorSettings*>(ConnectorsSettings::FindSettings("Quik"));
        ASSERT_NE(quik, nullptr);
        quik->dir = terminal.folder();
        quik->code = std::to_string(client);
        // The account is emptied so that the value checked after the dialog can only be the one
        // chosen in it.
        quik->acc_f.clear();
        program.GetController()->GetSettings()->SetWarning("order", false);

        std::map<int, bool> shown;
        std::vector<std::string> accounts;
        ASSERT_TRUE(program_test::ConfigureConnector(
            program, "Quik", "Настройки коннектора QUIK",
            [&](HWND dialog) {
                // Visibility can be read only while the dialog is open, so it is noted here and
                // judged after it closes. The ids go in pairs of edit and list: 2043 and 2095,
                // 1989 and 2097, 1991 and 2098.
                for (int id : {2043, 2095, 1989, 2097, 1991, 2098})
                    shown[id] = IsWindowVisible(GetDlgItem(dialog, id));
                const LRESULT count = SendDlgItemMessage(dialog, 2097, CB_GETCOUNT, 0, 0);
                for (LRESULT i = 0; i < count; ++i) {
                    // The message carries no buffer size, so an entry must fit in 63 characters
                    // and the closing zero. The accounts expected here have 11.
                    char text[64] = {};
                    SendDlgItemMessage(dialog, 2097, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                       reinterpret_cast<LPARAM>(text));
                    accounts.push_back(text);
                }
                // Index 1 is the second entry, SPBFUT00A02. Taking the first would not tell a real
                // choice from a default.
                SendDlgItemMessage(dialog, 2097, CB_SETCURSEL, 1, 0);
                program_test::ClickButton(dialog, IDOK);
            }))
            << "the connector's settings did not open";
        EXPECT_TRUE(shown[2043] && !shown[2095]) << "stock: the trader's row has a reference of its own";
        EXPECT_TRUE(!shown[1989] && shown[2097]) << "futures: the list of any account's references";
        EXPECT_TRUE(shown[1991] && !shown[2098]) << "BEX: none assigned";
        EXPECT_EQ(accounts, (std::vector<std::string>{"SPBFUT00A01", "SPBFUT00A02"}));
        EXPECT_EQ(quik->acc_f, "SPBFUT00A02");
        // This test never names the next connector itself, so the value shows that configuring the
        // connector has also chosen it.
        EXPECT_EQ(ConnectorsSettings::NextConnector(), "Quik");

        ASSERT_NE(ReconnectThroughQuik(program), nullptr);
        // The program's own board and code, PSFU and WRIPH7, go in here; the checks below expect
        // them to leave as SPBFUT and WRH7.
        ASSERT_TRUE(orderbook::PlaceOrder(client, "PSFU", "WRIPH7", false, 393110, "%.0lf", 1, false, "", -1,
                                          0, true, nullptr));
        // The library may still hold what an earlier run handed it: the order's text is the last.
        std::string sent;
        // Waiting for any text at all could end on an old line, so the wait looks for this order's
        // code.
        ASSERT_TRUE(program.PumpUntil(
            [&] { return (sent = SentTexts()).find("SECCODE=WRH7") != std::string::npos; }, 10s))
            << sent;
        // With the final newline removed, the last one left stands before the last line: "A\nB" is
        // cut at 2 and gives "B". With a single line nothing is found, and npos + 1 wraps to 0,
        // which takes the whole text.
        sent.pop_back();
        auto keys = Keys(sent.substr(sent.rfind('\n') + 1));
        EXPECT_EQ(keys["CLASSCODE"], "SPBFUT");
        EXPECT_EQ(keys["SECCODE"], "WRH7") << "a futures goes by its exchange short code";
        EXPECT_EQ(keys["OPERATION"], "S");
        EXPECT_EQ(keys["ACCOUNT"], "SPBFUT00A02");
        // The key is counted and not indexed, since indexing would create it. The client code is
        // set in the settings, yet a futures order must go without it.
        EXPECT_EQ(keys.count("CLIENT_CODE"), 0u);
        auto* source = program.GetBinding(0)->GetController().GetServerDataSource();
        QvDb2::CTable* orders = source->FindTable("LOCAL_EXT_ORDERS");
        ASSERT_NE(orders, nullptr);
        ASSERT_TRUE(program.PumpUntil([&] { return orders->GetRowCount() == 1; }, 10s));
        std::vector<QvDb2::CRow> rows;
        orders->GetAllRows(rows);
        // The report's class SPBFUT has to be turned back into the program's board.
        EXPECT_EQ(std::string(rows[0].GetField(*orders, "TRADEBOARD").GetString()), "PSFU");
        EXPECT_EQ(std::string(rows[0].GetField(*orders, "I_SHORTNAME").GetString()), "МануВо-03.27")
            << "the report's short code leads back to the instrument";
        EXPECT_EQ(std::string(rows[0].GetField(*orders, "I_EXTREF").GetString()), keys["TRANS_ID"])
            << "a transaction of no strategy is named by its id";
    });
}

// Dialog 649 over the program's window: a market with free text shows its edit, one with choices
// its list at the stored entry; OK stores what is shown (and clears a type-1 user's switches),
// cancel stores nothing.
TEST(QuikConnectorRun, TheSettingsDialogStoresTheShownCodesOnlyOnOk) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        auto* quik = dynamic_cast<CQuikConnectorSettings*>(ConnectorsSettings::FindSettings("Quik"));
        ASSERT_NE(quik, nullptr);
        // The starting values differ from what the dialog is made to store, except for the code,
        // which is meant to survive unchanged.
        quik->dir = "/old";
        quik->code = "C2";
        quik->acc_f = "F2";
        quik->client_code_bex = "K1";
        quik->send_all_deals = 1;
        SQuikDialogChoices choices;
        // Index 0 is the stock market with free text, 1 the futures list and 2 the BEX list. The
        // stored F2 is the second futures entry, so the list should open at index 1.
        choices.freeText[0] = true;
        choices.texts[1] = {"F1", "F2"};
        choices.texts[2] = {"K1", "K2"};
        const int type = ConnectorsSettings::GetTMUserType(program.GetBinding(0)->GetCurrentClient().id);

        // Three of these start at values the checks reject: no stock edit, a visible futures edit
        // and no selection. A callback that never ran therefore cannot pass.
        bool editShown = false, listShown = false, futuresEditShown = true;
        LRESULT futuresChosen = -1;
        {
            ConnectorSettingsDlg_Quik dialog(*quik, choices);
            // DoModal does not return until the dialog closes, so the work is queued beforehand
            // and runs once the dialog's loop turns. The window handle is read inside it for the
            // same reason.
            QTimer::singleShot(0, [&] {
                const HWND d = dialog.m_hWnd;
                editShown = IsWindowVisible(GetDlgItem(d, 2043));
                listShown = IsWindowVisible(GetDlgItem(d, 2095));
                futuresEditShown = IsWindowVisible(GetDlgItem(d, 1989));
                // The selection is read before it is changed below, or it would show the test's
                // own choice.
                futuresChosen = SendDlgItemMessage(d, 2097, CB_GETCURSEL, 0, 0);
                program_test::Retype(d, 2042, "/new");
                // The futures list moves from F2 back to F1 and the BEX list from K1 on to K2, so
                // both stored codes have to change on OK.
                SendDlgItemMessage(d, 2097, CB_SETCURSEL, 0, 0);
                SendDlgItemMessage(d, 2098, CB_SETCURSEL, 1, 0);
                program_test::ClickButton(d, IDOK);
            });
            dialog.DoModal(program.GetMainWindow());
        }
        EXPECT_TRUE(editShown);
        EXPECT_FALSE(listShown);
        EXPECT_FALSE(futuresEditShown);
        EXPECT_EQ(futuresChosen, 1) << "the stored account";
        EXPECT_EQ(quik->dir, "/new");
        EXPECT_EQ(quik->code, "C2");
        EXPECT_EQ(quik->acc_f, "F1");
        EXPECT_EQ(quik->client_code_bex, "K2");
        // The switch is checked for a user of type 1 alone; for other types the test says nothing
        // about it.
        if (type == 1) {
            EXPECT_EQ(quik->send_all_deals, 0);
        }

        {
            // The second dialog starts from what the first one stored, so after a cancel the
            // folder must still read "/new", neither "/other" nor "/old".
            ConnectorSettingsDlg_Quik dialog(*quik, choices);
            QTimer::singleShot(0, [&] {
                program_test::Retype(dialog.m_hWnd, 2042, "/other");
                program_test::ClickButton(dialog.m_hWnd, IDCANCEL);
            });
            dialog.DoModal(program.GetMainWindow());
        }
        EXPECT_EQ(quik->dir, "/new");
    });
}

}  // namespace
