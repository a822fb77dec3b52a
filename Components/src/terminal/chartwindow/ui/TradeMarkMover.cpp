/*
 * Moves or cancels the order or level behind a chart mark, and for a move places it again once its
 * row shows the cancel. Move resolves the mark, checks it, asks, records a wait in m_pending and
 * sends the cancel; OnRow then matches incoming rows to waits and hands a confirmed one to
 * PlaceAgain, while OnTimer drops waits past their deadline. Questions and sending run the message
 * loop, so rows may arrive in the middle of a method: Move looks the mark up again after asking,
 * and OnRow removes a wait before it tells or places anything. The window timer starts after a
 * sent cancel and is killed once no wait is left.
 */
#include "terminal/chartwindow/ui/TradeMarkMover.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/chartwindow/ChartWindowServices.h"
#include "terminal/chartwindow/TradeTickets.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/chartwindow/ui/SetCommandLevelDlg.h"
#include "terminal/chartwindow/ui/TradeInfoOverlay.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/controls/NumericText.h"
#include "terminal/foundation/Exception.h"
#include "terminal/orderbook/OrderBookEx.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/orders/StopOrders.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/charts/MenuResource.h"
#include "terminal/server/OrderGate.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/tables/Table.h"

namespace {

// The default of -1 marks an absent column, so index 0 counts as present.
bool MarkHasColumn(const QvDb2::CTable& table, const char* acronym) {
    return table.GetColumnIndex(acronym, -1) >= 0;
}

// Gives `absent` both for a missing column and for a value that does not convert to a 64-bit
// integer. The caller picks a fallback that suits the field, such as -1 for a condition and 0 for
// hidden lots.
long long MarkNumber(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym,
                     long long absent) {
    if (!MarkHasColumn(table, acronym)) return absent;
    // A copy, because ChangeType converts the value in place and the row must stay as it is.
    CVarType value(row.GetField(table, acronym));
    return value.ChangeType(VT_I8) ? value.GetInt64() : absent;
}

// A price field, a number or, in the stop tables, a text.
double MarkReal(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    if (!MarkHasColumn(table, acronym)) return 0;
    const CVarType& value = row.GetField(table, acronym);
    if (value.GetType() != VT_BSTR) return value.GetDouble();
    const std::optional<double> number = QvOrder::ReadTypedNumber(value.GetString());
    // Text that does not parse, or parses to infinity or NaN, becomes 0, the same as a missing
    // column, so callers cannot tell these cases from a real zero.
    return number && std::isfinite(*number) ? *number : 0;
}

std::string MarkText(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    return MarkHasColumn(table, acronym) ? std::string(row.GetField(table, acronym).GetString())
                                         : std::string();
}

// Alerts take the default branch together with stop-losses, so both kinds are looked up in the
// stop-loss table.
int MarkTableKind(int kind) {
    switch (kind) {
        case QvGraph::kMarkOrder:
            return CTradeInfoOverlay::kOrders;
        case QvGraph::kMarkTakeProfit:
            return CTradeInfoOverlay::kTakeProfits;
        default:
            return CTradeInfoOverlay::kStopLosses;
    }
}

// How the questions name a mark: "заявку 101", "стоп-лосс 401".
std::string MarkNameOf(int kind, std::int64_t key) {
    // The kind is the array index and is not checked here: the names must stay in the order of the
    // mark kinds, and a new kind needs an entry in both name tables. FindMarkRow turns away kinds
    // outside kMarkOrder to kMarkAlert before a name is built.
    static const char* const kNames[] = {"заявку", "тейк-профит", "стоп-лосс", "алерт"};
    return std::string(kNames[kind]) + " " + std::to_string(key);
}

// How the messages name it: "Заявка 101", "Стоп-лосс 401".
std::string MarkTitleOf(int kind, std::int64_t key) {
    static const char* const kTitles[] = {"Заявка", "Тейк-профит", "Стоп-лосс", "Алерт"};
    return std::string(kTitles[kind]) + " " + std::to_string(key);
}

constexpr int kMoveBuy = 3, kMoveSell = 4;
// The one I_USE_MARGIN value that FindMarkRow reads as margin; another value or a missing column
// reads as no margin.
constexpr int kMoveMarginCredit = 118;

}  // namespace

