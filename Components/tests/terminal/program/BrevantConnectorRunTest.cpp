// The Brevant connector in the running program against the demo market and our stand-in of the
// broker's terminal, registered in the run's own home: chosen for the next connection, its router
// connects both slots, an order of the book's placement goes out through the order gate as AddOrder,
// the terminal's rows become outside rows, the main window pings the terminal and stops one whose
// derivatives slot did not stay connected. The trading page undoes the choice of a terminal whose
// server is not registered or is the x64 build; dialog 660 keeps both markets' settings.
#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/com/Com.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "terminal/connectors/BrevantConnector.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/connectors/ui/BrevantSettingsDialog.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/program/TicketTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerDataSource.h"

namespace {

using namespace std::chrono_literals;
using program_test::CDemoRun;
using program_test::Told;

// The item of that text chosen in the combo box's dropped list with the keys, where the page may undo
// the choice at once (which ChooseInCombo counts a failure).
void ChooseWhereUndone(HWND combo, const char* text) {
    const int index = static_cast<int>(
        SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)));
    if (!program_test::DropComboList(combo, index)) return;
    ui_input::Key(Qt::Key_Home);
    for (int at = 0; at < index; ++at) ui_input::Key(Qt::Key_Down);
    ui_input::Key(Qt::Key_Return);
}

constexpr int kBrevantTradePage = 4;

// The broker's registration script, run for the run's home.
void RegisterTerminal() {
    for (const CLSID& clsid : {Korvex::kTerminalClass, Korvex::kSlotClass})
        ASSERT_EQ(platform::com::RegisterInprocServer(clsid, KORVEX_STANDIN), 0);
}

void PlayTerminal(const std::string& script) {
    HMODULE module = LoadLibrary(KORVEX_STANDIN);
    auto play =
        module ? reinterpret_cast<int (*)(const char*)>(GetProcAddress(module, "StandIn_Play")) : nullptr;
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play(script.c_str()), 0);
    FreeLibrary(module);
}

bool TerminalGot(const std::string& call) {
    return program_test::StandInSent(KORVEX_STANDIN).find(call) != std::string::npos;
}

ConnectorsSettings::ConnectorSettings_Brevant& Configure(program::CProgram& program) {
    ConnectorsSettings::ConnectorSettings_Brevant& settings = BrevantSettings();
    // The demo terminal takes any login; the terminal's placement names the client by it.
    settings.login = std::to_string(program.GetBinding(0)->GetCurrentClient().id);
    settings.password = "demo";
    settings.host = "127.0.0.1";
    settings.login_f = settings.login;
    settings.password_f = "demo";
    settings.host_f = "127.0.0.1";
    return settings;
}

// The demo terminal afresh, and the reconnect with the Brevant connector chosen; its router once both
// slots are synchronised.
CRouter_Brevant* ConnectThroughTerminal(program::CProgram& program) {
    PlayTerminal("reset");
    ConnectorsSettings::ConnectorsEnabled() = true;
    ConnectorsSettings::NextConnector() = "Brevant";
    if (!program_test::ReconnectAndLoad(program)) return nullptr;
    auto* router = dynamic_cast<CRouter_Brevant*>(ConnectorsManager::GetActiveRouter());
    if (!router || !program.PumpUntil([&] { return router->IsConnected(); }, 10s)) return nullptr;
    return router;
}

// What the trading page's apply showed in a plain message box.
std::vector<std::string>& AppliedBoxes() {
    static std::vector<std::string> boxes;
    return boxes;
}

int RecordAppliedBox(HWND, const char* text, const char* caption, UINT) {
    AppliedBoxes().push_back(std::string(caption) + ": " + text);
    return IDOK;
}

int CountOf(const std::vector<std::string>& texts, const std::string& part) {
    int n = 0;
    for (const std::string& t : texts) n += t.find(part) != std::string::npos;
    return n;
}

