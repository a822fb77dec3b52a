// The order ticket's roads out: the order built from the form and sent to the server, a REPO order
// object or the active connector; the cancel of an order row; the trading calendar of the swap's
// yield; the broker-reference search in its worker.
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/app/EventLog.h"
#include "terminal/dialogs/ui/AskCommentDlg.h"
#include "terminal/app/CallbackQueue.h"
#include "terminal/app/ConnectorSettings.h"
#include "terminal/app/Model.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/OrderDescription.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/connectors/RouterOrders.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/TimeHelpers.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/orders/OrderSending.h"
#include "terminal/orders/OrderServices.h"
#include "terminal/orders/RepoOrder.h"
#include "terminal/orders/ui/BexMatchref.h"
#include "terminal/orders/ui/TabEditOrder2.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"

namespace {

// Passed as the place of origin to exceptions and to the transaction table lookup while the
// server's order is built.
constexpr const char* kSendPlace = "CTabEdit_Order2::SendOrder";
// Milliseconds. The queued table request and the echo timer both use it, and OnCancelUnanswered
// divides it by 1000 to tell the user 60 seconds, so the wait and its message change together.
constexpr DWORD kPendingRowTimeout = 60000;

std::string SendText(UINT id) { return platform::ui::LoadStringText(id); }

void Put(const QvDb2::CTable& table, QvDb2::CRow& row, const char* field, const std::string& text) {
    row.TrySetField(table, field, CVarType(text.c_str()));
}

// The argument's type picks the overload: a number is stored as an integer, a string as text.
// Codes such as 14LL therefore reach the row as numbers.
void Put(const QvDb2::CTable& table, QvDb2::CRow& row, const char* field, long long value) {
    row.TrySetField(table, field, CVarType(value));
}

// Both conditions are needed: with connectors enabled the answer is false even when the default
// one is "QV".
bool OwnConnector() {
    return !ConnectorsSettings::ConnectorsEnabled() && ConnectorsSettings::DefaultConnector() == "QV";
}

// Without services or settings the answer is true, so a missing configuration leads to a question,
// not to a silent send.
bool WarningOn(const char* name) {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    CSettings* settings = services ? services->GetSettings() : nullptr;
    return !settings || settings->IsWarningOn(name);
}

// The plain order's confirmation of a description.
bool ConfirmSimpleOrder(const SOrderDescription& description) {
    // With nobody to put the question, the order counts as not confirmed.
    connectors::IRouteServices* services = connectors::GetRouteServices();
    if (!services) return false;
    // This COrder exists only for the question and is destroyed on return; it is not the object
    // that gets sent.
    std::unique_ptr<COrder> order = CreateOrder(description);
    return services->ConfirmOrder(*order);
}

}  // namespace

// ---- sending ----

void CTabEdit_Order2::OnOK() {
    // One click, one order: OK stays off until this send has returned.
    if (m_sending || !m_readyToSend) return;
    // SendOrder can open message boxes, which run their own message loop, so another OK command
    // could arrive before it returns; this flag turns it away.
    m_sending = true;
    Enable(IDOK, false);
    // The replace road's cancel goes now; its echo sends the new order.
    const bool replacing = m_editRoad == EEditRoad::kReplace;
    const bool sent = replacing ? CancelForReplacement() : SendOrder(nullptr, nullptr, nullptr, true);
    m_sending = false;
    // On the replace road true means only that the cancel went. The ticket must then stay open,
    // because it still has to send the new order.
    if (sent && !replacing) {
        CloseDialog();
        return;
    }
    // The ticket may have been closed while a question was open, hence the window check. The
    // current readiness is applied again, not forced on: after a cancel has gone,
    // CancelForReplacement has already called SetReadyToSend(false).
    if (m_hWnd && !IsClosing()) SetReadyToSend(m_readyToSend);
}

// First step of replacing an order. The new order is checked and confirmed while the old one still
// stands, so a bad price or a "No" costs nothing. Then the cancel goes, and the ticket waits for
// the cancelled row, a refusal or the timeout. True means the cancel was sent, not that the new
// order exists.
bool CTabEdit_Order2::CancelForReplacement() {
    // SendOrder reads the stage from this member, so it is put back to kSend before the result is
    // looked at; otherwise a later send would only check and ask.
    m_sendStage = ESendStage::kCheckAndAsk;
    const bool ready = SendOrder(nullptr, nullptr, nullptr, false);
    m_sendStage = ESendStage::kSend;
    if (!ready) return false;
    // The cancel's own question may be declined: the order then stays as it was, and the ticket too.
    const bool declined = m_cancelDeclined;
    // DelOrder sets m_cancelDeclined when a question is refused. The earlier value is put back
    // afterwards, so a "No" given here leaves no mark on the ticket.
    const bool cancelled = CancelEditedOrder();
    m_cancelDeclined = declined;
    if (!cancelled) return false;
    const SEditRowRequest& context = GetEditContext();
    // The gate starts from the remainder known before the cancel; SendReplacement compares the
    // same number with what was really left.
    m_replace.Start(m_editedRemainder);
    if (CServerController* server = Server()) {
        server->QueueTableRequest(context.m_strTable, context.m_nRowKey, kPendingRowTimeout);
        ::SetTimer(m_hWnd, kCancelEchoTimer, kPendingRowTimeout, nullptr);
        // The server's refusal of the cancel is its first error after it: the wait for the order's
        // cancelled row hears it.
        try {
            QvDb2::CTable& orders = FindEditedTable();
            // The expected row holds only the cancelled condition; with the table name and the key
            // it describes the answer to wait for.
            QvDb2::CRow cancelled(orders);
            cancelled.TrySetField(orders, "I_ORDER_CONDITION", CVarType(QvOrder::CReplaceGate::kCancelled));
            server->AwaitRowAnswer(context.m_strTable, context.m_nRowKey, cancelled);
        } catch (const Win32::CException& e) {
            // The cancel has already gone, so a failure to set up this wait is reported but does
            // not turn the result into false. The timer started above still ends the wait.
            ReportError(std::make_exception_ptr(e));
        }
    }
    SetReadyToSend(false);
    return true;
}

// Builds the messages about the edited order, with the order's number always first.
std::string CTabEdit_Order2::EditedOrderText(UINT id, const std::string& detail) const {
    // The resource's text takes the order's number, then the detail.
    char text[768];
    // The resource must format a long long and then, if it wants the detail, a string; a text with
    // only the number ignores the extra argument. The result is cut at 767 characters.
    std::snprintf(text, sizeof text, SendText(id).c_str(), static_cast<long long>(GetEditContext().m_nRowKey),
                  detail.c_str());
    return text;
}

// Takes the server's refusal of the cancel sent by CancelForReplacement. The old order then still
// stands, so the wait is dropped, the user is told why, and the ticket can be used again.
void CTabEdit_Order2::OnRowAnswer(int server, const std::string& table, std::int64_t key,
                                  const QvDb2::CRow* row, const std::string& refusal) {
    const SEditRowRequest& context = GetEditContext();
    using QvOrder::CReplaceGate;
    // A timed-out gate still counts as waiting, so a refusal that comes late is handled here too.
    const bool waiting =
        m_replace.GetState() == CReplaceGate::kWaiting || m_replace.GetState() == CReplaceGate::kTimedOut;
    // The road, the gate's state and the server, table and key must all fit; an answer that
    // differs in one of them belongs to the base class.
    if (m_editRoad != EEditRoad::kReplace || !waiting || server != context.m_nServer ||
        table != context.m_strTable || key != context.m_nRowKey) {
        CQvDlgBase::OnRowAnswer(server, table, key, row, refusal);
        return;
    }
    // The cancelled row itself sends the new order, by the table's change.
    if (row || !m_hWnd || IsClosing()) return;
    // A fresh gate holds no wait, so a cancelled row that arrives later cannot set off the new
    // order.
    m_replace = CReplaceGate();
    if (CServerController* own = Server()) own->CancelTableRequest();
    if (app::IMessages* messages = OrderServices().messages)
        messages->ShowError(SendText(IDS_ORDER_ERROR), EditedOrderText(IDS_ORDER_CANCEL_REFUSED, refusal),
                            kEventError, 0, true, true);
    SetReadyToSend(m_hasAccount);
}

