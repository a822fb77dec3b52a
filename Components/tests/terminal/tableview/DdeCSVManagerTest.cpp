/*
 * Checks that every holder of a use shares one counted DDE manager, which is gone once the last
 * holder lets go, and that managers made at different ticks carry different service names.
 */
#include "terminal/tableview/DdeCSVManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace {

TEST(DdeCSVManager, OneManagerLivesWhileAnybodyHoldsIt) {
    // The instance and its count belong to the whole process, so this holds only if no earlier
    // test has left a use behind.
    ASSERT_EQ(CDdeCSVManager::GetInstance(), nullptr);
    std::optional<CDdeCSVManagerUse> controller(std::in_place);
    CDdeCSVManager* shared = controller->Get();
    ASSERT_NE(shared, nullptr);
    {
        CDdeCSVManagerUse view1, view2;
        EXPECT_EQ(view1.Get(), shared);
        EXPECT_EQ(view2.Get(), shared);
        EXPECT_EQ(CDdeCSVManager::GetUseCount(), 3);
    }
    EXPECT_EQ(CDdeCSVManager::GetInstance(), shared) << "closing every view keeps the controller's manager";
    { CDdeCSVManagerUse exportTick; }
    EXPECT_EQ(CDdeCSVManager::GetUseCount(), 1) << "the export tick leaves the count as it was";
    controller.reset();
    EXPECT_EQ(CDdeCSVManager::GetInstance(), nullptr);
    EXPECT_EQ(CDdeCSVManager::GetUseCount(), 0);
    CDdeCSVManager::Release();
    EXPECT_EQ(CDdeCSVManager::GetUseCount(), 0) << "a release without a use does not go below 0";
}

TEST(DdeCSVManager, ManagersMadeAtDifferentTicksGetDifferentServiceNames) {
    std::string first;
    {
        CDdeCSVManagerUse use;
        first = use.Get()->GetInstanceName();
        EXPECT_EQ(first.rfind("TESSAMAR_", 0), 0u);
        EXPECT_FALSE(use.Get()->IsServerRegistered());
    }
    // The first manager is gone by now. The pause lets the tick move on, as two managers made
    // within one tick could get the same name.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    CDdeCSVManagerUse again;
    EXPECT_NE(again.Get()->GetInstanceName(), first);
}

}  // namespace
