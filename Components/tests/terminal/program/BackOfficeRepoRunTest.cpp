// The REPO boards of the demo market's back-office tables in the running program: the group reports
// ordered from the deals list of RPEU, and the broker's deals of RPEO entered, copied and edited.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/program/BackOfficeTestSupport.h"
#include "terminal/res/backoffice/OperationResource.h"
#include "terminal/tableview/ui/TableView.h"

namespace broker_repo_run {

using namespace std::chrono_literals;
using namespace backoffice_test;
using namespace res::backoffice;
using program_test::RowMenuOf;

// The command OpenDeals chooses after it has switched the market, so the list that opens belongs
// to that board.
constexpr UINT kDealsList = 32959;
// Menu captions are compared as whole strings. The menu spells "отчет" with "е" while the dialogs'
// titles spell "отчёт" with "ё", so one cannot stand in for the other.
constexpr const char* kGroupReport = "Групповой отчет";
constexpr const char* kReportWithoutConfirmation = "Отчет без подтверждения";
constexpr const char* kDeals = "DEALS_BROK_RPEO";

// Returned by value, so a test can alter its own setup before it builds the run from it, as the
// test without I_NONE does.
SBackOfficeSetup WithBrokerRepo() {
    SBackOfficeSetup setup;
    setup.markets = "TQBR,TQOB,PSFU,EQRP,PSRP,RPMX,RPEO,RPEU,FOB";
    return setup;
}

// The spaces around the name keep a table from matching inside a longer one: " REPORT_4 " is found
// in "2 REPORT_4 - 1=502" but would not be in "2 REPORT_42 - 1=502". The order of sending is kept,
// and the expected vectors rely on it.
std::vector<std::string> RequestsOf(CBackOfficeRun& office, const std::string& table) {
    std::vector<std::string> lines;
    for (const std::string& line : office.Requests())
        if (line.find(" " + table + " ") != std::string::npos) lines.push_back(line);
    return lines;
}

testing::AssertionResult Closed(program::CProgram& program) {
    // Taken before the wait, so that on a timeout the dialog's own answer line can be read into
    // the failure message.
    const HWND dialog = CBackOfficeRun::Editor(program);
    if (program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "still open: " << CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER);
}

// "Список сделок" of the board, once it lists the board's `count` deals.
CTableView* OpenDeals(program::CProgram& program, const char* board, const char* table, int count) {
    if (!program_test::ChooseMarket(program, board)) return nullptr;
    program_test::ChooseCommandLater(program, kDealsList);
    CTableView* view = nullptr;
    // The outcome of the wait is not returned: null means the view never appeared, while a view
    // still short of its rows after 20 seconds is returned as it is.
    program.PumpUntil(
        [&] {
            view = program_test::FindTableView(*program.GetFrame(), table);
            return view && ::SendMessage(view->GetList(), LVM_GETITEMCOUNT, 0, 0) >= count;
        },
        20s);
    return view;
}

// The texts of each item in the list's column of that caption.
std::vector<std::string> Cells(HWND list, const char* caption) {
    // -1 stands for a caption not found; it ends the search loop once replaced and keeps the
    // second loop from running at all.
    int column = -1;
    // Stops at the first match, at the first index the list has no column for, or after 64
    // columns.
    for (int c = 0; column < 0 && c < 64; ++c) {
        char text[64] = {};
        LVCOLUMN info{};
        info.mask = LVCF_TEXT;
        info.pszText = text;
        // The size in bytes is also the size in characters here, since the text is char; longer
        // captions and cells are cut to 63 characters.
        info.cchTextMax = sizeof text;
        if (!::SendMessage(list, LVM_GETCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&info)))
            break;
        if (std::string(text) == caption) column = c;
    }
    std::vector<std::string> cells;
    const auto count = static_cast<int>(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    // A missing column gives an empty vector, so a comparison with the expected cells fails
    // instead of reading some other column.
    for (int i = 0; column >= 0 && i < count; ++i) {
        char text[64] = {};
        LVITEM item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        cells.emplace_back(text);
    }
    return cells;
}

// A list view keeps a check box as a state image: 1 is the empty box, 2 the checked one. The image
// index sits in bits 12 to 15 of the state, so a checked item reads 0x2000 under the mask.
bool IsChecked(HWND list, int item) {
    return (::SendMessage(list, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_STATEIMAGEMASK) &
            LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

void SetChecked(HWND list, int item, bool on) {
    LVITEM state{};
    // The mask limits the change to the check box; selection and focus stay as they were.
    state.stateMask = LVIS_STATEIMAGEMASK;
    state.state = INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
    ::SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
}

// The deal's menu item chosen on its row, and the dialog it opened.
HWND OrderReport(program::CProgram& program, CTableView& view, std::int64_t deal, const char* item) {
    // The row is found by the deal's key and not by its position, so this works whatever the
    // sorting of the view. A failure is recorded with ADD_FAILURE because the ASSERT macros cannot
    // be used in a function that returns a value; the null handle then stops the caller.
    std::string why;
    if (!program_test::ChooseOnRow(view, deal, {item}, &why)) {
        ADD_FAILURE() << item << ": " << why;
        return nullptr;
    }
    // The menu command may open the dialog later, hence the wait; null comes back when no editor
    // shows up within 10 seconds.
    program.PumpUntil([&] { return CBackOfficeRun::Editor(program) != nullptr; }, 10s);
    return CBackOfficeRun::Editor(program);
}

// The deal's menu orders a report for the deals that may go with it: a group report lists the waiting
// and the blocked deals of the same account and partner, the clicked one checked, in the view's
// columns; a fifth checked deal and none at all are refused; the keys go in list order. A report
// without confirmation lists only the waiting ones.
TEST(BackOfficeRepoRun, AGroupReportCarriesUpToFourDealsOfTheClickedOnesKind) {
    CBackOfficeRun office(WithBrokerRepo());
    office.run.Run([&](program::CProgram& program) {
        // An ASSERT in here leaves just the lambda, so the checks of the sent requests after Run
        // are still made.
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        // Seven deals are waited for, though the group report below offers five of them.
        CTableView* view = OpenDeals(program, "RPEU", "DEALS_RPEU", 7);
        ASSERT_NE(view, nullptr);
        const std::vector<std::string> items = RowMenuOf(*view, 501);
        for (const char* text : {kGroupReport, kReportWithoutConfirmation})
            EXPECT_NE(std::find(items.begin(), items.end(), text), items.end()) << text;

        HWND dialog = OrderReport(program, *view, 503, kGroupReport);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Групповой отчёт");
        HWND list = ::GetDlgItem(dialog, IDC_GROUP_REPORT_DEALS);
        // These are deals 501 to 505 in key order, so list row i holds deal 501 + i.
        EXPECT_EQ(Cells(list, "Цена"), (std::vector<std::string>{"98.5", "98.6", "99.1", "99.2", "98.7"}));
        // Row 2 is deal 503, the one whose menu was used.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(IsChecked(list, i), i == 2) << i;
        // The view's window width, give or take the dialog's frame.
        RECT viewRect{}, dialogRect{};
        ::GetWindowRect(::GetParent(view->GetList()), &viewRect);
        ::GetWindowRect(dialog, &dialogRect);
        EXPECT_NEAR(dialogRect.right - dialogRect.left, viewRect.right - viewRect.left, 8);
        program_test::Grab(platform::ui::WidgetOf(dialog), "group-report");
        {
            // Collects the texts of the message boxes while it is in scope; both refusals are
            // compared at once, in the order they came.
            CBoxes boxes;
            // The clicked deal is the single checked one, so clearing it leaves nothing to report.
            SetChecked(list, 2, false);
            CBackOfficeRun::Click(dialog, IDOK);
            // Five checked deals are one more than a report carries.
            for (int i = 0; i < 5; ++i) SetChecked(list, i, true);
            CBackOfficeRun::Click(dialog, IDOK);
            EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Не выбрано ни одной сделки.",
                                                             "Разрешено подтверждать не более 4 сделок."}));
            // A refusal must leave the same dialog open, as the next steps go on with its check
            // marks.
            EXPECT_EQ(CBackOfficeRun::Editor(program), dialog);
        }
        // Clearing row 0 drops deal 501 and leaves 502 to 505, the four keys expected in REPORT_4.
        SetChecked(list, 0, false);
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(Closed(program));

        // The view sorted by price, highest first, the deals keep their keys.
        ASSERT_TRUE(view->FillEditRequest(0));
        QvDb2::CTableRepresentationBase* shown = view->GetEditRequest().m_pRepresentation;
        ASSERT_NE(shown, nullptr);
        // Sorting takes a displayed column, while the acronym is known by the base column, so each
        // displayed index is translated first; a negative base index has no base column to look
        // at.
        for (int c = 0; c < shown->GetDisplayedColumnCount(); ++c) {
            const int base = shown->GetBaseColumnIndex(static_cast<unsigned>(c));
            if (base >= 0 && shown->GetBaseColumn()[static_cast<size_t>(base)].acronym == "I_PRICE")
                shown->SortByColumn(static_cast<unsigned>(c), false);
        }
        // The request is filled again because the sort has changed which deal stands in row 0. It
        // is now 504, whose price of 99.2 is the highest, which shows that the sort took effect.
        ASSERT_TRUE(view->FillEditRequest(0));
        EXPECT_EQ(view->GetEditRequest().m_nRowKey, 504);
        dialog = OrderReport(program, *view, 505, kReportWithoutConfirmation);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Отчёт без подтверждения");
        list = ::GetDlgItem(dialog, IDC_GROUP_REPORT_DEALS);
        // Deal 502 at 98.6 is gone from the choice, and the rest stand in key order although the
        // view is now sorted by price.
        EXPECT_EQ(Cells(list, "Цена"), (std::vector<std::string>{"98.5", "99.1", "99.2", "98.7"}));
        // Row 0 is deal 501. Together with the clicked 505 it gives "1=501 2=505": the fields
        // follow the list, not the order of checking.
        SetChecked(list, 0, true);
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(Closed(program));
    });
    EXPECT_EQ(RequestsOf(office, "REPORT_4"),
              (std::vector<std::string>{"2 REPORT_4 - 1=502 2=503 3=504 4=505"}));
    EXPECT_EQ(RequestsOf(office, "COMPLEX_REPORT"),
              (std::vector<std::string>{"2 COMPLEX_REPORT - 1=501 2=505"}));
}

