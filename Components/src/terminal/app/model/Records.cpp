/*
 * Builds the market and instrument records from their parts, deriving a market's id and its
 * starting order-lot mode on the way.
 */
#include "terminal/app/model/Records.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace QvModel {

// The sum is done in unsigned arithmetic so that it wraps: row key 5 gives 0xF0000005, a negative
// LONG. Other kinds keep the id as given. The lot mode reads the member code, which is declared
// earlier and so already filled, because code_ has been moved from.
CMarket::CMarket(std::string code_, std::string name_, LONG kind_, LONG id_)
    : id(kind_ == 1 ? static_cast<LONG>(static_cast<ULONG>(id_) + 0xF0000000u) : id_),
      code(std::move(code_)),
      name(std::move(name_)),
      kind(kind_),
      openType(0),
      currentType(0),
      orderLot(code == "PSFU" || code == "PSOP" ? 133 : 134) {}

}  // namespace QvModel

SSecurityInfo::SSecurityInfo(std::string shortName_, std::string name_, std::string board_, LONG lotSize_,
                             LONG rowId_, double minStep_, double delta_, std::string currency_,
                             std::string crossCurrency_, std::string primary_, std::string root_,
                             std::string emitent_)
    : shortName(std::move(shortName_)),
      name(std::move(name_)),
      board(std::move(board_)),
      lotSize(lotSize_),
      rowId(rowId_),
      minStep(minStep_),
      delta(delta_),
      currency(std::move(currency_)),
      crossCurrency(std::move(crossCurrency_)),
      primary(std::move(primary_)),
      root(std::move(root_)),
      emitent(std::move(emitent_)) {}

