#pragma once
// COrderBookViewEx: the extended order book, an MDI child view of one instrument's levels. It binds to
// its board's quote, orders, stops, take-profit, deals and positions tables, subscribes to the book at
// its server's monitor, rebuilds its levels lazily (a notification only counts a change; painting
// rebuilds), merges the current client's own data into them, follows linked windows, saves and
// restores itself, and prices orders by its template's trade parameters. The levels show as an
// owner-data list whose columns, colours and fonts its template gives, with strips above and below
// whose headers carry the side totals.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/tables/RowEditRequest.h"
#include "terminal/controls/ChildFrameView.h"
#include "terminal/controls/ui/HeaderCtrlEx.h"
#include "terminal/controls/ui/IconedMenu.h"
#include "terminal/controls/ui/MemListViewCtrl.h"
#include "terminal/controls/ui/MsgListGrabber.h"
#include "terminal/orderbook/OrderBookEx.h"
#include "terminal/orderbook/OrderBookExTrading.h"
#include "terminal/orderbook/OrderBookExcelExport.h"
#include "terminal/orderbook/OrderBookViewBase.h"
#include "terminal/orderbook/ui/OrderBookPanels.h"
#include "terminal/orderbook/ui/OrderBookWindow.h"
#include "terminal/orderbook/ui/PositionPanel.h"
#include "terminal/orderbook/ui/PanelBase.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/tableview/ui/HotKeys.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tables/values/Row.h"
#include "terminal/templates/OrderBookExTemplate.h"
#include "terminal/templates/TemplateApply.h"

class CServerController;
class CTableCustom;
namespace QvDb2 {
class CTable;
class CTableRepresentationBase;
}  // namespace QvDb2
namespace Win32 {
class CConfigNode;
}

// What the bound tables are: names, the columns read (-1 missing), the own-data representations.
struct SOrderBookStaticData {
    SOrderBookStaticData();
    ~SOrderBookStaticData();

    QvDb2::CTable* quoteTable = nullptr;
    std::string quoteTableName;  // without the family's "*"
    std::string ordersTableName, dealsTableName, stopsTableName, takeProfitTableName, positionsTableName;
    QvDb2::CTableFilter positionsFilter, ordersFilter, dealsFilter, stopsFilter, takeProfitFilter;
    std::unique_ptr<QvDb2::CTableRepresentationBase> positions, orders, deals, stops, takeProfits;
    int quoteLast = -1, quoteLastVolLot = -1, quoteLastVolSht = -1, quoteName = -1;
    int orderClient = -1, orderShortName = -1, orderCondition = -1, orderPrice = -1, orderSize = -1,
        orderDirection = -1;
    int dealClient = -1, dealShortName = -1, dealPrice = -1, dealDirection = -1, dealNumber = -1;
    int stopClient = -1, stopShortName = -1, stopCondition = -1, stopMarketLevel = -1, stopSize = -1,
        stopSystem = -1, stopAlertLevel = -1;
    int takeClient = -1, takeShortName = -1, takeCondition = -1, takeActivationPrice = -1, takeSize = -1;
    int positionClient = -1, positionShortName = -1, positionAverage = -1;
    double lastPrice = 0;
};

