#include "terminal/options/ui/Graph3DSettingsSheet.h"

#include "platform/ui/Resource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/options/OptionGraph3DTemplate.h"
#include "terminal/options/Qv3DGraphDll.h"
#include "terminal/res/Resource.h"
#include "terminal/res/options/Resource.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/templates/ui/TemplateDialogs.h"

namespace {

constexpr int kFirstColour = IDC_G3D_BACKGROUND;
// The preview draws what changed; the library's idle Draw costs nothing.
constexpr UINT_PTR kPreviewTimer = 1;
constexpr UINT kPreviewPeriod = 50;

std::string LookItemText(HWND dialog, int id) {
    char text[256] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

}  // namespace

// ---- the page ----

CGraph3DSettings::CGraph3DSettings(CGraph3DSettingsSheet& sheet, bool nameEditable,
                                   Qv3DGraph::SGraph3DSettings& live, CQv3DGraphDll* graphs)
    : PropertyPage(IDD_GRAPH3D_SETTINGS),
      m_sheet(sheet),
      m_nameEditable(nameEditable),
      m_live(live),
      m_working(live),
      m_graphs(graphs),
      m_chooseFont(&ChooseTemplateFont) {}

CGraph3DSettings::~CGraph3DSettings() {
    if (m_sampleFont) DeleteObject(m_sampleFont);
}

CColorSelectControl& CGraph3DSettings::GetColorButton(int id) {
    return m_colours[static_cast<std::size_t>(id - kFirstColour)];
}

bool CGraph3DSettings::GradientOn() const {
    return m_gradient && ::SendMessage(m_gradient, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CGraph3DSettings::ShowGradientColour(bool on) {
    ShowWindow(GetDlgItem(IDC_G3D_GRADIENT_COLOR), on ? SW_SHOW : SW_HIDE);
}

BOOL CGraph3DSettings::OnInitDialog(HWND, LPARAM) {
    m_preview = GetDlgItem(IDC_G3D_PREVIEW);
    m_name.SubclassWindow(GetDlgItem(IDC_G3D_NAME));
    m_name.SetEditStyle(0, kEditNoPunctuation);
    for (int id = IDC_G3D_BACKGROUND; id <= IDC_G3D_GRID; ++id)
        GetColorButton(id).SubclassWindow(GetDlgItem(id));
    m_gradient = GetDlgItem(IDC_G3D_GRADIENT);
    m_sample = GetDlgItem(IDC_G3D_FONT_SAMPLE);
    m_fontButton = GetDlgItem(IDC_G3D_FONT);

    EnableWindow(GetDlgItem(IDC_G3D_NAME), m_nameEditable);
    SetDlgItemText(m_hWnd, IDC_G3D_NAME, m_sheet.GetEditedName().c_str());

    GetColorButton(IDC_G3D_BACKGROUND).SetColor(m_live.bgcolor);
    const bool gradient = m_live.bgcolor != m_live.gradientcolor;
    ::SendMessage(m_gradient, BM_SETCHECK, gradient ? BST_CHECKED : BST_UNCHECKED, 0);
    ShowGradientColour(gradient);
    GetColorButton(IDC_G3D_GRADIENT_COLOR).SetColor(m_live.gradientcolor);
    GetColorButton(IDC_G3D_SECTIONS).SetColor(m_live.sectioncolor);
    GetColorButton(IDC_G3D_GRID).SetColor(m_live.gridcolor);

    m_font = m_working.font;
    m_fontColour = m_working.fontcolor;
    UpdateSample();

    if (m_graphs && m_preview) {
        RECT area{};
        GetClientRect(m_preview, &area);
        const int rect[4] = {area.left, area.top, area.right, area.bottom};
        if (!m_graphs->CreateViewGraph("simple", m_preview, rect).empty()) {
            m_graphs->SetSettings(m_preview, &m_working);
            SetTimer(m_hWnd, kPreviewTimer, kPreviewPeriod, nullptr);
        }
    }
    return TRUE;
}

void CGraph3DSettings::UpdateSample() {
    if (m_sampleFont) DeleteObject(m_sampleFont);
    m_sampleFont = CreateFontIndirect(&m_font);
    if (m_sample) {
        ::SendMessage(m_sample, WM_SETFONT, reinterpret_cast<WPARAM>(m_sampleFont), TRUE);
        InvalidateRect(m_sample, nullptr, TRUE);
    }
}

void CGraph3DSettings::ReadControls(Qv3DGraph::SGraph3DSettings& into) const {
    const COLORREF background = m_colours[IDC_G3D_BACKGROUND - kFirstColour].GetColor();
    into.bgcolor = background;
    into.gradientcolor =
        GradientOn() ? m_colours[IDC_G3D_GRADIENT_COLOR - kFirstColour].GetColor() : background;
    into.sectioncolor = m_colours[IDC_G3D_SECTIONS - kFirstColour].GetColor();
    into.gridcolor = m_colours[IDC_G3D_GRID - kFirstColour].GetColor();
    into.font = m_font;
    into.fontcolor = m_fontColour;
}

void CGraph3DSettings::UpdatePreview() {
    ReadControls(m_working);
    if (m_graphs && m_preview) {
        m_graphs->SetSettings(m_preview, &m_working);
        m_graphs->DrawGraph(m_preview);
    }
    if (m_sample) InvalidateRect(m_sample, nullptr, TRUE);
    if (m_preview) InvalidateRect(m_preview, nullptr, FALSE);
}

void CGraph3DSettings::Apply() { ReadControls(m_live); }

BOOL CGraph3DSettings::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_G3D_NAME && code == EN_CHANGE) {
        m_sheet.SetEditedName(LookItemText(m_hWnd, IDC_G3D_NAME));
        return TRUE;
    }
    if (code != BN_CLICKED) return PropertyPage::OnCommand(id, code, control);
    if (id == IDC_G3D_GRADIENT) {
        const bool on = GradientOn();
        ShowGradientColour(on);
        // A gradient switched on starts equal to the background: no gradient until another colour.
        const COLORREF background = GetColorButton(IDC_G3D_BACKGROUND).GetColor();
        GetColorButton(IDC_G3D_GRADIENT_COLOR).SetColor(background);
        m_working.gradientcolor = background;
        UpdatePreview();
        return TRUE;
    }
    if (id == IDC_G3D_FONT) {
        LOGFONT font = m_font;
        COLORREF colour = m_fontColour;
        if (m_chooseFont && m_chooseFont(m_hWnd, font, colour)) {
            m_font = font;
            m_fontColour = colour;
        }
        UpdateSample();
        UpdatePreview();
        return TRUE;
    }
    if (id >= IDC_G3D_BACKGROUND && id <= IDC_G3D_GRID) {
        UpdatePreview();
        return TRUE;
    }
    return PropertyPage::OnCommand(id, code, control);
}

BOOL CGraph3DSettings::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT& result) {
    switch (message) {
        case WM_TIMER:
            if (wParam != kPreviewTimer) break;
            if (m_graphs && IsWindowVisible(m_preview)) m_graphs->DrawGraph(m_preview);
            result = 0;
            return TRUE;
        case WM_DRAWITEM:
            if (wParam != static_cast<WPARAM>(IDC_G3D_PREVIEW)) break;
            if (m_graphs) m_graphs->DrawGraph(m_preview);
            result = TRUE;
            return TRUE;
        case WM_DESTROY:
            KillTimer(m_hWnd, kPreviewTimer);
            if (m_graphs && m_preview) m_graphs->DestroyGraph(m_preview);
            break;
        default:
            break;
    }
    return PropertyPage::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// ---- the sheet ----

CGraph3DSettingsSheet::CGraph3DSettingsSheet(int mode, const char* title, COption3DGraphTemplateData& data,
                                             const std::vector<std::string>* names, CQv3DGraphDll* graphs)
    : CTemplateSettingsSheet(mode, kTemplateOption3DGraph, data, names, title) {
    if (mode == kTemplateSheetNew) NameNewTemplate();
    m_page = std::make_unique<CGraph3DSettings>(*this, mode != kTemplateSheetOwn, data.GetLook(), graphs);
    AddPage(m_page.get());
}

CGraph3DSettingsSheet::~CGraph3DSettingsSheet() { RemoveAllPages(); }

bool CGraph3DSettingsSheet::BeforeApply() {
    if (!CheckStoredFileName()) return false;
    if (m_page->m_hWnd) m_page->Apply();
    return true;
}

bool EditGraph3DLook(COption3DGraphTemplateData& data, int mode, const std::vector<std::string>* names,
                     CQv3DGraphDll* graphs, HWND owner) {
    res::RegisterAll();
    const std::string title = mode == kTemplateSheetNew    ? platform::ui::LoadStringText(IDS_TM_NEW_TEMPLATE)
                              : mode == kTemplateSheetEdit ? std::string("Настройки шаблона")
                                                           : std::string("Настройки опционного 3D графика");
    CGraph3DSettingsSheet sheet(mode, title.c_str(), data, names, graphs);
    sheet.DoModal(owner);
    return sheet.GetResult() == 1;
}

void RegisterGraph3DTemplateEditor(std::function<CQv3DGraphDll*()> graphs) {
    STemplateKindEditor editor;
    editor.create = [] { return std::make_unique<COption3DGraphTemplateData>(); };
    editor.edit = [graphs](CTemplateData& data, int mode, const std::vector<std::string>& names, HWND owner) {
        auto* look = dynamic_cast<COption3DGraphTemplateData*>(&data);
        return look && EditGraph3DLook(*look, mode, names.empty() ? nullptr : &names,
                                       graphs ? graphs() : nullptr, owner);
    };
    RegisterTemplateKindEditor(kTemplateOption3DGraph, std::move(editor));
}
