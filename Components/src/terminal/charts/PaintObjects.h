#pragma once
// The pens and brushes a series draw makes for one paint, and the selection that puts back what they
// replaced: shared by the draws of every graph type.

#include "platform/gdi/Gdi.h"

namespace QvGraph {

inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);

inline void Line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// A pen or brush made for one paint, deleted with the scope.
class CPaintObject {
public:
    explicit CPaintObject(HGDIOBJ object) : m_object(object) {}
    ~CPaintObject() { DeleteObject(m_object); }
    CPaintObject(const CPaintObject&) = delete;
    CPaintObject& operator=(const CPaintObject&) = delete;
    HGDIOBJ get() const { return m_object; }
    HBRUSH brush() const { return static_cast<HBRUSH>(m_object); }

private:
    HGDIOBJ m_object;
};

// Selects pens and brushes and, at the end of the scope, puts back the ones that were selected first.
class CSelection {
public:
    explicit CSelection(HDC dc) : m_dc(dc) {}
    ~CSelection() {
        if (m_oldPen) SelectObject(m_dc, m_oldPen);
        if (m_oldBrush) SelectObject(m_dc, m_oldBrush);
    }
    CSelection(const CSelection&) = delete;
    CSelection& operator=(const CSelection&) = delete;
    void Pen(const CPaintObject& pen) { Pen(pen.get()); }
    void Pen(HGDIOBJ pen) {
        const HGDIOBJ old = SelectObject(m_dc, pen);
        if (!m_oldPen) m_oldPen = old;
    }
    void Brush(const CPaintObject& brush) { Brush(brush.get()); }
    void Brush(HGDIOBJ brush) {
        const HGDIOBJ old = SelectObject(m_dc, brush);
        if (!m_oldBrush) m_oldBrush = old;
    }

private:
    HDC m_dc;
    HGDIOBJ m_oldPen = nullptr;
    HGDIOBJ m_oldBrush = nullptr;
};

}  // namespace QvGraph
