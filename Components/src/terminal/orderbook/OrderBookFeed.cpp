/*
 * Feeds order book monitors from two sources: live table rows, which arrive in DoUpdate, and
 * history answers, which arrive in OnHistoryRows. Both are turned into an SOrderBookQuote and
 * passed to UpdateRow. m_subscriptions maps table, board and code to the number under which the
 * server knows the subscription, and that number is needed again to release it. Subscribing while
 * offline only records the entry; OnDataLoadComplete later sends the requests for everything
 * recorded.
 */
#include "terminal/orderbook/OrderBookFeed.h"

#include <cstdio>
#include <ctime>
#include <set>

#include "terminal/protocol/comm/RequestText.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/history/HistoryProvider.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/values/Row.h"

namespace {

// Serves columns that a table may lack. The result is a reference, either into the row or to one
// shared empty value, so copy it if it must outlive the row.
const CVarType& Column(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    static const CVarType kNone;
    const int index = table.GetColumnIndex(acronym, -1);
    return index < 0 ? kNone : row.GetField(static_cast<unsigned>(index));
}

// A value without text becomes an empty string, since building a std::string from null is
// undefined.
std::string Text(const CVarType& value) {
    const char* text = value.GetString();
    return text ? text : "";
}

// Reads the first character, so `text` must not be null; an empty text becomes a value that holds
// nothing.
CVarType TextOrNone(const char* text) { return *text ? CVarType(text) : CVarType(); }

}  // namespace

COrderBookMonitorConsumer::COrderBookMonitorConsumer(CServerController& controller)
    : CDataConsumer(&controller),
      CHistoryConsumer(controller.GetHistoryProvider()),
      m_controller(controller) {}

COrderBookMonitorConsumer::~COrderBookMonitorConsumer() { m_subscriptions.clear(); }

const QvDb2::CTable* COrderBookMonitorConsumer::FindTable(const std::string& name) const {
    QvDb2::CDataSource* source = m_controller.GetDataSource();
    return source ? source->GetTable(name.c_str()) : nullptr;
}

// A connection alone is not enough: until the load completes, requests are held back and left to
// OnDataLoadComplete.
bool COrderBookMonitorConsumer::Online() {
    return m_controller.IsConnected() && m_controller.IsDataLoadComplete();
}

void COrderBookMonitorConsumer::Send(const std::string& table, const std::string& text) {
    m_controller.SendRequest(table, text, false);
}

// FS "122" GS table US "0" US number US "OR" GS "=" RS "1" US code FS
void COrderBookMonitorConsumer::SendSubscribe(const std::string& table, const std::string& code,
                                              std::int32_t number) {
    // The code is converted to the server's form only in this text; m_subscriptions keeps the
    // caller's form, which OnUnsubscribe looks up.
    CRequestText text;
    text.Fs("122")
        .Gs(table)
        .Us("0")
        .UsNumber(number, true)
        .Us("OR")
        .Gs("=")
        .Rs("1")
        .Us(m_controller.CodeToServer(code));
    Send(table, text.Fs(nullptr).GetText());
}

void COrderBookMonitorConsumer::RequestBookHistory(const std::string& table, const std::string& board,
                                                   const std::string& code) {
    SHistoryRequest request;
    request.kind = 4;
    // The provider converts the code for the server; the answer comes back under this one.
    request.instrument = code;
    request.table = table;
    request.board = board;
    request.columnMask = 1804;  // price, volume, yield, side and bank
    RequestHistory(request);
}

void COrderBookMonitorConsumer::OnSubscribe(const std::string& table, const std::string& board,
                                            const std::string& code, bool firstBookOfTable) {
    // emplace leaves an existing entry alone and returns its number. With the counter at 5 a new
    // book gets 5; subscribing to it again sends 5 once more, although the counter has reached 6.
    const std::int32_t number =
        m_subscriptions.emplace(SOrderBookKey{table, board, code}, m_counter).first->second;
    // Done offline too, so the table is already registered when the load completes and
    // OnDataLoadComplete need not add it.
    if (firstBookOfTable) AddTable(table.c_str());
    if (Online()) {
        RequestBookHistory(table, board, code);
        SendSubscribe(table, code, number);
        // The start request goes out once for a table, with its first book, after that book's own
        // subscription.
        if (firstBookOfTable) {
            CRequestText start;
            Send(table, start.Fs("106").Gs(table).Fs(nullptr).GetText());
        }
    }
    // Moves on even when the number was not used, which leaves gaps but never gives a number just
    // issued to the next book.
    ++m_counter;
}

void COrderBookMonitorConsumer::OnUnsubscribe(const std::string& table, const std::string& board,
                                              const std::string& code, bool lastBookOfTable) {
    const auto found = m_subscriptions.find(SOrderBookKey{table, board, code});
    // The number must be read before the erase, which invalidates `found`. An unknown key yields
    // 0, and the release below is then skipped.
    const std::int32_t number = found == m_subscriptions.end() ? 0 : found->second;
    if (found != m_subscriptions.end()) m_subscriptions.erase(found);
    if (lastBookOfTable) RemoveTable(table.c_str());
    // The entry is already gone by now, so a book closed while offline is not subscribed again at
    // the next load.
    if (!Online()) return;
    if (lastBookOfTable) {
        CRequestText stop;
        Send(table, stop.Fs("103").Gs(table).Fs(nullptr).GetText());
    }
    // Number 0 would release every instrument of the table.
    if (number == 0) return;
    CRequestText release;
    Send(table, release.Fs("123").Gs(table).UsNumber(number, true).Fs(nullptr).GetText());
}

