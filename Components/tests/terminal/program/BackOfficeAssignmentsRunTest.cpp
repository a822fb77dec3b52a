// The back office's editors that assign, in the running program against the demo market with its
// back-office tables: a reject list's instruments on a board, traders and trusted persons, tariff
// bands and the exchange's commissions, markets and accounts of clients, table access. Every row
// they send waits for the server's answer to the one before.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/program/BackOfficeTestSupport.h"
#include "terminal/res/backoffice/ReferenceResource.h"
#include "terminal/res/backoffice/Resource.h"
#include "terminal/tableview/ui/TableView.h"

namespace {

using namespace std::chrono_literals;
using namespace backoffice_test;

std::string ChosenBoard(program::CProgram& program) {
    auto* editor = dynamic_cast<CQvDlgBase*>(program.GetController()->GetOpenEditor());
    return editor ? editor->GetMarketSelector().GetSelectedText() : "";
}

// The view a command opens, in front.
HWND OpenView(program::CProgram& program, UINT command) {
    mainframe::CMainFrame& frame = *program.GetFrame();
    const HWND before = frame.GetActiveChild();
    program_test::ChooseCommandLater(program, command);
    if (!program.PumpUntil([&] { return frame.GetActiveChild() != before; }, 10s)) return nullptr;
    return ::GetWindow(frame.GetActiveChild(), GW_CHILD);
}

// The editor closed by the server's answers; else what its answer line says.
testing::AssertionResult Closed(program::CProgram& program) {
    const HWND dialog = CBackOfficeRun::Editor(program);
    if (program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "still open: " << CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER);
}

// ---- a reject list's instruments ----

// A shown row's list and board: the board becomes current and the right list holds the list's
// instruments there, the one the demo does not list among them; the moves are sent as the difference,
// and the rows of an instrument the model does not know stay.
TEST(BackOfficeAssignmentsRun, AShownRejectListSendsTheDifferenceOfItsMovesAndKeepsUnknownInstruments) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        // Another board than the row's.
        ASSERT_TRUE(program_test::ChooseMarket(program, "PSFU"));
        HWND dialog = CBackOfficeRun::Open(program, 1, SEditRowRequest::kEdit, "REJECT_LIST_CONTENT");
        ASSERT_NE(dialog, nullptr);
        program.Pump(200ms);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Инструменты в запрещенных списках");
        EXPECT_EQ(program.GetModel(0)->GetCurrentMarketCode(), "TQBR");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_REJECT_LIST), "Запрет Т+");
        EXPECT_EQ(ListItems(dialog, IDC_REJECT_LIST_INSTRUMENTS),
                  (std::vector<std::string>{"CCIT", "WRYI", "ZZZZ"}));
        const std::vector<std::string> board = ListItems(dialog, IDC_REJECT_MARKET_INSTRUMENTS);
        EXPECT_NE(std::find(board.begin(), board.end(), "NFHH"), board.end());

        // Another list shows its own content, throwing the moves away; back again.
        Choose(dialog, IDC_REJECT_LIST, "Запрет фьючерсов");
        EXPECT_EQ(ListItems(dialog, IDC_REJECT_LIST_INSTRUMENTS), (std::vector<std::string>{"NFHH"}));
        Choose(dialog, IDC_REJECT_LIST, "Запрет Т+");

        // NFHH added twice goes once; CCIT removed.
        SelectItems(dialog, IDC_REJECT_MARKET_INSTRUMENTS, {"NFHH"});
        CBackOfficeRun::Click(dialog, IDC_REJECT_ADD);
        CBackOfficeRun::Click(dialog, IDC_REJECT_ADD);
        SelectItems(dialog, IDC_REJECT_LIST_INSTRUMENTS, {"CCIT"});
        CBackOfficeRun::Click(dialog, IDC_REJECT_REMOVE);
        EXPECT_EQ(ListItems(dialog, IDC_REJECT_LIST_INSTRUMENTS),
                  (std::vector<std::string>{"NFHH", "WRYI", "ZZZZ"}));
        program_test::Grab(platform::ui::WidgetOf(dialog), "reject-list-content");
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(Closed(program));

        // Unmoved, nothing goes; all removed, the known ones go and the unknown one stays.
        dialog = CBackOfficeRun::Open(program, 1, SEditRowRequest::kEdit, "REJECT_LIST_CONTENT");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(ListItems(dialog, IDC_REJECT_LIST_INSTRUMENTS),
                  (std::vector<std::string>{"NFHH", "WRYI", "ZZZZ"}));
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(Closed(program));
        dialog = CBackOfficeRun::Open(program, 1, SEditRowRequest::kEdit, "REJECT_LIST_CONTENT");
        ASSERT_NE(dialog, nullptr);
        CBackOfficeRun::Click(dialog, IDC_REJECT_REMOVE_ALL);
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(Closed(program));
        dialog = CBackOfficeRun::Open(program, 3, SEditRowRequest::kEdit, "REJECT_LIST_CONTENT");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(ListItems(dialog, IDC_REJECT_LIST_INSTRUMENTS), (std::vector<std::string>{"ZZZZ"}));

        // Another board in the tree: its instruments and the list's there.
        ChooseBoard(program, dialog, "Фьючерсы");
        program.Pump(200ms);
        EXPECT_EQ(program.GetModel(0)->GetCurrentMarketCode(), "PSFU");
        EXPECT_EQ(ListItems(dialog, IDC_REJECT_LIST_INSTRUMENTS), (std::vector<std::string>{"WRIPH7"}));
        const std::vector<std::string> futures = ListItems(dialog, IDC_REJECT_MARKET_INSTRUMENTS);
        EXPECT_NE(std::find(futures.begin(), futures.end(), "ZWREM7"), futures.end());
        CBackOfficeRun::Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{"1 REJECT_LIST_CONTENT 2",
                                        "2 REJECT_LIST_CONTENT - 1=1 2=TQBR 3=NFHH 4=АртеВол",
                                        "1 REJECT_LIST_CONTENT 1", "1 REJECT_LIST_CONTENT 6"}));
}

