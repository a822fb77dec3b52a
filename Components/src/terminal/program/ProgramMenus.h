#pragma once
// What the main frame's menus, command states and hot keys take of the program: the settings'
// switches, the hot-key manager with hotkeys.xml,
// and the hot-key settings dialog its command opens.

#include <memory>
#include <vector>

#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/program/ControllerSlot.h"

class CSettings;
class CServerControllerParts;
namespace mainframe {
class CHotKeysManager;
}

namespace program {

class CProgramMenus {
public:
    CProgramMenus(std::vector<app::IServerController*> servers, CSettings* settings,
                  CServerControllerParts& parts, const CControllerSlot& controller);
    ~CProgramMenus();

    // Fills the frame's menu services; the frame must go before this object.
    void AddTo(mainframe::SFrameServices& services);
    // "Настроить клавиши...": the dialog over the window, modal.
    void OpenHotKeySettings(HWND owner);
    mainframe::CHotKeysManager& GetHotKeys() { return *m_hotKeys; }

private:
    bool IsReduced() const;

    std::vector<app::IServerController*> m_servers;
    CSettings* m_settings;
    CServerControllerParts& m_parts;
    const CControllerSlot& m_controller;
    std::unique_ptr<mainframe::CHotKeysManager> m_hotKeys;
};

}  // namespace program
