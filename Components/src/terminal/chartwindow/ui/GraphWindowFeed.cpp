// The chart window's data: the rows of the quotes and all-trades tables it follows become points of
// its live data sets, its instruments' history is asked for through the window's history consumer
// (deferred while the server is away) and the answers fill the graph models; and the frame's title.
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "terminal/app/Model.h"
#include "terminal/chartwindow/ChartWindowServices.h"
#include "terminal/chartwindow/Helpers.h"
#include "terminal/chartwindow/SourceKeys.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/charts/Graph.h"
#include "terminal/formulas/columns/FormulaFields.h"
#include "terminal/foundation/DoubleCompare.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/TimeHelpers.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/charts/Resource.h"
#include "terminal/server/DataOnDemand.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/tables/Table.h"

namespace {

// Sent by UpdateTitle to the window's parent, with a pointer to the title text in WPARAM.
constexpr UINT kChartFrameCaptionMessage = WM_USER + 73;
// History answers of a chart's instrument: whole rows, the first naming the columns of the others.
constexpr std::uint32_t kChartHistoryKind = 8;
// A strategy chart's equity: whole rows by conditions.
constexpr std::uint32_t kEquityHistoryKind = 7;
// The table's rows take a path of their own: OnHistoryRows and DoUpdate test for this name and
// hand them to the equity methods.
constexpr const char* kFeedEquityTable = "S_EQUITY";
// Catalog types of the tables a chart follows.
constexpr int kQuotesType = 1, kTradesType = 2, kMinutesType = 7, kBarsType = 8;

int FeedTableType(CServerController& server, const std::string& table) {
    // A table the catalog does not know gives -1, which equals none of the type constants, so
    // callers treat its rows as belonging to no followed kind.
    const QvMeta::CTable* catalog = server.FindCatalogTable(table);
    return catalog ? static_cast<int>(catalog->GetType()) : -1;
}

// The local time of a row's "HH:MM:SS" and "DD.MM.YYYY" texts; -1 when either is malformed.
TimeValue FeedRowTime(const QvDb2::CRow& row, int timeColumn, int dateColumn) {
    // Both texts must parse before a time is made. A caller needs one test for failure, because
    // mktime also answers -1 when it cannot represent the time.
    int hour = 0, minute = 0, second = 0, day = 0, month = 0, year = 0;
    if (!ParseTimeString(row.GetField(static_cast<unsigned>(timeColumn)).GetString(), hour, minute, second) ||
        !ParseDateString(row.GetField(static_cast<unsigned>(dateColumn)).GetString(), day, month, year))
        return -1;
    // std::tm counts months from 0 and years from 1900: month 3 is stored as 2 and year 2024 as
    // 124.
    std::tm fields{};
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_mday = day;
    fields.tm_mon = month - 1;
    fields.tm_year = year - 1900;
    // A negative value makes mktime work out for itself whether daylight saving applied at that
    // local time; 0 would force standard time and shift summer rows by an hour.
    fields.tm_isdst = -1;
    return static_cast<TimeValue>(std::mktime(&fields));
}

// Both bar types count as minutes: their history comes as bars and is matched against live trades
// through m_liveTrades.
bool IsMinutesTable(CServerController& server, const std::string& table) {
    const int type = FeedTableType(server, table);
    return type == kMinutesType || type == kBarsType;
}

// These four columns make up one candle. OnHistoryRows joins them into a single I_LAST series
// instead of giving each a series of its own.
bool IsFeedBarPrice(const std::string& acronym) {
    return acronym == "I_OPEN" || acronym == "I_MIN" || acronym == "I_MAX" || acronym == "I_LAST";
}

}  // namespace

// ---- following tables and asking for history ----

