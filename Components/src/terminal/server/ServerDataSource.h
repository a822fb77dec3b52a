#pragma once
// The table data source of one server controller. Beside its base it names the tables' files, saves
// the tables that carry an I_TXID column at Stop and loads them at Start, keeps the stored-table
// information file, clears every table but the option calculator's own, loads the disk tables with
// progress, and offers the row stores that also feed the database export. GUI thread only.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "terminal/protocol/controller/BaseDataSrc.h"

class CServerController;

// The columns a pass computes into the rows of a table, by slot, the same from row to row.
struct SComputedColumns {
    static constexpr std::size_t kSlots = 8;
    // -1 for a slot without a column, which is never set.
    explicit SComputedColumns(std::span<const int> slotColumns) {
        columns.fill(-1);
        for (std::size_t slot = 0; slot < slotColumns.size() && slot < kSlots; ++slot) {
            const int column = slotColumns[slot];
            columns[slot] = column;
            if (column < 0) continue;
            sound = sound && column > 0;
            reach = std::max(reach, static_cast<unsigned>(column) + 1);
            marks[slot] = QvDb2::CRow::FieldBit(static_cast<unsigned>(column));
        }
    }
    // Whether fields of these columns go straight into `stored`, the row FindRowToWriteInPlace gave (null
    // for none).
    bool FitsInPlace(const QvDb2::CRow* stored) const {
        return stored && sound && stored->GetFieldCount() >= reach;
    }

    std::array<int, kSlots> columns;
    std::array<std::uint64_t, kSlots> marks{};  // each column's written mark in a row
    bool sound = true;                          // no column is the key's
    unsigned reach = 1;                         // the fields a row needs for every column
};

// What a pass computed for one row: by slot, each a number, or none known (stored as a value that shows
// empty). Bit n of a mask is slot n.
struct SComputedRow {
    const double* values;  // up to the highest set slot
    unsigned set;          // the slots with a value
    unsigned unknown;      // of those, the ones with none known
};

class CServerDataSource;
class IDatabaseExport;

// A pass's store of computed fields into the rows of one table: written in place where the table keeps
// its rows in memory and the row has every column (the representations wait for RefreshTable), else
// stored as a change as StoreRowAndExport does; exported as changed either way. GUI thread, one pass:
// the columns and the table outlive it.
class CComputedFieldsWriter {
public:
    CComputedFieldsWriter(CServerDataSource& dataSource, QvDb2::CTable& table,
                          const SComputedColumns& columns);

    // The stored row of the key that this writer writes into in place; null when it stores a change.
    QvDb2::CRow* RowInPlace(std::int64_t key) const;
    // Into `stored`, a row RowInPlace gave that still lives (a stored row does not move): a field that
    // holds its value already is left, and a row none of whose fields changed is not exported; false
    // then.
    bool StoreInPlace(QvDb2::CRow& stored, const SComputedRow& row);
    // One number stored as StoreInPlace stores it, for a row whose values go in as each is made (none
    // can fail part-way): into the slot's field of `fields`, the row's FieldsToWrite(); the slot's bit
    // when that field changed, else 0. FinishInPlace then takes the row's bits.
    [[gnu::always_inline]] unsigned PutReal(CVarType* fields, unsigned slot, double value) const {
        return fields[m_columns.columns[slot]].StoreReal(value) ? 1u << slot : 0;
    }
    // The marks and the export of `stored` for its slots `written`; false for none. In line: each row
    // of a pass ends here.
    [[gnu::always_inline]] bool FinishInPlace(QvDb2::CRow& stored, unsigned written) {
        if (written == 0) return false;
        const std::uint64_t marks = written == m_marksOf ? m_marks : MarksOf(written);
        if (!m_table.AreWrittenInPlace(marks)) [[unlikely]]
            NoteWritten(written);
        stored.MarkFieldsWritten(marks);
        if (m_export) Export(stored);
        return true;
    }
    // As a change of the key's row, where RowInPlace gave none. A column beyond the stored row stores
    // nothing.
    bool StoreChange(std::int64_t key, const SComputedRow& row);

private:
    // The row marks of the slots `written`, kept for the next rows, which mostly write the same ones.
    std::uint64_t MarksOf(unsigned written);
    void NoteWritten(unsigned written);
    void Export(const QvDb2::CRow& stored);

