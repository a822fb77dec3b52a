/*
 * Edits a private copy of the classic book's settings and assigns it to the caller's object only
 * when OnOK accepts it. Fill pushes the copy into the controls, and each command handler writes
 * its control's value straight back into the copy, so OnOK has only the name left to read and
 * check. Column order and check marks go through the list view and its notifications. The
 * m_filling flag separates changes the code makes from those of the user, because in view mode a
 * user's change drops the template name through Changed.
 */
#include "terminal/orderbook/ui/OrderBookSettingsDlg.h"

#include <algorithm>

#include "platform/ui/controls/Edit.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/Static.h"
#include "platform/gdi/Icons.h"
#include "platform/kernel/Resource.h"
#include "terminal/dialogs/ui/QvDlgBase.h"
#include "terminal/foundation/ui/DialogOwner.h"
#include "terminal/orderbook/ui/OrderBookExGrid.h"
#include "terminal/res/orderbook/Resource.h"
#include "terminal/templates/TemplateStore.h"
#include "terminal/templates/ui/TemplateDialogs.h"

namespace {

// The colour buttons in the order of m_colours, with the colour each one sets.
struct SClassicColourButton {
    int id;
    // A pointer to member, so that Fill and OnCommand can read and write the right field of
    // m_working without a case for each button.
    COLORREF COrderBookViewSettings::*colour;
    bool dependsOnColours;  // disabled while "Использовать цвета" is off
};
// The index is shared with m_colours: button i is subclassed, filled and read as m_colours[i]. The
// table must therefore keep exactly kColourCount (11) entries, and a new colour needs both
// changed.
constexpr SClassicColourButton kClassicColourButtons[] = {
    {IDC_OBS_GRID_H, &COrderBookViewSettings::gridHLineClr, true},
    {IDC_OBS_GRID_V, &COrderBookViewSettings::gridVLineClr, true},
    {IDC_OBS_BUY_BG, &COrderBookViewSettings::buyBGClr, true},
    {IDC_OBS_BUY_TEXT, &COrderBookViewSettings::buyTextClr, true},
    {IDC_OBS_SELL_BG, &COrderBookViewSettings::sellBGClr, true},
    {IDC_OBS_SELL_TEXT, &COrderBookViewSettings::sellTextClr, true},
    {IDC_OBS_VOLUME_BG, &COrderBookViewSettings::volumeClr, false},
    {IDC_OBS_VOLUME_TEXT, &COrderBookViewSettings::volumTextClr, false},
    {IDC_OBS_LINE_BG, &COrderBookViewSettings::stringLine, false},
    {IDC_OBS_LINE_TEXT, &COrderBookViewSettings::stringLineText, false},
    {IDC_OBS_GRADIENT_COLOR, &COrderBookViewSettings::gradientClr, true},
};

// The layouts' pictures beside their radio buttons.
struct SLayoutIcon {
    int control;
    UINT icon;
};
constexpr SLayoutIcon kLayoutIcons[] = {{IDC_OBS_DIAGONAL_ICON, IDI_OBS_DIAGONAL},
                                        {IDC_OBS_VERTICAL_ICON, IDI_OBS_VERTICAL},
                                        {IDC_OBS_HORIZONTAL_ICON, IDI_OBS_HORIZONTAL}};

// Given to FitOnlyListColumnWhenShown, and handled in ProcessWindowMessage by calling that
// function again with the wParam received.
constexpr UINT kFitColumnMessage = WM_APP + 1;
constexpr int kHelpTopic = 10006;

// State image indexes of a list view with LVS_EX_CHECKBOXES: 1 is the empty box, 2 the ticked one.
// INDEXTOSTATEIMAGEMASK shifts them into the state bits, giving 0x1000 and 0x2000.
constexpr UINT kClassicUnchecked = 1;
constexpr UINT kClassicChecked = 2;

bool ClassicChecked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

}  // namespace

