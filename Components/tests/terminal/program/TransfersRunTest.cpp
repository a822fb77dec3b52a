// The back office's transfer editors in the running program against the demo market with its
// back-office tables: the session's money transfer request confirmed from its list, a securities
// transfer request answered, money transfers asked for and lots moved between two accounts.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "terminal/program/BackOfficeTestSupport.h"
#include "terminal/res/backoffice/TransferResource.h"
#include "terminal/server/ServerController.h"
#include "terminal/tableview/ui/TableView.h"

namespace {

using namespace std::chrono_literals;
using namespace backoffice_test;
using namespace res::backoffice;

constexpr UINT kMoneyRequestsView = 32999;
constexpr UINT kAccountBalanceView = 33617;

// Keeps the order in which the requests were logged, so comparing the result with a whole vector
// checks sequence and count as well as content. The tests call it after Run has returned, when the
// program can add nothing more.
std::vector<std::string> RequestsOf(CBackOfficeRun& office, const std::string& table) {
    std::vector<std::string> lines;
    // The spaces on both sides make the table's name match as a whole word: a longer name that
    // merely ends or begins with it is not taken. A line reads like "3 RUR_TRANSACTIONS 1 0=1
    // 1=14": a leading number, the table, the row's key or a dash for a new row, then column=value
    // pairs.
    for (const std::string& line : office.Requests())
        if (line.find(" " + table + " ") != std::string::npos) lines.push_back(line);
    return lines;
}

// Pumps the program for up to 20 seconds until no row editor is left. With none open at the call
// the condition holds at once, so it succeeds; use it only after the editor is known to have been
// up.
testing::AssertionResult Closed(program::CProgram& program) {
    // Taken before the wait, so that a failure can quote the answer line of the very window that
    // stayed open, which usually tells why the request was turned down.
    const HWND dialog = CBackOfficeRun::Editor(program);
    if (program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "still open: " << CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER);
}

// Made to be polled from PumpUntil while the tables fill: a table that is not there yet gives
// false instead of a crash, and a row counts as present only when it has at least one field.
bool HasRow(program::CProgram& program, const char* table, std::int64_t key) {
    QvDb2::CTable* found = program.GetBinding(0)->GetController().GetDataSource()->GetTable(table);
    return found && found->GetRow(CVarType(static_cast<long long>(key))).GetFieldCount() > 0;
}

}  // namespace

// The request the demo session files shows its markets, accounts and amount; "Подтвердить" sends
// the key and condition 14 alone, and the row's echo ends its alert.
TEST(TransfersRun, TheSessionsMoneyTransferRequestIsConfirmedFromItsList) {
    // Declared outside the lambda because the recorded requests are read from it after the
    // program's run has ended.
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        // An ASSERT inside this lambda leaves the lambda only, not the test: Run returns and the
        // comparison of requests below is still made, so one early failure may be reported
        // together with a second one about the missing lines.
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        CServerController& server = program.GetBinding(0)->GetController();
        // FindAlert gives a position, negative when there is no alert for that key. The alert has
        // to be seen here first, or the check for its disappearance at the end would pass without
        // proving anything.
        ASSERT_TRUE(program.PumpUntil(
            [&] { return server.GetAlertList().FindAlert("RUR_TRANSACTIONS", 1) >= 0; }, 30s));
        CTableView* view = program_test::OpenTableView(program, kMoneyRequestsView, "RUR_TRANSACTIONS");
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(ChooseInRowMenu(view->GetList(), 0, "Редактировать..."));
        HWND dialog = nullptr;
        // The condition stores the window as it polls: dialog is captured by reference and holds
        // the editor's handle once the wait succeeds.
        ASSERT_TRUE(
            program.PumpUntil([&] { return (dialog = CBackOfficeRun::Editor(program)) != nullptr; }, 10s));
        EXPECT_EQ(platform::ui::WindowText(dialog), "Запрос на перевод средств");
        // Texts as the user reads them, not the codes the server stores; the control's id is
        // printed with a mismatch to tell which of the five boxes is wrong.
        const std::pair<int, const char*> shown[] = {{IDC_RUR_FROM_MARKET, "Акции Т+"},
                                                     {IDC_RUR_TO_MARKET, "Фьючерсы"},
                                                     {IDC_RUR_FROM_ACCOUNT, "L01-00000F00"},
                                                     {IDC_RUR_TO_ACCOUNT, "SPBFUT00017"},
                                                     {IDC_RUR_AMOUNT, "120000"}};
        for (const auto& [id, text] : shown) EXPECT_EQ(CBackOfficeRun::Text(dialog, id), text) << id;
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(Closed(program));
        EXPECT_TRUE(program.PumpUntil(
            [&] { return server.GetAlertList().FindAlert("RUR_TRANSACTIONS", 1) < 0; }, 20s));
    });
    // The leading 3 and the key 1 mark a change of an existing row, where requests for new rows in
    // the other tests begin with 2 and a dash. 0=1 repeats the key and 1=14 is the condition.
    // Comparing the whole list also proves that no second request went out.
    EXPECT_EQ(RequestsOf(office, "RUR_TRANSACTIONS"),
              (std::vector<std::string>{"3 RUR_TRANSACTIONS 1 0=1 1=14"}));
}

