/*
 * Runs the modal settings sheet of the option graph and registers it as the editor of that
 * template kind. The sheet has a look page with a live preview and, when the caller passes
 * positions, a page of positions in front of it. While the sheet is open the look page collects
 * changes in a working record that feeds only the preview. On acceptance BeforeApply checks the
 * name, then lets each opened page write its controls into the records, and either check can
 * refuse. The template editor uses the same sheet without positions or a data source.
 */
#include "terminal/options/ui/OptionGraphSettingsSheet.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/controls/NumericText.h"
#include "terminal/optionchart/Graph.h"
#include "terminal/optionchart/Series.h"
#include "terminal/optionchart/Zone.h"
#include "terminal/options/OptionGraphPlot.h"
#include "terminal/res/Resource.h"
#include "terminal/res/options/Resource.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/templates/ui/TemplateDialogs.h"

using platform::ui::LoadStringText;

namespace {

// The line styles of the grid combos; 5 draws no line.
constexpr struct {
    // Stored as the combo item's data, so a style is found by its value and not by its place in
    // the list.
    int style;
    const char* text;
} kLineStyles[] = {{PS_SOLID, "Сплошная"},
                   {PS_DASH, "Штрих"},
                   {PS_DOT, "Точки"},
                   {PS_DASHDOT, "Штрих-точка"},
                   {PS_DASHDOTDOT, "Штрих-две точки"},
                   {5, ""}};

// Holds up to 255 characters; a longer text comes back cut.
std::string PageText(HWND dialog, int id) {
    char text[256] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

int RowCount(HWND list) { return static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0)); }

// The zeroed item asks for column 0, the only column of the positions list. As in PageText, at
// most 255 characters come back.
std::string RowText(HWND list, int row) {
    char text[256] = {};
    LVITEM item{};
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

// A style that is not in the table selects nothing. SelectedStyle then returns its fallback, so
// such a value passes through the sheet unchanged.
void FillStyles(HWND combo, int selected) {
    for (const auto& style : kLineStyles) {
        const auto index = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(style.text));
        SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), style.style);
        if (style.style == selected) SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

