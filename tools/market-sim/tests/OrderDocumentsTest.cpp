// The simulator's check of signed order documents: a transaction listed as signed is taken only with
// its document and a signature that openssl made with a key the authority issued.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "OrderDocuments.h"
#include "common/Shell.h"
#include "common/TempDir.h"

namespace {

// A CA, a signer it issued and a stranger, made by openssl; signatures of the document by each.
struct SSigners {
    SSigners() {
        const std::string d = "cd '" + folder.folder() + "' && ";
        const auto run = [&](const std::string& command) {
            EXPECT_EQ(testing_support::Shell(d + command + " >/dev/null 2>&1").status, 0) << command;
        };
        run("openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj /CN=ca");
        run("openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr -subj /CN=trader");
        run("openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out signer.pem -days "
            "2");
        run("openssl req -x509 -newkey rsa:2048 -nodes -keyout stranger.key -out stranger.pem -days 2 -subj "
            "/CN=x");
        std::ofstream(folder.file("document.txt"), std::ios::binary) << "Поручение на сделку РЕПО";
        run("openssl cms -sign -binary -in document.txt -signer signer.pem -inkey signer.key -outform DER "
            "-out signer.der");
        run("openssl cms -sign -binary -in document.txt -signer stranger.pem -inkey stranger.key -outform "
            "DER "
            "-out stranger.der");
        document = Base64("document.txt");
        signerSignature = Base64("signer.der");
        strangerSignature = Base64("stranger.der");
    }
    std::string Base64(const char* file) {
        std::string text = testing_support::Shell("openssl base64 -A -in '" + folder.file(file) + "'").output;
        return text;
    }
    std::string Ca() const { return folder.file("ca.pem"); }

    testing_support::TempDir folder;
    std::string document, signerSignature, strangerSignature;
};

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
