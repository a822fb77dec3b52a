#include "terminal/protocol/catalog/Catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CatalogTestSupport.h"
#include "common/TempDir.h"
#include "terminal/foundation/ConfigNode.h"

using namespace QvMeta;
using catalog_test::Document;
using catalog_test::FailureOf;

namespace {

// A catalog with an object of every kind and every attribute the format knows.
const std::string kRich = R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="120315.07" name="Основной &amp; &quot;тестовый&quot;">
 <blocks><B_TRADE name="Торги &lt;1&gt;" name_en="Trading"/></blocks>
 <markets_group><G_STOCK name="Фондовый" name_en="Stocks"/></markets_group>
 <markets>
  <EQBR name="Основной режим" name_en="Main board" rank="5" markets_group="G_STOCK"/>
  <TQBR name="Т+" name_en="T+"><parents><B_TRADE/></parents></TQBR>
 </markets>
 <acronyms>
  <I_RID fieldtype="9" visible="0" name="№" name_en="No"/>
  <I_NAME fieldtype="2" length="40" visible="1" name="Наименование" name_en="Name" title="Общее" sort="1" filter="1"/>
  <I_KIND fieldtype="9" visible="1" name="Вид" name_en="Kind" linked="kinds" viewwidth="6"/>
  <I_PRICE fieldtype="11" viewtype="2" calctype="1" visible="1" name="Цена" name_en="Price">
   <parents><B_TRADE/><EQBR/><B_TRADE/></parents>
  </I_PRICE>
  <I_CLIENT fieldtype="9" name="Клиент" name_en="Client" linked="clients"/>
  <TRADEBOARD fieldtype="2" length="4" linked="markets" name="Рынок" name_en="Board"/>
 </acronyms>
 <dictionaries>
  <kinds name="Виды" name_en="Kinds"><entry id="1" name="Акция" name_en="Share"/><entry id="2" name="Облигация" name_en="Bond"/></kinds>
  <sides type="2" name="Стороны"><entry id="B" name="Покупка" name_en="Buy"/><entry id="S" name="Продажа" name_en="Sell"/></sides>
  <clients source="CLIENTS" key="I_RID" value="I_NAME" filter_by="I_KIND" filter_value="1" name="Клиенты"/>
 </dictionaries>
 <tables>
  <SECURITIES type="4" addressed="1" name="Инструменты" name_en="Securities">
   <struct>
    <I_NAME num="1"/>
    <I_RID num="0"/>
    <TRADEBOARD num="2"/>
    <I_PRICE num="3" name="Цена посл." base="last" default="0"/>
   </struct>
   <parents><EQBR/></parents>
  </SECURITIES>
  <CLIENTS type="17" disk="1" name="Клиенты">
   <struct><I_RID num="0"/><I_NAME num="1"/><I_KIND num="2" default=""/></struct>
  </CLIENTS>
  <ORDERS type="11" name="Заявки">
   <struct><I_RID num="0"/><I_CLIENT num="1"/><I_PRICE num="2" visible="0" linked=""/></struct>
   <dependencies><SECURITIES/><SECURITIES/></dependencies>
  </ORDERS>
 </tables>
 <transactions>
  <NEW_ORDER type="2" name="Новая заявка">
   <struct><I_PRICE num="5"/><I_CLIENT num="1"/></struct>
   <parents><B_TRADE/></parents>
  </NEW_ORDER>
 </transactions>
 <unknown><ZZZ><parents><B_TRADE/></parents></ZZZ></unknown>
 <acronym><I_IGNORED fieldtype="9"/></acronym>
</catalog>
)";

void Load(CCatalog& catalog, const std::string& document) {
    catalog.LoadFile(document.data(), document.size());
}

std::vector<std::string> Names(const std::vector<CCatalogObject*>& objects) {
    std::vector<std::string> names;
    for (const auto* object : objects) names.push_back(object->GetName());
    return names;
}

std::vector<std::string> RankedNames(const CCatalog& catalog) {
    std::vector<std::string> names;
    for (const auto* table : catalog.GetRankedTables()) names.push_back(table->GetName());
    return names;
}

std::vector<std::string> NameListOf(const CNameList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.GetAt(i));
    return names;
}

