// Every road an order leaves the running program by, against the demo market's simulator that
// records what it receives: the ticket, the market-maker pair, the ticket's REPO order, the BEX
// editor's new order and its replace of a partly filled order, a stop-loss and an alert from a level,
// a pack, the connector road and the book's button order. Each under the conditions the one gate
// holds them to (the server's signed-orders list, the question on and answered yes or no or off,
// the connection down, a price of seven significant digits, quantities that are no order): what
// reached the server, field by field, and what the user was asked and shown.
#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <filesystem>
#include <cmath>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Button.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/ConnectorSettings.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/backoffice/ui/BexEditors.h"
#include "terminal/connectors/RouterOrders.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/orderbook/ui/OrderBookPanels.h"
#include "terminal/orderbook/ui/OrderBookViewEx.h"
#include "terminal/orderbook/ui/PositionPanel.h"
#include "terminal/orders/OrderPacks.h"
#include "terminal/orders/ui/TabEditMmorder.h"
#include "terminal/orders/ui/TabOrderBex.h"
#include "terminal/program/BookTestSupport.h"
#include "terminal/program/ProgramParts.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/program/TicketTestSupport.h"
#include "terminal/res/orderbook/Resource.h"
#include "terminal/res/orders/BexResource.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/server/OrderGate.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerDataSource.h"

// Named, so that the helpers keep to this file when the test sources are compiled together.
namespace order_gate_run {
namespace {

using namespace std::chrono_literals;
using ticket_test::OpenTicket;

constexpr UINT kMarketMakerKey = 33089;  // Shift+F2
constexpr UINT kBexAddressedCommand = 33680;

// What a road is given: the instrument of the share board, its price and quantity as typed.
struct SInput {
    const char* code = "KPPM";
    const char* price = "55.50";
    const char* quantity = "3";
};

// The run of one condition: the simulator recording, the program, the questions asked and answered,
// the messages shown.
class CGateRun {
public:
    explicit CGateRun(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--data",         program_test::Scenario("bex-market.txt"),
                                         "--server-param", "QV_MARKETS=TQBR,PSFU,EQRP,PSRP,BEX",
                                         "--record",       Recording()};
        args.insert(args.end(), extra.begin(), extra.end());
        m_run = std::make_unique<program_test::CDemoRun>(program_test::DemoMarket(args));
        m_run->Peers().messageBox = [this](const std::string& text, const std::string& caption, UINT type) {
            if ((type & MB_TYPEMASK) != MB_YESNO) {
                shown.push_back(caption + ": " + text);
                return IDOK;
            }
            questions.push_back(text);
            return answer == IDOK ? IDYES : IDNO;
        };
    }

    std::string Recording() const { return m_folder.file("received.bin"); }
    program_test::CDemoRun& Run() { return *m_run; }

    // The order confirmations the program shows as windows are answered as its message boxes are.
    void AnswerConfirmations(program::CProgram& program) {
        m_timer = std::make_unique<QTimer>();
        QObject::connect(m_timer.get(), &QTimer::timeout, [this, &program] {
            const HWND dialog = program_test::OpenConfirmation(program);
            // A window the loop shows again after its answer is the same question; once none shows,
            // the next may come under the same handle.
            if (!dialog || !::IsWindowVisible(dialog)) {
                m_answered = nullptr;
                return;
            }
            if (dialog == m_answered) return;
            m_answered = dialog;
            char body[2048] = {};
            ::GetWindowText(::GetDlgItem(dialog, 1192), body, sizeof body);
            questions.push_back(body);
            program_test::ClickButton(dialog, answer);
        });
        m_timer->start(20);
    }

    // The order requests the simulator received, without the server time and date fields; read
    // again only when the recording grew.
    std::vector<std::string> Requests() {
        std::error_code error;
        const auto size = std::filesystem::file_size(Recording(), error);
        if (!error && size == m_readSize) return m_requests;
        m_readSize = error ? 0 : size;
        std::vector<std::string> lines;
        for (std::string line : program_test::RowRequests(Recording())) {
            const std::string table = line.substr(2, line.find(' ', 2) - 2);
            if (table == "ORDER") line = std::regex_replace(line, std::regex(" 1[45]=[^ ]*"), "");
            if (table == "ORDER_BEX") line = std::regex_replace(line, std::regex(" 1[78]=[^ ]*"), "");
            if (table.find("ORDER") != std::string::npos || table.starts_with("STOPLOSS"))
                lines.push_back(line);
        }
        return m_requests = lines;
    }

