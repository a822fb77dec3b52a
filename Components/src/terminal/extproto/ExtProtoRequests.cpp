// The GUI thread's half of the local table service: the queued requests applied to the first
// server's tables and history, and the table and history events turned into answer entries.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <sstream>

#include "terminal/app/EventLog.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/extproto/ExtProtoServer.h"
#include "terminal/extproto/ExtProtoValues.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"
#include "terminal/server/history/HistoryProvider.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/TableRepresentation.h"

namespace {

// Orders, stop-losses and take-profits: an outside program never writes them.
constexpr int kRefusedTableTypes[] = {11, 14, 15};
// The operators the server knows for a history condition.
constexpr const char* kOperators[] = {"=", ">", "<", "]", "[", "!"};

// The protocol's separators (FS, GS, RS, US) would cut a value into fields of the server's message.
bool HoldsSeparator(const std::string& text) {
    // Codes 0x1C to 0x1F match. A tab (0x09) or a line feed (0x0A) passes, and so do the bytes of
    // Cyrillic text in UTF-8, which are all 0x80 or above.
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x1C && byte <= 0x1F;
    });
}

// A table that keeps no rows of its own (quotes, trades) has them kept by its index table, which
// the snapshot reads, under one key a name and board; its events carry the server's key of each
// update instead. The key a client knows the row by: the index table's, when it has seen the row.
std::int64_t ClientKey(const QvDb2::CTable& table, const QvDb2::CRow& row) {
    // The index table is asked only when the table stores nothing itself and its linked table
    // really is an index. A negative findIndexKey means the row is not indexed, and the row's own
    // first field is used then; a row without fields gives 0.
    const QvDb2::CTable* index = table.GetLinkedTable();
    if (!table.IsStoring() && index && index->IsIndexTable())
        if (const std::int32_t key = index->findIndexKey(row); key >= 0) return key;
    return row.GetFieldCount() ? row.GetField(0).GetInt64() : 0;
}

// Commas, semicolons and spaces all separate, and empty pieces are dropped: "a, b;;c" gives a, b
// and c, and an empty text gives no names. Case is kept, so a later comparison has to match
// exactly.
std::vector<std::string> SplitNames(const std::string& text) {
    std::vector<std::string> names;
    std::string name;
    // The added comma closes the last name, which would otherwise stay in the buffer and be lost.
    for (const char c : text + ",") {
        if (c == ',' || c == ';' || c == ' ') {
            if (!name.empty()) names.push_back(name);
            name.clear();
        } else {
            name += c;
        }
    }
    return names;
}

}  // namespace

// One pass over everything the service calls have queued. Requests are grouped by kind: within a
// kind the queue's order holds, but a Delete queued before an Insert in the same pass is applied
// after it.
void CExtProtoServer::ProcessRequests() {
    WriteReports();
    m_connected = m_controller.IsConnected();
    std::vector<std::string> subscriptions;
    std::vector<SExtProtoInsert> inserts;
    std::vector<SExtProtoDelete> deletes;
    std::vector<SExtProtoHistoryRequest> history;
    {
        // The queues are only swapped out under the lock, so the service thread can go on queueing
        // while the tables are read and written below. What it adds meanwhile waits for the next
        // pass.
        Win32::CLock lock(m_lock);
        subscriptions.swap(m_pendingSubscriptions);
        inserts.swap(m_pendingInserts);
        deletes.swap(m_pendingDeletes);
        history.swap(m_pendingHistory);
    }
    // Each request on its own: one that fails is told and the others still go.
    const auto apply = [this](const char* what, const std::string& table, const auto& work) {
        try {
            work();
        } catch (const Win32::CException& e) {
            Refuse(what, table, std::string(e.GetMessage()) + " (" + e.GetWhere() + ")");
        } catch (const std::exception& e) {
            Refuse(what, table, e.what());
        }
    };
    for (const std::string& table : subscriptions)
        apply("Subscribe", table, [&] { ApplySubscription(table); });
    for (const SExtProtoInsert& insert : inserts) apply("Insert", insert.table, [&] { ApplyInsert(insert); });
    for (const SExtProtoDelete& request : deletes)
        apply("Delete", request.table, [&] { ApplyDelete(request); });
    for (const SExtProtoHistoryRequest& request : history)
        apply("RequestHistory", request.table, [&] { ApplyHistoryRequest(request); });
}

