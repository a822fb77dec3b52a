/*
 * Shows the current server's file log in a virtual list and carries out the commands of its menu.
 * The list is told only a row count; the text of each cell is fetched from the log by row index
 * when the list asks for it. FileLog() finds the log and at the same time moves this window's
 * listener registration to it, so a change of server is noticed on the next call. The commands
 * take no row: Select() first copies an entry into m_selected, and they act on that copy.
 */
#include "terminal/messaging/ui/FilesPane.h"

#include "platform/kernel/Resource.h"
#include "platform/ui/Resource.h"
#include "platform/ui/dialogs/FileDialog.h"
#include "platform/ui/frame/Frame.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/foundation/ui/DialogOwner.h"
#include "terminal/foundation/ui/WorkArea.h"
#include "terminal/messaging/FileLog.h"
#include "terminal/messaging/ui/ReportList.h"
#include "terminal/res/Resource.h"
#include "terminal/res/messaging/Resource.h"
#include "terminal/server/ServerController.h"

namespace {

constexpr LONG kFilesMinWidth = 100;
constexpr LONG kFilesMinHeight = 80;

}  // namespace

CFilesDockingWindow::CFilesDockingWindow(SFilesPaneServices services) : m_services(std::move(services)) {
    res::RegisterAll();
}

CFilesDockingWindow::~CFilesDockingWindow() {
    // The log knows this object by its window handle, so the registration is withdrawn before the
    // window is destroyed.
    if (m_listened) m_listened->RemoveListener(m_hWnd);
    if (m_hWnd) DestroyWindow();
}

HWND CFilesDockingWindow::Create(HWND pane) {
    if (!CreatePaneContent(*this, pane)) return nullptr;
    SetPaneIcon(pane, IDI_FILES_PANE);
    // With LVS_OWNERDATA the list stores no text and asks for it through LVN_GETDISPINFO.
    m_list = CreateReportList(m_hWnd, kList, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDATA,
                              kFileColumns);
    // This first call also registers the window as a listener, which FileLog() does only once
    // m_hWnd exists.
    RefreshList();
    return m_hWnd;
}

CFileLogController* CFilesDockingWindow::FileLog() {
    CServerController* server = m_services.server ? m_services.server() : nullptr;
    CFileLogController* log = server ? &server->GetFileLog() : nullptr;
    // If the server changes from A to B, the next call leaves A's log and joins B's. With no
    // server the log is null and the old registration is just dropped. Before the window exists
    // nothing is registered and m_listened stays as it was.
    if (log != m_listened && m_hWnd) {
        if (m_listened) m_listened->RemoveListener(m_hWnd);
        if (log) log->AddListener(m_hWnd, kRefreshMessage);
        m_listened = log;
    }
    return log;
}

void CFilesDockingWindow::RefreshList() {
    // Fetched before the visibility test, so a hidden pane still moves its registration to the new
    // server's log.
    CFileLogController* log = FileLog();
    const HWND pane = m_hWnd ? GetParent(m_hWnd) : nullptr;
    if (!m_list || !pane || !IsDockingPaneVisible(pane)) return;
    const int count = log ? log->GetCount() : 0;
    // Scrolling happens only when the count differs: going from 10 to 12 entries sets 12 and
    // brings row 11 into view. With an equal count the user's scroll position is left alone.
    if (count != static_cast<int>(SendMessage(m_list, LVM_GETITEMCOUNT, 0, 0))) {
        SendMessage(m_list, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), 0);
        if (count > 0) SendMessage(m_list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(count - 1), FALSE);
    }
    // An entry can change while the count stays the same, so the rows are redrawn in either case
    // and ask for their text again.
    InvalidateRect(m_list, nullptr, TRUE);
    UpdateWindow(m_list);
}

void CFilesDockingWindow::OnGetDispInfo(NMLVDISPINFO& info) {
    CFileLogController* log = FileLog();
    CServerController* server = m_services.server ? m_services.server() : nullptr;
    // m_display is reused from call to call. When the lookup fails it is reset, so the entry of an
    // earlier row is not drawn in this one.
    if (!log || !server || log->GetAt(info.item.iItem, m_display) < 0) m_display = SLogFile();
    // An entry with client id -1 counts as empty and gives a blank cell.
    if (m_display.clientId == static_cast<ULONG>(-1) || !(info.item.mask & LVIF_TEXT)) {
        CopyListText("", info.item.pszText, info.item.cchTextMax);
        return;
    }
    CopyListText(FileCellText(*server, m_display, info.item.iSubItem), info.item.pszText,
                 info.item.cchTextMax);
}

// Without a log or a matching row the tip is built from a default entry, and the server handed on
// may be null.
std::string CFilesDockingWindow::InfoTip(int item) {
    CFileLogController* log = FileLog();
    SLogFile file;
    if (log) log->GetAt(item, file);
    return FileInfoTip(m_services.server ? m_services.server() : nullptr, file);
}

bool CFilesDockingWindow::Select(int item) {
    // The list reports row -1 for a click outside its rows. That gives false before the log is
    // asked, and m_selected keeps its earlier entry.
    CFileLogController* log = item < 0 ? nullptr : FileLog();
    return log && log->GetAt(item, m_selected) >= 0;
}

