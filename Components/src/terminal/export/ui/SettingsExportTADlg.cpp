/*
 * Lets the user choose the instruments sent to technical analysis programs, moving them between a
 * tree of available ones and a tree of exported ones. The choice lives in m_choice. The trees are
 * only views of it, and each has a map from tree handles back to market and instrument. Adding,
 * removing and renaming change m_choice and then the exported tree; the settings get the result
 * only in OnOK, which also saves them and writes the instruments file. Sending again is the
 * exception: it acts on the exporter at once.
 */
#include "terminal/export/ui/SettingsExportTADlg.h"

#include <fstream>

#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/export/ExportTechAnalysis.h"
#include "terminal/res/Resource.h"
#include "terminal/res/export/Resource.h"

CSettingsExportTADlg::CSettingsExportTADlg(SExportTADialogServices services)
    : CFormDialog(IDD_EXPORT_TA), m_services(std::move(services)) {
    res::RegisterAll();
    // The available list is moved out of m_services here, so later code must take it from
    // m_choice.
    m_choice.SetAvailable(std::move(m_services.available));
    if (m_services.settings) m_choice.SetExported(m_services.settings->m_exportTA, m_services.marketName);
}

BOOL CSettingsExportTADlg::OnInitDialog(HWND, LPARAM) {
    for (auto [tree, id] :
         {std::pair{&m_available, IDC_TA_AVAILABLE}, std::pair{&m_exported, IDC_TA_EXPORTED}}) {
        const HWND window = GetDlgItem(id);
        tree->SubclassWindow(window);
        // The tree draws its own selection.
        SetWindowLong(window, GWL_STYLE,
                      GetWindowLong(window, GWL_STYLE) & ~static_cast<LONG>(TVS_SHOWSELALWAYS));
    }
    // Stays false until the user clicks the fast box, so that OnOK can tell Store whether the box
    // was touched or merely shows its initial state.
    m_fastClicked = false;
    // What was sent can be sent again only while no analysis program reads.
    if (m_services.exporter && m_services.exporter->IsClientConnected())
        EnableWindow(GetDlgItem(IDC_TA_SEND_AGAIN), FALSE);
    const SExportTASettings* current = m_services.settings ? &m_services.settings->m_exportTA : nullptr;
    CheckDlgButton(m_hWnd, IDC_TA_BID_ASK, current && current->BidAsk ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_TA_HISTORY, current && current->ExportHistory ? BST_CHECKED : BST_UNCHECKED);
    Fill(m_available, m_choice.GetAvailable(), false, m_availableItems);
    Fill(m_exported, m_choice.GetExported(), true, m_exportedItems);
    // The box stands for one exact pair of values. Delay 1000 with Packet 500 shows it unchecked,
    // just as any other pair does, so an unchecked box alone doesn't tell which values are stored.
    CheckDlgButton(
        m_hWnd, IDC_TA_FAST,
        current && current->Delay == 1000 && current->Packet == 2000 ? BST_CHECKED : BST_UNCHECKED);
    platform::ui::CenterWindow(m_hWnd);
    return TRUE;
}

