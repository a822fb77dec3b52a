// The signed order document of an order row: the template filled from the CLIENTS row and the order
// row, its base64 in I_ORDER_TEXT and the provider's signature of exactly those bytes in I_ORDER_SIGN;
// and every way it cannot be made refuses the order with both fields empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/foundation/Base64.h"
#include "terminal/foundation/FileHandle.h"
#include "terminal/protocol/controller/BaseSecurity.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

using server_test::MakeRow;
using server_test::Text;

// Goes in just before the closing tag of the acronyms section, so the table below can name these
// columns. Both document columns are text of length 4000.
const char* const kSignedAcronyms =
    "  <I_ORDER_TEXT fieldtype=\"2\" length=\"4000\"/>\n  <I_ORDER_SIGN fieldtype=\"2\" length=\"4000\"/>\n"
    "  <I_BUYSELL fieldtype=\"9\"/>\n  <I_MKTLIMIT fieldtype=\"2\" length=\"1\"/>\n";
// I_RID has number 0 because MakeRow writes the key into field 0. The two document columns stand
// beside ordinary order columns, whose values the template's placeholders pick up.
const char* const kSignedOrdersTable =
    "  <SIGNED_ORDERS type=\"11\" name=\"Signed\"><struct><I_RID num=\"0\"/><I_SECCODE num=\"1\"/>"
    "<I_QUANTITY num=\"2\"/><I_PRICE num=\"3\"/><I_BUYSELL num=\"4\"/><I_MKTLIMIT num=\"5\"/>"
    "<I_ACCOUNT num=\"6\"/><I_BROKERREF num=\"7\"/><I_ORDER_TEXT num=\"8\"/><I_ORDER_SIGN num=\"9\"/>"
    "</struct></SIGNED_ORDERS>\n";

// Both insertions need their closing tag, with its leading space, to be in the catalog: with no
// match, find gives npos and insert throws std::out_of_range.
std::string SignedCatalog() {
    std::string catalog = server_test::CatalogDocument(kSignedOrdersTable);
    catalog.insert(catalog.find(" </acronyms>"), kSignedAcronyms);
    return catalog;
}

// ASSERT_TRUE needs a function returning void and leaves just this function, so after a failure
// the calling test still runs on.
void WriteFile(const std::string& path, const std::string& bytes) {
    CFileHandle file;
    ASSERT_TRUE(file.Create(path.c_str()));
    ASSERT_TRUE(file.WriteExact(bytes.data(), static_cast<DWORD>(bytes.size())));
}

// A started controller over the extended catalog with one client. The security context and the
// template file are left out, so that each test chooses which of them exists.
struct SSignedBench {
    SSignedBench() : bench(0, SignedCatalog()) {
        bench.controller->Start();
        QvDb2::CTable& clients = bench.controller->Table("CLIENTS");
        // Key 7 is the client id the tests pass to AddSignedOrderDocument; this row gives
        // #I_CLIENT_FULLNAME# its value.
        bench.controller->GetDataSource()->StoreRow(
            clients, MakeRow(clients, 7, {{"I_CLIENT_FULLNAME", Text("Иванов И. И.")}}), false, false);
        // Just the path is set here; the file doesn't exist until a test calls WriteFile, which
        // the "no template" case relies on.
        templatePath = bench.folder.folder() + "order.txt";
    }
    void OpenSecurity() {
        bench.controller->OpenSecurity((std::string(TEST_PROVIDERS) + "/QvSecTest10.so").c_str(), "",
                                       "trader", "server");
        ASSERT_TRUE(bench.controller->HasSecurity());
    }
    QvDb2::CTable& Orders() { return bench.controller->Table("SIGNED_ORDERS"); }
    // Both document fields start as "old", so a refusal that merely left them alone would be
    // noticed. The characters & and < in the broker reference would show any markup escaping in
    // the text document.
    QvDb2::CRow Order(long buySell, const char* marketLimit) {
        return MakeRow(Orders(), 1,
                       {{"I_SECCODE", Text("МАНУ")},
                        {"I_QUANTITY", CVarType(10)},
                        {"I_PRICE", CVarType(251.5)},
                        {"I_BUYSELL", CVarType(buySell)},
                        {"I_MKTLIMIT", Text(marketLimit)},
                        {"I_ACCOUNT", Text("L01-0001")},
                        {"I_BROKERREF", Text("ref&<1>")},
                        {"I_ORDER_TEXT", Text("old")},
                        {"I_ORDER_SIGN", Text("old")}});
    }
    // The column is looked up in SIGNED_ORDERS, so the row must come from Order().
    std::string Field(const QvDb2::CRow& row, const char* acronym) {
        return row.GetField(Orders(), acronym).GetString();
    }

    server_test::SControllerBench bench;
    std::string templatePath;
};

std::string Decoded(const std::string& text) {
    std::vector<BYTE> bytes;
    Win32::Base64Decode(text.data(), text.size(), bytes);
    return std::string(bytes.begin(), bytes.end());
}

