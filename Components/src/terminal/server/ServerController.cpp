/*
 * Builds, starts, stops and tears down the controller of one server connection, and carries the
 * sending, queue and state code that goes with it. The constructor makes the model, the helpers
 * and the services that outlive a session; Start then loads the catalog, creates the data source,
 * connection and tables, and fills the remaining slots from kStartOrder. StopController saves the
 * stored tables, empties some of the slots and resets the session's fields, so that Start can run
 * again. Services live in m_services, one slot each, and are replaced or removed through
 * CreateService and DeleteService, with TeardownOf telling what a service needs before it goes.
 */
#include "terminal/server/ServerController.h"

#include <cstdio>
#include <ctime>
#include <iterator>

#include "platform/kernel/Sync.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/controller/BaseConnection.h"
#include "terminal/protocol/controller/CommMessage.h"
#include "terminal/server/DataSourceUpdater.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerHost.h"
#include "terminal/server/ServerMessages.h"
#include "terminal/server/orders/ServerOrders.h"
#include "terminal/server/valuation/ServerValuation.h"

namespace {

// How Start takes a service's failure while making and starting it.
enum class EStartFailure {
    // Services later in the list are then not made, while those already started stay in their
    // slots.
    Propagate,  // Start fails with it
    Swallow,    // the slot keeps what was made
    // Only a Win32::CException is taken this way; another exception type still leaves
    // StartServices.
    Report,     // shown and logged; the slot keeps what was made
};

struct SStartStep {
    EServerService slot;
    EStartFailure failure;
};

// The services Start makes, in order.
constexpr SStartStep kStartOrder[] = {
    {EServerService::HistoryProvider, EStartFailure::Propagate},
    {EServerService::HistoryCache, EStartFailure::Propagate},
    {EServerService::NewsLog, EStartFailure::Propagate},
    {EServerService::MessageLog, EStartFailure::Propagate},
    {EServerService::FileLog, EStartFailure::Propagate},
    {EServerService::OptionCalculator, EStartFailure::Propagate},
    {EServerService::OrderBookMonitor, EStartFailure::Propagate},
    {EServerService::DataOnDemand, EStartFailure::Propagate},
    {EServerService::DynamicOrders, EStartFailure::Propagate},
    {EServerService::TickerTape, EStartFailure::Swallow},
    {EServerService::TechAnalysisExport, EStartFailure::Propagate},
    {EServerService::RequestData, EStartFailure::Propagate},
    {EServerService::OrderBookExcelExport, EStartFailure::Swallow},
    {EServerService::StrategyController, EStartFailure::Swallow},
    {EServerService::ExtProtoServer, EStartFailure::Report},
};

// What a service is given before it is deleted for good: its stop step, then its save.
struct STeardown {
    bool stop;
    bool save;
};

// CreateService and the destructor take their flags from here, while StopController passes its
// own, so a change for a slot has to be made in both places. A slot not named in the switch is
// deleted with neither step.
STeardown TeardownOf(EServerService slot) {
    switch (slot) {
        case EServerService::TickerTape:
        case EServerService::OrderBookExcelExport:
            return {true, true};
        case EServerService::StrategyController:
            return {false, true};
        case EServerService::ExtProtoServer:
        case EServerService::TechAnalysisExport:
        case EServerService::OptionCalculator:
            return {true, false};
        default:
            return {false, false};
    }
}

// The order in which destruction deletes what Stop has not.
constexpr EServerService kDestructionOrder[] = {
    EServerService::FileLog,
    EServerService::OrderBookMonitor,
    EServerService::DatabaseExport,
    EServerService::TechAnalysisExport,
    EServerService::ExtProtoServer,
    // The history consumers go before the provider they are bound to.
    EServerService::RequestData,
    EServerService::HistoryCache,
    EServerService::HistoryProvider,
    EServerService::TrustManager,
    EServerService::Graph3D,
    EServerService::TickerTape,
    EServerService::StrategyController,
    EServerService::DataOnDemand,
    EServerService::DynamicOrders,
    EServerService::MessageLog,
    EServerService::NewsLog,
    EServerService::OptionCalculator,
    EServerService::OrderBookExcelExport,
};
// Only the counts are compared: a new slot missing from the list breaks the build, but a slot
// listed twice would hide one left out, which would then be destroyed with the array, without its
// stop and save.
static_assert(std::size(kDestructionOrder) == kServerServiceCount);

// Takes formats with at most two %s. With one, as in StopController, the empty second argument is
// ignored. Text beyond 2047 characters is cut.
std::string Format(const char* format, const char* first, const char* second = "") {
    char text[2048];
    std::snprintf(text, sizeof text, format, first, second);
    return text;
}

}  // namespace

