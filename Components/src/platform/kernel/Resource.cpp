/*
 * Keeps one process-wide table from type name and number to a data block, guarded by a mutex.
 * RegisterResource fills it; FindResource returns the address of a table entry as the handle,
 * which LoadResource and SizeofResource read. The blocks themselves are not copied.
 */
#include "platform/kernel/Resource.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/kernel/Error.h"

namespace {

struct SResource {
    const void* data;
    DWORD size;
};

using ResourceMap = std::map<std::pair<std::string, WORD>, SResource>;

// Built on first use: registrations run from other files' static initialisers.
ResourceMap& Resources() {
    static ResourceMap resources;
    return resources;
}

std::mutex& ResourceLock() {
    static std::mutex lock;
    return lock;
}

SResource* FromHandle(HRSRC resource) { return reinterpret_cast<SResource*>(resource); }

}  // namespace

HRSRC FindResource(HMODULE, const char* name, const char* type) {
    // Number 0 arrives as a null name and is refused here.
    if (!name || !IS_INTRESOURCE(name) || !type || IS_INTRESOURCE(type)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const WORD id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
    std::lock_guard<std::mutex> guard(ResourceLock());
    ResourceMap& resources = Resources();
    const auto it = resources.find({type, id});
    if (it == resources.end()) {
        // Picks the error: the first entry at or after number 0 of this type shows whether the
        // type exists. With numbers 1 and 3 registered, asking for 2 lands on 1, so only the name
        // is unknown.
        const auto typed = resources.lower_bound({type, 0});
        const bool typeKnown = typed != resources.end() && typed->first.first == type;
        SetLastError(typeKnown ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    // Map entries do not move on later insertions, so the handle stays valid.
    return reinterpret_cast<HRSRC>(&it->second);
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    if (!resource) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return const_cast<void*>(FromHandle(resource)->data);
}

void* LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE, HRSRC resource) {
    if (!resource) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return FromHandle(resource)->size;
}

namespace platform {

void RegisterResource(const char* type, WORD id, const void* data, DWORD size) {
    std::lock_guard<std::mutex> guard(ResourceLock());
    Resources()[{type, id}] = SResource{data, size};
}

}  // namespace platform
