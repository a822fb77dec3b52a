#pragma once
// The Transaq router's tests share this: the orders catalog with the quote tables whose boards the
// connector's orders find (QUOTES_TQ of TQBR, QUOTES_PSFU of PSFU, QUOTES_BEX of BEX) and their
// instruments in the model; the "TXML" settings; our stand-in of the connector library, scripted
// through its test side; and the route services that hold the library thread's work for the test's
// thread. Texts the test hands the stand-in are CP1251 and go to it as UTF-8.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/kernel/Module.h"
#include "platform/text/Text.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/UserHomes.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/RouteTestSupport.h"
#include "terminal/connectors/TransaqDll.h"
#include "terminal/connectors/TxmlConnector.h"
#include "terminal/connectors/TxmlOrderHistory.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/tables/values/RowSet.h"

namespace txml_test {

inline std::string TxmlCatalog() {
    std::string document = orders_test::OrdersCatalog();
    const auto insert = [&](const std::string& before, const std::string& text) {
        const auto at = document.find(before);
        EXPECT_NE(at, std::string::npos) << before;
        if (at != std::string::npos) document.insert(at, text);
    };
    insert(" </markets>", R"(<BEX name="BEX"/>)");
    const char* quotes = R"(<struct><I_RID num="0"/><I_NAME num="1"/><TRADEBOARD num="2"/></struct>)";
    insert(" </tables>", std::string(R"(<QUOTES_TQ type="9"><parents><TQBR/></parents>)") + quotes +
                             R"(</QUOTES_TQ><QUOTES_PSFU type="9"><parents><PSFU/></parents>)" + quotes +
                             R"(</QUOTES_PSFU><QUOTES_BEX type="9"><parents><BEX/></parents>)" + quotes +
                             "</QUOTES_BEX>");
    return document;
}

// The connector's markets and securities, as the demo connector lists them: two TQBR shares (the
// first short name twice, on two securities), a PSFU futures and a BEX bond.
inline const char* kMarkets =
    "<markets><market id=\"1\">ММВБ</market><market id=\"4\">FORTS</market>"
    "<market id=\"7\">SPBEX</market></markets>";
inline const char* kSecurities =
    "<securities>"
    "<security secid=\"11\" "
    "active=\"true\"><seccode>WRYI</seccode><market>1</market><shortname>МануВол</shortname>"
    "<decimals>0</decimals><minstep>1</minstep><lotsize>10</lotsize></security>"
    "<security secid=\"12\" "
    "active=\"true\"><seccode>WRYX</seccode><market>1</market><shortname>МануВол</shortname>"
    "<decimals>0</decimals><minstep>1</minstep><lotsize>10</lotsize></security>"
    "<security secid=\"13\" "
    "active=\"true\"><seccode>CCIT</seccode><market>1</market><shortname>ПромВол</shortname>"
    "<decimals>0</decimals><minstep>1</minstep><lotsize>100</lotsize></security>"
    "<security secid=\"21\" active=\"true\"><seccode>WRIPH7</seccode><market>4</market>"
    "<shortname>МануВо-03.27</shortname><decimals>0</decimals><minstep>1</minstep><lotsize>1</lotsize></"
    "security>"
    "<security secid=\"31\" active=\"true\"><seccode>B207Y0A1</seccode><market>7</market>"
    "<shortname>B207Y0A1</shortname><decimals>2</decimals><minstep>0.01</minstep><lotsize>1</lotsize></"
    "security>"
    "<security secid=\"41\" "
    "active=\"true\"><seccode>ZZZ</seccode><market>9</market><shortname>Чужой</shortname>"
    "<lotsize>1</lotsize></security>"
    "</securities>";

using PlayFn = int (*)(const char*);
using IntFn = int (*)(int);
using SentFn = int (*)(char*, int);
using CountFn = int (*)();

struct STxmlBench {
    STxmlBench() : routes(bench) {
        ConnectorsManager::Reset();
        settings.Load(*Win32::CConfigNode::Create("TXML"));
        settings.login = "trader";
        settings.password = "secret";
        settings.host = "127.0.0.1";
        settings.port = "3900";
        settings.account = "TXML-TQ-01";
        settings.account_f = "TXML-FO-01";
        settings.account_bex = "TXML-SPB-01";
        ConnectorsSettings::RegisterSettings(&settings);
        TransaqDll::Instance().SetLibraryName(TXMLCONNECTOR_STANDIN);
        library = LoadLibrary(TXMLCONNECTOR_STANDIN);
        play = reinterpret_cast<PlayFn>(GetProcAddress(library, "StandIn_Play"));
        wait = reinterpret_cast<IntFn>(GetProcAddress(library, "StandIn_Wait"));
        sent = reinterpret_cast<SentFn>(GetProcAddress(library, "StandIn_Sent"));
        outstanding = reinterpret_cast<CountFn>(GetProcAddress(library, "StandIn_Outstanding"));
        initialized = reinterpret_cast<CountFn>(GetProcAddress(library, "StandIn_Initialized"));
        play("reset\ndemo|0");
        std::filesystem::create_directories(homes.Data());
        std::filesystem::create_directories(GetLogFolder());
        TxmlTransactionKeys().clear();
        TxmlOrderNumberKeys().clear();
        routes.connector = "TXML";
        Instrument("TQBR", "МануВол", "WRYI", 10, 1);
        Instrument("TQBR", "ПромВол", "CCIT", 100, 2);
        Instrument("PSFU", "МануВо-03.27", "WRIPH7", 1, 3);
        Instrument("BEX", "B207Y0A1", "B207Y0A1", 1, 4);
    }
    ~STxmlBench() {
        router.reset();
        TransaqDll::Instance().Unload();
        TransaqDll::Instance().SetLibraryName("txmlconnector.dll");
        FreeLibrary(library);
        ConnectorsManager::Reset();
        TxmlTransactionKeys().clear();
        TxmlOrderNumberKeys().clear();
    }
    void Instrument(const char* board, const char* shortName, const char* code, LONG lot, LONG row) {
        bench.model->AddInstrument(
            board, SSecurityInfo(shortName, code, board, lot, row, 1, 0, "RUB", "", "N", "", ""));
    }
    // The stand-in takes the script (CP1251 here) and has delivered what it queued; what it posted
    // has run.
    void Play(const std::string& script) {
        ASSERT_EQ(play(platform::text::Cp1251ToUtf8(script).c_str()), 0) << script;
        Settle();
    }
    void Settle() {
        EXPECT_EQ(wait(10000), 1);
        routes.Pump(std::chrono::milliseconds(0));
    }
    // A router made and connected to the stand-in, its markets and securities known; `more`: what
    // else the connector reports before it says it is connected.
    void Start(const std::string& more = "") {
        Play(std::string("connect|") + kMarkets + "\nconnect|" + kSecurities + "\n" + more);
        router = std::make_unique<CRouter_TXML>();
        routes.active = router.get();
        ASSERT_TRUE(routes.PumpUntil([&] { return router->get_status() == 2; }));
        Settle();
    }
    // A document handed to the router's parser as the GUI thread's callback would.
    void Parse(const std::string& document) {
        const std::string text = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>" + document;
        router->Parse(*Win32::CConfigNode::LoadFromMemory(text.data(), text.size()));
    }
    // The commands the stand-in was given, CP1251.
    std::string Sent() {
        std::string text(static_cast<std::size_t>(sent(nullptr, 0)), '\0');
        sent(text.data(), static_cast<int>(text.size()));
        text.pop_back();
        return platform::text::Utf8ToCp1251(text);
    }
    std::string LastSent() {
        std::string all = Sent();
        if (!all.empty()) all.pop_back();
        return all.substr(all.rfind('\n') + 1);
    }
    QvDb2::CTable& Table(const char* name) { return bench.Table(name); }
    bool Has(const char* name, long long key) {
        const QvDb2::CRowSet* rows = Table(name).GetRowSet();
        return rows && rows->FindRow(key) != nullptr;
    }
    QvDb2::CRow Row(const char* table, long long key) { return Table(table).GetRow(CVarType(key)); }
    std::string Text(const char* table, long long key, const char* acronym) {
        return Row(table, key).GetField(Table(table), acronym).GetString();
    }
    double Number(const char* table, long long key, const char* acronym) {
        return Row(table, key).GetField(Table(table), acronym).GetDouble();
    }
    bool Told(const std::string& part) const {
        for (const std::string& e : routes.errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }

    app_testing::CUserHomes homes;
    orders_test::SOrdersBench bench{0, true, TxmlCatalog()};
    route_test::CQueuedRoutes routes;
    CTxmlConnectorSettings settings;
    HMODULE library = nullptr;
    PlayFn play = nullptr;
    IntFn wait = nullptr;
    SentFn sent = nullptr;
    CountFn outstanding = nullptr;
    CountFn initialized = nullptr;
    std::unique_ptr<CRouter_TXML> router;
};

}  // namespace txml_test
