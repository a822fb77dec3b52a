#include "terminal/program/ProgramTickerTrust.h"

#include "platform/ui/Window.h"
#include "terminal/app/AdminController.h"
#include "terminal/messaging/TickerTape.h"
#include "terminal/messaging/ui/TickerTapeChooseTickersDlg.h"

namespace program {

void SetTickerTrustFactories(CServerServiceFactories& services) {
    services.Set(EServerService::TickerTape, MakeTickerTapeFactory([] {
                     CQvAdminController* admin = GetAdminController();
                     const HWND main = admin ? admin->GetMainWindow() : nullptr;
                     return main && ::IsIconic(main);
                 }));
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
        if (CQvTickerTapeManager* manager = TickerTape()) show ? manager->ShowTicker() : manager->HideTicker();
    };
    tape.minimizeShow = [this] {
        const CQvTickerTapeManager* manager = TickerTape();
        return manager && manager->IsMinimizeShow();
    };
    tape.showTop = [this](bool top) {
        if (CQvTickerTapeManager* manager = TickerTape()) manager->ShowTop(top);
    };
}

void CProgramTickerTrust::Attach(mainframe::CMainFrame& frame) {
    frame.SetCommandHandler(kChooseTickersCommand, [this] { OpenTickersChoice(); });
}

void CProgramTickerTrust::OpenTickersChoice() {
    CServerControllerBinding* first = m_parts.GetBinding(0);
    CQvTickerTapeManager* manager = TickerTape();
    if (first && manager) CQvTickerTapeChooseTickersDlg::Open(first->GetController(), *manager);
}

}  // namespace program
