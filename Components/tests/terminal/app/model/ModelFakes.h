#pragma once
// Stand-ins for what surrounds the account and market model: the application's services over a list
// of models, and a server connection that is only its dictionaries.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "terminal/app/Model.h"

namespace model_test {

class CServices : public QvModel::IModelServices {
public:
    explicit CServices(std::vector<QvModel::CModel*> servers = {}) : models(std::move(servers)) {
        QvModel::SetModelServices(this);
    }
    ~CServices() override { QvModel::SetModelServices(nullptr); }
    CServices(const CServices&) = delete;
    CServices& operator=(const CServices&) = delete;

    std::vector<QvModel::CModel*> models;
    int current = 0;
    std::vector<std::string> errors;  // "caption|text|shown"
    int marketsViewRefreshes = 0;
    int captionUpdates = 0;

    QvModel::CModel* GetModel(int index) override {
        return index >= 0 && static_cast<size_t>(index) < models.size() ? models[static_cast<size_t>(index)]
                                                                        : nullptr;
    }
    int GetCurrentServerIndex() override { return current; }
    void ShowError(const std::string& caption, const std::string& text, bool show) override {
        errors.push_back(caption + "|" + text + (show ? "|shown" : "|logged"));
    }
    void RefreshMarketsView() override { ++marketsViewRefreshes; }
    void UpdateClientsCaption() override { ++captionUpdates; }
};

// An owner without a connection: the dictionaries it answers from are its own.
class CDictionaryOwner : public QvModel::IModelOwner {
public:
    // Dictionary name to key to text.
    std::map<std::string, std::map<std::string, std::string>> dictionaries;

    QvController::CBaseController* GetModelController() override { return nullptr; }
    std::string GetMarketTableName(const std::string&, int) override { return {}; }
    bool GetQuoteByMarketCode(const std::string&, const std::string&, SQuoteInfo&) override { return false; }
    std::string GetDictionaryText(const std::string& dictionary, const std::string& key) override {
        const auto d = dictionaries.find(dictionary);
        if (d == dictionaries.end()) return {};
        const auto found = d->second.find(key);
        return found == d->second.end() ? std::string() : found->second;
    }
    std::string GetDictionaryKey(const std::string& dictionary, const std::string& text) override {
        const auto d = dictionaries.find(dictionary);
        if (d == dictionaries.end()) return {};
        for (const auto& [key, value] : d->second)
            if (value == text) return key;
        return {};
    }
};

// The codes of a market map, in its order.
inline std::vector<std::string> Codes(const QvModel::CMarketMap& markets) {
    std::vector<std::string> codes;
    for (const auto& [code, market] : markets) codes.push_back(code);
    return codes;
}

// The accounts as their display texts.
inline std::vector<std::string> Texts(const std::vector<QvModel::CAccount>& accounts) {
    std::vector<std::string> texts;
    for (const QvModel::CAccount& a : accounts) texts.push_back(a.GetDisplayText());
    return texts;
}

}  // namespace model_test
