/*
 * Holds formula columns in memory per table code and, keyed by formula name alone, the highlight
 * states of their cells and the names whose failure was already reported. Adding, replacing and
 * deleting pass through Forget, so a new formula never inherits side data from an older one of the
 * same name, and they then write the file with Save. A deleted formula stays in its list with
 * state 2; lookups through FindLive and the per-table getters skip it. The store for the rest of
 * the program is published through a plain global pointer.
 */
#include "terminal/formulas/store/FormulaSettings.h"

#include <algorithm>

namespace {

// Not owned: whoever publishes a store also keeps it alive.
CFormulaSettings* g_settings = nullptr;

}  // namespace

CFormulaSettings* GetFormulaSettings() { return g_settings; }
void SetFormulaSettings(CFormulaSettings* settings) { g_settings = settings; }

CFormulaSettings::CFormulaSettings(std::string filePath, IFormulaReports* reports)
    : m_filePath(std::move(filePath)), m_reports(reports) {}

CFormulaSettings::~CFormulaSettings() {
    // Only the published store withdraws itself; destroying another instance leaves the pointer
    // alone.
    if (g_settings == this) g_settings = nullptr;
}

// Looks up without inserting, unlike operator[], so asking about an unknown table does not add its
// code to GetTableCodes.
CFormulaSettings::FormulaList* CFormulaSettings::FindList(const std::string& tableCode) {
    const auto it = m_formulas.find(tableCode);
    return it == m_formulas.end() ? nullptr : &it->second;
}

const CFormulaSettings::FormulaList* CFormulaSettings::FindList(const std::string& tableCode) const {
    const auto it = m_formulas.find(tableCode);
    return it == m_formulas.end() ? nullptr : &it->second;
}

// Searches tables in code order, then each list in its own order. With a live "X" in both "A" and
// "B", the one in "A" is returned.
SFormulaFields* CFormulaSettings::FindLive(const std::string& name) {
    for (auto& [tableCode, list] : m_formulas)
        for (auto& formula : list)
            if (formula->state != 2 && formula->name == name) return formula.get();
    return nullptr;
}

// Overwrites whatever table code the caller left in the record, so it agrees with the list that
// holds it.
void CFormulaSettings::Adopt(const std::string& tableCode, SFormulaFields& formula) {
    formula.tableCode = tableCode;
    formula.settings = this;
}

void CFormulaSettings::Forget(const std::string& name) {
    DropHighlightStates(name);
    m_reportedErrors.erase(name);
}

void CFormulaSettings::Report(int kind, const std::string& text) const {
    if (m_reports) m_reports->AddEvent(kind, text, "");
}

// ---- formulas ----

void CFormulaSettings::AddFormula(const std::string& tableCode, std::unique_ptr<SFormulaFields> formula) {
    if (!formula) return;
    // operator[] is wanted here: the first formula of a table creates its list.
    FormulaList& list = m_formulas[tableCode];
    const auto same =
        std::find_if(list.begin(), list.end(), [&](const auto& f) { return f->name == formula->name; });
    if (same != list.end()) list.erase(same);
    Forget(formula->name);
    Adopt(tableCode, *formula);
    // The move empties `formula`, so its name and fields must be used before this.
    list.push_back(std::move(formula));
    Save();
}

bool CFormulaSettings::ReplaceFormula(const std::string& tableCode, const std::string& name,
                                      std::unique_ptr<SFormulaFields> formula) {
    FormulaList* list = FindList(tableCode);
    if (!list || !formula) return false;
    const auto old = std::find_if(list->begin(), list->end(), [&](const auto& f) { return f->name == name; });
    if (old == list->end()) return false;
    // The settings are copied, not shared: records handed out by GetFormula may still point to the
    // old highlight, and later changes to the new one must not reach them.
    if ((*old)->highlight)
        formula->highlight = std::make_shared<SFormulaHighlight>(*(*old)->highlight);
    else
        formula->highlight.reset();
    formula->state = 1;
    formula->previousName = name;
    Adopt(tableCode, *formula);
    // Both names are cleared, since the new record may carry a different one. This comes before
    // the assignment below, which destroys the old record and empties `formula`.
    Forget(name);
    Forget(formula->name);
    *old = std::move(formula);
    Save();
    return true;
}

