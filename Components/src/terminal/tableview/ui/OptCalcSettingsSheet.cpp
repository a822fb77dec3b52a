/*
 * Runs a two-page dialog that edits how the option calculator's areas look and which columns its
 * tables show, for a stored template or for a window's own settings. Both pages edit private
 * copies called m_working, and the sheet's BeforeApply copies them back into the template data. On
 * the look page, a changed control goes into the current record, then BuildPreview recreates fonts
 * and pens, and OnPreviewCustomDraw paints the sample list with them. The pages share the template
 * name through the sheet, which also remembers the last chosen area. EditOptCalcSettings builds
 * and shows the sheet, and RegisterOptCalcTemplateEditor connects it to the template kinds.
 */
#include "terminal/tableview/ui/OptCalcSettingsSheet.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "platform/ui/Resource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/Notify.h"
#include "platform/ui/controls/Tab.h"
#include "platform/kernel/MessageBox.h"
#include "terminal/controls/NumericText.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/res/Resource.h"
#include "terminal/res/options/Resource.h"
#include "terminal/res/server/Resource.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/templates/TemplateStore.h"
#include "terminal/templates/ui/TemplateDialogs.h"

namespace {

using platform::ui::LoadStringText;

// String id for the heading of the single column in the columns page's list; FillList loads it.
constexpr UINT kOptCalcColumnNameText = 40188;

// The colour buttons: six of the area's record, five of the current sub-settings.
struct SOptCalcAreaColor {
    int id;
    // Returns a reference, so one table serves both ways: ShowArea reads the colour through it and
    // ReadColors writes through it.
    COLORREF& (*color)(SOptCalcViewSettings&);
};
// The position here is also the index in m_colors, where these entries take 0 to 5. A new colour
// needs a row here and a larger kColorCount.
const SOptCalcAreaColor kAreaColors[] = {
    {IDC_OPTCALC_BACKGROUND, [](SOptCalcViewSettings& s) -> COLORREF& { return s.bgColor; }},
    {IDC_OPTCALC_RISE_COLOR, [](SOptCalcViewSettings& s) -> COLORREF& { return s.highlights.rise.color; }},
    {IDC_OPTCALC_FALL_COLOR, [](SOptCalcViewSettings& s) -> COLORREF& { return s.highlights.fall.color; }},
    {IDC_OPTCALC_UNCHANGED_COLOR,
     [](SOptCalcViewSettings& s) -> COLORREF& { return s.highlights.stat.color; }},
    {IDC_OPTCALC_HGRID, [](SOptCalcViewSettings& s) -> COLORREF& { return s.hGridColor; }},
    {IDC_OPTCALC_VGRID, [](SOptCalcViewSettings& s) -> COLORREF& { return s.vGridColor; }},
};
// Works as SOptCalcAreaColor does, but on a column group's sub-settings, so its target changes
// with the selected tab.
struct SOptCalcSubColor {
    int id;
    COLORREF& (*color)(SOptCalcSubSettings&);
};
// These follow the area colours in m_colors: entry i belongs to control std::size(kAreaColors) +
// i, so the header colour is control 6 and the even row colour is control 10.
const SOptCalcSubColor kSubColors[] = {
    {IDC_OPTCALC_HEADER_COLOR, [](SOptCalcSubSettings& s) -> COLORREF& { return s.headerColor; }},
    {IDC_OPTCALC_SUBHEADER_COLOR, [](SOptCalcSubSettings& s) -> COLORREF& { return s.subHeaderColor; }},
    {IDC_OPTCALC_GROUP_COLOR, [](SOptCalcSubSettings& s) -> COLORREF& { return s.groupColor; }},
    {IDC_OPTCALC_ROW_COLOR, [](SOptCalcSubSettings& s) -> COLORREF& { return s.rows.row.color; }},
    {IDC_OPTCALC_EVEN_COLOR, [](SOptCalcSubSettings& s) -> COLORREF& { return s.rows.even.color; }},
};
// m_colors is one array filled from two tables, so a row added to either without raising
// kColorCount stops the build instead of indexing past the array.
static_assert(std::size(kAreaColors) + std::size(kSubColors) == COptCalcSettingsWindow::kColorCount);

// Ties a check box to a flag of the whole area. The even-row check box is handled separately
// because its flag lives in the sub-settings.
struct SOptCalcAreaCheck {
    int id;
    bool& (*flag)(SOptCalcViewSettings&);
};
// ShowArea, ReadChecks and the click test in OnCommand all walk this table, so a row added here is
// loaded, stored and recognised without further code.
const SOptCalcAreaCheck kAreaChecks[] = {
    {IDC_OPTCALC_HIDE, [](SOptCalcViewSettings& s) -> bool& { return s.hide; }},
    {IDC_OPTCALC_GRID, [](SOptCalcViewSettings& s) -> bool& { return s.useGrid; }},
    {IDC_OPTCALC_RISE, [](SOptCalcViewSettings& s) -> bool& { return s.highlights.rise.use; }},
    {IDC_OPTCALC_FALL, [](SOptCalcViewSettings& s) -> bool& { return s.highlights.fall.use; }},
    {IDC_OPTCALC_UNCHANGED, [](SOptCalcViewSettings& s) -> bool& { return s.highlights.stat.use; }},
};

// A font button's font and font colour in the area's record and its current sub-settings.
struct SOptCalcFontField {
    // Both pointers lead into the working records, so they hold only until those vectors are
    // resized; OnCommand uses them at once and keeps neither.
    LOGFONT* font;
    COLORREF* colour;
};
struct SOptCalcFontButton {
    int id;
    // Receives both the area's record and the sub-settings, because the three highlight fonts
    // belong to the first and the header and row fonts to the second.
    SOptCalcFontField (*field)(SOptCalcViewSettings&, SOptCalcSubSettings&);
};
const SOptCalcFontButton kOptCalcFontButtons[] = {
    {IDC_OPTCALC_RISE_FONT,
     [](SOptCalcViewSettings& s, SOptCalcSubSettings&) {
         return SOptCalcFontField{&s.highlights.rise.font, &s.highlights.rise.fontColor};
     }},
    {IDC_OPTCALC_FALL_FONT,
     [](SOptCalcViewSettings& s, SOptCalcSubSettings&) {
         return SOptCalcFontField{&s.highlights.fall.font, &s.highlights.fall.fontColor};
     }},
    {IDC_OPTCALC_UNCHANGED_FONT,
     [](SOptCalcViewSettings& s, SOptCalcSubSettings&) {
         return SOptCalcFontField{&s.highlights.stat.font, &s.highlights.stat.fontColor};
     }},
    {IDC_OPTCALC_HEADER_FONT,
     [](SOptCalcViewSettings&, SOptCalcSubSettings& s) {
         return SOptCalcFontField{&s.headerFont, &s.headerFontColor};
     }},
    {IDC_OPTCALC_ROW_FONT,
     [](SOptCalcViewSettings&, SOptCalcSubSettings& s) {
         return SOptCalcFontField{&s.rows.row.font, &s.rows.row.fontColor};
     }},
    {IDC_OPTCALC_EVEN_FONT,
     [](SOptCalcViewSettings&, SOptCalcSubSettings& s) {
         return SOptCalcFontField{&s.rows.even.font, &s.rows.even.fontColor};
     }},
};

// The buffer takes 255 characters and the terminator, so longer text is cut. A missing control or
// an empty one gives an empty string, as the buffer starts zeroed.
std::string OptCalcItemText(HWND dialog, int id) {
    char text[256] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

void AddOptCalcComboItem(HWND combo, const std::string& text) {
    // Callers treat the item's position as an area or table index, which holds only while the
    // combo box does not sort its items.
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void InsertOptCalcColumn(HWND list, int index, const std::string& caption, int width) {
    // LVCOLUMN wants a writable char pointer, hence the copy. It has to live only until
    // SendMessage returns, as the list keeps its own text.
    std::string text = caption;
    LVCOLUMN column{
        LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM, LVCFMT_LEFT, width, text.data(), 0, index, 0, 0};
    SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

// Column 0 creates the row and the other columns only set text in an existing one, so fill each
// row from column 0 and add rows in ascending order.
void SetOptCalcCell(HWND list, int item, int subItem, const std::string& text) {
    std::string copy = text;
    LVITEM cell{};
    cell.mask = LVIF_TEXT;
    cell.iItem = item;
    cell.iSubItem = subItem;
    cell.pszText = copy.data();
    if (subItem == 0)
        SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&cell));
    else
        SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell));
}

