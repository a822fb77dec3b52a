#pragma once
// The route services of a connector bench: work an outside system's thread posts waits for the
// bench's thread (the GUI thread's part), each item with the time it was handed over.
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "terminal/connectors/RouteTestSupport.h"

namespace bench_routes {

using Clock = std::chrono::steady_clock;

class CTimedRoutes : public route_test::CTestRoutes {
public:
    using CTestRoutes::CTestRoutes;
    CRouter* GetActiveRouter() override { return active ? active : CTestRoutes::GetActiveRouter(); }
    void PostToGui(std::function<void()> work) override {
        std::lock_guard<std::mutex> guard(m_lock);
        m_posted.emplace_back(Clock::now(), std::move(work));
    }
    // Runs what is queued; the latency of each item into `latencies` (microseconds).
    std::size_t Drain(std::vector<double>& latencies) {
        std::deque<std::pair<Clock::time_point, std::function<void()>>> posted;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            posted.swap(m_posted);
        }
        for (auto& [at, work] : posted) {
            work();
            latencies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - at).count());
        }
        return posted.size();
    }

    CRouter* active = nullptr;

private:
    std::mutex m_lock;
    std::deque<std::pair<Clock::time_point, std::function<void()>>> m_posted;
};

}  // namespace bench_routes
