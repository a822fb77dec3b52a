// Quote snapshots: the quote record of an instrument copied out of its market's quotes table, by a field
// mask, whole, in the classic set, or through the process-wide cache; and the CURRENCY rates.

#include <algorithm>
#include <bit>
#include <map>
#include <tuple>

#include "terminal/foundation/TextHash.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/valuation/QuoteRowEvent.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/tables/Table.h"

namespace {

// The record's 28 fields in their order, with the acronym each is read from. Field n is bit n-1 of a
// field set.
struct SQuoteColumn {
    // One of the three member pointers is set per row of the table; the readers test real, then
    // whole, and take what is left as a text.
    const char* acronym;
    double SQuoteInfo::*real;
    LONG SQuoteInfo::*whole;
    std::string SQuoteInfo::*text;
    const char* fallback;  // read when the table lacks the acronym
};

constexpr SQuoteColumn QuoteReal(const char* acronym, double SQuoteInfo::*member) {
    return {acronym, member, nullptr, nullptr, nullptr};
}
constexpr SQuoteColumn QuoteWhole(const char* acronym, LONG SQuoteInfo::*member,
                                  const char* fallback = nullptr) {
    return {acronym, nullptr, member, nullptr, fallback};
}
constexpr SQuoteColumn QuoteText(const char* acronym, std::string SQuoteInfo::*member) {
    return {acronym, nullptr, nullptr, member, nullptr};
}

// The row order is the field numbering, so a row moved or inserted here shifts what kMaskFields
// and the sets named by number select. I_BID stands seventh: field 7, bit 6, value 0x40 in a set.
constexpr SQuoteColumn kQuoteColumns[] = {
    QuoteReal("I_LAST", &SQuoteInfo::last),
    QuoteReal("I_PREVCLOSE", &SQuoteInfo::prevClose),
    QuoteReal("I_FACEVALUE", &SQuoteInfo::faceValue),
    QuoteReal("I_DOHPRO", &SQuoteInfo::accruedInterest),
    QuoteReal("I_AVER", &SQuoteInfo::average),
    QuoteReal("I_PREVAVER", &SQuoteInfo::prevAverage),
    QuoteReal("I_BID", &SQuoteInfo::bid),
    QuoteReal("I_ASK", &SQuoteInfo::ask),
    QuoteWhole("I_LOTSIZE", &SQuoteInfo::lotSize),
    QuoteWhole("I_BIDTOTALSIZE", &SQuoteInfo::bidTotalSize),
    QuoteWhole("I_ASKTOTALSIZE", &SQuoteInfo::askTotalSize),
    QuoteWhole("I_LASTVOLLOT", &SQuoteInfo::lastVolume, "I_LASTVOLSHT"),
    QuoteReal("I_BUY_DEPOSIT", &SQuoteInfo::buyDeposit),
    QuoteReal("I_SELL_DEPOSIT", &SQuoteInfo::sellDeposit),
    QuoteReal("I_DEPOSIT_NP", &SQuoteInfo::depositNP),
    QuoteReal("I_STEPPRICE", &SQuoteInfo::stepPrice),
    QuoteWhole("I_SETTLETYPE", &SQuoteInfo::settleType),
    QuoteReal("I_TEORPRICE", &SQuoteInfo::theorPrice),
    QuoteReal("I_MARKETPRICE", &SQuoteInfo::marketPrice),
    QuoteReal("I_MARKETPRICE2", &SQuoteInfo::marketPrice2),
    QuoteReal("I_MARKETPRICETODAY", &SQuoteInfo::marketPriceToday),
    QuoteReal("I_MINLIMIT", &SQuoteInfo::minLimit),
    QuoteReal("I_MAXLIMIT", &SQuoteInfo::maxLimit),
    QuoteReal("I_OPEN", &SQuoteInfo::open),
    QuoteText("I_VALUTA", &SQuoteInfo::currency),
    QuoteText("I_PAYVALUTA", &SQuoteInfo::payCurrency),
    QuoteText("I_INSTRTYPE", &SQuoteInfo::instrType),
    QuoteText("I_DATE", &SQuoteInfo::date),
};
constexpr int kQuoteFieldCount = sizeof kQuoteColumns / sizeof kQuoteColumns[0];
static_assert(kQuoteFieldCount == 28);

constexpr std::uint32_t QuoteField(int number) { return 1u << (number - 1); }
constexpr std::uint32_t QuoteFields(std::initializer_list<int> numbers) {
    std::uint32_t set = 0;
    for (const int n : numbers) set |= QuoteField(n);
    return set;
}

// The fields each bit of the mask selects; bits 26 to 31 select none.
constexpr std::uint32_t kMaskFields[] = {
    QuoteField(1),  QuoteField(2),  QuoteField(3),  QuoteField(4),  QuoteField(5),  QuoteField(6),
    QuoteField(7),  QuoteField(8),  QuoteField(9),  QuoteField(10), QuoteField(11), QuoteField(12),
    QuoteField(13), QuoteField(14), QuoteField(16), QuoteField(15), QuoteField(18), QuoteFields({19, 20}),
    QuoteField(17), QuoteField(22), QuoteField(23), QuoteField(25), QuoteField(26), QuoteField(24),
    QuoteField(27), QuoteField(28),
};

constexpr std::uint32_t kAllFields = (1u << kQuoteFieldCount) - 1;
// The fields of each number kind, which the rows' reads take apart from the texts.
constexpr std::uint32_t FieldsOfKind(bool real) {
    std::uint32_t fields = 0;
    for (int i = 0; i < kQuoteFieldCount; ++i)
        if (real ? kQuoteColumns[i].real != nullptr : kQuoteColumns[i].whole != nullptr) fields |= 1u << i;
    return fields;
}
constexpr std::uint32_t kRealFields = FieldsOfKind(true);
constexpr std::uint32_t kWholeFields = FieldsOfKind(false);
// theorPrice, instrType and date stay out, so the cached quotes, which are read by this set, do
// not carry them.
constexpr std::uint32_t kFullFields = kAllFields & ~QuoteFields({18, 27, 28});
constexpr std::uint32_t kClassicFields =
    QuoteFields({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 24, 25, 26});

// Mask bits and field bits are different numberings from bit 14 on. Mask 0x4000 (bit 14) selects
// field 16, which is 0x8000 in the set; mask 0x20000 (bit 17) selects fields 19 and 20 together,
// 0xC0000. Bits past the table are cut off first, so they cannot index beyond it.
constexpr std::uint32_t FieldsOfMask(DWORD mask) {
    std::uint32_t fields = 0;
    for (DWORD bits = mask & ((1u << std::size(kMaskFields)) - 1); bits != 0; bits &= bits - 1)
        fields |= kMaskFields[std::countr_zero(bits)];
    return fields;
}

void ReadColumn(const SQuoteColumn& column, int index, const QvDb2::CRow& row, SQuoteInfo& quote) {
    const CVarType& value = row.GetField(static_cast<unsigned>(index));
    if (column.real)
        quote.*column.real = value.GetDouble();
    else if (column.whole)
        quote.*column.whole = value.GetLong();
    else
        quote.*column.text = value.GetString();
}

void ClearColumn(const SQuoteColumn& column, SQuoteInfo& quote) {
    if (column.real)
        quote.*column.real = 0;
    else if (column.whole)
        quote.*column.whole = 0;
    else
        (quote.*column.text).clear();
}

// Whether the field is the text, a short one by its word without a call.
[[gnu::always_inline]] inline bool IsText(const CVarType& field, const std::string& text) {
    if (field.GetType() != VT_BSTR) return text == field.GetStringView();
    const std::string_view own = field.GetTextView();
    if (own.size() != text.size()) return false;
    return own.size() <= kShortTextBytes ? field.GetShortTextWord() == ShortTextWord(text) : own == text;
}

}  // namespace