void CFilesDockingWindow::ShowMenu(int item) {
    if (!Select(item)) return;
    const HMENU loaded = LoadMenu(nullptr, MAKEINTRESOURCE(static_cast<WORD>(kMenu)));
    // TrackPopupMenu needs a popup, not the menu bar that LoadMenu returns, so the first submenu
    // is used while `loaded` stays the handle to destroy.
    const HMENU menu = loaded ? GetSubMenu(loaded, 0) : nullptr;
    if (!menu) {
        if (loaded) DestroyMenu(loaded);
        return;
    }
    CServerController* server = m_services.server ? m_services.server() : nullptr;
    const auto grey = [menu](UINT command) { EnableMenuItem(menu, command, MF_BYCOMMAND | MF_GRAYED); };
    // Entries carrying the current client's own id get Save and View greyed.
    if (server && static_cast<LONG>(m_selected.clientId) == server->GetCurrentClientId()) {
        grey(kSave);
        grey(kView);
    }
    // Only a document another program may open is offered for viewing.
    if (!CFileLogController::IsOpenableDocument(m_selected.name)) grey(kView);
    // Both signing commands need the awaiting status. View and sign does not depend on the
    // document test above, so it can be enabled while View is grey.
    if (m_selected.status != CFileLogController::kAwaitingSignature) {
        grey(kSign);
        grey(kViewAndSign);
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    // No TPM_RETURNCMD is given, so the choice comes back later as WM_COMMAND to this window. The
    // handler then relies on m_selected still holding the entry chosen here.
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, AdjustPointXToWorkArea(cursor.x, cursor.y),
                   cursor.y, 0, m_hWnd, nullptr);
    // Destroying the loaded menu destroys its submenu too, so `menu` needs no call of its own.
    DestroyMenu(loaded);
}

void CFilesDockingWindow::OnSave() {
    CServerController* server = m_services.server ? m_services.server() : nullptr;
    // A negative id means that no entry has been selected yet.
    if (!server || m_selected.id < 0) return;
    // The proposed path is the starting value, and the chooser overwrites it with the user's
    // choice.
    std::string path = CFileLogController::ProposedSavePath(m_selected);
    const bool chosen = m_services.chooseSaveFile
                            ? m_services.chooseSaveFile(m_hWnd, path)
                            : ChooseSaveFile(ActiveWindowOr(m_hWnd), {{"Все файлы (*.*)", "*.*"}}, path);
    if (!chosen) return;
    // The chosen path goes into a copy, so m_selected keeps its own localPath and a second save
    // starts from the same proposal.
    SLogFile copy = m_selected;
    copy.localPath = path;
    server->RequestFile(copy);
}

// The entry goes when the server's row comes back deleted; a refusal keeps it.
void CFilesDockingWindow::OnDelete() {
    CServerController* server = m_services.server ? m_services.server() : nullptr;
    if (!server || m_selected.id < 0) return;
    RequestFileDeletion(*server, m_selected);
    RefreshList();
}

void CFilesDockingWindow::OnSign(bool openInProgram) {
    CFileLogController* log = FileLog();
    if (!log || m_selected.id < 0) return;
    log->RequestSigning(m_selected, openInProgram);
    RefreshList();
}

void CFilesDockingWindow::OnView() {
    CFileLogController* log = FileLog();
    // The document test is repeated here, so a View command that did not come through the greyed
    // menu is held to the same rule.
    if (!log || m_selected.id < 0 || !CFileLogController::IsOpenableDocument(m_selected.name)) return;
    log->RequestDownload(m_selected, false, CFileLogController::kForViewing);
    RefreshList();
}

BOOL CFilesDockingWindow::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam,
                                               LRESULT& result) {
    result = 0;
    switch (message) {
        case kRefreshMessage:
            RefreshList();
            return TRUE;
        case WM_SIZE:
            // Sizing is also a chance to catch up, because RefreshList() does nothing to the rows
            // while the pane is hidden. The message is then left unhandled so that default
            // processing still sees it.
            if (wParam == SIZE_RESTORED) RefreshList();
            if (wParam != SIZE_MINIMIZED && m_list)
                SetWindowPos(m_list, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam),
                             SWP_NOZORDER | SWP_NOACTIVATE);
            return FALSE;
        case WM_GETMINMAXINFO:
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {kFilesMinWidth, kFilesMinHeight};
            return TRUE;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (!header || header->idFrom != static_cast<UINT_PTR>(kList)) return FALSE;
            switch (header->code) {
                case LVN_GETDISPINFO:
                    OnGetDispInfo(*reinterpret_cast<NMLVDISPINFO*>(lParam));
                    return TRUE;
                // Nothing is prefetched for the hinted range, as each cell reads its entry
                // straight from the log.
                case LVN_ODCACHEHINT:
                    return TRUE;
                case LVN_GETINFOTIP: {
                    auto& tip = *reinterpret_cast<NMLVGETINFOTIP*>(lParam);
                    CopyInfoTip(tip, InfoTip(tip.iItem));
                    return TRUE;
                }
                case NM_DBLCLK:
                    // A double click saves the entry, but only when it hit a row that the log
                    // still has.
                    if (Select(reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem)) OnSave();
                    return TRUE;
                case NM_RCLICK:
                    ShowMenu(reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem);
                    return TRUE;
                default:
                    return FALSE;
            }
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kSave:
                    OnSave();
                    return TRUE;
                case kDelete:
                    OnDelete();
                    return TRUE;
                case kView:
                    OnView();
                    return TRUE;
                case kSign:
                    OnSign(false);
                    return TRUE;
                case kViewAndSign:
                    OnSign(true);
                    return TRUE;
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}
