#include "terminal/protocol/controller/DataConsumer.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/kernel/Time.h"
#include "terminal/foundation/Exception.h"
#include "terminal/tables/Table.h"

namespace QvController {
namespace {

// The table property that carries the generation number.
constexpr std::uint32_t kGenerationProperty = 0x51564347;  // "QVCG"

std::atomic<std::uint64_t> g_nextGeneration{1};

// The text a failed notification is recorded with; call inside a handler.
std::string DescribeCurrentException() {
    try {
        throw;
    } catch (const Win32::CWin32Exception& e) {
        return std::string("Win32::CWin32Exception: ") + e.GetMessage();
    } catch (const Win32::CException& e) {
        return std::string("Win32::CException: ") + e.GetMessage();
    } catch (const std::exception& e) {
        return std::string("std::exception: ") + e.what();
    } catch (...) {
        return "unknown exception";
    }
}

// Text mode as the log is read on the desktop: every line break goes out as CR LF.
void PutText(std::FILE* file, const std::string& text) {
    for (const char c : text) {
        if (c == '\n') std::fputc('\r', file);
        std::fputc(c, file);
    }
}

}  // namespace

std::uint64_t GetTableGeneration(const QvDb2::CTable& table) {
    try {
        return table.Get_Property(kGenerationProperty).GetUInt64();
    } catch (const Win32::CException&) {
        return 0;
    }
}

void AssignTableGeneration(QvDb2::CTable& table) {
    const CVarType generation(static_cast<unsigned long long>(g_nextGeneration++));
    try {
        table.create_Property(kGenerationProperty, generation);
    } catch (const Win32::CException&) {
        table.Put_Property(kGenerationProperty, generation);
    }
}

// ---- the consumer ----

CDataConsumer::CDataConsumer(CDataConsumerSupport* support) : m_support(support) {
    if (m_support) m_support->Register(this);
}

CDataConsumer::~CDataConsumer() {
    if (m_support) m_support->Unregister(this);
}

void CDataConsumer::DoUpdate(QvDb2::CTable&, const QvDb2::CRow&, const QvDb2::CRow&, bool) {}
bool CDataConsumer::TakesOldRow(const QvDb2::CTable&) const { return true; }
void CDataConsumer::OnRowDeleted(QvDb2::CTable&, const QvDb2::CRow&) {}
void CDataConsumer::OnTableCleared(QvDb2::CTable&) {}
void CDataConsumer::OnTableLoaded(QvDb2::CTable&) {}
void CDataConsumer::OnDataLoadComplete() {}
void CDataConsumer::OnDisconnected() {}
void CDataConsumer::OnReserved() {}

void CDataConsumer::AddTable(const char* tableName) {
    if (!tableName) return;
    m_tables.emplace(tableName);
    m_lastTable = 0;
    if (m_support) m_support->TablesChanged();
}

void CDataConsumer::RemoveTable(const char* tableName) {
    if (tableName) {
        const auto found = m_tables.find(std::string_view(tableName));
        if (found != m_tables.end()) m_tables.erase(found);
    } else {
        m_tables.clear();
    }
    m_lastTable = 0;
    if (m_support) m_support->TablesChanged();
}

bool CDataConsumer::HasTable(const char* tableName) const {
    return tableName && m_tables.find(std::string_view(tableName)) != m_tables.end();
}

void CDataConsumer::Disable() { m_active = false; }
void CDataConsumer::Enable() { m_active = true; }

bool CDataConsumer::Receives(const QvDb2::CTable& table, std::uint64_t generation) const {
    if (generation != 0 && generation == m_lastTable) return m_lastSubscribed;
    const bool subscribed = HasTable(table.GetName().c_str());
    m_lastTable = generation;
    m_lastSubscribed = subscribed;
    return subscribed;
}

// ---- the registry ----

CDataConsumerSupport::CDataConsumerSupport() = default;
CDataConsumerSupport::~CDataConsumerSupport() = default;

void CDataConsumerSupport::Register(CDataConsumer* consumer) {
    Win32::CLock lock(m_lock);
    if (m_consumers.insert(consumer).second) {
        m_snapshot.reset();
        ++m_version;
        m_changes.fetch_add(1, std::memory_order_release);
    }
}

void CDataConsumerSupport::Unregister(CDataConsumer* consumer) {
    Win32::CLock lock(m_lock);
    if (m_consumers.erase(consumer) > 0) {
        m_snapshot.reset();
        ++m_version;
        m_changes.fetch_add(1, std::memory_order_release);
    }
}

std::size_t CDataConsumerSupport::GetConsumerCount() const {
    Win32::CLock lock(m_lock);
    return m_consumers.size();
}

CDataConsumerSupport::Snapshot CDataConsumerSupport::TakeSnapshot() const {
    if (!m_snapshot)
        m_snapshot =
            std::make_shared<const std::vector<CDataConsumer*>>(m_consumers.begin(), m_consumers.end());
    return m_snapshot;
}

bool CDataConsumerSupport::StillRegistered(CDataConsumer* consumer, std::uint64_t version) const {
    return version == m_version || m_consumers.count(consumer) != 0;
}

void CDataConsumerSupport::TablesChanged() {
    Win32::CLock lock(m_lock);
    ++m_tablesVersion;
    m_changes.fetch_add(1, std::memory_order_release);
}

bool CDataConsumerSupport::ReceiversKept(std::uint64_t generation, const Snapshot& consumers) const {
    return generation != 0 && m_receivers && m_receiversOf == generation &&
           m_receiversTables == m_tablesVersion && m_receiversFrom == consumers;
}

CDataConsumerSupport::Positions CDataConsumerSupport::Receivers(const QvDb2::CTable& table,
                                                                std::uint64_t generation,
                                                                const Snapshot& consumers) const {
    if (generation == 0) return nullptr;
    if (ReceiversKept(generation, consumers)) return m_receivers;
    auto places = std::make_shared<std::vector<std::uint32_t>>();
    for (std::size_t at = 0; at < consumers->size(); ++at)
        if ((*consumers)[at]->HasTable(table.GetName().c_str()))
            places->push_back(static_cast<std::uint32_t>(at));
    m_receiversFrom = consumers;
    m_receiversOf = generation;
    m_receiversTables = m_tablesVersion;
    m_receivers = std::move(places);
    return m_receivers;
}

template <class F>
bool CDataConsumerSupport::ForEachReceiver(const QvDb2::CTable& table, F&& visit) const {
    // The rows of most tables, quotes among them, reach no consumer: that is known once per table,
    // not per row, while no consumer comes, goes or changes its tables.
    if (IsQuiet(table)) return false;
    const std::uint64_t generation = GetTableGeneration(table);
    Win32::CLock lock(m_lock);
    const Snapshot consumers = TakeSnapshot();
    const std::uint64_t version = m_version;
    const std::uint64_t tables = m_tablesVersion;
    const Positions receivers = Receivers(table, generation, consumers);
    if (receivers && receivers->empty()) {
        m_quietTable = &table;
        m_quietColumns = table.GetColumnsStamp();
        m_quietChanges = m_changes.load(std::memory_order_relaxed);
        return false;
    }
    std::size_t next = 0;  // the first place not looked at yet
    if (receivers) {
        for (const std::uint32_t at : *receivers) {
            if (m_tablesVersion != tables) break;
            CDataConsumer* consumer = (*consumers)[at];
            next = at + 1;
            if (consumer->m_active && StillRegistered(consumer, version) && visit(*consumer)) return true;
        }
        if (m_tablesVersion == tables) return false;
    }
    for (; next < consumers->size(); ++next) {
        CDataConsumer* consumer = (*consumers)[next];
        if (consumer->m_active && StillRegistered(consumer, version) &&
            consumer->Receives(table, generation) && visit(*consumer))
            return true;
    }
    return false;
}

template <class F>
void CDataConsumerSupport::ForEachConsumer(F&& visit) {
    Win32::CLock lock(m_lock);
    const Snapshot consumers = TakeSnapshot();
    const std::uint64_t version = m_version;
    for (CDataConsumer* consumer : *consumers)
        if (StillRegistered(consumer, version)) visit(*consumer);
}

template <class F>
void CDataConsumerSupport::ForEachCaught(const char* operation, QvDb2::CTable& table,
                                         const QvDb2::CRow* newRow, const QvDb2::CRow* oldRow, F&& visit) {
    ForEachConsumer([&](CDataConsumer& consumer) {
        if (!consumer.m_active || !consumer.HasTable(table.GetName().c_str())) return;
        try {
            visit(consumer);
        } catch (...) {
            const std::string failure = DescribeCurrentException();
            WriteErrorLog(operation, table, newRow, oldRow, failure.c_str());
        }
    });
}

void CDataConsumerSupport::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                    const QvDb2::CRow& oldRow, bool changed) {
    ForEachReceiver(table, [&](CDataConsumer& consumer) {
        try {
            consumer.DoUpdate(table, newRow, oldRow, changed);
        } catch (...) {
            const std::string failure = DescribeCurrentException();
            WriteErrorLog(table, newRow, oldRow, failure.c_str());
        }
        return false;
    });
}

