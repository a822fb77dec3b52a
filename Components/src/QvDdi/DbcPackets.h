#pragma once
// The byte layouts of the DBC quote protocol: the 20-byte request and real-time headers, the stored
// status, service list and days packets, the replies made by patching a request, the trade and quote
// packets made from a pushed quote, and the history requests the session reads. Integers are
// little-endian and every layout is byte-packed.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "QvDdi/QvDdi.h"

namespace qvddi {

constexpr int kHeaderSize = 20;
// The most body bytes a message may carry; a longer one ends the connection.
constexpr int kMaxBody = 8192;
constexpr unsigned char kRequestMark = 0x44;   // "D" of "DBCQSHdr"
constexpr unsigned char kRealtimeMark = 0xCD;  // then 0xAB
// The smallest bodies the session reads fields of.
constexpr int kStatusBody = 52;
constexpr int kLoginBody = 244;
constexpr int kDailyBody = 160;  // the from date ends at 160
constexpr int kTickBody = 289;   // the symbol begins at 288

using Bytes = std::vector<unsigned char>;

// The integer form of a pushed quote.
struct SDbcUpdate {
    SDdiTime time{};
    std::int32_t counts[5]{};
    std::int32_t values[9]{};
};

// Each price ×10000, truncated toward zero; a price beyond the 32-bit range (or not a number) gives
// the nearest end of it (0 for no number) and sets `saturated`.
SDbcUpdate MakeUpdate(const SDdiQuote& quote, bool& saturated);

std::int32_t ReadInt32(const unsigned char* at);
std::uint16_t ReadUInt16(const unsigned char* at);
void WriteInt32(unsigned char* at, std::int32_t value);
void WriteUInt16(unsigned char* at, std::uint16_t value);

// A real-time header's sequence number (offset 12) and time (offset 16): seconds since 1970 plus four
// hours.
void StampHeader(unsigned char* packet, std::uint32_t sequence, std::time_t now);

Bytes StatusPacket();       // 94 bytes
Bytes ServiceListPacket();  // 334 bytes
Bytes DaysAnswer();         // 396 bytes, sent as stored

// The trade (L + 169 bytes) and quote (L + 243 bytes) packets of a symbol of L <= 16 characters,
// stamped with `sequence` and `now`.
Bytes TradePacket(const std::string& symbol, const SDbcUpdate& update, std::uint32_t sequence,
                  std::time_t now);
Bytes QuotePacket(const std::string& symbol, const SDbcUpdate& update, std::uint32_t sequence,
                  std::time_t now);

// The banner of the status and login replies, 32 characters.
extern const char kBanner[];

// A "0140" body (at least kStatusBody bytes) into its reply: the banner, the plain time since 1970
// at 32, zero at 48.
void MakeStatusReply(unsigned char* body, std::time_t now);
// A "0300" body (at least kLoginBody bytes) into its reply.
void MakeLoginReply(unsigned char* body);

// What a login carries, read from a body of at least kLoginBody bytes: five texts, each up to its
// zero byte and never past the next field, the login status and its identifier.
struct SDbcLogin {
    std::string texts[5];
    std::int32_t status = 0;
    std::uint16_t statusId = 0;
};
SDbcLogin ReadLogin(const unsigned char* body);
// The login's texts as the session shows them: each one that is not empty as "***", joined by ", ".
std::string MaskedLoginText(const SDbcLogin& login);

// A history request as the session decodes it; false when the body is too short for its fields or
// the symbol lies outside it.
struct SDbcHistoryRequest {
    std::string symbol;  // at most 31 characters
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::int32_t number = 0;
};
bool ReadDailyHistory(const unsigned char* body, int length, SDbcHistoryRequest& request);
bool ReadTickHistory(const unsigned char* body, int length, SDbcHistoryRequest& request);
bool ReadMinuteHistory(const unsigned char* body, int length, SDbcHistoryRequest& request);
// Seconds of a daily request's automation date from the upper 32 bits of its 8 bytes alone.
std::int32_t DailyDateSeconds(const unsigned char* date);

// A zero-terminated text at `at`, at most `limit` characters and never past `end`.
std::string ReadText(const unsigned char* at, const unsigned char* end, std::size_t limit);

}  // namespace qvddi
