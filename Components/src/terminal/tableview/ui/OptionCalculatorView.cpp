/*
 * Runs one window of an option calculator desk: a virtual list over a table representation, whose
 * kind (futures, calls, strikes, puts, portfolio, modulator or quotes) decides its table, menu,
 * columns and layout. Window messages enter through ProcessWindowMessage, which hands creation,
 * sizing and list notifications to handlers here and leaves the rest to CTableView. Scrolling and
 * selection are posted to the calculator window so that the sibling lists can follow. The look
 * comes from a template looked up through the desk by that window. Most methods therefore first
 * check for a list window, a connected representation or a template, as each can be absent.
 */
#include "terminal/tableview/ui/OptionCalculatorView.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/gdi/Bitmaps.h"
#include "platform/kernel/Resource.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ScrollBar.h"
#include "platform/ui/controls/ToolTip.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/CompositeTableRepresentation.h"
#include "terminal/tables/representations/FormulaTableRepresentation.h"
#include "terminal/tableview/CellColors.h"
#include "terminal/templates/OptCalcTemplate.h"
#include "terminal/templates/TemplateStore.h"

namespace option_desk_view {

// LVS_OWNERDATA means the list stores no cells and asks for them through LVN_GETDISPINFO.
// WS_VISIBLE is left out, so the list first appears when LayoutList places it with SWP_SHOWWINDOW.
// LVS_SHAREIMAGELISTS is not set either, which makes the list the owner of an image list still
// attached when it is destroyed; OnDestroy depends on that.
constexpr DWORD kDeskListStyle = WS_CHILD | 0x04000000 /* WS_CLIPSIBLINGS */ |
                                 0x02000000 /* WS_CLIPCHILDREN */ | LVS_OWNERDATA | LVS_SHOWSELALWAYS |
                                 LVS_SINGLESEL | LVS_REPORT;
constexpr char kDeskDragHint[] =
    "Зажмите Ctrl и потяните мышкой, чтобы перетащить выбранную строку в другое окно";
constexpr char kDeskTemplateFailure[] = "Ошибка установления шаблона таблицы";
constexpr char kDeskWarningCaption[] = "Предупреждение";
// Format passes a single string argument, so this text and the next one must each keep exactly one
// %s.
constexpr char kEmptyQuotesWarning[] =
    "Список котировок фьючерсов или опционов по базовому активу %s пуст. \nДля отображения котировок "
    "выберите желаемые инструменты в разделе\"Регулировать трафик...\"\n\n";
constexpr char kUnequalSidesWarning[] =
    "Количества пут и кол опционов по базовому активу %s не равны. \n В этом случае опционный калькулятор "
    "не может корректно работать. Для исправления ошибки выберите желаемые инструменты в "
    "разделе\"Регулировать трафик...\"";
constexpr UINT_PTR kDeskViewTimer = 1;
constexpr unsigned kDeskCaption = 1002;
constexpr unsigned kDeskAcronym = 1003;
constexpr unsigned kDeskValueType = 1001;
constexpr unsigned kDeskDictionary = 1005;
// Pixels of this colour in the group bitmap turn transparent when ImageList_AddMasked builds the
// mask.
constexpr COLORREF kGroupImageMask = RGB(255, 0, 255);
constexpr WPARAM kDeskSizeMinimized = 1;
constexpr WPARAM kDeskSizeRestored = 0;
constexpr int kDeskCallKind = 121;

// Relies on the enum values of the calls, strikes and puts lying next to each other, with the
// calls first and the puts last. A new kind placed between them would be taken for an option list.
bool IsOptionList(int kind) { return kind >= kOptionViewCalls && kind <= kOptionViewPuts; }
bool HasGroupImages(int kind) {
    return kind == kOptionViewCalls || kind == kOptionViewPortfolio || kind == kOptionViewModulator;
}

// A row's field of that acronym in its table; empty when the table has no such column.
CVarType FieldOf(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    const int column = table.GetColumnIndex(acronym, -1);
    // The index comes from the table but is used on the row, so it is checked against the row's
    // own field count. A row with fewer fields than the table has columns yields an empty value.
    if (column < 0 || static_cast<unsigned>(column) >= row.GetFieldCount()) return {};
    return row.GetField(static_cast<unsigned>(column));
}

std::string TextOf(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    return FieldOf(table, row, acronym).GetString();
}

// The -1 keeps a row without a kind apart from 0, which marks a group row, and 1, which marks a
// member.
long KindOf(const QvDb2::CTable& table, const QvDb2::CRow& row) {
    const CVarType type = FieldOf(table, row, "I_COLUMN_TYPE_CALCOPTION");
    return type.HasValue() ? static_cast<long>(type.GetLong()) : -1;
}

// The members of a group in its table: the rows of kind 1 whose fields of the acronyms equal the
// group row's; `client` compares I_CLIENT_NAME as a number.
std::vector<QvDb2::CRow> GroupMembers(QvDb2::CTable& table, const QvDb2::CRow& group,
                                      const std::vector<const char*>& texts, bool client) {
    // The group's values are read once before the scan, and the members are gathered in a vector
    // so that callers can change and store them after the scan has ended. With no acronyms and no
    // client check each row of kind 1 would match, which is why callers stop on an empty key.
    std::vector<QvDb2::CRow> members;
    std::vector<std::string> wanted;
    for (const char* acronym : texts) wanted.push_back(TextOf(table, group, acronym));
    const long owner = client ? static_cast<long>(FieldOf(table, group, "I_CLIENT_NAME").GetLong()) : 0;
    table.ForEachRow([&](const QvDb2::CRow& row) {
        if (KindOf(table, row) != 1) return;
        for (size_t i = 0; i < texts.size(); ++i)
            if (TextOf(table, row, texts[i]) != wanted[i]) return;
        if (client && static_cast<long>(FieldOf(table, row, "I_CLIENT_NAME").GetLong()) != owner) return;
        members.push_back(row);
    });
    return members;
}

// The fields a group's members share with its row, by the desk table the view shows.
std::vector<const char*> GroupKey(const std::string& table, const QvDb2::CTable& rows) {
    // The name is compared whole, with its trailing asterisk. The settlement type joins the key
    // only where the table has that column, so series that differ in nothing else stay separate
    // groups there.
    if (table == "OPTION_CALCOPTION*") {
        std::vector<const char*> key{"I_PDATE", "I_EMITENT"};
        if (rows.GetColumnIndex("I_SETTLETYPE", -1) >= 0) key.push_back("I_SETTLETYPE");
        return key;
    }
    if (table == "PORTFOLIO_CALCOPTION" || table == "DIDEDEZ_CALCOPTION")
        return {"I_POSITION_NAME_CALCOPTION"};
    // An empty key tells GroupImage and ToggleGroup that this table has no groups to fold.
    return {};
}

std::string Format(const char* pattern, const std::string& value) {
    // The two characters of %s give way to the value, so pattern length plus value length plus one
    // is always enough. For "<%s>" and "ABC" the buffer has 4 + 3 + 1 = 8 characters, while the
    // result needs 5 and its terminator.
    std::string text(std::strlen(pattern) + value.size() + 1, '\0');
    const int n = std::snprintf(text.data(), text.size(), pattern, value.c_str());
    // Cuts the string to the length snprintf reports, dropping the spare zeros; a negative result,
    // meaning failure, gives an empty string.
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

}  // namespace option_desk_view

using namespace option_desk_view;

// The three option lists share one template table; OptionViewPart tells them apart within it. An
// unknown kind gives -1, which OptionViewTableName turns into an empty name.
int OptionViewTemplateTable(int viewKind) {
    switch (viewKind) {
        case kOptionViewFutures:
            return kOptCalcFutures;
        case kOptionViewCalls:
        case kOptionViewStrikes:
        case kOptionViewPuts:
            return kOptCalcOptions;
        case kOptionViewPortfolio:
            return kOptCalcPortfolio;
        case kOptionViewModulator:
            return kOptCalcModulator;
        case kOptionViewQuotes:
            return kOptCalcQuotes;
        default:
            return -1;
    }
}

std::string OptionViewTableName(int viewKind) {
    switch (OptionViewTemplateTable(viewKind)) {
        case kOptCalcFutures:
            return "FUTURES_CALCOPTION";
        case kOptCalcOptions:
            return "OPTION_CALCOPTION";
        case kOptCalcPortfolio:
            return "PORTFOLIO_CALCOPTION";
        case kOptCalcModulator:
            return "DIDEDEZ_CALCOPTION";
        case kOptCalcQuotes:
            return "QUOTES";
        default:
            return std::string();
    }
}

// Position of an option list among its siblings, counted from the calls at 0; -1 for the other
// kinds. FindSubSettings uses it as an index, so the order of the enum must match the order of the
// template's subSettings.
int OptionViewPart(int viewKind) { return IsOptionList(viewKind) ? viewKind - kOptionViewCalls : -1; }

// Zero means the kind has no menu of its own, and LoadState then keeps the menu it has.
int OptionViewMenuKind(int viewKind) {
    switch (viewKind) {
        case kOptionViewFutures:
            return kMenuCalculationFutures;
        case kOptionViewPortfolio:
            return kMenuCalculationPortfolio;
        case kOptionViewModulator:
            return kMenuCalculationDidedez;
        case kOptionViewQuotes:
            return kMenuCalculationQuotes;
        case kOptionViewCalls:
        case kOptionViewStrikes:
        case kOptionViewPuts:
            return kMenuCalculationOptions;
        default:
            return 0;
    }
}

CTableView_OptionCalculator::CTableView_OptionCalculator(const TableViewOptions& options,
                                                         ITableViewServer& server, IOptionDesk* desk,
                                                         HWND mainWindow)
    : CTableView(options, server, mainWindow), m_desk(desk), m_viewKind(options.optionViewType) {
    // Captions take two lines while any caption of the header has a line break.
    m_header.m_wordWrap = 2;
    m_dragHint = kDeskDragHint;
}

CTableView_OptionCalculator::~CTableView_OptionCalculator() {
    // The window goes while the object is still of this class, so a virtual call to
    // ProcessWindowMessage during WM_DESTROY still arrives here. From the base destructor it would
    // no longer reach this class, and OnDestroy would not run.
    if (m_hWnd) DestroyWindow();
}

// Looked up anew on each call instead of being kept, so a changed template is seen at once. The
// result is null without a desk or calculator window, or when the desk finds nothing; the caller
// does not own it.
COptCalcTemplateData* CTableView_OptionCalculator::FindTemplate() const {
    COptCalcTemplateData* found = nullptr;
    if (m_desk && m_calculatorWindow) m_desk->FindWindowTemplate(m_calculatorWindow, found);
    return found;
}

const SOptCalcViewSettings* CTableView_OptionCalculator::FindTableSettings() const {
    const COptCalcTemplateData* found = FindTemplate();
    return found ? found->GetTableSettings(OptionViewTemplateTable(m_viewKind)) : nullptr;
}

const SOptCalcSubSettings* CTableView_OptionCalculator::FindSubSettings() const {
    const SOptCalcViewSettings* settings = FindTableSettings();
    // Kinds that are not option lists have part -1 and use entry 0, the same index as the calls
    // have in their own table. An index past the end of subSettings gives null instead of reading
    // beyond it.
    const int part = std::max(OptionViewPart(m_viewKind), 0);
    return settings && static_cast<size_t>(part) < settings->subSettings.size() ? &settings->subSettings[part]
                                                                                : nullptr;
}

// Posting rather than sending lets the current message finish first, so the calculator acts on the
// state the list has reached by then.
void CTableView_OptionCalculator::PostToCalculator(UINT message, WPARAM wParam, LPARAM lParam) const {
    if (m_calculatorWindow) PostMessage(m_calculatorWindow, message, wParam, lParam);
}

// Compares with the list's own handle, so focus in a child of the list, such as its header, does
// not count.
bool CTableView_OptionCalculator::HasFocus() const { return m_list.m_hWnd && GetFocus() == m_list.m_hWnd; }

BOOL CTableView_OptionCalculator::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam,
                                                       LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_CREATE:
            result = OnCreate();
            return TRUE;
        case WM_DESTROY:
            // WM_DESTROY reaches a parent before its children are destroyed, so the list and its
            // editors still exist here. The edit is closed and the closed editors released before
            // OnDestroy and the base class take the rest down.
            EndCellEdit(false);
            ReleaseClosedEditors();
            OnDestroy();
            return CTableView::ProcessWindowMessage(window, message, wParam, lParam, result);
        case WM_SIZE:
            OnSize(wParam);
            result = 0;
            return TRUE;
        case WM_NOTIFY: {
            // A notification OnNotify does not mark as handled goes on to the base class, whose
            // result replaces the one from here. This is also the way of a header width change,
            // which OnNotify acts on without claiming it.
            bool handled = false;
            result = OnNotify(*reinterpret_cast<NMHDR*>(lParam), handled);
            if (handled) return TRUE;
            return CTableView::ProcessWindowMessage(window, message, wParam, lParam, result);
        }
        case WM_COMMAND:
            if (OnDeskCommand(LOWORD(wParam), HIWORD(wParam), result)) return TRUE;
            return CTableView::ProcessWindowMessage(window, message, wParam, lParam, result);
        case WM_CONTEXTMENU:
            OnDeskContextMenu();
            result = 0;
            return TRUE;
        case WM_KEYDOWN:
            if (OnDeskKeyDown(wParam)) {
                result = 1;
                return TRUE;
            }
            return CTableView::ProcessWindowMessage(window, message, wParam, lParam, result);
        case WM_LBUTTONDOWN:
            if (m_list.m_hWnd) SetFocus(m_list.m_hWnd);
            return CTableView::ProcessWindowMessage(window, message, wParam, lParam, result);
        case kReleaseEditorsMessage:
            ReleaseClosedEditors();
            result = 0;
            return TRUE;
        case WM_VSCROLL:
            // The list scrolls as it would; the other option lists follow once it has.
            EndCellEdit(true);
            PostToCalculator(kOptionDeskScrollMessage, static_cast<WPARAM>(m_viewKind), 0);
            result = 0;
            return TRUE;
        case WM_MOUSEWHEEL:
            EndCellEdit(true);
            // The wheel distance is the signed high word of wParam. Without the cast to short a
            // step of -120 would arrive as 65416 and scroll the followers the wrong way.
            PostToCalculator(kOptionDeskScrollMessage, static_cast<WPARAM>(m_viewKind),
                             static_cast<LPARAM>(static_cast<short>(HIWORD(wParam))));
            result = 0;
            return TRUE;
        case WM_HSCROLL:
            EndCellEdit(true);
            result = 0;
            return TRUE;
        case WM_TABLEVIEW_APPLY_TEMPLATE:
            result = OnApplyTemplateMessage(wParam);
            return TRUE;
        default:
            return CTableView::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
}

