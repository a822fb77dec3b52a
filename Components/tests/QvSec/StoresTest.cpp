// The provider's identifiers, settings records, store choices, certificate collection, cipher
// map and installed certificates.

#include <gtest/gtest.h>

#include <filesystem>

#include "QvSec/CoreEngine.h"
#include "QvSec/CryptException.h"
#include "QvSec/ProviderSupport.h"
#include "platform/crypto/Algorithms.h"
#include "platform/crypto/Registry.h"

namespace {

using namespace qvsec_test;
using platform::crypto::Certificate;

// The raw pointer is taken with get(), not released, so `issued` still owns its certificate after
// the call.
Certificate Of(const Issued& issued) { return Certificate::Share(issued.cert.get()); }

std::string OpenFailure() {
    const char* text = Provider().QvSecErrorString(Provider().QvSecGetLastError());
    return text ? text : "<none>";
}

// Counts directory entries of any kind. A folder that cannot be opened, such as a missing one,
// gives an iterator equal to the end and so a count of 0, not an exception.
std::size_t FilesIn(const std::string& folder) {
    std::size_t n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); ++it)
        ++n;
    return n;
}

TEST(CertificateId, PartsOfNamesAndSerials) {
    // The rows fix which part stands for a whole name: CN or G with O after it, O when it is
    // alone, E beside C, and nothing for OU alone. A comma inside quotes does not end the value,
    // and the quotes stay in the result. A plus sign does not end it either, so "CN=A + O=B, C=RU"
    // gives "A + O=B".
    const struct {
        const char* name;
        const char* part;
    } names[] = {
        {"CN=Test CA, O=Org", "Test CA"},
        {"O=Org", "Org"},
        {"CN=\"Broker, Ltd\", O=Org", "\"Broker, Ltd\""},
        {"OU=Desk, G=Ivan, O=Org", "Ivan"},
        {"C=RU, E=ca@example.com", "ca@example.com"},
        {"OU=Only", ""},
        {"CN=A + O=B, C=RU", "A + O=B"},
    };
    for (const auto& n : names) EXPECT_EQ(NamePart(n.name), n.part) << n.name;

    const Pki& pki = Certificates();
    EXPECT_EQ(IdentifierOf(Of(pki.trader)), kTrader);
    EXPECT_EQ(Of(pki.trader).IssuerText(), "CN=Test CA, O=Org");
    // A serial whose top bit is set keeps the zero byte of its encoding.
    const Issued high =
        testing_support::MakeCertificate({"CN=High", {0xFF, 0x01}, -60, 3600, false, 1}, &pki.ca);
    // Each byte becomes two upper-case hex digits. The bytes FF 01 would read as a negative number
    // in DER, so the encoding starts with 00 and the text is 00FF01, not FF01.
    EXPECT_EQ(SerialPart(Of(high)), "00FF01");

    // Parsing splits at the comma and raises both halves to upper case. The registry key is built
    // from the parsed halves, so "0a1b,test ca" and "0A1B,Test CA" lead to the same record.
    const CertificateId parsed = ParseCertificateId("0a1b,test ca");
    EXPECT_EQ(parsed.serial, "0A1B");
    EXPECT_EQ(parsed.issuer, "TEST CA");
    EXPECT_EQ(RecordKey(parsed), "SOFTWARE\\QJX\\SECURITY\\0A1B,TEST CA");
    // Text without a comma yields no identifier at all: the serial is dropped too, not kept with
    // an empty issuer. Joining the halves with "|" checks both in one comparison.
    const CertificateId none = ParseCertificateId("0A1B");
    EXPECT_EQ(none.serial + "|" + none.issuer, "|");
}

