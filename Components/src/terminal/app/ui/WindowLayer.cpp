/*
 * Hands two functions, message posting and the default GUI font, to layers that have no windows of
 * their own, and takes them back in reverse order by setting null.
 */
#include "terminal/app/ui/WindowLayer.h"

#include "platform/ui/Window.h"
#include "terminal/app/ProgramController.h"
#include "terminal/app/settings/SettingsHost.h"

namespace app::ui {
namespace {

bool GetDefaultGuiFont(LOGFONT& font) {
    // GetObject returns the number of bytes it stored, so success means that the whole LOGFONT was
    // filled.
    return GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font) == sizeof font;
}

}  // namespace

void ConnectWindowLayer() {
    SetPostMessageFunction(&::PostMessage);
    SetDefaultGuiFontFunction(&GetDefaultGuiFont);
}

void DisconnectWindowLayer() {
    SetDefaultGuiFontFunction(nullptr);
    SetPostMessageFunction(nullptr);
}

}  // namespace app::ui
