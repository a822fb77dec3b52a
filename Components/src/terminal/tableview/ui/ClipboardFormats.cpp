/*
 * Reads text from the clipboard and writes text, optionally with a CSV block, each call returning
 * 1 for success and 0 for failure. Writers go through WithClipboard, which pairs opening with
 * closing.
 */
#include "terminal/tableview/ui/ClipboardFormats.h"

#include "platform/ui/Clipboard.h"

namespace {

// The text and its terminating zero.
bool PutText(UINT format, const std::string& text) {
    return SetClipboardBlock(format, text.c_str(), text.size() + 1);
}

bool PutLocale() {
    const DWORD locale = kClipboardLocale;
    return SetClipboardBlock(CF_LOCALE, &locale, sizeof locale);
}

// Closed on every way out.
template <class Put>
int WithClipboard(HWND window, Put&& put) {
    if (!OpenClipboard(window)) return 0;
    // Emptying comes first, as it drops the old formats and gives this window ownership. A later
    // failure does not bring the old content back.
    const bool done = EmptyClipboard() && put();
    CloseClipboard();
    return done ? 1 : 0;
}

}  // namespace

int ClipboardGetText(std::string& text, HWND) {
    std::string block;
    if (!GetClipboardBlock(CF_TEXT, block)) return 0;
    // The text is appended, so a caller wanting only the clipboard's content passes an empty
    // string.
    text += block;
    return 1;
}

int ClipboardGetTextSize(int& size, HWND) {
    std::string block;
    if (!GetClipboardBlock(CF_TEXT, block)) return 0;
    size = static_cast<int>(block.size());
    return 1;
}

int ClipboardPutText(const std::string& text, HWND window) {
    return WithClipboard(window, [&] { return PutText(CF_TEXT, text) && PutLocale(); });
}

int ClipboardPutTextAndCsv(const std::string& text, const std::string& links, HWND window) {
    // Registering the same name again yields the same format id; 0 means failure and stops the
    // write after the clipboard was emptied.
    const UINT csv = RegisterClipboardFormatA("Csv");
    return WithClipboard(window,
                         [&] { return csv && PutText(csv, links) && PutText(CF_TEXT, text) && PutLocale(); });
}