// Ends the wait when the cancel has brought no answer in time. A window timer repeats until it is
// killed, so it is stopped first, even when the gate has moved on and nothing else is to be done.
void CTabEdit_Order2::OnCancelUnanswered() {
    ::KillTimer(m_hWnd, kCancelEchoTimer);
    using QvOrder::CReplaceGate;
    if (m_editRoad != EEditRoad::kReplace ||
        (m_replace.GetState() != CReplaceGate::kWaiting && m_replace.GetState() != CReplaceGate::kTimedOut))
        return;
    // A late echo finds no wait: the new order never follows a cancel the user was told of.
    m_replace = CReplaceGate();
    if (CServerController* server = Server()) {
        // Withdraws both waits that CancelForReplacement set up: the one for the row's answer and
        // the queued table request.
        server->CancelRowAnswer();
        server->CancelTableRequest();
    }
    if (app::IMessages* messages = OrderServices().messages)
        messages->ShowError(SendText(IDS_ORDER_ERROR),
                            "Сервер не ответил на снятие заявки " +
                                std::to_string(GetEditContext().m_nRowKey) + " за " +
                                std::to_string(kPendingRowTimeout / 1000) + " с: новая заявка не выставлена.",
                            kEventError, 0, true, true);
    SetReadyToSend(m_hasAccount);
}

// Second step of replacing an order, for when the old one is cancelled. It lowers the typed
// quantity by what traded meanwhile, turns the form into a new order's and sends it without
// repeating the questions.
void CTabEdit_Order2::SendReplacement() {
    // Lots that traded while the cancel was on its way are not offered again.
    const long long left = m_replace.GetQuantity() + m_replace.GetHidden();
    // Example: with 10 lots open before the cancel and 6 visible plus 1 hidden left after it, 10 -
    // 7 = 3 lots traded. If the user typed 8, 5 go out. The maximum with 0 keeps a larger
    // remainder from raising the quantity.
    const long long traded = std::max(0LL, m_editedRemainder - left);
    const std::optional<double> typed = QvOrder::ReadTypedNumber(Text(IDC_TICKET_QUANTITY));
    // The cast drops a fraction before the traded lots are taken off: 8.9 counts as 8.
    const long long lots = typed ? static_cast<long long>(*typed) - traded : 0;
    if (lots <= 0) {
        CloseWithReason(EditedOrderText(IDS_ORDER_FILLED_BEFORE_CANCEL));
        return;
    }
    // SendOrder reads the quantity from the control, so the lowered number has to be written there
    // and not only kept in lots.
    if (traded > 0) SetText(IDC_TICKET_QUANTITY, std::to_string(lots));
    // From here the form is a new order's: one that does not go stays for another try.
    m_editRoad = EEditRoad::kNone;
    ::SetWindowText(m_hWnd, m_newOrderCaption.c_str());
    // The user agreed before the cancel went. This stage makes SendOrder drop the gate's warning
    // and maximum, so those questions are not put twice.
    m_sendStage = ESendStage::kSendAsked;
    m_sending = true;
    const bool sent = SendOrder(nullptr, nullptr, nullptr, true);
    m_sending = false;
    m_sendStage = ESendStage::kSend;
    if (sent) {
        CloseDialog();
        return;
    }
    // Readiness was switched off for the wait, so it is worked out again from m_hasAccount and not
    // from the old value.
    if (m_hWnd && !IsClosing()) SetReadyToSend(m_hasAccount);
}

// Always returns false, so a failed check can report and leave SendOrder in one statement.
bool CTabEdit_Order2::FailCheck(UINT textId, int focus) {
    if (app::IMessages* messages = OrderServices().messages)
        messages->MessageBoxByIdEx(textId == 40000 ? m_hWnd : nullptr, MB_OK | MB_ICONERROR, textId,
                                   IDS_ORDER_ERROR);
    // Focus 0 means the error belongs to no single control. The focus moves only after the modal
    // message is dismissed.
    if (focus)
        if (const HWND control = GetDlgItem(focus)) ::SetFocus(control);
    return false;
}

