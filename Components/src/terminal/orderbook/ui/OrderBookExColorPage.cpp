/*
 * Edits the colours, fonts and switches of a book template and shows the result in a small sample
 * list. The tables at the top tie control ids to members of SOrderBookExColors, and the same
 * tables drive loading, reading and command dispatch. A click changes m_working and then rebuilds
 * the sample, whose pens and fonts the custom-draw handler uses while painting. The caller's
 * colours change only in Apply, so dropping the page without it loses the edits.
 */
#include "terminal/orderbook/ui/OrderBookExColorPage.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/orderbook/ui/OrderBookExGrid.h"
#include "terminal/res/orderbook/BookSettingsResource.h"

namespace {

// Row i of kSwatches belongs to m_swatches[i], so one index links the control, its subclassed
// window and the colour member. The table is sized by kSwatchCount: an extra row does not compile,
// while a missing one leaves id 0 and a null member pointer, so change both together.
struct SSwatch {
    int id;
    COLORREF SOrderBookExColors::*color;
};
constexpr SSwatch kSwatches[CPropertyPage_OrderBookExSettingsColor::kSwatchCount] = {
    {IDC_OBEX_BG, &SOrderBookExColors::background},
    {IDC_OBEX_HGRID, &SOrderBookExColors::hGridColor},
    {IDC_OBEX_VGRID, &SOrderBookExColors::vGridColor},
    {IDC_OBEX_HDR, &SOrderBookExColors::header},
    {IDC_OBEX_ROW, &SOrderBookExColors::row},
    {IDC_OBEX_PBUY, &SOrderBookExColors::buyPrice},
    {IDC_OBEX_PSELL, &SOrderBookExColors::sellPrice},
    {IDC_OBEX_OUTSIDE, &SOrderBookExColors::outsideHighLow},
    {IDC_OBEX_LAST, &SOrderBookExColors::lastPrice},
    {IDC_OBEX_GRADIENT_COLOR, &SOrderBookExColors::gradient},
    {IDC_OBEX_BUYVOL, &SOrderBookExColors::buyVolume},
    {IDC_OBEX_SELLVOL, &SOrderBookExColors::sellVolume},
    {IDC_OBEX_OWN_COLOR, &SOrderBookExColors::ownOrdersColor},
};

// A dependent id of 0 marks an unused slot, which EnableDependents skips. The grid switch governs
// two colour swatches, while the gradient switch governs one and leaves its second slot 0.
struct SCheck {
    int id;
    bool SOrderBookExColors::*flag;
    // The controls it enables.
    int dependents[2];
};
constexpr SCheck kChecks[] = {
    {IDC_OBEX_GRID, &SOrderBookExColors::useGrid, {IDC_OBEX_HGRID, IDC_OBEX_VGRID}},
    {IDC_OBEX_SHOWLAST, &SOrderBookExColors::showLast, {IDC_OBEX_LAST, IDC_OBEX_LAST_FONT}},
    {IDC_OBEX_GRADIENT, &SOrderBookExColors::useGradient, {IDC_OBEX_GRADIENT_COLOR, 0}},
    {IDC_OBEX_OWN, &SOrderBookExColors::useOwnOrdersColor, {IDC_OBEX_OWN_COLOR, 0}},
};

// The font chooser edits a typeface and its text colour in one go, so a button names both members.
struct SFontButton {
    int id;
    LOGFONT SOrderBookExColors::*font;
    COLORREF SOrderBookExColors::*color;
};
constexpr SFontButton kFontButtons[] = {
    {IDC_OBEX_HDR_FONT, &SOrderBookExColors::headerFont, &SOrderBookExColors::headerText},
    {IDC_OBEX_ROW_FONT, &SOrderBookExColors::rowFont, &SOrderBookExColors::rowText},
    {IDC_OBEX_PBUY_FONT, &SOrderBookExColors::buyPriceFont, &SOrderBookExColors::buyPriceText},
    {IDC_OBEX_PSELL_FONT, &SOrderBookExColors::sellPriceFont, &SOrderBookExColors::sellPriceText},
    {IDC_OBEX_OUTSIDE_FONT, &SOrderBookExColors::outsideHighLowFont, &SOrderBookExColors::outsideHighLowText},
    {IDC_OBEX_LAST_FONT, &SOrderBookExColors::lastPriceFont, &SOrderBookExColors::lastPriceText},
    {IDC_OBEX_BUYVOL_FONT, &SOrderBookExColors::buyVolumeFont, &SOrderBookExColors::buyVolumeText},
    {IDC_OBEX_SELLVOL_FONT, &SOrderBookExColors::sellVolumeFont, &SOrderBookExColors::sellVolumeText},
    {IDC_OBEX_OWN_FONT, &SOrderBookExColors::ownOrdersFont, &SOrderBookExColors::ownOrdersText},
};

// The sample rows: buy volume, price, sell volume, SL; the sell side above.
constexpr const char* kSampleRows[8][4] = {
    {"", "14.551", "2", ""},   {"", "14.501", "100", "1"}, {"", "14.321", "3", ""},
    {"", "14.142", "1", ""},   {"101", "13.014", "", ""},  {"20", "13.011", "", ""},
    {"30", "12.509", "", "2"}, {"200", "12.300", "", ""},
};

void SetCellText(HWND list, int item, int subItem, const char* text) {
    std::string copy = text;
    LVITEM cell{};
    cell.mask = LVIF_TEXT;
    cell.iItem = item;
    cell.iSubItem = subItem;
    cell.pszText = copy.data();
    SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell));
}

}  // namespace

