#include "terminal/orderbook/ui/PositionPanel.h"

#include <cmath>
#include <random>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/controls/Button.h"
#include "terminal/app/Model.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/connectors/OrderConfirmText.h"
#include "terminal/connectors/OrderDescription.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/connectors/RouterOrders.h"
#include "terminal/orderbook/OrderBookServices.h"
#include "terminal/res/orderbook/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/templates/OrderBookExTemplate.h"

namespace {

// Unique in the run, so that only this panel's own echo turns its buttons back on.
std::string NewReference() {
    static std::mt19937 random{std::random_device{}()};
    static unsigned serial = 0;
    return std::to_string((random() % 100000u) * 10000u + (++serial % 10000u));
}

bool IsZero(double value) { return std::fabs(value) <= 1e-8 * std::max(1.0, std::fabs(value)); }

}  // namespace

CPanelPosition::CPanelPosition(IPanelPositionHost& host, int serverIndex)
    : CPanelDialog(IDD_PANEL_POSITION, false), CDataConsumer(ServerSupport(serverIndex)), m_host(host) {}

QvDb2::CTable* CPanelPosition::FindTable(const std::string& name) const {
    CServerController* server = Server();
    CServerDataSource* source = server ? server->GetServerDataSource() : nullptr;
    return source && !name.empty() ? source->GetTable(name.c_str()) : nullptr;
}

void CPanelPosition::SetContext(const SEditRowRequest& context, int clientId) {
    CPanelBase::SetContext(context);
    m_clientId = clientId;
    CServerController* server = Server();
    if (!server) return;
    const std::string portfolio = server->GetMarketTableName(m_context.m_strMarket, 10);
    QvDb2::CTable* table = FindTable(portfolio);
    if (!table) return;
    m_portfolioTable = portfolio;
    m_positionText.clear();
    m_position = 0;
    m_positionLots = 0;
    QvDb2::CTableFilter filter;
    filter.SetFilterValue(*table, "I_CLIENT_NAME", CVarType(static_cast<unsigned>(m_clientId)));
    filter.SetFilterValue(*table, "I_INSTRUMENT_TYPE", CVarType(2));
    filter.SetFilterValue(*table, "I_SHORTNAME", CVarType(SecCode().c_str()));
    QvDb2::CRow row;
    if (table->FindRow(row, filter)) TakeRow(*table, row);
    ShowPosition();
    if (!HasTable(m_portfolioTable.c_str())) AddTable(m_portfolioTable.c_str());
    m_ordersTable = server->GetMarketTableName(m_context.m_strMarket, 11);
    if (!m_ordersTable.empty() && !HasTable(m_ordersTable.c_str())) AddTable(m_ordersTable.c_str());
}

void CPanelPosition::TakeRow(const QvDb2::CTable& table, const QvDb2::CRow& row) {
    const char* column = QvModel::CModel::IsDerivativesMarket(m_context.m_strMarket) ? "I_PLANNED"
                         : table.GetColumnIndex("I_TOTAL", -1) >= 0                  ? "I_TOTAL"
                                                                                     : "I_CURRENT_PORTFOLIO";
    m_positionText = PanelFieldText(table, row, column);
    m_position = static_cast<int>(row.GetFieldOrDefault(table, column, CVarType()).GetDouble());
    if (!QvModel::CModel::IsDerivativesMarket(m_context.m_strMarket))
        m_positionLots = row.GetFieldOrDefault(table, "I_CURRENT_PORTFOLIO_LOT", CVarType()).GetDouble();
}

void CPanelPosition::ShowPosition() {
    if (m_hWnd) SetWindowText(GetDlgItem(IDC_PANEL_POSITION), m_positionText.c_str());
}

void CPanelPosition::EnableButtons(bool enable) {
    for (const int id : {IDC_PANEL_CLOSE, IDC_PANEL_REVERSE})
        if (const HWND button = m_hWnd ? GetDlgItem(id) : nullptr) EnableWindow(button, enable);
}

void CPanelPosition::Refresh() { EnableButtons(IsServerOnline() && m_pending == "empty"); }

void CPanelPosition::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&, bool) {
    if (table.GetName() == m_portfolioTable) {
        if (newRow.GetFieldOrDefault(table, "I_CLIENT_NAME", CVarType()).GetULong() !=
                static_cast<unsigned long>(static_cast<unsigned>(m_clientId)) ||
            newRow.GetFieldOrDefault(table, "I_INSTRUMENT_TYPE", CVarType()).GetLong() != 2 ||
            PanelFieldText(table, newRow, "I_SHORTNAME") != SecCode())
            return;
        TakeRow(table, newRow);
        ShowPosition();
        return;
    }
    if (table.GetName() == m_ordersTable && m_pending != "empty" &&
        PanelFieldText(table, newRow, "I_ORDERREF") == m_pending)
        EndPending();
}

