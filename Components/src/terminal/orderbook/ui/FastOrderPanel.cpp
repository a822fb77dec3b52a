/*
 * Sends an order from a typed price and quantity with one click on buy or sell. The base class
 * owns the controls, the direction and the lock that holds while an order is going; a click sets
 * the direction and calls the derived SendOrder, which starts with the shared CheckOrder. The
 * classic panel then builds a server transaction for the order gate or, with an external connector
 * active, an order description. The extended panel reads the figures itself and calls the
 * placement service. The instrument's names and price step are kept from the last look-up, so that
 * must come before a classic order is built.
 */
#include "terminal/orderbook/ui/FastOrderPanel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/connectors/RouterOrders.h"
#include "terminal/controls/NumericText.h"
#include "terminal/foundation/Exception.h"
#include "terminal/orderbook/FastOrderRules.h"
#include "terminal/orderbook/OrderBookServices.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/res/orderbook/Resource.h"
#include "terminal/server/OrderGate.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"

namespace {

constexpr COLORREF kBuyColour = RGB(0, 255, 0);
constexpr COLORREF kSellColour = RGB(255, 0, 0);

// Both faces get the colour, so it does not change while the button is held down. UpdateWindow
// paints at once, which matters on a click: the order is sent before control returns to the
// message loop. Without a window the colours are only stored.
void SetFaces(CColoredButtonCtrl& button, COLORREF colour) {
    button.m_normalColor = button.m_pressedColor = colour;
    if (!button.m_hWnd) return;
    InvalidateRect(button.m_hWnd, nullptr, TRUE);
    UpdateWindow(button.m_hWnd);
}

// An error of the server route: logged and shown, as the user must know the order did not go.
void ReportSendFailure(const std::string& text) {
    if (connectors::IRouteServices* services = connectors::GetRouteServices())
        services->ShowError(PanelText(IDS_PANEL_ERROR), text, 0, true, true);
}

// Missing route services count as no connector, which sends the classic panel's order down the
// server route.
bool ExternalConnectorActive() {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    return services && services->IsExternalConnectorActive();
}

}  // namespace

CFastOrderPanelBase::CFastOrderPanelBase() : Dialog(IDD_FAST_ORDER_PANEL) {}

CFastOrderPanelBase::~CFastOrderPanelBase() {
    // Destroyed here, while the control members are still alive, because the WM_DESTROY this
    // causes makes ProcessWindowMessage unsubclass them.
    if (m_hWnd) ::DestroyWindow(m_hWnd);
}

HWND CFastOrderPanelBase::Create(HWND parent) {
    const HWND panel = Dialog::Create(parent);
    AddClientEdge(panel);
    return panel;
}

void CFastOrderPanelBase::SetDirection(bool buy) {
    // SendOrder takes the side from this member, so a click has to pass through here first. The
    // side not chosen goes back to the system's button colour.
    m_buy = buy;
    SetFaces(m_buyButton, buy ? kBuyColour : GetSysColor(COLOR_BTNFACE));
    SetFaces(m_sellButton, buy ? GetSysColor(COLOR_BTNFACE) : kSellColour);
    UpdateButtons();
}

void CFastOrderPanelBase::SetPrice(double price) {
    // Done even without a window, so the names and step are known before the panel is created.
    LookUpInstrument();
    if (!m_price.m_hWnd) return;
    char text[64];
    // Writes six decimals, so 101.5 becomes "101.500000". The limit of 10 characters set on the
    // edit applies to typing and does not cut longer text set this way.
    std::snprintf(text, sizeof text, "%f", price);
    SetWindowText(m_price.m_hWnd, text);
    UpdateButtons();
}

void CFastOrderPanelBase::SetQuantity(int quantity) {
    if (!m_quantity.m_hWnd) return;
    // A sticky quantity wins: the number passed in is dropped and the sticky value is put into the
    // box.
    if (m_sticky.IsOn()) return m_sticky.PutValue(m_quantity.m_hWnd);
    SetWindowText(m_quantity.m_hWnd, std::to_string(quantity).c_str());
    UpdateButtons();
}

