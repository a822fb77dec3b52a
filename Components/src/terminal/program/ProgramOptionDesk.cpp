// The option desk's wiring: the markets it offers, the margin library's account, the issuer chosen
// for "Менеджер опционов" and the modulator's menu of graphs and dialogs.
#include "terminal/program/ProgramParts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/kernel/Module.h"
#include "platform/text/Text.h"
#include "platform/ui/dialogs/Modality.h"
#include "terminal/backoffice/ui/SignatureDialogs.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/ConnectorSettings.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/app/model/MarketsViewSettings.h"
#include "terminal/backoffice/ui/OptionPositionDialogs.h"
#include "terminal/server/DataOnDemand.h"
#include "terminal/server/history/HistoryProvider.h"
#include "terminal/backoffice/ui/RowEditors.h"
#include "terminal/tableview/ui/OptCalcSettingsSheet.h"
#include "terminal/tableview/ui/OptionCalculatorView.h"
#include "terminal/orders/ui/TabEditDelOrders.h"
#include "terminal/dynamicorders/ui/TabEditDynamicOrder.h"
#include "terminal/orders/ui/TabEditOrder2.h"
#include "terminal/orders/ui/TabEditStoploss.h"
#include "terminal/chartwindow/ui/DefaultGraphConfig.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/tableview/menus/TradingMenus.h"
#include "terminal/tableview/ui/TableView.h"
#include "terminal/clients/ui/ClientsView.h"
#include "terminal/connectors/BrevantConnector.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/formulas/ui/FormulaMasterServices.h"
#include "terminal/messaging/FileLog.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "platform/kernel/File.h"
#include "platform/viewers/BrowserEngine.h"
#include "terminal/messaging/MessageLog.h"
#include "terminal/messaging/NewsLog.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/dynamicorders/DynamicOrdersManager.h"
#include "terminal/options/Qv3DGraphDll.h"
#include "terminal/options/ui/EmitentSelectionDlg.h"
#include "terminal/options/ui/GoLibraryPage.h"
#include "terminal/options/ui/OptModelPage.h"
#include "terminal/options/ui/OptionGraphWindow.h"
#include "terminal/options/OptionGraphSources.h"
#include "terminal/orderbook/OrderBookFeed.h"
#include "terminal/orderbook/ui/OrderBookView.h"
#include "terminal/orderbook/ui/OrderBookViewEx.h"
#include "terminal/program/ServerTime.h"
#include "terminal/export/ExportDB.h"
#include "terminal/export/OrderBookExportManager.h"
#include "terminal/foundation/System.h"
#include "terminal/foundation/ui/DialogOwner.h"
#include "terminal/mainframe/settings/ui/SettingsSheet.h"
#include "terminal/mainframe/settings/ui/SettingsTradePage.h"
#include "terminal/mainframe/ui/HotKeysManager.h"
#include "terminal/mainframe/ui/SplitChildFrame.h"
#include "terminal/tableview/menus/CalculatorMenus.h"
#include "terminal/tableview/menus/MenuSupport.h"
#include "terminal/program/ProgramGraph3D.h"
#include "terminal/options/ui/OptionGraphSettingsSheet.h"
#include "terminal/res/options/Resource.h"
#include "terminal/protocol/catalog/Catalog.h"
#include "terminal/protocol/comm/InputStream.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerTableViewServer.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/strategies/StrategyController.h"
#include "terminal/strategies/auto/ui/OperatingStrategyTradeWindowDlg.h"
#include "terminal/strategies/auto/ui/StratSettingsSheet.h"
#include "terminal/strategies/auto/ui/StrategyMenus.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/templates/TemplateStore.h"

#include "terminal/program/ProgramOptionDesk.h"

