/*
 * Runs real robots from the real factory against in-memory tables, so a test can play both the
 * exchange and the user. A helper such as Quote, Order or Position first writes the row into its
 * table and then announces it through the shared consumers, which is how a running robot learns of
 * it. What the robot sends comes back through CTestMarket into the shared state, and what it shows
 * lands in the recording view and windows. No order is answered by itself: after a placement the
 * test must echo it, and after a cancel it must send the row that ends the order.
 */
#pragma once
// A market-maker robot over tables made in the test: the demo board's quotes, orders and portfolio
// tables, a model with one instrument, a clock the test sets, and every order and cancel the robot
// hands to the gate recorded (and answered as the test says).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "terminal/app/Model.h"
#include "terminal/foundation/Exception.h"
#include "terminal/strategies/MarketMakerRobot.h"
#include "terminal/strategies/MarketmakerFactory.h"
#include "terminal/tables/Table.h"

namespace mm_test {

// The board's tables, its model and what the gate was handed.
struct SMarketState {
    QvController::CDataConsumerSupport consumers;
    QvModel::CModel model{nullptr};
    // The tables are held by pointer, so the raw pointers GetTable hands out stay valid while the
    // map grows. A test erases an entry to make that table unavailable.
    std::map<std::string, std::unique_ptr<QvDb2::CTable>> tables;
    std::vector<IMarketMakerMarket::SOrder> placed;
    std::vector<std::int64_t> cancelled;
    bool acceptOrders = true;
    bool acceptCancels = true;
    // Called inside PlaceOrder, as the gate's modal question lets rows in.
    std::function<void()> whilePlacing;

    // A column's position in the list becomes its field index, and the SetField calls below rely
    // on that order. A table made under a name already in use replaces and destroys the old one.
    QvDb2::CTable& Table(const std::string& name,
                         const std::vector<std::pair<const char*, VARTYPE>>& columns) {
        std::vector<QvDb2::CColumn> made;
        std::uint32_t i = 0;
        for (const auto& [acronym, type] : columns)
            made.emplace_back(i++, acronym, type, acronym, 20, acronym, 0, 0, true, 10, false, false);
        auto table = std::make_unique<QvDb2::CTable>(nullptr, name.c_str(), "", -1, true, false);
        table->SetColumns(made.data(), static_cast<int>(made.size()));
        table->Open();
        return *(tables[name] = std::move(table));
    }
};

// Holds only a reference, so several markets can share one state, which must outlive them all.
class CTestMarket : public IMarketMakerMarket {
public:
    explicit CTestMarket(SMarketState& state) : m_state(state) {}
    QvController::CDataConsumerSupport* GetConsumers() override { return &m_state.consumers; }
    std::string GetMarketTableName(const std::string& market, int kind) override {
        // An empty name means that there is no such table; a test sets the source market to PSFU
        // to get this answer.
        if (market != "TQBR") return {};
        switch (kind) {
            case 1:
                return "QUOTES_TQ";
            case 10:
                return "PORTFOLIO_TQ";
            case 11:
                return "ORDERS_TQ";
            default:
                return {};
        }
    }
    QvDb2::CTable* GetTable(const std::string& name) override {
        const auto found = m_state.tables.find(name);
        return found == m_state.tables.end() ? nullptr : found->second.get();
    }
    const QvModel::CModel& GetModel() override { return m_state.model; }
    bool IsConnectionActive() override { return true; }
    bool PlaceOrder(const SOrder& order) override {
        // The callback is taken out before it runs, so an order placed from inside it does not
        // start it again. It runs before the answer is chosen and before this order is recorded,
        // so anything it places would stand earlier in the list.
        if (m_state.whilePlacing) std::exchange(m_state.whilePlacing, nullptr)();
        if (!m_state.acceptOrders) return false;
        m_state.placed.push_back(order);
        return true;
    }
    bool CancelOrder(const std::string&, const std::string&, std::int64_t number) override {
        if (!m_state.acceptCancels) return false;
        m_state.cancelled.push_back(number);
        return true;
    }

private:
    SMarketState& m_state;
};

// What the robot showed.
class CRecordingView : public IMarketMakerView {
public:
    void LoadFromRobot() override { ++loads; }
    void ShowPrices(double sourceAsk, double sourceBid, double ask, double bid) override {
        prices = {sourceAsk, sourceBid, ask, bid};
    }
    void ShowPosition(int value) override { position = value; }
    void ShowOrderTotals(std::int64_t buyCount, std::int64_t buyVolume, std::int64_t sellCount,
                         std::int64_t sellVolume) override {
        totals = {buyCount, buyVolume, sellCount, sellVolume};
    }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    void ShowNotice(const std::string& text) override { notices.push_back(text); }
    // The latest text replaces the one before, and an empty text takes the sign away. Errors and
    // notices pile up instead, so tests can count them.
    void ShowWaiting(const std::string& text) override { waiting = text; }
    std::string waiting;

