// The extended order book's window messages and commands, its templates and settings sheet, its
// saved configuration, the export of its levels and its frame's size.
#include "terminal/orderbook/ui/OrderBookViewEx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <utility>

#include "platform/ui/Messages.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/app/ConnectorSettings.h"
#include "terminal/app/Model.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/app/settings/TemplateInfo.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/controls/GDIManager.h"
#include "terminal/controls/NumericText.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/ui/DialogOwner.h"
#include "terminal/orderbook/OrderBookServices.h"
#include "terminal/orderbook/ui/BookConfiguration.h"
#include "terminal/orderbook/ui/CommandPanels.h"
#include "terminal/orderbook/ui/OrderBookExSettingsSheet.h"
#include "terminal/orderbook/ui/PanelMove.h"
#include "terminal/orderbook/ui/SecurityPanel.h"
#include "terminal/orderbook/ui/TableCustom.h"
#include "terminal/orderbook/ui/PanelBase.h"
#include "terminal/orderbook/ui/OrderBookViewExSupport.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/templates/ui/TemplateDialogs.h"

using bookex::TodayText;

namespace {

// The frame's link colour group read and set.
// To the main window: whether the active view exports (wParam), the view (lParam).
constexpr UINT kExportStateMessage = WM_USER + 63;
// Answered with BindPanels().
constexpr UINT kRebindPanelsMessage = WM_USER + 82;
// The height in rows that SizeFrame gives a frame, unless the book is newly opened and its
// template sets a count of its own.
constexpr int kDefaultRows = 20;
constexpr UINT kManageTemplatesCommand = 43201;
constexpr UINT kSettingsCommand = 41102;
// The main window's "Окно" > "Настройки окна", sent down to the active child.
constexpr UINT kWindowSettingsCommand = 33102;

// Shared by every extended book of the run: the size the last one gave its frame.
int g_lastFrameWidth = -1;
// For both sizes a negative value means that none is recorded yet. WM_SIZE and SizeFrame write
// them, and ResetLastFrameSize brings back the -1.
int g_lastFrameHeight = -1;

}  // namespace