// The entry repeats the snapshot's code and board as words and lengths, so a row event can be
// matched without following the pointer. A text too long for a word gets 0 there, and IsOf then
// compares the snapshot's strings. The pointer is held on to, so the snapshot must keep its
// address and its two texts.
CServerValuation::SKeyedSnapshot::SKeyedSnapshot(SQuoteSnapshot& kept)
    : snapshot(&kept),
      code(kept.code.size() <= kShortTextBytes ? ShortTextWord(kept.code) : 0),
      board(kept.market.size() <= kShortTextBytes ? ShortTextWord(kept.market) : 0),
      codeSize(static_cast<std::uint32_t>(kept.code.size())),
      boardSize(static_cast<std::uint32_t>(kept.market.size())) {}

// The stamp is never given twice: another table at the same address has another.
[[gnu::always_inline]] inline bool CServerValuation::SQuotePlan::IsOf(const QvDb2::CTable& of) const {
    return table == &of && columnsStamp == of.GetColumnsStamp();
}

// Successive rows of the same table are answered from the last plan without a map search. The
// pointer is to the map's own element, which is refilled in place when the columns change.
inline const CServerValuation::SQuotePlan& CServerValuation::QuotePlanFor(const QvDb2::CTable& table) {
    if (m_lastQuotePlan && m_lastQuotePlan->second.IsOf(table)) return m_lastQuotePlan->second;
    return LookUpQuotePlan(table);
}

