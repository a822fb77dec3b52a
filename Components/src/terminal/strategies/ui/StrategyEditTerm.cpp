/*
 * Turns the wizard's conditions into editable grid rows and back. Activating the page rebuilds the
 * subject list and the rows from the working copy; Back, Next and Finish go through
 * ValidateValues, which first reads the rows into the wizard and then checks them. A row finds its
 * condition through the item data of its first cell, while m_rowSubjects is looked up by row
 * number, so FillGrid must have filled both before ReadGrid runs.
 */
#include "terminal/strategies/ui/StrategyEditTerm.h"

#include <algorithm>

#include "platform/ui/Resource.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/res/Resource.h"
#include "terminal/res/strategies/StrategyEditorResource.h"
#include "terminal/strategies/StrategyEditing.h"
#include "terminal/strategies/ui/PropertyEditItems.h"
#include "terminal/strategies/ui/StrategyEditWizard.h"

namespace {

constexpr UINT kTermColumns[] = {IDS_SE_INDICATOR, IDS_SE_EVENT, IDS_SE_CONDITION, IDS_SE_VALUE,
                                 IDS_SE_VOLUME};
constexpr int kColumnWidth = 100;
constexpr UINT kSubjectTextLimit = 128;

// The selected entry's index, or -1 when the cell is missing, gives no value or holds something
// other than a VT_I4. VariantInit comes first because VariantClear runs on each path, even when
// GetValue was never called.
int IndexOf(IProperty* cell) {
    VARIANT value;
    VariantInit(&value);
    const int index = cell && cell->GetValue(&value) && value.vt == VT_I4 ? static_cast<int>(value.lVal) : -1;
    VariantClear(&value);
    return index;
}

// A missing cell gives an empty string, since the buffer starts zeroed. It holds 128 characters
// and the terminator.
std::string DisplayText(IProperty* cell) {
    char text[kSubjectTextLimit + 1] = {};
    if (cell) cell->GetDisplayValue(text, sizeof text);
    return text;
}

}  // namespace

CStrategyEditTerm::CStrategyEditTerm(CStrategyEditWizard& wizard)
    : CStrategyEditPage(IDD_STRATEGY_TERMS, wizard) {}

BOOL CStrategyEditTerm::OnInitDialog(HWND, LPARAM) {
    m_grid.SubclassWindow(GetDlgItem(IDC_SE_TERMS_GRID));
    m_grid.InitGrid();
    InitPage();
    // Rows stand for conditions, so the grid's style for adding rows is taken away.
    m_grid.SetExtendedGridStyle((m_grid.GetExtendedGridStyle() & ~PGEX_ADDROW) | PGEX_CLICKEDIT);
    SendMessage(m_grid.m_hWnd, WM_SETTINGCHANGE, 0, 0);
    for (int i = 0; i < kColumns; ++i)
        m_grid.InsertColumn(i, platform::ui::LoadStringText(kTermColumns[i]).c_str(), kColumnWidth);
    InvalidateRect(m_hWnd, nullptr, TRUE);
    UpdateWindow(m_hWnd);
    return TRUE;
}

// Rebuilt on each activation, because step 2 may have changed the indicators and conditions since
// the page was last shown. With at least one signal the wizard goes on to the trade settings; with
// filters only, this page is the last one and offers Finish.
bool CStrategyEditTerm::OnSetActive() {
    RefreshGrid();
    ShowName();
    const auto& indicators = m_wizard.GetIndicators();
    const bool signals =
        std::any_of(indicators.begin(), indicators.end(),
                    [](const SIndicatorValuesEx& indicator) { return indicator.IsSignal(); });
    // Posted so that the buttons change only after the sheet has finished switching pages.
    PostMessage(GetParent(m_hWnd), PSM_SETWIZBUTTONS, 0,
                PSWIZB_BACK | (signals ? PSWIZB_NEXT : PSWIZB_FINISH));
    return true;
}

void CStrategyEditTerm::RefreshGrid() {
    m_subjects = BuildSubjectList(m_wizard.GetIndicators());
    SendMessage(m_grid.m_hWnd, WM_SETREDRAW, FALSE, 0);
    m_grid.DeleteAllItems();
    FillGrid();
    SendMessage(m_grid.m_hWnd, WM_SETREDRAW, TRUE, 0);
}

// A filter places no order and an exit closes a position, so both get a read-only text. Only a
// signal that enters gets an editable number: a volume of -1, meaning none was set, is shown as 1,
// while 5 stays 5.
IProperty* CStrategyEditTerm::MakeVolumeProperty(int reaction, bool signal, int volume) const {
    if (!signal) return CreateReadOnlyProperty("", platform::ui::LoadStringText(IDS_SE_FILTER).c_str());
    if (reaction == kExitLong || reaction == kExitShort) return CreateReadOnlyProperty("", "Закрытие");
    return CreateEditExProperty("", 0, volume == -1 ? 1 : volume);
}

