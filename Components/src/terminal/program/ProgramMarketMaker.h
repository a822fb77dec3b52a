#pragma once
// The market-maker robots in the running program: "Робот маркет-мейкера" (33547, "Инструменты")
// asks the factory for a robot on the current server and shows its view in a child frame of the
// main window. The factory lives with the main window; its robots keep their configurations in the
// settings file, written as the program writes it.
#include <functional>

#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/strategies/MarketmakerFactory.h"
#include "terminal/strategies/ui/MarketMakerWindows.h"
#include "terminal/program/ControllerSlot.h"

class CServerControllerParts;
class CSettings;

namespace program {

class CProgramMarketMaker {
public:
    static constexpr UINT kRobotCommand = 33547;

    CProgramMarketMaker(CServerControllerParts& parts, const CControllerSlot& controller,
                        mainframe::CMainFrame& frame, CSettings* settings,
                        std::function<void()> saveSettings);

    MarketmakerFactoryImpl& GetFactory() { return m_factory; }
    // At exit, before the windows go: every working robot stops and cancels its orders.
    void StopRobots();

private:
    CMarketMakerWindows m_windows;
    MarketmakerFactoryImpl m_factory;
};

}  // namespace program
