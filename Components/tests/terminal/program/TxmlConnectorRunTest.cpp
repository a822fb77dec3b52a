// The Transaq XML connector in the running program against the demo market and our stand-in of the
// connector library beside the program: chosen for the next connection, its router connects with the
// "TXML" settings, an order of the book's placement goes out through the order gate as "neworder",
// and the connector's reports become rows of the outside-order tables. Dialog 635 from the trading
// page asks the connector for the client's accounts; over a live connection it changes the password
// through dialog 686.
#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/Module.h"
#include "platform/text/Text.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Static.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/TransaqDll.h"
#include "terminal/connectors/TxmlConnector.h"
#include "terminal/connectors/ui/TxmlSettingsDialog.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/program/TicketTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerDataSource.h"

namespace {

using namespace std::chrono_literals;
using program_test::CDemoRun;
using program_test::Told;

// The commands the stand-in beside the program received, CP1251.
std::string SentCommands() {
    return platform::text::Utf8ToCp1251(program_test::StandInSent("txmlconnector.dll"));
}

CTxmlConnectorSettings& TxmlSettings() {
    auto* settings = dynamic_cast<CTxmlConnectorSettings*>(GetTxmlConnectorSettings());
    EXPECT_NE(settings, nullptr);
    static CTxmlConnectorSettings none;
    return settings ? *settings : none;
}

// The demo connector takes any login; the terminal's placement names the client by it.
void Configure(program::CProgram& program, CTxmlConnectorSettings& settings) {
    settings.login = std::to_string(program.GetBinding(0)->GetCurrentClient().id);
    settings.password = "demo";
    settings.host = "127.0.0.1";
    settings.port = "3900";
}

// Reconnects with the Transaq connector chosen; its router once the connector says it is connected.
CRouter_TXML* ReconnectThroughTxml(program::CProgram& program) {
    ConnectorsSettings::ConnectorsEnabled() = true;
    ConnectorsSettings::NextConnector() = "TXML";
    if (!program_test::ReconnectAndLoad(program)) return nullptr;
    auto* router = dynamic_cast<CRouter_TXML*>(ConnectorsManager::GetActiveRouter());
    if (!router || !program.PumpUntil([&] { return router->get_status() == 2; }, 10s)) return nullptr;
    return router;
}

std::vector<std::string> ListItems(HWND dialog, int id) {
    std::vector<std::string> items;
    const LRESULT count = SendDlgItemMessage(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[128] = {};
        SendDlgItemMessage(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

// Runs `act` on the window whose caption is `title` once it is the active one.
void WhenActive(QTimer& timer, const std::string& title, std::function<void(HWND)> act) {
    QObject::connect(&timer, &QTimer::timeout, [&timer, title, act] {
        const HWND window = GetActiveWindow();
        char caption[256] = {};
        if (window) GetWindowText(window, caption, sizeof caption);
        if (caption != title) return;
        timer.stop();
        act(window);
    });
    timer.start(20);
}

TEST(TxmlConnectorRun, AnOrderGoesToTheConnectorAndItsReportsBecomeOutsideRows) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        ASSERT_EQ(ConnectorsManager::FindConnectorByName("Transaq XML")->GetId(), "TXML")
            << "the library is beside";
        CTxmlConnectorSettings& settings = TxmlSettings();
        Configure(program, settings);
        program.GetController()->GetSettings()->SetWarning("order", false);

        CRouter_TXML* router = ReconnectThroughTxml(program);
        ASSERT_NE(router, nullptr);
        EXPECT_TRUE(ConnectorsManager::IsTxmlConnectorActive());
        EXPECT_TRUE(ConnectorsManager::IsTradingReady());
        EXPECT_TRUE(Told(program, "Состояние соединения с сервером TXML ID:1 Подключен"));
        EXPECT_EQ(settings.account, "TXML-TQ-01") << "the connector's stock client filled the empty account";
        ASSERT_TRUE(program.PumpUntil([&] { return router->get_login() == "2.16.1.0"; }, 10s));

        const int client = program.GetBinding(0)->GetCurrentClient().id;
        ASSERT_TRUE(orderbook::PlaceOrder(client, "TQBR", "WRYI", true, 3700, "%.2lf", 2, false, "", -1, 0,
                                          true, nullptr));
        std::string sent;
        ASSERT_TRUE(program.PumpUntil(
            [&] { return (sent = SentCommands()).find("neworder") != std::string::npos; }, 10s));
        const std::string order = sent.substr(sent.find("<command id=\"neworder\">"));
        EXPECT_EQ(order.substr(0, order.find('\n')),
                  "<command id=\"neworder\"><secid>1</secid><client>TXML-TQ-01</client><price>3700</price>"
                  "<usecredit/><quantity>2</quantity><brokerref></brokerref><buysell>B</buysell></command>");

        auto* source = program.GetBinding(0)->GetController().GetServerDataSource();
        QvDb2::CTable* orders = source->FindTable("LOCAL_EXT_ORDERS");
        QvDb2::CTable* deals = source->FindTable("LOCAL_EXT_DEALS");
        QvDb2::CTable* portfolio = source->FindTable("LOCAL_EXT_PORTFOLIO");
        ASSERT_TRUE(orders && deals && portfolio);
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                std::vector<QvDb2::CRow> rows;
                orders->GetAllRows(rows);
                return deals->GetRowCount() == 1 && rows.size() == 1 &&
                       rows[0].GetField(*orders, "I_ORDER_CONDITION").GetInt64() == 14;
            },
            10s))
            << "the order matched and traded";
        std::vector<QvDb2::CRow> rows;
        orders->GetAllRows(rows);
        EXPECT_EQ(std::string(rows[0].GetField(*orders, "TRADEBOARD").GetString()), "TQBR");
        EXPECT_EQ(std::string(rows[0].GetField(*orders, "I_SHORTNAME").GetString()), "МануВол");
        EXPECT_DOUBLE_EQ(rows[0].GetField(*orders, "I_PRICE").GetDouble(), 3700);
        const std::int64_t number = rows[0].GetField(*orders, "I_ORDER_CODE").GetInt64();
        EXPECT_GT(number, 0);
        std::vector<QvDb2::CRow> dealRows;
        deals->GetAllRows(dealRows);
        EXPECT_EQ(dealRows[0].GetField(*deals, "I_ORDER_CODE").GetInt64(), number);
        EXPECT_EQ(std::string(dealRows[0].GetField(*deals, "TRADEBOARD").GetString()), "TQBR");
        EXPECT_EQ(dealRows[0].GetField(*deals, "I_PRICESIZE").GetInt64(), 2);
        EXPECT_GE(portfolio->GetRowCount(), 2u) << "the connector's positions";
    });
}

