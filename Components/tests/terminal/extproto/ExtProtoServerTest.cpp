// The local table service's own half, on a server controller of the tests: the answer queues and
// their loss marker, the events they are filled from, and the thread's port, stop and start.
#include "terminal/extproto/ExtProtoServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>
#include <thrift/transport/TSocket.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <extproto_idl/DalvynExtProto_Tables.h>
#include <thread>

#include "common/FinishesWithin.h"
#include "platform/text/Text.h"
#include "terminal/server/ServerTestSupport.h"
#include "terminal/server/history/HistoryProvider.h"

namespace {

using namespace std::chrono_literals;
using server_test::SControllerBench;

// A loopback socket of the test: listening on a port the kernel chose, or connected to one.
class CSocket {
public:
    // The descriptor belongs to the object and is closed with it, so the scope of a CSocket
    // decides how long a port stays taken or a connection open.
    CSocket() : fd(::socket(AF_INET, SOCK_STREAM, 0)) {}
    ~CSocket() { ::close(fd); }
    // The port is left at zero, which makes the kernel pick a free one at bind. Only getsockname
    // can tell which, so it has to come after the bind, and the result is turned back from network
    // byte order.
    int Listen() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd, 1);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }
    // Returns false when nothing listens on the port, so it also serves as a probe for a running
    // server.
    bool Connect(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        return ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    const int fd;
};

// Tests the condition first, then every 10 ms until the limit, so a condition that holds already
// costs no wait. The steady clock keeps changes of the system time from cutting the wait short or
// stretching it.
bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// A started controller with its settings, and on request a service listening on a port of its own.
// The adjust function is passed on to the controller's bench, so a test can set further service
// factories before the controller starts.
struct SServiceBench {
    explicit SServiceBench(const std::function<void(CServerServiceFactories&)>& adjust = {})
        : bench(0, server_test::CatalogDocument(), {}, adjust) {
        bench.host.settings = &settings;
        bench.controller->Start();
    }
    // The service of the bench on a port nothing listens on, listening there.
    std::unique_ptr<CExtProtoServer> StartService(SExtProtoLimits limits = {}) {
        {
            // The probe lives only in this inner scope. Its port has to be released before the
            // service tries it, or the range below would have nothing free.
            CSocket probe;
            port = probe.Listen();
        }
        // A range of one port, so the service can listen there or nowhere, and the tests know
        // where to connect.
        settings.m_beginPort = settings.m_endPort = static_cast<UINT>(port);
        auto server = std::make_unique<CExtProtoServer>(*bench.controller, limits);
        server->Start();
        // Start returns before its thread has found a port. Waiting here lets the tests connect
        // straight away.
        EXPECT_TRUE(WaitFor([&] { return server->GetPort() == port; }));
        return server;
    }
    // The catalogue document has to contain this table, as the pointer is dereferenced without a
    // check.
    QvDb2::CTable& Quotes() { return *bench.controller->GetDataSource()->GetTable("QUOTES_TQBR"); }
    // Looks for a part of the text, so an event may carry more around it.
    bool Told(const std::string& part) const {
        for (const std::string& event : bench.host.events)
            if (event.find(part) != std::string::npos) return true;
        return false;
    }
    // Declared ahead of the bench, whose host keeps a pointer to it. Members are destroyed in
    // reverse order, so the settings are still there while the controller is taken down.
    CSettings settings;
    SControllerBench bench;
    int port = 0;
};

// The service is not started here: its handlers are called directly and the queue is read on the
// same thread. With room for 3 answers, the rows 1 to 3 are kept, while 4 and 5 are dropped and
// counted. The marker takes a fourth place and carries the count 2 as its id.
TEST(ExtProtoServer, AnAnswerQueueThatIsNotDrainedEndsInOneLossMarker) {
    SServiceBench bench;
    SExtProtoLimits limits;
    limits.answers = 3;
    CExtProtoServer server(*bench.bench.controller, limits);
    QvDb2::CTable& quotes = bench.Quotes();
    for (long long key = 1; key <= 5; ++key) {
        const QvDb2::CRow row = server_test::MakeRow(quotes, key, {});
        server.DoUpdate(quotes, row, row, false);
    }
    std::vector<SExtProtoUpdate> out;
    server.GetUpdates(out);
    ASSERT_EQ(out.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i].table, "QUOTES_TQBR");
        // The first field is the row's key as text.
        EXPECT_EQ(out[i].fields.at(0), std::to_string(i + 1));
    }
    EXPECT_EQ(out[3].table, CExtProtoServer::kLossMarkerTable);
    EXPECT_TRUE(out[3].fields.empty());
    EXPECT_EQ(out[3].id, 2);

    // Drained, the queue takes entries again: a deletion, a clearing.
    const QvDb2::CRow gone = server_test::MakeRow(quotes, 41, {});
    // A deletion is an entry with the row's key as id and no fields, while a clearing uses the id
    // -1.
    server.OnRowDeleted(quotes, gone);
    server.OnTableCleared(quotes);
    server.GetUpdates(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].id, 41);
    EXPECT_TRUE(out[0].fields.empty());
    EXPECT_EQ(out[1].id, -1);
    // Reading empties the queue and replaces what the vector held, so the two entries of the last
    // call are gone as well.
    server.GetUpdates(out);
    EXPECT_TRUE(out.empty());
}

