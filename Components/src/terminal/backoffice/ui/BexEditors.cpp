/*
 * Runs two dialogs that build a server transaction row from their controls and pass it to the
 * common order sending. The order dialog holds two pages, buy first and sell first; the account,
 * broker reference and additional parameters belong to the dialog, the instrument, price and lots
 * to the page in front. A new order goes out on the first OK. An edited one takes two passes: OK
 * cancels the old order, the updates of its row move the replace gate on, and once the gate opens
 * OK is posted again to send the replacement. The OK button depends on that gate and on whether
 * the page has an instrument, so changes of either are followed by UpdateOk.
 */
#include "terminal/backoffice/ui/BexEditors.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Notify.h"
#include "platform/ui/controls/Tab.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/backoffice/ui/BackOfficeServices.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/TimeHelpers.h"
#include "terminal/orders/BexOrder.h"
#include "terminal/orders/OrderSending.h"
#include "terminal/orders/ui/AccountChoice.h"
#include "terminal/orders/ui/TabOrderBex.h"
#include "terminal/res/orders/BexResource.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/server/OrderGate.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"

namespace {

// The additional parameters: the frame, the comment and the match reference, the limits check.
constexpr int kExtraGroup[] = {IDC_BEX_EXTRA_FRAME, IDC_BEX_COMMENT_LABEL,  IDC_BEX_MATCHREF_LABEL,
                               IDC_BEX_COMMENT,     IDC_BEX_ORDER_MATCHREF, IDC_BEX_IGNORE_LIMITS};
// These two controls are also members of kExtraGroup, so showing that group shows them as well; a
// non-addressed order has to hide them again afterwards.
constexpr int kMatchRefGroup[] = {IDC_BEX_MATCHREF_LABEL, IDC_BEX_ORDER_MATCHREF};
constexpr int kButtonRow[] = {IDCANCEL, IDOK, IDC_BEX_MORE};
// Indexes into m_groups, not to be mixed up with the layout numbers below, which also start at 0.
constexpr int kButtonRowId = 0, kExtraGroupId = 1, kMatchRefGroupId = 2;
// The button row's places.
constexpr int kExtrasShownLayout = 0, kExtrasHiddenLayout = 1;
// How much shorter the pages of a non-addressed order are, without partner, initiator, price and
// discount.
constexpr int kNonAddressedRise = 48;

std::string Load(UINT id) { return platform::ui::LoadStringText(id); }

// Gives null when the route services are not set; the methods that send check for it before using
// the server.
CServerController* ServerAt(int index) {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    return services ? services->GetServerController(index) : nullptr;
}

}  // namespace

// The page objects exist from here on, but their windows only from OnInitDialog, which is why
// RefreshPages tests the window handle. Tab 0 stands for the buy-first page and tab 1 for the
// sell-first page throughout.
CTabEdit_OrderBEX::CTabEdit_OrderBEX(int serverIndex, int kind)
    : CDataConsumer(ServerAt(serverIndex)),
      m_kind(kind),
      m_buyFirst(std::make_shared<CTab_Order_BEX_BuySell>(true)),
      m_sellFirst(std::make_shared<CTab_Order_BEX_BuySell>(false)) {}

CTabEdit_OrderBEX::~CTabEdit_OrderBEX() = default;

UINT CTabEdit_OrderBEX::GetDialogId() const { return IDD_BEX_ORDER; }

std::string CTabEdit_OrderBEX::Text(int id) const {
    const HWND control = GetDlgItem(id);
    return control ? platform::ui::WindowText(control) : std::string();
}

