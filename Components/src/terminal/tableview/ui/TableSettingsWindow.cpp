/*
 * Edits a table view's look on a working copy and shows the result in a sample list. Tables
 * pairing control ids with accessor functions tie swatches, checkboxes and font buttons to the
 * settings, so loading, collecting and command dispatch are loops over the same entries. A click
 * on a swatch or checkbox flows through CollectSettings into m_working, and EnableGroups and
 * BuildPreview then follow; OK collects once more, this time into the caller's record. Fonts and
 * font colours have no control that holds them, so m_working is their store until OK. The preview
 * is painted by custom draw with fonts and pens the window owns and remakes on each rebuild.
 */
#include "terminal/tableview/ui/TableSettingsWindow.h"

#include <algorithm>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/Notify.h"
#include "platform/ui/dialogs/FontDialog.h"
#include "terminal/res/Resource.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/tableview/ViewLook.h"
#include "terminal/tableview/ui/TableView.h"

namespace {

using platform::ui::LoadStringText;

// The colour swatches and the colour each edits.
struct SSwatch {
    int id;
    // A captureless lambda converts to this plain pointer. Returning a reference lets one accessor
    // both read and write, and on whichever settings object it is given: m_working while editing,
    // m_record on OK.
    COLORREF& (*color)(STableViewSettings&);
};
// The position here is also the index into m_colors, which has 11 elements for these 11 entries. A
// new swatch needs that array enlarged as well, or the loops over std::size(kSwatches) run past
// its end.
const SSwatch kSwatches[] = {
    {IDC_TS_RISE_COLOR, [](STableViewSettings& s) -> COLORREF& { return s.highlights.rise.color; }},
    {IDC_TS_FALL_COLOR, [](STableViewSettings& s) -> COLORREF& { return s.highlights.fall.color; }},
    {IDC_TS_STATIC_COLOR, [](STableViewSettings& s) -> COLORREF& { return s.highlights.stat.color; }},
    {IDC_TS_ALERT_COLOR, [](STableViewSettings& s) -> COLORREF& { return s.highlights.alert.color; }},
    {IDC_TS_BACKGROUND_COLOR, [](STableViewSettings& s) -> COLORREF& { return s.bgColor; }},
    {IDC_TS_HGRID_COLOR, [](STableViewSettings& s) -> COLORREF& { return s.hGridColor; }},
    {IDC_TS_VGRID_COLOR, [](STableViewSettings& s) -> COLORREF& { return s.vGridColor; }},
    {IDC_TS_HEADER_COLOR, [](STableViewSettings& s) -> COLORREF& { return s.headerColor; }},
    {IDC_TS_ROW_COLOR, [](STableViewSettings& s) -> COLORREF& { return s.rows.row.color; }},
    {IDC_TS_EVEN_COLOR, [](STableViewSettings& s) -> COLORREF& { return s.rows.even.color; }},
    {IDC_TS_FOCUS_COLOR, [](STableViewSettings& s) -> COLORREF& { return s.rows.focus.color; }},
};

// The checkboxes and the flag each edits.
struct SCheck {
    int id;
    bool& (*flag)(STableViewSettings&);
};
// useHeader has no entry because its checkbox is hidden; CollectSettings sets that flag itself.
const SCheck kChecks[] = {
    {IDC_TS_RISE_CHECK, [](STableViewSettings& s) -> bool& { return s.highlights.rise.use; }},
    {IDC_TS_FALL_CHECK, [](STableViewSettings& s) -> bool& { return s.highlights.fall.use; }},
    {IDC_TS_STATIC_CHECK, [](STableViewSettings& s) -> bool& { return s.highlights.stat.use; }},
    {IDC_TS_ALERT_CHECK, [](STableViewSettings& s) -> bool& { return s.highlights.alert.use; }},
    {IDC_TS_GRID_CHECK, [](STableViewSettings& s) -> bool& { return s.useGrid; }},
    {IDC_TS_EVEN_CHECK, [](STableViewSettings& s) -> bool& { return s.rows.useEvenMark; }},
};

// The font buttons and the font each edits.
struct SFontButton {
    int id;
    LOGFONT& (*font)(STableViewSettings&);
};
// OnCommand looks a button up here by id, and CollectSettings walks the same table to carry the
// fonts to the target. A font missing from it could be neither edited nor written back on OK.
const SFontButton kFontButtons[] = {
    {IDC_TS_RISE_FONT, [](STableViewSettings& s) -> LOGFONT& { return s.highlights.rise.font; }},
    {IDC_TS_FALL_FONT, [](STableViewSettings& s) -> LOGFONT& { return s.highlights.fall.font; }},
    {IDC_TS_STATIC_FONT, [](STableViewSettings& s) -> LOGFONT& { return s.highlights.stat.font; }},
    {IDC_TS_ALERT_FONT, [](STableViewSettings& s) -> LOGFONT& { return s.highlights.alert.font; }},
    {IDC_TS_ROW_FONT, [](STableViewSettings& s) -> LOGFONT& { return s.rows.row.font; }},
    {IDC_TS_EVEN_FONT, [](STableViewSettings& s) -> LOGFONT& { return s.rows.even.font; }},
    {IDC_TS_FOCUS_FONT, [](STableViewSettings& s) -> LOGFONT& { return s.rows.focus.font; }},
    {IDC_TS_HEADER_FONT, [](STableViewSettings& s) -> LOGFONT& { return s.headerFont; }},
};

// The groups a checkbox switches: its colour and font buttons.
struct SGroup {
    int check;
    int color;
    int font;
};
// The grid checkbox is not listed, since it switches two colours and no font; EnableGroups handles
// it separately.
constexpr SGroup kGroups[] = {
    {IDC_TS_RISE_CHECK, IDC_TS_RISE_COLOR, IDC_TS_RISE_FONT},
    {IDC_TS_FALL_CHECK, IDC_TS_FALL_COLOR, IDC_TS_FALL_FONT},
    {IDC_TS_STATIC_CHECK, IDC_TS_STATIC_COLOR, IDC_TS_STATIC_FONT},
    {IDC_TS_ALERT_CHECK, IDC_TS_ALERT_COLOR, IDC_TS_ALERT_FONT},
    {IDC_TS_EVEN_CHECK, IDC_TS_EVEN_COLOR, IDC_TS_EVEN_FONT},
};

// The default font chooser. The font goes in as the dialog's starting choice and comes back
// changed in the same structure.
bool ChooseScreenFont(HWND owner, LOGFONT& font) {
    CHOOSEFONT choice{sizeof(CHOOSEFONT),
                      owner,
                      nullptr,
                      &font,
                      0,
                      CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT,
                      0};
    // FALSE covers both a cancelled dialog and a failed one, and OnFontButton keeps the old font
    // in either case.
    return ChooseFont(&choice) != FALSE;
}

// Strips spaces at both ends and no other white space. For "  My look " first is 2 and the last
// non-space is at 8, so substr(2, 7) gives "My look".
std::string Trimmed(std::string text) {
    const size_t first = text.find_first_not_of(' ');
    // For empty or all-space text first is npos, and substr would throw on such a start.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void SetPreviewItemText(HWND list, int item, int subItem, const std::string& text) {
    // pszText is a pointer to writable characters, hence the copy. SendMessage returns after the
    // list has handled the message, so a local buffer lives long enough.
    std::string copy = text;
    LVITEM cell{};
    cell.mask = LVIF_TEXT;
    // The message takes the row from wParam, so the structure needs the column and the text alone.
    cell.iSubItem = subItem;
    cell.pszText = copy.data();
    SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell));
}

