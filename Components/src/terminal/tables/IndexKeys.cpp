#include "terminal/tables/IndexKeys.h"

#include <string_view>

namespace QvDb2 {

bool CIndexKeys::ReadName(const CRow& row, bool acceptI4, std::string& name, std::string& board) const {
    if (m_nameColumn < 0 || static_cast<unsigned>(m_nameColumn) >= row.GetFieldCount()) return false;
    const CVarType& nameField = row.GetField(static_cast<unsigned>(m_nameColumn));
    if (nameField.GetType() != VT_BSTR && !(acceptI4 && nameField.GetType() == VT_I4)) return false;
    name = nameField.GetString();
    if (name.empty()) return false;
    if (m_boardColumn >= 0 && static_cast<unsigned>(m_boardColumn) < row.GetFieldCount())
        board = row.GetField(static_cast<unsigned>(m_boardColumn)).GetString();
    return true;
}

std::string CIndexKeys::PairOf(std::string_view name, std::string_view board) {
    std::string pair;
    pair.reserve(name.size() + 1 + board.size());
    pair.append(name).push_back('\0');
    pair.append(board);
    return pair;
}

std::int32_t CIndexKeys::FindPair(std::string_view name, std::string_view board) const {
    const auto found = m_pairs.find(std::string_view(PairOf(name, board)));
    return found == m_pairs.end() ? -1 : found->second;
}

std::int32_t CIndexKeys::FindKnown(const std::string& name, const std::string& board) const {
    if (!board.empty()) return FindPair(name, board);
    const auto byName = m_keys.find(name);
    if (byName == m_keys.end()) return -1;
    const auto& boards = byName->second;
    // Without a board, the name's first board.
    return boards.empty() ? -1 : boards.begin()->second;
}

std::int32_t CIndexKeys::Assign(const CRow& row, bool& isNew) {
    std::string name;
    std::string board;
    if (!ReadName(row, true, name, board)) return -1;
    const std::int32_t known = FindKnown(name, board);
    isNew = known == -1;
    if (!isNew) return known;
    const std::int32_t key = m_nextKey++;
    m_keys[name][board] = key;
    m_pairs.emplace(PairOf(name, board), key);
    return key;
}

std::int32_t CIndexKeys::Find(const CRow& row) const {
    std::string name;
    std::string board;
    return ReadName(row, false, name, board) ? FindKnown(name, board) : -1;
}

std::int32_t CIndexKeys::Find(const char* name, const char* board) const {
    return FindPair(name ? name : "", m_boardColumn >= 0 && board ? board : "");
}

}  // namespace QvDb2
