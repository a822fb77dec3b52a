#pragma once
// "История. …": the trades of one instrument for a period, asked of the server's history service,
// topped up with the live trades of its all-trades table and shown newest first (or oldest first) in
// the owner-data list, with a sliding window of the last hours when the query has one. The table view
// underneath lends its columns, column filters, dictionaries, drawer and look; the rows are the view's
// own and never the table's.

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "terminal/backoffice/AllTradesHistory.h"
#include "terminal/backoffice/TradesHistoryRows.h"
#include "terminal/server/history/HistoryTypes.h"
#include "terminal/tableview/ui/TableView.h"

class CHistoryProvider;
namespace QvController {
class CDataConsumerSupport;
}

class CTableHistoryViewAllTrades : public CTableView {
public:
    // The most rows an answer may bring; the rest of a longer one is not asked for, and the title says so.
    static constexpr std::size_t kAnswerCap = 1000000;

    // `history` answers the query, `live` tells the table's new rows; either may be null.
    CTableHistoryViewAllTrades(const TableViewOptions& options, backoffice::STradesHistoryQuery query,
                               ITableViewServer& server, CHistoryProvider* history,
                               QvController::CDataConsumerSupport* live, HWND mainWindow = nullptr);
    ~CTableHistoryViewAllTrades() override;

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

    // The options' title, else "История. " and the table's caption, with the loading note until the
    // answer has ended (or the cap note once the answer was cut).
    std::string GetTitle() override;
    int GetLinkMode() const override { return kLinkReceiver; }
    // Only the linked instrument: the view follows it on its own table.
    LRESULT OnFrameMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void RebuildColumns() override;
    // A template of columns or of the look changes what the rows show.
    void ApplyTemplate(int kind, const std::string& name) override;
    // The table view's record, as the history kind: the desktop brings no such window back, since the
    // record does not carry the query.
    bool GetWindowDescription(CViewConfig& config, DWORD templateOnly) override;
    // The row menu: the look and column templates and the move to another desk. The rows are the
    // view's own, so nothing of the menu acts on a row of the table.
    HMENU BuildHistoryRowMenu();

    // The table's own rows are not shown: its events change nothing.
    void OnRowInserted(int, const QvDb2::CRow&, QvDb2::CTable&) override {}
    void OnRowChanged(int, const QvDb2::CRow&, QvDb2::CTable&) override {}
    void OnRowDeleted(int, const QvDb2::CRow&, QvDb2::CTable&) override {}
    void OnRowsReloaded(QvDb2::CTable&) override {}
    void OnRowsCleared(QvDb2::CTable&) override {}
    // The first refresh asks for the history; later ones (filters, columns) show the rows anew.
    void OnRefreshed() override;
    void OnDisconnected() override;

    const backoffice::CTradesHistoryRows& GetRows() const { return m_rows; }
    const backoffice::STradesHistoryQuery& GetQuery() const { return m_query; }
    const std::string& GetInstrument() const { return m_instrument; }
    bool IsNewestFirst() const { return m_newestFirst; }
    std::int32_t GetRequestNumber() const { return m_requestNumber; }
    // The shown row of a list item, in the order the list shows them; null outside.
    const backoffice::TradeRow* ShownRowOfItem(int item) const;
    // The local time the sliding window reads; null: the system's.
    void SetWindowClock(std::function<std::time_t()> clock) { m_windowClock = std::move(clock); }
    // Asks the server for the live trades of an instrument of the table (on) or lets them go (off);
    // given before the window is made. Null: the server sends them unasked.
    using LiveSubscription = std::function<void(const std::string& table, const std::string& code, bool on)>;
    void SetLiveSubscription(LiveSubscription subscribe);
    // The filter pop-up of a column; a test puts its own in. Null: the pop-up dialog.
    void SetFilterChooser(FilterPopupRunner chooser);
    // A sliding-window check, as its timer makes it each second.
    void CheckWindow();

    // What the history service and the live rows hand on.
    void OnHistoryRows(const SHistoryRows& rows);
    void OnHistoryEnd();
    void OnLiveRow(QvDb2::CTable& table, const QvDb2::CRow& row);
    void OnServerLoaded();
    void OnServerLost();

protected:
    int DisplayedRowCount() const override;

private:
    class CHistoryPart;
    class CLivePart;

    void RequestHistory();
    void SubscribeLive();
    void ClearRows();
    void ShowCount();
    void SendTitle();
    backoffice::SRowsFilter Filter();
    void TakeColumns();
    void Sort(bool ascending);
    void ShowHeaderMenu(int column);
    void ChooseColumnFilter();
    void ShowRowMenu();
    int TimeColumn() const;
    LRESULT OnGetDispInfo(NMLVDISPINFO& info);
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW& record);

    backoffice::STradesHistoryQuery m_query;
    std::unique_ptr<CHistoryPart> m_history;
    std::unique_ptr<CLivePart> m_live;
    backoffice::CTradesHistoryRows m_rows;
    std::string m_instrument;
    bool m_newestFirst = true;
    bool m_requested = false;
    bool m_capped = false;
    std::int32_t m_requestNumber = 0;
    std::int64_t m_lastMinute = -1;
    int m_clickedColumn = -1;
    std::function<std::time_t()> m_windowClock;
    FilterPopupRunner m_chooser;
    LiveSubscription m_subscribe;
    std::string m_subscribed;
    STableViewPage m_historyPage;
};