// ---- traders and trusted persons ----

// A new assignment from the frame's command: the demo trader's own trader and trusted person are
// offered, the trader first; each market chosen is a row of its own, all of one person and flag.
TEST(BackOfficeAssignmentsRun, ATraderAssignedFromTheMenuGoesToEachMarketChosen) {
    constexpr UINT kAssignTrader = 32793;
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        if (program.GetModel(0)->GetCurrentClientId() != 2) {
            ASSERT_TRUE(program_test::ClickClient(program, 2));
        }
        program_test::ChooseCommandLater(program, kAssignTrader);
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) != nullptr; }, 10s));
        const HWND dialog = CBackOfficeRun::Editor(program);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Закрепить трейдера/дов.лицо");
        EXPECT_EQ(ListItems(dialog, IDC_TRADERS_CHOSEN), (std::vector<std::string>{"Акции Т+"}));
        EXPECT_TRUE(Checked(dialog, IDC_TRADERS_IS_TRADER));
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_TRADERS_TRADER), "orlov");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_TRADERS_TRUSTED), "belova");
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDC_TRADERS_TRUSTED));
        EXPECT_FALSE(Visible(dialog, IDC_TRADERS_HIDDEN));
        SelectItems(dialog, IDC_TRADERS_OFFERED, {"Фьючерсы", "Облигации Т+"});
        CBackOfficeRun::Click(dialog, IDC_TRADERS_ADD);
        EXPECT_EQ(ListItems(dialog, IDC_TRADERS_CHOSEN),
                  (std::vector<std::string>{"Акции Т+", "Облигации Т+", "Фьючерсы"}));
        // One back: only the selected one moves.
        SelectItems(dialog, IDC_TRADERS_CHOSEN, {"Облигации Т+"});
        CBackOfficeRun::Click(dialog, IDC_TRADERS_REMOVE);
        SelectItems(dialog, IDC_TRADERS_OFFERED, {"Облигации Т+"});
        CBackOfficeRun::Click(dialog, IDC_TRADERS_ADD);
        program_test::Grab(platform::ui::WidgetOf(dialog), "traders-new");
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(Closed(program));
    });
    EXPECT_EQ(office.Requests(), (std::vector<std::string>{"2 TRADERS - 1=11 2=2 4=TQBR 5=33",
                                                           "2 TRADERS - 1=11 2=2 4=TQOB 5=33",
                                                           "2 TRADERS - 1=11 2=2 4=PSFU 5=33"}));
}