// Reads the form, checks it, fills the description d and then takes one of three roads: a REPO
// order object, the active connector, or a transaction row for the ticket's server. On the server
// road a false send stops after the preparation and fills the out pointers, each of which may be
// null. Failures on the way are reported to the user here, so callers need only the result.
bool CTabEdit_Order2::SendOrder(std::unique_ptr<QvDb2::CRow>* rowOut, int* serverOut, std::string* nameOut,
                                bool send) {
    CServerController* server = Server();
    QvModel::CModel* model = GetModel();
    app::IMessages* messages = OrderServices().messages;
    app::IServerAccess* servers = OrderServices().servers;
    if (!server || !model || !messages || !servers) return false;
    const SEditRowRequest& context = GetEditContext();
    const std::string market = CurrentMarket();
    const std::string account = Text(IDC_TICKET_ACCOUNT);
    const std::string transaction = GetOrderTransactionName();
    const std::string brokerRefText = Text(IDC_TICKET_BROKERREF);
    const std::string settleCode = Text(IDC_TICKET_SETTLE);
    const HWND remainder = GetDlgItem(IDC_TICKET_REMAINDER);
    const LRESULT remainderItem = remainder ? ::SendMessage(remainder, CB_GETCURSEL, 0, 0) : CB_ERR;
    // CB_ERR means that no entry is chosen; the data is then 0 and the list is not asked for an
    // item that does not exist.
    const long long remainderData =
        remainderItem == CB_ERR ? 0
                                : static_cast<long long>(::SendMessage(
                                      remainder, CB_GETITEMDATA, static_cast<WPARAM>(remainderItem), 0));
    std::string partnerCode;
    // A hidden or disabled partner box is ignored even if it still holds text. The shown name is
    // turned back into its code; without a match the code stays empty and no partner fields are
    // written.
    if (IsVisibleControl(IDC_TICKET_PARTNER) && ::IsWindowEnabled(GetDlgItem(IDC_TICKET_PARTNER))) {
        const std::string name = Text(IDC_TICKET_PARTNER);
        for (const auto& [code, firm] : m_partners)
            if (firm == name) partnerCode = code;
    }
    // The notice comes from the comment box for these two transactions and from the reference box
    // for the others.
    const std::string notice = transaction == "ORDER" || transaction == "QVORDER"
                                   ? Text(IDC_TICKET_COMMENT)
                                   : Text(IDC_TICKET_REFERENCE);
    std::string priceText = Text(IDC_TICKET_PRICE);
    const bool buy = m_isBuy;
    // The ticket's own state says a market order, never the price field's text.
    const bool marketPrice = IsMarketPriceOrder();
    const std::string splitCode = Checked(IDC_TICKET_TERM_DENY) ? "O" : "S";

    // The form's checks.
    using QvModel::CModel;
    // The form is reduced to plain facts, so CheckOrderForm needs no window. "Empty" is about the
    // text, "shown" about visibility, and "active" means both visible and enabled.
    QvOrder::SFormCheck check;
    check.market = market;
    check.transaction = transaction;
    check.hasAccount = m_hasAccount;
    check.ownConnector = OwnConnector();
    check.instrumentEmpty = InstrumentText().empty();
    check.accountEmpty = account.empty();
    auto empty = [&](int id) { return Text(id).empty(); };
    auto active = [&](int id) { return IsVisibleControl(id) && ::IsWindowEnabled(GetDlgItem(id)); };
    check.priceEmpty = priceText.empty();
    check.priceActive = active(IDC_TICKET_PRICE);
    check.priceShown = IsVisibleControl(IDC_TICKET_PRICE);
    check.quantityEmpty = empty(IDC_TICKET_QUANTITY);
    check.quantityShown = IsVisibleControl(IDC_TICKET_QUANTITY);
    check.pftsFromEmpty = empty(IDC_TICKET_PFTS_FROM);
    check.pftsFromShown = IsVisibleControl(IDC_TICKET_PFTS_FROM);
    check.pftsToEmpty = empty(IDC_TICKET_PFTS_TO);
    check.pftsToShown = IsVisibleControl(IDC_TICKET_PFTS_TO);
    check.bexRateEmpty = empty(IDC_TICKET_BEX_RATE);
    check.bexRateActive = active(IDC_TICKET_BEX_RATE);
    check.discountEmpty = empty(IDC_TICKET_DISCOUNT_START);
    check.discountShown = IsVisibleControl(IDC_TICKET_DISCOUNT_START);
    check.rateEmpty = empty(IDC_TICKET_RATE);
    check.termEmpty = empty(IDC_TICKET_TERM);
    check.repo = CModel::IsRepoMarket(market);
    check.eqRepo = CModel::IsEqRepoMarket(market);
    check.psRepo = CModel::IsPsRepoMarket(market);
    check.auction = CModel::IsAuctionMarket(market);
    // A text id of 0 means no error. The check stands before the roads part, so REPO, connector
    // and server orders all pass it.
    if (const QvOrder::SFormError error = QvOrder::CheckOrderForm(check); error.text != 0)
        return FailCheck(error.text, error.focus);

    const bool toSystem = IsToTradingSystem();
    const bool useMargin = Checked(IDC_TICKET_USE_MARGIN);
    const std::string quantityText = Text(IDC_TICKET_QUANTITY);
    // A market order counts as unpriced even when text remains in the price field; such an order
    // gets no price figure on the server road.
    const bool priced = !marketPrice && !priceText.empty();

    // The description the confirmation and the connectors read.
    SOrderDescription d;
    d.requestKind = 1;
    d.accountGiven = 1;
    d.account = account;
    if (ConnectorsManager::IsExternalConnectorActive()) {
        const std::string client = Text(IDC_EDITOR_CLIENT);
        char* end = nullptr;
        // The client box may hold a number or a full name. "1024" is read to its end and becomes
        // the id; "12 North" leaves text after the number, so it is looked up as a name.
        const long long number = std::strtoll(client.c_str(), &end, 10);
        if (!client.empty() && end && *end == '\0') {
            d.clientId = number;
        } else {
            connectors::IRouteServices* services = connectors::GetRouteServices();
            QvModel::CModel* first = services ? services->GetModel(0) : nullptr;
            QvModel::CClientMap clients;
            if (first) first->GetClients(clients);
            for (const auto& [id, c] : clients)
                if (c.fullName == client) d.clientId = c.id;
        }
    } else {
        d.clientId = model->GetCurrentClient().id;
    }
    // The bits in known tell the reader which names are filled: both for a resolved instrument,
    // only the code for text as typed.
    if (m_instrument) {
        d.shortName = m_instrument->shortName;
        d.secCode = m_instrument->name;
        d.known = SOrderInstrument::kShortNameKnown | SOrderInstrument::kSecCodeKnown;
        d.lotSize = m_instrument->lotSize;
    } else {
        d.secCode = InstrumentText();
        d.known = SOrderInstrument::kSecCodeKnown;
    }
    d.board = market;
    d.boardKnown = 1;
    d.orderType = marketPrice ? 1 : 2;
    d.direction = buy ? 1 : 2;
    d.quantityFlags |= STradeFigures::kLotsGiven;
    d.destination = toSystem ? 1 : 2;
    // This takes the entry's position in the list, -1 for none, whereas the REPO and server roads
    // use the data stored with the entry.
    d.remainderMode =
        QvOrder::RemainderMode(static_cast<int>(remainderItem), Checked(IDC_TICKET_MARKET_PRICE),
                               Text(IDC_TICKET_MARKET_PRICE) == SendText(IDS_ORDER_COUNTER));
    d.crossTrades = Checked(IDC_TICKET_TERM_DENY) ? 1 : 2;
    d.hiddenQuantity = Text(IDC_TICKET_HIDDEN);
    if (IsVisibleControl(IDC_TICKET_VALID_UNTIL) && Checked(IDC_TICKET_VALID_UNTIL))
        d.validUntil = Text(IDC_TICKET_VALID_DATE);
    if (IsVisibleControl(IDC_TICKET_COMMENT) && ::IsWindowEnabled(GetDlgItem(IDC_TICKET_COMMENT)))
        d.comment = Text(IDC_TICKET_COMMENT);
    d.useMargin = useMargin ? 1 : 0;
    // Comparing the number with itself is false only for NaN, which must not be cast to an
    // integer. Otherwise a fraction is cut off.
    if (const std::optional<double> lots = QvOrder::ReadTypedNumber(quantityText); lots && *lots == *lots)
        d.quantity = static_cast<std::int64_t>(*lots);
    if (const std::optional<double> price = QvOrder::ReadTypedNumber(priceText); priced && price)
        d.price = *price;

    // The confirmation shows what goes: the price as the gate writes it.
    QvOrder::SOrderAction action;
    action.server = server;
    action.owner = m_hWnd;
    action.caption = SendText(IDS_ORDER_ERROR);
    action.maximumQuantity = QuietMaxQuantity();
    // Called back by the gate, or directly after PrepareOrders, when the figures have their
    // written form. It puts that price into d, so the question shows the number that goes. It
    // captures locals by reference and so must not outlive this call.
    const auto confirm = [&] {
        if (!action.orders.empty())
            for (const QvOrder::SFigure& figure : action.orders.front().figures)
                if (figure.kind == QvOrder::EFigure::kPrice && !figure.written.empty()) {
                    d.priceText = figure.written;
                    break;
                }
        return ConfirmSimpleOrder(d);
    };
    action.ask = confirm;
    // These three helpers only pair a field with the raw text, its kind and its label. Nothing is
    // parsed here; the gate checks the figures and writes them into the row.
    const auto price = [&](const char* field) {
        return QvOrder::TypedFigure(field, QvOrder::EFigure::kPrice, SendText(IDS_ORDER_PRICE_TIP),
                                    priceText);
    };
    const auto lots = [&](const char* field, const std::string& text) {
        return QvOrder::TypedFigure(field, QvOrder::EFigure::kQuantity, SendText(IDS_ORDER_QUANTITY_TIP),
                                    text);
    };
    const auto rate = [](const char* field, const std::string& text, const char* label) {
        return QvOrder::TypedFigure(field, QvOrder::EFigure::kRate, label, text);
    };

    // The REPO boards' order objects.
    if (check.eqRepo || check.psRepo) {
        // This branch stands before the connector's, so a REPO order goes through its own order
        // object even when connectors are enabled.
        std::unique_ptr<QvOrder::IOrder> order = QvOrder::CreateRepoOrder(market, *server);
        if (!order) return false;
        QvOrder::SOrderEQRPParams params;
        params.account = account;
        params.brokerRef = brokerRefText;
        params.buy = buy;
        params.immediateCancel = QvOrder::ImmediateCancelCode(remainderData);
        params.marketOrder = marketPrice;
        // The rate edit gives price and rate, the price edit (the sum) the value.
        params.price = Text(IDC_TICKET_RATE);
        params.repoRate = params.price;
        params.value = priceText;
        params.quantity = quantityText;
        params.board = market;
        params.securityCode = m_instrument ? m_instrument->shortName : InstrumentText();
        // Both must hold: an equity REPO board and the deny box left unchecked.
        params.split = check.eqRepo && splitCode == "S";
        params.toTradingSystem = toSystem;
        params.useMargin = useMargin;
        if (check.psRepo) {
            params.firmId = partnerCode;
            params.notice = notice;
            params.settleCode = settleCode;
            params.repoTerm = Text(IDC_TICKET_TERM);
            params.repoValue = priceText;
            params.discount = Text(IDC_TICKET_DISCOUNT_START);
        }
        servers->SetOrderFormCheck(useMargin);
        order->SetParams(&params);
        std::string error;
        // Validation comes before the question is attached and the order sent, so the user is
        // never asked to confirm parameters that are then refused.
        if (!order->Validate(error)) {
            messages->ShowError(SendText(IDS_ORDER_ERROR), error, kEventError, 0, true, true);
            return false;
        }
        order->SetQuestion([&] { return ConfirmSimpleOrder(d); });
        const bool done = order->Send(send, rowOut);
        if (!send) {
            if (serverOut) *serverOut = context.m_nServer;
            if (nameOut) *nameOut = order->GetTransactionName();
        }
        return done;
    }

    // The connector's road: refused before the question as the server's own road refuses, and the
    // price goes as the question shows it.
    if (ConnectorsSettings::ConnectorsEnabled()) {
        QvOrder::SFigure checkedPrice = price("I_PRICE");
        QvOrder::SFigure checkedLots = lots("I_QUANTITY", quantityText);
        const QvOrder::SFigureRules rules =
            QvOrder::FigureRules(market, m_instrument ? m_instrument->minStep : 0);
        // A null entry stands for the price of an unpriced order and is skipped; the quantity is
        // checked for every order.
        for (QvOrder::SFigure* figure : {priced ? &checkedPrice : nullptr, &checkedLots}) {
            if (!figure) continue;
            if (const std::string refusal = QvOrder::CheckFigure(*figure, rules); !refusal.empty()) {
                messages->ShowError(SendText(IDS_ORDER_ERROR), "Заявка не отправлена: " + refusal,
                                    kEventError, 0, true, true);
                return false;
            }
        }
        // The price text is taken after the check, in its written form and not as typed, so the
        // question and the connector get the same text.
        d.priceText = priced ? checkedPrice.written : std::string();
        d.brokerRef = ComposeBrokerRef(transaction);
        // The reference travels inside the account text: account "A1" with reference "R2" becomes
        // "A1  -  R2".
        if (!brokerRefText.empty()) d.account = account + "  -  " + brokerRefText;
        servers->SetOrderFormCheck(useMargin);
        // This road does not pass through SendOrders, so the question about an unusually large
        // quantity has to be asked here.
        if (!QvOrder::ConfirmAboveMaximum(m_hWnd, d.quantity, action.maximumQuantity)) return false;
        return SendLiveOrder(CreateTmSimpleOrder(d));
    }

    try {
        // From here on problems are thrown, and the handlers at the end turn them into one message
        // and a false result.
        CServerDataSource* source = server->GetServerDataSource();
        if (!source) throw Win32::CException(kSendPlace, "Нет связи с сервером.");

        QvOrder::SGateOrder order;
        order.board = market;
        order.secCode = InstrumentText();

        // Executing an incoming FEV order changes the incoming row itself.
        if (market == "FEV" && context.m_nKind == 3) {
            // No new row is built: the incoming row is copied, changed in a few fields and sent
            // back under its own table and key. An unpriced order leaves the row's price
            // untouched.
            QvDb2::CTable& edited = FindEditedTable();
            order.transaction = edited.GetName();
            order.operation = "3";
            order.key = context.m_nRowKey;
            order.row = edited.GetRow(CVarType(static_cast<long long>(context.m_nRowKey)));
            Put(edited, order.row, "I_ORDER_CODE", static_cast<long long>(m_orderCode));
            Put(edited, order.row, "I_ORDER_CONDITION",
                static_cast<long long>(edited.GetName().starts_with("ORDERS") ? 14 : 21));
            if (priced) order.figures.push_back(price("I_PRICE"));
            action.orders.push_back(std::move(order));
            // The update is the execution: the ticket's work is done only once it went.
            return QvOrder::SendOrders(action);
        }

        // A copy, because moving an order may later swap the name for the market's move
        // transaction while transaction must keep the ticket's own.
        std::string name = transaction;
        QvDb2::CTable* table = &QvOrder::TransactionTable(source, name, kSendPlace);
        QvDb2::CRow row(*table);
        if (name == "ORDER") row.TrySetField(*table, "I_PLAN_MARGIN", CVarType(m_plannedMargin));
        // The defaults go in before the form's fields, so that the values put below replace them;
        // applied later they could overwrite what the user chose.
        server->ApplyFieldDefaults(name, row);

        const QvOrder::SOrderCodes codes = QvOrder::MarketOrderCodes(
            market, CModel::IsDerivativesMarket(market), toSystem, buy, marketPrice, remainderData);
        std::string limitCode = codes.limit;
        std::string firmId, counterFirmId, bexRate, matchRef;
        if (market == "BEX") {
            // On this board the type box decides the limit code in place of codes.limit. It is
            // recognised by its text, and a text that matches none of the types stays "L".
            const std::string type = Text(IDC_TICKET_BEX_TYPE);
            limitCode = "L";
            if (type == SendText(IDS_ORDER_BEX_MARKET))
                limitCode = "M";
            else if (type == SendText(IDS_ORDER_ADDRESSED) || type == SendText(IDS_ORDER_BEX_REPO))
                limitCode = "A";
            else if (type == SendText(IDS_ORDER_BEX_AUCTION_MARKET))
                limitCode = "D";
            else if (type == SendText(IDS_ORDER_BEX_AUCTION_LIMIT))
                limitCode = "C";
            // Only an addressed order with both firm boxes usable needs two parties. Their names
            // are turned back into codes through m_firms.
            if (limitCode == "A" && active(IDC_TICKET_INITIATOR) && active(IDC_TICKET_COUNTERPARTY)) {
                const std::string initiator = Text(IDC_TICKET_INITIATOR);
                const std::string counterparty = Text(IDC_TICKET_COUNTERPARTY);
                for (const auto& [code, firm] : m_firms) {
                    if (firm == initiator) firmId = code;
                    if (firm == counterparty) counterFirmId = code;
                }
                if (firmId.empty() || counterFirmId.empty())
                    messages->ShowError(SendText(IDS_ORDER_ERROR), SendText(IDS_ORDER_NO_PARTNER),
                                        kEventError, 0, true, true);
                if (active(IDC_TICKET_BEX_RATE)) bexRate = Text(IDC_TICKET_BEX_RATE);
                if (active(IDC_TICKET_MATCHREF)) matchRef = Text(IDC_TICKET_MATCHREF);
            }
        }
        if (Checked(IDC_TICKET_VALID_UNTIL) && QvOrder::IsDatedTransaction(name))
            Put(*table, row, "I_DATE_TO", Text(IDC_TICKET_VALID_DATE));
        const std::string secCode = InstrumentText();
        if (!secCode.empty()) Put(*table, row, "I_SECCODE", secCode);
        if (IsVisibleControl(IDC_TICKET_ROUTE))
            ControlToField(GetDlgItem(IDC_TICKET_ROUTE), row, *table, "I_ROUTE", "routes_dict", true);
        if (active(IDC_TICKET_REFERENCE) && IsBrokerMarket(market))
            Put(*table, row, "I_PAYING_DATE", Text(IDC_TICKET_REFERENCE));
        Put(*table, row, "I_SETTLECODE", settleCode);
        Put(*table, row, "I_REFUND", Text(IDC_TICKET_REFUND));
        Put(*table, row, "I_RTS_DEPO", Text(IDC_TICKET_DEPO));
        Put(*table, row, "I_BUYSELL", codes.side);
        Put(*table, row, "I_MKTLIMIT", limitCode);
        Put(*table, row, "I_SPLITFLAG", splitCode);
        Put(*table, row, "I_IMMCANCEL", codes.immediateCancel);
        Put(*table, row, "I_SECBOARD", market);
        Put(*table, row, "I_NOTICE", notice);
        Put(*table, row, "I_BROKERREF", ComposeBrokerRef(name));
        Put(*table, row, "I_EXTREF", std::string());
        Put(*table, row, "I_ACCOUNT", account);
        Put(*table, row, "I_USE_MARGIN", static_cast<long long>(useMargin ? 118 : 119));
        Put(*table, row, "I_SYSTEM", static_cast<long long>(toSystem ? 24 : 25));
        Put(*table, row, "I_BLOCKFUNDS", m_groupStates[3] ? "Y" : "N");
        Put(*table, row, "I_EXEC_TYPE", context.m_nKind == 9 ? "Q" : "B");
        Put(*table, row, "I_COMMENT", d.comment);
        // The two firms go together: with only one of them found, neither field is written, nor
        // the rate and the match reference.
        if (!firmId.empty() && !counterFirmId.empty()) {
            Put(*table, row, "I_FIRMID", firmId);
            Put(*table, row, "I_CPFIRMID", counterFirmId);
            if (!bexRate.empty()) order.figures.push_back(rate("I_REPORATE", bexRate, "Ставка"));
            Put(*table, row, "I_MATCHREF", matchRef);
        }
        if (market == "BEX")
            Put(*table, row, "I_IGNORE_DYNAMIC_LIMITS",
                static_cast<long long>(Checked(IDC_TICKET_IGNORE_LIMITS) ? 118 : 119));
        if (Checked(IDC_TICKET_HEDGE)) {
            Put(*table, row, "I_HEDGDATE", Text(IDC_TICKET_HEDGE_DATE));
            Put(*table, row, "I_HEDGSPEC", "H");
        } else {
            Put(*table, row, "I_HEDGSPEC", "S");
        }
        // Stands after the block for addressed orders, so a partner chosen in the ticket takes
        // over I_FIRMID.
        if (!partnerCode.empty()) {
            Put(*table, row, "I_FIRMID", partnerCode);
            Put(*table, row, "I_PARTNER", partnerCode);
        }
        if (context.m_nKind == 3) {
            Put(*table, row, "I_ORDER_NUMBER", static_cast<long long>(m_orderCode));
            Put(*table, row, "I_ORDER_CONDITION", 14LL);
        }
        if (name == "PFTSADDORDER") {
            if (!m_orderRef.empty()) Put(*table, row, "I_ORDERREF", m_orderRef);
            Put(*table, row, "I_SIZEFLAG", Checked(IDC_TICKET_EQUAL) ? "EQ" : "GE");
        }
        if (name == "NEGDEAL" && check.auction && !empty(IDC_TICKET_VOLUME))
            Put(*table, row, "I_VOLUME", Text(IDC_TICKET_VOLUME));
        if (name == "FUTADDMULTILEGORDER") Put(*table, row, "I_MODE", 2LL);
        connectors::IRouteServices* services = connectors::GetRouteServices();
        // With route services present the clock offset comes from controller 0, which need not be
        // the ticket's own server. Without a controller the offset is 0.
        CServerController* first = services ? services->GetServerController(0) : server;
        const std::int64_t offset = first ? first->GetServerTimeOffset() : 0;
        Put(*table, row, "I_SERVER_TIME", FormatCurrentTime(offset));
        Put(*table, row, "I_SERVER_DATE", FormatCurrentDate(offset));
        QvModel::CModel* firstModel = services ? services->GetModel(0) : model;
        Put(*table, row, "I_CLIENT_NAME",
            static_cast<long long>((firstModel ? firstModel : model)->GetCurrentClient().id));

        // The numbers, as the gate checks and writes them.
        const char* priceField = name == "EXT_REPO_NEGDEAL" ? "I_REPOVALUE" : "I_PRICE";
        // A real price goes through the gate as a figure. An unpriced order writes the field
        // directly: "0" for a market order, empty when no price was typed.
        if (priced)
            order.figures.push_back(price(priceField));
        else
            Put(*table, row, priceField, marketPrice ? "0" : "");
        if (priced && name == "FUTADDMULTILEGORDER") order.figures.push_back(price("I_RATE"));
        // With the equal box off, the two boxes give a range: 10 and 50 become I_QUANTITY 10 and
        // I_QUANTITYHIGH 50. In the other cases the single quantity field is used.
        if (name == "PFTSADDORDER" && !Checked(IDC_TICKET_EQUAL)) {
            order.figures.push_back(lots("I_QUANTITY", Text(IDC_TICKET_PFTS_FROM)));
            order.figures.push_back(lots("I_QUANTITYHIGH", Text(IDC_TICKET_PFTS_TO)));
        } else if (!quantityText.empty()) {
            order.figures.push_back(lots("I_QUANTITY", quantityText));
        }
        if (!quantityText.empty()) order.figures.push_back(lots("I_VALUE", quantityText));
        if (!d.hiddenQuantity.empty())
            order.figures.push_back(QvOrder::TypedFigure("I_HIDDEN", QvOrder::EFigure::kHidden,
                                                         "Скрытое количество", d.hiddenQuantity));
        // A rate left empty goes empty, over the catalog's default, as the form leaves it.
        const auto rateField = [&](const char* field, int control, const char* label) {
            const std::string text = Text(control);
            if (text.empty())
                Put(*table, row, field, text);
            else
                order.figures.push_back(rate(field, text, label));
        };
        // Unlike the four fields below, the rate depends on its control being visible, so a hidden
        // one adds no I_REPORATE of its own beside that of an addressed order.
        if (IsVisibleControl(IDC_TICKET_RATE)) rateField("I_REPORATE", IDC_TICKET_RATE, "Ставка");
        rateField("I_REPOTERM", IDC_TICKET_TERM, "Срок");
        rateField("I_STARTDISCOUNT", IDC_TICKET_DISCOUNT_START, "Начальный дисконт");
        rateField("I_LOWERDISCOUNT", IDC_TICKET_DISCOUNT_LOWER, "Нижний дисконт");
        rateField("I_UPPERDISCOUNT", IDC_TICKET_DISCOUNT_UPPER, "Верхний дисконт");

        // Moving an order goes as the market's move transaction when it has one.
        std::string groupRef;
        if (MovesOrder()) {
            const std::string move = server->GetCatalogTransactionName(13, market);
            // When the market has no move transaction, or its table is not found, the full row
            // built above is what goes.
            QvDb2::CTable* moveTable = move.empty() ? nullptr : source->FindTable(move.c_str());
            if (moveTable) {
                QvDb2::CRow moved(*moveTable);
                Put(*moveTable, moved, "I_ORDER_NUMBER", static_cast<long long>(context.m_nRowKey));
                Put(*moveTable, moved, "I_ACCOUNT", account);
                row = std::move(moved);
                name = move;
                // The move row starts with only the number and the account, so the figures must
                // shrink with it: from I_PRICE, I_QUANTITY, I_VALUE and I_REPOTERM the first two
                // remain.
                std::erase_if(order.figures, [](const QvOrder::SFigure& figure) {
                    return figure.field != "I_PRICE" && figure.field != "I_QUANTITY";
                });
            }
            try {
                // The group is needed only for the question further down. If the edited row cannot
                // be read, groupRef stays empty, that question is skipped and the move goes on.
                QvDb2::CTable& edited = FindEditedTable();
                groupRef = QvOrder::RowFieldText(
                    edited.GetRow(CVarType(static_cast<long long>(context.m_nRowKey))), edited, "I_GROUPREF");
            } catch (const Win32::CException&) {
            }
        }
        // Name and row are stored only now, because the move step may have replaced both. They are
        // moved on from here, so row and order must not be read again.
        order.transaction = name;
        order.row = std::move(row);
        action.orders.push_back(std::move(order));

        if (!send) {
            // Kept for a pack: checked and without a document, asked nothing. An edited order's
            // replacement is asked for before its cancel goes.
            if (!QvOrder::PrepareOrders(action)) return false;
            // CancelForReplacement comes through here and wants only the user's consent, so no row
            // is handed out. If the warning is switched off in the settings, an order that passed
            // the checks counts as agreed.
            if (m_sendStage == ESendStage::kCheckAndAsk)
                return QvOrder::ConfirmAboveMaximum(m_hWnd, d.quantity, action.maximumQuantity) &&
                       (!WarningOn(action.warning.c_str()) || confirm());
            // The row is copied to the heap because action, which holds it, ends with this call.
            if (rowOut) *rowOut = std::make_unique<QvDb2::CRow>(action.orders.front().row);
            if (serverOut) *serverOut = context.m_nServer;
            if (nameOut) *nameOut = name;
            return true;
        }
        // Asked before anything goes, and only for an order that belongs to a group; an answer
        // other than Yes leaves the order where it was.
        if (MovesOrder() && !groupRef.empty() && WarningOn("group_warning")) {
            char question[512];
            std::snprintf(question, sizeof question, SendText(IDS_ORDER_MOVE_GROUP).c_str(),
                          groupRef.c_str());
            if (messages->MessageBoxText(m_hWnd, question, SendText(IDS_ORDER_CONFIRMATION), MB_YESNO) !=
                IDYES)
                return false;
        }
        servers->SetOrderFormCheck(useMargin);
        // At this stage the old order is already cancelled, so a second "No" would leave the user
        // with neither order. An empty warning and a maximum of 0 switch these questions off.
        if (m_sendStage == ESendStage::kSendAsked) {
            action.warning.clear();
            action.maximumQuantity = 0;
        }
        return QvOrder::SendOrders(action);
    } catch (const Win32::CException& e) {
        // The message is followed by false, and OnOK closes the ticket only on true, so the user
        // keeps the filled form.
        messages->ShowError(SendText(IDS_ORDER_ERROR), e.GetMessage(), kEventError, 0, true, true);
    } catch (...) {
        messages->ShowError(SendText(IDS_ORDER_ERROR), "Unknown error accessing table", kEventError, 0, true,
                            true);
    }
    return false;
}

