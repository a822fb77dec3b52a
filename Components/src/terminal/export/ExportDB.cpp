#include "terminal/export/ExportDB.h"

#include <algorithm>
#include <utility>

#include "platform/kernel/Time.h"
#include "terminal/app/EventLog.h"
#include "terminal/export/ExportServices.h"
#include "terminal/foundation/Exception.h"
#include "terminal/server/ServerController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/representations/CompositeTableRepresentation.h"
#include "terminal/tables/Table.h"

using QvAdmin::CDBHelper;
using QvAdmin::CDbConnection;
using QvAdmin::CDbStatement;
using QvAdmin::SDBColumnInfo;
using QvAdmin::SDbValue;

namespace {

constexpr int kExportError = 0;
constexpr int kExportWarning = 2;
constexpr int kExportNotice = 5;
// A value in a failure message is shown up to this many characters.
constexpr size_t kShownValue = 24;

// kUpsert: an update, and an insert when it changed no row.
enum class EJob { kStart, kStop, kInsert, kUpdate, kUpsert, kDelete, kClear };

struct SJob {
    EJob kind = EJob::kInsert;
    int table = 0;
    std::vector<SDbValue> values;  // insert order; delete: key, (composite) table; clear: (composite) table
    // A start: the entry's settings and every current row of each source table, in insert order.
    std::shared_ptr<const SExportDBSettings> settings;
    std::vector<std::vector<SDbValue>> rows;
    unsigned generation = 0;
};

SDbValue ValueOf(const CVarType& value) {
    switch (value.GetType()) {
        case VT_EMPTY:
        case VT_NULL:
            return {};
        case VT_BSTR:
            return SDbValue::Text(value.GetString());
        case VT_R4:
        case VT_R8:
        case VT_DATE:
        case VT_CY:
            return SDbValue::Real(value.GetDouble());
        default:
            return SDbValue::Integer(value.GetInt64());
    }
}

std::string Shown(const SDbValue& value) {
    std::string text = value.Display();
    if (text.size() > kShownValue) text = text.substr(0, kShownValue) + "...";
    return text;
}

std::string Join(const std::vector<std::string>& items, const char* separator) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) text += (i ? separator : "") + items[i];
    return text;
}

// The data columns: every named output index from 1 (2 when composite).
std::vector<size_t> DataColumns(const SExportDBSettings& settings) {
    std::vector<size_t> data;
    for (size_t j = settings.Composite ? 2 : 1; j < settings.output.size(); ++j)
        if (!settings.output[j].empty()) data.push_back(j);
    return data;
}

// Named output indexes in index order: the insert's parameters.
std::vector<size_t> InsertColumns(const SExportDBSettings& settings) {
    std::vector<size_t> named;
    for (size_t j = 0; j < settings.output.size(); ++j)
        if (!settings.output[j].empty()) named.push_back(j);
    return named;
}

}  // namespace

// The run-time state of one entry: the GUI thread's view (live, generation, queue) under the lock,
// the worker's connection and statements its own.
struct SExportDBConnection {
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<SJob> queue;
    bool busy = false;
    bool quit = false;
    bool live = false;          // started and not stopped since: row events are queued
    unsigned generation = 0;    // of the last start or stop; a worker's failure of an older one is stale
    std::atomic<bool> connected{false};
    std::atomic<DWORD> lastTry{0};
    std::thread worker;

    // The field indexes of each source table's data columns, and the table they were read from.
    struct SFields {
        const QvDb2::CTable* table = nullptr;
        std::vector<int> index;  // by insert position; -1 for the key columns and missing fields
    };
    std::vector<SFields> fields;

    // The worker's.
    std::shared_ptr<const SExportDBSettings> settings;
    std::unique_ptr<CDbConnection> db;
    std::unique_ptr<CDbStatement> insert, update, remove, clear;
    std::vector<SDBColumnInfo> columns;
};

namespace {

// Everything the worker does with one entry.
class CEntryWorker {
public:
    CEntryWorker(SExportDBConnection& c, const SExportDBHost& host, std::function<DWORD()> tick)
        : m_c(c), m_host(host), m_tick(std::move(tick)) {}

