// The provider's messages checked by OpenSSL's own tool, and messages that the tool made read by the
// provider: signed, signed and enveloped, enveloped, detached, and what it refuses to take in.

#include <gtest/gtest.h>

#include "QvSec/ProviderSupport.h"
#include "platform/crypto/Cms.h"

namespace {

using namespace qvsec_test;

// Exchanges messages between the provider and the `openssl` tool in both directions, so that
// neither side is judged by its own reading alone. The fixture adds the server with its key to the
// stores and writes certificates and keys as PEM files for the tool. Provider output goes from
// base64 to a DER file that the tool verifies, decrypts or prints; tool output goes from DER to
// base64 and into the provider's transactions. Which kind of message a context makes depends on
// how it was opened: "@User" signs by default, while "User" follows the record stored for the
// identifier, which must be written first.
class Messages : public ::testing::Test {
protected:
    Messages() {
        const Pki& pki = Certificates();
        // The server's own side, to read what is made for it and to make what comes from it.
        env.Put(Location::CurrentUser, "Server", "server.cer", pki.server, true);
        // The tool does not know the provider's stores, so the same certificates and keys are
        // given to it as files.
        caPem = env.File("ca.pem", testing_support::Pem(pki.ca.cert.get()));
        traderPem = env.File("trader.pem", testing_support::Pem(pki.trader.cert.get()));
        traderKey = env.File("trader.key", testing_support::KeyPem(pki.trader.key.get()));
        serverPem = env.File("server.pem", testing_support::Pem(pki.server.cert.get()));
        serverKey = env.File("server.key", testing_support::KeyPem(pki.server.key.get()));
    }

    // The provider's text as a DER file of the test.
    std::string DerFile(const std::string& name, const std::string& text) {
        return env.File(name, Unbase64(text));
    }

    // What `openssl cms -<operation> ...` made, as the provider's input text.
    std::string MadeByOpenSsl(const std::string& operation, const std::string& arguments) {
        // One name for all calls: the next call overwrites the file, and the bytes are therefore
        // read into the returned string at once.
        const std::string out = env.Path("made.der");
        // Without -binary the tool would treat the data as text and convert its line ends, and the
        // provider would get other bytes than the test wrote.
        const auto r = OpenSsl("cms -" + operation + " -binary -outform DER -out '" + out + "' " + arguments);
        // An EXPECT, because the fatal ASSERT forms work only in functions that return nothing.
        // After a failure the test goes on with whatever the file holds.
        EXPECT_EQ(r.status, 0) << r.output;
        return Base64(testing_support::ReadAll(out));
    }

    // Rewrites the same file at each call, so the path has to be used before the data of the next
    // message is written.
    std::string Data(const std::string& bytes) { return env.File("data.bin", bytes); }

