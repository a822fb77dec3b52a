// The provider's exports as the interface promises them: handles, argument checks and the lengths
// they leave, commits, the errors of a context, the stand-alone checks and buffers, and the checker
// of the interface run on QvSec.so.

#include <gtest/gtest.h>

#include <cstring>

#include "QvSec/ProviderSupport.h"

namespace {

using namespace qvsec_test;

// Drives the provider's exports directly through the loaded function table, mostly on a context
// opened for the trader. The fixture first lays the test stores into a temporary folder and then
// opens that context, so the tests start from the same certificates and keys. An operation begins
// a transaction for a peer, learns the length of its result, and then commits into a buffer of the
// caller or aborts. Refused calls are judged by their return value, by the error text of the
// context and by what they leave in the caller's variables.
class Exports : public ::testing::Test {
protected:
    Exports() : trader("@User", kTrader) {}
    // The caller owns the handle and has to end it with a commit that succeeds or with an abort.
    QVSEC_TRANSACTION Begin(const char* peer = kServer) { return l.QvSecBeginTransactEx(trader.get(), peer); }

    // Stays above `trader`: members are built in this order and destroyed in reverse, so the
    // stores and folder variables are there when the context opens and until it has closed.
    Environment env;
    const Library& l = Provider();
    Context trader;
};

TEST_F(Exports, OpeningWantsBothTextsAndBeginsWithAnUnknownError) {
    EXPECT_EQ(l.QvSecSystemType(), 10);
    EXPECT_FALSE(l.QvSecConfigure("@User", kTrader));
    EXPECT_EQ(l.QvSecOpenContext(nullptr, kTrader), nullptr);
    EXPECT_EQ(l.QvSecOpenContext("@User", nullptr), nullptr);
    EXPECT_EQ(l.QvSecOpenContextUnpersonal(nullptr, 2), nullptr);
    ASSERT_TRUE(trader);
    // Both start with values that the refusal of a null handle further down must not leave behind.
    LONG code = -1;
    const char* text = "x";
    EXPECT_STREQ(l.QvSecGetLastContextError(trader.get(), &code, &text), "unknown");
    EXPECT_NE(text, nullptr);
    // The code pointer is required: without it there is no message at all, even on a valid
    // context.
    EXPECT_EQ(l.QvSecGetLastContextError(trader.get(), nullptr, &text), nullptr);
    EXPECT_STREQ(l.QvSecGetLastContextError(nullptr, &code, &text), "Invalid context handle");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(text, nullptr);
}

TEST_F(Exports, RefusesMissingArgumentsBeforeTouchingTheLengths) {
    QVSEC_TRANSACTION t = Begin();
    // 77 is a marker. A refused call that cleared or set a length would show up in the loop below.
    LONG output = 77, signature = 77;
    // The six calls run in order while this table is being built, on one transaction. The loop
    // therefore sees the lengths as they stand after the last call, and the check behind it takes
    // row 5 as the latest error; a row added at the end moves that index.
    const struct {
        const char* what;
        BOOL result;
        const char* error;
    } cases[] = {
        {"encrypt without data", l.QvSecEncryptEx(t, nullptr, 4, &output, &signature),
         "Invalid input buffer or buffer size. [87]"},
        {"encrypt of nothing", l.QvSecEncryptEx(t, "test", 0, &output, &signature),
         "Invalid input buffer or buffer size. [87]"},
        {"encrypt without an output length", l.QvSecEncryptEx(t, "test", 4, nullptr, &signature),
         "Invalid output size pointer. [87]"},
        {"decrypt of nothing", l.QvSecDecryptEx(t, "", 0, &output, &signature),
         "Invalid input buffer or buffer size. [87]"},
        {"sign without a length", l.QvSecSignEx(t, "test", 4, nullptr), "Invalid sign size pointer. [87]"},
        {"verify without a signature", l.QvSecVerifyEx(t, "test", 4, nullptr, 4),
         "Invalid input or sign buffer or size. [87]"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.result) << c.what;
        EXPECT_EQ(output, 77) << c.what;
        EXPECT_EQ(signature, 77) << c.what;
    }
    // Each records its own; the last one is what the context says now.
    EXPECT_EQ(trader.Error(), cases[5].error);
    // Six refusals did not end the transaction, so it can still be aborted.
    EXPECT_TRUE(l.QvSecAbortTransactEx(t));
}

TEST_F(Exports, ACommitNeedsRoomKeepsTheTransactionAndNeverWritesASignature) {
    QVSEC_TRANSACTION t = Begin();
    // The signature length starts at 5 so that the 0 expected below must have been written by the
    // call.
    LONG length = 0, signature = 5;
    ASSERT_TRUE(l.QvSecEncryptEx(t, "test", 4, &length, &signature)) << trader.Error();
    EXPECT_GT(length, 0);
    EXPECT_EQ(signature, 0) << "this provider gives no separate signature";
    std::string out(static_cast<std::size_t>(length), '\0');
    // One byte short of the announced length. This commit and the next one without a buffer both
    // fail, yet the result stays available for the commit that follows.
    LONG room = length - 1;
    EXPECT_FALSE(l.QvSecCommitTransactEx(t, out.data(), &room, nullptr, nullptr));
    EXPECT_FALSE(l.QvSecCommitTransactEx(t, nullptr, &room, nullptr, nullptr));
    char signatureBuffer[4] = {'s', 'i', 'g', '!'};
    LONG signatureRoom = 4;
    // The room is both input and output, and the refused commits were given its address, so it is
    // set again before the commit that should succeed.
    room = length;
    EXPECT_TRUE(l.QvSecCommitTransactEx(t, out.data(), &room, signatureBuffer, &signatureRoom));
    EXPECT_EQ(room, length);
    // The room of 4 comes back as 0 and the four marker bytes stay as they were, so a caller must
    // go by the length and not by the buffer.
    EXPECT_EQ(signatureRoom, 0);
    EXPECT_EQ(std::string(signatureBuffer, 4), "sig!");
    // A successful commit ends the transaction, after which neither a second commit nor an abort
    // accepts the handle.
    EXPECT_FALSE(l.QvSecCommitTransactEx(t, out.data(), &room, nullptr, nullptr)) << "committed already";
    EXPECT_FALSE(l.QvSecAbortTransactEx(t));

    // A transaction without a result commits nothing.
    t = Begin();
    // With no operation done there is no length to ask for, so a room of 0 is enough and is still
    // 0 afterwards.
    room = 0;
    char none[1];
    EXPECT_TRUE(l.QvSecCommitTransact(t, none, &room));
    EXPECT_EQ(room, 0);
}

TEST_F(Exports, EncryptsDecryptsSignsAndVerifiesThroughTheShortForms) {
    // The fixture's copy of this certificate in "AddressBook" has no key. This one is stored with
    // its key, which the server needs to open a context of its own.
    env.Put(Location::CurrentUser, "Server", "server.cer", Certificates().server, true);
    Context serverSide("@User", kServer);
    ASSERT_TRUE(serverSide);
    QVSEC_TRANSACTION t = Begin();
    LONG length = 0;
    ASSERT_TRUE(l.QvSecEncrypt(t, "hello", 5, &length));
    std::string text(static_cast<std::size_t>(length), '\0');
    ASSERT_TRUE(l.QvSecCommitTransact(t, text.data(), &length));
    t = l.QvSecBeginTransact(serverSide.get(), kTrader);
    // The length goes in by value as the size of the text and comes back through the pointer as
    // the size of the plain bytes. From here on the size of the text is known from `text.size()`
    // alone.
    ASSERT_TRUE(l.QvSecDecrypt(t, text.data(), length, &length));
    std::string plain(static_cast<std::size_t>(length), '\0');
    ASSERT_TRUE(l.QvSecCommitTransact(t, plain.data(), &length));
    EXPECT_EQ(plain, "hello");
    // Decrypting only to check leaves nothing to take.
    t = l.QvSecBeginTransact(serverSide.get(), kTrader);
    EXPECT_TRUE(l.QvSecDecryptEx(t, text.data(), static_cast<LONG>(text.size()), nullptr, nullptr));
    EXPECT_TRUE(l.QvSecAbortTransact(t));
    EXPECT_TRUE(Verify(serverSide, kTrader, "hello", Sign(trader, "hello")));
}

TEST_F(Exports, HandsOutTheOwnCertificateAndDescribesMessagesInProviderBuffers) {
    char* buffer = nullptr;
    LONG length = 0;
    ASSERT_TRUE(l.QvSecGetPrivateCertificate(trader.get(), &buffer, &length));
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(length)),
              Base64(testing_support::Der(Certificates().trader.cert.get())));
    // The buffer comes from the provider and goes back through its own release call, which also
    // clears the caller's pointer. That makes the second release harmless, and a null argument is
    // accepted too.
    l.PublicFree(&buffer);
    EXPECT_EQ(buffer, nullptr);
    l.PublicFree(&buffer);
    l.PublicFree(nullptr);
    EXPECT_FALSE(l.QvSecGetPrivateCertificate(trader.get(), nullptr, &length));
    // A context opened for no identifier has no own certificate to hand out.
    Context unpersonal(l.QvSecOpenContextUnpersonal("@User", 2));
    EXPECT_FALSE(l.QvSecGetPrivateCertificate(unpersonal.get(), &buffer, &length));

    const std::string signature = Sign(trader, "order");
    char* description = nullptr;
    // The description calls return 0 for success and 1 for failure, the reverse of the exports
    // that return a BOOL.
    ASSERT_EQ(l.PublicGetEncodedMsgInfo(signature.data(), static_cast<LONG>(signature.size()), &description),
              0);
    // Copied before the release, because the text lives in the provider's buffer.
    const std::string text = description;
    l.PublicFree(&description);
    const std::string expected =
        "Type:SIGNED\nContent:pkcs7-data\nSigner Issuer:Test CA\nSigner Serial:010AFF\nSigner Hash:sha1\n"
        "Signer Alg:rsaEncryption\nSigner Time:";
    // A search that may match at position 0 alone, so this asks whether the text starts with the
    // expected part. The signing time differs from run to run, so the next check compares its
    // length: 24 characters with the line end.
    EXPECT_EQ(text.rfind(expected, 0), 0u) << text;
    EXPECT_EQ(text.size(), expected.size() + std::strlen("12:34:56 01.02.2025 UTC\n")) << text;
    EXPECT_EQ(text.find("Recipient"), std::string::npos);

    env.Record(Location::CurrentUser, kTrader, kRoutineEncrypt);
    Context encrypts("User", kTrader);
    const std::string enveloped = Encrypt(encrypts, kServer, "x");
    ASSERT_EQ(l.PublicGetEncodedMsgInfo(enveloped.data(), static_cast<LONG>(enveloped.size()), &description),
              0);
    EXPECT_STREQ(description,
                 "Type:ENCRYPTED\nContent:pkcs7-data\nRecipient Issuer:Test CA\nRecipient Serial:02\n");
    l.PublicFree(&description);
    // Valid base64, but three zero bytes are no message. The pointer is cleared, so nothing is
    // left to release.
    EXPECT_EQ(l.PublicGetEncodedMsgInfo("AAAA", 4, &description), 1);
    EXPECT_EQ(description, nullptr);
    EXPECT_EQ(l.PublicGetEncodedMsgInfo(enveloped.data(), 4, nullptr), 1);
}

