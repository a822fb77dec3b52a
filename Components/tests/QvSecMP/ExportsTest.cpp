// QvSecMP.so through its exports: the packet it signs as OpenSSL checks it, the peer's signature
// verified and nothing else, commits of exact sizes, contexts that open only with working settings
// and keep their own keys, peers' certificates installed, the revocation list's next update, the
// exports it does not support, its seed file, and the interface's checker on it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "security/PacketProviders.h"
#include "terminal/protocol/security/SecInterface.h"

namespace {

using namespace packet_test;

// The first call binds the library and each later call returns the same table, so the tests of
// this program share one loaded library and the error code it keeps.
const Library& Provider() {
    static const Library library = BindLibrary(QVSECMP_PATH);
    return library;
}

// The library is loaded with the user's folder of the whole program, where its seed stays.
class LoadedLibrary : public ::testing::Environment {
public:
    // The variable is set before Provider() runs, because the library may look for the user's
    // folder as it loads. Swapping the two lines would leave the seed outside the folder that
    // LeavesASeedOfTheSystemsGeneratorInTheUsersFolder searches.
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", (folder.folder() + "program").c_str(), 1);
        Provider();
    }
    // Lives as long as the environment, so the seed test can still read it through g_loaded
    // whatever the order of the tests.
    testing_support::TempDir folder;
};
// GoogleTest takes ownership of the environment, so nothing here deletes it. Registration happens
// while statics are initialized, ahead of RUN_ALL_TESTS, and the call returns the base type, hence
// the cast back.
LoadedLibrary* const g_loaded =
    static_cast<LoadedLibrary*>(::testing::AddGlobalTestEnvironment(new LoadedLibrary));

// The code belongs to the latest export that set it, so read it right after the call in question.
// The cast lets it be compared with unsigned constants such as 0x8138Fu.
DWORD LastCode() { return static_cast<DWORD>(Provider().QvSecGetLastError()); }

struct MpContext : Context {
    MpContext(const char* storeChoice, const char* own) : Context(Provider(), storeChoice, own) {}
};

// The payload, or "<refused>".
std::string Verified(const Context& context, const char* peer, const std::string& text,
                     DWORD* code = nullptr) {
    Refusal refusal;
    const std::string plain = packet_test::Decrypt(context, peer, text, &refusal);
    // Callers that need just the text pass no pointer. The tables of refusals pass one, since the
    // text "<refused>" is the same whatever the reason was.
    if (code) *code = refusal.code;
    return plain;
}

// Sets up both ends of a connection for each test. The trader's files hold its own certificate
// with the server as peer, and the server's hold the reverse. The last argument gives a revocation
// list to the trader alone, which the test of the next update relies on.
class MessagePro : public ::testing::Test {
protected:
    MessagePro() {
        trader = PutMpFiles(folders, "trader", Pki().trader, Pki().server, true);
        server = PutMpFiles(folders, "server", Pki().server, Pki().trader, false);
        PutMpSettings(Location::CurrentUser, "trader", trader);
        PutMpSettings(Location::CurrentUser, "server", server);
    }
    // Takes the first serial number in the printed signature. "serialNumber: " is 14 characters
    // long, so for "serialNumber: 2587 " at position 0 the number starts at 14, the next space is
    // at 18, and 18 - 0 - 14 = 4 characters are cut. Without a match the whole print is returned,
    // so a failed comparison shows what was there.
    std::string SignerSerial(const std::string& signature) {
        const std::string printed = PrintedMessage(folders, signature);
        const std::size_t at = printed.find("serialNumber: ");
        return at == std::string::npos ? printed
                                       : printed.substr(at + 14, printed.find(' ', at + 14) - at - 14);
    }

    UserFolders folders;
    MpFiles trader, server;
};

