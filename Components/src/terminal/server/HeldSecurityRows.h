#pragma once
// What the securities handler last saw the model hold for each row of its tables (by table name and
// row key): the row's short name and code under the table's market, and the model's instruments
// revision then. A change of a row's prices, the rows' most common change, is then told apart from
// one that could change the model without asking the model, whose index of every instrument is a
// cache miss away. A slot speaks of the model alone: it stays true whatever the rows did meanwhile.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace QvDb2 {
class CTable;
}

class CHeldSecurityRows {
public:
    // Whether the row was last noted under these names and the table's market, the revision unchanged
    // since (so the model holds them still). A revision of 0 is a model that cannot say.
    bool Holds(const QvDb2::CTable& table, const std::string& market, std::int64_t key,
               std::string_view shortName, std::string_view code, std::uint64_t revision);
    // The model holds the names for the row at the revision. Names too long for a slot, and keys
    // far beyond the table's rows, are not noted: those rows ask the model every time.
    void Note(const QvDb2::CTable& table, const std::string& market, std::int64_t key,
              std::string_view shortName, std::string_view code, std::uint64_t revision);

private:
    // One cache line a row.
    struct alignas(64) SSlot {
        std::uint64_t revision = 0;
        std::uint8_t shortLength = 0;
        std::uint8_t codeLength = 0;
        char text[54];
    };
    struct SRows {
        std::string name;
        std::string market;
        std::vector<SSlot> byKey;
    };
    // The rows of the table, kept from the last call: row events come in runs of one table.
    SRows& Rows(const QvDb2::CTable& table, const std::string& market);

    std::vector<SRows> m_tables;
    std::size_t m_last = 0;
};
