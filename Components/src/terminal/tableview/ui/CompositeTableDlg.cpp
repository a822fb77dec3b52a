/*
 * Builds a composite table from tables of one catalog type, which the user moves between an
 * available and a chosen list. List items carry an index into m_tables as item data, so m_tables
 * and both lists must be refilled together, as OnTypeChanged does. A change of type or members
 * clears the collected result, and ComputeColumns builds the columns again when the column chooser
 * or OK next needs them. OnOK completes m_result, and MakeViewOptions turns it into the options of
 * a table view.
 */
#include "terminal/tableview/ui/CompositeTableDlg.h"

#include <algorithm>
#include <utility>

#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/res/server/Resource.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/tableview/TableViewServer.h"
#include "terminal/tableview/ui/ColumnsDlg.h"

using platform::ui::LoadStringText;

namespace {

// The portfolio table that sums the others is no member of a composite of portfolios.
constexpr char kSummaryPortfolio[] = "Сводный портфель";
// Has to match the catalog type in the portfolio row of Types(), since IsLeftOut compares it with
// the type taken from there.
constexpr int kPortfolioType = 10;

std::string ListItemText(HWND list, int index) {
    char text[512] = {};
    if (SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)) == LB_ERR)
        return {};
    return text;
}

}  // namespace

// Removes one star at most: "ABC*" gives "ABC", "ABC**" gives "ABC*", and an empty name comes back
// empty. OnOK adds such a star to some member names, and the catalog lookup needs the name without
// it.
std::string StripTrailingStar(const std::string& name) {
    return !name.empty() && name.back() == '*' ? name.substr(0, name.size() - 1) : name;
}

// The order of the rows is also the order of the type combo box: OnInitDialog adds their texts in
// turn, and the selected index goes straight back into this vector. The vector is built once, on
// first use.
const std::vector<CCompositeTableDlg::SType>& CCompositeTableDlg::Types() {
    static const std::vector<SType> types{
        {IDS_CATEGORY_QUOTES, 1, 6, 0},      {IDS_CATEGORY_ALL_TRADES, 2, 7, 0},
        {IDS_CATEGORY_PORTFOLIO, 10, 5, 1},  {IDS_CATEGORY_ORDERS, 11, 3, 4},
        {IDS_CATEGORY_DEALS, 12, 3, 3},      {IDS_CATEGORY_STOPLOSS, 14, 4, 5},
        {IDS_CATEGORY_TAKEPROFIT, 15, 4, 5}, {IDS_CATEGORY_ADDRESSED_ORDERS, 20, 0, 6},
    };
    return types;
}

CCompositeTableDlg::CCompositeTableDlg(ITableViewServer& server, int serverIndex, bool columnsAllowed)
    : CFormDialog(IDD_COMPOSITE_TABLE),
      m_server(server),
      m_serverIndex(serverIndex),
      m_columnsAllowed(columnsAllowed) {}

// Leaves catalogType, drawer and menu alone, because they depend on the type and stay right when
// only the members change. Empty info.columns is the sign for ComputeColumns to build again.
void CCompositeTableDlg::ClearResult() {
    m_result.name.clear();
    m_result.info = {};
    m_result.chosenColumns.clear();
}

const QvMeta::CCatalogObject* CCompositeTableDlg::FindCatalogTable(const std::string& name) const {
    const QvMeta::CCatalog* catalog = m_server.GetCatalog();
    return catalog ? catalog->FindObject(StripTrailingStar(name), QvMeta::kTable) : nullptr;
}

