#include "terminal/mainframe/ui/HotKeysDlg.h"

#include <cstdio>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/mainframe/ui/HotKeysManager.h"
#include "terminal/res/mainframe/MenuResource.h"

namespace mainframe {
namespace {

constexpr WPARAM kShiftKey = 0x10, kControlKey = 0x11, kAltKey = 0x12;

bool IsDown(int key) { return ::GetKeyState(key) < 0; }

std::string TreeText(HWND tree, HTREEITEM item) {
    char text[256] = {};
    TVITEM info{};
    info.mask = TVIF_TEXT | TVIF_HANDLE;
    info.hItem = item;
    info.pszText = text;
    info.cchTextMax = sizeof text;
    ::SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&info));
    return text;
}

std::string Combination(const SHotKey& key) { return HotKeyText(key, VirtualKeyName); }

}  // namespace

// ---- the capture box ----

void CHotKeyCtrlEx::Clear() {
    ::SetWindowText(m_hWnd, "");
    m_key = 0;
    m_shift = m_control = m_alt = m_complete = false;
}

void CHotKeyCtrlEx::OnKeyDown(WPARAM key) {
    if (m_complete) Clear();
    m_shift = m_shift || IsDown(kShiftKey) || key == kShiftKey;
    m_control = m_control || IsDown(kControlKey) || key == kControlKey;
    m_alt = m_alt || IsDown(kAltKey) || key == kAltKey;
    const bool letter = key >= 'A' && key <= 'Z';
    if (!letter && !m_shift && !m_control && !m_alt &&
        (key == 0x09 || key == 0x2E || key == 0x1B || key == 0x08 || key == 0x2B)) {
        Clear();
        return;
    }
    std::string text;
    if (m_control) text += "Ctrl + ";
    if (m_shift) text += "Shift + ";
    if (m_alt) text += "Alt + ";
    if (key != kShiftKey && key != kControlKey && key != kAltKey) {
        text += VirtualKeyName(static_cast<int>(key)).substr(0, 19);
        m_key = static_cast<WORD>(key);
        m_complete = true;
    }
    ::SetWindowText(m_hWnd, text.c_str());
}

void CHotKeyCtrlEx::OnKeyUp() {
    if (!m_complete) Clear();
    m_shift = m_shift || IsDown(kShiftKey);
    m_control = m_control || IsDown(kControlKey);
    m_alt = m_alt || IsDown(kAltKey);
}

BOOL CHotKeyCtrlEx::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    result = 0;
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            OnKeyDown(wParam);
            return TRUE;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            OnKeyUp();
            return TRUE;
        case WM_CHAR:
            return TRUE;
        default:
            return FALSE;
    }
}

// ---- the dialog ----

CTabEditHotKey::CTabEditHotKey(CHotKeysManager& manager,
                               std::function<int(const std::string&, const std::string&, UINT)> ask)
    : Dialog(IDD_HOTKEYS), m_manager(manager), m_ask(std::move(ask)) {
    const bool reduced = manager.IsReduced();
    for (const SCommandGroup& group : CommandGroups()) {
        const std::string name = group.name;
        if (reduced && name != "ID_FILE" && name != "ID_DESKTOP_AND_WINDOWS" && name != "ID_TABLES") continue;
        SGroup shown{m_manager.IdNameToText(name), {}};
        for (const SCommandEntry& command : group.commands)
            shown.commands.push_back(manager.IdNameToText(command.name));
        m_groups.push_back(std::move(shown));
    }
}

int CTabEditHotKey::Ask(const std::string& text, const std::string& caption, UINT flags) const {
    return m_ask ? m_ask(text, caption, flags) : ::MessageBox(m_hWnd, text.c_str(), caption.c_str(), flags);
}

