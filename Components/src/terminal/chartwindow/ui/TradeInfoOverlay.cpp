/*
 * Puts a server's trading rows on a chart as marks, deals and price levels, by two paths that
 * share the same row readers. Rebuild clears everything, walks the markets of the chart's
 * configuration and reads their tables through ReadRows, which also subscribes to each table it
 * read. Later changes to those tables arrive in DoUpdate and go through OnRow, which edits a
 * single mark, deal or average. Both paths find the graph model with FindRowModel and keep to the
 * same set of clients. A mark's row key ties the model's mark to its draws and comes back split in
 * two when a mark is dragged.
 */
#include "terminal/chartwindow/ui/TradeInfoOverlay.h"

#include <algorithm>
#include <map>
#include <utility>

#include "terminal/app/Model.h"
#include "terminal/app/model/Records.h"
#include "terminal/chartwindow/ChartWindowServices.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphDraw.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/Zone.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/TimeHelpers.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tables/values/Row.h"

namespace {

// A buy or a rise.
constexpr LONG kDirectionBuy = 3;

// Tables of the same type may differ in columns, so optional ones are tested here before a field
// is read; -1 is the answer for a missing column.
bool HasColumn(const QvDb2::CTable& table, const char* acronym) {
    return table.GetColumnIndex(acronym, -1) >= 0;
}

std::string Text(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    return row.GetField(table, acronym).GetString();
}

// The first field serves as the row's key. Marks and deals are stored, updated and removed by it.
std::int64_t RowKey(const QvDb2::CRow& row) { return row.GetField(0).GetInt64(); }

// The row's time; the tables of stop orders carry none, which leaves the mark at the epoch.
TimeValue RowTime(const QvDb2::CTable& table, const QvDb2::CRow& row) {
    if (!HasColumn(table, "I_DATE") || !HasColumn(table, "I_TIME")) return 0;
    const TimeValue time =
        MakeTimeFromStrings(Text(table, row, "I_DATE").c_str(), Text(table, row, "I_TIME").c_str());
    // A negative time from the conversion falls back to the epoch, the same value as for a table
    // without the time columns.
    return time < 0 ? 0 : time;
}

// The position row's average price; false where the table has none or the row leaves it empty, as
// the rows of a client's planned positions do: they must not clear another client's average.
bool ReadAverage(const QvDb2::CTable& table, const QvDb2::CRow& row, double& average) {
    if (!HasColumn(table, "I_AVER")) return false;
    const CVarType value = row.GetField(table, "I_AVER");
    // An empty string counts as no value as well, so that it is not turned into a number and set
    // as the average.
    if (value.GetType() == VT_EMPTY || (value.GetType() == VT_BSTR && Text(table, row, "I_AVER").empty()))
        return false;
    average = value.GetDouble();
    return true;
}

// Orders give a buy as 3, deals as "B": the catalog's directions name both.
bool IsBuy(const QvDb2::CTable& table, const QvDb2::CRow& row) {
    const CVarType direction = row.GetField(table, "I_DIRECTION");
    if (direction.GetType() == VT_BSTR && Text(table, row, "I_DIRECTION") == "B") return true;
    return direction.GetLong() == kDirectionBuy;
}

// Kind 2 for a stop-loss row, 3 for an alert.
int StopKind(const QvDb2::CTable& table, const QvDb2::CRow& row) {
    return row.GetField(table, "I_SYSTEM").GetLong() == 1 ? QvGraph::kMarkStopLoss : QvGraph::kMarkAlert;
}

// Each kind keeps its level in a column of its own, so the kind has to be settled before MakeMark
// reads the price. A row that StopKind calls an alert is read from I_ALERT_LEVEL, not from
// I_MARKET_LEVEL.
const char* LevelField(int kind) {
    switch (kind) {
        case QvGraph::kMarkOrder:
            return "I_PRICE";
        case QvGraph::kMarkTakeProfit:
            return "I_ACTIVATION_PRICE";
        case QvGraph::kMarkStopLoss:
            return "I_MARKET_LEVEL";
        default:
            return "I_ALERT_LEVEL";
    }
}

QvGraph::STradeMark MakeMark(const QvDb2::CTable& table, const QvDb2::CRow& row, int kind) {
    QvGraph::STradeMark mark;
    mark.rowKey = static_cast<std::uint64_t>(RowKey(row));
    mark.kind = kind;
    mark.time = RowTime(table, row);
    mark.price = row.GetField(table, LevelField(kind)).GetDouble();
    mark.buy = IsBuy(table, row);
    mark.condition = row.GetField(table, "I_ORDER_CONDITION").GetLong();
    return mark;
}

QvGraph::STradeItem MakeDeal(const QvDb2::CTable& table, const QvDb2::CRow& row) {
    QvGraph::STradeItem deal;
    deal.rowKey = static_cast<std::uint64_t>(RowKey(row));
    deal.time = RowTime(table, row);
    deal.price = row.GetField(table, "I_PRICE").GetDouble();
    // I_PRICESIZE is preferred as the quantity where the table has it, with I_QUANTITY as the
    // fallback.
    deal.quantity =
        row.GetField(table, HasColumn(table, "I_PRICESIZE") ? "I_PRICESIZE" : "I_QUANTITY").GetLong();
    deal.buy = IsBuy(table, row);
    return deal;
}

// Decides in OnRow whether an order's row keeps its mark: a changed row with any other condition
// takes the mark off the chart.
bool IsLiveOrder(LONG condition) { return condition == 13 || condition == 15; }

// Cuts a 64-bit key into the two ints a draw is identified by. Key 0x0000000500000007 gives low 7
// and high 5; key 0x00000001FFFFFFFF gives low -1 and high 1. OnTradeInfoMoved joins the halves
// again.
void SplitKey(std::int64_t key, int& low, int& high) {
    low = static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(key) & 0xFFFFFFFFu));
    high = static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(key) >> 32));
}

}  // namespace