// Fills the dialog for a new composite, or replays a given one by moving its members across as a
// user would.
BOOL CCompositeTableDlg::OnInitDialog(HWND, LPARAM) {
    platform::ui::CenterWindow(m_hWnd, GetParent(m_hWnd));
    // The two lists and the buttons between them share the width gained; the first size is the least.
    constexpr DWORD kBetween = DLSZ_SIZE_X | DLSZ_MOVE_X | DLSZ_MOVE_Y;
    m_resize.Init(m_hWnd,
                  {{IDC_CT_TYPE, DLSZ_SIZE_X},
                   {IDC_CT_NAME, DLSZ_SIZE_X},
                   {IDOK, DLSZ_MOVE_X},
                   {IDCANCEL, DLSZ_MOVE_X},
                   {IDC_CT_ADD_ALL, kBetween, 1},
                   {IDC_CT_ADD, kBetween, 1},
                   {IDC_CT_SEPARATOR, kBetween, 1},
                   {IDC_CT_REMOVE, kBetween, 1},
                   {IDC_CT_REMOVE_ALL, kBetween, 1},
                   {IDC_CT_AVAILABLE, DLSZ_SIZE_X | DLSZ_SIZE_Y, 1},
                   {IDC_CT_CHOSEN_LABEL, DLSZ_MOVE_X, 1},
                   {IDC_CT_CHOSEN, DLSZ_SIZE_X | DLSZ_SIZE_Y | DLSZ_MOVE_X, 1},
                   {IDC_CT_COLUMNS, DLSZ_MOVE_X | DLSZ_MOVE_Y}},
                  true, true);
    for (const SType& type : Types())
        SendDlgItemMessage(m_hWnd, IDC_CT_TYPE, CB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(LoadStringText(type.text).c_str()));
    SendDlgItemMessage(m_hWnd, IDC_CT_TYPE, CB_SETCURSEL, 0, 0);

    // A copy is needed because OnTypeChanged and MoveSelected both clear m_result while the lists
    // are being filled.
    const SResult kept = m_result;
    if (!kept.info.members.empty())
        if (const QvMeta::CCatalogObject* first = FindCatalogTable(kept.info.members.front().tableName)) {
            const auto& types = Types();
            // The type is judged by the first member alone; when its type has no row here, the
            // combo box stays on the first entry.
            const auto type = std::find_if(types.begin(), types.end(),
                                           [&](const SType& t) { return t.catalogType == first->GetType(); });
            if (type != types.end())
                SendDlgItemMessage(m_hWnd, IDC_CT_TYPE, CB_SETCURSEL,
                                   static_cast<WPARAM>(type - types.begin()), 0);
        }
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the lists have to be filled by a direct call.
    OnTypeChanged();
    if (!kept.info.members.empty()) {
        const HWND available = GetDlgItem(IDC_CT_AVAILABLE);
        // Members that the catalog or the available list does not have are skipped. The position
        // is looked up afresh for each one, since a move removes a row and shifts those below it.
        for (const QvDb2::SCompositeMember& member : kept.info.members) {
            const QvMeta::CCatalogObject* table = FindCatalogTable(member.tableName);
            if (!table) continue;
            const LRESULT at = SendMessage(available, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(table->GetNameEn().c_str()));
            // LB_FINDSTRINGEXACT ignores case, so the text is compared once more to rule out a
            // name that differs only in case.
            if (at == LB_ERR || ListItemText(available, static_cast<int>(at)) != table->GetNameEn()) continue;
            // Index -1 deselects the whole list, so that MoveSelected takes just the one member.
            SendMessage(available, LB_SETSEL, FALSE, -1);
            SendMessage(available, LB_SETSEL, TRUE, at);
            MoveSelected(IDC_CT_AVAILABLE, IDC_CT_CHOSEN);
        }
        // Comes after OnTypeChanged, which has put the type's caption into the name field.
        SetDlgItemText(m_hWnd, IDC_CT_NAME, kept.name.c_str());
        // An edited composite keeps its columns and members until the user changes the members.
        m_result = kept;
        const SType& type =
            Types()[static_cast<size_t>(SendDlgItemMessage(m_hWnd, IDC_CT_TYPE, CB_GETCURSEL, 0, 0))];
        m_result.catalogType = type.catalogType;
        m_result.drawer = type.drawer;
        m_result.menu = type.menu;
    }
    EnableWindow(GetDlgItem(IDC_CT_COLUMNS), m_columnsAllowed);
    return TRUE;
}

