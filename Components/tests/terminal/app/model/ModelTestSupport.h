#pragma once
// A server connection that holds a model as the server controller will: the controller tests' base
// controller, answering the model's questions from its catalog.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "terminal/app/Model.h"
#include "terminal/app/model/ModelFakes.h"
#include "terminal/protocol/controller/ControllerTestSupport.h"

namespace model_test {

class CModelController : public controller_test::CTestController, public QvModel::IModelOwner {
public:
    explicit CModelController(const std::string& folder, std::string document = {})
        : CTestController(folder, std::move(document)), model(this) {}

    QvModel::CModel model;
    int index = 0;
    LONG loggedIn = -1;
    std::string userClientName;
    // "id loaded" of every CLIENTS row handed on.
    std::vector<std::string> changedClients;

    QvController::CBaseController* GetModelController() override { return this; }
    int GetControllerIndex() override { return index; }

    // The first catalog table of the type among whose parents the market is; a market of QVMARKETS
    // other than BROK is served by BROK's tables.
    std::string GetMarketTableName(const std::string& marketCode, int tableType) override {
        const QvModel::CMarket market = model.GetMarket(marketCode);
        if (market.code.empty()) return {};
        if (market.kind == 1 && market.code != "BROK") return GetMarketTableName("BROK", tableType);
        std::vector<QvMeta::CCatalogObject*> tables;
        GetCatalog().GetLinkedObjects(QvMeta::kTable, tableType, marketCode.c_str(), tables);
        return tables.empty() ? std::string() : tables.front()->GetName();
    }
    bool GetQuoteByMarketCode(const std::string&, const std::string&, SQuoteInfo&) override { return false; }
    LONG GetCurrentClientId() override { return loggedIn; }
    QvModel::SClientInfo GetCurrentClient() override { return model.GetClient(loggedIn); }
    void OnClientRow(const QvModel::SClientInfo& client, QvDb2::CTable&, const QvDb2::CRow&) override {
        if (client.login == user) loggedIn = client.id;
    }
    void NoteChangedClient(QvDb2::CTable&, const QvDb2::CRow& row, bool loaded) override {
        changedClients.push_back(std::string(row.GetField(0).GetString()) +
                                 (loaded ? " loaded" : " loading"));
    }
    void SetUserClientName(const std::string& name) override { userClientName = name; }

    // What the server controller does when its catalog is loaded and the server's parameters
    // arrive: the catalog's markets in their order, then the markets the server allows.
    void LoadMarkets(const std::vector<std::string>& serverMarkets) {
        model.ClearMarkets();
        std::vector<QvMeta::CCatalogObject*> markets;
        GetCatalog().GetObjectsOfKind(QvMeta::kMarket, markets);
        for (size_t i = 0; i < markets.size(); ++i) {
            const auto& market = static_cast<const QvMeta::CMarket&>(*markets[i]);
            model.AddMarket(market.GetName(), market.GetDisplayName(), 0, static_cast<LONG>(i), nullptr,
                            market.GetMarketsGroup().c_str());
        }
        for (const std::string& code : serverMarkets) model.AddServerMarket(code);
    }
};

}  // namespace model_test
