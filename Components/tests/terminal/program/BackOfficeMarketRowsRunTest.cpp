// The editors of one market's rows in the running program against the demo market: non-trading
// intervals, the trading calendar, drawdown controls, commissions, common limits, interest rates,
// price deviations and the BEX limit check keep a shown row's market and send what they hold.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "terminal/dialogs/ui/QvDlgBase.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/backoffice/ReferenceResource.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/tableview/ui/TableView.h"
#include "terminal/tables/Table.h"

#include "terminal/program/BackOfficeTestSupport.h"

namespace backoffice_market_rows_run {

// The command that opens the view over RISK_PARAMS_BEX, used with BEX as the current market.
constexpr UINT kBexLimitChecks = 33651;

using namespace std::chrono_literals;
using namespace backoffice_test;

// A shown interval keeps its market, and showing it leaves the terminal's market alone; a new one
// takes the current market at OK, even when it ends before it starts (the server decides).
TEST(BackOfficeRun, ANonTradingIntervalKeepsItsMarketAndANewOneTakesTheCurrent) {
    CBackOfficeRun office;
    // Kept outside the run because the expected request of the new interval is built from it
    // afterwards.
    std::string current;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        current = program.GetModel(0)->GetCurrentMarketCode();
        // With PSFU as the current market the test could not tell the row's own market from the
        // terminal's.
        ASSERT_NE(current, "PSFU");
        const auto open = [&](std::int64_t key, int operation) {
            return CBackOfficeRun::Open(program, key, operation, "NON_TRADING_TIME");
        };
        HWND dialog = open(1, SEditRowRequest::kEdit);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_ROW_MARKET), "Рынок: PSFU");
        // Opening the row must not switch the terminal to the row's market.
        EXPECT_EQ(program.GetModel(0)->GetCurrentMarketCode(), current);
        SYSTEMTIME time{};
        EXPECT_EQ(
            ::SendDlgItemMessage(dialog, IDC_NTT_TO, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)),
            GDT_VALID);
        // Hour and minute folded into one number: 14 * 100 + 5 = 1405, the end of the interval
        // that goes out below as 14.05.00.
        EXPECT_EQ(time.wHour * 100 + time.wMinute, 1405);
        // Nothing was changed, so OK must send the row's values just as they were shown.
        CBackOfficeRun::Click(dialog, IDOK);
        // The first editor has to close before the second opens, since Editor would otherwise find
        // the old one.
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));

        dialog = open(-1, SEditRowRequest::kNew);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_ROW_MARKET), "Рынок: " + current);
        // The start is set to 18 and the end to 10, so the interval ends before it starts. The
        // pickers take a full date with the time, but only the time reaches the request.
        for (const auto& [id, hour] :
             std::vector<std::pair<int, WORD>>{{IDC_NTT_FROM, 18}, {IDC_NTT_TO, 10}}) {
            SYSTEMTIME at{};
            at.wYear = 2026;
            at.wMonth = 12;
            at.wDay = 15;
            at.wHour = hour;
            ::SendDlgItemMessage(dialog, id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&at));
        }
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
        // The reversed order is reported as an event and does not hold the request back: the
        // editor has already closed, and the row is among the requests below.
        bool noted = false;
        for (const std::string& event : program_test::Events(program))
            noted = noted || event.find("Начало интервала позже его конца") != std::string::npos;
        EXPECT_TRUE(noted);
    });
    // The shown row goes as 3 with its key and PSFU, the new one as 2 with a dash and the current
    // market. The reversed times go unswapped.
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{"3 NON_TRADING_TIME 1 0=1 1=PSFU 2=14.00.00 3=14.05.00",
                                        "2 NON_TRADING_TIME - 1=" + current + " 2=18.00.00 3=10.00.00"}));
}

