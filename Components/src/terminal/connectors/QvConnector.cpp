#include "terminal/connectors/QvConnector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "terminal/app/AdminController.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/StoredPasswords.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/connectors/RouterOrders.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/TimeHelpers.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"

namespace {

constexpr int kQvConnectorMessage = 10;
constexpr UINT kNoAccountText = 40310;
constexpr int kOrdersTableKind = 11;
constexpr int kMultiLegSettleType = 205;

bool IsZeroPrice(double price) { return std::fabs(price) <= 1e-8 * std::max(1.0, std::fabs(price)); }

void ShowConnectorMessage(const std::string& text) {
    if (CQvAdminController* admin = GetAdminController())
        admin->ShowPrefixedMessage(text, "Tessamar", kQvConnectorMessage);
}

void LogError(const std::string& text) {
    if (CQvAdminController* admin = GetAdminController()) admin->AddEvent(kEventError, text, "");
}

std::string LoadText(UINT id, const char* fallback) {
    CQvAdminController* admin = GetAdminController();
    const std::string text = admin ? admin->LoadString(id) : std::string();
    return text.empty() ? fallback : text;
}

// A PSFU instrument whose settlement type marks it multi-leg; any failure reads as not multi-leg.
bool IsMultiLeg(CServerController& server, const std::string& board, const std::string& secCode) {
    try {
        std::vector<double> values;
        return server.GetQuoteFields(board, secCode, {"I_SETTLETYPE"}, values) && values.size() == 1 &&
               static_cast<long>(values[0]) == kMultiLegSettleType;
    } catch (const Win32::CException& e) {
        LogError(e.GetMessage());
    } catch (...) {
        LogError("Unknown error accessing table");
    }
    return false;
}

void Set(const QvDb2::CTable& table, QvDb2::CRow& row, const char* acronym, const CVarType& value) {
    row.TrySetField(table, acronym, value);
}

}  // namespace

