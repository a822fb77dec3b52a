// The frame's small handlers: the menu prompts in the status bar's first pane, the language switch,
// which restarts the program, the re-bar's lock menu, and the update check and margin change of the
// tools.
#include <algorithm>
#include <memory>
#include <string>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/app/CallbackQueue.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/dialogs/ui/MarketsTreeCombo.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/Restart.h"
#include "terminal/foundation/ui/WorkArea.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/mainframe/ui/MainFrameServices.h"
#include "terminal/res/mainframe/DeskResource.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tableview/TableViewServer.h"

namespace mainframe {
namespace {

constexpr UINT ID_LANGUAGE_ENGLISH = 33623;
constexpr UINT ID_LANGUAGE_RUSSIAN = 33624;
constexpr UINT ID_CHECK_UPDATES = 33238;
constexpr UINT ID_OPEN_HELP = 33436;
constexpr UINT ID_CHANGE_MARGIN = 33273;
constexpr UINT ID_FILE_TRUST_MANAGER = 33150;
// The codes with which the tape tells 33478 that it was shown or hidden.
constexpr WORD kTickerTapeHidden = 1034;
constexpr WORD kTickerTapeShown = 1035;
constexpr char kIdleText[] = "...";
constexpr char kLockToolbarsText[] = "Закрепить панели инструментов";

// The connect command's prompt by the connection's state: 0 off, 1 connecting, 2 on, 3 going off.
UINT ConnectPrompt(int state) {
    switch (state) {
        case 0:
            return IDS_PROMPT_CONNECT;
        case 1:
            return IDS_PROMPT_CONNECTING;
        case 2:
            return IDS_PROMPT_DISCONNECT;
        // Takes state 3 and any value outside the list.
        default:
            return IDS_PROMPT_DISCONNECTING;
    }
}

// Does nothing while the program has set no message service, so a failure is then not recorded.
void LogMarginFailure(const std::string& text) {
    if (app::IMessages* messages = MainFrameServices().messages)
        messages->GetEventLog().AddEvent(kEventError, text, "");
}

}  // namespace

LRESULT CMainFrame::OnMenuSelect(WPARAM wParam, LPARAM lParam, BOOL& handled) {
    // Stays FALSE on all paths, so other handlers of the menu message still get it.
    handled = FALSE;
    if (!m_statusBar.m_hWnd) return 0;
    const UINT id = LOWORD(wParam);
    const UINT flags = HIWORD(wParam);
    std::string text;
    // Windows sends these values when the menu closes. The test must come before MF_POPUP, because
    // 0xFFFF contains that bit too.
    if (flags == 0xFFFF && lParam == 0) {
        text = kIdleText;
    } else if (flags & MF_POPUP) {
        // For a submenu the low word is its position, not a command id, so there is no prompt to
        // look up and the pane keeps its text.
        return 0;
    } else {
        app::IServerController* first = Server(0);
        // A command's prompt has the command's own id as its string id; the connect command alone
        // changes its prompt with the first server's state.
        const UINT prompt =
            id == ID_FILE_CONNECT ? ConnectPrompt(first ? first->GetConnectionState() : 0) : id;
        // At most 255 bytes of the string are taken.
        text = platform::ui::LoadStringText(prompt).substr(0, 255);
        // Only the first line is shown. Without a line break find gives npos, and substr then
        // keeps the whole text.
        text = text.substr(0, text.find('\n'));
        if (flags & (MF_GRAYED | MF_DISABLED)) {
            const auto why = m_greyedWhy.find(id);
            // A reason stored as a null pointer counts as none, and the short sentence is used.
            const std::string told = why != m_greyedWhy.end() && why->second
                                         ? std::string("Команда недоступна: ") + why->second + "."
                                         : std::string("Команда недоступна.");
            // Joins two sentences: a prompt that ends in a full stop gets a space, another one
            // gets ". ", and an empty prompt gets nothing before the notice.
            if (!text.empty()) text += text.back() == '.' ? " " : ". ";
            text += told;
        }
        if (text.empty()) text = kIdleText;
    }
    m_statusBar.SetPaneText(platform::ui::ID_DEFAULT_PANE, text.c_str());
    return 0;
}

bool CMainFrame::OnLanguageCommand(UINT id) {
    if (id != ID_LANGUAGE_ENGLISH && id != ID_LANGUAGE_RUSSIAN) return false;
    SwitchLanguage(id == ID_LANGUAGE_ENGLISH ? 1 : 0);
    return true;
}

// The program starts again in the other language; the desktop goes to the new language's exit file.
void CMainFrame::SwitchLanguage(int language) {
    app::IMainWindowServices* window = MainFrameServices().window;
    CSettings* settings = window ? window->GetSettings() : nullptr;
    // Choosing the language already in use ends here, before the question is asked.
    if (!settings || settings->m_general.Language == language) return;
    if (Ask(platform::ui::LoadStringText(IDS_LANGUAGE_RESTART),
            platform::ui::LoadStringText(IDS_LANGUAGE_CAPTION), MB_YESNO) != IDYES)
        return;
    // Stored and saved before the restart is asked for, so that the program which starts next
    // finds the new language in the settings.
    settings->m_general.Language = language;
    if (m_services.saveSettings) m_services.saveSettings();
    if (m_services.restartProgram)
        m_services.restartProgram();
    else
        RestartApplication();
    SaveExitDesktop();
    if (m_services.releaseRouter) m_services.releaseRouter();
    CCustomCallbackQueue::Instance().Process();
    Quit();
}

// Only over the re-bar: its one item locks the tool bars, or frees them.
LRESULT CMainFrame::OnContextMenu(WPARAM, LPARAM lParam, BOOL& handled) {
    // The casts keep the sign. On a monitor to the left of the main one x is negative: -100
    // arrives as 65436 and must become -100 again.
    const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    RECT bar{};
    // Elsewhere the message is passed on as unhandled, so other context menus keep working.
    if (!m_reBar || !GetWindowRect(m_reBar, &bar) || !PtInRect(&bar, at)) {
        handled = FALSE;
        return 0;
    }
    const HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING | (m_barsLocked ? MF_CHECKED : MF_UNCHECKED), ID_VIEW_LOCK_TOOLBARS,
               kLockToolbarsText);
    // The call returns when the menu is closed, and the choice reaches the frame as a WM_COMMAND,
    // so the menu can be destroyed right after.
    TrackPopupMenu(menu, TPM_LEFTBUTTON, AdjustPointXToWorkArea(at.x, at.y), at.y, 0, m_hWnd, nullptr);
    DestroyMenu(menu);
    return 0;
}

