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
#include <thread>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/text/Text.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/export/Resource.h"
#include "terminal/tableview/DdeCSVManager.h"

extern char** environ;

namespace {

using namespace program_test;

std::string Output(const std::string& command) { return testing_support::Shell(command).output; }

// Column B of the sheet (the instrument names) by sheet row, and the row count, as openpyxl reads them.
std::map<int, std::string> SheetColumn(const std::filesystem::path& book, const std::string& column) {
    const std::filesystem::path script = book.parent_path() / "read.py";
    std::ofstream(script) << "import sys, openpyxl\n"
                             "sheet = openpyxl.load_workbook(sys.argv[1])['TQBR']\n"
                             "for cell in sheet[sys.argv[2]]:\n"
                             "    if cell.value is not None: print('%d\\t%s' % (cell.row, cell.value))\n";
    std::map<int, std::string> cells;
    const std::string out =
        Output("/usr/bin/python3 '" + script.string() + "' '" + book.string() + "' " + column);
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end - at);
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos)
            cells[std::stoi(line.substr(0, tab))] = platform::text::Utf8ToCp1251(line.substr(tab + 1));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return cells;
}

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

TEST(SheetsRun, TheQuotesViewsLiveExportKeepsTheStandInsWorkbookAndALinkGetsItsLiveValue) {
    testing_support::TempDir books;
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        // The run's own run-time folder holds the DDE sockets of both.
        CSheetProcess sheet(books.path());
        ASSERT_TRUE(sheet.Running());
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        program.GetController()->SetCurrentMarket(0, "TQBR");
        program.Pump(200ms);
        PostMessage(frame.m_hWnd, WM_COMMAND, 32993, 0);
        CTableView* view = nullptr;
        program.PumpUntil([&] { return (view = FindTableView(frame, "QUOTES_TQ*")) != nullptr; }, 10s);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(
            program.PumpUntil([&] { return view->GetRepresentation()->GetCachedRowCount() >= 20; }, 20s));

        // Dialog 343: book "quotes", sheet "TQBR", titles, OK.
        bool filled = false;
        QTimer::singleShot(300, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            const HWND dialog = platform::ui::WindowFromWidget(modal);
            CheckDlgButton(dialog, IDC_EXPORT_ON, 1);
            SetDlgItemText(dialog, IDC_EXPORT_WORKBOOK, "quotes");
            SetDlgItemText(dialog, IDC_EXPORT_SHEET, "TQBR");
            CheckDlgButton(dialog, IDC_EXPORT_TITLES, 1);
            filled = true;
            SendMessage(dialog, WM_COMMAND, IDOK, 0);
        });
        SendMessage(view->m_hWnd, WM_COMMAND, 33098, 0);
        ASSERT_TRUE(filled) << "the command opens dialog 343";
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
        program.Pump(1500ms);
        later = SheetColumn(book, lastLetter);
        int equal = 0;
        for (unsigned i = 0; i < rows.GetCachedRowCount(); ++i)
            if (later[static_cast<int>(i) + 2] == rows.GetBaseField(i, "I_LAST").GetString()) ++equal;
        EXPECT_GE(equal, static_cast<int>(rows.GetCachedRowCount()) / 2) << "most prices are the view's";

        // The link server: the view's copy of the first row carries its cells' links; the price's link
        // prints the price.
        CDdeCSVManager* manager = CDdeCSVManager::GetInstance();
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(program.PumpUntil([&] { return manager->IsDdeServerRegistered(); }, 10s));
        LVITEM item{};
        item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessage(view->GetList(), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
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
}

}  // namespace
