// The built-in catalog document (resource 504 of type "XML") merged over a server's catalog.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CatalogTestSupport.h"
#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/kernel/Resource.h"
#include "terminal/protocol/catalog/Catalog.h"

using namespace QvMeta;
using catalog_test::Document;
using catalog_test::FailureOf;

namespace {

// Copies the resource into a string by its stated size, since resource data carries no terminating
// zero. A missing resource gives an empty string, which the first test reports by name.
std::string BuiltinDocument() {
    HRSRC resource = FindResource(nullptr, MAKEINTRESOURCE(504), "XML");
    if (!resource) return {};
    return std::string(static_cast<const char*>(LockResource(LoadResource(nullptr, resource))),
                       SizeofResource(nullptr, resource));
}

// What the server catalog offers to the merge. The failure cases fill these by position, so the
// order of the members matters: {true, false, true, false} switches off ridAcronym and nothing
// else.
struct SServerOptions {
    bool futuresBase = true;
    bool ridAcronym = true;
    bool optionValues = true;
    bool extDeals = false;
};

// A server catalog with what the built-in tables take from it.
std::string ServerCatalog(const SServerOptions& options = {}) {
    // Without I_RID the server's tables are keyed by another acronym.
    const std::string key = options.ridAcronym ? "I_RID" : "I_KEY";
    // The key acronym is also written into the tables below. With ridAcronym off, the server
    // catalog stays consistent in itself and the trouble starts when a built-in table asks for
    // I_RID.
    std::string acronyms = "<" + key + R"( fieldtype="9" name="№"/>)";
    acronyms += R"(<TRADEBOARD fieldtype="2" length="4" linked="markets" name="Рынок"/>
<I_CLIENT_NAME fieldtype="9" linked="clients" name="Клиент"/>
<I_NAME fieldtype="2" length="30"/><I_INSTRUMENT_TYPE fieldtype="9"/><I_CURRENT_PORTFOLIO fieldtype="11"/>)";
    // These loops declare bare acronyms without a display name. A name later seen on such a field,
    // as with I_CLIENTCODE, therefore comes from the built-in document.
    for (const char* name : {"I_SHORTNAME", "I_SECCODE", "I_TIME", "I_DATE", "I_BROKERREF", "I_ACCOUNT",
                             "I_EMITENT", "I_ORDER_CONDITION", "I_DIRECTION", "I_CLIENTCODE", "I_EXTREF"})
        acronyms += std::string("<") + name + " fieldtype=\"2\" length=\"12\"/>";
    for (const char* name :
         {"I_QUANTITY", "I_ORDER_CODE", "I_DEAL_NUMBER", "I_PRICESIZE", "I_REMAINDER_SIZE"})
        acronyms += std::string("<") + name + " fieldtype=\"9\"/>";
    for (const char* name : {"I_MINSTEP", "I_VOLATILITY", "I_PRICE", "I_PRICEVOL", "I_DOHPRO", "I_DOHODN",
                             "I_COMMISSION", "I_LAST"})
        acronyms += std::string("<") + name + " fieldtype=\"11\"/>";
    // I_CLIENT_NAME is linked to this dictionary. The second one, dictionary_values, is what the
    // built-in I_CALLPUT_CALCOPTION links to, so leaving it out makes the merge fail.
    std::string dictionaries = R"(<clients><entry id="1" name="Иванов" name_en="Ivanov"/></clients>)";
    if (options.optionValues)
        dictionaries +=
            R"(<dictionary_values><entry id="0" name="Call" name_en="Call"/><entry id="1" name="Put" name_en="Put"/></dictionary_values>)";
    std::string tables;
    // FUTURES_CALCOPTION takes its leading fields from this table. Without it the merge still
    // succeeds and the board has its own fields alone.
    if (options.futuresBase)
        tables += R"(<QUOTES_PSFU type="1" name="Фьючерсы FORTS"><struct><)" + key +
                  R"( num="0"/><TRADEBOARD num="1"/>
<I_SHORTNAME num="2"/><I_LAST num="3"/></struct></QUOTES_PSFU>)";
    // I_SHORTNAME is written first but numbered 1, and the key second but numbered 0. The derived
    // OPTION_CALCOPTION is expected to start with the key, which shows that number and not
    // document order decides for a server table.
    tables += R"(<QUOTES_PSOP type="1"><struct><I_SHORTNAME num="1"/><)" + key +
              R"( num="0"/></struct></QUOTES_PSOP>
