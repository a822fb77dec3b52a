/*
 * Runs the dialog that turns a base price, two spreads and a quantity into a pair of orders, one
 * buy and one sell. Changes of market, client and instrument refill the dependent fields and keep
 * the price step and the account flag that later steps rely on. OnSend checks that the fields are
 * filled, then takes either the connector path or the server path. Both get their rounded figures
 * from CheckedLegs, put one question for the pair through ConfirmOrder, and place the buy before
 * the sell. The dialog closes after a successful send and otherwise stays open with its input.
 */
#include "terminal/orders/ui/TabEditMmorder.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/ui/controls/Button.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/TreeView.h"
#include "platform/ui/frame/Frame.h"
#include "terminal/app/Model.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/OrderDescription.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/connectors/RouterOrders.h"
#include "terminal/foundation/Exception.h"
#include "terminal/orders/MarketMakerOrder.h"
#include "terminal/orders/OrderSending.h"
#include "terminal/orders/OrderServices.h"
#include "terminal/server/OrderGate.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"

namespace {

constexpr const char* kMarketMakerPlace = "CTabEdit_Mmorder::OnSend";

std::string MmText(UINT id) { return platform::ui::LoadStringText(id); }

// Without a window or settings the answer is true, so when the switch cannot be read the user is
// asked rather than skipped.
bool MmWarningOn(app::IMainWindowServices* window, const char* name) {
    CSettings* settings = window ? window->GetSettings() : nullptr;
    return !settings || settings->IsWarningOn(name);
}

}  // namespace

UINT CTabEdit_Mmorder::GetDialogId() const { return IDD_MM_ORDER; }

// A control that does not exist reads as empty text, the same as a blank field, so callers cannot
// tell the two apart.
std::string CTabEdit_Mmorder::Text(int id) const {
    const HWND control = GetDlgItem(id);
    return control ? platform::ui::WindowText(control) : std::string();
}

void CTabEdit_Mmorder::SetText(int id, const std::string& text) {
    if (const HWND control = GetDlgItem(id)) ::SetWindowText(control, text.c_str());
}

// A control counts as active when it exists, is enabled and is visible. IsWindowVisible also looks
// at the parents, so while the dialog is hidden its fields are inactive. OnSend and ConfirmOrder
// use this to leave out fields that the current mode does not offer.
bool CTabEdit_Mmorder::IsActive(int id) const {
    const HWND control = GetDlgItem(id);
    return control && ::IsWindowEnabled(control) && ::IsWindowVisible(control);
}

BOOL CTabEdit_Mmorder::OnInitDialog(HWND, LPARAM) {
    const SEditRowRequest& context = GetEditContext();
    // An edited order must still be active.
    if (context.m_nOperation == SEditRowRequest::kEdit && context.m_nKind != 7) {
        // A missing table or row that throws is treated like an order that is no longer active:
        // the editor closes. Empty or non-numeric condition text becomes 0 through atoi, which is
        // not on the list and closes it too. Both exits come before the controls are subclassed.
        try {
            QvDb2::CTable& table = FindEditedTable();
            const QvDb2::CRow row = table.GetRow(CVarType(static_cast<long long>(context.m_nRowKey)));
            const int condition = std::atoi(QvOrder::RowFieldText(row, table, "I_ORDER_CONDITION").c_str());
            if (condition != 12 && condition != 13 && condition != 15 && condition != 20 && condition != 26) {
                CloseDialog();
                return TRUE;
            }
        } catch (...) {
            CloseDialog();
            return TRUE;
        }
    }
    // The edits are attached first because OnInstrumentChanged, called below, sets the step of
    // both spread fields and writes their default values.
    m_price.SubclassWindow(GetDlgItem(IDC_MM_PRICE));
    m_price.SetStep(0.01);
    m_buySpread.SubclassWindow(GetDlgItem(IDC_MM_BUY_SPREAD));
    m_sellSpread.SubclassWindow(GetDlgItem(IDC_MM_SELL_SPREAD));
    m_quantity.SubclassWindow(GetDlgItem(IDC_MM_QUANTITY));
    m_quantity.SetStep(1);
    InitDialogControls();
    // ThinMarketTree just removes nodes, so the tree has to be filled by then. OnInstrumentChanged
    // is called by hand to give the code, lot and spreads their first values.
    ThinMarketTree();
    OnInstrumentChanged();
    // Kind 3 changes the title here and the question in ConfirmOrder; the two tests belong
    // together.
    if (context.m_nKind == 3) ::SetWindowText(m_hWnd, MmText(IDS_MM_EXECUTE_TITLE).c_str());
    platform::ui::CenterWindow(m_hWnd, nullptr);
    ::ShowWindow(m_hWnd, SW_SHOW);
    return TRUE;
}

