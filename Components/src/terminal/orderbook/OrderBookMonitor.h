#pragma once
// The live books of one server connection: the quotes of every instrument somebody watches, one book
// per table, board and code, and the watchers of each, called after every change of their book. The
// derived feed is told when a book comes and goes and brings the quotes in through UpdateRow,
// DeleteRow and ClearTable. Everything runs on the GUI thread, but for the workbook export's worker,
// which reads the books it writes under the monitor's lock.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "terminal/orderbook/OrderBookRecords.h"
#include "terminal/tables/values/VarType.h"

namespace QvDb2 {
class CTable;
}

class COrderBookSubscription;

// One quote; an empty value of a change leaves the stored one as it is.
struct SOrderBookQuote {
    std::int64_t key = 0;
    // Beside the key, so that a change reaches its book from the quote's first bytes.
    COrderBookSubscription* book = nullptr;
    CVarType time;
    CVarType date;
    CVarType price;
    CVarType volume;
    CVarType side;
    CVarType yield;
    CVarType bank;
    CVarType marketMaker;
};

class COrderBookMonitor;

class COrderBookSubscription {
public:
    COrderBookSubscription(COrderBookMonitor& monitor, SOrderBookKey key)
        : m_monitor(monitor), m_key(std::move(key)) {}

    const SOrderBookKey& GetKey() const { return m_key; }
    // The quotes in arrival order (or the order the last ladder sorted them in); an empty set of
    // market makers takes every quote, a non-empty one only the quotes of those makers.
    std::size_t GetRows(std::vector<SOrderBookRow>& out, const std::set<std::string>* marketMakers = nullptr);
    // One record per level of the grid from `from` to `to` (0: the price of the first or last quote;
    // the range always covers the quotes) in steps of `step`; a quote off the grid is placed on the
    // nearest level, and the quotes of one level add up. 0 records for a step of 0 or less and for a
    // grid of 20,000 levels or more.
    std::size_t GetLadder(std::vector<SOrderBookRow>& out, double from, double to, double step,
                          const std::set<std::string>* marketMakers = nullptr);
    // The levels GetLadder would walk, without its limit; 0 for a step of 0 or less.
    std::size_t GetLadderSize(double from, double to, double step);
    std::size_t GetViewerCount() const { return m_viewers.size(); }

private:
    friend class COrderBookMonitor;
    void AddViewer(IOrderBookViewer* viewer);
    void NotifyViewers();
    void Sort();
    // The grid's bounds; false when there is no grid.
    bool Bounds(double& from, double& to, double step, std::size_t& levels);

    COrderBookMonitor& m_monitor;
    SOrderBookKey m_key;
    std::set<IOrderBookViewer*> m_viewers;
    // Held by the monitor's quotes of the book's table.
    std::vector<SOrderBookQuote*> m_quotes;
};

class COrderBookMonitor {
public:
    static constexpr std::size_t kLadderLimit = 20000;

    COrderBookMonitor() = default;
    virtual ~COrderBookMonitor();
    COrderBookMonitor(const COrderBookMonitor&) = delete;
    COrderBookMonitor& operator=(const COrderBookMonitor&) = delete;

    // Null when the connection has no table of the key's name. A viewer subscribed twice stays once
    // and is called at the second subscription.
    COrderBookSubscription* Subscribe(const SOrderBookKey& key, IOrderBookViewer* viewer);
    void Unsubscribe(COrderBookSubscription* book, IOrderBookViewer* viewer);

    // A change of a quote the monitor holds, or with `insertAllowed` a new quote of a book it has.
    void UpdateRow(const std::string& table, const std::string& board, const std::string& code,
                   std::unique_ptr<SOrderBookQuote> change, bool insertAllowed);
    void DeleteRow(const std::string& table, std::int64_t key);
    void ClearTable(const std::string& table);

    // Held around every operation and read of a book. Recursive: viewers read their book while they
    // are told of its change.
    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }

protected:
    // The table of that name of the connection; null when it has none.
    virtual const QvDb2::CTable* FindTable(const std::string& name) const = 0;
    virtual void OnSubscribe(const std::string& table, const std::string& board, const std::string& code,
                             bool firstBookOfTable) = 0;
    virtual void OnUnsubscribe(const std::string& table, const std::string& board, const std::string& code,
                               bool lastBookOfTable) = 0;

private:
    using BookKey = std::pair<std::string, std::string>;  // book board, code
    // The board of the key's book: empty for a table without TRADEBOARD, whose boards share one book.
    std::string BookBoard(const QvDb2::CTable& table, const SOrderBookKey& key) const;

    // A table's books and the quotes of all of them by key, held where one hash look-up of a change
    // finds the quote itself.
    struct STableBooks {
        std::map<BookKey, std::unique_ptr<COrderBookSubscription>> books;
        std::unordered_map<std::int64_t, SOrderBookQuote> quotes;
    };
    std::map<std::string, STableBooks> m_tables;
    std::recursive_mutex m_lock;
};

class COrderBookMonitorLock {
public:
    explicit COrderBookMonitorLock(COrderBookMonitor& monitor) : m_monitor(monitor) { m_monitor.Lock(); }
    ~COrderBookMonitorLock() { m_monitor.Unlock(); }
    COrderBookMonitorLock(const COrderBookMonitorLock&) = delete;
    COrderBookMonitorLock& operator=(const COrderBookMonitorLock&) = delete;

private:
    COrderBookMonitor& m_monitor;
};