<PORTFOLIO_PSFU type="10"><struct><)" +
              key + R"( num="0"/><I_CLIENT_NAME num="1"/><I_SHORTNAME num="2"/>
<I_CURRENT_PORTFOLIO num="3"/><TRADEBOARD num="4"/></struct></PORTFOLIO_PSFU>)";
    // Takes a name that the built-in document also declares, to provoke the duplicate error.
    if (options.extDeals)
        tables +=
            R"(<LOCAL_EXT_DEALS type="33"><struct><)" + key + R"( num="0"/></struct></LOCAL_EXT_DEALS>)";
    return Document("<markets><EQBR name=\"Основной\"/></markets><acronyms>" + acronyms + "</acronyms>" +
                    "<dictionaries>" + dictionaries + "</dictionaries><tables>" + tables + "</tables>");
}

// Loads the made-up server catalog from memory: LoadFile gets the bytes and their count here, not
// a path. This has to come before AddFromResource, whose tables refer to the server's acronyms,
// dictionaries and tables.
void LoadServer(CCatalog& catalog, const SServerOptions& options = {}) {
    const std::string server = ServerCatalog(options);
    catalog.SetStrictNumbering(false);
    catalog.LoadFile(server.data(), server.size());
}

// Names by position in the structure, whatever the fields' numbers are. Asking for kTable is what
// makes the unchecked static_cast valid; an unknown table gives an empty list.
std::vector<std::string> FieldNames(const CCatalog& catalog, const char* table) {
    std::vector<std::string> names;
    const auto* object = static_cast<const CTable*>(catalog.FindObject(table, kTable));
    if (!object) return names;
    for (int i = 0; i < object->GetStructure().GetFieldCount(); ++i)
        names.push_back(object->GetStructure().GetField(i)->GetName());
    return names;
}

// The fields' own numbers, read in the same positional order as FieldNames, so a list equal to
// Count(0, n) proves both the numbering and the order.
std::vector<int> FieldNumbers(const CCatalog& catalog, const char* table) {
    std::vector<int> numbers;
    const auto* object = static_cast<const CTable*>(catalog.FindObject(table, kTable));
    for (int i = 0; object && i < object->GetStructure().GetFieldCount(); ++i)
        numbers.push_back(object->GetStructure().GetField(i)->GetNum());
    return numbers;
}

// The numbers from `from` up to but not including `to`: Count(0, 18) is 0 to 17, the numbers of 18
// fields.
std::vector<int> Count(int from, int to) {
    std::vector<int> numbers;
    for (int i = from; i < to; ++i) numbers.push_back(i);
    return numbers;
}

// The 14 fields FUTURES_CALCOPTION declares itself, in document order. They follow the server's
// four as numbers 4 to 17, or stand alone as 0 to 13 when QUOTES_PSFU is absent.
const std::vector<std::string> kFuturesOwn = {"I_PREV_CALCOPTION",
                                              "I_PREVPERCENT_CALCOPTION",
                                              "I_AVG_PUT_VOLATILITY_CALCOPTION",
                                              "I_AVG_CALL_VOLATILITY_CALCOPTION",
                                              "I_PUT_VOLUME_CALCOPTION",
                                              "I_CALL_VOLUME_CALCOPTION",
                                              "I_PUT_OPENINTREST_CALCOPTION",
                                              "I_CALL_OPENINTREST_CALCOPTION",
                                              "I_AVG_PUT_VOLATILITY_FORTS_CALCOPTION",
                                              "I_AVG_CALL_VOLATILITY_FORTS_CALCOPTION",
                                              "I_PUT_CALL_VOLUMERATIO_CALCOPTION",
                                              "I_PUT_CALL_OPENINTRATIO_CALCOPTION",
                                              "I_POSITION_NAME_CALCOPTION",
                                              "I_STRIKES_COUNT_CALCOPTION"};

