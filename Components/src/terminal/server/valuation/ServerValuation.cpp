#include "terminal/server/valuation/ServerValuation.h"

#include "terminal/app/EventLog.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"
#include "terminal/server/valuation/RubPortfolio.h"
#include "terminal/server/valuation/ValuationSupport.h"

CServerValuation::CServerValuation(CServerController& owner) : m_owner(owner) {
    m_owner.SetTableHandler(ETableHandler::Portfolio,
                            [this](QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                                   int change) { return OnPortfolioRow(table, newRow, oldRow, change); });
    m_owner.SetTableHandler(ETableHandler::Currency,
                            [this](QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                                   int change) { return OnCurrencyRow(table, newRow, oldRow, change); });
}

CServerValuation::~CServerValuation() = default;

void CServerValuation::SetModel(const QvModel::CModel* model) { m_model = model; }

void CServerValuation::ReportTableFault(const std::string& tableName, const std::string& text) {
    if (!m_reportedFaults.emplace(tableName, text).second) return;
    m_owner.GetHost().ShowError("CServerValuation", tableName + ": " + text, kEventError, true, false);
}

bool CServerValuation::COpeningPositions::Needs(std::int64_t key, double storedValue,
                                                double openingPosition) const {
    if (valuation::IsZero(storedValue)) return true;
    const auto valued = m_positions.find(key);
    return valued != m_positions.end() && !IsDoubleEqual(valued->second, openingPosition);
}

bool CServerValuation::NeedsOpeningValue(const std::string& tableName, std::int64_t key, double storedValue,
                                         double openingPosition) const {
    if (valuation::IsZero(storedValue)) return true;
    const auto table = m_openingPositions.find(tableName);
    return table != m_openingPositions.end() && table->second.Needs(key, storedValue, openingPosition);
}

void CServerValuation::NoteOpeningValue(const std::string& tableName, std::int64_t key,
                                        double openingPosition) {
    m_openingPositions[tableName].Note(key, openingPosition);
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