// The page keeps a reference to the caller's colours and must not outlive them; all editing
// happens on the copy taken here.
CPropertyPage_OrderBookExSettingsColor::CPropertyPage_OrderBookExSettingsColor(
    CPropertySheet_OrderBookExSettings& sheet, int mode, SOrderBookExColors& colors)
    : COrderBookExSettingsPage(IDD_OBEX_COLORS, sheet, mode),
      m_colors(colors),
      m_working(colors),
      m_chooseFont(&ChooseTemplateFont) {}

CPropertyPage_OrderBookExSettingsColor::~CPropertyPage_OrderBookExSettingsColor() { DeleteSampleObjects(); }

// Nothing is read from the controls here, because OnCommand has already brought each change into
// m_working.
void CPropertyPage_OrderBookExSettingsColor::Apply() { m_colors = m_working; }

BOOL CPropertyPage_OrderBookExSettingsColor::OnInitDialog(HWND, LPARAM) {
    InitNameField();
    for (size_t i = 0; i < m_swatches.size(); ++i) m_swatches[i].SubclassWindow(GetDlgItem(kSwatches[i].id));
    const HWND list = GetDlgItem(IDC_OBEX_SAMPLE);
    // A mask of 0 makes the message replace the whole set of extended styles, not just the two
    // named.
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
    if (const HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0))) {
        // The header is taken over before BuildPreview, which sets its colours and font only when
        // m_header has a window. The image list needs setting once, since the header window stays
        // when its columns are deleted and added again.
        m_header.SubclassWindow(header);
        SendMessage(header, HDM_SETIMAGELIST, HDSIL_NORMAL,
                    reinterpret_cast<LPARAM>(GetOrderBookExHeaderImages()));
    }
    BuildPreview();
    LoadControls();
    // m_repo is read only at this point, so SetRepo has to be called before the dialog is created
    // to change the labels.
    if (m_repo) {
        for (const int id : {IDC_OBEX_PBUY_LABEL, IDC_OBEX_BUYVOL_LABEL})
            SetDlgItemText(m_hWnd, id, "Купля(К/П)");
        for (const int id : {IDC_OBEX_PSELL_LABEL, IDC_OBEX_SELLVOL_LABEL})
            SetDlgItemText(m_hWnd, id, "Продажа(П/К)");
    }
    return TRUE;
}

void CPropertyPage_OrderBookExSettingsColor::LoadControls() {
    for (size_t i = 0; i < m_swatches.size(); ++i) m_swatches[i].SetColor(m_working.*kSwatches[i].color);
    for (const SCheck& check : kChecks)
        CheckDlgButton(m_hWnd, check.id, m_working.*check.flag ? BST_CHECKED : BST_UNCHECKED);
    // CheckDlgButton sends no BN_CLICKED, so the dependent controls have to be brought into line
    // by hand.
    EnableDependents();
}

// Fonts and text colours have no control to read from and live only in m_working, so this leaves
// them alone.
void CPropertyPage_OrderBookExSettingsColor::ReadControls() {
    for (size_t i = 0; i < m_swatches.size(); ++i) m_working.*kSwatches[i].color = m_swatches[i].GetColor();
    for (const SCheck& check : kChecks)
        m_working.*check.flag = IsDlgButtonChecked(m_hWnd, check.id) == BST_CHECKED;
}

void CPropertyPage_OrderBookExSettingsColor::EnableDependents() {
    for (const SCheck& check : kChecks)
        for (const int id : check.dependents)
            if (id) EnableWindow(GetDlgItem(id), IsDlgButtonChecked(m_hWnd, check.id) == BST_CHECKED);
}

