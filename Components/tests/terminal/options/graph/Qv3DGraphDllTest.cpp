// The surface library binder over a library in miniature that journals its calls: one load, the
// names of the graphs, forwarding by window, and what a missing export or a refused graph leaves.
#include "terminal/options/Qv3DGraphDll.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/Module.h"
#include "terminal/options/BlackScholes.h"
#include "terminal/options/graph/OptionGraphTestSupport.h"

namespace {

using namespace optgraph_test;

// The handles are bare numbers used as keys. No window stands behind them, and the fake library
// only compares the handle with 0xBAD.
HWND Window(std::uintptr_t id) { return reinterpret_cast<HWND>(id); }

struct SBinder {
    // The test holds the library too, so its journal outlives the binder.
    explicit SBinder(const char* library = FAKE_QV3DGRAPH)
        : module(LoadLibrary(library)), binder(std::make_unique<CQv3DGraphDll>(CQv3DGraphDll::SServices{&sources, [this] { return calculator; }}, library)) {
        // One call is enough for the creates below, since these tests check names and forwarding
        // and leave the surface values alone.
        tables.Option(1, "A", kOptionCall, 90, 12, 2, 30);
        sources.lasts["SiH5"] = 100;
        journal = reinterpret_cast<const char* (*)()>(GetProcAddress(module, "FakeQv3DGraph_Journal"));
        clear = reinterpret_cast<void (*)()>(GetProcAddress(module, "FakeQv3DGraph_Clear"));
        // The journal is a global of the library, so entries left from earlier use of a still
        // loaded copy are dropped before the test begins.
        clear();
    }
    // The binder's end destroys its remaining graphs through the library, so it must go before the
    // last hold on the library is released.
    ~SBinder() {
        binder.reset();
        FreeLibrary(module);
    }
    // The returned pointer refers to the library's own string, so the text is copied before
    // clear() empties it. Each call therefore yields only what was journalled since the previous
    // one.
    std::string Journal() {
        std::string text = journal();
        clear();
        return text;
    }
    // Declaration order matters here: sources is built from tables.source, and the binder,
    // declared after both, keeps working with a pointer to sources and a lambda that reads
    // calculator.
    STables tables;
    CFakeSources sources{tables.source};
    bool calculator = true;
    const char* (*journal)() = nullptr;
    void (*clear)() = nullptr;
    HMODULE module;
    std::unique_ptr<CQv3DGraphDll> binder;
    const int rect[4] = {1, 2, 300, 200};
};

TEST(Qv3DGraphBinder, NamesTheFiveGraphsOfAWindowAndNeverReusesAName) {
    SBinder b;
    EXPECT_EQ(b.binder->CreatePandLGraph("A", Window(10), b.rect), "PL0");
    EXPECT_EQ(b.binder->CreateDeltaGraph("A", Window(11), b.rect), "Delta1");
    EXPECT_EQ(b.binder->CreateGammaGraph("A", Window(12), b.rect), "Gamma2");
    EXPECT_EQ(b.binder->CreateThetaGraph("A", Window(13), b.rect), "Theta3");
    EXPECT_EQ(b.binder->CreateVegaGraph("A", Window(14), b.rect), "Vega4");
    // Names join a prefix and a running number, and the rectangle reaches the library in the order
    // x, y, width, height.
    EXPECT_EQ(b.Journal(), "Create PL0 1,2,300,200;Create Delta1 1,2,300,200;Create Gamma2 1,2,300,200;"
                           "Create Theta3 1,2,300,200;Create Vega4 1,2,300,200;");
    // A closed window's graphs go; the next window's names are new ones.
    EXPECT_EQ(b.binder->Destroy(Window(10)), 1);
    EXPECT_EQ(b.binder->Destroy(Window(11)), 1);
    EXPECT_EQ(b.binder->GetGraphCount(), 3u);
    // The number goes on from 5 although only three graphs are left, so it does not follow the
    // graph count.
    EXPECT_EQ(b.binder->CreatePandLGraph("A", Window(20), b.rect), "PL5");
    EXPECT_EQ(b.binder->CreateViewGraph("simple", Window(21), b.rect), "view6") << "one numbering for all graphs";
    EXPECT_EQ(b.binder->GetGraphName(Window(20)), "PL5");
}

TEST(Qv3DGraphBinder, ForwardsByWindowAndAnswersZeroForAnUnknownOne) {
    SBinder b;
    ASSERT_EQ(b.binder->CreateGammaGraph("A", Window(10), b.rect), "Gamma0");
    // Drops the Create entry, so that the comparison below starts at Draw.
    b.Journal();
    Qv3DGraph::SGraph3DSettings look;
    // The fake prints this value as "Settings 7", which proves that the caller's structure reached
    // the library.
    look.bgcolor = 7;
    EXPECT_EQ(b.binder->Draw(Window(10)), 1);
    EXPECT_EQ(b.binder->ReInit(Window(10)), 1);
    EXPECT_EQ(b.binder->LButtonDown(Window(10), 5, 6), 1);
    EXPECT_EQ(b.binder->LButtonUp(Window(10)), 1);
    EXPECT_EQ(b.binder->RButtonDown(Window(10), 7, 8), 1);
    EXPECT_EQ(b.binder->RButtonUp(Window(10)), 1);
    EXPECT_EQ(b.binder->MouseMove(Window(10), 9, 4, true, false), 1);
    EXPECT_EQ(b.binder->SetSettings(Window(10), &look), 1);
    // The two mouse buttons are printed side by side, left then right, so "10" means left held and
    // right free.
    EXPECT_EQ(b.Journal(), "Draw Gamma0;ReInit Gamma0;LDown 5,6 Gamma0;LUp Gamma0;RDown 7,8 Gamma0;RUp Gamma0;"
                           "Move 9,4,10 Gamma0;Settings 7 Gamma0;");
    // A null handle gets the same answer as a window that never had a graph.
    for (HWND unknown : {Window(99), Window(0)}) {
        EXPECT_EQ(b.binder->Draw(unknown), 0);
        EXPECT_EQ(b.binder->ReInit(unknown), 0);
        EXPECT_EQ(b.binder->LButtonDown(unknown, 1, 1), 0);
        EXPECT_EQ(b.binder->MouseMove(unknown, 1, 1, false, true), 0);
        EXPECT_EQ(b.binder->SetSettings(unknown, &look), 0);
        EXPECT_EQ(b.binder->Destroy(unknown), 0);
    }
    EXPECT_EQ(b.Journal(), "") << "nothing reaches the library for a window without a graph";
    // Destroy also forgets the window, so a second Destroy and any later call on it answer 0.
    EXPECT_EQ(b.binder->Destroy(Window(10)), 1);
    EXPECT_EQ(b.binder->Destroy(Window(10)), 0);
    EXPECT_EQ(b.binder->Draw(Window(10)), 0);
    EXPECT_EQ(b.binder->SetSettings(Window(10), &look), 0);
}

TEST(Qv3DGraphBinder, ARefusedGraphIsNotRegisteredAndLeftGraphsGoWithTheBinder) {
    SBinder b0;
    SBinder* b = &b0;
    EXPECT_EQ(b->binder->CreateVegaGraph("A", Window(0xBAD), b->rect), "");
    EXPECT_EQ(b->binder->GetGraphCount(), 0u);
    // The refused attempt used up number 0, which is why the first graph that succeeds is Vega1.
    EXPECT_EQ(b->binder->CreateVegaGraph("A", Window(5), b->rect), "Vega1");
    b->Journal();
    b->binder.reset();
    // Only Vega1 is destroyed. An entry for Vega0 would mean that the refused graph had been
    // registered.
    EXPECT_EQ(b->Journal(), "Destroy Vega1;");
}

TEST(Qv3DGraphBinder, ALibraryWithoutItsSettingsExportFailsOnceForGood) {
    SBinder b(FAKE_QV3DGRAPH_NOSETTINGS);
    EXPECT_EQ(b.binder->CreatePandLGraph("A", Window(10), b.rect), "");
    // The error text names the export that was not found, so a maintainer can tell an incomplete
    // library from an absent one.
    EXPECT_NE(b.binder->GetLoadError().find("Qv3DGraph_SetSettings"), std::string::npos) << b.binder->GetLoadError();
    EXPECT_EQ(b.Journal(), "") << "no graph was asked of the incomplete library";
    EXPECT_EQ(b.binder->CreateViewGraph("simple", Window(11), b.rect), "");
    EXPECT_EQ(b.binder->Draw(Window(10)), 0);


    // A library that turns up after the first failure is never tried.
    testing_support::TempDir dir;
    const std::string later = dir.file("Qv3DGraph.dll");
    CQv3DGraphDll missing({}, later);
    EXPECT_EQ(missing.CreatePandLGraph("A", Window(1), b.rect), "");
    // rfind with position 0 tests for a prefix. The path was given with .dll, yet the message
    // speaks of .so, the name under which the copy is placed below.
    EXPECT_EQ(missing.GetLoadError().rfind("Ошибка Qv3DGraph.so: ", 0), 0u) << missing.GetLoadError();
    const std::string copy = std::string("cp ") + FAKE_QV3DGRAPH + " '" + dir.file("Qv3DGraph.so") + "'";
    ASSERT_EQ(testing_support::Shell(copy).status, 0);
    EXPECT_EQ(missing.CreatePandLGraph("A", Window(1), b.rect), "");
}

}  // namespace
