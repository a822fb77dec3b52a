// What the user does in a desk view besides editing the modulator: the context and header menus and
// their commands, the calculator templates, the keys, clicks and double clicks. Every handler reports
// its own failures, so that none leaves the window's message handling.
#include <algorithm>
#include <exception>
#include <map>

#include "platform/kernel/Resource.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Header.h"
#include "terminal/foundation/Exception.h"
#include "terminal/res/options/Resource.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tableview/ui/OptCalcSettingsSheet.h"
#include "terminal/tableview/ui/OptionCalculatorView.h"
#include "terminal/templates/OptCalcTemplate.h"
#include "terminal/templates/TemplateStore.h"
#include "terminal/templates/ui/TemplateDialogs.h"

namespace option_desk_commands {

// The row menu "tabedit"
constexpr UINT kRowAdd = 32776;
constexpr UINT kRowInsertAs = 32773;
constexpr UINT kRowEdit = 32774;
constexpr UINT kRowDelete = 32775;
constexpr UINT kRowView = 33037;
// The header menu "top"
constexpr UINT kColumnFilter = 32935;
constexpr UINT kSortAscending = 32936;
constexpr UINT kSortDescending = 32937;
constexpr UINT kColumns = 32947;
// The desk's own commands
constexpr UINT kWindowSettings = 33377;
constexpr UINT kDeleteRecord = 33432;
constexpr UINT kOpenGraph = 33464;
constexpr UINT kOpenOrderBook = 33465;
constexpr UINT kOrderBookIcon = 586;
constexpr UINT kChartIcon = 450;
// A template's command is 43000 plus its place in the name list, so the range holds 101 names, and
// 43002 stands for the third. BuildDeskMenu and OnDeskCommand must both count from this base.
constexpr UINT kFirstTemplate = 43000;
constexpr UINT kLastTemplate = 43100;
constexpr UINT kManageTemplates = 44000;
constexpr UINT kManageTemplatesToo = 43201;
constexpr UINT kSaveTemplateAs = 43202;
constexpr UINT kFirstModulatorItem = 40000;
constexpr UINT kLastModulatorItem = 40999;
// The range 43300 to 44300 takes in kManageTemplates (44000). OnDeskCommand therefore has to run
// its switch over the single commands before it tests this range.
constexpr UINT kFirstPositionItem = 43300;
constexpr UINT kLastPositionItem = 44300;
constexpr UINT kFirstWorkspace = 41000;
constexpr UINT kLastWorkspace = 41100;
constexpr char kModulatorMenuFailure[] =
    "Exception while CTableView_OptionCalculator::OnDidedezMenu in m_ContextMenu->OnCommand.";
constexpr char kPositionMenuFailure[] =
    "Exception while CTableView_OptionCalculator::OnPositionInsert in m_ContextMenu->OnCommand.";

// A menu text falls back to the given wording when the string resource is absent or empty, so an
// item cannot end up without a caption.
std::string Text(UINT id, const char* fallback) {
    std::string text = platform::ui::LoadStringText(id);
    return text.empty() ? fallback : text;
}

}  // namespace option_desk_commands

namespace odc = option_desk_commands;

// One set of openers is shared by all desk views. It is created on the first call and handed out
// by reference, so an assignment through it holds for later calls from any view.
CTableView_OptionCalculator::SDeskOpeners& CTableView_OptionCalculator::DeskOpeners() {
    static SDeskOpeners openers;
    return openers;
}

// ---- the context menu ----

