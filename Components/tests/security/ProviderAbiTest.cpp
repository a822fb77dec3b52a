// qvsec-abi-check on the test provider of each kind, on a provider that breaks the interface, and on a
// library that is no provider at all.

#include <gtest/gtest.h>

#include <string>

#include "common/Shell.h"

namespace {

// The library path is quoted, while the options are left bare for the shell to split into
// arguments. Standard error is merged into the captured output.
testing_support::ShellResult Check(const std::string& library, const std::string& options = "") {
    return testing_support::Shell(std::string(ABI_CHECK) + " '" + library + "' " + options + " 2>&1");
}

TEST(ProviderAbi, TheTestProviderConformsAsEachKindItPlays) {
    for (const char* file : {"QvSecTest10.so", "QvSecTest12.so"}) {
        const auto result = Check(std::string(TEST_PROVIDERS) + "/" + file, "--own trader --peer server");
        EXPECT_EQ(result.status, 0) << result.output;
        EXPECT_EQ(result.output.find("FAILED"), std::string::npos) << result.output;
        // The tool prints this line as ok only after a successful commit, so it also proves that
        // the self-test got that far.
        EXPECT_NE(result.output.find("ok: the output is base64 text"), std::string::npos) << result.output;
    }
}

TEST(ProviderAbi, NamesWhatABrokenProviderGetsWrong) {
    const auto result =
        Check(std::string(TEST_PROVIDERS) + "/QvSecTestBroken.so", "--own trader --peer server");
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find("FAILED: kind 66 exports all of its names; missing: QvSecAbortTransactEx"),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("FAILED: kind 66 exports none of the others; also: QvSecSignEx"),
              std::string::npos)
        << result.output;
    // The missing QvSecAbortTransactEx is one of the six calls CheckSelfTest needs, so it stops
    // before opening a context.
    EXPECT_NE(result.output.find("FAILED: the self-test needs the context and transaction calls"),
              std::string::npos)
        << result.output;
}

TEST(ProviderAbi, RefusesALibraryThatIsNoProvider) {
    // Without --own and --peer the self-test is not run.
    const auto result = Check(QVSSLPRO_PATH);
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find("FAILED: QvSecSystemType is exported"), std::string::npos) << result.output;
    // The tool lists names in sorted order, so this one has to come first to follow "also: "
    // directly.
    EXPECT_NE(result.output.find("also: QvSSLCloseSSLContext"), std::string::npos) << result.output;
    // A failed dlopen ends the tool at once with status 1.
    EXPECT_EQ(Check("/no/such/provider.so").status, 1);
}

}  // namespace
