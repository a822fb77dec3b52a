// The DDE library between two instances of one process: a server dispatching on a thread of its own
// and a client on the test's thread, over the sockets of a run-time folder made for the test.
#include "platform/dde/Ddeml.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Shared by the server's thread, which runs the callback, and the test's thread, so pokes and
// value are touched under lock once the server runs.
struct SServerLog {
    std::mutex lock;
    std::vector<std::string> pokes;  // "topic|item|text"
    std::string value = "42";
    bool acceptTopic = true;
};
// The DDE callbacks are plain functions that get no pointer from the test, so the running fixture
// reaches them through these globals.
SServerLog* g_log = nullptr;
DWORD g_server = 0;
DWORD g_client = 0;
// Null while no test is collecting; ClientCallback then ignores the advises it gets.
std::vector<std::string>* g_advised = nullptr;

// Text longer than 255 bytes comes back cut to the buffer, which the names used here never reach.
std::string Text(DWORD instance, HSZ handle) {
    char text[256];
    DdeQueryStringA(instance, handle, text, sizeof text, CP_WINANSI);
    return text;
}

// The return type is a data handle for each kind of call, but its meaning changes: yes or no for a
// connect or a link, an acknowledge flag for a poke, real data for a request or an advise. Hence
// the casts from integers.
HDDEDATA ServerCallback(UINT type, UINT format, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR,
                        ULONG_PTR) {
    // Held for the whole call. A test must not hold log.lock while it waits for a transaction or
    // posts an advise, or the callback could not go on.
    std::lock_guard lock(g_log->lock);
    switch (type) {
        case XTYP_CONNECT:
            // Text is compared exactly, so "[book]Other" gives 0 and the connection is refused.
            return reinterpret_cast<HDDEDATA>(
                static_cast<std::uintptr_t>(g_log->acceptTopic && Text(g_server, hsz1) == "[book]Sheet"));
        case XTYP_POKE: {
            DWORD size = 0;
            const BYTE* bytes = DdeAccessData(data, &size);
            // The bytes are kept by size, so a terminating zero sent by the client becomes part of
            // the logged text.
            g_log->pokes.push_back(Text(g_server, hsz1) + "|" + Text(g_server, hsz2) + "|" +
                                   std::string(reinterpret_cast<const char*>(bytes), size));
            // The client gets this flag back as the result of its transaction.
            return reinterpret_cast<HDDEDATA>(static_cast<std::uintptr_t>(DDE_FACK));
        }
        case XTYP_ADVSTART:
            // Only "A1" can be linked; a link on another item is refused with 0.
            return reinterpret_cast<HDDEDATA>(static_cast<std::uintptr_t>(Text(g_server, hsz2) == "A1"));
        case XTYP_REQUEST:
        case XTYP_ADVREQ:
            // Requests and advises both answer with the current value, whatever the item. The text
            // goes out without a terminating zero.
            return DdeCreateDataHandle(g_server, reinterpret_cast<const BYTE*>(g_log->value.data()),
                                       static_cast<DWORD>(g_log->value.size()), 0, hsz2, format, 0);
        default:
            return nullptr;
    }
}

// Runs on the thread that dispatches the client, which is the test's own, so g_advised needs no
// lock.
HDDEDATA ClientCallback(UINT type, UINT, HCONV, HSZ, HSZ, HDDEDATA data, ULONG_PTR, ULONG_PTR) {
    if (type == XTYP_ADVDATA && g_advised) {
        DWORD size = 0;
        const BYTE* bytes = DdeAccessData(data, &size);
        g_advised->emplace_back(reinterpret_cast<const char*>(bytes), size);
    }
    return nullptr;
}

class DdemlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test runs at the same time out of each other's sockets.
        // The variable set from it must be in place before the library is initialised, as the
        // library puts its sockets below that folder.
        folder = std::filesystem::temp_directory_path() / ("dde-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        g_log = &log;
        ASSERT_EQ(DdeInitializeA(&g_server, ServerCallback, 0, 0), DMLERR_NO_ERROR);
        ASSERT_EQ(DdeInitializeA(&g_client, ClientCallback, APPCMD_CLIENTONLY, 0), DMLERR_NO_ERROR);
        service = DdeCreateStringHandleA(g_server, "EXCEL", CP_WINANSI);
        // Registration makes the service's socket, so from here on a client can find it; it gets
        // an answer only once Serve runs.
        ASSERT_NE(DdeNameService(g_server, service, nullptr, DNS_REGISTER), nullptr);
    }
    void TearDown() override {
        // The thread goes first because it polls and dispatches g_server, which must not be
        // uninitialised under it.
        StopServing();
        DdeUninitialize(g_client);
        DdeUninitialize(g_server);
        g_client = g_server = 0;
        std::filesystem::remove_all(folder);
    }
    // The server's owner thread: it dispatches until stopped, or never when stalled.
    void Serve() {
        // Set before the thread starts; otherwise the loop could read false and end at once.
        serving = true;
        server = std::thread([this] {
            while (serving) {
                // The 20 ms limit lets the loop look at serving again even when nothing arrives,
                // so StopServing does not wait long. While stalled, events stay pending and are
                // handled once the flag falls.
                pollfd ready{DdeGetEventFd(g_server), POLLIN, 0};
                if (::poll(&ready, 1, 20) > 0 && !stalled) DdeDispatch(g_server);
            }
        });
    }
    // Can be called twice or without Serve, as happens when a test stops the server and TearDown
    // follows; joinable covers both.
    void StopServing() {
        serving = false;
        if (server.joinable()) server.join();
    }
    // Needs Serve to be running, since the server's callback decides on the topic. Gives null when
    // refused. The default name differs in case from the registered "EXCEL", so each connect also
    // relies on names matching whatever their case.
    HCONV Connect(const char* topic, const char* serviceName = "excel") {
        HSZ s = DdeCreateStringHandleA(g_client, serviceName, CP_WINANSI);
        HSZ t = DdeCreateStringHandleA(g_client, topic, CP_WINANSI);
        HCONV conversation = DdeConnect(g_client, s, t, nullptr);
        DdeFreeStringHandle(g_client, s);
        DdeFreeStringHandle(g_client, t);
        return conversation;
    }

    std::filesystem::path folder;
    SServerLog log;
    HSZ service = nullptr;
    std::thread server;
    // Both flags are written by the test's thread and read by the server's, hence atomic.
    std::atomic<bool> serving{false};
    std::atomic<bool> stalled{false};
};

TEST_F(DdemlTest, StringHandlesAreOnePerTextWhateverItsCase) {
    HSZ a = DdeCreateStringHandleA(g_client, "Quotes", CP_WINANSI);
    HSZ b = DdeCreateStringHandleA(g_client, "QUOTES", CP_WINANSI);
    HSZ c = DdeCreateStringHandleA(g_client, "Котировки", CP_WINANSI);
    HSZ d = DdeCreateStringHandleA(g_client, "КОТИРОВКИ", CP_WINANSI);
    EXPECT_EQ(DdeCmpStringHandles(a, b), 0);
    EXPECT_EQ(DdeCmpStringHandles(c, d), 0);
    EXPECT_NE(DdeCmpStringHandles(a, c), 0);
    char text[4];
    EXPECT_EQ(DdeQueryStringA(g_client, a, text, sizeof text, CP_WINANSI), 3u) << "cut to the buffer";
    EXPECT_STREQ(text, "Quo");
    // With no buffer the call only returns the length, without the terminating zero.
    EXPECT_EQ(DdeQueryStringA(g_client, a, nullptr, 0, CP_WINANSI), 6u);
    // a and b name the same text, which therefore has two uses. The loop takes back both, so a
    // third free has nothing left to release.
    for (HSZ h : {a, b, c, d}) EXPECT_TRUE(DdeFreeStringHandle(g_client, h));
    EXPECT_FALSE(DdeFreeStringHandle(g_client, a)) << "the text's last use freed it";
}

