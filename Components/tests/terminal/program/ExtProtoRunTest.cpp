// The local table service of the running program against the demo market, with Python's Thrift
// library as the outside program: it reads the quotes and their changes, asks for trades' history,
// writes a message and deletes it, and is refused the tables it may not write; the wire carries what
// a Thrift peer expects; a program of another user is turned away.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/ChildProcess.h"
#include "common/ForeignListener.h"
#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/extproto/ExtProtoServer.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"

namespace extproto_run {
namespace {

using namespace std::chrono_literals;

// A loopback port held by the test, so that the service has to take the next one.
class CHeldPort {
public:
    explicit CHeldPort(int port) : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        held = ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
               ::listen(m_fd, 1) == 0;
    }
    ~CHeldPort() { ::close(m_fd); }
    bool held = false;

private:
    int m_fd;
};

// The first of four loopback ports in a row that nothing listens on now.
int FreeRange() {
    for (int base = 20000 + (::getpid() * 7) % 30000; base < 60000; base += 4) {
        bool free = true;
        for (int port = base; port < base + 4 && free; ++port) free = CHeldPort(port).held;
        if (free) return base;
    }
    return 0;
}

void UsePorts(int begin, int end) {
    testing_support::WriteAll(
        GetConfigFilePath(),
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<QvAdmin><Plugins BeginPort=\"" +
            std::to_string(begin) + "\" EndPort=\"" + std::to_string(end) + "\"/></QvAdmin>\n");
}

CExtProtoServer* Service(program::CProgram& program) {
    CServerControllerBinding* first = program.GetBinding(0);
    return first ? first->GetController().GetExtProtoServer() : nullptr;
}

// The port the service listens on once it does; -1 when it never did.
int ServicePort(program::CProgram& program) {
    int port = -1;
    program.PumpUntil(
        [&] {
            CExtProtoServer* server = Service(program);
            port = server ? server->GetPort() : -1;
            return port != -1;
        },
        20s);
    return port;
}

// Runs the test client to its end while the program runs; what it said, "name" to "value".
std::map<std::string, std::string> RunClient(program::CProgram& program,
                                             const std::vector<std::string>& args) {
    const char* root = std::getenv("TESSAMAR_SOURCE_DIR");
    std::vector<std::string> command = {
        "/usr/bin/python3",
        std::string(root ? root : ".") + "/Components/tests/terminal/program/extproto_client.py"};
    command.insert(command.end(), args.begin(), args.end());
    testing_support::CChildProcess client(command);
    EXPECT_EQ(client.Error(), "");
    std::map<std::string, std::string> said;
    program.PumpUntil(
        [&] {
            for (std::string line = client.ReadLine(10); !line.empty(); line = client.ReadLine(10)) {
                const auto space = line.find(' ');
                said[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
            }
            return !client.Running();
        },
        180s);
    for (std::string line = client.ReadLine(100); !line.empty(); line = client.ReadLine(100)) {
        const auto space = line.find(' ');
        said[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
    return said;
}

std::string Utf8(const std::string& cp1251) { return platform::text::Cp1251ToUtf8(cp1251); }

TEST(ExtProtoRun, AClientOfTheUserReadsWritesAndIsRefusedWhatItMayNotWrite) {
    testing_support::TempDir folder;
    const std::string recording = folder.file("received.bin");
    program_test::CDemoRun run(program_test::DemoMarket({"--record", recording}));
    const int base = FreeRange();
    ASSERT_NE(base, 0);
    UsePorts(base, base + 3);
    // Another program has the first port of the range.
    const CHeldPort taken(base);
    ASSERT_TRUE(taken.held);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        const int port = ServicePort(program);
        ASSERT_EQ(port, base + 1);
        EXPECT_TRUE(program_test::Told(program, "127.0.0.1:" + std::to_string(port)));

        std::map<std::string, std::string> said = RunClient(program, {"calls", std::to_string(port)});
        ASSERT_EQ(said["done"], "1");
        CServerController& server = program.GetBinding(0)->GetController();
        EXPECT_EQ(said["client"], std::to_string(static_cast<unsigned long>(server.GetCurrentClientId())));
        EXPECT_EQ(said["subscribed"], "True");
        EXPECT_GT(std::stoi(said["quote-rows"]), 200);
        EXPECT_EQ(said["quote-width"], "21");
        EXPECT_EQ(said["ids-present"], "True");
        const SSecurityInfo wryi = program.GetBinding(0)->GetModel().GetInstrumentBySecCode("TQBR", "WRYI");
        EXPECT_EQ(said["wryi-short-name"], Utf8(wryi.shortName));

        // The two histories answer their instrument's trades and end once; the unknown table and the
        // filter of no column are refused. The numbers are the history provider's, which numbers the
        // terminal's own requests too: rising, one a request.
        int numbers[4] = {};
        ASSERT_EQ(std::sscanf(said["numbers"].c_str(), "%d %d %d %d", &numbers[0], &numbers[1], &numbers[2],
                              &numbers[3]),
                  4)
            << said["numbers"];
        EXPECT_GT(numbers[0], 0);
        for (int i = 1; i < 4; ++i) EXPECT_GT(numbers[i], numbers[i - 1]) << said["numbers"];
        EXPECT_GT(std::stoi(said["history-first-rows"]), 0);
        EXPECT_EQ(said["history-first-ends"], "1");
        EXPECT_EQ(said["history-first-names"], "WRYI");
        EXPECT_EQ(said["history-first-keyed"], "True");
        EXPECT_GT(std::stoi(said["history-second-rows"]), 0);
        EXPECT_EQ(said["history-second-ends"], "1");
        EXPECT_EQ(said["history-second-names"], "CCIT");
        for (const char* dropped : {"unknown", "bad"}) {
            EXPECT_EQ(said[std::string("history-") + dropped + "-rows"], "0") << dropped;
            EXPECT_EQ(said[std::string("history-") + dropped + "-ends"], "0") << dropped;
        }
        EXPECT_TRUE(program_test::Told(program, "нет столбца 99"));

        EXPECT_EQ(said["message-echoed"], "1");
        EXPECT_EQ(said["message-answered"], "2");
        EXPECT_EQ(said["message-deleted"], "True");

        // What reached the server: the message in CP1251, its deletion; no order, stop-loss, news row,
        // short row or row with a bad number.
        program.Pump(1s);
        const std::vector<std::string> requests = program_test::RowRequests(recording);
        int messages = 0, deletes = 0, others = 0;
        for (const std::string& line : requests) {
            if (line.rfind("2 MESSAGES ", 0) == 0) {
                ++messages;
                EXPECT_NE(line.find("Привет от программы; \"цитата\""), std::string::npos) << line;
            }
            if (line.rfind("1 MESSAGES ", 0) == 0) ++deletes;
            for (const char* refused : {"ORDERS_TQ", "STOPLOSS_TQ", "NEWS"})
                if (line.find(std::string(" ") + refused + " ") != std::string::npos) ++others;
        }
        EXPECT_EQ(messages, 1);
        EXPECT_EQ(deletes, 1);
        EXPECT_EQ(others, 0);
        for (const char* refusal :
             {"Insert ORDERS_TQ: внешние программы не пишут",
              "Insert STOPLOSS_TQ: внешние программы не пишут",
              "Delete ORDERS_TQ: внешние программы не пишут", "Insert NEWS: таблицы нет в списке разрешённых",
              "Insert MESSAGES: 3 значений", "Insert MESSAGES: столбец 1: "})
            EXPECT_TRUE(program_test::Told(program, refusal)) << refusal;
    });
}

TEST(ExtProtoRun, TheWireCarriesWhatAThriftPeerExpectsAndAnotherUsersProgramIsTurnedAway) {
    program_test::CDemoRun run;
    const int base = FreeRange();
    ASSERT_NE(base, 0);
    UsePorts(base, base);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        const int port = ServicePort(program);
        ASSERT_EQ(port, base);
        std::map<std::string, std::string> said = RunClient(program, {"wire", std::to_string(port)});
        // The call and its reply, byte for byte as a Thrift peer writes them.
        EXPECT_EQ(said["delete-call"],
                  "80010001"
                  "0000000644656c657465"
                  "00000007"
                  "0b0001"
                  "000000064f5244455253"
                  "0a0002"
                  "000000000000002a"
                  "00");
        EXPECT_EQ(said["delete-reply"],
                  "80010002"
                  "0000000644656c657465"
                  "00000007"
                  "020000"
                  "01"
                  "00");
        const std::string client = std::to_string(
            static_cast<unsigned long>(program.GetBinding(0)->GetController().GetCurrentClientId()));
        EXPECT_EQ(said["old-header-reply"], "GetCurrentClient 2 5 " + client);
        EXPECT_EQ(said["wrong-case"], "subscribe 3 -3 1 Invalid method name: 'subscribe'");
        EXPECT_EQ(said["after-wrong-case"], "GetCurrentClient 2 9");
        EXPECT_EQ(said["oversize-string-answer"], "0");
        EXPECT_EQ(said["oversize-list-answer"], "0");
        EXPECT_EQ(said["still-serving"], "True");

        if (::geteuid() != 0) {
            std::printf("not root: the call from another user's process is not tried\n");
            return;
        }
        said = RunClient(program, {"other-user", std::to_string(port), "65534"});
        EXPECT_EQ(said["other-user-answer"], "0");
        program.PumpUntil([&] { return program_test::Told(program, "uid 65534"); }, 10s);
        EXPECT_TRUE(
            program_test::Told(program, "подключение программы другого пользователя (uid 65534) закрыто"));
    });
}

