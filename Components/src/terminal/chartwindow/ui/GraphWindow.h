#pragma once
// CGraphWindow: the chart, a child window that one MDI child frame hosts. It owns the charting
// engine's chart (m_graph) and the description of what it shows (m_graphConfig), paints the chart
// through a kept bitmap that is copied again while nothing changed, hands the mouse and the tool
// commands to the chart, shows the time scroll bar below it and the value tip the chart asks for, takes
// the chart hot keys, and is a consumer of its server's tables and history.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/frame/Frame.h"
#include "terminal/chartwindow/GraphConfig.h"
#include "terminal/chartwindow/GraphTemplate.h"
#include "terminal/chartwindow/LiveTrades.h"
#include "terminal/chartwindow/PeriodSwitch.h"
#include "terminal/chartwindow/ScaleState.h"
#include "terminal/controls/ChildFrameView.h"
#include "terminal/controls/PrintRequest.h"
#include "terminal/controls/ui/IconedMenu.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/server/history/HistoryConsumer.h"
#include "terminal/strategies/StrategyWindow.h"
#include "terminal/tableview/ui/HotKeys.h"

class CGraphDlg;
class CServerController;
class CStrategyController;
class CTradeInfoOverlay;
class CTradeMarkMover;
struct SSecurityInfo;
struct TOOLINFO;
namespace QvGraph {
struct SGraphDrawParams;
class CGraph;
class CGraphModel;
class CGraphDraw;
class CGraphModelDraw;
class CMathModelDraw;
class CTradeInfoDraw;
}  // namespace QvGraph

// The value tip of a chart: a tracking tooltip that the chart moves and switches through the chart
// window's messages 1117 (text, client point) and 1118 (on or off).
class CGraphToolTipSupport {
public:
    CGraphToolTipSupport();
    ~CGraphToolTipSupport();
    CGraphToolTipSupport(const CGraphToolTipSupport&) = delete;
    CGraphToolTipSupport& operator=(const CGraphToolTipSupport&) = delete;

    void Create(HWND owner);
    void Destroy();
    // True for the two tip messages, which it takes.
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    HWND GetToolTip() const { return m_toolTip; }
    // The tip shows at most 15 characters.
    const char* GetText() const { return m_text; }

private:
    HWND m_toolTip = nullptr;
    std::unique_ptr<TOOLINFO> m_tool;
    char m_text[16] = {};
    HWND m_owner = nullptr;
};

