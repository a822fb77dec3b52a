#include "QvUpdater/DownLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "QvUpdater/UpdateFixtures.h"

using testing_support::ReadAll;
using testing_support::Shell;
using testing_support::TempDir;
using testing_support::WriteAll;
using updater_test::CUpdateServer;
using updater_test::Quote;

namespace {

// A cap no file of these tests comes near.
constexpr std::uint64_t kRoom = 1 << 20;

class CRecorder : public QvUpdater::CDownLoader {
public:
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    int completions = 0;
    bool success = false;

    void OnProgress(std::string, std::uint64_t done, std::uint64_t all) override {
        progress.push_back({done, all});
    }
    void OnComplete(bool ok) override {
        ++completions;
        success = ok;
    }
    // The run as the dialog drives it.
    bool Run() {
        SetTimeouts(10, 50, 5);
        if (!QuerySizes()) {
            OnComplete(false);
            return false;
        }
        while (completions == 0)
            if (!Download()) Finish(false);
        return success;
    }
};

std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// The entity tag the server gives a file's content.
std::string TagOf(const std::string& path) {
    return "\"" + Shell("sha1sum " + Quote(path) + " | cut -c1-40 | tr -d '\\n'").output + "\"";
}

}  // namespace

TEST(DownLoader, FetchesWhatCurlFetchesAndReportsProgressOverAllFiles) {
    CUpdateServer server;
    ASSERT_TRUE(server.Started());
    WriteAll(server.File("big.bin"), RandomBytes(100000, 1));
    WriteAll(server.File("version.txt"), "0.1.0.1\n");
    TempDir target;
    CRecorder loader;
    loader.AddFile(server.Url("range", "version.txt"), target.folder() + "4/", kRoom);
    loader.AddFile(server.Url("range", "big.bin"), target.folder() + "4/", kRoom);
    ASSERT_TRUE(loader.Run()) << loader.GetLastError();
    EXPECT_EQ(loader.completions, 1);
    ASSERT_FALSE(loader.progress.empty());
    EXPECT_EQ(loader.progress.back(), (std::pair<std::uint64_t, std::uint64_t>{100008, 100008}));
    const auto curl =
        Shell("curl -s -o " + Quote(target.file("curl.bin")) + " " + server.Url("range", "big.bin") +
              " && cmp " + Quote(target.file("curl.bin")) + " " + Quote(target.folder() + "4/big.bin"));
    EXPECT_EQ(curl.status, 0) << curl.output;
    EXPECT_EQ(ReadAll(target.folder() + "4/version.txt"), "0.1.0.1\n");
    EXPECT_FALSE(std::filesystem::exists(target.folder() + "4/big.bin.part"));
}

TEST(DownLoader, ABrokenTransferGoesOnFromTheBytesHeldAskingForTheSameFile) {
    CUpdateServer server;
    ASSERT_TRUE(server.Started());
    const std::string data = RandomBytes(200000, 2);
    WriteAll(server.File("big.bin"), data);
    TempDir target;
    CRecorder loader;
    loader.AddFile(server.Url("cut", "big.bin"), target.folder(), kRoom);
    ASSERT_TRUE(loader.Run()) << loader.GetLastError();
    EXPECT_EQ(ReadAll(target.file("big.bin")), data);
    EXPECT_NE(server.Requests().find("GET /cut/big.bin range=bytes=100000- if-range=" +
                                     TagOf(server.File("big.bin"))),
              std::string::npos)
        << server.Requests();
    // curl takes up the same cut the same way, and both end with the same file.
    WriteAll(target.file("curl.bin"), data.substr(0, 100000));
    const auto curl =
        Shell("curl -s -C - -o " + Quote(target.file("curl.bin")) + " " + server.Url("range", "big.bin") +
              " && cmp " + Quote(target.file("curl.bin")) + " " + Quote(target.file("big.bin")));
    EXPECT_EQ(curl.status, 0) << curl.output;
}

TEST(DownLoader, APartIsContinuedOnlyWhenTheServerAnswersFromItsEnd) {
    struct Case {
        const char* name;
        const char* mode;
        bool sameVersion;  // the part came from the file the server has now
        bool resumed;
    };
    const Case cases[] = {
        {"resumed", "range", true, true},
        {"another version", "range", false, false},
        {"a 206 from another byte", "badrange", true, false},
        {"no ranges", "norange", true, false},
    };
    for (const Case& c : cases) {
        CUpdateServer server;
        ASSERT_TRUE(server.Started());
        const std::string data = RandomBytes(50000, 3);
        const std::string old = RandomBytes(50000, 4);
        WriteAll(server.File("tessamar.zip"), data);
        WriteAll(server.File("old.zip"), old);
        TempDir target;
        WriteAll(target.file("tessamar.zip.part"), (c.sameVersion ? data : old).substr(0, 20000));
        WriteAll(target.file("tessamar.zip.part.tag"),
                 TagOf(server.File(c.sameVersion ? "tessamar.zip" : "old.zip")));
        CRecorder loader;
        loader.AddFile(server.Url(c.mode, "tessamar.zip"), target.folder(), kRoom);
        ASSERT_TRUE(loader.Run()) << c.name << ": " << loader.GetLastError();
        EXPECT_EQ(ReadAll(target.file("tessamar.zip")), data) << c.name;
        const size_t ranges = server.Requests().find("range=bytes=20000-");
        EXPECT_NE(ranges, std::string::npos) << c.name;
        // Bytes counted from the part on when it was continued, from 0 otherwise.
        ASSERT_FALSE(loader.progress.empty());
        EXPECT_EQ(loader.progress.front().first > 20000, c.resumed) << c.name;
    }
}

