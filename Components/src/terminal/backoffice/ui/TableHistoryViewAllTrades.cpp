#include "terminal/backoffice/ui/TableHistoryViewAllTrades.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <unordered_set>
#include <utility>

#include "platform/ui/Resource.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/catalog/CatalogObject.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/server/history/HistoryConsumer.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tableview/ui/FilterPopup.h"

namespace {

constexpr UINT kColumnFilterCommand = 32935;
constexpr UINT kSortAscendingCommand = 32936;
constexpr UINT kSortDescendingCommand = 32937;
constexpr UINT kExportExcelCommand = 33098;
// The table view's one-second timer: the sliding window looks at the clock with it.
constexpr UINT_PTR kWindowTimer = 1;
constexpr UINT kSetFrameCaptionMessage = WM_USER + 73;
constexpr int kHistoryViewKind = 10;
constexpr int kLookTemplates = 5;
constexpr int kColumnTemplates = 6;
// The table view takes the move to the desk of a command from here on.
constexpr UINT kFirstDeskCommand = 41000;
constexpr UINT kLastDeskCommand = 41100;

constexpr const char* kLoadingNote = " (Идет загрузка данных...)";

}  // namespace

class CTableHistoryViewAllTrades::CHistoryPart : public CSimpleHistoryConsumer {
public:
    CHistoryPart(CHistoryProvider* provider, CTableHistoryViewAllTrades& view)
        : CSimpleHistoryConsumer(provider), m_view(view) {}
    void OnHistoryRows(const SHistoryRequest& request, const SHistoryRows& rows) override {
        if (request.number == m_view.m_requestNumber) m_view.OnHistoryRows(rows);
    }
    void OnHistoryEnd(const SHistoryRequest& request) override {
        if (request.number == m_view.m_requestNumber) m_view.OnHistoryEnd();
    }

private:
    CTableHistoryViewAllTrades& m_view;
};

class CTableHistoryViewAllTrades::CLivePart : public QvController::CDataConsumer {
public:
    CLivePart(QvController::CDataConsumerSupport* support, CTableHistoryViewAllTrades& view)
        : CDataConsumer(support), m_view(view) {}
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&,
                  bool changed) override {
        // A trade is a new row; a changed one is not a new trade.
        if (!changed) m_view.OnLiveRow(table, newRow);
    }
    void OnDataLoadComplete() override { m_view.OnServerLoaded(); }
    void OnDisconnected() override { m_view.OnServerLost(); }

private:
    CTableHistoryViewAllTrades& m_view;
};

CTableHistoryViewAllTrades::CTableHistoryViewAllTrades(const TableViewOptions& options,
                                                       backoffice::STradesHistoryQuery query,
                                                       ITableViewServer& server, CHistoryProvider* history,
                                                       QvController::CDataConsumerSupport* live,
                                                       HWND mainWindow)
    : CTableView(options, server, mainWindow),
      m_query(std::move(query)),
      m_history(std::make_unique<CHistoryPart>(history, *this)),
      m_live(std::make_unique<CLivePart>(live, *this)) {
    if (QvDb2::CTable* table = server.GetDataSource().GetTable(GetBaseTableName().c_str())) {
        const int name = table->GetColumnIndex("I_NAME", -1);
        for (const backoffice::STradesHistoryCondition& condition : m_query.conditions)
            if (name >= 0 && condition.column == name) m_instrument = condition.value;
    }
    if (m_query.live) m_live->AddTable(GetBaseTableName().c_str());
}

CTableHistoryViewAllTrades::~CTableHistoryViewAllTrades() {
    if (m_query.live) m_live->RemoveTable(GetBaseTableName().c_str());
    if (m_subscribe && !m_subscribed.empty()) m_subscribe(GetBaseTableName(), m_subscribed, false);
}

void CTableHistoryViewAllTrades::SetLiveSubscription(LiveSubscription subscribe) {
    m_subscribe = std::move(subscribe);
    SubscribeLive();
}