// One plan is kept per table name. When another table object has taken the name, or the stamp has
// moved on, the plan is emptied and filled again, so that an index from the former columns is not
// used on a new row.
const CServerValuation::SQuotePlan& CServerValuation::LookUpQuotePlan(const QvDb2::CTable& table) {
    const auto found = m_quotePlans.try_emplace(table.GetName()).first;
    m_lastQuotePlan = &*found;
    SQuotePlan& plan = found->second;
    if (plan.IsOf(table)) return plan;
    plan = SQuotePlan();
    plan.table = &table;
    plan.columnsStamp = table.GetColumnsStamp();
    plan.indexes.assign(kQuoteFieldCount, -1);
    for (int i = 0; i < kQuoteFieldCount; ++i) {
        const SQuoteColumn& column = kQuoteColumns[i];
        int index = table.GetColumnIndex(column.acronym, -1);
        if (index < 0 && column.fallback) index = table.GetColumnIndex(column.fallback, -1);
        plan.indexes[static_cast<std::size_t>(i)] = index;
        if (index < 0) continue;
        plan.present |= 1u << i;
        // The width is the highest used index plus one: columns at 0, 4 and 9 give 10. A row with
        // at least that many fields can be read through the raw array, with no check for each
        // index.
        plan.width = std::max(plan.width, static_cast<unsigned>(index) + 1);
    }
    return plan;
}

// Looks the row up by code and board and reads the chosen fields. No data source, an empty table
// name, no such table, no row, or an exception on the way all give false. After an exception the
// record may be partly filled, so the result decides whether it may be used.
bool CServerValuation::ReadQuote(const std::string& tableName, const std::string& boardCode,
                                 const std::string& secCode, std::uint32_t fields, SQuoteInfo& quote,
                                 std::int32_t* rowKey) {
    quote = SQuoteInfo();
    try {
        CServerDataSource* dataSource = GetDataSource();
        if (!dataSource || tableName.empty()) return false;
        QvDb2::CTable* table = dataSource->GetTable((tableName + "*").c_str());
        if (!table) return false;
        const std::int32_t key = table->FindIndexedKey(secCode.c_str(), boardCode.c_str());
        if (key < 0) return false;
        ReadQuoteRow(*table, table->getConstRowRef(CVarType(static_cast<int>(key))), fields, quote);
        if (rowKey) *rowKey = key;
    } catch (...) {
        return false;
    }
    return true;
}