// An edited assignment changes its flag alone; one of a person that is not the user's own does not
// open.
TEST(BackOfficeAssignmentsRun, AnEditedAssignmentChangesItsFlagAloneAndAnotherUsersDoesNotOpen) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        const std::string market = program.GetModel(0)->GetCurrentMarketCode();
        HWND dialog = CBackOfficeRun::Open(program, 1, SEditRowRequest::kEdit, "TRADERS");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_ROW_MARKET), "Рынок: TQBR");
        EXPECT_TRUE(Checked(dialog, IDC_TRADERS_IS_TRUSTED));
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_TRADERS_TRUSTED), "belova");
        for (int id :
             {IDC_TRADERS_TRADER, IDC_TRADERS_TRUSTED, IDC_TRADERS_IS_TRADER, IDC_TRADERS_IS_TRUSTED})
            EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, id)) << id;
        EXPECT_FALSE(Visible(dialog, IDC_TRADERS_OFFERED));
        EXPECT_TRUE(Checked(dialog, IDC_TRADERS_LOCKED));
        EXPECT_EQ(program.GetModel(0)->GetCurrentMarketCode(), market);
        program_test::Grab(platform::ui::WidgetOf(dialog), "traders-edit");
        program_test::CheckMark(dialog, IDC_TRADERS_LOCKED, false);
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(Closed(program));

        const size_t boxes = office.run.boxes.size();
        // No view of this user lists another person's assignment; the editor refuses it all the same.
        EXPECT_EQ(CBackOfficeRun::Show(program, 2, SEditRowRequest::kEdit, "TRADERS"), nullptr);
        ASSERT_EQ(office.run.boxes.size(), boxes + 1);
        EXPECT_EQ(office.run.boxes.back(), "ошибка: У Вас нет прав для проведения данной операции");
    });
    EXPECT_EQ(office.Requests(), (std::vector<std::string>{"3 TRADERS 1 0=1 1=12 2=2 4=TQBR 5=33"}));
}

// ---- tariffs and the exchange's commissions ----

// The text Python's repr gives the number stored as `text`, without the ".0" of a whole number.
std::string PythonRepr(const std::string& text) {
    const auto result = testing_support::Shell(
        "/usr/bin/python3 -c \"import sys; r = repr(float(sys.argv[1])); "
        "print(r[:-2] if r.endswith('.0') else r)\" '" +
        text + "'");
    std::string shown = result.output;
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
    return shown;
}

// A band shows its stored numbers in full and offers its board's types; a type without a least
// commission clears it and leaves it out; a new band follows the current board's types, keeping the
// one chosen.
TEST(BackOfficeAssignmentsRun, TariffBandsShowTheirNumbersInFullAndTheTypesOfTheirBoard) {
    const std::vector<SMarketRowCase> cases = {
        {"a band of TQBR with a least commission, turned to a fixed one",
         "TARIFFS",
         1,
         {{IDC_ROW_MARKET, "Рынок: TQBR"},
          {IDC_TARIFF_PLAN, "Базовый"},
          {IDC_TARIFF_FROM, "0"},
          {IDC_TARIFF_TO, "1000000"},
          {IDC_TARIFF_TYPE, "Процент с минимумом"},
          {IDC_TARIFF_SIZE, "0.0125"},
          {IDC_TARIFF_MINIMUM, "10"}},
         {{IDC_TARIFF_MINIMUM, true}},
         {},
         {{IDC_TARIFF_TYPE, "Фиксированная за сделку"}},
         4,
         "3 TARIFFS 1 0=1 1=1 2=TQBR 3=0 4=1000000 5=18 6=0.0125"},
        {"a band of PSFU per contract, saved unchanged without its empty bounds",
         "TARIFFS",
         2,
         {{IDC_ROW_MARKET, "Рынок: PSFU"}, {IDC_TARIFF_TYPE, "За контракт"}, {IDC_TARIFF_SIZE, "1234567"}},
         {{IDC_TARIFF_MINIMUM, false}},
         {},
         {{IDC_TARIFF_TYPE, "За контракт"}},
         5,
         "3 TARIFFS 2 0=2 1=2 2=PSFU 5=182 6=1234567"},
        {"a new band of the current board with a least commission",
         "TARIFFS",
         -1,
         {{IDC_ROW_MARKET, "Рынок: TQBR"}},
         {},
         {{IDC_TARIFF_SIZE, "0.1"}, {IDC_TARIFF_MINIMUM, "5"}},
         {{IDC_TARIFF_TYPE, "Процент с минимумом"}, {IDC_TARIFF_PLAN, "Активный"}},
         4,
         "2 TARIFFS - 1=2 2=TQBR 5=120 6=0.1 7=5"},
    };
    EditEachOnTqbr(cases);
    // What the cases show is what Python's repr writes of the stored values.
    for (const auto& [stored, shown] : {std::pair{"0.0125", "0.0125"}, std::pair{"1234567", "1234567"}})
        EXPECT_EQ(PythonRepr(stored), shown);
}

