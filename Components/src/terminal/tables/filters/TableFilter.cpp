/*
 * Keeps filter criteria per column index and tests rows against them. m_entries holds the values
 * as they were set together with the flags of each column, and m_derived holds what is computed
 * from them: plain values for equality and parsed conditions. A change to the values must
 * therefore be followed by an update of m_derived, which the setters do through AddCondition or
 * the rebuild methods. IsMatch walks the entries and converts operands to the type of the row's
 * value at the first need, keeping the results for later rows.
 */
#include "terminal/tables/filters/TableFilter.h"

#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/foundation/Exception.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/TableRepresentationBase.h"

namespace QvDb2 {

namespace {

// The types whose values compare with each other by number, so an operand may keep a number type
// that differs from the column's.
bool IsNumberType(VARTYPE type) {
    switch (type) {
        case 2:   // I2
        case 3:   // I4
        case 4:   // R4
        case 5:   // R8
        case 6:   // CY
        case 14:  // DECIMAL
        case 16:  // I1
        case 17:  // UI1
        case 18:  // UI2
        case 19:  // UI4
        case 20:  // I8
        case 21:  // UI8
        case 22:  // INT
        case 23:  // UINT
            return true;
        default:
            return false;
    }
}

// A whole text as a number: an integer keeps every digit, anything else is a finite double.
bool ParseNumberText(std::string_view text, CVarType& out) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // from_chars accepts no leading plus sign, so one is taken off first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return false;
    const char* first = text.data();
    const char* last = first + text.size();
    long long integer = 0;
    // The end pointer must reach the end of the text: "100.5" stops at the point and "1e3" at the
    // letter, so both go on to the double below.
    if (auto r = std::from_chars(first, last, integer); r.ec == std::errc() && r.ptr == last) {
        out = CVarType(integer);
        return true;
    }
    // Takes whole numbers above the signed 64-bit range, such as 9223372036854775808, which a
    // double could round.
    unsigned long long big = 0;
    if (auto r = std::from_chars(first, last, big); r.ec == std::errc() && r.ptr == last) {
        out = CVarType(big);
        return true;
    }
    // from_chars also reads "inf" and "nan" as doubles; isfinite turns them away.
    double number = 0;
    if (auto r = std::from_chars(first, last, number);
        r.ec == std::errc() && r.ptr == last && std::isfinite(number)) {
        out = CVarType(number);
        return true;
    }
    return false;
}

// A copy of `value` that compares with values of `type`. Numbers compare by value whatever their
// width, so a number text becomes the number it spells (100.5 stays 100.5 against an integer
// column) and a text that spells no number cannot be converted. False when it cannot be.
bool ConvertOperand(const CVarType& value, VARTYPE type, CVarType& out) {
    if (value.GetType() == type) {
        out = value;
        return true;
    }
    if (IsNumberType(type)) {
        CVarType number;
        if (IsNumberType(value.GetType()))
            number = value;
        else if (value.GetType() != VT_BSTR || !ParseNumberText(value.GetString(), number))
            return false;
        // Equality needs one type: take the column's where that keeps the value.
        CVarType exact = number;
        // Neither side being less means that the conversion kept the value. "100" fits an integer
        // column and takes its type; 100.5 would change there, so the unconverted number is used
        // instead.
        const bool kept = exact.ChangeType(type) && !(exact < number) && !(number < exact);
        out = kept ? std::move(exact) : std::move(number);
        return true;
    }
    out = value;
    // A failed ChangeType may still have touched `out`, so callers must not use it after false.
    return out.ChangeType(type);
}

}  // namespace

// ---- one condition ----

CTableFilter::SCondition::SCondition(const CVarType& text_) : text(text_) {
    // The flag is not needed here: AddCondition makes an SCondition just for values that
    // CreateFilterCondition did not call plain, so `parsed` is set.
    bool plain = true;
    parsed = CreateFilterCondition(text, plain);
}

