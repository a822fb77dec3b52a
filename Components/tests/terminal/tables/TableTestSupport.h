#pragma once
// Recorders for the table engine's tests: a representation and an event sink that write every call
// into one shared journal, a data source that records the row requests it would send to the server
// ("2" insert, "3" change with the key, "1" delete with the key), and an in-memory record store.

#include <map>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/TableRepresentationBase.h"

namespace tables_test {

using Journal = std::vector<std::string>;

inline std::string Key(const QvDb2::CRow& row) {
    return row.GetFieldCount() ? std::to_string(row.GetField(0).GetInt64()) : "-";
}

class CRecordingRepresentation : public QvDb2::CTableRepresentationBase {
public:
    CRecordingRepresentation(Journal& journal, std::string name)
        : m_journal(journal), m_name(std::move(name)) {}

    void OnTableRowInserted(const QvDb2::CRow& row, QvDb2::CTable&) override { Note("inserted " + Key(row)); }
    void OnTableRowChanged(const QvDb2::CRow& row, QvDb2::CTable&, const QvDb2::CRow* old) override {
        Note("changed " + Key(row) + (old ? " old " + std::string(old->GetField(1).GetString()) : ""));
    }
    bool TakesOldRow() const override { return takesOldRow; }
    void OnTableRowDeleted(const QvDb2::CRow& row, QvDb2::CTable&) override { Note("deleted " + Key(row)); }
    void OnTableCleared(QvDb2::CTable&) override { Note("cleared"); }
    void OnTableReloaded(QvDb2::CTable&) override { Note("reloaded"); }
    bool OnColumnVisibilityChanged(unsigned column, QvDb2::CTable*) override {
        Note("visibility " + std::to_string(column));
        return visibilityAnswer;
    }
    void OnTableOpened(QvDb2::CTable& table) override { Note("opened " + table.GetName()); }
    void OnTableClosed(QvDb2::CTable& table) override {
        Note("closed " + table.GetName());
        table.RemoveRepresentation(this);
    }
    bool TranslateValue(int column, CVarType& value) override {
        const auto it = translations.find(column);
        if (it == translations.end()) return false;
        const auto text = it->second.find(value.GetLong());
        if (text == it->second.end()) return false;
        value = CVarType(text->second.c_str(), -1, true);
        return true;
    }
    bool IsTranslatedColumn(int column) override { return translations.count(column) > 0; }

    // Column -> code -> text.
    std::map<int, std::map<long, std::string>> translations;
    bool visibilityAnswer = true;
    bool takesOldRow = true;

private:
    void Note(const std::string& what) { m_journal.push_back(m_name + ": " + what); }

    Journal& m_journal;
    std::string m_name;
};

class CRecordingSink : public QvDb2::IDataSourceEvents {
public:
    explicit CRecordingSink(Journal& journal) : m_journal(journal) {}

    void OnSourceOpened() override { Note("source opened"); }
    void OnSourceClosed() override { Note("source closed"); }
    void OnTableAdded(QvDb2::CTable& table) override { Note("table added " + table.GetName()); }
    void OnTableOpened(QvDb2::CTable& table) override { Note("table opened " + table.GetName()); }
    void OnTableCleared(QvDb2::CTable& table) override { Note("table cleared " + table.GetName()); }
    void OnRowAdded(QvDb2::CTable& table, const QvDb2::CRow& row) override {
        Note("row added " + table.GetName() + " " + Key(row));
        if (throwOnRowAdded) throw Win32::CException("sink", "refused");
    }
    void OnRowChanged(QvDb2::CTable& table, const QvDb2::CRow& row, const QvDb2::CRow& old) override {
        if (onRowChanged) onRowChanged(table, row);
        Note("row changed " + table.GetName() + " " + Key(row) + " " + row.GetField(1).GetString() + " was " +
             (old.GetFieldCount() > 1 ? old.GetField(1).GetString() : "-"));
    }
    void OnRowDeleted(QvDb2::CTable& table, const QvDb2::CRow& row) override {
        Note("row deleted " + table.GetName() + " " + Key(row) + " fields " +
             std::to_string(row.GetFieldCount()));
    }
    bool TakesOldRow(const QvDb2::CTable&) const override { return takesOldRow; }

    bool throwOnRowAdded = false;
    bool takesOldRow = true;
    // Runs before the change is noted, as a consumer storing rows of its own would.
    std::function<void(QvDb2::CTable&, const QvDb2::CRow&)> onRowChanged;

private:
    void Note(const std::string& what) { m_journal.push_back("sink: " + what); }
    Journal& m_journal;
};

// What the controller's data source does with the pure operations: requests become one row
// operation each, and none of them changes the table.
class CRecordingDataSource : public QvDb2::CDataSource {
public:
    using QvDb2::CDataSource::CDataSource;

