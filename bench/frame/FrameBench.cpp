// One idle pass of the main frame's command states, with 50 child windows registered and both
// servers logged in on a market where every command is allowed, beside a plain Qt peer that sets
// the enabled state of as many actions. The run ends with ours beside the peer.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <memory>
#include <vector>

#include "common/RatioReporter.h"
#include "platform/ui/Application.h"
#include "terminal/app/TestParts.h"
#include "terminal/mainframe/ui/MainFrame.h"

namespace {

// The commands one pass sets: the menu's and bars' commands the rules name.
constexpr int kCommands = 330;
constexpr int kChildren = 50;

class CServer : public app_testing::CTestServerController {
public:
    CServer() : CTestServerController(0, journal) {
        ready = true;
        currentMarket = "TQBR";
        parameters["QV_TESSAMAR"] = "0";
    }
    app_testing::Journal journal;
    bool IsStarted() const override { return true; }
    int GetConnectionState() const override { return 2; }
};

class CEverything : public mainframe::ICommandAvailability {
public:
    bool IsCommandAllowed(UINT, int, bool) override { return true; }
    bool MarketHasTable(const std::string&) override { return true; }
};

class CChild : public IChildWindowConfiguration {
public:
    explicit CChild(int index) : m_window(reinterpret_cast<HWND>(static_cast<intptr_t>(0x100000 + index))) {}
    bool GetConfiguration(CViewConfig&, DWORD) override { return false; }
    int Close() override { return 0; }
    int Hide() override { return 0; }
    int Show() override { return 0; }
    LRESULT SendFrameMessage(UINT, WPARAM, LPARAM) override { return 0; }
    HWND GetWindowHandle() const override { return m_window; }
    int GetWorkspaceId() const override { return 0; }
    HMENU GetMenu() const override { return nullptr; }
    int GetViewType() const override { return 0; }
    bool SetDragData(const SDragDropData&) override { return false; }
    bool Drop(DWORD, const SDragDropData&, POINT, DWORD&) override { return false; }

private:
    HWND m_window;
};

void CommandStates_Ours(benchmark::State& state) {
    CServer first, second;
    CEverything rights;
    mainframe::SFrameServices services;
    services.servers = {&first, &second};
    services.messageBox = [](const std::string&, const std::string&, UINT) { return IDOK; };
    services.currentServerIndex = [] { return 0; };
    services.menus.availability = &rights;
    services.menus.setting = [](const char*) { return true; };
    mainframe::CMainFrame frame(std::move(services));
    frame.Create(RECT{0, 0, 1200, 800});
    std::vector<std::unique_ptr<CChild>> children;
    for (int i = 0; i < kChildren; ++i) {
        children.push_back(std::make_unique<CChild>(i));
        frame.AddChildWindow(children.back().get());
    }
    bool flip = false;
    for (auto _ : state) {
        // Every other pass another market: the states change and are put back.
        first.currentMarket = flip ? "CETS" : "TQBR";
        flip = !flip;
        frame.UpdateCommandStates();
    }
    for (auto& child : children) frame.RemoveChildWindow(child.get());
    state.SetItemsProcessed(state.iterations());
}

void CommandStates_Peer(benchmark::State& state) {
    std::vector<std::unique_ptr<QAction>> actions;
    for (int i = 0; i < kCommands; ++i) actions.push_back(std::make_unique<QAction>(QString::number(i)));
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        for (int i = 0; i < kCommands; ++i) actions[static_cast<size_t>(i)]->setEnabled(flip || i % 3 != 0);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(CommandStates_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(CommandStates_Peer)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    return bench_ratio::Main(argc, argv);
}
