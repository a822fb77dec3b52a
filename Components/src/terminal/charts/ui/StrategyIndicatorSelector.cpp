/*
 * Fills the page's two trees, one from the indicator library and one from the wizard's list, and
 * turns the choices back into that list. While the page is active, the selected tree is the
 * working copy: each root item owns a heap record, and adding, editing or removing touches only
 * the tree. Next checks the name and the tree, hands the expanded records to the wizard and frees
 * them; activating the page builds the tree again. The name goes the other way at once, into the
 * wizard on every change of the edit.
 */
#include "terminal/charts/ui/StrategyIndicatorSelector.h"

#include <memory>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/charts/ui/ChartServices.h"
#include "terminal/charts/ui/DialogLayout.h"
#include "terminal/charts/ui/GraphSettingsIndicators.h"
#include "terminal/charts/ui/MathModelSettings.h"
#include "terminal/res/Resource.h"
#include "terminal/res/charts/IndicatorResource.h"

using chartdlg::TreeItemData;

namespace {

// Falls back to the plain Win32 box when no message service is set, so the text appears either
// way.
int ShowBox(HWND owner, UINT type, UINT textId, UINT captionId) {
    if (app::IMessages* messages = ChartServices().messages)
        return messages->MessageBoxByIdEx(owner, type, textId, captionId);
    return MessageBox(owner, platform::ui::LoadStringText(textId).c_str(),
                      platform::ui::LoadStringText(captionId).c_str(), type);
}

// The item's data holds the record's address. A null item gives null, so callers can pass the
// caret item without checking it first.
SIndicatorValuesEx* RecordOf(HWND tree, HTREEITEM item) {
    return item ? reinterpret_cast<SIndicatorValuesEx*>(TreeItemData(tree, item)) : nullptr;
}

}  // namespace

CStrategyEditIndicatorSelectorDlg::CStrategyEditIndicatorSelectorDlg(IStrategyIndicatorWizard& wizard,
                                                                     CIndicatorLibrary& library)
    : PropertyPage(IDD_STRATEGY_INDICATORS), m_wizard(wizard), m_library(library) {
    res::RegisterAll();
}

// Frees the records only while the tree window still exists; once it is gone they can no longer be
// reached through it, and WM_DESTROY has dealt with them by then.
CStrategyEditIndicatorSelectorDlg::~CStrategyEditIndicatorSelectorDlg() {
    if (m_selected && IsWindow(m_selected)) ClearSelected();
}

BOOL CStrategyEditIndicatorSelectorDlg::OnInitDialog(HWND, LPARAM) {
    m_catalogue = GetDlgItem(IDC_SIS_CATALOGUE);
    m_selected = GetDlgItem(IDC_SIS_SELECTED);
    m_name.SubclassWindow(GetDlgItem(IDC_SIS_NAME));
    m_name.SetEditStyle(0, kEditNoPunctuation);
    CheckDlgButton(m_hWnd, IDC_SIS_GROUPS, m_grouping ? BST_CHECKED : BST_UNCHECKED);
    for (int id : {IDC_SIS_PARAMETERS, IDC_SIS_REMOVE, IDC_SIS_ADD}) EnableWindow(GetDlgItem(id), FALSE);
    // The wizard centres itself when its first page is made.
    SendMessage(GetParent(m_hWnd), WM_APP, 0, 0);
    return TRUE;
}

bool CStrategyEditIndicatorSelectorDlg::OnSetActive() {
    const HWND sheet = GetParent(m_hWnd);
    SendMessage(sheet, PSM_RECALCPAGESIZES, 0, 0);
    // Posted rather than sent, so that it is handled after the sheet has finished activating the
    // page.
    PostMessage(sheet, PSM_SETWIZBUTTONS, 0, PSWIZB_NEXT);
    ShowWindow(::GetDlgItem(sheet, ID_WIZBACK), SW_HIDE);
    SetDlgItemText(m_hWnd, IDC_SIS_NAME, m_wizard.GetName().c_str());
    FillCatalogue();
    FillSelected();
    return true;
}

