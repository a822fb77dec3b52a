#include "terminal/program/ProgramTechAnalysis.h"

#include <algorithm>

#include "platform/kernel/MessageBox.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/export/ExportTechAnalysis.h"
#include "terminal/export/ui/SettingsExportTADlg.h"
#include "terminal/extproto/ui/RenameDlg.h"
#include "terminal/foundation/ui/DialogOwner.h"
#include "terminal/res/export/Resource.h"

namespace program {

void SetTechAnalysisFactory(CServerServiceFactories& services) {
    services.Set(EServerService::TechAnalysisExport, MakeTechAnalysisExportFactory());
}

CProgramTechAnalysis::CProgramTechAnalysis(CServerControllerParts& parts, const CControllerSlot& controller,
                                           std::function<void(CSettings&)> saveSettings)
    : m_parts(parts), m_controller(controller), m_saveSettings(std::move(saveSettings)) {}

HWND CProgramTechAnalysis::Owner() const { return ActiveWindowOr(m_frame ? m_frame->m_hWnd : nullptr); }

void CProgramTechAnalysis::Attach(mainframe::CMainFrame& frame) {
    m_frame = &frame;
    frame.SetCommandHandler(kExportCommand, [this] { OpenExportSettings(); });
}

bool CProgramTechAnalysis::TellStatus(int status) const {
    if (status == kExportTARunning) return false;
    CQvAdminController* admin = m_controller.Get();
    if (!admin) return true;
    const UINT text = status == kExportTALibraryMissing ? IDS_EXPORT_TA_NO_LIBRARY : IDS_EXPORT_TA_NO_STUB;
    ::MessageBox(Owner(), admin->LoadString(text).c_str(), admin->LoadString(IDS_EXPORT_TA_CAPTION).c_str(),
                 MB_OK | MB_ICONERROR);
    return true;
}

void CProgramTechAnalysis::OpenExportSettings() {
    CQvAdminController* admin = m_controller.Get();
    CServerControllerBinding* first = m_parts.GetBinding(0);
    CSettings* settings = admin ? admin->GetSettings() : nullptr;
    if (!first || !settings) return;
    CServerController& controller = first->GetController();
    if (TellStatus(controller.GetTAExportStatus())) return;
    CExportTechAnalysis* exporter = controller.GetTechAnalysisExport();

    SExportTADialogServices services;
    services.settings = settings;
    services.exporter = exporter;
    QvModel::CModel& model = first->GetModel();
    QvModel::CMarketMap markets;
    if (model.IsMarketFilterOn())
        model.GetChosenMarkets(markets);
    else
        model.GetAvailableMarkets(markets);
    for (const auto& [code, market] : markets) {
        SExportTAMarket item{code, market.name, {}};
        std::map<std::string, SSecurityInfo> instruments;
        controller.LoadInstruments(code, instruments);
        for (const auto& [key, info] : instruments)
            item.instruments.push_back({info.name.empty() ? key : info.name, "", 0});
        services.available.push_back(std::move(item));
    }
    services.marketName = [&model](const std::string& code) { return model.GetMarket(code).name; };
    services.askSymbol = [this](const std::string& initial, int& items, const std::vector<std::string>& used,
                                std::string& symbol) {
        CRenameDlg dialog(initial, items, used);
        if (dialog.DoModal(Owner()) != IDOK || dialog.GetCode().empty()) return false;
        symbol = dialog.GetCode();
        items = dialog.GetPieces();
        return true;
    };
    services.saveSettings = [this, settings] {
        if (m_saveSettings)
            m_saveSettings(*settings);
        else
            settings->Save();
    };
    services.log = [admin](int kind, const std::string& text) {
        admin->GetEventLog().AddEvent(kind, text, "");
    };
    services.programFolder = GetProgramFolder();
    services.openManual = [admin](int topic) { admin->OpenManual(topic, false); };
    CSettingsExportTADlg dialog(std::move(services));
    if (dialog.DoModal(Owner()) != IDOK) return;
    // An export that was not configured starts with its first instrument.
    if (exporter && !exporter->IsRunning() && !settings->m_exportTA.symbols.empty() &&
        !exporter->StartExport())
        TellStatus(controller.GetTAExportStatus());
}

}  // namespace program
