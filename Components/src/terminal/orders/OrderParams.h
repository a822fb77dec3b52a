#pragma once
// The values of one REPO order as the order ticket gives them to the order objects (RepoOrder.h).
// Texts are CP1251 with "." as the decimal separator. The record is polymorphic because the order
// objects take only the extended kind and check it at run time.

#include <string>

namespace QvOrder {

struct SOrderParams {
    virtual ~SOrderParams() = default;

    std::string account;           // I_ACCOUNT
    bool buy = false;              // I_BUYSELL of the common row: "B" when set
    std::string board;             // I_SECBOARD; chooses the transaction
    std::string securityCode;      // I_SECCODE
    std::string brokerRef;         // I_BROKERREF
    bool useMargin = false;        // I_USE_MARGIN: 118 when set, 119 when not
    bool toTradingSystem = false;  // I_SYSTEM: 24 when set, 25 when not
};

struct SOrderEQRPParams : SOrderParams {
    bool marketOrder = false;     // I_MKTLIMIT: "M" or "L" (equity REPO)
    bool split = false;           // I_SPLITFLAG: "S" or "O" (equity REPO)
    std::string immediateCancel;  // I_IMMCANCEL (equity REPO)
    std::string price;            // I_PRICE
    std::string quantity;         // I_QUANTITY
    std::string value;            // I_VALUE (equity REPO)
    std::string extra;            // not read by the order objects
    std::string firmId;           // I_FIRMID (negotiated REPO)
    std::string notice;           // I_NOTICE (negotiated REPO)
    std::string settleCode;       // I_SETTLECODE (negotiated REPO)
    std::string repoRate;         // I_REPORATE (negotiated REPO)
    std::string repoValue;        // I_REPOVALUE (negotiated REPO)
    std::string repoTerm;         // I_REPOTERM (negotiated REPO)
    std::string discount;         // I_DISCOUNT (negotiated REPO)
};

}  // namespace QvOrder
