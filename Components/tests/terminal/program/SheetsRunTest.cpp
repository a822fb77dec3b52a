// The live spreadsheet export in the running program: with the spreadsheet stand-in running, "Экспорт
// в Excel…" on the board's quotes view, set up in its dialog, keeps a workbook of the stand-in's
// following the view, which openpyxl reads back; and a link to a quote's cell, as a copy of the view
// makes it, gets its live value from the terminal's link server.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/text/Text.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/program/BookTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/controls/ui/TreeItems.h"
#include "terminal/app/CallbackQueue.h"
#include "terminal/export/OrderBookExportManager.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/orderbook/ui/OrderBookViewEx.h"
#include "terminal/server/ServerController.h"
#include "terminal/res/export/Resource.h"
#include "terminal/tableview/DdeCSVManager.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"

extern char** environ;

namespace {

using namespace program_test;

std::string Output(const std::string& command) { return testing_support::Shell(command).output; }

// Every cell of the sheet that holds a value, by (row, column), as openpyxl reads them.
std::map<std::pair<int, int>, std::string> SheetCells(const std::filesystem::path& book,
                                                      const std::string& sheet) {
    const std::filesystem::path script = book.parent_path() / "read.py";
    std::ofstream(script) << "import sys, openpyxl\n"
                             "sheet = openpyxl.load_workbook(sys.argv[1])[sys.argv[2]]\n"
                             "for row in sheet.iter_rows():\n"
                             "    for cell in row:\n"
                             "        if cell.value is not None:\n"
                             "            print('%d\\t%d\\t%s' % (cell.row, cell.column, cell.value))\n";
    std::map<std::pair<int, int>, std::string> cells;
    const std::string out = Output("/usr/bin/python3 '" + script.string() + "' '" + book.string() + "' '" +
                                   platform::text::Cp1251ToUtf8(sheet) + "' 2>/dev/null");
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end - at);
        const std::size_t tab = line.find('\t');
        const std::size_t second = tab == std::string::npos ? tab : line.find('\t', tab + 1);
        if (second != std::string::npos)
            cells[{std::stoi(line.substr(0, tab)), std::stoi(line.substr(tab + 1, second - tab - 1))}] =
                platform::text::Utf8ToCp1251(line.substr(second + 1));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return cells;
}

// One column of the TQBR sheet (by its letter) by sheet row.
std::map<int, std::string> SheetColumn(const std::filesystem::path& book, const std::string& column) {
    std::map<int, std::string> cells;
    for (const auto& [at, value] : SheetCells(book, "TQBR"))
        if (at.second == column[0] - 'A' + 1) cells[at.first] = value;
    return cells;
}

// The exporters' last reports (a failed poke once the stand-in is gone, the stop of the book export)
// may still be queued when the program has gone: running them then must not reach what went with it.
void RunReportsLeftQueued() { CCustomCallbackQueue::Instance().Process(); }

