// The row editors in the running program against the demo market: the users' delete command of the
// main frame asks, and the current client's row goes once the simulator echoes the delete.
#include <gtest/gtest.h>

#include <QTest>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/kernel/Time.h"
#include "terminal/foundation/Exception.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/dialogs/ui/QvDlgBase.h"
#include "terminal/res/backoffice/ReferenceResource.h"
#include "terminal/res/backoffice/Resource.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/program/BackOfficeTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/tables/Table.h"

namespace {

using namespace std::chrono_literals;

// Finds a table in the data source of the program's first server binding, or gives null when there
// is no source yet. The tests keep the pointer through their edits and read the rows through it
// again after each echo.
QvDb2::CTable* ServerTable(program::CProgram& program, const char* name) {
    QvController::CBaseDataSrc* source = program.GetBinding(0)->GetController().GetDataSource();
    return source ? source->GetTable(name) : nullptr;
}

// Fetches all the rows anew on each call and compares field 0, which holds the row's key, so it
// can serve as the condition of a wait. An empty table gives false.
bool HasRow(QvDb2::CTable& table, std::int64_t key) {
    std::vector<QvDb2::CRow> rows;
    table.GetAllRows(rows);
    for (const QvDb2::CRow& row : rows)
        if (row.GetField(0).GetInt64() == key) return true;
    return false;
}

TEST(RowEditorsRun, TheUsersDeleteAsksAndTheCurrentClientsRowGoesWithTheEcho) {
    program_test::CDemoRun run;
    // The message box handler captures this by reference, so changing it halfway through the test
    // changes the reply without installing another handler.
    int answer = IDNO;
    // The delete's question is answered as the test says; any other (the demo's active orders at
    // exit) is accepted, so the program can close.
    run.Peers().messageBox = [&](const std::string& text, const std::string& caption, UINT type) {
        // Boxes of every kind are recorded, not just the questions, so the counts below would also
        // show an unexpected message.
        run.boxes.push_back(caption + ": " + text);
        // The mask leaves only the button set, so a question with an icon is still recognised:
        // MB_YESNO | MB_ICONQUESTION is 0x24, and 0x24 & 0x0F is 4, which is MB_YESNO.
        return (type & MB_TYPEMASK) == MB_YESNO ? answer : IDOK;
    };
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        QvDb2::CTable* clients = ServerTable(program, "CLIENTS");
        ASSERT_NE(clients, nullptr);
        // The current client's id is also the key of its row in CLIENTS, which the checks below
        // rely on. An id of -1 would leave the test without a row to delete.
        const int current = program.GetBinding(0)->GetCurrentClient().id;
        ASSERT_NE(current, -1);
        ASSERT_TRUE(HasRow(*clients, current));

        // No: nothing is sent, the row stays.
        ASSERT_TRUE(program_test::ChooseOnClient(program, current, {"Удалить…"}));
        ASSERT_TRUE(program.PumpUntil([&] { return !run.boxes.empty(); }, 5s));
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes[0], "Подтверждение: Вы уверены, что хотите удалить запись?");
        // A delete sent in spite of the answer would come back as an echo a little later, so the
        // row is looked for again only after the program has had time to receive one.
        program_test::PumpToShowNothingComes(program);
        EXPECT_TRUE(HasRow(*clients, current));

        // Set before the command is chosen, because the question may be asked and answered while
        // the command is still being carried out.
        answer = IDYES;
        ASSERT_TRUE(program_test::ChooseOnClient(program, current, {"Удалить…"}));
        // The box from the first attempt is still in the list, so the second question makes it
        // two. The exact count after the wait shows that the delete asks once.
        ASSERT_TRUE(program.PumpUntil([&] { return run.boxes.size() >= 2; }, 5s));
        EXPECT_EQ(run.boxes.size(), 2u);
        // The row goes with the server's echo, which the answer's own events may already have brought.
        EXPECT_TRUE(program.PumpUntil([&] { return !HasRow(*clients, current); }, 20s));
    });
}

}  // namespace

