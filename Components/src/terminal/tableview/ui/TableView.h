#pragma once
// CTableView: the window that shows one table of a server, or a composite of several, as an
// owner-data report list over a representation it creates and owns. The representation's events
// only store the row count the list takes at its next paint, so a burst of changes costs one count
// change and one repaint; the custom drawer colours every visible cell. The view is a child of any
// window; the frame that hosts it posts it nothing it needs to open.

#include <ctime>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>

#include "platform/ui/Window.h"
#include "platform/ui/frame/Frame.h"
#include "terminal/controls/ChildFrameView.h"
#include "terminal/controls/PrintRequest.h"
#include "terminal/controls/ui/HeaderCtrlEx.h"
#include "terminal/controls/ui/IconedMenu.h"
#include "terminal/controls/ui/MemListViewCtrl.h"
#include "terminal/controls/ui/MsgListGrabber.h"
#include "terminal/tableview/DdeCSVManager.h"
#include "terminal/tableview/TableViewContextMenu.h"
#include "terminal/tableview/TableViewMessages.h"
#include "terminal/tableview/TableViewOptions.h"
#include "terminal/tableview/TableViewServer.h"
#include "terminal/tableview/Totals.h"
#include "terminal/tableview/ui/CustomDrawer.h"
#include "terminal/tableview/ui/HotKeys.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tables/representations/TableRepresentationBase.h"
#include "terminal/templates/TableViewTemplates.h"

// Whether a column of that value type shows its values against the right edge.
bool IsRightAlignedColumn(VARTYPE type, bool firstColumn);
// The text a view of the representation shows of a stored value of its base column: a dictionary
// code as the code's text (the code itself where the text is empty), a number in the column's view
// type. Throws Win32::CException.
std::string ShownValueText(QvDb2::CTableRepresentationBase& representation, int baseColumn, CVarType value);
// The items of the first pop-up of the menu resource `id`, appended to the target (texts up to 64
// characters).
void AppendMenuTemplate(HMENU target, UINT id);

