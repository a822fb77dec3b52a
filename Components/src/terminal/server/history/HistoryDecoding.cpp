// The answers of history requests into row blocks: the fields of a "220" message walked once, rows of
// the request's layout filled and handed to its consumer, at most kHistoryBlockRows rows a block.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/catalog/CatalogObject.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/history/HistoryProvider.h"
#include "terminal/tables/Table.h"

namespace {

// The local midnight of the last date seen, and whether that day is 24 hours long: rows of one day
// arrive together, so most rows need no library conversion.
struct SLastDay {
    int day = -1, month = -1, year = -1;
    TimeValue midnight = 0;
    bool regular = false;
};

// The date and time of day of one row, as they arrive; the row's time once the row is complete.
struct SRowTime {
    bool hasDate = false;
    bool hasTime = false;
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;

    void Date(const char* text) { hasDate = ParseDateString(text, day, month, year); }
    void Time(const char* text) { hasTime = ParseTimeString(text, hour, minute, second); }
    // The local moment of date and time together, so that a row after a daylight-saving change
    // gets its real time; a row with only one of them, that one.
    TimeValue Value(SLastDay& last) const {
        const TimeValue ofDay = hasTime ? hour * 3600 + minute * 60 + second : 0;
        if (!hasDate) return ofDay;
        if (day != last.day || month != last.month || year != last.year) {
            const TimeValue midnight = SystemTimeToTime(SYSTEMTIME{
                static_cast<WORD>(year), static_cast<WORD>(month), 0, static_cast<WORD>(day), 0, 0, 0, 0});
            last = SLastDay{day, month, year, midnight,
                            midnight >= 0 && GetNextDayStart(midnight) - midnight == kSecondsPerDay &&
                                GetDayStart(midnight) == midnight};
        }
        if (last.regular) return last.midnight + ofDay;
        const TimeValue made = SystemTimeToTime(
            SYSTEMTIME{static_cast<WORD>(year), static_cast<WORD>(month), 0, static_cast<WORD>(day),
                       static_cast<WORD>(hour), static_cast<WORD>(minute), static_cast<WORD>(second), 0});
        return made < 0 ? 0 : made;
    }
};

std::int32_t ReadInt(const char* text) { return static_cast<std::int32_t>(std::strtol(text, nullptr, 10)); }

double ReadDouble(const char* text) { return CVarType(text).GetDouble(); }

// Texts longer than their field are cut, always leaving the terminating zero.
template <std::size_t N>
void CopyCut(char (&field)[N], const char* text) {
    std::size_t length = std::strlen(text);
    if (length > N - 1) length = N - 1;
    std::memcpy(field, text, length);
    field[length] = 0;
}

// Walks the row data of the message: begin(row) at each row, value(column, text) for each value.
// `next()` is called before a GS moves on to another row.
template <class NextRow, class Value>
void WalkRows(QvComm2::CMessage& message, NextRow next, Value value) {
    bool first = true;
    int column = -1;
    bool haveColumn = false;
    for (int i = 3; i < message.GetFieldCount(); ++i) {
        const char separator = message.GetByte(i);
        if (separator == QvComm2::GS) {
            if (!first) next();
            first = false;
            haveColumn = false;
        } else if (separator == QvComm2::RS) {
            column = ReadInt(message.GetFieldText(i));
            haveColumn = true;
        } else if (separator == QvComm2::US && haveColumn) {
            value(column, message.GetFieldText(i));
            haveColumn = false;
        }
    }
}

}  // namespace

