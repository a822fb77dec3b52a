// The discount plans' editor in the running program against the demo market with its back-office
// tables: a range goes from its view's "Добавить..." to the server, the editor waits for the
// server's answer, closes with the echo and shows a refusal.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/controls/ComboBox.h"
#include "terminal/dialogs/ui/QvDlgBase.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/backoffice/ReferenceResource.h"
#include "terminal/tables/Table.h"

#include "terminal/program/BackOfficeTestSupport.h"

namespace backoffice_plans_run {

using namespace std::chrono_literals;
using namespace backoffice_test;

// The only test here that opens the editor through the menus; the others ask for a row and an
// operation directly. It follows one insert through its stages: typed, sent, waiting, echoed,
// stored.
TEST(BackOfficeRun, ARangeAddedFromTheDiscountPlansViewGoesOnceAndTheEchoClosesItsEditor) {
    // The server holds its answers a while, so that the waiting editor is looked at before the echo.
    CBackOfficeRun office(SBackOfficeSetup{.extra = {"--answer-delay", "1500"}});
    // A failed ASSERT inside this lambda returns from the lambda alone, so the comparison of
    // requests after Run still takes place and reports what had gone by then.
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        // Kept so that the wait below can tell the newly opened view from the child that was
        // active already.
        const HWND before = frame.GetActiveChild();
        ASSERT_TRUE(program_test::ChooseCommand(program, kDiscountPlanView));
        ASSERT_TRUE(program.PumpUntil([&] { return frame.GetActiveChild() != before; }, 10s));
        // GW_CHILD gives the topmost child of the MDI child, here the view, which in turn holds
        // the list the menu is opened on.
        const HWND view = ::GetWindow(frame.GetActiveChild(), GW_CHILD);
        ASSERT_TRUE(ChooseInRowMenu(::GetDlgItem(view, CTableView::kListId), 0, "Добавить..."));
        HWND dialog = nullptr;
        // The predicate stores the handle as it polls, so once the wait succeeds dialog already
        // holds the editor.
        ASSERT_TRUE(
            program.PumpUntil([&] { return (dialog = CBackOfficeRun::Editor(program)) != nullptr; }, 10s));
        EXPECT_EQ(platform::ui::WindowText(dialog), "Дисконты по диапазонам");
        // Add shows the lists of the server's DISCOUNT_PLAN_LISTS, sorted, the first chosen.
        const HWND lists = ::GetDlgItem(dialog, IDC_PLAN_LIST);
        // Both list names are used in this test: "Льготная шкала" stands first, and "Основная
        // шкала" is chosen below. Picking the one that isn't preselected proves that the choice
        // itself reaches the request, as 2=7.
        EXPECT_EQ(::SendMessage(lists, CB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PLAN_LIST), "Льготная шкала");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PLAN_DISCOUNT_BUY), "");
        EXPECT_TRUE(CBackOfficeRun::Enabled(dialog, IDC_PLAN_MIN_BUY));

        Choose(dialog, IDC_PLAN_LIST, "Основная шкала");
        // The request's numbers don't follow the order of typing: the upper bound 2000000 goes as
        // field 3, the lower bound 1000000 as field 6, and the minimums 25 and 30 as fields 7 and
        // 8.
        for (const auto& [id, text] :
             std::vector<std::pair<int, const char*>>{{IDC_PLAN_VALUE_FROM, "1000000"},
                                                      {IDC_PLAN_VALUE_TO, "2000000"},
                                                      {IDC_PLAN_DISCOUNT_BUY, "50"},
                                                      {IDC_PLAN_DISCOUNT_SELL, "55.5"},
                                                      {IDC_PLAN_MIN_BUY, "25"},
                                                      {IDC_PLAN_MIN_SELL, "30"}})
            CBackOfficeRun::Type(dialog, id, text);
        // Sent, the editor waits with OK greyed; a second press sends nothing, and only the echo
        // changes the local table.
        CBackOfficeRun::Click(dialog, IDOK);
        // The second press at once, before the echo can come.
        CBackOfficeRun::Press(dialog, IDOK);
        // These checks must stay ahead of the next PumpUntil: they describe the waiting state,
        // which lasts only until the delayed answer is handled.
        EXPECT_EQ(CBackOfficeRun::Editor(program), dialog);
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDOK));
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER),
                  "Запись отправлена, ожидается ответ сервера...");
        // Still the two rows the demo began with; a third here would mean the editor wrote the row
        // itself instead of leaving it to the echo.
        EXPECT_EQ(CBackOfficeRun::Plans(program).GetRowCount(), 2u);
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
        EXPECT_EQ(CBackOfficeRun::Plans(program).GetRowCount(), 3u);
        // The request carried "-" in place of a key, so key 3 is known only from the echoed row.
        EXPECT_EQ(CBackOfficeRun::Field(program, 3, "I_DISCOUNT_SELL"), "55.5");
    });
    // One line for two presses of OK.
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{"2 DISCOUNT_PLAN - 2=7 3=2000000 4=50 5=55.5 6=1000000 7=25 8=30"}));
}

