/*
 * Lists the deals that match the clicked one, each with a check box, and sends the keys of the
 * checked deals as one report row. OnInitDialog creates m_deals, lets InitDialogControls show the
 * clicked row so that FillControlsFromRow sets the filter, and only then connects, reads the
 * layout and fills the list. When the open dialog gets another deal, FillControlsFromRow runs
 * those last steps again itself. m_filtered and m_filterError carry the outcome of the filter
 * between the two paths. OnOK works from the keys kept in the list items and does not go back to
 * m_deals.
 */
#include "terminal/backoffice/ui/GroupReportDlg.h"

#include <cstdio>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/backoffice/OperationResource.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/TableRepresentation.h"
#include "terminal/tableview/CellColors.h"
#include "terminal/tableview/ui/TableView.h"

using namespace res::backoffice;

namespace {

// Deals waiting for their report; a group report also takes the blocked ones.
constexpr int kReportWaiting = 20, kReportBlocked = 26;
// In pixels, as list view column widths are.
constexpr int kCheckColumnWidth = 20;

// With LVS_EX_CHECKBOXES the box is the item's state image: index 1 is the empty box and index 2
// the checked one. The index sits in the state bits from 12 up, so checked reads as 0x2000.
bool DealChecked(HWND list, int item) {
    const auto state = static_cast<UINT>(
        ::SendMessage(list, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_STATEIMAGEMASK));
    return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

}  // namespace

// A mode other than kWithoutConfirmation, say 7, becomes kGroupReport, so the tests of m_mode
// elsewhere have just two cases to tell apart.
CGroupReportDlg::CGroupReportDlg(int mode) : m_mode(mode == kWithoutConfirmation ? mode : kGroupReport) {}

// Defaulted here and not in the header, which only forward-declares the type m_deals owns;
// unique_ptr needs the complete type to delete it.
CGroupReportDlg::~CGroupReportDlg() = default;

UINT CGroupReportDlg::GetDialogId() const { return IDD_GROUP_REPORT; }

BOOL CGroupReportDlg::OnInitDialog(HWND, LPARAM) {
    m_resize.Init(m_hWnd,
                  {{IDC_GROUP_REPORT_DEALS, DLSZ_SIZE_X | DLSZ_SIZE_Y},
                   {IDOK, DLSZ_MOVE_X | DLSZ_MOVE_Y},
                   {IDCANCEL, DLSZ_MOVE_X | DLSZ_MOVE_Y}},
                  false, true);
    ::SendDlgItemMessage(m_hWnd, IDC_GROUP_REPORT_DEALS, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                         LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
    ::SetWindowText(m_hWnd, m_mode == kWithoutConfirmation ? "Отчёт без подтверждения" : "Групповой отчёт");
    QvController::CBaseController* controller = GetController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    const SEditRowRequest& request = GetEditContext();
    // Refuse only posts the cancel, so the start has to return by itself; m_deals is then still
    // null.
    if (!source || !source->GetTable(request.m_strTable.c_str())) {
        Refuse("Таблица сделок " + request.m_strTable + " недоступна.");
        return TRUE;
    }
    // The view's columns in its order; without the view, the table's visible ones.
    std::vector<int> columns;
    if (QvDb2::CTableRepresentationBase* view = request.m_pRepresentation)
        for (int shown = 0; shown < view->GetDisplayedColumnCount(); ++shown)
            if (const int base = view->GetBaseColumnIndex(static_cast<unsigned>(shown)); base >= 0)
                columns.push_back(base);
    // This also covers a view in which no displayed column has a base column, since negative
    // indexes are skipped above.
    if (columns.empty()) columns.push_back(-1);
    // Must exist before InitDialogControls: FillControlsFromRow returns at once while m_deals is
    // null, and the start would then end in the refusal below.
    m_deals.reset(QvDb2::CreateTableRepresentation(*source, request.m_strTable.c_str(), &columns, nullptr, 0,
                                                   true, false));
    // Shows the clicked deal, which sets the filter.
    InitDialogControls();
    // Still false if the clicked row was never shown or if building its filter threw; NotListed
    // words the two cases differently.
    if (!m_filtered) {
        Refuse(NotListed());
        return TRUE;
    }
    // The connection also switches FillControlsFromRow over: before it that method only sets the
    // filter, after it the method refreshes and refills the list too. Connecting earlier would
    // fill the list twice at the start.
    m_deals->Connect();
    // Before FillList, which takes the column widths from m_widths.
    ApplyViewLayout();
    FillList();
    return TRUE;
}

BOOL CGroupReportDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           LRESULT& result) {
    if ((message == WM_SIZE || message == WM_GETMINMAXINFO) &&
        m_resize.OnMessage(message, wParam, lParam, result))
        return TRUE;
    return CReferenceEditorBase::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// Returns with the dialog still open, because the cancel comes later through the message queue.
// Callers return right after it.
void CGroupReportDlg::Refuse(const std::string& text) {
    ::MessageBox(m_hWnd, text.c_str(), "Ошибка", MB_ICONERROR | MB_OK);
    // Not at once: the dialog may still be in its start.
    ::PostMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

std::string CGroupReportDlg::NotListed() const {
    return "Сделки для отчёта не подобраны: " +
           (m_filterError.empty() ? "сделка не найдена." : m_filterError);
}

// Turns the shown deal into the filter of its companions: the same I_ACCOUNT, I_BANK and I_NONE,
// and a condition that the mode allows.
void CGroupReportDlg::FillControlsFromRow(const QvDb2::CRow& row, QvDb2::CTable& table) {
    if (!m_deals) return;
    // Cleared first, so that a failure for a second deal is not taken for the success of the
    // first.
    m_filtered = false;
    m_filterError.clear();
    try {
        QvDb2::CTableFilter filter;
        for (const char* field : {"I_ACCOUNT", "I_BANK", "I_NONE"})
            filter.SetFilterValue(table, field, row.GetField(table, field));
        filter.SetFilterValue(table, "I_ORDER_CONDITION", CVarType(kReportWaiting));
        // A group report names I_ORDER_CONDITION a second time, so conditions 20 and 26 are both
        // listed; a report without confirmation lists 20 alone.
        if (m_mode == kGroupReport)
            filter.SetFilterValue(table, "I_ORDER_CONDITION", CVarType(kReportBlocked));
        m_deals->SetFilter(filter);
        // Set last, so an exception from any step above leaves it false.
        m_filtered = true;
    } catch (const Win32::CException& e) {
        m_filterError = e.GetMessage();
        ReportError(m_filterError, false);
    }
    // Another deal's request taken by the open dialog lists that deal's companions.
    if (m_deals->IsConnected()) {
        // Refilling here would show the earlier deal's companions under the new deal's request.
        if (!m_filtered) return Refuse(NotListed());
        m_deals->Refresh();
        ApplyViewLayout();
        FillList();
    }
}

// The first value is the window width, each later one a text "column-pixels". The values 640 and
// "3-120" make the window 640 wide and give table column 3 a width of 120.
void CGroupReportDlg::ApplyViewLayout() {
    const std::vector<CVarType>& values = GetEditContext().m_values;
    if (values.empty()) return;
    CVarType width = values[0];
    // The conversion works on a copy, so the request keeps its value. A width that is not a number
    // or not positive leaves the window as it is; the height and position are kept in any case.
    if (width.ChangeType(VT_I4) && width.GetLong() > 0) {
        RECT frame{};
        ::GetWindowRect(m_hWnd, &frame);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, static_cast<int>(width.GetLong()), frame.bottom - frame.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (size_t i = 1; i < values.size(); ++i) {
        int column = 0, pixels = 0;
        const char* text = values[i].GetString();
        // Both numbers must be read: a text such as "3", or no text at all, adds no width.
        if (text && std::sscanf(text, "%d-%d", &column, &pixels) == 2) m_widths[column] = pixels;
    }
}

// Rebuilds columns and rows from nothing, so it can be called again on an open dialog. The deals'
// columns go in first at their own positions, then the check box column at 0 moves each of them
// one to the right.
void CGroupReportDlg::FillList() {
    const HWND list = GetDlgItem(IDC_GROUP_REPORT_DEALS);
    const HWND header = reinterpret_cast<HWND>(::SendMessage(list, LVM_GETHEADER, 0, 0));
    // From the last column to the first, so a deletion does not shift the ones still to go.
    // Without a header the loop does not run.
    for (int c = header ? static_cast<int>(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) - 1 : -1; c >= 0;
         --c)
        ::SendMessage(list, LVM_DELETECOLUMN, static_cast<WPARAM>(c), 0);
    ::SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    if (!m_deals->IsConnected()) return;

    // Captions are measured in the list's own font; the old font is put back before the context is
    // released.
    const HDC dc = ::GetDC(header ? header : list);
    const HGDIOBJ oldFont =
        ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessage(list, WM_GETFONT, 0, 0)));
    TEXTMETRIC metrics{};
    ::GetTextMetrics(dc, &metrics);
    const std::vector<QvDb2::CColumn>& base = m_deals->GetBaseColumn();
    // Table column of each displayed position, by which the cell loop below translates the row's
    // fields.
    std::vector<int> bases;
    std::vector<int> unsized;  // list columns the view has no width of
    for (int shown = 0; shown < m_deals->GetDisplayedColumnCount(); ++shown) {
        const int column = m_deals->GetBaseColumnIndex(static_cast<unsigned>(shown));
        bases.push_back(column);
        if (column < 0 || static_cast<size_t>(column) >= base.size()) continue;
        const QvDb2::CColumn& info = base[static_cast<size_t>(column)];
        std::string caption = info.GetProperty(QvDb2::COLUMN_DISPL).GetString();
        int width = 0;
        if (const auto stored = m_widths.find(column); stored != m_widths.end()) width = stored->second;
        // A stored width of 0 counts as none, so "3-0" makes column 3 as wide as its caption asks.
        if (width == 0) {
            SIZE extent{};
            ::GetTextExtentPoint32(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
            width = CaptionColumnWidth(static_cast<int>(caption.size()), extent.cx, metrics.tmAveCharWidth);
            // The check box column is inserted later at 0, so the displayed column 0 ends up as
            // list column 1.
            unsized.push_back(shown + 1);
        }
        const auto type = static_cast<VARTYPE>(info.GetProperty(QvDb2::COLUMN_TYPE).GetLong());
        // A linked column stays left-aligned whatever its type.
        const bool right =
            info.GetProperty(QvDb2::COLUMN_LINKED).GetLong() == 0 && IsRightAlignedColumn(type, shown == 0);
        LVCOLUMN entry{LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM,
                       right ? LVCFMT_RIGHT : LVCFMT_LEFT,
                       width,
                       caption.data(),
                       0,
                       shown,
                       0,
                       0};
        ::SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(shown), reinterpret_cast<LPARAM>(&entry));
    }
    ::SelectObject(dc, oldFont);
    ::ReleaseDC(header ? header : list, dc);
    ::SetFocus(list);
    // The check boxes' own column before the deals' columns.
    LVCOLUMN checks{
        LVCF_WIDTH | LVCF_TEXT, LVCFMT_LEFT, kCheckColumnWidth, const_cast<char*>(""), 0, 0, 0, 0};
    ::SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&checks));

