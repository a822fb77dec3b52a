// The settings file: every section saved and read back (and read by outside XML tools), files of
// older programs, damaged and missing files, what a save does to the server controllers, passwords.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <thread>

#include "SettingsSupport.h"
#include "platform/kernel/MessageBox.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Strings.h"
#include "terminal/app/settings/StoredPasswords.h"
#include "terminal/foundation/Base64.h"

namespace fs = std::filesystem;
using app_testing::SettingsTest;
using testing_support::ReadAll;
using testing_support::Shell;
using testing_support::WriteAll;
using Win32::CConfigNode;

namespace {

// Cyrillic, so its CP1251 and UTF-8 bytes differ and a leak in either encoding has to be looked
// for separately.
constexpr char kLoginPassword[] = "Секрет-1";
// Holds characters that XML must escape, so the text as typed and the text as it would stand in a
// file are different.
constexpr char kProxyPassword[] = "pr0xy&<p>";
constexpr char kGoPassword[] = "гоу-пароль";
constexpr char kConnectorPassword[] = "conn-pass-9";

// Every form in which a password could give itself away in a file: as typed, in either encoding,
// escaped for XML, and in the older stored forms.
std::vector<std::string> RevealingForms(const std::string& password) {
    std::string escaped;
    for (char c : password) {
        if (c == '&')
            escaped += "&amp;";
        else if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else
            escaped += c;
    }
    // Each byte is complemented, so 0x41 becomes 0xBE. The result is looked for in its Base64
    // form.
    std::string inverted = password;
    for (char& c : inverted) c = static_cast<char>(~static_cast<unsigned char>(c));
    std::vector<BYTE> base64, invertedBase64;
    Win32::Base64Encode(password.data(), password.size(), base64);
    Win32::Base64Encode(inverted.data(), inverted.size(), invertedBase64);
    // For a plain ASCII password the first three forms can be the same text; the repeated search
    // does no harm.
    return {password, escaped, platform::text::Cp1251ToUtf8(password),
            std::string(base64.begin(), base64.end()),
            std::string(invertedBase64.begin(), invertedBase64.end())};
}

// No file under the user's folders holds any of the passwords in any revealing form.
void ExpectNoPasswordsIn(const fs::path& folder, const std::vector<std::string>& passwords) {
    // Goes through the subfolders as well, so copies, temporary files and logs count, not just the
    // settings file.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Some tests put a directory where a file is expected; only regular files are read.
        if (!entry.is_regular_file()) continue;
        const std::string content = ReadAll(entry.path().string());
        // A password passed here must not be empty: an empty text is found at position 0 of any
        // content and would fail every file.
        for (const std::string& password : passwords)
            for (const std::string& form : RevealingForms(password))
                EXPECT_EQ(content.find(form), std::string::npos) << entry.path() << " holds " << form;
    }
}

// Replaces each password value with an asterisk so that files written by different saves can be
// compared. Both Passwd="abc" and Passwd=abc become Passwd=*. The name must be followed directly
// by the equals sign, which is why password_f is listed beside password.
std::string WithoutSealedValues(const std::string& text) {
    // In the file the values are quoted, in the Python dump they end at a blank.
    static const std::regex sealed("(Passwd|password|password_f|InitialPassword)=(\"[^\"]*\"|[^ \"\n]*)");
    return std::regex_replace(text, sealed, "$1=*");
}

