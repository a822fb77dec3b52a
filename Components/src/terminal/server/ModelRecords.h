#pragma once
// The account model's value records that the server controller builds and reads: one market, one
// client, the valuation rule of an instrument and one instrument, laid out as the model lays them out.

#include <string>

#include "platform/kernel/Types.h"

namespace QvModel {

// One trading board as the model knows it.
class CMarket {
public:
    // A kind of 1 (a market of the server's QVMARKETS table) moves the id by 0xF0000000; the order lot
    // is 133 (pieces) for PSFU and PSOP, 134 (lots) otherwise.
    CMarket(std::string code, std::string name, LONG kind, LONG id);
    // The record of a market the model does not hold.
    CMarket() : CMarket({}, {}, 1, -1) {}

    bool operator==(const CMarket& other) const {
        return code == other.code && name == other.name && kind == other.kind;
    }
    bool operator!=(const CMarket& other) const { return !(*this == other); }

    LONG id;
    std::string code;
    std::string name;
    LONG kind;  // 0 a market of the catalog, 1 a market of QVMARKETS (a broker market)
    LONG openType;
    LONG currentType;
    std::string currency;
    std::string marketsGroup;
    LONG orderLot;
};

// One client (a CLIENTS row). The empty record is -1, -2, -1 and three empty texts.
struct SClientInfo {
    LONG id = -1;
    LONG brokerStatus = -2;
    LONG brokerCode = -1;
    std::string fullName;
    std::string login;
    std::string email;

    bool operator==(const SClientInfo&) const = default;
};

// How an instrument is valued.
struct SInstrumentExtra {
    LONG valueBy = 0;     // I_VALUE_BY, a character code
    double price = 0;     // I_PRICE
    std::string board;    // I_VALUE_BY_SECBOARD
    std::string secCode;  // I_VALUE_BY_SECCODE
};

}  // namespace QvModel

// One instrument of a board. A record with rowId -1 stands for a missing instrument.
struct SSecurityInfo {
    SSecurityInfo() = default;
    SSecurityInfo(std::string shortName, std::string name, std::string board, LONG lotSize, LONG rowId,
                  double minStep, double delta, std::string currency, std::string crossCurrency,
                  std::string primary, std::string root, std::string emitent);

    std::string shortName;  // I_SHORTNAME, else I_SECCODE, else I_NAME
    std::string name;       // I_NAME: the code the quotes tables know the instrument by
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
};
