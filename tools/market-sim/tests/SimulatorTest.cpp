// The simulator as the terminal meets it: a process on the loopback, spoken to with the terminal's
// own socket, streams and frame reader.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Signers.h"
#include "common/ChildProcess.h"
#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/text/Text.h"
#include "terminal/protocol/MarketSim.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/comm/MessageReader.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/protocol/comm/Socket.h"

namespace {

using protocol_test::CSimulator;
using protocol_test::Wire;
using testing_support::CChildProcess;
using Clock = std::chrono::steady_clock;

// The terminal's side: socket, socket stream without keep-alive, frame reader.
class CClientSide {
public:
    explicit CClientSide(int port, const char* host = "127.0.0.1")
        : m_input(m_socket, nullptr, 0, nullptr), m_reader(m_input, nullptr, nullptr, nullptr) {
        m_socket.Create();
        m_connected = m_socket.Connect(host, port) == 0;
    }
    bool Connected() const { return m_connected; }
    void Send(const std::string& frame) { m_socket.Send(frame.data(), static_cast<int>(frame.size()), 100); }
    // The next frame, or the error that ended the stream.
    std::string Next() {
        try {
            QvComm2::CMessage* m = m_reader.GetMessage(nullptr, true);
            std::string frame = m->GetFrame();
            m->Release();
            return frame;
        } catch (const Win32::CException& e) {
            return std::string("error: ") + e.GetMessage();
        }
    }
    bool Compressed() const { return m_reader.IsCompressed(); }

private:
    QvComm2::CSocket m_socket;
    QvComm2::CTcpInputStream m_input;
    QvComm2::CMessageReader m_reader;
    bool m_connected = false;
};

std::string Login(const char* user, const char* password) {
    CRequestText text;
    text.Fs("100").Gs("1").Us(user).Us(password).Fs(nullptr);
    return text.GetText();
}

// Greeted, logged in with any password, accepted.
void LogIn(CClientSide& client, const char* user) {
    EXPECT_EQ(client.Next(), Wire("|200^2004|"));
    client.Send(Login(user, "any"));
    EXPECT_EQ(client.Next(), Wire("|200^1|"));
}

TEST(Simulator, AcceptsAKnownUserAndPlaysItsScenario) {
    testing_support::TempDir dir;
    testing_support::WriteAll(dir.file("users.txt"), "# name:password\nclerk:other\n");
    testing_support::WriteAll(dir.file("play.txt"),
                              platform::text::Cp1251ToUtf8("status 507 Торги открыты\n"
                                                           "pause 300\n"
                                                           "frame |201^SECURITIES~1`SBER`250.5|\n"
                                                           "ping\n"));
    CSimulator sim(
        {"--user", "trader:s3cret", "--users", dir.file("users.txt"), "--scenario", dir.file("play.txt")});
    ASSERT_NE(sim.Port(), 0) << sim.Process().Error();

    for (const char* user : {"trader", "clerk"}) {
        CClientSide client(sim.Port());
        ASSERT_TRUE(client.Connected());
        EXPECT_EQ(client.Next(), Wire("|200^2004|"));
        // Timed from the login: a busy machine may hand the status over late, never the pause early.
        const auto start = Clock::now();
        client.Send(Login(user, std::string(user) == "trader" ? "s3cret" : "other"));
        EXPECT_EQ(client.Next(), Wire("|200^1|")) << user;
        EXPECT_EQ(client.Next(), Wire("|200^507^Торги открыты|"));
        EXPECT_EQ(client.Next(), Wire("|201^SECURITIES\x1e"
                                      "1`SBER`250.5|"));
        EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 300);
        EXPECT_EQ(client.Next(), Wire("|100^50|"));
    }
}

TEST(Simulator, RefusesAWrongLoginAndCloses) {
    CSimulator sim({"--user", "trader:s3cret"});
    ASSERT_NE(sim.Port(), 0);
    for (const char* password : {"wrong", ""}) {
        CClientSide client(sim.Port());
        EXPECT_EQ(client.Next(), Wire("|200^2004|"));
        client.Send(Login("trader", password));
        EXPECT_EQ(client.Next(), Wire("|200^2|"));
        const std::string end = client.Next();
        EXPECT_NE(end.find("Error Stage: gracefully closed"), std::string::npos) << end;
    }
}