bool CMainFrame::OnToolCommand(UINT id) {
    switch (id) {
        case ID_CHECK_UPDATES:
            CheckUpdates();
            return true;
        case ID_CHANGE_MARGIN:
            ChangeMargin();
            return true;
        case ID_OPEN_HELP: {
            // The active window's own topic, where its frame has one.
            int topic = 0;
            const HWND active = GetActiveChild();
            // The list holds interfaces; those which are not a CMdiChildFrame have no topic and
            // are passed over.
            for (IChildWindowConfiguration* window : m_childWindows)
                if (auto* frame = dynamic_cast<CMdiChildFrame*>(window);
                    frame && active && window->GetWindowHandle() == active)
                    topic = frame->GetHelpId();
            // Topic 0 means that none was found: topic 1 is then opened and the second argument is
            // true. A topic 7 goes as 7 with false.
            if (m_services.openManual) m_services.openManual(topic ? topic : 1, topic == 0);
            return true;
        }
        case ID_FILE_TRUST_MANAGER:
            // Handled by the composition's command handler when it has the library; else nothing.
            return true;
        default:
            return false;
    }
}

void CMainFrame::CheckUpdates() {
    if (!m_updater.IsLoaded()) {
        // The updater is bound on first use. A result other than the two below falls through to
        // the last test, which reports a module that did not load.
        const EUpdaterBinding binding = BindUpdater();
        // The program is on its way out, so no message box is put in its way.
        if (binding == EUpdaterBinding::kClosing) return;
        if (binding == EUpdaterBinding::kNoVersion) {
            Ask("Сервер не сообщил, какая версия программы нужна: проверять обновления не с чем.",
                "Проверка обновлений", MB_OK | MB_ICONINFORMATION);
            return;
        }
    }
    // CheckUpdate is called only on a loaded module, and its 0 counts as a failure with the same
    // message.
    if (!m_updater.IsLoaded() || m_updater.CheckUpdate() == 0)
        Ask("Модуль автообновления недоступен", "Ошибка", MB_ICONERROR);
}

