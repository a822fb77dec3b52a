#pragma once
// The market-maker robot: it keeps a sell above and a buy below the price of a source instrument
// (multiplied into the destination's price, the spread laid around it) as limit orders in a
// destination instrument, and moves them once that price has passed a threshold: all its orders are
// cancelled first, and the new pair goes only when the last of them is gone. It watches the source's
// quotes and the destination's orders and portfolio as a data consumer of the server it was made for,
// knows its orders by the reference it puts on them, keeps its position within two caps, quotes only
// inside a daily period of local time and journals every step (the last 700).
//
// What the robot needs of its server (the tables, the model and the order gate) stays behind
// IMarketMakerMarket, and what it shows behind IMarketMakerView, so the rules here are tested without
// a server or a window. GUI thread only; a modal question of the gate pumps messages, so table changes
// may arrive in the middle of a step and the robot's state holds between any two calls out.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/app/model/Records.h"
#include "terminal/app/settings/MarketMakerSettings.h"
#include "terminal/protocol/controller/DataConsumer.h"

namespace QvDb2 {
class CTable;
class CRow;
}  // namespace QvDb2
namespace QvModel {
class CModel;
}
class MarketmakerFactoryImpl;

// One of the robot's tables: its name (empty: the market has none) and, for the quotes table, the
// columns of I_LAST, I_LOTSIZE and I_NAME (-1 unknown).
struct SMMTableInfo {
    std::string name;
    std::int32_t lastColumn = -1;
    std::int32_t lotSizeColumn = -1;
    std::int32_t nameColumn = -1;
};

struct SMMTablesInfo {
    SMMTableInfo quotes;     // of the source market
    SMMTableInfo trades;     // of the source market; never subscribed
    SMMTableInfo orders;     // of the destination market
    SMMTableInfo portfolio;  // of the destination market
};

struct SMMOrderInfo {
    std::int32_t direction = 0;  // 3 buy, 4 sell
    double price = 0.0;
    std::int32_t remainder = 0;
};

struct SMMJournalEntry {
    std::uint64_t serial = 0;  // counts every entry of the robot's life, so a reader knows what is new
    std::string status;
    SYSTEMTIME time{};
    std::string text;
};

// The order numbers met last: a set and the queue of its insertions. Inserting a new number while
// `limit` - 1 are held drops the oldest, so at most `limit` - 1 stay.
class MMOrderNumberSet {
public:
    explicit MMOrderNumberSet(std::size_t limit) : m_limit(limit) {}
    // True when the number was not there.
    bool InsertIfNew(std::int64_t number);
    void Insert(std::int64_t number) { InsertIfNew(number); }
    void Erase(std::int64_t number);
    bool Contains(std::int64_t number) const { return m_numbers.count(number) != 0; }
    std::size_t Size() const { return m_numbers.size(); }
    void Clear();

private:
    std::size_t m_limit;
    std::set<std::int64_t> m_numbers;
    std::deque<std::int64_t> m_order;
};

// The pair around a reference price: the spread's share above it for the ask, the rest below for the
// bid, both rounded down to the destination's price step.
struct SMMQuotes {
    double ask = 0.0;
    std::int32_t sellQuantity = 0;
    double bid = 0.0;
    std::int32_t buyQuantity = 0;
};
SMMQuotes CalcQuotes(const SMMSettings& settings, double reference, const SSecurityInfo& destination);
// The price as a whole number of the instrument's steps, down or up; a price within a hair of a step
// is that step, and the result carries no more decimals than the step. An unknown instrument (row id
// -1) or a step that is no positive number leaves the price as it is.
double RoundToPriceStep(double price, const SSecurityInfo& instrument, bool down);

// printf into a string of at most 511 characters, for the journal and the window's texts.
std::string MarketMakerFormat(const char* format, ...);

// What the robot needs of the server it was made for.
class IMarketMakerMarket {
public:
    struct SOrder {
        std::int32_t client = 0;
        std::string market;
        std::string code;  // the instrument's I_NAME
        bool buy = true;
        double price = 0.0;
        std::int32_t quantity = 0;
        std::string account;
        std::string reference;
    };

    virtual ~IMarketMakerMarket() = default;
    virtual QvController::CDataConsumerSupport* GetConsumers() = 0;
    // The market's table of that catalog kind (1 quotes, 2 trades, 10 portfolio, 11 orders); empty
    // when it has none.
    virtual std::string GetMarketTableName(const std::string& market, int kind) = 0;
    // Null when the server has no such table.
    virtual QvDb2::CTable* GetTable(const std::string& name) = 0;
    virtual const QvModel::CModel& GetModel() = 0;
    virtual bool IsConnectionActive() = 0;
    // Through the order gate: true when it went.
    virtual bool PlaceOrder(const SOrder& order) = 0;
    // True when the cancel was handed to the route.
    virtual bool CancelOrder(const std::string& market, const std::string& code, std::int64_t number) = 0;
};

// What the robot shows in its window.
class IMarketMakerView {
public:
    virtual ~IMarketMakerView() = default;
    // The controls from the robot's settings.
    virtual void LoadFromRobot() = 0;
    virtual void ShowPrices(double sourceAsk, double sourceBid, double ask, double bid) = 0;
    virtual void ShowPosition(int position) = 0;
    virtual void ShowOrderTotals(std::int64_t buyCount, std::int64_t buyVolume, std::int64_t sellCount,
                                 std::int64_t sellVolume) = 0;
    // A box owned by the window: caption "Ошибка!", an OK button.
    virtual void ShowError(const std::string& text) = 0;
    // A box owned by the window with the window's title as its caption, an OK button.
    virtual void ShowNotice(const std::string& text) = 0;
    // What the robot waits for, kept in sight while it waits; empty once it does not.
    virtual void ShowWaiting(const std::string& text) = 0;
};