// Removes from the tree the markets that IsMarketMakerMarket rejects. It walks a separate map of
// markets, chosen or available depending on the filter, so deleting nodes does not disturb the
// loop. Nodes are found by market name, not by code, and a name that is not in the tree is passed
// over.
void CTabEdit_Mmorder::ThinMarketTree() {
    QvModel::CModel* model = GetModel();
    if (!model) return;
    QvModel::CMarketMap markets;
    if (model->IsMarketFilterOn())
        model->GetChosenMarkets(markets);
    else
        model->GetAvailableMarkets(markets);
    for (const auto& [code, market] : markets) {
        if (QvOrder::IsMarketMakerMarket(code, QvModel::CModel::IsDerivativesMarket(code))) continue;
        if (const HTREEITEM item = GetMarketSelector().FindItemByText(market.name.c_str()))
            ::SendMessage(GetMarketSelector().GetTree(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
    }
}

// Looks up the chosen instrument in the current market and refreshes what depends on it. A rowId
// of -1 means it was not found: the code and lot are cleared and the step becomes 0. The code
// written here is what CheckedLegs and both send paths read back later, so it has to be current
// before sending.
void CTabEdit_Mmorder::OnInstrumentChanged() {
    QvModel::CModel* model = GetModel();
    if (!model || !m_hWnd) return;
    const SSecurityInfo instrument =
        model->GetInstrumentBySecCode(model->GetCurrentMarketCode(), Text(IDC_EDITOR_INSTRUMENT));
    const bool known = instrument.rowId != -1;
    SetText(IDC_MM_CODE, known ? instrument.name : std::string());
    SetText(IDC_MM_LOT, known ? std::to_string(instrument.lotSize) : std::string());
    m_priceStep = known ? QvOrder::SpreadStep(instrument.minStep) : 0;
    m_buySpread.SetStep(m_priceStep);
    m_sellSpread.SetStep(m_priceStep);
    // Default spreads follow the instrument until the user edits one; from then on the typed
    // values survive a change of instrument.
    if (!m_spreadsUntouched) return;
    const auto [buy, sell] = QvOrder::DefaultSpreads(m_priceStep);
    // Writing to an edit control sends EN_CHANGE at once, which comes back through OnCommand to
    // OnSpreadChange. The flag marks those calls as the program's own; without it the first
    // defaults would count as typed and would not be replaced for the next instrument. It is
    // cleared after the direct call below for the same reason.
    m_settingSpreads = true;
    SetText(IDC_MM_BUY_SPREAD, QvOrder::SpreadText(buy));
    SetText(IDC_MM_SELL_SPREAD, QvOrder::SpreadText(sell));
    OnSpreadChange();
    m_settingSpreads = false;
}

// Shows the distance between the spreads as sell minus buy: a sell spread of 3 and a buy spread of
// -2 give 5. The fallback for a field without a usable number is 0, so the total stays defined
// while the user is typing.
void CTabEdit_Mmorder::OnSpreadChange() {
    if (!m_settingSpreads) m_spreadsUntouched = false;
    auto number = [&](int id) { return TypedNumberOr(Text(id), 0); };
    SetText(IDC_MM_SPREAD, QvOrder::SpreadText(number(IDC_MM_SELL_SPREAD) - number(IDC_MM_BUY_SPREAD)));
}

bool CTabEdit_Mmorder::OnClientChanged(const QvModel::SClientInfo& client) {
    if (!m_hWnd) return false;
    QvModel::CModel* model = GetModel();
    ::EnableWindow(GetDlgItem(IDC_MM_ACCOUNT), TRUE);
    ::EnableWindow(GetDlgItem(IDOK), TRUE);
    // With no account the combo gets an explanatory line instead of a list. That line is not empty
    // text, so the check for an empty account in OnSend would let it through; m_hasAccount is what
    // stops the order. OK stays enabled, and OnSend then tells the user why it refuses.
    m_hasAccount = model && FillAccountCombo(model->GetCurrentMarketCode(), client.id, IDC_MM_ACCOUNT);
    if (!m_hasAccount) {
        const HWND combo = GetDlgItem(IDC_MM_ACCOUNT);
        ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
        const std::string none = MmText(IDS_ORDER_NO_ACCOUNT_USER);
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none.c_str()));
        ::SendMessage(combo, CB_SETCURSEL, 0, 0);
        ::EnableWindow(combo, FALSE);
    }
    return true;
}

