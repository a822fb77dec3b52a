#include "terminal/app/model/MarketGroups.h"

#include <map>

#include "terminal/app/Model.h"

void BuildMarketGroups(bool available, std::vector<SMarketGroupEntry>& list) {
    list.clear();
    QvModel::IModelServices* services = QvModel::GetModelServices();
    const QvModel::CModel* model = services ? services->GetModel(0) : nullptr;
    if (!model) return;
    QvModel::CMarketMap markets;
    if (available)
        model->GetAvailableMarkets(markets);
    else
        model->GetChosenMarkets(markets);
    std::map<std::string, size_t> positions;
    const auto single = [&](const std::string& name) {
        list.push_back({name, {}});
        positions.emplace(name, list.size() - 1);
    };
    for (const auto& [code, market] : markets) {
        if (market.marketsGroup.empty()) {
            single(market.name);
            continue;
        }
        const std::string group = model->GetMarketGroupName(market.marketsGroup);
        if (group.empty()) {
            single(market.name);
        } else if (const auto found = positions.find(group); found != positions.end()) {
            list[found->second].markets.push_back(market.name);
        } else {
            list.push_back({group, {market.name}});
            positions.emplace(group, list.size() - 1);
        }
    }
}
