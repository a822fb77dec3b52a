/*
 * Raises real processor faults and checks that each one becomes a Win32::CException after a log
 * and a dump have been left in the folder given to Dumps. Except for the last test, the tests
 * share a fixture that points this folder into a temporary directory; they fault, list the seh.*
 * files there, and read the log as text and the dump through lldb. A fault runs either on a Worker
 * thread or under a CSehHandler that the test opens itself. The last test raises nothing: it lays
 * stack frames out in memory and counts the lines that CSehHandler::FormatLog makes of them.
 */
#include "terminal/foundation/SehHandler.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/Sync.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/System.h"
#include "terminal/foundation/Thread.h"

namespace fs = std::filesystem;
using testing_support::ReadAll;
using testing_support::Shell;

namespace {

// The faults themselves, hidden from the sanitizers' own checks so that the processor raises them.
// Through volatile objects, so that the optimiser can neither see the null pointer or the zero nor
// drop the faulting instruction.
int* volatile g_null = nullptr;
volatile int g_zero = 0;
volatile int g_sink = 0;

__attribute__((noinline, no_sanitize("undefined"))) void ReadNull() {
    g_sink = *static_cast<volatile int*>(g_null);
}

__attribute__((noinline, no_sanitize("undefined"))) void DivideByZero() { g_sink = 100 / g_zero; }

// On x86 the trap is the ud2 instruction, an invalid opcode, hence the c000001d expected for it
// below.
__attribute__((noinline)) void IllegalInstruction() { __builtin_trap(); }

// The crash files of a folder, by name.
std::set<std::string> CrashFilesIn(const std::string& folder) {
    std::set<std::string> names;
    std::error_code error;
    // Given an error code, the iterator over a folder that does not exist compares equal to the
    // end instead of throwing, so a folder the capture has not made yet reads as holding no files.
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().filename().string().rfind("seh.", 0) == 0) names.insert(entry.path().string());
    return names;
}

std::set<std::string> CrashFiles() { return CrashFilesIn(Dumps::GetFolder()); }

// The crash folder is one of the test's own, not yet made: the capture makes it.
class CrashFilesTest : public ::testing::Test {
protected:
    testing_support::TempDir m_home;
    void SetUp() override { Dumps::SetFolder(m_home.folder() + "Log/"); }
    // The folder is set through a static call, so without this it would still name this test's
    // directory after the fixture is gone.
    void TearDown() override { Dumps::SetFolder({}); }
    void RemoveAll() {
        // CrashFiles returns a finished set, so the removal does not change a directory that is
        // still being walked.
        for (const auto& name : CrashFiles()) fs::remove(name);
    }
};

// Carries any callable to a thread. The finished flag is set only after the body returns normally,
// so it stays false when a fault cuts the body short; it is atomic because the worker writes it
// and the test reads it.
class Worker : public Win32::CThread {
public:
    explicit Worker(std::function<void()> body) : m_body(std::move(body)) {}
    std::atomic<bool> finished{false};

protected:
    int Run() override {
        m_body();
        finished = true;
        return 7;
    }
    std::string GetName() const override { return "crash worker"; }

private:
    std::function<void()> m_body;
};

// Standard input comes from /dev/null so that lldb cannot wait for a key, and standard error is
// joined to the output so that a search for "error:" sees both.
std::string Lldb(const std::string& dump, const std::string& commands) {
    return Shell("lldb --batch -c '" + dump + "' " + commands + " </dev/null 2>&1").output;
}

}  // namespace

