/*
 * Runs the look page of the chart settings sheet over a copy of the caller's look. OnInitDialog
 * fills the controls from m_working and then builds a sample chart. A handled edit goes through
 * UpdatePreview, which reads all the controls back into m_working, hands that look to the chart
 * and asks for a repaint. The base class owns the chart and its bitmap, paints them over a hidden
 * placeholder control and frees them on WM_DESTROY. The caller's look is written in OnApply alone,
 * so leaving the sheet without applying this page keeps it as it was.
 */
#include "terminal/chartwindow/ui/GraphSettingsLook.h"

#include <vector>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/dialogs/FontDialog.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/Zone.h"
#include "terminal/chartwindow/ChartWindowServices.h"
#include "terminal/res/Resource.h"
#include "terminal/res/charts/SettingsPageResource.h"

namespace {

constexpr int kNoGridLine = 5;

// The grid pickers' items from the top: pen styles 4, 3, 2, 1, 0, then no line.
struct SGridStyle {
    // Stored as the combo item's data, so the style is read back from the item itself and the
    // order of the table is free to differ from the numbers.
    int style;
    const char* text;
};
constexpr SGridStyle kGridStyles[] = {{4, "- . ."}, {3, "- ."}, {2, "..."},
                                      {1, "- -"},   {0, "——"},  {kNoGridLine, ""}};

// Selects the item whose style matches while adding it. A style outside the table leaves the combo
// without a selection, which SelectedGridStyle later reads as -1.
void FillGridStyles(HWND combo, int style) {
    for (const SGridStyle& item : kGridStyles) {
        const auto index = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.text));
        SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), item.style);
        if (item.style == style) SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