class CSheetProcess {
public:
    explicit CSheetProcess(const std::filesystem::path& folder) {
        const std::string dir = folder.string();
        char* argv[] = {const_cast<char*>(SHEET_PROGRAM), const_cast<char*>("--dir"),
                        const_cast<char*>(dir.c_str()), nullptr};
        if (::posix_spawn(&m_pid, SHEET_PROGRAM, nullptr, nullptr, argv, environ) != 0) m_pid = -1;
    }
    ~CSheetProcess() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool Running() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

// "Экспорт в Excel…" given to the active window, and its dialog 343 filled: the export on, the book
// and the sheet typed, titles, OK. False when the dialog never showed.
bool SetUpExport(program::CProgram& program, const char* book, const char* sheet) {
    return OnModal(program, 33098, "Параметры экспорта в Excel", [&](HWND dialog) {
        CheckMark(dialog, IDC_EXPORT_ON);
        Retype(GetDlgItem(dialog, IDC_EXPORT_WORKBOOK), book);
        Retype(GetDlgItem(dialog, IDC_EXPORT_SHEET), sheet);
        CheckMark(dialog, IDC_EXPORT_TITLES);
        program_test::ClickButton(dialog, IDOK);
    });
}

TEST(SheetsRun, TheQuotesViewsLiveExportKeepsTheStandInsWorkbookAndALinkGetsItsLiveValue) {
    testing_support::TempDir books;
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        // The run's own run-time folder holds the DDE sockets of both.
        CSheetProcess sheet(books.path());
        ASSERT_TRUE(sheet.Running());
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CTableView* view = OpenBoardQuotes(program, "TQBR");
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(
            program.PumpUntil([&] { return view->GetRepresentation()->GetCachedRowCount() >= 20; }, 20s));

        // Dialog 343: book "quotes", sheet "TQBR", titles, OK.
        ASSERT_TRUE(SetUpExport(program, "quotes", "TQBR")) << "the command opens dialog 343";
        ASSERT_NE(view->GetExcelExport(), nullptr);
        EXPECT_TRUE(view->GetExcelExport()->IsExportOn());

        const std::filesystem::path book = books.path() / "quotes.xlsx";
        QvDb2::CTableRepresentationBase& rows = *view->GetRepresentation();
        const int nameColumn = rows.GetBaseAcronymIndex("I_NAME");
        int nameDisplay = -1;
        for (int k = 0; k < rows.GetDisplayedColumnCount(); ++k)
            if (rows.GetBaseColumnIndex(static_cast<unsigned>(k)) == nameColumn) nameDisplay = k;
        ASSERT_GE(nameDisplay, 0);
        const std::string letter(1, static_cast<char>('A' + nameDisplay));
        std::map<int, std::string> names;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                if (!std::filesystem::exists(book)) return false;
                names = SheetColumn(book, letter);
                return names.size() == rows.GetCachedRowCount() + 1;
            },
            20s))
            << names.size() << " " << letter << "\n"
            << Output("ls -la '" + books.path().string() +
                      "'; /usr/bin/python3 -c \"import openpyxl,sys; "
                      "s=openpyxl.load_workbook(sys.argv[1])['TQBR']; print([[c.value for c in r] for r in "
                      "s.iter_rows(max_row=3)])\" '" +
                      book.string() + "' 2>&1");
        // Titles in row 1, then every view row in its order.
        EXPECT_FALSE(names[1].empty());
        for (unsigned i = 0; i < rows.GetCachedRowCount(); ++i)
            EXPECT_EQ(names[static_cast<int>(i) + 2], rows.GetBaseField(i, "I_NAME").GetString()) << i;

        // The market walks: the prices the workbook holds follow the view.
        int lastDisplay = -1;
        for (int k = 0; k < rows.GetDisplayedColumnCount(); ++k)
            if (rows.GetBaseColumnIndex(static_cast<unsigned>(k)) == rows.GetBaseAcronymIndex("I_LAST"))
                lastDisplay = k;
        ASSERT_GE(lastDisplay, 0);
        const std::string lastLetter(1, static_cast<char>('A' + lastDisplay));
        const std::map<int, std::string> first = SheetColumn(book, lastLetter);
        std::map<int, std::string> later;
        EXPECT_TRUE(program.PumpUntil([&] { return (later = SheetColumn(book, lastLetter)) != first; }, 30s));
        // The workbook trails the view by the export's queue and the stand-in's writes, so it is
        // watched until most prices are the view's.
        int equal = 0;
        const auto mostEqual = [&] {
            later = SheetColumn(book, lastLetter);
            equal = 0;
            for (unsigned i = 0; i < rows.GetCachedRowCount(); ++i)
                if (later[static_cast<int>(i) + 2] == rows.GetBaseField(i, "I_LAST").GetString()) ++equal;
            return equal >= static_cast<int>(rows.GetCachedRowCount()) / 2;
        };
        EXPECT_TRUE(program.PumpUntil(mostEqual, 20s)) << "most prices are the view's: " << equal;

        // The link server: the view's copy of the first row carries its cells' links; the price's link
        // prints the price.
        CDdeCSVManager* manager = CDdeCSVManager::GetInstance();
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(program.PumpUntil([&] { return manager->IsDdeServerRegistered(); }, 10s));
        // The first row's price cell clicked, which the copy takes with its link.
        QvDb2::CTable* quotesTable =
            program.GetBinding(0)->GetController().GetDataSource()->GetTable("QUOTES_TQ");
        ASSERT_NE(quotesTable, nullptr);
        const int last = quotesTable->GetColumnIndex("I_LAST", -1);
        int lastColumn = -1;
        for (int i = 0; lastColumn < 0 && i < rows.GetDisplayedColumnCount(); ++i)
            if (rows.GetBaseColumnIndex(static_cast<unsigned>(i)) == last)
                lastColumn = i + (view->GetOptions().useNumColumn ? 1 : 0);
        ASSERT_GE(lastColumn, 0) << "the view shows the price";
        ui_input::Click(view->GetList(), ListCellPoint(view->GetList(), 0, lastColumn));
        std::string text, links;
        view->BuildCopyTexts(text, links);
        const std::string name = rows.GetBaseField(0, "I_NAME").GetString();
        const std::string wanted = "|QUOTES_TQ!'I_LAST.TQBR." + name + "'";
        std::string link;
        for (std::size_t at = 0; at < links.size();) {
            const std::size_t end = links.find_first_of(";\n", at);
            const std::string formula =
                links.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (formula.find(wanted) != std::string::npos) link = formula;
            if (end == std::string::npos) break;
            at = end + 1;
        }
        ASSERT_EQ(link, "= " + manager->GetInstanceName() + wanted) << links;
        std::string printed;
        std::atomic<bool> done{false};
        std::thread client([&] {
            printed = Output(std::string(SHEET_PROGRAM) + " --count 2 --link \"" + link + "\" 2>&1");
            done = true;
        });
        program.PumpUntil([&] { return done.load(); }, 30s);
        client.join();
        ASSERT_EQ(std::count(printed.begin(), printed.end(), '\n'), 2) << printed;
        const double value = std::stod(printed.substr(0, printed.find('\n')));
        EXPECT_NEAR(value, rows.GetBaseField(0, "I_LAST").GetDouble(), value * 0.2 + 1) << printed;
    });
    RunReportsLeftQueued();
}

