/*
 * Shows a shared collection of scanners in a virtual list with four buttons below it. The list
 * stores no rows: the view tells it the count, and it asks for text and colours by row number
 * while painting. Buttons, keys and double clicks act on the selected row, and edits are made on a
 * new scanner that enters the collection once the edit hook accepts it. The view is registered
 * with the collection from constructor to destructor, longer than its windows exist, so methods
 * check for the list first.
 */
#include "terminal/clients/ui/MarketScannersView.h"

#include <cstdio>
#include <cstring>

#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/Static.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/res/Resource.h"
#include "terminal/res/clients/Resource.h"

namespace clients {
namespace {

using namespace res::clients;

// Taken off the bottom of the client area for the buttons, both at creation and in Layout.
constexpr int kStripHeight = 40;

struct SColumn {
    UINT title;
    int width;
};
// The order is a contract with CellText, which picks the text by column number: a column moved
// here must be moved there too.
constexpr SColumn kColumns[] = {{IDS_SCANNERS_MARKET, 160},
                                {IDS_SCANNERS_INSTRUMENT, 160},
                                {IDS_SCANNERS_FIELD, 160},
                                {IDS_SCANNERS_VALUE, 100},
                                {IDS_SCANNERS_PERIOD, 100}};

}  // namespace

CMarketScannersView::CMarketScannersView(CMarketScanners& scanners, EditScanner edit,
                                         std::function<void(UINT, WPARAM, LPARAM)> postToMainWindow)
    : m_scanners(scanners), m_edit(std::move(edit)), m_post(std::move(postToMainWindow)) {
    // Comes before the title is loaded, since that string is one of the resources.
    res::RegisterAll();
    m_title = platform::ui::LoadStringText(IDS_SCANNERS_TITLE);
    m_scanners.AddViewer(this);
}

CMarketScannersView::~CMarketScannersView() {
    // Unregistered first, so that the collection does not call a view whose windows are going.
    m_scanners.RemoveViewer(this);
    if (m_hWnd) DestroyWindow();
}

bool CMarketScannersView::GetWindowDescription(CViewConfig& config, DWORD) {
    config.atype = kViewKind;
    return true;
}

HWND CMarketScannersView::CreateViewWindow(HWND parent, const RECT& rect, DWORD style) {
    // Zero stands for the usual style of a visible child window.
    if (!style) style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    const HWND window = Create(parent, rect, m_title.c_str(), style);
    // Called after Create has returned. A WM_SIZE sent during creation finds no list yet, and
    // Layout leaves at once.
    if (window) OnCreate();
    return window;
}

void CMarketScannersView::OnCreate() {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // LVS_OWNERDATA makes the list virtual: row numbers are indexes into m_scanners, and
    // LVN_GETDISPINFO fetches the text.
    m_list = CreateWindowEx(WS_EX_CLIENTEDGE, WC_LISTVIEW, "",
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP |
                                LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDATA,
                            0, 0, client.right, std::max(0, static_cast<int>(client.bottom) - kStripHeight),
                            m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kList)), nullptr, nullptr);
    // The zero mask means that all extended styles are set to exactly these.
    SendMessage(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
    int index = 0;
    for (const SColumn& column : kColumns) {
        std::string title = platform::ui::LoadStringText(column.title);
        LVCOLUMN info{};
        info.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        info.fmt = LVCFMT_LEFT;
        info.cx = column.width;
        // The list copies the title, so the local string may go at the end of the loop body.
        info.pszText = title.data();
        info.iSubItem = index;
        SendMessage(m_list, LVM_INSERTCOLUMN, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&info));
    }
    m_strip = CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, kStripHeight, m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kStrip)), nullptr, nullptr);
    // The order ties three things together: the captions, the command ids counted up from kNew,
    // and the indexes UpdateButtons uses, with 0 for new, 1 for change, 2 for delete and 3 for
    // enable.
    const UINT texts[] = {IDS_SCANNERS_NEW, IDS_SCANNERS_CHANGE, IDS_SCANNERS_DELETE, IDS_SCANNERS_ENABLE};
    for (int i = 0; i < 4; ++i) {
        // The buttons are children of the view, not of the strip, so their WM_COMMAND comes
        // straight to ProcessWindowMessage.
        m_buttons[i] =
            CreateWindowEx(0, "Button", platform::ui::LoadStringText(texts[i]).c_str(),
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP, 8 + 100 * i, 0, 90, 24, m_hWnd,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kNew + i)), nullptr, nullptr);
        SendMessage(m_buttons[i], WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                    FALSE);
    }
    Layout();
    UpdateItemCount();
    UpdateButtons();
}