// ---- the window ----

LRESULT CTableView_OptionCalculator::OnCreate() {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // The strip under an option list stands in for a horizontal scroll bar it does not show.
    if (IsOptionList(m_viewKind))
        m_filler = CreateWindowEx(0, "Static", "", WS_CHILD, 0, 0, 0, 0, m_hWnd, nullptr, nullptr, nullptr);
    m_list.SetOwner(m_hWnd);
    // Returning -1 from WM_CREATE makes the creation of the whole window fail.
    if (!m_list.Create(m_hWnd, client, kDeskListStyle, 0, kListId)) return -1;
    // With a zero mask the message replaces all extended styles at once. ApplyViewSettings later
    // passes LVS_EX_GRIDLINES as the mask, so it switches the grid lines and leaves full row
    // selection alone.
    SendMessage(m_list.m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    if (m_viewKind == kOptionViewStrikes) m_list.SetHiddenScrollBars(SB_BOTH);
    GetHeaderImages();
    STableCatalogInfo info;
    if (!m_options.composite && m_server.FindCatalogTable(m_options.table, info)) m_tableType = info.type;
    // A failure in here is reported but does not stop the window from being created. The
    // representation may then be null, or exist without a connection, and m_ready is not set; this
    // is why later methods test both the pointer and IsConnected.
    try {
        QvDb2::CDataSource& source = m_server.GetDataSource();
        if (m_options.composite)
            m_representation = std::make_unique<QvDb2::CCompositeTableRepresentation>(
                source, CompositeTableInfo(source, m_options.compositeDefinition), this, this);
        else
            m_representation = std::make_unique<QvDb2::CFormulaTableRepresentation>(
                source, m_options.table.c_str(), this, this);
        // Columns, sort order, filter and custom sort are handed over before Connect and Refresh,
        // so the first rows already arrive with them applied.
        m_representation->SetColumns(m_options.columns);
        m_representation->SetSortOrder(m_options.sort, m_options.order);
        if (m_hasFilter) m_representation->SetFilter(m_filter);
        if (m_customSort) m_representation->SetCustomSort(m_customSort.get());
        m_representation->Connect();
        m_representation->Refresh();
        m_representation->GetQuoteColumns(m_priceColumns);
        m_ready = true;
    } catch (const Win32::CException& e) {
        ReportError(e);
    }
    // The underlying of a futures view is the first value its filter holds for I_EMITENT. It has
    // to be read before m_filter is reset below. The registration with the desk is undone in
    // OnDestroy, and WarnOfQuoteLists uses the same name.
    if (m_viewKind == kOptionViewFutures && m_hasFilter && m_representation) {
        std::vector<CVarType> issuers;
        const int column = m_representation->GetBaseAcronymIndex("I_EMITENT");
        if (column >= 0 && m_filter.GetFilterValuesAt(column, issuers) > 0) {
            m_underlying = issuers.front().GetString();
            if (m_desk && !m_underlying.empty()) m_desk->RegisterUnderlying(m_underlying);
        }
    }
    m_filter = QvDb2::CTableFilter();
    if (const HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(static_cast<WORD>(kGroupImagesBitmap)))) {
        // Room for two images: index 0 shows a folded group and index 1 an unfolded one, the
        // values GroupImage returns. The image list keeps its own copy of the pixels, so the
        // bitmap can be deleted right after it is added.
        m_groupImages = ImageList_Create(kGroupImageSize, kGroupImageSize, ILC_COLOR32 | ILC_MASK, 2, 0);
        ImageList_AddMasked(m_groupImages, bitmap, kGroupImageMask);
        DeleteObject(bitmap);
    }
    if (HasGroupImages(m_viewKind) && m_groupImages)
        SendMessage(m_list.m_hWnd, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_groupImages));
    if (m_hotKeysManager) m_hotKeysManager->AddHandler(this);
    SetTimer(m_hWnd, kDeskViewTimer, 1000, nullptr);
    CreateToolTip();
    return 0;
}