// The live trades of the instrument shown, and of no other.
void CTableHistoryViewAllTrades::SubscribeLive() {
    if (!m_subscribe || !m_query.live || m_subscribed == m_instrument) return;
    if (!m_subscribed.empty()) m_subscribe(GetBaseTableName(), m_subscribed, false);
    m_subscribed = m_instrument;
    if (!m_subscribed.empty()) m_subscribe(GetBaseTableName(), m_subscribed, true);
}

BOOL CTableHistoryViewAllTrades::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                      LRESULT& result) {
    switch (message) {
        case WM_TIMER:
            if (wParam != kWindowTimer) break;
            CheckWindow();
            result = 0;
            return TRUE;
        case WM_CONTEXTMENU:
            ShowRowMenu();
            result = 0;
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kColumnFilterCommand:
                    ChooseColumnFilter();
                    result = 0;
                    return TRUE;
                case kSortAscendingCommand:
                case kSortDescendingCommand:
                    Sort(LOWORD(wParam) == kSortAscendingCommand);
                    result = 0;
                    return TRUE;
                case kExportExcelCommand:
                    // The live export reads the table's rows, which this view does not show.
                    result = 0;
                    return TRUE;
                default:
                    break;
            }
            break;
        case WM_NOTIFY: {
            auto& header = *reinterpret_cast<NMHDR*>(lParam);
            if (header.hwndFrom != GetList()) break;
            result = 0;
            switch (header.code) {
                case LVN_GETDISPINFO:
                    result = OnGetDispInfo(reinterpret_cast<NMLVDISPINFO&>(header));
                    return TRUE;
                case NM_CUSTOMDRAW:
                    result = OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(header));
                    return TRUE;
                case LVN_COLUMNCLICK:
                    ShowHeaderMenu(MapColumnIndex(reinterpret_cast<NMLISTVIEW&>(header).iSubItem, true));
                    return TRUE;
                case LVN_ODFINDITEM:
                    result = -1;
                    return TRUE;
                // What the table view does with a row (its menu, a drag, the linked instrument) reads
                // the table's rows: none of it applies to these. The right click's menu is the
                // WM_CONTEXTMENU that follows.
                case NM_RCLICK:
                case NM_DBLCLK:
                case NM_CLICK:
                case LVN_BEGINDRAG:
                case LVN_ITEMCHANGED:
                    return TRUE;
                default:
                    break;
            }
            break;
        }
        default:
            break;
    }
    return CTableView::ProcessWindowMessage(window, message, wParam, lParam, result);
}

std::string CTableHistoryViewAllTrades::GetTitle() {
    if (!GetOptions().title.empty()) return CTableView::GetTitle();
    std::string caption;
    if (const QvMeta::CCatalog* catalog = GetServer().GetCatalog())
        if (const QvMeta::CCatalogObject* table = catalog->FindObject(GetBaseTableName(), QvMeta::kTable))
            caption = table->GetDisplayName();
    if (caption.empty()) caption = "#" + GetBaseTableName();
    std::string title = "История. " + caption;
    if (!m_rows.IsLoaded()) title += kLoadingNote;
    if (m_capped) title += " (первые " + std::to_string(kAnswerCap) + " сделок)";
    return title;
}

LRESULT CTableHistoryViewAllTrades::OnFrameMessage(UINT message, WPARAM wParam, LPARAM) {
    if (message != kLinkApplySelectionMessage) return 0;
    const auto* selection = reinterpret_cast<const SLinkedSelection*>(wParam);
    if (!selection || selection->board.empty() || selection->code.empty()) return 1;
    if (selection->code == m_instrument && selection->board == GetOptions().market) return 0;
    // The view keeps its table: an instrument of a board with another all-trades table leaves it as it was.
    if (GetServer().GetMarketTableName(selection->board, 2) != GetBaseTableName()) return 1;
    QvDb2::CTable* table = GetServer().GetDataSource().GetTable(GetBaseTableName().c_str());
    const int name = table ? table->GetColumnIndex("I_NAME", -1) : -1;
    if (name < 0) return 1;
    for (backoffice::STradesHistoryCondition& condition : m_query.conditions)
        if (condition.column == name) condition.value = selection->code;
    m_instrument = selection->code;
    SubscribeLive();
    RequestHistory();
    return 1;
}