// TRUE means that the message ends here with result as its answer; FALSE leaves it to the further
// processing of the window.
BOOL COrderBookViewEx::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT& result) {
    switch (message) {
        case WM_PAINT:
            // The headers, item count and centring are brought up to date before drawing. FALSE is
            // returned so that the painting itself, which validates the window, still takes place
            // elsewhere.
            UpdateHeaders();
            if (m_bookList.m_hWnd) InvalidateRect(m_bookList.m_hWnd, nullptr, FALSE);
            return FALSE;
        case WM_COMMAND:
            if (LOWORD(wParam) == kExportSettingsCommand) {
                ConfigureExport();
            } else if (LOWORD(wParam) == kManageTemplatesCommand) {
                ManageTemplates();
            } else if (LOWORD(wParam) == kSettingsCommand || LOWORD(wParam) == kWindowSettingsCommand) {
                OpenSettings();
            } else if (m_swallowHotKeys) {
            } else {
                // Reached for the remaining commands while m_swallowHotKeys is off; while it is on
                // they count as handled and do nothing. The cursor position is taken now because
                // the order command is given the place the user points at. A command that
                // OnTradeCommand refuses goes on to the further processing.
                POINT at{};
                GetCursorPos(&at);
                if (!OnTradeCommand(LOWORD(wParam), at)) return FALSE;
            }
            result = 0;
            return TRUE;
        case WM_CONTEXTMENU:
            result = OnContextMenu(platform::ui::ContextMenuPoint(reinterpret_cast<HWND>(wParam), lParam));
            return TRUE;
        case WM_VSCROLL:
        case WM_MOUSEWHEEL:
            // Scrolling by hand ends the continuous centring, since the next UpdateHeaders would
            // otherwise pull the list back. A template that asks for centring keeps it.
            if (!m_template.GetView().centred) m_centreAlways = false;
            result = 0;
            return TRUE;
        case WM_HSCROLL:
            if (m_hWnd) {
                RECT client{};
                GetClientRect(m_hWnd, &client);
                Layout(client.right - client.left, client.bottom - client.top);
            }
            result = 0;
            return TRUE;
        case WM_SIZE:
            // A minimized window has no useful client size, so the layout is left as it was.
            if (wParam != SIZE_MINIMIZED) Layout(LOWORD(lParam), HIWORD(lParam));
            // Only the size of a normal frame is remembered. A maximized size would otherwise
            // become the size handed on as the last one.
            if (wParam != SIZE_MINIMIZED && wParam != SIZE_MAXIMIZED)
                if (const HWND frame = Frame()) {
                    RECT outer{};
                    GetWindowRect(frame, &outer);
                    g_lastFrameWidth = outer.right - outer.left;
                    g_lastFrameHeight = outer.bottom - outer.top;
                }
            InvalidateRect(m_hWnd, nullptr, FALSE);
            result = 0;
            return TRUE;
        case WM_TIMER:
            if (wParam == kRefreshTimer) OnTimer();
            if (wParam == kMoveTimer) EndMoveOnTimeout();
            result = 0;
            return TRUE;
        case WM_MDIACTIVATE:
            // The state is posted rather than sent, so the main window handles it after this
            // message has returned. A book without an exporter reports 0.
            if (app::IMainWindowServices* window = OrderBookServices().window)
                if (const HWND main = window->GetMainWindow())
                    PostMessage(main, kExportStateMessage, m_excel && m_excel->IsExportOn() ? 1 : 0,
                                reinterpret_cast<LPARAM>(m_hWnd));
            result = 0;
            return TRUE;
        case kRebindPanelsMessage:
            BindPanels();
            result = 0;
            return TRUE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (!header) return FALSE;
            // Clicks count on the headers of the book and of the bottom strip; one on the top
            // strip falls through and ends as unhandled at the test for the book's list below.
            if (header->code == LVN_COLUMNCLICK &&
                (header->hwndFrom == m_bookList.m_hWnd || header->hwndFrom == m_bottomList.m_hWnd)) {
                OnHeaderClick(header->hwndFrom, reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
                result = 0;
                return TRUE;
            }
            // The zero result matters: a header control takes a nonzero answer to HDN_ITEMCHANGING
            // as a refusal of the change.
            if (header->code == HDN_ITEMCHANGING) {
                OnHeaderWidthChanging(header->hwndFrom);
                result = 0;
                return TRUE;
            }
            if (header->code == HDN_ITEMCHANGED) {
                const auto* change = reinterpret_cast<const NMHEADER*>(lParam);
                // Captions change through this notification too, for instance from SetHeaderText,
                // so the width is taken only when the mask says that it is the part that changed.
                if (change->pitem && (change->pitem->mask & HDI_WIDTH))
                    SetColumnWidth(static_cast<unsigned>(change->iItem), change->pitem->cxy);
                result = 0;
                return TRUE;
            }
            if (header->code == HDN_BEGINTRACK || header->code == HDN_ENDTRACK) {
                for (const HWND window : {m_hWnd, m_topList.m_hWnd, m_bottomList.m_hWnd})
                    if (window) InvalidateRect(window, nullptr, FALSE);
                // The widths are saved when the drag ends, once for the whole movement and not at
                // each step.
                if (header->code == HDN_ENDTRACK) SaveDefaultColumnWidths();
                result = 0;
                return TRUE;
            }
            // From here on only the book's own list is served. The header notifications had to be
            // tested before this line, because their sender is a header control and not the list.
            if (header->hwndFrom != m_bookList.m_hWnd) return FALSE;
            if (header->code == NM_CLICK || header->code == NM_DBLCLK || header->code == NM_RCLICK) {
                const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
                if (header->code == NM_CLICK) {
                    result = OnClick(click->iItem, click->iSubItem);
                } else if (header->code == NM_DBLCLK) {
                    // One press sends one order: in one-click mode the first click of the pair sent it.
                    result = OnDoubleClick(click->iItem, click->iSubItem);
                } else {
                    // GetKeyState gives a negative value while a key is down, so this is true only
                    // with Shift and Ctrl held together.
                    const bool both = GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) < 0;
                    OnRightClick(click->iItem, click->iSubItem, both);
                    // A click that acted (a cancel, the custom table) takes the menu's place; one left to
                    // the list brings the menu with the release, once.
                    result = std::exchange(m_rightClick, false) ? 1 : 0;
                }
                return TRUE;
            }
            if (header->code == NM_CUSTOMDRAW) {
                // The returned drawing flags must reach the list as the message's result, because
                // they decide which stages it reports next.
                result = OnCustomDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(lParam));
                return TRUE;
            }
            if (header->code == TTN_GETDISPINFO) {
                // The tooltip structure is extended with the cell it stands over. The hint is cut
                // to the size of the text buffer and always ends with a null character.
                auto* info = reinterpret_cast<SCellToolTipInfo*>(lParam);
                const std::string hint = CellHint(info->iItem, info->iSubItem);
                std::snprintf(info->tti.szText, sizeof info->tti.szText, "%s", hint.c_str());
                result = 0;
                return TRUE;
            }
            if (header->code == LVN_GETDISPINFO) {
                PutCellText(*reinterpret_cast<NMLVDISPINFO*>(lParam));
                result = 0;
                return TRUE;
            }
            if (header->code == LVN_ITEMCHANGED) {
                InvalidateRect(m_hWnd, nullptr, FALSE);
                result = 0;
                return TRUE;
            }
            return FALSE;
        }
        case WM_DESTROY:
            // The clean-up runs in WM_DESTROY while m_hWnd is still a valid handle, which
            // KillTimer needs. The subscription is dropped before the table is removed. FALSE lets
            // the rest of the destruction go on.
            KillTimer(m_hWnd, kRefreshTimer);
            KillTimer(m_hWnd, kMoveTimer);
            RegisterHotKeys(false);
            if (m_excel) m_excel->Stop();
            Unsubscribe();
            RemoveTable();
            return FALSE;
        default:
            return FALSE;
    }
}