// Compares through a condition whose operand suits the type of the value, made at the first value
// of that type and kept in `converted`.
bool CTableFilter::SCondition::Test(const CVarType& value) {
    const VARTYPE type = value.GetType();
    if (!parsed) return false;
    // Patterns work on text forms and need no conversion, and an empty or null value has no type
    // to convert to, so both use the operand as parsed.
    if (parsed->IsTextCondition() || type == VT_EMPTY || type == VT_NULL) return parsed->IsMatch(value);
    // A null condition is a remembered failure; it answers false without trying the conversion
    // again.
    for (auto& [convertedType, condition] : converted)
        if (convertedType == type) return condition && condition->IsMatch(value);
    std::unique_ptr<CFilterCondition> condition;
    CVarType operand;
    if (ConvertOperand(parsed->GetOperand(), type, operand)) {
        // A condition of its own, made from the text again, holds the converted operand.
        bool plain = true;
        condition = CreateFilterCondition(text, plain);
        // The operand takes the type that ConvertOperand chose, which may differ from the row's:
        // for ">100.5" against an integer value it becomes a double.
        if (condition && !condition->ChangeType(operand.GetType())) condition.reset();
    }
    // The result must be taken before the condition is moved into the cache.
    const bool result = condition && condition->IsMatch(value);
    converted.emplace_back(type, std::move(condition));
    return result;
}

// ---- the filter ----

CTableFilter::CTableFilter(bool matchAny) : m_matchAny(matchAny) {}

// Copying an SCondition parses its text again, so the copy owns its conditions and starts with no
// converted ones.
CTableFilter::CTableFilter(const CTableFilter& other) = default;

// SCondition cannot be assigned, so a full copy is made and its maps are moved in. An exception
// during the copy leaves this filter as it was.
CTableFilter& CTableFilter::operator=(const CTableFilter& other) {
    if (this != &other) {
        CTableFilter copy(other);
        m_entries = std::move(copy.m_entries);
        m_derived = std::move(copy.m_derived);
        m_matchAny = copy.m_matchAny;
    }
    return *this;
}

CTableFilter::~CTableFilter() = default;

// Looks up the column for the methods that take an acronym; `where` names the calling method in
// the exception.
int CTableFilter::ColumnOf(const CTable& table, const char* acronym, const char* where) const {
    const int column = table.GetColumnIndex(acronym, -1);
    if (column == -1) {
        char message[1024];
        std::snprintf(message, sizeof message, "Invalid acronym \"%s\" (\"%s\")", acronym ? acronym : "",
                      table.GetName().c_str());
        throw Win32::CException(where, message);
    }
    return column;
}

void CTableFilter::SetFilterValue(const CTable& table, const char* acronym, const CVarType& value) {
    const int column = ColumnOf(table, acronym, "QvDb2::CTableFilter::SetFilterValue");
    const VARTYPE type = table.GetColumnType(static_cast<unsigned>(column));
    CVarType converted;
    // A condition text such as ">100" spells no number, so on a number column it is kept as given
    // and becomes a condition, while "100" is stored as a number.
    if (!ConvertOperand(value, type, converted)) converted = value;
    SetFilterValueAt(column, converted);
}

void CTableFilter::DelFilterValue(const CTable& table, const char* acronym, const CVarType& value) {
    const int column = ColumnOf(table, acronym, "QvDb2::CTableFilter::DelFilterValue");
    CVarType converted;
    // The value may have been added in the column's type (SetFilterValue) or as given.
    if (ConvertOperand(value, table.GetColumnType(static_cast<unsigned>(column)), converted)) {
        // No rebuild is needed here, because DelFilterValueAt below rebuilds the conditions of the
        // column.
        const auto entry = m_entries.find(column);
        if (entry != m_entries.end()) entry->second.values.erase(converted);
    }
    DelFilterValueAt(column, value);
}

