#pragma once
// What both book windows are to their child frame: the view of one instrument's book on a server
// connection, made in the frame, restored from a desktop's element, following the linked windows
// and taking the template managers' records of its own kind; a viewer of its book and a consumer of
// its connection's tables. GUI thread only, but OnOrderBookChanged.

#include <map>
#include <memory>
#include <string>

#include "platform/ui/Window.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/controls/ChildFrameView.h"
#include "terminal/orderbook/OrderBookExcelExport.h"
#include "terminal/orderbook/OrderBookRecords.h"
#include "terminal/orderbook/OrderBookViewBase.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/templates/TemplateApply.h"

class CServerController;
class CViewConfig;
namespace Win32 {
class CConfigNode;
}

class COrderBookWindow : public COrderBookViewBase,
                         public platform::ui::WindowImpl,
                         public IChildFrameView,
                         public IOrderBookViewer,
                         public QvController::CDataConsumer {
public:
    // From the main window: a template manager's "Применить ко всем окнам" (a record) or OK (none),
    // with the kind of template in lParam.
    static constexpr UINT kApplyTemplateMessage = WM_USER + 76;

    // ---- IChildFrameView ----
    bool LoadState(const Win32::CConfigNode* element) override { return RestoreConfiguration(element); }
    LRESULT OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    HWND CreateViewWindow(HWND parent, const RECT& rect, DWORD style) override;
    void Activate(bool) override {}
    int GetViewType() const override { return kViewOrderBook; }
    int GetLinkMode() const override { return kLinkReceiver; }

    // ---- CDataConsumer ----
    void OnRowDeleted(QvDb2::CTable&, const QvDb2::CRow&) override {}
    void OnTableCleared(QvDb2::CTable&) override {}

    // ---- configuration ----
    virtual std::unique_ptr<Win32::CConfigNode> SaveConfiguration(bool shortForm) = 0;
    virtual bool RestoreConfiguration(const Win32::CConfigNode* element) = 0;

    // The text a list cell shows (`column` from 0 as the list counts it).
    virtual std::string CellText(int item, int column) = 0;

protected:
    // `templateKind`: the template managers' records the book takes; `title`: its window's text.
    COrderBookWindow(int serverIndex, std::string board, std::string code, int templateKind,
                     const char* title);

    // Null while the connection is not there.
    CServerController* Server() const;
    HWND Frame() const;
    // A template manager's record of the book's kind; none: the book's own template again by name.
    virtual void ApplyTemplateMessage(const STemplateApply* record) = 0;
    // The instrument of a linked window: 0 when it is the one shown, 1 otherwise.
    virtual LRESULT ChangeInstrument(const SLinkedSelection& selection) = 0;
    // The window was made.
    virtual void OnCreate() = 0;
    // The frame's record of the book: `kind`, the instrument, the books' shared column widths, the
    // element and the export's settings as the exporter holds them, which `exported` then takes.
    bool DescribeBook(CViewConfig& config, DWORD shortForm, int kind, const std::map<int, int>& widths,
                      const IOrderBookExcelExport* excel, SOrderBookExExportSettings& exported);
    // Whether the quote table's catalog shows the bid and ask totals: a book shows those then instead of
    // summing its levels.
    static void FindTableTotals(CServerController& server, const std::string& quoteTable, bool& bid,
                                bool& ask);
    // LVN_GETDISPINFO of a list: the cell's text into the list's buffer, cut to its size.
    void PutCellText(NMLVDISPINFO& info);

private:
    int m_templateKind;
    const char* m_title;
    std::string m_cellText;
};