// Empties the list of rows and columns so that it can be rebuilt from nothing. Without this, each
// rebuild would add its columns to those already there.
void ClearOptCalcList(HWND list) {
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    const HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    // Deleting column 0 moves the others down by one, so the same index is used until the header
    // reports none left.
    while (header && SendMessage(header, HDM_GETITEMCOUNT, 0, 0) > 0)
        SendMessage(list, LVM_DELETECOLUMN, 0, 0);
}

// CB_GETCURSEL gives CB_ERR, which is -1, when nothing is selected, so callers must test for a
// negative value before using it as an index.
int OptCalcComboSelection(HWND dialog, int id) {
    return static_cast<int>(SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0));
}

// The sample cells: prices, dates and the highlight each row shows in columns 1 and 3.
constexpr const char* kOptCalcSampleCells[4][3] = {{"25", "08.08.2008", "25"},
                                                   {"98.7", "20.02.2002", "98.8"},
                                                   {"43", "11.11.2011", "43"},
                                                   {"33", "01.01.2001", "34"}};

}  // namespace

// Turns a table name into the area index that is used for m_working, for the area combo box and
// for kKinds in Apply. The three must keep this order.
int OptCalcAreaOfTable(const std::string& table) {
    if (table == "FUTURES_CALCOPTION") return 0;
    if (table == "OPTION_CALCOPTION") return 1;
    if (table == "QUOTES") return 2;
    if (table == "PORTFOLIO_CALCOPTION") return 3;
    // Any other name falls into the last area, DIDEDEZ_CALCOPTION included.
    return 4;
}

// ---- "Вид окна" ----

COptCalcSettingsWindow::COptCalcSettingsWindow(COptCalcSettingsSheet& sheet, int mode,
                                               std::vector<SOptCalcViewSettings>& records, std::string table)
    : PropertyPage(IDD_OPTCALC_SETTINGS_WINDOW),
      m_sheet(sheet),
      m_mode(mode),
      m_records(records),
      m_working(records),
      m_table(std::move(table)),
      m_area(OptCalcAreaOfTable(m_table)),
      m_chooseFont(&ChooseTemplateFont) {
    // Every area has its three column groups, whatever a file left.
    m_working.resize(5);
    // After this there are exactly five records with three sub-settings each: missing ones are
    // default-made and extra ones dropped. Record, Sub and Apply index without a check and depend
    // on it.
    for (SOptCalcViewSettings& record : m_working) record.subSettings.resize(3);
}

// The fonts and pens are raw GDI handles that nothing else frees.
COptCalcSettingsWindow::~COptCalcSettingsWindow() { DeletePreviewObjects(); }

// Picks the column group being edited. Only area 1 has the Call, Strike and Put tabs, so every
// other area uses group 0 whatever m_sub holds.
SOptCalcSubSettings& COptCalcSettingsWindow::Sub() {
    return Record().subSettings[static_cast<size_t>(m_area == 1 ? m_sub : 0)];
}