TEST_F(DdemlTest, OnlyTheUsersOwnFolderAndSocketsAreUsed) {
    char path[512];
    DdeGetSocketFolder(path, sizeof path);
    struct stat info {};
    ASSERT_EQ(::stat(path, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The socket carries the service's name in lower case, although it was registered as "EXCEL".
    ASSERT_EQ(::stat((std::string(path) + "/excel").c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    Serve();
    // Only root may give a file to another user, so this part is skipped in an ordinary run.
    if (::geteuid() == 0) {
        // A socket someone else owns is no service of the user's, whatever its name.
        ASSERT_EQ(::chown((std::string(path) + "/excel").c_str(), 4242, 4242), 0);
        EXPECT_EQ(Connect("[book]Sheet"), nullptr);
        EXPECT_EQ(DdeGetLastError(g_client), DMLERR_NO_CONV_ESTABLISHED);
        // Ownership goes back to root; otherwise the last connect would fail for this reason and
        // not for the folder's mode.
        ASSERT_EQ(::chown((std::string(path) + "/excel").c_str(), 0, 0), 0);
    }
    ASSERT_EQ(::chmod(path, 0755), 0);
    EXPECT_EQ(Connect("[book]Sheet"), nullptr) << "a folder others may enter is not trusted";
    ASSERT_EQ(::chmod(path, 0700), 0);
    // The same call works once the mode is restored, so the refusal before it came from the mode
    // alone.
    EXPECT_NE(Connect("[book]Sheet"), nullptr);
}

TEST_F(DdemlTest, AConversationPokesExecutesRequestsAndHoldsAnAdviseLink) {
    Serve();
    EXPECT_EQ(Connect("[book]Other"), nullptr) << "the server refuses the topic";
    EXPECT_EQ(Connect("[book]Sheet", "NOBODY"), nullptr) << "no such service";
    HCONV conversation = Connect("[book]Sheet");
    ASSERT_NE(conversation, nullptr);
    HSZ item = DdeCreateStringHandleA(g_client, "R1C1:R2C2", CP_WINANSI);
    // sizeof counts the terminating zero: 7 characters and 1 make 8 bytes, and the logged poke
    // must hold all 8.
    const char text[] = "a\tb\nc\td";
    DWORD result = 0;
    EXPECT_NE(DdeClientTransaction(reinterpret_cast<const BYTE*>(text), sizeof text, conversation, item,
                                   CF_TEXT, XTYP_POKE, 3000, &result),
              nullptr);
    EXPECT_EQ(result, DDE_FACK);
    {
        std::lock_guard lock(log.lock);
        ASSERT_EQ(log.pokes.size(), 1u);
        EXPECT_EQ(log.pokes[0], std::string("[book]Sheet|R1C1:R2C2|") + std::string(text, sizeof text));
    }
    HSZ cell = DdeCreateStringHandleA(g_client, "A1", CP_WINANSI);
    HDDEDATA value =
        DdeClientTransaction(nullptr, 0, conversation, cell, CF_TEXT, XTYP_REQUEST, 3000, nullptr);
    ASSERT_NE(value, nullptr);
    BYTE bytes[8] = {};
    // Two bytes come back although the buffer has room for 8, since the server sent "42" without a
    // zero.
    EXPECT_EQ(DdeGetData(value, bytes, sizeof bytes, 0), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 2), "42");
    // The answer of a synchronous request belongs to the client, which has to free it.
    DdeFreeDataHandle(value);

    EXPECT_EQ(DdeClientTransaction(nullptr, 0, conversation, item, CF_TEXT, XTYP_ADVSTART, 3000, nullptr),
              nullptr)
        << "the server refuses a link on that item";
    ASSERT_NE(DdeClientTransaction(nullptr, 0, conversation, cell, CF_TEXT, XTYP_ADVSTART, 3000, nullptr),
              nullptr);
    std::vector<std::string> advised;
    g_advised = &advised;
    {
        // The block ends before DdePostAdvise, whose advise asks ServerCallback for the value on
        // this same thread; the lock is not recursive, so holding it there would deadlock.
        std::lock_guard lock(log.lock);
        log.value = "43";
    }
    StopServing();  // the advise is posted on the server's thread: here, once it stopped
    // Topic and item are spelt in another case than the link was made with, so the advise arrives
    // only if handles match regardless of case.
    HSZ topic = DdeCreateStringHandleA(g_server, "[BOOK]sheet", CP_WINANSI);
    HSZ serverCell = DdeCreateStringHandleA(g_server, "a1", CP_WINANSI);
    EXPECT_TRUE(DdePostAdvise(g_server, topic, serverCell));
    // Waits up to 100 · 20 ms, about two seconds, and stops at the first advise.
    for (int i = 0; i < 100 && advised.empty(); ++i) {
        pollfd ready{DdeGetEventFd(g_client), POLLIN, 0};
        if (::poll(&ready, 1, 20) > 0) DdeDispatch(g_client);
    }
    // Cleared before the local vector goes away, so a later advise cannot write into it.
    g_advised = nullptr;
    EXPECT_EQ(advised, std::vector<std::string>{"43"});
    EXPECT_TRUE(DdeDisconnect(conversation));
    EXPECT_FALSE(DdeDisconnect(conversation)) << "a conversation ends once";
}

TEST_F(DdemlTest, APeerThatNeverAnswersTimesThePokeOutAndTheAsyncExecuteGoesOn) {
    Serve();
    HCONV conversation = Connect("[book]Sheet");
    ASSERT_NE(conversation, nullptr);
    // Set only after the connection stands, because connecting needs the server's answer.
    stalled = true;
    HSZ item = DdeCreateStringHandleA(g_client, "R1C1", CP_WINANSI);
    const char text[] = "x";
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(DdeClientTransaction(reinterpret_cast<const BYTE*>(text), sizeof text, conversation, item,
                                   CF_TEXT, XTYP_POKE, 300, nullptr),
              nullptr);
    // Ten milliseconds of slack for the rounding of timers and clock; returning much earlier would
    // mean that the timeout was not waited for.
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(290));
    EXPECT_EQ(DdeGetLastError(g_client), DMLERR_POKEACKTIMEOUT);
    // An asynchronous transaction does not wait for an acknowledgement, so it succeeds although
    // the server is still stalled.
    EXPECT_NE(DdeClientTransaction(reinterpret_cast<const BYTE*>(text), sizeof text, conversation, nullptr,
                                   CF_TEXT, XTYP_EXECUTE, TIMEOUT_ASYNC, nullptr),
              nullptr);
    stalled = false;
    // The late answer of the timed-out poke is not taken for the next one's.
    EXPECT_NE(DdeClientTransaction(reinterpret_cast<const BYTE*>(text), sizeof text, conversation, item,
                                   CF_TEXT, XTYP_POKE, 3000, nullptr),
              nullptr);
    std::lock_guard lock(log.lock);
    // The poke that timed out was still delivered once the server went on, so it counts beside the
    // new one. The execute falls to the callback's default branch and logs nothing.
    EXPECT_EQ(log.pokes.size(), 2u);
}

TEST_F(DdemlTest, AClientThatStopsReadingLosesItsLinkWithoutHoldingTheServerUp) {
    Serve();
    HCONV conversation = Connect("[book]Sheet");
    ASSERT_NE(conversation, nullptr);
    HSZ cell = DdeCreateStringHandleA(g_client, "A1", CP_WINANSI);
    ASSERT_NE(DdeClientTransaction(nullptr, 0, conversation, cell, CF_TEXT, XTYP_ADVSTART, 3000, nullptr),
              nullptr);
    // With the thread stopped, the advises below run on the test's thread, where their time can be
    // measured.
    StopServing();
    {
        std::lock_guard lock(log.lock);
        // Twenty advises of 256 KiB come to 5 MiB, sent to a client that reads none of it.
        log.value.assign(256 * 1024, 'x');
    }
    // The client never dispatches: its socket fills up after a few advises.
    HSZ topic = DdeCreateStringHandleA(g_server, "[book]Sheet", CP_WINANSI);
    HSZ serverCell = DdeCreateStringHandleA(g_server, "A1", CP_WINANSI);
    // The longest single call is kept, since one long block could hide in an average.
    auto slowest = std::chrono::steady_clock::duration::zero();
    for (int i = 0; i < 20; ++i) {
        const auto before = std::chrono::steady_clock::now();
        // The result is not checked, because once the conversation is dropped there is no link
        // left to serve.
        DdePostAdvise(g_server, topic, serverCell);
        slowest = std::max(slowest, std::chrono::steady_clock::now() - before);
    }
    EXPECT_LT(slowest, std::chrono::seconds(1));
    // The server dropped the conversation: the client's next request finds nobody.
    Serve();
    // The server is dispatching again, so null comes from the lost conversation and not from a
    // server that is standing still.
    EXPECT_EQ(DdeClientTransaction(nullptr, 0, conversation, cell, CF_TEXT, XTYP_REQUEST, 1000, nullptr),
              nullptr);
}

}  // namespace
