// The server's thread and the service calls: the port, the Thrift objects of a serving run, the
// handler and the event hook, start and stop.
#include "terminal/extproto/ExtProtoServer.h"

#include <thrift/TConfiguration.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/server/TSimpleServer.h>
#include <thrift/transport/TBufferTransports.h>
#include <thrift/transport/TServerSocket.h>
#include <thrift/transport/TSocket.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <extproto_idl/DalvynExtProto_Tables.h>

#include "terminal/app/EventLog.h"
#include "terminal/app/settings/Settings.h"
#include "platform/kernel/LoopbackPeer.h"
#include "terminal/foundation/Exception.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/history/HistoryProvider.h"
#include "terminal/server/ServerHost.h"

namespace {

using apache::thrift::TException;
using apache::thrift::transport::TSocket;
using apache::thrift::transport::TTransport;
using apache::thrift::transport::TTransportException;

constexpr std::uint32_t kBufferSize = 512;

// A program the terminal starts (a desktop viewer, the analysis program's stub) must not hold the
// service's sockets: it could take the connections meant for the terminal.
void KeepFromChildren(int fd) {
    if (fd >= 0) ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

// The listening socket of one serving run: it listens once (the port search already did), takes
// only connections whose peer runs as the terminal's user, and gives each the message limit.
class CLoopbackServerSocket : public apache::thrift::transport::TServerSocket {
public:
    using Refusal = std::function<void(const std::string& why)>;
    CLoopbackServerSocket(int port, std::shared_ptr<apache::thrift::TConfiguration> configuration,
                          Refusal refused)
        : TServerSocket("127.0.0.1", port),
          m_configuration(std::move(configuration)),
          m_refused(std::move(refused)) {}

    void listen() override {
        if (m_listening) return;
        TServerSocket::listen();
        KeepFromChildren(getSocketFD());
        m_listening = true;
    }

protected:
    std::shared_ptr<TTransport> acceptImpl() override {
        for (;;) {
            std::shared_ptr<TTransport> client = TServerSocket::acceptImpl();
            auto socket = std::dynamic_pointer_cast<TSocket>(client);
            uid_t uid = 0;
            const bool known = socket && platform::FindLoopbackPeerUid(socket->getSocketFD(), uid);
            if (known && uid == ::geteuid()) return client;
            client->close();
            Refused(known ? static_cast<long long>(uid) : -1);
        }
    }
    std::shared_ptr<TSocket> createSocket(THRIFT_SOCKET client) override {
        KeepFromChildren(client);
        if (interruptableChildren_)
            return std::make_shared<TSocket>(client, pChildInterruptSockReader_, m_configuration);
        return std::make_shared<TSocket>(client, m_configuration);
    }

private:
    // Told once a minute for the programs of one user (-1 those whose owner is not found), with how
    // many more were closed meanwhile: a program that knocks again and again would push the event
    // log's own notices out.
    void Refused(long long user) {
        static constexpr auto kInterval = std::chrono::minutes(1);
        const auto now = std::chrono::steady_clock::now();
        SRefusals& refusals = m_refusals[user];
        if (refusals.told && now - *refusals.told < kInterval) {
            ++refusals.since;
            return;
        }
        std::string text = user >= 0 ? "подключение программы другого пользователя (uid " + std::to_string(user) +
                                           ") закрыто"
                                     : "подключение, чей владелец не найден, закрыто";
        if (refusals.since > 0)
            text += " (с прошлого сообщения закрыто еще " + std::to_string(refusals.since) + ")";
        refusals = {now, 0};
        if (m_refused) m_refused(text);
    }

    struct SRefusals {
        std::optional<std::chrono::steady_clock::time_point> told;
        long long since = 0;
    };
    std::shared_ptr<apache::thrift::TConfiguration> m_configuration;
    Refusal m_refused;
    bool m_listening = false;
    std::map<long long, SRefusals> m_refusals;
};

// A buffered transport whose message limit holds for each call: the library counts what it reads
// over the whole connection, which would cut off a client that polls for long.
class CMessageBufferedTransport : public apache::thrift::transport::TBufferedTransport {
public:
    using TBufferedTransport::TBufferedTransport;
    uint32_t readEnd() override {
        resetConsumedMessageSize();
        return TBufferedTransport::readEnd();
    }
};

// Each connection's buffered transport: 512-byte buffers, the message limit.
class CBufferedTransportFactory : public apache::thrift::transport::TTransportFactory {
public:
    explicit CBufferedTransportFactory(std::shared_ptr<apache::thrift::TConfiguration> configuration)
        : m_configuration(std::move(configuration)) {}
    std::shared_ptr<TTransport> getTransport(std::shared_ptr<TTransport> transport) override {
        return std::make_shared<CMessageBufferedTransport>(transport, kBufferSize, kBufferSize,
                                                           m_configuration);
    }

private:
    std::shared_ptr<apache::thrift::TConfiguration> m_configuration;
};

}  // namespace

// The service's handler: every call goes to the server.
class DalvynExtProto_TablesHandler : public DalvynExtProto_TablesIf {
public:
    explicit DalvynExtProto_TablesHandler(CExtProtoServer* server) : m_server(server) {}
    ~DalvynExtProto_TablesHandler() override { m_server->ClearQueues(); }

