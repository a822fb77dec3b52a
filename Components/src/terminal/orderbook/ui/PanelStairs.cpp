/*
 * Runs the stairs panel, which sends the host a number of orders and a price step for a ladder of
 * buys or sells. Both values are read from the edits at the click and passed on as typed, with no
 * range check here. Refresh enables the buttons by the online test and fits the step edit to the
 * instrument; the count edit is not touched by it.
 */
#include "terminal/orderbook/ui/PanelStairs.h"

#include <cstdio>

#include "platform/gdi/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/controls/NumericText.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/res/orderbook/Resource.h"

CPanelCommandStairs::CPanelCommandStairs(IEvents_PanelCommandStairs* events)
    : CPanelDialog(IDD_PANEL_STAIRS, true), m_events(events) {}

void CPanelCommandStairs::Refresh() {
    if (!m_hWnd) return;
    const bool online = IsServerOnline();
    for (const HWND button : {m_buy, m_sell})
        if (button) EnableWindow(button, online);
    const double step = MinStep();
    // The step edit alone follows the instrument. Its text is replaced on the first refresh that
    // knows a step, after which the user's own entry stays.
    ApplyPriceStep(step, {&m_step}, !m_stepWritten);
    if (step > 0) m_stepWritten = true;
}

// 0 without a window or for text that is no number, so the host can be asked for a ladder of 0
// orders.
int CPanelCommandStairs::GetOrderCount() const {
    return m_count.m_hWnd ? static_cast<int>(TypedNumberOr(ControlText(m_count.m_hWnd), 0)) : 0;
}

void CPanelCommandStairs::OnBuy() {
    if (m_events) m_events->OnBuyStairs(GetOrderCount(), GetStep());
}

void CPanelCommandStairs::OnSell() {
    if (m_events) m_events->OnSellStairs(GetOrderCount(), GetStep());
}

BOOL CPanelCommandStairs::OnInitDialog(HWND, LPARAM) {
    ShowWindow(GetDlgItem(IDC_PANEL_CROSS_MARK), SW_HIDE);
    // Unlike the step, the count also takes the integer style, as it is a number of orders.
    m_count.ModifyEditStyle(0, kEditNumeric | kEditInteger | kEditNotNegative);
    m_count.SubclassWindow(GetDlgItem(IDC_PANEL_STAIR_COUNT));
    m_count.SetToolTipText("Количество заявок в лестнице");
    // One character, so a user can enter 0 to 9 and a typed ladder has at most nine orders.
    SendMessage(m_count.m_hWnd, EM_LIMITTEXT, 1, 0);
    SetWindowText(m_count.m_hWnd, "1");
    m_step.ModifyEditStyle(0, kEditNumeric | kEditNotNegative);
    m_step.SubclassWindow(GetDlgItem(IDC_PANEL_STAIR_STEP));
    m_step.SetToolTipText("Отступ в лестнице заявок");
    // Same limit and start value as InitAmountEdit gives the other panels' amounts.
    SendMessage(m_step.m_hWnd, EM_LIMITTEXT, 10, 0);
    SetWindowText(m_step.m_hWnd, "0");
    m_buy = GetDlgItem(IDC_PANEL_BUY_STAIRS);
    m_sell = GetDlgItem(IDC_PANEL_SELL_STAIRS);
    // Reset before Refresh so that the instrument's step can replace the "0" set above.
    m_stepWritten = false;
    Refresh();
    return FALSE;
}

BOOL CPanelCommandStairs::OnCommand(WORD id, WORD code, HWND) {
    if (code != BN_CLICKED) return FALSE;
    if (id == IDC_PANEL_BUY_STAIRS)
        OnBuy();
    else if (id == IDC_PANEL_SELL_STAIRS)
        OnSell();
    else
        return FALSE;
    return TRUE;
}

BOOL CPanelCommandStairs::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                               LRESULT& result) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        const HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(m_hWnd, &paint);
        if (dc) {
            RECT r = MarkerRect(m_hWnd, IDC_PANEL_CROSS_MARK);
            // Keeps the cross clear of the marker's edge: {0,0,16,16} becomes {3,3,13,13}, and the
            // strokes run from 3,3 to 13,13 and from 3,13 to 13,3.
            InflateRect(&r, -3, -3);
            const HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
            const HGDIOBJ old = SelectObject(dc, pen);
            MoveToEx(dc, r.left, r.top, nullptr);
            LineTo(dc, r.right, r.bottom);
            MoveToEx(dc, r.left, r.bottom, nullptr);
            LineTo(dc, r.right, r.top);
            // The old pen goes back first: a pen must not be deleted while selected, and a context
            // from wParam is returned to its sender with its own pen.
            SelectObject(dc, old);
            DeleteObject(pen);
        }
        if (!wParam) EndPaint(m_hWnd, &paint);
        result = 0;
        return TRUE;
    }
    if (message == WM_DESTROY) {
        m_count.UnsubclassWindow();
        m_step.UnsubclassWindow();
        // Refresh skips null buttons, so a stale handle is never enabled after the window has
        // gone.
        m_buy = m_sell = nullptr;
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}