TEST(DownLoader, OnlyTheFirstAnswerCountsAndEarlierFilesStay) {
    CUpdateServer server;
    ASSERT_TRUE(server.Started());
    WriteAll(server.File("version.txt"), "0.1.0.1\n");
    WriteAll(server.File("tessamar.zip"), "zip");
    for (const char* mode : {"redirect", "missing"}) {
        TempDir target;
        CRecorder loader;
        loader.AddFile(server.Url("range", "version.txt"), target.folder(), kRoom);
        loader.AddFile(server.Url(mode, "tessamar.zip"), target.folder(), kRoom);
        EXPECT_FALSE(loader.Run()) << mode;
        EXPECT_TRUE(std::filesystem::exists(target.file("version.txt"))) << mode;
        EXPECT_FALSE(std::filesystem::exists(target.file("tessamar.zip"))) << mode;
    }
    CRecorder empty;
    EXPECT_FALSE(empty.QuerySizes());
}

TEST(DownLoader, AFileWithoutALengthEndsWithItsConnection) {
    CUpdateServer server;
    ASSERT_TRUE(server.Started());
    const std::string data = RandomBytes(30000, 5);
    WriteAll(server.File("tessamar.zip"), data);
    TempDir target;
    CRecorder loader;
    loader.AddFile(server.Url("nolength", "tessamar.zip"), target.folder(), kRoom);
    ASSERT_TRUE(loader.Run()) << loader.GetLastError();
    EXPECT_EQ(ReadAll(target.file("tessamar.zip")), data);
    EXPECT_EQ(loader.progress.back(), (std::pair<std::uint64_t, std::uint64_t>{30000, 0}));
}

TEST(DownLoader, AFileBeyondItsCapIsRefusedAndLeavesNoPart) {
    constexpr std::uint64_t kCap = 100000;
    struct Case {
        const char* name;
        const char* mode;
        size_t bytes;  // of the served file
        bool taken;
    };
    const Case cases[] = {
        {"a chunked body without end", "endless", 1000, false},
        {"a length announced beyond the cap", "huge", 1000, false},
        {"one byte over the cap", "range", kCap + 1, false},
        {"at the cap", "range", kCap, true},
    };
    for (const Case& c : cases) {
        CUpdateServer server;
        ASSERT_TRUE(server.Started());
        WriteAll(server.File("tessamar.zip"), RandomBytes(c.bytes, 6));
        TempDir target;
        CRecorder loader;
        loader.AddFile(server.Url(c.mode, "tessamar.zip"), target.folder(), kCap);
        EXPECT_EQ(loader.Run(), c.taken) << c.name << ": " << loader.GetLastError();
        EXPECT_EQ(std::filesystem::exists(target.file("tessamar.zip")), c.taken) << c.name;
        EXPECT_FALSE(std::filesystem::exists(target.file("tessamar.zip.part"))) << c.name;
        EXPECT_FALSE(std::filesystem::exists(target.file("tessamar.zip.part.tag"))) << c.name;
        if (!c.taken) {
            EXPECT_NE(loader.GetLastError().find("more than the 100000 bytes"), std::string::npos)
                << c.name << ": " << loader.GetLastError();
            // Refused once (the size asked, the file asked): not fetched again.
            const std::string requests = server.Requests();
            EXPECT_EQ(std::count(requests.begin(), requests.end(), '\n'), 2) << c.name << requests;
        }
        std::uint64_t most = 0;
        for (const auto& step : loader.progress) most = std::max(most, step.first);
        EXPECT_LE(most, kCap) << c.name;
    }
}

TEST(DownLoader, NamesAreTheUrlsBaseNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/a/version.txt", "version.txt"},
        {"http://h/get?tessamar.zip", "tessamar.zip"},
        {"http://h/a/", ""},
        {"http://h/a/..", ""},
        {"http://h/a/x\\y.zip", ""},
        {"version.txt", "version.txt"},
    };
    for (const auto& [url, name] : cases) EXPECT_EQ(QvUpdater::CDownLoader::BaseName(url), name) << url;
}
