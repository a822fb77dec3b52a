#include "terminal/app/AdminController.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

#include "TestParts.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Resource.h"
#include "terminal/app/Strings.h"
#include "terminal/res/app/Resource.h"

namespace {

using app_testing::ControllerTest;
namespace fs = std::filesystem;

const char* const kBothInactive =
    "<QvAdmin><Server0><Connection Active=\"0\"/></Server0><Server1><Connection "
    "Active=\"0\"/></Server1></QvAdmin>";

TEST_F(ControllerTest, RunsInitRunAndExitInTheirOrder) {
    WriteSettings(
        "<QvAdmin><Server0><Connection Active=\"1\"/></Server0>"
        "<Server1><Connection Active=\"0\"/></Server1></QvAdmin>");
    MakeController();
    EXPECT_EQ(Only({"server", "export", "connectors", "points", "packs", "scanners", "markets"}),
              (std::vector<std::string>{"export.Acquire"}));
    ASSERT_EQ(Server(0).categories.size(), 26u);
    EXPECT_EQ(Server(0).categories.front(), std::make_pair(std::string("TRADERS"), 13));
    EXPECT_EQ(Server(0).categories.back(), std::make_pair(std::string("RISK_CONTROL_PARAMS"), 13));
    EXPECT_TRUE(Server(1).categories.empty());

    parts.journal.clear();
    controller->Init();
    controller->EnterRun(0);
    controller->Exit();
    controller.reset();

    EXPECT_EQ(parts.journal, (std::vector<std::string>{"connectors.Register",
                                                       "server0.Start",
                                                       "points.Load",
                                                       "packs.Load",
                                                       "scanners.Load",
                                                       "markets.Load",
                                                       "RegisterWindowMessage QvAdmin_EventLogUpdate_Message",
                                                       "server0.Russian",
                                                       "server1.Russian",
                                                       "server0.RebuildDataOnDemandTableKinds",
                                                       "OnLanguageSet 0",
                                                       "frame.Create 117374976 262400",
                                                       "ShowWindow 10",
                                                       "BringToFront",
                                                       "RunMessageLoop",
                                                       "DestroyWindow",
                                                       "frame.OnWindowDestroyed",
                                                       "frame.deleted",
                                                       "server0.Stop",
                                                       "server1.Stop",
                                                       "export.Release",
                                                       "points.Save",
                                                       "packs.Save",
                                                       "scanners.Save",
                                                       "markets.Save"}));
    EXPECT_NE(EventLogUpdateMessage.load(), 0u);
}

TEST_F(ControllerTest, RunGivesTheLoopsResultAndSignalsBothEvents) {
    MakeController();
    controller->Init();
    bool upDuringLoop = false;
    HWND windowDuringLoop = nullptr;
    windows.duringLoop = [&] {
        upDuringLoop = controller->GetMainWindowUpEvent().Wait(0);
        windowDuringLoop = controller->GetMainWindow();
    };
    EXPECT_EQ(controller->Run(), 5);
    EXPECT_TRUE(upDuringLoop);
    EXPECT_EQ(windowDuringLoop, app_testing::kTestMainWindow);
    EXPECT_EQ(controller->GetMainWindow(), nullptr);
    EXPECT_EQ(controller->EnterRun(0), 0);
    EXPECT_TRUE(controller->GetRunEnteredEvent().Wait(0));
}

TEST_F(ControllerTest, AFrameWithoutWindowEndsRunWithZeroAndExitStillFollows) {
    parts.failFrame = true;
    MakeController();
    controller->Init();
    EXPECT_EQ(controller->Run(), 0);
    EXPECT_EQ(Only({"frame", "RunMessageLoop"}),
              (std::vector<std::string>{"frame.Create 117374976 262400", "frame.deleted"}));
    controller->Exit();
    EXPECT_EQ(Only({"points.Save"}).size(), 1u);
}

TEST_F(ControllerTest, InactiveConnectionsStartNoServerAndAFailingStartIsReported) {
    WriteSettings(kBothInactive);
    MakeController();
    controller->Init();
    EXPECT_TRUE(Only({"server0.Start", "server1.Start"}).empty());
    EXPECT_EQ(controller->GetCurrentServerIndex(), 0);

    TearDown();
    parts.journal.clear();
    parts.servers.clear();
    WriteSettings(
        "<QvAdmin><Server0><Connection Active=\"1\"/></Server0>"
        "<Server1><Connection Active=\"1\"/></Server1></QvAdmin>");
    MakeController();
    Server(0).failStart = true;
    controller->Init();
    EXPECT_EQ(Only({"server0.Start", "server1.Start"}),
              (std::vector<std::string>{"server0.Start", "server1.Start"}));
    EXPECT_EQ(controller->GetLastErrorRecord().text, "cannot start");
    EXPECT_EQ(controller->GetPendingReports().size(), 1u);
}

// The empty state of a store that could not be read must not replace the user's file.
TEST_F(ControllerTest, AStoreThatFailedToLoadIsNeverSavedAndAFailingSaveStopsNoOther) {
    parts.storesMade = [](app_testing::CTestParts& p) {
        p.stores["packs"]->failLoad = true;
        p.stores["points"]->failSave = true;
    };
    MakeController();
    controller->Init();
    controller->Exit();
    EXPECT_EQ(Only({"points", "packs", "scanners", "markets"}),
              (std::vector<std::string>{"points.Load", "packs.Load", "scanners.Load", "markets.Load",
                                        "points.Save", "scanners.Save", "markets.Save"}));
    std::vector<std::string> reported;
    for (const SLogEvent& event : Events())
        if (event.kind == kEventError) reported.push_back(event.caption + ": " + event.text);
    // The trader reads what went wrong; which code told it is the log file's.
    EXPECT_EQ(reported, (std::vector<std::string>{"Ошибка.: damaged file", "Ошибка.: disk full"}));
    EXPECT_TRUE(controller->GetPendingReports().empty());
}

TEST_F(ControllerTest, ReportsBeforeTheMainWindowAreShownInOrderOnceItIsUpAndLoggedOnce) {
    MakeController();
    controller->Init();
    const int before = controller->GetEventLog().GetCount();
    controller->ShowError("Первый", "текст 1", kEventError, 0, true, true);
    controller->ShowError("Второй", "текст 2", kEventWarning, 7, true, true);
    controller->ShowError("Тихий", "не в журнале", kEventError, 3, false, false);
    EXPECT_EQ(controller->GetLastErrorRecord().eventIndex, -1);
    EXPECT_EQ(controller->GetLastErrorRecord().text, "не в журнале");
    EXPECT_EQ(controller->GetEventLog().GetCount(), before + 2);
    EXPECT_TRUE(windows.sent.empty());

    std::vector<std::string> shown;
    windows.duringLoop = [&] {
        shown.push_back(controller->GetLastErrorRecord().caption + "|" +
                        controller->GetLastErrorRecord().text);
    };
    controller->Run();
    ASSERT_EQ(windows.sent.size(), 2u);
    for (const auto& message : windows.sent) {
        EXPECT_EQ(message.window, app_testing::kTestMainWindow);
        EXPECT_EQ(message.message, WM_COMMAND);
        EXPECT_EQ(message.wParam, kShowErrorCommand);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Второй|текст 2"}));
    EXPECT_EQ(controller->GetLastErrorRecord().reporterValue, 7u);
    EXPECT_EQ(controller->GetEventLog().GetCount(), before + 2);
    EXPECT_TRUE(controller->GetPendingReports().empty());
}

TEST_F(ControllerTest, AnEventShownAgainKeepsItsOwnTimeAndWaitsForTheWindow) {
    MakeController();
    SLogEvent event;
    event.kind = kEventWarning;
    event.caption = "Связь";
    event.text = "Соединение потеряно";
    event.time.wYear = 2020;
    event.time.wHour = 9;
    controller->ShowEvent(event, 4);
    EXPECT_EQ(controller->GetLastErrorRecord().eventIndex, 4);
    EXPECT_EQ(controller->GetLastErrorRecord().time.wYear, 2020);
    ASSERT_EQ(controller->GetPendingReports().size(), 1u);
    EXPECT_EQ(controller->GetPendingReports().front().kind, 0);
    EXPECT_TRUE(controller->GetPendingReports().front().show);
}

class ControllerLanguageTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        library = ::dlopen(RESOURCE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << ::dlerror();
        MakeController();
    }
    void TearDown() override {
        ControllerTest::TearDown();
        if (library) ::dlclose(library);
    }
    void* library = nullptr;
};

TEST_F(ControllerLanguageTest, TheSecondLanguageSwitchesTextsAndTellsTheServers) {
    controller->SetSecondLanguageInstance(static_cast<HMODULE>(library));
    EXPECT_EQ(controller->LoadString(IDS_ATTENTION_USER), "Внимание, пользователь!");
    controller->SetLanguage(1);
    EXPECT_TRUE(controller->IsSecondLanguage());
    EXPECT_EQ(controller->LoadString(IDS_ATTENTION_USER), "Attention, user!");
    EXPECT_EQ(app::LoadText(app::IDS_EVENT_CAPTION_ERROR), "Error.");
    // A text the library lacks is the program's own.
    static const platform::ui::StringEntry kOwnOnly[] = {{48199, "Только в первом языке"}};
    platform::ui::RegisterStringTable(kOwnOnly);
    EXPECT_EQ(controller->LoadString(48199), "Только в первом языке");
    EXPECT_EQ(controller->LoadString(99999), "");
    controller->SetLanguage(2);
    EXPECT_EQ(controller->LoadString(IDS_ATTENTION_USER), "Attention, user!");
    controller->SetLanguage(0);
    EXPECT_EQ(controller->LoadString(IDS_ATTENTION_USER), "Внимание, пользователь!");
    EXPECT_EQ(Only({"server0.English", "server0.Russian"}),
              (std::vector<std::string>{"server0.English", "server0.English", "server0.Russian"}));
}

TEST_F(ControllerLanguageTest, AMissingSecondLanguageKeepsTheFirstWithAMessage) {
    controller->SetLanguage(1);
    EXPECT_FALSE(controller->IsSecondLanguage());
    EXPECT_EQ(controller->LoadString(IDS_ATTENTION_USER), "Внимание, пользователь!");
    EXPECT_EQ(Only({"server0.English", "server0.Russian"}), (std::vector<std::string>{"server0.Russian"}));
    ASSERT_EQ(controller->GetPendingReports().size(), 1u);
    EXPECT_EQ(controller->GetPendingReports().front().text,
              controller->LoadString(IDS_SECOND_LANGUAGE_MISSING));
    EXPECT_EQ(controller->GetPendingReports().front().kind, kEventWarning);
}

TEST_F(ControllerTest, DestructionRemovesTheFormsWorkingCopyAndUnpublishesItsCaches) {
    MakeController();
    platform::CreateDirectories(GetTemporaryFilesFolder());
    const std::string copy = GetTemporaryFilesFolder() + "trans_edit.htm.temp";
    testing_support::WriteAll(copy, "<html/>");
    EXPECT_EQ(GetFormulaSettings(), &controller->GetFormulaSettings());
    const CGDIManager* own = &controller->GetGDIManager();
    EXPECT_EQ(&GetGDIManager(), own);
    TearDown();
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(GetFormulaSettings(), nullptr);
    EXPECT_NE(&GetGDIManager(), own);
}

}  // namespace