// The model and service factories receive this controller while it is still being built. When
// makeModel runs, the host, folders and valuation exist, but m_updater and m_orders do not; when
// the services below are made, m_controllerDataFolder is still empty.
CServerController::CServerController(int index, SServerControllerSetup setup)
    : m_index(index),
      m_host(setup.host ? setup.host : &CProgramServerHost::Instance()),
      m_userDataFolder(setup.userDataFolder.empty() ? ::GetUserDataFolder() : setup.userDataFolder),
      m_alerts(m_host),
      m_logFolder(setup.logFolder.empty() ? ::GetLogFolder() : std::move(setup.logFolder)),
      m_factories(std::move(setup.services)) {
    m_currentConnInfo.systemName = GetSystemName();
    m_lastConnInfo.systemName = GetSystemName();
    m_valuation = std::make_unique<CServerValuation>(*this);
    if (setup.makeModel) m_model = setup.makeModel(*this);
    // Covers both a missing factory and one that returned null, so later code can use m_model
    // without a check.
    if (!m_model) m_model = MakeEmptyServerModel(*this);
    SetTableHandler(
        ETableHandler::Securities,
        [this](QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow, int change) {
            return OnSecurityRow(table, newRow, oldRow, change);
        },
        false);
    m_updater = std::make_unique<DataSourceUpdater>(*this);
    m_orders = std::make_unique<CServerOrders>(*this);
    RegisterNoticeHandlers();

    CreateService(EServerService::DatabaseExport);
    // A borrowed pointer into the slot, null when the slot is empty or holds another kind of
    // service. Neither Start nor StopController touches this slot, so the pointer stays good until
    // the destructor.
    m_exportDB = dynamic_cast<IDatabaseExport*>(GetService(EServerService::DatabaseExport));
    if (m_index == 0) {
        // These two are optional extras of index 0: a failure leaves the slot empty and
        // construction goes on. They are not in kStartOrder, so they stay through every stop and
        // new start.
        for (const EServerService slot : {EServerService::TrustManager, EServerService::Graph3D}) {
            try {
                CreateService(slot);
            } catch (...) {
                m_services[Slot(slot)].reset();
            }
        }
    }

    SetQueueLimit(kQueueMessages);
    m_latinAtLastLoad = GetEnglishNames();
    // With the user folder "C:/u/" and index 1 this gives "C:/u/data/tm". The path is only
    // composed here; GetControllerDataFolder makes the directories.
    m_controllerDataFolder = m_userDataFolder + "data/" + (m_index == 1 ? "tm" : "qv");
    SetDataFolder(m_controllerDataFolder);
    SetSecurityLogFolder(setup.securityLogFolder.empty() ? GetSecLogFolder() : setup.securityLogFolder);
    SetFeedLogFolder(m_logFolder);
    LoadTableCategoryNames();
}

CServerController::~CServerController() {
    // Cleared before the services go, so that nothing running during the teardown finds the export
    // through a dangling pointer.
    m_exportDB = nullptr;
    for (const EServerService slot : kDestructionOrder) {
        // Slots that StopController has emptied cost nothing here, because DeleteService returns
        // at once for them.
        const STeardown teardown = TeardownOf(slot);
        DeleteService(slot, teardown.stop, teardown.save);
    }
    // The tables go while the controller that hears their events is whole.
    if (m_connection) {
        m_connection->shutDown();
        m_connection.reset();
    }
    m_dataSource.reset();
    // Comes after the connection is gone, so messages its thread queued last are dropped too.
    ClearQueue();
}

const char* CServerController::GetSystemName() const { return m_index == 1 ? "Quvalon" : "Tessamar"; }

CServerDataSource* CServerController::GetServerDataSource() const {
    // The cast holds because CreateDataSource puts nothing but a CServerDataSource into
    // m_dataSource.
    return static_cast<CServerDataSource*>(m_dataSource.get());
}

// ---- services ----