// The same request, table and reason are logged once, so a program repeating a bad call does not
// fill the event log. A reason that differs in any character, such as another request number, is
// logged anew.
void CExtProtoServer::Refuse(const std::string& what, const std::string& table, const std::string& why) {
    if (!m_told.insert(what + " " + table + " " + why).second) return;
    m_controller.GetHost().AddEvent(kEventWarning, what + " " + table + ": " + why, "ExtProtoServer");
}

// Gives the reason a write is refused, or an empty text when it may go on. An empty text also
// guarantees that the data source, the table and its catalogue entry exist; ApplyInsert and
// ApplyDelete use them without checking again.
std::string CExtProtoServer::WriteRefusal(const std::string& table) const {
    QvDb2::CDataSource* source = m_controller.GetDataSource();
    const QvMeta::CTable* meta = m_controller.FindCatalogTableByName(table.c_str());
    if (!source || !source->GetTable(table.c_str()) || !meta) return "нет такой таблицы";
    // Tested before the settings' list, so naming an orders table there does not open it for
    // writing.
    if (std::find(std::begin(kRefusedTableTypes), std::end(kRefusedTableTypes), meta->GetType()) !=
        std::end(kRefusedTableTypes))
        return "внешние программы не пишут в таблицы заявок, стоп-лоссов и тейк-профитов";
    const CSettings* settings = m_controller.GetHost().GetSettings();
    // The default list serves only when there is no settings object. A setting that is present but
    // empty leaves no table writable.
    const std::vector<std::string> writable =
        SplitNames(settings ? settings->m_pluginWritableTables : std::string(kDefaultWritableTables));
    if (std::find(writable.begin(), writable.end(), table) == writable.end())
        return "таблицы нет в списке разрешённых для записи (Plugins WritableTables)";
    return {};
}

void CExtProtoServer::ApplySubscription(const std::string& table) {
    // The name goes to AddTable before any check. If it proves to have no table or catalogue
    // entry, just the snapshot is left out, and no refusal is logged.
    AddTable(table.c_str());
    QvDb2::CDataSource* source = m_controller.GetDataSource();
    const QvMeta::CTable* meta = m_controller.FindCatalogTableByName(table.c_str());
    if (!source || !source->GetTable(table.c_str()) || !meta) return;
    // Quotes and trades are read through their keyed view when the source has one.
    std::string view = table;
    if ((meta->GetType() == 1 || meta->GetType() == 2) && source->GetTable((table + "*").c_str()))
        view += "*";
    std::unique_ptr<QvDb2::CTableRepresentationBase> rows(
        QvDb2::CreateTableRepresentation(*source, view.c_str(), nullptr, nullptr, -1, true, true));
    const unsigned count = rows->GetCachedRowCount();
    std::vector<SExtProtoUpdate> snapshot;
    snapshot.reserve(count);
    QvDb2::CRow row;
    for (unsigned i = 0; i < count; ++i) {
        rows->GetTableAndRow(i, &row, nullptr);
        // Entries carry the name the client subscribed by, even when the rows come from the "*"
        // view. The id 0 marks a row's values, as in DoUpdate.
        snapshot.push_back({table, extproto::OutgoingTexts(row), 0});
    }
    // The texts are ready by now, so the lock is held just for the appending. The limit on waiting
    // answers applies to a snapshot too: with an empty queue, a limit of 3 and 5 rows, the client
    // gets three rows and a loss marker whose id is 2.
    Win32::CLock lock(m_lock);
    for (SExtProtoUpdate& entry : snapshot) Append(m_updateAnswers, m_updatesLost, std::move(entry));
}