// Writes the fields asked for and leaves the others of the record alone. ReadSnapshot depends on
// that: it adds missing fields to a record whose other fields are still good.
void CServerValuation::ReadQuoteRow(const QvDb2::CTable& table, const QvDb2::CRow& row, std::uint32_t fields,
                                    SQuoteInfo& quote) {
    const SQuotePlan& plan = QuotePlanFor(table);
    std::uint32_t rest = fields & plan.present;
    // The numbers by their kind in a row that has every column of the plan; an empty field, which most
    // of a quote's are, reads 0 without a call.
    if (row.GetFieldCount() >= plan.width) {
        const CVarType* const values = row.FieldsToRead();
        const int* const indexes = plan.indexes.data();
        for (std::uint32_t read = rest & kRealFields; read != 0; read &= read - 1) {
            const int field = std::countr_zero(read);
            const CVarType& value = values[indexes[field]];
            quote.*kQuoteColumns[field].real = value.HasValue() ? value.GetDouble() : 0;
        }
        for (std::uint32_t read = rest & kWholeFields; read != 0; read &= read - 1) {
            const int field = std::countr_zero(read);
            const CVarType& value = values[indexes[field]];
            quote.*kQuoteColumns[field].whole = value.HasValue() ? value.GetLong() : 0;
        }
        rest &= ~(kRealFields | kWholeFields);
    }
    for (std::uint32_t read = rest; read != 0; read &= read - 1) {
        const int field = std::countr_zero(read);
        ReadColumn(kQuoteColumns[field], plan.indexes[static_cast<std::size_t>(field)], row, quote);
    }
    // A field asked for without a column is set to 0 or an empty text, so a record used again does
    // not keep the value of an earlier read.
    for (std::uint32_t absent = fields & ~plan.present; absent != 0; absent &= absent - 1)
        ClearColumn(kQuoteColumns[std::countr_zero(absent)], quote);
}

bool CServerValuation::GetQuoteFields(const QvModel::CMarket& market, const std::string& secCode,
                                      SQuoteInfo& quote, DWORD mask) {
    return ReadQuote(m_owner.MapMarketToQuotesTable(market.code), market.code, secCode, FieldsOfMask(mask),
                     quote);
}

bool CServerValuation::GetQuoteFieldsByMarketCode(const std::string& marketCode, const std::string& secCode,
                                                  SQuoteInfo& quote, DWORD mask) {
    return GetQuoteFields(GetModel().GetMarket(marketCode), secCode, quote, mask);
}

bool CServerValuation::GetFullQuote(const QvModel::CMarket& market, const std::string& secCode,
                                    SQuoteInfo& quote) {
    return ReadQuote(m_owner.MapMarketToQuotesTable(market.code), market.code, secCode, kFullFields, quote);
}

bool CServerValuation::GetFullQuoteByMarketCode(const std::string& marketCode, const std::string& secCode,
                                                SQuoteInfo& quote) {
    return GetFullQuote(GetModel().GetMarket(marketCode), secCode, quote);
}

// The second table is taken when the market has no name for the first. A first table that lacks
// the instrument's row gives false without a look at the second. Besides what the full set lacks,
// the classic set leaves out depositNP, marketPriceToday and the two limits.
bool CServerValuation::GetQuote(const QvModel::CMarket& market, const std::string& secCode,
                                SQuoteInfo& quote) {
    constexpr int kQuotesTable = 1;
    constexpr int kAllTradesTable = 2;
    std::string table = m_owner.GetTableNameForMarket(market, kQuotesTable);
    if (table.empty()) table = m_owner.GetTableNameForMarket(market, kAllTradesTable);
    return ReadQuote(table, market.code, secCode, kClassicFields, quote);
}

bool CServerValuation::GetQuoteByMarketCode(const std::string& marketCode, const std::string& secCode,
                                            SQuoteInfo& quote) {
    return GetQuote(GetModel().GetMarket(marketCode), secCode, quote);
}

// Strips one trailing star: "CETS*" gives "CETS", the form the snapshot tables are kept under. The
// view points into the argument, so it must not outlive the name passed in.
std::string_view CServerValuation::BaseTableName(const std::string& name) {
    std::string_view base = name;
    if (!base.empty() && base.back() == '*') base.remove_suffix(1);
    return base;
}

