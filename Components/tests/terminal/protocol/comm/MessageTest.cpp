/*
 * Checks how a message splits a frame into fields, each remembered with the separator in front of
 * it, and how it rebuilds the frame from them. In the test texts the characters \| ^ ~ ` stand for
 * FS, GS, RS and US. Messages are counted by reference: a new one starts with one reference, which
 * the tests give back through a scope guard or by hand. The last tests check those counts across
 * two threads, for messages on the heap and in an arena.
 */
#include "terminal/protocol/comm/Message.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "terminal/protocol/StreamFakes.h"

namespace {

using protocol_test::Wire;
using QvComm2::CMessage;

// The caller owns the one reference the new message starts with.
CMessage* Make(const std::string& frame) {
    return new CMessage(frame.data(), static_cast<int>(frame.size()));
}

// Releases on scope exit.
struct Held {
    // Takes over the caller's reference without adding one, so the message must not be released
    // elsewhere on the same account.
    explicit Held(CMessage* m) : m(m) {}
    ~Held() { m->Release(); }
    CMessage* operator->() const { return m; }
    CMessage* m;
};

TEST(Message, ParsesFieldsWithTheSeparatorBeforeEach) {
    Held m(Make(Wire("|100^50|")));
    // One more than the number of fields, as the closing FS counts too: two fields, size 3.
    EXPECT_EQ(m->GetSize(), 3);
    EXPECT_EQ(m->GetCode(), 100);
    EXPECT_STREQ(m->GetFieldText(0), "100");
    EXPECT_STREQ(m->GetFieldText(1), "50");
    EXPECT_EQ(m->GetByte(0), QvComm2::FS);
    EXPECT_EQ(m->GetByte(1), QvComm2::GS);

    Held rows(Make(Wire("|201^SEC~1`7`42`-5`123``\xC0\xC1|")));
    ASSERT_EQ(rows->GetFieldCount(), 9);
    // "SEC" and the empty field both read as 0, so a zero does not tell whether a number was
    // there.
    const int numbers[] = {201, 0, 1, 7, 42, -5, 123, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(rows->GetIntField(i), numbers[i]) << i;
    EXPECT_EQ(rows->GetByte(2), QvComm2::RS);
    EXPECT_EQ(rows->GetByte(3), QvComm2::US);
    EXPECT_STREQ(rows->GetFieldText(7), "");
    EXPECT_EQ(rows->GetFieldLength(8), 2);
    EXPECT_STREQ(rows->GetFieldText(8), "\xC0\xC1");
    EXPECT_EQ(rows->ParseIntField(6), 123);
    EXPECT_EQ(QvComm2::GetTableName(*rows.m), "SEC");
}

TEST(Message, GivesNothingPastTheLastField) {
    Held m(Make(Wire("|200^2|")));
    // The fields here are 0 and 1; the list takes the first index past them, others far off, and a
    // negative one.
    for (int field : {2, 3, 1000, -1}) {
        EXPECT_STREQ(m->GetFieldText(field), "") << field;
        EXPECT_EQ(m->GetIntField(field), 0) << field;
        EXPECT_EQ(m->GetInt64Field(field), 0) << field;
        EXPECT_EQ(m->GetByte(field), 0) << field;
        EXPECT_EQ(m->GetFieldLength(field), 0) << field;
    }
}

TEST(Message, ReadsWideNumbersAndAZeroByteEndsTheFields) {
    Held m(Make(Wire("|5^9223372036854775807^-12abc|")));
    EXPECT_EQ(m->GetInt64Field(1), INT64_MAX);
    EXPECT_EQ(m->GetIntField(2), -12);

    // The zero is appended as a string of its own because a literal would end at it. "ab" in front
    // of it stays a field, while "cd" and "ef" behind it are lost.
    const std::string withZero = Wire("|1^ab") + std::string(1, '\0') + Wire("cd^ef|");
    Held cut(Make(withZero));
    EXPECT_EQ(cut->GetFieldCount(), 2);
    EXPECT_STREQ(cut->GetFieldText(1), "ab");

    // The same in a frame too long to be held inside the message.
    std::string longFrame = Wire("|1");
    for (int i = 0; i < 100; ++i) longFrame += Wire("^ab");
    longFrame += std::string(1, '\0') + Wire("cd^ef^gh|");
    Held longCut(Make(longFrame));
    // The leading "1" and a hundred times "ab"; nothing behind the zero byte is counted.
    EXPECT_EQ(longCut->GetFieldCount(), 101);
    EXPECT_STREQ(longCut->GetFieldText(100), "ab");
}

TEST(Message, CopyToRebuildsTheFrame) {
    // These include runs of empty fields, and "\|\|", which holds a single empty one.
    for (const char* text : {"|100^50|", "|201^T~1`2``~|", "||", "|200^1000^x|"}) {
        const std::string frame = Wire(text);
        Held m(Make(frame));
        EXPECT_EQ(m->GetFrame(), frame) << text;
        CMessage* copy = new CMessage(*m.m);
        // The copy starts its own count and does not take over that of its source.
        EXPECT_EQ(copy->GetRefCount(), 1);
        EXPECT_EQ(copy->GetFrame(), frame);
        copy->Release();
    }
}

TEST(Message, DropEnvelopeHeaderMakesFieldFiveTheFirst) {
    Held m(Make(Wire("|500^a^b^c^d`payload^x~y|")));
    ASSERT_EQ(m->GetSize(), 9);
    EXPECT_EQ(m->GetCode(), 500);
    // Fields 0 to 4 go, leaving "payload", "x" and "y", so the size falls from 9 to 4.
    m->DropEnvelopeHeader();
    EXPECT_EQ(m->GetSize(), 4);
    EXPECT_STREQ(m->GetFieldText(0), "payload");
    // "payload" had US in front of it; as the first field it now reports FS.
    EXPECT_EQ(m->GetByte(0), QvComm2::FS);
    EXPECT_EQ(m->GetByte(1), QvComm2::GS);
    EXPECT_STREQ(m->GetFieldText(2), "y");
    EXPECT_EQ(m->GetCode(), 0);

    // With fewer than five fields to drop, the message ends up empty instead of failing.
    Held shortOne(Make(Wire("|500^a|")));
    shortOne->DropEnvelopeHeader();
    EXPECT_EQ(shortOne->GetFieldCount(), 0);
    EXPECT_STREQ(shortOne->GetFieldText(0), "");
}

// Frames from a few bytes to many kilobytes, so that both the room in the message and a block of
// their own hold them, each against a plain split of the same bytes.
TEST(Message, FramesOfEverySizeSplitAsTheirSeparatorsSay) {
    // A fixed seed gives the same frames on every run with the same library.
    std::mt19937 random(5);
    const char pieces[] = "0123456789ABC\x1d\x1e\x1f";
    // Steps grow with the length: every length up to 8 is tried, then 10, 12, 14, 16, 19 and so
    // on, which keeps the long frames few.
    for (int length = 2; length < 6000; length += 1 + length / 8) {
        std::string frame(1, QvComm2::FS);
        // Stops one byte short, leaving room for the closing FS. The modulus leaves out the
        // terminating zero of `pieces`, which would cut the fields off.
        while (frame.size() + 1 < static_cast<std::size_t>(length))
            frame += pieces[random() % (sizeof pieces - 1)];
        frame += QvComm2::FS;
        std::vector<std::string> texts(1);
        std::vector<char> separators(1, QvComm2::FS);
        // Leaves out the first and last FS. The opening one is already entered as the separator of
        // the first field, and the closing one starts no field.
        for (std::size_t i = 1; i + 1 < frame.size(); ++i) {
            if (QvComm2::IsSeparator(frame[i])) {
                texts.emplace_back();
                separators.push_back(frame[i]);
            } else {
                texts.back() += frame[i];
            }
        }
        Held m(Make(frame));
        ASSERT_EQ(m->GetFieldCount(), static_cast<int>(texts.size())) << length;
        for (int f = 0; f < m->GetFieldCount(); ++f) {
            ASSERT_EQ(m->GetFieldText(f), texts[f]) << length << " field " << f;
            ASSERT_EQ(m->GetFieldLength(f), static_cast<int>(texts[f].size()));
            ASSERT_EQ(m->GetByte(f), separators[f]);
        }
        EXPECT_EQ(m->GetFrame(), frame);
        Held copy(new CMessage(*m.m));
        EXPECT_EQ(copy->GetFrame(), frame);
        // At least seven fields are needed, because after the drop the check of byte 1 looks at
        // what was separator 6.
        if (texts.size() > 6) {
            copy->DropEnvelopeHeader();
            ASSERT_EQ(copy->GetFieldCount(), static_cast<int>(texts.size()) - 5);
            EXPECT_EQ(copy->GetFieldText(0), texts[5]);
            EXPECT_EQ(copy->GetByte(1), separators[6]);
            EXPECT_EQ(copy->GetFieldText(copy->GetFieldCount() - 1), texts.back());
            EXPECT_EQ(m->GetFieldText(0), texts[0]);  // the original keeps its fields
        }
    }
}

// Short numbers are read without the library, and must read as it reads them.
TEST(Message, IntegerFieldsReadAsStrtollDoes) {
    const char* const texts[] = {
        "0",         "7",          "-7",         "-",          "-0",          "007",
        "+5",        " 5",         "12a",        "1-",         "--1",         "a12",
        "999999999", "-999999999", "1234567890", "2147483648", "-2147483649", "99999999999999999999",
        "\xB9"};
    for (const char* text : texts) {
        Held m(Make(Wire(std::string("|") + text + "^x|")));
        // strtoll stops at the largest 64-bit value for the longest text, and the cast to int
        // keeps the low 32 bits, giving -1; "2147483648" becomes -2147483648 in the same way.
        EXPECT_EQ(m->GetIntField(0), static_cast<int>(std::strtoll(text, nullptr, 10))) << text;
        EXPECT_EQ(m->GetCode(), m->GetIntField(0)) << text;
    }
}

// 2000 references taken, then let go of by two threads at once.
void TakeAndReleaseOnTwoThreads(CMessage& m) {
    // All references are taken before the threads start. Together they release exactly these 2000,
    // so the caller's own keeps the message alive throughout.
    for (int i = 0; i < 2000; ++i) m.AddRef();
    std::thread a([&] {
        for (int i = 0; i < 1000; ++i) m.Release();
    });
    std::thread b([&] {
        for (int i = 0; i < 1000; ++i) m.Release();
    });
    // Both threads use the message by reference and must have ended before this function returns.
    a.join();
    b.join();
}

TEST(Message, ReferencesFromTwoThreadsBalance) {
    CMessage* m = Make(Wire("|1^2|"));
    TakeAndReleaseOnTwoThreads(*m);
    EXPECT_EQ(m->GetRefCount(), 1);
    EXPECT_EQ(m->Release(), 0);  // the last reference destroys it
}

// The connection thread takes and lets go of an arena's messages plainly until the arena is handed
// over; from then on the counts of two threads balance as a message of its own does.
TEST(Message, ArenaReferencesBalanceBeforeAndAfterTheHandOver) {
    QvComm2::CFrameArena arena;
    const std::string frame = Wire("|1^2|");
    CMessage* m = arena.Place(frame.data(), static_cast<int>(frame.size()));
    m->AddRefUnshared();
    // One reference from Place and one added make two, so one is left.
    EXPECT_EQ(m->Release(), 1);
    // Has to come before the second thread touches the message, as the counting before it is meant
    // for one thread only.
    arena.HandOver();
    TakeAndReleaseOnTwoThreads(*m);
    EXPECT_EQ(m->GetRefCount(), 1);
    EXPECT_EQ(m->Release(), 0);
}

}  // namespace
