#include "terminal/options/ui/OptionGraph3DWindow.h"

#include "platform/kernel/Resource.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/Tab.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/options/Qv3DGraphDll.h"
#include "terminal/options/ui/Graph3DSettingsSheet.h"
#include "terminal/res/Resource.h"
#include "terminal/res/options/Resource.h"
#include "terminal/templates/TemplateApply.h"
#include "terminal/templates/TemplateStore.h"

namespace {

constexpr int kTabHeight = 24;

int LowWord(LPARAM value) { return static_cast<int>(static_cast<unsigned>(value) & 0xFFFF); }
int HighWord(LPARAM value) { return static_cast<int>((static_cast<unsigned>(value) >> 16) & 0xFFFF); }

std::string Text(UINT id, const char* fallback) {
    std::string text = platform::ui::LoadStringText(id);
    return text.empty() ? fallback : text;
}

std::vector<std::string> TemplateNames() {
    std::vector<std::string> names;
    GetTemplateNames(names, kTemplateOption3DGraph);
    return names;
}

}  // namespace

// ---- a surface view ----

COptionGraph3DView::~COptionGraph3DView() = default;

void COptionGraph3DView::OnTimer() {
    if (!m_graphs) return;
    // Not in the middle of a drag: the library would lose the turn it is following.
    if (m_reInitPending && !m_leftHeld) {
        m_graphs->ReInit(m_hWnd);
        m_reInitPending = false;
    }
    // A hidden tab costs nothing.
    if (!IsWindowVisible(m_hWnd)) return;
    if (m_graphs->Draw(m_hWnd)) ++m_draws;
}

BOOL COptionGraph3DView::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT& result) {
    result = 0;
    CQv3DGraphDll* graphs = m_graphs;
    switch (message) {
        case WM_CREATE:
            SetTimer(m_hWnd, COptionGraph3DWindow::kDrawTimer, COptionGraph3DWindow::kDrawPeriod, nullptr);
            return FALSE;
        case WM_DESTROY:
            KillTimer(m_hWnd, COptionGraph3DWindow::kDrawTimer);
            return FALSE;
        case WM_SIZE:
            if (m_reInitOnResize) m_reInitPending = true;
            return TRUE;
        case WM_TIMER:
            OnTimer();
            return TRUE;
        case WM_ERASEBKGND:
            result = 1;  // the library paints the whole view
            return TRUE;
        default:
            break;
    }
    if (!graphs) return FALSE;
    const int x = LowWord(lParam), y = HighWord(lParam);
    switch (message) {
        case WM_MOUSEMOVE: {
            if (!IsWindowVisible(m_hWnd)) return TRUE;
            const bool left = (wParam & MK_LBUTTON) != 0, right = (wParam & MK_RBUTTON) != 0;
            m_leftHeld = left;
            left ? graphs->LButtonDown(m_hWnd, x, y) : graphs->LButtonUp(m_hWnd);
            right ? graphs->RButtonDown(m_hWnd, x, y) : graphs->RButtonUp(m_hWnd);
            graphs->MouseMove(m_hWnd, x, y, left, right);
            return TRUE;
        }
        case WM_LBUTTONDOWN:
            SetCapture(m_hWnd);
            m_leftHeld = true;
            graphs->LButtonDown(m_hWnd, x, y);
            return TRUE;
        case WM_LBUTTONUP:
            ReleaseCapture();
            m_leftHeld = false;
            graphs->LButtonUp(m_hWnd);
            return TRUE;
        case WM_RBUTTONDOWN:
            graphs->RButtonDown(m_hWnd, x, y);
            return TRUE;
        case WM_RBUTTONUP:
            graphs->RButtonUp(m_hWnd);
            ::SendMessage(GetParent(m_hWnd), WM_CONTEXTMENU, 0, 0);
            return TRUE;
        default:
            return FALSE;
    }
}

// ---- the window ----

