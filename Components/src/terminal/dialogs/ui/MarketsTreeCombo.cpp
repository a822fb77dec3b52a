#include "terminal/dialogs/ui/MarketsTreeCombo.h"

#include <algorithm>
#include <map>
#include <vector>

#include "terminal/app/Model.h"
#include "terminal/dialogs/DialogServices.h"
#include "terminal/foundation/Exception.h"

namespace {

constexpr DWORD kClipSiblings = 0x04000000;  // WS_CLIPSIBLINGS
constexpr DWORD kClipChildren = 0x02000000;  // WS_CLIPCHILDREN

HWND TopLevelOf(HWND window) {
    while (window && (GetWindowLong(window, GWL_STYLE) & WS_CHILD)) window = GetParent(window);
    return window;
}

HTREEITEM NextItem(HWND tree, WPARAM relation, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(
        SendMessage(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// The item after `item` in a walk of the whole tree: its first child, else its next sibling, else the
// next sibling of the nearest parent that has one.
HTREEITEM WalkNext(HWND tree, HTREEITEM item) {
    if (HTREEITEM child = NextItem(tree, TVGN_CHILD, item)) return child;
    for (HTREEITEM at = item; at; at = NextItem(tree, TVGN_PARENT, at))
        if (HTREEITEM next = NextItem(tree, TVGN_NEXT, at)) return next;
    return nullptr;
}

HTREEITEM InsertItem(HWND tree, HTREEITEM parent, const std::string& text) {
    TVINSERTSTRUCT insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(text.c_str());
    insert.item.lParam = 0;
    return reinterpret_cast<HTREEITEM>(
        SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
}

}  // namespace

// ---- the tree combo ----

CTreeComboCtrl::CTreeComboCtrl() : m_tree(*this) {}

CTreeComboCtrl::~CTreeComboCtrl() {
    if (IsWindow(m_tree.m_hWnd)) ::DestroyWindow(m_tree.m_hWnd);
}

HWND CTreeComboCtrl::Create(HWND parent, const RECT& rect, UINT id, DWORD style) {
    if (style == 0) style = WS_CHILD | WS_VISIBLE | kClipChildren | kClipSiblings;
    return WindowImpl::Create("ComboBox", parent, rect, nullptr, style | CBS_DROPDOWNLIST, 0, id);
}

BOOL CTreeComboCtrl::SubclassWindow(HWND combo) { return WindowImpl::SubclassWindow(combo); }

bool CTreeComboCtrl::CreateTree() {
    if (!m_hWnd || m_tree.m_hWnd) return m_tree.m_hWnd != nullptr;
    // Owned by the combo's window, so that it stays above it.
    return m_tree.Create(WC_TREEVIEW, TopLevelOf(m_hWnd), RECT{0, 0, 200, 200}, nullptr,
                         m_treeStyle | WS_POPUP | kClipSiblings | kClipChildren | WS_BORDER, WS_EX_TOOLWINDOW,
                         0) != nullptr;
}

HTREEITEM CTreeComboCtrl::GetSelectedItem() const {
    return m_tree.m_hWnd ? NextItem(m_tree.m_hWnd, TVGN_CARET, nullptr) : nullptr;
}

std::string CTreeComboCtrl::GetItemText(HTREEITEM item) const {
    if (!item || !m_tree.m_hWnd) return {};
    char text[1024] = {};
    TVITEM info{};
    info.mask = TVIF_TEXT;
    info.hItem = item;
    info.pszText = text;
    info.cchTextMax = sizeof text;
    if (!SendMessage(m_tree.m_hWnd, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&info))) return {};
    return text;
}

bool CTreeComboCtrl::IsTreeShown() const { return m_tree.m_hWnd && IsWindowVisible(m_tree.m_hWnd); }

void CTreeComboCtrl::UpdateFace() {
    if (!m_hWnd) return;
    const std::string text = GetSelectedText();
    if (text == m_face && SendMessage(m_hWnd, CB_GETCOUNT, 0, 0) == (text.empty() ? 0 : 1)) return;
    m_face = text;
    SendMessage(m_hWnd, CB_RESETCONTENT, 0, 0);
    if (!text.empty()) {
        SendMessage(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        SendMessage(m_hWnd, CB_SETCURSEL, 0, 0);
    }
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CTreeComboCtrl::OnDropDown() {
    if (IsTreeShown() || m_dropPending) return;
    m_savedItem = GetSelectedItem();
    m_dropPending = PostMessage(m_hWnd, kShowTreeMessage, 0, 0) != FALSE;
}

void CTreeComboCtrl::ShowTree() {
    m_dropPending = false;
    if (!m_tree.m_hWnd) return;
    ReleaseCapture();
    // The combo's own list stays closed: the tree takes its place.
    if (SendMessage(m_hWnd, CB_GETDROPPEDSTATE, 0, 0)) SendMessage(m_hWnd, CB_SHOWDROPDOWN, FALSE, 0);
    RECT combo{};
    GetWindowRect(m_hWnd, &combo);
    const int width = std::max<int>(combo.right - combo.left, m_droppedWidth);
    SetWindowPos(m_tree.m_hWnd, HWND_TOP, combo.left, combo.bottom, width, m_droppedHeight, SWP_SHOWWINDOW);
    if (HTREEITEM selected = GetSelectedItem())
        SendMessage(m_tree.m_hWnd, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(selected));
    SetForegroundWindow(m_tree.m_hWnd);
    SetFocus(m_tree.m_hWnd);
}

void CTreeComboCtrl::Commit() {
    if (!IsTreeShown() || m_committing) return;
    m_committing = true;
    HTREEITEM selected = GetSelectedItem();
    if (selected != m_savedItem) {
        if (!(m_options & kParentChoice))
            if (HTREEITEM child = NextItem(m_tree.m_hWnd, TVGN_CHILD, selected))
                SendMessage(m_tree.m_hWnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(child));
        UpdateFace();
        if (HWND owner = GetParent(m_hWnd))
            SendMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(m_hWnd)), CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(m_hWnd));
    }
    if (IsWindow(m_tree.m_hWnd)) ShowWindow(m_tree.m_hWnd, SW_HIDE);
    m_committing = false;
}

void CTreeComboCtrl::ReturnToCombo() {
    Commit();
    if (!m_hWnd) return;
    SetForegroundWindow(m_hWnd);
    SetFocus(m_hWnd);
}

BOOL CTreeComboCtrl::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_CREATE:
            result = DefWindowProc(message, wParam, lParam);
            CreateTree();
            return TRUE;
        case WM_DESTROY:
            if (m_tree.m_hWnd && ::DestroyWindow(m_tree.m_hWnd)) m_tree.m_hWnd = nullptr;
            result = DefWindowProc(message, wParam, lParam);
            return TRUE;
        // The combo's own list never opens: a click or the keys that would open it show the tree.
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            SetFocus(m_hWnd);
            OnDropDown();
            result = 0;
            return TRUE;
        case WM_KEYDOWN: {
            const bool alt = GetKeyState(static_cast<int>(VK_MENU)) < 0;
            if (wParam == VK_F4 || (alt && (wParam == VK_DOWN || wParam == VK_UP))) {
                OnDropDown();
                result = 0;
                return TRUE;
            }
            // The face holds one item: the keys that would move through a list, or open it, do nothing.
            if (wParam == VK_DOWN || wParam == VK_UP || wParam == VK_PRIOR || wParam == VK_NEXT ||
                wParam == VK_HOME || wParam == VK_END || wParam == VK_SPACE) {
                result = 0;
                return TRUE;
            }
            return FALSE;
        }
        case WM_MOUSEWHEEL:
            result = 0;
            return TRUE;
        case OCM_COMMAND:
            if (HIWORD(wParam) == CBN_DROPDOWN) OnDropDown();
            result = DefWindowProc(message, wParam, lParam);
            return TRUE;
        // An owner that drops the list down gets the tree.
        case CB_SHOWDROPDOWN:
            if (!wParam) return FALSE;
            OnDropDown();
            result = TRUE;
            return TRUE;
        case kShowTreeMessage:
            ShowTree();
            result = 0;
            return TRUE;
        case CB_SETDROPPEDWIDTH:
            m_droppedWidth = static_cast<int>(wParam);
            result = m_droppedWidth;
            return TRUE;
        case CB_GETDROPPEDWIDTH:
            result = m_droppedWidth;
            return TRUE;
        case WM_SETREDRAW:
            if (m_tree.m_hWnd) SendMessage(m_tree.m_hWnd, WM_SETREDRAW, wParam, 0);
            return FALSE;
        default:
            return FALSE;
    }
}

BOOL CTreeComboCtrl::ProcessTreeMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_CHAR:
            if (wParam == VK_RETURN) {
                ReturnToCombo();
                result = 0;
                return TRUE;
            }
            if (wParam == VK_ESCAPE) {
                SendMessage(m_tree.m_hWnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(m_savedItem));
                ReturnToCombo();
                result = 0;
                return TRUE;
            }
            return FALSE;
        case WM_KILLFOCUS:
            Commit();
            return FALSE;
        case WM_LBUTTONDOWN: {
            TVHITTESTINFO hit{};
            hit.pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            SendMessage(m_tree.m_hWnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            // A click on the item itself chooses it; one on its button or indent opens or closes
            // its group and keeps the tree open.
            if (hit.hItem && (hit.flags & TVHT_ONITEM)) {
                SendMessage(m_tree.m_hWnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hit.hItem));
                ReturnToCombo();
                result = 0;
                return TRUE;
            }
            return FALSE;
        }
        case TVM_SELECTITEM:
        case TVM_DELETEITEM:
            // The face follows the selection, whoever changes it.
            result = m_tree.DefWindowProc(message, wParam, lParam);
            if (!IsTreeShown()) UpdateFace();
            return TRUE;
        default:
            return FALSE;
    }
}