// ---- cancelling ----

bool CTabEdit_Order2::CancelEditedOrder() {
    try {
        // The row is read again at this moment, so the cancel is built from the order's current
        // fields. A table or row that cannot be found throws, which becomes a message and a false
        // result.
        QvDb2::CTable& table = FindEditedTable();
        const QvDb2::CRow row = table.GetRow(CVarType(static_cast<long long>(GetEditContext().m_nRowKey)));
        return DelOrder(table, row, GetEditContext().m_nRowKey);
    } catch (const Win32::CException& e) {
        if (app::IMessages* messages = OrderServices().messages)
            messages->ShowError(SendText(IDS_ORDER_ERROR), std::string("Заявка не снята: ") + e.GetMessage(),
                                kEventError, 0, true, true);
    }
    return false;
}

// Picks the cancel transaction by the order's board, type and destination, fills its row, puts the
// needed questions and sends it through the gate. False covers both a failure and a refused
// question; m_cancelDeclined marks the second.
bool CTabEdit_Order2::DelOrder(QvDb2::CTable& orders, const QvDb2::CRow& order, std::int64_t key) {
    CServerController* server = Server();
    QvModel::CModel* model = GetModel();
    app::IMessages* messages = OrderServices().messages;
    if (!server || !model || !messages) return false;
    const auto refuse = [&](const std::string& why) {
        messages->ShowError(SendText(IDS_ORDER_ERROR), "Заявка не снята: " + why, kEventError, 0, true, true);
        return false;
    };
    try {
        // The board decides which transaction cancels the order, so a table without that column is
        // refused before anything is built.
        if (orders.GetColumnIndex("TRADEBOARD", -1) < 0)
            return refuse("в таблице " + orders.GetName() + " нет площадки заявки.");
        const std::string board = QvOrder::RowFieldText(order, orders, "TRADEBOARD");
        const std::string systemText = QvOrder::RowFieldText(order, orders, "I_SYSTEM");
        // An empty field counts as 24, the value SendOrder writes for an order sent to the trading
        // system.
        const int system = systemText.empty() ? 24 : std::atoi(systemText.c_str());
        using QvModel::CModel;
        QvOrder::SCancelInputs in;
        in.board = board;
        in.shareFamily = CModel::IsEquityMarket(board) || CModel::IsNegotiatedMarket(board) ||
                         CModel::IsRepoMarket(board) || CModel::IsPsRepoMarket(board) || board == "CNGD";
        in.brokerMarket = IsBrokerMarket(board);
        in.orderType = std::atoi(QvOrder::RowFieldText(order, orders, "I_ORDER_TYPE").c_str());
        in.system = system;
        const int type = QvOrder::CancelTransactionType(in);
        // Boards of the broker's market share the name "BROK" in the catalog; the others are
        // looked up under their own.
        std::string name = server->GetCatalogTransactionName(type, in.brokerMarket ? "BROK" : board);
        CServerDataSource* source = server->GetServerDataSource();
        if (!source) throw Win32::CException("CTabEdit_Order2::DelOrder", "Нет связи с сервером.");

        QvOrder::SOrderAction action;
        action.server = server;
        action.owner = m_hWnd;
        action.caption = SendText(IDS_ORDER_ERROR);
        // This is a reference into action.orders. Adding a second order could move the vector's
        // storage and leave it dangling.
        QvOrder::SGateOrder& cancel = action.orders.emplace_back();
        cancel.cancel = true;
        cancel.client = std::atoll(QvOrder::RowFieldText(order, orders, "I_CLIENT_NAME").c_str());
        cancel.name = std::to_string(key);
        // Both roads below finish through this helper, which fills the one gate order. After the
        // send, action.declined separates a user's "No" from a failure.
        const auto send = [&](const std::string& transaction, QvDb2::CRow row) {
            cancel.transaction = transaction;
            cancel.row = std::move(row);
            const bool sent = QvOrder::SendOrders(action);
            if (action.declined) m_cancelDeclined = true;
            return sent;
        };

        const long long orderCode = std::atoll(QvOrder::RowFieldText(order, orders, "I_ORDER_CODE").c_str());
        const QvModel::SClientInfo me = model->GetClient(server->GetCurrentClientId());
        // This road replaces the name chosen above and returns before the questions that follow,
        // so group, reason and match reference do not concern it.
        if (QvOrder::IsBrokerCancelPath(system, board, me.brokerStatus)) {
            name = server->GetCatalogTransactionName(3, "BROK");
            QvDb2::CTable* table = &QvOrder::TransactionTable(source, name, "CTabEdit_Order2::DelOrder");
            QvDb2::CRow row(*table);
            // The order is named here by its I_ORDER_CODE, while the ordinary road below uses the
            // table's row key, except on PFTS.
            Put(*table, row, "I_ORDER_NUMBER", orderCode);
            Put(*table, row, "I_ORDER_CONDITION", 16LL);
            Put(*table, row, "I_SECBOARD", board);
            // The broker's own withdrawal asks nothing, but a listed transaction still goes signed.
            action.warning.clear();
            return send(name, std::move(row));
        }

        QvDb2::CTable* table = &QvOrder::TransactionTable(source, name, "CTabEdit_Order2::DelOrder");
        QvDb2::CRow row(*table);
        if (board == "PFTS")
            Put(*table, row, "I_ORDER_CODE", orderCode);
        else
            Put(*table, row, "I_ORDER_NUMBER", static_cast<long long>(key));
        Put(*table, row, "I_ACCOUNT", QvOrder::RowFieldText(order, orders, "I_ACCOUNT"));
        Put(*table, row, "I_SECBOARD", board);
        Put(*table, row, "I_ORDER_CONDITION", 16LL);
        // Stays 0 on other boards; on FEV it goes into the row and is also the number shown in the
        // question.
        long long bundle = 0;
        if (board == "FEV") {
            bundle = std::atoll(QvOrder::RowFieldText(order, orders, "I_ORDERREF").c_str());
            Put(*table, row, "I_ORDERREF", bundle);
            // The sender is compared as text with the current client's id, so for one's own order
            // no reason is asked.
            const std::string sender = QvOrder::RowFieldText(order, orders, "I_SENDER");
            if (sender != std::to_string(server->GetCurrentClientId()) &&
                table->GetColumnIndex("I_COMMENT", -1) >= 0) {
                // Another participant's order is cancelled with a reason; no reason, no cancel.
                CAskCommentDlg reason(GetEditContext().m_nServer);
                if (reason.DoModal(::GetActiveWindow()) != IDOK) {
                    m_cancelDeclined = true;
                    return false;
                }
                Put(*table, row, "I_COMMENT", reason.GetComment());
            }
        }
        if (orders.GetName() == std::string("INORDERS_BEX") && table->GetColumnIndex("I_MATCHREF", -1) >= 0) {
            // Abandoning the question abandons the cancel.
            std::string matchRef;
            if (!AskBexMatchRef(matchRef)) {
                m_cancelDeclined = true;
                return false;
            }
            // Confirming with an empty reference is allowed: the field is then left out and the
            // cancel continues.
            if (!matchRef.empty()) Put(*table, row, "I_MATCHREF", matchRef);
        }

        // A road that asked the user about the whole action (a chart's move) sends the cancel unasked.
        const SEditRowRequest& context = GetEditContext();
        // The list must be tested for emptiness before its first value is read.
        if (context.m_nKind == 1 && !context.m_values.empty() &&
            CVarType(context.m_values[0]).GetLong() == kCancelAskedAlready) {
            action.warning.clear();
            return send(name, std::move(row));
        }
        const std::string groupRef = QvOrder::RowFieldText(order, orders, "I_GROUPREF");
        const std::string caption = SendText(IDS_ORDER_CONFIRMATION);
        // Asked apart from the ordinary question, so cancelling an order of a group can take two
        // answers. Each refusal is marked as declined.
        if (WarningOn("group_warning") && !groupRef.empty()) {
            char group[260];
            std::snprintf(group, sizeof group, SendText(IDS_ORDER_CANCEL_GROUP).c_str(), groupRef.c_str());
            if (messages->MessageBoxText(m_hWnd, group, caption, MB_YESNO) != IDYES) {
                m_cancelDeclined = true;
                return false;
            }
        }
        char question[260];
        if (board == "FEV")
            std::snprintf(question, sizeof question, SendText(IDS_ORDER_CANCEL_BUNDLE).c_str(), bundle);
        else
            std::snprintf(question, sizeof question, SendText(IDS_ORDER_CANCEL_QUESTION).c_str(),
                          static_cast<long long>(key));
        action.warning = "del_order";
        // The gate gets the question as a callback instead of an answer. It refers to locals by
        // reference, which holds because send runs before they end.
        action.ask = [&] { return messages->MessageBoxText(m_hWnd, question, caption, MB_YESNO) == IDYES; };
        return send(name, std::move(row));
    } catch (const Win32::CException& e) {
        return refuse(e.GetMessage());
    } catch (...) {
        return refuse("Unknown error while DelOrder");
    }
}

