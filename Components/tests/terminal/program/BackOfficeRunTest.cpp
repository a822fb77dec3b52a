// The reference-table editors of the back office in the running program against the demo market
// with its back-office tables: a discount plan's range goes from its view's "Добавить..." to the
// server, the editor waits for the server's answer, closes with the echo and shows a refusal.
#include <gtest/gtest.h>

#include <QDateTimeEdit>
#include <QWidget>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "common/TempDir.h"
#include "platform/ui/Window.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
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

namespace {

using namespace std::chrono_literals;
using namespace backoffice_test;

// Two presses of OK stand against one expected request, so the test covers both the way out and
// the way back. The editor is followed through three states: filled in, waiting with OK greyed,
// and gone once the echo is read. Requests() is compared after Run has returned, when nothing more
// can be sent by this program.
TEST(BackOfficeRun, ARangeAddedFromTheDiscountPlansViewGoesOnceAndTheEchoClosesItsEditor) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        // A gtest ASSERT returns from the function it stands in, which here is the lambda given to
        // Run. A failed step therefore skips the remaining steps, while the comparison of
        // Requests() after Run is still made and may report a second failure that merely follows
        // from the first. The other tests of this shape behave the same way.
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        // Taken before the command is posted. PostMessage returns before the command is handled,
        // so the new view is recognised by the active child becoming a different window; a handle
        // read after the post could already be the new one, and the wait below would run to its 10
        // seconds.
        const HWND before = frame.GetActiveChild();
        ::PostMessage(frame.m_hWnd, WM_COMMAND, kDiscountPlanView, 0);
        ASSERT_TRUE(program.PumpUntil([&] { return frame.GetActiveChild() != before; }, 10s));
        // The frame's active child is the container, and its first child window is the view that
        // handles the row menu's commands. The command goes to it by SendMessage, which returns
        // after the command was handled, so the editor can be looked up on the next line without
        // pumping.
        const HWND view = ::GetWindow(frame.GetActiveChild(), GW_CHILD);
        ::SendMessage(view, WM_COMMAND, kRowAdd, 0);
        const HWND dialog = CBackOfficeRun::Editor(program);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Дисконты по диапазонам");
        // Add shows the lists of the server's DISCOUNT_PLAN_LISTS, sorted, the first chosen.
        const HWND lists = ::GetDlgItem(dialog, IDC_PLAN_LIST);
        EXPECT_EQ(::SendMessage(lists, CB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PLAN_LIST), "Льготная шкала");
        // A new range starts with empty values, not with those of an existing row. The minimums
        // can be typed because this office has their columns; TheDiscountPlanEditorsCases runs one
        // without them and finds the same edits greyed.
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PLAN_DISCOUNT_BUY), "");
        EXPECT_TRUE(CBackOfficeRun::Enabled(dialog, IDC_PLAN_MIN_BUY));

        ::SendMessage(lists, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>("Основная шкала"));
        // The edits do not follow the order of the request's fields. Traced into the expected
        // request: the lower bound 1000000 becomes field 6, the upper bound 2000000 field 3, the
        // discounts 50 and 55.5 fields 4 and 5, the minimums 25 and 30 fields 7 and 8. The list
        // chosen above goes as field 2 by its number 7, not by its name.
        for (const auto& [id, text] :
             std::vector<std::pair<int, const char*>>{{IDC_PLAN_VALUE_FROM, "1000000"},
                                                      {IDC_PLAN_VALUE_TO, "2000000"},
                                                      {IDC_PLAN_DISCOUNT_BUY, "50"},
                                                      {IDC_PLAN_DISCOUNT_SELL, "55.5"},
                                                      {IDC_PLAN_MIN_BUY, "25"},
                                                      {IDC_PLAN_MIN_SELL, "30"}})
            ::SetDlgItemText(dialog, id, text);
        // Sent, the editor waits with OK greyed; a second press sends nothing, and only the echo
        // changes the local table.
        CBackOfficeRun::Click(dialog, IDOK);
        // No pumping stands between the two presses and the checks that follow, so the editor is
        // seen while it still waits. Placing a PumpUntil here would let the echo in and make the
        // greyed OK, the waiting text and the old row count a matter of timing.
        CBackOfficeRun::Click(dialog, IDOK);
        EXPECT_EQ(CBackOfficeRun::Editor(program), dialog);
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDOK));
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER),
                  "Запись отправлена, ожидается ответ сервера...");
        // The count must be read before the wait below: 2 here and 3 after it show that the row
        // entered the local table with the server's echo and not with the press of OK.
        EXPECT_EQ(CBackOfficeRun::Plans(program).GetRowCount(), 2u);
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
        EXPECT_EQ(CBackOfficeRun::Plans(program).GetRowCount(), 3u);
        // The added row is found under key 3, which the editor did not send: the request has "-"
        // where an edited row has its key. The value reads back as it was typed, 55.5.
        EXPECT_EQ(CBackOfficeRun::Field(program, 3, "I_DISCOUNT_SELL"), "55.5");
    });
    // Each entry reads as the operation, the table, the row's key and the fields as number=value.
    // A row being added goes with 2 and "-"; a changed one, as in the next tests, with 3, its key,
    // and the key once more as field 0.
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{"2 DISCOUNT_PLAN - 2=7 3=2000000 4=50 5=55.5 6=1000000 7=25 8=30"}));
}

// Each table's view, from its command, opens its editor with "Добавить...".
TEST(BackOfficeRun, TheViewsOfTheTablesOpenTheirEditorsFromTheirRowMenus) {
    // Each entry pairs the command that opens a view with the caption of the editor its row menu
    // must bring up. Captions repeat: 32880 and 33119 expect the same one, and so do 225 and
    // 33041, so a caption alone does not tell which entry failed. A view added to the list needs
    // no other change in the test.
    const struct {
        UINT command;
        const char* caption;
    } views[] = {{33677, "Риски клиентов"},
                 {32906, "Индивидуальная комиссия"},
                 {32861, "Сквозные лимиты"},
                 {32880, "Добавление банковской ставки"},
                 {33008, "Отклонение цены"},
                 {33147, "Разрешенные контрагенты"},
                 {32914, "Инструменты в маржинальных списках"},
                 {32908, "Индивидуальный марж.список"},
                 {33075, "Плечи"},
                 {32922, "Параметры маржи"},
                 {33607, "Маржинальные клиенты ФБ"},
                 {32869, "Коэффициенты ликвидности"},
                 {33002, "Списки коэффициентов ликвидности"},
                 {33601, "Списки дисконтов"},
                 {33064, "Рекомендации"},
                 {32866, "Коридоры цен"},
                 {33119, "Добавление банковской ставки"},
                 {33060, "Запрещенные контрагенты"},
                 {32910, "Индивидуальный запр.список"},
                 {33598, "Типы лимитов"},
                 {33604, "Дисконты"},
                 {32924, "Инструменты"},
                 {32917, "Инструменты в запрещенных списках"},
                 {219, "Закрепить трейдера/дов.лицо"},
                 {32913, "Параметры тарифных планов"},
                 {32907, "Комиссия биржи"},
                 {225, "Присвоение рынка/счета"},
                 {33041, "Присвоение рынка/счета"},
                 {32939, "Доступ к таблицам"}};
    CBackOfficeRun office;
    // The whole list shares one run. The loop cancels each editor but leaves its view open, so the
    // views pile up in the frame, and each pass has to compare with the child that was active at
    // its own start.
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        for (const auto& v : views) {
            SCOPED_TRACE(v.caption);
            // Read anew in each pass, since the view opened by the pass before is now the active
            // one. With a handle kept from before the loop, the wait would be satisfied at once
            // from the second pass on, and the row command would go to the previous view.
            const HWND before = frame.GetActiveChild();
            ::PostMessage(frame.m_hWnd, WM_COMMAND, v.command, 0);
            ASSERT_TRUE(program.PumpUntil([&] { return frame.GetActiveChild() != before; }, 10s));
            ::SendMessage(::GetWindow(frame.GetActiveChild(), GW_CHILD), WM_COMMAND, kRowAdd, 0);
            const HWND dialog = CBackOfficeRun::Editor(program);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(platform::ui::WindowText(dialog), v.caption);
            // The picture is named by the command and not by the caption, because two pairs of
            // entries share a caption and the later picture would take the name of the earlier.
            program_test::Grab(platform::ui::WidgetOf(dialog), "editor-" + std::to_string(v.command));
            // The editor has to go before the next pass, where Editor() must find the next view's
            // dialog and not this one. Cancel is used because the empty editors are not meant to
            // send anything, which the check after the run confirms for the whole list.
            CBackOfficeRun::Click(dialog, IDCANCEL);
        }
    });
    EXPECT_TRUE(office.Requests().empty());
}

