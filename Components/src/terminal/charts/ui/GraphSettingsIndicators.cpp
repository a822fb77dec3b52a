/*
 * Lets the user pick library functions from one tree and collect them as configured indicators in
 * another. Each indicator item in the used tree carries its position in m_list as item data, so
 * adding, removing, moving and rebuilding must keep tree and list in step. Edits go to m_list and
 * reach the caller's vector in OnApply, while the template name is written through its reference
 * at each change of the edit. m_working is a scratch configuration that OnAdd and OnParameters
 * fill before anything is stored.
 */
#include "terminal/charts/ui/GraphSettingsIndicators.h"

#include <cstdio>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/charts/ui/DialogLayout.h"
#include "terminal/res/Resource.h"
#include "terminal/res/charts/DialogResource.h"

using chartdlg::TreeInsert;
using chartdlg::TreeItemData;
using chartdlg::TreeSetText;

namespace {

// Sets the data alone: the mask leaves out TVIF_TEXT, so the label stays as it is. OnRemove uses
// this to renumber items.
void SetItemData(HWND tree, HTREEITEM item, LPARAM value) {
    TVITEM data{};
    data.mask = TVIF_PARAM | TVIF_HANDLE;
    data.hItem = item;
    data.lParam = value;
    SendMessage(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&data));
}

// The integer variant types.
bool IsInteger(VARTYPE type) { return type == 3 || type == 19 || type == 20 || type == 21; }

// Decides what OnAdd treats as a duplicate: function, both shifts and all parameter values.
// Colours, widths and line styles are not compared, so a difference in looks alone does not make a
// second indicator.
bool SameIndicator(const QvGraph::CMathModelConfig& a, const QvGraph::CMathModelConfig& b) {
    if (a.functionName != b.functionName || a.displacementOX != b.displacementOX ||
        a.displacementOY != b.displacementOY || a.parameters.size() != b.parameters.size())
        return false;
    for (size_t i = 0; i < a.parameters.size(); ++i)
        if (!(a.parameters[i] == b.parameters[i])) return false;
    return true;
}

}  // namespace

HTREEITEM chartdlg::TreeInsert(HWND tree, HTREEITEM parent, const std::string& text, LPARAM data) {
    TVINSERTSTRUCT insert{};
    // A null parent means the top level, which lets FillFunctionTree use one call for both the
    // grouped and the flat view.
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(text.c_str());
    insert.item.lParam = data;
    return reinterpret_cast<HTREEITEM>(
        SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
}

void chartdlg::TreeSetText(HWND tree, HTREEITEM item, const std::string& text) {
    TVITEM data{};
    data.mask = TVIF_TEXT | TVIF_HANDLE;
    data.hItem = item;
    data.pszText = const_cast<char*>(text.c_str());
    SendMessage(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&data));
}

LPARAM chartdlg::TreeItemData(HWND tree, HTREEITEM item) {
    TVITEM data{};
    data.mask = TVIF_PARAM | TVIF_HANDLE;
    data.hItem = item;
    SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&data));
    return data.lParam;
}

// Rebuilds the tree from nothing, so the selection and the expanded groups are lost. The visible
// text is the hint, while the function's name travels as a pointer in the item data; a group item
// carries 0, which FunctionOfItem turns into an empty string.
void FillFunctionTree(HWND tree, const CIndicatorLibrary& library, bool byGroups) {
    SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    for (const auto& [group, functions] : library.GetGroupMap()) {
        const HTREEITEM parent = byGroups ? TreeInsert(tree, nullptr, group, 0) : nullptr;
        for (const auto& [name, hint] : functions)
            TreeInsert(tree, parent, hint, reinterpret_cast<LPARAM>(name.c_str()));
    }
}

std::string FunctionOfItem(HWND tree, HTREEITEM item) {
    const auto* name = reinterpret_cast<const char*>(TreeItemData(tree, item));
    return name ? name : "";
}

// Integer parameters print without decimals and the others with two. An overlay function with the
// integer 14 and the shifts 0 and 0.5 gives its name followed by " (14) [0, 0.50]"; a function
// without parameters gets no round brackets.
std::string IndicatorLabel(const QvGraph::CMathModelConfig& indicator, const CIndicatorLibrary& library) {
    std::string label = indicator.functionName;
    if (!indicator.parameters.empty()) {
        label += " (";
        for (size_t i = 0; i < indicator.parameters.size(); ++i) {
            const CVarType& value = indicator.parameters[i];
            char text[64];
            if (IsInteger(value.GetType()))
                std::snprintf(text, sizeof text, "%d", static_cast<int>(value.GetDouble()));
            else
                std::snprintf(text, sizeof text, "%.2f", value.GetDouble());
            label += (i ? ", " : "") + std::string(text);
        }
        label += ")";
    }
    if (library.IsOverlayIndicator(indicator.functionName)) {
        char shifts[64];
        std::snprintf(shifts, sizeof shifts, " [%d, %.2f]", indicator.displacementOX,
                      indicator.displacementOY);
        label += shifts;
    }
    return label;
}