HMENU CTableView_OptionCalculator::BuildDeskMenu(int row) {
    // Builds the whole row menu for `row`, which may lie outside the displayed rows: a click
    // beside them still gets the commands that need no row. The returned handle stays with
    // m_popup, so the caller must not destroy it. Null means that no menu is to be shown.
    if (!m_representation || !m_representation->IsConnected()) return nullptr;
    COptCalcTemplateData* found = FindTemplate();
    if (!found) return nullptr;  // a window without its template shows no menu at all
    // The request is a member because the menu's additions read it here, and OnDeskMenuCommand
    // reads it again after OnDeskCommand has refilled it from the selected row.
    FillEditRequest(row);
    SEditRowRequest& request = m_editRequest;
    const bool hasRow = row >= 0 && row < DisplayedRowCount();
    if (!m_popup.CreatePopup(m_hWnd)) return nullptr;
    const HMENU menu = m_popup.GetMenu();
    AppendMenuTemplate(menu, IDR_TABLEVIEW_ROW_MENU);
    // Adding a row depends on the table alone, so its bit is tested before the flags are cleared
    // for a missing row. With flags 0x05 on a row, adding and editing stay while the other three
    // items go; with the same flags and no row, adding alone stays of these five.
    long flags = !hasRow && m_options.composite ? 0 : m_server.GetTableCategory(request.m_strTable);
    if (!(flags & 0x01)) RemoveMenu(menu, odc::kRowAdd, MF_BYCOMMAND);
    if (!hasRow) flags = 0;
    for (const auto& [command, flag] : {std::pair{odc::kRowInsertAs, 0x02},
                                        {odc::kRowEdit, 0x04},
                                        {odc::kRowDelete, 0x08},
                                        {odc::kRowView, 0x20}})
        if (!(flags & flag)) RemoveMenu(menu, command, MF_BYCOMMAND);
    // The separator goes in front of the last item and sets it apart: with three items it is
    // inserted at position 2. A single item gets none, since there would be nothing above the
    // line.
    if (const int items = GetMenuItemCount(menu); items > 1)
        InsertMenu(menu, static_cast<UINT>(items - 1), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);

    // The request must name a table before the calculator's own items are added. The quotes view
    // is let through without one, so that its items also appear when the click hit no row.
    if (m_contextMenu && (!request.m_strTable.empty() || m_viewKind == kOptionViewQuotes)) {
        request.m_pRepresentation = m_representation.get();
        m_contextMenu->AddItems(request, menu);
        m_popup.SetItemIconFromResource(odc::kOrderBookIcon, odc::kOpenOrderBook);
        m_popup.SetItemIconFromResource(odc::kChartIcon, odc::kOpenGraph);
    }
    AppendMenu(menu, MF_STRING, odc::kWindowSettings,
               odc::Text(IDS_DESK_WINDOW_SETTINGS, "Настройки окна").c_str());

    std::vector<std::string> names;
    // The names are read afresh for each menu, and an item remembers just its position in this
    // list. OnDeskCommand reads the list again to turn the position back into a name.
    GetTemplateNames(names, kTemplateOptionCalc);
    const HMENU templates = CreatePopupMenu();
    for (size_t i = 0; i < names.size() && odc::kFirstTemplate + i <= odc::kLastTemplate; ++i)
        AppendMenu(templates, MF_STRING | (names[i] == found->GetName() ? MF_CHECKED : 0),
                   odc::kFirstTemplate + static_cast<UINT>(i), names[i].c_str());
    // The separator is added only when at least one template name stands above it; the save and
    // manage items follow in either case.
    if (GetMenuItemCount(templates) > 0) AppendMenu(templates, MF_SEPARATOR, 0, nullptr);
    AppendMenu(templates, MF_STRING, odc::kSaveTemplateAs,
               odc::Text(IDS_DESK_SAVE_TEMPLATE, "Сохранить как шаблон...").c_str());
    AppendMenu(templates, MF_STRING, odc::kManageTemplates,
               odc::Text(IDS_DESK_MANAGE_TEMPLATES, "Управление шаблонами...").c_str());
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(templates),
               odc::Text(IDS_DESK_APPLY_TEMPLATE, "Применить шаблон").c_str());
    if (GetMenuItemCount(menu) > 0) AppendMenu(menu, MF_SEPARATOR, 0, nullptr);

    std::map<int, std::string> workspaces;
    const int current = m_server.GetWorkspaces(workspaces);
    const HMENU move = CreatePopupMenu();
    // Workspace commands are numbered by their order in the map, which is sorted by id, and not by
    // the id itself: ids 3 and 7 get 41000 and 41001. Whoever handles the command has to map the
    // position back to the id.
    UINT command = odc::kFirstWorkspace;
    for (const auto& [id, name] : workspaces) {
        AppendMenu(move, MF_STRING | (id == current ? MF_CHECKED : 0), command, name.c_str());
        // The command is advanced before the test, so the item numbered 41100 is still appended
        // and the 102nd workspace is the first to be left out.
        if (++command > odc::kLastWorkspace) break;
    }
    // Appending a sub-menu as a popup hands it over to the parent menu, so neither `move` nor
    // `templates` is destroyed separately.
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(move),
               platform::ui::LoadStringText(IDS_TV_MOVE_TO_WORKSPACE).c_str());
    request.m_nKind = 0;
    return menu;
}

