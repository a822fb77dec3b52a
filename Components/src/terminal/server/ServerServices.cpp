#include "terminal/server/ServerServices.h"

namespace {

// In slot order.
constexpr SServerServiceSlot kSlots[kServerServiceCount] = {
    {EServerService::HistoryProvider, false, "CHistoryProvider& GetHistoryProvider()",
     "m_pHistoryProvider == 0"},
    {EServerService::HistoryCache, false, "CHistoryCache& GetHistoryCache()", "m_pHistoryCache == 0"},
    {EServerService::OrderBookMonitor, false, "COrderBookMonitorConsumer& GetOrderBookMonitor()",
     "m_pOrderBookMonitor == 0"},
    {EServerService::OrderBookExcelExport, false,
     "COrderBookExcelExportManager& GetOrderBookExcelExportManager()", "m_pOrderBookExcelExport == 0"},
    {EServerService::DatabaseExport, false, "CExportDB& GetExportDB()", "m_pExportDB == 0"},
    {EServerService::TechAnalysisExport, true, "CExportTechAnalysis& GetTechAnalysisExport()",
     "m_pExportTechAnalysis == 0"},
    {EServerService::RequestData, true, "CRequestData& GetRequestData()", "m_pRequestData == 0"},
    {EServerService::TrustManager, true, "CTrustManagerDll& GetTrustManager()", "m_pTrustManager == 0"},
    {EServerService::Graph3D, true, "CQv3DGraphDll& GetQv3DGraph()", "m_pQv3DGraph == 0"},
    {EServerService::TickerTape, true, "CQvTickerTapeManager& GetQvTickerTapeManager() ",
     "m_QvTickerTapeManager == 0"},
    {EServerService::StrategyController, true, "CStrategyController& GetStrategyController()",
     "m_pStrategyController == 0"},
    {EServerService::DataOnDemand, false, "CDataOnDemandManager& GetDataOnDemandManager()",
     "m_pDataOnDemandManager == 0"},
    {EServerService::DynamicOrders, false, "CDynamicOrdersManager& GetDynamicOrdersManager()",
     "m_pDynamicOrdersManager == 0"},
    {EServerService::ExtProtoServer, true, "CExtProtoServer& GetExtProtoServer()", "m_pExtProtoServer == 0"},
    {EServerService::OptionCalculator, true, "CCalculationOption& GetCalculationOption()",
     "m_pCalculationOption == 0"},
    {EServerService::NewsLog, false, "CNewsLogController& GetNewsLog(void) ", "m_newsLog == 0"},
    {EServerService::MessageLog, false, "CMessageLogController& CServerController::GetMessageLog(void)",
     "m_messageLog == 0"},
    {EServerService::FileLog, false, "CFileLogController& GetFileLog(void)", "m_fileLog == 0"},
};

constexpr bool InSlotOrder() {
    for (int i = 0; i < kServerServiceCount; ++i)
        if (static_cast<int>(kSlots[i].slot) != i) return false;
    return true;
}
static_assert(InSlotOrder());

}  // namespace

void CServerServiceFactories::Set(EServerService slot, ServerServiceFactory factory) {
    m_factories[static_cast<std::size_t>(slot)] = std::move(factory);
}

const ServerServiceFactory* CServerServiceFactories::Find(EServerService slot) const {
    const ServerServiceFactory& factory = m_factories[static_cast<std::size_t>(slot)];
    return factory ? &factory : nullptr;
}

const SServerServiceSlot& GetServerServiceSlot(EServerService slot) {
    return kSlots[static_cast<std::size_t>(slot)];
}