TEST(BackOfficeRun, ARefusedRangeKeepsItsInputAndShowsTheServersTextInTheEditor) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        // Counted before the editor opens, so that the later comparison covers everything from
        // opening to the refusal: a box shown at any of these steps would make the numbers differ.
        const size_t boxes = office.run.boxes.size();
        const HWND dialog = CBackOfficeRun::Open(program, 1, SEditRowRequest::kEdit);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PLAN_LIST), "Основная шкала");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PLAN_VALUE_FROM), "500000");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PLAN_MIN_SELL), "25");
        ::SetDlgItemText(dialog, IDC_PLAN_DISCOUNT_BUY, "150");
        CBackOfficeRun::Click(dialog, IDOK);
        // A refusal leaves the editor open, so the wait is for OK to come back and not for the
        // dialog to vanish. OK is greyed from the press until the answer, which makes its return
        // the sign that the answer was handled; the text and the values are read after that.
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Enabled(dialog, IDOK); }, 20s));
        EXPECT_EQ(CBackOfficeRun::Editor(program), dialog);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER),
                  "Сервер отклонил запись: Дисконт не может превышать 100%");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PLAN_DISCOUNT_BUY), "150");
        // The refused 150 stays in the edit while the local row still holds 40. The table follows
        // the server's echo alone, and the same field reads 45 further down, after the accepted
        // request.
        EXPECT_EQ(CBackOfficeRun::Field(program, 1, "I_DISCOUNT"), "40");
        // Shown in the editor, not again as a box.
        EXPECT_EQ(office.run.boxes.size(), boxes);

        // Mended and sent again, the echo closes it.
        ::SetDlgItemText(dialog, IDC_PLAN_DISCOUNT_BUY, "45");
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
        EXPECT_EQ(CBackOfficeRun::Field(program, 1, "I_DISCOUNT"), "45");
    });
    // The refused request is in the list as well, since it did reach the server. The two differ in
    // field 4 alone, 150 and then 45: an edit sends the row's other fields along, here the list 7,
    // the bounds 500000 and 1000000 and the minimums 20 and 25, not just the one that was changed.
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{"3 DISCOUNT_PLAN 1 0=1 2=7 3=1000000 4=150 5=45 6=500000 7=20 8=25",
                                        "3 DISCOUNT_PLAN 1 0=1 2=7 3=1000000 4=45 5=45 6=500000 7=20 8=25"}));
}

// A copy of row 2 is sent unchanged and its echo is made to come too late. What matters is the
// pair of facts at the end: OK can be pressed again, yet one request went out, so the editor by
// itself does not repeat a row whose fate it does not know.
TEST(BackOfficeRun, WithoutAnAnswerTheEditorSaysSoAndSendsNothingAgain) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        const HWND dialog = CBackOfficeRun::Open(program, 2, SEditRowRequest::kCopy);
        ASSERT_NE(dialog, nullptr);
        CBackOfficeRun::Click(dialog, IDOK);
        // The wait's time is out before the echo is read: a late echo no longer closes the editor.
        ::SendMessage(dialog, WM_TIMER, kAnswerTimer, 0);
        // The timer message was sent straight to the dialog, so the time-out is reached at once
        // and the test does not spend the 30 seconds named in the text. It also came before any
        // pumping after OK, which keeps the echo from being read first and closing the editor.
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER),
                  "Сервер не ответил за 30 секунд; запись повторно не отправлялась.");
        EXPECT_TRUE(CBackOfficeRun::Enabled(dialog, IDOK));
        // The server did add the row, and its echo still updates the local table, from 2 rows to
        // 3, although the editor has stopped waiting for it.
        ASSERT_TRUE(
            program.PumpUntil([&] { return CBackOfficeRun::Plans(program).GetRowCount() == 3u; }, 20s));
        // The row may be in the table a moment before an editor would react to it. The extra
        // pumping gives a wrongly closing editor the time to do so before the next line looks for
        // it.
        program.Pump(300ms);
        EXPECT_EQ(CBackOfficeRun::Editor(program), dialog);
        CBackOfficeRun::Click(dialog, IDCANCEL);
        EXPECT_EQ(CBackOfficeRun::Editor(program), nullptr);
    });
    // The copy goes as an added row, with "-" for the key and no field 0, while its values are
    // those of row 2: list 7, bounds 0 and 500000, discounts 30 and 35, minimums 15 and 20.
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{"2 DISCOUNT_PLAN - 2=7 3=500000 4=30 5=35 6=0 7=15 8=20"}));
}

// The editor's own cases, each against its server: what it shows and what OK sends (nothing: "").
struct SPlanCase {
    // Given to SCOPED_TRACE, so it appears with each failure inside the case and tells which
    // server and input were in use.
    const char* name;
    // Handed to the office's constructor, because the columns belong to the server's tables and
    // have to be settled before the program connects. This is why each case builds an office of
    // its own.
    bool withMinimums;
    int operation;
    const char* list;  // typed into the list's edit; null: as shown
    // Does two jobs: it is the expected request, and its first character decides whether the
    // editor must close or stay open after OK. It is dereferenced, so it must not be null, unlike
    // the list above it.
    const char* sent;
    // Holds for both minimum edits, the buying and the selling one.
    bool minimumsEnabled;
    // Compared with the buying minimum alone. Row 2 holds 15 there when the server has the column,
    // and the edit is blank when it does not.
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
        // A fresh office per case also gives a fresh record of requests, so what one case sent
        // cannot appear in the comparison of the next.
        CBackOfficeRun office(c.withMinimums);
        office.run.Run([&](program::CProgram& program) {
            ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
            const HWND dialog = CBackOfficeRun::Open(program, 2, c.operation);
            ASSERT_NE(dialog, nullptr);
            // The state and text are read before anything is typed, so they show what the editor
            // made of the server's columns and of row 2. Changing the list first would mix the two
            // questions.
            EXPECT_EQ(CBackOfficeRun::Enabled(dialog, IDC_PLAN_MIN_BUY), c.minimumsEnabled);
            EXPECT_EQ(CBackOfficeRun::Enabled(dialog, IDC_PLAN_MIN_SELL), c.minimumsEnabled);
            EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PLAN_MIN_BUY), c.minimumShown);
            if (c.list) ::SetDlgItemText(dialog, IDC_PLAN_LIST, c.list);
            CBackOfficeRun::Click(dialog, IDOK);
            // A sent row is followed by an echo, so the editor is awaited until it is gone. A name
            // the list does not have is refused at OK itself, so the editor must be there on the
            // spot, without any wait.
            if (*c.sent)
                EXPECT_TRUE(
                    program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
            else
                EXPECT_EQ(CBackOfficeRun::Editor(program), dialog);
            // Gives a request that should not have gone the time to reach the server's record;
            // without it, the empty list of the refusal case could be read too early to prove
            // anything.
            program.Pump(300ms);
            // The refusal case still has its editor open here and the run is about to end. In the
            // other case the editor has already closed with its echo, and the call finds nothing
            // left to do.
            program.GetController()->CloseRowEditors();
        });
        const std::vector<std::string> requests = office.Requests();
        EXPECT_EQ(requests, *c.sent ? std::vector<std::string>{c.sent} : std::vector<std::string>{});
    }
}

// The same row that the refusal test edits is opened for viewing. The fields are filled as for an
// edit, but they and OK are greyed, and the remaining button reads as closing and not as
// cancelling, since there is no input to give up.
TEST(BackOfficeRun, AViewedRangeSendsNothing) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        const HWND dialog = CBackOfficeRun::Open(program, 1, SEditRowRequest::kView);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PLAN_DISCOUNT_SELL), "45");
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDC_PLAN_DISCOUNT_SELL));
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDOK));
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDCANCEL), "Закрыть");
        // The button keeps the id IDCANCEL under its other text, so a viewed row is left in the
        // same way as an edited one.
        CBackOfficeRun::Click(dialog, IDCANCEL);
        EXPECT_EQ(CBackOfficeRun::Editor(program), nullptr);
    });
    EXPECT_TRUE(office.Requests().empty());
}

// The simple lists, one after another in one run: what each shows of its row and what its OK sends.
struct SListCase {
    // Names the table both in the request to open the editor and in the expected messages; it is
    // used as the trace text too, as each table occurs once in the list.
    const char* table;
    std::int64_t key;  // -1: added
    // Control ids with the text each must hold when the editor opens. For an added row these are
    // the starting values, so an empty text is a check as well and not a gap.
    std::vector<std::pair<int, const char*>> shown;
    // Control ids with the text put in before OK. Fields left out here keep what the editor
    // loaded, and the expected request shows whether they are sent.
    std::vector<std::pair<int, const char*>> typed;
    const char* caption;
};