    int answer = IDOK;  // IDOK "Да", IDCANCEL "Нет"
    std::vector<std::string> questions;
    std::vector<std::string> shown;

private:
    testing_support::TempDir m_folder;
    std::unique_ptr<program_test::CDemoRun> m_run;
    std::unique_ptr<QTimer> m_timer;
    HWND m_answered = nullptr;
    std::uintmax_t m_readSize = 0;
    std::vector<std::string> m_requests;
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// ---- the roads ----

void Close(program::CProgram& program) {
    if (app::IRowEditor* editor = program.GetController()->GetOpenEditor()) editor->CloseDialog();
    program.PumpUntil([&] { return program.GetController()->GetOpenEditor() == nullptr; }, 5s);
}

// F2 on the board, the instrument, price and quantity typed, "Отправить".
void TicketOrder(program::CProgram& program, const SInput& in) {
    ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
    const HWND dialog = ticket_test::FillTicket(program, in.code, in.price, in.quantity);
    ASSERT_NE(dialog, nullptr);
    program.PumpUntil([&] { return OpenTicket(program) && OpenTicket(program)->IsReadyToSend(); }, 10s);
    program_test::ClickButton(dialog, IDOK);
    Close(program);
}

using program_test::Retype;

// The combo box's first item that starts with the text.
void Choose(HWND dialog, int id, const char* text) {
    EXPECT_TRUE(program_test::ChooseInComboByPrefix(::GetDlgItem(dialog, id), text)) << id;
}

// The editor the main window's command opens, as the user gives the command.
template <class Editor>
Editor* OpenEditor(program::CProgram& program, UINT command) {
    if (!program_test::ChooseCommand(program, command)) return nullptr;
    program.PumpUntil([&] { return dynamic_cast<Editor*>(program.GetController()->GetOpenEditor()); }, 5s);
    return dynamic_cast<Editor*>(program.GetController()->GetOpenEditor());
}

// Shift+F2, the instrument, the base price with a step each side, the quantity, "Отправить".
void MarketMakerPair(program::CProgram& program, const SInput& in) {
    ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
    auto* editor = OpenEditor<CTabEdit_Mmorder>(program, kMarketMakerKey);
    // Offline the server offers no market-maker transaction: its command, and so its key, is off.
    if (!program.GetBinding(0)->GetController().IsLoggedIn()) {
        EXPECT_EQ(editor, nullptr);
        return;
    }
    ASSERT_NE(editor, nullptr);
    const HWND dialog = editor->GetEditorWindow();
    Choose(dialog, IDC_EDITOR_INSTRUMENT, in.code);
    const bool wholeSteps = std::string(in.code) == "AAAT";
    Retype(dialog, IDC_MM_PRICE, in.price);
    Retype(dialog, IDC_MM_BUY_SPREAD, wholeSteps ? "-1" : "-0.01");
    Retype(dialog, IDC_MM_SELL_SPREAD, wholeSteps ? "1" : "0.01");
    Retype(dialog, IDC_MM_QUANTITY, in.quantity);
    program_test::ClickButton(dialog, IDOK);
    Close(program);
}

// The ticket on the equity REPO board: the rate, the sum and the quantity.
void RepoOrder(program::CProgram& program, const SInput& in) {
    ASSERT_TRUE(program_test::ChooseMarket(program, "EQRP"));
    CTabEdit_Order2* ticket = ticket_test::PressNewOrderKey(program);
    ASSERT_NE(ticket, nullptr);
    const HWND dialog = ticket->GetEditorWindow();
    // The board's one instrument is chosen as the ticket opens. Its layout hides the rate field and
    // greys the quantity: those two are set directly.
    ::SetDlgItemText(dialog, IDC_TICKET_RATE, "12,5");
    Retype(dialog, IDC_TICKET_PRICE, "1000.00");
    ::SetDlgItemText(dialog, IDC_TICKET_QUANTITY, in.quantity);
    program_test::ClickButton(dialog, IDOK);
    Close(program);
}

// The BEX board's addressed order: issuer, settlement code, lots, price, partner and rate.
void BexOrder(program::CProgram& program, const SInput& in) {
    ASSERT_TRUE(program_test::ChooseMarket(program, "BEX"));
    auto* editor = OpenEditor<CTabEdit_OrderBEX>(program, kBexAddressedCommand);
    ASSERT_NE(editor, nullptr);
    const HWND page = editor->GetPage(0).m_hWnd;
    Choose(page, IDC_BEX_ISSUER, "Волга-Фин");
    Choose(page, IDC_BEX_SETTLE_CODE, "Y0");
    Retype(page, IDC_BEX_LOTS, in.quantity);
    Retype(page, IDC_BEX_PRICE, "100.05");
    Choose(page, IDC_BEX_PARTNER, "Волга-Капитал");
    Retype(page, IDC_BEX_RATE, "7.25");
    program_test::ClickButton(editor->GetEditorWindow(), IDOK);
    Close(program);
}

// The edit of the partly filled order 901 (4 of its 10 lots remain) from the BEX board's list of
// orders: its cancel, then once the server shows it cancelled, the replacement.
void BexReplace(program::CProgram& program, const SInput&) {
    ASSERT_TRUE(program_test::ChooseMarket(program, "BEX"));
    // Offline the list of orders is not offered: its menu item is greyed.
    if (!program.GetBinding(0)->GetController().IsLoggedIn()) {
        const std::vector<std::string> path =
            program_test::MenuPathOf(program.GetFrame()->GetWorkingMenu(), 32958);
        ASSERT_FALSE(path.empty());
        std::string why;
        EXPECT_FALSE(
            program_test::ChooseFromMenuBar(program, path.front(), {path.begin() + 1, path.end()}, &why));
        EXPECT_EQ(why, "greyed: " + path.back());
        return;
    }
    CTableView* orders = program_test::ChooseOnOrdersList(program, "BEX", "ORDERS_BEX", 901);
    ASSERT_NE(orders, nullptr);
    CTabEdit_OrderBEX* editor = nullptr;
    program.PumpUntil(
        [&] { return (editor = dynamic_cast<CTabEdit_OrderBEX*>(program.GetController()->GetOpenEditor())); },
        5s);
    ASSERT_NE(editor, nullptr);
    // "Отправить" cancels the order; its replacement goes once the server shows it cancelled, and the
    // editor closes then.
    if (program.PumpUntil([&] { return editor->GetReplaceGate().CanSend(); }, 10s)) {
        program_test::ClickButton(editor->GetEditorWindow(), IDOK);
        program.PumpUntil([&] { return program.GetController()->GetOpenEditor() == nullptr; }, 10s);
    }
    Close(program);
    // The list is closed again (a click into it and Ctrl+F4): the roads after this one start from the
    // share board.
    ui_input::Click(orders->GetList(), program_test::ListCellPoint(orders->GetList(), 0, 0));
    ui_input::Key(Qt::Key_F4, Qt::ControlModifier);
    EXPECT_TRUE(program.PumpUntil(
        [&] { return program_test::FindTableView(*program.GetFrame(), "ORDERS_BEX") == nullptr; }, 5s));
}

int Client(program::CProgram& program) { return program.GetBinding(0)->GetCurrentClient().id; }

// The input's number, read as the gate reads it, whatever the locale.
double Number(const char* text) { return QvOrder::ReadTypedNumber(text).value_or(0); }

// A stop-loss below the price and an alert above it, from the levels a book shows.
void StopAndAlert(program::CProgram& program, const SInput& in) {
    const double level = Number(in.price);
    const bool big = level > 1e5;
    orderbook::PlaceStopLoss(Client(program), "TQBR", in.code, big ? level : level * 0.5, "%.2lf", 2, false,
                             "", 0, false, 0, 0);
    orderbook::PlaceAlert(Client(program), "TQBR", in.code, big ? level : level * 2, "%.2lf", 0);
}

// A pack of one order as the file holds it, "Отправить все".
void PackOrder(program::CProgram& program, const SInput& in) {
    auto& frame = dynamic_cast<program::CProgramFrame&>(*program.GetController()->GetMainFrame());
    COrderPacksModel& packs = frame.GetPacks().GetModel();
    SOrderFormState order;
    order.transactionName = "ORDER";
    order.fields = {{"I_SECCODE", CVarType(in.code)},  {"I_QUANTITY", CVarType(in.quantity)},
                    {"I_PRICE", CVarType(in.price)},   {"I_BUYSELL", CVarType("S")},
                    {"I_MKTLIMIT", CVarType("L")},     {"I_ACCOUNT", CVarType("L01-00000F00")},
                    {"I_SECBOARD", CVarType("TQBR")},  {"I_BROKERREF", CVarType("TR01")},
                    {"I_USE_MARGIN", CVarType("119")}, {"I_SYSTEM", CVarType("24")}};
    // What the file's attributes say is what its fields send.
    order.ShowFields();
    SOrderPack pack;
    pack.name = "Утро";
    pack.AddOrder(order);
    packs.AddPack(pack);
    packs.SendPack(packs.GetPackCount() - 1);
}

// The ticket with connectors on: the own-server connector's router sends what the question showed,
// and its order does not stay among the live orders.
void ConnectorOrder(program::CProgram& program, const SInput& in) {
    const std::size_t live = GetLiveOrderCount();
    ConnectorsSettings::ConnectorsEnabled() = true;
    TicketOrder(program, in);
    ConnectorsSettings::ConnectorsEnabled() = false;
    EXPECT_EQ(GetLiveOrderCount(), live);
}

// The order the extended book's buy button places.
void BookOrder(program::CProgram& program, const SInput& in) {
    orderbook::PlaceOrder(Client(program), "TQBR", in.code, true, Number(in.price), "%.2lf",
                          std::atoi(in.quantity), false, "", -1, 0, false, nullptr);
}

struct SRoad {
    const char* name;
    void (*act)(program::CProgram&, const SInput&);
    int questions;  // asked with every switch on
    // What reaches the server of the input {KPPM, 55.50, 3}, without the time and date fields.
    std::vector<std::string> sent;
};

const SRoad kRoads[] = {
    {"ticket",
     TicketOrder,
     1,
     {"2 ORDER - 1=KPPM 2=3 3=55.50 4=B 5=B 6=L 7=L01-00000F00 8=TQBR 9=TR01 10=119 11=24 13=2"}},
    {"market-maker pair",
     MarketMakerPair,
     1,
     {"2 ORDER - 1=KPPM 2=3 3=55.49 4=B 5=B 7=L01-00000F00 8=TQBR 9=TR01 10=118",
      "2 ORDER - 1=KPPM 2=3 3=55.51 4=B 5=S 7=L01-00000F00 8=TQBR 9=TR01 10=118"}},
    // The REPO board reads the side from the other party's view: the buy goes as "S".
    {"REPO ticket",
     RepoOrder,
     1,
     {"2 EQRP_ORDER - 1=L01-00000F00 2=S 3=EQRP 4=МануВол РЕПО 5=TR01R 6=119 7=24 8=L 9=S 10=  11=12.5 12=3 "
      "13=1000.00"}},
    {"BEX order",
     BexOrder,
     1,
     {"2 ORDER_BEX - 1=2 2=BEX-00000F00 3=TR01X 4=B 5=A 6=BEX 7=BVLGY0A1 8=100.05 9=3 10=7.25 11=119 "
      "12=MC0001 "
      "13=MC0002 14= 15= 16=119"}},
    // The replacement goes for the 4 lots that remained, not the 10 the order was placed with.
    {"BEX replace of a partly filled order",
     BexReplace,
     2,
     {"2 CANCEL_ORDER_BEX - 1=901 2=BEX-00000F00 3=BEX 4=16",
      "2 ORDER_BEX - 1=2 2=BEX-00000F00 3=TR01X 4=B 5=A 6=BEX 7=B207Y0A1 8=98.50 9=4 10=7.50 11=119 "
      "12=MC0001 "
      "13=MC0002 14= 15= 16=119"}},
    // Below the last price a sell, above it an alert of a rise; the levels on the step.
    {"stop-loss and alert",
     StopAndAlert,
     2,
     {"2 STOPLOSS_TQ - 2=TQBR 4=27.75 8=2 9=1 10=KPPM 11=4 12=L01-00000F00 13=TR01 14=48 15=119 16=135 "
      "17=138 "
      "19=KPPM 21=TQBR 22=33",
      "2 STOPLOSS_TQ - 2=TQBR 5=111.00 9=2 10=KPPM 11=3 12=L01-00000F00 13=TR01 14=48 22=33"}},
    {"pack",
     PackOrder,
     1,
     {"2 ORDER - 1=KPPM 2=3 3=55.50 5=S 6=L 7=L01-00000F00 8=TQBR 9=TR01 10=119 11=24"}},
    {"connector road",
     ConnectorOrder,
     1,
     {"2 ORDER - 1=KPPM 2=3 3=55.50 4=B 5=B 6=L 7=L01-00000F00 8=TQBR 9=TR01 10=119 11=24 12= 13=2"}},
    {"book button",
     BookOrder,
     1,
     {"2 ORDER - 1=KPPM 2=3 3=55.50 4=B 5=B 6=L 7=L01-00000F00 8=TQBR 9=TR01 10=119 11=24 12= 13=2"}},
};

// ---- the conditions ----

struct SCondition {
    const char* name;
    std::vector<std::string> simulator;
    bool warnings;  // the "order", "del_order", "stoploss" switches
    int answer;
    bool down;  // the connection is lost before the roads go
    bool sends;
    const char* refusal;  // told for each road that sends nothing; null: none
};

class OrderGateRun : public ::testing::TestWithParam<SCondition> {};

// Sends what the road was given and looks at what reached the simulator and what was asked.
TEST_P(OrderGateRun, EveryRoadSendsWhatItShowedOnceOrNothingWithTheReasonShown) {
    const SCondition& c = GetParam();
    CGateRun gate(c.simulator);
    gate.answer = c.answer;
    gate.Run().Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CSettings& settings = *program.GetController()->GetSettings();
        for (const char* name : {"order", "del_order", "stoploss", "takeprofit", "group_warning"})
            settings.SetWarning(name, c.warnings);
        program_test::WaitForLastPrice(program, "TQBR", "KPPM");
        gate.AnswerConfirmations(program);
        if (c.down) {
            program.GetBinding(0)->Disconnect(false, true, true);
            ASSERT_TRUE(
                program.PumpUntil([&] { return !program.GetBinding(0)->GetController().IsLoggedIn(); }, 10s));
        }
        const bool sends = c.sends;
        for (const SRoad& road : kRoads) {
            SCOPED_TRACE(road.name);
            const size_t before = gate.Requests().size();
            const size_t asked = gate.questions.size(), told = gate.shown.size();
            const size_t events = program_test::Events(program).size();
            road.act(program, SInput());
            if (sends) {
                EXPECT_TRUE(program.PumpUntil(
                    [&] { return gate.Requests().size() >= before + road.sent.size(); }, 20s));
            } else {
                program_test::PumpToShowNothingComes(program);
            }
            const std::vector<std::string> all = gate.Requests();
            const std::vector<std::string> sent(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
            EXPECT_EQ(Joined(sent), sends ? Joined(road.sent) : std::string())
                << Joined(gate.shown) << Joined(program_test::Events(program));
            const size_t questions = gate.questions.size() - asked;
            // A refusal comes before the question; a "Нет" to the cancel asks nothing more.
            size_t expected = static_cast<size_t>(road.questions);
            if (!c.warnings || (!sends && c.answer == IDOK))
                expected = 0;
            else if (c.answer == IDCANCEL && road.act == BexReplace)
                expected = 1;
            EXPECT_EQ(questions, expected) << Joined(gate.questions);
            // Offline the market-maker editor and the list of orders are not offered at all.
            if (c.refusal && !(c.down && (road.act == MarketMakerPair || road.act == BexReplace))) {
                const std::vector<std::string> log = program_test::Events(program);
                bool said = false;
                for (size_t i = events; i < log.size(); ++i)
                    said = said || log[i].find(c.refusal) != std::string::npos;
                EXPECT_TRUE(said) << c.refusal << " in " << Joined(log);
            }
            // A pack's question names each of its orders by what it sends.
            if (road.act == PackOrder && questions > 0) {
                EXPECT_EQ(gate.questions.back(),
                          "Отправить заявки пакета \"Утро\"?\nKPPM Продажа 3 @ 55.50, счет L01-00000F00");
            }
            if (c.answer == IDOK && c.warnings && sends) {
                EXPECT_EQ(gate.shown.size(), told) << Joined(gate.shown);
            }
        }
        if (c.down) {
            // Nothing waited for the connection to come back.
            program.GetBinding(0)->Connect();
            ASSERT_TRUE(
                program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
            program_test::PumpToShowNothingComes(program);
            EXPECT_EQ(Joined(gate.Requests()), "");
        }
    });
}

// The connector road sends what its question showed: an order to the trader goes to the trader, not
// to the trading system.
TEST(OrderGateRun, TheConnectorRoadSendsTheDestinationItsQuestionShowed) {
    CGateRun gate;
    gate.Run().Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        program.GetController()->GetSettings()->SetWarning("order", true);
        program_test::WaitForLastPrice(program, "TQBR", "KPPM");
        gate.AnswerConfirmations(program);
        ConnectorsSettings::ConnectorsEnabled() = true;
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        const HWND dialog = ticket_test::FillTicket(program, "KPPM", "55.50", "3");
        ASSERT_NE(dialog, nullptr);
        program_test::ClickButton(dialog, IDC_TICKET_MORE);
        program_test::CheckMark(dialog, IDC_TICKET_TO_TRADER);
        EXPECT_FALSE(::IsDlgButtonChecked(dialog, IDC_TICKET_IN_SYSTEM)) << "one destination";
        program_test::ClickButton(dialog, IDOK);
        Close(program);
        ConnectorsSettings::ConnectorsEnabled() = false;
        ASSERT_TRUE(program.PumpUntil([&] { return gate.Requests().size() == 1; }, 20s))
            << Joined(gate.shown);
        ASSERT_EQ(gate.questions.size(), 1u);
        EXPECT_NE(gate.questions[0].find("Назначение: Трейдеру"), std::string::npos) << gate.questions[0];
        EXPECT_TRUE(program_test::Holds(gate.Requests()[0], "11=25")) << gate.Requests()[0];
    });
}

