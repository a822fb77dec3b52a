// The database export and the order import in the running program against the demo market, with
// SQLite files made by the sqlite3 tool: the export's entry made through its dialogs mirrors the
// share board's quotes and follows their walk; an entry of an opened desktop keeps every row equal
// to the terminal's while a busy market moves and after a reconnection; a row of an outside orders
// table becomes an order request the simulator receives, and its row is marked done.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QAbstractButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <functional>
#include <memory>
#include <string>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/gdi/QtBridge.h"
#include "platform/text/Text.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/ProgramFolders.h"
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
                                         program_test::Retype(dialog, IDC_DB_DATABASE, database.c_str());
                                         program_test::ClickButton(dialog, IDOK);
                                     });
}

void Choose(HWND dialog, int id, int index) {
    EXPECT_TRUE(program_test::ChooseInCombo(GetDlgItem(dialog, id), index)) << id << " " << index;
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

// The user opens the menu of that key letter (Alt with it, as the keyboard gives it to the main
// window) and clicks its item of that text; false, with what was active told, when the menu or the
// item never showed. A window of the program's own that is up meanwhile (a notice of the server)
// keeps the menu from opening or closes it: it is tried again.
bool ClickMenuItem(program::CProgram& program, const char* letter, const std::string& item) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        bool shown = false, clicked = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!popup) return;
            timer.stop();
            shown = true;
            for (QAction* action : popup->actions()) {
                if (platform::gdi::FromQString(action->text()) != item || !action->isEnabled()) continue;
                QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(action).center());
                clicked = true;
                return;
            }
            popup->close();
        });
        timer.start(20);
        QWidget* target = platform::ui::WidgetOf(program.GetFrame()->m_hWnd);
        const QString text = platform::gdi::ToQString(letter);
        QKeyEvent press(QEvent::KeyPress, text.at(0).toUpper().unicode(), Qt::AltModifier, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, text.at(0).toUpper().unicode(), Qt::AltModifier, text);
        QApplication::sendEvent(target, &release);
        program.PumpUntil([&] { return !timer.isActive(); }, 2s);
        timer.stop();
        if (clicked) return true;
        if (shown) break;
        program.Pump(1s);
    }
    ADD_FAILURE() << "no item \"" << item << "\"; active: " << Caption(GetActiveWindow());
    return false;
}

// Types the name into the next file dialog's name box and clicks its button, from a timer of the test.
class CTypedFileName {
public:
    explicit CTypedFileName(const std::string& name) {
        QObject::connect(&m_timer, &QTimer::timeout, [this, name] {
            QFileDialog* dialog = nullptr;
            for (QWidget* shown : QApplication::topLevelWidgets())
                if (auto* file = qobject_cast<QFileDialog*>(shown); file && file->isVisible()) dialog = file;
            auto* box = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
            if (!box) return;
            m_timer.stop();
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, QString::fromUtf8(platform::text::Cp1251ToUtf8(name).c_str()));
            // The dialog's accepting button, whatever its caption.
            QAbstractButton* open = nullptr;
            if (auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox"))
                for (QAbstractButton* button : buttons->buttons())
                    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) open = button;
            typed = true;
            if (!open) {
                ADD_FAILURE() << "the file dialog shows no button to open with";
                dialog->reject();
                return;
            }
            QTest::mouseClick(open, Qt::LeftButton, {}, open->rect().center());
        });
        m_timer.start(20);
    }
    bool typed = false;

private:
    QTimer m_timer;
};

// The quotes as the terminal holds them and as the outside table has them: key, code, last, bid and
// offer, a row a line in key order.
std::string KeptQuotes(QvDb2::CTable& table) {
    const int fields[] = {table.GetColumnIndex("I_NAME", -1), table.GetColumnIndex("I_LAST", -1),
                          table.GetColumnIndex("I_BID", -1), table.GetColumnIndex("I_OFFER", -1)};
    std::map<std::int64_t, std::string> rows;
    table.ForEachRow([&](const QvDb2::CRow& row) {
        std::string line = std::to_string(row.GetField(0).GetInt64());
        line +=
            "|" + platform::text::Cp1251ToUtf8(row.GetField(static_cast<unsigned>(fields[0])).GetString());
        for (int i = 1; i < 4; ++i) {
            const CVarType& value = row.GetField(static_cast<unsigned>(fields[i]));
            char text[64] = "";
            if (value.HasValue()) std::snprintf(text, sizeof text, "%.10g", value.GetDouble());
            line += std::string("|") + text;
        }
        rows[row.GetField(0).GetInt64()] = line;
    });
    std::string text;
    for (const auto& [key, line] : rows) text += line + "\n";
    return text;
}

std::string MirroredQuotes(const std::string& database) {
    const auto number = [](const char* column) {
        return std::string("case when ") + column + " is null then '' else printf('%.10g', " + column +
               ") end";
    };
    return Sqlite(database, "select id || '|' || name || '|' || " + number("last") + " || '|' || " +
                                number("bid") + " || '|' || " + number("offer") + " from Q order by id");
}

// The lines of `a` that `b` lacks, at most a few, for a failure's message.
std::string Differing(const std::string& a, const std::string& b) {
    std::set<std::string> other;
    std::stringstream in(b);
    for (std::string line; std::getline(in, line);) other.insert(line);
    std::stringstream lines(a);
    std::string text;
    int shown = 0;
    for (std::string line; std::getline(lines, line) && shown < 5;)
        if (!other.count(line)) {
            text += line + "\n";
            ++shown;
        }
    return text;
}

}  // namespace

