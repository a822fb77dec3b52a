#pragma once
// The terminal's clipboard helpers: each put opens the clipboard for the window, empties it, puts its
// formats in order and closes it; 1 on success, 0 when the clipboard cannot be had.

#include <string>

#include "platform/kernel/Types.h"

// The locale identifier put beside the texts: Russian.
constexpr DWORD kClipboardLocale = 25;

// Appends the CF_TEXT block with its terminating zero.
int ClipboardGetText(std::string& text, HWND window);
// The CF_TEXT block's size in bytes, terminating zero included.
int ClipboardGetTextSize(int& size, HWND window);
// CF_TEXT, then CF_LOCALE.
int ClipboardPutText(const std::string& text, HWND window);
// "Csv" (the link formulas), CF_TEXT (the cell texts), then CF_LOCALE.
int ClipboardPutTextAndCsv(const std::string& text, const std::string& links, HWND window);