    void Run() {
        std::unique_lock<std::mutex> guard(m_c.lock);
        for (;;) {
            m_c.wake.wait(guard, [&] { return m_c.quit || !m_c.queue.empty(); });
            if (m_c.queue.empty() && m_c.quit) break;
            // A start or a stop runs alone; row events run in batches up to the next of them.
            std::vector<SJob> batch;
            if (m_c.queue.front().kind == EJob::kStart || m_c.queue.front().kind == EJob::kStop) {
                batch.push_back(std::move(m_c.queue.front()));
                m_c.queue.pop_front();
            } else {
                while (!m_c.queue.empty() && batch.size() < CExportDB::kMaxBatch &&
                       m_c.queue.front().kind != EJob::kStart && m_c.queue.front().kind != EJob::kStop) {
                    batch.push_back(std::move(m_c.queue.front()));
                    m_c.queue.pop_front();
                }
            }
            m_c.busy = true;
            guard.unlock();
            if (batch.front().kind == EJob::kStart)
                DoStart(batch.front());
            else if (batch.front().kind == EJob::kStop)
                Disconnect(true);
            else
                DoRows(batch);
            guard.lock();
            m_c.busy = false;
            if (m_c.queue.empty()) m_c.idle.notify_all();
        }
        guard.unlock();
        Disconnect(true);
    }

private:
    void Log(int kind, const std::string& text) const {
        if (m_host.log) m_host.log(kind, text);
    }
    std::string EntryName() const { return m_c.settings ? m_c.settings->DisplayName : std::string(); }
    [[noreturn]] void Raise(const std::string& place, const std::string& message, const std::string& details) {
        throw Win32::CException(place.c_str(),
                                (message + ", экспорт '" + EntryName() + "'" + (details.empty() ? "" : ":" + details)).c_str());
    }

    void Disconnect(bool logStop) {
        if (m_c.connected.exchange(false) && logStop && m_c.settings)
            Log(kExportNotice, "Отстановлен экспорт '" + m_c.settings->DisplayName + "' в '" +
                                m_c.settings->OutputTableName + "'");
        m_c.insert.reset();
        m_c.update.reset();
        m_c.remove.reset();
        m_c.clear.reset();
        m_c.columns.clear();
        if (m_c.db) m_c.db->Rollback();
        m_c.db.reset();
    }

    // The failure of a job of `generation`: the entry waits for its next try, unless the GUI thread
    // started or stopped it since.
    void Fail(unsigned generation) {
        Disconnect(true);
        std::lock_guard<std::mutex> guard(m_c.lock);
        if (m_c.generation == generation) {
            m_c.live = false;
            m_c.lastTry = m_tick();
            // What was queued for the failed connection goes; the next start exports all anew.
            m_c.queue.erase(std::remove_if(m_c.queue.begin(), m_c.queue.end(),
                                           [](const SJob& job) { return job.kind != EJob::kStart; }),
                            m_c.queue.end());
        }
    }

    const SDBColumnInfo& Column(const std::string& name) {
        for (const SDBColumnInfo& column : m_c.columns)
            if (column.name == name) return column;
        Raise("QvAdmin::CExportDB::CheckOutputFields", "Не найдено поле из настроек экспорта", "");
    }

    std::unique_ptr<CDbStatement> Prepare(const std::string& text, const char* what,
                                          const std::vector<std::string>& parameters) {
        const std::string place = std::string("QvAdmin::CExportDB::Create") + what + "Command";
        auto statement = std::make_unique<CDbStatement>(
            *m_c.db, text, place, std::string("Ошибка ") + what + "Command.Prepare, экспорт '" + EntryName() + "'");
        for (size_t n = 0; n < parameters.size(); ++n)
            statement->DeclareParameter(static_cast<int>(n + 1), Column(parameters[n]));
        statement->Bind(place, std::string("Ошибка ") + what + "Command.BindParameters, экспорт '" + EntryName() + "'");
        return statement;
    }

