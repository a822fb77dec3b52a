#pragma once
// The terminal's side of the surface graph library: loads it once from the program's folder, makes
// named graphs each with a surface builder of its own, and lets windows address their graph by their
// handle. One binder per process, made by the first server controller.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Qv3DGraph/Qv3DGraph.h"
#include "terminal/server/ServerServices.h"

class IOptionGraphSources;
struct SSurfaceRanges;

class CQv3DGraphDll : public IServerService {
public:
    // What the builders read: the first server's tables and model (null: no positions) and whether it
    // has an option calculator, asked when a graph is made.
    struct SServices {
        IOptionGraphSources* sources = nullptr;
        std::function<bool()> hasCalculator = [] { return true; };
    };
    // `library`: a bare name is the program folder's file only; a full path is taken as it is.
    explicit CQv3DGraphDll(SServices services, std::string library = "Qv3DGraph.dll");
    ~CQv3DGraphDll() override;

    bool Load();
    // Why the library is not loaded, for the user; empty while it is or has not been tried.
    const std::string& GetLoadError() const { return m_loadError; }

    // `rect`: left, top, right and bottom, handed to the library as x, y, width and height. The
    // graph's name, empty when none was made.
    std::string CreatePandLGraph(const std::string& position, HWND window, const int* rect);
    std::string CreateDeltaGraph(const std::string& position, HWND window, const int* rect);
    std::string CreateGammaGraph(const std::string& position, HWND window, const int* rect);
    std::string CreateThetaGraph(const std::string& position, HWND window, const int* rect);
    std::string CreateVegaGraph(const std::string& position, HWND window, const int* rect);
    std::string CreateViewGraph(const std::string& position, HWND window, const int* rect);

    // Each answers 0 for a window without a graph, else the library's answer.
    int ReInit(HWND window);
    int Destroy(HWND window);
    int Draw(HWND window);
    int LButtonDown(HWND window, int x, int y);
    int LButtonUp(HWND window);
    int RButtonDown(HWND window, int x, int y);
    int RButtonUp(HWND window);
    int MouseMove(HWND window, int x, int y, bool left, bool right);
    int SetSettings(HWND window, const Qv3DGraph::SGraph3DSettings* settings);
    int DestroyGraph(HWND window) { return Destroy(window); }
    int DrawGraph(HWND window) { return Draw(window); }

    std::size_t GetGraphCount() const { return m_builders.size(); }
    std::string GetGraphName(HWND window) const;

private:
    using BuilderFactory = std::function<std::unique_ptr<Qv3DGraph::IGraph3DBuilder>(const SSurfaceRanges&)>;
    std::string Create(const char* prefix, const std::string& position, HWND window, const int* rect,
                       const BuilderFactory& make);
    const std::string* Find(HWND window) const;
    void Release();

    SServices m_services;
    std::string m_library;
    HMODULE m_module = nullptr;
    Qv3DGraph_CreateFn m_create = nullptr;
    Qv3DGraph_NameFn m_destroy = nullptr, m_reinit = nullptr, m_draw = nullptr;
    Qv3DGraph_PointFn m_lButtonDown = nullptr;
    Qv3DGraph_NameFn m_lButtonUp = nullptr;
    Qv3DGraph_PointFn m_rButtonDown = nullptr;
    Qv3DGraph_NameFn m_rButtonUp = nullptr;
    Qv3DGraph_MouseMoveFn m_mouseMove = nullptr;
    Qv3DGraph_SetSettingsFn m_setSettings = nullptr;
    bool m_loadFailed = false;
    std::string m_loadError;
    // Only grows: a name is never taken again while the process lives, so two windows never share one.
    unsigned m_serial = 0;
    std::map<std::string, std::unique_ptr<Qv3DGraph::IGraph3DBuilder>> m_builders;
    std::map<std::uint32_t, std::string> m_windows;
};

class CServerController;

// The binder of the first server controller, reading its tables, model and calculator.
ServerServiceFactory MakeGraph3DFactory();
