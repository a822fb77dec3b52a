// The main frame's child windows: their list, the relays of frame messages to them, the table views
// it opens in child frames, and the child frames it deletes once their windows are gone.
#include "terminal/mainframe/ui/MainFrame.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "terminal/app/ServerControllers.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/controls/GDIManager.h"
#include "platform/kernel/File.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/FileNames.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/mainframe/ui/HotKeysManager.h"
#include "terminal/mainframe/ui/MainFrameServices.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/templates/TemplateApply.h"
#include "terminal/tableview/ui/TableView.h"

namespace mainframe {
namespace {

// The frame message that asks a child whether it follows the current client: a table view re-filters
// itself and answers its frame window, or null when it does not follow the client.
constexpr UINT kFollowsClientMessage = WM_USER + 37;
constexpr UINT ID_TABLES_RESET_FILTERS = 32969;

// What a child window shows: server, table and title.
struct SShownTable {
    int serverIndex = -1;
    std::string table;
    std::string title;
};

// By the child's full description, or for a table view, whose description the view layer cannot
// write, by the view's options.
bool DescribeShownTable(IChildWindowConfiguration& child, SShownTable& shown) {
    CViewConfig config;
    if (child.GetConfiguration(config, TRUE) && !config.table.empty()) {
        shown = {static_cast<int>(config.srvtype), config.table, config.title};
        return true;
    }
    const auto* frame = dynamic_cast<const CChildFrame*>(&child);
    const auto* view = frame ? dynamic_cast<const CTableView*>(frame->GetView()) : nullptr;
    if (!view) return false;
    shown = {view->GetOptions().serverIndex, view->GetOptions().table, view->GetOptions().title};
    return true;
}

// The window kinds ("atype" of a child's description) the frame's broadcasts select by: a view's
// own view type is another numbering.
enum EWindowKind {
    kWindowTable = 0,
    kWindowClassicBook = 1,
    kWindowChart = 3,
    kWindowStoredTable = 9,
    kWindowAllTrades = 10,
    kWindowExtendedBook = 11,
    kWindowOptionGraph3D = 12,
};

// The children that describe themselves as one of the kinds, with their view windows ("clientwnd"
// of the description; null where it names none), in registration order.
std::vector<std::pair<IChildWindowConfiguration*, HWND>> ChildrenOfKinds(
    const std::vector<IChildWindowConfiguration*>& children, std::initializer_list<int> kinds) {
    std::vector<std::pair<IChildWindowConfiguration*, HWND>> found;
    for (IChildWindowConfiguration* child : children) {
        CViewConfig config;
        if (!child->GetConfiguration(config, TRUE) ||
            std::find(kinds.begin(), kinds.end(), config.atype) == kinds.end())
            continue;
        const ULONGLONG view =
            config.privateNode ? config.privateNode->GetAttributeUInt64("clientwnd", 0) : 0;
        found.emplace_back(child, reinterpret_cast<HWND>(static_cast<std::uintptr_t>(view)));
    }
    return found;
}

// The workspaces' desks are not kept yet: every child window is on the current one.
// The icon resource of a child window showing the table; first match wins.
int ChildIconResource(const std::string& table, bool inCatalog, int kind) {
    if (!inCatalog) return table == "Расширенные КВП" || table == "Стакан" ? 586 : 129;
    static constexpr std::pair<int, int> kByKind[] = {{12, 454}, {11, 453}, {10, 452},
                                                      {14, 455}, {15, 456}, {16, 457}};
    for (const auto& [k, icon] : kByKind)
        if (kind == k) return icon;
    if (table == "COMMON_LIMITS") return 487;
    if (table == "Монитор ордеров") return 458;
    static constexpr std::pair<int, int> kByLaterKind[] = {{1, 584}, {2, 710}, {3, 586}, {34, 646}};
    for (const auto& [k, icon] : kByLaterKind)
        if (kind == k) return icon;
    if (table == "S_TRADES") return 644;
    if (table == "S_SIGNALS") return 645;
    if (table == "S_STRATEGIES") return 643;
    return 129;
}

}  // namespace

// ---- the child window list ----

void CMainFrame::AddChildWindow(IChildWindowConfiguration* window) {
    if (!window || std::find(m_childWindows.begin(), m_childWindows.end(), window) != m_childWindows.end())
        return;
    m_childWindows.push_back(window);
    AddWindowToDesk(*window);
}

void CMainFrame::RemoveChildWindow(IChildWindowConfiguration* window) {
    if (!window) return;
    std::erase(m_childWindows, window);
    m_desks.RemoveWindow(window->GetWindowHandle());
}

BOOL CMainFrame::PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_hWnd ? PostMessage(m_hWnd, message, wParam, lParam) : FALSE;
}

