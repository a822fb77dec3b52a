// The "TXML" element of the settings file: every value written and read back by xmllint and Python's
// reader, the password only protected (an older reversible form still read), and the changed flag
// that decides a reconnect: the connection's four values against the file's, nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/UserHomes.h"
#include "terminal/app/settings/StoredPasswords.h"
#include "terminal/connectors/TxmlConnector.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Base64.h"

namespace {

// Loading from an element without attributes first gives the fields not assigned below their load
// defaults, so strategyid and strategyid_bex later read back as 0. The ampersand, quote and angle
// brackets in login and password make the saved file depend on XML escaping.
CTxmlConnectorSettings Filled() {
    CTxmlConnectorSettings s;
    s.Load(*Win32::CConfigNode::Create("TXML"));
    s.host = "tx.example";
    s.port = "3900";
    s.login = "trader&co";
    s.password = "pa\"ss<1>";
    s.account = "TQ-1";
    s.account_f = "FO-1";
    s.account_bex = "SPB-1";
    s.strategyid_f = "7";
    s.send_all_deals_f = 1;
    s.load_deals_on_connect_bex = 1;
    return s;
}

// The settings file with the record saved into its "Connectors" block.
void StoreSettingsFile(CTxmlConnectorSettings& s) {
    // GetConfigFilePath is asked again at each use, so a caller makes its CUserHomes before
    // calling this.
    std::filesystem::create_directories(std::filesystem::path(GetConfigFilePath()).parent_path());
    auto root = Win32::CConfigNode::Create("QvAdmin");
    s.Save(*root->AddChild("Connectors")->AddChild("TXML"));
    root->Save(GetConfigFilePath().c_str());
}

TEST(TxmlSettings, TheElementKeepsEveryValueAndNoClearPassword) {
    app_testing::CUserHomes homes;
    CTxmlConnectorSettings s = Filled();
    StoreSettingsFile(s);
    const std::string path = GetConfigFilePath();
    EXPECT_EQ(testing_support::Shell("xmllint --noout '" + path + "' 2>&1").status, 0);
    // ElementTree undoes the escaping, so the login prints as trader&co. An attribute that was not
    // written makes t.get return None, the concatenation then raises, and the output no longer
    // matches.
    const auto read = testing_support::Shell(
        "python3 -c \"import sys, xml.etree.ElementTree as E; t = E.parse(sys.argv[1]).getroot()"
        ".find('Connectors/TXML'); print(' '.join(k + '=' + t.get(k) for k in ['host', 'port', 'login',"
        " 'account', 'account_f', 'account_bex', 'strategyid', 'strategyid_f', 'strategyid_bex', "
        "'send_all_deals',"
        " 'send_all_deals_f', 'send_all_deals_bex', 'load_deals_on_connect', 'load_deals_on_connect_f',"
        " 'load_deals_on_connect_bex']))\" '" +
        path + "'");
    EXPECT_EQ(read.output,
              "host=tx.example port=3900 login=trader&co account=TQ-1 account_f=FO-1 account_bex=SPB-1 "
              "strategyid=0 "
              "strategyid_f=7 strategyid_bex=0 send_all_deals=0 send_all_deals_f=1 send_all_deals_bex=0 "
              "load_deals_on_connect=0 load_deals_on_connect_f=0 load_deals_on_connect_bex=1\n");
    const std::string file = testing_support::ReadAll(path);
    // The start of the password is sought both as an XML writer would escape it and as raw text,
    // since either spelling would mean it was stored in clear.
    EXPECT_EQ(file.find("pa&quot;ss"), std::string::npos);
    EXPECT_EQ(file.find("pa\"ss"), std::string::npos);

    CTxmlConnectorSettings again;
    again.Load(*Win32::CConfigNode::Load(path.c_str())->FindChild("Connectors")->FindChild("TXML"));
    EXPECT_EQ(again.password, s.password);
    // Three fields are checked at once: "trader&co", "SPB-1" and "7" join to "trader&coSPB-17".
    EXPECT_EQ(again.login + again.account_bex + again.strategyid_f, "trader&coSPB-17");
    EXPECT_EQ(again.load_deals_on_connect_bex, 1);

    // A value of the older reversible form (each byte inverted, then Base64) is still read.
    std::string inverted = "old-secret";
    // Inverting a byte twice gives it back: 'o' is 0x6F and becomes 0x90, and the reader has to
    // turn that into 0x6F again.
    for (char& c : inverted) c = static_cast<char>(~static_cast<unsigned char>(c));
    std::vector<BYTE> encoded;
    Win32::Base64Encode(inverted.data(), inverted.size(), encoded);
    auto node = Win32::CConfigNode::Create("TXML");
    // The encoder fills a vector of bytes, so a string is built from it to supply the terminating
    // zero that c_str() promises.
    node->SetAttribute("password", std::string(encoded.begin(), encoded.end()).c_str());
    CTxmlConnectorSettings old;
    old.Load(*node);
    EXPECT_EQ(old.password, "old-secret");
}

TEST(TxmlSettings, OnlyTheConnectionsValuesCountAsAChange) {
    app_testing::CUserHomes homes;
    {
        // This block has to run before StoreSettingsFile, while there is no settings file to
        // compare with.
        CTxmlConnectorSettings empty;
        empty.Load(*Win32::CConfigNode::Create("TXML"));
        EXPECT_FALSE(empty.Save(*Win32::CConfigNode::Create("TXML"))) << "no file, nothing set";
        CTxmlConnectorSettings s = Filled();
        EXPECT_TRUE(s.Save(*Win32::CConfigNode::Create("TXML"))) << "no file: the stored values are empty";
    }
    CTxmlConnectorSettings stored = Filled();
    StoreSettingsFile(stored);
    // The change is a plain function pointer, so the lambdas below cannot capture anything; each
    // one edits only the record it is given.
    struct SCase {
        const char* name;
        void (*change)(CTxmlConnectorSettings&);
        bool changed;
    } cases[] = {
        {"unchanged", [](CTxmlConnectorSettings&) {}, false},
        {"strategy number", [](CTxmlConnectorSettings& s) { s.strategyid = "12"; }, false},
        {"account", [](CTxmlConnectorSettings& s) { s.account = "TQ-2"; }, false},
        {"port", [](CTxmlConnectorSettings& s) { s.port = "3901"; }, true},
        {"host", [](CTxmlConnectorSettings& s) { s.host = "other"; }, true},
        {"login", [](CTxmlConnectorSettings& s) { s.login = "другой"; }, true},
        {"password", [](CTxmlConnectorSettings& s) { s.password = "new"; }, true},
    };
    for (const SCase& c : cases) {
        // Each case starts from a new Filled record, equal to the stored one, so the result
        // depends on one edited field.
        CTxmlConnectorSettings s = Filled();
        c.change(s);
        // Save compares with the file on disk, not with the node it is given. The node is thrown
        // away, so the file keeps the Filled values and no case affects the next.
        EXPECT_EQ(s.Save(*Win32::CConfigNode::Create("TXML")), c.changed) << c.name;
    }
}

}  // namespace