    CServerDataSource& m_dataSource;
    QvDb2::CTable& m_table;
    const SComputedColumns& m_columns;
    unsigned m_marksOf = 0;
    std::uint64_t m_marks = 0;
    IDatabaseExport* m_export;
};

class CServerDataSource : public QvController::CBaseDataSrc {
public:
    // The size of the stored-table information text with its terminating zero.
    static constexpr std::size_t kStoredInfoSize = 80;

    // Property 1, the folder of the table files, is the "data/" folder of the user's data folder.
    explicit CServerDataSource(CServerController& controller);
    ~CServerDataSource() override;

    CServerController& GetServerController() const { return *m_owner; }

    // ---- stores that feed the export; false for a missing table or row ----
    // Each change reaches the export once: with `notify` through the row event, which the controller
    // hands on to the export after its handler and the consumers; without, from here. `deferViews`
    // leaves the representations to RefreshTable.
    // The row's non-empty values replace those of the stored row of its key, exported as changed; a
    // key the table does not hold is logged and stores nothing.
    bool StoreRowAndExport(QvDb2::CTable* table, const QvDb2::CRow* row, bool deferViews, bool notify);
    bool StoreChangedRowAndExport(QvDb2::CTable* table, const QvDb2::CRow* row, bool deferViews,
                                  bool notify = false) {
        return StoreRowAndExport(table, row, deferViews, notify);
    }
    // Refuses a key that the table holds, and then exports nothing.
    bool StoreNewRowAndExport(QvDb2::CTable* table, const QvDb2::CRow* row, bool deferViews, bool notify);
    // Removes the stored row of the row's key without a row event and exports the deletion.
    bool DeleteRowAndExport(QvDb2::CTable* table, const QvDb2::CRow* row, bool deferViews);
    using CBaseDataSrc::RefreshTable;
    // The representations catch up with deferred changes; false for a missing table.
    bool RefreshTable(QvDb2::CTable* table);

    // ---- stored tables ----
    // Every table with an I_TXID column that keeps its rows in memory, in name order; true unless one
    // failed (the others still go).
    bool LoadStoredTables();
    bool SaveStoredTables(const char* info, std::size_t length);
    bool LoadTable(QvDb2::CTable& table) override { return LoadTableFile(table); }
    bool SaveTable(QvDb2::CTable& table) override { return SaveTableFile(table); }
    bool LoadTableFile(QvDb2::CTable& table);
    // Makes the folder when missing.
    bool SaveTableFile(QvDb2::CTable& table);
    // The folder, "QV_" for the first server and "TM_" for the second, and the name. Throws
    // Win32::CException for a name that cannot be a file name.
    std::string GetTableFilePath(const std::string& tableName) const;
    std::string GetStoredInfoPath() const;

    // ---- tables ----
    // Every table but "DIDEDEZ_CALCOPTION", in name order.
    bool ClearAllTables() override;
    // The rows of the disk tables with an I_TXID column, with progress sent to the main window.
    bool LoadTableDatabases();

    // ---- the stored-table information file ----
    // Whether the file holds `text`: at most `length` bytes are read and compared up to their first
    // zero byte; false for a missing file or one without a zero byte.
    bool IsStoredInfoEqual(const char* text, std::size_t length);
    // Writes `length` bytes of the buffer.
    bool WriteStoredInfo(const char* text, std::size_t length);

protected:
    // Logged: the table stays, without rows.
    void OnTableWithoutKey(const QvDb2::CTable& table) override;

private:
    const char* FilePrefix() const;
    template <class F>
    bool ForEachStoredTable(F&& visit);

    CServerController* m_owner;
};