TEST(BackOfficeRun, ARefusedRangeKeepsItsInputAndShowsTheServersTextInTheEditor) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        // Counted before the edit, so that boxes shown earlier in the run don't affect the
        // comparison after the refusal.
        const size_t boxes = office.run.boxes.size();
        const HWND dialog = CBackOfficeRun::Open(program, 1, SEditRowRequest::kEdit);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PLAN_LIST), "Основная шкала");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PLAN_VALUE_FROM), "500000");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PLAN_MIN_SELL), "25");
        // Over the 100% named in the server's refusal. The editor doesn't stop the value itself,
        // so the request really goes and the refusal comes from the server.
        CBackOfficeRun::Type(dialog, IDC_PLAN_DISCOUNT_BUY, "150");
        CBackOfficeRun::Click(dialog, IDOK);
        // OK is greyed while an answer is awaited, so its coming back marks the end of the wait
        // with the editor still open.
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Enabled(dialog, IDOK); }, 20s));
        EXPECT_EQ(CBackOfficeRun::Editor(program), dialog);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER),
                  "Сервер отклонил запись: Дисконт не может превышать 100%");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PLAN_DISCOUNT_BUY), "150");
        // The refused 150 never reached the local table, which keeps the old discount.
        EXPECT_EQ(CBackOfficeRun::Field(program, 1, "I_DISCOUNT"), "40");
        // Shown in the editor, not again as a box.
        EXPECT_EQ(office.run.boxes.size(), boxes);

        // Mended and sent again, the echo closes it.
        CBackOfficeRun::Type(dialog, IDC_PLAN_DISCOUNT_BUY, "45");
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
        EXPECT_EQ(CBackOfficeRun::Field(program, 1, "I_DISCOUNT"), "45");
    });
    // An edit sends the whole row with its key, not just the changed field: the two lines differ
    // in field 4 alone, 150 and then 45.
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{"3 DISCOUNT_PLAN 1 0=1 2=7 3=1000000 4=150 5=45 6=500000 7=20 8=25",
                                        "3 DISCOUNT_PLAN 1 0=1 2=7 3=1000000 4=45 5=45 6=500000 7=20 8=25"}));
}

TEST(BackOfficeRun, WithoutAnAnswerTheEditorSaysSoAndSendsNothingAgain) {
    // The server holds its answers a while, so that the wait's time runs out before the echo comes.
    CBackOfficeRun office(SBackOfficeSetup{.extra = {"--answer-delay", "1500"}});
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        // A copy is sent as an insert: the values of row 2 go under "2" and "-", without the
        // source row's key.
        const HWND dialog = CBackOfficeRun::Open(program, 2, SEditRowRequest::kCopy);
        ASSERT_NE(dialog, nullptr);
        CBackOfficeRun::Click(dialog, IDOK);
        // The wait's time is out before the echo is read: a late echo no longer closes the editor.
        ::SendMessage(dialog, WM_TIMER, kAnswerTimer, 0);
        // SendMessage returns after the timer has been handled, so the text can be read at once
        // and the test needn't wait out the 30 seconds.
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER),
                  "Сервер не ответил за 30 секунд; запись повторно не отправлялась.");
        EXPECT_TRUE(CBackOfficeRun::Enabled(dialog, IDOK));
        // The late echo still adds its row to the table, making three, though the editor has given
        // up waiting.
        ASSERT_TRUE(
            program.PumpUntil([&] { return CBackOfficeRun::Plans(program).GetRowCount() == 3u; }, 20s));
        // Time for a wrongly late close to happen; checked right after the row's arrival, the
        // editor might merely not have closed yet.
        program.Pump(300ms);
        EXPECT_EQ(CBackOfficeRun::Editor(program), dialog);
        CBackOfficeRun::Click(dialog, IDCANCEL);
        EXPECT_EQ(CBackOfficeRun::Editor(program), nullptr);
    });
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{"2 DISCOUNT_PLAN - 2=7 3=500000 4=30 5=35 6=0 7=15 8=20"}));
}