class CGraphWindow : public platform::ui::WindowImpl,
                     public IChildFrameView,
                     public CHistoryConsumer,
                     public QvController::CDataConsumer,
                     public IKeyHookHandler,
                     public IPrintableChart,
                     public IStrategyWindow,
                     public CGraphToolTipSupport {
public:
    // The scroll bar's control id.
    static constexpr int kScrollBarId = 1;

    // `server` feeds the window (null: none), `history` serves its history requests (the server's
    // cache or its provider); `askForSeries`: a configuration without zones asks for a series.
    CGraphWindow(CServerController* server, CHistoryProvider* history, bool askForSeries,
                 IHotKeysManager* hotKeys = nullptr);
    ~CGraphWindow() override;

    // ---- IChildFrameView ----
    std::string GetTitle() override { return m_title; }
    bool GetWindowDescription(CViewConfig& config, DWORD flags) override;
    bool LoadState(const Win32::CConfigNode* element) override;
    HWND CreateViewWindow(HWND parent, const RECT& rect, DWORD style) override;
    void Activate(bool active) override;
    int GetViewType() const override { return m_isStrategyChart ? kViewChartAlternative : kViewChart; }
    bool PreTranslateMessage(MSG* message) override;
    // A linked window's instrument (WM_USER+403) retargets the chart.
    LRESULT OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // ---- IKeyHookHandler ----
    void SetHotKeyTable(HACCEL table) override { m_hotKeys = table; }
    int GetHotKeyGroup() const override { return 6; }

    // ---- history and live rows (GraphWindowFeed.cpp) ----
    void OnHistoryRows(const SHistoryRequest& request, const SHistoryRows& rows) override;
    void OnHistoryEnd(const SHistoryRequest& request) override;
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;
    void OnDataLoadComplete() override;
    void OnDisconnected() override;
    // Requests made while the server was not connected, sent at the end of its next initial load.
    size_t GetDeferredRequestCount() const { return m_deferredRequests.size(); }
    size_t GetPendingHistoryCount() const { return m_pendingHistory.size(); }
    // The caption the frame shows: the codes, the first instrument's market and its interval.
    const std::string& GetFrameTitle() const { return m_frameTitle; }
    void UpdateTitle();

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

    // Whether a command belongs to the chart tool bar.
    virtual bool IsChartCommand(UINT command) const;
    // The configuration element "graph" of the window.
    virtual std::unique_ptr<Win32::CConfigNode> GetConfiguration(bool shortForm) const;
    // Rebuilds the chart from a "graph" element (null: an empty chart).
    void SetConfiguration(const Win32::CConfigNode* element);
    // The indicator draws m_graphConfig lists; one whose model or zone is missing is skipped and logged.
    void RestoreConfiguration();
    // Saves and restores the configuration past the history cache.
    void ReloadData();
    // Rewrites a "graph" element to another instrument; true when a series was rewritten.
    bool RetargetConfiguration(Win32::CConfigNode& graph, const std::string& market, const std::string& code);
    const std::string& GetTemplateName() const { return m_templateName; }
    CGraphTemplateData& GetTemplate() { return m_template; }

    // ---- building zones and applying the configuration ----
    // Appends a zone entry for the request's instrument and table; no engine object is made. False,
    // adding nothing, when the first zone has no instrument to take the interval from.
    bool createNewZoneStruct(const SNewZoneRequest& request);
    // A series of the field from the template's entry for it.
    SGraphConfigParam MakeParamEntry(const std::string& acronym, const std::string& catalogName,
                                     const std::string& prefix, bool isDouble,
                                     const SSecurityInfo& instrument) const;
    // Brings the chart in line with the change flags of m_graphConfig.
    void ApplyGraphConfig();
    void ApplyTemplateFieldSettings(const SGraphFieldSettings& fields);
    // Zone heights 67 and 33 for a price zone over a volume zone.
    void SetPriceVolumeLayout(bool redraw);
    void ApplyTemplateLook(const QvGraph::SGraphSettings& look);
    // The stored template of that name (the template defaults when none is stored): look, switches,
    // period and field looks.
    void ApplyTemplate(const std::string& name, bool withIndicators = false);
    bool HasNoTemplate() const { return m_noTemplate; }

    // ---- the time scroll bar ----
    bool NeedsScrollBar() const;
    bool IsScrollBarShown() const { return m_scrollBarHeight != 0; }
    void GetScrollBarRect(RECT& rect) const;
    void GetChartRect(RECT& rect) const;
    void ShowScrollBar();
    void HideScrollBar();
    void UpdateScrollBar();

    // Every zone recalculates, the time axis takes its range again and the window repaints.
    void RefreshChart();
    // The name of a new zone: "[N] Область" with N past the numbers the zones' names carry.
    std::string MakeZoneName() const;
    // For the menu of the pane m_iContextMenuZone: the price at the point's height on the pane's first
    // shown price series, or, for a pane of indicators only, the ask and bid of their instrument.
    bool RecordClickPrices(POINT point);
    const double* GetClickPrices() const { return m_clickPrices; }
    void SetContextMenuZone(int zone) { m_iContextMenuZone = zone; }
    int GetContextMenuZone() const { return m_iContextMenuZone; }

    // ---- the context menus (GraphWindowMenu.cpp) ----
    // The menu of what lies under the chart's last mouse point, in the window's iconed menu; null when
    // there is no chart or the clicked series has no configuration entry. `client`: the click.
    HMENU BuildContextMenu(POINT client);
    // The one thing the mouse is on, as the chart's press takes it (CGraph::TakenUnderCursor).
    void TakeObjectUnderCursor();
    // The tool bar's pop-ups: the series styles (119) and the periods (33471); null when absent.
    // They live until the next one is built.
    HMENU BuildGraphTypeMenu();
    HMENU BuildPeriodMenu();
    bool IsTradeByClient() const { return m_bTradeByClient; }

    QvGraph::CGraph* GetGraph() const { return m_graph.get(); }

    // ---- rule-based strategies on the chart (GraphWindowStrategies.cpp) ----
    QvGraph::CCalcFunData* GetCalcData(const std::string& modelName, const std::string& dataKey) override;
    QvGraph::CGraphModel* GetGraphModel(const std::string& modelName) override;
    void RemoveStrategy(const std::string& strategyName, const std::string& modelName) override;
    void AddStrategy(const std::string& strategyName) override;
    void RefreshStrategy() override { ShowStrategyIndicators(); }
    QvGraph::CGraph* GetGraph() override { return m_graph.get(); }
    bool IsLogging() const override;  // while the strategy journal is on
    // Appends the event's line to the log folder's "StrategyLog" while the strategy journal is on.
    void LogStrategyEvent(int event, TimeValue now, int updateTime, TimeValue candleTime,
                          const std::string& text) override;
    // The commands of the strategy menu items; false for any other.
    bool OnStrategyCommand(UINT id);
    // The window, made just now, becomes the chart of the server strategy's equity ("S_EQUITY") on the
    // first server's current market, and asks for its history.
    void OpenStrategyChart(const std::string& name, const std::string& client, std::int64_t id);
    bool IsStrategyChart() const { return m_isStrategyChart; }
    // 0 when it acted, 1 when not exactly one strategy is attached.
    int ShowStrategyIndicators();
    int HideStrategyIndicators();
    void ShowStrategyInfo(const std::string& name, bool paused = false);
    // The zone, instrument and series of the minute last-price series the strategies work on; -1 each
    // when none.
    void FindMinuteSeries(int& zone, int& instrument, int& series) const;
    struct SAttachedStrategy {
        std::string name;
        bool shown = true;
        bool paused = false;
    };
    const std::vector<SAttachedStrategy>& GetAttachedStrategies() const { return m_strategies; }
    // The strategies of the window's server; null without one.
    CStrategyController* GetStrategyController() const;
    // A strategy bound to this window works on a series of that zone.
    bool IsStrategyZone(int zone) const;
    GraphConfig& GetGraphConfig() { return m_graphConfig; }
    SChartScaleState& GetScaleState() { return m_scaleState; }
    HWND GetScrollBar() const { return m_scrollBar; }
    bool IsThumbTracking() const { return m_thumbTracking; }
    // How many paints drew the chart anew; the other paints copied the kept picture.
    int GetDrawCount() const { return m_drawCount; }
    int GetServerIndex() const { return m_serverIndex; }
    // The orders, stops, alerts and deals on the chart; null without a server.
    CTradeInfoOverlay* GetTradeInfo() const { return m_tradeInfo.get(); }
    // The chart is drawn again at the next paint.
    void InvalidateChart();
    // The tickets and levels of the chart's trading commands; false for another command.
    bool OnTradeCommand(UINT id);
    // The moves and cancels of the marks' orders and levels; null without a server.
    CTradeMarkMover* GetMarkMover() const { return m_markMover.get(); }
    // A mark dragged to a new level: its order or level moves there. Failures go to the event log.
    void OnLevelMoved(std::int64_t rowKey, const std::string& modelName, double level);
    // The mark the next "Задать уровень..." or "Удалить приказ" acts on: the one right-clicked for the
    // menu, double-clicked or selected for Delete; -1 for none. The command uses it up.
    std::int64_t GetMenuTradeKey() const { return m_menuTradeKey; }
    void SetMenuTradeItem(std::int64_t key, const std::string& modelName) {
        m_menuTradeKey = key;
        m_menuTradeModel = modelName;
    }
    // The mark's command (33468 or 33469) on that mark.
    void SendMarkCommand(UINT command, const QvGraph::CTradeInfoDraw& mark);

    // ---- editing (GraphWindowEditing.cpp) ----
    // A period command (33222-33232) switches every instrument of the chart to its interval; refused
    // while a strategy runs on the chart.
    void OnSetPeriod(UINT id);
    // The wheel scrolls, with Ctrl zooms, with Ctrl and Alt steps through the periods.
    void OnMouseWheel(int delta, bool ctrl, bool alt);
    void OnKeyDown(WPARAM key);
    void OnLButtonDblClk(LPARAM lParam);
    // Message 1098: a zone described by the sender, copied; kept while the server is not loaded.
    void OnAddZone(const SGraphConfigZone* zone);
    size_t GetPendingZoneCount() const { return m_pendingZones.size(); }
    // Message 1100 for chart templates: the named template applied, or (null) the chart's own
    // template loaded again.
    void OnTemplateChanged(const std::string* name);
    // Message 1086: asks the main window to print or preview the chart; 1 when the request went.
    LRESULT OnPrintRequest(WPARAM wParam, LPARAM lParam);
    // Message 1106: the trade overlay follows the new client when the chart trades by client.
    void OnClientChanged();
    bool PrintChart(HDC dc, const RECT& area, double fontScale) override;

    // Removals: the selected object; false when nothing was deleted.
    bool DeleteSelected();
    // Hides one series of the zone; the instrument and zone it leaves empty go.
    void deleteGraph(int zone, QvGraph::CGraphDraw* draw);
    // Deletes one drawing; the undo command brings it back.
    void deleteGraphModel(QvGraph::CGraphModelDraw* drawing);
    void deleteMathModel(int zone, QvGraph::CMathModelDraw* draw);
    // Drawings on what the zone no longer shows go, instruments without a shown series go, and the
    // zone itself when nothing is left in it.
    void DeleteEmptyInZone(int zone);
    // The newest undo entry: a moved drawing goes back, a deleted one comes back.
    void UndoLast();

    // ---- the chart dialog (GraphWindowDialogs.cpp) ----
    // "Добавить график...": the chart dialog adds an instrument of the current market; a cancelled
    // dialog on a chart without zones closes the chart. Returns 0.
    LRESULT OnAddGraph();
    // A chart just opened for the completed data request of that number: its instrument, table and
    // time range go to the chart dialog, whose OK builds the chart. False when nothing was built (the
    // request or its table unknown, the dialog cancelled).
    bool OpenDataRequestChart(int request);
    // "Редактирование графиков" on a zone and one of its instruments (-1: the first).
    void EditZoneWithDialog(int zone, int instrument);
    // A new chart window showing the zone, on a time axis (0) or a non-linear one (1).
    void OpenChartWithConfig(const SGraphConfigZone& zone, int axisKind);

    // ---- drag and drop (GraphWindowDrops.cpp) ----
    // The effect a chart reports for a series or an indicator it took: only then does the chart it
    // came from take it away.
    static constexpr DWORD kDropAccepted = 0x40100;
    // A quotes or all-trades row of the chart's server; a series or an indicator into a pane other than
    // the one it came from, or beside the panes. `point` in screen coordinates.
    bool CanDrop(const SDragDropData& data, POINT point) override;
    bool Drop(DWORD keyState, const SDragDropData& data, POINT point, DWORD& effect) override;
    void DragLeave() override;
    // Drags the series or the indicator the last press picked out of the chart; it leaves its pane when
    // another pane or chart took it.
    void StartDragFromChart();
    // The record of a series draw of the zone: its instrument's entry showing only that series.
    bool FillSeriesDragData(SDragDropData& data, QvGraph::CGraphDraw* draw, int zone) const;
    // The record of an indicator draw of the zone: its entry. Throws Win32::CException without a chart,
    // draw or zone, or without the draw's entry.
    bool getQvDataObject(SDragDropData& data, QvGraph::CMathModelDraw* draw, int zone) const;
    // The row's instrument joins the chart through the chart dialog; true when the chart changed.
    bool DropInstrumentRow(const SDragDropData& data);
    // The dropped series or indicator at the client point: into the pane there, or a new pane beside
    // the panes. True when it was taken.
    bool DropSeries(const SDragDropData& data, POINT point, DWORD& effect);
    bool DropMathModel(const SDragDropData& data, POINT point, DWORD& effect);

    // ---- indicators and drawings (GraphWindowIndicators.cpp) ----
    // "Добавить индикатор...": the indicator picker, and its choice added.
    void OnAddIndicator();
    // The indicator computed on that series, in its zone or in a new one; nothing for a duplicate.
    void AddIndicator(int zone, int instrument, int series, bool newZone,
                      const QvGraph::CMathModelConfig& config);
    // The chart's indicators give way to the template's, computed on the first shown price series:
    // overlays in its pane (without duplicates), the others each in a new pane. A chart without
    // zones takes them once its history is in; a tick chart takes none.
    void ApplyTemplateIndicators(const std::vector<QvGraph::CMathModelConfig>& indicators);
    bool AreTemplateIndicatorsPending() const { return m_templateIndicatorsPending; }
    void showMathModelSettings(QvGraph::CMathModelDraw* draw);
    void showGraphModelSettings(QvGraph::CGraphModelDraw* drawing);
    // Toggle the legend flag of a series or indicator of the menu's pane, in the draw and its entry.
    void SetGraphDrawLegendShow(QvGraph::CGraphDraw* draw);
    void SetMathModelDrawLegendShow(QvGraph::CMathModelDraw* draw);

private:
    struct SBackBuffer {
        HBITMAP bitmap = nullptr;
        RECT rect{0, 0, 0, 0};
    };

    // A new chart of the axis kind, tool and splitter height; the window's messages reach it.
    void MakeChart(int axisKind, int tool, int splitterHeight);
    void DeleteBackBuffer();
    void Redraw(bool erase);
    // Reports a failure of a handler as the program reports errors.
    static void ShowError(const char* where, const char* message);

    LRESULT OnCreate();
    void OnDestroy();
    void OnPaint();
    void OnSize();
    void OnMouseMove(LPARAM lParam);
    void OnLButtonDown(LPARAM lParam);
    void OnLButtonUp();
    // The text tool's click: the label's text, font and colour asked for, the label placed there.
    void PlaceText(POINT point);
    // False when the pane under the point shows an instrument of a market that is not chosen.
    bool PassesMarketFilter(POINT point) const;
    void OnHScroll(WPARAM wParam, LPARAM lParam);
    // True when the command is one of the window's.
    bool OnCommand(UINT id, LRESULT& result);
    void ZoomIn();
    void ZoomOut();
    void ShowWholePeriod();
    void CancelMouseOperation();
    void MoveToDesk(int desk);
    void ManageTemplates();
    void RegisterHotKeys(bool on);
    // WM_CONTEXTMENU: the point in screen coordinates.
    void OnContextMenu(LPARAM lParam);
    void TrackToolMenu(HMENU menu);
    // The commands of the context menus (GraphWindowMenuCommands.cpp); true when taken.
    bool OnMenuCommand(UINT id);
    void SetSeriesLook(UINT id);
    void ToggleTitle();
    void ToggleLegend();
    void ToggleNormalize();
    void DeleteZone();
    void RemoveZoneAt(int index);
    void HideSeries(UINT id);
    void BindDrawing(UINT id);
    void ApplyTemplateByIndex(UINT id);
    void SaveAsTemplate();
    // The chart's look, period, series looks, indicators and overlay flags as a template holds them.
    void FillTemplateData(CGraphTemplateData& data) const;
    void OpenSimilarWindow();
    void EditWindowSettings();
    void EditClickedSeries();
    void EditEquitySeries();
    // The instrument of the menu's zone: its first instrument, else its first indicator's; false
    // without a menu zone.
    bool FindTicketInstrument(std::string& market, std::string& code) const;
    // "Новая заявка" for the menu zone's instrument at the clicked price put on its step; false when
    // the instrument is unknown and no form opened.
    bool OpenOrderTicket(bool buy);
    // F2, and the main menu's stop-loss, take-profit and alert (sent with the frame's handle), name no
    // point of the chart: the ticket is for its first instrument at its last price. False for another
    // command.
    bool OnOutsideTicketCommand(UINT id, LPARAM sender, LRESULT& result);
    // The stop-loss (kind 14), take-profit (15) or alert form for the menu zone's instrument at the
    // clicked price.
    void OpenLevelTicket(int tableKind, bool alert);
    // The order book of the menu zone's one instrument or one indicator; nothing for more.
    void OpenZoneOrderBook();
    // The trading server's strategies table showing this strategy chart's strategy; nothing without
    // a series picked in the menu zone or without the table.
    void OpenStrategyTable();
    // 0 for a short position in the instrument, 1 otherwise (and without one).
    int GetPositionSign(const std::string& market, const std::string& code) const;

    // What the chart dialog's OK left in m_graphConfig, turned into zones and series of the chart. An
    // added or dropped instrument refuses a pane a strategy works in; a dropped row asks to normalise
    // a pane whose value axis its series share, the dialog's adding when they bring a new axis; a data
    // request's chart asks nothing.
    enum class EDialogSource { kAdding, kDrop, kDataRequest };
    void ApplyDialogResult(CGraphDlg& dialog, EDialogSource source);
    // The zone's instrument built and the chart's interval taken from its first instrument.
    void BuildDialogZone(size_t zone, size_t instrument, bool newEngineZone, EDialogSource source);
    // The question 40026 when the pane is not normalised; Yes normalises it.
    void AskNormalise(QvGraph::CZone& zone);
    // The warning 40083 of a pane a strategy works in.
    void WarnStrategyZone();

    void ReadZoneEntries(const Win32::CConfigNode& graphConfig);
    // Graph models, data sets and the draws of the shown and only-created series of every instrument.
    void BuildSeries();
    void RestoreZoneDrawings();
    // Drawings reaching before the first day of the chart's first instrument start on that day.
    void ClipDrawingsToFirstDay();
    void UpdateZoneLegends();
    // The draw of a series: the instrument's bar seconds, the series' look.
    static QvGraph::SGraphDrawParams MakeDrawParams(const SGraphConfigInstrument& instrument,
                                                    const SGraphConfigParam& param);
    // Replaces the draws of the instrument's shown series and removes those of the others.
    void RebuildInstrument(size_t zone, size_t instrument);
    void MarkVolumeElsewhere(const SGraphConfigInstrument& leaving);
    void AddZoneNow(const SGraphConfigZone& description);
    // The zones message 1098 brought while the server was loading.
    void AddPendingZones();
    // An indicator whose series lies on the other value axis is drawn again on the series' axis.
    void MoveIndicatorsToSeriesAxes();

    // The instrument's data sets of shown series take live rows, its tables are followed and its
    // history not yet asked for is requested.
    void FeedInstrument(size_t zone, size_t instrument);
    void PrepareTableRequest(SHistoryRequest& request, const SGraphConfigInstrument& instrument,
                             const std::string& table, const std::string& prefix);
    void PrepareMinuteRequest(SHistoryRequest& request, const SGraphConfigInstrument& instrument,
                              const std::string& table);
    void SendHistoryRequest(SHistoryRequest& request, const SGraphConfigInstrument& instrument,
                            QvGraph::CGraphModel& model);
    void OnQuoteOrTradeRow(const QvDb2::CTable& table, const QvDb2::CRow& row, int type);
    // The board of a row's instrument text, searched once per table and text.
    std::string FindRowBoard(const QvDb2::CTable& table, const QvDb2::CRow& row, const std::string& text,
                             bool byName);
    // Forgets the requests of the chart a new configuration replaces.
    void ForgetRequests();
    void ReleaseLiveSubscriptions();

    SChartScaleState m_scaleState;
    // The template the chart follows; m_noTemplate when it follows none.
    std::string m_templateName;
    CGraphTemplateData m_template;
    bool m_noTemplate = false;
    void OnAddStrategy();
    void OnShowStrategy();
    void OnPauseStrategy();
    // The equity of a server strategy: its request (by the strategy's identifier and client), the rows
    // of its answer and its changed rows.
    void RequestStrategyEquity(size_t zone, size_t instrument);
    std::int64_t FindStrategyId(const std::string& name) const;
    void OnEquityRows(const SHistoryRequest& request, const SHistoryRows& rows);
    void OnEquityRow(const QvDb2::CTable& table, const QvDb2::CRow& row);
    // 33544 and 33545: the strategy editor, for a new strategy or the one running first here.
    void OnStrategyNew();
    void OnStrategyEdit();
    void OnRemoveStrategy();
    // New rows reached the chart, or its whole data set was loaded: the strategies follow.
    void OnStrategyRows(TimeValue rowTime);
    void OnStrategyDataLoaded();
    void DetachStrategies();

    std::vector<SAttachedStrategy> m_strategies;
    std::string m_strategyName;
    std::string m_strategyModel;
    std::string m_strategyClient;
    unsigned m_strategyId = 0;
    std::unique_ptr<QvGraph::CGraph> m_graph;
    GraphConfig m_graphConfig;
    bool m_isStrategyChart = false;
    HWND m_scrollBar = nullptr;
    int m_scrollBarHeight = 0;
    bool m_active = false;
    bool m_thumbTracking = false;
    bool m_askForSeries;
    bool m_buttonDown = false;
    // Where the left button went down: a series or an indicator pressed on is dragged once the mouse
    // leaves the drag distance around it.
    POINT m_pressPoint{0, 0};
    bool m_pointAndFigure = false;
    std::string m_title;
    int m_iContextMenuZone = -1;
    // The price at the menu's point, the instrument's ask and bid.
    double m_clickPrices[3] = {0, 0, 0};
    // What the mouse is on, at most one of them: see TakeObjectUnderCursor.
    QvGraph::CGraphDraw* m_selSeries = nullptr;
    QvGraph::CGraphModelDraw* m_selDrawing = nullptr;
    QvGraph::CMathModelDraw* m_selIndicator = nullptr;
    QvGraph::CTradeInfoDraw* m_selTradeItem = nullptr;
    bool m_needRedraw = true;
    SBackBuffer m_backBuffer;
    std::string m_frameTitle;
    int m_serverIndex = 0;
    bool m_cancelled = false;
    HACCEL m_hotKeys = nullptr;
    IHotKeysManager* m_hotKeysManager;
    bool m_hotKeysRegistered = false;
    int m_drawCount = 0;
    CIconedMenu m_menu;
    HMENU m_toolMenu = nullptr;
    bool m_bTradeByClient = false;
    std::unique_ptr<CTradeInfoOverlay> m_tradeInfo;
    std::unique_ptr<CTradeMarkMover> m_markMover;
    // The mark under the last right click: its key and graph model, which outlive its draw.
    std::int64_t m_menuTradeKey = -1;
    std::string m_menuTradeModel;
    // Table name to instrument text to board, for rows naming I_NAME and rows naming I_SECCODE.
    std::map<std::string, std::map<std::string, std::string>> m_boardsByName, m_boardsByCode;
    // Graph-model name to the numbers of its requests not yet ended.
    std::map<std::string, std::set<std::int32_t>> m_pendingHistory;
    // By graph model: which trade rows its minute candles take beside their history.
    std::map<std::string, CLiveTrades> m_liveTrades;
    std::vector<std::pair<std::string, SHistoryRequest>> m_deferredRequests;
    bool m_historyPossible = false;
    // The instruments asked of the server's quotes and trades tables: (table, code).
    std::set<std::pair<std::string, std::string>> m_liveSubscriptions;
    // Zones sent while the server was loading, added at the end of its load.
    std::vector<SGraphConfigZone> m_pendingZones;
    CWheelSteps m_wheelSteps;
    bool m_templateIndicatorsPending = false;
};
