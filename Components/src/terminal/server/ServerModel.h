#pragma once
// What a server controller asks of its account and market model (one per controller). The controller
// owns the model through this interface; the program supplies the model.

#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/server/ModelRecords.h"

class IServerModel {
public:
    virtual ~IServerModel() = default;

    // At Start, once the tables exist: the model takes the tables it reads.
    virtual void SubscribeTables() = 0;
    // The first catalog market among the table's parents; empty when there is none.
    virtual std::string GetTableMarketCode(const std::string& tableName) = 0;
    // Keeps the first record of a short name.
    virtual void AddInstrument(const std::string& marketCode, const SSecurityInfo& instrument) = 0;
    // Whether the market holds the short name and maps the code to it, so that AddInstrument of them
    // would change nothing; false when the model cannot say.
    virtual bool HoldsInstrument(std::string_view marketCode, std::string_view shortName,
                                 std::string_view code) {
        (void)marketCode, (void)shortName, (void)code;
        return false;
    }
    // A number that grows whenever an instrument the model held may stop being held (a code mapped to
    // another short name, the records cleared): what HoldsInstrument said stays true while it is
    // unchanged. 0 for a model that cannot say.
    virtual std::uint64_t GetInstrumentsRevision() { return 0; }
    virtual void SetInstrumentExtra(const std::string& shortName, const QvModel::SInstrumentExtra& extra) = 0;
    // The empty market record for an unknown code.
    virtual QvModel::CMarket GetMarket(const std::string& code) = 0;
    // The empty record for -1 and unknown ids.
    virtual QvModel::SClientInfo GetClient(LONG id) = 0;
    // The empty instrument record when the market does not hold it.
    virtual SSecurityInfo GetInstrument(const std::string& marketCode, const std::string& shortName) = 0;
    virtual SSecurityInfo GetInstrumentBySecCode(const std::string& marketCode, const std::string& code) = 0;
    // Short name to record; true when not empty.
    virtual bool GetInstrumentMap(const std::string& marketCode,
                                  std::map<std::string, SSecurityInfo>& out) = 0;
    // The filter value.
    virtual bool SetChosenMarkets(const std::vector<std::string>& codes, bool filterOn) = 0;
    // Code to record; true when not empty.
    virtual bool GetAvailableMarkets(std::map<std::string, QvModel::CMarket>& out) = 0;

    // The market and the client the user works with; the application controller reads and sets them.
    virtual std::string GetCurrentMarketCode() = 0;
    // True when it changed.
    virtual bool SetCurrentMarket(const std::string& code) = 0;
    virtual QvModel::SClientInfo GetCurrentClient() = 0;
    virtual bool SetCurrentClientId(LONG id) = 0;
    // The empty record when no client, or more than one, has the name.
    virtual QvModel::SClientInfo FindClientByFullName(const std::string& fullName) = 0;
    // True while the market filter is off or the market is chosen.
    virtual bool IsMarketChosen(const std::string& code) = 0;
    // The first limit type of the client on the board; 201 when the model cannot say.
    virtual ULONG GetLimitType(LONG clientId, const std::string& board) {
        (void)clientId, (void)board;
        return 201;
    }

    // What the session changes; a model that holds nothing ignores it.
    // The user's data (clients, accounts, instrument indexes, positions); the catalog's markets stay.
    virtual void Clear() {}
    // The market list rebuilt per login: the server's markets.
    virtual void ResetMarketList() {}
    // The clients count as loaded, as after CLIENTS's initial load.
    virtual void SetClientsLoaded() {}
    // The clients in key order.
    virtual std::vector<QvModel::SClientInfo> GetClients() { return {}; }
    // The client's accounts on the board; false for a model that keeps no accounts.
    virtual bool GetAccounts(LONG clientId, const std::string& board,
                             std::vector<QvModel::CAccount>& accounts) {
        (void)clientId, (void)board, (void)accounts;
        return false;
    }
    virtual bool IsMarketFilterOn() { return false; }
    // The catalog's markets: emptied, then added one by one in dictionary order, each with its rank.
    virtual void ClearMarkets() {}
    virtual void AddMarket(const std::string& code, const std::string& name, LONG kind, LONG id,
                           const std::string& group, LONG rank) {
        (void)code, (void)name, (void)kind, (void)id, (void)group, (void)rank;
    }
    // The markets the server allows; empty allows every known market.
    virtual void ClearServerMarkets() {}
    virtual void AddServerMarket(const std::string& code) { (void)code; }
    // Every catalog market but BROK: the server did not say which it offers.
    virtual void AddAllServerMarkets() {}
    virtual bool HasServerMarkets() { return false; }
};

class CServerController;
using ServerModelFactory = std::function<std::unique_ptr<IServerModel>(CServerController& owner)>;

// The model of a controller that was given none: it holds nothing and answers empty records.
std::unique_ptr<IServerModel> MakeEmptyServerModel(CServerController& owner);