// CB_GETCURSEL gives the item's position, not its style: the top item is position 0 but stands for
// style 4. The style comes from the item data, or is -1 with nothing selected.
int SelectedGridStyle(HWND combo) {
    const auto index = SendMessage(combo, CB_GETCURSEL, 0, 0);
    return index < 0 ? -1
                     : static_cast<int>(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

// Turns the button state into the look's own numbers: 0 off, 1 on, 2 mixed. The state lambda in
// OnInitDialog does the reverse.
int BoxState(HWND page, int id) {
    const UINT state = IsDlgButtonChecked(page, id);
    return state == BST_INDETERMINATE ? 2 : state == BST_CHECKED ? 1 : 0;
}

}  // namespace

CChartPreviewPage::CChartPreviewPage(UINT templateId, int areaId, int nameId, std::string& templateName,
                                     int mode)
    : CGraphSettingsPage(templateId, nameId, templateName, mode), m_areaId(areaId) {}

// WM_DESTROY normally frees the bitmap first and nulls the handle, so this covers a page whose
// window never got that message.
CChartPreviewPage::~CChartPreviewPage() {
    if (m_bitmap) DeleteObject(m_bitmap);
}

// Drops the old chart before making its successor, so two charts never share the page's window.
// The steps build on each other: the data set is added to the model, and the model is found by the
// key it was just added under. Without the main window's services the chart gets no indicator
// library.
QvGraph::CGraphModel* CChartPreviewPage::NewPreview(int splitterHeight) {
    m_preview.reset();
    app::IMainWindowServices* window = ChartWindowServices().window;
    m_preview = std::make_unique<QvGraph::CGraph>(m_hWnd, window ? window->GetIndicatorLibrary() : nullptr,
                                                  QvGraph::kTimeAxis, 0, splitterHeight, nullptr);
    m_preview->SetEnglishUI(ChartLanguage() == 1);
    m_preview->AddZone(std::make_unique<QvGraph::CZone>(m_preview.get()), true);
    m_preview->AddGraphModel("GROUPKEY", "SECCODE");
    QvGraph::CGraphModel* model = m_preview->FindGraphModel("GROUPKEY");
    model->AddCalcFunData(
        std::make_unique<QvGraph::CCalcFunData>(m_preview.get(), model, "CURVEKEY", "Покупка", true));
    model->ClearRange();
    return model;
}

// Draws the chart into a memory bitmap in page coordinates and copies just the placeholder's
// rectangle to the screen. The placeholder's place is read again at each paint, by way of screen
// coordinates, since GetWindowRect does not give client ones.
void CChartPreviewPage::Paint() {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(m_hWnd, &paint);
    if (dc && m_preview) {
        RECT area{};
        GetWindowRect(GetDlgItem(m_areaId), &area);
        POINT corner{area.left, area.top}, far{area.right, area.bottom};
        ScreenToClient(m_hWnd, &corner);
        ScreenToClient(m_hWnd, &far);
        const RECT rect{corner.x, corner.y, far.x, far.y};
        if (m_bitmap) DeleteObject(m_bitmap);
        // The bitmap runs from the page's origin to the area's far corner, so the chart can draw
        // at its real coordinates. For an area of (200,10)-(400,150) it is 400 by 150, and the
        // copy takes 200 by 140 pixels from (200,10). The lower bound of 1 keeps an empty area
        // from asking for a bitmap of no size.
        m_bitmap = CreateCompatibleBitmap(dc, std::max<int>(rect.right, 1), std::max<int>(rect.bottom, 1));
        const HDC memory = CreateCompatibleDC(dc);
        const HGDIOBJ old = SelectObject(memory, m_bitmap);
        // An exception must stop here: the old object still has to be selected back, the memory DC
        // deleted and EndPaint called. Whatever was drawn up to then is still copied.
        try {
            m_preview->Draw(memory, rect);
        } catch (...) {
        }
        BitBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, memory, rect.left,
               rect.top, SRCCOPY);
        // A bitmap cannot be deleted while it is selected into a DC. Selecting the old object back
        // lets the next paint or WM_DESTROY delete m_bitmap.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    if (dc) EndPaint(m_hWnd, &paint);
}

BOOL CChartPreviewPage::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT& result) {
    if (message == WM_PAINT) {
        Paint();
        result = 0;
        return TRUE;
    }
    // The chart was made on this window, so it goes while the handle is still valid. The handle is
    // nulled so that the destructor does not delete the bitmap again, and the message still goes
    // on to the base page.
    if (message == WM_DESTROY) {
        if (m_bitmap) DeleteObject(m_bitmap);
        m_bitmap = nullptr;
        m_preview.reset();
    }
    return PropertyPage::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// Keeps a reference to the caller's look, which must outlive the page, and a working copy for the
// edits. Fonts and text colours get members of their own because no control on the page holds
// them; ReadControls copies them from there.
CGraphSettingsWindow::CGraphSettingsWindow(std::string& templateName, int mode, QvGraph::SGraphSettings& look,
                                           bool hideTemplate)
    : CChartPreviewPage(IDD_GRAPH_SETTINGS_WINDOW, IDC_GSW_PREVIEW, IDC_GSW_NAME, templateName, mode),
      m_hideTemplate(hideTemplate),
      m_target(look),
      m_working(look),
      m_font(look.font),
      m_legendFont(look.legendfont),
      m_headerFont(look.headerfont),
      m_fontColour(look.fontcolor),
      m_legendColour(look.legendfontcolor),
      m_headerColour(look.headerfontcolor) {
    res::RegisterAll();
}

// Fills the controls before the first UpdatePreview, because that call reads them all back into
// m_working. A control filled later would have its setting overwritten by whatever it showed at
// that moment.
BOOL CGraphSettingsWindow::OnInitDialog(HWND, LPARAM) {
    const struct {
        CColorSelectControl& button;
        int id;
        COLORREF colour;
    } buttons[] = {{m_background, IDC_GSW_BACKGROUND, m_working.bgcolor},
                   {m_gradient, IDC_GSW_GRADIENT, m_working.gradientcolor},
                   {m_surround, IDC_GSW_SURROUND, m_working.roundcolor},
                   {m_hgrid, IDC_GSW_HGRID, m_working.hgridcolor},
                   {m_vgrid, IDC_GSW_VGRID, m_working.vgridcolor},
                   {m_haxis, IDC_GSW_HAXIS, m_working.haxiscolor},
                   {m_vaxis, IDC_GSW_VAXIS, m_working.vaxiscolor},
                   {m_tools, IDC_GSW_TOOLS, m_working.graphinstrcolor}};
    for (const auto& b : buttons) {
        // The control has to be attached to its dialog item first, so that the colour set next
        // belongs to a live button.
        b.button.SubclassWindow(GetDlgItem(b.id));
        b.button.SetColor(b.colour);
    }
    FillGridStyles(GetDlgItem(IDC_GSW_HGRID_STYLE), m_working.hgridstyle);
    FillGridStyles(GetDlgItem(IDC_GSW_VGRID_STYLE), m_working.vgridstyle);

    InitNameField();
    if (m_hideTemplate) {
        ShowWindow(GetDlgItem(IDC_GSW_NAME_LABEL), SW_HIDE);
        ShowWindow(GetDlgItem(IDC_GSW_NAME), SW_HIDE);
    }
    // Hidden but still needed: Paint takes the chart's rectangle from this control.
    ShowWindow(GetDlgItem(IDC_GSW_PREVIEW), SW_HIDE);

    // The look has no gradient switch. A gradient colour equal to the background means no
    // gradient, and ReadControls writes the pair back by the same rule.
    const bool gradient = m_working.gradientcolor != m_working.bgcolor;
    CheckDlgButton(m_hWnd, IDC_GSW_GRADIENT_ON, gradient ? BST_CHECKED : BST_UNCHECKED);
    ShowWindow(GetDlgItem(IDC_GSW_GRADIENT), gradient ? SW_SHOW : SW_HIDE);
    CheckDlgButton(m_hWnd, IDC_GSW_LAST_ON_AXES, m_working.lastval == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_hWnd, IDC_GSW_LAST_IN_HEADER, m_working.lastval == 1 ? BST_CHECKED : BST_UNCHECKED);

    // Remembered before UpdatePreview rewrites m_working. FixThreeState needs to know whether the
    // box stood mixed when the page opened.
    m_legendInitial = m_working.legendshow;
    m_headerInitial = m_working.headershow;
    // Mixed exists in mode 0 alone. For a template a stored 2 shows as checked, and so is read
    // back as 1.
    const auto state = [&](int value) -> UINT {
        if (m_mode != 0) return value != 0 ? BST_CHECKED : BST_UNCHECKED;
        return value == 2 ? BST_INDETERMINATE : value == 1 ? BST_CHECKED : BST_UNCHECKED;
    };
    CheckDlgButton(m_hWnd, IDC_GSW_LEGENDS, state(m_legendInitial));
    CheckDlgButton(m_hWnd, IDC_GSW_HEADERS, state(m_headerInitial));
    BuildPreview();
    UpdatePreview();
    return TRUE;
}

// Gives the preview one sample curve. The "GROUPKEY" and "CURVEKEY" names must match those
// NewPreview registers, and values[i] goes with times[i], so both arrays need six entries. The
// time axis is refitted once the values are in.
void CGraphSettingsWindow::BuildPreview() {
    NewPreview(4);
    QvGraph::SGraphDrawParams line;
    line.style = 2;
    line.axis = 2;
    line.title = "Образец, Покупка";
    m_preview->AddGraphDraw("GROUPKEY", 0, "CURVEKEY", line);
    const double values[] = {13.0, 19.5, 24.5, 7.0, 14.5, 7.0};
    const TimeValue times[] = {20000000, 20000000, 20000000, 20000000, 20000000, 20000009};
    for (size_t i = 0; i < 6; ++i) m_preview->AddModelValue("GROUPKEY", times[i], {{"CURVEKEY", values[i]}});
    m_preview->RefitTimeAxis();
}

// Writes just the fields this page edits and leaves the rest of the look alone. It serves both the
// working copy and the caller's look, so preview and result follow the same rules.
void CGraphSettingsWindow::ReadControls(QvGraph::SGraphSettings& look) const {
    look.bgcolor = m_background.GetColor();
    look.roundcolor = m_surround.GetColor();
    look.gradientcolor =
        IsDlgButtonChecked(m_hWnd, IDC_GSW_GRADIENT_ON) == BST_CHECKED ? m_gradient.GetColor() : look.bgcolor;
    look.hgridcolor = m_hgrid.GetColor();
    look.vgridcolor = m_vgrid.GetColor();
    look.haxiscolor = m_haxis.GetColor();
    look.vaxiscolor = m_vaxis.GetColor();
    look.headershow = BoxState(m_hWnd, IDC_GSW_HEADERS);
    look.legendshow = BoxState(m_hWnd, IDC_GSW_LEGENDS);
    // 0 is on the axes, 1 in the header, and -1 when neither button is checked. The axes button is
    // asked first.
    look.lastval = IsDlgButtonChecked(m_hWnd, IDC_GSW_LAST_ON_AXES) == BST_CHECKED     ? 0
                   : IsDlgButtonChecked(m_hWnd, IDC_GSW_LAST_IN_HEADER) == BST_CHECKED ? 1
                                                                                       : -1;
    look.graphinstrcolor = m_tools.GetColor();
    look.hgridstyle = SelectedGridStyle(GetDlgItem(IDC_GSW_HGRID_STYLE));
    look.vgridstyle = SelectedGridStyle(GetDlgItem(IDC_GSW_VGRID_STYLE));
    look.font = m_font;
    look.fontcolor = m_fontColour;
    look.headerfont = m_headerFont;
    look.headerfontcolor = m_headerColour;
    look.legendfont = m_legendFont;
    look.legendfontcolor = m_legendColour;
}

// The controls are read even when there is no chart, since GetWorkingLook gives m_working to
// callers outside the page.
void CGraphSettingsWindow::UpdatePreview() {
    ReadControls(m_working);
    if (!m_preview) return;
    for (const auto& zone : m_preview->GetZones()) {
        // A mixed box (2) counts as on here, so the sample shows the legend; the same goes for the
        // title below.
        zone->SetLegendShow(m_working.legendshow != 0, true);
        zone->SetTitleShow(m_working.headershow != 0);
    }
    // ReadControls has just replaced the font descriptions, so the fonts are made again before the
    // look goes to the chart.
    m_working.CreateFonts();
    m_preview->SetSettings(m_working);
    m_preview->InvalidateAll();
    m_preview->RefitTimeAxis();
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

// The dialog edits a copy, so a cancel leaves both font and colour unchanged. CF_EFFECTS is what
// adds the colour choice, and CF_INITTOLOGFONTSTRUCT opens the dialog on the current font.
void CGraphSettingsWindow::ChooseFontFor(LOGFONT& font, COLORREF& colour) {
    LOGFONT chosen = font;
    CHOOSEFONT choice{};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = GetActiveWindow();
    choice.lpLogFont = &chosen;
    choice.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    choice.rgbColors = colour;
    if (ChooseFont(&choice)) {
        font = chosen;
        colour = choice.rgbColors;
    }
    UpdatePreview();
}

void CGraphSettingsWindow::FixThreeState(int id, int initial) {
    // Mixed stays selectable in one case, mode 0 with a box that opened mixed. With an initial
    // value of 1, a click that lands on mixed goes straight to unchecked.
    if (IsDlgButtonChecked(m_hWnd, id) == BST_INDETERMINATE && (m_mode != 0 || initial != 2))
        CheckDlgButton(m_hWnd, id, BST_UNCHECKED);
}

BOOL CGraphSettingsWindow::OnCommand(WORD id, WORD code, HWND control) {
    switch (id) {
        case IDC_GSW_BACKGROUND:
        case IDC_GSW_SURROUND:
        case IDC_GSW_GRADIENT:
        case IDC_GSW_VGRID:
        case IDC_GSW_HGRID:
        case IDC_GSW_HAXIS:
        case IDC_GSW_VAXIS:
        case IDC_GSW_TOOLS:
        case IDC_GSW_LAST_ON_AXES:
        case IDC_GSW_LAST_IN_HEADER:
            if (code == BN_CLICKED) UpdatePreview();
            return TRUE;
        case IDC_GSW_HGRID_STYLE:
        case IDC_GSW_VGRID_STYLE:
            if (code == CBN_SELCHANGE) UpdatePreview();
            return TRUE;
        case IDC_GSW_GRADIENT_ON:
            if (code != BN_CLICKED) return TRUE;
            if (IsDlgButtonChecked(m_hWnd, IDC_GSW_GRADIENT_ON) == BST_CHECKED) {
                ShowWindow(GetDlgItem(IDC_GSW_GRADIENT), SW_SHOW);
            } else {
                ShowWindow(GetDlgItem(IDC_GSW_GRADIENT), SW_HIDE);
                // The button takes the background's colour, so ticking the box again starts from
                // the plain background and not from the colour dropped earlier.
                m_gradient.SetColor(m_background.GetColor());
                m_working.bgcolor = m_background.GetColor();
            }
            UpdatePreview();
            return TRUE;
        case IDC_GSW_LEGENDS:
            if (code == BN_CLICKED) FixThreeState(IDC_GSW_LEGENDS, m_legendInitial);
            UpdatePreview();
            return TRUE;
        case IDC_GSW_HEADERS:
            if (code == BN_CLICKED) FixThreeState(IDC_GSW_HEADERS, m_headerInitial);
            UpdatePreview();
            return TRUE;
        case IDC_GSW_TEXT_FONT:
            if (code == BN_CLICKED) ChooseFontFor(m_font, m_fontColour);
            return TRUE;
        case IDC_GSW_LEGEND_FONT:
            if (code == BN_CLICKED) ChooseFontFor(m_legendFont, m_legendColour);
            return TRUE;
        case IDC_GSW_HEADER_FONT:
            if (code == BN_CLICKED) ChooseFontFor(m_headerFont, m_headerColour);
            return TRUE;
        default:
            return CGraphSettingsPage::OnCommand(id, code, control);
    }
}

LRESULT CGraphSettingsWindow::OnApply() {
    // Reads the controls straight into the caller's look, so fields this page does not show keep
    // the caller's values.
    ReadControls(m_target);
    return PSNRET_NOERROR;
}