// Starts over for the selected type; a name already typed is replaced by the type's caption. The
// type goes into m_result before the lists are filled, because IsLeftOut reads it from there.
void CCompositeTableDlg::OnTypeChanged() {
    ClearResult();
    const LRESULT selected = SendDlgItemMessage(m_hWnd, IDC_CT_TYPE, CB_GETCURSEL, 0, 0);
    if (selected < 0 || selected >= static_cast<LRESULT>(Types().size())) return;
    const SType& type = Types()[static_cast<size_t>(selected)];
    SendDlgItemMessage(m_hWnd, IDC_CT_AVAILABLE, LB_RESETCONTENT, 0, 0);
    SendDlgItemMessage(m_hWnd, IDC_CT_CHOSEN, LB_RESETCONTENT, 0, 0);
    SetDlgItemText(m_hWnd, IDC_CT_NAME, LoadStringText(type.text).c_str());
    m_result.catalogType = type.catalogType;
    m_result.drawer = type.drawer;
    m_result.menu = type.menu;
    m_tables.clear();
    if (const QvMeta::CCatalog* catalog = m_server.GetCatalog()) {
        std::vector<QvMeta::CCatalogObject*> tables;
        catalog->GetObjectsOfKind(QvMeta::kTable, type.catalogType, nullptr, tables, true);
        // m_tables keeps plain pointers to the catalog's objects, so they have to stay alive while
        // the dialog uses them.
        for (const QvMeta::CCatalogObject* table : tables)
            if (table->GetType() == type.catalogType) m_tables.push_back(table);
    }
    for (int i = 0; i < static_cast<int>(m_tables.size()); ++i)
        if (!IsLeftOut(i)) AddItem(IDC_CT_AVAILABLE, i);
}

bool CCompositeTableDlg::IsLeftOut(int table) const {
    return m_result.catalogType == kPortfolioType &&
           m_tables[static_cast<size_t>(table)]->GetNameEn() == kSummaryPortfolio;
}

// The index travels with the item, so the table is found again wherever the list box places the
// text. A negative result means the item was not added and there is nothing to attach the index
// to.
void CCompositeTableDlg::AddItem(int list, int table) {
    const LRESULT at = SendDlgItemMessage(
        m_hWnd, list, LB_ADDSTRING, 0,
        reinterpret_cast<LPARAM>(m_tables[static_cast<size_t>(table)]->GetNameEn().c_str()));
    if (at >= 0) SendDlgItemMessage(m_hWnd, list, LB_SETITEMDATA, static_cast<WPARAM>(at), table);
}