TEST(ExtProtoServer, HistoryEntriesCarryTheRequestsNumberAndTheRowsKey) {
    SServiceBench bench;
    CExtProtoServer server(*bench.bench.controller);
    SHistoryRequest request;
    request.number = 17;
    request.table = "ALL_TRADES_INDX";
    std::vector<SHistoryRow> rows(2);
    rows[0].key = 901;
    // The first value is empty, yet the entry begins with "901": the key is put in that place. The
    // second row has no values at all and still yields its key.
    rows[0].values = {CVarType(), CVarType("\xC8\xCD\xC4\xC5\xCA\xD1")};
    rows[1].key = 902;
    server.OnHistoryRows(request, SHistoryRows{kHistoryRows, 2, rows.data()});
    // The end of a history is queued behind its rows as an entry without fields, so a client can
    // tell it from a row, which has at least the key.
    server.OnHistoryEnd(request);
    std::vector<SExtProtoUpdate> out;
    server.GetHistory(out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].fields, (std::vector<std::string>{"901", platform::text::Cp1251ToUtf8("ИНДЕКС")}));
    EXPECT_EQ(out[1].fields, (std::vector<std::string>{"902"}));
    EXPECT_TRUE(out[2].fields.empty());
    for (const SExtProtoUpdate& entry : out) {
        EXPECT_EQ(entry.id, 17);
        EXPECT_EQ(entry.table, "ALL_TRADES_INDX");
    }
    // Not connected: no current client, whatever was remembered.
    server.OnDataLoadComplete();
    EXPECT_EQ(server.GetCurrentClient(), -1);
}

TEST(ExtProtoServer, ARangeWithoutAPortToListenOnIsToldAndLeavesThePortUnset) {
    CSocket taken;
    // Stays open to the end of the test, so the last range finds its only port occupied.
    const int busy = taken.Listen();
    // In turn: a reversed range, a zero one, one beyond the highest port 65535, and one that is
    // valid but taken.
    const struct { long long begin, end; } ranges[] = {{10, 9}, {0, 0}, {70000, 70010}, {busy, busy}};
    for (const auto& range : ranges) {
        SServiceBench bench;
        bench.settings.m_beginPort = static_cast<UINT>(range.begin);
        bench.settings.m_endPort = static_cast<UINT>(range.end);
        CExtProtoServer server(*bench.bench.controller);
        server.Start();
        // The thread has to end by itself when it finds no port. The Stop that follows is thus
        // called on a thread that has already ended and must cope with that.
        ASSERT_TRUE(WaitFor([&] { return !server.IsRunning(); }));
        server.Stop();
        const std::string label = std::to_string(range.begin) + "-" + std::to_string(range.end);
        EXPECT_EQ(server.GetPort(), -1) << label;
        EXPECT_TRUE(bench.Told("CExtProtoServer::Run | Cannot find port to start server")) << label;
    }
}

TEST(ExtProtoServer, StopEndsTheServingThreadWhileAClientIsConnectedAndSilent) {
    SServiceBench bench;
    std::unique_ptr<CExtProtoServer> started = bench.StartService();
    CExtProtoServer& server = *started;
    const int port = bench.port;
    // A second start while the thread runs is refused with an exception and leaves the running
    // service as it is.
    EXPECT_THROW(server.Start(), Win32::CException);
    CSocket client;
    ASSERT_TRUE(client.Connect(port));
    // Gives the server time to accept the client, so that Stop meets a thread waiting on a silent
    // connection and not one still waiting for clients.
    std::this_thread::sleep_for(200ms);
    // Limited in time, since a Stop that waited for the client to speak would otherwise hang the
    // whole test run.
    EXPECT_TRUE(testing_support::FinishesWithin([&] { server.Stop(); }, 20s));
    EXPECT_FALSE(server.IsRunning());
    // The port is remembered after a stop, unlike a start that found none and leaves -1.
    EXPECT_EQ(server.GetPort(), port);
    // The ended thread is released by the next start, which listens again.
    server.Start();
    // Each try uses a new socket that is closed at the end of the expression. A successful connect
    // shows that the port is being listened on again.
    EXPECT_TRUE(WaitFor([&] { return CSocket().Connect(port); }));
    EXPECT_TRUE(testing_support::FinishesWithin([&] { server.Stop(); }, 20s));
}