// Writes the working copy into the caller's records, which the page holds by reference and which
// must therefore outlive it. Until this runs, edits exist only in m_working.
void COptCalcSettingsWindow::Apply() {
    // Indexed by area, in the order that OptCalcAreaOfTable returns: the record at index 2, for
    // example, is always stored as kOptCalcQuotes.
    constexpr int kKinds[5] = {kOptCalcFutures, kOptCalcOptions, kOptCalcQuotes, kOptCalcPortfolio,
                               kOptCalcModulator};
    // The caller's vector may be shorter or longer than the working one, so it is brought to the
    // same five entries before being indexed.
    m_records.resize(5);
    for (size_t i = 0; i < 5; ++i) {
        SOptCalcViewSettings& target = m_records[i];
        const SOptCalcViewSettings& edited = m_working[i];
        // Fields are copied one by one rather than by assigning the record, so whatever else the
        // target holds stays as it was. A new editable field must be added here or its edits are
        // lost.
        target.highlights.rise = edited.highlights.rise;
        target.highlights.fall = edited.highlights.fall;
        target.highlights.stat = edited.highlights.stat;
        target.hide = edited.hide;
        target.bgColor = edited.bgColor;
        target.useGrid = edited.useGrid;
        target.hGridColor = edited.hGridColor;
        target.vGridColor = edited.vGridColor;
        target.subSettings.resize(3);
        for (size_t s = 0; s < 3; ++s) {
            SOptCalcSubSettings& sub = target.subSettings[s];
            const SOptCalcSubSettings& from = edited.subSettings[s];
            sub.rows.row = from.rows.row;
            sub.rows.useEvenMark = from.rows.useEvenMark;
            sub.rows.even = from.rows.even;
            sub.headerColor = from.headerColor;
            sub.headerFont = from.headerFont;
            sub.headerFontColor = from.headerFontColor;
            sub.subHeaderColor = from.subHeaderColor;
            sub.groupColor = from.groupColor;
        }
        // The kind is set from the position, so a record that resize has just created gets the
        // right one too.
        target.kind = kKinds[i];
    }
}

// Attaches the control wrappers and fills the combo box and tabs first, and selects the area last,
// because that already loads the colours and builds the preview through those wrappers.
BOOL COptCalcSettingsWindow::OnInitDialog(HWND, LPARAM) {
    m_name.SubclassWindow(GetDlgItem(IDC_OPTCALC_NAME));
    m_name.SetEditStyle(0, kEditNoPunctuation);
    for (size_t i = 0; i < std::size(kAreaColors); ++i)
        m_colors[i].SubclassWindow(GetDlgItem(kAreaColors[i].id));
    for (size_t i = 0; i < std::size(kSubColors); ++i)
        m_colors[std::size(kAreaColors) + i].SubclassWindow(GetDlgItem(kSubColors[i].id));
    const HWND areas = GetDlgItem(IDC_OPTCALC_AREA);
    // The order is the area index: futures 0, options 1, quotes 2, portfolio 3 and the fifth 4,
    // matching OptCalcAreaOfTable.
    for (const std::string& text :
         {std::string("Фьючерсы"), std::string("Опционы"), LoadStringText(IDS_CATEGORY_QUOTES),
          LoadStringText(IDS_CATEGORY_PORTFOLIO), std::string("Моделятор")})
        AddOptCalcComboItem(areas, text);
    const HWND tabs = GetDlgItem(IDC_OPTCALC_TABS);
    for (const char* caption : {"Call", "Strike", "Put"}) {
        std::string text = caption;
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = text.data();
        // The current tab count is the insert position, so each caption goes to the end and the
        // indexes become 0, 1 and 2, the values m_sub takes.
        SendMessage(tabs, TCM_INSERTITEM, SendMessage(tabs, TCM_GETITEMCOUNT, 0, 0),
                    reinterpret_cast<LPARAM>(&item));
    }
    // ShowArea brings the tabs back when the options area is selected.
    ShowWindow(tabs, SW_HIDE);
    if (m_mode == kTemplateSheetOwn) EnableWindow(GetDlgItem(IDC_OPTCALC_NAME), FALSE);
    const HWND list = GetDlgItem(IDC_OPTCALC_PREVIEW);
    // Deleting the list's columns does not destroy its header window, so attaching once is enough
    // for every later rebuild of the preview.
    if (const HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0)))
        m_header.SubclassWindow(header);
    SelectArea(OptCalcAreaOfTable(m_table));
    return TRUE;
}

bool COptCalcSettingsWindow::OnSetActive() {
    // A template has a name, so the page returns to the area last chosen. Settings of a window
    // start with an empty name, and then the area of the window's own table is shown again at each
    // activation. Edits to other areas stay in m_working.
    if (!m_sheet.GetEditedName().empty()) {
        SetDlgItemText(m_hWnd, IDC_OPTCALC_NAME, m_sheet.GetEditedName().c_str());
        SelectArea(m_sheet.GetRememberedArea());
    } else {
        SelectArea(OptCalcAreaOfTable(m_table));
    }
    return true;
}

void COptCalcSettingsWindow::SelectArea(int area) {
    // The clamp keeps m_area a valid index into the five working records, whatever the caller
    // remembered.
    m_area = std::clamp(area, 0, 4);
    // CB_SETCURSEL does not send CBN_SELCHANGE, so this cannot lead back into OnCommand; the page
    // has to be refreshed by the call below.
    SendDlgItemMessage(m_hWnd, IDC_OPTCALC_AREA, CB_SETCURSEL, static_cast<WPARAM>(m_area), 0);
    ShowArea();
}

void COptCalcSettingsWindow::ShowArea() {
    // Each area opens on its first column group. This must come before LoadSubControls, which
    // reads the group through Sub.
    m_sub = 0;
    SendDlgItemMessage(m_hWnd, IDC_OPTCALC_TABS, TCM_SETCURSEL, 0, 0);
    SOptCalcViewSettings& record = Record();
    for (size_t i = 0; i < std::size(kAreaColors); ++i) m_colors[i].SetColor(kAreaColors[i].color(record));
    for (const SOptCalcAreaCheck& check : kAreaChecks)
        CheckDlgButton(m_hWnd, check.id, check.flag(record) ? BST_CHECKED : BST_UNCHECKED);
    ShowWindow(GetDlgItem(IDC_OPTCALC_TABS), m_area == 1 ? SW_SHOW : SW_HIDE);
    LoadSubControls();
}

