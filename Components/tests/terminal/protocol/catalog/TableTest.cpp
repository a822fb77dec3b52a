/*
 * Exercises field numbering and lookup in CStructure, attribute loading in CTable, and the
 * RankLess order between blocks, transactions and tables. The structure tests add fields in a
 * chosen order through Fill, usually call SortFields, then compare number-to-position lookups
 * (GetFieldIndex) and name lookups (FindField) with the expected order. Expected errors go through
 * FailureOf, which turns a thrown exception into text, so a call that does not throw shows up as
 * "(no error)". Each test builds its own objects, so no state passes between them.
 */
#include "terminal/protocol/catalog/Table.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CatalogTestSupport.h"

using namespace QvMeta;
using catalog_test::FailureOf;

namespace {

// One field to add. The name is a borrowed pointer, so its text must stay alive until Fill has
// run.
struct SFieldGiven {
    const char* name;
    int num;
    int fieldType;
};

// Appends to whatever the structure already holds and does not sort, so a test can call it again
// after SortFields to add a late field. The given name serves as both texts of the acronym.
void Fill(CStructure& structure, const std::vector<SFieldGiven>& fields) {
    for (const auto& given : fields)
        structure.AddField(
            std::make_unique<CField>(CAcronym(given.name, given.name, given.fieldType), given.num));
}

std::vector<std::string> Names(const CStructure& structure) {
    std::vector<std::string> names;
    for (int i = 0; i < structure.GetFieldCount(); ++i) names.push_back(structure.GetField(i)->GetName());
    return names;
}

}  // namespace

// Loose and strict sorting accept different numberings. Numbers 0, 1, 3 pass when loose, but
// strict mode rejects them because 2 is missing. Strict mode also wants the numbers to start at 0
// and checks the type of field 0, where 9 and 22 pass and 2 does not.
TEST(Structure, SortChecksTheNumbering) {
    const struct {
        const char* label;
        std::vector<SFieldGiven> fields;
        bool strict;
        const char* message;  // null: accepted
    } cases[] = {
        {"I_NONE repeats",
         {{"I_NONE", 3, 2}, {"I_PRICE", 0, 9}, {"I_NONE", 1, 2}, {"I_QTY", 2, 9}},
         true,
         nullptr},
        {"acronym twice",
         {{"I_PRICE", 0, 9}, {"I_PRICE", 7, 9}},
         false,
         "field acronyms in structure should be different (or I_NONE)"},
        {"negative", {{"A", -1, 9}, {"B", 0, 9}}, false, "field numbers in structure should be >= 0"},
        {"number twice", {{"A", 5, 9}, {"B", 5, 9}}, false, "field numbers in structure should be different"},
        {"gap, loose", {{"A", 0, 9}, {"B", 1, 2}, {"C", 3, 2}}, false, nullptr},
        {"gap, strict",
         {{"A", 0, 9}, {"B", 1, 2}, {"C", 3, 2}},
         true,
         "field numbers in structure are invalid"},
        {"no zero, strict",
         {{"A", 1, 9}, {"B", 2, 2}, {"C", 3, 2}},
         true,
         "field numbers in structure are invalid"},
        {"text key, strict", {{"A", 0, 2}, {"B", 1, 2}}, true, "field 0 must be unsigned long (fieldtype=9)"},
        {"int64 key, strict", {{"A", 0, 22}, {"B", 1, 2}}, true, nullptr},
        {"text key, loose", {{"A", 0, 2}}, false, nullptr},
        {"number past the index limit",
         {{"A", 0, 9}, {"B", 2000000000, 2}},
         false,
         "field numbers in structure should be <= 65535"},
        {"highest allowed number", {{"A", 0, 9}, {"B", CStructure::kMaxFieldNumber, 2}}, false, nullptr},
    };
    for (const auto& c : cases) {
        // A fresh structure per case means no earlier index exists, so the -1 expected after a
        // failure shows that the failed sort built none.
        CStructure structure;
        Fill(structure, c.fields);
        const auto failure = FailureOf([&] { structure.SortFields(c.strict); });
        if (c.message) {
            EXPECT_EQ(failure.where, "QvMeta::CStructure::SortFields") << c.label;
            EXPECT_EQ(failure.message, c.message) << c.label;
            EXPECT_EQ(structure.GetFieldIndex(0), -1) << c.label << ": the index was built";
        } else {
            EXPECT_EQ(failure.message, "(no error)") << c.label;
            // Checks the round trip: the number of the field at position p must lead back to p,
            // even where numbers have gaps.
            for (int p = 0; p < structure.GetFieldCount(); ++p)
                EXPECT_EQ(structure.GetFieldIndex(structure.GetField(p)->GetNum()), p) << c.label;
        }
    }
}

