// The frame's working menu, built from menu 489 by the settings and the server's parameters and
// shown on the command bar; the administrator's, trader's and restricted layouts of bars and panes;
// the command states kept at idle; the reduced mode's disabled commands; the main window's hot keys.
#include "terminal/mainframe/ui/MainFrameMenus.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "platform/kernel/Error.h"
#include "platform/kernel/File.h"
#include "platform/kernel/Resource.h"
#include "platform/ui/Resource.h"
#include "platform/ui/frame/ToolBar.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/ReducedMenus.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/app/ui/ReducedMenus.h"
#include "terminal/foundation/Exception.h"
#include "terminal/mainframe/ui/HotKeysManager.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/res/Resource.h"
#include "terminal/res/mainframe/MenuResource.h"

namespace mainframe {
namespace {

using platform::ui::UpdateUIEntry;

// The menu texts are read with at most 50 characters, as the menu's own buffers hold them.
std::string MenuText(HMENU menu, int position) {
    char text[51] = {};
    ::GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

void AddTemplateCommands(const std::vector<platform::ui::MenuTemplateItem>& items, std::set<WORD>& ids) {
    for (const auto& item : items) {
        if (!item.items.empty())
            AddTemplateCommands(item.items, ids);
        else if (item.text && item.id)
            ids.insert(static_cast<WORD>(item.id));
    }
}

// The View commands of the bars, by bar.
constexpr struct {
    UINT command;
    EToolBar bar;
} kBarCommands[] = {{33269, kMainToolBar},  {33267, kOrdersToolBar},  {33265, kOwnTablesToolBar},
                    {33271, kAdminToolBar}, {33355, kClientsToolBar}, {33430, kDeleteCancelToolBar},
                    {33103, kChartsToolBar}};

// The transfer of money has a form of its own when its template is there.
constexpr UINT kTransferMoneyCommand = 33586;
constexpr const char* kTransferMoneyText = "Перечислить денежные средства";

// Every command of the pop-ups in one rule set: enable (or check) = rule.
struct SState {
    bool loaded = false;
    bool loggedIn = false;
    bool restricted = false;
    bool best = false;
    bool active = false;
    int view = 12;
    std::string code;
    int kind = 0;
    bool equityLike = false;
    bool anyConnection = false;
};

// Why a command is greyed, as its prompt goes on: «Команда недоступна: ...».
constexpr const char* kWhyNoLogin = "нет входа на сервер";
constexpr const char* kWhyNotLoaded = "данные сервера еще не загружены";
constexpr const char* kWhyNoTable = "сервер не дал для нее таблицы или права";
constexpr const char* kWhyNoOperation = "на текущем рынке нет такой операции";
constexpr const char* kWhyReduced = "в сокращенной версии программы ее нет";
constexpr const char* kWhyNoWindow = "нет окна, к которому она относится";
constexpr const char* kWhyNotInstalled = "ее модуль не установлен";
constexpr const char* kWhyOldServer = "сервер слишком старой версии";
constexpr const char* kWhyNotAdmin = "она для администратора";
constexpr const char* kWhyOneLanguage = "программа переведена только на русский язык";

// A command's condition with the reason it fails; of two joined the first that fails tells why.
struct SCondition {
    bool met = true;
    const char* why = nullptr;
};
constexpr SCondition kMet{};
constexpr SCondition When(bool met, const char* why) { return {met, met ? nullptr : why}; }
constexpr SCondition operator&&(SCondition a, SCondition b) { return a.met ? b : a; }
constexpr SCondition operator||(SCondition a, SCondition b) { return a.met ? a : b; }

struct SServerTableCommand {
    UINT command;
    const char* table;
};
constexpr SServerTableCommand kServerTableCommands[] = {{33008, "MARKETPRICE_DELTA"},
                                                        {32877, "QVMARKETS"},
                                                        {32924, "SECURITIES_BROK"},
                                                        {32878, "PARTNERS"},
                                                        {32923, "CURRENCY_RATE_TO_RUR"}};

}  // namespace

int FindMenuItemByText(HMENU menu, const std::string& text) {
    const int count = ::GetMenuItemCount(menu);
    for (int k = 0; k < count; ++k) {
        char item[50] = {};
        if (::GetMenuString(menu, static_cast<UINT>(k), item, sizeof item, MF_BYPOSITION) <= 0) continue;
        if (text == item) return k;
    }
    return -1;
}

const UpdateUIEntry* WithMenuCommands(const UpdateUIEntry* map) {
    static const std::vector<UpdateUIEntry> merged = [map] {
        res::RegisterAll();
        std::vector<UpdateUIEntry> entries;
        std::set<WORD> known;
        for (const UpdateUIEntry* e = map; e->id != platform::ui::kUpdateUIEnd.id; ++e) {
            entries.push_back(*e);
            known.insert(e->id);
        }
        std::set<WORD> ids{static_cast<WORD>(kTransferMoneyCommand)};
        if (const platform::ui::MenuTemplate* menu = platform::ui::FindMenuTemplate(IDR_MAINFRAME_MENU))
            AddTemplateCommands(menu->items, ids);
        for (WORD id : ids)
            if (!known.count(id)) entries.push_back({id, platform::ui::UPDUI_MENUPOPUP});
        entries.push_back(platform::ui::kUpdateUIEnd);
        return entries;
    }();
    return merged.data();
}

std::string CMainFrame::ServerParameter(size_t server, const char* name) const {
    std::string value;
    return HasServerParameter(server, name, value) ? value : std::string();
}

bool CMainFrame::HasServerParameter(size_t server, const char* name, std::string& value) const {
    app::IServerController* controller = Server(server);
    return controller && controller->GetServerParameter(name, value);
}

// QV_TESSAMAR "1" makes the program the reduced one unless the own-server connector is the active one.
bool CMainFrame::IsTessamarRestricted() const {
    std::string value;
    return HasServerParameter(0, "QV_TESSAMAR", value) && value == "1" &&
           !(m_services.isQvConnectorActive && m_services.isQvConnectorActive());
}

bool CMainFrame::IsRestricted() const {
    app::IServerController* first = Server(0);
    return !first || first->GetConnectionState() == 0 || IsTessamarRestricted();
}

// ---- the menus ----

void CMainFrame::BuildMenus(int flags) {
    if (m_destroyed || !m_workingMenu) return;
    const auto report = [this](const char* caption) {
        const DWORD code = ::GetLastError();
        if (m_services.menus.showError)
            m_services.menus.showError(caption,
                                       Win32::FormatErrorMessage(code) + ", code:" + std::to_string(code));
    };
    if (::IsMenu(m_templateMenu)) ::DestroyMenu(m_templateMenu);
    m_templateMenu = ::LoadMenu(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME_MENU));
    if (!m_templateMenu) report("MenuError LoadMenu");
    // The submenus are the template's: the working menu only borrows them.
    while (::GetMenuItemCount(m_workingMenu) > 0) ::RemoveMenu(m_workingMenu, 0, MF_BYPOSITION);
    const auto setting = [this](const char* name) {
        return m_services.menus.setting && m_services.menus.setting(name);
    };
    std::string tessamar;
    const bool quotes = (HasServerParameter(0, "QV_TESSAMAR", tessamar) && tessamar != "1") ||
                        (m_services.isQvConnectorActive && m_services.isQvConnectorActive());
    const bool taken[] = {true,   setting("EnableOperatingStrategyMenu"), setting("AdminView"),
                          quotes, !setting("DisableTradeMenu"),           !setting("DisableTradeMenu")};
    const int count = m_templateMenu ? ::GetMenuItemCount(m_templateMenu) : 0;
    for (int k = 0; k < count; ++k) {
        if (k < static_cast<int>(std::size(taken)) && !taken[k]) continue;
        const std::string text = MenuText(m_templateMenu, k);
        if (text.empty() && k == 0) report("MenuError GetMenuString");
        const UINT_PTR sub = reinterpret_cast<UINT_PTR>(::GetSubMenu(m_templateMenu, k));
        if (!::InsertMenu(m_workingMenu, static_cast<UINT>(::GetMenuItemCount(m_workingMenu)),
                          MF_BYPOSITION | MF_POPUP, sub, text.c_str()))
            report("MenuError InsertMenu");
    }
    // Once offered, the transfer form's item stays through the rebuilds that follow (the one after a
    // login asks for other flags): without it its form cannot be started.
    if (flags & (4 | 8)) m_transferMoneyOffered = true;
    if (m_transferMoneyOffered &&
        ::GetFileAttributes(GetProgramFolder().append("trans_rur_edit.htm").c_str()) !=
            INVALID_FILE_ATTRIBUTES) {
        const int position = FindMenuItemByText(m_workingMenu, "Неторговые операции");
        const HMENU sub = position >= 0 ? ::GetSubMenu(m_workingMenu, position) : nullptr;
        if (sub && FindMenuItemByText(sub, kTransferMoneyText) < 0)
            ::InsertMenu(sub, 16, MF_BYPOSITION | MF_STRING, kTransferMoneyCommand, kTransferMoneyText);
    }
    if (ServerParameter(0, "QV_BEST") == "1") app::ui::RemoveRedundantMenuSeparators(m_workingMenu);
    m_workingConnectText.clear();
    ShowCommandBarImages();
    PutMenuOnCommandBar();
    // The window menu was made anew with the others.
    SetMdiWindowMenu();
}

// One button a top-level item; a click opens its pop-up under the button.
void CMainFrame::PutMenuOnCommandBar() {
    if (!m_commandBar) return;
    while (SendMessage(m_commandBar, TB_BUTTONCOUNT, 0, 0) > 0)
        SendMessage(m_commandBar, TB_DELETEBUTTON, 0, 0);
    const int count = m_workingMenu ? ::GetMenuItemCount(m_workingMenu) : 0;
    std::vector<std::string> texts;
    for (int k = 0; k < count; ++k) texts.push_back(MenuText(m_workingMenu, k));
    std::vector<TBBUTTON> buttons;
    for (int k = 0; k < count; ++k) {
        TBBUTTON button{};
        button.iBitmap = -1;
        button.idCommand = static_cast<int>(kCommandBarFirstButton) + k;
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = BTNS_BUTTON;
        button.iString = reinterpret_cast<INT_PTR>(texts[static_cast<size_t>(k)].c_str());
        buttons.push_back(button);
    }
    if (!buttons.empty())
        SendMessage(m_commandBar, TB_ADDBUTTONS, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
    // The band takes the bar's new width.
    const LRESULT index = SendMessage(m_reBar, RB_IDTOINDEX, kFirstBandId, 0);
    SIZE size{};
    SendMessage(m_commandBar, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size));
    if (index >= 0) {
        REBARBANDINFO band{};
        band.fMask = RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_IDEALSIZE;
        band.cyMinChild = static_cast<UINT>(size.cy);
        band.cx = band.cxIdeal = static_cast<UINT>(size.cx);
        SendMessage(m_reBar, RB_SETBANDINFO, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&band));
    }
    UpdateLayout();
}