CTradeInfoOverlay::CTradeInfoOverlay(CGraphWindow& window, CServerController* server)
    : QvController::CDataConsumer(server), m_window(window), m_server(server) {
    ReadClientIds();
}

void CTradeInfoOverlay::ReadClientIds() {
    m_clientIds.clear();
    if (m_server) m_server->GetValuation().GetModel().GetClientIds(m_clientIds);
}

std::set<ULONG> CTradeInfoOverlay::EffectiveClients() const {
    // The whole set is used only with trade-by-client off and at least one id read. Otherwise the
    // current client stands alone, and a negative id, which a null server also gives, leaves the
    // set empty so that no client's rows are taken.
    if (!m_tradeByClient && !m_clientIds.empty()) return m_clientIds;
    const LONG current = m_server ? m_server->GetValuation().GetModel().GetCurrentClientId() : -1;
    if (current < 0) return {};
    return {static_cast<ULONG>(current)};
}

// The same client rule as AddClientCondition, applied to one row of the feed; the two must agree,
// or a row would show after a rebuild and be ignored when it changes. A table without a client
// column passes all its rows.
bool CTradeInfoOverlay::TakesClient(const QvDb2::CTable& table, const QvDb2::CRow& row) const {
    if (!HasColumn(table, "I_CLIENT_NAME")) return true;
    const std::set<ULONG> clients = EffectiveClients();
    return clients.count(row.GetField(table, "I_CLIENT_NAME").GetULong()) > 0;
}

void CTradeInfoOverlay::AddClientCondition(const QvDb2::CTable& table, QvDb2::CTableFilter& filter) const {
    if (!HasColumn(table, "I_CLIENT_NAME")) return;
    const std::set<ULONG> clients = EffectiveClients();
    // No client at all: a value no row holds, so that nothing passes.
    if (clients.empty()) filter.SetFilterValue(table, "I_CLIENT_NAME", CVarType(-1));
    for (ULONG id : clients) filter.SetFilterValue(table, "I_CLIENT_NAME", CVarType(static_cast<LONG>(id)));
}

CTradeInfoOverlay::SRowModel CTradeInfoOverlay::FindRowModel(QvGraph::CGraph& chart,
                                                             const std::string& market,
                                                             const std::string& code) {
    // The cache exists only while Rebuild runs. For single rows the lookup is made afresh, since
    // the chart's models may have changed since.
    if (m_rebuildModels) {
        const auto known = m_rebuildModels->find({market, code});
        if (known != m_rebuildModels->end()) return known->second;
    }
    SRowModel found;
    const QvModel::CModel& model = m_server->GetValuation().GetModel();
    SSecurityInfo instrument = model.GetInstrument(market, code);
    // The code argument comes from a row's I_SHORTNAME, which may hold either form, so a failed
    // first lookup is tried again as a security code.
    if (instrument.rowId == -1) instrument = model.GetInstrumentBySecCode(market, code);
    // Model names are the market followed by the instrument's name, so market "M" and code "X"
    // look for "MX". The descriptor's short name and full name are tried only when that fails.
    found.model = chart.FindGraphModel(market + code);
    if (!found.model && instrument.rowId != -1) {
        found.model = chart.FindGraphModel(market + instrument.shortName);
        if (!found.model) found.model = chart.FindGraphModel(market + instrument.name);
    }
    found.described = instrument.rowId != -1;
    found.minStep = instrument.minStep;
    // Misses are stored too: an instrument that is not on the chart costs one lookup per rebuild,
    // however many rows it has.
    if (m_rebuildModels) m_rebuildModels->emplace(std::make_pair(market, code), found);
    return found;
}