namespace {

// The demo session's own status comes once the load is over; an editor's row sent before it would
// take it for the server's refusal, as it takes any error status before the echo.
bool ReadyForEdits(program::CProgram& program) {
    if (!program_test::CDemoRun::LoggedInAndLoaded(program)) return false;
    for (const std::string& event : program_test::Events(program))
        if (event.find("Торговая сессия открыта") != std::string::npos) return true;
    return false;
}

// Gives a field of the row with this key as text. A missing row, a null text and an empty field
// all come out as an empty string, so a wait can compare the result before the row is there.
std::string FieldText(QvDb2::CTable& table, std::int64_t key, const char* field) {
    const QvDb2::CRow row = table.GetRow(CVarType(static_cast<long long>(key)));
    if (row.GetFieldCount() == 0) return "";
    const char* text = row.GetField(table, field).GetString();
    return text ? text : "";
}

// Ties a demo run to a temporary folder that holds the recording of what the server receives. The
// test drives the editor inside run.Run and reads the recording after it returns, while this
// object still keeps the folder. The helpers for the editor are static, since they need the
// running program and nothing of the object.
class CEditorRun {
public:
    explicit CEditorRun(std::vector<std::string> extra = {})
        : run(program_test::DemoMarket(WithRecord(m_folder, std::move(extra)))) {}

    // Static, because it is called while the run is still being constructed. The record option
    // goes behind the caller's own arguments, and its file name must be the one Recording returns.
    static std::vector<std::string> WithRecord(const testing_support::TempDir& folder,
                                               std::vector<std::string> extra) {
        extra.insert(extra.end(), {"--record", folder.file("received.bin")});
        return extra;
    }
    std::string Recording() const { return m_folder.file("received.bin"); }