// Unregisters under the same conditions as OnCreate registered, then clears the name so that a
// second run would not unregister twice.
void CTableView_OptionCalculator::OnDestroy() {
    if (m_viewKind == kOptionViewFutures && m_desk && !m_underlying.empty())
        m_desk->UnregisterUnderlying(m_underlying);
    m_underlying.clear();
    if (m_groupImages) {
        // The list would destroy an attached image list along with itself. Taking it off first
        // leaves ImageList_Destroy below as the only release.
        if (m_list.m_hWnd) SendMessage(m_list.m_hWnd, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
        ImageList_Destroy(m_groupImages);
        m_groupImages = nullptr;
    }
    if (m_filler) ::DestroyWindow(m_filler);
    m_filler = nullptr;
}

void CTableView_OptionCalculator::OnSize(WPARAM type) {
    // The new size in the message is not used; the methods below read the client area themselves.
    // That allows other methods to post WM_SIZE with a zero lParam just to have the layout redone.
    if (type == kDeskSizeMinimized || !m_list.m_hWnd) return;
    LayoutList();
    // The strikes list has its one column stretched to the full client width. It needs a header to
    // have columns at all, hence the test.
    if (m_viewKind == kOptionViewStrikes && SendMessage(m_list.m_hWnd, LVM_GETHEADER, 0, 0)) {
        RECT client{};
        GetClientRect(m_hWnd, &client);
        SendMessage(m_list.m_hWnd, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(std::max<LONG>(client.right, 0), 0));
    }
}

// Keeps the row area of an option list equally high whether or not it has a horizontal scroll bar:
// either the bar takes SM_CYHSCROLL inside the list, or the list is made shorter by that much and
// the strip fills the gap. Rows of lists in windows of equal height thus stay level.
void CTableView_OptionCalculator::LayoutList() {
    if (!m_list.m_hWnd) return;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const int width = client.right;
    int height = client.bottom;
    bool filler = false;
    if (m_viewKind == kOptionViewCalls || m_viewKind == kOptionViewPuts) {
        SCROLLINFO bar{};
        bar.cbSize = sizeof bar;
        // The range counts from 0 to nMax inclusive, so everything fits once the page is larger
        // than nMax. With nMax 499 a page of 500 needs no bar and the strip shows; a page of 400
        // needs one and the list keeps the full height. If GetScrollInfo fails, the strip stays
        // hidden as well.
        bar.fMask = SIF_RANGE | SIF_PAGE;
        // A list that needs no horizontal scroll bar leaves its room to the strip.
        if (GetScrollInfo(m_list.m_hWnd, SB_HORZ, &bar) && static_cast<int>(bar.nPage) > bar.nMax) {
            height -= GetSystemMetrics(SM_CYHSCROLL);
            filler = true;
        }
    } else if (m_viewKind == kOptionViewStrikes) {
        // The strikes have their scroll bars hidden, so they give up this room in every case.
        height -= GetSystemMetrics(SM_CYHSCROLL);
        filler = true;
    }
    // In a window lower than a scroll bar the height turns negative, for instance 10 - 17 = -7,
    // and is held at 0.
    SetWindowPos(m_list.m_hWnd, nullptr, 0, 0, width, std::max(height, 0), SWP_NOZORDER | SWP_SHOWWINDOW);
    if (filler && m_filler)
        SetWindowPos(m_filler, nullptr, 0, std::max(height, 0), width, GetSystemMetrics(SM_CYHSCROLL),
                     SWP_NOZORDER | SWP_SHOWWINDOW);
    else if (m_filler)
        ShowWindow(m_filler, SW_HIDE);
}

// ---- the list's notifications ----

LRESULT CTableView_OptionCalculator::OnNotify(NMHDR& header, bool& handled) {
    // Header notifications carry the header's handle, so they must be dealt with before the
    // hwndFrom test below, which would drop them. The code is sent before the width changes, so
    // the open edit ends while its cell is still in the old place.
    if (header.code == HDN_ITEMCHANGING) {
        EndCellEdit(true);
        if (IsOptionList(m_viewKind)) {
            const SOptCalcViewSettings* settings = FindTableSettings();
            if (m_viewKind == kOptionViewCalls && settings && settings->useGrid) {
                SendMessage(m_list.m_hWnd, WM_SETREDRAW, TRUE, 0);
                InvalidateRect(m_list.m_hWnd, nullptr, TRUE);
            }
            // The strip follows once the header has its new widths.
            PostMessage(m_hWnd, WM_SIZE, kDeskSizeRestored, 0);
        }
        return 0;
    }
    if (header.hwndFrom != m_list.m_hWnd) return 0;
    switch (header.code) {
        case LVN_GETDISPINFO:
            handled = true;
            OnGetDispInfo(reinterpret_cast<NMLVDISPINFO&>(header));
            return 0;
        case LVN_ITEMCHANGED:
            handled = true;
            return OnItemChanged(reinterpret_cast<NMLISTVIEW&>(header));
        case NM_CLICK:
            handled = true;
            OnDeskClick(reinterpret_cast<NMITEMACTIVATE&>(header));
            return 0;
        case NM_DBLCLK: {
            handled = true;
            const auto& click = reinterpret_cast<NMITEMACTIVATE&>(header);
            OnDeskDoubleClick(click.iItem, click.iSubItem);
            return 0;
        }
        case NM_RCLICK:
            // Taken: the list asks for no second menu where the first one's item was clicked.
            handled = true;
            OnDeskContextMenu();
            return 1;
        case LVN_KEYDOWN:
            // The view's own keys come to it from the list; the table view's key handling of the list
            // does not run.
            handled = true;
            return 0;
        case LVN_COLUMNCLICK:
            handled = true;
            if (m_representation && m_representation->IsConnected())
                OnDeskHeaderClick(reinterpret_cast<NMLISTVIEW&>(header).iSubItem);
            return 0;
        default:
            return 0;
    }
}

// A group row is one of kind 0. A row out of range, a missing column, an empty kind or an
// exception all count as no group, so callers may pass an unchecked row, -1 included.
bool CTableView_OptionCalculator::IsGroupRow(int row) const {
    if (!m_representation || !m_representation->IsConnected() || row < 0 || row >= DisplayedRowCount())
        return false;
    try {
        if (m_representation->GetBaseAcronymIndex("I_COLUMN_TYPE_CALCOPTION") < 0) return false;
        const CVarType& type =
            m_representation->GetBaseField(static_cast<unsigned>(row), "I_COLUMN_TYPE_CALCOPTION");
        return type.HasValue() && type.GetLong() == 0;
    } catch (const Win32::CException&) {
        return false;
    }
}

void CTableView_OptionCalculator::OnGetDispInfo(NMLVDISPINFO& info) {
    LVITEM& item = info.item;
    if (!m_representation || !m_representation->IsConnected()) return;
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        // The buffer starts out empty, so a cell that is not to be shown comes out blank instead
        // of with leftover text.
        item.pszText[0] = 0;
        bool shown = true;
        if (IsOptionList(m_viewKind) && IsGroupRow(item.iItem)) {
            // A series' row shows its cells only without the grid, which draws it as a band.
            const SOptCalcViewSettings* settings = FindTableSettings();
            // Without template settings the row stays blank too.
            shown = settings && !settings->useGrid;
        } else if (m_viewKind == kOptionViewModulator && !IsGroupRow(item.iItem)) {
            try {
                // In the modulator list the position name appears on the group row only; its
                // members leave that column blank. If the lookup throws, shown keeps its value and
                // the cell is filled.
                const int base = m_representation->GetBaseColumnIndex(static_cast<unsigned>(item.iSubItem));
                shown = base != m_representation->GetBaseAcronymIndex("I_POSITION_NAME_CALCOPTION");
            } catch (const Win32::CException&) {
            }
        }
        if (shown) {
            const std::string text = CellText(item.iItem, item.iSubItem);
            // strncpy adds no terminator when the text fills the space, so the last character is
            // set by hand. With cchTextMax 10 at most 9 characters of the text remain.
            std::strncpy(item.pszText, text.c_str(), static_cast<size_t>(item.cchTextMax) - 1);
            item.pszText[item.cchTextMax - 1] = 0;
        }
    }
    if ((item.mask & LVIF_IMAGE) && item.iSubItem == 0) item.iImage = GroupImage(item.iItem);
}