bool CMainFrame::OnCommandBarButton(UINT id) {
    if (id < kCommandBarFirstButton || id >= kCommandBarFirstButton + 64) return false;
    TrackCommandBarMenu(static_cast<int>(id - kCommandBarFirstButton));
    return true;
}

LRESULT CMainFrame::OnSysCommand(WPARAM command, LPARAM key, BOOL& handled) {
    // F10 or Alt alone: the keyboard goes to the menu bar, its first menu highlighted.
    if ((command & 0xFFF0) == SC_KEYMENU && !key && m_commandBar &&
        SendMessage(m_commandBar, TB_BUTTONCOUNT, 0, 0) > 0) {
        SendMessage(m_commandBar, TB_SETHOTITEM, 0, 0);
        return 0;
    }
    const int position = (command & 0xFFF0) == SC_KEYMENU && m_workingMenu
                             ? platform::ui::FindMenuMnemonic(m_workingMenu, static_cast<char>(key))
                             : -1;
    if (position < 0) {
        handled = FALSE;
        return 0;
    }
    TrackCommandBarMenu(position);
    return 0;
}

namespace {
// Every pop-up below the menu shows the states the frame keeps, as the frame does for the first.
void InitPopups(HWND frame, HMENU menu) {
    ::SendMessage(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    const int count = ::GetMenuItemCount(menu);
    for (int k = 0; k < count; ++k)
        if (HMENU sub = ::GetSubMenu(menu, k)) InitPopups(frame, sub);
}
}  // namespace

void CMainFrame::TrackCommandBarMenu(int position) {
    const HMENU sub = m_workingMenu ? ::GetSubMenu(m_workingMenu, position) : nullptr;
    if (!sub || !m_commandBar) return;
    UpdateCommandStates();
    InitPopups(m_hWnd, sub);
    RECT item{};
    SendMessage(m_commandBar, TB_GETITEMRECT, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&item));
    POINT at{item.left, item.bottom};
    ::ClientToScreen(m_commandBar, &at);
    ::TrackPopupMenu(sub, TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0, m_hWnd, nullptr);
}