// Reduces the wizard's per-line entries to one per indicator. It works on a copy of the list, so
// rebuilding the display names here leaves the wizard's entries as they were.
void CStrategyEditIndicatorSelectorDlg::CollapseLines() {
    m_pageList.clear();
    std::vector<SIndicatorValuesEx> list = m_wizard.GetIndicators();
    for (size_t i = 0; i < list.size(); ++i) {
        // The indicator's name without its line, so that the lines of one indicator compare equal.
        SIndicatorValuesEx& entry = list[i];
        entry.BuildDisplayName();
        const unsigned lines = entry.GetOutputCount();
        // Entry i - 1 had its name rebuilt in the previous pass, so both names are in the same
        // form. Three adjacent entries of a three-line indicator leave just the first; an entry
        // with no outputs is dropped. Equal names that are not neighbours get through here and are
        // caught by FillSelected.
        if (lines == 1 || (lines > 1 && (i == 0 || entry.GetDisplayName() != list[i - 1].GetDisplayName())))
            m_pageList.push_back(entry);
    }
}

// The reverse of CollapseLines: a record with three outputs becomes three entries with line
// indexes 0, 1 and 2, a record with one output is copied as it is, and one with none yields
// nothing. The result holds copies, so the caller may free the records afterwards.
std::vector<SIndicatorValuesEx> CStrategyEditIndicatorSelectorDlg::ExpandLines(
    const std::vector<SIndicatorValuesEx*>& records) const {
    std::vector<SIndicatorValuesEx> out;
    const std::vector<SIndicatorValuesEx>& current = m_wizard.GetIndicators();
    for (const SIndicatorValuesEx* record : records) {
        const unsigned lines = record->GetOutputCount();
        if (lines == 1) out.push_back(*record);
        if (lines <= 1) continue;
        for (unsigned line = 0; line < lines; ++line) {
            SIndicatorValuesEx copy(*record);
            copy.SetLineIndex(line);
            // An entry the wizard already has under the same display name replaces the fresh copy,
            // so what that line's entry holds beyond its name is carried over.
            for (const SIndicatorValuesEx& kept : current)
                if (kept.GetDisplayName() == copy.GetDisplayName()) copy = kept;
            out.push_back(copy);
        }
    }
    return out;
}