TEST_F(CrashFilesTest, WorkerThatDereferencesNullLeavesBothFilesAndTheProgramGoesOn) {
    // Neither the lambda nor Worker::Run opens a CSehHandler, so this test relies on the capture
    // that Win32::CThread puts around Run.
    Worker worker([] { ReadNull(); });
    worker.Start();
    ASSERT_TRUE(worker.Wait(10000));
    EXPECT_FALSE(worker.finished);
    const auto files = CrashFiles();
    ASSERT_EQ(files.size(), 2u);
    // The set is sorted and both names share one stamp, so ".log" comes before ".mdmp": the first
    // entry is the log and the last the dump.
    const std::string log = *files.begin(), dump = *files.rbegin();
    const std::regex name(R"(.*/seh\.\d{8}\.\d{6}\.\d{3}\.(log|mdmp))");
    EXPECT_TRUE(std::regex_match(log, name)) << log;
    // Cutting the 4 characters of ".log" and the 5 of ".mdmp" leaves the common stem, which must
    // be the same for the pair.
    EXPECT_EQ(log.substr(0, log.size() - 4), dump.substr(0, dump.size() - 5));
    // Only the user reads them: the dump holds the process's memory. Nothing lands beside the program.
    for (const std::string& file : {log, dump})
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << file;
    EXPECT_EQ(fs::path(log).parent_path().string() + "/", m_home.folder() + "Log/");
    EXPECT_TRUE(CrashFilesIn(Win32::GetModuleDirectory(nullptr)).empty());

    const std::string text = ReadAll(log);
    std::smatch m;
    // Group 1 is the fault address, group 2 the module path in quotes, group 3 the rip. A frame
    // line is an upper-case base pointer and five lower-case words: the return address and four
    // parameters. The last plus demands at least one frame, and regex_match allows no text after
    // the frames.
    const std::regex layout(
        "SEH c0000005 at ([0-9a-f]{16}), base: [0-9a-f]{16} '([^']+)'\n"
        "rax: [0-9a-f]{16}, rbx: [0-9a-f]{16}, rcx: [0-9a-f]{16}, rdx: [0-9a-f]{16}, rsi: [0-9a-f]{16}, rdi: "
        "[0-9a-f]{16}\n"
        "r8: [0-9a-f]{16}, r9: [0-9a-f]{16}, r10: [0-9a-f]{16}, r11: [0-9a-f]{16}, r12: [0-9a-f]{16}, r13: "
        "[0-9a-f]{16}, r14: [0-9a-f]{16}, r15: [0-9a-f]{16}\n"
        "rbp: [0-9a-f]{16}, rsp: [0-9a-f]{16}, rip: ([0-9a-f]{16}), flags: [0-9a-f]{8}\n"
        "stack trace: base ptr, return addr, params\\.\\.\\. \n"
        // Every build keeps frame pointers: the chain from the faulting code to the thread's entry.
        "([0-9A-F]{16}( [0-9a-f]{16}){5}\n)+");
    ASSERT_TRUE(std::regex_match(text, m, layout)) << text;
    EXPECT_EQ(m[1], m[3]);  // the exception address is the faulting instruction
    EXPECT_EQ(m[2].str(), platform::ModulePath(nullptr));

    // A standard reader opens the dump: the faulting thread with its registers, and our modules.
    const std::string out = Lldb(dump, "-o 'thread list' -o 'register read rip rsp' -o 'image list'");
    EXPECT_NE(out.find("rip = 0x" + m[1].str()), std::string::npos) << out;
    EXPECT_NE(out.find("stop reason = signal SIGSEGV"), std::string::npos) << out;
    EXPECT_NE(out.find(fs::path(platform::ModulePath(nullptr)).filename().string()), std::string::npos)
        << out;
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;

    // The program goes on: another worker runs to its end.
    Worker healthy([] {});
    healthy.Start();
    ASSERT_TRUE(healthy.Wait(10000));
    EXPECT_TRUE(healthy.finished);
}