// ReadControls passes the record's present style as the fallback, so a combo without a selection
// changes nothing.
int SelectedStyle(HWND combo, int otherwise) {
    const auto index = SendMessage(combo, CB_GETCURSEL, 0, 0);
    return index < 0 ? otherwise
                     : static_cast<int>(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

}  // namespace

// ---- "Настройки" ----

COptionGraphSettings_MainPage::COptionGraphSettings_MainPage(int mode, SOptionGraphPositions& positions,
                                                             QvDb2::CDataSource* source)
    : PropertyPage(IDD_OPTGRAPH_SETTINGS_MAIN), m_mode(mode), m_positions(positions), m_source(source) {}

// Fills the list from the table, then checks the rows named in the positions record. Without a
// source, table or column the list stays empty, and Apply will refuse because no row can be
// checked.
BOOL COptionGraphSettings_MainPage::OnInitDialog(HWND, LPARAM) {
    const HWND list = GetDlgItem(IDC_OPTGRAPH_SET_POSITIONS);
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    std::string title = "Позиция";
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 100;
    column.pszText = title.data();
    SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
    QvDb2::CTable* table = m_source ? m_source->GetTable("DIDEDEZ_CALCOPTION") : nullptr;
    const int name = table ? table->GetColumnIndex("I_POSITION_NAME_CALCOPTION", -1) : -1;
    const int type = table ? table->GetColumnIndex("I_COLUMN_TYPE_CALCOPTION", -1) : -1;
    if (name >= 0 && type >= 0)
        table->ForEachRow([&](const QvDb2::CRow& row) {
            // Only rows of type 0 are positions to choose from, as in the combo of the positions
            // panel.
            if (row.GetField(static_cast<unsigned>(type)).GetLong() != 0) return;
            std::string text = row.GetField(static_cast<unsigned>(name)).GetString();
            LVITEM item{};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            // The present count is the index after the last row, so rows are appended in the
            // table's order.
            item.iItem = RowCount(list);
            item.pszText = text.data();
            item.lParam = static_cast<LPARAM>(row.GetField(0).GetLong());
            SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        });
    // Each name checks the first row of its whole text.
    for (const std::string& position : m_positions.names)
        for (int i = 0; i < RowCount(list); ++i) {
            if (RowText(list, i) != position) continue;
            LVITEM check{};
            check.stateMask = LVIS_STATEIMAGEMASK;
            // In a list with check boxes, state image 1 is an empty box and 2 a checked one. Apply
            // tests for the same value.
            check.state = INDEXTOSTATEIMAGEMASK(2);
            SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&check));
            break;
        }
    const HWND axis = GetDlgItem(IDC_OPTGRAPH_SET_XAXIS);
    // The order of the three texts matters: Apply stores the selected index as the axis kind, so 0
    // is price, 1 volatility and 2 time. The built-in word stands in when the resource string is
    // empty.
    const std::string price = LoadStringText(IDS_OPTGRAPH_AXIS_PRICE);
    for (const std::string& text :
         {price.empty() ? std::string("Цена") : price, std::string("Волатильность"), std::string("Время")})
        SendMessage(axis, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessage(axis, CB_SETCURSEL, 0, 0);
    CheckDlgButton(m_hWnd, IDC_OPTGRAPH_SET_SHOWPOS, BST_UNCHECKED);
    // In the template modes there is no window whose positions could be chosen, so these controls
    // are greyed.
    if (m_mode != kTemplateSheetOwn)
        for (const int id : {IDC_OPTGRAPH_SET_POSITIONS, IDC_OPTGRAPH_SET_XAXIS, IDC_OPTGRAPH_SET_SHOWPOS})
            EnableWindow(GetDlgItem(id), FALSE);
    return TRUE;
}

// Rebuilds the names from the checked rows in list order: with A and C checked out of A, B, C the
// record gets A, C. A former name that has no row in the list therefore drops out. False tells the
// sheet not to go on.
bool COptionGraphSettings_MainPage::Apply() {
    const HWND list = GetDlgItem(IDC_OPTGRAPH_SET_POSITIONS);
    std::vector<std::string> names;
    for (int i = 0; i < RowCount(list); ++i) {
        const auto state = static_cast<UINT>(
            SendMessage(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK));
        if ((state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2)) names.push_back(RowText(list, i));
    }
    m_positions.names = names;
    // CB_GETCURSEL gives -1 when nothing is selected; the lower bound turns that into 0, the price
    // axis.
    m_positions.axisKind =
        std::max(0, static_cast<int>(SendDlgItemMessage(m_hWnd, IDC_OPTGRAPH_SET_XAXIS, CB_GETCURSEL, 0, 0)));
    m_positions.showPositionsPanel = IsDlgButtonChecked(m_hWnd, IDC_OPTGRAPH_SET_SHOWPOS) == BST_CHECKED;
    if (!names.empty()) return true;
    ::MessageBox(m_hWnd, "Хотя бы одна позиция должна быть добавлена", "Ошибка", MB_OK | MB_ICONERROR);
    return false;
}

// ---- "Вид окна" ----

COptionGraphSettings_WindowPage::COptionGraphSettings_WindowPage(COptionGraphSettingsSheet& sheet, int mode,
                                                                 SOptionGraphLook& look)
    : PropertyPage(IDD_OPTGRAPH_SETTINGS_WINDOW),
      m_sheet(sheet),
      m_mode(mode),
      m_look(look),
      m_working(look),
      m_font(look.font),
      m_fontColour(look.textColour),
      m_chooseFont(&ChooseTemplateFont) {}

// Defined here, where Graph.h makes CGraph a complete type, which destroying the held preview
// needs.
COptionGraphSettings_WindowPage::~COptionGraphSettings_WindowPage() = default;

