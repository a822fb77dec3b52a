/*
 * Checks the export of terminal tables into an outside database, from the helpers for names,
 * passwords, numbers and dates up to whole runs against SQLite and PostgreSQL. A run stores a row
 * in the source table, tells CExportDB about it, and calls WaitIdle before looking at the result,
 * because the work is done in the background. The output table is read through the database's own
 * command line client, not through the exporter. The host callbacks supply table lookup, log and
 * tick; the tick is a variable, so the 30 s retry rule is tested without waiting. Python, xmllint
 * and sqlite3 are run through the shell.
 */
#include "terminal/export/ExportDB.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "common/Postgres.h"
#include "common/ScopedVariable.h"
#include "common/Shell.h"
#include "common/TempDir.h"
#include "common/Thrown.h"
#include "platform/text/Text.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/export/DBHelper.h"
#include "terminal/export/ExportDBSettings.h"
#include "terminal/tables/TableTestSupport.h"

namespace {

using QvAdmin::CDBHelper;
using QvAdmin::FormatScaled;
using testing_support::CPostgres;
using testing_support::Shell;
using testing_support::TempDir;
using testing_support::ThrownText;
using namespace tables_test;

// ---- helpers ----

TEST(DBHelperTest, QuotesNamesByTheDriversQuoteAndRefusesWhatCannotBeWritten) {
    // A quote character inside a name is doubled, and other brackets or quotes stay as they are. A
    // blank as quote means the driver has no quoting, so a plain name goes out bare and one with a
    // space is refused.
    struct Case {
        const char* name;
        const char* quote;
        const char* quoted;  // null: refused
    } cases[] = {
        {"PRICE", "\"", "\"PRICE\""}, {"a\"b", "\"", "\"a\"\"b\""}, {"a]b [c]", "\"", "\"a]b [c]\""},
        {"tab`le", "`", "`tab``le`"}, {"plain_1", " ", "plain_1"},  {"not plain", " ", nullptr},
        {"", "\"", nullptr},          {"bad\nname", "\"", nullptr},
    };
    for (const Case& c : cases) {
        if (c.quoted)
            EXPECT_EQ(CDBHelper::QuoteName(c.name, c.quote), c.quoted) << c.name;
        else
            EXPECT_FALSE(ThrownText([&] { CDBHelper::QuoteName(c.name, c.quote); }).empty()) << c.name;
    }
    // A name of 129 characters is refused even though each character in it is allowed.
    EXPECT_FALSE(ThrownText([] { CDBHelper::QuoteName(std::string(129, 'a'), "\""); }).empty());
}

TEST(DBHelperTest, StripsOneTrailingStarAndMasksPasswords) {
    // One star goes, not all of them: the second star of "QUOTES**" belongs to the name.
    EXPECT_EQ(QvAdmin::StripTrailingStar("QUOTES**"), "QUOTES*");
    EXPECT_EQ(QvAdmin::StripTrailingStar("QUOTES"), "QUOTES");
    // A braced password may hold ";" and "}}": none of it shows.
    for (const auto& [connection, masked] : std::vector<std::pair<std::string, std::string>>{
             {"DRIVER=PostgreSQL Unicode;UID=u;PWD=secret;Database=d",
              "DRIVER=PostgreSQL Unicode;UID=u;PWD=***;Database=d"},
             {"DRIVER={PostgreSQL Unicode};UID=u;PWD={Pa;ss}}Tail9Secret};Database=d",
              "DRIVER={PostgreSQL Unicode};UID=u;PWD=***;Database=d"},
             {"DRIVER=x; password={a;b}", "DRIVER=x; password=***"},
             // The key in any case, with blanks around it and around "=", a braced value after them.
             {"DRIVER=x;PWD =secret", "DRIVER=x;PWD =***"},
             {"DRIVER=x;\tPWD=secret;UID=u", "DRIVER=x;\tPWD=***;UID=u"},
             {"DRIVER=x;PWD= {se;cret};UID=u", "DRIVER=x;PWD= ***;UID=u"},
             {"DRIVER=x; Pwd\t=\t{se}}c;ret} ;UID=u", "DRIVER=x; Pwd\t=\t*** ;UID=u"},
             {"PassWord=secret", "PassWord=***"},
             {"DRIVER=x;PWDX=shown;XPWD=shown", "DRIVER=x;PWDX=shown;XPWD=shown"},
             // A part without "=" ends at its ";": the next key is read as itself.
             {"DRIVER=x;junk;PWD=secret", "DRIVER=x;junk;PWD=***"}})
        EXPECT_EQ(QvAdmin::MaskConnectionString(connection), masked) << connection;
    // An unknown type is an error that carries the number, not a default name.
    EXPECT_EQ(ThrownText([] { CDBHelper::DBTypeName(12345); }),
              "QvAdmin::CDBHelper::DBTypeName | Неизвестный тип поля type=12345");
}

// The roundings against Python's decimal arithmetic with ROUND_HALF_UP on the value's shortest form,
// the calendar against its datetime from 1899-12-30.
TEST(DBHelperTest, ConversionsAgreeWithPython) {
    // Halves that binary cannot hold exactly matter most here: 2.675 is stored slightly below the
    // half, yet must give 2.68 because rounding goes by the shortest decimal form. Negative values
    // round away from zero, so -2.5 gives -3.
    const std::vector<std::pair<double, int>> numbers = {
        {1.115, 2}, {2.675, 2},  {-2.5, 0}, {0.5, 0}, {-0.004, 2},   {123456.78915, 4},      {0.00005, 4},
        {9.995, 2}, {-9.995, 2}, {1e-7, 3}, {42, 0},  {99.99999, 3}, {1234567890.123456, 6}, {0.125, 2}};
    std::string script = "from decimal import Decimal, ROUND_HALF_UP\n";
    for (const auto& [value, scale] : numbers) {
        char line[200];
        // Seventeen digits bring the same double into Python, whose repr then finds the shortest
        // form. The script stands in single quotes in the shell, so it must contain none itself.
        std::snprintf(
            line, sizeof line,
            "print(Decimal(repr(%.17g)).quantize(Decimal(1).scaleb(-%d), rounding=ROUND_HALF_UP))\n", value,
            scale);
        script += line;
    }
    const auto decimals = Shell("python3 -c '" + script + "'");
    ASSERT_EQ(decimals.status, 0);
    std::string expected = decimals.output;
    std::string got;
    for (const auto& [value, scale] : numbers) {
        std::string text = FormatScaled(value, scale);
        got += (text == "-0" ? "0" : text) + "\n";
    }
    // Python writes a negative zero "-0.00"; the export writes no sign on a zero.
    std::string cleaned;
    for (size_t start = 0; start < expected.size();) {
        size_t end = expected.find('\n', start);
        std::string line = expected.substr(start, end - start);
        // A line made of nothing but "-", "0" and "." is a negative zero and loses its sign:
        // "-0.00" becomes "0.00", while a line with another digit, such as "-2.68", stays.
        if (line.rfind("-0", 0) == 0 && line.find_first_not_of("-0.") == std::string::npos) line.erase(0, 1);
        cleaned += line + "\n";
        start = end + 1;
    }
    EXPECT_EQ(got, cleaned);

    // Edges of the calendar: 60 and 61 are 1900-02-28 and 1900-03-01, with no February 29 between
    // them, and 2958465.5 is noon of 9999-12-31. The fraction .999994 is 86399.48 seconds and
    // rounds to 23:59:59, still on the same day.
    const std::vector<double> dates = {1.0,       2.5,  36526.0, 45000.999994, 45000.75,
                                       2958465.5, 60.0, 61.0,    0.25};
    std::string dateScript = "import datetime, math\n";
    for (const double date : dates) {
        char line[300];
        // The percent signs of strftime are doubled to survive snprintf. This script uses single
        // quotes, so the shell call below wraps it in double ones.
        std::snprintf(line, sizeof line,
                      "d=%.17g; w=math.trunc(d); s=math.floor(abs(d-w)*86400+0.5); "
                      "print((datetime.datetime(1899,12,30)+datetime.timedelta(days=w, "
                      "seconds=s)).strftime('%%Y-%%m-%%d %%H:%%M:%%S'))\n",
                      date);
        dateScript += line;
    }
    const auto calendar = Shell("python3 -c \"" + dateScript + "\"");
    ASSERT_EQ(calendar.status, 0);
    std::string gotDates;
    for (const double date : dates) {
        int y, m, d, h, mi, s;
        ASSERT_TRUE(QvAdmin::OleDateToParts(date, y, m, d, h, mi, s));
        char line[64];
        std::snprintf(line, sizeof line, "%04d-%02d-%02d %02d:%02d:%02d\n", y, m, d, h, mi, s);
        gotDates += line;
    }
    EXPECT_EQ(gotDates, calendar.output);
}

// ---- the settings record ----

TEST(ExportDBSettingsTest, RoundTripsWithThePasswordProtected) {
    SExportDBSettings settings;
    settings.DisplayName = "Котировки";
    settings.ConnectionString = "DRIVER=PostgreSQL Unicode;UID=u;PWD=secret-word;Database=d";
    settings.OutputTableName = "Q";
    // The empty name in the middle must survive saving: the names are matched to the columns by
    // position, and losing it would move "price" to the second column.
    settings.output = {"id", "", "price"};
    // With the key column put in front this makes three columns, as many as there are output
    // names.
    settings.columns = MakeColumns(VT_I4, {{"I_NONE", VT_I4}, {"I_PRICE", VT_R8}});
    settings.tables = {{"QUOTES_TQ*", {3, 7}}};
    settings.Active = true;
    settings.Composite = false;
    TempDir dir;
    // Set before GetConfigFolder is asked, so that the folder made here lies in the temporary
    // directory and not in the user's own settings.
    testing_support::ScopedVariable home("XDG_CONFIG_HOME", dir.folder());
    std::filesystem::create_directories(GetConfigFolder());
    auto root = Win32::CConfigNode::Create("config");
    settings.Save(*root->AddChild("export"));
    // A second kind of record goes into the same document, to show that its password is protected
    // as well.
    SImportOrdersSettings import;
    import.ConnectionString = "DRIVER=x;PWD=another-secret";
    import.TableName = "orders";
    import.Interval = 3;
    import.Active = true;
    import.Save(*root->AddChild("import"));
    root->Save(dir.file("desk.xml").c_str());
    const std::string file = testing_support::ReadAll(dir.file("desk.xml"));
    // Both passwords contain this word, so one search covers the export and the import.
    EXPECT_EQ(file.find("secret"), std::string::npos) << file;
    // A well-formed document that keeps every list, empty or not.
    const auto lint =
        Shell("xmllint --xpath 'count(/config/export/columns/*)' '" + dir.file("desk.xml") + "'");
    EXPECT_EQ(lint.output, "3\n");

    const auto loaded = Win32::CConfigNode::Load(dir.file("desk.xml").c_str());
    ASSERT_TRUE(loaded);
    SExportDBSettings back;
    back.Load(loaded->FindChild("export"));
    // The whole string comes back, password included, so the protection can be undone on loading.
    EXPECT_EQ(back.ConnectionString, settings.ConnectionString);
    EXPECT_EQ(back.output, settings.output);
    ASSERT_EQ(back.tables.size(), 1u);
    EXPECT_EQ(back.tables[0].name, "QUOTES_TQ*");
    EXPECT_EQ(back.tables[0].to, (std::vector<int>{3, 7}));
    ASSERT_EQ(back.columns.size(), 3u);
    EXPECT_EQ(back.columns[2].acronym, "I_PRICE");
    EXPECT_TRUE(back.Active);

    SImportOrdersSettings importBack;
    importBack.Load(loaded->FindChild("import"));
    EXPECT_EQ(importBack.ConnectionString, import.ConnectionString);
    EXPECT_EQ(importBack.Interval, 3);
}

TEST(ExportDBSettingsTest, ReadsHandWrittenElementsByTheirNumbersAndSkipsNumbersOutOfRange) {
    const std::string text =
        "<export DisplayName=\"x\" Active=\"2\" ConnectionString=\"DRIVER=SQLite3;PWD=plain\">"
        "<output><n2 to=\"c\"/><n0 to=\"a\"/><n1 to=\"b\"/><n9 to=\"lost\"/></output>"
        "<tables><table name=\"T\"><n1 to=\"5\"/><n7 to=\"6\"/></table></tables>"
        "<columns><n0 name=\"k\"/></columns></export>";
    const auto parsed = Win32::CConfigNode::LoadFromMemory(text.data(), text.size());
    ASSERT_TRUE(parsed);
    SExportDBSettings settings;
    settings.Load(parsed.get());
    // Four elements make a list of four. n0 to n2 go to their numbered places whatever their order
    // in the file, and n9 has no place, so the last entry stays empty.
    EXPECT_EQ(settings.output, (std::vector<std::string>{"a", "b", "c", ""}));
    // The attribute says 2: a value other than 1 also counts as active.
    EXPECT_TRUE(settings.Active);
    // A password written by hand in plain text is taken as it stands.
    EXPECT_EQ(settings.ConnectionString, "DRIVER=SQLite3;PWD=plain");
    ASSERT_EQ(settings.tables.size(), 1u);
    // Two elements make two places: n1 fills the second with 5, n7 is out of range, and the first
    // keeps 0.
    EXPECT_EQ(settings.tables[0].to, (std::vector<int>{0, 5}));
    ASSERT_EQ(settings.columns.size(), 1u);
    // A column without an acronym becomes I_NONE, the one that is bound to no field.
    EXPECT_EQ(settings.columns[0].acronym, "I_NONE");
}

// ---- the export against SQLite ----

// A row of the source tables' shape (key, price, name, a date at noon of 2023-03-15) put into the
// table and told to the export.
void PutRow(CExportDB& exportDB, QvDb2::CTable& table, int key, double price, const char* name, bool isNew,
            double time = 45000.5) {
    const QvDb2::CRow row =
        MakeRow({CVarType(key), CVarType(price), Text(name), CVarType(VT_DATE, &time, sizeof time)});
    // The table changes before the event is told, because an entry that starts or restarts fills
    // its output from the table and must find the row there.
    if (isNew)
        table.insertRow(row, true);
    else
        table.changeRow(row, nullptr, nullptr, true);
    exportDB.OnRowsChanged(table.GetName(), row, isNew);
}

// Fixture with a SQLite file in a temporary folder and two source tables of one shape, QUOTES and
// DEALS. The output table's name holds spaces, quotes and brackets, so a statement that fails to
// quote it fails the test. Each test adds its own entry and activates it by index.
class ExportDBSqliteTest : public ::testing::Test {
protected:
    ExportDBSqliteTest() : source(nullptr) {
        const auto columns =
            MakeColumns(VT_I4, {{"I_PRICE", VT_R8}, {"I_NAME", VT_BSTR}, {"I_TIME", VT_DATE}});
        quotes = source.CreateTable("QUOTES", "", columns.data(), static_cast<int>(columns.size()), false,
                                    false, true, false);
        deals = source.CreateTable("DEALS", "", columns.data(), static_cast<int>(columns.size()), false,
                                   false, true, false);
        quotes->Open();
        deals->Open();
        Sql("create table \"Out \"\"Q\"\" [1]\" (id integer, src varchar(20), \"the price\" numeric(12,2), "
            "name varchar(8), t timestamp)");
        SExportDBHost host;
        host.findTable = [this](const std::string& name) { return source.GetTable(name.c_str()); };
        // The lock is needed because the export logs from its background work while the test reads
        // the list.
        host.log = [this](int kind, const std::string& text) {
            std::lock_guard<std::mutex> guard(logLock);
            log.push_back(std::to_string(kind) + " " + text);
        };
        host.tick = [this] { return now.load(); };
        exportDB = std::make_unique<CExportDB>(std::move(host));
    }

