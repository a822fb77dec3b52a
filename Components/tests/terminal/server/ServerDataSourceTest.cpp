// The server data source: the tables with I_TXID saved at Stop and loaded at the next Start, the disk
// tables loaded with progress (their files read by the storage library's own tool), the stores that
// feed the export, clearing every table but one, the stored-table information file, and catalog table
// names that must not become file names as they are.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "terminal/server/ServerMessages.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

using namespace server_test;
using testing_support::ReadAll;

// Every file under the folder, by its path below it.
std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

std::string Field(QvDb2::CTable& table, unsigned key, const char* acronym) {
    try {
        return table.GetRow(CVarType(key)).GetField(table, acronym).GetString();
    } catch (const Win32::CException&) {
        return "<none>";
    }
}

TEST(ServerStoredTables, TablesWithATxIdColumnAreSavedAtStopAndLoadedAtTheNextStart) {
    for (const int index : {0, 1}) {
        const std::string prefix = index == 1 ? "TM_" : "QV_";
        {
            SControllerBench bench(index);
            bench.controller->Start();
            QvDb2::CTable& orders = bench.controller->Table("ORDERS_TQ");
            auto& source = *bench.controller->GetDataSource();
            source.StoreInsert(orders,
                               MakeRow(orders, 1, {{"I_SECCODE", Text("SBER")}, {"I_TXID", CVarType(11)}}));
            source.StoreInsert(orders,
                               MakeRow(orders, 2, {{"I_SECCODE", Text("GAZP")}, {"I_TXID", CVarType(12)}}));
            QvDb2::CTable& clients = bench.controller->Table("CLIENTS");
            source.StoreInsert(clients, MakeRow(clients, 1, {{"I_LOGIN", Text("trader")}}));
            bench.controller->StopController();

            const std::string data = bench.folder.folder() + "data/";
            // Straight in the data folder, not in the controller's own; tables without I_TXID stay out.
            EXPECT_TRUE(std::filesystem::exists(data + prefix + "ORDERS_TQ")) << index;
            EXPECT_FALSE(std::filesystem::exists(data + prefix + "CLIENTS")) << index;
            const std::string file = ReadAll(data + prefix + "ORDERS_TQ");
            EXPECT_EQ(file.substr(0, 8), "KWQ#001#");
            EXPECT_EQ(file.substr(8, 10), std::string("ORDERS_TQ\0", 10));
            EXPECT_EQ(std::filesystem::file_size(data + prefix + "info"), CServerDataSource::kStoredInfoSize);

            // The next Start of a controller on the same folder has the rows before any connection.
            bench.rows.clear();
            bench.controller->Start();
            QvDb2::CTable& loaded = bench.controller->Table("ORDERS_TQ");
            EXPECT_EQ(loaded.GetRowCount(), 2u) << index;
            EXPECT_EQ(Field(loaded, 2, "I_SECCODE"), "GAZP");
            EXPECT_EQ(Field(loaded, 1, "I_TXID"), "11");
            EXPECT_EQ(bench.controller->Table("CLIENTS").GetRowCount(), 0u);
            // Loaded rows are row events like any other: the export hears of them.
            EXPECT_EQ(bench.rows, (Journal{"new ORDERS_TQ 1", "new ORDERS_TQ 2"}));
        }
    }
}

TEST(ServerStoredTables, DiskTablesAreLoadedWithProgressAndTheStorageLibrarysToolReadsTheirFiles) {
    if (testing_support::Shell("command -v db5.3_dump").status != 0)
        GTEST_SKIP() << "db5.3-util is not installed";
    SControllerBench bench;
    bench.controller->diskTables = true;
    bench.controller->Start();
    QvDb2::CTable& deals = bench.controller->Table("DEALS_TQ");
    ASSERT_TRUE(deals.IsDiskBased());
    auto& source = *bench.controller->GetDataSource();
    source.StoreInsert(deals, MakeRow(deals, 5, {{"I_SECCODE", Text("SBER")}, {"I_TXID", CVarType(7)}}));
    source.StoreInsert(deals, MakeRow(deals, 6, {{"I_SECCODE", Text("LKOH")}, {"I_TXID", CVarType(8)}}));
    const std::string path = deals.GetFilePath();
    bench.controller->StopController();

    EXPECT_EQ(std::filesystem::path(path).parent_path(),
              std::filesystem::path(bench.folder.folder() + "data/qv"));
    const testing_support::ShellResult dump = testing_support::Shell("db5.3_dump -p '" + path + "' 2>&1");
    ASSERT_EQ(dump.status, 0) << dump.output;
    EXPECT_NE(dump.output.find("type=recno"), std::string::npos) << dump.output;
    EXPECT_NE(dump.output.find("SBER"), std::string::npos) << dump.output;
    EXPECT_NE(dump.output.find("LKOH"), std::string::npos) << dump.output;
    // The disk tables have no file of their own beside their database.
    EXPECT_FALSE(std::filesystem::exists(bench.folder.folder() + "data/QV_DEALS_TQ"));

    bench.controller->Start();
    QvDb2::CTable& reopened = bench.controller->Table("DEALS_TQ");
    bench.host.sent.clear();
    ASSERT_TRUE(bench.controller->GetServerDataSource()->LoadTableDatabases());
    EXPECT_EQ(Field(reopened, 6, "I_SECCODE"), "LKOH");
    EXPECT_EQ(Field(reopened, 5, "I_TXID"), "7");

    const std::size_t tables = bench.controller->GetDataSource()->GetSchema().size();
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> expected = {{server_messages::kStoredTablesProgress, 0, 0}};
    for (std::size_t i = 1; i <= tables; ++i)
        expected.emplace_back(server_messages::kStoredTablesProgress, 1,
                              static_cast<LPARAM>(std::floor(static_cast<double>(i) * 100.0 / tables)));
    expected.emplace_back(server_messages::kStoredTablesProgress, 2, 0);
    EXPECT_EQ(bench.host.sent, expected);
    EXPECT_EQ(std::get<2>(expected[expected.size() - 2]), 100);
}