void CTableView_OptionCalculator::OnDeskContextMenu() {
    // The row is looked up in the list's client coordinates while the menu opens in screen
    // coordinates, hence the two points. Both come from the cursor's present position, not from
    // the message that asked for the menu.
    POINT at{};
    GetCursorPos(&at);
    POINT inList = at;
    ScreenToClient(m_list.m_hWnd, &inList);
    const HMENU menu = BuildDeskMenu(RowAt(inList));
    // The next CreatePopup destroys the menu with its sub-menus.
    if (menu && GetMenuItemCount(menu) > 0) m_popup.TrackPopup(TPM_RIGHTBUTTON, at.x, at.y);
}

// ---- the header menu ----

HMENU CTableView_OptionCalculator::BuildDeskHeaderMenu(int column) {
    // The strikes view has no header menu, and neither has a view kind outside the range from
    // futures to quotes. The representation is tested before its column count is read. A menu
    // returned from here belongs to the caller, unlike the one from BuildDeskMenu.
    if (m_viewKind == kOptionViewStrikes || m_viewKind < kOptionViewFutures ||
        m_viewKind > kOptionViewQuotes || column < 0 || !m_representation ||
        !m_representation->IsConnected() || column >= m_representation->GetDisplayedColumnCount())
        return nullptr;
    const HMENU menu = LoadHeaderMenu(column);
    if (!menu) return nullptr;
    // Only the quotes filter and sort by the header: the other views keep the calculator's order, and
    // their columns are the settings sheet's.
    if (m_viewKind != kOptionViewQuotes)
        for (UINT command : {odc::kSortAscending, odc::kSortDescending, odc::kColumnFilter})
            RemoveMenu(menu, command, MF_BYCOMMAND);
    return menu;
}

void CTableView_OptionCalculator::OnDeskHeaderClick(int column) {
    // An open cell editor is finished first, before the menu can start a command that sorts,
    // filters or rearranges the columns under it.
    EndCellEdit(true);
    const HMENU menu = BuildDeskHeaderMenu(column);
    if (!menu) return;
    // The filter command carries no column of its own, so OnDeskCommand takes it from here. It has
    // to be stored before the menu is tracked.
    m_clickedColumn = column;
    const HWND header = reinterpret_cast<HWND>(SendMessage(m_list.m_hWnd, LVM_GETHEADER, 0, 0));
    RECT item{};
    SendMessage(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
    // The menu hangs from the bottom edge of the clicked header item, at least one pixel in: an
    // item with left 0 and bottom 18 gives (1, 18). Without a header the rectangle stays zero and
    // the point is taken relative to the list.
    POINT at{std::max(1, static_cast<int>(item.left)), item.bottom};
    ClientToScreen(header ? header : m_list.m_hWnd, &at);
    // The choice arrives later as a posted WM_COMMAND, because the menu is tracked without asking
    // for the command as return value. The menu can thus be destroyed as soon as tracking ends.
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, nullptr);
    DestroyMenu(menu);
}

// ---- commands ----