void CTableHistoryViewAllTrades::RebuildColumns() {
    CTableView::RebuildColumns();
    TakeColumns();
    m_rows.Rebuild(Filter());
    ShowCount();
}

void CTableHistoryViewAllTrades::ApplyTemplate(int kind, const std::string& name) {
    CTableView::ApplyTemplate(kind, name);
    TakeColumns();
    m_rows.Rebuild(Filter());
    ShowCount();
}

bool CTableHistoryViewAllTrades::GetWindowDescription(CViewConfig& config, DWORD templateOnly) {
    const bool described = CTableView::GetWindowDescription(config, templateOnly);
    config.atype = kHistoryViewKind;
    return described;
}

HMENU CTableHistoryViewAllTrades::BuildHistoryRowMenu() {
    QvDb2::CTableRepresentationBase* representation = GetRepresentation();
    if (!representation || !representation->IsConnected()) return nullptr;
    const HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildTemplateMenu(kLookTemplates)),
               platform::ui::LoadStringText(IDS_TV_LOOK_SETTINGS).c_str());
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildTemplateMenu(kColumnTemplates)),
               platform::ui::LoadStringText(IDS_TV_COLUMN_SETTINGS).c_str());
    std::map<int, std::string> desks;
    const int current = GetServer().GetWorkspaces(desks);
    const HMENU move = CreatePopupMenu();
    UINT command = kFirstDeskCommand;
    for (const auto& [id, name] : desks) {
        AppendMenu(move, MF_STRING | (id == current ? MF_CHECKED : 0), command, name.c_str());
        if (++command > kLastDeskCommand) break;
    }
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(move),
               platform::ui::LoadStringText(IDS_TV_MOVE_TO_WORKSPACE).c_str());
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    return menu;
}

void CTableHistoryViewAllTrades::ShowRowMenu() {
    const HMENU menu = BuildHistoryRowMenu();
    if (!menu) return;
    POINT at{};
    GetCursorPos(&at);
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
    DestroyMenu(menu);
}

void CTableHistoryViewAllTrades::OnRefreshed() {
    const HWND list = GetList();
    if (!list || !IsWindow(list)) return;
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    RebuildColumns();
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, FALSE);
    if (!m_requested) RequestHistory();
}

void CTableHistoryViewAllTrades::OnDisconnected() {
    ClearRows();
    m_requested = false;
}

int CTableHistoryViewAllTrades::DisplayedRowCount() const { return static_cast<int>(m_rows.Shown().size()); }

const backoffice::TradeRow* CTableHistoryViewAllTrades::ShownRowOfItem(int item) const {
    const auto& shown = m_rows.Shown();
    const int count = static_cast<int>(shown.size());
    if (item < 0 || item >= count) return nullptr;
    return &shown[static_cast<std::size_t>(m_newestFirst ? count - 1 - item : item)];
}

void CTableHistoryViewAllTrades::RequestHistory() {
    if (m_requestNumber != 0) m_history->CancelHistoryRequest(m_requestNumber);
    m_requestNumber = 0;
    ClearRows();
    m_rows.BeginAnswer();
    m_requested = true;
    m_capped = false;
    SHistoryRequest request;
    request.kind = 7;
    request.table = GetBaseTableName();
    for (const backoffice::STradesHistoryCondition& condition : m_query.conditions)
        request.conditions.push_back({condition.column, condition.op, CVarType(condition.value.c_str())});
    if (m_history->GetHistoryProvider()) m_requestNumber = m_history->RequestHistory(request);
    SendTitle();
}

