#pragma once
// The ruble valuation of a portfolio table: for the rows of the keys a view shows, the opening, current
// and planned positions in rubles, the income against the opening value and, for PORTFOLIO_CETS, the
// total in rubles; for PORTFOLIO_TQ also the currency positions by the CURRENCY rates, the totals in
// rubles and the net value, rounded to kopecks. Results are written back into the rows without a row
// event; the table's views see them on the refresh that ends the pass. The calculator works on the
// tables, model and quotes of the controller that keeps it.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "terminal/app/model/Records.h"
#include "terminal/foundation/TextHash.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/valuation/PositionColumns.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/tables/values/VarType.h"

namespace QvDb2 {
class CTable;
class CRow;
}  // namespace QvDb2

// x rounded to n decimals, halves away from zero; n of 0 or less rounds to a whole number. A half that
// the double's representation of a decimal amount puts a hair below (1.005 as 1.00499...) counts as a
// half.
double RoundToDecimals(double x, int n);

// A position column of a portfolio table and the column of its value in rubles, -1 where the table
// lacks one.
struct SRubPair {
    int position = -1;
    int rubles = -1;
    bool Both() const { return position >= 0 && rubles >= 0; }
};

class CCalcRubPortfolioBase {
public:
    CCalcRubPortfolioBase(CServerValuation& owner, std::string boardCode, std::string tableName);
    virtual ~CCalcRubPortfolioBase();
    CCalcRubPortfolioBase(const CCalcRubPortfolioBase&) = delete;
    CCalcRubPortfolioBase& operator=(const CCalcRubPortfolioBase&) = delete;

    // Values the rows of the keys (-1 skipped) of the table, the one of the calculator's name, in their
    // order. A row that fails is logged and the pass goes on with the next.
    virtual void Calculate(QvDb2::CTable& table, const std::vector<std::int64_t>& keys);

    const std::string& GetBoardCode() const { return m_boardCode; }
    const std::string& GetTableName() const { return m_tableName; }

    // PORTFOLIO_CETS only: I_TOTAL_RUB of the row from the ruble rate of its currency; true when the
    // result row was stored.
    bool CalcCetsTotalRub(QvDb2::CTable& table, QvDb2::CRow& result, const QvDb2::CRow& stored,
                          const std::string& instrument, LONG kind);

protected:
    // What one instrument of a pass needs, looked up once however many rows hold it.
    struct SInstrumentContext {
        QvModel::CMarket market;
        SSecurityInfo instrument;
        SQuoteInfo quote;
    };

    CServerValuation& m_owner;
    std::string m_boardCode;
    std::string m_tableName;
};

class CCalcRubPortfolioTQ : public CCalcRubPortfolioBase {
public:
    // Always "TQBR" and "PORTFOLIO_TQ"; the markets of the catalog tables PORTFOLIO_TQ and PORTFOLIO
    // as the catalog lists them now.
    explicit CCalcRubPortfolioTQ(CServerValuation& owner);
    ~CCalcRubPortfolioTQ() override;

    void Calculate(QvDb2::CTable& table, const std::vector<std::int64_t>& keys) override;

    // The first instrument whose security code is the short name among the markets of PORTFOLIO_TQ or
    // PORTFOLIO, in the catalog's order of their markets.
    bool FindInstrumentInTableMarkets(const std::string& tableName, const std::string& shortName,
                                      std::string& boardCode, SSecurityInfo& instrument);
    // The instrument on a TQ market of PORTFOLIO_TQ, else on a market of PORTFOLIO; false, and the
    // market record of no market, when neither has it.
    bool GetInstrumentInfo(const std::string& shortName, QvModel::CMarket& market, SSecurityInfo& instrument);

private:
    using EWritten = valuation::EWritten;
    // The table's columns as the pass reads them, made once for the table.
    struct SPlan {
        const QvDb2::CTable* table = nullptr;
        int columns = 0;
        bool usable = false;
        int shortName = -1, type = -1, settlement = -1, currentFirst = -1, currentSecond = -1, netto = -1,
            income = -1;
        SRubPair open, current, planned, total, totalWithRepo;
        std::array<const SRubPair*, 5> Pairs() const {
            return {&open, &current, &planned, &total, &totalWithRepo};
        }
        // Each part's column by EWritten, -1 where the table has none, as the pass's writer writes them.
        SComputedColumns computed{std::span<const int>()};
        // The position column valued at the current price into each ruble column from kCurrentRubles
        // on, in EWritten's order; -1 where the table lacks either.
        std::array<int, valuation::SPosition::kValuedCount> valued{};
        unsigned inputs = 0;  // the EInput bits a position row's valuation may read
    };
    // Where a short name of the table was found, as GetInstrumentInfo finds it; kept by the valuation
    // with the instrument's quotes and rows.
    using SResolved = CServerValuation::SInstrumentResolution;
    // An instrument of the positions, with what a pass found of it and its cost rules.
    struct SInstrument {
        std::string shortName;
        CServerValuation::SInstrumentEntry* entry = nullptr;  // the valuation's, once looked up
        std::uint64_t pass = 0;                               // the pass that looked it up
        const SResolved* resolved = nullptr;
        const QvModel::CMarket* market = nullptr;  // the model's own record
        const SQuoteInfo* quote = nullptr;
        CServerValuation::SCostRule opening, current;
        bool plainRules = false;  // both rules plain factors, of an instrument with a market and a quote
    };
    // What passes keep for the next: taken by a pass while it runs, so that a pass started inside it
    // starts afresh instead of moving what the outer one holds.
    struct SKept {
        std::unique_ptr<valuation::CPositionColumns> positions;
        std::vector<SInstrument> instruments;
        std::unordered_map<std::string, std::uint32_t, STextHash, std::equal_to<>> instrumentOf;
        // Looked up again each pass: their valuation types may change between passes.
        std::vector<std::pair<std::string, const QvModel::CMarket*>> markets;
    };
    // Null when the table lacks what the valuation needs.
    const SPlan* PlanFor(QvDb2::CTable& table);
    // The short name's, whose entry is given.
    const SResolved& Resolve(CServerValuation::SInstrumentEntry& entry, const std::string& shortName);
    // The position's fields from its row, as the pass reads them; throws where reading the row does.
    // The row kept where the pass's writer writes into it in place.
    void ReadPosition(QvDb2::CTable& table, const SPlan& plan, SKept& kept,
                      const CComputedFieldsWriter& writer, valuation::SPosition& position);

    std::optional<SPlan> m_plan;
    // Tells this calculator's resolutions from those of the calculators before it.
    std::uint64_t m_stamp;
    std::uint64_t m_pass = 0;
    std::vector<std::string> m_tqMarkets;
    std::vector<std::string> m_portfolioMarkets;
    SKept m_kept;
    CServerValuation::COpeningPositions* m_openings = nullptr;
    // The instruments of a board by security code, as the first search of the board found them.
    std::map<std::string, std::map<std::string, SSecurityInfo>> m_boardInstruments;
};
