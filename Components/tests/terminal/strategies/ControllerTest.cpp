// The strategy controller over a folder of its own: renames and edits keep exactly one file per
// strategy, a failed save loses nothing and goes on, a rename onto a taken name is refused, loaded
// trading strategies ask before they first trade, and the lookups by name.

#include <gtest/gtest.h>

#include <filesystem>

#include "common/TempDir.h"
#include "terminal/charts/Graph.h"
#include "terminal/strategies/ChartWindow.h"
#include "terminal/strategies/RecordingMarket.h"
#include "terminal/strategies/StrategyController.h"
#include "terminal/strategies/StrategyTestSupport.h"

using strategies_test::Library;
using strategies_test::Window;
using testing_support::TempDir;
using testing_support::WriteAll;

namespace strategy_controller {

// Gives each test a controller over a temporary folder of its own and collects what the controller
// reports and asks.
class ControllerTest : public testing::Test {
protected:
    ControllerTest() : controller(Make()) {}

    // Each call makes another controller over the same folder, which lets a test play the next
    // program start. It does not load anything; that takes a call of LoadStrategies.
    std::unique_ptr<CStrategyController> Make() {
        SStrategyStorageReports reports;
        // Both kinds of report land in one list, with only the caption kept of those meant for the
        // user, so an empty list means that neither kind came.
        reports.logError = [this](const std::string& text) { errors.push_back(text); };
        reports.showError = [this](const std::string& caption, const std::string&) {
            errors.push_back(caption);
        };
        // The callback reads allow when the question is asked, not when the controller is made, so
        // a test can change the answer in between.
        return std::make_unique<CStrategyController>(dir.folder(), &Library(), reports,
                                                     [this](const CStrategy& s) {
                                                         asked.push_back(s.GetName());
                                                         return allow;
                                                     });
    }
    static std::unique_ptr<CStrategy> Strategy(const std::string& name, bool trading = false) {
        auto strategy = std::make_unique<CStrategy>();
        strategy->SetName(name);
        strategy->GetSettings().isStrategyTrading = trading;
        return strategy;
    }
    // A saved strategy is expected under its own name plus ".xml".
    bool Exists(const std::string& name) const { return std::filesystem::exists(dir.file(name + ".xml")); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        controller->GetStrategyNames(names);
        return names;
    }

