#pragma once
// Orders and levels of the chart's trade-info marks moved to another price or cancelled. A move
// never leaves two live orders nor none unsaid: it cancels the order or level, waits for the server
// to confirm the cancel on the row, and only then places the rest at the new price; a cancel that is
// refused, not answered in time or overtaken by a fill places nothing and says so, as does a new
// order that does not go. Every cancel and placing leaves through the order gate. GUI thread only.

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

#include "terminal/orders/OrderTicket.h"
#include "terminal/tables/values/Row.h"

class CGraphWindow;
class CServerController;
namespace QvDb2 {
class CTable;
}

class CTradeMarkMover {
public:
    // A cancel the server has not confirmed by then places nothing.
    static constexpr std::chrono::seconds kCancelTimeout{15};
    // The window timer that looks for unanswered cancels.
    static constexpr UINT_PTR kTimerId = 0x4D56;

    // What a mark stands for on the server: its row, table and instrument.
    struct SMarkRow {
        int kind = 0;
        std::int64_t key = 0;
        std::string market, secCode, table;
        QvDb2::CRow row;
        double minStep = 0;
        double price = 0;  // the mark's own price
        bool buy = false;
        int client = -1;
        int quantity = 0;
        bool margin = false;
    };

    CTradeMarkMover(CGraphWindow& window, CServerController* server);
    ~CTradeMarkMover();

    // The mark's row; false when the mark, its instrument entry in the chart's configuration, its
    // table, row or instrument is missing.
    bool FindMarkRow(std::int64_t key, const std::string& modelName, SMarkRow& found) const;
    // Moves the mark's order or level to `level`; false when nothing was sent. `dropped`: the line
    // was dragged there, which always asks first (a drag is easily made by a hand that meant a click).
    bool Move(std::int64_t key, const std::string& modelName, double level, bool dropped);
    // Cancels the mark's order or level, asked as its cancel asks; false when nothing was sent.
    bool Delete(std::int64_t key, const std::string& modelName);
    // "Задать уровень": the level dialog over the mark, then the move.
    void EditLevel(std::int64_t key, const std::string& modelName);

    // A row of a table the chart follows.
    void OnRow(const QvDb2::CTable& table, const QvDb2::CRow& row);
    // The window's timer.
    void OnTimer();
    bool IsWaiting(std::int64_t key) const { return m_pending.count(key) > 0; }
    std::size_t GetWaitingCount() const { return m_pending.size(); }

private:
    struct SPending {
        SMarkRow mark;
        double level = 0;
        double executionPrice = 0;
        double deflection = 0;
        std::string expiry;
        QvOrder::CReplaceGate gate;
        std::chrono::steady_clock::time_point deadline;
    };

    bool IsLive(const SMarkRow& mark) const;
    // The one question of a move, asked for a drop and when the "order" warning or the level's own is
    // on; the new order or level then goes without a question of its own. True to go on.
    bool AskMove(const SMarkRow& mark, double level, bool dropped) const;
    // Sends the cancel of the order or level through the gate; `asked`: without its own question.
    bool SendCancel(const SMarkRow& mark, bool asked) const;
    // The cancel came back: the rest at the new level.
    void PlaceAgain(SPending& pending);
    void Tell(const std::string& text) const;
    void StartTimer();
    void StopTimerWhenIdle();
    std::string PriceFormat(const SMarkRow& mark) const;

    CGraphWindow& m_window;
    CServerController* m_server;
    std::map<std::int64_t, SPending> m_pending;
    bool m_timer = false;
};
