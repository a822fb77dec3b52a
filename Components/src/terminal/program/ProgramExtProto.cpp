/*
 * Links the local table service and the data requests of the first server to the main frame's
 * timer, messenger and commands. AddTo fills the callbacks before the frame is made, and Attach
 * binds the two commands once it exists. The callbacks look the services up when they run, so a
 * server without them is simply passed over. The archive command is the longest path: its dialog's
 * choice leads to a copied table, a view of that copy and then the request that fills it.
 */
#include "terminal/program/ProgramExtProto.h"

#include <ctime>

#include "platform/kernel/MessageBox.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/extproto/ExtProtoServer.h"
#include "terminal/extproto/RequestData.h"
#include "terminal/extproto/ui/OwnOperationsDlg.h"
#include "terminal/extproto/ui/RequestDataDlg.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/ui/DialogOwner.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/tableview/TableViewOptions.h"

namespace program {
namespace {

// The table views' cell drawers of the archived kinds.
int DrawerOf(int tableType) {
    // Kinds 14 and 15 share drawer 4; a kind not named here gets drawer 0.
    switch (tableType) {
        case 10:
            return 5;
        case 11:
            return 3;
        case 14:
        case 15:
            return 4;
        default:
            return 0;
    }
}

}  // namespace

// Registers the makers only. The services themselves are built later, for the controller passed in
// as owner.
void SetExtProtoFactories(CServerServiceFactories& services) {
    services.Set(EServerService::ExtProtoServer,
                 [](CServerController& owner) -> std::unique_ptr<IServerService> {
                     return std::make_unique<CExtProtoServer>(owner);
                 });
    services.Set(EServerService::RequestData,
                 [](CServerController& owner) -> std::unique_ptr<IServerService> {
                     return std::make_unique<CRequestData>(owner);
                 });
}

CProgramExtProto::CProgramExtProto(CServerControllerParts& parts, const CControllerSlot& controller,
                                   std::function<void(CSettings&)> saveSettings)
    : m_parts(parts), m_controller(controller), m_saveSettings(std::move(saveSettings)) {}

// Before Attach there is no frame to fall back on, so null is passed as the fallback.
HWND CProgramExtProto::Owner() const { return ActiveWindowOr(m_frame ? m_frame->m_hWnd : nullptr); }

// Has to run before the frame is built, because the frame takes the services over. The lambdas
// capture `this` and find the first server anew at each call.
void CProgramExtProto::AddTo(mainframe::SFrameServices& services) {
    services.timerJobs.externalProtocol = [this] {
        if (CServerControllerBinding* first = First())
            if (CExtProtoServer* server = first->GetController().GetExtProtoServer())
                server->ProcessRequests();
    };
    services.externalProtocolPort = [this] {
        CServerControllerBinding* first = First();
        CExtProtoServer* server = first ? first->GetController().GetExtProtoServer() : nullptr;
        // -1 tells the caller that there is no service.
        return server ? server->GetPort() : -1;
    };
}

void CProgramExtProto::Attach(mainframe::CMainFrame& frame) {
    m_frame = &frame;
    frame.SetCommandHandler(kDataRequestsCommand, [this] { OpenDataRequests(); });
    frame.SetCommandHandler(kArchiveCommand, [this] { OpenArchive(); });
}

// Does nothing without the controller or the first server's request service. The dialog is modal,
// so the pointers its callbacks capture are used only while this method runs.
void CProgramExtProto::OpenDataRequests() {
    CQvAdminController* admin = m_controller.Get();
    CServerControllerBinding* first = First();
    CRequestData* requests = first ? first->GetController().GetRequestData() : nullptr;
    if (!admin || !requests) return;
    SRequestDataServices services;
    services.settings = admin->GetSettings();
    services.server = &first->GetController();
    services.model = &first->GetModel();
    services.exportToFile = [requests](const std::string& path, int key) { requests->Request(path, key); };
    services.openChart = [admin](int key) { admin->OpenDataRequestChart(key); };
    services.saveSettings = [this, admin] {
        // The settings are fetched again at the time of saving, and a null result skips the save.
        // Without a save function from the program, they are written directly.
        if (CSettings* settings = admin->GetSettings()) {
            if (m_saveSettings)
                m_saveSettings(*settings);
            else
                settings->Save();
        }
    };
    services.openManual = [admin](int topic) { admin->OpenManual(topic, false); };
    CRequestDataDlg dialog(std::move(services));
    dialog.DoModal(Owner());
}

// Works in a fixed order: ask, check, copy the table, open a view of the copy, start the request.
// The copy has to exist before the view opens it and before the request names it as the place for
// its rows.
void CProgramExtProto::OpenArchive() {
    CQvAdminController* admin = m_controller.Get();
    CServerControllerBinding* first = First();
    CRequestData* requests = first ? first->GetController().GetRequestData() : nullptr;
    if (!admin || !requests) return;
    // The data below comes from binding 0, so the command is refused while another server is
    // current.
    if (admin->GetCurrentServerIndex() != 0) {
        ::MessageBox(Owner(), "Архив операций запрашивается у первого сервера: сделайте его текущим.",
                     "Внимание", MB_OK | MB_ICONINFORMATION);
        return;
    }
    CServerController& server = first->GetController();
    SOwnOperationsServices services;
    services.server = &server;
    services.model = &first->GetModel();
    services.setCurrentMarket = [admin](const std::string& code) {
        admin->SetCurrentMarket(0, code.c_str());
    };
    services.openManual = [admin](int topic) { admin->OpenManual(topic, false); };
    COwnOperationsDlg dialog(std::move(services));
    if (dialog.DoModal(Owner()) != IDOK) return;
    const SOwnOperationsChoice& choice = dialog.Choice();

    QvController::CBaseDataSrc* source = server.GetDataSource();
    const std::string table =
        server.GetTableNameForMarket(first->GetModel().GetMarket(choice.market), choice.kind);
    QvMeta::CCatalog& catalog = server.GetCatalog();
    const auto* meta = dynamic_cast<const QvMeta::CTable*>(catalog.FindObject(table, QvMeta::kTable));
    // Checked before anything is created, so a choice that names no usable table leaves no copy
    // behind.
    if (!source || table.empty() || !source->GetTable(table.c_str()) || !meta) return;
    // A fresh copy of the table for the archive's rows, under a name no table of the run has.
    long long stamp = static_cast<long long>(std::time(nullptr));
    std::string copy;
    // The name must be free in both the catalog and the data source. For "Trades" at second
    // 1700000000 the first try is "Trades_1700000000"; if that is taken, the next is
    // "Trades_1700000001".
    do {
        copy = table + "_" + std::to_string(stamp++);
    } while (catalog.FindObject(copy) || source->GetTable(copy.c_str()));
    server.AddTableCopy(table, copy, true);
    const QvMeta::CCatalogObject* copied = catalog.FindObject(copy, QvMeta::kTable);
    // The catalog entry alone holds no rows: the data source has to create the table from it. If
    // either step fails, neither view nor request follows.
    if (!copied || !source->CreateCatalogTable(*copied, nullptr, server.GetDataFolder(), true)) return;
    TableViewOptions view;
    view.serverIndex = 0;
    view.table = copy;
    view.market = choice.market;
    // The drawer follows the kind of the original table, whose catalog entry was found above.
    view.draw = DrawerOf(meta->GetType());
    if (m_frame) m_frame->OpenTableView(view, true, nullptr);

    SArchiveRequest request;
    // The two names differ on purpose: the request is made for the original table, while its rows
    // go to the copy shown in the view.
    request.serverTable = table;
    request.resultTable = copy;
    request.dateFrom = choice.dateFrom;
    request.dateTo = choice.dateTo;
    request.instrument = choice.instrument;
    request.client = choice.client;
    request.account = choice.account;
    request.identifier = choice.identifier;
    request.number = choice.number;
    // The view is already open here, so a request that fails to start leaves it in place and shows
    // the error.
    try {
        requests->StartArchive(std::move(request));
    } catch (const Win32::CException& e) {
        admin->ShowError(e.GetWhere(), e.GetMessage(), 0, 0, true, true);
    }
}

}  // namespace program