// Returns -1 for no image, 0 for folded and 1 for unfolded. The fold flag is kept on the members,
// not on the group row, so the first member found speaks for the group.
int CTableView_OptionCalculator::GroupImage(int row) {
    if (!HasGroupImages(m_viewKind) || !IsGroupRow(row)) return -1;
    try {
        QvDb2::CRow group;
        QvDb2::CTable& table = m_representation->GetTableAndRow(static_cast<unsigned>(row), &group, nullptr);
        const std::vector<const char*> key = GroupKey(m_options.table, table);
        if (key.empty()) return -1;
        for (const char* acronym : key)
            if (table.GetColumnIndex(acronym, -1) < 0) return 0;
        // Portfolio groups are also matched by client, so positions of the same name held for
        // different clients stay separate groups.
        const std::vector<QvDb2::CRow> members =
            GroupMembers(table, group, key, m_viewKind == kOptionViewPortfolio);
        // A modulator position without instruments shows itself unfolded.
        if (members.empty()) return m_viewKind == kOptionViewModulator ? 1 : 0;
        return FieldOf(table, members.front(), "I_EXTRACTED_CALCOPTION").GetLong() != 0 ? 1 : 0;
    } catch (const Win32::CException&) {
        return 0;
    }
}

// Flips the fold flag on the group's members and hands them to the desk to store. Returns false
// when there is no desk, the row is no group, or the key or flag columns are missing, and
// otherwise what the desk answers.
bool CTableView_OptionCalculator::ToggleGroup(int row) {
    if (!m_desk || !IsGroupRow(row)) return false;
    try {
        QvDb2::CRow group;
        QvDb2::CTable& table = m_representation->GetTableAndRow(static_cast<unsigned>(row), &group, nullptr);
        const std::vector<const char*> key = GroupKey(m_options.table, table);
        const int extracted = table.GetColumnIndex("I_EXTRACTED_CALCOPTION", -1);
        if (key.empty() || extracted < 0) return false;
        for (const char* acronym : key)
            if (table.GetColumnIndex(acronym, -1) < 0) return false;
        std::vector<QvDb2::CRow> members =
            GroupMembers(table, group, key, m_viewKind == kOptionViewPortfolio);
        // Each member is flipped from its own value: 0 becomes 1, and anything else becomes 0.
        for (QvDb2::CRow& member : members)
            member.SetField(
                static_cast<unsigned>(extracted),
                CVarType(member.GetField(static_cast<unsigned>(extracted)).GetLong() != 0 ? 0 : 1));
        // Drawing is off while the rows are stored, so the list repaints once and not per row. The
        // catch block turns it on again; otherwise an exception would leave the list frozen.
        SetListRedraw(false);
        const bool stored = m_desk->StoreDeskRows(m_options.table, members);
        SetListRedraw(true);
        InvalidateList(true);
        return stored;
    } catch (const Win32::CException& e) {
        ReportError(e);
        SetListRedraw(true);
        return false;
    }
}

