// The modulator's positions as the user builds them in the desk: new positions, instruments dragged
// in from the other desk views, the five cells of an instrument edited in place, and deletions. The
// calculator stores every change and the view shows it once it has; the view never writes a row of
// the modulator itself. The quotes view takes instruments dropped on it and lets go of deleted ones.
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <utility>

#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Resource.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/res/options/Resource.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tableview/ui/ChooseQuotesDlg.h"
#include "terminal/tableview/ui/OptionCalculatorView.h"

namespace option_desk_editing {

// The two option kinds as I_CALLPUT holds them. The same numbers are keys of the dictionary
// "dictionary_values": FillEditCombo turns them into the names it lists and ApplyCellEdit matches
// a chosen name back to its number, so the two methods must keep using the same pair.
constexpr int kCallKind = 121;
constexpr int kPutKind = 122;
constexpr int kComboDroppedWidth = 70;
// Pixels left free beside a cell that had to be scrolled into view, so the editor does not touch
// the list's edge.
constexpr int kScrollMargin = 10;
// The combo reaches this far above and below its cell: a cell 20 pixels high gets a combo window
// of 26, starting 3 pixels higher.
constexpr int kComboGrowth = 3;
constexpr char kModulatorTable[] = "DIDEDEZ_CALCOPTION";
constexpr char kWhere[] = "CTableView_OptionCalculator::EndCellEdit";

using SCondition = std::pair<const char*, CVarType>;

// Empty and null both count as "no value". The numeric getters are mostly called behind this test,
// so that an absent field takes a chosen default instead of a conversion.
bool IsSet(const CVarType& value) { return !value.IsEmpty() && !value.IsNull(); }

// The value of a row's field, empty when the table has no such column.
CVarType FieldOf(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    // The index comes from the table but the value from the row, and the row may hold fewer fields
    // than the table has columns. Both bounds are tested, so an unknown acronym and a short row
    // give the same empty value.
    const int column = table.GetColumnIndex(acronym, -1);
    if (column < 0 || static_cast<unsigned>(column) >= row.GetFieldCount()) return {};
    return row.GetField(static_cast<unsigned>(column));
}

// ChangeType converts in place, so a value that is not text is converted in a local variable and
// the argument stays as it was. Unset values and values that refuse the conversion both come back
// as an empty string; callers cannot tell them apart.
std::string TextOf(const CVarType& value) {
    if (!IsSet(value)) return {};
    if (value.GetType() == VT_BSTR) return std::string(value.GetStringView());
    CVarType text(value);
    return text.ChangeType(VT_BSTR) ? std::string(text.GetStringView()) : std::string();
}

// Values of different columns compared as they mean: dates as dates, numbers as numbers, else texts.
bool SameValue(const CVarType& a, const CVarType& b) {
    // Two unset values are equal, and an unset value never equals a set one. A condition with an
    // empty value therefore matches the rows whose field is empty too, rather than every row.
    if (!IsSet(a) || !IsSet(b)) return IsSet(a) == IsSet(b);
    if (a.GetType() == VT_BSTR && b.GetType() == VT_BSTR) return a.GetStringView() == b.GetStringView();
    // Dates are tried before numbers, and only when one side already is a date. The text "95000"
    // against the number 95000 skips the date pass, converts both sides to doubles and is equal,
    // whatever the number's own text would look like. A failed conversion on either side falls
    // through to the next type and at last to the texts.
    for (const VARTYPE type : {VARTYPE(VT_DATE), VARTYPE(VT_R8)}) {
        if (type == VT_DATE && a.GetType() != VT_DATE && b.GetType() != VT_DATE) continue;
        CVarType x(a), y(b);
        if (x.ChangeType(type) && y.ChangeType(type)) return x.GetDouble() == y.GetDouble();
    }
    return TextOf(a) == TextOf(b);
}

// Every row of the table whose fields match every condition; none when the table lacks a column.
void ForEachMatch(const QvDb2::CTable& table, const std::vector<SCondition>& conditions,
                  const std::function<void(const QvDb2::CRow&)>& visit) {
    // The columns are resolved once before the walk. The conditions are joined by "and", so one
    // missing column means that no row can match and the table is not walked at all. An empty list
    // of conditions would visit every row.
    std::vector<int> columns;
    for (const auto& condition : conditions) {
        columns.push_back(table.GetColumnIndex(condition.first, -1));
        if (columns.back() < 0) return;
    }
    // The return inside the loop leaves only the lambda, that is, the current row; the walk goes
    // on with the next one. A row too short to hold a tested column counts as not matching.
    table.ForEachRow([&](const QvDb2::CRow& row) {
        for (size_t i = 0; i < conditions.size(); ++i) {
            const auto column = static_cast<unsigned>(columns[i]);
            if (column >= row.GetFieldCount() || !SameValue(row.GetField(column), conditions[i].second))
                return;
        }
        visit(row);
    });
}

// ForEachMatch has no way to stop early, so the walk runs to its end and the flag keeps the first
// match from being overwritten by later ones. Without a match `found` keeps what it held before,
// so the result has to be tested first.
bool FindFirst(const QvDb2::CTable& table, const std::vector<SCondition>& conditions, QvDb2::CRow& found) {
    bool any = false;
    ForEachMatch(table, conditions, [&](const QvDb2::CRow& row) {
        if (!any) found = row;
        any = true;
    });
    return any;
}

// The resource string wins; the fallback serves when the resource is missing or empty.
std::string Text(UINT id, const char* fallback) {
    std::string text = platform::ui::LoadStringText(id);
    return text.empty() ? fallback : text;
}

// The markets (boards) among the parents of the catalog's table.
std::vector<std::string> TableMarkets(const QvMeta::CCatalog* catalog, std::string table) {
    // Names used with the data source may end in '*', which is cut off before the catalog is
    // asked: "QUOTES_PSOP*" is looked up as "QUOTES_PSOP". Of the table's parents only those the
    // catalog also knows as markets are kept. A missing catalog or an unknown table gives an empty
    // list.
    std::vector<std::string> markets;
    if (!table.empty() && table.back() == '*') table.pop_back();
    const QvMeta::CCatalogObject* found = catalog ? catalog->FindObject(table, QvMeta::kTable) : nullptr;
    if (!found) return markets;
    const QvMeta::CNameList& parents = found->GetParents();
    for (int i = 0; i < parents.GetCount(); ++i)
        if (catalog->FindObject(parents.GetAt(i), QvMeta::kMarket)) markets.push_back(parents.GetAt(i));
    return markets;
}

}  // namespace option_desk_editing

