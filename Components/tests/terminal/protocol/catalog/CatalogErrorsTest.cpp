// Every error of a catalog load, each from a small catalog made for it.

#include <gtest/gtest.h>

#include <string>

#include "CatalogTestSupport.h"
#include "terminal/protocol/catalog/Catalog.h"

using namespace QvMeta;
using catalog_test::Document;
using catalog_test::FailureOf;

namespace {

// A key and a text acronym and a valid table T over them, for the cases to build on.
const std::string kKeys = R"(<K fieldtype="9"/><V fieldtype="2" length="10"/>)";
const std::string kTableT = R"(<T type="4"><struct><K num="0"/><V num="1"/></struct></T>)";

std::string Acronyms(const std::string& more = "") { return "<acronyms>" + kKeys + more + "</acronyms>"; }
std::string Tables(const std::string& more = "") { return "<tables>" + kTableT + more + "</tables>"; }

struct SCase {
    const char* label;
    std::string document;
    const char* where;
    const char* message;
};

}  // namespace

TEST(CatalogErrors, EveryErrorTextComesFromItsOwnCatalog) {
    const SCase cases[] = {
        // Readers of the object attributes.
        {"acronym without fieldtype", Document("<acronyms><A/></acronyms>"), "QvMeta::LoadIntAttr",
         "A: Missing mandatory attribute"},
        {"fieldtype not a number", Document(R"(<acronyms><A fieldtype="x"/></acronyms>)"),
         "QvMeta::LoadIntAttr", "A: Invalid number in attribute"},
        {"visible out of range", Document(R"(<acronyms><A fieldtype="9" visible="2"/></acronyms>)"),
         "QvMeta::LoadIntAttr", "A: Value out of range in attribute"},
        {"table without type",
         Document(Acronyms() + "<tables><T><struct><K num=\"0\"/></struct></T></tables>"),
         "QvMeta::LoadIntAttr", "T: Missing mandatory attribute"},
        {"field without num",
         Document(Acronyms() + "<tables><T type=\"1\"><struct><K/></struct></T></tables>"),
         "QvMeta::LoadIntAttr", "K: Missing mandatory attribute"},
        {"sourced dictionary without key",
         Document(Acronyms() + Tables() + R"(<dictionaries><D source="T" value="V"/></dictionaries>)"),
         "QvMeta::LoadStringAttr", "D: Missing mandatory attribute"},
        {"entry id not an integer",
         Document(R"(<dictionaries><D><entry id="abc" name="x"/></D></dictionaries>)"),
         "QvMeta::CDictionary::LoadEntryFromAttributes", "D: Invalid id value, must be integer"},
        {"entry id twice",
         Document(R"(<dictionaries><D><entry id="5" name="x"/><entry id="5" name="y"/></D></dictionaries>)"),
         "QvMeta::CDictionary::LoadEntryFromAttributes", "D: Duplicate entry in dictionary"},
        // The document readers.
        {"root in other letter case", "<Catalog ver=\"1\"/>", "CQvMetaParser::StartElement",
         "Invalid root element name (must be 'catalog')"},
        {"root without version", "<catalog name=\"x\"><acronyms/></catalog>", "CQvMetaParser::StartElement",
         "Catalog version is absent"},
        {"entry in a sourced dictionary",
         Document(
             Acronyms() + Tables() +
             R"(<dictionaries><D source="T" key="K" value="V"><entry id="1" name="x"/></D></dictionaries>)"),
         "CQvMetaParser::StartElement", "D: Found <entry> tag in non-static dictionary"},
        {"field of an unknown acronym",
         Document(Acronyms() +
                  "<transactions><X type=\"2\"><struct><I_LATER num=\"0\"/></struct></X></transactions>"
                  "<acronyms><I_LATER fieldtype=\"9\"/></acronyms>"),
         "CQvMetaParser::StartElement", "X: Acronym not found: I_LATER"},
        {"broken document", Document("<acronyms><A fieldtype=\"9\"></acronyms>"),
         "QvMeta::CCatalog::LoadFile", "mismatched tag Line: 3"},
        {"empty document", "", "QvMeta::CCatalog::LoadFile", "no element found Line: 1"},
        // The container.
        {"two kinds, one name", Document(Acronyms() + "<blocks><K/></blocks>"), "QvMeta::CCatalog::AddObject",
         "K: Duplicate catalog object found"},
        {"own object named markets", Document(Acronyms() + "<blocks><markets/></blocks>"),
         "QvMeta::CCatalog::AddObject", "markets: Duplicate catalog object found"},
        {"own object named markets_group", Document("<dictionaries><markets_group/></dictionaries>"),
         "QvMeta::CCatalog::AddObject", "markets_group: Duplicate catalog object found"},
        {"field linked to a missing dictionary",
         Document(Acronyms() +
                  "<tables><T type=\"1\"><struct><K num=\"0\" linked=\"NOPE\"/></struct></T></tables>"),
         "QvMeta::CCatalog::PostProcess", "T: Linked field points to unknown dictionary"},
        {"sort: acronym twice",
         Document(Acronyms() +
                  "<tables><T type=\"1\"><struct><K num=\"0\"/><K num=\"1\"/></struct></T></tables>"),
         "QvMeta::CStructure::SortFields", "T: field acronyms in structure should be different (or I_NONE)"},
        {"sort: number twice",
         Document(Acronyms() +
                  "<tables><T type=\"1\"><struct><K num=\"0\"/><V num=\"0\"/></struct></T></tables>"),
         "QvMeta::CStructure::SortFields", "T: field numbers in structure should be different"},
        {"sort: gap",
         Document(Acronyms() +
                  "<tables><T type=\"1\"><struct><K num=\"0\"/><V num=\"2\"/></struct></T></tables>"),
         "QvMeta::CStructure::SortFields", "T: field numbers in structure are invalid"},
        {"sort: text key",
         Document(Acronyms() +
                  "<tables><T type=\"1\"><struct><V num=\"0\"/><K num=\"1\"/></struct></T></tables>"),
         "QvMeta::CStructure::SortFields", "T: field 0 must be unsigned long (fieldtype=9)"},
        {"sort: two billion fields asked for",
         Document(Acronyms() + "<transactions><X type=\"1\"><struct><K num=\"0\"/><V num=\"2000000000\"/>"
                               "</struct></X></transactions>"),
         "QvMeta::CStructure::SortFields", "X: field numbers in structure should be <= 65535"},
        // The checks, in their order.
        {"acronym linked to a missing dictionary", Document(Acronyms(R"(<A fieldtype="9" linked="NOPE"/>)")),
         "QvMeta::CCatalog::CheckCatalog", "A: acronym is linked to unknown dictionary"},
        {"dictionary of a missing table",
         Document(Acronyms() + R"(<dictionaries><D source="NOPE" key="K" value="V"/></dictionaries>)"),
         "QvMeta::CCatalog::CheckCatalog", "D: dictionary source is unknown table"},
        {"dictionary sourced from a transaction",
         Document(Acronyms() +
                  "<transactions><X type=\"1\"><struct><K num=\"0\"/></struct></X></transactions>" +
                  R"(<dictionaries><D source="X" key="K" value="K"/></dictionaries>)"),
         "QvMeta::CCatalog::CheckCatalog", "D: dictionary source is unknown table"},
        {"dictionary key not an acronym",
         Document(Acronyms() + Tables() +
                  R"(<dictionaries><D source="T" key="T" value="V"/></dictionaries>)"),
         "QvMeta::CCatalog::CheckCatalog", "D: dictionary key is unknown acronym"},
        {"dictionary value not an acronym",
         Document(Acronyms() + Tables() +
                  R"(<dictionaries><D source="T" key="K" value="NOPE"/></dictionaries>)"),
         "QvMeta::CCatalog::CheckCatalog", "D: dictionary value is unknown acronym"},
        {"dictionary key not a field",
         Document(Acronyms(R"(<W fieldtype="9"/>)") + Tables() +
                  R"(<dictionaries><D source="T" key="W" value="V"/></dictionaries>)"),
         "QvMeta::CCatalog::CheckCatalog", "D: dictionary key is unknown field"},
        {"dictionary value not a field",
         Document(Acronyms(R"(<W fieldtype="9"/>)") + Tables() +
                  R"(<dictionaries><D source="T" key="K" value="W"/></dictionaries>)"),
         "QvMeta::CCatalog::CheckCatalog", "D: dictionary value is unknown field"},
        {"dictionary filter not an acronym",
         Document(
             Acronyms() + Tables() +
             R"(<dictionaries><D source="T" key="K" value="V" filter_by="NOPE" filter_value="1"/></dictionaries>)"),
         "QvMeta::CCatalog::CheckCatalog", "D: dictionary filter_by is unknown acronym"},
        {"dictionary filter not a field",
         Document(
             Acronyms(R"(<W fieldtype="9"/>)") + Tables() +
             R"(<dictionaries><D source="T" key="K" value="V" filter_by="W" filter_value="1"/></dictionaries>)"),
         "QvMeta::CCatalog::CheckCatalog", "D: dictionary filter_by is unknown field"},
        {"dependency on nothing",
         Document(Acronyms() + "<tables><T type=\"4\"><struct><K num=\"0\"/></struct>"
                               "<dependencies><NOPE/></dependencies></T></tables>"),
         "QvMeta::CCatalog::CheckCatalog", "T: dependency not found or wrong type: NOPE"},
        {"dependency on an acronym",
         Document(Acronyms() + "<tables><T type=\"4\"><struct><K num=\"0\"/></struct>"
                               "<dependencies><V/></dependencies></T></tables>"),
         "QvMeta::CCatalog::CheckCatalog", "T: dependency not found or wrong type: V"},
        {"parent not a block or market", Document(Acronyms("<A fieldtype=\"9\"><parents><K/></parents></A>")),
         "QvMeta::CCatalog::CheckCatalog", "A: parent not found or wrong type: K"},
        {"acronym of another type than its dictionary's ids",
         Document(Acronyms(R"(<A fieldtype="2" linked="D"/>)") + "<dictionaries><D/></dictionaries>"),
         "QvMeta::CCatalog::CheckCatalog", "A: acronym is linked to different fieldtype"},
        {"acronym linked to the dictionary it keys",
         Document("<acronyms><K fieldtype=\"9\" linked=\"D\"/><V fieldtype=\"2\"/></acronyms>" + Tables() +
                  R"(<dictionaries><D source="T" key="K" value="V"/></dictionaries>)"),
         "QvMeta::CCatalog::CheckCatalog", "K: acronym is linked to itself"},
        {"table name in small letters",
         Document(Acronyms() +
                  "<tables><Orders type=\"4\"><struct><K num=\"0\"/></struct></Orders></tables>"),
         "QvMeta::CCatalog::CheckCatalog", "Orders: table name must be in capital letters"},
        {"table name with a small Cyrillic letter",
         Document(Acronyms() +
                  "<tables><ТАБЛИЦа type=\"4\"><struct><K num=\"0\"/></struct></ТАБЛИЦа></tables>"),
         "QvMeta::CCatalog::CheckCatalog", "ТАБЛИЦа: table name must be in capital letters"},
        {"field of another type than its dictionary's ids",
         Document(
             Acronyms() + "<dictionaries><D/></dictionaries>" +
             "<tables><T type=\"4\"><struct><K num=\"0\"/><V num=\"1\" linked=\"D\"/></struct></T></tables>"),
         "QvMeta::CCatalog::CheckCatalog", "T: field is linked to different fieldtype"},
        // Ranking.
        {"tables whose dictionaries need each other",
         Document(
             "<acronyms><A fieldtype=\"9\" linked=\"DB\"/><B fieldtype=\"9\" linked=\"DA\"/>"
             "<N fieldtype=\"2\"/></acronyms>"
             "<tables><TA type=\"4\"><struct><A num=\"0\"/><N num=\"1\"/></struct></TA>"
             "<TB type=\"4\"><struct><B num=\"0\"/><N num=\"1\"/></struct></TB></tables>"
             R"(<dictionaries><DA source="TA" key="A" value="N"/><DB source="TB" key="B" value="N"/></dictionaries>)"),
         "QvMeta::CCatalog::Rank", ": dependency cycle found"},
        {"table needing itself",
         Document(Acronyms() + "<tables><T type=\"4\"><struct><K num=\"0\"/></struct>"
                               "<dependencies><T/></dependencies></T></tables>"),
         "QvMeta::CCatalog::Rank", ": dependency cycle found"},
    };
    for (const auto& c : cases) {
        CCatalog catalog;
        const auto failure = FailureOf([&] { catalog.LoadFile(c.document.data(), c.document.size()); });
        EXPECT_EQ(failure.where, c.where) << c.label;
        EXPECT_EQ(failure.message, c.message) << c.label;
        EXPECT_EQ(catalog.GetObjectCount(), 0) << c.label;
    }
}

