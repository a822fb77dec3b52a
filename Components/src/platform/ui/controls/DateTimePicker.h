#pragma once
// The date and time picker class (DATETIMEPICK_CLASS) with the Windows names and numbers: a date
// (or, with DTS_TIMEFORMAT, a time of day) that the user edits in place, and with DTS_SHOWNONE the
// state of holding no value. DTM_SETSYSTEMTIME with GDT_NONE enters that state; DTM_GETSYSTEMTIME
// answers GDT_NONE in it (the SYSTEMTIME untouched) and GDT_VALID with the value otherwise. A change
// by the user tells the parent with WM_NOTIFY, DTN_DATETIMECHANGE.

#include "platform/ui/Messages.h"

inline constexpr const char* DATETIMEPICK_CLASS = "SysDateTimePick32";

constexpr DWORD DTS_UPDOWN = 0x0001;
constexpr DWORD DTS_SHOWNONE = 0x0002;
constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;
constexpr DWORD DTS_LONGDATEFORMAT = 0x0004;
constexpr DWORD DTS_TIMEFORMAT = 0x0009;

constexpr WPARAM GDT_VALID = 0;
constexpr WPARAM GDT_NONE = 1;
constexpr LRESULT GDT_ERROR = -1;

constexpr UINT DTM_FIRST = 0x1000;
constexpr UINT DTM_GETSYSTEMTIME = DTM_FIRST + 1;  // lParam SYSTEMTIME*: GDT_VALID or GDT_NONE
constexpr UINT DTM_SETSYSTEMTIME = DTM_FIRST + 2;  // wParam GDT_VALID or GDT_NONE, lParam SYSTEMTIME*
// lParam the display format in the Windows picture letters ("dd.MM.yyyy", "HH:mm", "tt" for AM/PM);
// null gives back the class's own (dd.MM.yyyy, or HH:mm:ss with DTS_TIMEFORMAT).
constexpr UINT DTM_SETFORMAT = DTM_FIRST + 5;
// lParam SYSTEMTIME[2], the earliest and the latest value; wParam says which of them count.
constexpr UINT DTM_GETRANGE = DTM_FIRST + 3;
constexpr UINT DTM_SETRANGE = DTM_FIRST + 4;
constexpr WPARAM GDTR_MIN = 0x0001;
constexpr WPARAM GDTR_MAX = 0x0002;

constexpr UINT DTN_DATETIMECHANGE = static_cast<UINT>(-759);