void ExpectSameAcronym(const CAcronym& a, const CAcronym& b, const std::string& where) {
    EXPECT_EQ(a.GetFieldType(), b.GetFieldType()) << where;
    EXPECT_EQ(a.IsVisible(), b.IsVisible()) << where;
    EXPECT_EQ(a.GetLength(), b.GetLength()) << where;
    EXPECT_EQ(a.GetViewType(), b.GetViewType()) << where;
    EXPECT_EQ(a.GetCalcType(), b.GetCalcType()) << where;
    EXPECT_EQ(a.GetLinked(), b.GetLinked()) << where;
    EXPECT_EQ(a.GetViewWidth(), b.GetViewWidth()) << where;
    EXPECT_EQ(a.GetTitle(), b.GetTitle()) << where;
    EXPECT_EQ(a.GetSort(), b.GetSort()) << where;
    EXPECT_EQ(a.GetFilter(), b.GetFilter()) << where;
}

// Every object, field and ranking of two catalogs, compared.
void ExpectEqualCatalogs(const CCatalog& a, const CCatalog& b) {
    EXPECT_EQ(a.GetVersion(), b.GetVersion());
    EXPECT_EQ(a.GetCatalogName(), b.GetCatalogName());
    ASSERT_EQ(a.GetObjectCount(), b.GetObjectCount());
    for (int i = 0; i < a.GetObjectCount(); ++i) {
        const CCatalogObject& x = *a.GetObjectAt(i);
        const CCatalogObject& y = *b.GetObjectAt(i);
        const std::string& where = x.GetName();
        ASSERT_EQ(x.GetName(), y.GetName());
        ASSERT_EQ(x.GetKind(), y.GetKind()) << where;
        EXPECT_EQ(x.GetDisplayName(), y.GetDisplayName()) << where;
        EXPECT_EQ(x.GetType(), y.GetType()) << where;
        EXPECT_EQ(NameListOf(x.GetParents()), NameListOf(y.GetParents())) << where;
        EXPECT_EQ(NameListOf(x.GetDependencies()), NameListOf(y.GetDependencies())) << where;
        switch (x.GetKind()) {
            case kAcronym:
                ExpectSameAcronym(static_cast<const CAcronym&>(x), static_cast<const CAcronym&>(y), where);
                break;
            case kDictionary: {
                const auto& d = static_cast<const CDictionary&>(x);
                const auto& e = static_cast<const CDictionary&>(y);
                EXPECT_EQ(d.IsStatic(), e.IsStatic()) << where;
                EXPECT_EQ(d.GetSource(), e.GetSource()) << where;
                EXPECT_EQ(d.GetKey(), e.GetKey()) << where;
                EXPECT_EQ(d.GetValue(), e.GetValue()) << where;
                EXPECT_EQ(d.GetFilterBy(), e.GetFilterBy()) << where;
                EXPECT_EQ(d.GetFilterValue(), e.GetFilterValue()) << where;
                ASSERT_EQ(d.GetEntryCount(), e.GetEntryCount()) << where;
                for (int n = 0; n < d.GetEntryCount(); ++n) {
                    EXPECT_EQ(d.GetEntryId(n), e.GetEntryId(n)) << where;
                    EXPECT_EQ(d.GetEntryName(n), e.GetEntryName(n)) << where;
                }
                break;
            }
            case kMarket:
                EXPECT_EQ(static_cast<const CMarket&>(x).GetRank(), static_cast<const CMarket&>(y).GetRank())
                    << where;
                EXPECT_EQ(static_cast<const CMarket&>(x).GetMarketsGroup(),
                          static_cast<const CMarket&>(y).GetMarketsGroup());
                break;
            case kTable:
            case kTransaction: {
                const auto& t = static_cast<const CTable&>(x);
                const auto& u = static_cast<const CTable&>(y);
                EXPECT_EQ(t.IsAddressed(), u.IsAddressed()) << where;
                EXPECT_EQ(t.IsDisk(), u.IsDisk()) << where;
                const CStructure& s = t.GetStructure();
                const CStructure& r = u.GetStructure();
                ASSERT_EQ(s.GetFieldCount(), r.GetFieldCount()) << where;
                for (int f = 0; f < s.GetFieldCount(); ++f) {
                    const CField& g = *s.GetField(f);
                    const CField& h = *r.GetField(f);
                    const std::string field = where + "." + g.GetName();
                    EXPECT_EQ(g.GetName(), h.GetName()) << field;
                    EXPECT_EQ(g.GetDisplayName(), h.GetDisplayName()) << field;
                    EXPECT_EQ(g.GetNum(), h.GetNum()) << field;
                    EXPECT_EQ(g.GetBase(), h.GetBase()) << field;
                    EXPECT_EQ(g.HasDefault(), h.HasDefault()) << field;
                    EXPECT_EQ(g.GetDefault(), h.GetDefault()) << field;
                    EXPECT_EQ(s.GetFieldIndex(g.GetNum()), r.GetFieldIndex(h.GetNum())) << field;
                    ExpectSameAcronym(g, h, field);
                }
                break;
            }
            default:
                break;
        }
    }
    EXPECT_EQ(RankedNames(a), RankedNames(b));
}

}  // namespace