    void Connect() {
        const SExportDBSettings& s = *m_c.settings;
        const char* place = "QvAdmin::CExportDB::Start";
        const std::string where = ", экспорт '" + s.DisplayName + "'";
        m_c.db = std::make_unique<CDbConnection>(
            s.ConnectionString, place, "Ошибка подключения к базе данных (SQLDriverConnect)" + where);
        m_c.columns = m_c.db->GetColumnInfo(s.OutputTableName);
        if (m_c.columns.empty())
            Raise("QvAdmin::CExportDB::GetColumnInfo", "Не удалось открыть таблицу '" + s.OutputTableName + "'", "");
        if (s.output.empty() || s.output[0].empty() || (s.Composite && (s.output.size() < 2 || s.output[1].empty())))
            Raise("QvAdmin::CExportDB::CheckOutputFields", "Не указаны ключевые поля", "");
        for (const std::string& name : s.output)
            if (!name.empty()) Column(name);

        const CExportDB::SStatements text = CExportDB::BuildStatements(s, m_c.db->GetQuote());
        std::vector<std::string> insertParams, updateParams, keyParams;
        for (size_t j : InsertColumns(s)) insertParams.push_back(s.output[j]);
        for (size_t j : DataColumns(s)) updateParams.push_back(s.output[j]);
        keyParams.push_back(s.output[0]);
        if (s.Composite) keyParams.push_back(s.output[1]);
        for (const std::string& key : keyParams) updateParams.push_back(key);
        m_c.insert = Prepare(text.insert, "Insert", insertParams);
        if (!DataColumns(s).empty()) m_c.update = Prepare(text.update, "Update", updateParams);
        m_c.remove = Prepare(text.remove, "Delete", keyParams);
        m_c.clear = Prepare(text.clear, "Clear",
                            s.Composite ? std::vector<std::string>{s.output[1]} : std::vector<std::string>{});
    }

    void DoStart(SJob& job) {
        Disconnect(true);
        m_c.settings = job.settings;
        const SExportDBSettings& s = *m_c.settings;
        try {
            Connect();
            // The reload is one transaction: the output table never shows half of it.
            m_c.db->Begin();
            std::string error;
            CDbStatement wipe(*m_c.db, "delete from " + m_c.db->QuoteName(s.OutputTableName),
                              "QvAdmin::CExportDB::ClearOutputTable", "Ошибка очистки таблицы");
            if (!wipe.Execute(error)) Raise("QvAdmin::CExportDB::ClearOutputTable", "Ошибка очистки таблицы", error);
            for (std::vector<SDbValue>& row : job.rows) Insert(row);
            m_c.db->Commit();
            m_c.connected = true;
            Log(kExportNotice, "Начался экспорт '" + s.DisplayName + "' в '" + s.OutputTableName + "'");
        } catch (const Win32::CException& e) {
            Log(kExportError, e.GetMessage());
            Fail(job.generation);
        } catch (const std::exception& e) {
            Log(kExportError, std::string("QvAdmin::CExportDB::Start: ") + e.what());
            Fail(job.generation);
        }
    }

    void Set(CDbStatement& statement, int ordinal, const SDbValue& value) {
        bool cut = false;
        statement.SetParameter(ordinal, value, &cut);
        if (cut)
            Log(kExportWarning, "Экспорт '" + EntryName() + "': текст '" + Shown(value) + "' обрезан по размеру поля");
    }

    std::string ParameterText(const std::vector<SDbValue>& values) const {
        std::string text;
        for (const SDbValue& value : values)
            text += value.kind == SDbValue::kEmpty ? std::string("_, ") : "'" + Shown(value) + "', ";
        return text;
    }

    void Insert(const std::vector<SDbValue>& values) {
        for (size_t n = 0; n < values.size(); ++n) Set(*m_c.insert, static_cast<int>(n + 1), values[n]);
        std::string error;
        if (!m_c.insert->Execute(error))
            Raise("QvAdmin::CExportDB::DoUpdate", "Ошибка insert, параметры: " + ParameterText(values), error);
    }

    // False when the update changed no row.
    bool Update(const std::vector<SDbValue>& values) {
        const SExportDBSettings& s = *m_c.settings;
        if (!m_c.update) return false;
        const std::vector<size_t> named = InsertColumns(s);
        int ordinal = 1;
        std::vector<SDbValue> shown;
        for (size_t n = 0; n < named.size(); ++n)
            if (named[n] >= (s.Composite ? 2u : 1u)) {
                Set(*m_c.update, ordinal++, values[n]);
                shown.push_back(values[n]);
            }
        Set(*m_c.update, ordinal++, values[0]);
        shown.push_back(values[0]);
        if (s.Composite) {
            Set(*m_c.update, ordinal++, values[1]);
            shown.push_back(values[1]);
        }
        std::string error;
        if (!m_c.update->Execute(error))
            Raise("QvAdmin::CExportDB::DoUpdate", "Ошибка update, параметры: " + ParameterText(shown), error);
        return m_c.update->RowCount() != 0;
    }

