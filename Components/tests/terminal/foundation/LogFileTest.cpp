#include "terminal/foundation/LogFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <thread>

#include "common/TempDir.h"
#include "platform/kernel/File.h"
#include "platform/kernel/Time.h"
#include "terminal/foundation/System.h"

using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WriteAll;
using Win32::CLogFile;
using Win32::SLogHeader;

namespace {

SYSTEMTIME g_now;
void FakeClock(SYSTEMTIME* t) { *t = g_now; }

// The clock starts at the real local date, so files the test creates now belong to "today".
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetLocalTime(&g_now);
        g_now.wHour = 10, g_now.wMinute = 20, g_now.wSecond = 30;
        m_previous = CLogFile::SetClock(&FakeClock);
    }
    void TearDown() override { CLogFile::SetClock(m_previous); }

    static void AddDays(int days) {
        FILETIME ft;
        SystemTimeToFileTime(&g_now, &ft);
        ft = platform::TicksToFileTime(platform::FileTimeToTicks(ft) + days * 864000000000ull);
        FileTimeToSystemTime(&ft, &g_now);
    }
    static std::string Stamp(const SYSTEMTIME& t) {
        char s[40];
        std::snprintf(s, sizeof s, "%04d%02d%02d", t.wYear, t.wMonth, t.wDay);
        return s;
    }
    static std::string Head(const SYSTEMTIME& t) {
        char s[64];
        std::snprintf(s, sizeof s, "%02d.%02d.%04d %02d:%02d:%02d", t.wDay, t.wMonth, t.wYear, t.wHour, t.wMinute,
                      t.wSecond);
        return s;
    }

    TempDir m_dir;
    CLogFile::Clock m_previous = nullptr;
};

}  // namespace

TEST_F(LogFileTest, EntryAndHeaderLayout) {
    SLogHeader header{"trader", "QV", ""};
    {
        CLogFile log("comp", false, m_dir.folder().c_str(), 0, &header);
        log.Write("  Prefix", "message text and more", 12);
        log.Write(nullptr, "bare");
    }
    const std::string expected = "\n\n" + Head(g_now) + "\r\nVersion - " + Win32::GetFileVersionString(nullptr) +
                                 "\r\nConnector - QV\r\nLogin - trader" + "\r\n\r\n" + Head(g_now) +
                                 " Prefix message text" + "\r\n\r\n" + Head(g_now) + "  bare";
    EXPECT_EQ(ReadAll(m_dir.file("comp.log")), expected);
}

TEST_F(LogFileTest, WithoutHeaderRecordNoHeaderAndNoFileWhenNothingWasWritten) {
    { CLogFile log("quiet", false, m_dir.folder().c_str(), 0, nullptr); }
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("quiet.log")));
    {
        CLogFile log("plain", false, m_dir.folder().c_str(), 0, nullptr);
        log.Write("P", "m");
    }
    EXPECT_EQ(ReadAll(m_dir.file("plain.log")), "\r\n\r\n" + Head(g_now) + " P m");
}

TEST_F(LogFileTest, FirstWriteOfANewDayArchivesUnderTheOldDay) {
    SLogHeader header;
    CLogFile log("day", false, m_dir.folder().c_str(), 0, &header);
    log.Write("A", "first");
    const SYSTEMTIME firstDay = g_now;
    AddDays(1);
    log.Write("B", "second");
    const std::string archive = ReadAll(m_dir.file("day." + Stamp(firstDay) + ".1.log"));
    EXPECT_NE(archive.find("A first"), std::string::npos);
    EXPECT_EQ(archive.find("second"), std::string::npos);
    const std::string current = ReadAll(m_dir.file("day.log"));
    EXPECT_EQ(current.rfind("\n\n" + Head(g_now) + "\r\nVersion - ", 0), 0u);
    EXPECT_NE(current.find("B second"), std::string::npos);
}