namespace ode = option_desk_editing;

// Looked up again on each call instead of being kept, and null while the data source has no such
// table; the methods that use it test for that.
QvDb2::CTable* CTableView_OptionCalculator::ModulatorTable() const {
    return m_server.GetDataSource().GetTable(ode::kModulatorTable);
}

// An installed messageBox opener replaces the system's box. Its answer is used like that of
// MessageBox, so it has to return the same button codes, such as IDYES.
int CTableView_OptionCalculator::AskUser(HWND owner, const std::string& text, const std::string& caption,
                                         UINT type) const {
    if (DeskOpeners().messageBox) return DeskOpeners().messageBox(owner, text, caption, type);
    return MessageBox(owner, text.c_str(), caption.c_str(), type);
}

// Expects client coordinates of the list, which is why Drop converts the screen point first. A
// point on no item gives -1, and DropOnModulator takes that as a drop on the empty part of the
// list.
int CTableView_OptionCalculator::RowAt(POINT listPoint) const {
    LVHITTESTINFO hit{listPoint, 0, -1, -1};
    SendMessage(m_list.m_hWnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    return hit.iItem;
}

// Answers null as soon as an edit has ended, although the closed editor's window still exists,
// hidden, until ReleaseClosedEditors destroys it.
HWND CTableView_OptionCalculator::GetCellEditor() const {
    if (!m_editorOpen) return nullptr;
    return m_editorKind == kCellEditorNumeric ? (m_cellEdit ? m_cellEdit->m_hWnd : nullptr) : m_cellCombo;
}

// LVM_GETSUBITEMRECT reads its input from the rectangle it fills: `left` carries the wanted part
// and `top` the column. The initial value is thus a request, not a position.
void CTableView_OptionCalculator::InvalidateCell(int row, int column) {
    if (row == -1 || column == -1 || !m_list.m_hWnd) return;
    RECT cell{LVIR_LABEL, column, 0, 0};
    if (SendMessage(m_list.m_hWnd, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                    reinterpret_cast<LPARAM>(&cell)))
        InvalidateRect(m_list.m_hWnd, &cell, TRUE);
}

// ---- the cell editors ----

int CTableView_OptionCalculator::BeginCellEdit(int row, int column, int kind) {
    // One editor at a time: a cell still being edited is ended and its text applied before the
    // next one opens. The answer is 1 only for a combo on an empty cell; a cell that may not be
    // edited, a window that could not be created and an editor that did open all answer 0.
    if (m_editorOpen) EndCellEdit(true);
    try {
        if (row == -1 || column == -1 || !m_representation || !m_representation->IsConnected()) return 0;
        QvDb2::CRow values;
        const QvDb2::CTable& table =
            m_representation->GetTableAndRow(static_cast<unsigned>(row), &values, nullptr);
        // Only rows of column type 1, the instruments, can be edited. Rows of type 0 stand for the
        // positions themselves, and a row without a type is refused too.
        const CVarType type = ode::FieldOf(table, values, "I_COLUMN_TYPE_CALCOPTION");
        if (!ode::IsSet(type) || type.GetLong() != 1) return 0;
        // Noted before any window exists: FillEditCombo reads the row to find what to offer, and
        // EndCellEdit later uses both numbers to find the cell again.
        m_editedRow = row;
        m_editedColumn = column;
        SelectRow(row, true);

        // The cell comes into view first; the editor lies over it.
        const HWND list = m_list.m_hWnd;
        RECT cell{LVIR_LABEL, column, 0, 0};
        SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
        RECT client{};
        GetClientRect(list, &client);
        // With the client's edge at 500, a cell ending at 520 scrolls by 520 - 500 + 10 = 30 and
        // then ends at 490. A cell starting at -15 scrolls by -25 and then starts at 10. When a
        // cell sticks out on both sides, its right edge decides.
        if (cell.right > client.right)
            SendMessage(list, LVM_SCROLL, static_cast<WPARAM>(cell.right - client.right + ode::kScrollMargin),
                        0);
        else if (cell.left < 0)
            SendMessage(list, LVM_SCROLL, static_cast<WPARAM>(cell.left - ode::kScrollMargin), 0);
        // Measured again because scrolling moved the cell. The rectangle has to be set up afresh
        // as well, since the first call overwrote the request in `left` and `top` with
        // coordinates.
        cell = RECT{LVIR_LABEL, column, 0, 0};
        SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
        const HFONT font = reinterpret_cast<HFONT>(SendMessage(list, WM_GETFONT, 0, 0));
        const auto id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCellEditorId));
        std::string text = CellText(row, column);

        if (kind == kCellEditorNumeric) {
            // The displayed column is translated to its base column before it is compared, because
            // the meaning of a cell hangs on the base column and not on where it is shown.
            const int base = m_representation->GetBaseColumnIndex(static_cast<unsigned>(column));
            const bool quantity = base == m_representation->GetBaseAcronymIndex("I_QUANTITY_CALCOPTION");
            const HWND edit = CreateWindowEx(
                0, "Edit", "Y", WS_CHILD | WS_VISIBLE | WS_TABSTOP | (column != 0 ? ES_CENTER : 0), cell.left,
                cell.top, cell.right - cell.left, cell.bottom - cell.top, list, id, nullptr, nullptr);
            if (!edit) return 0;
            // The wrapper belongs to m_cellEdit and subclasses the plain edit window made above.
            // The window has to be released from it before it is destroyed, which
            // ReleaseClosedEditors sees to.
            m_cellEdit = std::make_unique<CCellEdit>(m_hWnd);
            m_cellEdit->SubclassWindow(edit);
            // A quantity is typed as a whole number and loses the not-negative style, so it can
            // carry a minus sign. The other numeric cells accept fractions but keep that style.
            if (quantity) {
                m_cellEdit->ModifyEditStyle(kEditNotNegative, kEditNumeric | kEditInteger);
                m_cellEdit->SetKeyFlag(true);
            } else {
                m_cellEdit->ModifyEditStyle(0, kEditNumeric | kEditNotNegative);
            }
            // Set only once the window exists. A failed creation leaves the view without an open
            // editor, and EndCellEdit then has nothing to do.
            m_editorOpen = true;
            m_editorKind = kCellEditorNumeric;
            SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
            // The cell shows its number with commas between the digits; the editor gets it without
            // them, so "12,500" is edited as "12500".
            text.erase(std::remove(text.begin(), text.end(), ','), text.end());
            SetWindowText(edit, text.c_str());
            SetFocus(edit);
            return 0;
        }
        if (kind != kCellEditorCombo) return 0;
        if (text.empty()) return 1;  // a futures' strike or type offers nothing
        const HWND combo = CreateWindowEx(
            0, "COMBOBOX", "Y", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, cell.left,
            cell.top - ode::kComboGrowth, cell.right - cell.left,
            cell.bottom - cell.top + 2 * ode::kComboGrowth, list, id, nullptr, nullptr);
        if (!combo) return 0;
        // Handle, flag and kind are set before the list is filled: FillEditCombo adds its items to
        // m_cellCombo and returns at once while that is null.
        m_cellCombo = combo;
        m_editorOpen = true;
        m_editorKind = kCellEditorCombo;
        SendMessage(combo, CB_SETDROPPEDWIDTH, ode::kComboDroppedWidth, 0);
        SendMessage(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        FillEditCombo(text, column);
        // The -1 starts the search at the first item. If nothing fits, the search answers CB_ERR,
        // which is -1 as well, and CB_SETCURSEL takes that as "select nothing", so a miss needs no
        // branch of its own.
        const LRESULT found = SendMessage(combo, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(text.c_str()));
        SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
        SetFocus(combo);
        // Opened last, once the items and the selection are in place, so that the user gets the
        // choices without a further click.
        SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    } catch (const Win32::CException& e) {
        ReportError(e);
    }
    return 0;
}