class CTableView : public platform::ui::WindowImpl,
                   public IChildFrameView,
                   public QvDb2::IRepresentationEvents,
                   public QvDb2::ITranslate,
                   public IKeyHookHandler {
public:
    static constexpr UINT kListId = 830;
    // The view's own: the list has painted rows its columns are not fitted to yet.
    static constexpr UINT kFitColumnsMessage = WM_USER + 1202;

    // The view keeps copies of the options and of their filter; the caller frees its own.
    CTableView(const TableViewOptions& options, ITableViewServer& server, HWND mainWindow = nullptr);
    ~CTableView() override;

    HWND Create(HWND parent, const RECT& rect, DWORD style = 0);

    // The table kind's own menu, made from the options' menu kind; a test may put another in.
    void SetContextMenu(std::unique_ptr<ITableViewContextMenu> menu) { m_contextMenu = std::move(menu); }

    const TableViewOptions& GetOptions() const { return m_options; }
    ITableViewServer& GetServer() const { return m_server; }
    QvDb2::CTableRepresentationBase* GetRepresentation() const { return m_representation.get(); }
    ITableViewCustomDraw* GetCustomDrawer() const { return m_drawer.get(); }
    HWND GetList() const { return m_list.m_hWnd; }
    HWND GetToolTip() const { return m_toolTip; }
    const CHeaderCtrlEx& GetHeader() const { return m_header; }
    int GetTableType() const { return m_tableType; }
    bool IsDiskMode() const { return m_diskMode; }
    bool IsReady() const { return m_ready; }
    const std::string& GetNameColumn() const { return m_nameColumn; }
    // The options' table without one trailing "*".
    const std::string& GetBaseTableName() const { return m_baseTableName; }

    virtual void RebuildColumns();
    // The list's header in the view's own header control, in the look's header colours and font.
    void SetupHeader();
    // With a number column, list column 0 is that column: toRepresentation shifts by -1, else +1.
    int MapColumnIndex(int index, bool toRepresentation) const;
    bool IsPriceColumn(int baseColumn) const;
    void SelectRow(int row, bool scroll);

    // Posts the record to the view, which frees it; a record that cannot be posted is freed here.
    static bool PostApplyTemplate(HWND view, std::unique_ptr<STableViewTemplateApply> record, int kind = 0);

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

    // IChildFrameView
    // The options' title, else the bare table name (the view is then untitled).
    std::string GetTitle() override;
    HWND CreateViewWindow(HWND parent, const RECT& rect, DWORD style) override {
        return Create(parent, rect, style);
    }
    // Gives the list the focus and selects its selected row again, without scrolling.
    void Activate(bool active) override;
    int GetViewType() const override { return kViewTable; }
    // Securities and quotes lead the linked windows; the other tables take no part.
    int GetLinkMode() const override;
    // The hot keys of the view's table kind, when the hot-key manager gave it a table.
    bool PreTranslateMessage(MSG* message) override;
    void SetHotKeyTable(HACCEL table) override { m_hotKeys = table; }
    bool IsUntitled() const { return m_untitled; }

    // QvDb2::IRepresentationEvents
    void OnRowInserted(int displayIndex, const QvDb2::CRow& row, QvDb2::CTable& table) override;
    void OnRowChanged(int displayIndex, const QvDb2::CRow& row, QvDb2::CTable& table) override;
    void OnRowDeleted(int displayIndex, const QvDb2::CRow& row, QvDb2::CTable& table) override;
    void OnRowsReloaded(QvDb2::CTable& table) override;
    void OnRowsCleared(QvDb2::CTable& table) override;
    void OnDisconnected() override;

    // QvDb2::ITranslate, through the server's dictionaries: dictionary 0 and empty values are left.
    bool Translate(unsigned dictionary, CVarType& value) override;
    bool TranslateBack(unsigned dictionary, CVarType& value) override;

private:
    LRESULT OnCreate();
    void OnSize(WPARAM type, int width, int height);
    void OnKeyDown(WPARAM key, LPARAM flags);
    LRESULT OnClose();
    LRESULT OnDestroy();
    LRESULT OnNotify(NMHDR& header);
    LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
    LRESULT OnTableMenuCommand(UINT notifyCode, UINT command, LPARAM lParam);
    LRESULT OnMoveToWorkspace(UINT command);
    void OnGetDispInfo(NMLVDISPINFO& info);
    // What the list shows in a cell of a displayed column; empty when there is nothing to show.
    std::string CellText(int row, int column);
    void FitColumnsToContent();
    // Keeps the width of a displayed column (-1: the number column) in the options.
    void SetSavedColumnWidth(int column, int width);
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW& record);
    void CreateRepresentation();
    void CreateToolTip();
    void Post(UINT message, WPARAM wParam, LPARAM lParam) const;
    void ReportError(const Win32::CException& e) const;

    TableViewOptions m_options;
    ITableViewServer& m_server;
    HWND m_mainWindow;
    CDdeCSVManagerUse m_ddeManager;
    QvDb2::CTableFilter m_filter;
    bool m_hasFilter = false;
    std::unique_ptr<QvDb2::CTableRepresentationBase> m_representation;
    CMsgListGrabber<CCountMemListViewCtrl> m_list;
    CHeaderCtrlEx m_header;
    HWND m_toolTip = nullptr;
    std::unique_ptr<ITableViewCustomDraw> m_drawer;
    std::unique_ptr<ITableViewContextMenu> m_contextMenu;
    std::vector<int> m_priceColumns;
    std::string m_baseTableName;
    std::string m_nameColumn;
    int m_tableType = 0;
    bool m_diskMode = false;
    bool m_ready = false;
    bool m_columnsChanged = false;
    bool m_untitled = false;
    // The columns wait for the rows to be fitted to; the number column's width is the view's own.
    bool m_contentFitPending = false;
    bool m_numberColumnSized = false;
    HACCEL m_hotKeys = nullptr;