// ---- the trading calendar ----

int CTabEdit_Order2::GetCalendarDayStatus(std::chrono::year_month_day date) {
    // The result 0 has several meanings: no server, no calendar, no row for the day, or a status
    // that is itself 0. A caller cannot tell them apart.
    CServerController* server = Server();
    if (!server) return 0;
    try {
        CServerDataSource* source = server->GetServerDataSource();
        QvDb2::CTable* calendar = source ? source->FindTable("TRADING_CALENDAR") : nullptr;
        if (!calendar)
            throw Win32::CException("CTabEdit_Order2::GetCalendarDayStatus",
                                    "Failed to find table TRADING_CALENDAR in schema");
        const std::string market = CurrentMarket();
        const std::string day = QvOrder::CalendarDate(date);
        std::vector<QvDb2::CRow> rows;
        calendar->GetAllRows(rows);
        // A plain search through all rows; the first one with this market and this date decides.
        for (const QvDb2::CRow& row : rows)
            if (QvOrder::RowFieldText(row, *calendar, "TRADEBOARD") == market &&
                QvOrder::RowFieldText(row, *calendar, "I_DATE") == day)
                return std::atoi(QvOrder::RowFieldText(row, *calendar, "I_STATUS").c_str());
    } catch (const Win32::CException& e) {
        // The failure goes to the event log and not to a message box, because the search for the
        // next trading day can call this for one date after another.
        if (app::IMessages* messages = OrderServices().messages)
            messages->GetEventLog().AddEvent(0, e.GetMessage(), "");
    }
    return 0;
}