COptionGraph3DWindow::COptionGraph3DWindow(SOptionGraph3DServices services, std::string position)
    : m_services(std::move(services)), m_graphs(m_services.graphs), m_position(std::move(position)) {
    for (auto& view : m_views) view = std::make_unique<COptionGraph3DView>(m_graphs);
}

COptionGraph3DWindow::~COptionGraph3DWindow() = default;

// The position and the look come back with the desktop: a template applied as it is by its name, an
// edited look as it stands.
bool COptionGraph3DWindow::GetWindowDescription(CViewConfig& config, DWORD) {
    config.atype = kViewKind;
    config.privateNode = m_look.Save();
    config.privateNode->SetAttribute("position", m_position.c_str());
    if (!m_lookChanged && !m_look.GetName().empty())
        config.privateNode->SetAttribute("TemplateName", m_look.GetName().c_str());
    return true;
}

bool COptionGraph3DWindow::LoadState(const Win32::CConfigNode* node) {
    const std::string name = node ? node->GetAttribute("TemplateName", "") : std::string();
    if (!name.empty()) {
        ApplyTemplate(name);
    } else if (node) {
        m_look.Load(*node);
        ApplyLook();
    } else {
        CTemplateStore* store = GetTemplateStore();
        ApplyTemplate(store ? store->GetHost().GetDefaultTemplateName(kTemplateOption3DGraph, 0)
                            : std::string());
    }
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
    return false;
}

void COptionGraph3DWindow::ApplyTemplate(const std::string& name) {
    if (!m_look.LoadTemplate(kTemplateOption3DGraph, name)) {
        const bool builtIn = IsBuiltInTemplateName(name);
        m_look.ResetLook();
        m_look.SetName(name);
        // The stored template went: the default look, and the user hears why.
        if (!builtIn && m_services.reportError)
            m_services.reportError(Text(IDS_TEMPLATE_FAILURE, "Ошибка установления шаблона таблицы"));
    }
    m_lookChanged = false;
    ApplyLook();
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
}

void COptionGraph3DWindow::ApplyLook() {
    if (!m_graphs) return;
    for (auto& view : m_views)
        if (view->m_hWnd) m_graphs->SetSettings(view->m_hWnd, &m_look.GetLook());
}

HWND COptionGraph3DWindow::CreateViewWindow(HWND parent, const RECT& rect, DWORD style) {
    if (!style) style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return Create(parent, rect, m_title.c_str(), style);
}