// A calendar day of the demo (which has no client or comment columns) keeps its market; its status
// is one of five of dictionary_values when the server has no calendar dictionary, its date goes as
// day.month.year.
TEST(BackOfficeRun, ACalendarDayKeepsItsMarketAndSendsItsDateInDayMonthYear) {
    CBackOfficeRun office;
    std::string current;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        current = program.GetModel(0)->GetCurrentMarketCode();
        // A precondition: the current market must differ from the row's, or keeping CETS would
        // prove nothing.
        ASSERT_NE(current, "CETS");
        const HWND dialog = CBackOfficeRun::Open(program, 3, SEditRowRequest::kEdit, "TRADING_CALENDAR");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Торговый календарь");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_ROW_MARKET), "Рынок: CETS");
        EXPECT_EQ(program.GetModel(0)->GetCurrentMarketCode(), current);
        // The five entries come from dictionary_values, as the demo has no dictionary of its own
        // for the calendar.
        EXPECT_EQ(::SendDlgItemMessage(dialog, IDC_CALENDAR_STATUS, CB_GETCOUNT, 0, 0), 5);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_CALENDAR_STATUS), "Неторговый день");
        // The demo's table has no comment column, so the field is greyed and no comment is sent.
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDC_CALENDAR_COMMENT));
        ::SendDlgItemMessage(dialog, IDC_CALENDAR_STATUS, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>("Сокращенный день"));
        // By now the status has been changed from the day shown to a shortened one, the only field
        // that differs from the row.
        CBackOfficeRun::Click(dialog, IDOK);
        EXPECT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
    });
    // The date goes as 04.01.2027, the 4th of January, and the status as the dictionary's number
    // 211, not as its text.
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{"3 TRADING_CALENDAR 3 0=3 1=CETS 2=04.01.2027 3=211"}));
}