void CPanelPosition::EndPending() {
    if (m_hWnd) KillTimer(m_hWnd, kEchoTimer);
    if (m_pending == "empty") return;
    m_pending = "empty";
    EnableButtons(IsServerOnline());
}

bool CPanelPosition::BuildCloseOrder(SOrderDescription& order) {
    const std::string& board = m_context.m_strMarket;
    const bool derivatives = QvModel::CModel::IsDerivativesMarket(board);
    const SOrderBookExTradeParams params = m_host.GetPanelTradeParams();
    const bool hasValues = !m_context.m_values.empty();
    double price = 0;
    if (params.limitOrdersActive && m_position != 0 && hasValues) {
        m_host.ApplyPriceOffset(price, true, m_position < 0, 0);
    } else if (derivatives && hasValues) {
        double first = 0, second = 0;
        if (app::IServerAccess* servers = OrderBookServices().servers)
            if (servers->GetDerivativeQuoteValues(board, SecCode(), first, second, m_context.m_nServer))
                price = m_position < 0 ? second : first;
    }
    if (m_position == 0 || !hasValues) return false;
    long long quantity = m_position;
    if (!derivatives) {
        const QvModel::CModel* model = Model();
        const SSecurityInfo instrument =
            model ? model->GetInstrumentBySecCode(board, SecCode()) : SSecurityInfo();
        if (instrument.rowId == -1 || instrument.lotSize <= 0) {
            ShowPanelError(IDS_NO_LOT_SIZE);
            return false;
        }
        quantity = m_position / static_cast<long long>(instrument.lotSize);
    }
    quantity = std::llabs(quantity);
    if (quantity == 0) return false;
    order.source = NewReference();
    order.mayConfirm = false;
    order.clientId = static_cast<std::int64_t>(static_cast<unsigned>(m_clientId));
    order.board = board;
    order.boardKnown = 1;
    order.secCode = SecCode();
    order.known |= SOrderInstrument::kShortNameKnown;
    order.shortName = SecCode();
    order.direction = m_position < 0 ? 1 : 2;
    order.orderType = IsZero(price) ? 1 : 2;
    order.price = IsZero(price) ? 0 : price;
    order.useMargin = m_host.GetUseMargin() ? 1 : 0;
    order.quantity = quantity;
    order.quantityFlags = STradeFigures::kLotsGiven;
    order.accountGiven = 1;
    order.account.clear();
    order.requestKind = 1;
    return true;
}

void CPanelPosition::SendClose(bool reverse) {
    if (m_pending != "empty") return;
    SOrderDescription description;
    if (!BuildCloseOrder(description)) return;
    if (reverse) description.quantity <<= 1;
    connectors::IRouteServices* services = connectors::GetRouteServices();
    app::IMainWindowServices* window = OrderBookServices().window;
    app::IMessages* messages = OrderBookServices().messages;
    if (!services || !window || !messages) return;
    // The panel's order asks no confirmation of its own; the "order" warning asks here.
    if (window->GetSettings()->IsWarningOn("order")) {
        const std::string text = BuildOrderConfirmText(*services, description, false);
        if (messages->MessageBoxText(m_hWnd, text, PanelText(IDS_PANEL_CONFIRMATION), MB_YESNO) != IDYES)
            return;
    }
    EnableButtons(false);
    COrder* order = CreatePanelPosOrder(description);
    const bool sent = order && order->send();
    if (order) ReleaseOrder(order);
    if (sent) {
        m_pending = description.source;
        if (m_hWnd) SetTimer(m_hWnd, kEchoTimer, kEchoTimeoutMs, nullptr);
    } else {
        EnableButtons(IsServerOnline());
    }
}

BOOL CPanelPosition::OnInitDialog(HWND, LPARAM) {
    ShowPosition();
    Refresh();
    return FALSE;
}

BOOL CPanelPosition::OnCommand(WORD id, WORD code, HWND) {
    if (code != BN_CLICKED) return FALSE;
    if (id == IDC_PANEL_CLOSE)
        OnClose();
    else if (id == IDC_PANEL_REVERSE)
        OnReverse();
    else
        return FALSE;
    return TRUE;
}

BOOL CPanelPosition::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          LRESULT& result) {
    if (message == WM_TIMER && wParam == kEchoTimer) {
        EndPending();
        result = 0;
        return TRUE;
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}
