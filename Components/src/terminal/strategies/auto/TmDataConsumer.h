#pragma once
// The automatic strategies' table consumer of one server controller: the connector's local order and
// deal tables and the strategy tables, each new or changed row handed to the manager.

#include "terminal/protocol/controller/DataConsumer.h"

class CExtSystemsManager;

class CTmDataConsumer : public QvController::CDataConsumer {
public:
    // Registers with `support` (a server controller) and subscribes the tables.
    CTmDataConsumer(QvController::CDataConsumerSupport* support, CExtSystemsManager& manager);
    ~CTmDataConsumer() override;

    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;
    // The handlers compare a changed row's state with the state before.
    bool TakesOldRow(const QvDb2::CTable&) const override { return true; }

private:
    CExtSystemsManager& m_manager;
};
