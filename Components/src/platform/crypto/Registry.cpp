#include "platform/crypto/Registry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/kernel/Error.h"
#include "platform/text/Text.h"

namespace platform::crypto {
namespace {

std::string Folded(std::string path) {
    while (!path.empty() && path.back() == '\\') path.pop_back();
    return platform::text::ToUpperCp1251(path);
}

int Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHex(const std::string& text, std::vector<BYTE>& bytes) {
    if (text.size() % 2) return false;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = Digit(text[i]), low = Digit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes.push_back(static_cast<BYTE>(high * 16 + low));
    }
    return true;
}

// The hexadecimal type number of "hex(type):".
bool ParseType(const std::string& text, DWORD& type) {
    if (text.empty() || text.size() > 8) return false;
    type = 0;
    for (char c : text) {
        const int digit = Digit(c);
        if (digit < 0) return false;
        type = type * 16 + static_cast<DWORD>(digit);
    }
    return true;
}

}  // namespace

Registry::Registry(Location location) : m_path(SecurityFolder(location) + "registry.ini") {}

std::vector<Registry::SKey> Registry::Read() const {
    std::vector<SKey> keys;
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(m_path, bytes)) return keys;
    const std::string text(bytes.begin(), bytes.end());
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            keys.push_back({line.substr(1, line.size() - 2), {}});
            continue;
        }
        const std::size_t equals = line.find("=hex");
        if (keys.empty() || equals == std::string::npos || equals == 0) continue;
        SValue value{line.substr(0, equals), {}};
        std::size_t data = equals + 4;
        if (line.compare(data, 1, "(") == 0) {
            const std::size_t close = line.find("):", data);
            if (close == std::string::npos || close == data + 1) continue;
            if (!ParseType(line.substr(data + 1, close - data - 1), value.type)) continue;
            data = close + 2;
        } else if (line.compare(data, 1, ":") == 0) {
            data += 1;
        } else {
            continue;
        }
        if (ParseHex(line.substr(data), value.data)) keys.back().values.push_back(std::move(value));
    }
    return keys;
}

LONG Registry::Write(const std::vector<SKey>& keys) {
    std::string text;
    for (const SKey& key : keys) {
        text += "[" + key.path + "]\n";
        for (const SValue& value : key.values) {
            char type[16] = "";
            if (value.type != REG_BINARY)
                std::snprintf(type, sizeof type, "(%X)", static_cast<unsigned>(value.type));
            text += value.name + "=hex" + type + ":" + HexText(value.data) + "\n";
        }
    }
    if (!WriteFileReplacing(m_path, std::vector<BYTE>(text.begin(), text.end())))
        return static_cast<LONG>(GetLastError());
    return ERROR_SUCCESS;
}

LONG Registry::QueryBinary(const std::string& key, const std::string& value, void* data, DWORD* size) const {
    return QueryValue(key, value, nullptr, data, size);
}

LONG Registry::QueryValue(const std::string& key, const std::string& value, DWORD* type, void* data,
                          DWORD* size) const {
    const std::string folded = Folded(key);
    for (const SKey& k : Read()) {
        if (Folded(k.path) != folded) continue;
        for (const SValue& v : k.values) {
            if (platform::text::ToUpperCp1251(v.name) != platform::text::ToUpperCp1251(value)) continue;
            const DWORD length = static_cast<DWORD>(v.data.size());
            if (!size) return ERROR_INVALID_PARAMETER;
            if (type) *type = v.type;
            if (length > *size || (!data && length > 0)) {
                *size = length;
                return ERROR_MORE_DATA;
            }
            if (length) std::memcpy(data, v.data.data(), length);
            *size = length;
            return ERROR_SUCCESS;
        }
    }
    return ERROR_FILE_NOT_FOUND;
}

bool Registry::KeyExists(const std::string& key) const {
    const std::string folded = Folded(key);
    for (const SKey& k : Read()) {
        const std::string path = Folded(k.path);
        if (path == folded || path.rfind(folded + "\\", 0) == 0) return true;
    }
    return false;
}

