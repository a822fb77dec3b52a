// The table view's print job: what it shows, column by column, handed to the main window's printing.
#include <memory>

#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/foundation/Exception.h"
#include "terminal/tableview/ui/TableView.h"

namespace {

// Builds a self-contained table of values from the connected representation and posts it to the
// main window, which prints it. Three header rows come first, holding column widths, types and
// captions, and the data rows follow in display order. Dictionary values are replaced by their
// texts on the way, which can change a column's type after the rows have been read.
constexpr VARTYPE kPrintTextType = 8;  // VT_BSTR

}  // namespace

// Without a connected representation the request still has its title and three empty header rows,
// so the first data row is at index 3 in either case.
std::unique_ptr<SPrintRequest> CTableView::MakePrintRequest() {
    auto request = std::make_unique<SPrintRequest>();
    request->mode = SPrintRequest::kTable;
    request->title = GetTitle();
    request->rows.resize(3);
    if (!m_representation || !m_representation->IsConnected()) return request;
    const int columns = m_representation->GetDisplayedColumnCount();
    const std::vector<QvDb2::CColumn>& info = m_representation->GetBaseColumn();
    const HWND header = reinterpret_cast<HWND>(SendMessage(m_list.m_hWnd, LVM_GETHEADER, 0, 0));
    // Base index of each displayed column, looked up once here and reused for every row; -1 stands
    // for none.
    std::vector<int> bases(static_cast<size_t>(columns), -1);
    for (int c = 0; c < columns; ++c) {
        // Zeroed so that a missing header or a failed query gives width 0 instead of garbage.
        RECT item{};
        if (header)
            SendMessage(header, HDM_GETITEMRECT, static_cast<WPARAM>(MapColumnIndex(c, false)),
                        reinterpret_cast<LPARAM>(&item));
        request->rows[0].emplace_back(static_cast<int>(item.right - item.left));
        const int base = m_representation->GetBaseColumnIndex(static_cast<unsigned>(c));
        bases[static_cast<size_t>(c)] = base;
        // A column without a valid base index keeps its place with type 0 and an empty caption, so
        // the header rows stay aligned with the data.
        const bool known = base >= 0 && static_cast<size_t>(base) < info.size();
        request->rows[1].emplace_back(
            known
                ? static_cast<int>(info[static_cast<size_t>(base)].GetProperty(QvDb2::COLUMN_TYPE).GetLong())
                : 0);
        const CVarType caption =
            known ? info[static_cast<size_t>(base)].GetProperty(QvDb2::COLUMN_DISPL) : CVarType();
        request->rows[2].emplace_back(caption.HasValue() ? caption.GetString() : "");
    }
    std::vector<bool> shownAsText(static_cast<size_t>(columns), false);
    const int rows = DisplayedRowCount();
    request->rows.reserve(static_cast<size_t>(rows) + 3);
    for (int r = 0; r < rows; ++r) {
        const QvDb2::CRow& row = m_representation->GetRow(static_cast<unsigned>(r));
        std::vector<CVarType>& values = request->rows.emplace_back();
        values.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            // A row with fewer fields than displayed columns is padded with empty values, keeping
            // each data row the same length.
            CVarType value = static_cast<unsigned>(c) < row.GetFieldCount()
                                 ? row.GetField(static_cast<unsigned>(c))
                                 : CVarType();
            const int base = bases[static_cast<size_t>(c)];
            if (base >= 0 && m_representation->IsTranslatedColumn(base)) {
                // Translation works on a copy, so a failed or empty translation leaves the raw
                // value to be printed.
                CVarType translated = value;
                if (m_representation->TranslateValue(base, translated) && translated.HasValue() &&
                    *translated.GetString())
                    value = std::move(translated);
            }
            // One non-empty text in any row is enough to mark the whole column; empty strings do
            // not count.
            if (value.GetType() == kPrintTextType && *value.GetString())
                shownAsText[static_cast<size_t>(c)] = true;
            values.push_back(std::move(value));
        }
    }
    // A column of numbers that its dictionary turns into texts prints as a text column.
    for (int c = 0; c < columns; ++c)
        if (shownAsText[static_cast<size_t>(c)])
            request->rows[1][static_cast<size_t>(c)] = CVarType(static_cast<int>(kPrintTextType));
    return request;
}

LRESULT CTableView::OnPrint(WPARAM a, LPARAM b) {
    std::unique_ptr<SPrintRequest> request;
    try {
        request = MakePrintRequest();
    } catch (const Win32::CException& e) {
        ReportError(e);
        return 0;
    }
    // Values of a other than 0 and 1 become the preview-again action. So a = 1 gives 1, a = 2
    // gives preview again, and a = 0 gives 0 unless b already asks for preview again.
    const LPARAM action = a == 0 && b == kPrintActionPreviewAgain ? kPrintActionPreviewAgain
                          : a == 0 || a == 1                      ? static_cast<LPARAM>(a)
                                                                  : kPrintActionPreviewAgain;
    if (!m_mainWindow ||
        !PostMessage(m_mainWindow, WM_TABLEVIEW_PRINT_JOB, reinterpret_cast<WPARAM>(request.get()), action))
        return 0;
    // The posted message now carries the pointer, so ownership is given up only after PostMessage
    // succeeds. On the failure path above, the unique_ptr still frees the request.
    request.release();
    return 1;
}