// The open journal dialog.
class IMarketMakerJournal {
public:
    virtual ~IMarketMakerJournal() = default;
    // The entries added since the last call; with `reset` the text is emptied and all are shown.
    virtual void AppendLines(bool reset) = 0;
};

class MarketMakerRobot : public QvController::CDataConsumer, public SMMTablesInfo {
public:
    static constexpr std::size_t kJournalLimit = 700;
    static constexpr std::size_t kSeenLimit = 500;
    static constexpr std::size_t kCancelLimit = 100;

    // The statuses, as the journal and the window show them.
    static constexpr const char* kInitialized = "Инициализирован";
    static constexpr const char* kWorking = "Работает";
    static constexpr const char* kPaused = "Приостановлен";
    static constexpr const char* kStopped = "Остановлен";

    // Cancel sides.
    enum ESide { kAllSides = 0, kSellSide = 1, kBuySide = 2 };

    // Registers with the market's consumers; no table is subscribed yet. `number` (1 to 4) goes into
    // the order references.
    MarketMakerRobot(MarketmakerFactoryImpl& owner, int number, std::unique_ptr<IMarketMakerMarket> market);
    ~MarketMakerRobot() override;
    MarketMakerRobot(const MarketMakerRobot&) = delete;
    MarketMakerRobot& operator=(const MarketMakerRobot&) = delete;

    // The open view comes to the front, else a view is made in a child frame of the parent. A robot
    // left without a view goes back to the pool.
    void ShowView(HWND parent);
    // The view is closing: the robot stops and goes back to the pool.
    void Close();
    // Nothing while it runs. A new reference replaces the settings' one when asked, or when another
    // robot carries it.
    void Start(bool newReference);
    void Stop();
    void StopWithError(const std::string& text);
    // The whole record, then the view reloads; a running robot starts again with the record's
    // reference.
    void ApplySettings(const SMMSettings& settings);
    void CancelOrders(int side);
    // The modal journal dialog, unless one is open.
    void ShowJournal();
    void ClearJournal();
    void AddJournalLine(const std::string& text);
    // The working period once a second: a running robot leaves the market when it ends, and quotes
    // again when it begins.
    void CheckWorkingPeriod();

    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                  bool changed) override;
    void OnDisconnected() override;

    // ---- read by the view and the dialogs ----
    const SMMSettings& GetSettings() const { return m_settings; }
    // The name the settings were saved under.
    void SetConfigurationName(const std::string& name) { m_settings.name = name; }
    bool IsRunning() const { return m_running; }
    const std::string& GetStatus() const { return m_status; }
    const std::deque<SMMJournalEntry>& GetJournal() const { return m_journal; }
    IMarketMakerJournal* GetJournalDialog() const { return m_journalDialog; }
    void SetJournalDialog(IMarketMakerJournal* dialog) { m_journalDialog = dialog; }
    IMarketMakerView* GetView() const { return m_view; }
    IMarketMakerMarket& GetMarket() const { return *m_market; }
    MarketmakerFactoryImpl& GetOwner() const { return m_owner; }
    int GetNumber() const { return m_number; }
    double GetReferencePrice() const { return m_reference; }
    int GetPosition() const { return m_position; }
    bool IsWaiting() const { return m_waiting; }
    std::size_t GetPendingCount() const { return m_pending.size(); }
    const std::map<std::int64_t, SMMOrderInfo>& GetLiveOrders() const { return m_live; }
    // The destination instrument as the model knows it.
    SSecurityInfo GetDestination() const;

private:
    struct SPending {
        std::int32_t direction;
        std::int32_t quantity;
    };

    void Subscribe();
    // Throws Win32::CException, journalled, when the current quote cannot be read.
    void ReadCurrentQuotes();
    void Requote();
    void QuoteStep();
    bool SendOrder(bool buy, double price, std::int32_t quantity);
    void ReadPosition();
    void ShowOrderTotals();
    // The window's sign of the wait for the working period, or none.
    void ShowWaiting();
    std::string WaitingText() const;
    // "hh:mm до hh:mm" of the working period.
    std::string PeriodText() const;
    void Reconfigure();
    void OnQuoteRow(QvDb2::CTable& table, const QvDb2::CRow& row);
    void OnOrderRow(QvDb2::CTable& table, const QvDb2::CRow& row);
    bool InWorkingPeriod() const;
    // A new order of the side keeps the position, with every live and pending order of that side
    // filled, inside the cap.
    bool WithinCap(bool buy, std::int32_t quantity) const;
    [[noreturn]] void Fail(const std::string& text);

    MarketmakerFactoryImpl& m_owner;
    int m_number;
    std::unique_ptr<IMarketMakerMarket> m_market;
    IMarketMakerView* m_view = nullptr;
    SMMSettings m_settings;
    double m_reference = 0.0;
    double m_sourceBid = 0.0;
    double m_sourceAsk = 0.0;
    double m_previousReference = 0.0;
    bool m_waiting = false;
    // Orders handed to the gate whose rows have not come yet, oldest first.
    std::deque<SPending> m_pending;
    MMOrderNumberSet m_seen{kSeenLimit};
    int m_position = 0;
    std::string m_sourceName;  // the source's I_NAME
    bool m_running = false;
    MMOrderNumberSet m_cancelRequested{kCancelLimit};
    std::map<std::int64_t, SMMOrderInfo> m_live;
    std::string m_status = kInitialized;
    std::deque<SMMJournalEntry> m_journal;
    std::uint64_t m_journalSerial = 0;
    IMarketMakerJournal* m_journalDialog = nullptr;
};
