#pragma once
// The settings record of each trading connector. The controller makes one of each and registers it
// with the connector layer, which loads and saves it from the "Connectors" block of the settings file
// through the two operations of the base; the records themselves are plain data. Field names are the
// attribute names in that block. Passwords are held in clear only in memory: the connector layer
// stores them in protected form.

#include <string>
#include <utility>
#include <vector>

namespace Win32 {
class CConfigNode;
}

class CRouter_TXML;

namespace ConnectorsSettings {

// The selected connector's id ("QV" at start), and the id chosen in the settings for the next
// connection (empty until then): the next connect makes the choice the selected one. GUI thread.
std::string& DefaultConnector();
std::string& NextConnector();
// The switch that enables the external connectors; off at start.
bool& ConnectorsEnabled();

class BaseSettings {
public:
    virtual ~BaseSettings();
    // The connector layer's operations: fill the record from its node of the "Connectors" block, and
    // write it into a new node of that block; true when a setting of the connection changed against
    // what the settings file holds.
    virtual void Load(const Win32::CConfigNode& node) = 0;
    virtual bool Save(Win32::CConfigNode& node) = 0;

    // "Brevant", "QV", "Quik", "TXML" or "ZeredI". The suffixes name the market group: none the stock
    // market, "_f" the derivatives market, "_bex" the BEX board.
    std::string id;
    int send_all_deals = 0;
    int send_all_deals_f = 0;
    int send_all_deals_bex = 0;
    int load_deals_on_connect = 0;
    int load_deals_on_connect_f = 0;
    int load_deals_on_connect_bex = 0;
    // Quik: "Отправлять полный код инструмента".
    int send_shortname_f = 0;
    std::string strategyid;
    std::string strategyid_f;
    std::string strategyid_bex;

protected:
    explicit BaseSettings(std::string connectorId);
};

// The broker's trading terminal, with a stock-market and a derivatives-market login.
class ConnectorSettings_Brevant : public BaseSettings {
public:
    ConnectorSettings_Brevant();

    std::string host;
    std::string port;
    std::string login;
    std::string password;
    int main_slot = 0;
    std::string host_f;
    std::string port_f;
    std::string login_f;
    std::string password_f;
    int main_slot_f = 1;
    double price_slide_f = 0.0;
};

// The own-server connector; its connection is the controller's second server controller.
class ConnectorSettings_QV : public BaseSettings {
public:
    ConnectorSettings_QV();

    std::string host;
    std::string port;
    std::string login;
    std::string password;
};

// One client code and account of the Quik record. Entries order by type (numerically), then code,
// account and strategy number, each text byte by byte.
struct SQuikAccount {
    int type = 0;  // market group: 1 or 2, anything else is 0
    std::string code;
    std::string account;
    std::string strategyid;

    friend bool operator==(const SQuikAccount&, const SQuikAccount&) = default;
    friend bool operator<(const SQuikAccount& a, const SQuikAccount& b);
};

// Sorts the entries (stably) and drops duplicates, as the Quik record keeps them.
void NormalizeQuikAccounts(std::vector<SQuikAccount>& accounts);

class ConnectorSettings_Quik : public BaseSettings {
public:
    ConnectorSettings_Quik();

    std::string dir;  // the Quik terminal's folder
    std::string code;
    std::string client_code_bex;
    int use_eqbr_emulation = 0;  // "Использовать игровой режим QUIK"
    std::string account;
    std::string acc_f;
    std::string acc_bex;
    std::vector<SQuikAccount> accounts;  // sorted, without duplicates

    // Whether a report's account (and client code) is one of the user's: an Accounts entry of the
    // market, else the market's own fields.
    bool IsOwnStockAccount(const std::string& account, const std::string& clientCode) const;
    bool IsOwnDerivativesAccount(const std::string& account) const;
    bool IsOwnBexAccount(const std::string& account, const std::string& clientCode) const;
    // The account and client code a strategy's orders go with on the market (0 stock, 1
    // derivatives, 2 BEX): the first Accounts entry of both, else the derivatives account for
    // "strategyid_f", the BEX account and client code for "strategyid_bex".
    bool FindStrategyAccount(int type, const std::string& strategy, std::string& account,
                             std::string& clientCode) const;
};

class ConnectorSettings_TXML : public BaseSettings {
public:
    ConnectorSettings_TXML();

    std::string host;
    std::string port;
    std::string login;
    std::string password;
    std::string account;
    std::string account_f;
    std::string account_bex;
    // Not stored: (client id, market number) as the connector reports its clients, emptied at each
    // connection.
    std::vector<std::pair<std::string, int>> clients;
    // Not stored and not owned: the connector's running connection, set when it connects.
    CRouter_TXML* activeConnection = nullptr;
};

class ConnectorSettings_ZeredI : public BaseSettings {
public:
    ConnectorSettings_ZeredI();
};

}  // namespace ConnectorsSettings
