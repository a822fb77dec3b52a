/*
 * Connects editor class names with functions that create the editors, so that whoever holds the
 * registry can open an editor knowing only its name. Nothing is constructed at registration; each
 * creator makes a new editor when it is called with a request. Most editors need nothing from the
 * request and share one template. The name lists, the group report and the BEX order have creators
 * of their own because their constructors take arguments.
 */
#include "terminal/backoffice/ui/RowEditors.h"

#include <memory>

#include "terminal/app/Services.h"
#include "terminal/backoffice/ui/AcceptPartnersEditor.h"
#include "terminal/backoffice/ui/AssignmentEditors.h"
#include "terminal/backoffice/ui/BackOfficeEditors.h"
#include "terminal/backoffice/ui/BexEditors.h"
#include "terminal/backoffice/ui/BrokerRepoDealEditor.h"
#include "terminal/backoffice/ui/ClientCardEditor.h"
#include "terminal/backoffice/ui/ClientRowEditors.h"
#include "terminal/backoffice/ui/CommissionEditors.h"
#include "terminal/backoffice/ui/DealEditor.h"
#include "terminal/backoffice/ui/DiscountEditor.h"
#include "terminal/backoffice/ui/GroupReportDlg.h"
#include "terminal/backoffice/ui/LiquidityEditors.h"
#include "terminal/backoffice/ui/MarginEditors.h"
#include "terminal/backoffice/ui/MoneyDemandEditor.h"
#include "terminal/backoffice/ui/NameListEditors.h"
#include "terminal/backoffice/ui/PortfolioChangeEditor.h"
#include "terminal/backoffice/ui/PriceEditors.h"
#include "terminal/backoffice/ui/ReferenceEditors.h"
#include "terminal/backoffice/ui/RejectListEditor.h"
#include "terminal/backoffice/ui/RepoCancelEditor.h"
#include "terminal/backoffice/ui/SecurityEditors.h"
#include "terminal/backoffice/ui/TransferEditors.h"

namespace {

// Makes a creator for an editor that is built without arguments. T must have a default constructor
// and convert to app::IRowEditor, or the instantiation does not compile. The request is ignored,
// and each call hands a new object to the caller, who owns it.
template <class T>
app::RowEditorCreator Creator() {
    return [](const SEditRowRequest&) -> std::unique_ptr<app::IRowEditor> { return std::make_unique<T>(); };
}

}  // namespace

