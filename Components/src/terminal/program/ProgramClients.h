#pragma once
// The clients pane and the market scanners in the running program: the pane's view in the frame's
// "Клиенты" pane, the tree's look dialog (command 229), the scanners view (33467, also the alert
// window's), the scanner property dialog on its own (33423), and the scanners' timer 15. The scanner
// list itself belongs to the parts, which load and save it with the stores.
#include <functional>
#include <memory>
#include <string>

#include "terminal/clients/MarketScanners.h"
#include "terminal/clients/ui/ClientsView.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/program/Program.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/program/ControllerSlot.h"

namespace program {

class CProgramClients {
public:
    CProgramClients(CServerControllerParts& parts, const CControllerSlot& controller,
                    clients::CMarketScanners& scanners, clients::IScannerValues& values,
                    const SProgramPeers& peers, mainframe::CMainFrame& frame);
    ~CProgramClients();

    // Once the frame's window and panes exist.
    void AttachPane();
    // Before the frame's window goes.
    void DetachPane();
    clients::CClientsView* GetClientsView() const { return m_view.get(); }
    void OnCurrentClientChanged();

    HWND OpenScannersView();
    void OpenLookDialog();
    // True on OK, `result` filled.
    bool EditScanner(HWND owner, const clients::CMarketScanner* start, clients::CMarketScanner& result);

private:
    CServerControllerBinding* Current() const;
    int MessageBox(const std::string& text, const std::string& caption, UINT type) const;

    CServerControllerParts& m_parts;
    const CControllerSlot& m_controller;
    clients::CMarketScanners& m_scanners;
    clients::IScannerValues& m_values;
    const SProgramPeers& m_peers;
    mainframe::CMainFrame& m_frame;
    std::unique_ptr<clients::CClientsView> m_view;
};

}  // namespace program
