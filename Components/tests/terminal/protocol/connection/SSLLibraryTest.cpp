// The binding of QvSSLPro.so: where it is loaded from, which libraries it accepts, what the library
// exports, and how a key container text finds its key file.

#include "terminal/protocol/comm/SSLLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>

#include "common/ScopedVariable.h"
#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/crypto/Certificate.h"
#include "platform/crypto/Registry.h"
#include "security/Pki.h"
#include "terminal/protocol/connection/ConnectionTestSupport.h"

namespace {

using Hive = QvComm2::IRegistryReader::Hive;
using QvComm2::CSSLLibrary;

// Checks the binding from the outside: the path it loads from and the names exported there, stubs
// with exports left out, the password each thread's context opens with, and the two lookups that
// turn a store or container text into a certificate's end or a key file. The folder to load from
// is set through a static call and so is shared by the whole program; CFolder puts the earlier one
// back when its scope ends. The lookups read a registry that each test fills first.
const std::set<std::string> kEntryPoints = {"QvSSLInit",
                                            "QvSSLGetLastError",
                                            "QvSSLErrorString",
                                            "QvSSLOpenSSLContext",
                                            "QvSSLCloseSSLContext",
                                            "QvSSLOpenSSLSessionContext",
                                            "QvSSLCloseSSLSessionContext",
                                            "QvSSLHandshake",
                                            "QvSSLWrite",
                                            "QvSSLRead",
                                            "QvSSLHaveReadData",
                                            "QvSSL_SetKeyPassword",
                                            "QvSSL_SetTokenPassword",
                                            "QvSSL_SetPSEPassword",
                                            "QvSSLSetPeerName",
                                            "QvSSLGetPeerCertificate"};

// Loads from the folder for the test's lifetime.
class CFolder {
public:
    // SetFolder hands back the folder it replaces, which is kept for the destructor. Nested scopes
    // must end in the reverse order of their making, or an inner folder would be restored last.
    explicit CFolder(const std::string& folder) : m_previous(CSSLLibrary::SetFolder(folder)) {}
    ~CFolder() { CSSLLibrary::SetFolder(m_previous); }

private:
    std::string m_previous;
};

TEST(SSLLibrary, IsLoadedByItsFullPathBesideTheProgramAndExportsItsEntryPointsOnly) {
    const std::string path = CSSLLibrary::GetPath();
    ASSERT_EQ(path.front(), '/');
    // The part from the last slash on is compared, so /opt/x/QvSSLPro.so gives /QvSSLPro.so
    // whatever folder the program lies in.
    EXPECT_EQ(path.substr(path.rfind('/')), "/QvSSLPro.so");
    EXPECT_TRUE(CSSLLibrary::IsAvailable());

    // With these switches nm lists the dynamic symbols the library itself defines, one per line as
    // address, type and name, which the loop below reads in threes. The quotes let the path hold
    // spaces.
    const auto listed = testing_support::Shell("nm -D --defined-only '" + path + "'");
    ASSERT_EQ(listed.status, 0);
    std::set<std::string> exported;
    std::istringstream lines(listed.output);
    for (std::string address, type, name; lines >> address >> type >> name;) exported.insert(name);
    // The sets must be equal, so a stray export fails the test as well as a missing entry point; a
    // new entry point has to be added to kEntryPoints too.
    EXPECT_EQ(exported, kEntryPoints);
}

TEST(SSLLibrary, RefusesALibraryWithoutAnEntryPointAndAcceptsOneWithoutPasswordSetters) {
    {
        // The block ends this folder's use before the next stub's folder is set.
        CFolder stub(std::string(SSL_STUBS_DIR) + "/without-read-data");
        EXPECT_FALSE(CSSLLibrary::IsAvailable());
        // The same lack that IsAvailable reports as false makes the constructor throw.
        EXPECT_THROW(CSSLLibrary(nullptr, nullptr, nullptr, nullptr), QvSSL::Load_failed);
    }
    {
        CFolder stub(std::string(SSL_STUBS_DIR) + "/without-passwords");
        CSSLLibrary library("key.pem", "k", "t", "p");
        // A missing setter leaves its pointer null and does not fail the load, even though
        // passwords were given to the constructor. Callers must test the pointer before they call
        // through it.
        EXPECT_EQ(library.QvSSL_SetKeyPassword, nullptr);
        EXPECT_NE(library.QvSSLHaveReadData, nullptr);
        // Nor can it show the server's certificate: no session of it passes the server's check.
        std::string why;
        EXPECT_FALSE(library.CheckPeerCertificate(1, "127.0.0.1", why));
        EXPECT_EQ(why, "the SSL library cannot show the server's certificate");
    }
    testing_support::TempDir empty;
    // Declared after the temporary folder, so the earlier setting is back before that folder goes
    // away.
    CFolder none(empty.folder());
    EXPECT_FALSE(CSSLLibrary::IsAvailable());
}

// Two connections set their key files and passwords up at once, each on its own thread: each context
// opens with its own, whichever thread set them last.
TEST(SSLLibrary, EachConnectionsContextOpensWithItsOwnKeyFileAndPassword) {
    const connection_test::SCertificates& certs = connection_test::SCertificates::Get();
    ASSERT_EQ(certs.error, "");
    // The promises fix one order: the first thread sets its password, the second sets a wrong one,
    // the first opens, and only then the second opens. If the passwords were shared by the
    // process, the first would open with the second's wrong one and fail.
    std::promise<void> firstSet, secondSet, firstOpened;
    std::uint32_t firstContext = 0, secondContext = 0;
    int secondError = 0;
    std::thread first([&] {
        CSSLLibrary library(certs.withClient.c_str(), "keypass", "", "");
        firstSet.set_value();
        secondSet.get_future().wait();
        firstContext = library.QvSSLOpenSSLContext("USER:");
        if (firstContext) library.QvSSLCloseSSLContext(firstContext);
        // Set only after the first context is closed, so the second thread opens its own while the
        // first's is no longer there.
        firstOpened.set_value();
    });
    std::thread second([&] {
        firstSet.get_future().wait();
        CSSLLibrary library(certs.withClient.c_str(), "not the password", "", "");
        secondSet.set_value();
        firstOpened.get_future().wait();
        secondContext = library.QvSSLOpenSSLContext("USER:");
        // Read on the thread whose open failed and before any other call into the library, so the
        // error belongs to that open.
        secondError = library.QvSSLGetLastError();
        if (secondContext) library.QvSSLCloseSSLContext(secondContext);
    });
    // The results are plain variables written by the threads; joining both is what makes it right
    // to read them below.
    first.join();
    second.join();
    EXPECT_NE(firstContext, 0u) << "the first connection's password was taken over by the second's";
    EXPECT_EQ(secondContext, 0u);
    EXPECT_EQ(secondError, QVSSL_E_KEY_PASSWORD);
}

// QvSecMP's settings name the user's certificate by file or folder; its end is read from the one with
// the context's serial number, through the providers' registry.
TEST(SSLLibrary, FindsTheEndOfTheCertificateQvSecMPsSettingsName) {
    testing_support::TempDir dir;
    // Points the user's configuration folder into the temporary folder before the registry is
    // opened.
    testing_support::ScopedVariable home("XDG_CONFIG_HOME", dir.file("config"));
    const QvComm2::CProviderRegistryScope providers;
    using testing_support::MakeCertificate;
    const testing_support::Issued ca = MakeCertificate({"CN=CA", {0x01}, -86400, 3650L * 86400, true, 0});
    const testing_support::Issued own =
        MakeCertificate({"CN=Own", {0x0A, 0x1B}, -3600, 5L * 86400, false, 1}, &ca);
    // The two user certificates differ in serial number and in their end, 5 * 86400 against 9 *
    // 86400, so an end read from the wrong one would not match.
    const testing_support::Issued other =
        MakeCertificate({"CN=Other", {0x02}, -3600, 9L * 86400, false, 2}, &ca);
    // The wanted certificate comes second in the file, so a lookup that looked at the first one
    // alone would miss it.
    testing_support::WriteAll(dir.file("both.pem"),
                              testing_support::Pem(other.cert.get()) + testing_support::Pem(own.cert.get()));
    std::filesystem::create_directories(dir.file("folder"));
    testing_support::WriteAll(dir.file("folder/a.pem"), testing_support::Pem(other.cert.get()));
    testing_support::WriteAll(dir.file("folder/b.pem"), testing_support::Pem(own.cert.get()));
    platform::crypto::Registry registry(platform::crypto::Location::CurrentUser);
    // Writes one text value with its closing zero, hence size() + 1; an empty text is stored as
    // one byte. The ASSERT inside returns from the lambda only, so after a failed write the test
    // still goes on to the lookups.
    const auto set = [&](const std::string& sub, const char* name, const std::string& value) {
        ASSERT_EQ(registry.SetValue("SOFTWARE\\QJX\\QvSecMP\\" + sub, name, REG_SZ, value.c_str(),
                                    static_cast<DWORD>(value.size() + 1)),
                  0);
    };
    set("file", "CertFile", dir.file("both.pem"));
    set("folder", "CertFile", "");
    set("folder", "CertDir", dir.file("folder"));
    SYSTEMTIME expected{};
    ASSERT_TRUE(platform::crypto::Certificate::Share(own.cert.get()).NotAfter(expected));
    struct SCase {
        const char* storeChoice;
        const char* serial;
        bool found;
    };
    // The serial number compares by value: the bytes 0A 1B answer to 0A1B, 0a1b and 00A1B. The
    // folder key has an empty CertFile, so its CertDir is used. Not found are a serial no
    // certificate has, the SYSTEM hive where nothing was written, a key that does not exist, and a
    // text without a hive prefix.
    const SCase cases[] = {
        {"USER:file", "0A1B", true}, {"user:folder", "0a1b", true},  {"USER:folder", "00A1B", true},
        {"USER:file", "0C", false},  {"SYSTEM:file", "0A1B", false}, {"USER:none", "0A1B", false},
        {"file", "0A1B", false},
    };
    for (const SCase& c : cases) {
        SYSTEMTIME end{};
        EXPECT_EQ(QvComm2::FindQvSecMPCertificateEnd(c.storeChoice, c.serial, end), c.found) << c.storeChoice;
        if (c.found) {
            // Compared down to the minute; the seconds are left out.
            EXPECT_EQ(std::make_tuple(end.wYear, end.wMonth, end.wDay, end.wHour, end.wMinute),
                      std::make_tuple(expected.wYear, expected.wMonth, expected.wDay, expected.wHour,
                                      expected.wMinute))
                << c.storeChoice;
        }
    }
}

TEST(SSLLibrary, FindsTheKeyFileOfAKeyContainerInItsHive) {
    connection_test::CTestRegistry registry;
    registry.Set(Hive::LocalMachine, "SOFTWARE\\QJX\\QvSecMP", "/keys/machine.pem");
    registry.Set(Hive::LocalMachine, "SOFTWARE\\QJX\\QvSecMP\\desk", "/keys/desk.pem");
    registry.Set(Hive::CurrentUser, "SOFTWARE\\QJX\\QvSecMP\\a\\b", "/keys/user.pem");
    registry.Set(Hive::CurrentUser, "SOFTWARE\\QJX\\QvSecMP\\bare", "", false);
    struct SCase {
        const char* container;
        bool found;
        const char* keyFile;
    };
    // The prefix chooses the hive, SYSTEM: for LocalMachine and USER: for CurrentUser, and is
    // taken in all capitals or all small letters, but not as System:. The rest is the path below
    // QvSecMP, so user:a\b reads the key a\b. USER: alone finds nothing because no value was set
    // at the root of that hive, while USER:bare is found with an empty key file.
    const SCase cases[] = {
        {"SYSTEM:", true, "/keys/machine.pem"},
        {"system:desk", true, "/keys/desk.pem"},
        {"user:a\\b", true, "/keys/user.pem"},
        {"USER:bare", true, ""},
        {"USER:", false, ""},
        {"System:desk", false, ""},
        {"desk", false, ""},
        {"", false, ""},
    };
    for (const SCase& c : cases) {
        // The starting text shows that a failed lookup empties the result and does not leave the
        // caller's old value in it.
        std::string keyFile = "untouched";
        EXPECT_EQ(QvComm2::FindKeyDirectory(c.container, keyFile), c.found) << c.container;
        EXPECT_EQ(keyFile, c.keyFile) << c.container;
    }
}

}  // namespace
