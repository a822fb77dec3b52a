#pragma once
// The keys of an index table's rows: one per name and trade board, handed out from 0 in the order the
// pairs first arrive and kept until the table is cleared.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "terminal/foundation/TextHash.h"
#include "terminal/tables/values/Row.h"

namespace QvDb2 {

class CIndexKeys {
public:
    // `nameColumn` is -1 for a table without index keys: it then finds and assigns none.
    explicit CIndexKeys(std::int32_t nameColumn) : m_nameColumn(nameColumn) {}

    // -1 for a table without trade boards.
    void SetBoardColumn(std::int32_t column) { m_boardColumn = column; }
    // The key of the row's name and board, a new one for a pair not seen before; -1 for a row
    // without a name. The name may be an I4 here.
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

}  // namespace QvDb2
