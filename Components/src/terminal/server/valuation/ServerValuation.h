#pragma once
// What a server controller computes of money and positions on its own data: quote snapshots of its
// quotes tables, the money value of a position, the recomputed columns of every portfolio row (planned
// position, lot columns, the variation margin of the derivatives portfolio), the currency rates of its
// CURRENCY table, the ruble valuation of portfolio tables, the FEV financial results and stop-outs, and
// the common limits with the active orders counted in. One per controller, made with it; GUI thread
// only, no locks.
//
// The controller's account model (QvModel::CModel) supplies markets, instruments, valuation rules,
// rates, margins, clients, order reserves and positions; without one every look-up of it answers
// empty, as a model that holds nothing.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "terminal/app/Model.h"
#include "terminal/foundation/TextHash.h"
#include "terminal/server/ServerRecords.h"
#include "terminal/tables/values/KeyMap.h"

class CServerController;
class CServerDataSource;
class CCalcRubPortfolioBase;

namespace QvDb2 {
class CTable;
class CRow;
}  // namespace QvDb2

// The FEV portfolio's totals for its view's totals row.
struct SFevTotals {
    double financialResult = 0;  // sum of I_FINRES of the rows
    double equity = 0;           // money rows' positions plus the financial results
    double positionVolume = 0;   // sum of |position| in US dollars
    double freeVolume = 0;       // money rows' (results + money) times I_MARGIN_VALUE, less the volume
};

class CServerValuation {
public:
    // Registers the controller's handlers of portfolio and CURRENCY rows.
    explicit CServerValuation(CServerController& owner);
    ~CServerValuation();
    CServerValuation(const CServerValuation&) = delete;
    CServerValuation& operator=(const CServerValuation&) = delete;

    CServerController& GetOwner() const { return m_owner; }
    // Not owned; null: the empty model.
    void SetModel(const QvModel::CModel* model);
    const QvModel::CModel& GetModel() const { return m_model ? *m_model : m_emptyModel; }
    // Where a position row is copied for the outside systems (the LOCAL_EXT_PORTFOLIO mirror); none
    // by default.
    using PortfolioMirror = std::function<void(QvDb2::CTable& table, const QvDb2::CRow& row)>;
    void SetPortfolioMirror(PortfolioMirror mirror) { m_mirror = std::move(mirror); }

    // ---- quote snapshots ----
    // Each clears the record, then fills it from the instrument's row (the security code is its
    // I_NAME) of the market's quotes table, found by code and board; false, with what was filled
    // kept, for a missing table, row or market and for a failed read. A column the table lacks
    // leaves its field 0 or empty. The mask's bits are EQuoteField's.
    bool GetQuoteFields(const QvModel::CMarket& market, const std::string& secCode, SQuoteInfo& quote,
                        DWORD mask);
    bool GetQuoteFieldsByMarketCode(const std::string& marketCode, const std::string& secCode,
                                    SQuoteInfo& quote, DWORD mask);
    // Every field but the theoretical price, instrument type and trade date; today's market price too.
    bool GetFullQuote(const QvModel::CMarket& market, const std::string& secCode, SQuoteInfo& quote);
    bool GetFullQuoteByMarketCode(const std::string& marketCode, const std::string& secCode,
                                  SQuoteInfo& quote);
    // The classic set from the market's catalog quotes table (else its all-trades table).
    bool GetQuote(const QvModel::CMarket& market, const std::string& secCode, SQuoteInfo& quote);
    bool GetQuoteByMarketCode(const std::string& marketCode, const std::string& secCode, SQuoteInfo& quote);
    // GetFullQuote through this controller's snapshots, one per market and instrument, each kept
    // (a miss as a miss) until a row event of its quotes row; the clear-first flag empties them all.
    bool GetCachedFullQuote(const std::string& marketCode, const std::string& secCode, SQuoteInfo& quote,
                            bool clearFirst);
    // The cached full quote in place; null for a miss. Valid until the next quote look-up or row event.
    const SQuoteInfo* FindCachedFullQuote(const std::string& marketCode, const std::string& secCode);
    // The same with only the mask's fields (EQuoteField bits, of the full set) sure to be read from the
    // row as it is now: a storm changes the row of every look-up, and most readers need few fields.
    const SQuoteInfo* FindCachedQuote(const std::string& marketCode, const std::string& secCode, DWORD mask);
    // A row event of any table: a row of a quotes table whose snapshot is kept puts that snapshot out
    // of date (a cleared quotes table empties the cache); the next look-up reads the row again. In line,
    // from QuoteRowEvent.h.
    inline void OnQuoteRow(const QvDb2::CTable& table, const QvDb2::CRow& row);
    // OnQuoteRow's storm path alone, a snapshot found under the row's key: true when it did all that
    // OnQuoteRow would (so that doing it again changes nothing), false with nothing done for the rest.
    // It makes no call: a caller that returns after it needs no frame.
    inline bool OnQuoteRowQuickly(const QvDb2::CTable& table, const QvDb2::CRow& row);
    // OnQuoteRow where OnQuoteRowQuickly did nothing: the table's snapshot columns chosen, a row
    // without the code's or board's field, and a snapshot not under the row's key.
    [[gnu::noinline]] void OnQuoteRowGenerally(const QvDb2::CTable& table, const QvDb2::CRow& row);
    void OnQuotesCleared(const QvDb2::CTable& table);

