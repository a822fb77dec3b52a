/*
 * Building the struct runs openssl in a temporary folder, where later commands read the keys,
 * certificates and document that earlier steps left, so their order matters. The finished texts
 * are then read back into the members for the tests.
 */
#pragma once
// A CA, a signer it issued and a stranger, made by openssl in a folder of their own; a document and
// its signatures by each, in base64.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/Shell.h"
#include "common/TempDir.h"

namespace market_sim_test {

struct SSigners {
    SSigners() {
        const std::string d = "cd '" + folder.folder() + "' && ";
        // Output is thrown away, so a failure shows the command alone, and the commands after it
        // still run.
        const auto run = [&](const std::string& command) {
            EXPECT_EQ(testing_support::Shell(d + command + " >/dev/null 2>&1").status, 0) << command;
        };
        run("openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj /CN=ca");
        run("openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr -subj /CN=trader");
        run("openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out signer.pem -days "
            "2");
        // The stranger's certificate is signed with its own key, so it does not lead back to
        // ca.pem although its signature is well formed.
        run("openssl req -x509 -newkey rsa:2048 -nodes -keyout stranger.key -out stranger.pem -days 2 -subj "
            "/CN=x");
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // openssl reads it.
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
        // The -A option keeps the base64 on one line, fit for a field's value.
        std::string text = testing_support::Shell("openssl base64 -A -in '" + folder.file(file) + "'").output;
        return text;
    }
    std::string Ca() const { return folder.file("ca.pem"); }

    testing_support::TempDir folder;
    std::string document, signerSignature, strangerSignature;
};

}  // namespace market_sim_test
