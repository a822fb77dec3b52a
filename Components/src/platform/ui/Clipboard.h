#pragma once
// The clipboard with the Windows formats the terminal writes: text (CF_TEXT, code page 1251 with its
// terminating zero), the locale block and formats registered by name. Formats are put between
// OpenClipboard and CloseClipboard and reach the system clipboard (QClipboard) when it closes: the
// text as text, every other format under the MIME type Qt gives a Windows format of that name.

#include <cstddef>
#include <string>

#include "platform/kernel/Types.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
// Text in the OEM code page (866) with its terminating zero; it reaches the system as text too.
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_LOCALE = 16;

// The same id for the same name within the process, from 0xC000; 0 for an empty name.
UINT RegisterClipboardFormatA(const char* name);
// False while another window has it open.
BOOL OpenClipboard(HWND owner);
BOOL EmptyClipboard();
// A copy of the block; only while open.
BOOL SetClipboardBlock(UINT format, const void* data, std::size_t size);
BOOL CloseClipboard();
BOOL IsClipboardFormatAvailable(UINT format);
// The block of the format on the system clipboard; false when there is none.
bool GetClipboardBlock(UINT format, std::string& block);
