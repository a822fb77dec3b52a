#pragma once
// An observer of representations that writes every event into a journal and can keep a mirror of
// the shown keys from the events alone, as a view does.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "terminal/tables/TableTestSupport.h"
#include "terminal/tables/representations/TableRepresentationBase.h"

namespace tables_test {

class CRecordingObserver : public QvDb2::IRepresentationEvents {
public:
    void OnRowInserted(int d, const QvDb2::CRow& row, QvDb2::CTable&) override {
        journal.push_back("inserted " + std::to_string(d) + " " + Key(row));
        if (mirror && d >= 0 && static_cast<std::size_t>(d) <= keys.size())
            keys.insert(keys.begin() + d, row.GetField(0).GetInt64());
        else if (mirror)
            Redraw(true);
    }
    void OnRowChanged(int d, const QvDb2::CRow& row, QvDb2::CTable&) override {
        journal.push_back("changed " + std::to_string(d) + " " + Key(row));
        if (!mirror) return;
        if (d == -2 || d < 0 || static_cast<std::size_t>(d) >= keys.size() ||
            keys[static_cast<std::size_t>(d)] != row.GetField(0).GetInt64())
            Redraw(d != -2);
    }
    void OnRowDeleted(int d, const QvDb2::CRow& row, QvDb2::CTable&) override {
        journal.push_back("deleted " + std::to_string(d) + " " + Key(row));
        if (!mirror) return;
        if (d >= 0 && static_cast<std::size_t>(d) < keys.size() &&
            keys[static_cast<std::size_t>(d)] == row.GetField(0).GetInt64())
            keys.erase(keys.begin() + d);
        else
            Redraw(true);
    }
    void OnRowsReloaded(QvDb2::CTable& table) override { journal.push_back("reloaded " + table.GetName()); }
    void OnRowsCleared(QvDb2::CTable& table) override { journal.push_back("cleared " + table.GetName()); }
    void OnConnected() override { journal.push_back("connected"); }
    void OnDisconnected() override { journal.push_back("disconnected"); }

    // Reads every key back, as a full redraw does; `wrongIndex` notes an event whose index did not
    // address the row it named.
    void Redraw(bool wrongIndex = false) {
        if (wrongIndex) ++wrongIndexes;
        keys.clear();
        for (unsigned d = 0; d < mirror->GetCachedRowCount(); ++d) keys.push_back(mirror->GetRowKeyAt(d));
    }

    std::vector<std::string> journal;
    QvDb2::CTableRepresentationBase* mirror = nullptr;
    std::vector<std::int64_t> keys;
    int wrongIndexes = 0;
};

// Code -> text for dictionary `dictionary`; everything else is left alone.
class CDictionary : public QvDb2::ITranslate {
public:
    bool Translate(unsigned dictionary, CVarType& value) override {
        if (dictionary != number) return false;
        const auto it = texts.find(value.GetLong());
        if (it == texts.end()) return false;
        value = Text(it->second.c_str());
        return true;
    }
    bool TranslateBack(unsigned dictionary, CVarType& value) override {
        if (dictionary != number) return false;
        for (const auto& [code, text] : texts)
            if (text == value.GetString()) {
                value = CVarType(static_cast<int>(code));
                return true;
            }
        return false;
    }

    unsigned number = 1;
    std::map<long, std::string> texts;
};

// Highest price first, whatever the sort column; the parameter is the price's column in the member
// tables. Reads rows through the representation, as the views' orders do.
class CByPriceDescending : public QvDb2::CCustomSortLess {
public:
    explicit CByPriceDescending(int priceColumn) : CCustomSortLess(priceColumn) {}
    bool operator()(const QvDb2::SRepresentationEntry& a,
                    const QvDb2::SRepresentationEntry& b) const override {
        return Price(a) > Price(b);
    }
    double Price(const QvDb2::SRepresentationEntry& e) const {
        QvDb2::CTable& table = m_representation->GetTableByTableIndex(static_cast<int>(e.tableIndex));
        return table.getConstRowRef(CVarType(static_cast<long long>(e.key)))
            .GetField(static_cast<unsigned>(m_parameter))
            .GetDouble();
    }
};

}  // namespace tables_test