TEST(BrevantConnectorRun, AnOrderGoesAsAddOrderAndTheTerminalsRowsBecomeOutsideRows) {
    CDemoRun run;
    RegisterTerminal();
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        ASSERT_EQ(ConnectorsManager::FindConnectorByName("Brevant")->GetId(), "Brevant");
        Configure(program);
        program.GetController()->GetSettings()->SetWarning("order", false);
        CRouter_Brevant* router = ConnectThroughTerminal(program);
        ASSERT_NE(router, nullptr) << "both slots synchronised";
        EXPECT_TRUE(ConnectorsManager::IsBrevantConnectorActive());
        EXPECT_TRUE(ConnectorsManager::IsTradingReady());
        EXPECT_TRUE(Told(program, "Коннектор Brevant(фондовый рынок) подключен."));
        EXPECT_TRUE(Told(program, "Коннектор Brevant(срочный рынок) подключен."));
        EXPECT_EQ(ConnectorsManager::GetActiveConnectorInfo()->GetLogin(),
                  "KorvexAPI Client 2.0.150.300 ФР СР");
        connectors::IRouteServices* services = connectors::GetRouteServices();
        // The TRDACC rows come as the slots' tables load, not with their synchronisation.
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                return services->GetBrevantAccount(false) == "L01-00000F00" &&
                       services->GetBrevantAccount(true) == "SPBFUT00A01";
            },
            10s))
            << "the demo terminal's TRDACC: " << services->GetBrevantAccount(false) << ", "
            << services->GetBrevantAccount(true);

        auto* source = program.GetBinding(0)->GetController().GetServerDataSource();
        QvDb2::CTable* orders = source->FindTable("LOCAL_EXT_ORDERS");
        QvDb2::CTable* deals = source->FindTable("LOCAL_EXT_DEALS");
        QvDb2::CTable* portfolio = source->FindTable("LOCAL_EXT_PORTFOLIO");
        ASSERT_TRUE(orders && deals && portfolio);
        ASSERT_TRUE(program.PumpUntil([&] { return portfolio->GetRowCount() >= 3; }, 10s))
            << "the demo holdings";
        bool held = false;
        portfolio->ForEachRow([&](const QvDb2::CRow& row) {
            held = held || (std::string(row.GetField(*portfolio, "I_SHORTNAME").GetString()) == "МануВол" &&
                            std::string(row.GetField(*portfolio, "I_CURRENT_PORTFOLIO").GetString()) == "50");
        });
        EXPECT_TRUE(held) << "5 lots of 10";
        // "Инструменты" → "Данные из внешних адаптеров" → "Свой портфель" shows them.
        EXPECT_NE(program_test::OpenTableView(program, 33642, "LOCAL_EXT_PORTFOLIO", 3), nullptr);
        program_test::Grab(platform::ui::WidgetOf(program.GetFrame()->m_hWnd), "brevant-own-portfolio");

        const int client = program.GetBinding(0)->GetCurrentClient().id;
        ASSERT_TRUE(orderbook::PlaceOrder(client, "TQBR", "WRYI", true, 3700, "%.2lf", 2, false, "", -1, 0,
                                          true, nullptr));
        const std::string call = "AddOrder(0, L01-00000F00, B, L, S,  , P, TQBR, WRYI, МануВол, 3700, 2, " +
                                 std::to_string(client) + ", 0) = 0";
        ASSERT_TRUE(program.PumpUntil([&] { return TerminalGot(call); }, 10s))
            << program_test::StandInSent(KORVEX_STANDIN);
        EXPECT_TRUE(Told(program, "Заявка выставлена."));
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
        const std::int64_t number = rows[0].GetField(*orders, "I_ORDER_CODE").GetInt64();
        std::vector<QvDb2::CRow> dealRows;
        deals->GetAllRows(dealRows);
        EXPECT_EQ(dealRows[0].GetField(*deals, "I_ORDER_CODE").GetInt64(), number);
        EXPECT_DOUBLE_EQ(dealRows[0].GetField(*deals, "I_PRICE").GetDouble(), 3700);
        EXPECT_NE(program_test::OpenTableView(program, 33578, "LOCAL_EXT_ORDERS"), nullptr);
        EXPECT_NE(program_test::OpenTableView(program, 33579, "LOCAL_EXT_DEALS"), nullptr);
        program_test::Grab(platform::ui::WidgetOf(program.GetFrame()->m_hWnd), "brevant-own-deals");

        // The ticket (F2) names the slot's trading account and the terminal's login, and its order goes
        // out the same way.
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        const HWND ticket = ticket_test::FillTicket(program, "CCIT", "1300", "1");
        ASSERT_NE(ticket, nullptr);
        EXPECT_EQ(ticket_test::TicketText(ticket, IDC_TICKET_ACCOUNT), "L01-00000F00");
        EXPECT_EQ(ticket_test::TicketText(ticket, IDC_EDITOR_CLIENT), std::to_string(client));
        if (QWidget* widget = platform::ui::WidgetOf(ticket))
            program_test::Grab(widget->window(), "brevant-ticket");
        program_test::ClickButton(ticket, IDOK);
        EXPECT_TRUE(program.PumpUntil(
            [&] { return TerminalGot("AddOrder(0, L01-00000F00, B, L, S,  , P, TQBR, CCIT, "); }, 10s))
            << program_test::StandInSent(KORVEX_STANDIN);
        EXPECT_TRUE(program.PumpUntil([&] { return ticket_test::OpenTicket(program) == nullptr; }, 5s))
            << "the ticket closes once the order went";

        // The main window's timer pings the stock slot's terminal.
        EXPECT_TRUE(program.PumpUntil([&] { return TerminalGot("PingSlot(0)"); }, 15s));
    });
}