CGraphSettingsIndicators::CGraphSettingsIndicators(std::string& templateName,
                                                   std::vector<QvGraph::CMathModelConfig>& indicators,
                                                   CIndicatorLibrary& library,
                                                   SettingsSheetRunner runSettings)
    : PropertyPage(IDD_GRAPH_SETTINGS_INDICATORS),
      m_templateName(templateName),
      m_target(indicators),
      m_list(indicators),
      m_library(library),
      m_runSettings(std::move(runSettings)),
      m_working(&library) {
    // m_list starts as a copy of the caller's vector, while the name, the vector and the library
    // are held by reference and must outlive the page.
    res::RegisterAll();
}

BOOL CGraphSettingsIndicators::OnInitDialog(HWND, LPARAM) {
    m_available = GetDlgItem(IDC_GSI_AVAILABLE);
    m_used = GetDlgItem(IDC_GSI_USED);
    m_nameEdit.SubclassWindow(GetDlgItem(IDC_GSI_NAME));
    m_nameEdit.SetEditStyle(0, kEditNoPunctuation);
    SetDlgItemText(m_hWnd, IDC_GSI_NAME, m_templateName.c_str());
    CheckDlgButton(m_hWnd, IDC_GSI_BY_GROUPS, m_byGroups ? BST_CHECKED : BST_UNCHECKED);
    FillFunctionTree(m_available, m_library, m_byGroups);
    FillUsedTree();
    SetFocus(m_available);
    // FALSE tells the dialog manager that the focus has been set here, so it does not move it to
    // the first control.
    return FALSE;
}

bool CGraphSettingsIndicators::OnSetActive() {
    SetDlgItemText(m_hWnd, IDC_GSI_NAME, m_templateName.c_str());
    return true;
}

LRESULT CGraphSettingsIndicators::OnApply() {
    m_target = m_list;
    return PSNRET_NOERROR;
}

// Groups are matched by their text and created on first use, so they stand in the order in which
// their first indicator came. Their item data is 0, which is also a valid list index;
// SelectedIndicator therefore tells groups apart by their missing parent.
HTREEITEM CGraphSettingsIndicators::FindOrAddGroup(const std::string& group) {
    for (HTREEITEM root = TreeRelative(m_used, nullptr, TVGN_ROOT); root;
         root = TreeRelative(m_used, root, TVGN_NEXT))
        if (TreeItemText(m_used, root) == group) return root;
    return TreeInsert(m_used, nullptr, group, 0);
}