bool CDataConsumerSupport::ConsumersTakeOldRow(const QvDb2::CTable& table) const {
    return ForEachReceiver(table, [&](const CDataConsumer& consumer) { return consumer.TakesOldRow(table); });
}

void CDataConsumerSupport::NotifyRowDeleted(QvDb2::CTable& table, const QvDb2::CRow& row) {
    ForEachCaught("OnRowDeleted", table, &row, &row,
                  [&](CDataConsumer& consumer) { consumer.OnRowDeleted(table, row); });
}

void CDataConsumerSupport::NotifyTableCleared(QvDb2::CTable& table) {
    ForEachCaught("OnTableCleared", table, nullptr, nullptr,
                  [&](CDataConsumer& consumer) { consumer.OnTableCleared(table); });
}

void CDataConsumerSupport::NotifyTableLoaded(QvDb2::CTable& table) {
    ForEachConsumer([&](CDataConsumer& consumer) {
        if (consumer.m_active && consumer.HasTable(table.GetName().c_str())) consumer.OnTableLoaded(table);
    });
}

void CDataConsumerSupport::NotifyDataLoadComplete() {
    Win32::CLock lock(m_lock);
    m_loadComplete = true;
    ForEachConsumer([](CDataConsumer& consumer) { consumer.OnDataLoadComplete(); });
}

