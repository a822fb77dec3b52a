// Files in the server's "FILES" answers: chunks without their padding decoded as RFC 4648 and the
// system's base64 tool have them, blocks kept per request so two downloads at once are both whole,
// and a file with a missing block never written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

// A data answer of request `request`: the block's chunks under codes 4 to 8, then the file id.
std::string Block(LONG request, int block, const std::vector<std::string>& chunks, int fileId = 4711) {
    std::string notation = "|220^FILES`" + std::to_string(request) + "^~3`" + std::to_string(block);
    for (std::size_t i = 0; i < chunks.size(); ++i) notation += "~" + std::to_string(4 + i) + "`" + chunks[i];
    return notation + "~9`" + std::to_string(fileId) + "|";
}

std::string End(LONG request) { return "|220^FILES`" + std::to_string(request) + "|"; }

LONG Request(CServerController& controller, const std::string& path, LONG id = 4711, ULONG size = 0) {
    SLogFile file;
    file.id = id;
    file.localPath = path;
    file.size = size;
    return controller.RequestFile(file);
}

std::string Unpadded(std::string text) {
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}

TEST(FileAnswers, ChunksWithoutPaddingDecodeAsTheStandardVectors) {
    server_test::SControllerBench bench;
    CServerController& controller = *bench.controller;
    const std::string path = bench.folder.file("vectors.bin");
    const LONG request = Request(controller, path);
    // RFC 4648's vectors for "f" to "foobar", their padding left off as the server does.
    ASSERT_TRUE(server_test::DispatchAnswer(controller,
                                            Block(request, 1, {"Zg", "Zm8", "Zm9v", "Zm9vYg", "Zm9vYmE"})));
    ASSERT_TRUE(server_test::DispatchAnswer(controller, Block(request, 2, {"Zm9vYmFy"})));
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(server_test::DispatchAnswer(controller, End(request)));
    EXPECT_EQ(testing_support::ReadAll(path), "ffofoofoobfoobafoobar");
    EXPECT_EQ(controller.GetPendingFileCount(), 0u);
    // The request is over: its answers are someone else's.
    EXPECT_FALSE(server_test::DispatchAnswer(controller, End(request)));
}

TEST(FileAnswers, TwoDownloadsAtOnceAreBothWrittenAsTheBase64ToolDecodesThem) {
    server_test::SControllerBench bench;
    CServerController& controller = *bench.controller;
    std::string bytes[2];
    std::vector<std::string> chunks[2];
    for (int f = 0; f < 2; ++f) {
        for (int i = 0; i < 2000 + 333 * f; ++i) bytes[f] += static_cast<char>((i * 37 + f * 101) % 256);
        const std::string input = bench.folder.file("input" + std::to_string(f));
        testing_support::WriteAll(input, bytes[f]);
        // The system's tool makes the chunks: 150 bytes each, as the server cuts them.
        const auto encoded =
            testing_support::Shell("split -b 150 -d -a 3 '" + input + "' '" + input + ".' && for c in '" +
                                   input + ".'*; do base64 -w0 \"$c\"; echo; done");
        ASSERT_EQ(encoded.status, 0);
        std::size_t at = 0;
        for (std::size_t end; (end = encoded.output.find('\n', at)) != std::string::npos; at = end + 1)
            chunks[f].push_back(Unpadded(encoded.output.substr(at, end - at)));
    }
    const std::string paths[2] = {bench.folder.file("one.bin"), bench.folder.file("two.bin")};
    const LONG requests[2] = {Request(controller, paths[0], 1), Request(controller, paths[1], 2)};
    // Five chunks a block, the two files' blocks interleaved.
    const std::size_t blocks = (std::max(chunks[0].size(), chunks[1].size()) + 4) / 5;
    for (std::size_t b = 0; b < blocks; ++b)
        for (int f = 0; f < 2; ++f) {
            if (b * 5 >= chunks[f].size()) continue;
            const auto first = chunks[f].begin() + static_cast<long>(b * 5);
            const std::vector<std::string> part(
                first, chunks[f].begin() + static_cast<long>(std::min(chunks[f].size(), b * 5 + 5)));
            ASSERT_TRUE(server_test::DispatchAnswer(
                controller, Block(requests[f], static_cast<int>(b + 1), part, f + 1)));
        }
    for (int f = 0; f < 2; ++f) ASSERT_TRUE(server_test::DispatchAnswer(controller, End(requests[f])));
    for (int f = 0; f < 2; ++f) {
        const auto decoded = testing_support::Shell("cmp -s '" + paths[f] + "' '" +
                                                    bench.folder.file("input" + std::to_string(f)) + "'");
        EXPECT_EQ(decoded.status, 0) << f;
    }
}

