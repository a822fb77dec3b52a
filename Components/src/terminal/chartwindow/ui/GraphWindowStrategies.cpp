// Rule-based strategies on the chart: attaching one to the minute last-price series, its indicators,
// thresholds, marks and information lines on the chart, pausing and removing it, the new rows and
// reloads it follows, and the strategy log.

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/kernel/File.h"
#include "platform/kernel/MessageBox.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/chartwindow/ChartWindowServices.h"
#include "terminal/chartwindow/Helpers.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/chartwindow/ui/GraphWindowMenuIds.h"
#include "terminal/charts/Axis.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/Indicators.h"
#include "terminal/charts/MathModelDraw.h"
#include "terminal/charts/Zone.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/TimeHelpers.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/strategies/StrategyController.h"
#include "terminal/strategies/StrategyEditing.h"
#include "terminal/strategies/StrategyMarket.h"
#include "terminal/tables/Table.h"

using namespace chart_menu;

namespace {

// Key of the series FindMinuteSeries looks for. The same text goes into a binding's dataKey and
// into the curvekey of the indicators added for a strategy, so all three must stay equal for the
// lookups to meet.
constexpr const char* kMinuteKey = "tabTradesMin.I_LAST";
constexpr const char* kAddCaption = "Добавление стратегии";
constexpr const char* kMinutesOnly =
    "Добавление стратегии невозможно.\nСтратегии работают на графиках с минутками";
// A second command id that leads to the same OnAddStrategy as kMenuStrategyAdd.
constexpr UINT kAddStrategyOther = 33486;
// Both ends belong to the range. An id within it is handled exactly as kMenuStrategyRemove: its
// offset from the first item is not used, and the strategy at the front of the window's list is
// the one removed.
constexpr UINT kFirstStrategyItem = 46000, kLastStrategyItem = 46100;
constexpr COLORREF kInfoColour = 0x00000000;

// Without a message service the answer is IDCANCEL, so a yes/no question that could not be put
// counts as not confirmed. OnAddStrategy relies on that: it goes on only after an explicit IDYES.
int Ask(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    app::IMessages* messages = ChartWindowServices().messages;
    return messages ? messages->MessageBoxText(owner, text, caption, type) : IDCANCEL;
}

// Used for errors raised while a menu command runs. LogStrategyError is its counterpart for work
// started by incoming data, and differs from it in the last two flags.
void ReportStrategyError(const Win32::CException& e) {
    if (app::IMessages* messages = ChartWindowServices().messages)
        messages->ShowError(e.GetWhere(), e.GetMessage(), kEventError, 0, true, false);
}

// Identity is the function name plus the parameters. The axis is left out on purpose of the match:
// ShowStrategyIndicators overwrites it with the price series' axis, so comparing it could make an
// indicator already on the chart look absent and add it twice.
bool SameIndicator(const QvGraph::CMathModelConfig& a, const QvGraph::CMathModelConfig& b) {
    return a.functionName == b.functionName && a.parameters == b.parameters;
}

// The same test as SameIndicator, made against an indicator already drawn rather than a
// configuration entry. The two must agree, or hiding would miss what showing had added.
bool IsDrawOf(const QvGraph::CMathModelDraw& draw, const QvGraph::CMathModelConfig& config) {
    return draw.GetFunctionName() == config.functionName && draw.GetParameters() == config.parameters;
}

// For OnStrategyRows and OnStrategyDataLoaded, which run on data and not on a user's command.
void LogStrategyError(const Win32::CException& e) {
    if (app::IMessages* messages = ChartWindowServices().messages)
        messages->ShowError(e.GetWhere(), e.GetMessage(), kEventError, 0, false, true);
}

}  // namespace

// Null when the window has no support object. The static_cast is unchecked, so the support object
// of a chart window must be a CServerController. The const_cast only allows the GetSupport call
// from a const method.
CStrategyController* CGraphWindow::GetStrategyController() const {
    auto* server = static_cast<CServerController*>(const_cast<CGraphWindow*>(this)->GetSupport());
    return server ? server->GetStrategyController() : nullptr;
}

// Null both when the model is unknown and when the model has no data under the key, so callers
// need a single check.
QvGraph::CCalcFunData* CGraphWindow::GetCalcData(const std::string& modelName, const std::string& dataKey) {
    QvGraph::CGraphModel* model = GetGraphModel(modelName);
    return model ? model->FindCalcFunData(dataKey) : nullptr;
}

QvGraph::CGraphModel* CGraphWindow::GetGraphModel(const std::string& modelName) {
    return m_graph ? m_graph->FindGraphModel(modelName) : nullptr;
}