BOOL CTabEditHotKey::OnInitDialog(HWND, LPARAM) {
    m_manager.GetHotKeys(m_working);
    platform::ui::CenterWindow(m_hWnd);
    m_capture.SubclassWindow(GetDlgItem(IDC_HOTKEY_CAPTURE));
    FillTree();
    // The tree grows with the dialog; the column at its right keeps to the right edge, the buttons below
    // the list to the bottom too.
    constexpr DWORD kCorner = DLSZ_MOVE_X | DLSZ_MOVE_Y;
    m_resize.Init(m_hWnd,
                  {{IDC_HOTKEY_TREE, DLSZ_SIZE_X | DLSZ_SIZE_Y},
                   {1782, DLSZ_MOVE_X},
                   {IDC_HOTKEY_LIST, DLSZ_MOVE_X | DLSZ_SIZE_Y},
                   {IDC_HOTKEY_DELETE, kCorner},
                   {1781, kCorner},
                   {IDC_HOTKEY_CAPTURE, kCorner},
                   {IDC_HOTKEY_ADD, kCorner},
                   {IDC_HOTKEY_DEFAULTS, kCorner},
                   {IDOK, kCorner},
                   {IDCANCEL, kCorner}},
                  true, true);
    return FALSE;
}

void CTabEditHotKey::FillTree() {
    const HWND tree = GetDlgItem(IDC_HOTKEY_TREE);
    ::SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    for (SGroup& group : m_groups) {
        TVINSERTSTRUCT insert{};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = group.caption.data();
        const auto root = reinterpret_cast<HTREEITEM>(
            ::SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
        std::string previous;
        for (std::string& command : group.commands) {
            if (command == previous) continue;
            previous = command;
            TVINSERTSTRUCT child{};
            child.hParent = root;
            child.hInsertAfter = TVI_LAST;
            child.item.mask = TVIF_TEXT;
            child.item.pszText = command.data();
            ::SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&child));
        }
    }
}

HotKeyActions* CTabEditHotKey::CurrentActions(std::string& action) {
    if (m_group.empty() && m_command.empty()) return nullptr;
    const auto group = m_working.find(m_manager.TextToIdName(m_group));
    if (group == m_working.end()) return nullptr;
    action = m_manager.TextToIdName(m_command);
    return &group->second;
}

void CTabEditHotKey::OnSelectionChanged() {
    const HWND tree = GetDlgItem(IDC_HOTKEY_TREE);
    const HWND list = GetDlgItem(IDC_HOTKEY_LIST);
    ::SendMessage(list, LB_RESETCONTENT, 0, 0);
    m_listEntries.clear();
    m_group.clear();
    m_command.clear();
    const auto item = reinterpret_cast<HTREEITEM>(::SendMessage(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item || ::SendMessage(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item))) return;
    const auto parent = reinterpret_cast<HTREEITEM>(
        ::SendMessage(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item)));
    if (!parent) return;
    m_group = TreeText(tree, parent);
    m_command = TreeText(tree, item);
    FillList();
}

void CTabEditHotKey::FillList() {
    const HWND list = GetDlgItem(IDC_HOTKEY_LIST);
    ::SendMessage(list, LB_RESETCONTENT, 0, 0);
    m_listEntries.clear();
    std::string action;
    HotKeyActions* actions = CurrentActions(action);
    if (!actions) return;
    size_t ordinal = 0;
    for (auto [it, end] = actions->equal_range(action); it != end; ++it, ++ordinal) {
        const std::string text = Combination(it->second);
        if (text.empty()) continue;
        ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        m_listEntries.push_back(ordinal);
    }
}