class ServerDataSourceStores : public ::testing::Test {
protected:
    ServerDataSourceStores()
        : bench(0, CatalogDocument("  <DIDEDEZ_CALCOPTION2 type=\"9\"><struct><I_RID num=\"0\"/></struct>"
                                   "</DIDEDEZ_CALCOPTION2>\n")) {
        bench.controller->Start();
        bench.rows.clear();
    }
    CServerDataSource& Source() { return *bench.controller->GetServerDataSource(); }
    QvDb2::CTable& Table(const char* name) { return bench.controller->Table(name); }

    SControllerBench bench;
};

TEST_F(ServerDataSourceStores, ANewRowIsRefusedForAKeyThatIsTakenAndARowReplacesTheValuesItCarries) {
    QvDb2::CTable& orders = Table("ORDERS_TQ");
    CJournalConsumer consumer(bench.controller.get(), bench.rows, {"ORDERS_TQ"});
    const QvDb2::CRow first = MakeRow(orders, 4, {{"I_SECCODE", Text("SBER")}, {"I_QUANTITY", CVarType(10)}});
    EXPECT_TRUE(Source().StoreNewRowAndExport(&orders, &first, false, true));
    EXPECT_FALSE(Source().StoreNewRowAndExport(&orders, &first, false, true));
    // With the row event the export hears of the row once, after the consumers.
    EXPECT_EQ(bench.rows, (Journal{"consumer new ORDERS_TQ 4", "new ORDERS_TQ 4"}));

    // The values given replace the stored ones; the others stay, and the export gets the stored row.
    bench.rows.clear();
    const QvDb2::CRow price = MakeRow(orders, 4, {{"I_PRICE", CVarType(250.5)}});
    EXPECT_TRUE(Source().StoreRowAndExport(&orders, &price, false, false));
    EXPECT_EQ(Field(orders, 4, "I_PRICE"), "250.5");
    EXPECT_EQ(Field(orders, 4, "I_QUANTITY"), "10");
    // A change of a key the table does not hold stores nothing, tells nobody and is logged.
    bench.host.errors.clear();
    const QvDb2::CRow fresh = MakeRow(orders, 8, {{"I_SECCODE", Text("LKOH")}});
    EXPECT_FALSE(Source().StoreRowAndExport(&orders, &fresh, true, true));
    EXPECT_EQ(orders.GetRowCount(), 1u);
    EXPECT_EQ(bench.rows, (Journal{"changed ORDERS_TQ 4"}));
    ASSERT_EQ(bench.host.errors.size(), 1u);
    EXPECT_TRUE(bench.host.errors[0].log);
    EXPECT_FALSE(bench.host.errors[0].show);

    // A deletion raises no row event; the export still gets it.
    bench.rows.clear();
    EXPECT_TRUE(Source().DeleteRowAndExport(&orders, &first, false));
    EXPECT_EQ(Field(orders, 4, "I_SECCODE"), "<none>");
    EXPECT_EQ(bench.rows, (Journal{"deleted ORDERS_TQ 4"}));

    EXPECT_FALSE(Source().StoreRowAndExport(nullptr, &first, false, false));
    EXPECT_FALSE(Source().StoreNewRowAndExport(&orders, nullptr, false, false));
    EXPECT_FALSE(Source().DeleteRowAndExport(nullptr, &first, false));
    EXPECT_FALSE(Source().RefreshTable(static_cast<QvDb2::CTable*>(nullptr)));
}