// Only a list the user works in leads: the others follow it and tell nothing of their own changes.
LRESULT CTableView_OptionCalculator::OnItemChanged(const NMLISTVIEW& record) {
    // Selecting a row in a sibling to follow this list raises the same notification there. Without
    // the focus test the lists would keep answering one another.
    const bool focused = HasFocus();
    if (!focused) return 0;
    if ((record.uNewState & (LVIS_SELECTED | LVIS_FOCUSED)) && GetKeyState(VK_SHIFT) < 0 && m_drawer) {
        m_drawer->Select(record.iItem, -1, false);
        InvalidateList(false);
    }
    // Asked from the list rather than taken from the record, since a change of selection also
    // reports the row that lost it. The value is -1 when nothing is selected, and it is posted as
    // such.
    const int selected =
        static_cast<int>(SendMessage(m_list.m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    PostToCalculator(kOptionDeskSelectMessage, static_cast<WPARAM>(m_viewKind), selected);
    return 0;
}

// ---- columns, header and look from the window's template ----

void CTableView_OptionCalculator::RebuildColumns() {
    const HWND list = m_list.m_hWnd;
    if (!list) return;
    // The old columns go even when there is no connection, so a disconnected view is left without
    // columns rather than with outdated ones.
    DeleteListColumns();
    if (!m_representation || !m_representation->IsConnected()) return;
    if (HasGroupImages(m_viewKind) && m_groupImages)
        SendMessage(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_groupImages));

    const HDC dc = GetDC(list);
    TEXTMETRIC metrics{};
    // The list's font is selected so that the estimated widths fit the text as drawn. The old font
    // must be put back before the device context is released.
    const HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(list, WM_GETFONT, 0, 0)));
    GetTextMetrics(dc, &metrics);
    const QvMeta::CCatalog* catalog = m_server.GetCatalog();
    const std::vector<QvDb2::CColumn>& base = m_representation->GetBaseColumn();
    const int shown = m_representation->GetDisplayedColumnCount();
    for (int i = 0; i < shown; ++i) {
        // The display position is turned into an index into the base columns, which carry the
        // caption, acronym and type. A position without a valid base column is skipped.
        const int baseIndex = m_representation->GetBaseColumnIndex(static_cast<unsigned>(i));
        if (baseIndex < 0 || baseIndex >= static_cast<int>(base.size())) continue;
        const QvDb2::CColumn& info = base[static_cast<size_t>(baseIndex)];
        std::string caption = info.GetProperty(kDeskCaption).GetString();
        const std::string acronym = info.GetProperty(kDeskAcronym).GetString();
        const auto type = static_cast<VARTYPE>(info.GetProperty(kDeskValueType).GetLong());
        // Estimated from the column's own caption, before a catalog title is put above it.
        int width = EstimateColumnWidth(i, baseIndex, caption, dc, metrics);
        const auto* described =
            catalog ? dynamic_cast<const QvMeta::CAcronym*>(catalog->FindObject(acronym, QvMeta::kAcronym))
                    : nullptr;
        const std::string title = described ? described->GetTitle() : std::string();
        // A title "Price" over the caption "Bid" gives "Price\nBid". An untitled "Bid" becomes
        // "Bid\n" in an option list, so headers standing side by side have the same height.
        if (!title.empty())
            caption = title + "\n" + caption;
        else if (IsOptionList(m_viewKind))
            caption += "\n";  // every caption of an option list takes two lines
        const bool centred = i == 0 && HasGroupImages(m_viewKind);
        // Columns whose values come from a dictionary are never right-aligned, whatever their
        // type.
        const bool right =
            info.GetProperty(kDeskDictionary).GetLong() == 0 && IsRightAlignedColumn(type, i == 0);
        LVCOLUMN column{LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM,
                        centred ? LVCFMT_CENTER
                        : right ? LVCFMT_RIGHT
                                : LVCFMT_LEFT,
                        width,
                        caption.data(),
                        0,
                        i,
                        0,
                        0};
        SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
        UpdateHeaderImage(i);
    }
    SelectObject(dc, oldFont);
    ReleaseDC(list, dc);

    ShowRebuiltRows();
    if (m_viewKind == kOptionViewCalls) {
        // The calls show their right-hand columns, those next to the strikes.
        SCROLLINFO bar{};
        bar.cbSize = sizeof bar;
        bar.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
        if (GetScrollInfo(list, SB_HORZ, &bar)) {
            // LVM_SCROLL moves by a distance, not to a position, which works here because the
            // columns have just been rebuilt. With nMax 799, a page of 400 and a 17 pixel vertical
            // bar the list moves 799 - 400 - 17 = 382 pixels. A list that fits gives a negative
            // distance and does not move.
            const int dx = bar.nMax - static_cast<int>(bar.nPage) - GetSystemMetrics(SM_CXVSCROLL);
            if (dx > 0) SendMessage(list, LVM_SCROLL, static_cast<WPARAM>(dx), 0);
        }
    }
    if (m_viewKind == kOptionViewStrikes && shown > 0) {
        RECT client{};
        GetClientRect(m_hWnd, &client);
        SendMessage(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(std::max<LONG>(client.right, 0), 0));
    }
}

