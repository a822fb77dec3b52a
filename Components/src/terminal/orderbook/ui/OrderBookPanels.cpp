/*
 * Creates the ten panels in the constructor and keeps each one twice: as an owning base pointer in
 * m_panels, indexed by EOrderBookPanel, and as a typed raw pointer for the calls specific to its
 * class. The panel objects live as long as this object, while their windows come and go through
 * ShowPanel. Layout, heights and redraw therefore ask Window(), which answers null for a panel
 * without a live window. Place and the height sums walk the same kUpper and kLower lists, so the
 * space measured matches the space taken.
 */
#include "terminal/orderbook/ui/OrderBookPanels.h"

#include "terminal/orderbook/ui/CommandPanels.h"
#include "terminal/orderbook/ui/FastOrderPanel.h"
#include "terminal/orderbook/ui/PanelBidAsk.h"
#include "terminal/orderbook/ui/PanelMove.h"
#include "terminal/orderbook/ui/PanelStairs.h"
#include "terminal/orderbook/ui/PanelUsers.h"
#include "terminal/orderbook/ui/PositionPanel.h"
#include "terminal/orderbook/ui/SecurityPanel.h"
#include "terminal/templates/OrderBookExTemplate.h"

namespace {

// The raw pointer is read before the move, which leaves `panel` empty. The slot owns the object
// from then on, so the returned pointer must not be deleted and stays valid until the slot is
// reset.
template <typename T>
T* Keep(std::unique_ptr<CPanelBase>& slot, std::unique_ptr<T> panel) {
    T* kept = panel.get();
    slot = std::move(panel);
    return kept;
}

}  // namespace

COrderBookPanels::COrderBookPanels(const SOrderBookPanelEvents& events, IPanelPositionHost& positionHost,
                                   int serverIndex) {
    m_security = Keep(m_panels[kPanelSecurity], std::make_unique<CSecurityPanelEx>(serverIndex));
    m_position = Keep(m_panels[kPanelPosition], std::make_unique<CPanelPosition>(positionHost, serverIndex));
    m_command = Keep(m_panels[kPanelCommand], std::make_unique<CPanelCommand>());
    m_users = Keep(m_panels[kPanelUsers], std::make_unique<CPanelUsers>(events.users));
    m_byMarket = Keep(m_panels[kPanelByMarket], std::make_unique<CPanelCommandByMarket>(events.byMarket));
    m_cancel = Keep(m_panels[kPanelOrderCancel],
                    std::make_unique<CPanelOrderCancel>(events.orderCancel, serverIndex));
    m_bidAsk = Keep(m_panels[kPanelBidAsk], std::make_unique<CPanelCommandBidAsk>(events.bidAsk));
    m_stairs = Keep(m_panels[kPanelStairs], std::make_unique<CPanelCommandStairs>(events.stairs));
    m_move = Keep(m_panels[kPanelMove], std::make_unique<CPanelCommandMove>(events.move));
    m_fast = Keep(m_panels[kPanelFast], std::make_unique<CFastOrderPanelEx>());
}

COrderBookPanels::~COrderBookPanels() = default;

// The table must stay in EOrderBookPanel order, since the index alone picks the flag: kPanelFast
// (9) gives fastPanel. The caller must pass an index from 0 to 9. The reference points into the
// caller's `panels`, so writing through it changes those settings.
bool& COrderBookPanels::Flag(SOrderBookExPanels& panels, int panel) {
    bool* const flags[kPanelCount] = {&panels.lastPrice,     &panels.position,      &panels.commandPanel,
                                      &panels.usersPanel,    &panels.marketButtons, &panels.cancelButtons,
                                      &panels.bidAskButtons, &panels.stairButtons,  &panels.moveButtons,
                                      &panels.fastPanel};
    return *flags[panel];
}

void COrderBookPanels::ShowPanel(int panel, bool show, HWND parent) {
    CPanelBase& base = Get(panel);
    HWND window = base.GetHwnd();
    if (show) {
        // IsWindow catches a handle left from a window that has already been destroyed; the panel
        // is then created again. A live window is only shown.
        if (!window || !IsWindow(window)) window = base.Create(parent);
        if (window) ShowWindow(window, SW_SHOW);
    } else if (window && IsWindow(window)) {
        ShowWindow(window, SW_HIDE);
        DestroyWindow(window);
    }
}

HWND COrderBookPanels::Window(int panel) const {
    const HWND window = m_panels[static_cast<size_t>(panel)]->GetHwnd();
    return window && IsWindow(window) ? window : nullptr;
}

int COrderBookPanels::Height(int panel) const {
    const HWND window = Window(panel);
    // Zero for a panel without a window lets UpperHeight and LowerHeight sum their whole lists.
    if (!window) return 0;
    if (panel == kPanelSecurity) return m_security->GetHeight();
    RECT r{};
    GetWindowRect(window, &r);
    return r.bottom - r.top;
}

int COrderBookPanels::UpperHeight() const {
    int height = 0;
    for (const int panel : kUpper) height += Height(panel);
    return height;
}

int COrderBookPanels::LowerHeight() const {
    int height = 0;
    for (const int panel : kLower) height += Height(panel);
    return height;
}

void COrderBookPanels::Place(int left, int right, int& top, int& bottom) const {
    constexpr UINT kFlags =
        SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING | SWP_DEFERERASE;
    for (const int panel : kUpper)
        if (const HWND window = Window(panel)) {
            const int height = Height(panel);
            SetWindowPos(window, nullptr, left, top, right - left, height, kFlags);
            top += height;
        }
    for (const int panel : kLower)
        if (const HWND window = Window(panel)) {
            const int height = Height(panel);
            // Subtracting before placing makes each lower panel end where the previous one began:
            // from a bottom of 500, heights 30 and 20 give tops 470 and 450. The levels get what
            // remains between `top` and `bottom`.
            bottom -= height;
            SetWindowPos(window, nullptr, left, bottom, right - left, height, kFlags);
        }
}

void COrderBookPanels::Redraw() const {
    for (int panel = 0; panel < kPanelCount; ++panel)
        if (const HWND window = Window(panel)) InvalidateRect(window, nullptr, TRUE);
}

void COrderBookPanels::Bind(const SEditRowRequest& context, int clientId, const LOGFONT* font,
                            const COLORREF* colour) {
    m_security->SetContext(context, font, colour);
    m_position->SetContext(context, clientId);
    m_cancel->SetContext(context, clientId);
    // The casts give the braced list one element type; these panels need nothing beyond the
    // context, so the base SetContext is enough.
    for (CPanelBase* panel : {static_cast<CPanelBase*>(m_command), static_cast<CPanelBase*>(m_bidAsk),
                              static_cast<CPanelBase*>(m_stairs), static_cast<CPanelBase*>(m_move),
                              static_cast<CPanelBase*>(m_users), static_cast<CPanelBase*>(m_fast)})
        panel->SetContext(context);
}

void COrderBookPanels::RefreshOnline() {
    for (CPanelBase* panel : {static_cast<CPanelBase*>(m_position), static_cast<CPanelBase*>(m_byMarket),
                              static_cast<CPanelBase*>(m_bidAsk), static_cast<CPanelBase*>(m_stairs),
                              static_cast<CPanelBase*>(m_move)})
        if (panel->GetHwnd()) panel->Refresh();
}
