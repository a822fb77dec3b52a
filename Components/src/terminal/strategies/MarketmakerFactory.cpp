/*
 * Lends market-maker robots out and takes them back. produce() moves a pooled or newly made robot
 * to the active list and release() returns it to the pool, while m_robots keeps owning it
 * throughout. The active list also settles whether the limit is reached and whether an order
 * reference is in use.
 */
#include "terminal/strategies/MarketmakerFactory.h"

#include <algorithm>

#include "platform/kernel/Time.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/foundation/Exception.h"
#include "terminal/strategies/MarketMakerRobot.h"

MarketmakerFactoryImpl::MarketmakerFactoryImpl(SServices services) : m_services(std::move(services)) {}

// Defined here because destroying the owned robots needs the complete MarketMakerRobot, which the
// header only forward-declares.
MarketmakerFactoryImpl::~MarketmakerFactoryImpl() = default;

void MarketmakerFactoryImpl::OpenRobot(HWND parent) {
    try {
        produce().ShowView(parent);
    } catch (const Win32::CException& e) {
        GetWindows().ShowMessage(e.GetMessage(), e.GetWhere());
    }
}

MarketMakerRobot& MarketmakerFactoryImpl::produce() {
    if (m_active.size() >= kMaxRobots)
        throw Win32::CException("MarketmakerFactoryImpl::produce(",
                                "Нельзя запускать более 4-х роботов в одном терминале!");
    MarketMakerRobot* robot = nullptr;
    if (!m_pool.empty()) {
        robot = m_pool.front();
        m_pool.erase(m_pool.begin());
    } else {
        std::unique_ptr<IMarketMakerMarket> market =
            m_services.currentMarket ? m_services.currentMarket() : nullptr;
        if (!market) throw Win32::CException("MarketmakerFactoryImpl::produce(", "Нет сервера.");
        // Robots never leave m_robots and the pool is empty here, so every earlier robot is
        // active: with three active the new one gets 4, the highest the limit above allows.
        const int number = static_cast<int>(m_robots.size()) + 1;
        robot =
            m_robots.emplace_back(std::make_unique<MarketMakerRobot>(*this, number, std::move(market))).get();
    }
    m_active.push_back(robot);
    return *robot;
}

void MarketmakerFactoryImpl::release(MarketMakerRobot& robot) {
    const auto found = std::find(m_active.begin(), m_active.end(), &robot);
    // A repeated release ends here, so the pool cannot hold one robot twice and hand it out to two
    // callers.
    if (found == m_active.end()) return;
    m_active.erase(found);
    m_pool.push_back(&robot);
}

bool MarketmakerFactoryImpl::IsReferenceTaken(const std::string& reference,
                                              const MarketMakerRobot& asking) const {
    return std::any_of(m_active.begin(), m_active.end(), [&](const MarketMakerRobot* robot) {
        const bool inMarket = robot->IsRunning() || !robot->GetLiveOrders().empty();
        // Skipping the asking robot keeps its own reference from counting as taken.
        return robot != &asking && inMarket && robot->GetSettings().orderref == reference;
    });
}

void MarketmakerFactoryImpl::SaveSettings() const {
    if (m_services.saveSettings)
        m_services.saveSettings();
    else if (m_services.settings)
        m_services.settings->Save();
}

SYSTEMTIME MarketmakerFactoryImpl::Now() const {
    if (m_services.clock) return m_services.clock();
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now;
}
