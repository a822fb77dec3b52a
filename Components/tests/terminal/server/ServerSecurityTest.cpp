// The server controller's security context as its messages use it: an encrypted envelope that the
// provider refuses is shown as a security error and dropped, and the messages after it are taken.
#include <gtest/gtest.h>

#include <string>

#include "terminal/app/EventLog.h"
#include "terminal/protocol/WireNotation.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/controller/CommMessage.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

// The item lives on this stack frame and is handled before the call returns, so a test can check
// the outcome at once. Release gives up the creator's reference; the item holds its own.
void DispatchSealedFrame(CServerController& controller, const std::string& frame) {
    auto* message = new QvComm2::CMessage(frame.data(), static_cast<int>(frame.size()));
    QvController::CCommMessageSingleMessage item(message);
    message->Release();
    controller.DispatchCommMessage(item);
}

TEST(ServerSecurity, AnEnvelopeThatDoesNotDecryptIsShownAsASecurityErrorAndTheNextMessageIsTaken) {
    server_test::SControllerBench bench;
    CServerController& controller = *bench.controller;
    controller.OpenSecurity((std::string(TEST_PROVIDERS) + "/QvSecTest10.so").c_str(), "", "trader",
                            "server");
    ASSERT_TRUE(controller.HasSecurity());

    std::string sealed;
    // Sealed before the bad envelope is sent, so the good payload is ready and any error seen
    // later comes from dispatching.
    ASSERT_TRUE(
        controller.EncryptDecrypt(protocol_test::Wire("200^52^10:15:00^15.12.2026"), sealed, true, nullptr));
    ASSERT_TRUE(bench.host.errors.empty());

    EXPECT_NO_THROW(
        DispatchSealedFrame(controller, protocol_test::Wire("|500^qv`a.a.qv`1^3^bm90IGEgcGFja2V0|")));
    ASSERT_EQ(bench.host.errors.size(), 1u);
    const server_test::CTestHost::SError& shown = bench.host.errors[0];
    EXPECT_EQ(shown.caption, "Ошибка безопасности");
    // Only the beginning is compared, since what follows the line break is not fixed by this test.
    EXPECT_EQ(shown.text.rfind("Ошибка безопасности.\n", 0), 0u) << shown.text;
    EXPECT_EQ(shown.kind, kEventSecError);
    EXPECT_TRUE(shown.log);
    EXPECT_TRUE(shown.show);

    // The same header with a payload the provider made itself. The time and date fields come out
    // joined in reverse order, and the error count stays at 1.
    DispatchSealedFrame(controller,
                        protocol_test::Wire("|500^qv`a.a.qv`1^3^") + sealed + protocol_test::Wire("|"));
    EXPECT_EQ(controller.GetServerTime(), "15.12.2026 10:15:00");
    EXPECT_EQ(bench.host.errors.size(), 1u);
}

}  // namespace
