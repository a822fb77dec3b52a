#pragma once
// The providers' records in a per-user (or machine) key/value store with the registry's keys, typed
// values and result codes: the file "registry.ini" in the location's security folder (Stores.h). Keys
// are paths with "\" between their names, compared without regard to case; a key exists while it or a
// key below it has a section in the file. A binary value is written "hex:", one of another type
// "hex(type):", as the registry editor exports them:
//   [Software\QJX\Security\0A1B,TEST CA]
//   bin=hex:0100000008000000...
//   [SOFTWARE\QJX\QvSecMP]
//   KeyDir=hex(1):2F6B65797300
// Each call reads the file anew; a write replaces the file whole through a temporary one.

#include <string>
#include <vector>

#include "platform/crypto/Stores.h"

// Value types with the registry's numbers.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

namespace platform::crypto {

class Registry {
public:
    explicit Registry(Location location);

    // ERROR_SUCCESS with the value copied and *size set to its length; ERROR_FILE_NOT_FOUND when the
    // key or the value is missing; ERROR_MORE_DATA, copying nothing, when the value is longer than *size,
    // which then gets the value's length.
    LONG QueryBinary(const std::string& key, const std::string& value, void* data, DWORD* size) const;
    // The names of the key's direct subkeys, sorted without regard to case; ERROR_FILE_NOT_FOUND when the
    // key does not exist.
    LONG EnumSubkeys(const std::string& key, std::vector<std::string>& names) const;
    // The same, with the value's type; `data` may be null to learn the type and length.
    LONG QueryValue(const std::string& key, const std::string& value, DWORD* type, void* data,
                    DWORD* size) const;
    bool KeyExists(const std::string& key) const;
    // Makes the key when missing, with no values.
    LONG CreateKey(const std::string& key);
    // Creates the key when missing.
    LONG SetBinary(const std::string& key, const std::string& value, const void* data, DWORD size);
    LONG SetValue(const std::string& key, const std::string& value, DWORD type, const void* data, DWORD size);
    // ERROR_FILE_NOT_FOUND when the key or the value is missing.
    LONG DeleteValue(const std::string& key, const std::string& value);
    // The key and every key below it; ERROR_FILE_NOT_FOUND when there is none.
    LONG DeleteKey(const std::string& key);

    std::string FilePath() const { return m_path; }

private:
    struct SValue {
        std::string name;
        std::vector<BYTE> data;
        DWORD type = REG_BINARY;
    };
    struct SKey {
        std::string path;
        std::vector<SValue> values;
    };
    std::vector<SKey> Read() const;
    LONG Write(const std::vector<SKey>& keys);

    std::string m_path;
};

}  // namespace platform::crypto
