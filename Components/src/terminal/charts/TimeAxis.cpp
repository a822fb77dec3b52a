#include "terminal/charts/TimeAxis.h"

#include "terminal/charts/Graph.h"

namespace QvGraph {

bool CXAxisStrip::Draw(HDC dc) {
    const SGraphSettings& look = m_chart->GetSettings();
    const HBRUSH brush = CreateSolidBrush(look.roundcolor);
    FillRect(dc, &m_rect, brush);
    DeleteObject(brush);
    const HPEN pen = CreatePen(PS_SOLID, 1, look.haxiscolor);
    const HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, m_rect.left, m_rect.top, nullptr);
    LineTo(dc, m_rect.right, m_rect.top);
    SelectObject(dc, old);
    DeleteObject(pen);
    return true;
}

int CXAxisStrip::GetHeight() const { return GetTextHeight() + m_tickLength + 6; }

const std::map<int, std::string>& CXAxisStrip::BuildLabels(HDC) { return m_labels; }

}  // namespace QvGraph