// ---- the markets tree combo ----

void CMarketsTreeCombo::FillMarkets() {
    const HWND tree = GetTree();
    SendMessage(m_hWnd, WM_SETREDRAW, FALSE, 0);
    SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    InvalidateRect(m_hWnd, nullptr, TRUE);
    SendMessage(m_hWnd, CB_SETDROPPEDWIDTH, kDroppedWidth, 0);

    QvModel::IModelServices* services = QvModel::GetModelServices();
    const QvModel::CModel* first = services ? services->GetModel(0) : nullptr;
    const QvModel::CModel* current =
        services ? services->GetModel(services->GetCurrentServerIndex()) : nullptr;
    const QvModel::CMarket currentMarket = current ? current->GetCurrentMarket() : QvModel::CMarket();
    if (first && tree) {
        QvModel::CMarketMap markets;
        if (first->IsMarketFilterOn())
            first->GetChosenMarkets(markets);
        else
            first->GetAvailableMarkets(markets);
        // In the catalog's order of the markets, then by code: a newcomer starts on the market the
        // catalog puts first.
        std::vector<const QvModel::CMarket*> ordered;
        for (const auto& [code, market] : markets) ordered.push_back(&market);
        std::stable_sort(
            ordered.begin(), ordered.end(),
            [](const QvModel::CMarket* a, const QvModel::CMarket* b) { return a->rank < b->rank; });
        std::map<std::string, HTREEITEM> groups;
        HTREEITEM selected = nullptr;
        std::string selectedCode;
        for (const QvModel::CMarket* listed : ordered) {
            const std::string& code = listed->code;
            const QvModel::CMarket& market = *listed;
            HTREEITEM parent = TVI_ROOT;
            if (!market.marketsGroup.empty()) {
                auto group = groups.find(market.marketsGroup);
                if (group == groups.end()) {
                    // A group without a text gets no item: its markets stand at the top.
                    const std::string text = first->GetMarketGroupName(market.marketsGroup);
                    group = groups
                                .emplace(market.marketsGroup,
                                         text.empty() ? nullptr : InsertItem(tree, TVI_ROOT, text))
                                .first;
                }
                if (group->second) parent = group->second;
            }
            HTREEITEM item = InsertItem(tree, parent, market.name);
            if (!selected || market.code == currentMarket.code) {
                selected = item;
                selectedCode = code;
            }
        }
        if (selected) {
            SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(selected));
            InvalidateRect(m_hWnd, nullptr, TRUE);
            // The market shown is the one the commands work with.
            if (app::IServerAccess* servers = DialogServices().servers)
                servers->SetCurrentMarket(services->GetCurrentServerIndex(), selectedCode.c_str());
        }
    }
    SendMessage(m_hWnd, WM_SETREDRAW, TRUE, 0);
    UpdateFace();
}

