#pragma once
// The small value records most of the terminal shares: one market (trading board) as the model knows
// it, one instrument of a board, the quote snapshot of one instrument, and the one equality test of
// prices and amounts. Every holder owns its own copy; texts are CP1251.

#include <string>

#include "platform/kernel/Types.h"
#include "terminal/foundation/DoubleCompare.h"

namespace QvModel {

class CMarket {
public:
    // Kind 1 is a market of the server's QVMARKETS table: its id is the row key plus 0xF0000000 (the
    // key minus 0x10000000, wrapped to 32 bits). The order-lot mode starts at 133 for the codes PSFU
    // and PSOP (quantities in pieces) and 134 (quantities in lots) for every other code.
    CMarket(std::string code, std::string name, LONG kind, LONG id);
    // The record of a market the model does not hold: empty code and name, kind 1, id 0xEFFFFFFF.
    CMarket() : CMarket({}, {}, 1, -1) {}

    // Codes, names and kinds; the other members take no part.
    bool operator==(const CMarket& other) const {
        return code == other.code && name == other.name && kind == other.kind;
    }
    bool operator!=(const CMarket& other) const { return !(*this == other); }

    LONG id;
    std::string code;
    std::string name;
    LONG kind;         // 0 a market of the catalog, 1 a market of QVMARKETS
    LONG openType;     // I_OPEN_TYPE of the board's RS8 row
    LONG currentType;  // I_CURRENT_TYPE of the board's RS8 row
    std::string currency;
    std::string marketsGroup;  // the catalog market's "markets_group", a key of that dictionary
    LONG rank = 1000;          // the catalog market's place among the markets listed, smaller first
    LONG orderLot;             // 134 quantities count in lots, 133 in pieces (I_ORDERLOT of RS8)
};

}  // namespace QvModel

struct SSecurityInfo {
    SSecurityInfo() = default;
    SSecurityInfo(std::string shortName, std::string name, std::string board, LONG lotSize, LONG rowId,
                  double minStep, double delta, std::string currency, std::string crossCurrency,
                  std::string primary, std::string root, std::string emitent);

    std::string shortName;  // I_SHORTNAME, else I_SECCODE, else I_NAME: the key of the model's maps
    std::string name;       // I_NAME: the code the quotes tables know the instrument by
    std::string board;
    LONG lotSize = 0;
    LONG rowId = -1;  // -1: no such instrument
    double minStep = 1e-6;
    double delta = 0;
    std::string currency;
    std::string crossCurrency;
    std::string primary = "N";
    std::string root;
    std::string emitent;
};

// The bits of the selection mask with which the server controller copies quote columns.
enum EQuoteField : DWORD {
    kQuoteLast = 0x1,
    kQuotePrevClose = 0x2,
    kQuoteFaceValue = 0x4,
    kQuoteAccruedInterest = 0x8,
    kQuoteAverage = 0x10,
    kQuotePrevAverage = 0x20,
    kQuoteBid = 0x40,
    kQuoteAsk = 0x80,
    kQuoteLotSize = 0x100,
    kQuoteBidTotalSize = 0x200,
    kQuoteAskTotalSize = 0x400,
    kQuoteLastVolume = 0x800,
    kQuoteBuyDeposit = 0x1000,
    kQuoteSellDeposit = 0x2000,
    kQuoteStepPrice = 0x4000,
    kQuoteDepositNP = 0x8000,
    kQuoteTheorPrice = 0x10000,
    kQuoteMarketPrices = 0x20000,  // both market prices
    kQuoteSettleType = 0x40000,
    kQuoteMinLimit = 0x80000,
    kQuoteMaxLimit = 0x100000,
    kQuoteCurrency = 0x200000,
    kQuotePayCurrency = 0x400000,
    kQuoteOpen = 0x800000,
    kQuoteInstrType = 0x1000000,
    kQuoteDate = 0x2000000,
};

// The quote row of one instrument, copied out of its board's quotes table. A column the table lacks
// leaves its field zero or empty.
struct SQuoteInfo {
    double last = 0;             // I_LAST
    double prevClose = 0;        // I_PREVCLOSE
    double faceValue = 0;        // I_FACEVALUE
    double accruedInterest = 0;  // I_DOHPRO
    double average = 0;          // I_AVER
    double prevAverage = 0;      // I_PREVAVER
    double bid = 0;
    double ask = 0;
    LONG lotSize = 0;
    LONG bidTotalSize = 0;
    LONG askTotalSize = 0;
    LONG lastVolume = 0;  // I_LASTVOLLOT, else I_LASTVOLSHT
    double buyDeposit = 0;
    double sellDeposit = 0;
    double depositNP = 0;
    double stepPrice = 0;
    LONG settleType = 0;
    double theorPrice = 0;  // I_TEORPRICE
    double marketPrice = 0;
    double marketPrice2 = 0;
    double marketPriceToday = 0;
    double minLimit = 0;
    double maxLimit = 0;
    double open = 0;
    std::string currency;     // I_VALUTA
    std::string payCurrency;  // I_PAYVALUTA
    std::string instrType;
    std::string date;  // I_DATE as text
};