// Offers only values that exist for the edited row's underlying: the two option kinds, the
// expiries or the strikes, depending on the column. The other fields of the row narrow the search.
// Any other column leaves the combo empty.
void CTableView_OptionCalculator::FillEditCombo(const std::string& text, int column) {
    if (!m_cellCombo || !m_representation || !m_representation->IsConnected() || m_editedRow < 0) return;
    const int base = m_representation->GetBaseColumnIndex(static_cast<unsigned>(column));
    // The test for a negative base keeps a column without a base from matching an acronym the
    // table lacks, since both could be -1.
    const auto is = [&](const char* acronym) {
        return base >= 0 && base == m_representation->GetBaseAcronymIndex(acronym);
    };
    QvDb2::CRow values;
    const QvDb2::CTable& table =
        m_representation->GetTableAndRow(static_cast<unsigned>(m_editedRow), &values, nullptr);
    const CVarType type = ode::FieldOf(table, values, "I_CALLPUT_CALCOPTION");
    // An unset type and the type 0 both mean a futures. This decides which quotes are searched for
    // expiries and whether strikes are offered at all.
    const bool option = ode::IsSet(type) && type.GetLong() != 0;
    const CVarType root = ode::FieldOf(table, values, "I_ROOT_CALCOPTION");
    const auto add = [&](const std::string& item) {
        SendMessage(m_cellCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    };
    QvDb2::CDataSource& source = m_server.GetDataSource();
    if (is("I_CALLPUT_CALCOPTION")) {
        // The translation replaces the number by its name in the same variable. A kind the
        // dictionary cannot name is left out of the list instead of being shown as a bare number.
        for (const int kind : {ode::kCallKind, ode::kPutKind}) {
            CVarType name(kind);
            if (m_server.TranslateByName("dictionary_values", name)) add(ode::TextOf(name));
        }
    } else if (is("I_PDATE_CALCOPTION")) {
        const QvDb2::CTable* quotes = source.GetTable(option ? "QUOTES_PSOP*" : "QUOTES_PSFU*");
        if (!quotes) return;
        // A futures is narrowed by its underlying alone. An option must also keep its strike and
        // kind, so only expiries at which that same strike and kind are quoted are offered.
        std::vector<ode::SCondition> conditions{{"I_EMITENT", root}};
        if (option) {
            conditions.emplace_back("I_STRIKE", ode::FieldOf(table, values, "I_STRIKE_CALCOPTION"));
            conditions.emplace_back("I_CALLPUT", type);
        }
        ode::ForEachMatch(*quotes, conditions, [&](const QvDb2::CRow& row) {
            add(ode::TextOf(ode::FieldOf(*quotes, row, "I_PDATE")));
        });
    } else if (is("I_STRIKE_CALCOPTION") && option) {
        // The option securities list the strikes when they carry them; else the options quoted.
        const QvDb2::CTable* securities = source.GetTable("SECURITIES_PSOP");
        const bool listed = securities && securities->GetColumnIndex("I_ROOT", -1) >= 0 &&
                            securities->GetColumnIndex("I_CALLPUT", -1) >= 0 &&
                            securities->GetColumnIndex("I_STRIKE", -1) >= 0;
        const QvDb2::CTable* strikes = listed ? securities : source.GetTable("QUOTES_PSOP*");
        if (!strikes) return;
        std::vector<std::string> texts;
        // The underlying stands in different columns of the two sources: I_ROOT in the securities,
        // I_EMITENT in the quotes. Changing the source therefore means changing the condition with
        // it.
        ode::ForEachMatch(*strikes, {{listed ? "I_ROOT" : "I_EMITENT", root}, {"I_CALLPUT", type}},
                          [&](const QvDb2::CRow& row) {
                              texts.push_back(ode::TextOf(ode::FieldOf(*strikes, row, "I_STRIKE")));
                          });
        // The texts are collected first and ordered as a whole, because the combo is created
        // without CBS_SORT and keeps its items in the order they are added.
        for (const std::string& strike : OrderStrikes(texts)) add(strike);
        SetWindowText(m_cellCombo, text.c_str());
    }
}

void CTableView_OptionCalculator::EndCellEdit(bool apply) {
    if (!m_editorOpen) return;
    // Cleared before anything else, so that a call arriving while this one is still at work, for
    // instance during an error message, returns at once and cannot apply the same text twice.
    m_editorOpen = false;
    const int row = m_editedRow;
    const int column = m_editedColumn;
    std::string typed;
    try {
        // The window is picked here by hand because GetCellEditor already answers null now that
        // the flag is down. For the same reason m_editorKind may be reset only after this point.
        const HWND editor =
            m_editorKind == kCellEditorNumeric ? (m_cellEdit ? m_cellEdit->m_hWnd : nullptr) : m_cellCombo;
        // The table can have been disconnected or its columns changed while the editor was open,
        // so the stored cell is tested again. If it no longer fits, the text is dropped, but the
        // editor is still closed below.
        if (editor && IsWindow(editor) && m_representation && m_representation->IsConnected() && row >= 0 &&
            column >= 0 && column < m_representation->GetDisplayedColumnCount()) {
            // The cell's shown text is what the typed one is compared with; an equal text, like a
            // call with `apply` false, reaches the calculator with nothing.
            const std::string old = CellText(row, column);
            typed = platform::ui::WindowText(editor);
            const int base = m_representation->GetBaseColumnIndex(static_cast<unsigned>(column));
            const QvDb2::CColumn& field = m_representation->GetBaseColumn().at(static_cast<size_t>(base));
            // A typed number is read as every typed figure is (an emptied cell as 0), a quantity in
            // whole lots; one that is no number changes nothing and says why.
            std::string refusal;
            double number = 0;
            if (m_editorKind == kCellEditorNumeric && apply && typed != old && ReadTypedNumber(typed))
                refusal =
                    ReadTypedField(field.displ, typed, number, field.acronym == "I_QUANTITY_CALCOPTION");
            if (!refusal.empty()) {
                m_server.ShowError(ode::kWhere, refusal);
            } else if (apply && typed != old) {
                QvDb2::CRow values;
                m_representation->GetTableAndRow(static_cast<unsigned>(row), &values, nullptr);
                ApplyCellEdit(values, field.acronym, typed);
            }
        }
    } catch (const Win32::CException& e) {
        // The typed text goes into the message because the editor holding it is about to vanish.
        // The exception ends here, so the closing steps below run after a failed change as well.
        m_server.ShowError(e.GetWhere(), std::string(e.GetMessage()) + " (" + typed + ")");
    } catch (const std::exception& e) {
        m_server.ShowError(ode::kWhere, std::string(e.what()) + " (" + typed + ")");
    }
    CloseEditorWindow();
    m_editorKind = kCellEditorNone;
    // Redraws the cell the editor covered. The local copies of row and column are used, and
    // InvalidateCell ignores -1 in either.
    InvalidateCell(row, column);
}

// A closed editor goes out of sight at once and away with the next message: the key that closes it
// is still being handled in its own window.
void CTableView_OptionCalculator::CloseEditorWindow() {
    bool closed = false;
    if (m_cellEdit) {
        if (m_cellEdit->m_hWnd) ShowWindow(m_cellEdit->m_hWnd, SW_HIDE);
        // Ownership moves to the list of closed edits instead of ending here: the wrapper may
        // still be on the call stack, handling the key that closed it, and destroying it now would
        // leave that code running on a dead object.
        m_closedEdits.push_back(std::move(m_cellEdit));
        closed = true;
    }
    if (m_cellCombo) {
        ShowWindow(m_cellCombo, SW_HIDE);
        m_closedCombos.push_back(m_cellCombo);
        m_cellCombo = nullptr;
        closed = true;
    }
    if (!closed) return;
    // The hidden editor may hold the keyboard focus, so it is handed back to the list, but only
    // while the list can be seen.
    if (m_list.m_hWnd && IsWindowVisible(m_list.m_hWnd)) SetFocus(m_list.m_hWnd);
    // Posted, not sent, so that it is handled only after the current message has been finished; by
    // then the closed editors are no longer in use and can be released.
    PostMessage(m_hWnd, kReleaseEditorsMessage, 0, 0);
}

void CTableView_OptionCalculator::ReleaseClosedEditors() {
    for (std::unique_ptr<CCellEdit>& edit : m_closedEdits)
        if (const HWND window = edit->m_hWnd) {
            // The wrapper lets go of the window before the window is destroyed. After that the
            // list can be cleared, and each wrapper dies without a window attached.
            edit->UnsubclassWindow(true);
            ::DestroyWindow(window);
        }
    m_closedEdits.clear();
    // Combos are kept as bare handles with no wrapper to tell whether they still live. As children
    // of the list they can already have gone with it, hence the test.
    for (const HWND combo : m_closedCombos)
        if (IsWindow(combo)) ::DestroyWindow(combo);
    m_closedCombos.clear();
}

// The calculator takes the member's new instrument, quantity or opening price in place of the old.
void CTableView_OptionCalculator::ApplyCellEdit(QvDb2::CRow& row, const std::string& base,
                                                const std::string& text) {
    // The row is first changed to what the user wants, then the matching instrument is sought in
    // the desk's option or futures table. The calculator is called only with an instrument that
    // was found; otherwise an exception carries the typed text to EndCellEdit, which shows it, and
    // nothing is stored.
    QvDb2::CTable* modulator = ModulatorTable();
    if (!modulator || !m_desk) return;
    QvDb2::CDataSource& source = m_server.GetDataSource();
    QvDb2::CTable* options = source.GetTable("OPTION_CALCOPTION*");
    QvDb2::CTable* futures = source.GetTable("FUTURES_CALCOPTION*");
    // Reads the row as it stands at the moment of the call, so a read after `set` sees the new
    // value. The entry at the end depends on that.
    const auto field = [&](const char* acronym) { return ode::FieldOf(*modulator, row, acronym); };
    const auto set = [&](const char* acronym, const CVarType& value) {
        row.TrySetField(*modulator, acronym, value);
    };
    const CVarType root = field("I_ROOT_CALCOPTION");
    const auto optionType = [&] {
        return ode::IsSet(field("I_CALLPUT_CALCOPTION")) && field("I_CALLPUT_CALCOPTION").GetLong() != 0;
    };
    const auto notFound = [&]() -> Win32::CException {
        return Win32::CException(ode::kWhere, ("Инструмент не найден: " + text).c_str());
    };
    // A futures of the member's underlying at an expiry.
    const auto futuresAt = [&](const CVarType& expiry, QvDb2::CRow& found) {
        // The member names only its own futures, so that one is looked up by its short name first.
        // Its I_EMITENT then leads to the futures of the same underlying at the wanted expiry.
        QvDb2::CRow own;
        if (!futures || !ode::FindFirst(*futures, {{"I_SHORTNAME", field("I_SHORTNAME_CALCOPTION")}}, own))
            return false;
        return ode::FindFirst(
            *futures, {{"I_EMITENT", ode::FieldOf(*futures, own, "I_EMITENT")}, {"I_PDATE", expiry}}, found);
    };

    QvDb2::CRow instrument;
    const char* table = "OPTION_CALCOPTION*";
    bool found = false;
    if (base == "I_CALLPUT_CALCOPTION") {
        // The kind the list named: the dictionary may give other keys the same names.
        CVarType kind;
        for (const int offered : {ode::kCallKind, ode::kPutKind}) {
            CVarType name(offered);
            if (m_server.TranslateByName("dictionary_values", name) && ode::TextOf(name) == text) {
                kind = CVarType(offered);
                break;
            }
        }
        // Neither offered kind bears this name, so the dictionary is asked to turn the text back
        // into a key. If no number comes out of that, the conversion below fails and the edit ends
        // as "not found".
        if (kind.IsEmpty()) {
            kind = CVarType(text.c_str());
            if (const int dictionary = m_server.FindDictionary("dictionary_values"); dictionary > 0)
                m_server.TranslateValue(static_cast<unsigned>(dictionary), kind, true);
        }
        if (!kind.ChangeType(VT_I4)) throw notFound();
        set("I_CALLPUT_CALCOPTION", kind);
        // A change of kind keeps strike, expiry and underlying: the new member is the opposite
        // option of the same series.
        found = options && ode::FindFirst(*options,
                                          {{"I_STRIKE", field("I_STRIKE_CALCOPTION")},
                                           {"I_PDATE", field("I_PDATE_CALCOPTION")},
                                           {"I_CALLPUT", kind},
                                           {"I_EMITENT", root}},
                                          instrument);
    } else if (base == "I_PDATE_CALCOPTION") {
        // Left as text: SameValue converts both sides to dates when the table's column holds
        // dates, so the expiry need not be parsed here.
        const CVarType expiry(text.c_str());
        if (optionType()) {
            found = options && ode::FindFirst(*options,
                                              {{"I_STRIKE", field("I_STRIKE_CALCOPTION")},
                                               {"I_CALLPUT", field("I_CALLPUT_CALCOPTION")},
                                               {"I_PDATE", expiry},
                                               {"I_EMITENT", root}},
                                              instrument);
        } else {
            table = "FUTURES_CALCOPTION*";
            found = futuresAt(expiry, instrument);
        }
    } else if (base == "I_STRIKE_CALCOPTION") {
        if (!source.GetTable("SECURITIES_PSOP")) return;
        CVarType strike(text.c_str());
        if (!strike.ChangeType(VT_R8)) throw notFound();
        set("I_STRIKE_CALCOPTION", strike);
        found = options &&
                ode::FindFirst(
                    *options,
                    {{"I_STRIKE", strike}, {"I_CALLPUT", field("I_CALLPUT_CALCOPTION")}, {"I_EMITENT", root}},
                    instrument);
    } else {
        set(base.c_str(), CVarType(ReadTypedNumber(text).value_or(0)));
        // A new quantity or opening price leaves the instrument as it is. It is still looked up
        // again, because the calculator is handed the instrument's current row from the desk's
        // table, not the modulator's row.
        if (optionType()) {
            found = options &&
                    ode::FindFirst(*options, {{"I_SHORTNAME", field("I_SHORTNAME_CALCOPTION")}}, instrument);
        } else {
            table = "FUTURES_CALCOPTION*";
            found = futuresAt(field("I_PDATE_CALCOPTION"), instrument);
        }
    }
    if (!found) throw notFound();
    // Filled from the changed row: after 5 is typed as the quantity, `field` reads 5 here, while
    // the group and the opening price keep their old values. The member's key is in field 0 and
    // names the entry to be replaced. An unset opening price goes along as 0.
    SModelledEntry entry;
    entry.group = ode::TextOf(field("I_POSITION_NAME_CALCOPTION"));
    entry.quantity = field("I_QUANTITY_CALCOPTION").GetDouble();
    entry.memberKey = row.GetField(0).GetInt64();
    entry.openPrice =
        ode::IsSet(field("I_OPEN_PRICE_CALCOPTION")) ? field("I_OPEN_PRICE_CALCOPTION").GetDouble() : 0;
    // The 1 goes with the member key and marks a replacement. The calls that add an instrument
    // pass 0 and set no key.
    m_desk->AddPositionToModulator(table, instrument, 1, entry);
}

// ---- positions and deletions ----

bool CTableView_OptionCalculator::AddNewPosition(bool afterDrop, std::string& name) {
    // The name is emptied first, so an early refusal does not leave an older one behind. When the
    // name turns out to be taken, it stays filled although the answer is false; callers have to go
    // by the answer.
    name.clear();
    const SDeskOpeners& openers = DeskOpeners();
    if (!m_desk || !openers.positionName || !openers.positionName(GetActiveWindow(), name)) return false;
    // Names have to be unique because members are tied to their position by its name alone. Only
    // rows of type 0, the positions themselves, are searched. `afterDrop` changes nothing but the
    // icon of the message.
    bool taken = false;
    if (QvDb2::CTable* modulator = ModulatorTable())
        ode::ForEachMatch(*modulator,
                          {{"I_COLUMN_TYPE_CALCOPTION", CVarType(0)},
                           {"I_POSITION_NAME_CALCOPTION", CVarType(name.c_str())}},
                          [&](const QvDb2::CRow&) { taken = true; });
    if (taken) {
        AskUser(GetActiveWindow(),
                ode::Text(IDS_POSITION_NAME_TAKEN, "Позиция с таким именем уже существует"),
                ode::Text(IDS_DESK_USER_ATTENTION, "Внимание, пользователь!"),
                afterDrop ? MB_ICONWARNING : MB_OK);
        return false;
    }
    m_desk->AddEmptyPosition(name);
    return true;
}

void CTableView_OptionCalculator::DeleteDidedezRow() {
    try {
        // An open edit is ended before the selection is read, so its text still goes to the row it
        // was typed for and no editor is left over a row about to be deleted.
        EndCellEdit(true);
        QvDb2::CTable* modulator = ModulatorTable();
        const int selected = FirstSelectedRow();
        if (!modulator || !m_desk || selected < 0 || !m_representation || !m_representation->IsConnected())
            return;
        QvDb2::CRow values;
        const QvDb2::CTable& table =
            m_representation->GetTableAndRow(static_cast<unsigned>(selected), &values, nullptr);
        const std::string position = ode::TextOf(ode::FieldOf(table, values, "I_POSITION_NAME_CALCOPTION"));
        const CVarType type = ode::FieldOf(table, values, "I_COLUMN_TYPE_CALCOPTION");
        const std::string caption = ode::Text(IDS_DELETE_INSTRUMENT_CAPTION, "Удаление инструмента");
        // An instrument is deleted by its own key alone. The empty name passed with it tells this
        // case from the deletion of a whole position, which hands over the position's name.
        if (ode::IsSet(type) && type.GetLong() == 1) {
            const std::string question = ode::Text(IDS_DELETE_INSTRUMENT, "Инструмент ") +
                                         ode::TextOf(ode::FieldOf(table, values, "I_SHORTNAME_CALCOPTION")) +
                                         ode::Text(IDS_DELETE_INSTRUMENT_FROM, " будет удален из позиций ") +
                                         position;
            if (AskUser(m_hWnd, question, caption, MB_YESNO) != IDYES) return;
            m_desk->DeleteModulatorRows({values.GetField(0).GetInt64()}, std::string());
            return;
        }
        const std::string question =
            ode::Text(IDS_DELETE_POSITION, "Позиция ") + position +
            ode::Text(IDS_DELETE_POSITION_FROM, " будет удалена из моделятора позиций");
        if (AskUser(m_hWnd, question, caption, MB_YESNO) != IDYES) return;
        // No condition on the row type: the position's own row and its instruments share the name,
        // so one search collects the keys of them all. They are gathered before the calculator is
        // called, so the walk is over when rows start to disappear.
        std::vector<std::int64_t> keys;
        ode::ForEachMatch(*modulator, {{"I_POSITION_NAME_CALCOPTION", CVarType(position.c_str())}},
                          [&](const QvDb2::CRow& row) { keys.push_back(row.GetField(0).GetInt64()); });
        // A name that cannot name a file has no point file; nothing else of the folder is touched.
        const EFileNameFault fault = CheckPositionName(position);
        if (fault != EFileNameFault::None)
            m_server.ShowError("CTableView_OptionCalculator::DeleteDidedezRow",
                               position + ": " + DescribeFileNameFault(fault));
        m_desk->DeleteModulatorRows(keys, fault == EFileNameFault::None ? position : std::string());
    } catch (const Win32::CException& e) {
        ReportError(e);
    }
}

// No row of the quotes is deleted. The name is taken out of the view's filter, and since the
// filter holds names apart from boards, the instrument vanishes from every board it was shown on.
void CTableView_OptionCalculator::RemoveQuoteInstrument() {
    try {
        const int selected = FirstSelectedRow();
        if (selected < 0 || !m_representation || !m_representation->IsConnected()) return;
        QvDb2::CRow values;
        const QvDb2::CTable& table =
            m_representation->GetTableAndRow(static_cast<unsigned>(selected), &values, nullptr);
        const CVarType name = ode::FieldOf(table, values, "I_NAME");
        const int column = QuotesColumn("I_NAME");
        if (column < 0 || !ode::IsSet(name)) return;
        QvDb2::CTableFilter filter = m_representation->GetFilter();
        filter.DelFilterValueAt(column, name);
        InstallQuotesFilter(filter);
    } catch (const Win32::CException& e) {
        ReportError(e);
    }
}

// The position among the columns of the composite definition, which is how the filter numbers
// them, not the position on screen. -1 when the definition has no such column.
int CTableView_OptionCalculator::QuotesColumn(const char* acronym) const {
    const auto& columns = m_options.compositeDefinition.columns;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].acronym == acronym) return static_cast<int>(i);
    return -1;
}