// A client that keeps rows by their key, as the deletions' key invites, finds each instrument under
// one key in the snapshot and in every change after it, while the demo market moves.
TEST(ExtProtoRun, TheQuotesSnapshotAndTheirChangesCarryOneKeyAnInstrument) {
    program_test::CDemoRun run(program_test::BusyMarket());
    const int base = FreeRange();
    ASSERT_NE(base, 0);
    UsePorts(base, base + 3);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        const int port = ServicePort(program);
        ASSERT_NE(port, -1);
        std::map<std::string, std::string> said = RunClient(program, {"keys", std::to_string(port), "8"});
        EXPECT_EQ(said["snapshot-rows"], "150");
        EXPECT_EQ(said["snapshot-keys"], "150");
        EXPECT_GT(std::stoi(said["changes-instruments"]), 20) << said["changes"];
        EXPECT_EQ(said["mismatched"], "0") << said["first-mismatch"] << " of " << said["changes"];
    });
}

// Another user's program took the first port of the range: the service listens on the next one and
// the event log names the holder. The same user's program knocking again and again is closed every
// time and told once. A program started by the terminal's process does not hold the service's
// listening socket.
TEST(ExtProtoRun, AnotherUsersProgramIsNamedWhenItHoldsAPortAndToldOnceHoweverOftenItKnocks) {
    const int base = FreeRange();
    ASSERT_NE(base, 0);
    testing_support::CForeignListener squatter(base);
    if (!squatter.IsUp()) GTEST_SKIP() << "only root can run a program as another user here";
    program_test::CDemoRun run;
    UsePorts(base, base + 3);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        const int port = ServicePort(program);
        ASSERT_EQ(port, base + 1);
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                return program_test::Told(program, "Порт " + std::to_string(base) +
                                                       " занят программой пользователя nobody (uid 65534)");
            },
            10s));

        std::map<std::string, std::string> said =
            RunClient(program, {"knock", std::to_string(port), "65534", "300"});
        EXPECT_EQ(said["knocks-closed"], "300");
        EXPECT_EQ(said["inherited-listeners"], "0")
            << "a program the terminal's process starts holds no listener of it";
        program.Pump(500ms);
        const std::vector<std::string> events = program_test::Events(program);
        EXPECT_EQ(std::count_if(events.begin(), events.end(),
                                [](const std::string& event) {
                                    return event.find("uid 65534) закрыто") != std::string::npos;
                                }),
                  1)
            << [&] {
                   std::string all;
                   for (const std::string& event : events)
                       if (event.find("закрыто") != std::string::npos) all += Utf8(event) + "\n";
                   return all;
               }();
    });
}

