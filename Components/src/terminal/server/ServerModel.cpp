#include "terminal/server/ServerModel.h"

namespace QvModel {

CMarket::CMarket(const std::string& code, const std::string& name, int kind, int id)
    : id(kind == 1 ? static_cast<int>(static_cast<unsigned>(id) + 0xF0000000u) : id),
      code(code),
      name(name),
      kind(kind),
      orderLot(code == "PSFU" || code == "PSOP" ? 133 : 134) {}

}  // namespace QvModel

namespace {

class CEmptyServerModel : public IServerModel {
public:
    void SubscribeTables() override {}
    std::string GetTableMarketCode(const std::string&) override { return {}; }
    bool AddInstrument(const std::string&, const SSecurityInfo&) override { return false; }
    void SetInstrumentExtra(const std::string&, const QvModel::SInstrumentExtra&) override {}
    QvModel::CMarket GetMarket(const std::string&) override { return {}; }
    QvModel::SClientInfo GetClient(LONG) override { return {}; }
    SSecurityInfo GetInstrument(const std::string&, const std::string&) override { return {}; }
    SSecurityInfo GetInstrumentBySecCode(const std::string&, const std::string&) override { return {}; }
    bool GetInstrumentMap(const std::string&, std::map<std::string, SSecurityInfo>& out) override {
        out.clear();
        return false;
    }
    bool SetChosenMarkets(const std::vector<std::string>&, bool) override { return false; }
    bool GetAvailableMarkets(std::map<std::string, QvModel::CMarket>& out) override {
        out.clear();
        return false;
    }
};

}  // namespace

std::unique_ptr<IServerModel> MakeEmptyServerModel(CServerController&) {
    return std::make_unique<CEmptyServerModel>();
}
