#pragma once
// COrderBookView: the classic order book, an MDI child view of one instrument's levels in one of
// three layouts (diagonal, vertical, horizontal) under the instrument's caption, with a fast order
// panel that can show below them.
// A book notice only counts a change; a paint or the timer rebuilds the levels, lays them out and
// puts the current client's own orders of the view's server on them. A click hands a level to the
// fast order panel, a double click opens the order ticket on it; its menu reaches the stop-loss,
// take-profit and alert editors, the cancel of own orders, the settings
// dialog, the templates and the desktops. GUI thread only, but OnOrderBookChanged.

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Window.h"
#include "terminal/controls/ChildFrameView.h"
#include "terminal/controls/ui/IconedMenu.h"
#include "terminal/controls/ui/MemListViewCtrl.h"
#include "terminal/controls/ui/MsgListGrabber.h"
#include "terminal/orderbook/OrderBookClassic.h"
#include "terminal/orderbook/OrderBookClassicSettings.h"
#include "terminal/orderbook/OrderBookExcelExport.h"
#include "terminal/orderbook/OrderBookViewBase.h"
#include "terminal/orderbook/ui/FastOrderPanel.h"
#include "terminal/orderbook/ui/OrderBookWindow.h"
#include "terminal/orderbook/ui/SecurityPanel.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/tables/RowEditRequest.h"
#include "terminal/templates/TemplateApply.h"

class CServerController;
namespace QvDb2 {
class CTableRepresentationBase;
}
namespace Win32 {
class CConfigNode;
}

class COrderBookView : public COrderBookWindow {
public:
    static constexpr int kWindowKind = 1;
    static constexpr int kListId = 830;
    static constexpr UINT_PTR kRefreshTimer = 1;
    // Commands of the menu.
    static constexpr UINT kStopLossCommand = 455;
    static constexpr UINT kTakeProfitCommand = 41107;
    static constexpr UINT kAlertCommand = 41113;
    static constexpr UINT kSettingsCommand = 41102;
    static constexpr UINT kFastPanelCommand = 41103;
    static constexpr UINT kDeleteOrdersCommand = 41104;
    static constexpr UINT kGroupOrderCommand = 41105;
    static constexpr UINT kGroupStopLossCommand = 41108;
    static constexpr UINT kGroupTakeProfitCommand = 41109;
    static constexpr UINT kExportSettingsCommand = 33098;
    static constexpr UINT kFirstWorkspaceCommand = 41000;
    static constexpr UINT kFirstTemplateCommand = 43000;
    static constexpr UINT kManageTemplatesCommand = 43201;

    // Registers with the consumers of the current server; widths, when given, are copied.
    COrderBookView(int serverIndex, std::string board, std::string code,
                   const std::map<int, int>* columnWidths = nullptr);
    ~COrderBookView() override;

    // ---- IChildFrameView ----
    std::string GetTitle() override;
    bool GetWindowDescription(CViewConfig& config, DWORD shortForm) override;

    // ---- IOrderBookViewer ----
    void OnOrderBookChanged(COrderBookSubscription* book) override;

    // ---- CDataConsumer ----
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;
    void OnDataLoadComplete() override;
    void OnDisconnected() override;

    // ---- data ----
    // Rebuilds the levels when the book changed since the last rebuild.
    void RefreshRows();
    void ArrangeRows();
    // False when the orders table lacks a column the own orders need.
    bool UpdateOwnOrders();
    void BindPanels();
    void BindOrdersTable();
    void BuildExportData();
    // The exporter takes the window's settings; the window keeps what the exporter holds from then on.
    void SetExcelExport(std::unique_ptr<IOrderBookExcelExport> exporter);
    IOrderBookExcelExport* GetExcelExport() const { return m_excel.get(); }
    const SOrderBookExportData& GetExportSnapshot() const { return m_export; }

    // ---- template ----
    // Null: the kind's default template.
    void ApplyTemplate(const COrderBookViewSettings* settings);
    void ApplyTemplateByName(const std::string& name);
    // WM_USER+76 of the classic books' template manager: the record's settings under its name, or
    // the template of its name; without a record the book's own template again by name.
    void ApplyTemplateMessage(const STemplateApply* record) override;
    void BuildColumns();
    COrderBookViewSettings& GetTemplate() { return m_template; }

