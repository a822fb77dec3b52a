// The settings' collections and setters: strategy parameters, warnings, templates, the option
// calculator, the margin library, the trade defaults, provider libraries, fonts, other parts' sections.
#include <gtest/gtest.h>

#include <cstring>

#include "SettingsSupport.h"
#include "terminal/app/EventLog.h"
#include "terminal/templates/LogFontAttributes.h"

using app_testing::SettingsTest;
using Win32::CConfigNode;

namespace {

std::unique_ptr<CConfigNode> SavedRoot() { return CConfigNode::Load(GetConfigFilePath().c_str()); }

class CFakeMarginLibrary : public IMarginLibraryClient {
public:
    bool openResult = true;
    bool addResult = true;
    bool opened = false;
    std::vector<std::string> calls;

    bool ClearAll() override {
        calls.push_back("ClearAll");
        return true;
    }
    bool Close() override {
        calls.push_back("Close");
        opened = false;
        return false;
    }
    bool Open(const std::string& login, const std::string& password) override {
        calls.push_back("Open " + login + " " + password);
        opened = openResult;
        return openResult;
    }
    bool AddPart(const std::string& client, const std::string& firm) override {
        calls.push_back("AddPart " + client + " " + firm);
        return addResult;
    }
    bool IsOpened() const override { return opened; }
    std::string GetLastError() const override { return "нет лицензии"; }
    // What the option desk asks; the settings never do.
    void Create() override {}
    bool IsCreated() const override { return true; }
    bool ClearPositions() override { return false; }
    bool AddPosition(const std::string&, const std::string&, int, bool) override { return false; }
    double GetTotalMargin() override { return 0; }
    std::optional<double> GetMargin(const std::string&, const std::string&) override { return std::nullopt; }
};

}  // namespace

TEST_F(SettingsTest, NewStrategyRecordsStartFromInitAndStoredOnesFromTheReadingDefaults) {
    WriteConfig(
        "<QvAdmin><OperStrategies>"
        "<Strategy Id=\"0\" OrderType=\"9\"/>"
        "<Strategy Id=\"7\" CheckSynch=\"5\"/>"
        "<Other Id=\"8\" UseLastIndent=\"0.5\" CheckSynch=\"-3\" TimeOut=\"4\"/>"
        "<Strategy Id=\"9\" OrderType=\"1\"/><Strategy Id=\"9\" OrderType=\"3\"/>"
        "</OperStrategies></QvAdmin>");
    settings.Load();
    const auto& map = settings.GetStrategyTradeSettingsMap();
    EXPECT_EQ(map.size(), 3u);  // Id 0 is no strategy

    const SStrategyTradeParams& read = map.at(7);
    EXPECT_EQ(read.CheckSynch, 120);
    EXPECT_EQ(read.PricePerc, 1.0);
    EXPECT_EQ(read.OptionPerc, 30.0);
    EXPECT_EQ(read.SlipageQuota, 1.0);
    EXPECT_EQ(read.OrderType, 0);
    EXPECT_EQ(read.SendAfter, 300);
    EXPECT_EQ(read.WaitForDrop, 30);
    EXPECT_FALSE(read.TimeOut);
    EXPECT_FALSE(read.LastIndentGiven);
    const SStrategyTradeParams& other = map.at(8);
    EXPECT_TRUE(other.LastIndentGiven);
    EXPECT_EQ(other.UseLastIndent, 0.5);
    EXPECT_EQ(other.CheckSynch, -3);
    EXPECT_TRUE(other.TimeOut);
    EXPECT_EQ(map.at(9).OrderType, 3);

    SStrategyTradeParams made;
    made.Init();
    EXPECT_EQ(made.PricePerc, 0.1);
    EXPECT_EQ(made.OptionPerc, -30.0);
    EXPECT_TRUE(made.TimeOut);
    EXPECT_EQ(made.SendAfter, 30);
    for (const bool order : {false, true}) {
        settings.SetWarning("order", order);
        const UINT id = order ? 101 : 100;
        SStrategyTradeParams& created = settings.GetStrategyTradeSettings(id);
        EXPECT_EQ(created.AutoSignal, order ? 3 : 0);
        EXPECT_EQ(created.OrderType, 2);
        EXPECT_EQ(created.PricePerc, 0.1);
        created.SendAfter = 77;
        EXPECT_EQ(settings.GetStrategyTradeSettings(id).SendAfter, 77);
    }
    // The written record reads back as it is, whatever the reading defaults.
    settings.Save();
    const auto again = Reloaded();
    EXPECT_EQ(again->GetStrategyTradeSettings(100).PricePerc, 0.1);
    EXPECT_EQ(again->GetStrategyTradeSettings(100).SendAfter, 77);
    EXPECT_TRUE(again->GetStrategyTradeSettings(100).TimeOut);
}