// The terminal trades WRYI on a step of 10 roubles: the order the user types on the ticket at 3701
// passes the terminal's own checks, AddOrder refuses it, the user is told its reason and no outside
// row is made of it.
TEST(BrevantConnectorRun, AnOrderTheTerminalRefusesIsToldAndLeavesNoRow) {
    CDemoRun run;
    RegisterTerminal();
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        Configure(program);
        program.GetController()->GetSettings()->SetWarning("order", false);
        ASSERT_NE(ConnectThroughTerminal(program), nullptr);
        PlayTerminal("security|WRYI|10");

        ASSERT_TRUE(ticket_test::SendOnTicket(program, "WRYI", "3701", "2"));
        EXPECT_TRUE(program.PumpUntil([&] { return Told(program, "Цена 3701 не кратна шагу цены 10"); }, 10s))
            << "the terminal's reason is told";
        EXPECT_TRUE(TerminalGot("TQBR, WRYI, МануВол, 3701, 2, "))
            << program_test::StandInSent(KORVEX_STANDIN);
        EXPECT_TRUE(ticket_test::NoOutsideRows(program)) << "nothing was filled";
        PlayTerminal("security|WRYI|1");
    });
}

// The derivatives slot lost soon after it connected: ten seconds after its connect the main window
// has the terminal stopped; its loss ends the route with the server connection.
TEST(BrevantConnectorRun, ATerminalWhoseDerivativesSlotDidNotStayConnectedIsStopped) {
    CDemoRun run;
    RegisterTerminal();
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        Configure(program);
        CRouter_Brevant* router = ConnectThroughTerminal(program);
        ASSERT_NE(router, nullptr);
        PlayTerminal("disconnect|1");
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                return Told(program, "Disconnected: Коннектор Brevant(срочный рынок) отключен. SlotID 1");
            },
            10s));
        EXPECT_EQ(router->get_status(), 2) << "the stock slot works on";
        EXPECT_FALSE(TerminalGot("StopTerminal"));
        EXPECT_TRUE(program.PumpUntil([&] { return TerminalGot("StopTerminal"); }, 25s));
        EXPECT_TRUE(program.PumpUntil([&] { return !ConnectorsManager::IsRouterCreated(); }, 10s))
            << "both slots down: the route goes";
    });
}

