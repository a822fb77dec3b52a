#pragma once
// The value of every cell, key, filter operand, property and formula result of the table engine: a
// VARIANT type number and a 64-bit payload, or a CP1251 text that the value owns or refers to.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#include "platform/kernel/Types.h"
#include "terminal/foundation/TextHash.h"

class CVarType {
public:
    // Each half of a thread's text block. The longest text form, a double near its limit printed in
    // full with a sign and grouped by thousands, takes 413 bytes with its terminator.
    static constexpr std::size_t kTextBufferSize = 512;
    // The binary item keeps texts below this length (its readers expect a 16-bit length).
    static constexpr std::size_t kMaxItemTextLength = 65535;

    CVarType() noexcept : m_ui8(0), m_type(VT_EMPTY), m_owned(0), m_length(0) {}
    CVarType(int value) noexcept : m_ui8(0), m_type(VT_I4), m_owned(0), m_length(0) { m_i4 = value; }
    CVarType(unsigned int value) noexcept : m_ui8(0), m_type(VT_UI4), m_owned(0), m_length(0) {
        m_ui4 = value;
    }
    // `long` is 64 bits wide here; the 32-bit Windows widths are LONG and ULONG (int and unsigned int).
    CVarType(long value) noexcept : m_type(VT_I8), m_owned(0), m_length(0) { m_i8 = value; }
    CVarType(unsigned long value) noexcept : m_type(VT_UI8), m_owned(0), m_length(0) { m_ui8 = value; }
    CVarType(long long value) noexcept : m_type(VT_I8), m_owned(0), m_length(0) { m_i8 = value; }
    CVarType(unsigned long long value) noexcept : m_type(VT_UI8), m_owned(0), m_length(0) { m_ui8 = value; }
    CVarType(double value) noexcept : m_type(VT_R8), m_owned(0), m_length(0) { m_r8 = value; }
    // A text of `length` bytes (negative: up to the terminator), copied or referred to. A referred text
    // must stay alive and terminated as long as the value; a null pointer makes an empty value.
    CVarType(const char* text, int length = -1, bool copy = true);
    // The tag as given; a text takes its characters up to the terminator (at most `size` bytes),
    // any other tag up to 8 bytes of payload.
    CVarType(VARTYPE type, const void* data, std::size_t size);

    // Copies and moves of values without a text stay inline: sorted views move entries all the time.
    CVarType(const CVarType& other)
        : m_ui8(other.m_ui8), m_type(other.m_type), m_owned(0), m_length(other.m_length) {
        if (m_type != VT_BSTR) return;
        if (other.m_owned == kInline)
            m_owned = kInline;  // the characters came with the payload
        else
            CopyText(other);
    }
    // Moves an owned text; a referred text becomes an owned copy, as with copying.
    CVarType(CVarType&& other) noexcept
        : m_ui8(other.m_ui8), m_type(other.m_type), m_owned(0), m_length(other.m_length) {
        if (m_type == VT_BSTR) TakeText(other);
    }
    // A value without storage of its own takes a number or an inline text as its payload: stored rows
    // are copied into old rows at every change.
    CVarType& operator=(const CVarType& other) {
        if (OwnsStorage() || other.NeedsTextCopy()) return AssignText(other);
        // Field by field, not as one 16-byte copy: a value just made (a field set from a temporary)
        // lies in the store buffer in pieces, and one wide load of it waits until they reach the cache.
        m_ui8 = other.m_ui8;
        m_type = other.m_type;
        m_owned = other.m_owned;  // 0, or kInline for a text
        m_length = other.m_length;
        return *this;
    }
    CVarType& operator=(CVarType&& other) noexcept {
        if (m_owned || other.m_type == VT_BSTR) return MoveText(other);
        m_ui8 = other.m_ui8;
        m_type = other.m_type;
        m_length = other.m_length;
        return *this;
    }
    ~CVarType() {
        if (OwnsStorage()) ReleaseText();
    }

