#include "QvDdi/DbcPackets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace qvddi {

const char kBanner[] = "Vorova: 6.0 (Build 193) 01/29/20";
static_assert(sizeof kBanner == 33);

namespace {

// Real-time stamps run four hours ahead of the plain time.
constexpr std::int32_t kStampOffset = 14400;
constexpr char kSystemName[] = "TESSAMAR-DDI";
static_assert(sizeof kSystemName == 13);

void Put(Bytes& packet, std::size_t at, std::initializer_list<unsigned char> bytes) {
    std::copy(bytes.begin(), bytes.end(), packet.begin() + static_cast<std::ptrdiff_t>(at));
}

void PutText(Bytes& packet, std::size_t at, const std::string& text) {
    std::copy(text.begin(), text.end(), packet.begin() + static_cast<std::ptrdiff_t>(at));
    packet[at + text.size()] = 0;
}

// Second, minute, hour, day, month (a byte each) and the 16-bit year.
void PutTime(unsigned char* at, const SDdiTime& time) {
    at[0] = static_cast<unsigned char>(time.second);
    at[1] = static_cast<unsigned char>(time.minute);
    at[2] = static_cast<unsigned char>(time.hour);
    at[3] = static_cast<unsigned char>(time.day);
    at[4] = static_cast<unsigned char>(time.month);
    WriteUInt16(at + 5, time.year);
}

std::int32_t Scaled(double price, bool& saturated) {
    const double scaled = std::trunc(price * 10000.0);
    if (std::isnan(scaled)) {
        saturated = true;
        return 0;
    }
    if (scaled >= 2147483648.0) {
        saturated = true;
        return std::numeric_limits<std::int32_t>::max();
    }
    if (scaled <= -2147483649.0) {
        saturated = true;
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(scaled);
}

// The header and "UU" block head of a trade or quote packet, with the symbol after it.
Bytes RealtimePacket(const std::string& symbol, std::uint16_t kind, std::size_t dataSize,
                     std::uint32_t sequence, std::time_t now) {
    const std::size_t length = std::min<std::size_t>(symbol.size(), 16);
    const std::size_t total = kHeaderSize + 20 + length + 1 + dataSize;
    Bytes packet(total, 0);
    const Bytes status = StatusPacket();
    std::copy(status.begin(), status.begin() + kHeaderSize, packet.begin());
    StampHeader(packet.data(), sequence, now);
    WriteInt32(&packet[8], static_cast<std::int32_t>(total));
    Put(packet, 20, {'U', 'U', 0, 0});
    WriteInt32(&packet[24], static_cast<std::int32_t>(total - 20));
    WriteInt32(&packet[28], 1);
    WriteUInt16(&packet[32], kind);
    WriteUInt16(&packet[34], static_cast<std::uint16_t>(total - 32));
    WriteUInt16(&packet[36], static_cast<std::uint16_t>(length + 1));
    WriteUInt16(&packet[38], 1);
    PutText(packet, 40, symbol.substr(0, length));
    return packet;
}

}  // namespace

std::int32_t ReadInt32(const unsigned char* at) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
        static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24);
}

std::uint16_t ReadUInt16(const unsigned char* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }

void WriteInt32(unsigned char* at, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(bits >> (8 * i));
}