TEST(SignedOrders, TheDocumentCarriesTheFilledTemplateAndItsSignature) {
    SSignedBench signedBench;
    signedBench.OpenSecurity();
    // #I_PRICE# stands twice to prove that every occurrence is replaced, not just the first.
    WriteFile(signedBench.templatePath,
              "Поручение: #I_BUYSELL# #I_SECCODE# #I_QUANTITY# по #I_PRICE# (#I_PRICE#), #I_MKTLIMIT#; "
              "клиент #I_CLIENT_FULLNAME#, договор #I_CONTRACT#, счёт #I_ACCOUNT#/#I_BROKERREF#.");
    // Codes become words: 3 with "M" gives "Покупка" and "Котировочная", 4 with "L" gives
    // "Продажа" and "Встречная". The unknown "X" gives empty text instead of keeping its
    // placeholder, so that document reads "(251.5), ; клиент".
    const struct {
        long buySell;
        const char* marketLimit;
        const char* direction;
        const char* kind;
    } cases[] = {
        {3, "M", "Покупка", "Котировочная"}, {4, "L", "Продажа", "Встречная"}, {3, "X", "Покупка", ""}};
    for (const auto& c : cases) {
        QvDb2::CRow row = signedBench.Order(c.buySell, c.marketLimit);
        std::string failure;
        ASSERT_TRUE(signedBench.bench.controller->AddSignedOrderDocument(7, "SIGNED_ORDERS", row,
                                                                         signedBench.templatePath, &failure))
            << failure;
        const std::string document = Decoded(signedBench.Field(row, "I_ORDER_TEXT"));
        // The text document keeps values as they are; a column CLIENTS lacks keeps its placeholder.
        EXPECT_EQ(document, std::string("Поручение: ") + c.direction + " МАНУ 10 по 251.5 (251.5), " +
                                c.kind +
                                "; клиент Иванов И. И., договор #I_CONTRACT#, счёт L01-0001/ref&<1>.");
        std::vector<BYTE> signature;
        // The decoded document is signed again, not its base64. Comparing for equality works as
        // long as the provider gives the same signature for the same bytes.
        signedBench.bench.controller->GetSecurity()->Sign(document.data(), static_cast<LONG>(document.size()),
                                                          &signature);
        EXPECT_EQ(signedBench.Field(row, "I_ORDER_SIGN"), std::string(signature.begin(), signature.end()));
    }
}

TEST(SignedOrders, AnOrderWithoutItsDocumentIsRefusedWithBothFieldsEmpty) {
    const struct {
        const char* name;
        bool security;
        bool templateFile;
        const char* table;
        const char* failure;
    } cases[] = {
        {"no security context", false, true, "SIGNED_ORDERS",
         "Нет контекста безопасности для подписи поручения."},
        {"no template", true, false, "SIGNED_ORDERS", "Не удалось прочитать шаблон поручения."},
        {"table without the fields", true, true, "ORDERS_TQ",
         "Таблица заявок не принимает подписанное поручение."},
    };
    // A new bench for each case keeps a security context or template of one case from reaching the
    // next.
    for (const auto& c : cases) {
        SSignedBench signedBench;
        if (c.security) signedBench.OpenSecurity();
        if (c.templateFile) WriteFile(signedBench.templatePath, "#I_PRICE#");
        // The row has the SIGNED_ORDERS layout even in the ORDERS_TQ case, where the table name
        // alone differs.
        QvDb2::CRow row = signedBench.Order(3, "M");
        std::string failure;
        EXPECT_FALSE(signedBench.bench.controller->AddSignedOrderDocument(7, c.table, row,
                                                                          signedBench.templatePath, &failure))
            << c.name;
        // The exact text tells the causes apart, so a refusal for another reason fails the test.
        EXPECT_EQ(failure, c.failure) << c.name;
        if (std::string(c.table) == "SIGNED_ORDERS") {
            EXPECT_EQ(signedBench.Field(row, "I_ORDER_TEXT"), "") << c.name;
            EXPECT_EQ(signedBench.Field(row, "I_ORDER_SIGN"), "") << c.name;
        }
    }
}

TEST(SignedOrders, SignedOrderNamesAccumulateFromTheirCommaSeparatedText) {
    server_test::SControllerBench bench;
    // The empty pieces, between the doubled commas and after the last one, add no name: this text
    // yields ORDER and REPO_ORDER.
    bench.controller->AddSignedOrderNames("ORDER,,REPO_ORDER,");
    // A second call adds to the names already held instead of replacing them, which makes three in
    // the set.
    bench.controller->AddSignedOrderNames("NEW_ORDER");
    EXPECT_EQ(bench.controller->GetSignedOrderNames(),
              (std::set<std::string>{"NEW_ORDER", "ORDER", "REPO_ORDER"}));
}

}  // namespace
