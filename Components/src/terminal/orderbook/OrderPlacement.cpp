/*
 * Turns a price level picked in a book into an order, a cancellation, a stop-loss, a take-profit
 * or an alert. Prices and quantities are first made into figures that the gate checks and writes
 * in the instrument's step, so the text the user confirms is the text that goes out. Plain orders
 * fill an order description and send it; the conditional ones read client, instrument and last
 * price into a context, fill a row of a stop table and pass it to the gate with a callback that
 * asks the user. Refusals are shown where they arise, and the caller gets just false.
 */
#include "terminal/orderbook/OrderPlacement.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/connectors/RouterOrders.h"
#include "terminal/foundation/DoubleCompare.h"
#include "terminal/foundation/Exception.h"
#include "terminal/orderbook/OrderBookEx.h"
#include "terminal/orderbook/OrderBookServices.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/res/orders/StopResource.h"
#include "terminal/server/OrderGate.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"

namespace orderbook {

namespace {

// A whole decimal number, nothing else.
bool ReadClientNumber(const std::string& text, int& value) {
    // An empty text has to be caught here: strtol would read 0 from it and stop at its end, which
    // looks like a valid number.
    if (text.empty()) return false;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    // "12a" stops at the letter and is refused; the upper bound keeps the cast to int in range.
    if (*end != '\0' || number < 0 || number > 0x7FFFFFFF) return false;
    value = static_cast<int>(number);
    return true;
}

// The rules of the instrument's prices on the server of that index.
QvOrder::SFigureRules RulesOf(int serverIndex, const std::string& board, const std::string& secCode) {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    CServerController* server = services ? services->GetServerController(serverIndex) : nullptr;
    // Without a server of that index the rules come from the board alone.
    return server ? QvOrder::InstrumentRules(*server, board, secCode) : QvOrder::FigureRules(board, 0);
}

// The price of an order the way the gate writes it.
QvOrder::SFigure PriceFigure(int serverIndex, const std::string& board, const std::string& secCode,
                             double price) {
    QvOrder::SFigure figure = QvOrder::NumberFigure("I_PRICE", QvOrder::PriceKindOf(board), "Цена", price);
    // The refusal is dropped: PlaceOrder gets here after CheckOrderFigures and uses the written
    // text for a price other than 0, which has passed the same check.
    QvOrder::CheckFigure(figure, RulesOf(serverIndex, board, secCode));
    return figure;
}

}  // namespace

// Checks the figures, lets an active external connector replace client and account, fills the
// description and sends it. False means that nothing was sent or that the send itself failed;
// client and account are parameters by value because they are overwritten on the way.
bool PlaceOrder(int clientId, std::string board, std::string secCode, bool buy, double price,
                const std::string& priceFormat, int quantity, bool margin, std::string account, int reserved,
                int serverIndex, bool noConfirmation, const char* reference) {
    (void)priceFormat, (void)reserved;
    connectors::IRouteServices* services = connectors::GetRouteServices();
    if (!services) return false;
    // The price and quantity as the gate holds them, before anything is asked.
    if (!CheckOrderFigures(serverIndex, board, secCode, price, quantity)) return false;
    QvOrder::SFigure checkedPrice = PriceFigure(serverIndex, board, secCode, price);
    QvModel::CModel* model = services->GetModel(serverIndex);

    if (services->IsExternalConnectorActive()) {
        // A connector can be chosen without being connected; the order is refused then and does
        // not fall back to the server.
        if (!services->GetActiveRouter()) {
            services->ShowError("Ошибка",
                                "Заявка не отправлена: нет активного подключения внешнего коннектора.",
                                kEventError, true, true);
            return false;
        }
        const std::string connector = services->GetActiveConnectorId();
        if (connector == "Quik") {
            // The order goes as the client the QUIK terminal knows; its code is text there, and one that is
            // no number is client 0, as the QUIK route takes it.
            if (!ReadClientNumber(services->GetConnectorSetting("Quik", "code"), clientId)) clientId = 0;
            account = services->GetConnectorSetting("Quik", "account");
        } else if (connector == "Brevant") {
            // A login that does not begin with a number gives client 0.
            clientId = std::atoi(services->GetConnectorSetting("Brevant", "login").c_str());
            account = services->GetBrevantAccount(board == "PSFU");
        } else if (connector == "TXML") {
            // Only the client changes here; the account stays the caller's, and an empty one is
            // looked up further down for this new client.
            clientId = std::atoi(services->GetConnectorSetting("TXML", "login").c_str());
        }
    }

    SOrderDescription d;
    d.requestKind = 1;
    d.clientId = static_cast<std::uint32_t>(clientId);
    d.secCode = secCode;
    d.known |= SOrderInstrument::kSecCodeKnown;
    d.board = board;
    d.boardKnown = 1;
    d.direction = buy ? 1 : 2;
    // The same exact comparison as in CheckOrderFigures, which skips the price check for 0. The
    // two must stay alike, or an unchecked price could go out as a limit order. Type 1 carries no
    // price at all.
    if (price == 0.0) {
        d.orderType = 1;
    } else {
        d.orderType = 2;
        d.price = price;
        // What the confirmation shows is what goes: the price on the instrument's step.
        d.priceText = checkedPrice.written;
    }
    d.useMargin = margin ? 1 : 0;
    d.quantity = quantity;
    d.quantityFlags |= STradeFigures::kLotsGiven;

    // Reached with an empty account when neither the caller nor the connector named one. The first
    // account of the client on the board is taken, so the client number must be final by now.
    if (account.empty()) {
        std::vector<QvModel::CAccount> accounts;
        // A server without a model ends in the same message as a client without accounts.
        if (!model || model->GetAccounts(clientId, board, accounts) == 0) {
            services->ShowError("Ошибка",
                                "Заявка не отправлена: нет счета клиента " + std::to_string(clientId) +
                                    " на рынке " + board + ".",
                                kEventError, true, true);
            return false;
        }
        account = accounts.front().GetDisplayText();
    }
    d.accountGiven = 1;
    d.account = account;
    // A null reference leaves the description's default source.
    if (reference) d.source = reference;
    // The switch can only take the confirmation away; false leaves the description's default as it
    // is.
    if (noConfirmation) d.mayConfirm = false;
    d.destination = 1;
    d.remainderMode = 1;
    d.crossTrades = 2;

    // The order belongs to this function and is destroyed when it returns, after send has given
    // its result.
    const std::unique_ptr<COrder> order = CreateOrder(d);
    return order->send();
}

// Price first, then quantity; the first refusal is shown and ends the check, so the user sees one
// message at a time. Nothing is written back: the caller's price and quantity stay as they were.
bool CheckOrderFigures(int serverIndex, const std::string& board, const std::string& secCode, double price,
                       int quantity) {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    if (!services) return false;
    const QvOrder::SFigureRules rules = RulesOf(serverIndex, board, secCode);
    QvOrder::SFigure checkedPrice =
        QvOrder::NumberFigure("I_PRICE", QvOrder::PriceKindOf(board), "Цена", price);
    QvOrder::SFigure checkedLots =
        QvOrder::NumberFigure("I_QUANTITY", QvOrder::EFigure::kQuantity, "Количество", quantity);
    // A price of exactly 0 is a market order.
    for (QvOrder::SFigure* figure : {price == 0.0 ? nullptr : &checkedPrice, &checkedLots}) {
        if (!figure) continue;
        if (const std::string refusal = QvOrder::CheckFigure(*figure, rules); !refusal.empty()) {
            services->ShowError("Ошибка", "Заявка не отправлена: " + refusal, kEventError, true, true);
            return false;
        }
    }
    return true;
}

std::string PriceText(int serverIndex, const std::string& board, const std::string& secCode, double price) {
    // Uses the step of the same rules that the order check goes by, so a price shown and a price
    // sent are rounded alike.
    return QvOrder::FormatStepPrice(price, RulesOf(serverIndex, board, secCode).step);
}

bool ReadOrderPrice(int serverIndex, const std::string& board, const std::string& secCode,
                    const std::string& typed, double& price) {
    QvOrder::SFigure figure = QvOrder::TypedFigure("I_PRICE", QvOrder::PriceKindOf(board), "Цена", typed);
    const std::string refusal = QvOrder::CheckFigure(figure, RulesOf(serverIndex, board, secCode));
    // The caller's price is written only here, so after a refusal it still holds its former value.
    if (refusal.empty() && figure.value) {
        price = *figure.value;
        return true;
    }
    if (connectors::IRouteServices* services = connectors::GetRouteServices())
        services->ShowError("Ошибка", "Заявка не отправлена: " + refusal, kEventError, true, true);
    return false;
}

bool ReadOrderQuantity(const std::string& typed, int& lots) {
    QvOrder::SFigure figure =
        QvOrder::TypedFigure("I_QUANTITY", QvOrder::EFigure::kQuantity, "Количество", typed);
    // Default rules, because no instrument is known here; CheckOrderFigures checks the lots again
    // under the instrument's rules when the order is placed.
    const std::string refusal = QvOrder::CheckFigure(figure, QvOrder::SFigureRules());
    if (refusal.empty() && figure.value) {
        lots = static_cast<int>(*figure.value);
        return true;
    }
    if (connectors::IRouteServices* services = connectors::GetRouteServices())
        services->ShowError("Ошибка", "Заявка не отправлена: " + refusal, kEventError, true, true);
    return false;
}

// Builds a description that names an existing order and has the connection manager cancel it. An
// instrument the model does not know does not stop this: the cancellation then goes without its
// names, as the order number identifies the order.
bool delOrder(const std::string& board, const std::string& secCode, std::int64_t orderNumber, int serverIndex,
              const std::string& reference, bool asked) {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    try {
        SOrderDescription d;
        d.orderNumber = orderNumber;
        // The number goes into the description twice, as the order number and as the third of its
        // ids.
        d.ids[2] = orderNumber;
        d.board = board;
        d.boardKnown = 1;
        if (!reference.empty()) d.source = reference;
        // The user has already agreed, so the order must not ask a second time.
        if (asked) d.mayConfirm = false;
        d.serverIndex = serverIndex;
        QvModel::CModel* model = services ? services->GetModel(serverIndex) : nullptr;
        const SSecurityInfo instrument =
            model ? model->GetInstrumentBySecCode(board, secCode) : SSecurityInfo();
        if (instrument.rowId != -1) {
            d.shortName = instrument.shortName;
            d.secCode = instrument.name;
            d.known |= SOrderInstrument::kShortNameKnown | SOrderInstrument::kSecCodeKnown;
        }
        const std::unique_ptr<COrder> order = CreateOrder(d);
        return ConnectionManager::CancelOrder(order.get());
    } catch (const Win32::CException& e) {
        // Only this exception type turns into a message and false; another one passes on to the
        // caller.
        if (services)
            services->ShowError("Exception in COrderBookViewEx::delOrder.", e.GetMessage(), 0, true, true);
        return false;
    }
}

// ---- conditional orders from a price level ----

namespace {

// Codes of the stop tables' rows (the server's dictionaries).
constexpr int kStopBuy = 3;
// The directions of the stop tables are 3 and 4, not the 1 and 2 that PlaceOrder writes into a
// description; the two sets must not be mixed.
constexpr int kStopSell = 4;
constexpr int kTermPriceLevel = 48;
constexpr int kUseMarginCredit = 118;
constexpr int kNoMarginCredit = 119;
constexpr int kClientMayRemove = 33;
constexpr int kNotCounterPrice = 35;
constexpr int kStopKindPlain = 135;
constexpr int kKeepWithPosition = 138;
constexpr int kSystemStopLoss = 1;
// Written to I_SYSTEM, this tells an alert from a stop-loss, since both are rows of a table of
// kind 14.
constexpr int kSystemAlert = 2;
constexpr int kStopTableKind = 14;
constexpr int kTakeProfitTableKind = 15;

std::string Load(app::IMessages& messages, unsigned id) { return messages.LoadString(id); }

void Refuse(app::IMessages& messages, const std::string& text) {
    messages.ShowError(Load(messages, IDS_STOP_ATTENTION_USER), text, kEventError, 0, true, true);
}

// The line break comes first, so a heading that ends in one of its own is followed by a blank
// line, and the text ends without a stray break.
void AddLine(std::string& text, const std::string& label, const std::string& value) {
    text += "\n" + label + ": " + value;
}

bool AskYesNo(app::IMessages& messages, const std::string& text) {
    // Without a main window the question is asked with no owner. Closing the box or any answer but
    // Yes counts as a refusal.
    const app::IMainWindowServices* window = OrderBookServices().window;
    return messages.MessageBoxText(window ? window->GetMainWindow() : nullptr, text,
                                   Load(messages, IDS_ORDER_CONFIRMATION),
                                   MB_ICONQUESTION | MB_YESNO) == IDYES;
}

std::string ClientName(CServerController* server, int clientId) {
    if (!server) return {};
    // The dictionary is asked with an unsigned long key, hence the cast.
    CVarType name = server->TranslateByDictionary("clients_list", CVarType(static_cast<ULONG>(clientId)));
    // The text may be null even after the conversion, and a string must not be built from a null
    // pointer; the name is empty then and the summary shows an empty value.
    return name.ChangeType(VT_BSTR) && name.GetString() ? name.GetString() : std::string();
}

// What every placement reads first: the server, its model's market, instrument and the client's first
// account on the board.
struct SPlacementContext {
    // The pointers are borrowed and set by ReadPlacementContext; market, instrument and account
    // are copies that belong to one placement.
    app::IMessages* messages = nullptr;
    app::IServerAccess* servers = nullptr;
    CServerController* server = nullptr;
    QvModel::CModel* model = nullptr;
    QvModel::CMarket market;
    SSecurityInfo instrument;
    QvModel::CAccount account;
};

// False, the refusal shown, without an account; the services are there when this returns true.
bool ReadPlacementContext(int clientId, const std::string& board, const std::string& secCode, int serverIndex,
                          const char* what, SPlacementContext& context) {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    context.messages = OrderBookServices().messages;
    context.servers = OrderBookServices().servers;
    // The one silent refusal: without these services there may be nothing to show a message with.
    if (!services || !context.messages || !context.servers) return false;
    context.server = services->GetServerController(serverIndex);
    context.model = services->GetModel(serverIndex);
    std::vector<QvModel::CAccount> accounts;
    // A missing controller or model is reported in the same words as a missing account.
    if (!context.server || !context.model || context.model->GetAccounts(clientId, board, accounts) == 0) {
        Refuse(*context.messages,
               std::string("Отсутствует счет у клиента. Выставление ") + what + " невозможно.");
        return false;
    }
    context.market = context.model->GetMarket(board);
    // May come back unknown, with rowId -1; that is no refusal here, and the placements then write
    // an empty name.
    context.instrument = context.model->GetInstrumentBySecCode(board, secCode);
    context.account = accounts.front();
    return true;
}

// The last price of the instrument in the board's quotes table of the first server; false, the refusal
// shown, without one (a row without a last price has none either).
bool ReadLastPrice(SPlacementContext& context, const std::string& board, const std::string& secCode,
                   const char* what, double& last) {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    CServerController* first = services ? services->GetServerController(0) : nullptr;
    std::vector<double> values;
    // The negated comparison also refuses a value that is not a number, along with 0 and negative
    // prices.
    if (!first || !first->GetQuoteFields(board, secCode, {"I_LAST"}, values) || values.empty() ||
        !(values[0] > 0)) {
        Refuse(*context.messages, std::string("Нет котировки инструмента ") + secCode + ". Выставление " +
                                      what + " невозможно.");
        return false;
    }
    last = values[0];
    return true;
}

// The table's name depends on the market as well as the kind. Both placements call this inside
// their try block, so an exception from the look-up ends in their error message.
QvDb2::CTable& FindStopTable(SPlacementContext& context, int kind) {
    const std::string name = context.server->GetTableNameForMarket(context.market, kind);
    CServerDataSource* source = context.server->GetServerDataSource();
    QvDb2::CTable* table = &QvOrder::TransactionTable(source, name, "orderbook::PlaceStopOrder");
    return *table;
}

// The order's price of a stop-loss or take-profit row, as a figure: the given one, else a derivative's
// price limit on the order's side; false, the refusal shown, when a derivative's limits cannot be read.
bool AddExecutionPrice(SPlacementContext& context, QvDb2::CRow& row, const QvDb2::CTable& table,
                       QvOrder::SGateOrder& order, const std::string& board, const std::string& secCode,
                       int serverIndex, bool priceGiven, double price, int direction, const char* what) {
    const bool derivatives = QvModel::CModel::IsDerivativesMarket(board);
    const auto figure = [&](double value) {
        order.figures.push_back(QvOrder::NumberFigure("I_PRICE", QvOrder::EFigure::kPrice, "Цена", value));
    };
    if (priceGiven) {
        // A given 0 sets no price.
        if (!IsDoubleEqual(price, 0)) figure(price);
        // Set even when the given price is 0 and no price figure is added.
        if (derivatives) row.TrySetField(table, "I_ORDER_REMAINDER_EXECUTION", CVarType(kNotCounterPrice));
        return true;
    }
    // Outside derivatives an order may go without a price; the row gets no figure, and the summary
    // shows an empty one.
    if (!derivatives) return true;
    row.TrySetField(table, "I_ORDER_REMAINDER_EXECUTION", CVarType(kNotCounterPrice));
    double lower = 0, upper = 0;
    if (!context.servers->GetDerivativeQuoteValues(board, secCode, lower, upper, serverIndex)) {
        Refuse(*context.messages, std::string("Нет лимитов цены инструмента ") + secCode + ". Выставление " +
                                      what + " невозможно.");
        return false;
    }
    // The limit that lets the order trade at any price allowed: with limits of 90 and 110 a buy
    // gets 110 and a sell gets 90.
    figure(direction == kStopBuy ? upper : lower);
    return true;
}

// The written text of the order's figure of that field; empty when it has none.
std::string Written(const QvOrder::SGateOrder& order, const char* field) {
    // The first figure of the field wins. The text is filled by the gate's check, so this is of
    // use in the confirmation and not before.
    for (const QvOrder::SFigure& figure : order.figures)
        if (figure.field == field) return figure.written;
    return {};
}

// The conditional order of one row, through the gate: its level, quantity and price checked and
// written, asked by its switch with the summary the row's texts make, sent once.
bool SendConditional(SPlacementContext& context, QvOrder::SGateOrder order, const char* warning,
                     const std::function<bool(const QvOrder::SGateOrder&)>& confirm) {
    QvOrder::SOrderAction action;
    action.server = context.server;
    action.caption = Load(*context.messages, IDS_STOP_ATTENTION_USER);
    // The placements pass null when the user has been asked already; it becomes an empty text, as
    // a string cannot be made from null.
    action.warning = warning ? warning : "";
    action.orders.push_back(std::move(order));
    // Reads the order back out of the action, where its figures are by then checked and written,
    // instead of using the caller's values. Both references stay valid because SendOrders runs
    // before this function returns.
    action.ask = [&] { return confirm(action.orders.front()); };
    return QvOrder::SendOrders(action);
}

void ReportFailure(app::IMessages* messages, const std::string& text) {
    // Used by the catch blocks, which may have no message service to report to; the failure then
    // goes unshown and the caller still gets false.
    if (messages) messages->ShowError("", text, kEventError, 0, true, true);
}

// The order half of the stop-loss and take-profit summaries, from "Выставить заявку" to the quantity;
// false when the client has no account on the board.
bool AppendOrderBlock(std::string& text, int clientId, const std::string& board, const std::string& secCode,
                      bool buy, const std::string& price, int quantity, bool margin, bool marketOrder,
                      int serverIndex) {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    app::IMessages* messages = OrderBookServices().messages;
    QvModel::CModel* model = services ? services->GetModel(serverIndex) : nullptr;
    if (!messages || !model) return false;
    text += "\n\n" + Load(*messages, IDS_STOP_PLACE_ORDER);
    AddLine(text, Load(*messages, IDS_STOP_MARKET), board);
    AddLine(text, Load(*messages, IDS_STOP_CLIENT),
            ClientName(services->GetServerController(serverIndex), clientId));
    std::vector<QvModel::CAccount> accounts;
    // Some lines are already in the text at this point, so a caller that gets false has to throw
    // it away, as both confirmations do.
    if (model->GetAccounts(clientId, board, accounts) == 0) return false;
    // The first account, the same choice ReadPlacementContext makes, so the summary names the
    // account that the row carries.
    AddLine(text, Load(*messages, IDS_STOP_ACCOUNT), accounts.front().accountCode);
    const SSecurityInfo instrument = model->GetInstrumentBySecCode(board, secCode);
    AddLine(text, Load(*messages, IDS_STOP_INSTRUMENT), secCode);
    // An instrument the model does not know shows an empty name here and a lot size of 0 below,
    // but does not stop the question.
    AddLine(text, Load(*messages, IDS_STOP_NAME), instrument.rowId != -1 ? instrument.shortName : "");
    AddLine(text, "Размер лота", std::to_string(instrument.rowId != -1 ? instrument.lotSize : 0));
    AddLine(text, Load(*messages, IDS_STOP_DIRECTION), buy ? "Покупка" : "Продажа");
    AddLine(text, "Тип заявки", Load(*messages, marketOrder ? IDS_ORDER_BEX_MARKET : IDS_ORDER_BEX_LIMIT));
    AddLine(text, Load(*messages, IDS_ORDER_PRICE_TIP), price);
    AddLine(text, Load(*messages, IDS_ORDER_QUANTITY_TIP), std::to_string(quantity));
    AddLine(text, "Использовать маржинальный кредит", margin ? "Да" : "Нет");
    return true;
}

// A stop-loss or take-profit: what the two placements share around their own fields.
bool PlaceConditionalOrder(bool takeProfit, int clientId, const std::string& board,
                           const std::string& secCode, double level, int quantity, double pullback,
                           bool margin, const std::string& expiry, int serverIndex, bool priceGiven,
                           double price, int givenDirection, bool asked) {
    const char* what = takeProfit ? "тейк-профита" : "стоп-лосса";
    app::IMessages* messages = OrderBookServices().messages;
    if (!messages) return false;
    // Asked before any data is read, so a build or server without this kind of order gives that
    // reason and not a missing account or quote.
    if (takeProfit ? IsTakeProfitUnavailable() : IsStopLossUnavailable()) {
        messages->MessageBoxById(MB_OK, takeProfit ? IDS_STOP_NO_TAKEPROFIT_HERE : IDS_STOP_NO_STOPLOSS_HERE,
                                 IDS_STOP_ATTENTION);
        return false;
    }
    connectors::IRouteServices* services = connectors::GetRouteServices();
    // Stop tables belong to the server connection, so these orders are refused while an external
    // connector takes the orders.
    if (services && services->IsExternalConnectorActive()) {
        Refuse(*messages, "Использован механизм внешних коннекторов, в котором данное действие недоступно!");
        return false;
    }
    SPlacementContext context;
    if (!ReadPlacementContext(clientId, board, secCode, serverIndex, what, context)) return false;
    double last = 0;
    if (!ReadLastPrice(context, board, secCode, what, last)) return false;
    // A level equal to the last price lies neither above nor below it, so there is nothing left to
    // wait for. It is refused even when the caller gives the direction.
    if (IsDoubleEqual(last, level)) {
        Refuse(*messages, std::string("Уровень ") +
                              QvOrder::FormatStepPrice(level, context.instrument.minStep) +
                              " равен цене последней сделки. Выставление " + what + " невозможно.");
        return false;
    }
    // A direction of 0 means "not given" and is derived from the level: with a last price of 100,
    // a level of 95 gives kStopSell and one of 105 gives kStopBuy. Equality was refused above.
    const int direction = givenDirection != 0 ? givenDirection : (level <= last ? kStopSell : kStopBuy);
    const bool derivatives = QvModel::CModel::IsDerivativesMarket(board);
    // The choice between a member and a temporary makes a new string, which the reference keeps
    // alive to the end of the function.
    const std::string& name = context.instrument.rowId != -1 ? context.instrument.name : std::string();
    // The two tables name the level's column differently; the same name is used to write the
    // figure and later to read its text for the summary.
    const char* levelField = takeProfit ? "I_ACTIVATION_PRICE" : "I_MARKET_LEVEL";
    try {
        QvDb2::CTable& table = FindStopTable(context, takeProfit ? kTakeProfitTableKind : kStopTableKind);
        QvOrder::SGateOrder order;
        order.transaction = table.GetName();
        order.board = board;
        order.secCode = secCode;
        order.name = std::string(takeProfit ? "тейк-профит " : "стоп-лосс ") + secCode;
        order.client = clientId;
        // An alias into the order, so the row has to be complete before the order is moved into
        // SendConditional.
        QvDb2::CRow& row = order.row;
        row = QvDb2::CRow(table);
        // The defaults go in first; the fields set below must overwrite them, not the other way
        // round.
        context.server->FillDefaultValues(table.GetName(), row);
        const auto set = [&](const char* acronym, const CVarType& value) {
            row.TrySetField(table, acronym, value);
        };
        using QvOrder::EFigure;
        set("I_DIRECTION", CVarType(direction));
        if (takeProfit)
            order.figures.push_back(QvOrder::NumberFigure("I_DEFLECTION", EFigure::kRate, "Откат", pullback));
        set("I_BROKERREF", CVarType(context.account.brokerRef.c_str()));
        set("I_ACCOUNT", CVarType(context.account.accountCode.c_str()));
        if (!takeProfit) set("I_ORDER_EXECUTION_TERM", CVarType(kTermPriceLevel));
        set("I_USE_MARGIN", CVarType(margin ? kUseMarginCredit : kNoMarginCredit));
        if (!takeProfit) {
            set("I_STOPKIND", CVarType(kStopKindPlain));
            set("I_SYSTEM", CVarType(kSystemStopLoss));
        }
        // Numbers the gate has to check go in as figures and not as row fields, so that the row,
        // the check and the summary share one written text.
        order.figures.push_back(
            QvOrder::NumberFigure("I_PRICESIZE", EFigure::kQuantity, "Количество", quantity));
        if (!takeProfit) set("I_CANCELFLAG", CVarType(kKeepWithPosition));
        set("I_NAME", CVarType(name.c_str()));
        set("I_ORDER_NAME", CVarType(name.c_str()));
        order.figures.push_back(QvOrder::NumberFigure(levelField, EFigure::kLevel, "Уровень", level));
        set("I_ORDER_TRADEBOARD", CVarType((takeProfit ? context.market.code : board).c_str()));
        set("TRADEBOARD", CVarType(context.market.code.c_str()));
        if (!takeProfit) set("I_ORDER_TYPE", CVarType(kClientMayRemove));
        // The reason has been shown by then, so the caller gets a plain false and no second
        // message.
        if (!AddExecutionPrice(context, row, table, order, board, secCode, serverIndex, priceGiven, price,
                               direction, what))
            return false;
        // With no expiry given the row keeps whatever its defaults hold.
        if (!expiry.empty()) set("I_SROK", CVarType(expiry.c_str()));
        const bool buy = direction == kStopBuy;
        // The order is handed over here, and row must not be touched afterwards; the callback
        // works on the order it is given. It captures by reference, which holds because it runs
        // before SendConditional returns.
        return SendConditional(
            context, std::move(order),
            asked        ? nullptr
            : takeProfit ? "takeprofit"
                         : "stoploss",
            [&](const QvOrder::SGateOrder& checked) {
                const std::string levelText = Written(checked, levelField);
                const std::string priceText = Written(checked, "I_PRICE");
                return takeProfit ? ConfirmTakeProfit(clientId, board, secCode, buy, priceText, quantity,
                                                      Written(checked, "I_DEFLECTION"), margin, levelText,
                                                      !derivatives, serverIndex)
                                  : ConfirmStopLoss(clientId, board, secCode, buy, priceText, quantity,
                                                    margin, levelText, !derivatives, serverIndex);
            });
    } catch (const Win32::CException& e) {
        ReportFailure(messages, e.GetMessage());
    } catch (...) {
        ReportFailure(messages, "Unknown error accessing table");
    }
    // Reached only from the two handlers, after their message.
    return false;
}

// True when the text has exactly one conversion and that one takes a double. "%.2lf" and "%.2lf%%"
// pass; "%d", "%*f", "%.2f %.2f" and a text without a conversion do not. snprintf gets a single
// double in FormatPrice, and any other conversion would read an argument that is not there or has
// another type.
bool IsFloatingFormat(const std::string& format) {
    int conversions = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        // A doubled percent sign prints a literal one and takes no argument, so both characters
        // are skipped and not counted.
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        // Walks over flags, width and precision in the order printf expects them; a character out
        // of place ends up at the conversion test and fails it.
        size_t j = i + 1;
        while (j < format.size() && std::strchr("-+ #0", format[j])) ++j;
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) ++j;
        if (j < format.size() && format[j] == '.') {
            ++j;
            while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) ++j;
        }
        // One "l" is allowed, as printf ignores it before f; a second one fails the next test.
        if (j < format.size() && format[j] == 'l') ++j;
        if (j >= format.size() || !std::strchr("fFeEgG", format[j])) return false;
        ++conversions;
        // Goes on after the conversion letter, so the rest of the text is searched for a second
        // conversion.
        i = j;
    }
    return conversions == 1;
}

}  // namespace