// ---- the numbers ----

// A price of seven significant digits goes as it was typed or shown, never cut to six or written
// with an exponent: AAAT trades on whole roubles.
TEST(OrderGateRun, APriceOfSevenSignificantDigitsGoesWhole) {
    CGateRun gate;
    gate.Run().Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        for (const char* name : {"order", "stoploss"})
            program.GetController()->GetSettings()->SetWarning(name, false);
        program_test::WaitForLastPrice(program, "TQBR", "AAAT");
        const SInput in{"AAAT", "1234567", "1"};
        struct SCase {
            void (*act)(program::CProgram&, const SInput&);
            std::vector<std::string> prices;  // the price fields of what went, in order
        } cases[] = {
            {TicketOrder, {"3=1234567"}},
            {MarketMakerPair, {"3=1234566", "3=1234568"}},
            {StopAndAlert, {"4=1234567", "5=1234567"}},
            {PackOrder, {"3=1234567"}},
            {ConnectorOrder, {"3=1234567"}},
            {BookOrder, {"3=1234567"}},
        };
        for (const SCase& c : cases) {
            const size_t before = gate.Requests().size();
            c.act(program, in);
            ASSERT_TRUE(
                program.PumpUntil([&] { return gate.Requests().size() >= before + c.prices.size(); }, 20s))
                << Joined(gate.shown);
            const std::vector<std::string> all = gate.Requests();
            for (size_t i = 0; i < c.prices.size(); ++i)
                EXPECT_TRUE(program_test::Holds(all[before + i], c.prices[i]))
                    << c.prices[i] << " in " << all[before + i];
        }
    });
}

