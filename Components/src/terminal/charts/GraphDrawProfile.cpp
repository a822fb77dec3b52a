// Point-and-figure columns on the non-linear axis and market profiles, as a series draw paints them.

#include "terminal/charts/GraphDraw.h"

namespace QvGraph {

bool CGraphDraw::DrawPointAndFigure(HDC) { return false; }

bool CGraphDraw::DrawMarketProfile(HDC) { return false; }

}  // namespace QvGraph