// The window is held by reference and must outlive this object. The server may be null:
// FindMarkRow then fails, and Move, Delete and EditLevel stop there.
CTradeMarkMover::CTradeMarkMover(CGraphWindow& window, CServerController* server)
    : m_window(window), m_server(server) {}

CTradeMarkMover::~CTradeMarkMover() {
    if (m_timer && m_window.m_hWnd) KillTimer(m_window.m_hWnd, kTimerId);
    // A chart closed mid-move places nothing; the log says so, a box would outlive the window.
    if (app::IMessages* messages = m_pending.empty() ? nullptr : ChartWindowServices().messages)
        for (const auto& [key, pending] : m_pending)
            messages->ShowError(
                "Ошибка",
                MarkTitleOf(pending.mark.kind, key) +
                    ": окно графика закрыто до подтверждения снятия, новый приказ не выставлен.",
                kEventError, 0, false, true);
}

// Goes from the chart's mark to its configuration entry, then to the server table, the row and the
// instrument, and stops at the first link that is missing. Delete, Move and EditLevel start here,
// and the last two call it again after a question to get fresh data.
bool CTradeMarkMover::FindMarkRow(std::int64_t key, const std::string& modelName, SMarkRow& found) const {
    QvGraph::CGraph* chart = m_window.GetGraph();
    QvGraph::CGraphModel* model = chart ? chart->FindGraphModel(modelName) : nullptr;
    const QvGraph::STradeMark* mark = model ? model->FindTradeMark(static_cast<std::uint64_t>(key)) : nullptr;
    if (!m_server || !mark || mark->kind < QvGraph::kMarkOrder || mark->kind > QvGraph::kMarkAlert)
        return false;
    const SGraphConfigInstrument* entry = nullptr;
    // The model name is the only link between a mark and its market and security code, so the
    // zones are searched for the first instrument that has it.
    for (const SGraphConfigZone& zone : m_window.GetGraphConfig()) {
        for (const SGraphConfigInstrument& instrument : zone.instruments)
            if (instrument.ModelName() == modelName) {
                entry = &instrument;
                break;
            }
        // The inner break leaves only the instrument loop; this one ends the zone loop too.
        if (entry) break;
    }
    if (!entry) return false;
    // Reset only once the mark and its entry are found. A failure before this point keeps the
    // caller's earlier contents, and a later one has already set kind and key, so Move can still
    // name the mark after its second lookup fails.
    found = SMarkRow();
    found.kind = mark->kind;
    found.key = key;
    found.market = entry->market;
    found.secCode = entry->seccode;
    // Price and side come from the chart's mark, not from the server row.
    found.price = mark->price;
    found.buy = mark->buy;
    found.table = m_server->GetMarketTableName(found.market, MarkTableKind(found.kind));
    QvDb2::CTable* table = found.table.empty() || !m_server->GetDataSource()
                               ? nullptr
                               : m_server->GetDataSource()->GetTable(found.table.c_str());
    if (!table) return false;
    // A lookup that throws is treated like an empty row: the mark has nothing on the server to act
    // on.
    try {
        found.row = table->GetRow(CVarType(static_cast<long long>(key)));
    } catch (const Win32::CException&) {
        return false;
    }
    if (found.row.GetFieldCount() == 0) return false;
    const SSecurityInfo instrument =
        m_server->GetValuation().GetModel().GetInstrumentBySecCode(found.market, found.secCode);
    // Without the instrument there is no price step, which both the price check and the price
    // format need.
    if (instrument.rowId == -1) return false;
    found.minStep = instrument.minStep;
    found.client = MarkHasColumn(*table, "I_CLIENT_NAME")
                       ? static_cast<int>(found.row.GetField(*table, "I_CLIENT_NAME").GetULong())
                       : -1;
    // I_PRICESIZE is preferred, then I_QUANTITY, then 0. A table with only I_QUANTITY = 5 gives 5,
    // but an I_PRICESIZE of 0 is taken as 0 and does not fall back.
    found.quantity = static_cast<int>(
        MarkNumber(*table, found.row, "I_PRICESIZE", MarkNumber(*table, found.row, "I_QUANTITY", 0)));
    found.margin = MarkNumber(*table, found.row, "I_USE_MARGIN", 0) == kMoveMarginCredit;
    return true;
}

