#include "terminal/formulas/ui/FormulaMasterHighlight.h"

#include <charconv>
#include <memory>

#include "platform/ui/controls/Button.h"
#include "terminal/controls/NumericText.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/formulas/ui/FormulaMasterServices.h"
#include "terminal/formulas/ui/FormulaMasterSheet.h"
#include "terminal/formulas/ui/UiText.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/res/formulas/Resource.h"

namespace {

constexpr int kColourIds[10] = {
    IDC_HIGHLIGHT_TRUE_BACK,   IDC_HIGHLIGHT_TRUE_TEXT,   IDC_HIGHLIGHT_FALSE_BACK, IDC_HIGHLIGHT_FALSE_TEXT,
    IDC_HIGHLIGHT_INSIDE_BACK, IDC_HIGHLIGHT_INSIDE_TEXT, IDC_HIGHLIGHT_LEFT_BACK,  IDC_HIGHLIGHT_LEFT_TEXT,
    IDC_HIGHLIGHT_RIGHT_BACK,  IDC_HIGHLIGHT_RIGHT_TEXT};
constexpr int kValueIds[3] = {IDC_HIGHLIGHT_VALUE, IDC_HIGHLIGHT_LEFT_VALUE, IDC_HIGHLIGHT_RIGHT_VALUE};

// The simple condition's controls and the range's, besides their radio buttons.
constexpr int kConditionControls[] = {IDC_HIGHLIGHT_CONDITION,  IDC_HIGHLIGHT_VALUE,
                                      IDC_HIGHLIGHT_TRUE_BACK,  IDC_HIGHLIGHT_TRUE_TEXT,
                                      IDC_HIGHLIGHT_FALSE_BACK, IDC_HIGHLIGHT_FALSE_TEXT};
constexpr int kRangeControls[] = {
    IDC_HIGHLIGHT_LEFT_VALUE, IDC_HIGHLIGHT_RIGHT_VALUE, IDC_HIGHLIGHT_LEFT_KIND,   IDC_HIGHLIGHT_RIGHT_KIND,
    IDC_HIGHLIGHT_LEFT_BACK,  IDC_HIGHLIGHT_LEFT_TEXT,   IDC_HIGHLIGHT_INSIDE_BACK, IDC_HIGHLIGHT_INSIDE_TEXT,
    IDC_HIGHLIGHT_RIGHT_BACK, IDC_HIGHLIGHT_RIGHT_TEXT};

struct SColourAttribute {
    int id;
    const char* attribute;
    COLORREF SFormulaHighlight::*field;
};
// The formula file's names of the colours, as the store's tree carries them.
constexpr SColourAttribute kColourAttributes[10] = {
    {IDC_HIGHLIGHT_TRUE_BACK, "conditionokcolorbg", &SFormulaHighlight::trueBackground},
    {IDC_HIGHLIGHT_TRUE_TEXT, "conditionokcolortext", &SFormulaHighlight::trueText},
    {IDC_HIGHLIGHT_FALSE_BACK, "conditionfailcolorbg", &SFormulaHighlight::falseBackground},
    {IDC_HIGHLIGHT_FALSE_TEXT, "conditionfailcolortext", &SFormulaHighlight::falseText},
    {IDC_HIGHLIGHT_INSIDE_BACK, "inrangecolorbg", &SFormulaHighlight::insideBackground},
    {IDC_HIGHLIGHT_INSIDE_TEXT, "inrangecolortext", &SFormulaHighlight::insideText},
    {IDC_HIGHLIGHT_LEFT_BACK, "leftrangecolorbg", &SFormulaHighlight::leftBackground},
    {IDC_HIGHLIGHT_LEFT_TEXT, "leftranfecolortext", &SFormulaHighlight::leftText},
    {IDC_HIGHLIGHT_RIGHT_BACK, "rightrangecolorbg", &SFormulaHighlight::rightBackground},
    {IDC_HIGHLIGHT_RIGHT_TEXT, "rightrangecolortext", &SFormulaHighlight::rightText},
};

int Selection(HWND combo) { return static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0)); }
void Select(HWND combo, int index) { SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0); }
void Add(HWND combo, const char* text) {
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

}  // namespace