void CTableFilter::ClearFilter(const CTable& table, const char* acronym) {
    ClearFilterAt(ColumnOf(table, acronym, "QvDb2::CTableFilter::ClearFilter"));
}

void CTableFilter::Set_IsNot(const CTable& table, const char* acronym, bool isNot) {
    Set_IsNotAt(ColumnOf(table, acronym, "QvDb2::CTableFilter::Set_IsNot"), isNot);
}

bool CTableFilter::Get_IsNot(const CTable& table, const char* acronym) const {
    return Get_IsNotAt(ColumnOf(table, acronym, "QvDb2::CTableFilter::Get_IsNot"));
}

void CTableFilter::SetFilterValueAt(int column, const CVarType& value) {
    m_entries[column].values.insert(value);
    AddCondition(column, value);
}

void CTableFilter::DelFilterValueAt(int column, const CVarType& value) {
    const auto entry = m_entries.find(column);
    if (entry != m_entries.end()) {
        std::set<CVarType>& values = entry->second.values;
        values.erase(value);
        // The value may have been stored as its text, which is a different element of the set.
        values.erase(CVarType(value.GetString(), -1, true));
        if (column == 0) {
            // Keys are 64-bit numbers.
            if (value.GetType() == VT_UI8)
                values.erase(CVarType(static_cast<unsigned long long>(value.GetUInt64())));
            else
                values.erase(CVarType(static_cast<long long>(value.GetInt64())));
        }
    }
    // The flags of the column survive, since the entry itself is not erased.
    RebuildConditions(column);
}

void CTableFilter::ClearFilterAt(int column) {
    m_entries.erase(column);
    DropConditions(column);
}

namespace {

// Lowers each key above `column` by one without copying the entries. It goes upwards, so each key
// moves into a place just vacated: after column 3 is gone, 4 becomes 3 and then 5 becomes 4. The
// entry of `column` must be erased first, or the insert would fail and drop the moved node.
template <class Map>
void MoveDownAfter(Map& map, int column) {
    for (auto it = map.upper_bound(column); it != map.end();) {
        // The iterator steps on before its node leaves the map, as extracting invalidates it for
        // further walking.
        auto node = map.extract(it++);
        --node.key();
        map.insert(std::move(node));
    }
}

}  // namespace

bool CTableFilter::RemoveColumn(int column) {
    const bool had = m_entries.erase(column) > 0;
    m_derived.erase(column);
    MoveDownAfter(m_entries, column);
    MoveDownAfter(m_derived, column);
    return had;
}

// Does nothing for a column without an entry, so the flag has to be set after a value.
void CTableFilter::Set_IsNotAt(int column, bool isNot) {
    const auto entry = m_entries.find(column);
    if (entry != m_entries.end()) entry->second.isNot = isNot;
}

void CTableFilter::Set_IsAndAt(int column, bool isAnd) {
    const auto entry = m_entries.find(column);
    if (entry != m_entries.end()) entry->second.isAnd = isAnd;
}

bool CTableFilter::Get_IsNotAt(int column) const {
    const auto entry = m_entries.find(column);
    return entry != m_entries.end() && entry->second.isNot;
}

bool CTableFilter::Get_IsAndAt(int column) const {
    const auto entry = m_entries.find(column);
    return entry != m_entries.end() && entry->second.isAnd;
}

int CTableFilter::GetFilterValuesAt(int column, std::vector<CVarType>& values) const {
    values.clear();
    const auto entry = m_entries.find(column);
    if (entry == m_entries.end()) return 0;
    for (const CVarType& v : entry->second.values) values.emplace_back(v.GetString(), -1, true);
    return static_cast<int>(values.size());
}

void CTableFilter::GetValues(ColumnFilterMap& entries) const { entries = m_entries; }

void CTableFilter::SetValues(const ColumnFilterMap& entries) {
    m_entries = entries;
    RebuildAllConditions();
}