void COptionGraph3DWindow::SelectTab(int index) {
    if (index < 0 || index > 4) return;
    m_tab = index;
    if (m_tabs && ::SendMessage(m_tabs, TCM_GETCURSEL, 0, 0) != index)
        ::SendMessage(m_tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    for (int i = 0; i < 5; ++i)
        if (m_views[static_cast<std::size_t>(i)]->m_hWnd)
            ShowWindow(m_views[static_cast<std::size_t>(i)]->m_hWnd, i == index ? SW_SHOW : SW_HIDE);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void COptionGraph3DWindow::Layout() {
    if (!m_hWnd || IsIconic(GetParent(m_hWnd))) return;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    if (m_tabs) MoveWindow(m_tabs, 0, 0, client.right, kTabHeight, TRUE);
    for (int i = 0; i < 5; ++i) {
        const HWND view = m_views[static_cast<std::size_t>(i)]->m_hWnd;
        if (!view) continue;
        MoveWindow(view, 0, kTabHeight, client.right,
                   std::max(0L, static_cast<long>(client.bottom - kTabHeight)), TRUE);
        ShowWindow(view, i == m_tab ? SW_SHOW : SW_HIDE);
    }
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

LRESULT COptionGraph3DWindow::OnCreate() {
    if (m_services.underlying && !m_position.empty()) m_underlying = m_services.underlying(m_position);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    m_tabs = CreateWindowEx(0, WC_TABCONTROL, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, client.right,
                            kTabHeight, m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kTabControl)),
                            nullptr, nullptr);
    for (int i = 0; i < 5; ++i) {
        TCITEM item;
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(kTabTexts[i]);
        ::SendMessage(m_tabs, TCM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    m_tab = 0;
    using Creator = std::string (CQv3DGraphDll::*)(const std::string&, HWND, const int*);
    static constexpr Creator kCreators[5] = {
        &CQv3DGraphDll::CreatePandLGraph, &CQv3DGraphDll::CreateDeltaGraph, &CQv3DGraphDll::CreateGammaGraph,
        &CQv3DGraphDll::CreateThetaGraph, &CQv3DGraphDll::CreateVegaGraph};
    for (int i = 0; i < 5; ++i) {
        COptionGraph3DView& view = *m_views[static_cast<std::size_t>(i)];
        view.Create(m_hWnd, RECT{0, kTabHeight, client.right, client.bottom}, "", WS_CHILD | WS_VISIBLE);
        Layout();
        RECT area{};
        GetClientRect(view.m_hWnd, &area);
        const int rect[4] = {area.left, area.top, area.right, area.bottom};
        const std::string name =
            m_graphs ? (m_graphs->*kCreators[i])(m_position, view.m_hWnd, rect) : std::string();
        if (name.empty()) {
            std::string reason = m_graphs ? m_graphs->GetLoadError() : std::string();
            if (reason.empty()) reason = "Ошибка Qv3DGraph.so: график не создан";
            if (m_services.reportError) m_services.reportError(reason);
            if (m_services.closeFrame) m_services.closeFrame(GetParent(m_hWnd));
            return 0;
        }
    }
    UpdateWindow(m_hWnd);
    return 0;
}

void COptionGraph3DWindow::Guard(const char* where, const std::function<void()>& work) {
    try {
        work();
    } catch (const Win32::CException& e) {
        if (m_services.showError) m_services.showError(e.GetWhere(), e.GetMessage());
    } catch (...) {
        // Any other failure leaves the window as it was.
        (void)where;
    }
}

HMENU COptionGraph3DWindow::BuildContextMenu() {
    res::RegisterAll();
    const HMENU loaded = LoadMenu(nullptr, MAKEINTRESOURCE(static_cast<WORD>(IDR_OPTGRAPH3D_MENU)));
    if (!loaded) return nullptr;
    // The first popup, kept while the loaded bar goes; the surfaces are computed once, so no refresh.
    const HMENU menu = GetSubMenu(loaded, 0);
    RemoveMenu(loaded, 0, MF_BYPOSITION);
    DestroyMenu(loaded);
    RemoveMenu(menu, ID_OPTGRAPH3D_REFRESH, MF_BYCOMMAND);

    const std::vector<std::string> names = TemplateNames();
    const HMENU templates = CreatePopupMenu();
    for (std::size_t i = 0; i < names.size() && kFirstTemplate + i <= kLastTemplate; ++i) {
        const bool current = names[i] == m_look.GetName() && !m_lookChanged;
        AppendMenu(templates, MF_STRING | (current ? MF_CHECKED : 0), kFirstTemplate + static_cast<UINT>(i),
                   names[i].c_str());
    }
    if (GetMenuItemCount(templates) > 0) AppendMenu(templates, MF_SEPARATOR, 0, nullptr);
    AppendMenu(templates, MF_STRING, kSaveTemplate,
               Text(IDS_DESK_SAVE_TEMPLATE, "Сохранить как шаблон...").c_str());
    AppendMenu(templates, MF_STRING, kManageTemplates,
               Text(IDS_DESK_MANAGE_TEMPLATES, "Управление шаблонами...").c_str());
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(templates),
               Text(IDS_DESK_APPLY_TEMPLATE, "Применить шаблон").c_str());
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);

    std::map<int, std::string> desks;
    const int current = m_services.desks ? m_services.desks(desks) : -1;
    const HMENU move = CreatePopupMenu();
    UINT command = 41000;
    for (const auto& [index, title] : desks) {
        AppendMenu(move, MF_STRING | (index == current ? MF_CHECKED : 0), command, title.c_str());
        if (++command > 41100) break;
    }
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(move),
               Text(IDS_DESK_MOVE_TO_DESKTOP, "Перенести на рабочий стол").c_str());
    return menu;
}