// Must follow every change of m_sub or m_area. ReadColors and ReadChecks store all controls into
// the current group, so controls still showing another group would overwrite it with the wrong
// values.
void COptCalcSettingsWindow::LoadSubControls() {
    SOptCalcSubSettings& sub = Sub();
    for (size_t i = 0; i < std::size(kSubColors); ++i)
        m_colors[std::size(kAreaColors) + i].SetColor(kSubColors[i].color(sub));
    CheckDlgButton(m_hWnd, IDC_OPTCALC_EVEN, sub.rows.useEvenMark ? BST_CHECKED : BST_UNCHECKED);
    EnableDependents();
    BuildPreview();
}

// Reads the check boxes rather than the record, so it gives the right answer only once they show
// the current settings. The background colour depends on the grid because the preview paints it
// only when the grid is on.
void COptCalcSettingsWindow::EnableDependents() {
    const bool grid = IsDlgButtonChecked(m_hWnd, IDC_OPTCALC_GRID) == BST_CHECKED;
    for (const int id : {IDC_OPTCALC_BACKGROUND, IDC_OPTCALC_HGRID, IDC_OPTCALC_VGRID})
        EnableWindow(GetDlgItem(id), grid);
    EnableWindow(GetDlgItem(IDC_OPTCALC_EVEN_COLOR),
                 IsDlgButtonChecked(m_hWnd, IDC_OPTCALC_EVEN) == BST_CHECKED);
}

// Stores every check box, not just the clicked one; this is harmless because the others still show
// what the record holds.
void COptCalcSettingsWindow::ReadChecks() {
    for (const SOptCalcAreaCheck& check : kAreaChecks)
        check.flag(Record()) = IsDlgButtonChecked(m_hWnd, check.id) == BST_CHECKED;
    Sub().rows.useEvenMark = IsDlgButtonChecked(m_hWnd, IDC_OPTCALC_EVEN) == BST_CHECKED;
}

// The first loop writes to the area's record and the second to the current column group, using the
// same index offset as LoadSubControls.
void COptCalcSettingsWindow::ReadColors() {
    for (size_t i = 0; i < std::size(kAreaColors); ++i)
        kAreaColors[i].color(Record()) = m_colors[i].GetColor();
    for (size_t i = 0; i < std::size(kSubColors); ++i)
        kSubColors[i].color(Sub()) = m_colors[std::size(kAreaColors) + i].GetColor();
}

BOOL COptCalcSettingsWindow::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_OPTCALC_NAME && code == EN_CHANGE) {
        // The name is kept in the sheet, so text typed on one page appears on the other when that
        // page is activated.
        m_sheet.SetEditedName(OptCalcItemText(m_hWnd, IDC_OPTCALC_NAME));
        return TRUE;
    }
    if (id == IDC_OPTCALC_AREA && code == CBN_SELCHANGE) {
        const int area = OptCalcComboSelection(m_hWnd, IDC_OPTCALC_AREA);
        if (area >= 0) {
            // Remembered before the switch, so that OnSetActive can return to this area after a
            // visit to the other page.
            m_sheet.SetRememberedArea(area);
            SelectArea(area);
        }
        return TRUE;
    }
    // Only button clicks matter from here on, so other notifications go straight to the base
    // class.
    if (code != BN_CLICKED) return PropertyPage::OnCommand(id, code, control);
    for (const SOptCalcFontButton& button : kOptCalcFontButtons)
        if (button.id == id) {
            const SOptCalcFontField field = button.field(Record(), Sub());
            // The chooser works on copies, which are stored only if it reports success, so a
            // cancelled choice leaves the settings unchanged.
            LOGFONT font = *field.font;
            COLORREF colour = *field.colour;
            if (m_chooseFont && m_chooseFont(m_hWnd, font, colour)) {
                *field.font = font;
                *field.colour = colour;
            }
            BuildPreview();
            return TRUE;
        }
    const bool isCheck =
        id == IDC_OPTCALC_EVEN || std::any_of(std::begin(kAreaChecks), std::end(kAreaChecks),
                                              [&](const SOptCalcAreaCheck& c) { return c.id == id; });
    // Order matters: ReadChecks updates the record first, since BuildPreview takes the even mark
    // and the grid flag from there.
    if (isCheck) {
        ReadChecks();
        EnableDependents();
        BuildPreview();
        return TRUE;
    }
    const bool isColor = std::any_of(std::begin(kAreaColors), std::end(kAreaColors),
                                     [&](const SOptCalcAreaColor& c) { return c.id == id; }) ||
                         std::any_of(std::begin(kSubColors), std::end(kSubColors),
                                     [&](const SOptCalcSubColor& c) { return c.id == id; });
    if (isColor) {
        ReadColors();
        BuildPreview();
        return TRUE;
    }
    return PropertyPage::OnCommand(id, code, control);
}

BOOL COptCalcSettingsWindow::OnNotify(int id, NMHDR* header, LRESULT& result) {
    if (id == IDC_OPTCALC_TABS && header->code == TCN_SELCHANGE) {
        // Nothing has to be saved before switching, as each click has already been stored. With no
        // tab selected the control answers -1, which the clamp turns into 0.
        m_sub = std::clamp(
            static_cast<int>(SendDlgItemMessage(m_hWnd, IDC_OPTCALC_TABS, TCM_GETCURSEL, 0, 0)), 0, 2);
        LoadSubControls();
        result = 0;
        return TRUE;
    }
    if (id == IDC_OPTCALC_PREVIEW && header->code == NM_CUSTOMDRAW) {
        // For a list view the custom draw header is the start of a larger NMLVCUSTOMDRAW, which
        // makes this cast valid. The return value reaches the list through result and decides
        // which drawing stages follow.
        result = OnPreviewCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(header));
        return TRUE;
    }
    return PropertyPage::OnNotify(id, header, result);
}

