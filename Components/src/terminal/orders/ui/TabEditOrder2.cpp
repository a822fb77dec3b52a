/*
 * Runs the order ticket dialog: it follows the current client, market and instrument, shows their
 * accounts, quotes and lists, and can load an existing order into its controls. Start-up first
 * checks that an edited order may still change, then fills the lists, builds the layouts and
 * restores the account; later changes refill what depends on them and go through
 * ApplyMarketLayout. Quote rows arrive in DoUpdate, which keeps the newest price and posts one
 * message to show it. An edited order takes one of two roads, kept in m_editRoad: the market's
 * move transaction, or a replacement in which m_replace judges from the old order's row when the
 * new one may go. SetReadyToSend ties the OK button to that state.
 */
#include "terminal/orders/ui/TabEditOrder2.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/TreeView.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/frame/Frame.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/foundation/ui/WorkArea.h"
#include "terminal/orders/OrderSending.h"
#include "terminal/orders/OrderServices.h"
#include "terminal/orders/ui/OrderPacksView.h"
#include "terminal/orders/ui/TabEditMmorder.h"
#include "terminal/orders/ui/TabEditOrder2Support.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"

using order_ticket::ClientRect;
using order_ticket::HasField;
using order_ticket::Load;

namespace {

constexpr COLORREF kBuyColour = RGB(0, 255, 0);
constexpr COLORREF kSellColour = RGB(255, 0, 0);
constexpr UINT kToggleDirectionCommand = 33443;
// Posted by DoUpdate to the ticket's own window and answered in ProcessWindowMessage. It lies in
// the WM_APP range, so it cannot meet a system message.
constexpr UINT kLastPriceMessage = WM_APP + 61;
constexpr const char* kPlace = "TabEdit_Order2";
constexpr int kHelpTopic = 10014;
// Compared after the low four bits of wParam are masked off, since Windows uses those bits itself
// in WM_SYSCOMMAND.
constexpr WPARAM kSystemCommandContextHelp = 0xF180;  // SC_CONTEXTHELP
// What a move transaction cannot change: only price and lots stay editable.
constexpr int kMovedOrderFixed[] = {IDC_TICKET_TERM_DENY,  IDC_TICKET_REMAINDER,   IDC_EDITOR_MARKET,
                                    IDC_EDITOR_CLIENT,     IDC_TICKET_ACCOUNT,     IDC_TICKET_BROKERREF,
                                    IDC_EDITOR_INSTRUMENT, IDC_TICKET_MORE,        IDC_TICKET_BUY,
                                    IDC_TICKET_SELL,       IDC_TICKET_MARKET_PRICE};

// Reads a field through its text. Empty text gives the caller's absent value, while "0" gives 0,
// so a caller can tell the two apart by its choice of absent. Text that is no number also gives 0,
// not absent.
long long FieldNumber(const QvDb2::CRow& row, const QvDb2::CTable& table, const char* field,
                      long long absent) {
    const std::string text = QvOrder::RowFieldText(row, table, field);
    return text.empty() ? absent : std::atoll(text.c_str());
}

}  // namespace

// Shared by the tickets and null until SetHotKeysManager is called, so it is tested before each
// use.
IHotKeysManager* CTabEdit_Order2::s_hotKeys = nullptr;

// The lambda runs at once, because the base class needs its data source before the members of this
// class exist. The server number comes as a parameter, the edit context being no help this early.
CTabEdit_Order2::CTabEdit_Order2(int serverIndex)
    : CDataConsumer([serverIndex]() -> QvController::CDataConsumerSupport* {
          connectors::IRouteServices* services = connectors::GetRouteServices();
          return services ? services->GetServerController(serverIndex) : nullptr;
      }()) {
    // Group number to state: group 2 starts at 1, the others at 0. FillControlsFromRow later sets
    // group 3 from the row's I_BLOCKFUNDS.
    m_groupStates = {{1, 0}, {2, 1}, {3, 0}, {4, 0}};
}

CTabEdit_Order2::~CTabEdit_Order2() {
    // WM_DESTROY removes the handler too. The call here covers a ticket that goes without that
    // message, so the manager is not left with a pointer to a dead object; RemoveHandler therefore
    // has to accept a second call for one ticket.
    if (s_hotKeys) s_hotKeys->RemoveHandler(this);
    if (m_packFont) DeleteObject(m_packFont);
}

// Set the manager before the first ticket opens: a ticket registers itself once, in OnInitDialog,
// and removes itself from whatever manager is set at the time it goes.
void CTabEdit_Order2::SetHotKeysManager(IHotKeysManager* manager) { s_hotKeys = manager; }

UINT CTabEdit_Order2::GetDialogId() const { return IDD_ORDER_TICKET; }

// ---- small helpers ----

CServerController* CTabEdit_Order2::Server() const {
    // Looked up at each call by the edit context's server number, so the pointer follows the
    // present request and is not kept. It is null without route services, and callers test for
    // that.
    connectors::IRouteServices* services = connectors::GetRouteServices();
    return services ? services->GetServerController(GetEditContext().m_nServer) : nullptr;
}

// The market is the model's, not the text in the selector. Code that switches the market has to do
// so before it reads this; without a model the answer is an empty string.
std::string CTabEdit_Order2::CurrentMarket() const {
    QvModel::CModel* model = GetModel();
    return model ? model->GetCurrentMarketCode() : std::string();
}

std::string CTabEdit_Order2::InstrumentText() const { return Text(IDC_EDITOR_INSTRUMENT); }

std::string CTabEdit_Order2::Text(int id) const {
    const HWND control = GetDlgItem(id);
    return control ? platform::ui::WindowText(control) : std::string();
}

void CTabEdit_Order2::SetText(int id, const std::string& text) {
    // While the price box shows the market price, a new price is kept in m_typedPrice and the box
    // is left alone. Writing to the box here would replace the market price on view and lose the
    // split between the two.
    if (id == IDC_TICKET_PRICE && m_marketPriceShown) {
        m_typedPrice = text;
        return;
    }
    if (const HWND control = GetDlgItem(id)) ::SetWindowText(control, text.c_str());
}

bool CTabEdit_Order2::Checked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }

void CTabEdit_Order2::Check(int id, bool on) {
    ::CheckDlgButton(m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED);
}