TEST(StrategyTradeParams, OnlyTheOptionsBoardTakesTheOptionValues) {
    SStrategyTradeParams params;
    params.OrderType = 1;
    params.OptionOrderType = 5;
    params.PricePerc = 0.2;
    params.OptionPerc = -10.0;
    const struct {
        const char* market;
        int orderType;
        double percent;
    } cases[] = {{"PSOP", 5, -10.0}, {"psop", 1, 0.2}, {"PSOPX", 1, 0.2}, {"TQBR", 1, 0.2}, {"", 1, 0.2}};
    for (const auto& c : cases) {
        EXPECT_EQ(params.GetOrderType(c.market), c.orderType) << c.market;
        EXPECT_EQ(params.GetPricePercent(c.market), c.percent) << c.market;
    }
}

TEST_F(SettingsTest, WarningsAreKeyedByElementNameAndSwitchingOffRemovesThem) {
    WriteConfig(
        "<QvAdmin><Warnings><order Value=\"0\"/><stoploss Value=\"0\"/><order Value=\"2\"/><talking "
        "Value=\"1\"/>"
        "<del_order name=\"order\"/></Warnings></QvAdmin>");
    settings.Load();
    EXPECT_TRUE(settings.IsWarningOn("order"));
    EXPECT_FALSE(settings.IsWarningOn("stoploss"));
    EXPECT_FALSE(settings.IsWarningOn("del_order"));
    EXPECT_FALSE(settings.IsWarningOn("unknown"));

    settings.SetWarning("talking", false);
    settings.SetWarning("group_warning", true);
    settings.Save();
    const auto root = SavedRoot();
    const CConfigNode* warnings = root->FindChild("Warnings");
    EXPECT_EQ(warnings->FindChild("talking"), nullptr);
    EXPECT_EQ(warnings->FindChild("group_warning")->GetAttributeInt("Value", -1), 1);
    EXPECT_EQ(warnings->FindChild("order")->GetAttributeInt("Value", -1), 2);
    EXPECT_EQ(warnings->FindChild("stoploss")->GetAttributeInt("Value", -1), 0);

    EXPECT_FALSE(settings.HasAlarms());
    EXPECT_EQ(settings.GetAlarm("none").Value, 0);
    settings.SetAlarm("alert_deployment", 3, "/s/a.wav");
    EXPECT_TRUE(settings.HasAlarms());
    EXPECT_EQ(settings.GetAlarm("alert_deployment").WavePath, "/s/a.wav");
}

