// The margin and liquidity editors in the running program against the demo market: what their rows
// show and send, and a liquidity list copied from its view with its coefficients.
#include <gtest/gtest.h>

#include <QWidget>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/dialogs/ui/QvDlgBase.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/backoffice/ReferenceResource.h"
#include "terminal/res/backoffice/Resource.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/tables/Table.h"
#include "terminal/tableview/ui/TableView.h"

#include "terminal/program/BackOfficeTestSupport.h"

namespace backoffice_margin_run {

using namespace std::chrono_literals;
using namespace backoffice_test;

// The margin and liquidity editors on the demo's TQBR: a shown row keeps its board, a new one is
// TQBR's; a coefficient's type greys the value it does not use, and an empty validity date is not
// sent.
TEST(BackOfficeRun, TheMarginAndLiquidityEditorsShowTheirRowsAndSendWhatTheyHold) {
    // An expected request starts with 3 for a shown row and 2 for a new one, then the table, the
    // row's key or a dash, and column=value pairs; a shown row repeats its key as 0=. Key -1 asks
    // for a new row. A margin instrument's direction is one number: selling alone goes as 3=2,
    // both as 3=3, neither as 3=0, so buying adds 1. {client} holds the place of the current
    // client's id, known only at run time. Empty fields differ by column: the new leverage step
    // drops 2= for its lower bound but keeps a bare 4= for its leverage.
    const std::vector<SMarketRowCase> cases = {
        {"an instrument of a margin list on PSFU, its list and selling only; buying added",
         "MARGIN_LIST_CONTENT",
         3,
         {{IDC_ROW_MARKET, "Рынок: PSFU"},
          {IDC_MARGIN_LIST, "Расширенный"},
          {IDC_EDITOR_INSTRUMENT, "ZWREM7"},
          {IDC_MARGIN_MAXSIZE, "100"}},
         {},
         {{IDC_MARGIN_MAXSIZE, "250"}},
         {},
         -1,
         "3 MARGIN_LIST_CONTENT 3 0=3 1=2 2=ZWREM7 3=3 4=PSFU 5=ZWREM7 6=250",
         {{IDC_MARGIN_BUY, false}, {IDC_MARGIN_SELL, true}},
         {{IDC_MARGIN_BUY, true}}},
        {"a new instrument of a margin list with no direction: 0, and the lists without key 0",
         "MARGIN_LIST_CONTENT",
         -1,
         {{IDC_ROW_MARKET, "Рынок: TQBR"}},
         {},
         {},
         {{IDC_MARGIN_LIST, "Основной маржинальный"}, {IDC_EDITOR_INSTRUMENT, "CCIT"}},
         2,
         "2 MARGIN_LIST_CONTENT - 1=1 2=CCIT 3=0 4=TQBR 5=CCIT 6=",
         {{IDC_MARGIN_BUY, false}, {IDC_MARGIN_SELL, false}}},
        {"a client's own instrument keeps its client and board",
         "MARGIN_WHITE_LIST",
         2,
         {{IDC_ROW_MARKET, "Рынок: PSFU"},
          {IDC_ROW_CLIENT, "Клиент: Иванов Иван Петрович"},
          {IDC_EDITOR_INSTRUMENT, "WRIPH7"},
          {IDC_MARGIN_MAXSIZE, "50"}},
         {},
         {},
         {},
         -1,
         "3 MARGIN_WHITE_LIST 2 0=2 1=2 2=WRIPH7 3=3 4=PSFU 5=WRIPH7 6=50",
         {{IDC_MARGIN_BUY, true}, {IDC_MARGIN_SELL, false}},
         {{IDC_MARGIN_SELL, true}}},
        {"a new own instrument is the current client's",
         "MARGIN_WHITE_LIST",
         -1,
         {},
         {},
         {{IDC_MARGIN_MAXSIZE, "10"}},
         {{IDC_EDITOR_INSTRUMENT, "WRYI"}},
         -1,
         "2 MARGIN_WHITE_LIST - 1={client} 2=WRYI 3=2 4=TQBR 5=WRYI 6=10",
         {},
         {{IDC_MARGIN_SELL, true}}},
        {"a new leverage step: an empty lower bound is left out, an empty leverage sent",
         "MARGIN_VALUES_CONTENT",
         -1,
         {{IDC_MARGIN_VALUES_LIST, "Плечи 2027"}},
         {},
         {{IDC_MARGIN_DAYS_TO, "60"}},
         {},
         -1,
         "2 MARGIN_VALUES_CONTENT - 1=1 3=60 4="},
        {"a leverage step shown and changed",
         "MARGIN_VALUES_CONTENT",
         1,
         {{IDC_MARGIN_DAYS_FROM, "0"}, {IDC_MARGIN_DAYS_TO, "30"}, {IDC_MARGIN_VALUE, "2"}},
         {},
         {{IDC_MARGIN_VALUE, "3"}},
         {},
         -1,
         "3 MARGIN_VALUES_CONTENT 1 0=1 1=1 2=0 3=30 4=3"},
        {"the margin parameters of a client",
         "MAIN_MARGIN",
         1,
         {{IDC_MAIN_MARGIN_VALUE, "2"},
          {IDC_MAIN_MARGIN_LIMIT, "50"},
          {IDC_MAIN_MARGIN_DISCOUNT, "25"},
          {IDC_MAIN_MARGIN_LIMIT_PSFU, "0"}},
         {},
         {{IDC_MAIN_MARGIN_DISCOUNT, "20"}},
         {},
         -1,
         "3 MAIN_MARGIN 1 0=1 2=2 3=20 4=0 5=50"},
        {"the share board's margin clients have the leverage alone: the rest greyed, not sent",
         "MAIN_MARGIN_TQ",
         701,
         {},
         {{IDC_MAIN_MARGIN_VALUE, true},
          {IDC_MAIN_MARGIN_LIMIT, false},
          {IDC_MAIN_MARGIN_DISCOUNT, false},
          {IDC_MAIN_MARGIN_LIMIT_PSFU, false}},
         {{IDC_MAIN_MARGIN_VALUE, "3"}},
         {},
         -1,
         "3 MAIN_MARGIN_TQ 701 0=701 10=3"},
        {"a coefficient by a discount plan list: the value greyed but sent, no date",
         "LIQUIDITY",
         4,
         {{IDC_ROW_MARKET, "Рынок: PSFU"},
          {IDC_EDITOR_INSTRUMENT, "ZWREM7"},
          {IDC_LIQUIDITY_LIST, "Фьючерсы основные"},
          {IDC_LIQUIDITY_TYPE, "По шкале дисконтов"},
          {IDC_LIQUIDITY_PLAN_LIST, "Основная шкала"},
          {IDC_LIQUIDITY_VALUE, "0.6"},
          {IDC_LIQUIDITY_PRIORITY, "2"}},
         {{IDC_LIQUIDITY_VALUE, false}, {IDC_LIQUIDITY_PLAN_LIST, true}},
         {},
         {},
         -1,
         "3 LIQUIDITY 4 0=4 1=ZWREM7 2=0.6 3=2 4=PSFU 5=ZWREM7 6=2 8=198 9=7"},
        {"a coefficient of its own with its date, turned to a plan list's",
         "LIQUIDITY",
         3,
         {{IDC_EDITOR_INSTRUMENT, "WRIPH7"}, {IDC_LIQUIDITY_VALUE, "0.8"}},
         {{IDC_LIQUIDITY_VALUE, true}, {IDC_LIQUIDITY_PLAN_LIST, false}},
         {},
         {{IDC_LIQUIDITY_TYPE, "По шкале дисконтов"}, {IDC_LIQUIDITY_PLAN_LIST, "Льготная шкала"}},
         -1,
         "3 LIQUIDITY 3 0=3 1=WRIPH7 2=0.8 3=2 4=PSFU 5=WRIPH7 6=1 7=31.12.2027 8=198 9=8"},
        {"a new coefficient: of its own, the plan list greyed, no date",
         "LIQUIDITY",
         -1,
         {{IDC_ROW_MARKET, "Рынок: TQBR"}, {IDC_LIQUIDITY_TYPE, "Собственный"}},
         {{IDC_LIQUIDITY_VALUE, true}, {IDC_LIQUIDITY_PLAN_LIST, false}},
         {{IDC_LIQUIDITY_VALUE, "0.75"}, {IDC_LIQUIDITY_PRIORITY, "5"}},
         {{IDC_EDITOR_INSTRUMENT, "CCIT"}, {IDC_LIQUIDITY_LIST, "Акции первого уровня"}},
         -1,
         "2 LIQUIDITY - 1=CCIT 2=0.75 3=1 4=TQBR 5=CCIT 6=5 8=199 9=7"},
    };
    // In LIQUIDITY a greyed field still goes: row 4 sends 2=0.6 though its value is greyed, and
    // the new row sends 9=7 though its plan list is. 8=198 marks a coefficient by a plan list,
    // 8=199 one of its own. Row 3 keeps its date in column 7 when its type is changed.
    // MAIN_MARGIN_TQ differs: its greyed fields are left out, so only 0=701 and 10=3 remain. The
    // new rows' 4=TQBR holds only if the run stands on that board.
    EditEachOnTqbr(cases);
}

// A liquidity list copied from its view with its coefficients: the new list goes first, and each
// coefficient after the server's answer to the one before, under the new list's number; the one
// the server refuses is named in the result, which stays on screen.
TEST(BackOfficeRun, ALiquidityListCopiedFromItsViewTakesItsCoefficientsAlong) {
    // The command that opens the view over LIQUIDITY_LISTS; the copy has to start from a row menu
    // there, not from a direct request for the editor.
    constexpr UINT kLiquidityListsView = 33002;
    // Lives outside the run because its recorded requests are compared after the program has
    // ended.
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        // A failed ASSERT leaves only this lambda, so the comparison of requests after the run is
        // still made.
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        // Taken before the command, since a change of the active child is the sign that the view
        // has opened.
        const HWND before = frame.GetActiveChild();
        ASSERT_TRUE(program_test::ChooseCommand(program, kLiquidityListsView));
        ASSERT_TRUE(program.PumpUntil([&] { return frame.GetActiveChild() != before; }, 10s));
        CTableView* view = program_test::FindTableView(frame, "LIQUIDITY_LISTS");
        ASSERT_NE(view, nullptr);
        // The list takes its row count at its next paint.
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                // Rendering the widget runs its paint code at each poll, so the count asked for
                // next is fresh even when nothing else would repaint the list.
                platform::ui::FindWindow(view->GetList())->Client()->grab();
                return ::SendMessage(view->GetList(), LVM_GETITEMCOUNT, 0, 0) == 2;
            },
            10s));
        HWND dialog = nullptr;
        // The view's row order is not relied on: the copy editor is opened on each row in turn
        // until its name field shows the wanted list. A dialog left non-null ends the loop.
        for (int row = 0; row < 2 && !dialog; ++row) {
            ASSERT_TRUE(ChooseInRowMenu(view->GetList(), row, "Копировать..."));
            // The condition stores the editor's window as it polls. On a time-out the handle stays
            // null and the next row is tried, so the result of the wait itself is not needed.
            program.PumpUntil([&] { return (dialog = CBackOfficeRun::Editor(program)) != nullptr; }, 10s);
            if (dialog && CBackOfficeRun::Text(dialog, IDC_LIST_NAME) != "Фьючерсы основные") {
                CBackOfficeRun::Click(dialog, IDCANCEL);
                // Cleared so that the loop goes on, and so that the assertion below fails if
                // neither row is the wanted list.
                dialog = nullptr;
            }
        }
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Списки коэффициентов ликвидности");
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, IDC_LIQUIDITY_COPY_ALL)));
        // The box starts checked, so a plain OK takes the coefficients along.
        EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_LIQUIDITY_COPY_ALL), BST_CHECKED);
        CBackOfficeRun::Type(dialog, IDC_LIST_NAME, "Фьючерсы копия");
        CBackOfficeRun::Click(dialog, IDOK);
        // The editor stays open after a copy with a refusal, so the wait is for the result text,
        // not for the window to close. The progress text has no such word, and the refusals are
        // introduced by "скопированы", which does not match either.
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                return CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER).find("скопировано") !=
                       std::string::npos;
            },
            30s));
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER),
                  "2 из 3 скопировано; не скопированы: VWRCU7");
        EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_LIQUIDITY_COPY_ALL), BST_UNCHECKED);
        // The list is already saved under its new name; an enabled OK could send it a second time.
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDOK));
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDCANCEL), "Закрыть");
        EXPECT_EQ(CBackOfficeRun::Editor(program), dialog);
        // The copies are in the local table once the server has them.
        QvDb2::CTable* coefficients =
            program.GetBinding(0)->GetController().GetDataSource()->GetTable("LIQUIDITY");
        ASSERT_NE(coefficients, nullptr);
        std::vector<QvDb2::CRow> rows;
        coefficients->GetAllRows(rows);
        int ofCopy = 0;
        for (const QvDb2::CRow& row : rows) {
            // The key is compared as text, and a null string is passed over before a std::string
            // is built from it.
            const char* list = row.GetField(*coefficients, "I_LIQUIDITY_LIST").GetString();
            // Each match adds 1. The new list has key 3, the same number that the coefficients'
            // requests carry as 3=3.
            ofCopy += list && std::string(list) == "3";
        }
        // Two of the three: the refused VWRCU7 must not show up in the local table.
        EXPECT_EQ(ofCopy, 2);
        CBackOfficeRun::Click(dialog, IDCANCEL);
        EXPECT_EQ(CBackOfficeRun::Editor(program), nullptr);
    });
    // Equality of the whole vector fixes the order as well as the content. The coefficients keep
    // their own board, value and date and change only the list: WRIPH7 is 3=2 in its source row
    // and 3=3 here. VWRCU7 is among them because it was refused after it had been sent, and the
    // refusal comes last, after two accepted rows.
    EXPECT_EQ(
        office.Requests(),
        (std::vector<std::string>{"2 LIQUIDITY_LISTS - 1=Фьючерсы копия",
                                  "2 LIQUIDITY - 1=WRIPH7 2=0.8 3=3 4=PSFU 5=WRIPH7 6=1 7=31.12.2027 8=199",
                                  "2 LIQUIDITY - 1=ZWREM7 2=0.6 3=3 4=PSFU 5=ZWREM7 6=2 8=198 9=7",
                                  "2 LIQUIDITY - 1=VWRCU7 2=0.4 3=3 4=PSFU 5=VWRCU7 6=3 8=199"}));
}