// Reads the row from the table again instead of using mark.row, so the answer reflects the moment
// of the call and not the moment the mark was resolved.
bool CTradeMarkMover::IsLive(const SMarkRow& mark) const {
    QvDb2::CTable* table = m_server && m_server->GetDataSource()
                               ? m_server->GetDataSource()->GetTable(mark.table.c_str())
                               : nullptr;
    if (!table) return false;
    try {
        const QvDb2::CRow row = table->GetRow(CVarType(static_cast<long long>(mark.key)));
        return row.GetFieldCount() > 0 &&
               QvGraph::IsTradeMarkLive(mark.kind,
                                        static_cast<int>(MarkNumber(*table, row, "I_ORDER_CONDITION", -1)));
    } catch (const Win32::CException&) {
        return false;
    }
}

std::string CTradeMarkMover::PriceFormat(const SMarkRow& mark) const {
    char format[16];
    // The doubled percent sign leaves one in the result: with 2 decimal places the format is
    // "%.2lf". It serves the messages here and is also passed on to the order placement.
    std::snprintf(format, sizeof format, "%%.%dlf", GetDecimalPlaces(mark.minStep));
    return format;
}

bool CTradeMarkMover::AskMove(const SMarkRow& mark, double level, bool dropped) const {
    const app::ServiceSet& services = ChartWindowServices();
    // Without the services the question cannot be shown, and the answer is no, so nothing moves
    // unasked.
    if (!services.window || !services.messages) return false;
    // The one question stands for the level's own summary too: the new level goes unasked.
    const char* own = mark.kind == QvGraph::kMarkTakeProfit ? "takeprofit"
                      : mark.kind == QvGraph::kMarkOrder    ? "order"
                                                            : "stoploss";
    const CSettings* settings = services.window->GetSettings();
    // The question is skipped only when the line was not dropped, settings exist and both warnings
    // are off. Missing settings therefore lead to asking. Alerts go by the "stoploss" warning.
    if (!dropped && settings && !settings->IsWarningOn("order") && !settings->IsWarningOn(own)) return true;
    char price[64];
    std::snprintf(price, sizeof price, PriceFormat(mark).c_str(), level);
    const std::string text = "Перенести " + MarkNameOf(mark.kind, mark.key) + " на " + price + "?\n" +
                             mark.secCode + (mark.buy ? " Покупка " : " Продажа ") +
                             std::to_string(mark.quantity);
    return services.messages->MessageBoxText(m_window.m_hWnd, text, "Подтверждение",
                                             MB_ICONQUESTION | MB_YESNO) == IDYES;
}