TEST_F(SettingsTest, TemplatesStandForTheBuiltInOneInTheCurrentLanguage) {
    for (const int language : {0, 1}) {
        const std::string builtIn = language ? "Default" : "Исходный";
        WriteConfig("<QvAdmin><General Language=\"" + std::to_string(language) +
                    "\"/><Templates>"
                    "<item Type=\"2\" DefaultTemplate=\"По умолчанию\"/>"
                    "<item Type=\"3\" DefaultTemplate=\"Default\"/>"
                    "<item Type=\"4\" DefaultTemplate=\"Исходный\"/>"
                    "<item Type=\"5\" DefaultTemplate=\"Мой\"/>"
                    "<x Type=\"6\" TableType=\"12\" DefaultTemplate=\"Котировки\"/>"
                    "<item Type=\"6\" TableType=\"12\" DefaultTemplate=\"Поздний\"/>"
                    "<item Type=\"6\" TableType=\"3\" DefaultTemplate=\"Сделки\"/>"
                    "</Templates></QvAdmin>");
        CSettings s;
        s.Load();
        EXPECT_EQ(s.GetDefaultTemplateName(), builtIn);
        for (int kind = 1; kind <= 9; ++kind) ASSERT_NE(s.FindTemplateInfo(kind), nullptr) << kind;
        EXPECT_EQ(s.FindTemplateInfo(10), nullptr);
        EXPECT_EQ(s.FindTemplateInfo(1)->GetDefaultTemplateName(0), builtIn);
        EXPECT_EQ(s.FindTemplateInfo(2)->GetName(), "По умолчанию");
        EXPECT_EQ(s.FindTemplateInfo(2)->GetDefaultTemplateName(0), builtIn);
        EXPECT_EQ(s.FindTemplateInfo(3)->GetName(), builtIn);
        EXPECT_EQ(s.FindTemplateInfo(4)->GetName(), builtIn);
        EXPECT_EQ(s.FindTemplateInfo(5)->GetDefaultTemplateName(7), "Мой");
        CTemplateInfo& tables = *s.FindTemplateInfo(6);
        EXPECT_EQ(tables.GetDefaultTemplateName(12), "Котировки");  // the first entry of a type stays
        EXPECT_EQ(tables.GetDefaultTemplateName(3), "Сделки");
        EXPECT_EQ(tables.GetDefaultTemplateName(99), builtIn);

        s.SetDefaultTemplate(6, "ничего", 0);
        EXPECT_EQ(tables.GetName(), "");
        s.SetDefaultTemplate(6, "Новые", 12);
        s.SetDefaultTemplate(8, "Восьмой", 0);
        s.SetDefaultTemplate(11, "Новый вид", 5);
        EXPECT_EQ(tables.GetDefaultTemplateName(12), "Новые");
        EXPECT_EQ(s.FindTemplateInfo(8)->GetName(), "Восьмой");
        EXPECT_EQ(s.FindTemplateInfo(11)->GetName(), "Новый вид");
        s.Save();
        std::vector<std::string> items;
        const auto root = SavedRoot();
        const CConfigNode& saved = *root->FindChild("Templates");
        for (int i = 0; i < saved.GetChildCount(); ++i) {
            const CConfigNode& item = *saved.GetChild(i);
            items.push_back(std::string(item.GetAttribute("Type", "")) + ":" +
                            item.GetAttribute("TableType", "-") + ":" +
                            item.GetAttribute("DefaultTemplate", ""));
        }
        EXPECT_EQ(items, (std::vector<std::string>{"1:-:" + builtIn, "2:-:" + builtIn, "3:-:" + builtIn,
                                                   "4:-:" + builtIn, "5:-:Мой", "6:3:Сделки", "6:12:Новые",
                                                   "7:-:" + builtIn, "8:-:Восьмой", "9:-:" + builtIn,
                                                   "11:-:Новый вид"}));
    }
}

