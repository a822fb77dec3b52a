// The main frame's child windows: their list, the relays of frame messages to them, the table views
// it opens in child frames, and the child frames it deletes once their windows are gone.
#include "terminal/mainframe/ui/MainFrame.h"

#include <algorithm>

#include "terminal/app/AdminController.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/foundation/Exception.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tableview/ui/TableView.h"

namespace mainframe {
namespace {

// PORTFOLIO_PSFU under this title is the risk-parameters view, which shows every client.
constexpr char kRiskParametersTitle[] = "Риск-параметры FORTS";

// Whether the child shows that server's table: by its description, or for a table view, whose
// description the view layer cannot write, by the view's options.
bool ShowsTable(IChildWindowConfiguration& child, int serverIndex, const std::string& table) {
    CViewConfig config;
    if (child.GetConfiguration(config, TRUE) && !config.table.empty())
        return static_cast<int>(config.srvtype) == serverIndex && config.table == table;
    const auto* frame = dynamic_cast<const CChildFrame*>(&child);
    const auto* view = frame ? dynamic_cast<const CTableView*>(frame->GetView()) : nullptr;
    return view && view->GetOptions().serverIndex == serverIndex && view->GetOptions().table == table;
}

// The workspaces' desks are not kept yet: every child window is on the current one.
bool IsOnCurrentDesk(const IChildWindowConfiguration&) { return true; }

}  // namespace

// ---- the child window list ----

void CMainFrame::AddChildWindow(IChildWindowConfiguration* window) {
    if (window && std::find(m_childWindows.begin(), m_childWindows.end(), window) == m_childWindows.end())
        m_childWindows.push_back(window);
}

void CMainFrame::RemoveChildWindow(IChildWindowConfiguration* window) { std::erase(m_childWindows, window); }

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

// ---- table views ----

HWND CMainFrame::OpenTableView(const TableViewOptions& options, bool visible,
                               const Win32::CConfigNode* element) {
    if (!options.DescribesView() || !m_mdiClient) return nullptr;
    ITableViewServer* server =
        m_services.tableViewServer ? m_services.tableViewServer(options.serverIndex) : nullptr;
    if (!server) return nullptr;
    if (options.reuse && options.workspace == -1)
        for (IChildWindowConfiguration* child : m_childWindows)
            if (ShowsTable(*child, options.serverIndex, options.table) &&
                IsWindowVisible(child->GetWindowHandle())) {
                child->SendFrameMessage(WM_MDIACTIVATE, 0, 0);
                return nullptr;
            }
    try {
        // The caller's filter stays as it was: the client restriction goes into a copy.
        QvDb2::CTableFilter filter = options.filter ? *options.filter : QvDb2::CTableFilter();
        TableViewOptions copy = options;
        copy.filter = &filter;
        if (copy.table != "PORTFOLIO_PSFU" || copy.title != kRiskParametersTitle) {
            if (m_services.clientFilter)
                m_services.clientFilter(copy.table, filter);
            else if (CQvAdminController* controller = GetAdminController())
                controller->ApplySingleWindowClientFilter(copy.table, filter);
        }
        auto view = std::make_unique<CTableView>(copy, *server, m_hWnd);
        CTableView& tableView = *view;
        auto frame =
            std::make_unique<CChildFrame>(std::move(view), copy.savedPlacement, copy.workspace, this);
        DWORD style = CChildFrame::kFrameStyle & ~WS_VISIBLE;
        if (visible) style |= WS_VISIBLE;
        const HWND window = CChildFrame::Open(std::move(frame), m_mdiClient, style);
        if (window) tableView.LoadState(element);
        return window;
    } catch (const Win32::CException& e) {
        server->LogError("", options.table + " : DB : " + e.GetMessage());
    } catch (...) {
        server->LogError("", options.table + " : undefined error.");
    }
    return nullptr;
}

}  // namespace mainframe
