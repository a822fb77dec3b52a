/*
 * Moves strings between a sorted available list and a chosen list, and searches a large set of
 * values on a worker thread. CFilterPopupModel keeps each chosen entry twice, in m_chosenList for
 * its order and in m_chosen for lookup, so both change together. A search text goes from Search to
 * the loop in Work, which filters the values with RunPass and announces the generation; TakeResult
 * then yields the matches, in the form ShowMatches accepts. Both classes keep only a reference to
 * the value set, which must outlive them and stay unchanged while the worker reads it. The model
 * itself has no lock.
 */
#include "terminal/tableview/FilterPopupModel.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "platform/text/Text.h"
#include "terminal/tables/filters/FilterCondition.h"

namespace {

// Built on the first call and read-only afterwards. C++ makes the initialisation of a local static
// thread-safe, so the search worker and another thread can both be first.
const std::array<char, 256>& FoldTable() {
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[static_cast<size_t>(c)] = platform::text::ToUpperCp1251(static_cast<char>(c));
        return t;
    }();
    return table;
}

}  // namespace

std::string BuildConditionText(int kind, const std::string& value) {
    // Kinds 0 to 11 pass; -1 or 12 gives an empty text, which AddCondition treats as nothing to
    // add.
    if (kind < 0 || kind >= kConditionKinds) return {};
    std::string text = value;
    QvDb2::FormatFilterCondition(kind, text);
    return text;
}

std::string FoldCp1251(const std::string& text) {
    const std::array<char, 256>& fold = FoldTable();
    std::string folded(text);
    // The cast keeps the index within 0 to 255: where char is signed, byte 0xE0 would otherwise
    // index at -32.
    for (char& c : folded) c = fold[static_cast<unsigned char>(c)];
    return folded;
}

// The needle must already have gone through FoldCp1251, since only the value is folded here; a
// lower-case needle would find nothing. For the value "abcab" and the needle "CAB", n is 3 and
// last is 2, and the match is found at i = 2.
bool ContainsFolded(const std::string& value, const std::string& needle) {
    const std::size_t n = needle.size();
    if (n == 0) return true;
    // Also keeps value.size() - n below from wrapping round to a huge unsigned number.
    if (value.size() < n) return false;
    const std::array<char, 256>& fold = FoldTable();
    const char first = needle[0];
    const char* v = value.data();
    const std::size_t last = value.size() - n;
    for (std::size_t i = 0; i <= last; ++i) {
        if (fold[static_cast<unsigned char>(v[i])] != first) continue;
        std::size_t j = 1;
        while (j < n && fold[static_cast<unsigned char>(v[i + j])] == needle[j]) ++j;
        if (j == n) return true;
    }
    return false;
}

// ---- the lists ----

CFilterPopupModel::CFilterPopupModel(const std::unordered_set<std::string>& values,
                                     const std::set<std::string>& current)
    : m_values(values), m_searchMode(values.size() > kFilterListedValues) {
    // Entries already in force are taken as they are, without a test against the values or the
    // bound, because they may be condition texts that no value equals.
    for (const std::string& entry : current) {
        m_chosenList.push_back(entry);
        m_chosen.insert(entry);
    }
    // 5000 values are still listed; from 5001 on the list holds only the hint until ShowMatches
    // replaces it.
    if (m_searchMode) {
        ShowHint();
        return;
    }
    for (const std::string& value : values)
        if (!m_chosen.count(value)) m_available.push_back(value);
    std::sort(m_available.begin(), m_available.end());
}

// The binary search relies on m_available being sorted, which the constructor and ShowMatches see
// to.
void CFilterPopupModel::InsertAvailable(const std::string& text) {
    m_available.insert(std::lower_bound(m_available.begin(), m_available.end(), text), text);
}

void CFilterPopupModel::Choose(const std::string& text) {
    m_chosenList.push_back(text);
    m_chosen.insert(text);
}

// The result tells the bulk moves what to do next: kSkipped lets them go on, while kHint and
// kRefused end them. Both lists change only on kMoved.
CFilterPopupModel::EMove CFilterPopupModel::MoveToChosen(std::size_t index) {
    if (index >= m_available.size()) return kSkipped;
    const std::string text = m_available[index];
    if (text == kFilterSearchHint) return kHint;
    if (text.empty()) return kSkipped;
    if (m_chosenList.size() >= kFilterChosenBound) return kRefused;
    Choose(text);
    m_available.erase(m_available.begin() + static_cast<std::ptrdiff_t>(index));
    return kMoved;
}

CFilterPopupModel::EMove CFilterPopupModel::MoveSelectedToChosen(const std::vector<std::size_t>& selected) {
    // Each move shifts the items after it up by one.
    std::size_t moved = 0;
    for (const std::size_t index : selected) {
        // With indexes 1 and 3 selected, the second call gets 3 - 1 = 2. Skipped items are not
        // counted, as they shift nothing.
        const EMove result = MoveToChosen(index - moved);
        if (result == kHint || result == kRefused) return result;
        if (result == kMoved) ++moved;
    }
    return kMoved;
}

CFilterPopupModel::EMove CFilterPopupModel::MoveAllToChosen() {
    std::size_t index = 0;
    // The number of calls is fixed at the start. A move brings the next item to the same index, so
    // index advances only past a skipped one.
    for (std::size_t n = m_available.size(); n > 0; --n) {
        const EMove result = MoveToChosen(index);
        if (result == kHint || result == kRefused) return result;
        if (result == kSkipped) ++index;
    }
    return kMoved;
}

