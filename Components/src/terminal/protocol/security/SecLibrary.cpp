/*
 * Finds a security provider, loads its library and binds the entry points. A security type leads
 * through kProviders to a name with ".dll", which PathOf turns into the ".so" path that the
 * CSecLibrary constructor loads. The constructor applies PathOf itself, so it takes either the
 * plain name or the finished path.
 */
#include "terminal/protocol/security/SecLibrary.h"

#include "platform/kernel/File.h"
#include "platform/kernel/Module.h"

namespace QvSec {

std::string CSecLibrary::PathOf(const char* fileName) {
    std::string name = fileName ? fileName : "";
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && (name.compare(dot, std::string::npos, ".dll") == 0 ||
                                     name.compare(dot, std::string::npos, ".DLL") == 0))
        name.replace(dot, std::string::npos, ".so");
    // A name with a folder is kept; a bare "x.dll" becomes "x.so" in the program's own folder.
    if (name.empty() || name.find(platform::kPathSeparator) != std::string::npos) return name;
    const std::string program = platform::ModulePath(nullptr);
    return program.substr(0, program.rfind(platform::kPathSeparator) + 1) + name;
}

CSecLibrary::CSecLibrary(const char* fileName) {
    const std::string path = PathOf(fileName);
    if (path.empty()) throw Load_failed();
    // With a folder in the path the loader searches nothing.
    m_module = ::LoadLibrary(path.c_str());
    if (!m_module) throw Load_failed();
// Each member has the name of its export; a missing export leaves it null, to be tested before the
// call.
#define QVSEC_BIND(name) name = reinterpret_cast<decltype(name)>(::GetProcAddress(m_module, #name));
    QVSEC_BINDER_ENTRIES(QVSEC_BIND)
#undef QVSEC_BIND
}

CSecLibrary::~CSecLibrary() {
    if (m_module) ::FreeLibrary(m_module);
}

void CProviderBuffer::Free() {
    if (m_data && m_library->PublicFree) m_library->PublicFree(&m_data);
    // Clearing the pointer makes a second Free do nothing.
    m_data = nullptr;
    m_length = 0;
}

const SProvider* FindProviderByType(int securityType) {
    for (const SProvider& p : kProviders)
        if (p.securityType == securityType) return &p;
    return nullptr;
}

const SProvider* FindProviderByKind(LONG systemType) {
    // Kind 0 never matches, even if a table row holds 0.
    if (systemType == 0) return nullptr;
    for (const SProvider& p : kProviders)
        if (p.systemType == systemType) return &p;
    return nullptr;
}

std::string GetSecurityLibraryName(int securityType) {
    const SProvider* p = FindProviderByType(securityType);
    return p ? std::string(p->name) + ".dll" : std::string();
}

std::string GetSecurityLibraryPath(int securityType) {
    const std::string name = GetSecurityLibraryName(securityType);
    return name.empty() ? name : CSecLibrary::PathOf(name.c_str());
}

}  // namespace QvSec