    std::string Sql(const std::string& statement) {
        const auto result =
            Shell("sqlite3 -separator '|' '" + database + "' '" + Escape(statement) + "' 2>&1");
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        // The client's errors are folded into the output, so a failure prints them.
        EXPECT_EQ(result.status, 0) << result.output;
        return result.output;
    }
    static std::string Escape(const std::string& text) {
        std::string out;
        // A single quote cannot be escaped inside single quotes in the shell, so it closes the
        // text, adds an escaped quote and opens it again.
        for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out;
    }
    std::string Rows() {
        // Ordering by source and then by id keeps composite results stable, where two tables may
        // share a key. An empty src prints as nothing, hence the "||" in the expected rows.
        return Sql(
            "select id, src, \"the price\", name, strftime(\"%Y-%m-%d %H:%M:%S\", t) from "
            "\"Out \"\"Q\"\" [1]\" order by src, id");
    }

    SExportDBSettings Entry(bool composite) {
        SExportDBSettings s;
        s.DisplayName = "Quotes";
        s.ConnectionString = "DRIVER=SQLite3;Database=" + database;
        s.OutputTableName = "Out \"Q\" [1]";
        // The I_NONE column has no field in the source table. It stands second, so the columns
        // after it are one place off from the table's fields and cannot be matched by position.
        s.columns = MakeColumns(
            VT_I4, {{"I_NONE", VT_I4}, {"I_PRICE", VT_R8}, {"I_NAME", VT_BSTR}, {"I_TIME", VT_DATE}});
        // One name for each column, the key first. An empty name leaves the column out; in a
        // composite entry the second one receives the name of the source table.
        s.output = {"id", composite ? "src" : "", "the price", "name", "t"};
        s.Composite = composite;
        // The entry's name ends in a star while the table and its events are called QUOTES, and
        // the two must still meet. The empty list gives no field numbers by hand.
        s.tables = {{"QUOTES*", {}}};
        if (composite) s.tables.push_back({"DEALS", {}});
        return s;
    }