void CHistoryProvider::Decode(SHistoryRequest& stored, QvComm2::CMessage& message) {
    switch (stored.kind) {
        case 0:
            DecodeFixed<SHistoryTick>(
                stored, message, kHistoryTicks, true,
                [](SHistoryTick& r, const SHistoryFieldIndexes& f, int c, const char* t) {
                    if (c == f.last) r.price = ReadDouble(t);
                    if (c == f.volume) r.volume = ReadInt(t);
                });
            break;
        case 1:
        case 2:
            DecodeFixed<SHistoryCandle>(
                stored, message, kHistoryCandles, false,
                [](SHistoryCandle& r, const SHistoryFieldIndexes& f, int c, const char* t) {
                    if (c == f.last) r.last = ReadDouble(t);
                    if (c == f.open) r.open = ReadDouble(t);
                    if (c == f.max) r.max = ReadDouble(t);
                    if (c == f.min) r.min = ReadDouble(t);
                    if (c == f.volume) r.volume = ReadInt(t);
                });
            break;
        case 3:
            DecodeFixed<SHistoryQuote>(
                stored, message, kHistoryQuotes, true,
                [](SHistoryQuote& r, const SHistoryFieldIndexes& f, int c, const char* t) {
                    if (c == f.last) r.last = ReadDouble(t);
                    if (c == f.bid) r.bid = ReadDouble(t);
                    if (c == f.ask) r.ask = ReadDouble(t);
                    if (c == f.volume) r.volume = static_cast<std::int32_t>(CVarType(t).GetULong());
                });
            break;
        case 4:
            DecodeFixed<SHistoryTrade>(
                stored, message, kHistoryTrades, false,
                [](SHistoryTrade& r, const SHistoryFieldIndexes& f, int c, const char* t) {
                    if (c == f.last) r.price = ReadDouble(t);
                    if (c == f.buySell) r.buySell = CVarType(t).GetLong();
                    if (c == f.yield) r.yield = ReadDouble(t);
                    if (c == f.volume) r.volume = ReadInt(t);
                    if (c == f.bank) CopyCut(r.bank, t);
                    if (c == f.marketMaker) CopyCut(r.marketMaker, t);
                    if (c == f.board) CopyCut(r.board, t);
                });
            break;
        case 5:
            DecodeFixed<SHistoryLastVolume>(
                stored, message, kHistoryLastVolumes, true,
                [](SHistoryLastVolume& r, const SHistoryFieldIndexes& f, int c, const char* t) {
                    if (c == f.last) r.price = ReadDouble(t);
                    if (c == f.lastLots) r.lastLots = ReadInt(t);
                    if (c == f.lastRubles) r.lastRubles = ReadInt(t);
                });
            break;
        case 6:
        case 7:
            DecodeRows(stored, message);
            break;
        case 8:
            DecodeRowsWithHeader(stored, message);
            break;
        default:
            break;
    }
}

template <class Row, class Store>
void CHistoryProvider::DecodeFixed(SHistoryRequest& stored, QvComm2::CMessage& message, std::int32_t type,
                                   bool needsTime, Store store) {
    static_assert(std::is_trivially_copyable_v<Row>);
    QvDb2::CDataSource* source = m_controller.GetDataSource();
    const std::string name = QvComm2::GetTableName(message);
    const QvDb2::CTable* table = source ? source->GetTable(name.c_str()) : nullptr;
    if (!table) return;
    const SHistoryFieldIndexes f = GetFieldIndexes(*table);
    const QvMeta::CStructure* structure = FindStructure(name);
    m_buffer.assign(sizeof(Row) * kHistoryBlockRows, 0);
    Row* rows = reinterpret_cast<Row*>(m_buffer.data());
    const SHistoryRequest delivered = stored;
    int index = 0;
    SRowTime time;
    SLastDay lastDay;
    auto deliver = [&](int count) {
        if (needsTime && rows[count - 1].time <= 0) return;
        if (delivered.consumer) delivered.consumer->OnHistoryRows(delivered, SHistoryRows{type, count, rows});
    };
    auto endRow = [&] {
        rows[index].time = time.Value(lastDay);
        time = SRowTime();
    };
    WalkRows(
        message,
        [&] {
            endRow();
            if (++index == kHistoryBlockRows) {
                deliver(index);
                std::fill(m_buffer.begin(), m_buffer.end(), 0);
                index = 0;
            }
        },
        [&](int number, const char* text) {
            const int column = number == 0 ? 0 : ColumnOf(structure, number);
            if (column < 0) return;
            if (column == 0)
                rows[index].key = std::strtoll(text, nullptr, 10);
            else if (column == f.time)
                time.Time(text);
            else if (column == f.date)
                time.Date(text);
            else
                store(rows[index], f, column, text);
        });
    endRow();
    deliver(index + 1);
}

