/*
 * Edits a private copy of the order-book export settings and hands it to the manager on OK. The
 * constructor loads m_settings and seeds m_choice with the available and exported markets;
 * m_choice is the truth, and the trees are only views that Fill rebuilds from it. Each view has a
 * map from tree handle to market code and instrument, which turns a selection into calls on
 * m_choice. OnOK checks the fields through CComExcelExportSettingsDlg, stores the choice in the
 * copy and restarts the manager with it.
 */
#include "terminal/export/ui/ComKVPExcelExportSettingsDlg.h"

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/export/ui/ComExcelExportSettingsDlg.h"
#include "terminal/res/Resource.h"
#include "terminal/res/export/Resource.h"

CComKVPExcelExportSettingsDlg::CComKVPExcelExportSettingsDlg(
    COrderBookExcelExportManager* manager, std::vector<SKvpMarketItem> available,
    std::function<std::string(const std::string& code)> marketName)
    : CFormDialog(IDD_KVP_EXPORT_SETTINGS), m_manager(manager), m_marketName(std::move(marketName)) {
    res::RegisterAll();
    // The settings are held by value, so nothing edited here reaches the manager before
    // SetSettings in OnOK.
    if (m_manager) m_settings = m_manager->GetSettings();
    m_choice.SetAvailable(std::move(available));
    std::vector<SKvpMarketItem> exported;
    // The record stores markets by code only, so the name to show is looked up; without a lookup
    // function it stays empty.
    for (const auto& [code, names] : m_settings.markets)
        exported.push_back({code, m_marketName ? m_marketName(code) : std::string(), names});
    m_choice.SetExported(std::move(exported));
}

BOOL CComKVPExcelExportSettingsDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd);
    for (auto [tree, id] :
         {std::pair{&m_available, IDC_KVP_AVAILABLE}, std::pair{&m_exported, IDC_KVP_EXPORTED}}) {
        const HWND window = GetDlgItem(id);
        // Fill sends its messages through the tree's m_hWnd, so both controls must be attached
        // before the first Fill.
        tree->SubclassWindow(window);
        // The tree draws its own selection.
        SetWindowLong(window, GWL_STYLE,
                      GetWindowLong(window, GWL_STYLE) & ~static_cast<LONG>(TVS_SHOWSELALWAYS));
    }
    Fill(m_available, m_choice.GetAvailable(), m_availableItems);
    Fill(m_exported, m_choice.GetExported(), m_exportedItems);
    SetDlgItemText(m_hWnd, IDC_EXPORT_WORKBOOK, m_settings.workbook.c_str());
    SetDlgItemText(m_hWnd, IDC_EXPORT_SHEET, m_settings.sheet.c_str());
    SetDlgItemText(m_hWnd, IDC_EXPORT_ROW, std::to_string(m_settings.startRow).c_str());
    SetDlgItemText(m_hWnd, IDC_EXPORT_COLUMN, std::to_string(m_settings.startColumn).c_str());
    SetDlgItemText(m_hWnd, IDC_KVP_SPACING, std::to_string(m_settings.rowLineSpacing).c_str());
    const int on = m_settings.exportOn;
    CheckDlgButton(m_hWnd, IDC_KVP_EXPORT_ON, static_cast<UINT>(on >= 0 && on <= 2 ? on : 0));
    return TRUE;
}

