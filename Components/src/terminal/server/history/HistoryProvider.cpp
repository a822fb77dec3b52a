/*
 * Turns a consumer's history request into request texts, sends them through the controller and
 * matches what comes back by request number. Request builds and sends, then files a copy in
 * m_pending; ProcessAnswer looks that copy up, passes rows to Decode and counts finished parts
 * down to the consumer's OnHistoryEnd. A number leaving m_pending goes into m_ended until the next
 * disconnect, so late answers are still claimed here. Both containers are guarded by m_lock, which
 * is held while OnHistoryEnd runs and is taken again by Cancel, so its own thread must be able to
 * re-enter it.
 */
#include "terminal/server/history/HistoryProvider.h"

#include <cstdio>
#include <ctime>

#include "terminal/foundation/Exception.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"

namespace {

// The first acronym of the list that the table has.
int FirstColumn(const QvDb2::CTable& table, std::initializer_list<const char*> acronyms) {
    for (const char* acronym : acronyms) {
        // The -1 default keeps a missing acronym apart from a real column 0.
        const int index = table.GetColumnIndex(acronym, -1);
        if (index >= 0) return index;
    }
    return -1;
}

// The operator is glued to the front of the value: "<" with "15:00:00" goes out as "<15:00:00"
// after the field number.
void AddCondition(CRequestText& text, int column, const char* op, const std::string& value) {
    text.RsNumber(column, true).Us(op + value);
}

}  // namespace

std::string FormatHistoryDate(TimeValue t) { return FormatLocalTime(t, "%d.%m.%Y"); }

std::string FormatHistoryTime(TimeValue t) { return FormatLocalTime(t, "%H:%M:%S"); }

std::string FormatHistoryTimeOfDay(std::int32_t seconds) {
    if (seconds < 0) return {};
    char text[16];
    // 3725 seconds give "01:02:05". Hours wrap at 24, so 86400 prints as "00:00:00".
    std::snprintf(text, sizeof text, "%2.2d:%2.2d:%2.2d", (seconds / 3600) % 24, (seconds / 60) % 60,
                  seconds % 60);
    return text;
}

CHistoryProvider::CHistoryProvider(QvController::CBaseController& controller)
    : CDataConsumer(&controller), m_controller(controller) {}

CHistoryProvider::~CHistoryProvider() = default;

const SHistoryFieldIndexes& CHistoryProvider::GetFieldIndexes(const QvDb2::CTable& table) {
    // The acronyms are looked up once per table name; later calls get the stored indexes, without
    // reading the table's columns again.
    const auto found = m_fieldIndexes.find(table.GetName());
    if (found != m_fieldIndexes.end()) return found->second;
    SHistoryFieldIndexes f;
    f.name = FirstColumn(table, {"I_SECCODE", "I_NAME", "I_SHORTNAME"});
    f.time = FirstColumn(table, {"I_TIME"});
    f.date = FirstColumn(table, {"I_DATE"});
    f.ask = FirstColumn(table, {"I_ASK"});
    f.bid = FirstColumn(table, {"I_BID"});
    f.last = FirstColumn(table, {"I_LAST", "I_PRICE"});
    f.open = FirstColumn(table, {"I_OPEN"});
    f.close = FirstColumn(table, {"I_CLOSE"});
    f.max = FirstColumn(table, {"I_MAX"});
    f.min = FirstColumn(table, {"I_MIN"});
    // Order is preference: a table with both I_VOLRUB and I_VOLUME uses I_VOLRUB. Where
    // I_LASTVOLLOT is chosen, volume and lastLots hold the same index.
    f.volume = FirstColumn(table, {"I_VOLLOT", "I_LASTVOLLOT", "I_VOLRUB", "I_VOLUME", "I_LASTVOLSHT"});
    f.yield = FirstColumn(table, {"I_DOHODN"});
    f.buySell = FirstColumn(table, {"I_BUYSELL"});
    f.bank = FirstColumn(table, {"I_BANK"});
    f.lastLots = FirstColumn(table, {"I_LASTVOLLOT"});
    f.lastRubles = FirstColumn(table, {"I_LASTVOLRUB"});
    f.marketMaker = FirstColumn(table, {"I_MARKETMAKERID"});
    f.board = FirstColumn(table, {"TRADEBOARD"});
    // Map entries do not move when others are added, so the reference BuildTexts keeps stays valid
    // as more tables are cached.
    return m_fieldIndexes.emplace(table.GetName(), f).first->second;
}

// The suffixed name is a table of its own: the data source, the catalog and the index cache are
// all asked for it, so column indexes belong to that table and not to request.table.
std::string CHistoryProvider::GetRequestTableName(const SHistoryRequest& request) const {
    if (request.table.empty()) return {};
    if (request.kind == 1) return request.table + "__MIN";
    if (request.kind == 2) return request.table + "__DAILY";
    return request.table;
}

