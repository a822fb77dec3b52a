/*
 * Shows a snapshot of order book rows in a dialog's list view. The constructor copies the rows, so
 * later changes to the caller's vector do not reach the window. OnInitDialog then attaches m_list
 * to the list control, sizes it and fills it from the copy; FitList and FillList do nothing until
 * that attachment exists. Captions and cell texts come from two functions outside the class and
 * are matched by index.
 */
#include "terminal/orderbook/ui/TableCustom.h"

#include "platform/ui/Messages.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/orderbook/OrderBookExTrading.h"
#include "terminal/res/orderbook/TradingResource.h"

namespace {

// Copies quoteKey, price, volume and side one by one. A further row field that the dump is to show
// must be added here too, or the list shows its default.
std::vector<SOrderBookRow> CopyRows(const std::vector<SOrderBookRow>& rows) {
    std::vector<SOrderBookRow> copy;
    copy.reserve(rows.size());
    for (const SOrderBookRow& row : rows) {
        SOrderBookRow& to = copy.emplace_back();
        to.quoteKey = row.quoteKey;
        to.price = row.price;
        to.volume = row.volume;
        to.side = row.side;
    }
    return copy;
}

// The caption's width in the list's font.
int TextWidth(HWND list, const std::string& text) {
    const HDC dc = GetDC(list);
    if (!dc) return 0;
    // The DC does not start with the list's font, so it is selected for measuring, and the old one
    // is put back before the release.
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(list, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    return size.cx;
}

}  // namespace

CTableCustom::CTableCustom(const std::vector<SOrderBookRow>& rows)
    : Dialog(IDD_TABLE_CUSTOM), m_rows(CopyRows(rows)) {}

CTableCustom::~CTableCustom() {
    // Deleting the object while its window is open takes the window down too.
    if (m_hWnd) DestroyWindow();
}

void CTableCustom::FitList() {
    if (!m_list.m_hWnd) return;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    SetWindowPos(m_list.m_hWnd, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_SHOWWINDOW);
}

BOOL CTableCustom::OnInitDialog(HWND, LPARAM) {
    // Has to come first, because the calls below work through m_list.m_hWnd.
    m_list.SubclassWindow(GetDlgItem(IDC_TABLE_CUSTOM_LIST));
    FitList();
    SendMessage(m_list.m_hWnd, LVM_DELETEALLITEMS, 0, 0);
    // Redraw stays off during the inserts, so the list paints once at the end instead of after
    // each row.
    SendMessage(m_list.m_hWnd, WM_SETREDRAW, FALSE, 0);
    if (!m_columnsFilled) FillList();
    SendMessage(m_list.m_hWnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_list.m_hWnd, nullptr, TRUE);
    return TRUE;
}

void CTableCustom::FillList() {
    const HWND list = m_list.m_hWnd;
    if (!list) return;
    const std::vector<std::string>& captions = OrderBookDumpCaptions();
    for (size_t i = 0; i < captions.size(); ++i) {
        // pszText is not const, so it points into a local copy that outlives the synchronous
        // SendMessage.
        std::string caption = captions[i];
        LVCOLUMN column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = TextWidth(list, caption) + 15;
        column.pszText = caption.data();
        column.iSubItem = static_cast<int>(i);
        SendMessage(list, LVM_INSERTCOLUMN, i, reinterpret_cast<LPARAM>(&column));
    }
    int count = 0;
    for (const SOrderBookRow& row : m_rows) {
        std::vector<std::string> texts = OrderBookDumpTexts(row);
        LVITEM item{};
        item.mask = LVIF_TEXT;
        item.iItem = count++;
        // The first text goes in with the item itself, so OrderBookDumpTexts must return at least
        // one.
        item.pszText = texts[0].data();
        // The returned index is used for the other cells, since a sorting list may place the row
        // elsewhere.
        const int at =
            static_cast<int>(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
        for (int sub = 1; sub < static_cast<int>(texts.size()); ++sub) {
            LVITEM text{};
            text.iSubItem = sub;
            text.pszText = texts[static_cast<size_t>(sub)].data();
            SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&text));
        }
    }
    // Replaces the provisional widths; with this flag the last column takes the remaining width of
    // the list.
    for (size_t i = 0; i < captions.size(); ++i)
        SendMessage(list, LVM_SETCOLUMNWIDTH, i, LVSCW_AUTOSIZE_USEHEADER);
}

BOOL CTableCustom::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        LRESULT& result) {
    switch (message) {
        case WM_SIZE:
            FitList();
            result = 0;
            return TRUE;
        case WM_CLOSE:
            m_list.UnsubclassWindow();
            DestroyWindow();
            result = 0;
            return TRUE;
        default:
            return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
    }
}