void CStrategyEditIndicatorSelectorDlg::FillCatalogue() {
    SendMessage(m_catalogue, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    for (const auto& [group, functions] : m_library.GetGroupMap()) {
        const HTREEITEM parent = m_grouping ? chartdlg::TreeInsert(m_catalogue, nullptr, group, 0) : nullptr;
        // A function item carries a pointer to the name's characters, not a copy of them, while a
        // group item carries 0. Without grouping the parent is null and the functions become
        // roots.
        for (const auto& [name, hint] : functions)
            chartdlg::TreeInsert(m_catalogue, parent, name, reinterpret_cast<LPARAM>(name.c_str()));
    }
}

// Looks through the root items only, which is enough because the selected tree is flat. The item's
// text serves as the key for spotting duplicates.
HTREEITEM CStrategyEditIndicatorSelectorDlg::FindSelected(const std::string& displayName) const {
    for (HTREEITEM root = TreeRelative(m_selected, nullptr, TVGN_ROOT); root;
         root = TreeRelative(m_selected, root, TVGN_NEXT))
        if (TreeItemText(m_selected, root) == displayName) return root;
    return nullptr;
}

// Drops whatever the tree held and builds it from the wizard's list. The buttons are updated even
// when the list is empty, which leaves Remove and Parameters disabled.
void CStrategyEditIndicatorSelectorDlg::FillSelected() {
    ClearSelected();
    if (!m_wizard.GetIndicators().empty()) {
        CollapseLines();
        for (const SIndicatorValuesEx& entry : m_pageList)
            if (!FindSelected(entry.GetDisplayName()))
                chartdlg::TreeInsert(m_selected, nullptr, entry.GetDisplayName(),
                                     reinterpret_cast<LPARAM>(new SIndicatorValuesEx(entry)));
    }
    if (const HTREEITEM first = TreeRelative(m_selected, nullptr, TVGN_ROOT))
        SendMessage(m_selected, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
    UpdateSelectedButtons();
}

// The record goes before its item, since the item holds the only pointer to it. An emptied tree
// makes a second call harmless, which matters because Next, WM_DESTROY and the destructor can each
// get here.
void CStrategyEditIndicatorSelectorDlg::ClearSelected() {
    while (const HTREEITEM root = TreeRelative(m_selected, nullptr, TVGN_ROOT)) {
        delete RecordOf(m_selected, root);
        SendMessage(m_selected, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(root));
    }
}

// With an item, the record is the tree's own and is edited in place, after which the item's text
// is renewed. With a null item the record is the caller's and the tree receives a heap copy.
// Cancelling the sheet also returns true, as there is nothing to report; false means only a
// duplicate.
bool CStrategyEditIndicatorSelectorDlg::EditIndicator(SIndicatorValuesEx* record, HTREEITEM item) {
    const std::string caption = platform::ui::LoadStringText(IDS_SIS_SHEET_CAPTION);
    if (!RunMathModelSettings(GetActiveWindow(), *record, m_library, caption.c_str(), true)) return true;
    record->BuildDisplayName();
    if (item) {
        chartdlg::TreeSetText(m_selected, item, record->GetDisplayName());
        return true;
    }
    if (FindSelected(record->GetDisplayName())) return false;
    const HTREEITEM added = chartdlg::TreeInsert(m_selected, nullptr, record->GetDisplayName(),
                                                 reinterpret_cast<LPARAM>(new SIndicatorValuesEx(*record)));
    SendMessage(m_selected, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(added));
    UpdateSelectedButtons();
    return true;
}

// With grouping on, a root is a group heading and cannot be added, so the item needs a parent;
// with grouping off every root is a function.
bool CStrategyEditIndicatorSelectorDlg::CanAdd() const {
    const HTREEITEM item = TreeRelative(m_catalogue, nullptr, TVGN_CARET);
    return item && (TreeRelative(m_catalogue, item, TVGN_PARENT) || !m_grouping);
}

void CStrategyEditIndicatorSelectorDlg::OnAdd() {
    // A double-click in the catalogue comes here without passing through the Add button, so the
    // disabled button alone would not stop a group heading.
    if (!CanAdd()) return;
    SIndicatorValuesEx record(TreeItemText(m_catalogue, TreeRelative(m_catalogue, nullptr, TVGN_CARET)), "",
                              0, 0.0, 0, 0, &m_library);
    record.LoadDefaultParameters();
    if (!EditIndicator(&record, nullptr)) ShowBox(m_hWnd, MB_OK, IDS_SIS_DUPLICATE, IDS_SIS_ATTENTION);
}

void CStrategyEditIndicatorSelectorDlg::OnRemove() {
    const HTREEITEM item = TreeRelative(m_selected, nullptr, TVGN_CARET);
    if (!item) return;
    delete RecordOf(m_selected, item);
    SendMessage(m_selected, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
    UpdateSelectedButtons();
}

// With nothing selected the record is null and the call does nothing.
void CStrategyEditIndicatorSelectorDlg::OnParameters() {
    const HTREEITEM item = TreeRelative(m_selected, nullptr, TVGN_CARET);
    if (SIndicatorValuesEx* record = RecordOf(m_selected, item)) EditIndicator(record, item);
}

void CStrategyEditIndicatorSelectorDlg::UpdateSelectedButtons() {
    const HTREEITEM item = TreeRelative(m_selected, nullptr, TVGN_CARET);
    const SIndicatorValuesEx* record = RecordOf(m_selected, item);
    EnableWindow(GetDlgItem(IDC_SIS_REMOVE), item != nullptr);
    EnableWindow(GetDlgItem(IDC_SIS_PARAMETERS), record && record->HasSettings());
}

// Checks in turn for an empty name, a name the wizard refuses and an empty tree; each failure
// shows a message and returns -1 before anything is handed over, so the tree keeps its records.
LRESULT CStrategyEditIndicatorSelectorDlg::OnWizardNext() {
    const std::string name = chartdlg::ControlText(GetDlgItem(IDC_SIS_NAME));
    if (name.empty()) {
        ShowBox(m_hWnd, MB_ICONINFORMATION, IDS_SIS_NO_NAME, IDS_SIS_EDITING);
        ::SetFocus(GetDlgItem(IDC_SIS_NAME));
        return -1;
    }
    // A name that cannot name the strategy's file, or that another strategy holds, would lose one.
    if (const char* refusal = m_wizard.CheckName(name)) {
        app::IMessages* messages = ChartServices().messages;
        const std::string caption = platform::ui::LoadStringText(IDS_SIS_EDITING);
        if (messages)
            messages->MessageBoxText(m_hWnd, refusal, caption, MB_ICONINFORMATION | MB_OK);
        else
            MessageBox(m_hWnd, refusal, caption.c_str(), MB_ICONINFORMATION | MB_OK);
        ::SetFocus(GetDlgItem(IDC_SIS_NAME));
        return -1;
    }
    std::vector<SIndicatorValuesEx*> records;
    for (HTREEITEM root = TreeRelative(m_selected, nullptr, TVGN_ROOT); root;
         root = TreeRelative(m_selected, root, TVGN_NEXT))
        records.push_back(RecordOf(m_selected, root));
    if (records.empty()) {
        ShowBox(m_hWnd, MB_ICONINFORMATION, IDS_SIS_NO_INDICATORS, IDS_SIS_EDITING);
        return -1;
    }
    // The records are borrowed from the tree, so they must be expanded before ClearSelected frees
    // them.
    m_wizard.SetIndicators(ExpandLines(records));
    ClearSelected();
    // Undoes the hiding done in OnSetActive, so that the next page has its Back button.
    ShowWindow(::GetDlgItem(GetParent(m_hWnd), ID_WIZBACK), SW_SHOW);
    return 0;
}

BOOL CStrategyEditIndicatorSelectorDlg::OnCommand(WORD id, WORD code, HWND control) {
    switch (id) {
        case IDC_SIS_NAME:
            // Setting the edit's text from code raises EN_CHANGE as well. The wizard may therefore
            // hold an empty or refused name until Next checks it.
            if (code == EN_CHANGE) m_wizard.GetName() = chartdlg::ControlText(GetDlgItem(IDC_SIS_NAME));
            return TRUE;
        case IDC_SIS_GROUPS:
            if (code == BN_CLICKED) {
                // The flag has to change before the refill, because FillCatalogue shapes the tree
                // by it and CanAdd reads the tree's levels by it.
                m_grouping = IsDlgButtonChecked(m_hWnd, IDC_SIS_GROUPS) == BST_CHECKED;
                FillCatalogue();
            }
            return TRUE;
        case IDC_SIS_ADD:
            if (code == BN_CLICKED) OnAdd();
            return TRUE;
        case IDC_SIS_REMOVE:
            if (code == BN_CLICKED) OnRemove();
            return TRUE;
        case IDC_SIS_PARAMETERS:
            if (code == BN_CLICKED) OnParameters();
            return TRUE;
        default:
            return PropertyPage::OnCommand(id, code, control);
    }
}

BOOL CStrategyEditIndicatorSelectorDlg::OnNotify(int id, NMHDR* header, LRESULT& result) {
    result = 0;
    if (id == IDC_SIS_CATALOGUE) {
        if (header->code == TVN_SELCHANGED) EnableWindow(GetDlgItem(IDC_SIS_ADD), CanAdd());
        if (header->code == NM_DBLCLK) OnAdd();
        return TRUE;
    }
    if (id == IDC_SIS_SELECTED) {
        if (header->code == TVN_SELCHANGED) UpdateSelectedButtons();
        if (header->code == NM_DBLCLK) {
            const SIndicatorValuesEx* record =
                RecordOf(m_selected, TreeRelative(m_selected, nullptr, TVGN_CARET));
            // The double-click bypasses the Parameters button, so the condition that enables the
            // button is repeated here.
            if (record && record->HasSettings()) OnParameters();
        }
        return TRUE;
    }
    return PropertyPage::OnNotify(id, header, result);
}

BOOL CStrategyEditIndicatorSelectorDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam,
                                                             LPARAM lParam, LRESULT& result) {
    // A parent gets WM_DESTROY before its child windows are destroyed, so the tree can still be
    // walked here and its records freed.
    if (message == WM_DESTROY && m_selected && IsWindow(m_selected)) ClearSelected();
    return PropertyPage::ProcessWindowMessage(window, message, wParam, lParam, result);
}