    // From the right-click menu of the table's view.
    static bool Open(program::CProgram& program, const char* table, std::int64_t key, int operation) {
        return backoffice_test::CBackOfficeRun::Open(program, key, operation, table) != nullptr;
    }
    // Asks the controller for the editor directly, without the table's view and its menu. The
    // result tells whether an editor window is open afterwards.
    static bool Show(program::CProgram& program, const char* table, std::int64_t key, int operation) {
        SEditRowRequest request;
        request.m_strTable = table;
        request.m_nRowKey = key;
        request.m_nOperation = operation;
        program.GetController()->ShowRowEditor(request);
        return Editor(program) != nullptr;
    }
    // Null stands for no open editor. The tests use this to see that a save or a cancel has closed
    // the dialog, and compare the handle to see that the same one is still open.
    static HWND Editor(program::CProgram& program) {
        app::IRowEditor* editor = program.GetController()->GetOpenEditor();
        return editor ? editor->GetEditorWindow() : nullptr;
    }
    static void Click(HWND dialog, int id) { program_test::ClickButton(dialog, id); }

private:
    // Must stay declared above the run: members are constructed in order of declaration, and the
    // run's arguments need the folder's path. Destruction goes the other way round, so the folder
    // outlives the run that writes into it.
    testing_support::TempDir m_folder;

public:
    program_test::CDemoRun run;
};

TEST(RowEditorsRun, ANameListIsAddedCopiedEditedAndViewedAndOnlyTheEchoChangesTheTable) {
    CEditorRun editors;
    editors.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        QvDb2::CTable* plans = ServerTable(program, "TARIFF_PLANS");
        ASSERT_NE(plans, nullptr);
        // The later waits for 3 and then 4 rows count up from these two, one for the added row and
        // one for the copy.
        ASSERT_EQ(plans->GetRowCount(), 2u);

        // Add: an empty edit; the name typed goes as a new row.
        ASSERT_TRUE(CEditorRun::Open(program, "TARIFF_PLANS", -1, SEditRowRequest::kNew));
        HWND dialog = CEditorRun::Editor(program);
        EXPECT_EQ(platform::ui::WindowText(::GetDlgItem(dialog, IDC_LIST_NAME)), "");
        program_test::Retype(::GetDlgItem(dialog, IDC_LIST_NAME), "Новый");
        CEditorRun::Click(dialog, IDOK);
        // Sent, it waits for the server with OK greyed; the echo changes the table and closes it. (The
        // click's own events may already have brought the echo.)
        if (CEditorRun::Editor(program) == dialog) {
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDOK)));
            EXPECT_EQ(plans->GetRowCount(), 2u);
        }
        ASSERT_TRUE(program.PumpUntil([&] { return plans->GetRowCount() == 3u; }, 20s));
        // No further wait here: by the time the new row is in the table the editor has to be
        // closed already.
        EXPECT_EQ(CEditorRun::Editor(program), nullptr);

        // Copy: the row's name shown, saved as another new row; the copied row stays.
        ASSERT_TRUE(CEditorRun::Open(program, "TARIFF_PLANS", 1, SEditRowRequest::kCopy));
        dialog = CEditorRun::Editor(program);
        EXPECT_EQ(platform::ui::WindowText(::GetDlgItem(dialog, IDC_LIST_NAME)), "Базовый");
        CEditorRun::Click(dialog, IDOK);
        ASSERT_TRUE(program.PumpUntil([&] { return plans->GetRowCount() == 4u; }, 20s));
        // Key 1 must still carry its old name, which shows that the copy was saved as a row of its
        // own and not over its source.
        EXPECT_EQ(FieldText(*plans, 1, "I_TARIFF_NAME"), "Базовый");

        // Edit: sent under the row's key. Asked for another row while open, the editor shows that
        // row at once, so nothing of the first is saved under the second's key.
        ASSERT_TRUE(CEditorRun::Open(program, "TARIFF_PLANS", 1, SEditRowRequest::kEdit));
        dialog = CEditorRun::Editor(program);
        EXPECT_EQ(platform::ui::WindowText(::GetDlgItem(dialog, IDC_LIST_NAME)), "Базовый");
        ASSERT_TRUE(CEditorRun::Open(program, "TARIFF_PLANS", 2, SEditRowRequest::kEdit));
        // The same window is reused for the second row, so the handle taken before remains valid
        // for the steps that follow.
        EXPECT_EQ(CEditorRun::Editor(program), dialog);
        EXPECT_EQ(platform::ui::WindowText(::GetDlgItem(dialog, IDC_LIST_NAME)), "Активный");
        // F11 without a client selector is the main window's, which shows nothing of it: the dialog's
        // routing of the key is asked.
        MSG key{::GetDlgItem(dialog, IDC_LIST_NAME), WM_KEYDOWN, 0x7A, 0, 0, {}};
        // The key message is built by hand and given to the dialog's own routing. True means that
        // the dialog has taken the key and it goes no further.
        EXPECT_TRUE(
            dynamic_cast<CQvDlgBase*>(program.GetController()->GetOpenEditor())->PreTranslateMessage(&key));
        program_test::Retype(::GetDlgItem(dialog, IDC_LIST_NAME), "Активный плюс");
        if (const char* grab = std::getenv("TESSAMAR_GRAB_DIR"))
            platform::ui::GrabWindowToPng(dialog, (std::string(grab) + "/name-list-editor.png").c_str());
        CEditorRun::Click(dialog, IDOK);
        if (CEditorRun::Editor(program) == dialog) {
            // While the editor is still waiting, the table must show the old name: the typed text
            // reaches it through the server's echo and not from the dialog.
            EXPECT_EQ(FieldText(*plans, 2, "I_TARIFF_NAME"), "Активный");
        }
        ASSERT_TRUE(
            program.PumpUntil([&] { return FieldText(*plans, 2, "I_TARIFF_NAME") == "Активный плюс"; }, 20s));

        // View: nothing to change, Cancel reads "Закрыть" and closes without sending.
        ASSERT_TRUE(CEditorRun::Show(program, "TARIFF_PLANS", 2, SEditRowRequest::kView));
        dialog = CEditorRun::Editor(program);
        EXPECT_EQ(platform::ui::WindowText(::GetDlgItem(dialog, IDC_LIST_NAME)), "Активный плюс");
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_LIST_NAME)));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDOK)));
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDCANCEL)));
        EXPECT_EQ(platform::ui::WindowText(::GetDlgItem(dialog, IDCANCEL)), "Закрыть");
        CEditorRun::Click(dialog, IDCANCEL);
        EXPECT_EQ(CEditorRun::Editor(program), nullptr);
        // Gives a request sent by mistake from the view time to reach the recording, which is
        // compared below as a whole.
        program_test::PumpToShowNothingComes(program);
    });
    EXPECT_EQ(program_test::RowRequests(editors.Recording()),
              (std::vector<std::string>{"2 TARIFF_PLANS - 1=Новый", "2 TARIFF_PLANS - 1=Базовый",
                                        "3 TARIFF_PLANS 2 0=2 1=Активный плюс"}));
}

