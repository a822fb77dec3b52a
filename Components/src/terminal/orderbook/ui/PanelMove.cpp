/*
 * Runs the move panel, where one flag, m_direction, decides which side's orders go up and which go
 * down. That flag feeds the host's events, the button pictures and the painted signs, so a change
 * to it must be followed by ShowImages. Whether a side's button is enabled depends on two things
 * together: the server being online and that side not being in a move. The host reports moves
 * through SetMoving, and Refresh respects what it reported.
 */
#include "terminal/orderbook/ui/PanelMove.h"

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icons.h"
#include "platform/kernel/Resource.h"
#include "platform/ui/Messages.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/controls/NumericText.h"
#include "terminal/res/orderbook/Resource.h"

namespace {

// One list for every move panel of the run.
HIMAGELIST MoveImages() {
    // Loaded on the first call and shared from then on, so no panel may destroy it. Its four
    // images are the indexes 0 to 3 that ShowImages picks from.
    static const HIMAGELIST images = LoadPanelImages(static_cast<WORD>(IDB_PANEL_MOVE), 4);
    return images;
}

}  // namespace

CPanelCommandMove::CPanelCommandMove(IEvents_PanelCommandMove* events)
    : CPanelDialog(IDD_PANEL_MOVE, true), m_events(events) {
    MoveImages();
}

void CPanelCommandMove::Refresh() {
    if (!m_hWnd) return;
    const bool online = IsServerOnline();
    // The moving flag is part of the test so that a context change in the middle of a move does
    // not turn the button back on.
    EnableBuyButton(online && !m_buyMoving);
    EnableSellButton(online && !m_sellMoving);
    const double step = MinStep();
    ApplyPriceStep(step, {&m_buyAmount, &m_sellAmount}, !m_stepWritten);
    if (step > 0) m_stepWritten = true;
}

void CPanelCommandMove::OnBuy() {
    // The flag is negated for buys and passed as it is for sells, so the two sides always go
    // opposite ways. At first m_direction is true: OnMoveBuy gets raise false and OnMoveSell raise
    // true.
    if (m_events) m_events->OnMoveBuy(!m_direction, GetBuyAmount());
}

void CPanelCommandMove::OnSell() {
    if (m_events) m_events->OnMoveSell(m_direction, GetSellAmount());
}

void CPanelCommandMove::EnableBuyButton(bool enable) {
    if (m_buy.m_hWnd) EnableWindow(m_buy.m_hWnd, enable);
}

void CPanelCommandMove::EnableSellButton(bool enable) {
    if (m_sell.m_hWnd) EnableWindow(m_sell.m_hWnd, enable);
}

// Records the state first, for later refreshes, then applies it to that side alone. When a move
// ends while the server is offline the button stays off until a refresh finds it online.
void CPanelCommandMove::SetMoving(bool buy, bool moving) {
    (buy ? m_buyMoving : m_sellMoving) = moving;
    const bool enable = !moving && IsServerOnline();
    if (buy)
        EnableBuyButton(enable);
    else
        EnableSellButton(enable);
}

bool CPanelCommandMove::IsBuyButtonEnabled() const { return m_buy.m_hWnd && IsWindowEnabled(m_buy.m_hWnd); }

bool CPanelCommandMove::IsSellButtonEnabled() const {
    return m_sell.m_hWnd && IsWindowEnabled(m_sell.m_hWnd);
}

// Direction true gives images 0, 1 and 3 for buy, sell and switch; false gives 1, 0 and 2.
void CPanelCommandMove::ShowImages() {
    m_buy.m_normalImage = m_direction ? 0 : 1;
    m_sell.m_normalImage = m_direction ? 1 : 0;
    m_switch.m_normalImage = m_direction ? 3 : 2;
    // The dialog paints the plus and minus, so it must be redrawn too; the buttons are windows of
    // their own and are invalidated separately.
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
    for (const HWND button : {m_buy.m_hWnd, m_sell.m_hWnd, m_switch.m_hWnd})
        if (button) InvalidateRect(button, nullptr, TRUE);
}

BOOL CPanelCommandMove::OnInitDialog(HWND, LPARAM) {
    ShowWindow(GetDlgItem(IDC_PANEL_MOVE_BUY_MARK), SW_HIDE);
    ShowWindow(GetDlgItem(IDC_PANEL_MOVE_SELL_MARK), SW_HIDE);
    const std::pair<CColoredButtonCtrl*, int> buttons[] = {
        {&m_buy, IDC_PANEL_MOVE_BUY}, {&m_sell, IDC_PANEL_MOVE_SELL}, {&m_switch, IDC_PANEL_REVERSE}};
    for (const auto& [button, id] : buttons) {
        button->SubclassWindow(GetDlgItem(id));
        button->Init();
        button->m_imageList = MoveImages();
    }
    // The direction outlives the window, so the pictures are taken from the flag and not from a
    // fixed start state.
    ShowImages();
    const struct {
        CEditEx& edit;
        int id;
        const char* tip;
    } edits[] = {{m_buyAmount, IDC_PANEL_MOVE_BUY_AMOUNT, "Величина передвижения заявок на покупку"},
                 {m_sellAmount, IDC_PANEL_MOVE_SELL_AMOUNT, "Величина передвижения заявок на продажу"}};
    for (const auto& e : edits) InitAmountEdit(e.edit, e.id, e.tip);
    // Must come before Refresh, which then puts the step over the "0" InitAmountEdit has just
    // written.
    m_stepWritten = false;
    Refresh();
    return FALSE;
}

BOOL CPanelCommandMove::OnCommand(WORD id, WORD code, HWND) {
    if (code != BN_CLICKED) return FALSE;
    switch (id) {
        case IDC_PANEL_REVERSE:
            // Changes the direction for the next click on buy or sell; nothing is sent to the host
            // here.
            m_direction = !m_direction;
            ShowImages();
            return TRUE;
        case IDC_PANEL_MOVE_BUY:
            OnBuy();
            return TRUE;
        case IDC_PANEL_MOVE_SELL:
            OnSell();
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CPanelCommandMove::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT& result) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        const HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(m_hWnd, &paint);
        if (dc) {
            // A plus beside an amount: those orders go up.
            DrawPanelSign(dc, MarkerRect(m_hWnd, IDC_PANEL_MOVE_BUY_MARK), !m_direction);
            // The sell sign takes the flag unnegated, matching the raise argument OnSell passes.
            DrawPanelSign(dc, MarkerRect(m_hWnd, IDC_PANEL_MOVE_SELL_MARK), m_direction);
        }
        if (!wParam) EndPaint(m_hWnd, &paint);
        result = 0;
        return TRUE;
    }
    if (message == WM_DESTROY) {
        // The controls are let go before their windows are destroyed, and the base dialog then
        // handles the message.
        for (CColoredButtonCtrl* button : {&m_buy, &m_sell, &m_switch}) button->UnsubclassWindow();
        m_buyAmount.UnsubclassWindow();
        m_sellAmount.UnsubclassWindow();
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}