// A zone counts when it draws the very series that some strategy is bound to in this window. The
// bindings are searched, not m_strategies, so the answer follows the controller's state. An index
// outside the engine's zones gives false.
bool CGraphWindow::IsStrategyZone(int zone) const {
    CStrategyController* controller = GetStrategyController();
    if (!controller || !m_graph || zone < 0 || zone >= static_cast<int>(m_graph->GetZones().size()))
        return false;
    const QvGraph::CZone& pane = *m_graph->GetZones()[static_cast<size_t>(zone)];
    for (const auto& [name, strategy] : controller->GetStrategies()) {
        // HasWindow has to come before the at() below, which throws for a window without a
        // binding.
        if (!strategy || !strategy->HasWindow(m_hWnd)) continue;
        const SStrategyWindowInfo& info = strategy->GetBindings().at(m_hWnd);
        // The key alone is not enough: two instruments on minutes both have a series with the key
        // tabTradesMin.I_LAST, and the model name tells them apart.
        for (const auto& [order, draw] : pane.GetGraphDraws())
            if (draw->GetName() == info.dataKey && draw->GetGraphModel() &&
                draw->GetGraphModel()->GetName() == info.modelName)
                return true;
    }
    return false;
}

// Gives the first match in configuration order. The three outputs are set together, so either all
// are valid indices or all are -1, and callers need to test just the zone.
void CGraphWindow::FindMinuteSeries(int& zone, int& instrument, int& series) const {
    zone = instrument = series = -1;
    // The zone the context menu was opened on narrows the search. An index outside the
    // configuration, such as -1, means the whole chart.
    const bool inMenuZone =
        m_iContextMenuZone >= 0 && m_iContextMenuZone < static_cast<int>(m_graphConfig.size());
    for (size_t z = 0; z < m_graphConfig.size(); ++z) {
        if (inMenuZone && static_cast<int>(z) != m_iContextMenuZone) continue;
        const auto& instruments = m_graphConfig[z].instruments;
        for (size_t i = 0; i < instruments.size(); ++i)
            for (size_t p = 0; p < instruments[i].params.size(); ++p) {
                const SGraphConfigParam& param = instruments[i].params[p];
                // Within the menu's zone the series must also be checked, that is, chosen for
                // display there. In a search of the whole chart an unchecked one is accepted too.
                if (param.key != kMinuteKey || (inMenuZone && !param.check)) continue;
                zone = static_cast<int>(z);
                instrument = static_cast<int>(i);
                series = static_cast<int>(p);
                return;
            }
    }
}

// The return value tells whether the id was a strategy command, not whether the command succeeded.
// False leaves the id for other handlers.
bool CGraphWindow::OnStrategyCommand(UINT id) {
    try {
        if (id == kMenuStrategyAdd || id == kAddStrategyOther)
            OnAddStrategy();
        else if (id == kMenuStrategyShow)
            OnShowStrategy();
        else if (id == kMenuStrategyPause || id == kMenuStrategyPause2)
            OnPauseStrategy();
        else if (id == kMenuStrategyRemove || (id >= kFirstStrategyItem && id <= kLastStrategyItem))
            OnRemoveStrategy();
        else if (id == kMenuStrategyShow2)
            HideStrategyIndicators();
        else if (id == kMenuStrategyNew)
            OnStrategyNew();
        else if (id == kMenuStrategyEdit)
            OnStrategyEdit();
        else
            return false;
    } catch (const Win32::CException& e) {
        ReportStrategyError(e);
    } catch (const std::exception&) {
    }
    // Reached after an exception as well: the command was recognised here, so it must not be
    // offered to another handler.
    return true;
}