// Collects the boards of all joined tables, each one once, in the order they are first met. The
// names may be moved out because the vector walked here is a temporary that nobody else reads.
std::vector<std::string> CTableView_OptionCalculator::QuoteBoards() {
    std::vector<std::string> boards;
    for (const STableViewCompositeTable& member : m_options.compositeDefinition.tables)
        for (std::string& board : ode::TableMarkets(m_server.GetCatalog(), member.name))
            if (std::find(boards.begin(), boards.end(), board) == boards.end())
                boards.push_back(std::move(board));
    return boards;
}

// The filter goes in first, since the row count passed to the list has to be the filtered one. The
// method does not test the representation; its callers have to make sure that it exists and is
// connected.
void CTableView_OptionCalculator::InstallQuotesFilter(const QvDb2::CTableFilter& filter) {
    m_representation->SetFilter(filter);
    m_list.SetPendingCount(DisplayedRowCount(), 0);
    InvalidateList(true);
    UpdateWindow(m_list.m_hWnd);
}

// The current filter is turned into the dialog's starting choice, and the choice confirmed there
// into a new filter. Cancelling returns before anything is installed, so the shown quotes stay as
// they were.
bool CTableView_OptionCalculator::ChooseQuotes() {
    if (!m_representation || !m_representation->IsConnected()) return false;
    const int nameColumn = QuotesColumn("I_NAME"), boardColumn = QuotesColumn("TRADEBOARD");
    if (nameColumn < 0 || boardColumn < 0) return false;
    const QvDb2::CTableFilter current = m_representation->GetFilter();
    const auto texts = [&](int column) {
        std::vector<CVarType> values;
        current.GetFilterValuesAt(column, values);
        std::vector<std::string> found;
        for (const CVarType& value : values) found.push_back(ode::TextOf(value));
        return found;
    };
    const SDeskOpeners& openers = DeskOpeners();
    std::vector<SQuoteMarket> markets =
        openers.quoteMarkets ? openers.quoteMarkets() : std::vector<SQuoteMarket>();
    // Only what the pane can show: a market whose quotes it does not join would be chosen in vain.
    const std::vector<std::string> boards = QuoteBoards();
    std::erase_if(markets, [&](const SQuoteMarket& market) {
        return std::find(boards.begin(), boards.end(), market.code) == boards.end();
    });
    CQuotesChoice choice = QuotesChoiceOfFilter(markets, texts(boardColumn), texts(nameColumn));
    CCalcOptionsChooseQuotesDlg dialog(markets, choice);
    if (dialog.DoModal(GetActiveWindow()) != IDOK) return false;
    choice = dialog.GetChoice();
    // A chosen name shows on every chosen market that lists it: the filter holds values per column.
    QvDb2::CTableFilter filter;
    // Built from an empty filter, so whatever was unticked is gone. Choosing X on board A and Y on
    // board B gives the boards A and B and the names X and Y, which also shows X on B if it is
    // listed there.
    for (const auto& [board, names] : choice) {
        filter.SetFilterValueAt(boardColumn, CVarType(board.c_str()));
        for (const std::string& name : names) filter.SetFilterValueAt(nameColumn, CVarType(name.c_str()));
    }
    InstallQuotesFilter(filter);
    return true;
}

