#include "Qv3DGraph/Registry.h"

namespace Qv3DGraph {

CGraphRegistry& Graphs() {
    static CGraphRegistry registry;
    return registry;
}

Qv3dGraphDX* CGraphRegistry::Find(const char* name) {
    if (!name) return nullptr;
    const auto it = m_graphs.find(name);
    return it == m_graphs.end() ? nullptr : it->second.get();
}

int CGraphRegistry::Create(const char* name, HWND window, IGraph3DBuilder* builder) {
    if (!name || !builder || m_graphs.count(name)) return 0;
    auto graph = std::make_unique<Qv3dGraphDX>(builder);
    // A throw from here on (a device that cannot be made) frees the graph with what it holds.
    builder->Build(graph->m_gridSize);
    graph->Create(window);
    m_graphs.emplace(name, std::move(graph));
    return 1;
}

int CGraphRegistry::Destroy(const char* name) {
    if (!name) return 0;
    const auto it = m_graphs.find(name);
    if (it == m_graphs.end()) return 0;
    // Out of the map first, so that nothing the graph's destructor does finds it there.
    std::unique_ptr<Qv3dGraphDX> graph = std::move(it->second);
    m_graphs.erase(it);
    return 1;
}

int CGraphRegistry::ReInit(const char* name) {
    Qv3dGraphDX* graph = Find(name);
    if (!graph) return 0;
    graph->ResetDevice();
    return 1;
}

int CGraphRegistry::Draw(const char* name) {
    Qv3dGraphDX* graph = Find(name);
    if (!graph) return 0;
    graph->Draw();
    return 1;
}

int CGraphRegistry::LButtonDown(const char* name, int x, int y) {
    Qv3dGraphDX* graph = Find(name);
    if (!graph) return 0;
    graph->OnLButtonDown(x, y);
    return 1;
}

int CGraphRegistry::LButtonUp(const char* name) {
    Qv3dGraphDX* graph = Find(name);
    if (!graph) return 0;
    graph->OnLButtonUp();
    return 1;
}

int CGraphRegistry::RButtonDown(const char* name, int x, int y) {
    Qv3dGraphDX* graph = Find(name);
    if (!graph) return 0;
    graph->OnRButtonDown(x, y);
    return 1;
}

int CGraphRegistry::RButtonUp(const char* name) {
    Qv3dGraphDX* graph = Find(name);
    if (!graph) return 0;
    graph->OnRButtonUp();
    return 1;
}

int CGraphRegistry::MouseMove(const char* name, int x, int y, bool left, bool right) {
    Qv3dGraphDX* graph = Find(name);
    if (!graph) return 0;
    graph->OnMouseMove(x, y, left, right);
    return 1;
}

int CGraphRegistry::SetSettings(const char* name, const SGraph3DSettings* settings) {
    Qv3dGraphDX* graph = Find(name);
    if (!graph) return 0;
    if (settings) graph->SetSettings(*settings);
    return 1;
}

}  // namespace Qv3DGraph
