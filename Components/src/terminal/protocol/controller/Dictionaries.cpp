/*
 * Keeps numbered two-way dictionaries and feeds them from table rows. A row event reaches
 * CDictionarySource, which applies its filter and calls SetEntry, RemoveEntry or ClearDictionary
 * on the control with the index it was built with. The control changes the forward and reverse
 * maps of that dictionary together, and Translate and FindKey read them. Since a source holds a
 * reference to the control and a bare index, the sources have to go before the dictionaries.
 */
#include "terminal/protocol/controller/Dictionaries.h"

#include <string>

#include "terminal/foundation/Exception.h"
#include "terminal/tables/values/Row.h"

namespace QvController {
namespace {

bool IsIntegerKey(const CVarType& key) {
    switch (key.GetType()) {
        case VT_I1:
        case VT_I2:
        case VT_I4:
        case VT_I8:
        case VT_UI1:
        case VT_UI2:
        case VT_UI4:
        case VT_UI8:
            return true;
        default:
            return false;
    }
}

}  // namespace

// ---- the source ----

CDictionarySource::CDictionarySource(CDataConsumerSupport* support, CDictionaryCtrl& control,
                                     const std::string& table, int index, int keyColumn, int valueColumn,
                                     int filterColumn, const CVarType& filterValue)
    : CDataConsumer(support),
      m_control(control),
      m_index(index),
      m_keyColumn(keyColumn),
      m_valueColumn(valueColumn),
      m_filterColumn(filterColumn),
      m_filterValue(filterValue) {
    // Subscribes last, in the body, when the index, columns and filter are already set for the row
    // handlers.
    AddTable(table.c_str());
}

// The -1 test comes first and short-circuits: cast to unsigned, -1 would be a huge column number.
bool CDictionarySource::Passes(const QvDb2::CRow& row) const {
    return m_filterColumn == -1 || row.GetField(static_cast<unsigned>(m_filterColumn)) == m_filterValue;
}

// With key 5 changed to 7 in a passing row, entry 5 is removed if it still holds the old row's
// value, then entry 7 is set. With the key unchanged and the filter still passed, nothing is
// removed and SetEntry replaces the value in place.
void CDictionarySource::DoUpdate(QvDb2::CTable&, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                                 bool changed) {
    const bool passes = Passes(newRow);
    const CVarType& key = newRow.GetField(static_cast<unsigned>(m_keyColumn));
    if (changed && Passes(oldRow)) {
        const CVarType& oldKey = oldRow.GetField(static_cast<unsigned>(m_keyColumn));
        // The entry this row set goes with it; one that another row set since stays.
        if ((!passes || oldKey != key) &&
            m_control.Translate(m_index, oldKey) == oldRow.GetField(static_cast<unsigned>(m_valueColumn)))
            m_control.RemoveEntry(m_index, oldKey);
    }
    if (passes) m_control.SetEntry(m_index, key, newRow.GetField(static_cast<unsigned>(m_valueColumn)));
}

void CDictionarySource::OnRowDeleted(QvDb2::CTable&, const QvDb2::CRow& row) {
    m_control.RemoveEntry(m_index, row.GetField(static_cast<unsigned>(m_keyColumn)));
}

// The index came from AddDictionary and is never -1, so this empties one dictionary, including
// entries set there by other callers.
void CDictionarySource::OnTableCleared(QvDb2::CTable&) { m_control.ClearDictionary(m_index); }

// ---- the control ----

CDictionaryCtrl::CDictionaryCtrl(CDataConsumerSupport* support) : m_support(support) { AddFallback(); }

CDictionaryCtrl::~CDictionaryCtrl() { RemoveAll(); }

// Gets index 0 only because both callers run it while no dictionary exists. Without a source table
// the column arguments go unused.
void CDictionaryCtrl::AddFallback() { AddDictionary("", nullptr, 0, 1, -1, CVarType()); }

int CDictionaryCtrl::AddDictionary(const std::string& name, const char* sourceTable, int keyColumn,
                                   int valueColumn, int filterColumn, const CVarType& filterValue) {
    const auto found = m_names.find(name);
    if (found != m_names.end()) return found->second;
    // The size before the push is the new position: with the fallback alone it is 1, so the next
    // dictionary gets index 1. Indexes stay valid because single dictionaries are never removed,
    // only all at once.
    const int index = static_cast<int>(m_dictionaries.size());
    m_dictionaries.push_back(std::make_unique<SDictionary>());
    m_names.emplace(name, index);
    // The dictionary and its name are in place before the source subscribes, so its index is
    // already usable by the row handlers. For a name that exists, the early return above ignores
    // the table, columns and filter passed in.
    if (sourceTable)
        m_sources.push_back(std::make_unique<CDictionarySource>(
            m_support, *this, sourceTable, index, keyColumn, valueColumn, filterColumn, filterValue));
    return index;
}

int CDictionaryCtrl::FindDictionaryIndex(const std::string& name) const {
    const auto found = m_names.find(name);
    return found == m_names.end() ? -1 : found->second;
}

int CDictionaryCtrl::FindDictionary(const std::string& name) const {
    const int index = FindDictionaryIndex(name);
    if (index < 0)
        throw Win32::CException("QvController::CDictionaryCtrl::FindDictionary",
                                ("Unknown dictionary " + name).c_str());
    return index;
}

const CVarType& CDictionaryCtrl::SetEntry(int index, const CVarType& key, const CVarType& value) {
    SDictionary& d = *m_dictionaries[index];
    auto entry = d.forward.find(key);
    if (entry != d.forward.end()) {
        // The old value is the key of the reverse entry, so it must be erased before the
        // assignment overwrites it.
        d.reverse.erase(entry->second);
        entry->second = value;
    } else {
        entry = d.forward.emplace(key, value).first;
    }
    // Stores the address of the key inside the forward map. Nodes of std::map don't move on
    // insertion or on erasing others, so the pointer holds until this very entry is erased.
    d.reverse.insert_or_assign(entry->second, &entry->first);
    return entry->first;
}

void CDictionaryCtrl::RemoveEntry(int index, const CVarType& key) {
    SDictionary& d = *m_dictionaries[index];
    const auto entry = d.forward.find(key);
    if (entry == d.forward.end()) return;
    // Reverse goes first: the value needed to find it lives in the forward entry that the next
    // line destroys. An unknown key has already returned, so removing twice is harmless.
    d.reverse.erase(entry->second);
    d.forward.erase(entry);
}

void CDictionaryCtrl::ClearDictionary(int index) {
    if (index == -1) {
        for (auto& d : m_dictionaries) {
            d->reverse.clear();
            d->forward.clear();
        }
        return;
    }
    m_dictionaries[index]->reverse.clear();
    m_dictionaries[index]->forward.clear();
}

// A dictionary whose ids are texts holds whole-number ids as their digits: an integer cell finds them
// by its decimal text.
const CVarType& CDictionaryCtrl::Translate(int index, const CVarType& key) const {
    // An exact match wins; the text form is tried only after it fails. For the integer 42 the
    // first search looks for the number 42, the second for the text "42". A text key gets no such
    // second try as a number.
    const SDictionary& d = *m_dictionaries[index];
    auto entry = d.forward.find(key);
    if (entry == d.forward.end() && IsIntegerKey(key)) {
        const VARTYPE type = key.GetType();
        // VT_UI8 has its own branch because its upper half doesn't fit a signed 64-bit number; the
        // other integer types do.
        const std::string digits =
            type == VT_UI8 ? std::to_string(key.GetUInt64()) : std::to_string(key.GetInt64());
        entry = d.forward.find(CVarType(digits.c_str()));
    }
    return entry == d.forward.end() ? d.noValue : entry->second;
}

const CVarType& CDictionaryCtrl::FindKey(int index, const CVarType& value) const {
    const SDictionary& d = *m_dictionaries[index];
    const auto entry = d.reverse.find(value);
    return entry == d.reverse.end() ? d.noKey : *entry->second;
}

void CDictionaryCtrl::FillList(int index, std::map<CVarType, CVarType>& target) const {
    target = m_dictionaries[index]->forward;
}

void CDictionaryCtrl::RemoveAll() {
    // Sources refer to this control and index into m_dictionaries, so they are destroyed while
    // both are still intact.
    m_sources.clear();
    m_dictionaries.clear();
    m_names.clear();
}

void CDictionaryCtrl::Reset() {
    RemoveAll();
    AddFallback();
}

}  // namespace QvController