    bool Subscribe(const std::string& table) override { return m_server->Subscribe(table); }
    int32_t RequestHistory(const std::string& table, const Filters& filters) override {
        std::vector<SExtProtoFilter> copied;
        copied.reserve(filters.filters.size());
        for (const Filter& filter : filters.filters)
            copied.push_back({filter.field, filter.condition, filter.value});
        return m_server->RequestHistory(table, copied);
    }
    void GetUpdates(TableUpdates& out) override { Answer(out, &CExtProtoServer::GetUpdates); }
    void GetHistory(TableUpdates& out) override { Answer(out, &CExtProtoServer::GetHistory); }
    bool Insert(const TableUpdate& update) override {
        return m_server->Insert(update.tableName, update.fields);
    }
    bool Delete(const std::string& table, const int64_t id) override { return m_server->Delete(table, id); }
    int64_t GetCurrentClient() override { return m_server->GetCurrentClient(); }

private:
    void Answer(TableUpdates& out, void (CExtProtoServer::*drain)(std::vector<SExtProtoUpdate>&)) {
        std::vector<SExtProtoUpdate> entries;
        (m_server->*drain)(entries);
        out.updates.clear();
        out.updates.resize(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            TableUpdate& update = out.updates[i];
            update.tableName = std::move(entries[i].table);
            update.fields = std::move(entries[i].fields);
            update.__set_deleted_id(entries[i].id);
        }
    }