void CTableFilter::ClearAll() {
    m_entries.clear();
    ClearConditions();
}

void CTableFilter::AddCondition(int column, const CVarType& value) {
    SDerived& derived = m_derived[column];
    bool plain = true;
    // The comma makes the call first and then reads the flag it set; the condition it returns is
    // dropped, as SCondition parses the text itself.
    if (CreateFilterCondition(value, plain), plain) {
        if (!derived.plain) derived.plain.emplace();
        derived.plain->values.insert(value);
        // A new value makes the converted set stale; VT_EMPTY forces ConvertPlainValues to build
        // it again.
        derived.plain->type = VT_EMPTY;
        derived.plain->converted.clear();
    } else {
        derived.conditions.emplace_back(value);
    }
}

void CTableFilter::DropConditions(int column) { m_derived.erase(column); }

void CTableFilter::ClearConditions() { m_derived.clear(); }

void CTableFilter::RebuildConditions(int column) {
    DropConditions(column);
    SColumnFilter& entry = m_entries[column];
    for (const CVarType& v : entry.values) AddCondition(column, v);
}

void CTableFilter::RebuildAllConditions() {
    ClearConditions();
    for (auto& [column, entry] : m_entries)
        for (const CVarType& v : entry.values) AddCondition(column, v);
}

// Keeps one converted set, for the type seen last, so rows of one type convert the values once.
// The returned reference holds until the values or the type change.
const std::set<CVarType>& CTableFilter::ConvertPlainValues(SPlainValues& plain, VARTYPE type) {
    if (type == VT_EMPTY || type == VT_NULL || plain.values.empty()) return plain.values;
    if (plain.type != type) {
        plain.converted.clear();
        for (const CVarType& v : plain.values) {
            CVarType converted;
            // A value that cannot take the row's type equals no value of it.
            if (ConvertOperand(v, type, converted)) plain.converted.insert(std::move(converted));
        }
        plain.type = type;
    }
    return plain.converted;
}

// Joins the columns by m_matchAny and the criteria within a column by isAnd. It is not const
// because the tests fill the conversion caches, so calls on one filter must not run at the same
// time.
bool CTableFilter::IsMatch(const CRow& row, CTableRepresentationBase* representation) {
    const bool anyConditions = !m_derived.empty();
    CVarType translated;
    for (const auto& [column, entry] : m_entries) {
        const CVarType& stored = row.GetField(static_cast<unsigned>(column));
        const CVarType* tested = &stored;
        if (representation && representation->IsTranslatedColumn(column)) {
            translated = stored;
            representation->TranslateValue(column, translated);
            tested = &translated;
        }
        bool result = false;
        const auto derived = m_derived.find(column);
        if (!anyConditions) {
            result = entry.values.count(stored) > 0;
        } else {
            // Starts from the neutral value of the join: true for "and", false for "or".
            result = entry.isAnd;
            if (derived != m_derived.end()) {
                if (SPlainValues* plain = derived->second.plain ? &*derived->second.plain : nullptr) {
                    result = ConvertPlainValues(*plain, stored.GetType()).count(stored) > 0;
                    // One value cannot equal several different ones, so with is-and more than one
                    // plain value fails.
                    if (entry.isAnd && result && plain->values.size() > 1) result = false;
                    if (plain->values.empty()) result = true;
                }
                for (SCondition& condition : derived->second.conditions) {
                    const bool test = condition.Test(*tested);
                    result = entry.isAnd ? result && test : result || test;
                }
            }
        }
        // Negation applies to the joined result of the column, not to its single criteria.
        const bool verdict = entry.isNot ? !result : result;
        if (m_matchAny && verdict) return true;
        if (!m_matchAny && !verdict) return false;
    }
    // Reached when no column decided early: match-all passes, match-any fails. A filter without
    // entries thus passes rows just in match-all mode.
    return !m_matchAny;
}

}  // namespace QvDb2