// The lines of the Python dump for one element path ("/QvAdmin/Server0/Proxy"), attributes included.
std::vector<std::string> Elements(const std::string& dump, const std::string& path) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < dump.size()) {
        size_t end = dump.find('\n', start);
        // The last line may lack a newline; it then ends with the dump, and the next start lies
        // past the end, which stops the loop.
        if (end == std::string::npos) end = dump.size();
        const std::string line = dump.substr(start, end - start);
        // The path must be the whole line or be followed by a blank. A search for
        // "/QvAdmin/Server1" therefore takes neither "/QvAdmin/Server1/Proxy" nor
        // "/QvAdmin/Server10".
        if (line == path || line.rfind(path + " ", 0) == 0) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The names of the root's children, in file order.
std::vector<std::string> TopLevel(const std::string& dump) {
    std::vector<std::string> names;
    // The name may not contain a slash and must be followed by a blank or the line's end, so
    // "/QvAdmin/Server0/Proxy" does not match and Server0 is counted only for its own line.
    std::regex child("^/QvAdmin/([^/ ]+)( |$)");
    std::string line;
    for (size_t start = 0; start < dump.size();) {
        size_t end = dump.find('\n', start);
        if (end == std::string::npos) end = dump.size();
        line = dump.substr(start, end - start);
        std::smatch m;
        if (std::regex_search(line, m, child)) names.push_back(m[1]);
        start = end + 1;
    }
    return names;
}

// Puts values into the sections that are hard to carry through a file: Cyrillic text, quotes,
// ampersands, angle brackets and fractions. The two server records must exist beforehand, since
// they are indexed and not added. A new setting should get a value here that differs from its
// default, or a save that drops it goes unnoticed.
void FillEverySection(CSettings& s) {
    SGeneralSettings& g = s.m_general;
    g.LastConfigFileName = "моя конфигурация.xml";
    g.ConfigAutoOpen = g.ConfigAutoSave = g.NewsSingleDialog = g.AccessAdminView = g.AdminView = 1;
    g.FlipToTray = g.DisableTradeMenu = g.EnableOperatingStrategyMenu = g.DisableFilePreview = 1;
    g.ErrorNotShow = 0;
    g.CachingEnabled = g.HideGraphScrollbar = true;
    g.logsdays = 7;
    g.logssize = 50;
    g.seclogsdays = 3;
    g.Journal = 1;
    g.SendDumps = false;
    // The nested placement element shows that a child is saved together with its own children and
    // not only with its attributes.
    const auto child = CConfigNode::Create("child");
    child->SetAttribute("atype", "3");
    child->AddChild("placement")->SetAttribute("rect", "(1:2)(3,4,5,6)");
    g.children.emplace_back(*child);

    STradeSettings& t = s.m_trade;
    t.DefaultMarket = "Фондовый рынок";
    t.DefaultClient = "Иванов И.И. & \"Ко\"";
    t.DefaultAccount = "L01-00000F00";
    t.UseDefaultMarket = t.UseDefaultClient = t.UseDefaultAccount = t.UsePortfolio = t.UseUpSellDirection =
        true;
    t.TimerRubPortfolioEstimate = 60;
    // The file is expected to list these in the order given here, 1018 before 1005.
    t.Controls = {{1018, "Количество"}, {1005, "Цена"}};
    s.m_beginPort = 9200;
    s.m_endPort = 9210;

    SServerSettings& first = s.m_servers[0];
    first.Connection.hosts = {{"main.example.net", 3900, "Основной"}, {"10.0.0.2", 3901, "Резерв <2>"}};
    first.Connection.LastHost = 1;
    first.Connection.AutoConnection = 1;
    first.Connection.Period = 30;
    first.Connection.User = "Петров";
    first.Connection.Passwd = kLoginPassword;
    first.Connection.SavePasswd = 1;
    first.Connection.UseBinary = first.Connection.GoThroughList = 1;
    first.Connection.MaxSilence = 120;
    first.Proxy = {QvComm2::CProxySettings::HttpConnect, 3128, 1, "proxy.corp", "agent", kProxyPassword};
    first.Security = {3, "Мой", "cert-1", "cert-2", 1};
    SServerSettings& second = s.m_servers[1];
    second.Connection.hosts = {{"second.example.net", 2901, ""}};
    // An inactive server beside an active one: the journal switch must reach only the first.
    second.Connection.Active = 0;
    second.Connection.Period = 15;
    second.Connection.User = "qv";
    // SavePasswd is not set for this server, so the text must be in no file and must read back
    // empty.
    second.Connection.Passwd = "typed, not kept";

    // Cleared as a whole first, so the fields not set below are zero and the face name is ended by
    // a zero byte.
    s.m_printFont = {};
    s.m_printFont.lfHeight = -13;
    s.m_printFont.lfWeight = 700;
    s.m_printFont.lfItalic = 1;
    s.m_printFont.lfCharSet = 204;
    std::strcpy(s.m_printFont.lfFaceName, "Tahoma");
    s.m_exportTA = {1,
                    5,
                    20,
                    0,
                    {{"SBER", {"TQBR", "Сбербанк", "SBER", 1}}, {"GAZP", {"TQBR", "Газпром", "GAZP", 0}}},
                    "/home/trader/ta data"};
    s.m_requestData = {{0, {"TQBR", "SBER", "01.01.2024", "31.01.2024", 7}},
                       {1, {"SPBFUT", "RIH4", "", "", 8}}};
    s.SetWarning("order", true);
    s.SetWarning("talking", true);
    s.m_strategyJournal = true;
    s.SetAlarm("stoploss_deployment", 2, "/sounds/стоп.wav");
    s.SetDefaultTemplate(1, "Мой шаблон", 0);
    // Kind 6 gets two default templates, told apart by the last argument, 12 and 2. Neither may
    // replace the other, so this kind takes two items in the file.
    s.SetDefaultTemplate(6, "Котировки", 12);
    s.SetDefaultTemplate(6, "Сделки", 2);
    s.m_optionsCalcDialogShow = false;
    s.m_optionsCalcItems = {{"SBER", {1, 30.5, 7.25}}, {"Si", {0, 12.0, 5.0}}};
    s.m_goLibrary = {true, "golog", kGoPassword, "MC0001", "77"};
    SStrategyTradeParams& strategy = s.GetStrategyTradeSettings(42);
    strategy.PricePerc = 0.5;
    strategy.SeparateOrders = true;
    strategy.UseLastIndent = 1.25;
    s.GetMarketMakerConfigurations()["Робот"].spread = 0.25;
}

}  // namespace