TEST_F(SettingsTest, OptionsAndExportMapsKeepTheFirstUnderlyingAndTheLastSymbol) {
    WriteConfig(
        "<QvAdmin><OptionsCalc dialogshow=\"0\" dynamic_drift_runs=\"2\">"
        "<emitent name=\"Si\" volty=\"20.5\" volty_type=\"1\" stavka=\"6\"/><emitent name=\"Si\" "
        "volty=\"99\"/>"
        "<emitent name=\"RTS\"/></OptionsCalc>"
        "<ExportTA Delay=\"7\"><security symbol=\"SBER\" secname=\"первый\"/>"
        "<security symbol=\"SBER\" secname=\"второй\" items=\"1\"/></ExportTA></QvAdmin>");
    settings.Load();
    EXPECT_FALSE(settings.m_optionsCalcDialogShow);
    EXPECT_EQ(settings.GetDynamicOrderDriftRuns(), 2);
    EXPECT_EQ(settings.m_optionsCalcItems.at("Si").volty, 20.5);
    EXPECT_EQ(settings.m_optionsCalcItems.at("Si").volty_type, 1);
    EXPECT_EQ(settings.m_optionsCalcItems.at("RTS").volty, 0.0);  // a new item would have 25
    EXPECT_EQ(SOptionsCalcItem().volty, 25.0);
    EXPECT_EQ(settings.m_exportTA.symbols.at("SBER").secname, "второй");
    EXPECT_EQ(settings.m_exportTA.Delay, 7);

    std::map<std::string, SOptionsCalcItem> items = {{"GAZP", {2, 31.0, 8.0}}};
    EXPECT_TRUE(settings.SetOptionsCalcItems(items, true));
    EXPECT_EQ(settings.m_optionsCalcItems.size(), 1u);
    EXPECT_EQ(host.underlyings.count("GAZP"), 1u);
    EXPECT_TRUE(host.recalculated);
    EXPECT_TRUE(settings.SetOptionsCalcItems(settings.m_optionsCalcItems, false));
    EXPECT_EQ(settings.m_optionsCalcItems.size(), 1u);

    EXPECT_TRUE(settings.SetOptionsCalcDialogShow(true));
    EXPECT_EQ(SavedRoot()->FindChild("OptionsCalc")->GetAttributeInt("dialogshow", -1), 1);
    EXPECT_EQ(SavedRoot()->FindChild("OptionsCalc")->GetAttributeInt("dynamic_drift_runs", -1), 2);

    // No cap below one run: the default stands.
    for (const char* runs : {"0", "-3", "x"}) {
        WriteConfig(std::string("<QvAdmin><OptionsCalc dynamic_drift_runs=\"") + runs + "\"/></QvAdmin>");
        settings.Load();
        EXPECT_EQ(settings.GetDynamicOrderDriftRuns(), CSettings::kDefaultDynamicOrderDriftRuns) << runs;
    }
}

TEST_F(SettingsTest, MarginLibraryAccountIsCompletedSavedAndRestartsTheClient) {
    settings.Load();
    CFakeMarginLibrary library;
    host.marginLibrary = &library;
    const struct {
        bool use;
        bool openResult;
        bool addResult;
        std::vector<std::string> calls;
        int eventKind;
        std::string eventText;
    } cases[] = {
        {true,
         true,
         true,
         {"ClearAll", "Close", "Open go secret", "AddPart 1 Fm1"},
         kEventInfo,
         "Библиотека ГО запущена"},
        {true,
         false,
         true,
         {"ClearAll", "Close", "Open go secret", "AddPart 1 Fm1"},
         kEventError,
         "Ошибка при запуске библиотеки ГО нет лицензии"},
        {true,
         true,
         false,
         {"ClearAll", "Close", "Open go secret", "AddPart 1 Fm1"},
         kEventError,
         "Ошибка при запуске библиотеки ГО нет лицензии"},
        {false, true, true, {"ClearAll", "Close"}, -1, ""},
    };
    for (const auto& c : cases) {
        library.calls.clear();
        library.openResult = c.openResult;
        library.addResult = c.addResult;
        host.events.clear();
        EXPECT_TRUE(settings.SetGoLibrarySettings({c.use, "go", "secret", "", ""}));
        EXPECT_EQ(library.calls, c.calls);
        if (c.eventKind < 0) {
            EXPECT_TRUE(host.events.empty());
        } else {
            ASSERT_EQ(host.events.size(), 1u);
            EXPECT_EQ(host.events[0], (std::pair<int, std::string>{c.eventKind, c.eventText}));
        }
        EXPECT_EQ(settings.m_goLibrary.firmcode, "Fm1");
        EXPECT_EQ(settings.m_goLibrary.clientcode, "1");
        const auto root = SavedRoot();
        const CConfigNode* saved = root->FindChild("GOLibrary");
        EXPECT_STREQ(saved->GetAttribute("firmcode", ""), "Fm1");
        EXPECT_EQ(saved->GetAttributeInt("using", -1), c.use ? 1 : 0);
    }
}

