// The "Brevant" element of the settings file: its defaults, every value written and read back by
// xmllint and Python's reader, the passwords only protected (an older reversible form still read), and
// the changed flag that decides a reconnect: a market's connection values against the file's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/UserHomes.h"
#include "terminal/connectors/BrevantConnector.h"
#include "terminal/foundation/Base64.h"
#include "terminal/foundation/ConfigNode.h"

namespace {

CBrevantConnectorSettings FilledBrevant() {
    CBrevantConnectorSettings s;
    s.Load(*Win32::CConfigNode::Create("Brevant"));
    s.host = "brevant.example";
    s.login = "trader&co";
    s.password = "pa\"ss<1>";
    s.strategyid = "5";
    s.main_slot = 3;
    s.send_all_deals = 1;
    s.host_f = "fut.example";
    s.login_f = "trader-f";
    s.password_f = "секрет";
    s.main_slot_f = 4;
    s.load_deals_on_connect_f = 1;
    s.price_slide_f = 2.5;
    return s;
}

void StoreBrevantSettingsFile(CBrevantConnectorSettings& s) {
    std::filesystem::create_directories(std::filesystem::path(GetConfigFilePath()).parent_path());
    auto root = Win32::CConfigNode::Create("QvAdmin");
    s.Save(*root->AddChild("Connectors")->AddChild("Brevant"));
    root->Save(GetConfigFilePath().c_str());
}

TEST(BrevantSettings, AnEmptyElementGivesTheDefaults) {
    CBrevantConnectorSettings s;
    s.Load(*Win32::CConfigNode::Create("Brevant"));
    EXPECT_EQ(s.port + "/" + s.port_f, "7800/7800");
    EXPECT_EQ(s.main_slot, 0);
    EXPECT_EQ(s.main_slot_f, 1);
    EXPECT_EQ(s.price_slide_f, 1.0);
    EXPECT_EQ(s.strategyid + s.strategyid_f, "00");
    EXPECT_TRUE(s.host.empty() && s.login.empty() && s.password.empty() && s.password_f.empty());
}

TEST(BrevantSettings, TheElementKeepsEveryValueAndNoClearPassword) {
    app_testing::CUserHomes homes;
    CBrevantConnectorSettings s = FilledBrevant();
    StoreBrevantSettingsFile(s);
    const std::string path = GetConfigFilePath();
    EXPECT_EQ(testing_support::Shell("xmllint --noout '" + path + "' 2>&1").status, 0);
    const auto read = testing_support::Shell(
        "python3 -c \"import sys, xml.etree.ElementTree as E; t = E.parse(sys.argv[1]).getroot()"
        ".find('Connectors/Brevant'); print(' '.join(k + '=' + t.get(k) for k in ['host', 'port', 'login',"
        " 'strategyid', 'main_slot', 'send_all_deals', 'load_deals_on_connect', 'host_f', 'port_f', "
        "'login_f',"
        " 'strategyid_f', 'main_slot_f', 'send_all_deals_f', 'load_deals_on_connect_f', 'price_slide_f']))\" "
        "'" +
        path + "'");
    EXPECT_EQ(read.output,
              "host=brevant.example port=7800 login=trader&co strategyid=5 main_slot=3 send_all_deals=1 "
              "load_deals_on_connect=0 host_f=fut.example port_f=7800 login_f=trader-f strategyid_f=0 "
              "main_slot_f=4 send_all_deals_f=0 load_deals_on_connect_f=1 price_slide_f=2.500000\n");
    const std::string file = testing_support::ReadAll(path);
    for (const char* clear : {"pa&quot;ss", "pa\"ss", "секрет"})
        EXPECT_EQ(file.find(clear), std::string::npos);
    EXPECT_EQ(file.find("_bex"), std::string::npos) << "no BEX switches";

    CBrevantConnectorSettings again;
    again.Load(*Win32::CConfigNode::Load(path.c_str())->FindChild("Connectors")->FindChild("Brevant"));
    EXPECT_EQ(again.password, s.password);
    EXPECT_EQ(again.password_f, "секрет");
    EXPECT_EQ(again.main_slot_f, 4);
    EXPECT_EQ(again.price_slide_f, 2.5);

    // A value of the older reversible form (each byte inverted, then Base64) is still read.
    std::string inverted = "old-secret";
    for (char& c : inverted) c = static_cast<char>(~static_cast<unsigned char>(c));
    std::vector<BYTE> encoded;
    Win32::Base64Encode(inverted.data(), inverted.size(), encoded);
    auto node = Win32::CConfigNode::Create("Brevant");
    node->SetAttribute("password_f", std::string(encoded.begin(), encoded.end()).c_str());
    CBrevantConnectorSettings old;
    old.Load(*node);
    EXPECT_EQ(old.password_f, "old-secret");
}

TEST(BrevantSettings, OnlyAMarketsConnectionValuesCountAsAChange) {
    app_testing::CUserHomes homes;
    CBrevantConnectorSettings first = FilledBrevant();
    EXPECT_FALSE(first.Save(*Win32::CConfigNode::Create("Brevant"))) << "no file to compare with";
    StoreBrevantSettingsFile(first);
    struct SCase {
        const char* name;
        void (*change)(CBrevantConnectorSettings&);
        bool changed;
    } cases[] = {
        {"unchanged", [](CBrevantConnectorSettings&) {}, false},
        {"strategy number", [](CBrevantConnectorSettings& s) { s.strategyid = "12"; }, false},
        {"slot and switches",
         [](CBrevantConnectorSettings& s) {
             s.main_slot_f = 9;
             s.send_all_deals_f = 1;
         },
         false},
        {"host", [](CBrevantConnectorSettings& s) { s.host = "other"; }, true},
        {"login", [](CBrevantConnectorSettings& s) { s.login = "другой"; }, true},
        {"futures port", [](CBrevantConnectorSettings& s) { s.port_f = "7801"; }, true},
        {"futures password", [](CBrevantConnectorSettings& s) { s.password_f = "new"; }, true},
    };
    for (const SCase& c : cases) {
        CBrevantConnectorSettings s = FilledBrevant();
        c.change(s);
        EXPECT_EQ(s.Save(*Win32::CConfigNode::Create("Brevant")), c.changed) << c.name;
    }
}

}  // namespace