TEST_F(SettingsTest, EverySectionIsSavedAsWellFormedWindows1251AndReadBackAsItWas) {
    settings.Load();
    FillEverySection(settings);
    settings.Save();
    const std::string saved = ReadConfig();
    const std::string path = ConfigPath();
    // The converted copy lies under the same folder as the settings, so the password search at the
    // end covers it too.
    const std::string utf8 = homes.Dir().file("utf8.xml");

    // Error messages are joined to the output, so an empty output means a well-formed file, and a
    // tool that cannot be started fails the check as well.
    EXPECT_EQ(Shell("xmllint --noout '" + path + "' 2>&1").output, "");
    // xmlwf reads no windows-1251: the copy iconv makes, declared as what it now is.
    const auto converted =
        Shell("iconv -f windows-1251 -t utf-8 '" + path + "' | sed '1s/windows-1251/UTF-8/' > '" + utf8 +
              "' && xmlwf '" + utf8 + "' 2>&1");
    EXPECT_EQ(converted.status, 0) << converted.output;
    // Checked besides the status, because xmlwf describes a malformed document in its output.
    EXPECT_EQ(converted.output, "");

    const auto dump = Python({"dump", path});
    ASSERT_EQ(dump.status, 0) << dump.output;
    // The order is compared, not just the presence, so a new section must be listed here at the
    // place where it is saved. Sections that the filling function does not touch, such as Plugins
    // and ClientCard, are written as well.
    const std::vector<std::string> order = {
        "Connectors",  "General",        "Trade",       "Plugins", "PrintFont", "ExportTA",
        "RequestData", "Warnings",       "Strategies",  "Alarms",  "Templates", "OptionsCalc",
        "GOLibrary",   "OperStrategies", "MarketMaker", "Server0", "Server1",   "ClientCard"};
    EXPECT_EQ(TopLevel(dump.output), order);
    // An outside reader sees the texts as written (its UTF-8 turned back into CP1251 here).
    EXPECT_EQ(Elements(dump.output, "/QvAdmin/Trade/Controls/Control"),
              (std::vector<std::string>{"/QvAdmin/Trade/Controls/Control name=Количество",
                                        "/QvAdmin/Trade/Controls/Control name=Цена"}));
    EXPECT_EQ(Elements(dump.output, "/QvAdmin/General/child/placement"),
              (std::vector<std::string>{"/QvAdmin/General/child/placement rect=(1:2)(3,4,5,6)"}));
    EXPECT_EQ(Elements(dump.output, "/QvAdmin/Templates/item").size(), 10u);  // kinds 1-9 but 6, and 6 twice

    // A second settings object read from the file, so the comparisons set the file's content
    // against the values still in memory.
    const auto again = Reloaded();
    EXPECT_EQ(again->GetLoadState(), ESettingsLoad::Loaded);
    EXPECT_EQ(again->m_servers[0].Connection, settings.m_servers[0].Connection);
    EXPECT_EQ(again->m_servers[0].Proxy.password, kProxyPassword);
    EXPECT_EQ(again->m_servers[0].Security, settings.m_servers[0].Security);
    EXPECT_EQ(again->m_servers[1].Connection.Passwd, "");  // not to be remembered
    EXPECT_EQ(again->m_goLibrary.password, kGoPassword);
    EXPECT_EQ(again->m_trade.DefaultClient, settings.m_trade.DefaultClient);
    // The journal switch is on in the active server, off in the inactive one.
    EXPECT_EQ(again->m_general.Journal, 1);
    EXPECT_FALSE(again->m_general.SendDumps);
    EXPECT_EQ(again->FindTemplateInfo(6)->GetDefaultTemplateName(12), "Котировки");
    // The fractions compared here, 7.25 and 1.25, are exact in binary, so plain equality holds
    // after the trip through text.
    EXPECT_EQ(again->m_optionsCalcItems.at("SBER").stavka, 7.25);
    EXPECT_EQ(again->GetStrategyTradeSettings(42).UseLastIndent, 1.25);
    // Whatever was not compared above: the same file again, but for the fresh seals of the passwords.
    again->Save();
    EXPECT_EQ(WithoutSealedValues(ReadConfig()), WithoutSealedValues(saved));
    // The masked texts are equal and the full ones are not: the difference lies in the sealed
    // values alone.
    EXPECT_NE(ReadConfig(), saved);
    ExpectNoPasswordsIn(homes.Dir().path(), {kLoginPassword, kProxyPassword, kGoPassword, "typed, not kept"});
}

