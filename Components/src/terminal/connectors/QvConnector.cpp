/*
 * Turns a terminal order into a filled server transaction row, sends it or opens its cancel, and
 * loads and stores the connector's settings. BuildQvOrder does the main work: it resolves client
 * and instrument, picks the account, chooses the transaction and fills its row and figures.
 * order_prepare wraps that result in an action kept on the order, and order_send sends that
 * action, preparing it first if needed. Building uses server controller 0, status and version come
 * from controller 1, and a cancel goes to the controller named by the order's serverIndex.
 */
#include "terminal/connectors/QvConnector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "terminal/connectors/ConnectorServices.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/StoredPasswords.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/connectors/RouterOrders.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/TimeHelpers.h"
#include "terminal/server/OrderGate.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"

namespace {

constexpr int kQvConnectorMessage = 10;
constexpr UINT kNoAccountText = 40310;
constexpr int kOrdersTableKind = 11;
constexpr int kMultiLegSettleType = 205;

// Without a registered message service this does nothing, and the same holds for LogError, so a
// refusal must also reach the caller through a return value or error text.
void ShowConnectorMessage(const std::string& text) {
    if (app::IMessages* messages = ConnectorServices().messages)
        messages->ShowPrefixedMessage(text, "Tessamar", kQvConnectorMessage);
}

void LogError(const std::string& text) {
    if (app::IMessages* messages = ConnectorServices().messages) messages->AddEvent(kEventError, text);
}

// BuildQvOrder uses the result as a printf format, so a stored text must take the same arguments
// as the fallback: the client as %d first, then the board as %s.
std::string LoadText(UINT id, const char* fallback) {
    const std::string text = ConnectorText(id);
    return text.empty() ? fallback : text;
}

// A PSFU instrument whose settlement type marks it multi-leg; any failure reads as not multi-leg.
bool IsMultiLeg(CServerController& server, const std::string& board, const std::string& secCode) {
    try {
        std::vector<double> values;
        // Exactly one value must come back before it is compared. The cast drops any fraction, so
        // 205.0 matches and 204.9 does not.
        return server.GetQuoteFields(board, secCode, {"I_SETTLETYPE"}, values) && values.size() == 1 &&
               static_cast<long>(values[0]) == kMultiLegSettleType;
    } catch (const Win32::CException& e) {
        LogError(e.GetMessage());
    } catch (...) {
        LogError("Unknown error accessing table");
    }
    return false;
}

// The result of TrySetField is dropped, so a field that was not set neither stops the build nor
// reports anything.
void Set(const QvDb2::CTable& table, QvDb2::CRow& row, const char* acronym, const CVarType& value) {
    row.TrySetField(table, acronym, value);
}

}  // namespace

