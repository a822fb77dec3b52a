// The desktop: the live main window captured into a desktop record and rebuilt from one, the exit
// file written at close and read at start, and the "Конфигурация" commands of the File menu.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/kernel/File.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/controls/Tab.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "platform/ui/frame/Frame.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/FileNames.h"
#include "terminal/foundation/ui/DialogOwner.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/mainframe/ui/MainFrameServices.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/protocol/controller/BaseController.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/mainframe/DeskResource.h"
#include "terminal/res/mainframe/Resource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tableview/ui/TableView.h"
#include "terminal/templates/TableViewLook.h"

namespace mainframe {
namespace {

// OnDesktopCommand matches these four ids, one for each configuration command;
// ID_VIEW_SINGLE_WINDOW is not handled there but is sent by RestoreDesktop to switch the single
// window mode.
constexpr UINT ID_CONFIG_NEW = 33055;
constexpr UINT ID_CONFIG_OPEN = 33056;
constexpr UINT ID_CONFIG_SAVE = 33057;
constexpr UINT ID_CONFIG_SAVE_AS = 33058;
constexpr UINT ID_VIEW_SINGLE_WINDOW = 32971;

// Record kinds kept in CViewConfig::atype. CaptureDesktop writes desks and panes under these
// values and RestoreWindow branches on them, so the two must agree; a kind not named here is
// looked up in m_restorers.
constexpr int kKindTableView = 0;
constexpr int kKindWorkspace = 2;
constexpr int kKindPane = 5;
constexpr int kKindStoredTable = 9;

// GetExitDesktopPath picks between the two names by the interface language, so a desktop saved
// under one language is not the one looked for under the other.
constexpr char kExitFile[] = "сохраненная при выходе.xml";
constexpr char kExitFileEnglish[] = "last.xml";
constexpr char kConfigFilterName[] = "Конфигурация (*.xml)";
constexpr char kMarketWarningCaption[] = "Внимание, пользователь!";
constexpr char kMarketWarningText[] =
    "В загружаемой конфигурации открыты окна с данными рынков, отсутствующих в списке. Настройка рынков "
    "осуществляется в Меню: Вид -> Выбрать рынки.";
constexpr char kStartFailureCaption[] = "Внимание";
constexpr char kStartFailureText[] =
    "Файл конфигурации был удален или поврежден!!! Загружается стандартная конфигурация!!!";

// Logged, not shown.
void LogFailure(const std::string& caption, const std::string& text) {
    // Without a message service the failure is dropped silently, so a caller can use this inside a
    // catch block with no check of its own.
    if (app::IMessages* messages = MainFrameServices().messages)
        messages->ShowError(caption, text, 0, 0, false, true);
}

// Gives the live settings, not a copy: a write through the pointer changes what the program uses
// at once, while the settings file changes only when saveSettings runs. Null when there is no
// window service or no settings, so callers test it.
SGeneralSettings* GeneralSettings() {
    app::IMainWindowServices* window = MainFrameServices().window;
    CSettings* settings = window ? window->GetSettings() : nullptr;
    return settings ? &settings->m_general : nullptr;
}

// The profile had no settings file at this start.
bool IsNewProfile() {
    // Unreachable settings count as an existing profile, which makes OpenStartDesktop report a
    // missing exit file instead of passing over it.
    app::IMainWindowServices* window = MainFrameServices().window;
    const CSettings* settings = window ? window->GetSettings() : nullptr;
    return settings && settings->GetLoadState() == ESettingsLoad::Missing;
}

// A name without a folder lies in the desktop folder.
std::string InConfigFolder(const std::string& name) {
    // "work.xml" becomes the desktop folder plus "work.xml", while "D:/desks/work.xml" is returned
    // as it is. An empty name gives the folder alone, which is where the open dialog then starts.
    return name.find('/') == std::string::npos ? GetDesktopConfigFolder() + name : name;
}

// "{table}.{number}.dat" in the folder, the number not empty.
bool HasStoredTableFile(const std::string& folder, const std::string& table) {
    if (folder.empty()) return false;
    // The folder may come with or without its closing slash; exactly one ends up before the file
    // name.
    const std::string prefix = folder + (folder.back() == '/' ? "" : "/");
    WIN32_FIND_DATA found{};
    // The wildcard is only a first sieve, since "*" also matches an empty part or one with more
    // dots. The loop below checks the parts of each name found.
    const HANDLE find = ::FindFirstFile((prefix + table + ".*.dat").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool stored = false;
    do {
        const std::string name = found.cFileName;
        // For table "Deals_2" the name "Deals_2.17.dat" has dots at 7 and 10, so the middle part
        // is not empty and the rest is ".dat": it counts. "Deals_2..dat" fails because the second
        // dot follows at once, and "Deals_2.1.2.dat" fails because the rest is ".2.dat".
        const size_t first = name.find('.');
        const size_t second = first == std::string::npos ? first : name.find('.', first + 1);
        stored = name.compare(0, first, table) == 0 && second != std::string::npos && second > first + 1 &&
                 name.substr(second) == ".dat";
    } while (!stored && ::FindNextFile(find, &found));
    ::FindClose(find);
    return stored;
}

}  // namespace

// Turns a saved window record into the options OpenTableView takes. The result points into filter
// and placement, which belong to the caller, so both must outlive the returned options and must
// not be reused for another record meanwhile.
TableViewOptions TableViewOptionsOf(const CViewConfig& record, QvDb2::CTableFilter& filter,
                                    WINDOWPLACEMENT& placement) {
    TableViewOptions options;
    options.serverIndex = static_cast<int>(record.srvtype);
    options.table = record.table;
    options.title = record.title;
    options.market = record.market;
    options.instrument = record.sec;
    options.sort = record.sort;
    options.order = record.order != 0;
    options.customSort = record.customsort;
    options.draw = record.draw;
    options.ctxMenu = record.ctxmenu;
    options.totals = record.totals;
    options.columns = record.columnOrder;
    options.sizes = record.columnSizes;
    options.useNumColumn = record.useNumColumn;
    options.sizeNumColumn = record.numColumnSize;
    options.workspace = record.wkspid;
    // The stored table flag comes from the record's kind, not from a field of its own, so
    // RestoreWindow can pass both kinds through the same conversion.
    options.type9 = record.atype == kKindStoredTable;
    if (record.viewSettings) {
        // LoadViewSettings reads from a parent node, so the settings are hung under a temporary
        // one. A clone is attached because the record is const and keeps its own tree.
        Win32::CConfigNode holder("holder");
        holder.AppendChild(record.viewSettings->Clone());
        LoadViewSettings(holder, options.viewSettings);
    }
    options.exportExcel = {static_cast<int>(record.exportOn),
                           record.workbook,
                           record.sheet,
                           static_cast<int>(record.rowNum),
                           static_cast<int>(record.columnNum),
                           static_cast<int>(record.exportTitle)};
    options.composite = record.composite;
    options.compositeDefinition.name = record.compositeName;
    for (const QvDb2::CColumn& column : record.compositeColumns)
        options.compositeDefinition.columns.push_back(CompositeColumnOf(column));
    // Tables and their columns are keyed by position: the second table gets number 1, and the
    // third element of its map is stored under column 2. Reordering compositeTables or a map would
    // therefore change what the view shows.
    for (size_t k = 0; k < record.compositeTables.size(); ++k) {
        STableViewCompositeTable table{static_cast<int>(k), record.compositeTables[k].name, {}};
        for (size_t c = 0; c < record.compositeTables[k].map.size(); ++c)
            table.columns[static_cast<int>(c)] = record.compositeTables[k].map[c];
        options.compositeDefinition.tables.push_back(std::move(table));
    }
    QvDb2::ColumnFilterMap entries;
    for (const auto& [column, entry] : record.filters)
        entries[column] = {entry.con, entry.isNot, entry.values};
    filter.SetValues(entries);
    options.filter = &filter;
    placement = record.placement;
    // A zero length marks a record without a saved placement; savedPlacement is then not set here,
    // and the zeroed structure is not taken for a real position.
    if (placement.length != 0) options.savedPlacement = &placement;
    return options;
}

// Both the save at exit and the load at start go through here, so they meet at the same file as
// long as the language stays the same. Without settings the Russian name is used.
std::string CMainFrame::GetExitDesktopPath() {
    const SGeneralSettings* general = GeneralSettings();
    return GetDesktopConfigFolder() + (general && general->Language == 1 ? kExitFileEnglish : kExitFile);
}

// ---- capture ----

bool CMainFrame::CaptureDesktop(SDesktopConfig& record) {
    try {
        // GetWindowPlacement requires length to be filled in before the call. RestoreDesktop later
        // reads the same field as the sign that a placement was saved.
        record.placement.length = sizeof(WINDOWPLACEMENT);
        if (m_hWnd) GetWindowPlacement(m_hWnd, &record.placement);
        record.commandBarPlacement.length = sizeof(WINDOWPLACEMENT);
        if (m_commandBar) GetWindowPlacement(m_commandBar, &record.commandBarPlacement);
        record.toolbar = m_mainBandShown;
        record.newtoolbar = m_barShown[kMainToolBar];
        record.owntabletoolbar = m_barShown[kOwnTablesToolBar];
        record.prikaztoolbar = m_barShown[kOrdersToolBar];
        record.admintoolbar = m_barShown[kAdminToolBar];
        record.clienttoolbar = m_barShown[kClientsToolBar];
        record.deletetoolbar = m_barShown[kDeleteCancelToolBar];
        record.toolbargraph = m_barShown[kChartsToolBar];
        record.statusbar = m_statusBarShown;
        record.systime = m_showLocalTime;
        record.MBTime = m_showExchangeTime;
        record.FORTSTime = m_showFortsTime;
        // The strip has no flag of its own: a height above zero is what counts as shown, here and
        // in the comparison RestoreDesktop makes.
        record.tabs = m_deskStripHeight > 0;
        record.toolbarLock = m_barsLocked;
        record.unitables = IsSingleWindowMode();
        record.qvtickertape = m_tickerTape;
        // Only the first server's market is kept, and RestoreDesktop hands it back to server 0
        // alone.
        if (app::IServerController* first = Server(0)) record.chosenMarket = first->GetCurrentMarketCode();
        if (const SGeneralSettings* general = GeneralSettings()) {
            record.accessAdminView = general->AccessAdminView;
            record.adminView = general->AdminView;
        }
        record.children.clear();
        record.children.reserve(m_childWindows.size() + static_cast<size_t>(m_desks.GetCount()) + 4);
        // Desk records must come first in children, because RestoreDesktop stops reading desks at
        // the first record of another kind. In these records order is not a sort direction but
        // marks the current desk, and curSelected is the desk's chosen tab.
        for (const SDeskRecord& desk : m_desks.Save()) {
            CViewConfig& entry = record.children.emplace_back();
            entry.atype = kKindWorkspace;
            entry.table = desk.name.substr(0, CViewConfig::kMaxTable);
            entry.wkspid = desk.index;
            entry.order = desk.current ? 1 : 0;
            entry.curSelected = desk.selectedTab;
        }
        // The pane records follow the desks as one unbroken run of four, which RestorePanes reads
        // by position.
        CapturePanes(record.children);
        for (IChildWindowConfiguration* child : m_childWindows) {
            // The inner try keeps a failure to one window: the child that throws is logged and
            // left out, and the loop goes on with the next one.
            try {
                CViewConfig entry;
                if (!child->GetConfiguration(entry, FALSE)) continue;
                // A plain table view with neither a table nor a composite definition has nothing
                // to reopen, so no record is written for it.
                if (entry.atype == kKindTableView && entry.table.empty() && entry.composite == 0) continue;
                // The desk is taken from the live window list, replacing whatever GetConfiguration
                // put there, so a window moved to another desk is saved on the new one.
                entry.wkspid = m_desks.FindDesk(child->GetWindowHandle());
                record.children.push_back(std::move(entry));
            } catch (const Win32::CException& e) {
                LogFailure(e.GetWhere(), e.GetMessage());
            }
        }
        // A window still waiting for its owner stays in the desktop as it was read.
        for (const CViewConfig& waiting : m_waitingWindows) record.children.push_back(waiting);
        SaveBandState(record.bands);
        record.exports.clear();
        // With the service present it supplies the exports and the import settings. Otherwise the
        // copies kept from the last restored desktop are written back, so saving does not lose
        // them.
        if (m_services.saveDesktopExports) {
            m_services.saveDesktopExports(record.exports, record.importSettings);
        } else {
            for (const auto& element : m_desktopExports) record.exports.push_back(element->Clone());
            record.importSettings = m_desktopImport ? m_desktopImport->Clone() : nullptr;
        }
    } catch (const Win32::CException& e) {
        LogFailure(e.GetWhere(), e.GetMessage());
    }
    return true;
}

// Adds one record for each pane, in the order clients, information, events, files, even for a pane
// that has no window. RestorePanes finds a record by its position, so skipping one would give the
// later panes the wrong data.
void CMainFrame::CapturePanes(std::vector<CViewConfig>& records) const {
    for (EDockingPane pane : {kClientsPane, kInfoPane, kEventsPane, kFilesPane}) {
        CViewConfig& entry = records.emplace_back();
        entry.atype = kKindPane;
        // The largest DWORD stands for "no bar". It lies outside the pane numbers, so RestorePanes
        // reads it as a pane that shares no box.
        entry.dockBar = static_cast<DWORD>(-1);
        const HWND window = m_panes[pane];
        DockPanePlacement placement;
        if (!window || !GetDockPanePlacement(window, &placement)) continue;
        entry.dockPos.visible = IsPaneVisible(pane) ? 1 : 0;
        entry.dockPos.docking = placement.floated ? 0 : 1;
        entry.dockPos.dockSide = placement.side;
        entry.dockPos.rect = placement.floating;
        if (placement.floated) {
            entry.dockPos.words[0] = static_cast<DWORD>(placement.floating.left);
            entry.dockPos.words[1] = static_cast<DWORD>(placement.floating.top);
            entry.dockPos.words[2] = static_cast<DWORD>(placement.floating.right);
            entry.dockPos.words[3] = static_cast<DWORD>(placement.floating.bottom);
        } else {
            // What the words hold depends on docking. A floating pane stores left, top, right and
            // bottom. A docked one stores its side in the first word and its thickness in the
            // third for left or right, or in the fourth for the other sides: docked left at 200
            // gives words[2] = 200.
            entry.dockPos.words[0] = static_cast<DWORD>(placement.side);
            const bool across = placement.side == DOCK_LEFT || placement.side == DOCK_RIGHT;
            entry.dockPos.words[across ? 2 : 3] = static_cast<DWORD>(std::max(placement.size, 0));
        }
        // The panes that share one box carry the first one's number as their bar.
        int box = pane;
        // The test for a non-null pane window matters: without it, an empty sharesBoxWith would
        // equal the empty slot of an absent pane. When nothing matches, box stays the pane's own
        // number, meaning a box of its own.
        for (int other = 0; other < kDockingPaneCount; ++other)
            if (m_panes[other] && m_panes[other] == placement.sharesBoxWith) box = other;
        entry.dockBar = static_cast<DWORD>(box);
        entry.dockPos.index = static_cast<DWORD>(pane);
        if (pane == kClientsPane && m_services.saveClientsPane)
            entry.privateNode = m_services.saveClientsPane();
    }
}

// ---- restore ----

void CMainFrame::ToggleTo(UINT command, bool live, bool wanted) {
    // The commands flip a state instead of setting it, so one is sent only when the live state
    // differs from the wanted one. SendMessage returns after the command has been handled, so the
    // next comparison in RestoreDesktop sees the new state.
    if (live != wanted) SendMessage(m_hWnd, WM_COMMAND, command, 0);
}

void CMainFrame::CloseAllChildWindows() {
    // The windows are hidden before the first is closed, so they leave the screen together. The
    // move and size flags make the zero coordinates meaningless.
    for (IChildWindowConfiguration* child : m_childWindows)
        if (const HWND window = child->GetWindowHandle(); IsWindow(window))
            SetWindowPos(window, nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    // Each child leaves the list as its window goes; one that cannot go is dropped from it.
    while (!m_childWindows.empty()) {
        // Each turn must shorten the list or the loop would not end. If the same child is still in
        // front after Close, it is removed by hand. The pointer is only compared at that point,
        // since the child may already be gone.
        IChildWindowConfiguration* first = m_childWindows.front();
        first->Close();
        if (!m_childWindows.empty() && m_childWindows.front() == first) RemoveChildWindow(first);
    }
}

void CMainFrame::ResetDesks() {
    // The desk list and the tab strip hold the same desks, so they are emptied together; clearing
    // one alone would leave tabs that match no desk.
    m_desks.Clear();
    if (m_deskStrip) SendMessage(m_deskStrip, TCM_DELETEALLITEMS, 0, 0);
}

// Replaces the whole live desktop, and the order matters. Old windows and desks go first, then the
// frame and its bars are set, then desks are created, then panes and windows that join them, and
// last the current desk is shown. Does nothing without a window or in the reduced mode.
void CMainFrame::RestoreDesktop(const SDesktopConfig& record) {
    if (!m_hWnd || m_reduced) return;
    platform::ui::WaitCursor wait;
    CloseAllChildWindows();
    ResetDesks();

    if (record.placement.length != 0) {
        // Works on a copy because showCmd is adjusted. A frame saved minimized comes back at its
        // normal size. A frame still hidden takes its saved rectangle but stays hidden, unless it
        // was maximized, in which case it is shown maximized here.
        WINDOWPLACEMENT placement = record.placement;
        if (placement.showCmd == SW_SHOWMINIMIZED || placement.showCmd == SW_MINIMIZE)
            placement.showCmd = SW_SHOWNORMAL;
        // A frame not shown yet is shown by the program's start.
        if (!IsWindowVisible(m_hWnd) && placement.showCmd != SW_SHOWMAXIMIZED) placement.showCmd = SW_HIDE;
        SetWindowPlacement(m_hWnd, &placement);
    }
    ToggleTo(33103, m_barShown[kChartsToolBar], record.toolbargraph != 0);
    ToggleTo(ID_VIEW_STATUS_BAR, m_statusBarShown, record.statusbar != 0);
    ToggleTo(ID_VIEW_HIDE_TABS, m_deskStripHeight > 0, record.tabs != 0);
    ToggleTo(ID_VIEW_SINGLE_WINDOW, IsSingleWindowMode(), record.unitables != 0);
    ToggleTo(33269, m_barShown[kMainToolBar], record.newtoolbar != 0);
    ToggleTo(33267, m_barShown[kOrdersToolBar], record.prikaztoolbar != 0);
    ToggleTo(33265, m_barShown[kOwnTablesToolBar], record.owntabletoolbar != 0);
    ToggleTo(33271, m_barShown[kAdminToolBar], record.admintoolbar != 0);
    ToggleTo(33355, m_barShown[kClientsToolBar], record.clienttoolbar != 0);
    ToggleTo(33430, m_barShown[kDeleteCancelToolBar], record.deletetoolbar != 0);
    // Set directly, not through ToggleTo, so the menu check must be updated by hand to match.
    m_barsLocked = record.toolbarLock != 0;
    UISetCheck(ID_VIEW_LOCK_TOOLBARS, m_barsLocked);
    ToggleTo(ID_VIEW_LOCAL_TIME, m_showLocalTime, record.systime != 0);
    ToggleTo(ID_VIEW_EXCHANGE_TIME, m_showExchangeTime, record.MBTime != 0);
    ToggleTo(ID_VIEW_FORTS_TIME, m_showFortsTime, record.FORTSTime != 0);
    // The tape comes back as the desktop had it; it waits for the server's data when it must.
    const SFrameServices::STickerTape& tape = m_services.tickerTape;
    // The live state is asked from the service, not from m_tickerTape, and show is called only on
    // a difference. A missing shown callback counts as a hidden tape.
    if (tape.show && (record.qvtickertape != 0) != (tape.shown && tape.shown()))
        tape.show(record.qvtickertape != 0);
    // Read back after the call, because the tape may not be up yet; the menu check then follows
    // what is really on screen. Without the callback the saved wish is taken as it is.
    m_tickerTape = tape.shown ? tape.shown() : record.qvtickertape != 0;
    UISetCheck(kTickerTapeCommand, m_tickerTape);

    if (SGeneralSettings* general = GeneralSettings()) {
        general->AccessAdminView = record.accessAdminView;
        // The view mode is taken over only when the record has access switched on; otherwise the
        // present AdminView stays as it was.
        if (record.accessAdminView == 1) general->AdminView = record.adminView;
    }
    SetChosenMarket(record.chosenMarket);
    // The choice is remembered by SetChosenMarket in either case, but the server is told only when
    // the record names a market and server 0 is ready for it.
    if (!record.chosenMarket.empty() && Server(0) && Server(0)->IsReady())
        if (app::IServerAccess* servers = MainFrameServices().servers)
            servers->SetCurrentMarket(0, record.chosenMarket.c_str());
    BuildMenus(7);

    // The leading desk records; the windows then join their desks, the current one shown.
    int current = 0;
    std::map<int, int> selectedTabs;
    // Each AddDesk puts the new desk last, so its index is the count less one. With three desk
    // records of which the second has order set, current ends as 1. The saved tabs are kept under
    // the same indexes for the activation further down.
    for (const CViewConfig& entry : record.children) {
        if (entry.atype != kKindWorkspace) break;
        AddDesk(entry.table);
        selectedTabs[m_desks.GetCount() - 1] = entry.curSelected;
        if (entry.order != 0) current = m_desks.GetCount() - 1;
    }
    // A record without desks, such as the blank one OnConfigNew passes, still gets one desk, so
    // that SelectDesk and the windows have somewhere to go.
    if (m_desks.GetCount() == 0) AddDesk(platform::ui::LoadStringText(IDS_DESK_MAIN));
    SelectDesk(current);

    const auto pane = std::find_if(record.children.begin(), record.children.end(),
                                   [](const CViewConfig& entry) { return entry.atype == kKindPane; });
    // RestorePanes reads a fixed number of records from this pointer, so a list that ends too soon
    // is not passed on and the panes stay as they are.
    if (pane != record.children.end() && record.children.end() - pane >= kDockingPaneCount)
        RestorePanes(&*pane);

    // Records left waiting by the previous desktop must go before RestoreWindows adds new ones, or
    // windows of the old desktop would open in this one. The flag is reset so the new desktop can
    // report its own.
    m_waitingWindows.clear();
    m_waitingTold = false;
    RestoreWindows(record);

    RestoreBandState(record.bands);
    m_desktopExports.clear();
    // A copy is kept even when the service takes the exports, because CaptureDesktop falls back on
    // it when there is no service to ask.
    for (const auto& element : record.exports) m_desktopExports.push_back(element->Clone());
    m_desktopImport = record.importSettings ? record.importSettings->Clone() : nullptr;
    if (m_services.loadDesktopExports)
        m_services.loadDesktopExports(record.exports, record.importSettings.get());

    // The current desk's windows show, and its remembered tab comes to the front.
    for (const HWND window : m_desks.GetWindows(m_desks.GetCurrent())) {
        const auto saved = m_restoredPlacements.find(window);
        // A window without a remembered placement gets a zeroed one, whose zero length makes
        // ShowRestoredWindow just show it.
        ShowRestoredWindow(window, saved == m_restoredPlacements.end() ? WINDOWPLACEMENT{} : saved->second);
    }
    // The map is keyed by window handles, which the system can reuse after a window is gone, so it
    // is not carried beyond this restore.
    m_restoredPlacements.clear();
    const std::vector<HWND>& windows = m_desks.GetWindows(m_desks.GetCurrent());
    const auto tab = selectedTabs.find(m_desks.GetCurrent());
    if (!windows.empty() && m_mdiClient) {
        // The saved tab may no longer exist when some windows did not come back: index 5 with
        // three windows falls back to 0, and so does a negative one.
        const size_t index =
            tab != selectedTabs.end() && tab->second >= 0 && static_cast<size_t>(tab->second) < windows.size()
                ? static_cast<size_t>(tab->second)
                : 0;
        SendMessage(m_mdiClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(windows[index]), 0);
    }
    UpdateLayout();
    OnIdle();

    // A view that converted an old template names the new ones only in a file written again.
    const SGeneralSettings* general = GeneralSettings();
    if (general && !general->LastConfigFileName.empty() && AnyViewConvertedOldTemplate())
        SaveDesktopToFile(InConfigFolder(general->LastConfigFileName));
}

// Makes a window of the current desk visible without taking the focus, except for a maximized one.
// The tab is shown first, then the window itself.
void CMainFrame::ShowRestoredWindow(HWND window, const WINDOWPLACEMENT& saved) {
    ShowMdiChildTab(window, TRUE);
    if (saved.length == 0) {
        ShowWindow(window, SW_SHOWNA);
        return;
    }
    // A window saved on a desk that was not shown has no show state of its own.
    WINDOWPLACEMENT placement = saved;
    // A saved hidden or minimized state would leave the window out of sight, so anything but
    // maximized is shown at its normal rectangle without activation.
    if (placement.showCmd != SW_SHOWMAXIMIZED) placement.showCmd = SW_SHOWNOACTIVATE;
    SetWindowPlacement(window, &placement);
}

// Tries again the windows whose restorer was not ready during RestoreWindow. Each record ends in
// one of three ways: it goes back to the waiting list, it opens, or its failure is logged and it
// is not tried again.
void CMainFrame::RestoreWaitingWindows() {
    if (!m_hWnd || m_destroyed || m_waitingWindows.empty()) return;
    std::vector<CViewConfig> waiting;
    // The list is swapped out first because records that are still not ready are pushed back into
    // m_waitingWindows inside the loop; walking that same vector would invalidate the iteration.
    waiting.swap(m_waitingWindows);
    std::vector<std::string> stillWaiting;
    for (CViewConfig& entry : waiting) {
        const SWindowRestorer& restorer = m_restorers[entry.atype];
        // A restorer without a ready callback counts as ready at once, as in RestoreWindow.
        if (restorer.ready && !restorer.ready()) {
            stillWaiting.push_back(restorer.name);
            m_waitingWindows.push_back(std::move(entry));
            continue;
        }
        HWND window = nullptr;
        try {
            window = restorer.open(entry, false);
        } catch (const Win32::CException& e) {
            LogFailure(e.GetWhere(), e.GetMessage());
        } catch (...) {
        }
        // Both an exception and a null result from open end up here, so even a failure swallowed
        // by the last catch leaves a line in the log.
        if (!window) {
            LogFailure("", "Окно \"" + restorer.name + "\" из сохраненной конфигурации не восстановлено.");
            continue;
        }
        // A window of another desk is not shown now, since only the current desk's windows may be
        // visible.
        if (m_desks.FindDesk(window) == m_desks.GetCurrent()) ShowRestoredWindow(window, entry.placement);
    }
    // Told once a desktop: the windows stay waiting, and in the desktop saved at exit.
    if (stillWaiting.empty() || m_waitingTold || !AllServersLoaded()) return;
    m_waitingTold = true;
    for (const std::string& name : stillWaiting)
        LogFailure("", "Окно \"" + name + "\" не восстановлено: сервер не дал для него данных. Оно останется в конфигурации.");
}

bool CMainFrame::AnyViewConvertedOldTemplate() const {
    for (IChildWindowConfiguration* child : m_childWindows) {
        const auto* frame = dynamic_cast<const CChildFrame*>(child);
        // The casts do the filtering: a child that is not a CChildFrame, or a frame whose view is
        // absent or not a CTableView, yields null and is passed over.
        const auto* view = frame ? dynamic_cast<const CTableView*>(frame->GetView()) : nullptr;
        if (view && view->ConvertedOldTemplate()) return true;
    }
    return false;
}

void CMainFrame::RestoreWindows(const SDesktopConfig& record) {
    // The flag is gathered over the whole list and shown once at the end, so five windows with
    // absent markets give one message, not five.
    bool marketWarning = false;
    for (const CViewConfig& entry : record.children) {
        try {
            RestoreWindow(entry, marketWarning);
        } catch (const Win32::CException& e) {
            LogFailure(e.GetWhere(), e.GetMessage());
        } catch (...) {
            // One window's failure is not the desktop's.
        }
    }
    if (marketWarning)
        if (app::IMessages* messages = MainFrameServices().messages)
            messages->ShowError(kMarketWarningCaption, kMarketWarningText, 0, 0, true, true);
}

// Opens one window from its record. Desk and pane records return at once because RestoreDesktop
// has dealt with them already. A market missing from the list only raises the warning flag; the
// window is still opened.
void CMainFrame::RestoreWindow(const CViewConfig& entry, bool& marketWarning) {
    switch (entry.atype) {
        case kKindWorkspace:
        case kKindPane:
            return;
        case kKindTableView:
        case kKindStoredTable: {
            const int server = static_cast<int>(entry.srvtype);
            // The rows must be in the data source before the view opens on them, so a stored table
            // that cannot be loaded gets no window.
            if (entry.atype == kKindStoredTable && !LoadStoredTable(server, entry.table)) return;
            if (!entry.market.empty() && m_services.isMarketShown && !m_services.isMarketShown(entry.market))
                marketWarning = true;
            // These two locals are what the options point to; they live until OpenTableView has
            // returned.
            QvDb2::CTableFilter filter;
            WINDOWPLACEMENT placement{};
            const TableViewOptions options = TableViewOptionsOf(entry, filter, placement);
            const HWND window =
                OpenTableView(options, entry.atype == kKindStoredTable, entry.privateNode.get());
            // Remembered by handle so that RestoreDesktop can apply the placement once the
            // window's desk is the one on screen.
            if (window) m_restoredPlacements[window] = entry.placement;
            return;
        }
        default:
            if (const auto restorer = m_restorers.find(entry.atype); restorer != m_restorers.end()) {
                if (restorer->second.ready && !restorer->second.ready()) {
                    // The record is copied, because the desktop record it comes from is a local of
                    // the caller and ends with the restore. RestoreWaitingWindows opens it later.
                    m_waitingWindows.push_back(entry);
                    return;
                }
                const HWND window = restorer->second.open(entry, false);
                if (window) m_restoredPlacements[window] = entry.placement;
            }
            return;
    }
}

// A stored table "{base}_{n}" is a private copy of a catalog table whose rows the terminal keeps in the
// server's data folder. Its name becomes a file name there: only a name that stays in the folder, of a
// copy of a table the catalog knows, with a file of its rows.
bool CMainFrame::LoadStoredTable(int serverIndex, const std::string& table) {
    // The last underscore splits the name: "My_Deals_3" has the base "My_Deals". A name without
    // one, or one that begins with its only underscore such as "_3", has no base and is refused.
    const size_t split = table.rfind('_');
    if (split == std::string::npos || split == 0 || !IsValidFileName(table) ||
        !QvDb2::IsValidTableFileName(table))
        return false;
    const std::string baseName = table.substr(0, split);
    app::IServerController* server = Server(serverIndex);
    QvController::CBaseController* controller = server ? server->GetBaseController() : nullptr;
    QvController::CBaseDataSrc* source = controller ? controller->GetDataSource() : nullptr;
    // These checks come before AddTableCopy, so a refused name leaves the catalog untouched. The
    // base must be a known table that is not itself a copy.
    if (!source || !IsTableKnown(serverIndex, baseName) || IsCopyTable(serverIndex, baseName) ||
        !m_services.dataFolder || !HasStoredTableFile(m_services.dataFolder(serverIndex), table))
        return false;
    QvMeta::CCatalog& catalog = controller->GetCatalog();
    // The copy may already be in the catalog, for example when the same desktop is opened twice;
    // it is then used again instead of being added a second time.
    if (!catalog.FindObject(table)) controller->AddTableCopy(baseName, table, true);
    // A table of the server's own under that name is not a copy to read from a file.
    const QvMeta::CCatalogObject* copy = catalog.FindObject(table, QvMeta::kTable);
    if (!copy || copy->GetType() != QvMeta::CTable::kCopyType) return false;
    QvDb2::CTable* stored = source->GetTable(table.c_str());
    // As with the catalog entry, an existing table is kept and one is created only when the data
    // source has none under this name.
    if (!stored) {
        source->CreateCatalogTable(*copy, nullptr, controller->GetDataFolder(), true);
        stored = source->GetTable(table.c_str());
    }
    // Loading from files makes sense only for a table kept on disk, so any other ends in false and
    // RestoreWindow opens no view.
    if (!stored || !stored->IsDiskBased()) return false;
    stored->loadDbData(true);
    return true;
}

// The four records in the order clients, information, events, files; a pane that shares a box is
// placed after the pane it shares it with.
void CMainFrame::RestorePanes(const CViewConfig* first) {
    constexpr EDockingPane kOrder[kDockingPaneCount] = {kClientsPane, kInfoPane, kEventsPane, kFilesPane};
    std::vector<int> order;
    for (int k = 0; k < kDockingPaneCount; ++k) order.push_back(k);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const auto boxOf = [&](int k) {
            const DWORD bar = first[k].dockBar;
            // Gives 1 for a pane that names another pane's box and 0 otherwise; the "no bar" value
            // is out of range and gives 0. If information names the events pane, the keys are 0,
            // 1, 0, 0 and the stable sort places clients, events, files, then information.
            return bar < static_cast<DWORD>(kDockingPaneCount) && static_cast<int>(bar) != kOrder[k] ? 1 : 0;
        };
        return boxOf(a) < boxOf(b);
    });
    for (int k : order) {
        const CViewConfig& entry = first[k];
        const HWND window = m_panes[kOrder[k]];
        if (!window) continue;
        DockPanePlacement placement;
        placement.floated = entry.dockPos.docking == 0 ? TRUE : FALSE;
        placement.side = entry.dockPos.dockSide;
        placement.floating = entry.dockPos.rect;
        const bool across = placement.side == DOCK_LEFT || placement.side == DOCK_RIGHT;
        // The limit is applied while the value is still unsigned. A damaged 0xFFFFFFFF thus
        // becomes 4096, where casting it first would give -1.
        placement.size = static_cast<int>(std::min<DWORD>(entry.dockPos.words[across ? 2 : 3], 4096));
        // The range test guards the index into m_panes, and a pane that carries its own number has
        // a box of its own, so no partner is set.
        if (entry.dockBar < static_cast<DWORD>(kDockingPaneCount) &&
            static_cast<int>(entry.dockBar) != kOrder[k])
            placement.sharesBoxWith = m_panes[entry.dockBar];
        SetDockPanePlacement(window, placement, entry.dockPos.visible != 0);
        // The private data is loaded only after the clients pane has its place, and only when both
        // the record and the service have something to do it with.
        if (kOrder[k] == kClientsPane && entry.privateNode && m_services.loadClientsPane)
            m_services.loadClientsPane(*entry.privateNode);
    }
    OnIdle();
}

// ---- files ----

bool CMainFrame::SaveDesktopToFile(const std::string& path) {
    try {
        // Declared inside the try, so it is gone before a catch block puts up its message.
        platform::ui::WaitCursor wait;
        SDesktopConfig record;
        CaptureDesktop(record);
        return record.Save(path);
    } catch (const Win32::CException& e) {
        Ask(std::string("Ошибка сохранения конфигурации. Причина: \n") + e.GetMessage(), "Ошибка",
            MB_ICONERROR);
    } catch (...) {
        Ask("Файл не является файлом конфигурации или произошла ошибка сохранения конфигурации!", "Ошибка",
            MB_ICONERROR);
    }
    return false;
}

void CMainFrame::SaveExitDesktop() {
    const SGeneralSettings* general = GeneralSettings();
    // The reduced mode writes nothing, so it cannot overwrite the full desktop kept from an
    // earlier run.
    if (!m_reduced && general && general->ConfigAutoSave) SaveDesktopToFile(GetExitDesktopPath());
}

// Brings back the desktop left at the last exit, if the settings ask for it. When the file cannot
// be restored, its content is set aside, the user is told, and an empty desktop with one desk is
// built and saved in its place.
void CMainFrame::OpenStartDesktop() {
    const SGeneralSettings* general = GeneralSettings();
    if (m_reduced || !general || !general->ConfigAutoOpen) return;
    const std::string path = GetExitDesktopPath();
    // A new profile has no desktop to bring back yet: nothing was lost.
    if (IsNewProfile() && ::GetFileAttributes(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    bool restored = false;
    try {
        platform::ui::WaitCursor wait;
        SDesktopConfig record;
        // A false from Load and a thrown exception both leave restored unset and take the same
        // recovery path below.
        if (record.Load(path)) {
            RestoreDesktop(record);
            restored = true;
        }
    } catch (const Win32::CException& e) {
        LogFailure(e.GetWhere(), e.GetMessage());
    }
    if (restored) return;
    // What could not be read stays beside, and the desktop starts as a fresh frame's.
    if (::GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        ::CopyFile(path.c_str(), (path + ".bak").c_str(), FALSE);
    Ask(kStartFailureText, kStartFailureCaption, MB_ICONWARNING | MB_TOPMOST);
    // A restore that threw halfway may have left windows and desks behind, so both are cleared
    // before the single main desk is added.
    CloseAllChildWindows();
    ResetDesks();
    AddDesk(platform::ui::LoadStringText(IDS_DESK_MAIN));
    // Writing the fresh desktop at once gives the next start a file it can read, instead of the
    // same warning again.
    if (!SaveDesktopToFile(path))
        Ask(platform::ui::LoadStringText(IDS_CONFIG_NOT_CONFIGURATION),
            platform::ui::LoadStringText(IDS_ERROR_CAPTION), MB_ICONERROR);
}

// ---- the commands ----

bool CMainFrame::OnDesktopCommand(UINT id) {
    switch (id) {
        case ID_CONFIG_NEW:
            OnConfigNew();
            return true;
        case ID_CONFIG_OPEN:
            OnConfigOpen();
            return true;
        case ID_CONFIG_SAVE:
            OnConfigSave();
            return true;
        case ID_CONFIG_SAVE_AS:
            OnConfigSaveAs();
            return true;
        case ID_VIEW_LOCK_TOOLBARS:
            m_barsLocked = !m_barsLocked;
            UISetCheck(id, m_barsLocked);
            return true;
        default:
            return false;
    }
}

// The path goes in as the suggestion and comes out as the choice. A chooser supplied by the
// services takes the place of the system dialog; false means nothing was chosen and the callers
// stop there.
bool CMainFrame::ChooseConfigFile(bool save, std::string& path) {
    if (m_services.chooseConfigFile) return m_services.chooseConfigFile(save, path);
    const FileFilter filter = {{kConfigFilterName, "*.xml"}};
    const HWND owner = ActiveWindowOr(m_hWnd);
    return save ? ChooseSaveFile(owner, filter, path, "xml") : ChooseOpenFile(owner, filter, path);
}

void CMainFrame::OnConfigNew() {
    if (Ask(platform::ui::LoadStringText(IDS_CONFIG_NEW_CONFIRM),
            platform::ui::LoadStringText(IDS_WARNING_CAPTION), MB_ICONQUESTION | MB_YESNO) != IDYES)
        return;
    platform::ui::WaitCursor wait;
    // A blank record passed to RestoreDesktop is what empties the desktop; only the tab strip is
    // asked for. LastConfigFileName is left alone, so a later OnConfigSave still writes to that
    // file.
    SDesktopConfig record;
    record.tabs = 1;
    RestoreDesktop(record);
}

// A file that is no desktop of this program changes nothing, the name used last included.
void CMainFrame::OnConfigOpen() {
    SGeneralSettings* general = GeneralSettings();
    std::string path = InConfigFolder(general ? general->LastConfigFileName : std::string());
    if (!ChooseConfigFile(false, path)) return;
    bool opened = false;
    try {
        platform::ui::WaitCursor wait;
        SDesktopConfig record;
        // The file is read completely into the record before RestoreDesktop touches a window, so a
        // refused file leaves the live desktop standing.
        if (record.Load(path)) {
            RestoreDesktop(record);
            opened = true;
        }
    } catch (const Win32::CException& e) {
        LogFailure(e.GetWhere(), e.GetMessage());
    }
    if (!opened) {
        Ask(platform::ui::LoadStringText(IDS_CONFIG_NOT_CONFIGURATION),
            platform::ui::LoadStringText(IDS_ERROR_CAPTION), MB_ICONERROR);
        return;
    }
    if (general) general->LastConfigFileName = path;
    if (m_services.saveSettings) m_services.saveSettings();
}

void CMainFrame::OnConfigSave() {
    const SGeneralSettings* general = GeneralSettings();
    if (!general) return;
    const std::string path = InConfigFolder(general->LastConfigFileName);
    const bool saved = SaveDesktopToFile(path);
    // The exit file is brought up to date too, so a session that ends without a normal close still
    // starts from this state next time.
    if (saved && general->ConfigAutoSave) SaveDesktopToFile(GetExitDesktopPath());
    // The save shows nothing else: the status bar says how it went.
    if (m_statusBar.m_hWnd)
        m_statusBar.SetPaneText(
            platform::ui::ID_DEFAULT_PANE,
            ((saved ? "Конфигурация сохранена: " : "Конфигурация не сохранена: ") + path).c_str());
}

void CMainFrame::OnConfigSaveAs() {
    SGeneralSettings* general = GeneralSettings();
    if (!general) return;
    std::string path = InConfigFolder(general->LastConfigFileName);
    if (!ChooseConfigFile(true, path)) return;
    if (!SaveDesktopToFile(path)) {
        Ask("Ошибка сохранения конфигурации в файл \"" + path + "\"!", "Ошибка", MB_ICONERROR);
        return;
    }
    // Set only after the save has succeeded, so the remembered name refers to a file that was
    // written.
    general->LastConfigFileName = path;
    if (m_services.saveSettings) m_services.saveSettings();
    if (general->ConfigAutoSave) SaveDesktopToFile(GetExitDesktopPath());
}

}  // namespace mainframe