void CMainFrame::RegisterHotKeys() {
    CHotKeysManager* keys = m_services.menus.hotKeys;
    if (!keys) return;
    keys->ReloadCommandGroups();
    keys->LoadHotKeys();
    keys->AddHandler(this);
}

// ---- the user layouts ----

void CMainFrame::ApplyRestrictedLayout() {
    for (const auto& bar : kBarCommands) {
        if (bar.bar != kMainToolBar && m_barShown[bar.bar]) OnViewBarCommand(bar.command);
        m_barOffered[bar.bar] = bar.bar == kMainToolBar;
    }
    for (UINT id : {33271u, 33355u, 33103u, 33265u, 33267u, 33430u}) {
        UIEnable(id, FALSE);
        m_greyedWhy[id] = kWhyReduced;
    }
}

void CMainFrame::ApplyUserLayout(bool restorePanes) {
    const int current = CurrentServerIndex();
    if (current < 0 || !Server(static_cast<size_t>(current)) || !m_reBar) return;
    if (IsTessamarRestricted()) {
        ApplyRestrictedLayout();
        return;
    }
    const bool admin = m_services.menus.setting && m_services.menus.setting("AdminView");
    const auto show = [this](UINT command, EToolBar bar, bool shown) {
        if (m_barShown[bar] == shown) return;
        OnViewBarCommand(command);
    };
    // A bar the layout offered already stays as the user (or the restored desktop) left it; one it
    // offers anew shows, one it no longer offers hides.
    for (const auto& bar : kBarCommands) {
        const bool offered = admin || (bar.bar != kAdminToolBar && bar.bar != kClientsToolBar);
        if (!offered || !m_barOffered[bar.bar]) show(bar.command, bar.bar, offered);
        m_barOffered[bar.bar] = offered;
    }
    if (admin) {
        if (restorePanes) {
            if (!m_hasSavedPaneStates) {
                for (EDockingPane pane : {kEventsPane, kFilesPane, kClientsPane, kInfoPane})
                    if (m_panes[pane] && !IsPaneVisible(pane)) ShowWindow(m_panes[pane], SW_SHOW);
            } else if (!m_savedPaneStates.empty()) {
                for (int pane = 0; pane < kDockingPaneCount; ++pane)
                    if (m_panes[pane])
                        ShowWindow(m_panes[pane],
                                   m_savedPaneStates[static_cast<size_t>(pane)] ? SW_SHOW : SW_HIDE);
            }
        }
        const int status = m_services.menus.ownBrokerStatus ? m_services.menus.ownBrokerStatus() : -2;
        UIEnable(33271, status != 3);
        UIEnable(33355, TRUE);
    } else {
        m_hasSavedPaneStates = true;
        m_savedPaneStates.assign(kDockingPaneCount, false);
        for (int pane = 0; pane < kDockingPaneCount; ++pane)
            m_savedPaneStates[static_cast<size_t>(pane)] = IsPaneVisible(static_cast<EDockingPane>(pane));
        for (EDockingPane pane : {kClientsPane, kFilesPane, kInfoPane, kEventsPane})
            if (m_panes[pane] && IsPaneVisible(pane)) ShowWindow(m_panes[pane], SW_HIDE);
        for (UINT id : {33271u, 33355u}) {
            UIEnable(id, FALSE);
            m_greyedWhy[id] = kWhyNotAdmin;
        }
    }
    UpdateLayout();
}