void WriteUInt16(unsigned char* at, std::uint16_t value) {
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

SDbcUpdate MakeUpdate(const SDdiQuote& quote, bool& saturated) {
    SDbcUpdate update;
    update.time = quote.time;
    std::copy(std::begin(quote.counts), std::end(quote.counts), update.counts);
    saturated = false;
    for (int i = 0; i < 9; ++i) update.values[i] = Scaled(quote.prices[i], saturated);
    return update;
}

void StampHeader(unsigned char* packet, std::uint32_t sequence, std::time_t now) {
    WriteInt32(packet + 12, static_cast<std::int32_t>(sequence));
    WriteInt32(packet + 16, static_cast<std::int32_t>(static_cast<std::uint32_t>(now) + kStampOffset));
}

Bytes StatusPacket() {
    Bytes packet(94, 0);
    Put(packet, 0,
        {0xcd, 0xab, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5e, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    Put(packet, 16,
        {0xa5, 0x76, 0x37, 0x3b, 0x55, 0x55, 0x00, 0x00, 0x4a, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00});
    Put(packet, 32, {0x07, 0x00, 0x3e, 0x00, 0x0f, 0x00, 0x01, 0x00});
    PutText(packet, 40, "MESSAGE_STATUS");
    Put(packet, 55, {0x0f, 0x00, 0x01, 0x00, 0x09, 0x00});
    PutText(packet, 61, "Status. ");
    Put(packet, 70, {0x00, 0x00, 0x00, 0xf8, 0x00, 0x00, 0x02, 0x00, 0x43, 0x41});
    return packet;
}

Bytes ServiceListPacket() {
    Bytes packet(334, 0);
    Put(packet, 0,
        {0xcd, 0xab, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x4e, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00});
    Put(packet, 16,
        {0xdf, 0xa5, 0x49, 0x3b, 0x55, 0x55, 0x00, 0x00, 0x3a, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00});
    Put(packet, 32,
        {0x65, 0x00, 0x2e, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x09, 0x00, 0x00, 0x00});
    Put(packet, 48, {0x5a, 0x0d, 0x00, 0x02, 0x00, 0x16, 0x00, 0x00, 0x00});
    PutText(packet, 57, "ROSCOMMAND_OP");
    Put(packet, 71, {0x5a, 0x00, 0x03, 0x00, 0xff, 0x00, 0x00, 0x00});
    const char* const entries[] = {"EQ,Metastock Authorization",
                                   "FI,File",
                                   "INTL,International / Full Capture",
                                   ",Reserved for Europe Exchange",
                                   ",Reserved for Europe Exchange",
                                   "PCFC,PC Full Capture",
                                   "SC1,Symbol Count 1",
                                   "SC3,Symbol Count 3",
                                   "SC4,Symbol Count 4"};
    std::size_t at = 83;
    for (const char* entry : entries) {
        const std::size_t length = std::strlen(entry) + 1 + 4;
        WriteUInt16(&packet[at], static_cast<std::uint16_t>(length));
        WriteUInt16(&packet[at + 2], 1);
        PutText(packet, at + 4, entry);
        at += length;
    }
    WriteUInt16(&packet[79], static_cast<std::uint16_t>(at - 79));
    WriteUInt16(&packet[81], static_cast<std::uint16_t>(std::size(entries)));
    Put(packet, 326, {0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00});
    return packet;
}

Bytes DaysAnswer() {
    Bytes packet(396, 0);
    PutText(packet, 0, "DBCQSHdr0200");
    WriteInt32(&packet[12], 2);
    WriteInt32(&packet[16], 396);
    WriteInt32(&packet[24], 1);
    Put(packet, 40, {0x5c, 0xcb, 0x42, 0x3b, 0x5c, 0xcb, 0x42, 0x3b});
    PutText(packet, 48, std::string("TSDAYS=10 TSSYSTEM=") + kSystemName);
    PutText(packet, 308, "$TSDAYS");
    WriteInt32(&packet[376], -11);
    WriteInt32(&packet[380], 1);
    return packet;
}

Bytes TradePacket(const std::string& symbol, const SDbcUpdate& update, std::uint32_t sequence,
                  std::time_t now) {
    Bytes packet = RealtimePacket(symbol, 1, 128, sequence, now);
    unsigned char* data = &packet[packet.size() - 128];
    std::memcpy(data, "\xff\xff\xff\xff\x00\x00\x10\x3f", 8);
    for (int i = 0; i < 6; ++i) WriteInt32(data + 8 + 4 * i, update.values[i]);
    for (int i = 0; i < 5; ++i) WriteInt32(data + 48 + 4 * i, update.counts[i]);
    std::memcpy(data + 84, "ooB", 3);
    PutTime(data + 87, update.time);
    std::memcpy(data + 96, "    \x46\x60\x00\x70", 8);
    WriteUInt16(data + 104, 320);
    PutTime(data + 121, update.time);
    return packet;
}

Bytes QuotePacket(const std::string& symbol, const SDbcUpdate& update, std::uint32_t sequence,
                  std::time_t now) {
    Bytes packet = RealtimePacket(symbol, 10, 202, sequence, now);
    unsigned char* data = &packet[packet.size() - 202];
    std::memcpy(data, "\xff\xff\xff\xff\x00\x00\x01\x3f", 8);
    for (int i = 0; i < 9; ++i) WriteInt32(data + 8 + 4 * i, update.values[i]);
    WriteInt32(data + 44, update.values[0]);
    for (int i = 0; i < 5; ++i) WriteInt32(data + 48 + 4 * i, update.counts[i]);
    for (int i = 0; i < 4; ++i) std::memcpy(data + 68 + 4 * i, "N/A", 4);
    std::memcpy(data + 84, "ooF", 3);
    PutTime(data + 87, update.time);
    std::memcpy(data + 96, "    \x17\x04\xff\xff\x40\x01", 10);
    PutTime(data + 121, update.time);
    WriteInt32(data + 136, 70);
    return packet;
}

void MakeStatusReply(unsigned char* body, std::time_t now) {
    std::memcpy(body, kBanner, sizeof kBanner);
    WriteInt32(body + 32, static_cast<std::int32_t>(now));
    WriteInt32(body + 48, 0);
}

void MakeLoginReply(unsigned char* body) {
    std::memcpy(body, kBanner, sizeof kBanner);
    body[242] = 0x3C;
    body[243] = 0x05;
}

std::string ReadText(const unsigned char* at, const unsigned char* end, std::size_t limit) {
    std::string text;
    for (; at < end && *at != 0 && text.size() < limit; ++at) text.push_back(static_cast<char>(*at));
    return text;
}

SDbcLogin ReadLogin(const unsigned char* body) {
    // Each text ends at its zero byte, and at the latest where the next field begins.
    constexpr int kStarts[5] = {0, 52, 102, 152, 192};
    constexpr int kEnds[5] = {44, 102, 152, 186, 242};
    SDbcLogin login;
    for (int i = 0; i < 5; ++i) login.texts[i] = ReadText(body + kStarts[i], body + kEnds[i], 511);
    login.status = ReadInt32(body + 44);
    login.statusId = ReadUInt16(body + 186);
    return login;
}

std::string MaskedLoginText(const SDbcLogin& login) {
    std::string joined;
    for (int i = 0; i < 5; ++i) {
        if (i > 0) joined += ", ";
        if (!login.texts[i].empty()) joined += "***";
    }
    return joined;
}

std::int32_t DailyDateSeconds(const unsigned char* date) {
    // The upper word of an 8-byte date grows by 32 a day while the exponent stays; day 37113
    // (2001-08-10) has the word 0x40E21F20, 2001-08-10 00:00 at UTC+4 is 997387200.
    const auto upper = static_cast<std::uint32_t>(ReadInt32(date + 4));
    return static_cast<std::int32_t>((upper - 0x40E21F20u) * 2700u + 997387200u);
}

bool ReadDailyHistory(const unsigned char* body, int length, SDbcHistoryRequest& request) {
    if (length < kDailyBody) return false;
    request.symbol = ReadText(body + 36, body + length, 31);
    request.from = DailyDateSeconds(body + 152);
    request.to = DailyDateSeconds(body + 140);
    request.number = ReadInt32(body + 8);
    return true;
}

bool ReadTickHistory(const unsigned char* body, int length, SDbcHistoryRequest& request) {
    if (length < kTickBody) return false;
    request.symbol = ReadText(body + 288, body + length, 31);
    request.from = ReadInt32(body + 20);
    request.to = ReadInt32(body + 24);
    request.number = ReadInt32(body + 8);
    return true;
}

bool ReadMinuteHistory(const unsigned char* body, int length, SDbcHistoryRequest& request) {
    if (length < kTickBody) return false;
    const std::int64_t at = 288 + 4 * static_cast<std::int64_t>(ReadInt32(body + 28));
    if (at < 0 || at >= length) return false;
    request.symbol = ReadText(body + at, body + length, 31);
    request.from = ReadInt32(body + 20);
    request.to = ReadInt32(body + 24);
    request.number = ReadInt32(body + 8);
    return true;
}

}  // namespace qvddi
