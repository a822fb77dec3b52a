#include "terminal/backoffice/ui/RowEditors.h"

#include <memory>

#include "terminal/app/AdminController.h"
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

namespace {

template <class T>
app::RowEditorCreator Creator() {
    return [](const SEditRowRequest&) -> std::unique_ptr<app::IRowEditor> { return std::make_unique<T>(); };
}

}  // namespace

void RegisterBackOfficeEditors(CQvAdminController& controller) {
    for (const SNameListEditor& editor : NameListEditors())
        controller.RegisterRowEditor(editor.editorClass, [&editor](const SEditRowRequest&) {
            return std::unique_ptr<app::IRowEditor>(std::make_unique<CNameListEditor>(editor));
        });
    controller.RegisterRowEditor("CTabEdit_Blacklist", Creator<CTabEdit_Blacklist>());
    controller.RegisterRowEditor("CTabEdit_DiscountPlan", Creator<CTabEdit_DiscountPlan>());
    controller.RegisterRowEditor("CTabEdit_SystemParameters", Creator<CTabEdit_SystemParameters>());
    controller.RegisterRowEditor("CTabEdit_Reports", Creator<CTabEdit_Reports>());
    controller.RegisterRowEditor("CTabEdit_NonTradingTime", Creator<CTabEdit_NonTradingTime>());
    controller.RegisterRowEditor("CTabEdit_TradingCalendar", Creator<CTabEdit_TradingCalendar>());
    controller.RegisterRowEditor("CTabEdit_AcceptPartners", Creator<CTabEdit_AcceptPartners>());
    controller.RegisterRowEditor("CTabEdit_RiskControlParam", Creator<CTabEdit_RiskControlParam>());
    controller.RegisterRowEditor("CTabEdit_RiskParamsBex", Creator<CTabEdit_RiskParamsBex>());
    controller.RegisterRowEditor("CTabEdit_Commissions", Creator<CTabEdit_Commissions>());
    controller.RegisterRowEditor("CTabEdit_CommonLimits", Creator<CTabEdit_CommonLimits>());
    controller.RegisterRowEditor("CTabEdit_InterestRate", Creator<CTabEdit_InterestRate>());
    controller.RegisterRowEditor("CTabEdit_MarketpriceDelta", Creator<CTabEdit_MarketpriceDelta>());
    controller.RegisterRowEditor("CTabEdit_LimitTypes", Creator<CTabEdit_LimitTypes>());
    controller.RegisterRowEditor("CTabEdit_QvChangePortfolio", Creator<CTabEdit_QvChangePortfolio>());
    controller.RegisterRowEditor("CTabEdit_Deals", Creator<CTabEdit_Deals>());
    controller.RegisterRowEditor("CTabEdit_DealsBrokRpeo", Creator<CTabEdit_DealsBrokRpeo>());
    controller.RegisterRowEditor("CTabEdit_LimitRequest", Creator<CTabEdit_LimitRequest>());
    controller.RegisterRowEditor("CTabEdit_MarginListContent", Creator<CTabEdit_MarginListContent>());
    controller.RegisterRowEditor("CTabEdit_MarginWhiteList", Creator<CTabEdit_MarginWhiteList>());
    controller.RegisterRowEditor("CTabEdit_MarginValuesContent", Creator<CTabEdit_MarginValuesContent>());
    controller.RegisterRowEditor("CTabEdit_MainMargin", Creator<CTabEdit_MainMargin>());
    controller.RegisterRowEditor("CTabEdit_Liquidity", Creator<CTabEdit_Liquidity>());
    controller.RegisterRowEditor("CTabEdit_LiquidityLists", Creator<CTabEdit_LiquidityLists>());
    controller.RegisterRowEditor("CTabEdit_Recommends", Creator<CTabEdit_Recommends>());
    controller.RegisterRowEditor("CTabEdit_PriceLimit", Creator<CTabEdit_PriceLimit>());
    controller.RegisterRowEditor("CTabEdit_ExpireTariffs", Creator<CTabEdit_ExpireTariffs>());
    controller.RegisterRowEditor("CTabEdit_RejectBlackList", Creator<CTabEdit_RejectBlackList>());
    controller.RegisterRowEditor("CTabEdit_RejectPartners", Creator<CTabEdit_RejectPartners>());
    controller.RegisterRowEditor("CTabEdit_Discount", Creator<CTabEdit_Discount>());
    controller.RegisterRowEditor("CTabEdit_Securities", Creator<CTabEdit_Securities>());
    controller.RegisterRowEditor("CTabEdit_SecuritiesFev", Creator<CTabEdit_SecuritiesFev>());
    controller.RegisterRowEditor("CTabEdit_RejectListContent", Creator<CTabEdit_RejectListContent>());
    controller.RegisterRowEditor("CTabEdit_Traders", Creator<CTabEdit_Traders>());
    controller.RegisterRowEditor("CTabEdit_Tariffs", Creator<CTabEdit_Tariffs>());
    controller.RegisterRowEditor("CTabEdit_XCommissions", Creator<CTabEdit_XCommissions>());
    controller.RegisterRowEditor("CTabEdit_Users", Creator<CTabEdit_Users>());
    controller.RegisterRowEditor("CTabEdit_Clients3", Creator<CTabEdit_Clients3>());
    controller.RegisterRowEditor("CTabEdit_MoneyDemand", Creator<CTabEdit_MoneyDemand>());
    controller.RegisterRowEditor("CTabEdit_REPO_Cancel_Deal", Creator<CTabEdit_REPO_Cancel_Deal>());
    controller.RegisterRowEditor("CGroupReportDlg", [](const SEditRowRequest& request) {
        return std::unique_ptr<app::IRowEditor>(std::make_unique<CGroupReportDlg>(
            request.m_nKind == 14 ? CGroupReportDlg::kWithoutConfirmation : CGroupReportDlg::kGroupReport));
    });
    controller.RegisterRowEditor("CTabEdit_OrderBEX", [](const SEditRowRequest& request) {
        return std::unique_ptr<app::IRowEditor>(
            std::make_unique<CTabEdit_OrderBEX>(request.m_nServer, request.m_nKind));
    });
}