    // The view translates what it shows; without it the values go as they are stored.
    QvDb2::CTableRepresentationBase& shownBy =
        GetEditContext().m_pRepresentation ? *GetEditContext().m_pRepresentation : *m_deals;
    const unsigned count = m_deals->GetCachedRowCount();
    for (unsigned r = 0; r < count; ++r) {
        // Caught row by row: a deal that cannot be read is reported and the others are still
        // listed.
        try {
            const std::int64_t key = m_deals->GetRowKey(r);
            const QvDb2::CRow values = m_deals->GetRow(r);
            // Each item keeps its deal's key, whatever the table does while the dialog is open.
            LVITEM item{LVIF_TEXT | LVIF_PARAM,
                        static_cast<int>(r),
                        0,
                        0,
                        0,
                        const_cast<char*>(""),
                        0,
                        0,
                        static_cast<LPARAM>(key),
                        0};
            // The control's answer is used and not r. If row 1 failed before its insertion, row 2
            // is appended as item 1, and its cells and check must go there.
            const auto at =
                static_cast<int>(::SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
            // Stops at the shorter of the two, so a row with fewer fields than the view has
            // columns leaves the rest blank.
            for (size_t m = 0; m < bases.size() && m < values.GetFieldCount(); ++m) {
                std::string text =
                    ShownValueText(shownBy, bases[m], values.GetField(static_cast<unsigned>(m)));
                LVITEM cell{};
                // Subitem 0 belongs to the check box.
                cell.iSubItem = static_cast<int>(m) + 1;
                cell.pszText = text.data();
                ::SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(at),
                              reinterpret_cast<LPARAM>(&cell));
            }
            // The deal the menu was opened on starts checked.
            if (key == GetEditContext().m_nRowKey) {
                LVITEM check{};
                // Limits the change to the state image, leaving selection and focus alone.
                check.stateMask = LVIS_STATEIMAGEMASK;
                check.state = INDEXTOSTATEIMAGEMASK(2);
                ::SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(at),
                              reinterpret_cast<LPARAM>(&check));
            }
        } catch (const Win32::CException& e) {
            ReportError(e.GetMessage(), false);
        }
    }
    // A column the user never sized shows its values whole, as the view fits its own to them.
    for (const int column : unsized) {
        // The width from the caption is the lower bound: with an estimate of 90, a fitted width of
        // 60 goes back to 90, while 140 stays.
        const auto estimate =
            static_cast<int>(::SendMessage(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
        ::SendMessage(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), LVSCW_AUTOSIZE_USEHEADER);
        if (::SendMessage(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0) < estimate)
            ::SendMessage(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), estimate);
    }
}

