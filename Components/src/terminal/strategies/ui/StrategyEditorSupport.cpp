#include "terminal/strategies/ui/StrategyEditorSupport.h"

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "terminal/app/AdminController.h"
#include "terminal/res/Resource.h"
#include "terminal/res/strategies/StrategyEditorResource.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/strategies/StrategyController.h"

SStrategyEditorContext GetProgramStrategyEditorContext() {
    SStrategyEditorContext context;
    CQvAdminController* admin = GetAdminController();
    if (!admin) return context;
    context.library = admin->GetIndicatorLibrary();
    app::IServerController* first = admin->GetServerController(0);
    CServerController* server = dynamic_cast<CServerController*>(first);
    if (auto* binding = dynamic_cast<CServerControllerBinding*>(first)) server = &binding->GetController();
    if (server) {
        context.controller = server->GetStrategyController();
        context.model = &server->GetValuation().GetModel();
    }
    return context;
}

int ShowEditorBox(HWND owner, UINT type, UINT textId, UINT captionId) {
    res::RegisterAll();
    if (CQvAdminController* admin = GetAdminController())
        return admin->MessageBoxByIdEx(owner, type, textId, captionId);
    return MessageBox(owner, platform::ui::LoadStringText(textId).c_str(),
                      platform::ui::LoadStringText(captionId).c_str(), type);
}

int ShowEditorText(HWND owner, UINT type, const std::string& text, const std::string& caption) {
    if (CQvAdminController* admin = GetAdminController())
        return admin->MessageBoxText(owner, text, caption, type);
    return MessageBox(owner, text.c_str(), caption.c_str(), type);
}

void OpenEditorHelp() {
    if (CQvAdminController* admin = GetAdminController()) admin->OpenManual(kStrategyEditorHelp, false);
}