// The manager of the books' templates; the one chosen at OK becomes the book's.
void COrderBookViewEx::ManageTemplates() {
    app::IMainWindowServices* window = OrderBookServices().window;
    const HWND main = window ? window->GetMainWindow() : nullptr;
    const HWND owner = ActiveWindowOr(m_hWnd);
    std::string name;
    // A cancelled dialog or an empty name leaves the book as it is. A chosen name that cannot be
    // loaded gives the book a default template, so no half of the old look remains.
    if (!RunTemplateManager(kTemplateOrderBookEx, owner, main, name) || name.empty()) return;
    if (!m_template.LoadTemplate(kTemplateOrderBookEx, name)) m_template = CTemplateData_OrderBookEx();
    m_localSettings = false;
    ApplySettings();
}

// "Настройки...": the sheet on the book's own template; what it accepts is the book's own look.
void COrderBookViewEx::OpenSettings() {
    // The span is the number of price steps between the first and the last row, handed to the
    // sheet. It stays 0 with fewer than two rows, without a model, or when the instrument is not
    // found (rowId -1).
    int span = 0;
    if (const QvModel::CModel* model = GetModel(); model && m_rows.size() > 1) {
        const SSecurityInfo instrument = model->GetInstrumentBySecCode(GetBoard(), GetCode());
        if (instrument.rowId != -1)
            span = OrderBookExPriceSteps(m_rows.front().price, m_rows.back().price, instrument.minStep);
    }
    const HWND owner = ActiveWindowOr(m_hWnd);
    if (!EditOrderBookExSettings(m_template, kOrderBookExSettingsOwn, nullptr, owner, span, IsRepo())) return;
    ApplySettings();
    // Set only after the sheet was accepted. From now on SaveConfiguration passes an empty
    // template name, and a template message without a record leaves this book alone.
    m_localSettings = true;
}

// A record brings the template as its manager holds it (it may not be stored yet); none asks the book
// to take its template again by name. A book whose settings are its own keeps them then.
void COrderBookViewEx::ApplyTemplateMessage(const STemplateApply* record) {
    // The settings in the record are used directly, with no lookup by name, and the name is set
    // separately so that the book is again tied to that template.
    if (record && record->settings) {
        m_template.Load(*record->settings);
        m_template.SetName(record->name);
        m_localSettings = false;
        ApplySettings();
        return;
    }
    if (record) {
        ApplyTemplateByName(record->name);
        return;
    }
    // The book's own settings are protected only here. A record, with settings or with a name
    // alone, has already been applied above and has replaced them.
    if (m_localSettings) return;
    // A book without a template name falls back to the default one from the settings. Each link of
    // that chain may be missing, and the name then stays empty.
    std::string name = m_template.GetName();
    if (name.empty())
        if (connectors::IRouteServices* services = connectors::GetRouteServices())
            if (CSettings* settings = services->GetSettings())
                if (const CTemplateInfo* info = settings->FindTemplateInfo(kTemplateOrderBookEx))
                    name = info->GetDefaultTemplateName(0);
    ApplyTemplateByName(name);
}

// ---- configuration ----