void CMainFrame::PostForDeletion(CPostedObject* object) {
    if (!object) return;
    m_postedForDeletion.emplace_back(object);
    PostToMainWindow(kDeletePostedMessage, reinterpret_cast<WPARAM>(object), 0);
}

// ---- relays ----

LRESULT CMainFrame::OnRelayToDesk(WPARAM wParam, LPARAM lParam, BOOL&) {
    RelayToChildren(true, -1, kRelayToChildrenMessage, wParam, lParam);
    return 0;
}

LRESULT CMainFrame::OnRelayToChildren(WPARAM wParam, LPARAM lParam, BOOL&) {
    RelayToChildren(false, -1, kRelayToChildrenMessage, wParam, lParam);
    return 0;
}

// A child may close itself, or others, while it handles the message.
void CMainFrame::RelayToChildren(bool currentDeskOnly, int viewType, UINT message, WPARAM wParam,
                                 LPARAM lParam) {
    const std::vector<IChildWindowConfiguration*> children = m_childWindows;
    for (IChildWindowConfiguration* child : children) {
        if (std::find(m_childWindows.begin(), m_childWindows.end(), child) == m_childWindows.end()) continue;
        if (currentDeskOnly && !IsOnCurrentDesk(*child)) continue;
        if (viewType != -1 && child->GetViewType() != viewType) continue;
        child->SendFrameMessage(message, wParam, lParam);
    }
}

LRESULT CMainFrame::OnNotifyViewsByKind(WPARAM wParam, LPARAM lParam, BOOL&) {
    // A child may close itself, or others, while it handles the message.
    const auto relay = [&](std::initializer_list<int> kinds, UINT message) {
        for (const auto& found : ChildrenOfKinds(m_childWindows, kinds))
            if (std::find(m_childWindows.begin(), m_childWindows.end(), found.first) != m_childWindows.end())
                found.first->SendFrameMessage(message, wParam, lParam);
    };
    switch (lParam) {
        case 1:
        case 2:
        case 3:
        case 7:
        case 8:
        case 9: {
            // The message owns its record (none: apply by name again); the option desk and its 2-D graph
            // take none.
            const std::unique_ptr<STemplateApply> record(reinterpret_cast<STemplateApply*>(wParam));
            if (lParam == 1) relay({kWindowClassicBook}, kNotifyViewsByKindMessage);
            if (lParam == 2) relay({kWindowExtendedBook}, kNotifyViewsByKindMessage);
            if (lParam == 3) relay({kWindowChart}, kNotifyViewsByKindMessage);
            if (lParam == 9) relay({kWindowOptionGraph3D}, kNotifyViewsByKindMessage);
            break;
        }
        case 5:
        case 6: {
            // The message owns its record: every table view applies it, then it goes.
            const std::unique_ptr<STableViewTemplateApply> record(
                reinterpret_cast<STableViewTemplateApply*>(wParam));
            if (record)
                relay({kWindowTable, kWindowStoredTable, kWindowAllTrades}, WM_TABLEVIEW_APPLY_TEMPLATE);
            break;
        }
        default:
            break;
    }
    return 0;
}

LRESULT CMainFrame::OnTableViewsNotify(WPARAM, LPARAM, BOOL&) {
    RelayToChildren(false, kViewTable, kTableViewsNotifyMessage, 0, 0);
    return 0;
}

LRESULT CMainFrame::OnOptionGraphsNotify(WPARAM wParam, LPARAM lParam, BOOL&) {
    RelayToChildren(false, 8, kOptionGraphsNotifyMessage, wParam, lParam);
    return 0;
}

// The portfolio views are those with the portfolio's context menu.
LRESULT CMainFrame::OnPortfolioViewsNotify(WPARAM, LPARAM, BOOL&) {
    const std::vector<IChildWindowConfiguration*> children = m_childWindows;
    for (IChildWindowConfiguration* child : children) {
        if (std::find(m_childWindows.begin(), m_childWindows.end(), child) == m_childWindows.end()) continue;
        CViewConfig config;
        if (child->GetConfiguration(config, TRUE) && config.ctxmenu == 1)
            child->SendFrameMessage(kPortfolioViewRefreshMessage, 0, 0);
    }
    return 0;
}

