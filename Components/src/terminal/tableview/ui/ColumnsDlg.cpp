/*
 * Runs a modal list of columns with check boxes, where the entries vector holds the truth and the
 * list control is rebuilt from it after a move. FillList throws the old rows away, so ReadChecks
 * has to copy the check boxes back into the entries before they are moved, saved or handed over. A
 * press on a move button calls MoveUp or MoveDown, which arm the timer, and WM_TIMER repeats that
 * move until StopRepeat clears the direction. List notifications reach OnItemChanged, and
 * m_spreadingCheck keeps the dialog's own check changes from being taken for the user's.
 */
#include "terminal/tableview/ui/ColumnsDlg.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tableview/TableViewServer.h"
#include "terminal/tableview/ui/TemplateDialogs.h"
#include "terminal/templates/TemplateStore.h"

using platform::ui::LoadStringText;

namespace {

// The column property that holds a table column's display name.
constexpr unsigned kDisplayNameProperty = 1002;

}  // namespace

// A push button that keeps its caption and tells the dialog when it goes down and comes up, so that
// a held button repeats its move.
class CColumnsDlg::CMoveButton : public platform::ui::WindowImpl {
public:
    CMoveButton(CColumnsDlg& dialog, bool up) : m_dialog(dialog), m_up(up) {}

    // Returns FALSE throughout, so the button still gets the message and draws itself pressed or
    // released. A quick second click arrives as WM_LBUTTONDBLCLK instead of WM_LBUTTONDOWN, so
    // both count as a press. Lost capture or focus ends the repeat too, because the button may
    // then never see WM_LBUTTONUP.
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT&) override {
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
            if (IsWindowEnabled(m_hWnd)) m_up ? m_dialog.MoveUp() : m_dialog.MoveDown();
        } else if (message == WM_LBUTTONUP || message == WM_CAPTURECHANGED || message == WM_KILLFOCUS) {
            m_dialog.StopRepeat();
        }
        return FALSE;
    }

private:
    CColumnsDlg& m_dialog;
    bool m_up;
};

CColumnsDlg::CColumnsDlg(std::vector<SColumnEntry> entries, bool rowNumbering, ITableViewServer* server,
                         int firstSelection, std::string tableName, int mode)
    : CFormDialog(IDD_COLUMNS),
      m_entries(std::move(entries)),
      m_rowNumbering(rowNumbering),
      m_server(server),
      m_firstSelection(firstSelection),
      m_tableName(std::move(tableName)),
      m_mode(mode) {}

// Defined here because the header only declares CMoveButton, and unique_ptr needs the complete
// class to destroy m_up and m_down.
CColumnsDlg::~CColumnsDlg() = default;