void CGraphWindow::FeedInstrument(size_t zoneIndex, size_t instrumentIndex) {
    // Sets up the feed of one configured instrument in three steps: marks its data sets live,
    // follows or drops the market's tables, then asks for the history of each table needed.
    // Without a support object, a graph or a model of that name nothing is done.
    auto* server = static_cast<CServerController*>(GetSupport());
    if (!server || !m_graph) return;
    const SGraphConfigInstrument& instrument = m_graphConfig[zoneIndex].instruments[instrumentIndex];
    QvGraph::CGraphModel* model = m_graph->FindGraphModel(instrument.ModelName());
    if (!model) return;
    // OnQuoteOrTradeRow passes over data sets that are not live, so without this step a series
    // would get history but no new points. Parameters that are merely created, not checked, are
    // marked too.
    for (const SGraphConfigParam& param : instrument.params)
        if (param.check || param.onlycreate)
            if (QvGraph::CCalcFunData* data = model->FindCalcFunData(param.key)) data->SetLive(true);

    // What is needed is gathered over all zones, not just this instrument's entry: the same market
    // and code can stand in several zones, say price in one and volume in another, and their
    // parameters are put together.
    bool needQuotes = false, needTrades = false, needMinutes = false, minutesSeen = false;
    for (const SGraphConfigZone& zone : m_graphConfig)
        for (const SGraphConfigInstrument& other : zone.instruments) {
            if (other.market != instrument.market || other.seccode != instrument.seccode) continue;
            for (const SGraphConfigParam& param : other.params) {
                if (!param.check) continue;
                // A key has the form table, dot, field: "tabTradesMin.I_LAST" splits into
                // "tabTradesMin" and "I_LAST".
                const std::string table = SplitSourceTableKey(param.key);
                if (table == "tabQuotes") needQuotes = true;
                if (table == "tabAllTrades") needTrades = true;
                if (table == "tabTradesMin" && !minutesSeen) {
                    minutesSeen = needMinutes = true;
                    // A candle of the minutes grows from the trades and shows the quotes' change.
                    if (SplitSourceFieldKey(param.key) == "I_LAST") needQuotes = true;
                }
            }
        }
    // The market decides the real table names. One may come back empty, in which case follow
    // leaves that table alone.
    const std::string quotes = server->GetMarketTableName(instrument.market, kQuotesType);
    const std::string trades = server->GetMarketTableName(instrument.market, kTradesType);
    const std::string minutes = server->GetMarketTableName(instrument.market, kMinutesType);
    auto* requests = server->FindService<CDataOnDemandManager>(EServerService::DataOnDemand);
    // Brings the window's list of followed tables in line with the wish. The HasTable tests make
    // it repeatable: a table already followed is not added twice, and one not followed is not
    // removed.
    const auto follow = [&](const std::string& table, bool wanted) {
        if (table.empty()) return;
        if (wanted && !HasTable(table.c_str())) AddTable(table.c_str());
        if (!wanted && HasTable(table.c_str())) RemoveTable(table.c_str());
        // The server sends a quotes or trades table's rows of the instruments asked for.
        const int type = FeedTableType(*server, table);
        if (!wanted || !requests || (type != kQuotesType && type != kTradesType)) return;
        // The set remembers each pair of table and code, and emplace reports true just for a new
        // pair. Feeding the same instrument again therefore sends no second subscription, and
        // ReleaseLiveSubscriptions knows what to give back.
        if (m_liveSubscriptions.emplace(table, instrument.seccode).second)
            requests->SubscribeInstruments(table, {instrument.seccode});
    };
    // Live tables are followed when opendate is 1. With another value the three tables are
    // dropped, while the history requests further down are still made.
    if (instrument.opendate == 1) {
        follow(quotes, needQuotes);
        // Minute candles are built on from live trades, so the trades table is followed for them
        // even when no parameter shows the trades themselves.
        follow(trades, needTrades || needMinutes);
        if (needMinutes)
            follow(minutes, true);
        else if (!minutes.empty() && HasTable(minutes.c_str()))
            RemoveTable(minutes.c_str());
    } else {
        for (const std::string* table : {&quotes, &trades, &minutes}) follow(*table, false);
    }
    if (m_isStrategyChart && !HasTable(kFeedEquityTable)) AddTable(kFeedEquityTable);

    // An empty catalog means no history can be asked for yet. The flag keeps that fact for
    // OnDataLoadComplete, which then calls ReloadData.
    m_historyPossible = server->GetCatalog().GetObjectCount() != 0;
    if (!m_historyPossible) return;
    // A strategy chart whose first parameter is the equity profit has its own kind of request and
    // needs none of the three table requests.
    if (m_isStrategyChart && !instrument.params.empty() &&
        instrument.params.front().key == "tabEquity.I_PROFIT") {
        RequestStrategyEquity(zoneIndex, instrumentIndex);
        return;
    }
    // Each table gets its own request, because the range already asked for is kept by the model
    // per table and SendHistoryRequest may drop one and send another.
    if (needQuotes) {
        SHistoryRequest request;
        PrepareTableRequest(request, instrument, quotes, "tabQuotes");
        SendHistoryRequest(request, instrument, *model);
    }
    if (needTrades) {
        SHistoryRequest request;
        PrepareTableRequest(request, instrument, trades, "tabAllTrades");
        SendHistoryRequest(request, instrument, *model);
    }
    if (needMinutes) {
        SHistoryRequest request;
        PrepareMinuteRequest(request, instrument, minutes);
        SendHistoryRequest(request, instrument, *model);
    }
}