TEST(CoreSettings, KeepsTheRecordsLayoutAndReadsShortAndRefusesLongValues) {
    Environment env;
    CoreSettings settings;
    settings.userLocation = true;
    settings.source = kSourceFile;
    settings.path = "/x/own.cer";
    settings.id = ParseCertificateId(kTrader);
    settings.hashOid = "2.16.840.1.101.3.4.2.1";
    settings.encodingRoutine = kRoutineSignAndEncrypt;
    settings.revocationMode = 1;
    // The record is a flat image with fixed offsets: location flag at 0, source at 4, issuer at
    // 268, serial at 396, hash OID at 1048, routine at 1304 and revocation mode at 1576. Moving a
    // field would make records already stored read wrongly, so offsets and total size are both
    // pinned. Numbers are checked by their first byte only, and texts are read up to their
    // terminating zero.
    const auto bytes = settings.Bytes();
    EXPECT_EQ(bytes.size(), 1828u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[4], 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[268])), "TEST CA");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[396])), "010AFF");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[1048])), "2.16.840.1.101.3.4.2.1");
    EXPECT_EQ(bytes[1304], 1);
    EXPECT_EQ(bytes[1576], 1);

    platform::crypto::Registry registry(Location::CurrentUser);
    const std::string key = RecordKey(settings.id);
    // A short value fills the start of the record; the rest stays as it was.
    ASSERT_EQ(registry.SetBinary(key, "bin", bytes.data(), 8), 0);
    // The id has to be set before reading, because the record's key is made from it. The 8 stored
    // bytes reach only the flag at 0 and the source at 4. The serial at 396 therefore keeps the
    // value set here, and the routine at 1304 stays 0 although the full image held 1 there.
    CoreSettings read;
    read.id = settings.id;
    ReadStoredSettings(Location::CurrentUser, read);
    EXPECT_TRUE(read.userLocation);
    EXPECT_EQ(read.source, kSourceFile);
    EXPECT_EQ(read.id.serial, "010AFF");
    EXPECT_EQ(read.encodingRoutine, 0u);

    // One byte more than the 1828 of a whole record. Such a value is refused with an exception,
    // not cut to size.
    std::vector<BYTE> tooLong(1829, 0);
    ASSERT_EQ(registry.SetBinary(key, "bin", tooLong.data(), 1829), 0);
    try {
        ReadStoredSettings(Location::CurrentUser, read);
        // Reached only when nothing was thrown. FAIL leaves the test at once, so a missing
        // exception cannot pass unnoticed.
        FAIL() << "read";
    } catch (const CCryptException& e) {
        EXPECT_EQ(e.Message(), "Error reading registry");
        EXPECT_EQ(e.Code(), 234u);
    }
    // No record was written for this identifier, so the failure comes one step earlier, at opening
    // the key, with another message and code than the value that is too long.
    CoreSettings missing;
    missing.id = ParseCertificateId("01,Nobody");
    try {
        ReadStoredSettings(Location::CurrentUser, missing);
        FAIL() << "read";
    } catch (const CCryptException& e) {
        EXPECT_EQ(e.Message(), "Error opening registry");
        EXPECT_EQ(e.Code(), 2u);
    }
}

TEST(StoreChoice, ChoosesTheLocationAndWhereTheSettingsComeFrom) {
    Environment env;
    // The trader's certificate only among the machine's.
    env.Remove(Location::CurrentUser, "MY", "trader.cer");
    env.Put(Location::LocalMachine, "MY", "trader.cer", Certificates().trader, true);
    env.Put(Location::LocalMachine, "Root", "ca.cer", Certificates().ca);
    // The choices without "@" take their settings from a record, so the machine's registry gets
    // one. The user's has none for this trader.
    env.Record(Location::LocalMachine, kTrader, kRoutineSign);
    const struct {
        const char* storeChoice;
        bool opens;
    } cases[] = {{"@s", true},     {"@S", true},  {"@x", false},  {"@", false},
                 {"System", true}, {"sys", true}, {"User", false}};
    // After an optional "@", a first letter s in either case means the machine's stores, where the
    // certificate is. All else, even "@" alone, means the user's, where it was removed, so "@x"
    // fails while "sys" opens.
    for (const auto& c : cases) {
        Context context(c.storeChoice, kTrader);
        EXPECT_EQ(static_cast<bool>(context), c.opens) << c.storeChoice << ": " << OpenFailure();
    }
}