TEST(RowEditorsRun, TheLimitTypeShowsItsRowsFlagsAndSendsThemBack) {
    CEditorRun editors;
    editors.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        ASSERT_TRUE(CEditorRun::Open(program, "LIMIT_TYPES", 1, SEditRowRequest::kEdit));
        const HWND dialog = CEditorRun::Editor(program);
        EXPECT_EQ(platform::ui::WindowText(dialog), "Типы лимитов");
        // Row 1: client 2 on TQBR, flags 118 119 118, shown in the editor; the terminal's client
        // and board stay its own.
        const LONG client = program.GetModel(0)->GetCurrentClientId();
        EXPECT_EQ(platform::ui::WindowText(::GetDlgItem(dialog, IDC_ROW_MARKET)), "Рынок: TQBR");
        EXPECT_EQ(program.GetModel(0)->GetCurrentClientId(), client);
        // A flag of 118 shows as a ticked box and 119 as an empty one, so the row's 118 119 118
        // reads ticked, empty, ticked across these three controls.
        EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_LIMIT_T0_POSITION), BST_CHECKED);
        EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_LIMIT_REPO), BST_UNCHECKED);
        EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_LIMIT_CHECK_T0), BST_CHECKED);
        // Not the CETS board: its section is hidden, the checks are shown.
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, IDC_LIMIT_NO_UNCOVERED)));
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(dialog, IDC_LIMIT_REPO)));

        if (const char* grab = std::getenv("TESSAMAR_GRAB_DIR"))
            platform::ui::GrabWindowToPng(dialog, (std::string(grab) + "/limit-types-editor.png").c_str());
        program_test::CheckMark(dialog, IDC_LIMIT_REPO);
        CEditorRun::Click(dialog, IDOK);
        QvDb2::CTable* limits = ServerTable(program, "LIMIT_TYPES");
        // The second flag was 119 before the box was ticked, so 118 in the table can come only
        // from the echo of this save.
        ASSERT_TRUE(program.PumpUntil([&] { return FieldText(*limits, 1, "I_PARAM2") == "118"; }, 20s));
        // The closing gets a wait of its own, because the changed row alone does not say that the
        // editor has gone yet.
        EXPECT_TRUE(program.PumpUntil([&] { return CEditorRun::Editor(program) == nullptr; }, 5s));
    });
    // The edited row goes out with its client, its board and all three flags, including those left
    // alone. Only field 5 differs from what the editor showed: 119 has become 118.
    EXPECT_EQ(program_test::RowRequests(editors.Recording()),
              (std::vector<std::string>{"3 LIMIT_TYPES 1 0=1 1=2 2=TQBR 4=118 5=118 6=118"}));
}

TEST(RowEditorsRun, AFailedSaveKeepsTheEditorOpenWithTheErrorShown) {
    CEditorRun editors;
    editors.run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        ASSERT_TRUE(CEditorRun::Open(program, "MARGIN_LISTS", 1, SEditRowRequest::kEdit));
        const HWND dialog = CEditorRun::Editor(program);
        EXPECT_EQ(platform::ui::WindowText(::GetDlgItem(dialog, IDC_LIST_NAME)), "Ликвидные");
        // The connection is cut after the editor has loaded its row, so the dialog is filled as
        // usual and it is the save that fails.
        program.GetBinding(0)->Disconnect(false, true, false);
        program_test::Retype(::GetDlgItem(dialog, IDC_LIST_NAME), "Ликвидные 2");
        CEditorRun::Click(dialog, IDOK);
        // Checked straight after the click, without a wait: the failure is known at once, and the
        // same window must still hold the typed text so that the user loses nothing.
        EXPECT_EQ(CEditorRun::Editor(program), dialog);
        EXPECT_EQ(platform::ui::WindowText(::GetDlgItem(dialog, IDC_LIST_NAME)), "Ликвидные 2");
        EXPECT_EQ(program.GetController()->GetLastErrorRecord().text,
                  "Запись не отправлена на сервер: нет связи или запрос не принят.");
        CEditorRun::Click(dialog, IDCANCEL);
        EXPECT_EQ(CEditorRun::Editor(program), nullptr);
    });
    // The recording must have no row request at all, so the failed save was not kept and sent
    // later either.
    EXPECT_TRUE(program_test::RowRequests(editors.Recording()).empty());
}

}  // namespace

