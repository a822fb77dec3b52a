#pragma once
// A dialog's controls laid out again as the user sizes it: each control of the table moves or grows
// with the change of the client area; the controls of one group share the change in proportion to
// their places in the group. The dialog may get a size grip and keep its first size as its least.

#include <vector>

#include "platform/ui/Window.h"

// How a control follows the change of the dialog's width (X) and height (Y).
constexpr DWORD DLSZ_SIZE_X = 0x1;
constexpr DWORD DLSZ_SIZE_Y = 0x2;
constexpr DWORD DLSZ_MOVE_X = 0x4;
constexpr DWORD DLSZ_MOVE_Y = 0x8;
// Drawn again after each move.
constexpr DWORD DLSZ_REPAINT = 0x10;
// Kept at the middle of the change (of its group's room, in a group).
constexpr DWORD DLSZ_CENTER_X = 0x20;
constexpr DWORD DLSZ_CENTER_Y = 0x40;

namespace platform::ui {

struct DialogResizeItem {
    int id;
    DWORD flags;
    // Items of one group (a number above 0) share the width and height that the dialog gains.
    int group = 0;
};

class DialogResize {
public:
    // The controls' places as they stand now are the ones of the dialog's present size (called from
    // WM_INITDIALOG). Controls the dialog does not have are left out.
    void Init(HWND dialog, const std::vector<DialogResizeItem>& items, bool sizeGrip, bool keepMinimum,
              bool clipChildren = true);
    // WM_SIZE lays the controls out; WM_GETMINMAXINFO gets the least size. True when the message was
    // WM_GETMINMAXINFO and answered (WM_SIZE goes on to the dialog's other handling).
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void Layout();

private:
    struct Placed {
        HWND control;
        DWORD flags;
        int group;
        RECT rect;
    };
    HWND m_dialog = nullptr;
    SIZE m_initial{};
    bool m_keepMinimum = false;
    bool m_grip = false;
    std::vector<Placed> m_placed;
};

}  // namespace platform::ui