// Takes `a` by value, so appending leaves the caller's list unchanged.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(BuiltinCatalog, IsCarriedAsAWindows1251Document) {
    const std::string document = BuiltinDocument();
    ASSERT_FALSE(document.empty()) << "resource 504 of type XML is missing";
    // Searching backwards from position 0 can match only at the start. The declaration has to open
    // the document, as the sed step below rewrites it on the first line.
    EXPECT_EQ(document.rfind("<?xml version=\"1.0\" encoding=\"windows-1251\"?>", 0), 0u);
    testing_support::TempDir dir;
    const std::string path = dir.file("builtin.xml");
    testing_support::WriteAll(path, document);
    // Once iconv has turned the text into UTF-8, the old declaration would contradict the bytes,
    // so sed changes it before xmllint parses the result. The pipeline's status is that of
    // xmllint, its last command.
    const auto result = testing_support::Shell("iconv -f windows-1251 -t utf-8 '" + path +
                                               "' | sed '1s/encoding=\"windows-1251\"/encoding=\"UTF-8\"/' | "
                                               "xmllint --noout - 2>&1");
    EXPECT_EQ(result.status, 0) << result.output;
    // With --noout a well-formed document prints nothing, so a warning that leaves the status at 0
    // still fails here.
    EXPECT_EQ(result.output, "");
}