TEST_F(SettingsTest, TradeDefaultsSelectTheMarketAndClientWithoutSaving) {
    settings.Load();
    STradeSettings trade;
    trade.DefaultMarket = "Фондовый рынок";
    trade.DefaultClient = "Иванов";
    trade.UseDefaultMarket = true;
    trade.UseDefaultClient = true;
    trade.Controls = {{1018, "Количество"}};
    EXPECT_TRUE(settings.SetTradeSettings(trade));
    trade.DefaultMarket.clear();
    trade.UseDefaultClient = false;
    settings.SetTradeSettings(trade);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"market Фондовый рынок", "client Иванов"}));
    EXPECT_EQ(settings.m_trade.Controls.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(GetConfigFilePath()));

    SDataOnDemandSettings onDemand;
    onDemand.blocks["EQ"] = {"EQ", true, {"SBER"}};
    settings.SetDataOnDemandSettings(onDemand, false);
    settings.SetDataOnDemandSettings(SDataOnDemandSettings(), true);
    EXPECT_EQ(host.calls.back(), "data on demand 1 -> 0");
    EXPECT_EQ(host.calls.size(), 3u);

    // A dialog's choice is taken only when its requests went out.
    settings.SetDataOnDemandSettings(onDemand, false);
    host.dataOnDemandSent = false;
    SDataOnDemandSettings whole;
    EXPECT_FALSE(settings.ApplyDataOnDemandSettings(whole));
    ASSERT_EQ(settings.m_dataOnDemand.blocks.count("EQ"), 1u);
    EXPECT_EQ(settings.m_dataOnDemand.blocks.at("EQ").tickers, std::vector<std::string>{"SBER"});
    host.dataOnDemandSent = true;
    EXPECT_TRUE(settings.ApplyDataOnDemandSettings(whole));
    EXPECT_TRUE(settings.m_dataOnDemand.blocks.empty());
    EXPECT_EQ(host.calls.back(), "data on demand 1 -> 0");
}

TEST_F(SettingsTest, StoredControlOrderMovesTheEntriesTheListHas) {
    settings.m_trade.Controls = {{1, "A"}, {2, "B"}, {3, "C"}};
    WriteConfig(
        "<QvAdmin><Trade><Controls><Control name=\"C\"/><Control name=\"A\"/><Control name=\"Z\"/>"
        "<Control name=\"B\"/><Control name=\"C\"/></Controls></Trade></QvAdmin>");
    settings.Load();
    std::string order;
    for (const STradeControl& c : settings.m_trade.Controls) order += c.name + std::to_string(c.id);
    EXPECT_EQ(order, "C3A1B2");
}

TEST_F(SettingsTest, ProviderLibrariesAreFoundBySecurityType) {
    const std::string folder = GetProgramFolder();
    const struct {
        int type;
        std::string path;
    } cases[] = {{0, ""},
                 {1, folder + "qvsecure.so"},
                 {2, folder + "QvSec.so"},
                 {3, folder + "QvSecMP.so"},
                 {4, folder + "qvsecow.so"},
                 {5, ""},
                 {-1, ""}};
    for (const auto& c : cases) EXPECT_EQ(CSettings::GetSecurityLibraryPathForType(c.type), c.path) << c.type;
    settings.Load();
    settings.m_servers[1].Security.Type = 2;
    EXPECT_EQ(settings.GetSecurityLibraryPath(0), "");
    EXPECT_EQ(settings.GetSecurityLibraryPath(1), folder + "QvSec.so");
    EXPECT_EQ(settings.GetSecurityLibraryPath(2), "");
}

