/*
 * Binds the 3-D graph library at run time and keeps at most one graph per window. The first graph
 * created loads the library and resolves its entry points; a failed load is remembered and not
 * tried again. Each graph has a generated name, under which the library knows it, and a builder,
 * which the library uses through a raw pointer. One map leads from window to name and another from
 * name to builder, so window events are forwarded by name. At the end a factory wraps the binder
 * with its data sources as a server service.
 */
#include "terminal/options/Qv3DGraphDll.h"

#include <cstdio>

#include "platform/kernel/Module.h"
#include "terminal/options/CalculationOption.h"
#include "terminal/options/OptionGraphSources.h"
#include "terminal/options/Surface3DBuilders.h"
#include "terminal/server/ServerController.h"

namespace {

// Only the low 32 bits of the handle form the key, so windows must differ in those bits to have
// graphs of their own.
std::uint32_t WindowKey(HWND window) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window));
}

// The file as the user finds it in the program's folder.
std::string LibraryFileName(const std::string& library) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // string. "bin/Graph.dll" becomes "Graph.so". The result serves the error texts only; loading
    // uses the path as given.
    std::string file = library.substr(library.find_last_of('/') + 1);
    const std::string dll = ".dll";
    if (file.size() > dll.size() && file.compare(file.size() - dll.size(), dll.size(), dll) == 0)
        file.replace(file.size() - dll.size(), dll.size(), ".so");
    return file;
}

}  // namespace

// Nothing is loaded here, so a missing library shows only when the first graph is asked for.
CQv3DGraphDll::CQv3DGraphDll(SServices services, std::string library)
    : m_services(std::move(services)), m_library(std::move(library)) {}

CQv3DGraphDll::~CQv3DGraphDll() {
    // Graphs still alive go before their builders and the library.
    while (!m_windows.empty()) {
        const std::uint32_t key = m_windows.begin()->first;
        // The graph goes before its builder, as the library holds a plain pointer to it. The entry
        // point itself lies in the library, which is why Release comes last.
        if (m_destroy) m_destroy(m_windows.begin()->second.c_str());
        m_builders.erase(m_windows.begin()->second);
        m_windows.erase(key);
    }
    m_builders.clear();
    Release();
}

// Drops the library along with each pointer into it, so no entry point outlives the module. A
// second call does nothing more.
void CQv3DGraphDll::Release() {
    if (m_module) FreeLibrary(m_module);
    m_module = nullptr;
    m_create = nullptr;
    m_destroy = m_reinit = m_draw = m_lButtonUp = m_rButtonUp = nullptr;
    m_lButtonDown = m_rButtonDown = nullptr;
    m_mouseMove = nullptr;
    m_setSettings = nullptr;
}

// Loads the library and resolves its entry points; on failure m_loadError holds the message for
// the user.
bool CQv3DGraphDll::Load() {
    const std::string file = LibraryFileName(m_library);
    m_module = LoadLibrary(m_library.c_str());
    if (!m_module) {
        m_loadError = "Ошибка " + file + ": библиотека не найдена или не загружается";
        return false;
    }
    const auto entry = [&](const char* name) { return GetProcAddress(m_module, name); };
    m_create = reinterpret_cast<Qv3DGraph_CreateFn>(entry("Qv3DGraph_Create"));
    m_destroy = reinterpret_cast<Qv3DGraph_NameFn>(entry("Qv3DGraph_Destroy"));
    m_draw = reinterpret_cast<Qv3DGraph_NameFn>(entry("Qv3DGraph_Draw"));
    m_reinit = reinterpret_cast<Qv3DGraph_NameFn>(entry("Qv3DGraph_ReInit"));
    m_lButtonDown = reinterpret_cast<Qv3DGraph_PointFn>(entry("Qv3DGraph_ProcessLButtonDown"));
    m_lButtonUp = reinterpret_cast<Qv3DGraph_NameFn>(entry("Qv3DGraph_ProcessLButtonUp"));
    m_rButtonDown = reinterpret_cast<Qv3DGraph_PointFn>(entry("Qv3DGraph_ProcessRButtonDown"));
    m_rButtonUp = reinterpret_cast<Qv3DGraph_NameFn>(entry("Qv3DGraph_ProcessRButtonUp"));
    m_mouseMove = reinterpret_cast<Qv3DGraph_MouseMoveFn>(entry("Qv3DGraph_ProcessMouseMove"));
    m_setSettings = reinterpret_cast<Qv3DGraph_SetSettingsFn>(entry("Qv3DGraph_SetSettings"));
    // One missing export rejects the library as a whole: it is unloaded again and the pointers
    // already resolved are cleared.
    for (const char* name : Qv3DGraph::kExportNames)
        if (!entry(name)) {
            m_loadError = "Ошибка " + file + ": нет точки входа " + name;
            Release();
            return false;
        }
    m_loadError.clear();
    return true;
}

