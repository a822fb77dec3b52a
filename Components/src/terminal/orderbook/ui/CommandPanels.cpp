/*
 * Runs three dialog panels of the order book. The command panel keeps typed values in its controls
 * and parses them when a getter asks; the other two turn button clicks into calls on an events
 * object passed in at construction. The cancel panel also follows an orders table: setting a
 * context counts the orders and subscribes, and later row updates for the same client and
 * instrument count them again. Subclassed controls are attached in OnInitDialog and released on
 * WM_DESTROY.
 */
#include "terminal/orderbook/ui/CommandPanels.h"

#include <cstdio>
#include <vector>

#include "platform/gdi/Bitmaps.h"
#include "platform/kernel/Resource.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/controls/NumericText.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/res/orderbook/Resource.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"

namespace {

// The text, or the counted text with the sum when there is one.
std::string CountText(UINT plain, UINT counted, long long sum) {
    // The counted text serves as the printf format, so that resource must hold one int
    // placeholder, which is why the sum is cast. A sum of 0 gives the plain text, and the buffer
    // keeps at most 127 characters.
    if (sum == 0) return PanelText(plain);
    char text[128];
    std::snprintf(text, sizeof text, PanelText(counted).c_str(), static_cast<int>(sum));
    return text;
}

// One list for every cancel panel of the run, as a shared resource image list is.
HIMAGELIST CancelImages() {
    static const HIMAGELIST images = LoadPanelImages(static_cast<WORD>(IDB_ORDER_CANCEL), 1);
    return images;
}

}  // namespace

// ---- the command panel ----

CPanelCommand::CPanelCommand() : CPanelDialog(IDD_PANEL_COMMAND, true) {}

void CPanelCommand::Refresh() {
    const bool shown = m_context.m_strTable == "QUOTES" || m_context.m_strTable == "QUOTES_TQ";
    if (const HWND box = GetDlgItem(IDC_PANEL_MARGIN)) ShowWindow(box, shown ? SW_SHOW : SW_HIDE);
}

int CPanelCommand::GetQuantity() const { return static_cast<int>(TypedNumberOr(GetQuantityText(), 0)); }

std::string CPanelCommand::GetQuantityText() const {
    return m_quantity.m_hWnd ? ControlText(m_quantity.m_hWnd) : std::string("1");
}

// The 10 stands in for a missing window or unreadable text only; a newly opened panel gives 0,
// because OnInitDialog writes "0" into the box.
float CPanelCommand::GetTakeProfitRollback() const {
    if (!m_rollback.m_hWnd) return 10.0f;
    return static_cast<float>(TypedNumberOr(ControlText(m_rollback.m_hWnd), 10.0));
}

BOOL CPanelCommand::OnInitDialog(HWND, LPARAM) {
    m_quantity.ModifyEditStyle(0, kEditNumeric | kEditInteger | kEditNotNegative);
    m_quantity.SubclassWindow(GetDlgItem(IDC_PANEL_QUANTITY));
    m_quantity.SetToolTipText(PanelText(IDS_QUANTITY_TIP).c_str());
    // Seven typed digits reach 9999999 at most, which fits the int GetQuantity returns.
    SendMessage(m_quantity.m_hWnd, EM_LIMITTEXT, 7, 0);
    m_rollback.ModifyEditStyle(0, kEditNumeric | kEditNotNegative);
    m_rollback.SubclassWindow(GetDlgItem(IDC_PANEL_ROLLBACK));
    m_rollback.SetToolTipText("TP Откат(%)");
    SendMessage(m_rollback.m_hWnd, EM_LIMITTEXT, 7, 0);
    m_rollback.SetStep(0.01);

    m_sticky.Attach(GetDlgItem(IDC_PANEL_STICKY));
    // When ShowController returns false the box starts at 1; otherwise its content is left alone.
    if (!m_sticky.ShowController(m_quantity.m_hWnd)) SetWindowText(m_quantity.m_hWnd, "1");
    SetWindowText(m_rollback.m_hWnd, "0");
    Refresh();
    // FALSE tells the dialog manager not to set the default keyboard focus.
    return FALSE;
}

