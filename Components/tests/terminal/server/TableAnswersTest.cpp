// The server's answers of code 220 about tables that no other handler takes: rows merged by key,
// rows an addressed table marks deleted, an answer without rows clearing the table, and the answers
// that are someone else's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/server/ServerTestSupport.h"

namespace {

using server_test::DispatchAnswer;

// An addressed table and a plain one, both with I_RECTYPE.
const char* const kMarkedTables =
    "  <ACCOUNTS_A type=\"9\" addressed=\"1\" name=\"A\"><struct><I_RID num=\"0\"/><I_NAME num=\"1\"/>"
    "<I_RECTYPE num=\"2\"/><I_PARAM1 num=\"3\"/></struct></ACCOUNTS_A>\n"
    "  <ACCOUNTS_P type=\"9\" name=\"P\"><struct><I_RID num=\"0\"/><I_NAME num=\"1\"/>"
    "<I_RECTYPE num=\"2\"/><I_PARAM1 num=\"3\"/></struct></ACCOUNTS_P>\n";

struct SAnswerBench {
    SAnswerBench() : bench(0, Catalog()) { bench.controller->Start(); }
    static std::string Catalog() {
        std::string document = server_test::CatalogDocument(kMarkedTables);
        const std::string field = "<I_PARAM1 fieldtype=\"9\"/>";
        document.insert(document.find(field) + field.size(), "<I_RECTYPE fieldtype=\"9\"/>");
        return document;
    }
    QvDb2::CTable& Table(const char* name) { return bench.controller->Table(name); }
    // "key:name:param" of every row, in key order; "-" for a null value.
    std::vector<std::string> Rows(const char* name) {
        QvDb2::CTable& table = Table(name);
        std::vector<std::string> rows;
        const int nameColumn = table.GetColumnIndex("I_NAME", -1);
        const int param = table.GetColumnIndex("I_PARAM1", -1);
        for (LONG key = 1; key < 10; ++key) {
            QvDb2::CRow row;
            try {
                row = table.GetRow(CVarType(static_cast<unsigned>(key)));
            } catch (...) {
                continue;  // no such row
            }
            const CVarType& n = row.GetField(static_cast<unsigned>(nameColumn));
            const CVarType& p = row.GetField(static_cast<unsigned>(param));
            rows.push_back(std::to_string(key) + ":" + (n.IsNull() || n.IsEmpty() ? "-" : n.GetString()) +
                           ":" + (p.IsNull() || p.IsEmpty() ? "-" : std::to_string(p.GetLong())));
        }
        return rows;
    }
    server_test::SControllerBench bench;
};

TEST(TableAnswers, RowsAreMergedByKeyAndAnAddressedTablesMarkedRowsDeleted) {
    struct SCase {
        const char* table;
        std::vector<std::string> rows;
    } cases[] = {
        // Row 2 is marked 1: the addressed table deletes it, the plain one keeps it as sent.
        {"ACCOUNTS_A", {"1:first:7", "3:third:-"}},
        {"ACCOUNTS_P", {"1:first:7", "2:second:5", "3:third:-"}},
    };
    for (const SCase& c : cases) {
        SAnswerBench b;
        const std::string t = c.table;
        ASSERT_TRUE(DispatchAnswer(*b.bench.controller, "|220^" + t + "`0^~0`1~1`old~3`1^~0`2~1`two~3`2|"));
        ASSERT_EQ(b.Rows(c.table), (std::vector<std::string>{"1:old:1", "2:two:2"})) << t;
        // Row 1 changes, row 2 is marked, row 3 is new with an empty number (null) and text.
        ASSERT_TRUE(DispatchAnswer(*b.bench.controller, "|220^" + t +
                                                            "`0^~0`1~1`first~3`7^~0`2~1`second~2`1~3`5"
                                                            "^~0`3~1`third~2`0~3`|"));
        EXPECT_EQ(b.Rows(c.table), c.rows) << t;
    }
}

TEST(TableAnswers, AnAnswerWithoutRowsClearsTheTableAndTellsItsConsumers) {
    SAnswerBench b;
    server_test::Journal journal;
    server_test::CJournalConsumer consumer(b.bench.controller.get(), journal, {"ACCOUNTS_P", "CLIENTS"});
    ASSERT_TRUE(DispatchAnswer(*b.bench.controller, "|220^ACCOUNTS_P`0^~0`1~1`one|"));
    ASSERT_EQ(b.Table("ACCOUNTS_P").GetRowCount(), 1u);
    journal.clear();
    ASSERT_TRUE(DispatchAnswer(*b.bench.controller, "|220^ACCOUNTS_P`0|"));
    EXPECT_EQ(b.Table("ACCOUNTS_P").GetRowCount(), 0u);
    EXPECT_EQ(journal, server_test::Journal{"consumer cleared ACCOUNTS_P"});
    EXPECT_FALSE(b.bench.model->clientsLoaded);
    ASSERT_TRUE(DispatchAnswer(*b.bench.controller, "|220^CLIENTS`0|"));
    EXPECT_TRUE(b.bench.model->clientsLoaded) << "an empty CLIENTS is a loaded one";
}

TEST(TableAnswers, AnswersThatAreNotTheTablesAreLeftAlone) {
    SAnswerBench b;
    ASSERT_TRUE(DispatchAnswer(*b.bench.controller, "|220^ACCOUNTS_P`0^~0`1~1`one|"));
    // The continuations asked under the history tag, a table the terminal lacks, a catalog table the
    // data source does not keep.
    EXPECT_FALSE(DispatchAnswer(*b.bench.controller, "|220^ACCOUNTS_P`Request120^~0`2~1`two|"));
    EXPECT_FALSE(DispatchAnswer(*b.bench.controller, "|220^ACCOUNTS_P`Request120|"));
    EXPECT_FALSE(DispatchAnswer(*b.bench.controller, "|220^NO_SUCH`0^~0`2~1`two|"));
    EXPECT_EQ(b.Rows("ACCOUNTS_P"), std::vector<std::string>{"1:one:-"});
}

}  // namespace