// Reads more fields of a snapshot from the row it came from, without the search by code and board.
// False means the stored key can no longer be relied on or the row could not be read, and
// FindSnapshotQuote then does the full look-up. Needs a rowKey of 0 or more, which the caller
// checks.
bool CServerValuation::ReadSnapshot(SQuoteSnapshot& snapshot, const std::string& secCode,
                                    std::uint32_t fields) {
    CServerDataSource* dataSource = GetDataSource();
    if (!dataSource) return false;
    // Entries of the map stay where they are and keep their columns.
    if (!snapshot.columns) {
        const auto kept = m_snapshotTables.find(BaseTableName(snapshot.rowTable));
        if (kept == m_snapshotTables.end()) return false;
        snapshot.columns = &kept->second;
    }
    SSnapshotTable& columns = *snapshot.columns;
    // The table pointer is kept for one schema version: once the version moves, it is fetched
    // again before use, as the table may have been replaced.
    if (columns.rowsSchema != dataSource->GetSchemaVersion()) {
        columns.rows = dataSource->GetTable(snapshot.rowTable.c_str());
        columns.rowsSchema = dataSource->GetSchemaVersion();
    }
    QvDb2::CTable* table = columns.rows;
    if (!table) return false;
    try {
        // A row kept in memory without the key's value made and looked up.
        const QvDb2::CRow* const kept = table->FindKeptRow(snapshot.rowKey);
        const QvDb2::CRow& row =
            kept ? *kept : table->getConstRowRef(CVarType(static_cast<int>(snapshot.rowKey)));
        const unsigned count = row.GetFieldCount();
        // The key must still be the instrument's on the market, or the look-up finds its row anew.
        if (columns.secCode < 0 || columns.board < 0 || static_cast<unsigned>(columns.secCode) >= count ||
            static_cast<unsigned>(columns.board) >= count ||
            !IsText(row.GetField(static_cast<unsigned>(columns.secCode)), secCode) ||
            !IsText(row.GetField(static_cast<unsigned>(columns.board)), snapshot.market))
            return false;
        ReadQuoteRow(*table, row, fields, snapshot.quote);
    } catch (...) {
        return false;
    }
    return true;
}

// The pointer leads into the cached snapshot, which later look-ups rewrite in place. A caller that
// needs the values beyond the next look-up takes a copy, as GetCachedFullQuote does. Null means no
// quote was found.
const SQuoteInfo* CServerValuation::FindCachedFullQuote(const std::string& marketCode,
                                                        const std::string& secCode) {
    return FindSnapshotQuote(Entry(secCode), marketCode, secCode, kFullFields);
}

const SQuoteInfo* CServerValuation::FindCachedQuote(const std::string& marketCode, const std::string& secCode,
                                                    DWORD mask) {
    return FindSnapshotQuote(Entry(secCode), marketCode, secCode, FieldsOfMask(mask) & kFullFields);
}

const SQuoteInfo* CServerValuation::FindCostQuote(const std::string& marketCode, const std::string& secCode) {
    return FindCostQuote(Entry(secCode), marketCode, secCode);
}

// Reads in two steps, as the two currency texts count just for settlement types 111 and 112. For
// another type the currencies in the record may be older than its prices and must not be used.
const SQuoteInfo* CServerValuation::FindCostQuote(SInstrumentEntry& entry, const std::string& marketCode,
                                                  const std::string& secCode) {
    // The settlement types that value a position in the quote's currencies.
    constexpr LONG kSettleByPrice = 111;
    constexpr LONG kSettleByFace = 112;
    // Made once: each pass asks this of every instrument.
    constexpr std::uint32_t kRuleFields =
        FieldsOfMask(kQuoteLast | kQuotePrevClose | kQuoteFaceValue | kQuoteAccruedInterest | kQuoteAverage |
                     kQuotePrevAverage | kQuoteSettleType | kQuoteOpen) &
        kFullFields;
    constexpr std::uint32_t kCurrencyFields = FieldsOfMask(kQuoteCurrency | kQuotePayCurrency) & kFullFields;
    const SQuoteInfo* quote = FindSnapshotQuote(entry, marketCode, secCode, kRuleFields);
    if (quote && (quote->settleType == kSettleByPrice || quote->settleType == kSettleByFace))
        quote = FindSnapshotQuote(entry, marketCode, secCode, kRuleFields | kCurrencyFields);
    return quote;
}