// The button shown pushed, as the colour buttons paint it.
bool Pushed(HWND dialog, int id) {
    // The chosen side is read from the pushed state, so the tests use this for buy and sell and
    // Checked for the ordinary radio buttons.
    return (::SendDlgItemMessage(dialog, id, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
}

// Every date picker of the deal on 17.12.2026, its time on 11:05:00.
void SetMoments(HWND dialog) {
    // A fixed moment keeps the expected requests the same on whatever day the test runs.
    SYSTEMTIME moment{};
    moment.wYear = 2026;
    moment.wMonth = 12;
    moment.wDay = 17;
    for (int id : {IDC_REPO_MONEY_DATE, IDC_REPO_SHARES_DATE, IDC_REPO_MONEY_DATE2, IDC_REPO_SHARES_DATE2,
                   IDC_REPO_AGREEMENT_DATE, IDC_REPO_EXEC_DATE})
        ::SendDlgItemMessage(dialog, id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&moment));
    // Set after the loop, so the date pickers get midnight. The time picker is given the same full
    // date, because the control needs a valid date along with the time.
    moment.wHour = 11;
    moment.wMinute = 5;
    ::SendDlgItemMessage(dialog, IDC_REPO_EXEC_TIME, DTM_SETSYSTEMTIME, GDT_VALID,
                         reinterpret_cast<LPARAM>(&moment));
}

// Deals whose table cannot tell their kind (no I_NONE) are not listed unfiltered: the dialog says so
// and closes, and nothing is sent.
TEST(BackOfficeRepoRun, AGroupReportOfDealsWithoutTheirKindListsNone) {
    SBackOfficeSetup setup = WithBrokerRepo();
    // Cuts the column's definition out of the back-office tables, which leaves the dialog nothing
    // to tell the deals' kind by.
    setup.backOfficeCut = "<I_NONE num=\"8\"/>";
    CBackOfficeRun office(setup);
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        CTableView* view = OpenDeals(program, "RPEU", "DEALS_RPEU", 7);
        ASSERT_NE(view, nullptr);
        // Must exist before the report is ordered, since the message appears while the dialog is
        // opening.
        CBoxes boxes;
        // The handle is ignored: the dialog may have closed itself by the time the wait looks for
        // it. What counts is that no editor remains.
        OrderReport(program, *view, 501, kGroupReport);
        EXPECT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 10s));
        ASSERT_EQ(boxes.texts.size(), 1u);
        // Only the beginning is compared; the reason after the colon is left open.
        EXPECT_EQ(boxes.texts[0].rfind("Сделки для отчёта не подобраны: ", 0), 0u) << boxes.texts[0];
    });
    EXPECT_TRUE(RequestsOf(office, "REPORT_4").empty());
}

