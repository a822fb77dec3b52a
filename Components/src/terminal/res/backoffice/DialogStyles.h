#pragma once
// The styles and shared control numbers of the back office's dialog templates.

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListBox.h"

namespace res::backoffice {

inline constexpr DWORD kEditorStyle = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
inline constexpr DWORD kEditStyle = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
inline constexpr DWORD kListStyle = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
inline constexpr DWORD kSortedListStyle = kListStyle | CBS_SORT;
inline constexpr DWORD kCheckStyle = BS_AUTOCHECKBOX | WS_TABSTOP;
inline constexpr DWORD kRadioStyle = BS_AUTORADIOBUTTON | WS_TABSTOP;
inline constexpr DWORD kPushStyle = BS_PUSHBUTTON | WS_TABSTOP;
// A sorted list box of several choices.
inline constexpr DWORD kChoicesStyle =
    LBS_SORT | LBS_EXTENDEDSEL | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP;

// The editors' market selector, client selector and instruments of the current market.
inline constexpr int IDC_MARKET_SELECTOR = 10000;
inline constexpr int IDC_CLIENT_SELECTOR = 10001;
inline constexpr int IDC_INSTRUMENT_SELECTOR = 1053;
// The line under the buttons that tells of the server's answer to the rows sent.
inline constexpr int IDC_ANSWER_LINE = 10090;

}  // namespace res::backoffice