// Answers in three ways, cheapest first: from the record when the generation is current and the
// fields are fresh; by reading the stale fields from the known row; by a full look-up. An event
// clears `fresh`; a new generation also puts the row key in doubt, so after it the full look-up is
// done.
const SQuoteInfo* CServerValuation::FindSnapshotQuote(SInstrumentEntry& entry, const std::string& marketCode,
                                                      const std::string& secCode, std::uint32_t fields) {
    SQuoteSnapshot* kept = entry.FindQuote(marketCode);
    if (kept && kept->generation == m_quoteGeneration) {
        if ((kept->fresh & fields) == fields) return kept->found ? &kept->quote : nullptr;
        // The fields not read since the row changed are read from that row.
        if (kept->found && kept->rowKey >= 0 && ReadSnapshot(*kept, secCode, fields & ~kept->fresh)) {
            kept->fresh |= fields;
            return &kept->quote;
        }
    }
    // The texts are set once, when the snapshot is made. `market` is the code asked for, which the
    // row's TRADEBOARD is compared with later.
    if (!kept) {
        kept = &entry.quotes.emplace_back();
        kept->code = secCode;
        kept->market = marketCode;
    }
    SQuoteSnapshot& snapshot = *kept;
    snapshot.generation = m_quoteGeneration;
    // ReadQuote writes the key on success alone, so the old one is dropped first. The columns are
    // dropped as well, since the market may now map to another table.
    snapshot.rowKey = -1;
    const QvModel::CMarket record = GetModel().GetMarket(marketCode);
    const std::string table = m_owner.MapMarketToQuotesTable(record.code);
    snapshot.rowTable = table + "*";
    snapshot.columns = nullptr;
    // The key is kept when the market's record has the very code that was asked for. Otherwise
    // ReadSnapshot would compare the row's board with a different text; with -1 a stale snapshot
    // goes through the full look-up instead.
    snapshot.found = ReadQuote(table, record.code, secCode, kFullFields, snapshot.quote,
                               record.code == marketCode ? &snapshot.rowKey : nullptr);
    // A miss marks every field fresh, so repeated questions are answered null without a search
    // until a row event or a new generation undoes that.
    snapshot.fresh = snapshot.found ? kFullFields : kAllFields;
    // The table's rows tell when the snapshot is out of date; without the columns the look-up
    // reads nothing, so a miss stays one.
    if (!table.empty() && !m_snapshotTables.count(table)) {
        CServerDataSource* dataSource = GetDataSource();
        const QvDb2::CTable* rows = dataSource ? dataSource->GetTable(snapshot.rowTable.c_str()) : nullptr;
        if (rows) {
            // The table is entered on a miss too, so that the event of a row added later can mark
            // the miss stale. The row pointer stays null until ReadSnapshot fetches it.
            m_snapshotTables[table] = {
                rows->GetColumnIndex("I_NAME", -1), rows->GetColumnIndex("TRADEBOARD", -1), nullptr, 0, {}};
            // An earlier event may have remembered this table as one without snapshots. Without
            // the reset its further events would go on being passed over.
            m_lastEventTable = nullptr;
        }
    }
    if (snapshot.found && snapshot.rowKey >= 0)
        if (const auto listed = m_snapshotTables.find(table); listed != m_snapshotTables.end()) {
            std::vector<SKeyedSnapshot>& byRowKey = listed->second.byRowKey;
            const auto at = static_cast<std::size_t>(snapshot.rowKey);
            // The list is indexed by row key and grows to the highest one: key 41 needs 42 places.
            // Places not filled have a null snapshot, which IsOf turns down.
            if (at >= byRowKey.size()) byRowKey.resize(at + 1);
            byRowKey[at] = SKeyedSnapshot(snapshot);
        }
    return snapshot.found ? &snapshot.quote : nullptr;
}

