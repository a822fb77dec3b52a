#include "terminal/tables/IndexKeys.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace QvDb2 {

namespace {

[[gnu::always_inline]] inline std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * 0x9e3779b97f4a7c15ull;
    return hash ^ hash >> 29;
}

// The hash of a text after `hash`; the length counts, so that a pair's name and board cannot trade bytes.
[[gnu::always_inline]] inline std::uint64_t Hash(std::uint64_t hash, std::string_view text) {
    const char* bytes = text.data();
    std::size_t count = text.size();
    hash = Mix(hash, count);
    for (; count > 8; bytes += 8, count -= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes, 8);
        hash = Mix(hash, word);
    }
    return Mix(hash, ShortTextWord(bytes, count));
}

// A text's word: its bytes for a short text, with its length added, as texts of other lengths may have
// the same bytes' word; else its hash.
[[gnu::always_inline]] inline std::uint64_t TextWord(std::string_view text) {
    return text.size() <= kShortTextBytes ? ShortTextWord(text) + text.size() : Hash(0, text);
}

}  // namespace

// The steps of a quote's look-up run in line in Assign and the Finds: as calls they were a tenth of
// the look-up's instructions.
[[gnu::always_inline]] inline bool CIndexKeys::ReadName(const CRow& row, bool acceptI4, SNamed& named,
                                                        STextForms& forms) const {
    const CVarType* const name = index_keys::FieldIn(row, m_nameColumn);
    if (!name) return false;
    const CVarType& nameField = *name;
    if (nameField.GetType() == VT_BSTR) {
        named.name = nameField.GetStringView();
    } else if (acceptI4 && nameField.GetType() == VT_I4) {
        forms.name = nameField.GetString();
        named.name = forms.name;
    } else {
        return false;
    }
    if (named.name.empty()) return false;
    if (const CVarType* const board = index_keys::FieldIn(row, m_boardColumn)) {
        const CVarType& boardField = *board;
        // Another field's text form lies in the thread's buffer, which the next text form reuses.
        if (boardField.GetType() == VT_BSTR) {
            named.board = boardField.GetStringView();
        } else {
            forms.board = boardField.GetString();
            named.board = forms.board;
        }
    }
    return true;
}

[[gnu::always_inline]] inline std::int32_t CIndexKeys::FindPair(std::string_view name,
                                                                std::string_view board) const {
    return FindWords(name, board, TextWord(name), TextWord(board));
}

void CIndexKeys::AddPair(std::string_view name, std::string_view board, std::int32_t key) {
    const auto index = static_cast<std::uint32_t>(m_pairs.size());
    std::string& pair = m_pairs.emplace_back();
    pair.reserve(name.size() + 1 + board.size());
    pair.append(name).push_back('\0');
    pair.append(board);
    if (m_pairs.size() * 2 > m_slots.size()) {
        std::vector<SSlot> grown(std::max<std::size_t>(64, m_slots.size() * 2));
        const std::size_t mask = grown.size() - 1;
        for (const SSlot& slot : m_slots) {
            if (slot.key < 0) continue;
            std::size_t n = index_keys::SlotOf(index_keys::PairHash(slot.name, slot.board), grown.size());
            while (grown[n].key >= 0) n = (n + 1) & mask;
            grown[n] = slot;
        }
        m_slots.swap(grown);
    }
    const std::uint64_t nameWord = TextWord(name);
    const std::uint64_t boardWord = TextWord(board);
    const std::size_t mask = m_slots.size() - 1;
    std::size_t n = index_keys::SlotOf(index_keys::PairHash(nameWord, boardWord), m_slots.size());
    while (m_slots[n].key >= 0) n = (n + 1) & mask;
    m_slots[n] = {nameWord, boardWord, index_keys::Sizes(name, board), key, index};
}

[[gnu::always_inline]] inline std::int32_t CIndexKeys::FindKnown(std::string_view name,
                                                                 std::string_view board) const {
    if (!board.empty()) return FindPair(name, board);
    const auto byName = m_keys.find(name);
    if (byName == m_keys.end()) return -1;
    const auto& boards = byName->second;
    // Without a board, the name's first board.
    return boards.empty() ? -1 : boards.begin()->second;
}

std::int32_t CIndexKeys::AssignRead(const CRow& row, bool& isNew) {
    SNamed named;
    STextForms forms;
    if (!ReadName(row, true, named, forms)) return -1;
    const std::int32_t known = FindKnown(named.name, named.board);
    isNew = known == -1;
    if (!isNew) return known;
    const std::int32_t key = m_nextKey++;
    m_keys[std::string(named.name)][std::string(named.board)] = key;
    AddPair(named.name, named.board, key);
    return key;
}

std::int32_t CIndexKeys::Find(const CRow& row) const {
    SNamed named;
    STextForms forms;
    return ReadName(row, false, named, forms) ? FindKnown(named.name, named.board) : -1;
}

std::int32_t CIndexKeys::Find(const char* name, const char* board) const {
    return FindPair(name ? name : "", m_boardColumn >= 0 && board ? board : "");
}

void CIndexKeys::Clear() {
    m_keys.clear();
    m_pairs.clear();
    m_slots.clear();
}

}  // namespace QvDb2