TEST(BackOfficeAssignmentsRun, ANewBandsTypesFollowTheCurrentBoard) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        const HWND dialog = CBackOfficeRun::Open(program, -1, SEditRowRequest::kNew, "TARIFFS");
        ASSERT_NE(dialog, nullptr);
        const HWND types = ::GetDlgItem(dialog, IDC_TARIFF_TYPE);
        EXPECT_EQ(::SendMessage(types, CB_GETCOUNT, 0, 0), 4);
        Choose(dialog, IDC_TARIFF_TYPE, "За лот");
        ASSERT_TRUE(program_test::ChooseMarket(program, "PSFU"));
        program.Pump(200ms);
        EXPECT_EQ(::SendMessage(types, CB_GETCOUNT, 0, 0), 5);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_TARIFF_TYPE), "За лот");
        Choose(dialog, IDC_TARIFF_TYPE, "За контракт");
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        program.Pump(200ms);
        EXPECT_EQ(::SendMessage(types, CB_GETCOUNT, 0, 0), 4);
        // No longer offered: the first instead.
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_TARIFF_TYPE), "За лот");
        CBackOfficeRun::Click(dialog, IDCANCEL);
    });
    EXPECT_TRUE(office.Requests().empty());
}

// The exchange's commission of a market: a second one for a market is refused, an empty size too;
// the market chosen in the editor's tree changes no current market of the terminal.
TEST(BackOfficeAssignmentsRun, TheExchangesCommissionIsOneRowPerMarket) {
    // A server of the release whose view of the commissions offers their edits.
    SBackOfficeSetup setup;
    setup.extra = {"--server-param", "QV_VERSION=20120315"};
    CBackOfficeRun office(setup);
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        HWND dialog = CBackOfficeRun::Open(program, 1, SEditRowRequest::kEdit, "EXCHANGE_COMMISSIONS_EQ");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(ChosenBoard(program), "Акции Т+");
        // In full: the number as Python's repr writes the stored value.
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_XCOMMISSION_SIZE), PythonRepr("0.0001234567"));
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(Closed(program));

        dialog = CBackOfficeRun::Open(program, -1, SEditRowRequest::kNew, "EXCHANGE_COMMISSIONS_EQ");
        ASSERT_NE(dialog, nullptr);
        const size_t boxes = office.run.boxes.size();
        CBackOfficeRun::Click(dialog, IDOK);
        CBackOfficeRun::Type(dialog, IDC_XCOMMISSION_SIZE, "0.5");
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_EQ(office.run.boxes.size(), boxes + 2);
        EXPECT_EQ(office.run.boxes[boxes], "Внимание, пользователь!: Нужно ввести размер комиссии.");
        EXPECT_EQ(office.run.boxes[boxes + 1],
                  "Внимание, пользователь!: В таблице комиссий уже существует запись для данного рынка.");
        EXPECT_EQ(CBackOfficeRun::Editor(program), dialog);
        ChooseBoard(program, dialog, "Фьючерсы");
        program.Pump(200ms);
        EXPECT_EQ(program.GetModel(0)->GetCurrentMarketCode(), "TQBR");
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(Closed(program));
    });
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{"3 EXCHANGE_COMMISSIONS_EQ 1 0=1 1=TQBR 2=17 3=0.0001234567",
                                        "2 EXCHANGE_COMMISSIONS_EQ - 1=PSFU 2=17 3=0.5"}));
}

