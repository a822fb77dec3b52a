/*
 * Shows a message through whichever handler is installed, or prints it and answers with the box's
 * default button when there is none.
 */
#include "platform/kernel/MessageBox.h"

#include <atomic>
#include <cstdio>

#include "platform/text/Text.h"

namespace platform {
namespace {

std::atomic<MessageBoxHandler> g_handler{nullptr};

}  // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) { return g_handler.exchange(handler); }

int DefaultMessageBoxResult(UINT type) {
    static constexpr int kButtons[][3] = {{IDOK, IDOK, IDOK},          {IDOK, IDCANCEL, IDCANCEL},
                                          {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
                                          {IDYES, IDNO, IDNO},          {IDRETRY, IDCANCEL, IDCANCEL}};
    const UINT kind = type & MB_TYPEMASK;
    // The remainder keeps a fourth-button request inside the row. MB_YESNO | MB_DEFBUTTON2 is
    // 0x104: row 4, button 1, so the answer is IDNO.
    const UINT button = ((type & MB_DEFMASK) >> 8) % 3;
    return kind < 6 ? kButtons[kind][button] : IDOK;
}

}  // namespace platform

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    // Loaded once into a local, so a handler removed between the test and the call cannot leave a
    // null to call.
    if (auto handler = platform::g_handler.load()) return handler(owner, text, caption, type);
    std::fprintf(stderr, "[%s] %s\n", platform::text::Cp1251ToUtf8(caption ? caption : "").c_str(),
                 platform::text::Cp1251ToUtf8(text ? text : "").c_str());
    return platform::DefaultMessageBoxResult(type);
}