// Creates the pages, then the control groups, then shrinks the layout for a non-addressed order,
// and only after that fits the window and chooses the tab. The groups record positions, so
// controls must be in their final place before a layout is saved.
BOOL CTabEdit_OrderBEX::OnInitDialog(HWND, LPARAM) {
    const SEditRowRequest& request = GetEditContext();
    const HWND tabs = GetDlgItem(IDC_BEX_TABS);
    for (UINT text : {IDS_ORDER_BUY_SELL, IDS_ORDER_SELL_BUY}) {
        const std::string name = Load(text);
        TCITEM item;
        item.mask = TCIF_TEXT;
        // The tab control copies the text while it handles TCM_INSERTITEM and does not write to
        // it, so the cast is harmless and the local string may end with the loop pass.
        item.pszText = const_cast<char*>(name.c_str());
        ::SendMessage(tabs, TCM_INSERTITEM, static_cast<WPARAM>(::SendMessage(tabs, TCM_GETITEMCOUNT, 0, 0)),
                      reinterpret_cast<LPARAM>(&item));
    }
    // The pages sit in the tab control's place, below its strip.
    RECT strip{}, place{};
    ::SendMessage(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&strip));
    ::GetWindowRect(tabs, &place);
    // GetWindowRect answers in screen coordinates, while a child window is placed in its parent's
    // client coordinates. Only the height of the strip is taken: a tab item from 2 to 22 puts the
    // pages 20 + 4 = 24 pixels below the control's top.
    POINT corner{place.left, place.top};
    ::ScreenToClient(m_hWnd, &corner);
    // Each page gets the edit request before its window is created, so the request is already
    // there while the page sets itself up.
    for (CTab_Order_BEX_BuySell* page : {m_buyFirst.get(), m_sellFirst.get()}) {
        page->SetEditRequest(request);
        page->Create(m_hWnd);
        ::SetWindowPos(page->m_hWnd, nullptr, corner.x + 2, corner.y + (strip.bottom - strip.top) + 4, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER);
    }
    ::ShowWindow(m_buyFirst->m_hWnd, SW_SHOW);
    ::SendMessage(tabs, TCM_SETCURSEL, 0, 0);
    m_accountCombo.SubclassWindow(GetDlgItem(IDC_BEX_ACCOUNT));
    m_brokerRefCombo.SubclassWindow(GetDlgItem(IDC_BEX_BROKERREF));
    InitDialogControls();

    SetupControlGroups();
    // SetupControlGroups has just left the button row in the place of the additional parameters,
    // so they must be hidden here or the two would overlap.
    m_groups[kExtraGroupId].Show(SW_HIDE);
    ::SetWindowText(m_hWnd, Load(IDS_BEX_NEW_ADDRESSED).c_str());
    if (m_kind == QvOrder::kBexNonAddressed) {
        ::SetWindowText(m_hWnd, Load(IDS_BEX_NEW_NON_ADDRESSED).c_str());
        // The tab control and both pages lose the same height and keep their corners: a height of
        // 300 becomes 252.
        for (HWND window : {tabs, m_buyFirst->m_hWnd, m_sellFirst->m_hWnd}) {
            RECT rect{};
            ::GetWindowRect(window, &rect);
            ::SetWindowPos(window, nullptr, 0, 0, rect.right - rect.left,
                           rect.bottom - rect.top - kNonAddressedRise, SWP_NOMOVE | SWP_NOZORDER);
        }
        CControlGroup& buttons = m_groups[kButtonRowId];
        CControlGroup& extras = m_groups[kExtraGroupId];
        // The row currently stands at its upper place, so it is first put back to the lower one;
        // otherwise the shift would start from the wrong position and be saved as the lower place.
        // With the row at 400 and the parameters at 300, they move to 352 and 252, and the upper
        // place is then saved anew at 252.
        buttons.RestoreLayout(kExtrasShownLayout);
        MoveGroupBy(buttons, -kNonAddressedRise);
        buttons.SaveLayout(m_hWnd, kExtrasShownLayout);
        MoveGroupBy(extras, -kNonAddressedRise);
        SaveExtrasHiddenLayout();
    }
    FitToButtons();
    m_instrumentFound = m_buyFirst->HasInstrument();
    UpdateOk();
    const std::vector<CVarType>& values = request.m_values;
    if (values.size() >= 2) {
        CVarType side = values[1];
        // The second value of the request is the side: 0 opens the sell-first page, while another
        // number or a value that is not a number opens the buy-first page.
        SelectTab(side.ChangeType(VT_I4) && side.GetLong() == 0 ? 1 : 0);
    }
    return TRUE;
}

// The button row has two places: below the additional parameters, and in their place while they are
// hidden.
void CTabEdit_OrderBEX::SetupControlGroups() {
    // The lower place is saved before anything moves, and the additional parameters must be in
    // their group before SaveExtrasHiddenLayout, which measures them.
    CControlGroup& buttons = m_groups[kButtonRowId];
    for (int id : kButtonRow) buttons.AddControl(GetDlgItem(id));
    buttons.SaveLayout(m_hWnd, kExtrasShownLayout);
    for (int id : kExtraGroup) m_groups[kExtraGroupId].AddControl(GetDlgItem(id));
    for (int id : kMatchRefGroup) m_groups[kMatchRefGroupId].AddControl(GetDlgItem(id));
    SaveExtrasHiddenLayout();
    FitToButtons();
    if (m_kind == QvOrder::kBexNonAddressed) m_groups[kMatchRefGroupId].Show(SW_HIDE);
}