// The expected requests stand in the order of the cases, and a case added in the middle needs its
// request at the same place. The order is dependable because each pass waits for its editor to
// close, that is for the server's answer, before the next one opens.
TEST(BackOfficeRun, TheSimpleListsShowTheirRowsAndSendWhatTheyHold) {
    // The cases differ in what goes beyond the typed field. For QVMARKETS the name alone is
    // changed, yet the code OTCB and the currency RUB go with it as fields 1 and 3. For
    // COMMON_PARAMETERS the request jumps from field 0 to field 2, since field 1 is left out.
    // COMMON_LIMITS_LIST has key -1 and is sent with 2 and "-".
    const SListCase cases[] = {
        {"CHANGE_PORTF_REASONS",
         1,
         {{1305, "Перевод между счетами"}},
         {{1305, "Перевод в другой банк"}},
         "Основания переводов"},
        {"COMMON_LIMITS_LIST", -1, {{1035, ""}}, {{1035, "Новый список"}}, "Списки сквозных лимитов"},
        {"QVMARKETS",
         1,
         {{IDC_QVMARKET_CODE, "OTCB"},
          {IDC_QVMARKET_NAME, "Внебиржевой рынок"},
          {IDC_QVMARKET_CURRENCY, "RUB"}},
         {{IDC_QVMARKET_NAME, "Внебиржевой рынок 2"}},
         "Внебиржевые рынки"},
        {"ACCEPT_PARTNERS_LISTS",
         1,
         {{1035, "Банки первого круга"}},
         {{1035, "Банки второго круга"}},
         "Списки разрешенных контрагентов"},
        // The parameter's name is shown and never sent.
        {"COMMON_PARAMETERS",
         1,
         {{IDC_COMMON_PARAMETER, "Максимальный объем заявки"}, {IDC_COMMON_VALUE, "1000000"}},
         {{IDC_COMMON_VALUE, "2000000"}},
         "Параметры и ограничения"},
        {"CURRENCY_RATE_TO_RUR",
         1,
         {{IDC_CURRENCY_CODE, "USD"}, {IDC_CURRENCY_RATE, "92.5"}},
         {{IDC_CURRENCY_RATE, "93.1"}},
         "Курсы валют"},
    };
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        for (const SListCase& c : cases) {
            SCOPED_TRACE(c.table);
            // The sign of the key picks the operation, so a case cannot ask for a new row and name
            // an existing key at once. Key 1 opens an edit and yields "3 TABLE 1 0=1 ...", key -1
            // opens a new row and yields "2 TABLE - ..." with no field 0.
            const HWND dialog = CBackOfficeRun::Open(
                program, c.key, c.key < 0 ? SEditRowRequest::kNew : SEditRowRequest::kEdit, c.table);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(platform::ui::WindowText(dialog), c.caption);
            for (const auto& [id, text] : c.shown) EXPECT_EQ(CBackOfficeRun::Text(dialog, id), text);
            for (const auto& [id, text] : c.typed) ::SetDlgItemText(dialog, id, text);
            CBackOfficeRun::Click(dialog, IDOK);
            // An EXPECT, so that one table whose editor does not close is reported and the loop
            // still goes on to the others.
            EXPECT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
        }
    });
    EXPECT_EQ(
        office.Requests(),
        (std::vector<std::string>{
            "3 CHANGE_PORTF_REASONS 1 0=1 1=Перевод в другой банк", "2 COMMON_LIMITS_LIST - 1=Новый список",
            "3 QVMARKETS 1 0=1 1=OTCB 2=Внебиржевой рынок 2 3=RUB",
            "3 ACCEPT_PARTNERS_LISTS 1 0=1 1=Банки второго круга", "3 COMMON_PARAMETERS 1 0=1 2=2000000",
            "3 CURRENCY_RATE_TO_RUR 1 0=1 1=USD 2=93.1"}));
}

// A profile parameter's switch: only a real change goes, as the stored row with the new value.
TEST(BackOfficeRun, AProfileParameterGoesBackOnlyWhenItsValueChanged) {
    // OK is pressed three times in this run and one request is expected. The first two presses
    // must be recognised as no change from the stored value; the third one picks the other value
    // of the same parameter.
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        // Opens a parameter for editing by its key. Key 2 is opened twice, first to leave it alone
        // and later to change it, which also shows that the first pass left the stored value as it
        // was.
        const auto open = [&](std::int64_t key) {
            return CBackOfficeRun::Open(program, key, SEditRowRequest::kEdit, "PROFILE_PARAMETERS");
        };
        // Unchanged, and a value of neither kind with nothing chosen: nothing goes, the editor closes.
        for (const auto& [key, shown] :
             std::vector<std::pair<std::int64_t, const char*>>{{2, "Заблокирован"}, {3, ""}}) {
            // Parameter 2 shows its stored value. Parameter 3 holds something that matches neither
            // choice, so the box stays blank; taking the first choice for it would turn a plain OK
            // into a change.
            const HWND dialog = open(key);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(platform::ui::WindowText(dialog), "Системные параметры");
            EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PARAMETER_VALUE), shown);
            CBackOfficeRun::Click(dialog, IDOK);
            // Checked without pumping. With nothing sent there is no answer to wait for, so the
            // editor has to be gone as soon as the click returns; a wait here would also accept an
            // editor that had sent the row and closed with its echo.
            EXPECT_EQ(CBackOfficeRun::Editor(program), nullptr);
        }
        const HWND dialog = open(2);
        ASSERT_NE(dialog, nullptr);
        ::SendDlgItemMessage(dialog, IDC_PARAMETER_VALUE, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>("Активен"));
        CBackOfficeRun::Click(dialog, IDOK);
        EXPECT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
    });
    // The chosen value goes as field 2 with 33, and the parameter's name is sent back in field 1
    // as it is stored, in contrast to COMMON_PARAMETERS, which leaves the name out.
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{"3 PROFILE_PARAMETERS 2 0=2 1=Вход по сертификату 2=33"}));
}

// The report request from its menu command: one new REPORTS row of the user, the current client,
// the chosen report's template and the dates.
TEST(BackOfficeRun, AnOperationsReportIsAskedForFromTheMenu) {
    CBackOfficeRun office;
    // Declared outside the run but filled inside it, as it needs the ids of the running program,
    // and compared after it. If a step fails before the text is built, it stays empty and the
    // final comparison fails as well.
    std::string expected;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        ::SendMessage(program.GetMainWindow(), WM_COMMAND, 33082, 0);
        // The command goes to the main window by SendMessage and is handled before the call
        // returns, so the dialog is looked up at once. There is no table row behind this editor,
        // which is why CBackOfficeRun::Open is not used.
        const HWND dialog = CBackOfficeRun::Editor(program);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Запрос отчета по операциям");
        const HWND reports = ::GetDlgItem(dialog, IDC_REPORT_NAME);
        // Two reports are offered and the first is chosen at the start. The test then takes the
        // other one, so that the template in the request can only come from the choice and not
        // from the default.
        EXPECT_EQ(::SendMessage(reports, CB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_REPORT_NAME), "Брокерский отчет");
        ::SendMessage(reports, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>("Отчет по сделкам"));
        // The clients by their logins; the one chosen becomes the terminal's current client.
        const HWND clients = ::GetDlgItem(dialog, IDC_EDITOR_CLIENT);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_EDITOR_CLIENT),
                  program.GetModel(0)->GetCurrentClient().login);
        // CB_FINDSTRINGEXACT with -1 searches the list from its beginning and answers CB_ERR when
        // there is no such entry. The login is looked for without choosing it, so the current
        // client is still the starting one here.
        EXPECT_NE(::SendMessage(clients, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>("sidorov")),
                  CB_ERR);
        ::SendMessage(clients, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("petrova"));
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_EDITOR_CLIENT, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(clients));
        // In Win32 a choice made by a message brings no CBN_SELCHANGE with it, so the test sends
        // the notification itself after CB_SELECTSTRING. It is what the dialog reacts to: the
        // model's current client is now 3, before OK has been pressed.
        EXPECT_EQ(program.GetModel(0)->GetCurrentClientId(), 3);
        // The dates read day.month.year.
        for (int id : {IDC_REPORT_FROM, IDC_REPORT_TO}) {
            // The display format is a property of the Qt widget behind the control and cannot be
            // asked for with the date picker's window messages, so the handle is turned into its
            // widget. The pointer is checked before use because qobject_cast gives null for any
            // other kind of widget.
            auto* picker = qobject_cast<QDateTimeEdit*>(platform::ui::WidgetOf(::GetDlgItem(dialog, id)));
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->displayFormat().toStdString(), "dd.MM.yyyy");
        }
        for (const auto& [id, day] :
             std::vector<std::pair<int, WORD>>{{IDC_REPORT_FROM, 1}, {IDC_REPORT_TO, 15}}) {
            // Cleared first, so that the time of day is zero and the members not set below hold no
            // leftover values. The two passes differ in the day alone: 1 gives 01.12.2026 and 15
            // gives 15.12.2026 in the request, with the leading zero.
            SYSTEMTIME date{};
            date.wYear = 2026;
            date.wMonth = 12;
            date.wDay = day;
            ::SendDlgItemMessage(dialog, id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&date));
        }
        // Built after the client was changed and while the program still runs, so field 2 carries
        // the newly chosen client. Fields 1 and 2 come from two different objects, the binding's
        // controller and the model, and must not be swapped. The template in field 3 belongs to
        // the report chosen above, not to the one first shown.
        expected =
            "2 REPORTS - 1=" + std::to_string(program.GetBinding(0)->GetController().GetCurrentClientId()) +
            " 2=" + std::to_string(program.GetModel(0)->GetCurrentClientId()) +
            " 3=deals.xml 4=01.12.2026 5=15.12.2026";
        CBackOfficeRun::Click(dialog, IDOK);
        EXPECT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
    });
    EXPECT_EQ(office.Requests(), (std::vector<std::string>{expected}));
}

