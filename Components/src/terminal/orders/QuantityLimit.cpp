/*
 * Turns a gate order into the ticket's own maximum-quantity calculation. The side, instrument,
 * client, price and margin choice are collected from the order and its row into one SOrderContext,
 * which CTicketFigures works on. Whatever cannot be told ends the work early with 0, which callers
 * must read as "no limit", not as "no lots allowed".
 */
#include "terminal/orders/QuantityLimit.h"

#include <cmath>
#include <optional>

#include "terminal/orders/OrderSending.h"
#include "terminal/orders/TicketFigures.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"

namespace QvOrder {

namespace {

// The side as the row's codes give it: an order's I_BUYSELL, else a stop's I_DIRECTION.
std::optional<bool> SideOf(const QvDb2::CTable* table, const SGateOrder& order) {
    // A side set on the order wins over the row. A code not recognised in I_BUYSELL falls through
    // to I_DIRECTION.
    if (order.buy) return order.buy;
    if (!table) return std::nullopt;
    for (const char* acronym : {"I_BUYSELL", "I_DIRECTION"}) {
        const std::string code = RowFieldText(order.row, *table, acronym);
        if (code == "B" || code == "BID" || code == "3") return true;
        if (code == "S" || code == "ASK" || code == "4") return false;
    }
    return std::nullopt;
}

}  // namespace

long long ClientQuantityLimit(CServerController& server, const SGateOrder& order) {
    auto* accounts = dynamic_cast<CServerAccountModel*>(&server.GetModel());
    if (!accounts || order.board.empty() || order.secCode.empty()) return 0;
    QvModel::CModel& model = accounts->GetModel();
    CServerDataSource* source = server.GetServerDataSource();
    const QvDb2::CTable* table =
        source && !order.transaction.empty() ? source->FindTable(order.transaction.c_str()) : nullptr;
    const std::optional<bool> buy = SideOf(table, order);
    if (!buy) return 0;
    SOrderContext context;
    context.market = order.board;
    context.instrument = model.GetInstrumentBySecCode(order.board, order.secCode);
    if (context.instrument.rowId == -1) return 0;
    context.buy = *buy;
    // A client of -1 gives way to the model's current one; a number in the row's I_CLIENT_NAME
    // then overrides either.
    context.client = static_cast<ULONG>(order.client != -1 ? order.client : model.GetCurrentClient().id);
    if (table)
        if (const std::optional<double> named =
                ReadTypedNumber(RowFieldText(order.row, *table, "I_CLIENT_NAME")))
            context.client = static_cast<ULONG>(*named);
    // Counts as a market price until a finite I_PRICE figure turns up; a level kept in another
    // field does not count.
    bool marketPrice = true;
    for (const SFigure& figure : order.figures)
        if ((figure.kind == EFigure::kPrice || figure.kind == EFigure::kLevel) && figure.field == "I_PRICE" &&
            figure.value && std::isfinite(*figure.value)) {
            context.price = *figure.value;
            marketPrice = false;
        }
    const bool useMargin = table && RowFieldText(order.row, *table, "I_USE_MARGIN") == "118";
    CTicketFigures figures(server, model);
    double quantity = 0;
    // The negated test also catches NaN, and the upper bound keeps the cast in range. Fractions
    // are cut: 12.9 gives 12.
    if (!figures.CalcMaxQuantity(context, useMargin, marketPrice, quantity) || !(quantity >= 1) ||
        quantity > static_cast<double>(kMaxLots))
        return 0;
    return static_cast<long long>(quantity);
}

}  // namespace QvOrder