int CTabEdit_Order2::DaysToNextTradingDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // std::tm counts years from 1900 and months from 0, so 5 March 2024 arrives as 124, 2 and 5
    // and needs both corrections.
    const std::chrono::year_month_day today{std::chrono::year{local.tm_year + 1900},
                                            std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                            std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
    return QvOrder::DaysToNextTradingDay(
        today, [this](std::chrono::year_month_day d) { return GetCalendarDayStatus(d); });
}

// An empty result means that no quote could be had, which callers can tell from a price of 0.
std::optional<double> CTabEdit_Order2::RepoMarketPrice() {
    std::vector<double> values;
    if (QuoteFields({"I_MARKETPRICE"}, values) && !values.empty()) return values[0];
    return std::nullopt;
}

void CTabEdit_Order2::ShowRepoMarketPrice() {
    // Without a quote the field keeps the text it had.
    if (const std::optional<double> price = RepoMarketPrice()) {
        char text[64];
        std::snprintf(text, sizeof text, "%f", *price);
        SetText(IDC_TICKET_BASE_RATE, text);
    }
}

// Works out the swap's yield from the typed price, the days to the next trading day and the market
// price. For other transaction kinds it returns early and leaves the yield field alone.
void CTabEdit_Order2::UpdateRepoRate() {
    if (QvOrder::TransactionKindOfName(GetOrderTransactionName(), InstrumentText()) != 11) return;
    const double base = RepoMarketPrice().value_or(0);
    const double price = TypedNumberOr(Text(IDC_TICKET_PRICE), 0);
    const std::optional<double> yield = QvOrder::SwapYield(price, DaysToNextTradingDay(), base);
    // The buffer starts empty, so when SwapYield gives no result the field is cleared and does not
    // show an old yield.
    char text[64] = "";
    if (yield) std::snprintf(text, sizeof text, "%f", *yield);
    SetText(IDC_TICKET_YIELD, text);
}