// Runs a table of cases through one program session: each case opens a shown or new row, checks
// its fields, changes some and presses OK. The requests are compared after the run, with the
// market and client read during it put in place of {market} and {client}, so that the cases do not
// depend on where the demo starts.
TEST(BackOfficeRun, TheEditorsOfOneMarketsRowsShowTheirRowsAndSendWhatTheyHold) {
    // Greyed is not the same as unsent: the shown drawdown control still sends 4=30 and 9=100000.
    // Its 3=118 goes with the dynamic check on, 3=119 with it off. Empty fields follow their
    // table: the new drawdown control sends a bare 5=, while the new commission and the new
    // interest rate leave out columns 4 and 5. Changing a commission's type from 120 to 18 also
    // drops its minimum, column 7. PSFU offers five commission types, the new commission's market
    // four. A common limit of kind 3=2 carries its instrument in column 4, one of kind 3=1 has
    // none.
    const std::vector<SMarketRowCase> cases = {
        {"a drawdown control: its start values and, under the dynamic check, the critical one greyed",
         "RISK_CONTROL_PARAM",
         1,
         {{IDC_ROW_MARKET, "Рынок: PSFU"},
          {IDC_ROW_CLIENT, "Клиент: Иванов Иван Петрович"},
          {IDC_RISK_START_DEPOSIT, "100000"},
          {IDC_RISK_CRITICAL, "30"}},
         {{IDC_RISK_START_DRAWDOWN, false}, {IDC_RISK_START_DEPOSIT, false}, {IDC_RISK_CRITICAL, false}},
         {{IDC_RISK_MAX_DRAWDOWN, "45"}},
         {},
         -1,
         "3 RISK_CONTROL_PARAM 1 0=1 1=PSFU 2=2 3=118 4=30 5=5 6=10 7=1 8=15 9=100000 10=45"},
        {"a new drawdown control: the current market and client, the dynamic check off, empty fields sent",
         "RISK_CONTROL_PARAM",
         -1,
         {{IDC_ROW_MARKET, "Рынок: {market}"}},
         {{IDC_RISK_START_DEPOSIT, true}, {IDC_RISK_CRITICAL, true}},
         {{IDC_RISK_CRITICAL, "20"}, {IDC_RISK_START_DEPOSIT, "50000"}},
         {},
         -1,
         "2 RISK_CONTROL_PARAM - 1={market} 2={client} 3=119 4=20 5= 6= 7= 8= 9=50000 10="},
        {"a commission of type 120 on PSFU: its minimum, and type 182 offered; another type drops it",
         "COMMISSIONS",
         1,
         {{IDC_ROW_MARKET, "Рынок: PSFU"},
          {IDC_COMMISSION_TYPE, "Процент с минимумом"},
          {IDC_COMMISSION_MINIMUM, "10"}},
         {{IDC_COMMISSION_MINIMUM, true}},
         {},
         {{IDC_COMMISSION_TYPE, "Фиксированная за сделку"}},
         5,
         "3 COMMISSIONS 1 0=1 1=2 2=PSFU 3=18 4=0 5=1000000 6=0.05"},
        {"a new commission off the derivatives: no type 182, empty bounds not sent",
         "COMMISSIONS",
         -1,
         {},
         {},
         {{IDC_COMMISSION_SIZE, "0.1"}, {IDC_COMMISSION_MINIMUM, "5"}},
         {{IDC_COMMISSION_TYPE, "Процент с минимумом"}},
         4,
         "2 COMMISSIONS - 1={client} 2={market} 3=120 6=0.1 7=5"},
        {"an instrument's common limit: list and kind fixed, its instrument of PSFU shown",
         "COMMON_LIMITS",
         1,
         {{IDC_ROW_MARKET, "Рынок: PSFU"},
          {IDC_LIMIT_LIST, "Сквозные основные"},
          {IDC_EDITOR_INSTRUMENT, "WRIPH7"},
          {IDC_LIMIT_PER_ORDER, "100"}},
         {{IDC_LIMIT_LIST, false}, {IDC_LIMIT_INSTRUMENT, false}, {IDC_EDITOR_INSTRUMENT, false}},
         {{IDC_LIMIT_PER_ORDER, "-3"}},
         {},
         -1,
         "3 COMMON_LIMITS 1 0=1 1=PSFU 2=1 3=2 4=WRIPH7 6=500000 7=-3"},
        {"a new money limit: kind 1 and no instrument",
         "COMMON_LIMITS",
         -1,
         {{IDC_LIMIT_LIST, "Сквозные основные"}},
         {{IDC_EDITOR_INSTRUMENT, false}},
         {{IDC_LIMIT_TOTAL, "1000"}, {IDC_LIMIT_PER_ORDER, "12.5"}},
         {},
         -1,
         "2 COMMON_LIMITS - 1={market} 2=1 3=1 6=1000 7=12.5"},
        {"a new interest rate: empty loan bounds are not sent",
         "INTEREST_RATE",
         -1,
         {{IDC_RATE_LIST, "Ставки 2026"}, {IDC_RATE_TYPE, "Ставка привлечения"}},
         {},
         {{IDC_RATE_PERCENT, "12"}, {IDC_RATE_FREE, "0"}},
         {{IDC_RATE_LIST, "Ставки 2027"}},
         2,
         "2 INTEREST_RATE - 1=2 2=1 3=47 6=12 7=0"},
        {"an interest rate shown through its dictionaries",
         "INTEREST_RATE",
         1,
         {{IDC_RATE_ASSET, "Ценные бумаги"},
          {IDC_RATE_TYPE, "Ставка размещения"},
          {IDC_RATE_LOAN_TO, "1000000"},
          {IDC_RATE_PERCENT, "12.5"}},
         {},
         {{IDC_RATE_PERCENT, "13"}},
         {},
         -1,
         "3 INTEREST_RATE 1 0=1 1=1 2=2 3=46 4=0 5=1000000 6=13 7=0"},
        {"a price deviation of PSFU: its instrument among the board's codes, sent by its name",
         "MARKETPRICE_DELTA",
         1,
         {{IDC_ROW_MARKET, "Рынок: PSFU"}, {IDC_EDITOR_INSTRUMENT, "ZWREM7"}, {IDC_DELTA_DEFLECTION, "2.5"}},
         {},
         {{IDC_DELTA_DEFLECTION, "3"}},
         {},
         -1,
         "3 MARKETPRICE_DELTA 1 0=1 1=PSFU 2=ZWREM7 4=3"},
    };
    // The demo's rows are shared by the cases, but each case edits a different table or key, or
    // adds a row.
    CBackOfficeRun office;
    // Filled inside the run and read again after it, when the program no longer exists.
    std::string market, client;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        market = program.GetModel(0)->GetCurrentMarketCode();
        // The id goes through unsigned so that its text has the form expected in the requests.
        client = std::to_string(static_cast<unsigned>(program.GetModel(0)->GetCurrentClientId()));
        // The shown rows are PSFU's and the new ones take the current market; the two must differ
        // for the cases to tell them apart, and the new commission expects a market without type
        // 182.
        ASSERT_NE(market, "PSFU");
        EditEach(program, cases, market, client);
    });
    // Needs the same market and client that EditEach was given, or the placeholders would be
    // filled in differently for the check and the request.
    ExpectSent(office, cases, market, client);
}

