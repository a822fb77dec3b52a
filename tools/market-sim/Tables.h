#pragma once
// The simulated server's tables: what the catalog says of them (type, addressed, field numbers and
// types) and the rows they hold, shared by every session. Rows are kept as field number to value
// text (CP1251), keyed by field 0.

#include <cstdint>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace market_sim {

using SFields = std::map<int, std::string>;

struct STableInfo {
    int type = 0;
    bool addressed = false;
    bool transaction = false;
    // Field number to catalog fieldtype, in number order.
    std::map<int, int> fields;
    // Acronym to field number.
    std::map<std::string, int> numbers;
    // The first market among the catalog parents; empty when none.
    std::string market;
    // Every market among them, in catalog order.
    std::vector<std::string> markets;

    // The field number of the first of the acronyms the table has; -1 when it has none.
    int Number(std::initializer_list<const char*> acronyms) const;
};

// The local time now in the strftime format (at most 15 characters).
std::string NowText(const char* format);

// The number in a field of the row; `fallback` when the row has none there or it is not a number.
double FieldNumber(const SFields& row, int field, double fallback);

// "|{code}^{table}^{key}~0`{key}~{num}`{value}...|": a row message of codes 1 to 5 (code 1 carries
// the key alone, code 4 the table alone).
std::string RowFrame(int code, const std::string& table, std::int64_t key, const SFields& fields);
// The snapshot of a table in messages of at most `batch` rows, each row opened by a GS field, and
// the end of the snapshot: the message with the table name alone.
std::vector<std::string> SnapshotFrames(int code, const std::string& table, const std::vector<SFields>& rows,
                                        std::size_t batch);
// The frame inside the plain "500" envelope addressed to `login`.
std::string Envelope(const std::string& login, const std::string& frame);

class CServerTables {
public:
    // Rows per snapshot message.
    static constexpr std::size_t kBatch = 200;

    // The catalog document (CP1251 XML), merged with the terminal's built-in one for the table
    // layouts; the document itself is what the catalog request is answered with. Throws
    // std::runtime_error when it does not load.
    void LoadCatalog(const std::string& document);
    const std::string& GetCatalogDocument() const { return m_document; }
    // Null for a table the catalog does not have.
    const STableInfo* Info(const std::string& table) const;
    // The catalog's version attribute ("ver").
    const std::string& GetCatalogVersion() const { return m_version; }
    // The tables of a catalog type, in name order.
    std::vector<std::string> TablesOfType(int type) const;

    // Merges the fields into the row of the key (field 0 is the key); a new key makes a new row. A
    // quote's offer given without its ask is its ask too.
    void Set(const std::string& table, std::int64_t key, const SFields& fields);
    bool Remove(const std::string& table, std::int64_t key);
    void Clear(const std::string& table);
    // A key above every key of the table.
    std::int64_t NextKey(const std::string& table);
    std::vector<SFields> Rows(const std::string& table) const;
    // The rows whose field holds the value: a deep book's levels of one instrument without copying
    // every other instrument's.
    std::vector<SFields> RowsWhere(const std::string& table, int field, const std::string& value) const;
    // The keys of the rows `take` accepts, in key order: a walk picks its row without copying every
    // other. `take` runs under the tables' lock and must not call back into them.
    std::vector<std::int64_t> KeysWhere(const std::string& table,
                                        const std::function<bool(const SFields&)>& take) const;
    // The row as now stored; empty when there is none.
    SFields Row(const std::string& table, std::int64_t key) const;

    // Rows 1 to `count` of a catalog table, every field filled from its type.
    void Generate(const std::string& table, int count);
    // The `serial`-th live change of a generated table: the row it changes (cycling over the
    // generated rows) and its changed number fields. False when the table has no number field.
    bool NextChange(const std::string& table, std::uint64_t serial, std::int64_t& key, SFields& fields) const;

    // When a walk first moved the market (the earliest of the sessions' walks); the largest time until
    // one has.
    void NoteWalkStart(std::time_t time);
    std::time_t GetWalkStart() const;

    // The best price each activated take-profit saw since its activation, by table and key: the order
    // desk keeps it between moves, under its own lock.
    std::map<std::pair<std::string, std::int64_t>, double>& TakeProfitExtremes() { return m_extremes; }

private:
    mutable std::mutex m_lock;
    std::string m_document;
    std::string m_version;
    std::map<std::string, STableInfo> m_info;
    std::map<std::string, std::map<std::int64_t, SFields>> m_rows;
    std::map<std::string, int> m_generated;
    std::map<std::pair<std::string, std::int64_t>, double> m_extremes;
    std::time_t m_walkStart = std::numeric_limits<std::time_t>::max();
};

}  // namespace market_sim