void CServerController::CreateService(EServerService slot) {
    const STeardown teardown = TeardownOf(slot);
    // The old service is gone before the factory runs, so two of one slot never exist together. If
    // the slot has no factory, or the factory throws, the slot stays empty.
    DeleteService(slot, teardown.stop, teardown.save);
    if (const ServerServiceFactory* factory = m_factories.Find(slot))
        m_services[Slot(slot)] = (*factory)(*this);
}

void CServerController::DeleteService(EServerService slot, bool stop, bool save) {
    // Taken out of the slot first: a look-up made during Stop or Save finds the slot empty, and
    // the service is destroyed on return even when one of them throws.
    std::unique_ptr<IServerService> service = std::move(m_services[Slot(slot)]);
    if (!service) return;
    try {
        // A Stop that throws skips Save; the failure is reported and the deletion still takes
        // place, so callers can go on to the next slot.
        if (stop) service->Stop();
        if (save) service->Save();
    } catch (const Win32::CException& e) {
        ReportFailure(e.GetWhere(), e.GetMessage());
    } catch (...) {
        ReportFailure(GetServerServiceSlot(slot).missingWhere, "unknown exception");
    }
}

void CServerController::StartServices() {
    for (const SStartStep& step : kStartOrder) {
        if (GetServerServiceSlot(step.slot).firstServerOnly && m_index != 0) continue;
        switch (step.failure) {
            case EStartFailure::Propagate:
                CreateService(step.slot);
                // The slot can be empty after CreateService, with no factory or a null result,
                // hence the check in each case.
                if (IServerService* service = GetService(step.slot)) service->Start();
                break;
            case EStartFailure::Swallow:
                try {
                    CreateService(step.slot);
                    if (IServerService* service = GetService(step.slot)) service->Start();
                } catch (...) {
                }
                break;
            case EStartFailure::Report:
                try {
                    CreateService(step.slot);
                    if (IServerService* service = GetService(step.slot)) service->Start();
                } catch (const Win32::CException& e) {
                    m_host->ShowError("ExtProtoServer start failed. ",
                                      Format("Exception while ExtProtoServer starting. %s in %s.",
                                             e.GetWhere(), e.GetMessage()),
                                      kEventError, true, true);
                }
                break;
        }
    }
}

// ---- life ----

void CServerController::Start() {
    m_catalogBlocks.clear();
    m_activeClients.clear();
    ReadLastConnInfo();
    m_loadComplete = false;
    m_envelopesFirst = false;
    m_trustManagement = false;
    m_statusFlag = false;
    try {
        LoadCatalog();
        CreateDataSource();
        CreateConnection();
        CreateDictionaries();
        CreateTables(m_lastConnInfo.disk);
        CreateTransactions();
    } catch (const Win32::CException&) {
        throw;
    } catch (...) {
        throw Win32::CException("CBaseController::Start", "unknown exception in CBaseController::Start()");
    }
    // Subscribed before the stored tables are loaded, so the model is already attached when their
    // rows come in.
    m_model->SubscribeTables();
    // The information text names the stored tables' connection; the load does not consult it.
    GetServerDataSource()->LoadStoredTables();
    CreateSecurityLog(GetSystemName());
    StartServices();
    // Reached only when every step above has passed; a service failure that propagates leaves the
    // flag untouched.
    m_started = true;
}

// The tables are saved first, while the data source still exists; it is null if Start never got
// that far. Logs, the ticker tape, the strategy controller and data on demand keep their slots
// until the next Start replaces them or the destructor runs.
bool CServerController::StopController() {
    if (CServerDataSource* dataSource = GetServerDataSource()) {
        const std::string info = BuildStoredInfo();
        dataSource->SaveStoredTables(info.data(), CServerDataSource::kStoredInfoSize);
    }
    if (IServerService* server = GetService(EServerService::ExtProtoServer)) {
        try {
            // Stopped here rather than by DeleteService, so that a failure is shown with its own
            // text. The deletion below therefore passes no stop flag.
            server->Stop();
        } catch (const Win32::CException& e) {
            m_host->ShowError(Format("Exception while stopping ExtProtoServer.%s", e.GetWhere()),
                              e.GetMessage(), kEventError, true, false);
        }
        DeleteService(EServerService::ExtProtoServer, false, false);
    }
    DeleteService(EServerService::OptionCalculator, true, false);
    DeleteService(EServerService::OrderBookExcelExport, true, true);

    CBaseController::Stop();
    ClearQueue();

    m_ownUserId = -1;
    m_loggedIn = false;
    m_connectionState = kDisconnected;
    m_host->PostToMainWindow(server_messages::kConnectionState, 0, 0);
    m_lossTime = 0;
    m_awaitedTable.clear();
    m_dataReady = false;
    m_showLossNotice = true;
    m_noMarketsParameter = false;
    m_serverTimeOffset = 0;

    DeleteService(EServerService::OrderBookMonitor, false, false);
    DeleteService(EServerService::TechAnalysisExport, true, false);
    DeleteService(EServerService::RequestData, false, false);
    // RequestData and the cache go before the provider, as in kDestructionOrder, because they are
    // bound to it.
    DeleteService(EServerService::HistoryCache, false, false);
    DeleteService(EServerService::HistoryProvider, false, false);
    DeleteService(EServerService::DynamicOrders, false, false);

    const bool written = WriteLastConnInfo();
    m_started = false;
    return written;
}