LONG Registry::EnumSubkeys(const std::string& key, std::vector<std::string>& names) const {
    names.clear();
    const std::string prefix = Folded(key) + "\\";
    bool exists = false;
    for (const SKey& k : Read()) {
        const std::string path = Folded(k.path);
        if (path + "\\" == prefix) exists = true;
        if (path.rfind(prefix, 0) != 0) continue;
        exists = true;
        // The name as the file spells it.
        std::string trimmed = k.path;
        while (!trimmed.empty() && trimmed.back() == '\\') trimmed.pop_back();
        const std::string rest = trimmed.substr(prefix.size());
        const std::string name = rest.substr(0, rest.find('\\'));
        if (name.empty()) continue;
        const bool known = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
            return platform::text::ToUpperCp1251(n) == platform::text::ToUpperCp1251(name);
        });
        if (!known) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return platform::text::ToUpperCp1251(a) < platform::text::ToUpperCp1251(b);
    });
    return exists ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LONG Registry::CreateKey(const std::string& key) {
    if (key.find_first_of("\r\n") != std::string::npos || Folded(key).empty()) return ERROR_INVALID_PARAMETER;
    if (KeyExists(key)) return ERROR_SUCCESS;
    std::vector<SKey> keys = Read();
    keys.push_back(SKey{key, {}});
    return Write(keys);
}

LONG Registry::DeleteValue(const std::string& key, const std::string& value) {
    std::vector<SKey> keys = Read();
    const std::string folded = Folded(key);
    for (SKey& k : keys) {
        if (Folded(k.path) != folded) continue;
        const auto v = std::find_if(k.values.begin(), k.values.end(), [&](const SValue& e) {
            return platform::text::ToUpperCp1251(e.name) == platform::text::ToUpperCp1251(value);
        });
        if (v == k.values.end()) return ERROR_FILE_NOT_FOUND;
        k.values.erase(v);
        return Write(keys);
    }
    return ERROR_FILE_NOT_FOUND;
}

LONG Registry::SetBinary(const std::string& key, const std::string& value, const void* data, DWORD size) {
    return SetValue(key, value, REG_BINARY, data, size);
}

LONG Registry::SetValue(const std::string& key, const std::string& value, DWORD type, const void* data,
                        DWORD size) {
    // A name that would break the file's lines is no name.
    for (const std::string* s : {&key, &value})
        if (s->find_first_of("\r\n") != std::string::npos) return ERROR_INVALID_PARAMETER;
    if (value.find('=') != std::string::npos || Folded(key).empty()) return ERROR_INVALID_PARAMETER;
    std::vector<SKey> keys = Read();
    const std::string folded = Folded(key);
    auto k = std::find_if(keys.begin(), keys.end(), [&](const SKey& e) { return Folded(e.path) == folded; });
    if (k == keys.end()) k = keys.insert(keys.end(), SKey{key, {}});
    const auto* bytes = static_cast<const BYTE*>(data);
    std::vector<BYTE> copy(bytes, bytes + size);
    auto v = std::find_if(k->values.begin(), k->values.end(), [&](const SValue& e) {
        return platform::text::ToUpperCp1251(e.name) == platform::text::ToUpperCp1251(value);
    });
    if (v == k->values.end()) {
        k->values.push_back({value, std::move(copy), type});
    } else {
        v->data = std::move(copy);
        v->type = type;
    }
    return Write(keys);
}

LONG Registry::DeleteKey(const std::string& key) {
    std::vector<SKey> keys = Read();
    const std::string folded = Folded(key);
    const auto end = std::remove_if(keys.begin(), keys.end(), [&](const SKey& k) {
        const std::string path = Folded(k.path);
        return path == folded || path.rfind(folded + "\\", 0) == 0;
    });
    if (end == keys.end()) return ERROR_FILE_NOT_FOUND;
    keys.erase(end, keys.end());
    return Write(keys);
}

}  // namespace platform::crypto
