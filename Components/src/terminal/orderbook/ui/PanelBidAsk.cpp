/*
 * Runs the bid/ask panel: two order buttons, two offset edits and a check box that decides whether
 * the offsets count. A click goes through OnCommand to the host's events with the offset read from
 * the edit at that moment. Refresh, run at dialog start and on each new context, brings box,
 * buttons and spin step up to date. The plus and minus signs are painted by the dialog itself.
 */
#include "terminal/orderbook/ui/PanelBidAsk.h"

#include "platform/gdi/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/controls/NumericText.h"
#include "terminal/res/orderbook/Resource.h"

CPanelCommandBidAsk::CPanelCommandBidAsk(IEvents_PanelCommandBidAsk* events)
    : CPanelDialog(IDD_PANEL_BID_ASK, true), m_events(events) {}

// m_offsets caches the box for OnCommand and IsOffsetOn, so it has to be read again after each
// click on the box.
void CPanelCommandBidAsk::FollowOffsetBox() {
    m_offsets = IsDlgButtonChecked(m_hWnd, IDC_PANEL_OFFSETS) == BST_CHECKED;
    m_bid.EnableWindow(m_offsets);
    m_ask.EnableWindow(m_offsets);
}

void CPanelCommandBidAsk::Refresh() {
    if (!m_hWnd) return;
    FollowOffsetBox();
    const bool online = IsServerOnline();
    for (const HWND button : {m_buy, m_sell})
        if (button) EnableWindow(button, online);
    const double step = MinStep();
    ApplyPriceStep(step, {&m_bid, &m_ask}, !m_stepWritten);
    // Set once a real step has been written. With steps 0, 0.5, 0.5 over three refreshes, the
    // first changes nothing, the second writes "0.500000" and the third sets the spin step alone.
    if (step > 0) m_stepWritten = true;
}

BOOL CPanelCommandBidAsk::OnInitDialog(HWND, LPARAM) {
    ShowWindow(GetDlgItem(IDC_PANEL_MINUS_MARK), SW_HIDE);
    ShowWindow(GetDlgItem(IDC_PANEL_PLUS_MARK), SW_HIDE);
    const struct {
        CEditEx& edit;
        int id;
        const char* tip;
    } edits[] = {{m_bid, IDC_PANEL_BID_OFFSET, "Отступ от Bid"},
                 {m_ask, IDC_PANEL_ASK_OFFSET, "Отступ от Sell"}};
    for (const auto& e : edits) InitAmountEdit(e.edit, e.id, e.tip);
    m_buy = GetDlgItem(IDC_PANEL_BUY_BID);
    m_sell = GetDlgItem(IDC_PANEL_SELL_ASK);
    // A newly made window starts with "0" in its edits, so the step has to be written again.
    m_stepWritten = false;
    Refresh();
    // FALSE keeps the dialog manager from moving the focus to the panel's first control.
    return FALSE;
}

BOOL CPanelCommandBidAsk::OnCommand(WORD id, WORD code, HWND) {
    if (code != BN_CLICKED) return FALSE;
    switch (id) {
        case IDC_PANEL_OFFSETS:
            FollowOffsetBox();
            return TRUE;
        case IDC_PANEL_BUY_BID:
            // With the box off the host gets 0 even if the disabled edit still holds a number.
            if (m_events) m_events->OnBuyBid(m_offsets ? GetBidOffset() : 0);
            return TRUE;
        case IDC_PANEL_SELL_ASK:
            if (m_events) m_events->OnSellAsk(m_offsets ? GetAskOffset() : 0);
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CPanelCommandBidAsk::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                               LRESULT& result) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        // A device context passed in wParam belongs to the sender; BeginPaint and EndPaint are
        // paired just for the panel's own painting.
        const HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(m_hWnd, &paint);
        if (dc) {
            DrawPanelSign(dc, MarkerRect(m_hWnd, IDC_PANEL_MINUS_MARK), false);
            DrawPanelSign(dc, MarkerRect(m_hWnd, IDC_PANEL_PLUS_MARK), true);
        }
        if (!wParam) EndPaint(m_hWnd, &paint);
        result = 0;
        return TRUE;
    }
    // Releases the edits while their windows still exist and clears the button handles, which
    // Refresh tests. The message then goes on to the base dialog.
    if (message == WM_DESTROY) {
        m_bid.UnsubclassWindow();
        m_ask.UnsubclassWindow();
        m_buy = m_sell = nullptr;
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}
