#pragma once
// The library's graphs by name, and what each export does to the graph its name finds: 1 when the
// name found a graph (Create: when it registered one), 0 otherwise.

#include <map>
#include <memory>
#include <string>

#include "Qv3DGraph/GraphDX.h"

namespace Qv3DGraph {

class CGraphRegistry {
public:
    // Builds the builder's surface, makes the device and registers the graph. A name already taken
    // keeps its graph and makes nothing. The rectangle is not read: the frame follows the client area.
    int Create(const char* name, HWND window, IGraph3DBuilder* builder);
    int Destroy(const char* name);
    int ReInit(const char* name);
    int Draw(const char* name);
    int LButtonDown(const char* name, int x, int y);
    int LButtonUp(const char* name);
    int RButtonDown(const char* name, int x, int y);
    int RButtonUp(const char* name);
    int MouseMove(const char* name, int x, int y, bool left, bool right);
    int SetSettings(const char* name, const SGraph3DSettings* settings);

    Qv3dGraphDX* Find(const char* name);
    std::size_t Size() const { return m_graphs.size(); }

private:
    // 1 after the call on the graph the name finds, 0 when it finds none.
    template <typename Call>
    int Forward(const char* name, Call&& call);
    // Byte-wise, case-sensitive names.
    std::map<std::string, std::unique_ptr<Qv3dGraphDX>> m_graphs;
};

// The one registry of the process.
CGraphRegistry& Graphs();

}  // namespace Qv3DGraph
