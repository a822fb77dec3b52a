/*
 * Holds the command routing, geometry and text helpers that the chart dialogs build on. OK and
 * Cancel are settled first, so a derived dialog's OnControl never sees them, and a command it
 * declines goes to the base dialog. ShiftControl relies on ChildRect, because MoveWindow places a
 * child in its parent's client coordinates.
 */
#include "terminal/charts/ui/DialogLayout.h"

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "terminal/charts/ui/ChartServices.h"
#include "terminal/res/charts/DialogResource.h"

namespace chartdlg {

BOOL CChartDialog::OnCommand(WORD id, WORD code, HWND control) {
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    return OnControl(id, code) ? TRUE : Dialog::OnCommand(id, code, control);
}

RECT ChildRect(HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    // GetWindowRect gives screen coordinates; the count of 2 converts both corners of the
    // rectangle as two points.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void ShiftControl(HWND control, int dy, int grow) {
    const RECT rect = ChildRect(control);
    MoveWindow(control, rect.left, rect.top + dy, rect.right - rect.left, rect.bottom - rect.top + grow,
               TRUE);
}

void ShrinkWindow(HWND window, int dy) {
    RECT rect{};
    GetWindowRect(window, &rect);
    SetWindowPos(window, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top - dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string ControlText(HWND control) {
    const int length = GetWindowTextLength(control);
    // One extra character leaves room for the terminator that GetWindowText writes; the resize
    // below cuts it off again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowText(control, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

void ShowErrorById(HWND owner, UINT textId) {
    // Without a message service, the plain system box shows the same text and caption.
    if (app::IMessages* messages = ChartServices().messages) {
        messages->MessageBoxByIdEx(owner, MB_ICONERROR, textId, IDS_CHART_ERROR);
        return;
    }
    MessageBox(owner, platform::ui::LoadStringText(textId).c_str(),
               platform::ui::LoadStringText(IDS_CHART_ERROR).c_str(), MB_ICONERROR);
}

}  // namespace chartdlg