// The entry of a desktop the user opens mirrors the share board's quotes: sampled every second for
// half a minute of a busy market, each time the export has written what it was given, every row of
// the outside table is the terminal's; after "Отключиться" and "Подключиться" the table is the
// reloaded quotes again, one row an instrument, and the log says it was filled anew.
TEST(DatabaseRun, TheQuotesMirrorKeepsEveryRowEqualToTheTerminalsWhileTheMarketMovesAndAfterAReconnection) {
    testing_support::TempDir folder;
    const std::string database = folder.file("quotes.db");
    Sqlite(database, "create table Q(id integer, name text, last real, bid real, offer real)");
    program_test::CDemoRun run(program_test::BusyMarket());
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CServerController& server = program.GetBinding(0)->GetController();
        // The desktop the user saved once with the entry, among the desktops: the quotes of the share
        // board by their key, with the code, the last price and the best bid and offer.
        const std::string desktopFile = GetDesktopConfigFolder() + "quotes-mirror.xml";
        {
            SExportDBSettings entry;
            entry.DisplayName = "Котировки Т+";
            entry.ConnectionString = "DRIVER=SQLite3;Database=" + database;
            entry.OutputTableName = "Q";
            entry.tables = {{"QUOTES_TQ*", {}}};
            entry.Active = true;
            std::string report;
            CheckExportSources(*server.GetDataSource(), entry, report);
            entry.output.assign(entry.columns.size(), "");
            entry.output[0] = "id";
            for (size_t j = 1; j < entry.columns.size(); ++j) {
                const std::string& acronym = entry.columns[j].acronym;
                if (acronym == "I_NAME") entry.output[j] = "name";
                if (acronym == "I_LAST") entry.output[j] = "last";
                if (acronym == "I_BID") entry.output[j] = "bid";
                if (acronym == "I_OFFER") entry.output[j] = "offer";
            }
            SDesktopConfig desktop;
            ASSERT_TRUE(program.GetFrame()->CaptureDesktop(desktop));
            desktop.exports.push_back(Win32::CConfigNode::Create("export"));
            entry.Save(*desktop.exports.back());
            ASSERT_TRUE(desktop.Save(desktopFile));
        }
        CTypedFileName typed("quotes-mirror.xml");
        ASSERT_TRUE(ClickMenuItem(program, "ф", "Открыть конфигурацию…"));
        ASSERT_TRUE(program.PumpUntil([&] { return typed.typed; }, 20s));
        auto* exportDB = server.FindService<CExportDB>(EServerService::DatabaseExport);
        ASSERT_NE(exportDB, nullptr);
        ASSERT_TRUE(program.PumpUntil(
            [&] { return exportDB->GetExportCount() == 1 && exportDB->IsConnected(0); }, 60s))
            << ::testing::PrintToString(program_test::Events(program));

        QvDb2::CTable* quotes = server.GetDataSource()->FindTable("QUOTES_TQ*");
        // What the export was handed is written when it is idle: then the two must agree.
        const auto compare = [&](const char* when) {
            exportDB->WaitIdle();
            const std::string kept = KeptQuotes(*quotes);
            const std::string mirrored = MirroredQuotes(database);
            EXPECT_EQ(mirrored, kept) << when << ": rows of the outside table the terminal does not have:\n"
                                      << Differing(mirrored, kept) << "and the terminal's it lacks:\n"
                                      << Differing(kept, mirrored);
            return kept;
        };
        const std::string first = compare("at the start");
        ASSERT_EQ(std::count(first.begin(), first.end(), '\n'), 150);
        std::string last = first;
        for (int second = 0; second < 30 && !::testing::Test::HasFailure(); ++second) {
            program.Pump(1s);
            last = compare("while the market moves");
        }
        if (!::testing::Test::HasFailure()) {
            EXPECT_NE(last, first) << "the market moved";
        }

        ASSERT_TRUE(ClickMenuItem(program, "ф", "Отключиться"));
        ASSERT_TRUE(program.PumpUntil([&] { return !server.IsConnected(); }, 20s));
        program.Pump(1s);
        ASSERT_TRUE(ClickMenuItem(program, "ф", "Подключиться"));
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(program.PumpUntil([&] { return program_test::Told(program, "выгружается заново"); }, 20s))
            << ::testing::PrintToString(program_test::Events(program));
        program.Pump(3s);
        const std::string reloaded = compare("after the reconnection");
        EXPECT_EQ(std::count(reloaded.begin(), reloaded.end(), '\n'), 150);
        EXPECT_EQ(Sqlite(database, "select count(*) - count(distinct name) from Q"), "0\n");
        for (int second = 0; second < 5 && !::testing::Test::HasFailure(); ++second) {
            program.Pump(1s);
            compare("while the market moves after the reconnection");
        }
    });
}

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
                        program_test::ClickButton(dialog, IDC_DB_CHOOSE);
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
                        program_test::ClickButton(dialog, IDOK);
                    });
                program_test::ClickButton(list, IDC_EXPORT_DB_ADD);
                EXPECT_TRUE(entry.done);
                program_test::ClickButton(list, IDC_EXPORT_DB_START);
                program_test::Grab(platform::ui::FindWindow(list)->widget, "export-db-list");
                program_test::ClickButton(list, IDOK);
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
            program_test::ClickButton(dialog, IDC_DB_CHOOSE);
            EXPECT_TRUE(connection->done);
            EXPECT_EQ(ComboItem(dialog, IDC_IMPORT_TABLE, 0), "orders");
            program_test::CheckMark(dialog, IDC_IMPORT_ENABLE);
            program_test::Retype(dialog, IDC_IMPORT_INTERVAL, "0");
            program_test::Grab(platform::ui::FindWindow(dialog)->widget, "import-orders");
            program_test::ClickButton(dialog, IDOK);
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