protected:
    // The rows the list shows: the representation's, unless a view keeps rows of its own.
    virtual int DisplayedRowCount() const;
    CCountMemListViewCtrl& GetListControl() { return m_list; }
    // The width of a displayed column: the saved one, else what its caption needs in the list's font.
    int EstimateColumnWidth(int shown, int baseIndex, const std::string& caption, HDC dc,
                            const TEXTMETRIC& metrics) const;
    // The list's tip away from the cells the server explains.
    std::string m_dragHint;
    void DeleteListColumns();
    // After the columns were made: the list's row count, row 0 selected, the drawer on the list.
    void ShowRebuiltRows();

    // The option desk's views open, lay out and describe themselves their own way over the same parts.
    friend class CTableView_OptionCalculator;

    // ---- the view's look, header images, number column, dragged rows, hot keys, help, totals ----
public:
    // Drawer, background, grid lines, columns, the list's font (the tallest of the look's fonts, kept
    // by the view while the list uses it) and the header, then the live export.
    virtual void ApplyViewSettings();
    // The sort and filter image of the representation's displayed column in its header item.
    void UpdateHeaderImage(int column);
    // The row-number column at list index 0 when the options ask for it; 1 when it is there, else 0.
    virtual int InsertNumberColumn();
    // The row number and six spaces for sub-item 0 when there is a number column, cut to the buffer.
    virtual void GetNumberColumnText(LVITEM& item) const;
    // The table row behind a displayed row; with column >= 0 the base column of that displayed
    // column too. False when there is no such row or column, or it cannot be read.
    virtual bool GetRowDragData(int row, int column, SDragDropData& data);
    // The manager the view registers with while its window exists (tables of the kinds with hot
    // keys); given before the window is made.
    void SetHotKeysManager(IHotKeysManager* manager) { m_hotKeysManager = manager; }
    int GetHotKeyGroup() const override;
    // The context help the frame shows for the view: 10019 portfolios, limits and positions, 10007
    // quotes and all trades, 0 none.
    int GetHelpId() const { return m_helpId; }
    ITotals* GetTotals() const { return m_totals.get(); }
    HFONT GetListFont() const { return m_listFont; }
    // WM_TABLEVIEW_PRINT (wParam a, lParam b): the print request to the main window, with the action a
    // for 0 and 1, but 2 for a = 0 with b = 2 and for any other a. 1 once posted.
    virtual LRESULT OnPrint(WPARAM a, LPARAM b);
    // The title; the header items' widths, the columns' value types (text for a column that shows a
    // text) and captions; then the displayed rows, translated through the columns' dictionaries.
    std::unique_ptr<SPrintRequest> MakePrintRequest();
    // The header images every view shares, made at the first call; null when the bitmap is missing.
    static HIMAGELIST GetHeaderImages();

protected:
    // After the look changed: the live export takes the number-column flag and exports everything
    // again.
    virtual void RequeueLiveExport();

private:
    void CreateTotals(RECT& listRect);
    void AddFormulaColumns();
    void PromptForTickers();

    IHotKeysManager* m_hotKeysManager = nullptr;
    int m_helpId = 0;
    std::unique_ptr<ITotals> m_totals;
    HFONT m_listFont = nullptr;
    // ---- templates and the view's configuration (TableViewConfig.cpp) ----