// Keeps the current client if it has an id on the new market, and otherwise takes the first client
// in the map that has one. Returns false before the window exists or without a model, and true
// once the controls have been updated, even when no client fits.
bool CTabEdit_Mmorder::OnMarketChanged(const QvModel::CMarket& market) {
    QvModel::CModel* model = GetModel();
    if (!m_hWnd || !model) return false;
    QvModel::SClientInfo client = model->GetCurrentClient();
    if (!model->HasIdForKey(market.code, client.id)) {
        client = QvModel::SClientInfo();
        QvModel::CClientMap clients;
        model->GetClients(clients);
        for (const auto& [id, candidate] : clients)
            if (model->HasIdForKey(market.code, candidate.id)) {
                client = candidate;
                break;
            }
    }
    const HWND accounts = GetDlgItem(IDC_MM_ACCOUNT), clients = GetDlgItem(IDC_EDITOR_CLIENT);
    // No usable client: both combos are disabled, the account combo shows the reason, and
    // m_hasAccount blocks sending until a later change of client or market sets it again.
    if (client.id == -1 || client.login.empty()) {
        ::SendMessage(accounts, CB_RESETCONTENT, 0, 0);
        const std::string none = MmText(IDS_MM_NO_CLIENTS);
        ::SendMessage(accounts, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none.c_str()));
        ::SendMessage(accounts, CB_SETCURSEL, 0, 0);
        ::EnableWindow(accounts, FALSE);
        ::EnableWindow(clients, FALSE);
        m_hasAccount = false;
        return true;
    }
    ::EnableWindow(accounts, TRUE);
    ::EnableWindow(clients, TRUE);
    m_hasAccount = true;
    // The client combo lists the clients by their full names.
    const LRESULT found = ::SendMessage(clients, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(client.fullName.c_str()));
    // CB_SETCURSEL sends no CBN_SELCHANGE, so OnClientSelChange is called directly afterwards. If
    // the name is not in the list, the combo keeps its selection. The instrument is looked up
    // again because its code, lot and step depend on the market.
    if (found != CB_ERR) ::SendMessage(clients, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    OnClientSelChange();
    OnInstrumentChanged();
    return true;
}