LRESULT CMainFrame::OnTrustGroupOperation(WPARAM wParam, LPARAM lParam, BOOL&) {
    // Takes over the record the sender allocated with new, so it is freed on every path, even when
    // no service wants it. The sender must not touch it after the message is handled.
    std::unique_ptr<STrustGroupOperation> record(reinterpret_cast<STrustGroupOperation*>(wParam));
    if (record && m_services.trustGroupOperation)
        m_services.trustGroupOperation(std::move(record), static_cast<int>(lParam));
    return 0;
}

void CMainFrame::OnTickerTapeCommand(WORD code) {
    const SFrameServices::STickerTape& tape = m_services.tickerTape;
    // These two codes are reports from the tape, so they only set the mark; calling show here
    // would answer a report with a new change.
    if (code == kTickerTapeShown || code == kTickerTapeHidden) {
        m_tickerTape = code == kTickerTapeShown;
    } else if (tape.show) {
        // Other codes come from the command and flip the tape. Without a shown service the tape
        // counts as hidden, so it is asked to appear.
        tape.show(!(tape.shown && tape.shown()));
        // The tape is asked again after the change, so the check mark follows what it did and not
        // what was wanted.
        m_tickerTape = tape.shown && tape.shown();
    }
    UISetCheck(kTickerTapeCommand, m_tickerTape);
}

// The margin row of the current client on the current server, in its row editor; none: nothing.
void CMainFrame::ChangeMargin() {
    try {
        // With no current server, index -1, the first server is used.
        const int current = std::max(CurrentServerIndex(), 0);
        app::IServerController* server = Server(static_cast<size_t>(current));
        ITableViewServer* tables = m_services.tableViewServer ? m_services.tableViewServer(current) : nullptr;
        QvDb2::CTable* margin = tables ? tables->GetDataSource().GetTable("MAIN_MARGIN") : nullptr;
        if (!server || !margin) return;
        // The row's I_RID value is the key by which the editor is told which row to open; a table
        // without that column ends the command.
        const int keyColumn = margin->GetColumnIndex("I_RID", -1);
        if (keyColumn < 0) return;
        QvDb2::CTableFilter filter;
        filter.SetFilterValue(*margin, "I_CLIENT_NAME", CVarType(server->GetCurrentClient().id));
        QvDb2::CRow row;
        // The row may have fewer fields than the table has columns, so the key's position is
        // checked before it is read.
        if (!margin->FindRow(row, filter) || static_cast<unsigned>(keyColumn) >= row.GetFieldCount()) return;
        SEditRowRequest request;
        request.m_nServer = current;
        request.m_strTable = "MAIN_MARGIN";
        request.m_nOperation = SEditRowRequest::kEdit;
        request.m_strMarket = server->GetCurrentMarketCode();
        request.m_nRowKey = row.GetField(static_cast<unsigned>(keyColumn)).GetInt64();
        // The frame's own service comes first; the program's window openers are the fallback.
        if (m_services.showRowEditor)
            m_services.showRowEditor(request, false);
        else if (app::IWindowOpeners* openers = MainFrameServices().openers)
            openers->ShowRowEditor(request, false);
    } catch (const Win32::CException& e) {
        LogMarginFailure(e.GetMessage());
    } catch (...) {
        // Both handlers log and stop the exception, so a failure does not leave the menu command.
        LogMarginFailure("Unknown error while change margin");
    }
}

// The combo shows the current market, unless it shows a market of that name already (the user's own
// choice there made it current).
void CMainFrame::OnCurrentMarketChanged() {
    QvModel::IModelServices* services = QvModel::GetModelServices();
    const QvModel::CModel* model = services ? services->GetModel(services->GetCurrentServerIndex()) : nullptr;
    if (!m_marketsCombo || !model) return;
    const std::string name = model->GetCurrentMarket().name;
    // A market without a name leaves the combo as it stands.
    if (!name.empty() && m_marketsCombo->GetSelectedText() != name)
        m_marketsCombo->SelectMarket(name.c_str());
}

}  // namespace mainframe
