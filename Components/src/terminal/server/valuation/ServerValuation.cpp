/*
 * Wires the valuation to its controller's row events and keeps what has to outlast one
 * calculation: the faults already reported, the opening positions already valued, one ruble
 * calculator and one entry per security code. The constructor hooks the portfolio and currency
 * handlers, so row events reach this object from then on. A ruble recalculation first obtains the
 * calculator for its board and table, then hands it the row keys. Instrument look-ups go through
 * Entry or FindEntry, which share a remembered last entry and links between entries to avoid
 * hashing when codes are asked for in a repeating order.
 */
#include "terminal/server/valuation/ServerValuation.h"

#include <algorithm>

#include "terminal/app/EventLog.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"
#include "terminal/server/valuation/RubPortfolio.h"
#include "terminal/server/valuation/ValuationSupport.h"

CServerValuation::CServerValuation(CServerController& owner) : m_owner(owner) {
    // Both handlers capture this, so the object has to stay at its address while they are
    // registered.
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

// Defined here because destroying m_calculator needs the complete calculator type, which the
// header only forward-declares.
CServerValuation::~CServerValuation() = default;

void CServerValuation::SetModel(const QvModel::CModel* model) { m_model = model; }

void CServerValuation::ReportTableFault(const std::string& tableName, const std::string& notice,
                                        const std::string& diagnostic) {
    // The notice is not part of the key: a second notice with the same table and diagnostic is
    // dropped.
    if (!m_reportedFaults.emplace(tableName, diagnostic).second) return;
    IServerHost& host = m_owner.GetHost();
    host.ShowError("Оценка позиций", notice, kEventWarning, true, false);
    host.ShowError("CServerValuation", tableName + ": " + diagnostic, kEventWarning, true, false);
}

bool CServerValuation::NeedsOpeningValue(const std::string& tableName, std::int64_t key, double storedValue,
                                         double openingPosition) const {
    if (valuation::IsZero(storedValue)) return true;
    const auto table = m_openingPositions.find(tableName);
    // A non-zero value with no noted position is accepted as stored. If 10 was noted, an opening
    // position of 10 answers false and 15 answers true.
    return table != m_openingPositions.end() && table->second.Needs(key, storedValue, openingPosition);
}

void CServerValuation::NoteOpeningValue(const std::string& tableName, std::int64_t key,
                                        double openingPosition) {
    m_openingPositions[tableName].Note(key, openingPosition);
}

// ---- the ruble calculator ----

CCalcRubPortfolioBase& CServerValuation::GetRubPortfolioCalculator(const std::string& marketCode,
                                                                   const std::string& tableName) {
    // One calculator is kept, so asking for another board or table destroys it and ends the life
    // of references returned earlier.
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

// ---- the instruments ----

CServerValuation::SQuoteSnapshot* CServerValuation::SInstrumentEntry::FindQuote(std::string_view market) {
    for (SQuoteSnapshot& snapshot : quotes)
        if (snapshot.market == market) return &snapshot;
    return nullptr;
}

CServerValuation::SInstrumentEntry* CServerValuation::FindEntry(std::string_view code) const {
    if (m_lastEntry) {
        if (m_lastEntry->first == code) return const_cast<SInstrumentEntry*>(&m_lastEntry->second);
        if (const auto* next = m_lastEntry->second.next; next && next->first == code) {
            NoteFoundEntry(*next);
            return const_cast<SInstrumentEntry*>(&next->second);
        }
    }
    // Reached when the code is neither the last one nor its remembered successor. A miss leaves
    // m_lastEntry alone, so Entry can still link it to the new entry.
    const auto found = m_instruments.find(code);
    if (found == m_instruments.end()) return nullptr;
    // After a pass over A, B, C, A links to B and B to C; a changed order overwrites the link
    // here.
    if (m_lastEntry) m_lastEntry->second.next = &*found;
    NoteFoundEntry(*found);
    return const_cast<SInstrumentEntry*>(&found->second);
}

void CServerValuation::NoteFoundEntry(const std::pair<const std::string, SInstrumentEntry>& found) const {
    m_lastEntry = &found;
    // Asked for next most likely: its node is loaded while the caller works on this one.
    if (found.second.next) __builtin_prefetch(found.second.next);
}

CServerValuation::SInstrumentEntry& CServerValuation::Entry(std::string_view code) {
    if (SInstrumentEntry* found = FindEntry(code)) return *found;
    // Insertion may rehash, but the map's nodes do not move, so the pointers in m_lastEntry and
    // next stay valid.
    const auto made = m_instruments.emplace(std::string(code), SInstrumentEntry()).first;
    if (m_lastEntry) m_lastEntry->second.next = &*made;
    m_lastEntry = &*made;
    return made->second;
}