// ---- markets and accounts ----

// The boards of the assignments' tests and a server of the release that reads every right.
SBackOfficeSetup WithDerivativesBoard(bool newRelease) {
    SBackOfficeSetup setup;
    setup.markets = "TQBR,TQOB,PSFU,EQRP,PSRP,RPMX,FOB,ETFU";
    if (newRelease) setup.extra = {"--server-param", "QV_VERSION=20120315"};
    return setup;
}

// The broker's own user (status 4 of no broker), who gives accounts and rights.
SBackOfficeSetup AsTheBrokersUser(SBackOfficeSetup setup) {
    setup.login = "admin";
    return setup;
}

// As the broker's own user: the identifier in one or two parts by board, the rights by the server's
// release; a shown row keeps its board and client, the terminal's current ones stay.
TEST(BackOfficeAssignmentsRun, AnAccountIsAssignedInItsBoardsLayout) {
    const std::vector<SMarketRowCase> cases = {
        {"a two-part identifier of TQBR joined without its slash, every right read",
         "USERS",
         8,
         {{IDC_USERS_ACCOUNT, "L01-00000F01"},
          {IDC_USERS_REFERENCE_FIRST, "AN02"},
          {IDC_USERS_REFERENCE_SECOND, "7"},
          {IDC_USERS_SENDER, "S1"},
          {IDC_USERS_REJECT_LIST, "Запрет Т+"},
          {IDC_EDITOR_CLIENT, "petrova"}},
         {{IDC_USERS_REFERENCE_FIRST, true},
          {IDC_USERS_REFERENCE_SLASH, true},
          {IDC_USERS_RIGHT_TRANSFERS, true}},
         {},
         {},
         -1,
         "3 USERS 8 0=8 1=3 2=TQBR 3=L01-00000F01 4=AN027 5=S1 6=1 7=13",
         {{IDC_USERS_REFERENCE_SLASH, true},
          {IDC_USERS_HAS_REJECT_LIST, true},
          {IDC_USERS_RIGHT_SECURITIES, true},
          {IDC_USERS_RIGHT_MONEY, false},
          {IDC_USERS_RIGHT_ORDERS, true},
          {IDC_USERS_RIGHT_TRANSFERS, true},
          {IDC_USERS_RIGHT_REMITTANCE, false}},
         {{IDC_USERS_REFERENCE_SLASH, false}}},
        {"an identifier without a slash shown whole, emptied, every right off",
         "USERS",
         1,
         {{IDC_USERS_REFERENCE_FIRST, ""},
          {IDC_USERS_REFERENCE_SECOND, "TR01"},
          {IDC_EDITOR_CLIENT, "trader"}},
         {},
         {{IDC_USERS_REFERENCE_SECOND, ""}},
         {},
         -1,
         "3 USERS 1 0=1 1=2 2=TQBR 3=L01-00000F00 4= 5= 7=0"},
    };
    EditEachOnTqbr(cases, AsTheBrokersUser(WithDerivativesBoard(true)));
}