void CTableHistoryViewAllTrades::OnHistoryRows(const SHistoryRows& rows) {
    if (rows.type != kHistoryRows) return;
    for (int i = 0; i < rows.count; ++i) {
        if (m_rows.All().size() >= kAnswerCap) {
            m_capped = true;
            return;
        }
        const SHistoryRow& answered = rows.At<SHistoryRow>(i);
        backoffice::TradeRow row = answered.values;
        if (row.empty()) row.resize(1);
        row[0] = CVarType(answered.key);
        m_rows.AddAnswered(std::move(row));
    }
}

void CTableHistoryViewAllTrades::OnHistoryEnd() {
    m_rows.EndAnswer(Filter());
    ShowCount();
    m_lastMinute = -1;
    if (m_query.hours != 0 && m_hWnd) SetTimer(m_hWnd, kWindowTimer, 1000, nullptr);
    SendTitle();
}

void CTableHistoryViewAllTrades::OnLiveRow(QvDb2::CTable& table, const QvDb2::CRow& row) {
    if (table.GetName() != GetBaseTableName()) return;
    const int name = table.GetColumnIndex("I_NAME", -1);
    if (name < 0 || static_cast<unsigned>(name) >= row.GetFieldCount()) return;
    if (m_instrument != row.GetField(static_cast<unsigned>(name)).GetString()) return;
    backoffice::TradeRow copy;
    copy.reserve(row.GetFieldCount());
    for (unsigned i = 0; i < row.GetFieldCount(); ++i) copy.push_back(row.GetField(i));
    if (m_rows.AddLive(std::move(copy), Filter())) ShowCount();
}

void CTableHistoryViewAllTrades::OnServerLoaded() {
    if (m_requested) RequestHistory();
}

void CTableHistoryViewAllTrades::OnServerLost() {
    if (m_requestNumber != 0) m_history->CancelHistoryRequest(m_requestNumber);
    m_requestNumber = 0;
    ClearRows();
    if (const HWND list = GetList(); list && IsWindow(list)) RebuildColumns();
}

void CTableHistoryViewAllTrades::CheckWindow() {
    if (m_query.hours == 0 || !m_rows.IsLoaded()) return;
    const std::time_t now = m_windowClock ? m_windowClock() : std::time(nullptr);
    const std::int64_t minute = now / 60;
    if (minute == m_lastMinute) return;
    m_lastMinute = minute;
    QvDb2::CTable* table = GetServer().GetDataSource().GetTable(GetBaseTableName().c_str());
    if (!table) return;
    if (m_rows.CutWindow(backoffice::WindowCut(now, m_query.hours), table->GetColumnIndex("I_DATE", -1),
                         table->GetColumnIndex("I_TIME", -1), Filter()) > 0)
        ShowCount();
}

void CTableHistoryViewAllTrades::ClearRows() {
    m_rows.Clear();
    m_historyPage.Clear();
    ShowCount();
}

void CTableHistoryViewAllTrades::ShowCount() {
    m_historyPage.Clear();
    const HWND list = GetList();
    if (!list || !IsWindow(list)) return;
    GetListControl().SetPendingCount(DisplayedRowCount(), 0);
    InvalidateRect(list, nullptr, FALSE);
}

void CTableHistoryViewAllTrades::SendTitle() {
    const HWND parent = m_hWnd ? GetParent(m_hWnd) : nullptr;
    if (!parent) return;
    const std::string title = GetTitle();
    SendMessage(parent, kSetFrameCaptionMessage, reinterpret_cast<WPARAM>(title.c_str()), 0);
}

backoffice::SRowsFilter CTableHistoryViewAllTrades::Filter() {
    QvDb2::CTableRepresentationBase* representation = GetRepresentation();
    if (!representation) return {};
    QvDb2::ColumnFilterMap entries;
    representation->GetFilterValues(entries);
    return backoffice::MakeRowsFilter(entries, representation->GetFilter().GetMatchAny());
}