BOOL CPanelCommand::OnCommand(WORD id, WORD code, HWND) {
    if (code != BN_CLICKED) return FALSE;
    if (id == IDC_PANEL_MARGIN) {
        // Copied on each click, so UseMarginCredit can answer without asking the control.
        m_margin = IsDlgButtonChecked(m_hWnd, IDC_PANEL_MARGIN) == BST_CHECKED;
        return TRUE;
    }
    if (id != IDC_PANEL_STICKY) return FALSE;
    m_sticky.Toggle(m_quantity.m_hWnd);
    return TRUE;
}

BOOL CPanelCommand::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         LRESULT& result) {
    // A parent gets WM_DESTROY while its child controls still exist, so this is the moment to undo
    // the subclassing. The message then goes on to the base dialog.
    if (message == WM_DESTROY) {
        m_sticky.Detach();
        m_quantity.UnsubclassWindow();
        m_rollback.UnsubclassWindow();
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// ---- the order-cancel panel ----

CPanelOrderCancel::CPanelOrderCancel(IEvents_PanelOrderCancel* events, int serverIndex)
    : CPanelDialog(IDD_PANEL_ORDER_CANCEL, false),
      CDataConsumer(ServerSupport(serverIndex)),
      m_events(events) {
    CancelImages();
}

// Asks for the name on every call, as the context's market may have changed, and leaves it in
// `m_ordersTable`, which SetContext uses to subscribe.
QvDb2::CTable* CPanelOrderCancel::OrdersTable() {
    CServerController* server = Server();
    if (!server) return nullptr;
    m_ordersTable = server->GetMarketTableName(m_context.m_strMarket, 11);
    CServerDataSource* source = server->GetServerDataSource();
    return source && !m_ordersTable.empty() ? source->GetTable(m_ordersTable.c_str()) : nullptr;
}

void CPanelOrderCancel::SetContext(const SEditRowRequest& context, int clientId) {
    // Stored first because OrdersTable builds the table name from the context's market.
    CPanelBase::SetContext(context);
    m_clientId = clientId;
    QvDb2::CTable* table = OrdersTable();
    if (!table || SecCode().empty()) return;
    // Count needs both columns; a table lacking either is neither counted nor followed, and the
    // texts stay as they were.
    if (table->GetColumnIndex("I_DIRECTION", -1) < 0 || table->GetColumnIndex("I_PRICESIZE", -1) < 0) return;
    Count(*table);
    // The test keeps a second context on the same board from adding its table twice.
    if (!HasTable(m_ordersTable.c_str())) AddTable(m_ordersTable.c_str());
}

// Sums anew from the whole table instead of applying a row's difference, so an order that leaves
// conditions 13 and 15 drops out by itself. With two orders of direction 3 sized 5 and 3, and one
// of another direction sized 4, the sums are 8 for buy, 4 for sell and 12 for all.
void CPanelOrderCancel::Count(QvDb2::CTable& table) {
    QvDb2::CTableFilter filter;
    filter.SetFilterValue(table, "I_CLIENT_NAME", CVarType(static_cast<unsigned>(m_clientId)));
    filter.SetFilterValue(table, "I_SHORTNAME", CVarType(SecCode().c_str()));
    filter.SetFilterValue(table, "I_ORDER_CONDITION", CVarType(13));
    filter.SetFilterValue(table, "I_ORDER_CONDITION", CVarType(15));
    std::vector<QvDb2::CRow> rows;
    table.SelectRows(rows, filter);
    long long buy = 0, sell = 0;
    for (const QvDb2::CRow& row : rows) {
        const long long size = row.GetField(table, "I_PRICESIZE").GetInt64();
        (row.GetField(table, "I_DIRECTION").GetULong() == 3 ? buy : sell) += size;
    }
    m_texts = {CountText(IDS_CANCEL_BUY, IDS_CANCEL_BUY_COUNT, buy),
               CountText(IDS_CANCEL_SELL, IDS_CANCEL_SELL_COUNT, sell),
               CountText(IDS_CANCEL_ALL, IDS_CANCEL_ALL_COUNT, buy + sell)};
    ShowTexts();
}

void CPanelOrderCancel::ShowTexts() {
    // Before the window exists the texts just wait in `m_texts`; OnInitDialog shows them. The ids
    // below must keep the array's order of buy, sell, all.
    if (!m_hWnd) return;
    const int ids[] = {IDC_PANEL_BUY, IDC_PANEL_SELL, IDC_PANEL_ALL};
    for (size_t i = 0; i < 3; ++i) SetWindowText(GetDlgItem(ids[i]), m_texts[i].c_str());
}

// Looks up the context's own table instead of using the one passed in, and reads the row through
// its columns, so all the columns used are checked first.
void CPanelOrderCancel::DoUpdate(QvDb2::CTable&, const QvDb2::CRow& newRow, const QvDb2::CRow&, bool) {
    QvDb2::CTable* table = OrdersTable();
    if (!table || SecCode().empty()) return;
    for (const char* acronym :
         {"I_CLIENT_NAME", "I_SHORTNAME", "I_ORDER_CONDITION", "I_DIRECTION", "I_PRICESIZE"})
        if (table->GetColumnIndex(acronym, -1) < 0) return;
    // The client id goes through unsigned just as in Count's filter, so the initial -1 becomes
    // 4294967295 in both places. A row of another client or instrument costs no recount.
    if (newRow.GetField(*table, "I_CLIENT_NAME").GetULong() !=
            static_cast<unsigned long>(static_cast<unsigned>(m_clientId)) ||
        newRow.GetField(*table, "I_SHORTNAME").GetString() != SecCode())
        return;
    Count(*table);
}

BOOL CPanelOrderCancel::OnInitDialog(HWND, LPARAM) {
    // A context set before the window was made has filled the texts already; the plain ones must
    // not overwrite those counts.
    if (m_texts[0].empty())
        m_texts = {PanelText(IDS_CANCEL_BUY), PanelText(IDS_CANCEL_SELL), PanelText(IDS_CANCEL_ALL)};
    const int ids[] = {IDC_PANEL_BUY, IDC_PANEL_SELL, IDC_PANEL_ALL};
    for (size_t i = 0; i < 3; ++i) {
        m_buttons[i].SubclassWindow(GetDlgItem(ids[i]));
        m_buttons[i].m_imageList = CancelImages();
        m_buttons[i].m_normalImage = 0;
    }
    ShowTexts();
    return FALSE;
}

BOOL CPanelOrderCancel::OnCommand(WORD id, WORD code, HWND) {
    if (code != BN_CLICKED || !m_events) return FALSE;
    switch (id) {
        case IDC_PANEL_BUY:
            m_events->OnCancelBuy();
            return TRUE;
        case IDC_PANEL_SELL:
            m_events->OnCancelSell();
            return TRUE;
        case IDC_PANEL_ALL:
            m_events->OnCancelAll();
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CPanelOrderCancel::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT& result) {
    if (message == WM_DESTROY)
        for (CColoredButtonCtrl& button : m_buttons) button.UnsubclassWindow();
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// ---- the market-order panel ----

CPanelCommandByMarket::CPanelCommandByMarket(IEvents_PanelCommandByMarket* events)
    : CPanelDialog(IDD_PANEL_BY_MARKET, false), m_events(events) {}

void CPanelCommandByMarket::Refresh() {
    // Follows the server's connection. The handles are null until OnInitDialog has run, and null
    // ones are passed over, so an early call does no harm.
    const bool online = IsServerOnline();
    for (const HWND button : {m_buy, m_sell, m_toLast})
        if (button) EnableWindow(button, online);
}

BOOL CPanelCommandByMarket::OnInitDialog(HWND, LPARAM) {
    // Kept for Refresh. The buttons are not switched here, so they keep the state the dialog
    // template gives them until Refresh is called.
    m_buy = GetDlgItem(IDC_PANEL_BUY_MARKET);
    m_sell = GetDlgItem(IDC_PANEL_SELL_MARKET);
    m_toLast = GetDlgItem(IDC_PANEL_TO_LAST);
    return FALSE;
}

BOOL CPanelCommandByMarket::OnCommand(WORD id, WORD code, HWND) {
    if (code != BN_CLICKED || !m_events) return FALSE;
    switch (id) {
        case IDC_PANEL_BUY_MARKET:
            m_events->OnBuyMarket();
            return TRUE;
        case IDC_PANEL_SELL_MARKET:
            m_events->OnSellMarket();
            return TRUE;
        case IDC_PANEL_TO_LAST:
            m_events->OnGoToLast();
            return TRUE;
        default:
            return FALSE;
    }
}