void CTabEdit_Mmorder::OnRequestedRow(const std::string& table, DWORD keyLow, DWORD keyHigh,
                                      const QvDb2::CRow* row) {
    const SEditRowRequest& context = GetEditContext();
    // Joins the two halves of the key: high 1 and low 5 give 4294967301. The high half is widened
    // before the shift, since shifting a 32-bit value by 32 is undefined. A reply for another
    // table or key is ignored.
    const std::int64_t key = (static_cast<std::int64_t>(keyHigh) << 32) | keyLow;
    if (!m_hWnd || table != context.m_strTable || key != context.m_nRowKey) return;
    app::IMessages* messages = OrderServices().messages;
    if (!row) {
        if (messages)
            messages->ShowError(MmText(IDS_ORDER_ERROR), MmText(IDS_ORDER_NO_DATA), 0, 0, true, true);
        return;
    }
    // The remaining size replaces the quantity when the table has that column; the index -1 stands
    // for a missing one. If reading fails, the quantity keeps its text and the controls are still
    // enabled below, so the user can type it.
    try {
        QvDb2::CTable& edited = FindEditedTable();
        if (edited.GetColumnIndex("I_REMAINDER_SIZE", -1) >= 0)
            SetText(IDC_MM_QUANTITY, QvOrder::RowFieldText(*row, edited, "I_REMAINDER_SIZE"));
    } catch (...) {
    }
    for (int id : {IDOK, IDC_MM_QUANTITY_LABEL, IDC_MM_QUANTITY}) ::EnableWindow(GetDlgItem(id), TRUE);
}

// Asks about the pair with the labels and texts the dialog shows at that moment. Price and notes
// are listed only while active. Anything but Yes gives false, and so does a missing message
// service, so the orders are not sent without an answer.
bool CTabEdit_Mmorder::ConfirmOrder() {
    auto label = [&](int id) { return Text(id); };
    std::vector<std::pair<std::string, std::string>> lines = {
        {label(IDC_MM_MARKET_LABEL), GetMarketSelector().GetItemText(GetMarketSelector().GetSelectedItem())},
        {label(IDC_MM_CLIENT_LABEL), Text(IDC_EDITOR_CLIENT)},
        {label(IDC_MM_ACCOUNT_LABEL), Text(IDC_MM_ACCOUNT)},
        {label(IDC_MM_INSTRUMENT_LABEL), Text(IDC_EDITOR_INSTRUMENT)},
        {label(IDC_MM_CODE_LABEL), Text(IDC_MM_CODE)},
        {label(IDC_MM_LOT_LABEL), Text(IDC_MM_LOT)},
    };
    if (IsActive(IDC_MM_PRICE)) lines.emplace_back(label(IDC_MM_PRICE_LABEL), Text(IDC_MM_PRICE));
    lines.emplace_back(label(IDC_MM_QUANTITY_LABEL), Text(IDC_MM_QUANTITY));
    if (IsActive(IDC_MM_NOTES)) lines.emplace_back(label(IDC_MM_NOTES_LABEL), Text(IDC_MM_NOTES));
    const std::string question =
        MmText(GetEditContext().m_nKind == 3 ? IDS_MM_CONFIRM_EXECUTE : IDS_MM_CONFIRM_PLACE);
    const std::string text = QvOrder::MarketMakerConfirmation(question, lines);
    app::IMessages* messages = OrderServices().messages;
    return messages &&
           messages->MessageBoxText(m_hWnd, text, MmText(IDS_ORDER_CONFIRMATION), MB_YESNO) == IDYES;
}

