#pragma once
// What the chart dialog tests share: running a modal dialog with a step inside its loop, the dialog
// a cell opened, a memory picture to draw cells into, and a recorder of message boxes.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Window.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/dialogs/Dialog.h"

namespace chartdlg_test {

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 160, 0), kBlue = RGB(0, 0, 255),
                   kBlack = RGB(0, 0, 0);

// With CHART_DIALOG_GRABS set to a folder, each dialog a test runs is saved there as it opens, to
// be looked at.
inline void Grab(HWND dialog) {
    static int count = 0;
    if (const char* folder = std::getenv("CHART_DIALOG_GRABS"))
        platform::ui::GrabWindowToPng(
            dialog, (std::string(folder) + "/dialog" + std::to_string(++count) + ".png").c_str());
}

// Runs `act` on the next dialog of the window layer that shows modally (one a cell or a button opens).
inline void OnNextDialog(const std::function<void(HWND)>& act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        const HWND dialog = modal ? platform::ui::WindowFromWidget(modal) : nullptr;
        if (!dialog || qobject_cast<QMessageBox*>(modal)) return;
        timer->stop();
        timer->deleteLater();
        Grab(dialog);
        act(dialog);
    });
    timer->start(5);
}

// Runs a dialog modally over no owner; `act` drives it from inside its loop.
template <class D>
INT_PTR RunDialog(D& dialog, const std::function<void(HWND)>& act) {
    QTimer::singleShot(0, [&] {
        Grab(dialog.m_hWnd);
        act(dialog.m_hWnd);
    });
    return dialog.DoModal(nullptr);
}

inline std::string ItemText(HWND dialog, int id) {
    char buffer[512] = {};
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

inline bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

inline int Height(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect.bottom - rect.top;
}

// A control's top in client coordinates: dialogs are centred again after they shrink.
inline int Top(HWND dialog, int id) {
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    POINT top{rect.left, rect.top};
    ScreenToClient(dialog, &top);
    return top.y;
}

inline void Click(HWND dialog, int id) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A white picture of the given size with a DC selected on it.
class CPicture {
public:
    CPicture(int width, int height)
        : dc(CreateCompatibleDC(nullptr)), m_bitmap(CreateCompatibleBitmap(dc, width, height)) {
        m_old = SelectObject(dc, m_bitmap);
        RECT all{0, 0, width, height};
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc, &all, white);
        DeleteObject(white);
    }
    ~CPicture() {
        SelectObject(dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(dc);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
    // How many pixels of the rectangle are nearer the colour than white is: text is smoothed, so few
    // of its pixels have the exact colour.
    int CountNear(const RECT& rect, COLORREF color) const {
        auto distance = [](COLORREF a, COLORREF b) {
            return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
                   std::abs(GetBValue(a) - GetBValue(b));
        };
        int n = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) {
                const COLORREF pixel = At(x, y);
                n += distance(pixel, color) * 2 < distance(pixel, RGB(255, 255, 255)) &&
                     distance(pixel, color) < 200;
            }
        return n;
    }
    // How many pixels of the rectangle have the colour.
    int Count(const RECT& rect, COLORREF color) const {
        int n = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) n += At(x, y) == color;
        return n;
    }

    HDC dc;

private:
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

// Records the message boxes shown while it lives; each answers OK.
class CBoxRecorder {
public:
    struct SBox {
        std::string text, caption;
        UINT type;
    };
    CBoxRecorder() : m_previous(platform::SetMessageBoxHandler(Record)) { Boxes().clear(); }
    ~CBoxRecorder() { platform::SetMessageBoxHandler(m_previous); }
    static std::vector<SBox>& Boxes() {
        static std::vector<SBox> boxes;
        return boxes;
    }

private:
    static int Record(HWND, const char* text, const char* caption, UINT type) {
        Boxes().push_back({text ? text : "", caption ? caption : "", type});
        return IDOK;
    }
    platform::MessageBoxHandler m_previous;
};

}  // namespace chartdlg_test