    void Put(QvDb2::CTable& table, int key, double price, const char* name, double time, bool isNew) {
        PutRow(*exportDB, table, key, price, name, isNew, time);
    }

    std::vector<std::string> Log() {
        std::lock_guard<std::mutex> guard(logLock);
        return log;
    }

    TempDir dir;
    // Initialised from dir, which therefore has to be declared before it.
    std::string database = dir.file("quotes.db");
    CRecordingDataSource source;
    QvDb2::CTable* quotes = nullptr;
    QvDb2::CTable* deals = nullptr;
    std::mutex logLock;
    std::vector<std::string> log;
    std::atomic<DWORD> now{100000};
    // Declared last and so destroyed first, while the source, the log with its lock and the tick
    // that its callbacks use still exist.
    std::unique_ptr<CExportDB> exportDB;
};

TEST_F(ExportDBSqliteTest, MirrorsRowsThroughInsertsUpdatesDeletesAndClears) {
    // Stored before there is any entry, so their events reach nobody; the output can get these two
    // rows only from the fill at the start.
    Put(*quotes, 1, 10.125, "SBER", 45000.5, true);
    Put(*quotes, 2, 3.5, "Газпром", 45001.25, true);
    exportDB->AddExport(Entry(false));
    exportDB->SetActive(0, true);
    exportDB->WaitIdle();
    ASSERT_TRUE(exportDB->IsConnected(0)) << ::testing::PrintToString(Log());
    // The terminal keeps texts in code page 1251 and the output is UTF-8, so the expected name has
    // to be converted.
    const std::string gazprom = platform::text::Cp1251ToUtf8("Газпром");
    // 10.125 keeps its third decimal although the column is declared numeric(12,2), since SQLite
    // does not enforce a declared scale. The PostgreSQL test below shows the rounding.
    EXPECT_EQ(Rows(), "1||10.125|SBER|2023-03-15 12:00:00\n2||3.5|" + gazprom + "|2023-03-16 06:00:00\n");

    Put(*quotes, 3, 7, "LKOH", 45002, true);
    Put(*quotes, 1, 11, "SBER", 45000.5, false);
    exportDB->OnRowDeleted("QUOTES", 2);
    // No entry names this table, so the event must pass without a trace in the output.
    exportDB->OnRowsChanged("UNBOUND", MakeRow({CVarType(9)}), true);
    exportDB->WaitIdle();
    EXPECT_EQ(Rows(), "1||11|SBER|2023-03-15 12:00:00\n3||7|LKOH|2023-03-17 00:00:00\n");

    // A text longer than its column is cut, and the export goes on.
    Put(*quotes, 4, 1, "ABCDEFGHIJKL", 45002, true);
    // Events take effect in the order they were told: the clear removes row 4, sent just before
    // it, and leaves row 5, sent just after.
    exportDB->OnTableCleared("QUOTES");
    Put(*quotes, 5, 2, "X", 45002, true);
    exportDB->WaitIdle();
    EXPECT_TRUE(exportDB->IsConnected(0));
    EXPECT_EQ(Rows(), "5||2|X|2023-03-17 00:00:00\n");
    // Cutting to the eight characters of varchar(8) is reported with the text and does not stop
    // the entry.
    bool cutLogged = false;
    for (const std::string& line : Log()) cutLogged |= line.find("ABCDEFGH") != std::string::npos;
    EXPECT_TRUE(cutLogged);

    exportDB->SetActive(0, false);
    exportDB->WaitIdle();
    EXPECT_FALSE(exportDB->IsConnected(0));
    const std::vector<std::string> lines = Log();
    EXPECT_EQ(lines.front(), "5 Начался экспорт 'Quotes' в 'Out \"Q\" [1]'");
    EXPECT_EQ(lines.back(), "5 Отстановлен экспорт 'Quotes' в 'Out \"Q\" [1]'");
}

TEST_F(ExportDBSqliteTest, CompositeEntryKeepsTablesApartByTheirName) {
    // Key 1 is in both tables on purpose. The table name in src is what keeps the two rows apart.
    Put(*quotes, 1, 1, "Q1", 45000, true);
    Put(*deals, 1, 2, "D1", 45000, true);
    Put(*deals, 2, 3, "D2", 45000, true);
    exportDB->AddExport(Entry(true));
    exportDB->SetActive(0, true);
    exportDB->WaitIdle();
    EXPECT_EQ(Rows(),
              "1|DEALS|2|D1|2023-03-15 00:00:00\n2|DEALS|3|D2|2023-03-15 00:00:00\n"
              "1|QUOTES|1|Q1|2023-03-15 00:00:00\n");
    // The deletion has to match source and key together; by key alone it would also take row 1 of
    // QUOTES.
    exportDB->OnRowDeleted("DEALS", 1);
    Put(*quotes, 1, 5, "Q1", 45000, false);
    exportDB->WaitIdle();
    EXPECT_EQ(Rows(), "2|DEALS|3|D2|2023-03-15 00:00:00\n1|QUOTES|5|Q1|2023-03-15 00:00:00\n");
    // Clearing one source removes the rows that came from it and not the whole output table.
    exportDB->OnTableCleared("QUOTES");
    exportDB->WaitIdle();
    EXPECT_EQ(Rows(), "2|DEALS|3|D2|2023-03-15 00:00:00\n");
}

// The quotes' way: a table that keeps no rows of its own, kept by its index table under one key a
// name, while every event carries the server's key of that update, here another instrument's key in
// the index table. Its entry names the index table.
class ExportDBQuotesTest : public ExportDBSqliteTest {
protected:
    ExportDBQuotesTest() {
        const auto columns =
            MakeColumns(VT_I4, {{"I_PRICE", VT_R8}, {"I_NAME", VT_BSTR}, {"I_TIME", VT_DATE}});
        // The one flag that differs from QUOTES and DEALS is the third, false here: this table
        // keeps no rows itself.
        ticks = source.CreateTable("TICKS", "", columns.data(), static_cast<int>(columns.size()), false,
                                   false, false, false);
        ticks->Open();
        // Field 2 is the name, so the index table holds one row for each instrument. It numbers
        // them itself, from 0 in order of first appearance, whatever key the server sent.
        index = source.CreateIndexTable(*ticks, 2);
    }

