#pragma once
// The first server's ticker tape and trust-management library in the running program: the bridges
// come from their factories here; "Бегущая строка" (33478) shows and hides the tape, "Выбрать
// инструменты" (33480) opens its chooser, "Доверительное управление…" (33150) starts the trust
// manager and WM_USER+79 hands it the order windows' group operations.
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/server/ServerBinding.h"

class CQvTickerTapeManager;

namespace program {

void SetTickerTrustFactories(CServerServiceFactories& services);

class CProgramTickerTrust {
public:
    static constexpr UINT kChooseTickersCommand = 33480;

    explicit CProgramTickerTrust(CServerControllerParts& parts) : m_parts(parts) {}

    void AddTo(mainframe::SFrameServices& services);
    void Attach(mainframe::CMainFrame& frame);

    void OpenTickersChoice();

private:
    CQvTickerTapeManager* TickerTape() const;

    CServerControllerParts& m_parts;
};

}  // namespace program