TEST(Catalog, LoadsEveryKindAndAttribute) {
    CCatalog catalog;
    Load(catalog, kRich);
    EXPECT_EQ(catalog.GetVersion(), "120315.07");
    EXPECT_EQ(catalog.GetCatalogName(), "Основной & \"тестовый\"");

    const auto* price = static_cast<const CAcronym*>(catalog.FindObject("I_PRICE", kAcronym));
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->GetDisplayName(), "Цена");
    EXPECT_EQ(NameListOf(price->GetParents()), (std::vector<std::string>{"B_TRADE", "EQBR"}));
    EXPECT_EQ(catalog.FindObject("I_IGNORED"), nullptr);
    EXPECT_EQ(catalog.FindObject("ZZZ"), nullptr);

    const auto* securities = static_cast<const CTable*>(catalog.FindObject("SECURITIES", kTable));
    ASSERT_NE(securities, nullptr);
    const CStructure& fields = securities->GetStructure();
    ASSERT_EQ(fields.GetFieldCount(), 4);
    EXPECT_EQ(fields.GetField(0)->GetName(), "I_RID");
    EXPECT_EQ(fields.GetField(1)->GetName(), "I_NAME");
    EXPECT_EQ(fields.GetFieldIndex(3), 3);
    const CField* last = fields.FindField("I_PRICE");
    EXPECT_EQ(last->GetDisplayName(), "Цена посл.");
    EXPECT_EQ(last->GetBase(), "last");
    EXPECT_TRUE(last->HasDefault());
    EXPECT_EQ(last->GetViewType(), 2);
    EXPECT_EQ(last->GetCalcType(), 1);

    // A transaction keeps its loose numbering; the field that linked to a sourced dictionary made
    // the table depend on it.
    const auto* newOrder = static_cast<const CTable*>(catalog.FindObject("NEW_ORDER", kTransaction));
    EXPECT_EQ(newOrder->GetStructure().GetFieldIndex(5), 1);
    EXPECT_EQ(newOrder->GetStructure().GetFieldIndex(2), -1);
    const auto* orders = catalog.FindObject("ORDERS");
    EXPECT_EQ(NameListOf(orders->GetDependencies()), (std::vector<std::string>{"SECURITIES", "clients"}));
    EXPECT_EQ(static_cast<const CTable*>(orders)->GetStructure().FindField("I_PRICE")->GetLinked(), "");

    const auto* markets = static_cast<const CDictionary*>(catalog.FindObject("markets", kDictionary));
    ASSERT_NE(markets, nullptr);
    EXPECT_EQ(markets->GetType(), 2);
    ASSERT_EQ(markets->GetEntryCount(), 2);
    EXPECT_EQ(markets->GetEntryId(0), "EQBR");
    EXPECT_EQ(markets->GetEntryName(0), "Основной режим");
    const auto* groups = static_cast<const CDictionary*>(catalog.FindObject("markets_group", kDictionary));
    ASSERT_EQ(groups->GetEntryCount(), 1);
    EXPECT_EQ(groups->GetEntryName(0), "Фондовый");

    // Addressed first, then by type priority (17 before 11), the dictionary's source before its user.
    EXPECT_EQ(RankedNames(catalog), (std::vector<std::string>{"SECURITIES", "CLIENTS", "ORDERS"}));
}

TEST(Catalog, EnglishCatalogShowsTheEnglishNames) {
    CCatalog catalog;
    catalog.SetLanguage(1);
    Load(catalog, kRich);
    EXPECT_EQ(catalog.FindObject("I_PRICE")->GetDisplayName(), "Price");
    // No "name_en": the element name, even where "name" is given.
    EXPECT_EQ(catalog.FindObject("CLIENTS")->GetDisplayName(), "CLIENTS");
    EXPECT_EQ(static_cast<const CDictionary*>(catalog.FindObject("kinds"))->GetEntryName(1), "Bond");
}

TEST(Catalog, SavedAndLoadedAgainIsEqual) {
    CCatalog original;
    Load(original, kRich);
    testing_support::TempDir dir;
    const std::string path = dir.file("catalog.xml");
    Win32::CConfigNode::LoadFromMemory(kRich.data(), kRich.size())->Save(path.c_str());
    CCatalog reloaded;
    reloaded.LoadFile(path.c_str());
    ExpectEqualCatalogs(original, reloaded);
    // And once more through a file that the catalog itself read.
    Win32::CConfigNode::Load(path.c_str())->Save(path.c_str());
    CCatalog again;
    again.LoadFile(path.c_str());
    ExpectEqualCatalogs(original, again);
}

