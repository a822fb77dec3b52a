/*
 * Checks three input filters on their own, each wrapped around an inner stream that hands out
 * prepared pieces. Bytes are pulled through Read, where a result of zero or less ends the reading;
 * a failing filter throws instead, and the text of its exception is compared. Two helpers carry
 * these paths, one gathering the output and one catching the error.
 */
#include "terminal/protocol/comm/FilterStreams.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "terminal/protocol/StreamFakes.h"

namespace {

using protocol_test::CFakeSSL;
using protocol_test::CScriptedStream;
using protocol_test::Fixture;
using protocol_test::Pieces;
using QvComm2::CPushbackInputStream;
using QvComm2::CSSLFilterInputStream;
using QvComm2::CZlibFilterInputStream;

std::string ReadAllOf(QvComm2::CInputStream& stream, std::size_t expected, int room) {
    std::string out;
    std::string buffer(static_cast<std::size_t>(room), '\0');
    // The cap on rounds keeps a stream that never ends from hanging the test. Stopping at the
    // expected size means no further read is made once all the bytes are in.
    for (int i = 0; i < 100000 && out.size() < expected; ++i) {
        const int n = stream.Read(buffer.data(), room, nullptr);
        if (n <= 0) break;
        out.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return out;
}

std::string ReadError(QvComm2::CInputStream& stream) {
    char buffer[4096];
    try {
        // Reads repeatedly because a filter may hand out good bytes before it reaches the broken
        // ones.
        for (int i = 0; i < 100; ++i)
            if (stream.Read(buffer, sizeof buffer, nullptr) <= 0) return "no error";
    } catch (const Win32::CException& e) {
        return e.GetMessage();
    }
    return "no error";
}

TEST(PushbackStream, ServesPushedBytesFirstNewestInFront) {
    CScriptedStream inner({"inner"});
    CPushbackInputStream stream(inner);
    stream.PushBack("abc", 3);
    char buffer[16];
    ASSERT_EQ(stream.Read(buffer, 1, nullptr), 1);  // "a" taken, "bc" unread
    stream.PushBack("12345", 5);
    stream.PushBack("", 0);
    // "bc" was still unread when "12345" went in front of it, so 5 + 2 + 5 = 12 bytes are left,
    // and the empty push adds nothing.
    EXPECT_EQ(ReadAllOf(stream, 12, 4), "12345bcinner");
    EXPECT_EQ(stream.GetUnreadCount(), 0);
}

TEST(ZlibFilter, InflatesAnIndependentStreamWhateverThePieces) {
    const std::string compressed = Fixture("zlib_frames.bin");
    const std::string plain = Fixture("zlib_frames.plain");
    ASSERT_FALSE(compressed.empty());
    // Whole, in pieces smaller than a block, byte by byte; read with rooms small and large.
    for (std::size_t piece : {compressed.size(), std::size_t{700}, std::size_t{1}}) {
        for (int room : {7, 4096}) {
            CScriptedStream inner(Pieces(compressed, piece));
            CZlibFilterInputStream zlib(inner);
            EXPECT_EQ(ReadAllOf(zlib, plain.size(), room), plain) << piece << " " << room;
        }
    }
}

TEST(ZlibFilter, ReadsTheNextHeaderOnlyWhenTheBlockIsUsedUp) {
    const std::string compressed = Fixture("zlib_frames.bin");
    // A block is a two-byte length, high byte first, followed by that many bytes: 0x01 0x02 would
    // give 2 + 258 = 260. Without the unsigned casts a byte above 0x7F could turn negative.
    const std::size_t first =
        2 + ((static_cast<unsigned char>(compressed[0]) << 8) | static_cast<unsigned char>(compressed[1]));
    // The first block alone: its frame comes out and nothing of a next header is asked for.
    CScriptedStream inner({compressed.substr(0, first)});
    CZlibFilterInputStream zlib(inner);
    char buffer[256];
    const int n = zlib.Read(buffer, sizeof buffer, nullptr);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), Fixture("zlib_frames.plain").substr(0, n));
    EXPECT_GT(n, 0);
    EXPECT_TRUE(inner.Empty());
}

TEST(ZlibFilter, FailsOnBrokenStreams) {
    std::string ended(64, '\0');
    // Goes in as the room available and comes back as the size produced.
    uLongf endedLength = ended.size();
    compress(reinterpret_cast<Bytef*>(ended.data()), &endedLength, reinterpret_cast<const Bytef*>("abc"), 3);
    ended.resize(endedLength);
    ended += "more";  // bytes behind the end of the zlib stream, inside the same block

    struct Case {
        std::string stream;
        const char* error;
    };
    // The last stream is at most 64 + 4 = 68 bytes long, so its length fits the low byte and the
    // high one stays 0.
    const Case cases[] = {
        {std::string(2, '\0'), "zlib filter: block has zero length"},
        {Fixture("zlib_corrupt.bin"), "zlib: inflate error: -3"},
        {std::string{0, static_cast<char>(ended.size())} + ended, "zlib filter: unexpected end of stream"},
    };
    for (const Case& c : cases) {
        CScriptedStream inner({c.stream});
        CZlibFilterInputStream zlib(inner);
        EXPECT_EQ(ReadError(zlib), c.error);
    }
}

TEST(SslFilter, DeliversDecryptedBytesBeyondTheCapacityOnTheNextCall) {
    CFakeSSL ssl;
    DWORD session = CFakeSSL::kSession;
    const std::string plain(20000, 'q');
    CScriptedStream inner(Pieces(CFakeSSL::Encrypt(plain), 8192));
    CSSLFilterInputStream stream(inner, ssl, &session);
    char buffer[100];
    // The inner stream's first piece decrypts to far more than 100 bytes; the filter has to keep
    // the rest for later calls.
    EXPECT_EQ(stream.Read(buffer, sizeof buffer, nullptr), 100);
    EXPECT_EQ(ReadAllOf(stream, plain.size() - 100, 30000), plain.substr(100));
}

TEST(SslFilter, ReportsTheLibraryFailure) {
    CFakeSSL ssl;
    DWORD session = 0;  // no session: the fake library refuses
    CScriptedStream inner({"x"});
    CSSLFilterInputStream stream(inner, ssl, &session);
    EXPECT_EQ(ReadError(stream), "\nSSL read failed. Result: 9. Error:42\n");
}

}  // namespace
