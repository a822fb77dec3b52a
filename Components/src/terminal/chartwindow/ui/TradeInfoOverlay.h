#pragma once
// The chart's trade-info overlay: the client's working orders, take-profits, stop-losses and alerts
// as marks on the price series of their instruments, the client's deals, and per instrument the
// previous close and the position's average price. A full rebuild reads the tables of every server
// and market the chart shows; afterwards the overlay follows their rows one by one. It is a consumer
// of its own, so that it holds exactly the tables the last rebuild read.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "terminal/charts/TradeInfoDraw.h"
#include "terminal/protocol/controller/DataConsumer.h"

class CGraphWindow;
class CServerController;
struct SSecurityInfo;
namespace QvDb2 {
class CRow;
class CTable;
class CTableFilter;
}  // namespace QvDb2
namespace QvGraph {
class CGraph;
class CGraphModel;
struct STradeMark;
}  // namespace QvGraph

class CTradeInfoOverlay : public QvController::CDataConsumer, public QvGraph::IEvents_TradeInfo {
public:
    // Catalog table types the overlay reads.
    enum ETableType { kPositions = 10, kOrders = 11, kDeals = 12, kStopLosses = 14, kTakeProfits = 15 };

    // What a dragged mark asks for: the mark's row key, its graph model and the new level.
    using MoveHandler = std::function<void(std::int64_t rowKey, const std::string& modelName, double level)>;
    // Hears every row of the overlay's tables, whoever's it is.
    using RowHandler = std::function<void(const QvDb2::CTable& table, const QvDb2::CRow& row)>;

    CTradeInfoOverlay(CGraphWindow& window, CServerController* server);

    // Empties the overlay and reads it again from the tables; nothing without a chart.
    void Rebuild();
    // Only the current client's rows while on; the rebuild follows.
    void SetTradeByClient(bool on);
    bool IsTradeByClient() const { return m_tradeByClient; }
    const std::set<ULONG>& GetClientIds() const { return m_clientIds; }
    const std::vector<std::string>& GetTables() const { return m_tables; }
    void SetMoveHandler(MoveHandler handler) { m_onMoved = std::move(handler); }
    void SetRowHandler(RowHandler handler) { m_onRow = std::move(handler); }

    // ---- the table feed ----
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;
    void OnDataLoadComplete() override;
    void OnDisconnected() override;

    // ---- the engine's drag ----
    void OnTradeInfoMoved(int idLow, int idHigh, const std::string& modelName, double price) override;

private:
    struct SRowModel {
        QvGraph::CGraphModel* model = nullptr;
        double minStep = 0.0;
        bool described = false;  // the instrument's descriptor was found
    };

    void ReadClientIds();
    // The clients whose rows the overlay takes: the current one with trade-by-client on or no client
    // set, else the set.
    std::set<ULONG> EffectiveClients() const;
    bool TakesClient(const QvDb2::CTable& table, const QvDb2::CRow& row) const;
    void AddClientCondition(const QvDb2::CTable& table, QvDb2::CTableFilter& filter) const;
    // The chart's model of a row's instrument on the market; a table may name it by its short name or
    // by its code.
    SRowModel FindRowModel(QvGraph::CGraph& chart, const std::string& market, const std::string& code);
    // The market of a single row: its "TRADEBOARD" where the table has one, else the catalog
    // market of the table that lists the code.
    std::string FindRowMarket(const QvDb2::CTable& table, const QvDb2::CRow& row, const std::string& code);
    // Adds the mark to the model and, when the instrument is described, a draw to every zone of each
    // of the model's price series.
    void AddMark(QvGraph::CGraph& chart, const SRowModel& found, const QvGraph::STradeMark& mark);
    // The table's rows that pass the filter, in the overlay's client set.
    void ReadRows(const char* tableName, QvDb2::CTableFilter filter,
                  const std::function<void(QvDb2::CTable&, const QvDb2::CRow&)>& visit);
    void RebuildMarket(QvGraph::CGraph& chart, const std::string& market);
    void OnRow(int type, QvDb2::CTable& table, const QvDb2::CRow& row, bool changed);

    CGraphWindow& m_window;
    CServerController* m_server;
    std::set<ULONG> m_clientIds;
    bool m_tradeByClient = false;
    std::vector<std::string> m_tables;
    MoveHandler m_onMoved;
    // Table name to code to market, for rows without a board of their own: the model's lookup copies
    // its instruments, too slow for every row. Emptied by each rebuild.
    std::map<std::string, std::map<std::string, std::string>> m_rowMarkets;
    // While a rebuild runs: market and code to its model, which stays for the rebuild's length.
    std::map<std::pair<std::string, std::string>, SRowModel>* m_rebuildModels = nullptr;
    RowHandler m_onRow;
};