// ---- the command states ----

void CMainFrame::UpdateCommandStates() {
    if (m_reduced) return;
    SState s;
    const int current = CurrentServerIndex();
    app::IServerController* server = current >= 0 ? Server(static_cast<size_t>(current)) : nullptr;
    s.loaded = server && server->IsReady();
    s.loggedIn = server && server->GetConnectionState() == kServerLoggedIn;
    s.restricted = IsRestricted();
    s.best = ServerParameter(0, "QV_BEST") == "1";
    s.active = GetActiveChild() != nullptr;
    if (const int view = ActiveChildViewType(); view != -1) s.view = view;
    s.code = server ? server->GetCurrentMarketCode() : std::string();
    s.kind = m_services.menus.marketKind && !s.code.empty() ? m_services.menus.marketKind(s.code) : 0;
    s.equityLike =
        m_services.menus.marketIs && !s.code.empty() && m_services.menus.marketIs(s.code, "equity");
    for (app::IServerController* each : m_services.servers)
        if (each && each->GetConnectionState() != 0) s.anyConnection = true;

    ICommandAvailability* rights = m_services.menus.availability;
    // The program may answer for the server's tables; else the frame's map and the catalog do.
    const SCommandMarket market = CurrentCommandMarket();
    const SCondition login = When(s.loggedIn, kWhyNoLogin);
    const SCondition loaded = When(s.loaded, s.loggedIn ? kWhyNotLoaded : kWhyNoLogin);
    // The reduced program (QV_TESSAMAR), or no connection at all.
    const SCondition unrestricted = When(!s.restricted, s.anyConnection ? kWhyReduced : kWhyNoLogin);
    const SCondition window = When(s.active, kWhyNoWindow);
    const auto right = [&](bool has) { return login && When(has, kWhyNoTable); };
    const auto allowedIn = [&](UINT c, int k) {
        return right(s.loggedIn && (rights ? rights->IsCommandAllowed(c, k, false)
                                           : m_commandTables.IsCommandAvailable(c, market, k, true)));
    };
    const auto transaction = [&](UINT c, int k) {
        return right(s.loggedIn && (rights ? rights->IsCommandAllowed(c, k, true)
                                           : m_commandTables.IsCommandAvailable(c, market, k, false)));
    };
    const auto hasTable = [&](const char* t) {
        return right(s.loggedIn &&
                     (rights ? rights->MarketHasTable(t) : m_commandTables.IsTableOnBoard(market, t)));
    };
    // The deviations, the outside markets and the clients' risk control are one table of the whole
    // server each, on no board of its own.
    const auto hasServerTable = [&](const char* t) {
        return right(s.loggedIn &&
                     (rights ? rights->MarketHasTable(t) : m_commandTables.IsTableInCatalog(t)));
    };
    const auto onMarket = [](bool has) { return When(has, kWhyNoOperation); };
    // The reduced mode (QV_BEST "1") keeps its commands disabled.
    const SCondition notBest = When(!s.best, kWhyReduced);
    const auto on = [&](UINT c, SCondition enable) {
        if (s.best && app::IsReducedModeCommand(c)) enable = enable && notBest;
        UIEnable(c, enable.met);
        if (enable.met)
            m_greyedWhy.erase(c);
        else
            m_greyedWhy[c] = enable.why;
    };
    const auto allowed = [&](std::initializer_list<UINT> ids) {
        for (UINT c : ids) on(c, allowedIn(c, 0));
    };
    const auto all = [&](std::initializer_list<UINT> ids, SCondition enable) {
        for (UINT c : ids) on(c, enable);
    };
    const std::string& code = s.code;

    // Connection and users.
    UISetCheck(33048, s.anyConnection);
    on(33079, When(s.anyConnection, kWhyNoLogin));
    on(33373, loaded);
    allowed({32787, 32786, 32783, 32785, 218, 231, 229});
    on(32926, loaded && login);
    // Quotes and news.
    on(32993, allowedIn(32993, 1) && unrestricted);
    on(33014, allowedIn(32993, 2) && unrestricted);
    all({33107, 33111}, unrestricted);
    UISetCheck(33111, m_newsViewOpen);
    on(33159, loaded);
    // Orders.
    on(32951, allowedIn(32951, 11));
    on(33089, transaction(33089, 1) || transaction(33089, 3) || transaction(33089, 5) ||
                  transaction(33089, 7) || transaction(33089, 12));
    allowed({32978});
    on(32958, allowedIn(32958, 11));
    on(32959, allowedIn(32959, 12));
    on(33441, kMet);
    // Stop-losses and take-profits.
    on(32952, allowedIn(32953, 14) && notBest);
    on(32953, allowedIn(32953, 15) && notBest);
    on(32984, allowedIn(32953, 14) && notBest);
    on(32960, onMarket(s.kind == 0) && allowedIn(32960, 14) && notBest);
    on(32961, onMarket(s.kind == 0) && allowedIn(32961, 15) && notBest);
    // Portfolio.
    const int version = m_services.menus.serverVersion ? m_services.menus.serverVersion() : 0;
    on(32903, allowedIn(32903, 10) && When(code != "CETS" || version > 20120314, kWhyOldServer));
    on(33548, allowedIn(33548, 13));
    for (UINT c : {32922u, 33607u}) on(c, allowedIn(c, 0) && notBest);
    allowed({32860, 33082});
    all({33559, 33161}, loaded);
    // Positions.
    allowed({33615, 33617});
    for (UINT c : {33616u, 33610u, 33612u}) on(c, onMarket(code != "BEX") && allowedIn(c, 0));
    on(33619, onMarket(code == "TRAN") && allowedIn(33619, 0));
    on(33651, onMarket(code == "BEX") && allowedIn(33651, 0));
    // Repo and negotiated deals.
    for (UINT c : {33021u, 33022u}) on(c, onMarket(s.equityLike) && allowedIn(33021, 12));
    on(32963, onMarket(s.equityLike) && allowedIn(32963, 29));
    on(32981, onMarket(code == "BEX" || s.equityLike) && allowedIn(32981, 20));
    all({33680, 33681}, onMarket(code == "BEX"));
    // Other trading.
    allowed({33064});
    on(32986, onMarket(code == "FEV") && allowedIn(32986, 0));
    on(33406, loaded && unrestricted &&
                  When(m_services.menus.optionDesk && m_services.menus.optionDesk(), kWhyNoOperation));
    // Currency market.
    allowed({33588, 33589, 33593, 33590, 33591, 33595, 33594, 33596});
    // Outside adapters.
    const bool adapters = m_services.menus.outsideConnectors && m_services.menus.outsideConnectors();
    all({33578, 33579, 33642}, loaded && When(adapters, kWhyNotInstalled));
    // Non-trading operations.
    on(32791, loaded && allowedIn(32953, 10) && onMarket(code != "CETS"));
    allowed({33045});
    on(32881, onMarket(code != "ALLM") && allowedIn(32881, 0));
    allowed({225, 32793, 219, 32921, 32965, 32931, 33244, 32999, 33248, 32996});
    // The program's folder is looked at once a run: the pass runs at every idle moment.
    if (m_screenCaptureFound < 0) {
        const std::string folder = GetProgramFolder();
        const auto present = [&](const char* name) {
            return ::GetFileAttributes((folder + name).c_str()) != INVALID_FILE_ATTRIBUTES;
        };
        m_screenCaptureFound = present("Addons/Qv.ScreenCapture.exe") ? 1 : 0;
        m_transferFormsFound = (present("trans_edit.htm") ? 1 : 0) | (present("trans_rur_edit.htm") ? 2 : 0);
    }
    on(33437, When(m_transferFormsFound & 1, kWhyNotInstalled) && allowedIn(33437, 0));
    on(kTransferMoneyCommand, When(m_transferFormsFound & 2, kWhyNotInstalled));
    // Tools.
    UISetCheck(33098, m_excelExport && s.active);
    on(33098, window && When(s.view == 0 || s.view == 1, kWhyNoWindow) && unrestricted);
    on(33483, loaded && login && unrestricted);
    all({33109, 33017, 33036, 33434}, unrestricted);
    on(33150, login && When(m_services.trustManagerAvailable && m_services.trustManagerAvailable(),
                            kWhyNotInstalled));
    // Trading parameters.
    allowed({32880, 32975, 32913, 32872, 32906, 32907, 33119, 33117, 32869, 33002, 32866, 32876, 32865, 33489,
             32861, 33162, 32914, 32915, 32908, 32917, 32916, 32910, 33147, 33146, 33060, 33059, 33041, 33073,
             33075, 32939, 33039, 33077, 33493, 33598, 33601, 33604, 33606, 33640, 33613, 33614, 33620});
    for (const auto& [c, t] : kServerTableCommands) on(c, hasServerTable(t));
    on(32911, allowedIn(32911, 4));
    on(33645, allowedIn(33645, 9));
    on(33628, hasTable("ASSETS_BEX"));
    const bool cets = code == "CETS" || code == "CNGD";
    on(33621, hasTable(cets ? "PRICERANGE_CETS" : "PRICERANGE_CCP"));
    on(33622, hasTable(cets ? "INDICATIVE_CETS" : "INDICATIVE_CCP"));
    on(33677, hasServerTable("RISK_CONTROL_PARAM"));
    // Strategies.
    for (UINT c : {33560u, 33671u, 33672u, 33564u, 33566u}) on(c, loaded && allowedIn(c, 0));
    // View.
    UISetCheck(32971, IsSingleWindowMode());
    for (int pane = 0; pane < kDockingPaneCount; ++pane)
        UISetCheck(kPaneCommands[pane], IsPaneVisible(static_cast<EDockingPane>(pane)));
    // The program speaks Russian only: the English resources hold a few of its texts and none of its
    // menus, dialogs or tables, so the switch is not offered; the language in use shows ticked.
    all({33623, 33624}, When(false, kWhyOneLanguage));
    UISetCheck(33624, TRUE);
    UISetCheck(33623, FALSE);
    on(33478, When(m_services.tickerTape.available && m_services.tickerTape.available(), kWhyNotInstalled));
    // Printing prints the active window: greyed without one.
    all({57609, 57607}, window);
    // Windows.
    on(32969, window && When(s.view == 0, kWhyNoWindow));
    on(33666, When(m_screenCaptureFound == 1, kWhyNotInstalled));
    on(33016, unrestricted);
    on(33273, When(false, kWhyNoOperation));
    on(33432, When(m_deleteRecordAllowed, kWhyNoTable));
    // The active child's commands.
    on(32940, loaded && window && When(s.view == 0 || s.view == 2, kWhyNoWindow));
    const bool chart = s.view == 2, graph = s.view == 2 || s.view == 3 || s.view == 6;
    const SCondition chartWindow = When(chart, kWhyNoWindow), graphWindow = When(graph, kWhyNoWindow);
    on(33471, chartWindow);
    all({33097, 33099, 33100, 33104, 33105, 32942, 33164, 33165, 33166, 33167, 33168, 33169, 33176},
        graphWindow);
    on(33101, When(s.view == 2 || s.view == 6, kWhyNoWindow));
    // "Настройки окна": a chart's or an order book's own settings.
    on(33102, When(chart || s.view == 1, kWhyNoWindow));
    on(119, When(false, kWhyNoOperation));
    all({33170, 33171, 33172, 33173, 33174, 33175, 204, 227, 226, 33585, 33583}, chartWindow);

    // The connect item reads as the bar's button does.
    if (m_workingMenu && m_connectDisplay.commandText != m_workingConnectText) {
        m_workingConnectText = m_connectDisplay.commandText;
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING;
        info.dwTypeData = m_workingConnectText.data();
        ::SetMenuItemInfo(m_workingMenu, ID_FILE_CONNECT, FALSE, &info);
    }
}

}  // namespace mainframe
