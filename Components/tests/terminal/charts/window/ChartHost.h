/*
 * Input takes the same road as in a running program: the helpers send Qt mouse events to the
 * client widget, they arrive in ProcessWindowMessage as window messages, and from there go to the
 * chart. A button message also marks the kept bitmap stale, while a move leaves the need for a
 * redraw to the chart. Paint then redraws the bitmap or just copies it, and the counters tell a
 * test which of the two happened. The chart is given the host's window handle, so it is created
 * after the window and destroyed before it.
 */
#pragma once
// A plain shown window that hosts a chart as the chart window will: it paints the chart into a kept
// bitmap, hands it moves (only with the focus), presses, releases and the cancel key, gives the chart
// back the pointer once a tool committed its figure, and lets go of the mouse when it loses the focus.

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <memory>

#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/charts/FigureTestSupport.h"

namespace charts_test {

class CChartHost : public platform::ui::WindowImpl {
public:
    explicit CChartHost(int width = 500, int height = 360) {
        Create(nullptr, RECT{100, 100, 100 + width, 100 + height}, "chart", WS_POPUP | WS_VISIBLE);
        chart = std::make_unique<QvGraph::CGraph>(m_hWnd, nullptr, QvGraph::kTimeAxis, 0, 3, nullptr);
        AddPriceZones(*chart, 2);
        // Sixty points, 60 apart in time, on a sine wave over a rising line: the first is 100.0,
        // the last about 110.8.
        for (int i = 0; i < 60; ++i)
            chart->AddModelValue(kModel, kStart + 60 * i,
                                 {{kLast, 100.0 + 10 * std::sin(i / 6.0) + i / 4.0}});
        // Without the focus WM_MOUSEMOVE would drop each move before the chart saw it.
        SetFocus(m_hWnd);
        Repaint();
    }
    ~CChartHost() override {
        chart.reset();
        if (m_bitmap) DeleteObject(m_bitmap);
        if (m_hWnd) DestroyWindow();
    }

    // Paints at once instead of waiting for the event loop. Invalidating does not itself force a
    // redraw: with no flag set and the size unchanged, Paint copies the kept bitmap.
    void Repaint() {
        InvalidateRect(m_hWnd, nullptr, TRUE);
        UpdateWindow(m_hWnd);
        QApplication::processEvents();
    }
    QWidget* Client() const { return platform::ui::FindWindow(m_hWnd)->Client(); }
    // The held buttons are whatever the caller states, so a drag has to pass Qt::LeftButton.
    // sendEvent returns after the widget has handled the event, so a test can check the result on
    // its next line.
    void Move(POINT p, Qt::MouseButtons buttons = Qt::NoButton) {
        const QPoint q(p.x, p.y);
        QMouseEvent move(QEvent::MouseMove, q, Client()->mapToGlobal(q), Qt::NoButton, buttons,
                         Qt::NoModifier);
        QApplication::sendEvent(Client(), &move);
    }
    void Press(POINT p, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mousePress(Client(), Qt::LeftButton, modifiers, QPoint(p.x, p.y));
    }
    void Release(POINT p, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseRelease(Client(), Qt::LeftButton, modifiers, QPoint(p.x, p.y));
    }
    void Click(POINT p) {
        Move(p);
        Press(p);
        Release(p);
    }

    std::unique_ptr<QvGraph::CGraph> chart;
    int paints = 0;
    int fullPaints = 0;
    int pointerCommands = 0;

    // TRUE means the message is dealt with here; FALSE leaves it to the default handling.
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        result = 0;
        switch (message) {
            case WM_PAINT:
                Paint();
                return TRUE;
            case WM_MOUSEMOVE:
                if (GetFocus() == m_hWnd) chart->OnMouseMove(p);
                return TRUE;
            case WM_LBUTTONDOWN:
                chart->OnLButtonDown(p);
                m_repaint = true;
                InvalidateRect(m_hWnd, nullptr, TRUE);
                return TRUE;
            case WM_LBUTTONUP:
                // The main window's pointer command once a tool has placed its figure.
                if (chart->OnLButtonUp()) {
                    ++pointerCommands;
                    chart->SetCursorMode(QvGraph::kToolPointer);
                }
                m_repaint = true;
                InvalidateRect(m_hWnd, nullptr, TRUE);
                return TRUE;
            case WM_RBUTTONDOWN:
                chart->OnRButtonDown();
                m_repaint = true;
                return TRUE;
            case WM_RBUTTONUP:
                chart->OnRButtonUp();
                m_repaint = true;
                return TRUE;
            case WM_KEYDOWN:
                if (wParam != VK_ESCAPE) return FALSE;
                chart->CancelMouseAction();
                return TRUE;
            case WM_KILLFOCUS:
                if (GetCapture() == m_hWnd) ReleaseCapture();
                // FALSE although the capture was released, so the default handling of a lost focus
                // still runs.
                return FALSE;
            default:
                return FALSE;
        }
    }

private:
    void Paint() {
        PAINTSTRUCT ps{};
        const HDC dc = BeginPaint(m_hWnd, &ps);
        RECT client{};
        GetClientRect(m_hWnd, &client);
        ++paints;
        const SIZE size{client.right, client.bottom};
        if (m_repaint || chart->IsDirty() || !m_bitmap || size.cx != m_size.cx || size.cy != m_size.cy) {
            // Both branches put the old object back before they delete their memory context, so
            // the bitmap is selected nowhere and can be freed.
            if (m_bitmap) DeleteObject(m_bitmap);
            m_bitmap = CreateCompatibleBitmap(dc, size.cx, size.cy);
            m_size = size;
            const HDC memory = CreateCompatibleDC(dc);
            const HGDIOBJ old = SelectObject(memory, m_bitmap);
            chart->DrawBackground(memory, client);
            // Cleared after the drawing, so a flag raised while drawing does not cost another full
            // redraw.
            chart->SetDirty(false);
            m_repaint = false;
            ++fullPaints;
            BitBlt(dc, 0, 0, size.cx, size.cy, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
        } else {
            const HDC memory = CreateCompatibleDC(dc);
            const HGDIOBJ old = SelectObject(memory, m_bitmap);
            BitBlt(dc, 0, 0, size.cx, size.cy, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
        }
        EndPaint(m_hWnd, &ps);
    }

    HBITMAP m_bitmap = nullptr;
    SIZE m_size{0, 0};
    bool m_repaint = true;
};

}  // namespace charts_test