// ---- drag and drop ----

bool CTableView_OptionCalculator::GetRowDragData(int row, int column, SDragDropData& data) {
    if (!CTableView::GetRowDragData(row, column, data)) return false;
    // A strike stands for both sides: it carries no option type.
    if (m_viewKind == kOptionViewStrikes)
        if (const QvDb2::CTable* options = m_server.GetDataSource().GetTable("OPTION_CALCOPTION"))
            if (const int type = options->GetColumnIndex("I_CALLPUT", -1);
                type >= 0 && static_cast<unsigned>(type) < data.values.GetFieldCount())
                data.values.SetField(static_cast<unsigned>(type), CVarType());
    return true;
}

bool CTableView_OptionCalculator::AcceptsDrop(const SDragDropData& data) {
    if (data.kind != SDragDropData::kTableRow) return false;
    QvDb2::CDataSource& source = m_server.GetDataSource();
    if (m_viewKind == kOptionViewModulator) {
        const QvDb2::CTable* table = source.GetTable(data.name.c_str());
        const auto kind = [&](const char* acronym) {
            const CVarType value = table ? ode::FieldOf(*table, data.values, acronym) : CVarType();
            return ode::IsSet(value) ? value.GetLong() : 0;
        };
        if (data.name.rfind("OPTION_CALCOPTION", 0) == 0) {
            // A series' row is no instrument; neither is a strike, which has no type.
            if (table && table->GetColumnIndex("I_CALLPUT", -1) >= 0 &&
                table->GetColumnIndex("I_COLUMN_TYPE_CALCOPTION", -1) >= 0)
                return (kind("I_CALLPUT") == ode::kCallKind || kind("I_CALLPUT") == ode::kPutKind) &&
                       kind("I_COLUMN_TYPE_CALCOPTION") != 0;
            return true;
        }
        if (data.name == "PORTFOLIO_CALCOPTION")
            return !table || (kind("I_COLUMN_TYPE_CALCOPTION") != 0 && kind("I_INSTRUMENT_TYPE") != 0 &&
                              kind("I_INSTRUMENT_TYPE") != 1);
        return true;
    }
    if (m_viewKind == kOptionViewQuotes) {
        STableCatalogInfo info;
        if (!m_server.FindCatalogTable(data.name, info) || (info.type != 1 && info.type != 2)) return false;
        const std::vector<std::string> boards = QuoteBoards();
        for (const std::string& board :
             ode::TableMarkets(m_server.GetCatalog(), MapCalcTableToQuotes(data.name)))
            if (std::find(boards.begin(), boards.end(), board) != boards.end()) return true;
        return false;
    }
    return false;
}