TEST_F(Exports, PublicCheckAnswersByTheStepThatFailed) {
    const std::string text = Encrypt(trader, kServer, "plain!");
    // Starts at 5 so that the first row proves the call writes the 0.
    LONG zero = 5;
    const struct {
        const char* store;
        const char* peer;
        std::string message;
        // "plain!" has 6 characters, so the last row, which claims 7, gets through decoding and
        // the signer check and fails at the length with result 4.
        LONG plainLength;
        LONG result;
        const char* error;
    } cases[] = {
        {"@User", kTrader, text, 6, 0, nullptr},
        {"Nowhere", kTrader, text, 6, 1, "Invalid context handle"},
        {"@User", kServer, text, 6, 3, "Message Signer has another Id"},
        {"@User", kTrader, "AAAA", 6, 3, "Failed to decode message"},
        {"@User", kTrader, text, 7, 4, "Plain messages sizes is not equal."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(l.PublicCheck(c.store, c.peer, 0, c.message.data(), static_cast<LONG>(c.message.size()), 0,
                                c.plainLength, &zero, 0),
                  c.result)
            << c.store << " " << c.peer;
        EXPECT_EQ(zero, 0);
        if (!c.error) continue;
        LONG code = -1;
        const char* system = nullptr;
        EXPECT_STREQ(l.GetPublicError(&code, &system), c.error);
        if (c.result == 4) {
            EXPECT_EQ(code, 13);
        }
        EXPECT_STREQ(l.GetPublicError(nullptr, nullptr), c.error);
    }
}

TEST_F(Exports, AnUnpersonalContextTakesTheRevocationModeUpToTwo) {
    // A list for nobody: mode 1 wants one for the signer's certificate itself.
    const std::string text = Encrypt(trader, kServer, "x");
    // The stores hold no revocation list, so whether the text can be read shows which mode took
    // effect: 7 and -1 behave like 2, while 1 and 0 refuse.
    const struct {
        LONG mode;
        bool reads;
    } cases[] = {{7, true}, {-1, true}, {2, true}, {1, false}, {0, false}};
    for (const auto& c : cases) {
        Context reader(l.QvSecOpenContextUnpersonal("@User", c.mode));
        // The strict modes open as well; their refusal comes when a message is read.
        ASSERT_TRUE(reader);
        std::string plain;
        EXPECT_EQ(Decrypt(reader, kTrader, text, plain), c.reads) << c.mode << " " << reader.Error();
    }
    // Any other store choice reads the record kept for no identifier.
    EXPECT_EQ(l.QvSecOpenContextUnpersonal("User", 2), nullptr);
    // The same store choice failed one line earlier, so the record has to be written before the
    // context opens.
    env.Record(Location::CurrentUser, ",", kRoutineSign);
    Context recorded(l.QvSecOpenContextUnpersonal("User", 0));
    EXPECT_TRUE(recorded);
}

TEST_F(Exports, HandlesOfAClosedContextAreRefused) {
    // A bare handle and not the closing wrapper, because the test closes it itself and goes on
    // using the old value.
    QVSEC_CONTEXT context = l.QvSecOpenContext("@User", kTrader);
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(l.QvSecCloseContext(context));
    EXPECT_FALSE(l.QvSecCloseContext(context));
    EXPECT_EQ(l.QvSecBeginTransactEx(context, kServer), nullptr);
    EXPECT_FALSE(l.QvSecReopenPublicStores(context));
    EXPECT_FALSE(l.QvSecIsPublicInstalled(context, kServer));
    LONG code = 0;
    const char* text = nullptr;
    EXPECT_STREQ(l.QvSecGetLastContextError(context, &code, &text), "Invalid context handle");
}

TEST_F(Exports, ConformsToTheInterfaceWithTheTerminalsSelfTest) {
    // The checker runs as a process of its own and finds the test stores through the folder
    // variables the fixture has set. The quotes keep identifiers with a space in one argument.
    const auto r =
        testing_support::Shell(std::string(ABI_CHECK) + " '" + QVSEC_PATH + "' --store @User --own '" +
                               kTrader + "' --peer '" + kServer + "' 2>&1");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("FAILED"), std::string::npos) << r.output;
    // Status 0 alone would also fit a run that skipped these checks, so three of them are looked
    // for by name.
    EXPECT_NE(r.output.find("ok: the output is base64 text"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("ok: a commit into too small a buffer fails"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("ok: a transaction open when its context closed went with the context"),
              std::string::npos)
        << r.output;
}

}  // namespace