void CComKVPExcelExportSettingsDlg::Fill(CMultiSelectTreeCtrl& tree,
                                         const std::vector<SKvpMarketItem>& markets,
                                         std::map<HTREEITEM, Item>& items) {
    const HWND window = tree.m_hWnd;
    SendMessage(window, WM_SETREDRAW, FALSE, 0);
    SendMessage(window, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    // The old handles die with the deleted items, and a later item may get the same handle value,
    // so the map is emptied together with the tree.
    items.clear();
    for (const SKvpMarketItem& market : markets) {
        const HTREEITEM parent = tree.InsertItem(TVI_ROOT, market.name);
        // The market's own node is recorded with an empty instrument, which is how OnAdd and
        // OnRemove tell m_choice that the whole market was picked.
        items[parent] = {market.code, std::string()};
        for (const std::string& name : market.instruments)
            items[tree.InsertItem(parent, name)] = {market.code, name};
        SendMessage(window, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
    }
    SendMessage(window, WM_SETREDRAW, TRUE, 0);
}

void CComKVPExcelExportSettingsDlg::Select(CMultiSelectTreeCtrl& tree, const std::map<HTREEITEM, Item>& items,
                                           const Item& wanted) {
    // The maps are keyed by handle, so finding a node by its content takes a walk over the whole
    // map; a pair that is not in the tree selects nothing.
    for (const auto& [handle, item] : items)
        if (item == wanted) tree.SelectItem(handle, true, TVC_BYMOUSE);
}

void CComKVPExcelExportSettingsDlg::SelectAvailable(const std::string& code, const std::string& instrument) {
    Select(m_available, m_availableItems, {code, instrument});
}

void CComKVPExcelExportSettingsDlg::SelectExported(const std::string& code, const std::string& instrument) {
    Select(m_exported, m_exportedItems, {code, instrument});
}

std::vector<CComKVPExcelExportSettingsDlg::Item> CComKVPExcelExportSettingsDlg::Selected(
    const CMultiSelectTreeCtrl& tree, const std::map<HTREEITEM, Item>& items) const {
    // The result holds copies of the pairs, not handles, so it stays usable after Fill has deleted
    // the nodes it came from.
    std::vector<Item> selected;
    for (HTREEITEM handle = tree.GetFirstSelectedItem(); handle; handle = tree.GetNextSelectedItem(handle))
        if (const auto found = items.find(handle); found != items.end()) selected.push_back(found->second);
    return selected;
}

void CComKVPExcelExportSettingsDlg::OnAdd() {
    const std::vector<Item> selected = Selected(m_available, m_availableItems);
    if (selected.empty()) return;
    const std::vector<SKvpMarketItem>& available = m_choice.GetAvailable();
    // Add wants a position in the available list while the tree knows the code, so each code is
    // searched for. With codes A, B, C, an instrument under B goes to Add(1, instrument).
    for (const auto& [code, instrument] : selected)
        for (std::size_t i = 0; i < available.size(); ++i)
            if (available[i].code == code) m_choice.Add(i, instrument);
    Fill(m_exported, m_choice.GetExported(), m_exportedItems);
}

void CComKVPExcelExportSettingsDlg::OnRemove() {
    const std::vector<Item> selected = Selected(m_exported, m_exportedItems);
    if (selected.empty()) return;
    // A market selected together with one of its instruments makes a Remove call for each; the
    // tree is rebuilt once, after the last call.
    for (const auto& [code, instrument] : selected) m_choice.Remove(code, instrument);
    Fill(m_exported, m_choice.GetExported(), m_exportedItems);
}

BOOL CComKVPExcelExportSettingsDlg::OnCommand(WORD id, WORD code, HWND control) {
    if (code == BN_CLICKED) {
        switch (id) {
            case IDC_EXPORT_BROWSE:
                CComExcelExportSettingsDlg::BrowseWorkbook(m_hWnd);
                return TRUE;
            case IDC_KVP_ADD:
                OnAdd();
                return TRUE;
            case IDC_KVP_REMOVE:
                OnRemove();
                return TRUE;
            default:
                break;
        }
    }
    return CFormDialog::OnCommand(id, code, control);
}

void CComKVPExcelExportSettingsDlg::OnOK() {
    const std::string refusal =
        CComExcelExportSettingsDlg::CheckInput(ItemText(IDC_EXPORT_WORKBOOK), ItemText(IDC_EXPORT_ROW),
                                               ItemText(IDC_EXPORT_COLUMN), ItemText(IDC_EXPORT_SHEET));
    if (!refusal.empty()) {
        ::MessageBox(m_hWnd, refusal.c_str(), "Ошибка", MB_OK | MB_ICONERROR);
        return;
    }
    // This writes to the private copy only. If a number below is refused, the dialog stays open
    // and the manager still has its previous settings.
    m_choice.Store(m_settings);
    m_settings.workbook = ItemText(IDC_EXPORT_WORKBOOK);
    m_settings.sheet = ItemText(IDC_EXPORT_SHEET);
    // CheckInput does not look at the spacing, so 0 is accepted for it, while an empty field or
    // "2x" is refused by ReadNumber.
    if (!CComExcelExportSettingsDlg::ReadNumber(m_hWnd, IDC_EXPORT_ROW, m_settings.startRow) ||
        !CComExcelExportSettingsDlg::ReadNumber(m_hWnd, IDC_EXPORT_COLUMN, m_settings.startColumn) ||
        !CComExcelExportSettingsDlg::ReadNumber(m_hWnd, IDC_KVP_SPACING, m_settings.rowLineSpacing))
        return;
    m_settings.exportOn = static_cast<int>(IsDlgButtonChecked(m_hWnd, IDC_KVP_EXPORT_ON));
    if (m_manager) {
        // The manager is stopped before its settings are replaced and started again only for state
        // 1, so an unchecked or indeterminate box leaves it stopped.
        m_manager->Stop();
        m_manager->SetSettings(m_settings);
        if (m_settings.exportOn == 1) m_manager->Start();
    }
    EndDialog(IDOK);
}