void CStrategyEditTerm::FillGrid() {
    std::vector<SStrategyCondition>& conditions = m_wizard.Conditions();
    // The rows and the wizard's list stay in one order: a row's item data is its condition's place.
    std::stable_sort(conditions.begin(), conditions.end(), ConditionOrderLess);
    // Refilled in step with the inserted rows: a condition whose row could not be inserted adds no
    // entry, so the index remains the row number.
    m_rowSubjects.clear();
    for (size_t i = 0; i < conditions.size(); ++i) {
        const SStrategyCondition& condition = conditions[i];
        const int row = m_grid.InsertItem(
            m_grid.GetItemCount(),
            CreateReadOnlyProperty("", condition.indicatorName.c_str(), static_cast<LPARAM>(i)));
        if (row < 0) continue;
        // The condition's own indicator is left out, so that it cannot be compared with itself.
        // The lists can therefore differ in length from row to row, which is why the size is kept
        // for ReadGrid.
        std::vector<std::string> rowSubjects = SubjectsExcept(m_subjects, condition.indicatorName);
        const int subject = SubjectIndexOf(condition, rowSubjects);
        m_rowSubjects.push_back(rowSubjects.size());
        std::vector<const char*> choices;
        for (const std::string& text : rowSubjects) choices.push_back(text.c_str());
        choices.push_back(nullptr);
        // A condition without an operator yet is shown as "less".
        const int op = condition.GetOperator() ? condition.GetOperator()->GetType() : kOperatorLess;
        // A condition that is not used offers that as a sixth entry, so that it stays so untouched.
        std::vector<const char*> operators;
        for (const char* const* text = ConditionOperatorTexts(); *text; ++text) operators.push_back(*text);
        // Copied into a string that lives until the list property is made, because the operator it
        // comes from is a temporary.
        const std::string unused = op == kOperatorDoNothing ? CreateOperator(op)->GetText() : std::string();
        if (op == kOperatorDoNothing) operators.push_back(unused.c_str());
        operators.push_back(nullptr);
        // The first entry is null because InsertItem has already made the indicator's cell.
        IProperty* cells[kColumns] = {
            nullptr, CreateReadOnlyProperty("", ConditionReactionText(condition.reaction)),
            CreateListProperty("", operators.data(), op),
            CreateNumericListProperty("", choices.data(), subject, 0),
            MakeVolumeProperty(condition.reaction, condition.isSignal, condition.GetVolume())};
        for (int column = kEventColumn; column < kColumns; ++column) {
            if (!cells[column]) continue;
            cells[column]->SetOwner(m_grid.m_hWnd);
            // A cell the grid does not take still belongs to this loop and is deleted here; one it
            // takes must not be.
            if (column >= m_grid.GetColumnCount() || !m_grid.SetSubItem(row, column, cells[column]))
                delete cells[column];
        }
    }
}

// Builds a new list from the rows and swaps it in at the end, since the old one is the source of
// the copies until then. The list keeps the row order, so with a row for each condition the item
// data still fits when a refused page is read again.
void CStrategyEditTerm::ReadGrid() {
    // Closes an open cell editor first, so that the value being typed is in its cell before the
    // cells are read.
    m_grid.EndEdit();
    const std::vector<SStrategyCondition>& conditions = m_wizard.Conditions();
    std::vector<SStrategyCondition> read;
    for (int row = 0; row < m_grid.GetItemCount(); ++row) {
        IProperty* first = m_grid.GetProperty(row, kIndicatorColumn);
        const auto at = first ? static_cast<size_t>(first->GetItemData()) : conditions.size();
        if (at >= conditions.size()) continue;
        // Starts from a copy, so that what the grid does not edit, such as the reaction and the
        // signal role, is carried over.
        SStrategyCondition condition = conditions[at];
        // A kind the list does not have ("not used") stays as it was while its cell is untouched.
        const int index = IndexOf(m_grid.GetProperty(row, kOperatorColumn));
        condition.SetOperator(CreateOperator(OperatorKindFromIndex(index)));
        IProperty* value = m_grid.GetProperty(row, kValueColumn);
        const size_t offered =
            static_cast<size_t>(row) < m_rowSubjects.size() ? m_rowSubjects[static_cast<size_t>(row)] : 0;
        // The subject needs the index, the text and the number of subjects offered in this row,
        // because the same index can mean another indicator in another row.
        condition.SetSubject(MakeSubject(IndexOf(value), DisplayText(value), offered));
        IProperty* volume = m_grid.GetProperty(row, kVolumeColumn);
        VARIANT number;
        VariantInit(&number);
        // A cell that holds no VT_I4 number stores -1, the value MakeVolumeProperty shows as 1 for
        // an entering signal.
        condition.volume =
            volume && volume->GetValue(&number) && number.vt == VT_I4 ? static_cast<int>(number.lVal) : -1;
        VariantClear(&number);
        read.push_back(std::move(condition));
    }
    m_wizard.Conditions() = std::move(read);
}

// The rows are written to the wizard before they are checked, so a refused page keeps what was
// entered. The first failure ends the check with one message and -1.
LRESULT CStrategyEditTerm::ValidateValues() {
    ReadGrid();
    // A row left on the placeholder, or whose typed number is none, has no subject to store.
    for (int row = 0; row < m_grid.GetItemCount() && m_grid.GetColumnCount() > kValueColumn; ++row) {
        IProperty* value = m_grid.GetProperty(row, kValueColumn);
        // Only the number entry is checked for its text; a row set to another subject passes, and
        // so does one without a value cell, whose index is -1.
        if (IndexOf(value) != kConstantSubject || IsConstantText(DisplayText(value))) continue;
        ShowEditorBox(nullptr, MB_ICONWARNING | MB_OK, IDS_SE_BAD_VALUE, IDS_SE_INPUT_ERROR);
        return -1;
    }
    // An order of no lots would never go out.
    for (const SStrategyCondition& condition : m_wizard.Conditions())
        if (condition.isSignal && (condition.reaction == kEnterLong || condition.reaction == kEnterShort) &&
            condition.GetVolume() < 1) {
            // Reached for an entering signal with a volume of 0, a negative one, or the -1 of an
            // unreadable cell. Filters and exits are not checked, as their volume cannot be
            // edited.
            ShowEditorText(nullptr, MB_ICONWARNING | MB_OK, "Объем заявки должен быть не меньше 1.",
                           platform::ui::LoadStringText(IDS_SE_INPUT_ERROR));
            return -1;
        }
    return 0;
}