// Validates in a fixed order and stops at the first problem, so one message appears at a time.
// Both lambdas return false, which lets a check report and leave in one statement. This stage
// tests that fields are filled; the values themselves are checked in CheckedLegs.
bool CTabEdit_Mmorder::OnSend() {
    app::IMessages* messages = OrderServices().messages;
    QvModel::CModel* model = GetModel();
    if (!messages || !model) return false;
    auto fail = [&](UINT text) {
        messages->MessageBoxByIdEx(m_hWnd, MB_OK, text, IDS_ORDER_ERROR);
        return false;
    };
    auto failText = [&](const char* text) {
        messages->MessageBoxText(m_hWnd, text, MmText(IDS_ORDER_ERROR), MB_OK);
        return false;
    };
    if (!m_hasAccount) return fail(IDS_ORDER_NEED_ACCOUNT);
    if (Text(IDC_EDITOR_INSTRUMENT).empty()) return fail(IDS_ORDER_NO_INSTRUMENT);
    if (Text(IDC_MM_ACCOUNT).empty()) return fail(IDS_ORDER_NO_ACCOUNT);
    if (Text(IDC_MM_PRICE).empty() && IsActive(IDC_MM_PRICE)) return fail(IDS_ORDER_NO_PRICE);
    if (Text(IDC_MM_BUY_SPREAD).empty() && IsActive(IDC_MM_BUY_SPREAD))
        return failText("Не задан спрэд на покупку");
    if (Text(IDC_MM_SELL_SPREAD).empty() && IsActive(IDC_MM_SELL_SPREAD))
        return failText("Не задан спрэд на продажу");
    // Unlike the price and the spreads, the quantity is required whenever it is visible, even if
    // it is disabled.
    if (Text(IDC_MM_QUANTITY).empty() && ::IsWindowVisible(GetDlgItem(IDC_MM_QUANTITY)))
        return fail(IDS_ORDER_NO_QUANTITY);

    const std::string market = model->GetCurrentMarketCode();
    const bool sent =
        ConnectorsManager::IsExternalConnectorActive() ? SendToConnector(market) : SendToServer(market);
    if (sent) CloseDialog();
    return sent;
}

// Returns exactly three figures in a fixed order, buy price, sell price and quantity, which
// callers address by index. An empty result means a figure was refused and the error has already
// been shown, so callers just stop. An unknown instrument is checked with a step of 0.
std::vector<QvOrder::SFigure> CTabEdit_Mmorder::CheckedLegs(const std::string& market) {
    QvModel::CModel* model = GetModel();
    const SSecurityInfo instrument =
        model ? model->GetInstrumentBySecCode(market, Text(IDC_MM_CODE)) : SSecurityInfo();
    const QvOrder::SFigureRules rules =
        QvOrder::FigureRules(market, instrument.rowId != -1 ? instrument.minStep : 0);
    using QvOrder::EFigure;
    // The typed base price on its step; the legs from it and the spreads, put on the step.
    QvOrder::SFigure base = QvOrder::TypedFigure("I_PRICE", EFigure::kPrice, "Цена", Text(IDC_MM_PRICE));
    // The leg prices are computed from the typed texts, not from base. The base price is therefore
    // checked as a figure of its own, and first, so a bad one is reported under its own name
    // rather than as a bad buy or sell price.
    const QvOrder::SMarketMakerPrices prices =
        QvOrder::MarketMakerPrices(Text(IDC_MM_PRICE), Text(IDC_MM_BUY_SPREAD), Text(IDC_MM_SELL_SPREAD));
    std::vector<QvOrder::SFigure> legs = {
        QvOrder::NumberFigure("I_PRICE", EFigure::kPrice, "Цена покупки", prices.buy),
        QvOrder::NumberFigure("I_PRICE", EFigure::kPrice, "Цена продажи", prices.sell),
        QvOrder::TypedFigure("I_QUANTITY", EFigure::kQuantity, "Количество", Text(IDC_MM_QUANTITY))};
    for (QvOrder::SFigure* figure : {&base, &legs[0], &legs[1], &legs[2]})
        if (const std::string refusal = QvOrder::CheckFigure(*figure, rules); !refusal.empty()) {
            ShowSendError("Заявки не отправлены: " + refusal);
            return {};
        }
    return legs;
}

void CTabEdit_Mmorder::ShowSendError(const std::string& text) {
    if (app::IMessages* messages = OrderServices().messages)
        messages->ShowError(MmText(IDS_ORDER_ERROR), text, 0, 0, true, true);
}