TEST(FileAnswers, AFileWithAMissingBlockIsNotWrittenAndTheGapIsReported) {
    server_test::SControllerBench bench;
    CServerController& controller = *bench.controller;
    const std::string path = bench.folder.file("gap.bin");
    const LONG request = Request(controller, path);
    for (const int block : {1, 2, 4})
        ASSERT_TRUE(server_test::DispatchAnswer(controller, Block(request, block, {"Zm9v"})));
    ASSERT_TRUE(server_test::DispatchAnswer(controller, End(request)));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    ASSERT_EQ(bench.host.events.size(), 1u);
    EXPECT_EQ(bench.host.events[0], "0 Файл | Файл " + path + " не получен: нет блока 3");
    EXPECT_EQ(controller.GetPendingFileCount(), 0u);
}

// What a hostile server answers ends the download unwritten, at once and whatever its numbers, and
// the next answers of the request are no one's.
TEST(FileAnswers, AnAnswerWithoutBlocksMoreBytesThanAnnouncedOrAFarBlockEndsTheDownloadUnwritten) {
    const struct {
        const char* what;
        ULONG announced;
        std::vector<std::pair<int, std::string>> blocks;  // block number, chunk
        bool ends;                                        // the end marker follows
        const char* reason;
    } cases[] = {
        {"the end alone", 0, {}, true, "ответ сервера без данных"},
        {"a block 0 alone", 0, {{0, "Zm9v"}}, true, "ответ сервера без данных"},
        {"more than announced", 5, {{1, "Zm9v"}, {2, "Zm9v"}}, false, "больше 5 байт"},
        {"a far block", 0, {{1, "Zm9v"}, {2147483647, "Zm9v"}}, true, "нет блока 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server_test::SControllerBench bench;
        CServerController& controller = *bench.controller;
        const std::string path = bench.folder.file("answer.bin");
        const LONG request = Request(controller, path, 4711, c.announced);
        for (const auto& [block, chunk] : c.blocks)
            ASSERT_TRUE(server_test::DispatchAnswer(controller, Block(request, block, {chunk})));
        if (c.ends) {
            ASSERT_TRUE(server_test::DispatchAnswer(controller, End(request)));
        }
        EXPECT_EQ(controller.GetPendingFileCount(), 0u);
        EXPECT_FALSE(server_test::DispatchAnswer(controller, Block(request, 3, {"Zm9v"})));
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_FALSE(std::filesystem::exists(path + ".part"));
        ASSERT_EQ(bench.host.events.size(), 1u);
        EXPECT_EQ(bench.host.events[0], "0 Файл | Файл " + path + " не получен: " + c.reason);
    }
}

TEST(FileAnswers, TheClientsAnswerAboutAFileNamesItsStatusAndSignatureColumns) {
    server_test::SControllerBench bench(
        0, testing_support::ReadAll(std::string(MARKET_SIM_SCENARIOS) + "/demo-catalog.xml"));
    bench.controller->Start();
    // The bench has no connection: each answer is made and kept as not sent, and says so.
    EXPECT_FALSE(bench.controller->SetFileStatus(901, true, "U0lH"));
    EXPECT_FALSE(bench.controller->SetFileStatus(902, false, ""));
    EXPECT_FALSE(bench.controller->SetFileStatus(903, true, protocol_test::Wire("a~8`166")));
    EXPECT_EQ(bench.controller->notSent,
              (std::vector<std::string>{protocol_test::Wire("|3^FILES_INFO`901~8`166~10`U0lH|"),
                                        protocol_test::Wire("|3^FILES_INFO`902~8`167|")}));
}

}  // namespace