// Plain orders go through delOrder, while levels and alerts are built as a row change and sent
// with SendOrders. True means only that the cancel was sent; its confirmation arrives later
// through OnRow.
bool CTradeMarkMover::SendCancel(const SMarkRow& mark, bool asked) const {
    if (mark.kind == QvGraph::kMarkOrder)
        return orderbook::delOrder(mark.market, mark.secCode, mark.key, m_window.GetServerIndex(), "", asked);
    // Take-profits and stop-losses cannot be removed while an external connector is active; alerts
    // are exempt from this check.
    if (mark.kind != QvGraph::kMarkAlert && ConnectorsManager::IsExternalConnectorActive()) {
        Tell("Использован механизм внешних коннекторов, в котором данное действие недоступно!");
        return false;
    }
    app::IMessages* messages = ChartWindowServices().messages;
    QvDb2::CTable* table = m_server->GetDataSource()->GetTable(mark.table.c_str());
    if (!messages || !table) return false;
    // A level goes as its row taken to the removed state, as its own editor removes it.
    QvOrder::SOrderAction action;
    action.server = m_server;
    action.owner = m_window.m_hWnd;
    const bool takeProfit = mark.kind == QvGraph::kMarkTakeProfit;
    const std::string question =
        takeProfit ? QvOrder::TakeProfitRemovalQuestion(mark.key)
                   : QvOrder::StopRemovalQuestion(mark.kind == QvGraph::kMarkAlert, mark.key);
    // Delete passes `asked` as false, which ties the removal to its own warning name, with alerts
    // sharing that of stop-losses. Move passes true because AskMove has already put the question.
    action.warning = asked ? "" : takeProfit ? "del_takeprofit" : "del_stoploss";
    // Captures locals by reference, so the callback must not be kept beyond this call.
    action.ask = [&] {
        return messages->MessageBoxText(m_window.m_hWnd, question, "Подтверждение",
                                        MB_ICONQUESTION | MB_YESNO) == IDYES;
    };
    QvOrder::SGateOrder& order = action.orders.emplace_back();
    order.transaction = mark.table;
    order.operation = "3";
    order.key = mark.key;
    order.cancel = true;
    order.client = mark.client;
    order.name = MarkTitleOf(mark.kind, mark.key);
    // Starts from a fresh row of the table, not from mark.row, and fills in just the key in field
    // 0 and the removed condition.
    order.row = QvDb2::CRow(*table);
    order.row.SetField(0, CVarType(static_cast<long long>(mark.key)));
    order.row.TrySetField(*table, "I_ORDER_CONDITION", CVarType(QvOrder::kStopRemoved));
    return QvOrder::SendOrders(action);
}

// Adds no entry to m_pending, so nothing is placed on account of this cancel.
bool CTradeMarkMover::Delete(std::int64_t key, const std::string& modelName) {
    SMarkRow mark;
    if (!FindMarkRow(key, modelName, mark)) return false;
    return SendCancel(mark, false);
}

