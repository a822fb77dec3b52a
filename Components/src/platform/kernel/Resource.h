#pragma once
// Resources carried by the program: data blocks found by type name and number. A resource library
// (made by tessamar_resources in CMake) registers its blocks when the program starts.

#include <cstdint>

#include "platform/kernel/Types.h"

constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

using HRSRC = struct HRSRC__*;
using HGLOBAL = void*;

// A resource number passed where a name is expected.
inline const char* MAKEINTRESOURCE(WORD id) {
    return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id));
}
inline bool IS_INTRESOURCE(const char* name) { return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF; }

// `name` is a number made by MAKEINTRESOURCE (named resources are not carried); `type` a type name.
// Null with ERROR_RESOURCE_NAME_NOT_FOUND or ERROR_RESOURCE_TYPE_NOT_FOUND when there is none. The
// module is not looked at: every registered resource belongs to the program.
HRSRC FindResource(HMODULE module, const char* name, const char* type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
void* LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);

namespace platform {

// Registers a block that lives as long as the program; a second block of the same type and number
// replaces the first.
void RegisterResource(const char* type, WORD id, const void* data, DWORD size);

}  // namespace platform
