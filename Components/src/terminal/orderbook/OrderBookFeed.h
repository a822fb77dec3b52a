#pragma once
// The order-book monitor of one server connection, fed from its tables: the quote rows of the books
// somebody watches go into the monitor; the first book of an instrument asks the server for its rows
// (a history request) and for their changes (122), the last one withdraws that (123); the book tables
// start (106) and stop (103) with their first and last book; every open request goes out again after
// each completed initial load, so nothing is sent while the connection is down.

#include <map>
#include <memory>
#include <string>

#include "terminal/orderbook/OrderBookMonitor.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/server/ServerServices.h"
#include "terminal/server/history/HistoryConsumer.h"

class CServerController;

class COrderBookMonitorConsumer : public COrderBookMonitor,
                                  public QvController::CDataConsumer,
                                  public CHistoryConsumer,
                                  public IServerService {
public:
    explicit COrderBookMonitorConsumer(CServerController& controller);
    ~COrderBookMonitorConsumer() override;

    // ---- CDataConsumer ----
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;
    void OnRowDeleted(QvDb2::CTable& table, const QvDb2::CRow& row) override;
    void OnTableCleared(QvDb2::CTable& table) override;
    void OnDataLoadComplete() override;

    // ---- CHistoryConsumer ----
    void OnHistoryRows(const SHistoryRequest& request, const SHistoryRows& rows) override;
    void OnHistoryEnd(const SHistoryRequest&) override {}

    // The time of a history row as "HH:MM:SS" and "DD.MM.YYYY"; a stamp with no local time gives
    // -01 for each part of the time and 00 for each part of the date.
    static void FormatStamp(std::int64_t stamp, std::string& time, std::string& date);

protected:
    const QvDb2::CTable* FindTable(const std::string& name) const override;
    void OnSubscribe(const std::string& table, const std::string& board, const std::string& code,
                     bool firstBookOfTable) override;
    void OnUnsubscribe(const std::string& table, const std::string& board, const std::string& code,
                       bool lastBookOfTable) override;

private:
    // Table, then code, then board.
    struct SKeyOrder {
        bool operator()(const SOrderBookKey& a, const SOrderBookKey& b) const {
            if (a.tableName != b.tableName) return a.tableName < b.tableName;
            if (a.code != b.code) return a.code < b.code;
            return a.board < b.board;
        }
    };

    bool Online();
    void Send(const std::string& table, const std::string& text);
    void SendSubscribe(const std::string& table, const std::string& code, std::int32_t number);
    void RequestBookHistory(const std::string& table, const std::string& board, const std::string& code);

    CServerController& m_controller;
    std::int32_t m_counter = 1;
    std::map<SOrderBookKey, std::int32_t, SKeyOrder> m_subscriptions;
};

ServerServiceFactory MakeOrderBookMonitorFactory();