// ---- sending ----

int CServerController::SendText(const std::string& text, bool secure) {
    // A request the connection refuses also gives 21, but this method passes the text to
    // OnSendFailed only when there is no logged-in connection.
    if (m_connection && m_connection->IsLoggedIn()) return m_connection->SendRequest(text, secure) ? 0 : 21;
    OnSendFailed(text);
    return 21;
}

// ---- the queue ----

std::deque<std::unique_ptr<QvController::CCommMessage>>& CServerController::QueueFor(
    QvController::CCommMessage& item) {
    using QvController::CCommMessage;
    // Until the initial load ends all messages share one queue and keep their arrival order.
    if (!m_envelopesFirst.load()) return m_queue;
    const auto envelope = [](CCommMessage& entry) {
        // The kind is tested first because the cast on the next line is valid only for a single
        // message.
        return entry.GetKind() == CCommMessage::KindSingleMessage &&
               static_cast<QvController::CCommMessageSingleMessage&>(entry).GetMessage()->GetCode() == 500;
    };
    if (item.GetKind() == CCommMessage::KindBatch) {
        // A batch may mix envelopes with other messages: the envelopes are taken out into the
        // priority queue and the batch itself goes to the ordinary one.
        static_cast<QvController::CCommMessageBatch&>(item).TakeItems(envelope, m_priorityQueue);
        return m_queue;
    }
    return envelope(item) ? m_priorityQueue : m_queue;
}

void CServerController::RequestDrain() { m_host->PostToMainWindow(server_messages::kDrainQueue, m_index, 0); }

std::size_t CServerController::GetPriorityQueueSize() const {
    // The connection thread may be adding envelopes at the same moment, so the size is read under
    // the lock.
    Win32::CLock lock(m_queueLock);
    return m_priorityQueue.size();
}

void CServerController::OnLoadProgress(int subscribed, int loaded) {
    if (subscribed > 0)
        m_host->PostToMainWindow(server_messages::kLoadProgress, 1, LoadPercent(subscribed, loaded));
}

// ---- state ----

std::string CServerController::BuildStoredInfo() const {
    // The buffer is filled with zeros and returned at full size, so StopController can hand over
    // exactly kStoredInfoSize bytes; longer text is cut. Login "ann", host "srv", port 4001 and
    // the initial session number 0xFFFFFFFF give "ann;srv;4001;", the local midnight in seconds,
    // then ";-1".
    std::string info(CServerDataSource::kStoredInfoSize, '\0');
    std::snprintf(info.data(), info.size(), "%s;%s;%d;%d;%d", m_currentConnInfo.login.c_str(),
                  m_currentConnInfo.host.c_str(), static_cast<int>(m_currentConnInfo.port),
                  static_cast<int>(StartOfLocalDay(std::time(nullptr))), static_cast<int>(m_sessionNumber));
    return info;
}

QvModel::SClientInfo CServerController::GetCurrentClient() const {
    // -1 means no own client is known, as after StopController, and the model is then not asked.
    return m_ownUserId == -1 ? QvModel::SClientInfo() : m_model->GetClient(m_ownUserId);
}

IDataSourceUpdater& CServerController::GetDataSourceUpdater() { return *m_updater; }

void CServerController::ReportFailure(const std::string& where, const std::string& message) {
    m_host->ShowError(where, message, kEventError, true, false);
}