// Fills the general part of a request and the columns to fetch. The columns are those of every
// checked or merely created parameter, in any zone, that shares the instrument and whose table
// part equals the prefix.
void CGraphWindow::PrepareTableRequest(SHistoryRequest& request, const SGraphConfigInstrument& instrument,
                                       const std::string& table, const std::string& prefix) {
    request.kind = kChartHistoryKind;
    request.columnMask = 0;
    request.instrument = instrument.seccode;
    // The model's name travels with the request and is how OnHistoryRows finds the model and its
    // live trades again when the answer comes.
    request.cacheKey = instrument.ModelName();
    request.table = table;
    request.board = instrument.market;
    auto* server = static_cast<CServerController*>(GetSupport());
    const QvDb2::CTable* data =
        server && server->GetDataSource() ? server->GetDataSource()->GetTable(table.c_str()) : nullptr;
    // Without the table's description no column index can be found. The request keeps an empty
    // column list, which SendHistoryRequest turns away unless this is a strategy chart.
    if (!data) return;
    for (const SGraphConfigZone& zone : m_graphConfig)
        for (const SGraphConfigInstrument& other : zone.instruments) {
            if (other.market != instrument.market || other.seccode != instrument.seccode) continue;
            for (const SGraphConfigParam& param : other.params)
                if ((param.check || param.onlycreate) && SplitSourceTableKey(param.key) == prefix)
                    AddColumnIndexByName(request.columns, data, SplitSourceFieldKey(param.key).c_str());
        }
    if (table == "ALL_TRADES_RPEO") AddColumnIndexByName(request.columns, data, "TRADEBOARD");
}

void CGraphWindow::PrepareMinuteRequest(SHistoryRequest& request, const SGraphConfigInstrument& instrument,
                                        const std::string& table) {
    // The empty prefix matches no "tabTradesMin" key, so this call fills in the general fields and
    // leaves the minute columns to the loop below, where I_LAST needs special care.
    PrepareTableRequest(request, instrument, table, std::string());
    auto* server = static_cast<CServerController*>(GetSupport());
    const QvDb2::CTable* data =
        server && server->GetDataSource() ? server->GetDataSource()->GetTable(table.c_str()) : nullptr;
    if (!data) return;
    // A table with an I_PERIOD column can hold bars of several lengths, so the condition limits
    // the answer to the chart's own step. A table without the column gets no such condition.
    const int period = data->GetColumnIndex("I_PERIOD", -1);
    if (period >= 0)
        request.conditions.push_back(
            {period, "=", CVarType(std::to_string(GetTimeGridStep(instrument.intervalPeriod)).c_str())});
    const int type = FeedTableType(*server, table);
    for (const SGraphConfigZone& zone : m_graphConfig)
        for (const SGraphConfigInstrument& other : zone.instruments) {
            if (other.market != instrument.market || other.seccode != instrument.seccode) continue;
            for (const SGraphConfigParam& param : other.params) {
                if (!(param.check || param.onlycreate) || SplitSourceTableKey(param.key) != "tabTradesMin")
                    continue;
                const std::string field = SplitSourceFieldKey(param.key);
                // Any other field is one column of the same name. I_LAST stands for the whole
                // candle and is widened below to open, min, max and last.
                if (field != "I_LAST") {
                    AddColumnIndexByName(request.columns, data, field.c_str());
                    continue;
                }
                if (type == kMinutesType || type == kBarsType)
                    for (const char* price : {"I_OPEN", "I_MIN", "I_MAX", "I_LAST"})
                        AddColumnIndexByName(request.columns, data, price);
                // Asked for along with the candle. It is not one of the four bar prices, so
                // OnHistoryRows stores it as a plain series.
                AddColumnIndexByName(request.columns, data, "I_LASTVOLLOT");
            }
        }
    if (table == "ALL_TRADES_RPEO__MIN") AddColumnIndexByName(request.columns, data, "TRADEBOARD");
}