// The book window's own export: its settings (33098, dialog 343) switch it on, and the stand-in's
// workbook holds the titles and the levels of the book as it walks.
TEST(SheetsRun, ABookWindowsExportKeepsItsLevelsInTheStandInsWorkbook) {
    testing_support::TempDir books;
    CDemoRun run(DemoMarket({"--book-depth", "5", "--book-rate", "20"}));
    run.Run([&](program::CProgram& program) {
        CSheetProcess sheet(books.path());
        ASSERT_TRUE(sheet.Running());
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        // The book from the instrument's quotes row.
        CTableView* quotes = OpenBoardQuotes(program, "TQBR");
        ASSERT_NE(quotes, nullptr);
        const HWND list = quotes->GetList();
        int wryi = -1;
        for (int i = 0; wryi < 0 && i < SendMessage(list, LVM_GETITEMCOUNT, 0, 0); ++i) {
            QvDb2::CRow values;
            std::int64_t key = -1;
            QvDb2::CTable& table = quotes->GetRepresentation()->GetTableAndRow(i, &values, &key);
            const int code = table.GetColumnIndex("I_NAME", -1);
            const char* name = code >= 0 ? values.GetField(static_cast<unsigned>(code)).GetString() : nullptr;
            if (name && std::string(name) == "WRYI") wryi = i;
        }
        ASSERT_GE(wryi, 0);
        std::string why;
        ASSERT_TRUE(ui_input::RightClickAndChoose(list, ListCellPoint(list, wryi, 1), {"Стакан"}, &why))
            << why;
        COrderBookViewEx* book = nullptr;
        ASSERT_TRUE(
            program.PumpUntil([&] { return (book = book_test::FindBook(frame, "WRYI")) != nullptr; }, 10s));
        ASSERT_NE(book->GetExcelExport(), nullptr) << "every book window has its exporter";

        ASSERT_TRUE(SetUpExport(program, "wryi", "Стакан")) << "the command opens dialog 343";
        EXPECT_TRUE(book->GetExcelExport()->IsExportOn());
        EXPECT_EQ(book->GetExportSettings().workbook, "wryi") << "the window keeps what it saves";

        const std::filesystem::path workbook = books.path() / "wryi.xlsx";
        const SOrderBookExportData& snapshot = book->GetExportSnapshot();
        std::map<std::pair<int, int>, std::string> cells;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                if (!std::filesystem::exists(workbook) || snapshot.rows.empty()) return false;
                cells = SheetCells(workbook, "Стакан");
                return cells.size() > snapshot.columns.size();
            },
            30s))
            << cells.size() << " cells, " << snapshot.rows.size() << " levels";
        for (std::size_t j = 0; j < snapshot.columns.size(); ++j)
            EXPECT_EQ(cells[std::make_pair(1, static_cast<int>(j) + 1)], snapshot.columns[j].header) << j;
        // The levels walk: the workbook follows them.
        const auto first = cells;
        EXPECT_TRUE(program.PumpUntil([&] { return SheetCells(workbook, "Стакан") != first; }, 30s));
        int rows = 0;
        for (const auto& [at, value] : SheetCells(workbook, "Стакан")) rows = std::max(rows, at.first);
        EXPECT_GE(rows, 2) << "titles and at least one level";
    });
    RunReportsLeftQueued();
}

