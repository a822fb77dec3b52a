/*
 * Runs the updater binding against a small stub library whose path the build passes in, and reads
 * back through the stub's own exports what the binding handed over. Test and binding open the same
 * file, so the loader gives both one loaded instance with one set of counters. The fixture
 * supplies a controller and the area services, and picks the updater's entries out of the logged
 * events, so a failure is checked by return value and by report. The last test goes below Init, to
 * the calls that open the library, look up symbols and close it.
 */
#include "terminal/app/UpdaterDll.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include "TestParts.h"
#include "platform/ui/Messages.h"
#include "terminal/app/AppServices.h"
#include "terminal/foundation/Exception.h"
#include "terminal/res/app/Resource.h"

namespace {

using app_testing::ControllerTest;

// The stand-in library as the test sees it: its own handle (the same library the binding loads) and
// what the terminal passed to it.
class CStub {
public:
    // A failed load leaves the handle null; check IsOpen before Get, because dlsym does not treat
    // a null handle as "no library".
    explicit CStub(const char* path) : m_handle(::dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
    ~CStub() {
        if (m_handle) ::dlclose(m_handle);
    }
    bool IsOpen() const { return m_handle != nullptr; }
    template <class F>
    F Get(const char* name) const {
        // F must match the export's real signature, as the cast checks nothing, and the helpers
        // below call the result at once.
        return reinterpret_cast<F>(::dlsym(m_handle, name));
    }
    void Configure(int initResult, bool callClose) const {
        Get<void (*)(int, bool)>("StubUpdater_Configure")(initResult, callClose);
    }
    int Int(const char* name) const { return Get<int (*)()>(name)(); }
    std::string Text(const char* name, int i) const { return Get<const char* (*)(int)>(name)(i); }

private:
    void* m_handle;
};

class UpdaterTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        MakeController();
        // Needs the controller made on the line before. The set is static, so TearDown empties it,
        // or its pointers would outlive this test.
        app::AreaServices<AppArea>::set = {controller.get(), controller.get(), nullptr, nullptr};
    }
    void TearDown() override {
        app::AreaServices<AppArea>::set = {};
        ControllerTest::TearDown();
    }
    // Keeps logging order and drops events under other captions, so tests can count and index the
    // reports.
    std::vector<std::string> Reports() {
        std::vector<std::string> texts;
        for (const SLogEvent& event : Events())
            if (event.caption == controller->LoadString(IDS_UPDATER_CAPTION)) texts.push_back(event.text);
        return texts;
    }

    CQvUpdaterDll updater;
};

TEST_F(UpdaterTest, TheStubIsBoundAndGetsTheModulesTheLanguageAndAWorkingCloseCallback) {
    CStub stub(UPDATER_STUB);
    ASSERT_TRUE(stub.IsOpen());
    stub.Configure(0, true);
    controller->GetSettings()->m_general.Language = 1;
    int result = -1;
    // Init runs from inside the controller's loop, so the callback must be in place before Run,
    // and result means something only after it.
    windows.duringLoop = [&] {
        // The three lists run in parallel: entry 1 is kind 7, version "2.0" and an empty folder.
        result = updater.Init({4, 7}, {"1.2.3.4", "2.0"}, {"/srv/tessamar", ""}, UPDATER_STUB);
    };
    controller->Run();
    // 0 from the updater asks the terminal to close: the binding passes it on.
    EXPECT_EQ(result, CQvUpdaterDll::kInitCloseProgram);
    EXPECT_TRUE(updater.IsLoaded());
    EXPECT_EQ(stub.Int("StubUpdater_Count"), 2);
    EXPECT_EQ(stub.Get<int (*)(int)>("StubUpdater_Kind")(1), 7);
    EXPECT_EQ(stub.Text("StubUpdater_Version", 0), "1.2.3.4");
    EXPECT_EQ(stub.Text("StubUpdater_Folder", 0), "/srv/tessamar");
    EXPECT_EQ(stub.Text("StubUpdater_Folder", 1), "");
    EXPECT_EQ(stub.Int("StubUpdater_Language"), 1);
    EXPECT_EQ(stub.Int("StubUpdater_CloseResult"), 1);
    ASSERT_EQ(windows.posted.size(), 1u);
    EXPECT_EQ(windows.posted[0].message, WM_CLOSE);
    EXPECT_EQ(windows.posted[0].window, app_testing::kTestMainWindow);

    stub.Configure(1, false);
    // A failed load would return 1 too, so the call count on the next line is what proves the stub
    // answered.
    EXPECT_EQ(updater.Init({4}, {"1.2.3.5"}, {""}, "/no/such/QvUpdater.so"), 1);
    EXPECT_EQ(stub.Int("StubUpdater_Calls"), 1);  // the library held is called again, not loaded anew
    EXPECT_EQ(updater.ShowSettings(), 101);
    EXPECT_EQ(updater.CheckUpdate(), 201);
    EXPECT_EQ(updater.Release(), 1);
    // Still readable after Release because the test's own handle keeps the library loaded.
    EXPECT_EQ(stub.Int("StubUpdater_ReleaseCalls"), 1);
    EXPECT_FALSE(updater.IsLoaded());
    EXPECT_EQ(updater.Release(), 0);
    EXPECT_EQ(updater.ShowSettings(), 0);
    EXPECT_EQ(updater.CheckUpdate(), 0);
    EXPECT_TRUE(Reports().empty());
}