// The row at the top of the additional parameters' frame, saved as the place while they are hidden.
void CTabEdit_OrderBEX::SaveExtrasHiddenLayout() {
    // Besides saving the place, this leaves the row standing there; a caller that needs the lower
    // place has to restore kExtrasShownLayout. If either group has no bounds, nothing is moved or
    // saved.
    CControlGroup& buttons = m_groups[kButtonRowId];
    RECT row{}, extras{};
    if (!buttons.GetBoundingRect(row, m_hWnd, false) ||
        !m_groups[kExtraGroupId].GetBoundingRect(extras, m_hWnd, false))
        return;
    buttons.MoveTo(row.left, extras.top, m_hWnd);
    buttons.SaveLayout(m_hWnd, kExtrasHiddenLayout);
}

// MoveTo takes an absolute corner, so the shift is added to the group's present bounds. Calling it
// twice shifts twice.
void CTabEdit_OrderBEX::MoveGroupBy(CControlGroup& group, int dy) {
    RECT bound{};
    if (group.GetBoundingRect(bound, m_hWnd, false)) group.MoveTo(bound.left, bound.top + dy, m_hWnd);
}

// The window ends 10 pixels below the OK button. It is sized by its client area: the frame's share of
// the window's rectangle stays as it is, so fitting again changes nothing.
void CTabEdit_OrderBEX::FitToButtons() {
    RECT window{}, ok{}, client{};
    ::GetWindowRect(m_hWnd, &window);
    ::GetWindowRect(GetDlgItem(IDOK), &ok);
    ::GetClientRect(m_hWnd, &client);
    const int grow = ok.bottom + 10 - window.bottom;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, client.right, client.bottom + grow, SWP_NOMOVE | SWP_NOZORDER);
}

void CTabEdit_OrderBEX::SelectTab(int tab) {
    // Any index but 1 counts as 0, which also covers the -1 a tab control returns when nothing is
    // selected. Setting the selection by message raises no TCN_SELCHANGE, so the notification
    // handler can call this without being entered again.
    m_tab = tab == 1 ? 1 : 0;
    ::SendMessage(GetDlgItem(IDC_BEX_TABS), TCM_SETCURSEL, static_cast<WPARAM>(m_tab), 0);
    ::ShowWindow(m_buyFirst->m_hWnd, m_tab == 0 ? SW_SHOW : SW_HIDE);
    ::ShowWindow(m_sellFirst->m_hWnd, m_tab == 1 ? SW_SHOW : SW_HIDE);
    // The flag belongs to the page in front, so it is read anew with each switch; the other page
    // may have a different instrument or none.
    m_instrumentFound = GetPage(m_tab).HasInstrument();
    UpdateOk();
}

void CTabEdit_OrderBEX::UpdateOk() {
    ::EnableWindow(GetDlgItem(IDOK), m_instrumentFound && m_replace.CanSend() ? TRUE : FALSE);
}

// Showing the whole group brings the match reference back too, so for a non-addressed order it is
// hidden again after that, not before.
void CTabEdit_OrderBEX::OnMoreOrLess() {
    m_extraShown = !m_extraShown;
    if (m_extraShown) {
        m_groups[kExtraGroupId].Show(SW_SHOW);
        m_groups[kButtonRowId].RestoreLayout(kExtrasShownLayout);
        if (m_kind == QvOrder::kBexNonAddressed) m_groups[kMatchRefGroupId].Show(SW_HIDE);
    } else {
        m_groups[kExtraGroupId].Show(SW_HIDE);
        m_groups[kButtonRowId].RestoreLayout(kExtrasHiddenLayout);
    }
    ::SetWindowText(GetDlgItem(IDC_BEX_MORE), Load(m_extraShown ? IDS_ORDER_LESS : IDS_ORDER_MORE).c_str());
    FitToButtons();
}

