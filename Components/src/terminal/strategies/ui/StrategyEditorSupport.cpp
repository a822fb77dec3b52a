/*
 * Connects the editor's windows to the program's services, each of which may be absent. The
 * context is gathered from the window and server services, while message boxes and help go through
 * their own service.
 */
#include "terminal/strategies/ui/StrategyEditorSupport.h"

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "terminal/res/Resource.h"
#include "terminal/res/strategies/StrategyEditorResource.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/strategies/StrategyController.h"
#include "terminal/strategies/StrategyServices.h"

// Without the window or the server service the whole context stays null, the library included.
// With both but no first connection, only the library is set.
SStrategyEditorContext GetProgramStrategyEditorContext() {
    SStrategyEditorContext context;
    const app::ServiceSet& services = StrategyServices();
    if (!services.window || !services.servers) return context;
    context.library = services.window->GetIndicatorLibrary();
    app::IServerController* first = services.servers->GetServerController(0);
    CServerController* server = dynamic_cast<CServerController*>(first);
    // The first connection may be the controller itself or a binding around it; a binding is
    // unwrapped.
    if (auto* binding = dynamic_cast<CServerControllerBinding*>(first)) server = &binding->GetController();
    if (server) {
        context.controller = server->GetStrategyController();
        context.model = &server->GetValuation().GetModel();
    }
    return context;
}

// The resources are registered first because the fallback loads both texts by id.
int ShowEditorBox(HWND owner, UINT type, UINT textId, UINT captionId) {
    res::RegisterAll();
    if (app::IMessages* messages = StrategyServices().messages)
        return messages->MessageBoxByIdEx(owner, type, textId, captionId);
    return MessageBox(owner, platform::ui::LoadStringText(textId).c_str(),
                      platform::ui::LoadStringText(captionId).c_str(), type);
}

int ShowEditorText(HWND owner, UINT type, const std::string& text, const std::string& caption) {
    if (app::IMessages* messages = StrategyServices().messages)
        return messages->MessageBoxText(owner, text, caption, type);
    return MessageBox(owner, text.c_str(), caption.c_str(), type);
}

// Does nothing when the program offers no window openers.
void OpenEditorHelp() {
    if (app::IWindowOpeners* openers = StrategyServices().openers)
        openers->OpenManual(kStrategyEditorHelp, false);
}