void CTableView_OptionCalculator::SetupDeskHeader() {
    const HWND header = reinterpret_cast<HWND>(SendMessage(m_list.m_hWnd, LVM_GETHEADER, 0, 0));
    if (!header) return;
    // LoadState can come here a second time after ApplyViewSettings already has, so the earlier
    // subclassing is taken off before the header is taken over again.
    if (m_header.m_hWnd) m_header.UnsubclassWindow();
    m_header.SubclassWindow(header);
    SendMessage(header, HDM_SETIMAGELIST, HDSIL_NORMAL, reinterpret_cast<LPARAM>(GetHeaderImages()));
    m_header.SetCenterCaptions(true);
    if (m_viewKind == kOptionViewStrikes) m_header.EnableColumnResize(false);
    // Without settings for this part the header keeps its present colours and font.
    if (const SOptCalcSubSettings* look = FindSubSettings()) {
        m_header.SetTextColor(look->headerFontColor);
        m_header.SetHeaderFont(&look->headerFont);
        m_header.SetBkColor(look->headerColor);
    }
    InvalidateRect(header, nullptr, TRUE);
}

void CTableView_OptionCalculator::ApplyViewSettings() {
    const HWND list = m_list.m_hWnd;
    if (!list) return;
    // Drawing stays off while columns and colours change. Each early return below must turn it on
    // again, or the list would stop painting.
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    if (!m_representation || !m_representation->IsConnected()) {
        SendMessage(list, WM_SETREDRAW, TRUE, 0);
        return;
    }
    if (m_drawer) m_drawer->ApplySettings();
    const SOptCalcViewSettings* settings = FindTableSettings();
    if (!settings) {
        SendMessage(list, WM_SETREDRAW, TRUE, 0);
        return;
    }
    SendMessage(list, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(settings->bgColor));
    // With the template's grid the drawers paint their own coloured lines.
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES,
                settings->useGrid ? 0 : LVS_EX_GRIDLINES);
    ApplyTemplateColumns();
    // ApplyTemplateColumns leaves early when the template has no column set for this table, and
    // for the puts it reverses the order only after its own rebuild. This second pass gives the
    // list its columns in both cases and shows the reversed order.
    RebuildColumns();
    SetupDeskHeader();
    if (IsOptionList(m_viewKind)) LayoutList();
    SendMessage(list, LVM_UPDATE, 0, 0);
    if (const HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0)))
        InvalidateRect(header, nullptr, TRUE);
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void CTableView_OptionCalculator::ApplyTemplateColumns() {
    // The strikes list keeps its columns; a template does not change them.
    if (m_viewKind == kOptionViewStrikes || !m_representation || !m_representation->IsConnected()) return;
    const COptCalcTemplateData* found = FindTemplate();
    if (!found) return;
    const auto set = found->GetColumnSets().find(GetBaseTableName());
    if (set == found->GetColumnSets().end()) return;
    // Takes the visible columns in the template's order and drops those the representation does
    // not know. Visible A, hidden B and visible C with indexes 4, 2 and 7 give 4, 7.
    std::vector<int> columns;
    for (const SOptCalcColumn& column : set->second.columns)
        if (column.visible)
            if (const int index = m_representation->GetBaseAcronymIndex(column.acronym.c_str()); index >= 0)
                columns.push_back(index);
    // The options are kept in step with the representation, since OnCreate sets up the columns
    // from them.
    m_options.columns = columns;
    m_representation->SetColumns(columns);
    m_columnsChanged = true;
    SetListRedraw(false);
    RebuildColumns();
    if (DisplayedRowCount() > 0) UpdateWindow(m_list.m_hWnd);
    SetListRedraw(true);
    InvalidateList(true);
    RequeueLiveExport();
    // Mirrored only right after the template's order was taken: mirroring again would undo it.
    MirrorPutColumns();
    if (m_viewKind == kOptionViewPuts) PostMessage(m_hWnd, WM_SIZE, kDeskSizeRestored, 0);
}