// The accounts are those of the client on the BEX board, whatever market is current. With an
// external connector active the method refuses the change before it touches a control. The broker
// references come last, since they depend on the account selected by then.
bool CTabEdit_OrderBEX::OnClientChanged(const QvModel::SClientInfo& client) {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    if (services && services->IsExternalConnectorActive()) return false;
    const HWND accounts = GetDlgItem(IDC_BEX_ACCOUNT);
    QvModel::CModel* model = GetModel();
    std::vector<QvModel::CAccount> list;
    ::EnableWindow(accounts, TRUE);
    ::SendMessage(accounts, CB_RESETCONTENT, 0, 0);
    if (model && model->GetSortedAccounts(client.id, "BEX", list) > 0) {
        for (const QvModel::CAccount& account : list)
            ::SendMessage(accounts, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(account.accountCode.c_str()));
        ::SendMessage(accounts, CB_SETCURSEL, 0, 0);
        // The first account is already selected, so there is a choice even if the settings name no
        // default; without a main window the settings are passed as null.
        app::IMainWindowServices* window = BackOfficeServices().window;
        SelectDefaultAccount(accounts, window ? window->GetSettings() : nullptr, model->GetMarket("BEX").name,
                             client.fullName);
        m_hasAccounts = true;
        FillBrokerRefs("BEX", client.id, Text(IDC_BEX_ACCOUNT));
    } else {
        // The combo then holds an explaining text instead of an account and is disabled so that it
        // cannot be opened; the broker references of the client before are cleared from the
        // control.
        const std::string none = Load(IDS_ORDER_NO_ACCOUNT_USER);
        ::SendMessage(accounts, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none.c_str()));
        ::SendMessage(accounts, CB_SETCURSEL, 0, 0);
        ::EnableWindow(accounts, FALSE);
        m_hasAccounts = false;
        ::SendMessage(GetDlgItem(IDC_BEX_BROKERREF), CB_RESETCONTENT, 0, 0);
        ::SetWindowText(GetDlgItem(IDC_BEX_BROKERREF), "");
    }
    RefreshPages();
    return true;
}

// The firm lists follow the client.
void CTabEdit_OrderBEX::RefreshPages() {
    for (CTab_Order_BEX_BuySell* page : {m_buyFirst.get(), m_sellFirst.get()})
        if (page->m_hWnd) page->RefreshLists();
}

// Without a model the candidates become empty, so those of an earlier account do not remain. The
// result tells what ShowBrokerRefs reported for the list.
bool CTabEdit_OrderBEX::FillBrokerRefs(const std::string& market, LONG clientId, const std::string& account) {
    std::vector<std::string> refs;
    if (QvModel::CModel* model = GetModel()) model->GetAccountCodes(clientId, market, account, refs);
    m_brokerRefs.SetCandidates(std::move(refs));
    return ShowBrokerRefs(GetDlgItem(IDC_BEX_BROKERREF), m_brokerRefs.GetCandidates());
}

// A list too long to show is searched as the user types, from the second character on.
void CTabEdit_OrderBEX::OnBrokerRefEdited() {
    // A list of up to kListedBrokerRefs entries needs no search; only a longer one is narrowed by
    // the text typed.
    if (m_brokerRefs.GetCandidates().size() <= QvOrder::kListedBrokerRefs) return;
    const HWND combo = GetDlgItem(IDC_BEX_BROKERREF);
    const std::string text = platform::ui::WindowText(combo);
    if (text.size() > 1) m_brokerRefs.Search(combo, text);
}

