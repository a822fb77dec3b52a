#pragma once
// The Brevant router's tests share this: our stand-in of the broker's terminal registered in the
// test's own per-user registry; the GUI thread's apartment, whose events and the sinks' callbacks the
// test runs when it settles; the "Brevant" settings of both markets; the orders catalog with the quote
// tables whose boards rows resolve to (TQBR, PSFU) and their instruments in the model.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/com/Com.h"
#include "platform/kernel/Error.h"
#include "platform/kernel/Module.h"
#include "terminal/app/CallbackQueue.h"
#include "terminal/connectors/BrevantConnector.h"
#include "terminal/connectors/BrevantEvents.h"
#include "terminal/connectors/TxmlTestSupport.h"
#include "terminal/foundation/LogFile.h"

namespace brevant_test {

// The strategies' calls the Brevant router makes, written down.
class CBrevantStrategies : public route_test::CRecordingStrategies {
public:
    void OnConnectionLost(int code, const std::string& text) override {
        calls.push_back("lost " + std::to_string(code) + " " + text);
    }
    void SynchronizeOnConnect() override { calls.push_back("synchronize"); }
};

// The route services whose release the test sees; the router stays the test's to delete.
class CBrevantRoutes : public route_test::CQueuedRoutes {
public:
    using CQueuedRoutes::CQueuedRoutes;
    void ReleaseRouter() override {
        ++releases;
        active = nullptr;
    }
    connectors::IStrategyOrders& GetStrategies() override { return brevantStrategies; }
    int releases = 0;
    CBrevantStrategies brevantStrategies;
};

inline int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

using PlayFn = int (*)(const char*);
using IntFn = int (*)(int);
using SentFn = int (*)(char*, int);

struct SBrevantBench {
    // `deals`: the catalog has S_DEALS.
    explicit SBrevantBench(bool deals = false) : bench{0, true, Catalog(deals)}, routes(bench) {
        ConnectorsManager::Reset();
        settings.Load(*Win32::CConfigNode::Create("Brevant"));
        settings.host = settings.host_f = "127.0.0.1";
        settings.login = "trader";
        settings.login_f = "trader-f";
        settings.password = "secret";
        settings.password_f = "secret-f";
        ConnectorsSettings::RegisterSettings(&settings);
        Register(KORVEX_STANDIN);
        library = LoadLibrary(KORVEX_STANDIN);
        play = reinterpret_cast<PlayFn>(GetProcAddress(library, "StandIn_Play"));
        wait = reinterpret_cast<IntFn>(GetProcAddress(library, "StandIn_Wait"));
        sent = reinterpret_cast<SentFn>(GetProcAddress(library, "StandIn_Sent"));
        play("reset\ndemo|0");
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
        platform::com::SetApartmentDispatcher(
            [this](std::function<void()> work) { routes.PostToGui(std::move(work)); });
        std::filesystem::create_directories(GetLogFolder());
        // A slot's loss saves the settings there.
        std::filesystem::create_directories(GetConfigFolder());
        routes.connector = "Brevant";
        for (const char* market : {"TQBR", "PSFU"}) bench.model->AddServerMarket(market);
        Instrument("TQBR", "МануВол", "WRYI", 10, 1);
        Instrument("PSFU", "МануВо-03.27", "WRIPH7", 1, 3);
        Instrument("PSFU", "Si-6.24", "Si-6.24", 1, 4);
    }
    ~SBrevantBench() {
        router.reset();
        Settle();
        CoUninitialize();
        FreeLibrary(library);
        ConnectorsManager::Reset();
    }

    static std::string Catalog(bool deals) {
        std::string document = txml_test::TxmlCatalog();
        if (deals)
            document.insert(
                document.find(" </tables>"),
                R"(<S_DEALS type="9"><struct><I_RID num="0"/><I_ORDER_CODE num="1"/></struct></S_DEALS>)");
        return document;
    }
    static void Register(const char* library) {
        for (const CLSID& clsid : {Korvex::kTerminalClass, Korvex::kSlotClass})
            EXPECT_EQ(platform::com::RegisterInprocServer(clsid, library), ERROR_SUCCESS);
    }
    void Instrument(const char* board, const char* shortName, const char* code, LONG lot, LONG row) {
        bench.model->AddInstrument(
            board, SSecurityInfo(shortName, code, board, lot, row, 1, 0, "RUB", "", "N", "", ""));
    }
    // The stand-in takes the script (CP1251) and what it sent, the apartment and the sinks' callbacks
    // have run.
    void Play(const std::string& script) {
        ASSERT_EQ(play(script.c_str()), 0) << script;
        Settle();
    }
    void Settle() {
        for (int round = 0; round < 100; ++round) {
            EXPECT_EQ(wait(10000), 1);
            routes.Pump(std::chrono::milliseconds(0));
            const bool ran = CCustomCallbackQueue::Instance().Process();
            if (!ran && wait(0) == 1) {
                routes.Pump(std::chrono::milliseconds(0));
                if (!CCustomCallbackQueue::Instance().Process()) return;
            }
        }
        ADD_FAILURE() << "the terminal's events never settled";
    }
    // A router made as the connector makes it, both slots connected, the route active.
    CRouter_Brevant* Start() {
        Brevant_connector_info info;
        std::unique_ptr<CRouter> made = info.CreateRouter();
        router.reset(dynamic_cast<CRouter_Brevant*>(made.release()));
        routes.active = router.get();
        Settle();
        return router.get();
    }
    // The calls the stand-in received.
    std::string Sent() {
        std::string text(static_cast<std::size_t>(sent(nullptr, 0)), '\0');
        sent(text.data(), static_cast<int>(text.size()));
        text.pop_back();
        return text;
    }
    bool SentHas(const std::string& call) { return Sent().find(call) != std::string::npos; }
    bool Told(const std::string& part) const {
        for (const std::string& e : routes.errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }
    std::string Log() {
        return router ? testing_support::ReadAll(router->GetLog()->GetPath()) : std::string();
    }
    QvDb2::CTable& Table(const char* name) { return bench.Table(name); }
    bool Has(const char* name, long long key) {
        const QvDb2::CRowSet* rows = Table(name).GetRowSet();
        return rows && rows->FindRow(key) != nullptr;
    }
    std::string Text(const char* table, long long key, const char* acronym) {
        return Table(table).GetRow(CVarType(key)).GetField(Table(table), acronym).GetString();
    }
    double Number(const char* table, long long key, const char* acronym) {
        return Table(table).GetRow(CVarType(key)).GetField(Table(table), acronym).GetDouble();
    }

    app_testing::CUserHomes homes;
    orders_test::SOrdersBench bench;
    CBrevantRoutes routes;
    CBrevantConnectorSettings settings;
    HMODULE library = nullptr;
    PlayFn play = nullptr;
    IntFn wait = nullptr;
    SentFn sent = nullptr;
    std::unique_ptr<CRouter_Brevant> router;
};

}  // namespace brevant_test