class COrderBookViewEx : public COrderBookWindow,
                         public IPanelPositionHost,
                         public IKeyHookHandler,
                         public IEvents_PanelCommandByMarket,
                         public IEvents_PanelOrderCancel,
                         public IEvents_PanelCommandBidAsk,
                         public IEvents_PanelCommandStairs,
                         public IEvents_PanelCommandMove,
                         public IEvents_PanelUsers,
                         public SOrderBookStaticData {
public:
    // The window kind of the desktop files and the view type of the frames.
    static constexpr int kWindowKind = 11;
    static constexpr int kBookListId = 830;
    static constexpr int kTopListId = 831;
    static constexpr int kBottomListId = 832;
    static constexpr UINT_PTR kRefreshTimer = 1;
    // The message by which linked windows hand over their instrument (WM_USER+403).
    static constexpr UINT kInstrumentChangeMessage = kLinkApplySelectionMessage;
    // The spreadsheet export's settings command.
    static constexpr UINT kExportSettingsCommand = 33098;
    // A move whose echoes do not all come back within this time gives the side's button back.
    static constexpr UINT_PTR kMoveTimer = 2;
    static constexpr UINT kMoveTimeoutMs = 30000;

    // Registers with the consumers of the server of that index; widths, when given, are copied.
    COrderBookViewEx(int serverIndex, std::string board, std::string code,
                     const std::map<int, int>* columnWidths = nullptr);
    ~COrderBookViewEx() override;

    // ---- IChildFrameView ----
    std::string GetTitle() override;
    bool GetWindowDescription(CViewConfig& config, DWORD shortForm) override;

    bool PreTranslateMessage(MSG* message) override;

    // ---- IKeyHookHandler: the order-book group ----
    void SetHotKeyTable(HACCEL table) override { m_hotKeys = table; }
    int GetHotKeyGroup() const override { return 5; }
    // The program's hot-key manager, with which every book registers while its window lives.
    static void SetHotKeysManager(IHotKeysManager* manager);

    // ---- the trading panels' events ----
    void OnBuyMarket() override;
    void OnSellMarket() override;
    void OnGoToLast() override;
    void OnCancelBuy() override;
    void OnCancelSell() override;
    void OnCancelAll() override;
    void OnBuyBid(double offset) override;
    void OnSellAsk(double offset) override;
    void OnBuyStairs(int count, double step) override;
    void OnSellStairs(int count, double step) override;
    void OnMoveBuy(bool raise, double amount) override;
    void OnMoveSell(bool raise, double amount) override;
    void OnAccountChanged(const std::string& account) override { m_account = account; }

    // ---- mouse trading, the menu and its commands ----
    // The list's notifications; `keys` the MK_* state of Shift and Control at the click.
    LRESULT OnClick(int item, int subItem);
    LRESULT OnDoubleClick(int item, int subItem);
    LRESULT OnRightClick(int item, int subItem, bool shiftAndControl);
    // Builds the context menu into `menu` for the selected cell, as it is shown.
    void BuildContextMenu(CIconedMenu& menu);
    // The menu's and the hot keys' commands; false for a command the view does not take.
    bool OnTradeCommand(UINT command, POINT at);
    // Posts the group operation of the kind (0 order, 1 stop-loss, 2 take-profit) at the selected level.
    void PostGroupOperation(int kind);
    // The window that dumps the rows as they are now, replacing the previous one.
    void ShowCustomTable();
    CTableCustom* GetCustomTable() const { return m_customTable.get(); }
    const std::string& GetAccount() const { return m_account; }
    bool IsRightClickConsumed() const { return m_rightClick; }
    int GetSelectedRow() const { return m_selectedRow; }
    int GetSelectedColumn() const { return m_selectedColumn; }
    const std::set<std::string>& GetMonitorFilter() const { return m_monitorFilter; }
    const std::unordered_set<std::string>& GetMarketMakers() const { return m_marketMakers; }
    // The move of a side in progress: the cancels not yet echoed and the replacements not yet placed.
    bool IsMoveRunning(bool buy) const { return buy ? m_moveBuy.running : m_moveSell.running; }

    // ---- IOrderBookViewer ----
    void OnOrderBookChanged(COrderBookSubscription* book) override;

    // ---- CDataConsumer ----
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;
    void OnDataLoadComplete() override;
    void OnDisconnected() override;

    // ---- binding, refresh, merge ----
    // False, with the reason in GetBindFailure and the event log, when the book, a table or a column
    // the book needs is missing.
    bool BindTables();
    // The side totals' source (the quote table's declared totals).
    void BindPanels();
    // Rebuilds the levels when the book changed since the last rebuild.
    void Refresh();
    // False when the instrument's quote row (or a bound table) is gone: the levels keep the last merge.
    bool MergeOwnData();

    // The export snapshot of the rows as they are.
    void FillExportSnapshot();
    // The exporter's settings; an export switched on restarts on a full snapshot.
    void ConfigureExport();
    // The window's exporter; none until the spreadsheet export is there.
    // The exporter takes the window's settings; the window keeps what the exporter holds from then on.
    void SetExcelExport(std::unique_ptr<IOrderBookExcelExport> exporter);
    IOrderBookExcelExport* GetExcelExport() const { return m_excel.get(); }
    const SOrderBookExportData& GetExportSnapshot() const { return m_exportSnapshot; }

    // ---- settings and layout ----
    // The template as it is now to the living book: columns, panels, fonts, layout and, for a fixed
    // row count, the frame's size.
    void ApplySettings();
    // Loads the template of that name (its defaults when there is none) and applies it.
    void ApplyTemplateByName(const std::string& name);
    // The columns of the three lists from the template, with the remembered widths.
    bool RebuildColumns();
    // The panels the template shows (the move panel never beside an outside connector) and the top
    // strip's visibility.
    bool ShowPanels();
    // Makes and shows, or hides and destroys, one panel's window.
    void ShowPanel(int panel, bool show);
    // Repaints the panels and the three lists' headers.
    void RedrawPanels();
    // The frame's client rectangle for the template's row count with every shown panel: `rect`
    // comes in as the view's client rectangle and gets the height (and, for a scroll bar, the width).
    void CalcFrameSize(RECT& rect, int itemCount);
    COrderBookPanels& GetPanels() { return *m_panels; }
    // Header item `index` (from 1) of the book list got `width`: kept under its column kind.
    void SetColumnWidth(unsigned index, int width);
    // The book list's widths into the process-wide defaults, under their column kinds.
    void SaveDefaultColumnWidths();
    void SelectCell(int row, int column);
    // Scrolls the boundary between the sides to the middle of the list when the book is taller.
    void GoToLast();
    bool IsTopListVisible() const { return m_topVisible; }
    int GetMaxFontHeight() const { return m_maxFontHeight; }
    HFONT GetListFont() const { return m_listFont; }

    // ---- configuration ----
    // The "orderbook" element of the view; the short form carries only the window and colour group.
    std::unique_ptr<Win32::CConfigNode> SaveConfiguration(bool shortForm) override;
    // Null: a new window with the default template. Always false, as the frame expects.
    bool RestoreConfiguration(const Win32::CConfigNode* element) override;

    // ---- pricing ----
    // The order price by the template's trade parameters (see ApplyOrderPriceRule); false, the price
    // as it was, when the quote row or its I_LAST, I_ASK or I_BID column is missing.
    bool ApplyPriceOffset(double& price, bool limitPart, bool buy, double basePrice) override;
    // ---- IPanelPositionHost ----
    // The command panel's margin-credit choice.
    bool GetUseMargin() override;
    const SOrderBookExTradeParams& GetPanelTradeParams() override { return m_template.GetTradeParams(); }
    // A BEX instrument's order editor kind: 15 for instrument types 2 and 3, 16 for type 1, when its
    // settlement type is 226.
    void AdjustBexRequest(SEditRowRequest& request);

    // ---- state ----
    const std::vector<SOrderBookRow>& GetRows() const { return m_rows; }
    int GetFirstSideCount() const { return m_firstSide; }
    int GetRebuildCount() const { return m_rebuilds; }
    double GetLastPrice() const { return lastPrice; }
    const QvDb2::CRow& GetQuoteRow() const { return m_quoteRow; }
    const SOrderBookExTotals& GetTotals() const { return m_totals; }
    const std::set<ULONG>& GetClientIds() const { return m_clientIds; }
    const std::string& GetBindFailure() const { return m_bindFailure; }
    COrderBookSubscription* GetSubscription() const { return m_book; }
    CTemplateData_OrderBookEx& GetTemplate() { return m_template; }
    const SOrderBookExExportSettings& GetExportSettings() const { return m_export; }
    HWND GetBookList() const { return m_bookList.m_hWnd; }
    // The list's cell text (a list row, a list column: 0 is the hidden one).
    std::string CellText(int row, int column) override;
    // The cell's colours and font; false, the row's, where the template styles nothing.
    bool CellStyle(int row, int column, SOrderBookExCellStyle& style);
    // What a click on the cell would do.
    std::string CellHint(int row, int column);
    HWND GetTopList() const { return m_topList.m_hWnd; }
    HWND GetBottomList() const { return m_bottomList.m_hWnd; }
    // A header caption of a list.
    static std::string HeaderText(HWND list, int column);
    // The settings were changed on the view's own settings pages: it saves no template name.
    void SetLocalSettings(bool local) { m_localSettings = local; }
    // The process-wide size of the last frame, -1 before any; reset by tests.
    static void GetLastFrameSize(int& width, int& height);
    static void ResetLastFrameSize();

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    bool Fail(const std::string& what);
    void Unsubscribe();
    void ClearBindings();
    void OnCreate() override;
    void Layout(int width, int height);
    void OnTimer();
    // The instrument of a linked window: 0 when it is the one shown, 1 otherwise.
    LRESULT ChangeInstrument(const SLinkedSelection& selection) override;
    // The frame closes (a binding failed).
    void CloseFrame();
    void ResizeFrameToRows(int itemCount);
    // "Управление шаблонами..." of the menu: the manager of kind 2 over the active window.
    void ManageTemplates();
    // "Настройки..." of the menu: the settings sheet on the book's template.
    void OpenSettings();
    // WM_USER+76 of the template managers.
    void ApplyTemplateMessage(const STemplateApply* record) override;
    void SizeFrame(bool newlyOpened);
    int ItemCount() const;
    bool IsOwnRow(const QvDb2::CTable& table, const QvDb2::CRow& row, int clientColumn, int nameColumn) const;
    // The level a list cell shows and its column kind; null where there is none.
    const SOrderBookRow* LevelAt(int row, int column, int& kind) const;
    // The side totals into the headers and the item count, before the list paints.
    void UpdateHeaders();
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW& draw);
    void DrawPriceOverlays(const NMLVCUSTOMDRAW& draw);
    void DrawGrid(HDC dc);
    bool IsRepo() const;
    SOrderBookExQuoteMarks QuoteMarks() const;
    void SetHeaderText(HWND list, int column, const std::string& text);
    void ApplyFonts();

    // ---- trading (OrderBookViewExTrade.cpp) ----
    // Whether the view's board may be traded; the warning otherwise.
    bool CheckMarketChosen() const;
    int CurrentClientId() const;
    // The command panel's quantity as the order gate holds it (1 while the panel does not show);
    // false, the refusal shown, for one that is no order.
    bool TradeQuantity(int& lots) const;
    bool TradeMargin() const;
    double TakeProfitRollback() const;
    // A limit order of the book (0.0: at market) with the command panel's quantity.
    // `asked`: the user was asked of the whole action already.
    bool PlaceBookOrder(bool buy, double price, int quantity = -1, bool asked = false);
    // The best bid or ask of the levels that hold quotes; false, with a message, when that side has
    // none.
    bool BestPrice(bool bid, double& price) const;
    void PlaceStopAtLevel(const SOrderBookRow& level, bool takeProfit);
    // The request a double click or a menu command opens an editor with.
    SEditRowRequest LevelRequest(const SOrderBookRow* level, int direction, int tableKind, int kind);
    void OpenEditorAtLevel(EOrderBookExAction action, const SOrderBookRow* level, int direction);
    // The own active orders of the instrument of one side (3 buy, 4 sell, 0 both): key, price, size.
    struct SOwnOrder {
        std::int64_t key = 0;
        double price = 0;
        std::int32_t size = 0;
    };
    std::vector<SOwnOrder> OwnActiveOrders(int direction);
    void CancelOwn(int direction);
    void StartMove(bool buy, bool raise, double amount);
    // The orders table's change of a moved order: its replacement once the server shows it cancelled.
    void FollowMove(const QvDb2::CTable& table, const QvDb2::CRow& row);
    void EndMoveOnTimeout();
    void ShowMoveState();
    void PlaceStairs(bool buy, int count, double step);
    void OnHeaderClick(HWND list, int item);
    void OnHeaderWidthChanging(HWND header);
    void ToggleAllPanels();
    void PanelHotKey(UINT command);
    void OpenCancelEditor();
    void CancelByCondition();
    void OpenChart();
    LRESULT OnContextMenu(POINT screen);
    void RegisterHotKeys(bool on);

    std::set<ULONG> m_clientIds;
    bool m_bexKind = false;
    COrderBookSubscription* m_book = nullptr;
    CMsgListGrabber<CToolTipMemListViewCtrl> m_bookList;
    CMemListViewCtrl m_bottomList;
    CMemListViewCtrl m_topList;
    CTemplateData_OrderBookEx m_template;
    int m_firstSide = 0;
    COrderBookExChanges m_changes;
    int m_rebuilds = 0;
    bool m_localSettings = false;
    SOrderBookExTotals m_totals;
    SOrderBookExExportSettings m_export;
    int m_workspace = -1;
    std::unordered_set<std::string> m_marketMakers;
    std::set<std::string> m_monitorFilter;
    std::map<int, int> m_columnWidths;
    std::vector<SOrderBookRow> m_rows;
    std::string m_title;
    std::string m_bindFailure;
    // The instrument's latest quote row, as found or as its changes came.
    QvDb2::CRow m_quoteRow;
    bool m_hasQuoteRow = false;
    CHeaderCtrlEx m_bookHeader, m_topHeader, m_bottomHeader;
    bool m_topVisible = false;
    bool m_centreAlways = false;
    bool m_centreOnce = false;
    // The nine fonts of the cells (see SOrderBookExCellStyle), owned by the shared font cache.
    HFONT m_fonts[9] = {};
    int m_maxFontHeight = 0;
    HFONT m_listFont = nullptr;
    int m_selectedRow = -1;
    int m_selectedColumn = -1;
    // The cells of one paint, for the grid drawn after it.
    std::vector<RECT> m_gridCells;
    std::unique_ptr<IOrderBookExcelExport> m_excel;
    SOrderBookExportData m_exportSnapshot;
    // The quote as the paint in progress read it.
    SOrderBookExQuoteMarks m_paintMarks;
    std::unique_ptr<COrderBookPanels> m_panels;

    // Set by a right click that cancelled or removed something: the menu that follows is not shown.
    bool m_rightClick = false;
    std::string m_account;
    std::unique_ptr<CTableCustom> m_customTable;
    CIconedMenu m_menu;
    HACCEL m_hotKeys = nullptr;
    bool m_hotKeysRegistered = false;
    // Set while a repeated key is translated: its command does nothing.
    bool m_swallowHotKeys = false;
    bool m_hasSavedPanels = false;
    SOrderBookExPanels m_savedPanels;
    bool m_widthUpdate = false;
    // One side's move: the orders whose cancel was sent, each with the price and the side of its
    // replacement; the replacement goes only once the server shows the order cancelled.
    struct SMovedOrder {
        std::int64_t key = 0;
        double newPrice = 0;
        std::int32_t seen = 0;  // the remainder the book showed when it sent the cancel
    };
    struct SMove {
        bool running = false;
        std::vector<SMovedOrder> orders;
        int pending = 0;
    };
    SMove m_moveBuy, m_moveSell;
};
