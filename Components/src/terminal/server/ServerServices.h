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
    // The connection's initial load is complete (after the consumers heard of it); the connection is lost.
    virtual void OnLoadEnded() {}
    virtual void OnConnectionLost() {}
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

// One file of the server's FILES_INFO as the file log keeps it.
struct SLogFile {
    LONG id = -1;
    ULONG clientId = static_cast<ULONG>(-1);
    ULONG size = 0;
    ULONG flag = 0;
    std::string name;
    std::string time;
    std::string date;
    std::string localPath;  // empty until the file is requested
    LONG status = -1;       // 165: awaiting the client's signature
    LONG fileType = -1;
    LONG linkNumber = -1;
    // 0 not requested, 1 requested for signing, 2 requested for viewing, 3 handled.
    LONG downloadState = 0;
    LONG request = -1;  // the number of its download request, while it is pending
    int serverIndex = 0;  // the server controller whose FILES_INFO lists it
};

// What the controller tells its file log of a download, by its request number: the file is written
// whole at its local path, or the download ended without it.
class IFileLogService {
public:
    virtual ~IFileLogService() = default;
    virtual bool HasPendingFiles() const = 0;
    virtual void OnFileReceived(LONG request) = 0;
    virtual void OnFileFailed(LONG request) = 0;
};

// One news item; rows of one news number make one item.
struct SLogNews {
    LONG id = -1;
    LONG msgnum = -1;
    std::string datetime;
    LONG msgflag = -1;  // 0 a headline, 1 its continuation, 2 a part of the full text
    std::string msgtext;  // as the server sends it, in the OEM code page
    LONG msgimportant = 0;
};

// What the controller hands its news log: the answer to the news-list request, as received.
class INewsLogService {
public:
    virtual ~INewsLogService() = default;
    virtual void AddHistory(std::vector<SLogNews> items) = 0;
};

// What the controller and the application ask of the data-on-demand manager.
class IDataOnDemandControl {
public:
    virtual ~IDataOnDemandControl() = default;
    // The quote and trade tables of the markets; the user chose them, or all markets are wanted.
    virtual bool SetRequestedMarkets(const std::vector<std::string>& marketCodes) = 0;
    // The list of table kinds again, in the interface language.
    virtual void RebuildTableKinds() = 0;
    // Subscribes and releases what changed between the two choices; false when the requests could not
    // go out (the first server's connection is down).
    virtual bool ApplyRequests(const SDataOnDemandSettings& before, const SDataOnDemandSettings& after) = 0;
};

// What the application asks of the option calculator.
class IOptionsCalcItems {
public:
    virtual ~IOptionsCalcItems() = default;
    virtual void SetOptionsCalcItems(const std::map<std::string, SOptionsCalcItem>& items,
                                     bool recalculate) = 0;
    // The modelled portfolio into its store, before the servers are disconnected.
    virtual void SaveModelledPortfolio() {}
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