// The shared path of all graph kinds, which differ in name prefix and builder. Returns the new
// graph's name, or an empty string when the library can't be loaded or refuses the graph.
std::string CQv3DGraphDll::Create(const char* prefix, const std::string& position, HWND window, const int* rect,
                                  const BuilderFactory& make) {
    if (m_loadFailed) return {};
    if (!m_module) {
        m_loadFailed = !Load();
        if (m_loadFailed) return {};
    }
    const SSurfaceRanges ranges{0.01f, 10.0f, 0.01f, 10.0f, 0.01f, 10.0f, position};
    std::unique_ptr<Qv3DGraph::IGraph3DBuilder> builder = make(ranges);
    char name[260];
    // One serial runs through all kinds, so names don't repeat: a "PL7" is followed by "Delta8".
    std::snprintf(name, sizeof name, "%s%u", prefix, m_serial++);
    const int r[4] = {rect ? rect[0] : 0, rect ? rect[1] : 0, rect ? rect[2] : 0, rect ? rect[3] : 0};
    // On refusal the builder is freed on return and the window's earlier graph stays, since it is
    // replaced only after this succeeds.
    if (m_create(name, window, r[0], r[1], r[2], r[3], builder.get()) != 1) return {};
    // A window gets a new graph only after its old one went: the old name's builder must not leak.
    if (const std::string* old = Find(window)) {
        if (m_destroy) m_destroy(old->c_str());
        m_builders.erase(*old);
    }
    // Moving the unique_ptr doesn't move the builder, so the pointer the library received stays
    // valid.
    m_builders[name] = std::move(builder);
    m_windows[WindowKey(window)] = name;
    return name;
}

std::string CQv3DGraphDll::CreatePandLGraph(const std::string& position, HWND window, const int* rect) {
    // The calculator is checked when the graph is created; the builder gets the answer of that
    // moment.
    return Create("PL", position, window, rect, [&](const SSurfaceRanges& r) {
        return std::make_unique<PandL3DBuilder>(r, m_services.sources, m_services.hasCalculator());
    });
}

std::string CQv3DGraphDll::CreateDeltaGraph(const std::string& position, HWND window, const int* rect) {
    return Create("Delta", position, window, rect, [&](const SSurfaceRanges& r) {
        return std::make_unique<Delta3DBuilder>(r, m_services.sources, m_services.hasCalculator());
    });
}

std::string CQv3DGraphDll::CreateGammaGraph(const std::string& position, HWND window, const int* rect) {
    return Create("Gamma", position, window, rect, [&](const SSurfaceRanges& r) {
        return std::make_unique<Gamma3DBuilder>(r, m_services.sources, m_services.hasCalculator());
    });
}

std::string CQv3DGraphDll::CreateThetaGraph(const std::string& position, HWND window, const int* rect) {
    return Create("Theta", position, window, rect, [&](const SSurfaceRanges& r) {
        return std::make_unique<Theta3DBuilder>(r, m_services.sources, m_services.hasCalculator());
    });
}

std::string CQv3DGraphDll::CreateVegaGraph(const std::string& position, HWND window, const int* rect) {
    return Create("Vega", position, window, rect, [&](const SSurfaceRanges& r) {
        return std::make_unique<Vega3DBuilder>(r, m_services.sources, m_services.hasCalculator());
    });
}