std::string CTradeInfoOverlay::FindRowMarket(const QvDb2::CTable& table, const QvDb2::CRow& row,
                                             const std::string& code) {
    if (HasColumn(table, "TRADEBOARD")) {
        const std::string board = Text(table, row, "TRADEBOARD");
        if (!board.empty()) return board;
    }
    auto& markets = m_rowMarkets[table.GetName()];
    // The cache is keyed by table first, because the same code may belong to different markets in
    // different tables.
    if (const auto known = markets.find(code); known != markets.end()) return known->second;
    std::string market;
    SSecurityInfo instrument;
    m_server->GetValuation().GetModel().GetInstrumentsOfTable(table.GetName(), code, market, instrument);
    // Whatever the lookup leaves in the market is kept, an empty string included, so a code it did
    // not find is not searched for again until the next rebuild.
    markets.emplace(code, market);
    return market;
}

// The caller must have checked that found.model is not null.
void CTradeInfoOverlay::AddMark(QvGraph::CGraph& chart, const SRowModel& found,
                                const QvGraph::STradeMark& mark) {
    found.model->AddTradeMark(mark);
    // Without a descriptor there is no price step for the draw, so the mark is stored in the model
    // alone.
    if (!found.described) return;
    int low = 0, high = 0;
    SplitKey(static_cast<std::int64_t>(mark.rowKey), low, high);
    for (const auto& zone : chart.GetZones())
        for (const auto& [axis, draw] : zone->GetGraphDraws()) {
            // Only the series drawn from this model's last price get the mark; other fields and
            // other instruments in the zone are passed over.
            if (draw->GetGraphModel() != found.model || draw->GetFieldName() != QvGraph::kLastField) continue;
            if (!found.model->FindCalcFunData(draw->GetName())) continue;
            QvGraph::STradeInfoDrawParams params;
            params.kind = mark.kind;
            params.buyColor = draw->GetParams().color1;
            params.sellColor = draw->GetParams().color2;
            params.precision = draw->GetPrecision();
            params.priceStep = found.minStep;
            // The overlay passes itself as the receiver of events, and the two key halves let
            // OnTradeInfoMoved tell which row was dragged.
            zone->AddTradeInfoDraw(this, low, high, found.model, draw->GetName(), params);
        }
}

// The filter is taken by value because the client condition is added to it here, leaving the
// caller's own filter as it was.
void CTradeInfoOverlay::ReadRows(const char* tableName, QvDb2::CTableFilter filter,
                                 const std::function<void(QvDb2::CTable&, const QvDb2::CRow&)>& visit) {
    QvDb2::CTable* table =
        m_server->GetDataSource() ? m_server->GetDataSource()->GetTable(tableName) : nullptr;
    if (!table) return;
    AddClientCondition(*table, filter);
    // The rows are collected first: a visit may reach the engine, never the table.
    std::vector<QvDb2::CRow> rows;
    table->ForEachRow([&](const QvDb2::CRow& row) {
        if (filter.IsMatch(row, nullptr)) rows.push_back(row);
    });
    for (const QvDb2::CRow& row : rows) visit(*table, row);
    // Subscribes to the table even when no row passed, so that a first order or deal still arrives
    // through DoUpdate. The name is noted for the next Rebuild to unsubscribe.
    AddTable(tableName);
    m_tables.emplace_back(tableName);
}

