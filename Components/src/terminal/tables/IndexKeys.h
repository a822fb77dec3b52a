#pragma once
// The keys of an index table's rows: one per name and trade board, handed out from 0 in the order the
// pairs first arrive and kept until the table is cleared.

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "terminal/foundation/TextHash.h"
#include "terminal/tables/values/Row.h"

namespace QvDb2 {

// The steps of a quote's key look-up, in line where it runs.
namespace index_keys {

[[gnu::always_inline]] inline std::uint64_t Sizes(std::string_view name, std::string_view board) {
    return name.size() | static_cast<std::uint64_t>(board.size()) << 32;
}

// The words of name and board side by side rather than one after the other, and one product whose top
// bits pick the slot: the slot's load waits for the hash.
[[gnu::always_inline]] inline std::uint64_t PairHash(std::uint64_t name, std::uint64_t board) {
    return (name ^ std::rotl(board, 29)) * 0x9e3779b97f4a7c15ull;
}

// A hash's top bits pick its slot among `count`, a power of two (not `slots`: Qt's macro).
[[gnu::always_inline]] inline std::size_t SlotOf(std::uint64_t hash, std::size_t count) {
    return static_cast<std::size_t>(hash >> (64 - std::countr_zero(count)));
}

// The row's field of the column; null for a column the table lacks (-1) or one beyond the row.
[[gnu::always_inline]] inline const CVarType* FieldIn(const CRow& row, std::int32_t column) {
    return column >= 0 && static_cast<unsigned>(column) < row.GetFieldCount()
               ? &row.GetField(static_cast<unsigned>(column))
               : nullptr;
}

// Short texts compared in line: a quote's name and board are a few bytes each.
[[gnu::always_inline]] inline bool SameBytes(const char* a, const char* b, std::size_t count) {
    for (; count > 8; a += 8, b += 8, count -= 8) {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y) return false;
    }
    return ShortTextWord(a, count) == ShortTextWord(b, count);
}

// Whether `pair` (name, a zero byte, board) is of these texts.
[[gnu::always_inline]] inline bool IsPair(const std::string& pair, std::string_view name,
                                          std::string_view board) {
    return pair.size() == name.size() + 1 + board.size() && pair[name.size()] == '\0' &&
           SameBytes(pair.data(), name.data(), name.size()) &&
           SameBytes(pair.data() + name.size() + 1, board.data(), board.size());
}

}  // namespace index_keys

class CIndexKeys {
public:
    // `nameColumn` is -1 for a table without index keys: it then finds and assigns none.
    explicit CIndexKeys(std::int32_t nameColumn) : m_nameColumn(nameColumn) {}

    // -1 for a table without trade boards.
    void SetBoardColumn(std::int32_t column) { m_boardColumn = column; }
    // The key of the row's name and board, a new one for a pair not seen before; -1 for a row
    // without a name. The name may be an I4 here. In line: every stored quote asks it.
    std::int32_t Assign(const CRow& row, bool& isNew);
    // The key of the row's name and board; a row without a board takes the name's first board.
    std::int32_t Find(const CRow& row) const;
    // The key of exactly that name and board; the board counts only for a table with trade boards.
    std::int32_t Find(const char* name, const char* board) const;
    void Clear();

private:
    // A row's name and board as read: views of the row's texts, or of the text forms of fields that
    // are not texts. Apart, so that the views stay in registers while the forms lie in memory.
    struct SNamed {
        std::string_view name;
        std::string_view board;
    };
    struct STextForms {
        std::string name;
        std::string board;
    };
    // Assign of a row whose pair is new or not both texts.
    [[gnu::noinline]] std::int32_t AssignRead(const CRow& row, bool& isNew);
    // False for a row without a name.
    bool ReadName(const CRow& row, bool acceptI4, SNamed& named, STextForms& forms) const;
    std::int32_t FindKnown(std::string_view name, std::string_view board) const;
    std::int32_t FindPair(std::string_view name, std::string_view board) const;
    std::int32_t FindWords(std::string_view name, std::string_view board, std::uint64_t nameWord,
                           std::uint64_t boardWord) const;
    void AddPair(std::string_view name, std::string_view board, std::int32_t key);

    std::int32_t m_nameColumn;
    std::int32_t m_boardColumn = -1;
    // A name's boards in order, for a row without a board.
    std::unordered_map<std::string, std::map<std::string, std::int32_t, std::less<>>, STextHash,
                       std::equal_to<>>
        m_keys;
    // What every stored quote and quote read looks up: the pairs (name, a zero byte, board) in the
    // order they came and an open-addressed table of them, a power of two in size and at most half
    // full. A slot keeps its pair's words (the bytes of a text of up to 8, else its hash) and lengths,
    // so that a pair of short texts is told by its slot alone; a longer one is compared with its pair.
    struct SSlot {
        std::uint64_t name = 0;
        std::uint64_t board = 0;
        std::uint64_t sizes = 0;  // the name's length, and the board's in the high half
        std::int32_t key = -1;
        std::uint32_t pair = 0;
    };
    std::vector<std::string> m_pairs;
    std::vector<SSlot> m_slots;
    std::int32_t m_nextKey = 0;
};

// FindPair with the texts' TextWords given.
[[gnu::always_inline]] inline std::int32_t CIndexKeys::FindWords(std::string_view name,
                                                                 std::string_view board,
                                                                 std::uint64_t nameWord,
                                                                 std::uint64_t boardWord) const {
    if (m_slots.empty()) return -1;
    const std::uint64_t sizes = index_keys::Sizes(name, board);
    // Equal words and lengths are the same texts when both are short.
    const bool exact = name.size() <= kShortTextBytes && board.size() <= kShortTextBytes;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t n = index_keys::SlotOf(index_keys::PairHash(nameWord, boardWord), m_slots.size());;
         n = (n + 1) & mask) {
        const SSlot& slot = m_slots[n];
        if (slot.key < 0) return -1;
        if (((slot.name ^ nameWord) | (slot.board ^ boardWord) | (slot.sizes ^ sizes)) == 0 &&
            (exact || index_keys::IsPair(m_pairs[slot.pair], name, board)))
            return slot.key;
    }
}

[[gnu::always_inline]] inline std::int32_t CIndexKeys::Assign(const CRow& row, bool& isNew) {
    // A known pair of short texts, as a quote's name and board are, is found by its words alone: with
    // both known short here, FindWords's compare of long texts drops out of its probe. Every other
    // row, and a pair not found, go on to AssignRead.
    const CVarType* const name = index_keys::FieldIn(row, m_nameColumn);
    const CVarType* const board = index_keys::FieldIn(row, m_boardColumn);
    if (name && board && name->GetType() == VT_BSTR && board->GetType() == VT_BSTR) {
        const std::string_view nameText = name->GetTextView();
        const std::string_view boardText = board->GetTextView();
        // Both from 1 to kShortTextBytes long: an empty text wraps round to the largest size.
        if (nameText.size() - 1 < kShortTextBytes && boardText.size() - 1 < kShortTextBytes)
            if (const std::int32_t known =
                    FindWords(nameText, boardText, name->GetShortTextWord() + nameText.size(),
                              board->GetShortTextWord() + boardText.size());
                known != -1) {
                isNew = false;
                return known;
            }
    }
    return AssignRead(row, isNew);
}

}  // namespace QvDb2