namespace {

// An editor over CLIENTS with a date picker, a time picker and a combo of the clients dictionary.
constexpr UINT kProbeDialog = 60901;
// The ids link the template's controls with the GetDlgItem calls of the probe and its test.
constexpr int kDate = 100, kTime = 101, kClients = 102;

// Both pickers carry DTS_SHOWNONE, without which they could not hold the state of no value that
// the test sets with an empty text. The combo is a drop-down list, so it can show just the texts
// it was filled with.
const platform::ui::DialogTemplate kProbeTemplate{
    kProbeDialog,
    "probe",
    200,
    80,
    "Tahoma",
    8,
    DS_SETFONT | WS_POPUP | WS_CAPTION,
    {
        {DATETIMEPICK_CLASS, kDate, "", 7, 7, 80, 12, DTS_SHOWNONE | WS_TABSTOP},
        {DATETIMEPICK_CLASS, kTime, "", 7, 24, 80, 12, DTS_TIMEFORMAT | DTS_SHOWNONE | WS_TABSTOP},
        {"ComboBox", kClients, "", 7, 41, 150, 80, CBS_DROPDOWNLIST | WS_TABSTOP},
    }};

// The smallest editor that can be created: it lets the test call the base class's conversions
// between fields and controls on real controls, without any particular editor's own logic.
// GetDialogId must give the id of the registered template, from which Create builds the window.
class CProbeEditor : public CQvDlgBase {
public:
    const char* GetEditorClass() const override { return "probe"; }
    UINT GetDialogId() const override { return kProbeDialog; }

protected:
    BOOL OnInitDialog(HWND, LPARAM) override {
        // The combo gets its client texts while the dialog is being set up, so that a code can be
        // shown as a name as soon as Create has returned.
        FillDictionaryCombo(GetDlgItem(kClients), "clients_list", true);
        InitDialogControls();
        return TRUE;
    }
};

// Reads the picker's moment and, if asked, whether it holds a value: GDT_VALID or GDT_NONE. The
// structure starts zeroed, so a picker that fills nothing in does not leave the caller with random
// numbers.
SYSTEMTIME Picked(HWND picker, LRESULT* state = nullptr) {
    SYSTEMTIME moment{};
    const LRESULT got = ::SendMessage(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&moment));
    if (state) *state = got;
    return moment;
}

// Wraps one value as a row with a single column, so the tests can hand any value to
// FieldIndexToControl under index 0 without a table behind it.
QvDb2::CRow OneField(const CVarType& value) {
    QvDb2::CRow row(1);
    row.SetField(0, value);
    return row;
}

