/*
 * Runs the message reader over scripted input and checks how it cuts the byte stream into frames
 * that begin and end with FS. Frames may share a read or span several, and the reader's buffer
 * grows, shrinks and is bounded accordingly. Certain frames announce compression or SSL; from the
 * byte behind them on, the reader must pull its input through another filter, including bytes it
 * had already read ahead. Most tests take frames as plain strings through one helper, which also
 * lets go of the message.
 */
#include "terminal/protocol/comm/MessageReader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>

#include "terminal/foundation/Exception.h"
#include "terminal/protocol/StreamFakes.h"

namespace {

using protocol_test::CFakeSSL;
using protocol_test::CScriptedStream;
using protocol_test::Fixture;
using protocol_test::Pieces;
using protocol_test::Wire;
using QvComm2::CMessage;
using QvComm2::CMessageReader;

// `plain` as the server's compressed stream: one zlib stream, flushed and sent as one length-prefixed
// block.
std::string Blocks(const std::string& plain) {
    // The zeroed structure matters: deflateInit reads the allocator fields, and null there selects
    // zlib's own allocator.
    z_stream z{};
    deflateInit(&z, Z_DEFAULT_COMPRESSION);
    // The 16 extra bytes leave room for the marker that a sync flush appends.
    std::string out(deflateBound(&z, plain.size()) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    // A sync flush pushes out everything compressed so far without ending the stream, so the
    // receiver can inflate all of `plain` while the stream stays open.
    deflate(&z, Z_SYNC_FLUSH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    // The length goes high byte first: 300 bytes of output give 0x01 0x2C. Two bytes can express
    // at most 65535.
    return std::string{static_cast<char>(out.size() >> 8), static_cast<char>(out.size() & 0xFF)} + out;
}

// The next frame as bytes, or "" when the reader has nothing.
std::string Next(CMessageReader& reader) {
    CMessage* m = reader.GetMessage(nullptr, false);
    if (!m) return {};
    // Copied before Release, since that may destroy the message.
    std::string frame = m->GetFrame();
    m->Release();
    return frame;
}

TEST(MessageReader, DeliversTwoFramesOfOneReadWithoutAnotherRead) {
    CScriptedStream source({Wire("|100^50||200^1^ok|")});
    QvComm2::STrafficCounters counters;
    CMessageReader reader(source, &counters, nullptr, nullptr);
    EXPECT_EQ(Next(reader), Wire("|100^50|"));
    EXPECT_EQ(Next(reader), Wire("|200^1^ok|"));
    // Checked before the third call below, which finds no frame left and has to ask the source
    // again.
    EXPECT_EQ(source.reads, 1);
    // 8 bytes for the first frame and 10 for the second; both counters include the separators.
    EXPECT_EQ(counters.received, 18);
    EXPECT_EQ(counters.delivered, 18);
    EXPECT_EQ(Next(reader), "");
}

TEST(MessageReader, DeliversAFrameSplitOverManyReadsOnceComplete) {
    const std::string frame = Wire("|201^SECURITIES~1`SBER`250.5~2`GAZP`160|");
    CScriptedStream source(Pieces(frame, 3));
    CMessageReader reader(source, nullptr, nullptr, nullptr);
    CMessage* m = reader.GetMessage(nullptr, true);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetFrame(), frame);
    // Rounds up: the 40-byte frame makes 13 pieces of three bytes and one of a single byte, so 14
    // reads. More would mean that the reader went on after the closing FS.
    EXPECT_EQ(source.reads, static_cast<int>((frame.size() + 2) / 3));
    m->Release();
}

TEST(MessageReader, KeepsAFrameBeginBehindWholeFramesOfTheSameRead) {
    // The third frame starts behind two whole ones and ends in the next read; a frame of nearly the
    // buffer's size follows.
    const std::string head = Wire("|1^a||1^b||1^");
    // 3 + (capacity - 8) + 1 makes a frame four bytes short of the capacity.
    const std::string filler =
        Wire("|2^") + std::string(CMessageReader::kInitialCapacity - 3 - 1 - 4, 'f') + Wire("|");
    CScriptedStream source({head, Wire("c|") + filler.substr(0, 100), filler.substr(100) + Wire("|3|")});
    CMessageReader reader(source, nullptr, nullptr, nullptr);
    for (const char* expected : {"|1^a|", "|1^b|", "|1^c|"}) EXPECT_EQ(Next(reader), Wire(expected));
    EXPECT_EQ(Next(reader), filler);
    EXPECT_EQ(Next(reader), Wire("|3|"));
    // The earlier frames take 15 bytes, so the filler would run past the end of the buffer if it
    // stayed behind them. The unchanged capacity shows that their room is used again instead of
    // growing.
    EXPECT_EQ(reader.GetCapacity(), std::size_t{CMessageReader::kInitialCapacity});
}

TEST(MessageReader, GrowsForALargeFrameAndShrinksAfterwards) {
    const std::string big =
        Wire("|201^") + std::string(5 * CMessageReader::kInitialCapacity, 'x') + Wire("|");
    // The small frames come as pieces of their own, so neither is in the buffer yet when the large
    // one is delivered.
    CScriptedStream source({big, Wire("|1^a|"), Wire("|1^b|")});
    CMessageReader reader(source, nullptr, nullptr, nullptr);
    EXPECT_EQ(Next(reader), big);
    // The large frame itself does not shrink the buffer; the next small one does.
    EXPECT_EQ(reader.GetCapacity(), std::size_t{8 * CMessageReader::kInitialCapacity});
    EXPECT_EQ(Next(reader), Wire("|1^a|"));
    EXPECT_EQ(reader.GetCapacity(), std::size_t{CMessageReader::kInitialCapacity});
    EXPECT_EQ(Next(reader), Wire("|1^b|"));
}

TEST(MessageReader, RefusesAStreamNotStartingWithFs) {
    // Junk at the start, and junk behind a good frame (refused at the next frame boundary).
    struct Case {
        const char* stream;
        int goodFrames;
    };
    // In the last case the good frame must still be delivered although the junk arrives in the
    // same read.
    for (const Case& c : {Case{"100^50|", 0}, Case{"x", 0}, Case{"|1^a|junk|", 1}}) {
        CScriptedStream source({Wire(c.stream)});
        CMessageReader reader(source, nullptr, nullptr, nullptr);
        for (int i = 0; i < c.goodFrames; ++i) EXPECT_NE(Next(reader), "");
        try {
            Next(reader);
            ADD_FAILURE() << c.stream;
        } catch (const Win32::CException& e) {
            EXPECT_STREQ(e.GetMessage(), "message doesn't start with <FS>") << c.stream;
            EXPECT_STREQ(e.GetWhere(), "QvComm2::CMessageReader::GetMessage");
        }
    }
}

TEST(MessageReader, EndsAFrameLongerThanTheBound) {
    // Bounds at and below the first buffer; frames that end and frames that do not.
    struct Case {
        std::size_t bound;
        std::string stream;
        std::string outcome;  // the frame delivered, or the error
    };
    // 3 + 4092 + 1 = 4096 bytes, exactly the bound it is tested with: the bound itself is still
    // allowed. The next one has 3 + 96 + 1 = 100 bytes in the same way.
    const std::string exact = Wire("|1^") + std::string(4096 - 4, 'z') + Wire("|");
    const std::string small = Wire("|1^") + std::string(100 - 4, 's') + Wire("|");
    // An overlong frame is refused whether or not its end has arrived. The last case puts 200
    // bytes in one read under a bound of 100, which shows that the bound applies to each frame and
    // not to all that is buffered.
    const Case cases[] = {
        {65536, Wire("|201^") + std::string(70000, 'y'), "frame longer than 65536 bytes"},
        {4096, exact, exact},
        {100, Wire("|201^") + std::string(500, 'y') + Wire("|"), "frame longer than 100 bytes"},
        {100, Wire("|201^") + std::string(300, 'y'), "frame longer than 100 bytes"},
        {100, small + small, small},
    };
    for (const Case& c : cases) {
        CScriptedStream source({c.stream});
        CMessageReader reader(source, nullptr, nullptr, nullptr);
        reader.SetMaxFrameSize(c.bound);
        std::string outcome;
        try {
            outcome = Next(reader);
        } catch (const Win32::CException& e) {
            outcome = e.GetMessage();
        }
        EXPECT_EQ(outcome, c.outcome) << c.bound << " " << c.stream.size();
    }
}

TEST(MessageReader, SwitchesCompressionOnForTheBytesBehindTheSwitchFrame) {
    // The switch frame and the start of the compressed stream arrive in one read.
    const std::string compressed = Fixture("zlib_frames.bin");
    const std::string plain = Fixture("zlib_frames.plain");
    ASSERT_FALSE(compressed.empty());
    // The first 100 compressed bytes are read together with the plain frame. The reader has to
    // pass them through the new filter ahead of the second piece, or inflating would start in the
    // middle of the stream.
    CScriptedStream source({Wire("|200^1000|") + compressed.substr(0, 100), compressed.substr(100)});
    CMessageReader reader(source, nullptr, nullptr, nullptr);
    EXPECT_EQ(Next(reader), Wire("|200^1000|"));
    EXPECT_TRUE(reader.IsCompressed());
    std::string got;
    for (int i = 0; i < 10 && got.size() < plain.size(); ++i) got += Next(reader);
    EXPECT_EQ(got, plain);
}

TEST(MessageReader, OnlyTheExactSwitchFrameTurnsCompressionOn) {
    // Three near misses: a further field, a further subfield, and another message code.
    for (const char* text : {"|200^1000^x|", "|200^1000`2|", "|100^1000|"}) {
        CScriptedStream source({Wire(text) + Wire("|1^plain|")});
        CMessageReader reader(source, nullptr, nullptr, nullptr);
        EXPECT_EQ(Next(reader), Wire(text));
        EXPECT_FALSE(reader.IsCompressed()) << text;
        // Readable only if no filter was put in between, because these bytes are not compressed.
        EXPECT_EQ(Next(reader), Wire("|1^plain|"));
    }
}

TEST(MessageReader, AFurtherCompressionSwitchOverTwoFiltersKeepsTheBytesBehindIt) {
    // Zlib over zlib; the third announcement switches nothing and the frame behind it still arrives.
    const std::string inner = Blocks(Wire("|200^1000||1^after|"));
    // The innermost text is compressed twice. The first announcement is plain and opens the outer
    // layer, the second comes out of that layer and opens the inner one, and the third comes out
    // of both.
    CScriptedStream source({Wire("|200^1000|") + Blocks(Wire("|200^1000|") + inner)});
    CMessageReader reader(source, nullptr, nullptr, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Next(reader), Wire("|200^1000|")) << i;
    EXPECT_EQ(Next(reader), Wire("|1^after|"));
    EXPECT_TRUE(reader.IsCompressed());
}

TEST(MessageReader, SwitchesSslOnWhateverFollowsInTheFrame) {
    CFakeSSL ssl;
    DWORD session = CFakeSSL::kSession;
    const std::string secret = Wire("|200^1^secured||100^50|");
    // The cut after five bytes leaves "\|200^" encrypted in the same read as the switch frame and
    // the rest in the next, so a frame also has to be joined across two decrypted pieces.
    CScriptedStream source({Wire("|200^2008^anything|") + CFakeSSL::Encrypt(secret.substr(0, 5)),
                            CFakeSSL::Encrypt(secret.substr(5))});
    CMessageReader reader(source, nullptr, &ssl, &session);
    EXPECT_EQ(Next(reader), Wire("|200^2008^anything|"));
    EXPECT_TRUE(reader.IsSecured());
    EXPECT_EQ(Next(reader), Wire("|200^1^secured|"));
    EXPECT_EQ(Next(reader), Wire("|100^50|"));
}

TEST(MessageReader, CompressionAfterSslStacksZlibOverTheSslFilter) {
    CFakeSSL ssl;
    DWORD session = CFakeSSL::kSession;
    const std::string compressed = Fixture("zlib_frames.bin");
    const std::string plain = Fixture("zlib_frames.plain");
    // The sender compresses first and encrypts last, so the reader must decrypt before it
    // inflates. The compressed bytes behind the inner announcement are already decrypted when the
    // switch happens and must not pass through SSL again.
    CScriptedStream source({Wire("|200^2008|"), CFakeSSL::Encrypt(Wire("|200^1000|") + compressed)});
    CMessageReader reader(source, nullptr, &ssl, &session);
    EXPECT_EQ(Next(reader), Wire("|200^2008|"));
    EXPECT_EQ(Next(reader), Wire("|200^1000|"));
    EXPECT_TRUE(reader.IsCompressed());
    std::string got;
    for (int i = 0; i < 10 && got.size() < plain.size(); ++i) got += Next(reader);
    EXPECT_EQ(got, plain);
}

}  // namespace
