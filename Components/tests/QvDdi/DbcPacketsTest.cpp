// The DBC packets as their layouts fix them: the stored packets, the trade and quote packets of a
// pushed quote, the replies patched into a request, the history requests read back, the prices in
// their integer form and the daily dates from their upper word.
#include "QvDdi/DbcPackets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

using namespace qvddi;

// Reads up to the first zero byte, so the packet must hold one at or after the offset.
std::string Text(const Bytes& packet, std::size_t at) { return reinterpret_cast<const char*>(&packet[at]); }
int U16(const Bytes& packet, std::size_t at) { return ReadUInt16(&packet[at]); }
int I32(const Bytes& packet, std::size_t at) { return ReadInt32(&packet[at]); }

TEST(DbcPackets, StoredPacketsHoldTheirLayouts) {
    const Bytes status = StatusPacket();
    ASSERT_EQ(status.size(), 94u);
    EXPECT_EQ(I32(status, 8), 94);
    EXPECT_EQ(Text(status, 40), "MESSAGE_STATUS");
    EXPECT_EQ(Text(status, 61), "Status. ");
    EXPECT_EQ(U16(status, 32), 7);
    // This length counts from offset 32 to the end: 94 - 32 = 62. The service list does the same
    // with 334 - 32 = 302.
    EXPECT_EQ(U16(status, 34), 62);

    const Bytes services = ServiceListPacket();
    ASSERT_EQ(services.size(), 334u);
    EXPECT_EQ(I32(services, 8), 334);
    EXPECT_EQ(U16(services, 32), 101);
    EXPECT_EQ(U16(services, 34), 302);
    EXPECT_EQ(Text(services, 57), "ROSCOMMAND_OP");
    // This length counts from its own offset: 79 + 247 = 326, which is where the last entry ends
    // (303 + 23).
    EXPECT_EQ(U16(services, 79), 247);
    ASSERT_EQ(U16(services, 81), 9);
    // Each entry: its length, 1 and its text; the last one ends where the tail begins.
    struct SEntry {
        std::size_t at;
        const char* text;
    };
    // The offsets follow from the entry lengths, so a longer text moves all entries after it. The
    // first takes 26 characters and 5 more bytes, and 83 + 31 = 114 is the start of the second.
    const SEntry entries[] = {{83, "EQ,Metastock Authorization"},
                              {114, "FI,File"},
                              {126, "INTL,International / Full Capture"},
                              {164, ",Reserved for Europe Exchange"},
                              {198, ",Reserved for Europe Exchange"},
                              {232, "PCFC,PC Full Capture"},
                              {257, "SC1,Symbol Count 1"},
                              {280, "SC3,Symbol Count 3"},
                              {303, "SC4,Symbol Count 4"}};
    for (const SEntry& entry : entries) {
        // The 5 bytes beside the text are the length itself, the 1 and the closing zero: 2 + 2 +
        // 1.
        EXPECT_EQ(U16(services, entry.at), static_cast<int>(std::strlen(entry.text) + 5)) << entry.text;
        EXPECT_EQ(U16(services, entry.at + 2), 1) << entry.text;
        EXPECT_EQ(Text(services, entry.at + 4), entry.text);
    }
    EXPECT_EQ(I32(services, 330), 8);

    const Bytes days = DaysAnswer();
    ASSERT_EQ(days.size(), 396u);
    // This packet has the header of a request, not that of the two above: an eight-letter mark,
    // four digits, a value at 12 and the total size at 16.
    EXPECT_EQ(std::string(days.begin(), days.begin() + 12), "DBCQSHdr0200");
    EXPECT_EQ(I32(days, 12), 2);
    EXPECT_EQ(I32(days, 16), 396);
    EXPECT_EQ(I32(days, 24), 1);
    EXPECT_EQ(I32(days, 40), I32(days, 44));
    const std::string offer = Text(days, 48);
    EXPECT_EQ(offer.rfind("TSDAYS=10 TSSYSTEM=", 0), 0u);
    // The fixed beginning takes 19 characters, so 12 more follow it. Their content is left open.
    EXPECT_EQ(offer.size(), 31u);
    EXPECT_EQ(Text(days, 308), "$TSDAYS");
    EXPECT_EQ(I32(days, 376), -11);
    EXPECT_EQ(I32(days, 380), 1);
}