// Both buttons share one state, on only when no order is going and neither figure reads as zero.
// Whatever changes a figure or `m_sending` must end here, or the buttons show an outdated state.
void CFastOrderPanelBase::UpdateButtons() {
    if (!m_price.m_hWnd || !m_quantity.m_hWnd) return;
    const bool enable = !m_sending && !orderbook::IsPanelZero(orderbook::ReadPanelNumber(PriceText())) &&
                        !orderbook::IsPanelZero(orderbook::ReadPanelNumber(QuantityText()));
    EnableWindow(m_buyButton.m_hWnd, enable);
    EnableWindow(m_sellButton.m_hWnd, enable);
}

void CFastOrderPanelBase::LookUpInstrument() {
    const QvModel::CModel* model = Model();
    // Without a model the names and step of the previous look-up stay.
    if (!model) return;
    const QvModel::CMarket market = model->GetMarket(m_context.m_strMarket);
    const SSecurityInfo instrument = model->GetInstrumentBySecCode(market.code, SecCode());
    // Two names are kept because the routes differ: the server route prefers `m_code` and falls
    // back to `m_shortName`, while the connector route sends `m_shortName`.
    m_shortName = instrument.shortName;
    m_code = instrument.name;
    m_step = instrument.minStep;
    if (m_price.m_hWnd) m_price.SetStep(instrument.minStep);
}

void CFastOrderPanelBase::ApplyContextValues() {
    const std::vector<CVarType>& values = m_context.m_values;
    // Values 1, 2 and 3 are direction, price and quantity. With 1, 250.5 and 10 there, the panel
    // turns to buy and shows "250.500000" and "10", the latter only if sticky is off. With fewer
    // than four values nothing is changed.
    if (values.size() >= 4) {
        SetDirection(values[1].GetInt64() != 0);
        SetPrice(values[2].GetDouble());
        SetQuantity(static_cast<int>(values[3].GetULong()));
    }
    UpdateButtons();
}

// Decides whether an empty price is an error: CheckOrder refuses one only while this is true.
// IsWindowVisible also looks at the parents, so a hidden panel counts as showing no price.
bool CFastOrderPanelBase::PriceEditShown() const {
    return m_price.m_hWnd && IsWindowEnabled(m_price.m_hWnd) && IsWindowVisible(m_price.m_hWnd);
}

BOOL CFastOrderPanelBase::OnInitDialog(HWND, LPARAM) {
    // PriceStyle is virtual and asked here, not in the constructor, where a derived class's answer
    // could not be reached yet. The classic panel allows a negative price, the extended one does
    // not.
    m_price.ModifyEditStyle(0, PriceStyle());
    m_quantity.ModifyEditStyle(0, kEditNumeric | kEditInteger | kEditNotNegative);
    m_buyButton.SubclassWindow(GetDlgItem(IDC_PANEL_BUY));
    m_sellButton.SubclassWindow(GetDlgItem(IDC_PANEL_SELL));
    m_sticky.Attach(GetDlgItem(IDC_PANEL_STICKY));
    m_price.SubclassWindow(GetDlgItem(IDC_PANEL_PRICE));
    m_quantity.SubclassWindow(GetDlgItem(IDC_PANEL_QUANTITY));
    SetFaces(m_buyButton, kBuyColour);
    // Buy is the starting side; the Refresh below changes it when the context carries values.
    m_buy = true;
    m_price.SetToolTipText(PanelText(IDS_PRICE_TIP).c_str());
    SendMessage(m_price.m_hWnd, EM_LIMITTEXT, 10, 0);
    m_quantity.SetToolTipText(PanelText(IDS_QUANTITY_TIP).c_str());
    SendMessage(m_quantity.m_hWnd, EM_LIMITTEXT, 7, 0);

    m_sticky.ShowController(m_quantity.m_hWnd);
    // Comes after the subclassing because SetPrice and SetQuantity leave the boxes alone while
    // their edits have no window.
    Refresh();
    return TRUE;
}