void CTabEdit_Order2::Show(int id, bool show) {
    if (const HWND control = GetDlgItem(id)) ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void CTabEdit_Order2::Enable(int id, bool enable) {
    // Once subclassed, the two numeric edits are switched through their wrapper objects; before
    // that, when m_hWnd is still null, the plain window call below serves.
    if (id == IDC_TICKET_PRICE && m_editPrice.m_hWnd) {
        m_editPrice.EnableWindow(enable);
        return;
    }
    if (id == IDC_TICKET_QUANTITY && m_editQuantity.m_hWnd) {
        m_editQuantity.EnableWindow(enable);
        return;
    }
    if (const HWND control = GetDlgItem(id)) ::EnableWindow(control, enable ? TRUE : FALSE);
}

// Reads the control's own WS_VISIBLE style. IsWindowVisible would also ask the parent, and would
// answer false for each control while the ticket itself is still hidden during start-up.
bool CTabEdit_Order2::IsVisibleControl(int id) const {
    const HWND control = GetDlgItem(id);
    return control && (::GetWindowLong(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The edit lock wins over any caller: with m_editLocked set, SetReadyToSend(true) still leaves the
// ticket not ready. A send in progress greys the button but leaves m_readyToSend true, so the two
// can differ.
void CTabEdit_Order2::SetReadyToSend(bool ready) {
    m_readyToSend = ready && !m_editLocked;
    Enable(IDOK, m_readyToSend && !m_sending);
}

// Tells the user why and closes the ticket. Callers return straight after it, as the dialog is on
// its way out.
void CTabEdit_Order2::CloseWithReason(const std::string& text) {
    if (app::IMessages* messages = OrderServices().messages)
        messages->ShowError(Load(IDS_ORDER_ERROR), text, kEventError, 0, true, true);
    CloseDialog();
}

// Rethrows the captured exception to sort it by type: a Win32::CException gives its own text,
// anything else the general one. It ends in the event log and nothing leaves this method, which
// lets callers in update handlers carry on. The pointer must hold an exception; rethrowing a null
// one is undefined.
void CTabEdit_Order2::ReportError(const std::exception_ptr& error) {
    std::string text = "Unknown error accessing table";
    try {
        std::rethrow_exception(error);
    } catch (const Win32::CException& e) {
        text = e.GetMessage();
    } catch (...) {
    }
    if (app::IMessages* messages = OrderServices().messages) messages->GetEventLog().AddEvent(0, text, "");
}

// ---- start-up ----

BOOL CTabEdit_Order2::OnInitDialog(HWND, LPARAM) {
    // Registered before the checks below that may close the ticket; WM_DESTROY takes the handler
    // off again on those paths as well.
    if (s_hotKeys) s_hotKeys->AddHandler(this);
    const SEditRowRequest& context = GetEditContext();

    // An edited order must be in a condition that may change.
    if (context.m_nOperation == SEditRowRequest::kEdit && context.m_nKind != 7) {
        // The row is fetched afresh by its key. A missing table, a missing row reported by
        // exception, or a condition that forbids editing each end the ticket here, before a
        // control has been subclassed or a list filled.
        try {
            QvDb2::CTable& table = FindEditedTable();
            const QvDb2::CRow row = table.GetRow(CVarType(static_cast<long long>(context.m_nRowKey)));
            // A row without the field gives -1, which OpensForEdit judges like any other
            // condition.
            const int condition = static_cast<int>(FieldNumber(row, table, "I_ORDER_CONDITION", -1));
            if (!QvOrder::OpensForEdit(condition)) {
                CloseWithReason(Load(IDS_ORDER_NOT_EDITABLE));
                return TRUE;
            }
        } catch (const Win32::CException& e) {
            CloseWithReason(e.GetMessage());
            return TRUE;
        } catch (...) {
            CloseWithReason("Unknown error accessing table");
            return TRUE;
        }
    }
    // Cancelling an order shows no window: a cancel the user declined goes quietly, one that could
    // not go has said why.
    if (context.m_nKind == 1) {
        // An edit request of this kind has already passed the condition check above. The result is
        // kept in a member because the ticket closes in the next step.
        m_cancelSent = CancelEditedOrder();
        CloseDialog();
        return TRUE;
    }

    // Kept before an edit changes the caption; OnEditContextSet puts it back when the edit is
    // dropped.
    m_newOrderCaption = platform::ui::WindowText(m_hWnd);
    // The price gets neither the integer nor the not-negative flag that the quantity has: a price
    // may have a fraction, a quantity counts whole lots.
    m_editPrice.ModifyEditStyle(0, kEditNumeric);
    m_editQuantity.ModifyEditStyle(0, kEditNumeric | kEditInteger | kEditNotNegative);
    m_editPrice.SubclassWindow(GetDlgItem(IDC_TICKET_PRICE));
    m_editQuantity.SubclassWindow(GetDlgItem(IDC_TICKET_QUANTITY));
    m_editPrice.SetToolTipText(Load(IDS_ORDER_PRICE_TIP).c_str());
    m_editQuantity.SetToolTipText(Load(IDS_ORDER_QUANTITY_TIP).c_str());
    // EM_LIMITTEXT holds back typing only. Text put in by SetText may be longer than 15 characters
    // and is not cut.
    for (int id : {IDC_TICKET_PRICE, IDC_TICKET_QUANTITY, IDC_TICKET_ORDER_SUM, IDC_TICKET_VOLUME,
                   IDC_TICKET_PFTS_FROM, IDC_TICKET_PFTS_TO})
        ::SendDlgItemMessage(m_hWnd, id, EM_LIMITTEXT, 15, 0);
    m_buttonBuy.SubclassWindow(GetDlgItem(IDC_TICKET_BUY));
    m_buttonSell.SubclassWindow(GetDlgItem(IDC_TICKET_SELL));
    m_buttonBuy.Init();
    m_buttonSell.Init();
    // One button of each pair starts checked, so code that reads a pair finds a choice made.
    Check(IDC_TICKET_EQUAL, true);
    Check(IDC_TICKET_IN_SYSTEM, true);
    Check(IDC_TICKET_EXCHANGE, true);
    if (app::IServerAccess* servers = OrderServices().servers) {
        Check(IDC_TICKET_USE_MARGIN, servers->GetOrderFormCheck());
        m_stickyQuantity = servers->HasStickyOrderValue();
    }
    SetText(1490, "");
    // The lists are filled before an order is loaded, because loading picks entries in them and an
    // empty list has none to pick.
    FillDepositories();
    FillRoutes();
    FillSettleCodes();
    FillBexOrderTypes();
    DefineGroups();
    InitDialogControls();

    ShowStickyState();
    // The sticky quantity goes in ahead of any order's own one, and its box takes the focus;
    // SetFirstFocus may still move it further down.
    if (m_stickyQuantity)
        if (app::IServerAccess* servers = OrderServices().servers) {
            SetText(IDC_TICKET_QUANTITY, std::to_string(servers->GetStickyOrderValue()));
            TakeFocus(m_editQuantity.m_hWnd);
        }
    // Takes the FOREX entry out of the market tree, when there is one, so that it cannot be chosen
    // in this ticket.
    if (const HTREEITEM forex = GetMarketSelector().FindItemByText("FOREX"))
        ::SendMessage(GetMarketSelector().GetTree(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(forex));
    const std::string market = CurrentMarket();
    // A best price is offered just for a plain new order. A request with preset values brings its
    // own figures, which this would overwrite, and the two repo markets named here are left
    // without a quote price.
    if (context.m_nOperation == SEditRowRequest::kNew && context.m_nKind == 0 && context.m_values.empty() &&
        !QvModel::CModel::IsEqRepoMarket(market) && !QvModel::CModel::IsPsRepoMarket(market))
        PutBestPrice();

    MeasureLayoutMetrics();
    if (app::IMainWindowServices* window = OrderServices().window;
        window && window->GetSettings() && window->GetSettings()->m_trade.UseUpSellDirection)
        SwapBuySellButtons();
    BuildLayouts();
    ApplyMarketLayout(market, InstrumentText());
    SetupAccountsAndRestore();
    // Sets the direction it already has, to colour the buttons and figure the margin now that the
    // layouts exist. The check is off because no user asked for a change.
    SetDirection(m_isBuy, false);
    // Placed while still hidden, so the window does not jump on the screen.
    platform::ui::CenterWindow(m_hWnd, ::GetParent(m_hWnd));
    KeepWindowInWorkArea(m_hWnd);
    ::ShowWindow(m_hWnd, SW_SHOW);
    // Comes after SetDirection, since for a new order the first control of the user's cursor order
    // may choose the other direction.
    SetFirstFocus();
    SubscribeQuotes();
    UpdateLastPrice();
    UpdateLastPriceCaption();
    // The mark has served for the request that opened the ticket. Left set, it would make the next
    // OnEditContextSet take the old order's road for its own.
    m_editRoadSet = false;
    // The dialog's first control takes the focus only when the ticket gave it to none.
    return m_focusTaken ? FALSE : TRUE;
}

// Remembers that a control was given the focus. OnInitDialog returns FALSE on that mark; returning
// TRUE would let the dialog manager move the focus to the first control. A null control changes
// nothing, the mark included.
void CTabEdit_Order2::TakeFocus(HWND control) {
    if (!control) return;
    ::SetFocus(control);
    m_focusTaken = true;
}

void CTabEdit_Order2::SwapBuySellButtons() {
    const HWND buy = GetDlgItem(IDC_TICKET_BUY), sell = GetDlgItem(IDC_TICKET_SELL);
    if (!buy || !sell) return;
    // Both rectangles are read before either button moves. Read after the first move, the buy
    // button would already lie on the sell button's place and both would end there. The ids stay
    // with their buttons, so commands are not affected.
    const RECT b = ClientRect(buy, m_hWnd), s = ClientRect(sell, m_hWnd);
    ::MoveWindow(buy, s.left, s.top, s.right - s.left, s.bottom - s.top, TRUE);
    ::MoveWindow(sell, b.left, b.top, b.right - b.left, b.bottom - b.top, TRUE);
}

// The first control of the trade settings' cursor order takes the focus; a direction button there
// also chooses its direction.
void CTabEdit_Order2::SetFirstFocus() {
    app::IMainWindowServices* window = OrderServices().window;
    if (!window || !window->GetSettings()) return;
    const std::vector<STradeControl>& order = window->GetSettings()->m_trade.Controls;
    if (order.empty()) return;
    const int first = order.front().id;
    // A loaded order keeps its direction.
    if (GetEditContext().m_nOperation == SEditRowRequest::kNew) {
        // Unchecked, as this is a setting being applied and not the user pressing the button.
        if (first == IDC_TICKET_SELL) OnSell(false);
        if (first == IDC_TICKET_BUY) OnBuy(false);
    }
    TakeFocus(GetDlgItem(first));
}

// Called when the ticket gets a request. It decides whether the road of an earlier edit still
// holds, and then lays out and restores the ticket for the new request.
void CTabEdit_Order2::OnEditContextSet() {
    if (!m_hWnd || IsClosing()) return;
    // A request that edits no order turns an order's editor back into a new order's ticket: nothing
    // it sends may go as the move or the replacement of the order it showed before.
    if (GetEditContext().m_nOperation != SEditRowRequest::kEdit) m_editLocked = false;
    // m_editRoadSet is true when FillControlsFromRow chose the road for this very request, and
    // then the road stays. Otherwise it is left over from an earlier order, so the road, the
    // replacement gate, the caption and the disabled controls all go back to a new order's state.
    if (!m_editRoadSet && m_editRoad != EEditRoad::kNone) {
        m_editRoad = EEditRoad::kNone;
        m_replace = QvOrder::CReplaceGate();
        // A move request keeps these controls fixed, for MovesOrder stays true by the operation
        // alone.
        if (GetEditContext().m_nOperation != SEditRowRequest::kMove)
            for (int id : kMovedOrderFixed) Enable(id, true);
        ::SetWindowText(m_hWnd, m_newOrderCaption.c_str());
        // Runs after m_editLocked was cleared above; in the other order the lock would keep the
        // button grey.
        SetReadyToSend(m_hasAccount);
    }
    // The mark counts for one request, so it is dropped before the ticket is restored.
    m_editRoadSet = false;
    ApplyMarketLayout(CurrentMarket(), InstrumentText());
    SetupAccountsAndRestore();
}

// ---- client, market, account, instrument ----

bool CTabEdit_Order2::FillAccountCombo(const std::string& board, LONG clientId, int controlId) {
    // Returns false with the combo untouched when the control, the model or the accounts are
    // missing. The caller then has to put its own notice there, or the former client's accounts
    // would stay on view.
    const HWND combo = GetDlgItem(controlId);
    QvModel::CModel* model = GetModel();
    if (!combo || !model) return false;
    std::vector<QvModel::CAccount> accounts;
    if (model->GetSortedAccounts(clientId, board, accounts) == 0) return false;
    ::EnableWindow(combo, TRUE);
    ::SendMessage(combo, WM_SETREDRAW, FALSE, 0);
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    // Redraw is off while the list fills, to avoid a repaint for each line. Turning it on again
    // paints nothing by itself, hence the InvalidateRect at the end. The first account is
    // selected.
    for (const QvModel::CAccount& account : accounts)
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(account.accountCode.c_str()));
    ::SendMessage(combo, WM_SETREDRAW, TRUE, 0);
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
    ::InvalidateRect(combo, nullptr, TRUE);
    return true;
}

// This is the combo's text. With no accounts the combo holds a notice, so the text is an account
// code just while m_hasAccount is true.
std::string CTabEdit_Order2::SelectedAccountCode() const { return Text(IDC_TICKET_ACCOUNT); }

bool CTabEdit_Order2::OnClientChanged(const QvModel::SClientInfo& client) {
    // With an external connector active the accounts are not taken from the model, so a change of
    // client leaves the ticket as it is.
    if (!m_hWnd || ConnectorsManager::IsExternalConnectorActive()) return false;
    const std::string market = CurrentMarket();
    Enable(IDC_TICKET_ACCOUNT, true);
    m_hasAccount = FillAccountCombo(market, client.id, IDC_TICKET_ACCOUNT);
    if (m_hasAccount) {
        // Depends on the account that FillAccountCombo has just selected, so it cannot come
        // earlier.
        FillBrokerRefs(market, client.id, SelectedAccountCode());
    } else {
        const HWND combo = GetDlgItem(IDC_TICKET_ACCOUNT);
        ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
        // The notice takes the place of the accounts and the combo is disabled, so it cannot be
        // picked as one. The broker references go as well, as they belonged to an account no
        // longer shown.
        const std::string none = Load(IDS_ORDER_NO_ACCOUNT_USER);
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none.c_str()));
        ::SendMessage(combo, CB_SETCURSEL, 0, 0);
        ::EnableWindow(combo, FALSE);
        ::SendMessage(GetDlgItem(IDC_TICKET_BROKERREF), CB_RESETCONTENT, 0, 0);
    }
    // Having an account is not enough: the replacement gate is asked too, so a change of client
    // does not free the button while m_replace refuses to send.
    SetReadyToSend(m_hasAccount && m_replace.CanSend());
    using QvModel::CModel;
    if (CModel::IsEquityMarket(market) || CModel::IsNegotiatedMarket(market) ||
        CModel::IsRepoMarket(market) || CModel::IsEqRepoMarket(market) || CModel::IsPsRepoMarket(market) ||
        market == "CNGD") {
        // The refill empties the combo, so the chosen partner is read first and selected again by
        // its text. CB_SELECTSTRING matches the start of an entry and ignores case; a firm not in
        // the new list leaves nothing selected.
        const std::string previous = Text(IDC_TICKET_PARTNER);
        FillPartners(market);
        ::SendMessage(GetDlgItem(IDC_TICKET_PARTNER), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(previous.c_str()));
    } else if (CModel::IsBexMarket(market)) {
        // The same save, refill and reselect as for the partner, for two combos that one call
        // refills.
        const std::string initiator = Text(IDC_TICKET_INITIATOR),
                          counterparty = Text(IDC_TICKET_COUNTERPARTY);
        FillBexFirms();
        ::SendMessage(GetDlgItem(IDC_TICKET_INITIATOR), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(initiator.c_str()));
        ::SendMessage(GetDlgItem(IDC_TICKET_COUNTERPARTY), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(counterparty.c_str()));
    }
    // Needs an instrument and built layouts; during start-up OnInitDialog applies the layout
    // itself.
    if (m_instrument && m_layoutsBuilt) ApplyMarketLayout(market, InstrumentText());
    return true;
}

bool CTabEdit_Order2::OnMarketChanged(const QvModel::CMarket& market) {
    if (!m_hWnd) return false;
    if (market.code == "FEV") {
        // FEV is not traded from the ticket: the tree's first market takes its place.
        const auto root = reinterpret_cast<HTREEITEM>(
            ::SendMessage(GetMarketSelector().GetTree(), TVM_GETNEXTITEM, TVGN_ROOT, 0));
        const std::string text = root ? GetMarketSelector().GetItemText(root) : std::string();
        CServerController* server = Server();
        app::IServerAccess* servers = OrderServices().servers;
        // The tree gives a shown text, the server turns it into a market code. When either fails
        // the code is empty and the current market is not changed.
        const std::string code = server ? server->GetMarketCodeByText(text) : std::string();
        if (servers && !code.empty()) servers->SetCurrentMarket(GetEditContext().m_nServer, code.c_str());
        // The rest of the change is skipped for FEV, so no lists or quotes are set up for a market
        // the ticket leaves at once.
        return false;
    }
    // An external connector keeps its own accounts and button state, while quotes, layout and
    // instrument below still follow the market.
    if (!ConnectorsManager::IsExternalConnectorActive()) {
        QvModel::CModel* model = GetModel();
        const QvModel::SClientInfo client = model ? model->GetCurrentClient() : QvModel::SClientInfo();
        const bool hadReady = m_readyToSend;
        m_hasAccount = FillAccountCombo(market.code, client.id, IDC_TICKET_ACCOUNT);
        if (m_hasAccount) {
            FillBrokerRefs(market.code, client.id, SelectedAccountCode());
        } else {
            const HWND combo = GetDlgItem(IDC_TICKET_ACCOUNT);
            ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
            // Same handling as in OnClientChanged, but the notice blames the market, since here it
            // was the market that changed.
            const std::string none = Load(IDS_ORDER_NO_ACCOUNT_MARKET);
            ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none.c_str()));
            ::SendMessage(combo, CB_SETCURSEL, 0, 0);
            ::EnableWindow(combo, FALSE);
            ::SendMessage(GetDlgItem(IDC_TICKET_BROKERREF), CB_RESETCONTENT, 0, 0);
        }
        (void)hadReady;
        SetReadyToSend(m_hasAccount && m_replace.CanSend());
    }
    // The ticket follows the quotes of whichever market became current, not only of the tree's choice.
    SubscribeQuotes();
    UpdateLastPriceCaption();
    // Laid out with no instrument first, because the code in the box was chosen in the former
    // market. OnInstrumentChanged below looks that code up again in the new one.
    if (m_layoutsBuilt) ApplyMarketLayout(market.code, "");
    FillPartners(market.code);
    if (QvModel::CModel::IsBexMarket(market.code)) FillBexFirms();
    // Must run on every ordinary market change: it drops m_instrument when the new market does not
    // know the code, and refreshes the step, lot, price caption and sums.
    OnInstrumentChanged();
    if (GetOrderTransactionName() == "NEGDEAL") {
        CServerController* server = Server();
        const QvMeta::CCatalogObject* negdeal =
            server ? server->GetCatalog().FindObject("NEGDEAL", QvMeta::kTransaction) : nullptr;
        // Reported, not thrown: the market change comes from the controller, which cannot stop it.
        if (!negdeal) {
            ReportError(std::make_exception_ptr(Win32::CException(kPlace, "NEGDEAL transaction not found.")));
            return true;
        }
        // The cast to a table rests on the kTransaction kind asked for above. The volume box opens
        // when NEGDEAL has an I_VOLUME field and the market is an auction one; either missing
        // keeps it closed.
        const bool volume =
            static_cast<const QvMeta::CTable*>(negdeal)->GetStructure().FindField("I_VOLUME") != nullptr;
        Enable(IDC_TICKET_VOLUME, volume && QvModel::CModel::IsAuctionMarket(market.code));
    }
    return true;
}

