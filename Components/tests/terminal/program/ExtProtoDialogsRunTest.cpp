// The data requests and the operations archive in the running program against the demo market: a
// request made in "Получить историю по тикеру" is listed, exported to a CSV file and opened as a
// chart from "Данные по запросу"; the archive of the trader's orders fills a table view of its own.
#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Time.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/extproto/Resource.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"

namespace extproto_dialogs_run {
namespace {

using namespace std::chrono_literals;

// Global because a message box handler is a plain function and has no object to write to. Holds
// "caption: text" for each box in the order shown.
std::vector<std::string> g_boxes;
// Answers IDOK at once, so the dialog code that asked goes on without a click, and a test reads
// afterwards what was said.
int RecordBox(HWND, const char* text, const char* caption, UINT) {
    g_boxes.push_back(std::string(caption) + ": " + text);
    return IDOK;
}

// Message boxes of the dialogs are written down and answered while it lives (made once the program
// runs, which puts its own in place).
class CRecordedBoxes {
public:
    // The initializer puts RecordBox in place and keeps the handler that stood before; the
    // destructor puts that one back. Clearing here keeps the boxes of an earlier test out of this
    // one's comparison.
    CRecordedBoxes() : m_before(platform::SetMessageBoxHandler(RecordBox)) { g_boxes.clear(); }
    ~CRecordedBoxes() { platform::SetMessageBoxHandler(m_before); }

private:
    platform::MessageBoxHandler m_before;
};

// The buffer starts zeroed, so a window without a title gives an empty string; a title over 255
// characters is cut.
std::string Caption(HWND window) {
    char title[256] = {};
    GetWindowText(window, title, sizeof title);
    return title;
}

// `act` on the next active window of that caption, once, from a timer of the test.
class CWhenShown {
public:
    // The handler captures this, so the object has to outlive the wait. The timer is a member, so
    // leaving the scope also ends the watching, whether or not the window came.
    CWhenShown(std::string caption, std::function<void(HWND)> act) {
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this, caption = std::move(caption), act = std::move(act)] {
                             const HWND window = GetActiveWindow();
                             if (!window || Caption(window) != caption) return;
                             // Stopped before the action: a click in it may run events, and a
                             // timer still ticking would then act on the same window a second
                             // time.
                             m_timer.stop();
                             act(window);
                             // Set after the action returns, so true means it was carried out in
                             // full, not merely that the window appeared.
                             done = true;
                         });
        m_timer.start(20);
    }
    bool done = false;

private:
    QTimer m_timer;
};

void Click(HWND dialog, int id) { program_test::ClickButton(dialog, id); }

void Choose(HWND dialog, int id, const std::string& text) {
    EXPECT_TRUE(program_test::ChooseInComboByPrefix(GetDlgItem(dialog, id), text)) << text;
}

// The local date as the request list writes it, with leading zeros: 5 March 2026 gives
// "05.03.2026".
std::string Today() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", now.wDay, now.wMonth, now.wYear);
    return text;
}

