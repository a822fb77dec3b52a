#include "platform/crypto/Stores.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/crypto/Errors.h"
#include "platform/kernel/Error.h"
#include "platform/kernel/File.h"
#include "platform/kernel/UserFolders.h"
#include "platform/text/Text.h"

namespace platform::crypto {
namespace {

constexpr const char* kSecuritySubfolder = "tessamar/Security/";

bool EndsWith(const std::string& s, const char* ending) {
    const std::size_t n = std::char_traits<char>::length(ending);
    return s.size() >= n && platform::text::ToLowerCp1251(s.substr(s.size() - n)) == ending;
}

bool IsCertificateFile(const std::string& name) {
    return EndsWith(name, ".cer") || EndsWith(name, ".crt") || EndsWith(name, ".der") ||
           EndsWith(name, ".pem");
}

std::string MachineConfigFolder() {
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::string list = dirs ? dirs : "";
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t colon = std::min(list.find(':', start), list.size());
        const std::string folder = list.substr(start, colon - start);
        if (!folder.empty() && folder[0] == '/')
            return platform::text::Utf8ToCp1251(folder.back() == '/' ? folder : folder + "/");
        start = colon + 1;
    }
    return "/etc/xdg/";
}

// The names in a folder as the OS gives them, in CP1251; false when it cannot be read.
bool ListFolder(const std::string& folder, bool folders, std::vector<std::string>& names) {
    DIR* dir = ::opendir(platform::OsPath(folder.c_str()).c_str());
    if (!dir) {
        platform::SetLastErrorFromErrno();
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        const std::string path = platform::OsPath((folder + platform::text::Utf8ToCp1251(name)).c_str());
        if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode) != folders) continue;
        if (!folders && !S_ISREG(st.st_mode)) continue;
        names.push_back(platform::text::Utf8ToCp1251(name));
    }
    ::closedir(dir);
    return true;
}

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string KeyFileOf(const std::string& certificateFile) {
    const std::size_t dot = certificateFile.rfind('.');
    const std::size_t slash = certificateFile.rfind('/');
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? certificateFile.substr(0, dot)
                                 : certificateFile;
    const std::string key = stem + ".key";
    struct stat st;
    return ::stat(platform::OsPath(key.c_str()).c_str(), &st) == 0 && S_ISREG(st.st_mode) ? key
                                                                                          : std::string();
}

}  // namespace

std::string SecurityFolder(Location location) {
    const std::string base = location == Location::CurrentUser
                                 ? platform::GetUserFolder(platform::UserFolderKind::Config)
                                 : MachineConfigFolder();
    return base + kSecuritySubfolder;
}

std::string StoreFolder(Location location, const std::string& storeName) {
    return SecurityFolder(location) + "Certificates/" + storeName + "/";
}

bool ListStoreNames(Location location, std::vector<std::string>& names) {
    names.clear();
    if (!ListFolder(SecurityFolder(location) + "Certificates/", true, names)) return false;
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return platform::text::ToUpperCp1251(a) < platform::text::ToUpperCp1251(b);
    });
    return true;
}

void CertStore::ReadFile(const std::string& path) {
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(path, bytes)) return;
    std::vector<Certificate> certificates;
    if (!ReadCertificates(bytes.data(), bytes.size(), certificates, &m_crls)) return;
    const std::string key = certificates.size() == 1 ? KeyFileOf(path) : std::string();
    for (const Certificate& c : certificates) Add({c, key});
}

bool CertStore::LoadFolder(const std::string& folder) {
    std::vector<std::string> files;
    const std::string base = WithSlash(folder);
    if (!ListFolder(base, false, files)) return false;
    std::sort(files.begin(), files.end());
    for (const std::string& name : files)
        if (IsCertificateFile(name) || EndsWith(name, ".crl")) ReadFile(base + name);
    return true;
}

bool CertStore::LoadFile(const std::string& path) {
    const std::size_t before = m_entries.size();
    ReadFile(path);
    return m_entries.size() > before ? true : Fail(CRYPT_E_FILE_ERROR);
}

void CertStore::Add(const StoreEntry& entry) {
    for (StoreEntry& e : m_entries)
        if (e.certificate == entry.certificate) {
            e = entry;
            return;
        }
    m_entries.push_back(entry);
}

bool WriteFileReplacing(const std::string& path, const std::vector<BYTE>& bytes, unsigned mode) {
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && !platform::CreateDirectories(path.substr(0, slash + 1), 0700)) {
        platform::SetLastErrorFromErrno();
        return false;
    }
    const std::string temporary = platform::OsPath((path + ".new").c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        platform::SetLastErrorFromErrno();
        return false;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) break;
        written += static_cast<std::size_t>(n);
    }
    const bool ok = written == bytes.size() && ::fsync(fd) == 0;
    if (!ok) platform::SetLastErrorFromErrno();
    ::close(fd);
    if (ok && ::rename(temporary.c_str(), platform::OsPath(path.c_str()).c_str()) == 0) return true;
    if (ok) platform::SetLastErrorFromErrno();
    ::unlink(temporary.c_str());
    return false;
}

bool AddToStoreFolder(const std::string& folder, const Certificate& certificate) {
    const std::vector<BYTE> der = certificate.Encoded();
    if (der.empty()) return Fail(CRYPT_E_BAD_ENCODE);
    return WriteFileReplacing(WithSlash(folder) + certificate.Fingerprint() + ".cer", der);
}

}  // namespace platform::crypto
