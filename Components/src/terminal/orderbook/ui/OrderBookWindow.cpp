/*
 * Ties one order book view to its child frame: it finds the server controller by index, creates
 * the window, sorts frame messages and fills the frame's saved record. What differs between kinds
 * of book is left to pure virtual methods, which this code calls at fixed points: after the window
 * exists, when a record of its kind arrives, and when a list asks for text.
 */
#include "terminal/orderbook/ui/OrderBookWindow.h"

#include <cstring>
#include <utility>

#include "platform/ui/Styles.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/catalog/CatalogObject.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/server/ServerController.h"

COrderBookWindow::COrderBookWindow(int serverIndex, std::string board, std::string code, int templateKind,
                                   const char* title)
    : COrderBookViewBase(serverIndex, std::move(board), std::move(code)),
      QvController::CDataConsumer([serverIndex]() -> QvController::CDataConsumerSupport* {
          // Looked up from the parameter, not through Server(), because a member function must not
          // be called before all the bases are initialised. The consumer base gets null when there
          // are no route services.
          connectors::IRouteServices* services = connectors::GetRouteServices();
          return services ? services->GetServerController(serverIndex) : nullptr;
      }()),
      m_templateKind(templateKind),
      m_title(title) {}

// Looks the controller up afresh on each call, so callers must test for null each time.
CServerController* COrderBookWindow::Server() const {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    return services ? services->GetServerController(GetServerIndex()) : nullptr;
}

HWND COrderBookWindow::Frame() const { return m_hWnd ? GetParent(m_hWnd) : nullptr; }

LRESULT COrderBookWindow::OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The main window hands the template managers' record to both kinds of book: each takes its own.
    if (message == kApplyTemplateMessage) {
        // A null wParam still goes through here as "no record", while the link message below is
        // dropped without one.
        if (lParam == m_templateKind) ApplyTemplateMessage(reinterpret_cast<const STemplateApply*>(wParam));
        return 0;
    }
    if (message != kLinkApplySelectionMessage || !wParam) return 0;
    return ChangeInstrument(*reinterpret_cast<const SLinkedSelection*>(wParam));
}

HWND COrderBookWindow::CreateViewWindow(HWND parent, const RECT& rect, DWORD style) {
    if (!style) style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    const HWND window = Create(parent, rect, m_title, style);
    // Runs only after Create has succeeded, so an override can rely on the window being there.
    if (window) OnCreate();
    return window;
}

bool COrderBookWindow::DescribeBook(CViewConfig& config, DWORD shortForm, int kind,
                                    const std::map<int, int>& widths, const IOrderBookExcelExport* excel,
                                    SOrderBookExExportSettings& exported) {
    config.atype = kind;
    config.srvtype = static_cast<DWORD>(GetServerIndex());
    config.sec = GetCode().substr(0, CViewConfig::kMaxSec);
    config.market = GetBoard().substr(0, CViewConfig::kMaxMarket);
    config.columnSizes = widths;
    config.privateNode = SaveConfiguration(shortForm != 0);
    // The exporter's settings must be taken first, as the fields below are copied from `exported`.
    // Without an exporter, `exported` keeps the caller's values and those are written instead.
    if (excel) exported = excel->GetSettings();
    config.exportOn = exported.exportOn;
    config.workbook = exported.workbook;
    config.sheet = exported.sheet;
    config.rowNum = exported.rowNum;
    config.columnNum = exported.columnNum;
    config.exportTitle = exported.title;
    return true;
}

void COrderBookWindow::FindTableTotals(CServerController& server, const std::string& quoteTable, bool& bid,
                                       bool& ask) {
    const QvMeta::CCatalog& catalog = server.GetCatalog();
    const QvMeta::CTable* table = server.FindCatalogTable(quoteTable);
    const auto visible = [&](const char* acronym) {
        // A missing table or field gives false, as does a catalog entry that is absent or not an
        // acronym.
        if (!table || !table->GetStructure().FindField(acronym)) return false;
        const auto* entry =
            dynamic_cast<const QvMeta::CAcronym*>(catalog.FindObject(acronym, QvMeta::kAcronym));
        return entry && entry->IsVisible();
    };
    bid = visible("I_BIDTOTALSIZE");
    ask = visible("I_ASKTOTALSIZE");
}

void COrderBookWindow::PutCellText(NMLVDISPINFO& info) {
    if (!(info.item.mask & LVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0) return;
    // The list reads the text after the notification: it is kept until the next one.
    m_cellText = CellText(info.item.iItem, info.item.iSubItem);
    // strncpy adds no terminator when the text fills the count, so the last place is set by hand:
    // with cchTextMax 10, at most 9 characters are copied and index 9 becomes zero.
    std::strncpy(info.item.pszText, m_cellText.c_str(), static_cast<size_t>(info.item.cchTextMax) - 1);
    info.item.pszText[info.item.cchTextMax - 1] = 0;
}