// Works out the time range, drops a request that would bring nothing new, notes the range in the
// model and then sends the request or puts it aside.
void CGraphWindow::SendHistoryRequest(SHistoryRequest& request, const SGraphConfigInstrument& instrument,
                                      QvGraph::CGraphModel& model) {
    const std::string& table = request.table;
    // Zero means that nothing has been asked of this table for the model yet; the branches below
    // rely on that.
    const TimeValue loadedFrom = model.GetFirstRequestTime(table);
    const TimeValue now = static_cast<TimeValue>(std::time(nullptr));
    // The configuration keeps "no bound" as -1.
    const auto bound = [](int value) {
        // Going through unsigned keeps times above 2147483647 positive: a stored -2 is read as
        // 4294967294, not as a moment before 1970. Zero stands for no bound from here on.
        return value == -1 ? TimeValue(0) : static_cast<TimeValue>(static_cast<unsigned>(value));
    };
    TimeValue from = 0, to = 0;
    // A count of days wins over the configured start. The last day counts as one of them, hence
    // the added 86400: with historyDays 3 and an end on Wednesday afternoon, the start is Monday's
    // day start.
    if (instrument.historyDays >= 1) {
        to = instrument.opendate != 0 ? now : bound(instrument.to);
        from = GetDayStart(to - instrument.historyDays * 86400 + 86400);
    } else {
        from = bound(instrument.from);
        // An open chart reads up to now. A closed one reads up to where the loaded part begins, so
        // that extending it backwards does not fetch that part again, or up to its configured end
        // when nothing was asked for yet.
        to = instrument.opendate != 0 ? now : loadedFrom != 0 ? loadedFrom : bound(instrument.to);
    }
    request.timeFrom = request.timeTo = 0;
    request.split = false;
    if (!model.IsEmpty() && loadedFrom == 0) {
        // Data from elsewhere (a drop, another window): only what lies before it is asked for.
        from = std::max(from, model.GetCommonLastTime());
        model.NoteFirstRequestTime(model.GetCommonFirstTime(), table);
    }
    // Ranges are compared by day. An open chart's end is the current moment and differs at each
    // call, yet a second call on the same day with the same start day sends nothing.
    if (IsSameDay(from, model.GetFirstRequestTime(table)) && IsSameDay(to, model.GetLastRequestTime(table)))
        return;
    // A zero end is "no bound" and must not be compared; otherwise an empty or reversed range is
    // dropped.
    if (to != 0 && from >= to) return;
    if (request.columns.empty() && !m_isStrategyChart) return;
    // Noted before sending, and also for a request that is put aside, so that feeding the same
    // instrument again meanwhile does not ask for the range twice.
    model.NoteFirstRequestTime(from, table);
    model.NoteLastRequestTime(to, table);
    request.from = from;
    request.to = to;
    auto* server = static_cast<CServerController*>(GetSupport());
    // The live trades must learn of the request before its answer can arrive; HistoryBars,
    // HistoryEnded or HistoryDropped follow later.
    if (server && IsMinutesTable(*server, table)) m_liveTrades[model.GetName()].HistoryAsked();
    if (server && server->IsConnected() && IsActive()) {
        model.SetLoading(true);
        // The loading mark is set first and taken back when the number is 0, as no end of history
        // would then arrive to clear it. A real number stays pending until OnHistoryEnd erases it.
        const std::int32_t number = RequestHistory(request);
        if (number != 0)
            m_pendingHistory[model.GetName()].insert(number);
        else
            model.SetLoading(false);
    } else {
        // Kept under the model's name, not a pointer: the model may be gone by the time
        // OnDataLoadComplete sends the request, and it is looked up afresh there.
        m_deferredRequests.emplace_back(model.GetName(), request);
    }
}

// Gives back every subscription FeedInstrument made. The set is emptied even if the server is away
// or a call throws, so the next feed subscribes again.
void CGraphWindow::ReleaseLiveSubscriptions() {
    // Also while the program closes, when the server may be gone already.
    try {
        auto* server = static_cast<CServerController*>(GetSupport());
        auto* requests =
            server ? server->FindService<CDataOnDemandManager>(EServerService::DataOnDemand) : nullptr;
        if (requests && server->IsConnected())
            for (const auto& [table, code] : m_liveSubscriptions) requests->ReleaseInstruments(table, {code});
    } catch (...) {
    }
    m_liveSubscriptions.clear();
}

// Withdraws from all history at once: what was sent, what waits to be sent, and what the live
// trades still expect. The last step matters because no HistoryEnded will come for a request that
// was dropped.
void CGraphWindow::ForgetRequests() {
    CancelHistoryRequest(0);
    m_pendingHistory.clear();
    m_deferredRequests.clear();
    for (auto& [model, trades] : m_liveTrades) trades.HistoryDropped();
}

// ---- history answers ----