TEST(ExtProtoDialogsRun, ARequestMadeInTheDialogIsListedExportedToCsvAndOpenedAsAChart) {
    program_test::CDemoRun run;
    testing_support::TempDir folder;
    const std::string path = folder.file("WRYI trades.csv");
    run.Run([&](program::CProgram& program) {
        // The program has put its own message boxes in place by now.
        CRecordedBoxes boxes;
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        const std::string shortName =
            program.GetBinding(0)->GetModel().GetInstrumentBySecCode("TQBR", "WRYI").shortName;
        mainframe::CMainFrame& frame = *program.GetFrame();
        // Counted before the request is made, since the demo run opens windows of its own; the
        // chart has to add exactly one to this.
        const std::size_t children = frame.GetChildWindows().size();
        // Filled while the dialog is open and checked after it closes. A fatal assertion inside
        // the callback would return from it before the click on Close.
        std::vector<std::string> row;
        bool refused = false, charted = false;
        const bool shown = program_test::OnModal(program, 33159, "Данные по запросу", [&](HWND list) {
            // A reversed period is refused; then the request is made open-ended.
            CWhenShown add("Получить историю по тикеру", [&](HWND dialog) {
                Choose(dialog, IDC_REQUEST_INSTRUMENT, shortName);
                Choose(dialog, IDC_REQUEST_KIND, "Сделки");
                program_test::Grab(platform::ui::WidgetOf(dialog), "data-request");
                program_test::ClickControl(GetDlgItem(dialog, IDC_REQUEST_OPEN_DATE));
                SYSTEMTIME earlier{};
                ::GetLocalTime(&earlier);
                earlier.wYear = static_cast<WORD>(earlier.wYear - 1);
                SendDlgItemMessage(dialog, IDC_REQUEST_DATE_TO, DTM_SETSYSTEMTIME, GDT_VALID,
                                   reinterpret_cast<LPARAM>(&earlier));
                // The start stays at today and the end now lies a year before it, so this OK has
                // to bring the error box.
                program_test::ClickButton(dialog, IDOK);
                // Both parts matter: the box was shown, and the dialog is still there to be
                // corrected.
                refused = IsWindow(dialog) && !g_boxes.empty();
                // The second click on the same control undoes the first, so the request goes out
                // without an end date.
                program_test::ClickControl(GetDlgItem(dialog, IDC_REQUEST_OPEN_DATE));
                program_test::ClickButton(dialog, IDOK);
            });
            // The watcher above has to exist before this click, because the click returns once the
            // dialog it opens has been dealt with.
            Click(list, IDC_REQUEST_NEW);
            const HWND view = GetDlgItem(list, IDC_REQUEST_LIST);
            for (int c = 0; c < 4; ++c) row.push_back(program_test::ListCellText(view, 0, c));
            // Selects the new request, which the export and the chart below then work on.
            ui_input::Click(view, program_test::ListCellPoint(view, 0, 0));
            program_test::CFileDialogAnswer answer(path);
            ui_input::CMenuChoice toFile({"в файл..."});
            // The file dialog's answer and the menu choice are set up first, as both are called
            // for in the course of this click.
            Click(list, IDC_REQUEST_EXPORT);
            ui_input::WaitUntil([&] { return toFile.Done(); }, 3000);
            EXPECT_TRUE(toFile.Chosen()) << toFile.Failure();
            // The request's chart asks for its series with the request's instrument and range.
            CWhenShown series("Добавление графиков",
                              [](HWND dialog) { program_test::ClickButton(dialog, IDOK); });
            Click(list, IDC_REQUEST_CHART);
            charted = series.done;
            program_test::Grab(platform::ui::WidgetOf(list), "data-requests");
            Click(list, IDC_REQUEST_CLOSE);
        });
        ASSERT_TRUE(shown);
        EXPECT_TRUE(refused);
        // Comparing the whole list also proves that the second OK, the export and the chart raised
        // no box.
        EXPECT_EQ(g_boxes, (std::vector<std::string>{"Ошибка: Конец периода раньше его начала."}));
        const std::string board = program.GetBinding(0)->GetModel().GetMarket("TQBR").name;
        // The period ends after the dash: an open-ended request made on 5 March 2026 reads
        // "05.03.2026 - ".
        EXPECT_EQ(row, (std::vector<std::string>{board, shortName, Today() + " - ", "Сделки"}));
        // The chart of the request opened beside, with its series.
        EXPECT_TRUE(charted);
        EXPECT_EQ(frame.GetChildWindows().size(), children + 1);

        // The file comes once the answer is complete: the table's captions, then the instrument's trades.
        ASSERT_TRUE(program.PumpUntil([&] { return !testing_support::ReadAll(path).empty(); }, 30s));
        const std::string text = testing_support::ReadAll(path);
        EXPECT_EQ(text.substr(0, text.find(';')), "№") << text.substr(0, 200);
        // Python's csv reader checks the file independently of the program. It prints whether rows
        // follow the captions and the set of values in the second column, so a trade of another
        // instrument would show up as a second member. The path is quoted because the file name
        // has a space.
        const auto csv = testing_support::Shell(
            "/usr/bin/python3 -c \"import csv,sys; rows=list(csv.reader(open(sys.argv[1], encoding='cp1251', "
            "newline=''), delimiter=';')); print(len(rows) > 1, {r[1] for r in rows[1:]})\" '" +
            path + "'");
        EXPECT_EQ(csv.output, "True {'WRYI'}\n");
    });
    // Read after the run has returned, so this is what the program leaves on disk.
    const std::string config = testing_support::ReadAll(GetConfigFilePath());
    EXPECT_NE(config.find("seccode=\"WRYI\""), std::string::npos);
    EXPECT_NE(config.find("tabtype=\"2\""), std::string::npos);
}