BOOL COptionGraphSettings_WindowPage::OnInitDialog(HWND, LPARAM) {
    // Ties each colour button to its control and to its field of the look. ReadControls reads the
    // same buttons back, so a new colour needs an entry in both places.
    const struct {
        CColorSelectControl& button;
        int id;
        COLORREF colour;
    } buttons[] = {{m_background, IDC_OPTGRAPH_SET_BACKGROUND, m_look.backgroundTop},
                   {m_gradient, IDC_OPTGRAPH_SET_GRADIENT_COLOUR, m_look.backgroundBottom},
                   {m_surround, IDC_OPTGRAPH_SET_SURROUND, m_look.panelColour},
                   {m_horizontalAxis, IDC_OPTGRAPH_SET_HAXIS, m_look.xAxisLineColour},
                   {m_verticalAxis, IDC_OPTGRAPH_SET_VAXIS, m_look.valueAxisLineColour},
                   {m_horizontalGrid, IDC_OPTGRAPH_SET_HGRID, m_look.horizontalGridColour},
                   {m_verticalGrid, IDC_OPTGRAPH_SET_VGRID, m_look.verticalGridColour}};
    for (const auto& b : buttons) {
        b.button.SubclassWindow(GetDlgItem(b.id));
        b.button.SetColor(b.colour);
    }
    // The look has no gradient switch of its own: two different background colours mean a
    // gradient, two equal ones a plain background. ReadControls writes the colours by the same
    // rule.
    const bool gradient = m_look.backgroundBottom != m_look.backgroundTop;
    CheckDlgButton(m_hWnd, IDC_OPTGRAPH_SET_GRADIENT, gradient ? BST_CHECKED : BST_UNCHECKED);
    ShowWindow(m_gradient.m_hWnd, gradient ? SW_SHOW : SW_HIDE);
    FillStyles(GetDlgItem(IDC_OPTGRAPH_SET_HGRID_STYLE), m_look.horizontalGridStyle);
    FillStyles(GetDlgItem(IDC_OPTGRAPH_SET_VGRID_STYLE), m_look.verticalGridStyle);
    m_name.SubclassWindow(GetDlgItem(IDC_OPTGRAPH_SET_NAME));
    m_name.SetEditStyle(0, kEditNoPunctuation);
    SetDlgItemText(m_hWnd, IDC_OPTGRAPH_SET_NAME, m_sheet.GetEditedName().c_str());
    // The name can be typed only for a stored template, being edited or new; a window's own
    // settings merely show it.
    EnableWindow(m_name.m_hWnd, m_mode == kTemplateSheetEdit || m_mode == kTemplateSheetNew);
    // The control only marks the place of the preview. It is hidden so that it does not paint
    // itself, and its rectangle can still be read.
    ShowWindow(GetDlgItem(IDC_OPTGRAPH_SET_PREVIEW), SW_HIDE);
    // This comes after the buttons, combos and font are set up, because UpdatePreview reads them
    // all, and the graph must exist before it can be given the settings.
    BuildPreview();
    UpdatePreview();
    // Showing the page is no change of the look.
    m_changed = false;
    return TRUE;
}

