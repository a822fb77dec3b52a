/*
 * Edits a label's text and, in the form built from a style, its font and colour. Typed text goes
 * into m_text and m_style.styletext together, and a chosen font goes into the style copy at once.
 * The caller reads both through the getters after DoModal and has to check its result, because a
 * cancel does not undo the edits.
 */
#include "terminal/chartwindow/ui/GraphTextDlg.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/dialogs/FontDialog.h"
#include "terminal/charts/ui/DialogLayout.h"
#include "terminal/chartwindow/ChartWindowServices.h"
#include "terminal/res/Resource.h"
#include "terminal/res/charts/DialogResource.h"

namespace {

constexpr size_t kMaxText = 259;
constexpr BYTE kCyrillic = 204;

}  // namespace

CGraphModelSettingsWindowText::CGraphModelSettingsWindowText()
    : CChartDialog(IDD_GRAPH_TEXT), m_fontButton(false) {
    res::RegisterAll();
}

CGraphModelSettingsWindowText::CGraphModelSettingsWindowText(std::string text)
    : CChartDialog(IDD_GRAPH_TEXT), m_fontButton(false), m_text(std::move(text)) {
    res::RegisterAll();
    // Read from m_text, since the parameter has been moved from. This keeps the style's text right
    // even if the user types nothing.
    m_style.styletext = m_text;
}

CGraphModelSettingsWindowText::CGraphModelSettingsWindowText(const QvGraph::SFontInfo& style,
                                                             ChooseFontHook chooseFont)
    : CChartDialog(IDD_GRAPH_TEXT), m_fontButton(true), m_style(style), m_chooseFont(std::move(chooseFont)) {
    res::RegisterAll();
    // The edit starts empty: the style's text follows what is typed.
    m_style.styletext.clear();
}

BOOL CGraphModelSettingsWindowText::OnInitDialog(HWND, LPARAM) {
    // This limits typing and pasting but not text set by the program, so OnTextChanged cuts to the
    // same length again.
    SendDlgItemMessage(m_hWnd, IDC_GT_TEXT, EM_LIMITTEXT, kMaxText, 0);
    if (!m_text.empty()) SetDlgItemText(m_hWnd, IDC_GT_TEXT, m_text.c_str());
    ShowWindow(GetDlgItem(IDC_GT_FONT), m_fontButton ? SW_SHOW : SW_HIDE);
    platform::ui::CenterWindow(m_hWnd);
    SetFocus(GetDlgItem(IDC_GT_TEXT));
    // FALSE tells the dialog manager that the focus has been set here; TRUE would move it to the
    // default control.
    return FALSE;
}

void CGraphModelSettingsWindowText::OnTextChanged() {
    std::string text = chartdlg::ControlText(GetDlgItem(IDC_GT_TEXT));
    if (text.size() > kMaxText) text.resize(kMaxText);
    m_text = text;
    m_style.styletext = text;
}

// Starts from the style's font, or from a zeroed description when it has none, and changes the
// style only after a choice was made. The hook, when given, replaces the system font dialog.
void CGraphModelSettingsWindowText::OnFont() {
    LOGFONT font{};
    if (const HFONT current = m_style.GetHFont()) GetObject(current, sizeof font, &font);
    // Set before the dialog and again after it, because the dialog can return another character
    // set with the chosen font.
    font.lfCharSet = kCyrillic;
    COLORREF color = m_style.textcolor;
    bool chosen = false;
    if (m_chooseFont) {
        chosen = m_chooseFont(m_hWnd, font, color);
    } else {
        CHOOSEFONT choice{};
        choice.lStructSize = sizeof choice;
        choice.hwndOwner = m_hWnd;
        choice.lpLogFont = &font;
        choice.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
        choice.rgbColors = color;
        chosen = ChooseFont(&choice) != FALSE;
        color = choice.rgbColors;
    }
    if (!chosen) return;
    font.lfCharSet = kCyrillic;
    // The shared cache keeps its font; the style makes its own from it.
    if (app::IMainWindowServices* window = ChartWindowServices().window) {
        m_style.SetFont(window->GetGDIManager().CreateFont(font));
    } else {
        // The style makes its own font from this one, so the temporary is deleted here.
        const HFONT made = CreateFontIndirect(&font);
        m_style.SetFont(made);
        DeleteObject(made);
    }
    m_style.textcolor = color;
}

void CGraphModelSettingsWindowText::OnOK() {
    // The dialog stays open on an empty text. Spaces alone are accepted.
    if (m_text.empty()) {
        MessageBox(m_hWnd, "Введите текст.", "Ошибка.", MB_ICONERROR);
        return;
    }
    EndDialog(IDOK);
}

bool CGraphModelSettingsWindowText::OnControl(WORD id, WORD code) {
    switch (id) {
        case IDC_GT_TEXT:
            if (code == EN_CHANGE) OnTextChanged();
            return true;
        case IDC_GT_FONT:
            if (code == BN_CLICKED && m_fontButton) OnFont();
            return true;
        default:
            return false;
    }
}