bool CTableView_OptionCalculator::CanDrop(const SDragDropData& data, POINT) { return AcceptsDrop(data); }

bool CTableView_OptionCalculator::Drop(DWORD, const SDragDropData& data, POINT screenPoint, DWORD& effect) {
    effect = DROPEFFECT_NONE;
    POINT point = screenPoint;
    ScreenToClient(m_list.m_hWnd, &point);
    if (DropAt(data, point)) effect = DROPEFFECT_COPY;
    return false;
}

bool CTableView_OptionCalculator::DropAt(const SDragDropData& data, POINT listPoint) {
    if (data.kind != SDragDropData::kTableRow) return false;
    try {
        if (m_viewKind == kOptionViewQuotes) return DropOnQuotes(data);
        if (m_viewKind == kOptionViewModulator) return DropOnModulator(data, listPoint);
    } catch (const Win32::CException& e) {
        ReportError(e);
    } catch (const std::exception& e) {
        m_server.ShowError("CTableView_OptionCalculator::OnDrop", e.what());
    }
    return false;
}

bool CTableView_OptionCalculator::DropOnQuotes(const SDragDropData& data) {
    const QvDb2::CTable* table = m_server.GetDataSource().GetTable(data.name.c_str());
    if (!table || !m_representation || !m_representation->IsConnected()) return false;
    const CVarType name = ode::FieldOf(*table, data.values, "I_NAME");
    const std::vector<std::string> boards =
        ode::TableMarkets(m_server.GetCatalog(), MapCalcTableToQuotes(data.name));
    const int nameColumn = QuotesColumn("I_NAME"), boardColumn = QuotesColumn("TRADEBOARD");
    if (nameColumn < 0 || boardColumn < 0 || !ode::IsSet(name)) return false;
    QvDb2::CTableFilter filter = m_representation->GetFilter();
    filter.SetFilterValueAt(nameColumn, name);
    for (const std::string& board : boards) filter.SetFilterValueAt(boardColumn, CVarType(board.c_str()));
    InstallQuotesFilter(filter);
    return true;
}