public:
    // Kind 5 a look template, kind 6 a column template of the view's table type, from the process's
    // template store; a name the store lacks gives the defaults (logged unless it is the default
    // template name). Every kind ends by applying the view settings again.
    virtual void ApplyTemplate(int kind, const std::string& name);
    // With an element, the templates it names (an old combined template is converted first); without
    // one, the default templates of the view's table type, an explicit column list of the options
    // winning over the column template. Always false.
    bool LoadState(const Win32::CConfigNode* element) override;
    // The desktop's record of the view: kind 0 (9 for a table kept on disk), its options, the
    // representation's sort and filter, and the element of CreateConfigDataNode. Always true.
    bool GetWindowDescription(CViewConfig& config, DWORD templateOnly) override;
    // "table_view_config_data": the template names (unless templateOnly), the frame's link colour group
    // and the window.
    virtual std::unique_ptr<Win32::CConfigNode> CreateConfigDataNode(bool templateOnly);
    // Empty while the defaults are applied.
    std::string GetColumnTemplateName() const {
        return m_columnsDefault ? std::string() : m_columnTemplateName;
    }
    std::string GetViewTemplateName() const { return m_viewDefault ? std::string() : m_viewTemplateName; }
    // The element it was restored from named a template of the old combined kind, which it converted:
    // the configuration that holds the element should be written again.
    bool ConvertedOldTemplate() const { return m_convertedOldTemplate; }

private:
    void ApplyLookTemplate(const std::string& name);
    void ApplyColumnTemplate(const std::string& name);
    void ConvertOldTemplate(const std::string& name);
    void ShowColumns();

    std::string m_columnTemplateName;
    std::string m_viewTemplateName;
    bool m_columnsDefault = true;
    bool m_viewDefault = true;
    bool m_convertedOldTemplate = false;

    // ---- live refresh, export and the mouse (TableViewEvents.cpp) ----
public:
    // The instrument of the selected row, which the view selects again when the rows move.
    struct SCurrentInstrument {
        int codeColumn = -1;   // base column of I_SECCODE, else I_NAME, else I_SHORTNAME
        int boardColumn = -1;  // base column of TRADEBOARD
        std::string code;
        std::string board;
        bool IsKnown() const {
            return codeColumn != -1 && boardColumn != -1 && !code.empty() && !board.empty();
        }
    };
    const SCurrentInstrument& GetCurrentInstrument() const { return m_instrument; }
    void SetCurrentInstrument(const SCurrentInstrument& instrument) { m_instrument = instrument; }
    // Set by a plain click on a row: while set, moving rows keep the current instrument selected.
    void SetFollowInstrument(bool follow) { m_followInstrument = follow; }
    bool CanReselectInstrument() const;

    ITableViewExcelExport* GetExcelExport() const { return m_excelExport.get(); }
    // The exporter's settings dialog; an export left on starts again over the view, whole.
    void ToggleExcelExport();
    // Seconds since 1970; the warning against exporting a large view whole too often reads it.
    void SetClock(std::function<std::time_t()> clock) { m_clock = std::move(clock); }

    // The representation connected, or filtered or sorted anew on request.
    void OnConnected() override { OnRefreshed(); }
    void OnRefreshed() override;

