// What the option graph reads of a running server controller: its tables, the calculator's model
// per underlying and the futures board's quotes and instruments.
#include "terminal/options/OptionGraphSources.h"

#include <gtest/gtest.h>

#include "terminal/options/CalculationOption.h"
#include "terminal/options/DeskTestSupport.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerTestSupport.h"
#include "terminal/tables/DataSource.h"

namespace {

TEST(OptionGraphSources, ReadTheFirstServersTablesModelAndFuturesQuotes) {
    server_test::SControllerBench bench(
        0, options_test::Catalog(), {}, [](CServerServiceFactories& services) {
            // The option calculator is supplied as one of the controller's services, and
            // GetCalculationOption below hands it out once the controller has started.
            services.Set(EServerService::OptionCalculator, MakeOptionCalculatorFactory());
        });
    bench.controller->Start();
    CCalculationOption* calculator = bench.controller->GetCalculationOption();
    ASSERT_NE(calculator, nullptr);
    calculator->AddEmitent("МануВо");
    ASSERT_TRUE(server_test::DispatchAnswer(
        *bench.controller,
        "|220^QUOTES_PSFU`0^" + options_test::FuturesRow(1, "WRIPH7", "МануВо", "102000") + "|"));
    bench.controller->NotifyDataLoadComplete();
    // The last two numbers are volatility and rate. They differ from the desk's defaults of 25 and
    // 10, so a source that returned the defaults would fail.
    calculator->SetOptionsCalcItems({{"МануВо", SOptionsCalcItem{0, 31.5, 7.25}}}, false);

    CServerOptionGraphSources sources(*bench.controller);
    ASSERT_NE(sources.GetDataSource(), nullptr);
    EXPECT_NE(sources.GetDataSource()->GetTable("QUOTES_PSFU*"), nullptr);
    const auto model = sources.GetOptionModel("МануВо");
    ASSERT_TRUE(model.has_value());
    EXPECT_DOUBLE_EQ(model->volatility, 31.5);
    EXPECT_DOUBLE_EQ(model->rate, 7.25);
    // An issuer without a calculator item gives no model at all, not a default one.
    EXPECT_FALSE(sources.GetOptionModel("СлобВо").has_value());
    // Comparing an optional with a number also checks that it holds one: an empty optional is
    // unequal to any value.
    EXPECT_EQ(sources.GetFuturesLast("WRIPH7"), 102000.0);
    EXPECT_FALSE(sources.GetFuturesLast("ZWREM7").has_value());
    EXPECT_FALSE(sources.GetPriceStep("ZWREM7").has_value()) << "an instrument the board lacks";
    // This bench sets up no margin client, and the source passes that on as null.
    EXPECT_EQ(sources.GetMarginClient(), nullptr);
}

}  // namespace