    // ---- currency rates (the CURRENCY table) ----
    // False, with the output untouched, for a code never received; codes compare exactly.
    bool FindCurrencyRate(const std::string& currencyCode, double& rate) const;

    // ---- position cost ----
    // The money value of `quantity` (lots for the per-lot methods, securities for the others) by the
    // valuation method 1 to 19, or by the quote's settlement type 111 or 112, which come first; 0
    // for no value.
    double CalcPositionCost(bool previousDay, LONG method, LONG lotSize, const SQuoteInfo& quote,
                            double quantity, const QvModel::CMarket& market, const SSecurityInfo& instrument);
    // The same read once for an instrument and applied to each quantity: the factors the quantity is
    // multiplied by, in the order above, so that every value comes out the same to the bit (a factor of
    // 1 changes none).
    struct SCostRule {
        enum EForm : unsigned char { kZero, kTimes, kByRule };
        EForm form = kZero;
        double a = 0;
        double b = 1;
        // The kTimes rule's value of the quantity.
        double Times(double quantity) const { return quantity * a * b; }
    };
    SCostRule MakeCostRule(bool previousDay, LONG method, LONG lotSize, const SQuoteInfo& quote) const;
    // The cached quote with the fields that its cost rules and ApplyCostRule read; null for a miss.
    const SQuoteInfo* FindCostQuote(const std::string& marketCode, const std::string& secCode);
    double ApplyCostRule(const SCostRule& rule, LONG lotSize, const SQuoteInfo& quote, double quantity,
                         const QvModel::CMarket& market, const SSecurityInfo& instrument) {
        if (rule.form == SCostRule::kTimes) return rule.Times(quantity);
        return rule.form == SCostRule::kByRule ? ValueByRule(lotSize, quote, quantity, market, instrument)
                                               : 0;
    }
    // The same with the instrument's quote read here (no settlement type) and its lot size; 0 when
    // the quote cannot be read.
    double CalcInstrumentCost(bool previousDay, LONG method, double quantity, const QvModel::CMarket& market,
                              const SSecurityInfo& instrument);