// A shown interval keeps its market, and showing it leaves the terminal's market alone; a new one
// takes the current market at OK, even when it ends before it starts (the server decides).
TEST(BackOfficeRun, ANonTradingIntervalKeepsItsMarketAndANewOneTakesTheCurrent) {
    // One run covers a shown interval and then a new one, and the two requests differ in where
    // their market comes from: PSFU from the row, the terminal's own for the new row.
    CBackOfficeRun office;
    std::string current;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        current = program.GetModel(0)->GetCurrentMarketCode();
        // The test depends on this. If the terminal already stood on PSFU, a row that wrongly took
        // the current market would look the same as one that kept its own.
        ASSERT_NE(current, "PSFU");
        const auto open = [&](std::int64_t key, int operation) {
            return CBackOfficeRun::Open(program, key, operation, "NON_TRADING_TIME");
        };
        HWND dialog = open(1, SEditRowRequest::kEdit);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_ROW_MARKET), "Рынок: PSFU");
        // Read while the editor is open: loading a row of another market must not switch the
        // terminal to it, or the new interval opened later would get the wrong market.
        EXPECT_EQ(program.GetModel(0)->GetCurrentMarketCode(), current);
        SYSTEMTIME time{};
        EXPECT_EQ(
            ::SendDlgItemMessage(dialog, IDC_NTT_TO, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)),
            GDT_VALID);
        // Hours and minutes are folded into one number so that a single comparison covers both: 14
        // * 100 + 5 = 1405. The same end time goes out below as 14.05.00.
        EXPECT_EQ(time.wHour * 100 + time.wMinute, 1405);
        // Nothing was changed, and the row is sent all the same. This differs from the profile
        // parameters, where an unchanged value closes the editor without a request.
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));

        dialog = open(-1, SEditRowRequest::kNew);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_ROW_MARKET), "Рынок: " + current);
        // The interval deliberately runs backwards, from 18 to 10 o'clock, to show that the editor
        // does not hold it back.
        for (const auto& [id, hour] :
             std::vector<std::pair<int, WORD>>{{IDC_NTT_FROM, 18}, {IDC_NTT_TO, 10}}) {
            // A date picker takes a full date, so one is supplied, but only the time reaches the
            // request: 18 gives 18.00.00 and 10 gives 10.00.00. Minutes and seconds stay zero from
            // the initialisation.
            SYSTEMTIME at{};
            at.wYear = 2026;
            at.wMonth = 12;
            at.wDay = 15;
            at.wHour = hour;
            ::SendDlgItemMessage(dialog, id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&at));
        }
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
        // The reversed interval leaves a note among the program's events. The note and the sent
        // request belong together: the user is told, and the row goes anyway. All events are
        // searched because other entries may stand around the note.
        bool noted = false;
        for (const std::string& event : program_test::Events(program))
            noted = noted || event.find("Начало интервала позже его конца") != std::string::npos;
        EXPECT_TRUE(noted);
    });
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
        // Without this the check of the row's market would prove nothing, since the current market
        // and the row's would have the same code.
        ASSERT_NE(current, "CETS");
        const HWND dialog = CBackOfficeRun::Open(program, 3, SEditRowRequest::kEdit, "TRADING_CALENDAR");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Торговый календарь");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_ROW_MARKET), "Рынок: CETS");
        EXPECT_EQ(program.GetModel(0)->GetCurrentMarketCode(), current);
        // The count shows that the list offers the five statuses and not the whole dictionary it
        // is taken from, and the next line that the row's own status is among them.
        EXPECT_EQ(::SendDlgItemMessage(dialog, IDC_CALENDAR_STATUS, CB_GETCOUNT, 0, 0), 5);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_CALENDAR_STATUS), "Неторговый день");
        // The table has no column for the comment, so there would be nowhere to store a typed one,
        // and its edit is greyed.
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDC_CALENDAR_COMMENT));
        ::SendDlgItemMessage(dialog, IDC_CALENDAR_STATUS, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>("Сокращенный день"));
        CBackOfficeRun::Click(dialog, IDOK);
        EXPECT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
    });
    // The status was changed by its text and goes by its number, 211. The market and the date were
    // not touched and go as stored, the date with leading zeros: 04.01.2027. No field follows the
    // status, as the demo's table has no further columns to fill.
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{"3 TRADING_CALENDAR 3 0=3 1=CETS 2=04.01.2027 3=211"}));
}

// Edited rows belong to PSFU while the terminal stands elsewhere, and new rows take the terminal's
// market and client. A mix-up of the two sources therefore changes a request and fails the case.
TEST(BackOfficeRun, TheEditorsOfOneMarketsRowsShowTheirRowsAndSendWhatTheyHold) {
    // The entries are positional: a name, the table, the key, expected texts, expected enabled
    // states, typed texts, chosen list entries, a number, the request. {market} and {client} stand
    // for values known once the program runs. Compare the commission cases: turning row 1 from the
    // type with a minimum to another drops field 7 and sends 3=18, while the new one with that
    // type sends 3=120 and 7=5. Among the drawdown controls, 3=118 goes with the dynamic check on
    // and 3=119 with it off.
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
    CBackOfficeRun office;
    // Filled inside the run and needed again after it by ExpectSent, so they live outside the
    // lambda and are captured by reference.
    std::string market, client;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        market = program.GetModel(0)->GetCurrentMarketCode();
        client = std::to_string(static_cast<unsigned>(program.GetModel(0)->GetCurrentClientId()));
        // Keeps the cases meaningful: with PSFU as the current market, the shown rows and the new
        // rows would carry the same code.
        ASSERT_NE(market, "PSFU");
        // The cases run in one program in the order of the list, and ExpectSent gets the same list
        // with the same market and client, so both work from one set of values.
        EditEach(program, cases, market, client);
    });
    ExpectSent(office, cases, market, client);
}