    // ---- configuration ----
    std::unique_ptr<Win32::CConfigNode> SaveConfiguration(bool shortForm) override;
    bool RestoreConfiguration(const Win32::CConfigNode* element) override;

    // ---- mouse, menu, commands ----
    void SelectLevel(int item, int column);
    void OnDoubleClick(int item, int column);
    // The menu as it would show now, built into the view's popup menu; null when the market is not
    // among the chosen ones.
    HMENU BuildContextMenu(int item, int column);
    void OnCommand(UINT command);
    // The level a list cell shows; null where there is none.
    const SOrderBookRow* LevelAt(int item, int column) const;

    // ---- state ----
    const std::vector<SOrderBookRow>& GetRows() const { return m_rows; }
    const SOrderBookClassicShape& GetShape() const { return m_shape; }
    const SOrderBookClassicTotals& GetTotals() const { return m_totals; }
    HWND GetList() const { return m_list.m_hWnd; }
    CFastOrderPanel& GetFastOrderPanel() { return m_fastPanel; }
    CSecurityPanel& GetSecurityPanel() { return m_securityPanel; }
    bool IsFastPanelShown() const { return m_fastPanelShown; }
    COrderBookSubscription* GetSubscription() const { return m_book; }
    int GetSelectedItem() const { return m_selectedItem; }
    // The list's cell text (list column 0 is the hidden one).
    std::string CellText(int item, int column) override;
    // The kind of list column `column` (from 1); 0 for none.
    int ColumnId(int column) const { return m_template.GetVisibleFieldId(column - 1); }
    static void GetLastFrameSize(int& width, int& height);
    static void ResetLastFrameSize();
    static const std::map<int, int>& GetSharedColumnWidths();

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void OnCreate() override;
    void Subscribe();
    void Unsubscribe();
    void OnPaint();
    void OnSize(int width, int height);
    void OnTimer();
    void StoreColumnWidths();
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW& draw);
    void DrawGrid(HDC dc);
    void DrawTotals(HDC dc);
    LRESULT ChangeInstrument(const SLinkedSelection& selection) override;
    bool MarketChosen();
    SEditRowRequest LevelRequest(int tableKind, int kind, int item, int column);
    void OnStopOrder(UINT command);
    void OnDeleteOrders();
    void OnGroupOperation(UINT command);
    void OnSettings();
    void OnToggleFastPanel();
    void ShowExportSettings();
    void OnContextMenu(int x, int y);
    void PostExportState();

    COrderBookSubscription* m_book = nullptr;
    std::map<int, int> m_columnWidths;
    std::vector<SOrderBookRow> m_rows;
    SOrderBookClassicShape m_shape;
    int m_shownDepth = 0;
    CMsgListGrabber<CMemListViewCtrl> m_list;
    CFastOrderPanel m_fastPanel;
    CSecurityPanel m_securityPanel;
    int m_securityPanelHeight = 0;  // as the panel was made
    CIconedMenu m_menu;
    HFONT m_listFont = nullptr;
    HFONT m_boldFont = nullptr;
    std::atomic<int> m_seenChanges{0};
    std::atomic<int> m_changes{0};
    COrderBookViewSettings m_template;
    bool m_fastPanelShown = false;
    RECT m_fastPanelRect{};
    int m_selectedItem = -1;
    int m_selectedColumn = -1;
    SOrderBookClassicTotals m_totals;
    std::string m_totalsTable;
    std::string m_ordersTable;
    std::string m_securitiesTable;
    std::unique_ptr<QvDb2::CTableRepresentationBase> m_ownOrders;
    int m_ownColumns[6] = {-1, -1, -1,
                           -1, -1, -1};  // I_RID, I_CLIENT_NAME, condition, price, size, short name
    std::string m_ownOrdersTable;
    SOrderBookExportData m_export;
    std::unique_ptr<IOrderBookExcelExport> m_excel;
    SOrderBookExExportSettings m_exportSettings;
    int m_workspace = -1;
    bool m_placed = false;  // the configuration has sized the frame
    std::string m_title;
    // The cells of the paint in progress, for the grid drawn after it.
    std::vector<RECT> m_cells;
};