    // ---- row handlers ----
    // Every inserted or changed row of a table whose name begins with PORTFOLIO. Always true.
    bool OnPortfolioRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                        int change);
    // False when the table lacks I_CURRCODE or I_RATE.
    bool OnCurrencyRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                       int change);
    // Every table reload forgets which rows are the clients' money rows of PORTFOLIO_PSFU.
    void ClearMoneyRowKeys() { m_moneyRowKeys.clear(); }

    // ---- recalculations the portfolio and limit views ask ----
    // The kept calculator when it values that table for that board; otherwise a new one.
    CCalcRubPortfolioBase& GetRubPortfolioCalculator(const std::string& marketCode,
                                                     const std::string& tableName);
    // The catalog changed: the next request makes a new calculator.
    void DeleteRubPortfolioCalculator();
    // The ruble columns of the table's rows of those keys.
    void RecalcRubPortfolio(const std::string& marketCode, QvDb2::CTable& table,
                            const std::vector<std::int64_t>& keys);
    // The lot columns of every portfolio row again, at the end of the load: positions that came before
    // their instruments were counted in lots of 1.
    void RecomputeLotColumns();
    // I_FINRES and I_STOPOUT of the FEV portfolio's rows, and the totals of those rows.
    void RecalcPortfolioRows(const std::string& marketCode, QvDb2::CTable& table,
                             const std::vector<std::int64_t>& keys, SFevTotals& totals);
    // COMMON_LIMITS_WITH_ORDERS made again from COMMON_LIMITS.
    void RecalcCommonLimitsWithOrders();
    // What the active sell orders of the counted clients hold beyond their positions; `limitList` -1
    // counts every client's.
    double CalcOrdersOverPositions(const std::string& boardCode, const std::string& secName,
                                   LONG instrumentType, LONG limitList);
    // The client's order reserve of the security, with those of its sub-clients for a broker client
    // while the server has no "QV_RETURNED_LIMITS". A client met twice on the broker-code chain counts
    // once.
    double SumClientOrders(const QvModel::CClientMap& clients, const QvModel::SClientInfo& client,
                           const std::string& ordersTable, const std::string& secName, LONG instrumentType,
                           LONG limitList);

    // ---- for the calculators ----
    // Where a ruble calculator found an instrument, kept with the code's other records; `by` names
    // the calculator (0: none yet), and another calculator looks again.
    struct SInstrumentResolution {
        std::uint64_t by = 0;
        bool found = false;
        std::string board;
        SSecurityInfo instrument;
    };
    // What the valuation keeps of one security code: its quote snapshots and where a calculator found
    // it. Made on first use, it stays where it is for the valuation's life: a calculator that keeps it
    // finds the code once.
    struct SInstrumentEntry;
    SInstrumentEntry& Entry(std::string_view code);
    // FindCostQuote of the entry's own code, `secCode`.
    const SQuoteInfo* FindCostQuote(SInstrumentEntry& entry, const std::string& marketCode,
                                    const std::string& secCode);
    CServerDataSource* GetDataSource() const;
    // Once per table and diagnostic: the trader's `notice` into the journal, and the programmer's
    // `diagnostic` (English, naming the columns) into the log file.
    void ReportTableFault(const std::string& tableName, const std::string& notice,
                          const std::string& diagnostic);
    // Whether the opening value of the row must be computed: none is stored, or the one this
    // controller computed was of another opening position.
    bool NeedsOpeningValue(const std::string& tableName, std::int64_t key, double storedValue,
                           double openingPosition) const;
    void NoteOpeningValue(const std::string& tableName, std::int64_t key, double openingPosition);
    // The opening positions this controller valued, of one table by row key; each table's stays where
    // it is for the controller's life.
    class COpeningPositions {
    public:
        // In line: every position row of a pass asks.
        bool Needs(std::int64_t key, double storedValue, double openingPosition) const {
            if (IsDoubleEqual(storedValue, 0)) return true;
            const SValued* valued = m_positions.Find(key);
            return valued && !IsDoubleEqual(valued->position, openingPosition);
        }
        void Note(std::int64_t key, double openingPosition) {
            const SValued noted{openingPosition, true};
            SValued& valued = m_positions[key];
            if (valued == noted) return;
            valued = noted;
            ++m_version;
        }
        // Changes whenever a Note changes what Needs answers: an answer taken at one version holds
        // while the version and the answer's own arguments stay.
        std::uint64_t GetVersion() const { return m_version; }

    private:
        // Every row of a quote storm asks: one cache line a look-up.
        struct SValued {
            double position = 0;
            bool valued = false;
            bool operator==(const SValued& other) const {
                return valued == other.valued && position == other.position;
            }
        };
        QvDb2::CKeyMap<SValued> m_positions;
        std::uint64_t m_version = 1;
    };
    COpeningPositions& GetOpeningPositions(const std::string& tableName) {
        return m_openingPositions[tableName];
    }