// `settings` is held by reference and must outlive the dialog; m_working is the copy being edited.
// View mode returns before any names are gathered because its OnOK does not check them. New mode
// discards the copied values for the defaults and proposes a name from the list, so m_names has to
// be filled first.
COrderBookSettingsDlg::COrderBookSettingsDlg(COrderBookViewSettings& settings, int mode,
                                             const std::vector<std::string>* names)
    : CFormDialog(IDD_ORDERBOOK_SETTINGS), m_caller(settings), m_working(settings), m_mode(mode) {
    if (mode == kOrderBookSettingsView) return;
    if (names)
        m_names = *names;
    else
        GetTemplateNames(m_names, kTemplateOrderBook);
    if (mode == kOrderBookSettingsNew) {
        m_working.SetDefaults();
        m_working.SetName(CTemplateSaverDlg::ProposeName(m_names));
    }
}

BOOL COrderBookSettingsDlg::OnInitDialog(HWND, LPARAM) {
    EnableWindow(GetDlgItem(IDC_OBS_NAME), m_mode != kOrderBookSettingsView);
    ShowWindow(GetDlgItem(IDC_OBS_SAVE_AS), m_mode == kOrderBookSettingsView ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(IDC_OBS_SAVE_HIDDEN), SW_HIDE);
    // The colour controls must be attached before Fill runs, since Fill sets their colours.
    for (int i = 0; i < kColourCount; ++i)
        m_colours[i].SubclassWindow(GetDlgItem(kClassicColourButtons[i].id));
    const HWND list = GetDlgItem(IDC_OBS_COLUMNS);
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    // LVCOLUMN takes a non-const text pointer, hence a local array instead of a literal.
    char header[] = "Номер";
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = header;
    SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
    // The list is laid out once the dialog shows: the column fills it then.
    FitOnlyListColumnWhenShown(m_hWnd, list, kFitColumnMessage);
    for (const SLayoutIcon& picture : kLayoutIcons) {
        auto* icon = static_cast<HICON>(LoadImage(nullptr, MAKEINTRESOURCE(static_cast<WORD>(picture.icon)),
                                                  IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
        // A picture that fails to load is skipped and its radio button works without it. Loaded
        // icons are kept in m_layoutIcons because the static control does not free them;
        // WM_DESTROY does.
        if (!icon) continue;
        m_layoutIcons.push_back(icon);
        SendDlgItemMessage(m_hWnd, picture.control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    }
    platform::ui::CenterWindow(m_hWnd);
    Fill();
    return TRUE;
}

void COrderBookSettingsDlg::Fill() {
    const int layout = m_working.type;
    // The three radio buttons are not numbered in a row: each is set on its own.
    ::CheckDlgButton(m_hWnd, IDC_OBS_DIAGONAL, layout == 0 ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_OBS_VERTICAL, layout == 1 ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_OBS_HORIZONTAL, layout == 2 ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_OBS_BUY_ON_TOP, m_working.revers ? BST_UNCHECKED : BST_CHECKED);
    ::CheckDlgButton(m_hWnd, IDC_OBS_USE_COLORS, m_working.useColors ? BST_CHECKED : BST_UNCHECKED);
    for (int i = 0; i < kColourCount; ++i) m_colours[i].SetColor(m_working.*kClassicColourButtons[i].colour);
    ::CheckDlgButton(m_hWnd, IDC_OBS_GRADIENT, m_working.useGradient ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_OBS_OPPOSITE, m_working.orderBookOrder ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_OBS_BY_BOOK, m_working.orderBookOrder ? BST_UNCHECKED : BST_CHECKED);
    // OnUseColors and OnUseGradient are called here for their effect on the other controls, but
    // they also end in Changed. Without the flag, opening the dialog in view mode would clear the
    // template name before the user touched anything.
    m_filling = true;
    if (layout == 2) EnableWindow(GetDlgItem(IDC_OBS_BUY_ON_TOP), FALSE);
    OnUseColors();
    OnUseGradient();
    FillColumns(0);
    m_filling = false;
    // Set last, from the copy's name, which the guarded steps above have left untouched.
    SetWindowText(GetDlgItem(IDC_OBS_NAME), m_working.GetName().c_str());
}

// Rebuilds the list from the fields of the current layout. `select` is the row to select and
// scroll to, or -1 for none, which also disables both move buttons.
void COrderBookSettingsDlg::FillColumns(int select) {
    const HWND list = GetDlgItem(IDC_OBS_COLUMNS);
    // The old value is restored at the end instead of false, because Fill calls this with the flag
    // already set and still needs it.
    const bool filling = m_filling;
    // The rows' own check changes are not the user's.
    m_filling = true;
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    const std::vector<SOrderBookField>& fields = m_working.GetFields();
    for (size_t i = 0; i < fields.size(); ++i) {
        std::string caption = fields[i].caption;
        LVITEM item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = caption.data();
        SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        // The insertion above carries only the text, so the check mark is set by a second message.
        // This raises LVN_ITEMCHANGED, which m_filling keeps from being written back as a user's
        // change.
        LVITEM state{};
        state.stateMask = LVIS_STATEIMAGEMASK;
        state.state = INDEXTOSTATEIMAGEMASK(fields[i].show ? kClassicChecked : kClassicUnchecked);
        SendMessage(list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
    }
    // Scrolling happens while redraw is off and the selection is set after it is on again, so the
    // list repaints once in its final position.
    if (select >= 0) SendMessage(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(select), FALSE);
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    if (select >= 0) {
        LVITEM state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(select), reinterpret_cast<LPARAM>(&state));
    }
    m_filling = filling;
    UpdateMoveButtons(select);
}

// With 5 columns, row 0 allows only down, row 4 only up and row 2 both. Row -1, no selection,
// allows neither.
void COrderBookSettingsDlg::UpdateMoveButtons(int row) {
    const int count = static_cast<int>(m_working.GetFields().size());
    EnableWindow(GetDlgItem(IDC_OBS_UP), row > 0);
    EnableWindow(GetDlgItem(IDC_OBS_DOWN), row >= 0 && row + 1 != count);
}

int COrderBookSettingsDlg::SelectedColumn() const {
    return static_cast<int>(
        SendMessage(GetDlgItem(IDC_OBS_COLUMNS), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void COrderBookSettingsDlg::SetLayout(int layout) {
    EnableWindow(GetDlgItem(IDC_OBS_BUY_ON_TOP), layout != COrderBookViewSettings::kHorizontal);
    // The type must be set before FillColumns, which lists the columns of the layout now chosen.
    // No row is selected afterwards, since a row number of the former layout says nothing about
    // the new one.
    m_working.type = layout;
    FillColumns(-1);
    Changed();
}

void COrderBookSettingsDlg::OnUseColors() {
    m_working.useColors = ClassicChecked(m_hWnd, IDC_OBS_USE_COLORS);
    // Volume and line colours stay enabled because their entries have dependsOnColours false. The
    // gradient checkbox is not in the table and is switched separately below.
    for (const SClassicColourButton& button : kClassicColourButtons)
        if (button.dependsOnColours) EnableWindow(GetDlgItem(button.id), m_working.useColors);
    EnableWindow(GetDlgItem(IDC_OBS_GRADIENT), m_working.useColors);
    Changed();
}

void COrderBookSettingsDlg::OnUseGradient() {
    m_working.useGradient = ClassicChecked(m_hWnd, IDC_OBS_GRADIENT);
    // The gradient's colour button is hidden, not disabled, when the gradient is off; its enabled
    // state belongs to OnUseColors.
    ShowWindow(GetDlgItem(IDC_OBS_GRADIENT_COLOR), m_working.useGradient ? SW_SHOW : SW_HIDE);
    Changed();
}

// The view's settings no longer match a named template.
void COrderBookSettingsDlg::Changed() {
    // In the edit and new modes the name belongs to the template being edited, so changes leave it
    // alone.
    if (m_mode != kOrderBookSettingsView || m_filling) return;
    SetWindowText(GetDlgItem(IDC_OBS_NAME), "");
    m_working.SetName("");
}

void COrderBookSettingsDlg::ShowError(UINT text) {
    ::MessageBox(m_hWnd, platform::ui::LoadStringText(text).c_str(), "Ошибка", MB_OK | MB_ICONERROR);
}

void COrderBookSettingsDlg::OnOK() {
    if (m_mode == kOrderBookSettingsView) {
        m_caller = m_working;
        EndDialog(IDOK);
        return;
    }
    // An empty or refused name shows an error and returns without EndDialog, so the dialog stays
    // open with the edits intact.
    const std::string name = ItemText(IDC_OBS_NAME);
    if (name.empty()) return ShowError(IDS_OBS_NO_NAME);
    const bool taken = std::find(m_names.begin(), m_names.end(), name) != m_names.end();
    // m_caller still holds the name the dialog was opened with, as only m_working has changed.
    // Editing "A" and keeping "A" passes although it is in the list, renaming it to a listed "B"
    // is refused, and a new template may not take any listed name.
    if (taken && (m_mode == kOrderBookSettingsNew || name != m_caller.GetName()))
        return ShowError(IDS_OBS_NAME_TAKEN);
    m_working.SetName(name);
    m_caller = m_working;
    EndDialog(IDOK);
}

void COrderBookSettingsDlg::SaveAsTemplate() {
    std::string name;
    // A false result leaves the settings and the shown name as they were.
    if (!RunTemplateSaver(kTemplateOrderBook, m_working, 0, ActiveWindowOr(m_hWnd), name)) return;
    m_working.SetName(name);
    const bool filling = m_filling;
    m_filling = true;
    SetWindowText(GetDlgItem(IDC_OBS_NAME), name.c_str());
    m_filling = filling;
}

BOOL COrderBookSettingsDlg::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_OBS_NAME) {
        if (code == EN_CHANGE) {
            m_working.SetName(ItemText(IDC_OBS_NAME));
            m_filling = false;
        }
        return TRUE;
    }
    if (code != BN_CLICKED) return CFormDialog::OnCommand(id, code, control);
    // Colour buttons are found through the table before the switch, so they need no cases of their
    // own.
    for (int i = 0; i < kColourCount; ++i)
        if (kClassicColourButtons[i].id == id) {
            m_working.*kClassicColourButtons[i].colour = m_colours[i].GetColor();
            Changed();
            return TRUE;
        }
    switch (id) {
        case IDC_OBS_DIAGONAL:
            SetLayout(COrderBookViewSettings::kDiagonal);
            return TRUE;
        case IDC_OBS_VERTICAL:
            SetLayout(COrderBookViewSettings::kVertical);
            return TRUE;
        case IDC_OBS_HORIZONTAL:
            SetLayout(COrderBookViewSettings::kHorizontal);
            return TRUE;
        case IDC_OBS_BUY_ON_TOP:
            // The flag is stored inverted: a ticked "buy on top" means revers is false, as Fill
            // also reads it.
            m_working.revers = !ClassicChecked(m_hWnd, IDC_OBS_BUY_ON_TOP);
            Changed();
            return TRUE;
        case IDC_OBS_USE_COLORS:
            OnUseColors();
            return TRUE;
        case IDC_OBS_GRADIENT:
            OnUseGradient();
            return TRUE;
        case IDC_OBS_BY_BOOK:
        case IDC_OBS_OPPOSITE:
            m_working.orderBookOrder = id == IDC_OBS_OPPOSITE;
            return TRUE;
        case IDC_OBS_UP:
        case IDC_OBS_DOWN: {
            const int selected = SelectedColumn();
            const int count = static_cast<int>(m_working.GetFields().size());
            const int to = id == IDC_OBS_UP ? selected - 1 : selected + 1;
            // With 4 columns, moving row 3 down gives 4 and moving row 0 up gives -1; both are
            // refused and only the buttons are refreshed. The check on `selected` is needed too,
            // because no selection (-1) moved down would give 0, which looks like a valid row.
            if (selected < 0 || to < 0 || to >= count) {
                UpdateMoveButtons(selected);
                return TRUE;
            }
            m_working.SwapFields(selected, to);
            // The moved column is selected at its new place, so repeated clicks carry the same
            // column further.
            FillColumns(to);
            Changed();
            return TRUE;
        }
        case IDC_OBS_SAVE_AS:
            SaveAsTemplate();
            return TRUE;
        case IDC_OBS_SAVE_HIDDEN: {
            const std::string name = ItemText(IDC_OBS_NAME);
            if (name.empty()) return ShowError(IDS_OBS_NO_NAME), TRUE;
            m_working.SaveTemplate(kTemplateOrderBook, name);
            return TRUE;
        }
        default:
            return CFormDialog::OnCommand(id, code, control);
    }
}

BOOL COrderBookSettingsDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                 LRESULT& result) {
    if (message == WM_NOTIFY) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        if (change && change->hdr.idFrom == static_cast<UINT_PTR>(IDC_OBS_COLUMNS) &&
            change->hdr.code == LVN_ITEMCHANGED && change->iItem >= 0) {
            const UINT oldImage = change->uOldState & LVIS_STATEIMAGEMASK;
            const UINT newImage = change->uNewState & LVIS_STATEIMAGEMASK;
            // A check change is a move between the two box images. A row that is just getting its
            // first image has an old image of 0, matches neither, and is not taken for a click.
            if (!m_filling && oldImage != newImage &&
                (oldImage == INDEXTOSTATEIMAGEMASK(kClassicUnchecked) ||
                 oldImage == INDEXTOSTATEIMAGEMASK(kClassicChecked))) {
                // First and last row are the same, so exactly one field is changed.
                m_working.SetFieldShow(change->iItem, change->iItem,
                                       newImage == INDEXTOSTATEIMAGEMASK(kClassicChecked));
                Changed();
            }
            // Runs even while filling, as it touches only the move buttons and not the settings.
            if (change->uNewState & LVIS_SELECTED) UpdateMoveButtons(change->iItem);
            result = 0;
            return TRUE;
        }
    }
    if (message == kFitColumnMessage) {
        FitOnlyListColumnWhenShown(m_hWnd, GetDlgItem(IDC_OBS_COLUMNS), kFitColumnMessage, wParam);
        result = 0;
        return TRUE;
    }
    if (OpenHelpOnRequest(message, wParam, kHelpTopic)) {
        result = TRUE;
        return TRUE;
    }
    if (message == WM_DESTROY) {
        // The controls are released while their windows still exist, and the icons are freed and
        // forgotten so that none is destroyed twice. The message then goes on to the base class.
        for (CColorSelectControl& colour : m_colours) colour.UnsubclassWindow();
        for (HICON icon : m_layoutIcons) DestroyIcon(icon);
        m_layoutIcons.clear();
    }
    return CFormDialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// Blocks until the dialog closes. Any result other than IDOK leaves `settings` unchanged, because
// the dialog has worked on its copy.
bool RunOrderBookSettings(COrderBookViewSettings& settings, int mode, HWND owner,
                          const std::vector<std::string>* names) {
    COrderBookSettingsDlg dialog(settings, mode, names);
    return dialog.DoModal(owner) == IDOK;
}

void RegisterOrderBookTemplateEditor() {
    STemplateKindEditor editor;
    editor.create = [] { return std::make_unique<COrderBookViewSettings>(); };
    editor.edit = [](CTemplateData& data, int mode, const std::vector<std::string>& names, HWND owner) {
        // The manager hands over the base type. An object of another kind makes the cast null, and
        // the editor then reports false without opening a dialog. Any mode other than
        // kTemplateEditNew is treated as editing.
        auto* settings = dynamic_cast<COrderBookViewSettings*>(&data);
        return settings &&
               RunOrderBookSettings(*settings,
                                    mode == kTemplateEditNew ? kOrderBookSettingsNew : kOrderBookSettingsEdit,
                                    owner, &names);
    };
    RegisterTemplateKindEditor(kTemplateOrderBook, std::move(editor));
}
