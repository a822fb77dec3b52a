#pragma once
// The first server's ticker tape and trust-management library in the running program: the bridges
// come from their factories here; "Бегущая строка" (33478) shows and hides the tape, "Выбрать
// инструменты" (33480) opens its chooser, "Доверительное управление…" (33150) starts the trust
// manager and WM_USER+79 hands it the order windows' group operations; the table menus' "В бегущую
// строку" adds a row's instrument to the tape.
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/program/ControllerSlot.h"

class CQvTickerTapeManager;
class CTrustManagerDll;

namespace program {

void SetTickerTrustFactories(CServerServiceFactories& services, const CControllerSlot& controller);

class CProgramTickerTrust {
public:
    static constexpr UINT kChooseTickersCommand = 33480;
    static constexpr UINT kTrustManagerCommand = 33150;
    // The frame timer that tries the pending group operations again.
    static constexpr UINT kGroupOrderTimer = 10;

    CProgramTickerTrust(CServerControllerParts& parts, const CControllerSlot& controller)
        : m_parts(parts), m_controller(controller) {}
    ~CProgramTickerTrust();

    void AddTo(mainframe::SFrameServices& services);
    void Attach(mainframe::CMainFrame& frame);

    void OpenTickersChoice();
    // Starts the library for the logged-in client of the first server: its answer (non-zero: started).
    int StartTrustManager();
    void OnGroupOperation(std::unique_ptr<STrustGroupOperation> operation, int kind);
    // The timer's tick: true when it is done (no bridge, the operations ran or were given up).
    bool RetryGroupOperations(bool giveUp);

private:
    CQvTickerTapeManager* TickerTape() const;
    CTrustManagerDll* TrustManager() const;

    CServerControllerParts& m_parts;
    const CControllerSlot& m_controller;
    mainframe::CMainFrame* m_frame = nullptr;
};

}  // namespace program