// The record itself is kept, so pointers from GetTableFormulas stay valid, while the name becomes
// free for IsFormulaNameUsed.
void CFormulaSettings::DeleteFormula(const std::string& tableCode, const std::string& name) {
    if (FormulaList* list = FindList(tableCode)) {
        const auto it =
            std::find_if(list->begin(), list->end(), [&](const auto& f) { return f->name == name; });
        if (it != list->end()) {
            (*it)->state = 2;
            Forget(name);
        }
    }
    Save();
}

void CFormulaSettings::GetFormula(const std::string& tableCode, const std::string& name,
                                  SFormulaFields& formula) const {
    if (const FormulaList* list = FindList(tableCode))
        for (const auto& f : *list)
            if (f->state != 2 && f->name == name) {
                formula = *f;
                return;
            }
}

void CFormulaSettings::GetFormulaNames(const std::string& tableCode, std::vector<std::string>& names) const {
    if (const FormulaList* list = FindList(tableCode))
        for (const auto& f : *list)
            if (f->state != 2) names.push_back(f->name);
}

// The pointers survive growth of the list, because it holds the records by unique_ptr, but end
// when AddFormula or ReplaceFormula drops that record.
void CFormulaSettings::GetTableFormulas(const std::string& tableCode,
                                        std::vector<SFormulaFields*>& formulas) const {
    if (const FormulaList* list = FindList(tableCode))
        for (const auto& f : *list)
            if (f->state != 2) formulas.push_back(f.get());
}

void CFormulaSettings::FindTableOfFormula(const std::string& name, std::string& tableCode) const {
    // Cleared first, so that an empty result means "not found" even if the caller passed in a
    // filled string.
    tableCode.clear();
    if (name.empty()) return;
    for (const auto& [code, list] : m_formulas)
        for (const auto& f : list)
            if (f->name == name) {
                tableCode = code;
                return;
            }
}

bool CFormulaSettings::IsFormulaNameUsed(const std::string& name) const {
    // FindLive has no const form; it only reads, so the cast changes nothing.
    return const_cast<CFormulaSettings*>(this)->FindLive(name) != nullptr;
}

void CFormulaSettings::SetHighlight(const std::string& name, const SFormulaHighlight& highlight) {
    SFormulaFields* formula = FindLive(name);
    if (!formula) return;
    if (formula->highlight)
        *formula->highlight = highlight;
    else
        formula->highlight = std::make_shared<SFormulaHighlight>(highlight);
    formula->state = 1;
    // The kept states arose under the former settings, so they go with them.
    DropHighlightStates(name);
}

// In ascending order; a table whose formulas are all deleted is still listed.
std::vector<std::string> CFormulaSettings::GetTableCodes() const {
    std::vector<std::string> codes;
    for (const auto& [code, list] : m_formulas) codes.push_back(code);
    return codes;
}

// ---- highlight states ----

void CFormulaSettings::SetHighlightState(const std::string& name, std::int64_t rowKey,
                                         const SFormulaHighlightState& state) {
    auto it = m_states.find(name);
    if (it == m_states.end()) it = m_states.emplace(name, StateMap{}).first;
    it->second[rowKey] = state;
}

// An unknown formula or row gives a default state, which the caller cannot tell from a stored
// default one.
SFormulaHighlightState CFormulaSettings::GetHighlightState(const std::string& name,
                                                           std::int64_t rowKey) const {
    const auto it = m_states.find(name);
    if (it == m_states.end()) return {};
    const auto state = it->second.find(rowKey);
    return state == it->second.end() ? SFormulaHighlightState{} : state->second;
}

void CFormulaSettings::DropHighlightState(const std::string& name, std::int64_t rowKey) {
    const auto it = m_states.find(name);
    if (it == m_states.end()) return;
    it->second.erase(rowKey);
    // Keeps the rule that no name in m_states has an empty map.
    if (it->second.empty()) m_states.erase(it);
}

void CFormulaSettings::DropHighlightStates(const std::string& name) {
    const auto it = m_states.find(name);
    if (it != m_states.end()) m_states.erase(it);
}

// Counts cells, not formulas: two rows under one name and three under another give 5.
std::size_t CFormulaSettings::GetHighlightStateCount() const {
    std::size_t count = 0;
    for (const auto& [name, states] : m_states) count += states.size();
    return count;
}

void CFormulaSettings::ReportFormulaError(const std::string& name, const std::string& text) {
    // insert yields true only for a name not yet in the set. The name is recorded even when there
    // is no reports object, so a later SetReports does not bring the message back; Forget does
    // allow a new one.
    if (m_reportedErrors.insert(name).second) Report(2, text);
}
