#pragma once
// The server controller as the owner of its account model: the model reads the controller's catalog,
// dictionaries, data source, market tables and quotes through it.

#include "terminal/app/model/ModelOwner.h"

class CServerController;

class CServerModelOwner : public QvModel::IModelOwner {
public:
    explicit CServerModelOwner(CServerController& controller) : m_controller(controller) {}

    QvController::CBaseController* GetModelController() override;
    int GetControllerIndex() override;
    std::string GetMarketTableName(const std::string& marketCode, int tableType) override;
    // The classic quote set of the instrument from the market's catalog quotes table.
    bool GetQuoteByMarketCode(const std::string& marketCode, const std::string& secCode,
                              SQuoteInfo& quote) override;
    LONG GetCurrentClientId() override;
    QvModel::SClientInfo GetCurrentClient() override;
    void NoteChangedClient(QvDb2::CTable& table, const QvDb2::CRow& row, bool clientsLoaded) override;
    // The logged-in user's own row: the own client id, the connection's texts, the administrator view.
    void OnClientRow(const QvModel::SClientInfo& client, QvDb2::CTable& table,
                     const QvDb2::CRow& row) override;
    // The user's client code goes into the controller's logs.
    void SetUserClientName(const std::string& clientName) override;

private:
    CServerController& m_controller;
};