    bool Open() override {
        RaiseSourceOpened();
        return true;
    }
    bool Close() override {
        CloseAllTables();
        RaiseSourceClosed();
        return true;
    }
    bool Clear(QvDb2::CTable& table) override { return ClearTable(table); }
    bool InsertRow(QvDb2::CTable& table, const QvDb2::CRow&) override {
        return Request("2 " + table.GetName());
    }
    bool UpdateRow(QvDb2::CTable& table, const QvDb2::CRow& row) override {
        return Request("3 " + table.GetName() + " " + Key(row));
    }
    bool DeleteRow(QvDb2::CTable& table, const QvDb2::CRow& row) override {
        return Request("1 " + table.GetName() + " " + Key(row));
    }

    std::vector<std::string> requests;

private:
    bool Request(const std::string& text) {
        requests.push_back(text);
        return true;
    }
};

// Records in memory, numbered from 1 as the storage library numbers appended records.
class CMemoryStore : public QvDb2::ITableStore {
public:
    struct SFailures {
        bool append = false;
        bool get = false;
        bool put = false;
        int throwAfterRecords = -1;  // the cursor throws after handing out this many records
    };

    explicit CMemoryStore(std::map<std::uint32_t, std::vector<unsigned char>>& records,
                          SFailures* failures = nullptr)
        : m_records(records), m_failures(failures) {}

    bool Append(const std::vector<unsigned char>& record, std::uint32_t& number) override {
        if (m_failures && m_failures->append) throw std::runtime_error("append refused");
        number = m_records.empty() ? 1 : m_records.rbegin()->first + 1;
        m_records[number] = record;
        return true;
    }
    bool Get(std::uint32_t number, std::vector<unsigned char>& record) override {
        if (m_failures && m_failures->get) return false;
        const auto it = m_records.find(number);
        if (it == m_records.end()) return false;
        record = it->second;
        return true;
    }
    bool Put(std::uint32_t number, const std::vector<unsigned char>& record) override {
        if (m_failures && m_failures->put) throw Win32::CException("store", "put refused");
        m_records[number] = record;
        return true;
    }
    bool Erase(std::uint32_t number) override { return m_records.erase(number) > 0; }
    std::unique_ptr<QvDb2::ITableCursor> OpenCursor() override {
        return std::make_unique<CCursor>(m_records, m_failures ? m_failures->throwAfterRecords : -1);
    }
    bool Reset() override {
        m_records.clear();
        return true;
    }
    void Close(bool) override {}

private:
    class CCursor : public QvDb2::ITableCursor {
    public:
        CCursor(const std::map<std::uint32_t, std::vector<unsigned char>>& records, int throwAfter)
            : m_records(records), m_it(records.begin()), m_throwAfter(throwAfter) {}
        bool Next(std::uint32_t& number, std::vector<unsigned char>& record) override {
            if (m_throwAfter >= 0 && m_given == m_throwAfter) throw std::runtime_error("read failed");
            if (m_it == m_records.end()) return false;
            number = m_it->first;
            record = m_it->second;
            ++m_it;
            ++m_given;
            return true;
        }
        std::uint32_t GetCount() override { return 1; }

    private:
        const std::map<std::uint32_t, std::vector<unsigned char>>& m_records;
        std::map<std::uint32_t, std::vector<unsigned char>>::const_iterator m_it;
        int m_throwAfter;
        int m_given = 0;
    };

    std::map<std::uint32_t, std::vector<unsigned char>>& m_records;
    SFailures* m_failures;
};

// Columns: 0 "I_KEY" of `keyType`, then the given (acronym, type) pairs.
inline std::vector<QvDb2::CColumn> MakeColumns(VARTYPE keyType,
                                               const std::vector<std::pair<const char*, VARTYPE>>& others) {
    std::vector<QvDb2::CColumn> columns;
    columns.emplace_back(0, "key", keyType, "I_KEY", 8, "Key", 0, 0, true, 10, false, false);
    std::uint32_t i = 1;
    for (const auto& [acronym, type] : others)
        columns.emplace_back(i++, acronym, type, acronym, 8, acronym, 0, 0, true, 10, false, false);
    return columns;
}

inline QvDb2::CRow MakeRow(const std::vector<CVarType>& values) {
    QvDb2::CRow row(static_cast<int>(values.size()));
    for (unsigned i = 0; i < values.size(); ++i) row.SetField(i, values[i]);
    return row;
}

inline CVarType Text(const char* text) { return CVarType(text, -1, true); }

}  // namespace tables_test