void CTabEdit_Order2::OnInstrumentChanged() {
    const std::string market = CurrentMarket();
    const std::string code = InstrumentText();
    if (m_layoutsBuilt) ApplyMarketLayout(market, code);
    QvModel::CModel* model = GetModel();
    // Emptied before the search, so a code that is not found leaves no instrument rather than the
    // previous one. A rowId of -1 is the model's answer for "not found".
    m_instrument.reset();
    if (model && !code.empty()) {
        SSecurityInfo found = model->GetInstrumentBySecCode(market, code);
        if (found.rowId != -1) m_instrument = found;
    }
    if (m_instrument) {
        // The step drives the price box, so it follows the instrument; with none found the box
        // keeps the step it had.
        m_editPrice.SetStep(m_instrument->minStep);
        char caption[128];
        // For code ABCD with a lot of 100 the box reads "ABCD(лот=100 шт.)". A longer caption is
        // cut to the buffer, its ending zero included.
        std::snprintf(caption, sizeof caption, "%s(лот=%d шт.)", code.c_str(),
                      static_cast<int>(m_instrument->lotSize));
        SetText(IDC_TICKET_INSTRUMENT_BOX, caption);
    } else {
        SetText(IDC_TICKET_INSTRUMENT_BOX, code);
    }
    // No auction flag in the model's record: the auction board is the auction.
    const bool auction = market == "AUCT";
    // An auction order is a buy. The direction is set before the sell button is hidden, or a sell
    // chosen earlier would stay in force with no button to show it.
    if (auction) OnBuy(false);
    Show(IDC_TICKET_AUCTION, auction);
    Show(IDC_TICKET_SELL, !auction);
    SetText(IDC_TICKET_PRICE_LABEL, Load(QvOrder::PriceCaptionId(m_kind, market, IsSwapPriceInstrument())));
    UpdateLastPrice();
    // A price or quantity put in before the instrument was taken was figured with the one before: its
    // lot made the first "Расчёт" of a lot-100 share ten times too small.
    UpdatePlannedMargin();
    UpdateOrderSum();
}