CPropertyPage_FormulaMasterHighlight::CPropertyPage_FormulaMasterHighlight(
    CPropertySheet_FormulaMaster& sheet)
    : PropertyPage(IDD_FORMULA_MASTER_HIGHLIGHT), m_sheet(sheet), m_services(sheet.GetServices()) {}

CPropertyPage_FormulaMasterHighlight::~CPropertyPage_FormulaMasterHighlight() = default;

CColorSelectControl* CPropertyPage_FormulaMasterHighlight::FindColourButton(int id) {
    for (size_t i = 0; i < m_colours.size(); ++i)
        if (kColourIds[i] == id) return &m_colours[i];
    return nullptr;
}

std::string CPropertyPage_FormulaMasterHighlight::ItemText(int id) const {
    return WindowString(GetDlgItem(id));
}

void CPropertyPage_FormulaMasterHighlight::EnableControls(const int* ids, size_t count, bool enable) {
    for (size_t i = 0; i < count; ++i) {
        bool isEdit = false;
        for (size_t v = 0; v < m_values.size(); ++v)
            if (kValueIds[v] == ids[i]) {
                m_values[v].EnableWindow(enable);
                isEdit = true;
            }
        if (!isEdit) EnableWindow(GetDlgItem(ids[i]), enable);
    }
}

// ---- set-up ----

BOOL CPropertyPage_FormulaMasterHighlight::OnInitDialog(HWND, LPARAM) {
    SendMessage(GetParent(m_hWnd), WM_APP, 0, 0);
    const SFormulaHighlight defaults;
    for (size_t i = 0; i < m_colours.size(); ++i) {
        m_colours[i].SubclassWindow(GetDlgItem(kColourIds[i]));
        // The range's colours start at their defaults, the condition's at the picker's own red.
        if (i >= 4) m_colours[i].SetColor(defaults.*kColourAttributes[i].field);
    }
    for (size_t v = 0; v < m_values.size(); ++v) {
        m_values[v].SetEditStyle(0, kEditNumeric);
        m_values[v].SetStep(0.001);
        m_values[v].SubclassWindow(GetDlgItem(kValueIds[v]));
    }
    ShowWindow(GetDlgItem(IDC_HIGHLIGHT_SPIN), SW_HIDE);
    m_condition = GetDlgItem(IDC_HIGHLIGHT_CONDITION);
    m_leftKind = GetDlgItem(IDC_HIGHLIGHT_LEFT_KIND);
    m_rightKind = GetDlgItem(IDC_HIGHLIGHT_RIGHT_KIND);
    m_kind = GetDlgItem(IDC_HIGHLIGHT_KIND);
    m_formula = GetDlgItem(IDC_HIGHLIGHT_FORMULA);
    FillKinds();
    FillFormulas();
    FillOperators();
    return TRUE;
}

void CPropertyPage_FormulaMasterHighlight::FillKinds() {
    SendMessage(m_kind, CB_RESETCONTENT, 0, 0);
    Add(m_kind, "Не использовать");
    Add(m_kind, "Ячейка");
    // The whole row is offered for every formula.
    if (SendMessage(m_sheet.GetFormulaList(), LB_GETCOUNT, 0, 0) >= 2) Add(m_kind, "Вся строка");
}

void CPropertyPage_FormulaMasterHighlight::FillFormulas() {
    SendMessage(m_formula, CB_RESETCONTENT, 0, 0);
    const HWND list = m_sheet.GetFormulaList();
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 1; i < count; ++i) Add(m_formula, ListItemText(list, i).c_str());
    EnableWindow(m_formula, TRUE);
    EnableWindow(m_kind, TRUE);
}