    Environment env;
    std::string caPem, traderPem, traderKey, serverPem, serverKey;
};

TEST_F(Messages, SignedByDefaultHoldsTheDataOneTimedSignerAndNoCertificate) {
    Context trader("@User", kTrader);
    ASSERT_TRUE(trader) << Provider().QvSecErrorString(Provider().QvSecGetLastError());
    const std::string text = Encrypt(trader, kServer, "order 42");
    ASSERT_FALSE(text.empty()) << trader.Error();
    const std::string message = DerFile("signed.der", text);

    // The message carries no certificate, so the signer's is handed over with -certfile, while
    // -CAfile names the authority to trust. With no -out the tool prints the content, which the
    // check for "order 42" relies on.
    const auto verified = OpenSsl("cms -verify -inform DER -in '" + message + "' -CAfile '" + caPem +
                                  "' -certfile '" + traderPem + "'");
    EXPECT_EQ(verified.status, 0) << verified.output;
    EXPECT_NE(verified.output.find("order 42"), std::string::npos) << verified.output;
    const auto printed = OpenSsl("cms -cmsout -print -inform DER -in '" + message + "'");
    EXPECT_NE(printed.output.find("contentType: pkcs7-signedData"), std::string::npos) << printed.output;
    EXPECT_NE(printed.output.find("object: signingTime"), std::string::npos) << printed.output;
    EXPECT_NE(printed.output.find("certificates:\n      <ABSENT>"), std::string::npos) << printed.output;
    // A second view of the same file, which lists the signed attributes by name: the signing time
    // has to be there and the S/MIME capabilities must not.
    const auto parsed = OpenSsl("asn1parse -inform DER -in '" + message + "'");
    EXPECT_NE(parsed.output.find(":signingTime"), std::string::npos) << parsed.output;
    EXPECT_EQ(parsed.output.find("smimeCapabilities"), std::string::npos) << parsed.output;

    // Another context with the signer's certificate in its stores reads it back.
    Context reader(Provider().QvSecOpenContextUnpersonal("@User", 2));
    std::string plain;
    EXPECT_TRUE(Decrypt(reader, kTrader, text, plain)) << reader.Error();
    EXPECT_EQ(plain, "order 42");
}

TEST_F(Messages, SignedAndEnvelopedHoldsTheSignedDataForThePeerAlone) {
    // The record comes first, since the context on the next line takes its routine from it when it
    // opens.
    env.Record(Location::CurrentUser, kTrader, kRoutineSignAndEncrypt);
    Context trader("User", kTrader);
    ASSERT_TRUE(trader);
    const std::string text = Encrypt(trader, kServer, "order 43");
    ASSERT_FALSE(text.empty()) << trader.Error();
    const std::string message = DerFile("enveloped.der", text);

    // Both types appear in one print: the outer one of the envelope, and the type the envelope
    // states for its encrypted content.
    const auto printed = OpenSsl("cms -cmsout -print -inform DER -in '" + message + "'");
    EXPECT_NE(printed.output.find("contentType: pkcs7-envelopedData"), std::string::npos) << printed.output;
    EXPECT_NE(printed.output.find("contentType: pkcs7-signedData"), std::string::npos) << printed.output;
    // Counts the key transport entries, one for each recipient. Exactly one means that the sender
    // was not added as a second reader.
    std::size_t recipients = 0;
    for (std::size_t at = printed.output.find("d.ktri:"); at != std::string::npos;
         at = printed.output.find("d.ktri:", at + 1))
        ++recipients;
    EXPECT_EQ(recipients, 1u) << printed.output;

    // Inside is the SignedData itself, which verifies once it is given its ContentInfo again.
    const std::string inner = env.Path("inner.der");
    const auto decrypted = OpenSsl("cms -decrypt -inform DER -in '" + message + "' -recip '" + serverPem +
                                   "' -inkey '" + serverKey + "' -binary -out '" + inner + "'");
    ASSERT_EQ(decrypted.status, 0) << decrypted.output;
    const std::string bare = testing_support::ReadAll(inner);
    // The tool expects a type identifier in front of the structure. The envelope keeps that type
    // in its own header and encrypts the bare SignedData, so the wrapper is put back here before
    // verifying.
    const std::vector<BYTE> wrapped = platform::crypto::ContentInfo(
        platform::crypto::kOidSignedData, std::vector<BYTE>(bare.begin(), bare.end()));
    const std::string signedFile = env.File("inner-signed.der", std::string(wrapped.begin(), wrapped.end()));
    const auto verified = OpenSsl("cms -verify -inform DER -in '" + signedFile + "' -CAfile '" + caPem +
                                  "' -certfile '" + traderPem + "'");
    EXPECT_EQ(verified.status, 0) << verified.output;
    EXPECT_NE(verified.output.find("order 43"), std::string::npos) << verified.output;

    // The server's side reads it and knows who signed it.
    Context server("@User", kServer);
    std::string plain;
    EXPECT_TRUE(Decrypt(server, kTrader, text, plain)) << server.Error();
    EXPECT_EQ(plain, "order 43");
    // The peer of a decrypting transaction is the expected signer. The same text that was just
    // read is refused once the server is named instead of the trader.
    EXPECT_FALSE(Decrypt(server, kServer, text, plain));
    EXPECT_EQ(server.Error(), "Message Signer has another Id [1244]");
}

TEST_F(Messages, EnvelopedHoldsThePlainDataUnderTheFirstCipher) {
    env.Record(Location::CurrentUser, kTrader, kRoutineEncrypt);
    Context trader("User", kTrader);
    ASSERT_TRUE(trader);
    const std::string text = Encrypt(trader, kServer, "order 44");
    ASSERT_FALSE(text.empty()) << trader.Error();
    const std::string message = DerFile("enveloped.der", text);
    const std::string plain = env.Path("plain.bin");
    const auto decrypted = OpenSsl("cms -decrypt -inform DER -in '" + message + "' -recip '" + serverPem +
                                   "' -inkey '" + serverKey + "' -binary -out '" + plain + "'");
    ASSERT_EQ(decrypted.status, 0) << decrypted.output;
    // Decryption gives the data itself with no signed layer inside, unlike the message of the
    // combined routine.
    EXPECT_EQ(testing_support::ReadAll(plain), "order 44");
    // The header of the envelope can be read without a key, and it names both the content type and
    // the cipher.
    const auto printed = OpenSsl("cms -cmsout -print -inform DER -in '" + message + "'");
    EXPECT_NE(printed.output.find("contentType: pkcs7-data"), std::string::npos) << printed.output;
    EXPECT_NE(printed.output.find("algorithm: aes-256-cbc"), std::string::npos) << printed.output;
    EXPECT_EQ(printed.output.find("rc4"), std::string::npos) << printed.output;
}

TEST_F(Messages, DetachedSignatureCarriesTheOwnCertificateAlone) {
    Context trader("@User", kTrader);
    const std::string signature = Sign(trader, "order 45");
    ASSERT_FALSE(signature.empty()) << trader.Error();
    const std::string file = DerFile("detached.der", signature);
    // No -certfile this time: the tool has to find the signer's certificate in the signature
    // itself. The data is supplied with -content because a detached signature does not hold it.
    const auto verified = OpenSsl("cms -verify -inform DER -in '" + file + "' -content '" + Data("order 45") +
                                  "' -binary -CAfile '" + caPem + "' -out /dev/null");
    EXPECT_EQ(verified.status, 0) << verified.output;
    const auto certificates = OpenSsl("pkcs7 -inform DER -in '" + file + "' -print_certs -noout");
    // Comparing the whole output proves that there is one certificate and that the authority's is
    // not sent along.
    EXPECT_EQ(certificates.output, "subject=O = Org, CN = Trader\nissuer=O = Org, CN = Test CA\n\n");
    EXPECT_TRUE(Verify(trader, kTrader, "order 45", signature)) << trader.Error();
    // One digit of the data differs, 46 for 45, with the signature unchanged.
    EXPECT_FALSE(Verify(trader, kTrader, "order 46", signature));
    // Compares the beginning alone and leaves the error code in the brackets open.
    EXPECT_EQ(trader.Error().rfind("Signature verification failed [", 0), 0u) << trader.Error();
}

TEST_F(Messages, ReadsWhatOpenSslSignedAndNamesTheSigner) {
    Context trader("@User", kTrader);
    std::string plain;
    // With -nodetach the data is inside the message, and -nocerts leaves out the signer's
    // certificate, so the provider has to find it in its stores.
    const std::string signedByServer =
        MadeByOpenSsl("sign", "-nodetach -nocerts -in '" + Data("from server") + "' -signer '" + serverPem +
                                  "' -inkey '" + serverKey + "'");
    EXPECT_TRUE(Decrypt(trader, kServer, signedByServer, plain)) << trader.Error();
    EXPECT_EQ(plain, "from server");
    // The signer check ignores the case of the identifier, and nothing else.
    EXPECT_TRUE(Decrypt(trader, "02,test ca", signedByServer, plain)) << trader.Error();
    EXPECT_FALSE(Decrypt(trader, kTrader, signedByServer, plain));
    EXPECT_EQ(trader.Error(), "Message Signer has another Id [1244]");
    // The helper empties the string before it starts, so text from the earlier successful read
    // cannot remain after a refusal.
    EXPECT_EQ(plain, "");

    // Without -nodetach the tool leaves the data out, which gives the detached form that the
    // verifying call takes together with the data.
    const std::string detached = MadeByOpenSsl(
        "sign", "-in '" + Data("from server") + "' -signer '" + serverPem + "' -inkey '" + serverKey + "'");
    EXPECT_TRUE(Verify(trader, kServer, "from server", detached)) << trader.Error();
    EXPECT_FALSE(Verify(trader, kTrader, "from server", detached));
    EXPECT_EQ(trader.Error(), "Message Signer has another Id [1244]");

    const std::string twoSigners =
        MadeByOpenSsl("sign", "-in '" + Data("from two") + "' -signer '" + serverPem + "' -inkey '" +
                                  serverKey + "' -signer '" + traderPem + "' -inkey '" + traderKey + "'");
    // The server did sign, and the data is unchanged, but a second signer is enough for a refusal.
    // The error is about the number of signers and not about their identity.
    EXPECT_FALSE(Verify(trader, kServer, "from two", twoSigners));
    EXPECT_EQ(trader.Error(), "Invalid number of signers [1413]");
}

TEST_F(Messages, CertificatesOfAMessageCountOnlyThroughTheirChainAndAreKeptNowhere) {
    const Pki& pki = Certificates();
    Context trader("@User", kTrader);
    const std::string messengerPem =
        env.File("messenger.pem", testing_support::Pem(pki.messenger.cert.get()));
    const std::string messengerKey =
        env.File("messenger.key", testing_support::KeyPem(pki.messenger.key.get()));
    // No -nocerts here: the messenger is in none of the stores, so its certificate can reach the
    // provider only inside the message.
    const std::string carried = MadeByOpenSsl("sign", "-nodetach -in '" + Data("carried") + "' -signer '" +
                                                          messengerPem + "' -inkey '" + messengerKey + "'");
    std::string plain;
    // Accepted because the carried certificate was issued by Test CA, which the fixture has put
    // among the user's trust anchors.
    EXPECT_TRUE(Decrypt(trader, "08,Test CA", carried, plain)) << trader.Error();
    EXPECT_EQ(plain, "carried");
    // Reading the message must not install the certificate it brought, neither in this context
    // nor, as the next check shows, in one opened afterwards.
    EXPECT_FALSE(Provider().QvSecIsPublicInstalled(trader.get(), "08,Test CA"));
    Context later("@User", kTrader);
    EXPECT_FALSE(Provider().QvSecIsPublicInstalled(later.get(), "08,Test CA"));

    const std::string strangerPem = env.File("stranger.pem", testing_support::Pem(pki.stranger.cert.get()));
    const std::string strangerKey = env.File("stranger.key", testing_support::KeyPem(pki.stranger.key.get()));
    const std::string untrusted =
        MadeByOpenSsl("sign", "-nodetach -in '" + Data("untrusted") + "' -signer '" + strangerPem +
                                  "' -inkey '" + strangerKey + "'");
    // The identifier matches the signer, so it is the chain that fails: it ends at Other CA, which
    // is in none of the stores.
    EXPECT_FALSE(Decrypt(trader, "05,Other CA", untrusted, plain));
    EXPECT_EQ(trader.Error().rfind("Cert Validation failed \"05,Other CA\".\nReason code: 0x00010000\n", 0),
              0u)
        << trader.Error();
}

TEST_F(Messages, WhatIsNotSignedIsTakenOnlyWhereNothingIsSigned) {
    const std::string data = MadeByOpenSsl("data_create", "-in '" + Data("bare") + "'");
    // Sealed for the trader, whose key is in the stores. The refusal below is therefore due to the
    // missing signer and not to a missing key.
    const std::string enveloped =
        MadeByOpenSsl("encrypt", "-aes-256-cbc -in '" + Data("sealed") + "' '" + traderPem + "'");
    env.Record(Location::CurrentUser, kTrader, kRoutineEncrypt);
    // Opened after the record was written, and still a signing context: "@User" does not follow
    // the record, while "User" on the next line does.
    Context signs("@User", kTrader);
    Context encrypts("User", kTrader);
    ASSERT_TRUE(signs && encrypts);
    std::string plain;
    for (const std::string& text : {data, enveloped}) {
        EXPECT_FALSE(Decrypt(signs, kServer, text, plain));
        EXPECT_EQ(signs.Error(), "Message has no signer [1244]");
    }
    // The server is named as peer, but these messages hold no signer to compare it with, so a
    // context that just encrypts takes them from whoever made them.
    EXPECT_TRUE(Decrypt(encrypts, kServer, data, plain)) << encrypts.Error();
    EXPECT_EQ(plain, "bare");
    EXPECT_TRUE(Decrypt(encrypts, kServer, enveloped, plain)) << encrypts.Error();
    EXPECT_EQ(plain, "sealed");
}

TEST_F(Messages, AnEnvelopeThatSaysSignedButHoldsNoSignedDataFails) {
    const Pki& pki = Certificates();
    std::vector<BYTE> message;
    // Builds a well-formed envelope whose header announces signed data while its content is 13
    // bytes of plain text. The trader can decrypt it, so the failure comes from the step after
    // decryption.
    ASSERT_TRUE(
        platform::crypto::EncryptMessage({platform::crypto::Certificate::Share(pki.trader.cert.get()),
                                          "2.16.840.1.101.3.4.1.42", "", platform::crypto::kOidSignedData},
                                         "not a message", 13, message));
    env.Record(Location::CurrentUser, kTrader, kRoutineEncrypt);
    Context trader("User", kTrader);
    std::string plain;
    EXPECT_FALSE(Decrypt(trader, kServer, Base64(std::string(message.begin(), message.end())), plain));
    // The record asks for encryption alone, yet the signature is looked for: the content type in
    // the envelope decides this, not the routine of the reader.
    EXPECT_EQ(trader.Error().rfind("Failed to verify sign in enveloped message [", 0), 0u) << trader.Error();
}

TEST_F(Messages, ASpoiltMessageOrTextFailsToDecode) {
    Context trader("@User", kTrader);
    std::string text = Encrypt(trader, kServer, "order 47");
    std::string der = Unbase64(text);
    // Works because a signed message holds its data unencrypted, so the text can be found in the
    // DER bytes. Changing one letter keeps the lengths and the structure intact, and what no
    // longer fits is the signature.
    der[der.find("order 47")] = 'O';
    std::string plain;
    Context server("@User", kServer);
    // Three ways to fail with one error: a sound structure with changed data, characters outside
    // the base64 alphabet, and blanks that hold no data although their length of 4 is not zero.
    for (const std::string& bad : {Base64(der), std::string("!!!!"), std::string("    ")}) {
        EXPECT_FALSE(Decrypt(server, kTrader, bad, plain)) << bad;
        EXPECT_EQ(server.Error().rfind("Failed to decode message [", 0), 0u) << server.Error();
    }
}

}  // namespace
