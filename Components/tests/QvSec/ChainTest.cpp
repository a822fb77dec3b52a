// Chain checks of the certificates a message involves: expired, revoked and unknown-issuer
// certificates, revocation lists wherever they are given, and the reasons the failure gives.

#include <gtest/gtest.h>

#include "QvSec/CoreEngine.h"
#include "QvSec/ProviderSupport.h"

namespace {

using namespace qvsec_test;

constexpr const char* kRevoked = "07,Test CA";

// The failure of encrypting "x" to the peer under the context, or "encrypted".
std::string EncryptFailure(const Context& context, const char* peer) {
    return Encrypt(context, peer, "x").empty() ? context.Error() : "encrypted";
}

TEST(ChainFailureText, NamesTheCertificateTheStatusAndEachBitInItsOrder) {
    EXPECT_EQ(ChainFailureText("010AFF,Test CA", 0x21),
              "Cert Validation failed \"010AFF,Test CA\".\nReason code: 0x00000021\n"
              "This certificate or one of the certificates in the certificate chain is not time-valid.\n"
              "The certificate or certificate chain is based on an untrusted root.\n");
    // The chain bits come after the name-constraint ones they outnumber; unknown bits add nothing.
    EXPECT_EQ(ChainFailureText("1,A", 0x10000 | 0x100 | 0x4000000),
              "Cert Validation failed \"1,A\".\nReason code: 0x04010100\n"
              "The certificate chain is not complete.\nCERT_TRUST_INVALID_EXTENSION.\n");
}

TEST(Chain, RefusesAnExpiredOwnCertificateBeforeSigning) {
    Environment env;
    env.Put(Location::CurrentUser, "MY", "expired.cer", Certificates().expired, true);
    Context expired("@User", "06,Test CA");
    ASSERT_TRUE(expired) << Provider().QvSecErrorString(Provider().QvSecGetLastError());
    EXPECT_EQ(
        EncryptFailure(expired, kServer),
        "Cert Validation failed \"06,Test CA\".\nReason code: 0x00000001\n"
        "This certificate or one of the certificates in the certificate chain is not time-valid.\n [1609]");
}

TEST(Chain, RefusesPeersThatAreRevokedOrOfAnUnknownIssuer) {
    Environment env;
    const Pki& pki = Certificates();
    env.Put(Location::CurrentUser, "AddressBook", "revoked.cer", pki.revoked);
    env.Put(Location::CurrentUser, "AddressBook", "stranger.cer", pki.stranger);
    env.Record(Location::CurrentUser, kTrader, kRoutineEncrypt);
    {
        Context trader("User", kTrader);
        EXPECT_EQ(EncryptFailure(trader, kRevoked), "encrypted") << "no list, no revocation";
        EXPECT_EQ(EncryptFailure(trader, "05,Other CA"),
                  "Cert Validation failed \"05,Other CA\".\nReason code: 0x00010000\n"
                  "The certificate chain is not complete.\n [1609]");
    }
    // A list of the authority is used wherever it is given, the record's "no check" notwithstanding.
    env.PutCrl(Location::CurrentUser, "CA", "test-ca.crl", testing_support::MakeCrl(pki.ca, {{0x07}}));
    Context trader("User", kTrader);
    EXPECT_EQ(
        EncryptFailure(trader, kRevoked),
        "Cert Validation failed \"07,Test CA\".\nReason code: 0x00000004\n"
        "Trust for this certificate or one of the certificates in the certificate chain has been revoked.\n"
        " [1609]");
    EXPECT_EQ(EncryptFailure(trader, kServer), "encrypted");
}

TEST(Chain, RevocationModesAskForListsWhereTheyCheck) {
    const Pki& pki = Certificates();
    constexpr const char* kUnknown =
        "Reason code: 0x01000040\n"
        "The revocation status of the certificate or one of the certificates in the certificate chain is "
        "unknown.\nCERT_TRUST_IS_OFFLINE_REVOCATION.\n [1609]";
    struct SCase {
        DWORD mode;
        bool withList;
        bool listExpired;
        bool encrypts;
    };
    const SCase cases[] = {
        {0, false, false, false}, {0, true, false, true},  {1, false, false, false},
        {1, true, false, true},   {2, false, false, true}, {2, true, true, false},
    };
    for (const SCase& c : cases) {
        Environment env;
        env.Record(Location::CurrentUser, kTrader, kRoutineSign, c.mode);
        if (c.withList)
            env.PutCrl(Location::CurrentUser, "CA", "test-ca.crl",
                       c.listExpired ? testing_support::MakeCrl(pki.ca, {}, -2 * 86400, -86400)
                                     : testing_support::MakeCrl(pki.ca, {}));
        Context trader("User", kTrader);
        ASSERT_TRUE(trader);
        const std::string failure = EncryptFailure(trader, kServer);
        if (c.encrypts) {
            EXPECT_EQ(failure, "encrypted") << c.mode << c.withList;
        } else {
            EXPECT_NE(failure.find(kUnknown), std::string::npos) << c.mode << c.withList << "\n" << failure;
            EXPECT_EQ(failure.rfind("Cert Validation failed \"010AFF,Test CA\".\n", 0), 0u) << failure;
        }
    }
}

TEST(Chain, TrustsOnlyItsAnchorsAndNoSystemOnes) {
    Environment env;
    env.Remove(Location::CurrentUser, "Root", "ca.cer");
    Context trader("@User", kTrader);
    ASSERT_TRUE(trader);
    const std::string failure = EncryptFailure(trader, kServer);
    EXPECT_EQ(failure.rfind("Cert Validation failed \"010AFF,Test CA\".\nReason code: 0x00010000\n", 0), 0u)
        << failure;
    // The machine's anchors count for the user as well.
    env.Put(Location::LocalMachine, "Root", "ca.cer", Certificates().ca);
    Context again("@User", kTrader);
    EXPECT_EQ(EncryptFailure(again, kServer), "encrypted");
}

}  // namespace