// Returns true with `built` complete, or false with the reason in `error`. It also writes to `d`:
// the resolved client and instrument stay there for later steps. After a failure `built` may be
// partly filled and is not meant to be sent.
bool BuildQvOrder(connectors::IRouteServices& services, SOrderDescription& d, QvOrder::SGateOrder& built,
                  std::string& error) {
    CServerController* server = services.GetServerController(0);
    QvModel::CModel* model = services.GetModel(0);
    if (!server || !model) {
        error = "Нет соединения с сервером.";
        return false;
    }
    // Both lookups come before GetAccounts, which needs the final client and board. A client of -1
    // counts as unresolved, and either an empty board or an empty code triggers the instrument
    // lookup.
    if (d.clientId == -1) d.ResolveClient(services);
    if (d.board.empty() || d.secCode.empty()) connectors::ResolveOrderInstrument(services, d);

    std::vector<QvModel::CAccount> accounts;
    model->GetAccounts(static_cast<LONG>(d.clientId), d.board, accounts);
    char text[400];
    if (accounts.empty()) {
        std::snprintf(text, sizeof text,
                      LoadText(kNoAccountText,
                               "Отсутствует счет у клиента %d на рынке %s. Выставление заявки "
                               "невозможно.")
                          .c_str(),
                      static_cast<int>(d.clientId), d.board.c_str());
        error = text;
        ShowConnectorMessage(text);
        return false;
    }
    // A named account must be one of the client's: an order never goes on an account nobody chose.
    const QvModel::CAccount* account = &accounts.front();
    // Unless accountGiven is 1 and the text is not empty, `named` is empty and the client's first
    // account for the board stands.
    const std::string named = d.accountGiven == 1 ? d.account : std::string();
    if (!named.empty()) {
        // The name may be the account's display text or its bare code; both are compared exactly.
        const auto found = std::find_if(accounts.begin(), accounts.end(), [&](const QvModel::CAccount& a) {
            return a.GetDisplayText() == named || a.accountCode == named;
        });
        if (found == accounts.end()) {
            std::snprintf(text, sizeof text,
                          "Счет %s не найден у клиента %d на рынке %s. Выставление заявки невозможно.",
                          named.c_str(), static_cast<int>(d.clientId), d.board.c_str());
            error = text;
            ShowConnectorMessage(text);
            return false;
        }
        // `account` points into `accounts`, so the vector must not be changed while the row below
        // is being filled.
        account = &*found;
    }

    const bool market = d.orderType == 1;
    try {
        const SSecurityInfo instrument = model->GetInstrumentBySecCode(d.board, d.secCode);
        // An instrument that is not found has rowId -1. The build still goes on, but I_SECCODE is
        // then not set from the order.
        const bool found = instrument.rowId != -1;
        const bool repo =
            QvModel::CModel::IsEqRepoMarket(d.board) || QvModel::CModel::IsPsRepoMarket(d.board);
        // The codes as the ticket writes them: the remainder, the destination, and on a derivatives
        // board the trading system's reading of the limit letters.
        const long long remainder = d.remainderMode == 2 ? 10 : d.remainderMode == 3 ? 11 : 0;
        const bool toSystem = d.destination != 2;
        QvOrder::SOrderCodes codes =
            QvOrder::MarketOrderCodes(d.board, QvModel::CModel::IsDerivativesMarket(d.board), toSystem,
                                      d.direction == 1, market, remainder);
        // The REPO transactions read the side from the other party's view.
        if (repo) codes.side = codes.side == "B" ? "S" : "B";
        // A market served through the broker's own board (a QVMARKETS market) trades by BROK's
        // transaction of its kind 3.
        const bool broker = model->GetMarket(d.board).kind != 0;
        // The multi-leg test comes first and wins over the broker test. A PSFU instrument with
        // settlement type 205 on a broker market gets operation 7, still looked up under "BROK";
        // without that type it gets 3, and on a market of kind 0 it gets 1. The quote is only
        // asked for on PSFU.
        const int operation = d.board == "PSFU" && IsMultiLeg(*server, d.board, d.secCode) ? 7
                              : broker                                                     ? 3
                                                                                           : 1;
        built.transaction = server->GetCatalogTransactionName(operation, broker ? "BROK" : d.board);

        auto* source = server->GetServerDataSource();
        QvDb2::CTable* table =
            &QvOrder::TransactionTable(source, built.transaction, "CRouter_QV::order_send");
        QvDb2::CRow& row = built.row;
        // The row is rebuilt from the chosen transaction's table, so the transaction name must be
        // known by now. Defaults go in before the Set calls, because a later fill could overwrite
        // the order's own values.
        row = QvDb2::CRow(*table);
        server->FillRowDefaults(built.transaction, row);
        built.board = d.board;
        built.secCode = d.secCode;
        built.client = d.clientId;
        if (found) Set(*table, row, "I_SECCODE", CVarType(d.secCode.c_str()));
        Set(*table, row, "I_BUYSELL", CVarType(codes.side.c_str()));
        Set(*table, row, "I_MKTLIMIT", CVarType(codes.limit.c_str()));
        Set(*table, row, "I_SPLITFLAG", CVarType(d.crossTrades == 1 ? "O" : "S"));
        Set(*table, row, "I_IMMCANCEL", CVarType(codes.immediateCancel.c_str()));
        Set(*table, row, "I_SECBOARD", CVarType(d.board.c_str()));
        // A broker reference given with the order takes precedence over the account's own.
        Set(*table, row, "I_BROKERREF",
            CVarType((d.brokerRef.empty() ? account->brokerRef : d.brokerRef).c_str()));
        Set(*table, row, "I_EXTREF", CVarType(""));
        Set(*table, row, "I_ACCOUNT", CVarType(account->accountCode.c_str()));
        Set(*table, row, "I_USE_MARGIN", CVarType(static_cast<LONG>(d.useMargin == 1 ? 118 : 119)));
        Set(*table, row, "I_SYSTEM", CVarType(static_cast<LONG>(toSystem ? 24 : 25)));
        Set(*table, row, "I_ORDERREF", CVarType(d.source.c_str()));
        // The expiry date is written only when one is given and the transaction is a dated one;
        // otherwise it is left out without an error.
        if (!d.validUntil.empty() && QvOrder::IsDatedTransaction(built.transaction))
            Set(*table, row, "I_DATE_TO", CVarType(d.validUntil.c_str()));
        if (!d.comment.empty()) Set(*table, row, "I_COMMENT", CVarType(d.comment.c_str()));
        if (built.transaction == "FUTADDMULTILEGORDER")
            Set(*table, row, "I_MODE", CVarType(static_cast<LONG>(2)));
        // One offset serves both fields, so time and date are expressed on the server's clock, not
        // the local one.
        const std::int64_t offset = server->GetServerTimeOffset();
        Set(*table, row, "I_SERVER_TIME", CVarType(FormatCurrentTime(offset).c_str()));
        Set(*table, row, "I_SERVER_DATE", CVarType(FormatCurrentDate(offset).c_str()));
        // The order's own client: a manager's order for a client goes as that client's.
        Set(*table, row, "I_CLIENT_NAME", CVarType(static_cast<ULONG>(d.clientId)));

        // The price as the confirmation showed it, on the instrument's step or refused.
        using QvOrder::EFigure;
        const EFigure kind = QvOrder::PriceKindOf(d.board);
        // The typed text is preferred to the number, so the figure is made from what was entered;
        // d.price is used only when no text exists.
        const auto price = [&](const char* field) {
            return d.priceText.empty() ? QvOrder::NumberFigure(field, kind, "Цена", d.price)
                                       : QvOrder::TypedFigure(field, kind, "Цена", d.priceText);
        };
        // A market order gets no price figure. A limit order gets I_PRICE, and a limit
        // FUTADDMULTILEGORDER gets the same price a second time as I_RATE.
        if (!market) built.figures.push_back(price("I_PRICE"));
        if (market && built.transaction == "PFTSADDORDER") Set(*table, row, "I_PRICE", CVarType(""));
        if (!market && built.transaction == "FUTADDMULTILEGORDER") built.figures.push_back(price("I_RATE"));
        // The same lot count fills both figures: a quantity of 5 gives I_QUANTITY 5 and I_VALUE 5.
        // On an equity REPO board I_VALUE is not added.
        const double lots = static_cast<double>(d.quantity);
        built.figures.push_back(QvOrder::NumberFigure("I_QUANTITY", EFigure::kQuantity, "Количество", lots));
        if (!QvModel::CModel::IsEqRepoMarket(d.board))
            built.figures.push_back(QvOrder::NumberFigure("I_VALUE", EFigure::kQuantity, "Количество", lots));
        if (!d.hiddenQuantity.empty())
            built.figures.push_back(
                QvOrder::TypedFigure("I_HIDDEN", EFigure::kHidden, "Скрытое количество", d.hiddenQuantity));
        return true;
    } catch (const Win32::CException& e) {
        error = e.GetMessage();
    } catch (...) {
        error = "Unknown error accessing table";
    }
    // Both catch branches meet here, so an exception from the model or server is logged once and
    // also returned in `error`.
    LogError(error);
    return false;
}

