// A surface graph library in miniature: every export writes its call into a journal the test reads
// through FakeQv3DGraph_Journal. Built twice, once without Qv3DGraph_SetSettings.
#include <set>
#include <string>

#include "Qv3DGraph/Qv3DGraph.h"

namespace {
// Both globals belong to the loaded library and are shared by everyone in the process who holds
// it.
std::string g_journal;
std::set<std::string> g_graphs;

// Journals the call even for an unknown name, so an empty journal proves that the binder never
// made the call.
int Known(const char* call, const char* name) {
    g_journal += std::string(call) + " " + name + ";";
    return g_graphs.count(name) ? 1 : 0;
}
}  // namespace

// C linkage and default visibility let the exports be found by their plain names.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

// The pointer is good only until the journal next changes, so callers copy the text first.
FAKE_EXPORT const char* FakeQv3DGraph_Journal() { return g_journal.c_str(); }
// Empties the journal alone; existing graphs stay known.
FAKE_EXPORT void FakeQv3DGraph_Clear() { g_journal.clear(); }

// The call is journalled before it can be refused. The name is inserted last in the condition, so
// a refused window or a null builder leaves no name behind, and a duplicate name is refused too.
FAKE_EXPORT int Qv3DGraph_Create(const char* name, HWND window, int x, int y, int width, int height,
                                 Qv3DGraph::IGraph3DBuilder* builder) {
    g_journal += "Create " + std::string(name) + " " + std::to_string(x) + "," + std::to_string(y) + "," +
                 std::to_string(width) + "," + std::to_string(height) + ";";
    // A window the test marks as refused stands for a device that cannot be made.
    if (reinterpret_cast<std::uintptr_t>(window) == 0xBAD || !builder || !g_graphs.insert(name).second) return 0;
    // Builds on 70 points an axis during the call and keeps no pointer to the builder.
    builder->Build(70);
    return 1;
}
FAKE_EXPORT int Qv3DGraph_Destroy(const char* name) {
    // The lookup has to come before the erase, or every Destroy would answer 0.
    const int known = Known("Destroy", name);
    g_graphs.erase(name);
    return known;
}
FAKE_EXPORT int Qv3DGraph_ReInit(const char* name) { return Known("ReInit", name); }
FAKE_EXPORT int Qv3DGraph_Draw(const char* name) { return Known("Draw", name); }
FAKE_EXPORT int Qv3DGraph_ProcessLButtonDown(const char* name, int x, int y) {
    return Known(("LDown " + std::to_string(x) + "," + std::to_string(y)).c_str(), name);
}
FAKE_EXPORT int Qv3DGraph_ProcessLButtonUp(const char* name) { return Known("LUp", name); }
FAKE_EXPORT int Qv3DGraph_ProcessRButtonDown(const char* name, int x, int y) {
    return Known(("RDown " + std::to_string(x) + "," + std::to_string(y)).c_str(), name);
}
FAKE_EXPORT int Qv3DGraph_ProcessRButtonUp(const char* name) { return Known("RUp", name); }
FAKE_EXPORT int Qv3DGraph_ProcessMouseMove(const char* name, int x, int y, unsigned char left, unsigned char right) {
    // to_string prints the button bytes as numbers, so left 1 and right 0 end the entry as "10".
    return Known(("Move " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(left) +
                  std::to_string(right))
                     .c_str(),
                 name);
}
#ifndef FAKE_WITHOUT_SETTINGS
// Null settings are journalled as 0.
FAKE_EXPORT int Qv3DGraph_SetSettings(const char* name, const Qv3DGraph::SGraph3DSettings* settings) {
    return Known(("Settings " + std::to_string(settings ? settings->bgcolor : 0)).c_str(), name);
}
#endif
