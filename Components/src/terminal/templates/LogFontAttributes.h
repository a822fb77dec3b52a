#pragma once
// A font (LOGFONT) as fourteen attributes of a configuration element, named after its fields: the
// print font of the settings and the fonts that views, templates and charts keep in their own files.

#include "platform/gdi/Gdi.h"

namespace Win32 {
class CConfigNode;
}

// False for a null element. Numbers are signed decimals; lfFaceName is the text.
bool WriteLogFont(const LOGFONT& font, Win32::CConfigNode* element);
// False for a null element, the font untouched. Absent numbers read as 0 (byte fields take the low
// byte), an absent face as empty; a longer face is cut to 31 characters.
bool ReadLogFont(LOGFONT& font, const Win32::CConfigNode* element);
