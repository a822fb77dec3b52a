#include "terminal/program/ProgramGraph3D.h"

#include <map>
#include <memory>

#include "terminal/app/AdminController.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/options/Qv3DGraphDll.h"
#include "terminal/options/ui/OptionGraph3DWindow.h"
#include "terminal/program/Program.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/templates/TemplateStore.h"
#include "terminal/templates/ui/TemplateDialogs.h"

namespace program {

namespace {

// The emitent of the position's first instrument row.
std::string PositionUnderlying(CServerController& server, const std::string& position) {
    QvDb2::CDataSource* source = server.GetServerDataSource();
    QvDb2::CTable* table = source ? source->GetTable("DIDEDEZ_CALCOPTION") : nullptr;
    if (!table) return {};
    const int name = table->GetColumnIndex("I_POSITION_NAME_CALCOPTION", -1);
    const int type = table->GetColumnIndex("I_COLUMN_TYPE_CALCOPTION", -1);
    const int emitent = table->GetColumnIndex("I_EMITENT_CALCOPTION", -1);
    if (name < 0 || type < 0 || emitent < 0) return {};
    std::optional<CVarType> first;
    std::string underlying;
    table->ForEachRow([&](const QvDb2::CRow& row) {
        if (row.GetField(static_cast<unsigned>(type)).GetLong() != 1 ||
            row.GetField(static_cast<unsigned>(name)).GetString() != position)
            return;
        if (first && !(row.GetField(0) < *first)) return;
        first = row.GetField(0);
        underlying = row.GetField(static_cast<unsigned>(emitent)).GetString();
    });
    return underlying;
}

// The default template of kind 9 as a restore node, naming it (the built-in one names the default look).
std::unique_ptr<Win32::CConfigNode> DefaultLookNode() {
    COption3DGraphTemplateData look;
    CTemplateStore* store = GetTemplateStore();
    const std::string name = store ? store->GetHost().GetDefaultTemplateName(kTemplateOption3DGraph, 0) : "";
    if (!name.empty()) look.LoadTemplate(kTemplateOption3DGraph, name);
    auto node = look.Save();
    if (!name.empty()) node->SetAttribute("TemplateName", name.c_str());
    return node;
}

HWND OpenGraph3D(const CControllerSlot& controller, mainframe::CMainFrame* frame, CServerController& server,
                 const std::string& position, bool visible, const CViewConfig* record) {
    SOptionGraph3DServices services;
    services.graphs = server.GetQv3DGraph();
    services.underlying = [&server](const std::string& name) { return PositionUnderlying(server, name); };
    services.reportError = [&controller](const std::string& text) {
        if (CQvAdminController* admin = controller.Get())
            admin->GetEventLog().AddEvent(kEventError, text, "");
    };
    services.showError = [&controller](const std::string& where, const std::string& what) {
        if (CQvAdminController* admin = controller.Get()) admin->ShowError(where, what, 0, 0, true, true);
    };
    services.desks = [&controller](std::map<int, std::string>& desks) {
        CQvAdminController* admin = controller.Get();
        return admin ? admin->GetWorkspaceWindows(desks) : -1;
    };
    services.moveToDesk = [&controller](HWND child, int desk) {
        if (CQvAdminController* admin = controller.Get())
            admin->PostToMainWindow(kViewMoveToDeskMessage, reinterpret_cast<WPARAM>(child), desk);
    };
    services.manageTemplates = [mainWindow = frame->m_hWnd](HWND owner, std::string& name) {
        return RunTemplateManager(kTemplateOption3DGraph, owner, mainWindow, name);
    };
    services.saveTemplate = [](COption3DGraphTemplateData& copy, HWND owner, std::string& name) {
        return RunTemplateSaver(kTemplateOption3DGraph, copy, 0, owner, name);
    };
    const HWND mdiClient = frame->GetMdiClient();
    services.closeFrame = [mdiClient](HWND child) {
        ::PostMessage(mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
    };
    auto view = std::make_unique<COptionGraph3DWindow>(std::move(services), position);
    COptionGraph3DWindow* window = view.get();
    const WINDOWPLACEMENT* placement = record && record->placement.length != 0 ? &record->placement : nullptr;
    auto child =
        std::make_unique<mainframe::CChildFrame>(std::move(view), placement, record ? record->wkspid : -1, frame);
    const HWND opened = mainframe::CChildFrame::Open(
        std::move(child), mdiClient,
        visible ? mainframe::CChildFrame::kFrameStyle : mainframe::CChildFrame::kFrameStyle & ~WS_VISIBLE);
    if (opened && window->m_hWnd)
        window->LoadState(record && record->privateNode ? record->privateNode.get() : DefaultLookNode().get());
    return opened;
}

}  // namespace

HWND OpenOptionGraph3DWindow(CProgram& program, const std::string& position, bool visible) {
    mainframe::CMainFrame* frame = program.GetFrame();
    CServerControllerBinding* first = program.GetBinding(0);
    if (!frame || !first) return nullptr;
    return OpenGraph3D(program.GetControllerSlot(), frame, first->GetController(), position, visible,
                       nullptr);
}

HWND RestoreOptionGraph3DWindow(const CControllerSlot& controller, mainframe::CMainFrame& frame,
                                CServerController& server, const CViewConfig& record, bool visible) {
    const std::string position = record.privateNode ? record.privateNode->GetAttribute("position", "") : "";
    if (position.empty()) return nullptr;
    return OpenGraph3D(controller, &frame, server, position, visible, &record);
}

}  // namespace program