TEST_F(MessagePro, SignsAPacketThatOpenSslVerifiesAndThePeerAccepts) {
    EXPECT_EQ(Provider().QvSecSystemType(), 12);
    MpContext t("USER:trader", kTraderSerial);
    ASSERT_NE(t.handle, nullptr) << Provider().QvSecErrorString(Provider().QvSecGetLastError());
    const Signed out = Encrypt(t, "2^ORDERS`1`x");
    // The text is base64 around a packet that holds the payload and its signature side by side.
    // The payload can be read without any key: the packet is signed, not enciphered.
    const Packet packet = Parts(Unbase64(out.text));
    ASSERT_TRUE(packet.valid) << out.text;
    EXPECT_EQ(packet.payload, "2^ORDERS`1`x");
    EXPECT_EQ(out.signature, packet.signature) << "the raw signature";
    // The signature is detached, so the payload is handed over separately. An outside verifier is
    // used because a mistake made alike in the library's signing and verifying would go unnoticed
    // between its own two ends.
    const ShellResult checked = VerifyDetachedWithOpenSsl(folders, packet.signature, packet.payload,
                                                          Pki().trader.cert.get(), Pki().ca.cert.get());
    EXPECT_EQ(checked.status, 0) << checked.output;
    EXPECT_NE(PrintedMessage(folders, packet.signature).find("digestAlgorithm: algorithm: GOST R 34.11-94"),
              std::string::npos);
    // The serial is printed in decimal here: bytes 0A 1B are 10 * 256 + 27 = 2587.
    EXPECT_EQ(SignerSerial(packet.signature), "2587");

    // The receiving end opens with its own settings and names the trader as the peer whose
    // signature it expects.
    MpContext s("USER:server", kServerSerial);
    ASSERT_NE(s.handle, nullptr) << Provider().QvSecErrorString(Provider().QvSecGetLastError());
    EXPECT_EQ(Verified(s, kTraderSerial, out.text), "2^ORDERS`1`x");
}

TEST_F(MessagePro, RefusesWhatThePeerDidNotSign) {
    MpContext t("USER:trader", kTraderSerial), s("USER:server", kServerSerial);
    const Signed out = Encrypt(t, "1^OK");
    const std::string signature = Parts(Unbase64(out.text)).signature;
    std::string flipped = signature;
    // Flipping one bit keeps the length, so the packet still splits as before. The expected code
    // is the one for a changed payload, 163, which shows that the signature was read and then
    // failed the check.
    flipped[flipped.size() - 2] ^= 0x01;
    // A genuine signature over the very same payload, but by the server's key. It can be refused
    // solely because the signer is not the peer named in the call, hence a code of its own, 132.
    const std::string byServer = Parts(Unbase64(Encrypt(s, "1^OK").text)).signature;
    struct Case {
        const char* what;
        std::string text;
        const char* peer;
        DWORD code;
    };
    // Each row departs from the good packet in one respect, so its code can be put down to that.
    // The codes are 0x60000 plus a small number, for example 0x60000 + 163 = 0x600A3. Text that is
    // not base64 and a packet cut to 30 bytes share 112, since neither yields a whole packet.
    const Case cases[] = {
        {"another payload", Base64(PacketOf("1^NO", signature)), kTraderSerial, 0x60000 + 163},
        {"a changed signature", Base64(PacketOf("1^OK", flipped)), kTraderSerial, 0x60000 + 163},
        {"another signer", Base64(PacketOf("1^OK", byServer)), kTraderSerial, 0x60000 + 132},
        {"no signature", Base64(PacketOf("1^OK", "")), kTraderSerial, 0x60000 + 123},
        {"an unknown peer", out.text, "77", 0x60000 + 104},
        {"no base64 text", "*" + out.text, kTraderSerial, 0x60000 + 112},
        {"a packet shorter than its lengths", Base64(Unbase64(out.text).substr(0, 30)), kTraderSerial,
         0x60000 + 112},
    };
    for (const Case& c : cases) {
        DWORD code = 0;
        EXPECT_EQ(Verified(s, c.peer, c.text, &code), "<refused>") << c.what;
        EXPECT_EQ(code, c.code) << c.what << ": " << Provider().QvSecErrorString(static_cast<LONG>(code));
    }
}