// Choosing Brevant on the trading page checks the terminal's server: one not registered, or of the
// x64 build, undoes the choice with the registration text, told once for the two notifications of one
// choice; the apply of such a choice is refused and a second OK goes through with connectors off.
TEST(BrevantConnectorRun, TheTradingPageUndoesAChoiceTheTerminalsServerCannotServe) {
    struct SCase {
        bool registered;
        const char* version;
        bool kept;
        bool toldX64;
    } cases[] = {
        {false, "", false, false},
        {true, "KorvexAPI Client 2.0.150.300 x64", false, true},
        {true, "KorvexAPI Client 2.0.150.300", true, false},
    };
    for (const SCase& c : cases) {
        CDemoRun run;
        if (c.registered) RegisterTerminal();
        run.Run([&](program::CProgram& program) {
            ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
            if (c.registered) PlayTerminal(std::string("reset\nversion|") + c.version);
            AppliedBoxes().clear();
            const platform::MessageBoxHandler before = platform::SetMessageBoxHandler(RecordAppliedBox);
            bool checked = true;
            int selected = -1;
            ASSERT_TRUE(program_test::EditSettings(program, kBrevantTradePage, [&](HWND sheet, HWND page) {
                program_test::CheckMark(page, 1203);
                const HWND combo = GetDlgItem(page, 1994);
                ChooseWhereUndone(combo, "Brevant");
                checked = IsDlgButtonChecked(page, 1203) == BST_CHECKED;
                selected = static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0));
                program_test::Grab(platform::ui::WidgetOf(sheet), "brevant-trade-page");
                // The choice again, without the combo's notifications: the apply checks it.
                if (!checked) {
                    program_test::ClickButton(page, 1203);
                    SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>("Brevant"));
                    SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
                    EXPECT_TRUE(IsWindow(sheet)) << "the apply was refused";
                    EXPECT_NE(IsDlgButtonChecked(page, 1203), BST_CHECKED);
                }
            }));
            platform::SetMessageBoxHandler(before);
            const std::string registration =
                "Для того, чтобы осуществить регистрацию, перейдите в каталог с установленной программой "
                "\"Бревант-Трейд\" и запустите скрипт \"Скрипты\\Reg_COM.bat\"";
            EXPECT_EQ(checked, c.kept) << c.version;
            EXPECT_EQ(selected != 0, c.kept) << "the first connector chosen instead";
            const std::vector<std::string> told = program_test::Events(program);
            EXPECT_EQ(
                CountOf(told,
                        "Для работы с коннектором Brevant необходимо зарегистрировать COM-сервер (x86). " +
                            registration),
                c.kept ? 0 : 1)
                << c.version;
            EXPECT_EQ(CountOf(told, "Для работы необходима x86 версия COM-сервера. У вас установлена x64."),
                      c.toldX64 ? 2 : 0)
                << "once a check: the choice and the apply";
            EXPECT_EQ(CountOf(AppliedBoxes(),
                              "Внимание, пользователь!: Для работы с коннектором Brevant необходимо "
                              "зарегистрировать COM-сервер. " +
                                  registration),
                      c.kept ? 0 : 1);
            EXPECT_EQ(ConnectorsSettings::ConnectorsEnabled(), c.kept);
            if (c.registered) {
                EXPECT_EQ(program_test::StandInSent(KORVEX_STANDIN).find("StopTerminal"), std::string::npos);
            }
        });
    }
}

// "Настроить" with "Brevant" chosen opens dialog 660 over both markets' settings, the ports shown
// and not edited. OK keeps what was typed, "Отмена" nothing.
TEST(BrevantConnectorRun, TheSettingsDialogKeepsBothMarketsSettings) {
    CDemoRun run;
    RegisterTerminal();
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        ConnectorsSettings::ConnectorSettings_Brevant& settings = BrevantSettings();
        bool portEnabled = true, unusedShown = true;
        std::string port;
        for (const UINT button : {IDCANCEL, IDOK}) {
            ASSERT_TRUE(program_test::ConfigureConnector(program, "Brevant", "Brevant", [&](HWND d) {
                portEnabled = IsWindowEnabled(GetDlgItem(d, 1208));
                unusedShown = IsWindowVisible(GetDlgItem(d, 1217));
                char text[32] = {};
                GetDlgItemText(d, 1214, text, sizeof text);
                port = text;
                program_test::Retype(d, 1205, "stock-login");
                program_test::Retype(d, 1206, "stock-password");
                program_test::Retype(d, 1207, "10.0.0.1");
                program_test::Retype(d, 1211, "futures-login");
                program_test::Retype(d, 1213, "10.0.0.2");
                if (button == IDOK) program_test::Grab(platform::ui::WidgetOf(d), "brevant-settings");
                program_test::ClickButton(d, static_cast<int>(button));
            })) << "the connector's settings did not open";
            EXPECT_FALSE(portEnabled);
            EXPECT_FALSE(unusedShown);
            EXPECT_EQ(port, "7800");
            if (button == IDCANCEL) {
                EXPECT_EQ(settings.login, "") << "cancelled";
            }
        }
        EXPECT_EQ(settings.login + " " + settings.password + " " + settings.host,
                  "stock-login stock-password 10.0.0.1");
        EXPECT_EQ(settings.login_f + " " + settings.host_f, "futures-login 10.0.0.2");
        EXPECT_EQ(ConnectorsSettings::NextConnector(), "Brevant");
    });
}

