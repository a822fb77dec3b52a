#pragma once
// What the simulator's generator (--rows M --rate N --changes C) does to its table, and a consumer
// that follows it: change number s goes to key s % M + 1 and writes step (s / M) % 100 as the cents
// of every real field, so each change of a key carries the next step of that key and a lost or
// reordered change shows.

#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/tables/Table.h"

namespace protocol_test {

// The step a key holds after `changes` changes of `rows` rows (-1: none reached it).
inline int GeneratedFinalStep(long long key, std::uint64_t changes, int rows) {
    const auto m = static_cast<std::uint64_t>(rows);
    const auto index = static_cast<std::uint64_t>(key - 1);
    if (changes <= index) return -1;
    const std::uint64_t last = (changes - 1 - index) / m * m + index;
    return static_cast<int>(last / m % 100);
}

class CGeneratedFeedChecker : public QvController::CDataConsumer {
public:
    // `acronym`: a real column that the generator changes.
    CGeneratedFeedChecker(QvController::CDataConsumerSupport* support, const char* table, const char* acronym)
        : CDataConsumer(support), m_acronym(acronym) {
        AddTable(table);
    }

    // Changes seen, and those whose step did not follow the key's previous one.
    std::uint64_t changes = 0;
    std::uint64_t outOfOrder = 0;
    std::map<long long, int> steps;  // by key, the last step seen
    // Whether the checker reads the old rows; changes heard with an old row, and old rows that did
    // not hold the key's step seen before.
    bool readsOldRows = false;
    std::uint64_t oldRows = 0;
    std::uint64_t wrongOldRows = 0;

    bool TakesOldRow(const QvDb2::CTable&) const override { return readsOldRows; }
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override {
        if (!changed) return;
        if (m_column < 0) m_column = table.GetColumnIndex(m_acronym, -1);
        if (m_column < 0) return;
        const auto column = static_cast<unsigned>(m_column);
        const long long key = newRow.GetField(0).GetInt64();
        const int step = Step(newRow.GetField(column).GetDouble());
        const auto found = steps.find(key);
        // The load's rows end in ".5"; the first change of a key writes step 0.
        const int expected = found == steps.end() ? 0 : (found->second + 1) % 100;
        if (step != expected) ++outOfOrder;
        if (oldRow.GetFieldCount() > 0) {
            ++oldRows;
            const int before = found == steps.end() ? -1 : found->second;
            if (oldRow.GetField(0).GetInt64() != key ||
                (before >= 0 && Step(oldRow.GetField(column).GetDouble()) != before))
                ++wrongOldRows;
        }
        steps[key] = step;
        ++changes;
    }

    // Keys whose last change seen is not the one the generator left there after `total` changes.
    int Mismatches(std::uint64_t total, int rows) const {
        int wrong = 0;
        for (long long key = 1; key <= rows; ++key) {
            const int expected = GeneratedFinalStep(key, total, rows);
            const auto found = steps.find(key);
            if ((found == steps.end() ? -1 : found->second) != expected) ++wrong;
        }
        return wrong;
    }

    // Keys whose row in `table` does not hold the step the generator left there.
    int StoredMismatches(QvDb2::CTable& table, std::uint64_t total, int rows) const {
        const int column = table.GetColumnIndex(m_acronym, -1);
        int wrong = 0;
        for (long long key = 1; key <= rows; ++key) {
            const int expected = GeneratedFinalStep(key, total, rows);
            if (expected < 0) continue;
            try {
                const QvDb2::CRow row = table.GetRow(CVarType(key));
                if (Step(row.GetField(static_cast<unsigned>(column)).GetDouble()) != expected) ++wrong;
            } catch (...) {
                ++wrong;
            }
        }
        return wrong;
    }

private:
    static int Step(double value) {
        return static_cast<int>(std::lround((value - std::floor(value + 1e-9)) * 100)) % 100;
    }

    const char* m_acronym;
    int m_column = -1;
};

}  // namespace protocol_test