// The depository's request is titled by its code and shows its order; "Отменить" sends nothing,
// "Отклонить" and "Подтвердить" send the key and the condition alone.
TEST(TransfersRun, ASecuritiesTransferRequestIsAnsweredByItsConditionAlone) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        // The editor is opened here straight by the row's key, not from a list, so the row itself
        // must have arrived first.
        ASSERT_TRUE(program.PumpUntil([&] { return HasRow(program, "EXT_SECURITY_TRANSACTIONS", 1); }, 20s));
        HWND dialog =
            CBackOfficeRun::OpenOrShow(program, 1, SEditRowRequest::kEdit, "EXT_SECURITY_TRANSACTIONS");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Запрос на перевод ценных бумаг");
        const std::pair<int, const char*> shown[] = {{IDC_INQUIRY_OPERATION, "Ввод ценных бумаг из НДЦ"},
                                                     {IDC_INQUIRY_CODE, "35"},
                                                     {IDC_INQUIRY_MARKET, "Акции Т+"},
                                                     {IDC_INQUIRY_INSTRUMENT, "WRYI"},
                                                     {IDC_INQUIRY_VOLUME, "100"},
                                                     {IDC_INQUIRY_RECEIVER_ACCOUNT, "ДЕПО-0017"},
                                                     {IDC_INQUIRY_RECEIVER, "Иванов Иван Петрович"},
                                                     {IDC_INQUIRY_INITIATOR_ACCOUNT, "НДЦ-0001"},
                                                     {IDC_INQUIRY_INITIATOR, "Депозитарий Волга"}};
        for (const auto& [id, text] : shown) EXPECT_EQ(CBackOfficeRun::Text(dialog, id), text) << id;
        // Leaves before any answer is given. That it sent nothing is proved by the final list,
        // which has room for the two later answers only.
        CBackOfficeRun::Click(dialog, IDCANCEL);
        ASSERT_TRUE(Closed(program));
        // The order of the buttons matters twice: it fixes the order of the expected lines, 27 and
        // then 14, and it leaves 14 as the row's last condition. The same request is opened anew
        // for each answer, so a rejected one must still be open to confirmation.
        for (const int button : {IDC_INQUIRY_REJECT, IDOK}) {
            dialog =
                CBackOfficeRun::OpenOrShow(program, 1, SEditRowRequest::kEdit, "EXT_SECURITY_TRANSACTIONS");
            ASSERT_NE(dialog, nullptr);
            CBackOfficeRun::Click(dialog, button);
            ASSERT_TRUE(Closed(program));
        }
        // Read without a further wait, so the row must already carry the new condition when the
        // editor has closed.
        EXPECT_EQ(FieldOf(program, "EXT_SECURITY_TRANSACTIONS", 1, "I_ORDER_CONDITION"), "14");
    });
    EXPECT_EQ(RequestsOf(office, "EXT_SECURITY_TRANSACTIONS"),
              (std::vector<std::string>{"3 EXT_SECURITY_TRANSACTIONS 1 0=1 1=27",
                                        "3 EXT_SECURITY_TRANSACTIONS 1 0=1 1=14"}));
}

namespace {

constexpr UINT kAskMoneyTransfer = 32965;

// "Запросить перевод ден. средств…" from the main menu; the editor's window once it is up.
HWND OpenRemittance(program::CProgram& program) {
    // The command is only scheduled here and runs while the program is pumped, hence the wait that
    // follows. The result of that wait is dropped on purpose: after a timeout Editor gives null,
    // and the callers assert on the handle.
    program_test::ChooseCommandLater(program, kAskMoneyTransfer);
    program.PumpUntil([&] { return CBackOfficeRun::Editor(program) != nullptr; }, 20s);
    return CBackOfficeRun::Editor(program);
}

// A failed choice is recorded with its position but does not stop the caller, which goes on with
// whatever type the box then shows.
void ChooseType(HWND dialog, int position) {
    EXPECT_TRUE(program_test::ChooseInCombo(::GetDlgItem(dialog, IDC_REMIT_TYPE), position)) << position;
}

// One money transfer asked for: the type's position, the markets and accounts chosen, the texts
// typed; what goes out, or, for a request refused before the send, the message or answer shown.
struct SRemittanceCase {
    const char* name;
    // Index in the type's combo box, counted from zero; a change in the order of that list changes
    // which type each case tests.
    int position;
    // Picked in the order given and before the typed texts, so a market stands ahead of an account
    // that depends on it.
    std::vector<std::pair<int, const char*>> chosen;
    // Holds std::string, unlike the chosen texts, because the client's name is built at run time.
    std::vector<std::pair<int, std::string>> typed;
    std::string sent;     // empty: nothing sent
    const char* refusal;  // the message box, or the answer line when no box is shown
};

// Appends a whole literal each time, so length counts letters and not bytes. In an encoding such
// as UTF-8, where this letter takes two bytes, Cyrillic(40) is 80 bytes long, which is what sets a
// count of letters apart from a count of bytes.
std::string Cyrillic(size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += "Ж";
    return text;
}

}  // namespace

