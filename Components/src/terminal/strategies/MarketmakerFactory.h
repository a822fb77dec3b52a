#pragma once
// The market-maker robots of the terminal: at most four at work at once. A robot is made on the
// current server when none waits in the pool; a closed robot goes to the pool with its settings,
// journal and subscriptions and is handed out again before a new one is made. Robots live as long as
// the factory, which lives with the main window. GUI thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"

class CSettings;
class IMarketMakerMarket;
class IMarketMakerView;
class MarketMakerRobot;

// The robots' windows, made above the robots.
class IMarketMakerWindows {
public:
    virtual ~IMarketMakerWindows() = default;
    // The robot's view in a child frame of the parent window; throws Win32::CException when it could
    // not be made.
    virtual IMarketMakerView* OpenView(MarketMakerRobot& robot, HWND parent) = 0;
    virtual void ActivateView(IMarketMakerView& view) = 0;
    // The modal journal dialog over the active window.
    virtual void RunJournal(MarketMakerRobot& robot) = 0;
    // A box without owner.
    virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
    // An error of the event log with an empty caption.
    virtual void AddEvent(const std::string& text) = 0;
};

class MarketmakerFactoryImpl {
public:
    static constexpr std::size_t kMaxRobots = 4;

    struct SServices {
        // The current server's market; null when there is none.
        std::function<std::unique_ptr<IMarketMakerMarket>()> currentMarket;
        IMarketMakerWindows* windows = nullptr;
        // The named configurations live there; null: none are kept.
        CSettings* settings = nullptr;
        // Writes the settings file; null: CSettings::Save.
        std::function<void()> saveSettings;
        // The local time; null: the system's.
        std::function<SYSTEMTIME()> clock;
    };

    explicit MarketmakerFactoryImpl(SServices services);
    ~MarketmakerFactoryImpl();
    MarketmakerFactoryImpl(const MarketmakerFactoryImpl&) = delete;
    MarketmakerFactoryImpl& operator=(const MarketmakerFactoryImpl&) = delete;

    // "Робот маркет-мейкера": a robot and its view, or the refusal in a box.
    void OpenRobot(HWND parent);
    // Throws Win32::CException with four robots at work, or without a server.
    MarketMakerRobot& produce();
    // From the working robots to the pool; a robot that is not working: nothing.
    void release(MarketMakerRobot& robot);

    const std::vector<MarketMakerRobot*>& GetActiveRobots() const { return m_active; }
    std::size_t GetPooledCount() const { return m_pool.size(); }
    // Whether another working robot that quotes or still has orders in the market carries the
    // reference.
    bool IsReferenceTaken(const std::string& reference, const MarketMakerRobot& asking) const;

    IMarketMakerWindows& GetWindows() const { return *m_services.windows; }
    CSettings* GetSettings() const { return m_services.settings; }
    void SaveSettings() const;
    SYSTEMTIME Now() const;
    void SetClock(std::function<SYSTEMTIME()> clock) { m_services.clock = std::move(clock); }

private:
    SServices m_services;
    // Every robot made, in the order made; the robot's number is its place here plus one.
    std::vector<std::unique_ptr<MarketMakerRobot>> m_robots;
    std::vector<MarketMakerRobot*> m_active;
    std::vector<MarketMakerRobot*> m_pool;
};
