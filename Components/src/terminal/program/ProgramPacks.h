#pragma once
// The order packs in the running program: their model's ties to the servers, the event log and the
// user's answers; "Пакеты заявок" (33441) and the pack view in child frames of the main window, the
// packs view brought back with a desktop; the hand-over WM_USER+85 from the ticket and the pack view.
// The model itself belongs to the parts, which load and save it with the stores.

#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/orders/OrderPacks.h"
#include "terminal/orders/ui/OrderPacksView.h"
#include "terminal/program/Program.h"
#include "terminal/program/ControllerSlot.h"

class CServerControllerParts;

namespace program {

// The model's services over the program's servers and the application controller.
SOrderPacksServices MakeOrderPacksServices(CServerControllerParts& parts, const CControllerSlot& controller,
                                           const SProgramPeers& peers);

class CProgramPacks {
public:
    CProgramPacks(COrderPacksModel& model, const CControllerSlot& controller, const SProgramPeers& peers,
                  mainframe::CMainFrame& frame);
    ~CProgramPacks();

    // The open view comes to the front; null when the frame could not make one.
    HWND OpenOrderPacksView();
    // Makes the pack current and brings up the pack view.
    HWND OpenPackView(int packIndex);
    void OnOrderToPack(WPARAM wParam, LPARAM lParam);
    COrderPacksModel& GetModel() { return m_model; }

private:
    HWND FindView(int kind) const;
    template <class View>
    HWND OpenView();
    SOrderPacksViewServices MakeViewServices();

    COrderPacksModel& m_model;
    const CControllerSlot& m_controller;
    const SProgramPeers& m_peers;
    mainframe::CMainFrame& m_frame;
};

}  // namespace program