// The order of the steps follows their dependence: the market and client come first, then the
// account, then the broker references of that account, and the page only after its tab is
// selected, because GetPage goes by m_tab.
void CTabEdit_OrderBEX::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    app::IServerAccess* servers = BackOfficeServices().servers;
    QvModel::CModel* model = GetModel();
    const std::string board = QvOrder::RowFieldText(row, table, "TRADEBOARD");
    if (servers && !board.empty()) servers->SetCurrentMarket(0, board.c_str());
    const std::string client = QvOrder::RowFieldText(row, table, "I_CLIENT_NAME");
    if (servers && !client.empty()) servers->SetCurrentClient(std::atol(client.c_str()));
    std::string brokerRef = QvOrder::RowFieldText(row, table, "I_BROKERREF");
    // On a market of kind 0 only the first two parts of the reference are kept: "A/B/C" becomes
    // "A/B", while "A/B" and "A" stay whole because they have no second slash.
    if (model && model->GetMarket(board).kind == 0 && !brokerRef.empty()) {
        const size_t first = brokerRef.find('/');
        const size_t second = first == std::string::npos ? first : brokerRef.find('/', first + 1);
        if (second != std::string::npos) brokerRef.resize(second);
    }
    const std::string account = QvOrder::RowFieldText(row, table, "I_ACCOUNT");
    const HWND accounts = GetDlgItem(IDC_BEX_ACCOUNT);
    ::SendMessage(accounts, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                  reinterpret_cast<LPARAM>(account.c_str()));
    // The references are looked up for the account the combo really shows, which is not the row's
    // when its account is not in the list.
    if (model)
        FillBrokerRefs(model->GetCurrentMarketCode(), model->GetCurrentClientId(), Text(IDC_BEX_ACCOUNT));
    const HWND refs = GetDlgItem(IDC_BEX_BROKERREF);
    // A negative result means that no entry matches; the row's reference is then written into the
    // edit part, so it is kept although it is not listed.
    if (::SendMessage(refs, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(brokerRef.c_str())) < 0)
        ::SetWindowText(refs, brokerRef.c_str());
    // Direction "3" opens the buy-first page, any other value the sell-first one.
    const bool buy = QvOrder::RowFieldText(row, table, "I_DIRECTION") == "3";
    SelectTab(buy ? 0 : 1);
    // An edited order is cancelled only when the user sends its replacement, which goes once the
    // server shows it cancelled, offering again no more than what remained of it then.
    if (GetEditContext().m_nOperation == SEditRowRequest::kEdit) {
        // An order of 100 with a remainder of 40 gives 40; if the remainder is empty the full size
        // is taken, and if both are empty the result is 0.
        const std::string remainder = QvOrder::RowFieldText(row, table, "I_REMAINDER_SIZE");
        m_editedRemainder =
            std::atoll((remainder.empty() ? QvOrder::RowFieldText(row, table, "I_PRICESIZE") : remainder).c_str());
        // The row is kept for CancelEdited, which needs it when OK is pressed later. The pending
        // flag makes that first OK a cancel, and adding the table lets the changes of the order's
        // row come to DoUpdate.
        m_editedRow = row;
        m_cancelPending = true;
        AddTable(table.GetName().c_str());
    }
    GetPage(m_tab).SetCurrentData(table, row);
    m_instrumentFound = GetPage(m_tab).HasInstrument();
    UpdateOk();
    ::SetWindowText(GetDlgItem(IDC_BEX_ORDER_MATCHREF),
                    QvOrder::RowFieldText(row, table, "I_MATCHREF").c_str());
    ::SetWindowText(GetDlgItem(IDC_BEX_COMMENT), QvOrder::RowFieldText(row, table, "I_COMMENT").c_str());
    ::CheckDlgButton(
        m_hWnd, IDC_BEX_IGNORE_LIMITS,
        QvOrder::RowFieldText(row, table, "I_IGNORE_DYNAMIC_LIMITS") == "118" ? BST_CHECKED : BST_UNCHECKED);
}

// Takes the answer to a request for the edited order's row; answers for another table or key, or
// after the window is gone, are ignored. A null row means that no answer came.
void CTabEdit_OrderBEX::OnRequestedRow(const std::string& table, DWORD keyLow, DWORD keyHigh,
                                       const QvDb2::CRow* row) {
    const SEditRowRequest& context = GetEditContext();
    // The high half must be widened before the shift, as shifting a 32-bit value by 32 is
    // undefined. With high 1 and low 5 the key is 4294967301.
    const std::int64_t key = (static_cast<std::int64_t>(keyHigh) << 32) | keyLow;
    if (!m_hWnd || table != context.m_strTable || key != context.m_nRowKey) return;
    if (!row) {
        m_replace.OnTimeout();
        // After a timeout the replacement no longer goes by itself: if the cancel shows up later,
        // DoUpdate still opens the gate, but the user has to press OK again.
        m_sendOnCancel = false;
        if (m_replace.GetState() == QvOrder::CReplaceGate::kTimedOut)
            if (app::IMessages* messages = BackOfficeServices().messages)
                messages->ShowError(Load(IDS_ORDER_ERROR), Load(IDS_BEX_CANCEL_UNANSWERED), kEventError, 0,
                                    true, true);
    } else {
        try {
            // If the edited table cannot be found, the gate stays in its state and the row is
            // dropped.
            OnEditedRow(*row, FindEditedTable());
        } catch (const Win32::CException&) {
        }
    }
    UpdateOk();
}

// Comparing the gate before and after the row picks out the one moment it opens, so later updates
// of the same order neither change the lots nor send again.
void CTabEdit_OrderBEX::OnEditedRow(const QvDb2::CRow& row, const QvDb2::CTable& orders) {
    const bool ready = m_replace.CanSend();
    m_replace.OnRow(true, std::atoi(QvOrder::RowFieldText(row, orders, "I_ORDER_CONDITION").c_str()),
                    std::atoll(QvOrder::RowFieldText(row, orders, "I_REMAINDER_SIZE").c_str()), 0);
    if (!ready && m_replace.CanSend()) {
        // The replacement offers no more than what remained of the order when it was cancelled.
        const long long typed = std::atoll(GetPage(m_tab).GetLots().c_str());
        // With 60 left, 100 typed lots become 60 and 40 stay 40; zero, an empty field or text that
        // is no number also becomes 60.
        if (typed <= 0 || typed > m_replace.GetQuantity()) GetPage(m_tab).SetLots(m_replace.GetQuantity());
        // The exchange clears the flag as it is read, so OK is posted once. It is posted rather
        // than called so that this row's handling ends before the form sends and closes; the
        // cancel is no longer pending by then, so that OK goes on to SendOrder.
        if (std::exchange(m_sendOnCancel, false)) ::PostMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    }
    UpdateOk();
}