// As README runs it: watch.py prints the quotes and then their moves. The program ends while another
// client is connected and silent.
TEST(ExtProtoRun, WatchPrintsTheQuotesAndTheirMovesAndTheProgramEndsWhileAClientWaits) {
    program_test::CDemoRun run;
    const int base = FreeRange();
    ASSERT_NE(base, 0);
    UsePorts(base, base + 3);
    std::unique_ptr<testing_support::CChildProcess> silent;
    std::chrono::steady_clock::time_point closing;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        const int port = ServicePort(program);
        ASSERT_NE(port, -1);
        const char* root = std::getenv("TESSAMAR_SOURCE_DIR");
        testing_support::CChildProcess watch(
            {"/usr/bin/python3", std::string(root ? root : ".") + "/tools/extproto/watch.py", "--port",
             std::to_string(port), "--count", "300", "--seconds", "60", "QUOTES_TQ"});
        std::vector<std::string> lines;
        program.PumpUntil(
            [&] {
                for (std::string line = watch.ReadLine(10); !line.empty(); line = watch.ReadLine(10))
                    lines.push_back(line);
                return !watch.Running();
            },
            90s);
        ASSERT_EQ(lines.size(), 300u);
        std::map<std::string, int> seen;
        for (const std::string& line : lines) {
            ASSERT_EQ(line.rfind("QUOTES_TQ\t", 0), 0u) << line;
            const auto first = line.find(" | ");
            const auto second = line.find(" | ", first + 3);
            ++seen[line.substr(first + 3, second - first - 3)];
        }
        // The snapshot has every quote once; the moves come after it.
        EXPECT_EQ(seen.size(), 150u);
        EXPECT_TRUE(
            std::any_of(seen.begin(), seen.end(), [](const auto& quote) { return quote.second > 1; }));

        silent = std::make_unique<testing_support::CChildProcess>(
            std::vector<std::string>{"/usr/bin/python3", "-c",
                                     "import socket,sys,time; s=socket.create_connection(('127.0.0.1', "
                                     "int(sys.argv[1]))); print('connected', "
                                     "flush=True); time.sleep(120)",
                                     std::to_string(port)});
        EXPECT_EQ(silent->ReadLine(), "connected");
        program.Pump(500ms);
        closing = std::chrono::steady_clock::now();
    });
    EXPECT_LT(std::chrono::steady_clock::now() - closing, 30s);
}

}  // namespace
}  // namespace extproto_run