LRESULT CMainFrame::OnTableViewsPost(WPARAM wParam, LPARAM lParam, BOOL&) {
    RelayToChildren(false, kViewTable, kTableViewsPostMessage, wParam, lParam);
    return 0;
}

LRESULT CMainFrame::OnStopOrderBookExport(WPARAM, LPARAM, BOOL&) {
    if (m_services.stopOrderBookExport) m_services.stopOrderBookExport(0);
    return 0;
}

// Posted to the view windows of the extended books and the charts, which bind their panels to the
// client again.
void CMainFrame::NotifyCurrentClientChanged() {
    for (const auto& found : ChildrenOfKinds(m_childWindows, {kWindowExtendedBook, kWindowChart}))
        if (found.second && IsWindow(found.second))
            PostMessage(found.second, kCurrentClientChangedMessage, 0, 0);
}

// ---- table views ----

bool CMainFrame::IsSingleWindowMode() const {
    if (m_services.singleWindowMode) return m_services.singleWindowMode();
    const app::IMainWindowServices* window = MainFrameServices().window;
    return window && window->IsSingleWindowMode();
}

// A controller that was never started has nothing to load.
bool CMainFrame::AllServersLoaded() const {
    return std::all_of(m_services.servers.begin(), m_services.servers.end(),
                       [](const app::IServerController* server) {
                           return !server || !server->IsStarted() || server->IsReady();
                       });
}

bool CMainFrame::ActivateOpenTableView(const TableViewOptions& options, bool plain) {
    const bool singleWindow = IsSingleWindowMode();
    if (options.workspace != -1 || !(singleWindow || options.reuse)) return false;
    // A child may close itself, or others, while it answers.
    const std::vector<IChildWindowConfiguration*> children = m_childWindows;
    for (IChildWindowConfiguration* child : children) {
        if (std::find(m_childWindows.begin(), m_childWindows.end(), child) == m_childWindows.end()) continue;
        SShownTable shown;
        if (!DescribeShownTable(*child, shown) || shown.serverIndex != options.serverIndex ||
            shown.table != options.table)
            continue;
        if (!singleWindow) {
            if (options.reuse && IsWindowVisible(child->GetWindowHandle())) {
                child->SendFrameMessage(WM_MDIACTIVATE, 0, 0);
                return true;
            }
            continue;
        }
        if (!plain && !IsOnCurrentDesk(*child)) continue;
        const auto answer = reinterpret_cast<HWND>(child->SendFrameMessage(kFollowsClientMessage, 0, 0));
        if (!answer || !IsWindowVisible(answer)) continue;
        if (plain) {
            SendMessage(m_mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(answer), 0);
            return true;
        }
        // The traders list is always rebuilt.
        if (options.table == "TRADERS") {
            child->Close();
            return false;
        }
        if (options.table == "PORTFOLIO_PSFU" &&
            (shown.title == kRiskParametersTitle) != (options.title == kRiskParametersTitle))
            continue;
        SendMessage(m_mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(answer), 0);
        return true;
    }
    return false;
}

HWND CMainFrame::OpenTableView(const TableViewOptions& options, bool visible,
                               const Win32::CConfigNode* element) {
    return OpenView(options, visible, element, false,
                    [this](const TableViewOptions& copy, ITableViewServer& server) {
                        return std::make_unique<CTableView>(copy, server, m_hWnd);
                    });
}

HWND CMainFrame::OpenAllTradesHistoryView(const TableViewOptions& options,
                                          const backoffice::STradesHistoryQuery& query, bool visible) {
    if (!m_services.makeTradesHistoryView) return nullptr;
    return OpenView(options, visible, nullptr, true,
                    [this, &query](const TableViewOptions& copy, ITableViewServer& server) {
                        return m_services.makeTradesHistoryView(copy, query, server, m_hWnd);
                    });
}