// A new account of a futures board, chosen in the tree while the terminal's market stays: the
// identifier in one part, on the exchange's board none, and that board's margin calls.
TEST(BackOfficeAssignmentsRun, ANewAccountOfAFuturesBoardTakesItsLayout) {
    constexpr UINT kAccountsView = 225;
    CBackOfficeRun office(AsTheBrokersUser(WithDerivativesBoard(true)));
    std::string client;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        client = std::to_string(static_cast<unsigned>(program.GetModel(0)->GetCurrentClientId()));
        for (const char* board : {"Фьючерсы", "Фьючерсы ЕТС"}) {
            SCOPED_TRACE(board);
            const HWND dialog = OpenFromView(program, kAccountsView, "USERS", -1, SEditRowRequest::kNew);
            ASSERT_NE(dialog, nullptr);
            ChooseBoard(program, dialog, board);
            const bool et = std::string(board) == "Фьючерсы ЕТС";
            EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDC_USERS_REFERENCE_FIRST));
            EXPECT_FALSE(Checked(dialog, IDC_USERS_REFERENCE_SLASH));
            EXPECT_EQ(CBackOfficeRun::Enabled(dialog, IDC_USERS_REFERENCE_SECOND), !et);
            EXPECT_EQ(Visible(dialog, IDC_USERS_MARGIN_CALL), et);
            EXPECT_EQ(program.GetModel(0)->GetCurrentMarketCode(), "TQBR");
            CBackOfficeRun::Type(dialog, IDC_USERS_ACCOUNT, "SPBFUT00B02");
            if (et) {
                program_test::CheckMark(dialog, IDC_USERS_AUTO_CLOSE, true);
                CBackOfficeRun::Type(dialog, IDC_USERS_MARGIN_CALL, "50");
                CBackOfficeRun::Type(dialog, IDC_USERS_MARGIN_CLOSE, "30");
                program_test::Grab(platform::ui::WidgetOf(dialog), "users-etfu");
            } else {
                CBackOfficeRun::Type(dialog, IDC_USERS_REFERENCE_SECOND, "7654");
            }
            program_test::CheckMark(dialog, IDC_USERS_RIGHT_ORDERS, true);
            CBackOfficeRun::Click(dialog, IDOK);
            ASSERT_TRUE(Closed(program));
        }
    });
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{
                  "2 USERS - 1=" + client + " 2=PSFU 3=SPBFUT00B02 4=7654 5= 7=4",
                  "2 USERS - 1=" + client + " 2=ETFU 3=SPBFUT00B02 4= 5= 7=4 10=118 11=119 12=50 13=30"}));
}

// On a server of an older release the transfer rights are read from no row and stay as they were.
TEST(BackOfficeAssignmentsRun, RightsAnOlderServerDoesNotReadGoBackAsTheyWere) {
    CBackOfficeRun office(AsTheBrokersUser(WithDerivativesBoard(false)));
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        // The view of accounts lists the current client's, and the broker's user cannot make this
        // account's client (of another broker) current: the editor is shown for the row.
        const HWND dialog = CBackOfficeRun::Show(program, 8, SEditRowRequest::kEdit, "USERS");
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(Checked(dialog, IDC_USERS_RIGHT_SECURITIES));
        EXPECT_TRUE(Checked(dialog, IDC_USERS_RIGHT_ORDERS));
        EXPECT_FALSE(Checked(dialog, IDC_USERS_RIGHT_TRANSFERS));
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDC_USERS_RIGHT_TRANSFERS));
        program_test::CheckMark(dialog, IDC_USERS_RIGHT_ORDERS, false);
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(Closed(program));
    });
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{"3 USERS 8 0=8 1=3 2=TQBR 3=L01-00000F01 4=AN02/7 5=S1 6=1 7=9"}));
}