bool BuildQvOrderRow(connectors::IRouteServices& services, SOrderDescription& d, QvDb2::CRow& row,
                     SQvOrderRow& result) {
    CServerController* server = services.GetServerController(0);
    QvModel::CModel* model = services.GetModel(0);
    if (!server || !model) {
        result.error = "Нет соединения с сервером.";
        return false;
    }
    if (d.clientId == -1) d.ResolveClient(services);
    if (d.board.empty() || d.secCode.empty() || (d.orderType != 1 && d.priceFormat.empty()))
        connectors::ResolveOrderInstrument(services, d);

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
        result.error = text;
        ShowConnectorMessage(text);
        return false;
    }
    // A named account must be one of the client's: an order never goes on an account nobody chose.
    const QvModel::CAccount* account = &accounts.front();
    const std::string named = d.accountGiven == 1 ? d.account : std::string();
    if (!named.empty()) {
        const auto found = std::find_if(accounts.begin(), accounts.end(), [&](const QvModel::CAccount& a) {
            return a.GetDisplayText() == named || a.accountCode == named;
        });
        if (found == accounts.end()) {
            std::snprintf(text, sizeof text,
                          "Счет %s не найден у клиента %d на рынке %s. Выставление заявки невозможно.",
                          named.c_str(), static_cast<int>(d.clientId), d.board.c_str());
            result.error = text;
            ShowConnectorMessage(text);
            return false;
        }
        account = &*found;
    }

    const bool market = d.orderType == 1;
    const double price = market ? 0.0 : d.price;
    const std::string format = market ? std::string() : d.priceFormat.empty() ? "%g" : d.priceFormat;
    try {
        const SSecurityInfo instrument = model->GetInstrumentBySecCode(d.board, d.secCode);
        const bool found = instrument.rowId != -1;
        char priceText[80] = "";
        if (!format.empty()) std::snprintf(priceText, sizeof priceText, format.c_str(), price);

        const bool buy = d.direction == 1;
        const bool repo =
            QvModel::CModel::IsEqRepoMarket(d.board) || QvModel::CModel::IsPsRepoMarket(d.board);
        std::string direction = repo ? (buy ? "S" : "B") : (buy ? "B" : "S");
        // The trading system reads the letters of a derivatives board the other way round: a priced
        // order there goes as "M".
        std::string kind = IsZeroPrice(price) || QvModel::CModel::IsDerivativesMarket(d.board) ? "M" : "L";
        if (d.board == "PFTS") {
            kind = kind == "M" ? "1" : "2";
            direction = direction == "B" ? "BID" : "ASK";
        }
        // A market served through the broker's own board (a QVMARKETS market) trades by BROK's
        // transaction of its kind 3.
        const bool broker = model->GetMarket(d.board).kind != 0;
        const int operation =
            d.board == "PSFU" && IsMultiLeg(*server, d.board, d.secCode) ? 7 : broker ? 3 : 1;
        result.transaction = server->GetCatalogTransactionName(operation, broker ? "BROK" : d.board);

        auto* source = server->GetServerDataSource();
        QvDb2::CTable* table =
            source && !result.transaction.empty() ? source->FindTable(result.transaction.c_str()) : nullptr;
        if (!table)
            throw Win32::CException("CRouter_QV::order_send",
                                    ("Failed to find table " + result.transaction + " in schema").c_str());
        row = QvDb2::CRow(*table);
        server->FillRowDefaults(result.transaction, row);
        const long long lots = static_cast<long long>(d.quantity);
        if (found) Set(*table, row, "I_SECCODE", CVarType(d.secCode.c_str()));
        if (!QvModel::CModel::IsEqRepoMarket(d.board)) Set(*table, row, "I_VALUE", CVarType(lots));
        Set(*table, row, "I_BUYSELL", CVarType(direction.c_str()));
        Set(*table, row, "I_MKTLIMIT", CVarType(kind.c_str()));
        Set(*table, row, "I_SPLITFLAG", CVarType("S"));
        Set(*table, row, "I_IMMCANCEL", CVarType(" "));
        Set(*table, row, "I_SECBOARD", CVarType(d.board.c_str()));
        Set(*table, row, "I_BROKERREF", CVarType(account->brokerRef.c_str()));
        Set(*table, row, "I_EXTREF", CVarType(""));
        Set(*table, row, "I_ACCOUNT", CVarType(account->accountCode.c_str()));
        Set(*table, row, "I_USE_MARGIN", CVarType(static_cast<LONG>(d.useMargin == 1 ? 118 : 119)));
        Set(*table, row, "I_SYSTEM", CVarType(static_cast<LONG>(24)));
        Set(*table, row, "I_ORDERREF", CVarType(d.source.c_str()));
        if (result.transaction == "PFTSADDORDER") {
            Set(*table, row, "I_PRICE", CVarType(priceText));
            Set(*table, row, "I_QUANTITY", CVarType(lots));
        }
        if (!IsZeroPrice(price)) Set(*table, row, "I_PRICE", CVarType(priceText));
        Set(*table, row, "I_QUANTITY", CVarType(std::to_string(lots).c_str()));
        if (result.transaction == "FUTADDMULTILEGORDER") {
            Set(*table, row, "I_RATE", CVarType(priceText));
            Set(*table, row, "I_MODE", CVarType(static_cast<LONG>(2)));
        }
        const std::int64_t offset = server->GetServerTimeOffset();
        Set(*table, row, "I_SERVER_TIME", CVarType(FormatCurrentTime(offset).c_str()));
        Set(*table, row, "I_SERVER_DATE", CVarType(FormatCurrentDate(offset).c_str()));
        // The order's own client: a manager's order for a client goes as that client's.
        Set(*table, row, "I_CLIENT_NAME", CVarType(static_cast<ULONG>(d.clientId)));

        if (server->IsSignedOrderName(result.transaction)) {
            std::string failure;
            if (!server->AddSignedOrderDocument(d.clientId, result.transaction, row,
                                                GetAssignmentTemplatePath(), &failure)) {
                result.error = "Заявка не отправлена: поручение не подписано. " + failure;
                ShowConnectorMessage(result.error);
                return false;
            }
        }
        return true;
    } catch (const Win32::CException& e) {
        result.error = e.GetMessage();
    } catch (...) {
        result.error = "Unknown error accessing table";
    }
    LogError(result.error);
    return false;
}

int CRouter_QV::get_status() {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    CServerController* second = services ? services->GetServerController(1) : nullptr;
    return second && second->IsConnectionRunning() ? 2 : 0;
}

std::string CRouter_QV::get_login() {
    if (get_status() == 0) return {};
    return connectors::GetRouteServices()->GetServerController(1)->GetClientVersion();
}