// clearFirst steps the generation and so outdates the snapshots of all instruments, not just this
// one. On a miss `quote` is reset to an empty record.
bool CServerValuation::GetCachedFullQuote(const std::string& marketCode, const std::string& secCode,
                                          SQuoteInfo& quote, bool clearFirst) {
    if (clearFirst) ++m_quoteGeneration;
    const SQuoteInfo* cached = FindCachedFullQuote(marketCode, secCode);
    quote = cached ? *cached : SQuoteInfo();
    return cached != nullptr;
}

bool CServerValuation::SKeyedSnapshot::IsOf(const CVarType& codeField, const CVarType& boardField) const {
    if (!snapshot || codeField.GetType() != VT_BSTR || boardField.GetType() != VT_BSTR) return false;
    const std::string_view codeText = codeField.GetTextView();
    const std::string_view boardText = boardField.GetTextView();
    if (codeText.size() != codeSize || boardText.size() != boardSize) return false;
    if (codeSize > kShortTextBytes || boardSize > kShortTextBytes)
        return snapshot->code == codeText && snapshot->market == boardText;
    return codeField.GetShortTextWord() == code && boardField.GetShortTextWord() == board;
}

// Takes the events the quick path did not finish. No quote is read here: a stale snapshot is read
// at its next question, so ten changes of a row between two questions cost one read.
void CServerValuation::OnQuoteRowGenerally(const QvDb2::CTable& table, const QvDb2::CRow& row) {
    if (&table != m_lastEventTable || table.GetColumnsStamp() != m_lastEventColumnsStamp) {
        ChooseEventColumns(table);
        if (OnQuoteRowQuickly(table, row)) return;
    }
    // The table's snapshot columns are known: the quick path did all for a table without them.
    const CVarType* code = nullptr;
    const CVarType* board = nullptr;
    if (!CodeAndBoardOf(*m_lastEventColumns, row, code, board)) {
        // Without both fields the changed instrument is unknown, so all snapshots are outdated.
        ++m_quoteGeneration;
        return;
    }
    if (const SKeyedSnapshot* keyed = LastKeyedSnapshot(table, *m_lastEventColumns);
        keyed && keyed->IsOf(*code, *board)) {
        // Generation, `found` and the row key stay, so the next question reads the same row again
        // after checking that it is still the instrument's.
        keyed->snapshot->fresh = 0;
        return;
    }
    MarkSnapshotStale(*code, *board);
}

void CServerValuation::ChooseEventColumns(const QvDb2::CTable& table) {
    const auto kept = m_snapshotTables.find(BaseTableName(table.GetName()));
    m_lastEventColumns = kept == m_snapshotTables.end() ? nullptr : &kept->second;
    m_lastEventTable = &table;
    m_lastEventColumnsStamp = table.GetColumnsStamp();
}

void CServerValuation::MarkSnapshotStale(const CVarType& codeField, const CVarType& boardField) {
    // A field that is not a text has its text form in the thread's buffer, which the board's reuses.
    std::string codeText;
    const std::string_view code = codeField.GetType() == VT_BSTR
                                      ? codeField.GetStringView()
                                      : std::string_view(codeText = codeField.GetString());
    const std::string_view board = boardField.GetStringView();
    SInstrumentEntry* entry = FindEntry(code);
    if (!entry) return;
    if (SQuoteSnapshot* snapshot = entry->FindQuote(board)) snapshot->fresh = 0;
}

// Clearing names no single row, so the generation is stepped for all snapshots; a table not
// entered in the list changes nothing.
void CServerValuation::OnQuotesCleared(const QvDb2::CTable& table) {
    if (m_snapshotTables.count(BaseTableName(table.GetName()))) ++m_quoteGeneration;
}

// On false `rate` is left as it was, so the caller has to tell a missing rate from a rate of 0 by
// the result.
bool CServerValuation::FindCurrencyRate(const std::string& currencyCode, double& rate) const {
    const auto found = m_currencyRates.find(currencyCode);
    if (found == m_currencyRates.end()) return false;
    rate = found->second;
    return true;
}