void CTradeInfoOverlay::Rebuild() {
    QvGraph::CGraph* chart = m_window.GetGraph();
    // Done before the early return, so that without a chart or a server the overlay is left
    // subscribed to none of these tables.
    for (const std::string& name : m_tables) RemoveTable(name.c_str());
    m_tables.clear();
    m_rowMarkets.clear();
    if (!chart || !m_server) return;
    // The old draws and the models' own marks are both cleared, as AddMark fills both; leaving
    // either would show rows twice or keep marks whose rows are gone.
    for (const auto& zone : chart->GetZones()) zone->ClearTradeInfoDraws();
    std::vector<QvGraph::CGraphModel*> models;
    chart->CollectModels(models);
    for (QvGraph::CGraphModel* model : models) model->ClearTradeInfo();
    std::map<std::pair<std::string, std::string>, SRowModel> rebuildModels;
    // Points at a local map, so it must be reset before this method returns. Both catch blocks
    // fall through to that reset; a pointer left behind would dangle at the next row.
    m_rebuildModels = &rebuildModels;
    try {
        std::vector<std::string> markets;
        for (const SGraphConfigZone& zone : m_window.GetGraphConfig())
            for (const SGraphConfigInstrument& instrument : zone.instruments) {
                // Each market is listed once, however many of its instruments are on the chart.
                // Reading a market twice would add its deals twice.
                if (std::find(markets.begin(), markets.end(), instrument.market) == markets.end())
                    markets.push_back(instrument.market);
                QvGraph::CGraphModel* model = chart->FindGraphModel(instrument.ModelName());
                SQuoteInfo quote;
                if (model && m_server->GetValuation().GetFullQuoteByMarketCode(instrument.market,
                                                                               instrument.seccode, quote))
                    model->SetEodPrice(quote.prevClose);
            }
        for (const std::string& market : markets) RebuildMarket(*chart, market);
    } catch (const Win32::CException& error) {
        LogChartError(error);
    } catch (...) {
    }
    m_rebuildModels = nullptr;
    chart->InvalidateAll();
}

void CTradeInfoOverlay::RebuildMarket(QvGraph::CGraph& chart, const std::string& market) {
    const auto tableOf = [&](int type) { return m_server->GetMarketTableName(market, type); };
    // A market may have no table of a type, or one the data source does not hold. The blocks below
    // dereference the table pointer, so they run only after this test.
    const auto exists = [&](const std::string& name) {
        return !name.empty() && m_server->GetDataSource() &&
               m_server->GetDataSource()->GetTable(name.c_str());
    };
    if (const std::string positions = tableOf(kPositions); exists(positions)) {
        QvDb2::CTable* table = m_server->GetDataSource()->GetTable(positions.c_str());
        // Without the average price the table has nothing for the chart.
        if (HasColumn(*table, "I_AVER"))
            ReadRows(positions.c_str(), QvDb2::CTableFilter(), [&](QvDb2::CTable& t, const QvDb2::CRow& row) {
                const SRowModel found = FindRowModel(chart, market, Text(t, row, "I_SHORTNAME"));
                double average = 0.0;
                // Rows without an average are skipped, so with several rows for one instrument the
                // last one that carries an average sets the price.
                if (found.model && ReadAverage(t, row, average)) found.model->SetWadPrice(average);
            });
    }
    if (const std::string deals = tableOf(kDeals); exists(deals)) {
        // Deals are grouped by model first, so that each model receives its deals in one batch
        // rather than one by one.
        std::map<QvGraph::CGraphModel*, std::vector<QvGraph::STradeItem>> collected;
        ReadRows(deals.c_str(), QvDb2::CTableFilter(), [&](QvDb2::CTable& t, const QvDb2::CRow& row) {
            const SRowModel found = FindRowModel(chart, market, Text(t, row, "I_SHORTNAME"));
            if (found.model) collected[found.model].push_back(MakeDeal(t, row));
        });
        for (auto& [model, list] : collected) model->AddTrades(list.data(), list.data() + list.size());
    }
    // Each table on its own: a market without one of them still shows the others.
    if (const std::string orders = tableOf(kOrders); exists(orders)) {
        QvDb2::CTableFilter filter;
        QvDb2::CTable& table = *m_server->GetDataSource()->GetTable(orders.c_str());
        for (int condition : {12, 13, 15})
            filter.SetFilterValue(table, "I_ORDER_CONDITION", CVarType(condition));
        ReadRows(orders.c_str(), filter, [&](QvDb2::CTable& t, const QvDb2::CRow& row) {
            const SRowModel found = FindRowModel(chart, market, Text(t, row, "I_SHORTNAME"));
            if (found.model) AddMark(chart, found, MakeMark(t, row, QvGraph::kMarkOrder));
        });
    }
    // Stop orders that are neither stopped nor done.
    const auto readStops = [&](const std::string& name,
                               const std::function<int(QvDb2::CTable&, const QvDb2::CRow&)>& kindOf) {
        QvDb2::CTableFilter filter;
        QvDb2::CTable& table = *m_server->GetDataSource()->GetTable(name.c_str());
        for (int condition : {14, 16}) filter.SetFilterValue(table, "I_ORDER_CONDITION", CVarType(condition));
        // Turns the condition list round: rows with 14 or 16 are refused and the rest pass.
        filter.Set_IsNot(table, "I_ORDER_CONDITION", true);
        ReadRows(name.c_str(), filter, [&](QvDb2::CTable& t, const QvDb2::CRow& row) {
            const SRowModel found = FindRowModel(chart, market, Text(t, row, "I_SHORTNAME"));
            if (found.model) AddMark(chart, found, MakeMark(t, row, kindOf(t, row)));
        });
    };
    // This table mixes stop-losses and alerts, so the kind is worked out per row; in the
    // take-profit table it is the same for all rows.
    if (const std::string stops = tableOf(kStopLosses); exists(stops)) readStops(stops, StopKind);
    if (const std::string takes = tableOf(kTakeProfits); exists(takes))
        readStops(takes, [](QvDb2::CTable&, const QvDb2::CRow&) { return int(QvGraph::kMarkTakeProfit); });
}

