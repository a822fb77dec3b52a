/*
 * Fallbacks for a host that overrides nothing: errors and prompts become ownerless message boxes,
 * events are dropped, and the font comes from a function registered beforehand in a process-wide
 * pointer.
 */
#include "terminal/app/settings/SettingsHost.h"

#include <atomic>

#include "platform/kernel/MessageBox.h"
#include "terminal/app/ProgramController.h"

namespace {

// Null until a function is registered; one value serves every host.
std::atomic<DefaultGuiFontFunction> g_defaultGuiFont{nullptr};

}  // namespace

void SetDefaultGuiFontFunction(DefaultGuiFontFunction function) { g_defaultGuiFont.store(function); }

void ISettingsHost::ShowError(const std::string& caption, const std::string& text) {
    ::MessageBox(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

int ISettingsHost::MessageBoxById(UINT style, UINT textId, UINT captionId) {
    return ::MessageBox(nullptr, app::LoadText(textId).c_str(), app::LoadText(captionId).c_str(), style);
}

void ISettingsHost::AddEvent(int kind, const std::string& text) {
    (void)kind;
    (void)text;
}

bool ISettingsHost::GetDefaultGuiFont(LOGFONT& font) {
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // replaces it in between.
    const DefaultGuiFontFunction function = g_defaultGuiFont.load();
    // With nothing registered, the result is false and `font` stays untouched.
    return function && function(font);
}