// "Добавить..." on the board's deals opens "Новая сделка" as a buy with an internal counterparty and
// no intermediary; it sends everything typed (the price's comma as a point), the empty optional legs
// left out, and refuses a deal without its settlement condition. An outside partner's sell with an
// intermediary sends the partner's and the intermediary's keys instead of the counterparty's account.
// A copied deal opens with its own side and partner; an edited one sends only its reverse leg. The
// terminal's market stays its own throughout.
TEST(BackOfficeRepoRun, ABrokersRepoDealIsEnteredCopiedAndEdited) {
    CBackOfficeRun office(WithBrokerRepo());
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        ASSERT_TRUE(program_test::ClickClient(program, 2));
        CTableView* view = OpenDeals(program, "RPEO", kDeals, 3);
        ASSERT_NE(view, nullptr);
        ::SendMessage(view->m_hWnd, WM_COMMAND, kRowAdd, 0);
        // No wait is needed here: SendMessage returns after the command has been handled, and the
        // dialog is expected to be open by then.
        HWND dialog = CBackOfficeRun::Editor(program);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Новая сделка");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_REPO_MARKET), "РЕПО брокера");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_EDITOR_INSTRUMENT), "SU26207RMFS9");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_REPO_NAME), "ОФЗ-26207");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_REPO_ACCOUNT), "RP-00000F00  -  TR01R");
        EXPECT_TRUE(Pushed(dialog, IDC_REPO_BUY));
        EXPECT_FALSE(Pushed(dialog, IDC_REPO_SELL));
        EXPECT_TRUE(Checked(dialog, IDC_REPO_INTERNAL));
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDC_REPO_BANK));
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDC_REPO_AGENT));
        // Nothing is preselected, and the refusal further down depends on that.
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_REPO_PAY_CONDITION), "");
        CBackOfficeRun::Type(dialog, IDC_REPO_TICKET, "9001");
        CBackOfficeRun::Type(dialog, IDC_REPO_PRICE, "99,5");
        CBackOfficeRun::Type(dialog, IDC_REPO_QUANTITY, "10");
        CBackOfficeRun::Type(dialog, IDC_REPO_ACCRUED, "1.5");
        Choose(dialog, IDC_REPO_TRADER, "Орлов Павел Андреевич");
        // Choosing the trader fills in the account, which goes out as fields 24 and 25; the
        // partner's account below goes as 29 and 30.
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_REPO_TRADER_ACCOUNT), "RP-00000F11  -  TD11R");
        Choose(dialog, IDC_REPO_PARTNER, "Петрова Анна Сергеевна");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_REPO_PARTNER_ACCOUNT), "RP-00000F03  -  AN02R");
        SetMoments(dialog);
        {
            CBoxes boxes;
            CBackOfficeRun::Click(dialog, IDOK);
            EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Не выбраны условия расчетов"}));
        }
        // The refused dialog keeps all that was typed, so this one choice completes the deal.
        Choose(dialog, IDC_REPO_PAY_CONDITION, "Предоплата");
        program_test::Grab(platform::ui::WidgetOf(dialog), "broker-repo-deal");
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(Closed(program));

        ::SendMessage(view->m_hWnd, WM_COMMAND, kRowAdd, 0);
        dialog = CBackOfficeRun::Editor(program);
        ASSERT_NE(dialog, nullptr);
        // The click has to move the pushed state from one button to the other, as both are checked
        // next.
        CBackOfficeRun::Click(dialog, IDC_REPO_SELL);
        EXPECT_TRUE(Pushed(dialog, IDC_REPO_SELL));
        EXPECT_FALSE(Pushed(dialog, IDC_REPO_BUY));
        ChooseRadio(dialog, IDC_REPO_OUTSIDE, IDC_REPO_INTERNAL);
        EXPECT_TRUE(CBackOfficeRun::Enabled(dialog, IDC_REPO_BANK));
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDC_REPO_PARTNER_ACCOUNT));
        Choose(dialog, IDC_REPO_BANK, "Камский банк");
        // The intermediary's fields are disabled until this mark is set, so it comes before the
        // choices below.
        program_test::CheckMark(dialog, IDC_REPO_AGENT_ON);
        Choose(dialog, IDC_REPO_AGENT, "Агент Запад");
        Choose(dialog, IDC_REPO_AGENT_CURRENCY, "USD");
        CBackOfficeRun::Type(dialog, IDC_REPO_AGENT_COMMISSION, "100");
        // A trader without accounts on the board leaves the accounts of the one before.
        Choose(dialog, IDC_REPO_TRADER, "Орлов Павел Андреевич");
        Choose(dialog, IDC_REPO_TRADER, "Сидоров Алексей Ильич");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_REPO_TRADER_ACCOUNT), "RP-00000F11  -  TD11R");
        CBackOfficeRun::Type(dialog, IDC_REPO_PRICE, "98");
        CBackOfficeRun::Type(dialog, IDC_REPO_QUANTITY, "5");
        // The first deal left the rate empty and has no field 8; this one sends 8=7.25.
        CBackOfficeRun::Type(dialog, IDC_REPO_RATE, "7.25");
        SetMoments(dialog);
        Choose(dialog, IDC_REPO_PAY_CONDITION, "Поставка против платежа");
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(Closed(program));

        // Another board is made current so that the copy and the edit must take their market from
        // the row's table, not from the terminal.
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        dialog = CBackOfficeRun::Show(program, 406, SEditRowRequest::kCopy, kDeals);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(program.GetModel(0)->GetCurrentMarketCode(), "TQBR");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_REPO_MARKET), "РЕПО брокера");
        EXPECT_TRUE(Pushed(dialog, IDC_REPO_SELL));
        EXPECT_FALSE(Pushed(dialog, IDC_REPO_BUY));
        EXPECT_TRUE(Checked(dialog, IDC_REPO_OUTSIDE));
        EXPECT_FALSE(Checked(dialog, IDC_REPO_INTERNAL));
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_REPO_BANK), "Камский банк");
        EXPECT_TRUE(Checked(dialog, IDC_REPO_AGENT_ON));
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_REPO_AGENT), "Агент Восток");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_REPO_PAY_CONDITION), "Предоплата");
        // Confirmed untouched, so the request shows what the copy took from row 406: its own
        // dates, side, partner and intermediary, sent as a new deal without a row key.
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(Closed(program));

        dialog = CBackOfficeRun::Show(program, 401, SEditRowRequest::kEdit, kDeals);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(program.GetModel(0)->GetCurrentMarketCode(), "TQBR");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_REPO_PRICE), "98.5");
        // The first leg is locked in an edit, while the accrued interest and the dates of the
        // reverse leg stay open.
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDC_REPO_PRICE));
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDC_REPO_PAY_CONDITION));
        EXPECT_TRUE(CBackOfficeRun::Enabled(dialog, IDC_REPO_ACCRUED2));
        EXPECT_TRUE(CBackOfficeRun::Enabled(dialog, IDC_REPO_MONEY_DATE2));
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_REPO_ACCRUED2), "14.1");
        EXPECT_TRUE(Pushed(dialog, IDC_REPO_BUY));
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_REPO_BANK), "Банк Урала");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_REPO_TRADER), "Орлов Павел Андреевич");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_REPO_TRADER_ACCOUNT), "RP-00000F11  -  TD11R");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_REPO_ACCOUNT), "RP-00000F00  -  TR01R");
        // Nothing was changed, yet the reverse leg is sent whole: 14.1 and the two dates under key
        // 401.
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(Closed(program));
    });
    // The dates SetMoments gave the first two deals. The string begins and ends with a space, so
    // it fits between "9=" and "17=RUB"; the copied deal has dates of its own and does not use it.
    const std::string dates =
        " 10=17.12.2026 11=17.12.2026 12=17.12.2026 13=17.12.2026 14=17.12.2026 15=17.12.2026 "
        "16=11.05.00 ";
    // New deals begin with 2 and have "-" for the key; the edit begins with 3 and names row 401.
    // Field 20 follows the side, 3 for the buy and 4 for both sells, and field 19 the settlement
    // condition, 145 for "Предоплата" and 144 for "Поставка против платежа". Some empty values
    // still go as bare fields, such as "1=" for the second deal's untyped ticket.
    EXPECT_EQ(
        RequestsOf(office, kDeals),
        (std::vector<std::string>{
            "2 DEALS_BROK_RPEO - 1=9001 2=ОФЗ-26207 3=99.5 4=10 5=1.5 9=" + dates +
                "17=RUB 18=RUB 19=145 20=3 21=RP-00000F00 22=TR01R 23=RPEO 24=RP-00000F11 25=TD11R "
                "29=RP-00000F03 30=AN02R",
            "2 DEALS_BROK_RPEO - 1= 2=ОФЗ-26207 3=98 4=5 5= 8=7.25 9=" + dates +
                "17=RUB 18=RUB 19=144 20=4 21=RP-00000F00 22=TR01R 23=RPEO 24=RP-00000F11 25=TD11R 26=2 "
                "27=USD 28=100 31=MC0000000006",
            "2 DEALS_BROK_RPEO - 1=4406 2=ОФЗ-26207 3=98.8 4=600 5= 9= 10=18.12.2026 11=18.12.2026 "
            "12=25.12.2026 13=25.12.2026 14=16.12.2026 15=18.12.2026 16=12.00.00 17=RUB 18=USD 19=145 20=4 "
            "21=RP-00000F00 22=TR01R 23=RPEO 24= 25= 26=1 27=USD 28=150 31=MC0000000006",
            "3 DEALS_BROK_RPEO 401 0=401 6=14.1 12=24.12.2026 13=24.12.2026"}));
}

}  // namespace broker_repo_run