TEST(StoreChoice, AFailedOpeningKeepsItsReasonUntilTheNextOne) {
    Environment env;
    const Library& l = Provider();
    {
        Context none("User", kTrader);
        EXPECT_FALSE(none);
        // The number and the text belong together: the provider's own message comes first, then a
        // line break and the system's wording for code 2.
        EXPECT_EQ(l.QvSecGetLastError(), 2);
        EXPECT_EQ(OpenFailure(), "Error opening registry\r\nThe system cannot find the file specified.");
        // With 2 as the stored code, asking for 3 gives null. Callers have to allow for that, as
        // OpenFailure does.
        EXPECT_EQ(l.QvSecErrorString(3), nullptr);
    }
    // The trader's certificate with another's key.
    env.Put(Location::CurrentUser, "MY", "mismatch.cer", Certificates().expired);
    // The key goes beside the certificate under the same base name, which pairs the server's key
    // with a certificate made for a different one.
    testing_support::WriteAll(env.Store(Location::CurrentUser, "MY") + "mismatch.key",
                              testing_support::KeyPem(Certificates().server.key.get()));
    {
        // "@User" needs no record, so the opening gets past the settings and fails at the key
        // check.
        Context mismatch("@User", "06,Test CA");
        EXPECT_FALSE(mismatch);
        // rfind with position 0 tests for a beginning: it returns 0 only when the text starts with
        // the phrase. What follows the phrase is left open.
        EXPECT_EQ(OpenFailure().rfind("Private key container test failed.", 0), 0u) << OpenFailure();
    }
    // A successful opening resets the code to 0, so a stale reason is not mistaken for a new
    // failure.
    Context opened("@User", kTrader);
    EXPECT_TRUE(opened);
    EXPECT_EQ(l.QvSecGetLastError(), 0);
}

TEST(Collection, WithoutAStoreBesidesDisallowedAndRequestNoContextOpens) {
    Environment env;
    // The removal has to come before the two Put calls, because it deletes everything below that
    // folder. Afterwards the trader's certificate, key included, exists only in "Disallowed",
    // which does not count as a place to find it.
    std::filesystem::remove_all(platform::crypto::SecurityFolder(Location::CurrentUser) + "Certificates");
    env.Put(Location::CurrentUser, "Disallowed", "trader.cer", Certificates().trader, true);
    env.Put(Location::CurrentUser, "REQUEST", "ca.cer", Certificates().ca);
    Context personal("@User", kTrader);
    EXPECT_FALSE(personal);
    EXPECT_EQ(OpenFailure().rfind("Error opening stores collection.", 0), 0u) << OpenFailure();
    // This opening names no certificate of its own and still fails, so it is the lack of usable
    // stores that stops it, not just the trader's absence.
    Context unpersonal(Provider().QvSecOpenContextUnpersonal("@User", 2));
    EXPECT_FALSE(unpersonal);
}

TEST(Engine, TakesTheFirstAlgorithmsOfItsProviderAndNeverPutsRc4ForRc2) {
    Environment env;
    // The settings are built as defaults for the identifier, with no record read, so the
    // algorithms checked below are the engine's own choice.
    const CoreEngine engine(DefaultSettings(Location::CurrentUser, ParseCertificateId(kTrader), 2), true);
    const auto hashes = platform::crypto::ListAlgorithms("", platform::crypto::AlgClass::Hash);
    ASSERT_FALSE(hashes.empty());
    // The expected value comes from the platform's list at run time, so the check holds whatever
    // that list starts with. The assertion above it keeps front() off an empty list.
    EXPECT_EQ(engine.Settings().hashOid, hashes.front().oid);
    // The map is keyed by the OID of the public key algorithm, here RSA, and gives the cipher used
    // with it. The next assertion must stop the test if the key is absent, since the end iterator
    // may not be dereferenced.
    const auto rsa = engine.CipherMap().find("1.2.840.113549.1.1.1");
    ASSERT_NE(rsa, engine.CipherMap().end());
    EXPECT_EQ(rsa->second.cipherOid, "2.16.840.1.101.3.4.1.42") << "AES-256-CBC, the first CBC cipher";
    // The whole map is walked, so the OID of RC4 is ruled out for each key algorithm, not just for
    // RSA.
    for (const auto& [key, choice] : engine.CipherMap())
        EXPECT_NE(choice.cipherOid, "1.2.840.113549.3.4") << key;
}