// Each transfer type sets its own fields: a bank card side has no market and an empty broker
// reference, an instrument's transfer waits as condition 26, the agreement's details go typed and
// its key name is the client's. The agreement's texts are counted in the column's bytes, so that a
// name of the column's 40 letters goes and one of 41 is refused; an amount of letters is refused.
TEST(TransfersRun, EachMoneyTransferTypeSendsItsOwnFields) {
    const std::string full = Cyrillic(40), over = Cyrillic(41);
    // Everything an agreement transfer needs except the client's name. Used as it stands it gives
    // the refusal for the missing name; the other two agreement cases add a name, so the name
    // alone decides their outcome.
    const std::vector<std::pair<int, std::string>> agreement = {{IDC_REMIT_AGREEMENT, "Д-2026/17"},
                                                                {IDC_REMIT_EXTREF, "408178100017"},
                                                                {IDC_REMIT_FROM_CODE, "L01-00000F00"},
                                                                {IDC_REMIT_FROM_REF, "TR01"},
                                                                {IDC_REMIT_TO_CODE, "SPBFUT00A01"},
                                                                {IDC_REMIT_TO_REF, "TR01F"},
                                                                {IDC_REMIT_AMOUNT, "500"}};
    // Takes the list by value and appends to the copy, so the shared agreement list stays without
    // a name for the other cases. The added text comes last and is therefore typed last.
    const auto with = [&](std::vector<std::pair<int, std::string>> typed, int id, const std::string& text) {
        typed.emplace_back(id, text);
        return typed;
    };
    // In the expected lines a number with nothing after the equals sign is a column sent empty,
    // while a missing number is a column not sent. From a card, for instance, has "10=" but no 3.
    // Markets are chosen by title and go as codes: "Акции Т+" as 3=TQBR or 4=TQBR, "Фьючерсы" as
    // PSFU. Column 15 is the amount, and 20 differs with each type: 162, 156, 157, 177 and 185.
    const std::vector<SRemittanceCase> cases = {
        {"between markets",
         0,
         {{IDC_REMIT_FROM_MARKET, "Акции Т+"}, {IDC_REMIT_TO_MARKET, "Фьючерсы"}},
         {{IDC_REMIT_AMOUNT, "1000"}},
         "2 RUR_TRANSACTIONS - 2=2 3=TQBR 4=PSFU 9=L01-00000F00 10=TR01 11=SPBFUT00A01 12=TR01F 15=1000 "
         "20=162",
         nullptr},
        {"from a card",
         1,
         {{IDC_REMIT_TO_MARKET, "Акции Т+"}, {IDC_REMIT_FROM_ACCOUNT, "CARD-0042"}},
         {{IDC_REMIT_AMOUNT, "2500.50"}},
         "2 RUR_TRANSACTIONS - 2=2 4=TQBR 9=CARD-0042 10= 11=L01-00000F00 12=TR01 15=2500.50 20=156",
         nullptr},
        {"to a card",
         2,
         {{IDC_REMIT_FROM_MARKET, "Фьючерсы"}},
         {{IDC_REMIT_AMOUNT, "300"}},
         "2 RUR_TRANSACTIONS - 2=2 3=PSFU 9=SPBFUT00A01 10=TR01F 11=CARD-0017 12= 15=300 20=157",
         nullptr},
        {"an instrument",
         3,
         {{IDC_REMIT_FROM_MARKET, "Акции Т+"}},
         {{IDC_REMIT_AMOUNT, "7"}},
         "2 RUR_TRANSACTIONS - 1=26 2=2 3=TQBR 9=L01-00000F00 10=TR01 15=7 20=177 22=АртеАлт",
         nullptr},
        {"letters for the amount",
         0,
         {},
         {{IDC_REMIT_AMOUNT, "сто"}},
         "",
         "Объем перевода должен быть положительным числом."},
        {"no client name", 5, {}, agreement, "", "Ошибка: Неверное значение поля \"Клиент\""},
        {"a name one over",
         5,
         {},
         with(agreement, IDC_REMIT_CLIENT_NAME, over),
         "",
         "Ошибка: Неверное значение поля \"Клиент\""},
        {"by agreement",
         5,
         {{IDC_REMIT_TO_MARKET, "Фьючерсы"}},
         with(agreement, IDC_REMIT_CLIENT_NAME, full),
         "2 RUR_TRANSACTIONS - 2=2 3=TQBR 4=PSFU 6=Д-2026/17 7=01.02.2026 8=408178100017 9=L01-00000F00 "
         "10=TR01 "
         "11=SPBFUT00A01 12=TR01F 15=500 17=TR01-KEY 19=" +
             full + " 20=185 21=",
         nullptr},
    };
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        ASSERT_TRUE(program.PumpUntil([&] { return HasRow(program, "EXTERNAL_ACCOUNTS", 2); }, 20s));
        // The request is opened for the client selected at that moment, so the selection has to
        // precede the first opening; it is not repeated because the cases leave it alone.
        ASSERT_TRUE(program_test::ClickClient(program, 2));
        for (const SRemittanceCase& c : cases) {
            SCOPED_TRACE(c.name);
            const HWND dialog = OpenRemittance(program);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(platform::ui::WindowText(dialog), "Перевод средств");
            ChooseType(dialog, c.position);
            // The picture is taken after the type is set and before anything is chosen or typed,
            // so it shows the fields as the type lays them out. Several cases share a position and
            // therefore a picture name.
            if (c.position == 5 || c.position == 0)
                program_test::Grab(platform::ui::WidgetOf(dialog),
                                   std::string("remittance-") + std::to_string(c.position));
            // Choices come before texts, so that anything a choice fills in is already there when
            // the typed values replace it.
            for (const auto& [id, text] : c.chosen) Choose(dialog, id, text);
            for (const auto& [id, text] : c.typed) ::SetDlgItemText(dialog, id, text.c_str());
            // A refusal may appear in a message box or in the editor's own line. The number of
            // boxes before the click tells which: if it has not grown, the line is read, otherwise
            // the newest box.
            const size_t before = office.run.boxes.size();
            CBackOfficeRun::Click(dialog, IDOK);
            if (!c.sent.empty()) {
                EXPECT_TRUE(Closed(program));
            } else {
                // Read right after the click with no pumping in between, since these refusals are
                // made in the editor itself and do not wait for the server.
                const std::string shown = office.run.boxes.size() == before
                                              ? CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER)
                                              : office.run.boxes.back();
                EXPECT_EQ(shown, c.refusal);
                EXPECT_EQ(CBackOfficeRun::Editor(program), dialog) << "the input stays";
            }
            // Done after each case, since OpenRemittance accepts whatever editor it finds: one
            // left open by a refused case would be taken for the next case's window.
            program.GetController()->CloseRowEditors();
        }
        // A market where the client has no account says so and greys OK; another client chosen
        // elsewhere leaves the request with the client it was opened for.
        const HWND dialog = OpenRemittance(program);
        ASSERT_NE(dialog, nullptr);
        // This dialog is used only to watch the account box and OK. It is closed without a click
        // on OK, so it adds no line to the expected requests.
        Choose(dialog, IDC_REMIT_FROM_MARKET, "РЕПО с банками");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_REMIT_FROM_ACCOUNT),
                  "У клиента нет счетов на данном рынке");
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDC_REMIT_FROM_ACCOUNT));
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDOK));
        // The selection moves to client 11 while the editor is still open. The next choice of a
        // market makes the editor look up accounts again, and it must find those of client 2.
        ASSERT_TRUE(program_test::ClickClient(program, 11));
        Choose(dialog, IDC_REMIT_FROM_MARKET, "Акции Т+");
        // The box joins the account and its reference in one text; the request sends them apart,
        // as 9=L01-00000F00 and 10=TR01 in the first case above.
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_REMIT_FROM_ACCOUNT), "L01-00000F00  -  TR01");
        EXPECT_TRUE(CBackOfficeRun::Enabled(dialog, IDOK));
        program.GetController()->CloseRowEditors();
    });
    // Built from the same table in the same order, which gives five lines for the eight cases. A
    // refused case that was sent after all would show up as an extra line.
    std::vector<std::string> expected;
    for (const SRemittanceCase& c : cases)
        if (!c.sent.empty()) expected.push_back(c.sent);
    EXPECT_EQ(RequestsOf(office, "RUR_TRANSACTIONS"), expected);
}