    TempDir dir;
    std::vector<std::string> errors, asked;
    bool allow = true;
    // Must stay the last member: the constructor calls Make, which needs dir already built and
    // hands out callbacks that use errors, asked and allow. Being last, it is also destroyed
    // first, while these still exist.
    std::unique_ptr<CStrategyController> controller;
};

TEST_F(ControllerTest, RenameWritesTheNewFileBeforeTheOldOneGoes) {
    ASSERT_TRUE(controller->AddStrategy(Strategy("a")));
    ASSERT_TRUE(controller->SaveStrategies());
    ASSERT_TRUE(Exists("a"));
    CStrategy* a = controller->FindStrategy("a");
    // The strategy object takes its new name first; RenameStrategy is then given the old name,
    // under which it is still filed, and reads the new one from the object.
    a->SetName("b");
    ASSERT_TRUE(controller->RenameStrategy("a", *a));
    // Until the save the old file is the only copy.
    EXPECT_TRUE(Exists("a"));
    EXPECT_EQ(Names(), std::vector<std::string>{"b"});
    // The save writes b.xml and only then removes a.xml, so a failure between the two steps still
    // leaves a copy on disk.
    ASSERT_TRUE(controller->SaveStrategies());
    EXPECT_FALSE(Exists("a"));
    EXPECT_TRUE(Exists("b"));
}

TEST_F(ControllerTest, AnEditUnderTheSameNameRewritesItsFile) {
    controller->AddStrategy(Strategy("a"));
    controller->SaveStrategies();
    CStrategy* a = controller->FindStrategy("a");
    a->GetSettings().clientName = "IVANOV";
    // Old and new name are equal here. This must not count as a clash with itself, nor lead to the
    // removal of the file that was just written.
    ASSERT_TRUE(controller->RenameStrategy("a", *a));
    ASSERT_TRUE(controller->SaveStrategies());
    ASSERT_TRUE(Exists("a"));
    // A second controller reads the folder from scratch, so the check concerns the file and not
    // the object in memory.
    auto reloaded = Make();
    reloaded->LoadStrategies();
    ASSERT_NE(reloaded->FindStrategy("a"), nullptr);
    EXPECT_EQ(reloaded->FindStrategy("a")->GetSettings().clientName, "IVANOV");
}

TEST_F(ControllerTest, ARenameOntoATakenNameIsRefusedAndLosesNothing) {
    controller->AddStrategy(Strategy("a"));
    controller->AddStrategy(Strategy("b"));
    controller->SaveStrategies();
    CStrategy* a = controller->FindStrategy("a");
    // By now the object bears the name of another strategy. The refusal has to put "a" back, or
    // the name in the object and the one it is filed under would differ.
    a->SetName("b");
    EXPECT_FALSE(controller->RenameStrategy("a", *a));
    EXPECT_EQ(a->GetName(), "a");
    EXPECT_EQ(controller->FindStrategy("a"), a);
    // The strategy that held the name must not have been replaced by the renamed one.
    EXPECT_NE(controller->FindStrategy("b"), a);
    // Saving after the refusal shows that no file removal was left pending from it.
    controller->SaveStrategies();
    EXPECT_TRUE(Exists("a"));
    EXPECT_TRUE(Exists("b"));
    // Not filed: nothing happens.
    EXPECT_FALSE(controller->RenameStrategy("c", *a));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ControllerTest, AFailedSaveKeepsTheOldFileAndGoesOnWithTheOthers) {
    controller->AddStrategy(Strategy("a"));
    controller->AddStrategy(Strategy("c"));
    controller->SaveStrategies();
    CStrategy* a = controller->FindStrategy("a");
    a->SetName("b");
    controller->RenameStrategy("a", *a);
    // A folder where the new file must go: its save fails.
    std::filesystem::create_directory(dir.file("b.xml"));
    // The temporary name is blocked too, so the save fails whether it writes straight to b.xml or
    // writes elsewhere and moves the result there.
    std::filesystem::create_directory(dir.file("b.xml_tmp"));
    // This edit is not announced through RenameStrategy, and the save is still expected to write
    // it.
    controller->FindStrategy("c")->GetSettings().clientName = "PETROV";
    // One strategy that cannot be written makes the whole result false, but it does not stop the
    // loop: the new client name of "c" is found on disk below.
    EXPECT_FALSE(controller->SaveStrategies());
    EXPECT_FALSE(errors.empty());
    EXPECT_TRUE(Exists("a"));
    auto reloaded = Make();
    // The folder named b.xml is still in place, so loading has to get past it to reach the real
    // files.
    reloaded->LoadStrategies();
    ASSERT_NE(reloaded->FindStrategy("c"), nullptr);
    EXPECT_EQ(reloaded->FindStrategy("c")->GetSettings().clientName, "PETROV");
    // Once the way is free, the next save writes the new file and only then drops the old one.
    std::filesystem::remove(dir.file("b.xml"));
    std::filesystem::remove(dir.file("b.xml_tmp"));
    // The pending removal of a.xml must have survived the failed save, because this second one
    // both writes b.xml and drops the old file.
    EXPECT_TRUE(controller->SaveStrategies());
    EXPECT_TRUE(Exists("b"));
    EXPECT_FALSE(Exists("a"));
}

// A strategy read from a file named otherwise: once renamed or deleted and saved, it does not come
// back from that file at the next start; a new strategy named as that file takes the file's place.
TEST_F(ControllerTest, ARenameOrDeletionReachesTheFileTheStrategyWasReadFrom) {
    for (const bool rename : {true, false}) {
        SCOPED_TRACE(rename ? "renamed" : "deleted");
        // The folder is emptied for each round, since files left by the first one would be loaded
        // in the second.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        // The name inside the file decides, not the file's own: old.xml yields a strategy called
        // "Zed". The controller therefore has to remember which file each strategy came from.
        WriteAll(dir.file("old.xml"), "<?xml version=\"1.0\"?>\n<strategy name=\"Zed\"/>\n");
        controller = Make();
        controller->LoadStrategies();
        ASSERT_EQ(Names(), std::vector<std::string>{"Zed"});
        if (rename) {
            CStrategy* zed = controller->FindStrategy("Zed");
            zed->SetName("Yon");
            ASSERT_TRUE(controller->RenameStrategy("Zed", *zed));
            EXPECT_TRUE(std::filesystem::exists(dir.file("old.xml"))) << "the only copy until the save";
        } else {
            controller->DeleteStrategy("Zed");
        }
        ASSERT_TRUE(controller->SaveStrategies());
        // Neither "Zed" nor "Yon" leads to old.xml by name, so removing only Zed.xml would leave
        // it behind and bring the strategy back on the next load.
        EXPECT_FALSE(std::filesystem::exists(dir.file("old.xml")));
        auto next = Make();
        next->LoadStrategies();
        EXPECT_EQ(Names(), rename ? std::vector<std::string>{"Yon"} : std::vector<std::string>{});
        std::vector<std::string> names;
        next->GetStrategyNames(names);
        EXPECT_EQ(names, Names());
    }
    // Renamed away from a file that a new strategy's name is: both are saved at once.
    WriteAll(dir.file("old.xml"), "<?xml version=\"1.0\"?>\n<strategy name=\"Zed\"/>\n");
    controller = Make();
    controller->LoadStrategies();
    CStrategy* zed = controller->FindStrategy("Zed");
    zed->SetName("Yon");
    ASSERT_TRUE(controller->RenameStrategy("Zed", *zed));
    // old.xml is now both a file to be removed, for the rename, and a file to be written, for the
    // new strategy. If the removal came last, "old" would vanish from disk and the next load would
    // find only "Yon".
    ASSERT_TRUE(controller->AddStrategy(Strategy("old")));
    EXPECT_TRUE(controller->SaveStrategies());
    auto next = Make();
    next->LoadStrategies();
    std::vector<std::string> names;
    next->GetStrategyNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Yon", "old"}));
    // The message is evaluated only when the expectation fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Consent covers strategies that come from disk. One added in the running session trades as soon
// as it is attached, without a question.
TEST_F(ControllerTest, ALoadedTradingStrategyAsksBeforeItFirstTrades) {
    controller->AddStrategy(Strategy("robot", true));
    controller->AddStrategy(Strategy("advisor", false));
    controller->SaveStrategies();
    QvGraph::CGraph chart(nullptr, &Library(), QvGraph::kTimeAxis, 0, 3, nullptr);
    strategies_test::CChartWindow window(chart);
    // Made in this session: no question.
    controller->FindStrategy("robot")->GetBindings()[Window(1)].window = &window;
    // The binding with its window has to be filled in before this call; true attaches the strategy
    // to that window and false detaches it.
    controller->NotifyStrategy(Window(1), "robot", true);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(controller->FindStrategy("robot")->IsTrading());

    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        allow = answer;
        asked.clear();
        auto loaded = Make();
        loaded->LoadStrategies();
        CStrategy* robot = loaded->FindStrategy("robot");
        ASSERT_NE(robot, nullptr);
        // The file was saved with trading on, yet loading alone must not let the strategy trade.
        EXPECT_FALSE(robot->IsTrading());
        robot->GetBindings()[Window(2)].window = &window;
        loaded->FindStrategy("advisor")->GetBindings()[Window(2)].window = &window;
        // The advisor does not trade, so attaching it must not ask; only "robot" is expected in
        // the list.
        loaded->NotifyStrategy(Window(2), "advisor", true);
        loaded->NotifyStrategy(Window(2), "robot", true);
        EXPECT_EQ(asked, std::vector<std::string>{"robot"});
        EXPECT_EQ(robot->IsTrading(), answer);
        // A refusal withholds only the trading: the strategy is attached to the window all the
        // same.
        EXPECT_TRUE(robot->IsAttached(Window(2)));
        // Allowed once, it is not asked again.
        loaded->NotifyStrategy(Window(2), "robot", false);
        loaded->NotifyStrategy(Window(2), "robot", true);
        // Consent is remembered and refusal is not: after detaching and attaching again there is
        // still one question if the answer was yes, and a second one if it was no.
        EXPECT_EQ(asked.size(), answer ? 1u : 2u);
    }
}

TEST_F(ControllerTest, LookupsByExactNameAndDeletion) {
    EXPECT_TRUE(Names().empty());
    EXPECT_FALSE(controller->IsSecurityUsed("SBER"));
    controller->AddStrategy(Strategy("b"));
    controller->AddStrategy(Strategy("a"));
    const CStrategy* first = controller->FindStrategy("a");
    // A taken name is refused, and the strategy already filed under it stays the same object.
    EXPECT_FALSE(controller->AddStrategy(Strategy("a")));
    EXPECT_EQ(controller->FindStrategy("a"), first);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(controller->FindStrategy("A"), nullptr);
    // Unknown names are no error for these two calls; they just have to return.
    controller->NotifyStrategy(Window(1), "none", true);
    controller->PauseStrategy("none", Window(1));

    QvGraph::CGraph chart(nullptr, &Library(), QvGraph::kTimeAxis, 0, 3, nullptr);
    strategies_test::CChartWindow window(chart);
    CStrategy* a = controller->FindStrategy("a");
    for (const HWND w : {Window(1), Window(2)}) {
        // The index operator creates the binding for a window not seen before, so the fields can
        // be filled in through the reference before the strategy is told.
        SStrategyWindowInfo& info = a->GetBindings()[w];
        info.window = &window;
        info.securityCode = "SBER";
        controller->NotifyStrategy(w, "a", true);
    }
    EXPECT_TRUE(controller->IsSecurityUsed("SBER"));
    EXPECT_FALSE(controller->IsSecurityUsed("sber"));
    controller->SaveStrategies();
    // The strategy's own file goes at once, without another save, and its bindings no longer count
    // for IsSecurityUsed. The controller owned the strategy, so the pointer a must not be used
    // after this.
    controller->DeleteStrategy("a");
    EXPECT_EQ(controller->FindStrategy("a"), nullptr);
    EXPECT_FALSE(Exists("a"));
    EXPECT_TRUE(Exists("b"));
    EXPECT_FALSE(controller->IsSecurityUsed("SBER"));
}

TEST_F(ControllerTest, DisablingAllPopupsReachesEveryStrategy) {
    for (const char* name : {"a", "b"}) {
        // The setting has to be made before the strategy is moved into the controller, since s is
        // empty afterwards.
        auto s = Strategy(name);
        s->GetSettings().showSignalInformationInDialog = true;
        controller->AddStrategy(std::move(s));
    }
    controller->DisableAllPopups();
    for (const char* name : {"a", "b"})
        EXPECT_FALSE(controller->FindStrategy(name)->GetSettings().showSignalInformationInDialog);
}

}  // namespace strategy_controller