    void DoRows(std::vector<SJob>& batch) {
        if (!m_c.connected) return;
        const unsigned generation = batch.front().generation;
        try {
            m_c.db->Begin();
            std::string error;
            for (const SJob& job : batch) {
                switch (job.kind) {
                    case EJob::kInsert:
                        Insert(job.values);
                        break;
                    case EJob::kUpdate:
                        Update(job.values);
                        break;
                    case EJob::kUpsert:
                        if (!Update(job.values)) Insert(job.values);
                        break;
                    case EJob::kDelete:
                        for (size_t n = 0; n < job.values.size(); ++n)
                            Set(*m_c.remove, static_cast<int>(n + 1), job.values[n]);
                        if (!m_c.remove->Execute(error))
                            Raise("QvAdmin::CExportDB::DoDelete", "Ошибка delete", error);
                        break;
                    case EJob::kClear:
                        for (size_t n = 0; n < job.values.size(); ++n)
                            Set(*m_c.clear, static_cast<int>(n + 1), job.values[n]);
                        if (!m_c.clear->Execute(error)) Raise("QvAdmin::CExportDB::DoClear", "Ошибка clear", error);
                        break;
                    default:
                        break;
                }
            }
            m_c.db->Commit();
        } catch (const Win32::CException& e) {
            Log(kExportError, e.GetMessage());
            Fail(generation);
        }
    }

    SExportDBConnection& m_c;
    const SExportDBHost& m_host;
    std::function<DWORD()> m_tick;
};

}  // namespace

CExportDB::SStatements CExportDB::BuildStatements(const SExportDBSettings& s, const std::string& quote) {
    const auto q = [&](const std::string& name) { return CDBHelper::QuoteName(name, quote); };
    const std::string table = q(s.OutputTableName);
    std::vector<std::string> names, marks, sets;
    for (size_t j : InsertColumns(s)) {
        names.push_back(q(s.output[j]));
        marks.push_back("?");
    }
    for (size_t j : DataColumns(s)) sets.push_back(q(s.output[j]) + "=?");
    std::string key = q(s.output.empty() ? std::string() : s.output[0]) + "=?";
    if (s.Composite) key += " and " + q(s.output.size() > 1 ? s.output[1] : std::string()) + "=?";
    SStatements text;
    text.insert = "insert into " + table + " (" + Join(names, ", ") + ") values (" + Join(marks, ", ") + ")";
    text.update = "update " + table + " set " + Join(sets, ", ") + " where " + key;
    text.remove = "delete from " + table + " where " + key;
    text.clear = "delete from " + table + (s.Composite ? " where " + q(s.output[1]) + "=?" : std::string());
    return text;
}

CExportDB::CExportDB(SExportDBHost host) : m_host(std::move(host)) {}

CExportDB::~CExportDB() { RemoveAllExports(); }

DWORD CExportDB::Tick() const { return m_host.tick ? m_host.tick() : ::GetTickCount(); }

void CExportDB::AddExport(const SExportDBSettings& settings) {
    m_entries.push_back(settings);
    m_entries.back().Active = false;
    auto connection = std::make_unique<SExportDBConnection>();
    SExportDBConnection* c = connection.get();
    const std::function<DWORD()> tick = [this] { return Tick(); };
    c->worker = std::thread([c, this, tick] { CEntryWorker(*c, m_host, tick).Run(); });
    m_connections.push_back(std::move(connection));
    RebuildTableMap();
}

bool CExportDB::GetExport(int index, SExportDBSettings& settings) const {
    if (index < 0 || index >= GetExportCount()) return false;
    settings = m_entries[index];
    return true;
}

void CExportDB::SetExport(int index, const SExportDBSettings& settings) {
    if (index < 0 || index >= GetExportCount()) return;
    Stop(index);
    m_entries[index] = settings;
    m_entries[index].Active = false;
    m_connections[index]->fields.clear();
    RebuildTableMap();
}

void CExportDB::RemoveExport(int index) {
    if (index < 0 || index >= GetExportCount()) return;
    Stop(index);
    SExportDBConnection& c = *m_connections[index];
    {
        std::lock_guard<std::mutex> guard(c.lock);
        c.quit = true;
    }
    c.wake.notify_all();
    c.worker.join();
    m_connections.erase(m_connections.begin() + index);
    m_entries.erase(m_entries.begin() + index);
    RebuildTableMap();
}