// An amount typed on a Russian desktop, "1000,5", goes to the server as 1000.5, never as typed; one
// pasted with a thousands' gap, "1 000", is a thousand; a gap that parts no threes is no amount and
// nothing goes.
TEST(TransfersRun, AnAmountTypedWithADecimalCommaOrPastedWithAGapGoesWithThePoint) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        ASSERT_TRUE(program.PumpUntil([&] { return HasRow(program, "EXTERNAL_ACCOUNTS", 2); }, 20s));
        ASSERT_TRUE(program_test::ClickClient(program, 2));
        // The refused amount comes first: its line, if one were sent, would shift the two that
        // follow and break the count below.
        const struct {
            const char* given;
            bool pasted;
            bool sent;
        } cases[] = {{"10 00", true, false}, {"1 000", true, true}, {"1000,5", false, true}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.given);
            const HWND dialog = OpenRemittance(program);
            ASSERT_NE(dialog, nullptr);
            ChooseType(dialog, 0);
            Choose(dialog, IDC_REMIT_FROM_MARKET, "Акции Т+");
            Choose(dialog, IDC_REMIT_TO_MARKET, "Фьючерсы");
            // Paste and Type enter the amount as a user would, where the other tests set the text
            // directly. The difference matters because the subject here is what the box does with
            // a comma or a gap on its way in.
            if (c.pasted)
                program_test::Paste(::GetDlgItem(dialog, IDC_REMIT_AMOUNT), c.given);
            else
                CBackOfficeRun::Type(dialog, IDC_REMIT_AMOUNT, c.given);
            // The box keeps the comma or the gap; the change to the server's form happens only in
            // the request.
            EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_REMIT_AMOUNT), c.given) << "shown as given";
            CBackOfficeRun::Press(dialog, IDOK);
            if (!c.sent) {
                // Something that must not happen cannot be waited for, so the program gets a fixed
                // 300 ms in which a wrongly accepted amount could close the editor.
                program.Pump(300ms);
                EXPECT_EQ(CBackOfficeRun::Editor(program), dialog) << "the input stays";
                EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_REMIT_AMOUNT), c.given);
                program.GetController()->CloseRowEditors();
            } else {
                EXPECT_TRUE(Closed(program));
            }
        }
    });
    const std::vector<std::string> sent = RequestsOf(office, "RUR_TRANSACTIONS");
    // Fatal, because the two lines after it index the vector and would read past its end if a
    // request were missing.
    ASSERT_EQ(sent.size(), 2u) << testing::PrintToString(sent);
    // The spaces around the pair make the match exact: " 15=1000 " is not found in a line with
    // 15=1000.5 or with the gap still inside, so each amount is told from the other.
    EXPECT_NE(sent[0].find(" 15=1000 "), std::string::npos) << sent[0];
    EXPECT_NE(sent[1].find(" 15=1000.5 "), std::string::npos) << sent[1];
}