// Gives only 2 or 0, with no state in between; missing services or a missing controller 1 count as
// not connected.
int CRouter_QV::get_status() {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    CServerController* second = services ? services->GetServerController(1) : nullptr;
    return second && second->IsConnectionRunning() ? 2 : 0;
}

std::string CRouter_QV::get_login() {
    // A nonzero status means the services and controller 1 were both found, which is why the next
    // line uses them unchecked.
    if (get_status() == 0) return {};
    return connectors::GetRouteServices()->GetServerController(1)->GetClientVersion();
}

bool CRouter_QV::order_prepare(COrder* order) {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    CServerController* server = services ? services->GetServerController(0) : nullptr;
    if (!order || !server) return false;
    // Readied once: a dialog's later "Да" sends what it was asked about.
    if (order->GetReadyAction()) return true;
    // The action stays local until building and readying have both succeeded. On failure it is
    // destroyed and the order keeps none, so the next call builds afresh.
    auto action = std::make_unique<QvOrder::SOrderAction>();
    action->server = server;
    action->caption = "Сообщение коннектора Tessamar";
    // The order's own confirmation asks.
    action->warning.clear();
    action->orders.emplace_back();
    std::string error;
    if (!BuildQvOrder(*services, order->GetDescription(), action->orders.front(), error)) return false;
    if (!QvOrder::ReadyOrders(*action)) return false;
    // Ownership passes to the order here, and later calls find the action there instead of
    // rebuilding it.
    order->SetReadyAction(std::move(action));
    return true;
}