// The second connection of a terminal logs in under a name of its own: --drop-login cuts that one
// alone, once its load is over, and a later session of the name stays.
TEST(Simulator, CutsTheNamedLoginsConnectionAloneAfterItsLoad) {
    CSimulator sim({"--drop-login", "qv:0.3"});
    ASSERT_NE(sim.Port(), 0) << sim.Process().Error();
    CClientSide first(sim.Port()), second(sim.Port());
    LogIn(first, "trader");
    LogIn(second, "qv");
    // Nothing is cut before the load ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    second.Send(Wire("|100^50^1|"));
    EXPECT_EQ(second.Next(), Wire("|200^50^1|"));
    for (CClientSide* client : {&first, &second}) {
        client->Send(Wire("|100^50`EODL|"));
        EXPECT_EQ(client->Next(), Wire("|200^50`EODL|"));
    }
    const std::string end = second.Next();
    EXPECT_NE(end.find("gracefully closed"), std::string::npos) << end;
    first.Send(Wire("|100^50^2|"));
    EXPECT_EQ(first.Next(), Wire("|200^50^2|"));

    CClientSide again(sim.Port());
    LogIn(again, "qv");
    again.Send(Wire("|100^50`EODL|"));
    EXPECT_EQ(again.Next(), Wire("|200^50`EODL|"));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    again.Send(Wire("|100^50^3|"));
    EXPECT_EQ(again.Next(), Wire("|200^50^3|"));
}

TEST(Simulator, AnswersPingsAndSwitchesCompressionOn) {
    CSimulator sim({});
    ASSERT_NE(sim.Port(), 0);
    CClientSide client(sim.Port());
    LogIn(client, "anyone");
    client.Send(Wire("|100^50^07|"));
    EXPECT_EQ(client.Next(), Wire("|200^50^07|"));

    client.Send(Wire("|100^1000`2`0`0|"));
    EXPECT_EQ(client.Next(), Wire("|200^1000|"));
    EXPECT_TRUE(client.Compressed());
    // What follows comes through the zlib filter the reader switched in.
    for (int i = 0; i < 3; ++i) {
        client.Send(Wire("|100^50^" + std::to_string(i) + "|"));
        EXPECT_EQ(client.Next(), Wire("|200^50^" + std::to_string(i) + "|"));
    }
    client.Send(Wire("|100^52|"));
    const std::string time = client.Next();
    EXPECT_EQ(time.substr(0, 8), Wire("|200^52^"));
    EXPECT_EQ(time.size(), 8u + 8 + 1 + 10 + 1);  // HH:MM:SS ^ DD.MM.YYYY |
}

TEST(Simulator, AScenarioSwitchesCompressionOnInBand) {
    testing_support::TempDir dir;
    testing_support::WriteAll(dir.file("play.txt"), "compress\nframe |201^T~1`a|\nstatus 53 talk\n");
    CSimulator sim({"--scenario", dir.file("play.txt")});
    ASSERT_NE(sim.Port(), 0);
    CClientSide client(sim.Port());
    EXPECT_EQ(client.Next(), Wire("|200^2004|"));
    client.Send(Login("anyone", "any"));
    EXPECT_EQ(client.Next(), Wire("|200^1|"));
    EXPECT_EQ(client.Next(), Wire("|200^1000|"));
    EXPECT_EQ(client.Next(), Wire("|201^T\x1e"
                                  "1`a|"));
    EXPECT_EQ(client.Next(), Wire("|200^53^talk|"));
    EXPECT_TRUE(client.Compressed());
}