// The connector's server trades WRYI on a step of 10 roubles: the order the user types on the ticket
// at 3701 passes the terminal's own checks, the connector refuses it, the user is told its reason and
// no outside row is made of it.
TEST(TxmlConnectorRun, AnOrderTheConnectorRefusesIsToldAndLeavesNoRow) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        Configure(program, TxmlSettings());
        program.GetController()->GetSettings()->SetWarning("order", false);
        ASSERT_NE(ReconnectThroughTxml(program), nullptr);
        // The demo's WRYI, secid 1; the next start of the library lists it on its own step again.
        HMODULE module = LoadLibrary("txmlconnector.dll");
        const auto play =
            module ? reinterpret_cast<int (*)(const char*)>(GetProcAddress(module, "StandIn_Play")) : nullptr;
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(play("security|1|TQBR|3828|10"), 0);
        FreeLibrary(module);

        ASSERT_TRUE(ticket_test::SendOnTicket(program, "WRYI", "3701", "2"));
        EXPECT_TRUE(program.PumpUntil(
            [&] { return Told(program, "Ошибка при выставлении заявки: Цена 3701 не кратна шагу цены 10"); },
            10s))
            << "the connector's reason is told";
        EXPECT_NE(SentCommands().find("<price>3701</price>"), std::string::npos) << SentCommands();
        EXPECT_TRUE(ticket_test::NoOutsideRows(program)) << "nothing was filled";
    });
}

