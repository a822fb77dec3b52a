#pragma once
// The route services over the orders bench's controller: the test sets the router, the answer to a
// confirmation, the clients' codes and the connector, and reads the errors shown and the strategies'
// calls. GUI work posted runs at once.
#include <chrono>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "terminal/app/settings/Settings.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/connectors/Router.h"
#include "terminal/connectors/RouterOrders.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/server/OrdersTestSupport.h"

namespace route_test {

class CRecordingStrategies : public connectors::IStrategyOrders {
public:
    std::vector<std::string> calls;
    bool ownOrders = false;
    bool IsOwnExtOrder(const std::string& extRef, const std::string& shortName) override {
        calls.push_back("own " + extRef + " " + shortName);
        return ownOrders;
    }
    void RegisterExtOrder(const std::string& source, const std::string& shortName) override {
        calls.push_back("register " + source + " " + shortName);
    }
    void SetOrder(const std::string& reference, long lots) override {
        calls.push_back("order " + reference + " " + std::to_string(lots));
    }
    void Unlock(const std::string& reference) override { calls.push_back("unlock " + reference); }
    // The strategy log, when the test makes one; what it holds so far.
    Win32::CLogFile* GetLogFile() override { return log.get(); }
    std::string Logged() const {
        if (!log) return {};
        std::ifstream in(log->GetPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::unique_ptr<Win32::CLogFile> log;
};

// A router that writes down what it was given and answers as told.
class CRecordingRouter : public CRouter {
public:
    bool accept = true;
    std::vector<SOrderDescription> sent;
    std::vector<std::int64_t> cancelled;
    void drop_connection() override {}
    bool order_send(COrder* order) override {
        sent.push_back(order->GetDescription());
        return accept;
    }
    bool order_cancel(COrder* order) override {
        cancelled.push_back(order->GetDescription().orderNumber);
        return true;
    }
};

// A limit buy of client 5 (code "C5") for SBER on TQBR at 250: the instrument and client are known, so
// no look-up is needed.
inline SExtOrder KnownOrder() {
    SExtOrder o;
    o.known = SOrderInstrument::kShortNameKnown | SOrderInstrument::kSecCodeKnown;
    o.shortName = o.secCode = "SBER";
    o.boardKnown = 1;
    o.board = "TQBR";
    o.clientId = 5;
    o.clientCode = "C5";
    o.direction = 1;
    o.orderType = 2;
    o.price = 250;
    return o;
}

class CTestRoutes : public connectors::IRouteServices {
public:
    explicit CTestRoutes(orders_test::SOrdersBench& bench) : m_bench(bench) {
        connectors::SetRouteServices(this);
    }
    ~CTestRoutes() override {
        connectors::SetRouteServices(nullptr);
        connectors::ClearInstrumentCache();
    }

    CRouter* GetActiveRouter() override { return router.get(); }
    std::string GetActiveConnectorId() override { return connector; }
    CServerController* GetServerController(int index) override {
        return index == 0 ? m_bench.controller.get() : nullptr;
    }
    CServerController* GetCurrentServerController() override { return m_bench.controller.get(); }
    QvModel::CModel* GetModel(int index) override { return index == 0 ? m_bench.model : nullptr; }
    QvModel::CModel* GetCurrentModel() override { return m_bench.model; }
    std::map<std::int64_t, std::string> GetClientCodes() override { return codes; }
    CSettings* GetSettings() override { return &settings; }
    bool ConfirmOrder(COrder&) override {
        ++confirmations;
        return confirm;
    }
    void ShowError(const std::string& caption, const std::string& text, int, bool, bool) override {
        errors.push_back(caption + ": " + text);
    }
    void PostToGui(std::function<void()> work) override { work(); }
    void ReleaseRouter() override { router.reset(); }
    void DisconnectAll() override { ++disconnects; }
    connectors::IStrategyOrders& GetStrategies() override { return strategies; }

    std::unique_ptr<CRecordingRouter> router = std::make_unique<CRecordingRouter>();
    std::string connector;
    std::map<std::int64_t, std::string> codes;
    CSettings settings;
    bool confirm = true;
    int confirmations = 0;
    int disconnects = 0;
    std::vector<std::string> errors;
    CRecordingStrategies strategies;

private:
    orders_test::SOrdersBench& m_bench;
};

// Work posted from an outside system's thread waits for the test's thread, as the program's queue
// does. The active router is the test's, else the connector manager's.
class CQueuedRoutes : public CTestRoutes {
public:
    using CTestRoutes::CTestRoutes;
    CRouter* GetActiveRouter() override { return active ? active : ConnectorsManager::GetActiveRouter(); }
    void PostToGui(std::function<void()> work) override {
        std::lock_guard<std::mutex> guard(m_lock);
        m_posted.push_back(std::move(work));
    }
    // Runs what was posted until `done` holds; false when it did not within the time.
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            std::deque<std::function<void()>> posted;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                posted.swap(m_posted);
            }
            for (auto& work : posted) work();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void Pump(std::chrono::milliseconds time) {
        PumpUntil([] { return false; }, time);
    }

    CRouter* active = nullptr;

private:
    std::mutex m_lock;
    std::deque<std::function<void()>> m_posted;
};

}  // namespace route_test