    // `count` empty values made in `storage`: the fields of a new row, which the decode of every row
    // message makes. An empty value is all zero bytes, filled in one pass; the constructor's three
    // stores a value took a quote's store a tenth longer.
    static CVarType* MakeEmpty(void* storage, std::size_t count) noexcept {
        static_assert(VT_EMPTY == 0);
        auto* values = static_cast<CVarType*>(storage);
        for (std::size_t i = 0; i < count; ++i) new (values + i) CVarType(SUnset{});
        std::memset(storage, 0, count * sizeof(CVarType));
        return values;
    }
    // Assigns `count` values in turn, as operator= does each: a row's copy into a row of its width.
    static void AssignValues(CVarType* to, const CVarType* from, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (to[i].OwnsStorage() || from[i].NeedsTextCopy())
                to[i].AssignText(from[i]);
            else  // a number or an inline text, as it lies
                std::memcpy(static_cast<void*>(to + i), from + i, sizeof(CVarType));
        }
    }

    // Frees an owned text and zeroes the payload; the tag stays (a text becomes the empty text).
    void Clear();
    // The real in place of what the value held, as assigning CVarType(value) does.
    void SetReal(double value) {
        if (m_owned) ReleaseText();
        m_r8 = value;
        m_type = VT_R8;
        m_owned = 0;
        m_length = 0;
    }

    // The same, and false with nothing written where the value is that real to the bit: a pass that
    // writes its figures into stored rows leaves those that hold them.
    bool StoreReal(double value) {
        if (m_type != VT_R8) {
            SetReal(value);
            return true;
        }
        if (std::bit_cast<std::uint64_t>(m_r8) == std::bit_cast<std::uint64_t>(value)) return false;
        m_r8 = value;
        return true;
    }

    VARTYPE GetType() const { return m_type; }
    // A number, or a text whose characters lie in the value: its bytes copied are a copy of it, and
    // bytes put over it lose nothing. (Only a text has m_owned set.)
    bool IsSelfContained() const { return m_type != VT_BSTR || m_owned == kInline; }
    bool IsEmpty() const { return m_type == VT_EMPTY; }
    bool IsNull() const { return m_type == VT_NULL; }
    bool HasValue() const { return m_type > VT_NULL; }
    const void* GetData() const;
    static std::size_t GetPayloadSize(VARTYPE type, std::size_t textLength);
    std::size_t GetPayloadSize() const { return GetPayloadSize(m_type, m_length); }

    // Numbers of any value; text is parsed in base 10, unusable values read 0. The usual type of each,
    // which the valuation reads at every row, without a call.
    LONG GetLong() const { return IsWhole() ? m_i4 : ConvertToLong(); }
    ULONG GetULong() const;
    // Keys are I8 almost always: read without a call.
    std::int64_t GetInt64() const { return m_type == VT_I8 || m_type == VT_UI8 ? m_i8 : ConvertToInt64(); }
    std::uint64_t GetUInt64() const;
    double GetDouble() const { return m_type == VT_R8 ? m_r8 : ConvertToDouble(); }
    operator LONG() const { return GetLong(); }
    operator ULONG() const { return GetULong(); }

    // Converts in place. A refused conversion returns false and leaves the value as it was.
    bool ChangeType(VARTYPE type);

    // Text forms: a text's own characters, or the calling thread's text buffer, valid until the next
    // text form made on the same thread. A short text lies inside the value, so its characters go
    // with the value: a pointer to them is not kept across a move or copy of the value.
    const char* GetString() const { return m_type == VT_BSTR ? Text() : FormatText(); }
    // The same with its length: a text's own characters, all m_length of them.
    std::string_view GetStringView() const {
        return m_type == VT_BSTR ? std::string_view(Text(), m_length) : std::string_view(FormatText());
    }
    // A text's own characters, for a value known to be a text (GetType() is VT_BSTR).
    [[gnu::always_inline]] std::string_view GetTextView() const { return std::string_view(Text(), m_length); }
    // ShortTextWord of a text of up to kShortTextBytes characters (GetType() is VT_BSTR): a text kept in
    // the value is its word already, its characters followed by zeroes.
    [[gnu::always_inline]] std::uint64_t GetShortTextWord() const {
        static_assert(kInlineRoom < kShortTextBytes);
        return m_owned == kInline ? m_ui8 : ShortTextWord(m_text, m_length);
    }
    // Whether the value is a text kept in it whose word (ShortTextWord) and length are these: a text's
    // look-up by its word in a few compares, the text's characters and form left unread.
    [[gnu::always_inline]] bool IsInlineText(std::uint64_t word, std::uint32_t length) const {
        return m_type == VT_BSTR && m_owned == kInline && m_length == length && m_ui8 == word;
    }
    // Numbers for display: 1 the value times 100 with two decimals, 2 plain, any other mode grouped by
    // thousands with ",".
    const char* FormatNumber(int mode) const;
    // The text form with the user's decimal separator in a double.
    const char* GetLocaleString() const;

    // Values of one type compare as their type does; across types the order is empty, null, numbers
    // (by value, whatever their width or sign), dates, texts, then other tags. `<` is a strict weak
    // order (a NaN sorts after every other number or date).
    bool operator==(const CVarType& other) const {
        // Reals, in line: the change values compare each quote's against the stored row's.
        if (m_type == VT_R8 && other.m_type == VT_R8) return SameReal(m_r8, other.m_r8);
        return Equals(other);
    }
    bool operator!=(const CVarType& other) const { return !(*this == other); }
    bool operator<(const CVarType& other) const {
        // Sorted views compare reals and integers of one type most: those stay inline.
        if (m_type == other.m_type) {
            if (m_type == VT_R8) return m_r8 < other.m_r8 || (other.m_r8 != other.m_r8 && m_r8 == m_r8);
            if (m_type == VT_I8) return m_i8 < other.m_i8;
            if (m_type == VT_I4) return m_i4 < other.m_i4;
        }
        return Less(other);
    }
    bool operator>(const CVarType& other) const;
    bool operator<=(const CVarType& other) const;
    bool operator>=(const CVarType& other) const;

    // The binary item: a 2-byte tag, then (except for empty and null) a 4-byte payload length and the
    // payload, little-endian. Serialize throws Win32::CException when the item does not fit `capacity`
    // or a text has more than kMaxItemTextLength characters.
    std::size_t GetItemSize() const;
    int Serialize(void* destination, std::size_t capacity, int* length) const;
    // Reads the item at `item` within `available` bytes; `consumed` gets its size, or 0 (and the value
    // is empty) when the item is damaged. Without `copyText` a text refers to the item's bytes.
    static CVarType Deserialize(const void* item, std::size_t available, int* consumed, bool copyText = true);

    // The per-thread text blocks. Without a slot (before InitThreadStorage or after
    // TermThreadStorage) each thread uses a block of its own thread storage.
    static void InitThreadStorage();
    static void TermThreadStorage();
    static char* GetTextBuffer();
    static char* GetCompareBuffer();

    struct Number;

