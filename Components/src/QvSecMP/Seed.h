#pragma once
// The random seed the library leaves while it is loaded: 4096 bytes of the system's generator in the
// file "%8.8X.random" (after the tick count) in the user's security folder, readable by the user
// alone, removed when the library unloads. The signatures do not read it: OpenSSL seeds itself from
// the same generator.

#include <string>

class CSeedFile {
public:
    // Failures are ignored: then there is no file.
    CSeedFile();
    ~CSeedFile();
    CSeedFile(const CSeedFile&) = delete;
    CSeedFile& operator=(const CSeedFile&) = delete;

    // Empty when none was written.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};
