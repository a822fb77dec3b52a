// The library's ten entry points. They run on the caller's GUI thread; no exception leaves one: a
// failure answers 0 for Create and 1 for a call that found its graph.
#include "Qv3DGraph/Qv3DGraph.h"
#include "Qv3DGraph/Registry.h"

// Gives C callers access to the named graphs: a call hands its arguments to the collection
// returned by Graphs() and gives back that method's integer. The work sits in a lambda, so that
// both the lookup and the method run inside Guarded. Nothing is kept here between calls; the name
// ties a later call to its graph.
#define QV3DGRAPH_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// A normal result passes through unchanged, so the code the registry chose reaches the caller.
// Everything is caught because a C caller cannot handle a C++ exception.
template <typename Call>
int Guarded(int failed, Call&& call) {
    try {
        return call();
    } catch (...) {
        return failed;
    }
}

}  // namespace

using Qv3DGraph::Graphs;

// The four unnamed integers are ignored; only the name, window and builder go on.
QV3DGRAPH_EXPORT int Qv3DGraph_Create(const char* name, HWND window, int, int, int, int,
                                      Qv3DGraph::IGraph3DBuilder* builder) {
    return Guarded(0, [&] { return Graphs().Create(name, window, builder); });
}

QV3DGRAPH_EXPORT int Qv3DGraph_Destroy(const char* name) {
    return Guarded(1, [&] { return Graphs().Destroy(name); });
}

QV3DGRAPH_EXPORT int Qv3DGraph_ReInit(const char* name) {
    return Guarded(1, [&] { return Graphs().ReInit(name); });
}

QV3DGRAPH_EXPORT int Qv3DGraph_Draw(const char* name) {
    return Guarded(1, [&] { return Graphs().Draw(name); });
}

QV3DGRAPH_EXPORT int Qv3DGraph_ProcessLButtonDown(const char* name, int x, int y) {
    return Guarded(1, [&] { return Graphs().LButtonDown(name, x, y); });
}

QV3DGRAPH_EXPORT int Qv3DGraph_ProcessLButtonUp(const char* name) {
    return Guarded(1, [&] { return Graphs().LButtonUp(name); });
}

QV3DGRAPH_EXPORT int Qv3DGraph_ProcessRButtonDown(const char* name, int x, int y) {
    return Guarded(1, [&] { return Graphs().RButtonDown(name, x, y); });
}

QV3DGRAPH_EXPORT int Qv3DGraph_ProcessRButtonUp(const char* name) {
    return Guarded(1, [&] { return Graphs().RButtonUp(name); });
}

// Any non-zero byte counts as a pressed button, so 1 and 255 both become true.
QV3DGRAPH_EXPORT int Qv3DGraph_ProcessMouseMove(const char* name, int x, int y, unsigned char left,
                                                unsigned char right) {
    return Guarded(1, [&] { return Graphs().MouseMove(name, x, y, left != 0, right != 0); });
}

QV3DGRAPH_EXPORT int Qv3DGraph_SetSettings(const char* name, const Qv3DGraph::SGraph3DSettings* settings) {
    return Guarded(1, [&] { return Graphs().SetSettings(name, settings); });
}