// Replays every recorded book under its existing number, so a later release still matches. It does
// not ask Online(), as the call itself reports that the load is done.
void COrderBookMonitorConsumer::OnDataLoadComplete() {
    std::set<std::string> started;
    for (const auto& [key, number] : m_subscriptions) {
        RequestBookHistory(key.tableName, key.board, key.code);
        SendSubscribe(key.tableName, key.code, number);
        // insert reports true only the first time a table name is seen, so three books of one
        // table cause three subscriptions but a single start request.
        if (started.insert(key.tableName).second) {
            CRequestText start;
            Send(key.tableName, start.Fs("106").Gs(key.tableName).Fs(nullptr).GetText());
        }
    }
}

// Columns differ between tables, so presence is tested before a choice: I_NAME is preferred to
// I_SECCODE for the code, and I_LASTVOLSHT to I_VOLUME for the volume. A table without TRADEBOARD
// gives an empty board.
void COrderBookMonitorConsumer::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&,
                                         bool changed) {
    auto quote = std::make_unique<SOrderBookQuote>();
    quote->key = newRow.GetField(0u).GetInt64();
    const bool hasName = table.GetColumnIndex("I_NAME", -1) >= 0;
    const std::string code = Text(newRow.GetField(table, hasName ? "I_NAME" : "I_SECCODE"));
    const bool hasBoard = table.GetColumnIndex("TRADEBOARD", -1) >= 0;
    const std::string board = hasBoard ? Text(newRow.GetField(table, "TRADEBOARD")) : std::string();
    quote->time = newRow.GetField(table, "I_TIME");
    quote->date = newRow.GetField(table, "I_DATE");
    quote->volume =
        newRow.GetField(table, table.GetColumnIndex("I_LASTVOLSHT", -1) >= 0 ? "I_LASTVOLSHT" : "I_VOLUME");
    quote->price = newRow.GetField(table, "I_PRICE");
    quote->side = newRow.GetField(table, "I_BUYSELL");
    const int yield = table.GetColumnIndex("I_DOHODN", -1);
    // A missing yield becomes the number 0.0, unlike bank and market maker, which stay empty.
    quote->yield = yield < 0 ? CVarType(0.0) : newRow.GetField(static_cast<unsigned>(yield));
    quote->bank = Column(table, newRow, "I_BANK");
    quote->marketMaker = Column(table, newRow, "I_MARKETMAKERID");
    // The last argument is the reverse of `changed`; history rows pass true there, so they are
    // treated like rows that are not changes.
    UpdateRow(table.GetName(), board, code, std::move(quote), !changed);
}

void COrderBookMonitorConsumer::OnRowDeleted(QvDb2::CTable& table, const QvDb2::CRow& row) {
    // Field 0 is the same key that DoUpdate stores in the quote, which is how the row is found
    // again.
    DeleteRow(table.GetName(), row.GetField(0u).GetInt64());
}

void COrderBookMonitorConsumer::OnTableCleared(QvDb2::CTable& table) { ClearTable(table.GetName()); }

void COrderBookMonitorConsumer::FormatStamp(std::int64_t stamp, std::string& time, std::string& date) {
    // Stamps are 32-bit seconds; one before 1970 has no local time, as the server's clock knows it.
    const std::time_t value = static_cast<std::int32_t>(stamp);
    std::tm local{};
    const bool known = value >= 0 && ::localtime_r(&value, &local);
    char text[32];
    // The precision pads to two digits, so 9:05:03 becomes "09:05:03". An unknown stamp gives
    // "-01:-01:-01" here and "00.00.0000" for the date.
    std::snprintf(text, sizeof text, "%2.2d:%2.2d:%2.2d", known ? local.tm_hour : -1,
                  known ? local.tm_min : -1, known ? local.tm_sec : -1);
    time = text;
    std::snprintf(text, sizeof text, "%2.2d.%2.2d.%4.4d", known ? local.tm_mday : 0,
                  known ? local.tm_mon + 1 : 0, known ? local.tm_year + 1900 : 0);
    date = text;
}

void COrderBookMonitorConsumer::OnHistoryRows(const SHistoryRequest& request, const SHistoryRows& rows) {
    // The loop reads the batch as SHistoryTrade records, so a batch of another type must not get
    // past this point.
    if (rows.type != kHistoryTrades) return;
    for (int i = 0; i < rows.count; ++i) {
        const SHistoryTrade& row = rows.At<SHistoryTrade>(i);
        auto quote = std::make_unique<SOrderBookQuote>();
        quote->key = row.key;
        std::string time, date;
        FormatStamp(row.time, time, date);
        quote->time = CVarType(time.c_str());
        quote->date = CVarType(date.c_str());
        quote->price = CVarType(row.price);
        quote->volume = CVarType(static_cast<LONG>(static_cast<std::uint32_t>(row.volume)));
        quote->side = CVarType(static_cast<LONG>(row.buySell));
        quote->yield = CVarType(row.yield);
        quote->bank = TextOrNone(row.bank);
        quote->marketMaker = TextOrNone(row.marketMaker);
        // The board comes from the row but the code from the request, so the quote reaches the
        // book under the code it was subscribed with.
        UpdateRow(request.table, row.board, request.instrument, std::move(quote), true);
    }
}

ServerServiceFactory MakeOrderBookMonitorFactory() {
    // The lambda captures nothing, so one factory can serve several controllers, each call
    // building a separate consumer that the caller owns.
    return [](CServerController& owner) -> std::unique_ptr<IServerService> {
        return std::make_unique<COrderBookMonitorConsumer>(owner);
    };
}