TEST_F(MessagePro, CommitsIntoBuffersOfExactlyTheResultsSizes) {
    const Library& l = Provider();
    MpContext t("USER:trader", kTraderSerial);
    QVSEC_TRANSACTION tx = l.QvSecBeginTransactEx(t.handle, kServerSerial);
    LONG length = 0, signature = 0;
    // A zero length and a missing size pointer are refused as bad arguments. Neither spoils the
    // transaction, as the call that succeeds below uses the same one.
    EXPECT_FALSE(l.QvSecEncryptEx(tx, "test", 0, &length, &signature));
    EXPECT_EQ(LastCode(), 0x8138Fu);
    EXPECT_FALSE(l.QvSecEncryptEx(tx, "test", 4, nullptr, &signature));
    EXPECT_EQ(LastCode(), 0x8138Fu);
    // Encrypting reports the two sizes that the commit will insist on. No output is handed over
    // until then.
    ASSERT_TRUE(l.QvSecEncryptEx(tx, "test", 4, &length, &signature));
    // The text buffer has one spare byte, so the first commit below can offer a larger room that
    // really exists.
    std::string out(static_cast<std::size_t>(length) + 1, '\0'),
        sig(static_cast<std::size_t>(signature), '\0');
    LONG room = length + 1, sigRoom = signature;
    EXPECT_FALSE(l.QvSecCommitTransactEx(tx, out.data(), &room, sig.data(), &sigRoom)) << "one byte larger";
    EXPECT_EQ(LastCode(), 0x8138Fu);
    // Both sizes are set again before each attempt, because the commit takes them by pointer and
    // may change them. Just one of them is off at a time, which shows that text and signature are
    // each checked.
    room = length;
    sigRoom = signature + 1;
    EXPECT_FALSE(l.QvSecCommitTransactEx(tx, out.data(), &room, sig.data(), &sigRoom));
    room = length;
    sigRoom = signature;
    // The same transaction commits after two refusals, so a caller that got a size wrong can
    // correct it and try again. Success also clears the code that the refusals left.
    ASSERT_TRUE(l.QvSecCommitTransactEx(tx, out.data(), &room, sig.data(), &sigRoom));
    EXPECT_EQ(LastCode(), 0u);
    EXPECT_STREQ(l.QvSecErrorString(0), "Операция выполнена успешно.");
}