TEST(DbcPackets, StampsCarryTheSequenceAndTimeFourHoursAhead) {
    Bytes status = StatusPacket();
    StampHeader(status.data(), 7, 1700000000);
    EXPECT_EQ(I32(status, 12), 7);
    // 14400 seconds are the four hours. The bytes before the size field must come through the
    // stamping unchanged.
    EXPECT_EQ(I32(status, 16), 1700000000 + 14400);
    EXPECT_EQ(Bytes(status.begin(), status.begin() + 8), (Bytes{0xcd, 0xab, 0, 0, 0, 0, 0, 0}));
}

// The numbers all differ, so a field written to the wrong place shows up as a wrong value.
SDbcUpdate SampleUpdate() {
    SDbcUpdate update;
    update.time = {2026, 12, 0, 19, 10, 30, 45, 0};
    for (int i = 0; i < 5; ++i) update.counts[i] = 100 + i;
    for (int i = 0; i < 9; ++i) update.values[i] = 1000 * (i + 1);
    return update;
}

void ExpectTime(const Bytes& packet, std::size_t at) {
    // The time is packed into seven bytes from the seconds up to the year, and the year has its
    // low byte first: 0x07EA is 2026. The third and the last member of the update's time have no
    // place in it.
    EXPECT_EQ(Bytes(packet.begin() + static_cast<long>(at), packet.begin() + static_cast<long>(at) + 7),
              (Bytes{45, 30, 10, 19, 12, 0xEA, 0x07}));
}

TEST(DbcPackets, TradeAndQuotePacketsPlaceEveryField) {
    struct SCase {
        std::string symbol;
        std::size_t written;
    };
    // A short symbol, one of 15 characters, and one of 18 that is cut to 16.
    for (const SCase& c : {SCase{"S", 1}, SCase{"ABCDEFGHIJKLMNO", 15}, SCase{"ABCDEFGHIJKLMNOPQR", 16}}) {
        SCOPED_TRACE(c.symbol);
        // The symbol starts at 40 and is followed by its zero byte, so all later fields move with
        // its length. For "S" they start at 42 and the trade packet has 170 bytes.
        const std::size_t data = 41 + c.written;
        const Bytes trade = TradePacket(c.symbol, SampleUpdate(), 3, 1700000000);
        ASSERT_EQ(trade.size(), c.written + 169);
        EXPECT_EQ(trade[0], 0xCD);
        EXPECT_EQ(I32(trade, 8), static_cast<int>(trade.size()));
        EXPECT_EQ(I32(trade, 12), 3);
        EXPECT_EQ(Text(trade, 20), "UU");
        // Three sizes are nested in the packet. For "S" they are 170 at offset 8, 150 counted from
        // offset 20, and 138 counted from offset 32.
        EXPECT_EQ(I32(trade, 24), static_cast<int>(trade.size() - 20));
        EXPECT_EQ(I32(trade, 28), 1);
        EXPECT_EQ(U16(trade, 32), 1);
        EXPECT_EQ(U16(trade, 34), static_cast<int>(trade.size() - 32));
        EXPECT_EQ(U16(trade, 36), static_cast<int>(c.written + 1));
        EXPECT_EQ(U16(trade, 38), 1);
        EXPECT_EQ(Text(trade, 40), c.symbol.substr(0, c.written));
        EXPECT_EQ(I32(trade, data), -1);
        EXPECT_EQ(
            Bytes(trade.begin() + static_cast<long>(data) + 4, trade.begin() + static_cast<long>(data) + 8),
            (Bytes{0, 0, 0x10, 0x3f}));
        // The trade packet carries the first six of the nine values and then the five counts. The
        // quote packet below carries all nine.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(I32(trade, data + 8 + 4 * i), 1000 * (i + 1));
        for (int i = 0; i < 5; ++i) EXPECT_EQ(I32(trade, data + 48 + 4 * i), 100 + i);
        EXPECT_EQ(std::string(trade.begin() + static_cast<long>(data) + 84,
                              trade.begin() + static_cast<long>(data) + 87),
                  "ooB");
        ExpectTime(trade, data + 87);
        ExpectTime(trade, data + 121);
        EXPECT_EQ(U16(trade, data + 104), 320);

        const Bytes quote = QuotePacket(c.symbol, SampleUpdate(), 4, 1700000000);
        ASSERT_EQ(quote.size(), c.written + 243);
        EXPECT_EQ(U16(quote, 32), 10);
        EXPECT_EQ(U16(quote, 34), static_cast<int>(quote.size() - 32));
        EXPECT_EQ(quote[data + 6], 0x01);
        EXPECT_EQ(quote[data + 7], 0x3F);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(I32(quote, data + 8 + 4 * i), 1000 * (i + 1));
        // The nine values end at data + 44, and the first of them is repeated there.
        EXPECT_EQ(I32(quote, data + 44), 1000);
        // Each "N/A" takes four bytes with its zero, so the four of them fill the space right up
        // to the letters at data + 84.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(Text(quote, data + 68 + 4 * i), "N/A");
        EXPECT_EQ(std::string(quote.begin() + static_cast<long>(data) + 84,
                              quote.begin() + static_cast<long>(data) + 87),
                  "ooF");
        ExpectTime(quote, data + 87);
        ExpectTime(quote, data + 121);
        EXPECT_EQ(I32(quote, data + 136), 70);
    }
}