TEST(Structure, SortedFieldsFollowTheirNumbers) {
    CStructure structure;
    Fill(structure, {{"I_NONE", 3, 2}, {"I_PRICE", 0, 9}, {"I_NONE", 1, 2}, {"I_QTY", 2, 9}});
    structure.SortFields(true);
    EXPECT_EQ(Names(structure), (std::vector<std::string>{"I_PRICE", "I_NONE", "I_QTY", "I_NONE"}));

    // Positions close up over gaps while numbers do not: C has number 3 but lands at position 2,
    // and the unused number 2 gives -1.
    CStructure gaps;
    Fill(gaps, {{"C", 3, 2}, {"A", 0, 9}, {"B", 1, 2}});
    gaps.SortFields(false);
    EXPECT_EQ(gaps.GetFieldIndex(0), 0);
    EXPECT_EQ(gaps.GetFieldIndex(1), 1);
    EXPECT_EQ(gaps.GetFieldIndex(2), -1);
    EXPECT_EQ(gaps.GetFieldIndex(3), 2);
    EXPECT_EQ(gaps.GetFieldIndex(4), -1);
    EXPECT_EQ(gaps.GetFieldIndex(-1), -1);
    EXPECT_EQ(gaps.FindField("B"), gaps.GetField(1));
    EXPECT_EQ(gaps.FindField("b"), nullptr);

    // The copy owns separate field objects, yet answers index lookups without a SortFields call of
    // its own.
    CStructure copy(gaps);
    ASSERT_EQ(copy.GetFieldCount(), 3);
    EXPECT_NE(copy.GetField(0), gaps.GetField(0));
    EXPECT_EQ(copy.GetField(2)->GetName(), "C");
    EXPECT_EQ(copy.GetFieldIndex(3), 2);
}

// Three fields spread up to the highest allowed number take positions 0, 1 and 2. The neighbours
// of 1000 and the numbers just outside the range must give -1, not the nearest field.
TEST(Structure, SparseNumbersAreFoundWithoutAnEntryPerNumber) {
    CStructure structure;
    Fill(structure, {{"C", CStructure::kMaxFieldNumber, 2}, {"A", 0, 9}, {"B", 1000, 2}});
    structure.SortFields(false);
    const struct {
        int number;
        int position;
    } cases[] = {{0, 0},    {1000, 1},  {CStructure::kMaxFieldNumber, 2},      {1, -1},
                 {999, -1}, {1001, -1}, {CStructure::kMaxFieldNumber + 1, -1}, {-1, -1}};
    for (const auto& c : cases) EXPECT_EQ(structure.GetFieldIndex(c.number), c.position) << c.number;
    CStructure copy(structure);
    EXPECT_EQ(copy.GetFieldIndex(1000), 1);
}

TEST(Structure, LongStructureFindsTheFirstFieldOfAName) {
    std::vector<SFieldGiven> fields;
    // Numbers run down from 99 as i goes up, so sorting reverses the list: F55 has number 44 and
    // moves from position 55 to 44. Every tenth field is an I_NONE.
    for (int i = 0; i < 100; ++i) fields.push_back({i % 10 == 0 ? "I_NONE" : "F", 99 - i, 9});
    // Sized in full beforehand because the fields keep c_str() pointers into these strings;
    // growing the vector later could move them and leave the pointers dangling.
    std::vector<std::string> names(fields.size());
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name[0] == 'F') fields[i].name = (names[i] = "F" + std::to_string(i)).c_str();
    CStructure structure;
    Fill(structure, fields);
    EXPECT_EQ(structure.FindField("I_NONE"), structure.GetField(0));
    EXPECT_EQ(structure.FindField("F55"), structure.GetField(55));
    EXPECT_EQ(structure.FindField("f55"), nullptr);
    structure.SortFields(false);
    // Sorted by number the order is reversed; the first I_NONE is now the one numbered 9.
    EXPECT_EQ(structure.FindField("F55"), structure.GetField(44));
    EXPECT_EQ(structure.FindField("I_NONE")->GetNum(), 9);
    // A field added after the sort must be found by name without sorting again.
    structure.AddField(std::make_unique<CField>(CAcronym("LATE", "LATE", 9), 100));
    EXPECT_EQ(structure.FindField("LATE"), structure.GetField(100));
}

