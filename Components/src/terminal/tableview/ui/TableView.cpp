#include "terminal/tableview/ui/TableView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ToolTip.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/CompositeTableRepresentation.h"
#include "terminal/tables/representations/DiskTableRepresentation.h"
#include "terminal/tables/representations/FormulaTableRepresentation.h"

namespace {

// The clipping styles of the view and its list; the window layer always clips.
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD kViewStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD kListStyle =
    WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | LVS_OWNERDATA | LVS_SINGLESEL | LVS_REPORT;
constexpr WPARAM kSizeMinimized = 1;
constexpr unsigned kValueType = 1001;
constexpr unsigned kCaption = 1002;
constexpr unsigned kDictionary = 1005;
constexpr unsigned kDiskIndexed = 1008;
constexpr UINT kExportExcelCommand = 33098;       // ID_TABLES_EXPORT_EXCEL
constexpr UINT kRefreshTableItemCommand = 43200;  // "Обновить таблицу" of the context menu

bool IsRightAligned(VARTYPE type, bool firstColumn) {
    switch (type) {
        case VT_I4:
        case VT_I8:
        case VT_UI8:
        case VT_R8:
            return true;
        case VT_UI4:
            return !firstColumn;
        default:
            return false;
    }
}

}  // namespace

CTableView::CTableView(const TableViewOptions& options, ITableViewServer& server, HWND mainWindow)
    : m_options(options), m_server(server), m_mainWindow(mainWindow) {
    if (m_options.columns.empty()) m_options.columns.push_back(-1);
    // The opener frees its filter once the view is open: the view keeps the contents, not the pointer.
    if (m_options.filter) {
        m_filter = *m_options.filter;
        m_hasFilter = true;
    }
    m_options.filter = nullptr;
    m_baseTableName = m_options.table;
    if (!m_baseTableName.empty() && m_baseTableName.back() == '*') m_baseTableName.pop_back();
    m_drawer = CreateCustomDrawer(*this, m_options.draw);

    STableCatalogInfo info;
    if (m_server.FindCatalogTable(m_options.table, info)) {
        if (info.type == 1 || info.type == 2 || info.type == 10 || info.type == 11 || info.type == 12)
            m_nameColumn = "I_NAME";
        else if (info.type == 16)
            m_nameColumn = "I_CLIENT_NAME";
    }
    if (m_options.table == "CLIENTS") m_nameColumn = "I_CLIENT_NAME";
    if (m_options.composite) m_tableType = m_options.composite;
}

CTableView::~CTableView() {
    if (m_hWnd) DestroyWindow();
    m_representation.reset();
    m_drawer.reset();
}

HWND CTableView::Create(HWND parent, const RECT& rect, DWORD style) {
    return WindowImpl::Create(parent, rect, nullptr, style ? style : kViewStyle, 0);
}

void CTableView::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
    if (m_mainWindow) PostMessage(m_mainWindow, message, wParam, lParam);
}

void CTableView::ReportError(const Win32::CException& e) const {
    m_server.LogError(e.GetWhere(), e.GetMessage());
}

bool CTableView::PostApplyTemplate(HWND view, std::unique_ptr<STableViewTemplateApply> record) {
    if (!view || !IsWindow(view) ||
        !PostMessage(view, WM_TABLEVIEW_APPLY_TEMPLATE, reinterpret_cast<WPARAM>(record.get()), 0))
        return false;
    record.release();
    return true;
}

int CTableView::DisplayedRowCount() const {
    return m_representation && m_representation->IsConnected()
               ? static_cast<int>(m_representation->GetCachedRowCount())
               : 0;
}