TEST(RowEditorsRun, FieldsAndControlsRoundTripDatesBothTimeFormsAndDictionaryTexts) {
    program_test::CDemoRun run;
    // Registered before the editor is created, since the dialog is looked up by its id at that
    // moment.
    platform::ui::RegisterDialogTemplate(kProbeTemplate);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        QvDb2::CTable* clients = ServerTable(program, "CLIENTS");
        ASSERT_NE(clients, nullptr);
        auto* editor = new CProbeEditor;
        SEditRowRequest request;
        request.m_strTable = "CLIENTS";
        // The context names the table the editor works on and is set before Create, because the
        // dialog's setup already runs inside that call.
        editor->SetEditContext(request);
        const HWND dialog = editor->Create(program.GetMainWindow());
        ASSERT_NE(dialog, nullptr);
        const HWND date = ::GetDlgItem(dialog, kDate), time = ::GetDlgItem(dialog, kTime);
        const HWND combo = ::GetDlgItem(dialog, kClients);

        // Today's date is the reference for the time picker: setting a time must change the hours,
        // minutes and seconds and leave the day as it is.
        SYSTEMTIME now{};
        ::GetLocalTime(&now);
        EXPECT_TRUE(editor->FieldIndexToControl(date, OneField(CVarType("05.03.2024")), 0, nullptr));
        SYSTEMTIME picked = Picked(date);
        // Day and month are folded into one number: 5 * 10000 + 3 * 100 = 50300. Had the text been
        // read with the month first, the result would be 30500.
        EXPECT_EQ(picked.wDay * 10000 + picked.wMonth * 100, 50300);
        EXPECT_EQ(picked.wYear, 2024);
        const struct {
            const char* text;
            // The expected time as one number, hours * 10000 + minutes * 100 + seconds: 09.30.00
            // gives 9 * 10000 + 30 * 100 + 0 = 93000. Colons, full stops and a time without
            // seconds must all be understood.
            int hms;
        } times[] = {{"10:15:00", 101500}, {"10:15", 101500}, {"09.30.00", 93000}, {"23:59:59", 235959}};
        for (const auto& t : times) {
            EXPECT_TRUE(editor->FieldIndexToControl(time, OneField(CVarType(t.text)), 0, nullptr));
            picked = Picked(time);
            EXPECT_EQ(picked.wHour * 10000 + picked.wMinute * 100 + picked.wSecond, t.hms) << t.text;
            EXPECT_EQ(picked.wDay, now.wDay) << t.text;
        }
        // Written back: the date with its year, the time with full stops.
        QvDb2::CRow row(*clients);
        ASSERT_TRUE(editor->DateToField(date, row, *clients, "I_LASTENTERDATE"));
        EXPECT_STREQ(row.GetField(*clients, "I_LASTENTERDATE").GetString(), "05.03.2024");
        // The picker still holds the last entry of the table above, 23:59:59, so the expected text
        // depends on the order of those entries.
        ASSERT_TRUE(editor->TimeToField(time, row, *clients, "I_LASTENTERTIME"));
        EXPECT_STREQ(row.GetField(*clients, "I_LASTENTERTIME").GetString(), "23.59.59");
        // A field the table does not have is answered with false and no exception.
        EXPECT_FALSE(editor->TimeToField(time, row, *clients, "NO_SUCH_FIELD"));

        // An empty text: no value, which writes an empty field; no value at all leaves the picker.
        EXPECT_TRUE(editor->FieldIndexToControl(date, OneField(CVarType("")), 0, nullptr));
        // Starts as the opposite of what is expected, so the check proves that the picker was
        // really asked.
        LRESULT state = GDT_VALID;
        Picked(date, &state);
        EXPECT_EQ(state, static_cast<LRESULT>(GDT_NONE));
        ASSERT_TRUE(editor->DateToField(date, row, *clients, "I_LASTENTERDATE"));
        // The row held 05.03.2024 from the step before, so the empty text shows that a picker
        // without a value overwrites the field and does not skip it.
        EXPECT_STREQ(row.GetField(*clients, "I_LASTENTERDATE").GetString(), "");
        EXPECT_FALSE(editor->FieldIndexToControl(time, OneField(CVarType()), 0, nullptr));
        // The state is GDT_NONE from the date picker at this point, so GDT_VALID has to come from
        // the time picker, which still holds its time.
        Picked(time, &state);
        EXPECT_EQ(state, static_cast<LRESULT>(GDT_VALID));

        // The dictionary combo: a code shows its text, a text goes back as its code; a text the
        // dictionary does not know is refused; a combo without the text keeps its selection.
        EXPECT_TRUE(editor->FieldIndexToControl(combo, OneField(CVarType(3)), 0, "clients_list"));
        EXPECT_EQ(platform::ui::WindowText(combo), "Петрова Анна Сергеевна");
        ASSERT_TRUE(editor->ControlToField(combo, row, *clients, "I_CLIENT_NAME", "clients_list", false));
        CVarType code = row.GetField(*clients, "I_CLIENT_NAME");
        // The stored code is converted in a copy, so the comparison does not depend on the type in
        // which the row keeps it.
        ASSERT_TRUE(code.ChangeType(VT_I4));
        EXPECT_EQ(code.GetLong(), 3);
        // Without a dictionary the value is looked for as a text of the combo. Not being found
        // gives false, and the selection stays on the former client.
        EXPECT_FALSE(editor->FieldIndexToControl(combo, OneField(CVarType("Никто")), 0, nullptr));
        EXPECT_EQ(platform::ui::WindowText(combo), "Петрова Анна Сергеевна");
        program_test::Retype(dialog, kClients, "");
        // A plain edit stands in here because a drop-down list cannot hold a text outside its
        // items. As a child of the dialog it is destroyed together with it.
        const HWND edit =
            ::CreateWindowEx(0, "Edit", "Никто", WS_CHILD, 0, 0, 10, 10, dialog, nullptr, nullptr, nullptr);
        // A text unknown to the dictionary has no code to write, and that is reported by an
        // exception; the unknown field in the next check just gives false.
        EXPECT_THROW(editor->ControlToField(edit, row, *clients, "I_CLIENT_NAME", "clients_list", false),
                     Win32::CException);
        EXPECT_FALSE(editor->ControlToField(edit, row, *clients, "NO_SUCH_FIELD", nullptr, false));

        std::string code1, name1;
        // The text is cut at the first separator, so a later one stays part of the name: A1 is the
        // code and everything from B on is the name.
        EXPECT_TRUE(SplitCodeAndName("A1  -  B  -  C", code1, name1));
        EXPECT_EQ(code1 + "|" + name1, "A1|B  -  C");
        // Without a separator the whole text is the code. The name still holds the former result
        // here, so the empty name shows that it is cleared.
        EXPECT_TRUE(SplitCodeAndName("A1", code1, name1));
        EXPECT_EQ(code1 + "|" + name1, "A1|");
        EXPECT_FALSE(SplitCodeAndName("", code1, name1));
        // Closed while the program and the main window, the dialog's parent, still exist.
        editor->CloseDialog();
    });
}