TEST(BuiltinCatalog, MergesOverTheServerCatalog) {
    CCatalog catalog;
    LoadServer(catalog);
    const int serverObjects = catalog.GetObjectCount();
    // The server's acronyms are collected before the merge so that the difference in size counts
    // the added ones alone.
    std::vector<CCatalogObject*> before;
    catalog.GetObjectsOfKind(kAcronym, before);
    const std::string document = BuiltinDocument();
    catalog.AddFromResource(document.data(), document.size());

    std::vector<CCatalogObject*> acronyms;
    catalog.GetObjectsOfKind(kAcronym, acronyms);
    EXPECT_EQ(acronyms.size() - before.size(), 122u);
    std::vector<CCatalogObject*> tables;
    catalog.GetObjectsOfKind(kTable, tables);
    // Three server tables plus eight built-in ones. This is an assertion that stops the test
    // because the loop below indexes up to tables[10].
    ASSERT_EQ(tables.size(), 11u);
    // 122 acronyms and 8 tables make 130. The fields inside the tables do not add to the object
    // count.
    EXPECT_EQ(catalog.GetObjectCount(), serverObjects + 130);

    const struct {
        const char* name;
        int type;
        const char* displayName;
        // Sums are server fields plus own fields: the futures board has 4 from QUOTES_PSFU and 14
        // of its own, the option board 2 and 15, the portfolio board 5 and 15.
        size_t fieldCount;
    } expected[] = {
        {"DYNAMIC_ORDERS", 39, "Динамические заявки", 17},
        {"LOCAL_EXT_DEALS", 33, "Сделки во внешней системе", 19},
        {"LOCAL_EXT_ORDERS", 39, "Заявки во внешней системе", 15},
        {"LOCAL_EXT_PORTFOLIO", 10, "Портфель во внешней системе", 7},
        {"FUTURES_CALCOPTION", 1, "Фьючерсы", 4 + 14},
        {"OPTION_CALCOPTION", 1, "Опционы", 2 + 15},
        {"PORTFOLIO_CALCOPTION", 33, "Портфель", 5 + 15},
        {"DIDEDEZ_CALCOPTION", 33, "моделятор", 26},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& e = expected[i];
        const auto* table = static_cast<const CTable*>(catalog.FindObject(e.name, kTable));
        ASSERT_NE(table, nullptr) << e.name;
        // The server's tables hold positions 0 to 2, so the built-in ones start at 3 and must
        // follow in the order of `expected`.
        EXPECT_EQ(tables[3 + i], table) << e.name << " is out of document order";
        EXPECT_EQ(table->GetType(), e.type) << e.name;
        EXPECT_EQ(table->GetDisplayName(), e.displayName) << e.name;
        EXPECT_FALSE(table->IsAddressed() || table->IsDisk()) << e.name;
        EXPECT_EQ(static_cast<size_t>(table->GetStructure().GetFieldCount()), e.fieldCount) << e.name;
    }

    // The derived boards start with the server table's fields, in its order and numbering.
    EXPECT_EQ(FieldNames(catalog, "FUTURES_CALCOPTION"),
              Join({"I_RID", "TRADEBOARD", "I_SHORTNAME", "I_LAST"}, kFuturesOwn));
    // The own fields carry on where the server's stop: 0 to 3 are copied and 4 to 17 are added,
    // without a gap or a repeat.
    EXPECT_EQ(FieldNumbers(catalog, "FUTURES_CALCOPTION"), Count(0, 18));
    EXPECT_EQ(FieldNames(catalog, "OPTION_CALCOPTION")[0], "I_RID");
    EXPECT_EQ(FieldNames(catalog, "OPTION_CALCOPTION")[1], "I_SHORTNAME");
    EXPECT_EQ(FieldNames(catalog, "OPTION_CALCOPTION")[2], "I_IV_CALCOPTION");
    EXPECT_EQ(FieldNumbers(catalog, "OPTION_CALCOPTION"), Count(0, 17));
    const auto portfolio = FieldNames(catalog, "PORTFOLIO_CALCOPTION");
    // Six names cover the five copied fields and the first own one, so the seam between the two
    // groups is checked as well.
    EXPECT_EQ(std::vector<std::string>(portfolio.begin(), portfolio.begin() + 6),
              (std::vector<std::string>{"I_RID", "I_CLIENT_NAME", "I_SHORTNAME", "I_CURRENT_PORTFOLIO",
                                        "TRADEBOARD", "I_PDATE_CALCOPTION"}));
    EXPECT_EQ(FieldNumbers(catalog, "PORTFOLIO_CALCOPTION"), Count(0, 20));
    // The copies are the derived table's own.
    const auto* futures = static_cast<const CTable*>(catalog.FindObject("FUTURES_CALCOPTION"));
    const auto* quotes = static_cast<const CTable*>(catalog.FindObject("QUOTES_PSFU"));
    EXPECT_NE(futures->GetStructure().GetField(0), quotes->GetStructure().GetField(0));
    // Field 1 is TRADEBOARD. Its link is declared on the server's acronym and not in the
    // QUOTES_PSFU structure, and the copy must still have it.
    EXPECT_EQ(futures->GetStructure().GetField(1)->GetLinked(), "markets");

    // The other tables keep document order and their own numbers; nothing sorts them.
    const auto dynamic = FieldNames(catalog, "DYNAMIC_ORDERS");
    EXPECT_EQ(dynamic.front(), "I_RID");
    EXPECT_EQ(dynamic.back(), "I_ACCOUNT");
    EXPECT_EQ(FieldNumbers(catalog, "DYNAMIC_ORDERS"), Count(0, 17));
    // GetFieldIndex(0) is expected to give -1 here even though the field at position 0 is numbered
    // 0. Tests of this table therefore go by position or by name.
    EXPECT_EQ(
        static_cast<const CTable*>(catalog.FindObject("DYNAMIC_ORDERS"))->GetStructure().GetFieldIndex(0),
        -1);

    const auto* extPortfolio = static_cast<const CTable*>(catalog.FindObject("LOCAL_EXT_PORTFOLIO"));
    EXPECT_EQ(extPortfolio->GetStructure().FindField("I_CLIENT_NAME")->GetLinked(), "");
    const auto* extDeals = static_cast<const CTable*>(catalog.FindObject("LOCAL_EXT_DEALS"));
    // The link agrees with the server's acronym I_CLIENT_NAME, while the display name on the next
    // line is the built-in document's, as the server gives I_CLIENTCODE none.
    EXPECT_EQ(extDeals->GetStructure().FindField("I_CLIENT_NAME")->GetLinked(), "clients");
    EXPECT_EQ(extDeals->GetStructure().FindField("I_CLIENTCODE")->GetDisplayName(), "Код в торговой системе");

    // This acronym is declared by the built-in document but linked to a dictionary of the server,
    // the dependency that the "no option values" case breaks.
    const auto* callPut = static_cast<const CAcronym*>(catalog.FindObject("I_CALLPUT_CALCOPTION", kAcronym));
    ASSERT_NE(callPut, nullptr);
    EXPECT_EQ(callPut->GetLinked(), "dictionary_values");
    EXPECT_EQ(callPut->GetDisplayName(), "Call/Put");
    const auto* board = static_cast<const CAcronym*>(catalog.FindObject("TRADEBOARD_CALCOPTION"));
    EXPECT_EQ(board->GetLength(), 4);
    EXPECT_EQ(board->GetViewWidth(), 4);
    const auto* expiry = static_cast<const CAcronym*>(catalog.FindObject("I_DATE_EX_CALCOPTION"));
    EXPECT_EQ(expiry->GetCalcType(), 1);
    EXPECT_EQ(static_cast<const CAcronym*>(catalog.FindObject("I_IV_BID_CALCOPTION"))->GetTitle(),
              "IV Покупки/Продажи");

    // Every table is ranked once, the server's and the terminal's.
    EXPECT_EQ(catalog.GetRankedTables().size(), 11u);
    EXPECT_EQ(catalog.GetVersion(), "1");
}