// Resets each handle to null as it is deleted, so it can run repeatedly: before each rebuild and
// again from the destructor.
void COptCalcSettingsWindow::DeletePreviewObjects() {
    for (HFONT& font : m_fonts)
        if (font) DeleteObject(std::exchange(font, nullptr));
    if (m_hGridPen) DeleteObject(std::exchange(m_hGridPen, nullptr));
    if (m_vGridPen) DeleteObject(std::exchange(m_vGridPen, nullptr));
}

// Rebuilds the sample list and its drawing objects from the current record and column group. Call
// it after any change to either, since the fonts and pens are made here and not while drawing.
void COptCalcSettingsWindow::BuildPreview() {
    const HWND list = GetDlgItem(IDC_OPTCALC_PREVIEW);
    if (!list) return;
    // Redrawing stays off while rows, fonts and pens are replaced, so the list is not painted half
    // built. It is switched on again near the end.
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    ClearOptCalcList(list);
    const std::pair<UINT, int> columns[] = {
        {IDS_TS_TICKER, 150}, {IDS_TS_BUY, 70}, {IDS_TS_DATE, 70}, {IDS_TS_SELL, 70}};
    for (int c = 0; c < 4; ++c)
        InsertOptCalcColumn(list, c, LoadStringText(columns[c].first), columns[c].second);
    for (int row = 0; row < 4; ++row) {
        // The four sample captions must have consecutive string ids, as the row number is added to
        // the first.
        SetOptCalcCell(list, row, 0, LoadStringText(IDS_TS_SAMPLE_FIRST + static_cast<UINT>(row)));
        for (int c = 0; c < 3; ++c) SetOptCalcCell(list, row, c + 1, kOptCalcSampleCells[row][c]);
    }

    DeletePreviewObjects();
    const SOptCalcViewSettings& record = Record();
    const SOptCalcSubSettings& sub = Sub();
    // This order fixes the indexes used while drawing: 0 row, 1 even row, 2 rise, 3 fall, 4
    // unchanged. Slot 5 is separate and serves as the list's own font.
    const LOGFONT* fonts[] = {&sub.rows.row.font, &sub.rows.even.font, &record.highlights.rise.font,
                              &record.highlights.fall.font, &record.highlights.stat.font};
    for (size_t i = 0; i < std::size(fonts); ++i) m_fonts[i] = CreateFontIndirect(fonts[i]);
    // The rows as tall as the taller of the row fonts.
    m_fonts[5] = CreateFontIndirect(sub.rows.useEvenMark && std::abs(sub.rows.even.font.lfHeight) >
                                                                std::abs(sub.rows.row.font.lfHeight)
                                        ? &sub.rows.even.font
                                        : &sub.rows.row.font);
    // The row height follows the list's own font and not the fonts selected per cell. lfHeight may
    // be negative, hence the absolute values: with -11 for rows and -13 for marked even rows, the
    // even font is used.
    SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(m_fonts[5]), FALSE);
    m_hGridPen = CreatePen(PS_SOLID, 1, record.hGridColor);
    m_vGridPen = CreatePen(PS_SOLID, 1, record.vGridColor);
    if (m_header.m_hWnd) {
        m_header.SetTextColor(sub.headerFontColor);
        m_header.SetHeaderFont(&sub.headerFont);
        m_header.SetBkColor(sub.headerColor);
        InvalidateRect(m_header.m_hWnd, nullptr, TRUE);
    }
    // Without the grid, the area around the rows takes the plain row colour, so the background
    // setting shows only when the grid is on.
    SendMessage(list, LVM_SETBKCOLOR, 0,
                static_cast<LPARAM>(record.useGrid ? record.bgColor : sub.rows.row.color));
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    // A picture of the look, not an input.
    EnableWindow(list, FALSE);
    InvalidateRect(list, nullptr, TRUE);
    for (CColorSelectControl& colour : m_colors)
        if (colour.m_hWnd) InvalidateRect(colour.m_hWnd, nullptr, TRUE);
}

