#include "terminal/server/valuation/RubPortfolio.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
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

namespace {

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

// Each key on its own: a row that fails is counted and the first failure of the pass is logged for
// the table; the table is refreshed when a row was stored, or another writer left it to be.
template <class F>
void ForEachRowKey(CServerValuation& owner, QvDb2::CTable& table, const std::vector<std::int64_t>& keys,
                   F&& valueRow) {
    bool stored = false;
    std::exception_ptr failure;
    for (const std::int64_t key : keys) {
        if (key == -1) continue;
        try {
            stored = valueRow(key) || stored;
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

double Round2(double x) { return valuation::RoundToDecimals(x, 2); }

// Byte by byte: a short name is a few bytes, fewer than a library call costs.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t n = 0; n < a.size(); ++n)
        if (a[n] != b[n]) return false;
    return true;
}

// The model's own record of the board, or the record of no market, as CModel::GetMarket answers.
const QvModel::CMarket& MarketRecord(const QvModel::CModel& model, const std::string& board) {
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

}  // namespace

double RoundToDecimals(double x, int n) { return valuation::RoundToDecimals(x, n); }

// ---- the base calculator ----

CCalcRubPortfolioBase::CCalcRubPortfolioBase(CServerValuation& owner, std::string boardCode,
                                             std::string tableName)
    : m_owner(owner), m_boardCode(std::move(boardCode)), m_tableName(std::move(tableName)) {}

CCalcRubPortfolioBase::~CCalcRubPortfolioBase() = default;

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

    std::map<std::string, SInstrumentContext> contexts;
    ForEachRowKey(m_owner, table, keys, [&](std::int64_t key) {
        const QvDb2::CRow stored = table.GetRow(CVarType(static_cast<long long>(key)));
        const LONG kind = FieldAt(stored, type).GetLong();
        if (kind % 2 == 1 && kind != kRubMoneyRow) return false;
        const double positionVolume = volume >= 0 ? NumberAt(stored, volume) : 0;
        const std::string code = FieldAt(stored, name).GetString();
        QvDb2::CRow result = valuation::KeyRow(table, key);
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
            if (!m_owner.GetFullQuote(made.market, made.instrument.name, made.quote) &&
                made.market.openType != kValueByRule)
                return cetsStored;
            context = contexts.emplace(code, made).first;
        }
        const SInstrumentContext& instrument = context->second;
        const QvModel::CMarket& typesOf = portfolio ? instrument.market : boardMarket;
        const auto value = [&](bool opening, double quantity) {
            return m_owner.CalcPositionCost(opening, opening ? typesOf.openType : typesOf.currentType,
                                            instrument.instrument.lotSize, instrument.quote, quantity,
                                            instrument.market, instrument.instrument);
        };
        if (open.Both()) {
            const double position = NumberAt(stored, open.position);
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
            const CVarType& computedOpen = FieldAt(result, open.rubles);
            incomeOf(result,
                     computedOpen.HasValue() ? computedOpen.GetDouble() : NumberAt(stored, open.rubles),
                     NumberAt(result, current.rubles), positionVolume);
        }
        StoreResult(m_owner, table, result);
        return true;
    });
}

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
    static std::atomic<std::uint64_t> made{0};
    m_stamp = ++made;
}

CCalcRubPortfolioTQ::~CCalcRubPortfolioTQ() = default;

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
    const SResolved& resolved = Resolve(shortName);
    instrument = resolved.instrument;
    market = resolved.found ? m_owner.GetModel().GetMarket(resolved.board) : QvModel::CMarket();
    return resolved.found;
}

