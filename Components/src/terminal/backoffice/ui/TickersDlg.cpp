/*
 * Fills and reads two modal dialogs built around one-column list views. The first resolves a table
 * to its information block, shows that block's stored choice and, on OK, builds new settings from
 * the stored ones and hands them to the apply callback. The second offers a table's instruments
 * and passes picks back by two routes: a double click calls the caller's update interface at once,
 * while OK leaves the selection to be fetched after the modal loop ends. Both routes meet in one
 * merge step that drops duplicates. The list control itself holds the edited tickers until OK
 * reads them back.
 */
#include "terminal/backoffice/ui/TickersDlg.h"

#include <algorithm>
#include <utility>

#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/foundation/ui/DialogOwner.h"
#include "terminal/res/Resource.h"
#include "terminal/res/backoffice/Resource.h"

namespace {

constexpr WPARAM kTickersHelpCommand = 0xF180;  // SC_CONTEXTHELP
constexpr int kTickerColumnWidth = 200;

void AddTickerNameColumn(HWND list) {
    // A writable array, since pszText is a non-const pointer.
    char title[] = "Наименование";
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = kTickerColumnWidth;
    column.pszText = title;
    ::SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
}

// Windows uses the low four bits of a WM_SYSCOMMAND wParam internally, so they are masked off
// before comparing: 0xF181 still matches 0xF180.
bool IsTickersHelpRequest(UINT message, WPARAM wParam) {
    return message == WM_HELP || (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == kTickersHelpCommand);
}

}  // namespace