// The switches of dialog 660 by the user type: 2 may change them (the strategy and the last deals
// follow the send-all box), 1 sees them as stored but cannot change them and OK stores them so, and a
// type that cannot be read has both send-all switches cleared by OK, not by opening or "Отмена".
TEST(BrevantConnectorRun, TheSettingsDialogsSwitchesFollowTheUserType) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CBrevantConnectorSettings settings;
        struct SCase {
            int type;
            UINT button;
            bool click;                    // the futures send-all box
            std::vector<bool> enabled;     // 1209 1210 2182 1215 1216 2183
            std::vector<bool> checked;     // 1209 2182 1215 2183
            int sendAll, sendAllF, loadF;  // after
        } cases[] = {
            {2, IDOK, true, {true, true, true, true, true, true}, {true, true, true, true}, 1, 0, 0},
            {1, IDOK, false, {false, false, true, false, false, true}, {true, true, true, true}, 1, 1, 1},
            {0, IDCANCEL, false, {false, false, true, false, false, true}, {true, true, true, true}, 1, 1, 1},
            {0, IDOK, false, {false, false, true, false, false, true}, {true, true, true, true}, 0, 0, 1},
        };
        for (const SCase& c : cases) {
            settings.send_all_deals = settings.send_all_deals_f = 1;
            settings.load_deals_on_connect = settings.load_deals_on_connect_f = 1;
            std::vector<bool> enabled, checked;
            int sendAllOnOpen = -1;
            ConnectorSettingsDlg_Brevant dialog(settings, c.type);
            QTimer::singleShot(0, [&] {
                const HWND d = dialog.m_hWnd;
                sendAllOnOpen = settings.send_all_deals + settings.send_all_deals_f;
                for (int id : {1209, 1210, 2182, 1215, 1216, 2183})
                    enabled.push_back(IsWindowEnabled(GetDlgItem(d, id)));
                for (int id : {1209, 2182, 1215, 2183})
                    checked.push_back(IsDlgButtonChecked(d, id) == BST_CHECKED);
                program_test::Grab(platform::ui::WidgetOf(d), "brevant-settings-" + std::to_string(c.type));
                if (c.click) program_test::ClickControl(GetDlgItem(d, 1215));
                if (c.click) {
                    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 1216)));
                    EXPECT_NE(IsDlgButtonChecked(d, 2183), BST_CHECKED) << "unchecked with its send-all box";
                }
                program_test::ClickButton(d, static_cast<int>(c.button));
            });
            EXPECT_EQ(dialog.DoModal(program.GetMainWindow()), static_cast<INT_PTR>(c.button)) << c.type;
            EXPECT_EQ(sendAllOnOpen, 2) << "opening changes no switch";
            EXPECT_EQ(enabled, c.enabled) << c.type;
            EXPECT_EQ(checked, c.checked) << c.type;
            EXPECT_EQ(settings.send_all_deals, c.sendAll) << c.type;
            EXPECT_EQ(settings.send_all_deals_f, c.sendAllF) << c.type;
            EXPECT_EQ(settings.load_deals_on_connect_f, c.loadF) << c.type;
        }
    });
}

}  // namespace
