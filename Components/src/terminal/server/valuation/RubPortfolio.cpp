/*
 * Values the positions of the portfolio tables in rubles and stores the results, with income, back
 * into the same rows. Both calculators find the columns first and give up on a table without the
 * needed ones, then take the rows one at a time, so that a failing row does not stop the pass. The
 * base one reads and stores separate rows and values amounts through CServerValuation. The
 * PORTFOLIO_TQ one keeps its column plan, the positions read and the list of instruments between
 * passes, and writes computed fields in place where it can. Quotes, cost rules and opening
 * positions come from the shared CServerValuation.
 */
#include "terminal/server/valuation/RubPortfolio.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <exception>
#include <type_traits>
#include <unordered_map>

#include "terminal/foundation/Exception.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/server/valuation/ValuationSupport.h"

using valuation::Column;
using valuation::FieldAt;
using valuation::IsZero;
using valuation::NumberAt;
using valuation::SetAt;
using enum valuation::EWritten;

namespace {

// The base calculator skips the other odd kinds and values the even ones as positions; the
// PORTFOLIO_TQ one values kind 2 alone and gives the kinds other than 1 and 2 just their income.
constexpr LONG kRubMoneyRow = 1;
constexpr LONG kRubPositionRow = 2;
// The settlement type of a currency position of PORTFOLIO_TQ, valued by the CURRENCY rate.
constexpr LONG kCurrencySettlement = 115;
// The open valuation type that values without a quote row.
constexpr LONG kValueByRule = 19;

SRubPair PairOf(const QvDb2::CTable& table, const char* position, const char* rubles) {
    return {Column(table, position), Column(table, rubles)};
}

// A position column whose ruble column is missing cannot be valued: said once per table. `which`
// names the value as the trader reads it ("плановой позиции").
void ReportMissingRubles(CServerValuation& owner, const QvDb2::CTable& table, const SRubPair& pair,
                         const char* position, const char* rubles, const char* which) {
    if (pair.position >= 0 && pair.rubles < 0)
        owner.ReportTableFault(
            table.GetName(),
            std::string("Оценка ") + which + " в рублях не рассчитывается: сервер не дал для нее столбца.",
            std::string("the table has ") + position + " but no " + rubles + ": that value is not computed");
}

// Throws the kept exception again to tell its type. It must get a non-null pointer, which
// ForEachRow checks; Win32::CException is caught first for its place and message.
std::string FailureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Win32::CException& e) {
        return std::string(e.GetWhere()) + ": " + e.GetMessage();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

// Each row on its own: a row that fails is counted and the first failure of the pass is logged for
// the table; the table is refreshed when a row was stored, or another writer left it to be.
template <class Rows, class F>
void ForEachRow(CServerValuation& owner, QvDb2::CTable& table, Rows&& rows, F&& valueRow) {
    bool stored = false;
    std::exception_ptr failure;
    for (auto& row : rows) {
        try {
            // valueRow stands first in the `||`: the other way round, the first stored row would
            // stop the remaining rows from being valued.
            stored = valueRow(row) || stored;
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure)
        owner.ReportTableFault(table.GetName(), "Не все позиции оценены в рублях: оценка строки не удалась.",
                               "a row was not valued: " + FailureText(failure));
    if (stored || table.HasUnrefreshedChanges())
        if (CServerDataSource* dataSource = owner.GetDataSource()) dataSource->RefreshTable(&table);
}

// In line: a pass rounds several amounts a row, and a call keeps its amounts in memory.
[[gnu::always_inline]] inline double Round2(double x) { return valuation::RoundToDecimals(x, 2); }

// The model's own record of the board, or the record of no market, as CModel::GetMarket answers.
const QvModel::CMarket& MarketRecord(const QvModel::CModel& model, const std::string& board) {
    // The empty record is static, so the reference returned for a missing market stays good after
    // the call. Other exceptions pass through to the row being valued.
    try {
        return model.GetMarketRef(board.c_str());
    } catch (const Win32::CException&) {
        static const QvModel::CMarket none;
        return none;
    }
}

void StoreResult(CServerValuation& owner, QvDb2::CTable& table, const QvDb2::CRow& result) {
    if (CServerDataSource* dataSource = owner.GetDataSource())
        dataSource->StoreRowAndExport(&table, &result, true, false);
}

// Throws as reading the row's field of the column does, the row being too short for it.
[[gnu::cold, gnu::noinline]] void ReadBeyondRow(QvDb2::CTable& table, std::int64_t key, int column) {
    (void)FieldAt(table.getConstRowRef(CVarType(static_cast<long long>(key))), column);
}

// What a row's valuation computed, by EWritten slot.
struct SRowValues {
    std::array<double, valuation::kWrittenCount> values;  // read where `set` has the slot
    unsigned set = 0;                                     // the slots with a value
    unsigned unknown = 0;                                 // of those, the ones with none known
};

// What the pass reads again of the row, kept with the position from the values stored into it.
[[gnu::always_inline]] inline void KeepStored(valuation::SPosition& position, const SRowValues& row) {
    // A value stored as unknown is kept as the number an unknown field gives. The next pass must
    // find here what reading the row would give, or a kept position and one read again would be
    // valued differently.
    const auto number = [&](unsigned slot) {
        return row.unknown & (1u << slot) ? valuation::Unknown().GetDouble() : row.values[slot];
    };
    if (row.set & (1u << valuation::kOpenRubles)) {
        position.openRubles = number(valuation::kOpenRubles);
        // Whether an opening value is due depends on the ruble value just stored, so the answer
        // kept before is dropped and Needs is asked again in the next pass.
        position.openingsSeen = 0;
    }
    if (row.set & (1u << valuation::kTotalRubles)) {
        position.totalNull = row.unknown & (1u << valuation::kTotalRubles);
        position.totalRubles = number(valuation::kTotalRubles);
    }
}

// The row's values stored, each field left where it holds its value already; false when none differed.
[[gnu::always_inline]] inline bool StorePosition(CComputedFieldsWriter& writer,
                                                 valuation::SPosition& position, const SRowValues& row) {
    const SComputedRow computed{row.values.data(), row.set, row.unknown};
    // Without a row in place the values go out by key and are not copied into the position, which
    // is read again from the table in the next pass.
    if (!position.row) {
        position.stale = true;
        return writer.StoreChange(position.key, computed);
    }
    const bool stored = writer.StoreInPlace(*position.row, computed);
    KeepStored(position, row);
    return stored;
}

}  // namespace

double RoundToDecimals(double x, int n) { return valuation::RoundToDecimals(x, n); }

// ---- the base calculator ----

CCalcRubPortfolioBase::CCalcRubPortfolioBase(CServerValuation& owner, std::string boardCode,
                                             std::string tableName)
    : m_owner(owner), m_boardCode(std::move(boardCode)), m_tableName(std::move(tableName)) {}

CCalcRubPortfolioBase::~CCalcRubPortfolioBase() = default;

// Goes through the keys once. A row's results are collected in a separate row made for the key,
// and StoreResult writes them; the early returns pass on whether the CETS total had been stored,
// so that ForEachRow refreshes the table.
void CCalcRubPortfolioBase::Calculate(QvDb2::CTable& table, const std::vector<std::int64_t>& keys) {
    if (!m_owner.GetDataSource()) return;
    const QvModel::CModel& model = m_owner.GetModel();
    const QvModel::CMarket boardMarket = model.GetMarket(m_boardCode);
    const bool portfolio = m_tableName == "PORTFOLIO";
    const bool incomeLessVolume = portfolio || m_tableName == "PORTFOLIOG" || m_tableName == "PORTFOLIO_BROK";

    const int name = Column(table, "I_NAME");
    const int type = Column(table, "I_INSTRUMENT_TYPE");
    const int volume = Column(table, "I_POSITION_VOLUME");
    const int income = Column(table, "I_DOHODN");
    const int incomePercent = Column(table, "I_DOHODN_PERCENT");
    const SRubPair open = PairOf(table, "I_OPEN_PORTFOLIO", "I_OPEN_PORTFOLIO_RUB");
    const SRubPair current = PairOf(table, "I_CURRENT_PORTFOLIO", "I_CURRENT_PORTFOLIO_RUB");
    const SRubPair planned = PairOf(table, "I_PLANNED_PORTFOLIO", "I_PLANNED_PORTFOLIO_RUB");
    // The code and the kind are needed for each row; besides them one ruble column to write and
    // one position column to read are enough to go on, even if they belong to different pairs. The
    // pairs are then tested one by one.
    if (name < 0 || type < 0) return;
    if (open.rubles < 0 && current.rubles < 0 && planned.rubles < 0) return;
    if (open.position < 0 && current.position < 0 && planned.position < 0) return;
    ReportMissingRubles(m_owner, table, open, "I_OPEN_PORTFOLIO", "I_OPEN_PORTFOLIO_RUB", "входящей позиции");
    ReportMissingRubles(m_owner, table, current, "I_CURRENT_PORTFOLIO", "I_CURRENT_PORTFOLIO_RUB",
                        "текущей позиции");
    ReportMissingRubles(m_owner, table, planned, "I_PLANNED_PORTFOLIO", "I_PLANNED_PORTFOLIO_RUB",
                        "плановой позиции");
    if (m_tableName == "PORTFOLIO_CETS" && (Column(table, "I_TOTAL") < 0 || Column(table, "I_TOTAL_RUB") < 0))
        m_owner.ReportTableFault(m_tableName,
                                 "Итог портфеля в рублях не рассчитывается: сервер не дал для него столбцов.",
                                 "the table lacks I_TOTAL or I_TOTAL_RUB: no total in rubles");

    // Income and its percent from the opening and current values in rubles.
    const auto incomeOf = [&](QvDb2::CRow& result, double openValue, double currentValue,
                              double positionVolume) {
        // Opening 1000, current 1100 and volume 50 give an income of 50 in the three tables that
        // take the volume off and 100 in the others, and 10 percent in both. With an opening of 0
        // and a current value the percent is 100, which avoids the division; with both 0 the two
        // fields are 0.
        const bool none = IsZero(openValue) && IsZero(currentValue);
        if (income >= 0)
            SetAt(result, income,
                  CVarType(none               ? 0.0
                           : incomeLessVolume ? currentValue - positionVolume - openValue
                                              : currentValue - openValue));
        if (incomePercent >= 0)
            SetAt(result, incomePercent,
                  CVarType(none                ? 0.0
                           : IsZero(openValue) ? 100.0
                                               : (currentValue / openValue - 1) * 100));
    };

    // Kept for this pass by code: market, instrument and quote are looked up for the first row of
    // a code and used for its further rows. A failed look-up is not kept and is tried again by the
    // next row.
    std::map<std::string, SInstrumentContext> contexts;
    ForEachRow(m_owner, table, keys, [&](std::int64_t key) {
        if (key == -1) return false;
        const QvDb2::CRow stored = table.GetRow(CVarType(static_cast<long long>(key)));
        const LONG kind = FieldAt(stored, type).GetLong();
        if (kind % 2 == 1 && kind != kRubMoneyRow) return false;
        const double positionVolume = volume >= 0 ? NumberAt(stored, volume) : 0;
        const std::string code = FieldAt(stored, name).GetString();
        QvDb2::CRow result = valuation::KeyRow(table, key);
        // Runs before the money rows and the instruments without a quote leave, so they get their
        // CETS total as well. It stores `result` itself, and a later StoreResult writes the same
        // row with more fields.
        const bool cetsStored = CalcCetsTotalRub(table, result, stored, code, kind);

        if (kind == kRubMoneyRow) {
            if (current.rubles >= 0 && open.rubles >= 0)
                incomeOf(result, NumberAt(stored, open.rubles), NumberAt(stored, current.rubles),
                         positionVolume);
            StoreResult(m_owner, table, result);
            return true;
        }

        auto context = contexts.find(code);
        if (context == contexts.end()) {
            SInstrumentContext made;
            made.market = boardMarket;
            made.instrument = model.GetInstrument(m_boardCode, code);
            // rowId -1 marks an instrument not found on the calculator's board. PORTFOLIO alone
            // searches further, provided its catalog table has parents, and then uses the market
            // of the board that was found.
            if (made.instrument.rowId == -1) {
                if (!portfolio) return cetsStored;
                const QvMeta::CTable* catalogTable = m_owner.GetOwner().FindCatalogTable("PORTFOLIO");
                if (!catalogTable || catalogTable->GetParents().GetCount() == 0) return cetsStored;
                std::string board;
                if (!model.IsInstrumentOfTable("PORTFOLIO", code, board, made.instrument) ||
                    made.instrument.rowId == -1)
                    return cetsStored;
                made.market = model.GetMarket(board);
            }
            // A missing quote ends the row unless the market's opening type is 19. There the empty
            // quote goes on into the cost calculation.
            if (!m_owner.GetFullQuote(made.market, made.instrument.name, made.quote) &&
                made.market.openType != kValueByRule)
                return cetsStored;
            context = contexts.emplace(code, made).first;
        }
        const SInstrumentContext& instrument = context->second;
        // PORTFOLIO can hold instruments of several boards, so the valuation types come from the
        // instrument's own market; the other tables use those of the calculator's board.
        const QvModel::CMarket& typesOf = portfolio ? instrument.market : boardMarket;
        const auto value = [&](bool opening, double quantity) {
            return m_owner.CalcPositionCost(opening, opening ? typesOf.openType : typesOf.currentType,
                                            instrument.instrument.lotSize, instrument.quote, quantity,
                                            instrument.market, instrument.instrument);
        };
        if (open.Both()) {
            const double position = NumberAt(stored, open.position);
            // The opening value is made when NeedsOpeningValue says it is due and is noted with
            // the position it was made for; otherwise the stored one is left alone.
            if (m_owner.NeedsOpeningValue(m_tableName, key, NumberAt(stored, open.rubles), position)) {
                SetAt(result, open.rubles, CVarType(value(true, position)));
                m_owner.NoteOpeningValue(m_tableName, key, position);
            }
        }
        if (current.Both())
            SetAt(result, current.rubles, CVarType(value(false, NumberAt(stored, current.position))));
        if (planned.Both())
            SetAt(result, planned.rubles, CVarType(value(false, NumberAt(stored, planned.position))));
        if (current.rubles >= 0 && open.rubles >= 0) {
            // An opening value made in this pass is used for the income; otherwise the field of
            // `result` is empty and the stored value is read.
            const CVarType& computedOpen = FieldAt(result, open.rubles);
            incomeOf(result,
                     computedOpen.HasValue() ? computedOpen.GetDouble() : NumberAt(stored, open.rubles),
                     NumberAt(result, current.rubles), positionVolume);
        }
        StoreResult(m_owner, table, result);
        return true;
    });
}

// Tries the sources in order: a RUB position row is its own value, then the last price of the pair
// on CETS, then the CURRENCY_CETS table. For USD the pair asked for is USDRUB_TOM; a total of 100
// at a last price of 90.5 gives 9050. If none answers, the field is stored as unknown. True means
// the row was stored.
bool CCalcRubPortfolioBase::CalcCetsTotalRub(QvDb2::CTable& table, QvDb2::CRow& result,
                                             const QvDb2::CRow& stored, const std::string& instrument,
                                             LONG kind) {
    if (table.GetName() != "PORTFOLIO_CETS") return false;
    const int total = Column(table, "I_TOTAL");
    const int totalRub = Column(table, "I_TOTAL_RUB");
    if (total < 0 || totalRub < 0) return false;
    const double amount = NumberAt(stored, total);
    // A currency without a ruble rate has no total in rubles, rather than one of 0.
    CVarType value = valuation::Unknown();
    SQuoteInfo quote;
    if (kind == kRubPositionRow && instrument == "RUB") {
        value = CVarType(amount);
    } else if (m_owner.GetQuoteFieldsByMarketCode("CETS", instrument + "RUB_TOM", quote, kQuoteLast)) {
        value = CVarType(amount * quote.last);
    } else if (CServerDataSource* dataSource = m_owner.GetDataSource()) {
        QvDb2::CTable* rates = dataSource->GetTable("CURRENCY_CETS");
        const int code = rates ? Column(*rates, "I_CURRCODE") : -1;
        const int rate = rates ? Column(*rates, "I_VALUTA") : -1;
        if (code >= 0 && rate >= 0) {
            std::vector<QvDb2::CRow> rows;
            rates->GetAllRows(rows);
            const QvDb2::CRow* match = nullptr;
            int matches = 0;
            for (const QvDb2::CRow& row : rows)
                if (instrument == FieldAt(row, code).GetString()) {
                    match = &row;
                    ++matches;
                }
            // A rate counts when exactly one row has the code and its rate is not 0. Two rows for
            // one currency leave the total unknown, as there is no telling which applies.
            if (matches == 1 && !IsZero(NumberAt(*match, rate)))
                value = CVarType(amount * NumberAt(*match, rate));
        }
    }
    SetAt(result, totalRub, value);
    StoreResult(m_owner, table, result);
    return true;
}

// ---- the PORTFOLIO_TQ calculator ----

namespace {

// Copies the names in the catalog's order, which is the order in which the search goes through the
// markets. A table the catalog lacks gives an empty list, and nothing is found in it.
std::vector<std::string> ParentsOf(const CServerController& controller, const char* tableName) {
    std::vector<std::string> markets;
    if (const QvMeta::CTable* table = controller.FindCatalogTableByName(tableName)) {
        const QvMeta::CNameList& parents = table->GetParents();
        for (int i = 0; i < parents.GetCount(); ++i) markets.push_back(parents.GetAt(i));
    }
    return markets;
}

}  // namespace

CCalcRubPortfolioTQ::CCalcRubPortfolioTQ(CServerValuation& owner)
    : CCalcRubPortfolioBase(owner, "TQBR", "PORTFOLIO_TQ"),
      m_tqMarkets(ParentsOf(owner.GetOwner(), "PORTFOLIO_TQ")),
      m_portfolioMarkets(ParentsOf(owner.GetOwner(), "PORTFOLIO")) {
    // Stamps start at 1 and are not given twice in the process. Resolutions lie in entries that
    // belong to CServerValuation and may outlive a calculator; the stamp keeps a new one from
    // taking the results of another.
    static std::atomic<std::uint64_t> made{0};
    m_stamp = ++made;
}

CCalcRubPortfolioTQ::~CCalcRubPortfolioTQ() = default;

// Searches the markets in order and stops at the first that has the code; both outputs are written
// just on success. A market's instruments are loaded when the search first reaches it and are then
// served from the map. A table name other than the two gives false.
bool CCalcRubPortfolioTQ::FindInstrumentInTableMarkets(const std::string& tableName,
                                                       const std::string& shortName, std::string& boardCode,
                                                       SSecurityInfo& instrument) {
    const std::vector<std::string>* markets = tableName == "PORTFOLIO_TQ" ? &m_tqMarkets
                                              : tableName == "PORTFOLIO"  ? &m_portfolioMarkets
                                                                          : nullptr;
    if (!markets) return false;
    QvMeta::CCatalog& catalog = m_owner.GetOwner().GetCatalog();
    for (const std::string& market : *markets) {
        if (!catalog.FindObject(market, QvMeta::kMarket)) continue;
        auto board = m_boardInstruments.find(market);
        if (board == m_boardInstruments.end()) {
            board = m_boardInstruments.emplace(market, std::map<std::string, SSecurityInfo>()).first;
            std::map<std::string, SSecurityInfo> loaded;
            m_owner.GetModel().LoadInstruments(market, loaded);
            // By security code, the first of the model's order winning.
            for (const auto& [code, candidate] : loaded)
                if (candidate.rowId != -1) board->second.emplace(candidate.name, candidate);
        }
        const auto found = board->second.find(shortName);
        if (found != board->second.end()) {
            boardCode = market;
            instrument = found->second;
            return true;
        }
    }
    return false;
}

bool CCalcRubPortfolioTQ::GetInstrumentInfo(const std::string& shortName, QvModel::CMarket& market,
                                            SSecurityInfo& instrument) {
    const SResolved& resolved = Resolve(m_owner.Entry(shortName), shortName);
    instrument = resolved.instrument;
    market = resolved.found ? m_owner.GetModel().GetMarket(resolved.board) : QvModel::CMarket();
    return resolved.found;
}

// The plan is kept until another table object comes or the column count changes. A table found
// unusable keeps its plan too, so the next pass gives up without searching the columns again.
const CCalcRubPortfolioTQ::SPlan* CCalcRubPortfolioTQ::PlanFor(QvDb2::CTable& table) {
    if (m_plan && m_plan->table == &table && m_plan->columns == table.GetColumnCount())
        return m_plan->usable ? &*m_plan : nullptr;
    m_plan.emplace();
    // The positions were read by the columns of the plan before.
    m_kept.positions.reset();
    SPlan& plan = *m_plan;
    plan.table = &table;
    plan.columns = table.GetColumnCount();
    plan.shortName = Column(table, "I_SHORTNAME");
    plan.type = Column(table, "I_INSTRUMENT_TYPE");
    plan.settlement = Column(table, "I_SETTLETYPE");
    plan.currentFirst = Column(table, "I_CURRENT_PORTFOLIO_0");
    plan.currentSecond = Column(table, "I_CURRENT_PORTFOLIO_1");
    plan.netto = Column(table, "I_NETTO");
    plan.income = Column(table, "I_DOHODN");
    plan.open = PairOf(table, "I_OPEN_PORTFOLIO", "I_OPEN_PORTFOLIO_RUB");
    plan.current = PairOf(table, "I_CURRENT_PORTFOLIO", "I_CURRENT_PORTFOLIO_RUB");
    plan.planned = PairOf(table, "I_PLANNED_PORTFOLIO", "I_PLANNED_PORTFOLIO_RUB");
    plan.total = PairOf(table, "I_TOTAL", "I_TOTAL_RUB");
    plan.totalWithRepo = PairOf(table, "I_TOTAL_WITH_REPO", "I_TOTAL_WITH_REPO_RUB");
    if (plan.shortName < 0 || plan.type < 0 || plan.currentFirst < 0 || plan.currentSecond < 0 ||
        plan.netto < 0)
        return nullptr;
    bool source = false;
    bool target = false;
    for (const SRubPair* pair : plan.Pairs()) {
        source = source || pair->position >= 0;
        target = target || pair->rubles >= 0;
    }
    if (!source || !target) return nullptr;
    // The order must be that of EWritten, since a slot number picks the column here and the value
    // in SRowValues. A missing column is passed on as a negative index.
    const std::array<int, kWrittenCount> columnOf = {
        plan.open.rubles,          plan.current.rubles, plan.planned.rubles, plan.total.rubles,
        plan.totalWithRepo.rubles, plan.netto,          plan.income};
    plan.computed = SComputedColumns(columnOf);
    // valueAll counts from kCurrentRubles, so these four slots must lie next to each other in the
    // order of `valued`: n = 2 writes kTotalRubles.
    static_assert(kPlannedRubles == kCurrentRubles + 1 && kTotalRubles == kCurrentRubles + 2 &&
                  kTotalWithRepoRubles == kCurrentRubles + 3);
    const SRubPair* valued[] = {&plan.current, &plan.planned, &plan.total, &plan.totalWithRepo};
    // Collects a bit for each amount a position row is valued from, the opening one aside;
    // ReadPosition compares the bits with what the row really has. A pair that lacks one half gets
    // -1 and no bit, so it is neither read nor valued.
    plan.inputs = 1u << valuation::kInFirst | 1u << valuation::kInSecond;
    for (std::size_t n = 0; n < plan.valued.size(); ++n) {
        plan.valued[n] = valued[n]->Both() ? valued[n]->position : -1;
        if (plan.valued[n] >= 0) plan.inputs |= 1u << (valuation::kInValued + n);
    }
    ReportMissingRubles(m_owner, table, plan.open, "I_OPEN_PORTFOLIO", "I_OPEN_PORTFOLIO_RUB",
                        "входящей позиции");
    ReportMissingRubles(m_owner, table, plan.current, "I_CURRENT_PORTFOLIO", "I_CURRENT_PORTFOLIO_RUB",
                        "текущей позиции");
    ReportMissingRubles(m_owner, table, plan.planned, "I_PLANNED_PORTFOLIO", "I_PLANNED_PORTFOLIO_RUB",
                        "плановой позиции");
    ReportMissingRubles(m_owner, table, plan.total, "I_TOTAL", "I_TOTAL_RUB", "итога портфеля");
    plan.usable = true;
    return &plan;
}

// Looks first among the PORTFOLIO_TQ markets and takes the result only if its board is a TQ
// market; else among those of PORTFOLIO. Misses are kept as well. The stamp is written last, so a
// search that throws is done again at the next question.
const CCalcRubPortfolioTQ::SResolved& CCalcRubPortfolioTQ::Resolve(CServerValuation::SInstrumentEntry& entry,
                                                                   const std::string& shortName) {
    SResolved& made = entry.resolution;
    if (made.by == m_stamp) return made;
    made = SResolved();
    made.found = FindInstrumentInTableMarkets(m_tableName, shortName, made.board, made.instrument) &&
                 IsTqMarket(made.board);
    if (!made.found)
        made.found = FindInstrumentInTableMarkets("PORTFOLIO", shortName, made.board, made.instrument);
    if (!made.found) made.board.clear();
    made.by = m_stamp;
    return made;
}

// Reads once what later passes use instead of the row, until something marks the position stale.
// An amount beyond the row's end does not fail here: its bit in `readable` stays clear, and
// ReadBeyondRow fails the row if the valuation comes to need it.
void CCalcRubPortfolioTQ::ReadPosition(QvDb2::CTable& table, const SPlan& plan, SKept& kept,
                                       const CComputedFieldsWriter& writer, valuation::SPosition& position) {
    using valuation::SPosition;
    QvDb2::CRow* const inPlace = writer.RowInPlace(position.key);
    const QvDb2::CRow& row =
        inPlace ? *inPlace : table.getConstRowRef(CVarType(static_cast<long long>(position.key)));
    const unsigned count = row.GetFieldCount();
    // Built aside: a row that fails part-way leaves the position stale.
    SPosition read;
    read.key = position.key;
    // Read here the fields the valuation of the row reads whatever it finds, so that they fail it as
    // the row would; the others only where the row reaches them, and the valuation fails on those
    // it needs (see Calculate).
    read.kind = FieldAt(row, plan.type).GetLong();
    read.openRubles = plan.open.rubles >= 0 ? NumberAt(row, plan.open.rubles) : 0;
    const auto input = [&](unsigned bit, int column, double& to) {
        if (column < 0 || static_cast<unsigned>(column) >= count) return;
        to = NumberAt(row, column);
        read.readable = static_cast<std::uint8_t>(read.readable | 1u << bit);
    };
    if (read.kind == kRubPositionRow) {
        const std::string_view shortName = FieldAt(row, plan.shortName).GetStringView();
        // Positions of one code share an instrument record. The position keeps its index, so the
        // list can grow without touching positions read before.
        auto found = kept.instrumentOf.find(shortName);
        if (found == kept.instrumentOf.end()) {
            found = kept.instrumentOf
                        .emplace(std::string(shortName), static_cast<std::uint32_t>(kept.instruments.size()))
                        .first;
            kept.instruments.emplace_back().shortName = found->first;
        }
        read.instrument = found->second;
        if (plan.open.Both()) read.openPosition = NumberAt(row, plan.open.position);
        if (plan.settlement >= 0) {
            const CVarType& settlement = FieldAt(row, plan.settlement);
            read.currencySettled = settlement.HasValue() && settlement.GetLong() == kCurrencySettlement;
        }
        input(valuation::kInFirst, plan.currentFirst, read.first);
        input(valuation::kInSecond, plan.currentSecond, read.second);
        for (std::size_t n = 0; n < plan.valued.size(); ++n)
            input(valuation::kInValued + static_cast<unsigned>(n), plan.valued[n], read.valued[n]);
    } else {
        // Kinds other than 2 make no total of their own, so the stored one is read for the income;
        // the two current parts are needed for the money row's netto alone.
        if (read.kind == kRubMoneyRow) {
            read.first = NumberAt(row, plan.currentFirst);
            read.second = NumberAt(row, plan.currentSecond);
        }
        if (plan.total.rubles >= 0) {
            const CVarType& total = FieldAt(row, plan.total.rubles);
            read.totalNull = total.IsNull();
            read.totalRubles = total.GetDouble();
        }
    }
    read.row = inPlace;
    // True if the row can be written in place, is not settled by the currency rate and has every
    // field of plan.inputs: inputs of bits 0111 with 0011 readable leave 0100, and the row takes
    // the general way.
    read.plainInPlace = inPlace && !read.currencySettled && (plan.inputs & ~unsigned{read.readable}) == 0;
    read.stale = false;
    position = read;
}

void CCalcRubPortfolioTQ::Calculate(QvDb2::CTable& table, const std::vector<std::int64_t>& keys) {
    using valuation::SPosition;
    CServerDataSource* dataSource = m_owner.GetDataSource();
    if (!dataSource) return;
    const SPlan* planned = PlanFor(table);
    if (!planned) return;
    const SPlan& plan = *planned;
    const SRubPair& open = plan.open;
    // Look-ups stamped with an earlier pass number count as old, so resolution, quote and cost
    // rules are taken anew without clearing the instruments.
    ++m_pass;

    // Taken for the pass and given back after it; a pass started inside this one finds none.
    SKept kept = std::move(m_kept);
    m_kept = SKept();
    // Positions that do not hear this table would miss its changes, so a new set is made for it.
    if (!kept.positions || !kept.positions->Hears(table))
        kept.positions = std::make_unique<valuation::CPositionColumns>(table);
    const std::span<SPosition> positions = kept.positions->Align(keys);

    // The markets of the pass (few), each looked up once.
    auto& markets = kept.markets;
    // The list holds pointers to records taken during one pass; they are looked up anew in the
    // next, as the model may have changed by then.
    markets.clear();
    const auto marketOf = [&](const std::string& board) -> const QvModel::CMarket& {
        for (const auto& [code, market] : markets)
            if (code == board) return *market;
        return *markets.emplace_back(board, &MarketRecord(m_owner.GetModel(), board)).second;
    };
    if (!m_openings) m_openings = &m_owner.GetOpeningPositions(m_tableName);
    CServerValuation::COpeningPositions& openings = *m_openings;

    // An instrument's look-ups, once a pass. The pass stores its rows without row events, so no quote
    // snapshot goes while it runs.
    const auto lookUp = [&](SInstrument& instrument) {
        instrument.pass = m_pass;
        if (!instrument.entry) instrument.entry = &m_owner.Entry(instrument.shortName);
        CServerValuation::SInstrumentEntry& entry = *instrument.entry;
        instrument.resolved = &Resolve(entry, instrument.shortName);
        // The results of the pass before are cleared first, since the early returns below leave
        // these fields as they are; an old quote or rule would otherwise be used.
        instrument.market = nullptr;
        instrument.quote = nullptr;
        instrument.plainRules = false;
        const SResolved& resolved = *instrument.resolved;
        if (!resolved.found || resolved.instrument.rowId == -1 || resolved.board.empty()) return;
        instrument.market = &marketOf(resolved.board);
        instrument.quote = m_owner.FindCostQuote(entry, instrument.market->code, instrument.shortName);
        // An instrument of a TQ market without a quote there is looked up once more on the EQ
        // board: "TQBR" without its first two letters and with EQ in front gives "EQBR". The
        // instrument keeps its own market.
        if (!instrument.quote && IsTqMarket(instrument.market->code))
            instrument.quote =
                m_owner.FindCostQuote(entry, "EQ" + m_boardCode.substr(2), instrument.shortName);
        if (!instrument.quote) return;
        const LONG lotSize = resolved.instrument.lotSize;
        instrument.opening =
            m_owner.MakeCostRule(true, instrument.market->openType, lotSize, *instrument.quote);
        instrument.current =
            m_owner.MakeCostRule(false, instrument.market->currentType, lotSize, *instrument.quote);
        using SCostRule = CServerValuation::SCostRule;
        // Becomes true only here, after the quote was found, so a row valued by plain rules has a
        // quote and a market. kTimes is the form that comes down to one multiplication of the
        // amount.
        instrument.plainRules =
            instrument.opening.form == SCostRule::kTimes && instrument.current.form == SCostRule::kTimes;
    };
    // What the plan values, for the pass.
    const bool opensBoth = open.Both();
    const bool incomeFromTotal = plan.total.rubles >= 0 && open.rubles >= 0 && plan.income >= 0;

    static_assert(valuation::kWrittenCount <= SComputedColumns::kSlots);
    CComputedFieldsWriter writer(*dataSource, table, plan.computed);
    // The row's lambdas are in line from the start: inlined late, they kept the locals they capture in
    // memory, each use a load through the closure.
    ForEachRow(m_owner, table, positions, [&](SPosition& position) {
        // The amount in rubles, rounded to kopecks; the positions of a row often repeat (the total with
        // and without repo), and so their values.
        std::uint64_t roundedAmount = 0;
        double roundedRubles = 0;
        bool rounded = false;
        // The amounts are compared by their bits, so 0.0 and -0.0 are rounded apart and a NaN
        // equals itself. A total of 1250.456 that comes twice running is rounded once, to 1250.46.
        const auto round = [&] [[gnu::always_inline]] (double amount) {
            if (!rounded || std::bit_cast<std::uint64_t>(amount) != roundedAmount) {
                roundedAmount = std::bit_cast<std::uint64_t>(amount);
                roundedRubles = Round2(amount);
                rounded = true;
            }
            return roundedRubles;
        };
        if (position.stale) ReadPosition(table, plan, kept, writer, position);
        const SPosition& p = position;
        // What the row's valuation writes, kept until the row is done: a row that fails part-way
        // stores nothing. A slot set again takes the later value.
        SRowValues written;
        // The masks kept in registers until the row is done.
        unsigned set = 0, unknown = 0;
        // Clearing the unknown bit matters for a slot set twice: a currency position without a
        // rate gets its values marked unknown first, and known ones from a quote may follow.
        const auto put = [&] [[gnu::always_inline]] (unsigned slot, double value, bool known = true) {
            const unsigned bit = 1u << slot;
            written.values[slot] = value;
            set |= bit;
            unknown = known ? unknown & ~bit : unknown | bit;
        };
        // A row valued in place by plain factors, which nothing fails part-way, has each value stored
        // into its field as it is made instead: `changed` gets the slots whose fields changed.
        CVarType* inPlace = nullptr;
        unsigned changed = 0;
        // Needs `inPlace` set first. The slot is noted in `set` even if the field held the value
        // already, since KeepStored goes by `set` and the store by `changed`.
        const auto putInPlace = [&] [[gnu::always_inline]] (unsigned slot, double value) {
            written.values[slot] = value;
            set |= 1u << slot;
            changed |= writer.PutReal(inPlace, slot, value);
        };
        // The total in rubles the income is taken from: none known, or its value.
        bool totalKnown = true;
        double totalRubles = 0;
        const auto takeStoredTotal = [&] [[gnu::always_inline]] {
            totalKnown = !p.totalNull;
            totalRubles = p.totalRubles;
        };
        // The income and the row's store, after its values.
        const auto finish = [&] [[gnu::always_inline]] (auto direct) {
            // The tag is a type, so the branch not taken is left out at compile time. Plain
            // factors give known values throughout, which is why this branch does not look at
            // totalKnown. A total of 1500.25 and an opening value of 1200 give 300.25.
            if constexpr (decltype(direct)::value) {
                if (incomeFromTotal) putInPlace(kIncome, Round2(totalRubles - p.openRubles));
                written.set = set;
                const bool stored = writer.FinishInPlace(*position.row, changed);
                KeepStored(position, written);
                return stored;
            } else {
                // An unknown total makes the income unknown; with 0 in its place the row would
                // show the whole opening value as a loss.
                if (incomeFromTotal)
                    put(kIncome, totalKnown ? Round2(totalRubles - p.openRubles) : 0, totalKnown);
                written.set = set;
                written.unknown = unknown;
                return StorePosition(writer, position, written);
            }
        };

        // Rows that are no positions keep their ruble values. A money row gets netto as the plain
        // sum of its two parts, and the income is made from the stored total.
        if (p.kind != kRubPositionRow) {
            if (p.kind == kRubMoneyRow) {
                put(kNetto, p.first + p.second);
                if (plan.total.rubles >= 0) takeStoredTotal();
            } else if (plan.total.rubles >= 0) {
                takeStoredTotal();
            }
            return finish(std::false_type());
        }

        SInstrument& instrument = kept.instruments[p.instrument];
        if (instrument.pass != m_pass) lookUp(instrument);
        // Needs is asked again when the opening positions have a new version or KeepStored has
        // reset the number; else the last answer holds.
        if (opensBoth && position.openingsSeen != openings.GetVersion()) {
            position.needsOpening = openings.Needs(p.key, p.openRubles, p.openPosition);
            position.openingsSeen = openings.GetVersion();
        }
        const bool needsOpening = opensBoth && p.needsOpening;
        // Made twice: `plain` (std::true_type) where every input lies within the row, both cost rules
        // are plain factors, the row is written in place, a market's quote values it and it owes no
        // opening value: valued without a look at either for each value, each value stored as made.
        const auto valueRow = [&] [[gnu::always_inline]] (auto plain) {
            constexpr bool kPlain = decltype(plain)::value;
            // A field beyond the row fails the row where its valuation needs it, as reading it there
            // does.
            const auto in = [&] [[gnu::always_inline]] (unsigned bit, double value, int column) {
                if (!kPlain && !(p.readable & (1u << bit))) [[unlikely]]
                    ReadBeyondRow(table, p.key, column);
                return value;
            };
            const auto first = [&] [[gnu::always_inline]] {
                return in(valuation::kInFirst, p.first, plan.currentFirst);
            };
            const auto second = [&] [[gnu::always_inline]] {
                return in(valuation::kInSecond, p.second, plan.currentSecond);
            };
            const auto rublesOf = [&] [[gnu::always_inline]] (EWritten part, double amount) {
                if constexpr (kPlain)
                    putInPlace(part, amount);
                else
                    put(part, amount);
            };
            // Each source column into its ruble column; the opening value only when it is due.
            const auto valueAll = [&] [[gnu::always_inline]] (const auto& money, const auto& rubles) {
                // The opening is noted after its value was made, so a cost calculation that throws
                // leaves it due.
                if (!kPlain && needsOpening) {
                    rubles(kOpenRubles, money(true, p.openPosition));
                    openings.Note(p.key, p.openPosition);
                }
                // Unrolled, each value's slot is known and the row's values stay in registers.
#pragma GCC unroll 4
                for (unsigned n = 0; n < SPosition::kValuedCount; ++n)
                    if (plan.valued[n] >= 0)
                        rubles(static_cast<EWritten>(kCurrentRubles + n),
                               money(false, in(valuation::kInValued + n, p.valued[n], plan.valued[n])));
            };

            // A rate of 92.5 values a position of 10 at 925. Without a rate the values are written
            // as unknown, not as 0. The rate is found by the instrument's short name.
            if (!kPlain && p.currencySettled) {
                double rate = 0;
                const bool known = m_owner.FindCurrencyRate(instrument.shortName, rate);
                const auto byRate = [&] [[gnu::always_inline]] (bool, double amount) {
                    return rate * amount;
                };
                const auto rubles = [&] [[gnu::always_inline]] (EWritten part, double amount) {
                    put(part, known ? round(amount) : 0, known);
                };
                valueAll(byRate, rubles);
                rubles(kNetto, first() * rate + second() * rate);
            }

            // Comes after the rate, so for a currency position whose instrument was resolved the
            // quote's values replace those in the same slots.
            if (instrument.market) {
                const QvModel::CMarket& market = *instrument.market;
                const SSecurityInfo& security = instrument.resolved->instrument;
                const SQuoteInfo* quote = instrument.quote;
                // A resolved instrument without a quote leaves the stored values of the row
                // untouched.
                if (!quote) return false;
                const auto cost = [&] [[gnu::always_inline]] (bool opening, double amount) {
                    const CServerValuation::SCostRule& rule =
                        opening ? instrument.opening : instrument.current;
                    if constexpr (kPlain)
                        return rule.Times(amount);
                    else
                        return m_owner.ApplyCostRule(rule, security.lotSize, *quote, amount, market,
                                                     security);
                };
                valueAll(cost, [&] [[gnu::always_inline]] (EWritten part, double amount) {
                    rublesOf(part, round(amount));
                });
                // Netto goes by the opening rule, both parts valued apart and added, and is not
                // rounded here. It is written when the table has the opening position column.
                if (open.position >= 0) rublesOf(kNetto, cost(true, first()) + cost(true, second()));
            }
            return true;
        };
        // The total this row computed; none written counts as 0.
        const auto takeTotal = [&] [[gnu::always_inline]] {
            totalRubles = 0;
            if (set & (1u << kTotalRubles)) {
                totalKnown = !(unknown & (1u << kTotalRubles));
                totalRubles = written.values[kTotalRubles];
            }
        };
        // plainRules implies a quote and a market, so the plain call cannot return false and its
        // result is not looked at. A due opening value takes the general way, where it is made and
        // noted.
        if (instrument.plainRules && p.plainInPlace && !needsOpening) {
            inPlace = position.row->FieldsToWrite();
            valueRow(std::true_type());
            takeTotal();
            return finish(std::true_type());
        }
        if (!valueRow(std::false_type())) return false;
        takeTotal();
        return finish(std::false_type());
    });
    // A failing row is caught in ForEachRow, and the pass still gets here. An exception from
    // elsewhere leaves m_kept empty, and the next pass reads the positions anew.
    m_kept = std::move(kept);
}