void CPropertyPage_FormulaMasterHighlight::FillOperators() {
    for (const char* op : {"=", ">", ">=", "<", "<=", "<>"}) Add(m_condition, op);
    for (HWND list : {m_leftKind, m_rightKind}) {
        Add(list, "<");
        Add(list, "<=");
    }
}

bool CPropertyPage_FormulaMasterHighlight::OnSetActive() {
    FillFormulas();
    FillKinds();
    const HWND list = m_sheet.GetFormulaList();
    const int selection = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
    const bool chosen = selection > 0;
    if (chosen) {
        m_name = ListItemText(list, selection);
        Select(m_formula, static_cast<int>(SendMessage(m_formula, CB_FINDSTRING, static_cast<WPARAM>(-1),
                                                       reinterpret_cast<LPARAM>(m_name.c_str()))));
    } else {
        m_name.clear();
        Select(m_formula, 0);
    }
    EnableWindow(m_kind, chosen);
    EnableWindow(GetDlgItem(IDC_HIGHLIGHT_SAVE), chosen);
    ShowSettings();
    return true;
}

// ---- showing ----

void CPropertyPage_FormulaMasterHighlight::SetValue(int id, double value) {
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 6);
    *written.ptr = '\0';
    // Shown as written ("%f"), not rewritten to the edit's own decimals.
    SendMessage(GetDlgItem(id), WM_SETTEXT, 1, reinterpret_cast<LPARAM>(text));
}

void CPropertyPage_FormulaMasterHighlight::ShowSettings() {
    const std::unique_ptr<Win32::CConfigNode> tree = m_services.GetFormulaSettings().ToConfigNode();
    const Win32::CConfigNode* found = nullptr;
    for (int t = 0; tree && t < tree->GetChildCount() && !found; ++t) {
        const Win32::CConfigNode& table = *tree->GetChild(t);
        for (int f = 0; f < table.GetChildCount() && !found; ++f)
            if (m_name == table.GetChild(f)->GetAttribute("name", "")) found = table.GetChild(f);
    }
    const SFormulaHighlight defaults;
    const int mode = found ? found->GetAttributeInt("selectradio", 0) : 0;
    if (found) {
        EnableWindow(m_kind, TRUE);
        Select(m_kind, found->GetAttributeInt("highlighttype", 0));
        OnKindChange();
    }
    if (!found || (mode != 1 && mode != 2)) {
        ResetControls();
    } else {
        const bool simple = mode == 1;
        OnConditionRadio(simple ? IDC_HIGHLIGHT_SIMPLE : IDC_HIGHLIGHT_RANGE);
        for (size_t i = 0; i < m_colours.size(); ++i) {
            const bool used = simple == (i < 4);
            const SColourAttribute& c = kColourAttributes[i];
            m_colours[i].SetColor(used ? found->GetAttributeUInt(c.attribute, defaults.*c.field) : kGrey);
        }
        if (simple) {
            SetValue(IDC_HIGHLIGHT_VALUE, found->GetAttributeDouble("conditionvalue", 0));
            Select(m_condition, found->GetAttributeInt("condition", 0));
            Select(m_leftKind, -1);
            Select(m_rightKind, -1);
            SetDlgItemText(m_hWnd, IDC_HIGHLIGHT_LEFT_VALUE, "");
            SetDlgItemText(m_hWnd, IDC_HIGHLIGHT_RIGHT_VALUE, "");
        } else {
            SetValue(IDC_HIGHLIGHT_LEFT_VALUE, found->GetAttributeDouble("leftconditionvalue", 0));
            SetValue(IDC_HIGHLIGHT_RIGHT_VALUE, found->GetAttributeDouble("rightconditionvalue", 0));
            Select(m_leftKind, found->GetAttributeInt("leftcondition", 0));
            Select(m_rightKind, found->GetAttributeInt("rightcondition", 0));
            SetDlgItemText(m_hWnd, IDC_HIGHLIGHT_VALUE, "");
            Select(m_condition, -1);
        }
        EnableWindow(GetDlgItem(simple ? IDC_HIGHLIGHT_SIMPLE : IDC_HIGHLIGHT_RANGE), TRUE);
    }
    InvalidateRect(m_hWnd, nullptr, TRUE);
    m_shown = ReadControls();
}