// The user's choice of an instrument also puts in its best price. OnInstrumentChanged alone does
// not, so loading an order or changing the market leaves the price to the caller.
void CTabEdit_Order2::OnInstrumentSelChange() {
    OnInstrumentChanged();
    PutBestPrice();
}

void CTabEdit_Order2::PutBestPrice() {
    std::vector<double> values;
    // A buy takes the bid and a sell the ask, the order's own side of the quote. With a bid of
    // 99.5 and an ask of 100, a buy gets 99.5 and a sell 100.
    if (QuoteFields({"I_BID", "I_ASK"}, values) && values.size() == 2) {
        const double price = m_isBuy ? values[0] : values[1];
        // A side with no quote comes as 0 and gives an empty box, so that 0 is not offered as a
        // price.
        SetText(IDC_TICKET_PRICE, price != 0 ? QvOrder::FormatStepPrice(price, PriceStep()) : std::string());
    } else if (GetEditContext().m_nOperation == SEditRowRequest::kNew) {
        SetText(IDC_TICKET_PRICE, "");
    }
}

void CTabEdit_Order2::OnMarketSelChanged() {
    // Goes first, since each call after it reads CurrentMarket().
    OnMarketSelChange();
    SubscribeQuotes();
    UpdateLastPrice();
    UpdateLastPriceCaption();
    ApplyMarketLayout(CurrentMarket(), InstrumentText());
}

void CTabEdit_Order2::OnAccountSelChange() {
    QvModel::CModel* model = GetModel();
    const LONG client = model ? model->GetCurrentClient().id : -1;
    // The broker references are listed per account, so they are filled again for the one just
    // chosen, ahead of the layout.
    FillBrokerRefs(CurrentMarket(), client, SelectedAccountCode());
    ApplyMarketLayout(CurrentMarket(), InstrumentText());
}

// ---- quotes ----

bool CTabEdit_Order2::QuoteFields(const std::vector<std::string>& fields, std::vector<double>& values) {
    // Callers have to test the result before they use the values: a failure is logged, comes back
    // as false, and may leave the vector partly filled. A missing server or an empty instrument
    // box gives false without asking for a quote.
    CServerController* server = Server();
    const std::string code = InstrumentText();
    if (!server || code.empty()) return false;
    try {
        return server->GetQuoteFields(CurrentMarket(), code, fields, values);
    } catch (...) {
        ReportError(std::current_exception());
        return false;
    }
}

void CTabEdit_Order2::SubscribeQuotes() {
    // The former market's table is given up before the new one is taken, or its rows would go on
    // arriving in DoUpdate. A market with no quotes table leaves the name empty and nothing
    // subscribed.
    if (!m_quotesTable.empty()) RemoveTable(m_quotesTable.c_str());
    CServerController* server = Server();
    m_quotesTable = server ? server->MapMarketToQuotesTable(CurrentMarket()) : std::string();
    if (!m_quotesTable.empty()) AddTable(m_quotesTable.c_str());
    // Makes the next row look up its columns again. The price column depends on the market, so
    // indexes found for the former one must not be used.
    m_quotesGeneration = 0;
}

void CTabEdit_Order2::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&, bool) {
    // Rows may still arrive while the ticket closes, or when it has no window.
    if (!m_hWnd || IsClosing()) return;
    // The edited order's own table, which tells of its cancel.
    using QvOrder::CReplaceGate;
    if (m_editRoad == EEditRoad::kReplace && table.GetName() == GetEditContext().m_strTable) {
        // The first field is taken as the row's key. It is brought to 64 bits before the
        // comparison; a key that will not convert is no match, since GetInt64 runs only after
        // ChangeType has succeeded.
        CVarType key = newRow.GetFieldCount() ? newRow.GetField(0) : CVarType();
        // A row is still welcome after the wait has timed out, so an answer that comes late can
        // settle the replacement.
        if ((m_replace.GetState() == CReplaceGate::kWaiting ||
             m_replace.GetState() == CReplaceGate::kTimedOut) &&
            key.ChangeType(VT_I8) && key.GetInt64() == GetEditContext().m_nRowKey)
            OnEditedRowChanged(newRow, table);
        // A row of the orders table ends here whether it matched or not, and is never read as a
        // quote.
        return;
    }
    if (!m_instrument) return;
    // Only the instrument's own row moves the last price; its columns are looked up again only when
    // another table comes.
    const std::uint64_t generation = QvController::GetTableGeneration(table);
    // Generation 0 tells nothing about the table, so it leads to a lookup each time, even though
    // m_quotesGeneration may be 0 too.
    if (generation == 0 || generation != m_quotesGeneration) {
        m_quotesGeneration = generation;
        m_quotesNameColumn = table.GetColumnIndex("I_NAME", -1);
        m_quotesPriceColumn = table.GetColumnIndex(
            QvModel::CModel::IsBexMarket(CurrentMarket()) ? "I_MARKETPRICE2" : "I_LAST", -1);
    }
    // A table lacking either column gives -1, which must not be cast to an unsigned index below.
    if (m_quotesNameColumn < 0 || m_quotesPriceColumn < 0) return;
    const char* name = newRow.GetField(static_cast<unsigned>(m_quotesNameColumn)).GetString();
    // Rows are matched by the instrument's name, not by the code shown in the box.
    if (!name || m_instrument->name != name) return;
    const CVarType& price = newRow.GetField(static_cast<unsigned>(m_quotesPriceColumn));
    // A row with no price leaves the last known one standing.
    if (price.IsEmpty()) return;
    // Stored before the pending test, so the waiting message shows the newest value. If ten rows
    // come before the message is handled, one message is posted and the tenth price is shown.
    m_lastPrice = price.GetDouble();
    // One refresh for the changes that arrive before the window next paints.
    if (m_lastPricePending) return;
    m_lastPricePending = true;
    ::PostMessage(m_hWnd, kLastPriceMessage, 0, 0);
}

// Asks the server for the price outright, for use after a change of market or instrument, when no
// row has come yet. Both fields are asked for in one call, and the market decides which is shown.
void CTabEdit_Order2::UpdateLastPrice() {
    if (!m_hWnd) return;
    const bool bex = QvModel::CModel::IsBexMarket(CurrentMarket());
    std::vector<double> values;
    const bool known = QuoteFields({"I_LAST", "I_MARKETPRICE2"}, values) && values.size() == 2;
    const std::string text =
        known ? QvOrder::FormatStepPrice(bex ? values[1] : values[0], PriceStep()) : std::string();
    // A price kept by DoUpdate may belong to the instrument shown before. Once it is dropped, a
    // message already posted finds nothing to show and leaves the box alone.
    m_lastPrice.reset();
    // Written only when it differs, which spares a needless repaint.
    if (Text(IDC_TICKET_LAST_PRICE) != text) SetText(IDC_TICKET_LAST_PRICE, text);
}

void CTabEdit_Order2::UpdateLastPriceCaption() {
    SetText(IDC_TICKET_LAST_CAPTION,
            QvModel::CModel::IsBexMarket(CurrentMarket()) ? "Расчетная цена" : "Последняя цена");
}

// ---- the edited row ----

