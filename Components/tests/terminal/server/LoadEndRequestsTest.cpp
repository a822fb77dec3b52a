// What the first server's controller asks for once the server's initial load has ended: the news
// list, the forex and index rows again, and the margin calls, each in one send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/server/ServerTestSupport.h"

namespace {

TEST(LoadEndRequests, TheNewsListTheIndexRowsAndTheMarginCallsFollowTheLoad) {
    server_test::SControllerBench bench(
        0, server_test::CatalogDocument("  <MONEY_DEMAND type=\"19\" name=\"M\"><struct><I_RID num=\"0\"/>"
                                        "</struct></MONEY_DEMAND>\n"));
    bench.controller->Start();
    bench.controller->OnInitialLoadEnd();
    // The test catalog has INDEXES and no FE; its margin-call category is subscribed with 101.
    EXPECT_EQ(bench.controller->notSent,
              (std::vector<std::string>{protocol_test::Wire("|120^NEWS`1^~3`!2|"),
                                        protocol_test::Wire("|500^qv`..qv`1^1^124^INDEXES~1|"),
                                        protocol_test::Wire("|101^MONEY_DEMAND|")}));
}

}  // namespace