TEST(Catalog, FailedLoadLeavesTheCatalogAsItWas) {
    CCatalog catalog;
    Load(catalog, kRich);
    const CCatalogObject* price = catalog.FindObject("I_PRICE");
    const int count = catalog.GetObjectCount();
    const std::string broken = R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="999999.99" name="other"><acronyms><NEW fieldtype="9"/></acronyms><tables><bad type="1"/></tables></catalog>)";
    const std::string truncated = "<catalog ver=\"999999.99\"><acronyms><NEW fieldtype=\"9\"/>";
    for (const std::string* document : {&broken, &truncated}) {
        EXPECT_NE(FailureOf([&] { Load(catalog, *document); }).message, "(no error)");
        EXPECT_EQ(catalog.GetVersion(), "120315.07");
        EXPECT_EQ(catalog.GetCatalogName(), "Основной & \"тестовый\"");
        EXPECT_EQ(catalog.GetObjectCount(), count);
        EXPECT_EQ(catalog.FindObject("I_PRICE"), price);
        EXPECT_EQ(catalog.FindObject("NEW"), nullptr);
        EXPECT_EQ(RankedNames(catalog), (std::vector<std::string>{"SECURITIES", "CLIENTS", "ORDERS"}));
    }
    // The same for a document added to it.
    const std::string added =
        "<catalog><acronyms><NEW fieldtype=\"9\"/></acronyms>"
        "<tables><NEWT type=\"1\"><struct><NEW num=\"0\"/></struct>"
        "<dependencies><NOPE_T/></dependencies></NEWT></tables></catalog>";
    EXPECT_EQ(FailureOf([&] { catalog.LoadBufferResource(added.data(), added.size()); }).message,
              "NEWT: dependency not found or wrong type: NOPE_T");
    EXPECT_EQ(catalog.GetObjectCount(), count);
    EXPECT_EQ(catalog.FindObject("NEW"), nullptr);
    EXPECT_EQ(catalog.FindObject("NEWT"), nullptr);
    std::vector<CCatalogObject*> acronyms;
    catalog.GetLinkedObjects(kAcronym, -1, nullptr, acronyms);
    EXPECT_EQ(Names(acronyms),
              (std::vector<std::string>{"I_RID", "I_NAME", "I_KIND", "I_PRICE", "I_CLIENT", "TRADEBOARD"}));
    EXPECT_EQ(RankedNames(catalog), (std::vector<std::string>{"SECURITIES", "CLIENTS", "ORDERS"}));
}

TEST(Catalog, AddedDocumentKeepsTheVersionAndIsPostProcessed) {
    CCatalog catalog;
    Load(catalog, kRich);
    const std::string added =
        "<catalog name=\"ignored\"><tables><TRADES type=\"10\" addressed=\"1\"><struct>"
        "<I_NAME num=\"1\"/><I_RID num=\"0\"/></struct></TRADES></tables></catalog>";
    catalog.LoadBufferResource(added.data(), added.size());
    EXPECT_EQ(catalog.GetVersion(), "120315.07");
    EXPECT_EQ(catalog.GetCatalogName(), "Основной & \"тестовый\"");
    const auto* trades = static_cast<const CTable*>(catalog.FindObject("TRADES", kTable));
    ASSERT_NE(trades, nullptr);
    EXPECT_EQ(trades->GetStructure().GetField(0)->GetName(), "I_RID");
    EXPECT_EQ(trades->GetStructure().GetFieldIndex(1), 1);
    EXPECT_EQ(RankedNames(catalog), (std::vector<std::string>{"SECURITIES", "TRADES", "CLIENTS", "ORDERS"}));
    // Without a version the document is no catalog file.
    CCatalog file;
    EXPECT_EQ(FailureOf([&] { Load(file, added); }).message, "Catalog version is absent");
}

