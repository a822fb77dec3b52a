#pragma once
// What a server controller asks of its account and market model (one per controller), and the value
// records that cross between them: markets, instruments, clients and the valuation rule of an
// instrument. The controller owns the model through this interface; the program supplies the model.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"

namespace QvModel {

// One trading board as the model knows it.
class CMarket {
public:
    CMarket() : CMarket(std::string(), std::string(), 1, -1) {}
    // A kind of 1 (a market of the server's QVMARKETS table) moves the id by 0xF0000000.
    CMarket(const std::string& code, const std::string& name, int kind, int id);

    int id;
    std::string code;
    std::string name;
    int kind;  // 1 the server's market list, 0 the catalog; a market of kind 1 is a broker market
    int openType = 0;
    int currentType = 0;
    std::string currency;
    std::string marketsGroup;
    int orderLot;  // 133 for PSFU and PSOP (pieces), 134 otherwise (lots)
};

// One client (a CLIENTS row). The empty record is -1, -2, -1 and three empty texts.
struct SClientInfo {
    LONG id = -1;
    LONG brokerStatus = -2;
    LONG brokerCode = -1;
    std::string fullName;
    std::string login;
    std::string email;

    friend bool operator==(const SClientInfo&, const SClientInfo&) = default;
};

// How an instrument is valued: a securities row's I_VALUE_BY, I_PRICE, I_VALUE_BY_SECBOARD and
// I_VALUE_BY_SECCODE.
struct SInstrumentExtra {
    LONG valueBy = 0;  // a character code
    double price = 0;
    std::string board;
    std::string secCode;

    friend bool operator==(const SInstrumentExtra&, const SInstrumentExtra&) = default;
};

}  // namespace QvModel

// One instrument of a board. A record with rowId -1 stands for a missing instrument.
struct SSecurityInfo {
    std::string shortName;
    std::string name;  // the instrument code by which the quotes tables find it
    std::string board;
    LONG lotSize = 0;
    LONG rowId = -1;
    double minStep = 1e-6;
    double delta = 0;
    std::string currency;
    std::string crossCurrency;
    std::string primary = "N";
    std::string root;
    std::string emitent;

    friend bool operator==(const SSecurityInfo&, const SSecurityInfo&) = default;
};

class IServerModel {
public:
    virtual ~IServerModel() = default;

    // At Start, once the tables exist: the model takes the tables it reads.
    virtual void SubscribeTables() = 0;
    // The first catalog market among the table's parents; empty when there is none.
    virtual std::string GetTableMarketCode(const std::string& tableName) = 0;
    // Keeps the first record of a short name.
    virtual bool AddInstrument(const std::string& marketCode, const SSecurityInfo& instrument) = 0;
    virtual void SetInstrumentExtra(const std::string& shortName, const QvModel::SInstrumentExtra& extra) = 0;
    // The empty market record for an unknown code.
    virtual QvModel::CMarket GetMarket(const std::string& code) = 0;
    // The empty record for -1 and unknown ids.
    virtual QvModel::SClientInfo GetClient(LONG id) = 0;
    // The empty instrument record when the market does not hold it.
    virtual SSecurityInfo GetInstrument(const std::string& marketCode, const std::string& shortName) = 0;
    virtual SSecurityInfo GetInstrumentBySecCode(const std::string& marketCode, const std::string& code) = 0;
    // Short name to record; true when not empty.
    virtual bool GetInstrumentMap(const std::string& marketCode, std::map<std::string, SSecurityInfo>& out) = 0;
    // The filter value.
    virtual bool SetChosenMarkets(const std::vector<std::string>& codes, bool filterOn) = 0;
    // Code to record; true when not empty.
    virtual bool GetAvailableMarkets(std::map<std::string, QvModel::CMarket>& out) = 0;
};

class CServerController;
using ServerModelFactory = std::function<std::unique_ptr<IServerModel>(CServerController& owner)>;

// The model of a controller that was given none: it holds nothing and answers empty records.
std::unique_ptr<IServerModel> MakeEmptyServerModel(CServerController& owner);