// The demo catalog with TARIFF_PLANS lacking its name column.
std::string CatalogWithoutTariffName(const testing_support::TempDir& folder) {
    std::string catalog = testing_support::ReadAll(program_test::Scenario("demo-catalog.xml"));
    const std::string column = "<I_TARIFF_NAME num=\"1\"/>";
    const size_t at = catalog.find(column);
    // The column is found by its exact spelling. If the catalog no longer has it in this form, the
    // copy is written unchanged and the test fails on the control that stays enabled.
    if (at != std::string::npos) catalog.erase(at, column.size());
    const std::string path = folder.file("catalog.xml");
    testing_support::WriteAll(path, catalog);
    return path;
}

TEST(RowEditorsRun, AColumnTheCatalogLacksDisablesItsControlAlsoAfterANewCatalog) {
    testing_support::TempDir folder;
    std::vector<std::string> args = program_test::DemoMarket({"--record", folder.file("received.bin")});
    // Position 1 of the demo market's arguments is the catalog's path. Adding or moving arguments
    // in front of it would put the changed catalog in the wrong place.
    args[1] = CatalogWithoutTariffName(folder);
    program_test::CDemoRun run(args);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        ASSERT_TRUE(CEditorRun::Open(program, "TARIFF_PLANS", -1, SEditRowRequest::kNew));
        const HWND dialog = CEditorRun::Editor(program);
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_LIST_NAME)));
        // As a new catalog has the editor bind its controls again.
        ::SendMessage(dialog, kRebindControlsMessage, 0, 0);
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_LIST_NAME)));
        // The save goes through although the name's control is disabled: the editor sends what the
        // catalog has a column for, which here is nothing.
        CEditorRun::Click(dialog, IDOK);
        EXPECT_TRUE(program.PumpUntil([&] { return CEditorRun::Editor(program) == nullptr; }, 20s));
    });
    // A new row with a dash for its key and no fields behind it: the missing column is left out
    // and not sent empty.
    EXPECT_EQ(program_test::RowRequests(folder.file("received.bin")),
              (std::vector<std::string>{"2 TARIFF_PLANS -"}));
}

}  // namespace

namespace {

// The demo catalog with a change-portfolio transaction of TQBR that has the average price but not the
// volume, and the money transaction of the futures accounts without the variation-margin one.
std::string CatalogWithPortfolioTransactions(const testing_support::TempDir& folder) {
    std::string catalog = testing_support::ReadAll(program_test::Scenario("demo-catalog.xml"));
    // Puts the text in front of the first occurrence of the marker. A marker that is not found
    // leaves the catalog as it was, and the enabled controls checked in the test would then be
    // disabled.
    const auto insert = [&](const std::string& before, const std::string& text) {
        const size_t at = catalog.find(before);
        if (at != std::string::npos) catalog.insert(at, text);
    };
    // I_AVER is one of the demo's acronyms.
    insert(" </acronyms>", "  <I_POSITION_VOLUME fieldtype=\"9\"/>\n  <I_SPOT_LIMIT fieldtype=\"4\"/>\n");
    // The first transaction names TQBR as its parent, which is how it belongs to that board and
    // why the test chooses TQBR before it opens the editor.
    insert(" </transactions>",
           "  <CHANGE_PORTFOLIO_TQ type=\"11\"><parents><TQBR/></parents><struct><I_AVER num=\"1\"/></struct>"
           "</CHANGE_PORTFOLIO_TQ>\n"
           "  <FUTCHANGECLIENTMONEY type=\"3\"><struct><I_SPOT_LIMIT "
           "num=\"1\"/></struct></FUTCHANGECLIENTMONEY>\n");
    const std::string path = folder.file("catalog.xml");
    testing_support::WriteAll(path, catalog);
    return path;
}

TEST(RowEditorsRun, ThePortfolioChangeBindsToTheTransactionsOfItsMarket) {
    testing_support::TempDir folder;
    // No recording is asked for, since this test looks at the controls and cancels without saving.
    std::vector<std::string> args = program_test::DemoMarket();
    args[1] = CatalogWithPortfolioTransactions(folder);
    program_test::CDemoRun run(args);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        ASSERT_TRUE(CEditorRun::Open(program, "PORTFOLIO_TQ", -1, SEditRowRequest::kNew));
        const HWND dialog = CEditorRun::Editor(program);
        EXPECT_STREQ(program.GetController()->GetOpenEditor()->GetEditorClass(),
                     "CTabEdit_QvChangePortfolio");
        EXPECT_TRUE(::IsWindowVisible(dialog));
        // Average price and volume are both known acronyms of the catalog, but the board's
        // transaction contains only the average. So one control is enabled and the other is not,
        // which shows that the transaction decides and not the acronym.
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_PORTFOLIO_AVERAGE)));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_PORTFOLIO_VOLUME)));
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_PORTFOLIO_SPOT_MONEY)));
        for (int id : {IDC_PORTFOLIO_SPOT_LIMIT, IDC_PORTFOLIO_SPOT, IDC_PORTFOLIO_SPOT_VALUE})
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, id))) << id;
        // The instruments of the current market, in code order.
        EXPECT_EQ(::SendDlgItemMessage(dialog, IDC_EDITOR_INSTRUMENT, CB_GETCOUNT, 0, 0), 150);
        if (const char* grab = std::getenv("TESSAMAR_GRAB_DIR"))
            platform::ui::GrabWindowToPng(dialog, (std::string(grab) + "/portfolio-editor.png").c_str());
        CEditorRun::Click(dialog, IDCANCEL);
        EXPECT_EQ(CEditorRun::Editor(program), nullptr);
    });
}

}  // namespace