void CTradeInfoOverlay::SetTradeByClient(bool on) {
    m_tradeByClient = on;
    // Rows left out by the former setting were not stored, so the tables have to be read again.
    Rebuild();
}

void CTradeInfoOverlay::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&,
                                 bool changed) {
    if (!m_server) return;
    try {
        // The row handler comes before the client and chart checks, so it also hears rows the
        // overlay then ignores. An exception caught here does not keep the row from the overlay.
        if (m_onRow) m_onRow(table, newRow);
    } catch (const Win32::CException& error) {
        LogChartError(error);
    }
    // The table's catalog type selects the branch in OnRow; a table the catalog does not know is
    // ignored.
    const QvMeta::CTable* catalog = m_server->FindCatalogTable(table.GetName());
    if (!catalog) return;
    try {
        OnRow(catalog->GetType(), table, newRow, changed);
    } catch (const Win32::CException& error) {
        LogChartError(error);
    }
}

void CTradeInfoOverlay::OnRow(int type, QvDb2::CTable& table, const QvDb2::CRow& row, bool changed) {
    QvGraph::CGraph* chart = m_window.GetGraph();
    if (!chart || !TakesClient(table, row)) return;
    const std::string code = Text(table, row, "I_SHORTNAME");
    const SRowModel found = FindRowModel(*chart, FindRowMarket(table, row, code), code);
    if (!found.model) return;
    QvGraph::CGraphModel& model = *found.model;
    const auto key = static_cast<std::uint64_t>(RowKey(row));
    switch (type) {
        case kOrders: {
            const QvGraph::STradeMark mark = MakeMark(table, row, QvGraph::kMarkOrder);
            if (IsLiveOrder(mark.condition)) {
                // A live order updates the mark it has or gets a new one. An order that changes to
                // condition 13 without having a mark is added here, while an unchanged row whose
                // mark exists is left alone.
                if (changed && model.HasTradeMark(key))
                    model.UpdateTradeMark(mark);
                else if (!model.HasTradeMark(key))
                    AddMark(*chart, found, mark);
            } else if (changed) {
                // The mark lives in two places, the model and the chart's draws, and both must go.
                model.RemoveTradeMark(key);
                chart->RemoveTradeInfoDraw(static_cast<std::int64_t>(key));
            }
            break;
        }
        case kTakeProfits:
        case kStopLosses: {
            const int kind = type == kTakeProfits ? int(QvGraph::kMarkTakeProfit) : StopKind(table, row);
            const QvGraph::STradeMark mark = MakeMark(table, row, kind);
            if (model.HasTradeMark(key))
                model.UpdateTradeMark(mark);
            else
                AddMark(*chart, found, mark);
            break;
        }
        case kDeals:
            // A changed deal takes the place of the one it was.
            model.RemoveTrade(key);
            model.AddTrade(MakeDeal(table, row));
            break;
        case kPositions: {
            double average = 0.0;
            // Returns instead of breaking, as nothing on the chart changed and no redraw is
            // needed.
            if (!ReadAverage(table, row, average)) return;
            model.SetWadPrice(average);
            break;
        }
        default:
            return;
    }
    chart->InvalidateAll();
    m_window.InvalidateChart();
}

void CTradeInfoOverlay::OnDataLoadComplete() {
    // The ids are read first, because Rebuild filters the rows by them.
    ReadClientIds();
    Rebuild();
    m_window.InvalidateChart();
}

// The marks stay on the chart until the next rebuild. With the set empty, EffectiveClients falls
// back to the current client alone.
void CTradeInfoOverlay::OnDisconnected() { m_clientIds.clear(); }

void CTradeInfoOverlay::OnTradeInfoMoved(int idLow, int idHigh, const std::string& modelName, double price) {
    // Reverses SplitKey. Each half goes through uint32 first: a low half of -1 widened directly
    // would set all the upper bits and wipe out the high half.
    const std::int64_t key =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(idHigh)) << 32) |
                                  static_cast<std::uint32_t>(idLow));
    if (m_onMoved) m_onMoved(key, modelName, price);
}