void CTabEdit_OrderBEX::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&, bool) {
    using QvOrder::CReplaceGate;
    if (!m_hWnd || IsClosing() || table.GetName() != GetEditContext().m_strTable) return;
    // Updates matter only while a cancel is under way, or after its timeout, when a late one can
    // still open the gate.
    if (m_replace.GetState() != CReplaceGate::kWaiting && m_replace.GetState() != CReplaceGate::kTimedOut)
        return;
    // The first field of a row is its key; only the edited order's own row is passed on, out of
    // all the changes of the table.
    CVarType key = newRow.GetFieldCount() ? newRow.GetField(0) : CVarType();
    if (key.ChangeType(VT_I8) && key.GetInt64() == GetEditContext().m_nRowKey) OnEditedRow(newRow, table);
}

// Gathers the order from the dialog and the page in front, lets FillBexOrderRow put it into the
// transaction's row and hands it to SendOrders. A result of false leaves the dialog open with its
// values, so the caller must close it only on true.
bool CTabEdit_OrderBEX::SendOrder() {
    CServerController* server = ServerAt(0);
    QvModel::CModel* model = GetModel();
    app::IMessages* messages = BackOfficeServices().messages;
    if (!server || !messages) return false;
    try {
        CTab_Order_BEX_BuySell& page = GetPage(m_tab);
        const std::string name = server->GetCatalogTransactionName(1, "BEX");
        QvDb2::CTable* table =
            &QvOrder::TransactionTable(server->GetDataSource(), name, "CTabEdit_OrderBEX::SendOrder");
        QvOrder::SOrderAction action;
        action.server = server;
        action.owner = m_hWnd;
        action.caption = Load(IDS_ORDER_ERROR);
        action.question = ConfirmationText();
        QvOrder::SGateOrder& sent = action.orders.emplace_back();
        sent.transaction = name;
        sent.board = "BEX";
        sent.row = QvDb2::CRow(*table);
        // The defaults go in before the order's own values, so that they cannot overwrite what the
        // user entered.
        server->FillDefaults(name, sent.row);
        QvOrder::SBexOrder order;
        order.kind = m_kind;
        order.buyFirst = page.IsBuyFirst();
        order.client = model ? static_cast<ULONG>(model->GetCurrentClient().id) : 0;
        order.account = Text(IDC_BEX_ACCOUNT);
        order.brokerRef = Text(IDC_BEX_BROKERREF);
        if (model) {
            const SSecurityInfo info = model->GetInstrumentBySecCode("BEX", page.GetInstrumentName());
            // A negative row id means that the model does not know the instrument; both codes then
            // stay empty. Otherwise the order takes the short name, while the gate gets the name
            // as the page has it.
            if (info.rowId >= 0) {
                order.secCode = info.shortName;
                sent.secCode = page.GetInstrumentName();
            }
        }
        order.matchRef = Text(IDC_BEX_ORDER_MATCHREF);
        order.comment = Text(IDC_BEX_COMMENT);
        order.rate = page.GetRate();
        order.ignoreDynamicLimits = ::IsDlgButtonChecked(m_hWnd, IDC_BEX_IGNORE_LIMITS) == BST_CHECKED;
        order.price = page.GetPrice();
        order.lots = page.GetLots();
        // A non-addressed order has no counterparty, so both firm fields are left as they are in a
        // new SBexOrder.
        if (m_kind != QvOrder::kBexNonAddressed) {
            order.initiator = page.GetInitiatorFirmId();
            order.partner = page.GetPartnerFirmId();
        }
        const std::int64_t offset = server->GetServerTimeOffset();
        // The time and date are computed only if the transaction has such columns, and from the
        // server's clock by its offset, not from the local one.
        if (table->GetColumnIndex("I_SERVER_TIME", -1) >= 0) order.serverTime = FormatCurrentTime(offset);
        if (table->GetColumnIndex("I_SERVER_DATE", -1) >= 0) order.serverDate = FormatCurrentDate(offset);
        QvOrder::FillBexOrderRow(order, *table, sent.row, sent.figures);
        sent.client = static_cast<LONGLONG>(order.client);
        sent.name = order.secCode + " " + Load(order.buyFirst ? IDS_ORDER_BUY_SELL : IDS_ORDER_SELL_BUY) +
                    " " + order.lots + " лот.";
        // Checked, signed when the server lists it, asked by the "order" switch, sent once.
        return QvOrder::SendOrders(action);
    } catch (const Win32::CException& e) {
        // A missing table or another failure while the row is built ends here, before anything was
        // handed to SendOrders or with its exception, and the method then answers false.
        messages->ShowError(e.GetWhere(), e.GetMessage(), kEventError, 0, true, true);
    }
    return false;
}