// The server falling silent in the middle of a copy ends it: the result names the coefficient that
// got no answer, the rest are not sent, and the editor, its list saved, offers nothing to send again.
// The server answers the list and none of its coefficients, so the copy stands waiting on the first.
TEST(BackOfficeRun, ACopyWhoseAnswerDoesNotComeEndsWithoutSendingTheListAgain) {
    // The switch names LIQUIDITY alone, so LIQUIDITY_LISTS is still answered and the copy gets as
    // far as its coefficients.
    CBackOfficeRun office(SBackOfficeSetup{.extra = {"--unanswered", "LIQUIDITY"}});
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        // Key 2 is the futures list with three coefficients, opened here by its key without going
        // through a view.
        const HWND dialog = CBackOfficeRun::Open(program, 2, SEditRowRequest::kCopy, "LIQUIDITY_LISTS");
        ASSERT_NE(dialog, nullptr);
        CBackOfficeRun::Type(dialog, IDC_LIST_NAME, "Фьючерсы копия");
        CBackOfficeRun::Click(dialog, IDOK);
        // The list's answer has come and the first coefficient waits for its own; the wait is the
        // editor's own, as long as its time-out.
        ASSERT_TRUE(program.PumpUntil(
            [&] { return CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER) == "Отправляется 1 из 3..."; },
            std::chrono::milliseconds(kAnswerTimeout)))
            << CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER);
        ::SendMessage(dialog, WM_TIMER, kAnswerTimer, 0);
        const std::string result = CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER);
        // The first coefficient got no answer, so the count is 0 even though its request went out.
        EXPECT_EQ(result, "0 из 3 скопировано; нет ответа на WRIPH7 за 30 секунд, остальные не копировались");
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDOK));
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDCANCEL), "Закрыть");
        // Leaves time for anything still queued to send another coefficient or overwrite the
        // result; the text must be the same afterwards.
        program.Pump(1s);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER), result);
        CBackOfficeRun::Click(dialog, IDCANCEL);
    });
    // One list and one coefficient: ZWREM7 and VWRCU7 were not sent, and the list did not go
    // twice.
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{
                  "2 LIQUIDITY_LISTS - 1=Фьючерсы копия",
                  "2 LIQUIDITY - 1=WRIPH7 2=0.8 3=3 4=PSFU 5=WRIPH7 6=1 7=31.12.2027 8=199"}));
}