// Selects the instruments of that name in the multi-select tree as a user does: a click with Ctrl on
// each. `listed` gets every market/instrument the tree offers.
int SelectInstruments(HWND tree, const std::set<std::string>& names, std::string& listed) {
    int selected = 0;
    for (HTREEITEM market = TreeRelative(tree, nullptr, TVGN_ROOT); market;
         market = TreeRelative(tree, market, TVGN_NEXT))
        for (HTREEITEM item = TreeRelative(tree, market, TVGN_CHILD); item;
             item = TreeRelative(tree, item, TVGN_NEXT)) {
            listed += TreeItemText(tree, market) + "/" + TreeItemText(tree, item) + " ";
            if (!names.count(TreeItemText(tree, item))) continue;
            const std::optional<POINT> at = TreeItemPoint(tree, item);
            if (!at) continue;
            ui_input::Click(tree, *at, Qt::LeftButton, Qt::ControlModifier);
            ++selected;
        }
    return selected;
}

// The blocks of CCIT (from row 1) and WRYI (from row 10) in the workbook, their first values written.
bool BothBlocksWritten(const std::filesystem::path& workbook,
                       std::map<std::pair<int, int>, std::string>& cells) {
    if (!std::filesystem::exists(workbook)) return false;
    cells = SheetCells(workbook, "TQBR");
    return cells[{1, 2}] == "CCIT" && cells[{10, 2}] == "WRYI" && cells.count({1, 4}) && cells.count({10, 4});
}