const QvMeta::CStructure* CHistoryProvider::FindStructure(const std::string& table) const {
    // The cast gives null both when the catalog finds no object and when the object is not a
    // CTable.
    const auto* meta =
        dynamic_cast<const QvMeta::CTable*>(m_controller.GetCatalog().FindObject(table, QvMeta::kTable));
    return meta ? &meta->GetStructure() : nullptr;
}

int CHistoryProvider::FieldNumberOf(const QvMeta::CStructure* structure, int column) {
    // A negative column passes through unchanged, and an index past the structure's end becomes
    // -1, so GetField is called only with an index in range.
    if (!structure || column < 0) return column;
    return column < structure->GetFieldCount() ? structure->GetField(column)->GetNum() : -1;
}

int CHistoryProvider::ColumnOf(const QvMeta::CStructure* structure, int number) {
    return structure ? m_controller.GetColumnIndex(*structure, number) : number;
}

std::vector<int> CHistoryProvider::GetValueColumns(const SHistoryRequest& request,
                                                   const SHistoryFieldIndexes& f) {
    if (request.columnMask == 0) return {request.columns.begin(), request.columns.end()};
    // Columns come out in the order of this list, not of the bit values: mask 24 (8 + 16) yields
    // open, then volume. Bits whose column the table lacks are dropped, so the result can be
    // shorter than the mask suggests.
    const std::pair<std::uint32_t, int> bits[] = {
        {1, f.ask},     {2, f.bid},         {4, f.last},         {16, f.open},   {32, f.close},
        {64, f.max},    {128, f.min},       {8, f.volume},       {256, f.yield}, {512, f.buySell},
        {1024, f.bank}, {2048, f.lastLots}, {4096, f.lastRubles}};
    std::vector<int> columns;
    for (const auto& [bit, column] : bits)
        if ((request.columnMask & bit) && column >= 0) columns.push_back(column);
    return columns;
}

void CHistoryProvider::AppendColumns(CRequestText& text, const SHistoryRequest& request,
                                     const QvMeta::CStructure* structure, const SHistoryFieldIndexes& f) {
    text.Rs("0")
        .RsNumber(FieldNumberOf(structure, f.date), true)
        .RsNumber(FieldNumberOf(structure, f.time), true);
    for (const int column : GetValueColumns(request, f))
        text.RsNumber(FieldNumberOf(structure, column), true);
}

