#include "terminal/app/ConnectorSettings.h"

#include <algorithm>
#include <tuple>

namespace ConnectorsSettings {

std::string& DefaultConnector() {
    static std::string selected = "QV";
    return selected;
}

std::string& NextConnector() {
    static std::string chosen;
    return chosen;
}

bool& ConnectorsEnabled() {
    static bool enabled = false;
    return enabled;
}

BaseSettings::BaseSettings(std::string connectorId) : id(std::move(connectorId)) {}
BaseSettings::~BaseSettings() = default;

ConnectorSettings_Brevant::ConnectorSettings_Brevant() : BaseSettings("Brevant") {}
ConnectorSettings_QV::ConnectorSettings_QV() : BaseSettings("QV") {}
ConnectorSettings_Quik::ConnectorSettings_Quik() : BaseSettings("Quik") {}
ConnectorSettings_TXML::ConnectorSettings_TXML() : BaseSettings("TXML") {}
ConnectorSettings_ZeredI::ConnectorSettings_ZeredI() : BaseSettings("ZeredI") {}

// std::string compares bytes as unsigned char, as the C library's multibyte comparison does for a
// single-byte code page.
bool operator<(const SQuikAccount& a, const SQuikAccount& b) {
    return std::tie(a.type, a.code, a.account, a.strategyid) <
           std::tie(b.type, b.code, b.account, b.strategyid);
}

void NormalizeQuikAccounts(std::vector<SQuikAccount>& accounts) {
    std::stable_sort(accounts.begin(), accounts.end());
    accounts.erase(std::unique(accounts.begin(), accounts.end()), accounts.end());
}

}  // namespace ConnectorsSettings