// "Экспорт КВП в Excel..." (33483): two books of the board chosen in dialog 601 go to their blocks of
// the stand-in's workbook, in list order; a reconnection stops the export and the next load starts it
// again; the settings file keeps it on at the end, and the next start of the program, which reads it
// back, exports the books again once its load ends, without the dialog.
TEST(SheetsRun, TheBookExportOfDialog601WritesTheListedBooksAsBlocksAndResumesAfterAReconnectAndARestart) {
    testing_support::TempDir books;
    CDemoRun run(DemoMarket({"--book-depth", "5", "--book-rate", "20"}));
    std::string settingsFile;
    run.Run([&](program::CProgram& program) {
        CSheetProcess sheet(books.path());
        ASSERT_TRUE(sheet.Running());
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        int selected = 0;
        std::string listed;
        ASSERT_TRUE(OnModal(program, 33483, "Экспорт КВП в Excel", [&](HWND dialog) {
            Retype(GetDlgItem(dialog, IDC_EXPORT_WORKBOOK), "books");
            Retype(GetDlgItem(dialog, IDC_EXPORT_SHEET), "TQBR");
            CheckMark(dialog, IDC_KVP_EXPORT_ON);
            selected = SelectInstruments(GetDlgItem(dialog, IDC_KVP_AVAILABLE), {"WRYI", "CCIT"}, listed);
            program_test::ClickButton(dialog, IDC_KVP_ADD);
            program_test::ClickButton(dialog, IDOK);
        }));
        ASSERT_GE(selected, 2) << "the board's instruments are offered: " << listed;
        auto* service = program.GetBinding(0)->GetController().FindService<CKvpExportService>(
            EServerService::OrderBookExcelExport);
        ASSERT_NE(service, nullptr);
        COrderBookExcelExportManager& manager = service->GetManager();
        settingsFile = manager.GetPath();
        EXPECT_TRUE(manager.IsRunning());

        const std::filesystem::path workbook = books.path() / "books.xlsx";
        std::map<std::pair<int, int>, std::string> cells;
        ASSERT_TRUE(program.PumpUntil([&] { return BothBlocksWritten(workbook, cells); }, 30s))
            << cells.size();
        EXPECT_EQ(cells[std::make_pair(1, 1)], "TQBR");
        EXPECT_EQ(cells[std::make_pair(1, 3)], "Купля");
        EXPECT_EQ(cells[std::make_pair(8, 3)], "Время продажи");
        EXPECT_EQ(cells[std::make_pair(10, 3)], "Купля") << "one empty row between the blocks";

        // A reconnection stops the export and the completed load starts it again.
        program_test::ChooseCommand(program, mainframe::ID_FILE_CONNECT);
        ASSERT_TRUE(
            program.PumpUntil([&] { return !program.GetBinding(0)->GetController().IsConnected(); }, 10s));
        EXPECT_FALSE(manager.IsRunning());
        program.Pump(1s);
        program_test::ChooseCommand(program, mainframe::ID_FILE_CONNECT);
        ASSERT_TRUE(program.PumpUntil(
            [&] { return CDemoRun::LoggedInAndLoaded(program) && manager.IsRunning(); }, 60s));
        EXPECT_EQ(manager.GetSubscriptionCount(), 2) << "both books are watched again";
        const auto before = SheetCells(workbook, "TQBR");
        EXPECT_TRUE(program.PumpUntil([&] { return SheetCells(workbook, "TQBR") != before; }, 30s))
            << "the blocks go on after the reconnection";

        // Going offline before the stand-in goes: a sheet that cannot be reached would switch the
        // export off, a lost connection keeps the user's choice.
        program_test::ChooseCommand(program, mainframe::ID_FILE_CONNECT);
        ASSERT_TRUE(
            program.PumpUntil([&] { return !program.GetBinding(0)->GetController().IsConnected(); }, 10s));
        EXPECT_FALSE(manager.IsRunning());
        EXPECT_EQ(manager.GetSettings().exportOn, 1);
    });
    RunReportsLeftQueued();
    // Saved at the end with the export still on, so the next start resumes it.
    std::ifstream file(settingsFile);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("ExportOn=\"1\""), std::string::npos) << settingsFile << "\n" << text;
    EXPECT_NE(text.find("shorname=\"WRYI\""), std::string::npos) << text;

    // The next start: a workbook of the stand-in's that the first run left would pass unseen.
    const std::filesystem::path workbook = books.path() / "books.xlsx";
    std::filesystem::remove(workbook);
    run.Run([&](program::CProgram& program) {
        CSheetProcess sheet(books.path());
        ASSERT_TRUE(sheet.Running());
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        auto* service = program.GetBinding(0)->GetController().FindService<CKvpExportService>(
            EServerService::OrderBookExcelExport);
        ASSERT_NE(service, nullptr);
        COrderBookExcelExportManager& manager = service->GetManager();
        EXPECT_EQ(manager.GetPath(), settingsFile) << "the same file of the user's configuration";
        ASSERT_TRUE(program.PumpUntil([&] { return manager.IsRunning(); }, 10s)) << "the load starts it";
        EXPECT_EQ(manager.GetSubscriptionCount(), 2);
        EXPECT_EQ(manager.GetSettings().markets,
                  (std::map<std::string, std::vector<std::string>>{{"TQBR", {"CCIT", "WRYI"}}}));
        std::map<std::pair<int, int>, std::string> cells;
        EXPECT_TRUE(program.PumpUntil([&] { return BothBlocksWritten(workbook, cells); }, 30s))
            << "both blocks are written again: " << cells.size() << " cells";

        program_test::ChooseCommand(program, mainframe::ID_FILE_CONNECT);
        ASSERT_TRUE(
            program.PumpUntil([&] { return !program.GetBinding(0)->GetController().IsConnected(); }, 10s));
    });
    RunReportsLeftQueued();
}

}  // namespace