void CMarketsTreeCombo::KeepMarketGroups(const std::vector<std::string>& groupCodes) {
    const HWND tree = GetTree();
    QvModel::IModelServices* services = QvModel::GetModelServices();
    const QvModel::CModel* current =
        services ? services->GetModel(services->GetCurrentServerIndex()) : nullptr;
    for (HTREEITEM item = NextItem(tree, TVGN_ROOT, nullptr); item;) {
        const HTREEITEM next = NextItem(tree, TVGN_NEXT, item);
        const std::string code = current ? current->FindMarketGroupCode(GetItemText(item)) : std::string();
        if (code.empty() || std::find(groupCodes.begin(), groupCodes.end(), code) == groupCodes.end())
            SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
        item = next;
    }
}

HTREEITEM CMarketsTreeCombo::FindItemByText(const char* text) const {
    const HWND tree = GetTree();
    if (!text || !tree) return nullptr;
    for (HTREEITEM item = NextItem(tree, TVGN_ROOT, nullptr); item; item = WalkNext(tree, item))
        if (GetItemText(item) == text) return item;
    return nullptr;
}

int CMarketsTreeCombo::SelectMarket(const char* text) {
    if (!text) throw Win32::CException("CMarketsTreeCombo::SelectMarket", "E_FAIL: no market text");
    if (HTREEITEM item = FindItemByText(text)) {
        SendMessage(GetTree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
        InvalidateRect(m_hWnd, nullptr, TRUE);
    }
    return 0;
}