namespace {

TEST(RowEditorsRun, OnPsfuOnlyInstrumentsWhoseQuoteNamesAnotherIssuerAreListed) {
    testing_support::TempDir folder;
    // The first ten futures name themselves as their issuer (field 12), the others their maker.
    std::string data = testing_support::ReadAll(program_test::Scenario("demo-market.txt"));
    // The market data is rebuilt line by line: the first ten PSFU quotes are changed and every
    // other line is copied as it is.
    std::string changed;
    int own = 0;
    for (size_t at = 0; at < data.size();) {
        const size_t eol = data.find('\n', at);
        // The last line may have no line feed; it is then taken up to the end of the data, and the
        // position is set to the size below so that the loop ends.
        std::string line = data.substr(at, eol == std::string::npos ? std::string::npos : eol - at);
        // rfind with position 0 tests for a prefix, so a line that mentions the table further on
        // does not count as one of its quotes.
        if (line.rfind("data QUOTES_PSFU ", 0) == 0 && own < 10) {
            // The space in front belongs to the search: it keeps the 1= inside 11= or 21= from
            // being taken for field 1.
            const size_t code = line.find(" 1=") + 3;
            const size_t issuer = line.find(" 12=") + 4;
            // Writes the value of field 1 over that of field 12: 1=AB 12=XY 13=5 becomes 1=AB
            // 12=AB 13=5. The new value is copied out of the line before the line changes, so a
            // code of another length does no harm.
            line.replace(issuer, line.find(' ', issuer) - issuer,
                         line.substr(code, line.find(' ', code) - code));
            ++own;
        }
        changed += line + "\n";
        at = eol == std::string::npos ? data.size() : eol + 1;
    }
    testing_support::WriteAll(folder.file("market.txt"), changed);
    std::vector<std::string> args = program_test::DemoMarket();
    // Position 3 of the arguments is the market data file, as position 1 is the catalog.
    args[3] = folder.file("market.txt");
    program_test::CDemoRun run(args);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return ReadyForEdits(program); }, 30s));
        ASSERT_TRUE(program_test::ChooseMarket(program, "PSFU"));
        // "Изменить портфель…"
        program_test::ChooseCommandLater(program, 32791);
        // The command was only queued, so the editor is waited for before its handle is taken.
        ASSERT_TRUE(program.PumpUntil([&] { return CEditorRun::Editor(program) != nullptr; }, 20s));
        const HWND dialog = CEditorRun::Editor(program);
        // The ten rewritten futures, whose issuer is now their own code, must be missing from the
        // list; the 40 counted here are those that name another issuer.
        EXPECT_EQ(::SendDlgItemMessage(dialog, IDC_EDITOR_INSTRUMENT, CB_GETCOUNT, 0, 0), 40);
        // Left open: it goes with the main window.
    });
}

}  // namespace