void CDataConsumerSupport::NotifyDisconnected() {
    Win32::CLock lock(m_lock);
    m_loadComplete = false;
    ForEachConsumer([](CDataConsumer& consumer) { consumer.OnDisconnected(); });
}

void CDataConsumerSupport::NotifyReserved() {
    ForEachConsumer([](CDataConsumer& consumer) { consumer.OnReserved(); });
}

void CDataConsumerSupport::WriteErrorLog(const QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                         const QvDb2::CRow& oldRow, const char* failure) {
    WriteErrorLog("DoUpdate", table, &newRow, &oldRow, failure);
}

void CDataConsumerSupport::WriteErrorLog(const char* operation, const QvDb2::CTable& table,
                                         const QvDb2::CRow* newRow, const QvDb2::CRow* oldRow,
                                         const char* failure) {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    char time[64];
    std::snprintf(time, sizeof time, "\n\n%02d.%02d.%04d %02d:%02d:%02d", now.wDay, now.wMonth, now.wYear,
                  now.wHour, now.wMinute, now.wSecond);
    std::FILE* file = std::fopen("ErrorLog.txt", "ab");
    if (!file) return;
    const unsigned rows = newRow ? newRow->GetFieldCount() : 0;
    const unsigned sourceRows = oldRow ? oldRow->GetFieldCount() : 0;
    std::string record = std::string("ConsumersUpdate \"") + operation + "\" " + (failure ? failure : "");
    record += std::string("Time: ") + time + "\n";
    record += "Table: " + table.GetName() + "\n";
    record += "Row count: " + std::to_string(rows) + "\n";
    record += "SourceRow count: " + std::to_string(sourceRows) + "\n";
    if (rows > 0) record += std::string("Row ID: ") + newRow->GetField(0).GetString() + "\n";
    if (sourceRows > 0) record += std::string("SourceRow ID: ") + oldRow->GetField(0).GetString() + "\n";
    PutText(file, record);
    std::fclose(file);
}

}  // namespace QvController