bool CRouter_QV::order_send(COrder* order) {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    CServerController* server = services ? services->GetServerController(0) : nullptr;
    if (!order || !server) return false;
    // With the connection down the order would only wait in the failure queue: it has not gone.
    if (!server->IsConnected()) {
        ShowConnectorMessage("Заявка не отправлена: нет связи с сервером.");
        return false;
    }
    QvDb2::CRow row;
    SQvOrderRow built;
    if (!BuildQvOrderRow(*services, order->GetDescription(), row, built)) return false;
    try {
        CRequestText request(256);
        server->CreateZentiMsg(request, "2", built.transaction, -1, &row);
        return server->SendText(request.GetText(), true) == 0;
    } catch (const Win32::CException& e) {
        LogError(e.GetMessage());
    }
    return false;
}

void CRouter_QV::order_cancel(COrder* order) {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    CServerController* server = services ? services->GetServerController(0) : nullptr;
    if (!order || !server) return;
    SOrderDescription& d = order->GetDescription();
    if (d.board.empty()) connectors::ResolveOrderInstrument(*services, d);
    SEditRowRequest request;
    request.m_nServer = 0;
    request.m_strTable = server->GetMarketTableName(d.board, kOrdersTableKind);
    request.m_nRowKey = d.orderNumber;
    request.m_nOperation = SEditRowRequest::kNew;
    request.m_nKind = 1;
    CQvAdminController* admin = GetAdminController();
    if (!admin || request.m_strTable.empty() || !admin->ShowRowEditor(request))
        ShowConnectorMessage("Не удалось открыть заявку " + std::to_string(d.orderNumber) + " для снятия.");
}

// ---- settings ----

namespace {

// The settings file's "QV" element as it is now; null when the file or either element is missing.
std::unique_ptr<Win32::CConfigNode> StoredQvElement(const Win32::CConfigNode*& qv) {
    qv = nullptr;
    std::unique_ptr<Win32::CConfigNode> root;
    try {
        root = Win32::CConfigNode::Load(GetConfigFilePath().c_str());
    } catch (...) {
        throw Win32::CException("ConnectorSettings_QV::save", "Cannot load xml file");
    }
    const Win32::CConfigNode* connectors = root ? root->FindChild("Connectors") : nullptr;
    if (!connectors)
        throw Win32::CException("ConnectorSettings_QV::save",
                                "Cannot find connectors settings block in xml file");
    qv = connectors->FindChild("QV");
    if (!qv)
        throw Win32::CException("ConnectorSettings_QV::save",
                                "Cannot find QV settings block in connectors settings in xml file");
    return root;
}

}  // namespace

void CQvConnectorSettings::Load(const Win32::CConfigNode& node) {
    host = node.GetAttribute("host", "");
    port = node.GetAttribute("port", "2960");
    login = node.GetAttribute("login", "");
    strategyid = node.GetAttribute("strategyid", "0");
    send_all_deals = node.GetAttributeInt("send_all_deals", 0);
    load_deals_on_connect = node.GetAttributeInt("load_deals_on_connect", 0);
    password =
        ReadStoredPassword(node.GetAttribute("password", ""), EOldPasswordForm::InvertedBase64).password;
}

bool CQvConnectorSettings::Save(Win32::CConfigNode& node) {
    bool changed = false;
    try {
        const Win32::CConfigNode* stored = nullptr;
        const auto root = StoredQvElement(stored);
        changed = stored->GetAttribute("host", "") != host || stored->GetAttribute("port", "2960") != port ||
                  stored->GetAttribute("login", "") != login ||
                  ReadStoredPassword(stored->GetAttribute("password", ""), EOldPasswordForm::InvertedBase64)
                          .password != password;
    } catch (const Win32::CException&) {
        changed = false;
    }
    node.SetAttribute("host", host.c_str());
    node.SetAttribute("port", port.c_str());
    node.SetAttribute("login", login.c_str());
    node.SetAttribute("strategyid", strategyid.c_str());
    node.SetAttributeInt("send_all_deals", send_all_deals);
    node.SetAttributeInt("load_deals_on_connect", load_deals_on_connect);
    // Without the protection the password is not stored at all, never in clear.
    if (const std::optional<std::string> sealed = ProtectPassword(password)) {
        node.SetAttribute("password", sealed->c_str());
    } else {
        LogError("Пароль коннектора QV не сохранен: защита данных недоступна.");
    }
    return changed;
}