void CExportDB::RemoveAllExports() {
    while (!m_entries.empty()) RemoveExport(0);
}

void CExportDB::SetActive(int index, bool active) {
    if (index < 0 || index >= GetExportCount() || m_entries[index].Active == active) return;
    m_entries[index].Active = active;
    if (active)
        Start(index);
    else
        Stop(index);
}

void CExportDB::GetSettings(std::vector<SExportDBSettings>& destination) const { destination = m_entries; }

int CExportDB::LoadSettings(const std::vector<SExportDBSettings>& source) {
    RemoveAllExports();
    for (const SExportDBSettings& settings : source) {
        AddExport(settings);
        SetActive(GetExportCount() - 1, settings.Active);
    }
    return static_cast<int>(source.size());
}

void CExportDB::RetryConnections() {
    for (int i = 0; i < GetExportCount(); ++i) RetryConnection(i);
}

void CExportDB::RetryConnection(int index) {
    SExportDBConnection& c = *m_connections[index];
    if (!m_entries[index].Active) return;
    {
        std::lock_guard<std::mutex> guard(c.lock);
        if (c.live) return;
    }
    const DWORD now = Tick();
    const DWORD last = c.lastTry;
    if (now < last || now - last >= kRetryMs) Start(index);
}

bool CExportDB::IsConnected(int index) const {
    return index >= 0 && index < GetExportCount() && m_connections[index]->connected;
}

void CExportDB::WaitIdle() const {
    for (const auto& connection : m_connections) {
        std::unique_lock<std::mutex> guard(connection->lock);
        connection->idle.wait(guard, [&] { return connection->queue.empty() && !connection->busy; });
    }
}

void CExportDB::Start(int index) {
    SExportDBConnection& c = *m_connections[index];
    SJob job;
    job.kind = EJob::kStart;
    job.settings = std::make_shared<const SExportDBSettings>(m_entries[index]);
    const SExportDBSettings& s = m_entries[index];
    for (size_t k = 0; k < s.tables.size(); ++k) {
        const QvDb2::CTable* table = RowsTable(index, static_cast<int>(k));
        if (!table) continue;
        table->ForEachRow([&](const QvDb2::CRow& row) {
            job.rows.push_back(RowValues(index, static_cast<int>(k), row));
        });
    }
    {
        std::lock_guard<std::mutex> guard(c.lock);
        // The start exports every current row: what was queued before it is in it already.
        c.queue.clear();
        job.generation = ++c.generation;
        c.live = true;
        c.queue.push_back(std::move(job));
    }
    c.wake.notify_all();
}

void CExportDB::Stop(int index) {
    SExportDBConnection& c = *m_connections[index];
    {
        std::lock_guard<std::mutex> guard(c.lock);
        c.queue.clear();
        SJob job;
        job.kind = EJob::kStop;
        job.generation = ++c.generation;
        c.live = false;
        c.lastTry = Tick();
        c.queue.push_back(std::move(job));
    }
    c.wake.notify_all();
}

void CExportDB::RebuildTableMap() {
    m_tableMap.clear();
    for (size_t i = 0; i < m_entries.size(); ++i)
        for (size_t k = 0; k < m_entries[i].tables.size(); ++k)
            m_tableMap.emplace(QvAdmin::StripTrailingStar(m_entries[i].tables[k].name),
                               std::make_pair(static_cast<int>(i), static_cast<int>(k)));
}