TEST(BuiltinCatalog, EnglishNamesComeFromTheSameDocument) {
    CCatalog catalog;
    // The language is set before either document is loaded, so both are read with it.
    catalog.SetLanguage(1);
    LoadServer(catalog);
    const std::string document = BuiltinDocument();
    catalog.AddFromResource(document.data(), document.size());
    // Two tables share this English name, so a display name cannot serve as a key; tables are
    // looked up by their object name.
    EXPECT_EQ(catalog.FindObject("DYNAMIC_ORDERS")->GetDisplayName(), "ext_deals");
    EXPECT_EQ(catalog.FindObject("LOCAL_EXT_DEALS")->GetDisplayName(), "ext_deals");
    EXPECT_EQ(catalog.FindObject("I_ROOT_CALCOPTION")->GetDisplayName(), "Emitent");
    const auto* deals = static_cast<const CTable*>(catalog.FindObject("LOCAL_EXT_DEALS"));
    EXPECT_EQ(deals->GetStructure().FindField("I_CLIENTCODE")->GetDisplayName(), "Trading system code");
}

// A missing base table is not an error, unlike a missing acronym or dictionary. The board's own
// fields are then numbered from 0 and not from 4.
TEST(BuiltinCatalog, WithoutTheServerTableADerivedBoardHasItsOwnFields) {
    CCatalog catalog;
    SServerOptions options;
    options.futuresBase = false;
    LoadServer(catalog, options);
    const std::string document = BuiltinDocument();
    catalog.AddFromResource(document.data(), document.size());
    EXPECT_EQ(FieldNames(catalog, "FUTURES_CALCOPTION"), kFuturesOwn);
    EXPECT_EQ(FieldNumbers(catalog, "FUTURES_CALCOPTION"), Count(0, 14));
}

// A merge takes effect as a whole or not at all. Each case breaks it at a different point: an
// acronym a table needs, a table name already in use, and a dictionary an acronym links to.
TEST(BuiltinCatalog, FailedMergeLeavesTheServerCatalogAsItWas) {
    const struct {
        const char* label;
        SServerOptions options;
        const char* message;
    } cases[] = {
        {"no I_RID", {true, false, true, false}, "DYNAMIC_ORDERS: Acronym not found: I_RID"},
        {"name taken", {true, true, true, true}, "LOCAL_EXT_DEALS: Duplicate catalog object found"},
        {"no option values",
         {true, true, false, false},
         "I_CALLPUT_CALCOPTION: acronym is linked to unknown dictionary"},
    };
    const std::string document = BuiltinDocument();
    for (const auto& c : cases) {
        CCatalog catalog;
        LoadServer(catalog, c.options);
        const int count = catalog.GetObjectCount();
        // A copy, so that the comparison after the failure is against the old ranking and not the
        // catalog's current one. It holds pointers, so the same table objects must remain in the
        // same order.
        const std::vector<CTable*> ranked = catalog.GetRankedTables();
        const auto failure = FailureOf([&] { catalog.AddFromResource(document.data(), document.size()); });
        EXPECT_EQ(failure.where, "QvMeta::CCatalog::AddFromResource") << c.label;
        EXPECT_EQ(failure.message, c.message) << c.label;
        EXPECT_EQ(catalog.GetObjectCount(), count) << c.label;
        EXPECT_EQ(catalog.GetRankedTables(), ranked) << c.label;
        // DYNAMIC_ORDERS precedes LOCAL_EXT_DEALS in the document, so in the "name taken" case the
        // table ahead of the failing one must be gone too.
        EXPECT_EQ(catalog.FindObject("DYNAMIC_ORDERS"), nullptr) << c.label;
        EXPECT_EQ(catalog.FindObject("I_EMITENT_CALCOPTION"), nullptr) << c.label;
        std::vector<CCatalogObject*> acronyms;
        // Looks for leftovers through the object lists as well as by name, since an acronym could
        // be dropped from one and remain in the other.
        catalog.GetLinkedObjects(kAcronym, -1, nullptr, acronyms);
        for (const auto* acronym : acronyms)
            EXPECT_EQ(acronym->GetName().find("_CALCOPTION"), std::string::npos);
        // The catalog still works: the merge can run again once the cause is gone.
        EXPECT_NE(catalog.FindObject("QUOTES_PSOP", kTable), nullptr);
    }
}