// The order matters: find the price series, let the user choose, store the binding, release the
// window's earlier strategy, settle the client, and only then tell the controller. Each early
// return before the binding is stored leaves the strategy and the window's list as they were.
void CGraphWindow::OnAddStrategy() {
    CStrategyController* controller = GetStrategyController();
    if (!controller || !m_graph) return;
    int zone = -1, instrument = -1, series = -1;
    FindMinuteSeries(zone, instrument, series);
    // Covers both a chart without the minute last-price series and a menu opened over a zone where
    // that series is not checked.
    if (zone < 0) {
        Ask(m_hWnd,
            std::string(kMinutesOnly) +
                " по цене последней сделки: выберите минутный период в меню «Период» и добавьте стратегию "
                "из области графика, где показана эта цена.",
            kAddCaption, MB_ICONINFORMATION | MB_OK);
        return;
    }
    const SGraphConfigZone& pane = m_graphConfig[static_cast<size_t>(zone)];
    // Two or more instruments in the pane are refused, so the strategy has one unambiguous source.
    if (pane.instruments.size() >= 2) {
        Ask(m_hWnd, "Стратегию можно применить только к одному инструменту на графике", kAddCaption,
            MB_ICONINFORMATION | MB_OK);
        return;
    }
    IStrategyEditor* editor = GetStrategyEditor();
    std::string chosen;
    if (!editor) {
        Ask(m_hWnd, "Список стратегий недоступен.", kAddCaption, MB_ICONINFORMATION | MB_OK);
        return;
    }
    // A false result ends the command without a message, before anything has been changed.
    if (!editor->ShowStrategies(GetActiveWindow(), true, chosen)) return;
    const SGraphConfigInstrument& source = pane.instruments[static_cast<size_t>(instrument)];
    // Finding the series by its key does not prove the period: the interval type is tested
    // separately, since a tick interval has no candles of a fixed length for the binding's
    // interval.
    if (source.intervalType == kIntervalTicks) {
        Ask(m_hWnd, kMinutesOnly, kAddCaption, MB_ICONINFORMATION | MB_OK);
        return;
    }
    if (m_graphConfig.empty() || m_graphConfig[0].instruments.empty()) return;
    const SGraphConfigInstrument& first = m_graphConfig[0].instruments[0];
    SStrategyWindowInfo binding;
    binding.modelName = source.ModelName();
    binding.dataKey = kMinuteKey;
    binding.securityCode = first.seccode;
    binding.marketCode = first.market;
    // The period is multiplied by 60: a period of 5 is stored as 300.
    binding.interval = source.intervalPeriod * 60;
    binding.window = this;

    CStrategy* strategy = controller->FindStrategy(chosen);
    if (!strategy) return;
    // Attaching the same strategy to this window twice does nothing, so the existing binding is
    // not overwritten.
    if (strategy->IsAttached(m_hWnd)) return;
    // Stored before the notification because later steps look it up by window handle:
    // ShowStrategyIndicators gives up when it finds no binding for m_hWnd.
    strategy->GetBindings()[m_hWnd] = binding;
    // The strategy at the front of the list is released first. ShowStrategyIndicators and
    // HideStrategyIndicators work only while the list holds exactly one entry.
    if (!m_strategies.empty()) controller->NotifyStrategy(m_hWnd, m_strategies.front().name, false);

    // A strategy without a client of this server is not given the current one unasked: its orders
    // would go out in that client's name.
    SStrategyTradeSettings& settings = strategy->GetSettings();
    // Not null here: GetStrategyController returned a controller above, and it can do so only
    // through a server.
    auto* server = static_cast<CServerController*>(GetSupport());
    const QvModel::CModel& model = server->GetValuation().GetModel();
    if (FindStrategyClient(model, settings.clientName) < 0) {
        const QvModel::SClientInfo current = model.GetCurrentClient();
        // The tests run left to right, so with no current client (id -1) or an empty login the
        // question is never put and the attempt ends as if refused.
        if (current.id == -1 || current.login.empty() ||
            Ask(m_hWnd,
                "Клиент стратегии \"" + strategy->GetName() +
                    "\" не задан или не найден.\nРаботать от имени " + "клиента " + current.login + "?",
                kAddCaption, MB_ICONQUESTION | MB_YESNO) != IDYES) {
            // Takes back the binding stored above; otherwise the strategy would still count this
            // window as attached although it was not started here.
            strategy->GetBindings().erase(m_hWnd);
            return;
        }
        // `settings` refers to the strategy's own settings, so the client accepted here stays with
        // the strategy and is found without a question the next time.
        settings.clientName = current.login;
        std::vector<QvModel::CAccount> accounts;
        // The first account of the client on the current market is taken. If there is none, the
        // account already in the settings is kept.
        if (model.GetAccounts(current.id, model.GetCurrentMarketCode(), accounts) > 0)
            settings.clientAccount = accounts.front().GetDisplayText();
    }
    // Comes after the client is settled, so that the controller does not learn of the strategy
    // while it has no valid client.
    controller->NotifyStrategy(m_hWnd, strategy->GetName(), true);
    ShowStrategyIndicators();
    m_needRedraw = true;
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CGraphWindow::OnStrategyNew() {
    if (IStrategyEditor* editor = GetStrategyEditor()) editor->CreateStrategy();
}

// Edits the strategy at the front of the list; with none attached the command has no effect.
void CGraphWindow::OnStrategyEdit() {
    IStrategyEditor* editor = GetStrategyEditor();
    if (!editor || m_strategies.empty()) return;
    editor->EditStrategy(m_strategies.front().name, m_hWnd);
}

// The name is put in the list even if the controller does not know it. The information lines
// depend on the strategy's showNamesInLegend setting.
void CGraphWindow::AddStrategy(const std::string& strategyName) {
    CStrategyController* controller = GetStrategyController();
    CStrategy* strategy = controller ? controller->FindStrategy(strategyName) : nullptr;
    if (strategy && strategy->GetSettings().showNamesInLegend) ShowStrategyInfo(strategyName);
    m_strategies.push_back({strategyName, true, false});
}

// Rewrites the two lines in the zone of the price series: the state with the strategy's name, then
// the client's login. FindMinuteSeries picks the zone, so a current context menu zone influences
// where they go.
void CGraphWindow::ShowStrategyInfo(const std::string& name, bool paused) {
    CStrategyController* controller = GetStrategyController();
    CStrategy* strategy = controller ? controller->FindStrategy(name) : nullptr;
    int zone = -1, instrument = -1, series = -1;
    FindMinuteSeries(zone, instrument, series);
    if (!strategy || !m_graph || zone < 0 || zone >= static_cast<int>(m_graph->GetZones().size())) return;
    QvGraph::CZone& target = *m_graph->GetZones()[static_cast<size_t>(zone)];
    // The old lines go first, so a second call, for instance after a pause, replaces the text
    // instead of adding to it.
    target.ClearInfoLines();
    target.AddInfoLine(kInfoColour, (paused ? "Приостановлена стратегия " : "Работает стратегия ") + name);
    const std::string& login = strategy->GetSettings().clientName;
    target.AddInfoLine(kInfoColour, login.empty() ? "Пользователь: не выбран" : "Пользователь: " + login);
}

// Undoes what the strategy put on the chart and drops it from the window's list. It does not
// notify the controller.
void CGraphWindow::RemoveStrategy(const std::string& strategyName, const std::string& modelName) {
    // Must precede the erase below: HideStrategyIndicators finds the strategy through the front
    // entry of m_strategies and does nothing once the list is empty.
    HideStrategyIndicators();
    const auto entry = std::find_if(m_strategies.begin(), m_strategies.end(),
                                    [&](const SAttachedStrategy& s) { return s.name == strategyName; });
    if (entry == m_strategies.end()) return;
    m_strategies.erase(entry);
    if (!m_graph) return;
    // HideStrategyIndicators clears this map only when it still finds a binding for the window.
    // The model name passed in makes the clearing independent of the binding.
    if (QvGraph::CGraphModel* model = m_graph->FindGraphModel(modelName)) model->ClearAuxiliaryMap();
    CStrategyController* controller = GetStrategyController();
    CStrategy* strategy = controller ? controller->FindStrategy(strategyName) : nullptr;
    // A negative zone means that the strategy is unknown or could not name its source zone; the
    // search below then takes over.
    int zone = strategy ? strategy->FindSourceZone() : -1;
    if (zone < 0) {
        const int menuZone = m_iContextMenuZone;
        // Set aside for the call so that FindMinuteSeries looks through the whole chart and
        // accepts an unchecked series. With the menu's zone in force, a menu opened over another
        // pane would hide the price zone from the search. The old value is put back right after.
        m_iContextMenuZone = -1;
        int instrument = -1, series = -1;
        FindMinuteSeries(zone, instrument, series);
        m_iContextMenuZone = menuZone;
    }
    if (zone >= 0 && zone < static_cast<int>(m_graph->GetZones().size()))
        m_graph->GetZones()[static_cast<size_t>(zone)]->ClearInfoLines();
    m_needRedraw = true;
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Returns 1 when the window does not have exactly one strategy or has no graph, and 0 in the other
// cases, including those where a missing library, binding or price series means that nothing is
// drawn.
int CGraphWindow::ShowStrategyIndicators() {
    if (m_strategies.size() != 1 || !m_graph) return 1;
    CStrategyController* controller = GetStrategyController();
    CStrategy* strategy = controller ? controller->FindStrategy(m_strategies.front().name) : nullptr;
    app::IMainWindowServices* window = ChartWindowServices().window;
    CIndicatorLibrary* library = window ? window->GetIndicatorLibrary() : nullptr;
    if (!strategy || !library) return 0;
    strategy->BindTradeMarks(m_hWnd);
    const auto binding = strategy->GetBindings().find(m_hWnd);
    int baseZone = -1, instrument = -1, series = -1;
    FindMinuteSeries(baseZone, instrument, series);
    // Must come before the indexing below, since -1 converted to size_t would reach far past the
    // end of the configuration.
    if (binding == strategy->GetBindings().end() || baseZone < 0) return 0;
    QvGraph::CGraphModel* model = m_graph->FindGraphModel(binding->second.modelName);
    const SGraphConfigParam& source = m_graphConfig[static_cast<size_t>(baseZone)]
                                          .instruments[static_cast<size_t>(instrument)]
                                          .params[static_cast<size_t>(series)];
    for (const auto& [name, indicator] : strategy->GetIndicators()) {
        const QvGraph::CMathModelConfig& config = indicator;
        // An overlay indicator is drawn over the price in its own zone; others get a new pane
        // below.
        const bool overlay = library->IsOverlayIndicator(config.functionName);
        // Present already (the strategy shown again): the zone that holds it.
        int zone = -1;
        for (size_t z = 0; z < m_graphConfig.size() && zone < 0; ++z)
            for (const SGraphConfigMathModel& entry : m_graphConfig[z].mathmodels)
                if (SameIndicator(entry.config, config)) zone = static_cast<int>(z);
        // Without a model there is nothing to calculate from, so a missing indicator is not added.
        // One that is already on the chart keeps the zone found above and still gets its levels.
        if (zone < 0 && model) {
            SGraphConfigMathModel entry(config);
            // A new key for each entry keeps it apart from other indicators. The same key is
            // handed to AddMathModelDraw, which ties the drawn indicator to its configuration
            // entry.
            entry.key = NewGuidText();
            // The group key names the instrument's model and the curve key the series within it,
            // together giving the source the indicator is calculated on.
            entry.groupkey = binding->second.modelName;
            entry.curvekey = kMinuteKey;
            entry.config.axis = source.axis;
            if (overlay) {
                zone = baseZone;
                m_graphConfig[static_cast<size_t>(zone)].mathmodels.push_back(entry);
            } else {
                SGraphConfigZone pane;
                pane.name = MakeZoneName();
                pane.mathmodels.push_back(entry);
                m_graphConfig.push_back(pane);
                // The new pane is last in the configuration, and the engine zone is added for it
                // in the same step. One index serves both lists, so they must stay the same length
                // and order: with two zones before, the new one is number 2 in each.
                zone = static_cast<int>(m_graphConfig.size()) - 1;
                auto engineZone = std::make_unique<QvGraph::CZone>(m_graph.get());
                // The engine zone carries the name of its configuration entry.
                engineZone->SetName(pane.name);
                engineZone->AddAxis(
                    QvGraph::CAxis(m_graph.get(), engineZone.get(), source.axis, 2, 0, 20, 5));
                m_graph->AddZone(std::move(engineZone), true);
            }
            m_graph->GetZones()[static_cast<size_t>(zone)]->AddMathModelDraw(entry.key, model, kMinuteKey,
                                                                             entry.config);
        }
        // No zone holds the indicator, so there is nowhere to draw its levels.
        if (zone < 0) continue;
        // Every constant a condition tests the indicator against, as a level in the indicator's zone.
        for (const SStrategyCondition* condition : indicator.GetConditions()) {
            const ISubjectType* subject = condition ? condition->GetSubject() : nullptr;
            // Only a comparison with a constant has a fixed level to draw. The type test is also
            // what makes the static_cast below valid.
            if (!subject || subject->GetType() != kSubjectValue) continue;
            const double level = static_cast<const CSubjectTypeValue*>(subject)->GetConstant();
            // A condition that tests the indicator against 70 gives a level at 70, on the
            // indicator's own scale when it has a separate pane.
            m_graph->GetZones()[static_cast<size_t>(zone)]->CreateGlyph(2, {}, {{0, level}}, true);
        }
    }
    m_graph->InvalidateAll();
    m_graph->RefitTimeAxis();
    m_needRedraw = true;
    InvalidateRect(m_hWnd, nullptr, FALSE);
    return 0;
}

// The return codes are those of ShowStrategyIndicators. The strategy stays attached and in the
// list; only its drawing goes.
int CGraphWindow::HideStrategyIndicators() {
    if (m_strategies.size() != 1 || !m_graph) return 1;
    CStrategyController* controller = GetStrategyController();
    CStrategy* strategy = controller ? controller->FindStrategy(m_strategies.front().name) : nullptr;
    if (!strategy) return 0;
    const auto binding = strategy->GetBindings().find(m_hWnd);
    if (binding != strategy->GetBindings().end())
        if (QvGraph::CGraphModel* model = m_graph->FindGraphModel(binding->second.modelName))
            model->ClearAuxiliaryMap();
    // Only the strategy's own indicators go: the same function with the same parameters.
    for (bool removed = true; removed;) {
        // deleteMathModel alters the collection being walked, so after each removal both loops are
        // left and the search begins again from the first zone. It ends with a pass that finds
        // nothing: three matching indicators take four passes.
        removed = false;
        for (size_t z = 0; z < m_graph->GetZones().size() && !removed; ++z)
            for (const auto& [key, draw] : m_graph->GetZones()[z]->GetMathModelDraws()) {
                const auto& indicators = strategy->GetIndicators();
                // An indicator the user added with the same function and parameters matches as
                // well and is removed, since ShowStrategyIndicators would have reused it instead
                // of adding another.
                const bool own = std::any_of(indicators.begin(), indicators.end(), [&](const auto& entry) {
                    return IsDrawOf(*draw, entry.second);
                });
                if (!own) continue;
                deleteMathModel(static_cast<int>(z), draw);
                removed = true;
                break;
            }
    }
    m_needRedraw = true;
    InvalidateRect(m_hWnd, nullptr, FALSE);
    return 0;
}

// Switches the drawing of the first strategy on or off according to the flag in its list entry;
// the strategy itself is neither paused nor detached.
void CGraphWindow::OnShowStrategy() {
    if (m_strategies.empty()) return;
    SAttachedStrategy& first = m_strategies.front();
    if (first.shown)
        HideStrategyIndicators();
    else
        ShowStrategyIndicators();
    first.shown = !first.shown;
}

// Pausing applies to this window, whose handle is passed to the strategy. The strategy itself is
// asked for its present state, and the list entry's flag is used for the information lines.
void CGraphWindow::OnPauseStrategy() {
    CStrategyController* controller = GetStrategyController();
    if (m_strategies.empty() || !controller) return;
    SAttachedStrategy& first = m_strategies.front();
    CStrategy* strategy = controller->FindStrategy(first.name);
    if (!strategy) return;
    if (strategy->IsPaused(m_hWnd))
        strategy->Resume(m_hWnd);
    else
        strategy->Pause(m_hWnd);
    first.paused = !first.paused;
    // The legend says what the strategy does now.
    if (strategy->GetSettings().showNamesInLegend) {
        ShowStrategyInfo(first.name, first.paused);
        m_needRedraw = true;
        InvalidateRect(m_hWnd, nullptr, FALSE);
    }
}

void CGraphWindow::OnRemoveStrategy() {
    CStrategyController* controller = GetStrategyController();
    if (m_strategies.empty() || !controller) return;
    // A copy, not a reference: the notification may change m_strategies, and the name is needed
    // afterwards to see whether the entry is still there.
    const std::string name = m_strategies.front().name;
    controller->NotifyStrategy(m_hWnd, name, false);
    // A strategy the controller no longer knows still leaves the window's list.
    if (!m_strategies.empty() && m_strategies.front().name == name) m_strategies.erase(m_strategies.begin());
}

// Releases all the window's strategies and also empties the list when there is no controller.
void CGraphWindow::DetachStrategies() {
    CStrategyController* controller = GetStrategyController();
    while (!m_strategies.empty()) {
        const std::string name = m_strategies.front().name;
        if (controller) controller->NotifyStrategy(m_hWnd, name, false);
        // The name is compared again because the notification may already have taken the entry
        // out; erasing blindly would then drop the next strategy without notifying the controller
        // about it. Either way the front entry goes, so the loop ends.
        if (!m_strategies.empty() && m_strategies.front().name == name)
            m_strategies.erase(m_strategies.begin());
    }
}

void CGraphWindow::OnStrategyRows(TimeValue rowTime) {
    // While history comes in the chart's data is partial: nothing is evaluated on it.
    if (m_strategies.empty() || !m_pendingHistory.empty()) return;
    CStrategyController* controller = GetStrategyController();
    if (!controller) return;
    // Written before the recalculation, so the log shows the row even if the evaluation throws.
    LogStrategyEvent(0, static_cast<TimeValue>(std::time(nullptr)), static_cast<int>(rowTime), 0, {});
    try {
        // An exception must not leave this method, because it runs on the arrival of rows: a
        // failed evaluation is reported and later rows are still handled.
        controller->RecalculateAll(m_hWnd);
    } catch (const Win32::CException& e) {
        LogStrategyError(e);
    } catch (const std::exception&) {
    }
}

// After a load the strategy at the front first takes in the new chart data and then has its trade
// marks bound again.
void CGraphWindow::OnStrategyDataLoaded() {
    if (m_strategies.empty()) return;
    CStrategyController* controller = GetStrategyController();
    CStrategy* strategy = controller ? controller->FindStrategy(m_strategies.front().name) : nullptr;
    if (!strategy) return;
    try {
        strategy->OnChartUpdate(m_hWnd);
        strategy->BindTradeMarks(m_hWnd);
    } catch (const Win32::CException& e) {
        LogStrategyError(e);
    } catch (const std::exception&) {
    }
}

// Without a main window or settings the journal counts as switched off.
bool CGraphWindow::IsLogging() const {
    app::IMainWindowServices* window = ChartWindowServices().window;
    const CSettings* settings = window ? window->GetSettings() : nullptr;
    return settings && settings->m_strategyJournal;
}

void CGraphWindow::LogStrategyEvent(int event, TimeValue now, int updateTime, TimeValue candleTime,
                                    const std::string& text) {
    // Tested before the line is formatted, so a disabled journal costs no formatting or file
    // access.
    if (!IsLogging()) return;
    const std::string line = FormatStrategyLogLine(event, now, candleTime, updateTime, text);
    // Opened and closed for each line, so that the file can be read while the terminal runs; a line
    // that cannot be written is lost.
    if (std::FILE* file =
            std::fopen(platform::OsPath((GetLogFolder() + "StrategyLog").c_str()).c_str(), "ab")) {
        // The file is opened for appending in binary mode, so the line goes out byte for byte and
        // its line ending has to come from FormatStrategyLogLine.
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
}

// ---- the strategy chart ----

namespace {

constexpr const char* kChartEquityTable = "S_EQUITY";
// The same text as kMenuEquityKey in the menu ids; history rows and single new rows are both
// stored in the model under this key.
constexpr const char* kChartEquityKey = "tabEquity.I_PROFIT";
constexpr const char* kChartStrategiesTable = "S_STRATEGIES";
constexpr std::uint32_t kChartConditionsKind = 7;

// The strategies' name column: I_STRATEGYNAME, else I_NAME.
int StrategyNameColumn(const QvDb2::CTable& table) {
    // The inner lookup serves as the default of the outer one, so the result is -1 when the table
    // has neither column.
    return table.GetColumnIndex("I_STRATEGYNAME", table.GetColumnIndex("I_NAME", -1));
}

}  // namespace

// Turns the window into a chart of one strategy's equity. The strategy's name takes the place of
// an instrument: it is passed as the request's name, and the current market code is put before the
// code to form the model name.
void CGraphWindow::OpenStrategyChart(const std::string& name, const std::string& client, std::int64_t id) {
    auto* server = static_cast<CServerController*>(GetSupport());
    if (!m_graph || !server) return;
    m_isStrategyChart = true;
    m_strategyId = static_cast<unsigned>(id);
    m_strategyName = name;
    m_strategyClient = client;
    m_graph->SetStrategyChart(true, name);
    m_graph->AddZone(std::make_unique<QvGraph::CZone>(m_graph.get()), true);
    SNewZoneRequest request;
    request.market = server->GetValuation().GetModel().GetCurrentMarketCode();
    request.name = name;
    request.table = kChartEquityTable;
    request.opendate = 1;
    if (!createNewZoneStruct(request)) return;
    // The zone just added to the engine and the entry just added to the configuration are both
    // last in their lists and describe the same pane.
    m_graph->GetZones().back()->SetName(m_graphConfig.back().name);
    // OnEquityRow builds the name the same way, market code followed directly by the strategy's
    // name, and finds the model by it. A change to one must be made to the other.
    m_strategyModel = request.market + m_graphConfig.back().instruments.front().seccode;
    RebuildInstrument(m_graphConfig.size() - 1, 0);
    // Asked first so that the table is not added to the window a second time.
    if (!HasTable(kChartEquityTable)) AddTable(kChartEquityTable);
    UpdateTitle();
}

// Returns the id from the first row whose name matches exactly, or -1 when the source, the table,
// a needed column or the row is absent.
std::int64_t CGraphWindow::FindStrategyId(const std::string& name) const {
    auto* server = static_cast<CServerController*>(const_cast<CGraphWindow*>(this)->GetSupport());
    QvDb2::CTable* table = server && server->GetDataSource()
                               ? server->GetDataSource()->GetTable(kChartStrategiesTable)
                               : nullptr;
    const int nameColumn = table ? StrategyNameColumn(*table) : -1;
    const int idColumn = table ? table->GetColumnIndex("I_STRATEGYID", -1) : -1;
    if (nameColumn < 0 || idColumn < 0) return -1;
    std::vector<QvDb2::CRow> rows;
    table->GetAllRows(rows);
    for (const QvDb2::CRow& row : rows)
        if (row.GetField(static_cast<unsigned>(nameColumn)).GetString() == name)
            return row.GetField(static_cast<unsigned>(idColumn)).GetInt64();
    return -1;
}

// Asks for the equity history of one instrument entry, whose seccode serves as the strategy's
// name. Each condition is added only if the table has its column.
void CGraphWindow::RequestStrategyEquity(size_t zoneIndex, size_t instrumentIndex) {
    auto* server = static_cast<CServerController*>(GetSupport());
    if (!server || !m_graph || zoneIndex >= m_graphConfig.size() ||
        instrumentIndex >= m_graphConfig[zoneIndex].instruments.size())
        return;
    const SGraphConfigInstrument& instrument = m_graphConfig[zoneIndex].instruments[instrumentIndex];
    QvGraph::CGraphModel* model = m_graph->FindGraphModel(instrument.ModelName());
    const QvDb2::CTable* equity =
        server->GetDataSource() ? server->GetDataSource()->GetTable(kChartEquityTable) : nullptr;
    if (!model || !equity) return;
    SHistoryRequest request;
    request.kind = kChartConditionsKind;
    request.table = kChartEquityTable;
    request.instrument = instrument.seccode;
    // Comes back with the answer: OnEquityRows uses this key as the model name to find where the
    // rows belong.
    request.cacheKey = instrument.ModelName();
    // While connected the server's own row names the strategy; else the one the chart was made for.
    const std::int64_t id = server->IsConnectionRunning() ? FindStrategyId(instrument.seccode)
                                                          : static_cast<std::int64_t>(m_strategyId);
    // With no strategy found there is no id to ask for, and a request for -1 would be pointless.
    if (id == -1) return;
    if (const int column = equity->GetColumnIndex("I_STRATEGYID", -1); column >= 0)
        request.conditions.push_back({column, "=", CVarType(std::to_string(id).c_str())});
    // An empty client name means no filter by client.
    if (const int column = equity->GetColumnIndex("I_CLIENT_NAME", -1);
        column >= 0 && !m_strategyClient.empty())
        request.conditions.push_back({column, "=", CVarType(m_strategyClient.c_str())});
    if (const int column = equity->GetColumnIndex("I_DATETIME", -1); column >= 0)
        request.conditions.push_back({column, ">", CVarType("1970.01.01 00:00:00")});
    SendHistoryRequest(request, instrument, *model);
}

// Adds the history to the model in one call. Values are picked by the column positions in the
// local equity table, so the rows must have the same column order.
void CGraphWindow::OnEquityRows(const SHistoryRequest& request, const SHistoryRows& rows) {
    auto* server = static_cast<CServerController*>(GetSupport());
    QvGraph::CGraphModel* model = m_graph ? m_graph->FindGraphModel(request.cacheKey) : nullptr;
    const QvDb2::CTable* equity =
        server && server->GetDataSource() ? server->GetDataSource()->GetTable(kChartEquityTable) : nullptr;
    if (!model || !equity) return;
    const int timeColumn = equity->GetColumnIndex("I_DATETIME", -1);
    const int profitColumn = equity->GetColumnIndex("I_PROFIT", -1);
    if (timeColumn < 0 || profitColumn < 0) return;
    std::vector<TimeValue> times;
    std::vector<std::vector<double>> values(1);
    for (int r = 0; r < rows.count; ++r) {
        const SHistoryRow& row = rows.At<SHistoryRow>(r);
        // A row too short for both columns is skipped whole, so that times and values stay equal
        // in length. With the columns at 3 and 5, a row needs at least six values.
        if (static_cast<size_t>(std::max(timeColumn, profitColumn)) >= row.values.size()) continue;
        times.push_back(ParseDateTimeText(row.values[static_cast<size_t>(timeColumn)].GetString()));
        // Narrowed to single precision here as in OnEquityRow, so a loaded point and a live point
        // with the same profit get the same stored value.
        values[0].push_back(static_cast<float>(row.values[static_cast<size_t>(profitColumn)].GetDouble()));
    }
    if (!times.empty()) m_graph->AddModelValues(model, times, {kChartEquityKey}, values);
}

// A live row names its strategy by id, while the chart's model is named after the strategy, so the
// id is first turned into a name through the strategies table.
void CGraphWindow::OnEquityRow(const QvDb2::CTable& table, const QvDb2::CRow& row) {
    auto* server = static_cast<CServerController*>(GetSupport());
    if (!m_graph || !server) return;
    const int idColumn = table.GetColumnIndex("I_STRATEGYID", -1);
    const int timeColumn = table.GetColumnIndex("I_DATETIME", -1);
    const int profitColumn = table.GetColumnIndex("I_PROFIT", -1);
    QvDb2::CTable* strategies =
        server->GetDataSource() ? server->GetDataSource()->GetTable(kChartStrategiesTable) : nullptr;
    if (idColumn < 0 || timeColumn < 0 || profitColumn < 0 || !strategies) return;
    const std::int64_t id = row.GetField(static_cast<unsigned>(idColumn)).GetInt64();
    // A column position in the strategies table, unlike `id` above, which is the value to be found
    // in that column.
    const int strategyId = strategies->GetColumnIndex("I_STRATEGYID", -1);
    const int nameColumn = StrategyNameColumn(*strategies);
    if (strategyId < 0 || nameColumn < 0) return;
    std::vector<QvDb2::CRow> rows;
    strategies->GetAllRows(rows);
    for (const QvDb2::CRow& strategy : rows) {
        if (strategy.GetField(static_cast<unsigned>(strategyId)).GetInt64() != id) continue;
        const std::string model = server->GetValuation().GetModel().GetCurrentMarketCode() +
                                  strategy.GetField(static_cast<unsigned>(nameColumn)).GetString();
        QvGraph::CGraphModel* graphModel = m_graph->FindGraphModel(model);
        // The chart has no model for this strategy, so the row concerns another one and is passed
        // over.
        if (!graphModel) return;
        const TimeValue time = ParseDateTimeText(row.GetField(static_cast<unsigned>(timeColumn)).GetString());
        m_graph->AddModelValues(
            graphModel, {time}, {kChartEquityKey},
            {{static_cast<float>(row.GetField(static_cast<unsigned>(profitColumn)).GetDouble())}});
        m_graph->InvalidateAll();
        m_needRedraw = true;
        InvalidateRect(m_hWnd, nullptr, FALSE);
        // The first strategy with the id settles it, so the point is added once even if the table
        // repeats the id.
        return;
    }
}