namespace program {

// The markets of the first server, by code, with their instruments' codes (I_NAME); with `chosenOnly`
// those the user's market filter keeps while it is on.
std::vector<SQuoteMarket> OfferedMarkets(CServerControllerBinding* first, bool chosenOnly) {
    std::vector<SQuoteMarket> markets;
    // No server gives an empty list, not an error, so callers can pass GetBinding(0) unchecked.
    if (!first) return markets;
    CServerController& server = first->GetController();
    QvModel::CModel& model = first->GetModel();
    QvModel::CMarketMap offered;
    // The filter counts only when the caller asks for it and the user has it on; otherwise every
    // available market is offered.
    if (chosenOnly && model.IsMarketFilterOn())
        model.GetChosenMarkets(offered);
    else
        model.GetAvailableMarkets(offered);
    for (const auto& [code, record] : offered) {
        std::map<std::string, SSecurityInfo> instruments;
        // A market whose instruments cannot be loaded is left out altogether. One that loads but
        // has only unnamed instruments stays, with an empty list.
        if (!server.LoadInstruments(code, instruments)) continue;
        SQuoteMarket& market = markets.emplace_back();
        market.code = code;
        // A market without a name is shown under its code.
        market.name = record.name.empty() ? code : record.name;
        for (const auto& entry : instruments)
            if (!entry.second.name.empty()) market.instruments.push_back(entry.second.name);
        // unique drops only neighbouring equals, so the sort must come first: B, A, B becomes A,
        // B, B and then A, B.
        std::sort(market.instruments.begin(), market.instruments.end());
        market.instruments.erase(std::unique(market.instruments.begin(), market.instruments.end()),
                                 market.instruments.end());
    }
    return markets;
}

// The user's margin library account, its empty codes filled.
SGoLibrarySettings MarginAccount(app::IMainWindowServices* window) {
    // A null window or null settings gives a default account. The account is a copy, so filling
    // its empty codes does not alter the stored settings.
    CSettings* settings = window ? window->GetSettings() : nullptr;
    SGoLibrarySettings account = settings ? settings->m_goLibrary : SGoLibrarySettings{};
    account.FillEmptyCodes();
    return account;
}

// "Менеджер опционов": the issuer among those of the option securities, and the quotes its desk shows,
// those of its futures and the extra ones chosen.
bool ChooseOptionIssuer(CServerControllerParts& parts, mainframe::CMainFrame& frame, std::string& issuer,
                        std::vector<std::string>& instruments) {
    CServerControllerBinding* first = parts.GetBinding(0);
    CCalculationOption* desk = first ? first->GetController().GetCalculationOption() : nullptr;
    // All three are needed: the dialog's issuer list is built by dereferencing optionSecurities
    // below.
    if (!desk || !desk->IsReady() || !desk->optionSecurities) return false;
    std::vector<SIssuerMarket> markets;
    // Passing false offers every available market here, even while the user's market filter is on.
    // The instrument lists are moved out, as the temporary result is not used again.
    for (SQuoteMarket& offered : OfferedMarkets(first, false))
        markets.push_back({offered.code, offered.name, std::move(offered.instruments)});
    CEmitentSelectionDlg dialog(OptionIssuers(*desk->optionSecurities), std::move(markets));
    // Cancelling, or confirming without an issuer, returns before issuer and instruments are
    // touched, so the caller keeps its earlier values.
    if (dialog.DoModal(ActiveWindowOr(frame.m_hWnd)) != IDOK || dialog.GetIssuer().empty()) return false;
    issuer = dialog.GetIssuer();
    // The caller's old list goes first; otherwise quotes of the previous issuer would stay on the
    // desk.
    instruments.clear();
    if (QvDb2::CTable* futures = desk->futuresQuotesIndex) {
        // A missing column gives -1. Both columns are required, and without either the futures are
        // skipped and only the chosen extras remain.
        const int emitent = futures->GetColumnIndex("I_EMITENT", -1);
        const int name = futures->GetColumnIndex("I_NAME", -1);
        if (emitent >= 0 && name >= 0)
            futures->ForEachRow([&](const QvDb2::CRow& row) {
                // A futures contract belongs to the desk when its I_EMITENT text equals the issuer
                // exactly; its I_NAME is what gets listed.
                if (issuer == row.GetField(static_cast<unsigned>(emitent)).GetString())
                    instruments.emplace_back(row.GetField(static_cast<unsigned>(name)).GetString());
            });
    }
    // Extras follow the futures in order of choice and repeats are skipped: futures F1, F2 with
    // chosen F2, X give F1, F2, X. The market is not compared, so a ticker chosen in two markets
    // appears once.
    for (const auto& [market, tickers] : dialog.GetChosenInstruments())
        for (const std::string& ticker : tickers)
            if (std::find(instruments.begin(), instruments.end(), ticker) == instruments.end())
                instruments.push_back(ticker);
    return true;
}

// The modulator's graphs: the 2-D graph of the positions its settings sheet chooses (the clicked one
// checked, the default look of its kind), and
// its 3-D graph while the surface library is there; and the dialogs with which its positions are built.
void CProgram::CParts::RegisterModulatorMenu() {
    // Collects what the modulator's menu can open. The menu factory below captures this structure
    // by value, so every member must be set before that registration; a later assignment would not
    // reach the menus. Many of the callbacks hold this, so the parts must outlive the menus and
    // desk openers registered here.
    tablemenus::CTableViewContextCalculationDidedez::SOpeners openers;
    openers.graph = [this](const std::vector<std::string>& positions) {
        CProgramFrame* frame = GetFrame();
        if (!frame) return;
        COptionGraphTemplateData look;
        CSettings* settings = m_host.GetSettings();
        // The look starts from the user's default template for this kind of window. With no
        // settings, no default or a failed load, the name is cleared, so the graph is not tied to
        // a template it did not load.
        CTemplateInfo* info = settings ? settings->FindTemplateInfo(COptionGraphWindow::kViewKind) : nullptr;
        const std::string name = info ? info->GetDefaultTemplateName(0) : std::string();
        if (name.empty() || !look.LoadTemplate(kTemplateOptionGraph, name)) look.SetName("");
        // The clicked positions are the starting choice. The sheet receives this structure by
        // pointer, and what it holds afterwards decides the graph.
        SOptionGraphPositions chosen;
        chosen.names = positions;
        CServerControllerBinding* first = GetBinding(0);
        const HWND owner = ActiveWindowOr(frame->GetFrame().m_hWnd);
        // The sheet edits both the look and the chosen positions; if it is not confirmed, no
        // window opens. Without a server it gets a null data source.
        if (!EditOptionGraphSettings(kTemplateSheetOwn, platform::ui::LoadStringText(IDS_OPTGRAPH_SETTINGS),
                                     &chosen, first ? first->GetController().GetDataSource() : nullptr, look,
                                     nullptr, owner))
            return;
        // The window is opened from a configuration node: the look forms its base, and the
        // positions panel, the axis kind and the positions are added to it.
        std::unique_ptr<Win32::CConfigNode> node = look.Save();
        // The attribute is written only for a named template, so a node without it means a look of
        // its own.
        if (!look.GetName().empty()) node->SetAttribute("TemplateName", look.GetName().c_str());
        node->SetAttributeInt("showpos", chosen.showPositionsPanel ? 1 : 0);
        node->SetAttributeInt("ogxatype", chosen.axisKind);
        // Each position becomes its own child: A and B give two "pos" nodes with pname A and pname
        // B.
        for (const std::string& position : chosen.names)
            node->AddChild("pos")->SetAttribute("pname", position.c_str());
        // The node is only lent for the call; it is freed when this callback returns.
        frame->GetFrame().OpenOptionGraphWindow(node.get());
    };
    openers.graph3D = [this](const std::string& position) { OpenOptionGraph3DWindow(m_program, position); };
    RegisterOptionGraphTemplateEditor();
    // The hook is shared by all sheets of this class and holds the controller slot, not a
    // controller. Help asked for while the slot is empty does nothing.
    COptionGraphSettingsSheet::HelpOpener() = [&controller = m_controller](int topic) {
        if (CQvAdminController* admin = controller.Get()) admin->OpenManual(topic, false);
    };
    // Evaluated whenever the menu asks, so the 3-D command follows the current state. It takes
    // both the server's graph object and the library's presence.
    openers.canGraph3D = [this] {
        CServerControllerBinding* first = GetBinding(0);
        return first && first->GetController().GetQv3DGraph() && Is3DGraphLibraryPresent();
    };
    // A position's point file now, as the desk writes them all at exit.
    openers.save = [this](const std::string& position) {
        // The position's name has to be valid as a file name. A bad one is reported with its
        // reason, and the callback returns false before anything is written.
        if (const EFileNameFault fault = CheckPositionName(position); fault != EFileNameFault::None) {
            tablemenus::Tell("Моделятор позиций", position + ": " + DescribeFileNameFault(fault), true);
            return false;
        }
        CServerControllerBinding* first = GetBinding(0);
        CCalculationOption* desk = first ? first->GetController().GetCalculationOption() : nullptr;
        if (!desk) return false;
        // Neither save takes the position as an argument; the name serves only the check above and
        // the messages.
        desk->SaveModelledPortfolio();
        m_modelatorPoints.Save();
        tablemenus::Tell("Моделятор позиций", "Позиция " + position + " сохранена", false);
        return true;
    };
    // The factory builds a new menu object at each call, and each gets its own copy of the
    // openers.
    RegisterTableViewContextMenu(kMenuCalculationDidedez, [openers] {
        return std::make_unique<tablemenus::CTableViewContextCalculationDidedez>(openers);
    });
    // This menu and the three after it need no openers, so their factories capture nothing.
    RegisterTableViewContextMenu(kMenuCalculationOptions, [] {
        return std::make_unique<tablemenus::CTableViewContextCalculationOptions>();
    });
    RegisterTableViewContextMenu(kMenuCalculationFutures, [] {
        return std::make_unique<tablemenus::CTableViewContextCalculationFutures>();
    });
    RegisterTableViewContextMenu(kMenuCalculationPortfolio, [] {
        return std::make_unique<tablemenus::CTableViewContextCalculationPortfolio>();
    });
    RegisterTableViewContextMenu(kMenuCalculationQuotes, [] {
        return std::make_unique<tablemenus::CTableViewContextCalculationQuotes>();
    });

    // The calculator's settings sheet has its own help hook, separate from the graph sheet's, so
    // it is set as well.
    COptCalcSettingsSheet::HelpOpener() = [&controller = m_controller](int topic) {
        if (CQvAdminController* admin = controller.Get()) admin->OpenManual(topic, false);
    };
    // The modulator's position dialogs, the second asked while the settings say so.
    CTableView_OptionCalculator::SDeskOpeners& desk = CTableView_OptionCalculator::DeskOpeners();
    // The caller's name changes only on OK; on Cancel the typed text is dropped with the dialog.
    desk.positionName = [](HWND owner, std::string& name) {
        CTabEdit_AddOptionPosition dialog;
        if (dialog.DoModal(owner) != IDOK) return false;
        name = dialog.GetPositionName();
        return true;
    };
    desk.messageBox = [&controller = m_controller](HWND owner, const std::string& text,
                                                   const std::string& caption, UINT type) {
        // The controller's message box is preferred. Without a controller the plain Windows one is
        // shown, so the caller still gets the user's button instead of an invented answer.
        CQvAdminController* admin = controller.Get();
        return admin ? admin->MessageBoxText(owner, text, caption, type)
                     : MessageBox(owner, text.c_str(), caption.c_str(), type);
    };
    // The chosen markets while the user's market filter is on, else every available one.
    desk.quoteMarkets = [this] { return OfferedMarkets(GetBinding(0), true); };
    // The dialog is shown unless the settings say otherwise, so missing settings also mean that it
    // is asked.
    desk.askPositionRecord = [this] {
        CSettings* settings = m_host.GetSettings();
        return !settings || settings->m_optionsCalcDialogShow;
    };
    desk.positionRecord = [this](HWND owner, const std::string& instrument, double bid, double offer,
                                 double& price, int& quantity) {
        // The dialog passes the user's wish to see it again through this callback, which stores it
        // in the settings. That is the same switch askPositionRecord reads before the next
        // position.
        CTabEdit_Add_Position_Record dialog(instrument, bid, offer, [this](bool show) {
            if (CSettings* settings = m_host.GetSettings()) settings->SetOptionsCalcDialogShow(show);
        });
        // Price and quantity are written only on OK, so a cancelled dialog leaves the caller's
        // numbers as they were.
        if (dialog.DoModal(owner) != IDOK) return false;
        price = dialog.GetPrice();
        quantity = dialog.GetQuantity();
        return true;
    };
}

}  // namespace program
