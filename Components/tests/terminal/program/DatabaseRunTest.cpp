// The database export and the order import in the running program against the demo market, with
// SQLite files made by the sqlite3 tool: the export's entry made through its dialogs mirrors the
// share board's quotes and follows their walk; a row of an outside orders table becomes an order
// request the simulator receives, and its row is marked done.
#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/text/Text.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/ui/DesktopConfig.h"
#include "terminal/export/ExportDB.h"
#include "terminal/export/ui/ExportDBDialogs.h"
#include "terminal/program/ProgramDatabase.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/export/Resource.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"

namespace database_run {
namespace {

using namespace std::chrono_literals;
using testing_support::Shell;

std::string Sqlite(const std::string& database, const std::string& statement) {
    return Shell("sqlite3 '" + database + "' \"" + statement + "\" 2>&1").output;
}

// Answers the next window that `is` recognises with `act`, once.
class CAnswer {
public:
    CAnswer(std::function<bool(HWND)> is, std::function<void(HWND)> act)
        : m_is(std::move(is)), m_act(std::move(act)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const HWND window = GetActiveWindow();
            if (!window || !m_is(window)) return;
            m_timer.stop();
            m_act(window);
            done = true;
        });
        m_timer.start(20);
    }
    bool done = false;

private:
    std::function<bool(HWND)> m_is;
    std::function<void(HWND)> m_act;
    QTimer m_timer;
};

std::string Caption(HWND window) {
    char title[256] = {};
    GetWindowText(window, title, sizeof title);
    return title;
}

// The connection dialog of "...": an SQLite file.
std::unique_ptr<CAnswer> AnswerConnection(const std::string& database) {
    return std::make_unique<CAnswer>([](HWND w) { return Caption(w) == "Подключение к базе данных"; },
                                     [database](HWND dialog) {
                                         SendDlgItemMessage(dialog, IDC_DB_DRIVER, CB_SETCURSEL, 0, 0);
                                         SetDlgItemText(dialog, IDC_DB_DATABASE, database.c_str());
                                         SendMessage(dialog, WM_COMMAND, IDOK, 0);
                                     });
}

void Click(HWND dialog, int id) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void Choose(HWND dialog, int id, int index) {
    SendDlgItemMessage(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::string ComboItem(HWND dialog, int id, int index) {
    char text[512] = {};
    SendDlgItemMessage(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

int ComboCount(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessage(dialog, id, CB_GETCOUNT, 0, 0));
}

template <class T>
T* ImplOf(HWND window) {
    platform::ui::WindowObject* object = platform::ui::FindWindow(window);
    if (!object) return nullptr;
    for (platform::ui::WindowImpl* impl : object->chain)
        if (T* found = dynamic_cast<T*>(impl)) return found;
    return nullptr;
}

// The quotes of the share board as the export writes them: key, name and last price.
std::string QuotesOf(QvDb2::CTable& table) {
    std::vector<std::string> rows;
    const int name = table.GetColumnIndex("I_NAME", -1);
    table.ForEachRow([&](const QvDb2::CRow& row) {
        rows.push_back(std::to_string(row.GetField(0).GetInt64()) + "|" +
                       platform::text::Cp1251ToUtf8(row.GetField(static_cast<unsigned>(name)).GetString()));
    });
    std::sort(rows.begin(), rows.end());
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

}  // namespace

TEST(DatabaseRun, AnEntryMadeInTheDialogsMirrorsTheQuotesAndFollowsTheirWalk) {
    testing_support::TempDir folder;
    const std::string database = folder.file("quotes.db");
    Sqlite(database, "create table Q(id integer, name text, last real)");
    program_test::CDemoRun run(program_test::DemoMarket({}));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 60s));
        std::unique_ptr<CAnswer> connection;
        const bool shown =
            program_test::OnModal(program, 33017, "Экспорт во внешнюю базу данных", [&](HWND list) {
                CAnswer entry(
                    [](HWND w) { return GetDlgItem(w, IDC_EXPORT_DB_GRID) != nullptr; },
                    [&](HWND dialog) {
                        // The quotes of the share board, wherever their type lists them.
                        bool found = false;
                        for (int type = 0; type < ComboCount(dialog, IDC_EXPORT_DB_TYPE) && !found; ++type) {
                            Choose(dialog, IDC_EXPORT_DB_TYPE, type);
                            for (int t = 0; t < ComboCount(dialog, IDC_EXPORT_DB_TABLE) && !found; ++t)
                                if (ComboItem(dialog, IDC_EXPORT_DB_TABLE, t) == "Котировки Т+") {
                                    Choose(dialog, IDC_EXPORT_DB_TABLE, t);
                                    found = true;
                                }
                        }
                        ASSERT_TRUE(found);
                        connection = AnswerConnection(database);
                        Click(dialog, IDC_DB_CHOOSE);
                        EXPECT_TRUE(connection->done);
                        CExportDBDlg* edit = ImplOf<CExportDBDlg>(dialog);
                        ASSERT_NE(edit, nullptr);
                        EXPECT_EQ(ComboItem(dialog, IDC_EXPORT_DB_OUTPUT, 0), "Q");
                        const std::vector<QvDb2::CColumn> columns = edit->GetSettings().columns;
                        edit->ChooseOutput(0, "id");
                        for (size_t row = 1; row < columns.size(); ++row) {
                            if (columns[row].acronym == "I_NAME")
                                edit->ChooseOutput(static_cast<int>(row), "name");
                            if (columns[row].acronym == "I_LAST")
                                edit->ChooseOutput(static_cast<int>(row), "last");
                        }
                        program_test::Grab(platform::ui::FindWindow(dialog)->widget, "export-db-entry");
                        SendMessage(dialog, WM_COMMAND, IDOK, 0);
                    });
                Click(list, IDC_EXPORT_DB_ADD);
                EXPECT_TRUE(entry.done);
                Click(list, IDC_EXPORT_DB_START);
                program_test::Grab(platform::ui::FindWindow(list)->widget, "export-db-list");
                SendMessage(list, WM_COMMAND, IDOK, 0);
            });
        ASSERT_TRUE(shown);
        CServerController& server = program.GetBinding(0)->GetController();
        auto* exportDB = server.FindService<CExportDB>(EServerService::DatabaseExport);
        ASSERT_NE(exportDB, nullptr);
        ASSERT_EQ(exportDB->GetExportCount(), 1);
        // The quotes keep their rows in the instrument table.
        QvDb2::CTable& quotes = *server.GetDataSource()->FindTable("QUOTES_TQ*");
        const std::string expected = QuotesOf(quotes);
        ASSERT_FALSE(expected.empty());
        const auto mirrored = [&] {
            return Sqlite(database, "select id || '|' || name from Q order by id || '|' || name");
        };
        // A long wait: under load the first export's transaction of all the rows may be slow to come.
        EXPECT_TRUE(program.PumpUntil([&] { return mirrored() == expected; }, 60s))
            << "the table:\n"
            << mirrored() << "\nthe quotes:\n"
            << expected << ::testing::PrintToString(program_test::Events(program));
        // The walk moves the last prices, and the outside table with them.
        const std::string before = Sqlite(database, "select id, last from Q order by id");
        EXPECT_TRUE(program.PumpUntil(
            [&] { return Sqlite(database, "select id, last from Q order by id") != before; }, 30s));
        SExportDBSettings settings;
        ASSERT_TRUE(exportDB->GetExport(0, settings));
        EXPECT_EQ(settings.tables[0].name, "QUOTES_TQ*");
        EXPECT_EQ(settings.output[0], "id");

        // The desktop keeps the entry, running, and brings it back so.
        SDesktopConfig desktop;
        ASSERT_TRUE(program.GetFrame()->CaptureDesktop(desktop));
        ASSERT_EQ(desktop.exports.size(), 1u);
        EXPECT_STREQ(desktop.exports[0]->GetAttribute("OutputTableName", ""), "Q");
        EXPECT_EQ(desktop.exports[0]->GetAttributeInt("Active", 0), 1);
        exportDB->RemoveAllExports();
        Sqlite(database, "delete from Q");
        program.GetFrame()->RestoreDesktop(desktop);
        ASSERT_EQ(exportDB->GetExportCount(), 1);
        EXPECT_TRUE(
            program.PumpUntil([&] { return Sqlite(database, "select count(*) from Q") == "150\n"; }, 30s));
    });
}