// The terminal's market and client changing while a shown row is open change nothing of the row's:
// its market's types stay offered and OK sends its own market and client.
TEST(BackOfficeRun, AShownCommissionKeepsItsMarketAndClientWhenTheTerminalsChange) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        const HWND dialog = CBackOfficeRun::Open(program, 1, SEditRowRequest::kEdit, "COMMISSIONS");
        ASSERT_NE(dialog, nullptr);
        // Both changes are made while the editor is open on a row of PSFU and client 2. They are
        // asserted, because a switch that did not take place would leave nothing for the editor to
        // resist.
        ASSERT_TRUE(program_test::UseMarket(program, "TQBR"));
        ASSERT_TRUE(program.GetController()->SetCurrentClient(3));
        // Lets the news of both changes reach the open editor before it is examined; checking at
        // once could pass merely because the editor had not heard yet.
        program.Pump(300ms);
        EXPECT_EQ(program.GetModel(0)->GetCurrentMarketCode(), "TQBR");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_ROW_MARKET), "Рынок: PSFU");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_ROW_CLIENT), "Клиент: Иванов Иван Петрович");
        // The count tells the two markets apart. PSFU offers five commission types; off the
        // derivatives there are four, as the case of the new commission in the test above expects.
        // Five here means that the list was not rebuilt for TQBR.
        EXPECT_EQ(::SendDlgItemMessage(dialog, IDC_COMMISSION_TYPE, CB_GETCOUNT, 0, 0), 5);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_COMMISSION_TYPE), "Процент с минимумом");
        CBackOfficeRun::Click(dialog, IDOK);
        EXPECT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
    });
    // Client 2 and PSFU are the row's own; the terminal stood at client 3 and TQBR when OK was
    // pressed. The type was left alone this time, so its minimum goes too, as 7=10.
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
        // Each text begins with something that reads as a number: 1.2, then 1, then 12. A
        // conversion that stops at the first unsuitable character would accept all three, so the
        // field must be judged as a whole. A leading minus is another matter: the case with -3 in
        // the test of one market's rows is sent.
        for (const char* text : {"1.2.3", "1-2", "12a"}) {
            SCOPED_TRACE(text);
            // Counted in every pass, as each refused text adds a box of its own.
            const size_t boxes = office.run.boxes.size();
            ::SetDlgItemText(dialog, IDC_LIMIT_PER_ORDER, text);
            CBackOfficeRun::Click(dialog, IDOK);
            // Must stay an ASSERT: it guarantees that there is a last box before back() is called,
            // which is undefined on an empty container.
            ASSERT_EQ(office.run.boxes.size(), boxes + 1);
            EXPECT_EQ(office.run.boxes.back(), "Ошибка: Неверное значение поля \"Лимит по заявке\"");
            EXPECT_EQ(CBackOfficeRun::Editor(program), dialog);
            // Nothing was sent, so there is no answer to wait for, and OK stays usable for the
            // next text without the editor being opened again.
            EXPECT_TRUE(CBackOfficeRun::Enabled(dialog, IDOK));
        }
        // A request sent by mistake gets time to arrive before the run ends; otherwise the empty
        // record below would say little.
        program.Pump(300ms);
        CBackOfficeRun::Click(dialog, IDCANCEL);
    });
    EXPECT_TRUE(office.Requests().empty());
}

// The BEX limit check goes as the board's transaction of type 20: always a new request, answered by
// the RISK_PARAMS_BEX row it changed or added; a refusal is shown in the editor, and without a
// transaction for the request's market nothing goes and the editor stays.
TEST(BackOfficeRun, ABexLimitCheckGoesAsItsTransactionAndARefusalStaysInTheEditor) {
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        // Filled in by hand because the first part needs a request without a market and the second
        // the same request with one. Everything but the market is shared by both.
        SEditRowRequest request;
        request.m_strTable = "RISK_PARAMS_BEX";
        request.m_nRowKey = 1;
        request.m_nOperation = SEditRowRequest::kEdit;
        program.GetController()->ShowRowEditor(request);
        HWND dialog = CBackOfficeRun::Editor(program);
        ASSERT_NE(dialog, nullptr);
        CBackOfficeRun::Click(dialog, IDOK);
        // The reason is looked for among the program's events and not in the editor's answer line.
        // The press ends before anything is sent, so OK is usable again at once and no wait is
        // needed.
        bool told = false;
        for (const std::string& event : program_test::Events(program))
            told = told || event.find("Сервер не знает транзакции типа 20") != std::string::npos;
        EXPECT_TRUE(told);
        EXPECT_EQ(CBackOfficeRun::Editor(program), dialog);
        EXPECT_TRUE(CBackOfficeRun::Enabled(dialog, IDOK));
        CBackOfficeRun::Click(dialog, IDCANCEL);

        // The only difference from the first attempt is the market, for which the transaction is
        // known. This ties the earlier failure to the market and not to the row or its fields.
        request.m_strMarket = "BEX";
        program.GetController()->ShowRowEditor(request);
        dialog = CBackOfficeRun::Editor(program);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Проверка лимита");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_RISK_BEX_FIRM), "MC0000000001");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_RISK_BEX_SETTLE_CODE), "L01");
        EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_RISK_BEX_ON), BST_CHECKED);
        ::CheckDlgButton(dialog, IDC_RISK_BEX_ON, BST_UNCHECKED);
        ::CheckDlgButton(dialog, IDC_RISK_BEX_OFF, BST_CHECKED);
        // CheckDlgButton changes just the button it is given and does not clear the rest of a
        // group, so the two calls above switch the pair by hand; with one of them missing, both or
        // neither would be set.
        CBackOfficeRun::Click(dialog, IDOK);
        // The refusal is recognised by OK being enabled again, as for a refused range of a
        // discount plan.
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Enabled(dialog, IDOK); }, 20s));
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER),
                  "Сервер отклонил запись: Проверку лимита этого кода отключать нельзя");
        EXPECT_EQ(CBackOfficeRun::Editor(program), dialog);

        // Another settlement code of the firm: the server adds its row, which closes the editor.
        QvDb2::CTable* checks =
            program.GetBinding(0)->GetController().GetDataSource()->GetTable("RISK_PARAMS_BEX");
        // The table is taken from the data source directly because the result is another row in
        // RISK_PARAMS_BEX, while the requests name RISK_PARAMS_BEX_SET. The pointer is checked
        // here as it is used after the wait.
        ASSERT_NE(checks, nullptr);
        ::SetDlgItemText(dialog, IDC_RISK_BEX_SETTLE_CODE, "L02");
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
        // The shown row with L01 is still there and the one with L02 has joined it: although the
        // editor was opened on row 1, the new code did not overwrite it.
        EXPECT_EQ(checks->GetRowCount(), 2u);
    });
    // Both requests go with 2 and "-", though the editor was opened to edit row 1. The refused L01
    // is recorded as well, since it reached the server; the very first press, without a market,
    // left no trace.
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{"2 RISK_PARAMS_BEX_SET - 1=32 2=MC0000000001 3=L01",
                                        "2 RISK_PARAMS_BEX_SET - 1=32 2=MC0000000001 3=L02"}));
}

// An allowed counterparty: the market selector holds the REPO groups alone, the counterparties are
// the chosen board's firms, sorted, each with its code; an edited row shows its own counterparty.
TEST(BackOfficeRun, ACounterpartyIsAFirmOfTheChosenRepoBoardWithItsCode) {
    // The first half changes the firm of an existing row, the second builds a new row from the
    // market selector. Both end on the same board and firm, so the two requests must agree in
    // fields 1 to 4 and differ in the operation and the key.
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        HWND dialog = CBackOfficeRun::Open(program, 1, SEditRowRequest::kEdit, "ACCEPT_PARTNERS");
        ASSERT_NE(dialog, nullptr);
        // The market selector is an object of the editor's class and not a plain control with
        // texts to read, so the open editor is taken from the controller and cast to the class
        // that offers it.
        auto* editor = dynamic_cast<CQvDlgBase*>(program.GetController()->GetOpenEditor());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Разрешенные контрагенты");
        // The group and its one board.
        EXPECT_EQ(::SendMessage(editor->GetMarketSelector().GetTree(), TVM_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(editor->GetMarketSelector().GetSelectedText(), "РЕПО с банками");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PARTNER_LIST), "Банки первого круга");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PARTNER_FIRM), "Камский банк");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PARTNER_CODE), "MC0000000006");
        const HWND firms = ::GetDlgItem(dialog, IDC_PARTNER_FIRM);
        EXPECT_EQ(::SendMessage(firms, CB_GETCOUNT, 0, 0), 3);
        ::SendMessage(firms, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>("Банк Урала"));
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_PARTNER_FIRM, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(firms));
        // The code is not typed but follows from the firm. It changed from the one ending in 6 to
        // the one ending in 5 after the CBN_SELCHANGE sent above; choosing the firm by message
        // alone brings no such notification in Win32.
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PARTNER_CODE), "MC0000000005");
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));

        // A new one: choosing the board lists its firms, the first chosen with its code.
        dialog = CBackOfficeRun::Open(program, -1, SEditRowRequest::kNew, "ACCEPT_PARTNERS");
        ASSERT_NE(dialog, nullptr);
        // The pointer has to be fetched again. The first editor closed with its echo, and the old
        // pointer belonged to that dialog, not to the one just opened.
        editor = dynamic_cast<CQvDlgBase*>(program.GetController()->GetOpenEditor());
        ASSERT_NE(editor, nullptr);
        // The choice in the selector and the notice to the dialog are two steps: the WM_COMMAND
        // that follows is what makes the dialog fill the list of firms for the board.
        editor->GetMarketSelector().SelectMarket("РЕПО с банками");
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_EDITOR_MARKET, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_EDITOR_MARKET)));
        program.Pump(300ms);
        // First in the sorted order of the board's firms. No firm is chosen by the test here, so
        // both the name and its code come from the default choice.
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PARTNER_FIRM), "Банк Урала");
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PARTNER_CODE), "MC0000000005");
        CBackOfficeRun::Click(dialog, IDOK);
        ASSERT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
    });
    EXPECT_EQ(office.Requests(),
              (std::vector<std::string>{"3 ACCEPT_PARTNERS 1 0=1 1=1 2=RPMX 3=Банк Урала 4=MC0000000005",
                                        "2 ACCEPT_PARTNERS - 1=1 2=RPMX 3=Банк Урала 4=MC0000000005"}));
}

}  // namespace

