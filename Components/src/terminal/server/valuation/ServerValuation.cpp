#include "terminal/server/valuation/ServerValuation.h"

#include "terminal/app/EventLog.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"
#include "terminal/server/valuation/RubPortfolio.h"
#include "terminal/server/valuation/ValuationSupport.h"

CServerValuation::CServerValuation(CServerController& owner) : m_owner(owner) {
    // A controller made with an index another controller had finds none of that one's quotes.
    EraseCachedQuotes();
    m_owner.SetTableHandler(ETableHandler::Portfolio,
                            [this](QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                                   int change) { return OnPortfolioRow(table, newRow, oldRow, change); });
    m_owner.SetTableHandler(ETableHandler::Currency,
                            [this](QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                                   int change) { return OnCurrencyRow(table, newRow, oldRow, change); });
}

CServerValuation::~CServerValuation() { EraseCachedQuotes(); }

void CServerValuation::SetModel(const QvModel::CModel* model) { m_model = model; }

void CServerValuation::ReportTableFault(const std::string& tableName, const std::string& text) {
    if (!m_reportedFaults.emplace(tableName, text).second) return;
    m_owner.GetHost().ShowError("CServerValuation", tableName + ": " + text, kEventError, true, false);
}

bool CServerValuation::NeedsOpeningValue(const std::string& tableName, std::int64_t key, double storedValue,
                                         double openingPosition) const {
    if (valuation::IsZero(storedValue)) return true;
    const auto valued = m_openingPositions.find({tableName, key});
    return valued != m_openingPositions.end() && !IsDoubleEqual(valued->second, openingPosition);
}

void CServerValuation::NoteOpeningValue(const std::string& tableName, std::int64_t key,
                                        double openingPosition) {
    m_openingPositions[{tableName, key}] = openingPosition;
}

// ---- the ruble calculator ----

CCalcRubPortfolioBase& CServerValuation::GetRubPortfolioCalculator(const std::string& marketCode,
                                                                   const std::string& tableName) {
    if (m_calculator && m_calculator->GetBoardCode() == marketCode &&
        m_calculator->GetTableName() == tableName)
        return *m_calculator;
    m_calculator.reset();
    if (tableName == "PORTFOLIO_TQ")
        m_calculator = std::make_unique<CCalcRubPortfolioTQ>(*this);
    else
        m_calculator = std::make_unique<CCalcRubPortfolioBase>(*this, marketCode, tableName);
    return *m_calculator;
}

void CServerValuation::DeleteRubPortfolioCalculator() { m_calculator.reset(); }

void CServerValuation::RecalcRubPortfolio(const std::string& marketCode, QvDb2::CTable& table,
                                          const std::vector<std::int64_t>& keys) {
    GetRubPortfolioCalculator(marketCode, table.GetName()).Calculate(keys);
}