bool CTableView_OptionCalculator::DropOnModulator(const SDragDropData& data, POINT listPoint) {
    QvDb2::CTable* modulator = ModulatorTable();
    QvDb2::CTable* table = m_server.GetDataSource().GetTable(data.name.c_str());
    if (!modulator || !table || !m_desk || table->GetColumnIndex("I_POSITION_NAME_CALCOPTION", -1) < 0)
        return false;
    std::string target;
    const int row = RowAt(listPoint);
    if (row >= 0 && row < DisplayedRowCount()) {
        QvDb2::CRow hit;
        const QvDb2::CTable& shown =
            m_representation->GetTableAndRow(static_cast<unsigned>(row), &hit, nullptr);
        target = ode::TextOf(ode::FieldOf(shown, hit, "I_POSITION_NAME_CALCOPTION"));
    } else if (!AddNewPosition(true, target)) {
        return false;
    }
    if (target.empty()) return false;
    if (table == modulator) {
        // The dragged position's instruments are copied into the target.
        const CVarType dragged = ode::FieldOf(*table, data.values, "I_POSITION_NAME_CALCOPTION");
        std::vector<QvDb2::CRow> members;
        ode::ForEachMatch(
            *modulator, {{"I_POSITION_NAME_CALCOPTION", dragged}, {"I_COLUMN_TYPE_CALCOPTION", CVarType(1)}},
            [&](const QvDb2::CRow& member) { members.push_back(member); });
        for (QvDb2::CRow& member : members) {
            member.TrySetField(*modulator, "I_POSITION_NAME_CALCOPTION", CVarType(target.c_str()));
            SModelledEntry entry;
            entry.group = target;
            entry.quantity = ode::FieldOf(*modulator, member, "I_QUANTITY_CALCOPTION").GetDouble();
            m_desk->AddPositionToModulator(ode::kModulatorTable, member, 0, entry);
        }
        return true;
    }
    return AddToPosition(data.name, data.values, target, false);
}

