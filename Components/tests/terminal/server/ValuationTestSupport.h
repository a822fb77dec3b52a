#pragma once
// What the valuation tests share: a controller over the valuation catalog with the real account model
// (QvModel::CModel, kept current from the controller's tables as in the program), the catalog's
// markets in the model and their quotes tables mapped, and rows stored as the server's would be:
// through the data source, with their row events.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "terminal/app/Model.h"
#include "terminal/server/ServerModelOwner.h"
#include "terminal/server/ServerTestSupport.h"
#include "terminal/server/valuation/RubPortfolio.h"
#include "terminal/server/valuation/ServerValuation.h"

namespace valuation_test {

using server_test::CTestServerController;
using Values = std::vector<std::pair<const char*, CVarType>>;

// The controller's model as the program would give it: the account model with the controller as its
// owner.
class CAccountServerModel : public IServerModel {
public:
    explicit CAccountServerModel(CServerController& controller) : m_owner(controller), m_model(&m_owner) {}
    QvModel::CModel& Model() { return m_model; }

    void SubscribeTables() override { m_model.SubscribeTables(); }
    std::string GetTableMarketCode(const std::string& tableName) override {
        return m_model.GetTableMarketCode(tableName);
    }
    void AddInstrument(const std::string& marketCode, const SSecurityInfo& instrument) override {
        m_model.AddInstrument(marketCode, instrument);
    }
    void SetInstrumentExtra(const std::string& shortName, const QvModel::SInstrumentExtra& extra) override {
        m_model.SetInstrumentExtra(shortName, extra);
    }
    QvModel::CMarket GetMarket(const std::string& code) override { return m_model.GetMarket(code); }
    QvModel::SClientInfo GetClient(LONG id) override { return m_model.GetClient(id); }
    SSecurityInfo GetInstrument(const std::string& marketCode, const std::string& shortName) override {
        return m_model.GetInstrument(marketCode, shortName);
    }
    SSecurityInfo GetInstrumentBySecCode(const std::string& marketCode, const std::string& code) override {
        return m_model.GetInstrumentBySecCode(marketCode, code);
    }
    bool GetInstrumentMap(const std::string& marketCode, std::map<std::string, SSecurityInfo>& out) override {
        return m_model.GetInstrumentMap(marketCode, out);
    }
    bool SetChosenMarkets(const std::vector<std::string>& codes, bool filterOn) override {
        return m_model.SetChosenMarkets(codes, filterOn);
    }
    bool GetAvailableMarkets(std::map<std::string, QvModel::CMarket>& out) override {
        return m_model.GetAvailableMarkets(out);
    }
    std::string GetCurrentMarketCode() override { return m_model.GetCurrentMarketCode(); }
    bool SetCurrentMarket(const std::string& code) override { return m_model.SetCurrentMarket(code); }
    QvModel::SClientInfo GetCurrentClient() override { return m_model.GetCurrentClient(); }
    bool SetCurrentClientId(LONG id) override { return m_model.SetCurrentClientId(id); }
    QvModel::SClientInfo FindClientByFullName(const std::string& fullName) override {
        return m_model.FindClientByFullName(fullName);
    }
    bool IsMarketChosen(const std::string& code) override { return m_model.IsMarketChosen(code); }

private:
    CServerModelOwner m_owner;
    QvModel::CModel m_model;
};

inline std::string ValuationCatalog() {
    return testing_support::ReadAll(server_test::FixturePath("valuation-catalog.xml"));
}

// What the catalog reload does for the model's markets and the market-to-quotes map: each catalog
// market in the model, each market mapped to its one quotes table.
inline void AddCatalogMarkets(CTestServerController& controller, QvModel::CModel& model) {
    std::vector<QvMeta::CCatalogObject*> markets;
    controller.GetCatalog().GetObjectsOfKind(QvMeta::kMarket, markets);
    LONG index = 0;
    for (const QvMeta::CCatalogObject* market : markets) {
        model.AddMarket(market->GetName(), market->GetDisplayName(), 0, index++, nullptr, nullptr);
        std::vector<QvMeta::CCatalogObject*> quotes;
        controller.GetCatalog().GetLinkedObjects(QvMeta::kTable, 1, market->GetName().c_str(), quotes);
        if (quotes.size() == 1) controller.m_marketQuotes[market->GetName()] = quotes.front()->GetName();
    }
}

// A controller of the valuation catalog with the account model, started. With `recording` off the
// controller has the program's services, none of which hears rows: no export records them.
struct SValuationBench {
    explicit SValuationBench(int index = 0, bool recording = true) {
        testing_support::WriteAll(folder.folder() + (index == 1 ? "tm_catalog.xml" : "catalog.xml"),
                                  ValuationCatalog());
        SServerControllerSetup setup;
        setup.host = &host;
        setup.makeModel = [this](CServerController& owner) {
            auto made = std::make_unique<CAccountServerModel>(owner);
            model = &made->Model();
            owner.GetValuation().SetModel(model);
            return made;
        };
        if (recording) setup.services = server_test::StandIns(journal, rows);
        setup.userDataFolder = folder.folder();
        setup.securityLogFolder = folder.folder() + "Seclog/";
        setup.logFolder = folder.folder() + "Log/";
        controller = std::make_unique<CTestServerController>(index, std::move(setup));
        controller->Start();
        AddCatalogMarkets(*controller, *model);
    }

    CServerValuation& Valuation() { return controller->GetValuation(); }
    QvDb2::CTable& Table(const char* name) { return controller->Table(name); }

    // The row stored as the server's: a new key is added, a known one changed, each with its event.
    void Store(const char* tableName, long long key, const Values& values) {
        QvDb2::CTable& table = Table(tableName);
        const QvDb2::CRow row = server_test::MakeRow(table, key, values);
        controller->GetDataSource()->StoreRow(table, row, false, false);
    }
    // A quote row: quotes tables keep their rows by code and board.
    void Quote(const char* tableName, const Values& values) {
        QvDb2::CTable& table = Table(tableName);
        controller->GetDataSource()->StoreRow(table, server_test::MakeRow(table, 0, values), false, true);
    }
    // A field of a stored row by acronym.
    CVarType Field(const char* tableName, long long key, const char* acronym) {
        return Table(tableName).GetRow(CVarType(key)).GetField(Table(tableName), acronym);
    }
    double Number(const char* tableName, long long key, const char* acronym) {
        return Field(tableName, key, acronym).GetDouble();
    }
    // The market's RS8 row: its valuation types and order-lot mode.
    void BoardTypes(const char* board, LONG openType, LONG currentType, LONG orderLot = 134) {
        static long long next = 100;
        Store("RS8", next++,
              {{"TRADEBOARD", CVarType(board)},
               {"I_OPEN_TYPE", CVarType(openType)},
               {"I_CURRENT_TYPE", CVarType(currentType)},
               {"I_ORDERLOT", CVarType(orderLot)}});
    }
    void Instrument(const char* securitiesTable, long long key, const char* code, LONG lotSize) {
        Store(
            securitiesTable, key,
            {{"I_NAME", CVarType(code)}, {"I_SHORTNAME", CVarType(code)}, {"I_LOTSIZE", CVarType(lotSize)}});
    }

    testing_support::TempDir folder;
    server_test::CTestHost host;
    QvModel::CModel* model = nullptr;
    server_test::Journal journal;
    server_test::Journal rows;
    std::unique_ptr<CTestServerController> controller;
};

}  // namespace valuation_test
