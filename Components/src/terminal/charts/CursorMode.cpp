#include "terminal/charts/CursorMode.h"

namespace QvGraph {
namespace {

class CPointerMode : public CCursorMode {
public:
    using CCursorMode::CCursorMode;
    bool Draw(HDC) override { return true; }
};

}  // namespace

std::unique_ptr<CCursorMode> CreateCursorMode(int, CGraph* chart) {
    return std::make_unique<CPointerMode>(chart);
}

}  // namespace QvGraph