    // A server row stored as the controller stores it (the index table merges it first), then told
    // to the export. An empty price or time leaves the instrument's last one.
    void Quote(int serverKey, const char* name, const CVarType& price, bool isNew, double time = 45000.5) {
        // A time of 0 stands for one that was not sent and becomes an empty value, not the date
        // zero.
        const QvDb2::CRow row = MakeRow({CVarType(serverKey), price, Text(name),
                                         time ? CVarType(VT_DATE, &time, sizeof time) : CVarType()});
        // The index table must have merged the row before the event is told, since the row itself
        // may lack fields that the output needs.
        ASSERT_TRUE(source.StoreNewRow(*ticks, row, false, false));
        exportDB->OnRowsChanged("TICKS", row, isNew);
    }

    SExportDBSettings TicksEntry() {
        SExportDBSettings s = Entry(false);
        // The entry is bound to TICKS*, while Quote tells its events under TICKS.
        s.tables = {{"TICKS*", {}}};
        return s;
    }

    // The index table's rows as Rows() writes the output table's.
    std::string Kept() {
        // The time is a constant because the quotes here either carry the default 45000.5 or leave
        // the earlier time alone. The format "%.10g" writes 10.0 as "10", as sqlite3 prints it.
        std::string text;
        index->ForEachRow([&](const QvDb2::CRow& row) {
            char price[32];
            std::snprintf(price, sizeof price, "%.10g", row.GetField(1).GetDouble());
            text += std::to_string(row.GetField(0).GetInt64()) + "||" + price + "|" +
                    platform::text::Cp1251ToUtf8(row.GetField(2).GetString()) + "|2023-03-15 12:00:00\n";
        });
        return text;
    }

