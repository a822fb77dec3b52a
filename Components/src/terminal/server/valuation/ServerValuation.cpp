#include "terminal/server/valuation/ServerValuation.h"

#include <algorithm>

#include "terminal/app/EventLog.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"
#include "terminal/server/valuation/RubPortfolio.h"
#include "terminal/server/valuation/ValuationSupport.h"

CServerValuation::CServerValuation(CServerController& owner) : m_owner(owner) {
    m_owner.SetTableHandler(ETableHandler::Portfolio,
                            [this](QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                                   int change) { return OnPortfolioRow(table, newRow, oldRow, change); });
    m_owner.SetTableHandler(
        ETableHandler::Currency,
        [this](QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow, int change) {
            return OnCurrencyRow(table, newRow, oldRow, change);
        },
        false);
}

CServerValuation::~CServerValuation() = default;

void CServerValuation::SetModel(const QvModel::CModel* model) { m_model = model; }

void CServerValuation::ReportTableFault(const std::string& tableName, const std::string& text) {
    if (!m_reportedFaults.emplace(tableName, text).second) return;
    m_owner.GetHost().ShowError("CServerValuation", tableName + ": " + text, kEventError, true, false);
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
    GetRubPortfolioCalculator(marketCode, table.GetName()).Calculate(table, keys);
}

void CServerValuation::RecalcRubPortfolioOfInstrument(const std::string& marketCode, QvDb2::CTable& table,
                                                      const std::string& instrument) {
    if (const std::vector<std::int64_t>* keys = FindInstrumentRows(table.GetName(), instrument))
        GetRubPortfolioCalculator(marketCode, table.GetName()).Calculate(table, *keys);
}

// ---- the instruments and the position index ----

CServerValuation::SQuoteSnapshot* CServerValuation::SInstrumentEntry::FindQuote(std::string_view market) {
    for (SQuoteSnapshot& snapshot : quotes)
        if (snapshot.market == market) return &snapshot;
    return nullptr;
}

std::vector<std::int64_t>* CServerValuation::SInstrumentEntry::FindRows(std::string_view table) {
    for (STableRows& rows : positions)
        if (rows.table == table) return &rows.keys;
    return nullptr;
}

CServerValuation::SInstrumentEntry* CServerValuation::FindEntry(std::string_view code) const {
    if (m_lastEntry && m_lastEntry->first == code) return const_cast<SInstrumentEntry*>(&m_lastEntry->second);
    const auto found = m_instruments.find(code);
    if (found == m_instruments.end()) return nullptr;
    m_lastEntry = &*found;
    return const_cast<SInstrumentEntry*>(&found->second);
}

CServerValuation::SInstrumentEntry& CServerValuation::Entry(std::string_view code) {
    if (SInstrumentEntry* found = FindEntry(code)) return *found;
    const auto made = m_instruments.emplace(std::string(code), SInstrumentEntry()).first;
    m_lastEntry = &*made;
    return made->second;
}

const std::vector<std::int64_t>* CServerValuation::FindInstrumentRows(const std::string& tableName,
                                                                      const std::string& instrument) const {
    const SInstrumentEntry* entry = FindEntry(instrument);
    const std::vector<std::int64_t>* rows = entry ? entry->FindRows(tableName) : nullptr;
    return rows && !rows->empty() ? rows : nullptr;
}

void CServerValuation::UnindexPosition(const std::string& tableName, SPositionTable& index,
                                       std::int64_t key) {
    const auto known = index.instrumentOf.find(key);
    if (known == index.instrumentOf.end()) return;
    if (SInstrumentEntry* entry = FindEntry(known->second))
        if (std::vector<std::int64_t>* keys = entry->FindRows(tableName))
            keys->erase(std::remove(keys->begin(), keys->end(), key), keys->end());
    index.instrumentOf.erase(known);
}

void CServerValuation::NotePositionRow(const QvDb2::CTable& table, const QvDb2::CRow& row) {
    if (row.GetFieldCount() == 0) return;
    const std::string& name = table.GetName();
    const auto [found, made] = m_positionIndex.try_emplace(name);
    SPositionTable& index = found->second;
    if (made) {
        index.code = valuation::Column(table, "I_SHORTNAME");
        if (index.code < 0) index.code = valuation::Column(table, "I_NAME");
    }
    if (index.code < 0 || static_cast<unsigned>(index.code) >= row.GetFieldCount()) return;
    const std::int64_t key = row.GetField(0).GetInt64();
    const std::string instrument = valuation::FieldAt(row, index.code).GetString();
    const auto known = index.instrumentOf.find(key);
    if (known != index.instrumentOf.end()) {
        if (known->second == instrument) return;
        UnindexPosition(name, index, key);
    }
    index.instrumentOf.emplace(key, instrument);
    SInstrumentEntry& entry = Entry(instrument);
    std::vector<std::int64_t>* keys = entry.FindRows(name);
    if (!keys) keys = &entry.positions.emplace_back(SInstrumentEntry::STableRows{name, {}}).keys;
    keys->push_back(key);
}

void CServerValuation::OnPortfolioRowDeleted(const QvDb2::CTable& table, const QvDb2::CRow& row) {
    const auto index = m_positionIndex.find(table.GetName());
    if (index != m_positionIndex.end() && row.GetFieldCount() > 0)
        UnindexPosition(table.GetName(), index->second, row.GetField(0).GetInt64());
}

void CServerValuation::OnPortfolioCleared(const QvDb2::CTable& table) {
    if (m_positionIndex.erase(table.GetName()) == 0) return;
    for (auto& [code, entry] : m_instruments)
        if (std::vector<std::int64_t>* keys = entry.FindRows(table.GetName())) keys->clear();
}