TEST(Catalog, LooksObjectsUpByNameKindTypeAndParent) {
    CCatalog catalog;
    Load(catalog, kRich);
    EXPECT_NE(catalog.FindObject("ORDERS"), nullptr);
    EXPECT_NE(catalog.FindObject("ORDERS", kTable), nullptr);
    EXPECT_EQ(catalog.FindObject("ORDERS", kTransaction), nullptr);
    EXPECT_EQ(catalog.FindObject("orders"), nullptr);

    std::vector<CCatalogObject*> found;
    catalog.GetObjectsOfKind(kTable, found);
    EXPECT_EQ(Names(found), (std::vector<std::string>{"SECURITIES", "CLIENTS", "ORDERS"}));
    catalog.GetObjectsOfKind(kAnyKind, found);
    EXPECT_EQ(static_cast<int>(found.size()), catalog.GetObjectCount());
    catalog.GetObjectsOfKind(kAnyKind, 0, "B_TRADE", found, true);
    EXPECT_EQ(Names(found), (std::vector<std::string>{"TQBR", "I_PRICE", "NEW_ORDER"}));
    catalog.GetObjectsOfKind(kTable, 17, nullptr, found, false);
    EXPECT_EQ(Names(found), (std::vector<std::string>{"TQBR", "I_PRICE", "NEW_ORDER", "CLIENTS"}));

    catalog.GetLinkedObjects(kTable, 11, nullptr, found);
    EXPECT_EQ(Names(found), (std::vector<std::string>{"ORDERS"}));
    catalog.GetLinkedObjects(kAnyKind, 0, nullptr, found);
    EXPECT_TRUE(found.empty());
    catalog.GetLinkedObjects(kAcronym, -1, "EQBR", found);
    EXPECT_EQ(Names(found), (std::vector<std::string>{"I_PRICE"}));
    catalog.GetLinkedObjects(kDictionary, 2, nullptr, found);
    EXPECT_EQ(Names(found), (std::vector<std::string>{"sides", "markets", "markets_group"}));

    EXPECT_NE(catalog.FindFirstObject(kTransaction, 2, "B_TRADE", "NEW_ORDER"), nullptr);
    EXPECT_EQ(catalog.FindFirstObject(kTransaction, 3, nullptr, "NEW_ORDER"), nullptr);
    EXPECT_EQ(catalog.FindFirstObject(kAnyKind, 0, "EQBR", "NEW_ORDER"), nullptr);

    EXPECT_EQ(catalog.GetDictionaryKeyType(*static_cast<CDictionary*>(catalog.FindObject("kinds"))), 9);
    EXPECT_EQ(catalog.GetDictionaryKeyType(*static_cast<CDictionary*>(catalog.FindObject("sides"))), 2);
    EXPECT_EQ(catalog.GetDictionaryKeyType(*static_cast<CDictionary*>(catalog.FindObject("clients"))), 9);
}

TEST(Catalog, RanksTablesAfterWhatTheyNeed) {
    const std::string document = Document(R"(<acronyms><K fieldtype="9"/><N fieldtype="2"/>
<S fieldtype="9"/><P fieldtype="9" linked="DS"/></acronyms>
<tables>
 <A type="17"><struct><K num="0"/></struct><dependencies><B/><C/><D/></dependencies></A>
 <B type="30"><struct><K num="0"/></struct></B>
 <C type="4"><struct><K num="0"/></struct></C>
 <D type="10"><struct><K num="0"/></struct></D>
 <E type="11"><struct><K num="0"/></struct></E>
 <F type="25"><struct><K num="0"/></struct></F>
 <G type="28"><struct><K num="0"/></struct></G>
 <SELF type="99"><struct><S num="0"/><N num="1"/><P num="2"/></struct></SELF>
</tables>
<dictionaries><DS source="SELF" key="S" value="N"/></dictionaries>)");
    CCatalog catalog;
    Load(catalog, document);
    // A waits for B, C and D; equal priorities keep the catalog order; SELF is not held up by the
    // dictionary built from its own rows.
    EXPECT_EQ(RankedNames(catalog), (std::vector<std::string>{"C", "D", "E", "F", "G", "SELF", "B", "A"}));
}

TEST(Catalog, RanksALongChainOfDependencies) {
    // Each table needs the next one: the last defined ranks first.
    constexpr int kTables = 3000;
    std::string tables;
    for (int i = 0; i < kTables; ++i) {
        tables += "<T" + std::to_string(i) + " type=\"4\"><struct><K num=\"0\"/></struct>";
        if (i + 1 < kTables) tables += "<dependencies><T" + std::to_string(i + 1) + "/></dependencies>";
        tables += "</T" + std::to_string(i) + ">";
    }
    CCatalog catalog;
    Load(catalog, Document("<acronyms><K fieldtype=\"9\"/></acronyms><tables>" + tables + "</tables>"));
    const auto& ranked = catalog.GetRankedTables();
    ASSERT_EQ(static_cast<int>(ranked.size()), kTables);
    for (int i = 0; i < kTables; ++i)
        ASSERT_EQ(ranked[i]->GetName().substr(1), std::to_string(kTables - 1 - i));
}

