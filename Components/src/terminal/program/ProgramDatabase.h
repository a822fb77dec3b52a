#pragma once
// The database export and the order import in the running program: "Экспорт во внешнюю базу
// данных…" (33017) opens the export list of the desktop's server, "Импорт заявок…" (33036) the
// import's settings; the desktop keeps both ("export" elements of that server's export, "import");
// window timer 2 retries the exports each second and main-window timer 1 runs the import's passes.
#include <memory>
#include <vector>

#include "terminal/export/ImportOrders.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/program/ControllerSlot.h"

class CExportDB;
class ITableViewServer;

namespace program {

class CProgramDatabase {
public:
    static constexpr UINT kExportCommand = 33017;
    static constexpr UINT kImportCommand = 33036;
    static constexpr UINT kImportTimer = 1;

    using ViewServer = std::function<ITableViewServer*(int index)>;
    CProgramDatabase(CServerControllerParts& parts, const CControllerSlot& controller, ViewServer viewServer);
    ~CProgramDatabase();

    // The frame's desktop hooks, the retry tick and the import's timer job.
    void AddTo(mainframe::SFrameServices& services);
    // The two commands.
    void Attach(mainframe::CMainFrame& frame);

    CImportOrders& GetImport() { return *m_import; }
    // The export of the server the desktop belongs to (the current one), or null.
    CExportDB* GetExport() const;
    void OpenExportList();
    void OpenImportSettings();
    // Timer 1 at the import's interval while it is active, else none.
    void UpdateImportOrdersTimer();

private:
    CServerController* Server(int index) const;
    HWND MainWindow() const;

    CServerControllerParts& m_parts;
    const CControllerSlot& m_controller;
    ViewServer m_viewServer;
    std::unique_ptr<CImportOrders> m_import;
    mainframe::CMainFrame* m_frame = nullptr;
};

}  // namespace program