BOOL CTableView::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_CREATE:
            result = OnCreate();
            return TRUE;
        case WM_SIZE:
            OnSize(wParam, LOWORD(lParam), HIWORD(lParam));
            result = 0;
            return TRUE;
        case WM_KEYDOWN:
            OnKeyDown(wParam, lParam);
            result = 0;  // the list still takes the key
            return TRUE;
        case WM_CLOSE:
            result = OnClose();
            return TRUE;
        case WM_DESTROY:
            result = OnDestroy();
            return TRUE;
        case WM_MDIACTIVATE:
            result = OnMDIActivate();
            return TRUE;
        case WM_LBUTTONUP:
            result = OnLButtonUp(lParam);
            return TRUE;
        case WM_LBUTTONDOWN:
            result = OnLButtonDown(lParam);
            return TRUE;
        case WM_MOUSEMOVE:
            result = OnMouseMove(wParam, lParam);
            return TRUE;
        case WM_NOTIFY:
            result = OnNotify(*reinterpret_cast<NMHDR*>(lParam));
            return TRUE;
        case WM_COMMAND:
            result = OnCommand(wParam, lParam);
            return TRUE;
        case WM_TABLEVIEW_APPLY_TEMPLATE: {
            const std::unique_ptr<STableViewTemplateApply> record(
                reinterpret_cast<STableViewTemplateApply*>(wParam));
            result = record && ApplyTemplate(record->name, record->tableType);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

void CTableView::CreateRepresentation() {
    QvDb2::CDataSource& source = m_server.GetDataSource();
    if (m_options.composite) {
        QvDb2::SCompositeTableInfo info;
        info.name = m_options.compositeDefinition.name;
        std::vector<std::string> names;
        for (const STableViewCompositeTable& member : m_options.compositeDefinition.tables)
            names.push_back(member.name);
        std::vector<int> visible;
        QvDb2::CCompositeTableRepresentation::BuildColumns(source, names, info, visible);
        m_representation = std::make_unique<QvDb2::CCompositeTableRepresentation>(source, info, this, this);
        return;
    }
    if (m_diskMode) {
        const QvDb2::CTable* table = source.GetTable(m_baseTableName.c_str());
        const QvDb2::CColumn* sortColumn = table ? QvDb2::CTableRepresentationBase::GetColumnInfoOrNull(
                                                       const_cast<QvDb2::CTable*>(table), m_options.sort)
                                                 : nullptr;
        if (!table || !sortColumn || !sortColumn->GetProperty(kDiskIndexed).GetLong()) m_options.sort = 0;
        m_representation =
            std::make_unique<QvDb2::CDiskTableRepresentation>(source, m_baseTableName.c_str(), this, this);
        return;
    }
    m_representation =
        std::make_unique<QvDb2::CFormulaTableRepresentation>(source, m_baseTableName.c_str(), this, this);
}

LRESULT CTableView::OnCreate() {
    STableCatalogInfo info;
    if (m_server.FindCatalogTable(m_options.table, info)) {
        if (!m_options.composite) m_tableType = info.type;
        std::string disk;
        m_diskMode = info.diskCapable &&
                     ((m_server.GetServerParameter("DISK", disk) && !disk.empty()) || info.type == 41);
    }
    RECT client{};
    GetClientRect(m_hWnd, &client);
    m_list.SetOwner(m_hWnd);
    if (!m_list.Create(m_hWnd, client, kListStyle, 0, kListId)) return -1;
    SendMessage(m_list.m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    SetWindowLong(m_list.m_hWnd, GWL_STYLE, GetWindowLong(m_list.m_hWnd, GWL_STYLE) & ~WS_VSCROLL);
    SendMessage(m_list.m_hWnd, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(m_options.viewSettings.bgColor));
    if (!m_options.viewSettings.useGrid)
        SendMessage(m_list.m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, LVS_EX_GRIDLINES);
    if (m_drawer) m_drawer->ApplySettings();

    try {
        CreateRepresentation();
        m_representation->SetColumns(m_options.columns);
        m_representation->SetSortOrder(m_options.sort, m_options.order);
        if (!m_diskMode && m_hasFilter) m_representation->SetFilter(m_filter);
        m_representation->Connect();
        m_representation->Refresh();
        m_ready = true;
        if (m_diskMode && m_hasFilter) m_representation->SetFilter(m_filter);
        m_representation->GetQuoteColumns(m_priceColumns);
    } catch (const Win32::CException& e) {
        ReportError(e);
    }
    m_filter = QvDb2::CTableFilter();
    SetupHeader();
    RebuildColumns();
    CreateToolTip();
    return 0;
}

void CTableView::SetupHeader() {
    const HWND header = reinterpret_cast<HWND>(SendMessage(m_list.m_hWnd, LVM_GETHEADER, 0, 0));
    if (!header) return;
    if (m_header.m_hWnd) m_header.UnsubclassWindow();
    m_header.SubclassWindow(header);
    const STableViewSettings& look = m_options.viewSettings;
    if (look.useHeader) {
        m_header.SetTextColor(look.headerFontColor);
        m_header.SetHeaderFont(&look.headerFont);
        m_header.SetBkColor(look.headerColor);
    } else {
        m_header.SetTextColor(GetSysColor(COLOR_BTNTEXT));
        m_header.SetHeaderFont(nullptr);
        m_header.SetBkColor(GetSysColor(COLOR_BTNFACE));
    }
    InvalidateRect(header, nullptr, TRUE);
}

void CTableView::CreateToolTip() {
    m_toolTip =
        CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                       CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, nullptr, nullptr);
    if (!m_toolTip) return;
    static char text[] =
        "Зажмите Ctrl и потяните мышкой, чтобы перетащить выбранную строку в нужную позицию или другое окно";
    TOOLINFO tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS | TTF_ABSOLUTE | TTF_TRANSPARENT;
    tool.hwnd = m_hWnd;
    tool.uId = reinterpret_cast<UINT_PTR>(m_list.m_hWnd);
    tool.lpszText = text;
    SendMessage(m_toolTip, TTM_SETMAXTIPWIDTH, 0, 300);
    SendMessage(m_toolTip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessage(m_toolTip, TTM_ACTIVATE, TRUE, 0);
}

void CTableView::RebuildColumns() {
    const HWND list = m_list.m_hWnd;
    if (!list) return;
    const HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    for (int c = header ? static_cast<int>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) - 1 : -1; c >= 0; --c)
        SendMessage(list, LVM_DELETECOLUMN, static_cast<WPARAM>(c), 0);
    if (!m_representation || !m_representation->IsConnected()) return;

    const HDC dc = GetDC(list);
    TEXTMETRIC metrics{};
    const HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(list, WM_GETFONT, 0, 0)));
    GetTextMetrics(dc, &metrics);
    int first = 0;
    if (m_options.useNumColumn) {
        char caption[] = "№  ";
        LVCOLUMN column{
            LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM, LVCFMT_RIGHT, 20, caption, 0, 0, 0, 0};
        if (m_options.sizeNumColumn == 0) {
            const std::string count = std::to_string(DisplayedRowCount());
            SIZE size{};
            GetTextExtentPoint32(dc, count.c_str(), static_cast<int>(count.size()), &size);
            m_options.sizeNumColumn = size.cx + 21;
        }
        column.cx = m_options.sizeNumColumn;
        SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
        first = 1;
    }
    const std::vector<QvDb2::CColumn>& base = m_representation->GetBaseColumn();
    const int shown = m_representation->GetDisplayedColumnCount();
    for (int i = 0; i < shown; ++i) {
        const int baseIndex = m_representation->GetBaseColumnIndex(static_cast<unsigned>(i));
        if (baseIndex < 0 || baseIndex >= static_cast<int>(base.size())) continue;
        const QvDb2::CColumn& info = base[static_cast<size_t>(baseIndex)];
        std::string caption = info.GetProperty(kCaption).GetString();
        const auto type = static_cast<VARTYPE>(info.GetProperty(kValueType).GetLong());
        int width = 0;
        if (const auto saved = m_options.sizes.find(baseIndex); saved != m_options.sizes.end())
            width = saved->second;
        if (width == 0) {
            const int n = static_cast<int>(caption.size());
            RECT r{0, 0, 0, 0};
            DrawText(dc, caption.c_str(), n, &r, DT_CALCRECT | DT_SINGLELINE);
            width = CaptionColumnWidth(n, r.right - r.left, metrics.tmAveCharWidth);
        }
        const bool right = info.GetProperty(kDictionary).GetLong() == 0 && IsRightAligned(type, i == 0);
        LVCOLUMN column{LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM,
                        right ? LVCFMT_RIGHT : LVCFMT_LEFT,
                        width,
                        caption.data(),
                        0,
                        first + i,
                        0,
                        0};
        SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(first + i),
                    reinterpret_cast<LPARAM>(&column));
    }
    SelectObject(dc, oldFont);
    ReleaseDC(list, dc);

    m_list.SetPendingCount(DisplayedRowCount(), 0);
    SetFocus(list);
    if (DisplayedRowCount() > 0) SelectRow(0, true);
    if (m_drawer) {
        m_drawer->ClearSelection();
        m_drawer->SetGrid(list);
        m_drawer->Attach(list);
    }
}