void CGraphWindow::OnHistoryRows(const SHistoryRequest& request, const SHistoryRows& rows) {
    try {
        auto* server = static_cast<CServerController*>(GetSupport());
        // Equity rows are handed over before the tests below, which would turn them away for their
        // kind.
        if (request.kind == kEquityHistoryKind && request.table == kFeedEquityTable) {
            OnEquityRows(request, rows);
            m_needRedraw = true;
            InvalidateRect(m_hWnd, nullptr, FALSE);
            return;
        }
        if (!m_graph || !server || request.kind != kChartHistoryKind || rows.count < 1) return;
        QvGraph::CGraphModel* model = m_graph->FindGraphModel(request.cacheKey);
        const QvDb2::CTable* data =
            server->GetDataSource() ? server->GetDataSource()->GetTable(request.table.c_str()) : nullptr;
        if (!model || !data) return;
        // The type of the table gives the first part of the series keys, so an answer lands in the
        // same data sets that live rows fill. A table of another type is ignored.
        const int type = FeedTableType(*server, request.table);
        const char* prefix = type == kQuotesType                         ? "tabQuotes."
                             : type == kTradesType                       ? "tabAllTrades."
                             : type == kMinutesType || type == kBarsType ? "tabTradesMin."
                                                                         : nullptr;
        if (!prefix) return;
        const bool bars = type == kMinutesType || type == kBarsType;
        // Row 0 carries column indexes as its values: if its second value is 5, the second value
        // of every later row belongs to column 5 of the table. The data therefore starts at row 1.
        const SHistoryRow& header = rows.At<SHistoryRow>(0);
        // Positions in the rows: of each plain column, and of the bar's open, min, max and last.
        std::vector<std::string> keys;
        // Runs parallel to keys: keys[k] is filled from position plain[k] of each row. The two
        // must be pushed together.
        std::vector<size_t> plain;
        int barAt[4] = {-1, -1, -1, -1};
        static constexpr const char* kBarOrder[4] = {"I_OPEN", "I_MIN", "I_MAX", "I_LAST"};
        for (size_t i = 0; i < header.values.size(); ++i) {
            const std::int64_t column = header.values[i].GetInt64();
            // An index outside the table is skipped without moving the others, since positions in
            // the row, not a running count, are stored.
            if (column < 0 || column >= data->GetColumnCount()) continue;
            const std::string& acronym = data->GetColumnRef(static_cast<unsigned>(column)).acronym;
            if (bars && IsFeedBarPrice(acronym)) {
                for (int b = 0; b < 4; ++b)
                    if (acronym == kBarOrder[b]) barAt[b] = static_cast<int>(i);
                continue;
            }
            keys.push_back(prefix + acronym);
            plain.push_back(i);
        }
        // The candle series exists when I_LAST was answered, as all four prices are stored under
        // that one key.
        const bool barKey = barAt[3] >= 0;
        std::vector<TimeValue> times, barTimes;
        std::vector<std::vector<double>> values(plain.size()), barValues(1);
        times.reserve(rows.count);
        for (std::vector<double>& column : values) column.reserve(rows.count);
        if (barKey) {
            barTimes.reserve(4 * rows.count);
            barValues[0].reserve(4 * rows.count);
        }
        for (int r = 1; r < rows.count; ++r) {
            const SHistoryRow& row = rows.At<SHistoryRow>(r);
            times.push_back(row.time);
            // A row shorter than the header gives 0.0 for what it lacks. Leaving the value out
            // would make that column shorter than times and shift its later points.
            for (size_t k = 0; k < plain.size(); ++k)
                values[k].push_back(plain[k] < row.values.size() ? row.values[plain[k]].GetDouble() : 0.0);
            if (!barKey) continue;
            // A bar becomes four points at its time, from which the candle is made again.
            for (const int at : barAt) {
                // A bar with open 100, min 95, max 110 and last 105 becomes the points 100, 95,
                // 110, 105, all at the bar's time. The order puts the open first and the last
                // price last, as a candle built point by point needs.
                barTimes.push_back(row.time);
                barValues[0].push_back(at >= 0 && static_cast<size_t>(at) < row.values.size()
                                           ? row.values[static_cast<size_t>(at)].GetDouble()
                                           : 0.0);
            }
        }
        // The live trades are told the newest bar time of this block. The maximum is taken, so the
        // rows need not come sorted.
        if (bars && !times.empty())
            m_liveTrades[request.cacheKey].HistoryBars(*std::max_element(times.begin(), times.end()));
        // The bars' points come at the rows' times: their block lays the time axis out for both.
        if (!keys.empty() && barKey)
            model->AddValues(times, keys, values);
        else if (!keys.empty())
            m_graph->AddModelValues(model, times, keys, values);
        // Added after the plain columns, with a time list of its own that is four times as long.
        if (barKey) m_graph->AddModelValues(model, barTimes, {std::string(prefix) + "I_LAST"}, barValues);
        m_needRedraw = true;
        InvalidateRect(m_hWnd, nullptr, FALSE);
    } catch (const Win32::CException& e) {
        ShowError(e.GetWhere(), e.GetMessage());
    } catch (...) {
    }
}

void CGraphWindow::OnHistoryEnd(const SHistoryRequest& request) {
    try {
        if (!m_graph) return;
        auto* server = static_cast<CServerController*>(GetSupport());
        // Done for the request's own model, even if other requests are still pending.
        if (server && request.kind == kChartHistoryKind && IsMinutesTable(*server, request.table))
            m_liveTrades[request.cacheKey].HistoryEnded();
        // A request number belongs to one model. An emptied set is removed, because the loading
        // test below asks whether the name is present at all, and the break is needed since the
        // erased iterator must not be advanced.
        for (auto entry = m_pendingHistory.begin(); entry != m_pendingHistory.end(); ++entry)
            if (entry->second.erase(request.number)) {
                if (entry->second.empty()) m_pendingHistory.erase(entry);
                break;
            }
        std::vector<QvGraph::CGraphModel*> models;
        m_graph->CollectModels(models);
        for (QvGraph::CGraphModel* model : models)
            model->SetLoading(m_pendingHistory.count(model->GetName()) != 0);
        if (request.kind == kEquityHistoryKind && request.table == kFeedEquityTable) m_graph->RefitTimeAxis();
        // A view the user scrolled back stays where it is; one at the newest data moves on with it.
        std::int64_t total = 0, width = 0, right = 0;
        // Read before anything below changes the axis. With total 500 a right edge of 500 counts
        // as newest and scrolls on; a right edge of 420 does not.
        m_graph->GetTimeAxisView(total, width, right);
        const bool atNewest = right >= total;
        // The saved scale waits for the last pending answer of all models, so it is applied to the
        // full data and not to a part of it.
        if (m_pendingHistory.empty()) m_scaleState.Apply(m_graph.get());
        if (m_pendingHistory.empty()) OnStrategyDataLoaded();
        // A new chart's template brings its indicators once the chart has its series and history.
        if (m_pendingHistory.empty() && m_templateIndicatorsPending && !m_graphConfig.empty()) {
            // Cleared before the call, so that neither an exception nor a later end of history can
            // apply the indicators a second time.
            m_templateIndicatorsPending = false;
            if (!m_template.GetIndicators().empty()) ApplyTemplateIndicators(m_template.GetIndicators());
        }
        m_graph->InvalidateAll();
        m_graph->RefitTimeAxis();
        m_needRedraw = true;
        InvalidateRect(m_hWnd, nullptr, FALSE);
        // Comes last: the scroll must see the time axis as refitted with the new data.
        if (atNewest) SendMessage(m_hWnd, WM_HSCROLL, SB_BOTTOM, 1);
    } catch (const Win32::CException& e) {
        ShowError(e.GetWhere(), e.GetMessage());
    } catch (...) {
    }
}

