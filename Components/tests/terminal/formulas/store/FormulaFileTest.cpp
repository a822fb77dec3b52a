/*
 * Writes formula settings to an XML file through CFormulaSettings, reads them back and checks how
 * damage is handled. The first test compares the file with what xmllint and a Python script make
 * of it, then loads and saves it again and expects the same bytes. The others load handwritten
 * files with gaps or a cut-off end and follow the reports, the backup and the next save. The
 * stores are given the fixture's path and its recorder of reports, so events from several stores
 * in one test add up.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/formulas/FormulaStoreSupport.h"
#include "terminal/formulas/store/FormulaSettings.h"

namespace {

using formula_test::CRecordingReports;
using formula_test::MakeFormula;
using testing_support::ReadAll;
using testing_support::Shell;
using testing_support::WriteAll;
namespace fs = std::filesystem;

// The file as Python's XML reader sees it, one line per table and formula, in CP1251.
constexpr const char* kReader = R"(import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
lines = ["root " + root.tag]
for table in root:
    lines.append("table " + table.tag + " " + table.get("tablecode"))
    for f in table:
        acronims = ",".join(a.get("name") + ":" + a.get("type") for a in f)
        lines.append("formula %s|%s|%s|%r|%r|%s|%s|%s" % (f.get("name"), f.get("formula_text").replace("\r", "\\r").replace("\n", "\\n"),
                     f.get("formula_type"), float(f.get("conditionvalue")), float(f.get("rightconditionvalue")),
                     f.get("leftranfecolortext"), f.get("highlighttype"), acronims))
sys.stdout.buffer.write("\n".join(lines).encode("cp1251"))
)";

// Each test gets its own temporary folder, so the files and backups of one test do not reach
// another.
class FormulaFileTest : public ::testing::Test {
protected:
    FormulaFileTest() : path(dir.file("QvFormulas.formulas")) {}

    // Returns the names in the store's order, which lets a test compare contents and order in one
    // step.
    std::vector<std::string> Names(const CFormulaSettings& store, const std::string& table) {
        std::vector<std::string> names;
        store.GetFormulaNames(table, names);
        return names;
    }

    // The folder has to be declared before the path, because members are initialized in this order
    // and the path is built from it.
    testing_support::TempDir dir;
    std::string path;
    CRecordingReports reports;
};

// Tables come out sorted by code and acronyms by name, whatever order they were added in;
// SECURITIES is added first here and written last.
TEST_F(FormulaFileTest, TheFileReadsBackAsWrittenAndOutsideReadersAgree) {
    {
        // Nothing calls Save in this block, so the file checked below comes from adding and
        // deleting alone.
        CFormulaSettings store(path, &reports);
        // The line break in the formula is a trap: an XML reader turns a raw one inside an
        // attribute into a space, so it has to be written as character references to survive.
        auto spread = MakeFormula("Спред «Б»", "(I_ASK - I_BID) ;\r\n/ 2", {{"I_BID", 11}, {"I_ASK", 11}});
        SFormulaHighlight& h = *spread->highlight;
        // The four values are kind, mode, condition and condition value; the other fields fall
        // back to their defaults.
        h = {2, 2, 4, 0.0000001};
        // This number has no short decimal form, so it comes back equal only if enough digits are
        // written.
        h.rightValue = 1e10 / 3;
        // In the file this is the decimal number 1193046.
        h.leftText = 0x123456;
        h.leftKind = 1;
        store.AddFormula("SECURITIES", std::move(spread));
        // The text mixes both kinds of quotes with an ampersand and a less-than sign, which all
        // have to be escaped for the attribute to stay well formed.
        store.AddFormula("SECURITIES",
                         MakeFormula("Флаг", "IIF((I_NAME = 'A&B') .AND. (I_PRICE < 5), 'да', \"нет\")",
                                     {{"I_PRICE", 11}, {"I_NAME", 2}}, VT_BSTR));
        store.AddFormula("ALL_TRADES", MakeFormula("Срок", "I_DATE + 1", {{"I_DATE", 16}}, VT_DATE));
        store.AddFormula("ORDERS", MakeFormula("Gone", "1"));
        // Deleting the last formula leaves the table behind: ORDERS is still written, with nothing
        // in it.
        store.DeleteFormula("ORDERS", "Gone");
        EXPECT_TRUE(reports.errors.empty());
    }

    // The tool checks the form of the XML independently of the store's own reader; its output is
    // shown if it objects.
    const auto lint = Shell("xmllint --noout '" + path + "' 2>&1");
    EXPECT_EQ(lint.status, 0) << lint.output;
    // A search result of 0 means that the file begins with this declaration.
    EXPECT_EQ(ReadAll(path).rfind("<?xml version=\"1.0\" encoding=\"windows-1251\" ?>", 0), 0u);
    WriteAll(dir.file("read.py"), kReader);
    const auto read = Shell("python3 '" + dir.file("read.py") + "' '" + path + "' 2>&1");
    // A script that failed would print a traceback, so there is no point in comparing its output.
    ASSERT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output,
              "root formula_settings\n"
              "table table_formula ALL_TRADES\n"
              "formula Срок|I_DATE + 1|7|0.0|0.0|16777215|0|I_DATE:16\n"
              "table table_formula ORDERS\n"
              "table table_formula SECURITIES\n"
              "formula Спред «Б»|(I_ASK - I_BID) ;\\r\\n/ "
              "2|3|1e-07|3333333333.3333335|1193046|2|I_ASK:11,I_BID:11\n"
              "formula Флаг|IIF((I_NAME = 'A&B') .AND. (I_PRICE < 5), 'да', \"нет\")|8|0.0|0.0|16777215|0|"
              "I_NAME:2,I_PRICE:11");

    CFormulaSettings loaded(path, &reports);
    loaded.Load();
    // A good file loads without a single report.
    EXPECT_TRUE(reports.events.empty());
    EXPECT_EQ(loaded.GetTableCodes(), (std::vector<std::string>{"ALL_TRADES", "ORDERS", "SECURITIES"}));
    EXPECT_TRUE(Names(loaded, "ORDERS").empty());
    std::vector<SFormulaFields*> formulas;
    // The vector receives plain pointers that the test does not delete, so the loaded store has to
    // outlive their use.
    loaded.GetTableFormulas("SECURITIES", formulas);
    ASSERT_EQ(formulas.size(), 2u);
    const SFormulaFields& spread = *formulas[0];
    EXPECT_EQ(spread.name, "Спред «Б»");
    EXPECT_EQ(spread.formulaText, "(I_ASK - I_BID) ;\r\n/ 2");
    EXPECT_EQ(spread.state, 0);
    EXPECT_TRUE(spread.visible);
    EXPECT_EQ(spread.tableCode, "SECURITIES");
    // Loading leaves the formula with an engine, not just its text.
    ASSERT_TRUE(spread.engine);
    const SFormulaHighlight& h = *spread.highlight;
    EXPECT_EQ(h.kind, 2);
    EXPECT_EQ(h.mode, 2);
    EXPECT_EQ(h.condition, 4);
    // The comparison is exact on purpose, with no tolerance.
    EXPECT_EQ(h.conditionValue, 0.0000001) << "round-trip precision";
    EXPECT_EQ(h.rightValue, 1e10 / 3);
    EXPECT_EQ(h.leftText, 0x123456u);
    EXPECT_EQ(h.leftKind, 1);
    EXPECT_EQ(h.insideBackground, 65535u);
    ASSERT_EQ(spread.acronyms.size(), 2u);
    EXPECT_EQ(spread.acronyms.at("I_ASK").fieldType, 11);
    EXPECT_EQ(spread.acronyms.at("I_ASK").columnIndex, -1);
    EXPECT_EQ(formulas[1]->formulaType, VT_BSTR);

    // Read and saved again, the same bytes.
    loaded.SetFilePath(dir.file("again.formulas"));
    // Saving to a second path leaves the first file as the reference. Equal bytes show that
    // nothing was lost, reordered or rounded on the way.
    loaded.Save();
    EXPECT_EQ(ReadAll(dir.file("again.formulas")), ReadAll(path));
}

TEST_F(FormulaFileTest, ElementsAreReadByPositionWithDefaultsAndAFormulaThatFailsIsSkipped) {
    // The element names mean nothing here; depth decides what is a table, a formula or an acronym.
    // NoType has an acronym without a type, and Unknown uses I_Y without declaring it. Both fail,
    // but Last and the tables after them must still be read.
    WriteAll(path,
             "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
             "<root>\n"
             " <a tablecode=\"T1\">\n"
             "  <b name=\"Plain\" formula_text=\"2 * 3\"/>\n"
             "  <b name=\"NoType\" formula_text=\"I_X + 1\"><c name=\"I_X\"/></b>\n"
             "  <b name=\"Unknown\" formula_text=\"I_Y * 2\"/>\n"
             "  <b name=\"Last\" formula_text=\"I_Z\" formula_type=\"3\"><c name=\"I_Z\" type=\"9\"/></b>\n"
             " </a>\n"
             " <a tablecode=\"T1\"><b name=\"Twice\" formula_text=\"1\"/></a>\n"
             " <a tablecode=\"T2\"/>\n"
             " <a tablecode=\"T3\"><b name=\"Later\" formula_text=\"1\"/></a>\n"
             "</root>\n");
    const std::string original = ReadAll(path);
    CFormulaSettings store(path, &reports);
    store.Load();

    EXPECT_EQ(Names(store, "T1"), (std::vector<std::string>{"Plain", "Last"}));
    EXPECT_EQ(Names(store, "T3"), (std::vector<std::string>{"Later"}));
    // T2 counts as a table although it has no formulas.
    EXPECT_EQ(store.GetTableCodes(), (std::vector<std::string>{"T1", "T2", "T3"}));
    EXPECT_FALSE(store.IsFormulaNameUsed("Twice")) << "a table code named twice keeps its first list";
    SFormulaFields plain;
    store.GetFormula("T1", "Plain", plain);
    // Without a formula type in the file the result is a 32-bit integer type, and highlighting is
    // off with default colours.
    EXPECT_EQ(plain.formulaType, VT_I4);
    EXPECT_EQ(plain.highlight->kind, 0);
    EXPECT_EQ(plain.highlight->trueBackground, 255u);
    EXPECT_EQ(plain.highlight->rightBackground, 32896u);
    // The formula reads no column, so the row passed in does not affect 2 * 3.
    EXPECT_DOUBLE_EQ(plain.Calculate(QvDb2::CRow(1)).GetDouble(), 6.0);

    // There is one report for each failed formula. The repeated table code is dropped without one.
    ASSERT_EQ(reports.events.size(), 2u);
    for (const auto& event : reports.events) {
        EXPECT_EQ(event.kind, 0);
        EXPECT_EQ(event.text.rfind("Не удалось открыть файл формул " + path + ". Файл повреждён.\n", 0), 0u);
    }
    EXPECT_NE(reports.events[0].text.find("NoType"), std::string::npos);
    EXPECT_NE(reports.events[1].text.find("Unknown"), std::string::npos);

    // What was not read is kept beside the file before the first save, and only then.
    store.AddFormula("T2", MakeFormula("New", "1"));
    EXPECT_EQ(ReadAll(store.GetBackupPath()), original);
    store.AddFormula("T2", MakeFormula("Newer", "2"));
    // A second backup would copy the file that has already lost the two formulas, so the first
    // copy must stay as it is.
    EXPECT_EQ(ReadAll(store.GetBackupPath()), original);
    // A new store reads the saved file: the formulas that loaded and the two added ones are there,
    // in their order.
    CFormulaSettings again(path, &reports);
    again.Load();
    EXPECT_EQ(Names(again, "T2"), (std::vector<std::string>{"New", "Newer"}));
    EXPECT_EQ(Names(again, "T1"), (std::vector<std::string>{"Plain", "Last"}));
}

TEST_F(FormulaFileTest, ADamagedFileIsLoggedAndKeptAndAMissingOneIsNoError) {
    CFormulaSettings none(dir.file("absent.formulas"), &reports);
    none.Load();
    EXPECT_TRUE(reports.events.empty());

    // The text breaks off in the middle of an attribute, so not even the first table can be used.
    WriteAll(path, "<formula_settings><table_formula tablecode=\"T1\"><formula name=");
    CFormulaSettings store(path, &reports);
    store.Load();
    ASSERT_EQ(reports.events.size(), 1u);
    EXPECT_EQ(reports.events[0].kind, 0);
    EXPECT_EQ(reports.events[0].text.rfind(
                  "Не удалось открыть файл формул " + path + ". Файл повреждён.\n Текст исключения:\n", 0),
              0u);
    // Nothing from the broken file is taken over, not even the table code T1 that came before the
    // break.
    EXPECT_TRUE(store.GetTableCodes().empty());

    // The store still works after the failed load. Its first save copies the damaged text aside
    // before replacing it with a well-formed file.
    store.AddFormula("T1", MakeFormula("A", "1"));
    EXPECT_EQ(ReadAll(store.GetBackupPath()),
              "<formula_settings><table_formula tablecode=\"T1\"><formula name=");
    EXPECT_EQ(Shell("xmllint --noout '" + path + "' 2>&1").status, 0);

    // A folder that does not exist: the error is shown, the store goes on.
    CFormulaSettings nowhere(dir.file("missing/QvFormulas.formulas"), &reports);
    // Saving fails because the folder is not there. This goes to the list of errors and not to the
    // events, and the formula stays in memory even though it never reached the disk.
    nowhere.AddFormula("T1", MakeFormula("A", "1"));
    ASSERT_EQ(reports.errors.size(), 1u);
    EXPECT_EQ(reports.errors[0].first, "Ошибка сохранения формул");
    EXPECT_TRUE(nowhere.IsFormulaNameUsed("A"));
}

}  // namespace
