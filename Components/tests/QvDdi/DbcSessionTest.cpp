// The quote server's session against raw analysis-program ends: what it answers, what it tells the
// hook, how it numbers its packets, and how a misbehaving program loses only its own connection.
#include "QvDdi/dbcsession.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QvDdi/DbcClient.h"
#include "common/LoopbackPort.h"

namespace {

using namespace std::chrono_literals;
using ddi_test::Bytes;
using ddi_test::CDbcClient;
using ddi_test::Get32;
using ddi_test::Put32;
using ddi_test::Realtime;
using ddi_test::Request;

struct SHookCall {
    std::string text;
    int kind;
    bool operator==(const SHookCall&) const = default;
};

// What the session said, to the hook and to its trace, from its own thread.
struct SRecorder {
    std::mutex lock;
    std::vector<SHookCall> calls;
    std::vector<std::string> trace;
};
SRecorder g_recorder;

void RecordHook(const char* text, int kind) {
    std::lock_guard lock(g_recorder.lock);
    g_recorder.calls.push_back({text ? text : "(null)", kind});
}

void RecordTrace(const char* line) {
    std::lock_guard lock(g_recorder.lock);
    g_recorder.trace.emplace_back(line);
}

std::vector<SHookCall> Calls() {
    std::lock_guard lock(g_recorder.lock);
    return g_recorder.calls;
}

bool Traced(const std::string& part) {
    std::lock_guard lock(g_recorder.lock);
    for (const std::string& line : g_recorder.trace)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

class DbcSession : public testing::Test {
protected:
    void SetUp() override {
        {
            std::lock_guard lock(g_recorder.lock);
            g_recorder.calls.clear();
            g_recorder.trace.clear();
        }
        qvddi::SetTraceSink(&RecordTrace);
        m_port = testing_support::FreeLoopbackPort();
        m_session = std::make_unique<qvddi::CDbcSession>("127.0.0.1", m_port);
        m_session->SetHook(&RecordHook);
        ASSERT_TRUE(WaitFor([&] { return m_session->IsListening(); }));
    }
    void TearDown() override {
        m_session.reset();
        qvddi::SetTraceSink(nullptr);
    }
    std::unique_ptr<CDbcClient> Connect() {
        auto client = std::make_unique<CDbcClient>(m_port);
        EXPECT_TRUE(client->connected);
        EXPECT_TRUE(WaitFor([&] { return m_session->IsClientConnected(); }));
        return client;
    }

    int m_port = 0;
    std::unique_ptr<qvddi::CDbcSession> m_session;
};

TEST_F(DbcSession, AnswersEachRequestAndTellsTheHookWhatTheProgramAsks) {
    auto client = Connect();

    Bytes status = Request("0140", 0, 64);
    std::memcpy(status.data() + 20, "ProgramX", 8);
    status[20 + 40] = 0x77;
    status[20 + 56] = 0x66;
    ASSERT_TRUE(client->Send(status));
    const Bytes reply = client->Read();
    ASSERT_EQ(reply.size(), status.size());
    EXPECT_TRUE(std::equal(status.begin(), status.begin() + 20, reply.begin()));
    EXPECT_EQ(std::string(reply.begin() + 20, reply.begin() + 52), qvddi::kBanner);
    EXPECT_NEAR(Get32(reply, 52), std::time(nullptr), 5);
    EXPECT_EQ(Get32(reply, 68), 0);
    EXPECT_EQ(reply[60], 0x77);
    EXPECT_EQ(reply[76], 0x66);

    // The login: one hook call before the reply, its texts masked there and in the trace.
    Bytes login = Request("0300", 0, 244);
    std::memcpy(login.data() + 20, "analyst", 7);
    std::memcpy(login.data() + 20 + 52, "Pa55word", 8);
    ASSERT_TRUE(client->Send(login));
    const Bytes loggedIn = client->Read();
    ASSERT_EQ(loggedIn.size(), login.size());
    EXPECT_EQ(loggedIn[20 + 242], 0x3C);
    EXPECT_EQ(loggedIn[20 + 243], 0x05);
    EXPECT_EQ(Calls(), (std::vector<SHookCall>{{"***, ***, , , ", 2}}));
    EXPECT_TRUE(Traced("Login ["));
    EXPECT_FALSE(Traced("Pa55word"));
    EXPECT_FALSE(Traced("analyst"));

    // The service list, then status packets, numbered on from 1.
    ASSERT_TRUE(client->Send(Realtime("ROSCOMMAND_OP")));
    const Bytes services = client->Read();
    ASSERT_EQ(services.size(), 334u);
    EXPECT_EQ(Get32(services, 12), 1);
    EXPECT_NEAR(Get32(services, 16), std::time(nullptr) + 14400, 5);
    ASSERT_TRUE(client->Send(Realtime("MESSAGE_CONNECT")));
    const Bytes connected = client->Read();
    ASSERT_EQ(connected.size(), 94u);
    EXPECT_EQ(Get32(connected, 12), 2);

    // Days of tick history for "$TSDAYS" as stored; a daily request for it is read and dropped.
    Bytes days = Request("0200", 2, 320);
    std::memcpy(days.data() + 20 + 288, "$TSDAYS", 7);
    ASSERT_TRUE(client->Send(days));
    EXPECT_EQ(client->Read(), qvddi::DaysAnswer());
    Bytes daily = Request("0200", 1, 200);
    std::memcpy(daily.data() + 20 + 36, "$TSDAYS", 7);
    ASSERT_TRUE(client->Send(daily));
    Bytes echo = Request("0200", 100000003, 30);
    echo[25] = 0x42;
    ASSERT_TRUE(client->Send(echo));
    EXPECT_EQ(client->Read(), echo);

    // A symbol to send and one to stop, each answered with a status packet.
    ASSERT_TRUE(client->Send(Realtime("SBER")));
    EXPECT_EQ(Get32(client->Read(), 12), 3);
    ASSERT_TRUE(client->Send(Realtime("GAZP", 1)));
    EXPECT_EQ(Get32(client->Read(), 12), 4);
    EXPECT_EQ(Calls(), (std::vector<SHookCall>{{"***, ***, , , ", 2}, {"SBER", 1}, {"GAZP", 0}}));

    // A pushed trade goes to the program in the same numbering.
    qvddi::SDbcUpdate update;
    update.values[0] = 1234567;
    EXPECT_EQ(m_session->SendTrade("SBER", update), 173);
    const Bytes trade = client->Read();
    ASSERT_EQ(trade.size(), 173u);
    EXPECT_EQ(Get32(trade, 12), 5);
    EXPECT_EQ(Get32(trade, 45 + 8), 1234567);

    // A program that connects and sends nothing stays connected.
    std::this_thread::sleep_for(600ms);
    EXPECT_FALSE(client->ClosedWithin(100ms));
}

TEST_F(DbcSession, AMisbehavingProgramLosesOnlyItsConnection) {
    auto body = [](const char* command, std::int32_t value, std::size_t size) {
        return Request(command, value, size);
    };
    Bytes longBody = Realtime("X");
    Put32(longBody, 8, 20 + 8193);
    Bytes tooShort = Realtime("X");
    Put32(tooShort, 8, 19);
    Bytes minutesOutside = Request("0200", 3, 320);
    Put32(minutesOutside, 20 + 28, 9);  // 288 + 36 is past the body's 320 bytes
    Bytes negativeLength = Request("0140", 0, 64);
    Put32(negativeLength, 16, -5);
    Bytes notProtocol(20, 'G');
    struct SCase {
        const char* what;
        Bytes message;
    };
    const SCase cases[] = {
        {"a body of 8193 bytes", longBody},
        {"a total under the header", tooShort},
        {"a negative total", negativeLength},
        {"a status body of 51 bytes", body("0140", 0, 51)},
        {"a login body of 243 bytes", body("0300", 0, 243)},
        {"a tick history body of 200 bytes", body("0200", 2, 200)},
        {"a minutes symbol outside the body", minutesOutside},
        {"history type 5", body("0200", 5, 320)},
        {"command 0999", body("0999", 0, 10)},
        {"a header of neither kind", notProtocol},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto hostile = Connect();
        ASSERT_TRUE(hostile->Send(c.message));
        EXPECT_TRUE(hostile->ClosedWithin(5s));
        ASSERT_TRUE(WaitFor([&] { return !m_session->IsClientConnected(); }));
        // The server goes on serving the next program.
        auto next = Connect();
        ASSERT_TRUE(next->Send(Realtime("MESSAGE_STATUS")));
        EXPECT_EQ(next->Read().size(), 94u);
        next->Close();
        ASSERT_TRUE(WaitFor([&] { return !m_session->IsClientConnected(); }));
    }
    int lost = 0;
    for (const SHookCall& call : Calls()) lost += call.kind == 3;
    EXPECT_EQ(lost, 2 * static_cast<int>(std::size(cases)));
}

TEST_F(DbcSession, ASecondProgramWaitsAndTheNumberingStartsAgainForIt) {
    // Pushed while no program is connected: nothing is sent, the count goes on.
    EXPECT_EQ(m_session->SendQuote("SBER", qvddi::SDbcUpdate{}), 0);
    auto first = Connect();
    ASSERT_TRUE(first->Send(Realtime("MESSAGE_CONNECT")));
    EXPECT_EQ(Get32(first->Read(), 12), 2);
    CDbcClient second(m_port);
    ASSERT_TRUE(second.connected);
    ASSERT_TRUE(second.Send(Realtime("MESSAGE_CONNECT")));
    EXPECT_TRUE(second.Read(700ms).empty());
    first->Close();
    const Bytes answer = second.Read();
    ASSERT_EQ(answer.size(), 94u);
    EXPECT_EQ(Get32(answer, 12), 1);
    EXPECT_EQ(Calls(), (std::vector<SHookCall>{{"(null)", 3}}));
}

TEST_F(DbcSession, EndingWithAProgramOnLineClosesItWithoutTellingTheHook) {
    auto client = Connect();
    // Trades the program has not read yet, fewer than the socket holds: a program that stops reading
    // altogether is dropped, and told of, once a send times out.
    qvddi::SDbcUpdate update;
    update.values[0] = 1;
    for (int i = 0; i < 2000; ++i) ASSERT_GT(m_session->SendTrade("SBER", update), 0) << i;
    const auto started = std::chrono::steady_clock::now();
    m_session.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_TRUE(client->ClosedWithin(5s));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(DbcSession, AProgramOfAnotherUserIsTurnedAway) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can run a program as another user";
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setresuid(65534, 65534, 65534) != 0) ::_exit(2);
        CDbcClient other(m_port);
        if (!other.connected || !other.Send(Realtime("MESSAGE_CONNECT"))) ::_exit(3);
        ::_exit(other.ClosedWithin(5s) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(Traced("a program of another user is refused"));
    EXPECT_TRUE(Calls().empty());
    auto own = Connect();
    ASSERT_TRUE(own->Send(Realtime("MESSAGE_CONNECT")));
    EXPECT_EQ(own->Read().size(), 94u);
}

TEST(DbcSessionPort, APortHeldByAnotherListenerIsLeftToIt) {
    const int port = testing_support::FreeLoopbackPort();
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    auto session = std::make_unique<qvddi::CDbcSession>("127.0.0.1", port);
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(session->IsListening());
    const auto started = std::chrono::steady_clock::now();
    session.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    ::close(holder);
}

}  // namespace