// The frame's "Присвоить рынок/счет…" as the demo trader, a broker: the account and identifier come
// from its USERS_LIST rows of the board with their external reference, reject list and rights, none
// of which it edits; copied to two further markets the assignment goes three times, the market the
// server refuses named and the others standing.
TEST(BackOfficeAssignmentsRun, ABrokerAssignsItsAccountFromTheMenuAndCopiesItToMarkets) {
    constexpr UINT kAssignMarket = 32881;
    CBackOfficeRun office(WithDerivativesBoard(true));
    std::string client;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        ASSERT_TRUE(program.GetController()->SetCurrentClient(3));
        client = "3";
        program_test::ChooseCommandLater(program, kAssignMarket);
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) != nullptr; }, 10s));
        const HWND dialog = CBackOfficeRun::Editor(program);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Присвоение рынка/счета");
        EXPECT_EQ(ChosenBoard(program), "Акции Т+");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_EDITOR_CLIENT), "petrova");
        EXPECT_TRUE(Visible(dialog, IDC_USERS_ACCOUNT_LIST));
        EXPECT_FALSE(Visible(dialog, IDC_USERS_ACCOUNT));
        EXPECT_FALSE(Visible(dialog, IDC_USERS_REFERENCE_FIRST));
        const HWND accounts = ::GetDlgItem(dialog, IDC_USERS_ACCOUNT_LIST);
        EXPECT_EQ(::SendMessage(accounts, CB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_USERS_ACCOUNT_LIST), "L01-00000F00");
        const HWND references = ::GetDlgItem(dialog, IDC_USERS_REFERENCE_LIST);
        EXPECT_EQ(::SendMessage(references, CB_GETCOUNT, 0, 0), 2);
        Choose(dialog, IDC_USERS_REFERENCE_LIST, "TR01");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_USERS_SENDER), "EXT-01");
        EXPECT_TRUE(Checked(dialog, IDC_USERS_HAS_REJECT_LIST));
        EXPECT_TRUE(Checked(dialog, IDC_USERS_RIGHT_SECURITIES));
        EXPECT_FALSE(Checked(dialog, IDC_USERS_RIGHT_MONEY));
        EXPECT_TRUE(Checked(dialog, IDC_USERS_RIGHT_ORDERS));
        for (int id :
             {IDC_USERS_SENDER, IDC_USERS_REJECT_LIST, IDC_USERS_HAS_REJECT_LIST, IDC_USERS_RIGHT_SECURITIES})
            EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, id)) << id;
        // The editor's own market is no market to copy to.
        const std::vector<std::string> offered = ListItems(dialog, IDC_USERS_MARKETS);
        EXPECT_EQ(std::find(offered.begin(), offered.end(), "Акции Т+"), offered.end());
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDC_USERS_MARKETS));
        program_test::CheckMark(dialog, IDC_USERS_COPY);
        EXPECT_TRUE(CBackOfficeRun::Enabled(dialog, IDC_USERS_MARKETS));
        SelectItems(dialog, IDC_USERS_MARKETS, {"Облигации Т+", "Фьючерсы ЕТС"});
        CBackOfficeRun::Click(dialog, IDC_USERS_ADD);
        EXPECT_EQ(ListItems(dialog, IDC_USERS_CHOSEN),
                  (std::vector<std::string>{"Облигации Т+", "Фьючерсы ЕТС"}));
        program_test::Grab(platform::ui::WidgetOf(dialog), "users-broker");
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(program.PumpUntil(
            [&] { return CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER).rfind("Сервер принял", 0) == 0; },
            20s));
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER),
                  "Сервер принял 2 из 3; отклонены: Фьючерсы ЕТС (Рынок ETFU клиенту не открыт)");
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDOK));
        EXPECT_EQ(CBackOfficeRun::Editor(program), dialog);
        CBackOfficeRun::Click(dialog, IDCANCEL);
    });
    const std::string row = " 3=L01-00000F00 4=TR01 5=EXT-01 6=1 7=5";
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{"2 USERS - 1=3 2=TQBR" + row, "2 USERS - 1=3 2=ETFU" + row,
                                        "2 USERS - 1=3 2=TQOB" + row}));
}