TEST(Catalog, StrictNumberingAppliesToTablesOnly) {
    const std::string document = Document(R"(<acronyms><K fieldtype="9"/><V fieldtype="2"/></acronyms>
<tables><T type="4"><struct><V num="0"/><K num="2"/></struct></T></tables>)");
    CCatalog strict;
    EXPECT_EQ(FailureOf([&] { Load(strict, document); }).message,
              "T: field numbers in structure are invalid");
    CCatalog loose;
    loose.SetStrictNumbering(false);
    Load(loose, document);
    EXPECT_EQ(static_cast<const CTable*>(loose.FindObject("T"))->GetStructure().GetFieldIndex(2), 1);
}

TEST(Catalog, TableCopiesGetUniqueNamesAndGoAway) {
    CCatalog catalog;
    Load(catalog, kRich);
    const std::string first = catalog.MakeTableCopyName("ORDERS");
    catalog.AddTableCopy("ORDERS", first, true);
    const std::string second = catalog.MakeTableCopyName("ORDERS");
    EXPECT_NE(first, second);
    EXPECT_EQ(first.rfind("ORDERS_", 0), 0u);
    catalog.AddTableCopy("ORDERS", second, false);

    const auto* copy = static_cast<const CTable*>(catalog.FindObject(first, kTable));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetType(), CTable::kCopyType);
    EXPECT_TRUE(copy->IsDisk());
    EXPECT_FALSE(static_cast<const CTable*>(catalog.FindObject(second))->IsDisk());
    EXPECT_EQ(copy->GetDisplayName(), "Заявки");
    EXPECT_EQ(copy->GetStructure().GetFieldCount(), 3);
    EXPECT_EQ(copy->GetStructure().GetFieldIndex(1), 1);
    EXPECT_EQ(NameListOf(copy->GetDependencies()), (std::vector<std::string>{"SECURITIES", "clients"}));
    EXPECT_EQ(RankedNames(catalog),
              (std::vector<std::string>{"SECURITIES", "CLIENTS", "ORDERS", first, second}));
    std::vector<CCatalogObject*> copies;
    catalog.GetLinkedObjects(kTable, CTable::kCopyType, nullptr, copies);
    EXPECT_EQ(Names(copies), (std::vector<std::string>{first, second}));

    // A name in use, or an unknown base.
    EXPECT_EQ(FailureOf([&] { catalog.AddTableCopy("ORDERS", "CLIENTS", false); }).message,
              "CLIENTS: Duplicate catalog object found");
    const int count = catalog.GetObjectCount();
    catalog.AddTableCopy("NO_SUCH_TABLE", "X_1", false);
    catalog.AddTableCopy("I_PRICE", "X_2", false);
    EXPECT_EQ(catalog.GetObjectCount(), count);

    catalog.RemoveTableCopy(first);
    EXPECT_EQ(catalog.FindObject(first), nullptr);
    catalog.GetLinkedObjects(kTable, CTable::kCopyType, nullptr, copies);
    EXPECT_EQ(Names(copies), (std::vector<std::string>{second}));
    EXPECT_EQ(RankedNames(catalog), (std::vector<std::string>{"SECURITIES", "CLIENTS", "ORDERS", second}));
    // Server tables stay, even one of the copies' type.
    catalog.RemoveTableCopy("ORDERS");
    EXPECT_NE(catalog.FindObject("ORDERS"), nullptr);
    const std::string typed =
        "<catalog><tables><SERVER41 type=\"41\"><struct><I_RID num=\"0\"/></struct>"
        "</SERVER41></tables></catalog>";
    catalog.LoadBufferResource(typed.data(), typed.size());
    catalog.RemoveTableCopy("SERVER41");
    EXPECT_NE(catalog.FindObject("SERVER41"), nullptr);
    catalog.RemoveTableCopy("NOTHING");

    // The counter belongs to the run, not to one catalog, and skips names that are taken.
    CCatalog other;
    Load(other, kRich);
    const std::string next = other.MakeTableCopyName("ORDERS");
    EXPECT_NE(next, first);
    EXPECT_NE(next, second);
}