    CExtProtoServer* m_server;
};

// Before each call of the connected client: once the server is stopping, the serving run ends.
class DalvynServerEventHandler : public apache::thrift::server::TServerEventHandler {
public:
    explicit DalvynServerEventHandler(CExtProtoServer* server) : m_server(server) {}
    void processContext(void*, std::shared_ptr<TTransport>) override {
        if (m_server->GetStopEvent().Wait(0)) throw TException("interrupt");
    }

private:
    CExtProtoServer* m_server;
};

class CExtProtoServer::CServerThread : public Win32::CThread {
public:
    explicit CServerThread(CExtProtoServer& server) : m_server(server) {}
    ~CServerThread() override { JoinInDestructor(); }
    std::string GetName() const override { return "CExtProtoServer"; }
    int Run() override {
        try {
            return m_server.Run();
        } catch (const Win32::CException& e) {
            m_server.Report(kEventError, e.GetWhere(), e.GetMessage());
        }
        return 0;
    }

private:
    CExtProtoServer& m_server;
};

CExtProtoServer::CExtProtoServer(CServerController& controller, SExtProtoLimits limits)
    : QvController::CDataConsumer(&controller),
      CSimpleHistoryConsumer(controller.GetHistoryProvider()),
      m_controller(controller),
      m_limits(limits),
      m_thread(std::make_unique<CServerThread>(*this)) {}

CExtProtoServer::~CExtProtoServer() {
    try {
        Stop();
    } catch (...) {
    }
    m_thread.reset();
    WriteReports();
}

// ---- the thread ----

void CExtProtoServer::Start() {
    if (const CSettings* settings = m_controller.GetHost().GetSettings()) {
        m_ports.begin = settings->m_beginPort;
        m_ports.end = settings->m_endPort;
    }
    m_thread->Start();
}

void CExtProtoServer::Stop() {
    m_thread->SignalStop();
    {
        std::lock_guard<std::mutex> lock(m_runningLock);
        if (m_running) m_running->stop();
    }
    m_thread->Stop(INFINITE);
    WriteReports();
}

bool CExtProtoServer::IsRunning() { return m_thread->IsRunning(); }

Win32::CManualResetEvent& CExtProtoServer::GetStopEvent() { return m_thread->GetStopEvent(); }

int CExtProtoServer::Run() {
    m_port = -1;
    auto configuration = std::make_shared<apache::thrift::TConfiguration>(m_limits.message);
    const auto refused = [this](const std::string& why) { Report(kEventWarning, "ExtProtoServer", why); };
    // Each port is tried once, by listening on it; only ports of the TCP range count.
    std::shared_ptr<CLoopbackServerSocket> socket;
    for (long long port = std::max(m_ports.begin, 1LL); port <= std::min(m_ports.end, 65535LL); ++port) {
        auto candidate =
            std::make_shared<CLoopbackServerSocket>(static_cast<int>(port), configuration, refused);
        try {
            candidate->listen();
        } catch (const TTransportException&) {
            // Programs that look for the service from the start of the range may meet another user's
            // program there.
            uid_t holder = 0;
            if (platform::FindLoopbackListenerUid(static_cast<int>(port), holder) &&
                !platform::IsTrustedLoopbackUser(holder))
                Report(kEventWarning, "ExtProtoServer",
                       "Порт " + std::to_string(port) + " занят программой пользователя " +
                           platform::DescribeUser(holder) +
                           ": внешние программы, что ищут сервис с начала диапазона, могут подключиться к ней");
            continue;
        }
        socket = std::move(candidate);
        m_port = static_cast<int>(port);
        break;
    }
    if (!socket) throw Win32::CException("CExtProtoServer::Run", "Cannot find port to start server");
    Report(kEventInfo, "ExtProtoServer",
           "Сервис внешних программ принимает подключения на 127.0.0.1:" + std::to_string(m_port.load()));
    try {
        auto protocols = std::make_shared<apache::thrift::protocol::TBinaryProtocolFactoryT<TTransport>>(
            m_limits.strings, m_limits.lists, false, true);
        auto transports = std::make_shared<CBufferedTransportFactory>(configuration);
        auto handler = std::make_shared<DalvynExtProto_TablesHandler>(this);
        auto processor = std::make_shared<DalvynExtProto_TablesProcessor>(handler);
        auto server =
            std::make_shared<apache::thrift::server::TSimpleServer>(processor, socket, transports, protocols);
        server->setServerEventHandler(std::make_shared<DalvynServerEventHandler>(this));
        bool serve = false;
        {
            std::lock_guard<std::mutex> lock(m_runningLock);
            serve = !GetStopEvent().Wait(0);
            if (serve) m_running = server;
        }
        if (serve) server->serve();
        std::lock_guard<std::mutex> lock(m_runningLock);
        m_running.reset();
    } catch (const TException& e) {
        Report(kEventError, "Exception in ExtProtoServer", e.what());
    }
    {
        std::lock_guard<std::mutex> lock(m_runningLock);
        m_running.reset();
    }
    ClearQueues();
    return 0;
}

// ---- reports ----

void CExtProtoServer::Report(int kind, const std::string& caption, const std::string& text) {
    Win32::CLock lock(m_lock);
    m_reports.push_back({kind, caption, text});
}

void CExtProtoServer::WriteReports() {
    std::vector<SReport> reports;
    {
        Win32::CLock lock(m_lock);
        reports.swap(m_reports);
    }
    for (const SReport& report : reports)
        m_controller.GetHost().AddEvent(report.kind, report.text, report.caption);
}

// ---- the service calls ----

bool CExtProtoServer::Subscribe(const std::string& table) {
    Win32::CLock lock(m_lock);
    m_pendingSubscriptions.push_back(table);
    return true;
}

std::int32_t CExtProtoServer::RequestHistory(const std::string& table,
                                             const std::vector<SExtProtoFilter>& filters) {
    // The provider's numbers, which the charts, the analysis export and the data requests take too:
    // each answer reaches the request it belongs to. Without a provider nothing can be asked: 0.
    const std::int32_t number = m_provider ? m_provider->NextRequestNumber() : 0;
    Win32::CLock lock(m_lock);
    m_pendingHistory.push_back({table, filters, number});
    return number;
}

void CExtProtoServer::GetUpdates(std::vector<SExtProtoUpdate>& out) {
    Win32::CLock lock(m_lock);
    Drain(m_updateAnswers, m_updatesLost, out);
}

void CExtProtoServer::GetHistory(std::vector<SExtProtoUpdate>& out) {
    Win32::CLock lock(m_lock);
    Drain(m_historyAnswers, m_historyLost, out);
}

bool CExtProtoServer::Insert(const std::string& table, const std::vector<std::string>& fields) {
    Win32::CLock lock(m_lock);
    m_pendingInserts.push_back({table, fields});
    return true;
}

bool CExtProtoServer::Delete(const std::string& table, std::int64_t id) {
    Win32::CLock lock(m_lock);
    m_pendingDeletes.push_back({table, id});
    return true;
}

std::int64_t CExtProtoServer::GetCurrentClient() const { return m_connected ? m_currentClient.load() : -1; }

void CExtProtoServer::ClearQueues() {
    Win32::CLock lock(m_lock);
    m_pendingSubscriptions.clear();
    m_pendingHistory.clear();
    m_pendingInserts.clear();
    m_pendingDeletes.clear();
    m_updateAnswers.clear();
    m_historyAnswers.clear();
    m_updatesLost = 0;
    m_historyLost = 0;
}

void CExtProtoServer::Append(std::vector<SExtProtoUpdate>& queue, std::size_t& lost, SExtProtoUpdate entry) {
    if (queue.size() < m_limits.answers && lost == 0) {
        queue.push_back(std::move(entry));
        return;
    }
    // The marker takes the last place: it is the last entry until the queue is drained.
    if (lost == 0) queue.push_back({kLossMarkerTable, {}, 0});
    queue.back().id = static_cast<std::int64_t>(++lost);
}

void CExtProtoServer::Drain(std::vector<SExtProtoUpdate>& queue, std::size_t& lost,
                            std::vector<SExtProtoUpdate>& out) {
    out.clear();
    out.swap(queue);
    lost = 0;
}