// "Настроить" on the trading page with "Transaq XML" chosen opens dialog 635; its link asks the
// connector for the accounts (twice, with nothing doubled) and fills the three lists; OK keeps the
// chosen ones, and the library the dialog loaded leaves with it.
TEST(TxmlConnectorRun, TheSettingsLinkFillsTheAccountListsFromTheConnector) {
    // The stand-in keeps the commands it was sent in itself: held open by the test, it keeps them when
    // the dialog lets it go, whether or not the system would unload it then.
    const HMODULE held = LoadLibrary("txmlconnector.dll");
    ASSERT_NE(held, nullptr);
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CTxmlConnectorSettings& settings = TxmlSettings();
        settings.account_f = "TXML-FO-01";
        std::vector<std::string> lists[3], again[3];
        bool linkShown = false, passwordEnabled = true;
        ASSERT_TRUE(program_test::ConfigureConnector(program, "Transaq XML", "Transaq TXML", [&](HWND d) {
            linkShown = IsWindowVisible(GetDlgItem(d, 2014));
            passwordEnabled = IsWindowEnabled(GetDlgItem(d, 2023));
            program_test::Retype(d, 1944, "trader");
            program_test::Retype(d, 1945, "demo");
            program_test::Retype(d, 1946, "127.0.0.1");
            program_test::Retype(d, 1947, "3900");
            const int ids[3] = {2017, 2018, 2121};
            for (auto* got : {lists, again}) {
                program_test::ClickControl(GetDlgItem(d, 2014));
                EXPECT_TRUE(program.PumpUntil([&] { return IsWindowEnabled(GetDlgItem(d, 2014)); }, 10s));
                for (int m = 0; m < 3; ++m) got[m] = ListItems(d, ids[m]);
            }
            EXPECT_EQ(SendDlgItemMessage(d, 2018, CB_GETCURSEL, 0, 0), 0);
            program_test::Grab(platform::ui::WidgetOf(d), "txml-settings");
            program_test::ClickButton(d, IDOK);
        })) << "the connector's settings did not open";
        EXPECT_TRUE(linkShown);
        EXPECT_FALSE(passwordEnabled) << "no live connection";
        EXPECT_EQ(lists[0], std::vector<std::string>{"TXML-TQ-01"});
        EXPECT_EQ(lists[1], std::vector<std::string>{"TXML-FO-01"});
        EXPECT_EQ(lists[2], std::vector<std::string>{"TXML-SPB-01"});
        for (int m = 0; m < 3; ++m) EXPECT_EQ(again[m], lists[m]) << "a second request doubles nothing";
        EXPECT_TRUE(Told(program, "Список счетов успешно получен."));
        EXPECT_EQ(settings.login, "trader");
        EXPECT_EQ(settings.account, "TXML-TQ-01");
        EXPECT_EQ(settings.account_bex, "TXML-SPB-01");
        EXPECT_EQ(ConnectorsSettings::NextConnector(), "TXML");
        EXPECT_FALSE(TransaqDll::Instance().IsLoaded()) << "the dialog's library went with it";
        const std::string sent = SentCommands();
        EXPECT_NE(sent.find("<command id=\"disconnect\"/>"), std::string::npos) << "each request ended";
    });
    FreeLibrary(held);
}

// Dialog 635 by the user type: 2 has the stored switches, each market's strategy and last deals
// following its send-all box; 1 has them off and disabled, the last-deals boxes enabled and unchecked,
// and OK stores the boxes as they are then.
TEST(TxmlConnectorRun, TheSettingsDialogFollowsTheUserType) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CTxmlConnectorSettings& settings = TxmlSettings();
        const auto store = [&] {
            settings.send_all_deals = settings.load_deals_on_connect = 1;
            settings.send_all_deals_f = settings.load_deals_on_connect_f = 0;
            settings.send_all_deals_bex = 1;
            settings.load_deals_on_connect_bex = 0;
        };
        const int ids[] = {1209, 1210, 1418, 2182, 2021, 2022, 1430, 2183, 2026, 2027, 1431, 2184};
        const auto open = [&](int type, const std::function<void(HWND)>& act, std::vector<bool>& enabled,
                              std::vector<bool>& checked) {
            ConnectorSettingsDlg_TXML dialog(settings, type);
            QTimer::singleShot(0, [&] {
                const HWND d = dialog.m_hWnd;
                for (int id : ids) enabled.push_back(IsWindowEnabled(GetDlgItem(d, id)));
                for (int id : {1209, 2182, 2021, 2183, 2026, 2184})
                    checked.push_back(IsDlgButtonChecked(d, id) == BST_CHECKED);
                program_test::Grab(platform::ui::WidgetOf(d), "txml-settings-" + std::to_string(type));
                if (act) act(d);
                program_test::ClickButton(d, IDOK);
            });
            dialog.DoModal(program.GetMainWindow());
        };
        store();
        std::vector<bool> enabled, checked;
        open(
            2, [](HWND d) { program_test::ClickControl(GetDlgItem(d, 2021)); }, enabled, checked);
        EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, true, true, false, false, false, true, true,
                                              true, true}));
        EXPECT_EQ(checked, (std::vector<bool>{true, true, false, false, true, false}));
        EXPECT_EQ(settings.send_all_deals_f, 1) << "clicked on, stored by OK";

        store();
        enabled.clear(), checked.clear();
        open(
            1, [](HWND d) { program_test::ClickControl(GetDlgItem(d, 2183)); }, enabled, checked);
        EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, true, false, false, false, true, false,
                                              false, false, true}));
        EXPECT_EQ(checked, (std::vector<bool>(6, false)));
        EXPECT_EQ(settings.send_all_deals + settings.send_all_deals_bex + settings.load_deals_on_connect, 0);
        EXPECT_EQ(settings.load_deals_on_connect_f, 1) << "the boxes as they were at OK";
    });
}