// The checks run from the cheapest to the question, and nothing is cancelled until all have
// passed. True means the cancel went out; the new order or level is placed later from OnRow, or
// not at all.
bool CTradeMarkMover::Move(std::int64_t key, const std::string& modelName, double level, bool dropped) {
    SMarkRow mark;
    if (!FindMarkRow(key, modelName, mark)) return false;
    // One wait per key: a second move would overwrite the target level of the first while its
    // cancel is still under way.
    if (m_pending.count(key)) {
        Tell(MarkTitleOf(mark.kind, key) + ": перенос уже идёт, снятие ещё не подтверждено сервером.");
        return false;
    }
    if (!IsLive(mark)) {
        Tell(MarkTitleOf(mark.kind, key) + ": приказ не активен, перенос невозможен.");
        return false;
    }
    // A price the new order could not go at is refused before anything is cancelled.
    QvOrder::SFigure figure =
        QvOrder::NumberFigure("I_PRICE", QvOrder::PriceKindOf(mark.market), "Цена", level);
    // An empty refusal means the price passed the rules for this market and price step.
    if (const std::string refusal =
            QvOrder::CheckFigure(figure, QvOrder::FigureRules(mark.market, mark.minStep));
        !refusal.empty()) {
        Tell(MarkTitleOf(mark.kind, key) + ": перенос не выполнен: " + refusal);
        return false;
    }
    // Nor is a level moved that could not be placed again here.
    if ((mark.kind == QvGraph::kMarkTakeProfit && ::IsTakeProfitUnavailable()) ||
        (mark.kind == QvGraph::kMarkStopLoss && ::IsStopLossUnavailable())) {
        Tell(MarkTitleOf(mark.kind, key) + ": перенос не выполнен: на этой площадке приказ недоступен.");
        return false;
    }
    // A declined question ends the move without a message, since the user already knows the
    // outcome.
    if (!AskMove(mark, level, dropped)) return false;
    // The question ran the message loop: the order may have ended or the server gone meanwhile.
    if (!FindMarkRow(key, modelName, mark) || !IsLive(mark)) {
        Tell(MarkTitleOf(mark.kind, key) + ": приказ не активен, перенос невозможен.");
        return false;
    }

    SPending pending;
    pending.level = level;
    // The pointers can be dereferenced because FindMarkRow has just reached this same table
    // through them.
    QvDb2::CTable& table = *m_server->GetDataSource()->GetTable(mark.table.c_str());
    if (mark.kind == QvGraph::kMarkOrder) {
        // The replacement offers no more than the remainder seen now.
        pending.gate.Start(MarkNumber(table, mark.row, "I_REMAINDER_SIZE", mark.quantity));
    } else {
        // The terms the new level must carry over are read before the cancel and kept in the wait,
        // because PlaceAgain works from the wait alone and reads no table.
        pending.expiry = MarkText(table, mark.row, "I_SROK");
        const double rowPrice = MarkReal(table, mark.row, "I_PRICE");
        if (mark.kind == QvGraph::kMarkTakeProfit) {
            // The column passed along with I_PRICE depends on the kind: I_ACTIVATION_PRICE for a
            // take-profit, I_MARKET_LEVEL for a stop-loss. An alert has neither and keeps an
            // execution price of 0.
            pending.deflection = MarkReal(table, mark.row, "I_DEFLECTION");
            pending.executionPrice =
                MovedExecutionPrice(rowPrice, MarkReal(table, mark.row, "I_ACTIVATION_PRICE"), level);
        } else if (mark.kind == QvGraph::kMarkStopLoss) {
            pending.executionPrice =
                MovedExecutionPrice(rowPrice, MarkReal(table, mark.row, "I_MARKET_LEVEL"), level);
            double lower = 0, upper = 0;
            app::IServerAccess* servers = ChartWindowServices().servers;
            // The bounds are used only when the server access returns them; otherwise the moved
            // execution price stays as computed. Markets other than derivatives skip this step.
            if (QvModel::CModel::IsDerivativesMarket(mark.market) && servers &&
                servers->GetDerivativeQuoteValues(mark.market, mark.secCode, lower, upper,
                                                  m_window.GetServerIndex()))
                pending.executionPrice =
                    BoundedStopPrice(pending.executionPrice, level, mark.buy, lower, upper);
        }
    }
    pending.mark = mark;
    // A steady clock keeps the wait independent of changes to the system time. The deadline is set
    // before sending, so time spent in the gate counts: if sending takes 3 of the 15 seconds, 12
    // remain for the confirmation.
    pending.deadline = std::chrono::steady_clock::now() + kCancelTimeout;
    // Waiting before the cancel goes: its echo may come while the gate still runs the message loop.
    m_pending[key] = std::move(pending);
    if (!SendCancel(mark, true)) {
        // Erased by key and not by iterator, because a row handled during the sending may already
        // have removed the entry; erasing an absent key does nothing.
        m_pending.erase(key);
        Tell(MarkTitleOf(mark.kind, key) + ": снятие не отправлено, перенос не выполнен.");
        return false;
    }
    // If the confirmation came during the sending, m_pending may already be empty here; the first
    // tick then finds nothing to do and stops the timer.
    StartTimer();
    return true;
}

