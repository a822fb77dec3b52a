#pragma once
// The header class (WC_HEADER) of report lists: the messages that code asks a list's header, with
// the Windows names and numbers.

#include "platform/gdi/Gdi.h"
#include "platform/ui/Messages.h"

constexpr UINT HDM_FIRST = 0x1200;
constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0;
constexpr UINT HDM_GETITEMRECT = HDM_FIRST + 7;
