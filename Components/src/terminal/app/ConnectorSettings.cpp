/*
 * Holds the process-wide connector selection and the settings records, and answers from the Quik
 * record which accounts are the user's and which account a strategy trades on. The selection lives
 * in function-local statics returned by reference, so callers read and change the same object.
 * Quik lookups try the account list first and then the record's single fields.
 */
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
    // Covers the same four fields as operator==, so entries that tie here are fully equal.
    return std::tie(a.type, a.code, a.account, a.strategyid) <
           std::tie(b.type, b.code, b.account, b.strategyid);
}

void NormalizeQuikAccounts(std::vector<SQuikAccount>& accounts) {
    // Sorting must come first: std::unique drops only adjacent duplicates.
    std::stable_sort(accounts.begin(), accounts.end());
    accounts.erase(std::unique(accounts.begin(), accounts.end()), accounts.end());
}

namespace {

// A null code matches an entry with any code.
bool HasEntry(const std::vector<SQuikAccount>& accounts, int type, const std::string& account,
              const std::string* code) {
    return std::any_of(accounts.begin(), accounts.end(), [&](const SQuikAccount& a) {
        return a.type == type && a.account == account && (!code || a.code == *code);
    });
}

}  // namespace

bool ConnectorSettings_Quik::IsOwnStockAccount(const std::string& a, const std::string& k) const {
    return HasEntry(accounts, 0, a, &k) || (a == account && k == code);
}

bool ConnectorSettings_Quik::IsOwnDerivativesAccount(const std::string& a) const {
    return HasEntry(accounts, 1, a, nullptr) || a == acc_f;
}

bool ConnectorSettings_Quik::IsOwnBexAccount(const std::string& a, const std::string& k) const {
    return HasEntry(accounts, 2, a, nullptr) || (a == acc_bex && k == client_code_bex);
}

bool ConnectorSettings_Quik::FindStrategyAccount(int type, const std::string& strategy, std::string& a,
                                                 std::string& k) const {
    // With several matches the list order decides: in a normalized list, codes "A" and "B" for one
    // type and strategy give "A".
    for (const SQuikAccount& entry : accounts) {
        if (entry.type != type || entry.strategyid != strategy) continue;
        a = entry.account;
        k = entry.code;
        return true;
    }
    if (type == 1 && strategy == strategyid_f) {
        a = acc_f;
        // Clears what the caller's string held, as this fallback has no client code.
        k.clear();
        return true;
    }
    if (type == 2 && strategy == strategyid_bex) {
        a = acc_bex;
        k = client_code_bex;
        return true;
    }
    // Type 0 has no fallback, and on false both outputs keep their earlier values.
    return false;
}

}  // namespace ConnectorsSettings
