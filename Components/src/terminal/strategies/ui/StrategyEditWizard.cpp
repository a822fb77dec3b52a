/*
 * Holds the editor's second step and the sheet that owns the working copy the steps share. Step 2
 * sorts the indicators, shows them as rows of tick boxes and, on Back or Next, reads the ticks
 * into the indicators and makes the conditions anew from them. The sheet creates and orders the
 * pages, answers name checks, hands out the result as a draft and handles help and centring. The
 * pages keep no copy of the strategy's data; they work on the wizard's members.
 */
#include "terminal/strategies/ui/StrategyEditWizard.h"

#include <algorithm>

#include "platform/ui/Resource.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/charts/Indicators.h"
#include "terminal/controls/ui/PropertyCheckButton.h"
#include "terminal/res/Resource.h"
#include "terminal/res/strategies/StrategyEditorResource.h"

namespace {

struct SColumn {
    UINT text;
    int width;
};
// Indexed by EColumn, like kReactionOfColumn below: a column that is moved or added has to change
// in the enum and in both tables.
constexpr SColumn kSignalColumns[] = {
    {IDS_SE_INDICATOR, 200},  {IDS_SE_SIGNAL, 50},     {IDS_SE_FILTER, 50},   {IDS_SE_ENTER_LONG, 60},
    {IDS_SE_ENTER_SHORT, 60}, {IDS_SE_EXIT_SHORT, 65}, {IDS_SE_EXIT_LONG, 60}};

// The reaction each tick column stands for; exit short comes before exit long.
constexpr int kReactionOfColumn[] = {0, 0, 0, kEnterLong, kEnterShort, kExitShort, kExitLong};

// A missing cell, or one whose value is not a VT_BOOL, counts as not ticked. The comparison is
// with VARIANT_FALSE because VARIANT_TRUE is -1, not 1.
bool Ticked(CPropertyGridCtrl& grid, int row, int column) {
    IProperty* cell = grid.GetProperty(row, column);
    VARIANT value;
    VariantInit(&value);
    const bool ticked =
        cell && cell->GetValue(&value) && value.vt == VT_BOOL && value.boolVal != VARIANT_FALSE;
    VariantClear(&value);
    return ticked;
}

}  // namespace

// ---- step 2 ----

CStrategyEditNewPage::CStrategyEditNewPage(CStrategyEditWizard& wizard)
    : CStrategyEditPage(IDD_STRATEGY_SIGNALS, wizard) {}

BOOL CStrategyEditNewPage::OnInitDialog(HWND, LPARAM) {
    m_grid.SubclassWindow(GetDlgItem(IDC_SE_SIGNALS_GRID));
    m_grid.InitGrid();
    for (int i = 0; i < kColumns; ++i)
        m_grid.InsertColumn(i, platform::ui::LoadStringText(kSignalColumns[i].text).c_str(),
                            kSignalColumns[i].width);
    // The header is a child window of the grid, so it is asked for only after the grid has been
    // set up.
    if (const HWND header = reinterpret_cast<HWND>(SendMessage(m_grid.m_hWnd, LVM_GETHEADER, 0, 0))) {
        m_header.SubclassWindow(header);
        m_header.EnableColumnResize(true);
    }
    InitPage();
    return TRUE;
}

bool CStrategyEditNewPage::OnSetActive() {
    PostMessage(GetParent(m_hWnd), PSM_SETWIZBUTTONS, 0, PSWIZB_BACK | PSWIZB_NEXT);
    ShowName();
    FillGrid();
    return true;
}

// Sorts the wizard's own list in place, not a copy, so the order shown here is also the one the
// later steps see.
void CStrategyEditNewPage::FillGrid() {
    m_grid.DeleteAllItems();
    std::vector<SIndicatorValuesEx>& indicators = m_wizard.Indicators();
    // Row i shows indicator i: reading the grid back relies on it.
    std::sort(indicators.begin(), indicators.end(),
              [](const SIndicatorValuesEx& a, const SIndicatorValuesEx& b) {
                  return a.GetDisplayName() < b.GetDisplayName();
              });
    SendMessage(m_grid.m_hWnd, WM_SETREDRAW, FALSE, 0);
    for (const SIndicatorValuesEx& indicator : indicators) {
        const int row = m_grid.InsertItem(m_grid.GetItemCount(),
                                          CreateReadOnlyProperty("", indicator.GetDisplayName().c_str()));
        if (row < 0) continue;
        for (int column = kSignalColumn; column < kColumns && column < m_grid.GetColumnCount(); ++column) {
            // The two role columns ask the indicator; the others test one bit of its flags. Flags
            // of kEnterLong | kExitShort tick columns 3 and 5 and leave 4 and 6 empty.
            const bool ticked = column == kSignalColumn ? indicator.IsSignal()
                                : column == kFilterColumn
                                    ? indicator.IsFilter()
                                    : (indicator.GetSignalFlags() & kReactionOfColumn[column]) != 0;
            IProperty* cell = CreatePropertyCheckButton("", ticked, 0);
            if (!cell) continue;
            cell->SetOwner(m_grid.m_hWnd);
            // The grid owns a cell it accepts; a refused one is deleted here.
            if (!m_grid.SetSubItem(row, column, cell)) delete cell;
        }
    }
    SendMessage(m_grid.m_hWnd, WM_SETREDRAW, TRUE, 0);
}