// The margin and liquidity editors on the demo's TQBR: a shown row keeps its board, a new one is
// TQBR's; a coefficient's type greys the value it does not use, and an empty validity date is not
// sent.
TEST(BackOfficeRun, TheMarginAndLiquidityEditorsShowTheirRowsAndSendWhatTheyHold) {
    // Two boxes form one direction number: none ticked gives 3=0, selling alone 3=2, both 3=3. The
    // last two groups of such entries are the boxes' expected state and the state they are put
    // into. Empty fields differ by table: a margin list sends its size as "6=", a leverage step
    // leaves out its lower bound but sends "4=". In LIQUIDITY, 8=198 goes with a plan list and
    // 8=199 with a value of its own, and the greyed one of the two is still sent.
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
    // New rows name TQBR outright in their requests, as the terminal is put on that board for this
    // list, while the client stays a placeholder.
    EditEachOnTqbr(cases);
}

// A liquidity list copied from its view with its coefficients: the new list goes first, and each
// coefficient after the server's answer to the one before, under the new list's number; the one
// the server refuses is named in the result, which stays on screen.
TEST(BackOfficeRun, ALiquidityListCopiedFromItsViewTakesItsCoefficientsAlong) {
    // The same command stands in the list of views at the top, where its editor is opened by
    // adding and not by copying.
    constexpr UINT kLiquidityListsView = 33002;
    constexpr UINT kRowCopy = 32773;
    CBackOfficeRun office;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        const HWND before = frame.GetActiveChild();
        ::PostMessage(frame.m_hWnd, WM_COMMAND, kLiquidityListsView, 0);
        ASSERT_TRUE(program.PumpUntil([&] { return frame.GetActiveChild() != before; }, 10s));
        // The view is looked up by its table because the list inside it is needed, not merely the
        // window that takes the row command.
        CTableView* view = program_test::FindTableView(frame, "LIQUIDITY_LISTS");
        ASSERT_NE(view, nullptr);
        // The list takes its row count at its next paint.
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                // grab() renders the widget into a picture and so makes it paint. Doing it in each
                // poll lets the count arrive even if the window itself is not being repainted.
                platform::ui::FindWindow(view->GetList())->Client()->grab();
                return ::SendMessage(view->GetList(), LVM_GETITEMCOUNT, 0, 0) == 2;
            },
            10s));
        HWND dialog = nullptr;
        // The order of the rows in the view is not assumed. Each of the two rows is tried: its
        // copy is opened, and if the name in it is not the wanted list, the editor is cancelled
        // and the next row is taken. The loop stops at the first match, because dialog is then no
        // longer null.
        for (int row = 0; row < 2 && !dialog; ++row) {
            SelectViewRow(view->GetList(), row);
            ::SendMessage(view->m_hWnd, WM_COMMAND, kRowCopy, 0);
            dialog = CBackOfficeRun::Editor(program);
            // The editor is tested for null first, so a row that opened none just moves the search
            // on. After a mismatch dialog is set back to null; otherwise the loop would end with
            // the handle of a closed window.
            if (dialog && CBackOfficeRun::Text(dialog, IDC_LIST_NAME) != "Фьючерсы основные") {
                CBackOfficeRun::Click(dialog, IDCANCEL);
                dialog = nullptr;
            }
        }
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Списки коэффициентов ликвидности");
        // The offer to take the coefficients along is made by ticking it in advance, so a plain OK
        // copies them.
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, IDC_LIQUIDITY_COPY_ALL)));
        EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_LIQUIDITY_COPY_ALL), BST_CHECKED);
        ::SetDlgItemText(dialog, IDC_LIST_NAME, "Фьючерсы копия");
        CBackOfficeRun::Click(dialog, IDOK);
        // The editor stays open after this copy, so its disappearance cannot be awaited. The
        // progress text reads "Отправляется 1 из 3..." and lacks the word searched for, so the
        // wait ends with the result and not in the middle of the copying.
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                return CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER).find("скопировано") !=
                       std::string::npos;
            },
            30s));
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER),
                  "2 из 3 скопировано; не скопированы: VWRCU7");
        // The box is cleared and OK greyed once the list exists. A second press would add the list
        // again, so closing is what remains, and the button says so.
        EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_LIQUIDITY_COPY_ALL), BST_UNCHECKED);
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
            // The field's text may be null, and building a std::string from a null pointer is
            // undefined, so the pointer is tested first. The comparison is by value; the number 3
            // is the one the server gave to the new list.
            const char* list = row.GetField(*coefficients, "I_LIQUIDITY_LIST").GetString();
            ofCopy += list && std::string(list) == "3";
        }
        // Three coefficients were sent and one was refused, which leaves two rows under the new
        // list. This checks the table itself against the count stated in the editor's text.
        EXPECT_EQ(ofCopy, 2);
        CBackOfficeRun::Click(dialog, IDCANCEL);
        EXPECT_EQ(CBackOfficeRun::Editor(program), nullptr);
    });
    // Field 3 shows the change of owner: the source rows are in list 2, as the LIQUIDITY cases
    // above have it, and the copies go with 3=3. That number is known after the list's answer, so
    // the list has to go first. The other values are carried over, the date only where there is
    // one, and field 9 only with 8=198. VWRCU7 is recorded too, since the refusal came from the
    // server.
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
    // The extra arguments name LIQUIDITY as the table that gets no answers. LIQUIDITY_LISTS is
    // still answered, and this is needed: the coefficients wait for the number of the new list.
    CBackOfficeRun office(SBackOfficeSetup{.extra = {"--unanswered", "LIQUIDITY"}});
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        const HWND dialog = CBackOfficeRun::Open(program, 2, SEditRowRequest::kCopy, "LIQUIDITY_LISTS");
        ASSERT_NE(dialog, nullptr);
        ::SetDlgItemText(dialog, IDC_LIST_NAME, "Фьючерсы копия");
        CBackOfficeRun::Click(dialog, IDOK);
        // The list's answer has come and the first coefficient waits for its own; the wait is the
        // editor's own, as long as its time-out.
        ASSERT_TRUE(program.PumpUntil(
            [&] { return CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER) == "Отправляется 1 из 3..."; },
            std::chrono::milliseconds(kAnswerTimeout)))
            << CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER);
        ::SendMessage(dialog, WM_TIMER, kAnswerTimer, 0);
        // Kept for the comparison after the pumping below. The timer message was sent by hand, so
        // the time-out of the first coefficient is reached without waiting for it.
        const std::string result = CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER);
        EXPECT_EQ(result, "0 из 3 скопировано; нет ответа на WRIPH7 за 30 секунд, остальные не копировались");
        // Compare WithoutAnAnswerTheEditorSaysSoAndSendsNothingAgain, where the time-out gives OK
        // back. Here the list has already been accepted, and pressing OK again would add a second
        // one.
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDOK));
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDCANCEL), "Закрыть");
        // One second in which a copy that had not really ended would send the next coefficient and
        // replace the text. The result must read the same afterwards.
        program.Pump(1s);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_EDITOR_ANSWER), result);
        CBackOfficeRun::Click(dialog, IDCANCEL);
    });
    // The two coefficients after WRIPH7 are missing: each waits for the answer to the one before
    // it, and that answer did not come.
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
        for (const auto& [table, name] : {std::pair{"LIQUIDITY_LISTS", "Фьючерсы вторые"},
                                          std::pair{"DISCOUNT_LISTS", "Дисконты второго круга"}}) {
            SCOPED_TRACE(table);
            // The row copied is key 2 for the liquidity lists and key 1 for the discount lists.
            // The table's name is a plain character pointer here, so it is made a std::string for
            // the comparison; == on two pointers would compare addresses and not texts.
            const HWND dialog = CBackOfficeRun::Open(program, std::string(table) == "DISCOUNT_LISTS" ? 1 : 2,
                                                     SEditRowRequest::kCopy, table);
            ASSERT_NE(dialog, nullptr);
            // Both tables share one dialog with the same control ids. The box therefore exists for
            // the discount lists as well and is hidden, which is why visibility is checked and not
            // the handle.
            const HWND box = ::GetDlgItem(dialog, IDC_LIQUIDITY_COPY_ALL);
            if (std::string(table) == "DISCOUNT_LISTS") {
                EXPECT_EQ(platform::ui::WindowText(dialog), "Списки дисконтов");
                EXPECT_FALSE(::IsWindowVisible(box));
            } else {
                ::CheckDlgButton(dialog, IDC_LIQUIDITY_COPY_ALL, BST_UNCHECKED);
            }
            ::SetDlgItemText(dialog, IDC_LIST_NAME, name);
            CBackOfficeRun::Click(dialog, IDOK);
            // The editor closes by itself with the list's echo, unlike after a copy with
            // coefficients, where it stays to show the result.
            EXPECT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
        }
    });
    EXPECT_EQ(office.Requests(), (std::vector<std::string>{"2 LIQUIDITY_LISTS - 1=Фьючерсы вторые",
                                                           "2 DISCOUNT_LISTS - 1=Дисконты второго круга"}));
}