TEST(CatalogErrors, FileErrorsNameThePathOrTheRead) {
    CCatalog catalog;
    const auto missing = FailureOf([&] { catalog.LoadFile("no/such/folder/catalog.xml"); });
    EXPECT_EQ(missing.where, "QvMeta::CCatalog::LoadFile");
    EXPECT_EQ(missing.message, "catalog file not found: no/such/folder/catalog.xml");
    // The process's own memory opens, but reading its first page fails: nothing is mapped there.
    const auto folder = FailureOf([&] { catalog.LoadFile("/proc/self/mem"); });
    EXPECT_EQ(folder.where, "QvMeta::CCatalog::LoadFile");
    EXPECT_EQ(folder.message, "cannot read catalog file");
}

TEST(CatalogErrors, AddedDocumentsReportUnderTheirOperation) {
    const std::string base = Document(Acronyms() + Tables());
    const struct {
        const char* label;
        std::string document;
        const char* message;
    } cases[] = {
        {"broken", "<catalog><acronyms></catalog>", "mismatched tag Line: 1"},
        {"duplicate", "<catalog><blocks><T/></blocks></catalog>", "T: Duplicate catalog object found"},
        {"check", R"(<catalog><acronyms><A fieldtype="9" linked="NOPE"/></acronyms></catalog>)",
         "A: acronym is linked to unknown dictionary"},
        {"sort", "<catalog><tables><U type=\"1\"><struct><V num=\"0\"/></struct></U></tables></catalog>",
         "U: field 0 must be unsigned long (fieldtype=9)"},
    };
    for (const auto& c : cases) {
        CCatalog catalog;
        catalog.LoadFile(base.data(), base.size());
        const auto failure =
            FailureOf([&] { catalog.LoadBufferResource(c.document.data(), c.document.size()); });
        EXPECT_EQ(failure.where, "QvMeta::CCatalog::LoadBufferResource") << c.label;
        EXPECT_EQ(failure.message, c.message) << c.label;
    }
}