// Each broken record starts as a copy of the trader's working files and has one field changed, so
// the code that comes back belongs to that field.
TEST_F(MessagePro, OpensOnlyWithSettingsKeysAndCertificatesThatWork) {
    const PacketPki& p = Pki();
    const auto settings = [&](const char* sub, MpFiles files) {
        PutMpSettings(Location::CurrentUser, sub, files);
    };
    MpFiles noKey = trader;
    noKey.keyDir = folders.Path("trader/others");
    settings("nokey", noKey);
    MpFiles wrongKey = trader;
    // The key is readable but belongs to the server, while the certificate stays the trader's. The
    // mismatch gives 129, unlike the 107 for a key that cannot be read.
    wrongKey.keyDir = folders.Path("server/keys");
    settings("wrongkey", wrongKey);
    MpFiles locked = trader;
    locked.keyDir = folders.Path("locked");
    folders.File("locked/own.key", EncryptedKeyPem(p.trader.key.get(), "pw"));
    settings("locked", locked);
    MpFiles stale = trader;
    // The times are seconds from now: issued two days ago, with the next update due one day ago.
    // The list revokes nobody, and its age alone keeps the context from opening.
    stale.crlFile = folders.File("stale.crl", CrlPem(MakeGostCrl(p.ca, {}, -2 * 86400, -86400).get()));
    settings("stale", stale);
    MpFiles revoked = trader;
    // A current list that names serial 0A 1B, the trader's own certificate.
    revoked.crlFile = folders.File("revoked.crl", CrlPem(MakeGostCrl(p.ca, {{0x0A, 0x1B}}).get()));
    settings("revoked", revoked);
    MpFiles noCa = trader;
    noCa.caFile.clear();
    settings("noca", noCa);

    struct Case {
        const char* storeChoice;
        const char* own;
        DWORD code;
    };
    // "System:" is refused for its mixed case before any key is looked up, while "USER:missing" is
    // well formed but has no record. The last row opens the unchanged record: it shows that the
    // shared files work and that success sets the code to 0.
    const Case cases[] = {
        {"USER:missing", kTraderSerial, 0x1138A}, {"System:trader", kTraderSerial, 0x11388},
        {"USER:noca", kTraderSerial, 0x1138C},    {"USER:nokey", kTraderSerial, 107},
        {"USER:locked", kTraderSerial, 107},  // nobody to ask for the passphrase here
        {"USER:wrongkey", kTraderSerial, 129},    {"USER:trader", "FFFF", 104},
        {"USER:stale", kTraderSerial, 12},        {"USER:revoked", kTraderSerial, 23},
        {"USER:trader", kTraderSerial, 0},
    };
    for (const Case& c : cases) {
        MpContext context(c.storeChoice, c.own);
        EXPECT_EQ(context.handle != nullptr, c.code == 0) << c.storeChoice;
        EXPECT_EQ(LastCode(), c.code)
            << c.storeChoice << ": " << Provider().QvSecErrorString(Provider().QvSecGetLastError());
    }
}

TEST_F(MessagePro, EachContextKeepsItsOwnKeys) {
    MpContext t("USER:trader", kTraderSerial);
    // Both contexts are open before either signs. Were the key held once for the whole library,
    // opening the server's would replace the trader's and the first signature would show serial 2.
    MpContext s("USER:server", kServerSerial);
    ASSERT_NE(s.handle, nullptr);
    EXPECT_EQ(SignerSerial(Parts(Unbase64(Encrypt(t, "x").text)).signature), "2587")
        << "the server's context changed nothing of the trader's";
    EXPECT_EQ(SignerSerial(Parts(Unbase64(Encrypt(s, "x").text)).signature), "2");
}

TEST_F(MessagePro, InstallsAPeersCertificateUnderItsThumbprintForLaterContextsToo) {
    // Valid from an hour ago until a day ahead and issued by the common CA, so nothing but its
    // absence from the trader's certificates can make the trader refuse it.
    const Issued peer = MakeGostCertificate({"O=Org/CN=New peer", {0x44}, -3600, 86400, false, 3}, &Pki().ca);
    PutMpSettings(Location::CurrentUser, "peer", PutMpFiles(folders, "peer", peer, Pki().trader, false));
    MpContext newcomer("USER:peer", "44");
    ASSERT_NE(newcomer.handle, nullptr);
    const std::string text = Encrypt(newcomer, "1^HELLO").text;

    MpContext t("USER:trader", kTraderSerial);
    DWORD code = 0;
    EXPECT_EQ(Verified(t, "44", text, &code), "<refused>");
    EXPECT_EQ(code, 0x60000u + 104);
    const std::string der = Der(peer.cert.get());
    const Library& l = Provider();
    // Four bytes that are no certificate fail on their content, a length of 0 fails as an
    // argument, and the two codes tell these apart.
    EXPECT_FALSE(l.QvSecInstallPublic(t.handle, "AddressBook", "junk", 4));
    EXPECT_EQ(LastCode(), 0x90000u + 166);
    EXPECT_FALSE(l.QvSecInstallPublic(t.handle, "AddressBook", der.data(), 0));
    EXPECT_EQ(LastCode(), 0x8138Fu);
    // The store name has no say: "ignored" is accepted, and the file still turns up in the
    // AddressBook folder.
    ASSERT_TRUE(l.QvSecInstallPublic(t.handle, "ignored", der.data(), static_cast<LONG>(der.size())))
        << l.QvSecErrorString(l.QvSecGetLastError());
    const std::string file = StoreFolder("AddressBook") +
                             platform::crypto::Certificate::Share(peer.cert.get()).Fingerprint() + ".cer";
    EXPECT_EQ(ReadAll(file), der);
    // The context that refused this text a moment ago accepts it without being reopened. The later
    // context has to find the certificate by itself, from the installed file.
    EXPECT_EQ(Verified(t, "44", text), "1^HELLO");
    MpContext later("USER:trader", kTraderSerial);
    EXPECT_EQ(Verified(later, "44", text), "1^HELLO");
    // Installing the same certificate twice is no error. Despite its name this export is given the
    // certificate's bytes here, not a path.
    EXPECT_TRUE(l.QvSecInstallPublicFile(t.handle, "name", der.data(), static_cast<LONG>(der.size())));
}