// A recommendation, a price corridor and a commission at expiry of the futures board FOB, whose
// market line offers that board alone and whose issuers are those of its instruments, none first.
TEST(BackOfficeRun, TheRecommendationCorridorAndExpiryEditorsShowTheirRowsAndSendWhatTheyHold) {
    // Lists go by number and free texts as they are. The recommendation's kind is chosen by its
    // word and sent as 5=2, and the first kind of the dictionary as 5=0. In EXPIRE_TARIFFS the
    // board is shown by its name and sent as FOB, and clearing the issuer sends an empty "3=" and
    // does not leave the field out. The new corridor likewise sends its unfilled last value as
    // "4=".
    const std::vector<SMarketRowCase> cases = {
        {"a recommendation shown through its dictionary, another chosen",
         "RECOMMENDS",
         1,
         {{IDC_RECOMMEND_FIRM, "Брокер Волга"},
          {IDC_RECOMMEND_KIND, "Покупать"},
          {IDC_RECOMMEND_NOTICE, "Рост"}},
         {},
         {},
         {{IDC_RECOMMEND_KIND, "Продавать"}},
         3,
         "3 RECOMMENDS 1 0=1 1=Брокер Волга 2=Петров 3=WRYI 4=260 5=2 6=Рост 7=Хорошая отчетность"},
        {"a new recommendation sends every field, the empty ones too, the dictionary's first kind",
         "RECOMMENDS",
         -1,
         {{IDC_RECOMMEND_KIND, "Держать"}},
         {},
         {{IDC_RECOMMEND_FIRM, "Брокер Урал"}, {IDC_RECOMMEND_INSTRUMENT, "CCIT"}},
         {},
         -1,
         "2 RECOMMENDS - 1=Брокер Урал 2= 3=CCIT 4= 5=0 6= 7="},
        {"a corridor keeps its board",
         "PRICE_LIMIT",
         1,
         {{IDC_ROW_MARKET, "Рынок: PSFU"},
          {IDC_PRICE_DEFLECTION, "10"},
          {IDC_PRICE_MARGIN_SALES, "5"},
          {IDC_PRICE_MARKET_ORDERS, "15"}},
         {{IDC_PRICE_MARKET_ORDERS, true}},
         {{IDC_PRICE_DEFLECTION, "12.5"}},
         {},
         -1,
         "3 PRICE_LIMIT 1 0=1 1=PSFU 2=12.5 3=5 4=15"},
        {"a new corridor is the current board's",
         "PRICE_LIMIT",
         -1,
         {{IDC_ROW_MARKET, "Рынок: TQBR"}},
         {},
         {{IDC_PRICE_DEFLECTION, "20"}, {IDC_PRICE_MARGIN_SALES, "10"}},
         {},
         -1,
         "2 PRICE_LIMIT - 1=TQBR 2=20 3=10 4="},
        {"a commission at expiry of one issuer, turned to every issuer's",
         "EXPIRE_TARIFFS",
         1,
         {{IDC_EXPIRE_LIST, "Исполнение основное"},
          {IDC_EXPIRE_MARKET, "ММВБ Фьючерсы"},
          {IDC_EXPIRE_EMITENT, "УралКап"},
          {IDC_EXPIRE_COMMISSION, "2.5"}},
         {},
         {},
         {{IDC_EXPIRE_EMITENT, ""}},
         3,
         "3 EXPIRE_TARIFFS 1 0=1 1=1 2=FOB 3= 4=2.5"},
        {"a new commission at expiry: the board by its code",
         "EXPIRE_TARIFFS",
         -1,
         {{IDC_EXPIRE_EMITENT, ""}},
         {},
         {{IDC_EXPIRE_COMMISSION, "1"}},
         {{IDC_EXPIRE_LIST, "Исполнение льготное"}, {IDC_EXPIRE_EMITENT, "ВолгаФин"}},
         2,
         "2 EXPIRE_TARIFFS - 1=2 2=FOB 3=ВолгаФин 4=1"},
    };
    EditEachOnTqbr(cases);
}

// Keys typed into a corridor's field make only percentages, a text put in whole that is none is
// refused at OK with nothing sent, and a corridor table without I_DELTA leaves that field greyed,
// unfilled and unsent.
TEST(BackOfficeRun, ACorridorTakesOnlyPercentagesAndLeavesOutAColumnTheTableLacks) {
    // The second argument is the column's description, and the table of this office is without it.
    // With the full table the same row is sent with 4=15, as in the test above; here field 4 must
    // vanish from the request and not go empty.
    CBackOfficeRun office(true, "<I_DELTA num=\"4\"/>");
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        const HWND dialog = CBackOfficeRun::Open(program, 1, SEditRowRequest::kEdit, "PRICE_LIMIT");
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(CBackOfficeRun::Enabled(dialog, IDC_PRICE_MARKET_ORDERS));
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PRICE_MARKET_ORDERS), "");
        const HWND deflection = ::GetDlgItem(dialog, IDC_PRICE_DEFLECTION);
        ::SetWindowText(deflection, "");
        // The keys one by one: 1 is taken, a is dropped, the two zeros make 100, the comma becomes
        // a point, the minus is dropped, and 5 is dropped since 100.5 would exceed 100. What
        // remains is "100.".
        for (char key : std::string("1a00,-5"))
            ::SendMessage(deflection, WM_CHAR, static_cast<WPARAM>(key), 0);
        EXPECT_EQ(CBackOfficeRun::Text(dialog, IDC_PRICE_DEFLECTION), "100.");
        // SetWindowText puts a text in without key messages, so 150 gets past the check of single
        // keys, and the check at OK has to catch it. The boxes are counted first to tell the
        // refusal's box from earlier ones.
        const size_t boxes = office.run.boxes.size();
        ::SetWindowText(deflection, "150");
        CBackOfficeRun::Click(dialog, IDOK);
        EXPECT_EQ(CBackOfficeRun::Editor(program), dialog);
        // Guards the call of back() that follows, which needs at least one box.
        ASSERT_EQ(office.run.boxes.size(), boxes + 1);
        EXPECT_NE(office.run.boxes.back().find("Допустимое отклонение"), std::string::npos)
            << office.run.boxes.back();
        ::SetWindowText(deflection, "99.5");
        CBackOfficeRun::Click(dialog, IDOK);
        EXPECT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
    });
    // The values 100. and 150 left no request. The accepted one ends with field 3, and the row's
    // margin value 5 goes along unchanged.
    EXPECT_EQ(office.Requests(), (std::vector<std::string>{"3 PRICE_LIMIT 1 0=1 1=PSFU 2=99.5 3=5"}));
}