// A client that polls for long must not be cut off: the limit of a message holds for each call.
TEST(ExtProtoServer, TheMessageLimitHoldsForEachCallAndNotForTheConnection) {
    SServiceBench bench;
    SExtProtoLimits limits;
    limits.message = 4096;
    std::unique_ptr<CExtProtoServer> server = bench.StartService(limits);
    auto socket = std::make_shared<apache::thrift::transport::TSocket>("127.0.0.1", bench.port);
    auto transport = std::make_shared<apache::thrift::transport::TBufferedTransport>(socket);
    transport->open();
    DalvynExtProto_TablesClient client(
        std::make_shared<apache::thrift::protocol::TBinaryProtocol>(transport));
    // Some 40 bytes a call: ten times the limit over the connection.
    int answered = 0;
    // Each answer adds 1, so the sum shows that no call was turned down. The names differ so that
    // each call is a new subscription.
    for (int call = 0; call < 1000; ++call)
        answered += client.Subscribe("QUOTES_TQBR_" + std::to_string(call));
    EXPECT_EQ(answered, 1000);
    // One call beyond the limit is not answered, and its connection ends.
    EXPECT_THROW(client.Subscribe(std::string(5000, 'Q')), apache::thrift::TException);
    transport->close();
    server->Stop();
}

// A consumer of the terminal's own (a chart, a data request) that notes the ends it is given.
class CEnds : public CHistoryConsumer {
public:
    using CHistoryConsumer::CHistoryConsumer;
    void OnHistoryRows(const SHistoryRequest&, const SHistoryRows&) override {}
    // Keeps only the numbers, in the order the ends arrive, so an end meant for somebody else
    // would show up as an extra entry.
    void OnHistoryEnd(const SHistoryRequest& request) override { ends.push_back(request.number); }
    std::vector<std::int32_t> ends;
};

// A request of the terminal's own (a chart's, a data request's) waits for its answer while an outside
// program asks for history: the one provider numbers them apart, and each gets its own end.
TEST(ExtProtoServer, AClientsHistoryAndTheTerminalsOwnAreNumberedApartAndEachEnds) {
    // The history provider is set up through the bench's adjust function, as the factories must be
    // complete before the controller starts.
    SServiceBench bench([](CServerServiceFactories& factories) {
        factories.Set(EServerService::HistoryProvider, MakeHistoryProviderFactory());
    });
    CHistoryProvider* provider = bench.bench.controller->GetHistoryProvider();
    ASSERT_NE(provider, nullptr);
    CEnds chart(provider);
    SHistoryRequest own;
    own.kind = 7;
    own.table = "ALL_TRADES_INDX";
    own.conditions.push_back({1, "=", CVarType("RTSI")});
    // Made before the service exists, so it is already pending when the outside client asks.
    const std::int32_t ownNumber = chart.RequestHistory(own);
    ASSERT_NE(ownNumber, 0);

    std::unique_ptr<CExtProtoServer> server = bench.StartService();
    auto socket = std::make_shared<apache::thrift::transport::TSocket>("127.0.0.1", bench.port);
    auto transport = std::make_shared<apache::thrift::transport::TBufferedTransport>(socket);
    transport->open();
    DalvynExtProto_TablesClient client(
        std::make_shared<apache::thrift::protocol::TBinaryProtocol>(transport));
    Filters filters;
    Filter filter;
    // Same table, field and condition as the terminal's own request, with a different value. The
    // two can be told apart by their numbers.
    filter.field = 1;
    filter.condition = "=";
    filter.value = "MICEX";
    filters.filters.push_back(filter);
    const std::int32_t clientNumber = client.RequestHistory("ALL_TRADES_INDX", filters);
    EXPECT_NE(clientNumber, ownNumber);
    EXPECT_GT(clientNumber, 0);
    // The client's request came in on the serving thread. It is handed on to the provider by this
    // call, after which both numbers must be pending there.
    server->ProcessRequests();
    EXPECT_TRUE(provider->IsPending(ownNumber));
    EXPECT_TRUE(provider->IsPending(clientNumber));

    // Answered in the reverse of the order they were asked in, so an answer can reach the right
    // side only by the number it carries. The answers hold no rows, and each just ends its
    // request.
    for (const std::int32_t number : {clientNumber, ownNumber})
        EXPECT_TRUE(server_test::DispatchAnswer(*bench.bench.controller,
                                                "|220^ALL_TRADES_INDX`" + std::to_string(number) + "|"))
            << number;
    EXPECT_EQ(chart.ends, std::vector<std::int32_t>{ownNumber});
    TableUpdates answered;
    // Each reading takes what is queued, so the entries are gathered over the calls until
    // something has come.
    EXPECT_TRUE(WaitFor([&] {
        TableUpdates more;
        client.GetHistory(more);
        answered.updates.insert(answered.updates.end(), more.updates.begin(), more.updates.end());
        return !answered.updates.empty();
    }));
    // Exactly one entry: the end of the client's own request. The chart's end must not reach the
    // outside program.
    ASSERT_EQ(answered.updates.size(), 1u);
    // Over the wire the request number travels in deleted_id, and the empty fields mark the end.
    EXPECT_EQ(answered.updates[0].deleted_id, clientNumber);
    EXPECT_TRUE(answered.updates[0].fields.empty());
    transport->close();
    server->Stop();
}

}  // namespace
