// The order books the frame opens: the extended one from the "Стакан" command on the instrument selected
// in the active child, from the application controller and from a desktop; the classic one for whoever
// asks the frame. And the chart windows: from "Графики…", from the application controller with a
// "graph" element, from a desktop and for a completed data request.
#include <algorithm>

#include "terminal/app/Model.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/controls/ChildFrameView.h"
#include "terminal/controls/GDIManager.h"
#include "terminal/foundation/Exception.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/mainframe/ui/MainFrameServices.h"
#include "terminal/tableview/ui/TableView.h"
#include "terminal/tables/Table.h"

namespace mainframe {
namespace {

// Serves as the key for the window icon of both kinds of book, the classic one included.
constexpr char kOrderBookExTable[] = "Расширенные КВП";
// The two kinds are compared with the atype that an open child reports, which is how OpenBookFrame
// tells an extended book from a classic one.
constexpr int kOrderBookExKind = 11;
constexpr int kOrderBookKind = 1;
constexpr int kChartIcon = 450;

}  // namespace

// The factory is passed on as a function and not called here, so no view is created when a visible
// book of the instrument already exists.
HWND CMainFrame::OpenOrderBookEx(int serverIndex, const std::string& board, const std::string& code,
                                 const Win32::CConfigNode* element, const SChildPlacement& placement) {
    if (!m_services.makeOrderBookEx) return nullptr;
    return OpenBookFrame(
        kOrderBookExKind, [&] { return m_services.makeOrderBookEx(serverIndex, board, code); }, serverIndex,
        board, code, element, placement);
}

// Works as the extended variant does, with the column widths handed to the factory. The lambda
// captures by reference, which is enough because OpenBookFrame calls it before returning.
HWND CMainFrame::OpenOrderBook(int serverIndex, const std::string& board, const std::string& code,
                               const std::map<int, int>* widths, const Win32::CConfigNode* element,
                               const SChildPlacement& placement) {
    if (!m_services.makeOrderBook) return nullptr;
    return OpenBookFrame(
        kOrderBookKind, [&] { return m_services.makeOrderBook(serverIndex, board, code, widths); },
        serverIndex, board, code, element, placement);
}

// Shared path of both books: look for an open one, otherwise make the view, frame it, open the
// window and load the state. Returns the window found or made, or null.
HWND CMainFrame::OpenBookFrame(int kind, const std::function<std::unique_ptr<IChildFrameView>()>& make,
                               int serverIndex, const std::string& board, const std::string& code,
                               const Win32::CConfigNode* element, const SChildPlacement& placement) {
    // A book needs an instrument code, while an empty board is accepted.
    if (!m_mdiClient || code.empty()) return nullptr;
    // A visible book of the instrument comes to the front instead of a second one; a desktop's books
    // have their desk and may repeat.
    if (placement.workspace == -1) {
        // The loop runs over a copy, because the calls in it execute code of the child windows,
        // and a change to m_childWindows during the walk would invalidate its iterators.
        const std::vector<IChildWindowConfiguration*> children = m_childWindows;
        for (IChildWindowConfiguration* child : children) {
            CViewConfig config;
            // Kind, server, board and code must all agree and the window must be visible. An
            // extended and a classic book of one instrument can therefore be open together, and a
            // hidden book does not stop a new one.
            if (!child->GetConfiguration(config, TRUE) || config.atype != kind ||
                static_cast<int>(config.srvtype) != serverIndex || config.market != board ||
                config.sec != code || !IsWindowVisible(child->GetWindowHandle()))
                continue;
            ::SendMessage(m_mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->GetWindowHandle()), 0);
            // The existing book is returned as it is: the element and placement passed by the
            // caller are not applied to it.
            return child->GetWindowHandle();
        }
    }
    try {
        std::unique_ptr<IChildFrameView> view = make();
        if (!view) return nullptr;
        // The reference is taken before the view moves into the frame, and it is used again only
        // once the window is known to exist.
        IChildFrameView& book = *view;
        const WINDOWPLACEMENT* saved = placement.window.length != 0 ? &placement.window : nullptr;
        auto frame = std::make_unique<CChildFrame>(std::move(view), saved, placement.workspace, this);
        DWORD style = CChildFrame::kFrameStyle & ~WS_VISIBLE;
        if (placement.visible) style |= WS_VISIBLE;
        const HWND window = CChildFrame::Open(std::move(frame), m_mdiClient, style);
        if (!window) return nullptr;
        SetChildIcon(window, kOrderBookExTable);
        // The state is loaded after the window has been opened, so the view is already in its
        // frame.
        book.LoadState(element);
        return window;
    } catch (const Win32::CException& e) {
        // A negative server index is reported to server 0, so the error still finds a log when the
        // book had no valid server.
        if (ITableViewServer* server = ViewServer(std::max(serverIndex, 0)))
            server->LogError(e.GetWhere(), e.GetMessage());
    }
    return nullptr;
}