void CTableHistoryViewAllTrades::TakeColumns() {
    QvDb2::CTableRepresentationBase* representation = GetRepresentation();
    std::vector<int> displayed;
    const int shown = representation ? representation->GetDisplayedColumnCount() : 0;
    for (int i = 0; i < shown; ++i)
        displayed.push_back(representation->GetBaseColumnIndex(static_cast<unsigned>(i)));
    m_rows.SetColumns(displayed, [this, displayed](int column, CVarType& value) {
        QvDb2::CTableRepresentationBase* representation = GetRepresentation();
        const int base = displayed[static_cast<std::size_t>(column)];
        if (representation && representation->IsTranslatedColumn(base))
            representation->TranslateValue(base, value);
    });
}

int CTableHistoryViewAllTrades::TimeColumn() const {
    QvDb2::CTable* table = GetServer().GetDataSource().GetTable(GetBaseTableName().c_str());
    return table ? table->GetColumnIndex("I_TIME", -1) : -1;
}

// The rows stay in key order: the order only says from which end the list shows them.
void CTableHistoryViewAllTrades::Sort(bool ascending) {
    m_newestFirst = !ascending;
    ShowCount();
}

void CTableHistoryViewAllTrades::ShowHeaderMenu(int column) {
    QvDb2::CTableRepresentationBase* representation = GetRepresentation();
    const HMENU menu = representation ? BuildHeaderMenu(column) : nullptr;
    if (!menu) return;
    m_clickedColumn = column;
    SetClickedColumn(column);
    if (representation->GetBaseColumnIndex(static_cast<unsigned>(column)) != TimeColumn()) {
        RemoveMenu(menu, kSortAscendingCommand, MF_BYCOMMAND);
        RemoveMenu(menu, kSortDescendingCommand, MF_BYCOMMAND);
    } else {
        CheckMenuItem(menu, kSortAscendingCommand,
                      MF_BYCOMMAND | (m_newestFirst ? MF_UNCHECKED : MF_CHECKED));
        CheckMenuItem(menu, kSortDescendingCommand,
                      MF_BYCOMMAND | (m_newestFirst ? MF_CHECKED : MF_UNCHECKED));
    }
    const HWND header = reinterpret_cast<HWND>(SendMessage(GetList(), LVM_GETHEADER, 0, 0));
    RECT item{};
    SendMessage(header, HDM_GETITEMRECT, static_cast<WPARAM>(MapColumnIndex(column, false)),
                reinterpret_cast<LPARAM>(&item));
    POINT at{std::max(1, static_cast<int>(item.left)), item.bottom};
    ClientToScreen(header ? header : GetList(), &at);
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
    DestroyMenu(menu);
}

void CTableHistoryViewAllTrades::SetFilterChooser(FilterPopupRunner chooser) {
    m_chooser = std::move(chooser);
}

// The values offered are those of the view's own rows; the choice is the column's filter of the
// representation, which the rows are tested against.
void CTableHistoryViewAllTrades::ChooseColumnFilter() {
    QvDb2::CTableRepresentationBase* representation = GetRepresentation();
    if (!representation || !representation->IsConnected() || m_clickedColumn < 0) return;
    const auto shown = static_cast<unsigned>(m_clickedColumn);
    const int base = representation->GetBaseColumnIndex(shown);
    if (base < 0) return;
    // A dictionary column offers and takes its texts; the filter keeps the stored values.
    const bool dictionary = representation->IsTranslatedColumn(base);
    const auto text = [&](const std::string& value, bool back) {
        return dictionary ? FilterText(base, value, back) : value;
    };
    std::unordered_set<std::string> stored;
    for (const backoffice::TradeRow& row : m_rows.All())
        if (static_cast<std::size_t>(base) < row.size())
            stored.insert(row[static_cast<std::size_t>(base)].GetString());
    std::unordered_set<std::string> values;
    for (const std::string& value : stored) values.insert(text(value, false));
    std::set<std::string> chosen;
    bool isNot = false, isAnd = false;
    representation->GetColumnFilter(shown, chosen, &isNot, &isAnd);
    std::set<std::string> chosenTexts;
    for (const std::string& value : chosen) chosenTexts.insert(text(value, false));
    chosen.swap(chosenTexts);
    const QvDb2::CTable* table = GetServer().GetDataSource().GetTable(GetBaseTableName().c_str());
    const bool date = table && table->GetColumnType(static_cast<unsigned>(base)) == VT_DATE;
    bool confirmed = false;
    if (m_chooser) {
        confirmed = m_chooser(values, chosen, date, isAnd);
    } else {
        CFilterExPopupDlg popup(values, chosen, date, isAnd);
        confirmed = popup.DoModal(m_hWnd) == IDOK;
        if (confirmed) {
            chosen = popup.GetChosenEntries();
            isAnd = popup.IsAndLink();
        }
    }
    if (!confirmed) return;
    std::set<std::string> chosenValues;
    for (const std::string& value : chosen) chosenValues.insert(text(value, true));
    representation->SetColumnFilter(shown, chosenValues, false, isAnd);
    m_rows.Rebuild(Filter());
    UpdateHeaderImage(m_clickedColumn);
    ShowCount();
}