    int loads = 0;
    std::vector<double> prices;
    int position = 0;
    std::vector<std::int64_t> totals;
    std::vector<std::string> errors;
    std::vector<std::string> notices;
};

class CRecordingWindows : public IMarketMakerWindows {
public:
    IMarketMakerView* OpenView(MarketMakerRobot&, HWND) override {
        if (failView) throw Win32::CException("CMarketMakerView", "no template");
        // The view lives on the heap, so the pointer returned stays valid when the vector grows.
        // Views are never removed here, so their indexes follow the order of opening, even after a
        // robot is closed.
        return &views.emplace_back(std::make_unique<CRecordingView>()).operator*();
    }
    void ActivateView(IMarketMakerView&) override { ++activations; }
    void RunJournal(MarketMakerRobot&) override { ++journals; }
    void ShowMessage(const std::string& text, const std::string& caption) override {
        messages.push_back(caption + ": " + text);
    }
    void AddEvent(const std::string& text) override { events.push_back(text); }

    bool failView = false;
    std::vector<std::unique_ptr<CRecordingView>> views;
    int activations = 0;
    int journals = 0;
    std::vector<std::string> messages;
    std::vector<std::string> events;
};

// Every time falls on the same day and the fields not set stay 0, so going from 23:59:59 to
// 0:00:00 steps back within that day.
inline SYSTEMTIME At(int hour, int minute, int second) {
    SYSTEMTIME time{};
    time.wYear = 2026;
    time.wMonth = 3;
    time.wDay = 2;
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    time.wSecond = static_cast<WORD>(second);
    return time;
}

// KPPM ("ПромУра") of TQBR, step 0.01, lot 1, quoted 55.67/55.69 around 55.68; the trader is client 2.
class CRig {
public:
    static constexpr std::int32_t kClient = 2;

    CRig() {
        state.model.AddMarket("TQBR", "Акции Т+", 0, 1, "RUB", "SHARES");
        state.model.AddInstrument(
            "TQBR", SSecurityInfo("ПромУра", "KPPM", "TQBR", 1, 12, 0.01, 0, "RUB", "", "N", "", ""));
        const std::vector<std::pair<const char*, VARTYPE>> quoteColumns = {
            {"I_RID", VT_I4}, {"I_NAME", VT_BSTR}, {"TRADEBOARD", VT_BSTR}, {"I_LAST", VT_R8},
            {"I_BID", VT_R8}, {"I_ASK", VT_R8},    {"I_LOTSIZE", VT_I4}};
        state.Table("QUOTES_TQ", quoteColumns);
        state.Table("QUOTES_TQ*", quoteColumns);
        state.Table("ORDERS_TQ", {{"I_RID", VT_I8},
                                  {"I_SECCODE", VT_BSTR},
                                  {"I_PRICE", VT_R8},
                                  {"I_DIRECTION", VT_I4},
                                  {"I_ORDER_CONDITION", VT_I4},
                                  {"I_CLIENT_NAME", VT_UI4},
                                  {"I_REMAINDER_SIZE", VT_I4},
                                  {"I_ORDERREF", VT_BSTR}});
        state.Table("PORTFOLIO_TQ", {{"I_RID", VT_I4},
                                     {"I_CLIENT_NAME", VT_UI4},
                                     {"I_SHORTNAME", VT_BSTR},
                                     {"I_SECCODE", VT_BSTR},
                                     {"I_PLANNED_PORTFOLIO", VT_R8}});
        SetQuote(55.68, 55.67, 55.69);
        MarketmakerFactoryImpl::SServices services;
        // Each call makes a new market over the one state. The lambdas keep the rig's address, so
        // a rig must stay where it was made.
        services.currentMarket = [this] { return std::make_unique<CTestMarket>(state); };
        services.windows = &windows;
        // The time is read at each call, so assigning to now is enough to move the robots' clock.
        services.clock = [this] { return now; };
        factory = std::make_unique<MarketmakerFactoryImpl>(std::move(services));
    }

    // A working robot with its view, set up on KPPM with the spread 0.1 split in halves, a threshold
    // of 0.05, one lot a side and caps of 100.
    MarketMakerRobot& Open() {
        factory->OpenRobot(nullptr);
        // The newest robot is the last in the list. This needs fewer than four open robots, since
        // a fifth is refused and the list stays as it was.
        MarketMakerRobot& robot = *factory->GetActiveRobots().back();
        robot.ApplySettings(Settings());
        return robot;
    }
    static SMMSettings Settings() {
        // The caps, the working period and the order reference are not set here and keep the
        // defaults of SMMSettings.
        SMMSettings s;
        s.src_market = s.dest_market = "TQBR";
        s.src_instrument = s.dest_instrument = "ПромУра";
        s.mul = 1;
        s.spread = 0.1;
        // The percentage of the spread that goes above the reference: 55.68 + 0.05 = 55.73 to sell
        // and 55.68 - 0.05 = 55.63 to buy.
        s.spread_askbid = 50;
        // The move of the reference that brings a requote: from 55.68, a price of 55.72 changes
        // nothing and 55.73 does.
        s.price_step = 0.05;
        s.asksize = s.bidsize = 1;
        s.client_code = kClient;
        s.selected_account = "L01";
        return s;
    }
    CRecordingView& View(std::size_t robot = 0) { return *windows.views.at(robot); }

