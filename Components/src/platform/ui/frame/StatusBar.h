#pragma once
// The status bar class (STATUSCLASSNAME): a row of parts, each with a text, an icon and a tip, with
// the Windows names and numbers; a click or double click on a part reaches the parent as NM_CLICK or
// NM_DBLCLK with the part's index (NMMOUSE). MultiPaneStatusBar keeps the parts by pane id and
// width, the first pane taking what the others leave.

#include <string>
#include <vector>

#include "platform/gdi/Icons.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Notify.h"

inline constexpr const char* STATUSCLASSNAME = "msctls_statusbar32";

constexpr DWORD SBARS_SIZEGRIP = 0x100;
constexpr DWORD SBARS_TOOLTIPS = 0x800;

constexpr UINT SB_SETTEXT = WM_USER + 1;        // wParam the part (with SBT_ flags), lParam the text
constexpr UINT SB_GETTEXT = WM_USER + 2;        // MAKELONG(length, SBT_ flags)
constexpr UINT SB_GETTEXTLENGTH = WM_USER + 3;  // MAKELONG(length, SBT_ flags)
constexpr UINT SB_SETPARTS = WM_USER + 4;       // wParam the count, lParam their right edges; -1: to the end
constexpr UINT SB_GETPARTS = WM_USER + 6;       // the count; wParam edges at most into lParam
constexpr UINT SB_SETMINHEIGHT = WM_USER + 8;
constexpr UINT SB_GETRECT = WM_USER + 10;     // wParam the part, lParam a RECT in client coordinates
constexpr UINT SB_SETICON = WM_USER + 15;     // wParam the part, lParam the icon (not copied, not freed)
constexpr UINT SB_SETTIPTEXT = WM_USER + 16;  // wParam the part, lParam the text
constexpr UINT SB_GETTIPTEXT = WM_USER + 18;  // wParam MAKEWPARAM(part, size), lParam the buffer
constexpr UINT SB_GETICON = WM_USER + 20;

constexpr WPARAM SBT_NOBORDERS = 0x100;
constexpr WPARAM SBT_POPOUT = 0x200;

struct NMMOUSE {
    NMHDR hdr;
    DWORD_PTR dwItemSpec;  // the part's index
    DWORD_PTR dwItemData;
    POINT pt;
    LPARAM dwHitInfo;
};

HWND CreateStatusWindow(LONG style, const char* text, HWND parent, UINT id);

namespace platform::ui {

// The default pane: the first one, whose width is what the others leave.
constexpr int ID_DEFAULT_PANE = 0;

class MultiPaneStatusBar : public WindowImpl {
public:
    ~MultiPaneStatusBar() override;

    HWND Create(HWND parent, const char* text, DWORD style, UINT id);
    // The panes in their order, each 100 pixels wide until told otherwise; the texts are emptied.
    BOOL SetPanes(const int* ids, int count);
    int GetPaneIndexById(int id) const;
    BOOL SetPaneWidth(int id, int width);
    BOOL SetPaneText(int id, const char* text);
    std::string GetPaneText(int id) const;
    // Null removes the icon.
    BOOL SetPaneIcon(int id, HICON icon);
    HICON GetPaneIcon(int id) const;
    BOOL SetPaneTipText(int id, const char* text);
    std::string GetPaneTipText(int id) const;
    BOOL GetPaneRect(int id, RECT* rect) const;

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    void UpdateParts();

    std::vector<int> m_ids;
    std::vector<int> m_widths;
};

}  // namespace platform::ui