BOOL CFastOrderPanelBase::OnCommand(WORD id, WORD code, HWND) {
    switch (id) {
        case IDC_PANEL_PRICE:
            if (code == EN_CHANGE || code == EN_KILLFOCUS) UpdateButtons();
            return TRUE;
        case IDC_PANEL_QUANTITY:
            // While sticky is on, each edit of the quantity also becomes the sticky value held by
            // the server access, so the two stay in step.
            if (code == EN_CHANGE && m_sticky.IsOn())
                if (app::IServerAccess* servers = OrderBookServices().servers)
                    servers->SetStickyOrderValue(ReadStickyQuantity(QuantityText()));
            if (code == EN_CHANGE || code == EN_KILLFOCUS) UpdateButtons();
            return TRUE;
        case IDC_PANEL_BUY:
        case IDC_PANEL_SELL:
            // SendOrder can open a confirmation box, whose message loop may deliver another click
            // before it returns; the flag turns that click away.
            if (code != BN_CLICKED || m_sending) return TRUE;
            SetDirection(id == IDC_PANEL_BUY);
            // The buttons stay off until the order went (or failed): one click, one order.
            m_sending = true;
            UpdateButtons();
            SendOrder();
            m_sending = false;
            UpdateButtons();
            return TRUE;
        case IDC_PANEL_STICKY:
            if (code == BN_CLICKED) m_sticky.Toggle(m_quantity.m_hWnd);
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CFastOrderPanelBase::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                               LRESULT& result) {
    if (message == WM_DESTROY) {
        m_buyButton.UnsubclassWindow();
        m_sellButton.UnsubclassWindow();
        m_price.UnsubclassWindow();
        m_quantity.UnsubclassWindow();
        m_sticky.Detach();
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// Fills `order` as it goes and stops at the first failed check, so its content is complete only
// when the result is true. A missing model fails without a message.
bool CFastOrderPanelBase::CheckOrder(SCheckedOrder& order) {
    QvModel::CModel* model = Model();
    if (!model) return false;
    if (model->IsMarketFilterOn() && !model->IsMarketChosen(m_context.m_strMarket)) {
        if (app::IMessages* messages = OrderBookServices().messages) messages->WarnMarketNotChosen();
        return false;
    }
    order.market = model->GetMarket(m_context.m_strMarket);
    if (SecCode().empty()) {
        ShowPanelError(IDS_NO_INSTRUMENT);
        return false;
    }
    // A result of 0 ends the check here, which is what lets the classic SendOrder take the first
    // account without testing the list.
    if (model->GetAccounts(model->GetCurrentClientId(), order.market.code, order.accounts) == 0) {
        ShowPanelError(IDS_NO_ACCOUNTS);
        return false;
    }
    order.price = PriceText();
    // An empty price passes when the edit is hidden or disabled, since the user could not have
    // typed one.
    if (order.price.empty() && PriceEditShown()) {
        ShowPanelError(IDS_NO_PRICE);
        return false;
    }
    // Both decimal signs may be typed; "101,5" goes on as "101.5".
    std::replace(order.price.begin(), order.price.end(), ',', '.');
    return true;
}

// ---- the classic panel ----

unsigned CFastOrderPanel::PriceStyle() const { return kEditNumeric; }

void CFastOrderPanel::SetContext(const SEditRowRequest& context) {
    CPanelBase::SetContext(context);
    // Runs without a window as well, so the step and names match the new context before the panel
    // is shown.
    LookUpInstrument();
    if (m_hWnd) Refresh();
}

void CFastOrderPanel::Refresh() { ApplyContextValues(); }

void CFastOrderPanel::SendOrder() {
    SCheckedOrder order;
    if (!CheckOrder(order)) return;
    const std::string quantity = QuantityText();
    // An empty quantity is refused only if the board requires one and the user can see the box.
    if (!orderbook::IsQuantityOptionalBoard(order.market.code) && IsWindowVisible(m_quantity.m_hWnd) &&
        quantity.empty())
        return ShowPanelError(IDS_NO_QUANTITY);

    const QvModel::CAccount& account = order.accounts.front();
    // Kept in a member because ConfirmOrder runs later as the gate's callback and has no access to
    // this `order`.
    m_accountText = account.GetDisplayText();
    if (!ExternalConnectorActive())
        SendToServer(order.market.code, order.market.kind != 0, order.price, quantity, account.accountCode,
                     account.brokerRef);
    else
        SendToConnector(order.market.code, order.price, quantity, account.accountCode);
}

// Any failure counts as no: a missing server, a field not delivered, or an exception, which is
// logged here. Catching it here keeps it from SendToServer's handler, so the order goes on as one
// of another settlement type.
bool CFastOrderPanel::IsSettleType205(const std::string& board) {
    CServerController* server = Server();
    if (!server) return false;
    try {
        const QvModel::CModel* model = Model();
        const std::string name = model ? model->GetInstrumentBySecCode(board, SecCode()).name : SecCode();
        std::vector<double> values;
        // An empty instrument name falls back to the security code. The size test must precede
        // `values[0]`.
        return server->GetQuoteFields(board, name.empty() ? SecCode() : name, {"I_SETTLETYPE"}, values) &&
               !values.empty() && values[0] == 205;
    } catch (const Win32::CException& e) {
        if (app::IMessages* messages = OrderBookServices().messages)
            messages->GetEventLog().AddEvent(0, e.GetMessage(), "");
        return false;
    }
}

void CFastOrderPanel::SendToServer(const std::string& board, bool brokerMarket, const std::string& price,
                                   const std::string& quantity, const std::string& account,
                                   const std::string& brokerRef) {
    CServerController* server = Server();
    CServerDataSource* source = server ? server->GetServerDataSource() : nullptr;
    try {
        // Thrown instead of returned, so a lost connection is reported through the same handler as
        // every other failure.
        if (!source) throw Win32::CException("CFastOrderPanel::SendOrder", "Нет связи с сервером.");
        const int operation = orderbook::FastOrderOperation(board, brokerMarket, IsSettleType205(board));
        // A broker market looks up its transaction under "BROK", while `order.board` below still
        // carries the real board.
        const std::string name = server->GetCatalogTransactionName(operation, brokerMarket ? "BROK" : board);
        QvDb2::CTable* table = &QvOrder::TransactionTable(source, name, "CFastOrderPanel::SendOrder");
        QvOrder::SOrderAction action;
        action.server = server;
        action.owner = m_hWnd;
        // The panel's own summary, by the "order" switch.
        action.ask = [this] { return ConfirmOrder(); };
        QvOrder::SGateOrder& order = action.orders.emplace_back();
        order.transaction = name;
        order.board = board;
        order.secCode = SecCode();
        order.row = QvDb2::CRow(*table);
        // Defaults go in before the loop below, so the panel's own fields replace them and not the
        // other way round.
        server->ApplyFieldDefaults(name, order.row);
        orderbook::SFastOrderInput input;
        input.board = board;
        // The transaction names the instrument by the code the quotes and orders tables know it by; the
        // short name is the model's key and may be a label of the securities table.
        input.shortName = m_code.empty() ? m_shortName : m_code;
        input.buy = m_buy;
        input.price = price;
        input.quantity = quantity;
        input.brokerRef = brokerRef;
        input.account = account;
        input.transaction = name;
        for (const auto& [acronym, value] : orderbook::FastOrderFields(input)) {
            // A price or quantity that is not empty goes to the gate as typed text, not into the
            // row. A price of "101.5" thus becomes a kPrice figure, and I_VALUE is handled as a
            // quantity. Other fields, and a figure left empty, are offered to the row as text.
            const bool isPrice = acronym == "I_PRICE",
                       isLots = acronym == "I_QUANTITY" || acronym == "I_VALUE";
            if ((isPrice || isLots) && !value.empty())
                order.figures.push_back(QvOrder::TypedFigure(
                    acronym, isPrice ? QvOrder::EFigure::kPrice : QvOrder::EFigure::kQuantity,
                    isPrice ? "Цена" : "Количество", value));
            else
                order.row.TrySetField(*table, acronym.c_str(), CVarType(value.c_str()));
        }
        // The gate tells what did not go.
        QvOrder::SendOrders(action);
    } catch (const Win32::CException& e) {
        ReportSendFailure(e.GetMessage());
    } catch (...) {
        // An exception of another type has no text this code could read, hence the fixed one. As
        // nothing leaves the method, OnCommand gets to clear `m_sending`.
        ReportSendFailure("Unknown error accessing table");
    }
}

// Describes the order for the external connector. Several values come with a mark that they are
// given, such as `boardKnown` or kLotsGiven, so a value and its mark must be set together.
void CFastOrderPanel::SendToConnector(const std::string& board, const std::string& price,
                                      const std::string& quantity, const std::string& account) {
    SOrderDescription d;
    d.requestKind = 1;
    d.direction = m_buy ? 1 : 2;
    d.orderType = 2;
    // The gate reads the price as typed.
    d.priceText = price;
    d.board = board;
    d.boardKnown = 1;
    d.secCode = m_shortName;
    d.known |= SOrderInstrument::kSecCodeKnown;
    d.accountGiven = 1;
    d.account = account;
    d.useMargin = 1;
    int lots = 0;
    // The price travels as text, but the quantity has to be a number here. If it cannot be read,
    // the method returns before an order is created.
    if (!orderbook::ReadOrderQuantity(quantity, lots)) return;
    d.quantity = lots;
    d.quantityFlags |= STradeFigures::kLotsGiven;
    CreateOrder(d)->send();
}

// The gate's callback: true lets the order go. The summary is built from the context, the model
// and the edits as they are at that moment, not from the prepared transaction.
bool CFastOrderPanel::ConfirmOrder() {
    QvModel::CModel* model = Model();
    if (!model) return false;
    const QvModel::CMarket market = model->GetMarket(m_context.m_strMarket);
    const SSecurityInfo instrument = model->GetInstrumentBySecCode(market.code, SecCode());
    std::string text = PanelText(m_context.m_nKind == 3 ? IDS_CONFIRM_EXECUTE : IDS_CONFIRM_PLACE);
    text += "\nРынок: " + market.name;
    text += "\nКлиент: " + model->GetCurrentClient().login;
    text += "\nСчёт: " + m_accountText;
    text += "\nИнструмент: " + instrument.name;
    text +=
        "\nНазвание (размер лота): " + instrument.shortName + "(" + std::to_string(instrument.lotSize) + ")";
    text += "\n" + PanelText(IDS_TO_TRADING_SYSTEM);
    text += std::string("\n") + (m_buy ? "Покупка" : "Продажа");
    // Left out when the edit is hidden or disabled, so the summary names a price only if the user
    // can see and change it.
    if (PriceEditShown()) text += "\nЦена: " + PriceText();
    text += "\nКоличество: " + QuantityText();
    text += "\nИспользовать маржинальный кредит: Да";
    text += "\n" + PanelText(IDS_ORDER_TYPE) + ": " + PanelText(IDS_LIMIT_ORDER);
    text += "\nИсполнение остатка: разрешить по разным";
    text += "\nУсловие исполнения: поставить в очередь";
    app::IMessages* messages = OrderBookServices().messages;
    // Without a message service the answer is no, the same as when the user declines.
    return messages &&
           messages->MessageBoxText(m_hWnd, text, PanelText(IDS_PANEL_CONFIRMATION), MB_YESNO) == IDYES;
}

// ---- the extended panel ----

unsigned CFastOrderPanelEx::PriceStyle() const { return kEditNumeric | kEditNotNegative; }

void CFastOrderPanelEx::SetContext(const SEditRowRequest& context) {
    CPanelBase::SetContext(context);
    if (m_hWnd) Refresh();
}

void CFastOrderPanelEx::Refresh() {
    // Needed beside the look-up in SetPrice, which is not reached when the context has fewer than
    // four values.
    LookUpInstrument();
    ApplyContextValues();
}

void CFastOrderPanelEx::SendOrder() {
    try {
        SCheckedOrder order;
        if (!CheckOrder(order)) return;
        // What is typed is held as the gate holds it, and a refusal is told: an empty price is a market
        // order only where the panel shows no price.
        int quantity = 0;
        if (!orderbook::ReadOrderQuantity(QuantityText(), quantity)) return;
        // Model() is used without a test because CheckOrder has already returned false if there is
        // none.
        const SSecurityInfo instrument = Model()->GetInstrumentBySecCode(order.market.code, SecCode());
        double price = 0;
        // The price stays 0 only when the edit is not shown and its text is empty. A hidden edit
        // that still holds "101.5" is read, and the order goes at that price.
        if ((PriceEditShown() || !order.price.empty()) &&
            !orderbook::ReadOrderPrice(m_context.m_nServer, order.market.code, instrument.name, order.price,
                                       price))
            return;
        // The placement service takes the client's first account on the board.
        orderbook::PlaceOrder(Model()->GetCurrentClientId(), order.market.code, instrument.name, m_buy, price,
                              "", quantity, true, "", -1, m_context.m_nServer, false, nullptr);
    } catch (const Win32::CException& e) {
        ReportSendFailure(e.GetMessage());
    }
}