BOOL CPropertyPage_OrderBookExSettingsColor::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDC_OBEX_NAME && code == EN_CHANGE) {
        m_owner.SetEditedName(OrderBookExItemText(m_hWnd, IDC_OBEX_NAME));
        return TRUE;
    }
    if (code != BN_CLICKED) return COrderBookExSettingsPage::OnCommand(id, code, control);
    for (const SFontButton& button : kFontButtons)
        if (button.id == id) {
            // The chooser works on local copies, so a cancelled dialog, even one that altered
            // them, leaves m_working as it was.
            LOGFONT font = m_working.*button.font;
            COLORREF colour = m_working.*button.color;
            if (m_chooseFont && m_chooseFont(m_hWnd, font, colour)) {
                m_working.*button.font = font;
                m_working.*button.color = colour;
            }
            BuildPreview();
            return TRUE;
        }
    const bool option =
        std::any_of(std::begin(kSwatches), std::end(kSwatches),
                    [&](const SSwatch& s) { return s.id == id; }) ||
        std::any_of(std::begin(kChecks), std::end(kChecks), [&](const SCheck& c) { return c.id == id; });
    if (!option) return COrderBookExSettingsPage::OnCommand(id, code, control);
    ReadControls();
    EnableDependents();
    BuildPreview();
    return TRUE;
}

// Each handle is set to null as it is deleted, so the method can run before every rebuild and
// again in the destructor without deleting an object twice.
void CPropertyPage_OrderBookExSettingsColor::DeleteSampleObjects() {
    for (HFONT& font : m_fonts)
        if (font) DeleteObject(std::exchange(font, nullptr));
    if (m_listFont) DeleteObject(std::exchange(m_listFont, nullptr));
    if (m_hGridPen) DeleteObject(std::exchange(m_hGridPen, nullptr));
    if (m_vGridPen) DeleteObject(std::exchange(m_vGridPen, nullptr));
}

void CPropertyPage_OrderBookExSettingsColor::BuildPreview() {
    const HWND list = GetDlgItem(IDC_OBEX_SAMPLE);
    if (!list) return;
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
    const HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    // The remaining columns shift down after each deletion, so column 0 is removed until the
    // header reports none.
    while (header && SendMessage(header, HDM_GETITEMCOUNT, 0, 0) > 0)
        SendMessage(list, LVM_DELETECOLUMN, 0, 0);
    struct SColumn {
        std::string caption;
        int width;
        int format;
    };
    const SColumn columns[] = {{platform::ui::LoadStringText(IDS_OBEX_BUY), 90, LVCFMT_LEFT},
                               {"", 60, LVCFMT_CENTER},
                               {platform::ui::LoadStringText(IDS_OBEX_SELL), 90, LVCFMT_LEFT},
                               {"SL", 60, LVCFMT_LEFT}};
    for (int c = 0; c < 4; ++c) {
        std::string caption = columns[c].caption;
        // The c among the last fields is the subitem, which ties the column to the sample cells of
        // the same index; column 1 shows the price.
        LVCOLUMN column{LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM,
                        columns[c].format,
                        columns[c].width,
                        caption.data(),
                        0,
                        c,
                        0,
                        0};
        SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
    // The price column wears its mark, as in the book.
    if (header) {
        HDITEM price{};
        price.mask = HDI_FORMAT | HDI_IMAGE;
        price.fmt = HDF_CENTER | HDF_STRING | HDF_IMAGE;
        price.iImage = kOrderBookExPriceImage;
        SendMessage(header, HDM_SETITEM, 1, reinterpret_cast<LPARAM>(&price));
    }
    for (int row = 0; row < 8; ++row) {
        std::string first = kSampleRows[row][0];
        LVITEM item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = first.data();
        SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        for (int c = 1; c < 4; ++c) SetCellText(list, row, c, kSampleRows[row][c]);
    }

    DeleteSampleObjects();
    m_hGridPen = CreatePen(PS_SOLID, 1, m_working.hGridColor);
    m_vGridPen = CreatePen(PS_SOLID, 1, m_working.vGridColor);
    const std::vector<const LOGFONT*> fonts = OrderBookExSampleFonts(m_working);
    // m_fonts has nine slots, so OrderBookExSampleFonts must return no more than nine fonts, in
    // the order that the font index of a cell style uses.
    for (size_t i = 0; i < fonts.size(); ++i) m_fonts[i] = CreateFontIndirect(fonts[i]);
    // A report list takes its row height from its own font, not from fonts selected during custom
    // draw, so the list gets the one OrderBookExTallestFont picks. If it cannot be created, a
    // stock font stands in and is kept out of m_listFont, which DeleteSampleObjects deletes.
    m_listFont = CreateFontIndirect(fonts[static_cast<size_t>(OrderBookExTallestFont(m_working))]);
    const HFONT listFont = m_listFont ? m_listFont : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(listFont), FALSE);
    if (m_header.m_hWnd) {
        m_header.SetTextColor(m_working.headerText);
        m_header.SetHeaderFont(&m_working.headerFont);
        m_header.SetBkColor(m_working.header);
        InvalidateRect(m_header.m_hWnd, nullptr, TRUE);
    }
    SendMessage(list, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(m_working.background));
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    // A picture of the look, not an input.
    EnableWindow(list, FALSE);
    InvalidateRect(list, nullptr, TRUE);
}

