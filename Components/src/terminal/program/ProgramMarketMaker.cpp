#include "terminal/program/ProgramMarketMaker.h"

#include <memory>
#include <vector>

#include "terminal/app/AdminController.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/strategies/MarketMakerMarket.h"
#include "terminal/strategies/MarketMakerRobot.h"

namespace program {
namespace {

MarketmakerFactoryImpl::SServices MakeServices(CServerControllerParts& parts,
                                               const CControllerSlot& controller,
                                               IMarketMakerWindows& windows, CSettings* settings,
                                               std::function<void()> saveSettings) {
    MarketmakerFactoryImpl::SServices services;
    services.currentMarket = [&parts, &controller]() -> std::unique_ptr<IMarketMakerMarket> {
        CQvAdminController* admin = controller.Get();
        CServerControllerBinding* binding = parts.GetBinding(admin ? admin->GetCurrentServerIndex() : 0);
        if (!binding) return nullptr;
        return std::make_unique<CServerMarketMakerMarket>(binding->GetController());
    };
    services.windows = &windows;
    services.settings = settings;
    services.saveSettings = std::move(saveSettings);
    return services;
}

}  // namespace

CProgramMarketMaker::CProgramMarketMaker(CServerControllerParts& parts, const CControllerSlot& controller,
                                         mainframe::CMainFrame& frame, CSettings* settings,
                                         std::function<void()> saveSettings)
    : m_windows([&frame](std::unique_ptr<IChildFrameView> view, HWND parent) {
          auto child = std::make_unique<mainframe::CChildFrame>(std::move(view), nullptr, -1, &frame);
          return mainframe::CChildFrame::Open(std::move(child), parent);
      }),
      m_factory(MakeServices(parts, controller, m_windows, settings, std::move(saveSettings))) {
    frame.SetCommandHandler(kRobotCommand, [this, &frame] { m_factory.OpenRobot(frame.GetMdiClient()); });
}

void CProgramMarketMaker::StopRobots() {
    const std::vector<MarketMakerRobot*> robots = m_factory.GetActiveRobots();
    for (MarketMakerRobot* robot : robots) robot->Stop();
}

}  // namespace program