// A bare socket that sees the wire as it comes: the frames before compression, then the raw blocks.
class CWireSide {
public:
    explicit CWireSide(int port) {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval wait{30, 0};
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        if (::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) m_socket = -1;
    }
    ~CWireSide() {
        if (m_socket >= 0) ::close(m_socket);
    }
    void Send(const std::string& bytes) { ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // The next `count` bytes; fewer when the socket ends.
    std::string Take(std::size_t count) {
        while (m_buffer.size() < count) {
            char chunk[1 << 16];
            const ssize_t got = ::recv(m_socket, chunk, sizeof chunk, 0);
            if (got <= 0) break;
            m_buffer.append(chunk, static_cast<std::size_t>(got));
        }
        const std::string taken = m_buffer.substr(0, count);
        m_buffer.erase(0, taken.size());
        return taken;
    }
    // One plain frame, FS to FS.
    std::string Frame() {
        std::string frame = Take(1);
        while (frame.size() < 2 || frame.back() != '\x1c') {
            const std::string next = Take(1);
            if (next.empty()) break;
            frame += next;
        }
        return frame;
    }
    // The compressed bytes of one write: blocks up to the one that ends in a sync flush's marker.
    std::string FlushedUnit() {
        std::string unit;
        for (;;) {
            const std::string header = Take(2);
            if (header.size() < 2) return unit;
            const std::size_t length =
                (static_cast<unsigned char>(header[0]) << 8) | static_cast<unsigned char>(header[1]);
            const std::string block = Take(length);
            unit += block;
            if (block.size() < length ||
                (unit.size() >= 4 && unit.compare(unit.size() - 4, 4, std::string("\0\0\xff\xff", 4)) == 0))
                return unit;
        }
    }

private:
    int m_socket = -1;
    std::string m_buffer;
};

TEST(Simulator, SendsASnapshotAsOneCompressedWriteOfTheSameFrames) {
    CSimulator sim({"--catalog", std::string(TESSAMAR_SCENARIOS) + "/demo-catalog.xml", "--table",
                    "SECURITIES_TQBR", "--rows", "1000"});
    ASSERT_NE(sim.Port(), 0) << sim.Process().Error();
    const std::string subscribe = Wire("|101^SECURITIES_TQBR|");

    // The snapshot as plain frames: several of them, the rows in batches.
    CWireSide plain(sim.Port());
    EXPECT_EQ(plain.Frame(), Wire("|200^2004|"));
    plain.Send(Login("anyone", "any"));
    EXPECT_EQ(plain.Frame(), Wire("|200^1|"));
    // The ping is answered after the subscription, so its answer marks the end of the snapshot.
    plain.Send(subscribe + Wire("|100^50^end|"));
    std::string frames;
    for (std::string frame = plain.Frame(); frame != Wire("|200^50^end|"); frame = plain.Frame()) {
        ASSERT_FALSE(frame.empty());
        frames += frame;
    }
    ASSERT_GE(std::count(frames.begin(), frames.end(), '\x1c'), 2 * 5);

    CWireSide compressed(sim.Port());
    EXPECT_EQ(compressed.Frame(), Wire("|200^2004|"));
    compressed.Send(Login("anyone", "any"));
    EXPECT_EQ(compressed.Frame(), Wire("|200^1|"));
    compressed.Send(Wire("|100^1000`2`0`0|"));
    EXPECT_EQ(compressed.Frame(), Wire("|200^1000|"));
    compressed.Send(subscribe);
    const std::string unit = compressed.FlushedUnit();

    z_stream zlib{};
    ASSERT_EQ(inflateInit(&zlib), Z_OK);
    std::string inflated(frames.size() * 2 + 1024, '\0');
    zlib.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(unit.data()));
    zlib.avail_in = static_cast<uInt>(unit.size());
    zlib.next_out = reinterpret_cast<Bytef*>(inflated.data());
    zlib.avail_out = static_cast<uInt>(inflated.size());
    EXPECT_EQ(inflate(&zlib, Z_SYNC_FLUSH), Z_OK);
    EXPECT_EQ(zlib.avail_in, 0u);
    inflated.resize(inflated.size() - zlib.avail_out);
    inflateEnd(&zlib);
    EXPECT_EQ(inflated.size(), frames.size());
    EXPECT_TRUE(inflated == frames);
}

TEST(Simulator, PingsASilentClientAndGivesUpAfterASecondSilence) {
    CSimulator sim({"--ping-interval", "300"});
    ASSERT_NE(sim.Port(), 0);
    CClientSide client(sim.Port());
    EXPECT_EQ(client.Next(), Wire("|200^2004|"));
    EXPECT_EQ(client.Next(), Wire("|100^50|"));
    const std::string end = client.Next();
    EXPECT_NE(end.find("gracefully closed"), std::string::npos) << end;
}

TEST(Simulator, LetsAUserWithACyrillicNameLogInAndStopsCleanly) {
    // The command line is UTF-8; the login arrives in CP1251, as the literals here are.
    CSimulator sim({"--user", platform::text::Cp1251ToUtf8("трейдер:пароль")});
    ASSERT_NE(sim.Port(), 0);
    CClientSide client(sim.Port());
    EXPECT_EQ(client.Next(), Wire("|200^2004|"));
    client.Send(Login("трейдер", "пароль"));
    EXPECT_EQ(client.Next(), Wire("|200^1|"));
    // SIGTERM with a session open ends the program normally.
    EXPECT_EQ(sim.Process().Stop(), 0);
}