private:
    LRESULT OnMDIActivate();
    LRESULT OnLButtonDown(LPARAM point);
    LRESULT OnLButtonUp(LPARAM point);
    LRESULT OnMouseMove(WPARAM keys, LPARAM point);
    LRESULT OnExportExcel();
    LRESULT OnRefreshTableItem();
    // What every command shares: the first selected row is the row the command acts on.
    void PrepareCommand();
    // The Excel export of the whole view after rows came or went, with the warning when a large view
    // is exported whole again within seconds after its columns changed.
    void RefreshExcelExport();
    // The cells of a changed row on the page that the change can alter; a cell's look comes from its
    // row's place and state and its own value only.
    void InvalidateChangedCells(int displayIndex, const QvDb2::CTable& table);
    void WarnLargeExport(const char* text);
    // After a row event, unless the main server is still loading or dispatching, or the view is
    // re-requesting its tables.
    void RefreshTotalsAfterRowEvent();
    void ReloadTotals();
    bool IsShiftOrCtrlDown() const;
    void ReselectInstrument();
    // The manual row order of an instrument view (custom sort kind 6) takes the keys of rows that came
    // for instruments of its order (TableViewRowsOrder.cpp).
    void ReapplyManualRowOrder();
    bool IsListAlive() const { return m_list.m_hWnd && IsWindow(m_list.m_hWnd); }
    void InvalidateList(bool erase) const { InvalidateRect(m_list.m_hWnd, nullptr, erase); }
    void SetListRedraw(bool on) const { SendMessage(m_list.m_hWnd, WM_SETREDRAW, on, 0); }
    int FirstSelectedRow() const;
    LVHITTESTINFO HitTestList(LPARAM point) const;
    // The list's tip says why the cell under the mouse holds no value where the server knows, else
    // how rows are dragged.
    void UpdateCellHint(LPARAM point);
    // The tip's tool of the list, with the shown tip's text.
    TOOLINFO ListTool();

    std::unique_ptr<ITableViewExcelExport> m_excelExport{m_server.CreateExcelExport()};
    SCurrentInstrument m_instrument;
    bool m_followInstrument = false;
    // Set while the view re-requests its tables from the server.
    bool m_refreshUnderWay = false;
    std::time_t m_lastExportRefresh = 0;
    std::function<std::time_t()> m_clock = [] { return std::time(nullptr); };
    int m_lastMouseX = -1;
    int m_lastMouseY = -1;
    // The cell whose tip the list shows (-1: the drag hint) and that tip's text.
    int m_hintRow = -1, m_hintColumn = -1;
    std::string m_hintText;
    // The row the current command acts on, -1 for none.
    int m_commandRow = -1;

    // ---- cells, selection, frame messages, column filters and sort, copying (TableViewCells.cpp) ----
public:
    using SLinkRecord = SLinkedSelection;
    // WM_USER+37 client changed, +71 recalculate portfolios, +80 current client known, +88 server
    // parameters changed, +97 redraw, +403 select an instrument, +404 report the instrument (wParam an
    // SLinkedSelection for both).
    LRESULT OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    const STableViewPage& GetPage() const { return m_page; }
    // The header's filter pop-up of a displayed column: its distinct values with the table's presets,
    // dictionary texts in place of stored values; the choice becomes the column's filter.
    bool ShowColumnFilterPopup(int column);
    // A stored value's text of a dictionary column of the table (base column) as the pop-up offers it,
    // or back; a text without a counterpart stays as it is.
    std::string FilterText(int base, const std::string& text, bool back) const;
    // The header clicked last (a displayed column), which SortByColumn sorts by.
    void SetClickedColumn(int column) { m_clickedColumn = column; }
    bool SortByColumn(bool ascending);
    void ResetAfterFilter();
    // The selection as cell texts and as link formulas, on the clipboard.
    bool CopyToClipboard();
    // The two texts of a copy (CF_TEXT and "Csv").
    void BuildCopyTexts(std::string& text, std::string& links);
    // The pop-up that ShowColumnFilterPopup runs; a test puts its own in. True when confirmed.
    using FilterPopupRunner =
        std::function<bool(const std::unordered_set<std::string>& values, std::set<std::string>& chosen,
                           bool dateColumn, bool& isAnd)>;
    void SetFilterPopupRunner(FilterPopupRunner runner) { m_filterPopup = std::move(runner); }
    bool FillEditRequest(int row);
    const SEditRowRequest& GetEditRequest() const { return m_editRequest; }
    // The column and text that name a row's instrument: for a table family ("*") I_SECCODE, else
    // I_NAME when that cannot be read; for other tables I_SHORTNAME; -1 and empty without the column.
    static std::pair<int, std::string> GetRowInstrumentText(const std::string& tableName, std::int64_t rowKey,
                                                            QvDb2::CTable& table);