TEST_F(SettingsTest, OlderLayoutIsReadAndAtOnceRewrittenNumberedWithEveryPasswordProtected) {
    ASSERT_EQ(
        Python({"old", ConfigPath(), kLoginPassword, kProxyPassword, kGoPassword, kConnectorPassword}).status,
        0);
    const std::string original = ReadConfig();
    // Makes sure that the script wrote a Connection element; without it, finding none under the
    // root after the load would prove nothing.
    ASSERT_NE(original.find("<Connection"), std::string::npos);

    EXPECT_TRUE(settings.Load());
    const SServerSettings& first = settings.m_servers[0];
    // The single address of the older layout becomes a list of one host with an empty description,
    // in the first server's record.
    EXPECT_EQ(first.Connection.hosts, (std::vector<SHostAddress>{{"old.example.net", 3900, ""}}));
    EXPECT_EQ(first.Connection.AutoConnection, 1);
    EXPECT_EQ(first.Connection.Period, 25);
    EXPECT_EQ(first.Connection.User, "Иванов");
    EXPECT_EQ(first.Connection.Passwd, kLoginPassword);
    EXPECT_EQ(first.Proxy.type, 2);
    EXPECT_EQ(first.Proxy.user, "прокси");
    EXPECT_EQ(first.Proxy.password, kProxyPassword);
    EXPECT_EQ(first.Security, (SSecuritySettings{1, "/keys/k.key", "user", "server", 0}));
    EXPECT_EQ(settings.m_goLibrary.password, kGoPassword);
    EXPECT_EQ(settings.m_general.Journal, 1);
    EXPECT_EQ(settings.m_general.logsdays, 9);
    // The second server's record is there although the values above all went into the first.
    EXPECT_EQ(settings.m_servers.size(), 2u);

    // Rewritten during the load: numbered, and nothing left to give a password away.
    const auto dump = Python({"dump", ConfigPath()});
    ASSERT_EQ(dump.status, 0) << dump.output;
    EXPECT_TRUE(Elements(dump.output, "/QvAdmin/Connection").empty());
    const auto host = Elements(dump.output, "/QvAdmin/Server0/Connection/Host");
    ASSERT_EQ(host.size(), 1u);
    // The text looked for ends at "Passwd=", because the sealed value after it is different each
    // time. The port is looked for separately, as it stands after that value.
    EXPECT_NE(host[0].find("Addr0=old.example.net Desc0= LastHost=0 Passwd="), std::string::npos) << host[0];
    EXPECT_NE(host[0].find("Port0=3900"), std::string::npos) << host[0];
    // The connector layer's block, not read here, keeps what it had, its passwords sealed.
    const auto brevant = Elements(dump.output, "/QvAdmin/Connectors/Brevant");
    ASSERT_EQ(brevant.size(), 1u);
    EXPECT_NE(brevant[0].find("login=трейдер"), std::string::npos);
    EXPECT_NE(brevant[0].find("password="), std::string::npos);
    EXPECT_EQ(Elements(dump.output, "/QvAdmin/Connectors").at(0), "/QvAdmin/Connectors default=QV");
    // The connector's password is included although its block is not interpreted here: sealing
    // must reach it too.
    ExpectNoPasswordsIn(homes.Dir().path(),
                        {kLoginPassword, kProxyPassword, kGoPassword, kConnectorPassword});
    struct stat key {};
    ASSERT_EQ(::stat(GetProtectionKeyPath().c_str(), &key), 0);
    // The mask removes the file type bits. What remains must be read and write for the owner and
    // nothing for others, since whoever has the key can open the sealed values.
    EXPECT_EQ(key.st_mode & 0777, 0600u);

    const auto again = Reloaded();
    EXPECT_EQ(again->m_servers[0].Connection.Passwd, kLoginPassword);
    EXPECT_EQ(again->m_servers[0].Proxy.password, kProxyPassword);
    EXPECT_EQ(again->m_goLibrary.password, kGoPassword);
    // The uninterpreted block has to survive an ordinary save too, not just the rewriting during
    // the load.
    again->Save();
    EXPECT_NE(ReadConfig().find("Brevant"), std::string::npos);
    const auto reread = Elements(Python({"dump", ConfigPath()}).output, "/QvAdmin/Connectors/Brevant");
    ASSERT_EQ(reread.size(), 1u);
    EXPECT_EQ(WithoutSealedValues(reread[0]), WithoutSealedValues(brevant[0]));
    ExpectNoPasswordsIn(homes.Dir().path(),
                        {kLoginPassword, kProxyPassword, kGoPassword, kConnectorPassword});
}

TEST_F(SettingsTest, DamagedFileIsReportedKeptBesideAndLeftUntilTheUserSaves) {
    // A wrong closing tag, an empty file, binary bytes and a file cut off in the middle. The
    // binary text is given its length, 10, because it starts with a zero byte and would otherwise
    // be taken as empty.
    const std::string cases[] = {
        "<QvAdmin><General></QvAdmin>",
        "",
        std::string("\x00\x01\x02garbage", 10),
        "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n<QvAdmin><Server0>",
    };
    for (const std::string& content : cases) {
        WriteAll(ConfigPath(), content);
        ::chmod(ConfigPath().c_str(), 0644);
        // Removes the copy made in the previous round, which could otherwise stand in for one that
        // this round failed to make.
        fs::remove(ConfigPath() + ".bad");
        host.errors.clear();
        CSettings s;
        s.SetHost(&host);

        EXPECT_FALSE(s.Load()) << content;
        EXPECT_EQ(s.GetLoadState(), ESettingsLoad::Damaged);
        ASSERT_EQ(host.errors.size(), 1u) << content;
        EXPECT_EQ(host.errors[0].first, "Ошибка загрузки настроек");
        EXPECT_NE(host.errors[0].second.find(ConfigPath() + ".bad"), std::string::npos)
            << host.errors[0].second;
        EXPECT_EQ(ReadAll(ConfigPath() + ".bad"), content);
        // An older file's passwords are in clear: the copy is for its owner only.
        struct stat copy {};
        ASSERT_EQ(::stat((ConfigPath() + ".bad").c_str(), &copy), 0);
        EXPECT_EQ(copy.st_mode & 0777, 0600u) << content;
        // Loading has not touched the damaged file; only the save below replaces it.
        EXPECT_EQ(ReadConfig(), content);
        // The defaults stand, in full.
        EXPECT_EQ(s.m_servers.size(), 2u);
        EXPECT_NE(s.FindTemplateInfo(9), nullptr);
        EXPECT_EQ(s.m_general.LastConfigFileName, "конфигурация.xml");

        s.Save();
        EXPECT_EQ(Shell("xmllint --noout '" + ConfigPath() + "' 2>&1").output, "");
        // The save writes a well-formed file in place of the damaged one but leaves the copy, so
        // the old content can still be recovered.
        EXPECT_EQ(ReadAll(ConfigPath() + ".bad"), content);
    }
}