// Lots of an instrument named by the board's list move from the debit account's balance to the
// credit account's, under the logged-in client's code on both sides; more lots than the debit
// account holds are refused with the server's text and the input kept; a name the list does not
// know and a fraction of a lot are refused before anything is sent.
TEST(TransfersRun, LotsMoveBetweenTwoAccountsOrTheRefusalIsShown) {
    struct SCase {
        const char* name;
        const char* instrument;
        const char* lots;
        // Says what the editor shows, not whether a request went out: the last case has an answer
        // and is sent all the same, because that refusal comes from the server.
        const char* answer;  // nullptr: taken
    };
    // The lots are taken before the excessive amount is tried, so the balances read at the end
    // show one accepted move followed by one refused.
    const SCase cases[] = {
        {"an unknown instrument", "Неизвестная", "5",
         "Инструмент \"Неизвестная\" не найден среди инструментов перевода."},
        {"a fraction of a lot", "МануВол", "1.5", "Число лотов должно быть целым положительным числом."},
        {"taken", "МануВол", "5", nullptr},
        {"more than held", "МануВол", "100", "Сервер отклонил запись: Недостаточно бумаг на счёте"},
    };
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        ASSERT_TRUE(program.PumpUntil([&] { return HasRow(program, "ACCOUNT_BALANCE", 2); }, 20s));
        // The first from the balance's "Перевести...", the others as the factory opens them.
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        CTableView* view = program_test::OpenTableView(program, kAccountBalanceView, "ACCOUNT_BALANCE");
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(ChooseInRowMenu(view->GetList(), 0, "Перевести..."));
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) != nullptr; }, 10s));
        for (const SCase& c : cases) {
            SCOPED_TRACE(c.name);
            // Comparing addresses finds the first case, whose editor is already open from the
            // row's menu. This works because c is a reference into the array; with a copy the test
            // would be false for each case.
            const HWND dialog = &c == cases ? CBackOfficeRun::Editor(program)
                                            : CBackOfficeRun::OpenOrShow(program, 1, SEditRowRequest::kNew,
                                                                         "ACCOUNT_BALANCE");
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(platform::ui::WindowText(dialog), "Ввод заявки на перевод");
            // The list offers two instruments. The box also takes free text, which is how the
            // unknown name gets in.
            EXPECT_EQ(::SendDlgItemMessage(dialog, IDC_TRANSFER_INSTRUMENT, CB_GETCOUNT, 0, 0), 2);
            ::SetDlgItemText(dialog, IDC_TRANSFER_INSTRUMENT, c.instrument);
            ::SetDlgItemText(dialog, IDC_TRANSFER_LOTS, c.lots);
            ::SetDlgItemText(dialog, IDC_TRANSFER_DEBIT, "L01-00000F00");
            ::SetDlgItemText(dialog, IDC_TRANSFER_CREDIT, "L01-00000F09");
            CBackOfficeRun::Click(dialog, IDOK);
            if (!c.answer) {
                EXPECT_TRUE(Closed(program));
                continue;
            }
            // One wait serves both kinds of refusal: the editor's own text is there at once, the
            // server's comes only after its reply. On a timeout the text actually shown is
            // printed.
            EXPECT_TRUE(program.PumpUntil(
                [&] { return CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER) == c.answer; }, 20s))
                << CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER);
            EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_TRANSFER_LOTS), c.lots);
            program.GetController()->CloseRowEditors();
        }
        // Read after the refused hundred, so these quantities also show that the refusal changed
        // neither account.
        EXPECT_EQ(FieldOf(program, "ACCOUNT_BALANCE", 1, "I_QUANTITY"), "45");
        EXPECT_EQ(FieldOf(program, "ACCOUNT_BALANCE", 2, "I_QUANTITY"), "15");
    });
    // The part the two sent lines share; only the lots in column 5 differ. The instrument typed as
    // "МануВол" goes as 1=WRYI. The unknown name and the fraction have no line here, while the
    // refused 100 has one.
    const std::string sent = "2 COMPLEX_TRANSFER - 1=WRYI 2=TRAN 3=L01-00000F00 4=L01-00000F09 5=";
    EXPECT_EQ(RequestsOf(office, "COMPLEX_TRANSFER"),
              (std::vector<std::string>{sent + "5 6=2 7=2 8=S", sent + "100 6=2 7=2 8=S"}));
}