void CTabEdit_Order2::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    // Loads an order into the ticket in order of dependence: market and client, then instrument,
    // then account and broker reference, then the figures. Each earlier step refills or resets
    // what a later one selects, so a changed order would lose values. An empty field mostly leaves
    // its control as it was.
    const SEditRowRequest& context = GetEditContext();
    app::IServerAccess* servers = OrderServices().servers;
    QvModel::CModel* model = GetModel();
    if (!servers || !model) return;

    const std::string board = QvOrder::RowFieldText(row, table, "TRADEBOARD");
    if (!board.empty()) servers->SetCurrentMarket(context.m_nServer, board.c_str());
    const std::string clientText = QvOrder::RowFieldText(row, table, "I_CLIENT_NAME");
    if (!clientText.empty()) servers->SetCurrentClient(std::atoi(clientText.c_str()));
    // Read after the two calls above, which may have changed it. The names of several fields, and
    // the coding of the direction, depend on this market.
    const std::string market = CurrentMarket();

    // Order tables that have no I_NAME name the instrument by its code.
    std::string name = QvOrder::RowFieldText(row, table, "I_NAME");
    if (name.empty()) name = QvOrder::RowFieldText(row, table, "I_SECCODE");
    if (!name.empty()) {
        ::SendMessage(GetDlgItem(IDC_EDITOR_INSTRUMENT), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(name.c_str()));
        // Called by hand, because selecting an entry by message sends no CBN_SELCHANGE to the
        // dialog.
        OnInstrumentChanged();
    }

    if (HasField(table, "I_ACCOUNT")) {
        const std::string account = QvOrder::RowFieldText(row, table, "I_ACCOUNT");
        QvOrder::SBrokerRefParts ref{QvOrder::RowFieldText(row, table, "I_BROKERREF"), {}};
        // On markets that carry the comment inside the broker reference the two are taken apart;
        // elsewhere the reference stays whole and the comment empty.
        if (QvOrder::CarriesCommentInBrokerRef(market, IsBrokerMarket(market)))
            ref = QvOrder::SplitBrokerRef(ref.reference, true);
        if (!ref.comment.empty())
            SetText(table.GetName() == std::string("ORDERS") ? 1305 : 1014, ref.comment);
        ::SendMessage(GetDlgItem(IDC_TICKET_ACCOUNT), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(account.c_str()));
        // The list is filled for the order's own account before its reference is looked for.
        FillBrokerRefs(market, model->GetCurrentClient().id, account);
        const HWND refs = GetDlgItem(IDC_TICKET_BROKERREF);
        // A reference missing from the list is put in as typed text, so the order does not lose
        // it.
        if (::SendMessage(refs, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(ref.reference.c_str())) == CB_ERR)
            ::SetWindowText(refs, ref.reference.c_str());
    }
    // A row that has no I_SYSTEM counts as 24, the trading system.
    SetDestination(FieldNumber(row, table, "I_SYSTEM", 24) == 24);

    // The sticky quantity wins over the order's own.
    if (m_stickyQuantity) {
        SetText(IDC_TICKET_QUANTITY, std::to_string(servers->GetStickyOrderValue()));
    } else {
        const std::string quantity = QvOrder::RowFieldText(row, table, "I_PRICESIZE");
        if (!quantity.empty()) SetText(IDC_TICKET_QUANTITY, quantity);
    }
    const std::string price = QvOrder::RowFieldText(row, table, QvOrder::PriceFieldOfRow(market));
    if (!price.empty()) SetText(IDC_TICKET_PRICE, price);
    const std::string hidden = QvOrder::RowFieldText(row, table, "I_HIDDEN");
    if (!hidden.empty()) SetText(IDC_TICKET_HIDDEN, hidden);

    const std::string direction = QvOrder::RowFieldText(row, table, "I_DIRECTION");
    if (!direction.empty()) {
        // Unchecked, because the order's direction is being loaded and not chosen; with the check
        // on, an incoming order would be refused its own direction. A row with no direction keeps
        // the present one.
        if (QvOrder::IsBuyDirection(market, std::atoi(direction.c_str())))
            OnBuy(false);
        else
            OnSell(false);
    }
    // 118 means set for both flags; another value, or no field at all, clears the box.
    Check(IDC_TICKET_USE_MARGIN, FieldNumber(row, table, "I_USE_MARGIN", 0) == 118);
    Check(IDC_TICKET_IGNORE_LIMITS, FieldNumber(row, table, "I_IGNORE_DYNAMIC_LIMITS", 0) == 118);
    Check(IDC_TICKET_EXCHANGE, true);
    Check(IDC_TICKET_NON_EXCHANGE, false);

    // The fields that go straight into their controls.
    const std::pair<int, const char*> plain[] = {
        {IDC_TICKET_DELIVERY_DAYS, "I_DELIVERY_DAYS"},
        {IDC_TICKET_REFUND, "I_REFUND"},
        {IDC_TICKET_TERM, "I_REPOTERM"},
        {IDC_TICKET_DISCOUNT_START, "I_STARTDISCOUNT"},
        {IDC_TICKET_DISCOUNT_LOWER, "I_LOWERDISCOUNT"},
        {IDC_TICKET_DISCOUNT_UPPER, "I_UPPERDISCOUNT"},
        {IDC_TICKET_RATE, QvOrder::RateFieldOfRow(market)},
    };
    for (const auto& [id, field] : plain) {
        const std::string text = QvOrder::RowFieldText(row, table, field);
        if (!text.empty()) SetText(id, text);
    }
    for (const auto& [id, field] : {std::pair<int, const char*>{IDC_TICKET_SETTLE, "I_SETTLECODE"},
                                    {IDC_TICKET_PARTNER, "I_BANK"},
                                    {IDC_TICKET_DEPO, "I_RTS_DEPO"}})
        FieldToControl(GetDlgItem(id), row, table, field, nullptr);
    const std::string comment = QvOrder::RowFieldText(row, table, "I_COMMENT");
    if (!comment.empty()) SetText(IDC_TICKET_COMMENT, comment);
    const std::string notice = QvOrder::RowFieldText(row, table, "I_NOTICE");
    if (!notice.empty()) SetText(IDC_TICKET_REFERENCE, notice);
    const long long term = FieldNumber(row, table, "I_ORDER_EXECUTION_TERM", 0);
    // 0 or a missing term leaves the box alone, 7 clears it, and any other value checks it.
    if (term != 0) Check(IDC_TICKET_TERM_DENY, term != 7);
    const long long remainder = FieldNumber(row, table, "I_ORDER_REMAINDER_EXECUTION", 0);
    // The values 9 to 11 stand for the list's entries 0 to 2, so 10 selects entry 1. A value
    // outside that range leaves the selection as it is.
    if (remainder >= 9 && remainder <= 11)
        ::SendMessage(GetDlgItem(IDC_TICKET_REMAINDER), CB_SETCURSEL, static_cast<WPARAM>(remainder - 9), 0);
    const bool hedge = FieldNumber(row, table, "I_HEDG_SPEC", 0) == 109;
    Check(IDC_TICKET_HEDGE, hedge);
    if (hedge) SetDateText(IDC_TICKET_HEDGE_DATE, QvOrder::RowFieldText(row, table, "I_HEDG_DATE"));
    m_groupStates[3] = QvOrder::RowFieldText(row, table, "I_BLOCKFUNDS") == "Y" ? 1 : 0;
    SetExpiryFromRow(row, table);

    const int operation = context.m_nOperation;
    if (operation == SEditRowRequest::kEdit &&
        ((context.m_nKind == 0 && market != "FEV") || context.m_nKind == 4)) {
        // The order stays as it is until the user sends: by the market's move transaction when the
        // catalog has one (a change of price and lots only), else by its cancel and a new order.
        CServerController* server = Server();
        const std::string move = server ? server->GetCatalogTransactionName(13, market) : std::string();
        CServerDataSource* source = server ? server->GetServerDataSource() : nullptr;
        // Moving needs an order of kind 0, a move transaction in the catalog and its table in the
        // data source. If one is missing the order is replaced, so kind 4 is replaced in every
        // case.
        const bool movable =
            context.m_nKind == 0 && !move.empty() && source && source->FindTable(move.c_str());
        m_editRoad = movable ? EEditRoad::kMove : EEditRoad::kReplace;
        m_replace = QvOrder::CReplaceGate();
        // Takes what is left of the order, or its full quantity where the table has no remainder.
        m_editedRemainder =
            FieldNumber(row, table, "I_REMAINDER_SIZE", FieldNumber(row, table, "I_QUANTITY", 0));
        // The lots left to trade are the ones to move or to place again.
        const long long hidden = FieldNumber(row, table, "I_HIDDEN", 0);
        // The box gets the part outside I_HIDDEN: a remainder of 100 with 30 hidden gives 70. When
        // the hidden part is as large as the remainder or larger, the whole remainder is put in,
        // so the result never falls to zero or below.
        if (!m_stickyQuantity && m_editedRemainder > 0)
            SetText(
                IDC_TICKET_QUANTITY,
                std::to_string(hidden < m_editedRemainder ? m_editedRemainder - hidden : m_editedRemainder));
        if (context.m_nKind == 4) SetDestination(true);
        // Brings the order's own rows to DoUpdate, which is how a replacement learns of the
        // cancel. A move waits for none.
        if (!movable) AddTable(table.GetName().c_str());
        // Tells OnEditContextSet that this road belongs to the present request.
        m_editRoadSet = true;
        ::SetWindowText(m_hWnd, EditedOrderText(IDS_ORDER_EDIT_CAPTION).c_str());
    }
    // Stands outside the block above, because a move request fixes the same controls without
    // having chosen a road.
    if (MovesOrder())
        for (int id : kMovedOrderFixed) Enable(id, false);
    if (operation != SEditRowRequest::kEdit) return;
    const int condition = static_cast<int>(FieldNumber(row, table, "I_ORDER_CONDITION", -1));
    // The order may be open to editing and its price still fixed on this market. Then price and
    // quantity are closed, and SetReadyToSend, which reads this lock, keeps the button grey.
    m_editLocked = context.m_nKind != 7 && !QvOrder::IsPriceEditable(condition, market);
    if (m_editLocked) {
        Enable(IDC_TICKET_PRICE, false);
        Enable(IDC_TICKET_QUANTITY, false);
        SetReadyToSend(false);
    }
    m_orderCode = FieldNumber(row, table, "I_ORDER_CODE", 0);
    if (context.m_nKind == 3) {
        for (int id : {IDC_EDITOR_INSTRUMENT, IDC_TICKET_TERM_DENY, IDC_TICKET_REMAINDER}) Enable(id, false);
        // An incoming order is answered from the other side: an incoming buy, loaded just above,
        // turns the ticket to sell. FEV keeps the direction of the row.
        if (market != "FEV") {
            if (m_isBuy)
                OnSell(false);
            else
                OnBuy(false);
        }
        // For a table whose name does not start with INORDERS the market, client, account and
        // broker reference are fixed too.
        if (!table.GetName().starts_with("INORDERS"))
            for (int id : {IDC_EDITOR_MARKET, IDC_EDITOR_CLIENT, IDC_TICKET_ACCOUNT, IDC_TICKET_BROKERREF})
                Enable(id, false);
    }
}