TEST_F(SettingsTest, MissingFileIsNotedAndNothingIsWritten) {
    // False is returned for a damaged file too; the load state tells the two apart. A missing file
    // is no error, so it gives an information event and no error message.
    EXPECT_FALSE(settings.Load());
    EXPECT_EQ(settings.GetLoadState(), ESettingsLoad::Missing);
    EXPECT_TRUE(host.errors.empty());
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].first, kEventInfo);
    EXPECT_NE(host.events[0].second.find(ConfigPath()), std::string::npos);
    // Loading alone does not create the file; that waits for a save.
    EXPECT_FALSE(fs::exists(ConfigPath()));
    EXPECT_EQ(settings.m_servers.size(), 2u);
}

// A new profile keeps its desktop from one run to the next; a file keeps its own choice, also when
// it names none.
TEST_F(SettingsTest, ANewProfileOpensAndSavesTheDesktopAndAFileKeepsItsChoice) {
    // With no file both switches are on; with a file that names neither, both are off. The third
    // case gives them different values, so a mix-up of the two would show.
    const struct {
        const char* file;  // null: none
        int autoOpen, autoSave;
    } cases[] = {
        {nullptr, 1, 1},
        {"<QvAdmin><General/></QvAdmin>", 0, 0},
        {"<QvAdmin><General ConfigAutoOpen=\"0\" ConfigAutoSave=\"1\"/></QvAdmin>", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        // The previous round saved a file, which must be gone before the case without one.
        fs::remove(ConfigPath());
        if (c.file) WriteConfig(c.file);
        CSettings loaded;
        loaded.SetHost(&host);
        loaded.Load();
        EXPECT_EQ(loaded.m_general.ConfigAutoOpen, c.autoOpen);
        EXPECT_EQ(loaded.m_general.ConfigAutoSave, c.autoSave);
        // What the file then keeps reads back the same.
        loaded.Save();
        CSettings again;
        again.SetHost(&host);
        again.Load();
        EXPECT_EQ(again.m_general.ConfigAutoOpen, c.autoOpen);
        EXPECT_EQ(again.m_general.ConfigAutoSave, c.autoSave);
    }
}

TEST_F(SettingsTest, AbsentAttributesReadAsTheReaderSaysNotAsANewRecordHas) {
    // The elements are there but carry no attributes, so each value must come from the reader.
    // Server1 is left out to show the other source, the constructed record.
    WriteConfig(
        "<QvAdmin><General/><Trade/><Server0><Connection><Host/></Connection><Proxy/><Security/></Server0>"
        "<ExportTA/><OptionsCalc/><GOLibrary/></QvAdmin>");
    settings.Load();
    const CSettings fresh;
    const SServerSettings& read = settings.m_servers[0];
    const SServerSettings& untouched = settings.m_servers[1];  // no element: the record as constructed

    // The pairs set the two defaults side by side: the menu switch is 0 in a new record but 1 when
    // read from an empty General element. For the proxy, an empty element gives port 80 and no
    // host, a missing one port 8080 and 127.0.0.1.
    EXPECT_EQ(fresh.m_general.EnableOperatingStrategyMenu, 0);
    EXPECT_EQ(settings.m_general.EnableOperatingStrategyMenu, 1);
    EXPECT_EQ(fresh.m_exportTA.ExportHistory, 1);
    EXPECT_EQ(settings.m_exportTA.ExportHistory, 0);
    EXPECT_EQ(settings.m_exportTA.Delay, 1);
    EXPECT_EQ(settings.m_exportTA.Packet, 15);
    EXPECT_EQ(read.Proxy.port, 80);
    EXPECT_EQ(read.Proxy.host, "");
    EXPECT_EQ(untouched.Proxy.port, 8080);
    EXPECT_EQ(untouched.Proxy.host, "127.0.0.1");
    EXPECT_EQ(read.Connection, SConnectionSettings());
    EXPECT_EQ(untouched.Connection, SConnectionSettings());
    EXPECT_TRUE(settings.m_general.SendDumps);
    EXPECT_TRUE(settings.m_optionsCalcDialogShow);
    EXPECT_EQ(settings.m_goLibrary.firmcode, "Fm1");
    EXPECT_EQ(settings.m_goLibrary.clientcode, "1");
    EXPECT_FALSE(settings.m_goLibrary.Using);
    EXPECT_EQ(settings.m_general.logsdays, 5);
}

TEST_F(SettingsTest, ServerElementsAreReadWithTheirLimitsAndTheQvConnectorsAddress) {
    // Load and Save do nothing here, since the test fills the fields by hand.
    struct QvRecord : ConnectorsSettings::ConnectorSettings_QV {
        void Load(const Win32::CConfigNode&) override {}
        bool Save(Win32::CConfigNode&) override { return false; }
    } qv;
    qv.login = "qvuser";
    qv.password = "qvpass";
    qv.host = "qv.example.net";
    // The port is a text: leading blanks are skipped and reading stops after the digits, so this
    // gives 3950.
    qv.port = "  3950 (main)";
    // The host keeps a pointer to a local record, which is valid only until this test ends.
    host.qv = &qv;

    // Only a record read from an element for the second server takes the connector's values.
    WriteConfig(
        "<QvAdmin><Server0><Connection Period=\"0\"/><Proxy Port=\"70000\"/></Server0>"
        "<ExportTA Delay=\"0\"/><General Language=\"5\"/></QvAdmin>");
    settings.Load();
    ASSERT_EQ(settings.m_servers.size(), 2u);
    // A value out of range is replaced by a default: period 0 becomes 10, port 70000 becomes 80,
    // delay 0 becomes 1 and language 5 becomes 1.
    EXPECT_EQ(settings.m_servers[0].Connection.Period, 10);
    EXPECT_EQ(settings.m_servers[0].Proxy.port, 80);
    EXPECT_EQ(settings.m_exportTA.Delay, 1);
    EXPECT_EQ(settings.m_general.Language, 1);
    EXPECT_EQ(settings.m_servers[1].Connection, SConnectionSettings());

    WriteConfig(
        "<QvAdmin>"
        "<Server0><Connection Period=\"100000\"><Host Addr0=\"a\" Port0=\"1\" Addr1=\"b\" Addr3=\"d\"/>"
        "</Connection></Server0>"
        "<Server1><Connection><Host Addr0=\"x\" Port0=\"7\" Desc0=\"kept\" Addr1=\"y\" User=\"old\"/>"
        "</Connection></Server1>"
        "</QvAdmin>");
    const auto second = Reloaded();
    // A value that is too large also falls back to 10 and is not cut down to an upper limit.
    EXPECT_EQ(second->m_servers[0].Connection.Period, 10);
    // The list ends at the first missing number: Addr2 is absent, so Addr3 is not read. Addr1 has
    // no port and gets 0.
    EXPECT_EQ(second->m_servers[0].Connection.hosts, (std::vector<SHostAddress>{{"a", 1, ""}, {"b", 0, ""}}));
    const SConnectionSettings& viaQv = second->m_servers[1].Connection;
    // The connector's address and port replace those of the first host, whose description stays,
    // and the second host is dropped. The user and the password come from the connector as well.
    EXPECT_EQ(viaQv.hosts, (std::vector<SHostAddress>{{"qv.example.net", 3950, "kept"}}));
    EXPECT_EQ(viaQv.User, "qvuser");
    EXPECT_EQ(viaQv.Passwd, "qvpass");
}

// The two servers get different values for both settings, so one that is shared or swapped between
// them would show.
TEST_F(SettingsTest, EachServerKeepsItsOwnAutomaticConnectionAndPeriod) {
    settings.Load();
    settings.m_servers[0].Connection.AutoConnection = 1;
    settings.m_servers[0].Connection.Period = 20;
    settings.m_servers[1].Connection.AutoConnection = 0;
    settings.m_servers[1].Connection.Period = 45;
    settings.Save();
    const auto again = Reloaded();
    EXPECT_EQ(again->m_servers[0].Connection.AutoConnection, 1);
    EXPECT_EQ(again->m_servers[0].Connection.Period, 20);
    EXPECT_EQ(again->m_servers[1].Connection.AutoConnection, 0);
    EXPECT_EQ(again->m_servers[1].Connection.Period, 45);
}

TEST_F(SettingsTest, SavingStartsAndStopsConnectionsOnlyWhileOneWasActive) {
    WriteConfig(
        "<QvAdmin><Server0><Connection Active=\"0\"/></Server0><Server1><Connection Active=\"0\"/>"
        "</Server1></QvAdmin>");
    settings.Load();
    settings.m_servers[0].Connection.Active = 1;
    settings.Save();
    // Both servers were inactive when loaded, so switching one on and saving starts nothing.
    EXPECT_TRUE(host.calls.empty());

    WriteConfig(
        "<QvAdmin><Server0><Connection Active=\"1\"/></Server0><Server1><Connection Active=\"0\"/>"
        "</Server1></QvAdmin>");
    const auto s = Reloaded();
    s->m_servers[1].Connection.Active = 1;
    s->Save();
    // Nothing has changed since the save before, so this one must not start server 1 again. Of the
    // three saves, the first gives "start 1", the second nothing and the third "stop 0".
    s->Save();
    s->m_servers[0].Connection.Active = 0;
    s->Save();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"start 1", "stop 0"}));
}

