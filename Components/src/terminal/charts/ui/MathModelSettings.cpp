/*
 * Builds the indicator settings sheet from up to three pages: line looks, function parameters and,
 * for overlay indicators, shifts. The looks and shift pages copy each change into their members as
 * it is made, while the parameters page is read and checked as a whole by Apply when OK is
 * pressed. The sheet's OnOK writes the parameters and input price through the caller's pointers
 * and sets the result to 1. RunMathModelSettings then copies colours, widths, styles, shifts and
 * compatibility from the sheet into the configuration, and does so only for that result.
 */
#include "terminal/charts/ui/MathModelSettings.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/ui/Resource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Static.h"
#include "terminal/charts/ui/DialogLayout.h"
#include "terminal/charts/ui/LineStyleControls.h"
#include "terminal/controls/NumericText.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/res/Resource.h"
#include "terminal/res/charts/IndicatorResource.h"

namespace {

constexpr int kHeaders[3] = {IDC_MMC_HEADER1, IDC_MMC_HEADER2, IDC_MMC_HEADER3};
// The GDI pen styles 0 to 4, PS_SOLID to PS_DASHDOTDOT; DrawItem hands them to CreatePen.
constexpr int kPenStyles = 5;

// A number filling the whole text, as every typed figure is read.
bool ParseNumber(const std::string& text, double& value) {
    const std::optional<double> number = ReadTypedNumber(text);
    // Infinity and NaN are refused here because a parameter without a range has no bounds to stop
    // them. On failure value keeps what it held.
    if (!number || !std::isfinite(*number)) return false;
    value = *number;
    return true;
}

// The edit keeps the decimals of its step: the range's, or more when the value needs them (the
// candle patterns' penetration has a range of whole numbers and a default of 0.3).
int Decimals(const TA_RealRange& range, double value) {
    // Counts up until the scaled value is whole within 1e-6, a tolerance for binary rounding, and
    // stops at 6. For 0.3 the first pass leaves 0.3 over and the second gives 3, so the count is
    // 1; with a range precision of 0 the result is 1 and the edit's step becomes 0.1.
    int decimals = 0;
    while (decimals < 6 &&
           std::fabs(value * std::pow(10.0, decimals) - std::round(value * std::pow(10.0, decimals))) > 1e-6)
        ++decimals;
    return std::max(decimals, static_cast<int>(range.precision));
}

// Gives CB_ERR, which is -1, when nothing is selected.
int ComboSelection(HWND combo) { return static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0)); }

std::string ComboText(HWND combo, int index) {
    if (index < 0) return "";
    char text[256] = {};
    SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

}  // namespace

// ---- the line-type combo ----

void CLinePickerComboCtrl::FillLineStyles() {
    // Inserting at position 0 each time reverses the order: entry 0 ends up with style 4 and entry
    // 4 with style 0. A list index is therefore not a pen style, and callers have to go through
    // FindStyle and GetSelectedStyle.
    for (int style = 0; style < kPenStyles; ++style) {
        const auto index = SendMessage(m_hWnd, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(""));
        SendMessage(m_hWnd, CB_SETITEMDATA, static_cast<WPARAM>(index), style);
    }
}