    QvDb2::CTable* ticks = nullptr;
    QvDb2::CTable* index = nullptr;
};

TEST_F(ExportDBQuotesTest, AChangeRefreshesTheRowOfItsOwnInstrument) {
    // Server keys 7 and 8 become 0 and 1 in the index table, and the output is expected to show
    // those.
    Quote(7, "SBER", CVarType(10.0), true);
    Quote(8, "LKOH", CVarType(20.0), true);
    exportDB->AddExport(TicksEntry());
    exportDB->SetActive(0, true);
    exportDB->WaitIdle();
    ASSERT_TRUE(exportDB->IsConnected(0)) << ::testing::PrintToString(Log());
    EXPECT_EQ(Rows(), "0||10|SBER|2023-03-15 12:00:00\n1||20|LKOH|2023-03-15 12:00:00\n");

    // SBER's update under LKOH's key in the index table, its time not sent; a new instrument under
    // SBER's; LKOH's under a key the index table does not have.
    Quote(1, "SBER", CVarType(11.0), false, 0);
    // Going by the server's key, this would overwrite SBER, which is row 0 of the index table.
    // Going by name, GAZP becomes row 2.
    Quote(0, "GAZP", CVarType(5.0), true);
    Quote(99, "LKOH", CVarType(21.0), false);
    exportDB->WaitIdle();
    EXPECT_EQ(Rows(),
              "0||11|SBER|2023-03-15 12:00:00\n1||21|LKOH|2023-03-15 12:00:00\n"
              "2||5|GAZP|2023-03-15 12:00:00\n");
    // Besides the literal rows, the output must equal the index table as it stands, which catches
    // a mistake in the expected text.
    EXPECT_EQ(Rows(), Kept());
}

// A reconnection empties the server's tables and fills them again, the instruments under new keys
// and in another order, and perhaps with tables made anew that never say they were emptied. The
// output table is then the reloaded table, whatever the events in between did.
TEST_F(ExportDBQuotesTest, AReconnectionFillsTheOutputTableFromTheReloadedTable) {
    Quote(1, "SBER", CVarType(10.0), true);
    Quote(2, "LKOH", CVarType(20.0), true);
    Quote(3, "GAZP", CVarType(30.0), true);
    exportDB->AddExport(TicksEntry());
    exportDB->SetActive(0, true);
    exportDB->WaitIdle();
    ASSERT_TRUE(exportDB->IsConnected(0));

    exportDB->OnConnectionLost();
    // The index table is emptied behind the exporter's back: no OnTableCleared is told, so the
    // exporter has the lost connection alone to go by.
    index->clearRows();
    // The index table goes on counting after it was cleared, so GAZP and SBER come back as 3 and 4
    // where they were 2 and 0.
    Quote(4, "GAZP", CVarType(31.0), true);
    Quote(5, "SBER", CVarType(11.0), true);
    exportDB->WaitIdle();
    EXPECT_EQ(Rows(),
              "0||10|SBER|2023-03-15 12:00:00\n1||20|LKOH|2023-03-15 12:00:00\n"
              "2||30|GAZP|2023-03-15 12:00:00\n")
        << "while the tables reload, the outside table keeps what the terminal last had";
    exportDB->OnLoadEnded();
    exportDB->WaitIdle();
    // LKOH was not quoted again after the loss, so its old row has to vanish, which adding or
    // updating single rows would not achieve.
    EXPECT_EQ(Rows(), "3||31|GAZP|2023-03-15 12:00:00\n4||11|SBER|2023-03-15 12:00:00\n");
    EXPECT_EQ(Rows(), Kept());
    // After the refill, ordinary changes must reach the output again and find SBER under its new
    // key.
    Quote(6, "SBER", CVarType(12.0), false);
    exportDB->WaitIdle();
    EXPECT_EQ(Rows(), Kept());
    const std::vector<std::string> lines = Log();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "5 Экспорт 'Quotes' выгружается заново: таблицы сервера загружены после подключения"),
              lines.end())
        << ::testing::PrintToString(lines);

    // A load that follows no loss (the first) leaves a started entry alone.
    exportDB->OnLoadEnded();
    exportDB->WaitIdle();
    const std::vector<std::string> after = Log();
    // Two starts, one from the activation and one from the refill. A third would mean that a load
    // without a loss had restarted the entry.
    EXPECT_EQ(std::count(after.begin(), after.end(), "5 Начался экспорт 'Quotes' в 'Out \"Q\" [1]'"), 2);
}

