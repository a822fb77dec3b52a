#pragma once
// The dictionaries of one server controller: key to shown value and back, each addressed by a small
// index, index 0 being the empty fallback whose name is the empty text. A dictionary fed from a
// source table is kept current by a consumer of that table. GUI thread only; no locks.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/tables/values/VarType.h"

namespace QvController {

// One dictionary. Both maps are ordered by the value order of CVarType, so keys of any width (and
// signedness) with the same number are one key, while a number and a text are two.
struct SDictionary {
    std::map<CVarType, CVarType> forward;
    // Value to the key that set it last; points at a key of `forward`.
    std::map<CVarType, const CVarType*> reverse;
    const CVarType noKey;
    const CVarType noValue;
};

class CDictionaryCtrl;

// Keeps one dictionary current from the rows of its source table.
class CDictionarySource : public CDataConsumer {
public:
    // `filterColumn` -1: no filter; `filterValue` holds the value type of the filter field.
    CDictionarySource(CDataConsumerSupport* support, CDictionaryCtrl& control, const std::string& table,
                      int index, int keyColumn, int valueColumn, int filterColumn,
                      const CVarType& filterValue);

    // A row that passes the filter sets its entry. A change that takes a row away from its entry
    // (its filter field moves away, or its key changes) removes the entry it set.
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;
    // Removes the entry of the row's key whether or not the row passed the filter: another row may
    // have set it.
    void OnRowDeleted(QvDb2::CTable& table, const QvDb2::CRow& row) override;
    void OnTableCleared(QvDb2::CTable& table) override;

    int GetIndex() const { return m_index; }

private:
    bool Passes(const QvDb2::CRow& row) const;

    CDictionaryCtrl& m_control;
    int m_index;
    int m_keyColumn;
    int m_valueColumn;
    int m_filterColumn;
    CVarType m_filterValue;
};

class CDictionaryCtrl {
public:
    // Holds the fallback dictionary only. `support` is handed to every dictionary source; null makes
    // sources that hear nothing.
    explicit CDictionaryCtrl(CDataConsumerSupport* support);
    virtual ~CDictionaryCtrl();
    CDictionaryCtrl(const CDictionaryCtrl&) = delete;
    CDictionaryCtrl& operator=(const CDictionaryCtrl&) = delete;

    // An existing name keeps its dictionary and index and gets no second source. With a source
    // table, a source subscribed to it is made.
    int AddDictionary(const std::string& name, const char* sourceTable, int keyColumn, int valueColumn,
                      int filterColumn, const CVarType& filterValue);
    // The empty name is the fallback, 0. Any other name that no dictionary has is an error
    // (Win32::CException), so that entries never land in the fallback by a missing name.
    int FindDictionary(const std::string& name) const;
    // The same without the error: -1 for an unknown name.
    int FindDictionaryIndex(const std::string& name) const;
    // The highest index: the number of dictionaries less one.
    int GetLastIndex() const { return static_cast<int>(m_dictionaries.size()) - 1; }

    // Operations by index take an index from AddDictionary or FindDictionary (unchecked).
    // Adds the entry or replaces the value of the key; the reverse entry of the old value goes, and
    // the new value names this key. Returns the dictionary's key.
    const CVarType& SetEntry(int index, const CVarType& key, const CVarType& value);
    void RemoveEntry(int index, const CVarType& key);
    // -1: every dictionary, the fallback included.
    void ClearDictionary(int index);
    // The value of the key, or the dictionary's empty no-value; valid until the dictionary changes.
    const CVarType& Translate(int index, const CVarType& key) const;
    // The key that last set the value, or the dictionary's empty no-key.
    const CVarType& FindKey(int index, const CVarType& value) const;
    // Replaces `target` by the entries in key order.
    void FillList(int index, std::map<CVarType, CVarType>& target) const;
    std::size_t GetEntryCount(int index) const { return m_dictionaries[index]->forward.size(); }

    // Destroys every source (each leaves the registry), then every dictionary.
    void RemoveAll();
    // RemoveAll, then the fallback again.
    void Reset();

private:
    void AddFallback();

    CDataConsumerSupport* m_support;
    std::map<std::string, int> m_names;
    std::vector<std::unique_ptr<SDictionary>> m_dictionaries;
    std::vector<std::unique_ptr<CDictionarySource>> m_sources;
};

}  // namespace QvController