std::vector<SDbValue> CExportDB::RowValues(int index, int tableIndex, const QvDb2::CRow& row) {
    const SExportDBSettings& s = m_entries[index];
    SExportDBConnection& c = *m_connections[index];
    if (c.fields.size() != s.tables.size()) c.fields.assign(s.tables.size(), {});
    SExportDBConnection::SFields& fields = c.fields[tableIndex];
    const std::string& stored = s.tables[tableIndex].name;
    const QvDb2::CTable* table = m_host.findTable ? m_host.findTable(stored) : nullptr;
    if (!table && m_host.findTable) table = m_host.findTable(QvAdmin::StripTrailingStar(stored));
    const std::vector<size_t> named = InsertColumns(s);
    if (fields.table != table || fields.index.size() != named.size()) {
        fields.table = table;
        fields.index.assign(named.size(), -1);
        for (size_t n = 0; n < named.size(); ++n) {
            const size_t j = named[n];
            if (j == 0 || (j == 1 && s.Composite) || !table || j >= s.columns.size()) continue;
            fields.index[n] = table->GetColumnIndex(s.columns[j].acronym.c_str(), -1);
        }
    }
    std::vector<SDbValue> values;
    values.reserve(named.size());
    for (size_t n = 0; n < named.size(); ++n) {
        const size_t j = named[n];
        if (j == 0)
            values.push_back(row.GetFieldCount() ? ValueOf(row.GetField(0)) : SDbValue());
        else if (j == 1 && s.Composite)
            values.push_back(SDbValue::Text(QvAdmin::StripTrailingStar(stored)));
        else if (fields.index[n] >= 0 && static_cast<unsigned>(fields.index[n]) < row.GetFieldCount())
            values.push_back(ValueOf(row.GetField(static_cast<unsigned>(fields.index[n]))));
        else
            values.emplace_back();
    }
    return values;
}

namespace {

// Queues one row event of an entry; an entry whose queue is full starts afresh instead.
bool Queue(SExportDBConnection& c, SJob job) {
    std::lock_guard<std::mutex> guard(c.lock);
    if (!c.live) return true;
    if (c.queue.size() >= CExportDB::kMaxQueue) return false;
    job.generation = c.generation;
    c.queue.push_back(std::move(job));
    if (c.queue.size() == 1) c.wake.notify_one();
    return true;
}

}  // namespace

void CExportDB::QueueEvent(int index, int table, int kind, std::vector<SDbValue> values) {
    SJob job;
    job.kind = static_cast<EJob>(kind);
    job.table = table;
    job.values = std::move(values);
    if (Queue(*m_connections[index], std::move(job))) return;
    if (m_host.log)
        m_host.log(kExportWarning,
                   "Экспорт '" + m_entries[index].DisplayName + "' не успевает за изменениями и выгружается заново");
    Start(index);
}

bool CExportDB::IsLive(int index) const {
    SExportDBConnection& c = *m_connections[index];
    std::lock_guard<std::mutex> guard(c.lock);
    return c.live;
}

QvDb2::CTable* CExportDB::RowsTable(int index, int table) const {
    if (!m_host.findTable) return nullptr;
    const std::string& stored = m_entries[index].tables[table].name;
    QvDb2::CTable* base = m_host.findTable(QvAdmin::StripTrailingStar(stored));
    if (base && base->IsStoring()) return base;
    QvDb2::CTable* marked = stored != QvAdmin::StripTrailingStar(stored) ? m_host.findTable(stored) : nullptr;
    return marked && marked->IsStoring() ? marked : nullptr;
}

void CExportDB::OnConnectionLost() { m_reloading = true; }

void CExportDB::OnLoadEnded() {
    if (!std::exchange(m_reloading, false)) return;
    for (int i = 0; i < GetExportCount(); ++i) {
        if (!IsLive(i)) continue;
        if (m_host.log)
            m_host.log(kExportNotice,
                       "Экспорт '" + m_entries[i].DisplayName +
                           "' выгружается заново: таблицы сервера загружены после подключения");
        Start(i);
    }
}

void CExportDB::OnRowsChanged(const std::string& tableName, const QvDb2::CRow& row, bool isNew) {
    if (m_reloading) return;
    const auto range = m_tableMap.equal_range(tableName);
    for (auto it = range.first; it != range.second; ++it) {
        const auto [i, k] = it->second;
        // The values are copied only for an entry that takes them.
        if (!IsLive(i)) continue;
        // A table that keeps no rows of its own (the quotes) is kept whole by its instrument table
        // ("*"): there a row's every event is its current row, an update or, when new, an insert.
        // The event carries the server's key; the instrument table keeps the row under its own key
        // for the row's name and board, which is also the key its start exported.
        QvDb2::CTable* rows = RowsTable(i, k);
        if (rows && rows->GetName() != tableName && row.GetFieldCount() > 0) {
            const std::int32_t key = rows->findIndexKey(row);
            if (key >= 0) {
                try {
                    QueueEvent(i, k, static_cast<int>(EJob::kUpsert),
                               RowValues(i, k, rows->GetRow(CVarType(static_cast<long long>(key)))));
                    continue;
                } catch (const Win32::CException&) {
                    // Not there (yet): the row as it came.
                }
            }
            QueueEvent(i, k, static_cast<int>(EJob::kUpsert), RowValues(i, k, row));
            continue;
        }
        QueueEvent(i, k, static_cast<int>(isNew ? EJob::kInsert : EJob::kUpdate), RowValues(i, k, row));
    }
}