TEST(DbcPackets, PricesScaleTruncatedTowardZeroAndSaturateBeyondTheRange) {
    struct SCase {
        double price;
        std::int32_t value;
        bool saturated;
    };
    // Prices are multiplied by 10000 and cut: -12.34567 becomes -123456 and not -123457.
    // 214748.3647 just reaches the largest 32-bit value, and 0.0001 more is held there and
    // reported. Not a number becomes 0 and is reported too.
    const SCase cases[] = {
        {123.45678, 1234567, false},
        {-0.00009, 0, false},
        {0.00005, 0, false},
        {-12.34567, -123456, false},
        {214748.3647, 2147483647, false},
        {214748.3648, std::numeric_limits<std::int32_t>::max(), true},
        {-1e12, std::numeric_limits<std::int32_t>::min(), true},
        {std::nan(""), 0, true},
    };
    for (const SCase& c : cases) {
        SDdiQuote quote{};
        quote.prices[3] = c.price;
        bool saturated = false;
        const SDbcUpdate update = MakeUpdate(quote, saturated);
        EXPECT_EQ(update.values[3], c.value) << c.price;
        EXPECT_EQ(saturated, c.saturated) << c.price;
    }
}

TEST(DbcPackets, DailyDatesCountFromTheUpperWordOfTheAutomationDate) {
    // Whole days from 1989-09-17 on (as far as 32-bit seconds reach), as UTC+4 midnights.
    for (const double day : {32768.0, 37113.0, 37114.0, 46000.0, 49710.0}) {
        // From 32768 to 65535 a whole number needs at most 15 fraction bits of a double, and the
        // upper word has 20. The day is therefore complete without the lower word. 49710 is the
        // last day whose seconds, 4294944000, still fit in 32 unsigned bits.
        unsigned char bytes[8];
        std::memcpy(bytes, &day, 8);
        // 25569 is the Automation date of 1970-01-01. Midnight at UTC+4 comes 14400 seconds before
        // midnight UTC.
        const std::int64_t expected = (static_cast<std::int64_t>(day) - 25569) * 86400 - 14400;
        EXPECT_EQ(DailyDateSeconds(bytes), expected) << day;
    }
    unsigned char bytes[8];
    const double day = 37113.0;
    std::memcpy(bytes, &day, 8);
    // A figure written out, so that the formula in the loop is checked as well: (37113 - 25569) *
    // 86400 - 14400.
    EXPECT_EQ(DailyDateSeconds(bytes), 997387200);
}

TEST(DbcPackets, RepliesPatchOnlyTheirBytes) {
    // The filler makes each byte that the reply writes stand out from those it must leave alone.
    Bytes status(60, 0x5A);
    MakeStatusReply(status.data(), 1234567890);
    EXPECT_EQ(std::string(status.begin(), status.begin() + 32), kBanner);
    EXPECT_EQ(I32(status, 32), 1234567890);
    EXPECT_EQ(I32(status, 48), 0);
    // The neighbours of the two written numbers: the byte after the first, the ones before and
    // after the second, and the last of the buffer.
    for (const std::size_t untouched : {36u, 47u, 52u, 59u}) EXPECT_EQ(status[untouched], 0x5A) << untouched;

    Bytes login(244, 0x5A);
    MakeLoginReply(login.data());
    EXPECT_EQ(std::string(login.begin(), login.begin() + 32), kBanner);
    EXPECT_EQ(login[32], 0);
    // The last two of the 244 bytes are written, while byte 100 in the middle keeps its filler.
    EXPECT_EQ(login[242], 0x3C);
    EXPECT_EQ(login[243], 0x05);
    EXPECT_EQ(login[100], 0x5A);
}