void CTabEdit_Order2::OnRequestedRow(const std::string& table, DWORD keyLow, DWORD keyHigh,
                                     const QvDb2::CRow* row) {
    const SEditRowRequest& context = GetEditContext();
    // Joins the two halves of the key: high 1 and low 2 give 4294967298. The low half is unsigned,
    // so its top bit does not spill into the high one.
    const std::int64_t key = (static_cast<std::int64_t>(keyHigh) << 32) | keyLow;
    using QvOrder::CReplaceGate;
    const bool waiting =
        m_replace.GetState() == CReplaceGate::kWaiting || m_replace.GetState() == CReplaceGate::kTimedOut;
    // An answer for another row, or one that comes when no cancel is awaited, is dropped; acting
    // on it could send a replacement that nobody waits for.
    if (!m_hWnd || table != context.m_strTable || key != context.m_nRowKey ||
        m_editRoad != EEditRoad::kReplace || !waiting)
        return;
    // No row means the cancel's outcome is unknown. The gate is told, the user is informed and
    // sending is switched off, since a new order now could stand beside the old one.
    if (!row) {
        m_replace.OnTimeout();
        if (app::IMessages* messages = OrderServices().messages)
            messages->ShowError(Load(IDS_ORDER_ERROR), Load(IDS_ORDER_CANCEL_UNANSWERED), kEventError, 0,
                                true, true);
        SetReadyToSend(false);
        return;
    }
    try {
        // Finding the table may throw, and this call comes from the data side, so an exception is
        // logged here and goes no further.
        OnEditedRowChanged(*row, FindEditedTable());
    } catch (...) {
        ReportError(std::current_exception());
    }
}

void CTabEdit_Order2::OnEditedRowChanged(const QvDb2::CRow& row, const QvDb2::CTable& orders) {
    using QvOrder::CReplaceGate;
    // OnRow answers false while the row settles nothing, and the ticket goes on waiting.
    // Condition, remainder and hidden part go in together, a missing condition as -1.
    if (!m_replace.OnRow(true, static_cast<int>(FieldNumber(row, orders, "I_ORDER_CONDITION", -1)),
                         FieldNumber(row, orders, "I_REMAINDER_SIZE", 0),
                         FieldNumber(row, orders, "I_HIDDEN", 0)))
        return;
    // An order filled before its cancel leaves nothing to replace, so the ticket closes with the
    // reason. Otherwise the replacement goes as soon as the gate allows it, with no further press
    // of the button.
    if (m_replace.GetState() == CReplaceGate::kFilled)
        CloseWithReason(EditedOrderText(IDS_ORDER_FILLED_BEFORE_CANCEL));
    else if (m_replace.CanSend())
        SendReplacement();
}

// ---- direction ----

void CTabEdit_Order2::OnBuy(bool check) { SetDirection(true, check); }

void CTabEdit_Order2::OnSell(bool check) { SetDirection(false, check); }

// The one place where the direction changes, for buttons, hot key, settings and loaded orders
// alike. Users' commands pass check as true; loading and set-up pass false.
void CTabEdit_Order2::SetDirection(bool buy, bool check) {
    // Executing an incoming order answers it in the one direction it allows.
    if (check && GetEditContext().m_nKind == 3 && m_isBuy != buy) {
        // Refused before m_isBuy is touched, so the direction and the button colours stay as they
        // were.
        if (app::IMessages* messages = OrderServices().messages)
            messages->MessageBoxByIdEx(m_hWnd, MB_ICONERROR | MB_OK, IDS_ORDER_BAD_DIRECTION,
                                       IDS_ORDER_ERROR);
        return;
    }
    m_isBuy = buy;
    CColoredButtonCtrl& chosen = buy ? m_buttonBuy : m_buttonSell;
    CColoredButtonCtrl& other = buy ? m_buttonSell : m_buttonBuy;
    // The chosen button has its colour both at rest and pressed; the other takes the system's
    // button face, so just one of them stands out.
    chosen.m_normalColor = chosen.m_pressedColor = buy ? kBuyColour : kSellColour;
    other.m_normalColor = other.m_pressedColor = ::GetSysColor(COLOR_BTNFACE);
    for (HWND button : {m_buttonBuy.m_hWnd, m_buttonSell.m_hWnd})
        if (button) ::InvalidateRect(button, nullptr, TRUE);
    // The margin depends on the direction. Before the layouts exist there is nothing to figure,
    // and OnInitDialog calls again once they do.
    if (m_layoutsBuilt) UpdatePlannedMargin();
}

void CTabEdit_Order2::OnToggleDirection() {
    // The execution of an incoming order keeps its direction for the hot key as for the buttons.
    if (m_isBuy)
        OnSell(true);
    else
        OnBuy(true);
}

// ---- destination and market price ----

bool CTabEdit_Order2::IsToTradingSystem() const {
    // On a layout that hides the choice, the order goes to the trading system whatever the hidden
    // button holds.
    return !IsVisibleControl(IDC_TICKET_IN_SYSTEM) || Checked(IDC_TICKET_IN_SYSTEM);
}

// Both buttons are set, because checking one by code does not clear its partner as a click would.
void CTabEdit_Order2::SetDestination(bool toTradingSystem) {
    Check(IDC_TICKET_IN_SYSTEM, toTradingSystem);
    Check(IDC_TICKET_TO_TRADER, !toTradingSystem);
}

bool CTabEdit_Order2::IsMarketPriceOrder() const {
    if (QvModel::CModel::IsBexMarket(CurrentMarket())) {
        // Compared with the same resource strings that FillBexOrderTypes puts in the list, so the
        // texts there and here must go on coming from the same ids.
        const std::string type = Text(IDC_TICKET_BEX_TYPE);
        return type == Load(IDS_ORDER_BEX_MARKET) || type == Load(IDS_ORDER_BEX_AUCTION_MARKET);
    }
    const HWND box = GetDlgItem(IDC_TICKET_MARKET_PRICE);
    // Looked up with find, as this method is const and operator[] would add an entry. The box
    // counts only when it is visible, enabled and in price mode 1, so a moved order, whose box is
    // disabled, is not taken for a market one.
    const auto flag = m_marketPriceFlags.find(1);
    return box && IsVisibleControl(IDC_TICKET_MARKET_PRICE) && ::IsWindowEnabled(box) && m_priceMode == 1 &&
           flag != m_marketPriceFlags.end() && flag->second;
}

// True for a move asked for outright and for an edit that turned out to be movable.
bool CTabEdit_Order2::MovesOrder() const {
    return GetEditContext().m_nOperation == SEditRowRequest::kMove || m_editRoad == EEditRoad::kMove;
}

bool CTabEdit_Order2::IsBrokerMarket(const std::string& market) const {
    QvModel::CModel* model = GetModel();
    return model && !market.empty() && model->GetMarket(market).kind != 0;
}