void CTableView_OptionCalculator::MirrorPutColumns() {
    if (m_viewKind != kOptionViewPuts || !m_representation || !m_representation->IsConnected()) return;
    std::vector<int> columns;
    m_representation->GetDisplayedColumns(columns);
    // Columns 4, 7, 9 become 9, 7, 4, so the puts run opposite to the order in the template. Only
    // the representation and the options change here; the list's own columns follow at the next
    // RebuildColumns.
    std::reverse(columns.begin(), columns.end());
    m_options.columns = columns;
    m_representation->SetColumns(columns);
    m_columnsChanged = true;
    SetListRedraw(false);
    if (DisplayedRowCount() > 0) UpdateWindow(m_list.m_hWnd);
    SetListRedraw(true);
    InvalidateList(true);
    RequeueLiveExport();
}

bool CTableView_OptionCalculator::ApplyTemplateByName(const std::string& name) {
    COptCalcTemplateData* found = FindTemplate();
    if (!found) return false;
    // A template that cannot be loaded is replaced by the initial columns and the view is still
    // refreshed. The result is therefore true whenever the window has a template object, even if
    // the named one failed to load.
    if (!found->LoadTemplate(kTemplateOptionCalc, name)) {
        found->InitTableColumns();
        // The built-in look is no failure.
        if (name != GetDefaultTemplateName()) m_server.LogError("", kDeskTemplateFailure);
    }
    ApplyViewSettings();
    return true;
}

LRESULT CTableView_OptionCalculator::OnApplyTemplateMessage(WPARAM wParam) {
    // The message carries ownership of a heap record in wParam. It is freed here on every way out,
    // exceptions included, so the sender must not use it after posting.
    const std::unique_ptr<STableViewTemplateApply> record(reinterpret_cast<STableViewTemplateApply*>(wParam));
    try {
        if (record) {
            if (m_desk) m_desk->ApplyTemplateToWindow(m_calculatorWindow, record->name);
            ApplyTemplateByName(record->name);
        } else if (const COptCalcTemplateData* found = FindTemplate(); found && m_desk) {
            // Without a record the window's current template is applied again by its name, through
            // the desk alone.
            m_desk->ApplyTemplateToWindow(m_calculatorWindow, found->GetName());
        }
    } catch (const Win32::CException& e) {
        ReportError(e);
    }
    return 0;
}

// ---- the desktop ----

std::unique_ptr<Win32::CConfigNode> CTableView_OptionCalculator::CreateConfigDataNode(bool templateOnly) {
    std::unique_ptr<Win32::CConfigNode> node;
    if (templateOnly) {
        node = Win32::CConfigNode::Create("table_view_config_data");
    } else {
        // A full save builds on the node the template writes. Without a template there is nothing
        // to save and the caller gets null.
        const COptCalcTemplateData* found = FindTemplate();
        if (!found) return nullptr;
        node = found->Save();
        node->SetAttribute("TemplateColumnsName", GetColumnTemplateName().c_str());
        node->SetAttribute("TemplateViewName", GetViewTemplateName().c_str());
        // LoadState reads octype back to restore the kind of the view.
        node->AddChild("optioncalculator")->SetAttributeInt("octype", m_viewKind);
        if (m_viewKind == kOptionViewCalls) {
            std::vector<std::string> names;
            CollectCollapsedNames(names);
            // Despite its name, this element lists the options that are folded; LoadState passes
            // the same names to FoldOptions.
            Win32::CConfigNode* groups = node->AddChild("expandedgroups");
            for (const std::string& name : names)
                groups->AddChild("group")->SetAttribute("name", name.c_str());
        }
    }
    node->SetAttributeUInt64("clientwnd", static_cast<ULONGLONG>(reinterpret_cast<std::uintptr_t>(m_hWnd)));
    return node;
}

// Gathers the names of the options whose fold flag is 0, limited to the root of the first
// displayed row because the table may hold options of other roots. The list stays empty when one
// of the columns checked below is missing.
void CTableView_OptionCalculator::CollectCollapsedNames(std::vector<std::string>& names) {
    names.clear();
    if (!m_representation || !m_representation->IsConnected() || DisplayedRowCount() == 0) return;
    try {
        QvDb2::CRow first;
        QvDb2::CTable& table = m_representation->GetTableAndRow(0, &first, nullptr);
        for (const char* acronym : {"I_PDATE", "I_EMITENT", "I_EXTRACTED_CALCOPTION", "I_NAME", "I_ROOT"})
            if (table.GetColumnIndex(acronym, -1) < 0) return;
        const std::string root = TextOf(table, first, "I_ROOT");
        table.ForEachRow([&](const QvDb2::CRow& row) {
            if (KindOf(table, row) == 1 && TextOf(table, row, "I_ROOT") == root &&
                FieldOf(table, row, "I_EXTRACTED_CALCOPTION").GetLong() == 0)
                names.push_back(TextOf(table, row, "I_NAME"));
        });
    } catch (const Win32::CException&) {
        // What was found so far stays.
    }
}

