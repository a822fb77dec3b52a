#pragma once
// The keys of an index table's rows: one per name and trade board, handed out from 0 in the order the
// pairs first arrive and kept until the table is cleared.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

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
    void Clear() {
        m_keys.clear();
        m_pairs.clear();
    }

private:
    // False for a row without a name.
    bool ReadName(const CRow& row, bool acceptI4, std::string& name, std::string& board) const;
    std::int32_t FindKnown(const std::string& name, const std::string& board) const;
    std::int32_t FindPair(std::string_view name, std::string_view board) const;
    static std::string PairOf(std::string_view name, std::string_view board);

    std::int32_t m_nameColumn;
    std::int32_t m_boardColumn = -1;
    // Hashed by name, which every stored quote looks up; a name's boards stay in order for its first.
    struct SNameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    std::unordered_map<std::string, std::map<std::string, std::int32_t, std::less<>>, SNameHash,
                       std::equal_to<>>
        m_keys;
    // The same keys by name and board joined by a zero byte: what a stored quote and a quote read
    // look up, one node away.
    std::unordered_map<std::string, std::int32_t, SNameHash, std::equal_to<>> m_pairs;
    std::int32_t m_nextKey = 0;
};

}  // namespace QvDb2
