#pragma once
// The dynamic orders of one server controller: the rows of its local table DYNAMIC_ORDERS that the
// terminal trades by itself. A volatility order keeps a limit order on an option at its theoretical
// price for a fixed volatility and moves it when the futures moves; a position order buys or sells
// the contracts that bring a modelled position's Greek to a target, and again when it drifts. Every
// order and cancel goes through the order gate (checks, confirmation, signing), never from inside a
// table notification: the work is posted. The rows outlive the connection in "dynamicorders.xml" of
// the controller's data folder, put back and linked to their server orders at the next load. GUI
// thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "terminal/app/settings/Settings.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/server/ServerServices.h"

namespace QvDb2 {
class CTable;
class CRow;
}  // namespace QvDb2

class CServerController;
class CServerDataSource;

// One order a dynamic order asks for.
struct SDynamicOrderPlacement {
    int clientId = 0;
    std::string board;
    std::string code;
    bool buy = true;
    double price = 0;
    int quantity = 0;
    std::string account;
    std::string reference;  // "do<key>"
    int serverIndex = 0;
};

// Where the manager's orders go; the program's order gate unless a test gives its own.
struct SDynamicOrderGate {
    // True when the order was sent.
    std::function<bool(const SDynamicOrderPlacement&)> place;
    std::function<bool(const std::string& board, const std::string& code, std::int64_t orderCode,
                       int serverIndex)>
        cancel;
    // Runs the work after the current notification, on the GUI thread.
    std::function<void(std::function<void()>)> post;
    std::function<void(const std::string& caption, const std::string& text)> showError;
    std::function<int(int serverIndex)> currentClient;
};
// The gate over orderbook::PlaceOrder and delOrder.
SDynamicOrderGate MakeProgramOrderGate();

class CCalculationOption;

class CDynamicOrdersManager : public QvController::CDataConsumer, public IServerService {
public:
    // Condition codes of DYNAMIC_ORDERS.
    static constexpr int kNew = 20;
    static constexpr int kActive = 13;
    static constexpr int kCancelRequested = 16;
    // Passes of one position-order run: one contract a pass.
    static constexpr int kMaxPasses = 11;

    CDynamicOrdersManager(CServerController& controller, SDynamicOrderGate gate);
    ~CDynamicOrdersManager() override;

    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;
    void OnDataLoadComplete() override { OnInitialLoadComplete(); }
    void OnDisconnected() override;
    void OnInitialLoadComplete();
    // Where the rows are kept between connections.
    std::string KeptRowsPath();

    // The theoretical price of an option of the board at that volatility (percent); NaN without its
    // quote or its futures' quote.
    double GetTheoreticalPrice(const std::string& board, const std::string& code, double volatility);
    // `price` down onto the grid of `step`, exactly for decimal steps; a step of 0 or less keeps it.
    static double RoundDownToStep(double price, double step);
    // The key of a new row of DYNAMIC_ORDERS: after the table's rows and after the key of every
    // "do<key>" reference among the server's option orders, which an earlier run, whose keys began
    // at 0 as well, may have left; so no order of it is ever taken for a new order's.
    std::int64_t NextKey() const;
    // The cap asked at each drift (the program gives the user's setting).
    void SetDriftRunsSource(std::function<int()> source) { m_driftRunsSource = std::move(source); }
    // The day a drift run counts against, "yyyy-mm-dd" by default.
    void SetToday(std::function<std::string()> today) { m_today = std::move(today); }

private:
    // The real order last linked to a volatility order, as the order table told it.
    struct SLinked {
        std::int64_t code = -1;
        int condition = 0;
        double price = 0;
        int remainder = 0;
        bool buy = true;
        int clientId = 0;
        std::string account;
    };
    struct SDriftRuns {
        std::string day;
        int runs = 0;
    };

    // The futures' price and the rate of its base asset (10 without a calculator item).
    struct SUnderlying {
        double last = 0;
        double rate = 0;
    };
    bool ReadUnderlying(const std::string& futuresCode, SUnderlying& underlying);
    static double OptionPrice(const QvDb2::CTable& options, const QvDb2::CRow& option,
                              const SUnderlying& underlying, double volatility);

