/*
 * Connects the clients pane and the market scanners to the main frame. The constructor registers a
 * timer factory, three commands and a window restorer, and AttachPane later builds the pane's view
 * once its window exists. The views and dialogs receive callbacks instead of controllers, and
 * these look up the controller or binding each time they are called. The pane follows the current
 * server, while scanner editing stays with server 0.
 */
#include "terminal/program/ProgramClients.h"

#include "terminal/app/AdminController.h"
#include "terminal/clients/ScannerServices.h"
#include "terminal/clients/ui/ClientTreeLookDlg.h"
#include "terminal/clients/ui/MarketScannersView.h"
#include "terminal/clients/ui/ScannerAlertFrame.h"
#include "terminal/clients/ui/ScannerPropertyDlg.h"
#include "terminal/foundation/ui/DialogOwner.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/mainframe/ui/FrameTimers.h"

namespace program {
namespace {

constexpr UINT kClientTreeLookCommand = 229;
constexpr UINT kScannerPropertyCommand = 33423;

}  // namespace

// The registered callbacks capture this object, and the parameters are kept as references, so
// everything passed in has to outlive it. Nothing is opened here; the callbacks run later, when
// the frame invokes them.
CProgramClients::CProgramClients(CServerControllerParts& parts, const CControllerSlot& controller,
                                 clients::CMarketScanners& scanners, clients::IScannerValues& values,
                                 const SProgramPeers& peers, mainframe::CMainFrame& frame)
    : m_parts(parts),
      m_controller(controller),
      m_scanners(scanners),
      m_values(values),
      m_peers(peers),
      m_frame(frame) {
    // A scanner that cannot be read any more is said once, in the frame's error window.
    mainframe::SetMainFrameTimerJob(clients::CMarketScannerTimer::kId, [this] {
        // This is a factory: each call makes a new timer object over the same scanner list and
        // values.
        return std::make_shared<clients::CMarketScannerTimer>(
            m_scanners, m_values, [this](const std::string& text) {
                // The controller is looked up when the error occurs, not when the timer is made;
                // with an empty slot the message is dropped.
                if (CQvAdminController* admin = m_controller.Get())
                    admin->ShowError("Сканер рынка", text, 0, 0, true, true);
            });
    });
    m_frame.SetCommandHandler(clients::kMarketScannersCommand, [this] { OpenScannersView(); });
    m_frame.SetWindowRestorer(clients::CMarketScannersView::kViewKind,
                              [this](const CViewConfig&, bool) { return OpenScannersView(); });
    m_frame.SetCommandHandler(kClientTreeLookCommand, [this] { OpenLookDialog(); });
    // Started from the command there is no scanner to begin with, hence the null start, and the
    // edited result is discarded when the handler returns.
    m_frame.SetCommandHandler(kScannerPropertyCommand, [this] {
        clients::CMarketScanner ignored;
        EditScanner(ActiveWindowOr(m_frame.m_hWnd), nullptr, ignored);
    });
}

// The timer factory captures this object, so it is replaced with null before the members go. The
// view is released next, since its callbacks use the references held here.
CProgramClients::~CProgramClients() {
    mainframe::SetMainFrameTimerJob(clients::CMarketScannerTimer::kId, nullptr);
    DetachPane();
}

// Falls back to server 0 while there is no admin controller. The result can still be null when
// that index has no binding, so callers check it.
CServerControllerBinding* CProgramClients::Current() const {
    CQvAdminController* admin = m_controller.Get();
    return m_parts.GetBinding(admin ? admin->GetCurrentServerIndex() : 0);
}

// A message box function supplied by the peers takes precedence; the system one, owned by the
// thread's active window, is used only when none is set.
int CProgramClients::MessageBox(const std::string& text, const std::string& caption, UINT type) const {
    return m_peers.messageBox ? m_peers.messageBox(text, caption, type)
                              : ::MessageBox(GetActiveWindow(), text.c_str(), caption.c_str(), type);
}

// Does nothing without a pane window or when a view already exists, so a second call keeps the
// first view. After DetachPane it can build a new one.
void CProgramClients::AttachPane() {
    const HWND pane = m_frame.GetDockingPane(mainframe::kClientsPane);
    if (!pane || m_view) return;
    clients::SClientsViewServices services;
    // Resolved on every call, so a server switch needs no new view: when the current index goes
    // from 0 to 1, the next call returns the controller of server 1.
    services.server = [this]() -> CServerController* {
        CServerControllerBinding* binding = Current();
        return binding ? &binding->GetController() : nullptr;
    };
    services.model = [this]() -> QvModel::CModel* {
        CServerControllerBinding* binding = Current();
        return binding ? &binding->GetModel() : nullptr;
    };
    services.setCurrentClient = [this](LONG id) {
        CQvAdminController* admin = m_controller.Get();
        return admin && admin->SetCurrentClient(id);
    };
    services.postToMainWindow = [this](UINT message, WPARAM wParam, LPARAM lParam) {
        ::PostMessage(m_frame.m_hWnd, message, wParam, lParam);
    };
    services.singleWindowMode = [this] {
        CQvAdminController* admin = m_controller.Get();
        return admin && admin->IsSingleWindowMode();
    };
    // With no admin controller this is false, although Current() then falls back to server 0.
    services.firstServerCurrent = [this] {
        CQvAdminController* admin = m_controller.Get();
        return admin && admin->GetCurrentServerIndex() == 0;
    };
    services.mainWindow = [this] { return m_frame.m_hWnd; };
    m_view = std::make_unique<clients::CClientsView>(std::move(services));
    m_view->Create(pane);
}

void CProgramClients::DetachPane() { m_view.reset(); }

void CProgramClients::OnCurrentClientChanged() {
    if (m_view) m_view->SyncSelection();
}

void CProgramClients::OpenLookDialog() {
    // The dialog works on the pane's tree and look, so without an attached view and its tree there
    // is nothing to edit.
    if (!m_view || !m_view->GetTree()) return;
    clients::CSettingsClientTree dialog(m_view->GetTree(), m_view->GetLook());
    const INT_PTR result = dialog.DoModal(ActiveWindowOr(m_frame.m_hWnd));
    if (result != IDOK) return;
    // The pane's own font replaces the preview's before the dialog frees it.
    m_view->ApplyLook();
    m_view->Refresh();
}

// Always uses server 0, whichever server is current. On anything but OK `result` is left
// untouched, so a caller may pass the scanner it already holds.
bool CProgramClients::EditScanner(HWND owner, const clients::CMarketScanner* start,
                                  clients::CMarketScanner& result) {
    clients::SScannerPropertyServices services;
    services.server = [this]() -> CServerController* {
        CServerControllerBinding* binding = m_parts.GetBinding(0);
        return binding ? &binding->GetController() : nullptr;
    };
    services.model = [this]() -> QvModel::CModel* {
        CServerControllerBinding* binding = m_parts.GetBinding(0);
        return binding ? &binding->GetModel() : nullptr;
    };
    services.messageBox = [this](const std::string& text, const std::string& caption, UINT type) {
        return MessageBox(text, caption, type);
    };
    clients::CTabEdit_ScanerProperty dialog(std::move(services));
    dialog.SetScanner(start);
    if (dialog.DoModal(owner) != IDOK) return false;
    dialog.GetScanner(result);
    return true;
}

// One view at most: the open one comes to the front.
HWND CProgramClients::OpenScannersView() {
    for (IChildWindowConfiguration* child : m_frame.GetChildWindows()) {
        const auto* frame = dynamic_cast<mainframe::CChildFrame*>(child);
        // Casting a null view yields null too, so frames without a view are skipped like those
        // showing something else.
        if (!frame || !dynamic_cast<clients::CMarketScannersView*>(frame->GetView())) continue;
        ::SendMessage(m_frame.GetMdiClient(), WM_MDIACTIVATE,
                      reinterpret_cast<WPARAM>(child->GetWindowHandle()), 0);
        return child->GetWindowHandle();
    }
    auto view = std::make_unique<clients::CMarketScannersView>(
        m_scanners,
        [this](HWND owner, const clients::CMarketScanner* start, clients::CMarketScanner& result) {
            return EditScanner(owner, start, result);
        },
        [this](UINT message, WPARAM wParam, LPARAM lParam) {
            ::PostMessage(m_frame.m_hWnd, message, wParam, lParam);
        });
    auto frame = std::make_unique<mainframe::CChildFrame>(std::move(view), nullptr, -1, &m_frame);
    // The frame owns the view and Open takes the frame, so no pointer is kept here; later calls
    // find the window again through GetChildWindows().
    return mainframe::CChildFrame::Open(std::move(frame), m_frame.GetMdiClient());
}

}  // namespace program