const CCalcRubPortfolioTQ::SPlan* CCalcRubPortfolioTQ::PlanFor(QvDb2::CTable& table) {
    if (m_plan && m_plan->table == &table && m_plan->columns == table.GetColumnCount())
        return m_plan->usable ? &*m_plan : nullptr;
    m_plan.emplace();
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
    plan.columnOf = {plan.open.rubles,          plan.current.rubles, plan.planned.rubles, plan.total.rubles,
                     plan.totalWithRepo.rubles, plan.netto,          plan.income};
    const std::pair<const SRubPair*, EWritten> valued[] = {{&plan.current, kCurrentRubles},
                                                           {&plan.planned, kPlannedRubles},
                                                           {&plan.total, kTotalRubles},
                                                           {&plan.totalWithRepo, kTotalWithRepoRubles}};
    for (const auto& [pair, rubles] : valued)
        if (pair->Both()) plan.valued[plan.valuedCount++] = {pair->position, rubles};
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

const CCalcRubPortfolioTQ::SResolved& CCalcRubPortfolioTQ::Resolve(const std::string& shortName) {
    SResolved& made = m_owner.ResolutionOf(shortName);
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

void CCalcRubPortfolioTQ::Calculate(QvDb2::CTable& table, const std::vector<std::int64_t>& keys) {
    CServerDataSource* dataSource = m_owner.GetDataSource();
    if (!dataSource) return;
    const SPlan* planned = PlanFor(table);
    if (!planned) return;
    const SPlan& plan = *planned;
    const SRubPair& open = plan.open;

    // The markets of the pass (few), each looked up once: their valuation types may change between passes.
    // Their storage is kept for the next pass; a pass started inside this one finds none.
    std::vector<std::pair<std::string, const QvModel::CMarket*>> markets = std::move(m_passMarkets);
    markets.clear();
    const auto marketOf = [&](const std::string& board) -> const QvModel::CMarket& {
        for (const auto& [code, market] : markets)
            if (code == board) return *market;
        return *markets.emplace_back(board, &MarketRecord(m_owner.GetModel(), board)).second;
    };
    if (!m_openings) m_openings = &m_owner.GetOpeningPositions(m_tableName);
    CServerValuation::COpeningPositions& openings = *m_openings;

    // The instrument of the row before, with what was found of it and its cost rules. The pass stores
    // its rows without row events, so no quote snapshot goes while it runs.
    struct SLast {
        bool valid = false;
        std::string shortName;
        const SResolved* resolved = nullptr;
        const QvModel::CMarket* market = nullptr;
        const SQuoteInfo* quote = nullptr;
        CServerValuation::SCostRule opening, current;
    } last;

    // What a row's valuation writes, kept until the row is done: a row that fails part-way stores
    // nothing. Written into the stored row in place.
    static_assert(kWrittenCount <= SComputedFields::kSlots);
    SComputedFields written(plan.columnOf);
    // The amount in rubles, rounded to kopecks; the positions of a row often repeat (the total with and
    // without repo), and so their values.
    struct SRounded {
        double amount = 0;
        double rubles = 0;
        bool valid = false;
    } rounded;
    const auto round = [&](double amount) {
        if (!rounded.valid || std::memcmp(&rounded.amount, &amount, sizeof amount) != 0)
            rounded = {amount, Round2(amount), true};
        return rounded.rubles;
    };

    ForEachRowKey(m_owner, table, keys, [&](std::int64_t key) {
        QvDb2::CRow* inPlace = table.FindRowToWriteInPlace(key);
        const QvDb2::CRow& stored =
            inPlace ? *inPlace : table.getConstRowRef(CVarType(static_cast<long long>(key)));
        written.Clear();
        const LONG kind = FieldAt(stored, plan.type).GetLong();
        // Read before the row is stored: a stored row of a disk table may move when it changes.
        const double storedOpenRubles = open.rubles >= 0 ? NumberAt(stored, open.rubles) : 0;
        // The total in rubles the income is taken from: none known, or its value.
        bool totalKnown = true;
        double totalRubles = 0;
        const auto takeStoredTotal = [&] {
            const CVarType& total = FieldAt(stored, plan.total.rubles);
            totalKnown = !total.IsNull();
            totalRubles = total.GetDouble();
        };

        if (kind == kRubPositionRow) {
            const CVarType& shortNameField = FieldAt(stored, plan.shortName);
            const double openPosition = open.Both() ? NumberAt(stored, open.position) : 0;
            const bool needsOpening = open.Both() && openings.Needs(key, storedOpenRubles, openPosition);
            // Each source column into its ruble column; the opening value only when it is due.
            const auto valueAll = [&](const auto& money, const auto& rubles) {
                if (needsOpening) {
                    rubles(kOpenRubles, money(true, openPosition));
                    openings.Note(key, openPosition);
                }
                for (std::size_t n = 0; n < plan.valuedCount; ++n)
                    rubles(plan.valued[n].rubles, money(false, NumberAt(stored, plan.valued[n].position)));
            };

            if (plan.settlement >= 0 && FieldAt(stored, plan.settlement).HasValue() &&
                FieldAt(stored, plan.settlement).GetLong() == kCurrencySettlement) {
                double rate = 0;
                const bool known = m_owner.FindCurrencyRate(shortNameField.GetString(), rate);
                const auto byRate = [&](bool, double amount) { return rate * amount; };
                const auto rubles = [&](EWritten part, double amount) {
                    written.Set(part, known ? round(amount) : 0, known);
                };
                valueAll(byRate, rubles);
                rubles(kNetto, NumberAt(stored, plan.currentFirst) * rate +
                                   NumberAt(stored, plan.currentSecond) * rate);
            }

            // The rows of an instrument come together: its look-ups are made again only for another.
            const std::string_view shortName = shortNameField.GetStringView();
            if (!last.valid || !SameText(last.shortName, shortName)) {
                last.valid = true;
                last.shortName.assign(shortName);
                last.resolved = &Resolve(last.shortName);
                last.market = nullptr;
                last.quote = nullptr;
                const SResolved& resolved = *last.resolved;
                if (resolved.found && resolved.instrument.rowId != -1 && !resolved.board.empty()) {
                    last.market = &marketOf(resolved.board);
                    last.quote = m_owner.FindCostQuote(last.market->code, last.shortName);
                    if (!last.quote && IsTqMarket(last.market->code))
                        last.quote = m_owner.FindCostQuote("EQ" + m_boardCode.substr(2), last.shortName);
                    if (last.quote) {
                        const LONG lotSize = resolved.instrument.lotSize;
                        last.opening =
                            m_owner.MakeCostRule(true, last.market->openType, lotSize, *last.quote);
                        last.current =
                            m_owner.MakeCostRule(false, last.market->currentType, lotSize, *last.quote);
                    }
                }
            }
            if (last.market) {
                const QvModel::CMarket& market = *last.market;
                const SSecurityInfo& instrument = last.resolved->instrument;
                const SQuoteInfo* quote = last.quote;
                if (!quote) return false;
                const auto cost = [&](bool opening, double amount) {
                    return m_owner.ApplyCostRule(opening ? last.opening : last.current, instrument.lotSize,
                                                 *quote, amount, market, instrument);
                };
                valueAll(cost, [&](EWritten part, double amount) { written.Set(part, round(amount)); });
                if (open.position >= 0)
                    written.Set(kNetto, cost(true, NumberAt(stored, plan.currentFirst)) +
                                            cost(true, NumberAt(stored, plan.currentSecond)));
            }
            // The total this row computed; none written counts as 0.
            totalRubles = 0;
            if (written.IsSet(kTotalRubles)) {
                totalKnown = written.IsKnown(kTotalRubles);
                totalRubles = written.values[kTotalRubles];
            }
        } else if (kind == kRubMoneyRow) {
            written.Set(kNetto, NumberAt(stored, plan.currentFirst) + NumberAt(stored, plan.currentSecond));
            if (plan.total.rubles >= 0) takeStoredTotal();
        } else if (plan.total.rubles >= 0) {
            takeStoredTotal();
        }

        if (plan.total.rubles >= 0 && open.rubles >= 0 && plan.income >= 0)
            written.Set(kIncome, totalKnown ? Round2(totalRubles - storedOpenRubles) : 0, totalKnown);
        return dataSource->StoreComputedFields(table, key, inPlace, written);
    });
    m_passMarkets = std::move(markets);
}
