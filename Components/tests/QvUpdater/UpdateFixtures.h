#pragma once
// Fixtures of the updater's tests, made by the real tools: the update server (update_server.py, on
// 127.0.0.1), a publisher key pair and signatures by openssl, zip archives by Python's zipfile.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/ChildProcess.h"
#include "common/Shell.h"
#include "common/TempDir.h"

namespace updater_test {

inline std::string Quote(const std::string& text) { return "'" + text + "'"; }

// The update server over a folder of its own; Url names a file under one of its behaviours.
class CUpdateServer {
public:
    CUpdateServer()
        : m_server(
              {"python3", std::string(UPDATER_TEST_DIR) + "/update_server.py", m_files.path().string()}) {
        m_port = m_server.ReadLine();
    }
    bool Started() const { return !m_port.empty(); }
    std::string Folder() const { return m_files.folder(); }
    std::string File(const std::string& name) const { return m_files.file(name); }
    std::string Base(const std::string& mode) const {
        return "http://127.0.0.1:" + m_port + "/" + mode + "/";
    }
    std::string Url(const std::string& mode, const std::string& name) const { return Base(mode) + name; }
    std::string Requests() const { return testing_support::ReadAll(m_files.file("requests.log")); }

private:
    testing_support::TempDir m_files;
    testing_support::CChildProcess m_server;
    std::string m_port;
};

// An EC key pair: key.pem (private) and pub.pem in the folder.
inline bool MakeKeyPair(const std::string& folder) {
    return testing_support::Shell("openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out " +
                                  Quote(folder + "key.pem") + " 2>&1 && openssl pkey -in " +
                                  Quote(folder + "key.pem") + " -pubout -out " + Quote(folder + "pub.pem") +
                                  " 2>&1")
               .status == 0;
}

// "<archive>.sig" as a publisher makes it.
inline bool Sign(const std::string& archive, const std::string& key) {
    return testing_support::Shell("openssl dgst -sha256 -sign " + Quote(key) + " -out " +
                                  Quote(archive + ".sig") + " " + Quote(archive) + " 2>&1")
               .status == 0;
}

struct SEntry {
    std::string name;     // as stored
    std::string content;  // the file's bytes, or a link's target
    int mode = 0644;      // with 0120000 a link
};

// A zip archive whose comment names `version`; an entry's content may be "@path" for a file's bytes.
inline bool MakeArchive(const std::string& path, const std::string& version,
                        const std::vector<SEntry>& entries) {
    testing_support::TempDir work;
    std::string script = "import zipfile, sys\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n";
    script += "z.comment = " + std::string("b'") + version + "'\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string data = work.file("entry" + std::to_string(i));
        if (!entries[i].content.empty() && entries[i].content[0] == '@')
            testing_support::WriteAll(data, testing_support::ReadAll(entries[i].content.substr(1)));
        else
            testing_support::WriteAll(data, entries[i].content);
        std::string name;
        for (char c : entries[i].name) name += c == '\\' ? std::string("\\\\") : std::string(1, c);
        script += "i = zipfile.ZipInfo(" + Quote(name) + ")\n";
        script += "i.create_system = 3\ni.external_attr = " + std::to_string(entries[i].mode) + " << 16\n";
        script += "i.compress_type = zipfile.ZIP_DEFLATED\n";
        script += "z.writestr(i, open(" + Quote(data) + ", 'rb').read())\n";
    }
    script += "z.close()\n";
    testing_support::WriteAll(work.file("make.py"), script);
    return testing_support::Shell("python3 " + Quote(work.file("make.py")) + " " + Quote(path) + " 2>&1")
               .status == 0;
}

}  // namespace updater_test