// The record is kept by reference and written in OnOK, so it must outlive the window. Everything
// before that works on the copy in m_working.
CTableSettingsWindow::CTableSettingsWindow(int templateMode, STableViewSettings& record, int tableType,
                                           std::string templateName)
    : Dialog(IDD_TABLE_SETTINGS),
      m_templateMode(templateMode),
      m_record(record),
      m_working(record),
      m_tableType(tableType),
      m_templateName(std::move(templateName)),
      m_chooseFont(&ChooseScreenFont) {
    res::RegisterAll();
}

CTableSettingsWindow::~CTableSettingsWindow() { DeletePreviewObjects(); }

// Any type other than 11, 14 and 15 counts as prices. The value is also used as an index:
// BuildPreview reads states[mode - 1] for modes 1 and 2.
int CTableSettingsWindow::PreviewMode() const {
    if (m_tableType == 11) return 1;
    return m_tableType == 14 || m_tableType == 15 ? 2 : 0;
}

BOOL CTableSettingsWindow::OnInitDialog(HWND, LPARAM) {
    // The swatches must be subclassed before LoadControls, which sets their colours through
    // m_colors.
    for (size_t i = 0; i < std::size(kSwatches); ++i) m_colors[i].SubclassWindow(GetDlgItem(kSwatches[i].id));
    ShowWindow(GetDlgItem(IDC_TS_NAME_LABEL), m_templateMode ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(IDC_TS_NAME), m_templateMode ? SW_SHOW : SW_HIDE);
    // The header option is not offered here: CollectSettings turns useHeader on regardless.
    ShowWindow(GetDlgItem(IDC_TS_HEADER_CHECK), SW_HIDE);
    EnableWindow(GetDlgItem(IDC_TS_HEADER_CHECK), FALSE);
    // Saving a look as a template goes through the template saver, which this window does not have.
    EnableWindow(GetDlgItem(IDC_TS_SAVE_TEMPLATE), FALSE);
    SetCaptions();
    LoadControls();
    BuildPreview();
    platform::ui::CenterWindow(m_hWnd);
    // TRUE lets the dialog manager give the focus to its default control.
    return TRUE;
}