// Builds two rows of one catalog transaction and sends them as a single action. False means
// nothing more to do for the caller: the dialog stays open. A missing service, server or model
// ends it without a message.
bool CTabEdit_Mmorder::SendToServer(const std::string& market) {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    CServerController* server =
        services ? services->GetServerController(GetEditContext().m_nServer) : nullptr;
    QvModel::CModel* model = GetModel();
    if (!OrderServices().messages || !server || !model) return false;
    try {
        using QvModel::CModel;
        const QvOrder::SMarketMakerTransaction choice = QvOrder::ChooseMarketMakerTransaction(
            market,
            CModel::IsEquityMarket(market) || CModel::IsNegotiatedMarket(market) ||
                CModel::IsRepoMarket(market),
            model->GetMarket(market).kind != 0);
        const std::string name = server->GetCatalogTransactionName(choice.type, choice.code);
        CServerDataSource* source = server->GetServerDataSource();
        QvDb2::CTable* table = &QvOrder::TransactionTable(source, name, kMarketMakerPlace);
        QvDb2::CRow row(*table);
        // Defaults go in first so that the form's values, put below, overwrite them.
        server->ApplyFieldDefaults(name, row);
        std::string code, reference;
        // The account combo shows one text that holds both parts; they go to I_ACCOUNT and
        // I_BROKERREF.
        SplitCodeAndName(Text(IDC_MM_ACCOUNT), code, reference);
        const std::vector<QvOrder::SFigure> legs = CheckedLegs(market);
        if (legs.empty()) return false;
        auto put = [&](const char* field, const CVarType& value) { row.TrySetField(*table, field, value); };
        put("I_SECCODE", CVarType(Text(IDC_MM_CODE).c_str()));
        put("I_SECBOARD", CVarType(market.c_str()));
        put("I_NOTICE", CVarType(Text(IDC_MM_NOTES).c_str()));
        put("I_BROKERREF", CVarType(reference.c_str()));
        put("I_ACCOUNT", CVarType(code.c_str()));
        put("I_USE_MARGIN", CVarType(118LL));
        // The pair is one action: checked whole, asked once, the sell only after the buy went.
        QvOrder::SOrderAction action;
        action.server = server;
        action.owner = m_hWnd;
        action.caption = MmText(IDS_ORDER_ERROR);
        action.ask = [this] { return ConfirmOrder(); };
        // Each leg starts from a copy of the common row and then gets its own side and price. The
        // buy takes legs[0] and the sell legs[1], while legs[2], the quantity, is shared. The
        // order of this loop is the order of the legs in the action.
        for (const bool buy : {true, false}) {
            QvOrder::SGateOrder& leg = action.orders.emplace_back();
            leg.transaction = name;
            leg.board = market;
            leg.secCode = Text(IDC_MM_CODE);
            leg.name = Text(IDC_MM_CODE) + (buy ? " на покупку" : " на продажу");
            leg.row = row;
            leg.row.TrySetField(*table, "I_BUYSELL", CVarType(buy ? "B" : "S"));
            leg.figures = {legs[buy ? 0 : 1], legs[2]};
        }
        return QvOrder::SendOrders(action);
    } catch (const Win32::CException& e) {
        ShowSendError(e.GetMessage());
    } catch (...) {
        ShowSendError("Unknown error accessing table");
    }
    return false;
}