// Rebuilds the whole tree and its map. Every earlier handle of this tree becomes invalid, and the
// map is cleared along with the items so that no stale handle is looked up later.
void CSettingsExportTADlg::Fill(CMultiSelectTreeCtrl& tree, const std::vector<SExportTAMarket>& markets,
                                bool bySymbol, std::map<HTREEITEM, SExportTAItem>& items) {
    const HWND window = tree.m_hWnd;
    SendMessage(window, WM_SETREDRAW, FALSE, 0);
    SendMessage(window, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    items.clear();
    for (const SExportTAMarket& market : markets) {
        const HTREEITEM parent = tree.InsertItem(TVI_ROOT, market.name);
        // An empty name marks the market row itself; OnEditSymbol relies on this to refuse
        // renaming a market.
        items[parent] = {market.code, std::string()};
        for (const SExportTAInstrument& instrument : market.instruments) {
            // The map keeps the same text the row shows: the symbol in the exported tree, the
            // security name in the available one. An item from one map therefore need not match
            // the same instrument in the other.
            const std::string& text = bySymbol ? instrument.symbol : instrument.secName;
            items[tree.InsertItem(parent, text)] = {market.code, text};
        }
        // Expanding has to follow the inserts, since a tree item without children can't be
        // expanded.
        SendMessage(window, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
    }
    SendMessage(window, WM_SETREDRAW, TRUE, 0);
}

// Translates selected handles into items through the map Fill built for the same tree; a handle
// missing from the map is skipped.
std::vector<SExportTAItem> CSettingsExportTADlg::Selected(const CMultiSelectTreeCtrl& tree,
                                                          const std::map<HTREEITEM, SExportTAItem>& items) {
    std::vector<SExportTAItem> selected;
    for (HTREEITEM handle = tree.GetFirstSelectedItem(); handle; handle = tree.GetNextSelectedItem(handle))
        if (const auto found = items.find(handle); found != items.end()) selected.push_back(found->second);
    return selected;
}

void CSettingsExportTADlg::SelectAvailable(const SExportTAItem& item) {
    for (const auto& [handle, candidate] : m_availableItems)
        if (candidate == item) m_available.SelectItem(handle, true, TVC_BYMOUSE);
}

void CSettingsExportTADlg::SelectExported(const SExportTAItem& item) {
    for (const auto& [handle, candidate] : m_exportedItems)
        if (candidate == item) m_exported.SelectItem(handle, true, TVC_BYMOUSE);
}

void CSettingsExportTADlg::OnAdd() {
    const std::vector<SExportTAItem> selected = Selected(m_available, m_availableItems);
    if (selected.empty() || !m_services.askSymbol) return;
    // The available tree is not refilled, as only the exported side is redrawn from m_choice.
    m_choice.Add(selected, m_services.askSymbol);
    Fill(m_exported, m_choice.GetExported(), true, m_exportedItems);
}

void CSettingsExportTADlg::OnRemove() {
    const std::vector<SExportTAItem> selected = Selected(m_exported, m_exportedItems);
    if (selected.empty()) return;
    m_choice.Remove(selected);
    Fill(m_exported, m_choice.GetExported(), true, m_exportedItems);
}

void CSettingsExportTADlg::OnEditSymbol() {
    const HTREEITEM first = m_exported.GetFirstSelectedItem();
    const auto found = m_exportedItems.find(first);
    // A null handle, a market row or a missing askSymbol ends the edit before m_choice is touched.
    if (!first || found == m_exportedItems.end() || found->second.name.empty() || !m_services.askSymbol)
        return;
    const std::string symbol = m_choice.Edit(found->second, m_services.askSymbol);
    // An empty result means there is no new symbol to show, so the row and the map keep the old
    // one.
    if (symbol.empty()) return;
    // The item shows its new symbol where it stands; the tree is not sorted again.
    TVITEM item{};
    item.mask = TVIF_TEXT;
    item.hItem = first;
    // The cast is needed because TVITEM serves both reading and writing; TVM_SETITEM only reads
    // the text.
    item.pszText = const_cast<char*>(symbol.c_str());
    SendMessage(m_exported.m_hWnd, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&item));
    // The map must follow the rename. Otherwise the next edit or removal of this row would hand
    // m_choice the old symbol.
    found->second.name = symbol;
}

void CSettingsExportTADlg::OnSendAgain() {
    if (m_services.exporter) m_services.exporter->ClearLastSentTimes();
}

BOOL CSettingsExportTADlg::OnCommand(WORD id, WORD code, HWND control) {
    switch (id) {
        case IDC_TA_ADD:
            if (code == BN_CLICKED) OnAdd();
            return TRUE;
        case IDC_TA_REMOVE:
            if (code == BN_CLICKED) OnRemove();
            return TRUE;
        case IDC_TA_SEND_AGAIN:
            OnSendAgain();
            return TRUE;
        case IDC_TA_FAST:
            if (code == BN_CLICKED) m_fastClicked = true;
            return TRUE;
        default:
            return CFormDialog::OnCommand(id, code, control);
    }
}

BOOL CSettingsExportTADlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                LRESULT& result) {
    // The system uses the low four bits of wParam in WM_SYSCOMMAND, so they are masked off before
    // comparing: 0xF182 becomes 0xF180, which is SC_CONTEXTHELP.
    if (message == WM_HELP || (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CONTEXTHELP)) {
        if (m_services.openManual) m_services.openManual(kHelpTopic);
        result = TRUE;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && static_cast<int>(header->idFrom) == IDC_TA_EXPORTED && header->code == NM_DBLCLK) {
            OnEditSymbol();
            // Zero leaves the tree its default double-click handling, so a market row still
            // expands or collapses.
            result = 0;
            return TRUE;
        }
    }
    return CFormDialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// DataFolder comes first, then the program folder. "C:/data" gives "C:/data/zenti.sym"; with both
// empty the bare file name is relative to the current directory.
std::string CSettingsExportTADlg::InstrumentsFilePath() const {
    std::string folder = m_services.settings ? m_services.settings->m_exportTA.DataFolder : std::string();
    if (folder.empty()) folder = m_services.programFolder;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + "zenti.sym";
}

void CSettingsExportTADlg::WriteInstrumentsFile(const SExportTASettings& settings) {
    const std::string path = InstrumentsFilePath();
    // Opening truncates, so the previous contents are gone even if the write then fails. Binary
    // mode keeps line ends exactly as InstrumentsFileText made them.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        if (m_services.log) m_services.log(kEventError, "cannot create instruments file\n");
        return;
    }
    file << CExportTAChoice::InstrumentsFileText(settings);
    // Closing flushes the buffer, so a full disk may show up only here; the stream is tested after
    // it, not before.
    file.close();
    if (!file) {
        if (m_services.log) m_services.log(kEventError, "cannot write instruments file " + path);
        return;
    }
    if (m_services.log) m_services.log(kEventInfo, "Создан файл " + path);
}

void CSettingsExportTADlg::OnOK() {
    if (m_services.settings) {
        const SExportTASettings stored = m_choice.Store(
            m_services.settings->m_exportTA, IsDlgButtonChecked(m_hWnd, IDC_TA_BID_ASK) == BST_CHECKED,
            IsDlgButtonChecked(m_hWnd, IDC_TA_HISTORY) == BST_CHECKED, m_fastClicked,
            IsDlgButtonChecked(m_hWnd, IDC_TA_FAST) == BST_CHECKED);
        // The new settings go in before saving and before the file is written, because both the
        // file's path and its text are taken from m_exportTA. A failed write is only logged, and
        // the dialog still closes with IDOK.
        m_services.settings->SetExportTA(stored);
        if (m_services.saveSettings) m_services.saveSettings();
        WriteInstrumentsFile(m_services.settings->m_exportTA);
    }
    if (m_services.exporter) m_services.exporter->PruneLastSentTimes();
    EndDialog(IDOK);
}