// The four highlights are the same settings for all table types, but their meaning differs: the
// first is a rise for prices, a filled order for type 11 and a sent one for types 14 and 15.
void CTableSettingsWindow::SetCaptions() {
    UINT captions[4] = {};
    switch (m_tableType) {
        case 1:
        case 2:
            captions[0] = IDS_TS_RISE, captions[1] = IDS_TS_FALL, captions[2] = IDS_TS_UNCHANGED,
            captions[3] = IDS_TS_UNUSED;
            break;
        case 11:
            captions[0] = IDS_TS_FILLED, captions[1] = IDS_TS_WAITING, captions[2] = IDS_TS_REJECTED,
            captions[3] = IDS_TS_PARTLY_FILLED;
            break;
        case 14:
        case 15:
            captions[0] = IDS_TS_SENT, captions[1] = IDS_TS_WAITING, captions[2] = IDS_TS_REJECTED,
            captions[3] = IDS_TS_ATTENTION;
            break;
        default:
            // Other types keep the captions of the dialog template.
            return;
    }
    const int ids[] = {IDC_TS_RISE_CHECK, IDC_TS_FALL_CHECK, IDC_TS_STATIC_CHECK, IDC_TS_ALERT_CHECK};
    for (int i = 0; i < 4; ++i) SetDlgItemText(m_hWnd, ids[i], LoadStringText(captions[i]).c_str());
}

// Fills the controls from the working copy. Setting a check state by program sends no BN_CLICKED,
// so this does not come back through OnCommand as a user's edit.
void CTableSettingsWindow::LoadControls() {
    for (size_t i = 0; i < std::size(kSwatches); ++i) m_colors[i].SetColor(kSwatches[i].color(m_working));
    for (const SCheck& check : kChecks)
        CheckDlgButton(m_hWnd, check.id, check.flag(m_working) ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(m_hWnd, IDC_TS_NAME, m_templateName.c_str());
    // Runs last because it reads the check states just set.
    EnableGroups();
}

// The alert look means nothing to prices: it stays off there.
void CTableSettingsWindow::EnableGroups() {
    const bool grid = IsDlgButtonChecked(m_hWnd, IDC_TS_GRID_CHECK) == BST_CHECKED;
    EnableWindow(GetDlgItem(IDC_TS_HGRID_COLOR), grid);
    EnableWindow(GetDlgItem(IDC_TS_VGRID_COLOR), grid);
    // This is narrower than PreviewMode() == 0, which also covers types that have no special
    // treatment here.
    const bool prices = m_tableType == 1 || m_tableType == 2;
    for (const SGroup& group : kGroups) {
        const bool unused = prices && group.check == IDC_TS_ALERT_CHECK;
        // For type 1 with the alert box ticked, unused is true and on is false, so its colour and
        // font buttons are disabled in spite of the tick. The tick itself is left as it is and is
        // still collected.
        const bool on = !unused && IsDlgButtonChecked(m_hWnd, group.check) == BST_CHECKED;
        EnableWindow(GetDlgItem(group.color), on);
        EnableWindow(GetDlgItem(group.font), on);
        if (unused) EnableWindow(GetDlgItem(group.check), FALSE);
    }
}

// The target is m_working after a click and m_record on OK. In the first case the copies from
// m_working below assign values to themselves, which changes nothing.
void CTableSettingsWindow::CollectSettings(STableViewSettings& target) {
    for (size_t i = 0; i < std::size(kSwatches); ++i) kSwatches[i].color(target) = m_colors[i].GetColor();
    for (const SCheck& check : kChecks)
        check.flag(target) = IsDlgButtonChecked(m_hWnd, check.id) == BST_CHECKED;
    target.useHeader = true;
    for (const SFontButton& button : kFontButtons) button.font(target) = button.font(m_working);
    // The font colours are in none of the tables, so they are carried over one by one. A look
    // added to the settings needs its own line here to reach the caller's record.
    target.highlights.rise.fontColor = m_working.highlights.rise.fontColor;
    target.highlights.fall.fontColor = m_working.highlights.fall.fontColor;
    target.highlights.stat.fontColor = m_working.highlights.stat.fontColor;
    target.highlights.alert.fontColor = m_working.highlights.alert.fontColor;
    target.rows.row.fontColor = m_working.rows.row.fontColor;
    target.rows.even.fontColor = m_working.rows.even.fontColor;
    target.rows.focus.fontColor = m_working.rows.focus.fontColor;
    target.headerFontColor = m_working.headerFontColor;
}

BOOL CTableSettingsWindow::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    for (const SFontButton& button : kFontButtons)
        if (button.id == id) {
            // The font buttons come before the swatches and checkboxes because they change
            // m_working directly and need no collecting.
            OnFontButton(id);
            return TRUE;
        }
    const bool option =
        std::any_of(std::begin(kSwatches), std::end(kSwatches),
                    [&](const SSwatch& s) { return s.id == id; }) ||
        std::any_of(std::begin(kChecks), std::end(kChecks), [&](const SCheck& c) { return c.id == id; });
    if (option && code == BN_CLICKED) {
        // The working copy has to be brought up to date before BuildPreview, which reads m_working
        // and not the controls.
        CollectSettings(m_working);
        EnableGroups();
        BuildPreview();
        return TRUE;
    }
    return Dialog::OnCommand(id, code, control);
}