// The editor's own cases, each against its server: what it shows and what OK sends (nothing: "").
struct SPlanCase {
    const char* name;
    // Chooses the demo server's table with or without the two minimum columns.
    bool withMinimums;
    int operation;
    const char* list;  // typed into the list's edit; null: as shown
    // Also chooses the expected ending: with a request the editor must close, with "" it must stay
    // open.
    const char* sent;
    bool minimumsEnabled;
    // Compared with the buying minimum only; row 2 holds 15 there.
    const char* minimumShown;
};

TEST(BackOfficeRun, TheDiscountPlanEditorsCases) {
    const SPlanCase cases[] = {
        {"a server without the minimums: their edits greyed, not sent", false, SEditRowRequest::kCopy,
         nullptr, "2 DISCOUNT_PLAN - 2=7 3=500000 4=30 5=35 6=0", false, ""},
        {"an unknown list name is refused, nothing goes", true, SEditRowRequest::kEdit, "Неизвестная шкала",
         "", true, "15"},
    };
    for (const SPlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, since the columns are fixed at construction and the requests
        // of one case mustn't count in the next.
        CBackOfficeRun office(c.withMinimums);
        office.run.Run([&](program::CProgram& program) {
            ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
            const HWND dialog = CBackOfficeRun::Open(program, 2, c.operation);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(CBackOfficeRun::Enabled(dialog, IDC_PLAN_MIN_BUY), c.minimumsEnabled);
            EXPECT_EQ(CBackOfficeRun::Enabled(dialog, IDC_PLAN_MIN_SELL), c.minimumsEnabled);
            EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PLAN_MIN_BUY), c.minimumShown);
            if (c.list) CBackOfficeRun::Type(dialog, IDC_PLAN_LIST, c.list);
            CBackOfficeRun::Click(dialog, IDOK);
            // Tests the first character, so "" means that nothing is to be sent.
            if (*c.sent)
                EXPECT_TRUE(
                    program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
            else
                EXPECT_EQ(CBackOfficeRun::Editor(program), dialog);
            // Lets a request that shouldn't have gone reach the server before the requests are
            // compared.
            program.Pump(300ms);
            // The refused case leaves its editor open; it is closed here before the run ends.
            program.GetController()->CloseRowEditors();
        });
        const std::vector<std::string> requests = office.Requests();
        // Without the minimums the line ends at 6=0, while the same copy of row 2 on a full table
        // goes on with 7=15 8=20: the missing columns are left out, not sent empty.
        EXPECT_EQ(requests, *c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{});
    }
}

TEST(BackOfficeRun, AViewedRangeSendsNothing) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        const HWND dialog = CBackOfficeRun::Show(program, 1, SEditRowRequest::kView);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PLAN_DISCOUNT_SELL), "45");
        // The value is shown but can't be edited, and with OK greyed as well the button that
        // closes the editor reads "Закрыть".
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDC_PLAN_DISCOUNT_SELL));
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDOK));
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDCANCEL), "Закрыть");
        CBackOfficeRun::Click(dialog, IDCANCEL);
        EXPECT_EQ(CBackOfficeRun::Editor(program), nullptr);
    });
    EXPECT_TRUE(office.Requests().empty());
}

}  // namespace backoffice_plans_run