std::unique_ptr<Win32::CConfigNode> COrderBookViewEx::SaveConfiguration(bool shortForm) {
    // The short form passes no template content. The name is empty for a book with its own
    // settings, which is the state that RestoreConfiguration recognises by an empty name.
    return SaveBookConfiguration(shortForm ? nullptr : m_template.Save(),
                                 m_localSettings ? std::string() : m_template.GetName(), m_excel.get(),
                                 m_export, m_hWnd);
}

// A null element stands for a newly opened book, which takes the default template and a freshly
// computed frame size. The result is false on each path.
bool COrderBookViewEx::RestoreConfiguration(const Win32::CConfigNode* element) {
    bool newlyOpened = element == nullptr;
    if (element) {
        RestoreBookConfiguration(*element, m_hWnd, m_export);
        const std::string name = element->GetAttribute("TemplateName", "");
        if (!name.empty()) {
            // A template that can no longer be loaded, for example because it was deleted, is
            // replaced by a default one.
            if (!m_template.LoadTemplate(kTemplateOrderBookEx, name))
                m_template = CTemplateData_OrderBookEx();
        } else {
            // No stored name means that the look itself is in the element, so it is read from
            // there and marked as the book's own.
            m_template.Load(*element);
            m_localSettings = true;
        }
    } else {
        connectors::IRouteServices* services = connectors::GetRouteServices();
        CSettings* settings = services ? services->GetSettings() : nullptr;
        const CTemplateInfo* info = settings ? settings->FindTemplateInfo(kTemplateOrderBookEx) : nullptr;
        // Without a settings store or template information the book keeps the template it already
        // holds.
        if (info) m_template.LoadTemplate(kTemplateOrderBookEx, info->GetDefaultTemplateName(0));
    }
    // The order matters: SizeFrame uses the tallest font that ApplySettings measures, as well as
    // the panels it shows. Called first, it would work with the values from before this template.
    ApplySettings();
    SizeFrame(newlyOpened);
    if (m_excel) m_excel->ApplySettings(m_export);
    // The exporter receives its settings before it may be started. The callback fills the snapshot
    // from the rows when the export asks for it.
    if (m_excel && m_export.exportOn == 1)
        StartBookExport(*m_excel, m_exportSnapshot, [this] { FillExportSnapshot(); });
    return false;
}

void COrderBookViewEx::ApplySettings() {
    // The count is read before RebuildColumns touches the list, and is used further down to size
    // the frame.
    const int itemCount =
        m_bookList.m_hWnd ? static_cast<int>(SendMessage(m_bookList.m_hWnd, LVM_GETITEMCOUNT, 0, 0)) : 0;
    RebuildColumns();
    ShowPanels();
    const SOrderBookExColors& colors = m_template.GetColors();
    // The template's choice is taken afresh here, which also undoes an earlier end of the centring
    // by a manual scroll.
    m_centreAlways = m_template.GetView().centred;
    m_panels->Security().SetFont(&m_template.GetPanels().font, &m_template.GetPanels().fontColor);
    for (CHeaderCtrlEx* header : {&m_bookHeader, &m_topHeader, &m_bottomHeader}) {
        if (!header->m_hWnd) continue;
        header->SetTextColor(colors.headerText);
        header->SetHeaderFont(&colors.headerFont);
        header->SetBkColor(colors.header);
    }
    // Must precede the sizing of the frame and the layout, because the fonts decide how tall the
    // list's rows are.
    ApplyFonts();
    if (m_bookList.m_hWnd) {
        SendMessage(m_bookList.m_hWnd, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(colors.background));
        for (const HWND list : {m_bookList.m_hWnd, m_topList.m_hWnd, m_bottomList.m_hWnd})
            if (const HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0)))
                InvalidateRect(header, nullptr, TRUE);
    }
    RedrawPanels();
    // A row count of 0 means that the template does not fix the height, and the frame keeps the
    // size the user gave it.
    if (m_template.GetView().rowsCount != 0) ResizeFrameToRows(itemCount);
    // The look has changed although the levels have not, so it is counted as a change.
    m_changes.Bump();
    // The layout is done explicitly because a frame whose size stays the same brings no WM_SIZE.
    if (m_hWnd) {
        RECT client{};
        GetClientRect(m_hWnd, &client);
        Layout(client.right - client.left, client.bottom - client.top);
        InvalidateRect(m_hWnd, nullptr, FALSE);
    }
    GoToLast();
    // GoToLast may just have cleared the request, so it is set after the call. The next
    // UpdateHeaders then centres once more, on refreshed rows.
    if (!m_centreAlways) m_centreOnce = true;
}