// Makes a small chart of invented data, so the look can be judged without a position or a data
// source. The zone, series and curve are added before the draw entry that refers to the series and
// curve by key; the keys only have to agree within this method.
void COptionGraphSettings_WindowPage::BuildPreview() {
    using namespace QvOptionGraph;
    m_preview = std::make_unique<CGraph>(nullptr, 0, 3, false);
    m_preview->SetSettings(m_working);
    m_preview->AddZone(new CZone(m_preview.get()), true);
    m_preview->AddSeries("GROUPKEY", "SECCODE");
    CSeries* series = m_preview->FindSeries("GROUPKEY");
    const std::string curve = "P/L на текущий момент";
    series->AddCurve(new CCurve(series, "CURVEKEY", curve, false));
    SGraphDrawInfo info;
    info.side = 2;
    info.type = 2;
    info.colour = RGB(255, 0, 0);
    info.penWidth = 2;
    info.name = "РАО ЕЭС, " + curve;
    m_preview->AddGraphDraw("GROUPKEY", 0, "CURVEKEY", info);
    // Eleven sample heights that rise from 0 to 1, giving a curve that crosses most of the chart.
    const std::vector<float> values = {0, 0, 0.1f, 0.1f, 0.2f, 0.5f, 0.8f, 0.9f, 0.9f, 1, 1};
    std::vector<float> xs;
    std::vector<std::vector<float>> rows;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The points lie 10000 apart from 20000 to 120000; the sixth, i = 5, is x = 70000 with the
        // value 0.5. Each row holds one value because the series has one curve.
        xs.push_back(20000.0f + 10000.0f * static_cast<float>(i));
        rows.push_back({values[i]});
    }
    m_preview->AddValues("GROUPKEY", xs, rows);
}

// Copies the controls into the given record and leaves its other fields alone. UpdatePreview uses
// it on the working copy and Apply on the real look, so the preview shows what acceptance would
// store.
void COptionGraphSettings_WindowPage::ReadControls(SOptionGraphLook& look) const {
    look.backgroundTop = m_background.GetColor();
    look.panelColour = m_surround.GetColor();
    // With the box off, the bottom colour repeats the top one, which is how the look says "no
    // gradient". The hidden button's colour is not used then.
    look.backgroundBottom = IsDlgButtonChecked(m_hWnd, IDC_OPTGRAPH_SET_GRADIENT) == BST_CHECKED
                                ? m_gradient.GetColor()
                                : m_background.GetColor();
    look.horizontalGridColour = m_horizontalGrid.GetColor();
    look.verticalGridColour = m_verticalGrid.GetColor();
    look.xAxisLineColour = m_horizontalAxis.GetColor();
    look.valueAxisLineColour = m_verticalAxis.GetColor();
    look.horizontalGridStyle =
        SelectedStyle(GetDlgItem(IDC_OPTGRAPH_SET_HGRID_STYLE), look.horizontalGridStyle);
    look.verticalGridStyle = SelectedStyle(GetDlgItem(IDC_OPTGRAPH_SET_VGRID_STYLE), look.verticalGridStyle);
    // The font and its colour have no control to be read from; OnFont keeps them in these members.
    look.font = m_font;
    look.textColour = m_fontColour;
}