int CTableView::MapColumnIndex(int index, bool toRepresentation) const {
    if (!m_options.useNumColumn) return index;
    return toRepresentation ? index - 1 : index + 1;
}

bool CTableView::IsPriceColumn(int baseColumn) const {
    return baseColumn != -1 &&
           std::find(m_priceColumns.begin(), m_priceColumns.end(), baseColumn) != m_priceColumns.end();
}

std::string CTableView::GetTitle() {
    m_untitled = m_options.title.empty();
    return m_untitled ? m_options.table : m_options.title;
}

void CTableView::Activate(bool) {
    if (!m_list.m_hWnd) return;
    SetFocus(m_list.m_hWnd);
    const int row =
        static_cast<int>(SendMessage(m_list.m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (row >= 0) SelectRow(row, false);
}

int CTableView::GetLinkMode() const { return m_tableType == 1 || m_tableType == 2 ? kLinkSource : kLinkNone; }

bool CTableView::PreTranslateMessage(MSG* message) {
    return m_hotKeys && m_hWnd && ::TranslateAccelerator(m_hWnd, m_hotKeys, message);
}

void CTableView::SelectRow(int row, bool scroll) {
    LVITEM item{};
    item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(m_list.m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    if (scroll) SendMessage(m_list.m_hWnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

void CTableView::OnSize(WPARAM type, int width, int height) {
    if (type == kSizeMinimized || !m_list.m_hWnd) return;
    SetWindowPos(m_list.m_hWnd, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CTableView::OnKeyDown(WPARAM key, LPARAM flags) {
    // Only the first key-down of Shift anchors the row selection, not its repeats.
    if (key != VK_SHIFT || (flags & (1 << 30)) || !m_drawer) return;
    m_drawer->ResetSelection();
    const int first =
        static_cast<int>(SendMessage(m_list.m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    m_drawer->Select(first, -1, false);
    InvalidateRect(m_list.m_hWnd, nullptr, TRUE);
}

LRESULT CTableView::OnClose() {
    Post(WM_TABLEVIEW_EXPORT_STATE, 0, reinterpret_cast<LPARAM>(m_hWnd));
    STableCatalogInfo info;
    if (m_server.FindCatalogTable(m_options.table, info) && info.type == 41) {
        // Release the table while nothing of the view reads it any more.
        m_representation.reset();
        try {
            m_server.ReleaseTable(m_baseTableName);
        } catch (const Win32::CException& e) {
            ReportError(e);
        }
    }
    return 0;
}

LRESULT CTableView::OnDestroy() {
    if (m_excelExport) m_excelExport->Stop();
    m_representation.reset();
    if (m_totals) {
        if (m_totals->GetHwnd()) m_totals->Destroy();
        m_totals.reset();
    }
    Post(WM_TABLEVIEW_EXPORT_STATE, 2, reinterpret_cast<LPARAM>(m_hWnd));
    if (m_toolTip) ::DestroyWindow(m_toolTip);
    m_toolTip = nullptr;
    return 0;
}

LRESULT CTableView::OnNotify(NMHDR& header) {
    if (header.hwndFrom != m_list.m_hWnd) return 0;
    switch (header.code) {
        case LVN_GETDISPINFO:
            OnGetDispInfo(reinterpret_cast<NMLVDISPINFO&>(header));
            return 0;
        case NM_CUSTOMDRAW:
            return OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(header));
        default:
            return 0;
    }
}

void CTableView::OnGetDispInfo(NMLVDISPINFO& info) {
    LVITEM& item = info.item;
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
    item.pszText[0] = 0;
    if (m_options.useNumColumn && item.iSubItem == 0) {
        std::snprintf(item.pszText, static_cast<size_t>(item.cchTextMax), "%d      ", item.iItem + 1);
        return;
    }
    const int column = MapColumnIndex(item.iSubItem, true);
    if (column < 0 || item.iItem < 0 || item.iItem >= DisplayedRowCount()) return;
    try {
        const QvDb2::CRow& row = m_representation->GetRow(static_cast<unsigned>(item.iItem));
        if (static_cast<unsigned>(column) >= row.GetFieldCount()) return;
        CVarType value = row.GetField(static_cast<unsigned>(column));
        m_representation->TranslateValue(m_representation->GetBaseColumnIndex(static_cast<unsigned>(column)),
                                         value);
        std::strncpy(item.pszText, value.GetLocaleString(), static_cast<size_t>(item.cchTextMax) - 1);
        item.pszText[item.cchTextMax - 1] = 0;
    } catch (const Win32::CException&) {
        // A row that cannot be read shows empty cells until the next paint.
    }
}

LRESULT CTableView::OnCustomDraw(NMLVCUSTOMDRAW& record) {
    if (!m_drawer || !m_representation || !m_representation->IsConnected()) return CDRF_DODEFAULT;
    if ((record.nmcd.dwDrawStage & CDDS_ITEM) &&
        record.nmcd.dwItemSpec >= static_cast<DWORD_PTR>(DisplayedRowCount()))
        return CDRF_DODEFAULT;
    try {
        return m_drawer->OnCustomDraw(record, m_list.m_hWnd);
    } catch (const Win32::CException& e) {
        ReportError(e);
        return CDRF_DODEFAULT;
    }
}

LRESULT CTableView::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT command = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    PrepareCommand();
    if (command == kExportExcelCommand) return OnExportExcel();
    if (command == kRefreshTableItemCommand) return OnRefreshTableItem();
    if (command >= 40000 && command <= 40999) return OnTableMenuCommand(code, command, lParam);
    if (command >= 41000 && command <= 41100) return OnMoveToWorkspace(command);
    return 0;
}

LRESULT CTableView::OnTableMenuCommand(UINT notifyCode, UINT command, LPARAM lParam) {
    if (!m_representation || !m_representation->IsConnected() || !m_contextMenu) return 0;
    try {
        return m_contextMenu->ExecuteCommand(m_options, notifyCode, command, m_list.m_hWnd, lParam);
    } catch (const Win32::CException& e) {
        ReportError(e);
    } catch (const std::exception& e) {
        m_server.LogError("CTableView::OnTableMenuCommand", e.what());
    }
    return 0;
}

LRESULT CTableView::OnMoveToWorkspace(UINT command) {
    m_options.workspace = static_cast<int>(command) - 41000;
    Post(WM_TABLEVIEW_MOVE_TO_WORKSPACE, reinterpret_cast<WPARAM>(GetParent(m_hWnd)), m_options.workspace);
    return 0;
}