// A limit type in its board's layout: the checks of the other boards, or the CETS board's switches
// with a kind of its own that a shown row keeps; the 118 and 119 of the switches both ways.
TEST(BackOfficeRun, ALimitTypeShowsItsBoardsSectionsAndSendsItsSwitches) {
    // The last groups are the expected state of the buttons and the state they are put into.
    // Reading row 1: no kind is set, so field 3 is missing; the REPO check is ticked by the test,
    // and all three checks go as 118. Row 3 has them all off and sends 119 three times. Row 11 of
    // CETS has no field 4, keeps 3=200, and sends its switches as 5=118 and 6=119.
    const std::vector<SMarketRowCase> cases = {
        {"a TQBR limit without a kind: none sent, the checks by their flags",
         "LIMIT_TYPES",
         1,
         {{IDC_ROW_MARKET, "Рынок: TQBR"}},
         {},
         {},
         {},
         -1,
         "3 LIMIT_TYPES 1 0=1 1=2 2=TQBR 4=118 5=118 6=118",
         {{IDC_LIMIT_TYPE_200, false},
          {IDC_LIMIT_TYPE_201, false},
          {IDC_LIMIT_T0_POSITION, true},
          {IDC_LIMIT_REPO, false},
          {IDC_LIMIT_CHECK_T0, true}},
         {{IDC_LIMIT_REPO, true}}},
        {"a discount limit with every check off",
         "LIMIT_TYPES",
         3,
         {},
         {},
         {},
         {},
         -1,
         "3 LIMIT_TYPES 3 0=3 1=1 2=TQBR 3=201 4=119 5=119 6=119",
         {{IDC_LIMIT_TYPE_201, true}, {IDC_LIMIT_T0_POSITION, false}}},
        {"a CETS margin limit stays one, its switches as shown",
         "LIMIT_TYPES",
         11,
         {{IDC_ROW_MARKET, "Рынок: CETS"}, {IDC_ROW_CLIENT, "Клиент: Петрова Анна Сергеевна"}},
         {{IDC_LIMIT_DISCOUNT, false}},
         {},
         {},
         -1,
         "3 LIMIT_TYPES 11 0=11 1=3 2=CETS 3=200 5=118 6=119",
         {{IDC_LIMIT_DISCOUNT, false}, {IDC_LIMIT_NO_UNCOVERED, true}, {IDC_LIMIT_NO_T0_UNCOVERED, false}}},
        {"a new margin limit of the current board and client",
         "LIMIT_TYPES",
         -1,
         {{IDC_ROW_MARKET, "Рынок: TQBR"}},
         {},
         {},
         {},
         -1,
         "2 LIMIT_TYPES - 1={client} 2=TQBR 3=200 4=119 5=119 6=119",
         {},
         {{IDC_LIMIT_TYPE_200, true}}},
    };
    CBackOfficeRun office;
    std::string client;
    office.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        // Set before the client is read and before any editor opens, as the new limit has to take
        // TQBR from the terminal.
        ASSERT_TRUE(program_test::UseMarket(program, "TQBR"));
        client = std::to_string(static_cast<unsigned>(program.GetModel(0)->GetCurrentClientId()));
        // The CETS layout hides the kind and the checks and shows the switches: a shorter window.
        const auto layout = [&](std::int64_t key) {
            // Opens a limit by its key and reports the window's height, whether the kind and the
            // checks are visible, and whether the switches are. The null check is an EXPECT
            // because gtest's ASSERT returns without a value and cannot stand in a function that
            // returns one.
            const HWND dialog = CBackOfficeRun::Open(program, key, SEditRowRequest::kEdit, "LIMIT_TYPES");
            EXPECT_NE(dialog, nullptr);
            RECT window{};
            ::GetWindowRect(dialog, &window);
            const bool checks = ::IsWindowVisible(::GetDlgItem(dialog, IDC_LIMIT_REPO)) != FALSE;
            const bool switches = ::IsWindowVisible(::GetDlgItem(dialog, IDC_LIMIT_NO_UNCOVERED)) != FALSE;
            const bool kind = ::IsWindowVisible(::GetDlgItem(dialog, IDC_LIMIT_TYPE_200)) != FALSE;
            // Cancelled once measured, so the two looks at the layout add nothing to the requests
            // that ExpectSent compares, and the next editor starts with none open.
            CBackOfficeRun::Click(dialog, IDCANCEL);
            return std::tuple{window.bottom - window.top, kind && checks, switches};
        };
        const auto [cetsHeight, cetsChecks, cetsSwitches] = layout(11);
        const auto [otherHeight, otherChecks, otherSwitches] = layout(1);
        // The heights are compared with each other and not with fixed numbers, so the check does
        // not depend on fonts or screen scaling.
        EXPECT_LT(cetsHeight, otherHeight);
        EXPECT_FALSE(cetsChecks);
        EXPECT_TRUE(cetsSwitches);
        EXPECT_TRUE(otherChecks);
        EXPECT_FALSE(otherSwitches);
        EditEach(program, cases, "TQBR", client);
    });
    ExpectSent(office, cases, "TQBR", client);
}

// A server that announces QV_CETS decides the currency board's two switches itself: they are greyed
// there, and a shown CETS limit keeps its margin kind either way.
TEST(BackOfficeRun, TheCurrencyBoardsSwitchesAreTheServersWhenItAnnouncesQvCets) {
    // An announcement is part of the server's setup, so each of the two variants gets an office
    // and a run of its own.
    for (const bool announces : {false, true}) {
        SCOPED_TRACE(announces ? "QV_CETS" : "no QV_CETS");
        CBackOfficeRun office(WithCurrencyBoard(announces));
        office.run.Run([&](program::CProgram& program) {
            ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
            const HWND dialog = CBackOfficeRun::Open(program, 11, SEditRowRequest::kEdit, "LIMIT_TYPES");
            ASSERT_NE(dialog, nullptr);
            // The expectation is the flag turned round: with the announcement both switches are
            // greyed, without it both can be used. One line serves both passes.
            EXPECT_EQ(CBackOfficeRun::Enabled(dialog, IDC_LIMIT_NO_UNCOVERED), !announces);
            EXPECT_EQ(CBackOfficeRun::Enabled(dialog, IDC_LIMIT_NO_T0_UNCOVERED), !announces);
            EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_LIMIT_DISCOUNT), BST_UNCHECKED);
            CBackOfficeRun::Click(dialog, IDOK);
            EXPECT_TRUE(program.PumpUntil([&] { return CBackOfficeRun::Editor(program) == nullptr; }, 20s));
        });
        // The request is the same in both passes. Greying keeps the user from changing the
        // switches but does not take them out of the row, which still goes with 5=118 and 6=119.
        EXPECT_EQ(office.Requests(),
                  (std::vector<std::string>{"3 LIMIT_TYPES 11 0=11 1=3 2=CETS 3=200 5=118 6=119"}));
    }
}

// An instrument barred for a client keeps its client and board and is sent with the model's short
// name; a barred counterparty is one of the REPO board's firms with its code; a counterparty is its
// name and identifier.
TEST(BackOfficeRun, TheRejectAndPartnerEditorsShowTheirRowsAndSendWhatTheyHold) {
    // Some fields follow from a choice and are not typed. Choosing VWRCU7 changes both the code in
    // field 4 and the short name in field 3, so a short name left over from ZWREM7 would show.
    // Choosing the other firm likewise replaces the code ending in 5 by the one ending in 6. In
    // PARTNERS both fields are plain texts and go as they stand, the untouched name included.
    const std::vector<SMarketRowCase> cases = {
        {"an instrument barred on PSFU, another chosen",
         "REJECT_BLACK_LIST",
         1,
         {{IDC_ROW_MARKET, "Рынок: PSFU"},
          {IDC_ROW_CLIENT, "Клиент: Иванов Иван Петрович"},
          {IDC_EDITOR_INSTRUMENT, "ZWREM7"}},
         {},
         {},
         {{IDC_EDITOR_INSTRUMENT, "VWRCU7"}},
         -1,
         "3 REJECT_BLACK_LIST 1 0=1 1=2 2=PSFU 3=ПрисВо-09.27 4=VWRCU7"},
        {"a new barred instrument of the current client and board",
         "REJECT_BLACK_LIST",
         -1,
         {{IDC_ROW_MARKET, "Рынок: TQBR"}},
         {},
         {},
         {{IDC_EDITOR_INSTRUMENT, "CCIT"}},
         -1,
         "2 REJECT_BLACK_LIST - 1={client} 2=TQBR 3=ПромВол 4=CCIT"},
        {"a barred counterparty of the REPO board, another firm chosen with its code",
         "REJECT_PARTNERS",
         1,
         {{IDC_PARTNER_LIST, "Ненадежные банки"},
          {IDC_PARTNER_FIRM, "Банк Урала"},
          {IDC_PARTNER_CODE, "MC0000000005"}},
         {},
         {},
         {{IDC_PARTNER_FIRM, "Камский банк"}},
         3,
         "3 REJECT_PARTNERS 1 0=1 1=1 2=RPMX 3=Камский банк 4=MC0000000006"},
        {"a counterparty's identifier changed",
         "PARTNERS",
         1,
         {{IDC_LIST_NAME, "Сбережения Волги"}, {IDC_PARTNER_NOTICE, "SV01"}},
         {},
         {{IDC_PARTNER_NOTICE, "SV02"}},
         {},
         -1,
         "3 PARTNERS 1 0=1 1=Сбережения Волги 2=SV02"},
        {"a new counterparty",
         "PARTNERS",
         -1,
         {},
         {},
         {{IDC_LIST_NAME, "Банк Камы"}, {IDC_PARTNER_NOTICE, "BK01"}},
         {},
         -1,
         "2 PARTNERS - 1=Банк Камы 2=BK01"},
    };
    // The new barred instrument takes both its board and its client from the terminal, so its
    // request has TQBR written out and the client as a placeholder.
    EditEachOnTqbr(cases);
}