TEST_F(SettingsTest, JournalGoesIntoActiveServersAndItsChangeIsToldOnce) {
    // Server0 has no Active attribute and counts as active. Server1 is inactive and starts with
    // the opposite report switch.
    WriteConfig(
        "<QvAdmin><Server0><Connection Journal=\"0\"/></Server0>"
        "<Server1><Connection Active=\"0\" Journal=\"0\" SendDumps=\"1\"/></Server1></QvAdmin>");
    settings.Load();
    settings.m_general.Journal = 1;
    settings.m_general.SendDumps = false;
    settings.Save();
    // The first save tells the user of the changed journal switch; the second finds no change, so
    // there is a single box.
    settings.Save();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, app::IDS_RECONNECT_TO_APPLY);
    EXPECT_EQ(host.boxes[0].caption, app::IDS_ATTENTION);
    EXPECT_EQ(host.boxes[0].style & MB_ICONMASK, MB_ICONWARNING);
    const auto dump = Python({"dump", ConfigPath()}).output;
    // The blank after the digit makes sure that the value ends there. The inactive server keeps
    // its journal off, whereas the report switch is written to it too and goes from 1 to 0.
    EXPECT_NE(Elements(dump, "/QvAdmin/Server0/Connection").at(0).find("Journal=1 "), std::string::npos);
    EXPECT_NE(Elements(dump, "/QvAdmin/Server1/Connection").at(0).find("Journal=0 "), std::string::npos);
    EXPECT_NE(Elements(dump, "/QvAdmin/Server1/Connection").at(0).find("SendDumps=0 "), std::string::npos);
}

