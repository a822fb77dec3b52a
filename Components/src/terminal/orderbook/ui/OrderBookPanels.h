#pragma once
// The ten trading panels of an extended book: made with the book, their windows made and destroyed
// as the template shows or hides them, stacked above the levels (security, users, position, command,
// order cancel) and below them (move lowest, then stairs, bid/ask, market orders, fast order).
// GUI thread only.

#include <array>
#include <memory>

#include "platform/gdi/Gdi.h"
#include "platform/ui/Window.h"
#include "terminal/orderbook/ui/PanelBase.h"
#include "terminal/tables/RowEditRequest.h"

class CPanelBase;
class CSecurityPanelEx;
class CPanelPosition;
class CPanelCommand;
class CPanelUsers;
class CPanelCommandByMarket;
class CPanelOrderCancel;
class CPanelCommandBidAsk;
class CPanelCommandStairs;
class CPanelCommandMove;
class CFastOrderPanelEx;
class IPanelPositionHost;
struct SOrderBookExPanels;

// The panels by their flag's index in the template.
enum EOrderBookPanel : int {
    kPanelSecurity = 0,
    kPanelPosition = 1,
    kPanelCommand = 2,
    kPanelUsers = 3,
    kPanelByMarket = 4,
    kPanelOrderCancel = 5,
    kPanelBidAsk = 6,
    kPanelStairs = 7,
    kPanelMove = 8,
    kPanelFast = 9,
    kPanelCount = 10,
};

// Where the command panels report; a panel without its receiver reports nowhere.
struct SOrderBookPanelEvents {
    IEvents_PanelCommandByMarket* byMarket = nullptr;
    IEvents_PanelOrderCancel* orderCancel = nullptr;
    IEvents_PanelCommandBidAsk* bidAsk = nullptr;
    IEvents_PanelCommandStairs* stairs = nullptr;
    IEvents_PanelCommandMove* move = nullptr;
    IEvents_PanelUsers* users = nullptr;
};

class COrderBookPanels {
public:
    // The caption, position and order-cancel panels follow the tables of the book's server.
    COrderBookPanels(const SOrderBookPanelEvents& events, IPanelPositionHost& positionHost, int serverIndex);
    ~COrderBookPanels();

    // Shows the panel, making its window as a child of `parent` first, or hides and destroys it.
    void ShowPanel(int panel, bool show, HWND parent);
    // The panel's flag in the template's panel settings.
    static bool& Flag(SOrderBookExPanels& panels, int panel);

    CPanelBase& Get(int panel) { return *m_panels[static_cast<size_t>(panel)]; }
    // The panel's window while it shows; null otherwise.
    HWND Window(int panel) const;
    // The height the panel takes in the layout: its window's, the security panel's own.
    int Height(int panel) const;
    // The heights of the shown panels above and below the levels.
    int UpperHeight() const;
    int LowerHeight() const;
    // Places the shown panels across [left, right): the upper ones down from `top`, the lower ones up
    // from `bottom`; both move past the panels.
    void Place(int left, int right, int& top, int& bottom) const;
    void Redraw() const;
    // The instrument context to every panel (the by-market panel takes none); the security panel with
    // the panel font and colour, position and order cancel with the client.
    void Bind(const SEditRowRequest& context, int clientId, const LOGFONT* font, const COLORREF* colour);
    // The panels that enable their buttons by the connection.
    void RefreshOnline();

    CSecurityPanelEx& Security() { return *m_security; }
    CPanelPosition& Position() { return *m_position; }
    CPanelCommand& Command() { return *m_command; }
    CPanelUsers& Users() { return *m_users; }
    CPanelCommandByMarket& ByMarket() { return *m_byMarket; }
    CPanelOrderCancel& OrderCancel() { return *m_cancel; }
    CPanelCommandBidAsk& BidAsk() { return *m_bidAsk; }
    CPanelCommandStairs& Stairs() { return *m_stairs; }
    CPanelCommandMove& Move() { return *m_move; }
    CFastOrderPanelEx& Fast() { return *m_fast; }

    static constexpr int kUpper[] = {kPanelSecurity, kPanelUsers, kPanelPosition, kPanelCommand,
                                     kPanelOrderCancel};
    static constexpr int kLower[] = {kPanelMove, kPanelStairs, kPanelBidAsk, kPanelByMarket, kPanelFast};

private:
    CSecurityPanelEx* m_security;
    CPanelPosition* m_position;
    CPanelCommand* m_command;
    CPanelUsers* m_users;
    CPanelCommandByMarket* m_byMarket;
    CPanelOrderCancel* m_cancel;
    CPanelCommandBidAsk* m_bidAsk;
    CPanelCommandStairs* m_stairs;
    CPanelCommandMove* m_move;
    CFastOrderPanelEx* m_fast;
    std::array<std::unique_ptr<CPanelBase>, kPanelCount> m_panels;
};