namespace {

constexpr UINT kAskSecuritiesTransfer = 33244;

// The shown page of the order: the child dialog that holds its kind's boxes.
HWND ShownPage(HWND dialog) {
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::IsWindowVisible(child) && ::GetDlgItem(child, IDC_PAGE_SENDER_ACCOUNT)) return child;
    return nullptr;
}

// One depository order: new (key -1) or copied, its code, what is typed on the order and on its page,
// the boxes checked; what goes out, or the answer that refuses it.
struct SOrderCase {
    const char* name;
    // Key of the row to copy; a negative value makes the loop ask for a new order from the menu
    // command.
    std::int64_t copied;
    // Null for the copy, which leaves code and market as the copied row has them; code that reads
    // this field must check it first.
    const char* code;
    std::vector<std::pair<int, const char*>> order;
    std::vector<std::pair<int, const char*>> page;
    std::vector<int> checked;
    // Null, not an empty string, marks a refused order; each case has either this or refusal set.
    const char* sent;
    const char* refusal;
};

}  // namespace

// The demo (the back office's catalog beside the demo's, as scripts/run serves them) lets the trader
// ask for a securities transfer from the menu: the order's editor comes up for a new order; and
// change a portfolio once a board with portfolios is chosen.
TEST(TransfersRun, TheSecuritiesTransferAndThePortfolioChangeAreReachedFromTheMenu) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        // Found by its caption, as a user would find it, whereas the other tests send the
        // command's number and would not notice a missing or greyed item. The caption ends in the
        // single ellipsis character, unlike the row menus' three dots, and must match it.
        ASSERT_TRUE(program_test::ChooseFromMenuBar(program, "Неторговые операции",
                                                    "Запросить перевод ценных бумаг…"))
            << "the item is there and not greyed";
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) != nullptr; }, 20s));
        const HWND dialog = CBackOfficeRun::Editor(program);
        program_test::Grab(platform::ui::WidgetOf(dialog), "securities-transfer-from-menu");
        EXPECT_NE(::GetDlgItem(dialog, IDC_VB_CODE), nullptr) << "the order's own editor";
        ASSERT_NE(::GetDlgItem(dialog, IDCANCEL), nullptr);
        program_test::ClickButton(dialog, IDCANCEL);
        // The first editor has to be gone before the next item is chosen, or the following wait
        // would be satisfied by the old window.
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));

        // The portfolio change, on a board with portfolios, as the README says.
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        ASSERT_TRUE(program_test::ChooseFromMenuBar(program, "Неторговые операции", "Изменить портфель…"));
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) != nullptr; }, 20s));
        ASSERT_NE(::GetDlgItem(CBackOfficeRun::Editor(program), IDCANCEL), nullptr);
        program_test::ClickButton(CBackOfficeRun::Editor(program), IDCANCEL);
        EXPECT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
    });
}