// Every change of the look made on the page ends here: controls into the working record, the
// record into the graph, then a repaint of the page that leads to PaintPreview.
void COptionGraphSettings_WindowPage::UpdatePreview() {
    ReadControls(m_working);
    // A copy of the record makes its font handle from the LOGFONT.
    m_working = SOptionGraphLook(m_working);
    if (m_preview) m_preview->SetSettings(m_working);
    // Read by the sheet's OnOK, to tell whether the look still matches the named template.
    // OnInitDialog clears it again after its own call.
    m_changed = true;
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void COptionGraphSettings_WindowPage::Apply() {
    // A page that was never opened has no controls to read, so the look stays as it came.
    if (m_hWnd) ReadControls(m_look);
}

// Gives the marker's rectangle in the page's client coordinates, which painting needs. If the
// client area starts at screen point (100, 200), a marker from (110, 220) to (310, 320) becomes
// (10, 20) to (210, 120). Without the marker the result is empty, and PaintPreview draws nothing.
RECT COptionGraphSettings_WindowPage::GetPreviewRect() const {
    RECT rect{};
    const HWND area = GetDlgItem(IDC_OPTGRAPH_SET_PREVIEW);
    if (!area) return rect;
    GetWindowRect(area, &rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ScreenToClient(m_hWnd, &corners[0]);
    ScreenToClient(m_hWnd, &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void COptionGraphSettings_WindowPage::PaintPreview(HDC dc) {
    const RECT area = GetPreviewRect();
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (!m_preview || width <= 0 || height <= 0) return;
    // The chart is drawn into a bitmap and copied in one step, so its partial stages never show.
    // Inside the bitmap it starts at (0, 0); the offset on the page is applied only by BitBlt.
    const HDC memory = CreateCompatibleDC(dc);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    m_preview->Draw(memory, RECT{0, 0, width, height});
    BitBlt(dc, area.left, area.top, width, height, memory, 0, 0, SRCCOPY);
    // The bitmap must leave the device context before it is deleted, since GDI does not delete a
    // bitmap that is still selected.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

void COptionGraphSettings_WindowPage::OnFont() {
    // The chooser works on copies, so the members change only when it reports success.
    LOGFONT font = m_font;
    COLORREF colour = m_fontColour;
    if (m_chooseFont && m_chooseFont(GetActiveWindow(), font, colour)) {
        m_font = font;
        m_fontColour = colour;
    }
    UpdatePreview();
}

BOOL COptionGraphSettings_WindowPage::OnCommand(WORD id, WORD code, HWND control) {
    switch (id) {
        case IDC_OPTGRAPH_SET_NAME:
            // The sheet follows the name as it is typed, so its check of the name does not need to
            // read this page.
            if (code == EN_CHANGE) m_sheet.SetEditedName(PageText(m_hWnd, IDC_OPTGRAPH_SET_NAME));
            return TRUE;
        case IDC_OPTGRAPH_SET_HGRID_STYLE:
        case IDC_OPTGRAPH_SET_VGRID_STYLE:
            if (code == CBN_SELCHANGE) UpdatePreview();
            return TRUE;
        case IDC_OPTGRAPH_SET_GRADIENT:
            if (code != BN_CLICKED) return TRUE;
            if (IsDlgButtonChecked(m_hWnd, IDC_OPTGRAPH_SET_GRADIENT) == BST_CHECKED) {
                ShowWindow(m_gradient.m_hWnd, SW_SHOW);
            } else {
                ShowWindow(m_gradient.m_hWnd, SW_HIDE);
                // The hidden button takes the background colour, so the gradient starts from a
                // plain background if it is switched on again. Until another colour is chosen the
                // two stay equal, and by the rule in OnInitDialog that still counts as no
                // gradient.
                m_gradient.SetColor(m_background.GetColor());
            }
            UpdatePreview();
            return TRUE;
        case IDC_OPTGRAPH_SET_FONT:
            if (code == BN_CLICKED) OnFont();
            return TRUE;
        case IDC_OPTGRAPH_SET_BACKGROUND:
        case IDC_OPTGRAPH_SET_GRADIENT_COLOUR:
        case IDC_OPTGRAPH_SET_SURROUND:
        case IDC_OPTGRAPH_SET_HAXIS:
        case IDC_OPTGRAPH_SET_VAXIS:
        case IDC_OPTGRAPH_SET_HGRID:
        case IDC_OPTGRAPH_SET_VGRID:
            if (code == BN_CLICKED) UpdatePreview();
            return TRUE;
        default:
            return PropertyPage::OnCommand(id, code, control);
    }
}

BOOL COptionGraphSettings_WindowPage::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam,
                                                           LPARAM lParam, LRESULT& result) {
    // The page paints itself here because the preview is no control of its own. BeginPaint and
    // EndPaint must both run even when PaintPreview draws nothing, or Windows would keep sending
    // the message.
    if (message == WM_PAINT) {
        PAINTSTRUCT ps{};
        const HDC dc = BeginPaint(window, &ps);
        PaintPreview(dc);
        EndPaint(window, &ps);
        result = 0;
        return TRUE;
    }
    // The preview lives only as long as the page's window; OnInitDialog builds a new one. The
    // message still goes on to the base class.
    if (message == WM_DESTROY) m_preview.reset();
    return PropertyPage::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// ---- the sheet ----

COptionGraphSettingsSheet::COptionGraphSettingsSheet(int mode, const std::string& title,
                                                     SOptionGraphPositions* positions,
                                                     QvDb2::CDataSource* source,
                                                     COptionGraphTemplateData& look,
                                                     const std::vector<std::string>* names)
    : CTemplateSettingsSheet(mode, kTemplateOptionGraph, look, names, title.c_str()) {
    // The new name is set before the pages open, because the window page fills its name field from
    // GetEditedName().
    if (mode == kTemplateSheetNew) NameNewTemplate();
    // Without positions m_main stays null, and the methods below test it before use.
    if (positions) {
        m_main = std::make_unique<COptionGraphSettings_MainPage>(mode, *positions, source);
        AddPage(m_main.get());
    }
    m_window = std::make_unique<COptionGraphSettings_WindowPage>(*this, mode, look.GetLook());
    AddPage(m_window.get());
}

// The page objects are members and are destroyed before the base class, so the sheet must let go
// of its pointers to them first.
COptionGraphSettingsSheet::~COptionGraphSettingsSheet() { RemoveAllPages(); }

// Returns false to stop the acceptance. The name is checked first, so a refused name leaves the
// look and the positions untouched. Pages without a window are passed over, as they have nothing
// to read.
bool COptionGraphSettingsSheet::BeforeApply() {
    if (!CheckStoredFileName()) return false;
    if (m_window->m_hWnd) m_window->Apply();
    if (m_main && m_main->m_hWnd && !m_main->Apply()) return false;
    // Only a stored template takes the edited name.
    if (m_mode == kTemplateSheetOwn) SetEditedName(m_template.GetName());
    return true;
}

// The base call comes first, since GetResult() tells only afterwards whether the sheet was
// accepted; 1 means it was.
void COptionGraphSettingsSheet::OnOK() {
    CTemplateSettingsSheet::OnOK();
    // A look changed before a new window opens matches no named template any more.
    if (GetResult() == 1 && m_main && m_window->IsChanged()) m_template.SetName("");
}

// One opener shared by all sheets, made at first use. It is returned by reference so that the
// program can assign it; until then the help button does nothing.
std::function<void(int topic)>& COptionGraphSettingsSheet::HelpOpener() {
    static std::function<void(int)> opener;
    return opener;
}

void COptionGraphSettingsSheet::OnHelp() {
    if (HelpOpener()) HelpOpener()(kHelpTopic);
}

// Blocks until the sheet closes, so the records and names need to live only for the call. True
// means accepted; null positions leave out the positions page.
bool EditOptionGraphSettings(int mode, const std::string& title, SOptionGraphPositions* positions,
                             QvDb2::CDataSource* source, COptionGraphTemplateData& look,
                             const std::vector<std::string>* names, HWND owner) {
    COptionGraphSettingsSheet sheet(mode, title, positions, source, look, names);
    sheet.DoModal(owner);
    return sheet.GetResult() == 1;
}

// Gives the template manager the means to create and edit this kind without knowing its types. It
// has to run before a template of the kind is edited through the registry.
void RegisterOptionGraphTemplateEditor() {
    STemplateKindEditor editor;
    editor.create = [] { return std::make_unique<COptionGraphTemplateData>(); };
    editor.edit = [](CTemplateData& data, int mode, const std::vector<std::string>& names, HWND owner) {
        // The registry passes the base type. Data of another kind makes the cast null, and the
        // editor then returns false without opening a sheet.
        auto* graph = dynamic_cast<COptionGraphTemplateData*>(&data);
        const std::string title = mode == kTemplateSheetNew ? LoadStringText(IDS_TM_NEW_TEMPLATE)
                                                            : std::string("Настройки шаблона");
        return graph && EditOptionGraphSettings(mode, title, nullptr, nullptr, *graph,
                                                names.empty() ? nullptr : &names, owner);
    };
    RegisterTemplateKindEditor(kTemplateOptionGraph, std::move(editor));
}