// The frame as tall as the template's rows with every shown panel.
void COrderBookViewEx::ResizeFrameToRows(int itemCount) {
    const HWND frame = Frame();
    if (!frame || !m_hWnd) return;
    RECT rect{};
    GetClientRect(m_hWnd, &rect);
    // Starts from the present client rectangle and works out the one needed for the rows.
    CalcFrameSize(rect, itemCount);
    RECT outer{}, inner{};
    GetWindowRect(frame, &outer);
    GetClientRect(frame, &inner);
    // The border and caption are the difference between the frame's outer and client sizes. With
    // 320 by 240 outside and 304 by 201 inside they add 16 and 39, so a content of 300 by 500
    // needs a frame of 316 by 539.
    const int width = (rect.right - rect.left) + (outer.right - outer.left) - (inner.right - inner.left);
    const int height = (rect.bottom - rect.top) + (outer.bottom - outer.top) - (inner.bottom - inner.top);
    // Only the size: a book on a desk that is not the current one stays hidden.
    SetWindowPos(frame, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(frame, nullptr, TRUE);
    // Repaints at once instead of waiting for the next WM_PAINT from the queue.
    UpdateWindow(frame);
}

void COrderBookViewEx::ApplyFonts() {
    const SOrderBookExColors& c = m_template.GetColors();
    // The order is fixed: OnCustomDraw and DrawPriceOverlays pick from m_fonts by the same index,
    // 0 to 8. A font moved here would appear on the wrong cells.
    const LOGFONT* const fonts[9] = {
        &c.rowFont,       &c.buyVolumeFont,      &c.sellVolumeFont, &c.dealVolumeFont, &c.buyPriceFont,
        &c.sellPriceFont, &c.outsideHighLowFont, &c.lastPriceFont,  &c.ownOrdersFont};
    const auto height = [&](int i) {
        // LOGFONT heights are often negative, hence the absolute value. Index 7 is the last
        // price's font; it counts as 0 while the last price is not shown, so a large font that is
        // not in use does not stretch the rows.
        return i == 7 && !c.showLast ? 0 : std::abs(static_cast<int>(fonts[i]->lfHeight));
    };
    m_maxFontHeight = 0;
    for (int i = 0; i < 9; ++i) {
        m_fonts[i] = GetGDIManager().CreateFont(*fonts[i]);
        // With heights of -12 and -16 in the first two places, -20 at index 7 with the last price
        // hidden, and -12 elsewhere, the maximum is 16 and index 1 is chosen below.
        m_maxFontHeight = std::max(m_maxFontHeight, height(i));
    }
    // The list's rows are as tall as the tallest font; the first of that height gives the list its font.
    int chosen = 0;
    while (chosen < 8 && height(chosen) != m_maxFontHeight) ++chosen;
    HFONT font = GetGDIManager().GetFont(fonts[chosen]);
    // If the manager has no such font, the one the list already uses is kept.
    if (!font && m_bookList.m_hWnd)
        font = reinterpret_cast<HFONT>(SendMessage(m_bookList.m_hWnd, WM_GETFONT, 0, 0));
    m_listFont = font;
    // A report list derives its row height from its own font, not from those selected while
    // drawing, so the tallest one has to be set on the control.
    if (font && m_bookList.m_hWnd)
        SendMessage(m_bookList.m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

// A name that cannot be loaded gives a default template. In both cases the book no longer counts
// as having its own settings.
void COrderBookViewEx::ApplyTemplateByName(const std::string& name) {
    if (!m_template.LoadTemplate(kTemplateOrderBookEx, name)) m_template = CTemplateData_OrderBookEx();
    ApplySettings();
    m_localSettings = false;
}

// ---- export ----

void COrderBookViewEx::FillExportSnapshot() {
    // Six decimals serve when the model or the instrument is missing; otherwise the number follows
    // from the instrument's smallest price step.
    int decimals = 6;
    if (const QvModel::CModel* model = GetModel()) {
        const SSecurityInfo instrument = model->GetInstrumentBySecCode(GetBoard(), GetCode());
        if (instrument.rowId != -1) decimals = GetDecimalPlaces(instrument.minStep);
    }
    SOrderBookExCellContext context;
    context.priceFormat = GetPriceFormat();
    context.today = TodayText();
    // Uses the same view, side boundary and cell context as the screen, so the exported texts
    // follow the book's current template.
    FillOrderBookExExport(m_rows, m_template.GetView(), m_firstSide, context, decimals, m_exportSnapshot);
}

// Takes over ownership and destroys the exporter held before. The current settings are handed over
// at once, since an exporter set after RestoreConfiguration missed them there; a null pointer
// leaves the book without export.
void COrderBookViewEx::SetExcelExport(std::unique_ptr<IOrderBookExcelExport> exporter) {
    m_excel = std::move(exporter);
    if (m_excel) m_excel->ApplySettings(m_export);
}

void COrderBookViewEx::ConfigureExport() {
    // Without an exporter the command does nothing. The callback lets the dialog's code refill the
    // snapshot if the export is switched on from there.
    if (m_excel) EditBookExport(*m_excel, m_export, m_exportSnapshot, [this] { FillExportSnapshot(); });
}

// Gives the frame a size that fits the columns and rows. Up to the final sum g_lastFrameWidth
// holds only the width of the columns; the border is added at the end.
void COrderBookViewEx::SizeFrame(bool newlyOpened) {
    const HWND frame = Frame();
    if (!frame || !m_bookList.m_hWnd) return;
    // With no widths stored, those the list's columns have now are added up. Stored widths are
    // summed only for a newly opened book or when no width is recorded.
    if (m_columnWidths.empty()) {
        int sum = 0;
        const HWND header = reinterpret_cast<HWND>(SendMessage(m_bookList.m_hWnd, LVM_GETHEADER, 0, 0));
        const int columns = header ? static_cast<int>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
        for (int column = 0; column < columns; ++column)
            sum += static_cast<int>(
                SendMessage(m_bookList.m_hWnd, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
        g_lastFrameWidth = sum;
    } else if (g_lastFrameWidth < 0 || newlyOpened) {
        int sum = 0;
        for (const auto& [kind, width] : m_columnWidths) sum += width;
        g_lastFrameWidth = sum;
    }
    // A restored book stops here once a height is known, so its frame is not resized. A newly
    // opened one is measured each time.
    if (g_lastFrameHeight >= 0 && !newlyOpened) return;
    RECT header{};
    const HWND headerWindow = reinterpret_cast<HWND>(SendMessage(m_bookList.m_hWnd, LVM_GETHEADER, 0, 0));
    if (headerWindow) GetWindowRect(headerWindow, &header);
    const int headerHeight = header.bottom - header.top;
    // 16 stands in until ApplyFonts has measured a font.
    const int fontHeight = m_maxFontHeight > 0 ? m_maxFontHeight : 16;
    int rows = kDefaultRows;
    // The template's row count applies to a newly opened book only; a restored one without a
    // recorded height gets the default rows.
    if (newlyOpened && m_template.GetView().rowsCount != 0) rows = m_template.GetView().rowsCount;
    // The book's header, the rows, and the two strips' headers.
    const int clientHeight = headerHeight +
                             static_cast<int>(OrderBookExRowArea(rows, m_topVisible, fontHeight)) +
                             2 * headerHeight + m_panels->UpperHeight() + m_panels->LowerHeight();
    // The frame's border and caption around that client area.
    RECT outer{}, inner{};
    // Both rectangles are read from the frame as it stands, so their difference is exactly the
    // border and caption of its present style.
    GetWindowRect(frame, &outer);
    GetClientRect(frame, &inner);
    const int width = g_lastFrameWidth + (outer.right - outer.left) - (inner.right - inner.left);
    const int height = clientHeight + (outer.bottom - outer.top) - (inner.bottom - inner.top);
    // From here the stored values are outer sizes, the same measure that WM_SIZE records, so
    // GetLastFrameSize hands out one kind of size whichever of the two wrote it last.
    g_lastFrameWidth = width;
    g_lastFrameHeight = height;
    SetWindowPos(frame, nullptr, 0, 0, width, height, SWP_SHOWWINDOW | SWP_NOZORDER);
}

// Both values are -1 while no size is recorded, so the caller has to test them before use.
void COrderBookViewEx::GetLastFrameSize(int& width, int& height) {
    width = g_lastFrameWidth;
    height = g_lastFrameHeight;
}

// After this the next SizeFrame computes the height again, for a restored book too.
void COrderBookViewEx::ResetLastFrameSize() { g_lastFrameWidth = g_lastFrameHeight = -1; }