TEST_F(SettingsTest, ReportSwitchIsTakenFromTheLastActiveServerAsTheJournal) {
    const struct {
        const char* servers;
        bool sendDumps;
    } cases[] = {
        // An inactive server's old value does not turn "don't send reports" back on.
        {"<Server0><Connection SendDumps=\"0\"/></Server0>"
         "<Server1><Connection Active=\"0\" SendDumps=\"1\"/></Server1>",
         false},
        {"<Server0><Connection Active=\"0\" SendDumps=\"0\"/></Server0>"
         "<Server1><Connection SendDumps=\"1\"/></Server1>",
         true},
    };
    for (const auto& c : cases) {
        WriteConfig(std::string("<QvAdmin>") + c.servers + "</QvAdmin>");
        // A server without an Active attribute is active. In the first case Server0 is thus the
        // last active one and its 0 decides; in the second it is Server1 with its 1.
        EXPECT_EQ(Reloaded()->m_general.SendDumps, c.sendDumps) << c.servers;
    }
}

// Compares the texts of two files in a row, so a value that is written but not read back, or read
// differently, shows without being named here.
TEST_F(SettingsTest, SavedFileReadsBackAsItWasWritten) {
    const struct {
        const char* name;
        std::function<void(CSettings&)> change;
    } cases[] = {
        {"defaults, no file before", [](CSettings&) {}},
        {"every section, no passwords",
         [](CSettings& s) {
             FillEverySection(s);
             s.m_servers[0].Connection.Passwd.clear();
             s.m_servers[0].Proxy.password.clear();
             s.m_goLibrary.password.clear();
         }},
        {"empty margin-library codes",
         [](CSettings& s) {
             // Absent codes are read as "Fm1" and "1". Empty ones must therefore be written out as
             // empty, or the second file would hold those defaults.
             s.m_goLibrary.firmcode.clear();
             s.m_goLibrary.clientcode.clear();
         }},
    };
    for (const auto& c : cases) {
        fs::remove(ConfigPath());
        CSettings first;
        first.SetHost(&host);
        first.Load();
        c.change(first);
        first.Save();
        // A sealed value is sealed afresh with every save.
        const std::string written = WithoutSealedValues(ReadConfig());
        Reloaded()->Save();
        EXPECT_EQ(WithoutSealedValues(ReadConfig()), written) << c.name;
    }
}

TEST_F(SettingsTest, FailedWriteIsShownAndLeavesThePreviousFile) {
    // A section whose own saving succeeds, so the save flag checked below depends on whether the
    // file itself was written.
    struct Section : ISettingsSection {
        void Load(const CConfigNode*) override {}
        bool Save(CConfigNode&) override { return true; }
    } connectors;
    settings.SetConnectorsSection(&connectors);
    settings.Load();
    settings.Save();
    const std::string before = ReadConfig();
    ASSERT_TRUE(settings.GetConnectorsSaveFlag());

    // A second object over the same file, so its save flag owes nothing to the successful save
    // above.
    CSettings other;
    other.SetHost(&host);
    other.SetConnectorsSection(&connectors);
    other.Load();
    // A changed journal switch would bring up the reconnect message after a successful save; here
    // no box may appear.
    other.m_general.Journal = 1;
    other.m_general.LastConfigFileName = "changed.xml";
    fs::create_directory(ConfigPath() + "_tmp");  // nothing can be written in the file's place
    other.Save();
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_EQ(host.errors[0].first, "Ошибка сохранения настроек");
    // The new text goes to a file of another name first, so a failure there leaves the previous
    // file whole.
    EXPECT_EQ(ReadConfig(), before);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_FALSE(other.GetConnectorsSaveFlag());
    // The change stays in memory, so the user can save again once the cause is gone.
    EXPECT_EQ(other.m_general.LastConfigFileName, "changed.xml");
}