// Turns a pen style into its list index; after FillLineStyles, style 0 is found at index 4. An
// unknown style gives -1, which clears the selection when passed to CB_SETCURSEL.
int CLinePickerComboCtrl::FindStyle(int penStyle) const {
    const int count = static_cast<int>(SendMessage(m_hWnd, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (SendMessage(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == penStyle) return i;
    return -1;
}

int CLinePickerComboCtrl::GetSelectedStyle() const {
    const int index = ComboSelection(m_hWnd);
    return index < 0 ? -1
                     : static_cast<int>(SendMessage(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

void CLinePickerComboCtrl::DrawItem(const DRAWITEMSTRUCT& item) {
    // An item number of -1 means that there is no entry to draw.
    if (static_cast<int>(item.itemID) < 0) return;
    // The closed part of the combo keeps the window colour even when it is selected; only rows of
    // the open list are highlighted.
    const bool highlight = (item.itemState & ODS_SELECTED) && !(item.itemState & ODS_COMBOBOXEDIT);
    RECT rect = item.rcItem;
    const HBRUSH brush = GetSysColorBrush(highlight ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    FillRect(item.hDC, &rect, brush);
    // The pen must stay 1 wide, since GDI draws the dashed and dotted styles only at that width.
    const HPEN pen = CreatePen(static_cast<int>(item.itemData), 1, RGB(0, 0, 0));
    const HGDIOBJ old = SelectObject(item.hDC, pen);
    const int middle = (rect.top + rect.bottom) / 2;
    MoveToEx(item.hDC, rect.left + 2, middle, nullptr);
    LineTo(item.hDC, rect.right - 2, middle);
    // The old pen goes back first, because a pen still selected into a device context must not be
    // deleted.
    SelectObject(item.hDC, old);
    DeleteObject(pen);
}

// ---- "Настройки" ----

CMathModelSettingsColor::CMathModelSettingsColor(const int (&colors)[3], const int (&styles)[3],
                                                 const int (&widths)[3], const int (&lineTypes)[3], int lines)
    : PropertyPage(IDD_MATH_MODEL_COLOR), m_lines(lines) {
    res::RegisterAll();
    // The page works on its own copies of the arrays; the caller's values change only when it
    // reads the members back.
    for (int i = 0; i < 3; ++i) {
        m_colors[i] = colors[i];
        m_styles[i] = styles[i];
        m_widths[i] = widths[i];
        m_lineTypes[i] = lineTypes[i];
    }
}

BOOL CMathModelSettingsColor::OnInitDialog(HWND, LPARAM) {
    const std::string styleNames[3] = {platform::ui::LoadStringText(IDS_MM_STYLE_LINE),
                                       platform::ui::LoadStringText(IDS_MM_STYLE_POINTS),
                                       platform::ui::LoadStringText(IDS_MM_STYLE_HISTOGRAM)};
    for (int i = 0; i < 3; ++i) {
        const SLineControlIds& ids = kIndicatorLineControls[i];
        m_colorButtons[i].SubclassWindow(GetDlgItem(ids.color));
        m_colorButtons[i].SetColor(static_cast<COLORREF>(m_colors[i]));
        // While this flag is set, OnCommand ignores changes of the width field, so setting up the
        // edit cannot overwrite m_widths. The real width is written further down with the flag
        // off, and its EN_CHANGE stores the same number again.
        m_settingUp[i] = true;
        m_widthEdits[i].SubclassWindow(GetDlgItem(ids.width));
        m_widthEdits[i].ModifyEditStyle(0, kEditNumeric | kEditInteger | kEditNotNegative);
        m_widthEdits[i].SetStep(1);
        m_settingUp[i] = false;
        m_lineCombos[i].Attach(GetDlgItem(ids.lineType));
        m_lineCombos[i].FillLineStyles();
        const HWND style = GetDlgItem(ids.style);
        for (const std::string& name : styleNames)
            SendMessage(style, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        // The style number doubles as the combo's index, in the order line, points, histogram.
        // OnCommand stores the selected index back in the same way.
        SendMessage(style, CB_SETCURSEL, static_cast<WPARAM>(m_styles[i]), 0);
    }
    UpdateLineControls();
    for (int i = 0; i < 3; ++i) {
        SetDlgItemText(m_hWnd, kIndicatorLineControls[i].width, std::to_string(m_widths[i]).c_str());
        SendMessage(m_lineCombos[i].GetHandle(), CB_SETCURSEL,
                    static_cast<WPARAM>(m_lineCombos[i].FindStyle(m_lineTypes[i])), 0);
    }
    // The columns of lines the indicator does not have are hidden; the sheet sizes its pages itself.
    for (int i = std::max(m_lines, 1); i < 3; ++i) {
        // The first column stays even for a line count of 0; with 2 lines only the third is
        // hidden. Hidden columns keep the values given to the constructor, so these return to the
        // configuration unchanged.
        const SLineControlIds& ids = kIndicatorLineControls[i];
        for (int id : {kHeaders[i], ids.color, ids.style, ids.width, ids.lineType})
            ShowWindow(GetDlgItem(id), SW_HIDE);
        // The spin is a window of its own and would stay visible beside the hidden edit.
        if (HWND spin = m_widthEdits[i].GetSpin()) ShowWindow(spin, SW_HIDE);
    }
    return TRUE;
}

// Collects the edits as the pointer array that the shared function expects. It must run after
// m_styles changes, as the enabled state follows from it.
void CMathModelSettingsColor::UpdateLineControls() {
    CEditEx* const edits[3] = {&m_widthEdits[0], &m_widthEdits[1], &m_widthEdits[2]};
    ::UpdateLineControls(m_hWnd, m_styles, edits);
}

BOOL CMathModelSettingsColor::OnCommand(WORD id, WORD code, HWND control) {
    for (int i = 0; i < 3; ++i) {
        const SLineControlIds& ids = kIndicatorLineControls[i];
        if (id == ids.color && code == BN_CLICKED) {
            m_colors[i] = static_cast<int>(m_colorButtons[i].GetColor());
            return TRUE;
        }
        if (id == ids.width && code == EN_CHANGE) {
            const std::string text = chartdlg::ControlText(GetDlgItem(ids.width));
            // An empty field is skipped, so the last number stays valid while the user retypes it:
            // clearing 3 to enter 5 keeps 3 until the 5 arrives.
            if (!m_settingUp[i] && !text.empty()) m_widths[i] = std::atoi(text.c_str());
            return TRUE;
        }
        if (id == ids.lineType && code == CBN_SELCHANGE) {
            // Stores the pen style from the item data and not the list index, which runs the other
            // way round.
            m_lineTypes[i] = m_lineCombos[i].GetSelectedStyle();
            return TRUE;
        }
        if (id == ids.style && code == CBN_SELCHANGE) {
            m_styles[i] = ComboSelection(GetDlgItem(ids.style));
            UpdateLineControls();
            return TRUE;
        }
    }
    return PropertyPage::OnCommand(id, code, control);
}

BOOL CMathModelSettingsColor::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                   LRESULT& result) {
    // An owner-drawn combo sends WM_DRAWITEM to its parent, with the control's id in wParam. The
    // three line-type combos are painted here, and other ids go on to the base page.
    if (message == WM_DRAWITEM)
        for (const SLineControlIds& ids : kIndicatorLineControls)
            if (static_cast<int>(wParam) == ids.lineType) {
                CLinePickerComboCtrl::DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
                result = TRUE;
                return TRUE;
            }
    return PropertyPage::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// ---- "Параметры" ----

CMathModelSettingsParameters2::CMathModelSettingsParameters2(const CIndicatorLibrary& library,
                                                             std::string function,
                                                             const IndicatorParameters& parameters,
                                                             int compatibility, int inputPrice)
    : PropertyPage(IDD_MATH_MODEL_PARAMETERS),
      m_library(library),
      m_function(std::move(function)),
      m_values(parameters),
      m_compatibility(compatibility),
      m_inputPrice(inputPrice) {
    res::RegisterAll();
}

// The edit objects die with m_inputs, so they let go of windows that still exist; otherwise such a
// window would send its messages to a destroyed object.
CMathModelSettingsParameters2::~CMathModelSettingsParameters2() {
    for (SInput& input : m_inputs)
        if (input.edit && input.edit->m_hWnd) input.edit->UnsubclassWindow(true);
}

HWND CMathModelSettingsParameters2::MakeControl(const char* className, const char* text, DWORD style,
                                                DWORD exStyle, int x, int y, int width, int height, int id) {
    const HWND control =
        CreateWindowEx(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, m_hWnd,
                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    // A window made with CreateWindowEx starts with the system font, so it is given the page's
    // font to match the template's controls.
    SendMessage(control, WM_SETFONT, SendMessage(m_hWnd, WM_GETFONT, 0, 0), TRUE);
    return control;
}

// Stored values count only when there is exactly one per input. Otherwise the whole set is ignored
// and each input takes the library's default: an empty set for a function with three inputs shows
// three defaults.
double CMathModelSettingsParameters2::StoredValue(size_t i) const {
    if (m_values.size() == m_inputs.size()) return m_values[i].GetDouble();
    return m_inputs[i].info ? m_inputs[i].info->defaultValue : 0.0;
}

BOOL CMathModelSettingsParameters2::OnInitDialog(HWND, LPARAM) {
    BuildControls();
    return TRUE;
}

void CMathModelSettingsParameters2::BuildControls() {
    const TA_FuncInfo* function = nullptr;
    if (m_library.GetFuncInfo(m_function, &function) != 0 || !function) return;
    // One slot per optional input, in the library's order. The slot number also fixes the row, the
    // control ids and the place of the value in the result of Apply.
    m_inputs.resize(function->nbOptInput);
    for (unsigned i = 0; i < function->nbOptInput; ++i)
        m_library.GetOptInputParameterInfo(m_function, i, &m_inputs[i].info);
    for (size_t i = 0; i < m_inputs.size(); ++i) {
        SInput& input = m_inputs[i];
        if (!input.info) continue;
        // Rows stand 30 pixels apart, starting at 10, so the third input is at 70.
        const int y = 10 + 30 * static_cast<int>(i);
        const std::string name = input.info->displayName ? input.info->displayName : "";
        MakeControl("Static", name.c_str(), SS_LEFT, 0, 10, y, 8 * static_cast<int>(name.size()) - 10, 17,
                    kFirstLabel + static_cast<int>(i));
        const double stored = StoredValue(i);
        const int listId = kFirstList + static_cast<int>(i);
        switch (input.info->type) {
            case TA_OptInput_RealRange:
            case TA_OptInput_IntegerRange: {
                const bool integer = input.info->type == TA_OptInput_IntegerRange;
                input.window = MakeControl("Edit", "", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 200, y,
                                           70, 20, kFirstEdit + static_cast<int>(i));
                input.edit = std::make_unique<CEditEx>();
                input.edit->SubclassWindow(input.window);
                char text[64];
                if (integer) {
                    // dataSet is an untyped pointer whose real type follows from info->type, so
                    // each cast has to match its case here and in ReadRange. A null pointer means
                    // no limits.
                    const auto* range = static_cast<const TA_IntegerRange*>(input.info->dataSet);
                    input.edit->ModifyEditStyle(0, kEditNumeric | kEditInteger | kEditNotNegative);
                    input.edit->SetStep(1);
                    if (range) {
                        input.edit->SetMinValue(range->min);
                        input.edit->SetMaxValue(range->max);
                    }
                    std::snprintf(text, sizeof text, "%d", static_cast<int>(stored));
                } else {
                    const auto* range = static_cast<const TA_RealRange*>(input.info->dataSet);
                    input.edit->ModifyEditStyle(0, kEditNumeric);
                    if (range) {
                        // The step is a power of ten: 2 decimals give 0.01.
                        input.edit->SetStep(std::pow(10.0, -static_cast<double>(Decimals(*range, stored))));
                        input.edit->SetMinValue(range->min);
                        input.edit->SetMaxValue(range->max);
                    }
                    std::snprintf(text, sizeof text, "%f", stored);
                }
                SetWindowText(input.window, text);
                break;
            }
            case TA_OptInput_RealList:
            case TA_OptInput_IntegerList: {
                // The height of a drop-down combo includes its open list, hence several rows of
                // 17.
                input.window = MakeControl("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 200,
                                           y, 70, 17 * 8, listId);
                bool hasEma = false;
                unsigned count = 0;
                if (input.info->type == TA_OptInput_RealList) {
                    if (const auto* list = static_cast<const TA_RealList*>(input.info->dataSet)) {
                        count = list->nbElement;
                        for (unsigned k = 0; k < count; ++k)
                            SendMessage(input.window, CB_ADDSTRING, 0,
                                        reinterpret_cast<LPARAM>(list->data[k].string));
                    }
                } else if (const auto* list = static_cast<const TA_IntegerList*>(input.info->dataSet)) {
                    count = list->nbElement;
                    for (unsigned k = 0; k < count; ++k) {
                        const char* entry = list->data[k].string ? list->data[k].string : "";
                        SendMessage(input.window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
                        hasEma = hasEma || std::string(entry) == "EMA";
                    }
                }
                const long index = static_cast<long>(stored);
                // For list parameters the stored number is the entry's index, and Apply returns an
                // index as well. An index outside the list falls back to the first entry: with 9
                // entries, 8 is kept and 9 becomes 0.
                SendMessage(input.window, CB_SETCURSEL,
                            static_cast<WPARAM>(index >= 0 && index < static_cast<long>(count) ? index : 0),
                            0);
                // A list that offers "EMA" gets a second combo beside it for the way the average
                // is settled, visible only while "EMA" is the chosen entry.
                if (hasEma) {
                    const HWND compatibility =
                        MakeControl("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 300, y, 80,
                                    17 * 4, kFirstCompatibility + static_cast<int>(i));
                    SendMessage(compatibility, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Classic"));
                    SendMessage(compatibility, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Metastock"));
                    // A compatibility other than 1 shows as "Classic".
                    SendMessage(compatibility, CB_SETCURSEL, m_compatibility == 1 ? 1 : 0, 0);
                    ShowWindow(compatibility, SW_HIDE);
                    // Keyed by the id of the list it belongs to, so that OnCommand finds it from
                    // the id in the list's notification.
                    m_compatibilityCombos[listId] = compatibility;
                    if (ComboText(input.window, ComboSelection(input.window)) == "EMA")
                        ShowWindow(compatibility, SW_SHOW);
                }
                break;
            }
        }
    }
    bool realInput = false;
    for (unsigned i = 0; i < function->nbInput; ++i) {
        const TA_InputParameterInfo* info = nullptr;
        if (m_library.GetInputParameterInfo(m_function, i, &info) == 0 && info && info->type == TA_Input_Real)
            realInput = true;
    }
    // The price choice exists only for functions that take a plain real series. Otherwise
    // m_priceCombo stays null, and Apply then leaves the caller's price alone.
    if (!realInput) return;
    // The price takes the row below the last parameter; with three parameters it is at 100.
    const int y = 10 + 30 * static_cast<int>(m_inputs.size());
    MakeControl("Static", platform::ui::LoadStringText(IDS_MM_INPUT_PRICE).c_str(), SS_LEFT, 0, 10, y, 150,
                17, kFirstLabel + 99);
    m_priceCombo = MakeControl("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 200, y, 70,
                               17 * 5, kPriceCombo);
    for (const char* price : {"Close", "Open", "High", "Low"})
        SendMessage(m_priceCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(price));
    // The price number is the index in this order: Close 0, Open 1, High 2, Low 3. Reordering the
    // names would change the meaning of stored configurations.
    SendMessage(m_priceCombo, CB_SETCURSEL, static_cast<WPARAM>(m_inputPrice), 0);
}

// Bounds are inclusive, and an integer input refuses a fraction such as 14.5. value may already
// hold the parsed number when the range check fails, so callers use it only after true.
bool CMathModelSettingsParameters2::ReadRange(const SInput& input, double& value) const {
    if (!ParseNumber(chartdlg::ControlText(input.window), value)) return false;
    if (input.info->type == TA_OptInput_IntegerRange) {
        const auto* range = static_cast<const TA_IntegerRange*>(input.info->dataSet);
        if (value != std::floor(value)) return false;
        return !range || (value >= range->min && value <= range->max);
    }
    const auto* range = static_cast<const TA_RealRange*>(input.info->dataSet);
    return !range || (value >= range->min && value <= range->max);
}

bool CMathModelSettingsParameters2::Apply(IndicatorParameters& parameters, int* inputPrice) {
    // A property sheet creates a page's window when the page is first shown. Without a window
    // there is nothing to read, so the values from the constructor are handed back.
    if (!m_hWnd) {
        parameters = m_values;
        if (inputPrice) *inputPrice = m_inputPrice;
        return true;
    }
    // Values gather in a local list and replace the caller's only after every input has passed, so
    // one bad number leaves parameters and m_values untouched.
    IndicatorParameters values;
    for (const SInput& input : m_inputs) {
        if (!input.info) return false;
        if (input.info->type == TA_OptInput_RealList || input.info->type == TA_OptInput_IntegerList) {
            values.emplace_back(ComboSelection(input.window));
            continue;
        }
        double value = 0;
        if (!ReadRange(input, value)) return false;
        values.emplace_back(value);
    }
    parameters = std::move(values);
    m_values = parameters;
    if (m_priceCombo) {
        m_inputPrice = ComboSelection(m_priceCombo);
        if (inputPrice) *inputPrice = m_inputPrice;
    }
    // OnCommand keeps all compatibility combos on the same selection, so the first one speaks for
    // all of them.
    if (!m_compatibilityCombos.empty())
        m_compatibility = ComboSelection(m_compatibilityCombos.begin()->second) == 1 ? 1 : 0;
    return true;
}

BOOL CMathModelSettingsParameters2::OnCommand(WORD id, WORD code, HWND control) {
    // Each kind of control owns a block of 100 ids, which lets the id alone tell a parameter list
    // from a compatibility combo.
    if (code == CBN_SELCHANGE && id >= kFirstList && id < kFirstList + 100) {
        if (const auto found = m_compatibilityCombos.find(id); found != m_compatibilityCombos.end())
            ShowWindow(found->second,
                       ComboText(control, ComboSelection(control)) == "EMA" ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id >= kFirstCompatibility && id < kFirstCompatibility + 100) {
        const int selection = ComboSelection(control);
        // The page has a single compatibility value, so a choice in one combo is copied to the
        // rest. CB_SETCURSEL sends no CBN_SELCHANGE, so this does not call itself again.
        for (const auto& [listId, combo] : m_compatibilityCombos)
            SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
        return TRUE;
    }
    return PropertyPage::OnCommand(id, code, control);
}

// ---- "Смещение" ----

CMathModelSettingsDisplacement::CMathModelSettingsDisplacement(int displacementOX, float displacementOY)
    : PropertyPage(IDD_MATH_MODEL_DISPLACEMENT), m_ox(displacementOX), m_oy(displacementOY) {
    res::RegisterAll();
}

BOOL CMathModelSettingsDisplacement::OnInitDialog(HWND, LPARAM) {
    m_settingUp = true;
    m_oxEdit.SubclassWindow(GetDlgItem(IDC_MMD_OX));
    m_oxEdit.ModifyEditStyle(0, kEditNumeric | kEditInteger);
    m_oxEdit.SetStep(1);
    m_oyEdit.SubclassWindow(GetDlgItem(IDC_MMD_OY));
    m_oyEdit.ModifyEditStyle(0, kEditNumeric);
    // The smallest step matches the six decimals that "%f" prints below.
    m_oyEdit.SetStep(0.000001);
    // From here on changes are taken, so the texts set below are read back into m_ox and m_oy
    // through OnCommand.
    m_settingUp = false;
    char text[64];
    std::snprintf(text, sizeof text, "%d", m_ox);
    SetDlgItemText(m_hWnd, IDC_MMD_OX, text);
    std::snprintf(text, sizeof text, "%f", static_cast<double>(m_oy));
    SetDlgItemText(m_hWnd, IDC_MMD_OY, text);
    return TRUE;
}

BOOL CMathModelSettingsDisplacement::OnCommand(WORD id, WORD code, HWND control) {
    if (code == EN_CHANGE && (id == IDC_MMD_OX || id == IDC_MMD_OY)) {
        const std::string text = chartdlg::ControlText(GetDlgItem(id));
        if (m_settingUp || text.empty()) return TRUE;
        // When sscanf finds no number it leaves m_ox alone: typing -5 passes through a lone "-",
        // which keeps the old shift until the digit follows.
        if (id == IDC_MMD_OX)
            std::sscanf(text.c_str(), "%d", &m_ox);
        else
            m_oy = static_cast<float>(TypedNumberOr(text, m_oy));
        return TRUE;
    }
    return PropertyPage::OnCommand(id, code, control);
}

// ---- the sheet ----

CMathModelSettingsSheet::CMathModelSettingsSheet(const CIndicatorLibrary& library,
                                                 const std::string& function, IndicatorParameters* parameters,
                                                 const int* compatibility, int* inputPrice,
                                                 const int (&colors)[3], const int (&styles)[3],
                                                 const int (&lineTypes)[3], const int (&widths)[3],
                                                 int displacementOX, double displacementOY,
                                                 const char* caption, UINT startPage)
    : PropertySheet(caption, startPage),
      m_values(parameters),
      m_inputPrice(inputPrice),
      m_compatibility(compatibility ? *compatibility : 0) {
    res::RegisterAll();
    SetFlags(PSH_NOAPPLYNOW);
    const TA_FuncInfo* info = nullptr;
    int lines = 1;
    // The looks page has three columns, so the number of outputs is held between 1 and 3; 5
    // outputs give 3 columns, and an unknown function gives 1.
    if (library.GetFuncInfo(function, &info) == 0 && info)
        lines = std::min(3, std::max(1, static_cast<int>(info->nbOutput)));
    m_color = std::make_unique<CMathModelSettingsColor>(colors, styles, widths, lineTypes, lines);
    m_parameters = std::make_unique<CMathModelSettingsParameters2>(
        library, function, parameters ? *parameters : IndicatorParameters(), m_compatibility,
        inputPrice ? *inputPrice : 0);
    // The order of adding fixes the page numbers that startPage counts: looks 0, parameters 1,
    // shifts 2.
    AddPage(m_color.get());
    AddPage(m_parameters.get());
    // Other indicators get no shift page, and RunMathModelSettings recognises them by the null
    // page pointer.
    if (library.IsOverlayIndicator(function)) {
        m_displacement = std::make_unique<CMathModelSettingsDisplacement>(displacementOX,
                                                                          static_cast<float>(displacementOY));
        AddPage(m_displacement.get());
    }
}

// The pages go before the sheet forgets them.
CMathModelSettingsSheet::~CMathModelSettingsSheet() {
    // The windows are destroyed while the page objects still exist. Pages are then removed from
    // the last to the first, which keeps the remaining indices valid.
    if (m_hWnd) DestroyWindow();
    while (GetPageCount() > 0) RemovePage(GetPageCount() - 1);
}

void CMathModelSettingsSheet::OnOK() {
    IndicatorParameters values;
    int price = m_inputPrice ? *m_inputPrice : 0;
    // A number that does not pass keeps the sheet open, with nothing written to the caller.
    if (!m_parameters->Apply(values, &price)) {
        chartdlg::ShowErrorById(m_hWnd, IDS_MM_BAD_NUMBERS);
        return;
    }
    if (m_values) *m_values = std::move(values);
    if (m_inputPrice) *m_inputPrice = price;
    // Read after Apply, which is what brings the page's compatibility up to date from its combos.
    m_compatibility = m_parameters->GetCompatibility();
    m_result = 1;
    EndDialog(IDOK);
}

void CMathModelSettingsSheet::OnCancel() {
    // The parameters are not applied on this path, and a result other than 1 makes
    // RunMathModelSettings return false before it copies anything.
    m_result = 2;
    PropertySheet::OnCancel();
}

bool RunMathModelSettings(HWND owner, QvGraph::CMathModelConfig& config, const CIndicatorLibrary& library,
                          const char* caption, bool keepShifts) {
    const int colors[3] = {static_cast<int>(config.color1), static_cast<int>(config.color2),
                           static_cast<int>(config.color3)};
    const int styles[3] = {config.style1, config.style2, config.style3};
    const int lineTypes[3] = {config.linestyle1, config.linestyle2, config.linestyle3};
    const int widths[3] = {config.linewidth1, config.linewidth2, config.linewidth3};
    // The sheet takes line types before widths, while the looks page takes widths before line
    // types. All are arrays of three ints, so the compiler would not notice a swap. Parameters and
    // input price go in as pointers and are updated by the sheet's OnOK; the start page 1 is the
    // parameters page.
    CMathModelSettingsSheet sheet(library, config.functionName, &config.parameters, &config.settlementEmaType,
                                  &config.inputPriceType, colors, styles, lineTypes, widths,
                                  config.displacementOX, config.displacementOY, caption, 1);
    sheet.DoModal(owner);
    if (sheet.GetResult() != 1) return false;
    // The page objects live as long as the sheet, so their members can still be read after the
    // dialog has closed.
    const CMathModelSettingsColor& color = sheet.GetColorPage();
    config.color1 = static_cast<COLORREF>(color.m_colors[0]);
    config.color2 = static_cast<COLORREF>(color.m_colors[1]);
    config.color3 = static_cast<COLORREF>(color.m_colors[2]);
    config.linewidth1 = color.m_widths[0];
    config.linewidth2 = color.m_widths[1];
    config.linewidth3 = color.m_widths[2];
    config.linestyle1 = color.m_lineTypes[0];
    config.linestyle2 = color.m_lineTypes[1];
    config.linestyle3 = color.m_lineTypes[2];
    config.style1 = color.m_styles[0];
    config.style2 = color.m_styles[1];
    config.style3 = color.m_styles[2];
    const CMathModelSettingsDisplacement* shift = sheet.GetDisplacementPage();
    // With a shift page its values are taken. Without one, keepShifts decides between leaving the
    // old shifts and setting both to 0.
    if (shift || !keepShifts) {
        config.displacementOX = shift ? shift->GetDisplacementOX() : 0;
        config.displacementOY = shift ? static_cast<double>(shift->GetDisplacementOY()) : 0.0;
    }
    // The sheet got this value as a pointer to const and cannot store it itself, so it is copied
    // here.
    config.settlementEmaType = sheet.GetCompatibility();
    return true;
}