void CExtProtoServer::ApplyInsert(const SExtProtoInsert& insert) {
    const std::string refusal = WriteRefusal(insert.table);
    if (!refusal.empty()) return Refuse("Insert", insert.table, refusal);
    QvDb2::CTable& table = *m_controller.GetDataSource()->GetTable(insert.table.c_str());
    const QvMeta::CStructure& structure =
        m_controller.FindCatalogTableByName(insert.table.c_str())->GetStructure();
    QvDb2::CRow row(table);
    const std::size_t count = insert.fields.size();
    // A row is taken whole: the number of values must equal both the table's and the catalogue's
    // column count, so five values for six columns are refused.
    if (structure.GetFieldCount() == 0 || row.GetFieldCount() != count ||
        static_cast<std::size_t>(structure.GetFieldCount()) != count)
        return Refuse("Insert", insert.table,
                      std::to_string(count) + " значений, а в таблице " +
                          std::to_string(row.GetFieldCount()) + " столбцов");
    for (std::size_t j = 0; j < count; ++j) {
        CVarType value;
        std::string why;
        // A value with a separator is refused before conversion. The table is touched only after
        // the loop, so a bad value in any column leaves it unchanged.
        if (HoldsSeparator(insert.fields[j])) why = "значение с управляющими символами протокола";
        if (!why.empty() || !extproto::IncomingValue(
                                insert.fields[j], table.GetColumnType(static_cast<unsigned>(j)), value, why))
            return Refuse("Insert", insert.table, "столбец " + std::to_string(j) + ": " + why);
        row.SetField(static_cast<unsigned>(j), value);
    }
    // The first field chooses the operation: empty adds a new row, anything else updates the row
    // under that key.
    if (row.GetField(0).IsEmpty())
        table.AddRow(row);
    else
        table.UpdateRow(row);
}

void CExtProtoServer::ApplyDelete(const SExtProtoDelete& request) {
    const std::string refusal = WriteRefusal(request.table);
    if (!refusal.empty()) return Refuse("Delete", request.table, refusal);
    m_controller.GetDataSource()->GetTable(request.table.c_str())->DeleteRowByKey(request.id);
}

// Reading history needs no write permission, just an existing table. The client already holds the
// request's number, so a refusal here shows in the event log and puts nothing into the history
// answers.
void CExtProtoServer::ApplyHistoryRequest(const SExtProtoHistoryRequest& request) {
    QvDb2::CDataSource* source = m_controller.GetDataSource();
    const QvDb2::CTable* table = source ? source->GetTable(request.table.c_str()) : nullptr;
    if (!table) return Refuse("RequestHistory", request.table, "нет такой таблицы");
    SHistoryRequest history;
    history.kind = 7;
    history.table = request.table;
    for (const SExtProtoFilter& filter : request.filters) {
        std::string why;
        CVarType value;
        // The range test comes first because GetColumnType below takes the field as unsigned,
        // where a negative one would turn into a huge column number.
        if (filter.field < 0 || filter.field >= table->GetColumnCount())
            why = "нет столбца " + std::to_string(filter.field);
        else if (std::find(std::begin(kOperators), std::end(kOperators), filter.condition) ==
                 std::end(kOperators))
            why = "неизвестное условие \"" + filter.condition.substr(0, 8) + "\"";
        else if (HoldsSeparator(filter.value))
            why = "значение с управляющими символами протокола";
        else
            extproto::FilterValue(filter.value, table->GetColumnType(static_cast<unsigned>(filter.field)),
                                  value, why);
        // One bad filter refuses the whole request; leaving it out would ask for more rows than
        // the client wanted.
        if (!why.empty()) return Refuse("RequestHistory", request.table, why);
        history.conditions.push_back({filter.field, filter.condition, value});
    }
    if (history.conditions.empty()) return Refuse("RequestHistory", request.table, "запрос без условий");
    // RequestHistory hands out number 0 when there is no provider, and such a request ends here.
    if (!m_provider || request.number <= 0)
        return Refuse("RequestHistory", request.table, "нет поставщика истории");
    const std::string number = std::to_string(request.number);
    // Answers are told apart by their number, so two pending requests must not share one.
    if (m_provider->IsPending(request.number))
        return Refuse("RequestHistory", request.table, "номер " + number + " занят другим запросом истории");
    if (CSimpleHistoryConsumer::RequestHistory(history, request.number) == 0)
        Refuse("RequestHistory", request.table, "запрос " + number + " не удалось составить");
}