// A format that fails the test is replaced by six decimals and never reaches snprintf. The result
// is cut at 127 characters.
std::string FormatPrice(const std::string& format, double value) {
    char text[128];
    if (IsFloatingFormat(format))
        std::snprintf(text, sizeof text, format.c_str(), value);
    else
        std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

bool PlaceStopLoss(int clientId, std::string board, std::string secCode, double level,
                   const std::string& priceFormat, int quantity, bool margin, const std::string& expiry,
                   int serverIndex, bool priceGiven, double price, int direction, bool asked) {
    (void)priceFormat;  // levels are written by the instrument's step
    // The 0 stands where a take-profit has its pullback; it is not read for a stop-loss.
    return PlaceConditionalOrder(false, clientId, board, secCode, level, quantity, 0, margin, expiry,
                                 serverIndex, priceGiven, price, direction, asked);
}

bool PlaceTakeProfit(int clientId, std::string board, std::string secCode, double level,
                     const std::string& priceFormat, int quantity, double pullback, bool margin,
                     const std::string& expiry, int serverIndex, bool priceGiven, double price, int direction,
                     bool asked) {
    (void)priceFormat;
    // Differs from a stop-loss by the flag and the pullback, which goes into the row as a rate.
    return PlaceConditionalOrder(true, clientId, board, secCode, level, quantity, pullback, margin, expiry,
                                 serverIndex, priceGiven, price, direction, asked);
}

// Puts a row without quantity or order price into the stop-loss table: its single figure is the
// level. The direction only says from which side the price has to reach that level.
bool PlaceAlert(int clientId, std::string board, std::string secCode, double level,
                const std::string& priceFormat, int serverIndex, bool asked) {
    (void)priceFormat;
    SPlacementContext context;
    if (!ReadPlacementContext(clientId, board, secCode, serverIndex, "алерта", context)) return false;
    double last = 0;
    if (!ReadLastPrice(context, board, secCode, "алерта", last)) return false;
    // Above the last price means waiting for a rise, anything else for a fall: with a last price
    // of 100, a level of 105 gives kStopBuy and 95 gives kStopSell. A level equal to the last
    // price is not refused here and counts as a fall.
    const int direction = IsDoubleGreater(level, last) ? kStopBuy : kStopSell;
    const std::string& name = context.instrument.rowId != -1 ? context.instrument.name : std::string();
    try {
        QvDb2::CTable& table = FindStopTable(context, kStopTableKind);
        QvOrder::SGateOrder order;
        order.transaction = table.GetName();
        order.board = board;
        order.secCode = secCode;
        order.name = "алерт " + secCode;
        order.client = clientId;
        // Refers into the order, so the fields must be set before the order is moved away below.
        QvDb2::CRow& row = order.row;
        row = QvDb2::CRow(table);
        const auto set = [&](const char* acronym, const CVarType& value) {
            row.TrySetField(table, acronym, value);
        };
        set("I_DIRECTION", CVarType(direction));
        set("I_NAME", CVarType(name.c_str()));
        set("TRADEBOARD", CVarType(board.c_str()));
        set("I_BROKERREF", CVarType(context.account.brokerRef.c_str()));
        set("I_ACCOUNT", CVarType(context.account.accountCode.c_str()));
        set("I_SYSTEM", CVarType(kSystemAlert));
        order.figures.push_back(
            QvOrder::NumberFigure("I_ALERT_LEVEL", QvOrder::EFigure::kLevel, "Уровень", level));
        set("I_ORDER_TYPE", CVarType(kClientMayRemove));
        set("I_ORDER_EXECUTION_TERM", CVarType(kTermPriceLevel));
        // Uses the same warning switch as the stop-loss; a caller that has already asked passes
        // null instead.
        return SendConditional(context, std::move(order), asked ? nullptr : "stoploss",
                               [&](const QvOrder::SGateOrder& checked) {
                                   // kStopBuy becomes "at or above" in the question and kStopSell
                                   // "at or below", matching how the direction was chosen from the
                                   // level.
                                   return ConfirmAlert(clientId, board, secCode, direction == kStopBuy,
                                                       Written(checked, "I_ALERT_LEVEL"), serverIndex);
                               });
    } catch (const Win32::CException& e) {
        ReportFailure(context.messages, e.GetMessage());
    } catch (...) {
        ReportFailure(context.messages, "Unknown error accessing table");
    }
    return false;
}

bool ConfirmStopLoss(int clientId, const std::string& board, const std::string& secCode, bool buy,
                     const std::string& price, int quantity, bool margin, const std::string& level,
                     bool marketOrder, int serverIndex) {
    app::IMessages* messages = OrderBookServices().messages;
    // No way to ask counts as a refusal, so nothing is sent without an answer.
    if (!messages) return false;
    std::string text = "Вы уверены, что хотите выставить стоплосс с параметрами:\n";
    // A buy waits for the price to rise to the level and a sell for it to fall there, the rule by
    // which PlaceConditionalOrder derives a missing direction.
    AddLine(text, Load(*messages, IDS_STOP_CONDITION),
            Load(*messages, buy ? IDS_STOP_LEVEL_ABOVE : IDS_STOP_LEVEL_BELOW));
    AddLine(text, Load(*messages, IDS_STOP_MARKET), board);
    AddLine(text, Load(*messages, IDS_STOP_INSTRUMENT), secCode);
    AddLine(text, Load(*messages, IDS_STOP_MARKET_LEVEL), level);
    // Without an account the question is never shown and the order counts as not confirmed.
    if (!AppendOrderBlock(text, clientId, board, secCode, buy, price, quantity, margin, marketOrder,
                          serverIndex))
        return false;
    AddLine(text, "Заблокировать снятие клиентом", "Нет");
    return AskYesNo(*messages, text);
}

// Unlike the stop-loss summary it has no line for the condition, but shows the pullback. Price,
// level and pullback arrive as finished texts, so nothing is rounded again here.
bool ConfirmTakeProfit(int clientId, const std::string& board, const std::string& secCode, bool buy,
                       const std::string& price, int quantity, const std::string& pullback, bool margin,
                       const std::string& level, bool marketOrder, int serverIndex) {
    app::IMessages* messages = OrderBookServices().messages;
    if (!messages) return false;
    std::string text = "Вы уверены, что хотите выставить тейкпрофит с параметрами:\n";
    AddLine(text, Load(*messages, IDS_STOP_MARKET), board);
    AddLine(text, Load(*messages, IDS_STOP_INSTRUMENT), secCode);
    AddLine(text, Load(*messages, IDS_STOP_MARKET_LEVEL), level);
    AddLine(text, "Откат (%)", pullback);
    if (!AppendOrderBlock(text, clientId, board, secCode, buy, price, quantity, margin, marketOrder,
                          serverIndex))
        return false;
    return AskYesNo(*messages, text);
}

bool ConfirmAlert(int clientId, const std::string& board, const std::string& secCode, bool buy,
                  const std::string& level, int serverIndex) {
    app::IMessages* messages = OrderBookServices().messages;
    connectors::IRouteServices* services = connectors::GetRouteServices();
    // The route services are needed as well, because the client's name comes from the server's
    // dictionary.
    if (!messages || !services) return false;
    std::string text = "Вы уверены, что хотите выставить алерт с параметрами:\n";
    AddLine(text, Load(*messages, IDS_STOP_CLIENT),
            ClientName(services->GetServerController(serverIndex), clientId));
    // This line is put together by hand, as its label ends in the condition: a buy with level 105
    // reads "... Выше или равно: 105".
    text += std::string("\nПри достижении ценового уровня ") + (buy ? "Выше или равно" : "Ниже или равно");
    text += ": " + level;
    AddLine(text, Load(*messages, IDS_STOP_MARKET), board);
    AddLine(text, Load(*messages, IDS_STOP_INSTRUMENT), secCode);
    // A fixed text that depends on no argument.
    AddLine(text, "Заблокировать снятие клиентом", "Нет");
    return AskYesNo(*messages, text);
}

}  // namespace orderbook