bool CTabEdit_Order2::IsSwapPriceInstrument() const {
    std::vector<double> values;
    // The cast is there because QuoteFields is not const; it may write to the log. With no quote
    // the instrument counts as not priced by swap.
    return const_cast<CTabEdit_Order2*>(this)->QuoteFields({"I_SETTLETYPE"}, values) && !values.empty() &&
           QvOrder::IsSwapPriceInstrument(values[0]);
}

// Gathers what the choice depends on, lets ChooseOrderTransaction pick a type and a market code,
// and has the catalog turn them into a name. The name follows the controls as they stand, so it is
// asked for anew and not kept.
std::string CTabEdit_Order2::GetOrderTransactionName() {
    CServerController* server = Server();
    if (!server) return {};
    QvOrder::STransactionInputs in;
    in.market = CurrentMarket();
    in.brokerMarket = IsBrokerMarket(in.market);
    in.toTradingSystem = IsToTradingSystem();
    in.auction = in.market == "AUCT";
    in.priceMode = m_priceMode;
    // Adds a false entry for mode 2 when there is none yet, which is why this method is not const.
    in.mode2Flag = m_marketPriceFlags[2];
    // The quote is asked for on PSFU alone; on other markets the test stops before the request.
    in.swapPriceInstrument = in.market == "PSFU" && IsSwapPriceInstrument();
    // Only an FEV order outside the trading system needs to know whether the FEV transaction has
    // an I_SYSTEM field, so the catalog is not searched otherwise.
    if (in.market == "FEV" && !in.toTradingSystem) {
        const std::string fev = server->GetCatalogTransactionName(1, "FEV");
        const QvMeta::CCatalogObject* object =
            fev.empty() ? nullptr : server->GetCatalog().FindObject(fev, QvMeta::kTransaction);
        in.fevTransactionHasSystem =
            object && static_cast<const QvMeta::CTable*>(object)->GetStructure().FindField("I_SYSTEM");
    }
    const QvOrder::STransactionChoice choice = QvOrder::ChooseOrderTransaction(in);
    return server->GetCatalogTransactionName(choice.type, choice.code);
}

// ---- lists ----

bool CTabEdit_Order2::FillBrokerRefs(const std::string& market, LONG clientId, const std::string& account) {
    const HWND combo = GetDlgItem(IDC_TICKET_BROKERREF);
    QvModel::CModel* model = GetModel();
    if (!combo || !model) return false;
    std::vector<std::string> codes;
    model->GetAccountCodes(clientId, market, account, codes);
    m_brokerRefs.SetCandidates(std::move(codes));
    return ShowBrokerRefs(combo, m_brokerRefs.GetCandidates());
}

void CTabEdit_Order2::FillSettleCodes() {
    const HWND combo = GetDlgItem(IDC_TICKET_SETTLE);
    CServerController* server = Server();
    if (!combo || !server) return;
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    for (const std::string& code : server->GetSettleCodes())
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(code.c_str()));
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
}

void CTabEdit_Order2::FillPartners(const std::string& market) {
    CServerController* server = Server();
    const HWND combo = GetDlgItem(IDC_TICKET_PARTNER);
    if (!server || !combo || market.empty()) return;
    using QvModel::CModel;
    // These markets list firms from a table of their own, keyed by I_FIRMID. The rest share
    // PARTNERS, keyed by I_RID, so the table and its key column have to change together.
    const bool firms = CModel::IsEquityMarket(market) || CModel::IsNegotiatedMarket(market) ||
                       CModel::IsRepoMarket(market) || CModel::IsEqRepoMarket(market) ||
                       CModel::IsPsRepoMarket(market) || market == "CNGD";
    const std::string name = firms ? server->GetMarketTableName(market, 31) : std::string("PARTNERS");
    const char* key = firms ? "I_FIRMID" : "I_RID";
    try {
        QvDb2::CTable* table = name.empty() ? nullptr : server->GetDataSource()->GetTable(name.c_str());
        if (!table) return;
        std::vector<QvDb2::CRow> rows;
        // The rows are read before the combo and the map are emptied, so a failed read leaves the
        // former list whole.
        table->GetAllRows(rows);
        ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
        m_partners.clear();
        for (const QvDb2::CRow& row : rows) {
            const std::string firm = QvOrder::RowFieldText(row, *table, "I_FIRMNAME");
            ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(firm.c_str()));
            // Maps the key to the shown name. A repeated key keeps its last name in the map, while
            // the combo still gets a line for each row.
            m_partners[QvOrder::RowFieldText(row, *table, key)] = firm;
        }
    } catch (...) {
        ReportError(std::current_exception());
    }
}

void CTabEdit_Order2::FillBexFirms() {
    CServerController* server = Server();
    if (!server) return;
    const std::string name = server->GetMarketTableName("BEX", 31);
    try {
        QvDb2::CTable* table = name.empty() ? nullptr : server->GetDataSource()->GetTable(name.c_str());
        if (!table) return;
        std::vector<QvDb2::CRow> rows;
        // Read before anything is cleared, as in FillPartners, so an error here does not empty the
        // two combos.
        table->GetAllRows(rows);
        m_firms.clear();
        for (int id : {IDC_TICKET_INITIATOR, IDC_TICKET_COUNTERPARTY})
            ::SendMessage(GetDlgItem(id), CB_RESETCONTENT, 0, 0);
        for (const QvDb2::CRow& row : rows) {
            const std::string firm = QvOrder::RowFieldText(row, *table, "I_FIRMNAME");
            // Both combos get the same firms in the same order from one pass.
            for (int id : {IDC_TICKET_INITIATOR, IDC_TICKET_COUNTERPARTY})
                ::SendMessage(GetDlgItem(id), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(firm.c_str()));
            m_firms[QvOrder::RowFieldText(row, *table, "I_FIRMID")] = firm;
        }
    } catch (...) {
        ReportError(std::current_exception());
    }
}

void CTabEdit_Order2::FillBexOrderTypes() {
    const HWND combo = GetDlgItem(IDC_TICKET_BEX_TYPE);
    // The list is added to without being emptied first, so this is to run once per window, as
    // OnInitDialog does.
    for (UINT id : {IDS_ORDER_BEX_LIMIT, IDS_ORDER_BEX_MARKET, IDS_ORDER_ADDRESSED,
                    IDS_ORDER_BEX_AUCTION_MARKET, IDS_ORDER_BEX_AUCTION_LIMIT, IDS_ORDER_BEX_REPO}) {
        const std::string text = Load(id);
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
}

void CTabEdit_Order2::FillDepositories() {
    CServerController* server = Server();
    const HWND combo = GetDlgItem(IDC_TICKET_DEPO);
    try {
        QvDb2::CTable* table = server ? server->GetDataSource()->GetTable("RTS_DEPO") : nullptr;
        if (!table || !combo) return;
        std::vector<QvDb2::CRow> rows;
        table->GetAllRows(rows);
        // Adds to the combo without clearing it, so a second call would double the entries.
        for (const QvDb2::CRow& row : rows) {
            const std::string depo = QvOrder::RowFieldText(row, *table, "I_RTS_DEPO");
            ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(depo.c_str()));
        }
        ::SendMessage(combo, CB_SETCURSEL, 0, 0);
    } catch (...) {
        ReportError(std::current_exception());
    }
}

void CTabEdit_Order2::FillRoutes() {
    const HWND combo = GetDlgItem(IDC_TICKET_ROUTE);
    if (!combo) return;
    FillDictionaryCombo(combo, "routes_dict", true);
    ::ShowWindow(combo, SW_HIDE);
}

std::string CTabEdit_Order2::ComposeBrokerRef(const std::string& transaction) {
    // The ORDER transaction takes its text from the comment box, any other from the reference box.
    const std::string text = transaction == "ORDER" ? Text(IDC_TICKET_COMMENT) : Text(IDC_TICKET_REFERENCE);
    const std::string market = CurrentMarket();
    return QvOrder::ComposeBrokerRef(Text(IDC_TICKET_BROKERREF), text, market, IsBrokerMarket(market));
}

