// QvDdi.so as the terminal meets it: loaded with dlopen by a program that links nothing of ours, its
// one export filling the table, the server started once, quotes pushed to a connected program, the
// server stopped. Each test runs in a process of its own, so each starts with the library fresh.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "QvDdi/DbcClient.h"
#include "QvDdi/QvDdi.h"
#include "common/LoopbackPort.h"

namespace {

using namespace std::chrono_literals;
using ddi_test::Bytes;
using ddi_test::CDbcClient;
using ddi_test::Get32;

int Callback(const char*, int) { return 0; }

class DdiLibrary : public testing::Test {
protected:
    void SetUp() override {
        m_port = testing_support::FreeLoopbackPort();
        ::setenv("TESSAMAR_DDI_PORT", std::to_string(m_port).c_str(), 1);
        m_library = dlopen(QVDDI_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
        export_ = reinterpret_cast<QvDdiFunction>(dlsym(m_library, "QvDdi"));
        ASSERT_NE(export_, nullptr);
        ASSERT_EQ(export_(&m_functions), kDdiOk);
    }
    void TearDown() override {
        if (m_library) dlclose(m_library);
    }
    // A started server and a program connected to it.
    void StartWithClient() {
        m_server = m_functions.start(&Callback);
        ASSERT_NE(m_server, nullptr);
        for (int tries = 0; tries < 400 && !(m_client && m_client->connected); ++tries) {
            m_client = std::make_unique<CDbcClient>(m_port);
            if (!m_client->connected) std::this_thread::sleep_for(10ms);
        }
        ASSERT_TRUE(m_client->connected);
        // Once it answers, the program is the session's client.
        ASSERT_TRUE(m_client->Send(ddi_test::Realtime("MESSAGE_CONNECT")));
        ASSERT_EQ(m_client->Read().size(), 94u);
    }

    int m_port = 0;
    void* m_library = nullptr;
    QvDdiFunction export_ = nullptr;
    SDdiFunctions m_functions{};
    void* m_server = nullptr;
    std::unique_ptr<CDbcClient> m_client;
};

SDdiQuote Quote(const char* symbol, double last, double bid, double ask, std::int32_t count3 = 0) {
    SDdiQuote quote{};
    quote.size = 128;
    std::strncpy(quote.symbol, symbol, sizeof quote.symbol);
    quote.time = {2026, 12, 0, 19, 10, 30, 45, 0};
    quote.counts[0] = 5;
    quote.counts[2] = count3;
    quote.prices[0] = last;
    quote.prices[1] = bid;
    quote.prices[2] = ask;
    return quote;
}

TEST_F(DdiLibrary, RefusesWhatIsNotTheRunningServer) {
    EXPECT_EQ(export_(nullptr), kDdiInvalidParameter);
    EXPECT_EQ(m_functions.start(nullptr), nullptr);
    const SDdiQuote quote = Quote("SBER", 1, 0, 0);
    EXPECT_EQ(m_functions.push(nullptr, &quote, 1), kDdiInvalidParameter);
    int other = 0;
    EXPECT_EQ(m_functions.push(&other, &quote, 1), kDdiInvalidParameter);
    EXPECT_EQ(m_functions.stop(&other), kDdiInvalidParameter);

    void* server = m_functions.start(&Callback);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(m_functions.start(&Callback), nullptr);
    EXPECT_EQ(m_functions.push(&other, &quote, 1), kDdiInvalidParameter);
    EXPECT_EQ(m_functions.stop(server), kDdiOk);
    EXPECT_EQ(m_functions.push(server, &quote, 1), kDdiInvalidParameter);
    EXPECT_EQ(m_functions.stop(server), kDdiInvalidParameter);
    // One start in a process: the callback stays registered.
    EXPECT_EQ(m_functions.start(&Callback), nullptr);
}

TEST_F(DdiLibrary, APushSendsATradeAQuoteBothOrNothingAsItsValuesSay) {
    StartWithClient();
    struct SCase {
        const char* what;
        SDdiQuote quote;
        std::uint32_t delay;
        std::vector<int> kinds;  // of the packets that follow, in order
    };
    const SCase cases[] = {
        {"only a last price", Quote("SBER", 123.45678, 0, 0), 1, {1}},
        {"a last price, bid and ask, the delay 0", Quote("SBER", 100, 99.5, 100.5), 0, {1, 10}},
        {"a quote change", Quote("GAZP", 0, 99.5, 0), 1, {10}},
        {"only count 3", Quote("GAZP", 0, 0, 0, 1), 1, {10}},
        {"nothing to send", Quote("GAZP", 0, 0, 0), 1, {}},
        {"prices under the last digit", Quote("GAZP", -0.00009, 0.00005, 0), 1, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(m_functions.push(m_server, &c.quote, c.delay), kDdiOk);
        const auto took = std::chrono::steady_clock::now() - started;
        // The delay (0 counts as 50 ms) comes only between a trade and a quote.
        if (c.kinds.size() == 2) {
            EXPECT_GE(took, 49ms);
        } else {
            EXPECT_LT(took, 45ms);
        }
        for (const int kind : c.kinds) {
            const Bytes packet = m_client->Read();
            ASSERT_FALSE(packet.empty());
            EXPECT_EQ(packet[32], kind);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(&packet[40])), c.quote.symbol);
        }
        EXPECT_TRUE(m_client->Read(100ms).empty());
    }
    EXPECT_EQ(m_functions.stop(m_server), kDdiOk);
}

TEST_F(DdiLibrary, APushThatCannotBeSentWholeIsAWriteFault) {
    StartWithClient();
    // The program reads nothing: once its buffers are full a packet goes in part or not at all.
    const SDdiQuote quote = Quote("SBER", 100, 99, 101);
    std::int32_t result = kDdiOk;
    for (int i = 0; i < 200000 && result == kDdiOk; ++i) result = m_functions.push(m_server, &quote, 1);
    EXPECT_EQ(result, kDdiWriteFault);
    EXPECT_EQ(m_functions.stop(m_server), kDdiOk);
}

TEST_F(DdiLibrary, StopWhilePushesRunAndAProgramReadsEndsPromptly) {
    StartWithClient();
    std::atomic<bool> reading{true};
    std::thread reader([&] {
        while (reading) m_client->Read(50ms);
    });
    // Each push holds the library for its 50 ms delay between the trade and the quote; the stop must
    // not queue behind the pushes that keep coming.
    std::atomic<bool> stopCalled{false};
    std::atomic<int> refused{0};
    std::atomic<int> acceptedAfterStop{0};
    std::vector<std::thread> pushers;
    for (int i = 0; i < 4; ++i)
        pushers.emplace_back([&] {
            const SDdiQuote quote = Quote("SBER", 100, 99, 101);
            for (;;) {
                const bool late = stopCalled;
                const std::int32_t result = m_functions.push(m_server, &quote, 0);
                if (result == kDdiInvalidParameter) break;
                if (late && result == kDdiOk) ++acceptedAfterStop;
            }
            ++refused;
        });
    std::this_thread::sleep_for(200ms);
    const auto started = std::chrono::steady_clock::now();
    stopCalled = true;
    EXPECT_EQ(m_functions.stop(m_server), kDdiOk);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    for (std::thread& pusher : pushers) pusher.join();
    EXPECT_EQ(refused.load(), 4);
    EXPECT_EQ(acceptedAfterStop.load(), 0);
    reading = false;
    reader.join();
}

}  // namespace