std::string CTabEdit_OrderBEX::ConfirmationText() {
    return Load(m_kind == QvOrder::kBexNonAddressed ? IDS_BEX_NEW_NON_ADDRESSED : IDS_BEX_NEW_ADDRESSED) +
           ". Отправить заявку?\nСчет: " + Text(IDC_BEX_ACCOUNT) + "  -  " + Text(IDC_BEX_BROKERREF);
}

// OK has two meanings, decided by m_cancelPending: for an edited order the first press only
// cancels, and the next one, posted or pressed, sends. A button click arrives with code 0, which
// separates it from other notifications of the same control.
BOOL CTabEdit_OrderBEX::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDOK && code == 0) {
        if (m_cancelPending) {
            // The edited order goes first; a refused cancel leaves it and the form as they were.
            m_replace.Start(m_editedRemainder);
            // The gate was started before this call, so an answer that comes while the cancel is
            // being sent already finds it waiting. On success the pending flag is dropped, and the
            // next OK no longer cancels.
            if (GetPage(m_tab).CancelEdited(m_editedRow)) {
                m_cancelPending = false;
                m_sendOnCancel = true;
            } else {
                // A new gate takes back the start, and m_cancelPending stays set, so the next OK
                // tries the cancel again.
                m_replace = QvOrder::CReplaceGate();
            }
            UpdateOk();
            return TRUE;
        }
        if (SendOrder()) CloseDialog();
        return TRUE;
    }
    if (id == IDCANCEL && code == 0) {
        CloseDialog();
        return TRUE;
    }
    if (id == IDC_BEX_MORE && code == 0) {
        OnMoreOrLess();
        return TRUE;
    }
    if (id == IDC_BEX_ACCOUNT && code == CBN_SELCHANGE) {
        if (QvModel::CModel* model = GetModel())
            FillBrokerRefs(model->GetCurrentMarketCode(), model->GetCurrentClientId(), Text(IDC_BEX_ACCOUNT));
        return TRUE;
    }
    if (id == IDC_BEX_BROKERREF && code == CBN_EDITCHANGE) {
        OnBrokerRefEdited();
        return TRUE;
    }
    return CQvDlgBase::OnCommand(id, code, control);
}

// The pages report to the dialog by messages: a changed market renews the client and the firm
// lists, and the instrument messages drive the OK button. Whatever is not handled here goes on to
// the base class.
BOOL CTabEdit_OrderBEX::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT& result) {
    switch (message) {
        case kBexMarketChangedMessage:
            SyncClientSelection();
            RefreshPages();
            result = 0;
            return TRUE;
        case kBexNoInstrumentMessage:
        case kBexInstrumentMessage:
            // Both messages share this branch; which of them came is itself the answer.
            m_instrumentFound = message == kBexInstrumentMessage;
            UpdateOk();
            result = 0;
            return TRUE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header && header->idFrom == IDC_BEX_TABS && header->code == TCN_SELCHANGE) {
                // The control has already switched when TCN_SELCHANGE arrives, so its current
                // selection is the new tab.
                SelectTab(static_cast<int>(::SendMessage(GetDlgItem(IDC_BEX_TABS), TCM_GETCURSEL, 0, 0)));
                ::SetFocus(GetPage(m_tab).m_hWnd);
                result = 0;
                return TRUE;
            }
            break;
        }
        default:
            break;
    }
    return CQvDlgBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// ---- the balance transfer request ----

UINT CTabEdit_LimitRequest::GetDialogId() const { return IDD_BEX_LIMIT_REQUEST; }