// Without the box only the list goes and its answer closes the editor; the discount lists, whose
// coefficients are not liquidity's, offer no box.
TEST(BackOfficeRun, AListCopiedWithoutTheBoxOrADiscountListGoesAlone) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        // std::pair turns the literals into const char*, so both elements have one type despite
        // their different lengths, as the braced list requires.
        for (const auto& [table, name] : {std::pair{"LIQUIDITY_LISTS", "Фьючерсы вторые"},
                                          std::pair{"DISCOUNT_LISTS", "Дисконты второго круга"}}) {
            SCOPED_TRACE(table);
            // The source row differs by table: key 1 for the discount lists, key 2 for the
            // liquidity lists, whose coefficients would follow if the box stayed checked.
            const HWND dialog = CBackOfficeRun::Open(program, std::string(table) == "DISCOUNT_LISTS" ? 1 : 2,
                                                     SEditRowRequest::kCopy, table);
            ASSERT_NE(dialog, nullptr);
            const HWND box = ::GetDlgItem(dialog, IDC_LIQUIDITY_COPY_ALL);
            // Compared through std::string because table is a pointer, and == on pointers would
            // not compare the text.
            if (std::string(table) == "DISCOUNT_LISTS") {
                EXPECT_EQ(platform::ui::WindowText(dialog), "Списки дисконтов");
                EXPECT_FALSE(::IsWindowVisible(box));
            } else {
                program_test::CheckMark(dialog, IDC_LIQUIDITY_COPY_ALL, false);
            }
            CBackOfficeRun::Type(dialog, IDC_LIST_NAME, name);
            CBackOfficeRun::Click(dialog, IDOK);
            // Closing by itself is the sign of an accepted list; the next round needs the editor
            // gone before it opens its own.
            EXPECT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
        }
    });
    // No LIQUIDITY request stands between the two, which is what shows that the coefficients
    // stayed behind.
    EXPECT_EQ(office.Requests(), (std::vector<std::string>{"2 LIQUIDITY_LISTS - 1=Фьючерсы вторые",
                                                           "2 DISCOUNT_LISTS - 1=Дисконты второго круга"}));
}

}  // namespace backoffice_margin_run