// The terminal's market and client changing while a shown row is open change nothing of the row's:
// its market's types stay offered and OK sends its own market and client.
TEST(BackOfficeRun, AShownCommissionKeepsItsMarketAndClientWhenTheTerminalsChange) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        // The row belongs to PSFU and client 2; both are about to differ from the terminal's.
        const HWND dialog = CBackOfficeRun::Open(program, 1, SEditRowRequest::kEdit, "COMMISSIONS");
        ASSERT_NE(dialog, nullptr);
        // The editor is left open during both changes, which is the point of the test.
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        ASSERT_TRUE(program_test::ClickClient(program, 11));
        // Gives the news of the new market and client time to reach the open editor before its
        // fields are read.
        program.Pump(300ms);
        // Confirms that the terminal did change; without it the checks below could pass for the
        // wrong reason.
        EXPECT_EQ(program.GetModel(0)->GetCurrentMarketCode(), "TQBR");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_ROW_MARKET), "Рынок: PSFU");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_ROW_CLIENT), "Клиент: Иванов Иван Петрович");
        // Five is PSFU's count. An editor that refilled its types for a market off the derivatives
        // would show four, without type 182.
        EXPECT_EQ(::SendDlgItemMessage(dialog, IDC_COMMISSION_TYPE, CB_GETCOUNT, 0, 0), 5);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_COMMISSION_TYPE), "Процент с минимумом");
        CBackOfficeRun::Click(dialog, IDOK);
        EXPECT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
    });
    // OK sends 1=2 and 2=PSFU, the row's own, and not client 11 or TQBR. The type and its minimum
    // are also intact, 3=120 with 7=10.
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{"3 COMMISSIONS 1 0=1 1=2 2=PSFU 3=120 4=0 5=1000000 6=0.05 7=10"}));
}

// An order limit that is no decimal number is refused with the field's name before anything goes.
TEST(BackOfficeRun, ACommonLimitPerOrderThatIsNoNumberIsRefusedAndNothingGoes) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        const HWND dialog = CBackOfficeRun::Open(program, 1, SEditRowRequest::kEdit, "COMMON_LIMITS");
        ASSERT_NE(dialog, nullptr);
        // A second point, a minus sign inside and a trailing letter. A leading minus and a single
        // point are accepted: the table of cases sends -3 and 12.5 from this field.
        for (const char* text : {"1.2.3", "1-2", "12a"}) {
            SCOPED_TRACE(text);
            // Counted anew in each round, since the boxes of earlier rounds stay in the list.
            const size_t boxes = office.run.boxes.size();
            CBackOfficeRun::Type(dialog, IDC_LIMIT_PER_ORDER, text);
            CBackOfficeRun::Click(dialog, IDOK);
            // Exactly one box per refusal. It is an ASSERT because back() on the next line needs a
            // box to be there.
            ASSERT_EQ(office.run.boxes.size(), boxes + 1);
            EXPECT_EQ(office.run.boxes.back(), "Ошибка: Неверное значение поля \"Лимит по заявке\"");
            EXPECT_EQ(CBackOfficeRun::Editor(program), dialog);
            // OK has to stay usable, both for a user correcting the field and for the next round
            // of this loop.
            EXPECT_TRUE(CBackOfficeRun::Enabled(dialog, IDOK));
        }
        // Leaves time for a request sent by mistake to be recorded before the editor is cancelled.
        program.Pump(300ms);
        CBackOfficeRun::Click(dialog, IDCANCEL);
    });
    EXPECT_TRUE(office.Requests().empty());
}