TEST(ExtProtoDialogsRun, TheOperationsArchiveOfTheTradersOrdersFillsATableViewOfItsOwn) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CRecordedBoxes boxes;
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        CServerController& server = program.GetBinding(0)->GetController();
        const auto orders =
            static_cast<LRESULT>(server.GetDataSource()->GetTable("ORDERS_TQ")->GetRowCount());
        // With no orders an empty archive would match the count below and prove nothing.
        ASSERT_GT(orders, 0);
        mainframe::CMainFrame& frame = *program.GetFrame();
        // Names of the archive tables found so far; the second pass skips them, or it would take
        // the first pass's view for its own.
        std::vector<std::string> tables;
        // Here run is the number of the pass and hides the demo run of the same name.
        for (int run = 0; run < 2; ++run) {
            bool accountOff = false, numberOpen = false;
            ASSERT_TRUE(program_test::OnModal(program, 33161, "Запрос архива операций", [&](HWND dialog) {
                Choose(dialog, IDC_OWN_KIND, "Портфели");
                // Read between the two choices, since the state of the fields depends on the kind
                // chosen last: portfolios switch the account off, orders let a number be typed.
                accountOff = !IsWindowEnabled(GetDlgItem(dialog, IDC_OWN_ACCOUNT));
                Choose(dialog, IDC_OWN_KIND, "Заявки");
                numberOpen =
                    (GetWindowLong(GetDlgItem(dialog, IDC_OWN_NUMBER), GWL_STYLE) & ES_READONLY) == 0;
                program_test::Grab(platform::ui::WidgetOf(dialog), "operations-archive");
                program_test::ClickButton(dialog, IDOK);
            }));
            EXPECT_TRUE(accountOff);
            EXPECT_TRUE(numberOpen);
            CTableView* view = nullptr;
            ASSERT_TRUE(program.PumpUntil(
                [&] {
                    for (IChildWindowConfiguration* child : frame.GetChildWindows()) {
                        const auto* childFrame = dynamic_cast<mainframe::CChildFrame*>(child);
                        auto* shown = childFrame ? dynamic_cast<CTableView*>(childFrame->GetView()) : nullptr;
                        // The trailing underscore keeps out a view of the live ORDERS_TQ table; an
                        // archive's table has that prefix and a suffix of its own.
                        if (shown && shown->GetOptions().table.rfind("ORDERS_TQ_", 0) == 0 &&
                            std::find(tables.begin(), tables.end(), shown->GetOptions().table) ==
                                tables.end()) {
                            program_test::Paint(shown->GetList());
                            // A view still being filled has fewer rows than the live table, so it
                            // is passed over and looked at again on the next poll.
                            if (SendMessage(shown->GetList(), LVM_GETITEMCOUNT, 0, 0) == orders) view = shown;
                        }
                    }
                    return view != nullptr;
                },
                20s));
            tables.push_back(view->GetOptions().table);
            program_test::Grab(platform::ui::WidgetOf(view->GetList()), "operations-archive-view");
        }
        // Two archives of one second get tables of their own.
        EXPECT_NE(tables[0], tables[1]);
        // The streamed part is evaluated when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(g_boxes.empty()) << g_boxes.front();
    });
}

}  // namespace
}  // namespace extproto_dialogs_run