// Called for rows of followed tables, most of which concern no wait, so the cheap tests come
// first. A row either ends its wait, by placing or by giving up, or leaves it to run on to the
// deadline.
void CTradeMarkMover::OnRow(const QvDb2::CTable& table, const QvDb2::CRow& row) {
    if (m_pending.empty() || row.GetFieldCount() == 0) return;
    CVarType keyValue(row.GetField(0));
    if (!keyValue.ChangeType(VT_I8)) return;
    const auto found = m_pending.find(keyValue.GetInt64());
    // The map is keyed by number alone, so the table name is compared as well: a row of another
    // table may carry the same number.
    if (found == m_pending.end() || found->second.mark.table != table.GetName()) return;
    SPending& pending = found->second;
    const int condition = static_cast<int>(MarkNumber(table, row, "I_ORDER_CONDITION", -1));
    bool ready = false;
    if (pending.mark.kind == QvGraph::kMarkOrder) {
        // For orders the gate judges each row from its condition, remainder and hidden lots, and
        // it later supplies the quantity for the new order.
        pending.gate.OnRow(true, condition, MarkNumber(table, row, "I_REMAINDER_SIZE", 0),
                           MarkNumber(table, row, "I_HIDDEN", 0));
        if (pending.gate.GetState() == QvOrder::CReplaceGate::kFilled) {
            // The name is copied before the erase because `pending` refers into the map entry and
            // is dead afterwards. The level branch below follows the same order.
            const std::string name = MarkTitleOf(pending.mark.kind, pending.mark.key);
            m_pending.erase(found);
            Tell(name + ": приказ исполнен до снятия, новый не выставлен.");
            StopTimerWhenIdle();
            return;
        }
        ready = pending.gate.CanSend();
    } else if (condition == QvOrder::kStopRemoved) {
        ready = true;
    } else if (QvOrder::IsStopOver(condition)) {
        const std::string name = MarkTitleOf(pending.mark.kind, pending.mark.key);
        m_pending.erase(found);
        Tell(name + ": приказ сработал или отвергнут до снятия, новый не выставлен.");
        StopTimerWhenIdle();
        return;
    }
    // A row that neither confirms nor ends the order or level changes nothing, and the wait goes
    // on.
    if (!ready) return;
    // Out of the waits first: the placing runs the message loop, which may bring the row again.
    SPending placing = std::move(pending);
    // From here on only `placing` may be used, since the erase destroys the entry that `pending`
    // refers to.
    m_pending.erase(found);
    StopTimerWhenIdle();
    PlaceAgain(placing);
}

// The wait is already out of m_pending, so a placement that fails is reported and not tried again.
void CTradeMarkMover::PlaceAgain(SPending& pending) {
    const SMarkRow& mark = pending.mark;
    const int server = m_window.GetServerIndex();
    const std::string format = PriceFormat(mark);
    const int direction = mark.buy ? kMoveBuy : kMoveSell;
    bool placed = false;
    switch (mark.kind) {
        case QvGraph::kMarkOrder: {
            // The hidden lots cannot go with a plain order: the whole remainder goes.
            const long long lots = pending.gate.GetQuantity() + pending.gate.GetHidden();
            // With 7 lots from the gate and 3 hidden, for example, one plain order for 10 lots is
            // placed.
            placed =
                orderbook::PlaceOrder(mark.client, mark.market, mark.secCode, mark.buy, pending.level, format,
                                      static_cast<int>(lots), mark.margin, "", -1, server, true, nullptr);
            break;
        }
        case QvGraph::kMarkTakeProfit:
            // Levels use the quantity read when the move began, together with the deflection,
            // expiry and execution price saved in the wait.
            placed =
                orderbook::PlaceTakeProfit(mark.client, mark.market, mark.secCode, pending.level, format,
                                           mark.quantity, pending.deflection, mark.margin, pending.expiry,
                                           server, true, pending.executionPrice, direction, true);
            break;
        case QvGraph::kMarkStopLoss:
            placed = orderbook::PlaceStopLoss(mark.client, mark.market, mark.secCode, pending.level, format,
                                              mark.quantity, mark.margin, pending.expiry, server, true,
                                              pending.executionPrice, direction, true);
            break;
        default:
            // An alert takes just the level, with no quantity, margin, expiry or direction.
            placed = orderbook::PlaceAlert(mark.client, mark.market, mark.secCode, pending.level, format,
                                           server, true);
            break;
    }
    // Success is silent. On failure the old order or level is already gone, so the message has to
    // say that nothing replaces it.
    if (placed) return;
    char price[64];
    std::snprintf(price, sizeof price, format.c_str(), pending.level);
    Tell(MarkTitleOf(mark.kind, mark.key) + ": приказ снят, новый по цене " + price + " не выставлен.");
}