TEST_F(MessagePro, GivesTheRevocationListsNextUpdateAsOpenSslReadsIt) {
    MpContext t("USER:trader", kTraderSerial);
    const SYSTEMTIME next = Provider().QvSecGetCRLNextUpdate(t.handle);
    const ShellResult read = OpenSsl("crl -noout -nextupdate -in '" + trader.crlFile + "'");
    ASSERT_EQ(read.status, 0) << read.output;
    // Three letters of the month and the terminating zero. In the format below %d skips blanks, so
    // a day padded to two places is read as well.
    char month[4] = {};
    int day = 0, hour = 0, minute = 0, second = 0, year = 0;
    ASSERT_EQ(std::sscanf(read.output.c_str(), "nextUpdate=%3s %d %d:%d:%d %d", month, &day, &hour, &minute,
                          &second, &year),
              6)
        << read.output;
    const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    // Each name takes three letters, so "Mar" is found at 6 and 6 / 3 + 1 = 3.
    EXPECT_EQ(next.wMonth, months.find(month) / 3 + 1);
    EXPECT_EQ(std::vector<int>({next.wYear, next.wDay, next.wHour, next.wMinute, next.wSecond}),
              std::vector<int>({year, day, hour, minute, second}));
    // The weekday is expected to be 0 whatever the date, so callers cannot take it from this
    // structure.
    EXPECT_EQ(next.wDayOfWeek, 0);
    // Without a context, or with one that has no list, the date comes back as zeros. A caller has
    // to check for a zero year before using it.
    const SYSTEMTIME none = Provider().QvSecGetCRLNextUpdate(nullptr);
    EXPECT_EQ(none.wYear + none.wMonth + none.wDay, 0);
    MpContext s("USER:server", kServerSerial);
    EXPECT_EQ(Provider().QvSecGetCRLNextUpdate(s.handle).wYear, 0) << "no list set";
}