void CGroupReportDlg::OnOK() {
    // While a sent report waits for its answer, another OK would send it again.
    if (IsAwaitingAnswer()) return;
    const HWND list = GetDlgItem(IDC_GROUP_REPORT_DEALS);
    std::vector<std::int64_t> keys;
    const auto count = static_cast<int>(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (!DealChecked(list, i)) continue;
        // Tested before a key is added: four checked deals pass, and the fifth stops the whole
        // send with the dialog left open.
        if (static_cast<int>(keys.size()) == kMostDeals) {
            const std::string text =
                "Разрешено подтверждать не более " + std::to_string(kMostDeals) + " сделок.";
            ::MessageBox(m_hWnd, text.c_str(), "Ошибка", MB_ICONERROR | MB_OK);
            return;
        }
        LVITEM item{};
        item.mask = LVIF_PARAM;
        item.iItem = i;
        ::SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
        // The key FillList stored in the item, so the report names the deals the user saw.
        keys.push_back(static_cast<std::int64_t>(item.lParam));
    }
    if (keys.empty()) {
        ::MessageBox(m_hWnd, "Не выбрано ни одной сделки.", "Ошибка", MB_ICONERROR | MB_OK);
        return;
    }
    QvController::CBaseController* controller = GetController();
    QvDb2::CDataSource* source = controller ? controller->GetDataSource() : nullptr;
    QvDb2::CTable* report = source ? source->GetTable(ReportTable()) : nullptr;
    // Both tables are looked up again at sending; the message names the report table if that one
    // is missing, otherwise the deals' table.
    if (!report || !source->GetTable(GetEditContext().m_strTable.c_str())) {
        Refuse(std::string("Сервер не знает таблицы ") +
               (report ? GetEditContext().m_strTable : ReportTable()) + ": отчёт не отправлен.");
        return;
    }
    QvDb2::CRow row(*report);
    for (size_t n = 0; n < keys.size(); ++n) {
        // The first field has no number and the count goes on from 2: keys 501, 502 and 503 go to
        // I_DEAL_NUMBER, I_DEAL_NUMBER2 and I_DEAL_NUMBER3, and a fourth field is not written.
        const std::string field = n == 0 ? "I_DEAL_NUMBER" : "I_DEAL_NUMBER" + std::to_string(n + 1);
        row.TrySetField(*report, field.c_str(), CVarType(static_cast<long long>(keys[n])));
    }
    SendTradingReport(*report, row);
}

void CGroupReportDlg::OnRowAnswer(int server, const std::string& table, std::int64_t key,
                                  const QvDb2::CRow* row, const std::string& refusal) {
    // The answer comes under the report's table, while the request was opened on the deals' table,
    // so the base is handed the request's table name. Answers for other tables are not passed on.
    if (table == ReportTable())
        CReferenceEditorBase::OnRowAnswer(server, GetEditContext().m_strTable, key, row, refusal);
}