void CFilterPopupModel::MoveToAvailable(std::size_t index) {
    if (index >= m_chosenList.size() || m_chosenList[index].empty()) return;
    // A copy, because the text is still needed for m_chosen after its list entry is erased.
    const std::string text = m_chosenList[index];
    // While the hint stands for the values, a returned entry waits for the next search.
    if (!IsHintShown()) InsertAvailable(text);
    m_chosenList.erase(m_chosenList.begin() + static_cast<std::ptrdiff_t>(index));
    m_chosen.erase(text);
}

void CFilterPopupModel::MoveSelectedToAvailable(const std::vector<std::size_t>& selected) {
    std::size_t moved = 0;
    for (const std::size_t index : selected) {
        const std::size_t before = m_chosenList.size();
        MoveToAvailable(index - moved);
        // MoveToAvailable returns nothing, so a shorter list is the sign that the entry left and
        // the later ones shifted.
        if (m_chosenList.size() != before) ++moved;
    }
}

void CFilterPopupModel::MoveAllToAvailable() {
    std::size_t index = 0;
    // Each turn either shortens the list or advances index, so the loop ends even when empty
    // entries stay behind.
    while (index < m_chosenList.size()) {
        const std::size_t before = m_chosenList.size();
        MoveToAvailable(index);
        if (m_chosenList.size() == before) ++index;
    }
}

bool CFilterPopupModel::AddCondition(int kind, const std::string& value, bool& refused) {
    // Tells the two kinds of false apart: refused stays false when there is nothing to add. The
    // bound is tested last, so an empty value is no refusal even with 500 entries chosen.
    refused = false;
    if (value.empty()) return false;
    const std::string entry = BuildConditionText(kind, value);
    if (entry.empty()) return false;
    if (m_chosenList.size() >= kFilterChosenBound) {
        refused = true;
        return false;
    }
    Choose(entry);
    return true;
}

void CFilterPopupModel::ChooseToday(const std::string& today) {
    MoveAllToAvailable();
    Choose(today);
}

void CFilterPopupModel::ShowHint() { m_available.assign(1, kFilterSearchHint); }

void CFilterPopupModel::ShowMatches(std::vector<std::string> matches) {
    // Empty texts are dropped since MoveToChosen would skip them anyway. The sort is needed
    // because matches arrive in the hash set's order.
    matches.erase(std::remove(matches.begin(), matches.end(), std::string()), matches.end());
    std::sort(matches.begin(), matches.end());
    m_available = std::move(matches);
}

// ---- the search ----

CFilterSearch::CFilterSearch(const std::unordered_set<std::string>& values, Ready ready)
    : m_values(values), m_ready(std::move(ready)), m_worker([this] { Work(); }) {}

// The flag is set under the lock so that the worker cannot miss it between testing its condition
// and going to sleep. join also waits for a running m_ready call, so that callback must not wait
// for the thread destroying this object.
CFilterSearch::~CFilterSearch() {
    {
        std::lock_guard guard(m_lock);
        m_stop = true;
        ++m_generation;
    }
    m_wake.notify_all();
    m_worker.join();
}

// Only the latest text is kept, so several texts given during one pass lead to a single new pass.
// The first generation is 1, which leaves 0 free to mean no result.
unsigned CFilterSearch::Search(const std::string& text) {
    unsigned generation;
    {
        std::lock_guard guard(m_lock);
        m_text = text;
        generation = ++m_generation;
    }
    m_wake.notify_all();
    return generation;
}

bool CFilterSearch::TakeResult(unsigned generation, std::vector<std::string>& matches) {
    std::lock_guard guard(m_lock);
    if (generation != m_generation || m_resultGeneration != generation) return false;
    matches.swap(m_result);
    // A second call for the same generation now returns false.
    m_resultGeneration = 0;
    return true;
}

// False means cancelled, in which case matches may be partly filled. Reaching 5000 matches counts
// as a finished pass, and which values those are depends on the set's order.
bool CFilterSearch::RunPass(const std::unordered_set<std::string>& values, const std::string& needle,
                            const std::function<bool()>& cancelled, std::vector<std::string>& matches) {
    matches.clear();
    matches.reserve(1000);
    std::size_t seen = 0;
    for (const std::string& value : values) {
        // Asked at the 10th, 20th and so on, because the worker's cancelled takes the lock on each
        // call.
        if (++seen % 10 == 0 && cancelled()) return false;
        if (ContainsFolded(value, needle)) {
            matches.push_back(value);
            if (matches.size() >= kFilterListedValues) break;
        }
    }
    return true;
}

void CFilterSearch::Work() {
    unsigned done = 0;
    for (;;) {
        std::string text;
        unsigned generation;
        {
            std::unique_lock guard(m_lock);
            // Comparing generations rather than relying on the wake itself catches a text set
            // while a pass was running, and ignores spurious wakes.
            m_wake.wait(guard, [&] { return m_stop || m_generation != done; });
            if (m_stop) return;
            text = m_text;
            generation = done = m_generation;
        }
        std::vector<std::string> matches;
        const auto overtaken = [&] {
            std::lock_guard guard(m_lock);
            return m_stop || m_generation != generation;
        };
        if (!RunPass(m_values, FoldCp1251(text), overtaken, matches)) continue;
        {
            std::lock_guard guard(m_lock);
            // A new text may have arrived after the last check inside RunPass. The result is then
            // dropped, and the wait above returns at once.
            if (m_generation != generation) continue;
            m_result = std::move(matches);
            m_resultGeneration = generation;
        }
        // Called with the lock released, so the callback can call TakeResult or Search without
        // deadlocking on m_lock.
        if (m_ready) m_ready(generation);
    }
}