// ---- live rows ----

void CGraphWindow::DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&, bool) {
    // The entry point for each live row. It sorts rows by table type, and errors are logged rather
    // than shown, since rows can arrive in quick succession.
    if (!m_graph) return;
    try {
        auto* server = static_cast<CServerController*>(GetSupport());
        if (!server) return;
        const int type = FeedTableType(*server, table.GetName());
        if (type == kQuotesType || type == kTradesType)
            OnQuoteOrTradeRow(table, newRow, type);
        else if (table.GetName() == kFeedEquityTable)
            OnEquityRow(table, newRow);
    } catch (const Win32::CException& e) {
        LogChartError(e);
    } catch (...) {
    }
}

// Finds the board that, put before the row's text, gives the model's name. The text is an
// instrument's name or its code, as byName tells, and an empty result means the board is not
// known.
std::string CGraphWindow::FindRowBoard(const QvDb2::CTable& table, const QvDb2::CRow& row,
                                       const std::string& text, bool byName) {
    // Names and codes have separate caches, each split by table, so a text that is a name in one
    // place and a code in another cannot pick up the wrong board.
    auto& cache = (byName ? m_boardsByName : m_boardsByCode)[table.GetName()];
    const auto cached = cache.find(text);
    if (cached != cache.end()) return cached->second;
    std::string board;
    auto* server = static_cast<CServerController*>(GetSupport());
    SSecurityInfo found;
    if (server) {
        const QvModel::CModel& model = server->GetValuation().GetModel();
        if (byName)
            model.GetInstrumentsOfTable(table.GetName(), text, board, found);
        else
            model.IsInstrumentOfTable(table.GetName(), text, board, found);
    }
    // A board named in the row itself takes precedence over the one found in the model; an empty
    // field leaves the found one.
    const int boardColumn = table.GetColumnIndex("TRADEBOARD", -1);
    if (boardColumn >= 0)
        if (const std::string named = row.GetField(static_cast<unsigned>(boardColumn)).GetString();
            !named.empty())
            board = named;
    // An instrument whose board is not known yet is looked for again on its next row.
    if (!board.empty()) cache.emplace(text, board);
    return board;
}