TEST(Simulator, ListensOnAHostName) {
    CSimulator sim({"--host", "localhost"});
    ASSERT_NE(sim.Port(), 0);
    EXPECT_TRUE(sim.Address() == "127.0.0.1" || sim.Address() == "[::1]") << sim.Address();
    CClientSide client(sim.Port(), "localhost");
    ASSERT_TRUE(client.Connected());
    EXPECT_EQ(client.Next(), Wire("|200^2004|"));
}

TEST(Simulator, GreetsABurstOfClientsConnectingAtOnce) {
    CSimulator sim({});
    ASSERT_NE(sim.Port(), 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(sim.Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    constexpr int kClients = 200;
    std::vector<pollfd> clients;
    const auto start = Clock::now();
    for (int i = 0; i < kClients; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ASSERT_GE(fd, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        clients.push_back({fd, POLLIN, 0});
    }
    // A connection the listener has no room for is dropped and retried by the system seconds later:
    // the listen queue holds the whole burst, and every client is greeted however slow the machine.
    const std::string listening =
        testing_support::Shell("ss -ltnH 'sport = :" + std::to_string(sim.Port()) + "'").output;
    char state[16] = {};
    int queued = -1, backlog = -1;
    ASSERT_EQ(std::sscanf(listening.c_str(), "%15s %d %d", state, &queued, &backlog), 3) << listening;
    EXPECT_GE(backlog, kClients);
    int greeted = 0;
    while (greeted < kClients && Clock::now() - start < std::chrono::seconds(60)) {
        if (::poll(clients.data(), clients.size(), 50) <= 0) continue;
        for (pollfd& p : clients) {
            if (!(p.revents & POLLIN)) continue;
            char buffer[16];
            if (::recv(p.fd, buffer, sizeof buffer, 0) > 0) ++greeted;
            p.events = 0;
            p.revents = 0;
        }
    }
    EXPECT_EQ(greeted, kClients);
    for (const pollfd& p : clients) ::close(p.fd);
}

// With an authority, a client's agreement to a document (I_STATUS 166) is taken only with a signature
// of that document's bytes by a key the authority issued; the refused change leaves the row as it was,
// and a refusal of the document (167) needs no signature.
TEST(Simulator, AnAgreementToADocumentIsTakenOnlyWithItsVerifiedSignature) {
    market_sim_test::SSigners signers;
    testing_support::TempDir dir;
    testing_support::WriteAll(dir.file("files.txt"),
                              "data FILES_INFO 901 1=Agreement 2=0 3=1 4=document.txt 5=45 8=165 9=0\n"
                              "data FILES_INFO 902 1=Other 2=0 3=1 4=document.txt 5=45 8=165 9=0\n");
    CSimulator sim({"--catalog", std::string(TESSAMAR_SCENARIOS) + "/demo-catalog.xml", "--data",
                    dir.file("files.txt"), "--files", signers.folder.folder(), "--order-signer-ca",
                    signers.Ca()});
    ASSERT_NE(sim.Port(), 0) << sim.Process().Error();
    CClientSide client(sim.Port());
    ASSERT_TRUE(client.Connected());
    LogIn(client, "trader");
    const struct {
        const char* what;
        std::string change;
        std::string answer;  // the start of the answer
    } cases[] = {
        {"no signature", "|3^FILES_INFO`901~8`166|", Wire("|200^507^Документ не подписан.|")},
        {"a stranger's signature", "|3^FILES_INFO`901~8`166~10`" + signers.strangerSignature + "|",
         Wire("|200^507^Подпись документа не прошла проверку.|")},
        {"the signer's signature", "|3^FILES_INFO`901~8`166~10`" + signers.signerSignature + "|",
         Wire("|3^FILES_INFO^901~")},
        {"a refusal", "|3^FILES_INFO`902~8`167|", Wire("|3^FILES_INFO^902~")},
    };
    for (const auto& c : cases) {
        client.Send(Wire(c.change));
        const std::string answer = client.Next();
        EXPECT_EQ(answer.substr(0, c.answer.size()), c.answer)
            << c.what << ": " << protocol_test::Notation(answer);
    }
}

// A registered file (status 164) is accepted at once from the login's client; its content rows are
// kept, never echoed, in block order whatever order they came in, and written out, a slot a line, when
// the end of the upload comes; a second end finds the row no longer waiting and writes nothing.
TEST(Simulator, TakesAnUploadAndWritesItsContentAtItsEnd) {
    testing_support::TempDir dir;
    CSimulator sim({"--catalog", std::string(TESSAMAR_SCENARIOS) + "/demo-catalog.xml", "--uploads",
                    dir.path().string()});
    ASSERT_NE(sim.Port(), 0) << sim.Process().Error();
    CClientSide client(sim.Port());
    ASSERT_TRUE(client.Connected());
    LogIn(client, "trader");

    client.Send(Wire("|2^FILES_INFO`~4`report.bin~5`946~8`164~11`7~12`10:00:00~13`01.02.2026|"));
    const std::string accepted = protocol_test::Notation(client.Next());
    EXPECT_EQ(accepted.rfind("|2^FILES_INFO^1~0`1~2`1~3`1~4`report.bin~5`946~6`", 0), 0u) << accepted;
    EXPECT_NE(accepted.find("~8`164~11`7~12`10:00:00~13`01.02.2026|"), std::string::npos) << accepted;

    client.Send(Wire("|2^FILES`~1`7~2`1~3`2~4`BB==|"));
    client.Send(Wire("|2^FILES`~1`7~2`1~3`1~4`s1~5`s2~6`s3~7`s4~8`s5|"));
    // A request for a row that does not wait for content ends nothing.
    client.Send(Wire("|2^FILES_INFO`~4`other.bin~5`1~8`0|"));
    EXPECT_EQ(protocol_test::Notation(client.Next()).rfind("|2^FILES_INFO^2~0`2~4`other.bin", 0), 0u);
    client.Send(Wire("|3^FILES_INFO`2~9`0|"));
    EXPECT_NE(protocol_test::Notation(client.Next()).find("|3^FILES_INFO^2~"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("2.b64")));

    client.Send(Wire("|3^FILES_INFO`1~9`0|"));
    const std::string ended = protocol_test::Notation(client.Next());
    EXPECT_EQ(ended.rfind("|3^FILES_INFO^1~0`1~2`2~", 0), 0u)
        << "the next frame is the end, no FILES row: " << ended;
    EXPECT_EQ(testing_support::ReadAll(dir.file("1.b64")), "s1\ns2\ns3\ns4\ns5\nBB==\n");

    std::filesystem::remove(dir.file("1.b64"));
    client.Send(Wire("|3^FILES_INFO`1~9`0|"));
    EXPECT_NE(protocol_test::Notation(client.Next()).find("|3^FILES_INFO^1~"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("1.b64")));
}

TEST(Simulator, PrintsItsUsageOnHelp) {
    CChildProcess sim({MARKET_SIM_PROGRAM, "--help"});
    EXPECT_EQ(sim.ReadLine().rfind("usage: market-sim [--host ADDR] [--port N]", 0), 0u);
    EXPECT_EQ(sim.Wait(5000), 0);
}

TEST(Simulator, RefusesBadArgumentsWithoutListening) {
    testing_support::TempDir dir;
    testing_support::WriteAll(dir.file("bad.txt"), "ping\nfly away\n");
    const std::vector<std::vector<std::string>> cases = {
        {"--scenario", dir.file("bad.txt")},
        {"--scenario", dir.path().string()},
        {"--port", "70000"},
        {"--host", "no-such-host.invalid"},
        {"--tls-cert", dir.file("bad.txt")},
        {"--withhold-tls", "--verbose"},
        {"--tls-cert", dir.file("bad.txt"), "--tls-key", dir.file("bad.txt")},
        {"--tls-cert", dir.file("none.pem"), "--tls-key", dir.file("none.pem"), "--stall-tls",
         "--withhold-tls"},
    };
    for (const auto& args : cases) {
        std::vector<std::string> command = args;
        command.insert(command.begin(), MARKET_SIM_PROGRAM);
        CChildProcess sim(command);
        EXPECT_EQ(sim.ReadLine(), "") << args[1];
        EXPECT_EQ(sim.Wait(5000), 2) << args[1];
    }
}

}  // namespace