// The BEX limit check goes as the board's transaction of type 20: always a new request, answered by
// the RISK_PARAMS_BEX row it changed or added; a refusal is shown in the editor, and without a
// transaction for the request's market nothing goes and the editor stays.
TEST(BackOfficeRun, ABexLimitCheckGoesAsItsTransactionAndARefusalStaysInTheEditor) {
    // BEX among the server's boards, for the limit checks' view opens on it alone.
    CBackOfficeRun office(true, nullptr, "TQBR,TQOB,PSFU,EQRP,PSRP,RPMX,FOB,BEX");
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        // Built by hand and handed to the controller, which opens the editor while the current
        // market is still another one. Through the view this would not be possible, as it opens on
        // BEX alone.
        SEditRowRequest request;
        request.m_strTable = "RISK_PARAMS_BEX";
        request.m_nRowKey = 1;
        request.m_nOperation = SEditRowRequest::kEdit;
        program.GetController()->ShowRowEditor(request);
        HWND dialog = CBackOfficeRun::Editor(program);
        ASSERT_NE(dialog, nullptr);
        CBackOfficeRun::Click(dialog, IDOK);
        // The missing transaction is told as an event; the editor itself stays open with OK
        // enabled, because no answer is awaited.
        bool told = false;
        for (const std::string& event : program_test::Events(program))
            told = told || event.find("Сервер не знает транзакции типа 20") != std::string::npos;
        EXPECT_TRUE(told);
        EXPECT_EQ(CBackOfficeRun::Editor(program), dialog);
        EXPECT_TRUE(CBackOfficeRun::Enabled(dialog, IDOK));
        // The first editor is closed so that the search below finds the one opened from the view.
        CBackOfficeRun::Click(dialog, IDCANCEL);

        ASSERT_TRUE(program_test::ChooseMarket(program, "BEX"));
        CTableView* view = program_test::OpenTableView(program, kBexLimitChecks, "RISK_PARAMS_BEX");
        ASSERT_NE(view, nullptr);
        std::string why;
        // On failure the reason is put into why and printed with the assertion.
        ASSERT_TRUE(program_test::ChooseOnRow(*view, 1, {"Редактировать..."}, &why)) << why;
        ASSERT_TRUE(
            program.PumpUntil([&] { return (dialog = CBackOfficeRun::Editor(program)) != nullptr; }, 10s));
        EXPECT_EQ(platform::ui::WindowText(dialog), "Проверка лимита");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_RISK_BEX_FIRM), "MC0000000001");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_RISK_BEX_SETTLE_CODE), "L01");
        // The check is on in the row, so choosing the other button below is a real change.
        EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_RISK_BEX_ON), BST_CHECKED);
        ChooseRadio(dialog, IDC_RISK_BEX_OFF, IDC_RISK_BEX_ON);
        CBackOfficeRun::Click(dialog, IDOK);
        // A refusal does not close the editor, so the sign of the answer is OK being enabled again
        // after the request.
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Enabled(dialog, IDOK); }, 20s));
        // The editor puts its own words before the server's text, so both are compared.
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER),
                  "Сервер отклонил запись: Проверку лимита этого кода отключать нельзя");
        EXPECT_EQ(CBackOfficeRun::Editor(program), dialog);

        // Another settlement code of the firm: the server adds its row, which closes the editor.
        QvDb2::CTable* checks =
            program.GetBinding(0)->GetController().GetDataSource()->GetTable("RISK_PARAMS_BEX");
        ASSERT_NE(checks, nullptr);
        // The editor refused a moment ago is used again: only the settlement code changes, and the
        // firm and the chosen button stay.
        CBackOfficeRun::Type(dialog, IDC_RISK_BEX_SETTLE_CODE, "L02");
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
        // L01 and the added L02. The refused request neither added a row nor removed one.
        EXPECT_EQ(checks->GetRowCount(), 2u);
    });
    // Both go as 2 with a dash although the editor was opened on an existing row, and to
    // RISK_PARAMS_BEX_SET, not to the table that is shown. The refused L01 is listed because it
    // did reach the server; the first OK, pressed before BEX was chosen, has left no request.
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{"2 RISK_PARAMS_BEX_SET - 1=32 2=MC0000000001 3=L01",
                                        "2 RISK_PARAMS_BEX_SET - 1=32 2=MC0000000001 3=L02"}));
}

}  // namespace backoffice_market_rows_run