// Called once per drawing stage. Each answer also asks for the later stages, so dropping a flag
// from a return value silently disables the matching case below.
LRESULT COptCalcSettingsWindow::OnPreviewCustomDraw(NMLVCUSTOMDRAW& draw) {
    const HDC dc = draw.nmcd.hdc;
    const HWND list = draw.nmcd.hdr.hwndFrom;
    const SOptCalcViewSettings& record = Record();
    const SOptCalcSubSettings& sub = Sub();
    switch (draw.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            // Item drawing leads on to the cells, and the final post-paint stage fills the area
            // outside the rows.
            return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPREPAINT:
            // Cell stages are needed for colours and fonts per column, and the item's post-paint
            // stage for grid lines, which have to be drawn after the cell backgrounds.
            return CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
            const int row = static_cast<int>(draw.nmcd.dwItemSpec);
            const int column = draw.iSubItem;
            // Rows count from 0 here, so the second and fourth rows are the even ones.
            const bool even = sub.rows.useEvenMark && (row == 1 || row == 3);
            const STableViewRowStyle& style = even ? sub.rows.even : sub.rows.row;
            COLORREF background = style.color;
            COLORREF text = style.fontColor;
            HFONT font = m_fonts[even ? 1 : 0];
            // Rise in row 1, fall in row 2, unchanged in row 0: the price columns.
            const STableViewHighlight* highlights[3] = {&record.highlights.stat, &record.highlights.rise,
                                                        &record.highlights.fall};
            // A highlight replaces the row style, the even one included, and only in the two price
            // columns. Row 3 never has one, so it always shows the plain or even style.
            if ((column == 1 || column == 3) && row < 3 && highlights[row]->use) {
                background = highlights[row]->color;
                text = highlights[row]->fontColor;
                // Maps the row to the font order of BuildPreview: row 0 takes font 4 for
                // unchanged, row 1 takes 2 for rise and row 2 takes 3 for fall.
                font = m_fonts[row == 0 ? 4 : row + 1];
            }
            draw.clrTextBk = background;
            draw.clrText = text;
            if (font) SelectObject(dc, font);
            // Tells the list that another font was selected into the device context, so it uses
            // that one for the text.
            return CDRF_NEWFONT;
        }
        case CDDS_ITEMPOSTPAINT: {
            if (!record.useGrid) return CDRF_DODEFAULT;
            const int row = static_cast<int>(draw.nmcd.dwItemSpec);
            for (int c = 0; c < 4; ++c) {
                // LVM_GETSUBITEMRECT reads its input from the rectangle itself: left holds the
                // kind of rectangle and top the column.
                RECT cell{c == 0 ? LVIR_LABEL : LVIR_BOUNDS, c, 0, 0};
                if (!SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                                 reinterpret_cast<LPARAM>(&cell)))
                    continue;
                // For column 0 the bounds cover the whole row, so the label rectangle supplies the
                // right edge and the bounds supply only the left one.
                if (c == 0) {
                    RECT bounds{LVIR_BOUNDS, 0, 0, 0};
                    SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                                reinterpret_cast<LPARAM>(&bounds));
                    cell.left = bounds.left;
                }
                // The first SelectObject returns the original pen, which is put back after the
                // cell. Otherwise our pen would stay selected in the list's device context, and a
                // pen in use cannot be deleted.
                const HGDIOBJ old = SelectObject(dc, m_vGridPen);
                MoveToEx(dc, cell.left, cell.top, nullptr);
                LineTo(dc, cell.left, cell.bottom);
                MoveToEx(dc, cell.right - 1, cell.top, nullptr);
                LineTo(dc, cell.right - 1, cell.bottom);
                SelectObject(dc, m_hGridPen);
                // Only the first row draws a top line; the others already have the bottom line of
                // the row above.
                if (row == 0) {
                    MoveToEx(dc, cell.left, cell.top, nullptr);
                    LineTo(dc, cell.right, cell.top);
                }
                MoveToEx(dc, cell.left, cell.bottom - 1, nullptr);
                LineTo(dc, cell.right, cell.bottom - 1);
                SelectObject(dc, old);
            }
            return CDRF_DODEFAULT;
        }
        case CDDS_POSTPAINT: {
            if (!record.useGrid) return CDRF_DODEFAULT;
            // The list beside the last column and below the last row in the background colour.
            RECT client{};
            GetClientRect(list, &client);
            RECT last{LVIR_BOUNDS, 0, 0, 0};
            // Row 3 is the last sample row. Its bounds in column 0 span all columns, so they give
            // both the right and the lower edge of the filled cells.
            if (!SendMessage(list, LVM_GETSUBITEMRECT, 3, reinterpret_cast<LPARAM>(&last)))
                return CDRF_DODEFAULT;
            const HBRUSH brush = CreateSolidBrush(record.bgColor);
            // The columns are 150 + 3 * 70 = 360 pixels wide, so an unscrolled client area of 400
            // leaves a strip from 360 to 400 here.
            const RECT beside{last.right, client.top, client.right, client.bottom};
            const RECT below{client.left, last.bottom, last.right, client.bottom};
            HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
            RECT besideRows = beside;
            if (header) {
                RECT headerRect{};
                GetWindowRect(header, &headerRect);
                // The header is a child at the top of the list, so the fill starts below its
                // height and does not paint over it.
                besideRows.top = headerRect.bottom - headerRect.top;
            }
            FillRect(dc, &besideRows, brush);
            FillRect(dc, &below, brush);
            DeleteObject(brush);
            return CDRF_DODEFAULT;
        }
        default:
            return CDRF_DODEFAULT;
    }
}

// ---- "Столбцы" ----

const std::vector<std::string>& COptCalcSettingsColumns::Tables() {
    // The order must match the captions added in OnInitDialog, whose combo box index selects the
    // table. It differs from the look page's areas, where quotes take 2 and portfolio 3; here
    // portfolio is 2. Being static, the vector also lets iterators from separate calls be
    // compared.
    static const std::vector<std::string> tables = {"FUTURES_CALCOPTION", "OPTION_CALCOPTION",
                                                    "PORTFOLIO_CALCOPTION", "DIDEDEZ_CALCOPTION"};
    return tables;
}

COptCalcSettingsColumns::COptCalcSettingsColumns(COptCalcSettingsSheet& sheet, int mode,
                                                 const std::map<std::string, SOptCalcColumnSet>& sets,
                                                 std::string table, const QvMeta::CCatalog* catalog)
    : PropertyPage(IDD_OPTCALC_SETTINGS_COLUMNS),
      m_sheet(sheet),
      m_mode(mode),
      m_working(sets),
      m_table(std::move(table)),
      m_catalog(catalog) {}

BOOL COptCalcSettingsColumns::OnInitDialog(HWND, LPARAM) {
    const HWND list = GetDlgItem(IDC_OPTCALC_COLUMNS);
    // Check boxes are state images of the items, so the style is set before FillList writes those
    // states. A mask of 0 applies both styles at once.
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    m_name.SubclassWindow(GetDlgItem(IDC_OPTCALC_NAME));
    m_name.SetEditStyle(0, kEditNoPunctuation);
    const HWND tables = GetDlgItem(IDC_OPTCALC_TABLE);
    for (const std::string& text : {std::string("Фьючерсы"), std::string("Опционы"),
                                    LoadStringText(IDS_CATEGORY_PORTFOLIO), std::string("Моделятор позиций")})
        AddOptCalcComboItem(tables, text);
    // A stored template covers all tables, so editing starts with the first one. For a window's
    // own settings the table given to the constructor stays.
    const bool stored = m_mode == kTemplateSheetEdit || m_mode == kTemplateSheetNew;
    if (stored) m_table = Tables().front();
    const auto found = std::find(Tables().begin(), Tables().end(), m_table);
    if (found == Tables().end()) {
        // A window of no calculator table: nothing to edit here.
        m_table.clear();
        for (const int id : {IDC_OPTCALC_COLUMNS, IDC_OPTCALC_UP, IDC_OPTCALC_DOWN})
            EnableWindow(GetDlgItem(id), FALSE);
    } else {
        SendMessage(tables, CB_SETCURSEL, static_cast<WPARAM>(found - Tables().begin()), 0);
    }
    for (const int id : {IDC_OPTCALC_NAME, IDC_OPTCALC_NAME_LABEL})
        ShowWindow(GetDlgItem(id), stored ? SW_SHOW : SW_HIDE);
    FillList();
    return TRUE;
}