    // The quote row as it stands (the index table too) and told to the robots.
    void SetQuote(double last, double bid, double ask) {
        for (const char* name : {"QUOTES_TQ", "QUOTES_TQ*"}) {
            // Both tables must still exist, because looking up an erased name gives an empty
            // pointer.
            QvDb2::CTable& table = *state.tables[name];
            QvDb2::CRow row(table);
            row.SetField(0, CVarType(12));
            row.SetField(1, CVarType("KPPM"));
            row.SetField(2, CVarType("TQBR"));
            row.SetField(3, CVarType(last));
            row.SetField(4, CVarType(bid));
            row.SetField(5, CVarType(ask));
            row.SetField(6, CVarType(10));
            Store(table, row);
        }
    }
    void Quote(double last, double bid, double ask) {
        // The row is stored before it is announced, so a robot that reads the table while handling
        // the update finds the new prices.
        SetQuote(last, bid, ask);
        QvDb2::CTable& table = *state.tables["QUOTES_TQ"];
        state.consumers.DoUpdate(table, table.GetRow(CVarType(12)), table.GetRow(CVarType(12)), true);
    }
    // An order row of the reference (the robot's own by default).
    void Order(std::int64_t number, int direction, int condition, double price, int remainder,
               std::string reference = {}) {
        QvDb2::CTable& table = *state.tables["ORDERS_TQ"];
        QvDb2::CRow row(table);
        // The number is the row's key, so a second call with it changes the same order. The tests
        // send condition 12 for a live order, and 14 or 16 for one that is finished or gone.
        row.SetField(0, CVarType(static_cast<long long>(number)));
        row.SetField(1, CVarType("KPPM"));
        row.SetField(2, CVarType(price));
        row.SetField(3, CVarType(direction));
        row.SetField(4, CVarType(condition));
        row.SetField(5, CVarType(static_cast<ULONG>(kClient)));
        row.SetField(6, CVarType(remainder));
        // The default is the reference of the first active robot, so one must be open. With
        // several robots, pass the reference of the one meant.
        if (reference.empty()) reference = factory->GetActiveRobots().front()->GetSettings().orderref;
        row.SetField(7, CVarType(reference.c_str()));
        Store(table, row);
        state.consumers.DoUpdate(table, row, row, false);
    }
    // The echoes of every order placed so far, numbered from `first`, live.
    void EchoPlaced(std::int64_t first) {
        // The robot may place more orders while an echo is handled. The size is therefore read
        // again on each pass, so those are echoed too, and Order takes its arguments by value, so
        // they survive if the list is reallocated. After the first pair, EchoPlaced(501) makes the
        // sell 501 and the buy 502, as the sell is placed first.
        for (std::size_t i = m_echoed; i < state.placed.size(); ++i)
            Order(first++, state.placed[i].buy ? 3 : 4, 12, state.placed[i].price, state.placed[i].quantity,
                  state.placed[i].reference);
        m_echoed = state.placed.size();
    }
    void Position(double planned) {
        QvDb2::CTable& table = *state.tables["PORTFOLIO_TQ"];
        QvDb2::CRow row(table);
        // The row id is fixed, so each call replaces the position instead of adding a second row.
        row.SetField(0, CVarType(1));
        row.SetField(1, CVarType(static_cast<ULONG>(kClient)));
        row.SetField(2, CVarType("ПромУра"));
        row.SetField(3, CVarType("KPPM"));
        row.SetField(4, CVarType(planned));
        Store(table, row);
        state.consumers.DoUpdate(table, row, row, true);
    }

    // The journal's texts, oldest first.
    static std::vector<std::string> Journal(const MarketMakerRobot& robot) {
        std::vector<std::string> lines;
        for (const SMMJournalEntry& entry : robot.GetJournal()) lines.push_back(entry.text);
        return lines;
    }
    static long Count(const MarketMakerRobot& robot, const std::string& text) {
        const auto lines = Journal(robot);
        return std::count(lines.begin(), lines.end(), text);
    }
    std::vector<std::string> Sides() const {
        std::vector<std::string> sides;
        for (const auto& order : state.placed)
            sides.push_back((order.buy ? "B " : "S ") + std::to_string(order.price));
        return sides;
    }

    SMarketState state;
    CRecordingWindows windows;
    SYSTEMTIME now = At(12, 0, 0);
    // Declared after the state, the windows and the clock, so it is destroyed before them. The
    // robots' markets refer to the state, which must still be there when they go.
    std::unique_ptr<MarketmakerFactoryImpl> factory;

private:
    static void Store(QvDb2::CTable& table, const QvDb2::CRow& row) {
        const QvDb2::CRow* stored = nullptr;
        // changeRow fails when the table has no row with this key yet, and only then is the row
        // inserted.
        if (!table.changeRow(row, &stored, nullptr, true)) table.insertRow(row, true);
    }
    // Index of the first placed order not yet echoed. If a test clears the placed list after an
    // echo, this still holds the old count, and the next EchoPlaced skips that many new orders.
    std::size_t m_echoed = 0;
};

}  // namespace mm_test