// ---- events ----

void CExtProtoServer::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&, bool) {
    // For a table without rows of its own, the first text is replaced by the key the snapshot
    // used. If the server's key is 9001 and the index table holds the row under 12, the client
    // reads "12" both times.
    SExtProtoUpdate entry{table.GetName(), extproto::OutgoingTexts(newRow), 0};
    if (!entry.fields.empty() && !table.IsStoring())
        entry.fields[0] = std::to_string(ClientKey(table, newRow));
    Win32::CLock lock(m_lock);
    Append(m_updateAnswers, m_updatesLost, std::move(entry));
}

void CExtProtoServer::OnRowDeleted(QvDb2::CTable& table, const QvDb2::CRow& row) {
    // A deletion has no fields, and its id is the row's key as the client knows it.
    SExtProtoUpdate entry{table.GetName(), {}, ClientKey(table, row)};
    Win32::CLock lock(m_lock);
    Append(m_updateAnswers, m_updatesLost, std::move(entry));
}

void CExtProtoServer::OnTableCleared(QvDb2::CTable& table) {
    Win32::CLock lock(m_lock);
    // No fields and the id -1 mean that the whole table was emptied.
    Append(m_updateAnswers, m_updatesLost, {table.GetName(), {}, -1});
}

void CExtProtoServer::OnDataLoadComplete() {
    // Ids are unsigned 32-bit; -1 stays the mark of no client.
    const LONG id = m_controller.GetCurrentClientId();
    // Without the step through the unsigned type, an id above 2147483647 would come out negative:
    // a stored -2 is client 4294967294.
    m_currentClient = id == -1 ? -1 : static_cast<std::int64_t>(static_cast<std::uint32_t>(id));
    m_connected = m_controller.IsConnected();
}

void CExtProtoServer::OnHistoryRows(const SHistoryRequest& request, const SHistoryRows& rows) {
    if (rows.type != kHistoryRows) return;
    std::vector<SExtProtoUpdate> entries;
    // A negative count becomes 0 here; cast directly to size_t it would ask for an enormous
    // reserve.
    entries.reserve(static_cast<std::size_t>(std::max(rows.count, 0)));
    for (int i = 0; i < rows.count; ++i) {
        const SHistoryRow& answered = rows.At<SHistoryRow>(i);
        // The row's first value is its key, which the answer carries beside the values.
        std::vector<CVarType> values = answered.values;
        // An answer without values still needs a slot for the key. Otherwise the first value is
        // overwritten: key 42 with values 0, 5, 7 goes out as 42, 5, 7.
        if (values.empty()) values.resize(1);
        values[0] = CVarType(static_cast<long long>(answered.key));
        // In history answers the id is the request's number, by which the client matches rows to
        // its call.
        entries.push_back({request.table, extproto::OutgoingTexts(values), request.number});
    }
    Win32::CLock lock(m_lock);
    for (SExtProtoUpdate& entry : entries) Append(m_historyAnswers, m_historyLost, std::move(entry));
}

// The end is an entry with the request's number and no fields, queued after its rows; an answer
// without rows consists of it alone. Once the queue has overflowed, the end is just counted in the
// loss marker like any other entry.
void CExtProtoServer::OnHistoryEnd(const SHistoryRequest& request) {
    Win32::CLock lock(m_lock);
    Append(m_historyAnswers, m_historyLost, {request.table, {}, request.number});
}