// Sends the pair as two separate orders through the connector. The figures are checked before the
// question, so the user is not asked to confirm an order that would then be refused.
bool CTabEdit_Mmorder::SendToConnector(const std::string& market) {
    QvModel::CModel* model = GetModel();
    if (!model) return false;
    const std::vector<QvOrder::SFigure> legs = CheckedLegs(market);
    if (legs.empty()) return false;
    // One question for the pair, before either order goes; the legs ask nothing of their own.
    if (MmWarningOn(OrderServices().window, "order") && !ConfirmOrder()) return false;
    std::string code, reference;
    SplitCodeAndName(Text(IDC_MM_ACCOUNT), code, reference);
    // The buy goes first. If it is refused, the loop ends before the sell is created; if the sell
    // is refused, the buy has already gone. The two messages differ so that the user knows which
    // orders exist.
    for (const bool buy : {true, false}) {
        SOrderDescription d;
        d.requestKind = 1;
        d.board = market;
        d.boardKnown = 1;
        d.secCode = Text(IDC_MM_CODE);
        d.known = SOrderInstrument::kSecCodeKnown;
        d.accountGiven = 1;
        d.account = code;
        d.clientId = model->GetCurrentClient().id;
        d.useMargin = 1;
        // The quantity comes from the checked figure's text, not from the field, so both legs
        // carry the same accepted number.
        d.quantity = std::atoll(legs[2].written.c_str());
        // Both legs are limits at their prices, on a derivatives market as elsewhere.
        d.orderType = 2;
        d.priceText = legs[buy ? 0 : 1].written;
        d.price = *legs[buy ? 0 : 1].value;
        d.direction = buy ? 1 : 2;
        d.mayConfirm = false;
        if (!SendLiveOrder(CreateTmSimpleOrder(d))) {
            ShowSendError(buy ? "Заявка " + d.secCode +
                                    " на покупку не принята коннектором; заявка на продажу не отправлена."
                              : "Заявка " + d.secCode +
                                    " на продажу не принята коннектором; заявка на покупку отправлена.");
            return false;
        }
    }
    return true;
}

// Opens the conditional cancel editor for the same server and the current market. Without openers
// or a model the click does nothing.
void CTabEdit_Mmorder::OnCancelByCondition() {
    app::IWindowOpeners* openers = OrderServices().openers;
    QvModel::CModel* model = GetModel();
    if (!openers || !model) return;
    SEditRowRequest request;
    request.m_nServer = GetEditContext().m_nServer;
    request.m_strTable = "DEL_ORDERS";
    request.m_strMarket = model->GetCurrentMarketCode();
    request.m_nOperation = SEditRowRequest::kNew;
    request.m_values.push_back(CVarType(Text(IDC_EDITOR_INSTRUMENT).c_str()));
    openers->ShowRowEditor(request, true);
}

BOOL CTabEdit_Mmorder::OnCommand(WORD id, WORD code, HWND control) {
    switch (id) {
        case IDOK:
            // The result is not needed here, because OnSend closes the dialog itself on success
            // and shows its own errors.
            if (code == BN_CLICKED) OnSend();
            return TRUE;
        case IDCANCEL:
            CloseDialog();
            return TRUE;
        case IDC_MM_CANCEL_BY_CONDITION:
            if (code == BN_CLICKED) OnCancelByCondition();
            return TRUE;
        case IDC_MM_BUY_SPREAD:
        case IDC_MM_SELL_SPREAD:
            // This also fires when OnInstrumentChanged writes the default spreads; OnSpreadChange
            // tells the cases apart by its flag.
            if (code == EN_CHANGE) OnSpreadChange();
            return TRUE;
        case IDC_EDITOR_INSTRUMENT:
            // A new selection is handled here and does not reach the base class; the combo's other
            // notifications do, through the call at the end.
            if (code == CBN_SELCHANGE) {
                OnInstrumentChanged();
                return TRUE;
            }
            break;
        default:
            break;
    }
    return CQvDlgBase::OnCommand(id, code, control);
}

// Makes a new dialog for each request under the name "CTabEdit_Mmorder". The request is not used
// by the factory; the dialog takes its data from GetEditContext.
void RegisterMarketMakerEditor(app::IWindowOpeners& openers) {
    openers.RegisterRowEditor("CTabEdit_Mmorder", [](const SEditRowRequest&) {
        return std::unique_ptr<app::IRowEditor>(std::make_unique<CTabEdit_Mmorder>());
    });
}
