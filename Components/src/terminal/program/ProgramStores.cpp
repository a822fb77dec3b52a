// The stores the program loads at start and saves at exit: the markets chosen, the settings, the
// templates, the order packs, the market scanners and the modelator's points.
#include "terminal/program/ProgramParts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "terminal/app/AdminController.h"
#include "terminal/app/ConnectorSettings.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/app/model/MarketsViewSettings.h"
#include "terminal/server/history/HistoryProvider.h"
#include "terminal/backoffice/ui/RowEditors.h"
#include "terminal/tableview/ui/OptCalcSettingsSheet.h"
#include "terminal/orders/ui/TabEditDelOrders.h"
#include "terminal/dynamicorders/ui/TabEditDynamicOrder.h"
#include "terminal/orders/ui/TabEditOrder2.h"
#include "terminal/orders/ui/TabEditStoploss.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/clients/ui/ClientsView.h"
#include "terminal/clients/ui/ScannerAlertFrame.h"
#include "terminal/connectors/BrevantConnector.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/formulas/ui/FormulaMasterServices.h"
#include "terminal/messaging/ui/PictureViewer.h"
#include "terminal/messaging/MessageLog.h"
#include "terminal/options/Qv3DGraphDll.h"
#include "terminal/options/ui/GoLibraryPage.h"
#include "terminal/options/ui/OptModelPage.h"
#include "terminal/orderbook/ui/OrderBookSettingsDlg.h"
#include "terminal/export/ExportDB.h"
#include "terminal/export/OrderBookExportManager.h"
#include "terminal/dialogs/ui/ChangePasswordDlg.h"
#include "terminal/mainframe/settings/ui/SettingsSheet.h"
#include "terminal/mainframe/settings/ui/SettingsTradePage.h"
#include "terminal/program/ProgramGraph3D.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerTableViewServer.h"
#include "terminal/strategies/StrategyController.h"
#include "terminal/strategies/auto/ui/OperatingStrategyTradeWindowDlg.h"
#include "terminal/strategies/auto/ui/StratSettingsSheet.h"
#include "terminal/tables/Table.h"
#include "terminal/templates/TemplateStore.h"

namespace program {

namespace {

// The user's choice of markets, in markets.xml.
class CMarketsStore : public app::IProgramStore {
public:
    std::string GetName() const override { return "markets.xml"; }
    void Load() override { m_settings.Load(); }
    void Save() override { m_settings.Save(); }

private:
    CMarketsViewSettings m_settings;
};

// The settings file, which Init has read before the stores load; written at Exit with the user's own
// first connection record.
class CSettingsStore : public app::IProgramStore {
public:
    CSettingsStore(const CControllerSlot& controller, CDemoServer& demo)
        : m_controller(controller), m_demo(demo) {}
    std::string GetName() const override { return "config.xml"; }
    void Load() override {}
    void Save() override {
        CSettings* settings = m_controller.Get() ? m_controller.Get()->GetSettings() : nullptr;
        if (settings) m_demo.Save(*settings);
    }

private:
    const CControllerSlot& m_controller;
    CDemoServer& m_demo;
};

// The view templates of the user's templates folder, the process's one template store while the
// controller holds it: read at start, each written when it is stored. Errors go to the controller's
// event log, and are shown when a template could not be saved; the defaults per kind and table type
// come from the settings, the catalog from the first server.
class CTemplatesStore : public app::IProgramStore, private ITemplateStoreHost {
public:
    CTemplatesStore(CServerControllerParts& parts, const CControllerSlot& controller, CDemoServer& demo)
        : m_parts(parts), m_controller(controller), m_demo(demo), m_store(GetTemplatesFolder(), "", *this) {
        SetTemplateStore(&m_store);
    }
    ~CTemplatesStore() override {
        if (GetTemplateStore() == &m_store) SetTemplateStore(nullptr);
    }
    std::string GetName() const override { return "templates"; }
    void Load() override {
        if (CSettings* settings = Settings())
            m_store.SetDefaultTemplateName(settings->GetDefaultTemplateName());
        m_store.LoadAll();
    }

private:
    CSettings* Settings() const { return m_controller.Get() ? m_controller.Get()->GetSettings() : nullptr; }
    void LogError(const std::string& text) override {
        if (CQvAdminController* admin = m_controller.Get()) admin->AddEvent(0, text, "");
    }
    void ShowError(const std::string& caption, const std::string& text) override {
        if (CQvAdminController* admin = m_controller.Get()) admin->ShowError(caption, text, 0, 0, true, true);
    }
    std::string GetDefaultTemplateName(int kind, int tableType) override {
        CSettings* settings = Settings();
        const CTemplateInfo* info = settings ? settings->FindTemplateInfo(kind) : nullptr;
        return info ? info->GetDefaultTemplateName(tableType) : m_store.GetDefaultTemplateName();
    }
    void SetDefaultTemplateName(int kind, const std::string& name, int tableType) override {
        if (CSettings* settings = Settings()) settings->SetDefaultTemplate(kind, name, tableType);
    }
    void SaveSettings() override {
        if (CSettings* settings = Settings()) m_demo.Save(*settings);
    }
    const QvMeta::CCatalog* GetCatalog() override {
        CServerControllerBinding* first = m_parts.GetBinding(0);
        return first ? &first->GetController().GetCatalog() : nullptr;
    }

    CServerControllerParts& m_parts;
    const CControllerSlot& m_controller;
    CDemoServer& m_demo;
    CTemplateStore m_store;
};

}  // namespace

// In the order Init loads them and Exit saves them.
std::vector<std::unique_ptr<app::IProgramStore>> CProgram::CParts::CreateStores() {
    std::vector<std::unique_ptr<app::IProgramStore>> stores;
    stores.push_back(std::make_unique<CMarketsStore>());
    stores.push_back(std::make_unique<CSettingsStore>(m_controller, m_demo));
    stores.push_back(std::make_unique<CTemplatesStore>(*this, m_controller, m_demo));
    m_orderPacks.SetServices(MakeOrderPacksServices(*this, m_controller, m_program.GetPeers()));
    stores.push_back(std::make_unique<COrderPacksStore>(m_orderPacks));
    stores.push_back(std::make_unique<clients::CMarketScannersStore>(
        m_scanners, [this](const std::string& caption, const std::string& text) {
            if (CQvAdminController* admin = m_controller.Get())
                admin->ShowError(caption, text, 0, 0, true, true);
        }));
    stores.push_back(std::make_unique<CModelatorPointsStore>(m_modelatorPoints));
    return stores;
}

}  // namespace program