void CExportDB::OnRowDeleted(const std::string& tableName, std::int64_t key) {
    if (m_reloading) return;
    const auto range = m_tableMap.equal_range(tableName);
    for (auto it = range.first; it != range.second; ++it) {
        const auto [i, k] = it->second;
        std::vector<SDbValue> values = {SDbValue::Integer(key)};
        if (m_entries[i].Composite) values.push_back(SDbValue::Text(QvAdmin::StripTrailingStar(m_entries[i].tables[k].name)));
        QueueEvent(i, k, static_cast<int>(EJob::kDelete), std::move(values));
    }
}

void CExportDB::OnTableCleared(const std::string& tableName) {
    if (m_reloading) return;
    const auto range = m_tableMap.equal_range(tableName);
    for (auto it = range.first; it != range.second; ++it) {
        const auto [i, k] = it->second;
        std::vector<SDbValue> values;
        if (m_entries[i].Composite) values.push_back(SDbValue::Text(QvAdmin::StripTrailingStar(m_entries[i].tables[k].name)));
        QueueEvent(i, k, static_cast<int>(EJob::kClear), std::move(values));
    }
}

ServerServiceFactory MakeExportDBFactory() {
    return [](CServerController& owner) -> std::unique_ptr<IServerService> {
        SExportDBHost host;
        host.findTable = [&owner](const std::string& name) -> QvDb2::CTable* {
            QvDb2::CDataSource* source = owner.GetDataSource();
            return source ? source->GetTable(name.c_str()) : nullptr;
        };
        host.log = [](int kind, const std::string& text) {
            if (app::IMessages* messages = ExportServices().messages) messages->GetEventLog().AddEvent(kind, text, "");
        };
        return std::make_unique<CExportDB>(std::move(host));
    };
}

bool CheckExportSources(QvDb2::CDataSource& source, SExportDBSettings& s, std::string& report) {
    bool changed = false;
    std::vector<std::string> names;
    for (size_t k = 0; k < s.tables.size();) {
        if (!source.GetTable(s.tables[k].name.c_str())) {
            report += "Не найдена исходная таблица '" + s.tables[k].name + "', она будет удалена из настроек экспорта.";
            s.tables.erase(s.tables.begin() + static_cast<std::ptrdiff_t>(k));
            changed = true;
            continue;
        }
        names.push_back(s.tables[k].name);
        ++k;
    }
    QvDb2::SCompositeTableInfo info;
    std::vector<int> visible;
    QvDb2::CCompositeTableRepresentation::BuildColumns(source, names, info, visible);
    std::vector<QvDb2::CColumn> columns = info.columns;
    if (!s.Composite && columns.size() > 1) columns.erase(columns.begin() + 1);
    for (size_t j = 1; j < columns.size();) {
        if (columns[j].acronym == "I_NONE" && !(s.Composite && j == 1))
            columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(j));
        else
            ++j;
    }
    std::vector<std::pair<std::string, std::string>> moved;  // acronym, destination
    for (size_t i = 1; i < s.columns.size() && i < s.output.size(); ++i) {
        if (s.output[i].empty()) continue;
        if (i >= columns.size() || columns[i].acronym != s.columns[i].acronym) {
            moved.emplace_back(s.columns[i].acronym, s.output[i]);
            s.output[i].clear();
            changed = true;
        }
    }
    s.output.resize(columns.size());
    for (const auto& [acronym, destination] : moved) {
        bool placed = false;
        for (size_t j = 1; j < columns.size() && !placed; ++j) {
            if (s.output[j].empty() && columns[j].acronym == acronym) {
                s.output[j] = destination;
                placed = true;
            }
        }
        report += placed ? "Поле '" + destination + "' было переназначено.\n"
                         : "Не найдено соответствие для поля '" + destination + "', оно будет удалено из настроек экспорта.\n";
    }
    s.columns = std::move(columns);
    return changed;
}