// Restores an order's expiry date into the ticket, leaving the ticket as it is when the table has
// no such column.
void CTabEdit_Order2::SetExpiryFromRow(const QvDb2::CRow& row, const QvDb2::CTable& table) {
    if (table.GetColumnIndex("I_SROK", -1) < 0) return;
    const std::string expiry = QvOrder::RowFieldText(row, table, "I_SROK");
    // The order of the tests matters: SetDateText changes the picker, so it runs only for a date
    // that is present and is not today's. If the text cannot be read as a date, the check box
    // stays as it was.
    if (expiry.empty() || expiry == GetLocalDateString() || !SetDateText(IDC_TICKET_VALID_DATE, expiry))
        return;
    Check(IDC_TICKET_VALID_UNTIL, true);
    Enable(IDC_TICKET_VALID_DATE, true);
}

bool CTabEdit_Order2::SetDateText(int id, const std::string& text) {
    int day = 0, month = 0, year = 0;
    // Expects day, month and year separated by dots: "05.03.2024" gives 5, 3 and 2024. With fewer
    // than three numbers the picker is not touched.
    if (std::sscanf(text.c_str(), "%d.%d.%d", &day, &month, &year) != 3) return false;
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    ::SendDlgItemMessage(m_hWnd, id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
    return true;
}

// ---- the broker-reference search ----

void CTabEdit_Order2::OnBrokerRefEditChange() {
    // The search is started only when there are more candidates than kListedBrokerRefs; exactly
    // that many still need none.
    if (m_brokerRefs.GetCandidates().size() <= QvOrder::kListedBrokerRefs) return;
    m_brokerRefs.Search(GetDlgItem(IDC_TICKET_BROKERREF), Text(IDC_TICKET_BROKERREF));
}

// ---- the client and account by connector, and the opening row ----

namespace {

// The combo holds that one text, "-" for an empty one, selected.
void ShowOnly(HWND combo, const std::string& text) {
    if (!combo) return;
    ::SendMessage(combo, WM_SETREDRAW, FALSE, 0);
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    // The dash gives the combo one entry in every case, so entry 0 can always be selected.
    const std::string shown = text.empty() ? "-" : text;
    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
    ::SendMessage(combo, WM_SETREDRAW, TRUE, 0);
}

// Opening rows differ in length; an index past the end reads as empty text.
std::string ValueAt(const std::vector<std::string>& values, std::size_t i) {
    return i < values.size() ? values[i] : std::string();
}

}  // namespace

// Prepares the ticket when it opens. With an outside connector it first shows that connector's
// client and account. For a new order it then fills the form from the request's values, whose
// meaning depends on m_nKind: 9 is a book level, 10 an order row. Requests that are not for a new
// order stop after the first part.
void CTabEdit_Order2::SetupAccountsAndRestore() {
    const SEditRowRequest& context = GetEditContext();
    connectors::IRouteServices* services = connectors::GetRouteServices();
    app::IMainWindowServices* window = OrderServices().window;
    app::IServerAccess* servers = OrderServices().servers;
    QvModel::CModel* model = GetModel();
    if (!services || !window || !servers || !model) return;
    const std::string market = context.m_strMarket.empty() ? CurrentMarket() : context.m_strMarket;

    // An outside connector names the client and account itself.
    if (ConnectorsManager::IsRouterCreated() && ConnectorsManager::IsExternalConnectorActive()) {
        ConnectorsManager::ConnectorInfo* info = ConnectorsManager::GetActiveConnectorInfo();
        // Without connector info the id is empty; an id that matches none of the branches leaves
        // both boxes as they were.
        const std::string id = info ? info->GetId() : std::string();
        const HWND client = GetDlgItem(IDC_EDITOR_CLIENT), account = GetDlgItem(IDC_TICKET_ACCOUNT);
        if (id == "Quik") {
            ShowOnly(client, services->GetConnectorSetting(id, "code"));
            const char* key = QvModel::CModel::IsBexMarket(market)           ? "acc_bex"
                              : QvModel::CModel::IsDerivativesMarket(market) ? "acc_f"
                                                                             : "account";
            ShowOnly(account, services->GetConnectorSetting(id, key));
        } else if (id == "Brevant") {
            ShowOnly(client, services->GetConnectorSetting(id, "login"));
            ShowOnly(account, services->GetBrevantAccount(IsPsfuBoard(market)));
        } else if (id == "TXML") {
            ShowOnly(client, services->GetConnectorSetting(id, "login"));
            ::SendMessage(account, CB_RESETCONTENT, 0, 0);
            ::SendMessage(account, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
            ::SendMessage(account, CB_SETCURSEL, 0, 0);
        }
        // Reads the account back from its box, so it must follow the branches that fill it.
        FillBrokerRefs(market, model->GetCurrentClient().id, Text(IDC_TICKET_ACCOUNT));
        // The connector's account is the one the order goes with: the own accounts' checks, which
        // make the ticket ready on the own server's road, are not made on this one.
        m_hasAccount = true;
        // Readiness is taken from the replace gate and not simply switched on, so a pending
        // replacement still has its say.
        SetReadyToSend(m_replace.CanSend());
    }
    if (context.m_nOperation != SEditRowRequest::kNew) return;
    std::vector<std::string> values;
    // ChangeType converts in place, hence the copy. A value that cannot become text is added as an
    // empty string, because the code below finds the values by position.
    for (const CVarType& value : context.m_values) {
        CVarType text = value;
        values.push_back(text.ChangeType(VT_BSTR) && text.GetString() ? text.GetString() : "");
    }
    CServerController* own = Server();
    // Without a server the id is -1, and the current client is then left unchanged.
    const LONG me = own ? own->GetCurrentClientId() : -1;

    if (context.m_nKind != 4 && context.m_nKind != 5 && OwnConnector()) {
        if (!market.empty()) servers->SetCurrentMarket(0, market.c_str());
        if (me >= 0) servers->SetCurrentClient(me);
        const STradeSettings& trade = window->GetSettings()->m_trade;
        const QvModel::CMarket current = model->GetMarket(CurrentMarket());
        // The default account belongs to one market and one client; it is selected only when both
        // are the current ones.
        if (trade.UseDefaultAccount && !trade.DefaultAccount.empty() && trade.DefaultMarket == current.name &&
            trade.DefaultClient == model->GetCurrentClient().fullName) {
            ::SendDlgItemMessage(m_hWnd, IDC_TICKET_ACCOUNT, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(trade.DefaultAccount.c_str()));
            FillBrokerRefs(current.code, model->GetCurrentClient().id, trade.DefaultAccount);
        }
        // New orders start as a buy; the branches for kinds 9 and 10 set their own direction
        // later.
        OnBuy(false);
        if (!values.empty()) {
            SelectInstrument(market, values[0]);
            OnInstrumentChanged();
        }
        if (IsBrokerMarket(current.code))
            SetText(IDC_TICKET_REFERENCE, "0");
        else
            SetDestination(true);
    }

    // Used only where m_stickyQuantity is on. Without it a book level starts at 1 and an order row
    // at its own quantity.
    const std::string sticky = std::to_string(servers->GetStickyOrderValue());
    if (context.m_nKind == 9 && !values.empty()) {
        // A book level: code, direction, price, the level's volume, order code. The quantity is the
        // user's own, never the level's: a click on a deep level is no order of its whole volume.
        if (!market.empty()) servers->SetCurrentMarket(0, market.c_str());
        const SSecurityInfo instrument = SelectInstrument(market, values[0]);
        if (values.size() >= 2) {
            // Here a number other than 0 means buy; 0 or unreadable text gives the other side.
            SetDirection(std::atoi(values[1].c_str()) != 0, false);
            if (instrument.rowId != -1) m_editPrice.SetStep(instrument.minStep);
            const bool repo =
                QvModel::CModel::IsEqRepoMarket(market) || QvModel::CModel::IsPsRepoMarket(market);
            // On REPO boards the value goes into the rate box, because SendOrder takes the REPO
            // price and rate from there and reads the price box as the sum.
            if (values.size() >= 3) SetText(repo ? IDC_TICKET_RATE : IDC_TICKET_PRICE, values[2]);
            SetText(IDC_TICKET_QUANTITY, m_stickyQuantity ? sticky : "1");
            ::SendDlgItemMessage(m_hWnd, IDC_TICKET_QUANTITY, EM_SETSEL, 0, -1);
            if (values.size() >= 5) m_orderCode = std::atoll(values[4].c_str());
        }
    } else if (context.m_nKind == 10 && values.size() >= 2) {
        // An order row: client, code, direction code, quantity, account, broker reference.
        if (!market.empty()) servers->SetCurrentMarket(0, market.c_str());
        servers->SetCurrentClient(std::atoi(values[0].c_str()));
        const SSecurityInfo instrument = SelectInstrument(market, values[1]);
        // The row may carry the short name, so the quote is asked for by the resolved code; an
        // unknown instrument keeps the text it came with.
        const std::string code = instrument.rowId != -1 ? instrument.name : values[1];
        std::vector<double> quote;
        CServerController* server = Server();
        const bool quoted =
            server && server->GetQuoteFields(market, code, {"I_BID", "I_ASK"}, quote) && quote.size() == 2;
        // This row marks a buy with the code "3", unlike the book level's value above.
        const bool buy = ValueAt(values, 2) == "3";
        SetDirection(buy, false);
        // A buy starts at the ask and a sale at the bid: with 99 and 101 quoted, a buy gets 101
        // and a sale 99. Without both values the price starts at 0.
        double price = quoted ? (buy ? quote[1] : quote[0]) : 0;
        double firstValue = 0, secondValue = 0;
        // The derivatives board prices by the chosen direction.
        if (QvModel::CModel::IsDerivativesMarket(market) &&
            servers->GetDerivativeQuoteValues(market, code, firstValue, secondValue, 0))
            price = buy ? secondValue : firstValue;
        if (instrument.rowId != -1) m_editPrice.SetStep(instrument.minStep);
        // The derivatives call can supply a price without a quote, so either is enough; with
        // neither, the price box is left alone.
        if (quoted || price != 0)
            SetText(IDC_TICKET_PRICE,
                    QvOrder::FormatStepPrice(price, instrument.rowId != -1 ? instrument.minStep : 0));
        // Two values are enough for this kind, so each further one is checked before use. The
        // sticky quantity wins over the row's.
        if (m_stickyQuantity || values.size() >= 4)
            SetText(IDC_TICKET_QUANTITY, m_stickyQuantity ? sticky : values[3]);
        if (values.size() >= 5 && OwnConnector()) {
            if (!values[4].empty()) {
                ::SendDlgItemMessage(m_hWnd, IDC_TICKET_ACCOUNT, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(values[4].c_str()));
                FillBrokerRefs(market, model->GetCurrentClient().id, values[4]);
            }
            const std::string ref = ValueAt(values, 5);
            const HWND refs = GetDlgItem(IDC_TICKET_BROKERREF);
            // A reference missing from the list is still kept, as typed text in the box.
            if (!ref.empty() && ::SendMessage(refs, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(ref.c_str())) == CB_ERR)
                ::SetWindowText(refs, ref.c_str());
        }
        TakeFocus(m_editQuantity.m_hWnd);
    }
    OnInstrumentChanged();
}

// Looks the instrument up by code, then by short name, and selects it in the combo if listed
// there. A rowId of -1 in the result means that neither search found it. CB_SETCURSEL sends no
// change notice, so callers run OnInstrumentChanged themselves.
SSecurityInfo CTabEdit_Order2::SelectInstrument(const std::string& market, const std::string& text) {
    QvModel::CModel* model = GetModel();
    SSecurityInfo instrument = model ? model->GetInstrumentBySecCode(market, text) : SSecurityInfo();
    // A row may name the instrument by its short name; the combo lists the codes.
    if (instrument.rowId == -1 && model) instrument = model->GetInstrument(market, text);
    const std::string code = instrument.rowId != -1 ? instrument.name : text;
    const HWND combo = GetDlgItem(IDC_EDITOR_INSTRUMENT);
    // The whole entry must match here, so "AB" does not select "ABC" as a search by beginning
    // would.
    const LRESULT item = ::SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(code.c_str()));
    if (item != CB_ERR) ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    return instrument;
}

// Moves the focus along the user's own order of controls from the settings. False means the focus
// has not moved: no settings, a focus outside the list, or no usable neighbour.
bool CTabEdit_Order2::MoveFocusByTradeOrder(bool forward) {
    app::IMainWindowServices* window = OrderServices().window;
    if (!window || !window->GetSettings()) return false;
    const std::vector<STradeControl> order = window->GetSettings()->m_trade.Controls;
    const HWND focus = ::GetFocus();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const HWND control = GetDlgItem(order[i].id);
        // Inside a combo the focus sits on its child edit, so a control also counts as current
        // when it contains the focused window.
        if (!control || (control != focus && !::IsChild(control, focus))) continue;
        // The list does not wrap: forward from the last control and back from the first both give
        // false.
        if (forward ? i + 1 >= order.size() : i == 0) return false;
        // Only the direct neighbour is tried: with A, B, C in the list and B disabled, going
        // forward from A returns false and does not jump to C.
        const HWND next = GetDlgItem(order[forward ? i + 1 : i - 1].id);
        if (!next || !::IsWindowVisible(next) || !::IsWindowEnabled(next)) return false;
        ::SetFocus(next);
        return true;
    }
    return false;
}