// Finds the active child, asks it for its selected instrument, fills in code and board from the
// server's model where it can, and opens the extended book. With no matching child nothing
// happens.
void CMainFrame::OpenOrderBookOfActiveChild() {
    const HWND active = GetActiveChild();
    for (IChildWindowConfiguration* child : m_childWindows) {
        if (child->GetWindowHandle() != active) continue;
        SLinkedSelection selection;
        // The child fills the structure through the message and must answer 1. Any other answer,
        // or an empty code, means there is no instrument to open.
        if (child->SendFrameMessage(kLinkGetSelectionMessage, reinterpret_cast<WPARAM>(&selection), 0) != 1 ||
            selection.code.empty())
            return;
        // A table view's row is of that view's server; any other source is of the current one.
        const auto* frame = dynamic_cast<const CChildFrame*>(child);
        // Either cast may give null, for a child that is not a CChildFrame or one whose view is no
        // table. The current server is then used and the model lookup below is skipped.
        const auto* table = frame ? dynamic_cast<const CTableView*>(frame->GetView()) : nullptr;
        // A current index of -1 becomes 0 here; a table view's own index is taken unchanged.
        const int server = table ? table->GetOptions().serverIndex : std::max(CurrentServerIndex(), 0);
        // A row of a single table names its instrument by short name, a family's row by code; a view
        // opened without a market names no board. The model knows both.
        if (table)
            if (app::IServerController* owner = Server(static_cast<size_t>(std::max(server, 0))))
                if (QvModel::CModel* model = owner->GetAccountModel()) {
                    // A trailing '*' marks a family and is cut off before the model is asked:
                    // "QUOTES*" gives family = true and the name "QUOTES".
                    std::string name = table->GetOptions().table;
                    const bool family = !name.empty() && name.back() == '*';
                    if (family) name.pop_back();
                    SSecurityInfo instrument;
                    std::string board;
                    // For a single table the selected text is looked up as a short name and then
                    // replaced by the instrument's code. A board that came with the selection is
                    // kept; the found one only fills a gap.
                    if (!family && model->IsInstrumentOfTable(name, selection.code, board, instrument) &&
                        !instrument.name.empty()) {
                        selection.code = instrument.name;
                        if (selection.board.empty()) selection.board = board;
                    } else if (selection.board.empty()) {
                        // Reached for a family, and for a single table whose lookup found nothing.
                        // The code stays as selected and only the missing board is asked for.
                        model->GetInstrumentsOfTable(name, selection.code, selection.board, instrument);
                    }
                }
        OpenOrderBookEx(server, selection.board, selection.code);
        return;
    }
}

// askForSeries is only handed to the factory: OnNewChart passes true, and a strategy's chart goes
// its own way with false.
HWND CMainFrame::OpenChartWindow(int serverIndex, const Win32::CConfigNode* element,
                                 const SChildPlacement& placement, bool askForSeries) {
    if (!m_mdiClient || !m_services.makeChart) return nullptr;
    std::unique_ptr<IChildFrameView> view = m_services.makeChart(serverIndex, askForSeries);
    if (!view) return nullptr;
    IChildFrameView& chart = *view;
    CChildFrame* childFrame = OpenViewFrame(std::move(view), placement, kChartIcon);
    // When the frame could not be opened the view has gone with it, so the chart reference must
    // not be used past this point.
    if (!childFrame) return nullptr;
    const HWND window = childFrame->m_hWnd;
    chart.LoadState(element);
    // A new chart starts with the tool the tool bar shows.
    if (m_drawingTool != 0)
        if (const HWND client = childFrame->GetClientWindow())
            SendMessage(client, WM_COMMAND, MAKEWPARAM(m_drawingTool, 0), 0);
    return window;
}

