#pragma once
// The per-server services a server controller owns beside its tables: history, logs, exports, data on
// demand, strategies, the external-protocol server and the bindings of outside libraries. Each lives
// in its own area and comes in through a factory that the program supplies for its slot, so the
// controller creates, starts, stops and deletes it without knowing its class; a slot without a
// factory stays empty, as a service that could not be made.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "terminal/app/settings/SettingsRecords.h"

namespace QvDb2 {
class CRow;
}

class CServerController;

// Slots in the order of the controller's members.
enum class EServerService : int {
    HistoryProvider,
    HistoryCache,
    OrderBookMonitor,
    OrderBookExcelExport,
    DatabaseExport,
    TechAnalysisExport,
    RequestData,
    TrustManager,
    Graph3D,
    TickerTape,
    StrategyController,
    DataOnDemand,
    DynamicOrders,
    ExtProtoServer,
    OptionCalculator,
    NewsLog,
    MessageLog,
    FileLog,
};
constexpr int kServerServiceCount = static_cast<int>(EServerService::FileLog) + 1;

class IServerService {
public:
    virtual ~IServerService() = default;
    // Right after the controller made it: what the service does before it serves (load its
    // settings or stored items, start its thread).
    virtual void Start() {}
    // Its stop step, where the controller's Stop or destruction has one.
    virtual void Stop() {}
    // Before the controller deletes it for good: what it keeps goes to its files.
    virtual void Save() {}
};

// What the database export takes of every row event of the controller's tables.
class IDatabaseExport {
public:
    virtual ~IDatabaseExport() = default;
    virtual void OnRowsChanged(const std::string& tableName, const QvDb2::CRow& row, bool isNew) = 0;
    virtual void OnRowDeleted(const std::string& tableName, std::int64_t key) = 0;
    virtual void OnTableCleared(const std::string& tableName) = 0;
};

// What the controller asks of its message log: the count of unread messages and files back to 0.
class IMessageLogService {
public:
    virtual ~IMessageLogService() = default;
    virtual void ClearUnread() = 0;
};

// What the controller and the application ask of the data-on-demand manager.
class IDataOnDemandControl {
public:
    virtual ~IDataOnDemandControl() = default;
    // The quote and trade tables of the markets; the user chose them, or all markets are wanted.
    virtual bool SetRequestedMarkets(const std::vector<std::string>& marketCodes) = 0;
    // The list of table kinds again, in the interface language.
    virtual void RebuildTableKinds() = 0;
    // Subscribes and releases what changed between the two choices.
    virtual void ApplyRequests(const SDataOnDemandSettings& before, const SDataOnDemandSettings& after) = 0;
};

// What the application asks of the option calculator.
class IOptionsCalcItems {
public:
    virtual ~IOptionsCalcItems() = default;
    virtual void SetOptionsCalcItems(const std::map<std::string, SOptionsCalcItem>& items,
                                     bool recalculate) = 0;
};

// Null, or an empty result, leaves the slot empty.
using ServerServiceFactory = std::function<std::unique_ptr<IServerService>(CServerController& owner)>;

class CServerServiceFactories {
public:
    void Set(EServerService slot, ServerServiceFactory factory);
    // Null when the slot has none.
    const ServerServiceFactory* Find(EServerService slot) const;

private:
    std::array<ServerServiceFactory, kServerServiceCount> m_factories;
};

// A slot's fixed traits: whether only the first server's controller has the service, and what its
// accessor reports when the service is missing.
struct SServerServiceSlot {
    EServerService slot;
    bool firstServerOnly;
    const char* missingWhere;
    const char* missingMessage;
};
const SServerServiceSlot& GetServerServiceSlot(EServerService slot);
