#pragma once
// A plain shown window that hosts an option chart as the option graph window does: it paints the
// chart into a kept bitmap, which it paints again only when the chart or a button asks, paints the
// value boxes at the mouse over it, hands the chart the four mouse messages, and deletes the selected
// figure on the Delete key.

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <memory>

#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/optionchart/Graph.h"

namespace optionchart_test {

class COptionChartHost : public platform::ui::WindowImpl {
public:
    COptionChartHost(int width, int height) {
        Create(nullptr, RECT{100, 100, 100 + width, 100 + height}, "option chart", WS_POPUP | WS_VISIBLE);
        chart = std::make_unique<QvOptionGraph::CGraph>(m_hWnd, 0, 3, false);
        SetFocus(m_hWnd);
    }
    ~COptionChartHost() override {
        chart.reset();
        if (m_bitmap) DeleteObject(m_bitmap);
        if (m_hWnd) DestroyWindow();
    }

    void Repaint() {
        m_dirty = true;
        InvalidateRect(m_hWnd, nullptr, TRUE);
        UpdateWindow(m_hWnd);
        QApplication::processEvents();
    }
    QWidget* Client() const { return platform::ui::FindWindow(m_hWnd)->Client(); }
    // What the user sees, the overlay included; the window paints for it.
    QImage Grab() const { return Client()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    void Move(POINT p) {
        const QPoint q(p.x, p.y);
        QMouseEvent move(QEvent::MouseMove, q, Client()->mapToGlobal(q), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(Client(), &move);
        QApplication::processEvents();
    }
    void Click(POINT p, Qt::MouseButton button = Qt::LeftButton) {
        Move(p);
        QTest::mouseClick(Client(), button, Qt::NoModifier, QPoint(p.x, p.y));
        QApplication::processEvents();
    }
    void Key(Qt::Key key) {
        QTest::keyClick(Client(), key);
        QApplication::processEvents();
    }

    std::unique_ptr<QvOptionGraph::CGraph> chart;
    int fullPaints = 0;
    // Every paint draws the chart whole, as a host without a kept picture would.
    bool paintWhole = false;

    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        result = 0;
        switch (message) {
            case WM_PAINT:
                Paint();
                return TRUE;
            case WM_MOUSEMOVE:
                chart->OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                return TRUE;
            case WM_LBUTTONDOWN:
                chart->OnLButtonDown();
                break;
            case WM_LBUTTONUP:
                chart->OnLButtonUp();
                break;
            case WM_RBUTTONDOWN:
                chart->OnRButtonDown();
                break;
            case WM_KEYDOWN:
                if (wParam != VK_DELETE) return FALSE;
                if (!DeleteSelectedFigure()) return TRUE;
                break;
            default:
                return FALSE;
        }
        m_dirty = true;
        InvalidateRect(m_hWnd, nullptr, TRUE);
        return TRUE;
    }

private:
    // A zone's figure goes through its zone, a vertical line through the chart.
    bool DeleteSelectedFigure() {
        QvOptionGraph::CGraphModelDraw* figure = chart->GetSelectedMarker();
        if (!figure) return false;
        if (QvOptionGraph::CZone* zone = figure->GetZone())
            zone->RemoveDrawnObject(figure);
        else
            chart->DeleteMarker(figure);
        chart->ClearSelection();
        return true;
    }

    void Paint() {
        PAINTSTRUCT ps{};
        const HDC dc = BeginPaint(m_hWnd, &ps);
        RECT client{};
        GetClientRect(m_hWnd, &client);
        const SIZE size{client.right, client.bottom};
        const bool resized = !m_bitmap || size.cx != m_size.cx || size.cy != m_size.cy;
        if (resized) {
            if (m_bitmap) DeleteObject(m_bitmap);
            m_bitmap = CreateCompatibleBitmap(dc, size.cx, size.cy);
            m_size = size;
        }
        const HDC memory = CreateCompatibleDC(dc);
        const HGDIOBJ old = SelectObject(memory, m_bitmap);
        if (resized || m_dirty || chart->redrawNeeded || paintWhole) {
            chart->Draw(memory, client);
            chart->redrawNeeded = false;
            m_dirty = false;
            ++fullPaints;
        }
        // A move's overlay and value boxes ask for a few pixels only.
        const RECT& area = ps.rcPaint;
        BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory, area.left,
               area.top, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        chart->DrawCursorBoxes(dc);
        EndPaint(m_hWnd, &ps);
    }

    HBITMAP m_bitmap = nullptr;
    SIZE m_size{0, 0};
    bool m_dirty = true;
};

}  // namespace optionchart_test
