// The program's routes as the connectors post work to the GUI: the queue is the process's, so work
// still waiting when the routes go must not run against them.
#include <gtest/gtest.h>

#include <memory>

#include "terminal/app/CallbackQueue.h"
#include "terminal/program/ControllerSlot.h"
#include "terminal/program/ProgramRoutes.h"

namespace {

TEST(ProgramRoutes, WorkPostedToTheGuiRunsWhileTheRoutesLiveAndIsDroppedWithThem) {
    program::CControllerSlot slot;
    int ran = 0;
    auto routes = std::make_unique<program::CProgramRoutes>([](int) { return nullptr; }, slot);
    routes->PostToGui([&] { ++ran; });
    CCustomCallbackQueue::Instance().Process();
    EXPECT_EQ(ran, 1);

    auto held = std::make_shared<int>(0);
    routes->PostToGui([&, held] { ++ran; });
    routes.reset();
    CCustomCallbackQueue::Instance().Process();
    EXPECT_EQ(ran, 1);
    // The dropped work's captures went with it.
    EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