bool CTableView_OptionCalculator::OnDeskCommand(UINT command, UINT code, LRESULT& result) {
    // Returns true when the command is dealt with here, even if its conditions made it do nothing,
    // and false when the caller should pass it on. `result` is the answer to the window message.
    // The tests run from the cell editor over the single commands to the template, modulator and
    // position ranges.
    result = 0;
    const bool bound = m_representation && m_representation->IsConnected();
    try {
        if (command == kCellEditorId) {
            // A list dropped down keeps its combo box open, wherever the window system puts the focus.
            const bool dropped = code == CBN_KILLFOCUS && m_cellCombo &&
                                 SendMessage(m_cellCombo, CB_GETDROPPEDSTATE, 0, 0) != 0;
            // The edit and the combo box share one control id, and their kill-focus codes differ,
            // so one test serves both. The m_editorOpen check keeps a focus loss that arrives
            // after the edit has ended from ending it a second time.
            if ((code == EN_KILLFOCUS || code == CBN_KILLFOCUS) && m_editorOpen && !dropped)
                EndCellEdit(true);
            return true;
        }
        switch (command) {
            case odc::kColumnFilter:
                if (bound && m_clickedColumn >= 0) {
                    ShowColumnFilterPopup(m_clickedColumn);
                    InvalidateList(false);
                }
                return true;
            case odc::kSortAscending:
            case odc::kSortDescending:
                if (m_viewKind == kOptionViewQuotes && bound) {
                    // The view is reset just when SortByColumn reports true, but the list is
                    // repainted either way. Sorting is refused outside the quotes view here as
                    // well, although the header menu already leaves these items out there.
                    if (SortByColumn(command == odc::kSortAscending)) ResetAfterFilter();
                    InvalidateList(false);
                }
                return true;
            case odc::kColumns:
                OnColumnsCommand();
                return true;
            case odc::kDeleteRecord:
                if (bound) OnDeleteRecord();
                return true;
            case odc::kWindowSettings:
                OnWindowSettings();
                return true;
            case odc::kManageTemplates:
            case odc::kManageTemplatesToo: {
                std::string name;
                // The window gets a new template only if the manager returned true and left a
                // name; closing it without a choice keeps the present one.
                if (RunTemplateManager(kTemplateOptionCalc, GetActiveWindow(), m_mainWindow, name) &&
                    m_desk && !name.empty())
                    m_desk->ApplyTemplateToWindow(m_calculatorWindow, name);
                return true;
            }
            case odc::kSaveTemplateAs: {
                const COptCalcTemplateData* found = FindTemplate();
                if (!found) return true;
                // The saver works on a copy, so the window's own template stays as it is while the
                // user saves. After a successful save the window is switched to the template under
                // its new name.
                COptCalcTemplateData copy(*found);
                std::string name;
                if (RunTemplateSaver(kTemplateOptionCalc, copy, 0, GetActiveWindow(), name) && m_desk)
                    m_desk->ApplyTemplateToWindow(m_calculatorWindow, name);
                return true;
            }
            case odc::kOpenGraph:
            case odc::kOpenOrderBook:
                if (bound) OpenRowInstrument(FirstSelectedRow(), command == odc::kOpenOrderBook);
                return true;
            default:
                break;
        }
        if (command >= odc::kFirstTemplate && command <= odc::kLastTemplate) {
            std::vector<std::string> names;
            GetTemplateNames(names, kTemplateOptionCalc);
            // Command 43002 gives index 2. If the stored list has become shorter since the menu
            // was built, say to two names, nothing is applied and `result` becomes 1, but the
            // command still counts as handled.
            const size_t index = command - odc::kFirstTemplate;
            result = index < names.size() ? 0 : 1;
            if (index < names.size() && m_desk)
                m_desk->ApplyTemplateToWindow(m_calculatorWindow, names[index]);
            return true;
        }
    } catch (const Win32::CException& e) {
        ReportError(e);
        return true;
    } catch (const std::exception& e) {
        m_server.ShowError("CTableView_OptionCalculator::OnCommand", e.what());
        return true;
    }
    const bool modulatorItem = command >= odc::kFirstModulatorItem && command <= odc::kLastModulatorItem;
    if (modulatorItem || (command >= odc::kFirstPositionItem && command <= odc::kLastPositionItem)) {
        // Without a connected representation or a context menu object these commands are
        // swallowed, not passed on to other handlers.
        if (!bound || !m_contextMenu) return true;
        const char* failure = modulatorItem ? odc::kModulatorMenuFailure : odc::kPositionMenuFailure;
        try {
            // The request is filled again from the first selected row, so the command acts on the
            // selection at this moment and not on what the menu saw when it was built.
            FillEditRequest(FirstSelectedRow());
            bool handled = true;
            result = m_contextMenu->OnCommand(m_options, m_editRequest, code, command, m_list.m_hWnd, handled,
                                              this);
            // `handled` goes in as true, and when it comes back false the command is one that the
            // desk itself must carry out. Both steps lie within the same try block, so an error in
            // the desk's part is reported under the same heading.
            if (!handled) OnDeskMenuCommand(command);
        } catch (const Win32::CException& e) {
            m_server.ShowError(std::string(failure) + " " + e.GetWhere(), e.GetMessage());
            result = 0;
        } catch (const std::exception& e) {
            m_server.ShowError(failure, e.what());
            result = 0;
        }
        return true;
    }
    // Commands of this view's menus that have no branch above end here too, among them the
    // workspace items from 41000 and the row items such as 32774. The caller must route them
    // further.
    return false;
}