void COptionGraph3DWindow::OnContextMenu() {
    Guard("COptionGraph3DWindow::OnContextMenu", [&] {
        const HMENU menu = BuildContextMenu();
        if (!menu) return;
        POINT at{};
        GetCursorPos(&at);
        TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
        DestroyMenu(menu);
    });
}

void COptionGraph3DWindow::OnWindowSettings() {
    Guard("COptionGraph3DWindow::OnWindowSettings", [&] {
        const HWND owner = GetActiveWindow() ? GetActiveWindow() : m_hWnd;
        const bool confirmed = m_services.editLook
                                   ? m_services.editLook(m_look, owner)
                                   : EditGraph3DLook(m_look, kTemplateSheetOwn, nullptr, m_graphs, owner);
        if (confirmed) {
            ApplyLook();
            m_lookChanged = true;
        }
    });
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void COptionGraph3DWindow::OnApplyTemplateMessage(WPARAM record) {
    Guard("COptionGraph3DWindow::OnApplyTemplateMessage", [&] {
        const auto* apply = reinterpret_cast<const STemplateApply*>(record);
        ApplyTemplate(apply ? apply->name : m_look.GetName());
    });
}

void COptionGraph3DWindow::OnCommand(UINT id) {
    if (const int desk = DeskOfViewCommand(id); desk >= 0) {
        if (m_services.moveToDesk) m_services.moveToDesk(GetParent(m_hWnd), desk);
        return;
    }
    if (id >= kFirstTemplate && id <= kLastTemplate) {
        Guard("COptionGraph3DWindow::OnApplyTemplateCommand", [&] {
            const std::vector<std::string> names = TemplateNames();
            const std::size_t index = id - kFirstTemplate;
            if (index < names.size()) ApplyTemplate(names[index]);
        });
        return;
    }
    const HWND owner = GetActiveWindow() ? GetActiveWindow() : m_hWnd;
    std::string name;
    switch (id) {
        case kWindowSettings:
            OnWindowSettings();
            break;
        case kManageTemplates:
            Guard("COptionGraph3DWindow::OnManageTemplates", [&] {
                if (m_services.manageTemplates) m_services.manageTemplates(owner, name);
            });
            break;
        case kSaveTemplate:
            Guard("COptionGraph3DWindow::OnSaveTemplate", [&] {
                COption3DGraphTemplateData copy(m_look);
                if (m_services.saveTemplate && m_services.saveTemplate(copy, owner, name))
                    ApplyTemplate(name);
            });
            break;
        default:
            break;
    }
}

LRESULT COptionGraph3DWindow::OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kApplyTemplateMessage && lParam == kTemplateOption3DGraph) OnApplyTemplateMessage(wParam);
    return 0;
}

BOOL COptionGraph3DWindow::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                                LRESULT& result) {
    result = 0;
    switch (message) {
        case WM_CREATE:
            result = OnCreate();
            return TRUE;
        case WM_DESTROY:
            if (m_graphs)
                for (auto& view : m_views)
                    if (view->m_hWnd) m_graphs->Destroy(view->m_hWnd);
            return FALSE;
        case WM_SIZE:
            Layout();
            return TRUE;
        case WM_CONTEXTMENU:
            OnContextMenu();
            return TRUE;
        case WM_COMMAND:
            OnCommand(LOWORD(wParam));
            return TRUE;
        case kApplyTemplateMessage:
            OnApplyTemplateMessage(wParam);
            return TRUE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header && header->idFrom == kTabControl && header->code == TCN_SELCHANGE) {
                SelectTab(static_cast<int>(::SendMessage(m_tabs, TCM_GETCURSEL, 0, 0)));
                return TRUE;
            }
            return FALSE;
        }
        default:
            return FALSE;
    }
}