// The merge reads the acronyms and tables sections and passes over the rest, even where it names
// objects that do not exist. What it does read is still checked, and a failure leaves no table
// behind.
TEST(BuiltinCatalog, ReaderKnowsOnlyAcronymsAndTables) {
    const std::string server =
        Document(R"(<blocks><B/></blocks><acronyms><I_RID fieldtype="9"/></acronyms>)");
    // In the first case NOPE is declared nowhere, so resolving the dependencies or parents would
    // fail. The linked="NOPE" of the third case sits on a field, which is read, and so it is an
    // error.
    const struct {
        const char* label;
        std::string document;
        const char* message;  // null: merged
    } cases[] = {
        {"other sections and containers",
         R"(<catalog ver="x"><dictionaries><D/></dictionaries><blocks><B2/></blocks><transactions><X type="1"/></transactions>
<tables><T type="4"><struct><I_RID num="7"/></struct><dependencies><NOPE/></dependencies><parents><NOPE/></parents></T></tables>
<acronyms><A fieldtype="9"><parents><NOPE/></parents></A></acronyms></catalog>)",
         nullptr},
        {"root in other letter case", "<Catalog/>", "Invalid root element name (must be 'catalog')"},
        {"field linked to a missing dictionary",
         R"(<catalog><tables><T type="4"><struct><I_RID num="0" linked="NOPE"/></struct></T></tables></catalog>)",
         "T: field is linked to unknown dictionary: NOPE"},
        {"broken", "<catalog><tables></catalog>", "mismatched tag Line: 1"},
    };
    for (const auto& c : cases) {
        CCatalog catalog;
        catalog.LoadFile(server.data(), server.size());
        const auto failure =
            FailureOf([&] { catalog.AddFromResource(c.document.data(), c.document.size()); });
        if (!c.message) {
            // FailureOf gives "(no error)" when the call did not throw, so this line asserts that
            // the merge succeeded.
            EXPECT_EQ(failure.message, "(no error)") << c.label;
            EXPECT_EQ(catalog.FindObject("D"), nullptr);
            EXPECT_EQ(catalog.FindObject("B2"), nullptr);
            EXPECT_EQ(catalog.FindObject("X"), nullptr);
            // The merged document says ver="x", but the version stays that of the server catalog.
            EXPECT_EQ(catalog.GetVersion(), "1");
            const auto* table = static_cast<const CTable*>(catalog.FindObject("T", kTable));
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(table->GetDependencies().GetCount(), 0);
            EXPECT_EQ(table->GetParents().GetCount(), 0);
            // Position 0 holds the field numbered 7: the merge keeps the number from the document
            // and does not renumber from 0.
            EXPECT_EQ(table->GetStructure().GetField(0)->GetNum(), 7);
            EXPECT_EQ(catalog.FindObject("A")->GetParents().GetCount(), 0);
        } else {
            EXPECT_EQ(failure.where, "QvMeta::CCatalog::AddFromResource") << c.label;
            EXPECT_EQ(failure.message, c.message) << c.label;
            // The document with the missing dictionary declares T before its field fails; in the
            // other failing cases T never appears.
            EXPECT_EQ(catalog.FindObject("T"), nullptr) << c.label;
        }
    }
}