TEST_F(ExportDBSqliteTest, AnEntryThatCannotStartIsTriedAgainEvery30Seconds) {
    SExportDBSettings entry = Entry(false);
    entry.OutputTableName = "Later";
    exportDB->AddExport(entry);
    exportDB->SetActive(0, true);
    exportDB->WaitIdle();
    EXPECT_FALSE(exportDB->IsConnected(0));
    ASSERT_EQ(Log().size(), 1u);
    // Compares the beginning of the line; what follows the entry's name is left open.
    EXPECT_EQ(Log()[0].rfind("0 Не удалось открыть таблицу 'Later', экспорт 'Quotes'", 0), 0u) << Log()[0];

    // One millisecond short of the 30 s: no attempt may be made, and an attempt would show as a
    // second log line, the table still being absent.
    now += 29999;
    exportDB->RetryConnections();
    exportDB->WaitIdle();
    EXPECT_EQ(Log().size(), 1u);

    Sql("create table Later (id integer, \"the price\" real, name text, t timestamp)");
    now += 1;
    // The entry is not connected when this event is told, so the row reaches the output through
    // the fill on connecting.
    Put(*quotes, 1, 1, "A", 45000, true);
    exportDB->RetryConnections();
    exportDB->WaitIdle();
    EXPECT_TRUE(exportDB->IsConnected(0)) << ::testing::PrintToString(Log());
    EXPECT_EQ(Sql("select id, name from Later"), "1|A\n");

    // A lost table fails the next batch: the entry waits again and a later try fills it anew.
    Sql("drop table Later");
    // The batch with this row is the one that fails. The row is not lost, because the source table
    // has it and the next fill reads it from there.
    Put(*quotes, 2, 2, "B", 45000, true);
    exportDB->WaitIdle();
    EXPECT_FALSE(exportDB->IsConnected(0));
    Sql("create table Later (id integer, \"the price\" real, name text, t timestamp)");
    // The 30 s count anew from the failed batch, so the clock moves by a full interval again.
    now += 30000;
    exportDB->RetryConnections();
    exportDB->WaitIdle();
    EXPECT_EQ(Sql("select id, name from Later order by id"), "1|A\n2|B\n");
}

