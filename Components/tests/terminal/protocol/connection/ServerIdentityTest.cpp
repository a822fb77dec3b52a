// The server's identity over TLS against tools/market-sim: a certificate the terminal's authority
// issued is taken only when it is for the address connected to and for server authentication.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/protocol/MarketSim.h"
#include "terminal/protocol/connection/ConnectionTestSupport.h"

namespace {

using connection_test::CTestOwner;
using connection_test::CTestRegistry;
using connection_test::SCertificates;
using Items = std::vector<std::string>;

// Server certificates of the tests' authority that are not the simulator's to show at 127.0.0.1 or
// localhost, each with its key: "<name>.pem" and "<name>.key".
struct SOtherServers {
    // Empty when every certificate was made, otherwise the output of the failed script. Tests must
    // check it before they use the files.
    std::string error;
    // Must end in a slash, because the test appends a certificate's name to it directly.
    std::string folder;

    static const SOtherServers& Get() {
        // Made once, at the first call, and shared from then on. A failure is kept as well: later
        // calls get the same error and do not try again.
        static const SOtherServers made = Make();
        return made;
    }

private:
    static SOtherServers Make() {
        // Static, so that the files outlive this function; a local folder would be gone before the
        // first simulator reads its certificate.
        static testing_support::TempDir dir;
        const SCertificates& certs = SCertificates::Get();
        // Keeps the path up to and including the last slash: /x/ca.pem gives /x/. The authority's
        // key is expected beside its certificate, as ca.key.
        const std::string authority = certs.authority.substr(0, certs.authority.rfind('/') + 1);
        SOtherServers s;
        s.folder = dir.folder();
        // Builds one chain of shell commands: write the extension file, make a key and a request,
        // have the authority sign it. The names go in unquoted, so they must hold no spaces. The
        // extension text carries a backslash and an n, which the shell's printf turns into a line
        // end.
        const auto issue = [&](const std::string& name, const std::string& subject, const std::string& ext) {
            return "printf '" + ext + "' > " + name + ".ext && openssl req -newkey ec -pkeyopt " +
                   "ec_paramgen_curve:prime256v1 -nodes -keyout " + name + ".key -out " + name +
                   ".csr -subj " + subject + " && openssl x509 -req -in " + name + ".csr -CA '" + authority +
                   "ca.pem' -CAkey '" + authority + "ca.key' -CAcreateserial -days 2 -extfile " + name +
                   ".ext -out " + name + ".pem";
        };
        const std::string script =
            "cd '" + s.folder + "' && " +
            issue("elsewhere", "/CN=elsewhere.example",
                  "subjectAltName=DNS:elsewhere.example,IP:10.9.8.7\\n") +
            " && " +
            issue("client-only", "/CN=localhost",
                  "subjectAltName=DNS:localhost,IP:127.0.0.1\\nextendedKeyUsage=clientAuth\\n") +
            " && " + issue("subject-only", "/CN=localhost", "basicConstraints=CA:FALSE\\n");
        // The parentheses make the redirection cover the whole chain; without them only the last
        // command's error text would reach the output.
        const auto result = testing_support::Shell("( " + script + " ) 2>&1");
        if (result.status != 0) s.error = result.output;
        return s;
    }
};

TEST(ServerIdentity, ACertificateOfTheSameAuthorityThatIsNotThisServersEndsTheRunBeforeTheLogin) {
    const SCertificates& certs = SCertificates::Get();
    const SOtherServers& others = SOtherServers::Get();
    ASSERT_EQ(certs.error, "");
    ASSERT_EQ(others.error, "");
    CTestRegistry registry;
    // Trust is given to the authority that signed these certificates, so a refusal below comes
    // from the address or the purpose and not from an unknown issuer.
    registry.Set(QvComm2::IRegistryReader::Hive::CurrentUser, "SOFTWARE\\QJX\\QvSecMP", certs.trustOnly);
    struct SCase {
        const char* certificate;
        const char* host;
    };
    const SCase cases[] = {
        {"elsewhere", "127.0.0.1"},     // another party's address
        {"elsewhere", "localhost"},     // and name
        {"client-only", "127.0.0.1"},   // the right address, but not for a server
        {"subject-only", "localhost"},  // the name in the subject alone, no subjectAltName
    };
    for (const SCase& c : cases) {
        const std::string what = std::string(c.certificate) + " at " + c.host;
        testing_support::TempDir files;
        const std::string base = others.folder + c.certificate;
        protocol_test::CSimulator sim({"--user", "trader:s3cret", "--tls-cert", base + ".pem", "--tls-key",
                                       base + ".key", "--record", files.file("received")});
        ASSERT_NE(sim.Port(), 0) << what;
        CTestOwner owner;
        QvController::CBaseConnection connection(owner);
        connection_test::Configure(connection, sim.Port(), "s3cret", true);
        // Configure has filled the login in; only the host is replaced, as it is the address the
        // certificate is checked against.
        QvComm2::SLoginInfo login = connection.GetLoginInfo();
        login.host = c.host;
        connection.SetLoginInfo(login);
        connection.SetDump("Tessamar", files.folder().c_str(), 0);
        ASSERT_TRUE(connection.startUp()) << what;
        // The list holds nothing else, so neither a secured event nor any message came before the
        // end.
        EXPECT_EQ(owner.Until("disconnected"), Items{"disconnected"}) << what;
        EXPECT_FALSE(connection.IsSecured()) << what;
        EXPECT_FALSE(connection.Login(nullptr)) << what;
        connection.shutDown();
        const std::string dump = testing_support::ReadAll(files.file("Tessamar.log"));
        // Both texts are checked, since the disconnection alone would not show that the handshake
        // was the step that failed.
        EXPECT_NE(dump.find("Handshake failed."), std::string::npos) << what << "\n" << dump;
        EXPECT_EQ(dump.find("handshake complete"), std::string::npos) << what << "\n" << dump;
    }
}

}  // namespace
