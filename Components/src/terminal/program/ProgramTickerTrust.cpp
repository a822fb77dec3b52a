#include "terminal/program/ProgramTickerTrust.h"

#include "platform/ui/Window.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/EventLog.h"
#include "terminal/foundation/Exception.h"
#include "terminal/mainframe/ui/FrameTimers.h"
#include "terminal/messaging/TickerTape.h"
#include "terminal/messaging/TrustManager.h"
#include "terminal/messaging/ui/TickerTapeChooseTickersDlg.h"
#include "terminal/tableview/menus/MenuSupport.h"

namespace program {

void SetTickerTrustFactories(CServerServiceFactories& services, const CControllerSlot& controller) {
    services.Set(EServerService::TickerTape, MakeTickerTapeFactory([&controller] {
                     CQvAdminController* admin = controller.Get();
                     const HWND main = admin ? admin->GetMainWindow() : nullptr;
                     return main && ::IsIconic(main);
                 }));
    services.Set(EServerService::TrustManager, MakeTrustManagerFactory());
}

namespace {

const char* StartFailure(int kind) {
    switch (kind) {
        case kTrustGroupStopLoss:
            return "Не удалось запустить модуль Доверительного управления для выставления группового "
                   "стоп-лосса";
        case kTrustGroupTakeProfit:
            return "Не удалось запустить модуль Доверительного управления для выставления группового "
                   "тейк-профита";
        default:
            return "Не удалось запустить модуль Доверительного управления для выставления групповой заявки";
    }
}

void LogError(const CControllerSlot& controller, const std::string& text) {
    if (CQvAdminController* admin = controller.Get()) admin->GetEventLog().AddEvent(kEventError, text, "");
}

}  // namespace

CProgramTickerTrust::~CProgramTickerTrust() { tablemenus::SetTickerTapeMenus({}); }

CTrustManagerDll* CProgramTickerTrust::TrustManager() const {
    CServerControllerBinding* first = m_parts.GetBinding(0);
    return first ? first->GetController().GetTrustManager() : nullptr;
}

int CProgramTickerTrust::StartTrustManager() {
    CServerControllerBinding* first = m_parts.GetBinding(0);
    CTrustManagerDll* trust = TrustManager();
    if (!first || !trust) return 0;
    CServerController& server = first->GetController();
    const QvModel::SClientInfo client = server.GetModel().GetClient(server.GetCurrentClientId());
    try {
        const int started =
            trust->BindEntryPoints(client.id, client.login, client.login, server.GetCurrentConnInfo().host);
        if (started) server.SetTrustManagement(true);
        return started;
    } catch (const Win32::CException& e) {
        LogError(m_controller, e.GetMessage());
        return 0;
    }
}

void CProgramTickerTrust::OnGroupOperation(std::unique_ptr<STrustGroupOperation> operation, int kind) {
    CTrustManagerDll* trust = TrustManager();
    if (!trust || !operation) return;
    if (trust->IsInited()) {
        trust->Activate(kind, *operation);
        return;
    }
    if (!StartTrustManager()) {
        LogError(m_controller, StartFailure(kind));
        return;
    }
    trust->SetPendingOperation(kind, std::move(operation));
    // Each new operation gives the library its full time again.
    if (m_frame) {
        mainframe::StopMainFrameTimer(m_frame->m_hWnd, kGroupOrderTimer);
        mainframe::StartMainFrameTimer(m_frame->m_hWnd, kGroupOrderTimer, CTrustManagerDll::kPendingRetryMs);
    }
}

bool CProgramTickerTrust::RetryGroupOperations(bool giveUp) {
    CTrustManagerDll* trust = TrustManager();
    if (!trust || trust->GetPendingCount() == 0) return true;
    if (trust->IsInited()) {
        trust->RunPendingOperations();
        return true;
    }
    if (!giveUp) return false;
    trust->DropPendingOperations();
    LogError(m_controller, StartFailure(kTrustGroupOrder));
    return true;
}

CQvTickerTapeManager* CProgramTickerTrust::TickerTape() const {
    CServerControllerBinding* first = m_parts.GetBinding(0);
    return first ? first->GetController().FindService<CQvTickerTapeManager>(EServerService::TickerTape)
                 : nullptr;
}

void CProgramTickerTrust::AddTo(mainframe::SFrameServices& services) {
    mainframe::SFrameServices::STickerTape& tape = services.tickerTape;
    tape.available = [this] {
        const CQvTickerTapeManager* manager = TickerTape();
        return manager && manager->IsInited();
    };
    tape.shown = [this] {
        const CQvTickerTapeManager* manager = TickerTape();
        return manager && manager->IsTickerShown();
    };
    tape.show = [this](bool show) {
        if (CQvTickerTapeManager* manager = TickerTape())
            show ? manager->ShowTicker() : manager->HideTicker();
    };
    tape.minimizeShow = [this] {
        const CQvTickerTapeManager* manager = TickerTape();
        return manager && manager->IsMinimizeShow();
    };
    tape.showTop = [this](bool top) {
        if (CQvTickerTapeManager* manager = TickerTape()) manager->ShowTop(top);
    };
    services.trustManagerAvailable = [this] { return TrustManager() != nullptr; };
    services.trustGroupOperation = [this](std::unique_ptr<STrustGroupOperation> operation, int kind) {
        OnGroupOperation(std::move(operation), kind);
    };
    services.timerJobs.groupOperation = [this](bool giveUp) { return RetryGroupOperations(giveUp); };
}

void CProgramTickerTrust::Attach(mainframe::CMainFrame& frame) {
    m_frame = &frame;
    frame.SetCommandHandler(kChooseTickersCommand, [this] { OpenTickersChoice(); });
    frame.SetCommandHandler(kTrustManagerCommand, [this] { StartTrustManager(); });
    tablemenus::STickerTapeMenus menus;
    menus.shown = [this] {
        const CQvTickerTapeManager* manager = TickerTape();
        return manager && manager->IsTickerShown();
    };
    menus.add = [this](const QvDb2::CTable& table, const QvDb2::CRow& row) {
        if (CQvTickerTapeManager* manager = TickerTape()) manager->AddInstrument(table, row);
    };
    tablemenus::SetTickerTapeMenus(std::move(menus));
}

void CProgramTickerTrust::OpenTickersChoice() {
    CServerControllerBinding* first = m_parts.GetBinding(0);
    CQvTickerTapeManager* manager = TickerTape();
    if (first && manager) CQvTickerTapeChooseTickersDlg::Open(first->GetController(), *manager);
}

}  // namespace program