// Over a live connection the link is hidden and "Сменить пароль" opens dialog 686, which keeps each
// password to 19 characters and checks the old one; the connector's acceptance stores the new one,
// and closing the settings leaves the route's library loaded.
TEST(TxmlConnectorRun, ThePasswordChangesOverALiveConnection) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CTxmlConnectorSettings& settings = TxmlSettings();
        Configure(program, settings);
        ASSERT_NE(ReconnectThroughTxml(program), nullptr);

        const std::string nineteen(19, 'n'), twenty(20, 'x');
        bool linkShown = true;
        std::string afterTwenty, passwordShown;
        QTimer password;
        {
            ConnectorSettingsDlg_TXML dialog(settings, ConnectorsSettings::GetCurrentTMUserType());
            QTimer::singleShot(0, [&] {
                const HWND d = dialog.m_hWnd;
                linkShown = IsWindowVisible(GetDlgItem(d, 2014));
                WhenActive(password, "Смена пароля для Transaq XML Connector", [&](HWND p) {
                    program_test::Grab(platform::ui::WidgetOf(p), "txml-password");
                    program_test::Retype(p, 1203, twenty.c_str());
                    char text[64] = {};
                    GetDlgItemText(p, 1203, text, sizeof text);
                    afterTwenty = text;
                    program_test::Retype(p, 1202, "wrong");
                    program_test::Retype(p, 1203, nineteen.c_str());
                    program_test::Retype(p, 1204, nineteen.c_str());
                    program_test::ClickButton(p, IDOK);
                    program_test::Retype(p, 1202, "demo");
                    program_test::Retype(p, 1204, "other");
                    program_test::ClickButton(p, IDOK);
                    program_test::Retype(p, 1204, nineteen.c_str());
                    program_test::ClickButton(p, IDOK);
                });
                program_test::ClickButton(d, 2023);
                char shown[64] = {};
                GetDlgItemText(d, 1945, shown, sizeof shown);
                passwordShown = shown;
                program_test::ClickButton(d, IDCANCEL);
            });
            dialog.DoModal(program.GetMainWindow());
        }
        EXPECT_FALSE(linkShown);
        EXPECT_EQ(afterTwenty, twenty.substr(0, 19)) << "a 20th character is refused";
        EXPECT_TRUE(Told(program, "Максиально допустимая длинна пароля 19 символов"));
        EXPECT_TRUE(Told(program, "Введенный старый пароль не совпадает с текущим."));
        EXPECT_TRUE(Told(program, "Введенные новые пароли не совпадают."));
        EXPECT_TRUE(Told(program, "Смена пароля прошла успешно."));
        EXPECT_NE(SentCommands().find("<command id=\"change_pass\" oldpass=\"demo\" newpass=\"" + nineteen +
                                      "\" />"),
                  std::string::npos);
        EXPECT_EQ(settings.password, nineteen);
        EXPECT_EQ(passwordShown, nineteen);
        EXPECT_TRUE(TransaqDll::Instance().IsLoaded()) << "the live route keeps its library";
    });
}

}  // namespace
