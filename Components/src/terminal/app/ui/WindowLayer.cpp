#include "terminal/app/ui/WindowLayer.h"

#include "platform/ui/Window.h"
#include "terminal/app/ProgramController.h"

namespace app::ui {

void ConnectWindowLayer() { SetPostMessageFunction(&::PostMessage); }

}  // namespace app::ui