// Adding an editor takes its header above and one registration here. The order of the calls
// carries no dependency between them, since no creator uses another.
void RegisterBackOfficeEditors(app::IWindowOpeners& openers) {
    // One class serves all the name lists: each entry supplies the name to register under and the
    // description given to the constructor. A new list of this kind therefore needs an entry in
    // NameListEditors() and no line here. The creators capture the entry by reference, so the
    // entries must stay at the same address for as long as the creators may be called.
    for (const SNameListEditor& editor : NameListEditors())
        openers.RegisterRowEditor(editor.editorClass, [&editor](const SEditRowRequest&) {
            return std::unique_ptr<app::IRowEditor>(std::make_unique<CNameListEditor>(editor));
        });
    // In the calls from here on, the name and the template argument are written separately, and
    // the compiler does not compare them. A copied line with just one of the two changed would
    // still build and would open the wrong dialog under that name.
    openers.RegisterRowEditor("CTabEdit_Blacklist", Creator<CTabEdit_Blacklist>());
    openers.RegisterRowEditor("CTabEdit_DiscountPlan", Creator<CTabEdit_DiscountPlan>());
    openers.RegisterRowEditor("CTabEdit_SystemParameters", Creator<CTabEdit_SystemParameters>());
    openers.RegisterRowEditor("CTabEdit_Reports", Creator<CTabEdit_Reports>());
    openers.RegisterRowEditor("CTabEdit_NonTradingTime", Creator<CTabEdit_NonTradingTime>());
    openers.RegisterRowEditor("CTabEdit_TradingCalendar", Creator<CTabEdit_TradingCalendar>());
    openers.RegisterRowEditor("CTabEdit_AcceptPartners", Creator<CTabEdit_AcceptPartners>());
    openers.RegisterRowEditor("CTabEdit_RiskControlParam", Creator<CTabEdit_RiskControlParam>());
    openers.RegisterRowEditor("CTabEdit_RiskParamsBex", Creator<CTabEdit_RiskParamsBex>());
    openers.RegisterRowEditor("CTabEdit_Commissions", Creator<CTabEdit_Commissions>());
    openers.RegisterRowEditor("CTabEdit_CommonLimits", Creator<CTabEdit_CommonLimits>());
    openers.RegisterRowEditor("CTabEdit_InterestRate", Creator<CTabEdit_InterestRate>());
    openers.RegisterRowEditor("CTabEdit_MarketpriceDelta", Creator<CTabEdit_MarketpriceDelta>());
    openers.RegisterRowEditor("CTabEdit_LimitTypes", Creator<CTabEdit_LimitTypes>());
    openers.RegisterRowEditor("CTabEdit_QvChangePortfolio", Creator<CTabEdit_QvChangePortfolio>());
    openers.RegisterRowEditor("CTabEdit_Deals", Creator<CTabEdit_Deals>());
    openers.RegisterRowEditor("CTabEdit_DealsBrokRpeo", Creator<CTabEdit_DealsBrokRpeo>());
    openers.RegisterRowEditor("CTabEdit_LimitRequest", Creator<CTabEdit_LimitRequest>());
    openers.RegisterRowEditor("CTabEdit_MarginListContent", Creator<CTabEdit_MarginListContent>());
    openers.RegisterRowEditor("CTabEdit_MarginWhiteList", Creator<CTabEdit_MarginWhiteList>());
    openers.RegisterRowEditor("CTabEdit_MarginValuesContent", Creator<CTabEdit_MarginValuesContent>());
    openers.RegisterRowEditor("CTabEdit_MainMargin", Creator<CTabEdit_MainMargin>());
    openers.RegisterRowEditor("CTabEdit_Liquidity", Creator<CTabEdit_Liquidity>());
    openers.RegisterRowEditor("CTabEdit_LiquidityLists", Creator<CTabEdit_LiquidityLists>());
    openers.RegisterRowEditor("CTabEdit_Recommends", Creator<CTabEdit_Recommends>());
    openers.RegisterRowEditor("CTabEdit_PriceLimit", Creator<CTabEdit_PriceLimit>());
    openers.RegisterRowEditor("CTabEdit_ExpireTariffs", Creator<CTabEdit_ExpireTariffs>());
    openers.RegisterRowEditor("CTabEdit_RejectBlackList", Creator<CTabEdit_RejectBlackList>());
    openers.RegisterRowEditor("CTabEdit_RejectPartners", Creator<CTabEdit_RejectPartners>());
    openers.RegisterRowEditor("CTabEdit_Discount", Creator<CTabEdit_Discount>());
    openers.RegisterRowEditor("CTabEdit_Securities", Creator<CTabEdit_Securities>());
    openers.RegisterRowEditor("CTabEdit_SecuritiesFev", Creator<CTabEdit_SecuritiesFev>());
    // The editor's own GetEditorClass returns this same string. If the class is renamed, both
    // places must change together.
    openers.RegisterRowEditor("CTabEdit_RejectListContent", Creator<CTabEdit_RejectListContent>());
    openers.RegisterRowEditor("CTabEdit_Traders", Creator<CTabEdit_Traders>());
    openers.RegisterRowEditor("CTabEdit_Tariffs", Creator<CTabEdit_Tariffs>());
    openers.RegisterRowEditor("CTabEdit_XCommissions", Creator<CTabEdit_XCommissions>());
    openers.RegisterRowEditor("CTabEdit_Users", Creator<CTabEdit_Users>());
    openers.RegisterRowEditor("CTabEdit_Clients3", Creator<CTabEdit_Clients3>());
    openers.RegisterRowEditor("CTabEdit_MoneyDemand", Creator<CTabEdit_MoneyDemand>());
    // Here too the name repeats what the editor's GetEditorClass returns, underscores and capitals
    // included.
    openers.RegisterRowEditor("CTabEdit_REPO_Cancel_Deal", Creator<CTabEdit_REPO_Cancel_Deal>());
    openers.RegisterRowEditor("CTabEdit_RurTransactions", Creator<CTabEdit_RurTransactions>());
    openers.RegisterRowEditor("CTabEdit_RemittanceBig", Creator<CTabEdit_RemittanceBig>());
    // Not every name starts with "CTabEdit_": this one has an extra underscore, and the next has
    // no such prefix at all. Code that handles these names must take them whole and not build them
    // from a pattern.
    openers.RegisterRowEditor("CTab_Edit_Ex_Security_Transaction_Inquiry",
                              Creator<CTab_Edit_Ex_Security_Transaction_Inquiry>());
    openers.RegisterRowEditor("CEntryOrderForTransfer", Creator<CEntryOrderForTransfer>());
    openers.RegisterRowEditor("CTabEdit_RemittanceVB", Creator<CTabEdit_RemittanceVB>());
    // One dialog class covers two modes, chosen by the kind in the request: 14 opens it without
    // confirmation, and any other value, such as 0 or 13, opens the group report.
    openers.RegisterRowEditor("CGroupReportDlg", [](const SEditRowRequest& request) {
        return std::unique_ptr<app::IRowEditor>(std::make_unique<CGroupReportDlg>(
            request.m_nKind == 14 ? CGroupReportDlg::kWithoutConfirmation : CGroupReportDlg::kGroupReport));
    });
    // The server and the kind go into the constructor, which Creator cannot do. They are read when
    // the editor is requested, so one registration serves every server and kind.
    openers.RegisterRowEditor("CTabEdit_OrderBEX", [](const SEditRowRequest& request) {
        return std::unique_ptr<app::IRowEditor>(
            std::make_unique<CTabEdit_OrderBEX>(request.m_nServer, request.m_nKind));
    });
}