BOOL CPropertyPage_OrderBookExSettingsColor::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam,
                                                                  LPARAM lParam, LRESULT& result) {
    // A list view sends its custom draw to its parent as WM_NOTIFY. The id and code are checked
    // before the cast, since other notifications carry other structures.
    if (message == WM_NOTIFY) {
        auto& header = *reinterpret_cast<NMHDR*>(lParam);
        if (header.idFrom == IDC_OBEX_SAMPLE && header.code == NM_CUSTOMDRAW) {
            result = OnSampleCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
            return TRUE;
        }
    }
    return COrderBookExSettingsPage::ProcessWindowMessage(window, message, wParam, lParam, result);
}

// Each stage's return value asks the control for the next ones: rows from the first, cells from
// the row stage, and a post-paint call from both. Dropping a flag means the matching case below is
// never reached.
LRESULT CPropertyPage_OrderBookExSettingsColor::OnSampleCustomDraw(NMLVCUSTOMDRAW& draw) {
    const HDC dc = draw.nmcd.hdc;
    const HWND list = draw.nmcd.hdr.hwndFrom;
    switch (draw.nmcd.dwDrawStage) {
        case CDDS_PREPAINT: {
            RECT client{};
            GetClientRect(list, &client);
            const HBRUSH brush = CreateSolidBrush(m_working.background);
            FillRect(dc, &client, brush);
            DeleteObject(brush);
            m_gridCells.clear();
            return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        }
        case CDDS_ITEMPREPAINT:
            return CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
            // Cell rectangles are gathered during the pass and the grid is drawn at the end,
            // because a line drawn now would be covered by the cell's own background.
            if (m_working.useGrid) m_gridCells.push_back(draw.nmcd.rc);
            const SOrderBookExSampleStyle style =
                OrderBookExSampleCellStyle(m_working, static_cast<int>(draw.nmcd.dwItemSpec), draw.iSubItem);
            draw.clrTextBk = style.background;
            draw.clrText = style.text;
            if (const HFONT font = m_fonts[static_cast<size_t>(style.font)]) SelectObject(dc, font);
            return CDRF_NEWFONT;
        }
        case CDDS_ITEMPOSTPAINT: {
            // The out-of-range prices are set apart by a line across the price cell.
            const int row = static_cast<int>(draw.nmcd.dwItemSpec);
            if (row != 0 && row != 1 && row != 6 && row != 7) return CDRF_DODEFAULT;
            RECT cell{};
            // LVM_GETSUBITEMRECT takes its input in the rectangle: top is the subitem, here 1 for
            // the price, and left the part wanted.
            cell.top = 1;
            cell.left = LVIR_BOUNDS;
            if (!SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                             reinterpret_cast<LPARAM>(&cell)))
                return CDRF_DODEFAULT;
            // Lines fall between rows 0 and 1 and between 6 and 7, drawn from both sides. With row
            // 0 at 20 to 40 and row 1 at 40 to 60, y is 39 and then 40; the pen is 3 wide, so the
            // part that row 1's background paints over is drawn again.
            const int y = row == 0 || row == 6 ? cell.bottom - 1 : cell.top;
            const HPEN pen = CreatePen(PS_SOLID, 3, m_working.lastPrice);
            const HGDIOBJ old = SelectObject(dc, pen);
            MoveToEx(dc, cell.left, y, nullptr);
            LineTo(dc, cell.right, y);
            SelectObject(dc, old);
            DeleteObject(pen);
            return CDRF_DODEFAULT;
        }
        case CDDS_POSTPAINT:
            if (m_working.useGrid) DrawOrderBookExGrid(dc, m_gridCells, m_hGridPen, m_vGridPen);
            m_gridCells.clear();
            return CDRF_DODEFAULT;
        default:
            return CDRF_DODEFAULT;
    }
}