void CTableSettingsWindow::OnFontButton(WORD id) {
    for (const SFontButton& button : kFontButtons) {
        if (button.id != id) continue;
        // The chooser works on a copy, so a font it altered before reporting a cancel does not
        // reach the working copy.
        LOGFONT font = button.font(m_working);
        if (m_chooseFont && m_chooseFont(m_hWnd, font)) button.font(m_working) = font;
    }
    BuildPreview();
}

void CTableSettingsWindow::OnOK() {
    // Holds 255 characters and the terminator; a longer name is cut there.
    char text[256] = {};
    GetDlgItemText(m_hWnd, IDC_TS_NAME, text, sizeof text);
    const std::string name = Trimmed(text);
    // Without template mode the name field is hidden and an empty name is accepted.
    if (m_templateMode && name.empty()) {
        const std::string caption = LoadStringText(IDS_TS_NAME_CAPTION);
        const std::string message = LoadStringText(IDS_TS_NAME_EMPTY);
        if (m_showError)
            m_showError(caption, message);
        else
            ::MessageBox(m_hWnd, message.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
        // The dialog stays open, with the record and the stored name untouched.
        return;
    }
    m_templateName = name;
    // The controls are still there to be read, and the record is complete before the caller sees
    // IDOK.
    CollectSettings(m_record);
    EndDialog(IDOK);
}

// Each handle is set to null as it is deleted, so repeated calls do nothing. BuildPreview calls
// this before making new objects, and the destructor calls it at the end.
void CTableSettingsWindow::DeletePreviewObjects() {
    for (HFONT& font : m_fonts)
        if (font) DeleteObject(std::exchange(font, nullptr));
    if (m_listFont) DeleteObject(std::exchange(m_listFont, nullptr));
    if (m_hGridPen) DeleteObject(std::exchange(m_hGridPen, nullptr));
    if (m_vGridPen) DeleteObject(std::exchange(m_vGridPen, nullptr));
}

void CTableSettingsWindow::BuildPreview() {
    const HWND list = GetDlgItem(IDC_TS_PREVIEW);
    if (!list) return;
    const int mode = PreviewMode();
    // Redrawing stays off until the new rows, fonts and pens are all in place; there is no return
    // between here and the line that turns it on again.
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    const HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    // The list's own header gives the column count, and removing column 0 moves the rest down
    // until none is left. The header window itself stays.
    while (header && SendMessage(header, HDM_GETITEMCOUNT, 0, 0) > 0)
        SendMessage(list, LVM_DELETECOLUMN, 0, 0);

    // Both kinds of orders share the second set of captions.
    const UINT columns[2][4] = {{IDS_TS_TICKER, IDS_TS_BUY, IDS_TS_DATE, IDS_TS_SELL},
                                {IDS_TS_INSTRUMENT, IDS_TS_STATE, IDS_TS_DATE, IDS_TS_DIRECTION}};
    for (int c = 0; c < 4; ++c) {
        std::string caption = LoadStringText(columns[mode == 0 ? 0 : 1][c]);
        LVCOLUMN column{LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM,
                        LVCFMT_LEFT,
                        c == 0 ? 150 : 70,
                        caption.data(),
                        0,
                        c,
                        0,
                        0};
        SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
    const char* dates[] = {"08.08.2008", "20.02.2002", "11.11.2011", "01.01.2001", "26.11.2010"};
    const char* prices[5][2] = {
        {"25", "25"}, {"98.7", "98.8"}, {"43", "43"}, {"33", "34"}, {"31.9", "32.44"}};
    // The first four states follow the order of the rise, fall, static and alert looks, because
    // custom draw gives row n look n. The fifth row keeps a plain row style.
    const UINT states[2][5] = {
        {IDS_TS_DONE, IDS_TS_WAITING, IDS_TS_DECLINED, IDS_TS_PARTLY_FILLED, IDS_TS_WITHDRAWN},
        {IDS_TS_SENT, IDS_TS_WAITING, IDS_TS_WITHDRAWN, IDS_TS_ATTENTION, IDS_TS_EXECUTING}};
    for (int row = 0; row < 5; ++row) {
        // The sample names must be five consecutive string ids: row 3 loads IDS_TS_SAMPLE_FIRST +
        // 3.
        std::string first = LoadStringText(IDS_TS_SAMPLE_FIRST + static_cast<UINT>(row));
        LVITEM item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = first.data();
        SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        std::string cells[3];
        if (mode == 0) {
            cells[0] = prices[row][0], cells[1] = dates[row], cells[2] = prices[row][1];
        } else {
            cells[0] = LoadStringText(states[mode - 1][row]);
            cells[1] = dates[row];
            cells[2] = LoadStringText(row % 2 == 0 ? IDS_TS_PURCHASE : IDS_TS_SELL);
        }
        // The insertion above filled column 0, so cells[0] goes to column 1.
        for (int c = 0; c < 3; ++c) SetPreviewItemText(list, row, c + 1, cells[c]);
    }

    // The old objects go while redrawing is off, so no paint can use a deleted font or pen before
    // its replacement exists.
    DeletePreviewObjects();
    m_listFont = CreateFontIndirect(&ChooseListFont(m_working));
    SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(m_listFont), FALSE);
    if (header) {
        if (m_working.useHeader) {
            // The header window survives rebuilds, so it is subclassed once and only gets new
            // colours and font later.
            if (!m_header.m_hWnd) m_header.SubclassWindow(header);
            m_header.SetTextColor(m_working.headerFontColor);
            m_header.SetHeaderFont(&m_working.headerFont);
            m_header.SetBkColor(m_working.headerColor);
        }
        SendMessage(header, HDM_SETIMAGELIST, HDSIL_NORMAL,
                    reinterpret_cast<LPARAM>(CTableView::GetHeaderImages()));
    }
    m_hGridPen = CreatePen(PS_SOLID, 1, m_working.hGridColor);
    m_vGridPen = CreatePen(PS_SOLID, 1, m_working.vGridColor);
    // The order must match the indexes in OnPreviewCustomDraw: 0 row, 1 focus, 2 even, then 3 plus
    // the look number.
    const LOGFONT* fonts[] = {&m_working.rows.row.font,        &m_working.rows.focus.font,
                              &m_working.rows.even.font,       &m_working.highlights.rise.font,
                              &m_working.highlights.fall.font, &m_working.highlights.stat.font,
                              &m_working.highlights.alert.font};
    for (size_t i = 0; i < std::size(fonts); ++i) m_fonts[i] = CreateFontIndirect(fonts[i]);
    SendMessage(list, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(m_working.bgColor));
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    // A picture of the look, not an input.
    EnableWindow(list, FALSE);
    InvalidateRect(list, nullptr, TRUE);
}

BOOL CTableSettingsWindow::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                LRESULT& result) {
    if (message == WM_NOTIFY) {
        auto& header = *reinterpret_cast<NMHDR*>(lParam);
        if (header.idFrom == IDC_TS_PREVIEW && header.code == NM_CUSTOMDRAW) {
            result = OnPreviewCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
            return TRUE;
        }
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// Paints in stages: the list asks about the whole control, then about a row, then about its cells,
// and the later questions come only if the earlier answers request them.
LRESULT CTableSettingsWindow::OnPreviewCustomDraw(NMLVCUSTOMDRAW& record) {
    switch (record.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT:
            // The cells are needed for their colours and fonts, the stage after the row for the
            // grid lines.
            return CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
            break;
        case CDDS_ITEMPOSTPAINT:
            // Lines drawn after the row has been painted are not covered by cell backgrounds.
            if (m_working.useGrid) {
                const HWND list = record.nmcd.hdr.hwndFrom;
                const HDC dc = record.nmcd.hdc;
                for (int c = 0; c < 4; ++c) {
                    // LVM_GETSUBITEMRECT takes its input in the rectangle: left is the part
                    // wanted, top the column. For column 0 LVIR_BOUNDS would give the whole row,
                    // so the label part is asked for.
                    RECT cell{c == 0 ? LVIR_LABEL : LVIR_BOUNDS, c, 0, 0};
                    if (!SendMessage(list, LVM_GETSUBITEMRECT, record.nmcd.dwItemSpec,
                                     reinterpret_cast<LPARAM>(&cell)))
                        continue;
                    HGDIOBJ old = SelectObject(dc, m_vGridPen);
                    MoveToEx(dc, cell.left, cell.top, nullptr);
                    LineTo(dc, cell.left, cell.bottom);
                    // The right edge of a rectangle lies just outside it: with right at 150 the
                    // last pixel column of the cell is 149.
                    MoveToEx(dc, cell.right - 1, cell.top, nullptr);
                    LineTo(dc, cell.right - 1, cell.bottom);
                    SelectObject(dc, m_hGridPen);
                    // Lower rows rely on the bottom line of the row above.
                    if (record.nmcd.dwItemSpec == 0) {
                        MoveToEx(dc, cell.left, cell.top, nullptr);
                        LineTo(dc, cell.right, cell.top);
                    }
                    MoveToEx(dc, cell.left, cell.bottom - 1, nullptr);
                    LineTo(dc, cell.right, cell.bottom - 1);
                    // The original pen goes back, so that m_vGridPen and m_hGridPen are not
                    // selected in the context when they are deleted.
                    SelectObject(dc, old);
                }
            }
            return CDRF_DODEFAULT;
        default:
            return CDRF_DODEFAULT;
    }
    const int row = static_cast<int>(record.nmcd.dwItemSpec);
    const int column = record.iSubItem;
    const STableViewRowStyle* base = &m_working.rows.row;
    HFONT font = m_fonts[0];
    // Rows count from zero, so the even mark falls on rows 1 and 3, the second and fourth on
    // screen.
    if (row % 2 == 1 && m_working.rows.useEvenMark) {
        base = &m_working.rows.even;
        font = m_fonts[2];
    } else if (row == 0) {
        // The first sample row stands for the focused row.
        base = &m_working.rows.focus;
        font = m_fonts[1];
    }
    COLORREF background = base->color;
    COLORREF text = base->fontColor;
    const STableViewHighlight* looks[] = {&m_working.highlights.rise, &m_working.highlights.fall,
                                          &m_working.highlights.stat, &m_working.highlights.alert};
    // Prices: rows 1, 2, 0, 3 carry the rise, fall, static and alert looks in their price columns;
    // order states: rows 0 to 3 carry them whole.
    int look = -1;
    if (PreviewMode() == 0) {
        // Row 1 gives 0, so its columns 1 and 3 take the rise look and m_fonts[3]; row 4 gives -1
        // and keeps its row style. The table has one entry for each of the five sample rows.
        constexpr int kRowLook[] = {2, 0, 1, 3, -1};
        if (column == 1 || column == 3) look = kRowLook[row];
    } else if (row < 4) {
        look = row;
    }
    // A look that is switched off leaves the row's own style showing.
    if (look >= 0 && looks[look]->use) {
        background = looks[look]->color;
        text = looks[look]->fontColor;
        font = m_fonts[3 + look];
    }
    // Both colours are set for all cells, because a list view carries colours set for one cell on
    // to the next.
    record.clrTextBk = background;
    record.clrText = text;
    if (font) SelectObject(record.nmcd.hdc, font);
    // Tells the list that the font in its device context was changed, so it measures and draws
    // with that one.
    return CDRF_NEWFONT;
}