bool CTableView_OptionCalculator::LoadState(const Win32::CConfigNode* element) {
    try {
        std::string name;
        if (element) {
            if (const Win32::CConfigNode* calculator = element->FindChild("optioncalculator"))
                m_viewKind = calculator->GetAttributeInt("octype", 0);
            // A menu already within the calculator's range is kept; another one is replaced by the
            // menu of the view's kind. The test relies on the calculator menu values lying
            // together, from Didedez to Portfolio.
            if (m_options.ctxMenu < kMenuCalculationDidedez ||
                m_options.ctxMenu > kMenuCalculationPortfolio) {
                if (const int menu = OptionViewMenuKind(m_viewKind)) {
                    m_options.ctxMenu = menu;
                    SetContextMenu(CreateTableViewContextMenu(menu));
                }
            }
            name = element->GetAttribute("TemplateName", "");
            // An element without a template name holds the settings itself, so they are loaded
            // straight from it. The default names further down apply only without an element and
            // so cannot overwrite what was loaded here.
            if (name.empty()) {
                COptCalcTemplateData* found = FindTemplate();
                if (!found) return false;
                found->Load(*element);
                ApplyViewSettings();
                if (m_viewKind == kOptionViewModulator)
                    PostToCalculator(kOptionDeskTemplateLoadedMessage, 0, 0);
            }
        } else if (CTemplateStore* store = GetTemplateStore()) {
            name = store->GetHost().GetDefaultTemplateName(kTemplateOptionCalc, 0);
        }
        if (name.empty() && !element) name = GetDefaultTemplateName();
        if (!name.empty()) {
            ApplyTemplateByName(name);
            if (m_viewKind == kOptionViewModulator && m_calculatorWindow) {
                // The name travels as a heap string. Once PostMessage succeeds the receiver owns
                // it, hence the release; if posting fails, the unique_ptr still frees it.
                auto text = std::make_unique<std::string>(name);
                if (PostMessage(m_calculatorWindow, kOptionDeskApplyTemplateMessage,
                                reinterpret_cast<WPARAM>(text.get()), 0))
                    text.release();
            }
        }
        // ApplyTemplateByName does nothing without a template, and ApplyViewSettings leaves early
        // without table settings. Rebuilding here gives the list its columns and header in those
        // cases too.
        RebuildColumns();
        SetupDeskHeader();
        if (const Win32::CConfigNode* groups = element ? element->FindChild("expandedgroups") : nullptr;
            groups && m_viewKind == kOptionViewCalls) {
            std::vector<std::string> names;
            for (int i = 0; i < groups->GetChildCount(); ++i)
                names.emplace_back(groups->GetChild(i)->GetAttribute("name", ""));
            FoldOptions(names);
        }
        // Comes last, and for the futures view only, because m_underlying is set for that kind
        // alone.
        if (m_viewKind == kOptionViewFutures) WarnOfQuoteLists();
    } catch (const Win32::CException& e) {
        ReportError(e);
    }
    return false;
}

// Options built from now on come folded; those already on the desk fold now.
void CTableView_OptionCalculator::FoldOptions(const std::vector<std::string>& names) {
    if (!m_desk || names.empty()) return;
    // Passed on before the connection is checked, so options that are built later are folded even
    // if the table has no rows yet.
    m_desk->SetCollapsedOptions(names);
    if (!m_representation || !m_representation->IsConnected() || DisplayedRowCount() == 0) return;
    try {
        QvDb2::CTable& table = m_representation->GetTableAndRow(0, nullptr, nullptr);
        const int extracted = table.GetColumnIndex("I_EXTRACTED_CALCOPTION", -1);
        if (extracted < 0) return;
        std::vector<QvDb2::CRow> folded;
        table.ForEachRow([&](const QvDb2::CRow& row) {
            // Rows already folded are left out, so only real changes are stored.
            if (KindOf(table, row) != 1 || FieldOf(table, row, "I_EXTRACTED_CALCOPTION").GetLong() == 0)
                return;
            if (std::find(names.begin(), names.end(), TextOf(table, row, "I_NAME")) == names.end()) return;
            folded.push_back(row);
            folded.back().SetField(static_cast<unsigned>(extracted), CVarType(0));
        });
        // Stored after the scan has ended, so the table does not change while ForEachRow is still
        // walking it.
        if (!folded.empty()) m_desk->StoreDeskRows(m_options.table, folded);
    } catch (const Win32::CException& e) {
        ReportError(e);
    }
}

// Only once the server's initial load is over: before, the lists are still filling.
void CTableView_OptionCalculator::WarnOfQuoteLists() {
    if (!m_desk || !m_desk->IsDeskLoaded() || m_underlying.empty()) return;
    QvDb2::CDataSource& source = m_server.GetDataSource();
    QvDb2::CTable* futures = source.GetTable("QUOTES_PSFU*");
    QvDb2::CTable* options = source.GetTable("QUOTES_PSOP*");
    // Without both quote tables and the I_CALLPUT column the counts would mean nothing, so no
    // warning is given.
    if (!futures || !options || options->GetColumnIndex("I_CALLPUT", -1) < 0) return;
    // ForEachRow offers no early stop here, so found keeps its value once set and the remaining
    // rows skip the text comparison.
    const auto any = [&](QvDb2::CTable& table, const char* acronym) {
        bool found = false;
        table.ForEachRow(
            [&](const QvDb2::CRow& row) { found = found || TextOf(table, row, acronym) == m_underlying; });
        return found;
    };
    std::string message;
    // Futures are matched to the underlying by I_EMITENT, options by I_ROOT. One empty side is
    // enough for the warning.
    if (!any(*futures, "I_EMITENT") || !any(*options, "I_ROOT"))
        message = Format(kEmptyQuotesWarning, m_underlying);
    int calls = 0, puts = 0;
    // An option of the underlying that is not of the call kind counts as a put, one with an empty
    // field included.
    options->ForEachRow([&](const QvDb2::CRow& row) {
        if (TextOf(*options, row, "I_ROOT") != m_underlying) return;
        (FieldOf(*options, row, "I_CALLPUT").GetLong() == kDeskCallKind ? calls : puts)++;
    });
    // Both texts can appear in one message: no futures with 10 calls and 9 puts gives the two
    // together. With no options at all the counts are 0 and 0, so only the first one shows.
    if (calls != puts) message += Format(kUnequalSidesWarning, m_underlying);
    if (!message.empty()) m_server.ShowWarning(kDeskWarningCaption, message);
}
