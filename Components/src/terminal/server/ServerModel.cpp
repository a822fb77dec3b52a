/*
 * Gives a controller a model that stores nothing: setters drop their arguments and look-ups answer
 * default records, so callers need no null test on the model. The factory fits ServerModelFactory
 * and ignores the owner. Methods not overridden here keep the interface's defaults, for example
 * GetLimitType with 201.
 */
#include "terminal/server/ServerModel.h"

#include <utility>

namespace {

class CEmptyServerModel : public IServerModel {
public:
    void SubscribeTables() override {}
    std::string GetTableMarketCode(const std::string&) override { return {}; }
    void AddInstrument(const std::string&, const SSecurityInfo&) override {}
    void SetInstrumentExtra(const std::string&, const QvModel::SInstrumentExtra&) override {}
    QvModel::CMarket GetMarket(const std::string&) override { return {}; }
    QvModel::SClientInfo GetClient(LONG) override { return {}; }
    SSecurityInfo GetInstrument(const std::string&, const std::string&) override { return {}; }
    SSecurityInfo GetInstrumentBySecCode(const std::string&, const std::string&) override { return {}; }
    bool GetInstrumentMap(const std::string&, std::map<std::string, SSecurityInfo>& out) override {
        // Emptied so that entries from an earlier call do not stay beside the false answer.
        out.clear();
        return false;
    }
    bool SetChosenMarkets(const std::vector<std::string>&, bool) override { return false; }
    bool GetAvailableMarkets(std::map<std::string, QvModel::CMarket>& out) override {
        out.clear();
        return false;
    }
    std::string GetCurrentMarketCode() override { return {}; }
    bool SetCurrentMarket(const std::string&) override { return false; }
    QvModel::SClientInfo GetCurrentClient() override { return {}; }
    bool SetCurrentClientId(LONG) override { return false; }
    QvModel::SClientInfo FindClientByFullName(const std::string&) override { return {}; }
    // True, because IsMarketFilterOn keeps its default of false, and a filter that is off lets any
    // market through.
    bool IsMarketChosen(const std::string&) override { return true; }
};

}  // namespace

std::unique_ptr<IServerModel> MakeEmptyServerModel(CServerController&) {
    return std::make_unique<CEmptyServerModel>();
}