TEST_F(ServerDataSourceStores, ClearingAllTablesKeepsOnlyTheOptionCalculatorsOwnTable) {
    for (const char* name : {"DIDEDEZ_CALCOPTION", "DIDEDEZ_CALCOPTION2", "ORDERS_TQ"})
        Source().StoreInsert(Table(name), MakeRow(Table(name), 1, {}));
    Source().ClearAllTables();
    EXPECT_EQ(Table("DIDEDEZ_CALCOPTION").GetRowCount(), 1u);
    EXPECT_EQ(Table("DIDEDEZ_CALCOPTION2").GetRowCount(), 0u);
    EXPECT_EQ(Table("ORDERS_TQ").GetRowCount(), 0u);
}

TEST_F(ServerDataSourceStores, TheStoredInfoFileKeepsEightyBytesAndComparesTheTextItHolds) {
    CTestServerController& controller = *bench.controller;
    controller.m_currentConnInfo.login = "trader";
    controller.m_currentConnInfo.host = "127.0.0.1";
    controller.m_currentConnInfo.port = 2900;
    const std::string info = controller.BuildStoredInfo();
    ASSERT_EQ(info.size(), CServerDataSource::kStoredInfoSize);
    const std::string text = info.c_str();
    EXPECT_EQ(text, "trader;127.0.0.1;2900;" + std::to_string(StartOfLocalDay(std::time(nullptr))) + ";-1");

    EXPECT_FALSE(Source().IsStoredInfoEqual(text.c_str(), info.size())) << "no file yet";
    ASSERT_TRUE(Source().WriteStoredInfo(info.data(), info.size()));
    EXPECT_EQ(ReadAll(Source().GetStoredInfoPath()), info);
    EXPECT_TRUE(Source().IsStoredInfoEqual(text.c_str(), info.size()));
    EXPECT_FALSE(Source().IsStoredInfoEqual("trader;127.0.0.1;2901;0;-1", info.size()));

    // A login and host too long for the buffer are cut; the text still ends inside it.
    controller.m_currentConnInfo.login = std::string(60, 'L');
    controller.m_currentConnInfo.host = std::string(60, 'H');
    const std::string cut = controller.BuildStoredInfo();
    ASSERT_EQ(cut.size(), CServerDataSource::kStoredInfoSize);
    EXPECT_EQ(std::string(cut.c_str()), std::string(60, 'L') + ";" + std::string(18, 'H'));

    // A file without a zero byte in what is read holds no text.
    testing_support::WriteAll(Source().GetStoredInfoPath(), std::string(80, 'x'));
    EXPECT_FALSE(Source().IsStoredInfoEqual(std::string(80, 'x').c_str(), 80));
}

TEST(ServerStoredTables, CatalogTableNamesThatCannotBeFileNamesStayInMemoryAndOutOfTheFolder) {
    const std::string tooLong(210, 'T');
    const std::string extra =
        "  <ODD..NAME type=\"11\"><struct><I_RID num=\"0\"/><I_TXID num=\"1\"/></struct></ODD..NAME>\n"
        "  <" +
        tooLong + " type=\"11\"><struct><I_RID num=\"0\"/><I_TXID num=\"1\"/></struct></" + tooLong +
        ">\n"
        "  <DISK..NAME type=\"12\" disk=\"1\"><struct><I_RID num=\"0\"/><I_TXID "
        "num=\"1\"/></struct></DISK..NAME>\n"
        "  <NS:NAME type=\"12\" disk=\"1\"><struct><I_RID num=\"0\"/><I_TXID "
        "num=\"1\"/></struct></NS:NAME>\n";
    SControllerBench bench(0, CatalogDocument(extra));
    bench.controller->diskTables = true;
    bench.controller->Start();
    EXPECT_TRUE(bench.controller->Table("DEALS_TQ").IsDiskBased());
    for (const char* name : {"DISK..NAME", "NS:NAME"})
        EXPECT_FALSE(bench.controller->Table(name).IsDiskBased()) << name;
    EXPECT_EQ(bench.host.errors.size(), 2u);

    auto& source = *bench.controller->GetServerDataSource();
    for (const std::string& name : {std::string("ODD..NAME"), tooLong, std::string("DISK..NAME")}) {
        QvDb2::CTable& table = bench.controller->Table(name.c_str());
        source.StoreInsert(table, MakeRow(table, 1, {{"I_TXID", CVarType(1)}}));
    }
    const std::string info = bench.controller->BuildStoredInfo();
    // The long name does not fit a file name: that table is not saved; the others are.
    EXPECT_FALSE(source.SaveStoredTables(info.data(), info.size()));
    // Beside the disk table's database in the controller's folder.
    std::vector<std::string> files = Files(bench.folder.folder());
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const std::string& f) { return f.rfind("data/qv/", 0) == 0; }),
                files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"catalog.xml", "data/QV_DISK..NAME", "data/QV_NS:NAME",
                                               "data/QV_ODD..NAME", "data/QV_ORDERS_TQ", "data/QV_info"}));
}

}  // namespace