bool CRouter_QV::order_send(COrder* order) {
    // order_prepare returns true at once for an order already readied, so sending does not build
    // it twice; after true the ready action can be dereferenced.
    if (!order || !order_prepare(order)) return false;
    return QvOrder::SendReadyOrders(*order->GetReadyAction());
}

bool CRouter_QV::order_cancel(COrder* order) {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    SOrderDescription* d = order ? &order->GetDescription() : nullptr;
    // The cancel goes to the server the order was placed on.
    CServerController* server = services && d ? services->GetServerController(d->serverIndex) : nullptr;
    if (!server) return false;
    // The board is needed to find the orders table's name below.
    if (d->board.empty()) connectors::ResolveOrderInstrument(*services, *d);
    SEditRowRequest request;
    request.m_nServer = d->serverIndex;
    request.m_strTable = server->GetMarketTableName(d->board, kOrdersTableKind);
    request.m_nRowKey = d->orderNumber;
    request.m_nOperation = SEditRowRequest::kNew;
    request.m_nKind = 1;
    // The marker is passed only when the order may not ask for confirmation; otherwise the values
    // stay empty.
    if (!d->mayConfirm) request.m_values = {CVarType(kCancelAskedAlready)};
    app::IWindowOpeners* openers = ConnectorServices().openers;
    if (!openers || request.m_strTable.empty()) {
        ShowConnectorMessage("Не удалось открыть заявку " + std::to_string(d->orderNumber) + " для снятия.");
        return false;
    }
    // The cancel's editor asks and tells; a declined or refused cancel has not gone.
    return openers->SendCancelRow(request);
}

// ---- settings ----

void CQvConnectorSettings::Load(const Win32::CConfigNode& node) {
    host = node.GetAttribute("host", "");
    // Save compares with the same default port, so the two must be changed together.
    port = node.GetAttribute("port", "2960");
    login = node.GetAttribute("login", "");
    strategyid = node.GetAttribute("strategyid", "0");
    send_all_deals = node.GetAttributeInt("send_all_deals", 0);
    load_deals_on_connect = node.GetAttributeInt("load_deals_on_connect", 0);
    password = ConnectorsSettings::LoadPassword(node, "password");
}

bool CQvConnectorSettings::Save(Win32::CConfigNode& node) {
    bool changed = false;
    try {
        const Win32::CConfigNode* stored = nullptr;
        const auto root = ConnectorsSettings::LoadStoredSettings("QV", stored);
        // A stored file without a port reads as "2960": keeping that value is no change, while
        // "2961" is one. Only host, port, login and password decide the result; the other settings
        // are written without affecting it.
        changed = stored->GetAttribute("host", "") != host || stored->GetAttribute("port", "2960") != port ||
                  stored->GetAttribute("login", "") != login ||
                  ConnectorsSettings::LoadPassword(*stored, "password") != password;
    } catch (const Win32::CException&) {
        // Settings that cannot be read count as unchanged, yet all values are still written to
        // `node` below.
        changed = false;
    }
    node.SetAttribute("host", host.c_str());
    node.SetAttribute("port", port.c_str());
    node.SetAttribute("login", login.c_str());
    node.SetAttribute("strategyid", strategyid.c_str());
    node.SetAttributeInt("send_all_deals", send_all_deals);
    node.SetAttributeInt("load_deals_on_connect", load_deals_on_connect);
    ConnectorsSettings::SavePassword(node, "password", password, "QV");
    return changed;
}