bool CTableView_OptionCalculator::OnDeskMenuCommand(UINT command) {
    // Creating, deleting and choosing quotes finish inside the switch. The two ways of adding a
    // row to a position leave it by `break`, with `name` as the target position, and share the
    // code below.
    std::string name;
    switch (command) {
        case tablemenus::kCmdCreatePosition:
            if (m_viewKind == kOptionViewModulator) AddNewPosition(false, name);
            return true;
        case tablemenus::kCmdDeletePosition:
            if (m_viewKind == kOptionViewModulator) DeleteDidedezRow();
            return true;
        case tablemenus::kCmdChooseQuotes:
            if (m_viewKind == kOptionViewQuotes) ChooseQuotes();
            return true;
        case tablemenus::kCmdToNewPosition:
            // When no new position comes about, the row is not added anywhere; otherwise the name
            // set here is the position it goes into.
            if (!AddNewPosition(false, name)) return true;
            break;
        default: {
            const int index = tablemenus::PositionItemIndex(command);
            QvDb2::CTable* modulator = ModulatorTable();
            // One return covers two cases: a negative index means the command is not a position
            // item and gives false, while a valid index without a modulator table gives true,
            // handled with nothing to do.
            if (index < 0 || !modulator) return index >= 0;
            const std::vector<std::string> names = ModelledPositionNames(*modulator);
            // The positions are listed again at this point, so an item whose place no longer
            // exists is ignored and cannot read past the end of the list.
            if (static_cast<size_t>(index) >= names.size()) return true;
            name = names[static_cast<size_t>(index)];
            break;
        }
    }
    // The row the menu was opened on goes into the position.
    if (m_editRequest.m_nRowKey == SEditRowRequest::kNoRow) return true;
    QvDb2::CTable* table = m_server.GetDataSource().GetTable(m_editRequest.m_strTable.c_str());
    if (!table) return true;
    const QvDb2::CRow source = table->GetRow(CVarType(static_cast<long long>(m_editRequest.m_nRowKey)));
    AddToPosition(m_editRequest.m_strTable, source, name, m_viewKind == kOptionViewPortfolio);
    return true;
}

void CTableView_OptionCalculator::OnColumnsCommand() {
    if (!FindTemplate()) return;
    if (m_viewKind == kOptionViewQuotes) {
        if (!m_representation || !m_representation->IsConnected()) return;
        if (Openers().columns)
            Openers().columns(*this);
        else
            ShowColumnsDialog();
    } else {
        OpenSettingsSheet(kOptCalcSheetOwnColumns);
        return;
    }
    // Just the quotes branch gets this far. For the other views OpenSettingsSheet has already
    // refreshed the window and queued the export, and doing it here as well would repeat the work.
    if (m_desk) m_desk->RefreshWindow(m_calculatorWindow);
    if (m_excelExport && m_excelExport->IsExportOn()) m_excelExport->QueueFullExport(false);
}

void CTableView_OptionCalculator::OnWindowSettings() { OpenSettingsSheet(kTemplateSheetOwn); }