// Takes ownership of the view and puts it in a new frame with the given placement and icon. The
// returned pointer does not own the frame, and after a null result the caller's reference to its
// view is no longer valid.
CChildFrame* CMainFrame::OpenViewFrame(std::unique_ptr<IChildFrameView> view,
                                       const SChildPlacement& placement, int icon) {
    const WINDOWPLACEMENT* saved = placement.window.length != 0 ? &placement.window : nullptr;
    auto frame = std::make_unique<CChildFrame>(std::move(view), saved, placement.workspace, this);
    CChildFrame& childFrame = *frame;
    DWORD style = CChildFrame::kFrameStyle & ~WS_VISIBLE;
    if (placement.visible) style |= WS_VISIBLE;
    const HWND window = CChildFrame::Open(std::move(frame), m_mdiClient, style);
    if (!window) return nullptr;
    // Without an icon handle the message is skipped and the frame keeps the icon it has.
    if (const HICON handle = GetGDIManager().GetIcon(icon, 16, 16))
        SendMessage(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(handle));
    return &childFrame;
}

// Opens an empty chart on the trading server and then labels it from the strategy's row. A
// negative server index means there is no trading server, and no window is opened.
HWND CMainFrame::OpenStrategyChart(std::int64_t strategyKey) {
    const int trading = TradingServerIndex();
    if (!m_mdiClient || !m_services.makeChart || trading < 0) return nullptr;
    // The strategy's chart shows its equity at once: it asks for no series.
    std::unique_ptr<IChildFrameView> view = m_services.makeChart(trading, false);
    if (!view) return nullptr;
    IChildFrameView& chart = *view;
    SChildPlacement placement;
    // Icon 0 is passed because the chart icon is set explicitly at the end of this method.
    CChildFrame* childFrame = OpenViewFrame(std::move(view), placement, 0);
    if (!childFrame) return nullptr;
    chart.LoadState(nullptr);
    QvDb2::CTable* strategies = TradingServerTable("S_STRATEGIES");
    if (!strategies) return nullptr;
    try {
        // An exception from here or from the field reads is caught below and reported as an event;
        // the chart window stays open and is still returned.
        const QvDb2::CRow row = strategies->GetRow(CVarType(static_cast<long long>(strategyKey)));
        // The inner lookup supplies the default of the outer one: I_STRATEGYNAME if present,
        // otherwise I_NAME, otherwise -1.
        const int nameColumn =
            strategies->GetColumnIndex("I_STRATEGYNAME", strategies->GetColumnIndex("I_NAME", -1));
        const int clientColumn = strategies->GetColumnIndex("I_CLIENT_NAME", -1);
        const int idColumn = strategies->GetColumnIndex("I_STRATEGYID", -1);
        // A column the table lacks gives an empty text instead of a read with an index of -1; the
        // id below uses -1 for the same case.
        const auto text = [&](int column) {
            return column >= 0 ? row.GetField(static_cast<unsigned>(column)).GetString() : std::string();
        };
        const std::int64_t id = idColumn >= 0 ? row.GetField(static_cast<unsigned>(idColumn)).GetInt64() : -1;
        if (m_services.showStrategyChart)
            m_services.showStrategyChart(chart, text(nameColumn), text(clientColumn), id);
    } catch (const Win32::CException& e) {
        if (app::IMessages* messages = MainFrameServices().messages) messages->AddEvent(0, e.GetMessage());
    } catch (...) {
        if (app::IMessages* messages = MainFrameServices().messages)
            messages->AddEvent(0, "Unknown error accessing table");
    }
    // Runs after a failed read too, since both handlers fall through to here.
    if (const HICON handle = GetGDIManager().GetIcon(kChartIcon, 16, 16))
        SendMessage(childFrame->m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(handle));
    if (m_drawingTool != 0)
        if (const HWND client = childFrame->GetClientWindow())
            SendMessage(client, WM_COMMAND, MAKEWPARAM(m_drawingTool, 0), 0);
    return childFrame->m_hWnd;
}

// Opens a chart with no saved element and a default placement on the current server, or on index 0
// when server access is not available.
void CMainFrame::OnNewChart() {
    const app::IServerAccess* servers = MainFrameServices().servers;
    SChildPlacement placement;
    OpenChartWindow(servers ? servers->GetCurrentServerIndex() : 0, nullptr, placement, true);
}

}  // namespace mainframe