// Numbers that are no order are refused with the reason before anything is asked, and nothing goes:
// the new user's -51,208 and 0, a part of a lot, more lots than any order, levels of 0 and below.
TEST(OrderGateRun, NumbersThatAreNoOrderAreRefusedWithTheReasonAndNothingGoes) {
    CGateRun gate;
    gate.Run().Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CSettings& settings = *program.GetController()->GetSettings();
        for (const char* name : {"order", "stoploss"}) settings.SetWarning(name, true);
        program_test::WaitForLastPrice(program, "TQBR", "KPPM");
        gate.AnswerConfirmations(program);
        const auto stop = [](double level, int lots) {
            return [level, lots](program::CProgram& program, const SInput&) {
                orderbook::PlaceStopLoss(Client(program), "TQBR", "KPPM", level, "%.2lf", lots, false, "", 0,
                                         false, 0, 0);
            };
        };
        const auto alert = [](double level) {
            return [level](program::CProgram& program, const SInput&) {
                orderbook::PlaceAlert(Client(program), "TQBR", "KPPM", level, "%.2lf", 0);
            };
        };
        struct SCase {
            const char* what;
            std::function<void(program::CProgram&, const SInput&)> act;
            SInput in;
            const char* told;
        } cases[] = {
            {"the ticket's negative price", TicketOrder, {"KPPM", "-51,208", "3"}, "должно быть больше нуля"},
            {"the ticket's zero lots",
             TicketOrder,
             {"KPPM", "55.50", "0"},
             "«Количество» должно быть больше нуля"},
            {"the pair's zero lots", MarketMakerPair, {"KPPM", "55.50", "0"}, "должно быть больше нуля"},
            {"the pair's base price off the step",
             MarketMakerPair,
             {"KPPM", "55.555", "3"},
             "не кратно шагу"},
            {"a pack's negative lots", PackOrder, {"KPPM", "55.50", "-2"}, "должно быть больше нуля"},
            {"a pack's part of a lot", PackOrder, {"KPPM", "55.50", "2.5"}, "не является целым числом"},
            {"a pack's price of letters", PackOrder, {"KPPM", "55,5О", "1"}, "не является числом"},
            {"the connector road's zero lots",
             ConnectorOrder,
             {"KPPM", "55.50", "0"},
             "должно быть больше нуля"},
            {"the book's price below zero", BookOrder, {"KPPM", "-1", "3"}, "должно быть больше нуля"},
            {"the book's zero lots", BookOrder, {"KPPM", "55.50", "0"}, "должно быть больше нуля"},
            {"a stop-loss at zero", stop(0, 2), {}, "«Уровень» должно быть больше нуля"},
            {"a stop-loss below zero", stop(-5, 2), {}, "«Уровень» должно быть больше нуля"},
            {"a stop-loss at no number", stop(std::nan(""), 2), {}, "не является числом"},
            {"a stop-loss of no lots", stop(27.5, 0), {}, "«Количество» должно быть больше нуля"},
            {"an alert at zero", alert(0), {}, "«Уровень» должно быть больше нуля"},
            {"an alert at no number", alert(std::nan("")), {}, "не является числом"},
        };
        for (const SCase& c : cases) {
            const size_t before = gate.Requests().size(), asked = gate.questions.size();
            const size_t events = program_test::Events(program).size();
            c.act(program, c.in);
            program_test::PumpToShowNothingComes(program);
            EXPECT_EQ(gate.Requests().size(), before) << c.what;
            EXPECT_EQ(gate.questions.size(), asked) << c.what << ": refused before the question";
            const std::vector<std::string> log = program_test::Events(program);
            bool told = false;
            for (size_t i = events; i < log.size(); ++i)
                told = told || log[i].find(c.told) != std::string::npos;
            EXPECT_TRUE(told) << c.what << ": " << c.told << " in " << Joined(log);
        }
    });
}