TEST_F(CrashFilesTest, EachKindOfFaultBecomesTheTerminalsException) {
    struct Case {
        const char* title;
        std::function<void()> fault;
        const char* code;
    } cases[] = {
        {"null pointer", [] { ReadNull(); }, "SEH c0000005 "},
        {"integer division by zero", [] { DivideByZero(); }, "SEH c0000094 "},
        {"illegal instruction", [] { IllegalInstruction(); }, "SEH c000001d "},
    };
    for (const auto& c : cases) {
        std::string where, message;
        {
            // A scope captures only one fault, so each row opens its own. The texts are copied out
            // in the catch block because the exception object ends with it.
            CSehHandler scope;
            try {
                c.fault();
            } catch (const Win32::CException& e) {
                where = e.GetWhere();
                message = e.GetMessage();
            }
        }
        EXPECT_EQ(where, "SEH") << c.title;
        EXPECT_EQ(message, "SEH Exception") << c.title;
        const auto files = CrashFiles();
        ASSERT_EQ(files.size(), 2u) << c.title;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the log begins with the code.
        EXPECT_EQ(ReadAll(*files.begin()).rfind(c.code, 0), 0u) << c.title;
        // Without this the next row would count four files instead of two.
        RemoveAll();
    }
}

TEST_F(CrashFilesTest, SecondFaultInTheSameScopeIsNotCapturedAgain) {
    CSehHandler scope;
    EXPECT_THROW(ReadNull(), Win32::CException);
    EXPECT_EQ(CrashFiles().size(), 2u);
    RemoveAll();
    // The second fault still arrives as something that can be caught, but not as a CException, so
    // it passes the first handler, reaches the catch-all and leaves no files.
    bool caughtAsStructured = false;
    try {
        ReadNull();
    } catch (const Win32::CException&) {
        ADD_FAILURE() << "captured twice";
    } catch (...) {
        caughtAsStructured = true;
    }
    EXPECT_TRUE(caughtAsStructured);
    EXPECT_TRUE(CrashFiles().empty());
    {
        CSehHandler inner;  // a new scope captures again
        // The outer scope is still open with its one capture spent, so the two files counted below
        // come from the inner scope.
        EXPECT_THROW(DivideByZero(), Win32::CException);
    }
    EXPECT_EQ(CrashFiles().size(), 2u);
}

// Threads that start and end at once open and close their scopes together: the count of open scopes
// and the slot they share change under one lock, so no thread loses its capture while others churn.
TEST_F(CrashFilesTest, ScopesOpenedAndClosedOnManyThreadsAtOnceLeaveEveryCaptureWorking) {
    std::atomic<bool> churning{true};
    std::vector<std::thread> churn;
    // Each pass opens two scopes, so these eight threads move the number of open scopes between 0
    // and 16 while the faults are raised.
    for (int t = 0; t < 8; ++t)
        churn.emplace_back([&] {
            while (churning) {
                CSehHandler outer;
                CSehHandler inner;
            }
        });
    // A plain int is enough: one faulting thread runs at a time, and its join comes before the
    // next write and before the final read.
    int captured = 0;
    for (int fault = 0; fault < 5; ++fault) {
        std::thread faulting([&] {
            CSehHandler scope;
            try {
                DivideByZero();
            } catch (const Win32::CException& e) {
                captured += std::string(e.GetWhere()) == "SEH";
            }
        });
        faulting.join();
    }
    churning = false;
    for (std::thread& thread : churn) thread.join();
    EXPECT_EQ(captured, 5);
    // Five captures with two files each. Captures that shared a stamp would overwrite one another
    // and bring the number below ten.
    EXPECT_EQ(CrashFiles().size(), 10u);
    RemoveAll();
    // Every scope has closed and the slot with them; the next scope takes a new one and captures.
    {
        CSehHandler scope;
        EXPECT_THROW(ReadNull(), Win32::CException);
    }
    EXPECT_EQ(CrashFiles().size(), 2u);
}

TEST_F(CrashFilesTest, GenerateLeavesOnlyADumpThatReadersOpen) {
    Dumps::Generate();
    const auto files = CrashFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string dump = *files.begin();
    EXPECT_EQ(fs::path(dump).extension(), ".mdmp");
    const std::string out = Lldb(dump, "-o 'thread list' -o 'image list'");
    EXPECT_NE(out.find("tid = " + std::to_string(::GetCurrentThreadId())), std::string::npos) << out;
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
}