std::vector<std::string> CHistoryProvider::BuildTexts(SHistoryRequest& request) {
    // Cleared first so that an early return leaves no parts to wait for; the real count is set
    // once the texts exist.
    request.partsOutstanding = 0;
    const std::string tableName = GetRequestTableName(request);
    QvDb2::CDataSource* source = m_controller.GetDataSource();
    const QvDb2::CTable* table = tableName.empty() || !source ? nullptr : source->GetTable(tableName.c_str());
    if (!table) return {};
    const SHistoryFieldIndexes& f = GetFieldIndexes(*table);
    const QvMeta::CStructure* structure = FindStructure(tableName);
    auto number = [structure](int column) { return FieldNumberOf(structure, column); };

    CRequestText head(128);
    head.Fs("120").Gs(tableName).UsNumber(request.number, true);
    AppendColumns(head, request, structure, f);
    if (request.kind == 4 && f.board >= 0) head.RsNumber(number(f.board), true);
    head.Gs(nullptr);
    AddCondition(head, number(f.name), "=", m_controller.ToServerCode(request.instrument));
    if (tableName == "ALL_TRADES_RPEO__MIN" || tableName == "ALL_TRADES_RPEO")
        AddCondition(head, number(f.board), "=", request.board);
    for (const SHistoryCondition& condition : request.conditions)
        AddCondition(head, number(condition.column), condition.op.c_str(), condition.value.GetString());

    std::vector<CRequestText> texts;
    // Each text starts as a copy of the shared head. Adding one may reallocate the vector and
    // invalidate earlier references, so finish a text's conditions before calling text() again.
    auto text = [&]() -> CRequestText& { return texts.emplace_back(head); };
    const TimeValue from = request.from;
    const TimeValue to = request.to;
    auto date = [&](CRequestText& t, const char* op, TimeValue v) {
        AddCondition(t, number(f.date), op, FormatHistoryDate(v));
    };
    auto time = [&](CRequestText& t, const char* op, TimeValue v) {
        AddCondition(t, number(f.time), op, FormatHistoryTime(v));
    };

    // Kind 8 always makes one text. With split set, timeFrom and timeTo add a time-of-day window
    // beside the date range, in seconds since midnight; 0 leaves that side open, and with neither
    // date given the window is not sent.
    if (request.kind == 8) {
        CRequestText& t = text();
        if (from != 0 || to != 0) {
            if (from > 0) date(t, "]", from);
            if (to > 0) date(t, "[", to);
            if (request.split && request.timeFrom > 0)
                AddCondition(t, number(f.time), "]", FormatHistoryTimeOfDay(request.timeFrom));
            if (request.split && request.timeTo > 0)
                AddCondition(t, number(f.time), "[", FormatHistoryTimeOfDay(request.timeTo));
        }
    } else if (!request.split) {
        // Without split only dates are sent, so the clock part of from and to has no effect. A
        // zero bound adds no condition.
        CRequestText& t = text();
        if (from != 0) date(t, "]", from);
        if (to != 0) date(t, "[", to);
    } else if (from == 0 && to == 0) {
        text();
    } else if (from == 0) {
        // With an open start, an end at 15:00 on day 6 gives one text for dates up to day 5 and
        // one for day 6 with time before 15:00:00.
        date(text(), "[", GetPreviousDayStart(to));
        CRequestText& last = text();
        date(last, "=", to);
        time(last, "<", to);
    } else if (to == 0) {
        // The mirror case: the start day from its clock time on, then every later day in full.
        CRequestText& first = text();
        date(first, "=", from);
        time(first, "]", from);
        date(text(), "]", GetNextDayStart(from));
    } else if (IsSameDay(from, to)) {
        CRequestText& t = text();
        date(t, "=", from);
        time(t, "]", from);
        time(t, "<", to);
    } else {
        // Date and time are separate columns, so one text with both bounds would cut the hours of
        // every day in between. From day 3 10:00 to day 6 15:00 becomes day 3 from 10:00:00, days
        // 4 to 5 whole, and day 6 before 15:00:00.
        CRequestText& first = text();
        date(first, "=", from);
        time(first, "]", from);
        // For neighbouring days there is nothing between: from day 3 to day 4 the middle range
        // would run from day 4 back to day 3, so two texts are enough.
        if (GetDayStart(to) != GetNextDayStart(from)) {
            CRequestText& middle = text();
            date(middle, "]", GetNextDayStart(from));
            date(middle, "[", GetPreviousDayStart(to));
        }
        CRequestText& last = text();
        date(last, "=", to);
        time(last, "<", to);
    }
    std::vector<std::string> out;
    for (CRequestText& t : texts) out.push_back(t.Fs(nullptr).GetText());
    // ProcessAnswer counts this down by one for each finished part, so it must equal the number of
    // texts sent.
    request.partsOutstanding = static_cast<std::int32_t>(out.size());
    return out;
}

// Serves kind 7: the text names no columns and no date range, just the caller's conditions, and
// uses the plain table name without a suffix. No conditions means no request.
std::vector<std::string> CHistoryProvider::BuildConditionText(SHistoryRequest& request) {
    request.partsOutstanding = 0;
    QvDb2::CDataSource* source = m_controller.GetDataSource();
    if (request.table.empty() || request.conditions.empty() || !source) return {};
    const QvDb2::CTable* table = source->GetTable(request.table.c_str());
    if (!table) return {};
    const int nameColumn = table->GetColumnIndex("I_NAME", -1);
    const QvMeta::CStructure* structure = FindStructure(request.table);
    CRequestText text(128);
    text.Fs("120").Gs(request.table).UsNumber(request.number, true).Gs(nullptr);
    for (const SHistoryCondition& condition : request.conditions) {
        std::string value = condition.value.GetString();
        if (condition.column == nameColumn && m_controller.GetEnglishNames())
            value = m_controller.ToServerCode(value);
        AddCondition(text, FieldNumberOf(structure, condition.column), condition.op.c_str(), value);
    }
    text.Fs(nullptr);
    request.partsOutstanding = 1;
    return {text.GetText()};
}

void CHistoryProvider::SendTexts(const std::string& table, const std::vector<std::string>& texts) {
    for (const std::string& text : texts) m_controller.SendRequest(table, text, false);
}

// Builds the request's texts and sends them when online; false when nothing could be built.
bool CHistoryProvider::Send(SHistoryRequest& request) {
    std::vector<std::string> texts;
    try {
        texts = request.kind == 7 ? BuildConditionText(request) : BuildTexts(request);
    } catch (const Win32::CException&) {
        // A value holding a separator byte cannot be sent.
        texts.clear();
    }
    // Building happens offline too, so a request that cannot be expressed is refused at once,
    // while a valid one returns true unsent and waits for OnLoadComplete.
    if (texts.empty()) return false;
    if (m_online) SendTexts(request.kind == 7 ? request.table : GetRequestTableName(request), texts);
    return true;
}

