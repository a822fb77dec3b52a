#include "terminal/connectors/ui/OrderConfirmDlg.h"

#include "platform/ui/Window.h"
#include "terminal/connectors/ConnectorServices.h"
#include "terminal/connectors/OrderConfirmText.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/connectors/RouterOrders.h"
#include "terminal/foundation/ui/DialogOwner.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/foundation/TimeHelpers.h"
#include "terminal/res/Resource.h"
#include "terminal/res/connectors/Resource.h"

namespace {

constexpr char kLogPrefix[] = "TmOrderConfirmDlg. ";

// The controller drops its entry once the window's messages are over: the entry may be what keeps
// the dialog alive.
void ForgetLater(const app::IOrderConfirmDialog* dialog) {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    const auto forget = [dialog] {
        if (app::IWindowOpeners* openers = ConnectorServices().openers)
            openers->OnOrderConfirmDialogClosed(dialog);
    };
    if (services)
        services->PostToGui(forget);
    else
        forget();
}

}  // namespace

COrderConfirmDlg::COrderConfirmDlg() : Dialog(IDD_ORDER_CONFIRM) { res::RegisterAll(); }

COrderConfirmDlg::~COrderConfirmDlg() {
    if (m_hWnd && IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

std::string COrderConfirmDlg::GetCaption() {
    if (m_captionSet) {
        m_captionSet = false;
        return m_caption;
    }
    return ConnectorText(IDS_CONFIRM_WARNING) + " " + m_key + " (" + FormatCurrentTime(0) + ")";
}

BOOL COrderConfirmDlg::OnInitDialog(HWND, LPARAM) {
    PrepareText();
    SetWindowText(m_hWnd, GetCaption().c_str());
    platform::ui::CenterWindow(m_hWnd);
    SetDlgItemText(m_hWnd, IDC_ORDER_CONFIRM_TEXT, m_body.c_str());
    ::SetTimer(m_hWnd, kTimeoutTimer, kTimeoutMilliseconds, nullptr);
    return TRUE;
}

void COrderConfirmDlg::Answer(bool yes, int reason) {
    if (m_answered) return;
    m_answered = true;
    m_confirmed = yes;
    if (m_hWnd) ::KillTimer(m_hWnd, kTimeoutTimer);
    if (yes)
        OnConfirmed();
    else if (!m_modal)
        OnDeclined(reason);
    m_key.clear();
    if (m_modal) {
        EndDialog(yes ? IDOK : IDCANCEL);
    } else {
        if (m_hWnd && IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
        ForgetLater(this);
    }
}

void COrderConfirmDlg::CloseAsCancelled() { Answer(false, kReplaced); }

BOOL COrderConfirmDlg::OnCommand(WORD id, WORD code, HWND) {
    if (code != 0) return FALSE;
    if (id == IDOK) {
        Answer(true, kDeclinedByUser);
        return TRUE;
    }
    if (id == IDCANCEL) {
        Answer(false, kDeclinedByUser);
        return TRUE;
    }
    return FALSE;
}

BOOL COrderConfirmDlg::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            LRESULT& result) {
    if (message == WM_TIMER && wParam == kTimeoutTimer) {
        Answer(false, kTimedOut);
        result = 0;
        return TRUE;
    }
    if (message == WM_CLOSE) {
        Answer(false, kDeclinedByUser);
        result = 0;
        return TRUE;
    }
    return Dialog::ProcessWindowMessage(window, message, wParam, lParam, result);
}

int COrderConfirmDlg::ShowModal() {
    const app::ServiceSet& services = ConnectorServices();
    DoModal(ActiveWindowOr(services.window ? services.window->GetMainWindow() : nullptr));
    // A dialog that never showed was not answered "Да" either.
    const bool confirmed = m_answered && m_confirmed;
    m_key.clear();
    if (services.openers) services.openers->OnOrderConfirmDialogClosed(this);
    return confirmed ? TRUE : FALSE;
}

// ---- the strategies' dialog ----

CTmOrderConfirmDlg::CTmOrderConfirmDlg(COrder& order) : m_order(order) {
    m_modal = false;
    if (connectors::IRouteServices* services = connectors::GetRouteServices())
        m_log = services->GetStrategies().GetLogFile();
    m_key = StrategyConfirmKey(order.GetDescription());
    Log("Showing order " + m_key + " confirmation dialog.");
}

void CTmOrderConfirmDlg::Log(const std::string& text) {
    if (m_log) m_log->Write(kLogPrefix, text.c_str());
}

int CTmOrderConfirmDlg::Show() {
    app::IMainWindowServices* window = ConnectorServices().window;
    const HWND main = window ? window->GetMainWindow() : nullptr;
    if (!main || !Create(main)) return FALSE;
    ::ShowWindow(m_hWnd, SW_SHOW);
    return TRUE;
}

void CTmOrderConfirmDlg::PrepareText() {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    if (services) m_body = BuildOrderConfirmText(*services, m_order.GetDescription(), true);
    m_caption = "Параметры заявки";
    m_captionSet = true;
}

void CTmOrderConfirmDlg::OnConfirmed() {
    Log("Order " + m_key + " was confirmed by user. ");
    // By the program's route, and once: a second answer or an earlier send sends nothing.
    m_order.SendConfirmed();
    ReleaseOrder(&m_order);
}

void CTmOrderConfirmDlg::OnDeclined(int reason) {
    // The order's signal key is what the strategies locked; the order goes with its release.
    const std::string signalKey = m_order.GetReference().empty() ? m_key : m_order.GetReference();
    ReleaseOrder(&m_order);
    if (connectors::IRouteServices* services = connectors::GetRouteServices())
        services->GetStrategies().Unlock(signalKey);
    if (reason == kTimedOut)
        Log("Order " + m_key + " was canceled on timer (after 900 seconds).");
    else if (reason == kReplaced)
        Log("Order " + m_key + " was canceled by next order (on synch).");
    else
        Log("Order " + m_key + " was declined by user.");
}

// ---- the plain dialogs ----

CTmSimpleOrderConfirmDlg::CTmSimpleOrderConfirmDlg(COrder& order) : m_order(order) {
    m_key = order.GetReference();
}

void CTmSimpleOrderConfirmDlg::PrepareText() {
    if (connectors::IRouteServices* services = connectors::GetRouteServices())
        m_body = BuildOrderConfirmText(*services, m_order.GetDescription(), false);
}

CSimpleOrderConfirmDlg::CSimpleOrderConfirmDlg(const SOrderDescription& description)
    : m_description(description) {}

void CSimpleOrderConfirmDlg::PrepareText() {
    if (connectors::IRouteServices* services = connectors::GetRouteServices())
        m_body = BuildOrderConfirmText(*services, m_description, false);
}

bool ConfirmOrderDescription(const SOrderDescription& description) {
    CSimpleOrderConfirmDlg dialog(description);
    return dialog.Show() == TRUE;
}
