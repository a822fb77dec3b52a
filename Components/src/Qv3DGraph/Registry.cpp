#include "Qv3DGraph/Registry.h"

namespace Qv3DGraph {

CGraphRegistry& Graphs() {
    // Never destroyed: a graph its caller did not destroy ends with the process, not during the
    // static destruction that takes the window layer and the fonts it would release.
    static auto* registry = new CGraphRegistry;
    return *registry;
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

template <typename Call>
int CGraphRegistry::Forward(const char* name, Call&& call) {
    Qv3dGraphDX* graph = Find(name);
    if (!graph) return 0;
    call(*graph);
    return 1;
}

int CGraphRegistry::ReInit(const char* name) {
    return Forward(name, [](Qv3dGraphDX& g) { g.ResetDevice(); });
}

int CGraphRegistry::Draw(const char* name) {
    return Forward(name, [](Qv3dGraphDX& g) { g.Draw(); });
}

int CGraphRegistry::LButtonDown(const char* name, int x, int y) {
    return Forward(name, [=](Qv3dGraphDX& g) { g.OnLButtonDown(x, y); });
}

int CGraphRegistry::LButtonUp(const char* name) {
    return Forward(name, [](Qv3dGraphDX& g) { g.OnLButtonUp(); });
}

int CGraphRegistry::RButtonDown(const char* name, int x, int y) {
    return Forward(name, [=](Qv3dGraphDX& g) { g.OnRButtonDown(x, y); });
}

int CGraphRegistry::RButtonUp(const char* name) {
    return Forward(name, [](Qv3dGraphDX& g) { g.OnRButtonUp(); });
}

int CGraphRegistry::MouseMove(const char* name, int x, int y, bool left, bool right) {
    return Forward(name, [=](Qv3dGraphDX& g) { g.OnMouseMove(x, y, left, right); });
}

int CGraphRegistry::SetSettings(const char* name, const SGraph3DSettings* settings) {
    return Forward(name, [=](Qv3dGraphDX& g) {
        if (settings) g.SetSettings(*settings);
    });
}

}  // namespace Qv3DGraph
