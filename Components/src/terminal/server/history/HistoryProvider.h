#pragma once
// The history requests of one server connection: numbered, turned into one to three "120" request
// texts, kept pending until their last part is answered, re-sent after every initial load and ended
// on a disconnect; the "220" answers decoded into row blocks for the requesting consumer.

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "terminal/foundation/Sync.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/server/ServerServices.h"
#include "terminal/server/history/HistoryConsumer.h"

namespace QvComm2 {
class CMessage;
}
namespace QvController {
class CBaseController;
}
namespace QvDb2 {
class CTable;
}
namespace QvMeta {
class CStructure;
}
class CRequestText;

// Column indexes of one table for the history acronyms; -1 where the table has none.
struct SHistoryFieldIndexes {
    int name = -1;
    int time = -1;
    int date = -1;
    int ask = -1;
    int bid = -1;
    int last = -1;
    int open = -1;
    int close = -1;
    int max = -1;
    int min = -1;
    int volume = -1;
    int yield = -1;
    int buySell = -1;
    int bank = -1;
    int lastLots = -1;
    int lastRubles = -1;
    int marketMaker = -1;
    int board = -1;
};

// Local calendar date "DD.MM.YYYY" and local time "HH:MM:SS" of a time value; the time of day of a
// count of seconds since midnight. Empty for a value that cannot be converted.
std::string FormatHistoryDate(TimeValue t);
std::string FormatHistoryTime(TimeValue t);
std::string FormatHistoryTimeOfDay(std::int32_t seconds);

class CHistoryProvider : public QvController::CDataConsumer, public IServerService {
public:
    explicit CHistoryProvider(QvController::CBaseController& controller);
    ~CHistoryProvider() override;

    void OnDataLoadComplete() override { OnLoadComplete(); }
    void OnDisconnected() override;
    void OnLoadComplete();

    // -1 asks for a new number. The number is written into the request and returned; 0 when nothing
    // could be built, or when a request of that number is pending (nothing is sent or kept then: the
    // answers of one number go to one request).
    virtual std::int32_t Request(SHistoryRequest& request, std::int32_t number);
    bool IsPending(std::int32_t number) const;
    // 0 removes every request of the consumer. The consumer is not told.
    virtual bool Cancel(CHistoryConsumer* consumer, std::int32_t number);
    virtual bool HasPendingRequest(const CHistoryConsumer* consumer) const;
    // A history answer the controller does not handle itself; true when it belonged to a pending
    // request of a known kind.
    bool ProcessAnswer(QvComm2::CMessage& message);

    // The one source of numbers for every consumer of the connection; any thread.
    virtual std::int32_t NextRequestNumber() { return ++m_counter; }
    bool IsOnline() const { return m_online; }
    std::size_t GetPendingCount() const;
    const SHistoryFieldIndexes& GetFieldIndexes(const QvDb2::CTable& table);

protected:
    QvController::CBaseController& m_controller;

private:
    // The texts of a request (one to three), each ready to send; empty when nothing can be built.
    std::vector<std::string> BuildTexts(SHistoryRequest& request);
    std::vector<std::string> BuildConditionText(SHistoryRequest& request);
    void SendTexts(const std::string& table, const std::vector<std::string>& texts);
    std::string GetRequestTableName(const SHistoryRequest& request) const;
    void AppendColumns(CRequestText& text, const SHistoryRequest& request,
                       const QvMeta::CStructure* structure, const SHistoryFieldIndexes& indexes);
    // The catalog's structure of a table; null when the catalog lacks it, and then column indexes
    // and field numbers are taken as the same.
    const QvMeta::CStructure* FindStructure(const std::string& table) const;
    // Requests name columns by their index in the table, the protocol by the catalog's field number;
    // -1 for none.
    static int FieldNumberOf(const QvMeta::CStructure* structure, int column);
    int ColumnOf(const QvMeta::CStructure* structure, int number);
    // The value columns a request asks for after the key, date and time: its column list, or the
    // columns of its mask's bits that the table has.
    static std::vector<int> GetValueColumns(const SHistoryRequest& request, const SHistoryFieldIndexes& f);
    bool Send(SHistoryRequest& request);

    void Decode(SHistoryRequest& stored, QvComm2::CMessage& message);
    template <class Row, class Store>
    void DecodeFixed(SHistoryRequest& stored, QvComm2::CMessage& message, std::int32_t type, bool needsTime,
                     Store store);
    void DecodeRows(SHistoryRequest& stored, QvComm2::CMessage& message);
    void DecodeRowsWithHeader(SHistoryRequest& stored, QvComm2::CMessage& message);

    std::map<std::string, SHistoryFieldIndexes> m_fieldIndexes;
    std::map<std::int32_t, SHistoryRequest> m_pending;
    // The numbers of the requests ended on this connection, whose late answers are dropped.
    std::set<std::int32_t> m_ended;
    std::vector<unsigned char> m_buffer;  // one block of a fixed layout
    std::atomic<bool> m_online{false};
    mutable Win32::CCriticalSection m_lock;
    std::atomic<std::int32_t> m_counter{0};
};

ServerServiceFactory MakeHistoryProviderFactory();