TEST_F(ExportDBSqliteTest, TheTickCounterWrappingRetriesAtOnce) {
    SExportDBSettings entry = Entry(false);
    entry.OutputTableName = "Missing";
    exportDB->AddExport(entry);
    exportDB->SetActive(0, true);
    exportDB->WaitIdle();
    // The first try was at tick 100000. In unsigned 32-bit arithmetic 5 - 100000 is 4294867301,
    // well past 30000, so the next try is due at once, and its failure adds the second log line.
    now = 5;
    exportDB->RetryConnections();
    exportDB->WaitIdle();
    EXPECT_EQ(Log().size(), 2u);
}

}  // namespace

// ---- the export against a PostgreSQL server of the test's own ----

TEST(ExportDBPostgresTest, MirrorsRowsWithQuotedNamesAndRoundedDecimals) {
    CPostgres server;
    // A machine without a usable PostgreSQL skips the test and does not fail it.
    if (!server.Running()) GTEST_SKIP() << "no PostgreSQL server could be started here";
    server.Psql(
        "create table \"Out \"\"Q\"\" [1]\" (id bigint, src varchar(20), \"the price\" numeric(12,2), "
        "name varchar(8), t timestamp)");
    CRecordingDataSource source(nullptr);
    const auto columns = MakeColumns(VT_I4, {{"I_PRICE", VT_R8}, {"I_NAME", VT_BSTR}, {"I_TIME", VT_DATE}});
    QvDb2::CTable* quotes = source.CreateTable("QUOTES", "", columns.data(), static_cast<int>(columns.size()),
                                               false, false, true, false);
    quotes->Open();
    std::mutex lock;
    std::vector<std::string> log;
    SExportDBHost host;
    host.findTable = [&](const std::string& name) { return source.GetTable(name.c_str()); };
    host.log = [&](int kind, const std::string& text) {
        // The lambda may run on the export's own thread, so it shares the list under a lock.
        std::lock_guard<std::mutex> guard(lock);
        log.push_back(std::to_string(kind) + " " + text);
    };
    std::atomic<DWORD> now{1000000};
    host.tick = [&] { return now.load(); };
    // Built after the source, the log, the lock and the tick that the callbacks hold by reference,
    // and so destroyed before them.
    CExportDB exportDB(host);
    SExportDBSettings s;
    s.DisplayName = "Quotes";
    s.ConnectionString = server.ConnectionString();
    s.OutputTableName = "Out \"Q\" [1]";
    s.columns =
        MakeColumns(VT_I4, {{"I_NONE", VT_I4}, {"I_PRICE", VT_R8}, {"I_NAME", VT_BSTR}, {"I_TIME", VT_DATE}});
    s.output = {"id", "", "the price", "name", "t"};
    // The name has no star here, unlike the SQLite entries, and has to find the table just the
    // same.
    s.tables = {{"QUOTES", {}}};
    const auto put = [&](int key, double price, const char* name, bool isNew) {
        PutRow(exportDB, *quotes, key, price, name, isNew);
    };
    put(1, 10.125, "Газпром", true);
    exportDB.AddExport(s);
    exportDB.SetActive(0, true);
    exportDB.WaitIdle();
    ASSERT_TRUE(exportDB.IsConnected(0)) << ::testing::PrintToString(log);
    // Binary holds -2.675 slightly nearer to zero than the half, so plain rounding would give
    // -2.67. Rounding the shortest decimal form away from zero gives -2.68, as 0.005 below gives
    // 0.01.
    put(2, -2.675, "SBER", true);
    put(1, 0.005, "Газпром", false);
    exportDB.WaitIdle();
    const std::string rows = "select id, \"the price\", name, t from \"Out \"\"Q\"\" [1]\" order by id";
    EXPECT_EQ(server.Psql(rows), "1|0.01|" + platform::text::Cp1251ToUtf8("Газпром") +
                                     "|2023-03-15 12:00:00\n2|-2.68|SBER|2023-03-15 12:00:00\n");
    // The source table is left unchanged and the deletion is told as an event alone, which is why
    // row 1 returns with the last fill of this test.
    exportDB.OnRowDeleted("QUOTES", 1);
    exportDB.WaitIdle();
    EXPECT_EQ(server.Psql("select count(*) from \"Out \"\"Q\"\" [1]\""), "1\n");

    // The server goes away: the failed batch stops the entry, and the next try after 30 s finds it
    // again and fills the table anew.
    server.Psql("alter table \"Out \"\"Q\"\" [1]\" rename to gone");
    // The insert finds no table under the expected name, so its batch fails and the entry
    // disconnects.
    put(3, 1, "X", true);
    exportDB.WaitIdle();
    EXPECT_FALSE(exportDB.IsConnected(0));
    server.Psql("alter table gone rename to \"Out \"\"Q\"\" [1]\"");
    // The tick has not moved since the failure. Although the table is back, this call must not
    // connect.
    exportDB.RetryConnections();
    exportDB.WaitIdle();
    EXPECT_FALSE(exportDB.IsConnected(0)) << "not before 30 s";
    now += 30000;
    exportDB.RetryConnections();
    exportDB.WaitIdle();
    EXPECT_TRUE(exportDB.IsConnected(0)) << ::testing::PrintToString(log);
    // The source table still holds the first row: only its event was sent.
    EXPECT_EQ(server.Psql("select id, name from \"Out \"\"Q\"\" [1]\" order by id"),
              "1|" + platform::text::Cp1251ToUtf8("Газпром") + "\n2|SBER\n3|X\n");
}
