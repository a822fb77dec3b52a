/*
 * Passes row changes of the seven tables named in the constructor to the manager, which does all
 * the handling; DoUpdate adds no filtering of its own.
 */
#include "terminal/strategies/auto/TmDataConsumer.h"

#include "terminal/strategies/auto/ExtSystemsManager.h"

// The manager is kept by reference and must outlive this consumer.
CTmDataConsumer::CTmDataConsumer(QvController::CDataConsumerSupport* support, CExtSystemsManager& manager)
    : CDataConsumer(support), m_manager(manager) {
    for (const char* name : {"LOCAL_EXT_ORDERS", "LOCAL_EXT_DEALS", "S_STRATEGIES", "S_SIGNALS",
                             "S_PORTFOLIO", "S_PORTFOLIO_PSFU", "S_PORTFOLIO_BEX"})
        AddTable(name);
}

CTmDataConsumer::~CTmDataConsumer() { RemoveTable(); }

void CTmDataConsumer::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                               bool changed) {
    m_manager.OnUpdate(table, newRow, oldRow, changed);
}