// The frame walk, over a chain laid out by hand.
TEST(SehLog, FrameChainStopsAtZeroReturnUnreadableMemoryAndLoops) {
    const long page = sysconf(_SC_PAGESIZE);
    auto* pages = static_cast<ULONGLONG*>(mmap(nullptr, static_cast<size_t>(2 * page), PROT_READ | PROT_WRITE,
                                               MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    // The second page loses all access, so its first address is a known unreadable one right after
    // readable memory.
    ASSERT_EQ(mprotect(reinterpret_cast<char*>(pages) + page, static_cast<size_t>(page), PROT_NONE), 0);
    auto* chain = pages;
    auto at = [&](int word) { return reinterpret_cast<ULONGLONG>(chain + word); };
    const auto unreadable = reinterpret_cast<ULONGLONG>(reinterpret_cast<char*>(pages) + page);

    struct Case {
        const char* title;
        std::function<void()> lay;
        ULONGLONG start;
        size_t lines;
    } cases[] = {
        {"zero return address ends the walk",
         [&] {
             // Word 0 of a frame holds the address of the next frame, word 1 the return address
             // and words 2 to 5 the parameters; frames start 8 words apart. Here the frames at
             // words 0 and 8 return to 0x1111 and 0x2222, and the one at word 16 has return
             // address 0, so two lines are expected.
             const ULONGLONG frames[] = {at(8),  0x1111, 1, 2, 3, 4, 0, 0,      at(16),
                                         0x2222, 5,      6, 7, 8, 0, 0, at(24), 0};
             std::memcpy(chain, frames, sizeof frames);
         },
         at(0), 2},
        {"unreadable next frame ends the walk",
         [&] {
             const ULONGLONG frames[] = {at(8), 0x1111, 1, 2, 3, 4, 0, 0, unreadable, 0x2222, 5, 6, 7, 8};
             std::memcpy(chain, frames, sizeof frames);
         },
         at(0), 2},
        {"a chain that turns back ends the walk",
         [&] {
             // The second frame names the first as its successor. It is still printed itself, and
             // the walk ends instead of going round: two lines.
             const ULONGLONG frames[] = {at(8), 0x1111, 1, 2, 3, 4, 0, 0, at(0), 0x2222, 5, 6, 7, 8};
             std::memcpy(chain, frames, sizeof frames);
         },
         at(0), 2},
        {"frame pointer into unreadable memory", [] {}, unreadable, 0},
        {"frame whose parameters cross into unreadable memory", [] {}, unreadable - 16, 0},
    };
    for (const auto& c : cases) {
        // 256 bytes are 32 words, more than the 18 of the longest layout, so no frame of an
        // earlier row is left behind.
        std::memset(chain, 0, 256);
        c.lay();
        CONTEXT context{};
        context.Rbp = c.start;
        EXCEPTION_RECORD record{};
        EXCEPTION_POINTERS pointers{&record, &context};
        const std::string log = CSehHandler::FormatLog(EXCEPTION_ACCESS_VIOLATION, pointers);
        // The searched text is 11 characters long, counting the space and the line end, so what
        // remains is the frame lines alone, one line end for each.
        const std::string frames = log.substr(log.find("params... \n") + 11);
        EXPECT_EQ(static_cast<size_t>(std::count(frames.begin(), frames.end(), '\n')), c.lines)
            << c.title << "\n"
            << log;
        if (c.lines) {
            // Skips the 16 digits of the base pointer and a space to reach the return address of
            // the first frame.
            EXPECT_EQ(frames.substr(17, 16), "0000000000001111") << c.title;
        }
    }
    munmap(pages, static_cast<size_t>(2 * page));
}