// Moves the selected items and clears the result; without a selection both stay untouched, and so
// do the columns of an edited composite.
void CCompositeTableDlg::MoveSelected(int from, int to) {
    const HWND source = GetDlgItem(from);
    const int count = static_cast<int>(SendMessage(source, LB_GETCOUNT, 0, 0));
    std::vector<int> moved;
    for (int i = 0; i < count; ++i)
        if (SendMessage(source, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
            moved.push_back(static_cast<int>(SendMessage(source, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    if (moved.empty()) return;
    ClearResult();
    for (const int table : moved) AddItem(to, table);
    // Goes from the bottom up because a deletion shifts the items below it. With items 1 and 2 of
    // four to go, deleting 2 first leaves 1 in place; the other way round, item 2 would slip to 1
    // and be passed over.
    for (int i = count - 1; i >= 0; --i) {
        const int table = static_cast<int>(SendMessage(source, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        if (std::find(moved.begin(), moved.end(), table) != moved.end())
            SendMessage(source, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
    }
}

// "Добавить все" keeps to the tables the type lists; "Удалить все" gives them all back.
void CCompositeTableDlg::MoveAll(int from, int to) {
    if (SendDlgItemMessage(m_hWnd, from, LB_GETCOUNT, 0, 0) <= 0) return;
    ClearResult();
    SendDlgItemMessage(m_hWnd, IDC_CT_AVAILABLE, LB_RESETCONTENT, 0, 0);
    SendDlgItemMessage(m_hWnd, IDC_CT_CHOSEN, LB_RESETCONTENT, 0, 0);
    // Refills from m_tables rather than from the source list: apart from the one left out, its
    // tables are spread over the two lists, so the target ends up with them in catalog order.
    for (int i = 0; i < static_cast<int>(m_tables.size()); ++i)
        if (!IsLeftOut(i)) AddItem(to, i);
}

// Returns GetName, while the lists show GetNameEn.
std::vector<std::string> CCompositeTableDlg::GetChosenTableNames() const {
    std::vector<std::string> names;
    const HWND chosen = GetDlgItem(IDC_CT_CHOSEN);
    const int count = static_cast<int>(SendMessage(chosen, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const auto table =
            static_cast<size_t>(SendMessage(chosen, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        // A failed LB_GETITEMDATA gives -1, which becomes a huge size_t and is dropped by this
        // test.
        if (table < m_tables.size()) names.push_back(m_tables[table]->GetName());
    }
    return names;
}

// Does its work once per set of members: columns already present are kept, whether from an earlier
// call or from an edited composite. The name in info is put back afterwards, so BuildColumns
// cannot change it.
void CCompositeTableDlg::ComputeColumns() {
    if (!m_result.info.columns.empty()) return;
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const std::string name = m_result.info.name;
    QvDb2::CCompositeTableRepresentation::BuildColumns(m_server.GetDataSource(), GetChosenTableNames(),
                                                       m_result.info, m_result.chosenColumns);
    m_result.info.name = name;
    SetCursor(previous);
}

// Offers the chosen columns first, ticked and in their present order, then the rest unticked. With
// four columns and chosenColumns {2, 0}, the entries are 2, 0, 1, 3. Cancelling leaves
// chosenColumns as it was.
void CCompositeTableDlg::OnColumns() {
    if (SendDlgItemMessage(m_hWnd, IDC_CT_CHOSEN, LB_GETCOUNT, 0, 0) <= 0) return;
    ComputeColumns();
    const std::vector<QvDb2::CColumn>& columns = m_result.info.columns;
    std::vector<SColumnEntry> entries;
    for (const int n : m_result.chosenColumns)
        if (n >= 0 && n < static_cast<int>(columns.size()))
            entries.push_back({true, columns[static_cast<size_t>(n)].acronym});
    for (int n = 0; n < static_cast<int>(columns.size()); ++n)
        if (std::find(m_result.chosenColumns.begin(), m_result.chosenColumns.end(), n) ==
            m_result.chosenColumns.end())
            entries.push_back({false, columns[static_cast<size_t>(n)].acronym});
    bool chosen = false;
    if (m_chooseColumns) {
        chosen = m_chooseColumns(entries);
    } else {
        // With -1 no row is selected at first, and the empty table name makes the chooser take its
        // captions from the catalog.
        CColumnsDlg chooser(entries, false, &m_server, -1, std::string(), CColumnsDlg::kModeColumnsOnly);
        chosen = chooser.DoModal(m_hWnd) == IDOK;
        if (chosen) entries = chooser.GetColumnSet();
    }
    if (!chosen) return;
    // The entries come back reordered and carry acronyms instead of indexes, so each shown one is
    // searched for in the columns. Their order in the chooser becomes the order of chosenColumns.
    m_result.chosenColumns.clear();
    for (const SColumnEntry& entry : entries) {
        if (!entry.visible) continue;
        for (int n = 0; n < static_cast<int>(columns.size()); ++n)
            if (columns[static_cast<size_t>(n)].acronym == entry.acronym) m_result.chosenColumns.push_back(n);
    }
}

// With no chosen table nothing happens and the dialog stays open; an empty name is reported and
// also keeps it open.
void CCompositeTableDlg::OnOK() {
    if (SendDlgItemMessage(m_hWnd, IDC_CT_CHOSEN, LB_GETCOUNT, 0, 0) <= 0) return;
    char name[512] = {};
    GetDlgItemText(m_hWnd, IDC_CT_NAME, name, sizeof name);
    m_result.name = name;
    if (m_result.name.empty()) {
        const std::string text = "Не задано имя сводной таблицы!";
        const std::string caption = "Ошибка";
        if (m_messageBox)
            m_messageBox(text, caption, MB_OK | MB_ICONWARNING);
        else
            MessageBox(m_hWnd, text.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
        return;
    }
    // Has to run before the members are starred below: after a change of members ClearResult has
    // left info without any, and this call is what fills it.
    ComputeColumns();
    m_result.info.name = m_result.name;
    // Quotes and all trades join the index tables of their instruments.
    if (m_result.catalogType == 1 || m_result.catalogType == 2)
        for (QvDb2::SCompositeMember& member : m_result.info.members)
            if (member.tableName.empty() || member.tableName.back() != '*') member.tableName += "*";
    EndDialog(IDOK);
}

// Reads m_result as OnOK leaves it, so it is of use after the dialog has closed with IDOK.
TableViewOptions CCompositeTableDlg::MakeViewOptions() const {
    TableViewOptions options;
    options.serverIndex = 0;
    options.table = m_result.name;
    options.title = m_result.name;
    options.composite = m_result.catalogType;
    options.draw = m_result.drawer;
    options.ctxMenu = m_result.menu;
    options.columns = m_result.chosenColumns;
    options.compositeDefinition.name = m_result.name;
    for (const QvDb2::CColumn& column : m_result.info.columns)
        options.compositeDefinition.columns.push_back(CompositeColumnOf(column));
    for (size_t i = 0; i < m_result.info.members.size(); ++i) {
        STableViewCompositeTable table;
        table.num = static_cast<int>(i);
        table.name = m_result.info.members[i].tableName;
        const std::vector<int>& map = m_result.info.members[i].columnMap;
        // Negative entries mean no counterpart and are left out of the sparse map: {3, -1, 0}
        // gives 0 to 3 and 2 to 0.
        for (size_t from = 0; from < map.size(); ++from)
            if (map[from] >= 0) table.columns[static_cast<int>(from)] = map[from];
        options.compositeDefinition.tables.push_back(std::move(table));
    }
    return options;
}

BOOL CCompositeTableDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                              LRESULT& result) {
    if (m_resize.OnMessage(message, wParam, lParam, result)) return TRUE;
    return CFormDialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

BOOL CCompositeTableDlg::OnCommand(WORD id, WORD code, HWND control) {
    if (CFormDialog::OnCommand(id, code, control)) return TRUE;
    switch (id) {
        case IDC_CT_TYPE:
            // The combo box sends other codes as well, such as for opening its list; acting on
            // those would wipe the chosen tables.
            if (code == CBN_SELCHANGE) OnTypeChanged();
            return TRUE;
        case IDC_CT_ADD_ALL:
            MoveAll(IDC_CT_AVAILABLE, IDC_CT_CHOSEN);
            return TRUE;
        case IDC_CT_ADD:
            MoveSelected(IDC_CT_AVAILABLE, IDC_CT_CHOSEN);
            return TRUE;
        case IDC_CT_REMOVE:
            MoveSelected(IDC_CT_CHOSEN, IDC_CT_AVAILABLE);
            return TRUE;
        case IDC_CT_REMOVE_ALL:
            MoveAll(IDC_CT_CHOSEN, IDC_CT_AVAILABLE);
            return TRUE;
        case IDC_CT_COLUMNS:
            OnColumns();
            return TRUE;
        default:
            return FALSE;
    }
}