private:
    void FillPage();
    LRESULT OnItemClick(const NMITEMACTIVATE& record);
    // The rows and cells a click selects: Ctrl toggles the row, Shift extends to it, a plain click
    // selects the cell.
    void SelectClickedCell(const NMITEMACTIVATE& record);
    LRESULT OnItemChanged(const NMLISTVIEW& record);
    // A header click sorts by the column (the other way when already sorted by it); with Ctrl held it
    // opens the column's filter pop-up.
    LRESULT OnColumnClick(const NMLISTVIEW& record);
    bool FindInstrumentColumns();
    LRESULT SelectLinkedInstrument(const SLinkRecord* link);
    LRESULT ReportLinkedInstrument(SLinkRecord* link);
    LRESULT OnClientChanged();
    LRESULT OnRecalculatePortfolios();
    void AddPresetFilterValues(const std::string& acronym, std::unordered_set<std::string>& values);
    // One cell of a copy: the row number, a dictionary or yes/no text, or the value's text.
    bool CopyCellText(int row, int column, std::string& text);

    STableViewPage m_page;
    // The list's first shown row and rows a page as it answered them, and the window layer's message
    // count after: a burst of row changes asks once.
    struct SShownRows {
        std::uint64_t messages = ~std::uint64_t{0};
        int top = 0;
        int perPage = 0;
    } m_shownRows;
    int m_clickedColumn = -1;
    int m_lastLinkedRow = -1;
    FilterPopupRunner m_filterPopup;
    SEditRowRequest m_editRequest;
    // Made from the options' sorter kind; the representation reads it, the view owns it.
    std::unique_ptr<QvDb2::CCustomSortLess> m_customSort;

    // ---- row actions, the row and header menus, templates, copy and drag (TableViewActions.cpp) ----
public:
    // The dialogs of other windows the view's commands open; an item whose opener is missing is
    // greyed. Each answers whether the user confirmed.
    struct SOpeners {
        std::function<bool(CTableView& view)> columns;           // the column chooser
        std::function<bool(CTableView& view, int kind)> manage;  // "Управление шаблонами..."
        std::function<bool(CTableView& view, int kind)> saveAs;  // "Сохранить как шаблон..."
        std::function<void(CTableView& view)> tickers;           // "Тикеры"
        std::function<bool(CTableView& view, STableViewSettings& look)> look;  // "Вид окна"
    };
    static SOpeners& Openers();

    // The row context menu of the first selected row, built into the view's popup; null when the view
    // shows none (no bound representation, or a market outside the chosen ones, which is warned of).
    HMENU BuildRowMenu();
    // The popup the row menu is built into, with its items' icons.
    const CIconedMenu& GetRowMenu() const { return m_popup; }
    // The header menu of a displayed column (a popup the caller destroys); null for none.
    HMENU BuildHeaderMenu(int column);
    // The header menu "top" of a displayed column with its filter and sort checked as they stand, before
    // a view takes out what it does not offer; null without a bound representation.
    HMENU LoadHeaderMenu(int column) const;
    // The template submenu of kind 5 (look) or 6 (columns); the caller destroys it.
    HMENU BuildTemplateMenu(int kind);
    // A double click on a displayed cell (row -1: below the rows).
    void OnItemDoubleClick(int row, int subItem);
    // The current client of the view's server is marked as a strategy manager (I_ISALERT 118) in CLIENTS.
    bool IsCurrentClientStrategyManager();
    // The first row from start on (wrapping) whose name column begins with the text, in any case; -1.
    int FindItem(const std::string& text, int start);
    // A header item dragged from one position to another (list positions, the number column included).
    bool MoveColumn(int from, int to);
    void SelectAll();
    void EraseSelection();
    // Above this many cells a copy asks first.
    static constexpr long long kLargeCopyCells = 1000000;
    // The question before a large copy (text, caption) -> whether to go on; null: a message box.
    void SetCopyQuestion(std::function<bool(const std::string&, const std::string&)> ask) {
        m_askCopy = std::move(ask);
    }
    // With Ctrl held, a drag of the displayed row (from that list column) to the program's drop targets;
    // false when it did not start.
    bool BeginRowDrag(int row, int subItem);