TEST_F(SettingsTest, PasswordSealedUnderAnotherKeyIsLostNotMisread) {
    settings.Load();
    settings.m_servers[0].Connection.Passwd = kLoginPassword;
    settings.m_servers[0].Connection.SavePasswd = 1;
    settings.Save();
    // Sealing another text after the removal makes a new key, so the load below tries the old seal
    // with a wrong key and not with none.
    fs::remove(GetProtectionKeyPath());
    ASSERT_TRUE(ProtectPassword("a new key"));

    // Drops what the steps above recorded, so the events counted below come from the reload alone.
    host.events.clear();
    const auto again = Reloaded();
    EXPECT_EQ(again->m_servers[0].Connection.Passwd, "");
    // The login's password and the client card's initial one, each lost with its own warning.
    ASSERT_EQ(host.events.size(), 2u);
    EXPECT_EQ(host.events[0].first, kEventWarning);
    EXPECT_NE(host.events[0].second.find("Server0/Host"), std::string::npos);
    // The connect command asks for the password with the same warning.
    EXPECT_EQ(again->m_servers[0].LostPasswordWarning, host.events[0].second);
    EXPECT_EQ(again->m_servers[1].LostPasswordWarning, "");

    // A save before the password is given again keeps it as it was, not as an empty password that
    // would log in silently at the next start.
    const std::string sealed =
        Elements(Python({"dump", ConfigPath()}).output, "/QvAdmin/Server0/Connection/Host").at(0);
    // Changes an unrelated setting, so the save is an ordinary one with something new to write.
    again->m_general.logsdays = 9;
    again->Save();
    // Compared without masking: a fresh seal would differ, so equality shows that the old sealed
    // text was carried over unchanged.
    EXPECT_EQ(Elements(Python({"dump", ConfigPath()}).output, "/QvAdmin/Server0/Connection/Host").at(0),
              sealed);
    // Copied before the next load, which may add to the list of events.
    const std::string warning = host.events[0].second;
    EXPECT_EQ(Reloaded()->m_servers[0].LostPasswordWarning, warning);
}

TEST_F(SettingsTest, PasswordIsLeftOutWhenTheProtectionCannotBeHad) {
    settings.Load();
    settings.m_servers[0].Connection.Passwd = kLoginPassword;
    settings.m_servers[0].Connection.SavePasswd = 1;
    settings.m_goLibrary.password = kGoPassword;
    // Has to be in place before the first save with a password, which would otherwise make the
    // key.
    fs::create_directory(GetProtectionKeyPath());  // no key file can be made
    settings.Save();
    ExpectNoPasswordsIn(homes.Dir().path(), {kLoginPassword, kGoPassword});
    // The login's, the library's and the client card's initial password.
    EXPECT_EQ(std::count_if(host.events.begin(), host.events.end(),
                            [](const auto& e) { return e.first == kEventError; }),
              3);
    // The save still goes through without the protection; the password is left out, so it reads
    // back empty and has to be typed again.
    EXPECT_EQ(Reloaded()->m_servers[0].Connection.Passwd, "");
}

TEST_F(SettingsTest, OtherThreadsReadSnapshotsThatEachSavePublishes) {
    settings.Load();
    settings.m_servers[0].Connection.Passwd = kLoginPassword;
    settings.m_servers[0].Proxy.password = kProxyPassword;
    // Held through all the saves below. It must still show port 9090 at the end, so a save
    // publishes a new snapshot and does not alter one already handed out.
    const auto before = settings.GetSnapshot();
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        while (!done) {
            const auto snapshot = settings.GetSnapshot();
            // The port starts at 9090 and only grows, so a smaller value or another number of
            // servers would mean a half-written snapshot.
            if (snapshot->BeginPort < 9090 || snapshot->Servers.size() != 2) ADD_FAILURE();
            ++reads;
        }
    });
    // Twenty saves, with ports 9100 to 9119; the last of them is what the final snapshot must
    // show.
    for (UINT port = 9100; port < 9120; ++port) {
        settings.m_beginPort = port;
        settings.Save();
    }
    // Set before the join, since the reader ends only when it sees the flag. No ASSERT may stand
    // between the thread's start and the join: leaving the test with a joinable thread ends the
    // program.
    done = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(before->BeginPort, 9090u);
    const auto after = settings.GetSnapshot();
    EXPECT_EQ(after->BeginPort, 9119u);
    // Snapshots carry no passwords, although both are set in the settings they were taken from.
    EXPECT_EQ(after->Servers[0].Connection.Passwd, "");
    EXPECT_EQ(after->Servers[0].Proxy.password, "");
}