void CTableView_OptionCalculator::OpenSettingsSheet(int mode) {
    COptCalcTemplateData* found = FindTemplate();
    // The null name list is passed because the sheet needs names just for naming a new template,
    // and this path opens an existing one. The view's table name decides which area or column
    // table is shown first.
    if (!found) return;
    // The sheet edits the window's own template in place, which every view of the window reads again.
    if (EditOptCalcSettings(*found, mode, nullptr, OptionViewTableName(m_viewKind), m_server.GetCatalog(),
                            GetActiveWindow()) &&
        m_desk)
        m_desk->RefreshWindow(m_calculatorWindow);
    if (m_excelExport && m_excelExport->IsExportOn()) m_excelExport->QueueFullExport(false);
}

// Calls, puts, strikes, futures and portfolio have nothing to delete, so the call does nothing
// there. OnDeskClick reports the same two views as deletable; a change to one list needs the same
// change in the other.
void CTableView_OptionCalculator::OnDeleteRecord() {
    if (m_viewKind == kOptionViewModulator)
        DeleteDidedezRow();
    else if (m_viewKind == kOptionViewQuotes)
        RemoveQuoteInstrument();
}

// ---- keys, clicks and double clicks ----

bool CTableView_OptionCalculator::OnDeskKeyDown(WPARAM key) {
    try {
        // True from this method means the key is used up. These three keys finish an open cell
        // edit but return false, so that their usual handling goes on afterwards.
        if (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE) {
            EndCellEdit(true);
            return false;
        }
        // Ctrl+A in a cell's edit selects its text, not the desk's rows.
        if (key == 'A' && GetKeyState(VK_CONTROL) < 0 && m_editorOpen && m_editorKind == kCellEditorNumeric &&
            m_cellEdit && m_cellEdit->m_hWnd && GetFocus() == m_cellEdit->m_hWnd) {
            SendMessage(m_cellEdit->m_hWnd, EM_SETSEL, 0, -1);
            return true;
        }
        if (key == VK_DELETE) {
            // Delete is consumed in every view, even where OnDeleteRecord does nothing or the
            // representation is not connected.
            if (m_representation && m_representation->IsConnected()) OnDeleteRecord();
            return true;
        }
    } catch (const Win32::CException& e) {
        ReportError(e);
    }
    return false;
}

void CTableView_OptionCalculator::OnDeskClick(const NMITEMACTIVATE& click) {
    const bool deletable = m_viewKind == kOptionViewModulator || m_viewKind == kOptionViewQuotes;
    Post(WM_TABLEVIEW_ROW_ACTIVATION, 0, deletable ? 1 : 0);
    try {
        // A click below the rows has no item: it selects nothing but still ends an open edit, and
        // the next test then returns.
        if (click.iItem >= 0) SelectClickedCell(click);
        EndCellEdit(true);
        const int row = click.iItem;
        const int column = click.iSubItem;
        if (row < 0 || column < 0) return;
        // Only the icon column of a portfolio or modulator group folds it; any column of a series.
        const bool columnZeroOnly = m_viewKind == kOptionViewPortfolio || m_viewKind == kOptionViewModulator;
        if (!columnZeroOnly || column == 0) ToggleGroup(row);
        // Past this point there is just cell editing, which only the modulator has. A click on a
        // group's icon cell has already folded it and must not open an editor as well.
        if (m_viewKind != kOptionViewModulator || (column == 0 && IsGroupRow(row))) return;
        if (column >= m_representation->GetDisplayedColumnCount()) return;
        // The displayed column is translated to its base column and compared by acronym, so the
        // editor follows a column wherever the user has moved it. The `base >= 0` test keeps a
        // negative index from matching an equally negative one for an absent acronym.
        const int base = m_representation->GetBaseColumnIndex(static_cast<unsigned>(column));
        const auto is = [&](const char* acronym) {
            return base >= 0 && base == m_representation->GetBaseAcronymIndex(acronym);
        };
        int kind = kCellEditorNone;
        if (is("I_QUANTITY_CALCOPTION") || is("I_OPEN_PRICE_CALCOPTION"))
            kind = kCellEditorNumeric;
        else if (is("I_CALLPUT_CALCOPTION") || is("I_PDATE_CALCOPTION") || is("I_STRIKE_CALCOPTION"))
            kind = kCellEditorCombo;
        if (kind == kCellEditorNone) return;
        BeginCellEdit(row, column, kind);
        // The edited cell is recorded after the editor has opened, so an exception from
        // BeginCellEdit leaves these members as they were.
        m_editedRow = row;
        m_editedColumn = column;
    } catch (const Win32::CException& e) {
        ReportError(e);
    }
}