void CGraphSettingsIndicators::FillUsedTree() {
    SendMessage(m_used, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    for (size_t i = 0; i < m_list.size(); ++i) {
        const TA_FuncInfo* info = nullptr;
        // A function the library does not know gets no item but stays in m_list. The item data is
        // the list position i and not a count of items, so the indices after such a gap still fit.
        if (m_library.GetFuncInfo(m_list[i].functionName, &info) != 0 || !info) continue;
        TreeInsert(m_used, FindOrAddGroup(info->group ? info->group : ""),
                   IndicatorLabel(m_list[i], m_library), static_cast<LPARAM>(i));
    }
}

void CGraphSettingsIndicators::OnAdd() {
    const HTREEITEM item = TreeRelative(m_available, nullptr, TVGN_CARET);
    if (!item) return;
    const HTREEITEM parent = TreeRelative(m_available, item, TVGN_PARENT);
    // In the grouped view an item without a parent is a group heading, which carries no function
    // to add.
    if (m_byGroups && !parent) return;
    const std::string group = parent ? TreeItemText(m_available, parent) : "";
    m_working.functionName = FunctionOfItem(m_available, item);
    m_working.LoadDefaultParameters();
    const TA_FuncInfo* info = nullptr;
    if (m_library.GetFuncInfo(m_working.functionName, &info) != 0 || !info) return;
    const HTREEITEM groupItem = FindOrAddGroup(group);
    // Looks for an equal indicator among this group's items only; finding one ends the call with
    // nothing added.
    for (HTREEITEM child = TreeRelative(m_used, groupItem, TVGN_CHILD); child;
         child = TreeRelative(m_used, child, TVGN_NEXT)) {
        const size_t index = static_cast<size_t>(TreeItemData(m_used, child));
        if (index < m_list.size() && SameIndicator(m_list[index], m_working)) return;
    }
    // The push comes first, so that size() - 1 is the new element's index when the item is
    // inserted.
    m_list.push_back(m_working);
    TreeInsert(m_used, groupItem, IndicatorLabel(m_working, m_library),
               static_cast<LPARAM>(m_list.size() - 1));
}

HTREEITEM CGraphSettingsIndicators::SelectedIndicator(size_t& index) const {
    const HTREEITEM item = TreeRelative(m_used, nullptr, TVGN_CARET);
    // A top-level item is a group and yields null, with index left untouched.
    if (!item || !TreeRelative(m_used, item, TVGN_PARENT)) return nullptr;
    index = static_cast<size_t>(TreeItemData(m_used, item));
    return item;
}

void CGraphSettingsIndicators::OnRemove() {
    size_t index = 0;
    const HTREEITEM item = SelectedIndicator(index);
    if (!item || index >= m_list.size()) return;
    // Items behind the removed one move down by one, in all groups, because the list is shared
    // between them. Removing index 1 of 0 to 3 turns 2 into 1 and 3 into 2. Without this the
    // remaining items would point at the wrong configurations after the erase.
    for (HTREEITEM root = TreeRelative(m_used, nullptr, TVGN_ROOT); root;
         root = TreeRelative(m_used, root, TVGN_NEXT))
        for (HTREEITEM child = TreeRelative(m_used, root, TVGN_CHILD); child;
             child = TreeRelative(m_used, child, TVGN_NEXT))
            if (child != item) {
                const size_t other = static_cast<size_t>(TreeItemData(m_used, child));
                if (other > index) SetItemData(m_used, child, static_cast<LPARAM>(other - 1));
            }
    // The parent has to be fetched while the item still exists; afterwards it shows whether the
    // group has become empty and goes too.
    const HTREEITEM group = TreeRelative(m_used, item, TVGN_PARENT);
    SendMessage(m_used, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
    if (!TreeRelative(m_used, group, TVGN_CHILD))
        SendMessage(m_used, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(group));
    m_list.erase(m_list.begin() + static_cast<std::ptrdiff_t>(index));
}

// Moves an indicator within its group by swapping the two labels and the two configurations, while
// the items and their indices stay in place. With A at index 0 and B at index 2 in one group,
// moving B up makes the labels read B, A, the indices stay 0 and 2, and elements 0 and 2 of the
// list change places.
void CGraphSettingsIndicators::OnMove(bool up) {
    size_t index = 0;
    const HTREEITEM item = SelectedIndicator(index);
    if (!item) return;
    const HTREEITEM sibling = TreeRelative(m_used, item, up ? TVGN_PREVIOUS : TVGN_NEXT);
    if (!sibling) return;
    const size_t other = static_cast<size_t>(TreeItemData(m_used, sibling));
    const std::string text = TreeItemText(m_used, item);
    TreeSetText(m_used, item, TreeItemText(m_used, sibling));
    TreeSetText(m_used, sibling, text);
    // The selection follows the moved indicator, so repeated clicks carry the same one further.
    SendMessage(m_used, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(sibling));
    if (index < m_list.size() && other < m_list.size()) std::swap(m_list[index], m_list[other]);
}

void CGraphSettingsIndicators::OnParameters() {
    size_t index = 0;
    const HTREEITEM item = SelectedIndicator(index);
    if (!item || index >= m_list.size() || !m_runSettings) return;
    // The sheet works on a copy, so a cancelled sheet leaves the list entry and its label
    // unchanged.
    m_working = m_list[index];
    if (!m_runSettings(m_hWnd, m_working)) return;
    m_list[index] = m_working;
    TreeSetText(m_used, item, IndicatorLabel(m_working, m_library));
}

BOOL CGraphSettingsIndicators::OnCommand(WORD id, WORD code, HWND control) {
    switch (id) {
        case IDC_GSI_BY_GROUPS:
            if (code != BN_CLICKED) return TRUE;
            m_byGroups = IsDlgButtonChecked(m_hWnd, IDC_GSI_BY_GROUPS) == BST_CHECKED;
            FillFunctionTree(m_available, m_library, m_byGroups);
            // The used tree is grouped whatever the check box says; it is rebuilt here from
            // m_list, which renews the item indices.
            if (!m_list.empty()) FillUsedTree();
            return TRUE;
        case IDC_GSI_PARAMETERS:
            if (code == BN_CLICKED) OnParameters();
            return TRUE;
        case IDC_GSI_ADD:
            if (code == BN_CLICKED) OnAdd();
            return TRUE;
        case IDC_GSI_REMOVE:
            if (code == BN_CLICKED) OnRemove();
            return TRUE;
        case IDC_GSI_UP:
        case IDC_GSI_DOWN:
            if (code == BN_CLICKED) OnMove(id == IDC_GSI_UP);
            return TRUE;
        case IDC_GSI_NAME:
            if (code == EN_CHANGE) m_templateName = chartdlg::ControlText(GetDlgItem(IDC_GSI_NAME));
            return TRUE;
        default:
            return PropertyPage::OnCommand(id, code, control);
    }
}