std::int32_t CHistoryProvider::Request(SHistoryRequest& request, std::int32_t number) {
    Win32::CLock lock(m_lock);
    if (number == -1) number = NextRequestNumber();
    request.number = number;
    // Work is done on a copy, so a refusal changes nothing in the caller's request but its number,
    // which becomes 0.
    SHistoryRequest copy = request;
    if (m_pending.count(number) || !Send(copy)) {
        request.number = 0;
        return 0;
    }
    request.partsOutstanding = copy.partsOutstanding;
    // Filed after sending but under the same lock, so an answer arriving on another thread waits
    // in ProcessAnswer until the entry exists. If sending throws, nothing is filed.
    m_pending.emplace(number, std::move(copy));
    return number;
}

bool CHistoryProvider::Cancel(CHistoryConsumer* consumer, std::int32_t number) {
    Win32::CLock lock(m_lock);
    if (number != 0) {
        const auto found = m_pending.find(number);
        // A number can be cancelled only by the consumer that owns it; another consumer's number
        // is left alone.
        if (found == m_pending.end() || found->second.consumer != consumer) return false;
        m_ended.insert(number);
        m_pending.erase(found);
        return true;
    }
    bool removed = false;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->second.consumer == consumer) {
            // The number is read before the erase, which destroys the entry it lives in.
            m_ended.insert(it->first);
            it = m_pending.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

bool CHistoryProvider::IsPending(std::int32_t number) const {
    Win32::CLock lock(m_lock);
    return m_pending.count(number) != 0;
}

bool CHistoryProvider::HasPendingRequest(const CHistoryConsumer* consumer) const {
    Win32::CLock lock(m_lock);
    for (const auto& [number, request] : m_pending)
        if (request.consumer == consumer) return true;
    return false;
}

std::size_t CHistoryProvider::GetPendingCount() const {
    Win32::CLock lock(m_lock);
    return m_pending.size();
}

bool CHistoryProvider::ProcessAnswer(QvComm2::CMessage& message) {
    Win32::CLock lock(m_lock);
    const std::int32_t number = message.GetIntField(2);
    const auto found = m_pending.find(number);
    // The rest of an ended request's answer is dropped: it must not reach the tables' handler.
    if (found == m_pending.end()) return m_ended.count(number) != 0;
    SHistoryRequest& stored = found->second;
    // A message of at most three fields carries no rows and closes one part. A request of three
    // texts ends at the third such message; the first two only lower the count.
    if (message.GetFieldCount() <= 3) {
        if (--stored.partsOutstanding > 0) return true;
        // The consumer may cancel or request from its handler: it gets a copy.
        const SHistoryRequest ended = stored;
        if (ended.consumer) {
            // The request is still pending while the handler runs, so IsPending answers true
            // inside it. The Cancel that follows does nothing if the handler has already cancelled
            // the number.
            ended.consumer->OnHistoryEnd(ended);
            Cancel(ended.consumer, number);
        } else {
            m_ended.insert(number);
            m_pending.erase(number);
        }
        return true;
    }
    if (stored.kind > 8) return false;
    Decode(stored, message);
    return true;
}

void CHistoryProvider::OnLoadComplete() {
    // Set before the loop because Send transmits only when online.
    m_online = true;
    Win32::CLock lock(m_lock);
    for (auto& [number, request] : m_pending) {
        try {
            // Send rebuilds the texts and resets partsOutstanding, so a request that was partly
            // answered before this load starts its count afresh.
            Send(request);
        } catch (const std::exception&) {
            // A request that cannot go out now stays pending for the next load.
        }
    }
}

void CHistoryProvider::OnDisconnected() {
    // Cleared before any handler runs, so a request made from OnHistoryEnd is filed but not sent
    // on the lost connection.
    m_online = false;
    Win32::CLock lock(m_lock);
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        // Requests without a consumer have nobody to tell; they stay pending and go out again
        // after the next load.
        if (!it->second.consumer) {
            ++it;
            continue;
        }
        const SHistoryRequest ended = it->second;
        ended.consumer->OnHistoryEnd(ended);
        // The handler may have changed m_pending, so the old iterator is not used again. After a
        // removal here the scan restarts; if the handler had already cancelled the request, it
        // resumes at the next higher number: with 3, 5 and 9 pending, after 5 comes 9.
        if (Cancel(ended.consumer, ended.number))
            it = m_pending.begin();
        else
            it = m_pending.upper_bound(ended.number);
    }
    // A new connection answers only what is asked on it.
    m_ended.clear();
}

// Each call of the returned function makes a new provider owned by the caller. The provider keeps
// only a reference to the controller, which must therefore outlive it.
ServerServiceFactory MakeHistoryProviderFactory() {
    return [](CServerController& owner) -> std::unique_ptr<IServerService> {
        return std::make_unique<CHistoryProvider>(owner);
    };
}