// What is worked out of the catalog's objects is kept by its revision.
TEST(Catalog, TheRevisionMovesWithEveryChangeOfTheObjectsAndIsNeverAnotherCatalogs) {
    CCatalog catalog;
    std::vector<std::uint64_t> seen = {catalog.GetRevision()};
    const std::string added =
        "<catalog><tables><ADDED type=\"1\"><struct><I_RID num=\"0\"/></struct></ADDED></tables></catalog>";
    const struct {
        const char* label;
        std::function<void()> step;
        bool changes;
    } steps[] = {
        {"a load", [&] { Load(catalog, kRich); }, true},
        {"looks",
         [&] {
             catalog.FindObject("ORDERS", kTable);
             std::vector<CCatalogObject*> objects;
             catalog.GetObjectsOfKind(kTable, objects);
             catalog.MakeTableCopyName("ORDERS");
         },
         false},
        {"a copy", [&] { catalog.AddTableCopy("ORDERS", "ORDERS_COPY", false); }, true},
        {"its removal", [&] { catalog.RemoveTableCopy("ORDERS_COPY"); }, true},
        {"a failed load", [&] { FailureOf([&] { Load(catalog, "<catalog><tables><bad"); }); }, false},
        {"an added document", [&] { catalog.LoadBufferResource(added.data(), added.size()); }, true},
        {"a load again", [&] { Load(catalog, kRich); }, true},
        {"a clear", [&] { catalog.Clear(); }, true},
    };
    for (const auto& s : steps) {
        const std::uint64_t before = catalog.GetRevision();
        s.step();
        EXPECT_EQ(catalog.GetRevision() != before, s.changes) << s.label;
        if (s.changes) seen.push_back(catalog.GetRevision());
    }
    CCatalog other;
    Load(other, kRich);
    seen.push_back(other.GetRevision());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

TEST(Catalog, ClearKeepsVersionAndSettings) {
    CCatalog catalog;
    EXPECT_EQ(catalog.GetVersion(), "000000.00");
    EXPECT_EQ(catalog.GetCatalogName(), "");
    catalog.SetLanguage(1);
    Load(catalog, kRich);
    catalog.Clear();
    EXPECT_EQ(catalog.GetObjectCount(), 0);
    EXPECT_TRUE(catalog.GetRankedTables().empty());
    EXPECT_EQ(catalog.FindObject("ORDERS"), nullptr);
    EXPECT_EQ(catalog.GetVersion(), "120315.07");
    EXPECT_EQ(catalog.GetLanguage(), 1);
    EXPECT_EQ(CCatalog::CreateSectionObject("markets_group"), nullptr);
    EXPECT_EQ(CCatalog::CreateSectionObject("tables")->GetKind(), kTable);
}

TEST(Catalog, WorstDocumentsAreRefusedOrIgnoredWithoutHarm) {
    std::string deep;
    for (int i = 0; i < 50000; ++i) deep += "<x>";
    for (int i = 0; i < 50000; ++i) deep += "</x>";
    // Each entity ten times the one before: ten to the tenth copies if expanded.
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE catalog [<!ENTITY a \"aaaaaaaaaa\">";
    for (char e = 'b'; e <= 'k'; ++e) {
        laughs += std::string("<!ENTITY ") + e + " \"";
        for (int i = 0; i < 10; ++i) laughs += std::string("&") + static_cast<char>(e - 1) + ";";
        laughs += "\">";
    }
    laughs += "]><catalog ver=\"&k;\"/>";
    const std::string hugeValue(1 << 20, 'x');
    const struct {
        const char* label;
        std::string document;
        bool loads;
    } cases[] = {
        {"deeply nested unknown elements", Document("<unknown>" + deep + "</unknown>"), true},
        {"deeply nested inside an object", Document("<blocks><B>" + deep + "</B></blocks>"), true},
        {"entity expansion bomb", laughs, false},
        {"binary garbage", std::string("\x00\xff\xfe<catalog", 11), false},
        {"not UTF-8 as declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><catalog ver=\"\xff\"/>", false},
        {"megabyte attribute", Document("<blocks><B name=\"" + hugeValue + "\"/></blocks>"), true},
        {"text everywhere", Document("text<blocks>more<B>and more</B></blocks>"), true},
        {"field outside any table", Document("<tables><struct><I_X num=\"0\"/></struct></tables>"), false},
        // An element named "entry" right under the section is a dictionary of that name.
        {"entry outside any dictionary", Document("<dictionaries><entry id=\"x\"/></dictionaries>"), true},
        {"count of two billion", Document(R"(<acronyms><K fieldtype="9"/></acronyms><transactions>
            <X type="1"><struct><K num="2000000000"/></struct></X></transactions>)"),
         false},
        {"ranges at their limits", Document(R"(<acronyms><K fieldtype="2000000000" viewtype="-2000000000"
            length="2000000000" viewwidth="2000000000"/></acronyms><markets><M rank="2000000000"/></markets>)"),
         true},
    };
    for (const auto& c : cases) {
        CCatalog catalog;
        const auto failure = FailureOf([&] { Load(catalog, c.document); });
        if (c.loads)
            EXPECT_EQ(failure.message, "(no error)") << c.label;
        else
            EXPECT_NE(failure.message, "(no error)") << c.label;
    }
}

TEST(Catalog, ReadsFilesOfAnyLengthAroundItsBlocks) {
    testing_support::TempDir dir;
    std::string blocks;
    for (int i = 0; i < 150; ++i) blocks += "<B" + std::to_string(i) + "/>";
    const std::string document = Document("<blocks>" + blocks + "</blocks>");
    ASSERT_LT(document.size(), 4095u);
    for (size_t size : {size_t{4095}, size_t{4096}, size_t{4097}, size_t{8192}, size_t{12289}}) {
        const std::string path = dir.file("catalog" + std::to_string(size) + ".xml");
        // White space after the root is part of a well-formed document.
        testing_support::WriteAll(path, document + std::string(size - document.size(), ' '));
        CCatalog catalog;
        catalog.LoadFile(path.c_str());
        EXPECT_NE(catalog.FindObject("B149", kBlock), nullptr) << size;
    }
    // A document cut at a block's end is incomplete.
    const std::string path = dir.file("cut.xml");
    testing_support::WriteAll(path, (document + std::string(8192, ' ')).substr(0, 4096) + "<catalog>");
    CCatalog catalog;
    const auto failure = FailureOf([&] { catalog.LoadFile(path.c_str()); });
    EXPECT_EQ(failure.where, "QvMeta::CCatalog::LoadFile");
    EXPECT_NE(failure.message.find(" Line: "), std::string::npos);
}

TEST(Catalog, LargeFailedAdditionIsTakenBackWhole) {
    CCatalog catalog;
    Load(catalog, kRich);
    const int count = catalog.GetObjectCount();
    std::string blocks;
    for (int i = 0; i < 50000; ++i) blocks += "<X" + std::to_string(i) + "/>";
    const std::string added = "<catalog><blocks>" + blocks + "<X7/></blocks></catalog>";
    EXPECT_EQ(FailureOf([&] { catalog.LoadBufferResource(added.data(), added.size()); }).message,
              "X7: Duplicate catalog object found");
    EXPECT_EQ(catalog.GetObjectCount(), count);
    std::vector<CCatalogObject*> found;
    catalog.GetLinkedObjects(kBlock, -1, nullptr, found);
    EXPECT_EQ(Names(found), (std::vector<std::string>{"B_TRADE"}));
    EXPECT_EQ(catalog.FindObject("X49999"), nullptr);
}

TEST(Catalog, ManyStructuresWithHighNumbersStaySmall) {
    // An index entry per number would take gigabytes here: twenty thousand structures, each with
    // one field at the highest number allowed.
    std::string transactions;
    for (int i = 0; i < 20000; ++i)
        transactions += "<X" + std::to_string(i) + " type=\"1\"><struct><K num=\"65535\"/></struct></X" +
                        std::to_string(i) + ">";
    CCatalog catalog;
    Load(catalog, Document("<acronyms><K fieldtype=\"9\"/></acronyms><transactions>" + transactions +
                           "</transactions>"));
    const auto* last = static_cast<const CTable*>(catalog.FindObject("X19999", kTransaction));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetStructure().GetFieldIndex(65535), 0);
    EXPECT_EQ(last->GetStructure().GetFieldIndex(0), -1);
}

TEST(Catalog, ManyDictionariesOverOneLongTableAreChecked) {
    constexpr int kCount = 20000;
    std::string acronyms = "<K fieldtype=\"9\"/>";
    std::string fields = "<K num=\"0\"/>";
    std::string dictionaries;
    for (int i = 1; i < kCount; ++i) {
        const std::string name = "A" + std::to_string(i);
        acronyms += "<" + name + " fieldtype=\"9\"/>";
        fields += "<" + name + " num=\"" + std::to_string(i) + "\"/>";
        dictionaries += "<D" + std::to_string(i) + " source=\"T\" key=\"" + name + "\" value=\"K\"/>";
    }
    CCatalog catalog;
    Load(catalog, Document("<acronyms>" + acronyms + "</acronyms><tables><T type=\"4\"><struct>" + fields +
                           "</struct></T></tables><dictionaries>" + dictionaries + "</dictionaries>"));
    const auto* last = static_cast<const CDictionary*>(catalog.FindObject("D19999", kDictionary));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(catalog.GetDictionaryKeyType(*last), 9);
    EXPECT_EQ(RankedNames(catalog), (std::vector<std::string>{"T"}));
}
