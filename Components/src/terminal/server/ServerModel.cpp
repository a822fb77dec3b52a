#include "terminal/server/ServerModel.h"

#include <utility>

namespace QvModel {

CMarket::CMarket(std::string code_, std::string name_, LONG kind_, LONG id_)
    : id(kind_ == 1 ? static_cast<LONG>(static_cast<ULONG>(id_) + 0xF0000000u) : id_),
      code(std::move(code_)),
      name(std::move(name_)),
      kind(kind_),
      openType(0),
      currentType(0),
      orderLot(code == "PSFU" || code == "PSOP" ? 133 : 134) {}

}  // namespace QvModel

SSecurityInfo::SSecurityInfo(std::string shortName_, std::string name_, std::string board_, LONG lotSize_,
                             LONG rowId_, double minStep_, double delta_, std::string currency_,
                             std::string crossCurrency_, std::string primary_, std::string root_,
                             std::string emitent_)
    : shortName(std::move(shortName_)),
      name(std::move(name_)),
      board(std::move(board_)),
      lotSize(lotSize_),
      rowId(rowId_),
      minStep(minStep_),
      delta(delta_),
      currency(std::move(currency_)),
      crossCurrency(std::move(crossCurrency_)),
      primary(std::move(primary_)),
      root(std::move(root_)),
      emitent(std::move(emitent_)) {}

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
    bool IsMarketChosen(const std::string&) override { return true; }
};

}  // namespace

std::unique_ptr<IServerModel> MakeEmptyServerModel(CServerController&) {
    return std::make_unique<CEmptyServerModel>();
}