BOOL CColumnsDlg::OnInitDialog(HWND, LPARAM) {
    CheckDlgButton(m_hWnd, IDC_COLUMNS_NUMBERING, m_rowNumbering ? BST_CHECKED : BST_UNCHECKED);
    m_up = std::make_unique<CMoveButton>(*this, true);
    m_down = std::make_unique<CMoveButton>(*this, false);
    m_up->SubclassWindow(GetDlgItem(IDC_COLUMNS_UP));
    m_down->SubclassWindow(GetDlgItem(IDC_COLUMNS_DOWN));
    platform::ui::CenterWindow(m_hWnd, GetParent(m_hWnd));

    m_list = GetDlgItem(IDC_COLUMNS_LIST);
    SendMessage(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    RECT client{};
    GetClientRect(m_list, &client);
    std::string caption;
    // The one column leaves room for the vertical scroll bar, so that its appearance does not
    // force a horizontal one: a client width of 200 with a 17 pixel bar gives 183.
    LVCOLUMN column{LVCF_FMT | LVCF_WIDTH | LVCF_TEXT,
                    LVCFMT_LEFT,
                    std::max(0, static_cast<int>(client.right - GetSystemMetrics(SM_CXVSCROLL))),
                    caption.data(),
                    0,
                    0,
                    0,
                    0};
    SendMessage(m_list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
    // A first selection of -1 selects no row and leaves both move buttons disabled.
    FillList({m_firstSelection});

    const auto show = [this](int id, bool shown) { ShowWindow(GetDlgItem(id), shown ? SW_SHOW : SW_HIDE); };
    show(IDC_COLUMNS_TO_TEMPLATE, m_mode == kModeToTemplate);
    show(IDC_COLUMNS_TEMPLATE_LABEL, m_mode == kModeNewTemplate);
    show(IDC_COLUMNS_TEMPLATE_NAME, m_mode == kModeNewTemplate);
    show(IDC_COLUMNS_NUMBERING, m_mode != kModeColumnsOnly);
    return TRUE;
}

// Tries the names from weakest to strongest: the bare acronym without a server, catalog or catalog
// object, then the catalog name, then the display name in the named table. An exception from the
// table sets failed and still returns the catalog name; the caller decides what to show.
std::string CColumnsDlg::EntryText(const SColumnEntry& entry, bool& failed) const {
    failed = false;
    const QvMeta::CCatalog* catalog = m_server ? m_server->GetCatalog() : nullptr;
    const QvMeta::CCatalogObject* acronym =
        catalog ? catalog->FindObject(entry.acronym, QvMeta::kAcronym) : nullptr;
    // Past this return m_server is known to be non-null, since the acronym came from its catalog.
    if (!acronym) return entry.acronym;
    std::string text = acronym->GetNameEn();
    if (m_tableName.empty()) return text;
    try {
        if (QvDb2::CTable* table = m_server->GetDataSource().GetTable(m_tableName.c_str())) {
            const int index = table->GetColumnIndex(entry.acronym.c_str(), -1);
            text =
                table->GetColumn(static_cast<unsigned>(index)).GetProperty(kDisplayNameProperty).GetString();
        }
    } catch (const Win32::CException&) {
        failed = true;
    }
    return text;
}

// Rebuilds the rows from m_entries and selects the given row numbers, which are positions after
// any move. m_itemCount grows with the rows, so that ReadChecks can tell a half-filled list from a
// complete one. Redrawing is off meanwhile to avoid flicker on a held button.
void CColumnsDlg::FillList(const std::vector<int>& selection) {
    SendMessage(m_list, WM_SETREDRAW, FALSE, 0);
    SendMessage(m_list, LVM_DELETEALLITEMS, 0, 0);
    m_itemCount = 0;
    for (const SColumnEntry& entry : m_entries) {
        // An entry whose name cannot be looked up keeps its place under its acronym, so that the items
        // stay aligned with the entries.
        bool failed = false;
        std::string text = EntryText(entry, failed);
        if (failed) text = entry.acronym;
        LVITEM item{LVIF_TEXT, m_itemCount, 0, 0, 0, text.data(), 0, 0, 0, 0};
        const int at =
            static_cast<int>(SendMessage(m_list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
        // The check is set by a second message once the row exists; state image 1 is the empty box
        // and 2 the ticked one. The list reports the change during the send, so the flag must be
        // up or OnItemChanged would handle it like a click.
        LVITEM check{};
        check.stateMask = LVIS_STATEIMAGEMASK;
        check.state = INDEXTOSTATEIMAGEMASK(entry.visible ? 2 : 1);
        m_spreadingCheck = true;
        SendMessage(m_list, LVM_SETITEMSTATE, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&check));
        m_spreadingCheck = false;
        ++m_itemCount;
    }
    if (selection.size() == 1) {
        const int index = selection.front();
        if (index >= 0) {
            SendMessage(m_list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
            LVITEM state{};
            state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            state.state = state.stateMask;
            SendMessage(m_list, LVM_SETITEMSTATE, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(&state));
        }
        UpdateMoveButtons(index);
    } else {
        for (const int index : selection) {
            LVITEM state{};
            state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            state.state = state.stateMask;
            SendMessage(m_list, LVM_SETITEMSTATE, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(&state));
            SendMessage(m_list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
        }
        // Has to come after the loop: selecting a row notifies OnItemChanged, which sets the
        // buttons for that row alone. With rows 0 and 2 of 4 selected, the notice for row 2
        // enables the up button, and this call disables it again.
        UpdateMoveButtonsForSet(selection);
    }
    SendMessage(m_list, WM_SETREDRAW, TRUE, 0);
}

// For four entries, row 0 disables up, row 3 disables down and rows 1 and 2 enable both. With a
// single entry, row 0 disables both.
void CColumnsDlg::UpdateMoveButtons(int index) {
    const int count = static_cast<int>(m_entries.size());
    EnableWindow(GetDlgItem(IDC_COLUMNS_UP), index != 0 && index != -1);
    EnableWindow(GetDlgItem(IDC_COLUMNS_DOWN), index != -1 && index + 1 != count);
}

void CColumnsDlg::UpdateMoveButtonsForSet(const std::vector<int>& indexes) {
    const int last = static_cast<int>(m_entries.size()) - 1;
    const auto has = [&](int i) { return std::find(indexes.begin(), indexes.end(), i) != indexes.end(); };
    EnableWindow(GetDlgItem(IDC_COLUMNS_UP), !has(0));
    EnableWindow(GetDlgItem(IDC_COLUMNS_DOWN), !has(last));
}

// Does nothing unless the rows match the entries one to one, because a row number is used directly
// as an entry index.
void CColumnsDlg::ReadChecks() {
    if (!m_list || m_itemCount != static_cast<int>(m_entries.size())) return;
    for (int i = 0; i < m_itemCount; ++i) {
        const auto state = static_cast<UINT>(
            SendMessage(m_list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK));
        // Anything but the empty box counts as shown, so a row without a state image does too.
        m_entries[static_cast<size_t>(i)].visible = state != INDEXTOSTATEIMAGEMASK(1);
    }
}

// Walks the list downward from the top, so the rows come out in ascending order; MoveUp and
// MoveDown take front() as the lowest and back() as the highest.
std::vector<int> CColumnsDlg::SelectedItems() const {
    std::vector<int> rows;
    for (LRESULT i = SendMessage(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED); i >= 0;
         i = SendMessage(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))
        rows.push_back(static_cast<int>(i));
    return rows;
}

// Moves the selected entries one place up as a group; if the first row is among them, nothing
// moves and the timer is left as it is. Ascending order keeps the group together: with A B C D and
// rows 2 and 3 selected, the swaps give A C B D, then A C D B, and rows 1 and 2 are selected.
void CColumnsDlg::MoveUp() {
    ReadChecks();
    const std::vector<int> selected = SelectedItems();
    if (selected.empty()) return;
    if (selected.front() == 0) {
        UpdateMoveButtons(0);
        return;
    }
    std::vector<int> moved;
    for (const int i : selected) {
        if (i >= static_cast<int>(m_entries.size())) continue;
        std::swap(m_entries[static_cast<size_t>(i)], m_entries[static_cast<size_t>(i - 1)]);
        moved.push_back(i - 1);
    }
    FillList(moved);
    ArmRepeat();
    m_direction = 1;
}

// Mirror of MoveUp, working from the highest row so that a swap does not carry along a neighbour
// still waiting for its turn. With A B C D and rows 1 and 2 selected, the swaps give A B D C, then
// A D B C.
void CColumnsDlg::MoveDown() {
    ReadChecks();
    const std::vector<int> selected = SelectedItems();
    if (selected.empty()) return;
    const int last = static_cast<int>(m_entries.size()) - 1;
    if (selected.back() >= last) {
        UpdateMoveButtons(selected.back());
        return;
    }
    std::vector<int> moved;
    for (auto i = selected.rbegin(); i != selected.rend(); ++i) {
        std::swap(m_entries[static_cast<size_t>(*i)], m_entries[static_cast<size_t>(*i + 1)]);
        moved.push_back(*i + 1);
    }
    // The rows were gathered from the bottom up; sorting restores the ascending order in which
    // FillList selects and scrolls to them.
    std::sort(moved.begin(), moved.end());
    FillList(moved);
    ArmRepeat();
    m_direction = 2;
}

// Called once per completed move, and m_moves counts those made since the press. The period
// changes only at counts 0, 1 and 7; in between the running timer keeps its pace.
void CColumnsDlg::ArmRepeat() {
    const auto arm = [this](UINT period) {
        if (m_armTimer)
            m_armTimer(period);
        else
            SetTimer(m_hWnd, kRepeatTimer, period, nullptr);
    };
    const auto kill = [this] {
        if (m_killTimer)
            m_killTimer();
        else
            KillTimer(m_hWnd, kRepeatTimer);
    };
    if (m_moves == 0) {
        arm(400);
    } else if (m_moves == 1) {
        kill();
        arm(100);
    } else if (m_moves == 7) {
        kill();
        arm(50);
    }
    ++m_moves;
}

// Leaves the timer running: its next tick finds direction 0 and kills it. A new press before that
// tick starts again at count 0, and SetTimer with the same id replaces the old timer.
void CColumnsDlg::StopRepeat() {
    m_direction = 0;
    m_moves = 0;
}

// Handles two separate changes. A newly selected row sets the move buttons for that row alone,
// which is why MoveUp and MoveDown test the edges of the whole selection again.
void CColumnsDlg::OnItemChanged(const NMLISTVIEW& change) {
    if ((change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_SELECTED) &&
        !(change.uOldState & LVIS_SELECTED))
        UpdateMoveButtons(change.iItem);
    // A check box of a selected item sets every selected item alike, unless Ctrl is held.
    const UINT image = change.uNewState & LVIS_STATEIMAGEMASK;
    // An image of 0 means the notice carries no check state, and an unchanged image means that
    // something else about the row changed. A negative GetKeyState means the key is down.
    if (m_spreadingCheck || !image || image == (change.uOldState & LVIS_STATEIMAGEMASK) ||
        GetKeyState(VK_CONTROL) < 0)
        return;
    const std::vector<int> selected = SelectedItems();
    if (std::find(selected.begin(), selected.end(), change.iItem) == selected.end()) return;
    // Setting the other rows sends the same notice for them; without the flag each would start
    // spreading again.
    m_spreadingCheck = true;
    for (const int row : selected) {
        if (row == change.iItem) continue;
        LVITEM state{};
        state.stateMask = LVIS_STATEIMAGEMASK;
        state.state = image;
        SendMessage(m_list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    }
    m_spreadingCheck = false;
}

void CColumnsDlg::OnOK() {
    if (m_mode == kModeNewTemplate) {
        char name[256] = {};
        GetDlgItemText(m_hWnd, IDC_COLUMNS_TEMPLATE_NAME, name, sizeof name);
        m_templateName = name;
        std::vector<std::string> names;
        // The comparison is exact, so names that differ in case count as different. A refusal
        // returns before EndDialog and leaves the dialog open for another name.
        GetTemplateNames(names, kTemplateTableColumns);
        if (std::find(names.begin(), names.end(), m_templateName) != names.end()) {
            const std::string caption = LoadStringText(IDS_TM_ERROR_CAPTION);
            const std::string text = LoadStringText(IDS_TM_NAME_TAKEN);
            if (m_showError)
                m_showError(caption, text);
            else if (m_server)
                m_server->ShowWarning(caption, text);
            else
                MessageBox(m_hWnd, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
            return;
        }
    }
    // The list goes away with the window, so the checks must be in m_entries before the opener
    // asks for GetColumnSet.
    ReadChecks();
    EndDialog(IDOK);
}

void CColumnsDlg::OnSaveTemplate() {
    ReadChecks();
    STableCatalogInfo info;
    int type = m_server && m_server->FindCatalogTable(m_tableName, info) ? info.type : 0;
    bool numbering = m_rowNumbering;
    std::vector<SColumnEntry> entries = m_entries;
    // The template object is given addresses of local copies, so a change made through them does
    // not reach the dialog. The type is 0 without a server or when the catalog does not know the
    // table.
    CTableViewTemplateColumns columns(&type, &entries, &numbering);
    std::string name;
    const bool saved = m_saveTemplate ? m_saveTemplate(columns, name)
                                      : RunTemplateSaver(kTemplateTableColumns, columns, type, m_hWnd, name);
    if (saved) m_templateName = name;
}

BOOL CColumnsDlg::OnCommand(WORD id, WORD code, HWND control) {
    if (CFormDialog::OnCommand(id, code, control)) return TRUE;
    switch (id) {
        case IDC_COLUMNS_TO_TEMPLATE:
            OnSaveTemplate();
            return TRUE;
        case IDC_COLUMNS_NUMBERING:
            m_rowNumbering = IsDlgButtonChecked(m_hWnd, IDC_COLUMNS_NUMBERING) == BST_CHECKED;
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL CColumnsDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       LRESULT& result) {
    if (message == WM_NOTIFY) {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        if (header.idFrom == IDC_COLUMNS_LIST && header.code == LVN_ITEMCHANGED) {
            OnItemChanged(*reinterpret_cast<const NMLISTVIEW*>(lParam));
            result = 0;
            return TRUE;
        }
    }
    // Direction 0 means the button has been released, so this tick only removes the timer.
    // Otherwise the move runs as if pressed again, and ArmRepeat may shorten the period.
    if (message == WM_TIMER && wParam == kRepeatTimer) {
        if (m_direction == 0) {
            if (m_killTimer)
                m_killTimer();
            else
                KillTimer(m_hWnd, kRepeatTimer);
        } else if (m_direction == 1) {
            MoveUp();
        } else {
            MoveDown();
        }
        result = 0;
        return TRUE;
    }
    return CFormDialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}