TEST(LogFontAttributes, FontsRoundTripAndLongFacesAreCut) {
    LOGFONT font{-12, 5, 900, 450, 700, 1, 1, 1, 204, 3, 2, 5, 34, "Arial"};
    const auto element = CConfigNode::Create("font");
    EXPECT_FALSE(WriteLogFont(font, nullptr));
    ASSERT_TRUE(WriteLogFont(font, element.get()));
    LOGFONT read{};
    ASSERT_TRUE(ReadLogFont(read, element.get()));
    EXPECT_EQ(std::memcmp(&read, &font, sizeof font), 0);

    element->SetAttribute("lfFaceName", std::string(40, 'F').c_str());
    element->SetAttributeInt("lfItalic", 0x1FF);  // a byte field keeps the low byte
    const auto bare = CConfigNode::Create("font");
    bare->SetAttribute("lfFaceName", std::string(40, 'F').c_str());
    ReadLogFont(read, element.get());
    EXPECT_EQ(std::string(read.lfFaceName), std::string(31, 'F'));
    EXPECT_EQ(read.lfItalic, 0xFF);
    ReadLogFont(read, bare.get());
    EXPECT_EQ(read.lfHeight, 0);
    EXPECT_EQ(read.lfWeight, 0);

    LOGFONT untouched = font;
    EXPECT_FALSE(ReadLogFont(untouched, nullptr));
    EXPECT_EQ(std::memcmp(&untouched, &font, sizeof font), 0);
}

TEST_F(SettingsTest, PrintFontWithoutHeightBecomesTheGuiFont) {
    host.guiFont.lfHeight = -11;
    std::strcpy(host.guiFont.lfFaceName, "MS Shell Dlg");
    for (const char* file :
         {"<QvAdmin/>", "<QvAdmin><PrintFont lfFaceName=\"Arial\" lfWeight=\"700\"/></QvAdmin>",
          "<QvAdmin><PrintFont lfFaceName=\"Arial\" lfHeight=\"-16\"/></QvAdmin>"}) {
        WriteConfig(file);
        for (const bool hasGuiFont : {false, true}) {
            host.hasGuiFont = hasGuiFont;
            const auto s = Reloaded();
            const bool given = std::string(file).find("lfHeight") != std::string::npos;
            if (given) {
                EXPECT_STREQ(s->m_printFont.lfFaceName, "Arial");
            } else if (hasGuiFont) {
                EXPECT_STREQ(s->m_printFont.lfFaceName, "MS Shell Dlg") << file;
            }
            EXPECT_EQ(s->m_printFont.lfHeight, given ? -16 : hasGuiFont ? -11 : 0) << file;
        }
    }
}

// "Connectors" goes to its owner; "MarketMaker" holds the robots' configurations, and only they are
// written back.
TEST_F(SettingsTest, TheConnectorsSectionIsHandedOverAndTheRobotsConfigurationsAreRead) {
    struct Section : ISettingsSection {
        std::vector<std::string> loaded;
        bool flag = false;
        void Load(const CConfigNode* element) override {
            loaded.push_back(element ? element->GetAttribute("mark", "?") : "none");
        }
        bool Save(CConfigNode& element) override {
            element.SetAttribute("mark", "saved");
            return flag;
        }
    } connectors;
    WriteConfig(
        "<QvAdmin><Connectors mark=\"read\"/><MarketMaker><Save name=\"a\"><attrs spread=\"1.5\"/></Save>"
        "<Set name=\"б\"/></MarketMaker></QvAdmin>");
    settings.SetConnectorsSection(&connectors);
    settings.Load();
    connectors.flag = true;
    settings.Save();
    EXPECT_EQ(connectors.loaded, (std::vector<std::string>{"read"}));
    EXPECT_TRUE(settings.GetConnectorsSaveFlag());
    const auto root = SavedRoot();
    EXPECT_STREQ(root->FindChild("Connectors")->GetAttribute("mark", ""), "saved");
    EXPECT_EQ(settings.GetMarketMakerConfigurations().at("a").spread, 1.5);
    const CConfigNode& maker = *root->FindChild("MarketMaker");
    ASSERT_EQ(maker.GetChildCount(), 1);
    EXPECT_STREQ(maker.GetChild(0)->GetAttribute("name", ""), "a");
    EXPECT_STREQ(maker.GetChild(0)->FindChild("attrs")->GetAttribute("spread", ""), "1.500000");

    WriteConfig("<QvAdmin/>");
    const auto again = std::make_unique<CSettings>();
    again->SetConnectorsSection(&connectors);
    again->Load();
    EXPECT_EQ(connectors.loaded.back(), "none");
}
