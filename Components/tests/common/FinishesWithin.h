#pragma once
// For tests of what may hang: runs the work on a thread of its own and gives up waiting after a time.

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace testing_support {

// False when `work` has not finished within the limit; its thread is then left behind.
inline bool FinishesWithin(std::function<void()> work, std::chrono::milliseconds limit) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([work = std::move(work), done] {
        work();
        done->set_value();
    }).detach();
    return finished.wait_for(limit) == std::future_status::ready;
}

}  // namespace testing_support
