#include "terminal/protocol/comm/Message.h"

#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/kernel/Sync.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/ShortCopy.h"
#include "terminal/foundation/System.h"

namespace QvComm2 {

namespace {

static_assert(std::endian::native == std::endian::little, "byte i of a loaded word is its bits 8i to 8i+7");

constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
constexpr std::uint64_t kEach = 0x0101010101010101ull;

// Bit 7 of every byte that is zero in `word`.
std::uint64_t ZeroBytes(std::uint64_t word) { return ~(((word & kLow7) + kLow7) | word | kLow7); }

// The 8 bytes at `at`; those at `to` and beyond read 0xFF, which is neither a NUL nor a separator.
// A short tail is read as the last 8 bytes before `to` when the text has them.
std::uint64_t Load(const char* p, std::size_t at, std::size_t to) {
    std::uint64_t word;
    const std::size_t available = to - at;
    if (available >= 8) {
        std::memcpy(&word, p + at, 8);
        return word;
    }
    const std::uint64_t past = ~std::uint64_t{0} << (8 * available);
    if (to >= 8) {
        std::memcpy(&word, p + to - 8, 8);
        return (word >> (8 * (8 - available))) | past;
    }
    word = 0;
    for (std::size_t i = 0; i < available; ++i)
        word |= std::uint64_t{static_cast<unsigned char>(p[at + i])} << (8 * i);
    return word | past;
}

// Calls `f` with the position of every separator (1C to 1F) in [from, to) before the first NUL, eight
// bytes at a time; returns the position of that NUL, or `to`.
template <class F>
std::size_t ForEachSeparator(const char* p, std::size_t from, std::size_t to, F&& f) {
    for (std::size_t at = from; at < to; at += 8) {
        const std::uint64_t word = Load(p, at, to);
        const std::uint64_t nul = ZeroBytes(word);
        std::uint64_t separators = ZeroBytes((word & (0xFC * kEach)) ^ (FS * kEach));
        if (nul) separators &= (nul & (0 - nul)) - 1;
        for (; separators; separators &= separators - 1)
            f(at + static_cast<std::size_t>(std::countr_zero(separators)) / 8);
        if (nul) return at + static_cast<std::size_t>(std::countr_zero(nul)) / 8;
    }
    return to;
}

// The separators in [from, to) before the first NUL: a plain loop that the compiler widens.
std::size_t CountSeparators(const char* p, std::size_t from, std::size_t to) {
    if (const void* nul = std::memchr(p + from, 0, to - from))
        to = static_cast<std::size_t>(static_cast<const char*>(nul) - p);
    std::size_t count = 0;
    for (std::size_t i = from; i < to; ++i) count += static_cast<unsigned char>(p[i] - FS) < 4;
    return count;
}

// A field of up to nine digits, with or without "-", as a number; `otherwise` for any other text.
int ShortNumber(const char* text, int length, int otherwise) {
    if (length <= 0 || length > 9) return otherwise;
    const int first = text[0] == '-' ? 1 : 0;
    if (length == first) return otherwise;
    int value = 0;
    for (int i = first; i < length; ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - static_cast<unsigned>('0');
        if (digit > 9) return otherwise;
        value = value * 10 + static_cast<int>(digit);
    }
    return first ? -value : value;
}

}  // namespace

CMessage::CMessage(const char* frame, int length) : CMessage(frame, length, nullptr) {}

CMessage::CMessage(const char* frame, int length, CFrameArena* arena)
    : m_length(length > 0 ? length : 1), m_block(m_inline), m_arena(arena) {
    // The closing byte becomes the body's terminator, and a NUL inside the frame ends the fields:
    // the first byte and every separator before that end start a field.
    const std::size_t last = static_cast<std::size_t>(m_length - 1);
    const bool anyField = last > 0 && frame[0] != 0;
    // A short frame fits the message with a table for as many fields as it has bytes, so it is
    // split at once; a longer one is counted first, for a block of the size it needs.
    int entries = static_cast<int>(last) + 1;
    const bool counted = anyField && (last + 1) * (sizeof(std::int32_t) + 1) + last + 1 > kInlineBytes;
    if (!anyField)
        entries = 1;
    else if (counted)
        entries = 2 + static_cast<int>(CountSeparators(frame, 1, last));
    Allocate(entries);
    char* body = Body();
    if (length > 0) short_copy::Copy(body, frame, last);
    body[last] = 0;
    std::int32_t* offsets = Offsets();
    char* separators = Separators();
    int field = 0;
    std::size_t end = 0;
    if (anyField) {
        const auto start = [&](std::size_t at) {
            separators[field] = frame[at];
            body[at] = 0;
            offsets[field++] = static_cast<std::int32_t>(at + 1);
        };
        start(0);
        // The frame is searched, not the copy just written: a word read back from the stores of the
        // copy would wait for them.
        end = ForEachSeparator(frame, 1, last, start);
    }
    separators[field] = FS;
    offsets[field] = static_cast<std::int32_t>(end + 1);
    m_size = field + 1;
    // Every message's code is read: from the frame, as GetIntField reads it, while its bytes are
    // at hand.
    if (field > 0) m_code = ShortNumber(frame + 1, offsets[1] - offsets[0] - 1, -1);
}

CMessage::CMessage(const CMessage& other) : CMessage(other, nullptr) {}

CMessage::CMessage(const CMessage& other, CFrameArena* arena)
    : m_code(other.m_code),
      m_size(other.m_size),
      m_length(other.m_length),
      m_block(m_inline),
      m_arena(arena) {
    Allocate(other.m_capacity);
    std::memcpy(m_block, other.m_block, m_capacity * (sizeof(std::int32_t) + 1) + m_length);
}

CMessage::~CMessage() {
    if (m_block != m_inline && !m_arena) delete[] m_block;
}

char* CMessage::NewBlock(std::size_t bytes) {
    return m_arena ? static_cast<char*>(m_arena->Allocate(bytes)) : new char[bytes];
}

// The blocks of arenas that went, for the next ones; beyond the bound they are freed.
namespace {

constexpr std::size_t kPooledBlocks = 512;

struct SBlockPool {
    std::mutex lock;
    std::vector<char*> free;
};

// Kept to the end of the process: arenas may go after every other static.
SBlockPool& BlockPool() {
    static SBlockPool& pool = *new SBlockPool;
    return pool;
}

}  // namespace

CFrameArena::~CFrameArena() {
    SBlockPool& pool = BlockPool();
    std::lock_guard<std::mutex> lock(pool.lock);
    for (char* block : m_blocks) {
        if (pool.free.size() < kPooledBlocks)
            pool.free.push_back(block);
        else
            delete[] block;
    }
}

void* CFrameArena::Allocate(std::size_t bytes) {
    bytes = (bytes + alignof(CMessage) - 1) & ~(alignof(CMessage) - 1);
    m_bytes += bytes;
    if (bytes > kLargeBytes) {
        m_large.push_back(std::make_unique<char[]>(bytes));
        return m_large.back().get();
    }
    if (m_used + bytes > kBlockBytes) {
        char* block = nullptr;
        {
            SBlockPool& pool = BlockPool();
            std::lock_guard<std::mutex> lock(pool.lock);
            if (!pool.free.empty()) {
                block = pool.free.back();
                pool.free.pop_back();
            }
        }
        m_blocks.push_back(block ? block : new char[kBlockBytes]);
        m_used = 0;
    }
    char* at = m_blocks.back() + m_used;
    m_used += bytes;
    return at;
}

CMessage* CFrameArena::Place(const char* frame, int length) {
    return new (Allocate(sizeof(CMessage))) CMessage(frame, length, this);
}

CMessage* CFrameArena::Place(const CMessage& message) {
    return new (Allocate(sizeof(CMessage))) CMessage(message, this);
}

void CMessage::AddRef() { ::InterlockedIncrement(&m_ref); }

// A message in an arena leaves its memory to the arena.
void CMessage::Destroy() {
    if (m_arena)
        this->~CMessage();
    else
        delete this;
}

LONG CMessage::Release() {
    // The last reference: no other thread can reach the count any more, so it needs no locked
    // decrement (the acquiring read sees what the threads that let go before did).
    if (__atomic_load_n(&m_ref, __ATOMIC_ACQUIRE) == 1) {
        Destroy();
        return 0;
    }
    // Neither does a message of an arena still on the thread that fills it: the reader lets go of
    // each frame's message after its batch took it, before the batch is handed over.
    if (m_arena && !m_arena->IsHandedOver()) {
        if (m_ref <= 0) throw Win32::CException("CMessage::Release()", "m_ref is already 0");
        m_ref = m_ref - 1;
        return m_ref;
    }
    const LONG count = ::InterlockedDecrement(&m_ref);
    if (count == 0) {
        Destroy();
    } else if (count < 0) {
        ::InterlockedIncrement(&m_ref);
        throw Win32::CException("CMessage::Release()", "m_ref is already 0");
    }
    return count;
}

int CMessage::GetCode() {
    if (m_code == -1) m_code = GetIntField(0);
    return m_code;
}

int CMessage::GetIntField(int field) const {
    // Codes and sub-codes are read for every message: short fields skip the library.
    if (!HasField(field)) return 0;
    const std::int32_t* offsets = Offsets();
    const char* text = Body() + offsets[field];
    const int length = offsets[field + 1] - offsets[field] - 1;
    if (length == 0) return 0;
    constexpr int kLong = INT_MIN;
    const int value = ShortNumber(text, length, kLong);
    return value != kLong ? value : static_cast<int>(std::strtoll(text, nullptr, 10));
}

int CMessage::ParseIntField(int field) const {
    // strtol clamps where atoi would overflow; the 32-bit truncation keeps atoi's usual result.
    return static_cast<int>(std::strtoll(GetFieldText(field), nullptr, 10));
}

LONGLONG CMessage::GetInt64Field(int field) const { return std::strtoll(GetFieldText(field), nullptr, 10); }

void CMessage::CopyTo(std::vector<char>& frame) const {
    const char* body = Body();
    frame.assign(body, body + m_length);
    const std::int32_t* offsets = Offsets();
    const char* separators = Separators();
    for (int i = 0; i + 1 < m_size; ++i) frame[offsets[i] - 1] = separators[i];
    frame.back() = FS;
}

std::string CMessage::GetFrame() const {
    std::vector<char> frame;
    CopyTo(frame);
    return {frame.begin(), frame.end()};
}

void CMessage::DropEnvelopeHeader() {
    std::int32_t* offsets = Offsets();
    char* separators = Separators();
    if (GetFieldCount() > 5) {
        // The separator of the first field stays; those of fields 1 to 5 and the starts of 0 to 4 go.
        std::memmove(separators + 1, separators + 6, static_cast<std::size_t>(m_size - 6));
        std::memmove(offsets, offsets + 5, static_cast<std::size_t>(m_size - 5) * sizeof(std::int32_t));
        m_size -= 5;
    } else {
        // An envelope without a payload: no fields remain.
        separators[0] = FS;
        offsets[0] = offsets[m_size - 1];
        m_size = 1;
    }
    m_code = -1;
}

std::string GetTableName(const CMessage& message) { return Win32::ToUpper(message.GetFieldText(1)); }

}  // namespace QvComm2