std::string CQv3DGraphDll::CreateViewGraph(const std::string& position, HWND window, const int* rect) {
    return Create("view", position, window, rect, [&](const SSurfaceRanges& r) {
        // The only kind whose builder takes no data sources.
        return std::make_unique<Simple3DBuilder>(r, m_services.hasCalculator());
    });
}

// The pointer leads into the map and is valid until the window's entry is erased.
const std::string* CQv3DGraphDll::Find(HWND window) const {
    const auto it = m_windows.find(WindowKey(window));
    return it == m_windows.end() ? nullptr : &it->second;
}

std::string CQv3DGraphDll::GetGraphName(HWND window) const {
    const std::string* name = Find(window);
    return name ? *name : std::string();
}

// Returns 1 if the window's graph was destroyed, 0 if it has none or the library declined.
int CQv3DGraphDll::Destroy(HWND window) {
    const std::string* name = Find(window);
    if (!name || !m_builders.count(*name)) return 0;
    // When the library reports failure the graph may still use its builder, so both entries are
    // kept and the call can be repeated.
    if (m_destroy(name->c_str()) == 0) return 0;
    // The builder goes first: name points into the window entry erased next.
    m_builders.erase(*name);
    m_windows.erase(WindowKey(window));
    return 1;
}

// Like the calls below, gives 0 for a window without a graph. A window is entered only after a
// successful load, so the entry point is set whenever a name is found.
int CQv3DGraphDll::ReInit(HWND window) {
    const std::string* name = Find(window);
    return name ? m_reinit(name->c_str()) : 0;
}

int CQv3DGraphDll::Draw(HWND window) {
    const std::string* name = Find(window);
    return name ? m_draw(name->c_str()) : 0;
}

int CQv3DGraphDll::LButtonDown(HWND window, int x, int y) {
    const std::string* name = Find(window);
    return name ? m_lButtonDown(name->c_str(), x, y) : 0;
}

int CQv3DGraphDll::LButtonUp(HWND window) {
    const std::string* name = Find(window);
    return name ? m_lButtonUp(name->c_str()) : 0;
}

int CQv3DGraphDll::RButtonDown(HWND window, int x, int y) {
    const std::string* name = Find(window);
    return name ? m_rButtonDown(name->c_str(), x, y) : 0;
}

int CQv3DGraphDll::RButtonUp(HWND window) {
    const std::string* name = Find(window);
    return name ? m_rButtonUp(name->c_str()) : 0;
}

int CQv3DGraphDll::MouseMove(HWND window, int x, int y, bool left, bool right) {
    const std::string* name = Find(window);
    return name ? m_mouseMove(name->c_str(), x, y, left ? 1 : 0, right ? 1 : 0) : 0;
}

// The settings pointer is handed on as received, null included.
int CQv3DGraphDll::SetSettings(HWND window, const Qv3DGraph::SGraph3DSettings* settings) {
    const std::string* name = Find(window);
    return name ? m_setSettings(name->c_str(), settings) : 0;
}

namespace {

// The binder with the sources it reads through, owned together.
class CServerGraph3D : public CQv3DGraphDll {
public:
    // The base is initialised before m_sources, so sources.get() is read while the argument still
    // owns the object. The controller is captured by reference and must outlive this service.
    explicit CServerGraph3D(std::unique_ptr<CServerOptionGraphSources> sources, CServerController& controller)
        : CQv3DGraphDll({sources.get(), [&controller] { return controller.GetCalculationOption() != nullptr; }}),
          m_sources(std::move(sources)) {}

private:
    std::unique_ptr<CServerOptionGraphSources> m_sources;
};

}  // namespace

// The sources are made without a margin client, so the 3-D graphs get a null one.
ServerServiceFactory MakeGraph3DFactory() {
    return [](CServerController& owner) -> std::unique_ptr<IServerService> {
        return std::make_unique<CServerGraph3D>(std::make_unique<CServerOptionGraphSources>(owner), owner);
    };
}