TEST_F(MessagePro, TheExportsItDoesNotSupportSaySo) {
    const Library& l = Provider();
    MpContext t("USER:trader", kTraderSerial);
    char buffer[260] = "";
    LONG length = 0;
    char* text = nullptr;
    // The calls run in the order written while the list is built, and the loop then looks at the
    // results. By that time the error code is the last call's, so it is checked on single calls
    // further down.
    const std::vector<std::pair<const char*, BOOL>> calls = {
        {"QvSecEncrypt", l.QvSecEncrypt(nullptr, "x", 1, &length)},
        {"QvSecDecrypt", l.QvSecDecrypt(nullptr, "x", 1, &length)},
        {"QvSecCommitTransact", l.QvSecCommitTransact(nullptr, buffer, &length)},
        {"QvSecAbortTransact", l.QvSecAbortTransact(nullptr)},
        {"QvSecReopenPublicStores", l.QvSecReopenPublicStores(t.handle)},
        {"QvSecConfigPrivate", l.QvSecConfigPrivate(buffer, buffer)},
        {"QvSecConfigPublic", l.QvSecConfigPublic(buffer, "", buffer)},
        {"QvSecIsPublicInstalled", l.QvSecIsPublicInstalled(t.handle, "02")},
        {"QvSecGetPrivateCertificate", l.QvSecGetPrivateCertificate(t.handle, &text, &length)},
        {"QvSecXmlSign", l.QvSecXmlSign(0, 0, 0, 0, 0, 0)},
        {"QvSecXmlVerify", l.QvSecXmlVerify(0, 0, 0, 0, 0, 0, 0)},
        {"QvSecXmlFree", l.QvSecXmlFree(0)},
    };
    for (const auto& [name, result] : calls) EXPECT_EQ(result, FALSE) << name;
    EXPECT_EQ(l.QvSecBeginTransact(t.handle, "02"), nullptr);
    EXPECT_EQ(LastCode(), 0x81390u);
    // The outputs start with recognizable values, so that an export that wrote to them would be
    // noticed.
    LONG code = 7;
    const char* system = "kept";
    EXPECT_EQ(l.QvSecGetLastContextError(t.handle, &code, &system), nullptr);
    EXPECT_EQ(code, 7);
    EXPECT_STREQ(system, "kept");
    EXPECT_EQ(l.QvFindCertificate(t.handle, "02"), nullptr);
    // Unlike the BOOL exports above, these two answer 1 and do reset their output: 5 becomes 0
    // here, and the pointer to the buffer becomes null below.
    LONG zero = 5;
    EXPECT_EQ(l.PublicCheck("USER:trader", "02", 0, "x", 1, 0, 1, &zero, 0), 1) << "never \"checked\"";
    EXPECT_EQ(zero, 0);
    text = buffer;
    EXPECT_EQ(l.PublicGetEncodedMsgInfo("x", 1, &text), 1) << "never \"described\"";
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(LastCode(), 0x81390u);
    EXPECT_STREQ(l.GetPublicError(nullptr, nullptr), "");
    // Closing is supported, so a null context is a bad argument, 0x8138F, and not the 0x81390 of
    // the unsupported exports.
    EXPECT_FALSE(l.QvSecCloseContext(nullptr));
    EXPECT_EQ(LastCode(), 0x8138Fu);
}

TEST_F(MessagePro, LeavesASeedOfTheSystemsGeneratorInTheUsersFolder) {
    // This is the folder set when the library was loaded, not the one this test's fixture made.
    const std::string folder = g_loaded->folder.folder() + "program/tessamar/Security/";
    std::vector<std::string> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".random") seeds.push_back(entry.path().string());
    ASSERT_EQ(seeds.size(), 1u);
    EXPECT_EQ(std::filesystem::path(seeds.front()).stem().string().size(), 8u);
    const std::string seed = ReadAll(seeds.front());
    EXPECT_EQ(seed.size(), 4096u);
    // The search gives npos if all bytes equal the first one, so a block of zeros would fail here
    // even though its size is right.
    EXPECT_NE(seed.find_first_not_of(seed[0]), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(seeds.front().c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(MessagePro, ConformsToTheInterfaceOfItsKind) {
    // The checker runs as a process of its own, so it loads the library afresh and needs this
    // test's user folder in its environment. Its error output is merged in, so that a failure
    // shows the whole report.
    const ShellResult result =
        Shell("XDG_CONFIG_HOME='" + folders.Folder() + "user' " + ABI_CHECK + " '" + QVSECMP_PATH +
              "' --store 'USER:trader' --own " + kTraderSerial + " --peer " + kServerSerial + " 2>&1");
    EXPECT_EQ(result.status, 0) << result.output;
    // An exit status of 0 does not say which checks ran, so the lines that matter are looked for
    // one by one. Kind 12 is the number QvSecSystemType returns.
    EXPECT_NE(result.output.find("ok: kind 12 exports all of its names"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("ok: the transaction of a failed commit is still there to abort"),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("ok: a transaction open when its context closed went with the context"),
              std::string::npos)
        << result.output;
}

}  // namespace