void CHistoryProvider::DecodeRows(SHistoryRequest& stored, QvComm2::CMessage& message) {
    const std::string name = QvComm2::GetTableName(message);
    QvDb2::CDataSource* source = m_controller.GetDataSource();
    const QvDb2::CTable* table = source ? source->GetTable(name.c_str()) : nullptr;
    const auto* meta =
        dynamic_cast<const QvMeta::CTable*>(m_controller.GetCatalog().FindObject(name, QvMeta::kTable));
    if (!table || !meta) return;
    const QvMeta::CStructure& structure = meta->GetStructure();
    const int fieldCount = structure.GetFieldCount();
    const QvMeta::CField* nameField = structure.FindField("I_NAME");
    const int namePosition = nameField ? m_controller.GetColumnIndex(structure, nameField->GetNum()) : -1;
    const bool english = m_controller.GetEnglishNames();
    const SHistoryRequest delivered = stored;
    std::vector<SHistoryRow> rows(1);
    rows[0].values.resize(static_cast<std::size_t>(fieldCount));
    WalkRows(
        message,
        [&] {
            if (static_cast<int>(rows.size()) == kHistoryBlockRows) {
                if (delivered.consumer)
                    delivered.consumer->OnHistoryRows(
                        delivered, SHistoryRows{kHistoryRows, kHistoryBlockRows, rows.data()});
                rows.clear();
            }
            rows.emplace_back().values.resize(static_cast<std::size_t>(fieldCount));
        },
        [&](int column, const char* text) {
            SHistoryRow& row = rows.back();
            if (column == 0) {
                row.key = std::strtoll(text, nullptr, 10);
                return;
            }
            const int position = m_controller.GetColumnIndex(structure, column);
            if (position < 0 || position >= fieldCount || position >= table->GetColumnCount()) return;
            CVarType value(text);
            value.ChangeType(table->GetColumnType(static_cast<unsigned>(position)));
            if (position == namePosition && english)
                value = CVarType(m_controller.ToDisplayCode(value.GetString()).c_str());
            row.values[static_cast<std::size_t>(position)] = std::move(value);
        });
    if (delivered.consumer)
        delivered.consumer->OnHistoryRows(
            delivered, SHistoryRows{kHistoryRows, static_cast<std::int32_t>(rows.size()), rows.data()});
}

void CHistoryProvider::DecodeRowsWithHeader(SHistoryRequest& stored, QvComm2::CMessage& message) {
    stored.instrument = m_controller.ToServerCode(stored.instrument);
    const std::string name = QvComm2::GetTableName(message);
    QvDb2::CDataSource* source = m_controller.GetDataSource();
    const QvDb2::CTable* table = source ? source->GetTable(name.c_str()) : nullptr;
    const QvMeta::CStructure* structure = FindStructure(name);
    if (!table || !structure) return;
    const int timeColumn = table->GetColumnIndex("I_TIME", -1);
    const int dateColumn = table->GetColumnIndex("I_DATE", -1);
    const SHistoryRequest delivered = stored;
    // Row 0 of every block is the header: the columns the request asked for, in its order. Every row
    // holds one value for each, empty where the server sent none, whatever fields the row carries.
    const std::vector<int> columns = GetValueColumns(stored, GetFieldIndexes(*table));
    SHistoryRow header;
    for (const int column : columns) header.values.emplace_back(column);
    auto newRow = [&](std::vector<SHistoryRow>& rows) { rows.emplace_back().values.resize(columns.size()); };
    std::vector<SHistoryRow> rows{header};
    newRow(rows);
    SRowTime time;
    SLastDay lastDay;
    auto deliver = [&] {
        if (delivered.consumer)
            delivered.consumer->OnHistoryRows(
                delivered, SHistoryRows{kHistoryRows, static_cast<std::int32_t>(rows.size()), rows.data()});
    };
    WalkRows(
        message,
        [&] {
            rows.back().time = time.Value(lastDay);
            time = SRowTime();
            if (static_cast<int>(rows.size()) == kHistoryBlockRows) {
                deliver();
                rows.resize(1);
            }
            newRow(rows);
        },
        [&](int number, const char* text) {
            SHistoryRow& row = rows.back();
            if (number == 0) {
                row.key = std::strtoll(text, nullptr, 10);
                return;
            }
            const int column = ColumnOf(structure, number);
            if (column < 0 || column >= table->GetColumnCount()) return;
            if (column == timeColumn) {
                time.Time(text);
            } else if (column == dateColumn) {
                time.Date(text);
            } else {
                const auto at = std::find(columns.begin(), columns.end(), column);
                if (at == columns.end()) return;
                CVarType value(text);
                value.ChangeType(table->GetColumnType(static_cast<unsigned>(column)));
                row.values[static_cast<std::size_t>(at - columns.begin())] = std::move(value);
            }
        });
    rows.back().time = time.Value(lastDay);
    deliver();
}