bool COptCalcSettingsColumns::OnSetActive() {
    // Picks up a name typed on the look page since this page was last shown.
    SetDlgItemText(m_hWnd, IDC_OPTCALC_NAME, m_sheet.GetEditedName().c_str());
    return true;
}

// Shows the current table's columns in their stored order, so a list row and its entry in
// set.columns have the same index. TakeChecks and Move depend on this.
void COptCalcSettingsColumns::FillList() {
    const HWND list = GetDlgItem(IDC_OPTCALC_COLUMNS);
    if (!list) return;
    ClearOptCalcList(list);
    if (m_table.empty()) return;
    RECT client{};
    GetClientRect(list, &client);
    InsertOptCalcColumn(
        list, 0, LoadStringText(kOptCalcColumnNameText),
        std::max(0, static_cast<int>(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL)));
    // operator[] adds an empty set when the table has none, and that entry is then part of what
    // GetColumns returns.
    const SOptCalcColumnSet& set = m_working[m_table];
    for (size_t i = 0; i < set.columns.size(); ++i) {
        const SOptCalcColumn& column = set.columns[i];
        const QvMeta::CCatalogObject* object =
            m_catalog ? m_catalog->FindObject(column.acronym, QvMeta::kAcronym) : nullptr;
        // Without a catalog, a matching object or an English name, the acronym itself is shown, so
        // no row is left blank.
        const std::string name =
            object && !object->GetNameEn().empty() ? object->GetNameEn() : column.acronym;
        SetOptCalcCell(list, static_cast<int>(i), 0, name);
        LVITEM check{};
        check.stateMask = LVIS_STATEIMAGEMASK;
        // State image 1 is the empty box and 2 the ticked one. The state is set after the row is
        // inserted, in a message of its own.
        check.state = INDEXTOSTATEIMAGEMASK(column.visible ? 2 : 1);
        SendMessage(list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&check));
    }
}

// Ticks live only in the list control until this copies them into m_working. Call it before the
// list is rebuilt, before m_table changes and before the sets are handed out.
void COptCalcSettingsColumns::TakeChecks() {
    const HWND list = GetDlgItem(IDC_OPTCALC_COLUMNS);
    if (!list || m_table.empty()) return;
    SOptCalcColumnSet& set = m_working[m_table];
    // Row and column indexes agree only when the counts do. Otherwise the list does not show this
    // set, and the stored flags are left alone.
    if (static_cast<size_t>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0)) != set.columns.size()) return;
    for (size_t i = 0; i < set.columns.size(); ++i) {
        const auto state = static_cast<UINT>(SendMessage(list, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK));
        set.columns[i].visible = (state & LVIS_STATEIMAGEMASK) != INDEXTOSTATEIMAGEMASK(1);
    }
}