// Drops each wait whose deadline has been reached, a deadline equal to the current time included.
void CTradeMarkMover::OnTimer() {
    const auto now = std::chrono::steady_clock::now();
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->second.deadline > now) {
            ++it;
            continue;
        }
        const std::string name = MarkTitleOf(it->second.mark.kind, it->first);
        // Removed before the message is shown, so a confirmation that arrives late finds no wait
        // and places nothing. The erase returns the next entry, which keeps the loop valid.
        it = m_pending.erase(it);
        Tell(name + ": сервер не подтвердил снятие, новый приказ не выставлен.");
    }
    StopTimerWhenIdle();
}

// Uses the mark's price and step to open the dialog, then leaves the checks and the sending to
// Move.
void CTradeMarkMover::EditLevel(std::int64_t key, const std::string& modelName) {
    SMarkRow mark;
    if (!FindMarkRow(key, modelName, mark)) return;
    app::IMessages* messages = ChartWindowServices().messages;
    if (!messages) return;
    CDlg_SetCommandLevel dialog(mark.price, mark.minStep);
    // Stop-loss and alert dialogs are owned by the chart window, the others by whichever window is
    // active.
    const bool chartOwned = mark.kind == QvGraph::kMarkStopLoss || mark.kind == QvGraph::kMarkAlert;
    if (dialog.DoModal(chartOwned ? m_window.m_hWnd : GetActiveWindow()) != CDlg_SetCommandLevel::kResultOk)
        return;
    // The dialog ran the message loop: the order may have ended meanwhile.
    if (!FindMarkRow(key, modelName, mark) || !IsLive(mark)) {
        messages->MessageBoxById(MB_ICONERROR, IDS_CHART_LEVEL_INACTIVE, IDS_CHART_LEVEL_INACTIVE_CAPTION);
        return;
    }
    // Passing false for `dropped` lets the warning settings decide whether a question follows the
    // dialog.
    Move(key, modelName, dialog.GetLevel(), false);
}

// Without a message service the text is lost. The fifth argument is true here but false in the
// destructor, where no box may be shown.
void CTradeMarkMover::Tell(const std::string& text) const {
    if (app::IMessages* messages = ChartWindowServices().messages)
        messages->ShowError("Ошибка", text, kEventError, 0, true, true);
}

void CTradeMarkMover::StartTimer() {
    if (m_timer || !m_window.m_hWnd) return;
    // A failed SetTimer leaves m_timer false, so the next move tries again. With ticks every 500
    // ms, an expired wait is normally noticed about half a second after its deadline at the
    // latest.
    m_timer = SetTimer(m_window.m_hWnd, kTimerId, 500, nullptr) != 0;
}

// Can be called after any removal: it does nothing while waits remain or when no timer runs. The
// flag is cleared even if the window handle is already gone.
void CTradeMarkMover::StopTimerWhenIdle() {
    if (!m_timer || !m_pending.empty()) return;
    if (m_window.m_hWnd) KillTimer(m_window.m_hWnd, kTimerId);
    m_timer = false;
}