TEST(Installed, FindsByTheExactIssuerAndSerialAndSeesNewStoresWhenReopened) {
    Environment env;
    const Library& l = Provider();
    Context trader("@User", kTrader);
    ASSERT_TRUE(trader);
    // The issuer is compared whole but without regard to case, so "test ca" matches and "Test"
    // does not. The serial is compared as text, so "2" is not "02".
    EXPECT_TRUE(l.QvSecIsPublicInstalled(trader.get(), kServer));
    EXPECT_TRUE(l.QvSecIsPublicInstalled(trader.get(), "02,test ca"));
    EXPECT_FALSE(l.QvSecIsPublicInstalled(trader.get(), "02,Test")) << "an issuer's part is no issuer";
    EXPECT_FALSE(l.QvSecIsPublicInstalled(trader.get(), "2,Test CA"));

    // The certificate comes back as a const void pointer, yet the caller has to release it. The
    // const is cast away because X509_free takes a plain X509 pointer.
    X509* found = static_cast<X509*>(const_cast<void*>(l.QvFindCertificate(trader.get(), kServer)));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(X509_cmp(found, Certificates().server.cert.get()), 0);
    X509_free(found);

    // The file lands in the folder after the context was opened. The context goes on answering
    // from the stores as it opened them until QvSecReopenPublicStores is called.
    env.Put(Location::CurrentUser, "AddressBook", "messenger.cer", Certificates().messenger);
    EXPECT_FALSE(l.QvSecIsPublicInstalled(trader.get(), "08,Test CA"));
    EXPECT_TRUE(l.QvSecReopenPublicStores(trader.get()));
    EXPECT_TRUE(l.QvSecIsPublicInstalled(trader.get(), "08,Test CA"));
}

TEST(Installed, PublicCertificatesGoAmongThePeersAndNeverAmongTheAnchors) {
    Environment env;
    const Library& l = Provider();
    const Pki& pki = Certificates();
    Context trader("@User", kTrader);
    ASSERT_TRUE(trader);
    const std::string peers = env.Store(Location::CurrentUser, "AddressBook");
    const std::string anchors = env.Store(Location::CurrentUser, "Root");
    // The environment may already hold certificates in this store, so the later check counts the
    // growth and not a total.
    const std::size_t before = FilesIn(peers);

    const std::string der = testing_support::Der(pki.messenger.cert.get());
    // "Root" is asked for, yet the certificate ends up in "AddressBook". The name given does not
    // decide where it goes, so no caller can add an anchor this way.
    EXPECT_TRUE(l.QvSecInstallPublic(trader.get(), "Root", der.data(), static_cast<LONG>(der.size())))
        << trader.Error();
    EXPECT_TRUE(l.QvSecIsPublicInstalled(trader.get(), "08,Test CA"));
    // A bag of certificates as OpenSSL writes one, an authority among them.
    const std::string bag = env.Path("bag.p7b");
    // The tool packs two certificates, an authority and a stranger, into one DER bag without a
    // revocation list.
    const auto made = OpenSsl("crl2pkcs7 -nocrl -outform DER -out '" + bag + "' -certfile '" +
                              env.File("two.pem", testing_support::Pem(pki.otherCa.cert.get()) +
                                                      testing_support::Pem(pki.stranger.cert.get())) +
                              "'");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string bagBytes = testing_support::ReadAll(bag);
    EXPECT_TRUE(
        l.QvSecInstallPublic(trader.get(), "Root", bagBytes.data(), static_cast<LONG>(bagBytes.size())));
    // One file from the single certificate and two from the bag make three. "Root" still holds one
    // file, although it was named in both calls.
    EXPECT_EQ(FilesIn(peers), before + 3);
    EXPECT_EQ(FilesIn(anchors), 1u);
    // The installed authority is trusted for nothing.
    env.Record(Location::CurrentUser, kTrader, kRoutineEncrypt);
    // The record is written before this opening because "User" reads it then, and its routine
    // makes the context encrypt.
    Context encrypts("User", kTrader);
    // The message is about validation, not about a certificate that was not found. The recipient
    // is thus known from the bag, but its chain ends at an authority that is not among the
    // anchors.
    EXPECT_TRUE(Encrypt(encrypts, "05,Other CA", "x").empty());
    EXPECT_EQ(encrypts.Error().rfind("Cert Validation failed \"05,Other CA\"", 0), 0u) << encrypts.Error();

    EXPECT_FALSE(l.QvSecInstallPublic(trader.get(), "AddressBook", "junk", 4));
    EXPECT_EQ(trader.Error().rfind("Failed to open temporary file as certificates store [", 0), 0u)
        << trader.Error();
    // The same bytes were accepted above, so these two refusals come from the null store name and
    // the zero length alone.
    EXPECT_FALSE(l.QvSecInstallPublic(trader.get(), nullptr, der.data(), static_cast<LONG>(der.size())));
    EXPECT_FALSE(l.QvSecInstallPublic(trader.get(), "AddressBook", der.data(), 0));
}

}  // namespace