void CTableView_OptionCalculator::OnDeskDoubleClick(int row, int column) {
    if (!m_representation || !m_representation->IsConnected()) return;
    try {
        // In the modulator a double click makes a new position wherever it lands, even below the
        // rows, because `row` is not tested until after this branch.
        if (m_viewKind == kOptionViewModulator) {
            std::string name;
            AddNewPosition(false, name);
            return;
        }
        if (row < 0 || (m_viewKind != kOptionViewFutures && m_viewKind != kOptionViewCalls &&
                        m_viewKind != kOptionViewPuts))
            return;
        // The column is checked against the displayed count before it is looked up. On the short
        // name the row opens its order book, on any other column its chart.
        const bool onShortName = column >= 0 && column < m_representation->GetDisplayedColumnCount() &&
                                 m_representation->GetBaseColumnIndex(static_cast<unsigned>(column)) ==
                                     m_representation->GetBaseAcronymIndex("I_SHORTNAME");
        OpenRowInstrument(row, onShortName);
    } catch (const Win32::CException& e) {
        ReportError(e);
    }
}

// The quoted instrument of a desk row, found by its short name: its order book or its chart.
bool CTableView_OptionCalculator::OpenRowInstrument(int row, bool orderBook) {
    // Goes from the desk row to its short name, from there to the quotes row with the same short
    // name, and from that to code and board. Each step that finds nothing returns false before
    // anything is opened.
    if (row < 0 || !FillEditRequest(row) || m_editRequest.m_nRowKey == SEditRowRequest::kNoRow) return false;
    QvDb2::CDataSource& source = m_server.GetDataSource();
    QvDb2::CTable* quotes =
        source.GetTable(m_viewKind == kOptionViewFutures ? "QUOTES_PSFU*" : "QUOTES_PSOP*");
    QvDb2::CTable* table = source.GetTable(m_editRequest.m_strTable.c_str());
    if (!quotes || !table || table->GetColumnIndex("I_SHORTNAME", -1) < 0 ||
        quotes->GetColumnIndex("I_SHORTNAME", -1) < 0)
        return false;
    const std::string shortName = table->GetField(m_editRequest.m_nRowKey, "I_SHORTNAME").GetString();
    // An empty name has to stop here, since it would otherwise match the first quote whose own
    // short name is empty.
    if (shortName.empty()) return false;
    QvDb2::CRow quote;
    bool found = false;
    try {
        quotes->ForEachRow([&](const QvDb2::CRow& candidate) {
            // The loop visits each row to the end, and `!found` makes the first match win. The row
            // is copied out because it is read after the loop has finished.
            if (!found && candidate.GetField(*quotes, "I_SHORTNAME").GetString() == shortName) {
                quote = candidate;
                found = true;
            }
        });
    } catch (const Win32::CException&) {
        found = false;  // a search that fails finds nothing
    }
    if (!found) return false;
    // The program opens books and charts by the instrument's code on its board.
    const int secCode = quotes->GetColumnIndex("I_SECCODE", -1);
    // The security code column is preferred and I_NAME stands in where the quotes table lacks it.
    // The index is reused below to read the field from the copied row.
    const int codeColumn = secCode >= 0 ? secCode : quotes->GetColumnIndex("I_NAME", -1);
    if (codeColumn < 0) return false;
    const std::string code = quote.GetField(static_cast<unsigned>(codeColumn)).GetString();
    std::string board = m_server.GetRowMarket(*quotes, quote);
    // The market of the quote comes first; the one in the edit request is used just when the quote
    // gives none. Without both a code and a board nothing is opened.
    if (board.empty()) board = m_editRequest.m_strMarket;
    if (code.empty() || board.empty()) return false;
    if (orderBook)
        m_server.OpenOrderBook(m_editRequest.m_nServer, board, code);
    else
        m_server.OpenChart(m_editRequest.m_nServer, board, code);
    return true;
}