LRESULT CTableHistoryViewAllTrades::OnGetDispInfo(NMLVDISPINFO& info) {
    LVITEM& item = info.item;
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return 0;
    item.pszText[0] = '\0';
    if (GetOptions().useNumColumn && item.iSubItem == 0) {
        GetNumberColumnText(item);
        return 0;
    }
    const int column = MapColumnIndex(item.iSubItem, true);
    const backoffice::TradeRow* row = ShownRowOfItem(item.iItem);
    if (!row || column < 0 || static_cast<std::size_t>(column) >= row->size()) return 0;
    const char* text = (*row)[static_cast<std::size_t>(column)].GetString();
    std::strncpy(item.pszText, text ? text : "", static_cast<std::size_t>(item.cchTextMax) - 1);
    item.pszText[item.cchTextMax - 1] = '\0';
    return 0;
}

LRESULT CTableHistoryViewAllTrades::OnCustomDraw(NMLVCUSTOMDRAW& record) {
    QvDb2::CTableRepresentationBase* representation = GetRepresentation();
    ITableViewCustomDraw* drawer = GetCustomDrawer();
    if (!representation || !representation->IsConnected() || !drawer) return CDRF_DODEFAULT;
    const HWND list = GetList();
    if (record.nmcd.dwDrawStage == CDDS_PREPAINT) {
        // The page the drawer reads: the visible rows, as the list shows them.
        m_historyPage.Clear();
        m_historyPage.representation = representation;
        const int count = DisplayedRowCount();
        const int top = std::max(0, static_cast<int>(SendMessage(list, LVM_GETTOPINDEX, 0, 0)));
        const int rows = std::clamp(static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0)) + 2, 0,
                                    std::max(0, count - top));
        m_historyPage.first = top;
        const auto columns = static_cast<std::size_t>(representation->GetDisplayedColumnCount());
        for (int i = 0; i < rows; ++i) {
            const backoffice::TradeRow* shown = ShownRowOfItem(top + i);
            QvDb2::CRow row;
            if (shown && shown->size() == columns) {
                row.Resize(static_cast<int>(columns));
                for (std::size_t c = 0; c < columns; ++c) row.SetField(static_cast<unsigned>(c), (*shown)[c]);
            }
            m_historyPage.baseRows.push_back(row);
            m_historyPage.rows.push_back(std::move(row));
            m_historyPage.tables.push_back(nullptr);
            m_historyPage.keys.push_back(0);
        }
    } else if (!m_historyPage.Holds(static_cast<int>(record.nmcd.dwItemSpec))) {
        return CDRF_DODEFAULT;
    }
    try {
        return drawer->OnCustomDraw(m_historyPage, record, list);
    } catch (const Win32::CException& e) {
        GetServer().LogError(e.GetWhere(), e.GetMessage());
        return CDRF_DODEFAULT;
    }
}