TEST(DatabaseRun, AnOutsideRowBecomesAnOrderOnceAndIsMarkedDone) {
    testing_support::TempDir folder;
    const std::string database = folder.file("orders.db");
    Sqlite(database,
           "create table orders(record_id integer, status integer, transaction_name text, I_SECCODE text, "
           "I_SECBOARD text, I_PRICE text, I_QUANTITY text, I_DIRECTION text)");
    program_test::RecordedRun({}, [&](program::CProgram& program, const std::string& recording) {
        const double last = program_test::WaitForLastPrice(program, "TQBR", "KPPM");
        ASSERT_GT(last, 0);
        char price[64];
        std::snprintf(price, sizeof price, "%.10g", last);
        Sqlite(database, std::string("insert into orders values (1, 0, 'order', 'KPPM', 'TQBR', '") + price +
                             "', '2', 'B'), (2, 1, 'ORDER', 'KPPM', 'TQBR', '1', '1', 'B')");
        std::unique_ptr<CAnswer> connection;
        const bool shown = program_test::OnModal(program, 33036, "Импорт заявок", [&](HWND dialog) {
            connection = AnswerConnection(database);
            Click(dialog, IDC_DB_CHOOSE);
            EXPECT_TRUE(connection->done);
            EXPECT_EQ(ComboItem(dialog, IDC_IMPORT_TABLE, 0), "orders");
            CheckDlgButton(dialog, IDC_IMPORT_ENABLE, BST_CHECKED);
            Click(dialog, IDC_IMPORT_ENABLE);
            SetDlgItemText(dialog, IDC_IMPORT_INTERVAL, "0");
            program_test::Grab(platform::ui::FindWindow(dialog)->widget, "import-orders");
            SendMessage(dialog, WM_COMMAND, IDOK, 0);
        });
        ASSERT_TRUE(shown);
        EXPECT_TRUE(program.PumpUntil(
            [&] { return Sqlite(database, "select status from orders order by record_id") == "1\n1\n"; },
            20s))
            << ::testing::PrintToString(program_test::Events(program));
        // More passes of the 1 s timer send nothing again.
        program.Pump(2500ms);
        int orders = 0;
        for (const std::string& line : program_test::RowRequests(recording))
            if (line.rfind("2 ORDER ", 0) == 0) {
                ++orders;
                EXPECT_NE(line.find("KPPM"), std::string::npos) << line;
            }
        EXPECT_EQ(orders, 1);
        EXPECT_EQ(program.GetDatabase()->GetImport().GetImportSettings().Interval, 1);
    });
}

}  // namespace database_run
