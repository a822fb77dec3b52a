#pragma once
// The user's locale settings as the Windows locale calls give them, read from the POSIX locale of the
// environment (LC_ALL, LC_NUMERIC, LANG) and returned in CP1251.

#include "platform/kernel/Types.h"

using LCID = DWORD;
using LCTYPE = DWORD;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCTYPE LOCALE_SDECIMAL = 0x000E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x000F;

// Copies the setting with its terminator into `data` and returns the characters written, terminator
// included; with `size` 0 returns the size needed. 0 and the last error on failure.
int GetLocaleInfoA(LCID locale, LCTYPE type, char* data, int size);
