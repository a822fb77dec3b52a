/*
 * Edits the look of one draw in the dialog's own public fields. The constructor takes the values
 * in, OnInitDialog puts them into the controls, and OnOK reads the controls back into the same
 * fields, where the caller finds them after IDOK. The controls fall into three stacked groups.
 * CaptureGroups measures them once as the dialog template placed them, and LayOutGroups then
 * closes up the hidden ones from those measurements, so the capture has to come first.
 */
#include "terminal/chartwindow/ui/GraphModelSettingsWindow.h"

#include <charconv>
#include <cstdlib>

#include "platform/ui/Resource.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/charts/ui/DialogLayout.h"
#include "terminal/charts/ModelDraw.h"
#include "terminal/controls/ui/PropertyCheckButton.h"
#include "terminal/res/Resource.h"
#include "terminal/res/charts/DialogResource.h"

namespace {

// Rows of the level grid and bits of m_fibLevels in use: bits 0 to 13. FillLevels indexes the
// labels with it, so FibLevelLabels must give at least this many.
constexpr int kFibRows = 14;

// Numeric with spin, integer, not negative.
constexpr unsigned kNumberStyle = 1 | 2 | 4;

// The model types with a fill.
bool HasFill(int type) { return type == 1 || type == 11 || type == 12 || type == 13 || type == 14; }
constexpr int kFibonacciType = 6;

// A decimal number at the start of the text ("010" is 10); false when there is none.
bool ReadDecimal(const std::string& text, int& value) {
    // strtol leaves end at the start of the text when it finds no number, which tells an empty
    // field from a typed 0. "12abc" gives 12; on false the caller's value is untouched.
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) return false;
    value = static_cast<int>(number);
    return true;
}

}  // namespace

const std::vector<std::string>& FibLevelLabels() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string> labels = [] {
        std::vector<std::string> out;
        for (double level : QvGraph::kFibLevels) {
            char buffer[32];
            // Levels are ratios: 0.236 becomes "23.6" and then "23.6%", while 1 becomes "100.0"
            // and loses its ".0". to_chars ignores the locale and writes no terminating zero, so
            // the string is cut at the returned end.
            auto end =
                std::to_chars(buffer, buffer + sizeof buffer, level * 100, std::chars_format::fixed, 1).ptr;
            std::string text(buffer, end);
            if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
            // A tiny negative level rounds to "-0.0", which the trimming above turns into "-0".
            if (text == "-0") text = "0";
            out.push_back(text + "%");
        }
        return out;
    }();
    return labels;
}

CGraphModelSettingsWindow::CGraphModelSettingsWindow(COLORREF lineColor, int lineWidth, int modelType,
                                                     COLORREF fillColor, int transparency, int fibLevels)
    : CChartDialog(IDD_GRAPH_MODEL_SETTINGS),
      m_lineColor(lineColor),
      m_fillColor(fillColor),
      m_lineWidth(lineWidth),
      m_transparency(transparency),
      m_fibLevels(fibLevels),
      m_modelType(modelType) {
    res::RegisterAll();
}

BOOL CGraphModelSettingsWindow::OnInitDialog(HWND, LPARAM) {
    // A width out of range falls back to 1 and is not clamped to the nearer end: 20 becomes 1, not
    // 15.
    if (m_lineWidth < 1 || m_lineWidth > 15) m_lineWidth = 1;
    m_lineButton.SubclassWindow(GetDlgItem(IDC_GMS_LINE_COLOR));
    m_fillButton.SubclassWindow(GetDlgItem(IDC_GMS_FILL_COLOR));
    m_widthEdit.SubclassWindow(GetDlgItem(IDC_GMS_WIDTH));
    m_transparencyEdit.SubclassWindow(GetDlgItem(IDC_GMS_TRANSPARENCY));
    m_levels.SubclassWindow(GetDlgItem(IDC_GMS_LEVELS));
    m_levels.InitGrid();
    ShowWindow(GetDlgItem(IDC_GMS_STYLE), SW_HIDE);
    ShowWindow(GetDlgItem(IDC_GMS_STYLE_LABEL), SW_HIDE);
    m_widthEdit.ModifyEditStyle(0, kNumberStyle);
    m_transparencyEdit.ModifyEditStyle(0, kNumberStyle);
    m_widthEdit.SetStep(1);
    m_transparencyEdit.SetStep(1);
    m_lineButton.SetColor(m_lineColor);
    m_fillButton.SetColor(m_fillColor);
    SetDlgItemText(m_hWnd, IDC_GMS_WIDTH, std::to_string(m_lineWidth).c_str());
    SetDlgItemText(m_hWnd, IDC_GMS_TRANSPARENCY, std::to_string(m_transparency).c_str());
    // Has to run while every control still stands where the template put it, before the first
    // LayOutGroups.
    CaptureGroups();
    if (!HasFill(m_modelType)) {
        m_groups[0].hidden = true;
        LayOutGroups();
    }
    if (m_modelType == kFibonacciType) {
        FillLevels();
    } else {
        m_groups[1].hidden = true;
        LayOutGroups();
    }
    // Centred last, because the passes above may have changed the window's height.
    platform::ui::CenterWindow(m_hWnd);
    return TRUE;
}