void CTabEditHotKey::OnAdd() {
    if (m_group.empty() || m_command.empty() || m_capture.GetKey() == 0) return;
    const int modifiers = (m_capture.HasAlt() ? 0x10 : 0) | (m_capture.HasControl() ? 0x08 : 0) |
                          (m_capture.HasShift() ? 0x04 : 0) | 0x01;
    const int key = m_capture.GetKey();
    ::SetWindowText(m_capture.m_hWnd, "");
    for (const auto& [group, actions] : m_working)
        for (const auto& [action, hotKey] : actions)
            if (hotKey.key == key && hotKey.modifiers == modifiers) {
                const std::string format = platform::ui::LoadStringText(IDS_HOTKEY_TAKEN);
                const std::string groupText = m_manager.IdNameToText(group);
                const std::string commandText = m_manager.IdNameToText(action);
                std::string text(format.size() + groupText.size() + commandText.size() + 1, '\0');
                text.resize(static_cast<size_t>(std::snprintf(text.data(), text.size(), format.c_str(),
                                                              groupText.c_str(), commandText.c_str())));
                Ask(text, platform::ui::LoadStringText(IDS_USER_ATTENTION), MB_OK | MB_ICONWARNING);
                return;
            }
    std::string action;
    HotKeyActions* actions = CurrentActions(action);
    if (!actions) return;
    auto [first, end] = actions->equal_range(action);
    if (first == end) return;
    if (std::next(first) == end && first->second.key == 0) {
        first->second.key = key;
        first->second.modifiers = modifiers;
    } else {
        actions->emplace_hint(end, action,
                              SHotKey{first->second.group, key, first->second.command, modifiers});
    }
    FillList();
}

void CTabEditHotKey::OnDelete() {
    const HWND list = GetDlgItem(IDC_HOTKEY_LIST);
    const auto selected = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
    if (selected < 0 || static_cast<size_t>(selected) >= m_listEntries.size()) return;
    std::string action;
    HotKeyActions* actions = CurrentActions(action);
    if (!actions) return;
    auto [first, end] = actions->equal_range(action);
    if (first == end) return;
    if (std::next(first) == end) {
        first->second.key = 0;
        first->second.modifiers = 0;
    } else {
        actions->erase(
            std::next(first, static_cast<std::ptrdiff_t>(m_listEntries[static_cast<size_t>(selected)])));
    }
    FillList();
}

void CTabEditHotKey::OnOk() {
    m_manager.SetHotKeys(m_working);
    EndDialog(IDOK);
    m_manager.SaveHotKeys();
}

// Unsaved changes are asked about before the defaults replace them.
void CTabEditHotKey::OnDefaults() {
    HotKeyAssignments current;
    m_manager.GetHotKeys(current);
    if (current != m_working &&
        Ask(platform::ui::LoadStringText(IDS_HOTKEY_DROP_CHANGES),
            platform::ui::LoadStringText(IDS_USER_ATTENTION), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_manager.SetDefaultHotKeys();
    m_manager.GetHotKeys(m_working);
    m_manager.SetHotKeys(m_working);
    m_manager.SaveHotKeys();
    EndDialog(IDC_HOTKEY_DEFAULTS);
}

BOOL CTabEditHotKey::OnCommand(WORD id, WORD code, HWND control) {
    switch (id) {
        case IDOK:
            OnOk();
            return TRUE;
        case IDCANCEL:
            EndDialog(IDCANCEL);
            return TRUE;
        case IDC_HOTKEY_ADD:
        case IDC_HOTKEY_DELETE:
        case IDC_HOTKEY_DEFAULTS:
            if (code != BN_CLICKED) return FALSE;
            if (id == IDC_HOTKEY_ADD) OnAdd();
            if (id == IDC_HOTKEY_DELETE) OnDelete();
            if (id == IDC_HOTKEY_DEFAULTS) OnDefaults();
            return TRUE;
        default:
            return Dialog::OnCommand(id, code, control);
    }
}

BOOL CTabEditHotKey::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          LRESULT& result) {
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->idFrom == IDC_HOTKEY_TREE && header->code == TVN_SELCHANGED) {
            OnSelectionChanged();
            result = 0;
            return TRUE;
        }
    }
    if (m_resize.OnMessage(message, wParam, lParam, result)) return TRUE;
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

}  // namespace mainframe