private:
    struct SUnset {};
    explicit CVarType(SUnset) noexcept {}
    // Every integer keeps its low 32 bits where a LONG is read from.
    static_assert(VT_I8 == VT_UI4 + 1 && VT_UI8 == VT_I8 + 1);
    bool IsWhole() const { return m_type == VT_I4 || (m_type >= VT_UI4 && m_type <= VT_UI8); }
    LONG ConvertToLong() const;
    double ConvertToDouble() const;
    std::int64_t ConvertToInt64() const;
    const char* FormatText() const;
    static int Order(const CVarType& a, const CVarType& b);
    // Reals closer than 1e-8 are equal.
    static bool SameReal(double a, double b) {
        const double d = a - b;
        return d > -1e-8 && d < 1e-8;
    }
    bool Equals(const CVarType& other) const;
    bool Less(const CVarType& other) const;
    Number AsNumber() const;
    void ReleaseText();
    void CopyText(const CVarType& other);
    void TakeText(CVarType& other) noexcept;
    CVarType& AssignText(const CVarType& other);
    CVarType& MoveText(CVarType& other) noexcept;
    void SetText(const char* text, std::size_t length);
    std::size_t FormatInto(char* buffer) const;

    union {
        std::int32_t m_i4;
        std::uint32_t m_ui4;
        std::int64_t m_i8;
        std::uint64_t m_ui8;
        double m_r8;
        const char* m_text;
        // A short text kept in the value itself: no allocation, and no second cache line to read.
        char m_inline[sizeof(std::uint64_t)];
    };
    static constexpr std::uint16_t kExactRoom = 0xFFFF;
    static constexpr std::uint16_t kInline = 0xFFFE;
    static constexpr std::size_t kInlineRoom = sizeof(std::uint64_t) - 1;
    // The characters an owned text's storage has room for, as m_owned keeps it.
    std::size_t Room() const {
        return m_owned == kExactRoom ? m_length : m_owned == kInline ? kInlineRoom : m_owned;
    }
    const char* Text() const { return m_owned == kInline ? m_inline : m_text; }
    bool OwnsStorage() const { return m_owned != 0 && m_owned != kInline; }
    // A text whose characters lie outside the value: a copy makes storage of its own.
    bool NeedsTextCopy() const { return m_type == VT_BSTR && m_owned != kInline; }

    VARTYPE m_type;
    // 0 for a text not owned; kInline for one of up to kInlineRoom characters in m_inline; else the
    // room of the owned storage, or kExactRoom for exactly m_length.
    std::uint16_t m_owned;
    std::uint32_t m_length;  // text values only
};