void CMarketScannersView::Layout() {
    RECT client{};
    if (!m_list || !GetClientRect(m_hWnd, &client)) return;
    // A client area 300 high gives a list of 260 and buttons from 268 to 292, which leaves 8
    // pixels below them. Below 40 the list shrinks to nothing.
    const int listHeight = std::max(0, static_cast<int>(client.bottom) - kStripHeight);
    MoveWindow(m_list, 0, 0, client.right, listHeight, TRUE);
    MoveWindow(m_strip, 0, listHeight, client.right, kStripHeight, TRUE);
    // Left edges at 8, 108, 208 and 308; a width of 90 leaves gaps of 10.
    for (int i = 0; i < 4; ++i) MoveWindow(m_buttons[i], 8 + 100 * i, listHeight + 8, 90, 24, TRUE);
}

void CMarketScannersView::Activate(bool active) {
    m_active = active;
    // Changes that came while the list was hidden were skipped by OnScannerChanged, so the count
    // and buttons are brought up to date here.
    UpdateItemCount();
    UpdateButtons();
}

bool CMarketScannersView::PreTranslateMessage(MSG* message) {
    if (!m_hWnd) return false;
    if (message->message == WM_KEYDOWN && (message->hwnd == m_list || message->hwnd == m_hWnd)) {
        // Enter and Delete are taken before IsDialogMessage, which would treat Enter as a press of
        // the default button.
        if (GetFocus() == m_list && message->wParam == VK_RETURN) {
            OnChange();
            return true;
        }
        if (GetFocus() == m_list && message->wParam == VK_DELETE) {
            OnDelete();
            return true;
        }
    }
    // Gives the view dialog keys such as Tab between the list and the buttons. True means the
    // message has been dealt with and must not be dispatched again.
    return IsDialogMessage(m_hWnd, message) != FALSE;
}

void CMarketScannersView::UpdateItemCount() {
    if (!m_list) return;
    SendMessage(m_list, LVM_SETITEMCOUNT, static_cast<WPARAM>(m_scanners.GetCount()), 0);
    SendMessage(m_list, WM_SETREDRAW, TRUE, 0);
}