// Two kinds, one version and two folders: Init refuses before it opens anything.
TEST_F(UpdaterTest, ListsOfDifferentLengthsLoadNothing) {
    EXPECT_EQ(updater.Init({4, 4}, {"1.0"}, {"", ""}, UPDATER_STUB), 1);
    EXPECT_FALSE(updater.IsLoaded());
}

// A library that is not whole, or none at all, leaves the terminal running without updates.
TEST_F(UpdaterTest, ALibraryWithoutAllFourExportsOrNotLoadableIsReportedUnusable) {
    EXPECT_EQ(updater.Init({4}, {"1.0"}, {""}, UPDATER_STUB_INCOMPLETE), 1);
    EXPECT_FALSE(updater.IsLoaded());
    EXPECT_EQ(updater.CheckUpdate(), 0);

    // This file exists but is no shared object, so it fails in the loader, while the incomplete
    // stub loads and fails at the export lookup.
    const std::string notALibrary = homes.Dir().file("QvUpdater.so");
    testing_support::WriteAll(notALibrary, "not a library");
    EXPECT_EQ(updater.Init({4}, {"1.0"}, {""}, notALibrary), 1);
    EXPECT_FALSE(updater.IsLoaded());

    const std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find(UPDATER_STUB_INCOMPLETE), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("QvAU_CheckUpdate"), std::string::npos) << reports[0];
    EXPECT_NE(reports[1].find(notALibrary), std::string::npos) << reports[1];
}

TEST_F(UpdaterTest, TheLibraryCallsCheckTheirState) {
    try {
        updater.GetSymbol("QvAU_Init");
        // Reached only if nothing was thrown; FAIL returns from the test and is not caught below.
        FAIL();
    } catch (const Win32::CException& e) {
        EXPECT_STREQ(e.GetMessage(), "Dll not loaded");
    }
    updater.OpenLibrary(UPDATER_STUB);
    EXPECT_NE(updater.GetSymbol("QvAU_Init"), nullptr);
    EXPECT_THROW(updater.GetSymbol("QvAU_Missing"), Win32::CWin32Exception);
    try {
        updater.OpenLibrary(UPDATER_STUB);
        FAIL();
    } catch (const Win32::CException& e) {
        EXPECT_STREQ(e.GetWhere(), "CQvUpdaterDll::OpenLibrary");
        EXPECT_STREQ(e.GetMessage(), "Already opened");
    }
    // Without this the next open would stop at "Already opened" and never reach the loader.
    updater.CloseLibrary();
    EXPECT_THROW(updater.OpenLibrary("/no/such/QvUpdater.so"), Win32::CWin32Exception);
}

}  // namespace