void CTabEdit_Order2::SetCommentLengthLimit() {
    CServerController* server = Server();
    if (!server) return;
    try {
        const std::string transaction = GetOrderTransactionName();
        // The reference is composed with the present comment, because its length counts against a
        // field's width as well as the comment's own.
        const std::string composed = ComposeBrokerRef(transaction);
        const QvMeta::CCatalogObject* object =
            transaction.empty() ? nullptr
                                : server->GetCatalog().FindObject(transaction, QvMeta::kTransaction);
        if (!object) return;
        const QvMeta::CStructure& structure = static_cast<const QvMeta::CTable*>(object)->GetStructure();
        auto width = [&](const char* field) -> long long {
            const QvMeta::CField* found = structure.FindField(field);
            // A field the transaction lacks gives kNoFieldWidth in place of a length.
            return found ? found->GetLength() : QvOrder::kNoFieldWidth;
        };
        std::string comment = Text(IDC_TICKET_COMMENT);
        const int limit = QvOrder::CommentLengthLimit(width("I_NOTICE"), width("I_EXTREF"), comment.size(),
                                                      composed.size());
        ::SendDlgItemMessage(m_hWnd, IDC_TICKET_COMMENT, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
        // EM_LIMITTEXT does not shorten text already there, so it is cut by hand: with a limit of
        // 20, a comment of 25 characters keeps its first 20.
        if (comment.size() > static_cast<size_t>(limit))
            SetText(IDC_TICKET_COMMENT, comment.substr(0, limit));
    } catch (...) {
        ReportError(std::current_exception());
    }
}

// ---- messages ----

BOOL CTabEdit_Order2::OnCommand(WORD id, WORD code, HWND control) {
    // TRUE ends the command here, while a break hands it on to CQvDlgBase. Cases that break do
    // their part first and let the base class see the notification too.
    switch (id) {
        case IDOK:
            OnOK();
            return TRUE;
        case IDC_TICKET_PACK:
            if (code == BN_CLICKED) OnAddToPack();
            return TRUE;
        case IDC_TICKET_BROKERREF:
            if (code == CBN_EDITCHANGE) OnBrokerRefEditChange();
            break;
        case IDC_TICKET_BUY:
            if (code == BN_CLICKED) OnBuy(true);
            return TRUE;
        case IDC_TICKET_SELL:
            if (code == BN_CLICKED) OnSell(true);
            return TRUE;
        // The code is not tested: a command from an accelerator carries 1 there, not BN_CLICKED.
        case kToggleDirectionCommand:
            OnToggleDirection();
            return TRUE;
        case IDC_TICKET_MORE:
            if (code == BN_CLICKED) OnMoreToggle();
            return TRUE;
        case IDC_TICKET_MARKET_PRICE:
            if (code == BN_CLICKED) {
                // Kept per price mode, so each mode finds its own choice again when the user comes
                // back to it. The layout follows, since the flag decides what the price box shows.
                m_marketPriceFlags[m_priceMode] = Checked(IDC_TICKET_MARKET_PRICE);
                ApplyMarketLayout(CurrentMarket(), InstrumentText());
            }
            return TRUE;
        case IDC_TICKET_VALID_UNTIL:
            Enable(IDC_TICKET_VALID_DATE, Checked(IDC_TICKET_VALID_UNTIL));
            return TRUE;
        case IDC_TICKET_EQUAL:
        case IDC_TICKET_RANGE:
        case IDC_TICKET_EXCHANGE:
        case IDC_TICKET_NON_EXCHANGE:
        case IDC_TICKET_HEDGE:
        case IDC_TICKET_IN_SYSTEM:
        case IDC_TICKET_TO_TRADER:
            if (code == BN_CLICKED) ApplyMarketLayout(CurrentMarket(), InstrumentText());
            return TRUE;
        case IDC_EDITOR_INSTRUMENT:
            if (code == CBN_SELCHANGE) OnInstrumentSelChange();
            return TRUE;
        case IDC_TICKET_PRICE:
            // Setting text by code also sends EN_CHANGE, so until the layouts are built the boxes
            // filled at start-up must not set off calculations.
            if (code == EN_CHANGE && m_layoutsBuilt) OnPriceChange();
            break;
        case IDC_TICKET_QUANTITY:
            if (code == EN_CHANGE && m_layoutsBuilt) OnQuantityChange();
            break;
        case IDC_TICKET_HIDDEN:
        case IDC_TICKET_TOTAL:
            // The id says which of the two boxes was changed, so the other figures can be worked
            // out from it.
            if (code == EN_CHANGE) UpdateIcebergQuantities(id);
            break;
        case IDC_TICKET_CALCULATOR:
            if (code == BN_CLICKED) OnCalculatorButton();
            return TRUE;
        case IDC_TICKET_STICKY:
            if (code == BN_CLICKED) OnStickyQuantityToggle();
            return TRUE;
        case ID_ORDER_QUANTITY_FOR_SUM:
            OnQuantityForSum();
            return TRUE;
        case ID_ORDER_QUANTITY_FOR_OWN_MONEY:
            OnQuantityForOwnMoney();
            return TRUE;
        case ID_ORDER_MAX_VOLUME:
            OnMaxOrderVolume();
            return TRUE;
        case IDC_TICKET_PORTFOLIO:
            if (code == BN_CLICKED) OnShowPortfolio();
            return TRUE;
        case 1288:
        case 1289:
        case 1290:
            return TRUE;
        case IDC_TICKET_ACCOUNT:
            if (code == CBN_SELCHANGE) OnAccountSelChange();
            return TRUE;
        case IDC_TICKET_BEX_TYPE:
            if (code == CBN_SELCHANGE) ApplyMarketLayout(CurrentMarket(), InstrumentText());
            return TRUE;
        case IDC_EDITOR_MARKET:
            // Only a new choice is taken here; the combo's other notifications go to the base
            // class.
            if (code == CBN_SELCHANGE) {
                OnMarketSelChanged();
                return TRUE;
            }
            break;
        default:
            break;
    }
    return CQvDlgBase::OnCommand(id, code, control);
}

BOOL CTabEdit_Order2::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           LRESULT& result) {
    // Just the ticket's own timer is taken; others go on to the base class.
    if (message == WM_TIMER && wParam == kCancelEchoTimer) {
        OnCancelUnanswered();
        result = 0;
        return TRUE;
    }
    if (message == kLastPriceMessage) {
        // Cleared before the price is shown, so that a row arriving from here on posts a message
        // again. Left set, it would stop the refreshes for good.
        m_lastPricePending = false;
        // Empty when UpdateLastPrice has run since the message was posted; the box then already
        // holds the right price.
        if (m_lastPrice) SetText(IDC_TICKET_LAST_PRICE, QvOrder::FormatStepPrice(*m_lastPrice, PriceStep()));
        result = 0;
        return TRUE;
    }
    // A key that is not a price step falls through to the usual handling.
    if (message == WM_KEYDOWN && OnPriceStepKey(static_cast<UINT>(wParam))) {
        result = 0;
        return TRUE;
    }
    if (message == WM_CTLCOLORSTATIC) {
        // Returned as not handled, without asking the base class.
        result = 0;
        return FALSE;
    }
    // The ticket's help is its own topic; it never reaches the main window's manual.
    if (message == WM_HELP || (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == kSystemCommandContextHelp)) {
        if (app::IWindowOpeners* openers = OrderServices().openers) openers->OpenManual(kHelpTopic, false);
        result = TRUE;
        return TRUE;
    }
    if (message == WM_DESTROY) {
        // Done while the window still exists, because the object may outlive it: no hot key and no
        // row should reach a ticket without a window. The message then goes on to the base class.
        if (s_hotKeys) s_hotKeys->RemoveHandler(this);
        RemoveTable();
    }
    if (message == kApplyFormStateMessage) {
        OnApplyFormState(wParam, lParam);
        result = 0;
        return TRUE;
    }
    return CQvDlgBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

BOOL CTabEdit_Order2::PreTranslateMessage(MSG* message) {
    // Hot keys come first, so they win over Tab and Enter below. The message must be for this
    // window or a child of it, or keys typed elsewhere would act on the ticket.
    if (m_hotKeyTable && m_hWnd && (message->hwnd == m_hWnd || ::IsChild(m_hWnd, message->hwnd)) &&
        TranslateAccelerator(m_hWnd, m_hotKeyTable, message))
        return TRUE;
    // Tab follows the user's cursor order, backwards with Shift held, which is the high bit of the
    // key state. When MoveFocusByTradeOrder declines, the base class moves the focus in the usual
    // way.
    if (message->message == WM_KEYDOWN && message->wParam == VK_TAB && m_hWnd &&
        (message->hwnd == m_hWnd || ::IsChild(m_hWnd, message->hwnd)) &&
        MoveFocusByTradeOrder((::GetKeyState(VK_SHIFT) & 0x8000) == 0))
        return TRUE;
    // Enter sends from wherever the focus is in the ticket.
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN && m_hWnd &&
        (message->hwnd == m_hWnd || ::IsChild(m_hWnd, message->hwnd))) {
        // When the ticket is not ready, Enter sends nothing and is left to go on as an ordinary
        // key.
        if (!m_readyToSend) return FALSE;
        OnOK();
        return TRUE;
    }
    return CQvDlgBase::PreTranslateMessage(message);
}

// ---- registration ----

void RegisterOrderEditors(app::IWindowOpeners& openers) {
    // The name is the key under which the opener finds the factory, so it has to match what
    // callers ask for. The new ticket is handed over by unique_ptr and gets the server number at
    // once, as its base class needs it during construction.
    openers.RegisterRowEditor("CTabEdit_Order2", [](const SEditRowRequest& request) {
        return std::unique_ptr<app::IRowEditor>(std::make_unique<CTabEdit_Order2>(request.m_nServer));
    });
    // Registers the market maker's editor too, so one call at start-up covers both.
    RegisterMarketMakerEditor(openers);
}
