#pragma once
// What the application controller asks of its two server controllers (index 0 the broker's server,
// 1 the second connection), and of the account and market model each of them holds. The server
// controller implements it; it sits above this area, so the program hands the controllers to the
// application controller through IControllerParts (ControllerParts.h). GUI thread only, except the
// two texts of the crash report.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "terminal/app/settings/SettingsRecords.h"

namespace QvController {
class CBaseController;
}
namespace QvDb2 {
class CRow;
}
namespace QvModel {
class CModel;
}

namespace app {

// The current client of a model as the controller's services read it: the model's empty record is
// id -1 and broker status -2.
struct SClientState {
    int id = -1;
    int brokerStatus = -2;
};

class IServerController {
public:
    virtual ~IServerController() = default;

    // ---- the connection ----
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // The ready flag: the server's initial tables have arrived.
    virtual bool IsReady() const = 0;
    // The status flag that Start clears and a successful login sets.
    virtual bool GetStatusFlag() const = 0;
    // A parameter the server sent ("QV_BEST", "TESSAMAR_VERSION", ...); false when it sent none.
    virtual bool GetServerParameter(const std::string& name, std::string& value) const = 0;
    // The host in use and the login of the connection; they must answer while the program crashes.
    virtual std::string GetConnectionHost() const { return {}; }
    virtual std::string GetConnectionUser() const { return {}; }
    virtual int GetConnectionPort() const { return 0; }
    // Whether Start ran (the controllers of active settings are started).
    virtual bool IsStarted() const { return false; }
    // 0 none, 1 connecting, 2 logged in, 3 lost and waiting to reconnect.
    virtual int GetConnectionState() const { return 0; }
    // Whether the connection in use is protected (TLS or a signed packet).
    virtual bool IsConnectionEncrypted() const { return false; }
    // False when the connection could not be begun (the controller reports why).
    virtual bool Connect() { return false; }
    // Sends a new login password; the next accepted login stores it. False when it could not be sent.
    virtual bool ChangePassword(const std::string& password) {
        (void)password;
        return false;
    }
    // False once the connection's thread has stopped while the state still says connected.
    virtual bool IsConnectionAlive() const { return true; }
    virtual void Disconnect(bool notifyLoss, bool clearQueue, bool final) {
        (void)notifyLoss, (void)clearQueue, (void) final;
    }
    // The option calculator saves its modelled portfolio (before a disconnect).
    virtual void SaveModelledPortfolio() {}
    // Handles what the connection received, for at most budget milliseconds (the GUI thread's part).
    virtual void ProcessMessages(DWORD budget) { (void)budget; }
    // The same, for the drain the controller asked the main window for.
    virtual void ProcessRequestedMessages(DWORD budget) { ProcessMessages(budget); }

    // ---- catalog, tables and dictionaries ----
    // The category that decides the views and editors a table gets.
    virtual void SetTableCategory(const std::string& table, int category) = 0;
    // The base controller's second-language flag; then the table categories' names in that language.
    virtual void SetEnglishNames(bool english) = 0;
    virtual void ReloadTableCategoryNames() = 0;
    // The column of a field in the server table of that name; -1 when either is missing.
    virtual int GetFieldIndex(const std::string& table, const char* acronym) = 0;
    // The fields of an instrument's quote, in the order asked; false when there is no quote.
    virtual bool GetQuoteFields(const std::string& market, const std::string& secCode,
                                const std::vector<std::string>& acronyms, std::vector<double>& values) = 0;
    // The market code of the display text that the dictionary "markets" shows; empty when unknown.
    virtual std::string GetMarketCodeByText(const std::string& text) = 0;

    // ---- the model ----
    // The current market's code, empty when there is none.
    virtual std::string GetCurrentMarketCode() = 0;
    // True when the market became current (it was not before and the model knows it).
    virtual bool SetCurrentMarket(const std::string& code) = 0;
    virtual SClientState GetCurrentClient() = 0;
    // True when the client became current.
    virtual bool SetCurrentClientId(int id) = 0;
    // The client whose full name equals the text byte for byte; -1 when none.
    virtual int FindClientByFullName(const std::string& fullName) = 0;
    // True while the user's market filter is off or the market is among the chosen ones.
    virtual bool IsMarketChosen(const std::string& code) = 0;
    // Whether the market's instrument of that security code is known (a row id other than -1).
    virtual bool HasInstrumentBySecCode(const std::string& market, const std::string& secCode) = 0;
    // The name of the market's instrument of that security code; empty when unknown.
    virtual std::string GetInstrumentName(const std::string& market, const std::string& secCode) = 0;

    // ---- what the row editors use ----
    // The connection with its data source and dictionaries, and its account and market model; null
    // when there are none.
    virtual QvController::CBaseController* GetBaseController() { return nullptr; }
    virtual QvModel::CModel* GetAccountModel() { return nullptr; }
    // The next answer row of that table and key goes to the open editor; false while another
    // request waits or the table takes none.
    virtual bool QueueTableRequest(const std::string& table, std::int64_t key) {
        (void)table, (void)key;
        return false;
    }
    // The answer to the row about to be sent (key -1: an insert; kAnyRowAnswer: a transaction's,
    // whichever row of the table carries the row's fields) goes to the open editor
    // (IRowEditor::OnRowAnswer); false when this server takes no such wait.
    static constexpr std::int64_t kAnyRowAnswer = -2;
    virtual bool AwaitRowAnswer(const std::string& table, std::int64_t key, const QvDb2::CRow& row) {
        (void)table, (void)key, (void)row;
        return false;
    }
    // The answer to the delete about to be sent of the row of that key, as AwaitRowAnswer's.
    virtual bool AwaitRowDelete(const std::string& table, std::int64_t key) {
        (void)table, (void)key;
        return false;
    }
    virtual void CancelRowAnswer() {}
    // The first catalog transaction of that operation type linked to the market; empty when none.
    virtual std::string GetCatalogTransactionName(int type, const std::string& market) {
        (void)type, (void)market;
        return {};
    }

    // ---- data on demand and the option calculator ----
    // The data-on-demand manager rebuilds its list of table kinds in the current language.
    virtual void RebuildDataOnDemandTableKinds() = 0;
    // It subscribes and releases what changed between the two choices.
    virtual void ApplyDataOnDemandRequests(const SDataOnDemandSettings& before,
                                           const SDataOnDemandSettings& after) = 0;
    // The option calculator takes the items (when there is a calculator).
    virtual void SetUnderlyingItems(const std::map<std::string, SOptionsCalcItem>& items,
                                    bool recalculate) = 0;
};

}  // namespace app
