#pragma once
// The registry of the trading connectors, the choice of the one in use and the single active router
// made from it; the registry of the connectors' settings records with the "Connectors" block of the
// settings file; the send-all-deals checks. The program owns the connector descriptions and the
// settings records and registers them at Init, in the order QV, TXML, Brevant, ZeredI, Quik; the
// registries only point to them. Reset empties both for a new run. GUI thread only.

#include <memory>
#include <string>
#include <vector>

#include "terminal/app/ConnectorSettings.h"
#include "terminal/app/settings/SettingsHost.h"
#include "terminal/connectors/Router.h"

namespace ConnectorsManager {

// What a connector's router throws when it cannot start: no connection settings; a QUIK transaction
// library without the entry points the router needs; a broker's terminal of a version the Brevant
// router does not take (told already); a terminal that could not connect any slot. A COM error
// (_com_error) of the Brevant router means the terminal's server is not registered.
struct NoLoginInfo {};
struct wrongQuikFunc {};
struct WrongBrevantVersion {};
struct BrevantInitError {};

// One selectable connector: its id never changes; it owns its router while one exists.
class ConnectorInfo {
public:
    ConnectorInfo(std::string id, std::string displayName);
    virtual ~ConnectorInfo();
    ConnectorInfo(const ConnectorInfo&) = delete;
    ConnectorInfo& operator=(const ConnectorInfo&) = delete;

    virtual void ShowSettingsDialog() {}
    virtual bool IsAvailable() { return true; }
    // A new router, or an exception that StartRouter shows as the connector's message.
    virtual std::unique_ptr<CRouter> CreateRouter() = 0;

    // The new router made the active one; null (the active router kept) when it could not be made.
    CRouter* StartRouter();
    // The router's login, kept once read; empty without a router.
    std::string GetLogin();
    // What the router's connection adds to the kept login, or takes off it.
    void SetLogin(std::string login) { m_login = std::move(login); }

    const std::string& GetId() const { return m_id; }
    const std::string& GetDisplayName() const { return m_displayName; }
    CRouter* GetRouter() const { return m_router.get(); }
    std::unique_ptr<CRouter> TakeRouter() { return std::move(m_router); }

private:
    std::string m_id;
    std::string m_displayName;
    std::string m_login;
    std::unique_ptr<CRouter> m_router;
};

// An empty registry, no active router and the flags as at start ("QV" selected, connectors off).
void Reset();

// Enters the registry when it reports itself available.
void RegisterConnector(ConnectorInfo* info);
void RemoveUnavailableConnectors();
const std::vector<ConnectorInfo*>& GetConnectors();
// Out of range: the connector at 0; null with an empty registry.
ConnectorInfo* GetConnector(int index);
// The first connector of the selected id, else the one at 0.
ConnectorInfo* GetActiveConnectorInfo();
// The first connector whose display name agrees with `name` in the first four characters, else the
// one at 0.
ConnectorInfo* FindConnectorByName(const std::string& name);

// Set by each server parameter list by its EXT_CONNECTOR.
bool IsConnectorsAvailable();
void SetConnectorsAvailable(bool available);
bool& ConnectorsAvailableFlag();
bool HasConnectors();

bool IsRouterCreated();
CRouter* GetActiveRouter();  // null while none
bool IsExternalConnectorActive();
bool IsQvConnectorActive();
bool IsBrevantConnectorActive();
bool IsTxmlConnectorActive();
bool IsQuikConnectorActive();
// The route can take orders: for "QV" both server connections are up, for the others server 0 and
// the router's own connection.
bool IsTradingReady();

// The selected connector's router, the choice for the next connection taken first; false when none
// was made.
bool CreateRouter();
// The router of the connector at 0, while connectors are off.
bool CreateFirstRouter();
// The active router is dropped and detached at once and deleted later on the GUI queue, after what
// its own threads posted.
void ReleaseRouter();

}  // namespace ConnectorsManager

namespace ConnectionManager {
// Throws Win32::CException when no router exists.
CRouter& GetActiveRouter();
}  // namespace ConnectionManager

namespace ConnectorsSettings {

// A second record of one name replaces the first.
void RegisterSettings(BaseSettings* settings);
BaseSettings* FindSettings(const std::string& name);
// An unknown name enters with no record; null then.
BaseSettings* GetSettings(const std::string& name);

// The "Connectors" block of the settings file: "enabled", "default" and one element a registered
// record, by name.
class CConnectorsSection : public ISettingsSection {
public:
    void Load(const Win32::CConfigNode* element) override;
    bool Save(Win32::CConfigNode& element) override;
};

// The three markets' send-all-deals and load-deals switches and strategy numbers of a connector's
// element (defaults 0 and "0").
void LoadMarketSwitches(BaseSettings& settings, const Win32::CConfigNode& node);
void SaveMarketSwitches(const BaseSettings& settings, Win32::CConfigNode& node);

// A connector's password in its element: written protected, never in clear (without the protection
// nothing is written and the loss logged for `connector`); read from that or the older reversible
// form.
void SavePassword(Win32::CConfigNode& node, const char* name, const std::string& password,
                  const std::string& connector);
std::string LoadPassword(const Win32::CConfigNode& node, const char* name);

// The connector's element of the "Connectors" block as the settings file holds it now; the root it
// comes with keeps it. Throws Win32::CException (place "ConnectorSettings_<id>::save") when the file
// cannot be read or lacks either element.
std::unique_ptr<Win32::CConfigNode> LoadStoredSettings(const std::string& id,
                                                       const Win32::CConfigNode*& element);

// 2 for a client whose CLIENTS row has I_ISALERT 'v', 1 for any other, 0 after an error (logged).
int GetTMUserType(long clientId);
// The type of server 0's current client; 0 without one.
int GetCurrentTMUserType();

void SetSendAllDeals(int value, const std::string& board);
void SetLoadDealsOnConnect(int value);
// Finds the strategy that takes all deals where none is set; more than one candidate switches the
// mode off with a warning.
void CheckSendAllDealsStrategies();
bool IsSendAllDeals(const std::string& board);
bool GetSendAllDealsStrategy(const std::string& board, const std::string& account,
                             const std::string& clientCode, std::string& strategy);
bool IsLoadDealsOnConnect(const std::string& board);
bool HasSendAllDealsStrategy(const std::string& board);
bool IsSendAllDealsStrategy(const std::string& board, const std::string& strategy);

}  // namespace ConnectorsSettings

// The record of the Transaq XML connector ("TXML"), entered empty when there is none; null then.
ConnectorsSettings::ConnectorSettings_TXML* GetTxmlConnectorSettings();

bool IsPsfuBoard(const std::string& board);
