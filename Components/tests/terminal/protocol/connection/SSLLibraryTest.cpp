// The binding of QvSSLPro.so: where it is loaded from, which libraries it accepts, what the library
// exports, and how a key container text finds its key file.

#include "terminal/protocol/comm/SSLLibrary.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "common/Shell.h"
#include "terminal/protocol/connection/ConnectionTestSupport.h"

namespace {

using Hive = QvComm2::IRegistryReader::Hive;
using QvComm2::CSSLLibrary;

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
                                            "QvSSL_SetPSEPassword"};

// Loads from the folder for the test's lifetime.
class CFolder {
public:
    explicit CFolder(const std::string& folder) : m_previous(CSSLLibrary::SetFolder(folder)) {}
    ~CFolder() { CSSLLibrary::SetFolder(m_previous); }

private:
    std::string m_previous;
};

TEST(SSLLibrary, IsLoadedByItsFullPathBesideTheProgramAndExportsItsEntryPointsOnly) {
    const std::string path = CSSLLibrary::GetPath();
    ASSERT_EQ(path.front(), '/');
    EXPECT_EQ(path.substr(path.rfind('/')), "/QvSSLPro.so");
    EXPECT_TRUE(CSSLLibrary::IsAvailable());

    const auto listed = testing_support::Shell("nm -D --defined-only '" + path + "'");
    ASSERT_EQ(listed.status, 0);
    std::set<std::string> exported;
    std::istringstream lines(listed.output);
    for (std::string address, type, name; lines >> address >> type >> name;) exported.insert(name);
    EXPECT_EQ(exported, kEntryPoints);
}

TEST(SSLLibrary, RefusesALibraryWithoutAnEntryPointAndAcceptsOneWithoutPasswordSetters) {
    {
        CFolder stub(SSL_STUBS_DIR "/without-read-data");
        EXPECT_FALSE(CSSLLibrary::IsAvailable());
        EXPECT_THROW(CSSLLibrary(nullptr, nullptr, nullptr, nullptr), QvSSL::Load_failed);
    }
    {
        CFolder stub(SSL_STUBS_DIR "/without-passwords");
        CSSLLibrary library("key.pem", "k", "t", "p");
        EXPECT_EQ(library.QvSSL_SetKeyPassword, nullptr);
        EXPECT_NE(library.QvSSLHaveReadData, nullptr);
    }
    testing_support::TempDir empty;
    CFolder none(empty.folder());
    EXPECT_FALSE(CSSLLibrary::IsAvailable());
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
        std::string keyFile = "untouched";
        EXPECT_EQ(QvComm2::FindKeyDirectory(c.container, keyFile), c.found) << c.container;
        EXPECT_EQ(keyFile, c.keyFile) << c.container;
    }
}

}  // namespace
