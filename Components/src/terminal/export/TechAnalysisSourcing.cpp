// Where the technical-analysis export's quotes come from: the day's trades of a symbol asked of the
// history provider, and the live rows of the server's trades and quotes tables. All on the GUI thread.
#include <algorithm>
#include <ctime>

#include "platform/kernel/Time.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/export/ExportTechAnalysis.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/TimeHelpers.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"

// What an instrument's quotes row gives every quote of it.
struct CExportTechAnalysis::SQuotesRow {
    // FindQuotesRow and DoUpdate fill these four by position from I_MIN, I_MAX, I_BID and I_ASK,
    // so reordering the fields would swap values without any compile error.
    double low = 0;
    double high = 0;
    double bid = 0;
    double ask = 0;
};

namespace {

// Index tables match an entry by its security code whatever its market.
bool IsIndexTable(const std::string& name) {
    return name == "INDEXES" || name == "INDEXES__MIN" || name == "INDEXES__DAILY";
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

double Real(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    return row.GetFieldOrDefault(table, acronym, CVarType()).GetDouble();
}

}  // namespace

// Joins a row's date and its time text into one local time, with 0 as the single answer for
// anything unreadable. The text must be exactly eight characters: "9:05:00" has seven and gives 0.
// The date may come as a string or as an OLE date number.
TimeValue CExportTechAnalysis::DateTimeFromDateAndTime(const CVarType& date, const std::string& time) {
    int hour = 0, minute = 0, second = 0;
    if (time.size() != 8 || !ParseTimeString(time.c_str(), hour, minute, second)) return 0;
    int day = 0, month = 0, year = 0;
    if (date.GetType() == VT_BSTR) {
        if (!ParseDateString(date.GetString(), day, month, year)) return 0;
    } else {
        SYSTEMTIME broken{};
        // Only the calendar day is taken from a numeric date: 45292.0 and 45292.75 both give 1
        // January 2024, and the hour comes from the time text alone.
        const double value = date.GetDouble();
        if (value <= 0 || !::VariantTimeToSystemTime(value, &broken)) return 0;
        day = broken.wDay;
        month = broken.wMonth;
        year = broken.wYear;
    }
    const TimeValue result = MakeLocalTime(day, month, year, hour, minute, second);
    // A failed conversion is folded into 0 too, so callers need to test for just one value.
    return result > 0 ? result : 0;
}

// Answers only when the market has exactly one such table. None and several both give an empty
// name, which RequestSymbolHistory passes on in its request without a column mask.
std::string CExportTechAnalysis::FindTradesTable(const std::string& marketCode) const {
    std::vector<QvMeta::CCatalogObject*> tables;
    const_cast<CServerController&>(m_controller)
        .GetCatalog()
        .GetObjectsOfKind(QvMeta::kTable, 2, marketCode.c_str(), tables, true);
    return tables.size() == 1 ? tables.front()->GetName() : std::string();
}

bool CExportTechAnalysis::FindQuotesRow(const SExportTASymbol& entry, SQuotesRow& row) {
    std::vector<QvMeta::CCatalogObject*> tables;
    m_controller.GetCatalog().GetLinkedObjects(QvMeta::kTable, 1, entry.marketcode.c_str(), tables);
    std::vector<double> values;
    // The table count is tested first, so the fields are not asked for without a single linked
    // table, and the size test protects the four indexes below. On false the caller's row stays as
    // it was.
    if (tables.size() != 1 ||
        !m_controller.GetQuoteFields(entry.marketcode, entry.secname, {"I_MIN", "I_MAX", "I_BID", "I_ASK"},
                                     values) ||
        values.size() != 4)
        return false;
    row = {values[0], values[1], values[2], values[3]};
    return true;
}

void CExportTechAnalysis::RequestSymbolHistory(const std::string& symbol) {
    const SExportTASymbol entry = FindSymbol(symbol);
    if (entry.marketcode.empty() || entry.secname.empty()) return;
    SHistoryRequest request;
    request.kind = 5;
    request.instrument = entry.secname;
    request.table = FindTradesTable(entry.marketcode);
    // The same items flag picks lastLots or lastRubles in OnHistoryRows, so the mask and that
    // choice have to change together.
    if (!request.table.empty()) request.columnMask = entry.items ? 2052 : 4100;
    const CSettings* settings = Settings();
    {
        Win32::CLock lock(m_lock);
        CSymbolHistoryQueue* queue = FindQueue(symbol);
        if (!queue) return;
        // With history switched off the queue counts as answered at once; left in its earlier
        // state, it would have no request whose end could release it.
        if (!settings || settings->m_exportTA.ExportHistory == 0) {
            queue->SetState(CSymbolHistoryQueue::kHistoryAnswered);
            if (m_wake) m_wake->Set();
            return;
        }
        // A symbol handed over today asks from its last-sent time on, any other for the whole day.
        const TimeValue now = std::time(nullptr);
        const auto sent = m_lastSent.find(symbol);
        const TimeValue lastSent = sent == m_lastSent.end() ? 0 : sent->second;
        // Last sent at 10:30 today and now 14:00: the request starts from 10:30 and is split. Last
        // sent yesterday, or never: it carries the present time instead.
        if (lastSent != 0 && GetDayStart(lastSent) == GetDayStart(now)) {
            request.from = lastSent;
            request.split = true;
        } else {
            request.from = now;
        }
        // History already held moves the start forward only. With 10:30 from above and a newest
        // held record of 11:00, the request starts from 11:00.
        if (queue->GetNewestHistoryTime() > request.from) request.from = queue->GetNewestHistoryTime();
        // Set before the lock is let go, so OnDataLoadComplete passes over this symbol instead of
        // asking for it twice.
        queue->SetState(CSymbolHistoryQueue::kWaitingForHistory);
    }
    // The provider's lock comes before the export's: it is asked without it.
    const std::int32_t number = RequestHistory(request);
    Win32::CLock lock(m_lock);
    // Looked up again because the lock was released during the request, and the earlier pointer
    // can't be relied on after that.
    CSymbolHistoryQueue* queue = FindQueue(symbol);
    if (!queue) return;
    if (number == 0) {
        // Nothing could be asked (no single trades table for the market): the queue streams at once
        // instead of waiting for an answer that never comes.
        queue->SetState(CSymbolHistoryQueue::kHistoryAnswered);
        if (m_wake) m_wake->Set();
        return;
    }
    // This number is the only link between the answer and the queue: OnHistoryRows and
    // OnHistoryEnd find the queue by it.
    queue->SetRequestId(number);
}

void CExportTechAnalysis::OnHistoryRows(const SHistoryRequest& request, const SHistoryRows& rows) {
    if (!m_running || rows.type != kHistoryLastVolumes) return;
    Win32::CLock lock(m_lock);
    CSymbolHistoryQueue* queue = nullptr;
    for (const auto& [symbol, candidate] : m_queues)
        if (candidate->GetRequestId() == request.number) queue = candidate.get();
    // An answer to a request that no queue here holds is ignored.
    if (!queue) return;
    const SExportTASymbol entry = FindSymbol(queue->GetSymbol());
    SQuotesRow quotes;
    // Read once for the batch, so every past trade in it carries the instrument's present high and
    // low, not those at the time of the trade.
    const bool hasQuotes = FindQuotesRow(entry, quotes);
    const bool bidAsk = BidAskOn();
    for (int i = 0; i < rows.count; ++i) {
        const SHistoryLastVolume& record = rows.At<SHistoryLastVolume>(i);
        if (record.time <= 0) continue;
        SExportTAQuote quote;
        quote.time = record.time;
        quote.last = record.price;
        quote.volume = entry.items ? record.lastLots : record.lastRubles;
        if (hasQuotes) {
            quote.high = quotes.high;
            quote.low = quotes.low;
            if (bidAsk) {
                quote.bid = quotes.bid;
                quote.ask = quotes.ask;
            }
        }
        queue->PushHistory(quote);
        m_newestTradeTime = std::max(m_newestTradeTime, record.time);
    }
}

void CExportTechAnalysis::OnHistoryEnd(const SHistoryRequest& request) {
    if (!m_running) return;
    Win32::CLock lock(m_lock);
    for (const auto& [symbol, queue] : m_queues)
        if (queue->GetRequestId() == request.number) {
            // Batches are appended as they come and sorted once here, before the state tells that
            // the history is complete.
            queue->SortHistory();
            queue->SetState(CSymbolHistoryQueue::kHistoryAnswered);
            if (m_wake) m_wake->Set();
        }
}

void CExportTechAnalysis::OnDataLoadComplete() {
    // The catalog may have come with this load: its trades and quotes tables are subscribed again.
    if (m_running) Subscribe();
    for (const std::string& symbol : GetRequestedSymbols()) StartSymbol(symbol);
    // The symbols are gathered under the lock and asked for after it is released, since
    // RequestSymbolHistory must call the provider without holding it.
    std::vector<std::string> recent, rest;
    {
        Win32::CLock lock(m_lock);
        for (const auto& [symbol, queue] : m_queues) {
            if (queue->GetState() == CSymbolHistoryQueue::kWaitingForHistory) continue;
            const auto sent = m_lastSent.find(symbol);
            // Measured from the newest trade seen, not from the clock: with that at 15:00, a
            // symbol sent at 14:20 is recent, while one sent at 14:00 exactly is not.
            const bool isRecent = sent != m_lastSent.end() && sent->second > m_newestTradeTime - 3600;
            (isRecent ? recent : rest).push_back(symbol);
        }
    }
    // Symbols handed over within the last hour of trading are asked for first.
    for (const std::string& symbol : recent) RequestSymbolHistory(symbol);
    for (const std::string& symbol : rest) RequestSymbolHistory(symbol);
    Win32::CLock lock(m_lock);
    // Set last: until then DoUpdate drops live rows, so none is handled before the queues are
    // started and their history asked for.
    m_loadComplete = true;
}

void CExportTechAnalysis::OnDisconnected() {
    // DoUpdate fills both lists again from the catalog when it finds them empty, so names from the
    // old connection don't outlive it.
    m_tradesTables.clear();
    m_quotesTables.clear();
    Win32::CLock lock(m_lock);
    m_loadComplete = false;
}

// Turns one changed row into a live quote: the table decides whether it is a trade or a quotes
// row, the code and market find the exported symbol, and the quote goes to that symbol's queue.
void CExportTechAnalysis::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&,
                                   bool) {
    if (!m_running || !m_loadComplete) return;
    if (m_tradesTables.empty()) m_tradesTables = CatalogTables(2);
    if (m_quotesTables.empty()) m_quotesTables = CatalogTables(1);
    std::string name = table.GetName();
    // A trailing asterisk is cut so that "ABC*" matches the catalog's "ABC".
    if (!name.empty() && name.back() == '*') name.pop_back();
    const bool trades = Contains(m_tradesTables, name);
    if (!trades && !Contains(m_quotesTables, name)) return;
    const bool bidAsk = BidAskOn();
    // Quotes rows matter only for bid and ask; with those off, trades alone feed the queues.
    if (!trades && !bidAsk) return;
    const int dateColumn = table.GetColumnIndex("I_DATE", -1);
    const int timeColumn = table.GetColumnIndex("I_TIME", -1);
    const int lastColumn = table.GetColumnIndex("I_LAST", -1);
    // A row of a table without them gives no quote.
    if (dateColumn < 0 || timeColumn < 0 || lastColumn < 0) return;
    try {
        const TimeValue time =
            DateTimeFromDateAndTime(newRow.GetField(static_cast<unsigned>(dateColumn)),
                                    newRow.GetField(static_cast<unsigned>(timeColumn)).GetString());
        // A trade whose time cannot be read is dropped, never dated 1970.
        if (time == 0) return;
        {
            // The newest time advances even for a row of no exported symbol, as it stands for
            // trading as a whole. The lock is held just for this and taken again for the push.
            Win32::CLock lock(m_lock);
            m_newestTradeTime = std::max(m_newestTradeTime, time);
        }
        const int codeColumn = table.GetColumnIndex("I_SECCODE", -1);
        const std::string code =
            newRow.GetFieldOrDefault(table, codeColumn >= 0 ? "I_SECCODE" : "I_NAME", CVarType()).GetString();
        const CSettings* settings = Settings();
        if (!settings) return;
        const SExportTASymbol* entry = nullptr;
        // A code can occur in several markets, so the market's own table must match as well. The
        // first match wins, and entry points into the settings themselves.
        for (const auto& [symbol, candidate] : settings->m_exportTA.symbols) {
            if (candidate.secname != code) continue;
            const bool matches = trades ? m_controller.GetMarketTableName(candidate.marketcode, 2) == name ||
                                              IsIndexTable(name)
                                        : m_controller.GetMarketTableName(candidate.marketcode, 1) == name;
            if (matches) {
                entry = &candidate;
                break;
            }
        }
        if (!entry) return;
        const double last = newRow.GetField(static_cast<unsigned>(lastColumn)).GetDouble();
        SExportTAQuote quote;
        quote.time = time;
        quote.volume = static_cast<std::int32_t>(
            newRow.GetFieldOrDefault(table, entry->items ? "I_LASTVOLLOT" : "I_LASTVOLRUB", CVarType())
                .GetULong());
        std::vector<QvMeta::CCatalogObject*> linked;
        m_controller.GetCatalog().GetLinkedObjects(QvMeta::kTable, 1, entry->marketcode.c_str(), linked);
        SQuotesRow quotes;
        bool fromRow = false;
        // With one linked quotes table the values are looked up there, and stay unset if that
        // fails. With none or several, the changed row itself supplies them.
        if (linked.size() == 1) {
            fromRow = FindQuotesRow(*entry, quotes);
        } else {
            quotes = {Real(table, newRow, "I_MIN"), Real(table, newRow, "I_MAX"),
                      Real(table, newRow, "I_BID"), Real(table, newRow, "I_ASK")};
            fromRow = true;
        }
        if (fromRow) {
            quote.high = quotes.high;
            quote.low = quotes.low;
            if (bidAsk) {
                quote.bid = quotes.bid;
                quote.ask = quotes.ask;
            }
        }
        // A quotes row with bid and ask on carries a quote change only.
        if (!bidAsk || trades) quote.last = last;
        Win32::CLock lock(m_lock);
        CSymbolHistoryQueue* queue = FindQueue(entry->symbol);
        if (!queue) return;
        // Pushed before the wake-up, so whoever wakes finds the quote in the queue.
        queue->PushLive(quote);
        if (m_wake) m_wake->Set();
    } catch (const Win32::CException&) {
        // A row the export cannot read gives no quote.
    }
}