void CPropertyPage_FormulaMasterHighlight::ResetControls() {
    for (int radio : {IDC_HIGHLIGHT_SIMPLE, IDC_HIGHLIGHT_RANGE}) {
        CheckDlgButton(m_hWnd, radio, BST_UNCHECKED);
        EnableWindow(GetDlgItem(radio), FALSE);
    }
    for (HWND list : {m_condition, m_leftKind, m_rightKind}) {
        Select(list, -1);
        EnableWindow(list, FALSE);
    }
    for (size_t v = 0; v < m_values.size(); ++v) {
        SetDlgItemText(m_hWnd, kValueIds[v], "");
        m_values[v].EnableWindow(false);
    }
    for (size_t i = 0; i < m_colours.size(); ++i) {
        EnableWindow(m_colours[i].m_hWnd, FALSE);
        m_colours[i].SetColor(kGrey);
    }
}

void CPropertyPage_FormulaMasterHighlight::OnConditionRadio(int id) {
    const bool simple = id == IDC_HIGHLIGHT_SIMPLE;
    CheckDlgButton(m_hWnd, IDC_HIGHLIGHT_SIMPLE, simple ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_HIGHLIGHT_RANGE, simple ? BST_UNCHECKED : BST_CHECKED);
    EnableControls(kConditionControls, std::size(kConditionControls), simple);
    EnableControls(kRangeControls, std::size(kRangeControls), !simple);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPropertyPage_FormulaMasterHighlight::OnKindChange() {
    if (Selection(m_kind) <= 0) return;
    EnableWindow(GetDlgItem(IDC_HIGHLIGHT_SIMPLE), TRUE);
    EnableWindow(GetDlgItem(IDC_HIGHLIGHT_RANGE), TRUE);
    if (IsDlgButtonChecked(m_hWnd, IDC_HIGHLIGHT_SIMPLE) == BST_CHECKED)
        OnConditionRadio(IDC_HIGHLIGHT_SIMPLE);
    else if (IsDlgButtonChecked(m_hWnd, IDC_HIGHLIGHT_RANGE) == BST_CHECKED)
        OnConditionRadio(IDC_HIGHLIGHT_RANGE);
}

// ---- storing ----

SFormulaHighlight CPropertyPage_FormulaMasterHighlight::ReadControls() const {
    SFormulaHighlight h;
    h.kind = Selection(m_kind);
    h.mode = IsDlgButtonChecked(m_hWnd, IDC_HIGHLIGHT_SIMPLE) == BST_CHECKED  ? 1
             : IsDlgButtonChecked(m_hWnd, IDC_HIGHLIGHT_RANGE) == BST_CHECKED ? 2
                                                                              : 0;
    h.condition = Selection(m_condition);
    h.conditionValue = TypedNumberOr(ItemText(IDC_HIGHLIGHT_VALUE), 0);
    h.leftValue = TypedNumberOr(ItemText(IDC_HIGHLIGHT_LEFT_VALUE), 0);
    h.rightValue = TypedNumberOr(ItemText(IDC_HIGHLIGHT_RIGHT_VALUE), 0);
    h.leftKind = Selection(m_leftKind);
    h.rightKind = Selection(m_rightKind);
    for (size_t i = 0; i < m_colours.size(); ++i) h.*kColourAttributes[i].field = m_colours[i].GetColor();
    return h;
}

bool CPropertyPage_FormulaMasterHighlight::Refuse(UINT textId) {
    m_services.MessageBoxById(MB_OK | MB_ICONERROR, textId, IDS_FORMULA_ERROR);
    return false;
}

bool CPropertyPage_FormulaMasterHighlight::ValidateSettings(const SFormulaHighlight& h) {
    if (h.kind == 0) return true;
    if (h.mode == 1) {
        if (ItemText(IDC_HIGHLIGHT_VALUE).empty()) return Refuse(IDS_HIGHLIGHT_BAD_RANGE);
        if (h.condition < 0) return Refuse(IDS_HIGHLIGHT_NO_OPERATOR);
        return true;
    }
    if (h.mode == 2) {
        if (ItemText(IDC_HIGHLIGHT_LEFT_VALUE).empty() || ItemText(IDC_HIGHLIGHT_RIGHT_VALUE).empty())
            return Refuse(IDS_HIGHLIGHT_BAD_RANGE);
        if (h.leftKind < 0 || h.rightKind < 0) return Refuse(IDS_HIGHLIGHT_NO_OPERATOR);
        if (h.leftValue > h.rightValue) return Refuse(IDS_HIGHLIGHT_BAD_RANGE);
        return true;
    }
    return Refuse(IDS_HIGHLIGHT_NO_CONDITION);
}

bool CPropertyPage_FormulaMasterHighlight::StoreSettings() {
    if (m_name.empty() || m_name == m_services.LoadString(IDS_FORMULA_NEW) ||
        m_name == m_services.LoadString(IDS_FORMULA_CHOOSE))
        return true;
    const SFormulaHighlight settings = ReadControls();
    if (!ValidateSettings(settings)) return false;
    m_services.GetFormulaSettings().SetHighlight(m_name, settings);
    m_shown = settings;
    return true;
}

bool CPropertyPage_FormulaMasterHighlight::ApplyOnClose() {
    if (!m_hWnd || ReadControls() == m_shown) return true;
    if (!StoreSettings()) return false;
    m_services.GetFormulaSettings().Save();
    return true;
}

// ---- commands ----

void CPropertyPage_FormulaMasterHighlight::OnFormulaChange() {
    if (!StoreSettings()) {
        Select(m_formula, static_cast<int>(SendMessage(m_formula, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                       reinterpret_cast<LPARAM>(m_name.c_str()))));
        return;
    }
    const int selection = Selection(m_formula);
    if (selection < 0) {
        EnableWindow(m_kind, FALSE);
        m_name.clear();
        ResetControls();
        EnableWindow(GetDlgItem(IDC_HIGHLIGHT_SAVE), FALSE);
        m_shown = ReadControls();
        return;
    }
    EnableWindow(m_kind, TRUE);
    m_name = ComboItemText(m_formula, selection);
    ShowSettings();
    EnableWindow(GetDlgItem(IDC_HIGHLIGHT_SAVE), TRUE);
    EnableWindow(GetDlgItem(IDC_HIGHLIGHT_RESET), TRUE);
}

void CPropertyPage_FormulaMasterHighlight::OnSaveButton() {
    StoreSettings();
    m_services.GetFormulaSettings().Save();
}

void CPropertyPage_FormulaMasterHighlight::OnResetColours() {
    for (CColorSelectControl& button : m_colours) button.SetColor(kGrey);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

BOOL CPropertyPage_FormulaMasterHighlight::OnCommand(WORD id, WORD code, HWND) {
    switch (id) {
        case IDC_HIGHLIGHT_SIMPLE:
        case IDC_HIGHLIGHT_RANGE:
            if (code == BN_CLICKED) OnConditionRadio(id);
            return TRUE;
        case IDC_HIGHLIGHT_FORMULA:
            if (code == CBN_SELCHANGE) OnFormulaChange();
            return TRUE;
        case IDC_HIGHLIGHT_KIND:
            if (code == CBN_SELCHANGE) OnKindChange();
            return TRUE;
        case IDC_HIGHLIGHT_SAVE:
            if (code == BN_CLICKED) OnSaveButton();
            return TRUE;
        case IDC_HIGHLIGHT_RESET:
            if (code == BN_CLICKED) OnResetColours();
            return TRUE;
        default:
            return FALSE;
    }
}
