// The demo market's news in the running program: the news list asked for after the load fills the
// news log, newest first, a headline's continuation joined to it, the texts in the OEM code page as
// the server sends them (iconv turns them into what the user reads).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/text/Text.h"
#include "terminal/messaging/NewsLog.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"

namespace {

using namespace std::chrono_literals;

std::string Iconv866(const std::string& bytes) {
    testing_support::TempDir dir;
    testing_support::WriteAll(dir.file("in"), bytes);
    return testing_support::Shell("iconv -f cp866 -t cp1251 '" + dir.file("in") + "'").output;
}

TEST(NewsRun, TheNewsListFillsTheNewsLogNewestFirst) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CNewsLogController& log = program.GetBinding(0)->GetController().GetNewsLog();
        ASSERT_TRUE(program.PumpUntil([&] { return log.GetCount() == 3; }, 30s)) << log.GetCount();
        std::vector<SLogNews> items;
        log.CopyAll(items);
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(std::vector<LONG>({items[0].id, items[1].id, items[2].id}),
                  std::vector<LONG>({1003, 1001, 1004}));
        EXPECT_EQ(items[1].datetime, "15.12.2026 09:30:00");
        EXPECT_EQ(items[0].msgimportant, 1);
        EXPECT_EQ(Iconv866(items[1].msgtext), "Открылись торги на бирже Т+");
        for (const SLogNews& item : items)
            EXPECT_EQ(platform::text::Cp866ToCp1251(item.msgtext), Iconv866(item.msgtext)) << item.id;

        // The full text of the first news goes to the main window, which takes it over.
        CServerController& server = program.GetBinding(0)->GetController();
        ASSERT_GT(server.RequestNewsText(program.GetFrame()->m_hWnd, items[1]), 0);
        EXPECT_EQ(server.GetPendingNewsTextCount(), 1u);
        EXPECT_TRUE(program.PumpUntil([&] { return server.GetPendingNewsTextCount() == 0; }, 30s));
        EXPECT_EQ(log.GetCount(), 3) << "the full text's parts are no headlines";
    });
}

}  // namespace