TEST(Structure, EmptyStructurePassesAndHasNoIndex) {
    CStructure structure;
    structure.SortFields(true);
    structure.SortFields(false);
    EXPECT_EQ(structure.GetFieldCount(), 0);
    for (int number : {-1, 0, 1, 100}) EXPECT_EQ(structure.GetFieldIndex(number), -1);
}

TEST(Structure, FailedSortKeepsTheOldIndex) {
    CStructure structure;
    Fill(structure, {{"A", 0, 9}, {"B", 1, 2}});
    structure.SortFields(true);
    // The second A has the free number 2, so only the repeated acronym can make the sort fail. The
    // field stays in the structure, but number 2 is still unknown to the index kept from the first
    // sort.
    Fill(structure, {{"A", 2, 9}});
    EXPECT_EQ(FailureOf([&] { structure.SortFields(true); }).message,
              "field acronyms in structure should be different (or I_NONE)");
    EXPECT_EQ(structure.GetFieldIndex(1), 1);
    EXPECT_EQ(structure.GetFieldIndex(2), -1);
}

TEST(Table, ReadsItsAttributes) {
    CTable table("", "");
    EXPECT_EQ(table.GetType(), 0);
    table.LoadFromAttributes("ORDERS",
                             {{"type", "11"}, {"addressed", "1"}, {"disk", "1"}, {"name", "Заявки"}});
    EXPECT_EQ(table.GetType(), 11);
    EXPECT_TRUE(table.IsAddressed());
    EXPECT_TRUE(table.IsDisk());
    // SetDisk(false) does not clear a disk flag that the attributes have set.
    table.SetDisk(false);
    EXPECT_TRUE(table.IsDisk());
    EXPECT_EQ(table.GetDisplayName(), "Заявки");

    // The type attribute is mandatory, and the message starts with the name passed to
    // LoadFromAttributes, here "T".
    const auto noType = FailureOf([] { CTable("", "").LoadFromAttributes("T", {}); });
    EXPECT_EQ(noType.where, "QvMeta::LoadIntAttr");
    EXPECT_EQ(noType.message, "T: Missing mandatory attribute");
    const auto addressed = FailureOf([] {
        CTable("", "").LoadFromAttributes("T", {{"type", "1"}, {"addressed", "2"}});
    });
    EXPECT_EQ(addressed.message, "T: Value out of range in attribute");
    EXPECT_EQ(CTransaction("X", "X").GetKind(), kTransaction);
}

// The expected order is block or transaction, addressed table, then plain types 17, 4, 99 level
// with 22, and 30 last. Being addressed outweighs the type: table 30 comes after 99 when plain but
// ahead of 17 when addressed.
TEST(Table, RankOrderPutsAddressedAndUrgentTypesFirst) {
    auto table = [](int type, bool addressed) {
        auto t = std::make_unique<CTable>("T", "T");
        CAttributes attributes{{"type", std::to_string(type)}};
        if (addressed) attributes["addressed"] = "1";
        t->LoadFromAttributes("T", attributes);
        return t;
    };
    const CBlock block("B", "B");
    const CTransaction transaction("X", "X");
    const auto addressed30 = table(30, true);
    const auto plain17 = table(17, false);
    const auto plain4 = table(4, false);
    const auto plain99 = table(99, false);
    const auto plain22 = table(22, false);
    const auto plain30 = table(30, false);
    const auto plain11 = table(11, false);
    const auto plain25 = table(25, false);

    EXPECT_TRUE(RankLess(&block, plain17.get()));
    EXPECT_FALSE(RankLess(plain17.get(), &block));
    EXPECT_TRUE(RankLess(&transaction, plain30.get()));
    EXPECT_FALSE(RankLess(&block, &transaction));
    EXPECT_TRUE(RankLess(addressed30.get(), plain17.get()));
    EXPECT_FALSE(RankLess(plain17.get(), addressed30.get()));
    EXPECT_TRUE(RankLess(plain17.get(), plain4.get()));
    EXPECT_TRUE(RankLess(plain4.get(), plain99.get()));
    // Types past the table rank with type 0, and type 30 comes after them.
    EXPECT_FALSE(RankLess(plain99.get(), plain22.get()));
    EXPECT_FALSE(RankLess(plain22.get(), plain99.get()));
    EXPECT_TRUE(RankLess(plain99.get(), plain30.get()));
    // False in both directions means equal rank, so types 11 and 25 tie although their numbers
    // differ.
    EXPECT_FALSE(RankLess(plain11.get(), plain25.get()));
    EXPECT_FALSE(RankLess(plain25.get(), plain11.get()));
}
