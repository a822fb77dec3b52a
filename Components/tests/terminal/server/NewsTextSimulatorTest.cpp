// A news item's full text from the demo market: asked for by its news number, the simulator's parts
// (CP866, as the server keeps them) joined in order and turned into what iconv makes of them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/protocol/MarketSim.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

using namespace server_test;

std::string Demo(const std::string& name) { return std::string(MARKET_SIM_SCENARIOS) + "/" + name; }

TEST(NewsTextSimulator, TheFullTextOfANewsItemComesJoinedInTheAnsiCodePage) {
    SControllerBench bench(0, testing_support::ReadAll(Demo("demo-catalog.xml")));
    protocol_test::CSimulator sim({"--catalog", Demo("demo-catalog.xml"), "--data", Demo("demo-market.txt")});
    ASSERT_NE(sim.Port(), 0);
    CSettings settings;
    PointAtSimulator(settings, sim.Port());
    bench.host.settings = &settings;
    CTestServerController& controller = *bench.controller;
    controller.Start();
    ASSERT_TRUE(controller.Connect());
    ASSERT_TRUE(controller.PumpUntil([&] { return controller.IsReady(); }));
    bench.host.posted.clear();

    SLogNews item;
    item.id = 1001;
    item.msgnum = 1;
    ASSERT_GT(controller.RequestNewsText(nullptr, item), 0);
    std::unique_ptr<std::string> text;
    ASSERT_TRUE(controller.PumpUntil([&] {
        for (const auto& [message, wParam, lParam] : bench.host.posted)
            if (message == server_messages::kNewsText && lParam == 1001 && !text)
                text.reset(reinterpret_cast<std::string*>(wParam));
        return text != nullptr;
    }));
    // The parts as the market file has them, through the system's converter.
    testing_support::TempDir dir;
    testing_support::WriteAll(dir.file("parts"),
                              "\x92\xae\xe0\xa3\xa8\x20\xad\xa0\x20\xa1\xa8\xe0\xa6\xa5\x20\x92+\x20\xae\xe2"
                              "\xaa\xe0\xeb\xab\xa8\xe1\xec\x20"
                              "\xa2\x20"
                              "9:30\x20\xaf\xae\x20\xac\xae\xe1\xaa\xae\xa2\xe1\xaa\xae\xac\xe3\x20\xa2"
                              "\xe0\xa5\xac\xa5\xad\xa8.");
    const auto expected = testing_support::Shell("iconv -f cp866 -t cp1251 '" + dir.file("parts") + "'");
    ASSERT_EQ(expected.status, 0);
    EXPECT_EQ(*text, expected.output);
    EXPECT_EQ(*text, "Торги на бирже Т+ открылись в 9:30 по московскому времени.");
    EXPECT_EQ(controller.GetPendingNewsTextCount(), 0u);
}

}  // namespace
