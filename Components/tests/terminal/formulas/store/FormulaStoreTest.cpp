/*
 * Checks a formula store against a real file in a temporary directory. The tests add, replace or
 * delete formulas in named tables, then read them back through the store's queries or look whether
 * the file has appeared. Nothing is loaded back from disk here; the file's existence is the
 * evidence of a write.
 */
#include "terminal/formulas/store/FormulaSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "terminal/formulas/FormulaStoreSupport.h"

namespace {

using formula_test::CRecordingReports;
using formula_test::MakeFormula;
namespace fs = std::filesystem;

class FormulaStoreTest : public ::testing::Test {
protected:
    FormulaStoreTest() : path(dir.file("QvFormulas.formulas")), store(path, &reports) {}

    // Whether the store wrote the file since the last call.
    bool Saved() {
        const bool saved = fs::exists(path);
        // Removing the file arms the next check: if it exists again later, a new write made it.
        // Removing a file that is not there is no error.
        fs::remove(path);
        return saved;
    }
    std::vector<std::string> Names(const std::string& table) const {
        std::vector<std::string> names;
        store.GetFormulaNames(table, names);
        return names;
    }
    std::string TableOf(const std::string& name) const {
        // The start value tells a lookup that clears its output from one that leaves it alone: an
        // unknown name must give an empty string, not this word.
        std::string table = "unchanged";
        store.FindTableOfFormula(name, table);
        return table;
    }

    // Members are built in this order: the path comes from the directory, and the store takes the
    // path and the address of the reports.
    testing_support::TempDir dir;
    std::string path;
    CRecordingReports reports;
    CFormulaSettings store;
};

TEST_F(FormulaStoreTest, ChangesAreSavedAndAReplacementKeepsTheHighlightSettings) {
    auto first = MakeFormula("A", "1 + 1");
    first->highlight->kind = 2;
    first->highlight->conditionValue = 7.5;
    store.AddFormula("T1", std::move(first));
    EXPECT_TRUE(Saved());

    EXPECT_FALSE(store.ReplaceFormula("T1", "B", MakeFormula("B", "2")));
    EXPECT_FALSE(store.ReplaceFormula("T9", "A", MakeFormula("A", "2")));
    EXPECT_FALSE(Saved()) << "nothing replaced, nothing written";
    EXPECT_EQ(Names("T1"), (std::vector<std::string>{"A"}));

    store.SetHighlightState("A", 1, {true, 1, 2, false});
    auto second = MakeFormula("A", "2 + 2");
    // Without settings of its own, the replacement can get kind 2 and value 7.5 from nowhere but
    // the formula it replaces.
    second->highlight.reset();
    ASSERT_TRUE(store.ReplaceFormula("T1", "A", std::move(second)));
    EXPECT_TRUE(Saved());
    std::vector<SFormulaFields*> live;
    store.GetTableFormulas("T1", live);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0]->formulaText, "2 + 2");
    EXPECT_EQ(live[0]->state, 1);
    EXPECT_EQ(live[0]->previousName, "A");
    EXPECT_EQ(live[0]->tableCode, "T1");
    ASSERT_TRUE(live[0]->highlight);
    EXPECT_EQ(live[0]->highlight->kind, 2);
    EXPECT_EQ(live[0]->highlight->conditionValue, 7.5);
    EXPECT_FALSE(store.GetHighlightState("A", 1).highlighted) << "the old formula's cells are forgotten";

    SFormulaHighlight settings;
    settings.mode = 1;
    store.SetHighlight("A", settings);
    EXPECT_FALSE(Saved()) << "the highlight page saves by itself";
    // The pointer was fetched before SetHighlight, so the stored formula itself was changed, not
    // swapped for another.
    EXPECT_EQ(live[0]->highlight->mode, 1);

    store.DeleteFormula("T1", "nobody");
    EXPECT_TRUE(Saved()) << "a deletion writes the file, found or not";
    EXPECT_TRUE(reports.events.empty());
    EXPECT_TRUE(reports.errors.empty());
}

TEST_F(FormulaStoreTest, DeletedFormulasAreHiddenButStillFoundByName) {
    store.AddFormula("T2", MakeFormula("A", "1"));
    store.AddFormula("T2", MakeFormula("B", "2"));
    store.SetHighlightState("A", 5, {true, 1, 2, true});
    store.DeleteFormula("T2", "A");
    EXPECT_FALSE(store.IsFormulaNameUsed("A"));
    EXPECT_TRUE(store.IsFormulaNameUsed("B"));
    EXPECT_EQ(Names("T2"), (std::vector<std::string>{"B"}));
    EXPECT_EQ(TableOf("A"), "T2") << "deleted formulas included";
    EXPECT_EQ(store.GetHighlightStateCount(), 0u);

    SFormulaFields copy;
    copy.name = "untouched";
    store.GetFormula("T2", "A", copy);
    // With just a deleted formula of that name in T2, GetFormula leaves the caller's record as it
    // was.
    EXPECT_EQ(copy.name, "untouched");

    store.AddFormula("T1", MakeFormula("A", "3"));
    EXPECT_EQ(TableOf("A"), "T1") << "the first table in table-code order";
    store.AddFormula("T2", MakeFormula("A", "4"));
    EXPECT_EQ(Names("T2"), (std::vector<std::string>{"B", "A"})) << "the deleted one displaced";
    EXPECT_EQ(TableOf(""), "");
    EXPECT_EQ(TableOf("C"), "");

    const SFormulaHighlightState never = store.GetHighlightState("B", 1);
    EXPECT_FALSE(never.highlighted);
    EXPECT_EQ(never.textColour, 0u);
    // 16777215 is 0xFFFFFF, white: a cell with no recorded state reads as black on white.
    EXPECT_EQ(never.backgroundColour, 16777215u);
    EXPECT_FALSE(never.wholeRow);
}

}  // namespace