private:
    // A field set of the quote record: bit n-1 for field n of its 28.
    // `rowKey`, when given, receives the key of the row read.
    bool ReadQuote(const std::string& tableName, const std::string& boardCode, const std::string& secCode,
                   std::uint32_t fields, SQuoteInfo& quote, std::int32_t* rowKey = nullptr);
    // Each field of the set from its column, emptied where the table has none; the others stay.
    void ReadQuoteRow(const QvDb2::CTable& table, const QvDb2::CRow& row, std::uint32_t fields,
                      SQuoteInfo& quote);
    double ValueByRule(LONG lotSize, const SQuoteInfo& quote, double quantity, const QvModel::CMarket& market,
                       const SSecurityInfo& instrument);
    void Mirror(QvDb2::CTable& table, const QvDb2::CRow& row) const {
        if (m_mirror) m_mirror(table, row);
    }
    // The placeholder rows the planned-portfolio calculation keeps for instruments without a position.
    bool FindPlaceholder(const std::string& tableName, const std::string& instrument, LONG client,
                         std::int64_t& key) const;
    void ForgetPlaceholder(const std::string& tableName, const std::string& instrument, LONG client,
                           std::int64_t key);
    void MergeCachedRow(const std::string& tableName, const QvDb2::CRow& row);
    // The sum goes into `work` too for a money row, so that the row stored at the end keeps it.
    void VariationMargin(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                         int change, QvDb2::CRow& work);
    void LotColumns(QvDb2::CTable& table, QvDb2::CRow& work);
    // I_COMMON_LIMITS_LIST of the clients' CLIENTS rows; a client without one is absent.
    std::map<LONG, LONG> ReadLimitLists();
    double SumOrders(const QvModel::CClientMap& clients, const QvModel::SClientInfo& client,
                     const std::string& ordersTable, const std::string& secName, LONG limitList,
                     const std::map<LONG, LONG>& limitLists, bool returnedLimits, std::set<ULONG>& visited);
    struct SSnapshotTable;
    struct SKeyedSnapshot;
    // The row's code and board fields; false for a row that lacks either.
    static bool CodeAndBoardOf(const SSnapshotTable& columns, const QvDb2::CRow& row, const CVarType*& code,
                               const CVarType*& board);
    // The snapshot under the key the row's index table stored last, if the table keeps one there.
    static const SKeyedSnapshot* LastKeyedSnapshot(const QvDb2::CTable& table, const SSnapshotTable& columns);
    void ChooseEventColumns(const QvDb2::CTable& table);
    void MarkSnapshotStale(const CVarType& codeField, const CVarType& boardField);
    struct SQuoteSnapshot;
    // Under a row's key, the snapshot read from that row with the lengths of its code and board, and
    // their bytes when each has eight at most: a row's event tells whether the snapshot is of its
    // instrument here, without the snapshot's own line, which a pass has left out of the cache.
    struct SKeyedSnapshot {
        SKeyedSnapshot() = default;
        explicit SKeyedSnapshot(SQuoteSnapshot& kept);
        // Of the texts the fields keep in their values, as a quote's code and board most often are: a few
        // compares, without a call.
        bool IsKeptOf(const CVarType& codeField, const CVarType& boardField) const;
        // Of the fields' texts, whatever their length.
        bool IsOf(const CVarType& codeField, const CVarType& boardField) const;
        SQuoteSnapshot* snapshot = nullptr;
        std::uint64_t code = 0;
        std::uint64_t board = 0;
        std::uint32_t codeSize = 0;
        std::uint32_t boardSize = 0;
    };
    // A quotes table whose rows have snapshots: where a row holds its security code and board, its row
    // store as last looked up, in that version of the schema, and the snapshots read from its rows by
    // the row's key, which a row event checks first.
    struct SSnapshotTable {
        int secCode = -1;
        int board = -1;
        QvDb2::CTable* rows = nullptr;
        std::uint64_t rowsSchema = 0;
        std::vector<SKeyedSnapshot> byRowKey;
    };
    // A quote snapshot kept until its row changes: found, or kept as a miss; out of date, its fields are
    // read again in place as they are asked for, from the row they were read from while that row is
    // still the instrument's.
    struct SQuoteSnapshot {
        std::string code;
        std::string market;
        bool found = false;
        std::uint32_t fresh = 0;  // the fields read since the row last changed; all of them for a miss
        std::uint32_t generation = 0;
        std::string rowTable;  // the quotes table's row store, "*" included
        std::int32_t rowKey = -1;
        SQuoteInfo quote;
        SSnapshotTable* columns = nullptr;  // of rowTable, once looked up
    };
    static std::string_view BaseTableName(const std::string& name);