// The new user's 99,999,999 lots: more than the ticket's own maximum asks once more, and "Нет" sends
// nothing; more than any order is refused outright.
TEST(OrderGateRun, MoreThanTheTicketsMaximumAsksOnceMore) {
    CGateRun gate;
    gate.answer = IDCANCEL;
    gate.Run().Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        program.GetController()->GetSettings()->SetWarning("order", false);
        program_test::WaitForLastPrice(program, "TQBR", "KPPM");
        TicketOrder(program, {"KPPM", "55.50", "99999999"});
        program.PumpUntil([&] { return !gate.questions.empty(); }, 10s);
        ASSERT_EQ(gate.questions.size(), 1u) << "the order's own question is off";
        EXPECT_NE(gate.questions[0].find("Количество 99999999 больше максимального для заявки"),
                  std::string::npos)
            << gate.questions[0];
        program_test::PumpToShowNothingComes(program);
        EXPECT_EQ(Joined(gate.Requests()), "");
    });
}

// The server's echo of a moved order's cancel says more was left than the book showed: the
// replacement goes for what the book showed, never more.
TEST(OrderGateRun, ABookMovesReplacementTakesNoMoreThanTheRemainderTheBookShowed) {
    CGateRun gate({"--book-depth", "5", "--answer-delay", "1500"});
    gate.Run().Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        for (const char* name : {"order", "del_order"})
            program.GetController()->GetSettings()->SetWarning(name, false);
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(frame.OpenOrderBookEx(0, "TQBR", "WRYI"));
        COrderBookViewEx* book = book_test::FindBook(frame, "WRYI");
        ASSERT_NE(book, nullptr);
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                book_test::Paint(book->m_hWnd);
                return book->GetRows().size() == 10u;
            },
            30s));
        const double low = std::floor(book->GetRows()[4].price) - 200;
        ASSERT_TRUE(orderbook::PlaceOrder(Client(program), "TQBR", "WRYI", true, low, "%.2lf", 2, false, "",
                                          -1, 0, true, nullptr));
        QvDb2::CTable& orders =
            *program.GetBinding(0)->GetController().GetServerDataSource()->FindTable("ORDERS_TQ");
        std::int64_t key = -1;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                std::vector<QvDb2::CRow> rows;
                orders.GetAllRows(rows);
                for (const QvDb2::CRow& row : rows)
                    if (row.GetField(orders, "I_PRICE").GetDouble() == low &&
                        row.GetField(orders, "I_ORDER_CONDITION").GetInt64() == 13)
                        key = row.GetField(0).GetInt64();
                return key >= 0;
            },
            20s));
        book->OnMoveBuy(false, 3.0);
        ASSERT_TRUE(book->IsMoveRunning(true));
        // A hostile echo ahead of the server's own: cancelled with 50 lots left of the 2.
        QvDb2::CRow echo = orders.GetRow(CVarType(static_cast<long long>(key)));
        echo.TrySetField(orders, "I_ORDER_CONDITION", CVarType(16));
        echo.TrySetField(orders, "I_REMAINDER_SIZE", CVarType(50));
        program.GetBinding(0)->GetController().GetDataSource()->StoreUpdate(orders, echo);
        ASSERT_TRUE(program.PumpUntil([&] { return gate.Requests().size() >= 3; }, 20s))
            << Joined(gate.Requests());
        const std::string replacement = gate.Requests().back();
        EXPECT_EQ(replacement.rfind("2 ORDER ", 0), 0u) << replacement;
        EXPECT_TRUE(program_test::Holds(replacement, "2=2")) << replacement;
    });
}