// Writes the ticks back by row number, so it must run while the indicators are still in the order
// FillGrid gave them.
void CStrategyEditNewPage::ReadGrid() {
    std::vector<SIndicatorValuesEx>& indicators = m_wizard.Indicators();
    for (int row = 0; row < m_grid.GetItemCount() && row < static_cast<int>(indicators.size()); ++row) {
        SIndicatorValuesEx& indicator = indicators[static_cast<size_t>(row)];
        // Ticked reports a missing cell as false, so without this test a row that has no cells
        // would clear the indicator's flags. As it is, the indicator keeps what it had.
        if (m_grid.GetProperty(row, kEnterLongColumn) && m_grid.GetProperty(row, kExitLongColumn)) {
            int flags = 0;
            // Joins the ticked columns into one set of flags: ticks in columns 3 and 6 give
            // kEnterLong | kExitLong.
            for (int column = kEnterLongColumn; column <= kExitLongColumn; ++column)
                if (Ticked(m_grid, row, column)) flags |= kReactionOfColumn[column];
            indicator.SetSignalFlags(flags);
        }
        if (m_grid.GetProperty(row, kSignalColumn) && m_grid.GetProperty(row, kFilterColumn))
            indicator.SetSpecialityProperty(
                (Ticked(m_grid, row, kSignalColumn) ? SIndicatorValuesEx::kSignalBit : 0) |
                (Ticked(m_grid, row, kFilterColumn) ? SIndicatorValuesEx::kFilterBit : 0));
    }
}

// Passes both the conditions from the start of editing and the current ones, so that settings can
// be taken over from either. The leading :: reaches the free function, which this method's name
// would otherwise hide.
void CStrategyEditNewPage::RebuildConditions() {
    m_wizard.Conditions() =
        ::RebuildConditions(m_wizard.Indicators(), m_wizard.StoredConditions(), m_wizard.Conditions());
}

// Going back is allowed even when no condition results; the ticks are stored all the same.
LRESULT CStrategyEditNewPage::OnWizardBack() {
    ReadGrid();
    RebuildConditions();
    return 0;
}

// The ticks are read and the conditions replaced before the check, so a refusal leaves the
// wizard's condition list empty until ticks are added.
LRESULT CStrategyEditNewPage::OnWizardNext() {
    ReadGrid();
    RebuildConditions();
    if (!m_wizard.Conditions().empty()) return 0;
    ShowEditorBox(m_hWnd, MB_ICONINFORMATION | MB_OK, IDS_SE_NO_CONDITION, IDS_SE_EDITING);
    return -1;
}

// ---- the wizard ----

CStrategyEditWizard::CStrategyEditWizard(std::string name, const SStrategyEditorContext& context,
                                         std::string ownName)
    : PropertySheet(""),
      m_context(context),
      m_ownLibrary(context.library ? nullptr : std::make_unique<CIndicatorLibrary>()),
      m_ownName(std::move(ownName)),
      m_name(std::move(name)),
      m_page1(*this, context.library ? *context.library : *m_ownLibrary),
      m_page2(*this),
      m_page3(*this),
      m_page4(*this) {
    // Members are initialised in the order of their declaration, so m_ownLibrary has to stay
    // declared before m_page1, which takes a reference to it when the context brings no library.
    res::RegisterAll();
    SetFlags(PSH_WIZARD | PSH_USECALLBACK);
    // The order of this list is the order of the steps.
    for (platform::ui::PropertyPage* page :
         std::initializer_list<platform::ui::PropertyPage*>{&m_page1, &m_page2, &m_page3, &m_page4})
        AddPage(page);
}

// The pages go before the sheet that lists them.
CStrategyEditWizard::~CStrategyEditWizard() {
    while (GetPageCount() > 0) RemovePage(0);
}

void CStrategyEditWizard::SetIndicators(const std::vector<SIndicatorValuesEx>& indicators) {
    if (!indicators.empty()) m_indicators = indicators;
}

// Without a controller there are no other strategies to compare with, and the answer is null. The
// own name is passed along so that an edited strategy does not clash with itself.
const char* CStrategyEditWizard::CheckName(const std::string& name) const {
    return m_context.controller ? CheckStrategyName(*m_context.controller, name, m_ownName) : nullptr;
}

// The conditions from the start of editing stay out: they serve only the rebuilding in step 2.
SStrategyDraft CStrategyEditWizard::GetDraft() const {
    return {m_name, m_indicators, m_conditions, m_settings};
}

INT_PTR CStrategyEditWizard::Run() { return DoModal(GetActiveWindow()); }

BOOL CStrategyEditWizard::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                               LRESULT& result) {
    switch (message) {
        case WM_HELP:
            OpenEditorHelp();
            result = TRUE;
            return TRUE;
        case WM_SYSCOMMAND:
            // Windows uses the low four bits of a system command itself, so they are masked off
            // first: 0xF182 becomes 0xF180, which is SC_CONTEXTHELP. Returning TRUE keeps the
            // default handling from starting its question-mark cursor.
            if ((wParam & 0xFFF0) != SC_CONTEXTHELP) break;
            OpenEditorHelp();
            result = 0;
            return TRUE;
        case WM_APP:
            // Each page says so when it is made; the wizard centres itself once.
            if (!m_centred) {
                // Pages are made when first shown, so without the flag a later one would pull back
                // to the centre a wizard the user had moved.
                m_centred = true;
                platform::ui::CenterWindow(m_hWnd, GetParent(m_hWnd));
            }
            result = 0;
            return TRUE;
        default:
            break;
    }
    return PropertySheet::ProcessWindowMessage(window, message, wParam, lParam, result);
}
