#pragma once
// The consumers of a server controller's tables and their registry. Every notification arrives on the
// GUI thread; a pass walks the consumers in registry order under the registry's lock.

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "terminal/foundation/Sync.h"
#include "terminal/tables/Table.h"

namespace QvController {

class CDataConsumerSupport;

// The identity of a table for the consumers' one-table cache: a number given to each table the
// controller's data source makes, never reused in the process. 0 for a table that has none; such a
// table is looked up by name every time.
std::uint64_t GetTableGeneration(const QvDb2::CTable& table);
void AssignTableGeneration(QvDb2::CTable& table);

class CDataConsumer {
public:
    // Registers with `support`; null: a consumer of no controller, told nothing.
    explicit CDataConsumer(CDataConsumerSupport* support);
    virtual ~CDataConsumer();
    CDataConsumer(const CDataConsumer&) = delete;
    CDataConsumer& operator=(const CDataConsumer&) = delete;

    // A row was added (`changed` false: both rows are the new row) or changed from the old row.
    virtual void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                          bool changed);
    // Whether DoUpdate reads the old row of a change of the table. When no consumer of the table
    // does, the table keeps no copy of it and a change arrives with an empty row in its place.
    virtual bool TakesOldRow(const QvDb2::CTable& table) const;
    // The row holds the values it had.
    virtual void OnRowDeleted(QvDb2::CTable& table, const QvDb2::CRow& row);
    virtual void OnTableCleared(QvDb2::CTable& table);
    // The server finished the table's initial snapshot.
    virtual void OnTableLoaded(QvDb2::CTable& table);
    // The server finished the initial load of every subscribed table.
    virtual void OnDataLoadComplete();
    virtual void OnDisconnected();
    // Not raised by the controller layer.
    virtual void OnReserved();

    // A name already held stays once. Table names are compared exactly.
    void AddTable(const char* tableName);
    // Null removes every name.
    void RemoveTable(const char* tableName = nullptr);
    bool HasTable(const char* tableName) const;

    // While disabled no row or table notification arrives; nothing is replayed on enabling.
    void Disable();
    void Enable();
    void Deactivate() { Disable(); }
    void Activate() { Enable(); }
    bool IsActive() const { return m_active; }

    CDataConsumerSupport* GetSupport() const { return m_support; }

private:
    friend class CDataConsumerSupport;
    // The update filter: whether the consumer holds the table, answered from the cache while the
    // same table keeps coming.
    bool Receives(const QvDb2::CTable& table, std::uint64_t generation) const;

    CDataConsumerSupport* m_support;
    std::set<std::string, std::less<>> m_tables;
    mutable std::uint64_t m_lastTable = 0;
    mutable bool m_lastSubscribed = false;
    bool m_active = true;
};

// The registry of one controller's consumers (a base of the controller). It does not own them; every
// consumer must be destroyed or unregistered before the registry.
//
// A consumer may register or unregister consumers, itself included, from inside a notification: the
// pass walks the consumers registered when it began and skips those unregistered since.
class CDataConsumerSupport {
public:
    CDataConsumerSupport();
    virtual ~CDataConsumerSupport();
    CDataConsumerSupport(const CDataConsumerSupport&) = delete;
    CDataConsumerSupport& operator=(const CDataConsumerSupport&) = delete;

    void Register(CDataConsumer* consumer);
    // A consumer that is not registered: nothing.
    void Unregister(CDataConsumer* consumer);

    // Each consumer's failure is written to "ErrorLog.txt" in the current folder and the others are
    // still served.
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow, bool changed);
    // Whether an active consumer told of the table's changes reads their old row.
    bool ConsumersTakeOldRow(const QvDb2::CTable& table) const;
    void NotifyRowDeleted(QvDb2::CTable& table, const QvDb2::CRow& row);
    void NotifyTableCleared(QvDb2::CTable& table);
    // These three end the pass at a consumer's exception, which reaches the caller.
    void NotifyTableLoaded(QvDb2::CTable& table);
    // The flag is set, then the consumers are told.
    void NotifyDataLoadComplete();
    // The flag is cleared, then the consumers are told.
    void NotifyDisconnected();
    void NotifyReserved();

    // One record of a failed DoUpdate.
    void WriteErrorLog(const QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                       const char* failure);
    // The same for another notification (`operation` is its name in the heading); null rows count
    // as rows without values.
    void WriteErrorLog(const char* operation, const QvDb2::CTable& table, const QvDb2::CRow* newRow,
                       const QvDb2::CRow* oldRow, const char* failure);

    // True between the end of the initial data load and the next loss of the connection.
    bool IsDataLoadComplete() const { return m_loadComplete; }
    std::size_t GetConsumerCount() const;

protected:
    // The table last found to reach no consumer, while no consumer came, went or changed its tables.
    bool IsQuiet(const QvDb2::CTable& table) const {
        return &table == m_quietTable && table.GetColumnsStamp() == m_quietColumns &&
               m_changes.load(std::memory_order_acquire) == m_quietChanges;
    }

    bool m_loadComplete = false;

private:
    friend class CDataConsumer;
    using Snapshot = std::shared_ptr<const std::vector<CDataConsumer*>>;
    // Places in a snapshot.
    using Positions = std::shared_ptr<const std::vector<std::uint32_t>>;
    Snapshot TakeSnapshot() const;
    // Whether a consumer of the snapshot is still registered.
    bool StillRegistered(CDataConsumer* consumer, std::uint64_t version) const;
    // A consumer's tables changed.
    void TablesChanged();
    // The places of the consumers that hold the table, kept for the last table asked while neither
    // the consumers nor their tables change; null for a table without a generation.
    Positions Receivers(const QvDb2::CTable& table, std::uint64_t generation,
                        const Snapshot& consumers) const;
    // Whether the places kept are those of the table among `consumers`.
    bool ReceiversKept(std::uint64_t generation, const Snapshot& consumers) const;
    template <class F>
    void ForEachConsumer(F&& visit);
    // The active consumers that hold the table, in registry order; a visit that changes a
    // consumer's tables has the rest asked one by one. Stops when `visit` returns true.
    template <class F>
    bool ForEachReceiver(const QvDb2::CTable& table, F&& visit) const;
    template <class F>
    void ForEachCaught(const char* operation, QvDb2::CTable& table, const QvDb2::CRow* newRow,
                       const QvDb2::CRow* oldRow, F&& visit);

    mutable Win32::CCriticalSection m_lock;
    // Ordered by address, so that registration is logarithmic and the order stable.
    std::set<CDataConsumer*> m_consumers;
    // The consumers in order, made again after a change; a pass holds the one it began with.
    mutable Snapshot m_snapshot;
    std::uint64_t m_version = 0;
    std::uint64_t m_tablesVersion = 0;
    mutable Snapshot m_receiversFrom;
    mutable std::uint64_t m_receiversOf = 0;
    mutable std::uint64_t m_receiversTables = 0;
    mutable Positions m_receivers;
    // Counts the changes of the consumers and of their tables, each made under the lock.
    std::atomic<std::uint64_t> m_changes{0};
    // The table last found to reach no consumer, by its address and columns stamp (which no other
    // table is given), and the count of changes then: while the count stays, its rows are answered
    // without the lock. Written by passes only, which run on the GUI thread.
    mutable const QvDb2::CTable* m_quietTable = nullptr;
    mutable std::uint64_t m_quietColumns = 0;
    mutable std::uint64_t m_quietChanges = 0;
};

}  // namespace QvController