// The asset list is filled before InitDialogControls, so that a row shown from then on can find
// its asset in it. The raise box starts ticked, and the dialog centres and shows itself.
BOOL CTabEdit_LimitRequest::OnInitDialog(HWND, LPARAM) {
    FillDictionaryCombo(GetDlgItem(IDC_LIMIT_REQUEST_ASSET), "assets_dict", true);
    ::CheckDlgButton(m_hWnd, IDC_LIMIT_REQUEST_RAISE, BST_CHECKED);
    app::IMainWindowServices* window = BackOfficeServices().window;
    platform::ui::CenterWindow(m_hWnd, window ? window->GetMainWindow() : nullptr);
    ::ShowWindow(m_hWnd, SW_SHOW);
    InitDialogControls();
    return TRUE;
}

// Each field is handled in its own try block, so one that fails does not stop those after it. The
// raise box is not taken from the row and keeps the state it has.
void CTabEdit_LimitRequest::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    const struct {
        int id;
        const char* field;
        const char* dictionary;
    } fields[] = {{IDC_LIMIT_REQUEST_ASSET, "I_BALANCEID", "assets_dict"},
                  {IDC_LIMIT_REQUEST_FIRM, "I_FIRMID", nullptr},
                  {IDC_LIMIT_REQUEST_SETTLE_CODE, "I_BANKACCID", nullptr},
                  {IDC_LIMIT_REQUEST_QUANTITY, "I_QUANTITY", nullptr}};
    for (const auto& f : fields) {
        try {
            FieldToControl(GetDlgItem(f.id), row, table, f.field, f.dictionary);
        } catch (const Win32::CException&) {
            // A field that cannot be shown leaves the rest as they are.
        }
    }
}

// Returns true only when SendOrders accepted the request, which is the sign for OnCommand to close
// the dialog; after a failure it stays open with what was entered.
bool CTabEdit_LimitRequest::Send() {
    CServerController* server = ServerAt(GetEditContext().m_nServer);
    app::IMessages* messages = BackOfficeServices().messages;
    if (!server || !messages) return false;
    try {
        // The request names its board; a balance table's editor opened without one is on the board
        // whose balances it shows.
        std::string market = GetEditContext().m_strMarket;
        if (market.empty() && GetEditContext().m_strTable == "ACCOUNT_BALANCE_BEX") market = "BEX";
        const std::string name = server->GetCatalogTransactionName(11, market);
        QvDb2::CTable* table =
            &QvOrder::TransactionTable(server->GetDataSource(), name, "CTabEdit_LimitRequest");
        QvDb2::CRow row(*table);
        // A ticked box is sent as "S", a clear one as "B"; the field is always written.
        row.TrySetField(
            *table, "I_MODE",
            CVarType(::IsDlgButtonChecked(m_hWnd, IDC_LIMIT_REQUEST_RAISE) == BST_CHECKED ? "S" : "B"));
        // The asset is translated through the same dictionary as in FillControlsFromRow, while the
        // other three fields use none. A change to one of these pairs of control and field has to
        // be made in both methods.
        ControlToField(GetDlgItem(IDC_LIMIT_REQUEST_ASSET), row, *table, "I_BALANCEID", "assets_dict", false);
        ControlToField(GetDlgItem(IDC_LIMIT_REQUEST_FIRM), row, *table, "I_FIRMID", nullptr, false);
        ControlToField(GetDlgItem(IDC_LIMIT_REQUEST_SETTLE_CODE), row, *table, "I_BANKACCID", nullptr, false);
        ControlToField(GetDlgItem(IDC_LIMIT_REQUEST_QUANTITY), row, *table, "I_QUANTITY", nullptr, false);
        // A request, not an order: nothing to ask, but it goes once and what did not go is told.
        QvOrder::SOrderAction action;
        action.server = server;
        action.owner = m_hWnd;
        action.caption = Load(IDS_ORDER_ERROR);
        action.warning.clear();
        QvOrder::SGateOrder& request = action.orders.emplace_back();
        request.transaction = name;
        request.row = std::move(row);
        return QvOrder::SendOrders(action);
    } catch (const Win32::CException& e) {
        messages->ShowError(Load(IDS_ORDER_ERROR), e.GetMessage(), kEventError, 0, true, true);
    } catch (...) {
        // Catches what is not a Win32::CException, so that no exception leaves the window's
        // message handler.
        messages->ShowError(Load(IDS_ORDER_ERROR), "Unknown error accessing table", kEventError, 0, true,
                            true);
    }
    return false;
}

BOOL CTabEdit_LimitRequest::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDOK && code == 0) {
        // The dialog closes only after the request has gone; Cancel closes it without sending.
        if (Send()) CloseDialog();
        return TRUE;
    }
    if (id == IDCANCEL && code == 0) {
        CloseDialog();
        return TRUE;
    }
    return CQvDlgBase::OnCommand(id, code, control);
}
