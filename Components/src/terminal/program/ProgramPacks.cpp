/*
 * Ties the order packs model to the running program from both sides. The services give the model
 * its servers by index, the event log and the user's answers. The class puts the packs list and
 * the pack view into the main frame as commands, restorers and a hand-over handler. An order comes
 * from a ticket or a view as a message to the frame and ends in OnOrderToPack, which changes the
 * model itself or passes the message on to the packs list. Everything is held by reference, so the
 * model, controller slot, peers and frame must outlive the object.
 */
#include "terminal/program/ProgramPacks.h"

#include "platform/kernel/MessageBox.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/orders/ui/OrderPacksView.h"
#include "terminal/orders/ui/TabEditOrder2.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"

namespace program {
namespace {

constexpr UINT kOrderPacksCommand = 33441;
constexpr UINT kNewOrderAccelerator = 32987;

}  // namespace

SOrderPacksServices MakeOrderPacksServices(CServerControllerParts& parts, const CControllerSlot& controller,
                                           const SProgramPeers& peers) {
    // The lambdas keep references to the arguments, so these must live as long as the services are
    // used. Bindings and the controller are looked up at each call, not kept.
    SOrderPacksServices services;
    services.server = [&parts](int index) -> CServerController* {
        CServerControllerBinding* binding = parts.GetBinding(index);
        return binding ? &binding->GetController() : nullptr;
    };
    services.catalog = [&parts](int index) -> const QvMeta::CCatalog* {
        CServerControllerBinding* binding = parts.GetBinding(index);
        return binding ? &binding->GetController().GetCatalog() : nullptr;
    };
    // Without a binding the client id is 0.
    services.clientId = [&parts](int index) -> long long {
        CServerControllerBinding* binding = parts.GetBinding(index);
        return binding ? binding->GetModel().GetCurrentClient().id : 0;
    };
    services.signTemplatePath = GetAssignmentTemplatePath();
    // With no controller in the slot the report is dropped.
    services.report = [&controller](const std::string& caption, const std::string& text) {
        if (CQvAdminController* admin = controller.Get()) admin->ShowError(caption, text, 0, 0, true, true);
    };
    // The peer's message box, when set, answers in place of the program's own, and the controller
    // is then not needed. With neither there is nobody to ask, and the answer is no.
    services.ask = [&peers, &controller](const std::string& caption, const std::string& text) {
        const UINT type = MB_YESNO | MB_ICONQUESTION;
        if (peers.messageBox) return peers.messageBox(text, caption, type) == IDYES;
        CQvAdminController* admin = controller.Get();
        return admin &&
               admin->GetWindowSystem().MessageBox(admin->GetMainWindow(), text, caption, type) == IDYES;
    };
    // Errs towards asking: when the settings can't be reached, orders are confirmed as if the
    // "order" warning were on.
    services.confirmOrders = [&controller] {
        CQvAdminController* admin = controller.Get();
        CSettings* settings = admin ? admin->GetSettings() : nullptr;
        return !settings || settings->IsWarningOn("order");
    };
    return services;
}

CProgramPacks::CProgramPacks(COrderPacksModel& model, const CControllerSlot& controller,
                             const SProgramPeers& peers, mainframe::CMainFrame& frame)
    : m_model(model), m_controller(controller), m_peers(peers), m_frame(frame) {
    // Set on the ticket class, not on one ticket, so the destructor has to take it back.
    CTabEdit_Order2::SetOrderPacks(&m_model);
    m_frame.SetCommandHandler(kOrderPacksCommand, [this] { OpenOrderPacksView(); });
    m_frame.SetOrderToPackHandler([this](WPARAM wParam, LPARAM lParam) { OnOrderToPack(wParam, lParam); });
    m_frame.SetWindowRestorer(COrderPacksView::kViewKind,
                              [this](const CViewConfig&, bool) { return OpenOrderPacksView(); });
    // A pack that is no longer there leaves its view out.
    m_frame.SetWindowRestorer(CPackView::kViewKind, [this](const CViewConfig& record, bool) -> HWND {
        // Pack 0 is a valid result, hence the test for a negative index.
        const int index = CPackView::FindRecordedPack(m_model, record);
        return index < 0 ? nullptr : OpenPackView(index);
    });
}

CProgramPacks::~CProgramPacks() {
    CTabEdit_Order2::SetOrderPacks(nullptr);
    m_frame.SetOrderToPackHandler(nullptr);
}

// Returns the window of the child frame, not of the view inside it, since that is what MDI
// activation takes. Any kind other than the packs list's is looked up as the pack view. Children
// that are not a CChildFrame are passed over.
HWND CProgramPacks::FindView(int kind) const {
    for (IChildWindowConfiguration* child : m_frame.GetChildWindows()) {
        const auto* frame = dynamic_cast<mainframe::CChildFrame*>(child);
        if (!frame) continue;
        const bool match = kind == COrderPacksView::kViewKind
                               ? dynamic_cast<COrderPacksView*>(frame->GetView()) != nullptr
                               : dynamic_cast<CPackView*>(frame->GetView()) != nullptr;
        if (match) return child->GetWindowHandle();
    }
    return nullptr;
}

SOrderPacksViewServices CProgramPacks::MakeViewServices() {
    SOrderPacksViewServices services;
    services.postToMainWindow = [this](UINT message, WPARAM wParam, LPARAM lParam) {
        ::PostMessage(m_frame.m_hWnd, message, wParam, lParam);
    };
    // Sent, because wParam may hold the address of an order that must stay alive while
    // OnOrderToPack reads it.
    services.handOver = [this](WPARAM wParam, LPARAM lParam) {
        ::SendMessage(m_frame.m_hWnd, kOrderToPackMessage, wParam, lParam);
    };
    services.openPackView = [this](int index) { OpenPackView(index); };
    // The ticket opens as the frame's new-order key opens it, then takes the pack order to edit, or
    // the pack its "В пакет" puts a new order in. Sent, not posted: the order lives only this call.
    services.openTicket = [this](const SOrderFormState* order, const std::string& packName) {
        ::SendMessage(m_frame.m_hWnd, WM_COMMAND, MAKEWPARAM(kNewOrderAccelerator, 0), 0);
        // The command has been handled by now, so the ticket is looked for as the controller's
        // open editor. If none is open, or it is of another type, nothing is applied.
        CQvAdminController* admin = m_controller.Get();
        app::IRowEditor* editor = admin ? admin->GetOpenEditor() : nullptr;
        const HWND ticket =
            editor && dynamic_cast<CTabEdit_Order2*>(editor) ? editor->GetEditorWindow() : nullptr;
        if (!ticket) return;
        // The last parameter tells the ticket how to read wParam: 1 for a form state, 0 for a pack
        // name.
        if (order)
            ::SendMessage(ticket, kApplyFormStateMessage, reinterpret_cast<WPARAM>(order), 1);
        else
            ::SendMessage(ticket, kApplyFormStateMessage, reinterpret_cast<WPARAM>(packName.c_str()), 0);
    };
    // The peer's box takes no owner window, so the view's is dropped.
    if (m_peers.messageBox)
        services.messageBox = [this](HWND, const std::string& text, const std::string& caption, UINT type) {
            return m_peers.messageBox(text, caption, type);
        };
    return services;
}

// At most one view of each: the open one comes to the front.
template <class View>
HWND CProgramPacks::OpenView() {
    // An open view is only activated, not rebuilt, so whatever it has to show must already be in
    // the model.
    if (const HWND open = FindView(View::kViewKind)) {
        ::SendMessage(m_frame.GetMdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(open), 0);
        return open;
    }
    auto view = std::make_unique<View>(m_model, MakeViewServices());
    auto frame = std::make_unique<mainframe::CChildFrame>(std::move(view), nullptr, -1, &m_frame);
    return mainframe::CChildFrame::Open(std::move(frame), m_frame.GetMdiClient());
}

HWND CProgramPacks::OpenOrderPacksView() { return OpenView<COrderPacksView>(); }

HWND CProgramPacks::OpenPackView(int packIndex) {
    // Goes first because the view gets no index, only the model. With the pack view open on pack
    // 0, OpenPackView(2) makes pack 2 current and then activates the same window.
    m_model.SetCurrentPack(packIndex);
    return OpenView<CPackView>();
}

// lParam holds the kind of hand-over and decides what wParam means. Two kinds carry the address of
// an order and are finished here in the model; three others go on to the packs list with both
// parameters unchanged.
void CProgramPacks::OnOrderToPack(WPARAM wParam, LPARAM lParam) {
    const int type = static_cast<int>(lParam);
    if (type == kHandOverToPack || type == kHandOverReplace) {
        // The order is read in place, so the sender must keep it alive until the message has been
        // handled.
        const auto& order = *reinterpret_cast<const SOrderFormState*>(wParam);
        if (type == kHandOverToPack)
            m_model.AddOrderToPack(order, order.targetIndex);
        else
            m_model.PutOrderIntoCurrentPack(order, order.targetIndex);
        return;
    }
    // An unknown kind stops here, before it could bring up the packs list.
    if (type != kHandOverNewPack && type != kHandOverCopy && type != kHandOverMove) return;
    // Opening gives back only a window handle, so the frame object is found again among the
    // children to reach its view.
    const HWND window = OpenOrderPacksView();
    for (IChildWindowConfiguration* child : m_frame.GetChildWindows())
        if (child->GetWindowHandle() == window)
            if (auto* frame = dynamic_cast<mainframe::CChildFrame*>(child))
                frame->GetView()->OnFrameMessage(kOrderToPackMessage, wParam, lParam);
}

}  // namespace program