private:
    LRESULT OnContextMenu(HWND from, LPARAM point);
    // The commands of the menus, the row actions and the edit keys; false for any other command.
    bool OnActionCommand(UINT command, LRESULT& result);
    void OnHeaderClick(int column);
    bool OnColumnCommand(UINT command);
    bool OnTemplateCommand(UINT command);
    void OpenOrderForm(int side);
    void OpenStopOrderForm(UINT command);
    // "Стакан" (33465), the T0 board's (33466) and BEX's (33625) on the selected row's instrument; a
    // double click names the clicked base column, which must be the instrument's code or short name.
    // False when no book was asked for.
    bool OpenOrderBookOfRow(UINT command, int baseColumn = -1);
    // The chart of the row's instrument on its board (Ctrl+G, a double click on a quotes or trades row).
    bool OnOpenGraph();
    void OnHistory();
    void OnGroupOperation(UINT command);
    bool OnAccelNewOrder();
    void OnDeleteRecord();
    void RefreshTables();
    void ShowViewSettingsDialog();
    // The column chooser, the template saver and the template manager over the view (TableViewChoosers.cpp).
    void ShowColumnsDialog();
    void SaveAsTemplate(int kind);
    void ManageTemplates(int kind);
    // The view's columns as a column set: the shown ones in order, then the others hidden.
    std::vector<SColumnEntry> GetColumnEntries();
    void ApplyColumnEntries(const std::vector<SColumnEntry>& entries, bool numbering);
    void ApplyColumns(const std::vector<int>& columns);
    void ShowEditor(SEditRowRequest& request, int operation, int kind);
    // The first of I_SHORTNAME, I_NAME, I_SECCODE the row's table has, read from the request's row.
    std::string ReadRowText(const char* const* acronyms, int count);
    bool ConfirmLargeCopy();

    CIconedMenu m_popup;
    std::function<bool(const std::string&, const std::string&)> m_askCopy;

    // ---- the manual row order: rows dragged within the view (TableViewRowsOrder.cpp) ----
public:
    // Board -> instrument code -> position, for views of quotes and all trades (table types 1 and 2):
    // the order survives a reload of the table, whose keys change.
    using InstrumentOrder = std::map<std::string, std::map<std::string, int>>;

    // The frame's drop target asks these with the cursor's place and the keys held.
    bool CanDrop(const SDragDropData& data, POINT point) override;
    bool Drop(DWORD keyState, const SDragDropData& data, POINT point, DWORD& effect) override;
    void DragLeave() override;
    // A row of this view dragged to that point of the list: true when it would move there. With Shift
    // the rows from the dragged one to the one under the point are selected instead.
    bool OnDragOver(const SDragDropData& data, POINT listPoint, bool shift);
    // Moves the selected row next to the row under the point: before it when moved up, after it when
    // moved down. True when handled.
    bool OnDrop(POINT listPoint, bool shift);
    // "rows_order" under the element, while a manual order is set: every position of it.
    void SaveRowsOrder(Win32::CConfigNode& element) const;
    void LoadRowsOrder(const Win32::CConfigNode& element);
    const InstrumentOrder& GetInstrumentOrder() const { return m_instrumentOrder; }
    // The manual order's row keys and positions; empty without one.
    std::map<std::int64_t, int> GetRowsOrder() const;

private:
    bool IsInstrumentTable() const { return (m_tableType == 1 || m_tableType == 2) && !m_options.composite; }
    void InstallRowsOrder(const std::map<std::int64_t, int>& order);
    // The keys of the displayed rows of the instrument order's instruments, with their positions.
    std::map<std::int64_t, int> KeysOfInstrumentOrder();

    InstrumentOrder m_instrumentOrder;
};