HWND CMainFrame::OpenView(const TableViewOptions& options, bool visible, const Win32::CConfigNode* element,
                          bool plain, const ViewMaker& make) {
    if (!options.DescribesView() || !m_mdiClient) return nullptr;
    ITableViewServer* server =
        m_services.tableViewServer ? m_services.tableViewServer(options.serverIndex) : nullptr;
    if (!server) return nullptr;
    try {
        if (options.table == "COMMON_LIMITS_WITH_ORDERS" && m_services.recalcCommonLimitsWithOrders) {
            platform::ui::WaitCursor wait;
            m_services.recalcCommonLimitsWithOrders(options.serverIndex);
        }
        if (ActivateOpenTableView(options, plain)) return nullptr;
        // The caller's filter stays as it was: the client restriction goes into a copy.
        QvDb2::CTableFilter filter = options.filter ? *options.filter : QvDb2::CTableFilter();
        TableViewOptions copy = options;
        copy.filter = &filter;
        if (copy.table != "PORTFOLIO_PSFU" || copy.title != kRiskParametersTitle) {
            if (m_services.clientFilter)
                m_services.clientFilter(copy.table, filter);
            else if (app::IServerAccess* servers = MainFrameServices().servers)
                servers->ApplySingleWindowClientFilter(copy.table, filter);
        }
        std::unique_ptr<CTableView> view = make(copy, *server);
        if (!view) return nullptr;
        view->SetHotKeysManager(m_services.menus.hotKeys);
        CTableView& tableView = *view;
        auto frame =
            std::make_unique<CChildFrame>(std::move(view), copy.savedPlacement, copy.workspace, this);
        DWORD style = CChildFrame::kFrameStyle & ~WS_VISIBLE;
        if (visible) style |= WS_VISIBLE;
        const HWND window = CChildFrame::Open(std::move(frame), m_mdiClient, style);
        SetChildIcon(window, copy.table);
        if (window) {
            tableView.LoadState(element);
            UIEnable(ID_TABLES_REFRESH, AllServersLoaded());
            UIEnable(ID_TABLES_RESET_FILTERS, TRUE);
        }
        return window;
    } catch (const Win32::CException& e) {
        server->ShowError("", options.table + " : DB : " + e.GetMessage());
    } catch (...) {
        server->ShowError("", options.table + " : undefined error.");
    }
    return nullptr;
}

HWND CMainFrame::OpenTableViewByName(const std::string& table, QvDb2::CTableFilter* filter, int sortColumn,
                                     int sortDirection) {
    TableViewOptions options;
    options.table = table;
    options.filter = filter;
    options.sort = sortColumn;
    options.order = sortDirection != 0;
    return OpenTableView(options, true);
}

int CMainFrame::TradingServerIndex() const {
    const app::IServerAccess* servers = MainFrameServices().servers;
    if (!servers) return 0;
    const auto found = std::find(m_services.servers.begin(), m_services.servers.end(),
                                 servers->GetTradingServerController());
    return found == m_services.servers.end() ? -1 : static_cast<int>(found - m_services.servers.begin());
}

void CMainFrame::OpenStrategyTable(int strategyId) {
    app::IServerController* current = Server(static_cast<size_t>(CurrentServerIndex()));
    const int trading = TradingServerIndex();
    if (!current || trading < 0 || !m_services.marketTableName) return;
    TableViewOptions options;
    options.table = m_services.marketTableName(CurrentServerIndex(), current->GetCurrentMarketCode(), 34);
    if (options.table.empty()) return;
    options.serverIndex = trading;
    options.draw = 19;
    options.ctxMenu = 22;
    QvDb2::CTableFilter filter;
    if (strategyId != -1) {
        ITableViewServer* views = m_services.tableViewServer ? m_services.tableViewServer(trading) : nullptr;
        QvDb2::CTable* table = views ? views->GetDataSource().GetTable(options.table.c_str()) : nullptr;
        // A view of every strategy would pass for the one asked for.
        if (!table) return;
        filter.SetFilterValue(*table, "I_STRATEGYID", CVarType(strategyId));
    }
    options.filter = &filter;
    OpenTableView(options, true);
}

void CMainFrame::OpenTableForCurrentClient(const std::string& table) {
    const int trading = TradingServerIndex();
    ITableViewServer* current =
        m_services.tableViewServer ? m_services.tableViewServer(CurrentServerIndex()) : nullptr;
    QvDb2::CTable* shown = current ? current->GetDataSource().GetTable(table.c_str()) : nullptr;
    if (trading < 0 || !shown) return;
    TableViewOptions options;
    options.table = table;
    options.serverIndex = trading;
    options.draw = 19;
    options.ctxMenu = 22;
    QvDb2::CTableFilter filter;
    BuildCurrentClientFilter(filter, *shown);
    options.filter = &filter;
    OpenTableView(options, true);
}