TEST_F(LogFileTest, OpeningAFileLastWrittenEarlierArchivesItWithTheNextNumber) {
    WriteAll(m_dir.file("old.log"), "old entries");
    AddDays(-3);
    const SYSTEMTIME earlier = g_now;
    AddDays(3);
    WriteAll(m_dir.file("old." + Stamp(earlier) + ".1.log"), "taken");
    {
        HANDLE h = CreateFile(m_dir.file("old.log").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        SYSTEMTIME noon = earlier;
        noon.wHour = 12;
        FILETIME local, utc;
        SystemTimeToFileTime(&noon, &local);
        LocalFileTimeToFileTime(&local, &utc);
        SetFileTime(h, nullptr, nullptr, &utc);
        CloseHandle(h);
    }
    SLogHeader header;
    CLogFile log("old", false, m_dir.folder().c_str(), 0, &header);
    EXPECT_EQ(ReadAll(m_dir.file("old." + Stamp(earlier) + ".2.log")), "old entries");
    EXPECT_EQ(ReadAll(m_dir.file("old." + Stamp(earlier) + ".1.log")), "taken");
    EXPECT_NE(ReadAll(m_dir.file("old.log")).find("Version - "), std::string::npos);
}

TEST_F(LogFileTest, SizeLimitArchivesUnderTodayAfterTheHighestNumber) {
    WriteAll(m_dir.file("big." + Stamp(g_now) + ".1.log"), "");
    WriteAll(m_dir.file("big." + Stamp(g_now) + ".7.log"), "");
    CLogFile log("big", false, m_dir.folder().c_str(), 100, nullptr);
    log.Write("X", std::string(120, 'a').c_str());
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("big." + Stamp(g_now) + ".8.log")));
    log.Write("Y", "next");
    EXPECT_EQ(ReadAll(m_dir.file("big." + Stamp(g_now) + ".8.log")).size(), 120u + 4 + 19 + 3);
    EXPECT_EQ(ReadAll(m_dir.file("big.log")), "\r\n\r\n" + Head(g_now) + " Y next");
}

TEST_F(LogFileTest, AnOwnerOnlyLogKeepsItsFilesFromOthersAcrossArchiving) {
    // Even a file that was there before, readable by others, is closed to them once the log opens it.
    WriteAll(m_dir.file("private.log"), "");
    std::filesystem::permissions(m_dir.file("private.log"), std::filesystem::perms(0644));
    CLogFile log("private", false, m_dir.folder().c_str(), 100, nullptr, true);
    log.Write("X", std::string(120, 'a').c_str());
    log.Write("Y", "next");
    for (const std::string& name : {std::string("private.log"), "private." + Stamp(g_now) + ".1.log"})
        EXPECT_EQ(std::filesystem::status(m_dir.file(name)).permissions(), std::filesystem::perms(0600))
            << name;
}

TEST_F(LogFileTest, EmptyLogAfterMidnightIsRecreatedWithoutArchive) {
    CLogFile log("empty", false, m_dir.folder().c_str(), 0, nullptr);
    AddDays(1);
    log.Write("Z", "entry");
    EXPECT_EQ(ReadAll(m_dir.file("empty.log")), "\r\n\r\n" + Head(g_now) + " Z entry");
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(m_dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(LogFileTest, EightThreadsWriteWholeEntries) {
    {
        CLogFile log("mt", false, m_dir.folder().c_str(), 0, nullptr);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&log, t] {
                const std::string body(200, static_cast<char>('a' + t));
                for (int i = 0; i < 200; ++i) log.Write("T", body.c_str());
            });
        for (auto& t : threads) t.join();
    }
    const std::string text = ReadAll(m_dir.file("mt.log"));
    const std::regex entry("\r\n\r\n[0-9.]{10} [0-9:]{8} T ([a-h])\\1{199}");
    const auto count = std::distance(std::sregex_iterator(text.begin(), text.end(), entry), std::sregex_iterator());
    EXPECT_EQ(count, 1600);
    EXPECT_EQ(text.size(), 1600u * (4 + 19 + 3 + 200));
}

TEST_F(LogFileTest, UnnamedLogStaysClosed) {
    CLogFile log(nullptr, false, m_dir.folder().c_str(), 0, nullptr);
    log.Write("a", "b");
    EXPECT_FALSE(log.IsOpen());
    EXPECT_TRUE(std::filesystem::is_empty(m_dir.path()));
}