// Stores each control's top as an offset from the top of its group, so that a group can later be
// moved as a whole. The groups must stand one below the other in the order of the list.
void CGraphModelSettingsWindow::CaptureGroups() {
    const std::vector<int> ids[3] = {
        {IDC_GMS_FILL_LABEL, IDC_GMS_FILL_COLOR, IDC_GMS_TRANSPARENCY_LABEL, IDC_GMS_TRANSPARENCY},
        {IDC_GMS_LEVELS},
        {IDOK, IDCANCEL}};
    int tops[3] = {};
    for (int g = 0; g < 3; ++g) {
        std::vector<RECT> rects;
        for (int id : ids[g]) rects.push_back(chartdlg::ChildRect(GetDlgItem(id)));
        int top = rects.front().top;
        for (const RECT& r : rects) top = std::min<int>(top, r.top);
        tops[g] = top;
        for (size_t i = 0; i < rects.size(); ++i) {
            const HWND window = GetDlgItem(ids[g][i]);
            const RECT& r = rects[i];
            m_groups[g].controls.push_back({window, r.left, r.top - top, r.right - r.left, r.bottom - r.top});
        }
    }
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // A group reaches down to the top of the next one, so the gap below it closes up with it. With
    // tops 60, 120 and 300 and a client height of 340 the heights are 60, 180 and 40.
    for (int g = 0; g < 3; ++g) m_groups[g].height = (g < 2 ? tops[g + 1] : client.bottom) - tops[g];
    m_firstTop = tops[0];
    // Before the dialog shows, its screen position means nothing: the caption's and frame's height is
    // the window's height less the client's, the bottom frame's part of it SM_CYFRAME.
    RECT window{};
    GetWindowRect(m_hWnd, &window);
    const int nonClient = (window.bottom - window.top) - client.bottom;
    m_firstFromEdge = m_firstTop + nonClient - GetSystemMetrics(SM_CYFRAME);
}

void CGraphModelSettingsWindow::LayOutGroups() {
    // The frame part taken off in CaptureGroups is added back here. With a first top of 60, 30
    // pixels of caption and frame, a frame of 4 and groups of 280 in total, this gives 4 + 86 +
    // 280 = 370, the full window again.
    int height = GetSystemMetrics(SM_CYFRAME) + m_firstFromEdge;
    for (const SGroup& group : m_groups)
        if (!group.hidden) height += group.height;
    RECT window{};
    GetWindowRect(m_hWnd, &window);
    SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Height of the visible groups placed so far. Positions come from the captured offsets and not
    // from where the controls are now, so a repeated call does not drift.
    int accumulated = 0;
    for (SGroup& group : m_groups) {
        for (const SControl& control : group.controls) ShowWindow(control.window, SW_HIDE);
        if (group.hidden) continue;
        for (const SControl& control : group.controls)
            MoveWindow(control.window, control.left, m_firstTop + control.offset + accumulated, control.width,
                       control.height, TRUE);
        accumulated += group.height;
    }
    for (const SGroup& group : m_groups)
        if (!group.hidden)
            for (const SControl& control : group.controls) ShowWindow(control.window, SW_SHOW);
}

void CGraphModelSettingsWindow::FillLevels() {
    m_levels.InsertColumn(0, "", 40);
    m_levels.InsertColumn(1, platform::ui::LoadStringText(IDS_CHART_LEVEL).c_str(), 140);
    const std::vector<std::string>& labels = FibLevelLabels();
    for (int i = 0; i < kFibRows; ++i) {
        // Row i stands for bit i of the mask, and OnOK relies on the same order. A mask of 5
        // checks rows 0 and 2.
        const int row =
            m_levels.InsertItem(-1, CreatePropertyCheckButton("Check", (m_fibLevels >> i) & 1, 0));
        if (IProperty* label = CreateReadOnlyProperty("Field", labels[static_cast<size_t>(i)].c_str()))
            if (!m_levels.SetSubItem(row, 1, label)) delete label;
    }
}

// Keeps the typed value within 0 to 100. Text without a number is left alone, so the field can be
// emptied while typing. Writing the corrected text raises EN_CHANGE again, and that second pass
// ends at once because the value is now in range.
void CGraphModelSettingsWindow::OnTransparencyChanged() {
    int value = 0;
    if (!ReadDecimal(chartdlg::ControlText(GetDlgItem(IDC_GMS_TRANSPARENCY)), value)) return;
    if (value > 100) {
        SetDlgItemText(m_hWnd, IDC_GMS_TRANSPARENCY, "100");
    } else if (value < 0) {
        SetDlgItemText(m_hWnd, IDC_GMS_TRANSPARENCY, "0");
    }
}

void CGraphModelSettingsWindow::OnOK() {
    m_lineColor = m_lineButton.GetColor();
    m_fillColor = m_fillButton.GetColor();
    m_lineWidth = std::atoi(chartdlg::ControlText(GetDlgItem(IDC_GMS_WIDTH)).c_str());
    // A field without a number keeps the transparency the dialog had.
    int transparency = 0;
    if (ReadDecimal(chartdlg::ControlText(GetDlgItem(IDC_GMS_TRANSPARENCY)), transparency))
        m_transparency = transparency;
    // For other types the level grid was not filled, and reading it would clear the mask, so
    // m_fibLevels stays as it was passed in.
    if (m_modelType == kFibonacciType) {
        int mask = 0;
        for (int i = 0; i < m_levels.GetItemCount() && i < kFibRows; ++i)
            if (auto* check = dynamic_cast<CPropertyCheckButtonItem*>(m_levels.GetProperty(i, 0));
                check && check->IsChecked())
                mask |= 1 << i;
        m_fibLevels = mask;
    }
    EndDialog(IDOK);
}

bool CGraphModelSettingsWindow::OnControl(WORD id, WORD code) {
    switch (id) {
        case IDC_GMS_TRANSPARENCY:
            if (code == EN_CHANGE) OnTransparencyChanged();
            return true;
        default:
            return false;
    }
}