// Turns one row into one point per matching live series. It finds the model from the row's
// instrument, reads the time, collects the values and adds them together.
void CGraphWindow::OnQuoteOrTradeRow(const QvDb2::CTable& table, const QvDb2::CRow& row, int type) {
    // The name column is preferred and the code column is the substitute. The same choice is
    // passed to FindRowBoard as byName, so the two must stay in step.
    const int nameColumn = table.GetColumnIndex("I_NAME", -1);
    const int codeColumn = nameColumn >= 0 ? nameColumn : table.GetColumnIndex("I_SECCODE", -1);
    if (codeColumn < 0) return;
    const std::string text = row.GetField(static_cast<unsigned>(codeColumn)).GetString();
    if (text.empty()) return;
    // The cheap test first: every row of a followed table passes here.
    std::vector<QvGraph::CGraphModel*> models;
    m_graph->CollectModels(models);
    // A model's name is board plus text, so it has to be longer than the text and end with it. For
    // "ABC" both "B1ABC" and "B1XABC" pass; the exact lookup of board plus text below sorts out
    // the second.
    const bool onChart = std::any_of(models.begin(), models.end(), [&text](QvGraph::CGraphModel* model) {
        const std::string& name = model->GetName();
        return name.size() > text.size() && name.compare(name.size() - text.size(), text.size(), text) == 0;
    });
    if (!onChart) return;
    const std::string board = FindRowBoard(table, row, text, nameColumn >= 0);
    QvGraph::CGraphModel* model = m_graph->FindGraphModel(board + text);
    if (!model) return;
    const int timeColumn = table.GetColumnIndex("I_TIME", -1);
    const int dateColumn = table.GetColumnIndex("I_DATE", -1);
    if (timeColumn < 0 || dateColumn < 0) return;
    const TimeValue time = FeedRowTime(row, timeColumn, dateColumn);
    if (time < 0) return;

    std::vector<QvGraph::SRowValue> values;
    bool carriesData = false;
    // A trade the minute history counted, or one taken already, adds nothing to the candles.
    const bool minuteTrade =
        type != kTradesType || m_liveTrades[model->GetName()].Take(row.GetField(0).GetInt64(), time);
    const int trendColumn = table.GetColumnIndex("I_TRENDPERCENT", -1);
    for (const auto& [key, data] : model->GetDataSets()) {
        // Just the series marked by FeedInstrument take live rows.
        if (!data->IsLive()) continue;
        const size_t dot = key.find('.');
        if (dot == std::string::npos) continue;
        const std::string prefix = key.substr(0, dot), field = key.substr(dot + 1);
        // The change is set on any I_LAST series, the minute candle's included, which is why
        // FeedInstrument follows the quotes for candles. It is set even if the row later adds no
        // point.
        if (trendColumn >= 0 && type == kQuotesType && field == "I_LAST")
            data->SetChangePercent(row.GetField(static_cast<unsigned>(trendColumn)).GetDouble());
        double value = 0.0;
        if ((prefix == "tabQuotes" && type == kQuotesType) ||
            (prefix == "tabAllTrades" && type == kTradesType)) {
            // The formula's name follows the colon: "tabQuotes.formula:Spread" has the field
            // "formula:Spread" and the name "Spread".
            if (field.compare(0, 7, "formula") == 0) {
                const size_t colon = field.find(':');
                SFormulaFields formula;
                SFormulaFields::FindForTable(
                    table.GetName(), colon == std::string::npos ? "" : field.substr(colon + 1), formula);
                // A formula that is not found or cannot be tied to this table leaves out its own
                // series; the others still get their values.
                if (formula.name.empty() || !formula.AttachTable(const_cast<QvDb2::CTable&>(table))) continue;
                value = formula.Calculate(row).GetDouble();
            } else {
                const int column = table.GetColumnIndex(field.c_str(), -1);
                // A series of a column the row's table lacks drops the whole row.
                if (column < 0) return;
                value = row.GetField(static_cast<unsigned>(column)).GetDouble();
            }
            carriesData |= value != 0.0;
        } else if (prefix == "tabTradesMin" && (type == kTradesType || field == "I_VOLOPEN")) {
            // A quotes row passes here, for I_VOLOPEN alone. For a trade the answer was taken once
            // before the loop, so all minute series of the row share it; asking again per series
            // would find the trade already taken.
            if (!minuteTrade) continue;
            const int column = table.GetColumnIndex(field.c_str(), -1);
            // Unlike the quotes and trades series above, a missing column here skips one series
            // and keeps the row.
            if (column < 0) continue;
            value = row.GetField(static_cast<unsigned>(column)).GetDouble();
            carriesData |= field == "I_VOLOPEN" ? !IsDoubleEqual(value, 0.0) : value != 0.0;
        } else {
            continue;
        }
        values.push_back({data.get(), value});
    }
    // A row whose values are all zero adds no point, but a single value other than zero brings in
    // the zeros beside it as well.
    if (!carriesData || values.empty()) return;
    try {
        m_graph->AddModelRow(model, time, values);
        m_needRedraw = true;
        InvalidateRect(m_hWnd, nullptr, FALSE);
    } catch (...) {
        return;
    }
    // Reached after the point is in the graph; if adding it failed, the strategy is not told of
    // this time.
    OnStrategyRows(time);
}

// Brings the window back to life once the server's data is there. With nothing put aside it
// reloads from the tables; otherwise it sends the requests that waited.
void CGraphWindow::OnDataLoadComplete() {
    if (!m_graph) return;
    try {
        // Runs before the deferred list is tested, so requests put aside on its account are sent
        // in this same pass.
        AddPendingZones();
        if (m_deferredRequests.empty()) {
            try {
                // An inner catch, so that a failed rescale is logged and the window is still
                // activated and reloaded.
                m_scaleState.Rescale(m_graph.get(), 1, 1);
            } catch (const Win32::CException& e) {
                LogChartError(e);
            }
            // The rows that came while the window was not told are in the server's tables.
            QvController::CDataConsumer::Activate();
            ReloadData();
            return;
        }
        QvController::CDataConsumer::Activate();
        std::vector<std::pair<std::string, SHistoryRequest>> deferred;
        // The list is emptied before sending. Anything put aside during the loop goes into the
        // fresh member list and does not disturb the one being walked.
        deferred.swap(m_deferredRequests);
        for (auto& [name, request] : deferred) {
            QvGraph::CGraphModel* model = m_graph->FindGraphModel(name);
            if (!model) continue;
            // The range is noted again because the model found under this name may have been made
            // anew since the request was put aside.
            model->NoteFirstRequestTime(request.from, request.table);
            model->NoteLastRequestTime(request.to, request.table);
            model->SetLoading(true);
            const std::int32_t number = RequestHistory(request);
            if (number != 0)
                m_pendingHistory[name].insert(number);
            else
                model->SetLoading(false);
        }
        // True when FeedInstrument met an empty catalog and left without asking for history, so
        // the deferred list alone would not cover it.
        if (!m_historyPossible) ReloadData();
        m_needRedraw = true;
        InvalidateRect(m_hWnd, nullptr, FALSE);
    } catch (const Win32::CException& e) {
        LogChartError(e);
    } catch (...) {
    }
}