// With selectedOnly false, position i in the result is list item i; the double-click handler
// relies on that. With it true, the positions no longer match the items.
std::vector<std::string> ListViewTexts(HWND list, bool selectedOnly) {
    std::vector<std::string> texts;
    const auto count = static_cast<int>(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (selectedOnly &&
            !(::SendMessage(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        // Room for 511 bytes and the terminator; a longer item text comes back cut.
        char text[512] = {};
        LVITEM item{};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        texts.emplace_back(text);
    }
    return texts;
}

void ListViewAppend(HWND list, const std::string& text) {
    std::string copy = text;
    LVITEM item{};
    item.mask = LVIF_TEXT;
    // The current count as index puts the item after the last one.
    item.iItem = static_cast<int>(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = copy.data();
    ::SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
}

// ---- the block's tickers ----

Tab_Tickers::Tab_Tickers(const std::string& table, STickersServices services)
    : CFormDialog(IDD_TICKERS), m_table(table.substr(0, table.find('*'))), m_services(std::move(services)) {
    res::RegisterAll();
}

BOOL Tab_Tickers::OnInitDialog(HWND, LPARAM) {
    AddTickerNameColumn(GetDlgItem(IDC_TICKERS_LIST));
    // The constructor has already cut m_table at the asterisk, so "QUOTES_PSFU*" is looked up as
    // "QUOTES_PSFU"; a name without one stays whole.
    m_block = m_services.blockOf ? m_services.blockOf(m_table) : std::string();
    ::SetDlgItemText(m_hWnd, IDC_TICKERS_BLOCK, m_block.c_str());
    // Needs m_block set first, because the stored entry is looked up by it.
    LoadBlockSettings();
    // An entry under no block would choose nothing: the dialog says so and offers only Cancel.
    if (m_block.empty()) {
        ::SetDlgItemText(m_hWnd, IDC_TICKERS_MESSAGE,
                         ("Таблицу " + m_table + " не обслуживает ни один информационный блок").c_str());
        ::EnableWindow(GetDlgItem(IDOK), FALSE);
    }
    platform::ui::CenterWindow(m_hWnd);
    return TRUE;
}

void Tab_Tickers::LoadBlockSettings() {
    const SDataOnDemandSettings stored = m_services.stored ? m_services.stored() : SDataOnDemandSettings();
    const HWND list = GetDlgItem(IDC_TICKERS_LIST);
    ::SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    bool chosenOnly = false;
    if (stored.enabled) {
        const auto entry = stored.blocks.find(m_block);
        // With the filter on, a block without an entry shows as "chosen only" with an empty list,
        // while an entry with enabled false means the whole block. With the filter off, every
        // block counts as whole.
        chosenOnly = entry == stored.blocks.end() || entry->second.enabled;
        if (entry != stored.blocks.end() && entry->second.enabled)
            for (const std::string& ticker : entry->second.tickers) ListViewAppend(list, ticker);
    }
    ::CheckDlgButton(m_hWnd, IDC_TICKERS_ALL, chosenOnly ? BST_UNCHECKED : BST_CHECKED);
    ::CheckDlgButton(m_hWnd, IDC_TICKERS_CHOSEN_ONLY, chosenOnly ? BST_CHECKED : BST_UNCHECKED);
    // CheckDlgButton sends no click notification, so the controls are brought into line here.
    OnModeChanged();
}

// Disabling the list keeps its items, so switching to "all" and back before OK loses nothing.
void Tab_Tickers::OnModeChanged() {
    const bool chosenOnly = ::IsDlgButtonChecked(m_hWnd, IDC_TICKERS_ALL) != BST_CHECKED;
    for (int id : {IDC_TICKERS_LIST, IDC_TICKERS_ADD, IDC_TICKERS_REMOVE})
        ::EnableWindow(GetDlgItem(id), chosenOnly ? TRUE : FALSE);
}

BOOL Tab_Tickers::OnCommand(WORD id, WORD code, HWND control) {
    switch (id) {
        case IDC_TICKERS_ALL:
        case IDC_TICKERS_CHOSEN_ONLY:
            OnModeChanged();
            return TRUE;
        case IDC_TICKERS_ADD:
            OnAdd();
            return TRUE;
        case IDC_TICKERS_REMOVE:
            OnRemove();
            return TRUE;
        default:
            return CFormDialog::OnCommand(id, code, control);
    }
}

BOOL Tab_Tickers::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       LRESULT& result) {
    if (IsTickersHelpRequest(message, wParam)) {
        if (m_services.openManual) m_services.openManual(kHelpTopic);
        result = TRUE;
        return TRUE;
    }
    return CFormDialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

void Tab_Tickers::OnAdd() {
    // Passing this lets double clicks extend the list while the add dialog is still open; those
    // additions stay even if it is then cancelled.
    Tab_Add_Tickers dialog(m_block, m_table, this, m_services.instruments);
    if (dialog.DoModal(ActiveWindowOr(m_hWnd)) == IDOK) UpdateTickers(dialog.GetPicked());
}

void Tab_Tickers::OnRemove() {
    const HWND list = GetDlgItem(IDC_TICKERS_LIST);
    // Runs from the end because a deletion shifts the later items down: with items 1 and 2
    // selected, deleting 1 first would move 2 into its place and the loop would step past it.
    for (auto i = static_cast<int>(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0)) - 1; i >= 0; --i)
        if (::SendMessage(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED) & LVIS_SELECTED)
            ::SendMessage(list, LVM_DELETEITEM, static_cast<WPARAM>(i), 0);
}

void Tab_Tickers::UpdateTickers(const std::vector<std::string>& tickers) {
    const HWND list = GetDlgItem(IDC_TICKERS_LIST);
    std::vector<std::string> listed = ListViewTexts(list, false);
    for (const std::string& ticker : tickers) {
        if (std::find(listed.begin(), listed.end(), ticker) != listed.end()) continue;
        ListViewAppend(list, ticker);
        // Recording the addition also catches a name repeated within the incoming tickers.
        listed.push_back(ticker);
    }
}

// Starts from the stored settings so that the entries of other blocks survive, and changes neither
// the store nor the dialog.
SDataOnDemandSettings Tab_Tickers::BuildSettings() const {
    SDataOnDemandSettings settings = m_services.stored ? m_services.stored() : SDataOnDemandSettings();
    const bool chosenOnly = ::IsDlgButtonChecked(m_hWnd, IDC_TICKERS_CHOSEN_ONLY) == BST_CHECKED;
    // The first block to list instruments turns the filter on: every other requested block whole.
    if (chosenOnly && !settings.enabled) {
        settings.enabled = true;
        // Entries can outlive a switched-off filter; left here, an old enabled one would take
        // effect again.
        settings.blocks.clear();
        const std::vector<std::string> blocks =
            m_services.requestedBlocks ? m_services.requestedBlocks() : std::vector<std::string>();
        // For requested blocks A and B with ticker X listed under A, this writes both as whole,
        // then the code below turns A into enabled with {X} and B stays whole.
        for (const std::string& block : blocks) settings.blocks[block] = {block, false, {}};
    }
    // Creates the entry if the block has none yet.
    SDataOnDemandBlock& entry = settings.blocks[m_block];
    entry.name = m_block;
    entry.enabled = chosenOnly;
    entry.tickers =
        chosenOnly ? ListViewTexts(GetDlgItem(IDC_TICKERS_LIST), false) : std::vector<std::string>();
    // Once the last listing block goes back to "all", the filter as a whole is switched off.
    if (std::none_of(settings.blocks.begin(), settings.blocks.end(),
                     [](const auto& block) { return block.second.enabled; }))
        settings.enabled = false;
    return settings;
}

void Tab_Tickers::OnOK() {
    // Without a block, BuildSettings would write an entry under an empty name.
    if (m_block.empty()) return;
    // A missing apply callback counts as a failure: the dialog stays open with the edits intact,
    // so OK can be pressed again.
    if (!m_services.apply || !m_services.apply(BuildSettings())) {
        ::SetDlgItemText(m_hWnd, IDC_TICKERS_MESSAGE,
                         "Запросы не отправлены на сервер: настройки не изменены.");
        return;
    }
    EndDialog(IDOK);
}

// ---- the instruments to add ----

Tab_Add_Tickers::Tab_Add_Tickers(
    const std::string& block, const std::string& table, IUpdateTickersInterface* caller,
    std::function<std::vector<std::string>(const std::string& table)> instruments)
    : CFormDialog(IDD_ADD_TICKERS),
      m_block(block),
      m_table(table),
      m_caller(caller),
      m_instruments(std::move(instruments)) {
    res::RegisterAll();
}

BOOL Tab_Add_Tickers::OnInitDialog(HWND, LPARAM) {
    const HWND list = GetDlgItem(IDC_ADD_TICKERS_LIST);
    AddTickerNameColumn(list);
    ::SendMessage(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    if (m_instruments)
        for (const std::string& name : m_instruments(m_table)) ListViewAppend(list, name);
    ::SendMessage(list, WM_SETREDRAW, TRUE, 0);
    ::SetDlgItemText(m_hWnd, IDC_TICKERS_BLOCK, m_block.c_str());
    return TRUE;
}

BOOL Tab_Add_Tickers::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           LRESULT& result) {
    // A double click on an instrument adds it at once; the dialog stays.
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // The control and code are checked before the cast below, since other notifications carry
        // different structures in lParam.
        if (header && header->idFrom == IDC_ADD_TICKERS_LIST && header->code == NM_DBLCLK) {
            const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
            const std::vector<std::string> all = ListViewTexts(GetDlgItem(IDC_ADD_TICKERS_LIST), false);
            // A double click on the empty area gives iItem -1, which adds nothing.
            if (click->iItem >= 0 && click->iItem < static_cast<int>(all.size()) && m_caller)
                m_caller->UpdateTickers({all[static_cast<size_t>(click->iItem)]});
            result = 0;
            return TRUE;
        }
    }
    return CFormDialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

void Tab_Add_Tickers::OnOK() {
    // Read before EndDialog, while the list still exists; with nothing selected the result is
    // empty and the caller adds nothing.
    m_picked = ListViewTexts(GetDlgItem(IDC_ADD_TICKERS_LIST), true);
    EndDialog(IDOK);
}