    void OnOrderChanged(const QvDb2::CRow& order);
    // The order's state into the link of the dynamic order `key`; the link as it is now.
    SLinked Link(std::int64_t key, const QvDb2::CRow& order, const QvDb2::CRow& dynamic);
    void StoreLink(std::int64_t key, const SLinked& linked, bool condition);
    void OnDynamicOrderChanged(const QvDb2::CRow& row, bool changed);
    void ProcessVolatilityOrder(const QvDb2::CRow& row, bool changed);
    void ProcessPositionOrder(const QvDb2::CRow& row, bool changed);
    void OnUnderlyingQuote(const QvDb2::CRow& quote);
    void OnModelledPositionChanged(const QvDb2::CRow& row);

    // Through the gate's queue, which outlives the manager: work still queued when it goes is dropped.
    void Post(std::function<void()> work);
    void PlaceFirstOrder(std::int64_t key);
    void PlaceReplacement(std::int64_t key, const SLinked& replaced);
    void RunPositionOrder(std::int64_t key);
    void PostPositionRun(std::int64_t key);

    QvDb2::CTable* Find(const char* name) const;
    // The row of the key; false when the table holds none.
    bool ReadDynamicRow(std::int64_t key, QvDb2::CRow& row) const;
    void Store(std::int64_t key, const std::function<void(QvDb2::CRow&, const QvDb2::CTable&)>& fill);
    // The theoretical price on the instrument's grid; NaN or 0 and below place nothing.
    double GridPrice(const std::string& board, const std::string& code, double volatility);
    double MinStep(const std::string& board, const std::string& code);
    bool IsMyOrder(const QvDb2::CRow& order, const QvDb2::CRow& dynamic, std::int64_t key) const;
    void Fail(std::int64_t key, const std::string& why);
    void TellUnmanagedOrders();
    // A kept row that is still working: its order live, or its first order or replacement on the way.
    bool IsWorking(const QvDb2::CTable& table, const QvDb2::CRow& row) const;
    void SaveRows();
    // The kept rows the table lacks stored back, and each working one linked to its server order again.
    void RestoreRows();
    void Relink(std::int64_t key);
    // The cancel of the dynamic order's real order, sent after the notification.
    void PostCancel(const QvDb2::CRow& dynamic, std::int64_t orderCode);
    double ModelledGreek(const std::string& group, const std::string& greek, bool& found) const;

    CServerController& m_controller;
    SDynamicOrderGate m_gate;
    // Held while the manager lives; what it posted asks it before running.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    CServerDataSource* m_dataSource = nullptr;
    // The tables by name and the instruments' price steps by "board code", as first found.
    mutable std::map<std::string, QvDb2::CTable*, std::less<>> m_tables;
    std::map<std::string, double> m_minSteps;
    bool m_subscribed = false;
    bool m_storing = false;
    bool m_modelling = false;
    // Set while the kept rows are put back: their stores are neither traded nor saved.
    bool m_restoring = false;
    bool m_saveFailureTold = false;
    std::map<std::int64_t, SLinked> m_linked;
    // Volatility orders whose cancel was sent for a re-pricing: the order code awaited.
    std::map<std::int64_t, std::int64_t> m_repricing;
    // (dynamic order, order code) of the orders a re-pricing replaced.
    std::set<std::pair<std::int64_t, std::int64_t>> m_retired;
    // Volatility orders the user withdrew: a re-pricing under way places nothing more.
    std::set<std::int64_t> m_withdrawn;
    // The client each placed dynamic order went as.
    std::map<std::int64_t, int> m_clients;
    std::map<std::int64_t, SDriftRuns> m_driftRuns;
    std::map<std::int64_t, bool> m_runPosted;
    // Unless told otherwise, the settings' default.
    std::function<int()> m_driftRunsSource = [] { return CSettings::kDefaultDynamicOrderDriftRuns; };
    std::function<std::string()> m_today;
};

// `driftRuns`, when given, is each manager's daily cap of drift runs.
ServerServiceFactory MakeDynamicOrdersFactory(std::function<SDynamicOrderGate()> gate = MakeProgramOrderGate,
                                              std::function<int()> driftRuns = {});