int CMarketScannersView::GetSelected() const {
    if (!m_list) return -1;
    // The search starts before the first row, and the list allows one selection, so the first hit
    // is the only one. With none the result is -1.
    return static_cast<int>(SendMessage(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void CMarketScannersView::UpdateButtons() {
    if (!m_list) return;
    const CMarketScanner* scanner = m_scanners.Get(GetSelected());
    EnableWindow(m_buttons[0], TRUE);
    EnableWindow(m_buttons[1], scanner != nullptr);
    EnableWindow(m_buttons[2], scanner != nullptr);
    // There is something to enable only while the scanner's alert is muted; OnEnable lifts that
    // and the button greys out again.
    EnableWindow(m_buttons[3], scanner && scanner->GetAlert().IsMuted());
}

void CMarketScannersView::OnScannerChanged(int index) {
    // A hidden list is not worth the work; Activate catches up later.
    if (!m_list || !IsWindowVisible(m_list)) return;
    // First and last row are the same, so one row is painted again, and the virtual list asks for
    // its text anew.
    SendMessage(m_list, LVM_REDRAWITEMS, static_cast<WPARAM>(index), index);
    UpdateButtons();
}

std::string CMarketScannersView::CellText(int row, int column) const {
    const CMarketScanner* scanner = m_scanners.Get(row);
    // The list may still ask for a row that is gone; it gets empty text.
    if (!scanner) return {};
    char text[128];
    switch (column) {
        case 0:
            return scanner->m_MarketName;
        case 1:
            return scanner->m_Instrument;
        case 2:
            return scanner->m_FieldName;
        case 3: {
            char delta[48], deviation[48];
            // %G keeps six significant digits and drops trailing zeros: a delta of 0.5 with a
            // deviation of 0.25 gives "0.5 (0.25)", and 1500000 gives "1.5E+06".
            std::snprintf(delta, sizeof delta, "%G", scanner->m_Delta);
            std::snprintf(deviation, sizeof deviation, "%G", scanner->GetDeviation());
            std::snprintf(text, sizeof text, "%s (%s)", delta, deviation);
            return text;
        }
        case 4:
            std::snprintf(text, sizeof text, "%d", scanner->m_Period);
            return text;
        default:
            return {};
    }
}

LRESULT CMarketScannersView::OnNotify(const NMHDR& header) {
    switch (header.code) {
        case LVN_GETDISPINFO: {
            auto& info = const_cast<NMLVDISPINFO&>(reinterpret_cast<const NMLVDISPINFO&>(header));
            // The buffer belongs to the list and is written only if text was asked for, the row
            // exists and there is room for at least the terminator.
            if (!(info.item.mask & LVIF_TEXT) || !m_scanners.Get(info.item.iItem) || !info.item.pszText ||
                info.item.cchTextMax <= 0)
                return 0;
            const std::string text = CellText(info.item.iItem, info.item.iSubItem);
            // One place is kept for the terminator: with room for 10, a text of 12 characters is
            // cut to 9.
            const size_t size = std::min(text.size(), static_cast<size_t>(info.item.cchTextMax - 1));
            std::memcpy(info.item.pszText, text.data(), size);
            info.item.pszText[size] = '\0';
            return 0;
        }
        case NM_CUSTOMDRAW: {
            auto& draw = const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header));
            // The list calls back for rows and then for cells only if asked at each stage. The two
            // flags have the same value, so one answer does for both stages.
            if (draw.nmcd.dwDrawStage == CDDS_PREPAINT || draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT)
                return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYSUBITEMDRAW;
            if (draw.nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
                const CMarketScanner* scanner = m_scanners.Get(static_cast<int>(draw.nmcd.dwItemSpec));
                draw.clrTextBk = GetSysColor(COLOR_WINDOW);
                // Rows with a muted alert are grey, the sign that the enable button applies to
                // them.
                draw.clrText =
                    GetSysColor(scanner && scanner->GetAlert().IsMuted() ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
            }
            return CDRF_DODEFAULT;
        }
        case NM_DBLCLK:
            OnChange();
            return 0;
        // Also sent when the selection moves, which decides what the buttons can do.
        case LVN_ITEMCHANGED:
            UpdateButtons();
            return 0;
        default:
            return 0;
    }
}

void CMarketScannersView::OnNew() {
    std::unique_ptr<CMarketScanner> scanner = m_scanners.MakeScanner();
    // The null stands for "no existing scanner". If the hook is missing or refuses, the new
    // scanner is freed and the collection stays as it was.
    if (!m_edit || !m_edit(GetActiveWindow() ? GetActiveWindow() : m_hWnd, nullptr, *scanner)) return;
    m_scanners.Add(std::move(scanner));
}

void CMarketScannersView::OnChange() {
    const int selected = GetSelected();
    const CMarketScanner* current = m_scanners.Get(selected);
    if (!current || !m_edit) return;
    // The edit goes into a new scanner while the current one is passed along unchanged, so a
    // cancelled dialog has nothing to undo.
    std::unique_ptr<CMarketScanner> scanner = m_scanners.MakeScanner();
    if (!m_edit(GetActiveWindow() ? GetActiveWindow() : m_hWnd, current, *scanner)) return;
    m_scanners.Replace(selected, std::move(scanner));
}

void CMarketScannersView::OnDelete() {
    m_scanners.Remove(GetSelected());
    // The selected row may now be another scanner or none at all.
    UpdateButtons();
}

void CMarketScannersView::OnEnable() {
    if (CMarketScanner* scanner = m_scanners.Get(GetSelected())) scanner->GetAlert().Unmute();
    // The row's colour depends on the mute, so the list is painted again before the button is
    // greyed.
    if (m_list) InvalidateRect(m_list, nullptr, TRUE);
    UpdateButtons();
}

BOOL CMarketScannersView::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                               LRESULT& result) {
    switch (message) {
        case WM_SIZE:
            Layout();
            UpdateButtons();
            // FALSE leaves the message to default handling as well.
            return FALSE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (!header || header->idFrom != static_cast<UINT_PTR>(kList)) return FALSE;
            // The list reads this result: for custom drawing it decides whether further stages are
            // sent.
            result = OnNotify(*header);
            return TRUE;
        }
        case WM_COMMAND: {
            const WORD id = LOWORD(wParam);
            result = 0;
            switch (id) {
                case kNew:
                    OnNew();
                    return TRUE;
                case kChange:
                    OnChange();
                    return TRUE;
                case kDelete:
                    OnDelete();
                    return TRUE;
                case kEnable:
                    OnEnable();
                    return TRUE;
                default:
                    // A negative desk means the id is no desk command. Otherwise the main window
                    // is asked to move the view, with its parent window in wParam and the desk in
                    // lParam.
                    if (const int desk = DeskOfViewCommand(id); desk >= 0 && m_post) {
                        m_post(kViewMoveToDeskMessage, reinterpret_cast<WPARAM>(GetParent(m_hWnd)), desk);
                        return TRUE;
                    }
                    return FALSE;
            }
        }
        default:
            return FALSE;
    }
}

}  // namespace clients
