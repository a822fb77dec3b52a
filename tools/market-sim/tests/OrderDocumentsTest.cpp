// The simulator's check of signed order documents: a transaction listed as signed is taken only with
// its document and a signature that openssl made with a key the authority issued.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "OrderDocuments.h"
#include "Signers.h"

namespace {

using market_sim_test::SSigners;

TEST(OrderDocuments, ASignedTransactionIsTakenOnlyWithAVerifiedDocument) {
    SSigners signers;
    market_sim::STableInfo info;
    info.transaction = true;
    info.numbers = {{"I_SECCODE", 1}, {"I_ORDER_TEXT", 2}, {"I_ORDER_SIGN", 3}};
    const std::set<std::string> signedOrders = {"EQRP_ORDER"};
    struct {
        const char* transaction;
        std::string text, signature;
        bool checked;  // against the authority
        bool taken;
    } cases[] = {
        {"NEW_ORDER", "", "", true, true},
        {"EQRP_ORDER", "", "", false, false},
        {"EQRP_ORDER", signers.document, "", false, false},
        {"EQRP_ORDER", "not base64!", signers.signerSignature, false, false},
        {"EQRP_ORDER", signers.document, signers.signerSignature, true, true},
        {"EQRP_ORDER", signers.document, signers.strangerSignature, true, false},
        {"EQRP_ORDER", signers.document, signers.strangerSignature, false, true},
        {"EQRP_ORDER", "T3RoZXIgdGV4dA==", signers.signerSignature, true, false},
    };
    for (const auto& c : cases) {
        const market_sim::SFields fields = {{1, "SBER"}, {2, c.text}, {3, c.signature}};
        const std::string refusal = market_sim::CheckOrderDocument(c.transaction, info, fields, signedOrders,
                                                                   c.checked ? signers.Ca() : std::string());
        EXPECT_EQ(refusal.empty(), c.taken)
            << c.transaction << " " << c.text.substr(0, 10) << ": " << refusal;
    }
}

}  // namespace