bool CTableView_OptionCalculator::AddToPosition(const std::string& tableName, QvDb2::CRow source,
                                                const std::string& target, bool held) {
    QvDb2::CTable* table = m_server.GetDataSource().GetTable(tableName.c_str());
    if (!table || !m_desk || target.empty()) return false;
    source.TrySetField(*table, "I_POSITION_NAME_CALCOPTION", CVarType(target.c_str()));
    const auto number = [&](const char* acronym) {
        const CVarType value = ode::FieldOf(*table, source, acronym);
        return ode::IsSet(value) ? value.GetDouble() : 0.0;
    };
    // A portfolio row enters with what is held.
    double quantity = 1;
    if (held)
        for (const char* acronym : {"I_CURRENT_PORTFOLIO", "I_CURRENT", "I_PLANNED"})
            if (table->GetColumnIndex(acronym, -1) >= 0) {
                quantity = number(acronym);
                break;
            }
    const SDeskOpeners& openers = DeskOpeners();
    if (openers.askPositionRecord && openers.askPositionRecord() && openers.positionRecord) {
        double price = 0;
        int typed = 0;
        if (!openers.positionRecord(GetActiveWindow(), ode::TextOf(ode::FieldOf(*table, source, "I_NAME")),
                                    held ? 0.0 : number("I_BID"), held ? 0.0 : number("I_ASK"), price, typed))
            return false;
        quantity = typed;
        if (!held) source.TrySetField(*table, "I_LAST", CVarType(price));
    }
    SModelledEntry entry;
    entry.group = target;
    entry.quantity = quantity;
    m_desk->AddPositionToModulator(tableName, source, 0, entry);
    return true;
}