public:
    // Declared above; defined here, after its snapshots' record.
    struct SInstrumentEntry {
        std::deque<SQuoteSnapshot> quotes;  // one per market asked; a snapshot handed out stays where it is
        SInstrumentResolution resolution;
        // The code looked up after this one the last time: a pass asks for its instruments in the
        // same order each time.
        mutable const std::pair<const std::string, SInstrumentEntry>* next = nullptr;
        SQuoteSnapshot* FindQuote(std::string_view market);
    };

private:
    // Null for a code never met; the one made before, and the one looked up after it last time, are
    // found again without a hash.
    SInstrumentEntry* FindEntry(std::string_view code) const;
    void NoteFoundEntry(const std::pair<const std::string, SInstrumentEntry>& found) const;
    bool ReadSnapshot(SQuoteSnapshot& snapshot, const std::string& secCode, std::uint32_t fields);
    // Of the entry of secCode.
    const SQuoteInfo* FindSnapshotQuote(SInstrumentEntry& entry, const std::string& marketCode,
                                        const std::string& secCode, std::uint32_t fields);
    // The columns of a quotes table the quote record's fields are read from, -1 for one it lacks.
    struct SQuotePlan {
        const QvDb2::CTable* table = nullptr;
        std::uint64_t columnsStamp = 0;
        std::vector<int> indexes;
        std::uint32_t present = 0;  // the fields the table has a column for
        unsigned width = 0;         // a row of this many fields or more has every column of them
        bool IsOf(const QvDb2::CTable& of) const;
    };
    // The last table's plan in line, another's looked up.
    [[gnu::always_inline]] const SQuotePlan& QuotePlanFor(const QvDb2::CTable& table);
    [[gnu::noinline]] const SQuotePlan& LookUpQuotePlan(const QvDb2::CTable& table);

    CServerController& m_owner;
    const QvModel::CModel* m_model = nullptr;
    QvModel::CModel m_emptyModel{nullptr};
    PortfolioMirror m_mirror;
    std::map<SPositionKey, std::int64_t> m_moneyRowKeys;
    std::map<std::string, double> m_currencyRates;
    std::unique_ptr<CCalcRubPortfolioBase> m_calculator;
    std::map<std::string, COpeningPositions> m_openingPositions;
    // Node-based, so an entry stays where it is; entries go only with the whole map.
    std::unordered_map<std::string, SInstrumentEntry, STextHash, std::equal_to<>> m_instruments;
    mutable const std::pair<const std::string, SInstrumentEntry>* m_lastEntry = nullptr;
    // A snapshot of an older generation is out of date: a cleared quotes table empties them all at once.
    std::uint32_t m_quoteGeneration = 1;
    std::unordered_map<std::string, SSnapshotTable, STextHash, std::equal_to<>> m_snapshotTables;
    // The table of the last row event, by its address and columns stamp, whether it has snapshots: a
    // storm's rows come from few tables.
    const QvDb2::CTable* m_lastEventTable = nullptr;
    std::uint64_t m_lastEventColumnsStamp = 0;
    SSnapshotTable* m_lastEventColumns = nullptr;
    std::unordered_map<std::string, SQuotePlan> m_quotePlans;
    // The plan of the last quotes table read: a storm reads one table.
    const std::pair<const std::string, SQuotePlan>* m_lastQuotePlan = nullptr;
    std::set<std::pair<std::string, std::string>> m_reportedFaults;
};