// Searches from before the first item and gives -1 when no row is selected.
int COptCalcSettingsColumns::SelectedItem() const {
    return static_cast<int>(SendDlgItemMessage(m_hWnd, IDC_OPTCALC_COLUMNS, LVM_GETNEXTITEM,
                                               static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Swaps the selected column with its neighbour: with row 2 selected and by = -1, entries 2 and 1
// change places and row 1 is then selected.
void COptCalcSettingsColumns::Move(int by) {
    const int selected = SelectedItem();
    if (selected < 0 || m_table.empty()) return;
    // FillList below redraws the ticks from m_working, so any set since the last fill would be
    // lost without this.
    TakeChecks();
    std::vector<SOptCalcColumn>& columns = m_working[m_table].columns;
    const int target = selected + by;
    // The first column cannot go further up nor the last one further down; such a press changes
    // nothing.
    if (target < 0 || target >= static_cast<int>(columns.size())) return;
    std::swap(columns[static_cast<size_t>(selected)], columns[static_cast<size_t>(target)]);
    FillList();
    // Refilling removed the selection. Restoring it at the new position lets repeated presses
    // carry the same column along.
    LVITEM select{};
    select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    select.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendDlgItemMessage(m_hWnd, IDC_OPTCALC_COLUMNS, LVM_SETITEMSTATE, static_cast<WPARAM>(target),
                       reinterpret_cast<LPARAM>(&select));
}

// Collects the ticks of the table on screen first; those of the other tables were stored when the
// user switched away from them.
std::map<std::string, SOptCalcColumnSet> COptCalcSettingsColumns::GetColumns() {
    TakeChecks();
    return m_working;
}

BOOL COptCalcSettingsColumns::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_OPTCALC_NAME && code == EN_CHANGE) {
        m_sheet.SetEditedName(OptCalcItemText(m_hWnd, IDC_OPTCALC_NAME));
        return TRUE;
    }
    if (id == IDC_OPTCALC_TABLE && code == CBN_SELCHANGE) {
        // Must run while m_table still names the old table, or the ticks would be stored under the
        // new one.
        TakeChecks();
        const int selected = OptCalcComboSelection(m_hWnd, IDC_OPTCALC_TABLE);
        if (selected >= 0 && static_cast<size_t>(selected) < Tables().size()) {
            m_table = Tables()[static_cast<size_t>(selected)];
            for (const int item : {IDC_OPTCALC_COLUMNS, IDC_OPTCALC_UP, IDC_OPTCALC_DOWN})
                EnableWindow(GetDlgItem(item), TRUE);
            FillList();
            LVITEM select{};
            select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            select.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendDlgItemMessage(m_hWnd, IDC_OPTCALC_COLUMNS, LVM_SETITEMSTATE, 0,
                               reinterpret_cast<LPARAM>(&select));
        }
        return TRUE;
    }
    if (code == BN_CLICKED && (id == IDC_OPTCALC_UP || id == IDC_OPTCALC_DOWN)) {
        Move(id == IDC_OPTCALC_UP ? -1 : 1);
        return TRUE;
    }
    return PropertyPage::OnCommand(id, code, control);
}

// ---- the sheet ----

COptCalcSettingsSheet::COptCalcSettingsSheet(int mode, COptCalcTemplateData& data,
                                             const std::vector<std::string>* names, const char* caption,
                                             const std::string& table, const QvMeta::CCatalog* catalog)
    : CTemplateSettingsSheet(mode, kTemplateOptionCalc, data, names, caption) {
    const bool stored = mode == kTemplateSheetEdit || mode == kTemplateSheetNew;
    // These changes go straight into the caller's data. The column sets have to be there before
    // the columns page copies them below, and the name before SetEditedName reads it.
    if (mode == kTemplateSheetNew) {
        data.InitTableColumns();
        const std::string base = LoadStringText(IDS_TM_NEW_TEMPLATE);
        std::string name;
        // Takes the first free number: if the names ending in 1 and 2 are in m_names, the new
        // template gets 3.
        for (int n = 1;; ++n) {
            name = base + " " + std::to_string(n);
            if (std::find(m_names.begin(), m_names.end(), name) == m_names.end()) break;
        }
        data.SetName(name);
    }
    // A window's own settings name no template: the look page then opens on the window's area.
    SetEditedName(stored ? data.GetName() : std::string());
    // The sheet owns both pages through unique_ptr and hands only raw pointers to AddPage.
    m_window = std::make_unique<COptCalcSettingsWindow>(*this, mode, data.GetViewSettings(), table);
    AddPage(m_window.get());
    // The quotes table has no column sets among Tables, so its window gets only the look page and
    // m_columns stays null; later uses have to check for that.
    if (stored || table != "QUOTES") {
        m_columns =
            std::make_unique<COptCalcSettingsColumns>(*this, mode, data.GetColumnSets(), table, catalog);
        AddPage(m_columns.get());
    }
    // The columns page was added second, so its index is 1.
    if (mode == kOptCalcSheetOwnColumns && m_columns) SetActivePage(1);
}

// The page objects are members and die before the base class destructor runs, so the base must let
// go of their pointers first.
COptCalcSettingsSheet::~COptCalcSettingsSheet() { RemoveAllPages(); }

// Nothing is written until the name check has passed, so a refusal leaves the template data as it
// was and returns false.
bool COptCalcSettingsSheet::BeforeApply() {
    const bool stored = m_mode == kTemplateSheetEdit || m_mode == kTemplateSheetNew;
    if (!CheckStoredFileName()) return false;
    m_window->Apply();
    // The cast holds because the constructor accepts only COptCalcTemplateData and passes that
    // object to the base class.
    if (m_columns) static_cast<COptCalcTemplateData&>(m_template).GetColumnSets() = m_columns->GetColumns();
    // Only a stored template takes the edited name.
    if (!stored) SetEditedName(m_template.GetName());
    return true;
}

// Gives a reference to one shared function, so assigning to the result installs the opener. Until
// then it is empty and OnHelp does nothing.
std::function<void(int topic)>& COptCalcSettingsSheet::HelpOpener() {
    static std::function<void(int)> opener;
    return opener;
}

BOOL COptCalcSettingsSheet::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                 LRESULT& result) {
    constexpr WPARAM kContextHelp = 0xF180;  // SC_CONTEXTHELP
    // Windows uses the low four bits of a WM_SYSCOMMAND wParam itself, so they are masked off:
    // 0xF182 still matches 0xF180.
    if (message == WM_HELP || (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == kContextHelp)) {
        OnHelp();
        result = TRUE;
        return TRUE;
    }
    return CTemplateSettingsSheet::ProcessWindowMessage(window, message, wParam, lParam, result);
}

void COptCalcSettingsSheet::OnHelp() {
    if (HelpOpener()) HelpOpener()(kHelpTopic);
}

bool EditOptCalcSettings(COptCalcTemplateData& data, int mode, const std::vector<std::string>* names,
                         const std::string& table, const QvMeta::CCatalog* catalog, HWND owner) {
    // Comes before the captions are loaded, here and in the sheet's constructor.
    res::RegisterAll();
    // A catalog given by the caller wins over the store's. It may still be null after this, and
    // the columns page then shows acronyms instead of names.
    if (!catalog)
        if (CTemplateStore* store = GetTemplateStore()) catalog = store->GetHost().GetCatalog();
    const std::string caption = mode == kTemplateSheetNew    ? LoadStringText(IDS_TM_NEW_TEMPLATE)
                                : mode == kTemplateSheetEdit ? std::string("Настройки шаблона")
                                                             : std::string("Настройки окна");
    COptCalcSettingsSheet sheet(mode, data, names, caption.c_str(), table, catalog);
    sheet.DoModal(owner);
    // Only a result of 1 counts as accepted; any other way of ending the dialog gives false.
    return sheet.GetResult() == 1;
}

void RegisterOptCalcTemplateEditor() {
    STemplateKindEditor editor;
    editor.create = [] { return std::make_unique<COptCalcTemplateData>(); };
    editor.edit = [](CTemplateData& data, int mode, const std::vector<std::string>& names, HWND owner) {
        // The registry passes the base type, so data of another kind gives null here, and the
        // editor returns false without opening a dialog.
        auto* calculator = dynamic_cast<COptCalcTemplateData*>(&data);
        return calculator && EditOptCalcSettings(*calculator, mode, names.empty() ? nullptr : &names,
                                                 std::string(), nullptr, owner);
    };
    RegisterTemplateKindEditor(kTemplateOptionCalc, std::move(editor));
}
