// Compiled with optimisation (see the test list), as the program ships: the exception log's frame
// chain must hold the frames of optimised code too.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/CrashFiles.h"
#include "common/TempDir.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/SehHandler.h"

namespace {

int* volatile g_chainNull = nullptr;
volatile int g_chainSink = 0;

// noipa: no clones, no inlining, no knowledge of the callers, so each is one frame of its own; the
// work after each call keeps the call from becoming a jump. The faulting function may keep its frame
// set-up off the path that faults, so the chain is looked for from its callers on.
__attribute__((noipa, no_sanitize("undefined"))) void Fault() {
    g_chainSink = *static_cast<volatile int*>(g_chainNull);
}
__attribute__((noipa)) void Inner() {
    Fault();
    g_chainSink = g_chainSink + 1;
}
__attribute__((noipa)) void Middle() {
    Inner();
    g_chainSink = g_chainSink + 1;
}
__attribute__((noipa)) void Outer() {
    Middle();
    g_chainSink = g_chainSink + 1;
}

// Whether `address` is a return address inside the small function that starts at `function`.
bool Inside(std::uintptr_t address, void (*function)()) {
    const auto start = reinterpret_cast<std::uintptr_t>(function);
    return address > start && address < start + 64;
}

class FrameChain : public testing_support::CrashFilesTest {};

}  // namespace

TEST_F(FrameChain, OptimisedCallersAppearInTheLogInOrder) {
    {
        CSehHandler scope;
        EXPECT_THROW(Outer(), Win32::CException);
    }
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(Dumps::GetFolder()))
        if (entry.path().extension() == ".log") log = testing_support::ReadAll(entry.path().string());
    ASSERT_NE(log, "");

    std::istringstream lines(log.substr(log.find("params... \n") + 11));
    std::vector<std::uintptr_t> returns;
    std::string frame, ret, rest;
    while (lines >> frame >> ret && std::getline(lines, rest))
        returns.push_back(std::stoull(ret, nullptr, 16));
    ASSERT_GE(returns.size(), 3u) << log;
    // Inner's frame returns into Middle, whose frame returns into Outer.
    const size_t first = Inside(returns[0], &Middle) ? 0 : 1;
    EXPECT_TRUE(Inside(returns[first], &Middle)) << log;
    EXPECT_TRUE(Inside(returns[first + 1], &Outer)) << log;
}