// The current client changes while the book is open: its position panel shows and closes the new
// client's position, on that client's account, not the one the book opened with.
TEST(OrderGateRun, TheBooksPositionPanelTradesForTheClientChosenSinceTheBookOpened) {
    testing_support::TempDir folder;
    const std::string position = folder.file("position.txt");
    // Client 3 holds 2 lots of VWHY beside the trader's 3.
    testing_support::WriteAll(position,
                              "data PORTFOLIO_TQ 307 1=3 2=VWHY 3=20 4=TQBR 5=VWHY 6=2 7=VWHY 8=20 14=2 "
                              "19=65180 20=65180 21=0 23=20 24=20 25=0\n");
    CGateRun gate({"--book-depth", "5", "--data", position});
    gate.Run().Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        program.GetController()->GetSettings()->SetWarning("order", false);
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(frame.OpenOrderBookEx(0, "TQBR", "VWHY"));
        COrderBookViewEx* book = book_test::FindBook(frame, "VWHY");
        ASSERT_NE(book, nullptr);
        COrderBookPanels::Flag(book->GetTemplate().GetPanels(), kPanelPosition) = true;
        book->ApplySettings();
        CPanelPosition& panel = book->GetPanels().Position();
        ASSERT_TRUE(program.PumpUntil([&] { return panel.GetPosition() == 30; }, 20s));

        ASSERT_TRUE(program.GetController()->SetCurrentClient(3));
        ASSERT_TRUE(program.PumpUntil([&] { return panel.GetPosition() == 20; }, 10s))
            << "the book keeps the old client's position: " << panel.GetPosition();
        ASSERT_TRUE(program.PumpUntil(
            [&] { return ::IsWindowEnabled(::GetDlgItem(panel.GetHwnd(), IDC_PANEL_CLOSE)); }, 10s));
        program_test::ClickButton(panel.GetHwnd(), IDC_PANEL_CLOSE);
        ASSERT_TRUE(program.PumpUntil([&] { return gate.Requests().size() == 1; }, 20s))
            << Joined(gate.shown) << Joined(program_test::Events(program));
        const std::string sent = gate.Requests()[0];
        for (const char* field : {"1=VWHY", "2=2", "5=S", "7=L01-00000F01", "9=AN02"})
            EXPECT_TRUE(program_test::Holds(sent, field)) << field << " in " << sent;
    });
}

std::string ConditionName(const ::testing::TestParamInfo<SCondition>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Conditions, OrderGateRun,
    ::testing::Values(SCondition{"AskedAndAnsweredYes", {}, true, IDOK, false, true, nullptr},
                      SCondition{"NotAsked", {}, false, IDOK, false, true, nullptr},
                      SCondition{"AskedAndAnsweredNo", {}, true, IDCANCEL, false, false, nullptr},
                      SCondition{
                          "TheServerWantsThemSigned",
                          {"--signed-orders", "ORDER,EQRP_ORDER,ORDER_BEX,CANCEL_ORDER_BEX,STOPLOSS_TQ"},
                          true,
                          IDOK,
                          false,
                          false,
                          "поручение не подписано"},
                      SCondition{"TheConnectionIsDown", {}, true, IDOK, true, false, "нет связи с сервером"}),
    ConditionName);

}  // namespace
}  // namespace order_gate_run
