/*
 * Turns a row request into the name of an editor class by walking a fixed sequence of rules, where
 * the first match wins. Blocks of exact table names alternate with prefix rules, and some rules
 * also look at the request's kind, operation, server or market. The order is part of the logic:
 * moving a block past a prefix rule can change which editor a table gets. An empty result is a
 * final answer that no editor opens.
 */
#include "terminal/app/RowEditRequest.h"

#include <string_view>

#include "terminal/app/AdminController.h"

namespace app {
namespace {

// True also when name equals prefix. substr clamps the length, so a shorter name such as "DEAL"
// against "DEALS" compares unequal instead of reading past its end.
bool Begins(std::string_view name, std::string_view prefix) {
    return name.substr(0, prefix.size()) == prefix;
}

bool AnyOf(int kind, std::initializer_list<int> kinds) {
    for (int k : kinds)
        if (k == kind) return true;
    return false;
}

// Exact names, in the order they are tried; each block stands where the factory's rules put it, so
// an exact name comes before the prefix rule that would also take it.
struct SExactEditor {
    const char* table;
    const char* editor;
};

constexpr SExactEditor kListEditors[] = {
    {"TRADERS", "CTabEdit_Traders"},
    {"COMMON_LIMITS", "CTabEdit_CommonLimits"},
    {"COMMON_LIMITS_LIST", "CTabEdit_CommonLimitsList"},
    {"COMMON_PARAMETERS", "CTabEdit_CommonParameters"},
    {"LIQUIDITY_LISTS", "CTabEdit_LiquidityLists"},
    {"DISCOUNT_LISTS", "CTabEdit_LiquidityLists"},
    {"DISCOUNT_PLAN_LISTS", "CTabEdit_LiquidityLists"},
    {"LIQUIDITY", "CTabEdit_Liquidity"},
    {"DISCOUNT", "CTabEdit_Discount"},
    {"DISCOUNT_PLAN", "CTabEdit_DiscountPlan"},
    {"MARGIN_LISTS", "CTabEdit_MarginLists"},
    {"MARGIN_LIST_CONTENT", "CTabEdit_MarginListContent"},
    {"MARGIN_WHITE_LIST", "CTabEdit_MarginWhiteList"},
};

// Has to be searched before the SECURITIES prefix rule, which would otherwise give SECURITIES_FEV
// the general CTabEdit_Securities.
constexpr SExactEditor kReferenceEditors[] = {
    {"PRICE_LIMIT", "CTabEdit_PriceLimit"},
    {"REJECT_LISTS", "CTabEdit_RejectLists"},
    {"REJECT_LIST_CONTENT", "CTabEdit_RejectListContent"},
    {"REJECT_BLACK_LIST", "CTabEdit_RejectBlackList"},
    {"REJECT_PARTNERS_LISTS", "CTabEdit_RejectPartnersLists"},
    {"REJECT_PARTNERS", "CTabEdit_RejectPartners"},
    {"ACCEPT_PARTNERS_LISTS", "CTabEdit_AcceptPartnersLists"},
    {"ACCEPT_PARTNERS", "CTabEdit_AcceptPartners"},
    {"TARIFF_PLANS", "CTabEdit_TariffPlans"},
    {"TARIFFS", "CTabEdit_Tariffs"},
    {"COMMISSIONS", "CTabEdit_Commissions"},
    {"EXCHANGE_COMMISSIONS_EQ", "CTabEdit_XCommissions"},
    {"CURRENCY_RATE_TO_RUR", "CTabEdit_CurrencyRateToRur"},
    {"NON_TRADING_TIME", "CTabEdit_NonTradingTime"},
    {"QVMARKETS", "CTabEdit_QVMarkets"},
    {"PARTNERS", "CTabEdit_Partners"},
    {"SECURITIES_FEV", "CTabEdit_SecuritiesFev"},
};

// Names match whole, so ACCOUNT_BALANCE does not take ACCOUNT_BALANCE_BEX; that one goes on to
// kLastEditors.
constexpr SExactEditor kAccountEditors[] = {
    {"MAIN_MARGIN", "CTabEdit_MainMargin"},
    {"MAIN_MARGIN_TQ", "CTabEdit_MainMargin"},
    {"MONEY_DEMAND", "CTabEdit_MoneyDemand"},
    {"RUR_TRANSACTIONS", "CTabEdit_RurTransactions"},
    {"BLACKLIST", "CTabEdit_Blacklist"},
    {"INTEREST_RATE_LISTS", "CTabEdit_InterestRateLists"},
    {"INTEREST_RATE", "CTabEdit_InterestRate"},
    {"EXPIRE_TARIFF_LISTS", "CTabEdit_ExpireTariffLists"},
    {"EXPIRE_TARIFFS", "CTabEdit_ExpireTariffs"},
    {"ACCOUNT_BALANCE", "CEntryOrderForTransfer"},
    {"TRADING_CALENDAR", "CTabEdit_TradingCalendar"},
};

// Has to be searched before the DEALS prefix rule, which would otherwise take DEALS_BROK_RPEO.
constexpr SExactEditor kLateEditors[] = {
    {"MARKET_MAKING", "CTabEdit_Mmorder"},
    {"REMITTANCE", "CTabEdit_RemittanceBig"},
    {"REMITTANCEVB", "CTabEdit_RemittanceVB"},
    {"DEL_ORDERS", "CTabEdit_DelOrders"},
    {"MARKETPRICE_DELTA", "CTabEdit_MarketpriceDelta"},
    {"DEL_ORDER_REASONS", "CTabEdit_DelOrderReasons"},
    {"DEALS_BROK_RPEO", "CTabEdit_DealsBrokRpeo"},
};

constexpr SExactEditor kLastEditors[] = {
    {"RECOMMENDS", "CTabEdit_Recommends"},
    {"MARGIN_VALUES_LISTS", "CTabEdit_MarginValuesLists"},
    {"MARGIN_VALUES_CONTENT", "CTabEdit_MarginValuesContent"},
    {"CHANGE_PORTF_REASONS", "CTabEdit_ChangePortfReasons"},
    {"REPORTS", "CTabEdit_Reports"},
    {"PROFILE_PARAMETERS", "CTabEdit_SystemParameters"},
    {"LIMIT_TYPES", "CTabEdit_LimitTypes"},
    {"ACCOUNT_BALANCE_BEX", "CTabEdit_LimitRequest"},
    {"DYNAMIC_ORDERS", "CTabEdit_DynamicOrder"},
    {"RISK_PARAMS_BEX", "CTabEdit_RiskParamsBex"},
    {"RISK_CONTROL_PARAM", "CTabEdit_RiskControlParam"},
};

// N is deduced, so blocks of different sizes share this search. Null means no match and lets the
// caller go on to its next rule.
template <size_t N>
const char* FindExact(const SExactEditor (&editors)[N], const std::string& table) {
    for (const SExactEditor& e : editors)
        if (table == e.table) return e.editor;
    return nullptr;
}

}  // namespace

std::string ChooseRowEditor(SEditRowRequest& copy, const std::string& currentMarket, bool hasStrategies) {
    const std::string& t = copy.m_strTable;
    // Read once at the start; this stays correct because the one rule that changes copy.m_nKind
    // returns at once.
    const int kind = copy.m_nKind;
    if (t == "CLIENTS") return copy.m_nServer == 0 ? "CTabEdit_Clients3" : "";
    // Other kinds of DEALS_RPEO fall through to the DEALS prefix rule: kind 13 gives
    // CGroupReportDlg, kind 5 gives CTabEdit_Deals.
    if (t == "DEALS_RPEO" && kind == 8) return "CTabEdit_REPO_Cancel_Deal";
    if (t == "USERS") return currentMarket == "ALLM" ? "" : "CTabEdit_Users";
    if (t == "USERS_LIST") {
        // The caller must hand this same copy to the editor, as the original request still holds
        // kind 0.
        if (kind == 0) copy.m_nKind = 11;
        return "CTabEdit_Users";
    }
    if (const char* editor = FindExact(kListEditors, t)) return editor;
    if (Begins(t, "PORTFOLIO")) return "CTabEdit_QvChangePortfolio";
    if (const char* editor = FindExact(kReferenceEditors, t)) return editor;
    if (Begins(t, "SECURITIES")) return "CTabEdit_Securities";
    if (const char* editor = FindExact(kAccountEditors, t)) return editor;
    if (t == "S_STRATEGIES") return hasStrategies ? "COperatingStrategyTradeWindowDlg" : "";
    if (t == "EXT_SECURITY_TRANSACTIONS")
        return copy.m_nOperation == SEditRowRequest::kEdit ? "CTab_Edit_Ex_Security_Transaction_Inquiry"
                                                           : "CTabEdit_RemittanceVB";
    // For kind 1 the answer matters beyond the window: ShowRowEditor and SendCancelRow treat kind
    // 1 with CTabEdit_Order2 as a cancel, which runs without taking an editor slot.
    if (Begins(t, "TAKEPROFIT")) return AnyOf(kind, {1, 3, 7}) ? "CTabEdit_Order2" : "CTabEdit_Takeprofit";
    if (Begins(t, "STOPLOSS")) {
        if (kind == 6) return "CTabEdit_StoplossAlert";
        return AnyOf(kind, {1, 3, 7}) ? "CTabEdit_Order2" : "CTabEdit_Stoploss";
    }
    if (t == "ORDER_BEX") return "CTabEdit_OrderBEX";
    // Stands before the ORDERS prefix rule, which would give kinds 15 and 16 CTabEdit_Order2 as
    // well.
    if (t == "ORDERS_BEX") return AnyOf(kind, {15, 16}) ? "CTabEdit_OrderBEX" : "CTabEdit_Order2";
    // The prefix must start the name, so DEL_ORDERS and DYNAMIC_ORDERS are not taken here and
    // reach the later blocks.
    if (t == "LOCAL_EXT_ORDERS" || Begins(t, "ORDERS") || Begins(t, "INORDERS")) return "CTabEdit_Order2";
    if (const char* editor = FindExact(kLateEditors, t)) return editor;
    if (Begins(t, "DEALS")) {
        // Its creator takes the mode from the kind: 13 mode 0, 14 mode 1.
        if (kind == 13 || kind == 14) return "CGroupReportDlg";
        // Kind 0 opens an editor only for market FEV; with any other market code, an empty one
        // included, the result is empty.
        if (kind == 0 && copy.m_strMarket != "FEV") return "";
        return "CTabEdit_Deals";
    }
    if (const char* editor = FindExact(kLastEditors, t)) return editor;
    return "";
}

}  // namespace app