// "Назначить..." on a row of the broker's accounts makes it the current client's USERS row; the
// broker changes no row of them.
TEST(BackOfficeAssignmentsRun, ABrokersAccountRowIsAssignedToTheCurrentClientFromItsMenu) {
    constexpr UINT kBrokerAccountsView = 33041;
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        // One of the broker's own clients made current in the clients pane.
        ASSERT_TRUE(program_test::ClickClient(program, 11));
        ASSERT_NE(OpenView(program, kBrokerAccountsView), nullptr);
        CTableView* view = program_test::FindTableView(*program.GetFrame(), "USERS_LIST");
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                platform::ui::FindWindow(view->GetList())->Client()->grab();
                return ::SendMessage(view->GetList(), LVM_GETITEMCOUNT, 0, 0) == 4;
            },
            10s));
        HWND dialog = nullptr;
        for (int row = 0; row < 4 && !dialog; ++row) {
            ASSERT_TRUE(ChooseInRowMenu(view->GetList(), row, "Назначить..."));
            program.PumpUntil([&] { return (dialog = CBackOfficeRun::Editor(program)) != nullptr; }, 10s);
            if (dialog && CBackOfficeRun::Text(dialog, IDC_USERS_REFERENCE_LIST) != "TR09") {
                CBackOfficeRun::Click(dialog, IDCANCEL);
                dialog = nullptr;
            }
        }
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_EDITOR_CLIENT), "orlov");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_USERS_ACCOUNT_LIST), "L01-00000F09");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_USERS_SENDER), "EXT-09");
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDC_EDITOR_MARKET));
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDC_USERS_ACCOUNT_LIST));
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(Closed(program));
        const std::vector<std::string> items = program_test::RowMenuOf(*view, 4, true);
        for (const char* item : {"Добавить... (серый)", "Редактировать... (серый)", "Удалить (серый)"})
            EXPECT_NE(std::find(items.begin(), items.end(), item), items.end())
                << item << ": a broker assigns the rows and changes none";
    });
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{"2 USERS - 1=11 2=TQBR 3=L01-00000F09 4=TR09 5=EXT-09 7=1"}));
}

// A USERS_LIST row edited by the broker's own user names its broker in a list of its own.
TEST(BackOfficeAssignmentsRun, ABrokersAccountRowEditedNamesItsBrokerInAListOfItsOwn) {
    CBackOfficeRun office(AsTheBrokersUser(SBackOfficeSetup{}));
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        // Rows are edited on a market, not on all of them at once.
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        const HWND dialog = CBackOfficeRun::Open(program, 4, SEditRowRequest::kEdit, "USERS_LIST");
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(Visible(dialog, IDC_EDITOR_CLIENT));
        EXPECT_TRUE(Visible(dialog, IDC_USERS_BROKER_CLIENT));
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_USERS_BROKER_CLIENT), "trader");
        EXPECT_TRUE(Visible(dialog, IDC_USERS_ACCOUNT));
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_USERS_REFERENCE_SECOND), "TR01F");
        Choose(dialog, IDC_USERS_BROKER_CLIENT, "petrova");
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(Closed(program));
    });
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{"3 USERS_LIST 4 0=4 1=3 2=PSFU 3=SPBFUT00A01 4=TR01F 5=EXT-F1 7=4"}));
}

// ---- table access ----

// Access for the login the client list shows, a row per board chosen; a board listed both as a
// trading and an information board goes by its information code; none chosen sends nothing.
TEST(BackOfficeAssignmentsRun, TableAccessGoesForTheShownLoginToEachBoardChosen) {
    constexpr UINT kTableAccessView = 32939;
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        const HWND view = OpenView(program, kTableAccessView);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(ChooseInRowMenu(::GetDlgItem(view, CTableView::kListId), 0, "Добавить..."));
        HWND dialog = nullptr;
        ASSERT_TRUE(
            program.PumpUntil([&] { return (dialog = CBackOfficeRun::Editor(program)) != nullptr; }, 10s));
        EXPECT_EQ(platform::ui::WindowText(dialog), "Доступ к таблицам");
        EXPECT_EQ(ListItems(dialog, IDC_BLACKLIST_BOARDS),
                  (std::vector<std::string>{"Облигации Т+", "Т+ Акции", "Фьючерсы"}));
        CBackOfficeRun::Click(dialog, IDOK);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER),
                  "Не выбраны площадки: ничего не отправлено.");
        Choose(dialog, IDC_EDITOR_CLIENT, "petrova");
        EXPECT_EQ(program.GetModel(0)->GetCurrentClientId(), 3);
        SelectItems(dialog, IDC_BLACKLIST_BOARDS, {"Облигации Т+", "Т+ Акции", "Фьючерсы"});
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(Closed(program));
    });
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{"2 BLACKLIST - 1=petrova 2=TQOB", "2 BLACKLIST - 1=petrova 2=TQBR",
                                        "2 BLACKLIST - 1=petrova 2=FUTINFO"}));
}

}  // namespace
