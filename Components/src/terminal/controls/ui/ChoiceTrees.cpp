#include "terminal/controls/ui/ChoiceTrees.h"

#include <algorithm>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TreeView.h"

HTREEITEM TreeInsert(HWND tree, HTREEITEM parent, const std::string& text) {
    TVINSERTSTRUCT insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char*>(text.c_str());
    return reinterpret_cast<HTREEITEM>(
        SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
}

HTREEITEM FindTreeChild(HWND tree, HTREEITEM parent, const std::string& text) {
    HTREEITEM item =
        parent == TVI_ROOT ? TreeRelative(tree, nullptr, TVGN_ROOT) : TreeRelative(tree, parent, TVGN_CHILD);
    for (; item; item = TreeRelative(tree, item, TVGN_NEXT))
        if (TreeItemText(tree, item) == text) return item;
    return nullptr;
}

void SubclassChoiceTree(CMultiSelectTreeCtrl& tree, HWND window) {
    tree.SubclassWindow(window);
    // The tree draws its own selection.
    SetWindowLong(window, GWL_STYLE,
                  GetWindowLong(window, GWL_STYLE) & ~static_cast<LONG>(TVS_SHOWSELALWAYS));
}

namespace {

void AddMissingChild(HWND tree, HTREEITEM parent, const std::string& text) {
    if (!FindTreeChild(tree, parent, text)) TreeInsert(tree, parent, text);
}

std::vector<HTREEITEM> SelectedItems(const CMultiSelectTreeCtrl& tree) {
    std::vector<HTREEITEM> items;
    for (HTREEITEM item = tree.GetFirstSelectedItem(); item; item = tree.GetNextSelectedItem(item))
        items.push_back(item);
    return items;
}

}  // namespace

void SortChoiceTree(HWND tree) {
    SendMessage(tree, TVM_SORTCHILDREN, TRUE, reinterpret_cast<LPARAM>(TVI_ROOT));
    SendMessage(tree, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(tree, nullptr, TRUE);
}

void CopySelectedTreeItems(CMultiSelectTreeCtrl& from, CMultiSelectTreeCtrl& to) {
    const HWND source = from.m_hWnd, target = to.m_hWnd;
    SendMessage(target, WM_SETREDRAW, FALSE, 0);
    for (HTREEITEM item : SelectedItems(from)) {
        const std::string text = TreeItemText(source, item);
        if (HTREEITEM child = TreeRelative(source, item, TVGN_CHILD)) {
            HTREEITEM root = FindTreeChild(target, TVI_ROOT, text);
            if (!root) root = TreeInsert(target, TVI_ROOT, text);
            for (; child; child = TreeRelative(source, child, TVGN_NEXT))
                AddMissingChild(target, root, TreeItemText(source, child));
            continue;
        }
        const HTREEITEM parent = TreeRelative(source, item, TVGN_PARENT);
        const std::string rootText = parent ? TreeItemText(source, parent) : text;
        if (HTREEITEM root = FindTreeChild(target, TVI_ROOT, rootText)) {
            if (parent) AddMissingChild(target, root, text);
        } else {
            root = TreeInsert(target, TVI_ROOT, rootText);
            if (parent) TreeInsert(target, root, text);
        }
    }
    SortChoiceTree(target);
}

void RemoveSelectedTreeItems(CMultiSelectTreeCtrl& tree) {
    const HWND window = tree.m_hWnd;
    SendMessage(window, WM_SETREDRAW, FALSE, 0);
    const std::vector<HTREEITEM> selected = SelectedItems(tree);
    std::vector<HTREEITEM> gone;
    const auto went = [&gone](HTREEITEM item) {
        return std::find(gone.begin(), gone.end(), item) != gone.end();
    };
    for (HTREEITEM item : selected) {
        if (went(item)) continue;
        const HTREEITEM parent = TreeRelative(window, item, TVGN_PARENT);
        // An item whose parent already went went with it.
        if (parent && went(parent)) continue;
        for (HTREEITEM child = TreeRelative(window, item, TVGN_CHILD); child;
             child = TreeRelative(window, child, TVGN_NEXT))
            gone.push_back(child);
        gone.push_back(item);
        SendMessage(window, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
        if (parent && !TreeRelative(window, parent, TVGN_CHILD)) {
            gone.push_back(parent);
            SendMessage(window, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(parent));
        }
    }
    SortChoiceTree(window);
}

void CChoiceTreesDlg::SetUp(bool chosenOnly) {
    SubclassChoiceTree(m_available, GetDlgItem(m_ids.available));
    SubclassChoiceTree(m_chosen, GetDlgItem(m_ids.chosen));
    CheckDlgButton(m_hWnd, chosenOnly ? m_ids.chosenOnly : m_ids.all, BST_CHECKED);
    OnModeChanged();
}

// Only clicks: a radio button also tells of its focus.
BOOL CChoiceTreesDlg::OnCommand(WORD id, WORD code, HWND control) {
    if (code == BN_CLICKED) {
        if (id == m_ids.add) {
            CopySelectedTreeItems(m_available, m_chosen);
            return TRUE;
        }
        if (id == m_ids.remove) {
            RemoveSelectedTreeItems(m_chosen);
            return TRUE;
        }
        if (id == m_ids.all || id == m_ids.chosenOnly) {
            OnModeChanged();
            return TRUE;
        }
    }
    return CFormDialog::OnCommand(id, code, control);
}

// The trees keep what they hold either way.
void CChoiceTreesDlg::OnModeChanged() {
    const bool chosenOnly = IsChosenOnly();
    for (int id : {m_ids.available, m_ids.chosen, m_ids.add, m_ids.remove})
        EnableWindow(GetDlgItem(id), chosenOnly);
}

bool CChoiceTreesDlg::IsChosenOnly() const {
    return IsDlgButtonChecked(m_hWnd, m_ids.chosenOnly) == BST_CHECKED;
}