// Codes 10 and 16 fill the depository page and differ in their type; 35 needs its BIC/BEI and 38 a
// document type its dictionary knows, the date going as day, month and year; a copied order shows
// its page and keeps its code.
TEST(TransfersRun, ADepositoryOrderSendsThePageOfItsCode) {
    // Boxes on the order itself, the same for each new order, so the cases differ only in the code
    // and its page. They come out as columns 7 to 12.
    const std::vector<std::pair<int, const char*>> parties = {{IDC_VB_RECEIVER_ACCOUNT, "ДЕПО-0017"},
                                                              {IDC_VB_RECEIVER, "Иванов"},
                                                              {IDC_VB_INITIATOR_ACCOUNT, "НДЦ-0001"},
                                                              {IDC_VB_INITIATOR, "Депозитарий"},
                                                              {IDC_VB_VOLUME, "100"},
                                                              {IDC_VB_GROUND, "Договор"}};
    const std::vector<std::pair<int, const char*>> depository = {{IDC_PAGE_SENDER_ACCOUNT, "S-1"},
                                                                 {IDC_ADD_TO_DEPO_SECTION, "R-7"}};
    // Complete for code 38 apart from the date, which is set by a message in the loop, and the
    // checked box. The document type is typed as a word and sent as its number: "Паспорт" becomes
    // 30=220.
    const std::vector<std::pair<int, const char*>> document = {{IDC_PAGE_SENDER_ACCOUNT, "S-3"},
                                                               {IDC_DEL_RECEIVER_TYPE, "3"},
                                                               {IDC_DEL_RECEIVER_BIC, "44525"},
                                                               {IDC_DEL_BIK, "44526"},
                                                               {IDC_DEL_DOC_TYPE, "Паспорт"}};
    // Columns 2 to 12 come from the order and those from 13 on from its page. A box of the page
    // left empty is still sent, as in "14=". Codes 10 and 16 give the same page and differ in 2
    // and 3 only; 35 adds 25 and 26, and 38 adds 27 to 40. The copy types nothing, so its whole
    // line comes from row 2.
    const std::vector<SOrderCase> cases = {
        {"code 10",
         -1,
         "10",
         parties,
         depository,
         {},
         "2 EXT_SECURITY_TRANSACTIONS - 2=10 3=160 4=2 5=TQBR 6=AAAT 7=100 8=ДЕПО-0017 9=Иванов 10=НДЦ-0001 "
         "11=Депозитарий 12=Договор 13=S-1 14= 15= 16= 17= 18= 19= 20= 21= 22= 23= 24=R-7",
         nullptr},
        {"code 16",
         -1,
         "16",
         parties,
         depository,
         {},
         "2 EXT_SECURITY_TRANSACTIONS - 2=16 3=161 4=2 5=TQBR 6=AAAT 7=100 8=ДЕПО-0017 9=Иванов 10=НДЦ-0001 "
         "11=Депозитарий 12=Договор 13=S-1 14= 15= 16= 17= 18= 19= 20= 21= 22= 23= 24=R-7",
         nullptr},
        {"no BIC/BEI",
         -1,
         "35",
         parties,
         {{IDC_PAGE_SENDER_ACCOUNT, "S-2"}},
         {},
         nullptr,
         "Не заполнено поле \"BIC/BEI:\": поручение не отправлено."},
        {"code 35",
         -1,
         "35",
         parties,
         {{IDC_PAGE_SENDER_ACCOUNT, "S-2"}, {IDC_POR_SENDER_BIC, "123"}},
         {},
         "2 EXT_SECURITY_TRANSACTIONS - 2=35 3=158 4=2 5=TQBR 6=AAAT 7=100 8=ДЕПО-0017 9=Иванов 10=НДЦ-0001 "
         "11=Депозитарий 12=Договор 13=S-2 14= 15= 19= 20= 21= 25=123 26=",
         nullptr},
        {"an unknown document",
         -1,
         "38",
         parties,
         {{IDC_PAGE_SENDER_ACCOUNT, "S-3"},
          {IDC_DEL_RECEIVER_TYPE, "3"},
          {IDC_DEL_RECEIVER_BIC, "1"},
          {IDC_DEL_BIK, "2"},
          {IDC_DEL_DOC_TYPE, "Справка"}},
         {},
         nullptr,
         "Неизвестный тип документа \"Справка\": поручение не отправлено."},
        {"code 38",
         -1,
         "38",
         parties,
         document,
         {IDC_DEL_PERSON_TYPE},
         "2 EXT_SECURITY_TRANSACTIONS - 2=38 3=159 4=2 5=TQBR 6=AAAT 7=100 8=ДЕПО-0017 9=Иванов 10=НДЦ-0001 "
         "11=Депозитарий 12=Договор 13=S-3 14= 15= 19= 20= 27= 28=3 29=44525 30=220 31= 32= 33= "
         "34=05.03.2024 35= 36= 37= 38= 39=44526 40=1",
         nullptr},
        {"a copy",
         2,
         nullptr,
         {},
         {},
         {},
         "2 EXT_SECURITY_TRANSACTIONS - 2=38 3=159 4=2 5=TQBR 6=CCIT 7=20 8=НДЦ-0001 9=Депозитарий Волга "
         "10=ДЕПО-0017 11=Иванов Иван Петрович 12=Перевод в НДЦ 13=ДЕПО-0017 14=Иванов И.П. 15=РАЗДЕЛ-01 "
         "19=НДЦ-0001 20=ID-77 27=Иванов Иван Петрович 28=3 29=44525 30=220 31=Паспорт РФ 32=4510 33=123456 "
         "34=01.02.2020 35=Москва 36=ОВД Волга 37=ООО Восток 38=EXT-77 39=44526 40=1",
         nullptr},
    };
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        // Row 2 is the source of the copy and of the two openings for viewing at the end.
        ASSERT_TRUE(program.PumpUntil([&] { return HasRow(program, "EXT_SECURITY_TRANSACTIONS", 2); }, 20s));
        ASSERT_TRUE(program_test::ClickClient(program, 2));
        for (const SOrderCase& c : cases) {
            SCOPED_TRACE(c.name);
            HWND dialog = nullptr;
            if (c.copied < 0) {
                program_test::ChooseCommandLater(program, kAskSecuritiesTransfer);
                program.PumpUntil([&] { return CBackOfficeRun::Editor(program) != nullptr; }, 20s);
                dialog = CBackOfficeRun::Editor(program);
            } else {
                dialog = CBackOfficeRun::OpenOrShow(program, c.copied, SEditRowRequest::kCopy,
                                                    "EXT_SECURITY_TRANSACTIONS");
            }
            ASSERT_NE(dialog, nullptr);
            if (c.code) {
                // The code decides which page is shown, so it is chosen before the page is looked
                // up; a handle taken earlier could belong to the page of another code.
                Choose(dialog, IDC_VB_CODE, c.code);
                Choose(dialog, IDC_VB_MARKET, "Акции Т+");
            }
            for (const auto& [id, text] : c.order) ::SetDlgItemText(dialog, id, text);
            const HWND page = ShownPage(dialog);
            ASSERT_NE(page, nullptr);
            // Sent to the page and not to the dialog: SetDlgItemText finds only direct children,
            // and these boxes belong to the page's window.
            for (const auto& [id, text] : c.page) ::SetDlgItemText(page, id, text);
            for (const int id : c.checked) ::CheckDlgButton(page, id, BST_CHECKED);
            program_test::Grab(platform::ui::WidgetOf(dialog),
                               std::string("order-") + (c.code ? c.code : "copy"));
            SYSTEMTIME date{};
            date.wDay = 5;
            date.wMonth = 3;
            date.wYear = 2024;
            // The null check must come first, since a std::string cannot be built from a null
            // pointer, and the copy has no code. The string is needed because comparing the
            // pointers would compare addresses. The date, 5 March 2024, goes out as 34=05.03.2024.
            if (c.code && std::string(c.code) == "38")
                ::SendDlgItemMessage(page, IDC_DEL_DOC_DATE, DTM_SETSYSTEMTIME, GDT_VALID,
                                     reinterpret_cast<LPARAM>(&date));
            if (c.copied >= 0) {
                // A copy keeps its code, so the box for it is greyed; this and the checks below
                // run before OK, while the editor still shows what it read from the row.
                EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDC_VB_CODE));
                // Page boxes filled from row 2. They return in the copy's request: "Иванов И.П."
                // as column 14, "РАЗДЕЛ-01" as 15, "НДЦ-0001" as 19 and "ID-77" as 20. The
                // document type is shown by name though it travels as 30=220.
                const std::pair<int, const char*> shown[] = {{IDC_DEL_SENDER_NAME, "Иванов И.П."},
                                                             {IDC_DEL_SENDER_SECTION, "РАЗДЕЛ-01"},
                                                             {IDC_DEL_SENDER_CLIENT, "Иванов Иван Петрович"},
                                                             {IDC_DEL_TO_ACCOUNT, "НДЦ-0001"},
                                                             {IDC_PAGE_RECEIVER, "ID-77"},
                                                             {IDC_DEL_DOC_TYPE, "Паспорт"}};
                for (const auto& [id, text] : shown) EXPECT_EQ(CBackOfficeRun::Text(page, id), text) << id;
                EXPECT_EQ(::IsDlgButtonChecked(page, IDC_DEL_PERSON_TYPE), BST_CHECKED);
            }
            CBackOfficeRun::Click(dialog, IDOK);
            if (c.sent) {
                EXPECT_TRUE(Closed(program));
            } else {
                // Read at once, as an incomplete order is refused in the editor before anything is
                // sent.
                EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER), c.refusal);
                program.GetController()->CloseRowEditors();
            }
        }
        // A moved or viewed order is only shown: OK is greyed and nothing goes out.
        for (const int operation : {int(SEditRowRequest::kMove), int(SEditRowRequest::kView)}) {
            const HWND dialog =
                CBackOfficeRun::OpenOrShow(program, 2, operation, "EXT_SECURITY_TRANSACTIONS");
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_VB_CODE), "38") << operation;
            EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDOK)) << operation;
            // Pressed although it is greyed; a request sent from here would be an extra line in
            // the final list and fail the comparison.
            CBackOfficeRun::Press(dialog, IDOK);
            program.GetController()->CloseRowEditors();
        }
    });
    // Five of the seven cases are sent, so five lines are expected, in the table's order and with
    // nothing from the refused, moved or viewed orders.
    std::vector<std::string> expected;
    for (const SOrderCase& c : cases)
        if (c.sent) expected.push_back(c.sent);
    EXPECT_EQ(RequestsOf(office, "EXT_SECURITY_TRANSACTIONS"), expected);
}