// No answers will come for what was sent, so the pending numbers and loading marks go. Deferred
// requests stay, and OnDataLoadComplete sends them after the next connection.
void CGraphWindow::OnDisconnected() {
    if (!m_graph) return;
    try {
        m_pendingHistory.clear();
        std::vector<QvGraph::CGraphModel*> models;
        m_graph->CollectModels(models);
        for (QvGraph::CGraphModel* model : models) model->SetLoading(false);
        Deactivate();
    } catch (const Win32::CException& e) {
        LogChartError(e);
    } catch (...) {
    }
}

// ---- the title ----

void CGraphWindow::UpdateTitle() {
    // Builds the caption and passes it to the parent frame. SendMessage returns after the frame
    // has handled it, and the text lives in a member, so the pointer stays valid throughout the
    // call.
    const HWND frame = m_hWnd ? GetParent(m_hWnd) : nullptr;
    if (!m_graph || m_graph->GetZones().empty()) {
        m_frameTitle = ChartText(IDS_CHART_TITLE, "График");
        if (frame)
            SendMessage(frame, kChartFrameCaptionMessage, reinterpret_cast<WPARAM>(m_frameTitle.c_str()), 0);
        return;
    }
    const SGraphConfigInstrument* first = nullptr;
    // The first instrument found gives the title its market and interval, so leading zones without
    // instruments are passed over. If there is none at all, the former title stays.
    for (const SGraphConfigZone& zone : m_graphConfig)
        if (!first && !zone.instruments.empty()) first = &zone.instruments.front();
    if (!first) return;
    auto* server = static_cast<CServerController*>(GetSupport());
    const bool english = ChartLanguage() == 1;
    // Codes are shown in the form for the chart's language; without a server they are shown as
    // they are.
    const auto shown = [&](const std::string& code) {
        return !server ? code : english ? server->ImportCode(code) : server->ExportCode(code);
    };
    std::string names = shown(first->seccode);
    for (const SGraphConfigZone& zone : m_graphConfig)
        for (const SGraphConfigInstrument& instrument : zone.instruments) {
            const std::string imported = server ? server->ImportCode(instrument.name) : instrument.name;
            // An instrument already named, in either spelling, is not added again, so one standing
            // in two zones appears once. An empty name is found in any text and adds nothing.
            if (names.find(instrument.name) != std::string::npos || names.find(imported) != std::string::npos)
                continue;
            // With "AAA" first and "Bond" of market "MKT" next, the text becomes "AAA, Bond MKT".
            names += ", " + instrument.name + " " + instrument.market;
        }
    // A longer title is cut: snprintf writes at most 511 bytes and the closing zero.
    char title[512];
    if (m_isStrategyChart) {
        // The resource text is used as a format, so a translation must keep the same placeholders
        // in the same order: here one %s, in the interval titles below the names, the market and a
        // closing %s.
        std::snprintf(title, sizeof title,
                      ChartText(IDS_CHART_STRATEGY_TITLE, "График доходности стратегии \"%s\"").c_str(),
                      names.c_str());
    } else {
        const char* market = first->market.c_str();
        switch (first->intervalType) {
            case kIntervalTicks:
                std::snprintf(title, sizeof title, ChartText(IDS_CHART_TICKS_TITLE, "%s %s, Тики %s").c_str(),
                              names.c_str(), market, "");
                break;
            case kIntervalDays:
                std::snprintf(title, sizeof title,
                              ChartText(IDS_CHART_DAYS_TITLE, "%s %s, Дневки %s").c_str(), names.c_str(),
                              market, "");
                break;
            case kIntervalWeeks:
                // Weeks and months have their texts here in the code, so they do not change with
                // the resources.
                std::snprintf(title, sizeof title, "%s %s, Недели %s", names.c_str(), market, "");
                break;
            case kIntervalMonths:
                std::snprintf(title, sizeof title, "%s %s, Месяцы %s", names.c_str(), market, "");
                break;
            default:
                // Every other interval type is shown as minutes. This format has a %d before the
                // last %s: a period of 5 gives "5 мин".
                std::snprintf(title, sizeof title,
                              ChartText(IDS_CHART_MINUTES_TITLE, "%s %s, %d мин %s").c_str(), names.c_str(),
                              market, first->intervalPeriod, "");
                break;
        }
    }
    // Copied into the member before sending, as the local buffer ends with this call.
    m_frameTitle = title;
    if (frame)
        SendMessage(frame, kChartFrameCaptionMessage, reinterpret_cast<WPARAM>(m_frameTitle.c_str()), 0);
}