void CMainFrame::BuildCurrentClientFilter(QvDb2::CTableFilter& filter, const QvDb2::CTable& table) {
    const int index = CurrentServerIndex();
    app::IServerController* server = Server(static_cast<size_t>(index));
    if (!server) return;
    const app::SClientState client = server->GetCurrentClient();
    const int own = m_services.ownClientId ? m_services.ownClientId(index) : -1;
    if (client.id == -1 || client.id == own) return;
    filter.SetFilterValue(table, "I_CLIENT_NAME", CVarType(client.brokerStatus == 4 ? 0 : client.id));
}

// A table view whose table (or one of whose composite's tables) the server no longer names goes; the
// window that moves into its place is looked at too.
void CMainFrame::CloseVanishedViews() {
    for (size_t index = 0; index < m_childWindows.size();) {
        IChildWindowConfiguration* child = m_childWindows[index];
        CViewConfig config;
        bool described = child->GetConfiguration(config, FALSE) != FALSE;
        SShownTable shown;
        // A table view's description is its options.
        if ((!described || (config.atype == 0 && config.table.empty() && config.compositeTables.empty())) &&
            DescribeShownTable(*child, shown)) {
            described = true;
            config.atype = 0;
            config.table = shown.table;
            config.srvtype = static_cast<DWORD>(shown.serverIndex);
        }
        bool vanished = false;
        const int server = static_cast<int>(config.srvtype);
        if (described && config.atype == 0) {
            if (!config.compositeTables.empty())
                vanished = std::any_of(
                    config.compositeTables.begin(), config.compositeTables.end(),
                    [&](const SCompositeSource& source) { return !IsTableKnown(server, source.name); });
            else if (!config.table.empty())
                vanished = !IsTableKnown(server, config.table);
        } else if (described && config.atype == 9) {
            // A stored table's files are stale once the server sent a new catalog.
            if (m_services.catalogReceived && m_services.catalogReceived(server)) {
                DeleteStoredTableFiles(server, config.table);
                vanished = true;
            }
        } else if (described && !config.table.empty() && IsCopyTable(server, config.table)) {
            child->SendFrameMessage(kCopyTableReloadedMessage, 0, 0);
        }
        if (vanished) {
            child->Close();
            // A child that could not close keeps its place.
            if (index < m_childWindows.size() && m_childWindows[index] == child) ++index;
            continue;
        }
        ++index;
    }
}

// The stored table's files: "{table}.{n}.{extension}" in the server's data folder. A name that could
// leave the folder, or that the catalog gives a table of the server's own, deletes nothing.
void CMainFrame::DeleteStoredTableFiles(int serverIndex, const std::string& table) {
    if (!m_services.dataFolder || !IsValidFileName(table) ||
        (IsTableKnown(serverIndex, table) && !IsCopyTable(serverIndex, table)))
        return;
    const std::string folder = m_services.dataFolder(serverIndex);
    if (folder.empty()) return;
    const std::string prefix = folder + (folder.empty() || folder.back() == '/' ? "" : "/");
    WIN32_FIND_DATA found{};
    const HANDLE find = ::FindFirstFile((prefix + table + ".*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    std::vector<std::string> names;
    do {
        const std::string name = found.cFileName;
        if (name.compare(0, table.size() + 1, table + ".") != 0) continue;
        const std::string rest = name.substr(table.size() + 1);
        if (!rest.empty() && rest.front() != '.' && rest.find('.', 1) != std::string::npos)
            names.push_back(name);
    } while (::FindNextFile(find, &found));
    ::FindClose(find);
    // A file that cannot go stays; the window closes all the same.
    for (const std::string& name : names) ::DeleteFile((prefix + name).c_str());
}

void CMainFrame::SetChildIcon(HWND window, const std::string& table) {
    if (!window) return;
    ITableViewServer* first = m_services.tableViewServer ? m_services.tableViewServer(0) : nullptr;
    STableCatalogInfo info;
    const bool inCatalog = first && first->FindCatalogTable(table, info);
    const HICON icon = GetGDIManager().GetIcon(ChildIconResource(table, inCatalog, info.type), 16, 16);
    if (icon) SendMessage(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
}

}  // namespace mainframe