TEST(DbcPackets, LoginTextsStayInsideTheirFieldsAndShowMasked) {
    // Every byte set: no text has its zero byte, so each ends where the next field begins.
    Bytes body(244, 'x');
    // This text has its zero byte, so it ends there and not at the end of its field.
    std::memcpy(&body[52], "secret\0", 7);
    WriteInt32(&body[44], -3);
    // 513 is 0x0201; read in the wrong byte order it would be 258.
    WriteUInt16(&body[186], 513);
    const SDbcLogin login = ReadLogin(body.data());
    // The first field ends at 44, where the status number begins. Reading on to a zero byte would
    // take in the fields after it.
    EXPECT_EQ(login.texts[0], std::string(44, 'x'));
    EXPECT_EQ(login.texts[1], "secret");
    EXPECT_EQ(login.texts[3].size(), 34u);
    EXPECT_EQ(login.status, -3);
    EXPECT_EQ(login.statusId, 513);
    // A text that is not empty shows as three stars whatever its length, so neither the content
    // nor the length can be seen. An empty one stays empty.
    EXPECT_EQ(MaskedLoginText(login), "***, ***, ***, ***, ***");
    SDbcLogin empty;
    empty.texts[2] = "x";
    EXPECT_EQ(MaskedLoginText(empty), ", , ***, , ");
}

TEST(DbcPackets, HistoryRequestsAreReadOnlyInsideTheirBody) {
    Bytes body(400, 0);
    WriteInt32(&body[8], 77);
    WriteInt32(&body[20], 1000);
    WriteInt32(&body[24], 2000);
    // The tick request has its symbol at the fixed offset 288. The body is filled with zeros, so
    // the four letters are ended by one.
    std::memcpy(&body[288], "SBER", 4);
    std::memcpy(&body[300], "GAZP", 4);
    SDbcHistoryRequest request;
    ASSERT_TRUE(ReadTickHistory(body.data(), 400, request));
    EXPECT_EQ(request.symbol, "SBER");
    EXPECT_EQ(request.from, 1000);
    EXPECT_EQ(request.to, 2000);
    EXPECT_EQ(request.number, 77);
    // With 288 bytes the body ends exactly where the symbol would start, so there is nothing to
    // read.
    EXPECT_FALSE(ReadTickHistory(body.data(), 288, request));

    // The minute request gives its symbol's place in words of four bytes after offset 288: 3 words
    // lead to 288 + 12 = 300.
    WriteInt32(&body[28], 3);
    ASSERT_TRUE(ReadMinuteHistory(body.data(), 400, request));
    EXPECT_EQ(request.symbol, "GAZP");
    // A symbol offset before the body, at its end or beyond it.
    for (const std::int32_t words : {-73, 28, 1000000000, std::numeric_limits<std::int32_t>::min()}) {
        // -73 words lead to -4 and 28 words to 400, the end of the body. The smallest number times
        // 4 would wrap to 0 in 32 bits and pass for offset 288, so the product must not be taken
        // in 32 bits.
        WriteInt32(&body[28], words);
        EXPECT_FALSE(ReadMinuteHistory(body.data(), 400, request)) << words;
    }
    // A symbol without its zero byte ends with the body.
    Bytes full(300, 'A');
    WriteInt32(&full[28], 0);
    ASSERT_TRUE(ReadMinuteHistory(full.data(), 300, request));
    // The symbol starts at 288 in a body of 300 bytes, so 12 letters are left.
    EXPECT_EQ(request.symbol, std::string(12, 'A'));
    // The length is checked before the content: 159 bytes are too few for a daily request,
    // although the buffer behind the pointer is longer.
    EXPECT_FALSE(ReadDailyHistory(full.data(), 159, request));
}

}  // namespace
